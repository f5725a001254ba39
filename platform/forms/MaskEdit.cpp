/*
 * Turns an edit mask into a row of slots, one per text position, and drives an edit control whose
 * text has to fit them. Text exists in two forms: the edit text on screen, with literals and
 * blanks in place, and the stored text, where blanks read as spaces and the save flag keeps or
 * drops the literals. The base edit holds the edit text, and SetText and GetText convert on the
 * way in and out. Typing, pasting and deleting in a masked edit overwrite positions instead of
 * inserting or removing, so the literals stay where the mask put them. Leaving a modified edit
 * checks the required positions; a gap throws after an attempt to take the focus back.
 */
#include "platform/forms/MaskEdit.h"

#include "platform/forms/Forms.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Decides by byte value alone, without asking the code page or locale; the parameter is unsigned
// so that bytes above 127 compare as large values.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

char CaseOf(char c, TEditMask::TCase k) {
  if (k == TEditMask::mcNone) return c;
  AnsiString s(1, c);
  s = k == TEditMask::mcUpper ? AnsiUpperCase(s) : AnsiLowerCase(s);
  return s[0];
}

}  // namespace

TEditMask::TEditMask(std::string_view Mask) {
  // The last one or two unescaped ';' separate the save-literals flag and the blank character.
  std::vector<size_t> seps;
  // The character after a backslash is skipped, so "\;" stays part of the mask body.
  for (size_t i = 0; i < Mask.size(); ++i) {
    if (Mask[i] == '\\') { ++i; continue; }
    if (Mask[i] == ';') seps.push_back(i);
  }
  std::string_view body = Mask;
  // Only the last two separators count: an earlier ';' stays in the body and becomes a literal. An
  // empty field keeps the member's default, so "000;;*" sets the blank to '*' and leaves the save
  // flag alone.
  if (seps.size() >= 2) {
    size_t a = seps[seps.size() - 2], b = seps.back();
    body = Mask.substr(0, a);
    if (b > a + 1) FSaveLiterals = Mask[a + 1] != '0';
    if (b + 1 < Mask.size()) FBlank = Mask[b + 1];
  } else if (seps.size() == 1) {
    size_t a = seps[0];
    body = Mask.substr(0, a);
    if (a + 1 < Mask.size()) FSaveLiterals = Mask[a + 1] != '0';
  }
  TCase cs = mcNone;
  // Slot indexes double as text positions, so '>', '<' and '!' use continue to add no slot. The
  // case in force is copied into the slots that follow: ">L<l" gives two slots, the first upper
  // case and the second lower.
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    TSlot s;
    switch (c) {
      case '\\':
        if (i + 1 < body.size()) s.Literal = body[++i];
        else s.Literal = '\\';
        break;
      case '>': cs = mcUpper; continue;
      case '<':
        if (i + 1 < body.size() && body[i + 1] == '>') { cs = mcNone; ++i; }
        else cs = mcLower;
        continue;
      case '!': FLeadingBlanks = true; continue;
      case 'L': s.Kind = mkLetter; s.Required = true; break;
      case 'l': s.Kind = mkLetter; break;
      case 'A': s.Kind = mkAlnum; s.Required = true; break;
      case 'a': s.Kind = mkAlnum; break;
      case 'C': s.Kind = mkAny; s.Required = true; break;
      case 'c': s.Kind = mkAny; break;
      case '0': s.Kind = mkDigit; s.Required = true; break;
      case '9': s.Kind = mkDigit; break;
      case '#': s.Kind = mkDigitSign; break;
      case ':': s.Literal = FormatSettings.TimeSeparator; break;
      case '/': s.Literal = FormatSettings.DateSeparator; break;
      case '_': s.Literal = ' '; break;
      default: s.Literal = c; break;
    }
    s.Case = cs;
    FSlots.push_back(s);
  }
  // A blank the user could type would take typed characters for empty places ("000;1;1" and a typed
  // "1"); such a mask gets the usual blank. A space blank is harmless: blanks read as spaces anyway.
  if (FBlank != ' ')
    for (int i = 0; i < Length(); ++i)
      if (!IsLiteral(i) && Accept(i, FBlank)) {
        FBlank = '_';
        break;
      }
}

