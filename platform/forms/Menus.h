#pragma once
// Menus: TMenuItem trees, the main menu of a form (its bar in the form's non-client strip) and popup
// menus, built on the native menus of MenuEngine.h. Owner-drawn items are measured and drawn
// through OnMeasureItem and OnDrawItem/OnAdvancedDrawItem.
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/ActnList.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"  // TOwnerDrawState
#include "platform/forms/MenuEngine.h"
#include "platform/graphics/Graphics.h"

class TMenu;
class TMenuItem;
class TCustomForm;

RK4T_ENUM(TMenuBreak, mbNone, mbBreak, mbBarBreak)
RK4T_ENUM(TPopupAlignment, paLeft, paRight, paCenter)
RK4T_ENUM(TFindItemKind, fkCommand, fkHandle, fkShortCut)
RK4T_ENUM(TMenuItemAutoFlag, maAutomatic, maManual, maParent)
RK4T_ENUM(TTrackButton, tbRightButton, tbLeftButton)

using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuChangeEvent = std::function<void(TObject* Sender, TMenuItem* Source, bool Rebuild)>;

class TMenuActionLink;

class TMenuItem : public TComponent {
  RK4T_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // ---- the tree ----------------------------------------------------------------------------------
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  // Frees the child at Index.
  void Delete(int Index);
  // Takes Item out without freeing it.
  void Remove(TMenuItem* Item);
  // Frees every child.
  void Clear();
  // The child whose caption (without "&") matches, ignoring case; null when none.
  TMenuItem* Find(const AnsiString& ACaption) const;
  int IndexOf(const TMenuItem* Item) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  int GetCount() const { return Count(); }
  TMenuItem* Items(int Index) const;  // EMenuError "Menu index out of range" when outside
  TMenuItem* operator[](int Index) const { return Items(Index); }
  TMenuItem* Parent() const { return FParent; }
  TMenuItem* GetParent() const { return FParent; }
  TMenu* GetParentMenu() const;
  int GetMenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  void SetMenuIndex(int Value);
  int MenuIndex() const { return GetMenuIndex(); }
  bool IsLine() const { return FCaption == "-"; }

