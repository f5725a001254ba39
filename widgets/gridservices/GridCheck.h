#pragma once
// Cell checkers: components a grid consults (its CellChecker) to correct cell texts or mark errors
// in them, explicitly (CheckCell, CheckCells) and after the user's edits.
//
// Rules a user can check:
// - The base checker changes nothing: Correct and MarkError give the text back as it came.
// - An explicit check passes a cell's text through Correct (UseCorrect), then the result through
//   MarkError (UseMarkError), stores the outcome always and reports whether it equals the text read.
// - After an edit the grid passes the new text through Correct (AutoCorrect) before OnCellValidate
//   sees it, and through MarkError (AutoMarkError) after validation.
// - ReplaceOnce replaces the first occurrence only (case-sensitive); an empty word changes nothing.
// - HiLight wraps every occurrence of a word in the visible text (markup and "<BR>"/"<HR>" taken as
//   line breaks) in <tag>..</tag>; positions count visible characters, and the next search starts one
//   character after a match, so "abab" marks only its first "ab". Without case sensitivity only
//   ASCII letters are folded.
// - TCapitalCheck upper-cases (ASCII a-z only) the first letter of the text and every letter that
//   follows ".", "!" or "?" and exactly one blank.
#include "platform/classes/Component.h"

class TAdvStringGridCheck : public TComponent {
  RK4T_CLASS(TAdvStringGridCheck, TComponent)
 public:
  explicit TAdvStringGridCheck(TComponent* AOwner) : TComponent(AOwner) {}

  virtual AnsiString MarkError(int ACol, int ARow, const AnsiString& S);
  virtual AnsiString Correct(int ACol, int ARow, const AnsiString& S);
  virtual void StartCheck() {}
  virtual void StopCheck() {}

  static AnsiString ReplaceOnce(const AnsiString& S, const AnsiString& OldWord, const AnsiString& NewWord);
  static AnsiString HiLight(const AnsiString& S, const AnsiString& Word, const AnsiString& Tag, bool DoCase);

  bool GetGotoCell() const { return FGotoCell; }
  void SetGotoCell(bool Value) { FGotoCell = Value; }
  bool GetAutoCorrect() const { return FAutoCorrect; }
  void SetAutoCorrect(bool Value) { FAutoCorrect = Value; }
  bool GetAutoMarkError() const { return FAutoMarkError; }
  void SetAutoMarkError(bool Value) { FAutoMarkError = Value; }
  bool GetUseCorrect() const { return FUseCorrect; }
  void SetUseCorrect(bool Value) { FUseCorrect = Value; }
  bool GetUseMarkError() const { return FUseMarkError; }
  void SetUseMarkError(bool Value) { FUseMarkError = Value; }

  RK4T_PROPERTY(GotoCell);
  RK4T_PROPERTY(AutoCorrect);
  RK4T_PROPERTY(AutoMarkError);
  RK4T_PROPERTY(UseCorrect);
  RK4T_PROPERTY(UseMarkError);

 private:
  bool FGotoCell = false, FAutoCorrect = false, FAutoMarkError = false, FUseCorrect = false, FUseMarkError = false;
};

class TCapitalCheck : public TAdvStringGridCheck {
  RK4T_CLASS(TCapitalCheck, TAdvStringGridCheck)
 public:
  using TAdvStringGridCheck::TAdvStringGridCheck;
  AnsiString Correct(int ACol, int ARow, const AnsiString& S) override;
};
