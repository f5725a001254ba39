// Dragging controls onto controls with the mouse: threshold, targets asked as the mouse goes, drop,
// refusal, Esc, and the target found under nested and disabled controls.
#include <string>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Grids.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/StdCtrls.h"
#include "tests/platform/forms/FormsFixture.h"

namespace {

// Scripted mouse events drag items between list boxes on two forms, and the tests compare what the
// handlers recorded. Build creates the controls and hooks them up, so it has to run before Move,
// Button or PressAndMoveOver touch src and dst, which are null until then. Its handlers write
// start, drop and end to log, each drag state dst is asked with to states, and the end points to
// endAt and dropAt. dst answers with acceptDrop as it stands at that moment, so a test can change
// the answer between drags.
class Drag : public FormsTest {
 protected:
  // A source list box on one form and a target list box on another form beside it.
  void Build() {
    left = NewForm(300, 240);
    right = NewForm(300, 240);
    right->SetBounds(500, 100, 300, 240);
    src = new TListBox(left);
    src->SetParent(left);
    src->SetBounds(10, 10, 150, 150);
    for (const char* s : {"alpha", "beta", "gamma"}) src->Items()->Add(s);
    // Automatic mode lets a press and enough movement start the drag; tests that call BeginDrag
    // switch to dmManual first.
    src->SetDragMode(dmAutomatic);
    // The arrow stands for crDrag here; a cursor of its own shows the source's choice is used.
    src->SetDragCursor(crHandPoint);
    dst = new TListBox(right);
    dst->SetParent(right);
    dst->SetBounds(10, 10, 150, 150);
    left->Show();
    right->Show();
    Pump();
    // The drag object parameter is left untouched, so dst's handlers get src itself as their
    // source.
    src->OnStartDrag = [this](TObject*, TDragObject*&) { log.push_back("start"); };
    src->OnEndDrag = [this](TObject*, TObject* target, int X, int Y) {
      // A null target becomes "none", which is how a refused or cancelled drag ends.
      log.push_back(std::string("end ") + (target == dst ? "dst" : target ? "other" : "none"));
      endAt = TPoint(X, Y);
    };
    dst->OnDragOver = [this](TObject* sender, TObject* source, int, int, TDragState st, bool& accept) {
      EXPECT_EQ(sender, dst);
      EXPECT_EQ(source, src);
      states.push_back(st);
      accept = acceptDrop;
    };
    dst->OnDragDrop = [this](TObject*, TObject* source, int X, int Y) {
      auto* s = dynamic_cast<TListBox*>(source);
      // The press selects the item before the drag starts, so ItemIndex still names the dragged
      // one here.
      dst->Items()->Add(s->Items()->Get(s->ItemIndex()));
      log.push_back("drop");
      dropAt = TPoint(X, Y);
    };
  }
  void Move(TPoint p) {
    winsys::MouseMove(POINT{p.x, p.y});
    // Pumping after each event lets the handlers run before the caller checks their records.
    Pump();
  }
  void Button(bool down, TPoint p) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, down, POINT{p.x, p.y});
    Pump();
  }
  // Presses on an item of src and moves over dst.
  TPoint PressAndMoveOver(int item = 1) {
    // The item must exist, 0 to 2 with Build's list. The pointer lands 10 pixels across and 3 down
    // inside its row.
    TRect r = src->ItemRect(item);
    TPoint start = src->ClientToScreen(TPoint(r.left + 10, r.top + 3));
    Move(start);
    Button(true, start);
    EXPECT_EQ(src->ItemIndex(), item);
    Move(TPoint(start.x + 4, start.y));  // under the threshold
    // Callers reusing this helper must clear states first, or this check sees the previous drag.
    EXPECT_TRUE(states.empty());
    EXPECT_NE(::GetCursor(), CursorHandle(crNoDrop));
    Move(TPoint(start.x + 5, start.y));  // past it, still over src, which takes nothing
    EXPECT_TRUE(src->Dragging());
    // src has no OnDragOver, so the no-drop cursor shows although the drag has begun.
    EXPECT_EQ(::GetCursor(), CursorHandle(crNoDrop));
    TPoint over = dst->ClientToScreen(TPoint(20, 30));
    // The first move enters dst and the second moves within it, giving exactly dsDragEnter and
    // dsDragMove. The returned point is where the pointer rests, so the caller can release the
    // button there.
    Move(over);
    Move(TPoint(over.x + 3, over.y));
    return TPoint(over.x + 3, over.y);
  }

  TForm* left = nullptr;
  TForm* right = nullptr;
  TListBox* src = nullptr;
  TListBox* dst = nullptr;
  std::vector<std::string> log;
  std::vector<TDragState> states;
  bool acceptDrop = true;
  TPoint dropAt, endAt;
};

