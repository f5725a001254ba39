/*
 * Holds the grid's print options and copies them from one settings object to another. The
 * constructor creates the fonts and the title list, which live as long as the object, and Assign
 * copies their contents and not their pointers.
 */
#include "widgets/grid/PrintSettings.h"

TPrintSettings::TPrintSettings(TAdvStringGrid* AGrid)
    : FGrid(AGrid),
      FFont(std::make_unique<TFont>()),
      FFixedFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()),
      FTitleLines(std::make_unique<TStringList>()) {}

TPrintSettings::~TPrintSettings() = default;

void TPrintSettings::Assign(const TPersistent* Source) {
  // A null source and one of another class both end in the exception, before anything has been
  // changed.
  const auto* s = Source ? dynamic_cast<const TPrintSettings*>(Source) : nullptr;
  if (!s) throw EInvalidCast("Invalid class typecast");
  FFont->Assign(s->FFont.get());
  FFixedFont->Assign(s->FFixedFont.get());
  FHeaderFont->Assign(s->FHeaderFont.get());
  FFooterFont->Assign(s->FFooterFont.get());
  FTitleLines->Assign(s->FTitleLines.get());
  // The plain values are copied one by one, so a newly added property needs its own line here. The
  // grid pointer is left alone, and each object stays with its own grid.
  FFooterSize = s->FFooterSize;
  FHeaderSize = s->FHeaderSize;
  FTime = s->FTime;
  FDate = s->FDate;
  FPageNr = s->FPageNr;
  FTitle = s->FTitle;
  FDateFormat = s->FDateFormat;
  FTitleText = s->FTitleText;
  FBorders = s->FBorders;
  FBorderStyle = s->FBorderStyle;
  FCentered = s->FCentered;
  FRepeatFixedRows = s->FRepeatFixedRows;
  FRepeatFixedCols = s->FRepeatFixedCols;
  FLeftSize = s->FLeftSize;
  FRightSize = s->FRightSize;
  FColumnSpacing = s->FColumnSpacing;
  FRowSpacing = s->FRowSpacing;
  FTitleSpacing = s->FTitleSpacing;
  FOrientation = s->FOrientation;
  FPagePrefix = s->FPagePrefix;
  FPageSuffix = s->FPageSuffix;
  FPageNumberOffset = s->FPageNumberOffset;
  FMaxPagesOffset = s->FMaxPagesOffset;
  FFixedWidth = s->FFixedWidth;
  FFixedHeight = s->FFixedHeight;
  FUseFixedHeight = s->FUseFixedHeight;
  FUseFixedWidth = s->FUseFixedWidth;
  FFitToPage = s->FFitToPage;
  FJobName = s->FJobName;
  FPageNumSep = s->FPageNumSep;
  FNoAutoSize = s->FNoAutoSize;
  FNoAutoSizeRow = s->FNoAutoSizeRow;
  FPrintGraphics = s->FPrintGraphics;
  FUseDisplayFont = s->FUseDisplayFont;
  FUseDefaultOrientation = s->FUseDefaultOrientation;
}

RK4T_PUBLISHED(TPrintSettings)
