// The Unicode combo boxes: items and text beyond the code page through the wide item list and the
// window, the 8-bit key handling above the edit part, picking from the list, and the flat look.
#include <string>
#include <vector>

#include "EditorsFixture.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Application.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "widgets/editors/EditorsRegistration.h"
#include "widgets/editors/UniCombo.h"

namespace {

constexpr COLORREF kParent = RGB(200, 220, 180);

class UniComboTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    form->SetColor(static_cast<TColor>(kParent));
    MoveTo(POINT(5, 5));  // well away from the form
  }
  static WideString EditText(TCustomUNIComboBox* c) {
    std::vector<char16_t> buf(128);
    int n = GetWindowTextW(c->EditControl()->Handle(), buf.data(), 128);
    return WideString(buf.data(), size_t(n));
  }
  TASGUniComboBox* MakeCombo(int top = 20) {
    auto* c = Make<TASGUniComboBox>(20, top, 180);
    c->SetFocusBorder(true);
    return c;
  }
};

// Items beyond the code page, added before and after the window exists, read back exactly through
// the wide list and as their conversions through the 8-bit one; objects ride with the 8-bit list.
TEST_F(UniComboTest, ItemsBeyondTheCodePageKeepTheirUnitsBeforeAndAfterTheWindow) {
  auto* c = new TASGUniComboBox(form);
  TWideStrings* items = c->GetUniItems();
  TObject marker;
  items->AddObject(u"Ωμέγα ✓", &marker);
  items->Add(u"日本");
  EXPECT_FALSE(c->HandleAllocated());
  c->SetParent(form);
  c->SetBounds(20, 20, 180, c->Height());
  Pump();
  ASSERT_TRUE(IsWindowUnicode(c->Handle()));
  items->Add(u"ёлка");
  items->Insert(0, u"Ελλάδα");
  const std::vector<WideString> expect = {u"Ελλάδα", u"Ωμέγα ✓", u"日本", u"ёлка"};
  ASSERT_EQ(items->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items->Get(i), expect[size_t(i)]) << i;
    EXPECT_EQ(c->Items()->Get(i), WideToAnsi(expect[size_t(i)])) << i;
  }
  EXPECT_EQ(items->Objects(1), &marker);
  EXPECT_EQ(c->Items()->Objects(1), &marker);
  EXPECT_EQ(items->Get(7), u"");  // out of the list: empty, as the window answers
  // Case-blind search in the window, Latin, Greek and Cyrillic.
  EXPECT_EQ(items->IndexOf(u"ЁЛКА"), 3);
  EXPECT_EQ(items->IndexOf(u"ωμέγα ✓"), 1);
  EXPECT_EQ(items->IndexOf(u"日"), -1);
  // The 8-bit callers of the window get the conversions; what they add is kept as UTF-16.
  HWND h = c->Handle();
  EXPECT_EQ(SendMessage(h, CB_GETLBTEXTLEN, 2, 0), LRESULT(WideToAnsi(u"日本").size()));
  char narrow[32] = {};
  EXPECT_EQ(SendMessage(h, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(narrow)), 4);
  EXPECT_EQ(AnsiString(narrow), "ёлка"_a);
  EXPECT_EQ(SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Привет"_a.c_str())), 4);
  EXPECT_EQ(items->Get(4), u"Привет");
  EXPECT_EQ(SendMessage(h, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("ПРИВЕТ"_a.c_str())), 4);
  delete c;
}

// The combo refuses an item: the list raises instead of losing it quietly.
TEST_F(UniComboTest, ARefusedItemRaisesUnableToInsertALine) {
  class TRefusing : public TCustomUNIComboBox {
   public:
    using TCustomUNIComboBox::TCustomUNIComboBox;

   protected:
    void Dispatch(TMessage& M) override {
      if (M.Msg == CB_ADDSTRING || M.Msg == CB_INSERTSTRING) {
        M.Result = -2;  // out of space
        return;
      }
      TCustomUNIComboBox::Dispatch(M);
    }
  };
  auto* c = Make<TRefusing>(20, 20, 150);
  for (auto add : {+[](TWideStrings* l) { l->Add(u"x"); }, +[](TWideStrings* l) { l->Insert(0, u"x"); }}) {
    try {
      add(c->GetUniItems());
      ADD_FAILURE() << "no exception";
    } catch (const EOutOfResources& e) {
      EXPECT_EQ(AnsiString(e.Message()), "Unable to insert a line");
    }
  }
  EXPECT_EQ(c->GetUniItems()->Count(), 0);
}

