// Font resolution through fontconfig and the scaled-font cache.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/graphics/FontCache.h"
#include "platform/graphics/GdiInternal.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"

namespace gdi {

namespace {


cairo_font_options_t* FontOptions() {
  static cairo_font_options_t* opts = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    return o;
  }();
  return opts;
}

struct FaceKey {
  std::string family;
  bool bold, italic;
  bool operator<(const FaceKey& o) const {
    return std::tie(family, bold, italic) < std::tie(o.family, o.bold, o.italic);
  }
};

// One Cairo font face per family and style (the fontconfig match is the slow part).
cairo_font_face_t* FaceFor(const std::string& family, bool bold, bool italic, std::string* matchedFamily) {
  static std::map<FaceKey, std::pair<cairo_font_face_t*, std::string>> faces;
  FaceKey key{family, bold, italic};
  auto it = faces.find(key);
  if (it != faces.end()) {
    if (matchedFamily) *matchedFamily = it->second.second;
    return it->second.first;
  }
  InitFonts();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Tahoma's bold file has outlines that are not bold: ask for the regular face and embolden it.
  bool tahoma = SameText(family, "Tahoma");
  FcPatternAddInteger(pat, FC_WEIGHT, bold && !tahoma ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  std::string got = family;
  if (match) {
    FcChar8* fam = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) got = reinterpret_cast<char*>(fam);
    int weight = 0;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    if (bold && weight < FC_WEIGHT_DEMIBOLD) {
      FcPatternDel(match, FC_EMBOLDEN);
      FcPatternAddBool(match, FC_EMBOLDEN, FcTrue);
      // A bitmap strike emboldened by smearing each row a pixel sideways fills the gaps of small
      // glyphs ("м" reads as "н"): the outlines are emboldened instead.
      FcPatternDel(match, FC_EMBEDDED_BITMAP);
      FcPatternAddBool(match, FC_EMBEDDED_BITMAP, FcFalse);
    }
    int slant = 0;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    if (italic && slant == FC_SLANT_ROMAN) {
      FcMatrix m;
      FcMatrixInit(&m);
      m.xy = 0.2;
      FcPatternDel(match, FC_MATRIX);
      FcPatternAddMatrix(match, FC_MATRIX, &m);
    }
  }
  cairo_font_face_t* face = match ? cairo_ft_font_face_create_for_pattern(match)
                                  : cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                               CAIRO_FONT_WEIGHT_NORMAL);
  if (match) FcPatternDestroy(match);
  faces[key] = {face, got};
  if (matchedFamily) *matchedFamily = got;
  return face;
}

cairo_scaled_font_t* Scaled(cairo_font_face_t* face, double em, double xscale = 1.0) {
  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, em * xscale, em);
  cairo_matrix_init_identity(&ctm);
  return cairo_scaled_font_create(face, &fm, &ctm, FontOptions());
}

// A glyph of a bitmap strike: its dark pixels, the first and last inked columns from the pen, and
// its advance; no glyph when the face has no strike for this size or the strike lacks it.
struct StrikeGlyph {
  int ink = 0, left = 0, right = 0, advance = 0;
};

std::optional<StrikeGlyph> LoadStrikeGlyph(cairo_scaled_font_t* sf, char32_t cp) {
  std::optional<StrikeGlyph> out;
  if (FT_Face ft = cairo_ft_scaled_font_lock_face(sf)) {
    if (FT_Get_Char_Index(ft, cp) != 0 && FT_Load_Char(ft, cp, FT_LOAD_SBITS_ONLY) == 0 &&
        ft->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
      const FT_Bitmap& b = ft->glyph->bitmap;
      StrikeGlyph g;
      int first = INT_MAX, last = -1;
      for (unsigned y = 0; y < b.rows; ++y)
        for (unsigned x = 0; x < b.width; ++x) {
          const unsigned char* row = b.buffer + int(y) * b.pitch;
          if (b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x] >= 128) {
            ++g.ink;
            first = std::min(first, int(x));
            last = std::max(last, int(x));
          }
        }
      g.left = ft->glyph->bitmap_left + (g.ink ? first : 0);
      g.right = ft->glyph->bitmap_left + last + 1;
      g.advance = int(ft->glyph->advance.x >> 6);
      out = g;
    }
    cairo_ft_scaled_font_unlock_face(sf);
  }
  return out;
}

