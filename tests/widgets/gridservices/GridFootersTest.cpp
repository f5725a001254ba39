// The search footer (settings, edit, panel layout and look, the grid's closing and highlight
// handlers) and the floating footer (settings, the grid's footer state, painting by style, template
// tags, hints and clicks) on the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Hints.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/WinSysControl.h"
#include "tests/widgets/grid/GridFixture.h"
#include "widgets/grid/AdvGridButton.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// Numbers written with a decimal point while it lives.
struct DotDecimals {
  // The member initialiser runs before the constructor's body, so the old separator is saved
  // before it is overwritten. The setting is global, and the destructor puts it back even when an
  // assertion leaves the test early.
  char saved = FormatSettings.DecimalSeparator;
  DotDecimals() { FormatSettings.DecimalSeparator = '.'; }
  ~DotDecimals() { FormatSettings.DecimalSeparator = saved; }
};

// Common ground of the footer tests: a grid whose texts name their own origin, typing as the user
// would do it, and a search for highlight tags. The form, the message pump and the mouse and pixel
// helpers come from GridTest.
class FootersTest : public GridTest {
 protected:
  // A grid of 4 x 6 cells, each holding "c<col>r<row>".
  TAdvStringGrid* Filled(int c = 4, int r = 6, int w = 300, int h = 200) {
    auto* g = NewGrid<TAdvStringGrid>(c, r, w, h);
    // Fixed cells and the last row are filled too, so a text such as "c1r5" still tells where a
    // row came from after rows have been added, deleted or moved.
    for (int x = 0; x < c; ++x)
      for (int y = 0; y < r; ++y) g->SetCells(x, y, "c" + std::to_string(x) + "r" + std::to_string(y));
    return g;
  }
  static TSearchPanel* Panel(TAdvStringGrid* g) { return g->SearchPanel(); }
  void TypeInto(TWinControl* c, const std::string& s) {
    // Text events go to the focused control, so the focus has to arrive before the first letter.
    c->SetFocus();
    Pump();
    for (char ch : s) {
      // One event for each byte, with the messages handled in between, so change handlers run once
      // per keystroke as in real typing. The texts passed must be plain ASCII, as a longer UTF-8
      // character would be split.
      winsys::TextEvent(std::string(1, ch));
      Pump();
    }
  }
  // Looks for the opening tag in the cell texts themselves, because highlighting is written into
  // the cells as markup.
  static bool AnyHighlight(TAdvStringGrid* g) {
    for (int c = 0; c < g->ColCount(); ++c)
      for (int r = 0; r < g->RowCount(); ++r)
        if (g->Cells(c, r).find("<hi>") != AnsiString::npos) return true;
    return false;
  }
  // Client point of a panel as the grid's window sees it.
  static COLORREF PanelPixel(TWinControl* p, int x, int y) { return PixelAt(p, x, y); }
};

// ---- TSearchFooter ------------------------------------------------------------------------------

TEST_F(FootersTest, SearchFooterDefaultsAndCaptions) {
  TSearchFooter s;
  EXPECT_TRUE(s.GetAutoSearch());
  EXPECT_EQ(s.GetColor(), clWhite);
  EXPECT_EQ(s.GetColorTo(), clBtnFace);
  EXPECT_EQ(s.GetFindNextCaption(), "Find &next");
  EXPECT_EQ(s.GetFindPrevCaption(), "Find &previous");
  EXPECT_EQ(s.GetHighLightCaption(), "Highlight");
  EXPECT_EQ(s.GetHintClose(), "Close");
  EXPECT_EQ(s.GetHintFindNext(), "Find next occurence");
  EXPECT_EQ(s.GetHintFindPrev(), "Find previous occurence");
  EXPECT_EQ(s.GetHintHighlight(), "Highlight occurences");
  EXPECT_EQ(s.GetMatchCaseCaption(), "Match case");
  EXPECT_EQ(s.GetSearchColumn(), -1);
  EXPECT_FALSE(s.GetSearchActiveColumnOnly());
  EXPECT_FALSE(s.GetSearchMatchStart());
  EXPECT_TRUE(s.GetShowClose() && s.GetShowFindNext() && s.GetShowFindPrev() && s.GetShowHighLight() &&
              s.GetShowMatchCase());
  EXPECT_FALSE(s.GetVisible());
  EXPECT_FALSE(s.GetAutoThemeAdapt());
}

// Some setters report even an unchanged value (AutoSearch, Color, SearchColumn, ShowClose), while
// Visible and the other Show switches compare first and stay silent. The table holds both kinds,
// so a setter that moves from one to the other fails by name.
TEST_F(FootersTest, SearchFooterSettersRaiseOnChangeSwitchesOnlyOnChange) {
  TSearchFooter s;
  int changes = 0;
  s.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &s);
    ++changes;
  };
  struct Case {
    const char* name;
    std::function<void()> set;
    int expected;
  };
  // The cases share one object and run in order: "same value" relies on the defaults, so the
  // entries that really change Visible and ShowHighLight come after those that repeat them.
  const std::vector<Case> cases = {
      {"AutoSearch same value", [&] { s.SetAutoSearch(true); }, 1},
      {"Color same value", [&] { s.SetColor(clWhite); }, 1},
      {"caption", [&] { s.SetFindNextCaption("Next"); }, 1},
      {"SearchColumn", [&] { s.SetSearchColumn(-1); }, 1},
      {"ShowClose same value", [&] { s.SetShowClose(true); }, 1},
      {"ShowFindNext same value", [&] { s.SetShowFindNext(true); }, 0},
      {"ShowFindPrev same value", [&] { s.SetShowFindPrev(true); }, 0},
      {"ShowHighLight same value", [&] { s.SetShowHighLight(true); }, 0},
      {"ShowMatchCase same value", [&] { s.SetShowMatchCase(true); }, 0},
      {"Visible same value", [&] { s.SetVisible(false); }, 0},
      {"Visible changed", [&] { s.SetVisible(true); }, 1},
      {"ShowHighLight changed", [&] { s.SetShowHighLight(false); }, 1},
      {"Font", [&] { s.SetFont(s.GetFont()); }, 1},
  };
  for (const Case& c : cases) {
    changes = 0;
    c.set();
    EXPECT_EQ(changes, c.expected) << c.name;
  }
}

TEST_F(FootersTest, SearchFooterAssignLeavesAutoSearchAndRaisesNothing) {
  TSearchFooter a, b;
  // Set to the opposite of the default, so that b still being true after the Assign proves this
  // setting is not copied.
  a.SetAutoSearch(false);
  a.SetColor(clRed);
  a.SetColorTo(clNone);
  a.SetHintClose("Shut");
  a.SetShowClose(false);
  a.SetShowMatchCase(false);
  a.SetSearchColumn(2);
  a.SetSearchMatchStart(true);
  a.SetVisible(true);
  a.GetFont()->SetSize(14);
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.Assign(&a);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(b.GetAutoSearch());
  EXPECT_EQ(b.GetColor(), clRed);
  EXPECT_EQ(b.GetColorTo(), clNone);
  EXPECT_EQ(b.GetHintClose(), "Shut");
  EXPECT_FALSE(b.GetShowClose());
  EXPECT_FALSE(b.GetShowMatchCase());
  EXPECT_EQ(b.GetSearchColumn(), 2);
  EXPECT_TRUE(b.GetSearchMatchStart());
  EXPECT_TRUE(b.GetVisible());
  EXPECT_EQ(b.GetFont()->GetSize(), 14);
  // A source of another class is accepted without an exception and changes nothing: the red colour
  // copied before remains.
  TFloatingFooter other(nullptr);
  b.Assign(&other);
  EXPECT_EQ(b.GetColor(), clRed);
}

// ---- TRetEdit -----------------------------------------------------------------------------------

