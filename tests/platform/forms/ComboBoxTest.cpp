// The combo box: dropping down by F4, Alt+Down and the button, Esc restoring, Enter and clicks
// choosing, type-to-find, completion, the CB_ messages, the CBN_ notifications, the edit part.
#include "EditFixture.h"
#include "platform/forms/ComboBox.h"
#include "platform/winsys/WinSysControl.h"

#include <vector>

using namespace edittest;

namespace {

class Notes : public TForm {
  RK4T_CLASS(Notes, TForm)
 public:
  using TForm::TForm;
  std::vector<int> codes;

 protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_COMMAND && HIWORD(M.WParam) >= CBN_SELCHANGE && HIWORD(M.WParam) <= CBN_SELENDCANCEL)
      codes.push_back(HIWORD(M.WParam));
    TForm::Dispatch(M);
  }
};
RK4T_PUBLISHED(Notes)

class ComboTest : public FormsTest {
 protected:
  TComboBox* Make(TComboBoxStyle style) {
    form = NewForm<Notes>();
    auto* c = new TComboBox(form);
    c->SetParent(form);
    c->SetBounds(20, 20, 150, 21);
    c->SetStyle(style);
    for (const char* s : {"COM1", "COM2", "COM3", "ttyUSB0", "ttyUSB1", "ttyS0"}) c->Items()->Add(s);
    other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(200);
    form->Show();
    c->SetFocus();
    Pump();
    c->OnChange = [this](TObject*) { log += "change;"; };
    c->OnSelect = [this](TObject*) { log += "select;"; };
    c->OnDropDown = [this](TObject*) { log += "drop;"; };
    c->OnCloseUp = [this](TObject*) { log += "close;"; };
    return c;
  }
  Notes* form = nullptr;
  TEdit* other = nullptr;
  std::string log;
};

TEST_F(ComboTest, DropDownByF4AndAltDownEscRestoresEnterChooses) {
  TComboBox* c = Make(csDropDownList);
  c->SetItemIndex(1);
  struct Step {
    const char* script;
    bool dropped;
    int index;
    const char* text;
  } steps[] = {
      {"{F4}", true, 1, "COM2"},
      {"{Down}{Down}", true, 3, "ttyUSB0"},  // the field follows the highlight
      {"{Esc}", false, 1, "COM2"},           // Esc brings back what was there
      {"{A+Down}", true, 1, "COM2"},
      {"{Up}", true, 0, "COM1"},
      {"{Enter}", false, 0, "COM1"},
      {"{A+Down}{A+Up}", false, 0, "COM1"},  // Alt+Up closes as Alt+Down opened
      {"{Down}", false, 1, "COM2"},          // closed: arrows choose at once
      {"{End}", false, 5, "ttyS0"},
      {"{Home}", false, 0, "COM1"},
  };
  for (const Step& s : steps) {
    Play(s.script);
    EXPECT_EQ(c->DroppedDown(), s.dropped) << s.script;
    EXPECT_EQ(c->ItemIndex(), s.index) << s.script;
    EXPECT_EQ(c->GetText(), s.text) << s.script;
  }
  EXPECT_TRUE(c->Focused());
  // Esc and Enter while open never reached the form (no dialog key).
  EXPECT_EQ(log, "drop;close;drop;select;close;drop;close;select;select;select;");
  std::vector<int> want = {CBN_DROPDOWN, CBN_CLOSEUP, CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP, CBN_DROPDOWN,
                           CBN_CLOSEUP, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE};
  EXPECT_EQ(form->codes, want);
}

TEST_F(ComboTest, TypeToFindInTheListStyle) {
  TComboBox* c = Make(csDropDownList);
  c->OnSelect = nullptr;
  struct Step {
    const char* typed;
    std::int64_t pauseBefore;
    int index;
  } steps[] = {
      {"t", 0, 3},      // first item beginning with t
      {"t", 2000, 4},   // after a pause: the next one
      {"tys", 2000, 5}, // quick typing searches the whole prefix
      {"c", 2000, 0},
      {"x", 2000, 0},   // nothing found: nothing changes
  };
  for (const Step& s : steps) {
    winsys::AdvanceClock(s.pauseBefore);
    Play(s.typed);
    EXPECT_EQ(c->ItemIndex(), s.index) << s.typed;
  }
}

