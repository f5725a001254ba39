/*
 * Declares simple controls that show something and react little: a container with bevels and a
 * caption, and three graphic controls for a picture, a geometric shape and a bevel. Setters
 * defined in the class either store a flag or hand their argument to an owned object's Assign; the
 * others also trigger a repaint, a new layout or a new window. The published properties state
 * default values beside the member initialisers, and the two have to be changed together.
 */
#pragma once
// Panels, images, shapes and bevels.
#include "platform/forms/Controls.h"

RK4T_ENUM(TBevelStyle, bsLowered, bsRaised)
RK4T_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer)
RK4T_ENUM(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle)
using TBevelWidth = int;

// Width one-pixel rings just inside Rect: top and left edges in TopColor, bottom and right edges in
// BottomColor. Rect comes back inset by Width on every side.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);

// Holds the panel's state and drawing without publishing it. AdjustClientRect and Paint both count
// the bevels and BorderWidth, so a change to one needs the same change in the other.
class TCustomPanel : public TCustomControl {
  RK4T_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* AOwner);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TBevelCut GetBevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  int GetBevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool GetFullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  bool GetLocked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  // The client area less border, bevels and BorderWidth.
  void AdjustClientRect(TRect& Rect) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  TAlignment FAlignment = taCenter;
  TBevelCut FBevelInner = bvNone;
  // With these initial values one raised ring is drawn and the children start one pixel in, before
  // BorderWidth is counted.
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  bool FFullRepaint = true;
  bool FLocked = false;
};

// Adds no behaviour of its own; it inherits the constructor and publishes the properties of
// TCustomPanel.
class TPanel : public TCustomPanel {
  RK4T_CLASS(TPanel, TCustomPanel)
 public:
  using TCustomPanel::TCustomPanel;
  // The defaults from here on repeat the initialisers above, for instance taCenter for FAlignment.
  RK4T_PROPERTY(Alignment).Default(taCenter);
  RK4T_PROPERTY(BevelInner).Default(bvNone);
  RK4T_PROPERTY(BevelOuter).Default(bvRaised);
  RK4T_PROPERTY(BevelWidth).Default(1);
  RK4T_PROPERTY(BorderStyle).Default(bsNone);
  RK4T_PROPERTY(BorderWidth).Default(0);
  RK4T_PROPERTY(FullRepaint).Default(true);
  RK4T_PROPERTY(Locked).Default(false);
  RK4T_PROPERTY(ParentBackground).Default(false);
};

// Shows one owned picture. Changes to it arrive in PictureChanged, which may resize the control;
// DestRect then decides where Paint draws it.
class TImage : public TGraphicControl {
  RK4T_CLASS(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture* GetPicture() const { return FPicture.get(); }
  TPicture* Picture() const { return FPicture.get(); }
  // Value goes to Assign and its pointer is not stored, so the pointer GetPicture returned earlier
  // stays good.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool Value);
  bool GetProportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // A canvas on the picture's bitmap (the picture becomes a bitmap of the control's size if empty).
  TCanvas* ImageCanvas();
  // Where the picture lands in the control.
  TRect DestRect() const;

  RK4T_PROPERTY(AutoSize).Default(false);
  RK4T_PROPERTY(Center).Default(false);
  RK4T_PROPERTY(Picture);
  RK4T_PROPERTY(Proportional).Default(false);
  RK4T_PROPERTY(Stretch).Default(false);
  RK4T_PROPERTY(Transparent).Default(false);

 protected:
  void Paint() override;
  // AdjustSize calls this for the size to take, starting from the current one.
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void AdjustSize() override;

 private:
  void PictureChanged(TObject*);
  std::unique_ptr<TPicture> FPicture;
  // DestRect combines the first three: FStretch fills the control, FProportional keeps the ratio
  // of the sides, FCenter places the result. FTransparent is passed on to the graphic instead.
  bool FStretch = false, FCenter = false, FProportional = false, FTransparent = false;
};

// Draws one figure with its own pen and brush. Both report changes to the control, so editing
// GetPen() directly repaints it without a setter call.
class TShape : public TGraphicControl {
  RK4T_CLASS(TShape, TGraphicControl)
 public:
  explicit TShape(TComponent* AOwner);
  TShapeType GetShape() const { return FShape; }
  void SetShape(TShapeType Value);
  TPen* GetPen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* GetBrush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  RK4T_PROPERTY(Brush);
  RK4T_PROPERTY(Pen);
  RK4T_PROPERTY(Shape).Default(stRectangle);

 protected:
  void Paint() override;

 private:
  TShapeType FShape = stRectangle;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
};

// Draws lines or a frame from two colours and holds no drawing objects; FStyle decides which
// colour comes first.
class TBevel : public TGraphicControl {
  RK4T_CLASS(TBevel, TGraphicControl)
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape GetShape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle GetStyle() const { return FStyle; }
  void SetStyle(TBevelStyle Value);
  RK4T_PROPERTY(Shape).Default(bsBox);
  RK4T_PROPERTY(Style).Default(bsLowered);

 protected:
  void Paint() override;

 private:
  // A lowered box is the starting state and also what the published defaults name.
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};
