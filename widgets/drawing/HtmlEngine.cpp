// The line loop of the mini-HTML renderer: text preparation, the two passes of every line, text
// fragments with their wrapping and hit tests, and the dispatch of tags.
#include "widgets/drawing/HtmlEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "widgets/drawing/AdvXPVS.h"
#include "platform/rtl/StrUtils.h"

namespace htmlrender {

namespace {

AnsiString ReplaceAllNoCase(std::string_view s, std::string_view from, std::string_view to) {
  const AnsiString up = UpperCase(s), key = UpperCase(from);
  AnsiString out;
  std::size_t i = 0;
  for (std::size_t at; (at = up.find(key, i)) != AnsiString::npos; i = at + key.size()) {
    out.append(s.substr(i, at - i));
    out.append(to);
  }
  out.append(s.substr(i));
  return out;
}

// The office dialect unwraps only the first hash tag; later ones stay tags without effect.
AnsiString UnwrapFirstHashTag(AnsiString s) {
  std::size_t at = s.find("<#");
  if (at == AnsiString::npos) return s;
  s.erase(at, 1);
  std::size_t gt = s.find('>', at);
  if (gt != AnsiString::npos) s.erase(gt, 1);
  return s;
}

AnsiString Prepare(const AnsiString& text, bool office, bool noPrefix) {
  if (!office) return PrepareHTMLText(text);
  // While the prefix rule applies an encoded ampersand must reach DrawText doubled to show as one.
  AnsiString s = noPrefix || text.find('&') == AnsiString::npos ? text : ReplaceAllNoCase(text, "&amp;", "&&");
  return LineBreaksToBR(UnwrapFirstHashTag(DecodeEntities(s)));
}

bool Between(int v, int low, int high) { return v > low && v < high; }

}  // namespace

Engine::Engine(Args& a) : A(a), C(a.Canvas), office(a.dialect == Dialect::Office) {}

Engine::~Engine() = default;

int Engine::GhHeight() { return TextHeight(); }

const Engine::FaceMetrics& Engine::Metrics() {
  // The faces texts switch between, replaced in turn when a new one comes.
  static thread_local FaceMetrics known[8];
  static thread_local int next = 0, last = 0;
  static thread_local std::uint64_t faces = 0;
  TFont* f = C->Font();
  // Mostly the very face asked for last: its stamp tells without comparing the face.
  const std::uint64_t stamp = f->GetFaceStamp();
  if (known[last].stamp == stamp && known[last].dpi == dpiY && known[last].textHeight >= 0) return known[last];
  const int height = f->GetHeight();
  const TFontStyles style = f->GetStyle();
  const TFontCharset charset = f->GetCharset();
  const TFontPitch pitch = f->GetPitch();
  const AnsiString name = f->GetName();
  // A rotated font selected by an R tag measures as the canvas font it was made from.
  auto same = [&](const FaceMetrics& m) {
    return m.height == height && m.textHeight >= 0 && m.style == style && m.dpi == dpiY && m.charset == charset &&
           m.pitch == pitch && m.name == name;
  };
  for (int i = 0; i < 8; ++i)
    if (same(known[i])) {
      known[i].stamp = stamp;
      return known[last = i];
    }
  FaceMetrics& m = known[next];
  last = next;
  next = (next + 1) % 8;
  m = FaceMetrics{name, height, dpiY, style, charset, pitch, C->TextHeight("gh"), C->TextWidth(" "), ++faces, stamp};
  return m;
}

int Engine::CachedWidth(const FaceMetrics& fm, const AnsiString& frag) {
  struct Entry {
    std::uint64_t face = 0;
    AnsiString text;
    int width = 0;
  };
  static constexpr std::size_t kEntries = 4096;  // a power of two
  static constexpr std::size_t kLongest = 256;
  if (frag.size() > kLongest) return C->TextWidth(frag);
  static thread_local std::vector<Entry> cache(kEntries);
  const std::uint64_t face = fm.id;
  std::uint64_t h = 1469598103934665603ull ^ face;
  for (unsigned char c : frag) h = (h ^ c) * 1099511628211ull;
  Entry& e = cache[h & (kEntries - 1)];
  if (e.face != face || e.text != frag) {
    e.face = face;
    e.text = frag;
    e.width = C->TextWidth(frag);
  }
  return e.width;
}

int Engine::FragmentWidth(const FaceMetrics& fm, const AnsiString& frag, const TRect& rect, int* natural, int known) {
  if (natural) *natural = -1;
  if ((dtFlags & DT_NOPREFIX) && frag.find('\t') == AnsiString::npos) {
    // Blanks between tags are as wide as the face's blank, which is known already.
    const int w = known >= 0                                           ? known
                  : frag.find_first_not_of(' ') == AnsiString::npos ? int(frag.size()) * fm.blank
                                                                     : CachedWidth(fm, frag);
    if (natural) *natural = w;
    if (w <= rect.Width() || !(dtFlags & DT_END_ELLIPSIS)) return w;
  }
  TRect calc = rect;
  C->TextRect(calc, frag, dtFlags | DT_CALCRECT);
  return calc.Width();
}

const MeasuredFragment* Engine::TakeMeasured(Line& ln, std::string_view src) {
  if (ln.nextMeasured >= ln.measured.size()) return nullptr;
  const MeasuredFragment& m = ln.measured[ln.nextMeasured];
  TFontStyles style = CanvasFont()->GetStyle();
  style.Exclude(fsUnderline);
  if (m.height != CanvasFont()->GetHeight() || m.style != style) return nullptr;
  // Without an entity the source is the fragment.
  const bool same = FindByte(src, '&') == std::string_view::npos ? m.text == src : m.text == DecodeFragmentEntities(src);
  if (!same) return nullptr;
  ++ln.nextMeasured;
  return &m;
}

void Engine::UseFont(const TFont* f) {
  TFont* c = C->Font();
  // The name last: the rest differs more often and costs less to compare.
  if (c->GetHeight() == f->GetHeight() && c->GetStyle() == f->GetStyle() && c->GetColor() == f->GetColor() &&
      c->GetCharset() == f->GetCharset() && c->GetPitch() == f->GetPitch() &&
      c->GetOrientation() == f->GetOrientation() && c->GetName() == f->GetName())
    return;
  c->Assign(f);
}

int Engine::DpiX(int v) { return int(std::lround(double(v) * GetDeviceCaps(C->Handle(), LOGPIXELSX) / 96)); }
int Engine::DpiY(int v) { return int(std::lround(double(v) * GetDeviceCaps(C->Handle(), LOGPIXELSY) / 96)); }

void Engine::SetTextBackground(TColor c) {
  if (c == textBackground && (c == kNoColor ? C->Brush()->GetStyle() == bsClear
                                            : C->Brush()->GetStyle() == bsSolid && C->Brush()->GetColor() == c))
    return;
  textBackground = c;
  if (c == kNoColor)
    C->Brush()->SetStyle(bsClear);
  else
    C->Brush()->SetColor(c);
}

void Engine::FillStrip(const TRect& r) {
  C->Pen()->SetColor(C->Brush()->GetColor());
  C->Rectangle(r);
}

void Engine::AddStyle(TFontStyle s, bool on) {
  TFontStyles st = CanvasFont()->GetStyle();
  if (on)
    st.Include(s);
  else
    st.Exclude(s);
  CanvasFont()->SetStyle(st);
}

bool Engine::Run(const AnsiString& input) {
  const TColor penColor = C->Pen()->GetColor();
  const int penWidth = C->Pen()->GetWidth();
  entryBackground = C->Brush()->GetColor();
  // The working fonts take the canvas's resolution, so sizes and heights stay in its units (a printer page).
  // The measuring font is the canvas's own until a line has been measured: only the fonts a
  // further line starts from are copied after each line.
  baseFont.AssignExact(C->Font());
  SetTextBackground(kNoColor);

  drawRect = A.Rect;
  themed = !office && IsWinXPOrLater && AdvXPVS::IsThemeActive();
  A.ControlRect = TRect();
  A.ControlValue.clear();
  A.ControlType.clear();
  if (!A.HitTest) A.ControlID.clear();
  A.XSize = A.YSize = A.HyperLinks = 0;
  A.StripVal.clear();
  A.FocusAnchor.clear();
  A.AnchorHint.clear();
  A.MouseLink = -1;
  SetBkMode(C->Handle(), TRANSPARENT);
  dpiY = GetDeviceCaps(C->Handle(), LOGPIXELSY);
  const bool noPrefix = !office || input.find(" & ") != AnsiString::npos;
  dtFlags = DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING;
  if (noPrefix) dtFlags |= DT_NOPREFIX;
  if (!A.WordWrap) dtFlags |= DT_END_ELLIPSIS;
  // Most texts need no preparation at all: they are laid out as they come.
  static constexpr auto kPrepared = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'&', '#', '\r', '\n'}) t[c] = true;
    return t;
  }();
  const bool plain = std::none_of(input.begin(), input.end(), [](char c) { return kPrepared[static_cast<unsigned char>(c)]; });
  const AnsiString prepared = plain ? AnsiString() : Prepare(input, office, noPrefix);
  std::string_view text = plain ? std::string_view(input) : std::string_view(prepared);
  A.StripVal.reserve(2 * text.size());

  TRect lineRect = A.Rect;
  lineRect.left += 1;
  // Hit tests need the line where it goes: with MeasureOnly they still get their positioned pass.
  secondPass = !A.MeasureOnly || A.HitTest;
  bool firstLine = true;
  while (!text.empty()) {
    if (!firstLine) UseFont(&*measureFont);
    firstLine = false;
    const bool inAnchorBefore = inAnchor;
    const AnsiString linkBefore = currentLink;
    const int anchorsBefore = anchorCount, listBefore = listLevel, imagesBefore = imageCount;
    const int offsetBefore = lineOffset;
    sub = sup = false;
    Line ln;
    ln.Height = GhHeight();
    const int minHeight = ln.Height;
    const std::size_t sizeBefore = text.size();

    DrawLine(text, lineRect, true, false, ln);
    // Every line consumes something; this holds by the rules, and is made sure of here.
    if (text.size() == sizeBefore) text.remove_prefix(std::max<std::size_t>(1, TagText(text).size()));

    inAnchor = inAnchorBefore;
    currentLink = linkBefore;
    const bool moreLines = !text.empty();
    // The further fonts are made only for a further line: most texts are one line.
    if (moreLines) (measureFont ? *measureFont : measureFont.emplace()).Assign(C->Font());
    if (office) ln.Height += A.LineSpacing;

    TRect pr = lineRect;
    if (align == paRight && pr.right - ln.Width > pr.left)
      pr.left = pr.right - ln.Width;
    else if (align == paCenter && pr.right - pr.left - ln.Width > 0)
      pr.left += (pr.right - pr.left - ln.Width) / 2;
    pr.left += indent;
    pr.bottom = pr.top + ln.Height + ln.SubDrop + ln.SupLift;

    if (secondPass) {
      UseFont(drawFont ? &*drawFont : &baseFont);
      anchorCount = anchorsBefore;
      listLevel = listBefore;
      imageCount = imagesBefore;
      lineOffset = offsetBefore;
      // What the point finds counts only when the point lies within this line.
      const AnsiString anchorValBefore = A.AnchorVal;
      const int mouseLinkBefore = A.MouseLink;
      const TRect hoverRectBefore = A.HoverRect;
      // The drawing call clears its line's markup: a copy is kept aside, a view stays valid.
      const AnsiString markupCopy = std::move(ln.markupCopy);
      std::string_view rest = ln.markupCopied ? std::string_view(markupCopy) : ln.markupView;
      Line drawn = std::move(ln);
      DrawLine(rest, pr, A.HitTest || A.MeasureOnly, true, drawn);
      // A link is hit inside its hover rectangle only: not in the blank after its last letter
      // where the line wraps.
      if (drawn.AnchorHit && A.MouseLink != mouseLinkBefore && (A.XPos < A.HoverRect.left || A.XPos > A.HoverRect.right))
        drawn.AnchorHit = false;
      if (!(A.YPos > pr.top && A.YPos <= pr.bottom) || (!drawn.AnchorHit && A.MouseLink != mouseLinkBefore)) {
        A.AnchorVal = anchorValBefore;
        A.MouseLink = mouseLinkBefore;
        A.HoverRect = hoverRectBefore;
      }
      const int textBottom = pr.bottom - drawn.SubDrop - drawn.TextLift;
      if (!A.MeasureOnly &&
          (drawn.ControlHit || (drawn.AnchorHit && A.HitTest && Between(A.YPos, textBottom - minHeight, textBottom))))
        result = true;
      if (moreLines && !drawFont) drawFont.emplace().SetPixelsPerInch(baseFont.GetPixelsPerInch());
      if (moreLines) drawFont->Assign(C->Font());
    }

    const int advance = ln.Height + ln.SubDrop + ln.SupLift;
    lineRect.top += advance;
    A.YSize += advance;
    if (!A.MeasureOnly && lineRect.top + minHeight > lineRect.bottom) text = {};
  }

  // Fonts the rotation tags left behind go before the canvas takes its own font back.
  if (!rotatedFonts.empty()) C->Refresh();
  for (HFONT f : rotatedFonts) DeleteObject(f);
  rotatedFonts.clear();
  C->Font()->Assign(&baseFont);
  if (A.YSize == 0) A.YSize = GhHeight();
  if (!office) {
    C->Pen()->SetColor(penColor);
    C->Pen()->SetWidth(penWidth);
  }
  C->Brush()->SetColor(entryBackground);
  A.HyperLinks = anchorCount;
  return result;
}

