// The edit with button: events and senders of the button and F4, the typing switch, the layout,
// the button face in its looks, and the value-with-unit edit built on it.
#include <string>
#include <vector>

#include "EditorsFixture.h"
#include "platform/forms/MenuEngine.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/StringList.h"
#include "widgets/editors/AsgEditBtn.h"
#include "widgets/editors/AsgUnitEdit.h"

namespace {

// Builds a button edit and logs its events in arrival order as "event sender", so one comparison
// against a vector checks which events came, in what order and from whom. The edit and its inner
// button get distinct names because the two routes, key and mouse, report different senders. The
// plain edit beside them is a place to park the focus; the keyboard test relies on one Tab from it
// landing on the button edit.
class EditBtnTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    other = Make<TEdit>(20, 200);
    edit = Make<TAsgEditBtn>(20, 20, 150);
    edit->SetName("Edit");
    edit->Button()->SetName("Container");
    // Only F4 is logged, so the other keys a test plays leave no entries.
    edit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState) {
      if (Key == VK_F4) log.push_back("KeyDown " + Name(Sender));
    };
    edit->OnClickBtn = [this](TObject* Sender) { log.push_back("ClickBtn " + Name(Sender)); };
  }
  // A sender that is null or no TComponent becomes "?", because the dynamic_cast then yields null;
  // a wrong sender shows up as a failed comparison, not a crash.
  static std::string Name(TObject* o) {
    auto* c = dynamic_cast<TComponent*>(o);
    return c ? std::string(c->GetName()) : "?";
  }
  // The button is nested two deep: edit->Button() is the container that sends the event, and its
  // own Button() is the speed button that receives the mouse and whose pixels are probed.
  TAdvSpeedButton* Face() const { return edit->Button()->Button(); }

  TAsgEditBtn* edit = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> log;
};

TEST_F(EditBtnTest, ANewEditReadsItsDefaults) {
  EXPECT_EQ(edit->GetText(), "0");
  EXPECT_EQ(edit->GetButtonWidth(), 18);
  EXPECT_TRUE(edit->GetEditorEnabled());
  EXPECT_FALSE(edit->GetRightAlign());
  EXPECT_EQ(edit->Button()->Width(), 18);
  EXPECT_EQ(edit->Button()->GetFocusControl(), edit);
  // Created without an owner and on the stack, so it is destroyed when the test ends. On its own
  // it is 20 by 25 with the face filling it, while inside the edit it is 18 wide.
  TAsgEditButton lone(nullptr);
  EXPECT_EQ(lone.Width(), 20);
  EXPECT_EQ(lone.Height(), 25);
  EXPECT_FALSE(lone.GetTabStop());
  EXPECT_EQ(lone.Button()->Width(), 20);
  EXPECT_EQ(lone.Button()->Height(), 25);
  EXPECT_TRUE(lone.Button()->GetGlyph()->Empty());
}

