// The menus' drawing primitives, and the rectangles an item's painting fills, taken by a canvas
// that records what each drawing call changed.
#include <memory>
#include <vector>

#include "AdvMenusFixture.h"
#include "widgets/controls/AdvMenuItemPaint.h"
#include "widgets/controls/AdvMenuPaint.h"
#include "widgets/controls/AdvMenuUtil.h"

namespace {

using namespace advmenus;

// A canvas over a white bitmap that records, for every drawing call, the box of the pixels it
// changed.
class RecordingCanvas : public TCanvas {
 public:
  RecordingCanvas(int w, int h) : w_(w), h_(h) {
    bmp_.SetSize(w, h);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bmp_.Handle());
    SetHandle(dc_);
    Brush()->SetColor(clWhite);
    FillRect(TRect(0, 0, w, h));
    boxes.clear();
  }
  ~RecordingCanvas() override {
    SetHandle(nullptr);
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  COLORREF At(int x, int y) { return ColorToRGB(GetPixels(x, y)); }
  std::vector<TRect> boxes;

 protected:
  void Changing() override {
    TCanvas::Changing();
    before_ = Snapshot();
  }
  void Changed() override {
    TCanvas::Changed();
    std::vector<COLORREF> after = Snapshot();
    TRect box(w_, h_, -1, -1);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (before_.size() == after.size() && before_[y * w_ + x] != after[y * w_ + x]) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    if (box.right > box.left) boxes.push_back(box);
  }

 private:
  std::vector<COLORREF> Snapshot() {
    std::vector<COLORREF> v(w_ * h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) v[y * w_ + x] = ::GetPixel(dc_, x, y);
    return v;
  }
  int w_, h_;
  TBitmap bmp_;
  HDC dc_;
  HGDIOBJ old_;
  std::vector<COLORREF> before_;
};

class MenuPrimitives : public ::testing::Test {
 protected:
  void SetUp() override {
    bmp.SetSize(120, 60);
    c = bmp.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, 120, 60));
  }
  COLORREF At(int x, int y) { return ColorToRGB(c->Pixels(x, y)); }
  TBitmap bmp;
  TCanvas* c = nullptr;
};

TEST_F(MenuPrimitives, AGradientStepsTruncatedAndStopsShortOfItsEnd) {
  DrawGradient(nullptr, c, TRect(0, 0, 4, 10), clBlack, TColor(0x0000FF), gdVertical);
  const int reds[10] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(GetRValue(At(1, y)), reds[y]) << y;
  // Horizontal: by columns. No end colour: the start colour throughout.
  DrawGradient(nullptr, c, TRect(10, 0, 20, 4), clBlack, TColor(0xFF0000), gdHorizontal);
  EXPECT_EQ(GetBValue(At(15, 2)), 127);
  DrawGradient(nullptr, c, TRect(30, 0, 40, 4), clLime, clNone, gdHorizontal);
  EXPECT_EQ(At(39, 3), ColorToRGB(clLime));
  // Into a bitmap instead of the canvas.
  TBitmap target;
  target.SetSize(10, 10);
  DrawGradient(&target, c, TRect(0, 0, 10, 10), clRed, clRed, gdVertical);
  EXPECT_EQ(ColorToRGB(target.Canvas()->Pixels(5, 5)), ColorToRGB(clRed));
}

TEST_F(MenuPrimitives, AClippedGradientPaintedInPiecesIsOneGradient) {
  const TRect whole(0, 0, 10, 40);
  DrawGradient(nullptr, c, whole, clBlack, TColor(0xFFFFFF), gdVertical);
  std::vector<COLORREF> once;
  for (int y = 0; y < 40; ++y) once.push_back(At(2, y));
  SetUp();
  for (int top : {0, 13, 27}) DrawGradientClipped(nullptr, c, whole, TRect(0, top, 10, top + 14), clBlack, clWhite, gdVertical);
  for (int y = 0; y < 40; ++y) EXPECT_NEAR(GetRValue(At(2, y)), GetRValue(once[y]), 7) << y;
  // Nothing for a clip outside.
  DrawGradientClipped(nullptr, c, whole, TRect(50, 0, 60, 10), clRed, clRed, gdVertical);
  EXPECT_EQ(At(55, 5), ColorToRGB(clWhite));
}

