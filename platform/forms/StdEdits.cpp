/*
 * Implements clipboard transfer, a text buffer kept as lines, and an edit control that measures,
 * wraps, paints and edits that text itself. Messages enter through Dispatch; typed and pasted text
 * is filtered by PrepareInsert and reaches ReplaceRange, which changes the buffer, records undo,
 * moves the caret and sends EN_CHANGE. Positions are offsets into the whole text, with each line
 * break counted as two. In wide mode FWide mirrors the buffer with one UTF-16 unit per byte, so
 * one position serves both. After a buffer change NoteChange must run before anything is measured,
 * since it repairs the cached rows and FWide.
 */
#include "platform/forms/StdEdits.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/Forms.h"
#include "platform/forms/ThemePaint.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"

// ---- clipboard ------------------------------------------------------------------------------------

namespace {

// A paste the clipboard's owner left unanswered is told by a beep, as a refused key is.
void BeepWhenUnanswered() {
  // Reads the error left by the clipboard call that just failed, so no other API call may come
  // between that call and this function.
  if (GetLastError() == ERROR_TIMEOUT) MessageBeep(0);
}

}  // namespace

bool ClipboardHasText() {
  if (IsClipboardFormatAvailable(CF_TEXT)) return true;
  BeepWhenUnanswered();
  return false;
}

namespace {

// The clipboard's block of a format as bytes, up to its terminating zero of Unit bytes.
std::string ClipboardBlock(UINT Format, std::size_t Unit) {
  std::string s;
  // The handle still belongs to the clipboard. It is locked, copied from and unlocked, but not
  // freed.
  if (HANDLE h = GetClipboardData(Format)) {
    if (auto* p = static_cast<const char*>(GlobalLock(h))) {
      // A global block can be larger than was asked for, and its end need not fall on a whole
      // unit. Rounding down, 7 bytes with Unit 2 give 6, keeps the scan inside the block even when
      // no terminator is there.
      const std::size_t size = GlobalSize(h) / Unit * Unit;
      // The scan moves a whole unit at a time and stops at one whose bytes are all zero. In UTF-16
      // the letter A has one zero byte, which must not end the text.
      std::size_t len = 0;
      while (len + Unit <= size && std::any_of(p + len, p + len + Unit, [](char c) { return c != 0; })) len += Unit;
      s.assign(p, len);
      GlobalUnlock(h);
    }
  } else {
    BeepWhenUnanswered();
  }
  return s;
}

// Puts Size bytes on the open clipboard as Format, with a terminating zero of Unit bytes.
void PutClipboardBlock(UINT Format, const void* Data, std::size_t Size, std::size_t Unit) {
  // SetClipboardData needs movable memory, which GHND gives. Once it succeeds the system owns the
  // block, so the block is unlocked first and neither freed nor used afterwards. If the allocation
  // fails, GlobalLock returns null and nothing is put on the clipboard.
  HANDLE h = GlobalAlloc(GHND, Size + Unit);
  if (auto* p = static_cast<char*>(GlobalLock(h))) {
    memcpy(p, Data, Size);
    memset(p + Size, 0, Unit);
    GlobalUnlock(h);
    SetClipboardData(Format, h);
  }
}

WideString WideOf(const std::string& Bytes) {
  // The division drops an odd last byte. Copying the bytes, instead of casting the pointer, avoids
  // relying on the alignment of the string's storage.
  WideString w(Bytes.size() / 2, u'\0');
  memcpy(w.data(), Bytes.data(), w.size() * 2);
  return w;
}

}  // namespace

AnsiString ClipboardText() {
  AnsiString s;
  if (!OpenClipboard(nullptr)) return s;
  s = ClipboardBlock(CF_TEXT, 1);
  // Another program's text: CF_TEXT has "?" for what the code page lacks, the Unicode text the
  // letters, which go in held. Our own text (held or not) reads back from the Unicode text as it is.
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    const std::string utf8 = WideToUtf8(WideOf(ClipboardBlock(CF_UNICODETEXT, 2)));
    // The CF_TEXT bytes are read in two ways, with held letters decoded and as plain code-page
    // text. If either gives the Unicode text, s already says the same and is kept; only when both
    // differ is it rebuilt from the Unicode text.
    if (utf8 != AnsiToOsName(s) && utf8 != AnsiToUtf8(s)) s = OsTextToAnsi(utf8);
  }
  CloseClipboard();
  return s;
}

void SetClipboardText(const AnsiString& Text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  PutClipboardBlock(CF_TEXT, Text.data(), Text.size(), 1);
  // Held letters go to other programs as themselves, not as the bytes that hold them.
  const std::string os = AnsiToOsName(Text);
  // The two conversions differ when Text contains held letters. Without any, CF_TEXT is enough,
  // because Windows derives the Unicode format from it for programs that ask.
  if (os != AnsiToUtf8(Text)) {
    const WideString wide = Utf8ToWide(os);
    PutClipboardBlock(CF_UNICODETEXT, wide.data(), wide.size() * 2, 2);
  }
  CloseClipboard();
}

WideString WideClipboardText() {
  if (!OpenClipboard(nullptr)) return {};
  // Asking for one format is enough here: Windows converts CF_TEXT to CF_UNICODETEXT when the
  // owner supplied just the former.
  const WideString s = WideOf(ClipboardBlock(CF_UNICODETEXT, 2));
  CloseClipboard();
  return s;
}

void SetWideClipboardText(const WideString& Text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  PutClipboardBlock(CF_UNICODETEXT, Text.data(), Text.size() * 2, 2);
  CloseClipboard();
}

// Moves a character code above 255 into the high word and leaves 255 in the low one, so
// byte-oriented code on the way sees a single byte. 0x0416 becomes 0x041600FF. Codes up to 255
// stay as they are, and the test for an empty high word keeps a message from being parked twice.
void ParkWideChar(TMessage& Message) {
  if (Message.Msg != WM_CHAR) return;
  WPARAM code = Message.WParam & 0xFFFF;
  if (code > 255 && (Message.WParam >> 16) == 0) Message.WParam = (code << 16) | 255;
}

// Reverses ParkWideChar: 0x041600FF becomes 0x0416 again. The high word counts only when the low
// word is 255; otherwise it is dropped and the low word is the character.
void UnparkWideChar(TMessage& Message) {
  if (Message.Msg != WM_CHAR) return;
  WPARAM high = (Message.WParam >> 16) & 0xFFFF, low = Message.WParam & 0xFFFF;
  Message.WParam = high != 0 && low == 255 ? high : low;
}

// Decodes by the same rule as UnparkWideChar but leaves the message alone. The two have to change
// together.
char16_t WideCharOf(WPARAM WParam) {
  WPARAM high = (WParam >> 16) & 0xFFFF, low = WParam & 0xFFFF;
  return char16_t(high != 0 && low == 255 ? high : low);
}

// ---- the buffer -----------------------------------------------------------------------------------

namespace {
// Two scans of the text; find_first_of would look up both characters at every position.
bool HasLineBreak(std::string_view S) {
  return std::memchr(S.data(), '\r', S.size()) || std::memchr(S.data(), '\n', S.size());
}
}  // namespace

void TEditBuffer::Clear() {
  // An empty text is one empty line, not zero lines. The rest of the buffer relies on this, since
  // it clamps line numbers to LineCount() - 1 and reads that line.
  FLines.assign(1, AnsiString());
  FStarts.assign(1, 0);
  FValid = 1;
}

// Fills the cache of line starts up to line From, on demand. FValid is how many leading entries
// are right. Each start is the previous one plus that line's length plus 2 for the break: the
// lines "ab", "c" and "" start at 0, 4 and 7. Edits lower FValid instead of recomputing, so a run
// of changes costs one pass later.
void TEditBuffer::FixStarts(int From) const {
  if (From < FValid) return;
  // Room for more lines than there are: a memo adding lines one by one grows it seldom.
  if (FStarts.size() < FLines.size()) FStarts.resize(std::max(FLines.size(), FStarts.size() * 2));
  int i = std::max(FValid, 1);
  if (FValid == 0) FStarts[0] = 0;
  for (; i <= From && i < int(FLines.size()); ++i) FStarts[size_t(i)] = FStarts[size_t(i - 1)] + int(FLines[size_t(i - 1)].size()) + 2;
  FValid = std::max(FValid, std::min(From + 1, int(FLines.size())));
}

int TEditBuffer::FindLineStart(int Index) const {
  Index = std::clamp(Index, 0, LineCount() - 1);
  FixStarts(Index);
  return FStarts[size_t(Index)];
}

int TEditBuffer::FindLineFromChar(int Pos) const {
  if (Pos <= 0) return 0;
  int last = LineCount() - 1;
  FixStarts(last);
  // With a single line the start is 0 and Pos is above 0, so this returns and the index last - 1
  // below can't become negative.
  if (Pos >= FStarts[size_t(last)]) return last;  // the end, where appending works
  // The line before it: a memo's appended line, which ends with the break to the last, empty one.
  if (Pos >= FStarts[size_t(last - 1)]) return last - 1;
  auto it = std::upper_bound(FStarts.begin(), FStarts.begin() + last + 1, Pos);
  return int(it - FStarts.begin()) - 1;
}

int TEditBuffer::PosOf(int Line, int Col) const {
  Line = std::clamp(Line, 0, LineCount() - 1);
  // Limiting the column to the line's length means the result can be the end of the line but not a
  // place inside its break.
  Col = std::clamp(Col, 0, int(FLines[size_t(Line)].size()));
  return LineStart(Line) + Col;
}

// Copies line by line and puts the breaks back as CR LF, since the lines are stored without them.
// For the lines "ab" and "c", Text(1, 4) appends "b", then both break characters, then "c". A
// range outside the text is cut to it, and a negative Count gives an empty result.
AnsiString TEditBuffer::Text(int Start, int Count) const {
  int len = Length();
  Start = std::clamp(Start, 0, len);
  int end = std::clamp(Start + std::max(Count, 0), Start, len);
  AnsiString out;
  int l = LineFromChar(Start);
  int pos = Start;
  while (pos < end) {
    int ls = LineStart(l);
    const AnsiString& s = FLines[size_t(l)];
    int col = pos - ls;
    if (col < int(s.size())) {
      int take = std::min(int(s.size()) - col, end - pos);
      out.append(s, size_t(col), size_t(take));
      pos += take;
      continue;
    }
    // In the line break: col is size or size + 1.
    int brk = col - int(s.size());
    const char* crlf = "\r\n";
    // A range may start or end in the middle of a break, in which case one of its two characters
    // is copied.
    int take = std::min(2 - brk, end - pos);
    out.append(crlf + brk, size_t(take));
    pos += take;
    ++l;
  }
  return out;
}

