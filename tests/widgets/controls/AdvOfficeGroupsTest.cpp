// The office radio and check groups: the buttons' layout in columns, ItemIndex and Value after code
// and clicks, per-item access, enabling, and the buttons kept out of form resources.
#include "ControlsFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/classes/Filer.h"
#include "widgets/controls/AdvOfficeGroups.h"

namespace {

// These tests drive the office radio and check groups on a shown form and compare the buttons with
// the items, index and value bits behind them. Each test gets a form from SetUp and builds its
// groups through Make, which wires OnClick to the fixture's click counter. State is changed by
// code or by simulated clicks, then read back through the group and its buttons. The counter is
// never reset within a test, so expected click numbers are running totals.
class OfficeGroupsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(500, 400);
    form->Show();
    Pump();
  }
  template <class T>
  T* Make(int items, int columns = 1) {
    // The form is the owner, so a group that a test doesn't delete goes with the form. Captions
    // are numbered from 0, matching the item indexes.
    auto* g = new T(form);
    g->SetParent(form);
    g->SetBounds(10, 10, 300, 160);
    g->SetCaption("Режим"_a);
    for (int i = 0; i < items; ++i) g->GetItems()->Add(AnsiString("Пункт "_a) + IntToStr(i));
    g->SetColumns(columns);
    g->OnClick = [this](TObject*) { ++clicks; };
    Pump();
    return g;
  }
  // The character height the layout reserves for the caption.
  int TextHeight(TWinControl* c) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, c->GetFont()->Handle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old font goes back before the DC is released, so the group's font doesn't stay selected
    // in a shared screen DC.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
  }

  TForm* form = nullptr;
  int clicks = 0;
};

