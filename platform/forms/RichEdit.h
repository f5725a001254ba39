#pragma once
// The rich edit: a memo whose characters carry a format (font, size, style, colour, offset), set
// through SelAttributes or EM_SETCHARFORMAT; rich text in and out; EM_FORMATRANGE painting on
// any device context; EN_REQUESTRESIZE.
#include "platform/forms/Memo.h"
#include "platform/forms/RichText.h"

// EM_SETCHARFORMAT / EM_GETCHARFORMAT.
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFE_BOLD = 0x0001;
constexpr DWORD CFE_ITALIC = 0x0002;
constexpr DWORD CFE_UNDERLINE = 0x0004;
constexpr DWORD CFE_STRIKEOUT = 0x0008;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;

struct CHARFORMATA {
  UINT cbSize = sizeof(CHARFORMATA);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  LONG yHeight = 0;  // twips
  LONG yOffset = 0;  // twips
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  char szFaceName[32] = {};
};
using CHARFORMAT = CHARFORMATA;
struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};
// EM_FORMATRANGE: rectangles in twips (1440 to the inch).
struct FORMATRANGE {
  HDC hdc = nullptr;
  HDC hdcTarget = nullptr;
  RECT rc;
  RECT rcPage;
  CHARRANGE chrg;
};
struct REQRESIZE {
  NMHDR nmhdr;
  RECT rc;
};

class TCustomRichEdit;

// The format of the selection (SelAttributes) or the control's default (DefAttributes).
class TTextAttributes : public TPersistent {
  RK4T_CLASS(TTextAttributes, TPersistent)
 public:
  TTextAttributes(TCustomRichEdit* Edit, bool Selection) : FEdit(Edit), FSelection(Selection) {}
  TColor GetColor() const;
  void SetColor(TColor Value);
  AnsiString GetName() const;
  void SetName(const AnsiString& Value);
  int GetSize() const;
  void SetSize(int Value);
  int GetHeight() const;  // pixels at 96 per inch
  void SetHeight(int Value);
  TFontStyles GetStyle() const;
  void SetStyle(TFontStyles Value);
  int GetOffset() const;  // twips
  void SetOffset(int Value);
  void Assign(const TPersistent* Source) override;

 private:
  TRichFormat Get() const;
  void Change(const std::function<void(TRichFormat&)>& Edit, DWORD Mask);
  TCustomRichEdit* FEdit;
  bool FSelection;
};

class TCustomRichEdit : public TCustomMemo {
  RK4T_CLASS(TCustomRichEdit, TCustomMemo)
 public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  TTextAttributes* SelAttributes() const { return FSelAttributes.get(); }
  TTextAttributes* DefAttributes() const { return FDefAttributes.get(); }
  TTextAttributes* GetSelAttributes() const { return FSelAttributes.get(); }
  bool GetPlainText() const { return FPlainText; }
  void SetPlainText(bool Value) { FPlainText = Value; }
  // Text in rich-text form, and loading it (formats included).
  AnsiString GetRichText() const;
  void SetRichText(const AnsiString& Value);
  // SetText reads rich text unless PlainText.
  void SetText(const AnsiString& Value) override;
  // The text as a document of runs.
  TRichDocument Document() const;
  // The format of one character.
  TRichFormat FormatAt(int Pos) const;
  // Sets the format of [Start, Start + Count) through Edit; Count 0 sets what typing will use next.
  void ApplyFormat(int Start, int Count, const std::function<void(TRichFormat&)>& Edit);
  // EM_FORMATRANGE's painting: the text from Start laid out in Rect of DC. Returns the height used.
  int PaintTo(HDC DC, const TRect& Rect, bool Render = true);
  // Height the whole text needs at the control's width.
  int ContentHeight();

  TNotifyEvent OnSelectionChange;
  RK4T_PROPERTY(PlainText).Default(false);
  RK4T_EVENT(OnSelectionChange);

 protected:
  friend class TTextAttributes;
  void Dispatch(TMessage& Message) override;
  void DrawLine(TCanvas* C, int Line, int FromCol, int ToCol, int Y, int SelA, int SelB, bool ShowSel) override;
  int CharWidthAt(int Line, int Col) override;
  void EnsureMetrics() override;
  int XOfCol(int Line, int Col) override;
  int ColOfX(int Line, int X) override;
  void TextChanged(int Start, int Removed, int Inserted) override;
  void Change() override;
  int FormatIndex(const TRichFormat& F);
  const TRichFormat& FormatOf(int Index) const { return FFormats[size_t(Index)]; }
  int FormatIndexAt(int Pos) const;
  int CharWidthIn(int Fmt, unsigned char C);
  void RequestResize();
  TRichFormat BaseFormat() const;

  // Formats of the text as runs: each run starts at a character and lasts to the next one.
  struct TRun {
    int Start;
    int Fmt;
  };
  std::vector<TRun> FRuns;
  std::vector<TRichFormat> FFormats;
  std::vector<std::vector<int>> FWidths;  // per format, 256 character widths
  std::vector<int> FHeights, FAscents;
  int FInsertFmt = -1;  // the format typing takes next, set while nothing is selected
  int FInsertPos = -1;
  bool FPlainText = false;
  DWORD FEventMask = 0;
  std::unique_ptr<TTextAttributes> FSelAttributes, FDefAttributes;
};

class TRichEdit : public TCustomRichEdit {
  RK4T_CLASS(TRichEdit, TCustomRichEdit)
 public:
  using TCustomRichEdit::TCustomRichEdit;
};