TEST_F(UniComboTest, PickingAnItemShowsItExactlyAndFiresClickAndChangeOnce) {
  auto* c = MakeCombo();
  for (const char16_t* s : {u"alpha", u"Ωμέγα ✓ 日本", u"ёлка"}) c->GetUniItems()->Add(s);
  int clicks = 0, changes = 0;
  c->OnClick = [&](TObject*) { ++clicks; };
  c->OnChange = [&](TObject*) { ++changes; };
  c->SetFocus();
  Pump();
  edittest::Play("{A+Down}");
  ASSERT_TRUE(c->GetDroppedDown());
  edittest::Play("{Down}{Down}{Enter}");
  EXPECT_FALSE(c->GetDroppedDown());
  EXPECT_EQ(c->GetItemIndex(), 1);
  EXPECT_EQ(c->GetUnicodeText(), u"Ωμέγα ✓ 日本");
  EXPECT_EQ(EditText(c), u"Ωμέγα ✓ 日本");
  EXPECT_EQ(c->GetText(), WideToAnsi(u"Ωμέγα ✓ 日本"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 1);
  // By code: the text follows, no events.
  c->SetItemIndex(2);
  EXPECT_EQ(c->GetUnicodeText(), u"ёлка");
  EXPECT_EQ(clicks + changes, 2);
  // The list style shows the item through the same wide text; it has no selected text.
  c->SetStyle(csDropDownList);
  c->SetItemIndex(1);
  EXPECT_EQ(c->GetUnicodeText(), u"Ωμέγα ✓ 日本");
  EXPECT_EQ(c->GetUnicodeSelText(), u"");
}

// Enter and Esc with the list open close it and go no further: not into the edit part, not to the
// form's default or cancel button.
TEST_F(UniComboTest, EnterOrEscWithTheListOpenOnlyClosesIt) {
  auto* c = MakeCombo();
  c->GetUniItems()->Add(u"日本");
  c->GetUniItems()->Add(u"ёлка");
  int defaults = 0, cancels = 0;
  auto* ok = Make<TButton>(20, 120);
  ok->SetDefault(true);
  ok->OnClick = [&](TObject*) { ++defaults; };
  auto* cancel = Make<TButton>(120, 120);
  cancel->SetCancel(true);
  cancel->OnClick = [&](TObject*) { ++cancels; };
  std::vector<int> keys;
  c->OnKeyPress = [&](TObject*, char& k) { keys.push_back(static_cast<unsigned char>(k)); };
  c->SetFocus();
  Pump();
  edittest::Play("{A+Down}{Down}{Enter}");
  EXPECT_FALSE(c->GetDroppedDown());
  EXPECT_EQ(c->GetUnicodeText(), u"日本");
  edittest::Play("{A+Down}{Down}{Esc}");
  EXPECT_FALSE(c->GetDroppedDown());
  EXPECT_EQ(c->GetUnicodeText(), u"日本");  // Esc brings back what was there
  EXPECT_EQ(defaults, 0);
  EXPECT_EQ(cancels, 0);
  // With the list closed the keys are the form's again.
  edittest::Play("{Enter}");
  EXPECT_EQ(defaults, 1);
}

// Characters typed into the edit part: 255 for the 8-bit handlers above U+00FF, a cleared key
// stopped, Backspace for OnKeyPress only, every character seen by DoEditCharMsg first.
TEST_F(UniComboTest, TypedCharactersPassTheEightBitHandlersParked) {
  class TCounting : public TASGUniComboBox {
   public:
    using TASGUniComboBox::TASGUniComboBox;
    std::vector<WPARAM> seen;

   protected:
    void DoEditCharMsg(TMessage& M) override { seen.push_back(M.WParam); }
  };
  auto* c = Make<TCounting>(20, 20, 180);
  std::vector<int> keys;
  c->OnKeyPress = [&](TObject*, char& k) {
    keys.push_back(static_cast<unsigned char>(k));
    if (k == 'q') k = 0;
    if (k == 'r') k = 'R';
  };
  c->SetFocus();
  Pump();
  edittest::Play("ж日qr");
  EXPECT_EQ(c->GetUnicodeText(), u"ж日R");
  EXPECT_EQ(keys, (std::vector<int>{255, 255, 'q', 'r'}));
  // DoEditCharMsg sees the parked form: 255 below, the unit above.
  ASSERT_EQ(c->seen.size(), 4u);
  EXPECT_EQ(c->seen[0], (WPARAM(u'ж') << 16) | 255);
  EXPECT_EQ(c->seen[2], WPARAM('q'));
  keys.clear();
  edittest::Play("{Back}");
  EXPECT_EQ(keys, (std::vector<int>{8}));
  EXPECT_EQ(c->GetUnicodeText(), u"ж日");
  EXPECT_EQ(c->GetUnicodeSelText(), u"");
  c->SetSelStart(0);
  c->SetSelLength(1);
  EXPECT_EQ(c->GetUnicodeSelText(), u"ж");
  c->SetUnicodeSelText(u"Ω");
  EXPECT_EQ(c->GetUnicodeText(), u"Ω日");
}

TEST_F(UniComboTest, AnExceptionInTheEditPartGoesToTheApplicationsHandler) {
  class TFailing : public TCustomUNIComboBox {
   public:
    using TCustomUNIComboBox::TCustomUNIComboBox;

   protected:
    void DoEditCharMsg(TMessage&) override { throw EConvertError("bad character"); }
  };
  auto* c = Make<TFailing>(20, 20, 150);
  std::vector<AnsiString> reported;
  Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message()); };
  c->SetFocus();
  Pump();
  edittest::Play("x");
  Application->OnException = nullptr;
  EXPECT_EQ(reported, (std::vector<AnsiString>{"bad character"}));
  EXPECT_EQ(c->GetUnicodeText(), u"");
}

