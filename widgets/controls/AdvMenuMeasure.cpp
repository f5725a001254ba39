/*
 * Works out how wide and high an owner-drawn menu item must be, how its shortcut reads, and where
 * it sits among the menus. The position questions walk the item tree up towards the menu or across
 * the siblings, and a few ask Windows for entry rectangles or menu data. ItemStyler and
 * GetMenuItemIntf lead from an item to its menu's settings, and their callers here allow for null.
 * MeasureItem joins the parts: it takes sizes and fonts from the styler, measures caption and
 * shortcut as one text, then adds room for side bar and notes.
 */
#include "widgets/controls/AdvMenuMeasure.h"

#include <algorithm>

#include "platform/forms/ActnList.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/controls/AdvMenuStyler.h"
#include "widgets/controls/AdvMenus.h"

namespace advmenus {

namespace {
constexpr std::string_view kNotesBreak = "\\n";
}

bool IsNotesCaption(const AnsiString& Caption) { return Caption.find(kNotesBreak) != AnsiString::npos; }

AnsiString CaptionProper(const AnsiString& Caption) {
  std::size_t p = Caption.find(kNotesBreak);
  return p == AnsiString::npos ? Caption : Caption.substr(0, p);
}

// An item without a parent is looked up through its owner, which is how the root item leads to its
// menu; if the owner is not a menu the result is null.
TMenu* GetParentMenuEx(TMenuItem* Item) {
  if (!Item) return nullptr;
  if (Item->Parent()) return Item->GetParentMenu();
  return dynamic_cast<TMenu*>(Item->Owner());
}

IAdvMenu* GetMenuItemIntf(TMenuItem* Item) { return GetAdvMenuIntf(GetParentMenuEx(Item)); }

TCustomAdvMenuStyler* ItemStyler(TMenuItem* Item) {
  IAdvMenu* m = GetMenuItemIntf(Item);
  return m ? m->GetCurrentMenuStyler() : nullptr;
}

bool IsInTopMainMenu(TMenuItem* Item) { return Item && dynamic_cast<TMainMenu*>(Item->GetParentComponent()); }

bool IsInTopPopupMenu(TMenuItem* Item) { return Item && dynamic_cast<TPopupMenu*>(Item->GetParentComponent()); }

// An item directly in a TAdvPopupMenu does not count, so MeasureItem gives it the drop-down font
// and not the root item's.
bool IsInTopMenu(TMenuItem* Item) {
  TComponent* p = Item ? Item->GetParentComponent() : nullptr;
  return dynamic_cast<TMenu*>(p) && !dynamic_cast<TAdvPopupMenu*>(p);
}

bool IsInFirstLevelMenu(TMenuItem* Item) {
  if (!Item) return false;
  TComponent* p = Item->GetParentComponent();
  if (dynamic_cast<TPopupMenu*>(p)) return true;
  auto* parentItem = dynamic_cast<TMenuItem*>(p);
  return parentItem && dynamic_cast<TMainMenu*>(parentItem->GetParentComponent());
}

// In a main menu this means the drop-down under the first visible bar entry: with File hidden and
// Edit next, only Edit's direct items qualify. Items of other menus are judged by IsInTopMenu.
bool IsInFirstVisibleMenu(TMenuItem* Item) {
  if (!Item) return false;
  auto* main = dynamic_cast<TMainMenu*>(GetParentMenuEx(Item));
  if (!main) return IsInTopMenu(Item);
  return Item->Parent() && Item->Parent() == FirstVisibleItem(main->Items());
}

bool IsFirstSubMenuItem(TMenuItem* Item) { return Item && Item->Parent() && FirstVisibleItem(Item->Parent()) == Item; }

// The scan includes Item itself, so the item that starts a new column already counts; the break of
// a hidden sibling is ignored.
bool IsAfterMenuBreak(TMenuItem* Item) {
  if (!Item || !Item->Parent()) return false;
  TMenuItem* p = Item->Parent();
  for (int i = 0; i <= p->IndexOf(Item); ++i) {
    TMenuItem* s = p->Items(i);
    if (s->Visible() && s->GetBreak() != mbNone) return true;
  }
  return false;
}

bool IsSideBarVisible(TMenuItem* Item) {
  TCustomAdvMenuStyler* s = ItemStyler(Item);
  if (!s || !s->GetSideBar()->GetVisible()) return false;
  switch (s->GetSideBar()->GetVisibleIn()) {
    case viFirstVisible: return IsInFirstVisibleMenu(Item);
    case viFirstLevel: return IsInFirstLevelMenu(Item);
    case viAnyLevel: return !IsInTopMainMenu(Item);
  }
  return false;
}

// An item directly below the root has one ancestor and gives 0, its children give 1; the root
// itself and null give -1.
int GetMenuItemLevel(TMenuItem* Item) {
  int ancestors = 0;
  for (TMenuItem* p = Item ? Item->Parent() : nullptr; p; p = p->Parent()) ++ancestors;
  return ancestors - 1;
}

TMenuItem* FirstVisibleItem(TMenuItem* Parent) {
  if (!Parent) return nullptr;
  for (int i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i)->Visible()) return Parent->Items(i);
  return nullptr;
}

