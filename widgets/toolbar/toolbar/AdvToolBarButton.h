#pragma once
// Toolbar buttons: a windowless button with five paint states, groups, a drop-down part, hot
// tracking, an action or menu item it follows, and its glyph and caption placed in four ways.
//
// Rules a user can check:
// - A press and a release inside click the button; a release outside clicks nothing. A plain
//   button (tasButton) without a GroupIndex is never down; a tasCheck button toggles Down on each
//   click and informs no group. Buttons with one GroupIndex exclude each other on their toolbar and
//   its overflow panel; a latched member comes up only with AllowAllUp.
// - A drop-down button has a 12-pixel section at the right (bottom on a vertical bar): a press
//   there (X > Width - 13) shows its DropDownMenu below the button and raises OnDropDown, never
//   OnClick; without DropDownSplit every press does that. A tasCheck button cannot drop down.
// - The button is hot while the pointer is over it (a timer notices a pointer that left without a
//   leave message). Transparent buttons (the default) show no face in the normal state.
// - Faces: disabled, pressed (the section of a split button in the hot colours), checked, hot and
//   normal, from the button's Appearance or, with ParentStyler, the styler's ButtonAppearance.
// - AutoSize: glyph, spacing and caption plus a margin of 4 on every side, at least 15 long (+12
//   with a drop-down part) and as thick as the toolbar allows.
// - A glyph assigned while GlyphDisabled is empty makes a grey GlyphDisabled; a hot glyph casts a
//   grey shade 2 pixels right and down when Shaded.
// - Version reads 3.0.7.2 whatever is written.
#include <memory>

#include "platform/forms/ActnList.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Timer.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/drawing/AdvHintInfo.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

namespace advtoolbar {
RK4T_ENUM(TAdvButtonState, absUp, absDisabled, absDown, absDropDown, absExclusive)
RK4T_ENUM(TAdvToolButtonStyle, tasButton, tasCheck)
}  // namespace advtoolbar

// Where a button draws its glyph and caption when told to, instead of laying them out.
class TAdvToolBarButtonDrawPosition : public TPersistent {
  RK4T_CLASS(TAdvToolBarButtonDrawPosition, TPersistent)
 public:
  TAdvToolBarButtonDrawPosition() = default;
  void Assign(const TPersistent* Source) override;
  RK4T_TB_ON_CHANGE(bool, Enabled)
  RK4T_TB_ON_CHANGE(int, TextX)
  RK4T_TB_ON_CHANGE(int, TextY)
  RK4T_TB_ON_CHANGE(int, ImageX)
  RK4T_TB_ON_CHANGE(int, ImageY)
  TNotifyEvent OnChange;
  void Changed() {
    if (OnChange) OnChange(this);
  }
  RK4T_PROPERTY(Enabled).Default(false);
  RK4T_PROPERTY(TextX).Default(0);
  RK4T_PROPERTY(TextY).Default(0);
  RK4T_PROPERTY(ImageX).Default(0);
  RK4T_PROPERTY(ImageY).Default(0);

 private:
  bool FEnabled = false;
  int FTextX = 0, FTextY = 0, FImageX = 0, FImageY = 0;
};

class TAdvCustomToolBarButton;

class TAdvToolBarButtonActionLink : public TControlActionLink {
  RK4T_CLASS(TAdvToolBarButtonActionLink, TControlActionLink)
 public:
  explicit TAdvToolBarButtonActionLink(TObject* AClient);
  bool IsCheckedLinked() override;
  bool IsGroupIndexLinked() override;
  void SetChecked(bool Value) override;
  void SetGroupIndex(int Value) override;

 protected:
  void AssignClient(TObject* AClient) override;

 private:
  TAdvCustomToolBarButton* FButton = nullptr;
};

class TAdvCustomToolBarButton : public TAdvCustomToolBarControl {
  RK4T_CLASS(TAdvCustomToolBarButton, TAdvCustomToolBarControl)
 public:
  using TAdvButtonState = advtoolbar::TAdvButtonState;
  using TAdvToolButtonStyle = advtoolbar::TAdvToolButtonStyle;
  using TGlyphPosition = advtoolbar::TGlyphPosition;
  using TButtonAppearance = advtoolbar::TButtonAppearance;

