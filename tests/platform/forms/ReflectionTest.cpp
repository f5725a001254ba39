// Notifications a child window sends its parent come back to the child as CN_ messages.
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdEdits.h"
#include "tests/platform/forms/FormsFixture.h"

namespace {

// Watches both legs of a reflected notification by wrapping the window procedures of a panel and
// of the edit inside it. What the edit sends up lands in `panelSeen`, what comes back down lands
// in `editSeen`. Build() must run first in each test, since the pointers are null until then.
class Reflection : public FormsTest {
 protected:
  // A form with a panel holding an edit; both window procedures are watched.
  void Build() {
    form = NewForm();
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 300, 200);
    edit = new TEdit(form);
    edit->SetParent(panel);
    edit->SetBounds(10, 10, 120, 21);
    form->Show();
    Pump();
    // The hooks go in after Show and Pump, so messages from window creation are not recorded. The
    // previous procedure is kept and called last, which leaves normal handling, reflection
    // included, in place.
    auto panelPrev = panel->WindowProc;
    panel->WindowProc = [this, panelPrev](TMessage& m) {
      panelSeen.push_back(m);
      // The header is copied because the sender's structure need not outlive the message.
      if (m.Msg == WM_NOTIFY && m.LParam) notifies.push_back(*reinterpret_cast<const NMHDR*>(m.LParam));
      panelPrev(m);
    };
    auto editPrev = edit->WindowProc;
    edit->WindowProc = [this, editPrev](TMessage& m) {
      // The window is CN_BASE up to CN_BASE + 0x3FF, so ordinary messages to the edit are not
      // recorded.
      if (m.Msg >= CN_BASE && m.Msg < CN_BASE + 0x400) editSeen.push_back(m);
      // A non-zero `answer` stands in for the edit's own result, and the message stops here.
      // CN_COMMAND is exempt and still reaches the edit.
      if (answer && m.Msg >= CN_BASE && m.Msg != CN_COMMAND && m.Msg < CN_BASE + 0x400) {
        m.Result = answer;
        return;
      }
      editPrev(m);
    };
  }
  int Count(const std::vector<TMessage>& v, UINT msg) {
    int n = 0;
    for (const TMessage& m : v) n += m.Msg == msg;
    return n;
  }

  TForm* form = nullptr;
  TPanel* panel = nullptr;
  TEdit* edit = nullptr;
  std::vector<TMessage> panelSeen, editSeen;
  std::vector<NMHDR> notifies;
  LRESULT answer = 0;
};

TEST_F(Reflection, EditChangeReachesTheEditThroughItsParent) {
  Build();
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetFocus();
  Pump();
  winsys::TextEvent("a");
  Pump();
  EXPECT_EQ(edit->Text(), "a");
  EXPECT_EQ(changes, 1);
  // The panel got WM_COMMAND naming the edit, and the edit got it back once as CN_COMMAND.
  ASSERT_EQ(Count(panelSeen, WM_COMMAND), 1);
  for (const TMessage& m : panelSeen)
    if (m.Msg == WM_COMMAND) {
      EXPECT_EQ(HIWORD(m.WParam), EN_CHANGE);
      EXPECT_EQ(reinterpret_cast<HWND>(m.LParam), edit->Handle());
    }
  ASSERT_EQ(Count(editSeen, CN_COMMAND), 1);
  for (const TMessage& m : editSeen)
    if (m.Msg == CN_COMMAND) { EXPECT_EQ(HIWORD(m.WParam), EN_CHANGE); }
}

