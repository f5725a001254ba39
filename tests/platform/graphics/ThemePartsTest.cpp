// Every theme class, part and state the widget set draws: each part draws, each state of a part
// looks different from its normal state, and the whole table goes to png/theme-parts.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/graphics/Theme.h"

namespace {

// One row per part drawn. `cls` is both the name given to OpenThemeData and half of the label on
// the page. The test compares the later states with the first one, so a row must begin with its
// normal state.
struct PartRow {
  const char* cls;
  const char* label;
  int part;
  std::vector<int> states;  // the first is the normal state
  int w, h;
  bool flat = false;  // no face until hot, pressed or checked (normal and disabled alike)
};

// The table is built on the first call and then shared, so the page is measured and filled from
// the same rows. The sizes have to fit the grid of the test: the widest part is 48 pixels in a
// cell of 56 and the tallest is 30 in a row of 36. A larger part would run into its neighbour's
// rectangle.
const std::vector<PartRow>& Rows() {
  static const std::vector<PartRow> rows = {
      {"button", "push", BP_PUSHBUTTON, {PBS_NORMAL, PBS_HOT, PBS_PRESSED, PBS_DISABLED, PBS_DEFAULTED}, 48, 22},
      {"button", "radio", BP_RADIOBUTTON,
       {RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDHOT, RBS_UNCHECKEDPRESSED, RBS_UNCHECKEDDISABLED, RBS_CHECKEDNORMAL,
        RBS_CHECKEDHOT, RBS_CHECKEDPRESSED, RBS_CHECKEDDISABLED},
       16, 16},
      {"button", "check", BP_CHECKBOX,
       {CBS_UNCHECKEDNORMAL, CBS_UNCHECKEDHOT, CBS_UNCHECKEDPRESSED, CBS_UNCHECKEDDISABLED, CBS_CHECKEDNORMAL,
        CBS_CHECKEDHOT, CBS_CHECKEDPRESSED, CBS_CHECKEDDISABLED, CBS_MIXEDNORMAL, CBS_MIXEDHOT, CBS_MIXEDPRESSED,
        CBS_MIXEDDISABLED},
       16, 16},
      {"combobox", "drop-down", CP_DROPDOWNBUTTON, {CBXS_NORMAL, CBXS_HOT, CBXS_PRESSED, CBXS_DISABLED}, 17, 20},
      {"spin", "up", SPNP_UP, {UPS_NORMAL, UPS_HOT, UPS_PRESSED, UPS_DISABLED}, 16, 10},
      {"spin", "down", SPNP_DOWN, {DNS_NORMAL, DNS_HOT, DNS_PRESSED, DNS_DISABLED}, 16, 10},
      {"spin", "right", SPNP_UPHORZ, {UPS_NORMAL, UPS_HOT, UPS_PRESSED, UPS_DISABLED}, 12, 16},
      {"spin", "left", SPNP_DOWNHORZ, {DNS_NORMAL, DNS_HOT, DNS_PRESSED, DNS_DISABLED}, 12, 16},
      {"header", "item", HP_HEADERITEM, {HIS_NORMAL, HIS_HOT, HIS_PRESSED}, 48, 20},
      {"progress", "bar", PP_BAR, {1}, 48, 14},
      {"progress", "chunk", PP_CHUNK, {1}, 48, 14},
      {"tab", "item", TABP_TABITEM, {TIS_NORMAL, TIS_HOT, TIS_SELECTED, TIS_DISABLED, TIS_FOCUSED}, 40, 20},
      {"tab", "pane", TABP_PANE, {1}, 48, 20},
      {"scrollbar", "arrows",
       SBP_ARROWBTN,
       {ABS_UPNORMAL, ABS_UPHOT, ABS_UPPRESSED, ABS_UPDISABLED, ABS_LEFTNORMAL, ABS_LEFTHOT, ABS_LEFTPRESSED,
        ABS_LEFTDISABLED},
       17, 17},
      {"scrollbar", "thumb", SBP_THUMBBTNVERT, {SCRBS_NORMAL, SCRBS_HOT, SCRBS_PRESSED, SCRBS_DISABLED}, 17, 30},
      {"toolbar", "button", TP_BUTTON, {TS_NORMAL, TS_HOT, TS_PRESSED, TS_DISABLED, TS_CHECKED, TS_HOTCHECKED}, 24, 22,
       true},
      {"toolbar", "drop-down", TP_DROPDOWNBUTTON, {TS_NORMAL, TS_HOT, TS_PRESSED, TS_DISABLED}, 36, 22},
      {"window", "minimize", WP_MINBUTTON, {CBS_NORMAL, CBS_HOT, CBS_PUSHED, CBS_DISABLED}, 30, 20},
      {"window", "maximize", WP_MAXBUTTON, {CBS_NORMAL, CBS_HOT, CBS_PUSHED, CBS_DISABLED}, 30, 20},
      {"window", "restore", WP_RESTOREBUTTON, {CBS_NORMAL, CBS_HOT, CBS_PUSHED, CBS_DISABLED}, 30, 20},
      {"window", "close", WP_CLOSEBUTTON, {CBS_NORMAL, CBS_HOT, CBS_PUSHED, CBS_DISABLED}, 30, 20},
      {"window", "help", WP_HELPBUTTON, {CBS_NORMAL, CBS_HOT, CBS_PUSHED, CBS_DISABLED}, 30, 20},
  };
  return rows;
}

// Copies the pixels of `r` row by row so that two moments or two places can be compared with ==.
// Right and bottom are exclusive: a 16 x 16 rectangle gives 256 values. Nothing is clipped, so `r`
// must lie inside the bitmap.
std::vector<std::uint32_t> Block(HBITMAP bmp, const RECT& r) {
  // Pending drawing has to reach the surface before its memory is read.
  GdiFlush();
  cairo_surface_t* s = GetBitmapSurface(bmp);
  auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  // Cairo gives the stride in bytes and may pad a row, so the step between rows is taken from it,
  // in 32-bit pixels, and not from the width.
  int stride = cairo_image_surface_get_stride(s) / 4;
  std::vector<std::uint32_t> v;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) v.push_back(d[y * stride + x] & 0xFFFFFF);
  return v;
}

}  // namespace