TEST_F(FootersTest, RetEditReturnRaisesOnReturnAndIsSwallowed) {
  form = NewForm(300, 100);
  auto* e = new TRetEdit(form);
  e->SetParent(form);
  form->Show();
  Pump();
  int returns = 0;
  std::vector<char> pressed;
  e->OnReturn = [&](TObject* Sender) {
    EXPECT_EQ(Sender, e);
    ++returns;
  };
  e->OnKeyPress = [&](TObject*, char& Key) { pressed.push_back(Key); };
  TypeInto(e, "ab");
  Key(VK_RETURN);
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(e->GetText(), "ab");
  // The character Return gives still reaches OnKeyPress.
  EXPECT_NE(std::find(pressed.begin(), pressed.end(), '\r'), pressed.end());
  // Had Return put a character into the text, Backspace would take that one away and leave "ab";
  // it removes the "b" instead.
  Key(VK_BACK);
  EXPECT_EQ(e->GetText(), "a");
}

// ---- TSearchPanel on the grid -------------------------------------------------------------------

TEST_F(FootersTest, SearchPanelLayoutPerSettings) {
  // At a width of 500 the whole row of controls fits, as the match case box starts only at 425.
  auto* g = Filled(4, 6, 500, 200);
  TSearchPanel* p = Panel(g);
  g->GetSearchFooter()->SetVisible(true);
  Pump();
  EXPECT_EQ(p->Parent(), g);
  EXPECT_TRUE(p->GetVisible());
  EXPECT_EQ(p->Height(), 32);
  // The panel sits at the lower edge of the client area, whatever height the grid has.
  EXPECT_EQ(p->Top() + p->Height(), g->ClientHeight());
  EXPECT_EQ(p->EditControl()->Left(), 25);
  EXPECT_EQ(p->EditControl()->Top(), 6);
  EXPECT_EQ(p->EditControl()->Width(), 110);
  struct Box {
    TControl* c;
    int l, t, w, h;
  };
  // The controls follow each other with gaps of 5: the edit ends at 25 + 110 = 135, so the first
  // button starts at 140, the next at 140 + 90 + 5 = 235, then 330 and 425.
  for (const Box& b : {Box{p->ForwardButton(), 140, 5, 90, 23}, Box{p->BackwardButton(), 235, 5, 90, 23},
                       Box{p->CloseButton(), 5, 7, 14, 14}, Box{p->HighlightButton(), 330, 5, 90, 23},
                       Box{p->MatchCase(), 425, 8, p->MatchCase()->Width(), 17}}) {
    EXPECT_EQ(b.c->Left(), b.l) << b.c->ClassName();
    EXPECT_EQ(b.c->Top(), b.t) << b.c->ClassName();
    EXPECT_EQ(b.c->Width(), b.w) << b.c->ClassName();
    EXPECT_EQ(b.c->Height(), b.h) << b.c->ClassName();
  }
  EXPECT_EQ(p->HighlightButton()->GetStyle(), tasCheck);
  EXPECT_FALSE(p->CloseButton()->GetShowCaption());

  // Hidden controls are 0 high; the check box moves left when the highlight button goes.
  g->GetSearchFooter()->SetShowHighLight(false);
  g->GetSearchFooter()->SetShowFindPrev(false);
  // One slot of 95 to the left of 425. Only the highlight button gives its place up: the find
  // previous button is hidden as well, yet its slot stays empty, or the box would stand at 235.
  EXPECT_EQ(p->MatchCase()->Left(), 330);
  EXPECT_EQ(p->HighlightButton()->Height(), 0);
  EXPECT_EQ(p->BackwardButton()->Height(), 0);
  EXPECT_EQ(p->ForwardButton()->Height(), 23);
  g->GetSearchFooter()->SetShowMatchCase(false);
  EXPECT_EQ(p->MatchCase()->Height(), 0);
  EXPECT_FALSE(p->MatchCase()->GetVisible());
  g->GetSearchFooter()->SetShowHighLight(true);
  EXPECT_EQ(p->MatchCase()->Left(), 425);
  EXPECT_EQ(p->HighlightButton()->Height(), 23);

  // Hiding the footer also takes the panel's height to 0, so it keeps no space of the grid.
  g->GetSearchFooter()->SetVisible(false);
  EXPECT_EQ(p->Height(), 0);
  EXPECT_FALSE(p->GetVisible());
}

TEST_F(FootersTest, SearchPanelEditMirroredRightToLeft) {
  auto* g = Filled(4, 6, 500, 200);
  TSearchPanel* p = Panel(g);
  p->SetBiDiMode(bdRightToLeft);
  g->GetSearchFooter()->SetVisible(true);
  // The edit's place is worked out from the current reading direction during the layout, so the
  // layout is run again after each change of direction.
  p->LayoutControls();
  // The 25 pixels kept free at the left in the normal direction are now kept free at the right of
  // the 110 wide edit.
  EXPECT_EQ(p->EditControl()->Left(), p->Width() - 110 - 25);
  p->SetBiDiMode(bdLeftToRight);
  p->LayoutControls();
  EXPECT_EQ(p->EditControl()->Left(), 25);
}

TEST_F(FootersTest, SearchButtonsCaptionsHintsAndEnabling) {
  auto* g = Filled(4, 6, 500, 200);
  TSearchPanel* p = Panel(g);
  TSearchFooter* s = g->GetSearchFooter();
  // An empty hint text switches ShowHint off for that button alone; the neighbours keep theirs.
  s->SetHintFindPrev("");
  s->SetFindNextCaption("Дальше");
  s->SetVisible(true);
  Pump();
  EXPECT_EQ(p->ForwardButton()->GetText(), "Дальше");
  EXPECT_EQ(p->BackwardButton()->GetText(), "Find &previous");
  EXPECT_EQ(p->HighlightButton()->GetText(), "Highlight");
  EXPECT_EQ(p->MatchCase()->GetText(), "Match case");
  EXPECT_EQ(p->ForwardButton()->GetHint(), "Find next occurence");
  EXPECT_TRUE(p->ForwardButton()->GetShowHint());
  EXPECT_FALSE(p->BackwardButton()->GetShowHint());
  EXPECT_TRUE(p->CloseButton()->GetShowHint());
  EXPECT_EQ(p->CloseButton()->GetHint(), "Close");

  // The three buttons that work on the search text are disabled while the edit is empty and follow
  // it with each keystroke.
  TAdvGridButton* const three[] = {p->ForwardButton(), p->BackwardButton(), p->HighlightButton()};
  for (TAdvGridButton* b : three) EXPECT_FALSE(b->GetEnabled());
  int edits = 0;
  p->OnEditChange = [&](TObject*) {
    // The buttons are enabled before the grid hears of the change.
    EXPECT_EQ(p->ForwardButton()->GetEnabled(), !p->EditControl()->GetText().empty());
    ++edits;
  };
  TypeInto(p->EditControl(), "r");
  for (TAdvGridButton* b : three) EXPECT_TRUE(b->GetEnabled());
  Key(VK_BACK);
  for (TAdvGridButton* b : three) EXPECT_FALSE(b->GetEnabled());
  // One event for the letter and one for the Backspace.
  EXPECT_EQ(edits, 2);

  // Return in the edit and the find buttons raise the panel's events.
  std::vector<std::string> events;
  p->OnForwardClick = [&](TObject*) { events.push_back("forward"); };
  p->OnBackwardClick = [&](TObject*) { events.push_back("backward"); };
  // The edit was empty again, so a letter is needed first: the buttons would be disabled and the
  // clicks would raise nothing.
  TypeInto(p->EditControl(), "c");
  Key(VK_RETURN);
  Click(p->ForwardButton());
  Click(p->BackwardButton());
  // The first "forward" is the Return key, the second the click on the button.
  EXPECT_EQ(events, (std::vector<std::string>{"forward", "forward", "backward"}));
}

