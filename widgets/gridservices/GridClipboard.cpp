#include "widgets/gridservices/GridClipboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Streams.h"
#include "platform/winsys/WinSys.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlFragment.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/drawing/WideText.h"
#include "widgets/editors/DragDropLayer.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridCellStream.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

constexpr const char* kCellsFormat = "TAdvStringGrid Cells";
constexpr const char* kRichFormat = "Rich Text Format";
constexpr const char* kHtmlFormat = "HTML Format";

// The clipboard held open for the life of the object.
class TClipboardOpen {
 public:
  explicit TClipboardOpen(HWND Owner) {
    if (!OpenClipboard(Owner)) throw Exception("Cannot open clipboard");
  }
  TClipboardOpen(const TClipboardOpen&) = delete;
  TClipboardOpen& operator=(const TClipboardOpen&) = delete;
  ~TClipboardOpen() { CloseClipboard(); }
};

void PutBytes(UINT Format, const void* Data, std::size_t Size) {
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (!h) throw Exception("Out of memory");
  if (Size) std::memcpy(GlobalLock(h), Data, Size);
  GlobalUnlock(h);
  if (!SetClipboardData(Format, h)) GlobalFree(h);
}

// UTF-8 text as the Unicode text (CF_UNICODETEXT), zero-terminated.
void PutUnicode(std::string_view Utf8) {
  const WideString w = Utf8ToWide(Utf8);
  PutBytes(CF_UNICODETEXT, w.c_str(), (w.size() + 1) * sizeof(char16_t));
}

// A clipboard that gives nothing because its owner is silent fails the paste aloud.
void ThrowWhenUnanswered() {
  if (GetLastError() == ERROR_TIMEOUT)
    throw Exception("Cannot read the clipboard: the program holding it does not answer");
}

bool HasFormat(UINT Format) {
  if (IsClipboardFormatAvailable(Format)) return true;
  ThrowWhenUnanswered();
  return false;
}

// The bytes of a clipboard block, or nothing.
bool TakeBytes(UINT Format, AnsiString& Out) {
  HANDLE h = GetClipboardData(Format);
  if (!h) {
    ThrowWhenUnanswered();
    return false;
  }
  const auto* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return false;
  Out.assign(p, GlobalSize(h));
  GlobalUnlock(h);
  return true;
}

AnsiString UpToZero(const AnsiString& s) { return s.substr(0, s.find('\0')); }

// One line of a clipboard text: its fields, and whether the last one was empty as written.
struct TClipLine {
  std::vector<AnsiString> Fields;
  bool LastEmpty = false;
};