// Returns the character to store, which may differ in case from Ch, or 0 when the position refuses
// it: a slot made by ">L" turns 'a' into 'A' and refuses '1'. An index outside the mask also gives
// 0. A literal position accepts nothing but its own literal.
char TEditMask::Accept(int Index, char Ch) const {
  if (Index < 0 || Index >= Length()) return 0;
  const TSlot& s = FSlots[size_t(Index)];
  unsigned char c = static_cast<unsigned char>(Ch);
  bool ok = false;
  switch (s.Kind) {
    case mkLiteral: return Ch == s.Literal ? Ch : 0;
    case mkLetter: ok = IsLetter(c); break;
    case mkAlnum: ok = IsLetter(c) || IsDigit(c); break;
    case mkAny: ok = c >= 32; break;
    case mkDigit: ok = IsDigit(c); break;
    case mkDigitSign: ok = IsDigit(c) || c == '+' || c == '-'; break;
  }
  return ok ? CaseOf(Ch, s.Case) : 0;
}

AnsiString TEditMask::EmptyText() const {
  AnsiString s;
  for (const TSlot& t : FSlots) s += t.Kind == mkLiteral ? t.Literal : FBlank;
  return s;
}

// With literals saved, Value lines up with the mask position by position and whatever stands at a
// literal is ignored. Without them, successive characters go to successive editable positions:
// with '.' as the date separator, "1234" under "00/00;0" gives "12.34". A refused character still
// uses up its position, which stays blank, and surplus characters are dropped.
AnsiString TEditMask::ToEditText(std::string_view Value) const {
  AnsiString out = EmptyText();
  if (FSaveLiterals) {
    for (int i = 0; i < Length() && i < int(Value.size()); ++i) {
      if (IsLiteral(i)) continue;
      char c = Accept(i, Value[size_t(i)]);
      if (c) out[size_t(i)] = c;
    }
    return out;
  }
  std::vector<int> editable;
  for (int i = 0; i < Length(); ++i)
    if (!IsLiteral(i)) editable.push_back(i);
  size_t offset = 0;
  // A short value is pushed to the right end: "12" under "!9999;0;_" has four editable positions,
  // so the offset is 2 and the result is "__12".
  if (FLeadingBlanks && Value.size() < editable.size()) offset = editable.size() - Value.size();
  for (size_t k = 0; k < Value.size() && k + offset < editable.size(); ++k) {
    int i = editable[k + offset];
    char c = Accept(i, Value[k]);
    if (c) out[size_t(i)] = c;
  }
  return out;
}

// The reverse of ToEditText. With literals saved the result keeps the full mask length, which is
// what lets ToEditText line it up again; edit text that is too short counts as blank at the end.
AnsiString TEditMask::ToText(std::string_view EditText) const {
  AnsiString out;
  for (int i = 0; i < Length(); ++i) {
    char c = i < int(EditText.size()) ? EditText[size_t(i)] : FBlank;
    if (IsLiteral(i)) {
      if (FSaveLiterals) out += FSlots[size_t(i)].Literal;
      continue;
    }
    out += c == FBlank ? ' ' : c;
  }
  // Blanks are trimmed at one end only, the start for a '!' mask and the end otherwise. Inner gaps
  // stay as spaces so that later characters keep their positions: "1_3_" becomes "1 3". If
  // everything is blank, npos + 1 wraps to 0 and the whole text goes.
  if (!FSaveLiterals) {
    // Without literals there is nothing to line up: the empty positions go.
    if (FLeadingBlanks) out.erase(0, out.find_first_not_of(' ') == AnsiString::npos ? out.size() : out.find_first_not_of(' '));
    else out.erase(out.find_last_not_of(' ') + 1);
  }
  return out;
}

int TEditMask::FirstMissing(std::string_view EditText) const {
  for (int i = 0; i < Length(); ++i) {
    const TSlot& s = FSlots[size_t(i)];
    if (!s.Required) continue;
    char c = i < int(EditText.size()) ? EditText[size_t(i)] : FBlank;
    // A space counts as missing too: ToText writes blanks as spaces, and a slot that takes any
    // character would accept such a space back as content.
    if (c == FBlank || c == ' ' || !Accept(i, c)) return i;
  }
  return -1;
}