// Dark pixels of a glyph in the bitmap strike of the face for em pixels; -1 when there is none.
int StrikeInk(cairo_font_face_t* face, int em, char32_t cp) {
  cairo_scaled_font_t* sf = Scaled(face, em);
  const std::optional<StrikeGlyph> g = LoadStrikeGlyph(sf, cp);
  cairo_scaled_font_destroy(sf);
  return g ? g->ink : -1;
}

// Tahoma's bold file: its outlines are not bold, and neither are some of its bitmap strikes, but
// most of them are (true bold pixels of the classic look). The face and the pixel sizes whose
// strike is bolder than the regular face's strike; no face when it is not installed.
struct BoldStrikes {
  cairo_font_face_t* face = nullptr;
  std::vector<int> sizes;
};

const BoldStrikes& TahomaBoldStrikes() {
  static const BoldStrikes strikes = [] {
    BoldStrikes b;
    InitFonts();
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("Tahoma"));
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return b;
    FcChar8* fam = nullptr;
    int weight = 0;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
        SameText(reinterpret_cast<char*>(fam), "Tahoma") && weight >= FC_WEIGHT_BOLD) {
      b.face = cairo_ft_font_face_create_for_pattern(match);
      std::vector<int> sizes;
      cairo_scaled_font_t* probe = Scaled(b.face, 64);
      if (FT_Face ft = cairo_ft_scaled_font_lock_face(probe)) {
        for (int i = 0; i < ft->num_fixed_sizes; ++i) sizes.push_back(int(ft->available_sizes[i].y_ppem >> 6));
        cairo_ft_scaled_font_unlock_face(probe);
      }
      cairo_scaled_font_destroy(probe);
      // A stem letter tells a bold strike: its stroke is wider than the regular one.
      cairo_font_face_t* regular = FaceFor("Tahoma", false, false, nullptr);
      for (int em : sizes)
        if (StrikeInk(b.face, em, U'l') > std::max(0, StrikeInk(regular, em, U'l'))) b.sizes.push_back(em);
    }
    FcPatternDestroy(match);
    return b;
  }();
  return strikes;
}

// The bold file's face when it has a bold strike for this upright, unstretched pixel size.
cairo_font_face_t* BoldStrikeFace(const std::string& family, bool italic, double em, double xscale) {
  if (!SameText(family, "Tahoma") || italic || xscale != 1.0 || em != std::floor(em)) return nullptr;
  const BoldStrikes& b = TahomaBoldStrikes();
  return b.face && std::count(b.sizes.begin(), b.sizes.end(), int(em)) ? b.face : nullptr;
}

int Round(double v) { return int(std::lround(v)); }

// The "Fixed Metrics" face: a user font whose glyphs are boxes; the widths come from the font
// instance, so only the shape is drawn here (font space: 1.0 is the em, y grows downwards).
cairo_status_t RenderBoxGlyph(cairo_scaled_font_t* sf, unsigned long glyph, cairo_t* cr,
                              cairo_text_extents_t* extents) {
  cairo_matrix_t fm;
  cairo_scaled_font_get_font_matrix(sf, &fm);
  const double em = std::max(1.0, fm.yy);
  const int advance = std::max(1, int(em) / 2);
  const double w = (advance - 1) / em;
  extents->x_advance = advance / em;
  if (glyph > 0x20 && w > 0) {
    cairo_rectangle(cr, 0, -0.75, w, 0.75);
    cairo_fill(cr);
  }
  return CAIRO_STATUS_SUCCESS;
}

cairo_font_face_t* BoxFace() {
  static cairo_font_face_t* face = [] {
    cairo_font_face_t* f = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(f, RenderBoxGlyph);
    return f;
  }();
  return face;
}

std::shared_ptr<FontInstance> FixedMetricsFont(const LOGFONTA& lf, bool bold) {
  auto fi = std::make_shared<FontInstance>();
  int em = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight > 0 ? lf.lfHeight * 4 / 5 : 8;
  em = std::clamp(em, 1, 2000);
  fi->synthetic = true;
  fi->family = kFixedMetricsFace;
  fi->em = em;
  fi->fixedAdvance = std::max(1, em / 2);
  fi->font = Scaled(BoxFace(), em);
  fi->ascent = em;
  fi->descent = em / 4;
  fi->height = fi->ascent + fi->descent;
  fi->internalLeading = fi->height - em;
  fi->weight = bold ? FW_BOLD : FW_NORMAL;
  fi->italic = lf.lfItalic != 0;
  fi->underline = lf.lfUnderline != 0;
  fi->strikeOut = lf.lfStrikeOut != 0;
  fi->escapement = lf.lfEscapement * M_PI / 1800.0;
  fi->fixedPitch = true;
  fi->underlinePos = 1;
  fi->underlineThickness = 1;
  fi->strikePos = std::max(1, em / 3);
  fi->aveCharWidth = fi->maxCharWidth = fi->fixedAdvance;
  return fi;
}

}  // namespace

