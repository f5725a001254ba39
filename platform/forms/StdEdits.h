#pragma once
// The edit control: TCustomEdit keeps its text as lines (one for a single-line edit), so the memo
// built on it appends and paints in time proportional to the change and to what is visible. The
// caret, selection, keyboard and mouse, clipboard, one-level undo and the EM_ messages are here.
//
// Behaviour a user can check:
// - Undo is one level and toggles (a second Ctrl+Z redoes). A run of typed characters is one step,
//   and so is a run of Backspaces or of Deletes at one place: three Backspaces come back together.
//   Moving the caret, a selection replaced or a change of direction starts a new step.
// - The background is the edit's Color unless the colour message (WM_CTLCOLOREDIT, or
//   WM_CTLCOLORSTATIC when read-only or disabled, reflected to the edit) leaves the device context
//   transparent: then the edit's own erase draws it, and the text goes over what that drew.
// - Esc goes to the form (its Cancel button closes a dialog) unless the edit takes changes back:
//   an edit that does (the masked edit) puts back the text it had on getting the focus, as one
//   undoable change with all selected, and keeps that Esc; the next Esc goes to the form.
// - An edit whose window is Unicode keeps its text as UTF-16 from then on, also across new windows:
//   typed characters, WM_SETTEXT, WM_GETTEXT and EM_REPLACESEL carry UTF-16, the clipboard gives
//   and takes Unicode text, undo brings back what was there, and Text is the code-page conversion.
//   Key handlers see a typed character in the code page (255 for one parked above U+00FF, see
//   ParkWideChar); a handler that replaces it inserts its replacement, one that clears it nothing.
// - An 8-bit edit holds a letter its code page lacks ("ü" of a port name "usb-Müller") as the name
//   routines hold it (CodePage.h: 0x98, then its UTF-8 bytes) and treats it as one character: it is
//   drawn and measured as the letter, the caret and a selection (keys or mouse) never stop inside
//   it, Backspace and Delete remove it whole, and a cut for MaxLength or a case change never splits
//   it. Such a letter typed (a WM_CHAR of HeldCharParam, whose handlers see 0x98) or pasted from
//   another program goes in held, never as "?"; copied, other programs get the letter.
//   A UTF-16 edit treats a surrogate pair as one character in the same way.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/rtl/StringList.h"

// Edit styles (the low word of the window style).
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
// EM_SETMARGINS.
constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

RK4T_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
RK4T_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)

// The text of an edit as lines; character positions count a line break as two characters.
class TEditBuffer {
 public:
  TEditBuffer() { Clear(); }
  void Clear();
  int LineCount() const { return int(FLines.size()); }
  const AnsiString& Line(int Index) const { return FLines[size_t(Index)]; }
  int Length() const { return LineStart(LineCount() - 1) + int(FLines.back().size()); }  // characters, line breaks counting two
  int LineStart(int Index) const {
    // A start already known, as nearly every one asked for is, without a call.
    if (Index >= 0 && Index < FValid) return FStarts[size_t(Index)];
    return FindLineStart(Index);
  }
  int LineFromChar(int Pos) const {
    // The last line, where appending works, without a call.
    const int last = LineCount() - 1;
    if (last < FValid && Pos >= FStarts[size_t(last)]) return last;
    return FindLineFromChar(Pos);
  }
  // Text of [Start, Start + Count) with CRLF between lines.
  AnsiString Text(int Start, int Count) const;
  AnsiString Text() const { return Text(0, Length()); }
  // Replaces [Start, Start + Count) with Text (any of CRLF, LF, CR breaks lines).
  void Replace(int Start, int Count, std::string_view Text);
  // Fast paths for the memo's line list.
  void InsertLine(int Index, const AnsiString& S);
  void DeleteLine(int Index);
  void PutLine(int Index, const AnsiString& S);
  // Position at a line and column (clamped).
  int PosOf(int Line, int Col) const;

 private:
  void FixStarts(int From) const;
  int FindLineStart(int Index) const;
  int FindLineFromChar(int Pos) const;
  std::vector<AnsiString> FLines;
  mutable std::vector<int> FStarts;  // valid up to FValid
  mutable int FValid = 0;
};