TEST_F(ComboTest, EditStyleCompletesTypedTextAndChoosesByMouse) {
  TComboBox* c = Make(csDropDown);
  ASSERT_NE(c->EditHandle(), nullptr);
  Play("tt");
  EXPECT_EQ(c->GetText(), "ttyUSB0");
  EXPECT_EQ(c->GetSelStart(), 2);
  EXPECT_EQ(c->GetSelLength(), 5);
  Play("yS");
  EXPECT_EQ(c->GetText(), "ttyS0");
  Play("{Back}{Back}");  // backspace deletes the completion, then a character, and completes nothing
  EXPECT_EQ(c->GetText(), "tty");
  EXPECT_NE(log.find("change;"), std::string::npos);

  // The button drops the list; a click on an item takes it; a click elsewhere cancels.
  log.clear();
  HWND h = c->Handle();
  RECT rc{};
  GetClientRect(h, &rc);
  winsys::headless::Click(h, POINT{rc.right - 5, rc.bottom / 2});
  ASSERT_TRUE(c->DroppedDown());
  HWND list = c->ListHandle();
  EXPECT_TRUE(IsWindowVisible(list));
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, 2, LPARAM(&item));
  POINT pt{item.left + 5, (item.top + item.bottom) / 2};
  winsys::headless::MouseMove(list, pt);
  winsys::headless::Click(list, pt);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(c->GetText(), "COM3");
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(log, "drop;select;close;");

  winsys::headless::Click(h, POINT{rc.right - 5, rc.bottom / 2});
  ASSERT_TRUE(c->DroppedDown());
  Play("{Down}");
  EXPECT_EQ(c->GetText(), "ttyUSB0");
  winsys::headless::Click(form->Handle(), POINT{300, 250});  // outside the list
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->GetText(), "COM3");
}

TEST_F(ComboTest, MessagesAnswerAsTheWidgetsExpect) {
  TComboBox* c = Make(csDropDown);
  HWND h = c->Handle();
  EXPECT_EQ(SendMessage(h, CB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessage(h, CB_ADDSTRING, 0, LPARAM("COM9")), 6);
  EXPECT_EQ(SendMessage(h, CB_INSERTSTRING, 0, LPARAM("first")), 0);
  EXPECT_EQ(SendMessage(h, CB_INSERTSTRING, 99, LPARAM("no")), CB_ERR);
  EXPECT_EQ(SendMessage(h, CB_FINDSTRING, WPARAM(-1), LPARAM("tty")), 4);
  EXPECT_EQ(SendMessage(h, CB_FINDSTRING, 4, LPARAM("tty")), 5);  // searches after the start index
  EXPECT_EQ(SendMessage(h, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("com2")), 2);
  EXPECT_EQ(SendMessage(h, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("COM")), CB_ERR);
  EXPECT_EQ(SendMessage(h, CB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(c->GetText(), "COM3");
  EXPECT_EQ(SendMessage(h, CB_GETCURSEL, 0, 0), 3);
  char buf[32];
  EXPECT_EQ(SendMessage(h, CB_GETLBTEXTLEN, 4, 0), 7);
  EXPECT_EQ(SendMessage(h, CB_GETLBTEXT, 4, LPARAM(buf)), 7);
  EXPECT_STREQ(buf, "ttyUSB0");
  EXPECT_EQ(SendMessage(h, CB_GETLBTEXT, 40, LPARAM(buf)), CB_ERR);
  EXPECT_EQ(SendMessage(h, CB_SETITEMDATA, 1, 1234), 0);
  EXPECT_EQ(SendMessage(h, CB_GETITEMDATA, 1, 0), 1234);
  EXPECT_EQ(reinterpret_cast<LRESULT>(c->Items()->Objects(1)), 1234);
  EXPECT_EQ(SendMessage(h, CB_DELETESTRING, 0, 0), 7);
  EXPECT_EQ(c->ItemIndex(), 2);  // the selection moves with its item
  SendMessage(h, CB_SETDROPPEDWIDTH, 300, 0);
  EXPECT_EQ(SendMessage(h, CB_GETDROPPEDWIDTH, 0, 0), 300);
  SendMessage(h, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
  EXPECT_EQ(c->GetSelStart(), 1);
  EXPECT_EQ(c->GetSelLength(), 2);
  SendMessage(h, CB_SHOWDROPDOWN, 1, 0);
  EXPECT_EQ(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0), 1);
  RECT lr{};
  GetWindowRect(c->ListHandle(), &lr);
  EXPECT_EQ(lr.right - lr.left, 300);
  SendMessage(h, CB_SHOWDROPDOWN, 0, 0);
  EXPECT_EQ(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0), 0);
  SendMessage(h, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(c->Items()->Count(), 0);
  EXPECT_EQ(c->ItemIndex(), -1);
}

// The edit part can be subclassed at the window level, as the Unicode combo of the widget set does.
WNDPROC gOld = nullptr;
int gChars = 0;
LRESULT SubProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CHAR) ++gChars;
  return CallWindowProc(gOld, h, m, w, l);
}

TEST_F(ComboTest, TheEditPartCanBeSubclassed) {
  TComboBox* c = Make(csDropDown);
  HWND e = c->EditHandle();
  gChars = 0;
  gOld = reinterpret_cast<WNDPROC>(GetWindowLongPtr(e, GWLP_WNDPROC));
  SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubProc));
  Play("CO");
  EXPECT_EQ(gChars, 2);
  EXPECT_EQ(c->GetText(), "COM1");
  EXPECT_EQ(GetParent(e), c->Handle());
}