  // ---- looks and state ---------------------------------------------------------------------------
  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  AnsiString Caption() const { return FCaption; }
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Checked() const { return FChecked; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Enabled() const { return FEnabled; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Visible() const { return FVisible; }
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value);
  TMenuBreak GetBreak() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  bool GetRadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  Byte GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value);
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  // Accepted and kept; separators are shown as they stand.
  TMenuItemAutoFlag GetAutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuItemAutoFlag Value) { FAutoLineReduction = Value; }
  TMenuItemAutoFlag GetAutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuItemAutoFlag Value) { FAutoHotkeys = Value; }
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  TShortCut ShortCut() const { return FShortCut; }
  TBitmap* GetBitmap();
  void SetBitmap(TBitmap* Value);
  bool HasBitmap() const { return FBitmap && !FBitmap->Empty(); }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TCustomImageList* GetSubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* Value);
  // The image list that serves this item: the parent's SubMenuImages, else the menu's Images.
  TCustomImageList* GetImageList() const;
  AnsiString GetHint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TBasicAction* GetAction() const;
  void SetAction(TBasicAction* Value);

  // The command number of WM_COMMAND; unique while the item lives.
  Word Command() const { return FCommand; }
  // The native submenu of an item that has children (made on first use).
  HMENU GetHandle();
  HMENU Handle() { return GetHandle(); }

  // ---- events ------------------------------------------------------------------------------------
  virtual void Click();
  void InitiateAction();
  // The standard size of the item, then OnMeasureItem.
  virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
  // OnAdvancedDrawItem, else OnDrawItem, else the standard drawing.
  virtual void AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel);
  void DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected);
  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

  // Streaming: children are written inside their parent item.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void ReadState(TReader* Reader) override;

  RK4T_PROPERTY(Action);
  RK4T_PROPERTY(AutoCheck).Default(false);
  RK4T_PROPERTY(AutoHotkeys).Default(maParent);
  RK4T_PROPERTY(AutoLineReduction).Default(maParent);
  RK4T_PROPERTY(Bitmap);
  RK4T_PROPERTY(Break).Default(mbNone);
  RK4T_PROPERTY(Caption);
  RK4T_PROPERTY(Checked).Default(false);
  RK4T_PROPERTY(Default).Default(false);
  RK4T_PROPERTY(Enabled).Default(true);
  RK4T_PROPERTY(GroupIndex).Default(Byte(0));
  RK4T_PROPERTY(HelpContext).Default(0);
  RK4T_PROPERTY(Hint);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(RadioItem).Default(false);
  RK4T_PROPERTY(ShortCut).Default(scNone);
  RK4T_PROPERTY(SubMenuImages);
  RK4T_PROPERTY(Visible).Default(true);
  RK4T_EVENT(OnClick);
  RK4T_EVENT(OnMeasureItem);
  RK4T_EVENT(OnDrawItem);
  RK4T_EVENT(OnAdvancedDrawItem);

  // Tells the menu that this item changed; Rebuild when the native items must be made again.
  void MenuChanged(bool Rebuild);
  TMenuChangeEvent OnChange;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  friend class TMenu;
  friend class TMainMenu;
  friend class TMenuActionLink;
  void FillNative();
  void TurnSiblingsOff();
  void DrawStandard(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel);
  AnsiString NativeText() const;

  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item of a menu
  AnsiString FCaption;
  AnsiString FHint;
  int FHelpContext = 0;
  bool FChecked = false, FEnabled = true, FVisible = true, FDefault = false, FRadioItem = false, FAutoCheck = false;
  TMenuBreak FBreak = mbNone;
  TMenuItemAutoFlag FAutoLineReduction = maParent, FAutoHotkeys = maParent;
  Byte FGroupIndex = 0;
  TShortCut FShortCut = scNone;
  std::unique_ptr<TBitmap> FBitmap;
  int FImageIndex = -1;
  TCustomImageList* FSubMenuImages = nullptr;
  Word FCommand = 0;
  HMENU FHandle = nullptr;
  std::unique_ptr<TMenuActionLink> FActionLink;
};

class TMenu : public TComponent {
  RK4T_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems; }
  TMenuItem* GetItems() const { return FItems; }
  HMENU GetHandle();
  HMENU Handle() { return GetHandle(); }
  bool HandleAllocated() const { return FItems->FHandle != nullptr; }
  bool GetOwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // Kept for the menu's readers: a right-to-left menu opens from its button's right edge and
  // swaps the meaning of Left and Right.
  TBiDiMode GetBiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  // The window that gets the menu's messages (the form of a main menu, the popup list's window).
  virtual HWND WindowHandle() const = 0;

  TMenuItem* FindItem(UINT_PTR Value, TFindItemKind Kind) const;
  // Runs the item whose shortcut matches; true when one did.
  bool IsShortCut(Word Key, TShiftState Shift);
  bool DispatchCommand(Word ACommand);
  bool DispatchPopup(HMENU AMenuHandle);
  // Answers the owner-draw messages (lParam as the window got it); true when the item is ours.
  bool MeasureMessage(MEASUREITEMSTRUCT* Data);
  bool DrawMessage(DRAWITEMSTRUCT* Data);

  virtual void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild);
  // Makes the native items again from the item tree.
  void RebuildHandle();
  TMenuChangeEvent OnChange;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  RK4T_PROPERTY(BiDiMode).Default(bdLeftToRight);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(OwnerDraw).Default(false);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  virtual HMENU CreateNativeRoot() = 0;
  TMenuItem* FItems;
  bool FOwnerDraw = false;
  TCustomImageList* FImages = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;

 private:
  friend class TMenuItem;
  TMenuItem* FindByData(DWORD_PTR Data) const;
};

class TMainMenu : public TMenu {
  RK4T_CLASS(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* AOwner);
  HWND WindowHandle() const override;
  // The form whose Menu this is, or null.
  TCustomForm* Form() const;
  bool GetAutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool Value) { FAutoMerge = Value; }
  void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) override;
  RK4T_PROPERTY(AutoMerge).Default(false);

 protected:
  HMENU CreateNativeRoot() override { return CreateMenu(); }

 private:
  bool FAutoMerge = false;
};

