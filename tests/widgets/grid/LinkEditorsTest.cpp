// The grid's custom, rich-text, form-control and fixed-cell editors on the headless backend: link
// keys per Want switch, popup placement and popup forms of two grids, the grid's focus after a
// popup closed, the subclassed dialog code; sub- and superscript; rich-text cells painted and
// measured; Tab through the form controls of a cell; fixed-cell editing and its veto.
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "widgets/grid/AdvRichEdit.h"
#include "widgets/grid/EditLink.h"
#include "widgets/grid/GridControlEditors.h"

namespace {

// A link whose control is a plain edit, wired as the header of TEditLink asks.
class TTestLink : public TEditLink {
 public:
  using TEditLink::TEditLink;
  // Null until the first CreateEditor, so the value methods below test it before use.
  TEdit* Edit = nullptr;
  int Destroyed = 0;
  TWinControl* GetEditControl() override { return Edit; }
  // The edit and its handlers are made once and kept for later calls; only the parent is set each
  // time.
  void CreateEditor(TWinControl* AParent) override {
    if (!Edit) {
      Edit = new TEdit(this);
      // Keys go to the link first, because the Want switches are set on the link and not on the
      // edit.
      Edit->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { EditKeyDown(S, K, Sh); };
      Edit->OnExit = [this](TObject* S) { EditExit(S); };
    }
    // Set outside the test for null, since the parent differs by style: for esPopup it is the
    // popup form, as PopupPlacement checks.
    Edit->SetParent(AParent);
  }
  // Counts the call and leaves the control alive, so Edit and its window handle can still be used
  // after an edit has ended, which the dialog code test relies on.
  void DestroyEditor() override { ++Destroyed; }
  AnsiString GetEditorValue() override { return Edit ? Edit->GetText() : AnsiString(); }
  void SetEditorValue(const AnsiString& S) override {
    if (Edit) Edit->SetText(S);
  }
};

// Column 2 is the custom-edited column throughout this fixture: Wire fills it and attaches the
// link, and Open starts an edit there, in row 2 unless told otherwise.
class LinkEditors : public GridTest {
 protected:
  TAdvStringGrid* LinkGrid(TTestLink*& Link, TEditStyle Style = esInplace) {
    auto* g = NewGrid<TAdvStringGrid>(6, 8);
    return Wire(g, Link, Style);
  }
  // Also used on its own for a grid that the test has built itself. Link is an output: it receives
  // a new link owned by the form, with a popup size of 120 by 30.
  TAdvStringGrid* Wire(TAdvStringGrid* g, TTestLink*& Link, TEditStyle Style) {
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    Link = new TTestLink(form);
    Link->SetEditStyle(Style);
    Link->SetPopupWidth(120);
    Link->SetPopupHeight(30);
    // The handler outlives this call, so it holds a copy of the pointer and not the caller's
    // variable.
    TTestLink* l = Link;
    // The link is handed over at the moment the grid asks for the editor type, together with
    // edCustom. Other columns return early and keep the type the grid passed in.
    g->OnGetEditorType = [g, l](TObject*, int c, int, TEditorType& e) {
      if (c != 2) return;
      g->SetEditLink(l);
      e = edCustom;
    };
    // Each row gets its own text, so cell (2, 2) starts as "v2", the start text the key cases
    // compare with.
    for (int r = 1; r < 8; ++r) g->SetCellEx(2, r, "v" + std::to_string(r));
    return g;
  }
  void Open(TAdvStringGrid* g, int r = 2) { OpenCell(g, 2, r); }
};

// ---- the editor link --------------------------------------------------------------------------------------

TEST_F(LinkEditors, LinkKeysPerWantSwitch) {
  struct Case {
    const char* name;
    // Null leaves every Want switch as the link was created.
    void (TEditLink::*want)(bool);
    int key;
    // Whether the editor is still active after the key.
    bool open;
    // The grid's focused cell after the key; it starts at column 2, row 2.
    int col, row;
    // What the grid has stored after the key. "typed" means the edit was ended and written; "v2"
    // means it was cancelled or is still open. Plain Down gives a closed editor, row 3 and
    // "typed", while with WantKeyUpDown the editor stays open on row 2 and the cell still reads
    // "v2".
    const char* cell;
  } cases[] = {
      {"Down ends the edit and moves down", nullptr, VK_DOWN, false, 2, 3, "typed"},
      {"WantKeyUpDown keeps Down", &TEditLink::SetWantKeyUpDown, VK_DOWN, true, 2, 2, "v2"},
      {"Right ends the edit and moves right", nullptr, VK_RIGHT, false, 3, 2, "typed"},
      {"WantKeyLeftRight keeps Right", &TEditLink::SetWantKeyLeftRight, VK_RIGHT, true, 2, 2, "v2"},
      {"Esc restores the start text and stays", nullptr, VK_ESCAPE, false, 2, 2, "v2"},
      {"WantKeyEscape keeps Esc", &TEditLink::SetWantKeyEscape, VK_ESCAPE, true, 2, 2, "v2"},
      {"WantKeyReturn keeps Enter", &TEditLink::SetWantKeyReturn, VK_RETURN, true, 2, 2, "v2"},
      {"Enter ends it in place", nullptr, VK_RETURN, false, 2, 2, "typed"},
      {"WantKeyHomeEnd keeps End", &TEditLink::SetWantKeyHomeEnd, VK_END, true, 2, 2, "v2"},
      {"Home is never a leaving key", nullptr, VK_HOME, true, 2, 2, "v2"},
      {"WantKeyPriorNext keeps PgDn", &TEditLink::SetWantKeyPriorNext, VK_NEXT, true, 2, 2, "v2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TTestLink* link = nullptr;
    // A new grid and link per case, so a switch set for one key cannot affect the next.
    auto* g = LinkGrid(link);
    if (k.want) (link->*k.want)(true);
    Open(g);
    ASSERT_NE(link->Edit, nullptr);
    ASSERT_TRUE(link->Edit->Visible());
    EXPECT_TRUE(link->Edit->Focused());
    EXPECT_EQ(link->Edit->GetText(), "v2");
    // Differs from the start text, so that the stored cell tells a written edit from a cancelled
    // one.
    link->Edit->SetText("typed");
    Key(k.key);
    EXPECT_EQ(g->GetEditorActive(), k.open);
    EXPECT_EQ(g->Col(), k.col);
    EXPECT_EQ(g->Row(), k.row);
    EXPECT_EQ(g->GetCellEx(2, 2), k.cell);
  }
}

TEST_F(LinkEditors, EnterAdvancesAndShiftEnterGoesBack) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift+Enter" : "Enter");
    TTestLink* link = nullptr;
    auto* g = LinkGrid(link);
    // Without this Enter ends the edit in place, as the key cases above show. With it the focus
    // goes from column 2 to 3, or back to 1 with Shift, and the row stays.
    g->GetNavigation()->SetAdvanceOnEnter(true);
    Open(g);
    link->Edit->SetText("new");
    if (shift) Chord(VK_SHIFT, VK_RETURN);
    else Key(VK_RETURN);
    EXPECT_EQ(g->GetCellEx(2, 2), "new");
    EXPECT_EQ(g->Col(), shift ? 1 : 3);
    EXPECT_EQ(g->Row(), 2);
  }
}