TMenuItem* LastVisibleItem(TMenuItem* Parent) {
  if (!Parent) return nullptr;
  for (int i = Parent->Count() - 1; i >= 0; --i)
    if (Parent->Items(i)->Visible()) return Parent->Items(i);
  return nullptr;
}

// Position among the visible siblings, which IsRightAligned hands to Windows as a menu position.
// For A, hidden B and C, item C gives 1; a hidden or null item gives -1.
int VisibleMenuIndex(TMenuItem* Item) {
  if (!Item || !Item->Visible()) return -1;
  if (!Item->Parent()) return 0;
  int n = 0;
  for (int i = 0; i < Item->Parent()->Count(); ++i) {
    TMenuItem* s = Item->Parent()->Items(i);
    if (s == Item) return n;
    if (s->Visible()) ++n;
  }
  return -1;
}

bool IsRightAligned(TMenuItem* Item, HWND MenuWindow) {
  (void)MenuWindow;  // the item rectangles are asked without a window
  if (IsInTopMenu(Item)) return true;
  TMenuItem* parent = Item ? Item->Parent() : nullptr;
  if (!parent) return true;
  RECT first;
  if (!GetMenuItemRect(nullptr, parent->Handle(), 0, &first) || IsRectEmpty(&first)) return true;
  RECT own;
  TMenuItem* grand = parent->Parent();
  if (!grand || !GetMenuItemRect(nullptr, grand->Handle(), UINT(VisibleMenuIndex(parent)), &own)) own = RECT();
  // The parent's entry starting further left means its drop-down opened to the right: an entry at
  // 100..180 with a first item at 178..300 gives true, with one at 20..98 false. Equal left edges
  // are decided by the right ones.
  return own.left < first.left || (own.left == first.left && own.right < first.right);
}

bool IsRightmost(TMenuItem* Item) {
  if (!IsInTopMainMenu(Item)) return false;
  TMenu* menu = GetParentMenuEx(Item);
  HMENU bar = menu ? menu->Handle() : nullptr;
  // Walking back from the end, the first entry whose type is exactly MFT_OWNERDRAW decides.
  // Without a menu handle the count is -1, so the loop does not run.
  for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i) {
    MENUITEMINFO mi;
    mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfo(bar, UINT(i), TRUE, &mi) || mi.fType != MFT_OWNERDRAW) continue;
    return mi.wID == Item->Command() || (mi.hSubMenu && Item->Count() > 0 && mi.hSubMenu == Item->Handle());
  }
  return false;
}

TRect GetMenuRect(TMenuItem* Item, HWND Window) {
  TRect all;
  TMenuItem* parent = Item ? Item->Parent() : nullptr;
  if (!parent) return all;
  HMENU h = parent->Handle();
  for (int i = 0; i < GetMenuItemCount(h); ++i) {
    RECT r;
    if (!GetMenuItemRect(Window, h, UINT(i), &r)) continue;
    if (IsRectEmpty(&all)) all = r;
    else UnionRect(&all, &all, &r);
  }
  return all;
}

namespace {

// The keyboard's name of a key, cased: first letter kept, the rest lower case, the letter after the
// first "(" upper case.
AnsiString KeyName(Word Vk) {
  UINT scan = MapVirtualKey(Vk, MAPVK_VK_TO_VSC);
  bool extended = Vk != VK_BACK && Vk != VK_RETURN && Vk != VK_SHIFT && Vk != VK_CONTROL && Vk != VK_MENU;
  char buf[64];
  // The scan code goes in from bit 16 and the extended-key flag in bit 24, which tells the arrow
  // keys from the numeric pad keys sharing their scan codes. On failure the result is 0 and the
  // name is empty.
  int n = GetKeyNameText(LONG(scan << 16 | (extended ? 1u << 24 : 0u)), buf, sizeof buf);
  AnsiString name(buf, std::max(n, 0));
  if (name.size() > 1) name = name.substr(0, 1) + AnsiLowerCase(name.substr(1));
  std::size_t paren = name.find('(');
  if (paren != AnsiString::npos && paren + 1 < name.size())
    name[paren + 1] = AnsiUpperCase(AnsiString(1, name[paren + 1]))[0];
  return name;
}

}  // namespace