// Input sequences and the events they raise, with their senders.
TEST_F(EditBtnTest, ButtonAndF4RaiseTheirEventsWithTheirSenders) {
  // Each row's input runs with the edit focused, and expect is the whole log, so an extra event
  // fails the row just as a missing one does.
  struct Case {
    const char* name;
    bool editorEnabled;
    std::function<void()> input;
    std::vector<std::string> expect;
  };
  // The height is read when the lambda is called, so the point is halfway down the face as it is
  // laid out at that moment.
  auto at = [this](int x) { return TPoint(x, Face()->Height() / 2); };
  std::vector<Case> cases = {
      {"F4", true, [] { edittest::Press(VK_F4); }, {"KeyDown Edit", "ClickBtn Edit"}},
      {"F4, typing off", false, [] { edittest::Press(VK_F4); }, {"KeyDown Edit", "ClickBtn Edit"}},
      {"click on the button", true,
       [&] { ClickOn(Face(), at(5).x, at(5).y); }, {"ClickBtn Container"}},
      {"released after dragging off", true,
       [&] {
         // The press lands on the face and the release over the edit's text; one click is still
         // expected, so the event does not depend on where the button is let go.
         MouseDownAt(Face(), 5, 5);
         MouseUpAt(edit, 10, edit->Height() / 2);
       },
       {"ClickBtn Container"}},
      {"right button", true,
       [&] { ClickOn(Face(), 5, 5, winsys::MouseButton::Right); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per row, because the log otherwise carries the events of the rows before.
    log.clear();
    edit->SetEditorEnabled(c.editorEnabled);
    edit->SetFocus();
    Pump();
    c.input();
    // F4 gives the key event first and then the click, both sent by the edit; a mouse click is
    // sent by the container instead.
    EXPECT_EQ(log, c.expect);
    EXPECT_TRUE(edit->Focused());
  }
}

TEST_F(EditBtnTest, TheButtonHandsTheFocusToTheEdit) {
  // The focus starts elsewhere, so the check at the end proves that a click on the face moved it
  // to the edit, which is the button's focus control.
  other->SetFocus();
  Pump();
  ClickOn(Face(), 5, 5);
  EXPECT_EQ(log, std::vector<std::string>{"ClickBtn Container"});
  EXPECT_TRUE(edit->Focused());
}

// What typing, pasting, cutting and deleting do to "abcd" with "bc" selected.
TEST_F(EditBtnTest, TypingSwitchAndReadOnly) {
  // The rows separate two switches. With the editor off, typing, pasting and cutting are refused
  // but Delete still acts ("abcd" becomes "ad"); read-only refuses Delete as well.
  struct Case {
    const char* name;
    bool editorEnabled, readOnly;
    std::string script;
    const char* expect;
  } cases[] = {
      {"typing", true, false, "x", "axd"},
      {"typing, editor off", false, false, "x", "abcd"},
      {"paste by Ctrl+V, editor off", false, false, "{C+v}", "abcd"},
      {"paste by Shift+Ins, editor off", false, false, "{S+Ins}", "abcd"},
      {"cut by Ctrl+X, editor off", false, false, "{C+x}", "abcd"},
      {"cut by Shift+Del, editor off", false, false, "{S+Del}", "abcd"},
      {"Delete still acts, editor off", false, false, "{Del}", "ad"},
      {"paste, read-only", true, true, "{C+v}", "abcd"},
      {"cut, read-only", true, true, "{S+Del}", "abcd"},
      {"Delete, read-only", false, true, "{Del}", "abcd"},
      {"paste", true, false, "{C+v}", "aPd"},
      {"cut", true, false, "{C+x}", "ad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded anew for each row, because a successful cut replaces the clipboard with "bc".
    SetClipboardText("P");
    // Takes back the read-only state a previous row may have left, so that each row begins from
    // the same writable edit.
    edit->SetReadOnly(false);
    edit->SetText("abcd");
    edit->SetEditorEnabled(c.editorEnabled);
    edit->SetReadOnly(c.readOnly);
    edit->SetFocus();
    Pump();
    // The selection is made last, since setting the text and entering the edit can both change it.
    // Start 1 and length 2 cover "bc", so an accepted "x" gives "axd" and an accepted paste gives
    // "aPd".
    edit->SetSelStart(1);
    edit->SetSelLength(2);
    edittest::Play(c.script);
    EXPECT_EQ(edit->GetText(), c.expect);
  }
  // Messages from a menu are refused the same way.
  edit->SetText("abcd");
  // The last row left the edit writable, so the editor switch alone has to refuse the two messages
  // here.
  edit->SetEditorEnabled(false);
  edit->SelectAll();
  edit->Perform(WM_CUT);
  edit->Perform(WM_PASTE);
  EXPECT_EQ(edit->GetText(), "abcd");
}

TEST_F(EditBtnTest, ADisabledEditShowsItsButtonDisabled) {
  // The caption gives the face something to draw; without it the count of zero while disabled
  // would prove nothing.
  edit->SetButtonCaption("...");
  edit->SetEnabled(false);
  Pump();
  EXPECT_FALSE(Face()->GetEnabled());
  // Counts the pixels of the face that match the colour exactly, so a caption drawn in another
  // colour counts as zero.
  auto ink = [&](COLORREF colour) {
    int n = 0;
    for (int y = 0; y < Face()->Height(); ++y)
      for (int x = 0; x < Face()->Width(); ++x) n += Pixel(Face(), x, y) == colour;
    return n;
  };
  EXPECT_EQ(ink(GetSysColor(COLOR_BTNTEXT)), 0);
  edit->SetEnabled(true);
  Pump();
  EXPECT_TRUE(Face()->GetEnabled());
  EXPECT_GT(ink(GetSysColor(COLOR_BTNTEXT)), 0);
}

TEST_F(EditBtnTest, KeyboardEntrySelectsTheTextAMouseClickDoesNot) {
  edit->SetText("12345");
  other->SetFocus();
  Pump();
  // Entry by Tab selects all five characters of "12345".
  edittest::Press(VK_TAB);
  ASSERT_TRUE(edit->Focused());
  EXPECT_EQ(edit->GetSelLength(), 5);
  // The focus has to leave first, or the click below would not be an entry into the edit at all.
  other->SetFocus();
  Pump();
  ClickOn(edit, 30, edit->Height() / 2);
  ASSERT_TRUE(edit->Focused());
  EXPECT_EQ(edit->GetSelLength(), 0);
}

TEST_F(EditBtnTest, AHeightBelowTheMinimumIsRaised) {
  int minimum = edit->GetMinHeight();
  // The minimum is larger than a line of text, so a raised edit still has room around the line.
  EXPECT_GT(minimum, edit->LineHeight());
  // 6 is below the minimum, so the edit goes to exactly the minimum; ten above it is taken as
  // given.
  edit->SetHeight(6);
  Pump();
  EXPECT_EQ(edit->Height(), minimum);
  edit->SetHeight(minimum + 10);
  EXPECT_EQ(edit->Height(), minimum + 10);
}

// Button placement and the text rectangle for the border styles.
TEST_F(EditBtnTest, ButtonPlacementAndTextRectangle) {
  struct Case {
    TBorderStyle border;
    bool ctl3D;
    int inset;          // the text rectangle's left and top
    int rightGap;       // client width minus the button's right edge
    int heightLoss;     // client height minus the button's height
    int top;
  } cases[] = {
      {bsNone, true, 2, 1, 1, 0},
      {bsSingle, true, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.border));
    edit->SetBorderStyle(c.border);
    edit->SetCtl3D(c.ctl3D);
    // At height 40 without a border the client area is as large as the edit, 150 by 40. The
    // 18-pixel button then spans 131 to 149 across and 0 to 39 down.
    edit->SetHeight(40);
    Pump();
    TAsgEditButton* b = edit->Button();
    int cw = edit->ClientWidth(), ch = edit->ClientHeight();
    EXPECT_EQ(cw - (b->Left() + b->Width()), c.rightGap);
    EXPECT_EQ(ch - b->Height(), c.heightLoss);
    EXPECT_EQ(b->Top(), c.top);
    RECT r;
    // EM_GETRECT fills r with the rectangle the edit formats its text in, in client coordinates.
    edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, c.inset);
    EXPECT_EQ(r.top, c.inset);
    // The text stops three pixels before a button set flush with the client edge: 150 - 18 - 3 =
    // 129 for the borderless row, two pixels short of the real button at 131.
    EXPECT_EQ(r.right, cw - b->Width() - 3);
    EXPECT_EQ(r.bottom, ch + 1);
  }
  // Without 3-D the button stands at the right edge, one pixel down, three shorter.
  edit->SetCtl3D(false);
  // With a width of 150 and a height of 30 the button begins at 132, one pixel down, and is 27
  // high.
  edit->SetHeight(30);
  Pump();
  EXPECT_EQ(edit->Button()->Left(), edit->Width() - edit->Button()->Width());
  EXPECT_EQ(edit->Button()->Top(), 1);
  EXPECT_EQ(edit->Button()->Height(), edit->Height() - 3);
  // A wider button keeps its left until the next size change.
  int left = edit->Button()->Left();
  // Setting the width alone does not place the button again: it stays at 132 and grows to the
  // right from there.
  edit->SetButtonWidth(30);
  EXPECT_EQ(edit->Button()->Left(), left);
  EXPECT_EQ(edit->Button()->Width(), 30);
}

TEST_F(EditBtnTest, RightAlignedTextEndsAtTheTextRectangle) {
  edit->SetText("42");
  edit->SetRightAlign(true);
  Pump();
  RECT r;
  edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  // Asks for the position of the first character. The answer packs x into the low word and y into
  // the high one, and the cast to short keeps the sign of an x left of the client area.
  LRESULT pos = edit->Perform(EM_POSFROMCHAR, 0);
  int x = short(LOWORD(pos));
  // Left-aligned text starts exactly at r.left, as the last check shows, so a start more than 50
  // pixels further right can only come from the alignment.
  EXPECT_GT(x, r.left + 50);
  EXPECT_LT(x, r.right);
  edit->SetRightAlign(false);
  Pump();
  edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(short(LOWORD(edit->Perform(EM_POSFROMCHAR, 0))), r.left);
}

// The grid's ellipsis editor: "..." on a themed button, no border, the button one pixel inside the
// right edge and one shorter than the edit.
TEST_F(EditBtnTest, TheGridsEllipsisEditor) {
  edit->SetButtonCaption("...");
  edit->SetBorderStyle(bsNone);
  edit->SetIsWinXP(true);
  edit->SetHeight(22);
  Pump();
  TAsgEditButton* b = edit->Button();
  EXPECT_EQ(b->Left() + b->Width(), edit->Width() - 1);
  EXPECT_EQ(b->Height(), edit->Height() - 1);
  EXPECT_TRUE(Face()->GetIsWinXP());
  // The pixel lies inside the themed face, which has the same grey as the normal state in the
  // table of looks below.
  EXPECT_EQ(Pixel(Face(), 2, 2), RGB(225, 225, 225));
  int ink = 0;
  for (int x = 0; x < Face()->Width(); ++x)
    for (int y = 0; y < Face()->Height(); ++y) ink += Pixel(Face(), x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_GE(ink, 3);  // the three dots
  // F4 goes to the control with the focus, so the same key logs nothing here and both events once
  // the edit has been focused.
  edittest::Press(VK_F4);
  EXPECT_TRUE(log.empty());  // no focus, no key
  edit->SetFocus();
  Pump();
  edittest::Press(VK_F4);
  EXPECT_EQ(log, (std::vector<std::string>{"KeyDown Edit", "ClickBtn Edit"}));
}

// The face of the button in its three looks, normal, hot and pressed.
TEST_F(EditBtnTest, ButtonFaceThemedFlatAndClassic) {
  auto* b = Make<TAsgEditButton>(250, 20, 24, 24);
  TAdvSpeedButton* face = b->Button();
  const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  // The second row asks for the themed look while the painter is off, and expects the same colours
  // as the classic row.
  struct Look {
    const char* name;
    bool xp, flat, theme;
    COLORREF normal, hot, pressed;  // at (1, 1) / inside at (3, 3) for themed
  } looks[] = {
      {"themed", true, false, true, RGB(225, 225, 225), RGB(229, 241, 251), RGB(204, 228, 247)},
      {"themed, painter off", true, false, false, hi, hi, GetSysColor(COLOR_3DDKSHADOW)},
      {"flat", false, true, true, hi, hi, shadow},
      {"classic", false, false, true, hi, hi, GetSysColor(COLOR_3DDKSHADOW)},
  };
  for (const Look& l : looks) {
    SCOPED_TRACE(l.name);
    SetThemeActive(l.theme);
    face->SetIsWinXP(l.xp);
    b->SetFlat(l.flat);
    // The previous row leaves the pointer on the face, so it must move away before the normal
    // colour is read.
    MoveTo(POINT(5, 5));
    Pump();
    // Each look is probed where it shows its state: 3 is inside the themed face, 0 is the
    // outermost ring of the flat one, and 1 is used for the classic edge, also when the painter is
    // off.
    int at = l.xp && l.theme ? 3 : l.flat ? 0 : 1;
    EXPECT_EQ(Pixel(face, at, at), l.normal);
    MoveOver(face, 12, 12);
    EXPECT_TRUE(face->Hot());
    EXPECT_EQ(Pixel(face, at, at), l.hot);
    MouseDownAt(face, 12, 12);
    EXPECT_EQ(Pixel(face, at, at), l.pressed);
    // Released so that the next row does not start with a pressed button.
    MouseUpAt(face, 12, 12);
  }
}

TEST_F(EditBtnTest, GlyphMovesOnlyWhileHeldDown) {
  auto* b = Make<TAsgEditButton>(250, 20, 20, 20);
  TBitmap glyph;
  // A 4 by 4 glyph centred on a 20 by 20 face covers 8 to 11 both ways, since (20 - 4) / 2 = 8.
  glyph.SetSize(4, 4);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 4, 4));
  // The bottom left pixel names the transparent colour. It would land on (8, 11) of the face,
  // where olive must therefore not appear.
  glyph.Canvas()->SetPixels(0, 3, clOlive);  // the transparent colour
  b->SetGlyph(&glyph);
  Pump();
  TAdvSpeedButton* face = b->Button();
  EXPECT_EQ(Pixel(face, 8, 8), ColorToRGB(clRed));
  EXPECT_NE(Pixel(face, 8, 11), ColorToRGB(clOlive));
  MouseDownAt(face, 3, 3);
  // While held, the glyph moves one pixel right and down: red reaches (9, 9) and leaves (8, 8).
  EXPECT_EQ(Pixel(face, 9, 9), ColorToRGB(clRed));
  EXPECT_NE(Pixel(face, 8, 8), ColorToRGB(clRed));
  MouseUpAt(face, 3, 3);
  // Latched down (exclusive): pressed face, glyph in place.
  face->SetGroupIndex(1);
  face->SetDown(true);
  Pump();
  EXPECT_EQ(Pixel(face, 8, 8), ColorToRGB(clRed));
}