TEST_F(LinkEditors, InPlaceControlAnswersTheDialogCodeOnlyWhileShown) {
  TTestLink* link = nullptr;
  auto* g = LinkGrid(link);
  g->SetOptions(g->GetOptions() + TGridOptions{goTabs});
  Open(g);
  // Taken while the editor is open, because the same window is asked again after the edit has
  // ended.
  const HWND h = link->Edit->Handle();
  const LRESULT open = SendMessage(h, WM_GETDLGCODE, 0, 0);
  // Masked to the three flags of interest; other bits in the answer do not matter here.
  EXPECT_EQ(open & (DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS), DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS);
  Key(VK_RETURN);
  ASSERT_FALSE(g->GetEditorActive());
  // An edit that no link ever touched supplies the expected answer, so the test fixes no value for
  // what an ordinary edit returns.
  auto* plain = new TEdit(form);
  plain->SetParent(form);
  EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), SendMessage(plain->Handle(), WM_GETDLGCODE, 0, 0))
      << "the control's own window procedure is back";
}

TEST_F(LinkEditors, PopupPlacement) {
  struct Case {
    int left, top;
    // With both coordinates set, the popup goes to that screen position. If either is -1, both
    // come from the cell: {-1, 50} opens at the cell's top left corner and the 50 has no effect.
    bool autoWidth;
  } cases[] = {{-1, -1, false}, {-1, 50, true}, {300, 200, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.left);
    TTestLink* link = nullptr;
    auto* g = LinkGrid(link, esPopup);
    link->SetPopupLeft(k.left);
    link->SetPopupTop(k.top);
    link->SetAutoPopupWidth(k.autoWidth);
    Open(g);
    TForm* f = link->PopupForm();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Visible());
    const TRect cell = g->CellRect(2, 2);
    // CellRect is in the grid's client coordinates and the form's position in screen coordinates,
    // hence the conversion.
    const TPoint at = k.left != -1 && k.top != -1 ? TPoint(k.left, k.top) : g->ClientToScreen(TPoint(cell.left, cell.top));
    EXPECT_EQ(f->Left(), at.x);
    EXPECT_EQ(f->Top(), at.y);
    // 120 is the popup width set in Wire; AutoPopupWidth replaces it with the cell's width, while
    // the height stays 30.
    EXPECT_EQ(f->Width(), k.autoWidth ? cell.Width() : 120);
    EXPECT_EQ(f->Height(), 30);
    EXPECT_EQ(link->Edit->Parent(), f);
  }
}

