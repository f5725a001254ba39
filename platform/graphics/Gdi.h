/*
 * Declares the constants, structures and functions through which callers draw by handle. A caller
 * gets a device context, selects pens, brushes, fonts and bitmaps into it, sets modes and origins,
 * then calls the drawing functions, which depend on that state, so the order of these calls
 * matters. A font starts as a LOGFONTA: FontOf hands it to ResolveFont, which finds the face and
 * returns a shared, cached FontInstance for measuring and drawing. The text names without a suffix
 * are inline functions that pass their arguments unchanged to the 8-bit versions.
 */
#pragma once
// The GDI drawing API, by its usual names and signatures, implemented over Cairo image surfaces.
// Integer coordinates; rectangles exclude their right and bottom edges; lines exclude their end point.
// 8-bit texts are Windows-1251 and are converted at the last moment.
#include <string_view>
#include <vector>

#include "platform/rtl/RtlTypes.h"
#include "platform/rtl/WinTypes.h"

// ---- object kinds and stock objects ----
enum : int { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_FONT = 6, OBJ_BITMAP = 7, OBJ_REGION = 8, OBJ_MEMDC = 10 };
// Indexes for GetStockObject. FontOf falls back to SYSTEM_FONT when a context has no font of its
// own. HOLLOW_BRUSH and NULL_BRUSH are one index, and 9, 15 and 16 are not assigned.
enum : int {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
  HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10,
  ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14,
  DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19
};
// A colour keeps its channels in the low three bytes, so a value with the top byte set cannot be
// mistaken for a plain RGB colour. White, for example, is 0x00FFFFFF.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int GDI_ERROR = -1;
// A macro, because reinterpret_cast is not allowed in a constant expression. The value is not
// null, so a test for null alone does not catch it.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(-1))

// ---- pens ----
enum : int {
  // One word packs several fields: the line style in the low four bits, then end cap, join and pen
  // type. Mask with PS_STYLE_MASK before comparing styles: PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH
  // is 0x10201, and & 0xF leaves 1, PS_DASH. PS_SOLID, PS_ENDCAP_ROUND, PS_JOIN_ROUND and
  // PS_COSMETIC are zero, so they cannot be tested with a bitwise and.
  PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6,
  PS_USERSTYLE = 7, PS_ALTERNATE = 8, PS_STYLE_MASK = 0xF, PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100,
  PS_ENDCAP_FLAT = 0x200, PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000,
  PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000
};
// The width is a POINT by the API's convention: x holds the pen width and y has no meaning.
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

// ---- brushes ----
enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
// What lbHatch holds depends on lbStyle: an HS_ value for BS_HATCHED, a bitmap handle for
// BS_PATTERN. It is pointer-sized so that a handle fits.
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  std::uintptr_t lbHatch;
};

// ---- fonts ----
constexpr int LF_FACESIZE = 32;
// ResolveFont knows two weights only: from FW_SEMIBOLD up a font is bold, below it regular. So 500
// gives a regular face recorded as FW_NORMAL, and 600 gives a bold one recorded as FW_BOLD.
enum : int {
  FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_REGULAR = 400, FW_MEDIUM = 500,
  FW_SEMIBOLD = 600, FW_BOLD = 700, FW_EXTRABOLD = 800, FW_HEAVY = 900
};
enum : BYTE {
  ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, MAC_CHARSET = 77, SHIFTJIS_CHARSET = 128,
  HANGEUL_CHARSET = 129, HANGUL_CHARSET = 129, JOHAB_CHARSET = 130, GB2312_CHARSET = 134, CHINESEBIG5_CHARSET = 136,
  GREEK_CHARSET = 161, TURKISH_CHARSET = 162, VIETNAMESE_CHARSET = 163, HEBREW_CHARSET = 177, ARABIC_CHARSET = 178,
  BALTIC_CHARSET = 186, RUSSIAN_CHARSET = 204, THAI_CHARSET = 222, EASTEUROPE_CHARSET = 238, OEM_CHARSET = 255
};
enum : BYTE { OUT_DEFAULT_PRECIS = 0, OUT_TT_PRECIS = 4, CLIP_DEFAULT_PRECIS = 0 };
enum : BYTE { DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
              ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5 };
