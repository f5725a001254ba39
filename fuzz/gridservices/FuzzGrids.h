#pragma once
// What the grid file targets share. Building a grid costs more than most reads (its search bar with
// shaded glyphs, its editors and their font metrics), so a target keeps one grid for every input and
// puts back before each input what a read can change; a fault still comes back from its input alone.
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "widgets/grid/AdvGrid.h"

// Counts and fixed cells: a grid's as it was built, or its fixed cells with other counts.
struct TGridShape {
  int Cols = 0, Rows = 0, FixedCols = 0, FixedRows = 0;
  static TGridShape Of(const TAdvStringGrid& G) { return Of(G, G.ColCount(), G.RowCount()); }
  static TGridShape Of(const TAdvStringGrid& G, int Cols, int Rows) {
    return {Cols, Rows, G.GetFixedColsEx(), G.GetFixedRowsEx()};
  }
};

// Empties the grid and gives it the shape: no texts, cell properties or graphics, every column and
// row at the default size.
inline TAdvStringGrid& ResetGrid(TAdvStringGrid& G, const TGridShape& Shape) {
  G.OnFileProgress = nullptr;
  G.SetFixedColsEx(0);
  G.SetFixedRowsEx(0);
  G.Clear();  // at the last input's size: cells beyond the counts would come back with them
  G.SetColCountEx(Shape.Cols);
  G.SetRowCountEx(Shape.Rows);
  G.SetDefaultColWidth(G.GetDefaultColWidth());
  G.SetDefaultRowHeight(G.GetDefaultRowHeight());
  G.SetFixedColsEx(Shape.FixedCols);
  G.SetFixedRowsEx(Shape.FixedRows);
  return G;
}

// ResetGrid after every column is shown again in its home order: what the column-state targets
// change besides cells and sizes.
inline TAdvStringGrid& ResetColumns(TAdvStringGrid& G, const TGridShape& Shape) {
  G.ColumnOrderList()->Clear();
  G.UnHideColumnsAll();
  return ResetGrid(G, Shape);
}

// One grid for every input, put back to Cols x Rows (its own fixed cells) and built up by Setup
// before each: a grid whose column states after that are not the first input's (a reset that
// missed something) is replaced by a new one. The last grid is left to the end of the process: freed
// at exit it would outlive the drawing layer's tables its construction filled.
template <class Setup>
TAdvStringGrid& ColumnGrid(int Cols, int Rows, Setup&& Build) {
  static TAdvStringGrid* grid = nullptr;
  static TGridShape shape;
  static AnsiString first;
  if (grid) {
    Build(ResetColumns(*grid, shape));
    if (grid->ColumnStatesToString() == first) return *grid;
    delete grid;
  }
  grid = new TAdvStringGrid(nullptr);
  shape = TGridShape::Of(*grid, Cols, Rows);
  Build(ResetColumns(*grid, shape));
  first = grid->ColumnStatesToString();
  return *grid;
}

// A zip package of the parts, stored rather than deflated: a compressor's state per part costs more
// than the whole read under the sanitizers. A part that cannot be added is left out.
inline void WriteStoredZip(const std::string& FileName, const std::vector<std::pair<std::string, std::string>>& Parts) {
  int err = 0;
  zip_t* z = zip_open(FileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return;
  for (const auto& [name, bytes] : Parts) {
    // libzip reads the bytes at zip_close: the caller's vector holds them until then.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (src) zip_source_free(src);
    } else {
      zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
  }
  if (zip_close(z) != 0) zip_discard(z);
}
