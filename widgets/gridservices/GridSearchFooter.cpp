// The search footer's settings, its edit and panel, and the grid's handlers that apply the
// settings, highlight and close.
#include "platform/rtl/Resources.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridButton.h"
#include "widgets/gridservices/GridFooters.h"

// ---- TSearchFooter -------------------------------------------------------------------------------

TSearchFooter::TSearchFooter() : FFont(std::make_unique<TFont>()) {}

TSearchFooter::~TSearchFooter() = default;

// Each setter ends here. With no OnChange handler set, a change only lands in the field.
void TSearchFooter::Changed() {
  if (OnChange) OnChange(this);
}

// Stores the value and notifies even when it equals the old one. Each use needs a matching F field
// and Set method declared in the class.
#define RK4T_SEARCH_SETTER(Type, Name)     \
  void TSearchFooter::Set##Name(Type Value) { \
    F##Name = Value;                          \
    Changed();                                \
  }
// These settings return early on an equal value, so setting Visible to false twice calls OnChange
// once.
#define RK4T_SEARCH_SWITCH(Name)              \
  void TSearchFooter::Set##Name(bool Value) { \
    if (F##Name == Value) return;             \
    F##Name = Value;                          \
    Changed();                                \
  }
RK4T_SEARCH_SETTER(bool, AutoSearch)
RK4T_SEARCH_SETTER(TColor, Color)
RK4T_SEARCH_SETTER(TColor, ColorTo)
RK4T_SEARCH_SETTER(AnsiString, FindNextCaption)
RK4T_SEARCH_SETTER(AnsiString, FindPrevCaption)
RK4T_SEARCH_SETTER(AnsiString, HighLightCaption)
RK4T_SEARCH_SETTER(AnsiString, HintClose)
RK4T_SEARCH_SETTER(AnsiString, HintFindNext)
RK4T_SEARCH_SETTER(AnsiString, HintFindPrev)
RK4T_SEARCH_SETTER(AnsiString, HintHighlight)
RK4T_SEARCH_SETTER(AnsiString, MatchCaseCaption)
RK4T_SEARCH_SETTER(bool, SearchActiveColumnOnly)
RK4T_SEARCH_SETTER(int, SearchColumn)
RK4T_SEARCH_SETTER(bool, SearchMatchStart)
RK4T_SEARCH_SETTER(bool, ShowClose)
RK4T_SEARCH_SETTER(bool, AutoThemeAdapt)
RK4T_SEARCH_SWITCH(ShowFindNext)
RK4T_SEARCH_SWITCH(ShowFindPrev)
RK4T_SEARCH_SWITCH(ShowHighLight)
RK4T_SEARCH_SWITCH(ShowMatchCase)
RK4T_SEARCH_SWITCH(Visible)
#undef RK4T_SEARCH_SETTER
#undef RK4T_SEARCH_SWITCH

void TSearchFooter::SetFont(TFont* Value) {
  // The content goes into the footer's own font object; the pointer passed in is not kept.
  FFont->Assign(Value);
  Changed();
}

void TSearchFooter::Assign(const TPersistent* Source) {
  // The cast gives null for a null source or one of another class, and the settings then stay as
  // they are.
  const auto* s = dynamic_cast<const TSearchFooter*>(Source);
  if (!s) return;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FFindNextCaption = s->FFindNextCaption;
  FFindPrevCaption = s->FFindPrevCaption;
  FHighLightCaption = s->FHighLightCaption;
  FHintClose = s->FHintClose;
  FHintFindNext = s->FHintFindNext;
  FHintFindPrev = s->FHintFindPrev;
  FHintHighlight = s->FHintHighlight;
  FMatchCaseCaption = s->FMatchCaseCaption;
  FShowClose = s->FShowClose;
  FShowFindNext = s->FShowFindNext;
  FShowFindPrev = s->FShowFindPrev;
  FShowHighLight = s->FShowHighLight;
  FShowMatchCase = s->FShowMatchCase;
  FSearchActiveColumnOnly = s->FSearchActiveColumnOnly;
  FSearchMatchStart = s->FSearchMatchStart;
  FSearchColumn = s->FSearchColumn;
  FVisible = s->FVisible;
  FFont->Assign(s->FFont.get());
}

