#pragma once
// The window of a floating toolbar: borderless and on top, a frame of BorderWidth pixels in
// BorderColor around the toolbar, and edges that change the toolbar's number of rows when dragged.
//
// Rules a user can check:
// - The toolbar sits at (BorderWidth + 1, BorderWidth + 1); the window is 2 x BorderWidth + 2 wider
//   and higher than the toolbar. A clNone BorderColor draws no frame.
// - Within 5 pixels of the left or right edge the cursor is the east-west arrow, of the top or
//   bottom edge the north-south arrow.
// - Dragging the right edge outwards by more than 5 pixels (then by more than 2 at a time) takes a
//   row away; inwards adds one. The bottom edge adds rows downwards and takes them away upwards.
//   The left and top edges do the same mirrored and keep the opposite edge in place. Dragging back
//   past the size of one row more (or less) takes the step back.
// - The window never takes the keyboard: shown (torn off, shown again) or clicked, it leaves the
//   active form and its focused control as they are, so typing goes on where it was.
#include <vector>

#include "platform/forms/Forms.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

class TFloatingWindow : public TCustomForm, public IAdvToolBarHost {
  RK4T_CLASS(TFloatingWindow, TCustomForm)
 public:
  TFloatingWindow(TComponent* AOwner, int Dummy);
  explicit TFloatingWindow(TComponent* AOwner) : TFloatingWindow(AOwner, 0) {}
  advtoolbar::TToolBarHostKind ToolBarHostKind() const override { return advtoolbar::TToolBarHostKind::FloatingWindow; }

  TAdvCustomToolBar* GetAdvCustomToolBar() const { return FToolBar; }
  void SetAdvCustomToolBar(TAdvCustomToolBar* Value) { FToolBar = Value; }
  int GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  void SetWindowSize();
  bool Resizing() const { return FResizing; }

  RK4T_PROPERTY(AdvCustomToolBar);
  RK4T_PROPERTY(BorderWidth).Default(2);
  RK4T_PROPERTY(BorderColor).Default(TColor(0x6D6D6D));  // the value a new window has

 protected:
  void Loaded() override;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  enum class TEdge { None, Left, Top, Right, Bottom };
  // One step of rows, or its taking back, for the edge being dragged.
  void DragEdge(int X, int Y);
  bool Rows(int Delta);

  TAdvCustomToolBar* FToolBar = nullptr;
  int FBorderWidth = 2;
  TColor FBorderColor = TColor(RGB(109, 109, 109));
  TCursor FRemembered = crDefault;
  bool FResizing = false;
  TEdge FEdge = TEdge::None;
  int FDirection = 0;
  int FLastX = 0, FLastY = 0;
};

// Gives the window the frame and colour of a styler's look (at floating and at each change of look).
void DressFloatingWindow(TFloatingWindow* Window, TCustomAdvToolBarStyler* Styler);

// Where a floating window Width x Height whose top-left corner was kept at (X, Y) (any values, a
// stored file's included) comes back, given the monitors' work areas: where it was while its
// caption band (its top CaptionBand pixels, at full width) lies wholly on one work area; otherwise
// moved the least that puts it wholly on the work area it overlaps most, or the nearest one (at the
// area's top-left corner when larger than the area), so that it can always be grabbed.
TPoint FloatingWindowPlace(long long X, long long Y, int Width, int Height, int CaptionBand,
                           const std::vector<TRect>& WorkAreas);
// The work areas of the monitors there are now.
std::vector<TRect> MonitorWorkAreas();
