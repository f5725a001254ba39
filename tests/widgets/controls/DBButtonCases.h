#pragma once
// What every data-aware button does with its data set, written once and run against each button:
// the enabled state per operation and data-set state, the enabled state left to an event or alone,
// what a click performs, the confirmation and the before and after events.
//
// A suite runs them for its button with a side of its own folder's fixture, which gives
//   Button, Type                 the button and its operation type (in the glow button's order);
//   kBeforeActionGuarded         whether a failing OnBeforeAction reaches OnAfterAction;
//   Prepare(form)                what the button's parent needs on the form before it is shown;
//   NewButton(form)              a button on its parent with nothing of its own set;
//   Press(button)                a click as that suite makes it;
// besides the fixture's NewForm and Pump. DBButtonFixture alone serves the button's own cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Db.h"
#include "platform/forms/MenusTestKit.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/DBButtonLink.h"

struct DBButtonScript : GuiTest {
  using GuiTest::Key;
  using GuiTest::StopScript;
  using GuiTest::Then;
};

template <class Side>
class DBButtonFixture : public Side {
 protected:
  using Button = typename Side::Button;

  void SetUp() override {
    Side::SetUp();
    form = this->NewForm(400, 300);
    this->Prepare(form);
    form->Show();
    data = new TMemoryDataSet(form);
    data->Records = {"первая"_a.c_str(), "вторая"_a.c_str(), "третья"_a.c_str()};
    source = new TDataSource(form);
    source->SetDataSet(data);
    this->Pump();
  }
  void TearDown() override {
    DBButtonScript::StopScript();
    Side::TearDown();
  }
  Button* Make(TDBGlowButtonType type) {
    Button* b = this->NewButton(form);
    b->SetDBButtonType(typename Side::Type(int(type)));
    b->SetDataSource(source);
    this->Pump();
    return b;
  }
  static std::string NameOf(TDBGlowButtonType type) {
    return GetEnumName(TypeInfo<TDBGlowButtonType>(), type).c_str();
  }

  TForm* form = nullptr;
  TMemoryDataSet* data = nullptr;
  TDataSource* source = nullptr;
};

template <class Side>
class DBButtonCases : public DBButtonFixture<Side> {};

TYPED_TEST_SUITE_P(DBButtonCases);

