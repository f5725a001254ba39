#pragma once
// The glow button: an office-style push button with a two-part gradient face, a glyph, a caption
// with optional notes, an optional drop-down part, a key tip, and a short colour fade ("glow") as
// the pointer enters or leaves it and as it is pressed and released.
//
// Rules a user can check:
// - Looks: normal, hot (pointer over it), down (pressed), checked (a check button that is down, or
//   a group button that stays down) and disabled (when ShowDisabled). Entering, leaving, pressing
//   and releasing fade between them in steps of 20 % every 30 ms; the fade timer runs only while a
//   fade is in progress.
// - A press and a release inside click the button. Releasing outside clicks nothing; a check button
//   pressed down and released outside comes up again; a group button released outside keeps its
//   look.
// - Style bsCheck toggles Down on each press. A GroupIndex other than 0 makes the button one of an
//   exclusive group among its siblings: setting one down raises the others; a down member comes up
//   when clicked only with AllowAllUp. A plain button without a group is never down.
// - The drop-down part is the 13 pixels at the right (dpRight) or bottom (dpBottom). A press there
//   (a press at X > Width - 13, the part lights up from X > Width - 12) opens DropDownMenu below
//   the button (ddDown) or at its right (ddRight) after OnDropDown; without DropDownSplit a plain
//   button opens it wherever it is pressed and a check button toggles instead. F4 opens it too.
// - RepeatClick: holding the left button down clicks after InitRepeatPause ms and then every
//   RepeatPause ms while the button holds the mouse; an exception from a click stops the repeat.
// - Keys: Return (while the button is focused or, with Default, while no other glow button is
//   focused) and Escape (with Cancel) click it from anywhere on the form; Space clicks a focused
//   button; the caption's "&" accelerator clicks it or opens its menu. A click sets the form's
//   ModalResult to the button's.
// - A button clicked from the keyboard while another control has the focus does not stay drawn
//   pressed: no key release would reach it.
// - AutoSize: the button takes the size of its content plus 3 x Spacing + 2 x MarginHorz + 2 wide
//   and 2 x Spacing + 2 x MarginVert high, 13 more on the drop-down side; OnSetButtonSize may
//   change it. Smaller size states (bsLabel, bsGlyph) force a 16 x 16 glyph, bsGlyph drops the
//   caption, and both put the glyph left with the drop-down part right.
// - Transparent shows the parent through an idle button (no face, no frame); hovering draws the
//   full face. The corner pixels always show the parent.
// - Version is 1.8.1.2 whatever is written to it.
#include <memory>

#include "platform/forms/ActnList.h"
#include "platform/forms/Hints.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Timer.h"
#include "widgets/controls/GlowButtonAppearance.h"
#include "widgets/controls/GlowButtonFace.h"
#include "widgets/drawing/AdvHintInfo.h"
#include "widgets/drawing/AdvStyleIF.h"

namespace advglowbutton {
RK4T_ENUM(TAdvButtonStyle, bsButton, bsCheck)
RK4T_ENUM(TButtonSizeState, bsGlyph, bsLabel, bsLarge)
RK4T_ENUM(TDropDownDirection, ddDown, ddRight)
RK4T_ENUM(TFocusType, ftBorder, ftHot, ftHotBorder, ftNone)
RK4T_ENUM(TShortCutHintPos, shpLeft, shpTop, shpRight, shpBottom)
RK4T_ENUM(TGlowButtonState, gsNormal, gsHot, gsDown)
}  // namespace advglowbutton

RK4T_ENUM_NAMES(GpStringTrimming, StringTrimmingNone, StringTrimmingCharacter, StringTrimmingWord,
                StringTrimmingEllipsisCharacter, StringTrimmingEllipsisWord, StringTrimmingEllipsisPath)

class TAdvCustomGlowButton;

using TGlowButtonDrawEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, TRect Rect, advglowbutton::TGlowButtonState State)>;
using TSetButtonSizeEvent = std::function<void(TObject* Sender, int& W, int& H)>;