TEST_F(MenuPrimitives, VistaHalvesFramesAndBands) {
  // Height 11 with a mirror: rows 0 .. 4 upper, 5 .. 10 lower.
  DrawFramedVistaGradient(nullptr, c, TRect(0, 0, 10, 11), clRed, clRed, clBlue, clBlue, gdVertical, clNone, true);
  EXPECT_EQ(At(5, 4), ColorToRGB(clRed));
  EXPECT_EQ(At(5, 5), ColorToRGB(clBlue));
  EXPECT_EQ(At(5, 10), ColorToRGB(clBlue));
  DrawFramedGradient(nullptr, c, TRect(20, 0, 30, 10), clYellow, clYellow, gdVertical, clBlack, false);
  EXPECT_EQ(At(20, 5), ColorToRGB(clBlack));
  EXPECT_EQ(At(25, 5), ColorToRGB(clWhite));  // frame only without fill
  // A band: gradient width 0 fills inside the margins with the start colour.
  DrawGradientEx(nullptr, c, TRect(40, 20, 100, 22), clNavy, clWhite, gdHorizontal, gtBoth, 0, 2);
  EXPECT_EQ(At(41, 21), ColorToRGB(clWhite));
  EXPECT_EQ(At(42, 21), ColorToRGB(clNavy));
  EXPECT_EQ(At(97, 21), ColorToRGB(clNavy));
  EXPECT_EQ(At(98, 21), ColorToRGB(clWhite));
  // Zones at both ends fade to the end colour.
  DrawGradientEx(nullptr, c, TRect(0, 30, 40, 32), clBlack, clWhite, gdHorizontal, gtBoth, 20, 0);
  EXPECT_EQ(At(20, 31), ColorToRGB(clBlack));
  EXPECT_GT(GetRValue(At(1, 31)), 200);
  EXPECT_GT(GetRValue(At(39, 31)), 150);
  // Vertical, zone at the top only.
  DrawGradientEx(nullptr, c, TRect(110, 0, 112, 40), clBlack, clWhite, gdVertical, gtRight, 10, 0);
  EXPECT_EQ(At(110, 0), ColorToRGB(clBlack));
  EXPECT_GT(GetRValue(At(110, 9)), 200);
  EXPECT_EQ(At(110, 20), ColorToRGB(clWhite));
}

TEST_F(MenuPrimitives, ABackgroundPictureOverItsGradient) {
  TBackground back;
  back.SetColor(clRed);
  back.SetColorTo(clRed);
  TPicture pic;
  pic.Bitmap()->SetSize(4, 4);
  pic.Bitmap()->Canvas()->Brush()->SetColor(clBlue);
  pic.Bitmap()->Canvas()->FillRect(TRect(1, 1, 3, 3));  // white around: the transparent colour
  back.SetImage(&pic);
  back.SetPosition(bpTiled);
  DrawImage(c, TRect(10, 10, 30, 30), &back, true);
  // A bitmap is transparent, so the gradient shows around each tile.
  EXPECT_EQ(At(10, 10), ColorToRGB(clRed));
  EXPECT_EQ(At(11, 11), ColorToRGB(clBlue));
  EXPECT_EQ(At(15, 15), ColorToRGB(clBlue));
  EXPECT_EQ(At(14, 14), ColorToRGB(clRed));
  back.SetPosition(bpXY);
  back.SetOffsetX(8);
  back.SetMarginX(2);
  DrawImage(c, TRect(40, 10, 60, 30), &back, true);
  EXPECT_EQ(At(40, 15), ColorToRGB(clWhite));  // the margin
  EXPECT_EQ(At(42 + 9, 11), ColorToRGB(clBlue));
}