// ---- TRetEdit ------------------------------------------------------------------------------------

TRetEdit::TRetEdit(TComponent* AOwner) : TEdit(AOwner) {}

// The base call fills Params, so the style bit has to be added after it. The multi-line style
// would let Enter insert a line break, which KeyDown and KeyPress below prevent.
void TRetEdit::CreateParams(TCreateParams& Params) {
  TEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE;
}

void TRetEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    if (OnReturn) OnReturn(this);
    // The memo style would put a line break in; the search text stays one line.
    Key = 0;
    return;
  }
  TEdit::KeyDown(Key, Shift);
}

// Enter also arrives as a character after the key press. The base method is skipped for it, so
// OnKeyPress is called by hand; whatever the handler leaves in Key is then overwritten with 0, so
// no break gets into the text.
void TRetEdit::KeyPress(char& Key) {
  if (Key == '\r') {
    if (OnKeyPress) OnKeyPress(this, Key);
    Key = 0;
    return;
  }
  TEdit::KeyPress(Key);
}

// ---- TSearchPanel --------------------------------------------------------------------------------

namespace {

void LoadGlyph(TBitmap* Into, const char* Resource) { Into->LoadFromResourceName(HInstance, Resource); }

// The panel is both owner and parent of the button. Disabled may be null, as for the close button,
// which this class never disables.
TAdvGridButton* NewSearchButton(TSearchPanel* Panel, const char* Glyph, const char* Disabled) {
  auto* b = new TAdvGridButton(Panel);
  b->SetParent(Panel);
  TBitmap g;
  LoadGlyph(&g, Glyph);
  b->SetGlyph(&g);
  if (Disabled) {
    TBitmap d;
    LoadGlyph(&d, Disabled);
    b->SetGlyphDisabled(&d);
  }
  return b;
}

}  // namespace