TEST_F(LinkEditors, TwoGridsWithPopupLinksTakeTurns) {
  TTestLink *l1 = nullptr, *l2 = nullptr;
  auto* g1 = LinkGrid(l1, esPopup);
  auto* g2 = new TAdvStringGrid(form);
  g2->SetParent(form);
  g2->SetBounds(10, 220, 300, 100);
  g2->SetDefaultColWidth(40);
  Wire(g2, l2, esPopup);
  Pump();
  // The second round opens popups that have already been shown and closed once. The round number
  // is part of the text, so a value left from the first round, such as "one0", cannot pass for
  // "one1".
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (auto [g, l, text] : {std::tuple{g1, l1, "one"}, std::tuple{g2, l2, "two"}}) {
      Open(g);
      ASSERT_TRUE(l->PopupForm()->Visible());
      l->Edit->SetText(std::string(text) + std::to_string(round));
      Key(VK_RETURN);
      EXPECT_FALSE(g->GetEditorActive());
      EXPECT_FALSE(l->PopupForm()->Visible());
      EXPECT_EQ(g->GetCellEx(2, 2), std::string(text) + std::to_string(round));
    }
  }
  // Each link keeps a popup form of its own, and the last texts show that neither grid wrote into
  // the other.
  EXPECT_NE(l1->PopupForm(), l2->PopupForm());
  EXPECT_EQ(g1->GetCellEx(2, 2), "one1");
  EXPECT_EQ(g2->GetCellEx(2, 2), "two1");
}