class TPopupMenu : public TMenu {
  RK4T_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  HWND WindowHandle() const override;
  // Shows the menu at a screen point and returns once it has closed and the chosen item has run.
  virtual void Popup(int X, int Y);
  void Popup(TPoint P) { Popup(P.x, P.y); }
  TComponent* GetPopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  TComponent* PopupComponent() const { return FPopupComponent; }
  TPopupAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  bool GetAutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  bool GetMenuAnimation() const { return FMenuAnimation; }
  void SetMenuAnimation(bool Value) { FMenuAnimation = Value; }  // accepted; menus do not animate
  // Kept for the menu's readers: the tracking follows both mouse buttons either way.
  TTrackButton GetTrackButton() const { return FTrackButton; }
  void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TNotifyEvent OnPopup;
  RK4T_PROPERTY(Alignment).Default(paLeft);
  RK4T_PROPERTY(AutoPopup).Default(true);
  RK4T_PROPERTY(HelpContext).Default(0);
  RK4T_PROPERTY(TrackButton).Default(tbRightButton);
  RK4T_EVENT(OnPopup);

 protected:
  HMENU CreateNativeRoot() override { return CreatePopupMenu(); }
  virtual void DoPopup(TObject* Sender);

 private:
  TComponent* FPopupComponent = nullptr;
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  bool FMenuAnimation = false;
  TTrackButton FTrackButton = tbRightButton;
  int FHelpContext = 0;
};

// The action link of a menu item.
class TMenuActionLink : public TControlActionLink {
  RK4T_CLASS(TMenuActionLink, TControlActionLink)
 public:
  explicit TMenuActionLink(TMenuItem* AClient) : TControlActionLink(nullptr), FItem(AClient) {}
  bool IsCaptionLinked() override { return FAction != nullptr; }
  bool IsCheckedLinked() override { return FAction != nullptr; }
  bool IsEnabledLinked() override { return FAction != nullptr; }
  bool IsHintLinked() override { return FAction != nullptr; }
  bool IsVisibleLinked() override { return FAction != nullptr; }
  bool IsOnExecuteLinked() override { return FAction != nullptr; }
  void SetCaption(const AnsiString& Value) override { FItem->SetCaption(Value); }
  void SetChecked(bool Value) override { FItem->SetChecked(Value); }
  void SetEnabled(bool Value) override { FItem->SetEnabled(Value); }
  void SetHint(const AnsiString& Value) override { FItem->SetHint(Value); }
  void SetVisible(bool Value) override { FItem->SetVisible(Value); }
  void SetImageIndex(int Value) override { FItem->SetImageIndex(Value); }

 private:
  TMenuItem* FItem;
};

RK4T_DECLARE_EXCEPTION(EMenuError, Exception);

// Lets a form carry a main menu: its bar in the non-client strip, the keyboard's way into it and
// its shortcuts, and brings the bar in line with the form's Menu. Main menus owned by a form call
// it when made; the form calls it when its Menu changes.
void HookFormMenu(TCustomForm* Form);
// Shows the popup menu of Control (or of the nearest parent that has one) at a screen point, as a
// right click does; true when a menu was shown.
bool ShowControlPopupMenu(TControl* Control, TPoint ScreenPos);

// The window popup menus report to (their WM_MEASUREITEM, WM_DRAWITEM, WM_INITMENUPOPUP and
// WM_COMMAND go there).
HWND PopupListWindow();

// Tells the active control of Control's form and the control holding the mouse to end what a press
// began (CM_CANCELMODE, lParam Sender, once each), before a menu takes the mouse.
void SendCancelMode(TControl* Control, TControl* Sender);

// Menu item creation helpers of the class library.
TMenuItem* NewItem(const AnsiString& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, const AnsiString& AName = "");
TMenuItem* NewLine();
// "&Open" and "Open" give 'O'; 0 when there is no marked character.
char GetHotkey(const AnsiString& Text);
AnsiString StripHotkeyMenu(const AnsiString& Text);