void InitFonts() {
  static bool done = [] {
    FcInit();
    FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>("/usr/share/wine/fonts"));
    return true;
  }();
  (void)done;
}

std::string ResolveFamily(std::string_view requested) {
  static const std::pair<const char*, const char*> kAliases[] = {
      {"", "Tahoma"},
      {"MS Sans Serif", "Tahoma"},
      {"MS Shell Dlg", "Tahoma"},
      {"MS Shell Dlg 2", "Tahoma"},
      {"Segoe UI", "Tahoma"},
      {"Microsoft Sans Serif", "Tahoma"},
      {"System", "Tahoma"},
      {"Default", "Tahoma"},
      {"Courier", "Liberation Mono"},
      {"Courier New", "Liberation Mono"},
      {"Fixedsys", "Liberation Mono"},
      {"Terminal", "Liberation Mono"},
      {"Lucida Console", "Liberation Mono"},
      {"Consolas", "Liberation Mono"},
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Times", "Liberation Serif"},
      // The symbol-encoded face has no counterpart here; callers draw its bullet as our bullet.
      {"Symbol", "DejaVu Sans"},
  };
  for (auto& a : kAliases)
    if (SameText(requested, a.first)) return a.second;
  return std::string(requested);
}

std::u32string AnsiToU32(std::string_view s) {
  std::u32string out(s.size(), 0);
  for (size_t i = 0; i < s.size(); ++i) {
    if (const std::size_t held = s[i] == '\x98' ? HeldCharSize(s, i) : 0) {
      std::size_t at = 0;
      out[i] = rtl::cp1251::DecodeUtf8(s.substr(i + 1, held - 1), at);
      for (std::size_t k = 1; k < held; ++k) out[i + k] = kHeldTail;
      i += held - 1;
    } else {
      out[i] = rtl::cp1251::ToCodePoint(static_cast<unsigned char>(s[i]));
    }
  }
  return out;
}