// Follows the popup-closed flag through its whole cycle: losing activation closes the popup,
// stores the text and sets the flag; the grid regaining the focus clears it; a further edit then
// runs normally.
TEST_F(LinkEditors, TheGridsFocusAfterAPopupClosedByDeactivation) {
  TTestLink* link = nullptr;
  auto* g = LinkGrid(link, esPopup);
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(10, 230, 80, 20);
  g->GetNavigation()->SetAlwaysEdit(false);
  Open(g);
  link->Edit->SetText("kept");
  // Another control of the main form takes the focus: the popup loses activation.
  other->SetFocus();
  Pump();
  EXPECT_FALSE(link->PopupForm()->Visible());
  EXPECT_EQ(g->GetCellEx(2, 2), "kept");
  EXPECT_TRUE(g->GetPopupEditorClosed());
  g->SetFocus();
  Pump();
  EXPECT_FALSE(g->GetPopupEditorClosed()) << "the focus coming back clears the flag";
  // Later focus changes are the grid's again: the next editor opens and closes as usual.
  Open(g, 3);
  EXPECT_TRUE(g->GetEditorActive());
  Key(VK_RETURN);
  EXPECT_FALSE(g->GetEditorActive());
}

// A link whose control is a combo box: its item changes reach OnComboChange through the grid.
class TComboLink : public TEditLink {
 public:
  using TEditLink::TEditLink;
  TComboBox* Combo = nullptr;
  TWinControl* GetEditControl() override { return Combo; }
  // The combo is created once, but its list is rebuilt on each call. Without the Clear, a second
  // call would leave four items instead of two.
  void CreateEditor(TWinControl* AParent) override {
    if (!Combo) {
      Combo = new TComboBox(this);
      Combo->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { EditKeyDown(S, K, Sh); };
      Combo->OnExit = [this](TObject* S) { EditExit(S); };
    }
    Combo->SetParent(AParent);
    Combo->SetStyle(csDropDownList);
    Combo->Items()->Clear();
    Combo->Items()->Add("short");
    // Far longer than usual cell text, so a report cut to some fixed length would show in the size
    // recorded by the test.
    Combo->Items()->Add(AnsiString(300, 'x'));
  }
  AnsiString GetEditorValue() override { return Combo ? Combo->GetText() : AnsiString(); }
  // The text is turned into an item index, so only a text that is in the list can be selected.
  void SetEditorValue(const AnsiString& S) override {
    if (Combo) Combo->SetItemIndex(Combo->Items()->IndexOf(S));
  }
};

TEST_F(LinkEditors, ALinksOwnComboReportsItsItemsOfAnyLength) {
  auto* g = NewGrid<TAdvStringGrid>(6, 8);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  auto* link = new TComboLink(form);
  // Leaves Down to the combo; otherwise the key would end the edit and move the grid a row down.
  link->SetWantKeyUpDown(true);
  g->OnGetEditorType = [g, link](TObject*, int c, int, TEditorType& e) {
    if (c != 2) return;
    g->SetEditLink(link);
    e = edCustom;
  };
  // Matches item 0, so one Down selects item 1, the 300-character one.
  g->SetCellEx(2, 2, "short");
  // Item index and text length of each report.
  std::vector<std::pair<int, size_t>> seen;
  g->OnComboChange = [&](TObject*, int c, int r, int i, const AnsiString& text) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 2);
    seen.emplace_back(i, text.size());
  };
  OpenCell(g, 2, 2);
  ASSERT_TRUE(link->Combo->Focused());
  Key(VK_DOWN);
  ASSERT_FALSE(seen.empty());
  // Only the last report is compared, so the test does not depend on how many reports one key
  // press causes.
  EXPECT_EQ(seen.back(), (std::pair<int, size_t>{1, 300}));
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCellEx(2, 2).size(), 300u);
}

// ---- rich text --------------------------------------------------------------------------------------------

