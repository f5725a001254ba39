#pragma once
// The grid's drag and drop: the drop source of a grid drag (the dragged-cells window or the column
// button follows the cursor) and the drop target that shows where a drop lands (arrow markers),
// scrolls the grid near its edges and takes dropped text, rich text, a CSV or spreadsheet file or a
// column index.
#include "widgets/gridservices/AsgDragDrop.h"

class TAdvStringGrid;

class TGridDropSource : public asgdd::TASGDropSource {
 public:
  explicit TGridDropSource(TAdvStringGrid* AGrid) : FGrid(AGrid) {}
  void QueryDrag() override;
  void DragDropStop() override;

 private:
  TAdvStringGrid* FGrid;
};

class TGridDropTarget : public asgdd::TASGDropTarget {
 public:
  // Column drags are accepted: the drop goes to OnOleDropCol, which decides what a column drop does.
  explicit TGridDropTarget(TAdvStringGrid* AGrid) : FGrid(AGrid) { FAcceptCols = true; }
  // The text goes in as a paste takes it: from the Unicode text where it holds what the code page
  // lacks (those fields as wide cells), else from the 8-bit text.
  void DropTexts(POINT Pt, const AnsiString& Text, const WideString& Unicode) override;
  void DropCol(POINT Pt, int Col) override;
  void DropRTF(POINT Pt, const AnsiString& RTF) override;
  void DropFiles(POINT Pt, TStrings& Files) override;
  void DragMouseMove(POINT Pt, bool& Allow, asgdd::TDropFormats Formats) override;
  void DragMouseLeave() override;
  // The file loaders a dropped name goes to by its extension, any case: 0 none, 1 CSV, 2 spreadsheet.
  static int DroppedFileKind(const AnsiString& FileName);

 private:
  void HideMarkers(bool Left, bool Down, bool Up, bool ColumnButton);
  TAdvStringGrid* FGrid;
};
