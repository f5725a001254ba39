// The theme painter: buttons, check and radio boxes, combo and spin buttons, header items, progress
// bars, scroll bars and edit frames in one flat look.
#include "platform/graphics/Theme.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/PixelOps.h"

namespace gdi {
namespace {

enum class ThemeClass { Button = 1, ComboBox, Spin, Header, Progress, ScrollBar, Edit };

struct Theme {
  ThemeClass cls;
};

bool gThemeActive = true;

struct Palette {
  COLORREF fill, border;
};

// Colours of a control in its four states: normal, hot, pressed, disabled.
Palette StatePalette(int s) {
  switch (s) {
    case 2: return {RGB(229, 241, 251), RGB(0, 120, 215)};
    case 3: return {RGB(204, 228, 247), RGB(0, 84, 153)};
    case 4: return {RGB(244, 244, 244), RGB(191, 191, 191)};
    default: return {RGB(225, 225, 225), RGB(173, 173, 173)};
  }
}

void Fill(DC* dc, RECT r, COLORREF c) {
  if (!r.IsEmpty()) FillSolidRect(dc, r, c);
}

void Frame(DC* dc, RECT r, COLORREF c) {
  if (r.IsEmpty()) return;
  Fill(dc, RECT(r.left, r.top, r.right, r.top + 1), c);
  Fill(dc, RECT(r.left, r.bottom - 1, r.right, r.bottom), c);
  Fill(dc, RECT(r.left, r.top, r.left + 1, r.bottom), c);
  Fill(dc, RECT(r.right - 1, r.top, r.right, r.bottom), c);
}

void Chevron(DC* dc, RECT r, int dir, COLORREF c) {
  // A small open arrow two pixels thick: dir 0 up, 1 down, 2 left, 3 right. Row i (from the tip)
  // has its two pixels i away from the axis.
  int n = std::max(2, std::min(r.Width(), r.Height()) / 4);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < n; ++i)
    for (int t = 0; t < 2; ++t) {
      int along = i + t;  // thickness runs along the axis
      if (dir <= 1) {
        int y = dir == 0 ? cy - n / 2 + along : cy + n / 2 - along;
        Fill(dc, RECT(cx - i, y, cx - i + 1, y + 1), c);
        Fill(dc, RECT(cx + i, y, cx + i + 1, y + 1), c);
      } else {
        int x = dir == 2 ? cx - n / 2 + along : cx + n / 2 - along;
        Fill(dc, RECT(x, cy - i, x + 1, cy - i + 1), c);
        Fill(dc, RECT(x, cy + i, x + 1, cy + i + 1), c);
      }
    }
}

void CheckBox(DC* dc, RECT rc, int state) {
  int s = std::min({13, int(rc.Width()), int(rc.Height())});
  RECT b(rc.left + (rc.Width() - s) / 2, rc.top + (rc.Height() - s) / 2, 0, 0);
  b.right = b.left + s;
  b.bottom = b.top + s;
  int group = (state - 1) / 4;  // 0 unchecked, 1 checked, 2 mixed
  int st = (state - 1) % 4 + 1;
  bool disabled = st == 4;
  COLORREF border = disabled ? RGB(191, 191, 191) : st == 2 ? RGB(0, 120, 215) : st == 3 ? RGB(0, 84, 153) : RGB(51, 51, 51);
  COLORREF fill = st == 3 ? RGB(204, 228, 247) : disabled ? RGB(244, 244, 244) : RGB(255, 255, 255);
  COLORREF mark = disabled ? RGB(191, 191, 191) : RGB(0, 0, 0);
  Fill(dc, b, fill);
  Frame(dc, b, border);
  if (group == 1) {
    int x = b.left + (s - 7) / 2, y = b.top + (s - 7) / 2;
    const int ys[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) Fill(dc, RECT(x + i, y + ys[i], x + i + 1, y + ys[i] + 3), mark);
  } else if (group == 2) {
    RECT m = b;
    InflateRect(&m, -3, -3);
    Fill(dc, m, mark);
  }
}

void RadioBox(DC* dc, RECT rc, int state) {
  int s = std::min({13, int(rc.Width()), int(rc.Height())});
  double cx = rc.left + rc.Width() / 2.0, cy = rc.top + rc.Height() / 2.0, r = s / 2.0;
  bool checked = state >= RBS_CHECKEDNORMAL;
  int st = (state - 1) % 4 + 1;
  bool disabled = st == 4;
  COLORREF border = disabled ? RGB(191, 191, 191) : st == 2 ? RGB(0, 120, 215) : st == 3 ? RGB(0, 84, 153) : RGB(51, 51, 51);
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetSourceColor(cr, border);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
  SetSourceColor(cr, st == 3 ? RGB(204, 228, 247) : disabled ? RGB(244, 244, 244) : RGB(255, 255, 255));
  cairo_fill(cr);
  if (checked) {
    cairo_arc(cr, cx, cy, std::max(1.5, r / 2.6), 0, 2 * M_PI);
    SetSourceColor(cr, disabled ? RGB(191, 191, 191) : RGB(0, 0, 0));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void Button(DC* dc, RECT rc, int state) {
  Palette p = StatePalette(state == PBS_DEFAULTED ? 1 : state);
  Fill(dc, rc, p.fill);
  Frame(dc, rc, state == PBS_DEFAULTED ? RGB(0, 120, 215) : p.border);
  if (state == PBS_DEFAULTED) {
    RECT in = rc;
    InflateRect(&in, -1, -1);
    Frame(dc, in, RGB(0, 120, 215));
  }
}

void ArrowButton(DC* dc, RECT rc, int state, int dir, bool framed) {
  Palette p = StatePalette(state);
  if (state == 1 && !framed) p.fill = GetSysColor(COLOR_BTNFACE);
  Fill(dc, rc, p.fill);
  if (framed || state != 1) Frame(dc, rc, state == 1 ? RGB(173, 173, 173) : p.border);
  Chevron(dc, rc, dir, state == 4 ? RGB(191, 191, 191) : RGB(96, 96, 96));
}

bool Draw(Theme* th, DC* dc, int part, int state, RECT rc) {
  switch (th->cls) {
    case ThemeClass::Button:
      if (part == BP_PUSHBUTTON) Button(dc, rc, state);
      else if (part == BP_CHECKBOX) CheckBox(dc, rc, state);
      else if (part == BP_RADIOBUTTON) RadioBox(dc, rc, state);
      else if (part == BP_GROUPBOX) Frame(dc, rc, RGB(220, 220, 220));
      else return false;
      return true;
    case ThemeClass::ComboBox:
      if (part != CP_DROPDOWNBUTTON) return false;
      ArrowButton(dc, rc, state, 1, false);
      return true;
    case ThemeClass::Spin:
      if (part < SPNP_UP || part > SPNP_DOWNHORZ) return false;
      ArrowButton(dc, rc, state, part == SPNP_UP ? 0 : part == SPNP_DOWN ? 1 : part == SPNP_UPHORZ ? 3 : 2, true);
      return true;
    case ThemeClass::Header: {
      if (part == HP_HEADERSORTARROW) {
        Chevron(dc, rc, state == 1 ? 0 : 1, RGB(96, 96, 96));
        return true;
      }
      COLORREF fill = state == HIS_HOT ? RGB(217, 235, 249) : state == HIS_PRESSED ? RGB(188, 220, 244) : RGB(255, 255, 255);
      Fill(dc, rc, fill);
      Fill(dc, RECT(rc.right - 1, rc.top, rc.right, rc.bottom), RGB(229, 229, 229));
      Fill(dc, RECT(rc.left, rc.bottom - 1, rc.right, rc.bottom), RGB(229, 229, 229));
      return true;
    }
    case ThemeClass::Progress:
      if (part == PP_BAR || part == PP_BARVERT) {
        Fill(dc, rc, RGB(230, 230, 230));
        Frame(dc, rc, RGB(188, 188, 188));
      } else if (part == PP_CHUNK || part == PP_CHUNKVERT || part == PP_FILL || part == PP_FILLVERT) {
        Fill(dc, rc, RGB(6, 176, 37));
      } else {
        return false;
      }
      return true;
    case ThemeClass::ScrollBar:
      switch (part) {
        case SBP_ARROWBTN: {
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
          if (part == SBP_THUMBBTNHORZ) InflateRect(&in, 0, -2);
          else InflateRect(&in, -2, 0);
          Fill(dc, rc, RGB(240, 240, 240));
          Fill(dc, in, state == SCRBS_DISABLED ? RGB(240, 240, 240) : c);
          return true;
        }
        case SBP_LOWERTRACKHORZ: case SBP_UPPERTRACKHORZ: case SBP_LOWERTRACKVERT: case SBP_UPPERTRACKVERT:
          Fill(dc, rc, state == SCRBS_PRESSED ? RGB(218, 218, 218) : RGB(240, 240, 240));
          return true;
        case SBP_GRIPPERHORZ: case SBP_GRIPPERVERT:
          return true;  // the flat thumb has no gripper
        case SBP_SIZEBOX: {
          Fill(dc, rc, RGB(240, 240, 240));
          for (int k = 0; k < 3; ++k)
            for (int i = 0; i <= k; ++i) {
              int x = rc.right - 3 - 3 * i, y = rc.bottom - 3 - 3 * (k - i);
              Fill(dc, RECT(x - 1, y - 1, x + 1, y + 1), RGB(160, 160, 160));
            }
          return true;
        }
        default: return false;
      }
    case ThemeClass::Edit: {
      if (part != EP_EDITTEXT) return false;
      COLORREF border = state == ETS_HOT ? RGB(23, 23, 23) : state == ETS_FOCUSED || state == ETS_SELECTED
                                                                 ? RGB(0, 120, 215)
                                                             : state == ETS_DISABLED ? RGB(204, 204, 204)
                                                                                     : RGB(122, 122, 122);
      Fill(dc, rc, state == ETS_DISABLED || state == ETS_READONLY ? RGB(240, 240, 240) : RGB(255, 255, 255));
      Frame(dc, rc, border);
      return true;
    }
  }
  return false;
}

std::vector<Theme*>& Themes() {
  static std::vector<Theme*> v;
  return v;
}

Theme* ToTheme(HTHEME h) {
  for (Theme* t : Themes())
    if (reinterpret_cast<HTHEME>(t) == h) return t;
  return nullptr;
}

HTHEME Open(std::string list) {
  if (!gThemeActive) return nullptr;
  static const std::pair<const char*, ThemeClass> kNames[] = {
      {"button", ThemeClass::Button},     {"combobox", ThemeClass::ComboBox}, {"spin", ThemeClass::Spin},
      {"header", ThemeClass::Header},     {"progress", ThemeClass::Progress}, {"scrollbar", ThemeClass::ScrollBar},
      {"edit", ThemeClass::Edit},
  };
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t end = list.find(';', pos);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(pos, end - pos);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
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

HTHEME OpenThemeData(HWND, const char* classList) { return classList ? Open(classList) : nullptr; }

HTHEME OpenThemeData(HWND wnd, const char16_t* classList) {
  if (!classList) return nullptr;
  std::string s;
  for (const char16_t* p = classList; *p; ++p) s.push_back(*p < 0x80 ? char(*p) : '?');
  return OpenThemeData(wnd, s.c_str());
}

HRESULT CloseThemeData(HTHEME h) {
  Theme* t = ToTheme(h);
  if (!t) return E_INVALIDARG;
  auto& v = Themes();
  v.erase(std::find(v.begin(), v.end(), t));
  delete t;
  return S_OK;
}

HRESULT DrawThemeBackground(HTHEME h, HDC hdc, int part, int state, const RECT* rc, const RECT* clip) {
  Theme* t = ToTheme(h);
  DC* dc = ToDC(hdc);
  if (!t || !dc || !rc) return E_INVALIDARG;
  if (rc->IsEmpty()) return S_OK;
  dc->Clip();
  cairo_save(dc->cr);
  if (clip) {
    cairo_rectangle(dc->cr, clip->left, clip->top, clip->Width(), clip->Height());
    cairo_clip(dc->cr);
  }
  bool ok = Draw(t, dc, part, state <= 0 ? 1 : state, *rc);
  cairo_restore(dc->cr);
  return ok ? S_OK : E_INVALIDARG;
}

HRESULT DrawThemeEdge(HTHEME h, HDC hdc, int, int, const RECT* rc, UINT edge, UINT flags, RECT* content) {
  if (!ToTheme(h) || !rc) return E_INVALIDARG;
  RECT r = *rc;
  if (!DrawEdge(hdc, &r, edge, flags | BF_ADJUST)) return E_FAIL;
  if (content) *content = r;
  return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME h, HDC, int part, int, const RECT* bounds, RECT* content) {
  Theme* t = ToTheme(h);
  if (!t || !bounds || !content) return E_INVALIDARG;
  RECT r = *bounds;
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
  return t && t->cls == ThemeClass::Button && part == BP_RADIOBUTTON;
}

HRESULT GetCurrentThemeName(char16_t* fileName, int maxFileName, char16_t* color, int maxColor, char16_t* size,
                            int maxSize) {
  if (!gThemeActive) return E_FAIL;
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