class TCustomEdit : public TCustomControl {
  RK4T_CLASS(TCustomEdit, TCustomControl)
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  AnsiString GetText() const override;
  void SetText(const AnsiString& Value) override;
  int GetTextLen() const { return FBuffer.Length(); }
  int GetSelStart() const;
  void SetSelStart(int Value);
  int GetSelLength() const;
  void SetSelLength(int Value);
  AnsiString GetSelText() const;
  void SetSelText(const AnsiString& Value);
  int SelStart() const { return GetSelStart(); }
  int SelLength() const { return GetSelLength(); }
  AnsiString SelText() const { return GetSelText(); }
  void SelectAll();
  void ClearSelection();
  void Clear();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  void ClearUndo();
  bool GetCanUndo() const { return FUndo.Valid; }
  bool CanUndo() const { return FUndo.Valid; }
  // The caret position (anchor and caret of the selection; SelStart is the smaller).
  int CaretPos() const { return FCaret; }
  // UTF-16 text: kept as such once the window was Unicode, else the 8-bit text converted.
  bool KeepsWideText() const { return FWideMode; }
  WideString GetWideText() const;
  void SetWideText(const WideString& Value);
  WideString GetWideSelText() const;
  void SetWideSelText(const WideString& Value, bool CanUndo = true);