// Builds the child controls and passes their events on as the panel's own. The handlers are looked
// up at the time of the click, so the owner may set them after construction.
TSearchPanel::TSearchPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  FEdit = new TRetEdit(this);
  FEdit->SetParent(this);
  // EditChanged uses the three search buttons, so the edit's text must not change before they are
  // created further down.
  FEdit->OnChange = [this](TObject*) { EditChanged(); };
  // Enter in the edit raises the same event as the forward button.
  FEdit->OnReturn = [this](TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FExitButton = NewSearchButton(this, "ASGCLOSE", nullptr);
  {
    TBitmap hot, down;
    LoadGlyph(&hot, "ASGCLOSEH");
    LoadGlyph(&down, "ASGCLOSED");
    FExitButton->SetGlyphHot(&hot);
    FExitButton->SetGlyphDown(&down);
  }
  FExitButton->OnClick = [this](TObject*) {
    if (OnExitClick) OnExitClick(this);
  };
  FForwardButton = NewSearchButton(this, "ASGARDOWN", "ASGARDOWND");
  // The edit starts empty, so the search buttons start disabled; EditChanged enables them with the
  // first character.
  FForwardButton->SetEnabled(false);
  FForwardButton->OnClick = [this](TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FBackwardButton = NewSearchButton(this, "ASGARUP", "ASGARUPD");
  FBackwardButton->SetEnabled(false);
  FBackwardButton->OnClick = [this](TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  FHighlightButton = NewSearchButton(this, "ASGHI", "ASGHID");
  // The check style lets the button stay down. The grid reads that state through GetDown to decide
  // whether matches are to be marked.
  FHighlightButton->SetStyle(tasCheck);
  FHighlightButton->SetEnabled(false);
  FHighlightButton->OnClick = [this](TObject*) {
    if (OnHighlightClick) OnHighlightClick(this);
  };
  FMatchCase = new TCheckBox(this);
  FMatchCase->SetParent(this);
  FMatchCase->SetWidth(120);
  LayoutControls();
}

void TSearchPanel::SetColorTo(TColor Value) {
  FColorTo = Value;
  Invalidate();
}

// The buttons are brought up to date before OnEditChange runs, so a handler finds them matching
// the text.
void TSearchPanel::EditChanged() {
  const bool any = !FEdit->GetText().empty();
  FForwardButton->SetEnabled(any);
  FBackwardButton->SetEnabled(any);
  FHighlightButton->SetEnabled(any);
  if (OnEditChange) OnEditChange(this);
}

// Places the controls at fixed positions with gaps of 5: read left to right, the edit covers 25 to
// 135, the buttons start at 140, 235 and 330, and the check box at 425. With the highlight button
// hidden, the check box moves to its place at 330.
void TSearchPanel::LayoutControls() {
  const int editLeft = UseRightToLeftAlignment() ? Width() - 110 - 25 : 25;
  FEdit->SetBounds(editLeft, 6, 110, FEdit->Height());
  // A height already set is kept, while 0, which SearchChanged gives to a hidden button, becomes
  // 23.
  FForwardButton->SetBounds(140, 5, 90, FForwardButton->Height() ? FForwardButton->Height() : 23);
  FBackwardButton->SetBounds(235, 5, 90, FBackwardButton->Height() ? FBackwardButton->Height() : 23);
  FExitButton->SetBounds(5, 7, 14, 14);
  FExitButton->SetShowCaption(false);
  FHighlightButton->SetBounds(330, 5, 90, FHighlightButton->Height() ? FHighlightButton->Height() : 23);
  FMatchCase->SetBounds(FHighlightButton->GetVisible() ? 425 : 330, 8, FMatchCase->Width(),
                        FMatchCase->Height() ? FMatchCase->Height() : 17);
}

// Lays out again because the edit's place depends on the panel's width and reading direction,
// which may have changed since the constructor ran.
void TSearchPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  LayoutControls();
}

// Keeps copies of the texts in the panel, so that ApplyHints can run again later without the
// settings object.
void TSearchPanel::SetTexts(const TSearchFooter* S) {
  FFindNextCaption = S->GetFindNextCaption();
  FFindPrevCaption = S->GetFindPrevCaption();
  FMatchCaseCaption = S->GetMatchCaseCaption();
  FHintFindPrev = S->GetHintFindPrev();
  FHintClose = S->GetHintClose();
  FHintFindNext = S->GetHintFindNext();
  FHintHighlight = S->GetHintHighlight();
  FHighlightCaption = S->GetHighLightCaption();
  FForwardButton->SetCaption(FFindNextCaption);
  FBackwardButton->SetCaption(FFindPrevCaption);
  FHighlightButton->SetCaption(FHighlightCaption);
  FMatchCase->SetCaption(FMatchCaseCaption);
  ApplyHints();
}

void TSearchPanel::ApplyHints() {
  const std::pair<TAdvGridButton*, AnsiString*> hints[] = {{FExitButton, &FHintClose},
                                                           {FForwardButton, &FHintFindNext},
                                                           {FBackwardButton, &FHintFindPrev},
                                                           {FHighlightButton, &FHintHighlight}};
  for (const auto& [button, hint] : hints) {
    button->SetHint(*hint);
    // An empty text switches the hint off for that button.
    button->SetShowHint(!hint->empty());
  }
}

// The fill covers the whole client area and so has to come after the base painting. An end colour
// of clNone means a plain fill; otherwise the gradient runs from Color to FColorTo.
void TSearchPanel::Paint() {
  TCustomPanel::Paint();
  const TRect r = GetClientRect();
  if (FColorTo == clNone) {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->Pen()->SetColor(Color());
    Canvas()->FillRect(r);
  } else {
    DrawGradient(Canvas(), Color(), FColorTo, 32, r, false);
  }
}

// ---- the grid's side -----------------------------------------------------------------------------

void TAdvStringGrid::SearchChanged(TObject*) {
  // Carries the settings over to the panel; without a panel there is nothing to update.
  TSearchPanel* p = FSearchPanel;
  TSearchFooter* s = FSearchFooter.get();
  if (!p) return;
  // True only while the panel is still shown but the settings already say hidden, so this must run
  // before SetVisible below. Otherwise the marks would stay in the cells after the panel has gone.
  if (p->HighlightButton()->GetDown() && p->GetVisible() && !s->GetVisible()) UnHilightInGrid(false);

  p->SetColor(s->GetColor());
  p->SetColorTo(s->GetColorTo());
  p->SetVisible(s->GetVisible());
  p->SetTexts(s);
  p->SetFont(s->GetFont());

  TAdvGridButton* const looks[] = {p->ForwardButton(), p->BackwardButton(), p->HighlightButton()};
  for (TAdvGridButton* b : looks) {
    // A style not listed leaves the button as it was.
    switch (FControlLook->GetControlStyle()) {
      case csFlat:
        b->SetFlat(true);
        break;
      case csWinXP:
        if (!FAutoThemeAdapt) {
          b->SetAutoXPStyle(true);
          b->SetFlat(false);
        }
        break;
      case csClassic:
        b->SetAutoXPStyle(false);
        b->SetFlat(false);
        break;
      default:
        break;
    }
    // Comes after the switch so that it has the last word: with csClassic the button is first set
    // not flat, then flat here.
    if (FAutoThemeAdapt) {
      b->SetAutoThemeAdapt(true);
      b->SetFlat(true);
    }
  }

  p->HighlightButton()->SetVisible(s->GetShowHighLight());
  p->CloseButton()->SetVisible(s->GetShowClose());
  p->MatchCase()->SetVisible(s->GetShowMatchCase());
  p->BackwardButton()->SetVisible(s->GetShowFindPrev());
  p->ForwardButton()->SetVisible(s->GetShowFindNext());
  p->ApplyHints();
  // The same two positions as in LayoutControls; change them together.
  p->MatchCase()->SetLeft(s->GetShowHighLight() ? 425 : 330);

  // Reads the visibility set above, so it must follow those calls. Hidden controls and a hidden
  // panel get height 0, and ScrollClearOfSearchPanel then subtracts nothing for the panel.
  for (TAdvGridButton* b : looks) b->SetHeight(b->GetVisible() ? 23 : 0);
  p->MatchCase()->SetHeight(p->MatchCase()->GetVisible() ? 17 : 0);
  p->SetHeight(s->GetVisible() ? 32 : 0);
}

// Scrolls two rows on when the focused row is the last visible one or lies below it. With top row
// 10 and 8 visible rows, row 17 moves the top to 12, while row 16 leaves it. A grid whose rows all
// fit is not scrolled.
void TAdvStringGrid::SearchScrollClear() {
  const int top = TopRow(), visible = VisibleRowCount();
  if (Row() > top + visible - 2 && visible + FixedRows() < RowCount()) SetTopRow(std::min(top + 2, RowCount() - 1));
}

// Scrolls row by row until the cell ends above the panel. With a client bottom of 300 and a panel
// height of 32 the limit is 270, so a cell ending at 285 causes a scroll. The panel must exist.
void TAdvStringGrid::ScrollClearOfSearchPanel(int ACol, int ARow) {
  const int bottom = GetClientRect().bottom - FSearchPanel->Height() + 2;
  // Ends where the top row can go no further (a client area lower than a row and the footer).
  while (ARow <= RowCount() - 1 && CellRect(ACol, ARow).bottom > bottom && TopRow() + 1 < RowCount()) {
    const int top = TopRow();
    SetTopRow(top + 1);
    // If the grid refuses the new top row, the loop condition would stay true for ever.
    if (TopRow() == top) break;
  }
}

// Searches again on each change of the text, from the first cell, and moves the focus to the
// match.
void TAdvStringGrid::SearchEditChange(TObject* Sender) {
  TRetEdit* edit = FSearchPanel->EditControl();
  const AnsiString text = edit->GetText();
  bool defaultSearch = true;
  if (OnSearchEditChange) OnSearchEditChange(Sender, text, defaultSearch);
  // The handler can clear defaultSearch to take over the search. With AutoSearch off, the text
  // waits for a button or Enter.
  if (!defaultSearch || !FSearchFooter->GetAutoSearch()) return;

  const bool highlight = FSearchPanel->HighlightButton()->GetDown();
  TFindParameters params{fnAutoGoto};
  // The highlight tags in the cells must not break the match.
  if (highlight) params.Include(fnIgnoreHTMLTags);
  if (FSearchPanel->MatchCase()->GetChecked()) params.Include(fnMatchCase);
  if (FSearchFooter->GetSearchActiveColumnOnly()) params.Include(fnFindInCurrentCol);
  if (FSearchFooter->GetSearchMatchStart()) params.Include(fnMatchStart);
  const int column = FSearchFooter->GetSearchColumn();
  // A column out of range, such as -1, means no preset column. When the active column is asked for
  // as well, the preset one wins, because FindInternal applies it last.
  if (column >= 0 && column < ColCount()) {
    FPresetSearchCol = column;
    params.Include(fnFindInPresetCol);
  }

  // An empty text is not searched: the edit gets its normal colour back, the marks go and the
  // focus stays.
  if (text.empty()) {
    edit->SetColor(clWindow);
    UnHilightInGrid(false);
  } else {
    FFindCell = Find(TPoint(-1, -1), text, params);
    DoSearchFooterAction(text, FFindCell.x, FFindCell.y, saFindFirst);
    if (FFindCell.x == -1) {
      edit->SetColor(clRed);
      UnHilightInGrid(false);
    } else {
      edit->SetColor(clWindow);
      ScrollInView(FFindCell.x, FFindCell.y);
      // The marks of the previous text go first; after typing "ab", those for "a" would otherwise
      // remain.
      UnHilightInGrid(false);
      if (highlight) HilightInGrid(false, false, text);
    }
  }
  SearchScrollClear();
}

// Goes on from the last match, as Find starts one cell past FFindCell. A miss sets FFindCell to
// (-1, -1), so the next step starts from the first cell, or from the last when going backward.
// With matches in rows 3 and 7 of one column, forward steps give 3, 7, a miss, then 3 again.
void TAdvStringGrid::SearchStep(bool Backward) {
  const AnsiString text = FSearchPanel->EditControl()->GetText();
  // Without incremental search a new text starts again from the first cell.
  if (!FSearchFooter->GetAutoSearch()) {
    if (text != FSearchFooter->LastSearch()) FFindCell = TPoint(-1, -1);
    FSearchFooter->SetLastSearch(text);
  }
  TFindParameters params{fnAutoGoto};
  if (Backward) params.Include(fnBackward);
  FFindCell = Find(FFindCell, text, params);
  SearchScrollClear();
  // Reported for a miss too, with -1 for both column and row.
  DoSearchFooterAction(text, FFindCell.x, FFindCell.y, Backward ? saFindPrevious : saFindNext);
}

void TAdvStringGrid::SearchForward(TObject*) { SearchStep(false); }

void TAdvStringGrid::SearchBackward(TObject*) { SearchStep(true); }

// The handler runs while the footer still counts as visible; hiding it then raises OnChange.
void TAdvStringGrid::SearchExit(TObject*) {
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  FSearchFooter->SetVisible(false);
}

// The button's state after the click decides between marking the current text and removing the
// marks.
void TAdvStringGrid::SearchHighLight(TObject*) {
  if (FSearchPanel->HighlightButton()->GetDown())
    HilightInGrid(false, false, FSearchPanel->EditControl()->GetText());
  else
    UnHilightInGrid(false);
}

RK4T_PUBLISHED(TSearchFooter)
RK4T_PUBLISHED(TRetEdit)
RK4T_PUBLISHED(TSearchPanel)