TEST_F(OfficeGroupsTest, ButtonsFillTheColumnsTopToBottom) {
  struct Case {
    const char* what;
    int items, columns, height;
    int rows;
  } cases[] = {
      {"five in two columns", 5, 2, 160, 3},
      {"one column", 4, 1, 160, 4},
      {"columns 0 is one", 3, 0, 160, 3},
      {"columns 20 is sixteen", 20, 20, 160, 2},
      {"too small for its rows", 6, 1, 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* g = Make<TAdvOfficeRadioGroup>(c.items, c.columns);
    g->SetHeight(c.height);
    Pump();
    const int columns = std::clamp(c.columns, 1, 16);
    EXPECT_EQ(g->GetColumns(), columns);
    const int th = TextHeight(g);
    const int h = std::max(0, c.height - th - 5);
    // Five items in two columns make 3 rows. If the text height were 15, h would be 160 - 15 - 5 =
    // 140 and each row 46 pixels high. At height 10, h stops at 0 instead of going negative, and
    // the rows collapse to height 0.
    const int rowHeight = h / c.rows;
    const int w = (300 - 10) / columns;
    EXPECT_GE(rowHeight, 0);
    for (int i = 0; i < g->ButtonCount(); ++i) {
      SCOPED_TRACE(i);
      TAdvOfficeButton* b = g->Button(i);
      EXPECT_TRUE(b->Visible());
      EXPECT_FALSE(b->GetDrawParentBackground());
      EXPECT_EQ(b->GetCaption(), g->GetItems()->Strings(i));
      // Items run down a column first: with 3 rows, item 3 opens column 1 at 145 + 8 = 153.
      EXPECT_EQ(b->Left(), (i / c.rows) * w + 8);
      // Pixels left over by the row division are halved above the first row: 140 % 3 = 2 moves
      // every button down by 1.
      EXPECT_EQ(b->Top(), (i % c.rows) * rowHeight + (h % c.rows) / 2 + th + 1);
      EXPECT_EQ(b->Width(), w);
      EXPECT_EQ(b->Height(), rowHeight);
    }
    delete g;
  }
}

TEST_F(OfficeGroupsTest, TheRadioGroupKeepsTheCheckedItem) {
  auto* g = Make<TAdvOfficeRadioGroup>(4);
  auto radio = [g](int i) { return static_cast<TAdvOfficeRadioButton*>(g->Button(i)); };
  EXPECT_EQ(g->GetItemIndex(), -1);
  // The steps form one sequence, each starting from the state the last one left. Setting a new
  // index by code counts as a click, while repeating it, clearing it to -1 or losing items
  // doesn't. With four items, 9 is clamped to 3 and -5 to -1.
  struct Step {
    const char* what;
    std::function<void()> act;
    int index, clicks;
  } steps[] = {
      {"by code", [&] { g->SetItemIndex(2); }, 2, 1},
      {"the same again", [&] { g->SetItemIndex(2); }, 2, 1},
      {"beyond the items", [&] { g->SetItemIndex(9); }, 3, 2},
      {"a click", [&] { ClickAt(g->Button(1), 5, 8); }, 1, 3},
      {"below -1", [&] { g->SetItemIndex(-5); }, -1, 3},
      {"a click again", [&] { ClickAt(g->Button(3), 5, 8); }, 3, 4},
      {"items deleted under it", [&] { g->GetItems()->Delete(3); g->GetItems()->Delete(2); }, 1, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(g->GetItemIndex(), s.index);
    EXPECT_EQ(clicks, s.clicks);
    // At index -1 this expects no button to be checked.
    for (int i = 0; i < g->ButtonCount(); ++i) EXPECT_EQ(radio(i)->GetChecked(), i == s.index) << i;
  }
  EXPECT_EQ(g->ButtonCount(), 2);
}

TEST_F(OfficeGroupsTest, TheCheckGroupsValueFollowsItsBoxes) {
  auto* g = Make<TAdvOfficeCheckGroup>(3);
  ClickAt(g->Button(1), 5, 8);
  EXPECT_TRUE(g->GetChecked(1));
  // Item i is bit i, so box 1 alone gives binary 010, and adding box 2 gives 110.
  EXPECT_EQ(g->GetValue(), 0b010u);
  EXPECT_EQ(clicks, 1);
  g->SetChecked(2, true);  // by code: Value follows too, no click
  EXPECT_EQ(g->GetValue(), 0b110u);
  EXPECT_EQ(clicks, 1);
  // The value replaces the whole set: boxes 1 and 2 are cleared because their bits are 0.
  g->SetValue(0b001);
  EXPECT_TRUE(g->GetChecked(0));
  EXPECT_FALSE(g->GetChecked(1));
  EXPECT_FALSE(g->GetChecked(2));
  // Outside the items: reading raises, writing does nothing.
  for (int bad : {-1, 3}) {
    SCOPED_TRACE(bad);
    // A try block is used because the message is checked as well as the throw.
    try {
      g->GetChecked(bad);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid checkbox index");
    }
    EXPECT_THROW(g->GetReadOnly(bad), Exception);
    g->SetChecked(bad, true);
    g->SetReadOnly(bad, true);
  }
  EXPECT_EQ(g->GetValue(), 0b001u);
  // A read-only item is a disabled box: clicks pass it by.
  g->SetReadOnly(0, true);
  EXPECT_TRUE(g->GetReadOnly(0));
  EXPECT_FALSE(g->Button(0)->Enabled());
  ClickAt(g->Button(0), 5, 8);
  // Box 0 was already checked, so a click that got through would clear it and raise the counter.
  EXPECT_TRUE(g->GetChecked(0));
  EXPECT_EQ(clicks, 1);
  // The group's own state reaches every box; OnIsEnabled decides per item when arranging.
  g->SetEnabled(false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(g->Button(i)->Enabled());
  g->SetEnabled(true);
  g->OnIsEnabled = [](TObject*, int i, bool& enabled) { enabled = i != 1; };
  // The handler is consulted during arranging, hence the explicit call. Box 0, disabled as
  // read-only earlier, is expected to be enabled again here.
  g->ArrangeButtons();
  EXPECT_TRUE(g->Button(0)->Enabled());
  EXPECT_FALSE(g->Button(1)->Enabled());
  // Only the first 32 of 40 items have a bit.
  auto* big = Make<TAdvOfficeCheckGroup>(40, 4);
  big->SetValue(0xFFFFFFFFu);
  EXPECT_TRUE(big->GetChecked(31));
  EXPECT_FALSE(big->GetChecked(32));
  // Item 35 can be checked but has no bit, so the value stays the same.
  big->SetChecked(35, true);
  EXPECT_EQ(big->GetValue(), 0xFFFFFFFFu);
  big->SetChecked(0, false);
  EXPECT_EQ(big->GetValue(), 0xFFFFFFFEu);
}

TEST_F(OfficeGroupsTest, FormResourcesHoldTheItemsAndNotTheButtons) {
  auto* g = Make<TAdvOfficeRadioGroup>(3, 2);
  g->SetName("Modes");
  g->SetItemIndex(1);
  TMemoryStream stream;
  WriteComponentText(&stream, g);
  stream.SetPosition(0);
  std::string text(static_cast<const char*>(stream.Memory()), std::size_t(stream.Size()));
  EXPECT_EQ(text.find("TAdvGroupButton"), std::string::npos);
  EXPECT_NE(text.find("Modes"), std::string::npos);
  // The copy gets the same owner and reads text containing the name Modes, so the original goes
  // first to keep the two from clashing.
  delete g;
  // Reading starts at the stream's current position, so it is rewound first.
  stream.SetPosition(0);
  auto* copy = new TAdvOfficeRadioGroup(form);
  copy->SetParent(form);
  ReadComponentText(&stream, copy);
  Pump();
  // The text held no buttons, so these three were rebuilt from the items.
  EXPECT_EQ(copy->ButtonCount(), 3);
  EXPECT_EQ(copy->GetColumns(), 2);
  EXPECT_EQ(copy->GetItemIndex(), 1);
  EXPECT_TRUE(static_cast<TAdvOfficeRadioButton*>(copy->Button(1))->GetChecked());
}

}  // namespace