// ---- the value-with-unit edit ---------------------------------------------------------------------

class UnitEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    edit = Make<TAsgUnitEditBtn>(20, 20, 160);
    // Counts the public click event, which has to stay at zero while the button opens the unit
    // list instead.
    edit->OnClickBtn = [this](TObject*) { ++clickBtn; };
  }
  // The list dies with this call; that is fine because SetUnits copies the strings, as a test
  // below checks.
  void SetUnits(std::initializer_list<const char*> units) {
    TStringList list;
    for (const char* u : units) list.Add(u);
    edit->SetUnits(&list);
  }
  TAsgUnitEditBtn* edit = nullptr;
  int clickBtn = 0;
};

TEST_F(UnitEditTest, ANewUnitEditReadsItsDefaults) {
  EXPECT_EQ(edit->GetUnitSize(), 20);
  EXPECT_EQ(edit->GetUnits()->Count(), 0);
  EXPECT_EQ(edit->GetUnitID(), "");
  EXPECT_EQ(edit->GetText(), "0");
  // Unlike the plain button edit, this one starts right-aligned, which puts the value next to its
  // unit.
  EXPECT_TRUE(edit->GetRightAlign());
}

// The list, opened by the button or by F4, chosen from or dismissed.
TEST_F(UnitEditTest, ChoosingFromTheUnitList) {
  SetUnits({"mm", "cm", "m"});
  // The rows build on each other: "cm" after the dismissal is the unit chosen in the first row.
  // The first Down marks the first item, and Up with nothing marked goes to the last one.
  struct Case {
    const char* name;
    bool byF4;
    std::vector<int> keys;
    const char* expect;
  } cases[] = {
      {"second unit by the button", false, {VK_DOWN, VK_DOWN, VK_RETURN}, "cm"},
      {"dismissed", false, {VK_DOWN, VK_ESCAPE}, "cm"},
      {"third unit by F4", true, {VK_UP, VK_RETURN}, "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT menuRect{};
    // Registered before the input that opens the menu, because it has to run while the menu is up.
    // The rectangle is saved here since the window is gone by the time it is checked.
    Then([&] {
      std::vector<HWND> open = OpenMenuWindows();
      // A failed ASSERT leaves only this lambda, not the test.
      ASSERT_EQ(open.size(), 1u);
      GetWindowRect(open[0], &menuRect);
      for (int k : c.keys) Key(k);
    });
    edit->SetFocus();
    Pump();
    if (c.byF4) edittest::Press(VK_F4);
    else ClickOn(edit->Button()->Button(), 5, 5);
    Pump();
    EXPECT_FALSE(MenuLoopActive());
    EXPECT_EQ(edit->GetUnitID(), c.expect);
    // Under the edit, 15 pixels left of its right client edge.
    TPoint origin = edit->ClientOrigin();
    EXPECT_EQ(menuRect.left, origin.x + edit->ClientWidth() - 15);
    EXPECT_EQ(menuRect.top, origin.y + edit->ClientHeight());
  }
  EXPECT_EQ(clickBtn, 0);
}

TEST_F(UnitEditTest, AnEmptyListOffersNothing) {
  // "kg" is in no list, so a unit may be set that the menu does not offer.
  edit->SetUnitID("kg");
  Then([&] {
    Key(VK_DOWN);
    Key(VK_RETURN);
    // Should a menu have opened after all, Escape ends its loop so the test can go on.
    if (MenuLoopActive()) Key(VK_ESCAPE);
  });
  ClickOn(edit->Button()->Button(), 5, 5);
  Pump();
  EXPECT_FALSE(MenuLoopActive());
  EXPECT_EQ(edit->GetUnitID(), "kg");
  // A command for an item the list does not have changes nothing either.
  edit->Perform(WM_COMMAND, 4, 0);
  EXPECT_EQ(edit->GetUnitID(), "kg");
}

TEST_F(UnitEditTest, UnitSpaceShapesTheTextRectangle) {
  auto right = [&] {
    RECT r;
    edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return int(r.right);
  };
  int cw = edit->ClientWidth(), bw = edit->Button()->Width();
  // Three pixels separate the button from the unit space, and three more the unit space from the
  // text. A unit size of 0 drops the space together with its gap, so only the first three remain.
  EXPECT_EQ(right(), cw - bw - 3 - 20 - 3);
  edit->SetUnitSize(0);
  EXPECT_EQ(right(), cw - bw - 3);
  edit->SetUnitSize(30);
  EXPECT_EQ(right(), cw - bw - 3 - 30 - 3);
}

TEST_F(UnitEditTest, UnitsAreCopiedAndAMissingListKeepsThem) {
  TStringList list;
  list.Add("l");
  list.Add("m3");
  edit->SetUnits(&list);
  // Added to the caller's list after the call, so a count still at two proves the edit holds a
  // copy.
  list.Add("t");
  EXPECT_EQ(edit->GetUnits()->Count(), 2);
  edit->SetUnits(nullptr);
  EXPECT_EQ(edit->GetUnits()->Count(), 2);
  EXPECT_EQ(edit->GetUnits()->Get(1), "m3");
}

TEST_F(UnitEditTest, TheUnitIsDrawnBlackOnWhite) {
  edit->SetColor(clYellow);
  edit->SetUnitID("MM");
  Pump();
  // The left edge of the unit space: 20 pixels wide, ending three pixels before the button.
  int left = edit->ClientWidth() - edit->Button()->Width() - 3 - 20;
  int black = 0, white = 0;
  // One device context serves all the reads and has to be given back with ReleaseDC.
  HDC dc = GetDC(edit->Handle());
  for (int y = 2; y < edit->ClientHeight(); ++y)
    for (int x = left; x < left + 20; ++x) {
      COLORREF p = GetPixel(dc, x, y);
      if (p == RGB(0, 0, 0)) ++black;
      if (p == RGB(255, 255, 255)) ++white;
    }
  ReleaseDC(edit->Handle(), dc);
  // The limits are low on purpose of the count: some ink and some background are enough, whatever
  // the exact shape of the letters.
  EXPECT_GT(black, 5);
  EXPECT_GT(white, 20);
  // Outside the unit space the edit keeps its own colour.
  EXPECT_EQ(Pixel(edit, 4, edit->Height() / 2), ColorToRGB(clYellow));
}

}  // namespace