  explicit TAdvCustomToolBarButton(TComponent* AOwner);
  ~TAdvCustomToolBarButton() override;
  bool IsToolBarButton() const override { return true; }

  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  void SetAutoSize(bool Value) override;
  TButtonAppearance* GetAppearance() const { return FAppearance.get(); }
  void SetAppearance(TButtonAppearance* Value) { FAppearance->Assign(Value); }
  TGlyphPosition GetGlyphPosition() const { return FGlyphPosition; }
  void SetGlyphPosition(TGlyphPosition Value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool GetDown() const { return FDown; }
  void SetDown(bool Value);
  bool GetDropDownButton() const { return FDropDownButton; }
  void SetDropDownButton(bool Value);
  TAdvPopupMenu* GetDropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TAdvPopupMenu* Value);
  bool GetDropDownSplit() const { return FDropDownSplit; }
  void SetDropDownSplit(bool Value) { FDropDownSplit = Value; }
  TAdvToolBarButtonDrawPosition* GetDrawPosition() const { return FDrawPosition.get(); }
  void SetDrawPosition(TAdvToolBarButtonDrawPosition* Value) { FDrawPosition->Assign(Value); }
  TBitmap* GetGlyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TBitmap* GetGlyphHot() const { return FGlyphHot.get(); }
  void SetGlyphHot(TBitmap* Value) { FGlyphHot->Assign(Value); }
  TBitmap* GetGlyphDown() const { return FGlyphDown.get(); }
  void SetGlyphDown(TBitmap* Value) { FGlyphDown->Assign(Value); }
  TBitmap* GetGlyphChecked() const { return FGlyphChecked.get(); }
  void SetGlyphChecked(TBitmap* Value) { FGlyphChecked->Assign(Value); }
  TBitmap* GetGlyphDisabled() const { return FGlyphDisabled.get(); }
  void SetGlyphDisabled(TBitmap* Value) { FGlyphDisabled->Assign(Value); }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TPicture* GetPicture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  TPicture* GetPictureDisabled() const { return FPictureDisabled.get(); }
  void SetPictureDisabled(TPicture* Value);
  bool GetParentStyler() const { return FParentStyler; }
  void SetParentStyler(bool Value);
  bool GetShaded() const { return FShaded; }
  void SetShaded(bool Value);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }
  TAdvToolButtonStyle GetStyle() const { return FStyle; }
  void SetStyle(TAdvToolButtonStyle Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  virtual DWORD GetVersionNr() const { return 0x03000702; }
  int GetSpacing() const { return FSpacing; }
  void SetSpacing(int Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; }
  bool GetRounded() const { return FRounded; }
  void SetRounded(bool Value) { FRounded = Value; }
  bool GetGrouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  bool GetHot() const { return FHot; }
  void SetHot(bool Value);
  TMenuItem* GetMenuItem() const { return FMenuItem; }
  void SetMenuItem(TMenuItem* Value);
  bool GetForceImageIndex() const { return FForceImageIndex; }
  void SetForceImageIndex(bool Value) { FForceImageIndex = Value; }
  int GetCommandID() const { return FCommandID; }
  void SetCommandID(int Value) { FCommandID = Value; }
  bool GetCustomizerCreated() const { return FCustomizerCreated; }
  void SetCustomizerCreated(bool Value) { FCustomizerCreated = Value; }
  // What the menu bar mode keeps on each button.
  bool CreatedForMenu() const { return FCreatedForMenu; }
  void SetCreatedForMenu(bool Value) { FCreatedForMenu = Value; }
  int MergeMark() const { return FMergeMark; }
  void SetMergeMark(int Value) { FMergeMark = Value; }
  bool ClickedByToolBar() const { return FClickedByToolBar; }
  void SetClickedByToolBar(bool Value) { FClickedByToolBar = Value; }
  bool MenuClosing() const { return FMenuClosing; }
  void SetMenuClosing(bool Value) { FMenuClosing = Value; }
  bool MenuShown() const { return FMenuShown; }
  void SetMenuShown(bool Value) { FMenuShown = Value; }
  int InnerMargin() const { return FInnerMargin; }
  void SetInnerMargin(int Value) { FInnerMargin = Value; }

  TAdvButtonState State() const { return FState; }
  void SetState(TAdvButtonState Value) { FState = Value; }
  bool MouseInside() const { return FMouseInside; }
  bool PressedInside() const { return FPressedInside; }
  bool MenuShowing() const { return FMenuShowing; }
  TBitmap* Shade() const { return FShade.get(); }
  TTimer* HotTimer() const { return FHotTimer.get(); }
  int GetIndex() const;

  void Click() override;
  void DoDropDown();
  bool CheckMenuDropdown();
  void PopupBtnDown();
  void OnDropDownHide();
  virtual void ButtonDown() {}
  void InvalidateMe() { Invalidate(); }
  void UpdateExclusive();
  void UpdateTracking();
  void GenerateShade();
  virtual bool IsMenuButton() const { return false; }
  void AdjustSize() override;

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnDropDown;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  void Dispatch(TMessage& Message) override;
  virtual void DrawButton(TCanvas* Canvas);
  virtual void DrawGlyphAndCaption(TCanvas* Canvas, TRect R, TBitmap* Bitmap, TColor TextColor);

  // The styler the button paints with: its toolbar's, else its quick access toolbar's (none here).
  TCustomAdvToolBarStyler* Styler() const;
  TCustomImageList* BarImages() const;
  TCustomImageList* BarDisabledImages() const;
  bool Horizontal() const { return advtoolbar::IsHorizontal(GetPosition()); }
  // The colours one paint draws with.
  struct TFace {
    TColor From = clNone, To = clNone, SectionFrom = clNone, SectionTo = clNone, Border = clNone, Text = clNone;
    advtoolbar::TGradientDirection Direction = advtoolbar::gdVertical;
    TBitmap* Bitmap = nullptr;
  };
  void DrawFace(TCanvas* Canvas, const TFace& Face);
  TFont* CaptionFont() const;
  bool FMenuShowing = false;

 private:
  friend class TAdvToolBarButtonActionLink;
  bool Inside(int X, int Y) const { return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight(); }
  void MouseEntered();
  void MouseLeft();
  void HotTimerTick();
  void ButtonPressed(TMessage& Message);
  void ImageListAndIndex(TCustomImageList*& List, int& Index, bool ForPaint) const;

  bool FAllowAllUp = false;
  std::unique_ptr<TButtonAppearance> FAppearance;
  TGlyphPosition FGlyphPosition = advtoolbar::gpLeft;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FDropDownButton = false;
  TAdvPopupMenu* FDropDownMenu = nullptr;
  bool FDropDownSplit = true;
  std::unique_ptr<TAdvToolBarButtonDrawPosition> FDrawPosition;
  std::unique_ptr<TBitmap> FGlyph, FGlyphHot, FGlyphDown, FGlyphChecked, FGlyphDisabled, FShade;
  bool FShadeFromImages = false;
  int FImageIndex = -1;
  std::unique_ptr<TPicture> FPicture, FPictureDisabled;
  bool FParentStyler = true;
  bool FShaded = true;
  bool FShowCaption = false;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  TAdvToolButtonStyle FStyle = advtoolbar::tasButton;
  int FSpacing = 4;
  bool FTransparent = true;
  bool FFlat = true;
  bool FRounded = false;
  bool FGrouped = true;
  bool FHot = false;
  TMenuItem* FMenuItem = nullptr;
  bool FForceImageIndex = false;
  int FCommandID = -1;
  bool FCustomizerCreated = false;
  bool FCreatedForMenu = false, FClickedByToolBar = false, FMenuClosing = false, FMenuShown = false;
  int FMergeMark = 0;
  int FInnerMargin = 4;
  int FDropDownWidth = 12;

  TAdvButtonState FState = advtoolbar::absUp;
  bool FMouseInside = false;
  bool FPressedInside = false;
  bool FTracking = false;
  bool FDownWhileLoading = false;
  std::unique_ptr<TTimer> FHotTimer;
};

