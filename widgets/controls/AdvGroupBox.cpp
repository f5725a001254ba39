/*
 * Lays out and paints a captioned frame and keeps the child controls inside it. GetCaptionRect
 * measures image and text; the caption height, the frame's rectangle and the children's inset
 * follow from it, so a change there moves them all. Setters that affect the space taken realign
 * the children as well as repainting, while colour, round edges and transparency only repaint.
 * Paint draws the caption, saves its pixels, draws the frame across it and then puts the pixels
 * back.
 */
#include "widgets/controls/AdvGroupBox.h"

#include <algorithm>

#include "widgets/drawing/VersionText.h"

using namespace advgroupbox;
// The frame styles by their full names: advgroupbox::bsNone and advgroupbox::bsSingle also name the form border styles.

TAdvCustomGroupBox::TAdvCustomGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {
  // An opaque control promises to cover its whole area. This one starts out transparent and lets
  // the parent show through.
  FControlStyle.Exclude(csOpaque);
  FCtl3D = false;
  FParentCtl3D = false;
}

TAdvCustomGroupBox::~TAdvCustomGroupBox() {
  // Ends the registration made in SetImages, so the list does not later notify a box that is gone.
  if (FImages) FImages->RemoveFreeNotification(this);
}

AnsiString TAdvCustomGroupBox::GetVersion() const { return VersionText(DWORD(GetVersionNr())); }

void TAdvCustomGroupBox::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TAdvCustomGroupBox::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Invalidate();
}

void TAdvCustomGroupBox::SetRoundEdges(bool Value) {
  if (FRoundEdges == Value) return;
  FRoundEdges = Value;
  Invalidate();
}

void TAdvCustomGroupBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  Invalidate();
  Realign();
}

void TAdvCustomGroupBox::SetCaptionPosition(TCaptionPosition Value) {
  if (FCaptionPosition == Value) return;
  FCaptionPosition = Value;
  Invalidate();
  Realign();
}

void TAdvCustomGroupBox::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
  Realign();
}

// The old list is let go before the new one is registered, so only the current list can trigger
// Notification. Setting null also resets the index to -1; switching to another list keeps it.
void TAdvCustomGroupBox::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  else FImageIndex = -1;
  Invalidate();
  Realign();
}

void TAdvCustomGroupBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGroupBox::Notification(AComponent, Operation);
  // The base class is told first. While the box itself is being destroyed the list is not cleared
  // this way, as that would repaint and realign a dying control.
  if (Operation == opRemove && AComponent == FImages && !ComponentState().Contains(csDestroying)) SetImages(nullptr);
}

void TAdvCustomGroupBox::Dispatch(TMessage& Message) {
  TCustomGroupBox::Dispatch(Message);
  // The raised look widens the frame: the children move in with it.
  if (Message.Msg == CM_CTL3DCHANGED) {
    Realign();
    Invalidate();
  }
}

int TAdvCustomGroupBox::GetBorderWidth() const {
  switch (FBorderStyle) {
    case advgroupbox::bsNone: return 1;
    case advgroupbox::bsSingle: return GetCtl3D() ? 2 : 1;
    case advgroupbox::bsDouble: return GetCtl3D() ? 4 : 2;
  }
  return 1;
}

TRect TAdvCustomGroupBox::GetCaptionRect() {
  TSize text{0, 0};
  AnsiString caption = GetCaption();
  if (!caption.empty()) {
    Canvas()->Font()->Assign(GetFont());
    // Only a starting rectangle: DT_CALCRECT with a single line fits it to the text, so a caption
    // wider than 1000 pixels is still measured in full.
    TRect calc(0, 0, 1000, 100);
    Canvas()->TextRect(calc, caption, DT_CALCRECT | DT_SINGLELINE);
    text = TSize(calc.Width(), calc.Height());
  }
  TSize image = ImageShown() ? TSize(FImages->Width(), FImages->Height()) : TSize(0, 0);
  // The gap counts only between an image and a text. A 16 by 16 image with text of 60 by 13 gives
  // w = 16 + 3 + 60 = 79 and h = 16 + 2 = 18; in a box 200 wide the left edge is 113 at the right
  // and 60 when centred.
  int gap = text.cx > 0 && image.cx > 0 ? 3 : 0;
  int w = image.cx + gap + text.cx;
  int h = std::max(image.cy, text.cy) + 2;
  TRect r;
  switch (FCaptionPosition) {
    case cpTopLeft: case cpBottomLeft: r.left = 8; break;
    case cpTopRight: case cpBottomRight: r.left = Width() - 8 - w; break;
    case cpTopCenter: case cpBottomCenter: r.left = (Width() - w) / 2; break;
  }
  r.right = r.left + w;
  r.top = TopPosition() ? 0 : Height() - h;
  r.bottom = r.top + h;
  return r;
}

