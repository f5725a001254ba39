// Every editor normal, hot, focused, dropped (or pressed) and disabled, classic and themed, in one
// picture for a human eye (editors_showcase.png in the build folder's png/).
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "EditorsFixture.h"
#include "ScreenPictures.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "widgets/editors/AsgCombo.h"
#include "widgets/editors/AsgEditBtn.h"
#include "widgets/editors/AsgSpinEdit.h"
#include "widgets/editors/AsgUnitEdit.h"

namespace {

// The picture is a grid: a label column, then five state columns under a header line. The test
// fills exactly 24 rows: in each of two looks the two combos take three rows each and the other
// six editors one each, so a new row needs a larger kRows.
constexpr int kCellW = 190, kCellH = 44, kLabelW = 210, kHeaderH = 22, kRows = 24;
const char* const kStates[] = {"normal", "hot", "focused", "pressed/dropped", "disabled"};

// Owns the picture that Row fills. Row builds one control at a time on the form, copies its pixels
// from the screen and deletes it, so nothing but the image outlives a state.
class Showcase : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    // The form starts at (100, 100), so the screen point (5, 5) where Row parks the mouse lies
    // outside it and no control is hot by accident.
    form->SetBounds(100, 100, 300, 260);
    Pump();
    // 210 + 5 * 190 by 22 + 24 * 44, that is 1160 by 1078 pixels.
    int w = kLabelW + kCellW * 5, h = kHeaderH + kCellH * kRows;
    out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (int i = 0; i < 5; ++i) Label(kLabelW + i * kCellW + 4, 15, kStates[i]);
  }
  void TearDown() override {
    cairo_destroy(cr);
    cairo_surface_destroy(out);
    EditorsTest::TearDown();
  }
  // y is the baseline of the text, not its top. Black is set again because the context keeps
  // whatever source was used last.
  void Label(int x, int y, const std::string& text) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
  }
  void Copy(HWND top, RECT screen, int x, int y) { CopyScreenRect(cr, top, screen, x, y); }
  // One row: a fresh control per state, put in that state and copied with a margin around it.
  void Row(int row, const std::string& name, const std::function<TWinControl*()>& make,
           const std::function<void(TWinControl*)>& press) {
    // A failed ASSERT returns from Row only; the test goes on with the next row.
    ASSERT_LT(row, kRows);
    int y = kHeaderH + row * kCellH;
    Label(4, y + 20, name);
    // The first column's copies start at kLabelW and would cover a longer label.
    cairo_text_extents_t ext;
    cairo_text_extents(cr, name.c_str(), &ext);
    EXPECT_LE(4 + ext.x_advance, kLabelW) << name;
    for (int state = 0; state < 5; ++state) {
      TWinControl* c = make();
      c->SetLeft(20);
      c->SetTop(20);
      MoveTo(POINT(5, 5));
      Pump();
      if (state == 1) MoveOver(c, c->Width() - 6, c->Height() / 2);
      if (state == 2) c->SetFocus();
      if (state == 4) c->SetEnabled(false);
      Pump();
      std::vector<HWND> popups;
      if (state == 3) press(c);
      winsys::Flush();
      TPoint p = c->ClientToScreen(TPoint(0, 0));
      // Screen coordinates, six pixels wider on each side. A control 140 wide gives a copy 152
      // wide, which fits the 190 of a cell.
      RECT r(p.x - 6, p.y - 6, p.x + c->Width() + 6, p.y + c->Height() + 6);
      int x = kLabelW + state * kCellW;
      Copy(form->Handle(), r, x, y);
      // The dropped list is a window of its own, so it is copied separately, to just below the
      // combo and level with its left edge.
      if (auto* combo = dynamic_cast<TCustomComboBox*>(c); combo && combo->DroppedDown()) {
        RECT lr;
        GetWindowRect(combo->ListHandle(), &lr);
        Copy(combo->ListHandle(), lr, x + 6, y + 6 + c->Height());
        combo->SetDroppedDown(false);
      }
      if (state == 3) {
        // The press callbacks for buttons leave the mouse button down so that the copy shows them
        // pressed. It is released here, away from the control, or the next state would start with
        // it held.
        winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(5, 5));
        Pump();
      }
      // The form owns the control, but every state uses the same spot, so it must go before the
      // next one is made.
      delete c;
      Pump();
    }
  }

  cairo_surface_t* out = nullptr;
  cairo_t* cr = nullptr;
};