// The search includes Index itself, so callers pass the position after the one just filled. The
// answer is -1 when only literals remain.
int TEditMask::NextEditable(int Index) const {
  for (int i = std::max(Index, 0); i < Length(); ++i)
    if (!IsLiteral(i)) return i;
  return -1;
}

int TEditMask::PrevEditable(int Index) const {
  for (int i = std::min(Index, Length() - 1); i >= 0; --i)
    if (!IsLiteral(i)) return i;
  return -1;
}

// The save flag still decides how Value is read, even though it has no say in the result. An empty
// mask returns Value unchanged.
AnsiString FormatMaskText(std::string_view EditMask, std::string_view Value) {
  TEditMask m(EditMask);
  if (m.Empty()) return AnsiString(Value);
  // Formatted for display: literals in place whatever the save flag says, blanks as spaces.
  AnsiString t = m.ToEditText(Value);
  for (int i = 0; i < m.Length(); ++i)
    if (!m.IsLiteral(i) && t[size_t(i)] == m.Blank()) t[size_t(i)] = ' ';
  return t;
}

// ---- the masked edit ------------------------------------------------------------------------------

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const AnsiString& Value) {
  if (Value == FMaskText) return;
  // Must be read before FMask changes, because GetText converts through the current mask; the
  // stored text is then laid out again under the new one.
  AnsiString old = GetText();
  FMaskText = Value;
  FMask = TEditMask(Value);
  if (IsMasked()) {
    // Set directly, since SetMaxLength ignores calls once a mask is active.
    FMaxLength = FMask.Length();
    TCustomEdit::SetText(FMask.ToEditText(old));
  } else {
    FMaxLength = 0;
    TCustomEdit::SetText(old);
  }
}

void TCustomMaskEdit::SetMaxLength(int Value) {
  if (IsMasked()) return;  // the mask decides the length
  TCustomEdit::SetMaxLength(Value);
}

// Takes text in screen form, position by position whatever the save flag says, whereas SetText
// takes the stored form. Characters that do not fit leave their position blank without an error.
void TCustomMaskEdit::SetEditText(const AnsiString& Value) {
  if (!IsMasked()) { TCustomEdit::SetText(Value); return; }
  AnsiString t = FMask.EmptyText();
  for (int i = 0; i < FMask.Length() && i < int(Value.size()); ++i) {
    if (FMask.IsLiteral(i)) continue;
    char c = Value[size_t(i)] == FMask.Blank() ? 0 : FMask.Accept(i, Value[size_t(i)]);
    if (c) t[size_t(i)] = c;
  }
  TCustomEdit::SetText(t);
}

AnsiString TCustomMaskEdit::GetText() const {
  if (!IsMasked()) return TCustomEdit::GetText();
  return FMask.ToText(TCustomEdit::GetText());
}

void TCustomMaskEdit::SetText(const AnsiString& Value) {
  if (!IsMasked()) { TCustomEdit::SetText(Value); return; }
  TCustomEdit::SetText(FMask.ToEditText(Value));
}

void TCustomMaskEdit::ValidateError() {
  MessageBeep(0);
  throw EDBEditError("Invalid input value. Use escape key to abandon changes");
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  int i = FMask.FirstMissing(GetEditText());
  if (i < 0) return;
  // The caret goes to the gap before the throw, and DoExit relies on finding it there.
  SetSel(i, i);
  ValidateError();
}

void TCustomMaskEdit::Reset() {
  if (IsMasked() && FEntryKnown) RestoreEntryText();
}

// Moves a caret standing on a literal forward to the next editable position. A selection is left
// alone, and so is a caret with nothing editable after it.
void TCustomMaskEdit::CheckCursor() {
  if (!IsMasked() || GetSelLength() > 0) return;
  int p = FMask.NextEditable(FCaret);
  if (p >= 0 && p != FCaret) SetSel(p, p);
}

