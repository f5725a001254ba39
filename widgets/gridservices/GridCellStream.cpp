/*
 * Writes a block of grid cells to a stream as component records and loads it back, for binary
 * files, binary streams and pasted blocks. The stream is one header record, then a record for each
 * cell that has text or properties, followed by its property record, its graphic record and the
 * graphic's data record where flags or the graphic's kind call for them. Nothing marks these
 * optional records beyond that, so writer and reader must agree on their order. A load first reads
 * the whole stream into memory, then sizes the grid, then fills the cells, so a damaged stream
 * fails before the grid's contents change.
 */
#include "widgets/gridservices/GridCellStream.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridFooters.h"
#include "widgets/gridservices/GridTextFile.h"

TGridCellPropIO::TGridCellPropIO(TComponent* AOwner)
    : TComponent(AOwner), FCellProperties(std::make_unique<TCellProperties>(nullptr, 0, 0)) {}

void TGridCellPropIO::SetCellProperties(TCellProperties* Value) {
  // Copies into the record's own object and takes no ownership of Value. Null leaves the
  // properties as they were.
  if (Value) gridstream::CopyCellProperties(Value, FCellProperties.get(), false);
}

namespace gridstream {

// Walks the published property list and copies each value through the first kind of accessor,
// ordinal, string or object, that has both a getter and a setter. A property lacking such a pair
// is skipped. KeepOwner leaves the target's OwnerCol and OwnerRow alone, which a load needs
// because the stored ones name the source cell.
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

// The largest index that fits the Word in which a cell record keeps its column and row.
constexpr int kMaxStreamIndex = 65535;

[[noreturn]] void FormatError() { throw EReadError("Invalid stream format"); }

// Reads the next record, which must be of class R, into a fresh instance (so values the stream
// leaves out read as their defaults, not as the previous record's).
template <class R>
std::unique_ptr<R> ReadRecord(TStream* Stream) {
  // The record is parsed on its own first, so its class name can be checked before an instance is
  // made and filled from it.
  std::vector<TStreamObject> objects(1);
  ReadBinaryObject(Stream, objects[0]);
  if (!SameText(objects[0].ClassName, R::StaticClass()->Name) || !objects[0].Children.empty()) FormatError();
  auto record = std::make_unique<R>(nullptr);
  TReader reader(Stream);
  reader.ReadRootObjects(objects, record.get(), nullptr);
  return record;
}

// ---- cell graphics -----------------------------------------------------------------------------------

// The kinds whose object travels in a data record after the graphic.
bool HoldsObject(TCellType Type) {
  // These kinds must match the cases of WriteGraphic and ReadGraphic. A kind handled in only one
  // of them would leave a data record unread, or make the reader take the next cell's record for
  // it.
  switch (Type) {
    case ctBitmap: case ctBitButton: case ctIcon: case ctRadio: case ctImages: case ctPicture: case ctFilePicture:
      return true;
    default:
      return false;
  }
}

// Whether a cell's graphic is written: a marker is not, a kind holding an object only when the
// grid made the object (a caller's object cannot be given back on loading), every other kind is.
bool GraphicTravels(const TCellGraphic* G) {
  if (!G || G->GetCellType() == ctEmpty) return false;
  return HoldsObject(G->GetCellType()) ? G->GetCellCreated() : true;
}

// Writes the graphic record first, because its cell type tells ReadGraphic which data record
// follows. G must not be null; SaveRectToBinStream calls this only after GraphicTravels has
// accepted the graphic.
void WriteGraphic(TStream* Stream, const TCellGraphic* G) {
  TGridGraphicIO graphic(nullptr);
  graphic.GetCellGraphic()->Assign(G);
  WriteComponent(Stream, &graphic);
  switch (G->GetCellType()) {
    case ctBitmap:
    case ctBitButton: {
      TGridBMPIO data(nullptr);
      data.SetBitmap(dynamic_cast<TBitmap*>(G->CellContent));
      WriteComponent(Stream, &data);
      break;
    }
    case ctIcon: {
      TGridIconIO data(nullptr);
      // An icon hangs on CellExtra, while the other kinds written here use CellContent.
      // ApplyGraphic makes the same distinction when it puts the object back.
      data.SetIcon(dynamic_cast<TIcon*>(G->CellExtra));
      WriteComponent(Stream, &data);
      break;
    }
    case ctRadio: {
      TGridSLIO data(nullptr);
      // With no string list in the cell an empty record is still written, since the reader expects
      // one after every radio graphic.
      if (auto* items = dynamic_cast<TStrings*>(G->CellContent)) data.GetStrings()->Assign(items);
      WriteComponent(Stream, &data);
      break;
    }
    case ctImages: {
      TGridSLIO data(nullptr);
      // The image indices travel as comma text in the same record class as radio items. Only the
      // cell type in the graphic record tells the two apart.
      if (auto* list = dynamic_cast<TIntList*>(G->CellContent)) data.GetStrings()->SetCommaText(list->GetStrValue());
      WriteComponent(Stream, &data);
      break;
    }
    case ctPicture: {
      TGridPicIO data(nullptr);
      data.SetPicture(dynamic_cast<TPicture*>(G->CellContent));
      WriteComponent(Stream, &data);
      break;
    }
    case ctFilePicture: {
      TGridFilePicIO data(nullptr);
      data.SetPicture(dynamic_cast<TFilePicture*>(G->CellContent));
      WriteComponent(Stream, &data);
      break;
    }
    default:
      break;
  }
}

// A cell's graphic as read, before the cell is given it.
struct TReadGraphic {
  // Null when the cell came without a graphic; LoadCells tests this before calling ApplyGraphic.
  std::unique_ptr<TGridGraphicIO> Record;
  // Owned here until ApplyGraphic hands it to the cell, so a load that fails midway frees it.
  std::unique_ptr<TObject> Object;  // the new object of a kind that holds one
};

// Works as ReadRecord does, but its error says which record was due and which class was found.
template <class R>
std::unique_ptr<R> ReadGraphicRecord(TStream* Stream, const char* What) {
  std::vector<TStreamObject> objects(1);
  ReadBinaryObject(Stream, objects[0]);
  if (!SameText(objects[0].ClassName, R::StaticClass()->Name) || !objects[0].Children.empty())
    throw EReadError(Format("%s expected, found a %s record", {What, objects[0].ClassName}));
  auto record = std::make_unique<R>(nullptr);
  TReader reader(Stream);
  reader.ReadRootObjects(objects, record.get(), nullptr);
  return record;
}

// Reads the graphic records of the cell stored at (Col, Row), to be placed at (X, Y). Anything
// wrong in them is the grid's error, naming the stored cell.
TReadGraphic ReadGraphic(TStream* Stream, int Col, int Row, int X, int Y) {
  TReadGraphic out;
  try {
    out.Record = ReadGraphicRecord<TGridGraphicIO>(Stream, "a cell graphic");
    switch (out.Record->GetCellGraphic()->GetCellType()) {
      case ctBitmap:
      case ctBitButton: {
        auto data = ReadGraphicRecord<TGridBMPIO>(Stream, "its bitmap");
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->Assign(data->GetBitmap());
        out.Object = std::move(bitmap);
        break;
      }
      case ctIcon: {
        auto data = ReadGraphicRecord<TGridIconIO>(Stream, "its icon");
        auto icon = std::make_unique<TIcon>();
        icon->Assign(data->GetIcon());
        out.Object = std::move(icon);
        break;
      }
      case ctRadio: {
        auto data = ReadGraphicRecord<TGridSLIO>(Stream, "its radio items");
        auto items = std::make_unique<TStringList>();
        items->Assign(data->GetStrings());
        out.Object = std::move(items);
        break;
      }
      case ctImages: {
        auto data = ReadGraphicRecord<TGridSLIO>(Stream, "its image indices");
        // The list gets the target cell's X and Y, not the stored Col and Row, which serve only
        // the error text.
        auto list = std::make_unique<TIntList>(X, Y);
        list->SetStrValue(data->GetStrings()->GetCommaText());
        out.Object = std::move(list);
        break;
      }
      case ctPicture: {
        auto data = ReadGraphicRecord<TGridPicIO>(Stream, "its picture");
        auto picture = std::make_unique<TPicture>();
        picture->Assign(data->GetPicture());
        out.Object = std::move(picture);
        break;
      }
      case ctFilePicture: {
        auto data = ReadGraphicRecord<TGridFilePicIO>(Stream, "its file picture");
        auto picture = std::make_unique<TFilePicture>();
        picture->Assign(data->GetPicture());
        out.Object = std::move(picture);
        break;
      }
      default:
        break;
    }
  } catch (const Exception& e) {
    // Any failure becomes an EAdvGridError with the cell's stored position, which ReadCells then
    // passes on or puts behind the file name.
    throw EAdvGridError(Format("Damaged graphic of cell %d, %d in the cell stream: %s", {Col, Row, e.Message()}));
  }
  return out;
}

// The nodes a load brought: rows below the fixed ones whose first cell stores a node.
int CountNodeRows(const TAdvStringGrid* G) {
  int n = 0;
  for (int r = G->FixedRows(); r < G->RowCount(); ++r) {
    const auto* g = dynamic_cast<const TCellGraphic*>(G->GetGraphicObjectEx(0, r));
    if (g && g->GetCellType() == ctNode) ++n;
  }
  return n;
}

void ApplyGraphic(TAdvStringGrid* G, int X, int Y, TReadGraphic Read) {
  TCellGraphic* g = G->CreateCellGraphic(X, Y);
  g->Assign(Read.Record->GetCellGraphic());
  // Assign may bring the stored flag along. It is cleared so that a graphic without an object
  // never claims to own one.
  g->SetCellCreated(false);
  if (!Read.Object) return;
  // The handler is attached only now, after the indices were filled in, so reading them does not
  // notify the grid. It keeps a plain pointer to the grid, which must outlive the list.
  if (auto* list = dynamic_cast<TIntList*>(Read.Object.get()))
    list->OnChange = [G](TObject* Sender, int C, int R) { G->MultiImageChanged(Sender, C, R); };
  if (g->GetCellType() == ctIcon)
    g->CellExtra = Read.Object.release();
  else
    g->CellContent = Read.Object.release();
  // The object is new and the graphic's own, whatever the stream said.
  g->SetCellCreated(true);
}

// From and To are both included: widths 64, 20 and 30 give "64,20,30". A range with To below From
// gives an empty text.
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
    // Each piece between commas must convert by itself, so with Count 3 the text "64,20" fails for
    // its number of values and "64,x,30" for its second piece.
    if (!TryStrToInt(std::string_view(Text).substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start), v))
      return false;
    Out.push_back(v);
    // Stops at the first value too many, so an overlong list never grows Out past Count + 1
    // entries.
    if (static_cast<int>(Out.size()) > Count) return false;
    if (comma == AnsiString::npos) break;
    start = comma + 1;
  }
  return static_cast<int>(Out.size()) == Count;
}

}  // namespace