// The pitch sits in the low bits and the family in the high four, so the two are combined with |:
// FF_SWISS | VARIABLE_PITCH is 0x22. FIXED_PITCH has the same bit as TMPF_FIXED_PITCH below but
// the opposite sense, so never copy one into the other.
enum : BYTE { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_DONTCARE = 0, FF_ROMAN = 0x10,
              FF_SWISS = 0x20, FF_MODERN = 0x30 };
// ResolveFont first compares whole structures with memcmp, so clear the structure before filling
// it: stray bytes after the face name make equal fonts miss that quick path, though the keyed
// cache still finds them. The key takes the face, height, width, escapement, boldness, italic,
// underline and strike-out. Descriptions that differ only in other fields share one FontInstance.
struct LOGFONTA {
  // A positive height is turned into an em with the face's Windows ascent and descent: with 2048
  // units per em, ascent 1854 and descent 434, height 16 gives 16 * 2048 / 2288, about 14.3
  // pixels. Zero gives an em of 11, or 8 for kFixedMetricsFace. The em is held between 1 and 2000.
  LONG lfHeight;       // < 0: character height in pixels; > 0: cell height; 0: default
  // The average character width wanted; zero or less keeps the natural shape. ResolveFont divides
  // it by the face's own average at this em and stretches the glyphs by the result, held between
  // 0.05 and 20: width 12 on a face averaging 6 doubles them.
  LONG lfWidth;
  // ResolveFont converts this to radians, so 900 becomes pi / 2. It is part of the cache key,
  // giving each angle its own FontInstance, and a value other than zero keeps bold Tahoma on
  // emboldened outlines instead of its bitmap strike.
  LONG lfEscapement;   // tenths of a degree, counter-clockwise
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // Read with strnlen, so a name that fills all 32 bytes needs no terminator. ResolveFamily maps
  // common names to installed faces, such as "Courier New" to "Liberation Mono", but the cache key
  // holds the name as requested, so an alias and its target get separate instances.
  char lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTA;
// A built-in face for layout tests, so that positions can be worked out by hand. A font of character
// height em pixels (a negative lfHeight; a positive cell height h gives em = h * 4 / 5) has ascent
// em, descent em / 4 and no leading; every character but the control characters advances em / 2
// pixels (at least 1) in every style and is drawn as a solid box from the baseline up to 3/4 em,
// one pixel narrower than its advance; a blank draws nothing. Height -8: 4 px per character, text
// height 10.
inline constexpr const char* kFixedMetricsFace = "Fixed Metrics";

// FontInstance computes the values behind these: height is ascent plus descent, and internal
// leading is the part of the height above the em. Since each is rounded alone, the sum can differ
// from the rounded whole. With em 11, 2048 units, ascent 1854 and descent 434 they come to 10, 2,
// 12 and 1.
struct TEXTMETRICA {
  LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth, tmMaxCharWidth,
      tmWeight, tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
  // The character fields are single bytes, so they can describe codes 0 to 255 only, even for a
  // face with many more glyphs.
  BYTE tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar, tmItalic, tmUnderlined, tmStruckOut,
      tmPitchAndFamily, tmCharSet;
};
using TEXTMETRIC = TEXTMETRICA;
// Bits of tmPitchAndFamily (TMPF_FIXED_PITCH set means variable pitch, as the API has it). Every face
// here is an outline (vector, TrueType) font; none is a device font.
enum : BYTE { TMPF_FIXED_PITCH = 0x1, TMPF_VECTOR = 0x2, TMPF_TRUETYPE = 0x4, TMPF_DEVICE = 0x8 };

// ---- regions ----
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// RGN_DIFF keeps the first source without the second, so the order of the sources matters there;
// RGN_COPY takes the first source alone.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// ALTERNATE fills points that an outward ray leaves after an odd number of edge crossings; WINDING
// fills where the crossings, signed by direction, do not cancel. A self-crossing star keeps its
// centre empty only with ALTERNATE.
enum : int { ALTERNATE = 1, WINDING = 2 };

// ---- modes ----
enum : int {
  // The order must not change: each value less one is a four-bit truth table, whose bit number is
  // pen * 2 + destination. R2_XORPEN is 7, and 6 is binary 0110, set where pen and destination
  // differ; R2_COPYPEN is 13, and 12 is 1100, set where the pen is.
  R2_BLACK = 1, R2_NOTMERGEPEN, R2_MASKNOTPEN, R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT, R2_XORPEN, R2_NOTMASKPEN,
  R2_MASKPEN, R2_NOTXORPEN, R2_NOP, R2_MERGENOTPEN, R2_COPYPEN, R2_MERGEPENNOT, R2_MERGEPEN, R2_WHITE
};
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// These are fields rather than single flags: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE
// (24) contains TA_BOTTOM (8). Mask the whole field and compare, as in (align & 6) == 6, or
// centred text also passes for right-aligned.
enum : UINT {
  TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8,
  TA_BASELINE = 24, TA_RTLREADING = 256
};
enum : int { MM_TEXT = 1, MM_LOMETRIC = 2 };  // MM_LOMETRIC: tenths of a millimetre, y upwards
enum : int { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };
// The side tells which transform acts first: left-multiplying applies the new one before the
// current one, right-multiplying after it. With a current scale of 2 and a new shift of 10, left
// gives 2x + 20 and right gives 2x + 10.
enum : DWORD { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3 };
struct XFORM {
  float eM11, eM12, eM21, eM22, eDx, eDy;
};
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

// ---- raster operations ----
enum : DWORD {
  // Bits 16 to 23 are the truth table of the operation, found by applying it to 0xF0 for the
  // pattern, 0xCC for the source and 0xAA for the destination. SRCAND is 0xCC & 0xAA = 0x88 and
  // PATINVERT is 0xF0 ^ 0xAA = 0x5A.
  SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062
};

// ---- device caps ----
enum : int {
  HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24,
  LOGPIXELSX = 88, LOGPIXELSY = 90, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113, TECHNOLOGY = 2, RASTERCAPS = 38
};
enum : int { DT_RASDISPLAY = 1 };

// ---- text ----
enum : UINT {
  // DT_TOP and DT_LEFT are zero, the defaults when no other bit is given, and cannot be tested
  // for. By the API's rules DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE.
  DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80, DT_NOCLIP = 0x100,
  DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000,
  DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
  DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000,
  DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000
};
enum : UINT { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10, ETO_RTLREADING = 0x80 };
// The caller sets cbSize and the tab and margin fields; uiLengthDrawn is the one field that
// carries a result back.
struct DRAWTEXTPARAMS {
  UINT cbSize;
  int iTabLength;
  int iLeftMargin;
  int iRightMargin;
  UINT uiLengthDrawn;
};

// ---- edges and frame controls ----
enum : UINT {
  // An edge is an outer and an inner line, each raised or sunken. Mixing them gives the other
  // looks: EDGE_ETCHED is sunken outside and raised inside (0x6), EDGE_BUMP the reverse (0x9).
  // BDR_OUTER and BDR_INNER are masks for the two halves.
  BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
  BDR_OUTER = 0x3, BDR_INNER = 0xC, BDR_RAISED = 0x5, BDR_SUNKEN = 0xA,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER
};
enum : UINT {
  // Corner names are sums of side bits: BF_TOPLEFT is 0x1 | 0x2, and BF_RECT is all four sides.
  // With BF_ADJUST the rectangle is shrunk to the area inside the edge, which is why DrawEdge
  // takes it as non-const.
  BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_TOPLEFT = 0x3, BF_TOPRIGHT = 0x6,
  BF_BOTTOMLEFT = 0x9, BF_BOTTOMRIGHT = 0xC, BF_RECT = 0xF, BF_DIAGONAL = 0x10, BF_MIDDLE = 0x800,
  BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000
};
enum : UINT { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4, DFC_POPUPMENU = 5 };
enum : UINT {
  // The low values have a meaning only together with the DFC_ type: 0x1 is a minimise button, a
  // menu check mark, a down arrow or a radio image. Caption and scroll kinds are numbers, not
  // flags (DFCS_CAPTIONRESTORE is 0x3), so compare them whole. The states from 0x100 up are
  // separate bits.
  DFCS_CAPTIONCLOSE = 0x0, DFCS_CAPTIONMIN = 0x1, DFCS_CAPTIONMAX = 0x2, DFCS_CAPTIONRESTORE = 0x3,
  DFCS_CAPTIONHELP = 0x4, DFCS_MENUARROW = 0x0, DFCS_MENUCHECK = 0x1, DFCS_MENUBULLET = 0x2,
  DFCS_MENUARROWRIGHT = 0x4, DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1, DFCS_SCROLLLEFT = 0x2,
  DFCS_SCROLLRIGHT = 0x3, DFCS_SCROLLCOMBOBOX = 0x5, DFCS_SCROLLSIZEGRIP = 0x8,
  DFCS_SCROLLSIZEGRIPRIGHT = 0x10, DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIOIMAGE = 0x1,
  DFCS_BUTTONRADIOMASK = 0x2, DFCS_BUTTONRADIO = 0x4, DFCS_BUTTON3STATE = 0x8, DFCS_BUTTONPUSH = 0x10,
  DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_TRANSPARENT = 0x800,
  DFCS_HOT = 0x1000, DFCS_ADJUSTRECT = 0x2000, DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000
};

// ---- system colours (fixed palette) ----
enum : int {
  // Several names share one index, so changing COLOR_BTNFACE changes COLOR_3DFACE too. Index 25
  // has no name, and COLOR_COUNT is one past the highest index.
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_DESKTOP = 1, COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
  COLOR_3DFACE = 15, COLOR_BTNSHADOW = 16, COLOR_3DSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20, COLOR_3DHIGHLIGHT = 20, COLOR_3DHILIGHT = 20,
  COLOR_BTNHILIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30, COLOR_COUNT = 31
};
COLORREF GetSysColor(int index);
// By the API's convention this brush is shared and belongs to the system, so the caller does not
// delete it.
HBRUSH GetSysColorBrush(int index);
// Replaces palette entries (tests and themes); brushes from GetSysColorBrush follow.
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors);