// With theme adaption the buttons are flat whatever the control style is; without it only csFlat
// makes them so. The XP look is set apart from that, and two of the combinations do not touch it.
TEST_F(FootersTest, SearchButtonLooksFollowControlStyle) {
  struct Case {
    TGridControlStyle style;
    bool theme;
    bool flat;
    int xp;  // -1: left as it was
    bool themed;
  };
  const Case cases[] = {{csFlat, false, true, -1, false},
                        {csWinXP, false, false, 1, false},
                        {csClassic, false, false, 0, false},
                        {csWinXP, true, true, -1, true},
                        {csClassic, true, true, 0, true}};
  for (const Case& c : cases) {
    auto* g = Filled();
    g->GetControlLook()->SetControlStyle(c.style);
    g->SetAutoThemeAdapt(c.theme);
    g->GetSearchFooter()->SetVisible(true);
    TSearchPanel* p = Panel(g);
    for (TAdvGridButton* b : {p->ForwardButton(), p->BackwardButton(), p->HighlightButton()}) {
      EXPECT_EQ(b->GetFlat(), c.flat) << int(c.style) << c.theme;
      // For the combinations marked -1 there is no fixed value to expect, so the check is left
      // out.
      if (c.xp >= 0) { EXPECT_EQ(b->GetAutoXPStyle(), c.xp == 1) << int(c.style) << c.theme; }
      EXPECT_EQ(b->GetAutoThemeAdapt(), c.themed) << int(c.style) << c.theme;
    }
  }
}

TEST_F(FootersTest, SearchPanelGradientInBandsAndPlainColour) {
  auto* g = Filled(4, 6, 500, 200);
  TSearchFooter* s = g->GetSearchFooter();
  s->SetColor(TColor(0x000000));
  s->SetColorTo(TColor(0xF8F8F8));
  s->SetVisible(true);
  Pump();
  TSearchPanel* p = Panel(g);
  // Pixels are read from what was last painted, so the panel is repainted and the messages handled
  // before each round of probes.
  p->Repaint();
  Pump();
  // 32 bands over 32 rows: row y has the start colour plus y / 32 of the way (0xF8 / 32 = 7.75).
  // Probed between the edit and the first button, where no child window lies.
  for (const auto& [y, v] : {std::pair{1, 8}, {4, 31}, {16, 124}, {29, 225}})
    EXPECT_EQ(PanelPixel(p, 137, y), RGB(v, v, v)) << y;
  s->SetColor(clYellow);
  // Without an end colour there is no gradient, so a row near the top and one near the bottom show
  // the same yellow.
  s->SetColorTo(clNone);
  p->Repaint();
  Pump();
  EXPECT_EQ(PanelPixel(p, 137, 2), RGBOf(clYellow));
  EXPECT_EQ(PanelPixel(p, 137, 29), RGBOf(clYellow));
}

TEST_F(FootersTest, ColourPresetsAndThemeAdaptReachTheSearchFooter) {
  struct Case {
    TAdvGridStyle style;
    TColor from, to;
  };
  const Case cases[] = {{gsOffice2003Blue, TColor(0xFCE1CB), TColor(0xE0A57D)},
                        {gsOffice2003Classic, TColor(0xFFFFFF), TColor(0xD8D5D4)},
                        {gsOffice2007Luna, TColor(0xFFEFE3), TColor(0xFFD2AF)},
                        {gsWhidbey, TColor(0xEBEEEF), TColor(0x7E9898)},
                        {gsWindowsVista, clBtnFace, clBtnFace}};
  for (const Case& c : cases) {
    auto* g = Filled();
    g->GetSearchFooter()->SetVisible(true);
    // The preset comes after the footer is shown, so the colours have to reach a panel that
    // already exists, not just the settings.
    g->SetStyle(c.style);
    EXPECT_EQ(g->GetSearchFooter()->GetColor(), c.from) << int(c.style);
    EXPECT_EQ(g->GetSearchFooter()->GetColorTo(), c.to) << int(c.style);
    EXPECT_EQ(g->SearchPanel()->Color(), c.from) << int(c.style);
    EXPECT_EQ(g->SearchPanel()->GetColorTo(), c.to) << int(c.style);
  }
  auto* g = Filled();
  g->GetSearchFooter()->SetColor(clRed);
  // The custom style brings no colours of its own and leaves the red that was set before.
  g->SetStyle(gsCustom);
  EXPECT_EQ(g->GetSearchFooter()->GetColor(), clRed);
  // Theme adaption is passed on from the grid to the footer's settings, and there it replaces even
  // a colour set by hand.
  g->SetAutoThemeAdapt(true);
  EXPECT_TRUE(g->GetSearchFooter()->GetAutoThemeAdapt());
  EXPECT_NE(g->GetSearchFooter()->GetColor(), clRed);
}

TEST_F(FootersTest, CloseRaisesEventBeforeHidingAndRemovesHighlights) {
  auto* g = Filled(4, 6, 500, 200);
  TSearchPanel* p = Panel(g);
  g->GetSearchFooter()->SetVisible(true);
  Pump();
  TypeInto(p->EditControl(), "r2");
  Click(p->HighlightButton());
  EXPECT_TRUE(p->HighlightButton()->GetDown());
  // The tags enclose just the part that matched, not the whole text, and they become part of the
  // cell's text.
  EXPECT_EQ(g->Cells(1, 2), "c1<hi>r2</hi>");
  EXPECT_EQ(g->Cells(1, 3), "c1r3");
  // Fixed cells are left alone.
  EXPECT_EQ(g->Cells(0, 2), "c0r2");
  // Starts false, so it can end up true only if the event ran while the footer was still shown.
  bool visibleInEvent = false;
  g->OnSearchFooterClose = [&](TObject* Sender) {
    EXPECT_EQ(Sender, g);
    visibleInEvent = g->GetSearchFooter()->GetVisible();
  };
  // Closing from the panel has to do three things: raise the event, hide the footer, and take the
  // highlight tags out of the cells again. Tags left behind would stay in the grid's data.
  Click(p->CloseButton());
  EXPECT_TRUE(visibleInEvent);
  EXPECT_FALSE(g->GetSearchFooter()->GetVisible());
  EXPECT_EQ(p->Height(), 0);
  EXPECT_FALSE(AnyHighlight(g));
}

TEST_F(FootersTest, HighlightButtonUpRemovesHighlights) {
  auto* g = Filled(4, 6, 500, 200);
  TSearchPanel* p = Panel(g);
  g->GetSearchFooter()->SetVisible(true);
  Pump();
  // Typed in capitals against cells in small letters. The tags are put around the cell's own
  // letters, so the text keeps its case.
  TypeInto(p->EditControl(), "R1");
  Click(p->HighlightButton());
  // Not case-sensitive.
  EXPECT_EQ(g->Cells(2, 1), "c2<hi>r1</hi>");
  // The button is of the check kind: the first click left it down, this one releases it and clears
  // the tags.
  Click(p->HighlightButton());
  EXPECT_FALSE(p->HighlightButton()->GetDown());
  EXPECT_FALSE(AnyHighlight(g));
}

// ---- the grid's searches from the footer ---------------------------------------------------------

class SearchFooterTest : public FootersTest {
 protected:
  // 3 x 8 cells "c<col>r<row>", the footer shown, the focus on (1, 1).
  TAdvStringGrid* Searchable() {
    auto* g = Filled(3, 8, 500, 220);
    g->GetSearchFooter()->SetVisible(true);
    // A known starting cell, because a search that finds nothing leaves the focus where it is and
    // the cases compare that position.
    g->FocusCell(1, 1);
    Pump();
    return g;
  }
  // Steps: "t:<text>" typed, "bs" Backspace, "hi" the highlight button, "next" and "prev" the find
  // buttons, "ret" Return in the edit.
  void Run(TAdvStringGrid* g, const std::vector<std::string>& Steps) {
    // Steps work on the live panel one after the other, so a "t:" step adds to the text already in
    // the edit instead of replacing it.
    TSearchPanel* p = Panel(g);
    for (const std::string& s : Steps) {
      // Searching backwards from position 0 can match just at the start, so this is a test for the
      // prefix.
      if (s.rfind("t:", 0) == 0) {
        TypeInto(p->EditControl(), s.substr(2));
      } else if (s == "bs" || s == "ret") {
        // An earlier step may have clicked a button, so the edit takes the focus back before the
        // key is sent.
        p->EditControl()->SetFocus();
        Pump();
        Key(s == "bs" ? VK_BACK : VK_RETURN);
      } else {
        // The last branch takes whatever is left as "prev", so a new kind of step needs its own
        // test before this line.
        TAdvGridButton* b = s == "hi" ? p->HighlightButton() : s == "next" ? p->ForwardButton() : p->BackwardButton();
        Click(b);
      }
    }
  }
  static std::vector<std::string> Highlighted(TAdvStringGrid* g) {
    std::vector<std::string> cells;
    // Rows outside, columns inside: the result is in reading order, and the expected lists have to
    // be written in that order.
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c)
        if (g->Cells(c, r).find("<hi>") != AnsiString::npos) cells.push_back(std::to_string(c) + "," + std::to_string(r));
    return cells;
  }
};