// Leaves the stream just after the header; a caller that loads the block afterwards must set the
// position back, as PasteCells does.
std::unique_ptr<TGridPropIO> gridstream::ReadGridHeader(TStream* Stream) { return ReadRecord<TGridPropIO>(Stream); }

namespace {

// One stored cell as read.
struct TReadCell {
  // May lie outside the grid; LoadCells drops such cells when it applies them.
  int X = 0, Y = 0;  // where it goes
  AnsiString Text;
  std::unique_ptr<TGridCellPropIO> Props;
  TReadGraphic Graphic;
};

// The whole stream, read and checked before the grid changes. A file's failure names the file.
struct TReadCells {
  std::unique_ptr<TGridPropIO> Header;
  // Filled only for a full grid; for a part they stay empty and the stored sizes are not used.
  std::vector<int> Widths, Heights;
  std::vector<TReadCell> Cells;
};

// Reads everything without touching the grid. On failure the stream goes back to where it stood on
// entry and the exception goes on to the caller.
TReadCells ReadCells(TStream* Stream, TPoint P, const AnsiString& FileName) {
  auto corrupt = [&](const AnsiString& Why) {
    AnsiString m = "File contains no data or corrupt file " + FileName;
    if (!Why.empty()) m += (FileName.empty() ? "" : ": ") + Why;
    throw EAdvGridError(m);
  };
  TReadCells out;
  const Int64 start = Stream->Position();
  try {
    out.Header = ReadRecord<TGridPropIO>(Stream);
    const TGridPropIO& h = *out.Header;
    // Checked before the size lists are parsed, so the counts that limit ParseSizes are already
    // within bounds.
    if (!gridfile::FitsFileBounds(h.GetColCount(), h.GetRowCount())) corrupt(AnsiString());
    if (h.GetFullGrid() &&
        (!ParseSizes(h.GetColWidths(), h.GetColCount(), out.Widths) || !ParseSizes(h.GetRowHeights(), h.GetRowCount(), out.Heights)))
      corrupt(AnsiString());
    // Cells of a part go to P, counted from the first one stored; a full grid's to their own places.
    int dx = 0, dy = 0;
    bool first = true;
    // Fewer than two bytes left ends the loop, so a single stray byte at the end is ignored and
    // not read as a record.
    while (Stream->Size() - Stream->Position() >= 2) {
      TReadCell& cell = out.Cells.emplace_back();
      const std::unique_ptr<TGridCellIO> record = ReadRecord<TGridCellIO>(Stream);
      // The first stored cell sets the shift. If it was stored at column 3, row 5 and P is (1, 2),
      // it lands at (1, 2), and one stored at (4, 6) lands at (4 + 1 - 3, 6 + 2 - 5) = (2, 3). For
      // a full grid dx and dy stay 0.
      if (first && !h.GetFullGrid()) {
        dx = record->GetCol();
        dy = record->GetRow();
      }
      first = false;
      cell.X = record->GetCol() + P.X - dx;
      cell.Y = record->GetRow() + P.Y - dy;
      cell.Text = record->GetCell();
      // Without the flag the next record is already another cell, so no property record may be
      // read here.
      if (!record->GetHasProp()) continue;
      cell.Props = ReadRecord<TGridCellPropIO>(Stream);
      if (cell.Props->GetHasGraphic()) cell.Graphic = ReadGraphic(Stream, record->GetCol(), record->GetRow(), cell.X, cell.Y);
    }
  } catch (const EAdvGridError& e) {
    Stream->SetPosition(start);
    // A message that already has the standard opening is passed on unchanged; otherwise corrupt
    // would put that opening in front a second time.
    if (FileName.empty() || e.Message().rfind("File contains no data or corrupt file ", 0) == 0) throw;
    corrupt(e.Message());
  } catch (const Exception& e) {
    Stream->SetPosition(start);
    // Without a file name the exception keeps its own type, so stream callers can see an
    // EReadError. With a name it becomes an EAdvGridError.
    if (FileName.empty()) throw;
    corrupt(e.Message());
  }
  return out;
}

// Before cells are applied (Read already checked): what a paste needs of the grid.
using TBeforeApply = std::function<void(const TReadCells& Read)>;

// The order matters: read all, let Before grow the grid, reset and resize it, then fill the cells.
// Replace forces the reset even for a part; a full grid resets and resizes the grid whatever
// Replace says.
void LoadCells(TAdvStringGrid* G, TPoint P, TStream* Stream, const AnsiString& FileName, bool Replace,
               const TBeforeApply& Before = nullptr, const std::function<int()>& RowEnd = nullptr) {
  TGridFileLoad busy(G, FileName);
  TReadCells read = ReadCells(Stream, P, FileName);
  if (Before) Before(read);
  if (Replace || read.Header->GetFullGrid()) G->ResetForLoad();
  if (read.Header->GetFullGrid()) {
    G->Clear();
    G->SetRowCountEx(read.Header->GetRowCount());
    G->SetColCountEx(read.Header->GetColCount());
    for (int i = 0; i < G->ColCount() && i < static_cast<int>(read.Widths.size()); ++i) G->SetColWidths(i, read.Widths[i]);
    for (int j = 0; j < G->RowCount() && j < static_cast<int>(read.Heights.size()); ++j) G->SetRowHeights(j, read.Heights[j]);
  }
  // Asked only after Before and the resizing above, since both can change the row count. For a
  // paste under a fixed footer it stops short of the footer's row.
  const int rowEnd = RowEnd ? RowEnd() : G->RowCount();
  for (TReadCell& cell : read.Cells) {
    const int x = cell.X, y = cell.Y;
    if (x < 0 || y < 0 || x >= G->ColCount() || y >= rowEnd) continue;
    G->SetCellEx(x, y, cell.Text);
    if (!cell.Props) continue;
    gridstream::CopyCellProperties(cell.Props->GetCellProperties(), G->GetCellProperties(x, y), true);
    if (cell.Graphic.Record) ApplyGraphic(G, x, y, std::move(cell.Graphic));
  }
}

}  // namespace

