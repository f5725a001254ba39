// Text dragged out of and dropped into enhanced edits through the window system's drag loop, and
// the input query dialog.
#include <memory>

#include "EditorsFixture.h"
#include "TestPictures.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/winsys/Ole.h"
#include "widgets/editors/AdvEditOle.h"
#include "widgets/editors/AdvInputQuery.h"

namespace {

// These tests play whole drags through the window system: fixture edit a is the source, and b, a
// itself or a foreign target receives the text. Once a drag has begun, its loop takes the input,
// so a test can't send the moves and the release afterwards. It hands them to DragFromA as steps,
// which are queued before the drag starts and run inside the loop. By the time DragFromA returns
// the drag must have been dropped or cancelled, so each step list ends with a button release or
// Esc.
class AdvEditDragDrop : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    a = Make<TAdvEdit>(10, 10, 200, 21);
    b = Make<TAdvEdit>(10, 60, 200, 21);
    for (TAdvEdit* e : {a, b}) {
      e->SetOleDropSource(true);
      e->SetOleDropTarget(true);
    }
    a->SetText("hello world");
    b->SetText("abc");
    Pump();
  }
  // The screen point of a character's left edge in an edit (a point inside a narrow letter can be
  // nearer to the next edge).
  static TPoint At(TAdvEdit* e, int index) { return e->ClientToScreen(TPoint(e->PosFromChar(index).x, 8)); }
  // Ten pixels in from the right edge lies well behind these short texts in an edit 200 wide, so a
  // drop there goes behind the last character.
  static TPoint AtEnd(TAdvEdit* e) { return e->ClientToScreen(TPoint(e->ClientWidth() - 10, 8)); }
  // Selects chars [from, to) of a, presses inside the selection and drags; the steps run in the loop.
  void DragFromA(int from, int to, std::vector<std::function<void()>> steps) {
    a->SetFocus();
    Pump();
    a->SetSelStart(from);
    a->SetSelLength(to - from);
    // The press lands on the left edge of the second selected character. The range therefore needs
    // at least two characters: with one, this point would already be the selection's end.
    const TPoint press = At(a, from + 1);
    MoveTo(press);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, press);
    Pump();
    // The press alone must leave the drag pending and start nothing yet. A failed ASSERT returns
    // from this helper only, so the calling test still runs on to its own checks.
    ASSERT_TRUE(a->DragPending());
    // Queue the steps before the move below. Once the drag loop runs, this function gets control
    // back only after the drag has ended, so steps queued later would come too late to end it.
    for (auto& s : steps) winsys::Headless()->QueueInput(s);
    MoveTo(TPoint(press.x + 1, press.y));
    Pump();
  }
  // The point is captured by value, so the step stays valid when the loop runs it later.
  static std::function<void()> MoveStep(TPoint p) { return [p] { winsys::MouseMove(p); }; }
  static std::function<void()> ReleaseStep(TPoint p) {
    return [p] { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p); };
  }
  TAdvEdit *a = nullptr, *b = nullptr;
};