  bool GetModified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool Modified() const { return FModified; }
  int GetMaxLength() const { return FMaxLength; }
  virtual void SetMaxLength(int Value);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  char GetPasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  TEditCharCase GetCharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool GetAutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(TBorderStyle Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  void SetAutoSize(bool Value) override;

  // Character index <-> client position (as EM_POSFROMCHAR and EM_CHARFROMPOS answer).
  TPoint PosFromChar(int Index);
  int CharFromPos(TPoint Pt);
  // The formatting rectangle (client coordinates) the text lies in.
  TRect GetEditRect();
  void SetEditRect(const TRect& R);
  // The formatting rectangle of a client area.
  TRect EditRectIn(TRect Client) const;
  int LineFromChar(int Index) const { return FBuffer.LineFromChar(Index); }
  int LineHeight();
  // Scrolls so that the caret shows; a scroll paints the edit again, or, with MovePixels, when
  // the text only moved up or down, moves what shows and paints only what comes into view.
  void ScrollCaret(bool MovePixels = false);
  int FirstVisibleLine() const { return FTopLine; }

  TNotifyEvent OnChange;
  RK4T_EVENT(OnChange);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void DoEnter() override;
  void DoExit() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void AdjustSize() override;
  // Called for every change of the text (after EN_CHANGE went to the parent).
  virtual void Change();
  // The edit's own handling of a key after OnKeyDown and KeyDown had their say. True when handled.
  virtual bool EditKeyDown(Word Key, TShiftState Shift);
  virtual void EditChar(char Ch);
  // A WM_CHAR of an 8-bit edit whose key handlers left Ch: the held letter the message carries
  // (HeldCharOf) when Ch is still its 0x98, else EditChar.
  void TypedChar(char Ch, char32_t Held);
  // A letter the code page lacks typed, in its held form.
  virtual void EditHeldChar(const AnsiString& Held);
  // A character typed into a Unicode window (WM_CHAR's wParam, parked or not).
  void WideChar(WPARAM WParam);
  // Replaces the selection as typing or pasting does: MaxLength, CharCase and read-only apply.
  bool InsertText(std::string_view S, bool Typed);
  bool InsertWideText(std::u16string_view S, bool Typed);
  // Characters MaxLength leaves room for in place of the selection; -1: no limit.
  int InsertRoom() const;
  // From now on the text is kept as UTF-16 too.
  void KeepWideText();
  // Puts in a new text, whatever the old one was.
  void AssignText(const AnsiString& Value);
  // How a change joins the undo step before it: typing after typing, Backspace after Backspace and
  // Delete after Delete at the same place extend the step; anything else starts one.
  enum class TUndoRun { None, Typing, Backspace, Delete };
  // Replaces [Start, Start + Count) and records undo; sends EN_CHANGE.
  void ReplaceRange(int Start, int Count, std::string_view S, bool CanUndo, TUndoRun Run = TUndoRun::None);
  void ReplaceRangeWide(int Start, int Count, std::u16string_view S, bool CanUndo, TUndoRun Run = TUndoRun::None);
  // Esc: true while the user changed the text since the edit got the focus and can have it back.
  // A plain edit leaves Esc to the form; edits that take changes back answer EntryTextChanged().
  virtual bool CanRestoreEntryText() const { return false; }
  bool EntryTextChanged() const;
  // Puts back the text the edit had on getting the focus, as one undoable change.
  void RestoreEntryText();
  void SetSel(int Anchor, int Caret, bool Scroll = true);
  void SendChange();
  bool MultiLine() const { return (FEditStyle & ES_MULTILINE) != 0; }
  bool WantReturns() const { return (FEditStyle & ES_WANTRETURN) != 0; }
  // The style bits the window was made with (ES_... in the low word).
  DWORD EditStyle() const { return FEditStyle; }
  void SetEditStyleBits(DWORD Bits, bool On);
  // Columns [FromCol, ToCol) of a line as drawn: the password character once for each character,
  // control characters as blanks.
  AnsiString ShownPiece(int Line, int FromCol, int ToCol) const;
  int TextWidthOf(std::string_view S);
  int CharWidth(unsigned char C);
  // Characters of a line (a held letter, a surrogate pair, else one position): where the one
  // holding Col starts, and where the one starting at Col ends. No position falls inside one.
  int CharStart(int Line, int Col) const;
  int CharEnd(int Line, int Col) const;
  // The width of a held letter (its bytes).
  int HeldWidth(std::string_view Held);
  // The width of a character the code page lacks (held, or in a UTF-16 edit), measured once a font.
  int LetterWidth(char32_t Cp);
  virtual void EnsureMetrics();  // an override returns at once while FMetricsValid: callers skip it then
  virtual int XOfCol(int Line, int Col);  // x in text coordinates, before scrolling
  int RowAlignOffset(int Line, int FromCol, int ToCol);
  virtual int ColOfX(int Line, int X);
  // Every change of the text: Removed characters at Start gave way to Inserted ones.
  virtual void TextChanged(int /*Start*/, int /*Removed*/, int /*Inserted*/) {}
  void UpdateCaret();
  void UpdateScrollBars();
  // The same with the edit rectangle the caller has (still current) and what WrappingAt said of it.
  void UpdateScrollBars(const TRect* EditRect, bool Wrap);
  // Draws columns [FromCol, ToCol) of a line, a visual row, at Y.
  virtual void DrawLine(TCanvas* C, int Line, int FromCol, int ToCol, int Y, int SelA, int SelB, bool ShowSel);
  // Visual rows: a multi-line edit without ES_AUTOHSCROLL wraps its lines at the edit rectangle's
  // width; otherwise a row is a line. Rows are measured per line when first needed and kept in step
  // with edits, so appending stays cheap.
  bool Wrapping();
  // The same for the width of the edit rectangle the caller has (GetEditRect(), still current): an
  // appended line asks for it several times, and the rectangle costs a look at the window each time.
  bool WrappingAt(int EditWidth);
  int RowCount();
  int RowOfLine(int Line);
  int RowOfPos(int Pos);
  int RowOfPos(int Pos, bool Wrap);  // Wrap: what Wrapping() said just before
  void RowToLine(int Row, int& Line, int& FromCol, int& ToCol);
  const std::vector<int>& LineRows(int Line);  // columns where rows after the first start
  // The same two once Wrapping() said yes.
  const std::vector<int>& MeasuredRows(int Line);
  int RowsBefore(int Line);
  // The width of the character starting at Col.
  virtual int CharWidthAt(int Line, int Col);
  // The width of columns [FromCol, ToCol) of a line as drawn.
  int SpanWidth(int Line, int FromCol, int ToCol);
  int WideUnitWidth(char16_t Unit, char16_t Next);
  // Bookkeeping of a change of the text, then TextChanged.
  void NoteChange(int Start, int Removed, int Inserted, int OldLineCount);
  TEditBuffer& Buffer() { return FBuffer; }
  const TEditBuffer& Buffer() const { return FBuffer; }
  int VisibleLines();
  void InvalidateLines(int From, int To);

  TEditBuffer FBuffer;
  int FAnchor = 0;
  int FCaret = 0;
  int FMaxLength = 0;
  bool FModified = false;
  bool FReadOnly = false;
  char FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoSelect = true;
  bool FHideSelection = true;
  TBorderStyle FBorderStyle = bsSingle;
  TAlignment FAlignment = taLeftJustify;
  DWORD FEditStyle = ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  DWORD FScrollBarsWanted = 0;
  // Where rows after the first start, per line; a line that fits one row holds no allocation, and
  // every line costs two words (a memo of a hundred thousand lines keeps one of these each).
  struct TLineRows {
    std::unique_ptr<std::vector<int>> Starts;
    bool Measured = false;
  };
  std::vector<TLineRows> FRowStarts;
  std::vector<int> FRowPrefix;               // rows before each line, valid up to FRowValid
  int FRowValid = 0;
  int FRowWidth = -1;                        // the width rows were measured for; -1: none
  int FLeftMargin = 1, FRightMargin = 1;
  bool FHasRect = false;
  TRect FRect;
  int FScrollX = 0;
  int FTopLine = 0;
  bool FCreating = false;
  bool FSelecting = false;
  bool FFocusedByClick = false;
  bool FInChange = false;
  int FMaxWidthSeen = 0;
  // The text when the edit last got the focus (single-line edits), for Esc.
  AnsiString FEntryText;
  bool FEntryKnown = false;
  // Character widths and line height of the current font.
  bool FMetricsValid = false;
  int FCharWidths[256] = {};
  int FLineHeight = 13;
  int FAscent = 11;

  // The UTF-16 text, position for position with the buffer (a line break is CR LF in both).
  bool FWideMode = false;
  WideString FWide;
  std::u16string_view FPendingWide;  // what the change under way inserts
  bool FHasPendingWide = false;
  std::unordered_map<char32_t, int> FLetterWidths;  // LetterWidth's, cleared with the metrics

  struct TUndo {
    bool Valid = false;
    int Start = 0;
    AnsiString Removed;
    WideString RemovedWide;
    int InsertedLen = 0;
    TUndoRun Run = TUndoRun::None;  // the run the next change may extend
  } FUndo;

 public:
  RK4T_PROPERTY(AutoSelect).Default(true);
  RK4T_PROPERTY(AutoSize).Default(true);
  RK4T_PROPERTY(BorderStyle).Default(bsSingle);
  RK4T_PROPERTY(CharCase).Default(ecNormal);
  RK4T_PROPERTY(HideSelection).Default(true);
  RK4T_PROPERTY(MaxLength).Default(0);
  RK4T_PROPERTY(PasswordChar).Default(char(0));
  RK4T_PROPERTY(ReadOnly).Default(false);
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_PROPERTY(Text);
};

class TEdit : public TCustomEdit {
  RK4T_CLASS(TEdit, TCustomEdit)
 public:
  using TCustomEdit::TCustomEdit;
};

// Text from and to the clipboard (CF_TEXT; the window system converts for other programs). A read
// that finds the program holding the clipboard silent gives nothing and beeps. Letters the code
// page lacks, in text of another program, are given held (CodePage.h); held letters put on the
// clipboard reach other programs as themselves.
bool ClipboardHasText();
AnsiString ClipboardText();
void SetClipboardText(const AnsiString& Text);
// The same as Unicode text (CF_UNICODETEXT).
WideString WideClipboardText();
void SetWideClipboardText(const WideString& Text);

// A UTF-16 unit above U+00FF passing through 8-bit key handling: parked in the high word of the
// WM_CHAR's wParam with 255 in the low word; unparked, the low word has it back (unless a handler
// replaced the 255) and the high word is clear. Other messages and units are left alone.
void ParkWideChar(TMessage& Message);
void UnparkWideChar(TMessage& Message);
// The unit a Unicode window's WM_CHAR carries, parked or not.
char16_t WideCharOf(WPARAM WParam);