// Each case checks three things a search can change: the focused cell, the edit's colour (red
// after a search that found nothing) and the cells carrying highlight tags.
TEST_F(SearchFooterTest, TypedSequencesAndClicks) {
  using Cells = std::vector<std::string>;
  struct Case {
    const char* name;
    // May be null, for cases that run with the default settings.
    std::function<void(TAdvStringGrid*)> setup;
    std::vector<std::string> steps;
    TPoint focus;
    bool red;
    Cells highlighted;
  };
  auto matchCase = [](TAdvStringGrid* g) { g->SearchPanel()->MatchCase()->SetChecked(true); };
  // Returns a setup bound to one column; the number is captured by value, so it outlives this
  // call.
  auto column = [](int c) { return [c](TAdvStringGrid* g) { g->GetSearchFooter()->SetSearchColumn(c); }; };
  auto manual = [](TAdvStringGrid* g) { g->GetSearchFooter()->SetAutoSearch(false); };
  // Find next goes down a column before it turns to the next one. For "r" the finds are (1,1),
  // (1,2), (1,3), which is why two steps on and one back end at (1,2). After three finds the new
  // text "r1" ends at (1,1), as the search starts again; going on from (1,3) would give (2,1).
  const std::vector<Case> cases = {
      {"found", nullptr, {"t:r3"}, {1, 3}, false, {}},
      {"not found", nullptr, {"t:zz"}, {1, 1}, true, {}},
      {"found, then a letter more finds nothing", nullptr, {"t:r3x"}, {1, 3}, true, {}},
      {"deleted back to empty", nullptr, {"t:zz", "bs", "bs"}, {1, 1}, false, {}},
      {"the highlight follows each keystroke", nullptr, {"t:r", "hi", "t:2"}, {1, 2}, false, {"1,2", "2,2"}},
      {"a highlighted text not found", nullptr, {"t:r", "hi", "t:z"}, {1, 1}, true, {}},
      {"a highlighted text deleted", nullptr, {"t:r5", "hi", "bs", "bs"}, {1, 1}, false, {}},
      {"case ignored", nullptr, {"t:R5"}, {1, 5}, false, {}},
      {"match case", matchCase, {"t:R5"}, {1, 1}, true, {}},
      {"match case, found", matchCase, {"t:r5"}, {1, 5}, false, {}},
      {"SearchColumn 2", column(2), {"t:r4"}, {2, 4}, false, {}},
      {"SearchColumn 5 of 3 columns ignored", column(5), {"t:r4"}, {1, 4}, false, {}},
      {"SearchMatchStart", [](TAdvStringGrid* g) { g->GetSearchFooter()->SetSearchMatchStart(true); }, {"t:r4"},
       {1, 1}, true, {}},
      {"active column only", [](TAdvStringGrid* g) {
         g->GetSearchFooter()->SetSearchActiveColumnOnly(true);
         // The focus moves to column 2 after the setting, so "r6" is found at (2,6) and not at
         // (1,6), where a search of all columns would stop.
         g->FocusCell(2, 1);
       }, {"t:r6"}, {2, 6}, false, {}},
      {"find next goes on from the cell typing found", nullptr, {"t:r", "t:3", "next"}, {2, 3}, false, {}},
      {"find previous", nullptr, {"t:r", "next", "next", "prev"}, {1, 2}, false, {}},
      {"Return is a find next", nullptr, {"t:r4", "ret"}, {2, 4}, false, {}},
      {"find next and previous ignore match case", matchCase, {"t:R", "next", "next"}, {1, 2}, true, {}},
      {"without AutoSearch typing finds nothing", manual, {"t:r3"}, {1, 1}, false, {}},
      {"without AutoSearch find next starts at the first cell", manual, {"t:r3", "next"}, {1, 3}, false, {}},
      {"without AutoSearch a new text starts again", manual, {"t:r", "next", "next", "next", "t:1", "next"},
       {1, 1}, false, {}},
      {"without AutoSearch the same text goes on", manual, {"t:r", "next", "next", "next"}, {1, 3}, false, {}},
  };
  for (const Case& c : cases) {
    // A new grid per case, as text, tags, colour and search position would otherwise carry over.
    auto* g = Searchable();
    if (c.setup) c.setup(g);
    Run(g, c.steps);
    EXPECT_EQ(TPoint(g->Col(), g->Row()), c.focus) << c.name;
    EXPECT_EQ(g->SearchPanel()->EditControl()->Color(), c.red ? clRed : clWindow) << c.name;
    EXPECT_EQ(Highlighted(g), c.highlighted) << c.name;
  }
}

TEST_F(SearchFooterTest, ActionsAndTheEditChangeEvent) {
  auto* g = Searchable();
  std::vector<std::string> actions;
  g->OnSearchFooterAction = [&](TObject* Sender, AnsiString Value, int ACol, int ARow, TSearchAction A) {
    EXPECT_EQ(Sender, g);
    actions.push_back(Value + " " + std::to_string(ACol) + "," + std::to_string(ARow) + " " + std::to_string(int(A)));
  };
  // Typing searches at each keystroke, so "r2" reports two first finds, for "r" at (1,1) and for
  // "r2" at (1,2). The buttons then go to (2,2) and back, and the added "z" finds nothing, which
  // is reported as -1,-1.
  Run(g, {"t:r2", "next", "prev", "t:z"});
  // The recorded actions hold the enumeration as a number, so the expected texts are built from
  // the constants instead of fixed digits.
  const std::string first = std::to_string(int(saFindFirst)), next = std::to_string(int(saFindNext)),
                    prev = std::to_string(int(saFindPrevious));
  EXPECT_EQ(actions, (std::vector<std::string>{"r 1,1 " + first, "r2 1,2 " + first, "r2 2,2 " + next,
                                               "r2 1,2 " + prev, "r2z -1,-1 " + first}));

  // A handler that takes the search over: nothing is searched and the edit keeps its colour.
  std::vector<std::string> values;
  g->OnSearchEditChange = [&](TObject*, AnsiString Value, bool& DefaultSearch) {
    values.push_back(Value);
    // Leaves one-letter texts to the built-in search and takes over anything longer, so both
    // outcomes occur in one run.
    DefaultSearch = Value.size() < 2;
  };
  actions.clear();
  // The edit still holds "r2z" from the run above, so three Backspaces pass through "r2" and "r"
  // to the empty text.
  Run(g, {"bs", "bs", "bs", "t:r6"});
  EXPECT_EQ(values, (std::vector<std::string>{"r2", "r", "", "r", "r6"}));
  // The search for "r" stops in row 1. Had "r6" been searched too, the focus would be in row 6.
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(g->SearchPanel()->EditControl()->Color(), clWindow);
  EXPECT_EQ(actions.size(), 2u);  // "r" twice; "" searches nothing
}