std::u32string WideToU32(std::u16string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

FontInstance::~FontInstance() {
  if (font) cairo_scaled_font_destroy(font);
  if (fallback) cairo_scaled_font_destroy(fallback);
  if (strikeRegular) cairo_scaled_font_destroy(strikeRegular);
}

FontInstance::Glyph FontInstance::Load(char32_t cp) {
  Glyph g;
  g.known = true;
  if (synthetic) {
    const bool control = cp < 0x20 && cp != '\t';
    g.index = control ? 0 : cp;
    g.advance = control ? 0 : fixedAdvance;
    return g;
  }
  auto lookup = [&](cairo_scaled_font_t* sf) -> unsigned long {
    FT_Face face = cairo_ft_scaled_font_lock_face(sf);
    if (!face) return 0;
    unsigned long idx = FT_Get_Char_Index(face, cp);
    cairo_ft_scaled_font_unlock_face(sf);
    return idx;
  };
  cairo_scaled_font_t* sf = font;
  g.index = lookup(font);
  if (g.index == 0 && cp >= 0x20 && fallback) {
    unsigned long fi = lookup(fallback);
    if (fi != 0) {
      g.index = fi;
      g.fallback = true;
      sf = fallback;
    }
  }
  if ((cp < 0x20 && cp != '\t') || cp == kHeldTail) {  // control characters take no room
    g.index = 0;
    g.advance = 0;
    return g;
  }
  cairo_glyph_t glyph{g.index, 0, 0};
  cairo_text_extents_t ext;
  cairo_scaled_font_glyph_extents(sf, &glyph, 1, &ext);
  g.advance = Round(ext.x_advance);
  if (strikeRegular && !g.fallback && g.index != 0) HoldToRegularBearings(g, cp);
  return g;
}

// The bold strike puts some glyphs in a wider cell than the regular strike does: a thin "и" a
// pixel in from the left, a "ф" two pixels short of the next letter, so "График" shows a gap.
// A bold glyph keeps its pixels but no more room at either side than the regular one has
// (at least a pixel on the right, so bold letters do not run together).
void FontInstance::HoldToRegularBearings(Glyph& g, char32_t cp) {
  const std::optional<StrikeGlyph> b = LoadStrikeGlyph(font, cp);
  const std::optional<StrikeGlyph> r = LoadStrikeGlyph(strikeRegular, cp);
  if (!b || !r || b->ink == 0 || r->ink == 0) return;
  const int extraLeft = std::max(0, b->left - std::max(0, r->left));
  const int extraRight = std::max(0, (b->advance - b->right) - std::max(1, r->advance - r->right));
  g.shift = -extraLeft;
  g.advance = std::max(0, g.advance - extraLeft - extraRight);
}

const FontInstance::Glyph& FontInstance::Get(char32_t cp) {
  if (cp < 0x500) {
    Glyph& g = low_[cp];
    if (!g.known) g = Load(cp);
    return g;
  }
  auto it = high_.find(cp);
  if (it == high_.end()) it = high_.emplace(cp, Load(cp)).first;
  return it->second;
}

const int* FontInstance::AnsiAdvances() {
  if (!ansiKnown_) {
    for (int c = 0; c < 256; ++c) ansi_[c] = Get(rtl::cp1251::ToCodePoint(static_cast<unsigned char>(c))).advance;
    ansiKnown_ = true;
  }
  return ansi_.data();
}

int FontInstance::Width(std::u32string_view text, int charExtra) {
  int w = 0;
  for (char32_t c : text) w += Get(c).advance + charExtra;
  return w;
}

std::shared_ptr<FontInstance> ResolveFont(const LOGFONTA& lf) {
  // Text that switches between a few styles makes new handles for the same fonts again and again:
  // the last few descriptions are compared first, byte for byte.
  static thread_local struct Recent {
    LOGFONTA lf;
    std::shared_ptr<FontInstance> fi;
  } recent[8];
  static thread_local int next = 0;
  for (const Recent& r : recent)
    if (r.fi && std::memcmp(&r.lf, &lf, sizeof lf) == 0) return r.fi;
  auto remember = [&](std::shared_ptr<FontInstance> fi) {
    recent[next] = {lf, fi};
    next = (next + 1) % 8;
    return fi;
  };
  using Key = std::tuple<std::string, int, int, int, int, int, int, int>;
  static std::map<Key, std::shared_ptr<FontInstance>> cache;
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  bool bold = lf.lfWeight >= FW_SEMIBOLD;
  Key key{face, lf.lfHeight, bold, lf.lfItalic != 0, lf.lfUnderline != 0, lf.lfStrikeOut != 0, lf.lfEscapement,
          std::max<LONG>(0, lf.lfWidth)};
  auto it = cache.find(key);
  if (it != cache.end()) return remember(it->second);

  if (SameText(face, kFixedMetricsFace)) return remember(cache[key] = FixedMetricsFont(lf, bold));

  auto fi = std::make_shared<FontInstance>();
  std::string family = ResolveFamily(face);
  cairo_font_face_t* cface = FaceFor(family, bold, lf.lfItalic != 0, &fi->family);
  // Metrics from the font's own tables (OS/2 Windows ascent/descent), as the layouts expect.
  cairo_scaled_font_t* probe = Scaled(cface, 64);
  double upem = 2048, winAscent = 1854, winDescent = 434, lineGap = 0, avgWidth = 0, ulPos = -200, ulThick = 100,
         strikePos = 600;
  double maxAdvance = 0;
  bool fixed = false;
  if (FT_Face ft = cairo_ft_scaled_font_lock_face(probe)) {
    upem = ft->units_per_EM ? ft->units_per_EM : 2048;
    maxAdvance = ft->max_advance_width;
    fixed = FT_IS_FIXED_WIDTH(ft);
    ulPos = ft->underline_position;
    ulThick = ft->underline_thickness;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
      avgWidth = os2->xAvgCharWidth;
      strikePos = os2->yStrikeoutPosition;
    } else {
      winAscent = ft->ascender;
      winDescent = -ft->descender;
    }
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA)))
      lineGap = std::max(0.0, double(hhea->Ascender - hhea->Descender + hhea->Line_Gap) - (winAscent + winDescent));
    cairo_ft_scaled_font_unlock_face(probe);
  }
  cairo_scaled_font_destroy(probe);

  double em;
  if (lf.lfHeight < 0) em = -double(lf.lfHeight);
  else if (lf.lfHeight > 0) em = lf.lfHeight * upem / (winAscent + winDescent);
  else em = 11;
  em = std::clamp(em, 1.0, 2000.0);
  double scale = em / upem;
  fi->em = Round(em);
  // A width asks for the average character width: the glyphs are stretched or narrowed to it.
  double xscale = 1.0;
  if (lf.lfWidth > 0 && avgWidth > 0) xscale = std::clamp(lf.lfWidth / (avgWidth * scale), 0.05, 20.0);
  // Bold Tahoma at a size its bold file has a bitmap strike for takes that strike (the metrics
  // tables above are the same in both files); rotated text is drawn from the emboldened outlines.
  if (bold && lf.lfEscapement == 0)
    if (cairo_font_face_t* strike = BoldStrikeFace(family, lf.lfItalic != 0, em, xscale)) {
      cface = strike;
      fi->strikeRegular = Scaled(FaceFor(family, false, false, nullptr), em, xscale);
    }
  fi->font = Scaled(cface, em, xscale);
  fi->fallback = Scaled(FaceFor("DejaVu Sans", bold, lf.lfItalic != 0, nullptr), em, xscale);
  fi->ascent = Round(winAscent * scale);
  fi->descent = Round(winDescent * scale);
  fi->height = fi->ascent + fi->descent;
  fi->internalLeading = std::max(0, fi->height - Round(em));
  fi->externalLeading = Round(lineGap * scale);
  fi->weight = bold ? FW_BOLD : FW_NORMAL;
  fi->italic = lf.lfItalic != 0;
  fi->underline = lf.lfUnderline != 0;
  fi->strikeOut = lf.lfStrikeOut != 0;
  fi->escapement = lf.lfEscapement * M_PI / 1800.0;
  fi->fixedPitch = fixed;
  fi->underlineThickness = std::max(1, Round(ulThick * scale));
  fi->underlinePos = std::max(1, Round(-ulPos * scale));
  fi->strikePos = std::max(1, Round(strikePos * scale));
  fi->aveCharWidth = avgWidth > 0 ? Round(avgWidth * scale * xscale) : fi->Get('x').advance;
  if (fi->aveCharWidth <= 0) fi->aveCharWidth = std::max(1, fi->em / 2);
  fi->maxCharWidth = std::max(fi->aveCharWidth, Round(maxAdvance * scale * xscale));
  cache[key] = fi;
  return remember(fi);
}

