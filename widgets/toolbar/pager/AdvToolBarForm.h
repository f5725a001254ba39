#pragma once
// A form without the system caption and frame, for a pager whose caption bar serves as the caption.
//
// Rules a user can check:
// - The window has no caption and no frame of the desktop; it keeps its taskbar entry and window
//   menu. A drop shadow comes where the desktop gives one.
// - While the form is neither maximised nor minimised, its edges size it: 3 px at the top and left,
//   12 px at the right and bottom, and 20 x 20 squares at the corners (every point of a corner square
//   sizes by that corner).
// - Maximised, it fills the work area of the monitor it stands on most.
// - Its outline is a thin rounded frame in the caption text colour of its last pager (black for a
//   white caption text, grey without a pager); inside it the client shows the form's Color.
// - On the newer look (IsVista) the rounded window region and the 1 px client inset are not used,
//   and neither is the 3 px overhang of the maximised window; the pager's CanMove is then the
//   program's to set.
#include "platform/forms/Forms.h"

class TAdvToolBarPager;

class TAdvToolBarForm : public TForm {
  RK4T_CLASS(TAdvToolBarForm, TForm)
 public:
  using TForm::TForm;

  static constexpr int RegionInset = 3;
  static constexpr int CornerEllipse = 18;
  static constexpr int EdgeTopLeft = 3, EdgeRightBottom = 12, CornerZone = 20;
  static constexpr int MaximizedOverhang = 3;

  TRect FrameExtents() const override { return TRect(0, 0, 0, 0); }
  void AdjustClientRect(TRect& Rect) override;
  // The first pager among the form's controls, if any.
  TAdvToolBarPager* FirstPager() const;
  // The colour of the rounded outline.
  TColor FrameColor() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  void WMGetMinMaxInfo(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  void WMSize(TMessage& Message);
};