void Engine::DrawLine(std::string_view& text, const TRect& lineRect, bool measuring, bool positioned, Line& ln) {
  TRect r = lineRect;
  r.bottom -= ln.SubDrop;
  Pass p{measuring, positioned, r, r, ln};
  drawing = !measuring;
  // A hit-tested line is placed where it is drawn: after an offset tag that is the offset in.
  ln.Width = office && measuring && positioned ? lineOffset : 0;
  ln.AnchorHit = ln.ControlHit = false;
  ln.ClearMarkup();
  if (measuring) {
    ln.measured.clear();
    ln.measured.reserve(8);
  }
  ln.nextMeasured = 0;
  if (office && !measuring) p.pen.left = r.left + lineOffset;
  if (!measuring && paragraphBackground) FillStrip(TRect(drawRect.left, r.top, drawRect.right, r.top + ln.Height));

  while (!text.empty() && !p.lineEnd && !p.overflow) {
    Fragment(p, text);
    if (!text.empty() && text[0] == '<' && text.size() <= 2) text = {};
    if (!p.lineEnd && text.size() >= 3 && text[0] == '<') {
      const std::size_t gt = FindByte(text, '>');
      Tag(p, text, gt == std::string_view::npos ? text : text.substr(0, gt + 1));
      if (!p.overflow) {
        if (gt == std::string_view::npos) {
          text = {};
        } else {
          ln.KeepMarkup(text.substr(0, gt + 1));
          text.remove_prefix(gt + 1);
        }
      }
    }
  }

  if (!measuring) FlushRun();
  // The line ends where its text does, without a trailing blank, in both modes.
  ln.Width -= p.trailing;
  if (!measuring) p.pen.left -= p.trailing;
  A.XSize = std::max(A.XSize, ln.Width);
  // The point lies over the part of an anchor that goes on to the next line.
  if (pointerOverAnchor) CloseHover(p);
  if (!measuring && inAnchor && anchorCount - 1 == A.FocusLink) {
    focusRect.right = p.pen.left;
    focusRect.bottom = r.bottom;
    TRect f = focusRect;
    InflateRect(&f, 1, 0);
    C->DrawFocusRect(f);
    focusRect.left = r.left + 1;
    focusRect.top = r.bottom;
  }
}

