#include "widgets/gridservices/GridClipboard.h"

#include <cmath>
#include <cstring>
#include <memory>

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
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/gridservices/GridCellStream.h"
#include "widgets/gridservices/GridTextFile.h"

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

// The bytes of a clipboard block, or nothing.
bool TakeBytes(UINT Format, AnsiString& Out) {
  HANDLE h = GetClipboardData(Format);
  if (!h) return false;
  const auto* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return false;
  Out.assign(p, GlobalSize(h));
  GlobalUnlock(h);
  return true;
}

AnsiString UpToZero(const AnsiString& s) { return s.substr(0, s.find('\0')); }

// A pasted field that holds a line break: enclosing quotes off, doubled ones single, 11 -> CR LF.
AnsiString DecodeMultiLineField(std::string_view f) {
  if (f.find('\n') == std::string_view::npos && f.find('\x0B') == std::string_view::npos) return AnsiString(f);
  // Our own copy quotes the whole field and doubles the quotes inside it.
  const bool quoted = f.size() >= 2 && f.front() == '"' && f.back() == '"';
  if (quoted) {
    f = f.substr(1, f.size() - 2);
  } else {
    if (!f.empty() && f.front() == '"') f.remove_prefix(1);
    if (!f.empty() && f.back() == '"' && f.find('"') == f.size() - 1) f.remove_suffix(1);
  }
  AnsiString t;
  t.reserve(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    t += f[i];
    if (quoted && f[i] == '"' && i + 1 < f.size() && f[i + 1] == '"') ++i;
  }
  CSVToLineFeeds(t);
  return t;
}

// The lines of a clipboard text: each ends at CR, one LF after it skipped; the last one at the end
// (empty after a final line break). More tells whether text follows the line.
template <class F>
void ForEachLine(std::string_view Text, F&& Line) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t cr = Text.find('\r', pos);
    if (cr == std::string_view::npos) {
      Line(Text.substr(pos), true, false);
      return;
    }
    std::size_t next = cr + 1;
    if (next < Text.size() && Text[next] == '\n') ++next;
    Line(Text.substr(pos, cr - pos), false, next < Text.size());
    pos = next;
  }
}

}  // namespace

// ---- copy and cut ----------------------------------------------------------------------------------

AnsiString TAdvStringGrid::ClipboardCellText(int ACol, int ARow) {
  AnsiString t = SaveCell(RemapCol(ACol), ARow);
  if (t.find('\r') != AnsiString::npos) {
    AnsiString noCr;
    noCr.reserve(t.size());
    for (char c : t)
      if (c != '\r') noCr += c;
    t = "\"" + CSVQuotes(noCr) + "\"";
  }
  if (!FNavigation->GetCopyHTMLTagsToClipboard() &&
      (t.find("</") != AnsiString::npos || t.find("<B") != AnsiString::npos || t.find("<I") != AnsiString::npos)) {
    t = GetStrippedCell(ACol, ARow);
  } else if (t.find("{\\") != AnsiString::npos) {
    t = RichPlainText(RemapCol(ACol), ARow);
  }
  if (ClipboardCSVLineBreaks && LinesInText(t, FMultilinecells) > 1) {
    t = CSVQuotes(t);
    LineFeedsToCSV(t);
  }
  return t;
}