// Rebuilds the touched lines as the start of the first, the new text split at its breaks, and the
// rest of the last. With the lines "abc" and "de", Replace(2, 3, "X\nY") keeps "ab" and "de" and
// stores "abX" and "Yde". At least one part results, so the buffer can't end up without lines.
void TEditBuffer::Replace(int Start, int Count, std::string_view Text) {
  int len = Length();
  Start = std::clamp(Start, 0, len);
  int end = std::clamp(Start + std::max(Count, 0), Start, len);
  int l1 = LineFromChar(Start), l2 = LineFromChar(end);
  // A position between CR and LF is taken back to the end of its line. Removing half a break
  // therefore removes nothing, and the lines are joined only when the range covers both
  // characters.
  int c1 = std::min(Start - LineStart(l1), int(FLines[size_t(l1)].size()));
  int c2 = std::min(end - LineStart(l2), int(FLines[size_t(l2)].size()));
  AnsiString head = FLines[size_t(l1)].substr(0, size_t(c1));
  AnsiString tail = FLines[size_t(l2)].substr(size_t(c2));
  std::vector<AnsiString> parts;
  AnsiString cur = head;
  for (size_t i = 0; i < Text.size(); ++i) {
    char ch = Text[i];
    if (ch == '\r' || ch == '\n') {
      parts.push_back(std::move(cur));
      cur.clear();
      // CR, LF and CR LF each count as one break. The LF of a pair is skipped here, or it would
      // add an empty line.
      if (ch == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      cur += ch;
    }
  }
  cur += tail;
  parts.push_back(std::move(cur));
  FLines.erase(FLines.begin() + l1, FLines.begin() + l2 + 1);
  FLines.insert(FLines.begin() + l1, std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
  // The start of line l1 depends on earlier lines alone, so it stays valid while later starts
  // don't. InsertLine and PutLine use the same rule.
  FValid = std::min(FValid, l1 + 1);
}

void TEditBuffer::InsertLine(int Index, const AnsiString& S) {
  Index = std::clamp(Index, 0, LineCount());
  if (HasLineBreak(S)) {  // a line with breaks becomes several lines
    // Before an existing line the break goes after S; at the end of the text it goes before S, so
    // that S begins a line of its own.
    if (Index < LineCount()) Replace(LineStart(Index), 0, S + "\r\n");
    else Replace(Length(), 0, "\r\n" + S);
    return;
  }
  if (Index == LineCount() - 1 && FLines.back().empty()) {
    // Before a last empty line (a memo's list ending with a break): S takes its place and a new
    // empty line follows, with no line moved.
    FLines.back() = S;
    FLines.emplace_back();
  } else {
    FLines.insert(FLines.begin() + Index, S);
  }
  FValid = std::min(FValid, Index + 1);
}

void TEditBuffer::DeleteLine(int Index) {
  if (Index < 0 || Index >= LineCount()) return;
  // The last remaining line is emptied, not erased, to keep the rule that the buffer has at least
  // one line.
  if (LineCount() == 1) {
    FLines[0].clear();
    return;
  }
  FLines.erase(FLines.begin() + Index);
  // After the last line is deleted there is no entry Index any more, hence Index and not Index +
  // 1. The lower limit of 1 keeps the first start, which is 0 whatever the lines hold.
  FValid = std::min(FValid, std::max(Index, 1));
}

void TEditBuffer::PutLine(int Index, const AnsiString& S) {
  if (Index < 0 || Index >= LineCount()) return;
  if (HasLineBreak(S)) {
    Replace(LineStart(Index), int(FLines[size_t(Index)].size()), S);
    return;
  }
  FLines[size_t(Index)] = S;
  FValid = std::min(FValid, Index + 1);
}

// ---- the edit -------------------------------------------------------------------------------------

namespace {
// Whatever is above a space and not in the list counts as part of a word, including the underscore
// and the bytes above 127 where the code page has its letters.
bool IsWordChar(unsigned char c) { return c > ' ' && !strchr(".,;:!?()[]{}<>\"'/\\|+-*=&^%$#@~`", c); }
}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  FAutoSize = true;
  FBorderStyle = bsSingle;
  SetCursor(crIBeam);
  SetBounds(0, 0, 121, 21);
  // The height of 21 is a first value; this call replaces it with one taken from the font.
  // FAutoSize and FBorderStyle must be set before, as the calculation reads both.
  AdjustSize();
}

namespace {

// One code-page byte per UTF-16 unit, so that positions in both texts agree.
AnsiString UnitsToAnsi(std::u16string_view S) {
  AnsiString out(S.size(), '?');
  // A surrogate pair yields two bytes, one for each unit, which is what keeps the lengths equal.
  for (size_t i = 0; i < S.size(); ++i) out[i] = rtl::cp1251::FromCodePoint(S[i]);
  return out;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// The text in one letter case; a held letter changes as its character does and stays held.
AnsiString CaseOf(std::string_view T, bool Upper) {
  AnsiString out;
  out.reserve(T.size());
  for (std::size_t i = 0; i < T.size();) {
    const std::size_t n = CharSizeAt(T, i);
    if (n == 1) {
      out += Upper ? AnsiUpperChar(T[i]) : AnsiLowerChar(T[i]);
    } else {
      std::size_t at = 0;
      // A held character is a marker byte followed by the character's UTF-8 bytes, so decoding
      // starts one byte in.
      char32_t cp = rtl::cp1251::DecodeUtf8(T.substr(i + 1, n - 1), at);
      // The case functions take one UTF-16 unit, so characters above 0xFFFF are appended
      // unchanged.
      if (cp <= 0xFFFF) cp = Upper ? WideUpperChar(char16_t(cp)) : WideLowerChar(char16_t(cp));
      AppendHeldChar(out, cp);
    }
    i += n;
  }
  return out;
}
WideString CaseOf(std::u16string_view T, bool Upper) {
  WideString out(T);
  for (char16_t& c : out) c = Upper ? WideUpperChar(c) : WideLowerChar(c);
  return out;
}

// T cut to at most Room positions, never inside a character.
void CutTo(AnsiString& T, std::size_t Room) { T.resize(CharStartAt(T, Room)); }
void CutTo(WideString& T, std::size_t Room) {
  // If the cut would fall between the halves of a surrogate pair, the whole pair goes: for two
  // letters followed by a pair, Room 3 is lowered to 2.
  if (Room < T.size() && Room > 0 && IsLowSurrogate(T[Room]) && IsHighSurrogate(T[Room - 1])) --Room;
  T.resize(std::min(Room, T.size()));
}

// NotNumber and Full both refuse the text with a beep. They are kept apart because a full edit
// also tells its parent.
enum class TInsertCheck { Ok, NotNumber, Full };

// What typing or pasting T into the edit would insert: one line in a single-line edit, CR LF breaks
// in a multi-line one, the character case, digits only for ES_NUMBER, cut to Room (-1: no limit).
template <class Str>
TInsertCheck PrepareInsert(Str& T, bool MultiLine, TEditCharCase Case, bool Digits, int Room) {
  using C = typename Str::value_type;
  if (!MultiLine) {
    // In a single-line edit everything from the first break on is dropped, not joined to the line.
    size_t cut = T.find_first_of(Str{C('\r'), C('\n')});
    if (cut != Str::npos) T.resize(cut);
  } else {
    Str n;
    // Breaks are made CR LF before the length is checked, because each will take two positions in
    // the buffer.
    for (size_t i = 0; i < T.size(); ++i) {
      if (T[i] == C('\r') || T[i] == C('\n')) {
        n += C('\r');
        n += C('\n');
        if (T[i] == C('\r') && i + 1 < T.size() && T[i + 1] == C('\n')) ++i;
      } else {
        n += T[i];
      }
    }
    T = n;
  }
  // The case is changed before the cut, so Room is compared with the length that will really go
  // in.
  if (Case != ecNormal) T = CaseOf(T, Case == ecUpperCase);
  // One character that isn't a digit refuses the whole text; nothing is filtered out. A line break
  // counts as such a character too.
  if (Digits)
    for (C c : T)
      if (c < C('0') || c > C('9')) return TInsertCheck::NotNumber;
  // With Room 3, "ab\r\ncd" is first cut to "ab" plus a lone CR, and the CR is then removed. An
  // empty text passes even when Room is 0, since it takes no space.
  if (Room >= 0) {
    if (Room == 0 && !T.empty()) return TInsertCheck::Full;
    if (int(T.size()) > Room) {
      CutTo(T, size_t(Room));
      if (!T.empty() && T.back() == C('\r')) T.pop_back();  // never half a line break
      if (T.empty()) return TInsertCheck::Full;  // not even the first character fits
    }
  }
  return TInsertCheck::Ok;
}

// False, with a beep (and EN_MAXTEXT to the parent of a full edit), when the text cannot go in.
bool InsertAccepted(TInsertCheck Check, HWND Window) {
  if (Check == TInsertCheck::Ok) return true;
  MessageBeep(0);
  if (Check == TInsertCheck::Full && Window)
    SendMessage(::GetParent(Window), WM_COMMAND, MAKEWPARAM(0, EN_MAXTEXT), LPARAM(Window));
  return false;
}

// Line breaks as the buffer keeps them: CR LF for CR, LF and CR LF alike.
WideString CrLfBreaks(std::u16string_view S) {
  WideString out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'\r' || S[i] == u'\n') {
      out += u"\r\n";
      if (S[i] == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    } else {
      out += S[i];
    }
  }
  return out;
}

}  // namespace

TCustomEdit::~TCustomEdit() {
  // Windows has one caret per message queue. Without the focus test, destroying this edit could
  // take away a caret that another control has since created.
  if (FHandle && GetFocus() == FHandle) DestroyCaret();
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= FEditStyle & 0xFFFF;
  // Bits that mirror a property are cleared and then set again from the fields, so an old value
  // left in FEditStyle can't contradict the property.
  Params.Style &= ~DWORD(ES_CENTER | ES_RIGHT | ES_READONLY | ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE | ES_NOHIDESEL);
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) Params.Style |= ES_CENTER;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  Params.WinClassName = "EDIT";
}

void TCustomEdit::CreateWindowHandle(const TCreateParams& Params) {
  // What a descendant's CreateParams asked for is the edit's behaviour from now on.
  FEditStyle = Params.Style & 0xFFFF;
  // The window system hides a bar that has nothing to scroll, taking its style bit away.
  FScrollBarsWanted = Params.Style & (WS_VSCROLL | WS_HSCROLL);
  // The reverse of CreateParams: bits that a descendant added there are copied into the fields, so
  // that painting and key handling follow them. ES_RIGHT wins when both alignment bits are set,
  // and with neither bit FAlignment is left as it was.
  if (FEditStyle & ES_READONLY) FReadOnly = true;
  if ((FEditStyle & ES_PASSWORD) && !FPasswordChar) FPasswordChar = '*';
  if (FEditStyle & ES_UPPERCASE) FCharCase = ecUpperCase;
  if (FEditStyle & ES_LOWERCASE) FCharCase = ecLowerCase;
  if (FEditStyle & ES_RIGHT) FAlignment = taRightJustify;
  else if (FEditStyle & ES_CENTER) FAlignment = taCenter;
  TCustomControl::CreateWindowHandle(Params);
  if (FHandle && IsWindowUnicode(FHandle)) KeepWideText();
}

void TCustomEdit::KeepWideText() {
  // Switches to keeping a UTF-16 text beside the buffer, and nothing here switches back. An undo
  // step recorded before this has no RemovedWide to restore from, so it is discarded.
  if (FWideMode) return;
  FWideMode = true;
  FWide = AnsiToWide(FBuffer.Text());
  FUndo = TUndo();
}

WideString TCustomEdit::GetWideText() const { return FWideMode ? FWide : AnsiToWide(FBuffer.Text()); }

void TCustomEdit::SetWideText(const WideString& Value) {
  if (!FWideMode) {
    SetText(WideToAnsi(Value));
    return;
  }
  // The breaks are normalised first because the buffer counts each as two positions. Only then
  // does the byte text from UnitsToAnsi take exactly as many positions as w has units.
  WideString w = CrLfBreaks(Value);
  if (w == FWide) return;
  // NoteChange, called inside AssignText, takes these units for FWide. Otherwise it would widen
  // the buffer's bytes, and letters missing from the code page would become question marks.
  FPendingWide = w;
  FHasPendingWide = true;
  AssignText(UnitsToAnsi(w));
  FHasPendingWide = false;
}

WideString TCustomEdit::GetWideSelText() const {
  if (!FWideMode) return AnsiToWide(GetSelText());
  return FWide.substr(size_t(GetSelStart()), size_t(GetSelLength()));
}

void TCustomEdit::SetWideSelText(const WideString& Value, bool CanUndo) {
  if (!FWideMode) {
    ReplaceRange(GetSelStart(), GetSelLength(), WideToAnsi(Value), CanUndo);
    return;
  }
  ReplaceRangeWide(GetSelStart(), GetSelLength(), CrLfBreaks(Value), CanUndo);
}