void Engine::Fragment(Pass& p, std::string_view& text) {
  // Up to the next tag; with word wrap up to and including a blank that comes first.
  std::size_t end = 0;
  const bool wrap = A.WordWrap;
  while (end < text.size() && text[end] != '<' && !(wrap && text[end] == ' ')) ++end;
  if (end < text.size() && text[end] == ' ') ++end;
  if (end == 0) return;
  const std::string_view src = text.substr(0, end);
  Line& ln = p.ln;
  // The drawing call takes the fragment its measuring call decoded, rather than a copy of its own.
  const MeasuredFragment* const measured = p.measuring || hidden ? nullptr : TakeMeasured(ln, src);
  AnsiString decoded = measured ? AnsiString() : DecodeFragmentEntities(src);
  const AnsiString& frag = measured ? measured->text : decoded;
  // The face stays the same throughout a fragment.
  const FaceMetrics& fm = Metrics();
  const int h = fm.textHeight;
  if (sub) ln.SubDrop = std::max(ln.SubDrop, int(unsigned(h) / 4));
  if (sup) ln.SupLift = std::max(ln.SupLift, int(unsigned(h) / 4));
  ln.Height = std::max(ln.Height, h);
  if (!(p.positioned && A.MeasureOnly)) A.StripVal += frag;
  if (hidden) {
    text.remove_prefix(end);
    return;
  }

  int w = 0, natural = -1, left = 0;
  if (p.measuring) {
    w = FragmentWidth(fm, frag, p.r, &natural);
    left = PenX(p);
    ln.Width += w;
  } else {
    TRect wr(p.pen.left, p.r.top, p.r.right, p.r.bottom);
    if (sup) wr.bottom -= ln.SupLift;
    if (sub) wr.bottom += ln.SubDrop;
    wr.bottom -= ln.TextLift;
    natural = measured ? measured->natural : -1;
    const bool fitting = natural >= 0 && (natural <= wr.Width() || !(dtFlags & DT_END_ELLIPSIS));
    w = fitting ? natural : FragmentWidth(fm, frag, wr, nullptr, natural);
    if (shadow) {
      FlushRun();
      const TColor color = CanvasFont()->GetColor();
      SetFontColor(A.ShadowColor);
      TRect sr = wr;
      OffsetRect(&sr, A.ShadowOffset, A.ShadowOffset);
      C->TextRect(sr, frag, dtFlags);
      SetFontColor(color);
    }
    // Blanks on a clear background without underline or strike-through show nothing.
    const TFontStyles style = CanvasFont()->GetStyle();
    const bool visible = textBackground != kNoColor || style.Contains(fsUnderline) || style.Contains(fsStrikeOut) ||
                         frag.find_first_not_of(' ') != AnsiString::npos;
    // A fragment known to fit needs no ellipsis. A run stays one DrawText call only where that
    // draws the same: no prefixes, tabs or ellipses.
    const UINT flags = natural >= 0 && natural <= wr.Width() ? dtFlags & ~UINT(DT_END_ELLIPSIS) : dtFlags;
    const bool joinable = !shadow && !error && (flags & DT_NOPREFIX) && !(flags & DT_END_ELLIPSIS) &&
                          frag.find('\t') == AnsiString::npos;
    if (joinable && pending.active && pending.right == wr.left && pending.rect.top == wr.top && pending.rect.bottom == wr.bottom) {
      pending.text += frag;
      pending.right += w;
    } else if (visible) {
      FlushRun();
      if (joinable) {
        pending.text = frag;
        pending.rect = wr;
        pending.right = wr.left + w;
        pending.active = true;
      } else {
        TRect dr = wr;
        C->TextRect(dr, frag, flags);
      }
    }
    if (inAnchor && anchorCount - 1 == A.FocusLink) A.FocusAnchor = currentLink;
    if (error) {
      // A red zig-zag under the fragment, its phase fixed by x so that neighbours join up.
      const int bottom = p.r.bottom;
      int x = wr.left / 2 * 2;
      int y = bottom - 1 + (x % 4 == 0 ? 2 : 0);
      C->Pen()->SetColor(TColor(0x0000FF));
      C->Pen()->SetWidth(1);
      C->MoveTo(x, y);
      while (x < wr.left + w) {
        x += 2;
        y = y == bottom + 1 ? bottom - 1 : bottom + 1;
        C->LineTo(x, y);
      }
    }
    left = wr.left;
    p.pen.left = wr.left + w;
  }
  if (p.positioned && inAnchor && A.XPos >= left && A.XPos <= left + w) {
    ln.AnchorHit = true;
    if (A.YPos > p.r.top) {
      A.AnchorVal = currentLink;
      pointerOverAnchor = true;
    }
  }

  // A fragment fits while the line is narrower than the rectangle; a word wider than the whole
  // line is placed anyway, and the rest of a word (text not after a blank) is never split off.
  const int wm = p.measuring ? w : 0;
  const int avail = p.r.Width() - (office ? lineOffset : 0);
  const bool first = !p.plainSeen;
  const bool fits = ln.Width < avail || wm >= avail || (!first && p.plainLast != ' ');
  if (!frag.empty()) p.plainSeen = true, p.plainLast = frag.back();
  if (!fits && A.WordWrap && !p.positioned) {
    p.lineEnd = true;
    ln.Width -= wm;
    return;
  }
  ln.KeepMarkup(src);
  const bool blankEnd =
      office ? end <= frag.size() && frag[end - 1] == ' ' : src.back() == ' ' && frag == src;
  p.trailing = blankEnd ? fm.blank : 0;
  if (p.measuring) {
    TFontStyles style = CanvasFont()->GetStyle();
    style.Exclude(fsUnderline);
    ln.measured.push_back({std::move(decoded), CanvasFont()->GetHeight(), style, natural});
  }
  text.remove_prefix(end);
  if (p.measuring && !p.positioned && !fits && !first && !office) text = {};
}

