#pragma once
// A group box with six caption places, three frame styles drawn flat or raised, round corners, an
// image in front of the caption and a transparent mode.
//
// - The caption sits 8 pixels in from the left or right edge, or centred, at the top or bottom;
//   the frame runs through the middle of the caption's height and is interrupted behind it.
// - bsNone draws no frame, bsSingle one line, bsDouble two lines 2 pixels apart; Ctl3D draws each
//   line as a white and a grey one. Borders are 1, 1 / 2, 2 / 4 pixels wide (flat / raised).
// - Children are placed inside the frame and the caption, one more pixel in on every side.
// - Transparent shows the parent's painting behind the box.
// - Removing the image list from the form clears Images and ImageIndex.
#include "platform/forms/StdCtrls.h"

namespace advgroupbox {
RK4T_ENUM(TBorderStyle, bsNone, bsSingle, bsDouble)
RK4T_ENUM(TCaptionPosition, cpTopLeft, cpTopRight, cpTopCenter, cpBottomLeft, cpBottomRight, cpBottomCenter)
}  // namespace advgroupbox

class TAdvCustomGroupBox : public TCustomGroupBox {
  RK4T_CLASS(TAdvCustomGroupBox, TCustomGroupBox)
 public:
  using TBorderStyle = advgroupbox::TBorderStyle;
  using TCaptionPosition = advgroupbox::TCaptionPosition;
  explicit TAdvCustomGroupBox(TComponent* AOwner);
  ~TAdvCustomGroupBox() override;

  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TCaptionPosition GetCaptionPosition() const { return FCaptionPosition; }
  void SetCaptionPosition(TCaptionPosition Value);
  bool GetRoundEdges() const { return FRoundEdges; }
  void SetRoundEdges(bool Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  static int GetVersionNr() { return 0x01000000; }

  // Layout: the frame's width, the caption's rectangle and height, the frame's rectangle.
  int GetBorderWidth() const;
  TRect GetCaptionRect();
  int GetCaptionHeight();
  TRect GetBorderRect();
  void AdjustClientRect(TRect& Rect) override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool TopPosition() const { return FCaptionPosition <= advgroupbox::cpTopCenter; }
  bool ImageShown() const { return FImages && FImageIndex >= 0; }

  bool FTransparent = true;
  TColor FBorderColor = TColor(0xC0C0C0);
  int FImageIndex = -1;
  TCustomImageList* FImages = nullptr;
  TBorderStyle FBorderStyle = advgroupbox::bsSingle;
  TCaptionPosition FCaptionPosition = advgroupbox::cpTopLeft;
  bool FRoundEdges = false;
};

class TAdvGroupBox : public TAdvCustomGroupBox {
  RK4T_CLASS(TAdvGroupBox, TAdvCustomGroupBox)
 public:
  using TAdvCustomGroupBox::TAdvCustomGroupBox;
  RK4T_PROPERTY(BorderColor).Default(TColor(0xC0C0C0));
  RK4T_PROPERTY(BorderStyle).Default(advgroupbox::bsSingle);
  RK4T_PROPERTY(CaptionPosition).Default(advgroupbox::cpTopLeft);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(Transparent).Default(true);
  RK4T_PROPERTY(RoundEdges).Default(false);
  RK4T_PROPERTY(Version);
  RK4T_PROPERTY(Ctl3D).Default(false);
  RK4T_PROPERTY(ParentCtl3D).Default(false);
  RK4T_PROPERTY(TabStop).Default(false);
};