class TAdvToolBarButton : public TAdvCustomToolBarButton {
  RK4T_CLASS(TAdvToolBarButton, TAdvCustomToolBarButton)
 public:
  using TAdvCustomToolBarButton::TAdvCustomToolBarButton;
  RK4T_PROPERTY(AllowAllUp).Default(false);
  RK4T_PROPERTY(AutoSize).Default(true);
  RK4T_PROPERTY(Appearance);
  RK4T_PROPERTY(GlyphPosition).Default(advtoolbar::gpLeft);
  RK4T_PROPERTY(GroupIndex).Default(0);
  RK4T_PROPERTY(Down).Default(false);
  RK4T_PROPERTY(DropDownButton).Default(false);
  RK4T_PROPERTY(DropDownMenu);
  RK4T_PROPERTY(DropDownSplit).Default(true);
  RK4T_PROPERTY(DrawPosition);
  RK4T_PROPERTY(Glyph);
  RK4T_PROPERTY(GlyphHot);
  RK4T_PROPERTY(GlyphDown);
  RK4T_PROPERTY(GlyphDisabled);
  RK4T_PROPERTY(GlyphChecked);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(Picture);
  RK4T_PROPERTY(PictureDisabled);
  RK4T_PROPERTY(ParentStyler).Default(true);
  RK4T_PROPERTY(Position).Default(advtoolbar::daTop);
  RK4T_PROPERTY(Shaded).Default(true);
  RK4T_PROPERTY(ShowCaption).Default(false);
  RK4T_PROPERTY(OfficeHint);
  RK4T_PROPERTY(Style).Default(advtoolbar::tasButton);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_EVENT(OnMouseEnter);
  RK4T_EVENT(OnMouseLeave);
  RK4T_EVENT(OnDropDown);
};

// One button per top-level item of the main menu a toolbar shows as its menu bar.
class TAdvToolBarMenuButton : public TAdvCustomToolBarButton {
  RK4T_CLASS(TAdvToolBarMenuButton, TAdvCustomToolBarButton)
 public:
  explicit TAdvToolBarMenuButton(TComponent* AOwner);
  bool IsMenuButton() const override { return true; }

 protected:
  void DrawButton(TCanvas* Canvas) override;
};
