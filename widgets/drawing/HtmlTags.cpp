// Tags of the mini-HTML renderer that style text and lay out lines: anchors, BODY, FONT,
// paragraphs, list items and rules.
#include <algorithm>

#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/HtmlEngine.h"

namespace htmlrender {

namespace {

bool Has(const AnsiString& upperTag, std::string_view name) { return upperTag.find(name) != AnsiString::npos; }

TColor ColorOrNone(const AnsiString& value) { return value.empty() ? kNoColor : TColor(MarkupColor(value)); }

// Attributes of the cells' tags (A, FONT) as TagAttribute finds them in the upper-cased tag, found
// in the tag itself: the names are upper-case ASCII, which only ASCII letters match once
// upper-cased, so no upper-cased copy of the tag is made.
std::size_t FindName(std::string_view tag, std::string_view name) {
  for (std::size_t i = 0; i + name.size() <= tag.size(); ++i) {
    std::size_t j = 0;
    for (; j < name.size(); ++j) {
      const char c = tag[i + j];
      if ((c >= 'a' && c <= 'z' ? char(c - 32) : c) != name[j]) break;
    }
    if (j == name.size()) return i;
  }
  return std::string_view::npos;
}

// The text between the two double quotes after `at`, upper-cased unless keepCase; "" without them.
AnsiString ValueAt(std::string_view tag, std::size_t at, bool keepCase) {
  const std::size_t open = FindByte(tag, '"', at);
  if (open == std::string_view::npos) return AnsiString();
  const std::size_t close = FindByte(tag, '"', open + 1);
  if (close == std::string_view::npos) return AnsiString();
  const std::string_view value = tag.substr(open + 1, close - open - 1);
  return keepCase ? AnsiString(value) : AnsiUpperCase(value);
}

}  // namespace

void Engine::Anchor(Pass& p, std::string_view tag, bool closing) {
  if (!closing) {
    if (!p.measuring && anchorCount == A.FocusLink) {
      focusRect.left = p.pen.left;
      focusRect.top = p.r.top;
    }
    ++anchorCount;
  }
  const bool hovered = A.HoverStyle && anchorCount == A.HoverLink;
  const bool styled = (!A.HoverStyle || hovered) && !p.measuring;
  if (!closing) {
    if (styled) {
      AddStyle(fsUnderline, true);
      if (A.HoverColor != kNoColor) {
        hoverBgSlot = textBackground;
        SetTextBackground(A.HoverColor);
      }
      if (A.HoverFontColor != kNoColor) {
        hoverFontSlot = CanvasFont()->GetColor();
        SetFontColor(A.HoverFontColor);
      }
    }
    if (!A.KeepColors && !(hovered && A.HoverFontColor != kNoColor)) SetFontColor(A.URLColor);
    if (!p.positioned && secondPass) {
      // The placed pass reads the link and title of this very tag; this one only sizes the line.
    } else if (office) {
      // The first quoted value is the link, whatever attribute holds it; every A is live.
      const std::size_t open = tag.find('"');
      const std::size_t close = open == std::string_view::npos ? open : tag.find('"', open + 1);
      currentLink = close == std::string_view::npos ? AnsiString() : AnsiString(tag.substr(open + 1, close - open - 1));
      inAnchor = true;
    } else {
      if (const std::size_t at = FindName(tag, "HREF"); at != std::string_view::npos) {
        currentLink = ValueAt(tag, at, true);
        inAnchor = true;
      }
      if (const std::size_t at = FindName(tag, "TITLE"); at != std::string_view::npos)
        A.AnchorHint = ValueAt(tag, at, true);
    }
    anchorStartX = PenX(p);
    anchorStartTop = p.r.top;
    return;
  }

  if (styled) {
    AddStyle(fsUnderline, false);
    if (A.HoverColor != kNoColor) SetTextBackground(hoverBgSlot);
    if (A.HoverFontColor != kNoColor && hoverFontSlot != kNoColor) SetFontColor(hoverFontSlot);
  }
  if (!A.KeepColors) SetFontColor(baseFont.GetColor());
  inAnchor = false;
  if (pointerOverAnchor) CloseHover(p);
  if (anchorCount - 1 == A.FocusLink) {
    focusRect.right = p.pen.left;
    focusRect.bottom = p.pen.bottom - p.ln.TextLift;
    focusRect.top = focusRect.bottom - GhHeight();
    InflateRect(&focusRect, 1, 0);
    if (!p.measuring) C->DrawFocusRect(focusRect);
  }
}

void Engine::CloseHover(Pass& p) {
  // An anchor begun on an earlier line is reported from this line's start.
  const bool sameLine = anchorStartTop == p.r.top;
  A.HoverRect = TRect(sameLine ? anchorStartX : p.r.left, p.r.top, PenX(p), p.r.bottom);
  A.MouseLink = anchorCount;
  pointerOverAnchor = false;
}

void Engine::Body(Pass& p, std::string_view tag) {
  if (p.measuring) return;
  const AnsiString up = AnsiUpperCase(tag);
  if (Has(up, "BACKGROUND")) TilePicture(FindPicture(TagAttribute(tag, up, "BACKGROUND", true)), drawRect, false, false);
  if (Has(up, "BGCOLOR")) {
    TMarkupColor c;
    if (BodyColor(TagAttribute(tag, up, "BGCOLOR", false), c)) {
      SetTextBackground(TColor(c));
      fontBgSlot = TColor(c);
    }
    const TColor pen = C->Pen()->GetColor();
    FillStrip(drawRect);
    C->Pen()->SetColor(pen);
  }
}

void Engine::OfficeBody(Pass& p, std::string_view tag) {
  if (p.measuring || A.KeepColors) return;
  const AnsiString up = AnsiUpperCase(tag);
  // Picture attributes: an inline source draws at the pen; a picture object is tiled over the
  // rectangle (BACKGROUND) or drawn once in its top-left or top-right corner.
  auto picture = [&](std::string_view name, bool once, bool right) {
    if (!Has(up, name)) return;
    const AnsiString src = TagAttribute(tag, up, name, true);
    InlinePicture(p, src, true);
    TilePicture(FindPicture(src), drawRect, once, right);
  };
  picture("BACKGROUND", false, false);
  picture("BGTOPLEFT", true, false);
  picture("BGTOPRIGHT", true, true);
  if (!Has(up, "BGCOLOR")) return;
  const TColor from = ColorOrNone(TagAttribute(tag, up, "BGCOLOR", false));
  if (Has(up, "BGCOLORTO")) {
    const TColor to = ColorOrNone(TagAttribute(tag, up, "BGCOLORTO", false));
    const bool horizontal = !Has(up, "DIR") || UpperCase(TagAttribute(tag, up, "DIR", false)) == "H";
    FillGradientBands(C, from, to, clNone, 64, drawRect, horizontal);
    SetTextBackground(kNoColor);
    return;
  }
  fontBgSlot = from;
  SetTextBackground(from);
  if (from == kNoColor) return;
  const TColor pen = C->Pen()->GetColor();
  C->Pen()->SetColor(from);
  C->Rectangle(drawRect.left - 2, drawRect.top, drawRect.right, drawRect.bottom);
  C->Pen()->SetColor(pen);
}

void Engine::Font(Pass& p, std::string_view tag, bool closing) {
  TFont* f = CanvasFont();
  if (closing) {
    f->SetName(baseFont.GetName());
    f->SetHeight(baseFont.GetHeight());
    if (!p.measuring && !A.KeepColors) {
      SetFontColor(baseFont.GetColor());
      SetTextBackground(fontBgSlot);
    }
    return;
  }
  constexpr std::size_t none = std::string_view::npos;
  if (const std::size_t at = FindName(tag, "FACE"); at != none) f->SetName(ValueAt(tag, at, false));
  const bool colors = !p.measuring && !A.KeepColors;
  if (const std::size_t at = colors ? FindName(tag, " COLOR") : none; at != none) {
    const AnsiString v = ValueAt(tag, at, false);
    if (!v.empty()) SetFontColor(TColor(MarkupColor(v)));
  }
  if (const std::size_t at = colors ? FindName(tag, "BGCOLOR") : none; at != none) {
    fontBgSlot = textBackground;
    const AnsiString v = ValueAt(tag, at, false);
    if (!v.empty()) SetTextBackground(TColor(MarkupColor(v)));
  }
  int points = 0;
  // Sizes beyond any screen are kept to what a line can still show.
  if (FindName(tag, "SIZE") != none && FontSize(tag, points))
    f->SetSize(std::clamp(points, -kMaxFontPoints, kMaxFontPoints));
}

void Engine::Paragraph(Pass& p, std::string_view tag, bool closing) {
  if (closing) {
    p.lineEnd = true;
    if (!p.measuring) {
      SetTextBackground(pBgSlot);
      paragraphBackground = false;
    }
    return;
  }
  align = ParagraphAlign(tag, align);
  const AnsiString up = AnsiUpperCase(tag);
  if (Has(up, "INDENT")) indent = std::clamp(MarkupInt(TagAttribute(tag, up, "INDENT", false)), -kMaxPixels, kMaxPixels);
  if (!Has(up, "BGCOLOR") || p.measuring) return;
  const TColor c = ColorOrNone(TagAttribute(tag, up, "BGCOLOR", false));
  if (office && Has(up, "BGCOLORTO")) {
    paragraphBackground = true;
    FillGradientBands(C, c, ColorOrNone(TagAttribute(tag, up, "BGCOLORTO", false)), clNone, 64,
                      TRect(drawRect.left, p.r.top, drawRect.right, p.r.bottom + 2), true);
    SetTextBackground(kNoColor);
    return;
  }
  pBgSlot = textBackground;
  SetTextBackground(c);
  paragraphBackground = true;
  if (c == kNoColor) return;
  C->Pen()->SetColor(c);
  FillStrip(TRect(drawRect.left, p.r.top, drawRect.right, p.r.bottom));
}

void Engine::ListItem(Pass& p) {
  if (p.itemSeen) {
    p.overflow = true;  // a second item starts the next line
    return;
  }
  p.itemSeen = true;
  p.ln.Width += 12 * listLevel;
  p.pen.left += 12 * (listLevel - 1);
  if (!p.measuring && !(office && hidden)) {
    // The bullet the Symbol face shows at 0xB7 is the bullet of our code page (0x95).
    const AnsiString name = CanvasFont()->GetName();
    CanvasFont()->SetName("Symbol");
    TRect r(p.pen.left, p.pen.top, p.r.right, p.r.bottom);
    C->TextRect(r, listLevel % 2 ? AnsiString("\x95") : AnsiString("o"), 0);
    CanvasFont()->SetName(name);
  }
  p.pen.left += 12;
}

void Engine::Rule(Pass& p) {
  p.lineEnd = true;
  if (p.measuring) return;
  const TColor pen = C->Pen()->GetColor();
  C->Pen()->SetColor(clBlack);
  C->MoveTo(p.r.left, p.pen.bottom + 1);
  C->LineTo(p.r.right, p.pen.bottom + 1);
  C->Pen()->SetColor(pen);
}

}  // namespace htmlrender
