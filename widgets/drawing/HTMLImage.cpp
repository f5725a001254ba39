/*
 * Shows one picture, owned by the control, and places it anew at every paint from the current
 * sizes. The picture's change event invalidates the control, and its download events are passed on
 * with the control as sender. Loading the control hands the screen resolution to the picture,
 * which bases its reported size, and so the placement, on it.
 */
#include "widgets/drawing/HTMLImage.h"

#include <algorithm>

THTMLImage::THTMLImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<THTMLPicture>()) {
  FPicture->OnChange = [this](TObject*) { Invalidate(); };
  // The control's handler is looked up when the event fires, so it may be assigned or changed
  // later.
  FPicture->OnDownLoadError = [this](TObject*, const AnsiString& err) {
    if (OnDownLoadError) OnDownLoadError(this, err);
  };
  FPicture->OnDownLoadComplete = [this](TObject*) {
    if (OnDownLoadComplete) OnDownLoadComplete(this);
  };
  FPicture->OnDownLoadCancel = [this](TObject*, bool& Cancel) {
    if (OnDownLoadCancel) OnDownLoadCancel(this, Cancel);
  };
  FPicture->OnDownLoadProgress = [this](TObject*, DWORD size, DWORD total) {
    if (OnDownLoadProgress) OnDownLoadProgress(this, size, total);
  };
  FWidth = 100;
  FHeight = 100;
}

// The picture is destroyed after this body, so its link to Invalidate is cut while the control is
// still whole.
THTMLImage::~THTMLImage() { FPicture->OnChange = nullptr; }

void THTMLImage::SetHTMLPicture(THTMLPicture* Value) {
  // Copies into the control's own picture; Value stays with the caller. The repaint below is
  // needed because assigning null raises no change event.
  FPicture->Assign(Value);
  Invalidate();
}

void THTMLImage::SetPicturePosition(TPicturePosition Value) {
  if (Value == FPicturePosition) return;
  FPicturePosition = Value;
  Invalidate();
}

void THTMLImage::Loaded() {
  TGraphicControl::Loaded();
  // Every device context of the window system has the screen's resolution.
  HDC dc = GetScreenDC();
  FPicture->PixelsPerInchX = GetDeviceCaps(dc, LOGPIXELSX);
  FPicture->PixelsPerInchY = GetDeviceCaps(dc, LOGPIXELSY);
}

void THTMLImage::Paint() {
  TGraphicControl::Paint();
  if (FPicture->Empty()) return;
  TCanvas* c = Canvas();
  const int W = Width(), H = Height(), w = FPicture->Width(), h = FPicture->Height();
  // Room left over, at least 0: a width of 100 and a picture of 40 give right = 60 and a centred x
  // of 30, while a picture of 140 gives 0 for both.
  const int right = std::max(0, W - w), bottom = std::max(0, H - h);
  switch (FPicturePosition) {
    case bpTopLeft: c->Draw(0, 0, FPicture.get()); break;
    case bpTopRight: c->Draw(right, 0, FPicture.get()); break;
    case bpBottomLeft: c->Draw(0, bottom, FPicture.get()); break;
    case bpBottomRight: c->Draw(right, bottom, FPicture.get()); break;
    case bpCenter: c->Draw(right / 2, bottom / 2, FPicture.get()); break;
    case bpTiled:
      // A picture without an image measures 0: stepping by 0 would never end.
      if (w <= 0 || h <= 0) break;
      for (int y = 0; y < H; y += h)
        for (int x = 0; x < W; x += w) c->Draw(x, y, FPicture.get());
      break;
    case bpStretched: {
      // The picture scales to the rectangle only with its Stretch on.
      const bool stretch = FPicture->GetStretch();
      // Switched on for this one draw, then put back to the picture's own setting.
      FPicture->SetStretch(true);
      c->StretchDraw(TRect(0, 0, W, H), FPicture.get());
      FPicture->SetStretch(stretch);
      break;
    }
  }
}

RK4T_PUBLISHED(THTMLImage)