void Engine::FlushRun() {
  if (!pending.active) return;
  pending.active = false;
  TRect r = pending.rect;
  C->TextRect(r, pending.text, dtFlags & ~UINT(DT_END_ELLIPSIS));
}

void Engine::Tag(Pass& p, std::string_view text, std::string_view tag) {
  // Tags change faces and colours or draw: what is placed so far is drawn first.
  if (!p.measuring) FlushRun();
  if (office) {
    const char a = UpCase(text[1]), b = UpCase(text[2]);
    if (a == 'O' && b == 'F') {
      // The offset of the lines that follow; this line continues from there too.
      lineOffset = std::clamp(MarkupInt(TagAttribute(tag, "X", true)), -kMaxPixels, kMaxPixels);
      p.ln.Width = lineOffset;
      if (!p.measuring) p.pen.left = p.r.left + lineOffset;
      return;
    }
    if (a == '/' && b == 'O' && tag.size() > 3) {
      lineOffset = 0;
      return;
    }
    if (a == 'C') return;
  }
  const THTMLTag t = RecogniseTag(tag);
  const bool on = !t.Closing;
  switch (t.Kind) {
    case htAnchor: Anchor(p, tag, t.Closing); break;
    case htBold: AddStyle(fsBold, on); break;
    case htBreak:
      p.lineEnd = true;
      if (!(p.positioned && A.MeasureOnly)) A.StripVal += '\r';
      break;
    case htBlink:
      if (on && !A.BlinkOn) SetFontColor(entryBackground);
      if (!on) SetFontColor(baseFont.GetColor());
      break;
    case htBody:
      if (office)
        OfficeBody(p, tag);
      else
        Body(p, tag);
      break;
    case htControl: Control(p, tag); break;
    case htError:
      if (!p.measuring) error = on;
      break;
    case htFont: Font(p, tag, t.Closing); break;
    case htHighlight:
      if (p.measuring) break;
      if (on) {
        hiFontSlot = CanvasFont()->GetColor();
        hiBgSlot = textBackground;
        SetFontColor(clHighlightText);
        SetTextBackground(clHighlight);
      } else {
        if (hiFontSlot != kNoColor) SetFontColor(hiFontSlot);
        SetTextBackground(hiBgSlot);
      }
      break;
    case htRule: Rule(p); break;
    case htItalic: AddStyle(fsItalic, on); break;
    case htIndent: {
      // Drawing lines count no text in their width, so there the pen tells where the text ends.
      int n = 0;
      if (!IndentValue(tag, n)) break;
      n = std::clamp(n, -kMaxPixels, kMaxPixels);
      if (p.measuring && p.positioned) {
        // Placed where the drawing pass puts the pen: n from the drawing rectangle's left.
        p.ln.Width = std::max(p.ln.Width, drawRect.left + n - p.r.left);
      } else if (p.measuring ? p.ln.Width < n : p.pen.left < drawRect.left + n) {
        p.ln.Width = std::max(p.ln.Width, n);
        p.pen.left = drawRect.left + n;
      }
      break;
    }
    case htImage: Image(p, tag); break;
    case htListItem:
      if (on)
        ListItem(p);
      else
        p.lineEnd = true;
      break;
    case htParagraph: Paragraph(p, tag, t.Closing); break;
    case htRotate: {
      HDC dc = C->Handle();
      if (on) {
        const int angle = std::clamp(RotationAngle(tag), -3600, 3600);
        SelectRotatedFont(C, angle, rotatedPrevious);
        rotatedFonts.push_back(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
      } else if (rotatedPrevious) {
        HGDIOBJ replaced = SelectObject(dc, rotatedPrevious);
        rotatedPrevious = nullptr;
        auto it = std::find(rotatedFonts.begin(), rotatedFonts.end(), replaced);
        if (it != rotatedFonts.end()) {
          DeleteObject(replaced);
          rotatedFonts.erase(it);
        }
        // Whatever is selected now, the canvas selects its own font again for the next text.
        if (std::find(rotatedFonts.begin(), rotatedFonts.end(), GetCurrentObject(dc, OBJ_FONT)) == rotatedFonts.end())
          C->Refresh();
      }
      break;
    }
    case htStrike: AddStyle(fsStrikeOut, on); break;
    case htShadow: shadow = on; break;
    case htSubscript:
      if (on)
        sub = true;
      else
        sub = sup = false;
      break;
    case htSuperscript:
      if (on) sup = true;
      break;
    case htUnderline: AddStyle(fsUnderline, on); break;
    case htList:
      if (on) {
        ++listLevel;
        p.lineEnd = true;
      } else if (listLevel > 0) {
        --listLevel;
      } else {
        AddStyle(fsUnderline, false);
      }
      break;
    case htHidden: hidden = on; break;
    case htUnknown: break;
  }
}

}  // namespace htmlrender