// Right and Bottom are included in the block, hence the comparison with the last index itself. An
// empty block such as Left 0, Right -1 passes.
bool gridstream::HoldsRect(const TRect& R) {
  return R.Left >= 0 && R.Top >= 0 && R.Right <= kMaxStreamIndex && R.Bottom <= kMaxStreamIndex;
}

void TAdvStringGrid::SaveRectToBinStream(TRect R, TStream* Stream) {
  // Must come before any cell is written: the casts to Word below would turn column 65536 into 0.
  if (!gridstream::HoldsRect(R))
    throw EAdvGridError("Cell stream holds column and row indices 0 to 65535 only");
  TGridPropIO header(nullptr);
  const int rows = R.Bottom - R.Top + 1, cols = R.Right - R.Left + 1;
  header.SetRowCount(rows);
  header.SetColCount(cols);
  // Compares sizes only. With one fixed row and column and fixed cells not exported, a grid of 10
  // rows and 5 columns is full at 9 x 4. The flag makes a load clear and resize the receiving
  // grid.
  header.SetFullGrid(FExportFixedCells ? rows == RowCount() && cols == ColCount()
                                       : rows == RowCount() - FixedRows() && cols == ColCount() - FixedCols());
  // The cast keeps the low 32 bits of the window handle; a grid without a window stores 0.
  header.SetID(HandleAllocated() ? static_cast<int>(reinterpret_cast<std::intptr_t>(Handle())) : 0);
  header.SetColWidths(JoinSizes(R.Left, R.Right, [](const TAdvStringGrid* g, int i) { return g->ColWidths(i); }, this));
  header.SetRowHeights(JoinSizes(R.Top, R.Bottom, [](const TAdvStringGrid* g, int i) { return g->RowHeights(i); }, this));
  WriteComponent(Stream, &header);
  ExportNotification(esExportStart, -1);
  // One cell record and one property record serve all cells, so each value must be set anew for
  // every cell or the previous cell's would be written again.
  TGridCellIO cell(nullptr);
  TGridCellPropIO props(nullptr);
  gridfile::TFileProgress progress(this);
  for (int r = R.Top; r <= R.Bottom; ++r) {
    ExportNotification(esExportNewRow, r);
    for (int c = R.Left; c <= R.Right; ++c) {
      const bool hasProp = HasCellProperties(c, r);
      const AnsiString text = GetCellEx(c, r);
      // Such a cell leaves no trace in the stream. Pasting a part therefore keeps whatever the
      // target cell already held.
      if (text.empty() && !hasProp) continue;
      cell.SetCol(static_cast<Word>(c));
      cell.SetRow(static_cast<Word>(r));
      cell.SetCell(text);
      cell.SetHasProp(hasProp);
      WriteComponent(Stream, &cell);
      if (!hasProp) continue;
      gridstream::CopyCellProperties(GetCellProperties(c, r), props.GetCellProperties(), false);
      // The stored graphic: the row check box lent for column 0 is the grid's, not the cell's.
      const auto* graphic = dynamic_cast<const TCellGraphic*>(GetGraphicObjectEx(c, r));
      // Set before the record is written, because the reader decides by this flag whether graphic
      // records follow.
      props.SetHasGraphic(GraphicTravels(graphic));
      WriteComponent(Stream, &props);
      if (props.GetHasGraphic()) WriteGraphic(Stream, graphic);
    }
    progress.Report(r, R.Bottom - R.Top);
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
  // The stream is built in memory first, so an error while exporting cells comes before the file
  // is touched.
  TMemoryStream stream;
  SaveToBinStream(&stream);
  stream.SaveToFile(FileName);
}

// Returns the block's size from the header, even when cells that did not fit were dropped because
// growing was not allowed.
TPoint gridstream::PasteCells(TAdvStringGrid* G, TPoint P, TStream* Stream, bool GrowCols, bool GrowRows) {
  TPoint size;
  const bool footer = G->GetFloatingFooter()->GetVisible() && G->GetFloatingFooter()->GetFooterStyle() == fsFixedLastRow;
  // A function and not a value, because it is asked again after rows have been added.
  auto dataEnd = [&] { return G->RowCount() - (footer ? 1 : 0); };
  // The grid a paste leaves must stay one the native file can hold: checked on the header, before
  // the block is read.
  const Int64 start = Stream->Position();
  const std::unique_ptr<TGridPropIO> header = ReadGridHeader(Stream);
  // LoadCells reads the header again, so the stream must stand at its start.
  Stream->SetPosition(start);
  size = TPoint(header->GetColCount(), header->GetRowCount());
  // Added in 64 bits, so a large header count plus the paste position cannot overflow before the
  // bounds check.
  const long long cols = static_cast<long long>(P.X) + size.X, rows = static_cast<long long>(P.Y) + size.Y;
  const long long newCols = GrowCols ? std::max<long long>(cols, G->ColCount()) : G->ColCount();
  // The footer's row is counted on top. Pasting 5 rows at row 8 into 10 rows with a footer gives
  // rows = 13 and newRows = 14; the data ends at 9, so grow inserts 4 rows there and the footer
  // stays last.
  const long long newRows = GrowRows ? std::max<long long>(rows + (footer ? 1 : 0), G->RowCount()) : G->RowCount();
  if (!gridfile::FitsFileBounds(newCols, newRows))
    throw EAdvGridError("Clipboard block too large: " + IntToStr(size.X) + " x " + IntToStr(size.Y) + " cells");
  auto grow = [&](const TReadCells&) {
    if (newCols > G->ColCount()) G->SetColCountEx(static_cast<int>(newCols));
    if (rows > dataEnd() && GrowRows) {
      // Under a shown floating footer the rows go in before it.
      if (footer)
        G->InsertRows(dataEnd(), static_cast<int>(rows - dataEnd()));
      else
        G->SetRowCountEx(static_cast<int>(rows));
    }
  };
  // Growing runs as the Before step, so a block that cannot be read adds no rows or columns.
  // Passing dataEnd keeps pasted cells off the footer's row.
  LoadCells(G, P, Stream, AnsiString(), false, grow, dataEnd);
  return size;
}

// A part leaves the rest of the grid as it is, and its cells beyond the edges are dropped; a block
// marked as a full grid still replaces everything.
void TAdvStringGrid::LoadAtPointFromBinStream(TPoint P, TStream* Stream) { LoadCells(this, P, Stream, AnsiString(), false); }

void TAdvStringGrid::LoadFromBinStream(TStream* Stream) {
  LoadCells(this, TPoint(0, 0), Stream, AnsiString(), true);
  // The nodes came with the cells: count them again.
  FNodeCount = CountNodeRows(this);
  if (FNodeCount > 0) RepaintCol(0);
}

void TAdvStringGrid::LoadFromBinFile(const AnsiString& FileName) {
  TGridFileLoad::CheckIdle(this);
  TMemoryStream stream;
  stream.LoadFromFile(FileName);
  // Calls LoadCells directly and not LoadFromBinStream, so that errors carry the file name. The
  // node count must then be renewed here as well.
  LoadCells(this, TPoint(0, 0), &stream, FileName, true);
  FNodeCount = CountNodeRows(this);
  if (FNodeCount > 0) RepaintCol(0);
}

RK4T_PUBLISHED(TGridPropIO)
RK4T_PUBLISHED(TGridCellIO)
RK4T_PUBLISHED(TGridCellPropIO)
RK4T_PUBLISHED(TGridGraphicIO)
RK4T_PUBLISHED(TGridBMPIO)
RK4T_PUBLISHED(TGridIconIO)
RK4T_PUBLISHED(TGridPicIO)
RK4T_PUBLISHED(TGridFilePicIO)
RK4T_PUBLISHED(TGridSLIO)