TEST_F(MenuPrimitives, AFadeLineLeavesAGapAndFadesAtItsEnds) {
  const TRect a(40, 10, 60, 20), b(0, 10, 100, 30);
  DrawFadeLine(c, a, b, clBlack, 10, true);
  EXPECT_EQ(At(50, 10), ColorToRGB(clWhite));  // the gap over A
  EXPECT_EQ(At(20, 10), ColorToRGB(clBlack));
  EXPECT_EQ(At(70, 10), ColorToRGB(clBlack));
  EXPECT_GT(GetRValue(At(2, 10)), 150);       // fading in from the left
  EXPECT_GT(GetRValue(At(98, 10)), 150);
  DrawFadeLine(c, a, TRect(0, 40, 100, 50), clBlack, 0, false);
  EXPECT_EQ(At(50, 40), ColorToRGB(clBlack));
}

// The rectangles of a drop-down item's painting: selection, check box, glyph, caption, shortcut.
TEST_F(AdvMenuTest, AnItemsPaintingFillsItsRectangles) {
  IAdvMenu* intf = menu;
  TCustomAdvMenuStyler* s = menu->GetCurrentMenuStyler();
  const TRect item(0, 0, 160, 22);
  struct Case {
    const char* what;
    TMenuItem* item;
    TOwnerDrawState state;
  } cases[] = {
      {"selected with image and shortcut", open, TOwnerDrawState{odSelected}},
      {"checked without glyph", grid, TOwnerDrawState{}},
      {"radio, selected", minutes, TOwnerDrawState{odSelected}},
      {"disabled", save, TOwnerDrawState{odDisabled, odGrayed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCanvas canvas(200, 30);
    DrawMenuItemEx(intf, c.item, &canvas, item, c.state);
    ASSERT_FALSE(canvas.boxes.empty());
    const TRect cell(0, 1, 24, 21);  // the icon bar's square: 20 x 20 centred in 24 x 20
    TRect square = cell;
    CenterRect(square, 20, 20);
    if (c.state.Contains(odSelected)) {
      // First the whole item in the selection's colours, framed.
      EXPECT_EQ(canvas.boxes.front(), item);
      EXPECT_EQ(canvas.At(0, 10), ColorToRGB(s->GetSelectedItem()->GetBorderColor()));
    }
    if (c.item->Checked()) {
      bool boxed = false;
      for (const TRect& b : canvas.boxes) boxed |= b == square;
      EXPECT_TRUE(boxed) << "the check box fills the icon cell";
    }
    // The caption starts 8 pixels after the icon bar; the shortcut ends 10 pixels before the edge.
    int inkLeft = 200, inkRight = -1;
    // Text pixels, inside the selection's frame.
    for (int y = 1; y < 21; ++y)
      for (int x = 26; x < 159; ++x) {
        COLORREF p = canvas.At(x, y);
        if (GetRValue(p) < 200 && GetGValue(p) < 200 && GetBValue(p) < 200) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      }
    EXPECT_GE(inkLeft, 24 + 8);
    EXPECT_LE(inkLeft, 24 + 8 + 2);
    if (c.item->ShortCut() != scNone) {
      EXPECT_LE(inkRight, 160 - 10 - 1);
      EXPECT_GE(inkRight, 160 - 10 - 3);
    }
    if (c.state.Contains(odDisabled)) {
      bool shadow = false;
      for (int y = 0; y < 22; ++y)
        for (int x = 32; x < 160; ++x) shadow |= canvas.At(x, y) == ColorToRGB(clBtnShadow);
      EXPECT_TRUE(shadow) << "disabled text in the button-shadow colour";
    }
  }
  // A separator is a band of Separator.Width rows in the middle, right of the icon bar.
  RecordingCanvas canvas(200, 30);
  DrawMenuItemEx(intf, fileItem->Items(2), &canvas, TRect(0, 0, 160, 9), TOwnerDrawState{});
  ASSERT_EQ(canvas.boxes.size(), 1u);
  EXPECT_EQ(canvas.boxes[0], TRect(24 + 2, 4, 160 - 2, 5));
}

}  // namespace