// The lines of a clipboard text, as spreadsheet programs write it: fields end at TAB, lines at CR,
// CR LF or LF; a field that starts with a double quote and has its closing one runs over TABs and
// line ends, its doubled quotes single (what follows the closing quote up to the field's end is kept
// as it stands). A field whose quote never closes is taken as it stands. With VTBreaks a VT in a
// quoted field is a CR LF. Line gets each line, whether it is the last and whether text follows.
template <class F>
void ForEachLine(std::string_view Text, bool VTBreaks, F&& Line) {
  const std::size_t n = Text.size();
  std::size_t pos = 0;
  TClipLine line;
  for (;;) {
    std::size_t end = Text.find_first_of("\t\r\n", pos);
    if (end == std::string_view::npos) end = n;
    AnsiString value(Text.substr(pos, end - pos));
    bool empty = value.empty();
    if (pos < n && Text[pos] == '"') {
      AnsiString quoted;
      std::size_t i = pos + 1;
      bool closed = false;
      while (i < n) {
        if (Text[i] == '"') {
          if (i + 1 < n && Text[i + 1] == '"') {
            quoted += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        quoted += Text[i++];
      }
      if (closed) {
        end = Text.find_first_of("\t\r\n", i);
        if (end == std::string_view::npos) end = n;
        quoted.append(Text.substr(i, end - i));
        if (VTBreaks) CSVToLineFeeds(quoted);
        value = std::move(quoted);
        empty = false;
      }
    }
    line.Fields.push_back(std::move(value));
    line.LastEmpty = empty;
    if (end < n && Text[end] == '\t') {
      pos = end + 1;
      continue;
    }
    std::size_t next = end;
    if (next < n) next += Text[next] == '\r' && next + 1 < n && Text[next + 1] == '\n' ? 2 : 1;
    const bool final = end >= n;
    Line(line, final, next < n);
    if (final) return;
    line = TClipLine();
    pos = next;
  }
}

}  // namespace

// ---- copy and cut ----------------------------------------------------------------------------------

AnsiString TAdvStringGrid::ClipboardCellText(int ACol, int ARow) {
  // Each cell its own stored text; a block's first shown cell the block's text, also while the
  // block's base column is hidden.
  const int real = RemapCol(ACol);
  AnsiString t;
  if (IsMergedCell(real, ARow) && IsBaseCell(real, ARow)) {
    const TPoint at = TextCell(real, ARow);
    const int shown = ShownRowOf(at.y);
    t = shown >= 0 ? SaveCell(at.x, shown) : GetCellReal(at.x, at.y);
  } else {
    t = SaveCell(real, ARow);
  }
  if (!FNavigation->GetCopyHTMLTagsToClipboard() &&
      (t.find("</") != AnsiString::npos || t.find("<B") != AnsiString::npos || t.find("<I") != AnsiString::npos)) {
    t = GetStrippedCell(ACol, ARow);
  } else if (t.find("{\\") != AnsiString::npos) {
    t = RichPlainText(RemapCol(ACol), ARow);
  }
  return gridfile::CarriedText(std::move(t), gridfile::LacksNul, gridfile::TWideCells::Kept);
}

AnsiString TAdvStringGrid::ClipboardField(AnsiString t) const {
  if (ClipboardCSVLineBreaks && LinesInText(t, FMultilinecells) > 1) {
    t = CSVQuotes(t);
    LineFeedsToCSV(t);
  } else if (t.find_first_of("\t\r\n\"") != AnsiString::npos) {
    // Quoted as spreadsheet programs quote such cells, so the cell stays one field.
    t = "\"" + CSVQuotes(t) + "\"";
  }
  return t;
}

TAdvStringGrid::TClipTexts TAdvStringGrid::ClipboardTexts(const std::vector<int>& Rows, const std::vector<int>& Cols,
                                                          bool LineEnds, const std::function<void(int)>& RowStart) {
  TClipTexts texts;
  for (int r : Rows) {
    if (RowStart) RowStart(r);
    bool first = true;
    for (int c : Cols) {
      if (!first) {
        texts.Ansi += '\t';
        texts.Utf8 += '\t';
      }
      first = false;
      const AnsiString cell = ClipboardCellText(c, r);
      texts.Ansi += ClipboardField(CellTextToAnsi(cell));
      texts.Utf8 += ClipboardField(CellTextToUtf8(cell));
    }
    if (LineEnds) {
      texts.Ansi += "\r\n";
      texts.Utf8 += "\r\n";
    }
  }
  return texts;
}

void TAdvStringGrid::CopyRectToClipboard(TRect R, bool Disjunct) {
  FCopyOrigin = TPoint(R.Left, R.Top);
  ExportNotification(esExportStart, -1);
  const bool rowFilter =
      Disjunct && FMouseActions->GetDisjunctRowSelect() && !FMouseActions->GetDisjunctColSelect();
  const bool colFilter = Disjunct && FMouseActions->GetDisjunctColSelect();
  std::vector<int> rows, cols;
  for (int r = R.Top; r <= R.Bottom; ++r)
    if (!rowFilter || GetRowSelect(FMouseActions->GetRowSelectPersistent() ? RealRowIndex(r) : r)) rows.push_back(r);
  for (int c = R.Left; c <= R.Right; ++c)
    if (!colFilter || GetColSelect(c)) cols.push_back(c);
  const bool partRows = R.Top > FixedRows() || R.Bottom < RowCount() - 1;
  const TClipTexts texts = ClipboardTexts(rows, cols, R.Bottom > R.Top, [&](int r) {
    ExportNotification(partRows ? esExportSelRow : esExportNewRow, r);
  });
  const AnsiString& text = texts.Ansi;
  {
    TClipboardOpen open(HandleAllocated() ? Handle() : nullptr);
    EmptyClipboard();
    PutBytes(CF_TEXT, text.c_str(), text.size() + 1);
    PutUnicode(texts.Utf8);
    if (FNavigation->GetAllowRTFClipboard()) {
      const TPoint b = BaseCell(R.Left, R.Top);
      const AnsiString rich = GetCellEx(b.X, b.Y);
      if (rich.find("{\\") != AnsiString::npos) PutBytes(RegisterClipboardFormat(kRichFormat), rich.c_str(), rich.size() + 1);
    }
    // The cell format goes beside the text only where it can hold the rectangle; the text alone
    // carries a larger one.
    const TRect cells(RemapCol(R.Left), R.Top, RemapCol(R.Right), R.Bottom);
    if (FNavigation->GetAllowFmtClipboard() && gridstream::HoldsRect(cells)) {
      TMemoryStream ms;
      SaveRectToBinStream(cells, &ms);
      PutBytes(RegisterClipboardFormat(kCellsFormat), ms.Memory(), static_cast<std::size_t>(ms.Size()));
    }
  }
  ExportNotification(esExportDone, -1);
}

void TAdvStringGrid::CopyToClipBoard() {
  CopyRectToClipboard(TRect(GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()), false);
  FLastClipOperation = coCopy;
}

void TAdvStringGrid::CopySelectionToClipboard() {
  CorrectSelection();
  const bool fmt = FNavigation->GetAllowFmtClipboard();
  const bool rows = FMouseActions->GetDisjunctRowSelect(), cols = FMouseActions->GetDisjunctColSelect();
  if ((rows && !fmt) || (cols && !rows && !fmt)) {
    CopyRectToClipboard(TRect(GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()), true);
  } else {
    const TGridRect s = Selection();
    CopyRectToClipboard(TRect(s.Left, s.Top, s.Right, s.Bottom), false);
  }
  FLastClipOperation = coCopy;
}

void TAdvStringGrid::CutToClipboard() {
  CopyToClipBoard();
  const bool always = FNavigation->GetAllowClipboardAlways();
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r)
    for (int c = GetSaveStartCol(); c <= GetSaveEndCol(); ++c)
      if (always || IsEditable(RemapCol(c), r)) SetCellEx(RemapCol(c), r, AnsiString());
  FLastClipOperation = coCut;
}