TEST_F(Showcase, EveryEditorInEveryState) {
  // FormatSettings is global and this fixture does not restore it, so the test does so itself at
  // the end.
  TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  int row = 0;
  // The look is chosen per control by SetIsWinXP; the theme the base fixture switched on stays
  // active in both passes.
  for (bool themed : {false, true}) {
    std::string look = themed ? " (XP)" : " (classic)";
    for (bool etched : {false, true}) {
      // Capturing the loop variables by reference is fine because Row calls both functions before
      // it returns.
      Row(row++, std::string("combo") + (etched ? " etched" : "") + look, [&]() -> TWinControl* {
        auto* c = new TASGComboBox(form);
        c->SetParent(form);
        c->SetWidth(140);
        c->Items()->Add("Канал 1"_a);
        c->Items()->Add("Канал 2"_a);
        c->Items()->Add("Канал 3"_a);
        c->SetItemIndex(1);
        c->SetIsWinXP(themed);
        c->SetEtched(etched);
        c->SetFocusBorder(true);
        return c;
      }, [&](TWinControl* c) { static_cast<TASGComboBox*>(c)->SetDroppedDown(true); });
      // Room for the dropped list.
      row += 2;
    }
    Row(row++, "edit button" + look, [&]() -> TWinControl* {
      auto* e = new TAsgEditBtn(form);
      e->SetParent(form);
      e->SetWidth(140);
      e->SetText("Датчик 12"_a);
      e->SetButtonCaption("...");
      e->SetIsWinXP(themed);
      return e;
    }, [&](TWinControl* c) { MouseDownAt(static_cast<TAsgEditBtn*>(c)->Button()->Button(), 4, 4); });
    Row(row++, "edit button, flat, none" + look, [&]() -> TWinControl* {
      auto* e = new TAsgEditBtn(form);
      e->SetParent(form);
      e->SetWidth(140);
      e->SetBorderStyle(bsNone);
      e->SetText("12,5");
      e->SetButtonCaption("...");
      e->Button()->SetFlat(true);
      e->SetIsWinXP(themed);
      return e;
    }, [&](TWinControl* c) { MouseDownAt(static_cast<TAsgEditBtn*>(c)->Button()->Button(), 4, 4); });
    // The press casts to TAsgEditBtn, so TAsgUnitEditBtn has to stay derived from it: static_cast
    // does not check this at run time.
    Row(row++, "unit edit" + look, [&]() -> TWinControl* {
      auto* e = new TAsgUnitEditBtn(form);
      e->SetParent(form);
      e->SetWidth(140);
      e->SetText("1250");
      e->SetUnitID("mm");
      e->SetIsWinXP(themed);
      return e;
    }, [&](TWinControl* c) { MouseDownAt(static_cast<TAsgEditBtn*>(c)->Button()->Button(), 4, 4); });
    for (TSpinDirection dir : {spVertical, spHorizontal}) {
      Row(row++, std::string("spin edit") + (dir == spHorizontal ? " horz" : "") + look, [&]() -> TWinControl* {
        auto* e = new TAsgSpinEdit(form);
        e->SetParent(form);
        e->SetWidth(140);
        e->SetSpinType(sptFloat);
        e->SetPrecision(2);
        e->SetFloatValue(12.5);
        e->SetDirection(dir);
        e->SetIsWinXP(themed);
        return e;
      }, [&](TWinControl* c) { MouseDownAt(static_cast<TAsgSpinEdit*>(c)->Button()->UpButton(), 3, 3); });
    }
    // Presses the lower button, where the rows above press the upper one, so both are seen
    // pressed.
    Row(row++, "date spin, flat spin" + look, [&]() -> TWinControl* {
      auto* e = new TAsgSpinEdit(form);
      e->SetParent(form);
      e->SetWidth(140);
      e->SetSpinType(sptDate);
      e->SetDateValue(EncodeDate(2024, 3, 8));
      e->SetSpinFlat(true);
      e->SetIsWinXP(themed);
      return e;
    }, [&](TWinControl* c) { MouseDownAt(static_cast<TAsgSpinEdit*>(c)->Button()->DownButton(), 3, 8); });
  }
  std::string path = PngPath("editors_showcase.png");
  // EXPECT rather than ASSERT, so a failed write still reaches the line that restores the
  // settings.
  EXPECT_EQ(cairo_surface_write_to_png(out, path.c_str()), CAIRO_STATUS_SUCCESS);
  FormatSettings = saved;
}

}  // namespace
