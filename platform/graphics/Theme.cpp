// The theme painter: buttons, check and radio boxes, combo and spin buttons, header items, progress
// bars, scroll bars and edit frames in one flat look.
#include "platform/graphics/Theme.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/PixelOps.h"
#include "platform/rtl/StrUtils.h"

namespace gdi {
namespace {

// Paints controls in a flat look and answers the theme API's queries about them. OpenThemeData
// turns a class list such as "button" into a small heap object that records which control class it
// stands for, and the handle given out is that object's address. Entry points that need the theme
// look the handle up in the process-wide registry first, so a closed or foreign handle is answered
// with an error and not dereferenced. DrawThemeBackground narrows the clip and passes part and
// state to Draw, which picks a painter by class. A second table remembers the handle last opened
// for each window, and closing a handle clears it from both.
enum class ThemeClass { Button = 1, ComboBox, Spin, Header, Progress, ScrollBar, Edit, Tab, Toolbar, Window };

struct Theme {
  ThemeClass cls;
};

// Gates Open and GetCurrentThemeName and nothing else. Handles opened while it was true go on
// drawing after it is switched off, until their owners close them.
bool gThemeActive = true;

struct Palette {
  COLORREF fill, border;
};

// Colours of a control in its four states: normal, hot, pressed, disabled.
Palette StatePalette(int s) {
  // The default branch serves state 1 and also values outside the four, so a state without colours
  // of its own still gets the normal look.
  switch (s) {
    case 2: return {RGB(229, 241, 251), RGB(0, 120, 215)};
    case 3: return {RGB(204, 228, 247), RGB(0, 84, 153)};
    case 4: return {RGB(244, 244, 244), RGB(191, 191, 191)};
    default: return {RGB(225, 225, 225), RGB(173, 173, 173)};
  }
}

void Fill(DC* dc, RECT r, COLORREF c) {
  // Painters may work out rectangles that collapse, for example a toolbar separator in a rectangle
  // 4 pixels high, where top + 2 meets bottom - 2. Such a rectangle is skipped here, so they need
  // no checks of their own.
  if (!r.IsEmpty()) FillSolidRect(dc, r, c);
}

void Chevron(DC* dc, RECT r, int dir, COLORREF c) {
  // A small open arrow two pixels thick: dir 0 up, 1 down, 2 left, 3 right. Row i (from the tip)
  // has its two pixels i away from the axis.
  int n = std::max(2, std::min(r.Width(), r.Height()) / 4);
  // With a 17 x 17 button at the origin n is 4 and the centre is (8, 8). Pointing down, the tip is
  // at y 10 and 9, and the last row pair (i = 3) sits at x 5 and 11, y 7 and 6, giving a mark 7
  // wide and 5 high.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < n; ++i)
    for (int t = 0; t < 2; ++t) {
      int along = i + t;  // thickness runs along the axis
      if (dir <= 1) {
        int y = dir == 0 ? cy - n / 2 + along : cy + n / 2 - along;
        // At i = 0 both fills hit the same pixel, which is the tip; from i = 1 on they are the two
        // arms.
        Fill(dc, RECT(cx - i, y, cx - i + 1, y + 1), c);
        Fill(dc, RECT(cx + i, y, cx + i + 1, y + 1), c);
      } else {
        int x = dir == 2 ? cx - n / 2 + along : cx + n / 2 - along;
        Fill(dc, RECT(x, cy - i, x + 1, cy - i + 1), c);
        Fill(dc, RECT(x, cy + i, x + 1, cy + i + 1), c);
      }
    }
}

// A solid arrow head: dir 0 up, 1 down, 2 left, 3 right. Its base is a third of the button's
// smaller side on each side of the axis (at least two pixels), so a 17 x 11 spin button shows a
// 7 x 4 arrow.
void Triangle(DC* dc, RECT r, int dir, COLORREF c) {
  int k = std::max(2, std::min(r.Width(), r.Height()) / 3);
  // The - 1 makes these the middle pixel of an odd-sized button: 17 x 11 at the origin gives (8,
  // 5).
  int cx = (r.left + r.right - 1) / 2, cy = (r.top + r.bottom - 1) / 2;
  for (int i = 0; i <= k; ++i) {
    // Row i from the tip, centred on the button.
    if (dir <= 1) {
      // Rounding k / 2 one way and (k + 1) / 2 the other puts both directions on the same rows.
      // With k = 3 and cy = 5 the up arrow runs from y 4 to 7 and the down arrow from y 7 to 4, so
      // a pair of spin buttons looks balanced.
      int y = dir == 0 ? cy - k / 2 + i : cy + (k + 1) / 2 - i;
      Fill(dc, RECT(cx - i, y, cx + i + 1, y + 1), c);
    } else {
      int x = dir == 2 ? cx - k / 2 + i : cx + (k + 1) / 2 - i;
      Fill(dc, RECT(x, cy - i, x + 1, cy + i + 1), c);
    }
  }
}

void CheckBox(DC* dc, RECT rc, int state) {
  // The box is at most 13 pixels, the size GetThemePartSize reports, and shrinks to fit a smaller
  // rectangle. It is centred in rc, and the area around it is left unpainted.
  int s = std::min({13, int(rc.Width()), int(rc.Height())});
  RECT b(rc.left + (rc.Width() - s) / 2, rc.top + (rc.Height() - s) / 2, 0, 0);
  b.right = b.left + s;
  b.bottom = b.top + s;
  // States run in three groups of four. State 6 gives group 1 and st 2, a checked box under the
  // mouse; state 12 gives group 2 and st 4, a disabled mixed one. This needs state to be at least
  // 1, which DrawThemeBackground ensures.
  int group = (state - 1) / 4;  // 0 unchecked, 1 checked, 2 mixed
  int st = (state - 1) % 4 + 1;
  bool disabled = st == 4;
  COLORREF border = disabled ? RGB(191, 191, 191) : st == 2 ? RGB(0, 120, 215) : st == 3 ? RGB(0, 84, 153) : RGB(51, 51, 51);
  COLORREF fill = st == 3 ? RGB(204, 228, 247) : disabled ? RGB(244, 244, 244) : RGB(255, 255, 255);
  // The mixed (greyed) state is the check mark in grey.
  COLORREF mark = disabled ? RGB(191, 191, 191) : group == 2 ? RGB(128, 128, 128) : RGB(0, 0, 0);
  Fill(dc, b, fill);
  FrameSolidRect(dc, b, border);
  if (group == 1 || group == 2) {
    int x = b.left + (s - 7) / 2, y = b.top + (s - 7) / 2;
    // Top of each of the seven columns of the check mark. Every column is 3 pixels tall, so the
    // lowest one ends at 4 + 3 = 7 and the mark fills a 7 x 7 square, 3 pixels in from the edge of
    // a 13 pixel box.
    const int ys[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) Fill(dc, RECT(x + i, y + ys[i], x + i + 1, y + ys[i] + 3), mark);
  }
}

void RadioBox(DC* dc, RECT rc, int state) {
  int s = std::min({13, int(rc.Width()), int(rc.Height())});
  // Doubles keep the half pixel: a 13 pixel circle has radius 6.5, and rounding it would shift the
  // circle off centre.
  double cx = rc.left + rc.Width() / 2.0, cy = rc.top + rc.Height() / 2.0, r = s / 2.0;
  bool checked = state >= RBS_CHECKEDNORMAL;
  int st = (state - 1) % 4 + 1;
  bool disabled = st == 4;
  COLORREF border = disabled ? RGB(191, 191, 191) : st == 2 ? RGB(0, 120, 215) : st == 3 ? RGB(0, 84, 153) : RGB(51, 51, 51);
  cairo_t* cr = dc->Cr();
  // The save and restore pair keeps the antialias mode and source colour set here from leaking
  // into later drawing on the same context.
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetSourceColor(cr, border);
  cairo_fill(cr);
  // The ring is made from two discs. The border disc goes down first, then this one, a pixel
  // smaller in radius, covers its middle; in the other order the border would hide the face.
  cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
  SetSourceColor(cr, st == 3 ? RGB(204, 228, 247) : disabled ? RGB(244, 244, 244) : RGB(255, 255, 255));
  cairo_fill(cr);
  if (checked) {
    // For a 13 pixel button the dot has radius 6.5 / 2.6 = 2.5. The lower limit of 1.5 keeps it
    // visible on very small buttons.
    cairo_arc(cr, cx, cy, std::max(1.5, r / 2.6), 0, 2 * M_PI);
    SetSourceColor(cr, disabled ? RGB(191, 191, 191) : RGB(0, 0, 0));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void Button(DC* dc, RECT rc, int state) {
  // A defaulted button has the normal face and differs only in its border: a blue frame on the
  // edge and a second one a pixel further in.
  Palette p = StatePalette(state == PBS_DEFAULTED ? 1 : state);
  Fill(dc, rc, p.fill);
  FrameSolidRect(dc, rc, state == PBS_DEFAULTED ? RGB(0, 120, 215) : p.border);
  if (state == PBS_DEFAULTED) {
    RECT in = rc;
    InflateRect(&in, -1, -1);
    FrameSolidRect(dc, in, RGB(0, 120, 215));
  }
}

// Serves two controls: combo boxes pass framed = false and spin buttons pass true. The flag
// decides both whether a button at rest has a border and which arrow shape it gets.
void ArrowButton(DC* dc, RECT rc, int state, int dir, bool framed) {
  Palette p = StatePalette(state);
  // An unframed button at rest takes the system face colour and no border, so it blends into its
  // surroundings until it is hot, pressed or disabled.
  if (state == 1 && !framed) p.fill = GetSysColor(COLOR_BTNFACE);
  Fill(dc, rc, p.fill);
  if (framed || state != 1) FrameSolidRect(dc, rc, state == 1 ? RGB(173, 173, 173) : p.border);
  COLORREF c = state == 4 ? RGB(191, 191, 191) : RGB(96, 96, 96);
  // Spin buttons are short: a solid arrow reads there where an open chevron is a blob.
  if (framed) Triangle(dc, rc, dir, c);
  else Chevron(dc, rc, dir, c);
}

void TabItem(DC* dc, RECT rc, int state) {
  // The selected tab is white and joins the pane below it; the others sit a little lower.
  bool selected = state == TIS_SELECTED || state == TIS_FOCUSED;
  RECT r = rc;
  // The two rows above an unselected tab are not painted, so whatever the caller drew there stays
  // visible.
  if (!selected) r.top += 2;
  COLORREF fill = selected ? RGB(255, 255, 255) : state == TIS_HOT ? RGB(216, 234, 249)
                           : state == TIS_DISABLED ? RGB(244, 244, 244) : RGB(240, 240, 240);
  Fill(dc, r, fill);
  COLORREF edge = state == TIS_HOT ? RGB(126, 180, 234) : RGB(217, 217, 217);
  Fill(dc, RECT(r.left, r.top, r.right, r.top + 1), edge);
  Fill(dc, RECT(r.left, r.top, r.left + 1, r.bottom), edge);
  Fill(dc, RECT(r.right - 1, r.top, r.right, r.bottom), edge);
  // Only unselected tabs get a bottom line. Drawing it under the selected one would cut it off
  // from the white pane.
  if (!selected) Fill(dc, RECT(r.left, r.bottom - 1, r.right, r.bottom), RGB(217, 217, 217));
}

void ToolbarButton(DC* dc, RECT rc, int part, int state) {
  if (part == TP_SEPARATOR) {
    // A one pixel line down the middle, 2 pixels short of the rectangle at both ends. The other
    // separator below does the same with the axes swapped.
    int x = (rc.left + rc.right) / 2;
    Fill(dc, RECT(x, rc.top + 2, x + 1, rc.bottom - 2), RGB(189, 189, 189));
    return;
  }
  if (part == TP_SEPARATORVERT) {
    int y = (rc.top + rc.bottom) / 2;
    Fill(dc, RECT(rc.left + 2, y, rc.right - 2, y + 1), RGB(189, 189, 189));
    return;
  }
  // Flat until touched: hot, pressed and checked buttons get a tinted face and a frame.
  COLORREF fill = 0, frame = 0;
  bool face = true;
  switch (state) {
    case TS_HOT: fill = RGB(229, 243, 255); frame = RGB(204, 232, 255); break;
    case TS_PRESSED: fill = RGB(204, 232, 255); frame = RGB(153, 209, 255); break;
    case TS_CHECKED: fill = RGB(204, 232, 255); frame = RGB(153, 209, 255); break;
    case TS_HOTCHECKED: fill = RGB(178, 220, 255); frame = RGB(102, 167, 232); break;
    // Normal, disabled and unlisted states paint no face at all. The toolbar's own background
    // shows through, so it has to be drawn beforehand.
    default: face = false; break;
  }
  if (face) {
    Fill(dc, rc, fill);
    FrameSolidRect(dc, rc, frame);
  }
  if (part == TP_SPLITBUTTONDROPDOWN || part == TP_DROPDOWNBUTTON) {
    RECT arrow = rc;
    // A drop-down button shares its rectangle with the label, so the arrow is confined to the last
    // 12 pixels, or to the whole width if the button is narrower. The drop-down half of a split
    // button uses its full rectangle.
    if (part == TP_DROPDOWNBUTTON) arrow.left = std::max(rc.left, rc.right - 12);
    Chevron(dc, arrow, 1, state == TS_DISABLED ? RGB(191, 191, 191) : RGB(64, 64, 64));
  }
}

void CaptionButton(DC* dc, RECT rc, int part, int state) {
  bool close = part == WP_CLOSEBUTTON;
  // The close button has its own reds for hot and pushed. Its glyph turns white in those states,
  // since black would read poorly on them.
  COLORREF fill = state == CBS_HOT ? (close ? RGB(232, 17, 35) : RGB(229, 229, 229))
                  : state == CBS_PUSHED ? (close ? RGB(241, 112, 122) : RGB(204, 204, 204))
                                        : RGB(255, 255, 255);
  COLORREF glyph = state == CBS_DISABLED ? RGB(191, 191, 191) : close && state != CBS_NORMAL ? RGB(255, 255, 255)
                                                                                              : RGB(0, 0, 0);
  Fill(dc, rc, fill);
  // Glyph size: just under half of the smaller side, rounded down to an even number and at least
  // 4. A 46 x 29 button gives 29 / 2 - 1 = 13, which the mask turns into 12.
  int s = std::max(4, std::min(rc.Width(), rc.Height()) / 2 - 1) & ~1;
  int x = rc.left + (rc.Width() - s) / 2, y = rc.top + (rc.Height() - s) / 2;
  switch (part) {
    case WP_MINBUTTON: Fill(dc, RECT(x, y + s - 1, x + s, y + s), glyph); break;
    case WP_MAXBUTTON: FrameSolidRect(dc, RECT(x, y, x + s, y + s), glyph); break;
    case WP_RESTOREBUTTON:
      FrameSolidRect(dc, RECT(x + 2, y, x + s, y + s - 2), glyph);
      // Two overlapping windows: the back one is framed first, then this fill wipes the part that
      // the front one covers before the front frame is drawn. The order matters, as otherwise the
      // back frame would show through the front window.
      Fill(dc, RECT(x, y + 2, x + s - 2, y + s), fill);
      FrameSolidRect(dc, RECT(x, y + 2, x + s - 2, y + s), glyph);
      break;
    case WP_CLOSEBUTTON:
      // Both diagonals are walked in one pass, one pixel each per row, from the top left and top
      // right corners.
      for (int i = 0; i < s; ++i) {
        Fill(dc, RECT(x + i, y + i, x + i + 1, y + i + 1), glyph);
        Fill(dc, RECT(x + s - 1 - i, y + i, x + s - i, y + i + 1), glyph);
      }
      break;
    default: {  // help: a question mark of rectangles
      Fill(dc, RECT(x + 1, y, x + s - 1, y + 1), glyph);
      Fill(dc, RECT(x + s - 1, y + 1, x + s, y + s / 2), glyph);
      Fill(dc, RECT(x + s / 2, y + s / 2, x + s / 2 + 1, y + s - 2), glyph);
      Fill(dc, RECT(x + s / 2, y + s - 1, x + s / 2 + 1, y + s), glyph);
      break;
    }
  }
}

// Chooses the painter by class and part. False means the class does not paint that part, and
// DrawThemeBackground reports it as E_INVALIDARG. IsThemePartDefined lists the parts separately,
// so a part added here has to be added there too.
bool Draw(Theme* th, DC* dc, int part, int state, RECT rc) {
  switch (th->cls) {
    case ThemeClass::Button:
      if (part == BP_PUSHBUTTON) Button(dc, rc, state);
      else if (part == BP_CHECKBOX) CheckBox(dc, rc, state);
      else if (part == BP_RADIOBUTTON) RadioBox(dc, rc, state);
      else if (part == BP_GROUPBOX) FrameSolidRect(dc, rc, RGB(220, 220, 220));
      else return false;
      return true;
    case ThemeClass::ComboBox:
      if (part != CP_DROPDOWNBUTTON) return false;
      ArrowButton(dc, rc, state, 1, false);
      return true;
    case ThemeClass::Spin:
      if (part < SPNP_UP || part > SPNP_DOWNHORZ) return false;
      // Maps the parts to the arrow directions of the painters: a horizontal spin control counts
      // up to the right (3) and down to the left (2).
      ArrowButton(dc, rc, state, part == SPNP_UP ? 0 : part == SPNP_DOWN ? 1 : part == SPNP_UPHORZ ? 3 : 2, true);
      return true;
    case ThemeClass::Header: {
      if (part == HP_HEADERSORTARROW) {
        Chevron(dc, rc, state == 1 ? 0 : 1, RGB(96, 96, 96));
        return true;
      }
      COLORREF fill = state == HIS_HOT ? RGB(217, 235, 249) : state == HIS_PRESSED ? RGB(188, 220, 244) : RGB(255, 255, 255);
      Fill(dc, rc, fill);
      // Right and bottom lines only. Neighbouring items then share one divider where frames on all
      // sides would give a double line.
      Fill(dc, RECT(rc.right - 1, rc.top, rc.right, rc.bottom), RGB(229, 229, 229));
      Fill(dc, RECT(rc.left, rc.bottom - 1, rc.right, rc.bottom), RGB(229, 229, 229));
      return true;
    }
    case ThemeClass::Progress:
      if (part == PP_BAR || part == PP_BARVERT) {
        Fill(dc, rc, RGB(230, 230, 230));
        FrameSolidRect(dc, rc, RGB(188, 188, 188));
      } else if (part == PP_CHUNK || part == PP_CHUNKVERT || part == PP_FILL || part == PP_FILLVERT) {
        Fill(dc, rc, RGB(6, 176, 37));
      } else {
        return false;
      }
      return true;
    case ThemeClass::ScrollBar:
      switch (part) {
        case SBP_ARROWBTN: {
          // States come in runs of four per direction. State 10 gives dir 2 and st 2, a left arrow
          // under the mouse.
          int dir = (state - 1) / 4;  // up, down, left, right
          int st = (state - 1) % 4 + 1;
          Palette p = StatePalette(st);
          Fill(dc, rc, st == 1 ? RGB(240, 240, 240) : p.fill);
          Chevron(dc, rc, dir, st == 4 ? RGB(191, 191, 191) : st == 1 ? RGB(96, 96, 96) : RGB(0, 0, 0));
          return true;
        }
        case SBP_THUMBBTNHORZ:
        case SBP_THUMBBTNVERT: {
          COLORREF c = state == SCRBS_HOT ? RGB(166, 166, 166) : state == SCRBS_PRESSED ? RGB(96, 96, 96)
                                                                                      : RGB(205, 205, 205);
          RECT in = rc;
          // The thumb is 2 pixels thinner than the track on each long side. Its length is left
          // alone, because that shows the scroll position and page size.
          if (part == SBP_THUMBBTNHORZ) InflateRect(&in, 0, -2);
          else InflateRect(&in, -2, 0);
          // The track colour goes under the whole rectangle first, so the margins beside the
          // thinner thumb are covered. A disabled thumb is then filled with the same colour and
          // disappears into the track.
          Fill(dc, rc, RGB(240, 240, 240));
          Fill(dc, in, state == SCRBS_DISABLED ? RGB(240, 240, 240) : c);
          return true;
        }
        case SBP_LOWERTRACKHORZ: case SBP_UPPERTRACKHORZ: case SBP_LOWERTRACKVERT: case SBP_UPPERTRACKVERT:
          Fill(dc, rc, state == SCRBS_PRESSED ? RGB(218, 218, 218) : RGB(240, 240, 240));
          return true;
        case SBP_GRIPPERHORZ: case SBP_GRIPPERVERT:
          // Success with nothing drawn: returning false would make the caller see an error for a
          // part that is merely invisible here.
          return true;  // the flat thumb has no gripper
        case SBP_SIZEBOX: {
          Fill(dc, rc, RGB(240, 240, 240));
          // Draws six 2 x 2 dots, 3 pixels apart, as a triangle in the bottom right corner.
          // Diagonal k holds k + 1 dots; for k = 1 they are centred at (right - 3, bottom - 6) and
          // (right - 6, bottom - 3).
          for (int k = 0; k < 3; ++k)
            for (int i = 0; i <= k; ++i) {
              int x = rc.right - 3 - 3 * i, y = rc.bottom - 3 - 3 * (k - i);
              Fill(dc, RECT(x - 1, y - 1, x + 1, y + 1), RGB(160, 160, 160));
            }
          return true;
        }
        default: return false;
      }
    case ThemeClass::Tab:
      // The tab item variants, with or without neighbours at the edges, share one painter; the
      // range test relies on their part numbers being consecutive.
      if (part >= TABP_TABITEM && part <= TABP_TOPTABITEMBOTHEDGE) TabItem(dc, rc, state);
      else if (part == TABP_PANE) {
        Fill(dc, rc, RGB(255, 255, 255));
        FrameSolidRect(dc, rc, RGB(217, 217, 217));
      } else if (part == TABP_BODY) Fill(dc, rc, RGB(255, 255, 255));
      else return false;
      return true;
    case ThemeClass::Toolbar:
      if (part < TP_BUTTON || part > TP_SEPARATORVERT) return false;
      ToolbarButton(dc, rc, part, state);
      return true;
    case ThemeClass::Window:
      if (part == WP_CAPTION) {
        Fill(dc, rc, state == CS_ACTIVE ? RGB(255, 255, 255) : RGB(243, 243, 243));
        return true;
      }
      if (part != WP_MINBUTTON && part != WP_MAXBUTTON && part != WP_CLOSEBUTTON && part != WP_RESTOREBUTTON &&
          part != WP_HELPBUTTON)
        return false;
      CaptionButton(dc, rc, part, state);
      return true;
    case ThemeClass::Edit: {
      if (part != EP_EDITTEXT) return false;
      // The blue of the focused border is the one used for hot and defaulted buttons. Read-only
      // fields get the disabled background but keep the normal border.
      COLORREF border = state == ETS_HOT ? RGB(23, 23, 23) : state == ETS_FOCUSED || state == ETS_SELECTED
                                                                 ? RGB(0, 120, 215)
                                                             : state == ETS_DISABLED ? RGB(204, 204, 204)
                                                                                     : RGB(122, 122, 122);
      Fill(dc, rc, state == ETS_DISABLED || state == ETS_READONLY ? RGB(240, 240, 240) : RGB(255, 255, 255));
      FrameSolidRect(dc, rc, border);
      return true;
    }
  }
  return false;
}

// Open themes live for the process (widgets cache their handles in statics), so the registry is never
// destroyed: a handle closed during static destruction still finds it.
std::vector<Theme*>& Themes() {
  static auto* v = new std::vector<Theme*>;
  return *v;
}

Theme* ToTheme(HTHEME h) {
  // A linear search comparing addresses only, so an arbitrary handle value can be tested without
  // reading through it. A null handle matches nothing and gives nullptr.
  for (Theme* t : Themes())
    if (reinterpret_cast<HTHEME>(t) == h) return t;
  return nullptr;
}

// Takes the first name in the list that is known here. For "listview;header" the first name
// matches nothing, pos moves to 9, and "header" is found. Case is ignored but blanks are not
// trimmed. Every successful call makes a new object, even for the same class, and the caller gives
// it back through CloseThemeData.
HTHEME Open(std::string list) {
  if (!gThemeActive) return nullptr;
  static const std::pair<const char*, ThemeClass> kNames[] = {
      {"button", ThemeClass::Button},     {"combobox", ThemeClass::ComboBox}, {"spin", ThemeClass::Spin},
      {"header", ThemeClass::Header},     {"progress", ThemeClass::Progress}, {"scrollbar", ThemeClass::ScrollBar},
      {"edit", ThemeClass::Edit},         {"tab", ThemeClass::Tab},           {"toolbar", ThemeClass::Toolbar},
      {"window", ThemeClass::Window},
  };
  size_t pos = 0;
  // The last name has no semicolon, so end becomes the list's size and pos then passes it, which
  // ends the loop. An empty list takes one round and finds nothing.
  while (pos <= list.size()) {
    size_t end = list.find(';', pos);
    if (end == std::string::npos) end = list.size();
    std::string name = LowerCase(list.substr(pos, end - pos));
    for (auto& n : kNames)
      if (name == n.first) {
        auto* t = new Theme{n.second};
        Themes().push_back(t);
        return reinterpret_cast<HTHEME>(t);
      }
    pos = end + 1;
  }
  return nullptr;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

namespace {
// Holds at most one entry per window, the theme opened last. Like the registry it is never
// destroyed, because CloseThemeData uses both.
std::vector<std::pair<HWND, HTHEME>>& WindowThemes() {
  static auto* v = new std::vector<std::pair<HWND, HTHEME>>;
  return *v;
}
// Only stored and handed back by the two accessors below; no painter looks at these flags.
DWORD gAppProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;
}  // namespace

HTHEME OpenThemeData(HWND wnd, const char* classList) {
  HTHEME t = classList ? Open(classList) : nullptr;
  if (t && wnd) {
    auto& v = WindowThemes();
    // Replaces the window's old entry without closing the old theme, which stays valid for whoever
    // holds it. A failed open does not get here, so the window keeps its previous entry.
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.first == wnd; }), v.end());
    v.emplace_back(wnd, t);
  }
  return t;
}

HTHEME OpenThemeData(HWND wnd, const char16_t* classList) {
  if (!classList) return nullptr;
  std::string s;
  // The known class names are plain ASCII. Other characters become '?', which occurs in none of
  // them, so such a name fails to match but the rest of the list is still tried.
  for (const char16_t* p = classList; *p; ++p) s.push_back(*p < 0x80 ? char(*p) : '?');
  return OpenThemeData(wnd, s.c_str());
}

HRESULT CloseThemeData(HTHEME h) {
  Theme* t = ToTheme(h);
  if (!t) return E_INVALIDARG;
  auto& v = Themes();
  // ToTheme has just found t in this vector, so find cannot return end() here.
  v.erase(std::find(v.begin(), v.end(), t));
  auto& w = WindowThemes();
  // Drops window entries for this handle before the object goes, so GetWindowTheme cannot hand out
  // a dangling one. An older theme still open for that window is not brought back.
  w.erase(std::remove_if(w.begin(), w.end(), [&](auto& p) { return p.second == h; }), w.end());
  delete t;
  return S_OK;
}

HRESULT DrawThemeBackground(HTHEME h, HDC hdc, int part, int state, const RECT* rc, const RECT* clip) {
  Theme* t = ToTheme(h);
  DC* dc = ToDC(hdc);
  if (!t || !dc || !rc) return E_INVALIDARG;
  // An empty rectangle succeeds without looking at the part, so even a part that cannot be drawn
  // gives S_OK here.
  if (rc->IsEmpty()) return S_OK;
  // The clip rectangle narrows the DC's own clip, which the pixel fills honour too.
  const int saved = clip ? SaveDC(hdc) : 0;
  if (clip) IntersectClipRect(hdc, clip->left, clip->top, clip->right, clip->bottom);
  dc->Clip();
  cairo_t* cr = dc->Cr();
  cairo_save(cr);
  // Zero and negative states count as normal. The painters divide state - 1 into groups of four,
  // which needs a state of 1 or more.
  bool ok = Draw(t, dc, part, state <= 0 ? 1 : state, *rc);
  cairo_restore(cr);
  // Undone in reverse order: the cairo state was saved inside the DC's, so it is restored first.
  // SaveDC ran only if there was a clip, hence the same test.
  if (clip) RestoreDC(hdc, saved);
  return ok ? S_OK : E_INVALIDARG;
}

HRESULT DrawThemeEdge(HTHEME h, HDC hdc, int, int, const RECT* rc, UINT edge, UINT flags, RECT* content) {
  if (!ToTheme(h) || !rc) return E_INVALIDARG;
  RECT r = *rc;
  // BF_ADJUST is forced on so that DrawEdge shrinks r to the area inside the edge, which is what
  // the caller gets back in content.
  if (!DrawEdge(hdc, &r, edge, flags | BF_ADJUST)) return E_FAIL;
  if (content) *content = r;
  return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME h, HDC, int part, int, const RECT* bounds, RECT* content) {
  Theme* t = ToTheme(h);
  if (!t || !bounds || !content) return E_INVALIDARG;
  RECT r = *bounds;
  // Insets are 3 for push buttons, 2 for edits and 1 for the rest. GetThemeBackgroundExtent and
  // GetThemeMargins repeat these numbers and must change with them: a 75 x 23 push button has a 69
  // x 17 content area, and the extent of that must be 75 x 23 again.
  int inset = 1;
  if (t->cls == ThemeClass::Button && part == BP_PUSHBUTTON) inset = 3;
  if (t->cls == ThemeClass::Edit) inset = 2;
  InflateRect(&r, -inset, -inset);
  *content = r;
  return S_OK;
}

HRESULT GetThemePartSize(HTHEME h, HDC, int part, int, const RECT*, int, SIZE* size) {
  Theme* t = ToTheme(h);
  if (!t || !size) return E_INVALIDARG;
  // Fixed sizes that depend neither on the DC nor on its resolution. The 13 matches the upper
  // limit in CheckBox and RadioBox, so a box given this size fills its rectangle.
  if (t->cls == ThemeClass::Button && (part == BP_CHECKBOX || part == BP_RADIOBUTTON)) *size = SIZE(13, 13);
  else if (t->cls == ThemeClass::ScrollBar) *size = SIZE(17, 17);
  else if (t->cls == ThemeClass::ComboBox) *size = SIZE(17, 20);
  else *size = SIZE(16, 16);
  return S_OK;
}

BOOL IsThemeActive() { return gThemeActive; }
BOOL IsAppThemed() { return gThemeActive; }
void SetThemeActive(bool active) { gThemeActive = active; }

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME h, int part, int) {
  Theme* t = ToTheme(h);
  // The round radio button leaves the corners of its rectangle unpainted, so the caller has to
  // draw the background first. An unknown handle gives FALSE.
  return t && t->cls == ThemeClass::Button && part == BP_RADIOBUTTON;
}

HRESULT GetCurrentThemeName(char16_t* fileName, int maxFileName, char16_t* color, int maxColor, char16_t* size,
                            int maxSize) {
  if (!gThemeActive) return E_FAIL;
  // Each buffer is optional: a null or zero-sized one is skipped, so a caller can ask for a single
  // name. Longer names are cut and still terminated; a size of 5 yields "Flat" from "Flat.theme".
  auto put = [](char16_t* dst, int max, const char16_t* src) {
    if (!dst || max <= 0) return;
    int i = 0;
    for (; src[i] && i < max - 1; ++i) dst[i] = src[i];
    dst[i] = 0;
  };
  put(fileName, maxFileName, u"Flat.theme");
  put(color, maxColor, u"NormalColor");
  put(size, maxSize, u"NormalSize");
  return S_OK;
}

// ---- the remaining entry points ----

namespace {

bool Disabled(ThemeClass cls, int part, int state) {
  switch (cls) {
    // Check and radio states repeat in fours, so 4, 8 and 12 are the disabled ones: (8 - 1) % 4 is
    // 3. Push buttons have a single run and are compared directly.
    case ThemeClass::Button: return part == BP_PUSHBUTTON ? state == PBS_DISABLED : (state - 1) % 4 == 3;
    case ThemeClass::Edit: return state == ETS_DISABLED;
    default: return state == 4;
  }
}

COLORREF TextColor(Theme* t, int part, int state) {
  return Disabled(t->cls, part, state) ? RGB(160, 160, 160) : RGB(0, 0, 0);
}

// Copies at most max - 1 characters and terminates the result, so a short buffer gets a cut string
// and S_OK. Unlike the helper in GetCurrentThemeName, it treats a missing buffer as an error.
HRESULT PutString(char16_t* buf, int max, std::u16string_view s) {
  if (!buf || max <= 0) return E_INVALIDARG;
  int n = std::min<int>(max - 1, int(s.size()));
  std::copy(s.begin(), s.begin() + n, buf);
  buf[n] = 0;
  return S_OK;
}

}  // namespace

HRESULT DrawThemeText(HTHEME h, HDC hdc, int part, int state, const char16_t* text, int count, DWORD flags, DWORD,
                      const RECT* rc) {
  Theme* t = ToTheme(h);
  if (!t || !ToDC(hdc) || !rc || !text) return E_INVALIDARG;
  RECT r = *rc;
  // Text colour and background mode belong to the caller's DC, so both are put back after drawing.
  // The font is whatever the DC has selected; the theme supplies none.
  COLORREF old = SetTextColor(hdc, TextColor(t, part, state));
  int mode = SetBkMode(hdc, TRANSPARENT);
  DrawTextW(hdc, text, count, &r, flags);
  SetBkMode(hdc, mode);
  SetTextColor(hdc, old);
  return S_OK;
}

HRESULT GetThemeBackgroundExtent(HTHEME h, HDC, int part, int, const RECT* content, RECT* extent) {
  Theme* t = ToTheme(h);
  if (!t || !content || !extent) return E_INVALIDARG;
  int inset = t->cls == ThemeClass::Button && part == BP_PUSHBUTTON ? 3 : t->cls == ThemeClass::Edit ? 2 : 1;
  *extent = *content;
  InflateRect(extent, inset, inset);
  return S_OK;
}

HRESULT GetThemeTextExtent(HTHEME h, HDC hdc, int, int, const char16_t* text, int count, DWORD flags,
                           const RECT* bounds, RECT* extent) {
  if (!ToTheme(h) || !ToDC(hdc) || !text || !extent) return E_INVALIDARG;
  RECT r = bounds ? *bounds : RECT(0, 0, 0, 0);
  // Without bounds the rectangle has zero width, and word wrapping would break the text after
  // every word. Clearing the flag measures the lines unwrapped.
  if (!bounds) flags &= ~UINT(DT_WORDBREAK);
  // DT_CALCRECT makes DrawTextW only measure: it adjusts r and draws nothing.
  DrawTextW(hdc, text, count, &r, flags | DT_CALCRECT);
  *extent = r;
  return S_OK;
}

HRESULT GetThemeTextMetrics(HTHEME h, HDC hdc, int, int, TEXTMETRICW* tm) {
  if (!ToTheme(h) || !tm) return E_INVALIDARG;
  return GetTextMetricsA(hdc, tm) ? S_OK : E_INVALIDARG;
}

// Gives the full rectangle for every part, round ones included. The new region belongs to the
// caller, who has to delete it.
HRESULT GetThemeBackgroundRegion(HTHEME h, HDC, int, int, const RECT* rc, HRGN* region) {
  if (!ToTheme(h) || !rc || !region) return E_INVALIDARG;
  *region = CreateRectRgnIndirect(rc);
  return S_OK;
}

HRESULT HitTestThemeBackground(HTHEME h, HDC, int, int, DWORD, const RECT* rc, HRGN region, POINT pt, WORD* code) {
  if (!ToTheme(h) || !rc || !code) return E_INVALIDARG;
  // A region, when given, decides alone, but rc must still be non-null. The answer is just inside
  // or outside; borders and corners are not told apart.
  bool in = region ? PtInRegion(region, pt.x, pt.y) : rc->Contains(pt);
  *code = in ? HTCLIENT : HTNOWHERE;
  return S_OK;
}

HRESULT DrawThemeIcon(HTHEME h, HDC, int, int, const RECT*, HIMAGELIST, int) {
  // Image lists of the theme API are not used by the widgets; the class library's are.
  return ToTheme(h) ? E_NOTIMPL : E_INVALIDARG;
}

BOOL IsThemePartDefined(HTHEME h, int part, int) {
  Theme* t = ToTheme(h);
  if (!t) return FALSE;
  switch (t->cls) {
    case ThemeClass::Button: return part >= BP_PUSHBUTTON && part <= BP_GROUPBOX;
    case ThemeClass::ComboBox: return part == CP_DROPDOWNBUTTON;
    case ThemeClass::Spin: return part >= SPNP_UP && part <= SPNP_DOWNHORZ;
    case ThemeClass::Header: return part >= HP_HEADERITEM && part <= HP_HEADERSORTARROW;
    case ThemeClass::Progress: return part >= PP_BAR && part <= PP_FILLVERT;
    case ThemeClass::ScrollBar: return part >= SBP_ARROWBTN && part <= SBP_SIZEBOX;
    case ThemeClass::Edit: return part == EP_EDITTEXT;
    case ThemeClass::Tab: return part >= TABP_TABITEM && part <= TABP_BODY;
    case ThemeClass::Toolbar: return part >= TP_BUTTON && part <= TP_SEPARATORVERT;
    case ThemeClass::Window:
      // Listed one by one, since the window class has other part numbers in between that Draw does
      // not paint.
      return part == WP_CAPTION || part == WP_MINBUTTON || part == WP_MAXBUTTON || part == WP_CLOSEBUTTON ||
             part == WP_RESTOREBUTTON || part == WP_HELPBUTTON;
  }
  return FALSE;
}

HRESULT GetThemeColor(HTHEME h, int part, int state, int prop, COLORREF* color) {
  Theme* t = ToTheme(h);
  if (!t || !color) return E_INVALIDARG;
  switch (prop) {
    case TMT_TEXTCOLOR: *color = TextColor(t, part, state); return S_OK;
    // Fill and border come from the shared four-state palette whatever the class, so they are not
    // necessarily the colours a painter with its own table uses.
    case TMT_FILLCOLOR: *color = StatePalette(state).fill; return S_OK;
    case TMT_BORDERCOLOR: *color = StatePalette(state).border; return S_OK;
    default: return E_PROP_ID_UNSUPPORTED;
  }
}

HRESULT GetThemeMetric(HTHEME h, HDC, int, int, int prop, int* value) {
  if (!ToTheme(h) || !value) return E_INVALIDARG;
  if (prop == TMT_BORDERSIZE) {
    *value = 1;
    return S_OK;
  }
  return E_PROP_ID_UNSUPPORTED;
}

// This getter and several below have no values to offer. A bad handle gives E_INVALIDARG and a
// good one E_PROP_ID_UNSUPPORTED; the output is not written, so callers must check the result
// before using it.
HRESULT GetThemeString(HTHEME h, int, int, int, char16_t*, int) {
  return ToTheme(h) ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}

HRESULT GetThemeBool(HTHEME h, int, int, int, BOOL* value) {
  if (!ToTheme(h) || !value) return E_INVALIDARG;
  return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeInt(HTHEME h, int part, int state, int prop, int* value) {
  // Passing a null DC is fine because GetThemeMetric ignores it.
  return GetThemeMetric(h, nullptr, part, state, prop, value);
}

HRESULT GetThemeEnumValue(HTHEME h, int, int, int, int* value) {
  if (!ToTheme(h) || !value) return E_INVALIDARG;
  return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemePosition(HTHEME h, int, int, int, POINT* pt) {
  if (!ToTheme(h) || !pt) return E_INVALIDARG;
  return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeFont(HTHEME h, HDC, int, int, int, LOGFONTW* font) {
  if (!ToTheme(h) || !font) return E_INVALIDARG;
  return E_PROP_ID_UNSUPPORTED;  // controls keep their own font
}

HRESULT GetThemeRect(HTHEME h, int, int, int, RECT* rc) {
  if (!ToTheme(h) || !rc) return E_INVALIDARG;
  return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeMargins(HTHEME h, HDC, int part, int, int prop, const RECT*, MARGINS* margins) {
  Theme* t = ToTheme(h);
  if (!t || !margins) return E_INVALIDARG;
  if (prop != TMT_CONTENTMARGINS) return E_PROP_ID_UNSUPPORTED;
  // The same insets as in GetThemeBackgroundContentRect, here as equal margins on all four sides.
  int m = t->cls == ThemeClass::Button && part == BP_PUSHBUTTON ? 3 : t->cls == ThemeClass::Edit ? 2 : 1;
  *margins = MARGINS{m, m, m, m};
  return S_OK;
}

HRESULT GetThemeIntList(HTHEME h, int, int, int, INTLIST* list) {
  if (!ToTheme(h) || !list) return E_INVALIDARG;
  return E_PROP_ID_UNSUPPORTED;
}

// Accepted and ignored: success does not mean that the window's theme changed, and GetWindowTheme
// returns the same handle as before.
HRESULT SetWindowTheme(HWND, const char16_t*, const char16_t*) { return S_OK; }

HRESULT GetThemeFilename(HTHEME h, int, int, int, char16_t*, int) {
  return ToTheme(h) ? E_PROP_ID_UNSUPPORTED : E_INVALIDARG;
}

// The system queries ignore the handle, so they also work with a null one or while theming is off.
COLORREF GetThemeSysColor(HTHEME, int colorId) { return GetSysColor(colorId); }
HBRUSH GetThemeSysColorBrush(HTHEME, int colorId) { return GetSysColorBrush(colorId); }
BOOL GetThemeSysBool(HTHEME, int) { return FALSE; }
int GetThemeSysSize(HTHEME, int sizeId) {
  // The sizes of the flat look, matching the window system's metrics for the same indexes:
  // scroll bar widths and arrows (2, 3, 20, 21) and the caption height (4).
  switch (sizeId) {
    case 2: case 3: case 20: case 21: return 17;
    case 4: return 20;
    default: return 0;
  }
}
HRESULT GetThemeSysFont(HTHEME, int, LOGFONTW* font) {
  if (!font) return E_INVALIDARG;
  // GetObject returns the number of bytes copied, so zero means failure.
  return GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof *font, font) ? S_OK : E_FAIL;
}
HRESULT GetThemeSysString(HTHEME, int, char16_t* buf, int max) { return PutString(buf, max, u""); }
HRESULT GetThemeSysInt(HTHEME, int, int* value) {
  if (!value) return E_INVALIDARG;
  return E_PROP_ID_UNSUPPORTED;
}

// Returns the handle last opened for the window, or nullptr if there was none or it has been
// closed. The caller does not own it and must not close it.
HTHEME GetWindowTheme(HWND wnd) {
  for (auto& p : WindowThemes())
    if (p.first == wnd) return p.second;
  return nullptr;
}

// Reports success but records nothing, which is why the query below answers FALSE even afterwards.
HRESULT EnableThemeDialogTexture(HWND, DWORD) { return S_OK; }
BOOL IsThemeDialogTextureEnabled(HWND) { return FALSE; }
DWORD GetThemeAppProperties() { return gAppProperties; }
void SetThemeAppProperties(DWORD flags) { gAppProperties = flags; }

HRESULT GetThemeDocumentationProperty(const char16_t* themeName, const char16_t* propName, char16_t* buf, int max) {
  if (!themeName || !propName) return E_INVALIDARG;
  std::u16string prop(propName);
  // Property names are compared exactly, including case. The theme name only has to be non-null,
  // as there is just one look to describe.
  if (prop == u"DisplayName") return PutString(buf, max, u"Flat");
  if (prop == u"Author") return PutString(buf, max, u"");
  return E_PROP_ID_UNSUPPORTED;
}

// Nothing is painted, so a control with uncovered areas has to fill its background by itself when
// it gets this result.
HRESULT DrawThemeParentBackground(HWND, HDC, const RECT*) { return E_NOTIMPL; }

HRESULT EnableTheming(BOOL enable) {
  // Sets the same flag as SetThemeActive. Turning it off makes later opens return null but closes
  // no handle.
  gThemeActive = enable != FALSE;
  return S_OK;
}