// The key tip: a small borderless window with a white-to-silver face, a grey rounded outline and
// its text centred on one line; it takes the size of its text (+6 wide, +4 high).
class TShortCutHintWindow : public THintWindow {
  RK4T_CLASS(TShortCutHintWindow, THintWindow)
 public:
  explicit TShortCutHintWindow(TComponent* AOwner);
  void SetText(const AnsiString& Value) override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

// Binds Checked, GroupIndex and ImageIndex of an action to the button; each "linked" answer is also
// kept in the button.
class TAdvGlowButtonActionLink : public TControlActionLink {
  RK4T_CLASS(TAdvGlowButtonActionLink, TControlActionLink)
 public:
  explicit TAdvGlowButtonActionLink(TObject* AClient);
  bool IsCheckedLinked() override;
  bool IsGroupIndexLinked() override;
  bool IsImageIndexLinked();
  void SetChecked(bool Value) override;
  void SetGroupIndex(int Value) override;
  void SetImageIndex(int Value) override;

 protected:
  void AssignClient(TObject* AClient) override;

 private:
  TAdvCustomGlowButton* FButton = nullptr;
  int FImageIndex = -1;
};

class TAdvCustomGlowButton : public TCustomControl, public IKDRStyle {
  RK4T_CLASS(TAdvCustomGlowButton, TCustomControl)
 public:
  using TAdvButtonStyle = advglowbutton::TAdvButtonStyle;
  using TButtonLayout = advglowbutton::TButtonLayout;
  using TButtonSizeState = advglowbutton::TButtonSizeState;
  using TDropDownPosition = advglowbutton::TDropDownPosition;
  using TDropDownDirection = advglowbutton::TDropDownDirection;
  using TButtonPosition = advglowbutton::TButtonPosition;
  using TFocusType = advglowbutton::TFocusType;
  using TShortCutHintPos = advglowbutton::TShortCutHintPos;
  using TGlowButtonState = advglowbutton::TGlowButtonState;

  explicit TAdvCustomGlowButton(TComponent* AOwner);
  ~TAdvCustomGlowButton() override;

