// The data-aware glow button: what every data-aware button does with its data set
// (DBButtonCases.h), clicked with the mouse, and its glyphs.
#include "ControlsFixture.h"
#include "platform/forms/Db.h"
#include "widgets/controls/DBAdvGlowButton.h"
#include "widgets/controls/DBButtonCases.h"

namespace {

class GlowButtonSide : public ControlsTest {
 protected:
  using Button = TDBAdvGlowButton;
  using Type = TDBGlowButtonType;
  static constexpr bool kBeforeActionGuarded = false;
  void Prepare(TForm*) {}
  Button* NewButton(TForm* form) {
    auto* b = new TDBAdvGlowButton(form);
    b->SetParent(form);
    b->SetBounds(20, 20, 100, 30);
    return b;
  }
  void Press(Button* b) { ClickAt(b, 30, 15); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Glow, DBButtonCases, GlowButtonSide);

using DBGlowButtonTest = DBButtonFixture<GlowButtonSide>;

TEST_F(DBGlowButtonTest, TheGlyphIsTheOperationsOwnAndGreyWhenDisabled) {
  data->Open();
  auto* b = Make(dbNext);
  b->SetCaption("");
  ASSERT_NE(b->GetInternalImages(), nullptr);
  EXPECT_EQ(b->GetInternalImages()->Count(), 1);
  EXPECT_EQ(b->GetImageIndex(), 0);
  Pump();
  // The arrow's middle row, centred on a 100 x 30 face: the glyph at (42, 7); its pixel (6, 8).
  EXPECT_EQ(Pixel(b, 42 + 6, 7 + 8), RGB(0x1F, 0x4E, 0x9A));
  data->Last();
  Pump();
  EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(Pixel(b, 42 + 6, 7 + 8), RGB(0x8C, 0x8C, 0x8C));
  // With an image list of its own the button keeps it.
  auto* images = new TImageList(form);
  b->SetImages(images);
  data->First();
  EXPECT_EQ(b->GetImages(), images);
}

}  // namespace