AnsiString AdvShortCutToText(TShortCut ShortCut, bool International) {
  if (!International) {
    AnsiString t = ShortCutToText(TShortCut(ShortCut & ~kWinFlag));
    return (ShortCut & kWinFlag) ? kWinKeyText + t : t;
  }
  AnsiString t = KeyName(Word(ShortCut & 0xFF));
  // Modifiers are put in front one by one, so adding Shift, Ctrl, Alt in this order reads as
  // Alt+Ctrl+Shift+Key.
  if (ShortCut & scShift) t = KeyName(VK_SHIFT) + "+" + t;
  if (ShortCut & scCtrl) t = KeyName(VK_CONTROL) + "+" + t;
  if (ShortCut & scAlt) t = KeyName(VK_MENU) + "+" + t;
  return t;
}

// Height is read as well as written: for a drop-down item in the system font, the caller's value
// is the base that the steps below adjust. Without a styler or menu interface both values stay as
// they came.
void MeasureItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height, bool SideBarVisible) {
  TCustomAdvMenuStyler* s = ItemStyler(Item);
  IAdvMenu* intf = GetMenuItemIntf(Item);
  if (!s || !intf) return;
  const bool bar = IsInTopMainMenu(Item);
  if (bar) {
    Width = GetSystemMetrics(SM_CXMENUSIZE);
    Height = GetSystemMetrics(SM_CYMENUSIZE);
  }
  if (Item->IsLine()) {
    Height = s->GetSeparator()->GetWidth() + 2;
    Width = -2;
    return;
  }
  if (!bar) Width = s->GetIconBar()->GetSize();
  TCustomImageList* images = Item->GetImageList();
  // A drop-down item with an image list allows for the list's height even when it shows no image
  // itself; a bar item enters this branch only with an image index.
  if (images && (Item->GetImageIndex() >= 0 || !bar)) {
    if (bar) Width = images->GetWidth();
    else Height = std::max(Height, images->GetHeight());
  } else if (Item->HasBitmap()) {
    if (bar) Width = 16;
    else Height = std::max(Height, 16);
  } else {
    // The -7 cancels the 7 added once the text is measured, so a bar item with text alone is
    // exactly as wide as its text: -7 + 50 + 7 = 50.
    if (bar) Width = -7;
    else Height -= 3;
  }
  if (!bar) {
    Width += 15;
    Height += 5;
  }
  const bool notes = IsNotesCaption(Item->Caption()) && intf->GetShowNotes();
  AnsiString text = notes ? CaptionProper(Item->Caption()) : Item->Caption();
  if (Item->ShortCut() != scNone) text += AdvShortCutToText(Item->ShortCut(), intf->GetIntlKeybShortCuts());

  if (IsInTopMenu(Item)) {
    if (!s->GetRootItem()->GetUseSystemFont()) ACanvas->Font()->Assign(s->GetRootItem()->GetFont());
  } else if (!s->GetUseSystemFont()) {
    ACanvas->Font()->Assign(s->GetFont());
  } else if (!s->GetSelectedItem()->GetUseSystemFont()) {
    // Only the selected look has its own font here; measuring the width in it keeps room for the
    // caption once the item is selected.
    ACanvas->Font()->Assign(s->GetSelectedItem()->GetFont());
  }
  TRect r(0, 0, 0, 0);
  ACanvas->TextRect(r, text, DT_CALCRECT | DT_SINGLELINE);
  Width += r.Width() + 7;
  if (!s->GetUseSystemFont()) Height = r.Height() + 6;
  if (bar) return;

  if (Item->ShortCut() & kWinFlag) Width += ACanvas->TextWidth(kWinKeyText);
  // The side bar stands beside the first column only, so items from a menu break onwards reserve
  // nothing for it.
  if (SideBarVisible && !IsAfterMenuBreak(Item)) Width += s->GetSideBar()->GetSize() + s->GetSideBar()->GetSplitterWidth();
  if (Height % 2) ++Height;
  Width += 17;

  if (notes) {
    ACanvas->Font()->Assign(s->GetNotesFont());
    const int lineHeight = ACanvas->TextHeight("gh");
    AnsiString rest = Item->Caption();
    // Each break adds one notes line; the caption proper's line is already in Height. "Open\nOpens
    // a document" runs the loop once and leaves the note itself to be measured below.
    for (std::size_t p; (p = rest.find(kNotesBreak)) != AnsiString::npos;) {
      Width = std::max<int>(Width, ACanvas->TextWidth(rest.substr(0, p)));
      Height += lineHeight;
      rest.erase(0, p + kNotesBreak.size());
    }
    if (!rest.empty()) Width = std::max<int>(Width, ACanvas->TextWidth(rest) + s->GetIconBar()->GetSize() + 32);
  }
}

}  // namespace advmenus