TEST_F(SearchFooterTest, TheRedEditAndTheFoundRowClearOfTheFooter) {
  // Thirty rows do not fit into 220 pixels, so the later finds have to scroll the grid.
  auto* g = Filled(3, 30, 500, 220);
  g->GetSearchFooter()->SetVisible(true);
  Pump();
  TSearchPanel* p = Panel(g);
  TypeInto(p->EditControl(), "zz");
  p->EditControl()->Repaint();
  Pump();
  // The probe lies near the right end of the 110 wide edit, away from the two letters typed at its
  // left.
  EXPECT_EQ(PixelAt(p->EditControl(), 100, 4), RGBOf(clRed));
  Key(VK_BACK);
  Key(VK_BACK);
  p->EditControl()->Repaint();
  Pump();
  EXPECT_EQ(PixelAt(p->EditControl(), 100, 4), RGBOf(clWindow));
  // Rows found further down stand above the footer, the last one too.
  for (const char* text : {"c1r12", "c2r20", "c1r29", "c2r3"}) {
    while (!p->EditControl()->GetText().empty()) Key(VK_BACK);
    // The last text, "c2r3", lies above the one before it, so the grid has to scroll back up as
    // well.
    TypeInto(p->EditControl(), text);
    const TRect r = g->CellRect(g->Col(), g->Row());
    EXPECT_EQ(g->Cells(g->Col(), g->Row()), text);
    // A rectangle with some height shows that the row is in view at all; the next check alone
    // would also pass for an empty one.
    EXPECT_GT(r.bottom, r.top) << text;
    EXPECT_LE(r.bottom, p->Top() + 2) << text;
  }
}

TEST_F(SearchFooterTest, CtrlFFocusesTheEdit) {
  auto* g = Searchable();
  g->SetFocus();
  Pump();
  Chord(VK_CONTROL, 'F');
  EXPECT_TRUE(Panel(g)->EditControl()->Focused());
  // The shortcut belongs to the visible footer: once it is hidden, Ctrl+F leaves the focus on the
  // grid.
  g->GetSearchFooter()->SetVisible(false);
  g->SetFocus();
  Pump();
  Chord(VK_CONTROL, 'F');
  EXPECT_TRUE(g->Focused());
}

// ---- TFloatingFooter ----------------------------------------------------------------------------

TEST_F(FootersTest, FloatingFooterSwitchesFixedFootersAndLastRowHidden) {
  // Only fsFixedLastRow turns the grid's last row into the footer: it sets FixedFooters to 1 and
  // takes the row out of the grid's own painting. The preview styles draw something of their own
  // and leave both alone.
  struct Case {
    TFooterStyle style;
    bool visible;
    int footers;
    bool lastHidden;
  };
  const Case cases[] = {{fsFixedLastRow, true, 1, true},
                        {fsFixedLastRow, false, 0, false},
                        {fsColumnPreview, true, 0, false},
                        {fsCustomPreview, true, 0, false}};
  for (const Case& c : cases) {
    auto* g = Filled();
    TFloatingFooter* f = g->GetFloatingFooter();
    EXPECT_EQ(f->GetHeight(), 20);
    f->SetFooterStyle(c.style);
    // Shown first and then set to the case's value, so the hidden case tests a real switching off
    // and not merely the default.
    f->SetVisible(true);
    f->SetVisible(c.visible);
    EXPECT_EQ(g->GetFixedFooters(), c.footers) << int(c.style) << c.visible;
    EXPECT_EQ(g->GetLastRowIsFooter(), c.lastHidden) << int(c.style) << c.visible;
    EXPECT_EQ(g->FooterPanel()->GetVisible(), c.visible);
    // At the default height of 20 the panel is 19 high.
    EXPECT_EQ(g->FooterPanel()->Height(), c.visible ? 19 : 0);
  }
  // The style alone moves LastRowHidden, never FixedFooters.
  auto* g = Filled();
  g->GetFloatingFooter()->SetVisible(true);
  g->GetFloatingFooter()->SetFooterStyle(fsColumnPreview);
  EXPECT_FALSE(g->GetLastRowIsFooter());
  // The count of fixed footers was set on showing and stays at 1, though the new style no longer
  // uses the last row.
  EXPECT_EQ(g->GetFixedFooters(), 1);
}

TEST_F(FootersTest, TheFooterRowStaysLastWhileRowsComeAndGo) {
  // Builds a grid with six rows, the footer in row 5, and the keys for appending, deleting and End
  // switched on. It is called once for each style, so both grids start alike.
  auto setup = [&](TFooterStyle Style) {
    auto* g = Filled(4, 6, 300, 200);
    g->GetFloatingFooter()->SetFooterStyle(Style);
    g->GetFloatingFooter()->SetVisible(true);
    // The calculation is kept with the cell of the last row, so it shows below whether that row
    // moves with its properties or just with its text.
    g->GetFloatingFooter()->SetColumnCalc(2, acSUM);
    TNavigation* nav = g->GetNavigation();
    nav->SetHomeEndKey(heFirstLastRow);
    nav->SetAppendOnArrowDown(true);
    nav->SetAllowDeleteRow(true);
    // Keys go to the focused control; the second grid has to take the focus from the first one.
    g->SetFocus();
    g->FocusCell(1, 2);
    Pump();
    return g;
  };
  auto* g = setup(fsFixedLastRow);
  // The footer's row can't be focused: not by a call, not by a key.
  g->FocusCell(1, 5);
  EXPECT_EQ(g->Row(), 2);
  Key(VK_END);
  // Row 4 is the last data row, so End stops there and not on the footer in row 5.
  EXPECT_EQ(g->Row(), 4);
  // Down on the row before the footer appends a row there; the footer row moves down whole.
  Key(VK_DOWN);
  // Seven rows now: the appended one is row 5 and the footer has moved to row 6, with its text and
  // its calculation.
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->Row(), 5);
  EXPECT_EQ(g->Cells(1, 6), "c1r5");
  EXPECT_EQ(g->GetFloatingFooter()->GetColumnCalc(2), acSUM);
  EXPECT_EQ(g->Cells(1, 5), "");
  EXPECT_EQ(g->Cells(1, 4), "c1r4");
  // Delete on the row before the footer removes it and stays before the footer.
  Key(VK_DELETE);
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->Row(), 4);
  EXPECT_EQ(g->Cells(1, 5), "c1r5");
  // AddRow puts the new, empty row before the footer.
  g->SetCells(1, 4, "kept");
  // Row 4 carries the mark "kept", so an insertion one row too early would show as a shifted text.
  g->AddRow();
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->Cells(1, 4), "kept");
  EXPECT_EQ(g->Cells(1, 5), "");
  EXPECT_EQ(g->Cells(1, 6), "c1r5");
  // A row moved onto the footer's row is left where it was.
  g->MoveRow(2, 6);
  EXPECT_EQ(g->Cells(1, 2), "c1r2");
  EXPECT_EQ(g->Cells(1, 6), "c1r5");

  // The preview styles keep the last row an ordinary row that End does not reach.
  auto* h = setup(fsColumnPreview);
  h->FocusCell(1, 5);
  EXPECT_EQ(h->Row(), 5);
  // Away from the last row first, so that the End key has a real way to go.
  h->FocusCell(1, 2);
  Key(VK_END);
  EXPECT_EQ(h->Row(), 4);
}

