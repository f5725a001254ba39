/*
 * Draws and runs two buttons that show a picture beside their caption. Both hold a TButtonGlyph,
 * which cuts one bitmap into images for the button's states, works out where picture and text go,
 * and reports changes so that the button repaints. The bitmap button adds a kind that supplies
 * caption, modal result and a line-drawn picture. The speed button tracks its pressed look from
 * mouse messages and settles which button of a group is down by a message broadcast through the
 * parent. When painting, Layout comes before Draw, because it yields the picture's position.
 */
#include "platform/forms/Buttons.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/ThemePaint.h"

using namespace formspaint;

// ---- TButtonGlyph ----------------------------------------------------------------------------------

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {
  // The handler captures this, so the object has to stay at one address while its bitmap lives.
  FGlyph->OnChange = [this](TObject*) {
    // A glyph a whole number of squares wide holds that many images.
    int w = FGlyph->Width(), h = FGlyph->Height();
    // A 64 by 16 bitmap gives 4 images and a 16 by 16 one gives 1, while 20 by 16 or 80 by 16
    // leaves the count as it was. A count set before the bitmap is loaded is therefore replaced
    // when the new size fits. The height test comes first because it guards the division.
    if (h > 0 && w % h == 0 && w / h >= 1 && w / h <= 4) FNumGlyphs = w / h;
    if (OnChange) OnChange(nullptr);
  };
}

void TButtonGlyph::SetGlyph(TBitmap* Value) {
  // Null empties the bitmap instead of dropping it, so a pointer obtained from Glyph() stays
  // valid.
  if (Value) FGlyph->Assign(Value);
  else FGlyph->SetSize(0, 0);
}

void TButtonGlyph::SetNumGlyphs(int Value) {
  // The lower bound of 1 keeps GlyphSize from dividing by zero.
  FNumGlyphs = std::clamp(Value, 1, 4);
  if (OnChange) OnChange(nullptr);
}

TSize TButtonGlyph::GlyphSize() const {
  if (FGlyph->Empty()) return TSize(0, 0);
  // Whole-number division: a bitmap 50 wide with 4 images gives 12 pixels for each, and the 2
  // columns left over at the right are not drawn.
  return TSize(FGlyph->Width() / FNumGlyphs, FGlyph->Height());
}

void TButtonGlyph::Draw(TCanvas* Canvas, int X, int Y, TButtonState State, bool) {
  if (FGlyph->Empty()) return;
  TSize s = GlyphSize();
  int index = 0;
  // A state whose image is missing falls back to image 0, except the disabled one, where -1 asks
  // for the grey copy made below. With two images, bsDown and bsExclusive both use image 0.
  switch (State) {
    case bsDisabled: index = FNumGlyphs > 1 ? 1 : -1; break;
    case bsDown: index = FNumGlyphs > 2 ? 2 : 0; break;
    case bsExclusive: index = FNumGlyphs > 3 ? 3 : 0; break;
    default: index = 0; break;
  }
  TColor transparent = FGlyph->GetTransparentColor();
  if (index >= 0) {
    Canvas->BrushCopy(TRect(X, Y, X + s.cx, Y + s.cy), FGlyph.get(), TRect(index * s.cx, 0, (index + 1) * s.cx, s.cy),
                      transparent);
    return;
  }
  // The disabled image made from the up one: its pixels lightened to grey.
  TBitmap grey;
  grey.SetSize(s.cx, s.cy);
  // Resolved to plain RGB once, so that it can be compared with the resolved pixels and serve as
  // the key of the grey bitmap too.
  COLORREF key = ColorToRGB(transparent);
  for (int y = 0; y < s.cy; ++y)
    for (int x = 0; x < s.cx; ++x) {
      COLORREF c = ColorToRGB(FGlyph->Canvas()->Pixels(x, y));
      if (c == key) {
        // Transparent pixels keep the key colour, so the closing BrushCopy still leaves them out.
        grey.Canvas()->SetPixels(x, y, static_cast<TColor>(key));
        continue;
      }
      int l = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
      // The weights add up to 100, so l runs from 0 to 255 and ends between 128 and 255. Pure red
      // gives 76 and becomes 166; black becomes 128.
      l = 128 + l / 2;
      grey.Canvas()->SetPixels(x, y, static_cast<TColor>(RGB(l, l, l)));
    }
  Canvas->BrushCopy(TRect(X, Y, X + s.cx, Y + s.cy), &grey, TRect(0, 0, s.cx, s.cy), static_cast<TColor>(key));
}