// ---- bitmaps ----
enum : UINT { BI_RGB = 0, BI_BITFIELDS = 3 };
enum : UINT { DIB_RGB_COLORS = 0 };
// Rows of a DIB are padded to four bytes: the stride is (biWidth * biBitCount + 31) / 32 * 4, so 5
// pixels at 24 bits take 16 bytes, not 15. Take the absolute value of biHeight before using it as
// a row count.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: bottom-up rows; < 0: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// Blue comes first in memory, while a COLORREF has red in its lowest byte; copying one over the
// other swaps red and blue.
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
// The colour table has room for all 256 entries of an 8-bit image, so a plain local variable is
// enough and no larger buffer has to be allocated.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};
struct BITMAP {
  LONG bmType, bmWidth, bmHeight, bmWidthBytes;
  WORD bmPlanes, bmBitsPixel;
  void* bmBits;
};
// SourceConstantAlpha scales the whole source, 255 leaving it as it is. AC_SRC_ALPHA in
// AlphaFormat adds per-pixel alpha and expects colour channels already multiplied by it.
struct BLENDFUNCTION {
  BYTE BlendOp, BlendFlags, SourceConstantAlpha, AlphaFormat;
};
enum : BYTE { AC_SRC_OVER = 0, AC_SRC_ALPHA = 1 };
struct TRIVERTEX {
  LONG x, y;
  std::uint16_t Red, Green, Blue, Alpha;  // 16-bit channels: 0xFF00 is full
};
// The members are indexes into the vertex array given to GradientFill, not coordinates. The mesh
// is passed as void*, so the mode must agree with its element type: this one for the two rectangle
// modes, GRADIENT_TRIANGLE for the triangle mode.
struct GRADIENT_RECT {
  ULONG UpperLeft, LowerRight;
};
struct GRADIENT_TRIANGLE {
  ULONG Vertex1, Vertex2, Vertex3;
};
enum : ULONG { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2 };
enum : UINT { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };

// ---- icons ----
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot, yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
enum : UINT { DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3, DI_COMPAT = 4, DI_DEFAULTSIZE = 8 };

// ---- device contexts ----
HDC CreateCompatibleDC(HDC dc);
// A DC for painting one part of a window off screen: it takes the window's coordinates, those of
// `area`, and has pixels for the area only (what lies outside is clipped). DeleteDC frees it.
HDC CreatePartDC(const RECT& area);
BOOL DeleteDC(HDC dc);
// Returns the number of the saved level, which RestoreDC accepts to come back to it directly.
// Going back to an older level drops the ones saved after it.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // saved < 0: relative to the current level
// The screen DC: a 1x1 surface; useful for measuring text and as a CreateCompatibleBitmap source.
HDC GetScreenDC();
int GetDeviceCaps(HDC dc, int index);
int GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* pt);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* pt);
// The mode also affects fonts: for a mapped context FontOf scales the LOGFONT to device size and
// keeps the result in the font with the two factors, resolving again when either changes.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
BOOL LPtoDP(HDC dc, POINT* pts, int count);
BOOL DPtoLP(HDC dc, POINT* pts, int count);
// The world transform: a scale and a shift of logical coordinates before the mapping mode, so that
// device = mapping(x * eM11 + eDx, y * eM22 + eDy). Text, fonts, pens, clipping and LPtoDP/DPtoLP
// follow it. It needs GM_ADVANCED, and GM_COMPATIBLE comes back only with the identity. Turns, shears
// and mirrors are refused: eM12 and eM21 must be 0, eM11 and eM22 above 0.
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
BOOL SetWorldTransform(HDC dc, const XFORM* xf);
BOOL GetWorldTransform(HDC dc, XFORM* xf);
BOOL ModifyWorldTransform(HDC dc, const XFORM* xf, DWORD mode);

