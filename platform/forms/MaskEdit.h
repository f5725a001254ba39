#pragma once
// The masked edit and its mask language.
//
// A mask is up to three fields separated by ';': the mask proper, the save-literals flag ('0' keeps
// only what the user typed in Text, anything else keeps the literals too; default '1') and the
// blank character shown in empty positions (default '_'; a blank that a position of the mask would
// take as typed input, such as '1' in "000;1;1", is replaced by '_'). Mask characters:
//   L letter required     l letter optional       A letter/digit required  a letter/digit optional
//   C any char required   c any char optional     0 digit required         9 digit optional
//   # digit, + or - optional
//   > upper-case what follows   < lower-case what follows   <> stop converting
//   \ the next character is a literal   : time separator   / date separator
//   _ a space literal           ! optional characters are blanks at the start, not the end, of Text
// Everything else is a literal the user types over.
//
// Typing into the masked edit:
// - A character goes to the next position that accepts it; the caret skips literals.
// - Typing the literal at the caret, or the one just skipped, only steps over it.
// - Typing the separator that ends the current field early closes the field: a number is moved to
//   the right with leading zeros ("1.5.2024" into 00/00/0000 gives 01.05.2024), other text stays and
//   the rest of the field is left blank; an empty field refuses the separator.
// - Leaving a modified edit with a required position blank raises EDBEditError once and keeps the
//   focus in the edit; Esc then puts back the text the edit had on getting the focus.
// - A position holds one byte of the code page: a letter it lacks (held, StdEdits.h) typed beeps,
//   pasted is left out.
#include "platform/forms/StdEdits.h"

RK4T_DECLARE_EXCEPTION(EDBEditError, Exception);

// The parsed mask: one entry per character of the edit text.
class TEditMask {
 public:
  enum TKind { mkLiteral, mkLetter, mkAlnum, mkAny, mkDigit, mkDigitSign };
  enum TCase { mcNone, mcUpper, mcLower };
  struct TSlot {
    TKind Kind = mkLiteral;
    bool Required = false;
    TCase Case = mcNone;
    char Literal = 0;
  };

  TEditMask() = default;
  explicit TEditMask(std::string_view Mask);
  bool Empty() const { return FSlots.empty(); }
  int Length() const { return int(FSlots.size()); }
  const TSlot& Slot(int Index) const { return FSlots[size_t(Index)]; }
  bool IsLiteral(int Index) const { return FSlots[size_t(Index)].Kind == mkLiteral; }
  bool SaveLiterals() const { return FSaveLiterals; }
  char Blank() const { return FBlank; }
  bool LeadingBlanks() const { return FLeadingBlanks; }

  // The character as it may stand at Index (case converted), or 0 when it may not.
  char Accept(int Index, char Ch) const;
  // The empty edit text: literals and blanks.
  AnsiString EmptyText() const;
  // Fits a value into the mask: with literals saved, character for character; otherwise the
  // value's characters fill the editable positions in order.
  AnsiString ToEditText(std::string_view Value) const;
  // Text as the program sees it: blanks become spaces, literals kept only when saved.
  AnsiString ToText(std::string_view EditText) const;
  // Index of the first required position left blank, or -1.
  int FirstMissing(std::string_view EditText) const;
  // Next and previous positions a user can type at.
  int NextEditable(int Index) const;
  int PrevEditable(int Index) const;

 private:
  std::vector<TSlot> FSlots;
  bool FSaveLiterals = true;
  char FBlank = '_';
  bool FLeadingBlanks = false;
};

// Formats Value through the mask (as the masked edit would show its Text).
AnsiString FormatMaskText(std::string_view EditMask, std::string_view Value);

RK4T_ENUM(TMaskedState, msMasked, msReEnter, msDBSetText)

class TCustomMaskEdit : public TCustomEdit {
  RK4T_CLASS(TCustomMaskEdit, TCustomEdit)
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  AnsiString GetEditMask() const { return FMaskText; }
  void SetEditMask(const AnsiString& Value);
  AnsiString EditMask() const { return FMaskText; }
  bool IsMasked() const { return !FMask.Empty(); }
  const TEditMask& Mask() const { return FMask; }
  // The text as shown: literals and blanks included.
  AnsiString GetEditText() const { return TCustomEdit::GetText(); }
  void SetEditText(const AnsiString& Value);
  AnsiString EditText() const { return GetEditText(); }
  AnsiString GetText() const override;
  void SetText(const AnsiString& Value) override;
  void SetMaxLength(int Value) override;
  // Raises EDBEditError when a required position is blank, with the caret on it.
  virtual void ValidateEdit();
  // Back to the text the edit had when the user started changing it.
  void Reset();

 protected:
  bool EditKeyDown(Word Key, TShiftState Shift) override;
  void EditChar(char Ch) override;
  void EditHeldChar(const AnsiString& Held) override;
  void DoEnter() override;
  void DoExit() override;
  // The message of a failed exit check tells the user to press Esc: a masked edit keeps it.
  bool CanRestoreEntryText() const override { return IsMasked() && EntryTextChanged(); }
  void Dispatch(TMessage& Message) override;
  virtual void ValidateError();
  // Places the caret on an editable position at or after Pos.
  void CheckCursor();
  void PasteMasked(std::string_view S);
  // The separator Ch typed at Pos inside a field ends the field when Ch is the literal after it:
  // a number there is right-aligned with leading zeros and the caret goes to the next field.
  bool FinishField(int Pos, char Ch);
  // Blanks the selection (or the character at the caret) in masked text.
  void DeleteMasked(bool Backward);

  AnsiString FMaskText;
  TEditMask FMask;
  bool FRefocusing = false;

 public:
  RK4T_PROPERTY(EditMask);
};

class TMaskEdit : public TCustomMaskEdit {
  RK4T_CLASS(TMaskEdit, TCustomMaskEdit)
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};
