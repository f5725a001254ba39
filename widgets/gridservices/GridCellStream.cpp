#include "widgets/gridservices/GridCellStream.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridTextFile.h"

TGridCellPropIO::TGridCellPropIO(TComponent* AOwner)
    : TComponent(AOwner), FCellProperties(std::make_unique<TCellProperties>(nullptr, 0, 0)) {}

void TGridCellPropIO::SetCellProperties(TCellProperties* Value) {
  if (Value) gridstream::CopyCellProperties(Value, FCellProperties.get(), false);
}

namespace gridstream {

void CopyCellProperties(const TCellProperties* From, TCellProperties* To, bool KeepOwner) {
  for (PPropInfo p : GetPropList(TCellProperties::StaticClass())) {
    if (p->Name == "CellObject") continue;
    if (KeepOwner && (p->Name == "OwnerCol" || p->Name == "OwnerRow")) continue;
    if (p->GetOrd && p->SetOrd)
      p->SetOrd(To, p->GetOrd(From));
    else if (p->GetStr && p->SetStr)
      p->SetStr(To, p->GetStr(From));
    else if (p->GetObj && p->SetObj)
      p->SetObj(To, p->GetObj(From));
  }
}

}  // namespace gridstream

namespace {

constexpr int kMaxStreamIndex = 65535;

// The graphic records a graphic may bring after its TGridGraphicIO.
bool IsGraphicDataRecord(const AnsiString& ClassName) {
  for (const char* name : {"TGridBMPIO", "TGridIconIO", "TGridPicIO", "TGridFilePicIO", "TGridSLIO"})
    if (SameText(ClassName, name)) return true;
  return false;
}

[[noreturn]] void FormatError() { throw EReadError("Invalid stream format"); }

// Reads the next record, which must be of class R, into a fresh instance (so values the stream
// leaves out read as their defaults, not as the previous record's).
template <class R>
std::unique_ptr<R> ReadRecord(TStream* Stream) {
  std::vector<TStreamObject> objects(1);
  ReadBinaryObject(Stream, objects[0]);
  if (!SameText(objects[0].ClassName, R::StaticClass()->Name) || !objects[0].Children.empty()) FormatError();
  auto record = std::make_unique<R>(nullptr);
  TReader reader(Stream);
  reader.ReadRootObjects(objects, record.get(), nullptr);
  return record;
}

// Reads a cell's graphic records without applying them: the TGridGraphicIO and the data record
// that may follow it.
void SkipGraphic(TStream* Stream) {
  TStreamObject graphic;
  ReadBinaryObject(Stream, graphic);
  if (!SameText(graphic.ClassName, "TGridGraphicIO")) FormatError();
  const Int64 pos = Stream->Position();
  if (Stream->Size() - pos < 4) return;
  TStreamObject data;
  try {
    ReadBinaryObject(Stream, data);
  } catch (const EReadError&) {
    Stream->Seek(pos, soFromBeginning);
    return;
  }
  if (!IsGraphicDataRecord(data.ClassName)) Stream->Seek(pos, soFromBeginning);
}

AnsiString JoinSizes(int From, int To, int (*Size)(const TAdvStringGrid*, int), const TAdvStringGrid* G) {
  AnsiString out;
  for (int i = From; i <= To; ++i) {
    if (i > From) out += ',';
    out += IntToStr(Size(G, i));
  }
  return out;
}

// "n,n,..." as exactly Count strict integers; false when it is anything else.
bool ParseSizes(const AnsiString& Text, int Count, std::vector<int>& Out) {
  Out.clear();
  if (Count <= 0) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = Text.find(',', start);
    int v = 0;
    if (!TryStrToInt(std::string_view(Text).substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start), v))
      return false;
    Out.push_back(v);
    if (static_cast<int>(Out.size()) > Count) return false;
    if (comma == AnsiString::npos) break;
    start = comma + 1;
  }
  return static_cast<int>(Out.size()) == Count;
}

}  // namespace

std::unique_ptr<TGridPropIO> gridstream::ReadGridHeader(TStream* Stream) { return ReadRecord<TGridPropIO>(Stream); }

