#pragma once
// The grid's two strips at its bottom: the search footer (an edit to find text in the cells with
// next, previous, highlight and match-case controls) and the floating footer (the last row kept in
// view as a footer row, or a preview of the focused row's cells).
//
// Rules a user can check:
// - SearchFooter: every setter raises OnChange; ShowFindNext, ShowFindPrev, ShowHighLight,
//   ShowMatchCase and Visible only when the value changes. Assign copies everything but
//   AutoSearch and raises nothing.
// - The search panel's find and highlight buttons are enabled exactly while the edit holds text;
//   Return in the edit is a find-next. The match-case box stands at 425, or at 330 without the
//   highlight button; hidden buttons are 0 high. Its background is a 32-band vertical gradient from
//   Color to ColorTo (plain Color when ColorTo is clNone).
// - FloatingFooter.Visible in fsFixedLastRow makes the grid report one fixed footer row and leave
//   its last row unpainted; hiding it gives both back.
// - The footer paints over the fixed columns and the columns from LeftCol on (mirrored in
//   right-to-left mode); the rest of it is the grid's colour.
// - A custom template's "<#n>" shows cell n of the focused row; a tag that is no number, or names
//   a column outside the grid, shows nothing; a "<#" without ">" ends the replacement and the rest
//   of the template is shown as it stands.
#include "platform/classes/Component.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "platform/graphics/Graphics.h"
#include "widgets/grid/GridTypes.h"

class TAdvStringGrid;
class TAdvGridButton;

RK4T_ENUM(TFooterStyle, fsFixedLastRow, fsColumnPreview, fsCustomPreview)

class TSearchFooter : public TPersistent {
  RK4T_CLASS(TSearchFooter, TPersistent)
 public:
  TSearchFooter();
  ~TSearchFooter() override;
  void Assign(const TPersistent* Source) override;

#define RK4T_SEARCH_VALUE(Type, Name) \
  Type Get##Name() const { return F##Name; } \
  void Set##Name(Type Value);
  RK4T_SEARCH_VALUE(bool, AutoSearch)
  RK4T_SEARCH_VALUE(TColor, Color)
  RK4T_SEARCH_VALUE(TColor, ColorTo)
  RK4T_SEARCH_VALUE(AnsiString, FindNextCaption)
  RK4T_SEARCH_VALUE(AnsiString, FindPrevCaption)
  RK4T_SEARCH_VALUE(AnsiString, HighLightCaption)
  RK4T_SEARCH_VALUE(AnsiString, HintClose)
  RK4T_SEARCH_VALUE(AnsiString, HintFindNext)
  RK4T_SEARCH_VALUE(AnsiString, HintFindPrev)
  RK4T_SEARCH_VALUE(AnsiString, HintHighlight)
  RK4T_SEARCH_VALUE(AnsiString, MatchCaseCaption)
  RK4T_SEARCH_VALUE(bool, SearchActiveColumnOnly)
  RK4T_SEARCH_VALUE(int, SearchColumn)
  RK4T_SEARCH_VALUE(bool, SearchMatchStart)
  RK4T_SEARCH_VALUE(bool, ShowClose)
  RK4T_SEARCH_VALUE(bool, ShowFindNext)
  RK4T_SEARCH_VALUE(bool, ShowFindPrev)
  RK4T_SEARCH_VALUE(bool, ShowHighLight)
  RK4T_SEARCH_VALUE(bool, ShowMatchCase)
  RK4T_SEARCH_VALUE(bool, Visible)
  RK4T_SEARCH_VALUE(bool, AutoThemeAdapt)
#undef RK4T_SEARCH_VALUE
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  // The text of the last button search.
  AnsiString LastSearch() const { return FLastSearch; }
  void SetLastSearch(const AnsiString& Value) { FLastSearch = Value; }

  TNotifyEvent OnChange;