// Overwrites with blanks, so the text keeps its length and nothing shifts. Without a selection it
// takes the nearest editable position, passing over literals: Backspace just after the dot in
// "12.34" gives "1_.34" with the caret at 1. The caret ends at the start of the range, where
// PasteMasked goes on.
void TCustomMaskEdit::DeleteMasked(bool Backward) {
  if (FReadOnly) return;
  int a = GetSelStart(), b = a + GetSelLength();
  if (a == b) {
    int p = Backward ? FMask.PrevEditable(FCaret - 1) : FMask.NextEditable(FCaret);
    if (p < 0) return;
    a = p;
    b = p + 1;
  }
  AnsiString cur = GetEditText();
  AnsiString piece = cur.substr(size_t(a), size_t(b - a));
  for (int i = a; i < b; ++i)
    if (!FMask.IsLiteral(i)) piece[size_t(i - a)] = FMask.Blank();
  ReplaceRange(a, b - a, piece, true);
  SetSel(a, a);
}

// Feeds the text in one character at a time, dropping those that do not fit and stopping at a line
// break or when no editable position is left. Under "00/00" with '.' as separator, both "1234" and
// "1a2.34" give "12.34": a literal in the pasted text is stepped over, a missing one is skipped by
// NextEditable.
void TCustomMaskEdit::PasteMasked(std::string_view S) {
  if (FReadOnly) return;
  if (GetSelLength() > 0) DeleteMasked(false);
  for (std::size_t i = 0, n; i < S.size(); i += n) {
    // A position holds one byte: a held letter fits none.
    n = CharSizeAt(S, i);
    if (n > 1) continue;
    const char c = S[i];
    if (c == '\r' || c == '\n') break;
    int p = FCaret;
    if (p < FMask.Length() && FMask.IsLiteral(p) && FMask.Slot(p).Literal == c) {
      SetSel(p + 1, p + 1);
      continue;
    }
    p = FMask.NextEditable(p);
    if (p < 0) break;
    char a = FMask.Accept(p, c);
    if (!a) continue;
    ReplaceRange(p, 1, std::string_view(&a, 1), true);
    SetSel(p + 1, p + 1);
  }
  CheckCursor();
}

void TCustomMaskEdit::EditHeldChar(const AnsiString& Held) {
  if (!IsMasked()) {
    TCustomEdit::EditHeldChar(Held);
    return;
  }
  MessageBeep(0);  // a position holds one byte of the code page
}

void TCustomMaskEdit::EditChar(char Ch) {
  if (!IsMasked()) { TCustomEdit::EditChar(Ch); return; }
  unsigned char c = static_cast<unsigned char>(Ch);
  // Ctrl with a letter arrives as the letter's number in the alphabet, 1 for Ctrl+A and 22 for
  // Ctrl+V; 8 is Backspace. These come before the read-only test so that selecting and copying
  // still work there. Paste and cut come back through Dispatch to the masked versions.
  switch (c) {
    case 1: SelectAll(); return;
    case 3: Perform(WM_COPY); return;
    case 22: Perform(WM_PASTE); return;
    case 24: Perform(WM_CUT); return;
    case 26: Undo(); return;
    case 8: DeleteMasked(true); return;
    default: break;
  }
  if (c < 32 || FReadOnly) return;
  int p = FCaret;
  if (GetSelLength() > 0) {
    p = GetSelStart();
    DeleteMasked(false);
  }
  // The literal just stepped over: typing it as well is no mistake.
  if (p > 0 && p <= FMask.Length() && FMask.IsLiteral(p - 1) && FMask.Slot(p - 1).Literal == Ch) return;
  // Typing the literal that stands at the caret steps over it.
  if (p < FMask.Length() && FMask.IsLiteral(p) && FMask.Slot(p).Literal == Ch) {
    SetSel(p + 1, p + 1);
    CheckCursor();
    return;
  }
  // Typing the separator that ends this field early closes it: "1." in a date gives "01.".
  if (FinishField(p, Ch)) return;
  int q = FMask.NextEditable(p);
  char a = q < 0 ? 0 : FMask.Accept(q, Ch);
  if (!a) {
    MessageBeep(0);
    return;
  }
  ReplaceRange(q, 1, std::string_view(&a, 1), true, TUndoRun::Typing);
  // The caret jumps past literals at once: after "12" under "00/00" it stands at 3, behind the
  // separator. A user who types the separator anyway is caught by the test on p - 1 above.
  int next = FMask.NextEditable(q + 1);
  SetSel(next < 0 ? FMask.Length() : next, next < 0 ? FMask.Length() : next);
}