int TAdvCustomGroupBox::GetCaptionHeight() { return std::max<int>(GetBorderWidth(), GetCaptionRect().Height()); }

TRect TAdvCustomGroupBox::GetBorderRect() {
  TRect r = GetClientRect();
  // Puts the frame line at half the caption's height: a caption 18 high at the top starts the
  // frame at 9. At the bottom the frame is raised only if there is a text or image to make room
  // for.
  int half = GetCaptionHeight() / 2;
  if (TopPosition()) {
    r.top += half;
  } else if (!GetCaption().empty() || ImageShown()) {
    r.bottom -= half;
    if (FBorderStyle == advgroupbox::bsDouble) r.bottom += 1;
  }
  return r;
}

// A client area of 200 by 100 with a top caption 18 high and a flat single frame becomes left 1,
// top 18, right 199, bottom 99, and after the last step 2, 19, 198, 98.
void TAdvCustomGroupBox::AdjustClientRect(TRect& Rect) {
  // Rebuilt from the incoming rectangle: the plain group box's own inset does not apply.
  int bw = GetBorderWidth();
  int room = std::max(bw, GetCaptionHeight());
  if (TopPosition()) {
    Rect.top += room;
    Rect.left += bw, Rect.right -= bw, Rect.bottom -= bw;
  } else {
    Rect.bottom -= room;
    Rect.left += bw, Rect.top += bw, Rect.right -= bw;
  }
  InflateRect(&Rect, -1, -1);
}

void TAdvCustomGroupBox::Paint() {
  TCanvas* C = Canvas();
  HDC dc = C->Handle();
  if (FTransparent) PaintParentBackground(this, dc);

  TRect cap = GetCaptionRect();
  TBitmap saved;
  // Two pixels wider than the caption, because the saved area takes in one extra column on either
  // side.
  saved.SetSize(std::max<int>(1, cap.Width() + 2), std::max<int>(1, cap.Height()));
  int textLeft = cap.left;
  if (ImageShown()) {
    FImages->Draw(C, cap.left, cap.top, FImageIndex, GetEnabled());
    // The 3 is the gap GetCaptionRect allowed for; the two have to agree or the text would not fit
    // its rectangle.
    textLeft = cap.left + FImages->Width() + 3;
  }
  C->Brush()->SetStyle(bsClear);
  AnsiString caption = GetCaption();
  if (!caption.empty()) {
    C->Font()->Assign(GetFont());
    TRect t(textLeft, cap.top, cap.right, cap.bottom);
    C->TextRect(t, caption, DT_SINGLELINE | DT_VCENTER);
  }
  // The caption's pixels are kept, so that the frame line crossing it can be undone.
  TRect keep(cap.left - 1, cap.top, cap.right + 1, cap.bottom);
  saved.Canvas()->CopyRect(TRect(0, 0, keep.Width(), keep.Height()), C, keep);

  TRect b = GetBorderRect();
  auto frame = [&](TColor color, int l, int t, int r, int bt) {
    C->Pen()->SetColor(color);
    // A clear brush leaves only the outline. A filled shape would wipe out the background and the
    // caption inside it.
    C->Brush()->SetStyle(bsClear);
    if (FRoundEdges) C->RoundRect(l, t, r, bt, 6, 6);
    else C->Rectangle(l, t, r, bt);
  };
  const int L = b.left, T = b.top, R = b.right, B = b.bottom;
  const TColor grey = TColor(0x808080);
  if (FBorderStyle == advgroupbox::bsSingle || FBorderStyle == advgroupbox::bsDouble) {
    if (GetCtl3D()) {
      // The white line lies one pixel down and to the right, and the grey one is drawn second so
      // that it wins where they cross. The double frame repeats the pair two pixels further in.
      frame(clWhite, L + 1, T + 1, R, B);
      frame(grey, L, T, R - 1, B - 1);
    } else {
      frame(FBorderColor, L, T, R, B);
    }
  }
  if (FBorderStyle == advgroupbox::bsDouble) {
    if (GetCtl3D()) {
      frame(clWhite, L + 3, T + 3, R - 2, B - 2);
      frame(grey, L + 2, T + 2, R - 3, B - 3);
    } else {
      frame(FBorderColor, L + 2, T + 2, R - 2, B - 2);
    }
  }
  if (!caption.empty() || ImageShown()) C->CopyRect(keep, saved.Canvas(), TRect(0, 0, keep.Width(), keep.Height()));
}

RK4T_PUBLISHED(TAdvCustomGroupBox)
RK4T_PUBLISHED(TAdvGroupBox)