  RK4T_PROPERTY(AutoSearch).Default(true);
  RK4T_PROPERTY(Color).Default(TColor(clWhite));
  RK4T_PROPERTY(ColorTo).Default(TColor(clBtnFace));
  RK4T_PROPERTY(FindNextCaption);
  RK4T_PROPERTY(FindPrevCaption);
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(HighLightCaption);
  RK4T_PROPERTY(HintClose);
  RK4T_PROPERTY(HintFindNext);
  RK4T_PROPERTY(HintFindPrev);
  RK4T_PROPERTY(HintHighlight);
  RK4T_PROPERTY(MatchCaseCaption);
  RK4T_PROPERTY(SearchActiveColumnOnly).Default(false);
  RK4T_PROPERTY(SearchColumn).Default(-1);
  RK4T_PROPERTY(SearchMatchStart).Default(false);
  RK4T_PROPERTY(ShowClose).Default(true);
  RK4T_PROPERTY(ShowFindNext).Default(true);
  RK4T_PROPERTY(ShowFindPrev).Default(true);
  RK4T_PROPERTY(ShowHighLight).Default(true);
  RK4T_PROPERTY(ShowMatchCase).Default(true);
  RK4T_PROPERTY(Visible).Default(false);
  RK4T_EVENT(OnChange);

 private:
  void Changed();
  bool FAutoSearch = true;
  TColor FColor = clWhite, FColorTo = clBtnFace;
  AnsiString FFindNextCaption = "Find &next", FFindPrevCaption = "Find &previous",
             FHighLightCaption = "Highlight", FHintClose = "Close", FHintFindNext = "Find next occurence",
             FHintFindPrev = "Find previous occurence", FHintHighlight = "Highlight occurences",
             FMatchCaseCaption = "Match case";
  bool FSearchActiveColumnOnly = false, FSearchMatchStart = false;
  int FSearchColumn = -1;
  bool FShowClose = true, FShowFindNext = true, FShowFindPrev = true, FShowHighLight = true, FShowMatchCase = true;
  bool FVisible = false, FAutoThemeAdapt = false;
  std::unique_ptr<TFont> FFont;
  AnsiString FLastSearch;
};

// The search edit: multi-line style so that Return reaches it; Return raises OnReturn.
class TRetEdit : public TEdit {
  RK4T_CLASS(TRetEdit, TEdit)
 public:
  explicit TRetEdit(TComponent* AOwner);
  TNotifyEvent OnReturn;
  RK4T_EVENT(OnReturn);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
};

class TSearchPanel : public TCustomPanel {
  RK4T_CLASS(TSearchPanel, TCustomPanel)
 public:
  explicit TSearchPanel(TComponent* AOwner);

  TRetEdit* EditControl() const { return FEdit; }
  TAdvGridButton* CloseButton() const { return FExitButton; }
  TAdvGridButton* ForwardButton() const { return FForwardButton; }
  TAdvGridButton* BackwardButton() const { return FBackwardButton; }
  TAdvGridButton* HighlightButton() const { return FHighlightButton; }
  TCheckBox* MatchCase() const { return FMatchCase; }
  TColor GetColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  // The texts SearchChanged copies in; each also goes to its control.
  void SetTexts(const TSearchFooter* Settings);
  // Each button shows its hint only when it has one.
  void ApplyHints();
  // The controls' places (the search edit mirrored for right-to-left reading).
  void LayoutControls();

  TNotifyEvent OnForwardClick;
  TNotifyEvent OnBackwardClick;
  TNotifyEvent OnEditChange;
  TNotifyEvent OnExitClick;
  TNotifyEvent OnHighlightClick;

  RK4T_PROPERTY(ColorTo).Default(TColor(clNone));
  RK4T_EVENT(OnForwardClick);
  RK4T_EVENT(OnBackwardClick);
  RK4T_EVENT(OnEditChange);
  RK4T_EVENT(OnExitClick);
  RK4T_EVENT(OnHighlightClick);