void TAdvStringGrid::CutSelectionToClipboard() {
  CopySelectionToClipboard();
  if (FMouseActions->GetDisjunctRowSelect()) {
    const bool persistent = FMouseActions->GetRowSelectPersistent();
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (GetRowSelect(persistent ? RealRowIndex(r) : r)) ClearRows(r, 1);
  } else if (FMouseActions->GetDisjunctColSelect()) {
    for (int c = FixedCols(); c < ColCount(); ++c)
      if (GetColSelect(c)) ClearCols(c, 1);
  } else {
    const TGridRect s = Selection();
    const bool always = FNavigation->GetAllowClipboardAlways();
    // One undo step brings the whole cut back.
    if (FUndoRedo) FUndoRedo->StartSequence();
    for (int r = s.Top; r <= s.Bottom; ++r)
      for (int c = s.Left; c <= s.Right; ++c) {
        // A block's text goes once, at the cell that stands for it: the texts its other cells keep
        // under it are not the cut's (they show again when it is split).
        if (ShownBaseCell(c, r) != TPoint(c, r)) continue;
        const int rc = RealColIndex(c);
        if (!always && !IsEditable(rc, r)) continue;
        RecordChange(rc, r, AnsiString(), GetCellEx(rc, r));
        SetCellEx(rc, r, AnsiString());
      }
    if (FUndoRedo) FUndoRedo->StopSequence();
    if (FNavigation->GetAllowFmtClipboard())
      for (int c = s.Left; c <= s.Right; ++c) ClearPropRect(RealColIndex(c), s.Top, RealColIndex(c), s.Bottom);
  }
  FLastClipOperation = coCut;
  if (NumHiddenColumns() > 0) Invalidate();
}