FontInstance* FontOf(DC* dc) {
  Font* f = dc->st.font;
  if (!f) f = static_cast<Font*>(Lookup(GetStockObject(SYSTEM_FONT)));
  if (dc->Mapped()) {
    // Logical heights are in logical units (tenths of a millimetre, or scaled pixels): the glyphs are
    // made at the device's size, and stretched when the two axes scale differently.
    const double fx = dc->FactorX(), fy = dc->FactorY();
    if (!f->mapped || f->mappedX != fx || f->mappedY != fy) {
      LOGFONTA lf = f->lf;
      lf.lfHeight = lf.lfHeight == 0 ? 0 : (lf.lfHeight < 0 ? -1 : 1) * std::max(1, dc->LenToDraw(std::abs(lf.lfHeight), true));
      if (lf.lfWidth != 0) {
        lf.lfWidth = std::max(1, dc->LenToDraw(lf.lfWidth, false));
      } else if (lf.lfHeight != 0 && std::fabs(fx / fy - 1) > 1e-6) {
        // The natural average width, read at a size where whole pixels do not distort it.
        LOGFONTA ref = lf;
        const int h = std::abs(lf.lfHeight);
        ref.lfHeight = (lf.lfHeight < 0 ? -1 : 1) * std::max(h, 200);
        const double natural = ResolveFont(ref)->aveCharWidth * double(h) / std::abs(ref.lfHeight);
        lf.lfWidth = std::max(1, Round(natural * fx / fy));
      }
      f->mapped = ResolveFont(lf);
      f->mappedX = fx;
      f->mappedY = fy;
    }
    return f->mapped.get();
  }
  if (!f->instance) f->instance = ResolveFont(f->lf);
  return f->instance.get();
}

}  // namespace gdi