// ---- objects ----
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
// Select another object into the context first, as the API requires. Deleting a font does not
// discard its FontInstance, which ResolveFont's cache also holds.
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
int GetObject(HGDIOBJ obj, int size, void* out);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
// The face is not needed at creation: FontOf resolves the stored description when the font is
// first used, and keeps the result in the font object.
HFONT CreateFontIndirect(const LOGFONTA* lf);
// The arguments follow the order of the fields of LOGFONTA.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// ---- bitmaps ----
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);  // 1 or 32 bpp
// The pixel memory returned through bits belongs to the bitmap, so the pointer must not be used
// after the bitmap is deleted.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);

// ---- regions ----
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int wEllipse, int hEllipse);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rc);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
// dest must already be a region handle, since the call replaces its contents rather than creating
// one. The result is one of the region kinds, with ERROR (0) for failure.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* rc);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL PaintRgn(HDC dc, HRGN rgn);
// The region as disjoint rectangles in y-x banded order (rows top to bottom, left to right).
std::vector<RECT> GetRegionRects(HRGN rgn);

// ---- clipping ----
int SelectClipRgn(HDC dc, HRGN rgn);                 // rgn in device coordinates; null removes the clip
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);  // logical coordinates
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* rc);                    // logical coordinates
int GetClipRgn(HDC dc, HRGN rgn);                    // 1 with a clip, 0 without, -1 on error
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rc);

// ---- rectangles (helpers the API has) ----
BOOL SetRect(RECT* rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rc);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL InflateRect(RECT* rc, int dx, int dy);
BOOL OffsetRect(RECT* rc, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* rc);
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL EqualRect(const RECT* a, const RECT* b);

// ---- drawing state ----
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int SetPolyFillMode(HDC dc, int mode);
// FontInstance::Width adds its extra after every character, the last included: three characters of
// 4 pixels with an extra of 1 measure 15, not 14.
int SetTextCharacterExtra(HDC dc, int extra);

