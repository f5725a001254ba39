#pragma once
// A graphic control that shows one mini-HTML picture.
//
// Rules a user can check: the picture is placed by PicturePosition inside the control: in a corner
// or centred (never left of or above the control's origin when larger than it), tiled from the
// top-left corner in steps of its size (nothing at all when its width or height is 0), or stretched
// over the whole control. A change of the picture or of the position repaints the control.
#include <memory>

#include "platform/forms/Controls.h"
#include "widgets/drawing/HTMLPicture.h"

RK4T_ENUM(TPicturePosition, bpTopLeft, bpTopRight, bpBottomLeft, bpBottomRight, bpCenter, bpTiled, bpStretched);

class THTMLImage : public TGraphicControl {
  RK4T_CLASS(THTMLImage, TGraphicControl)
 public:
  explicit THTMLImage(TComponent* AOwner);
  ~THTMLImage() override;

  THTMLPicture* GetHTMLPicture() const { return FPicture.get(); }
  void SetHTMLPicture(THTMLPicture* Value);
  TPicturePosition GetPicturePosition() const { return FPicturePosition; }
  void SetPicturePosition(TPicturePosition Value);

  TDownloadErrorEvent OnDownLoadError;
  TDownloadCompleteEvent OnDownLoadComplete;
  TDownloadCancelEvent OnDownLoadCancel;
  TDownloadProgressEvent OnDownLoadProgress;

  RK4T_PROPERTY(HTMLPicture);
  RK4T_PROPERTY(PicturePosition).Default(bpTopLeft);
  RK4T_EVENT(OnDownLoadError);
  RK4T_EVENT(OnDownLoadComplete);
  RK4T_EVENT(OnDownLoadCancel);
  RK4T_EVENT(OnDownLoadProgress);

 protected:
  void Loaded() override;
  void Paint() override;

 private:
  std::unique_ptr<THTMLPicture> FPicture;
  TPicturePosition FPicturePosition = bpTopLeft;
};