TEST_F(AdvEditDragDrop, DragsBetweenAndWithinEdits) {
  // The last two strings are the texts expected in a and b after the drag.
  struct Case {
    const char* what;
    bool toB, ctrl, ontoSelection;
    const char *a, *b;
  } cases[] = {
      {"move to the other edit", true, false, false, " world", "abchello"},
      {"copy with Ctrl", true, true, false, "hello world", "abchello"},
      {"onto its own selection", false, false, true, "hello world", "abc"},
      {"move within the edit", false, false, false, " worldhello", "abc"},
      {"copy within the edit with Ctrl", false, true, false, "hello worldhello", "abc"},
  };
  for (const Case& c : cases) {
    // The cases share both edits and most drags change a text, so each case puts the starting
    // texts back.
    a->SetText("hello world");
    b->SetText("abc");
    Pump();
    // Index 3 lies inside the dragged range 0 to 5, which makes it a drop onto the selection
    // itself.
    const TPoint to = c.toB ? AtEnd(b) : c.ontoSelection ? At(a, 3) : AtEnd(a);
    std::vector<std::function<void()>> steps{MoveStep(to)};
    // Ctrl goes down after the move and before the release, so it is the key state during the drag
    // that turns the move into a copy.
    if (c.ctrl) steps.push_back([] { winsys::KeyEvent(VK_CONTROL, true, false); });
    steps.push_back(ReleaseStep(to));
    DragFromA(0, 5, steps);
    // The key is released outside the loop. Left down, it would turn the next case's move into a
    // copy.
    if (c.ctrl) winsys::KeyEvent(VK_CONTROL, false, false);
    Pump();
    // For the move within the edit, the drop point is behind index 11 of "hello world". Taking out
    // the five dragged characters shifts that place to index 6, so the result is " worldhello".
    EXPECT_EQ(a->GetText(), c.a) << c.what;
    EXPECT_EQ(b->GetText(), c.b) << c.what;
    // A finished drag must leave no state behind in either edit; (-1, -1) stands for no drop
    // caret.
    EXPECT_FALSE(a->DragPending()) << c.what;
    EXPECT_FALSE(a->IsDragSource()) << c.what;
    EXPECT_EQ(a->DropCaret(), TPoint(-1, -1)) << c.what;
    EXPECT_EQ(b->DropCaret(), TPoint(-1, -1)) << c.what;
  }
}

TEST_F(AdvEditDragDrop, TheDropCaretFollowsTheMouseAndEscCancels) {
  TPoint caretSeen(-1, -1);
  COLORREF pixel = 0xFFFFFF;
  // The mouse passes index 0 before it reaches index 1, so the caret has to move and not just
  // appear. The list ends with Esc instead of a release, which cancels the drag.
  DragFromA(0, 5, {MoveStep(At(b, 0)), MoveStep(At(b, 1)),
                   [&] {
                     // Pending messages are handled first so that the target has seen the last
                     // move before its caret is read.
                     winsys::ProcessPending();
                     // Copied while the drag is on, because the caret is gone again once Esc has
                     // ended it.
                     caretSeen = b->DropCaret();
                     // The drawing must have reached the window's surface before a pixel is read
                     // back.
                     winsys::Flush();
                     HDC dc = GetDC(b->Handle());
                     // Three pixels below the caret's top is a point on its vertical line.
                     pixel = GetPixel(dc, b->DropCaret().x, b->DropCaret().y + 3);
                     ReleaseDC(b->Handle(), dc);
                   },
                   [] { winsys::KeyEvent(VK_ESCAPE, true, false); }});
  winsys::KeyEvent(VK_ESCAPE, false, false);
  Pump();
  EXPECT_EQ(caretSeen, b->PosFromChar(1));
  EXPECT_EQ(pixel, RGB(0, 0, 0)) << "the drop caret is drawn in the font's colour";
  EXPECT_EQ(b->DropCaret(), TPoint(-1, -1));
  EXPECT_EQ(a->GetText(), "hello world");
  EXPECT_EQ(b->GetText(), "abc");
}

TEST_F(AdvEditDragDrop, ShowcaseMidDrag) {
  a->SetText("drag this text");
  b->SetText("into this edit");
  Pump();
  // The drag covers "drag this". The caret moves from the space at index 4 to index 5, in front of
  // "this" in the other edit, and the picture is taken there because the drop caret exists only
  // during a drag.
  DragFromA(0, 9, {MoveStep(At(b, 4)), MoveStep(At(b, 5)),
                   [&] {
                     winsys::ProcessPending();
                     EXPECT_EQ(b->DropCaret(), b->PosFromChar(5));
                     winsys::Flush();
                     winsys::SaveWindowPng(form->Handle(), PngPath("advedit_drag_drop.png"));
                   },
                   [] { winsys::KeyEvent(VK_ESCAPE, true, false); }});
  winsys::KeyEvent(VK_ESCAPE, false, false);
  Pump();
  EXPECT_EQ(a->GetText(), "drag this text");
}