// ---- lines and shapes ----
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* pt);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* pts, int count);
BOOL PolylineTo(HDC dc, const POINT* pts, DWORD count);
BOOL Polygon(HDC dc, const POINT* pts, int count);
BOOL PolyPolygon(HDC dc, const POINT* pts, const int* counts, int polygons);
// The first point is the start and each curve takes three more, so count is 3n + 1: 7 points for
// two curves. PolyBezierTo starts at the current position and takes 3n.
BOOL PolyBezier(HDC dc, const POINT* pts, DWORD count);
BOOL PolyBezierTo(HDC dc, const POINT* pts, DWORD count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* rc, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rc);
// Drawn by exclusive or, so a second call with the same rectangle removes it; calls must therefore
// come in pairs.
BOOL DrawFocusRect(HDC dc, const RECT* rc);
BOOL FloodFill(HDC dc, int x, int y, COLORREF color);
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);

// ---- blits ----
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask,
             int yMask, DWORD rop);
BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    UINT transparent);
BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend);
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG nVertices, const void* mesh, ULONG nMesh, ULONG mode);

// ---- edges, frame controls, icons ----
BOOL DrawEdge(HDC dc, RECT* rc, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, RECT* rc, UINT type, UINT state);
HICON CreateIconIndirect(const ICONINFO* info);
// By the API's contract the two bitmaps returned are the caller's to delete.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int w, int h, UINT step, HBRUSH flicker, UINT flags);

// ---- text ----
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int count);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rc, const char* text, UINT count, const int* dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rc, const char16_t* text, UINT count,
                 const int* dx);
int DrawTextA(HDC dc, const char* text, int count, RECT* rc, UINT format);
int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rc, UINT format);
// The text is writable, unlike DrawTextA's, because DT_MODIFYSTRING stores the shortened text
// back; do not pass a string literal cast to char*.
int DrawTextExA(HDC dc, char* text, int count, RECT* rc, UINT format, DRAWTEXTPARAMS* params);
int DrawTextExW(HDC dc, char16_t* text, int count, RECT* rc, UINT format, DRAWTEXTPARAMS* params);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
// The count is in UTF-16 units. WideToU32 joins a surrogate pair into one code point, so there can
// be fewer glyphs than units.
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size);
// AnsiToU32 returns one code point per byte and fills the later bytes of a held character with
// kHeldTail, which has no advance, so positions counted in bytes and in code points agree.
BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm);
// Both ends are included, so widths needs last - first + 1 entries: 256 for 0 to 255.
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths);
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, int* widths);
int GetTextFaceA(HDC dc, int count, char* face);
LONG GetTabbedTextExtentA(HDC dc, const char* text, int count, int tabs, const int* tabStops);
LONG TabbedTextOutA(HDC dc, int x, int y, const char* text, int count, int tabs, const int* tabStops, int origin);

// These are functions and not macros, so a class may have its own method called TextOut or
// DrawText without its name being rewritten.
inline BOOL TextOut(HDC dc, int x, int y, const char* t, int n) { return TextOutA(dc, x, y, t, n); }
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT o, const RECT* r, const char* t, UINT n, const int* dx) {
  return ExtTextOutA(dc, x, y, o, r, t, n, dx);
}
inline int DrawText(HDC dc, const char* t, int n, RECT* r, UINT f) { return DrawTextA(dc, t, n, r, f); }
inline int DrawTextEx(HDC dc, char* t, int n, RECT* r, UINT f, DRAWTEXTPARAMS* p) {
  return DrawTextExA(dc, t, n, r, f, p);
}
inline BOOL GetTextExtentPoint32(HDC dc, const char* t, int n, SIZE* s) { return GetTextExtentPoint32A(dc, t, n, s); }
inline BOOL GetTextExtentExPoint(HDC dc, const char* t, int n, int m, int* f, int* d, SIZE* s) {
  return GetTextExtentExPointA(dc, t, n, m, f, d, s);
}
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA* tm) { return GetTextMetricsA(dc, tm); }
inline BOOL GetCharWidth32(HDC dc, UINT a, UINT b, int* w) { return GetCharWidth32A(dc, a, b, w); }
inline int GetTextFace(HDC dc, int n, char* f) { return GetTextFaceA(dc, n, f); }

// Converts a point size to a LOGFONT height at 96 DPI (negative: character height).
inline int PointsToHeight(int points) { return -((points * 96 + 36) / 72); }