TEST_F(ComboTest, OwnerDrawAndSorted) {
  TComboBox* c = Make(csOwnerDrawFixed);
  c->SetItemHeight(20);
  std::vector<int> drawn;
  c->OnDrawItem = [&](TWinControl*, int i, TRect, TOwnerDrawState st) {
    if (st.Contains(odComboBoxEdit)) drawn.push_back(i);
  };
  c->SetItemIndex(2);
  c->Repaint();
  Pump();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), 2);
  EXPECT_EQ(c->Height(), 20 + 6);
  c->SetSorted(true);
  EXPECT_EQ(c->Items()->Get(0), "COM1");
  EXPECT_EQ(c->Items()->Get(5), "ttyUSB1");
  EXPECT_EQ(c->GetText(), "COM3");
  EXPECT_EQ(c->Items()->Add("COM0"), 0);
}

TEST_F(ComboTest, SimpleStyleShowsItsListAlways) {
  TComboBox* c = Make(csSimple);
  c->SetHeight(120);
  TCustomListBox* l = c->ListControl();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(IsWindowVisible(l->Handle()));
  EXPECT_EQ(l->Count(), 6);
  TRect r = l->ItemRect(4);
  winsys::headless::Click(l->Handle(), POINT{r.left + 5, r.top + 2});
  EXPECT_EQ(c->GetText(), "ttyUSB1");
  EXPECT_EQ(c->ItemIndex(), 4);
  Play("{F4}");
  EXPECT_FALSE(c->DroppedDown());  // nothing drops down
  c->Items()->Add("zzz");
  EXPECT_EQ(l->Count(), 7);
}

// The edit part is part of the combo box for the user: it shows the combo's colour, the mouse over
// it is over the combo box, and the combo box can go while its edit part has the focus.
TEST_F(ComboTest, TheEditPartIsPartOfTheComboBox) {
  TForm* f = NewForm();
  auto* c = new TComboBox(f);
  c->SetParent(f);
  c->SetBounds(20, 20, 150, 21);
  int enters = 0, leaves = 0;
  c->OnMouseEnter = [&](TObject*) { ++enters; };
  c->OnMouseLeave = [&](TObject*) { ++leaves; };
  f->Show();
  Pump();
  c->SetColor(clYellow);
  EXPECT_EQ(c->EditControl()->GetColor(), clYellow);
  auto at = [&](int x, int y) {
    winsys::MouseMove(c->ClientToScreen(TPoint(x, y)));
    Pump();
  };
  at(1, 1);
  EXPECT_EQ(MouseOverControl(), c);
  at(30, 10);  // the edit part
  EXPECT_EQ(MouseOverControl(), c);
  at(1, 1);
  EXPECT_EQ(MouseOverControl(), c);
  at(30, 10);
  at(30, 80);  // out of the edit part and the combo box at once
  EXPECT_EQ(MouseOverControl(), f);
  EXPECT_EQ(leaves, enters);
  EXPECT_GE(enters, 1);
  c->SetFocus();
  Pump();
  ASSERT_TRUE(c->EditControl()->Focused());
  delete c;
  Pump();
  EXPECT_TRUE(f->Focused() || GetFocus() == f->Handle());
}