void TAdvStringGrid::CopyToClipBoardAsHTML() {
  // The fragment declares UTF-8: the cells' 8-bit text is converted, wide cells decoded on the way.
  AnsiString utf8 = BuildHTML(true);
  MakeFragment(utf8);
  const AnsiString ansi = Utf8ToAnsi(utf8);
  TClipboardOpen open(HandleAllocated() ? Handle() : nullptr);
  EmptyClipboard();
  PutBytes(RegisterClipboardFormat(kHtmlFormat), utf8.data(), utf8.size());
  PutBytes(CF_TEXT, ansi.c_str(), ansi.size() + 1);
  PutUnicode(utf8);
}

void TAdvStringGrid::CorrectSelection() {
  // The selection is in displayed columns, blocks in real ones: each block a border cell meets is
  // taken in whole as it shows, until no border cell reaches out any more.
  const TGridRect s = Selection();
  TGridRect n = s;
  auto take = [&](int dc, int r) {
    const int c = RemapCol(dc);
    if (!IsMergedCell(c, r)) return false;
    const TPoint b = BaseCell(c, r);
    const TPoint span = CellSpan(b.x, b.y);
    const int left = RemapColInv(b.x);
    const TGridRect was = n;
    n.Left = std::min(n.Left, left);
    n.Top = std::min(n.Top, b.y);
    n.Right = std::min(std::max(n.Right, left + span.x), ColCount() - 1);
    n.Bottom = std::min(std::max(n.Bottom, b.y + span.y), RowCount() - 1);
    return !(n == was);
  };
  for (bool grew = true; grew;) {
    grew = false;
    for (int dc = n.Left; dc <= n.Right && !grew; ++dc) grew = take(dc, n.Top) || take(dc, n.Bottom);
    for (int r = n.Top; r <= n.Bottom && !grew; ++r) grew = take(n.Left, r) || take(n.Right, r);
  }
  if (!(n == s)) SetSelectionEx(n);
}

// ---- paste -----------------------------------------------------------------------------------------

void TAdvStringGrid::PasteFromClipboard() {
  ImportNotification(isImportStart, -1);
  FFullPaste = true;
  PasteFunc(GetSaveStartCol(), GetSaveStartRow());
  ImportNotification(isImportDone, -1);
  CellsLoaded();
}

int TAdvStringGrid::PasteFunc(int ACol, int ARow) {
  const HWND owner = HandleAllocated() ? Handle() : nullptr;
  UINT cellsFormat = 0;
  {
    TClipboardOpen open(owner);
    cellsFormat = RegisterClipboardFormat(kCellsFormat);
  }
  if (DoAllowFmtPaste() && HasFormat(cellsFormat)) {
    AnsiString bytes;
    {
      TClipboardOpen open(owner);
      if (!TakeBytes(cellsFormat, bytes)) return 0;
    }
    PasteStart();
    TMemoryStream ms;
    ms.Write(bytes.data(), static_cast<int>(bytes.size()));
    ms.SetPosition(0);
    std::unique_ptr<TGridPropIO> header = gridstream::ReadGridHeader(&ms);
    ms.SetPosition(0);
    const TPoint size = gridstream::PasteCells(this, TPoint(ACol, ARow), &ms, FNavigation->GetAllowClipboardColGrow(),
                                               FNavigation->GetAllowClipboardRowGrow());
    const int handle = HandleAllocated() ? static_cast<int>(reinterpret_cast<std::intptr_t>(Handle())) : 0;
    // Another console's grid may have the same handle: only our own copy has an origin here.
    const bool ours = handle != 0 && header->GetID() == handle && GetClipboardOwner() == Handle();
    const TPoint origin = ours ? FCopyOrigin : TPoint(-1, -1);
    PasteNotify(origin, TRect(ACol, ARow, ACol + size.X - 1, ARow + size.Y - 1), FLastClipOperation);
    // As after a text paste: the footer's calculations and the grid's listeners hear of the cells.
    const int right = std::max(ACol, std::min(ACol + size.X, ColCount()) - 1);
    CellsChanged(TRect(RemapCol(ACol), ARow, RemapCol(right), ARow + std::max(0, size.Y - 1)));
    PasteDone();
    return size.X * size.Y;
  }
  const UINT richFormat = RegisterClipboardFormat(kRichFormat);
  if (FNavigation->GetAllowRTFClipboard() && HasFormat(richFormat)) {
    AnsiString rich;
    {
      TClipboardOpen open(owner);
      if (!TakeBytes(richFormat, rich)) return 0;
    }
    if (IsEditable(RemapCol(ACol), ARow)) PasteInCell(ACol, ARow, UpToZero(rich));
    return 0;
  }
  if (HasFormat(CF_TEXT)) {
    AnsiString text, unicode;
    {
      TClipboardOpen open(owner);
      if (!TakeBytes(CF_TEXT, text)) return 0;
      TakeBytes(CF_UNICODETEXT, unicode);
    }
    const TPasteText t = PastedText(text, dragdrop::WideTextOfBlock(unicode.data(), unicode.size()));
    return PasteFields(ACol, ARow, t.Text, t.Utf8);
  }
  return 0;
}