// The search panel covers the lower end of the grid, so the last row needs extra room. It gets it
// in two ways: keyboard moves scroll it clear of the panel, and the end of a scroll goes one row
// beyond the normal last position.
TEST_F(FootersTest, TheSearchFooterKeepsTheLastRowInView) {
  auto* g = Filled(3, 30, 300, 200);
  g->GetSearchFooter()->SetVisible(true);
  g->SetFocus();
  Pump();
  // Down to the last row: the row stands above the footer.
  g->FocusCell(1, 27);
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_EQ(g->Row(), 29);
  EXPECT_LE(g->CellRect(1, 29).bottom, g->SearchPanel()->Top() + 2);
  EXPECT_GT(g->CellRect(1, 29).bottom, 0);
  // The end of a vertical scroll lies one row further down.
  const int end = g->RowCount() - g->VisibleRowCount();
  // This is the top row at which the last page normally ends. With the footer shown the scroll
  // goes on by one; with it hidden, further down, it stays.
  g->SetTopRow(end);
  g->Perform(WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_EQ(g->TopRow(), end + 1);
  g->GetSearchFooter()->SetVisible(false);
  g->SetTopRow(end);
  g->Perform(WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_EQ(g->TopRow(), end);
}

TEST_F(FootersTest, TheFooterRowAsksNoCellHint) {
  for (TFooterStyle style : {fsFixedLastRow, fsColumnPreview}) {
    auto* g = Filled(4, 6, 300, 200);
    std::vector<int> asked;
    g->OnGridHint = [&](TObject*, int ARow, int, AnsiString&) { asked.push_back(ARow); };
    // Asks the grid for a hint the way the hint window does, with the mouse 5 pixels inside the
    // cell of column 1.
    auto hintAt = [&](int ARow) {
      const TRect r = g->CellRect(1, ARow);
      THintInfo info;
      info.CursorPos = TPoint(r.left + 5, r.top + 5);
      g->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    };
    // Before the footer is shown the last row is an ordinary one and does ask. That call is the
    // first 5 in the expected list, and the one made after showing adds nothing.
    hintAt(5);
    g->GetFloatingFooter()->SetFooterStyle(style);
    g->GetFloatingFooter()->SetVisible(true);
    hintAt(5);
    hintAt(2);
    EXPECT_EQ(asked, (std::vector<int>{5, 2})) << int(style);
  }
}

TEST_F(FootersTest, FloatingFooterHeightFollowsDefaultRowHeight) {
  auto* g = Filled();
  TFloatingFooter* f = g->GetFloatingFooter();
  // The grid passes its default row height on to the footer's height, even while the footer is
  // hidden.
  g->SetDefRowHeightEx(26);
  EXPECT_EQ(f->GetHeight(), 26);
  EXPECT_EQ(g->FooterPanel()->Height(), 25);  // hidden footers keep their panel at Height - 1
  f->SetVisible(true);
  g->SetDefRowHeightEx(30);
  // On a visible footer the new row height is taken in full, 30, and not less one as above.
  EXPECT_EQ(g->FooterPanel()->Height(), 30);
  f->SetHeight(0);
  // A height of 0 is not applied to the panel, which keeps the 30 it had.
  EXPECT_EQ(g->FooterPanel()->Height(), 30);
}

TEST_F(FootersTest, FloatingFooterColumnCalcAndAssign) {
  auto* g = Filled();
  TFloatingFooter* f = g->GetFloatingFooter();
  EXPECT_EQ(f->GetColumnCalc(2), acNONE);
  // Comes right after the reading above on purpose: asking for a calculation must not create
  // properties for the cell.
  EXPECT_FALSE(g->HasCellProperties(2, g->RowCount() - 1));
  f->SetColumnCalc(2, acSUM);
  EXPECT_EQ(f->GetColumnCalc(2), acSUM);
  // The calculation is stored in the properties of the last row's cell, so it belongs to the grid
  // and not to the footer's settings.
  EXPECT_EQ(g->GetCellProperties(2, g->RowCount() - 1)->GetFooterCalc(), acSUM);
  EXPECT_EQ(f->GetColumnCalc(1), acNONE);

  auto* h = Filled();
  TFloatingFooter* src = h->GetFloatingFooter();
  src->SetCalculateHiddenRows(false);
  src->SetColor(clAqua);
  src->SetColumn(3);
  src->SetCustomTemplate("<#1>");
  src->SetFooterStyle(fsCustomPreview);
  src->SetVisible(true);
  src->SetShowHint(true);
  src->SetBorderColor(clRed);
  // The source is the footer of another grid. Its settings take effect in the target's grid at
  // once, which is why the first grid's panel becomes visible.
  f->Assign(src);
  EXPECT_FALSE(f->GetCalculateHiddenRows());
  EXPECT_EQ(f->GetColor(), clAqua);
  EXPECT_EQ(f->GetColumn(), 3);
  EXPECT_EQ(f->GetCustomTemplate(), "<#1>");
  EXPECT_EQ(f->GetFooterStyle(), fsCustomPreview);
  EXPECT_TRUE(f->GetVisible());
  EXPECT_TRUE(g->FooterPanel()->GetVisible());
  EXPECT_TRUE(f->GetShowHint());
  // The border colour is the exception: the source has red, the target keeps its default of none.
  EXPECT_EQ(f->GetBorderColor(), clNone);
}

TEST_F(FootersTest, FooterPanelNeedsAGridOwner) {
  form = NewForm();
  // The panel works on its owner as a grid, so an owner of another class is refused in the
  // constructor and no object comes to exist.
  EXPECT_THROW(TFooterPanel p(form), EInvalidCast);
}

// A tag "<#n>" is replaced by the text of column n in the given row. The grid has columns 0 to 3,
// so 4, 99, -1 and a letter give an empty text, while an unclosed tag and ordinary markup stay as
// they are.
TEST_F(FootersTest, TemplateTags) {
  auto* g = Filled();
  struct Case {
    const char* tmpl;
    const char* shown;
  };
  const Case cases[] = {
      {"no tags here", "no tags here"},
      {"Total <#3> units", "Total c3r2 units"},
      {"<#1><#2>", "c1r2c2r2"},
      {"a<#x>b", "ab"},
      {"a<#99>b", "ab"},
      {"a<#-1>b", "ab"},
      {"a<#4>b", "ab"},
      {"a<#1>b<#2 c", "ac1r2b<#2 c"},
      {"start <#", "start <#"},
      {"<b>bold</b> <#0>", "<b>bold</b> c0r2"},
  };
  for (const Case& c : cases) EXPECT_EQ(HTMLColReplace(g, c.tmpl, 2), c.shown) << c.tmpl;
  // A row outside the grid is handled like a column outside it: the tag vanishes and the text
  // around it remains.
  EXPECT_EQ(HTMLColReplace(g, "x<#1>y", 99), "xy");
}

// ---- painting -----------------------------------------------------------------------------------

class FooterPaintTest : public FootersTest {
 protected:
  // 6 columns of 40 pixels, column 0 fixed; each column's last-row cell in its own colour, given
  // by OnGetCellColor (the fixed look takes the cell colours of fixed cells, and the footer row
  // paints as a fixed row).
  TAdvStringGrid* Coloured() {
    // Six columns of 40 need 240 pixels and the grid has 220, so there is something to scroll.
    auto* g = Filled(6, 12, 220, 200);
    g->SetFixedCols(1);
    g->SetFlat(true);
    // Empty texts in the last row, so that a probe meets the cell's colour and not a letter.
    for (int c = 0; c < 6; ++c) g->SetCells(c, 11, "");
    g->OnGetCellColor = [g](TObject*, int ARow, int ACol, TGridDrawState, TBrush* ABrush, TFont*) {
      // The row count is read at each call, so the colours stay with the last row if rows are
      // added. Column 0 is left out and keeps the fixed look.
      if (ARow == g->RowCount() - 1 && ACol > 0) ABrush->SetColor(kColours[ACol]);
    };
    g->GetFloatingFooter()->SetVisible(true);
    Pump();
    return g;
  }
  COLORREF FooterAt(TAdvStringGrid* g, int x, int y = 8) {
    // Repaints before reading, so a test can change a setting and probe straight away.
    g->FooterPanel()->Repaint();
    Pump();
    return PixelAt(g->FooterPanel(), x, y);
  }
  static constexpr TColor kColours[6] = {clNone, clRed, clLime, clBlue, clYellow, clAqua};
};

TEST_F(FooterPaintTest, FixedLastRowFollowsHorizontalScrolling) {
  auto* g = Coloured();
  TFooterPanel* p = g->FooterPanel();
  EXPECT_EQ(p->Top() + p->Height(), g->ClientHeight());
  // Column 1 starts after the 40 pixels of the fixed column.
  EXPECT_EQ(FooterAt(g, 60), RGBOf(clRed));
  EXPECT_EQ(FooterAt(g, 100), RGBOf(clLime));
  // Taken before the scroll: the fixed column has to look the same afterwards.
  const COLORREF fixedBefore = FooterAt(g, 20);
  // Column 2 now starts where column 1 did, at x = 40, so x = 60 changes from red to lime and each
  // later probe shows the column one further on.
  g->SetLeftCol(2);
  Pump();
  ASSERT_EQ(g->LeftCol(), 2);
  EXPECT_EQ(FooterAt(g, 60), RGBOf(clLime));
  EXPECT_EQ(FooterAt(g, 100), RGBOf(clBlue));
  EXPECT_EQ(FooterAt(g, 140), RGBOf(clYellow));
  EXPECT_EQ(FooterAt(g, 180), RGBOf(clAqua));
  EXPECT_EQ(FooterAt(g, 20), fixedBefore);
  // Past the last column: the grid's colour.
  g->SetColor(clFuchsia);
  // Columns 2 to 5 follow the fixed one and end at 40 + 4 * 40 = 200, so x = 210 shows what lies
  // beyond the last column.
  EXPECT_EQ(FooterAt(g, 210), RGBOf(clFuchsia));
}

TEST_F(FooterPaintTest, GridLeavesItsLastRowOut) {
  auto* g = Filled(6, 4, 300, 200);
  g->SetFlat(true);
  g->OnGetCellColor = [](TObject*, int ARow, int ACol, TGridDrawState, TBrush* ABrush, TFont*) {
    if (ARow == 3 && ACol == 2) ABrush->SetColor(clRed);
  };
  g->Repaint();
  Pump();
  // Measured while the grid still paints the row and used again after the footer is shown, so both
  // probes hit the same spot.
  const TRect r = g->CellRect(2, 3);
  EXPECT_EQ(PixelAt(g, r.left + 10, r.top + 5), RGBOf(clRed));
  g->GetFloatingFooter()->SetVisible(true);
  // A colour that no cell has, to tell a row left out from a cell painted without the red.
  g->SetColor(clYellow);
  g->Repaint();
  Pump();
  EXPECT_EQ(PixelAt(g, r.left + 10, r.top + 5), RGBOf(clYellow));
  // ... and the footer shows it instead.
  EXPECT_EQ(PixelAt(g->FooterPanel(), 90, 8), RGBOf(clRed));
}

TEST_F(FooterPaintTest, RightToLeftMirrorsTheArea) {
  auto* g = Coloured();
  g->SetBiDiMode(bdRightToLeft);
  const int w = g->FooterPanel()->Width();
  // The same distances as in the normal direction, counted from the right edge: 60 is column 1 and
  // 100 is column 2.
  EXPECT_EQ(FooterAt(g, w - 60), RGBOf(clRed));
  EXPECT_EQ(FooterAt(g, w - 100), RGBOf(clLime));
  // Finding the column under the mouse has to mirror as the painting does, or clicks would name
  // the wrong one.
  EXPECT_EQ(g->FooterPanel()->ColumnAt(w - 60), 1);
}

TEST_F(FooterPaintTest, CellColourEventAndFooterPaintEvent) {
  auto* g = Coloured();
  std::vector<int> asked;
  g->OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush, TFont*) {
    // The grid asks for its other cells through the same event, so those calls are left out of the
    // record.
    if (ARow != g->RowCount() - 1 || ACol == 0) return;
    EXPECT_TRUE(AState.Contains(gdFixed));
    // The brush arrives without a colour, so a handler can tell that none has been chosen yet.
    EXPECT_EQ(ABrush->GetColor(), clNone);
    asked.push_back(ACol);
  };
  std::vector<std::pair<int, TRect>> painted;
  g->OnFooterPaint = [&](TObject* Sender, int AColumn, TCanvas* Canvas, TRect R) {
    EXPECT_EQ(Sender, g->FooterPanel());
    painted.emplace_back(AColumn, R);
    Canvas->Brush()->SetColor(clMaroon);
    Canvas->FillRect(R);
  };
  // This one probe paints the footer once. Both records must hold exactly one pass, so another
  // probe before the checks below would double them.
  EXPECT_EQ(FooterAt(g, 60), RGBOf(clMaroon));
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5}));
  ASSERT_EQ(painted.size(), 5u);
  EXPECT_EQ(painted[0].first, 1);
  EXPECT_EQ(painted[0].second.left, 40);
  // A column 40 wide gives the handler 40 to 79, one pixel less than the step to the next column,
  // which starts at 80. The fixed column is not reported.
  EXPECT_EQ(painted[0].second.right, 79);
  EXPECT_EQ(painted[1].second.left, 80);
}