void TCustomEdit::CreateWnd() {
  // While this is set, SendChange sends nothing to the parent and Dispatch ignores EN_CHANGE, so
  // text handled during creation doesn't reach OnChange. The scroll bars come last because they
  // need the window.
  FCreating = true;
  TCustomControl::CreateWnd();
  FCreating = false;
  UpdateScrollBars();
}

void TCustomEdit::SetEditStyleBits(DWORD Bits, bool On) {
  // FEditStyle is what the next CreateParams starts from, and the window's own style is what
  // exists now. Both are changed so that recreating the window doesn't undo the setting.
  if (On) FEditStyle |= Bits;
  else FEditStyle &= ~Bits;
  if (FHandle) {
    LONG_PTR st = GetWindowLongPtr(FHandle, GWL_STYLE);
    SetWindowLongPtr(FHandle, GWL_STYLE, On ? (st | Bits) : (st & ~LONG_PTR(Bits)));
  }
  Invalidate();
}

AnsiString TCustomEdit::GetText() const { return FBuffer.Text(); }

void TCustomEdit::SetText(const AnsiString& Value) {
  // A Unicode edit showing "??" for other letters takes "??" as a new text.
  if (Value == FBuffer.Text() && (!FWideMode || FWide == AnsiToWide(Value))) return;
  AssignText(Value);
}

void TCustomEdit::AssignText(const AnsiString& Value) {
  // NoteChange needs the sizes from before the change, so they are read before the buffer is
  // cleared.
  int oldLen = FBuffer.Length(), oldLines = FBuffer.LineCount();
  FBuffer.Clear();
  FBuffer.Replace(0, 0, Value);
  NoteChange(0, oldLen, FBuffer.Length(), oldLines);
  // The undo step refers to positions in the old text, so it goes. Text set by the program counts
  // as unmodified, and the caret and scroll position return to the start.
  FUndo = TUndo();
  FAnchor = FCaret = 0;
  FScrollX = 0;
  FTopLine = 0;
  FModified = false;
  // Text set by the program while focused is what Esc goes back to.
  if (FEntryKnown) FEntryText = FBuffer.Text();
  if (FHandle) {
    UpdateScrollBars();
    UpdateCaret();
    Invalidate();
  }
  Perform(CM_TEXTCHANGED);
  SendChange();
}

// FAnchor is the end of the selection that stays put and FCaret the end that moves, so either may
// be the smaller. The selection is empty when they are equal.
int TCustomEdit::GetSelStart() const { return std::min(FAnchor, FCaret); }
int TCustomEdit::GetSelLength() const { return std::abs(FCaret - FAnchor); }
AnsiString TCustomEdit::GetSelText() const { return FBuffer.Text(GetSelStart(), GetSelLength()); }

// Collapses the selection, so the start has to be set before the length.
void TCustomEdit::SetSelStart(int Value) { SetSel(Value, Value); }

void TCustomEdit::SetSelLength(int Value) {
  int s = GetSelStart();
  SetSel(s, s + Value);
}

void TCustomEdit::SetSelText(const AnsiString& Value) { ReplaceRange(GetSelStart(), GetSelLength(), Value, true); }

void TCustomEdit::SelectAll() { SetSel(0, FBuffer.Length()); }

void TCustomEdit::ClearSelection() {
  if (GetSelLength() > 0 && !FReadOnly) ReplaceRange(GetSelStart(), GetSelLength(), "", true);
}

void TCustomEdit::Clear() { SetText(""); }

void TCustomEdit::CopyToClipboard() {
  if (FPasswordChar || GetSelLength() == 0) return;  // a password never leaves the edit
  if (FWideMode) ::SetWideClipboardText(GetWideSelText());
  else ::SetClipboardText(GetSelText());
}

void TCustomEdit::CutToClipboard() {
  if (FReadOnly || FPasswordChar) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  // Passing false keeps a paste from merging with typed characters into one undo step. The insert
  // functions still apply the length limit, the letter case and the digits-only rule.
  if (FWideMode) InsertWideText(WideClipboardText(), false);
  else InsertText(ClipboardText(), false);
}

void TCustomEdit::Undo() {
  if (!FUndo.Valid || FReadOnly) return;
  // Swaps the inserted text for the removed one and records the opposite step. After "abc" is
  // typed at 5 the step has Start 5, no Removed text and InsertedLen 3; undoing it leaves Removed
  // "abc" and InsertedLen 0, so a second call puts the letters back. The inserted text must be
  // read before Replace takes it out.
  TUndo u = FUndo;
  AnsiString inserted = FBuffer.Text(u.Start, u.InsertedLen);
  WideString insertedWide = FWideMode ? FWide.substr(size_t(u.Start), size_t(u.InsertedLen)) : WideString();
  int oldLines = FBuffer.LineCount();
  FBuffer.Replace(u.Start, u.InsertedLen, u.Removed);
  FPendingWide = u.RemovedWide;
  FHasPendingWide = FWideMode;
  NoteChange(u.Start, u.InsertedLen, int(u.Removed.size()), oldLines);
  // Undo of the undo brings the change back.
  FUndo.Valid = true;
  FUndo.Start = u.Start;
  FUndo.Removed = inserted;
  FUndo.RemovedWide = insertedWide;
  FUndo.InsertedLen = int(u.Removed.size());
  // Keeps characters typed next from being merged into the step just reversed.
  FUndo.Run = TUndoRun::None;
  FModified = true;
  SetSel(u.Start, u.Start + int(u.Removed.size()));
  UpdateScrollBars();
  Invalidate();
  SendChange();
}

void TCustomEdit::ClearUndo() { FUndo = TUndo(); }

void TCustomEdit::SetMaxLength(int Value) { FMaxLength = std::max(Value, 0); }

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  SetEditStyleBits(ES_READONLY, Value);
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  // Every character now has the width of the mask, or its own again, so the cached rows no longer
  // fit. No edit width equals -1, which makes WrappingAt measure afresh.
  FRowWidth = -1;
  SetEditStyleBits(ES_PASSWORD, Value != 0);
  UpdateCaret();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (Value == ecNormal) return;
  AnsiString t = GetText();
  AnsiString u = CaseOf(t, Value == ecUpperCase);
  if (u != t) {
    // SetText puts both ends of the selection at 0, so they are saved and then set again.
    // Switching to ecNormal returned earlier and leaves the letters as they are.
    int a = FAnchor, c = FCaret;
    SetText(u);
    SetSel(a, c);
  }
}

void TCustomEdit::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style chosen in CreateParams, so the window has to be created again.
  // The height depends on the border too and is adjusted after that.
  if (FHandle) RecreateWnd();
  AdjustSize();
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  SetEditStyleBits(ES_CENTER | ES_RIGHT, false);
  if (Value == taRightJustify) SetEditStyleBits(ES_RIGHT, true);
  if (Value == taCenter) SetEditStyleBits(ES_CENTER, true);
}

void TCustomEdit::SetAutoSize(bool Value) {
  TCustomControl::SetAutoSize(Value);
  AdjustSize();
}

void TCustomEdit::AdjustSize() {
  if (!FAutoSize || MultiLine() || ComponentState().Contains(csLoading)) return;
  // The font may have changed since the last measurement, so the cached values aren't used here. A
  // line height of 13 gives 21 with a 3D border, 19 with a flat one and 15 with none.
  FMetricsValid = false;
  EnsureMetrics();
  int h = FLineHeight + (FBorderStyle == bsSingle ? (FCtl3D ? 8 : 6) : 2);
  if (h != FHeight) SetBounds(FLeft, FTop, FWidth, h);
}

// ---- metrics and geometry -------------------------------------------------------------------------

void TCustomEdit::EnsureMetrics() {
  if (FMetricsValid) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  TEXTMETRICA tm{};
  GetTextMetrics(dc, &tm);
  FLineHeight = std::max<int>(tm.tmHeight, 1);
  FAscent = tm.tmAscent;
  // One width for each byte value, so measuring ordinary text is a table lookup with no device
  // context.
  GetCharWidth32(dc, 0, 255, FCharWidths);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The cached letter widths belong to the previous font.
  FLetterWidths.clear();
  FMetricsValid = true;
}

// Valid metrics are not asked for again: every EnsureMetrics starts by looking at FMetricsValid,
// and these are asked for several times for each line a memo adds.
int TCustomEdit::LineHeight() {
  if (!FMetricsValid) EnsureMetrics();
  return FLineHeight;
}

int TCustomEdit::CharWidth(unsigned char C) {
  if (!FMetricsValid) EnsureMetrics();
  return FCharWidths[C];
}

int TCustomEdit::TextWidthOf(std::string_view S) {
  if (!FMetricsValid) EnsureMetrics();
  int w = 0;
  // A byte a character, as most text is: the width of each byte, with no look for held letters.
  if (!MayHoldChars(S)) {
    // Multiplying by the byte count works because this branch has ruled out held letters; below, a
    // held letter of several bytes counts as one mask character.
    if (FPasswordChar) return int(S.size()) * FCharWidths[static_cast<unsigned char>(FPasswordChar)];
    // Four bytes a step: each line a memo adds is measured once whole.
    const auto* p = reinterpret_cast<const unsigned char*>(S.data());
    const std::size_t n = S.size();
    std::size_t i = 0;
    int w1 = 0, w2 = 0, w3 = 0;
    for (; i + 4 <= n; i += 4) {
      w += FCharWidths[p[i]];
      w1 += FCharWidths[p[i + 1]];
      w2 += FCharWidths[p[i + 2]];
      w3 += FCharWidths[p[i + 3]];
    }
    // Adds what the four-byte steps left over: of 10 bytes, two steps cover 8 and this loop the
    // last 2.
    for (; i < n; ++i) w += FCharWidths[p[i]];
    return w + w1 + w2 + w3;
  }
  for (std::size_t i = 0, n; i < S.size(); i += n) {
    n = CharSizeAt(S, i);
    if (FPasswordChar) w += FCharWidths[static_cast<unsigned char>(FPasswordChar)];
    else w += n > 1 ? HeldWidth(S.substr(i, n)) : FCharWidths[static_cast<unsigned char>(S[i])];
  }
  return w;
}

int TCustomEdit::HeldWidth(std::string_view Held) {
  // The marker byte that introduces a held letter isn't part of its UTF-8 form and is skipped.
  std::size_t at = 0;
  return LetterWidth(rtl::cp1251::DecodeUtf8(Held.substr(1), at));
}