TAdvStringGrid::TPasteText TAdvStringGrid::PastedText(const AnsiString& Text, const WideString& Unicode) {
  // The Unicode text another program offered along (or ours) holds what the code page lacks: its
  // fields go in, each wide where it needs to be.
  if (AnsiToWide(WideToAnsi(Unicode)) != Unicode) return {WideToUtf8(Unicode), true};
  return {UpToZero(Text), false};
}

int TAdvStringGrid::PasteText(int ACol, int ARow, const char* Text) {
  return Text ? PasteFields(ACol, ARow, Text, false) : 0;
}

int TAdvStringGrid::PasteFields(int ACol, int ARow, std::string_view text, bool Utf8) {
  if (ACol < 0 || ARow < 0) return 0;
  const bool always = FNavigation->GetAllowClipboardAlways();
  if (!GetOptions().Contains(goEditing) && !always && !FMouseActions->GetRangeSelectAndEdit()) return 0;
  int i = ARow, count = 0, lastCol = ACol, lastRow = ARow;
  // A shown floating footer keeps the last row: the pasted rows end before it, and new ones go in
  // before it.
  auto dataRows = [&] { return RowCount() - (FooterRowFixed() ? 1 : 0); };
  // The grid a growing paste leaves must be one the native file holds: checked before anything changes.
  const bool growCols = FNavigation->GetAllowClipboardColGrow(), growRows = FNavigation->GetAllowClipboardRowGrow();
  if ((growCols && ACol <= ColCount()) || (growRows && ARow < dataRows())) {
    long long widest = 0, reach = ARow, at = ARow;
    ForEachLine(text, ClipboardCSVLineBreaks, [&](const TClipLine& line, bool final, bool more) {
      widest = std::max<long long>(widest, static_cast<long long>(line.Fields.size()) - (final && line.LastEmpty ? 1 : 0));
      if (final) return;
      ++at;
      if (more) reach = at;
    });
    const long long cols = growCols && ACol <= ColCount() ? std::max<long long>(ColCount(), ACol + widest) : ColCount();
    const long long rows =
        growRows && ARow < dataRows() ? std::max<long long>(dataRows(), reach + 1) + (RowCount() - dataRows()) : RowCount();
    gridfile::CheckFileBounds(cols, rows, "Clipboard text too large");
  }
  if (FUndoRedo) FUndoRedo->StartSequence();
  ForEachLine(text, ClipboardCSVLineBreaks, [&](TClipLine& line, bool final, bool more) {
    ImportNotification(FFullPaste ? isImportNewRow : isImportSelRow, i);
    int j = ACol;
    for (std::size_t k = 0; k < line.Fields.size(); ++k, ++j, ++count) {
      const bool lastField = k + 1 == line.Fields.size();
      if (final && lastField && line.LastEmpty) continue;
      AnsiString& value = line.Fields[k];
      value = Utf8 ? CellTextFromUtf8(value) : CellTextFromAnsi(value);
      if (j == ColCount() && j < gridfile::MaxFileCols && FNavigation->GetAllowClipboardColGrow()) SetColCountEx(j + 1);
      if (j < ColCount() && i < dataRows() && (always || IsEditable(RemapCol(j), i))) {
        bool allow = true;
        if (IsEncodedWideStr(value)) {
          WideString w = DecodeWideStr(value);
          if (OnClipboardBeforePasteWideCell) OnClipboardBeforePasteWideCell(this, j, i, w, allow);
          value = EncodeWideStr(w);
        } else if (OnClipboardBeforePasteCell) {
          OnClipboardBeforePasteCell(this, j, i, value, allow);
        }
        if (allow) PasteInCell(j, i, value);
      }
      lastCol = std::max(lastCol, j);
      lastRow = std::max(lastRow, i);
    }
    if (!final) {
      ++i;
      if (more && i == dataRows() && RowCount() < gridfile::MaxFileRows && FNavigation->GetAllowClipboardRowGrow()) {
        if (FooterRowFixed())
          InsertRows(i, 1);
        else
          SetRowCountEx(i + 1);
        // Undoing the paste takes the row away again.
        if (FUndoRedo) FUndoRedo->RowAdded(RealRowIndex(i));
      }
    }
  });
  if (FUndoRedo) FUndoRedo->StopSequence();
  PasteNotify(FCopyOrigin, TRect(ACol, ARow, lastCol, lastRow), FLastClipOperation);
  CellsChanged(TRect(RemapCol(ACol), ARow, RemapCol(lastCol), lastRow));
  return count;
}

