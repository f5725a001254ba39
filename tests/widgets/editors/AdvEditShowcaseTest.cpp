// The enhanced edits' looks, labels and an open lookup list in one picture for a human eye
// (advedit_showcase.png in the build's png/): the form with the list window drawn where it stands;
// a transparent edit over a gradient (advedit_transparent.png).
#include <cairo.h>

#include "EditorsFixture.h"
#include "TestPictures.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/editors/AdvEdit.h"
#include "widgets/editors/AdvMaskEdit.h"

namespace {

TEST_F(EditorsTest, AdvEditShowcase) {
  FormatSettings = TFormatSettings::Russian();
  form->SetBounds(40, 40, 560, 420);
  auto edit = [&](int y, const char* label, TLabelPosition pos = lpLeftCenter) {
    auto* e = Make<TAdvEdit>(200, y, 200, 24);
    e->SetLabelCaption(label);
    e->SetLabelPosition(pos);
    return e;
  };
  auto* money = edit(20, "Money, prefix and suffix");
  money->SetEditType(etMoney);
  money->SetPrecision(2);
  money->SetSuffix(" руб."_a);
  money->SetFloat(1234567.5);
  auto* flat = edit(56, "Flat underline");
  flat->SetFlat(true);
  flat->SetText("flat text");
  auto* soft = edit(92, "Flat soft box");
  soft->SetFlatLineColor(clNavy);
  soft->SetFlat(true);
  soft->SetSoftBorder(true);
  soft->SetText("soft border");
  // Sized by its font: the flat line keeps the whole text above it.
  auto* sized = Make<TAdvEdit>(420, 74, 120);
  sized->SetLabelCaption("AutoSize, 12 pt");
  sized->SetLabelPosition(lpTopLeft);
  sized->SetFlat(true);
  sized->GetFont()->SetSize(12);
  sized->SetText("\xC9gjy");
  auto* disabled = edit(128, "Disabled");
  disabled->SetText("can't touch");
  disabled->SetEnabled(false);
  auto* error = edit(164, "Error marker");
  error->SetText("recieve this");
  error->SetErrorMarkerPos(2);
  error->SetErrorMarkerLen(3);
  auto* empty = edit(200, "Empty text");
  empty->SetEmptyText("type a name");
  auto* link = edit(236, "Link");
  link->SetShowURL(true);
  link->SetText("www.example.org");
  auto* mask = Make<TAdvMaskEdit>(200, 272, 120, 24);
  mask->SetEditMask("!99/99/0000;1;_");
  mask->SetLabelCaption("Mask edit, label above");
  mask->SetLabelPosition(lpTopLeft);
  mask->SetFlat(true);
  auto* lookup = edit(320, "Lookup", lpTopLeft);
  lookup->GetLookup()->SetEnabled(true);
  for (const char* s : {"Amsterdam", "Ankara", "Athens", "Berlin", "Andorra"}) lookup->GetLookup()->GetDisplayList()->Add(s);
  lookup->SetFocus();
  Pump();
  edittest::Play("an");
  ASSERT_TRUE(lookup->LookupShown());
  winsys::Flush();

  // The form and the list window, each where it stands on the screen.
  RECT fr, lr;
  GetWindowRect(form->Handle(), &fr);
  GetWindowRect(lookup->LookupWindow()->Handle(), &lr);
  int w = std::max(fr.right, lr.right) - fr.left, h = std::max(fr.bottom, lr.bottom) - fr.top;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, winsys::WindowSurface(form->Handle()), 0, 0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, winsys::WindowSurface(lookup->LookupWindow()->Handle()), lr.left - fr.left, lr.top - fr.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(cairo_surface_write_to_png(out, PngPath("advedit_showcase.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(out);
  EXPECT_EQ(lookup->LookupList()->Count(), 2);  // Andorra, Ankara
}

// A panel painted as a vertical gradient, one colour a row.
class TGradientPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  static COLORREF RowColor(int y) { return RGB(255 - std::min(2 * y, 255), 160, std::min(2 * y, 255)); }
  void Paint() override {
    for (int y = 0; y < Height(); ++y) {
      Canvas()->Brush()->SetColor(TColor(RowColor(y)));
      Canvas()->FillRect(TRect(0, y, Width(), y + 1));
    }
  }
};

// A transparent enhanced edit shows its parent behind the text (advedit_transparent.png); an opaque
// one beside it keeps its colour.
TEST_F(EditorsTest, TransparentAdvEditShowsItsParentBehindTheText) {
  auto* panel = new TGradientPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 380, 120);
  auto* see = new TAdvEdit(form);
  see->SetParent(panel);
  see->SetBounds(20, 30, 160, 24);
  see->SetTransparent(true);
  see->SetText("see-through");
  auto* solid = new TAdvEdit(form);
  solid->SetParent(panel);
  solid->SetBounds(200, 30, 160, 24);
  solid->SetText("opaque");
  Pump();
  winsys::Flush();
  EXPECT_EQ(cairo_surface_write_to_png(winsys::WindowSurface(form->Handle()), PngPath("advedit_transparent.png").c_str()),
            CAIRO_STATUS_SUCCESS);

  // Right of the text, inside the client area: the panel's row there, or the edit's own colour.
  auto probe = [&](TAdvEdit* e) {
    TPoint p = e->ClientToScreen(TPoint(e->GetClientWidth() - 6, e->GetClientHeight() / 2));
    TPoint inPanel = panel->ScreenToClient(p);
    return std::pair(Pixel(panel, inPanel.x, inPanel.y), TGradientPanel::RowColor(inPanel.y));
  };
  auto [seen, row] = probe(see);
  EXPECT_EQ(seen, row);
  auto [opaque, behind] = probe(solid);
  EXPECT_EQ(opaque, ColorToRGB(solid->GetColor()));
  EXPECT_NE(opaque, behind);
  // The text is drawn over the parent, and a new text leaves no trace of the old one.
  auto darkPixels = [&](TAdvEdit* e) {
    int n = 0;
    for (int x = 2; x < 60; ++x)
      for (int y = 2; y < e->GetClientHeight() - 2; ++y) {
        TPoint in = panel->ScreenToClient(e->ClientToScreen(TPoint(x, y)));
        COLORREF c = Pixel(panel, in.x, in.y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 150) ++n;
      }
    return n;
  };
  EXPECT_GT(darkPixels(see), 20);
  see->SetText("");
  Pump();
  EXPECT_EQ(darkPixels(see), 0);
  auto [after, rowAfter] = probe(see);
  EXPECT_EQ(after, rowAfter);
}

}  // namespace