// A drop goes into a number edit as a paste would: a text that is no number there beeps and is not
// taken, so the edit it was moved from keeps it; a number goes in and moves.
TEST_F(AdvEditDragDrop, ANumberEditTakesOnlyANumberAndARefusedMoveKeepsTheText) {
  struct Case {
    const char* a;  // dragged: its first two characters
    TAdvEditType type;
    const char* b;  // the number edit (etFloat with two decimals)
    int at;         // dropped before this character of b, or behind its end (-1)
    const char *aAfter, *bAfter;
    int beeps;
  } cases[] = {
      {"hello world", etNumeric, "12", -1, "hello world", "12", 1},
      {"1.5 kg", etNumeric, "7", -1, "1.5 kg", "7", 1},
      {"-3 kg", etNumeric, "12", -1, "-3 kg", "12", 1},
      {"45 kg", etNumeric, "12", -1, " kg", "1245", 0},
      {"1.5 kg", etFloat, "12", -1, "1.5 kg", "12,00", 1},  // "12,001,": a second decimal separator
      {"45 kg", etFloat, "12", 0, " kg", "4512,00", 0},
  };
  // The settings are global and this fixture doesn't reset them itself, so they are saved here and
  // put back after the last case.
  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " onto " + c.b);
    // The same edit serves all cases. A whole-number type doesn't take a precision, so the type
    // goes back to etString first, then the two decimals are set and the case's type comes last.
    b->SetEditType(etString);
    b->SetPrecision(2);
    b->SetEditType(c.type);
    // Signs are allowed, so "-3" behind "12" is refused for its place: "12-3" is no number.
    b->SetSigned(true);
    a->SetText(c.a);
    // Set after the type, so a float edit formats it: "12" becomes "12,00".
    b->SetText(c.b);
    Pump();
    // The counter runs on through the cases, so each one compares against its value before the
    // drag.
    const int beeps = Beeps();
    const TPoint to = c.at < 0 ? AtEnd(b) : At(b, c.at);
    // Two characters are dragged: "45" dropped before index 0 of "12,00" gives "4512,00" and
    // leaves " kg" behind.
    DragFromA(0, 2, {MoveStep(to), ReleaseStep(to)});
    Pump();
    EXPECT_EQ(a->GetText(), c.aAfter);
    EXPECT_EQ(b->GetText(), c.bAfter);
    EXPECT_EQ(Beeps() - beeps, c.beeps);
  }
  FormatSettings = saved;
}

// A target that takes only copies.
class CopyTarget : public TInterfacedObject, public IDropTarget {
 public:
  int drops = 0;
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* e) override { return Copy(e); }
  HRESULT DragOver(DWORD, POINTL, DWORD* e) override { return Copy(e); }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* e) override {
    ++drops;
    return Copy(e);
  }

 private:
  // Keeps the copy bit out of the effects the source offers: copy and move together (1 | 2) become
  // 1. If copy isn't offered, nothing is left and the drop is refused. It answers the enter and
  // over calls too, because the last effect given there decides whether a drop is delivered at
  // all.
  static HRESULT Copy(DWORD* e) {
    *e &= DROPEFFECT_COPY;
    return S_OK;
  }
};

TEST_F(AdvEditDragDrop, ATargetChoosingCopyLeavesTheSourceItsText) {
  auto* panel = Make<TPanel>(10, 120, 200, 60);
  // The pointer keeps its own reference, so the drop count can still be read after the drag.
  OlePtr<CopyTarget> target(new CopyTarget);
  ASSERT_EQ(RegisterDragDrop(panel->Handle(), target.get()), S_OK);
  const TPoint over = panel->ClientToScreen(TPoint(20, 20));
  DragFromA(0, 5, {MoveStep(over), ReleaseStep(over)});
  EXPECT_EQ(target->drops, 1);
  // No Ctrl is held, so the same drag onto an edit would move the text. The source must go by the
  // effect the target reports and delete only after a move.
  EXPECT_EQ(a->GetText(), "hello world");
}

