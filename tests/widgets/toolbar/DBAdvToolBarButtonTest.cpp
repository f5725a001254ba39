// The data-aware toolbar button: the enabled state per operation and data-set state, what a click
// performs, the confirmation, the before and after events and the built-in glyphs.
#include <map>

#include "ToolBarFixture.h"
#include "platform/forms/Db.h"
#include "platform/forms/MenusTestKit.h"
#include "platform/rtl/CodePage.h"
#include "widgets/toolbar/toolbar/DBAdvToolBarButton.h"

namespace {

struct Script : GuiTest {
  using GuiTest::Key;
  using GuiTest::StopScript;
  using GuiTest::Then;
};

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

class DBToolBarButtonTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm(400, 200);
    bar = NewToolBar(form, 0, 0);
    form->Show();
    data = new TMemoryDataSet(form);
    data->Records = {"первая"_a.c_str(), "вторая"_a.c_str(), "третья"_a.c_str()};
    source = new TDataSource(form);
    source->SetDataSet(data);
    Pump();
  }
  void TearDown() override {
    Script::StopScript();
    ToolBarTest::TearDown();
  }
  TDBAdvToolBarButton* Make(TDBButtonType type) {
    auto* b = new TDBAdvToolBarButton(bar);
    b->SetParent(bar);
    b->SetDBButtonType(type);
    b->SetDataSource(source);
    Pump();
    return b;
  }

  TForm* form = nullptr;
  TAdvToolBar* bar = nullptr;
  TMemoryDataSet* data = nullptr;
  TDataSource* source = nullptr;
};

TEST_F(DBToolBarButtonTest, EachOperationIsEnabledByTheDataSetsState) {
  // The states, in the order of the letters below: closed, at the first record, in the middle, at
  // the end, empty, editing, read-only.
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
    TDBButtonType type;
    const char* enabled;  // one letter per state: y or n
  } cases[] = {
      {dbtFirst, "nnyynny"},  {dbtPrior, "nnyynny"},  {dbtNext, "nyynnny"},   {dbtLast, "nyynnny"},
      {dbtInsert, "nyyyynn"}, {dbtAppend, "nyyyynn"}, {dbtDelete, "nyyynnn"}, {dbtEdit, "nyyynnn"},
      {dbtPost, "nnnnnyn"},   {dbtCancel, "nnnnnyn"}, {dbtRefresh, "nyyyyny"}, {dbtCustom, "nyyyyyy"},
  };
  for (const Case& c : cases) {
    auto* b = Make(c.type);
    int changes = 0;
    b->OnEnabledChanged = [&](TObject*) { ++changes; };
    int expectedChanges = 0;
    bool was = b->Enabled();
    for (std::size_t i = 0; i < states.size(); ++i) {
      SCOPED_TRACE(std::string(GetEnumName(TypeInfo<TDBButtonType>(), c.type).c_str()) + " " + states[i].first);
      if (data->GetActive()) {
        data->Cancel();
        data->Close();
      }
      data->SetReadOnly(false);
      data->Records = {"a", "b", "c"};
      states[i].second();
      EXPECT_EQ(b->Enabled(), c.enabled[i] == 'y');
      if (b->Enabled() != was) ++expectedChanges;
      was = b->Enabled();
    }
    EXPECT_GE(changes, expectedChanges);
    delete b;
  }
}

TEST_F(DBToolBarButtonTest, EnabledFromOutsideIsCheckedAgainstTheDataSet) {
  auto* b = Make(dbtNext);
  EXPECT_FALSE(b->Enabled());  // closed
  b->SetEnabled(true);
  EXPECT_FALSE(b->Enabled());
  data->Open();
  EXPECT_TRUE(b->Enabled());
  // Without AutoDisable the button is left alone.
  b->SetAutoDisable(false);
  data->Close();
  EXPECT_TRUE(b->Enabled());
  // drEvent: the event receives the computed value and its answer wins.
  b->SetAutoDisable(true);
  b->SetDisableControl(TDBBDisableControls{drEOF, drEvent});
  data->Open();
  std::vector<bool> offered;
  b->OnGetEnabled = [&](TObject*, bool& e) {
    offered.push_back(e);
    e = !e;
  };
  data->Last();
  ASSERT_FALSE(offered.empty());
  EXPECT_FALSE(offered.back());
  EXPECT_TRUE(b->Enabled());
  // Freeing the data source unbinds the button.
  delete source;
  source = nullptr;
  EXPECT_EQ(b->GetDataSource(), nullptr);
  EXPECT_FALSE(b->Enabled());
}