TEST(ThemeParts, EveryPartAndStateOfTheWidgetSet) {
  constexpr int kLabelW = 140, kCell = 56, kRowH = 36;
  int cols = 0;
  // The check box has the most states, 12, which makes the page 140 + 12 * 56 = 812 pixels wide.
  for (const PartRow& r : Rows()) cols = std::max<int>(cols, int(r.states.size()));
  TBitmap page;
  page.SetSize(kLabelW + cols * kCell, int(Rows().size()) * kRowH + 8);
  TCanvas* c = page.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, page.Width(), page.Height()));
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  HDC dc = c->Handle();
  int y = 6;
  for (const PartRow& row : Rows()) {
    SCOPED_TRACE(std::string(row.cls) + " " + row.label);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(6, y + 8, AnsiString(row.cls) + " " + row.label);
    HTHEME theme = OpenThemeData(nullptr, row.cls);
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(IsThemePartDefined(theme, row.part, 0));
    // looks[i] belongs to row.states[i], and looks[0] is the normal state.
    std::vector<std::vector<std::uint32_t>> looks;
    for (size_t i = 0; i < row.states.size(); ++i) {
      // Only the corner is set here, the size follows. State 2 of the push button starts at 140 +
      // 2 * 56 = 252 and ends before 300.
      RECT r(kLabelW + int(i) * kCell, y, 0, 0);
      r.right = r.left + row.w;
      r.bottom = r.top + row.h;
      std::vector<std::uint32_t> before = Block(page.Handle(), r);
      EXPECT_EQ(DrawThemeBackground(theme, dc, row.part, row.states[i], &r, nullptr), S_OK) << row.states[i];
      looks.push_back(Block(page.Handle(), r));
      // `flat` is tested first because the TS_ numbers mean something only for a toolbar row;
      // other classes use the same small numbers for their own states.
      bool faceless = row.flat && (row.states[i] == TS_NORMAL || row.states[i] == TS_DISABLED);
      // This works both ways: a faceless state must leave every pixel as it was, any other must
      // change at least one.
      EXPECT_EQ(looks.back() != before, !faceless) << "state " << row.states[i];
    }
    // Hot, pressed, disabled and the rest each look unlike the normal state.
    for (size_t i = 1; i < looks.size(); ++i)
      if (!row.flat || row.states[i] != TS_DISABLED) {
        // Every state is held against the first of the row, so a checked hot box is compared with
        // the unchecked normal one, not with the checked normal one. A flat disabled state is left
        // out because it draws nothing, just like normal. Rows with a single state have nothing to
        // compare.
        EXPECT_TRUE(looks[i] != looks[0]) << "state " << row.states[i];
      }
    CloseThemeData(theme);
    y += kRowH;
  }
  // Without the variable the picture goes to a png folder below the current directory.
  const char* build = std::getenv("RK4T_BUILD_DIR");
  std::filesystem::path dir = build ? std::filesystem::path(build) / "png" : std::filesystem::path("png");
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(SaveBitmapToPng(page.Handle(), (dir / "theme-parts.png").string().c_str()));
}