 protected:
  void CreateWnd() override;
  void Paint() override;

 private:
  void EditChanged();
  TRetEdit* FEdit = nullptr;
  TAdvGridButton* FExitButton = nullptr;
  TAdvGridButton* FForwardButton = nullptr;
  TAdvGridButton* FBackwardButton = nullptr;
  TAdvGridButton* FHighlightButton = nullptr;
  TCheckBox* FMatchCase = nullptr;
  TColor FColorTo = clNone;
  AnsiString FFindNextCaption, FFindPrevCaption, FMatchCaseCaption, FHintFindPrev, FHintClose, FHintFindNext,
      FHintHighlight, FHighlightCaption;
};

class TFooterPanel;

class TFloatingFooter : public TPersistent {
  RK4T_CLASS(TFloatingFooter, TPersistent)
 public:
  explicit TFloatingFooter(TAdvStringGrid* AOwner);
  void Assign(const TPersistent* Source) override;

  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TFooterStyle GetFooterStyle() const { return FFooterStyle; }
  void SetFooterStyle(TFooterStyle Value);
  int GetColumn() const { return FColumn; }
  void SetColumn(int Value);
  AnsiString GetCustomTemplate() const { return FCustomTemplate; }
  void SetCustomTemplate(const AnsiString& Value);
  bool GetCalculateHiddenRows() const { return FCalculateHiddenRows; }
  void SetCalculateHiddenRows(bool Value) { FCalculateHiddenRows = Value; }
  bool GetEnableCalculation() const { return FEnableCalculation; }
  void SetEnableCalculation(bool Value) { FEnableCalculation = Value; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  // The calculation of a column's footer cell, kept in the last row's cell properties.
  TColumnCalcType GetColumnCalc(int ACol);
  void SetColumnCalc(int ACol, TColumnCalcType Value);
  void Invalidate();

  TCalcFooterEvent OnCalcFooter;

  RK4T_PROPERTY(Visible).Default(false);
  RK4T_PROPERTY(Color).Default(TColor(clBtnFace));
  RK4T_PROPERTY(FooterStyle).Default(fsFixedLastRow);
  RK4T_PROPERTY(Column).Default(0);
  RK4T_PROPERTY(CustomTemplate);
  RK4T_PROPERTY(CalculateHiddenRows).Default(true);
  RK4T_PROPERTY(ShowHint).Default(false);
  RK4T_PROPERTY(BorderColor).Default(TColor(clNone));
  RK4T_EVENT(OnCalcFooter);

 private:
  TFooterPanel* Panel() const;
  TAdvStringGrid* FGrid;
  int FHeight = 0;
  bool FVisible = false;
  TColor FColor = clBtnFace;
  TFooterStyle FFooterStyle = fsFixedLastRow;
  int FColumn = 0;
  AnsiString FCustomTemplate;
  bool FCalculateHiddenRows = true, FEnableCalculation = true, FShowHint = false;
  TColor FBorderColor = clNone;
};

class TFooterPanel : public TCustomPanel {
  RK4T_CLASS(TFooterPanel, TCustomPanel)
 public:
  // AOwner must be a TAdvStringGrid (EInvalidCast otherwise).
  explicit TFooterPanel(TComponent* AOwner);
  // The displayed column at client x as the footer paints it; -1 beyond the last column.
  int ColumnAt(int X);
  int HintColumn() const { return FHintCol; }

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // Width of the painted area: the fixed columns and those from LeftCol on.
  int PaintedWidth();
  // Each style paints and answers the right end of its painted area.
  int PaintFixedLastRow();
  int PaintPreview(bool Custom);
  void HintShow(TMessage& Message);
  TAdvStringGrid* FGrid;
  int FHintCol = -1;
};

// The custom template with each "<#n>" replaced by cell n of row ARow.
AnsiString HTMLColReplace(TAdvStringGrid* Grid, const AnsiString& Template, int ARow);