void TAdvStringGrid::CopyRectToClipboard(TRect R, bool Disjunct) {
  FCopyOrigin = TPoint(R.Left, R.Top);
  ExportNotification(esExportStart, -1);
  const bool rowFilter =
      Disjunct && FMouseActions->GetDisjunctRowSelect() && !FMouseActions->GetDisjunctColSelect();
  const bool colFilter = Disjunct && FMouseActions->GetDisjunctColSelect();
  auto rowTaken = [&](int r) {
    if (!rowFilter) return true;
    return GetRowSelect(FMouseActions->GetRowSelectPersistent() ? RealRowIndex(r) : r);
  };
  auto colTaken = [&](int c) { return !colFilter || GetColSelect(c); };
  const bool partRows = R.Top > FixedRows() || R.Bottom < RowCount() - 1;
  const bool multiRow = R.Bottom > R.Top;
  AnsiString text;
  for (int r = R.Top; r <= R.Bottom; ++r) {
    if (!rowTaken(r)) continue;
    ExportNotification(partRows ? esExportSelRow : esExportNewRow, r);
    bool first = true;
    for (int c = R.Left; c <= R.Right; ++c) {
      if (!colTaken(c)) continue;
      if (!first) text += '\t';
      first = false;
      text += ClipboardCellText(c, r);
    }
    if (multiRow) text += "\r\n";
  }
  {
    TClipboardOpen open(HandleAllocated() ? Handle() : nullptr);
    EmptyClipboard();
    PutBytes(CF_TEXT, text.c_str(), text.size() + 1);
    if (FNavigation->GetAllowRTFClipboard()) {
      const TPoint b = BaseCell(R.Left, R.Top);
      const AnsiString rich = GetCellEx(b.X, b.Y);
      if (rich.find("{\\") != AnsiString::npos) PutBytes(RegisterClipboardFormat(kRichFormat), rich.c_str(), rich.size() + 1);
    }
    if (FNavigation->GetAllowFmtClipboard()) {
      TMemoryStream ms;
      SaveRectToBinStream(TRect(RemapCol(R.Left), R.Top, RemapCol(R.Right), R.Bottom), &ms);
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
        const int rc = RealColIndex(c);
        if (!always && !IsEditable(rc, r)) continue;
        if (FUndoRedo) FUndoRedo->RegisterChange(rc, r, AnsiString(), GetCellEx(rc, r));
        SetCellEx(rc, r, AnsiString());
      }
    if (FUndoRedo) FUndoRedo->StopSequence();
    if (FNavigation->GetAllowFmtClipboard()) ClearPropRect(s.Left, s.Top, s.Right, s.Bottom);
  }
  FLastClipOperation = coCut;
  if (NumHiddenColumns() > 0) Invalidate();
}

void TAdvStringGrid::CopyToClipBoardAsHTML() {
  // The fragment declares UTF-8: the cells' 8-bit text is converted, wide cells decoded on the way.
  AnsiString utf8 = BuildHTML(true, false);
  MakeFragment(utf8);
  const AnsiString ansi = Utf8ToAnsi(utf8);
  TClipboardOpen open(HandleAllocated() ? Handle() : nullptr);
  EmptyClipboard();
  PutBytes(RegisterClipboardFormat(kHtmlFormat), utf8.data(), utf8.size());
  PutBytes(CF_TEXT, ansi.c_str(), ansi.size() + 1);
}