TEST_F(Drag, ItemDraggedToAListBoxOnAnotherForm) {
  Build();
  TPoint p = PressAndMoveOver();
  EXPECT_EQ(states, (std::vector<TDragState>{dsDragEnter, dsDragMove}));
  EXPECT_EQ(::GetCursor(), CursorHandle(crHandPoint));
  Button(false, p);
  EXPECT_FALSE(src->Dragging());
  ASSERT_EQ(dst->Count(), 1);
  EXPECT_EQ(dst->Items()->Get(0), "beta");
  EXPECT_EQ(log, (std::vector<std::string>{"start", "drop", "end dst"}));
  // The pointer entered at 20, 30 in dst's client area and moved 3 to the right, hence 23, 30.
  EXPECT_EQ(dropAt, TPoint(23, 30));
  EXPECT_EQ(endAt, TPoint(23, 30));
  // A completed drop also ends with a leave, so a target that highlights itself can undo that in
  // one place.
  EXPECT_EQ(states.back(), dsDragLeave);
  EXPECT_NE(::GetCursor(), CursorHandle(crHandPoint));
  // The press that became a drag is no click, and the mouse is free again.
  EXPECT_EQ(GetCapture(), nullptr);
  // With the button up, moving across src must not start another drag; log keeps its three
  // entries.
  Move(src->ClientToScreen(TPoint(20, 60)));
  EXPECT_FALSE(src->Dragging());
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(Drag, RefusedDropAndEscapeDropNothing) {
  Build();
  acceptDrop = false;
  TPoint p = PressAndMoveOver();
  EXPECT_EQ(::GetCursor(), CursorHandle(crNoDrop));
  Button(false, p);
  EXPECT_EQ(dst->Count(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end none"}));

  // Esc in the middle of an accepted drag: nothing dropped, the later release is an ordinary one.
  acceptDrop = true;
  log.clear();
  states.clear();
  p = PressAndMoveOver(0);  // another item: no double click
  EXPECT_EQ(::GetCursor(), CursorHandle(crHandPoint));
  Key(VK_ESCAPE);
  EXPECT_FALSE(src->Dragging());
  EXPECT_EQ(states.back(), dsDragLeave);
  // Esc ended the drag with the button still held, so the release is sent to show that it drops
  // nothing.
  Button(false, p);
  EXPECT_EQ(dst->Count(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end none"}));
}

TEST_F(Drag, ReleaseWithinTheThresholdIsAClickAndCancelDragEndsAManualDrag) {
  Build();
  int ups = 0;
  src->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
  TRect r = src->ItemRect(2);
  TPoint start = src->ClientToScreen(TPoint(r.left + 10, r.top + 3));
  Move(start);
  Button(true, start);
  // Two pixels each way stays below the five that started a drag in PressAndMoveOver.
  Move(TPoint(start.x + 2, start.y + 2));
  Button(false, TPoint(start.x + 2, start.y + 2));
  EXPECT_FALSE(src->Dragging());
  EXPECT_EQ(src->ItemIndex(), 2);
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(states.empty());

  // A drag begun from code follows the mouse at once and ends with CancelDrag.
  src->SetDragMode(dmManual);
  // The pointer is placed over dst first, so BeginDrag alone has to find the target and send the
  // enter.
  Move(dst->ClientToScreen(TPoint(5, 5)));
  log.clear();
  src->BeginDrag(true);
  EXPECT_EQ(states, std::vector<TDragState>{dsDragEnter});
  CancelDrag();
  EXPECT_FALSE(src->Dragging());
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end none"}));
  EXPECT_EQ(dst->Count(), 0);
}

TEST_F(Drag, GridTargetsAskTheirOnDragOver) {
  Build();
  auto* grid = new TStringGrid(right);
  grid->SetParent(right);
  // dst ends at x 160 and the grid starts at 170, so the two targets don't overlap.
  grid->SetBounds(170, 10, 120, 120);
  Pump();
  int asked = 0;
  grid->OnDragOver = [&](TObject*, TObject* source, int, int, TDragState, bool& accept) {
    ++asked;
    accept = source == src;
  };
  bool dropped = false;
  grid->OnDragDrop = [&](TObject*, TObject*, int, int) { dropped = true; };
  src->SetDragMode(dmManual);
  Move(grid->ClientToScreen(TPoint(30, 30)));
  src->BeginDrag(true);
  EXPECT_EQ(asked, 1);
  // Passing true asks for a drop at the current target; no mouse button is involved in this drag.
  src->EndDrag(true);
  EXPECT_TRUE(dropped);
}

TEST_F(Drag, FindDragTargetOverNestedAndDisabledControls) {
  TForm* f = NewForm();
  auto* outer = new TPanel(f);
  outer->SetParent(f);
  outer->SetBounds(10, 10, 300, 200);
  auto* inner = new TPanel(f);
  inner->SetParent(outer);
  inner->SetBounds(20, 20, 200, 150);
  auto* label = new TLabel(f);
  label->SetParent(inner);
  // Auto-sizing is off so the captionless label keeps its 60 by 20 box and the probe at 5, 5 falls
  // inside it.
  label->SetAutoSize(false);
  label->SetBounds(10, 10, 60, 20);
  auto* button = new TButton(f);
  button->SetParent(inner);
  button->SetBounds(10, 60, 80, 25);
  auto* off = new TLabel(f);
  off->SetParent(inner);
  off->SetAutoSize(false);
  off->SetBounds(10, 100, 60, 20);
  off->SetEnabled(false);
  f->Show();
  Pump();
  struct Case { TControl* Over; bool AllowDisabled; TControl* Expected; const char* What; };
  const Case cases[] = {
      {label, false, label, "label inside two panels"},
      {button, false, button, "button inside two panels"},
      {off, false, inner, "disabled label: its parent"},
      {off, true, off, "disabled label, disabled allowed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindDragTarget(c.Over->ClientToScreen(TPoint(5, 5)), c.AllowDisabled), c.Expected) << c.What;
  // Every child of inner ends by x 90, so x 150 hits bare panel. In the next check, x 280 is
  // beyond inner's right edge at 220.
  EXPECT_EQ(FindDragTarget(inner->ClientToScreen(TPoint(150, 120)), false), inner);
  EXPECT_EQ(FindDragTarget(outer->ClientToScreen(TPoint(280, 5)), false), outer);
  // Disabled only after the loop, whose cases expect the enabled button to be found.
  button->SetEnabled(false);
  Pump();
  EXPECT_EQ(FindDragTarget(button->ClientToScreen(TPoint(5, 5)), false), inner) << "disabled button";
}

}  // namespace