TPoint TAdvStringGrid::PasteSize(const char* Text) {
  if (!Text) return TPoint(0, -1);
  int x = 0, lines = 0;
  ForEachLine(std::string_view(Text), ClipboardCSVLineBreaks, [&](const TClipLine& line, bool, bool) {
    x = std::max(x, static_cast<int>(line.Fields.size()));
    lines += line.Fields.size() > 1 || !line.LastEmpty;
  });
  return TPoint(x, lines - 1);
}

void TAdvStringGrid::PasteInCell(int ACol, int ARow, const AnsiString& Value) {
  const int c = RemapCol(ACol);
  // Each field lands where it is addressed, as a copy takes them: the one for a block's first shown
  // cell is the block's text, one for another cell of the block that cell's own text under it, so
  // no field is written over another. The history keeps real columns.
  if (ShownBaseCell(ACol, ARow) == TPoint(ACol, ARow)) {
    RecordChange(c, ARow, Value, GetCellEx(c, ARow));
    SetCellEx(c, ARow, Value);
  } else {
    const int real = RealRowOf(ARow);
    RecordOwnChange(c, ARow, Value, OwnTextReal(c, real));
    SetOwnTextReal(c, real, Value);
  }
  if (c != ACol) RepaintCell(ACol, ARow);
}

// ---- paste into the selection and smart fill ------------------------------------------------------

void TAdvStringGrid::PasteSelectionFromClipboard() {
  ImportNotification(isImportStart, -1);
  FFullPaste = false;
  CorrectSelection();
  const TGridRect sel = Selection();
  const int n = PasteFunc(GetOptions().Contains(goRowSelect) ? FixedCols() : sel.Left, sel.Top);
  const long long cells = static_cast<long long>(sel.Bottom - sel.Top + 1) * (sel.Right - sel.Left + 1);
  if (!FNavigation->GetAllowSmartClipboard() || n - 1 == cells) return;
  SmartFill(n);
}

