#pragma once
// Native menus of our window system: menu handles with items added by position, the menu bar of a
// window (drawn in its non-client strip), and the modal menu loop that tracks drop-downs and popups
// as popup windows. Owner-drawn items are measured and drawn by their owner window through
// WM_MEASUREITEM and WM_DRAWITEM.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/rtl/RtlTypes.h"
#include "platform/rtl/WinTypes.h"
#include "platform/winsys/WinSys.h"

constexpr UINT MF_STRING = 0x0000, MF_ENABLED = 0x0000, MF_UNCHECKED = 0x0000, MF_BYCOMMAND = 0x0000,
               MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_BITMAP = 0x0004, MF_CHECKED = 0x0008,
               MF_POPUP = 0x0010, MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040, MF_HILITE = 0x0080,
               MF_OWNERDRAW = 0x0100, MF_BYPOSITION = 0x0400, MF_SEPARATOR = 0x0800, MF_DEFAULT = 0x1000,
               MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MFT_STRING = MF_STRING, MFT_MENUBREAK = MF_MENUBREAK, MFT_MENUBARBREAK = MF_MENUBARBREAK,
               MFT_OWNERDRAW = MF_OWNERDRAW, MFT_RADIOCHECK = 0x0200, MFT_SEPARATOR = MF_SEPARATOR,
               MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
constexpr UINT MFS_ENABLED = 0, MFS_GRAYED = 0x0003, MFS_DISABLED = MFS_GRAYED, MFS_CHECKED = MF_CHECKED,
               MFS_HILITE = MF_HILITE, MFS_DEFAULT = MF_DEFAULT;
constexpr UINT MIIM_STATE = 0x01, MIIM_ID = 0x02, MIIM_SUBMENU = 0x04, MIIM_DATA = 0x20, MIIM_TYPE = 0x10,
               MIIM_STRING = 0x40, MIIM_FTYPE = 0x100;
constexpr UINT TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000, TPM_CENTERALIGN = 0x0004,
               TPM_RIGHTALIGN = 0x0008, TPM_TOPALIGN = 0x0000, TPM_VCENTERALIGN = 0x0010, TPM_BOTTOMALIGN = 0x0020,
               TPM_NONOTIFY = 0x0080, TPM_RETURNCMD = 0x0100;
constexpr UINT MF_MOUSESELECT = 0x8000, MF_SYSMENU = 0x2000;
constexpr WPARAM SC_KEYMENU_CMD = 0xF100;

struct MENUITEMINFO {
  UINT cbSize = sizeof(MENUITEMINFO);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  DWORD_PTR dwItemData = 0;
  const char* dwTypeData = nullptr;
  UINT cch = 0;
};

// Menu handles. A bad handle is refused (FALSE, null or -1), never followed.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // destroys its submenus too
BOOL IsMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, const char* text);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a submenu it removes
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps a submenu it removes
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);

// The menu bar of a top-level window. The window's procedure gives the bar its place by calling
// MenuBarWindowMessage for its non-client messages (the forms do).
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// Screen rectangle of an item: of a bar item when hwnd has menu as its bar, of a drop-down item
// while the drop-down is shown.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect);
// Handles the non-client messages of a window with a menu bar (size, paint, hit test, clicks on
// the bar, SC_KEYMENU). True when the message was the bar's; result then holds the answer.
// The pieces of it for a window procedure that runs its own frame handling first: the bar's
// association without re-measuring, its strip taken off the top of a client rectangle, its painting.
void AttachMenuBar(HWND hwnd, HMENU menu);
void MenuBarCalcSize(HWND hwnd, RECT* clientRect);
void PaintMenuBar(HWND hwnd);
bool MenuBarWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Shows a popup menu at a screen point and tracks it until it closes. Timers, paint and posted
// messages keep running meanwhile. With TPM_RETURNCMD the chosen command is returned (0: none);
// otherwise WM_COMMAND is posted to owner and the result is TRUE when something was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// The window menu of hwnd (Restore, Move, Size, Minimize, Maximize, a separator, Close), made on the
// first request and kept for the window; its items are enabled for what the window's state and
// styles allow at each request. Revert destroys the kept menu and answers null. A chosen item is
// a WM_SYSCOMMAND value for the window.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// Closes every open menu; the loop returns with nothing chosen.
BOOL EndMenu();
// The window of the open drop-down that shows menu, null when none does.
HWND MenuWindowOf(HMENU menu);
// Whether a menu loop runs now, and the drop-down windows it shows (outermost first).
bool MenuLoopActive();
std::vector<HWND> OpenMenuWindows();
// The marks of the standard item drawing, for owner drawing that looks the same: the check (a tick,
// or a dot for radio items) in the item's left 20 pixels, the submenu arrow at its right end.
class TCanvas;
void DrawMenuCheck(TCanvas& canvas, const RECT& item, bool radio, TColor color);
void DrawMenuSubmenuArrow(TCanvas& canvas, const RECT& item, TColor color);
// The class name of drop-down windows.
inline constexpr const char* kMenuWindowClass = "TMenuDropDown";
