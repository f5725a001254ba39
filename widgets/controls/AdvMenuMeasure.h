#pragma once
// Measuring the items of the owner-drawn menus, the text of shortcut keys, and the questions about
// where an item sits that measuring, painting and the drop-down windows share.
//
// Rules a user can check:
// - A separator is Separator.Width + 2 high and -2 wide.
// - A drop-down item without glyph in the system font is IconBar.Size + 15 + text + 7 + 17 wide
//   (the shortcut's text is measured with the caption), its height made even.
// - A bar item is the menu bar's button height high; side bar, notes and the 17 pixels do not
//   apply to it.
// - A notes caption ("Open\nOpens a document") with ShowNotes measures the caption proper and adds
//   one notes line per note; without ShowNotes the whole caption is one line.
// - International shortcut texts name the keys as the keyboard does, modifiers in the order
//   Alt+Ctrl+Shift+Key, cased: first letter kept, the rest lower case, the letter after "(" upper.
#include "platform/forms/Menus.h"

class IAdvMenu;
class TCustomAdvMenuStyler;

namespace advmenus {

// The string resource put before a shortcut that carries the Windows key flag.
inline constexpr const char* kWinKeyText = "Win+";
inline constexpr TShortCut kWinFlag = TShortCut(0x0200);

// A caption with notes: the text before the first "\n" (backslash, n) is the caption proper.
bool IsNotesCaption(const AnsiString& Caption);
AnsiString CaptionProper(const AnsiString& Caption);

TMenu* GetParentMenuEx(TMenuItem* Item);
IAdvMenu* GetMenuItemIntf(TMenuItem* Item);
TCustomAdvMenuStyler* ItemStyler(TMenuItem* Item);
bool IsInTopMainMenu(TMenuItem* Item);
bool IsInTopPopupMenu(TMenuItem* Item);
bool IsInTopMenu(TMenuItem* Item);
bool IsInFirstLevelMenu(TMenuItem* Item);
bool IsInFirstVisibleMenu(TMenuItem* Item);
bool IsFirstSubMenuItem(TMenuItem* Item);
bool IsAfterMenuBreak(TMenuItem* Item);
bool IsSideBarVisible(TMenuItem* Item);
int GetMenuItemLevel(TMenuItem* Item);
TMenuItem* FirstVisibleItem(TMenuItem* Parent);
TMenuItem* LastVisibleItem(TMenuItem* Parent);
int VisibleMenuIndex(TMenuItem* Item);
bool IsRightAligned(TMenuItem* Item, HWND MenuWindow);
bool IsRightmost(TMenuItem* Item);
// Screen rectangle of all the entries of the item's parent menu, as the window shows them.
TRect GetMenuRect(TMenuItem* Item, HWND Window);

AnsiString AdvShortCutToText(TShortCut ShortCut, bool International);
void MeasureItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height, bool SideBarVisible);

}  // namespace advmenus