// The edit part shows the whole height of its text: an underscore, at the foot of the line (port
// names "usb-..._GmbH-if00-port0" hold several), is drawn, not cut off.
TEST_F(ComboTest, TheEditPartShowsTheFootOfItsText) {
  TComboBox* c = Make(csDropDown);
  // The forms' font (the port window's), the focus elsewhere: no caret, no selection.
  c->GetFont()->SetName("MS Sans Serif");
  c->GetFont()->SetHeight(-11);
  other->SetFocus();
  // The dark pixels of the combo box's field.
  const auto dark = [&](const char* text) {
    c->SetText(text);
    Pump();
    int n = 0;
    for (const std::uint32_t p : ClientPixels(c, TRect(2, 2, 60, c->Height() - 2)))
      n += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 300;
    return n;
  };
  EXPECT_GT(dark("a_b"), dark("a b")) << "the underscore is drawn";
}

// Focus given to the combo box lands in its edit part; Tab goes on from the combo box's place in
// the tab order, both ways.
TEST_F(ComboTest, TabLeavesTheEditPartForTheNeighbours) {
  TForm* f = NewForm();
  auto* before = new TEdit(f);
  before->SetParent(f);
  before->SetBounds(20, 10, 100, 21);
  auto* c = new TComboBox(f);
  c->SetParent(f);
  c->SetBounds(20, 40, 150, 21);
  auto* after = new TEdit(f);
  after->SetParent(f);
  after->SetBounds(20, 70, 100, 21);
  f->Show();
  c->SetFocus();
  Pump();
  ASSERT_TRUE(c->EditControl()->Focused());
  Play("{Tab}");
  EXPECT_TRUE(after->Focused());
  Play("{S+Tab}");
  EXPECT_TRUE(c->EditControl()->Focused());
  Play("{S+Tab}");
  EXPECT_TRUE(before->Focused());
}

}  // namespace

namespace {

// The height given to a shown combo box counts the list below it (as the grid's combo editor does):
// the control itself stays as tall as its field; a simple combo takes the height asked for.
TEST_F(ComboTest, AShownComboStaysAsTallAsItsFieldWhateverHeightItIsGiven) {
  for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
    TComboBox* c = Make(style);
    const int field = c->Height();
    c->SetBounds(10, 30, 120, 200);
    EXPECT_EQ(c->Height(), field);
    EXPECT_EQ(c->Width(), 120);
    RECT r;
    GetWindowRect(c->Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, field) << "the window too";
  }
  TComboBox* simple = Make(csSimple);
  simple->SetBounds(10, 30, 120, 90);
  EXPECT_EQ(simple->Height(), 90);
}

}  // namespace

// While the dropped list follows the pointer, the combo box hears each new selection from its list.
TEST_F(ComboTest, TheDroppedListReportsEachSelectionToItsCombo) {
  auto* c = Make(csDropDownList);
  std::vector<LPARAM> from;
  TWndMethod own = c->WindowProc;
  c->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == LBN_SELCHANGE) from.push_back(m.LParam);
    own(m);
  };
  HWND h = c->Handle();
  RECT rc{};
  GetClientRect(h, &rc);
  winsys::headless::Click(h, POINT{rc.right - 5, rc.bottom / 2});
  ASSERT_TRUE(c->DroppedDown());
  HWND list = c->ListHandle();
  for (int item : {1, 1, 2}) {
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, item, LPARAM(&r));
    winsys::headless::MouseMove(list, POINT{r.left + 5 + item, (r.top + r.bottom) / 2});
  }
  EXPECT_EQ(from, (std::vector<LPARAM>{LPARAM(list), LPARAM(list)})) << "once per new item";
  c->WindowProc = own;
}