TEST_F(AdvEditDragDrop, ForeignTextDropsItsFirstLineAndAClickInTheSelectionPlacesTheCaret) {
  // Dropped before index 1, "one" goes between "a" and "bc", and the second line is left out. The
  // next drop shows that a bare line feed ends the first line too.
  winsys::headless::DropTextFromDesktop(At(b, 1), "one\r\ntwo");
  EXPECT_EQ(b->GetText(), "aonebc");
  winsys::headless::DropTextFromDesktop(At(b, 0), "x\ny");
  EXPECT_EQ(b->GetText(), "xaonebc");

  a->SetFocus();
  Pump();
  a->SetSelStart(0);
  a->SetSelLength(5);
  const TPoint p = At(a, 3);
  MoveTo(p);
  Pump();
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
  Pump();
  // The press could still become a drag, so the selection must survive until the release shows
  // that it was a click.
  EXPECT_EQ(a->GetSelLength(), 5) << "the press keeps the selection";
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
  Pump();
  EXPECT_EQ(a->GetSelLength(), 0);
  EXPECT_EQ(a->GetSelStart(), 3);
}

TEST_F(AdvEditDragDrop, TheTargetIsRegisteredWhileSwitchedOn) {
  // Both views are checked: what the edit believes and what the window system has registered for
  // its window.
  EXPECT_TRUE(a->OleDropTargetRegistered());
  EXPECT_TRUE(winsys::RegisteredDropTarget(a->Handle()));
  a->SetOleDropTarget(false);
  EXPECT_FALSE(a->OleDropTargetRegistered());
  EXPECT_FALSE(winsys::RegisteredDropTarget(a->Handle()));
  a->SetOleDropTarget(false);  // nothing registered: nothing to revoke
  EXPECT_FALSE(winsys::RegisteredDropTarget(a->Handle()));
  a->SetOleDropTarget(true);
  EXPECT_TRUE(winsys::RegisteredDropTarget(a->Handle()));
  // Without a source switch a press in the selection selects as usual.
  a->SetOleDropSource(false);
  a->SetFocus();
  Pump();
  a->SetSelStart(0);
  a->SetSelLength(5);
  MouseDownAt(a, a->PosFromChar(2).x + 1, 8);
  // With the source switched off the press isn't held back for a drag, so it clears the selection
  // at once.
  EXPECT_FALSE(a->DragPending());
  EXPECT_EQ(a->GetSelLength(), 0);
  MouseUpAt(a, a->PosFromChar(2).x + 1, 8);
}

// The input query dialog.
class AdvInputQueryTest : public EditorsTest {
 protected:
  // What the dialog looked like while it was open, copied because its form no longer exists when
  // the query returns.
  struct Seen {
    TRect client, label, edit, ok, cancel;
    AnsiString editText, caption;
    int cx = 0, cy = 0;
  };
  // Runs the query; while it waits, records its form and then presses the key.
  bool Run(TAdvEditType type, const TQueryParams* params, AnsiString& value, int key, Seen& seen,
           const AnsiString& typed = "") {
    // Queued before the query is called, since that call returns only when the dialog closes. The
    // record can be captured by reference because Run outlives the dialog.
    winsys::Headless()->QueueInput([&seen, key, typed] {
      TForm* f = AdvInputQueryForm();
      ASSERT_NE(f, nullptr);
      seen.client = TRect(0, 0, f->ClientWidth(), f->ClientHeight());
      auto bounds = [&](const char* name) {
        auto* c = dynamic_cast<TControl*>(f->FindComponent(name));
        // A name that isn't found gives an empty rectangle, so the geometry checks fail instead of
        // crashing.
        return c ? TRect(c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()) : TRect();
      };
      seen.edit = bounds("Edit");
      seen.ok = bounds("OK");
      seen.cancel = bounds("Cancel");
      seen.caption = f->Caption();
      // Read before anything is typed, so it holds the start value as the edit shows it.
      seen.editText = static_cast<TAdvEdit*>(f->FindComponent("Edit"))->GetText();
      if (!typed.empty()) winsys::TextEvent(typed);
      if (key) {
        winsys::KeyEvent(key, true, false);
        winsys::KeyEvent(key, false, false);
      } else {
        // A key of 0 stands for closing the form without a button or key.
        f->Close();
      }
    });
    return AdvInputQuery(type, params, "Query", "Value:", value);
  }
};