TEST_F(LinkEditors, SubAndSuperscriptAreReadBackOnlyAsSet) {
  auto* f = NewForm(200, 100);
  auto* re = new TAdvRichEdit(f);
  re->SetParent(f);
  re->SetBounds(0, 0, 150, 40);
  f->Show();
  re->SetText("H2O x2");
  // The steps build on each other in one control. Index 1 is the "2" of "H2O" and index 5 the last
  // "2". The second step reads the neighbour "H" to see that it stayed normal, and the last one
  // reads index 1 again to see that the changes at index 5 left it alone.
  struct Step {
    int start, length;
    // Null means the selection is only read.
    void (TAdvRichEdit::*apply)();
    bool normal, sub, super;
  } steps[] = {
      {1, 1, &TAdvRichEdit::SelSubscript, false, true, false},
      {0, 1, nullptr, true, false, false},
      {5, 1, &TAdvRichEdit::SelSuperscript, false, false, true},
      {5, 1, &TAdvRichEdit::SelNormal, true, false, false},
      {1, 1, nullptr, false, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.start);
    re->SetSelStart(s.start);
    re->SetSelLength(s.length);
    if (s.apply) (re->*s.apply)();
    EXPECT_EQ(re->IsSelNormal(), s.normal);
    EXPECT_EQ(re->IsSelSubscript(), s.sub);
    EXPECT_EQ(re->IsSelSuperscript(), s.super);
  }
  // A subscript is held as a negative offset, and this one has survived the steps after it.
  EXPECT_EQ(re->FormatAt(1).YOffset, -40);
}

// Colour 1 is red, so "WWWW" is bold and red and the rest goes back to the default. The first
// space after \cf0 only ends the control word and the second is text, which makes the plain text
// "WWWW ok", seven characters.
const char* kBoldRed = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                       "\\f0\\fs20\\cf1\\b WWWW\\b0\\cf0  ok}";

TEST_F(LinkEditors, RichTextCellsArePaintedInsideTheirMargins) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4, 300, 120);
  g->SetColWidths(1, 150);
  g->SetRowHeights(2, 30);
  // Off the selected cell: a selected cell's text takes the selection's text colour.
  g->SetCellEx(1, 2, kBoldRed);
  g->SetCellEx(1, 1, kBoldRed);
  g->SetXYOffset(TPoint(6, 4));
  g->Invalidate();
  Pump();
  const TRect cell = g->CellRect(1, 2);
  // The minima start above and the maximum below any real coordinate, so the first red pixel
  // replaces them.
  int minX = 1 << 20, maxX = -1, minY = 1 << 20, count = 0;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) {
      const COLORREF p = PixelAt(g, x, y);
      // Strongly red pixels only; the paler edges that smoothing produces, such as (255, 128,
      // 128), are not counted.
      if (GetRValue(p) > 200 && GetGValue(p) < 80 && GetBValue(p) < 80) {
        ++count;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
      }
    }
  // Must come before the bounds: with no red pixel at all, the starting values of minX, minY and
  // maxX would satisfy all three of them.
  ASSERT_GT(count, 20) << "the bold red run shows";
  EXPECT_GE(minX, cell.left + 6);
  EXPECT_GE(minY, cell.top + 4);
  EXPECT_LT(maxX, cell.left + 100) << "only the red run is red";
  // The same run in a row of 20 pixels is whole: as many red rows of pixels as in the tall row.
  auto redLines = [&](const TRect& r) {
    // Counts the pixel rows that hold at least one red pixel. The inner loop stops at the first
    // hit, so a row adds 0 or 1.
    int lines = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      bool red = false;
      for (int x = r.left; x < r.right && !red; ++x) {
        const COLORREF p = PixelAt(g, x, y);
        red = GetRValue(p) > 200 && GetGValue(p) < 80 && GetBValue(p) < 80;
      }
      lines += red;
    }
    return lines;
  };
  // Letters that reach below the baseline, since a row that is too low cuts the bottom of the text
  // first and capitals alone might not show it.
  const char* descenders = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\f0\\fs20\\cf1\\b Wgjpqy\\b0\\cf0  ok}";
  g->SetCellEx(1, 1, descenders);
  g->SetCellEx(1, 2, descenders);
  g->SetXYOffset(TPoint(2, 2));
  // Moves the selection away from both cells under comparison, so that both keep their red text.
  g->FocusCell(3, 3);
  g->Invalidate();
  Pump();
  // Confirms the premise of the comparison: row 1 is still 20 pixels high, against 30 for row 2.
  EXPECT_EQ(g->RowHeights(1), 20);
  winsys::SaveWindowPng(form->Handle(), PngPath("grid_rich_cell.png"));
  EXPECT_EQ(redLines(g->CellRect(1, 1)), redLines(g->CellRect(1, 2)));
}

