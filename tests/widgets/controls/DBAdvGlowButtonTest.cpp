// The data-aware glow button: the enabled state per operation and data-set state, what a click
// performs, the confirmation question, the before and after events, and its glyphs.
#include "ControlsFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/forms/Db.h"
#include "widgets/controls/DBAdvGlowButton.h"

namespace {

class DBGlowButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(400, 300);
    form->Show();
    data = new TMemoryDataSet(form);
    data->Records = {"первая"_a.c_str(), "вторая"_a.c_str(), "третья"_a.c_str()};
    source = new TDataSource(form);
    source->SetDataSet(data);
    Pump();
  }
  TDBAdvGlowButton* Make(TDBGlowButtonType type) {
    auto* b = new TDBAdvGlowButton(form);
    b->SetParent(form);
    b->SetBounds(20, 20, 100, 30);
    b->SetDBButtonType(type);
    b->SetDataSource(source);
    Pump();
    return b;
  }

  TForm* form = nullptr;
  TMemoryDataSet* data = nullptr;
  TDataSource* source = nullptr;
};

TEST_F(DBGlowButtonTest, EachOperationIsEnabledByTheDataSetsState) {
  // The states, and per operation whether the button is enabled in each (in this order):
  // closed, at the first record, in the middle, at the end, empty, editing, read-only.
  const std::vector<std::pair<const char*, std::function<void()>>> states = {
      {"closed", [&] { data->Close(); }},
      {"first", [&] { data->Open(); data->First(); }},
      {"middle", [&] { data->Open(); data->First(); data->Next(); }},
      {"end", [&] { data->Open(); data->Last(); }},
      {"empty", [&] { data->Close(); data->Records.clear(); data->Open(); }},
      {"editing", [&] { data->Open(); data->Next(); data->Edit(); }},
      {"read-only", [&] { data->SetReadOnly(true); data->Open(); data->Next(); }},
  };
  struct Case {
    TDBGlowButtonType type;
    const char* enabled;  // one letter per state: y or n
  } cases[] = {
      {dbFirst, "nnyynny"},  {dbPrior, "nnyynny"},  {dbNext, "nyynnny"},   {dbLast, "nyynnny"},
      {dbInsert, "nyyyynn"}, {dbAppend, "nyyyynn"}, {dbDelete, "nyyynnn"}, {dbEdit, "nyyynnn"},
      {dbPost, "nnnnnyn"},   {dbCancel, "nnnnnyn"}, {dbRefresh, "nyyyyny"}, {dbCustom, "nyyyyyy"},
  };
  for (const Case& c : cases) {
    auto* b = Make(c.type);
    for (std::size_t i = 0; i < states.size(); ++i) {
      SCOPED_TRACE(std::string(GetEnumName(TypeInfo<TDBGlowButtonType>(), c.type).c_str()) + " " + states[i].first);
      if (data->GetActive()) {
        data->Cancel();
        data->Close();
      }
      data->SetReadOnly(false);
      data->Records = {"a", "b", "c"};
      states[i].second();
      EXPECT_EQ(b->Enabled(), c.enabled[i] == 'y');
    }
    delete b;
  }
}

TEST_F(DBGlowButtonTest, AClickPerformsTheOperation) {
  data->Open();
  struct Step {
    TDBGlowButtonType type;
    int recNo;
    TDataSetState state;
    int count;
  } steps[] = {
      {dbLast, 2, dsBrowse, 3},   {dbPrior, 1, dsBrowse, 3}, {dbFirst, 0, dsBrowse, 3},  {dbNext, 1, dsBrowse, 3},
      {dbInsert, 1, dsInsert, 4}, {dbCancel, 1, dsBrowse, 3}, {dbAppend, 3, dsInsert, 4}, {dbPost, 3, dsBrowse, 4},
      {dbEdit, 3, dsEdit, 4},     {dbPost, 3, dsBrowse, 4},  {dbDelete, 2, dsBrowse, 3}, {dbRefresh, 2, dsBrowse, 3},
  };
  int refreshed = 0;
  data->OnRefresh = [&] { ++refreshed; };
  int clicked = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(GetEnumName(TypeInfo<TDBGlowButtonType>(), s.type).c_str());
    auto* b = Make(s.type);
    b->OnClick = [&](TObject*) { ++clicked; };
    ASSERT_TRUE(b->Enabled());
    ClickAt(b, 30, 15);
    EXPECT_EQ(data->RecNo(), s.recNo);
    EXPECT_EQ(data->State(), s.state);
    EXPECT_EQ(data->RecordCount(), s.count);
    delete b;
  }
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(clicked, int(std::size(steps)));  // OnClick comes first, as on any glow button
}