namespace {

void LoadCells(TAdvStringGrid* G, TPoint P, TStream* Stream, const AnsiString& FileName) {
  TGridFileLoad busy(G, FileName);
  const std::unique_ptr<TGridPropIO> header = ReadRecord<TGridPropIO>(Stream);
  const bool full = header->GetFullGrid();
  auto corrupt = [&] { throw EAdvGridError("File contains no data or corrupt file " + FileName); };
  if (header->GetColCount() > gridfile::MaxFileCols || header->GetRowCount() > gridfile::MaxFileRows) corrupt();
  if (full) {
    std::vector<int> widths, heights;
    if (!ParseSizes(header->GetColWidths(), header->GetColCount(), widths) ||
        !ParseSizes(header->GetRowHeights(), header->GetRowCount(), heights))
      corrupt();
    G->Clear();
    G->SetRowCountEx(header->GetRowCount());
    G->SetColCountEx(header->GetColCount());
    for (int i = 0; i < G->ColCount() && i < static_cast<int>(widths.size()); ++i) G->SetColWidths(i, widths[i]);
    for (int j = 0; j < G->RowCount() && j < static_cast<int>(heights.size()); ++j) G->SetRowHeights(j, heights[j]);
  }
  int dx = 0, dy = 0;
  bool first = true;
  while (Stream->Size() - Stream->Position() >= 2) {
    const std::unique_ptr<TGridCellIO> cell = ReadRecord<TGridCellIO>(Stream);
    if (first && !full) {
      dx = cell->GetCol();
      dy = cell->GetRow();
    }
    first = false;
    const int x = cell->GetCol() + P.X - dx, y = cell->GetRow() + P.Y - dy;
    const bool inside = x >= 0 && y >= 0 && x < G->ColCount() && y < G->RowCount();
    if (inside) G->SetCellEx(x, y, cell->GetCell());
    if (!cell->GetHasProp()) continue;
    const std::unique_ptr<TGridCellPropIO> props = ReadRecord<TGridCellPropIO>(Stream);
    if (inside) gridstream::CopyCellProperties(props->GetCellProperties(), G->GetCellProperties(x, y), true);
    // Cell graphics are read past until the grid has them.
    if (props->GetHasGraphic()) SkipGraphic(Stream);
  }
}

}  // namespace

void TAdvStringGrid::SaveRectToBinStream(TRect R, TStream* Stream) {
  if (R.Left < 0 || R.Top < 0 || R.Right > kMaxStreamIndex || R.Bottom > kMaxStreamIndex)
    throw EAdvGridError("Cell stream holds column and row indices 0 to 65535 only");
  TGridPropIO header(nullptr);
  const int rows = R.Bottom - R.Top + 1, cols = R.Right - R.Left + 1;
  header.SetRowCount(rows);
  header.SetColCount(cols);
  header.SetFullGrid(FExportFixedCells ? rows == RowCount() && cols == ColCount()
                                       : rows == RowCount() - FixedRows() && cols == ColCount() - FixedCols());
  header.SetID(HandleAllocated() ? static_cast<int>(reinterpret_cast<std::intptr_t>(Handle())) : 0);
  header.SetColWidths(JoinSizes(R.Left, R.Right, [](const TAdvStringGrid* g, int i) { return g->ColWidths(i); }, this));
  header.SetRowHeights(JoinSizes(R.Top, R.Bottom, [](const TAdvStringGrid* g, int i) { return g->RowHeights(i); }, this));
  WriteComponent(Stream, &header);
  ExportNotification(esExportStart, -1);
  TGridCellIO cell(nullptr);
  TGridCellPropIO props(nullptr);
  int last = -1;
  for (int r = R.Top; r <= R.Bottom; ++r) {
    ExportNotification(esExportNewRow, r);
    for (int c = R.Left; c <= R.Right; ++c) {
      const bool hasProp = HasCellProperties(c, r);
      const AnsiString text = GetCellEx(c, r);
      if (text.empty() && !hasProp) continue;
      cell.SetCol(static_cast<Word>(c));
      cell.SetRow(static_cast<Word>(r));
      cell.SetCell(text);
      cell.SetHasProp(hasProp);
      WriteComponent(Stream, &cell);
      if (!hasProp) continue;
      gridstream::CopyCellProperties(GetCellProperties(c, r), props.GetCellProperties(), false);
      // No cell carries a graphic yet, so none is written.
      props.SetHasGraphic(false);
      WriteComponent(Stream, &props);
    }
    if (OnFileProgress) {
      const int p = gridfile::ProgressPercent(r, R.Bottom - R.Top);
      if (p != last) OnFileProgress(this, static_cast<short>(p));
      last = p;
    }
  }
  ExportNotification(esExportDone, -1);
}

void TAdvStringGrid::SaveToBinStream(TStream* Stream) {
  if (FExportFixedCells)
    SaveRectToBinStream(TRect(0, 0, ColCount() - 1, RowCount() - 1), Stream);
  else
    SaveRectToBinStream(TRect(FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1), Stream);
}

void TAdvStringGrid::SaveToBinFile(const AnsiString& FileName) {
  TMemoryStream stream;
  SaveToBinStream(&stream);
  stream.SaveToFile(FileName);
}

void TAdvStringGrid::LoadAtPointFromBinStream(TPoint P, TStream* Stream) { LoadCells(this, P, Stream, AnsiString()); }

void TAdvStringGrid::LoadFromBinStream(TStream* Stream) { LoadCells(this, TPoint(0, 0), Stream, AnsiString()); }

void TAdvStringGrid::LoadFromBinFile(const AnsiString& FileName) {
  TGridFileLoad::CheckIdle(this);
  TMemoryStream stream;
  stream.LoadFromFile(FileName);
  LoadCells(this, TPoint(0, 0), &stream, FileName);
}

RK4T_PUBLISHED(TGridPropIO)
RK4T_PUBLISHED(TGridCellIO)
RK4T_PUBLISHED(TGridCellPropIO)