// Looks for the run of editable positions around Pos and acts only if the literal ending it is Ch.
// For "1_.__" with Pos 1, the run is 0 to 2, typed is "1", the field becomes "01" and the caret
// lands on 3.
bool TCustomMaskEdit::FinishField(int Pos, char Ch) {
  int end = Pos;
  while (end < FMask.Length() && !FMask.IsLiteral(end)) ++end;
  if (end >= FMask.Length() || FMask.Slot(end).Literal != Ch) return false;
  int start = Pos;
  while (start > 0 && !FMask.IsLiteral(start - 1)) --start;
  AnsiString text = GetEditText();
  AnsiString typed;
  // Only what stands before the caret is kept; the rest of the field is overwritten. This also
  // keeps typed no longer than the field, so the padding subtraction below cannot wrap.
  for (int i = start; i < Pos; ++i)
    if (text[size_t(i)] != FMask.Blank()) typed += text[size_t(i)];
  if (typed.empty()) return false;  // nothing to close: the separator is refused as before
  bool digits = true;
  // One slot that is not a plain digit, even a digit-or-sign slot, rules out the leading zeros.
  for (int i = start; i < end; ++i) digits = digits && FMask.Slot(i).Kind == TEditMask::mkDigit;
  int width = end - start;
  // A number goes to the right of its field with leading zeros; other fields keep what was typed
  // and leave the rest blank.
  AnsiString field = digits ? AnsiString(size_t(width) - typed.size(), '0') + typed
                            : typed + AnsiString(size_t(width) - typed.size(), FMask.Blank());
  ReplaceRange(start, width, field, true);
  int next = FMask.NextEditable(end + 1);
  if (next < 0) next = FMask.Length();
  SetSel(next, next);
  return true;
}

bool TCustomMaskEdit::EditKeyDown(Word Key, TShiftState Shift) {
  // Shift+Delete is left to the base class.
  if (IsMasked() && Key == VK_DELETE && !Shift.Contains(ssShift)) {
    DeleteMasked(false);
    return true;
  }

  return TCustomEdit::EditKeyDown(Key, Shift);
}

void TCustomMaskEdit::DoEnter() {
  if (FRefocusing) {
    // Back after a failed validation: the caret stays on the gap, Esc still restores.
    TCustomControl::DoEnter();
    return;
  }
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
  // An edit the user has not modified may be left even with required positions empty, and one
  // being destroyed must not throw.
  if (IsMasked() && FModified && !ComponentState().Contains(csDestroying)) {
    try {
      ValidateEdit();
    } catch (...) {
      // The user stays in the edit to correct the value or press Esc.
      if (FHandle && CanFocus()) {
        // Saved because taking the focus may change the selection; FRefocusing makes DoEnter skip
        // the normal edit entry meanwhile.
        int a = FAnchor, c = FCaret;
        FRefocusing = true;
        // A failure to take the focus is swallowed so that FRefocusing is reset and the rethrow
        // below still carries the validation error.
        try {
          SetFocus();
        } catch (...) {
        }
        FRefocusing = false;
        SetSel(a, c);
      }
      throw;
    }
  }
  TCustomEdit::DoExit();
}

// With a mask, the messages that change text are handled here and not passed on, so they go
// through the slots; the others, WM_COPY among them, reach the base edit.
void TCustomMaskEdit::Dispatch(TMessage& Message) {
  if (IsMasked()) {
    switch (Message.Msg) {
      case WM_PASTE: PasteMasked(ClipboardText()); return;
      // Neither half of a cut happens in a read-only or password edit: nothing is copied and
      // nothing is blanked.
      case WM_CUT: if (!FReadOnly && !FPasswordChar) { CopyToClipboard(); DeleteMasked(false); } return;
      case WM_CLEAR: DeleteMasked(false); return;
      default: break;
    }
  }
  TCustomEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TCustomMaskEdit)
RK4T_PUBLISHED(TMaskEdit)