int TCustomEdit::LetterWidth(char32_t Cp) {
  // Must come before the lookup, since it empties the cache when the font has changed.
  EnsureMetrics();
  if (auto it = FLetterWidths.find(Cp); it != FLetterWidths.end()) return it->second;
  char16_t units[2] = {static_cast<char16_t>(Cp), 0};
  int count = 1;
  if (Cp >= 0x10000) {
    // Splits a character above 0xFFFF into its surrogate pair. For 0x1F600 the remainder is
    // 0xF600, which gives 0xD83D and 0xDE00.
    units[0] = static_cast<char16_t>(0xD800 + ((Cp - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((Cp - 0x10000) & 0x3FF));
    count = 2;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  SIZE sz{};
  GetTextExtentPoint32W(dc, units, count, &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  FLetterWidths[Cp] = sz.cx;
  return sz.cx;
}

AnsiString TCustomEdit::ShownPiece(int Line, int FromCol, int ToCol) const {
  const AnsiString& s = FBuffer.Line(Line);
  if (FPasswordChar) {
    AnsiString out;
    // One mask for each character, not for each byte, so the drawn length agrees with TextWidthOf.
    for (int i = FromCol; i < ToCol; i = CharEnd(Line, i)) out += FPasswordChar;
    return out;
  }
  AnsiString piece = s.substr(size_t(FromCol), size_t(ToCol - FromCol));
  for (char& ch : piece)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  return piece;
}

int TCustomEdit::CharStart(int Line, int Col) const {
  const AnsiString& s = FBuffer.Line(Line);
  Col = std::clamp(Col, 0, int(s.size()));
  if (Col == int(s.size())) return Col;
  if (FWideMode) {
    // FWide has the buffer's positions, so the line start plus the column indexes it directly. For
    // a surrogate pair at columns 4 and 5, column 5 goes back to 4, and CharEnd takes column 4 to
    // 6.
    const size_t at = size_t(FBuffer.LineStart(Line) + Col);
    return Col > 0 && IsLowSurrogate(FWide[at]) && IsHighSurrogate(FWide[at - 1]) ? Col - 1 : Col;
  }
  return int(CharStartAt(s, size_t(Col)));
}

// The loops that step with i = CharEnd(Line, i) depend on the result being above Col while the
// line has characters left. At or past the end it returns the line's length.
int TCustomEdit::CharEnd(int Line, int Col) const {
  const AnsiString& s = FBuffer.Line(Line);
  if (Col >= int(s.size())) return int(s.size());
  if (FWideMode) {
    const size_t at = size_t(FBuffer.LineStart(Line) + Col);
    const bool pair = IsHighSurrogate(FWide[at]) && Col + 1 < int(s.size()) && IsLowSurrogate(FWide[at + 1]);
    return Col + (pair ? 2 : 1);
  }
  return Col + int(CharSizeAt(s, size_t(Col)));
}

TRect TCustomEdit::GetEditRect() { return FHasRect ? FRect : EditRectIn(GetClientRect()); }

TRect TCustomEdit::EditRectIn(TRect Client) const {
  // A rectangle that was set explicitly replaces the margins altogether; they apply to the
  // calculated one.
  if (FHasRect) return FRect;
  TRect& r = Client;
  r.left += FLeftMargin;
  r.right -= FRightMargin;
  if (!MultiLine()) {
    // One line sits at the top of the client area, one pixel in, as the window's own edit does.
    r.top += 1;
  }
  // In a window narrower than both margins the rectangle gets width 0 instead of a negative one.
  if (r.right < r.left) r.right = r.left;
  return r;
}

void TCustomEdit::SetEditRect(const TRect& R) {
  FHasRect = true;
  FRect = R;
  ScrollCaret();
  Invalidate();
}

int TCustomEdit::VisibleLines() {
  TRect r = GetEditRect();
  // A partly visible row isn't counted, but the result is at least 1 so that paging still moves.
  // The division can't be by zero, because EnsureMetrics keeps the line height at 1 or more.
  return std::max(1, r.Height() / LineHeight());
}

int TCustomEdit::XOfCol(int Line, int Col) {
  const AnsiString& s = FBuffer.Line(Line);
  return SpanWidth(Line, 0, std::clamp(Col, 0, int(s.size())));
}

int TCustomEdit::SpanWidth(int Line, int FromCol, int ToCol) {
  const AnsiString& s = FBuffer.Line(Line);
  FromCol = std::clamp(FromCol, 0, int(s.size()));
  ToCol = std::clamp(ToCol, FromCol, int(s.size()));
  // Outside wide mode the bytes are measured in one go. In wide mode a byte may stand for a unit
  // the code page lacks, so each character is measured through FWide.
  if (!FWideMode) return TextWidthOf(std::string_view(s).substr(size_t(FromCol), size_t(ToCol - FromCol)));
  int w = 0;
  for (int i = FromCol; i < ToCol; i = CharEnd(Line, i)) w += CharWidthAt(Line, i);
  return w;
}

int TCustomEdit::WideUnitWidth(char16_t Unit, char16_t Next) {
  char b = rtl::cp1251::FromCodePoint(Unit);
  // A question mark from the conversion means the code page lacks the unit, unless the unit is
  // itself a question mark. The others have their width in the byte table.
  if (b != '?' || Unit == u'?') return CharWidth(static_cast<unsigned char>(b));
  if (IsLowSurrogate(Unit)) return 0;  // measured with the unit before it
  if (IsHighSurrogate(Unit) && IsLowSurrogate(Next))
    return LetterWidth(0x10000 + ((char32_t(Unit) - 0xD800) << 10) + (Next - 0xDC00));
  return LetterWidth(Unit);
}

int TCustomEdit::ColOfX(int Line, int X) {
  const AnsiString& s = FBuffer.Line(Line);
  int x = 0;
  for (int i = 0; i < int(s.size()); i = CharEnd(Line, i)) {
    int w = CharWidthAt(Line, i);
    // Picks the nearer side of the character, with an odd middle pixel counted to its left half.
    // For a width of 7, offsets 0 to 3 give the place before it and 4 to 6 the place after. A
    // negative X gives column 0.
    if (X < x + w / 2 + (w & 1)) return i;
    x += w;
  }
  return int(s.size());
}

// ---- visual rows ----------------------------------------------------------------------------------

bool TCustomEdit::Wrapping() {
  if (!MultiLine() || (FEditStyle & ES_AUTOHSCROLL)) return false;
  return WrappingAt(GetEditRect().Width());
}

// Besides answering, this prepares the row cache, so it must have returned true before
// MeasuredRows or RowsBefore is used. A changed width or line count, or an FRowWidth of -1, throws
// the cached rows away. Callers that already have the edit rectangle pass its width to avoid
// working it out again.
bool TCustomEdit::WrappingAt(int EditWidth) {
  if (!MultiLine() || (FEditStyle & ES_AUTOHSCROLL)) return false;
  const int w = EditWidth;
  if (w <= 0) return false;
  if (w != FRowWidth || int(FRowStarts.size()) != FBuffer.LineCount()) {
    // New width or lost step: everything is measured again, lazily.
    FRowWidth = w;
    FRowStarts.clear();
    FRowStarts.resize(size_t(FBuffer.LineCount()));
    FRowPrefix.assign(size_t(FBuffer.LineCount()) + 1, 0);
    FRowValid = 0;
  }
  return true;
}

int TCustomEdit::CharWidthAt(int Line, int Col) {
  if (FPasswordChar) return CharWidth(static_cast<unsigned char>(FPasswordChar));
  if (FWideMode) {
    size_t at = size_t(FBuffer.LineStart(Line) + Col);
    // The next unit lets a surrogate pair be measured as one character; at the end of the text a
    // zero takes its place. Col must lie before the end of the line.
    return WideUnitWidth(FWide[at], at + 1 < FWide.size() ? FWide[at + 1] : u'\0');
  }
  const AnsiString& s = FBuffer.Line(Line);
  if (const size_t n = CharSizeAt(s, size_t(Col)); n > 1) return HeldWidth(std::string_view(s).substr(size_t(Col), n));
  return CharWidth(static_cast<unsigned char>(s[size_t(Col)]));
}

const std::vector<int>& TCustomEdit::LineRows(int Line) {
  static const std::vector<int> none;
  if (!Wrapping()) return none;
  return MeasuredRows(Line);
}

// Returns the columns where the second and later rows of a line start; an empty list means one
// row. With room for five equal letters, "ab cdefg" overflows at "e", breaks after the space and
// gives the single start 3. The result is kept until NoteChange or WrappingAt resets the entry.
const std::vector<int>& TCustomEdit::MeasuredRows(int Line) {
  static const std::vector<int> kOneRow;
  TLineRows& line = FRowStarts[size_t(Line)];
  if (!line.Measured) {
    line.Measured = true;
    line.Starts.reset();
    const AnsiString& s = FBuffer.Line(Line);
    // Most lines fit: one measurement of the whole line settles them (an empty one needs none).
    if (s.empty() || XOfCol(Line, int(s.size())) <= FRowWidth) return kOneRow;
    std::vector<int> rows;
    int x = 0, rowStart = 0, lastBreak = -1;
    for (int i = 0; i < int(s.size()); i = CharEnd(Line, i)) {
      int w = CharWidthAt(Line, i);
      // A space may hang over the edge; anything else starts a new row, at the last space if any.
      if (x + w > FRowWidth && i > rowStart && s[size_t(i)] != ' ') {
        // A break point at or before the row's start would give an empty row, so a word longer
        // than a row is split right where it overflows.
        int br = lastBreak > rowStart ? lastBreak : i;
        rows.push_back(br);
        x = 0;
        // The letters between the break and i move down to the new row, so their widths are added
        // up again for it.
        for (int k = br; k < i; k = CharEnd(Line, k)) x += CharWidthAt(Line, k);
        rowStart = br;
        lastBreak = -1;
      }
      x += w;
      if (s[size_t(i)] == ' ') lastBreak = i + 1;
    }
    if (!rows.empty()) line.Starts = std::make_unique<std::vector<int>>(std::move(rows));
  }
  return line.Starts ? *line.Starts : kOneRow;
}

int TCustomEdit::RowOfLine(int Line) { return Wrapping() ? RowsBefore(Line) : Line; }

// FRowPrefix holds the number of rows before each line, plus a final entry for the total: lines of
// 1, 3 and 2 rows give 0, 1, 4 and 6. It is filled as far as Line and no further, with FRowValid
// marking how far it can be believed. Passing LineCount() therefore gives the total but measures
// every line not yet known.
int TCustomEdit::RowsBefore(int Line) {
  Line = std::clamp(Line, 0, FBuffer.LineCount());
  for (int i = FRowValid; i < Line; ++i) FRowPrefix[size_t(i) + 1] = FRowPrefix[size_t(i)] + 1 + int(MeasuredRows(i).size());
  FRowValid = std::max(FRowValid, Line);
  return FRowPrefix[size_t(Line)];
}

int TCustomEdit::RowCount() { return Wrapping() ? RowsBefore(FBuffer.LineCount()) : FBuffer.LineCount(); }

int TCustomEdit::RowOfPos(int Pos) { return RowOfPos(Pos, Wrapping()); }

int TCustomEdit::RowOfPos(int Pos, bool Wrap) {
  int line = FBuffer.LineFromChar(Pos);
  if (!Wrap) return line;
  int col = Pos - FBuffer.LineStart(line);
  const std::vector<int>& rows = MeasuredRows(line);
  // Counts the row starts at or before the column. With a start at 3, column 2 is on the first row
  // and column 3 on the second, so a position on a wrap counts as the beginning of the lower row.
  int k = int(std::upper_bound(rows.begin(), rows.end(), col) - rows.begin());
  return RowsBefore(line) + k;
}

void TCustomEdit::RowToLine(int Row, int& Line, int& FromCol, int& ToCol) {
  if (!Wrapping()) {
    Line = std::clamp(Row, 0, FBuffer.LineCount() - 1);
    FromCol = 0;
    ToCol = int(FBuffer.Line(Line).size());
    return;
  }
  int total = RowsBefore(FBuffer.LineCount());
  Row = std::clamp(Row, 0, std::max(total - 1, 0));
  auto it = std::upper_bound(FRowPrefix.begin(), FRowPrefix.begin() + FBuffer.LineCount() + 1, Row);
  Line = std::clamp(int(it - FRowPrefix.begin()) - 1, 0, FBuffer.LineCount() - 1);
  const std::vector<int>& rows = MeasuredRows(Line);
  int k = Row - FRowPrefix[size_t(Line)];
  FromCol = k == 0 ? 0 : rows[size_t(k - 1)];
  ToCol = k < int(rows.size()) ? rows[size_t(k)] : int(FBuffer.Line(Line).size());
}

// Call this after the buffer has changed, with the line count from before. It works out which old
// lines the change covered, so the cached rows of the others survive.
void TCustomEdit::NoteChange(int Start, int Removed, int Inserted, int OldLineCount) {
  if (FRowWidth >= 0 && int(FRowStarts.size()) == OldLineCount) {
    int newCount = FBuffer.LineCount();
    int l1 = FBuffer.LineFromChar(Start);
    int lEnd = FBuffer.LineFromChar(Start + Inserted);
    int newBlock = lEnd - l1 + 1;
    // If 10 lines became 8 and the new text ends on the line where it started, newBlock is 1 and
    // oldBlock is 1 + 2 = 3. One entry is then reset and two are erased.
    int oldBlock = newBlock - (newCount - OldLineCount);
    if (oldBlock >= 1 && l1 + oldBlock <= OldLineCount) {
      // The changed lines are measured again: their entries are fresh ones, as many as the lines now.
      const int common = std::min(oldBlock, newBlock);
      for (int i = l1; i < l1 + common; ++i) FRowStarts[size_t(i)] = TLineRows();
      const auto at = FRowStarts.begin() + l1 + common;
      if (oldBlock > newBlock) {
        FRowStarts.erase(at, at + (oldBlock - newBlock));
      } else if (newBlock > oldBlock) {
        const size_t from = size_t(l1 + common), added = size_t(newBlock - oldBlock);
        // Opens a gap for the new lines by growing the list and moving the tail back. The
        // moved-from entries in the gap are then set to unmeasured ones.
        FRowStarts.resize(FRowStarts.size() + added);
        std::move_backward(FRowStarts.begin() + std::ptrdiff_t(from), FRowStarts.end() - std::ptrdiff_t(added), FRowStarts.end());
        for (size_t i = from; i < from + added; ++i) FRowStarts[i] = TLineRows();
      }
      // Room for more lines than there are: a memo adding lines one by one grows it seldom.
      if (FRowPrefix.size() < size_t(newCount) + 1) FRowPrefix.resize(std::max(size_t(newCount) + 1, FRowPrefix.size() * 2));
      // The entry for l1 counts the rows before that line and stays right; the entries after it
      // don't.
      FRowValid = std::min(FRowValid, l1);
    } else {
      FRowWidth = -1;
    }
  } else {
    FRowWidth = -1;
  }
  if (FWideMode) {
    size_t at = std::min(size_t(std::max(Start, 0)), FWide.size());
    // The prepared units are used only if they have as many positions as went into the buffer.
    // Otherwise the inserted part is widened from the buffer.
    if (FHasPendingWide && int(FPendingWide.size()) == Inserted) FWide.replace(at, size_t(Removed), FPendingWide);
    else FWide.replace(at, size_t(Removed), AnsiToWide(FBuffer.Text(Start, Inserted)));
    // The two texts go position for position; a change that broke that is taken from the buffer.
    if (int(FWide.size()) != FBuffer.Length()) FWide = AnsiToWide(FBuffer.Text());
  }
  FHasPendingWide = false;
  TextChanged(Start, Removed, Inserted);
}

TPoint TCustomEdit::PosFromChar(int Index) {
  TRect r = GetEditRect();
  int line = FBuffer.LineFromChar(Index);
  int col = Index - FBuffer.LineStart(line);
  int row = line, rowStart = 0, rowEnd = int(FBuffer.Line(line).size());
  if (WrappingAt(r.Width())) {
    const std::vector<int>& rows = MeasuredRows(line);
    // The same row rule as in RowOfPos, with the start and end of the row kept as well, because
    // alignment needs the width of the row.
    auto it = std::upper_bound(rows.begin(), rows.end(), col);
    const int k = int(it - rows.begin());
    rowStart = k == 0 ? 0 : rows[size_t(k - 1)];
    if (it != rows.end()) rowEnd = *it;
    row = RowsBefore(line) + k;
  }
  // XOfCol measures from the start of the line, so the width up to the row's start is taken off: a
  // character 250 pixels into the line, on a row that starts at 200, is drawn 50 pixels in.
  int x = r.left + (col ? XOfCol(line, col) : 0) - (rowStart ? XOfCol(line, rowStart) : 0) - FScrollX;
  x += RowAlignOffset(line, rowStart, rowEnd);
  int y = r.top + (row - FTopLine) * LineHeight();
  return TPoint(x, y);
}

int TCustomEdit::CharFromPos(TPoint Pt) {
  TRect r = GetEditRect();
  if (!MultiLine()) {
    // The x of position 0 already includes the margin, the alignment and the scroll offset.
    int origin = PosFromChar(0).x;
    return ColOfX(0, Pt.x - origin);
  }
  int row = FTopLine + (Pt.y - r.top) / LineHeight();
  // Integer division rounds towards zero, so a point just above the rectangle would count as the
  // top row. It has to give the row before, so that dragging upwards can scroll.
  if (Pt.y < r.top) row = FTopLine - 1;
  int line, from, to;
  RowToLine(row, line, from, to);
  int origin = r.left - FScrollX - (from ? XOfCol(line, from) : 0) + RowAlignOffset(line, from, to);
  int col = std::clamp(ColOfX(line, Pt.x - origin), from, to);
  return FBuffer.LineStart(line) + col;
}

// Right or centred text: how far a row (columns [FromCol, ToCol) of a line) stands in from the
// left of the edit rectangle; a row wider than the rectangle starts at its left.
int TCustomEdit::RowAlignOffset(int Line, int FromCol, int ToCol) {
  if (FAlignment == taLeftJustify) return 0;
  int width = GetEditRect().Width();
  int tw = SpanWidth(Line, FromCol, ToCol);
  if (tw >= width) return 0;
  // In a width of 100, a row of 40 starts at 59 when right-aligned and at 30 when centred.
  return FAlignment == taRightJustify ? width - tw - 1 : (width - tw) / 2;
}

void TCustomEdit::ScrollCaret(bool MovePixels) {
  TRect r = GetEditRect();
  int line = FBuffer.LineFromChar(FCaret);
  int col = FCaret - FBuffer.LineStart(line);
  int oldX = FScrollX, oldTop = FTopLine;
  const bool wrap = WrappingAt(r.Width());
  if (MultiLine()) {
    int vis = std::max(1, r.Height() / LineHeight());  // VisibleLines() of r
    int row = RowOfPos(FCaret, wrap);
    // The view moves by no more than is needed to bring the caret's row in at the top or the
    // bottom.
    if (row < FTopLine) FTopLine = row;
    else if (row >= FTopLine + vis) FTopLine = row - vis + 1;
  }
  if (wrap) {
    FScrollX = 0;
  } else {
    int x = XOfCol(line, col);
    int w = std::max(r.Width() - 1, 1);
    // Sideways the view jumps a third of its width further than needed, so typing at the edge
    // doesn't scroll for each letter. With w 300 and no offset, a caret at 310 gives FScrollX 110
    // and shows at 200.
    if (x < FScrollX) FScrollX = std::max(0, x - w / 3);
    else if (x > FScrollX + w) FScrollX = x - w + w / 3;
    if (!MultiLine()) {
      // Scrolled further than the text needs: bring the end back to the right edge.
      int tw = SpanWidth(0, 0, int(FBuffer.Line(0).size()));
      // After deletions the text may no longer reach the right edge. With a text of 350, w 300 and
      // FScrollX 120, the offset falls to 51.
      if (FScrollX > 0 && tw - FScrollX < w) FScrollX = std::max(0, std::min(FScrollX, tw - w + 1));
    }
  }
  if (oldX != FScrollX || oldTop != FTopLine) {
    // Moving the existing pixels leaves just the uncovered strip to repaint, but it is right only
    // when the view moved up or down. A sideways change repaints everything.
    if (MovePixels && FHandle && MultiLine() && oldX == FScrollX) ScrollWindow(FHandle, 0, (oldTop - FTopLine) * LineHeight(), &r, &r);
    else Invalidate();
    UpdateScrollBars(&r, wrap);  // neither changed the edit rectangle
  }
}

void TCustomEdit::UpdateCaret() {
  // SetCaretPos moves whatever caret the thread has at the moment, so an edit without the focus
  // must not call it.
  if (!FHandle || GetFocus() != FHandle) return;
  TPoint p = PosFromChar(FCaret);
  SetCaretPos(p.x, p.y);
}

void TCustomEdit::UpdateScrollBars() { UpdateScrollBars(nullptr, false); }

void TCustomEdit::UpdateScrollBars(const TRect* EditRect, bool Wrap) {
  if (!FHandle || !MultiLine()) return;
  DWORD st = FScrollBarsWanted;
  if (st & WS_VSCROLL) {
    // RowCount() and VisibleLines() of one look at the edit rectangle.
    const TRect r = EditRect ? *EditRect : GetEditRect();
    if (!EditRect) Wrap = WrappingAt(r.Width());
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // Windows lets the thumb go as far as nMax - nPage + 1. With 50 rows and 10 visible that is 49
    // - 10 + 1 = 40, the same limit that WM_VSCROLL applies to FTopLine.
    si.nMax = (Wrap ? RowsBefore(FBuffer.LineCount()) : FBuffer.LineCount()) - 1;
    si.nPage = UINT(std::max(1, r.Height() / LineHeight()));
    si.nPos = FTopLine;
    SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
  }
  if (st & WS_HSCROLL) {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // FMaxWidthSeen is the widest line met by ReplaceRange, so the range is found without
    // measuring the whole text.
    si.nMax = std::max(FMaxWidthSeen, GetEditRect().Width());
    si.nPage = UINT(std::max(GetEditRect().Width(), 1));
    si.nPos = FScrollX;
    SetScrollInfo(FHandle, SB_HORZ, &si, TRUE);
  }
}

void TCustomEdit::InvalidateLines(int From, int To) {
  if (!FHandle) return;
  if (!MultiLine()) {
    Invalidate();
    return;
  }
  int lh = LineHeight();
  TRect r = GetClientRect();
  const TRect e = EditRectIn(r);
  const bool wrap = WrappingAt(e.Width());
  auto rowOfLine = [&](int Line) { return wrap ? RowsBefore(Line) : Line; };  // RowOfLine's
  int last = FBuffer.LineCount() - 1;
  int y1 = e.top + (rowOfLine(std::min(From, last)) - FTopLine) * lh;
  // When the range reaches the last line, the area down to the bottom is repainted as well, which
  // wipes rows left behind by deleted lines.
  int y2 = To >= last ? int(r.bottom) : e.top + (rowOfLine(To + 1) - FTopLine) * lh;
  if (y2 < 0 || y1 > r.bottom) return;
  r.top = std::max(y1, 0);
  r.bottom = std::min(y2, int(r.bottom));
  InvalidateRect(FHandle, &r, TRUE);
}

// ---- changing the text ----------------------------------------------------------------------------

void TCustomEdit::SetSel(int Anchor, int Caret, bool Scroll) {
  int len = FBuffer.Length();
  // Callers may pass positions outside the text. Both ends are brought into range here, before
  // they are used to look up lines.
  Anchor = std::clamp(Anchor, 0, len);
  Caret = std::clamp(Caret, 0, len);
  // A position never falls between CR and LF, nor inside a character.
  auto fix = [&](int p) {
    int l = FBuffer.LineFromChar(p);
    int ls = FBuffer.LineStart(l);
    return ls + CharStart(l, std::min(p - ls, int(FBuffer.Line(l).size())));
  };
  Anchor = fix(Anchor);
  Caret = fix(Caret);
  if (Anchor == FAnchor && Caret == FCaret) {
    if (Scroll) ScrollCaret();
    UpdateCaret();
    return;
  }
  // The lines of the old selection are noted before the fields change, because their highlight has
  // to be painted away.
  int oldA = FBuffer.LineFromChar(std::min(FAnchor, FCaret)), oldB = FBuffer.LineFromChar(std::max(FAnchor, FCaret));
  FAnchor = Anchor;
  FCaret = Caret;
  // Moving the caret ends a run of typing or deleting, so the next key starts a new undo step.
  FUndo.Run = TUndoRun::None;
  if (Scroll) ScrollCaret();
  int a = FBuffer.LineFromChar(std::min(Anchor, Caret)), b = FBuffer.LineFromChar(std::max(Anchor, Caret));
  InvalidateLines(std::min(a, oldA), std::max(b, oldB));
  UpdateCaret();
}

// The one path by which edits of a range reach the buffer. It checks neither read-only nor the
// length limit; InsertText and InsertWideText do that before calling it.
void TCustomEdit::ReplaceRange(int Start, int Count, std::string_view S, bool CanUndo, TUndoRun Run) {
  int len = FBuffer.Length();
  Start = std::clamp(Start, 0, len);
  Count = std::clamp(Count, 0, len - Start);
  AnsiString removed = FBuffer.Text(Start, Count);
  if (removed.empty() && S.empty()) return;
  WideString removedWide = FWideMode ? FWide.substr(size_t(Start), size_t(Count)) : WideString();
  int firstLine = FBuffer.LineFromChar(Start);
  int linesBefore = FBuffer.LineCount();
  FBuffer.Replace(Start, Count, S);
  // Taken from the change in length and not from S.size(), because a lone CR or LF in S becomes
  // two positions: "a\nb" has 3 bytes and adds 4.
  int insertedLen = FBuffer.Length() - (len - Count);
  NoteChange(Start, Count, insertedLen, linesBefore);
  if (CanUndo) {
    bool merge = false;
    // A key joins the previous step if it continues it. An "a" typed at 5 is recorded as Start 5
    // and InsertedLen 1, so a "b" typed at 6 fits, as 5 + 1 = 6. A Backspace must end where the
    // last one began, and a Delete must be at the same place.
    if (FUndo.Valid && Run != TUndoRun::None && FUndo.Run == Run) {
      switch (Run) {
        case TUndoRun::Typing: merge = Count == 0 && FUndo.Start + FUndo.InsertedLen == Start; break;
        case TUndoRun::Backspace: merge = S.empty() && FUndo.InsertedLen == 0 && Start + Count == FUndo.Start; break;
        case TUndoRun::Delete: merge = S.empty() && FUndo.InsertedLen == 0 && Start == FUndo.Start; break;
        case TUndoRun::None: break;
      }
    }
    if (!merge) {
      FUndo.Valid = true;
      FUndo.Start = Start;
      FUndo.Removed = removed;
      FUndo.RemovedWide = removedWide;
      FUndo.InsertedLen = insertedLen;
    } else if (Run == TUndoRun::Typing) {
      FUndo.InsertedLen += insertedLen;
    } else if (Run == TUndoRun::Backspace) {
      // Backspace works from right to left, so the newly removed text goes in front and the step
      // starts earlier. Delete stays in place and adds its text at the end.
      FUndo.Removed.insert(0, removed);
      FUndo.RemovedWide.insert(0, removedWide);
      FUndo.Start = Start;
    } else {
      FUndo.Removed += removed;
      FUndo.RemovedWide += removedWide;
    }
    FUndo.Run = Run;
  } else {
    FUndo.Run = TUndoRun::None;
  }
  FModified = true;
  int caret = Start + insertedLen;
  FAnchor = FCaret = caret;
  // When the number of lines changes, everything below moves too, so the repaint runs to the end
  // of the text.
  if (FBuffer.LineCount() != linesBefore) InvalidateLines(firstLine, std::max(FBuffer.LineCount(), linesBefore));
  else InvalidateLines(firstLine, FBuffer.LineFromChar(caret));
  int caretLine = FBuffer.LineFromChar(caret);
  int w = SpanWidth(caretLine, 0, int(FBuffer.Line(caretLine).size()));
  FMaxWidthSeen = std::max(FMaxWidthSeen, w);
  // SetSel can end the current run, so it is saved around the call. Otherwise each typed letter
  // could become an undo step of its own.
  TUndoRun saved = FUndo.Run;
  SetSel(caret, caret);
  FUndo.Run = saved;
  UpdateScrollBars();
  SendChange();
}

bool TCustomEdit::InsertText(std::string_view S, bool Typed) {
  // The two insert functions hand over to each other by mode, and each does so only in the mode
  // the other handles, so the calls can't go round in circles.
  if (FWideMode) return InsertWideText(AnsiToWide(S), Typed);
  if (FReadOnly) return false;
  AnsiString t(S);
  if (!InsertAccepted(PrepareInsert(t, MultiLine(), FCharCase, FEditStyle & ES_NUMBER, InsertRoom()), FHandle)) return false;
  // Nothing to insert and nothing selected would be an empty change. With a selection, an empty
  // text still goes on and deletes it.
  if (t.empty() && GetSelLength() == 0) return false;
  ReplaceRange(GetSelStart(), GetSelLength(), t, true, Typed ? TUndoRun::Typing : TUndoRun::None);
  return true;
}

bool TCustomEdit::InsertWideText(std::u16string_view S, bool Typed) {
  if (!FWideMode) return InsertText(WideToAnsi(S), Typed);
  if (FReadOnly) return false;
  WideString t(S);
  if (!InsertAccepted(PrepareInsert(t, MultiLine(), FCharCase, FEditStyle & ES_NUMBER, InsertRoom()), FHandle)) return false;
  if (t.empty() && GetSelLength() == 0) return false;
  ReplaceRangeWide(GetSelStart(), GetSelLength(), t, true, Typed ? TUndoRun::Typing : TUndoRun::None);
  return true;
}

int TCustomEdit::InsertRoom() const {
  // The selection is about to be replaced, so its length counts as free. With a limit of 10, 8
  // positions used and 3 of them selected, there is room for 10 - (8 - 3) = 5. A text already over
  // the limit gives 0, and no limit gives -1.
  return FMaxLength > 0 ? std::max(FMaxLength - (FBuffer.Length() - GetSelLength()), 0) : -1;
}

void TCustomEdit::ReplaceRangeWide(int Start, int Count, std::u16string_view S, bool CanUndo, TUndoRun Run) {
  WideString w = CrLfBreaks(S);
  FPendingWide = w;
  FHasPendingWide = FWideMode;
  ReplaceRange(Start, Count, UnitsToAnsi(w), CanUndo, Run);
  // ReplaceRange can return early without reaching NoteChange, which is where the flag is normally
  // cleared. Left set, it could attach this text to a later change.
  FHasPendingWide = false;
}

void TCustomEdit::SendChange() {
  // A handler that changes the text again while being notified doesn't cause a second
  // notification. The flag is cleared on an exception too, or the edit would stay silent from then
  // on.
  if (FInChange) return;
  FInChange = true;
  try {
    // The parent reflects the notification back as CN_COMMAND; without a window there is no parent
    // to go through and the edit takes it directly.
    HWND parent = FHandle ? ::GetParent(FHandle) : nullptr;
    if (parent && !FCreating)
      SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetWindowLongPtr(FHandle, GWLP_ID), EN_CHANGE), LPARAM(FHandle));
    else if (!parent)
      Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), LPARAM(FHandle));
  } catch (...) {
    FInChange = false;
    throw;
  }
  FInChange = false;
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// ---- keyboard -------------------------------------------------------------------------------------

bool TCustomEdit::EditKeyDown(Word Key, TShiftState Shift) {
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  int line = FBuffer.LineFromChar(FCaret);
  int col = FCaret - FBuffer.LineStart(line);
  // With Shift the anchor stays and the selection grows; without it both ends go to the new place.
  auto moveTo = [&](int p) { SetSel(shift ? FAnchor : p, p); };
  // Skips blanks to the left, then one run of either word characters or punctuation. In "one two"
  // it goes from 7 to 4 and from there to 0. At the start of a line it goes to the end of the line
  // before.
  auto wordLeft = [&](int p) {
    if (p == 0) return 0;
    int l = FBuffer.LineFromChar(p);
    int ls = FBuffer.LineStart(l);
    if (p == ls) return std::max(0, FBuffer.LineStart(l - 1) + int(FBuffer.Line(l - 1).size()));
    const AnsiString& s = FBuffer.Line(l);
    int c = p - ls;
    while (c > 0 && static_cast<unsigned char>(s[size_t(c - 1)]) <= ' ') --c;
    bool w = c > 0 && IsWordChar(static_cast<unsigned char>(s[size_t(c - 1)]));
    while (c > 0 && static_cast<unsigned char>(s[size_t(c - 1)]) > ' ' && IsWordChar(static_cast<unsigned char>(s[size_t(c - 1)])) == w) --c;
    return ls + c;
  };
  // Skips the run under the caret and then the blanks after it, so in "one two" it goes from 0 to
  // 4. At the end of a line it goes to the start of the next.
  auto wordRight = [&](int p) {
    int l = FBuffer.LineFromChar(p);
    int ls = FBuffer.LineStart(l);
    const AnsiString& s = FBuffer.Line(l);
    int c = p - ls;
    if (c >= int(s.size())) return l + 1 < FBuffer.LineCount() ? FBuffer.LineStart(l + 1) : p;
    bool w = IsWordChar(static_cast<unsigned char>(s[size_t(c)]));
    if (static_cast<unsigned char>(s[size_t(c)]) > ' ')
      while (c < int(s.size()) && static_cast<unsigned char>(s[size_t(c)]) > ' ' && IsWordChar(static_cast<unsigned char>(s[size_t(c)])) == w) ++c;
    while (c < int(s.size()) && static_cast<unsigned char>(s[size_t(c)]) <= ' ') ++c;
    return ls + c;
  };
  switch (Key) {
    case VK_LEFT:
      // A plain arrow key with text selected drops the selection and puts the caret at its near
      // end, without a further step.
      if (!shift && GetSelLength() > 0 && !ctrl) { SetSel(GetSelStart(), GetSelStart()); return true; }
      if (ctrl) moveTo(wordLeft(FCaret));
      else if (col > 0) moveTo(FBuffer.LineStart(line) + CharStart(line, col - 1));
      else if (line > 0) moveTo(FBuffer.LineStart(line - 1) + int(FBuffer.Line(line - 1).size()));
      else moveTo(FCaret);
      return true;
    case VK_RIGHT:
      if (!shift && GetSelLength() > 0 && !ctrl) { int e = GetSelStart() + GetSelLength(); SetSel(e, e); return true; }
      if (ctrl) moveTo(wordRight(FCaret));
      else if (col < int(FBuffer.Line(line).size())) moveTo(FBuffer.LineStart(line) + CharEnd(line, col));
      else if (line + 1 < FBuffer.LineCount()) moveTo(FBuffer.LineStart(line + 1));
      else moveTo(FCaret);
      return true;
    case VK_HOME:
      moveTo(ctrl ? 0 : FBuffer.LineStart(line));
      return true;
    case VK_END:
      moveTo(ctrl ? FBuffer.Length() : FBuffer.LineStart(line) + int(FBuffer.Line(line).size()));
      return true;
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: {
      if (!MultiLine()) return false;
      // By visual rows, keeping the caret's x.
      int row = RowOfPos(FCaret);
      // A page is one row less than what is visible, so one row of the old view stays in sight.
      int step = (Key == VK_UP || Key == VK_DOWN) ? 1 : std::max(1, VisibleLines() - 1);
      int target = (Key == VK_UP || Key == VK_PRIOR) ? row - step : row + step;
      target = std::clamp(target, 0, std::max(RowCount() - 1, 0));
      int x = PosFromChar(FCaret).x;
      if (Key == VK_PRIOR || Key == VK_NEXT) {
        // The view moves by as many rows as the caret does, which keeps the caret at the same
        // height in the window unless a limit is reached.
        FTopLine = std::clamp(FTopLine + (target - row), 0, std::max(0, RowCount() - 1));
        Invalidate();
      }
      int tl, from, to;
      RowToLine(target, tl, from, to);
      int origin = GetEditRect().left - FScrollX - (from ? XOfCol(tl, from) : 0);
      int c = std::clamp(ColOfX(tl, x - origin), from, to);
      // The end of a wrapped row is the next row's start: stay on this row.
      if (c == to && to < int(FBuffer.Line(tl).size()) && to > from) --c;
      moveTo(FBuffer.LineStart(tl) + c);
      return true;
    }
    case VK_DELETE:
      // The older clipboard keys are sent as messages, as in EditChar, so they follow the same
      // route as the Ctrl keys.
      if (shift && !ctrl) { Perform(WM_CUT); return true; }
      if (FReadOnly) return true;
      if (GetSelLength() > 0) ClearSelection();
      else if (FCaret < FBuffer.Length()) {
        int end = ctrl ? wordRight(FCaret) : FBuffer.LineStart(line) + CharEnd(line, col);
        if (col == int(FBuffer.Line(line).size())) end = FCaret + 2;  // the line break goes whole
        ReplaceRange(FCaret, end - FCaret, "", true, TUndoRun::Delete);
      }
      return true;
    case VK_INSERT:
      if (ctrl && !shift) { Perform(WM_COPY); return true; }
      if (shift && !ctrl) { Perform(WM_PASTE); return true; }
      return false;
    case VK_ESCAPE:
      if (!CanRestoreEntryText()) return false;
      RestoreEntryText();
      return true;
    default: return false;
  }
}

void TCustomEdit::WideChar(WPARAM WParam) {
  char16_t unit = WideCharOf(WParam);
  bool parked = (WParam >> 16) != 0 && (WParam & 0xFFFF) == 255;
  // Key handlers see the character in the code page.
  char seen = parked ? char(255) : rtl::cp1251::FromCodePoint(unit);
  char ch = seen;
  // The handler gets ch by reference and may replace it or set it to 0 to swallow the key. Only an
  // unchanged character is inserted from the UTF-16 unit, since ch can't hold one the code page
  // lacks.
  if (DoKeyPress(ch)) return;
  if (ch == 0) return;
  // A handler's replacement goes in as it is; control characters are the edit's keys.
  if (ch != seen || unit < 32 || unit == 0x7F) {
    EditChar(ch);
    return;
  }
  InsertWideText(std::u16string_view(&unit, 1), true);
}

void TCustomEdit::TypedChar(char Ch, char32_t Held) {
  if (Ch == '\x98') {
    // The byte the code page leaves unassigned is no character: alone it would cut a held one.
    AnsiString held;
    // Without a held code the string stays empty, so the key is refused with a beep.
    if (Held) AppendHeldChar(held, Held);
    if (held.size() > 1) EditHeldChar(held);
    else MessageBeep(0);
    return;
  }
  EditChar(Ch);
}

void TCustomEdit::EditHeldChar(const AnsiString& Held) { InsertText(Held, true); }

void TCustomEdit::EditChar(char Ch) {
  unsigned char c = static_cast<unsigned char>(Ch);
  // Ctrl with a letter arrives as the letter's place in the alphabet: 3 for C, 22 for V, 24 for X
  // and 26 for Z.
  switch (c) {
    case 1: SelectAll(); return;  // Ctrl+A
    // The clipboard keys go through the messages, so a control that refuses WM_PASTE or WM_CUT
    // refuses them by keyboard too.
    case 3: Perform(WM_COPY); return;
    case 22: Perform(WM_PASTE); return;
    case 24: Perform(WM_CUT); return;
    case 26: Undo(); return;
    case 8: {
      if (FReadOnly) return;
      if (GetSelLength() > 0) { ClearSelection(); return; }
      if (FCaret == 0) return;
      int line = FBuffer.LineFromChar(FCaret);
      int ls = FBuffer.LineStart(line);
      // At the start of a line the character before the caret is the break, which goes as a whole:
      // with the line and the caret at 10, start is 8. Elsewhere CharStart finds where a character
      // of several positions begins.
      int start = FCaret == ls ? FCaret - 2 : ls + CharStart(line, FCaret - ls - 1);
      ReplaceRange(start, FCaret - start, "", true, TUndoRun::Backspace);
      return;
    }
    case 0x7F: {  // Ctrl+Backspace: the word before the caret
      if (FReadOnly) return;
      // The old caret is kept because the next call moves it, selecting back over the word as
      // Ctrl+Shift+Left does.
      int p = FCaret;
      EditKeyDown(VK_LEFT, TShiftState{ssCtrl, ssShift});
      ReplaceRange(GetSelStart(), p - GetSelStart(), "", true);
      return;
    }
    case '\r': case '\n':
      // Ctrl+Enter arrives as LF, so a new line can be typed even where plain Enter is left to the
      // form.
      if (MultiLine() && (WantReturns() || c == '\n' || (GetKeyState(VK_CONTROL) & 0x8000))) InsertText("\r\n", true);
      return;
    case '\t':
      if (MultiLine()) InsertText("\t", true);
      return;
    case 27: return;
    default:
      if (c < 32) return;
      {
        char s[2] = {Ch, 0};
        InsertText(std::string_view(s, 1), true);
      }
  }
}

// ---- mouse ----------------------------------------------------------------------------------------

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int p = CharFromPos(TPoint(X, Y));
  if (Shift.Contains(ssDouble)) {
    // The word under the mouse.
    int line = FBuffer.LineFromChar(p);
    int ls = FBuffer.LineStart(line);
    const AnsiString& s = FBuffer.Line(line);
    int a = p - ls, b = a;
    // Sorts characters into blanks, word characters and others; a double click takes the run of
    // one kind around the mouse. In "foo, bar" a click on "o" selects "foo", and one on the comma
    // selects it with the space after it.
    auto cls = [&](int i) { unsigned char c = static_cast<unsigned char>(s[size_t(i)]); return c <= ' ' ? 0 : IsWordChar(c) ? 1 : 2; };
    if (a < int(s.size()) || a > 0) {
      // Behind the last character there is nothing to look at, so the one before decides.
      int k = a < int(s.size()) ? cls(a) : cls(a - 1);
      while (a > 0 && cls(a - 1) == k) --a;
      while (b < int(s.size()) && cls(b) == k) ++b;
      while (b < int(s.size()) && cls(b) == 0 && k != 0) ++b;  // with the spaces after it
    }
    SetSel(ls + a, ls + b);
    // Mouse moves that follow a double click must not shrink the selected word to a drag.
    FSelecting = false;
    return;
  }
  if (FFocusedByClick) {
    FFocusedByClick = false;
  }
  SetSel(Shift.Contains(ssShift) ? FAnchor : p, p);
  FSelecting = true;
}

void TCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FSelecting && Shift.Contains(ssLeft)) SetSel(FAnchor, CharFromPos(TPoint(X, Y)));
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FSelecting = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomEdit::EntryTextChanged() const {
  // The comparison builds the whole text, so the cheap tests come first.
  return FEntryKnown && FModified && !FReadOnly && !MultiLine() && FBuffer.Text() != FEntryText;
}

void TCustomEdit::RestoreEntryText() {
  // The restore is itself recorded for undo, so Undo brings the typed text back. FModified is
  // cleared afterwards because ReplaceRange sets it.
  ReplaceRange(0, FBuffer.Length(), FEntryText, true);
  FModified = false;
  SelectAll();
}

void TCustomEdit::DoEnter() {
  // The text on entry is recorded before the inherited DoEnter runs, and only for a single-line
  // edit.
  FEntryKnown = !MultiLine();
  if (FEntryKnown) FEntryText = FBuffer.Text();
  // Tabbing in selects all; a click places the caret where it lands.
  if (FAutoSelect && !MultiLine() && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TCustomControl::DoEnter();
}

void TCustomEdit::DoExit() { TCustomControl::DoExit(); }

// ---- painting -------------------------------------------------------------------------------------

void TCustomEdit::DrawLine(TCanvas* C, int Line, int FromCol, int ToCol, int Y, int SelA, int SelB, bool ShowSel) {
  HDC dc = C->Handle();
  int ls = FBuffer.LineStart(Line);
  int x = PosFromChar(ls + FromCol).x;
  COLORREF fg = ColorToRGB(GetEnabled() ? GetFont()->GetColor() : clGrayText);
  SetBkMode(dc, TRANSPARENT);
  // The selection is cut to the columns of this row, and one that lies outside it becomes empty.
  // With nothing to highlight, a and b both equal FromCol and the third run below draws the whole
  // row.
  int a = std::clamp(SelA - ls, FromCol, ToCol), b = std::clamp(SelB - ls, FromCol, ToCol);
  if (!ShowSel || SelA == SelB) a = b = FromCol;
  // Skip what lies left of the visible area so a long line costs what shows.
  TRect r = GetEditRect();
  int first = FromCol, xf = x;
  while (first < ToCol && xf + CharWidthAt(Line, first) < r.left) {
    xf += CharWidthAt(Line, first);
    first = CharEnd(Line, first);
  }
  int last = first, xl = xf;
  while (last < ToCol && xl < r.right) {
    xl += CharWidthAt(Line, last);
    last = CharEnd(Line, last);
  }
  // A password isn't drawn from FWide, so its units don't reach the screen even in wide mode.
  bool wide = FWideMode && !FPasswordChar;
  auto run = [&](int from, int to, bool sel) {
    // Each of the three runs is cut to the columns that show, and its x is counted from the first
    // of those, not from the start of the line.
    from = std::max(from, first);
    to = std::min(to, last);
    if (from >= to) return;
    int x0 = xf + SpanWidth(Line, first, from);
    int w = SpanWidth(Line, from, to);
    if (sel) {
      RECT sr{x0, Y, x0 + w, Y + FLineHeight};
      formspaint::FillRect(dc, sr, ColorToRGB(clHighlight));
      SetTextColor(dc, ColorToRGB(clHighlightText));
    } else {
      SetTextColor(dc, fg);
    }
    // Tabs and other control characters are drawn as blanks of their width.
    if (wide) {
      WideString piece = FWide.substr(size_t(ls + from), size_t(to - from));
      for (char16_t& ch : piece)
        if (ch < 32) ch = u' ';
      TextOutW(dc, x0, Y, piece.data(), int(piece.size()));
      return;
    }
    AnsiString piece = ShownPiece(Line, from, to);
    TextOutA(dc, x0, Y, piece.data(), int(piece.size()));
  };
  run(FromCol, a, false);
  run(a, b, true);
  run(b, ToCol, false);
  // A selected line break shows as a small block.
  int end = int(FBuffer.Line(Line).size());
  // The block is drawn on the last row of a line when the selection covers the break behind it.
  // For a line at 10 with 5 characters, SelA must be at most 15 and SelB above 15.
  if (ToCol == end && ShowSel && MultiLine() && SelA <= ls + end && SelB > ls + end && Line + 1 < FBuffer.LineCount()) {
    int ex = x + SpanWidth(Line, FromCol, end);
    RECT sr{ex, Y, ex + CharWidth(' '), Y + FLineHeight};
    formspaint::FillRect(dc, sr, ColorToRGB(clHighlight));
  }
}

void TCustomEdit::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  EnsureMetrics();
  TRect client = GetClientRect();
  // The parent's colour message decides the background: a handler that leaves the device context
  // transparent has the edit's erase draw it (a see-through edit shows its parent there).
  SetBkMode(dc, OPAQUE);
  // A read-only or disabled edit asks for the colours of static text, as the standard Windows edit
  // does.
  const UINT colorMsg = FReadOnly || !GetEnabled() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  if (Parent() && Parent()->HandleAllocated())
    SendMessage(Parent()->Handle(), colorMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(FHandle));
  else
    Perform(CN_BASE + colorMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(FHandle));
  if (GetBkMode(dc) == TRANSPARENT) Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  else formspaint::FillRect(dc, client, ColorToRGB(FColor));
  c->Font()->Assign(GetFont());
  SelectObject(dc, GetFont()->Handle());
  TRect r = GetEditRect();
  // The clip rectangle added next is for the text alone; RestoreDC at the end removes it from the
  // device context.
  SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  bool showSel = Focused() || !FHideSelection;
  int sa = GetSelStart(), sb = sa + GetSelLength();
  if (!MultiLine()) {
    DrawLine(c, 0, 0, int(FBuffer.Line(0).size()), r.top, sa, sb, showSel);
  } else {
    // Only the rows inside the area being painted.
    int lh = FLineHeight;
    RECT clip{};
    GetClipBox(dc, &clip);
    int rows = RowCount();
    // Converts the clip's pixels to rows. With lines of 13 pixels and FTopLine 20, a clip that
    // starts 30 pixels down begins at row 22.
    int from = std::max(FTopLine, FTopLine + (int(clip.top) - r.top) / lh);
    int to = std::min(rows - 1, FTopLine + (int(clip.bottom) - r.top) / lh);
    for (int row = from; row <= to; ++row) {
      int line, a, b;
      RowToLine(row, line, a, b);
      DrawLine(c, line, a, b, r.top + (row - FTopLine) * lh, sa, sb, showSel);
    }
  }
  RestoreDC(dc, -1);
}

