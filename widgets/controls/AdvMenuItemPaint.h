#pragma once
// Painting one item of an owner-drawn menu: the drop-down's background, icon bar and side bar, the
// selected and hot looks, check and radio boxes, glyphs, the submenu arrow, the caption with its
// notes lines, and the shortcut text.
//
// Rules a user can check:
// - The icon bar is one gradient over the drop-down's whole height, whichever item paints it; with
//   IconBar.SeparatorColor its right edge is one line.
// - A checked item with a glyph shows the check box behind the glyph; without a glyph, the Check
//   (or Radio) glyph; a disabled checked item shows only the box's border.
// - The shortcut is right-aligned 10 pixels before the item's right edge.
// - Disabled text is in the button-shadow colour, or in the button-highlight colour on a selected
//   item where the highlight colour is the button-shadow colour.
// - A notes caption's first line sits at the item's top and its notes lines follow it.
// - Anti-aliased captions are drawn in the regular style (a default item is bold only without).
// - A bar item paints its part of the bar's gradient; the rightmost one paints the rest of the bar.
#include "platform/forms/Menus.h"

class IAdvMenu;

namespace advmenus {

void DrawMenuItemBackground(TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State, bool SideBarVisible);
void DrawMenuItemEx(IAdvMenu* Menu, TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State);
void DrawLineItem(IAdvMenu* Menu, TMenuItem* Item, TCanvas* Canvas, const TRect& R, TOwnerDrawState State);
void DrawMenuItem(IAdvMenu* Menu, TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State);
// Draws, or with DT_CALCRECT measures into R, one text of an item.
void DrawMenuItemText(TMenuItem* Item, TCanvas* Canvas, AnsiString Text, TRect& R, TOwnerDrawState State, UINT Format);

}  // namespace advmenus