TYPED_TEST_P(DBButtonCases, EachOperationIsEnabledByTheDataSetsState) {
  TMemoryDataSet* data = this->data;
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
    TDBGlowButtonType type;
    const char* enabled;  // one letter per state: y or n
  } cases[] = {
      {dbFirst, "nnyynny"},  {dbPrior, "nnyynny"},  {dbNext, "nyynnny"},   {dbLast, "nyynnny"},
      {dbInsert, "nyyyynn"}, {dbAppend, "nyyyynn"}, {dbDelete, "nyyynnn"}, {dbEdit, "nyyynnn"},
      {dbPost, "nnnnnyn"},   {dbCancel, "nnnnnyn"}, {dbRefresh, "nyyyyny"}, {dbCustom, "nyyyyyy"},
  };
  for (const Case& c : cases) {
    auto* b = this->Make(c.type);
    int changes = 0;
    b->OnEnabledChanged = [&](TObject*) { ++changes; };
    int expectedChanges = 0;
    bool was = b->Enabled();
    for (std::size_t i = 0; i < states.size(); ++i) {
      SCOPED_TRACE(this->NameOf(c.type) + " " + states[i].first);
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

TYPED_TEST_P(DBButtonCases, TheEnabledStateFollowsTheDataSetUnlessLeftToAnEventOrAlone) {
  TMemoryDataSet* data = this->data;
  auto* b = this->Make(dbNext);
  EXPECT_FALSE(b->Enabled());  // closed
  // Enabled from outside is checked against the data set at once.
  b->SetEnabled(true);
  EXPECT_FALSE(b->Enabled());
  data->Open();
  EXPECT_TRUE(b->Enabled());
  // Without AutoDisable the button is left alone, whichever way it was set.
  b->SetAutoDisable(false);
  data->Close();
  EXPECT_TRUE(b->Enabled());
  b->SetEnabled(false);
  data->Open();
  EXPECT_FALSE(b->Enabled());
  // drEvent: the event receives the computed value and its answer wins.
  b->SetAutoDisable(true);
  b->SetDisableControl(TDBBDisableControls{drEOF, drEvent});
  std::vector<bool> offered;
  b->OnGetEnabled = [&](TObject*, bool& e) {
    offered.push_back(e);
    e = !e;
  };
  data->Last();
  ASSERT_FALSE(offered.empty());
  EXPECT_FALSE(offered.back());
  EXPECT_TRUE(b->Enabled());
  // An event that enables a post button while browsing, and the one change it makes.
  auto* post = this->Make(dbPost);
  EXPECT_FALSE(post->Enabled());
  int changes = 0;
  post->OnEnabledChanged = [&](TObject*) { ++changes; };
  post->SetDisableControl(post->GetDisableControl() + TDBBDisableControls{drEvent});
  post->OnGetEnabled = [](TObject*, bool& enabled) { enabled = true; };
  data->Prior();
  EXPECT_TRUE(post->Enabled());
  EXPECT_EQ(changes, 1);
  // Without a data source the link is not active: disabled.
  auto* loose = new typename TypeParam::Button(this->form);
  loose->SetDBButtonType(typename TypeParam::Type(int(dbFirst)));
  loose->SetDataSource(nullptr);
  EXPECT_FALSE(loose->Enabled());
  // A source freed under the buttons leaves them without one, disabled.
  auto* first = this->Make(dbFirst);
  EXPECT_TRUE(first->Enabled());
  delete this->source;
  this->source = nullptr;
  for (auto* button : {b, first}) {
    EXPECT_EQ(button->GetDataSource(), nullptr);
    EXPECT_FALSE(button->Enabled());
  }
}

TYPED_TEST_P(DBButtonCases, AClickPerformsTheOperation) {
  TMemoryDataSet* data = this->data;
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
  std::vector<std::string> order;
  for (const Step& s : steps) {
    SCOPED_TRACE(this->NameOf(s.type));
    auto* b = this->Make(s.type);
    order.clear();
    b->OnClick = [&](TObject*) { order.push_back("click"); };
    b->OnAfterAction = [&](TObject*, bool&) { order.push_back("after"); };
    ASSERT_TRUE(b->Enabled());
    this->Press(b);
    EXPECT_EQ(data->RecNo(), s.recNo);
    EXPECT_EQ(data->State(), s.state);
    EXPECT_EQ(data->RecordCount(), s.count);
    // OnClick comes first, as on any button of its kind.
    EXPECT_EQ(order, (std::vector<std::string>{"click", "after"}));
    delete b;
  }
  EXPECT_EQ(refreshed, 1);
}

TYPED_TEST_P(DBButtonCases, DeletingAsksFirstWhenConfirmationIsOn) {
  TMemoryDataSet* data = this->data;
  data->Open();
  auto* b = this->Make(dbDelete);
  EXPECT_EQ(b->GetConfirmActionString(), "Delete record?");
  b->Click();  // confirmation off: no question
  EXPECT_EQ(data->RecordCount(), 2);
  b->SetConfirmAction(true);
  AnsiString asked;
  TMsgDlgButtons offered;
  b->OnGetConfirm = [&](TObject*, AnsiString& q, TMsgDlgButtons& buttons, int&) {
    asked = q;
    offered = buttons;
  };
  DBButtonScript::Then([] { DBButtonScript::Key(VK_ESCAPE); });
  b->Click();
  EXPECT_EQ(asked, "Delete record?");
  EXPECT_EQ(offered, mbOKCancel);
  EXPECT_EQ(data->RecordCount(), 2);
  DBButtonScript::Then([] { DBButtonScript::Key(VK_RETURN); });
  b->Click();
  EXPECT_EQ(data->RecordCount(), 1);
  // A question emptied by the event means no dialog.
  b->OnGetConfirm = [&](TObject*, AnsiString& q, TMsgDlgButtons&, int&) { q = ""; };
  b->Click();
  EXPECT_TRUE(data->IsEmpty());
  // A question set before the type is kept.
  auto* other = new typename TypeParam::Button(this->form);
  other->SetConfirmActionString("Удалить строку?"_a);
  other->SetDBButtonType(typename TypeParam::Type(int(dbDelete)));
  EXPECT_EQ(other->GetConfirmActionString(), "Удалить строку?"_a);
}

TYPED_TEST_P(DBButtonCases, BeforeAndAfterEventsFrameTheOperation) {
  TMemoryDataSet* data = this->data;
  data->Open();
  auto* b = this->Make(dbNext);
  std::vector<std::string> events;
  int asked = 0;
  b->OnBeforeAction = [&](TObject*, bool& doIt) {
    events.push_back("before");
    doIt = ++asked > 1;  // the first is cancelled, and its after event with it
  };
  b->OnAfterAction = [&](TObject*, bool& show) { events.push_back(show ? "after failed" : "after"); };
  b->Click();
  EXPECT_EQ(data->RecNo(), 0);
  b->Click();
  EXPECT_EQ(data->RecNo(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "before", "after"}));
  b->OnBeforeAction = nullptr;

  // A failing operation reaches OnAfterAction with ShowException set; it raises unless the handler
  // clears it.
  struct Failure {
    const char* what;
    TDBGlowButtonType type;
    std::function<void()> arrange;
  } failures[] = {
      {"a refused scroll", dbNext, [&] { data->BeforeScroll = [](TDataSet*) { throw EDatabaseError("locked"); }; }},
      {"a post while browsing", dbPost, [&] { data->BeforeScroll = nullptr; }},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    auto* button = this->Make(f.type);
    button->SetAutoDisable(false);
    button->SetEnabled(true);
    f.arrange();
    std::vector<bool> shown;
    button->OnAfterAction = [&](TObject*, bool& show) { shown.push_back(show); };
    EXPECT_THROW(button->Click(), EDatabaseError);
    EXPECT_EQ(shown, std::vector<bool>{true});
    button->OnAfterAction = [&](TObject*, bool& show) {
      shown.push_back(show);
      show = false;
    };
    EXPECT_NO_THROW(button->Click());
    EXPECT_EQ(shown, (std::vector<bool>{true, true}));
  }

  // An exception of OnBeforeAction itself: the toolbar's button sends it the same road, the glow
  // button raises it at once.
  b->OnBeforeAction = [](TObject*, bool&) { throw Exception("stop"); };
  std::vector<bool> shown;
  b->OnAfterAction = [&](TObject*, bool& show) { shown.push_back(show); };
  EXPECT_THROW(b->Click(), Exception);
  EXPECT_EQ(shown, TypeParam::kBeforeActionGuarded ? std::vector<bool>{true} : std::vector<bool>{});
}

REGISTER_TYPED_TEST_SUITE_P(DBButtonCases, EachOperationIsEnabledByTheDataSetsState,
                            TheEnabledStateFollowsTheDataSetUnlessLeftToAnEventOrAlone, AClickPerformsTheOperation,
                            DeletingAsksFirstWhenConfirmationIsOn, BeforeAndAfterEventsFrameTheOperation);
