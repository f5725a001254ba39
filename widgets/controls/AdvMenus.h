#pragma once
// The owner-drawn main and popup menus: the class library's menus whose items are measured and
// drawn with the colours, fonts and sizes of a menu styler (AdvMenuStyler.h).
//
// Rules a user can check:
// - A menu always has a styler: its own ("InternalMenuStyler", with the styler defaults) until an
//   external one is assigned to MenuStyler; clearing MenuStyler, or freeing the external styler,
//   gives it a fresh internal one. The internal styler is linked to its menu, so changing its sizes
//   measures the items again.
// - OwnerDraw is on, also after loading a form that says otherwise. Items get the menu's measuring
//   and drawing handlers, except that an item's own drawing handler and own measuring handler stay.
//   Items added to a popup menu are hooked at once; items added to a main menu are hooked at the
//   next outermost EndUpdate or load.
// - Drop-downs lose a 17-pixel strip on their right, get a frame in MenuBorderColor, an inner frame
//   in Background.Color and, under a bar item, an open joint; the first drop-down sits one pixel
//   left and two up from where it opened, a submenu 14 pixels left (opening right) or 20 right.
// - Popup (x, y) corrects x for that strip: + 17 for right alignment (or left alignment without
//   room on the right), + 8 for centred, within the desktop's width. A popup without items neither
//   opens nor fires OnPopup.
// - Version reads "2.5.2.0" whatever is written.
// - Keyboard: F10 and Alt go to the bar; arrows, Enter, Esc and "&" letters (Cyrillic too) walk
//   the menus; the form dispatches the items' shortcuts.
// - On an MDI frame form with a WindowMenu, the main menu keeps the window list: after a separator
//   (found by its shortcut 0xABCD, made once) one radio item per child, "1 Chart", "2 Report", ...,
//   sorted by caption, the active child's checked; choosing one activates that child. The list is
//   made again whenever the MDI client asks (children made, activated, renamed or gone).
// - While the program runs, the desktop's menu animation is off: switched off when this unit starts
//   and set back as it was when it ends, whether or not a menu is ever made.
#include <functional>
#include <memory>

#include "platform/forms/Menus.h"
#include "widgets/controls/AdvMenuStyler.h"

// What measuring and painting ask of an owner-drawn menu. It is reached from the menu object by its
// class (GetAdvMenuIntf) and counts no references: the menu lives as long as its owner keeps it.
class IAdvMenu {
 public:
  virtual void RebuildItems() = 0;
  virtual TMenu* GetSelf() = 0;
  // The external styler, or none while the internal one is in use.
  virtual TCustomAdvMenuStyler* GetMenuStyler() = 0;
  virtual TCustomAdvMenuStyler* GetCurrentMenuStyler() = 0;
  virtual void SetMenuStyler(TCustomAdvMenuStyler* Value) = 0;
  virtual Byte GetOpacity() = 0;
  virtual void SetOpacity(Byte Value) = 0;
  virtual bool GetShowNotes() = 0;
  virtual void SetShowNotes(bool Value) = 0;
  virtual bool GetIntlKeybShortCuts() = 0;
  virtual void SetIntlKeybShortCuts(bool Value) = 0;

 protected:
  ~IAdvMenu() = default;
};

// The owner-drawn menu's interface, none for any other menu.
IAdvMenu* GetAdvMenuIntf(TMenu* Menu);
// The menu draws its items again; with a re-measure request it rebuilds them, so that they are
// measured again first.
void RefreshMenu(IAdvMenu* Menu, bool Remeasure, bool Rebuild);
// Gives Item (or, with none, every item under Menu, depth first with Recursive) the handlers.
void SetMenuItemEvents(TMenu* Menu, TMenuItem* Item, bool Recursive, bool KeepOwnHandlers,
                       const TAdvancedMenuDrawItemEvent& DrawHandler, const TMenuMeasureItemEvent& MeasureHandler);
// Frame, shape and place of the drop-down window an item is drawn in.
void DrawMenuWindowBorder(TMenuItem* Item, TCanvas* Canvas);
// Saves the desktop's menu-animation setting and switches it off, telling the other windows;
// RestoreMenuAnimation sets the saved value again.
void DisableMenuAnimation();
void RestoreMenuAnimation();
// The menu's window: the form whose bar a main menu is, the popup list's window for a popup menu.
HWND GetMenuWnd(TMenu* Menu);
TCustomForm* FindForm(HWND Window);
// The MDI client a main menu's window list belongs to: a child form's parent window, a frame form's
// client; none for any other menu.
HWND GetMDIClientWnd(IAdvMenu* Menu);
// The procedure installed on that client: it answers WM_MDIREFRESHMENU with the window list.
LRESULT MDIClientWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
// The separator item before the window list is known by this shortcut.
constexpr TShortCut kWindowListShortCut = TShortCut(0xABCD);
// Makes a popup menu's drop-down translucent by its opacity; a main menu's opaque.
void SetMenuOpacity(IAdvMenu* Menu, HWND Window);
void SetMenuOpacity(TMenuItem* Item, TCanvas* Canvas);
// The window procedure installed on drop-down windows.
LRESULT MenuWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