TEST_F(LinkEditors, TheMeasuredSizeOfTwoRichLines) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4, 300, 120);
  g->SetColWidths(1, 150);
  // Left without its closing brace; each cell text below adds its own.
  const std::string head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  g->SetCellEx(1, 1, head + "one line}");
  g->SetCellEx(1, 2, head + "first\\par second}");
  const TPoint one = g->GetCellTextSize(1, 1, false);
  const TPoint two = g->GetCellTextSize(1, 2, false);
  const TPoint off = g->GetXYOffset();
  // The measured height includes the offset above and below the text. With an offset of 2 and a
  // height of 20, a line is 16, and two lines must then measure 36.
  const int line = one.y - 2 * off.y;
  // Rules out a height of zero, for which the doubling below would hold trivially.
  EXPECT_GT(line, 8);
  EXPECT_EQ(two.y - 2 * off.y, 2 * line);
  EXPECT_EQ(one.x, 150 + 2 * off.x) << "laid out at the cell's width";
}

TEST_F(LinkEditors, SelectedTextGivesARichCellsPlainText) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4, 300, 120);
  g->SetCellEx(1, 1, kBoldRed);
  g->SetCellEx(2, 1, "plain");
  g->SetSelectionEx(TGridRect(1, 1, 2, 1));
  // The rich cell contributes its text without the RTF codes, and a tab separates the columns.
  EXPECT_EQ(g->SelectedText(), "WWWW ok\tplain");
}

TEST_F(LinkEditors, RichEditorOpensInTheCellAndStoresRichText) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4, 300, 120);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetColWidths(2, 150);
  g->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) {
    if (c == 2) e = edRichEdit;
  };
  g->SetCellEx(2, 2, kBoldRed);
  g->SetFocus();
  g->FocusCell(2, 2);
  Pump();
  Key(VK_F2);
  TAdvRichEdit* e = g->InplaceRichEdit();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(e->GetText(), "WWWW ok");
  EXPECT_TRUE(e->FormatAt(0).Style.Contains(fsBold));
  EXPECT_EQ(e->Left(), g->CellRect(2, 2).left);
  // Position 7 is the end of "WWWW ok", so the mark is appended and the bold run stays as it was.
  e->SetSelStart(7);
  e->SetSelText("!");
  g->HideInplaceEdit();
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(g->RichPlainText(2, 2), "WWWW ok!");
  // The cell holds RTF again after the edit, which is why the text above is read through
  // RichPlainText.
  EXPECT_TRUE(TRichDocument::IsRtf(g->GetCellEx(2, 2)));
}

TEST_F(LinkEditors, RichEditorGrowsItsRowWhileTypingAndDownLeavesIt) {
  auto* g = NewGrid<TAdvStringGrid>(4, 6, 300, 200);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetColWidths(2, 150);
  g->GetSizeWhileTyping()->SetHeight(true);
  g->SetWordWrapEx(false);
  g->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) {
    if (c == 2) e = edRichEdit;
  };
  // Not a row number, so the later check for 2 proves that the event came.
  int ended = -1;
  g->OnEndRowSize = [&](TObject*, int r) { ended = r; };
  g->SetCellEx(2, 2, "{\\rtf1\\ansi first}");
  OpenCell(g, 2, 2);
  TAdvRichEdit* e = g->InplaceRichEdit();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(g->RowHeights(2), 20) << "loading the editor grows nothing";
  e->SetSelStart(e->GetTextLen());
  // Two line breaks make three lines, which cannot fit the 20 pixels; the row has to grow during
  // the edit, before anything is stored.
  e->SetSelText("\r\nsecond\r\nthird");
  EXPECT_GT(g->RowHeights(2), 40);
  EXPECT_EQ(e->Height(), g->RowHeights(2) - 1);
  EXPECT_EQ(ended, 2);
  // A one-line grid (no WordWrap, no Multilinecells): Down goes to the grid.
  Key(VK_DOWN);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(g->Row(), 3);
  EXPECT_EQ(g->RichPlainText(2, 2), "first\r\nsecond\r\nthird");
}