TEST_F(FooterPaintTest, SumsWrittenByTheCalculationShowInTheFooter) {
  // The sums are written into cells as text and read back as numbers, so the separator is fixed
  // for the whole test.
  const DotDecimals dot;
  auto* g = NewGrid<TAdvStringGrid>(4, 6, 300, 200);
  g->SetFlat(true);
  for (int r = 1; r < 5; ++r) {
    g->SetInts(1, r, r * 10);
    g->SetInts(2, r, r);
  }
  g->GetFloatingFooter()->SetVisible(true);
  TFooterPanel* p = g->FooterPanel();
  // Dark pixels of a footer cell: its text.
  auto inked = [&](int col) {
    p->Repaint();
    Pump();
    int n = 0;
    // Two pixels are left free at both sides, so that lines between the cells are not counted as
    // text.
    for (int x = col * 40 + 2; x < col * 40 + 38; ++x)
      for (int y = 2; y < 17; ++y) {
        const COLORREF c = PixelAt(p, x, y);
        // The three channels added stay below 200 only for dark pixels, which leaves out a light
        // background.
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++n;
      }
    return n;
  };
  EXPECT_EQ(inked(1), 0);
  // Setting the calculation also runs it: the values are there without a separate call. 10 + 20 +
  // 30 + 40 gives 100, and four rows give a count of 4.
  g->GetFloatingFooter()->SetColumnCalc(1, acSUM);
  g->GetFloatingFooter()->SetColumnCalc(2, acCOUNT);
  EXPECT_DOUBLE_EQ(g->GetFloats(1, 5), 100.0);
  EXPECT_DOUBLE_EQ(g->GetFloats(2, 5), 4.0);
  EXPECT_GT(inked(1), 10);
  EXPECT_GT(inked(2), 10);
  EXPECT_EQ(inked(3), 0);

  // A row appended by Down before the footer is counted at once.
  g->GetNavigation()->SetAppendOnArrowDown(true);
  g->SetFocus();
  g->FocusCell(1, 4);
  Pump();
  Key(VK_DOWN);
  ASSERT_EQ(g->RowCount(), 7);
  // The footer is now row 6. The empty row raises the count from 4 to 5 but adds nothing to the
  // sum.
  EXPECT_DOUBLE_EQ(g->GetFloats(2, 6), 5.0);
  EXPECT_DOUBLE_EQ(g->GetFloats(1, 6), 100.0);
  // Hiding the footer stops the calculation; the footer's cells keep what they had.
  g->GetFloatingFooter()->SetVisible(false);
  // A recalculation would give 1000 + 20 + 30 + 40 = 1090, so the old 100 shows that the call
  // below did nothing.
  g->SetInts(1, 1, 1000);
  g->CalcFooter(-1);
  EXPECT_DOUBLE_EQ(g->GetFloats(1, 6), 100.0);
}

TEST_F(FooterPaintTest, BorderLineOrNone) {
  auto* g = Coloured();
  g->GetFloatingFooter()->SetColor(clSilver);
  g->GetFloatingFooter()->SetFooterStyle(fsCustomPreview);
  // An empty template leaves the footer plain, so the topmost pixel row shows the border or the
  // background and nothing else.
  g->GetFloatingFooter()->SetCustomTemplate("");
  const COLORREF none = FooterAt(g, 60, 0);
  EXPECT_NE(none, RGBOf(clRed));
  g->GetFloatingFooter()->SetBorderColor(clRed);
  // The border is a single line: row 0 turns red and row 1 does not.
  EXPECT_EQ(FooterAt(g, 60, 0), RGBOf(clRed));
  EXPECT_NE(FooterAt(g, 60, 1), RGBOf(clRed));
}