TEST_F(DBGlowButtonTest, DeletingAsksFirstWhenConfirmationIsOn) {
  data->Open();
  auto* b = Make(dbDelete);
  EXPECT_EQ(b->GetConfirmActionString(), "Delete record?");
  // Confirmation off: no question.
  b->Click();
  EXPECT_EQ(data->RecordCount(), 2);
  b->SetConfirmAction(true);
  ScriptedInput::Then([] { ScriptedInput::Key(VK_ESCAPE); });
  b->Click();
  EXPECT_EQ(data->RecordCount(), 2);
  ScriptedInput::Then([] { ScriptedInput::Key(VK_RETURN); });
  b->Click();
  EXPECT_EQ(data->RecordCount(), 1);
  // OnGetConfirm may take the question away.
  AnsiString asked;
  b->OnGetConfirm = [&](TObject*, AnsiString& q, TMsgDlgButtons&, int&) {
    asked = q;
    q = "";
  };
  b->Click();
  EXPECT_EQ(asked, "Delete record?");
  EXPECT_TRUE(data->IsEmpty());
  // A question set before the type is kept.
  auto* other = new TDBAdvGlowButton(form);
  other->SetConfirmActionString("Удалить строку?"_a);
  other->SetDBButtonType(dbDelete);
  EXPECT_EQ(other->GetConfirmActionString(), "Удалить строку?"_a);
}

TEST_F(DBGlowButtonTest, BeforeAndAfterEventsFrameTheOperation) {
  data->Open();
  auto* b = Make(dbNext);
  std::vector<std::string> events;
  int asked = 0;
  b->OnBeforeAction = [&](TObject*, bool& doIt) {
    events.push_back("before");
    doIt = ++asked > 1;  // the first is cancelled
  };
  b->OnAfterAction = [&](TObject*, bool& show) { events.push_back(show ? "after failed" : "after"); };
  b->Click();  // cancelled
  EXPECT_EQ(data->RecNo(), 0);
  b->Click();
  EXPECT_EQ(data->RecNo(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "before", "after"}));
  // A failing operation raises, unless OnAfterAction clears ShowException.
  data->BeforeScroll = [](TDataSet*) { throw EDatabaseError("locked"); };
  events.clear();
  EXPECT_THROW(b->Click(), EDatabaseError);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after failed"}));
  b->OnAfterAction = [&](TObject*, bool& show) { show = false; };
  EXPECT_NO_THROW(b->Click());
}

TEST_F(DBGlowButtonTest, TheEnabledStateCanBeLeftToAnEventOrAlone) {
  auto* b = Make(dbPost);
  data->Open();
  EXPECT_FALSE(b->Enabled());
  int changes = 0;
  b->OnEnabledChanged = [&](TObject*) { ++changes; };
  b->SetDisableControl(b->GetDisableControl() + TDBBDisableControls{drEvent});
  b->OnGetEnabled = [](TObject*, bool& enabled) { enabled = true; };
  data->Next();
  EXPECT_TRUE(b->Enabled());
  EXPECT_EQ(changes, 1);
  b->SetAutoDisable(false);
  b->SetEnabled(false);
  data->Next();
  EXPECT_FALSE(b->Enabled());
  // Without a data source the link is not active: disabled.
  auto* loose = new TDBAdvGlowButton(form);
  loose->SetDBButtonType(dbFirst);
  loose->SetDataSource(nullptr);
  EXPECT_FALSE(loose->Enabled());
  // A source freed under the button leaves it without one, disabled.
  auto* first = Make(dbFirst);
  data->Next();
  EXPECT_TRUE(first->Enabled());
  delete source;
  source = nullptr;
  EXPECT_EQ(first->GetDataSource(), nullptr);
  EXPECT_FALSE(first->Enabled());
}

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
