// The data-aware toolbar button: what every data-aware button does with its data set
// (DBButtonCases.h) and the built-in glyphs.
#include <map>

#include "ToolBarFixture.h"
#include "platform/forms/Db.h"
#include "widgets/controls/DBButtonCases.h"
#include "widgets/toolbar/toolbar/DBAdvToolBarButton.h"

namespace {

// A button read from a stream: loading while its properties are set, then Loaded.
class TStreamedButton : public TDBAdvToolBarButton {
 public:
  using TDBAdvToolBarButton::TDBAdvToolBarButton;
  void BeginLoad() { TComponent::SetState(csLoading, true); }
  void EndLoad() {
    TComponent::SetState(csLoading, false);
    Loaded();
  }
};

class ToolBarButtonSide : public ToolBarTest {
 protected:
  using Button = TDBAdvToolBarButton;
  using Type = TDBButtonType;
  static constexpr bool kBeforeActionGuarded = true;
  void Prepare(TForm* form) { bar = NewToolBar(form, 0, 0); }
  Button* NewButton(TForm*) {
    auto* b = new TDBAdvToolBarButton(bar);
    b->SetParent(bar);
    return b;
  }
  void Press(Button* b) { b->Click(); }

  TAdvToolBar* bar = nullptr;
};

INSTANTIATE_TYPED_TEST_SUITE_P(ToolBar, DBButtonCases, ToolBarButtonSide);

using DBToolBarButtonTest = DBButtonFixture<ToolBarButtonSide>;

TEST_F(DBToolBarButtonTest, BuiltInGlyphsLoadOnlyWithoutAGlyphOfItsOwn) {
  data->Open();
  // Each operation has a pair of 13 x 13 glyphs; append shows the insert glyph.
  std::map<std::string, std::pair<TColor, TColor>> centre;
  for (int t = int(dbtFirst); t <= int(dbtRefresh); ++t) {
    auto* b = Make(TDBGlowButtonType(t));
    SCOPED_TRACE(t);
    ASSERT_EQ(b->GetGlyph()->GetWidth(), 13);
    ASSERT_EQ(b->GetGlyph()->GetHeight(), 13);
    ASSERT_EQ(b->GetGlyphDisabled()->GetWidth(), 13);
    centre[std::to_string(t)] = {b->GetGlyph()->GetCanvas()->GetPixels(6, 6),
                                 b->GetGlyphDisabled()->GetCanvas()->GetPixels(6, 6)};
    delete b;
  }
  EXPECT_EQ(centre[std::to_string(int(dbtAppend))], centre[std::to_string(int(dbtInsert))]);
  EXPECT_NE(centre[std::to_string(int(dbtFirst))].first, centre[std::to_string(int(dbtFirst))].second);
  // A custom button loads nothing; a streamed glyph is kept at load.
  auto* custom = Make(dbCustom);
  EXPECT_TRUE(custom->GetGlyph()->GetEmpty());
  TBitmap own;
  own.SetSize(5, 5);
  auto* b = new TStreamedButton(bar);
  b->BeginLoad();
  b->SetDBButtonType(dbtNext);
  b->SetGlyph(&own);
  b->EndLoad();
  EXPECT_EQ(b->GetGlyph()->GetWidth(), 5);
  auto* plain = new TStreamedButton(bar);
  plain->BeginLoad();
  plain->SetDBButtonType(dbtNext);
  EXPECT_TRUE(plain->GetGlyph()->GetEmpty());
  plain->EndLoad();
  EXPECT_EQ(plain->GetGlyph()->GetWidth(), 13);
  EXPECT_EQ(b->GetDisableControl(), (TDBBDisableControls{drEOF, drEditing, drEmpty}));
}

}  // namespace