// What both menus share: their stylers, settings, update counting, handlers and published values.
class TAdvMenuCore : public IAdvMenu {
 public:
  // ---- IAdvMenu (RebuildItems is each menu's own) ----------------------------------------------------
  TMenu* GetSelf() override { return FSelf; }
  TCustomAdvMenuStyler* GetMenuStyler() override { return FMenuStyler; }
  TCustomAdvMenuStyler* GetCurrentMenuStyler() override { return FCurrentMenuStyler; }
  // An external styler replaces the internal one (freed unless it is being loaded) and is watched;
  // none makes a fresh internal one; then the current styler is linked to the menu.
  void SetMenuStyler(TCustomAdvMenuStyler* Value) override;
  Byte GetOpacity() override { return FOpacity; }
  void SetOpacity(Byte Value) override { FOpacity = Value; }
  bool GetShowNotes() override { return FShowNotes; }
  void SetShowNotes(bool Value) override { FShowNotes = Value; }
  bool GetIntlKeybShortCuts() override { return FIntlKeybShortCuts; }
  void SetIntlKeybShortCuts(bool Value) override { FIntlKeybShortCuts = Value; }

  TCustomAdvMenuStyler* MenuStyler() const { return FMenuStyler; }
  TCustomAdvMenuStyler* InternalStyler() const { return FInternalMenuStyler.get(); }
  TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  virtual int GetVersionNr() const { return 0x02050200; }

  // Counted: the outermost EndUpdate hooks every item (and a main menu redraws its bar).
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdating; }

  // The items' measuring and drawing handlers. A drop-down item is drawn 17 pixels narrower than the
  // system's rectangle: the strip the drop-down window loses.
  void ExpandItemWidth(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height);
  void AdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);

  // The published values' accessors (the IAdvMenu ones are not const).
  bool GetShowNotesProp() const { return FShowNotes; }
  void SetShowNotesProp(bool Value) { FShowNotes = Value; }
  bool GetIntlKeybShortCutsProp() const { return FIntlKeybShortCuts; }
  void SetIntlKeybShortCutsProp(bool Value) { FIntlKeybShortCuts = Value; }
  TCustomAdvMenuStyler* GetMenuStylerProp() const { return FMenuStyler; }
  void SetMenuStylerProp(TCustomAdvMenuStyler* Value) { SetMenuStyler(Value); }

 protected:
  explicit TAdvMenuCore(TMenu* Self) : FSelf(Self) {}
  ~TAdvMenuCore();
  // A fresh internal styler becomes the current one, linked to the menu, so that changing its sizes
  // measures the items again.
  void AllocMenuStyler();
  // The class of the internal styler.
  virtual std::unique_ptr<TCustomAdvMenuStyler> NewInternalStyler() = 0;
  // After the current styler changed.
  virtual void StylerChanged() {}
  // After the outermost EndUpdate hooked the items.
  virtual void UpdateEnded() {}
  // Every item under the menu gets the menu's handlers (SetMenuItemEvents); Item alone when given.
  void HookItems(TMenuItem* Item = nullptr);
  // What both menus do when a component they refer to goes.
  void Removed(TComponent* AComponent);
  // After the class library's loading: owner-drawn, hooked, the internal styler dropped when unused.
  void LoadedCore();

  TMenu* FSelf;
  TCustomAdvMenuStyler* FMenuStyler = nullptr;
  std::unique_ptr<TCustomAdvMenuStyler> FInternalMenuStyler;
  TCustomAdvMenuStyler* FCurrentMenuStyler = nullptr;
  Byte FOpacity = 255;
  bool FShowNotes = true;
  bool FUpdating = false;
  int FUpdateCount = 0;
  TCustomImageList* FDisabledImages = nullptr;
  bool FIntlKeybShortCuts = false;
};

#define RK4T_ADV_MENU_PROPERTIES                                                                        \
  RK4T_PROPERTY(DisabledImages);                                                                        \
  RK4T_PROPERTY_EX(MenuStyler, GetMenuStylerProp, SetMenuStylerProp);                                   \
  RK4T_PROPERTY(OwnerDraw).Default(true);                                                               \
  RK4T_PROPERTY_EX(IntlKeybShortCuts, GetIntlKeybShortCutsProp, SetIntlKeybShortCutsProp).Default(false); \
  RK4T_PROPERTY_EX(ShowNotes, GetShowNotesProp, SetShowNotesProp).Default(true);                        \
  RK4T_PROPERTY(Version)

class TAdvMainMenu : public TMainMenu, public TAdvMenuCore {
  RK4T_CLASS(TAdvMainMenu, TMainMenu)
 public:
  explicit TAdvMainMenu(TComponent* AOwner);
  ~TAdvMainMenu() override;
  void RebuildItems() override;
  // The window-list items' click: activates the child whose window the item's Tag holds.
  void ActivateMDIChild(TObject* Sender);
  // Installs MDIClientWndProc on Client, giving a client hooked before its procedure back.
  void HookMDIClient(HWND Client);
  HWND HookedMDIClient() const { return FMDIClient; }
  void MenuFontChanged(TObject* Sender);
  void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) override;
  RK4T_ADV_MENU_PROPERTIES;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::unique_ptr<TCustomAdvMenuStyler> NewInternalStyler() override;
  void StylerChanged() override;
  void UpdateEnded() override;

 private:
  void UnhookMDIClient();
  HWND FMDIClient = nullptr;  // the client whose procedure this menu replaced
  WNDPROC FMDIClientProc = nullptr;
};

class TAdvPopupMenu : public TPopupMenu, public TAdvMenuCore {
  RK4T_CLASS(TAdvPopupMenu, TPopupMenu)
 public:
  explicit TAdvPopupMenu(TComponent* AOwner);
  void RebuildItems() override;
  // Corrects x for the strip the drop-down loses, then shows the menu (see the rules above).
  void Popup(int X, int Y) override;
  virtual void Popup(TPoint P) { Popup(P.x, P.y); }
  void PopupAtCursor();
  void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) override;
  RK4T_ADV_MENU_PROPERTIES;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::unique_ptr<TCustomAdvMenuStyler> NewInternalStyler() override;
};