void TAdvStringGrid::SmartFill(int n) {
  const TGridRect s = Selection();
  const bool always = FNavigation->GetAllowClipboardAlways();
  // Every fill offers each cell but the top-left one to OnClipboardBeforePasteCell first.
  auto write = [&](int c, int r, AnsiString v) {
    bool allow = true;
    if (!(c == s.Left && r == s.Top) && OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, c, r, v, allow);
    if (allow) PasteInCell(c, r, v);
  };
  // A series visits the selection column by column; Value gives the next value.
  auto visit = [&](auto&& Value) {
    for (int c = s.Left; c <= s.Right; ++c)
      for (int r = s.Top; r <= s.Bottom; ++r)
        if (IsEditable(RemapCol(c), r)) write(c, r, Value());
  };
  auto done = [&] {
    ImportNotification(isImportDone, -1);
    CellsLoaded();
  };
  PasteStart();
  if (n == 1 && (s.Left != s.Right || s.Top != s.Bottom)) {
    const AnsiString top = GetCellEx(RemapCol(s.Left), s.Top);
    for (int c = s.Left; c <= s.Right; ++c)
      for (int r = s.Top; r <= s.Bottom; ++r) {
        if (!(IsEditable(RemapCol(c), r) || always)) continue;
        write(c, r, top);
        PasteNotify(FCopyOrigin, TRect(c, r, c, r), coCopy);
      }
  }
  PasteDone();
  const bool oneCol = s.Left == s.Right, oneRow = s.Top == s.Bottom;
  if (n < 2 || !(oneCol || oneRow)) {
    done();
    return;
  }
  const AnsiString a = GetCellEx(RemapCol(s.Left), s.Top);
  const AnsiString b = oneCol ? GetCellEx(RemapCol(s.Left), std::min(s.Top + 1, RowCount() - 1))
                              : GetCellEx(RemapCol(std::min(s.Left + 1, ColCount() - 1)), s.Top);
  const char dec = FormatSettings.DecimalSeparator, tsep = FormatSettings.TimeSeparator;
  auto isDateOrTime = [&](const AnsiString& t) { return IsDateStr(t) || t.find(tsep) != AnsiString::npos; };
  try {
    if (isDateOrTime(a) && isDateOrTime(b)) {
      const TDateTime da = StrToDateTime(a), db = StrToDateTime(b);
      Word ya, ma, dA, yb, mb, dB;
      DecodeDate(da, ya, ma, dA);
      DecodeDate(db, yb, mb, dB);
      const Word ys = static_cast<Word>(yb - ya), ms = static_cast<Word>(mb - ma), ds = static_cast<Word>(dB - dA);
      const bool asDate = a.find(FormatSettings.DateSeparator) != AnsiString::npos;
      TDateTime cur = da;
      visit([&] {
        AnsiString v = asDate ? DateToStr(cur) : TimeToStr(cur);
        cur = GetNextDate(cur, ys, ms, ds, db - da);
        return v;
      });
      return;
    }
    const bool decimal = a.find(dec) != AnsiString::npos || b.find(dec) != AnsiString::npos;
    Int64 ia = 0, ib = 0;
    if (!decimal && TryStrToInt64(a, ia) && TryStrToInt64(b, ib)) {
      Int64 cur = ia;
      const Int64 step = ib - ia;
      visit([&] {
        AnsiString v = IntToStr(cur);
        cur += step;
        return v;
      });
      return;
    }
    if (!decimal) {
      // The pasted block repeats down the column or along the row.
      if (oneCol) {
        for (int r = s.Top + n - 1; r <= s.Bottom; ++r)
          if (IsEditable(RemapCol(s.Left), r)) write(s.Left, r, GetCellEx(RemapCol(s.Left), r - n + 1));
      } else {
        for (int c = s.Left + n; c <= s.Right; ++c)
          if (IsEditable(RemapCol(c), s.Top)) write(c, s.Top, GetCellEx(RemapCol(c - n), s.Top));
      }
      done();
      return;
    }
    const Extended fa = StrToFloat(a), fb = StrToFloat(b);
    Extended cur = fa;
    const Extended step = fb - fa;
    visit([&] {
      AnsiString v = Format(FFloatFormat, {static_cast<double>(cur)});
      cur += step;
      return v;
    });
  } catch (const EConvertError&) {
    // A text that is no number or date ends the series where it is.
  }
}