TRect TButtonGlyph::Layout(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout ALayout,
                           int Margin, int Spacing, TPoint& GlyphPos) const {
  TSize g = GlyphSize();
  TSize t(0, 0);
  if (!Caption.empty()) {
    // With DT_CALCRECT the call draws nothing and sets the right and bottom edges of r to the size
    // of the text.
    RECT r(0, 0, Client.Width(), 0);
    DrawText(formspaint::FontDC(Canvas), Caption.c_str(), int(Caption.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    t = TSize(r.right, r.bottom);
  }
  bool horz = ALayout == blGlyphLeft || ALayout == blGlyphRight;
  // Spacing stands between two things. Without a picture or without a caption it has to be 0, or
  // the one that is left would sit off centre.
  if (g.cx == 0 || t.cx == 0) Spacing = 0;
  int total = horz ? g.cx + Spacing + t.cx : g.cy + Spacing + t.cy;
  int avail = horz ? Client.Width() : Client.Height();
  // A negative margin centres picture and caption as one block. With 100 pixels of room, a picture
  // of 16, spacing 4 and text of 40, the total is 60 and the margin 20, so the text starts at 40.
  // If the block is larger than the room, the margin goes negative and both ends overhang alike.
  if (Margin < 0) Margin = (avail - total) / 2;
  TRect text;
  int cx = Client.left + (Client.Width() - (horz ? 0 : 0)) / 2;
  int cy = Client.top + Client.Height() / 2;
  switch (ALayout) {
    case blGlyphLeft:
      GlyphPos = TPoint(Client.left + Margin, cy - g.cy / 2);
      // The bottom edge is the top plus the full text height, so an odd height loses no pixel: 13
      // pixels around a centre of 20 run from 14 to 27.
      text = TRect(GlyphPos.x + g.cx + Spacing, cy - t.cy / 2, GlyphPos.x + g.cx + Spacing + t.cx, cy - t.cy / 2 + t.cy);
      break;
    case blGlyphRight:
      // Here the margin counts from the far edge and the caption is placed back from the picture;
      // blGlyphBottom does the same vertically.
      GlyphPos = TPoint(Client.right - Margin - g.cx, cy - g.cy / 2);
      text = TRect(GlyphPos.x - Spacing - t.cx, cy - t.cy / 2, GlyphPos.x - Spacing, cy - t.cy / 2 + t.cy);
      break;
    case blGlyphTop:
      GlyphPos = TPoint(cx - g.cx / 2, Client.top + Margin);
      text = TRect(cx - t.cx / 2, GlyphPos.y + g.cy + Spacing, cx - t.cx / 2 + t.cx, GlyphPos.y + g.cy + Spacing + t.cy);
      break;
    case blGlyphBottom:
      GlyphPos = TPoint(cx - g.cx / 2, Client.bottom - Margin - g.cy);
      text = TRect(cx - t.cx / 2, GlyphPos.y - Spacing - t.cy, cx - t.cx / 2 + t.cx, GlyphPos.y - Spacing);
      break;
  }
  return text;
}

// ---- TBitBtn ---------------------------------------------------------------------------------------

namespace {

struct KindInfo {
  const char* caption;
  TModalResult result;
};
// SetKind and IsCustomCaption index this table by TBitBtnKind, so its order must follow the enum.
// The first entry keeps the indexes aligned for bkCustom. Close has no modal result because Click
// closes the form itself.
const KindInfo kKinds[] = {{"", mrNone},        {"OK", mrOk},         {"Cancel", mrCancel}, {"&Help", mrNone},
                           {"&Yes", mrYes},     {"&No", mrNo},        {"&Close", mrNone},   {"Abort", mrAbort},
                           {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll}};

// The kinds' own glyphs, drawn as lines so that they scale with nothing and need no resource.
void DrawKindGlyph(HDC dc, TBitBtnKind kind, int x, int y, bool enabled) {
  // Returns the object that was selected before; the caller must pass it to restore, or the new
  // pen leaks.
  auto pen = [&](COLORREF c) {
    HPEN p = CreatePen(PS_SOLID, 2, enabled ? c : RGB(160, 160, 160));
    return SelectObject(dc, p);
  };
  // Selecting the old object hands back the temporary pen, which may be deleted only once it is
  // out of the device context.
  auto restore = [&](HGDIOBJ old) { DeleteObject(SelectObject(dc, old)); };
  switch (kind) {
    case bkOK: case bkYes: case bkAll: {
      HGDIOBJ old = pen(RGB(16, 124, 16));
      MoveToEx(dc, x + 2, y + 8, nullptr);
      LineTo(dc, x + 6, y + 12);
      LineTo(dc, x + 13, y + 3);
      if (kind == bkAll) {
        MoveToEx(dc, x + 6, y + 8, nullptr);
        LineTo(dc, x + 8, y + 10);
      }
      restore(old);
      break;
    }
    case bkCancel: case bkNo: case bkAbort: case bkClose: {
      HGDIOBJ old = pen(kind == bkClose ? RGB(96, 96, 96) : RGB(196, 43, 28));
      MoveToEx(dc, x + 3, y + 3, nullptr);
      LineTo(dc, x + 12, y + 12);
      MoveToEx(dc, x + 12, y + 3, nullptr);
      LineTo(dc, x + 3, y + 12);
      restore(old);
      break;
    }
    case bkHelp: {
      // A blue disc with a white question mark.
      HBRUSH b = CreateSolidBrush(enabled ? kAccent : RGB(160, 160, 160));
      HGDIOBJ ob = SelectObject(dc, b);
      // The null pen leaves the disc without an outline. It is a stock object, so just the brush
      // needs deleting afterwards.
      HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
      Ellipse(dc, x + 1, y + 1, x + 16, y + 16);
      SelectObject(dc, op);
      DeleteObject(SelectObject(dc, ob));
      SetBkMode(dc, TRANSPARENT);
      COLORREF oc = SetTextColor(dc, RGB(255, 255, 255));
      RECT r(x + 1, y + 1, x + 16, y + 16);
      DrawText(dc, "?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SetTextColor(dc, oc);
      break;
    }
    case bkRetry: {
      // Three quarters of a circle with the arrow head at its end.
      HGDIOBJ old = pen(RGB(16, 124, 16));
      // GDI draws arcs counter-clockwise by default, here from the top over the left and the
      // bottom to the right side, where the arrow head sits.
      Arc(dc, x + 2, y + 2, x + 15, y + 15, x + 8, y + 2, x + 15, y + 8);
      MoveToEx(dc, x + 11, y + 9, nullptr);
      LineTo(dc, x + 14, y + 6);
      LineTo(dc, x + 16, y + 9);
      restore(old);
      break;
    }
    case bkIgnore: {
      HGDIOBJ old = pen(RGB(96, 96, 96));
      MoveToEx(dc, x + 2, y + 8, nullptr);
      LineTo(dc, x + 13, y + 8);
      MoveToEx(dc, x + 9, y + 4, nullptr);
      LineTo(dc, x + 13, y + 8);
      LineTo(dc, x + 9, y + 12);
      restore(old);
      break;
    }
    default: break;
  }
}

}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TCustomButton(AOwner) {
  FGlyph.OnChange = [this](TObject*) { Invalidate(); };
}

// FGlyph is destroyed after this body has run, so the handler is cut first; a late change would
// otherwise call Invalidate on a button already being torn down.
TBitBtn::~TBitBtn() { FGlyph.OnChange = nullptr; }

// Decides whether the caption is written to the stream: the text a kind supplies is left out, an
// edited one is kept.
bool TBitBtn::IsCustomCaption() const {
  if (FKind == bkCustom) return IsCaptionStored();
  return GetCaption() != kKinds[FKind].caption;
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Going back to bkCustom leaves caption, result and the Default and Cancel flags as the former
  // kind set them.
  if (Value != bkCustom) {
    // A caption read before the kind (the stream's order) stays.
    if (!ComponentState().Contains(csLoading) || GetCaption().empty()) SetCaption(kKinds[Value].caption);
    SetModalResult(kKinds[Value].result);
    // Both flags are written together, so a change from bkOK to bkCancel also clears Default. bkNo
    // sets Cancel just as bkCancel does.
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
  }
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}
void TBitBtn::SetMargin(int Value) {
  // Negative values all become -1, which Layout reads as centred.
  FMargin = std::max(-1, Value);
  Invalidate();
}
void TBitBtn::SetSpacing(int Value) {
  FSpacing = Value;
  Invalidate();
}

// For bkClose the ordinary click runs first and the form closes after it. Without a parent form
// the plain click below runs instead, so the handler is still called once.
void TBitBtn::Click() {
  if (FKind == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      TCustomButton::Click();
      form->Close();
      return;
    }
  }
  TCustomButton::Click();
}

void TBitBtn::PaintContent(const TRect& Content, bool Enabled) {
  TCanvas* c = Canvas();
  // A bitmap supplied by the user wins over the kind's own picture.
  bool kindGlyph = FKind != bkCustom && FGlyph.Glyph()->Empty();
  TPoint gp;
  TRect text;
  if (kindGlyph) {
    // A kind's glyph is 16 pixels square.
    TBitmap placeholder;
    // A blank bitmap of the picture's size lets the same Layout place the line drawing, so both
    // sorts of picture follow the same margin and spacing rules.
    placeholder.SetSize(16, 16);
    TButtonGlyph probe;
    probe.SetGlyph(&placeholder);
    text = probe.Layout(c, Content, GetText(), FLayout, FMargin, FSpacing, gp);
    DrawKindGlyph(c->Handle(), FKind, gp.x, gp.y, Enabled);
  } else {
    text = FGlyph.Layout(c, Content, GetText(), FLayout, FMargin, FSpacing, gp);
    FGlyph.Draw(c, gp.x, gp.y, Enabled ? (FPressed ? bsDown : bsUp) : bsDisabled);
  }
  formspaint::Text(c, GetText(), text, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOCLIP, Enabled);
}

// ---- TSpeedButton ----------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Mouse capture keeps moves and the release coming when the pointer leaves the button, which
  // MouseMove and MouseUp count on.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  FWidth = 23;
  FHeight = 22;
  FGlyph.OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() { FGlyph.OnChange = nullptr; }

void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // Brings the look in line with FDown once the properties have been read.
  FState = FDown ? bsExclusive : bsUp;
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  // Outside a group a button cannot stay down, so GroupIndex has to be set before Down; with index
  // 0 a request for true turns into false.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // Here Value is false, as equal values have returned already, so this refuses to raise a down
  // button by request. When another button of the group goes down, Dispatch clears FDown directly
  // and passes this test by.
  if (FDown && !FAllowAllUp && !ComponentState().Contains(csLoading)) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  if (Value) UpdateExclusive();
}

// The message carries the group number and the sender, and the buttons sort themselves out in
// Dispatch. Without a parent or a group there is nobody to tell.
void TSpeedButton::UpdateExclusive() {
  if (!FParent || FGroupIndex == 0) return;
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  FParent->Broadcast(m);
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      // Other kinds of button (glow buttons) share the message: only speed buttons are a group here.
      auto* sender = dynamic_cast<TSpeedButton*>(reinterpret_cast<TControl*>(Message.LParam));
      // If A is down and B of the same group goes down, A receives B's message, finds both down
      // and comes up. A sender that is not down, as after a change of GroupIndex, just passes on
      // its AllowAllUp setting.
      if (sender && static_cast<int>(Message.WParam) == FGroupIndex && sender != this) {
        if (sender->FDown && FDown) {
          FDown = false;
          FState = bsUp;
          Invalidate();
        }
        // AllowAllUp holds for the whole group, so the sender's value spreads. The field is
        // written directly because the setter would broadcast again and the buttons would answer
        // each other without end.
        FAllowAllUp = sender->FAllowAllUp;
      }
      return;
    }
    case CM_MOUSEENTER:
      FMouseInControl = true;
      if (FFlat && GetEnabled()) Invalidate();
      break;
    case CM_MOUSELEAVE:
      FMouseInControl = false;
      if (FFlat && GetEnabled()) Invalidate();
      break;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), GetText()) && GetEnabled() && Visible() && FParent &&
          FParent->Showing()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_ENABLEDCHANGED: case CM_TEXTCHANGED: case CM_FONTCHANGED:
      Invalidate();
      break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && GetEnabled()) {
    // A button held down by its group keeps its look while pressed, but the drag still starts so
    // that MouseUp can toggle it.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Leaving the button during a drag drops the pressed look and coming back restores it, which
  // shows whether a release would click.
  TButtonState s = FDown ? bsExclusive : bsUp;
  if (GetClientRect().Contains(TPoint(X, Y))) s = FDown ? bsExclusive : bsDown;
  if (s != FState) {
    FState = s;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  bool inside = GetClientRect().Contains(TPoint(X, Y));
  if (FGroupIndex == 0) {
    // The state returns to up before Click, so a handler finds the button released.
    FState = bsUp;
    Invalidate();
    // Click came from the base already (csClickEvents is off: fire here).
    if (inside) Click();
    return;
  }
  if (inside) {
    // SetDown may refuse to raise the button; FDown then stays true and Click still fires.
    SetDown(!FDown);
    if (FDown || FAllowAllUp) Click();
    else FState = bsExclusive;
  }
  // Also clears the pressed look when the mouse was released outside the button.
  if (!FDown) FState = bsUp;
  Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}
void TSpeedButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}
void TSpeedButton::SetMargin(int Value) {
  FMargin = std::max(-1, Value);
  Invalidate();
}
void TSpeedButton::SetSpacing(int Value) {
  FSpacing = Value;
  Invalidate();
}
void TSpeedButton::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  TRect r = GetClientRect();
  bool enabled = GetEnabled();
  // Disabled replaces the state for this painting alone; FState is kept and shows again once the
  // button is enabled.
  TButtonState state = enabled ? FState : bsDisabled;
  bool down = state == bsDown || state == bsExclusive;
  if (FFlat) {
    if (!FTransparent) FillRect(dc, r, ColorToRGB(FColor));
    if (down) {
      // A button held down by its group has the plain face colour until the mouse is over it; the
      // pressed fill is for the rest.
      FillRect(dc, r, state == bsExclusive && !FMouseInControl ? kFace : kPressedFill);
      FrameRect(dc, r, kAccent);
    } else if (FMouseInControl && enabled) {
      FillRect(dc, r, kHotFill);
      FrameRect(dc, r, kAccent);
    }
  } else {
    Look look = !enabled ? Look::Disabled : down ? Look::Pressed : FMouseInControl ? Look::Hot : Look::Normal;
    PushButton(dc, r, look);
  }
  c->Font()->Assign(GetFont());
  TRect content = r;
  // Leaves 2 pixels for the frame, so a button of 23 by 22 has 19 by 18 for its content. The shift
  // by one pixel below makes a pressed button seem to sink.
  InflateRect(&content, -2, -2);
  if (down) OffsetRect(&content, 1, 1);
  TPoint gp;
  TRect text = FGlyph.Layout(c, content, GetText(), FLayout, FMargin, FSpacing, gp);
  FGlyph.Draw(c, gp.x, gp.y, state);
  formspaint::Text(c, GetText(), text, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOCLIP, enabled);
}

RK4T_PUBLISHED(TBitBtn)
RK4T_PUBLISHED(TSpeedButton)