TEST_F(DBToolBarButtonTest, AClickPerformsTheOperation) {
  data->Open();
  struct Step {
    TDBButtonType type;
    int recNo;
    TDataSetState state;
    int count;
  } steps[] = {
      {dbtLast, 2, dsBrowse, 3},    {dbtPrior, 1, dsBrowse, 3},  {dbtFirst, 0, dsBrowse, 3},
      {dbtNext, 1, dsBrowse, 3},    {dbtInsert, 1, dsInsert, 4}, {dbtCancel, 1, dsBrowse, 3},
      {dbtAppend, 3, dsInsert, 4},  {dbtPost, 3, dsBrowse, 4},   {dbtEdit, 3, dsEdit, 4},
      {dbtPost, 3, dsBrowse, 4},    {dbtDelete, 2, dsBrowse, 3}, {dbtRefresh, 2, dsBrowse, 3},
  };
  int refreshed = 0;
  data->OnRefresh = [&] { ++refreshed; };
  std::vector<std::string> order;
  for (const Step& s : steps) {
    SCOPED_TRACE(GetEnumName(TypeInfo<TDBButtonType>(), s.type).c_str());
    auto* b = Make(s.type);
    order.clear();
    b->OnClick = [&](TObject*) { order.push_back("click"); };
    b->OnAfterAction = [&](TObject*, bool&) { order.push_back("after"); };
    ASSERT_TRUE(b->Enabled());
    b->Click();
    EXPECT_EQ(data->RecNo(), s.recNo);
    EXPECT_EQ(data->State(), s.state);
    EXPECT_EQ(data->RecordCount(), s.count);
    EXPECT_EQ(order, (std::vector<std::string>{"click", "after"}));
    delete b;
  }
  EXPECT_EQ(refreshed, 1);
}

TEST_F(DBToolBarButtonTest, DeletingAsksFirstWhenConfirmationIsOn) {
  data->Open();
  auto* b = Make(dbtDelete);
  EXPECT_EQ(b->GetConfirmActionString(), "Delete record?");
  b->Click();  // confirmation off: no question
  EXPECT_EQ(data->RecordCount(), 2);
  b->SetConfirmAction(true);
  TMsgDlgButtons offered;
  b->OnGetConfirm = [&](TObject*, AnsiString&, TMsgDlgButtons& buttons, int&) { offered = buttons; };
  Script::Then([] { Script::Key(VK_ESCAPE); });
  b->Click();
  EXPECT_EQ(offered, mbOKCancel);
  EXPECT_EQ(data->RecordCount(), 2);
  Script::Then([] { Script::Key(VK_RETURN); });
  b->Click();
  EXPECT_EQ(data->RecordCount(), 1);
  // A question emptied by the event means no dialog.
  b->OnGetConfirm = [&](TObject*, AnsiString& q, TMsgDlgButtons&, int&) { q = ""; };
  b->Click();
  EXPECT_TRUE(data->IsEmpty());
  // A question set before the type is kept.
  auto* other = new TDBAdvToolBarButton(form);
  other->SetConfirmActionString("Удалить строку?"_a);
  other->SetDBButtonType(dbtDelete);
  EXPECT_EQ(other->GetConfirmActionString(), "Удалить строку?"_a);
}

TEST_F(DBToolBarButtonTest, BeforeAndAfterEventsFrameTheOperation) {
  data->Open();
  auto* b = Make(dbtNext);
  int after = 0;
  b->OnAfterAction = [&](TObject*, bool&) { ++after; };
  // Cleared DoAction: neither the operation nor the after event.
  b->OnBeforeAction = [&](TObject*, bool& doAction) { doAction = false; };
  b->Click();
  EXPECT_EQ(data->RecNo(), 0);
  EXPECT_EQ(after, 0);
  // A failing operation reaches OnAfterAction with ShowException set; clearing it swallows it.
  b->OnBeforeAction = nullptr;
  auto* post = Make(dbtPost);
  post->SetAutoDisable(false);
  post->SetEnabled(true);
  std::vector<bool> shown;
  post->OnAfterAction = [&](TObject*, bool& show) {
    shown.push_back(show);
    show = false;
  };
  EXPECT_NO_THROW(post->Click());
  EXPECT_EQ(shown, std::vector<bool>{true});
  post->OnAfterAction = nullptr;
  EXPECT_THROW(post->Click(), EDatabaseError);
  // An exception of OnBeforeAction takes the same road.
  b->OnBeforeAction = [](TObject*, bool&) { throw Exception("stop"); };
  bool seen = false;
  b->OnAfterAction = [&](TObject*, bool& show) { seen = show; };
  EXPECT_THROW(b->Click(), Exception);
  EXPECT_TRUE(seen);
}

TEST_F(DBToolBarButtonTest, BuiltInGlyphsLoadOnlyWithoutAGlyphOfItsOwn) {
  data->Open();
  // Each operation has a pair of 13 x 13 glyphs; append shows the insert glyph.
  std::map<std::string, std::pair<TColor, TColor>> centre;
  for (int t = int(dbtFirst); t <= int(dbtRefresh); ++t) {
    auto* b = Make(TDBButtonType(t));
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
  auto* custom = Make(dbtCustom);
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