TEST_F(Reflection, EachNotificationKindFindsItsChild) {
  Build();
  // Getting 77 back from a message sent to the panel proves that the child's result travels all
  // the way to the sender.
  answer = 77;
  HWND h = edit->Handle();
  HWND p = panel->Handle();
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_LISTBOX;
  dis.hwndItem = h;
  DELETEITEMSTRUCT del;
  del.hwndItem = h;
  COMPAREITEMSTRUCT cmp;
  cmp.hwndItem = h;
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_LISTBOX;
  // WM_MEASUREITEM carries no window handle, so the child can be found only by its control id,
  // read here from the live window.
  mis.CtlID = UINT(GetWindowLongPtr(h, GWLP_ID));
  NMHDR nm{h, mis.CtlID, 0xFFFFFFF0u};
  struct Case { UINT Msg; WPARAM W; LPARAM L; };
  const Case cases[] = {
      {WM_NOTIFY, mis.CtlID, LPARAM(&nm)},     {WM_DRAWITEM, mis.CtlID, LPARAM(&dis)},
      {WM_MEASUREITEM, mis.CtlID, LPARAM(&mis)}, {WM_DELETEITEM, mis.CtlID, LPARAM(&del)},
      {WM_COMPAREITEM, mis.CtlID, LPARAM(&cmp)}, {WM_HSCROLL, SB_LINEDOWN, LPARAM(h)},
      {WM_VSCROLL, SB_LINEUP, LPARAM(h)},        {WM_CTLCOLOREDIT, 0, LPARAM(h)},
      {WM_CTLCOLORSTATIC, 0, LPARAM(h)},
  };
  for (const Case& c : cases) {
    // Emptied per case, so the size check below counts the reflections of this one message.
    editSeen.clear();
    EXPECT_EQ(SendMessage(p, c.Msg, c.W, c.L), 77) << std::hex << c.Msg;
    ASSERT_EQ(editSeen.size(), 1u) << std::hex << c.Msg;
    EXPECT_EQ(editSeen[0].Msg, CN_BASE + c.Msg);
    EXPECT_EQ(editSeen[0].LParam, c.L);
  }
  // Not from a child: a menu's owner-draw item, a menu command, a window that is none of ours.
  editSeen.clear();
  // `hwndItem` still holds the edit's handle, so the control type alone must stop the reflection.
  // The same goes for `CtlID` in the measure case below.
  dis.CtlType = ODT_MENU;
  SendMessage(p, WM_DRAWITEM, 0, LPARAM(&dis));
  mis.CtlType = ODT_MENU;
  SendMessage(p, WM_MEASUREITEM, 0, LPARAM(&mis));
  SendMessage(p, WM_COMMAND, 5, 0);
  SendMessage(p, WM_CTLCOLOREDIT, 0, LPARAM(0x1234));
  nm.hwndFrom = nullptr;
  SendMessage(p, WM_NOTIFY, 0, LPARAM(&nm));
  EXPECT_TRUE(editSeen.empty());
}

TEST_F(Reflection, TabChangeGoesThroughTheParentsNotify) {
  Build();
  auto* tc = new TTabControl(form);
  tc->SetParent(panel);
  tc->SetBounds(10, 50, 250, 120);
  tc->Tabs()->Add("one");
  tc->Tabs()->Add("two");
  tc->SetTabIndex(0);
  // Captured by reference, so changing it later changes what the OnChanging handler answers.
  bool allow = false;
  int changes = 0;
  tc->OnChanging = [&](TObject*, bool& a) { a = allow; };
  tc->OnChange = [&](TObject*) { ++changes; };
  Pump();
  notifies.clear();
  TRect tab = tc->TabRect(1);
  TPoint second((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  ClickAt(tc->ClientToScreen(second));
  // The veto travelled back through the panel's WM_NOTIFY answer.
  EXPECT_EQ(tc->TabIndex(), 0);
  EXPECT_EQ(changes, 0);
  // Returns the codes seen since the last call and empties the list, so each call covers one
  // click.
  auto codes = [&] {
    std::vector<UINT> r;
    for (const NMHDR& n : notifies) {
      EXPECT_EQ(n.hwndFrom, tc->Handle());
      r.push_back(n.code);
    }
    notifies.clear();
    return r;
  };
  // A vetoed click stops after the question: TCN_SELCHANGE must not follow.
  EXPECT_EQ(codes(), std::vector<UINT>{TCN_SELCHANGING});
  allow = true;
  ClickAt(tc->ClientToScreen(second));
  EXPECT_EQ(tc->TabIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

}  // namespace
