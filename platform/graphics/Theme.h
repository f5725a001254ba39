/*
 * Declares a C-style visual-styles interface for painting and measuring widgets. A caller opens a
 * theme handle for a class name, passes it with a part number and a state number to the drawing,
 * measuring and property calls, and closes it at the end. Most calls report success through an
 * HRESULT and deliver their answer through a pointer. The enums at the end supply the part and
 * state numbers, which start again for each class, so a number means something only together with
 * the class of its handle. SetThemeActive is a switch outside any handle: it decides whether
 * opening gives one at all.
 */
#pragma once
// The theme painter: the visual-styles calls the widgets make, drawn in one clean flat look.
#include "platform/graphics/Gdi.h"

using HRESULT = LONG;
// Success is zero, so a result used directly as a condition reads true on failure; compare with
// S_OK instead.
constexpr HRESULT S_OK = 0;
// The literal is too large for a signed 32-bit value, hence the cast. In a 32-bit LONG the set top
// bit makes it negative, here -2147467259, which is what a "less than zero" failure test relies
// on.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_PROP_ID_UNSUPPORTED = static_cast<HRESULT>(0x80070490u);  // "element not found"

// The order is left, right, top, bottom, unlike RECT's left, top, right, bottom: initialising with
// {1, 2, 3, 4} makes the right margin 2 and the top margin 3.
struct MARGINS {
  int cxLeftWidth, cxRightWidth, cyTopHeight, cyBottomHeight;
};
// The values sit inside the struct, so a list holds at most 402 of them and needs no separate
// freeing. Read just the first iValueCount entries.
struct INTLIST {
  int iValueCount;
  int iValues[402];
};
struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;
using TEXTMETRICW = TEXTMETRICA;
using LOGFONTW = LOGFONTA;

// Classes: "button", "combobox", "spin", "header", "progress", "scrollbar", "edit", "tab", "toolbar",
// "window" (case-insensitive;
// a ';'-separated list takes the first known). Null for an unknown class or with themes switched off.
HTHEME OpenThemeData(HWND wnd, const char16_t* classList);
// The literal's type picks the overload: "button" comes here, u"button" goes to the other. A bare
// nullptr fits both and does not compile.
HTHEME OpenThemeData(HWND wnd, const char* classList);
HRESULT CloseThemeData(HTHEME theme);
// The handle's class gives the numbers their meaning: part 1 in state 3 is a pressed push button
// for "button" but a selected tab item for "tab".
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rc, const RECT* clip);
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rc, UINT edge, UINT flags,
                      RECT* content);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                      RECT* content);
// sizeType takes TS_MIN, TS_TRUE or TS_DRAW, not the toolbar states that share the prefix.
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rc, int sizeType, SIZE* size);
BOOL IsThemeActive();
BOOL IsAppThemed();
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
// The three limits count char16_t units, not bytes: pass 260 for a char16_t[260], not 520.
HRESULT GetCurrentThemeName(char16_t* fileName, int maxFileName, char16_t* color, int maxColor, char16_t* size,
                            int maxSize);
// Tests and the settings switch the painter off (OpenThemeData then answers null).
void SetThemeActive(bool active);

// The rest of the visual-styles entry points. Text is drawn and measured with the DC's font in the
// theme's text colour; properties the flat look does not define answer E_PROP_ID_UNSUPPORTED.
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const char16_t* text, int count, DWORD flags,
                      DWORD flags2, const RECT* rc);
// The reverse of GetThemeBackgroundContentRect: it goes from the content outwards to the bounds.
HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC dc, int part, int state, const RECT* content, RECT* extent);
HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, const char16_t* text, int count, DWORD flags,
                           const RECT* bounds, RECT* extent);
HRESULT GetThemeTextMetrics(HTHEME theme, HDC dc, int part, int state, TEXTMETRICW* tm);
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rc, HRGN* region);
HRESULT HitTestThemeBackground(HTHEME theme, HDC dc, int part, int state, DWORD options, const RECT* rc, HRGN region,
                               POINT pt, WORD* hitTestCode);
HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rc, HIMAGELIST images, int index);
BOOL IsThemePartDefined(HTHEME theme, int part, int state);
// Look at the result before using the colour, since an undefined property is reported through the
// return value.
HRESULT GetThemeColor(HTHEME theme, int part, int state, int prop, COLORREF* color);
HRESULT GetThemeMetric(HTHEME theme, HDC dc, int part, int state, int prop, int* value);
HRESULT GetThemeString(HTHEME theme, int part, int state, int prop, char16_t* buf, int max);
HRESULT GetThemeBool(HTHEME theme, int part, int state, int prop, BOOL* value);
HRESULT GetThemeInt(HTHEME theme, int part, int state, int prop, int* value);
HRESULT GetThemeEnumValue(HTHEME theme, int part, int state, int prop, int* value);
HRESULT GetThemePosition(HTHEME theme, int part, int state, int prop, POINT* pt);
HRESULT GetThemeFont(HTHEME theme, HDC dc, int part, int state, int prop, LOGFONTW* font);
HRESULT GetThemeRect(HTHEME theme, int part, int state, int prop, RECT* rc);
HRESULT GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int prop, const RECT* rc, MARGINS* margins);
HRESULT GetThemeIntList(HTHEME theme, int part, int state, int prop, INTLIST* list);
HRESULT SetWindowTheme(HWND wnd, const char16_t* appName, const char16_t* idList);
HRESULT GetThemeFilename(HTHEME theme, int part, int state, int prop, char16_t* buf, int max);
// The colour itself is returned, so there is no HRESULT to check here.
COLORREF GetThemeSysColor(HTHEME theme, int colorId);
HBRUSH GetThemeSysColorBrush(HTHEME theme, int colorId);
BOOL GetThemeSysBool(HTHEME theme, int boolId);
int GetThemeSysSize(HTHEME theme, int sizeId);
HRESULT GetThemeSysFont(HTHEME theme, int fontId, LOGFONTW* font);
HRESULT GetThemeSysString(HTHEME theme, int stringId, char16_t* buf, int max);
HRESULT GetThemeSysInt(HTHEME theme, int intId, int* value);
HTHEME GetWindowTheme(HWND wnd);  // the theme last opened for the window
HRESULT EnableThemeDialogTexture(HWND wnd, DWORD flags);
BOOL IsThemeDialogTextureEnabled(HWND wnd);
DWORD GetThemeAppProperties();
void SetThemeAppProperties(DWORD flags);
HRESULT GetThemeDocumentationProperty(const char16_t* themeName, const char16_t* propName, char16_t* buf, int max);
// Parents are painted by the window system; the painter has no parent to draw and says so.
HRESULT DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rc);
HRESULT EnableTheming(BOOL enable);

enum : int { TMT_TEXTCOLOR = 3803, TMT_FILLCOLOR = 3802, TMT_BORDERCOLOR = 3801, TMT_BORDERSIZE = 2403,
             TMT_CONTENTMARGINS = 3602 };
// Bits to be combined: 3 allows the non-client area and controls but not web content.
enum : DWORD { STAP_ALLOW_NONCLIENT = 1, STAP_ALLOW_CONTROLS = 2, STAP_ALLOW_WEBCONTENT = 4 };
enum : WORD { HTNOWHERE = 0, HTCLIENT = 1 };