void TAdvStringGrid::CorrectSelection() {
  const TGridRect s = Selection();
  TGridRect n = s;
  if (IsMergedCell(s.Left, s.Top)) {
    const TPoint b = BaseCell(s.Left, s.Top);
    n.Left = std::min(n.Left, b.X);
    n.Top = std::min(n.Top, b.Y);
  }
  if (IsMergedCell(s.Right, s.Bottom)) {
    const TPoint b = BaseCell(s.Right, s.Bottom);
    const TPoint span = CellSpan(b.X, b.Y);
    n.Right = std::max(n.Right, b.X + span.X);
    n.Bottom = std::max(n.Bottom, b.Y + span.Y);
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
  if (DoAllowFmtPaste() && IsClipboardFormatAvailable(cellsFormat)) {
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
    if (header->GetColCount() > gridfile::MaxFileCols || header->GetRowCount() > gridfile::MaxFileRows ||
        header->GetColCount() < 0 || header->GetRowCount() < 0)
      throw EAdvGridError("File contains no data or corrupt file ");
    if (ACol + header->GetColCount() >= ColCount() && FNavigation->GetAllowClipboardColGrow())
      SetColCountEx(std::min(ACol + header->GetColCount(), gridfile::MaxFileCols));
    if (ARow + header->GetRowCount() >= RowCount() && FNavigation->GetAllowClipboardRowGrow())
      SetRowCountEx(std::min(ARow + header->GetRowCount(), gridfile::MaxFileRows));
    ms.SetPosition(0);
    LoadAtPointFromBinStream(TPoint(ACol, ARow), &ms);
    const int handle = HandleAllocated() ? static_cast<int>(reinterpret_cast<std::intptr_t>(Handle())) : 0;
    const TPoint origin = header->GetID() == handle && handle != 0 ? FCopyOrigin : TPoint(-1, -1);
    PasteNotify(origin,
                TRect(ACol, ARow, ACol + header->GetColCount() - 1, ARow + header->GetRowCount() - 1),
                FLastClipOperation);
    PasteDone();
    return header->GetColCount() * header->GetRowCount();
  }
  const UINT richFormat = RegisterClipboardFormat(kRichFormat);
  if (FNavigation->GetAllowRTFClipboard() && IsClipboardFormatAvailable(richFormat)) {
    AnsiString rich;
    {
      TClipboardOpen open(owner);
      if (!TakeBytes(richFormat, rich)) return 0;
    }
    if (IsEditable(RemapCol(ACol), ARow)) PasteInCell(ACol, ARow, UpToZero(rich));
    return 0;
  }
  if (IsClipboardFormatAvailable(CF_TEXT)) {
    AnsiString text;
    {
      TClipboardOpen open(owner);
      if (!TakeBytes(CF_TEXT, text)) return 0;
    }
    text = UpToZero(text);
    return PasteText(ACol, ARow, text.c_str());
  }
  return 0;
}

int TAdvStringGrid::PasteText(int ACol, int ARow, const char* Text) {
  if (!Text || ACol < 0 || ARow < 0) return 0;
  const bool always = FNavigation->GetAllowClipboardAlways();
  if (!GetOptions().Contains(goEditing) && !always && !FMouseActions->GetRangeSelectAndEdit()) return 0;
  const std::string_view text(Text);
  int i = ARow, count = 0, lastCol = ACol, lastRow = ARow;
  // A shown floating footer keeps the last row: the pasted rows end before it, and new ones go in
  // before it.
  auto dataRows = [&] { return RowCount() - (FooterRowFixed() ? 1 : 0); };
  if (FUndoRedo) FUndoRedo->StartSequence();
  ForEachLine(text, [&](std::string_view line, bool final, bool more) {
    ImportNotification(FFullPaste ? isImportNewRow : isImportSelRow, i);
    int j = ACol;
    std::size_t pos = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', pos);
      const std::string_view raw = line.substr(pos, tab == std::string_view::npos ? line.size() - pos : tab - pos);
      const bool lastField = tab == std::string_view::npos;
      if (!(final && lastField && raw.empty())) {
        AnsiString value = DecodeMultiLineField(raw);
        if (j == ColCount() && j < gridfile::MaxFileCols && FNavigation->GetAllowClipboardColGrow())
          SetColCountEx(j + 1);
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
      ++count;
      ++j;
      if (lastField) break;
      pos = tab + 1;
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
  ForEachLine(std::string_view(Text), [&](std::string_view line, bool, bool) {
    int fields = 1;
    for (char c : line) fields += c == '\t';
    x = std::max(x, fields);
    lines += !line.empty();
  });
  return TPoint(x, lines - 1);
}

void TAdvStringGrid::PasteInCell(int ACol, int ARow, const AnsiString& Value) {
  const int c = RemapCol(ACol);
  // The history keeps real columns (undo maps them back to what is shown then).
  if (FUndoRedo) FUndoRedo->RegisterChange(c, ARow, Value, GetCellEx(c, ARow));
  const TPoint b = BaseCell(c, ARow);
  SetCellEx(b.X, b.Y, Value);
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