TEST_F(UniComboTest, ClearingItemsKeepsTheTypedText) {
  auto* c = MakeCombo();
  c->GetUniItems()->Add(u"日本");
  c->SetFocus();
  Pump();
  edittest::Play("ёлка ✓");
  c->GetUniItems()->Clear();
  EXPECT_EQ(c->GetUniItems()->Count(), 0);
  EXPECT_EQ(c->GetUnicodeText(), u"ёлка ✓");
  EXPECT_EQ(EditText(c), u"ёлка ✓");
}

// The wide text outlives a new window and is there when set before the first one.
TEST_F(UniComboTest, WideTextOutlivesNewWindowsAndFormResources) {
  RegisterEditorsClasses();
  auto* c = new TASGUniComboBox(form);
  c->SetName("Combo1");
  c->SetUnicodeText(u"Ωμέγα");
  c->GetUniItems()->Add(u"日本");
  c->GetUniItems()->Add(u"ёлка");
  c->SetParent(form);
  Pump();
  EXPECT_EQ(EditText(c), u"Ωμέγα");
  c->SetUnicodeText(u"日本 ✓");
  c->RecreateWnd();
  Pump();
  EXPECT_EQ(c->GetUnicodeText(), u"日本 ✓");
  EXPECT_EQ(c->GetUniItems()->Get(0), u"日本");

  AnsiString text = ComponentToText(c);
  EXPECT_NE(text.find("Items.WideStrings"), AnsiString::npos) << text;
  auto* back = new TASGUniComboBox(form);
  TextToComponent(text, back);
  back->SetParent(form);
  Pump();
  EXPECT_EQ(back->GetUnicodeText(), u"日本 ✓");
  EXPECT_TRUE(back->GetUniItems()->Equals(c->GetUniItems()));
}

// The flat Unicode combo: rings in the parent's colour and the combo's Color, and a button face
// that gets its edge only while the combo is hot.
TEST_F(UniComboTest, FlatLookButtonEdgeOnlyWhileHot) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), yellow = ColorToRGB(clYellow);
  auto* c = MakeCombo();
  c->SetColor(clYellow);
  Pump();
  int w = c->Width(), h = c->Height();
  int edge = w - c->GetButtonWidth();  // the left column of the button's edge
  auto rings = [&] { return std::vector<COLORREF>{Pixel(c, 0, h / 2), Pixel(c, 1, h / 2), Pixel(c, 2, h / 2)}; };
  EXPECT_EQ(rings(), (std::vector<COLORREF>{kParent, kParent, yellow}));
  EXPECT_EQ(Pixel(c, edge, h / 2), face) << "not hot: the face without an edge";
  MoveOver(c, 5, 5);
  ASSERT_TRUE(c->MouseInControl());
  EXPECT_EQ(rings(), (std::vector<COLORREF>{shadow, face, yellow}));
  EXPECT_EQ(Pixel(c, edge, h / 2), light) << "hot: raised";
  c->SetEtched(true);
  Pump();
  EXPECT_EQ(Pixel(c, edge, h / 2), shadow) << "hot: etched";
  MoveTo(POINT(5, 5));
  Pump();
  EXPECT_EQ(Pixel(c, edge, h / 2), face);
  // The button is drawn whatever the reading order.
  c->SetBiDiMode(bdRightToLeft);
  c->SetFocus();
  Pump();
  EXPECT_EQ(Pixel(c, edge, h / 2), shadow) << "focused, right to left";
}

}  // namespace