  // ---- properties --------------------------------------------------------------------------------
  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  TGlowButtonAppearance* GetAppearance() const { return FAppearance.get(); }
  void SetAppearance(TGlowButtonAppearance* Value) { FAppearance->Assign(Value); }
  TAntiAlias GetAntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(TAntiAlias Value);
  void SetAutoSizeEx(bool Value);
  void SetAutoSize(bool Value) override { SetAutoSizeEx(Value); }
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TGDIPPicture* GetDisabledPicture() const { return FDisabledPicture.get(); }
  void SetDisabledPicture(TGDIPPicture* Value);
  bool GetDown() const { return FDown; }
  virtual void SetDown(bool Value);
  bool GetDropDownButton() const { return FDropDownButton; }
  void SetDropDownButton(bool Value);
  TDropDownDirection GetDropDownDirection() const { return FDropDownDirection; }
  void SetDropDownDirection(TDropDownDirection Value);
  TPopupMenu* GetDropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  TDropDownPosition GetDropDownPosition() const { return FDropDownPosition; }
  void SetDropDownPosition(TDropDownPosition Value);
  bool GetDropDownSplit() const { return FDropDownSplit; }
  void SetDropDownSplit(bool Value) { FDropDownSplit = Value; }
  TFocusType GetFocusType() const { return FFocusType; }
  void SetFocusType(TFocusType Value) { FFocusType = Value; }
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  TCustomImageList* GetHotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* Value);
  TGDIPPicture* GetHotPicture() const { return FHotPicture.get(); }
  void SetHotPicture(TGDIPPicture* Value) { FHotPicture->Assign(Value); }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int GetInitRepeatPause() const { return FInitRepeatPause; }
  void SetInitRepeatPause(int Value) { FInitRepeatPause = Value; }
  TButtonLayout GetLayout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int GetMarginHorz() const { return FMarginHorz; }
  void SetMarginHorz(int Value);
  int GetMarginVert() const { return FMarginVert; }
  void SetMarginVert(int Value);
  TButtonSizeState GetMaxButtonSizeState() const { return FMaxButtonSizeState; }
  void SetMaxButtonSizeState(TButtonSizeState Value);
  TButtonSizeState GetMinButtonSizeState() const { return FMinButtonSizeState; }
  void SetMinButtonSizeState(TButtonSizeState Value);
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TStrings* GetNotes() const { return FNotes.get(); }
  void SetNotes(TStrings* Value);
  TFont* GetNotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value);
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }
  TGDIPPicture* GetPicture() const { return FPicture.get(); }
  void SetPicture(TGDIPPicture* Value) { FPicture->Assign(Value); }
  TButtonPosition GetPosition() const { return FPosition; }
  void SetButtonPosition(TButtonPosition Value);
  bool GetRepeatClick() const { return FRepeatClick; }
  void SetRepeatClick(bool Value) { FRepeatClick = Value; }
  int GetRepeatPause() const { return FRepeatPause; }
  void SetRepeatPause(int Value) { FRepeatPause = Value; }
  bool GetRounded() const { return FRounded; }
  void SetRounded(bool Value);
  AnsiString GetShortCutHint() const { return FShortCutHint; }
  void SetShortCutHint(const AnsiString& Value) { FShortCutHint = Value; }
  TShortCutHintPos GetShortCutHintPos() const { return FShortCutHintPos; }
  void SetShortCutHintPos(TShortCutHintPos Value) { FShortCutHintPos = Value; }
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  bool GetShowDisabled() const { return FShowDisabled; }
  void SetShowDisabled(bool Value);
  int GetSpacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TAdvButtonStyle GetStyle() const { return FStyle; }
  void SetStyle(TAdvButtonStyle Value) { FStyle = Value; }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  StringTrimming GetTrimming() const { return FTrimming; }
  void SetTrimming(StringTrimming Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  virtual DWORD GetVersionNr() const { return 0x01080102; }

  // ---- public, not published ---------------------------------------------------------------------
  WideString GetWideCaption() const { return FWideCaption; }
  void SetWideCaption(const WideString& Value);
  bool GetDroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value) { FDroppedDown = Value; }
  int GetCommandID() const { return FCommandID; }
  void SetCommandID(int Value) { FCommandID = Value; }
  bool GetCreatedByCustomizer() const { return FCreatedByCustomizer; }
  void SetCreatedByCustomizer(bool Value) { FCreatedByCustomizer = Value; }
  // The toolbar that holds the button, kept for the toolbar family.
  TControl* GetAdvToolBar() const { return FAdvToolBar; }
  void SetAdvToolBar(TControl* Value) { FAdvToolBar = Value; }
  TButtonSizeState GetButtonSizeState() const { return FButtonSizeState; }
  void SetButtonSizeState(TButtonSizeState Value);
  // The size the button would take in a size state, without taking it.
  TSize GetButtonSize(TButtonSizeState State);
  TCustomImageList* GetInternalImages() const { return FInternalImages; }

  void Click() override;
  // A click as the dialog keys and the toolbar family perform it.
  void InternalClick();
  void DoDropDown();
  void ShowShortCutHint();
  void HideShortCutHint();
  TShortCutHintWindow* ShortCutHintWindow() const { return FShortCutHintWindow; }
  void SetComponentStyle(TKDRStyle AStyle) override;
  void Assign(const TPersistent* Source) override;
  void SetText(const AnsiString& Value) override;

  TGlowButtonDrawEvent OnDrawButton;
  TNotifyEvent OnDropDown;
  TSetButtonSizeEvent OnSetButtonSize;
  TNotifyEvent OnInternalClick;
  TKeyEvent OnInternalKeyDown;

  // ---- state a user (and a test) can see --------------------------------------------------------
  enum class TDrawState { Up, Disabled, Down, Exclusive };
  TDrawState DrawState() const { return FState; }
  bool Hot() const { return FHot; }
  bool MouseOver() const { return FMouseOver; }
  bool MouseInControl() const { return FMouseInControl; }
  bool OverDropDown() const { return FOverDropDown; }
  bool Pressed() const { return FPressed; }
  bool Active() const { return FActive; }
  bool GlowRunning() const { return FGlowTimer && FGlowTimer->GetEnabled(); }
  int HotPercentage() const { return FHotPercent; }
  int DownPercentage() const { return FDownPercent; }
  TTimer* RepeatTimer() const { return FRepeatTimer.get(); }
  // The colour set the last paint drew the face with.
  TGlowButtonAppearance::TColorSet PaintedColors() const { return FPaintedColors; }

 protected:
  virtual void TimerExpired();
  virtual void DrawGlyphCaption() {}
  virtual void GetToolImage(TBitmap*) {}
  virtual bool IsMenuButton() const { return false; }

  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void AdjustSize() override {}

  void PerformResize();
  void UpdateExclusive();
  void UpdateTracking();
  void PopupBtnDown();

  // The internal image list: used when no other list is set (the data-aware button fills it).
  TCustomImageList* FInternalImages = nullptr;
  // ImageIndex without re-sizing.
  void StoreImageIndex(int Value) { FImageIndex = Value; }
  TDrawState FState = TDrawState::Up;
  bool FCheckedLinked = false;
  bool FGroupIndexLinked = false;
  friend class TAdvGlowButtonActionLink;

 private:
  // What one paint or size query draws from, chosen from the state (Paint steps 5-7, 10-13).
  struct TFaceSources;
  TFaceSources FaceSources(TBitmap* ToolImage);
  TSize SizeFromContent(TSize Content) const;
  // What every face of the button shares, in the normal colours.
  TGlowButtonFace BaseFace(const TFaceSources& Sources, TBitmap* ToolImage, TFont* Font);
  // The face of the current state (Paint's steps up to the drawing); fixes up the drawing state.
  TGlowButtonFace CurrentFace(TBitmap* ToolImage, TFont* Font);
  // The measuring pass: with AutoSize the button takes its content's size.
  void MeasureInto(TCanvas* Canvas, TGlowButtonFace Face);
  void MeasureOffScreen();
  void MouseEntered();
  void MouseLeft();
  void StartGlow();
  void GlowTick();
  void ButtonPressed(TMessage& Message);
  void OpenDropDownMenu();
  // A press on the button part (not the drop-down part): a check button toggles; the face goes down.
  void PressButtonPart();
  void ReleaseButton(TMessage& Message);
  void PaintParentInto(HDC DC, HRGN Clip);

  bool FAllowAllUp = false;
  std::unique_ptr<TGlowButtonAppearance> FAppearance;
  TAntiAlias FAntiAlias = aaClearType;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCancel = false;
  bool FDefault = false;
  TCustomImageList* FDisabledImages = nullptr;
  std::unique_ptr<TGDIPPicture> FDisabledPicture;
  bool FDown = false;
  bool FDropDownButton = false;
  TDropDownDirection FDropDownDirection = advglowbutton::ddDown;
  TPopupMenu* FDropDownMenu = nullptr;
  TDropDownPosition FDropDownPosition = advglowbutton::dpRight;
  bool FDropDownSplit = true;
  TFocusType FFocusType = advglowbutton::ftBorder;
  int FGroupIndex = 0;
  TCustomImageList* FHotImages = nullptr;
  std::unique_ptr<TGDIPPicture> FHotPicture;
  int FImageIndex = -1;
  TCustomImageList* FImages = nullptr;
  int FInitRepeatPause = 400;
  TButtonLayout FLayout = advglowbutton::blGlyphLeft;
  int FMarginHorz = 2, FMarginVert = 2;
  TButtonSizeState FMaxButtonSizeState = advglowbutton::bsLarge;
  TButtonSizeState FMinButtonSizeState = advglowbutton::bsGlyph;
  TModalResult FModalResult = mrNone;
  std::unique_ptr<TStringList> FNotes;
  std::unique_ptr<TFont> FNotesFont;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  std::unique_ptr<TGDIPPicture> FPicture;
  TButtonPosition FPosition = advglowbutton::bpStandalone;
  bool FRepeatClick = false;
  int FRepeatPause = 100;
  bool FRounded = true;
  AnsiString FShortCutHint;
  TShortCutHintPos FShortCutHintPos = advglowbutton::shpTop;
  bool FShowCaption = true;
  bool FShowDisabled = true;
  int FSpacing = 2;
  TAdvButtonStyle FStyle = advglowbutton::bsButton;
  bool FTransparent = false;
  StringTrimming FTrimming = StringTrimmingNone;
  bool FWordWrap = true;

  WideString FWideCaption;
  bool FDroppedDown = false;
  int FCommandID = -1;
  bool FCreatedByCustomizer = false;
  TControl* FAdvToolBar = nullptr;
  TButtonSizeState FButtonSizeState = advglowbutton::bsLarge;
  TButtonLayout FLargeLayout = advglowbutton::blGlyphLeft;
  TDropDownPosition FLargeDropDownPosition = advglowbutton::dpRight;
  bool FMeasureNow = false;
  bool FMeasurePending = true;

  bool FHot = false;
  bool FMouseOver = false;
  bool FMouseInControl = false;
  bool FOverDropDown = false;
  bool FPressed = false;
  bool FPressedLeft = false;
  bool FMouseDownInside = false;
  bool FClicking = false;
  bool FDownWhileLoading = false;
  bool FActive = false;
  bool FIsVista = false;
  std::unique_ptr<TTimer> FGlowTimer;
  int FHotPercent = 0, FDownPercent = 0, FGlowStep = 0;
  enum class TGlowKind { Idle, Hot, Down } FGlowKind = TGlowKind::Idle;
  std::unique_ptr<TTimer> FRepeatTimer;
  TShortCutHintWindow* FShortCutHintWindow = nullptr;
  TGlowButtonAppearance::TColorSet FPaintedColors{};
};