// ---- form controls in cells -------------------------------------------------------------------------------

TEST_F(LinkEditors, TabWalksTheFormControlsOfACellAndOnToTheGrid) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4, 300, 120);
  g->SetColWidths(1, 200);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetEnableHTML(true);
  g->SetCellEx(1, 1, "<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"50\"> "
                     "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\"> "
                     "<CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"2\" WIDTH=\"50\">");
  // The finished edits as "id=value", in the order in which they were reported.
  std::vector<std::string> done;
  g->OnControlEditDone = [&](TObject*, int r, int c, AnsiString id, AnsiString, AnsiString v) {
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 1);
    done.push_back(id + "=" + v);
  };
  g->SetFocus();
  g->FocusCell(1, 1);
  Pump();
  // What F2 on such a cell runs.
  g->AdvanceHTMLEdit(1, 1, "");
  Pump();
  TControlEdit* e = g->ControlEditor();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(e->GetText(), "1");
  // One editor serves both controls and is moved between them, so its first position has to be
  // kept for comparison.
  const int firstLeft = e->Left();
  e->SetText("10");
  Key(VK_TAB);
  ASSERT_TRUE(e->Visible()) << "on to the second edit control, past the check box";
  EXPECT_EQ(e->GetText(), "2");
  EXPECT_GT(e->Left(), firstLeft + 40);
  e->SetText("20");
  // No edit control follows "b", so this Tab stores "20", closes the editor and gives the focus
  // back to the grid.
  Key(VK_TAB);
  EXPECT_FALSE(e->Visible());
  EXPECT_TRUE(g->Focused());
  EXPECT_EQ(done, (std::vector<std::string>{"a=10", "b=20"}));
  // The values are read from the cell again: both edits were written back and the check box that
  // was passed over kept its value.
  EXPECT_EQ(g->GetCtrlVal(1, 1, "a"), "10");
  EXPECT_EQ(g->GetCtrlVal(1, 1, "b"), "20");
  EXPECT_EQ(g->GetCtrlVal(1, 1, "c"), "TRUE");
}

TEST_F(LinkEditors, ComboControlTakesItsListFromTheApplication) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4, 300, 120);
  g->SetColWidths(1, 200);
  g->SetEnableHTML(true);
  g->SetCellEx(1, 1, "<b>k</b> <CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"b\" WIDTH=\"80\">");
  // The handler's answers can be traced in the checks below: edit = false gives a drop-down list
  // without free text, count the number of visible items, and the value "b" is found at index 1.
  g->OnControlComboList = [](TObject*, int r, int c, AnsiString id, AnsiString type, AnsiString value,
                             TStringList* values, bool& edit, int& count) {
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(id, "k");
    EXPECT_EQ(type, "COMBO");
    EXPECT_EQ(value, "b");
    for (const char* v : {"a", "b", "c"}) values->Add(v);
    edit = false;
    count = 3;
  };
  AnsiString done;
  g->OnControlEditDone = [&](TObject*, int, int, AnsiString id, AnsiString, AnsiString v) { done = id + "=" + v; };
  g->SetFocus();
  g->FocusCell(1, 1);
  Pump();
  g->AdvanceHTMLEdit(1, 1, "");
  Pump();
  TControlCombo* c = g->ControlComboEditor();
  ASSERT_TRUE(c->Visible());
  EXPECT_EQ(c->GetStyle(), csDropDownList);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->GetDropDownCount(), 3);
  EXPECT_TRUE(c->DroppedDown());
  c->SetDroppedDown(false);
  c->SetItemIndex(2);
  // Leaving the combo is what ends the edit and stores item 2, "c".
  g->SetFocus();
  Pump();
  EXPECT_FALSE(c->Visible());
  EXPECT_EQ(done, "k=c");
  EXPECT_EQ(g->GetCtrlVal(1, 1, "k"), "c");
}