TEST_F(FooterPaintTest, ColumnPreviewDrawsFocusedCellFramed) {
  auto* g = Coloured();
  g->SetColors(2, 3, clLime);
  g->FocusCell(2, 3);
  TFloatingFooter* f = g->GetFloatingFooter();
  f->SetFooterStyle(fsColumnPreview);
  f->SetColumn(2);
  const int w = g->FooterPanel()->Width();
  EXPECT_EQ(FooterAt(g, 0, 5), RGBOf(clWhite));
  // The frame is white at the left edge and grey at the right one, which gives the preview its
  // raised look.
  EXPECT_EQ(FooterAt(g, w - 1, 5), RGB(0x80, 0x80, 0x80));
  // The selection text colour is back after the paint.
  g->SetSelectionTextColor(clRed);
  // Called for its painting alone. The colour is set to red before, so a paint that changed it
  // without putting it back would show.
  FooterAt(g, 100);
  EXPECT_EQ(g->GetSelectionTextColor(), clRed);
}

TEST_F(FooterPaintTest, HintsAndClicksNameTheColumnUnderTheMouse) {
  auto* g = Coloured();
  TFooterPanel* p = g->FooterPanel();
  std::vector<std::string> events;
  g->OnClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, g);
    events.push_back("click");
  };
  g->OnClickCell = [&](TObject*, int ARow, int ACol) {
    events.push_back("cell " + std::to_string(ARow) + "," + std::to_string(ACol));
  };
  // x = 100 is in column 2 and x = 10 in the fixed column 0; row 11 is the last of twelve. Each
  // click raises the grid's general event first and then the one naming the cell.
  ClickAt(p->ClientToScreen(TPoint(100, 8)));
  ClickAt(p->ClientToScreen(TPoint(10, 8)));
  EXPECT_EQ(events, (std::vector<std::string>{"click", "cell 11,2", "click", "cell 11,0"}));

  std::vector<int> hinted;
  g->OnGridHint = [&](TObject*, int ARow, int ACol, AnsiString& Hint) {
    EXPECT_EQ(ARow, 11);
    hinted.push_back(ACol);
    Hint = "sum";
  };
  for (bool show : {false, true}) {
    g->GetFloatingFooter()->SetShowHint(show);
    THintInfo info;
    // x = 130 lies in column 3, which covers 120 to 159.
    info.CursorPos = TPoint(130, 5);
    const LRESULT r = p->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    // A result other than 0 refuses the hint. The handler is asked and the text filled in either
    // way; ShowHint decides just whether it may appear.
    EXPECT_EQ(r != 0, !show);
    EXPECT_EQ(info.HintStr, "sum");
    // The column is remembered only for a hint that is shown.
    EXPECT_EQ(p->HintColumn(), show ? 3 : -1);
  }
  EXPECT_EQ(hinted, (std::vector<int>{3, 3}));
  THintInfo beyond;
  beyond.CursorPos = TPoint(p->Width() - 1, 5);
  // Column 5 shrinks to 5 pixels, so the columns end at 205 and the panel's last pixel lies beyond
  // them. No handler is asked there, and the remembered column goes from 3 back to -1.
  g->SetColWidths(5, 5);
  p->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&beyond));
  EXPECT_EQ(hinted.size(), 2u);
  EXPECT_EQ(p->HintColumn(), -1);
}

// ---- pictures -----------------------------------------------------------------------------------

TEST_F(FootersTest, ShowcasePictures) {
  const DotDecimals dot;
  form = NewForm(560, 760);
  // Four grids with the same data stand one below the other on a single form, so one picture shows
  // each kind of footer.
  auto grid = [&](int top, int h) {
    auto* g = new TAdvStringGrid(form);
    g->SetParent(form);
    g->SetScrollBars(ssNone);
    g->SetColCountEx(5);
    g->SetRowCountEx(6);
    g->SetDefRowHeightEx(20);
    g->SetDefaultColWidth(100);
    g->SetBounds(10, top, 520, h);
    const char* names[] = {"Резервуар 1", "Резервуар 2", "Резервуар 3", "Резервуар 4"};
    // The literals are UTF-8 in the source, while the cells hold texts in the ANSI code page.
    g->SetCells(0, 0, Utf8ToAnsi("Канал"));
    g->SetCells(1, 0, Utf8ToAnsi("Уровень"));
    g->SetCells(2, 0, Utf8ToAnsi("Объём"));
    g->SetCells(3, 0, Utf8ToAnsi("Масса"));
    g->SetCells(4, 0, Utf8ToAnsi("Темп."));
    for (int r = 1; r < 5; ++r) {
      g->SetCells(0, r, Utf8ToAnsi(names[r - 1]));
      g->SetCells(1, r, std::to_string(1200 + r * 37));
      g->SetCells(2, r, std::to_string(48 + r * 3) + ".5");
      g->SetCells(3, r, std::to_string(40 + r * 2) + ".1");
      g->SetCells(4, r, std::to_string(14 + r));
    }
    g->SetCells(0, 5, Utf8ToAnsi("Итого"));
    // Totals written by hand for the grids that calculate nothing. They agree with the rows: 51.5
    // + 54.5 + 57.5 + 60.5 = 224.0.
    g->SetCells(2, 5, "224.0");
    g->SetCells(3, 5, "180.4");
    return g;
  };
  auto* search = grid(10, 170);
  search->GetSearchFooter()->SetVisible(true);
  auto* fixed = grid(200, 150);
  fixed->GetFloatingFooter()->SetVisible(true);
  fixed->GetFloatingFooter()->SetBorderColor(clGray);
  // The sums and the average come from the footer calculation.
  for (int c = 1; c < 5; ++c) fixed->GetFloatingFooter()->SetColumnCalc(c, c == 4 ? acAVG : acSUM);
  auto* column = grid(370, 150);
  column->GetFloatingFooter()->SetFooterStyle(fsColumnPreview);
  column->GetFloatingFooter()->SetColumn(0);
  column->GetFloatingFooter()->SetVisible(true);
  // The preview styles take their content from the focused row, so this grid and the next get a
  // focus of their own.
  column->FocusCell(1, 2);
  auto* custom = grid(540, 150);
  custom->GetFloatingFooter()->SetFooterStyle(fsCustomPreview);
  // Column tags and HTML formatting in one template: the tags are replaced by cell texts, and the
  // formatting around them remains.
  custom->GetFloatingFooter()->SetCustomTemplate(Utf8ToAnsi("<b><#0></b>: уровень <#1> мм, объём <i><#2></i> м3"));
  custom->GetFloatingFooter()->SetVisible(true);
  custom->FocusCell(1, 3);
  form->Show();
  Pump();
  TSearchPanel* p = search->SearchPanel();
  TypeInto(p->EditControl(), "12");
  Click(p->HighlightButton());
  // The match is the start of 1237, the first value below the header.
  EXPECT_EQ(search->Cells(1, 1), "<hi>12</hi>37");
  form->Repaint();
  Pump();
  winsys::SaveWindowPng(form->Handle(), PngPath("grid_footers.png"));
  // Found: the first cell holding the text is focused, the edit is white, the button down.
  EXPECT_EQ(TPoint(search->Col(), search->Row()), TPoint(1, 1));
  EXPECT_EQ(PixelAt(p->EditControl(), 100, 4), RGBOf(clWindow));
  EXPECT_TRUE(p->HighlightButton()->GetDown());
  // The levels 1237 + 1274 + 1311 + 1348 make 5170. The temperatures 15 to 18 average 16.5; the
  // results with decimals are compared with a small tolerance.
  EXPECT_DOUBLE_EQ(fixed->GetFloats(1, 5), 5170.0);
  EXPECT_NEAR(fixed->GetFloats(2, 5), 224.0, 1e-9);
  EXPECT_NEAR(fixed->GetFloats(4, 5), 16.5, 1e-9);
  EXPECT_EQ(PixelAt(custom->FooterPanel(), 0, 5), RGBOf(clWhite));
}

}  // namespace