class TAdvGlowButton : public TAdvCustomGlowButton {
  RK4T_CLASS(TAdvGlowButton, TAdvCustomGlowButton)
 public:
  using TAdvCustomGlowButton::TAdvCustomGlowButton;

  RK4T_PROPERTY(AllowAllUp).Default(false);
  RK4T_PROPERTY(Appearance);
  RK4T_PROPERTY(AntiAlias).Default(aaClearType);
  RK4T_PROPERTY_EX(AutoSize, GetAutoSize, SetAutoSizeEx).Default(false);
  RK4T_PROPERTY(BorderStyle).Default(bsSingle);
  RK4T_PROPERTY(Cancel).Default(false);
  RK4T_PROPERTY(Default).Default(false);
  RK4T_PROPERTY(DisabledImages);
  RK4T_PROPERTY(DisabledPicture);
  RK4T_PROPERTY(DoubleBuffered).Default(true);
  RK4T_PROPERTY(Down).Default(false);
  RK4T_PROPERTY(DropDownButton).Default(false);
  RK4T_PROPERTY(DropDownDirection).Default(advglowbutton::ddDown);
  RK4T_PROPERTY(DropDownMenu);
  RK4T_PROPERTY(DropDownPosition).Default(advglowbutton::dpRight);
  RK4T_PROPERTY(DropDownSplit).Default(true);
  RK4T_PROPERTY(FocusType).Default(advglowbutton::ftBorder);
  RK4T_PROPERTY(GroupIndex).Default(0);
  RK4T_PROPERTY(HotImages);
  RK4T_PROPERTY(HotPicture);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(InitRepeatPause).Default(400);
  RK4T_PROPERTY(Layout).Default(advglowbutton::blGlyphLeft);
  RK4T_PROPERTY(MarginHorz).Default(2);
  RK4T_PROPERTY(MarginVert).Default(2);
  RK4T_PROPERTY(MaxButtonSizeState).Default(advglowbutton::bsLarge);
  RK4T_PROPERTY(MinButtonSizeState).Default(advglowbutton::bsGlyph);
  RK4T_PROPERTY(ModalResult).Default(0);
  RK4T_PROPERTY(Notes);
  RK4T_PROPERTY(NotesFont);
  RK4T_PROPERTY(OfficeHint);
  RK4T_PROPERTY(Picture);
  RK4T_PROPERTY_EX(Position, GetPosition, SetButtonPosition).Default(advglowbutton::bpStandalone);
  RK4T_PROPERTY(RepeatClick).Default(false);
  RK4T_PROPERTY(RepeatPause).Default(100);
  RK4T_PROPERTY(Rounded).Default(true);
  RK4T_PROPERTY(ShortCutHint);
  RK4T_PROPERTY(ShortCutHintPos).Default(advglowbutton::shpTop);
  RK4T_PROPERTY(ShowCaption).Default(true);
  RK4T_PROPERTY(ShowDisabled).Default(true);
  RK4T_PROPERTY(Spacing).Default(2);
  RK4T_PROPERTY(Style).Default(advglowbutton::bsButton);
  RK4T_PROPERTY(Transparent).Default(false);
  RK4T_PROPERTY(Trimming).Default(StringTrimmingNone);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_PROPERTY(WordWrap).Default(true);
  RK4T_EVENT(OnDrawButton);
  RK4T_EVENT(OnDropDown);
};
