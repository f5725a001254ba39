#pragma once
// TPrintSettings: how the grid prints (titles, page numbers, fonts, borders, margins, scaling).
//
// Rules a user can check:
// - Values after construction: DateFormat "dd/mm/yyyy", PageNumSep "/", Borders pbSingle,
//   Centered and UseDisplayFont true, every position ppNone, every size 0, the four fonts the
//   class library's default font.
// - Fonts and TitleLines are copied in; every other value is stored only.
// - Assign copies every published value from another TPrintSettings (not FixedInSelection); any
//   other source raises EInvalidCast.
#include <memory>

#include "platform/forms/Printers.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"
#include "widgets/grid/GridProperties.h"

class TAdvStringGrid;

RK4T_ENUM(TPrintPosition, ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter)
RK4T_ENUM(TPrintBorders, pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical,
          pbAroundHorizontal, pbCustom)
RK4T_ENUM(TFitToPage, fpNever, fpGrow, fpShrink, fpAlways, fpCustom)
RK4T_ENUM(TPrintMethod, prPreview, prPrint, prCalcPrint, prCalcPreview)

class TPrintSettings : public TPersistent {
  RK4T_CLASS(TPrintSettings, TPersistent)
 public:
  explicit TPrintSettings(TAdvStringGrid* AGrid);
  ~TPrintSettings() override;
  void Assign(const TPersistent* Source) override;

  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFont* GetFixedFont() const { return FFixedFont.get(); }
  void SetFixedFont(TFont* Value) { FFixedFont->Assign(Value); }
  TFont* GetHeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  TFont* GetFooterFont() const { return FFooterFont.get(); }
  void SetFooterFont(TFont* Value) { FFooterFont->Assign(Value); }
  TStringList* GetTitleLines() const { return FTitleLines.get(); }
  void SetTitleLines(TStringList* Value) { FTitleLines->Assign(Value); }

  RK4T_GRID_VALUE(int, FooterSize, 0)
  RK4T_GRID_VALUE(int, HeaderSize, 0)
  RK4T_GRID_VALUE(TPrintPosition, Time, ppNone)
  RK4T_GRID_VALUE(TPrintPosition, Date, ppNone)
  RK4T_GRID_VALUE(TPrintPosition, PageNr, ppNone)
  RK4T_GRID_VALUE(TPrintPosition, Title, ppNone)
  RK4T_GRID_TEXT(DateFormat, "dd/mm/yyyy")
  RK4T_GRID_TEXT(TitleText, "")
  RK4T_GRID_VALUE(TPrintBorders, Borders, pbSingle)
  RK4T_GRID_VALUE(TPenStyle, BorderStyle, psSolid)
  RK4T_GRID_VALUE(bool, Centered, true)
  RK4T_GRID_VALUE(bool, RepeatFixedRows, false)
  RK4T_GRID_VALUE(bool, RepeatFixedCols, false)
  RK4T_GRID_VALUE(int, LeftSize, 0)
  RK4T_GRID_VALUE(int, RightSize, 0)
  RK4T_GRID_VALUE(int, ColumnSpacing, 0)
  RK4T_GRID_VALUE(int, RowSpacing, 0)
  RK4T_GRID_VALUE(int, TitleSpacing, 0)
  RK4T_GRID_VALUE(TPrinterOrientation, Orientation, poPortrait)
  RK4T_GRID_TEXT(PagePrefix, "")
  RK4T_GRID_TEXT(PageSuffix, "")
  RK4T_GRID_VALUE(int, PageNumberOffset, 0)
  RK4T_GRID_VALUE(int, MaxPagesOffset, 0)
  RK4T_GRID_VALUE(int, FixedWidth, 0)
  RK4T_GRID_VALUE(int, FixedHeight, 0)
  RK4T_GRID_VALUE(bool, UseFixedHeight, false)
  RK4T_GRID_VALUE(bool, UseFixedWidth, false)
  RK4T_GRID_VALUE(TFitToPage, FitToPage, fpNever)
  RK4T_GRID_TEXT(JobName, "")
  RK4T_GRID_TEXT(PageNumSep, "/")
  RK4T_GRID_VALUE(bool, NoAutoSize, false)
  RK4T_GRID_VALUE(bool, NoAutoSizeRow, false)
  RK4T_GRID_VALUE(bool, PrintGraphics, false)
  RK4T_GRID_VALUE(bool, UseDisplayFont, true)
  RK4T_GRID_VALUE(bool, UseDefaultOrientation, false)

 public:
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(FixedFont);
  RK4T_PROPERTY(HeaderFont);
  RK4T_PROPERTY(FooterFont);
  RK4T_PROPERTY(TitleLines);

  // Not published and not copied: with the selection printed, fixed rows and columns count as selected.
  bool GetFixedInSelection() const { return FFixedInSelection; }
  void SetFixedInSelection(bool Value) { FFixedInSelection = Value; }

 private:
  TAdvStringGrid* FGrid;
  std::unique_ptr<TFont> FFont, FFixedFont, FHeaderFont, FFooterFont;
  std::unique_ptr<TStringList> FTitleLines;
  bool FFixedInSelection = false;
};