enum : int { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

// button
enum : int { BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4 };
// Disabled is not the highest state, so test for it by equality; "at least 4" would also catch the
// defaulted button.
enum : int { PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5 };
// Checked states are the unchecked ones plus 4: hot is 2 unchecked and 6 checked.
enum : int {
  RBS_UNCHECKEDNORMAL = 1, RBS_UNCHECKEDHOT, RBS_UNCHECKEDPRESSED, RBS_UNCHECKEDDISABLED, RBS_CHECKEDNORMAL,
  RBS_CHECKEDHOT, RBS_CHECKEDPRESSED, RBS_CHECKEDDISABLED
};
// Three groups of four: (state - 1) / 4 gives unchecked, checked or mixed, and (state - 1) % 4 the
// interaction. CBS_MIXEDPRESSED is 11, giving 2 and 2.
enum : int {
  CBS_UNCHECKEDNORMAL = 1, CBS_UNCHECKEDHOT, CBS_UNCHECKEDPRESSED, CBS_UNCHECKEDDISABLED, CBS_CHECKEDNORMAL,
  CBS_CHECKEDHOT, CBS_CHECKEDPRESSED, CBS_CHECKEDDISABLED, CBS_MIXEDNORMAL, CBS_MIXEDHOT, CBS_MIXEDPRESSED,
  CBS_MIXEDDISABLED
};
// combobox
enum : int { CP_DROPDOWNBUTTON = 1 };
enum : int { CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4 };
// spin
enum : int { SPNP_UP = 1, SPNP_DOWN = 2, SPNP_UPHORZ = 3, SPNP_DOWNHORZ = 4 };
enum : int { UPS_NORMAL = 1, UPS_HOT = 2, UPS_PRESSED = 3, UPS_DISABLED = 4 };
enum : int { DNS_NORMAL = 1, DNS_HOT = 2, DNS_PRESSED = 3, DNS_DISABLED = 4 };
// header
enum : int { HP_HEADERITEM = 1, HP_HEADERITEMLEFT = 2, HP_HEADERITEMRIGHT = 3, HP_HEADERSORTARROW = 4 };
// Headers have no disabled state, so a 4 carried over from another class matches nothing here.
enum : int { HIS_NORMAL = 1, HIS_HOT = 2, HIS_PRESSED = 3 };
// progress
enum : int { PP_BAR = 1, PP_BARVERT = 2, PP_CHUNK = 3, PP_CHUNKVERT = 4, PP_FILL = 5, PP_FILLVERT = 6 };
// scrollbar
enum : int {
  SBP_ARROWBTN = 1, SBP_THUMBBTNHORZ = 2, SBP_THUMBBTNVERT = 3, SBP_LOWERTRACKHORZ = 4, SBP_UPPERTRACKHORZ = 5,
  SBP_LOWERTRACKVERT = 6, SBP_UPPERTRACKVERT = 7, SBP_GRIPPERHORZ = 8, SBP_GRIPPERVERT = 9, SBP_SIZEBOX = 10
};
// One part serves all four arrows, so the state carries the direction too: four states each for
// up, down, left and right. ABS_RIGHTPRESSED is 3 * 4 + 3 = 15.
enum : int {
  ABS_UPNORMAL = 1, ABS_UPHOT, ABS_UPPRESSED, ABS_UPDISABLED, ABS_DOWNNORMAL, ABS_DOWNHOT, ABS_DOWNPRESSED,
  ABS_DOWNDISABLED, ABS_LEFTNORMAL, ABS_LEFTHOT, ABS_LEFTPRESSED, ABS_LEFTDISABLED, ABS_RIGHTNORMAL,
  ABS_RIGHTHOT, ABS_RIGHTPRESSED, ABS_RIGHTDISABLED
};
enum : int { SCRBS_NORMAL = 1, SCRBS_HOT = 2, SCRBS_PRESSED = 3, SCRBS_DISABLED = 4 };
// edit
enum : int { EP_EDITTEXT = 1 };
enum : int { ETS_NORMAL = 1, ETS_HOT = 2, ETS_SELECTED = 3, ETS_DISABLED = 4, ETS_FOCUSED = 5, ETS_READONLY = 6 };
// tab
enum : int {
  // Numbered by position, so inserting an entry shifts those after it. Each top-row item is its
  // plain counterpart plus 4: right edge is 3, top right edge 7.
  TABP_TABITEM = 1, TABP_TABITEMLEFTEDGE, TABP_TABITEMRIGHTEDGE, TABP_TABITEMBOTHEDGE, TABP_TOPTABITEM,
  TABP_TOPTABITEMLEFTEDGE, TABP_TOPTABITEMRIGHTEDGE, TABP_TOPTABITEMBOTHEDGE, TABP_PANE, TABP_BODY
};
enum : int { TIS_NORMAL = 1, TIS_HOT = 2, TIS_SELECTED = 3, TIS_DISABLED = 4, TIS_FOCUSED = 5 };
// toolbar
enum : int {
  TP_BUTTON = 1, TP_DROPDOWNBUTTON = 2, TP_SPLITBUTTON = 3, TP_SPLITBUTTONDROPDOWN = 4, TP_SEPARATOR = 5,
  TP_SEPARATORVERT = 6
};
enum : int { TS_NORMAL = 1, TS_HOT = 2, TS_PRESSED = 3, TS_DISABLED = 4, TS_CHECKED = 5, TS_HOTCHECKED = 6 };
// window caption buttons; every one of them has the states normal 1, hot 2, pushed 3, disabled 4
enum : int {
  WP_CAPTION = 1, WP_MINBUTTON = 15, WP_MAXBUTTON = 17, WP_CLOSEBUTTON = 18, WP_RESTOREBUTTON = 21,
  WP_HELPBUTTON = 23
};
enum : int { CBS_NORMAL = 1, CBS_HOT = 2, CBS_PUSHED = 3, CBS_DISABLED = 4 };
// States of WP_CAPTION, not of its buttons: disabled is 3 here but 4 for a button.
enum : int { CS_ACTIVE = 1, CS_INACTIVE = 2, CS_DISABLED = 3 };
