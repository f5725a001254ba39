// Cell checkers and the grid's explicit checks through them.
#include "widgets/gridservices/GridCheck.h"

#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"

// Runs cell texts through a replaceable checker, whose two hooks in the base class hand the text
// back as it came. CheckCells brackets its CheckCell calls with StartCheck and StopCheck; each
// call reads a cell, passes the text through the hooks switched on and writes it back. HiLight
// searches a copy without markup and maps each hit back into the marked-up text through
// VisiblePos.
AnsiString TAdvStringGridCheck::MarkError(int, int, const AnsiString& S) { return S; }

AnsiString TAdvStringGridCheck::Correct(int, int, const AnsiString& S) { return S; }

AnsiString TAdvStringGridCheck::ReplaceOnce(const AnsiString& S, const AnsiString& OldWord, const AnsiString& NewWord) {
  const int p = AnsiPos(OldWord, S);
  if (OldWord.empty() || p <= 0) return S;
  return S.substr(0, static_cast<std::size_t>(p - 1)) + NewWord + S.substr(static_cast<std::size_t>(p - 1) + OldWord.size());
}

namespace {

// "<BR>" and "<HR>" in any case become line breaks, then every markup run ("<" to the next ">",
// or to the end) goes.
AnsiString PlainText(const AnsiString& S) {
  AnsiString t = S;
  for (const char* tag : {"<BR>", "<HR>"})
    for (int p; (p = Pos(tag, UpperCase(t))) > 0;) t.replace(static_cast<std::size_t>(p - 1), 4, "\r\n");
  AnsiString out;
  bool markup = false;
  for (char c : t) {
    if (!markup && c == '<') markup = true;
    else if (markup && c == '>') markup = false;
    else if (!markup) out += c;
  }
  return out;
}

// The 1-based position in S of the K-th visible character (the first position preceded by exactly
// K - 1 visible characters); 0 when S has fewer.
int VisiblePos(const AnsiString& S, int K) {
  int count = 1;
  bool markup = false;
  for (int i = 1; i <= static_cast<int>(S.size()); ++i) {
    const char c = S[static_cast<std::size_t>(i - 1)];
    if (c == '<') markup = true;
    // Tested before the character is counted, so the result may be a tag standing in front of the
    // K-th character: "a<b>c" with K = 2 gives 2, the "<".
    if (count == K) return i;
    if (!markup) ++count;
    if (c == '>') markup = false;
  }
  // K may be one past the last visible character, which lets a closing tag follow a match that
  // ends the text.
  return count == K ? static_cast<int>(S.size()) + 1 : 0;
}

AnsiString AsciiUpper(const AnsiString& S) {
  AnsiString u = S;
  for (char& c : u) c = UpCase(c);
  return u;
}

void InsertAt(AnsiString& S, int Pos, const AnsiString& What) {
  const std::size_t at = Pos < 1 ? 0 : std::min(S.size(), static_cast<std::size_t>(Pos - 1));
  S.insert(at, What);
}

}  // namespace

AnsiString TAdvStringGridCheck::HiLight(const AnsiString& S, const AnsiString& Word, const AnsiString& Tag, bool DoCase) {
  if (Word.empty()) return S;
  // Folding goes byte by byte and keeps the length, so positions found here still count the
  // characters of S.
  const AnsiString plain = DoCase ? PlainText(S) : AsciiUpper(PlainText(S));
  const AnsiString word = DoCase ? Word : AsciiUpper(Word);
  AnsiString text = S;
  int offset = 0;
  for (;;) {
    const int p = PosEx(word, plain, offset + 1);
    if (p <= 0) break;
    offset = p + static_cast<int>(word.size());
    InsertAt(text, VisiblePos(text, p), "<" + Tag + ">");
    // Looked up after the opening tag went in; being markup, that tag shifts no visible position.
    // "abc" with word "bc" and tag "B" gives "a<B>bc</B>".
    InsertAt(text, VisiblePos(text, offset), "</" + Tag + ">");
  }
  return text;
}

AnsiString TCapitalCheck::Correct(int, int, const AnsiString& S) {
  AnsiString t = S;
  // Starting as if a sentence had just ended makes the first letter a capital: "hi. yo" becomes
  // "Hi. Yo".
  char prev = ' ', beforePrev = '.';
  for (char& c : t) {
    if (prev == ' ' && (beforePrev == '.' || beforePrev == '!' || beforePrev == '?')) c = UpCase(c);
    beforePrev = prev;
    prev = c;
  }
  return t;
}

bool TAdvStringGrid::CheckCell(int ACol, int ARow) {
  if (!FCellChecker) return true;
  const AnsiString s = GetCellEx(ACol, ARow);
  if (FCellChecker->GetGotoCell()) MoveColRow(ACol, ARow, true, true);
  AnsiString t = s;
  if (FCellChecker->GetUseCorrect()) t = FCellChecker->Correct(ACol, ARow, t);
  if (FCellChecker->GetUseMarkError()) t = FCellChecker->MarkError(ACol, ARow, t);
  SetCellEx(ACol, ARow, t);
  return t == s;
}

bool TAdvStringGrid::CheckCells(int FromCol, int FromRow, int ToCol, int ToRow) {
  if (!FCellChecker) return true;
  TAdvStringGridCheck* checker = FCellChecker;
  checker->StartCheck();
  // Kept because CheckCell moves the current cell when GotoCell is set.
  const int row = Row(), col = Col();
  bool result = true;
  // CheckCell stands left of the &&, so cells after a changed one are still checked.
  for (int r = FromRow; r <= ToRow; ++r)
    for (int c = FromCol; c <= ToCol; ++c) result = CheckCell(c, r) && result;
  checker->StopCheck();
  if (checker->GetGotoCell()) {
    SetRowEx(row);
    SetCol(col);
  }
  return result;
}

RK4T_PUBLISHED(TAdvStringGridCheck)
RK4T_PUBLISHED(TCapitalCheck)