// ---- messages -------------------------------------------------------------------------------------

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: {
      // Tells dialog key handling that the edit needs characters and arrow keys. All keys are
      // claimed only by a multi-line edit that wants Enter.
      Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      if (MultiLine() && WantReturns()) Message.Result |= DLGC_WANTALLKEYS;
      return;
    }
    case CM_WANTSPECIALKEY:
      // Esc is claimed only while there is an entry text to go back to; otherwise the inherited
      // handling gets the request.
      if (Message.WParam == VK_ESCAPE && CanRestoreEntryText()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_KEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      if (DoKeyDown(key, Message.LParam)) return;
      // A key handler may set the key to 0 to stop the edit from acting on it.
      if (key != 0) EditKeyDown(key, KeyDataToShiftState(Message.LParam));
      return;
    }
    case WM_CHAR: {
      // The window may have become a Unicode one since it was created, so this is checked again
      // before character and text messages.
      if (!FWideMode && FHandle && IsWindowUnicode(FHandle)) KeepWideText();
      if (FWideMode) {
        WideChar(Message.WParam);
        return;
      }
      char ch = static_cast<char>(Message.WParam);
      if (DoKeyPress(ch)) return;
      if (ch != 0) TypedChar(ch, HeldCharOf(Message.WParam));
      return;
    }
    case WM_SETFOCUS: {
      TCustomControl::Dispatch(Message);
      // The inherited handling may run code that destroys the window, so the handle is looked at
      // again before a caret is made for it.
      if (!FHandle) return;
      CreateCaret(FHandle, nullptr, 1, LineHeight());
      UpdateCaret();
      ShowCaret(FHandle);
      Invalidate();
      return;
    }
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      // The caret is a shared resource and is given up with the focus. A drag in progress ends
      // here as well.
      DestroyCaret();
      FSelecting = false;
      Invalidate();
      return;
    // A Unicode window's text messages carry UTF-16.
    case WM_SETTEXT:
      if (!FWideMode && FHandle && IsWindowUnicode(FHandle)) KeepWideText();
      if (FWideMode) SetWideText(Message.LParam ? reinterpret_cast<const char16_t*>(Message.LParam) : u"");
      else SetText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.Result = 1;
      return;
    case WM_GETTEXT:
      if (!FWideMode && FHandle && IsWindowUnicode(FHandle)) KeepWideText();
      if (FWideMode) Message.Result = CopyWideTextToMessageBuffer(FWide, Message.WParam, Message.LParam);
      else Message.Result = CopyTextToMessageBuffer(GetText(), Message.WParam, Message.LParam);
      return;
    case WM_GETTEXTLENGTH: Message.Result = FBuffer.Length(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_CLEAR: ClearSelection(); return;
    // The result is read before Undo runs, because Undo writes a new step into FUndo.
    case WM_UNDO: case EM_UNDO: Message.Result = FUndo.Valid; Undo(); return;
    case EM_CANUNDO: Message.Result = FUndo.Valid; return;
    case EM_EMPTYUNDOBUFFER: ClearUndo(); return;
    case EM_GETSEL: {
      DWORD s = DWORD(GetSelStart()), e = DWORD(GetSelStart() + GetSelLength());
      if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = s;
      if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = e;
      // The packed result has 16 bits for each end, so larger positions are reported as 0xFFFF.
      // The two pointers give the full values.
      Message.Result = MAKELONG(std::min<DWORD>(s, 0xFFFF), std::min<DWORD>(e, 0xFFFF));
      return;
    }
    case EM_SETSEL: {
      int s = int(Message.WParam), e = int(Message.LParam);
      // A start of -1 drops the selection at the caret. An end of -1 means the end of the text, so
      // 0 and -1 select everything.
      if (s == -1) { SetSel(FCaret, FCaret); return; }
      if (e == -1) e = FBuffer.Length();
      SetSel(s, e);
      return;
    }
    case EM_GETRECT:
      if (Message.LParam) *reinterpret_cast<RECT*>(Message.LParam) = GetEditRect();
      return;
    case EM_SETRECT: case EM_SETRECTNP:
      if (Message.LParam) {
        FHasRect = true;
        FRect = *reinterpret_cast<const RECT*>(Message.LParam);
      } else {
        // A null rectangle goes back to the one calculated from the margins. EM_SETRECTNP does the
        // same work without a repaint.
        FHasRect = false;
      }
      if (Message.Msg == EM_SETRECT) Invalidate();
      UpdateCaret();
      return;
    case EM_LINEFROMCHAR: {
      int i = int(Message.WParam);
      Message.Result = FBuffer.LineFromChar(i < 0 ? GetSelStart() : i);
      return;
    }
    case EM_LINEINDEX: {
      int l = int(Message.WParam);
      if (l < 0) l = FBuffer.LineFromChar(FCaret);
      Message.Result = l >= FBuffer.LineCount() ? -1 : FBuffer.LineStart(l);
      return;
    }
    case EM_LINELENGTH: {
      int i = int(Message.WParam);
      // The parameter is a character position, not a line number; a negative one means the caret's
      // line.
      Message.Result = int(FBuffer.Line(FBuffer.LineFromChar(i < 0 ? FCaret : i)).size());
      return;
    }
    case EM_GETLINECOUNT: Message.Result = FBuffer.LineCount(); return;
    case EM_GETLINE: {
      int l = int(Message.WParam);
      auto* buf = reinterpret_cast<char*>(Message.LParam);
      if (!buf || l < 0 || l >= FBuffer.LineCount()) { Message.Result = 0; return; }
      // The first word of the buffer holds its size.
      WORD size = *reinterpret_cast<WORD*>(buf);
      const AnsiString& s = FBuffer.Line(l);
      // The size has been copied out by now, which matters because the text overwrites it. No
      // terminating zero is added; the result tells how many bytes were written.
      int n = std::min<int>(size, int(s.size()));
      memcpy(buf, s.data(), size_t(n));
      Message.Result = n;
      return;
    }
    case EM_POSFROMCHAR: {
      int i = int(Message.WParam);
      // Behind the last character there is no character to report; an empty text reports its origin.
      if (i < 0 || (i >= FBuffer.Length() && FBuffer.Length() > 0)) { Message.Result = -1; return; }
      TPoint p = PosFromChar(i);
      // The coordinates go through a signed short, so a position scrolled out to the left or above
      // comes back as negative.
      Message.Result = MAKELONG(WORD(short(p.x)), WORD(short(p.y)));
      return;
    }
    case EM_CHARFROMPOS: {
      TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      int i = CharFromPos(p);
      Message.Result = MAKELONG(WORD(i), WORD(FBuffer.LineFromChar(i)));
      return;
    }
    case EM_REPLACESEL: {
      if (!FWideMode && FHandle && IsWindowUnicode(FHandle)) KeepWideText();
      if (FWideMode) {
        const char16_t* w = reinterpret_cast<const char16_t*>(Message.LParam);
        // Goes straight to the replacement, without the read-only test and the filters that typed
        // text passes. WParam says whether the change can be undone.
        ReplaceRangeWide(GetSelStart(), GetSelLength(), w ? std::u16string_view(w) : std::u16string_view(), Message.WParam != 0);
        return;
      }
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      AnsiString t = s ? AnsiString(s) : AnsiString();
      ReplaceRange(GetSelStart(), GetSelLength(), t, Message.WParam != 0);
      return;
    }
    case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char>(Message.WParam)); Invalidate(); return;
    case EM_GETPASSWORDCHAR: Message.Result = static_cast<unsigned char>(FPasswordChar); return;
    case EM_LIMITTEXT: SetMaxLength(int(Message.WParam)); return;
    case EM_SETREADONLY: SetReadOnly(Message.WParam != 0); Message.Result = 1; return;
    case EM_GETMODIFY: Message.Result = FModified; return;
    case EM_SETMODIFY: FModified = Message.WParam != 0; return;
    case EM_SETMARGINS: {
      // EC_USEFONTINFO has both margin bits set, so it has to be tested before them.
      if (Message.WParam == EC_USEFONTINFO) { FLeftMargin = FRightMargin = 1; }
      else {
        if (Message.WParam & EC_LEFTMARGIN) FLeftMargin = LOWORD(Message.LParam);
        if (Message.WParam & EC_RIGHTMARGIN) FRightMargin = HIWORD(Message.LParam);
      }
      // Margins have no effect on an explicit rectangle, so that one is dropped.
      FHasRect = false;
      Invalidate();
      UpdateCaret();
      return;
    }
    case EM_GETMARGINS: Message.Result = MAKELONG(FLeftMargin, FRightMargin); return;
    case EM_SCROLLCARET: ScrollCaret(); UpdateCaret(); return;
    case EM_LINESCROLL: {
      if (MultiLine()) {
        // LParam counts rows and WParam characters, each taken as wide as an "x". The top row may
        // go as far as the last row of the text.
        FTopLine = std::clamp(FTopLine + int(Message.LParam), 0, std::max(0, RowCount() - 1));
        FScrollX = std::max(0, FScrollX + int(Message.WParam) * CharWidth('x'));
        Invalidate();
        UpdateScrollBars();
        UpdateCaret();
      }
      Message.Result = 1;
      return;
    }
    case WM_VSCROLL: {
      if (!MultiLine()) break;
      int code = LOWORD(Message.WParam);
      int top = FTopLine, page = std::max(1, VisibleLines() - 1);
      switch (code) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: top = HIWORD(Message.WParam); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = RowCount() - 1; break;
        default: return;
      }
      // Unlike EM_LINESCROLL, the bar stops when the last page fills the window.
      top = std::clamp(top, 0, std::max(0, RowCount() - VisibleLines()));
      if (top != FTopLine) {
        FTopLine = top;
        Invalidate();
        UpdateScrollBars();
        UpdateCaret();
      }
      return;
    }
    case WM_HSCROLL: {
      int code = LOWORD(Message.WParam);
      int x = FScrollX, w = GetEditRect().Width();
      switch (code) {
        case SB_LINELEFT: x -= CharWidth('x'); break;
        case SB_LINERIGHT: x += CharWidth('x'); break;
        case SB_PAGELEFT: x -= w; break;
        case SB_PAGERIGHT: x += w; break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: x = HIWORD(Message.WParam); break;
        default: return;
      }
      FScrollX = std::max(0, x);
      Invalidate();
      UpdateScrollBars();
      UpdateCaret();
      return;
    }
    case WM_MOUSEWHEEL:
      if (MultiLine()) {
        TCustomControl::Dispatch(Message);
        if (Message.Result) return;
        // One wheel notch is 120. Turned away from the user it gives -3, which scrolls three rows
        // up.
        int lines = -short(HIWORD(Message.WParam)) / 120 * 3;
        Perform(EM_LINESCROLL, 0, lines);
        Message.Result = 1;
        return;
      }
      break;
    case CN_COMMAND:
      // The end of the path that begins in SendChange: the parent reflects the notification, and
      // Change then calls OnChange.
      if (HIWORD(Message.WParam) == EN_CHANGE) {
        if (!FCreating) Change();
      }
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      // The font decides the line height, the letter widths and so the wrapping. All are marked
      // stale before AdjustSize measures again.
      FMetricsValid = false;
      FRowWidth = -1;
      AdjustSize();
      Invalidate();
      UpdateCaret();
      return;
    case CM_CTL3DCHANGED:
      TCustomControl::Dispatch(Message);
      AdjustSize();
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      // Wrapped rows need no reset here, because WrappingAt notices the new width by itself.
      UpdateScrollBars();
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;  // Paint fills
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

RK4T_PUBLISHED(TCustomEdit)
RK4T_PUBLISHED(TEdit)
