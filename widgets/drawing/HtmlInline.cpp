// Inline pictures and controls of the mini-HTML renderer: IMG sources (image lists, file icons,
// named and addressed pictures), the CONTROL tag, and the hit test and advance they share.
#include <algorithm>
#include <cmath>

#include "widgets/drawing/AdvXPVS.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/HtmlEngine.h"

namespace htmlrender {

THTMLPicture* Engine::FindPicture(const AnsiString& src) {
  if (src.find(':') == AnsiString::npos) return A.PictureContainer ? A.PictureContainer->FindPicture(src) : nullptr;
  if (src.find("://") == AnsiString::npos || !A.PictureCache) return nullptr;
  THTMLPicture* pic = A.PictureCache->FindPicture(src);
  if (pic) return pic;
  pic = A.PictureCache->AddPicture();
  pic->AsyncLoad = false;
  try {
    pic->LoadFromURL(src);
  } catch (const Exception&) {
    // Bytes that are no image: the picture stays in the cache without an image and is skipped.
  }
  return A.PictureCache->FindPicture(src);
}

void Engine::TilePicture(THTMLPicture* pic, const TRect& area, bool once, bool right) {
  if (!pic || pic->Empty()) return;
  const int w = pic->Width(), h = pic->Height();
  if (w <= 0 || h <= 0) return;
  HDC dc = C->Handle();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  if (once) {
    C->Draw(right ? area.right - w : area.left, area.top, pic);
  } else {
    for (int y = area.top; y < area.bottom; y += h)
      for (int x = area.left; x < area.right; x += w) C->Draw(x, y, pic);
  }
  RestoreDC(dc, saved);
  C->Refresh();  // the saved state may predate the canvas's own objects
}

void Engine::InlinePicture(Pass& p, const AnsiString& src, bool draw) {
  const AnsiString up = UpperCase(src);
  if (up.find("IDX:") != AnsiString::npos) {
    const int index = MarkupInt(std::string_view(src).substr(std::min<std::size_t>(4, src.size())));
    TCustomImageList* images = A.Images;
    if (images && index >= 0 && index < images->Count()) {
      controlWidth = DpiX(images->Width());
      controlHeight = DpiY(images->Height());
      if (draw && !A.Printing) {
        images->Draw(C, p.pen.left, p.r.top, index, true);
      } else if (draw) {
        TBitmap bmp;
        images->GetBitmap(index, &bmp);
        const int w = int(std::lround(images->Width() * A.ResFactor)), h = int(std::lround(images->Height() * A.ResFactor));
        PrintBitmap(C, TRect(p.pen.left, p.r.top, p.pen.left + w, p.r.top + h), &bmp);
      }
    }
  }
  const bool small = up.find("SSYS:") != AnsiString::npos;
  if (small || up.find("LSYS:") != AnsiString::npos) {
    TSize size;
    DrawShellIcon(C, p.pen.left, p.r.top, src.substr(std::min<std::size_t>(5, src.size())), !small, draw,
                  A.Printing, A.ResFactor, size);
    controlWidth = DpiX(size.cx);
    controlHeight = DpiY(size.cy);
  }
}

void Engine::PlacePicture(Pass& p, const AnsiString& src, int w, int h, bool draw) {
  const bool stretched = w > 0 && h > 0;
  controlWidth = controlHeight = 0;
  InlinePicture(p, src, draw);
  THTMLPicture* pic = FindPicture(src);
  if (!pic || pic->Empty()) return;
  if (draw) {
    if (stretched) {
      pic->SetStretch(true);
      C->StretchDraw(TRect(p.pen.left, p.r.top, p.pen.left + w, p.r.top + h), pic);
    } else {
      if (!office && pic->GetFrameCount() > 1) {
        // An animation frame replaces the last one drawn there.
        SetTextBackground(entryBackground);
        C->Pen()->SetColor(entryBackground);
        C->Rectangle(p.pen.left, p.r.top, p.pen.left + pic->GetMaxWidth(), p.r.top + pic->GetMaxHeight());
      }
      // A GIF frame is the whole composed screen, so it goes at the pen, not at its own offset.
      C->Draw(p.pen.left, p.r.top, pic);
    }
  }
  controlWidth = DpiX(stretched ? w : pic->GetMaxWidth());
  controlHeight = DpiY(stretched ? h : pic->GetMaxHeight());
}

void Engine::Image(Pass& p, std::string_view tag) {
  ++imageCount;
  const AnsiString up = AnsiUpperCase(tag);
  // Sources keep their case: file names on this system depend on it.
  const AnsiString src = TagAttribute(tag, up, "SRC", true);
  const int w = std::clamp(MarkupInt(TagAttribute(tag, up, "WIDTH", false)), -kMaxPixels, kMaxPixels);
  const int h = std::clamp(MarkupInt(TagAttribute(tag, up, "HEIGHT", false)), -kMaxPixels, kMaxPixels);
  const bool hasAlt = up.find("ALT") != AnsiString::npos;
  // A picture of a live anchor under the point shows its ALT picture instead, in this very pass.
  if (hasAlt && inAnchor && p.positioned) {
    PlacePicture(p, src, w, h, false);
    if (Over(p)) hoveredImage = imageCount;
  }
  PlacePicture(p, hasAlt && hoveredImage == imageCount ? TagAttribute(tag, up, "ALT", true) : src, w, h,
               !p.measuring);
  HitAndAdvance(p, nullptr);
  if (p.overflow) return;
  const int gh = GhHeight();
  switch (ImageAlign(tag)) {
    case iaTop: p.ln.TextLift = p.ln.Height - gh; break;
    case iaMiddle: p.ln.TextLift = std::max(0, p.ln.Height - gh) / 2; break;
    case iaNone: break;
  }
  if (office && up.find("WRAP") != AnsiString::npos) {
    p.ln.Height = gh;
    p.ln.TextLift = 0;
  }
}

void Engine::Control(Pass& p, std::string_view tag) {
  std::string_view body = tag.substr(std::min<std::size_t>(8, tag.size()));
  if (!body.empty() && body.back() == '>') body.remove_suffix(1);
  const TControlTag ct = ParseControlTag(body);
  if (ct.Width.empty()) return;
  int w = 0;
  // A width that is not a whole number lays out with the width it is drawn with: its leading number.
  if (!ct.WidthValue(w)) w = MarkupInt(ct.Width);
  w = std::clamp(w, -kMaxPixels, kMaxPixels);
  controlWidth = w;
  controlHeight = GhHeight() + 6;
  if (!p.measuring) DrawControl(p, ct, w);
  if (ct.Type == "BUTTON") {
    controlHeight = 18;
  } else if (ct.Type == "COMBO") {
    controlHeight = 25;
  } else if (ct.Type == "CHECK" || ct.Type == "RADIO") {
    controlWidth = controlHeight = 16;
  }
  HitAndAdvance(p, &ct);
}

void Engine::DrawControl(Pass& p, const TControlTag& ct, int w) {
  C->Pen()->SetColor(themed ? TColor(0x00B99D7F) : TColor(0x00808080));
  SetTextBackground(kNoColor);
  const int x = p.pen.left, b = p.pen.bottom, h = p.ln.Height;
  HDC dc = C->Handle();
  // Themed through the painter; classic frame controls when themes are off.
  auto part = [&](const char16_t* cls, int partId, int state, TRect rc, UINT frameType, UINT frameState) {
    HTHEME theme = themed ? AdvXPVS::OpenThemeData(A.WindowHandle, cls) : nullptr;
    if (theme) {
      AdvXPVS::DrawThemeBackground(theme, dc, partId, state, &rc, nullptr);
      AdvXPVS::CloseThemeData(theme);
    } else {
      DrawFrameControl(dc, &rc, frameType, frameState);
    }
  };
  const AnsiString& type = ct.Type;
  if (type == "EDIT" || type == "PASSWORD" || type == "MASK") {
    C->Rectangle(x, b - h + 3, x + w, b + 1);
    // Values are shown as typed: an ampersand is no accelerator prefix in an edit.
    TRect tr(x + 2, b - h + 4, x + w, b);
    C->TextRect(tr, type == "PASSWORD" ? AnsiString(ct.Value.size(), '*') : ct.Value, DT_NOPREFIX);
  } else if (type == "COMBO") {
    controlHeight = 25;
    C->Rectangle(x, b - h + 3, x + w, b + 1);
    TRect tr(x + 2, b - h + 6, x + w - 17, b);
    C->TextRect(tr, ct.Value, DT_NOPREFIX);
    const bool hot = x - 2 < A.XPos && A.XPos < x - 2 + w && b - 25 - 2 < A.YPos && A.YPos < b - 2;
    part(u"combobox", CP_DROPDOWNBUTTON, hot ? CBXS_HOT : CBXS_NORMAL, TRect(x + w - 19, b - h + 6, x + w - 3, b - 2),
         DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  } else if (type == "CHECK") {
    const bool checked = ct.Checked();
    part(u"button", BP_CHECKBOX, checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, TRect(x + 2, b - 15, x + 15, b),
         DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? UINT(DFCS_CHECKED) : 0u));
  } else if (type == "RADIO") {
    const bool checked = ct.Checked();
    part(u"button", BP_RADIOBUTTON, checked ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL, TRect(x + 2, b - 14, x + 14, b),
         DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_FLAT | (checked ? UINT(DFCS_CHECKED) : 0u));
  } else if (type == "BUTTON") {
    controlHeight = 24;
    const bool hot = x - 2 < A.XPos && A.XPos < x - 2 + w && b - 24 - 2 < A.YPos && A.YPos < b - 2;
    const bool pressed = hot && A.MouseDown;
    TRect face(x + 2, b - 20, x + w - 2, b);
    part(u"button", BP_PUSHBUTTON, pressed ? PBS_PRESSED : hot ? PBS_HOT : PBS_NORMAL, face, DFC_BUTTON,
         DFCS_BUTTONPUSH | (pressed ? UINT(DFCS_PUSHED) : 0u));
    InflateRect(&face, -2, -2);
    C->TextRect(face, ct.Value, DT_CENTER);
  }
}

bool Engine::Over(const Pass& p) const {
  const int x = PenX(p);
  return p.positioned && A.XPos > x && A.XPos < x + controlWidth && A.YPos > p.r.top && A.YPos < p.r.top + controlHeight;
}

void Engine::HitAndAdvance(Pass& p, const TControlTag* ct) {
  Line& ln = p.ln;
  const bool over = Over(p);
  if (!ct) {
    if (over && inAnchor) {
      ln.ControlHit = true;
      A.AnchorVal = currentLink;
      hoveredImage = imageCount;
    }
  } else if (p.positioned && (over || (A.HitTest && A.ControlID == ct->ID))) {
    const int x = PenX(p);
    ln.ControlHit = true;
    A.AnchorVal = "ctrl";
    A.ControlRect = TRect(x, p.r.top, x + controlWidth, p.r.top + controlHeight);
    A.ControlValue = ct->Value;
    A.ControlID = ct->ID;
    A.ControlType = ct->Type;
    hoveredImage = imageCount;
  }
  // What does not fit the rest of the line starts the next one, unless it is wider than a line.
  if (!p.positioned && ln.Width + controlWidth > p.r.Width() && controlWidth < p.r.Width()) {
    p.overflow = true;
    return;
  }
  ln.Width += controlWidth;
  p.pen.left += controlWidth;
  ln.Height = std::max(ln.Height, controlHeight);
}

}  // namespace htmlrender
