// TFont, TPen and TBrush: property groups over GDI handles.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/StrUtils.h"

COLORREF ColorToRGB(TColor Color) {
  auto v = static_cast<std::uint32_t>(Color);
  if (v & 0x80000000u) return GetSysColor(int(v & 0xFF));
  if (Color == clNone) return RGB(255, 255, 255);
  if (Color == clDefault) return RGB(0, 0, 0);
  return v & 0xFFFFFF;
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---- character sets ----

namespace {
struct CharsetIdent {
  Integer Value;
  const char* Name;
};
// In value order; HANGUL_CHARSET is another name of HANGEUL_CHARSET and is only read.
constexpr CharsetIdent kCharsets[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},           {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},       {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},   {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {HANGUL_CHARSET, "HANGUL_CHARSET"},       {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},       {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},         {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"}, {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},       {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},     {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"}, {OEM_CHARSET, "OEM_CHARSET"},
};
}  // namespace

bool CharsetToIdent(Integer Charset, AnsiString& Ident) {
  for (const auto& c : kCharsets)
    if (c.Value == Charset) {
      Ident = c.Name;
      return true;
    }
  return false;
}

bool IdentToCharset(std::string_view Ident, Integer& Charset) {
  for (const auto& c : kCharsets)
    if (SameText(Ident, c.Name)) {
      Charset = c.Value;
      return true;
    }
  return false;
}

PTypeInfo TypeInfoFontCharset() {
  static const TTypeInfo info = [] {
    TTypeInfo t;
    t.Kind = tkInteger;
    t.Name = "TFontCharset";
    t.OrdType = otUByte;
    t.MinValue = 0;
    t.MaxValue = 255;
    t.IntToIdent = &CharsetToIdent;
    t.IdentToInt = &IdentToCharset;
    return t;
  }();
  return &info;
}

// ---- TFont ----

TFont::TFont() = default;

std::uint64_t TFont::NewFaceStamp() {
  // Each thread numbers from a range of its own: no two fonts share a stamp, and a font change
  // costs no locked instruction.
  constexpr std::uint64_t kRange = std::uint64_t(1) << 24;
  static std::atomic<std::uint64_t> ranges{0};
  thread_local std::uint64_t next = 0, end = 0;
  if (next == end) {
    next = ranges.fetch_add(kRange, std::memory_order_relaxed);
    end = next + kRange;
  }
  return ++next;
}

TFont::~TFont() {
  FreeHandle();
  for (Spare& s : FSpares)
    if (s.handle) DeleteObject(s.handle);
}

void TFont::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TFont::Changed() {
  // Text that switches between a few faces makes no new handle at every switch: the one left is
  // kept, the longest unused spare goes.
  if (FHandle) {
    // The spares move down as far as the first empty one (the one taken back last), so that a
    // switch among as many faces as there are spares and one more keeps all of them.
    std::size_t last = 0;
    while (last + 1 < std::size(FSpares) && FSpares[last].handle) ++last;
    if (FSpares[last].handle) DeleteObject(FSpares[last].handle);
    std::move_backward(std::begin(FSpares), std::begin(FSpares) + last, std::begin(FSpares) + last + 1);
    FSpares[0] = Spare{FHandle, FDescription};
    FHandle = nullptr;
  }
  FFaceStamp = NewFaceStamp();
  TGraphicsObject::Changed();
}

HFONT TFont::GetHandle() {
  if (!FHandle) {
    FDescription = Description();
    for (Spare& s : FSpares)
      if (s.handle && std::memcmp(&FDescription, &s.description, sizeof FDescription) == 0) {
        FHandle = s.handle;
        s.handle = nullptr;
        break;
      }
    if (!FHandle) FHandle = CreateFontIndirect(&FDescription);
  }
  return FHandle;
}

LOGFONTA TFont::Description() const {
  LOGFONTA lf{};
  lf.lfHeight = FHeight;
  lf.lfEscapement = FOrientation;
  lf.lfOrientation = FOrientation;
  lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = FStyle.Contains(fsItalic);
  lf.lfUnderline = FStyle.Contains(fsUnderline);
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
  lf.lfCharSet = FCharset;
  lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  // As strncpy would, up to the first NUL (the rest is zero already), inline: a face switch of
  // running text makes a description each time.
  for (std::size_t i = 0; i < std::size_t(LF_FACESIZE - 1) && i < FName.size() && FName[i]; ++i)
    lf.lfFaceName[i] = FName[i];
  return lf;
}

void TFont::SetHandle(HFONT Value) {
  LOGFONTA lf;
  if (!Value || GetObject(Value, sizeof lf, &lf) != int(sizeof lf)) return;
  FHeight = lf.lfHeight;
  FOrientation = lf.lfEscapement;
  FStyle = TFontStyles();
  if (lf.lfWeight >= FW_SEMIBOLD) FStyle << fsBold;
  if (lf.lfItalic) FStyle << fsItalic;
  if (lf.lfUnderline) FStyle << fsUnderline;
  if (lf.lfStrikeOut) FStyle << fsStrikeOut;
  FCharset = lf.lfCharSet;
  FName = AnsiString(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  Changed();
}

void TFont::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TFont*>(Source)) {
    // A font of another resolution keeps its size in points here.
    const Integer height = FPixelsPerInch == f->FPixelsPerInch ? f->FHeight : HeightOfSize(f->GetSize());
    // A copy that differs at most in colour keeps the handle: the colour is not part of it.
    const bool sameFace = FHeight == height && FName == f->FName && FStyle == f->FStyle && FPitch == f->FPitch &&
                          FCharset == f->FCharset && FOrientation == f->FOrientation;
    FColor = f->FColor;
    FHeight = height;
    FName = f->FName;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    FCharset = f->FCharset;
    FOrientation = f->FOrientation;
    if (sameFace)
      TGraphicsObject::Changed();
    else
      Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // The colour is not part of the handle: keep it, just tell the listeners.
  TGraphicsObject::Changed();
}
void TFont::SetHeight(Integer Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}
// Sizes and heights from files can be any number: the conversions are done wide and kept within
// what a negated Integer can hold.
static Integer WithinInteger(long long Value) {
  return static_cast<Integer>(std::clamp<long long>(Value, -std::numeric_limits<Integer>::max(),
                                                    std::numeric_limits<Integer>::max()));
}
Integer TFont::GetSize() const {
  // A positive height (cell height) reads as the same number of points.
  const long long h = FHeight < 0 ? -static_cast<long long>(FHeight) : FHeight;
  return WithinInteger((h * 72 + FPixelsPerInch / 2) / FPixelsPerInch);
}
Integer TFont::HeightOfSize(Integer Points) const {
  return WithinInteger(-((static_cast<long long>(Points) * FPixelsPerInch + 36) / 72));
}
void TFont::SetSize(Integer Value) { SetHeight(HeightOfSize(Value)); }
void TFont::SetName(const AnsiString& Value) {
  if (Value.empty() || FName == Value) return;
  FName = Value;
  Changed();
}
void TFont::SetStyle(TFontStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}
void TFont::SetPitch(TFontPitch Value) {
  if (FPitch == Value) return;
  FPitch = Value;
  Changed();
}
void TFont::SetCharset(TFontCharset Value) {
  if (FCharset == Value) return;
  FCharset = Value;
  Changed();
}
void TFont::SetOrientation(Integer Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  Changed();
}

// ---- TPen ----

TPen::~TPen() {
  if (FHandle) DeleteObject(FHandle);
}

void TPen::Changed() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  TGraphicsObject::Changed();
}