TEST_F(AdvInputQueryTest, GeometryInDialogUnits) {
  // The dialog's own font (Tahoma 8): the units come from its letters.
  form->Canvas()->Font()->Assign(form->GetFont());
  const TSize letters = form->Canvas()->TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // One horizontal unit is a quarter of the average letter width, a vertical one an eighth of the
  // letter height. The 52 letters give the average.
  const int cx = letters.cx / 52, cy = letters.cy;
  // Half the divisor is added to round to the nearest pixel. With letters 6 wide and 13 high,
  // X(50) is 302 / 4 = 75 and Y(14) is 186 / 8 = 23.
  auto X = [&](int n) { return (n * cx + 2) / 4; };
  auto Y = [&](int n) { return (n * cy + 4) / 8; };
  AnsiString v = "7";
  Seen seen;
  EXPECT_TRUE(Run(etString, nullptr, v, VK_RETURN, seen));
  EXPECT_EQ(seen.caption, "Query");
  EXPECT_EQ(seen.client.Width(), X(180));
  EXPECT_EQ(seen.client.Height(), Y(63));
  EXPECT_EQ(seen.edit.left, X(8));
  EXPECT_EQ(seen.edit.top, Y(19));
  EXPECT_EQ(seen.edit.Width(), X(164));
  EXPECT_EQ(seen.ok, TRect(X(38), Y(41), X(38) + X(50), Y(41) + Y(14)));
  EXPECT_EQ(seen.cancel, TRect(X(92), Y(41), X(92) + X(50), Y(41) + Y(14)));
  // A flat edit is 4 pixels less tall.
  TQueryParams flat;
  flat.Flat = true;
  Seen flatSeen;
  EXPECT_TRUE(Run(etString, &flat, v, VK_RETURN, flatSeen));
  EXPECT_EQ(flatSeen.edit.Height(), seen.edit.Height() - 4);
  EXPECT_EQ(AdvInputQueryForm(), nullptr) << "the form is gone";
}

TEST_F(AdvInputQueryTest, AnswersAndValues) {
  // shown is the edit's text when the dialog opens, after the caller's string when it has closed.
  // They differ for "abc" in a numeric edit: it shows 0, yet Esc leaves "abc" with the caller.
  struct Case {
    const char* what;
    TAdvEditType type;
    const char* start;
    const char* typed;
    int key;
    bool result;
    const char *shown, *after;
  } cases[] = {
      {"Enter takes the value", etString, "old", "new", VK_RETURN, true, "old", "new"},
      {"Esc keeps the value", etString, "old", "new", VK_ESCAPE, false, "old", "old"},
      {"closing keeps the value", etString, "old", "new", 0, false, "old", "old"},
      {"letters in a numeric edit show 0", etNumeric, "abc", "", VK_ESCAPE, false, "0", "abc"},
      {"a numeric value confirmed", etNumeric, "abc", "42", VK_RETURN, true, "0", "42"},
  };
  for (const Case& c : cases) {
    AnsiString v = c.start;
    Seen seen;
    // Typing replaces the start value rather than adding to it, which is why "old" and "new" give
    // "new".
    EXPECT_EQ(Run(c.type, nullptr, v, c.key, seen, c.typed), c.result) << c.what;
    EXPECT_EQ(seen.editText, c.shown) << c.what;
    EXPECT_EQ(v, c.after) << c.what;
  }
  // OK and Cancel by the mouse, the value without prefix and suffix.
  TQueryParams params;
  // Both are decoration around the edit's value and must not turn up in the string handed back.
  params.Prefix = "$";
  params.Suffix = " kg";
  AnsiString v = "3";
  winsys::Headless()->QueueInput([] {
    TForm* f = AdvInputQueryForm();
    static_cast<TButton*>(f->FindComponent("OK"))->Click();
  });
  EXPECT_TRUE(AdvInputQuery(etNumeric, &params, "Q", "P", v));
  EXPECT_EQ(v, "3");
  winsys::Headless()->QueueInput([] {
    static_cast<TButton*>(AdvInputQueryForm()->FindComponent("Cancel"))->Click();
  });
  AnsiString w = "5";
  EXPECT_FALSE(AdvInputQuery(etNumeric, &params, "Q", "P", w));
  EXPECT_EQ(w, "5");
}

}  // namespace