TEST_F(LinkEditors, ASelectedRichCellTakesTheSelectionTextColourUnlessItKeepsItsOwn) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    auto* g = NewGrid<TAdvStringGrid>(4, 4, 300, 120);
    g->SetColWidths(1, 150);
    g->SetOptions(g->GetOptions() + TGridOptions{goRangeSelect});
    g->SetSelectionTextColor(clLime);
    g->SetSelectionRTFKeep(keep);
    // No colour is given in the text, so a lime pixel in this cell can only come from the
    // selection's text colour.
    const std::string black = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\\b WWWW}";
    g->SetCellEx(1, 2, black);
    g->FocusCell(1, 1);
    // Set after FocusCell, so that the tested cell (1, 2) lies inside the selection while the
    // focus is on (1, 1).
    g->SetSelection(TGridRect(1, 1, 1, 2));
    g->Invalidate();
    Pump();
    const TRect cell = g->CellRect(1, 2);
    int lime = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) lime += PixelAt(g, x, y) == RGB(0, 255, 0);
    if (keep) {
      EXPECT_EQ(lime, 0);
    } else {
      EXPECT_GT(lime, 20);
    }
  }
}

// ---- fixed cells ------------------------------------------------------------------------------------------

TEST_F(LinkEditors, FixedCellEditingWithOnCanEditCell) {
  // Without a handler the edit opens, and the answer field is not used. With one, its answer
  // decides.
  struct Case {
    bool handler;
    bool answer;
    bool opens;
  } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.handler << k.answer);
    auto* g = NewGrid<TAdvStringGrid>(4, 4);
    g->SetCellEx(2, 0, "Имя"_a);
    if (k.handler) g->OnCanEditCell = [&](TObject*, int, int, bool& CanEdit) { CanEdit = k.answer; };
    g->StartFixedEdit(2, 0);
    TGridTransEdit* e = g->FixedCellEditor();
    EXPECT_EQ(e->Visible(), k.opens);
    if (!k.opens) continue;
    const TRect cell = g->CellRect(2, 0);
    // The editor sits one pixel inside the cell on both sides, hence a width smaller by 2.
    EXPECT_EQ(e->Left(), cell.left + 1);
    EXPECT_EQ(e->Width(), cell.Width() - 2);
    EXPECT_EQ(e->GetText(), "Имя"_a);
    EXPECT_EQ(e->GetCol(), 2);
    EXPECT_EQ(e->GetRow(), 0);
  }
}

TEST_F(LinkEditors, FixedCellEditorStoresOnExitAndKeepsARefusedText) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4);
  g->SetCellEx(2, 0, "A");
  // Captured by reference, so the same handler refuses first and accepts once the test changes
  // this.
  bool refuse = true;
  int done = 0;
  g->OnCellValidate = [&](TObject*, int c, int r, AnsiString& V, bool& Valid) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 0);
    Valid = !refuse;
    // The text is altered even when it is refused. The cell still reading "A" shows that nothing
    // was stored then, and the final "B!" that the refused change did not stay in the editor,
    // which would have given "B!!".
    V += "!";
  };
  g->OnEditingDone = [&](TObject*) { ++done; };
  g->StartFixedEdit(2, 0);
  TGridTransEdit* e = g->FixedCellEditor();
  ASSERT_TRUE(e->Focused());
  e->SetText("B");
  Key(VK_RETURN);
  EXPECT_TRUE(e->Visible()) << "Enter does not end the edit";
  // Moving the focus away is what starts validation and storing; on a refusal the editor takes the
  // focus back.
  g->SetFocus();
  Pump();
  EXPECT_TRUE(e->Visible()) << "refused: the editor stays";
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(g->GetCellEx(2, 0), "A");
  refuse = false;
  g->SetFocus();
  Pump();
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(g->GetCellEx(2, 0), "B!");
  // The refused attempt did not count as a finished edit.
  EXPECT_EQ(done, 1);
}

}  // namespace