HPEN TPen::GetHandle() {
  if (!FHandle) {
    static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(styles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return FHandle;
}

void TPen::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TPen*>(Source)) {
    FColor = p->FColor;
    FMode = p->FMode;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}
void TPen::SetMode(TPenMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  TGraphicsObject::Changed();  // the mode lives in the DC, not the pen handle
}
void TPen::SetStyle(TPenStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}
void TPen::SetWidth(Integer Value) {
  if (Value < 0 || FWidth == Value) return;
  FWidth = Value;
  Changed();
}

// ---- TBrush ----

TBrush::~TBrush() {
  if (FHandle) DeleteObject(FHandle);
  if (FSpare) DeleteObject(FSpare);
}

void TBrush::Changed() {
  if (FHandle && FDescribed) {
    if (FSpare) DeleteObject(FSpare);
    FSpare = FHandle;
    FSpareDescription = FDescription;
  } else if (FHandle) {
    DeleteObject(FHandle);
  }
  FHandle = nullptr;
  TGraphicsObject::Changed();
}

bool TBrush::Description(LOGBRUSH& lb) const {
  if (FBitmap && !FBitmap->Empty()) return false;
  lb = LOGBRUSH{BS_SOLID, ColorToRGB(FColor), 0};
  switch (FStyle) {
    case bsSolid: break;
    case bsClear: lb.lbStyle = BS_NULL; break;
    default:
      lb.lbStyle = BS_HATCHED;
      lb.lbHatch = std::uintptr_t(FStyle - bsHorizontal);
  }
  return true;
}

HBRUSH TBrush::GetHandle() {
  if (!FHandle) {
    FDescribed = Description(FDescription);
    if (!FDescribed) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
    } else if (FSpare && std::memcmp(&FSpareDescription, &FDescription, sizeof FDescription) == 0) {
      FHandle = FSpare;
      FSpare = nullptr;
    } else {
      FHandle = CreateBrushIndirect(&FDescription);
    }
  }
  return FHandle;
}

void TBrush::Assign(const TPersistent* Source) {
  if (auto* b = dynamic_cast<const TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  if (FColor == Value && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}
void TBrush::SetBitmap(TBitmap* Value) {
  FBitmap = Value;
  Changed();
}
