// Answer 52 and the live tables: the summary, the accounting and the channels' detailed tables.
#include "console/MainDebugMega.h"

#include <algorithm>

#include "console/MeasurementRecord.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/SensorConstCache.h"

namespace {

// Titles of the summary and detailed tables from column 1 on ("СS" begins with a Cyrillic С).
const char* const kRecordTitles[kRecordColumns] = {
    "",           "Адрес датчика", "Уровень S1", "Уровень S2", "Уровень S3", "V жидк.",
    "m жидк.",    "m пара",        "Плотность жидк", "Плотность пара", "E жидк", "E пара",
    "T1",         "T2",            "T3",         "T4",         "T5",         "период 1",
    "период 2",   "период 3",      "\u0421S1",   "\u0421S2",   "\u0421S3"};
const char* const kAccountingTitles[kAccountingColumns] = {
    "Дата / Время", "Уровень, мм", "Объем, м3", "Масса, т", "Плотность",     "Масса пара, т",
    "T1",           "T2",          "T3",        "T4",       "Сигнализация", "Адрес датчика"};

// Columns 1 to 22 of a summary or detailed row.
void FillRecordRow(TAdvStringGrid* grid, int row, const TMeasurementRecord& rec) {
  grid->SetCellEx(1, row, IntToStr(rec.SensorAddress()));
  for (int col = 2; col < kRecordColumns; ++col) grid->SetCellEx(col, row, rec.ColumnText(col));
}

}  // namespace

TAdvStringGrid* TMainForm::ChannelGrid(int Channel) const {
  TAdvStringGrid* const grids[kChannelCount] = {ChannelFullGrid1, ChannelFullGrid2, ChannelFullGrid3,
                                                ChannelFullGrid4, ChannelFullGrid5, ChannelFullGrid6,
                                                ChannelFullGrid7, ChannelFullGrid8};
  return grids[Channel];
}

TAdvTabSheet* TMainForm::ChannelSheet(int Channel) const {
  TAdvTabSheet* const sheets[kChannelCount] = {DigitalDataChannel1, DigitalDataChannel2, DigitalDataChannel3,
                                               DigitalDataChannel4, DigitalDataChannel5, DigitalDataChannel6,
                                               DigitalDataChannel7, DigitalDataChannel8};
  return sheets[Channel];
}

void TMainForm::InitDisplays() {
  // Reads the poll table too; polling works from whatever it holds.
  InitVisualBars();
  SystemSvodGrid->SetCellEx(0, 0, "Дата\nВремя"_a);
  for (int col = 1; col < kRecordColumns; ++col) SystemSvodGrid->SetCellEx(col, 0, Utf8ToAnsi(kRecordTitles[col]));
  for (int c = 0; c < kChannelCount; ++c) {
    TAdvStringGrid* grid = ChannelGrid(c);
    grid->SetCellEx(0, 0, "Время"_a);
    for (int col = 1; col < kRecordColumns; ++col) grid->SetCellEx(col, 0, Utf8ToAnsi(kRecordTitles[col]));
    // The titles wrap as in the summary table ("Адрес датчика", "Плотность жидк"): a one-line
    // title row would show only their first words.
    grid->SetRowHeights(0, std::max(grid->RowHeights(0), SystemSvodGrid->RowHeights(0)));
  }
  for (int col = 0; col < kAccountingColumns; ++col) SmallTableInfo->SetCellEx(col, 0, Utf8ToAnsi(kAccountingTitles[col]));
  ShareOutAccountingTable(true);
  SmallTableInfo->SetVisible(true);
  SystemSvodGrid->SetVisible(false);
}

void TMainForm::HandleMeasurement() {
  const TMeasurementRecord rec(Answer + 2, AnswerDataBytes());
  const int c = rec.Channel();
  // No table has a row for a channel index above 7: such a record is ignored whole.
  if (c >= kChannelCount) return;
  ChannelDataPresent[c] = 1;
  NoDataTimer(c)->SetEnabled(false);
  NoDataTimer(c)->SetEnabled(true);
  if (rec.IsMeasurement()) {
    ShowSummaryRow(c);
    ShowAccountingRow(c);
    ShowChannelRow(c);
  } else {
    ShowNoSignalRow(c);
  }
}

void TMainForm::ShowSummaryRow(int Channel) {
  const TMeasurementRecord rec(Answer + 2, AnswerDataBytes());
  const int row = Channel + 1;
  SystemSvodGrid->SetCellEx(0, row, rec.DateTimeText());
  FillRecordRow(SystemSvodGrid, row, rec);
}

void TMainForm::ShowAccountingRow(int Channel) {
  const TMeasurementRecord rec(Answer + 2, AnswerDataBytes());
  const int row = Channel + 1;
  SmallTableInfo->SetCellEx(0, row, rec.DateTimeText());
  SmallTableInfo->SetCellEx(11, row, IntToStr(rec.SensorAddress()));
  const TAlarmText alarm = AlarmText(rec.Alarms());
  ShowAlarmCell(row, alarm);
  for (int col = 1; col <= 9; ++col) SmallTableInfo->SetCellEx(col, row, rec.AccountingText(col));
  MarkLatestRow(Channel);
}

void TMainForm::ShowChannelRow(int Channel) {
  const TMeasurementRecord rec(Answer + 2, AnswerDataBytes());
  ChannelSheet(Channel)->SetCaption("Адрес "_a + IntToStr(rec.SensorAddress()));
  TAdvStringGrid* grid = ChannelGrid(Channel);
  grid->SetRowCountEx(grid->GetRowCountEx() + 1);
  grid->SetFixedRowsEx(1);
  const int row = grid->GetRowCountEx() - 1;
  grid->SetCellEx(0, row, rec.TimeText());
  FillRecordRow(grid, row, rec);
  AppendArchiveRow(Channel, row);
  AddLivePoints(Channel, row, rec.SensorAddress());
  // The bar shows the volume as the table's text has it, with its rounding.
  UpdateVisualBar(Channel, static_cast<float>(ChannelFullScale[Channel]),
                  static_cast<float>(StrToFloat(grid->GetCellEx(5, row))));
}

void TMainForm::ShowNoSignalRow(int Channel) {
  const TMeasurementRecord rec(Answer + 2, AnswerDataBytes());
  const int row = Channel + 1;
  const AnsiString time = rec.DateTimeText();
  SystemSvodGrid->SetCellEx(0, row, time);
  SmallTableInfo->SetCellEx(0, row, time);
  const AnsiString text = "нет сигнала ("_a + IntToStr(rec.SensorAddress()) + ")";
  SystemSvodGrid->SetCellEx(1, row, text);
  SmallTableInfo->SetCellEx(11, row, text);
  for (int col = 2; col < kRecordColumns; ++col) SystemSvodGrid->SetCellEx(col, row, "-");
  for (int col = 1; col <= 9; ++col) SmallTableInfo->SetCellEx(col, row, "-");
  ShowAlarmCell(row, AlarmText(0));
  MarkLatestRow(Channel);
}

void TMainForm::ShowAlarmCell(int Row, const TAlarmText& Alarm) {
  SmallTableInfo->SetCellEx(10, Row, Alarm.Text);
  // A "-" left in the last alarm's colour would read as that alarm.
  SmallTableInfo->GetCellProperties(10, Row)->SetFontColor(Alarm.Color.value_or(SmallTableInfo->Font()->GetColor()));
  SmallTableInfo->RepaintCell(10, Row);
}

void TMainForm::MarkLatestRow(int Channel) {
  constexpr int kRows = kChannelCount + 1;
  // The flag moves off whichever row had it; only the cells that change are repainted (clearing
  // the column for each record repainted the whole of it).
  for (int row = 0; row < kRows; ++row) {
    bool changed = false;
    if (TCellProperties* props = SmallTableInfo->GetCellProperties(0, row); props->GetAlignment() != taCenter) {
      props->SetAlignment(taCenter);
      changed = true;
    }
    if (row != Channel + 1 && SmallTableInfo->GetPicture(0, row)) {
      SmallTableInfo->RemovePicture(0, row);
      changed = true;
    }
    if (changed) SmallTableInfo->RepaintCell(0, row);
  }
  // The grid refers to the form's picture; it does not copy it.
  SmallTableInfo->AddPicture(0, Channel + 1, FlagIcon->Picture(), true, noStretch, 0, haRight, vaBottom);
  SmallTableInfo->RepaintCell(0, Channel + 1);
}

void TMainForm::MMShortTableVisibleClick(TObject*) {
  if (MMShortTableVisible->GetChecked()) return;
  SmallTableInfo->SetVisible(true);
  SystemSvodGrid->SetVisible(false);
  MMShortTableVisible->SetChecked(true);
  MMFullTableVisible->SetChecked(false);
}

void TMainForm::MMFullTableVisibleClick(TObject*) {
  if (MMFullTableVisible->GetChecked()) return;
  SmallTableInfo->SetVisible(false);
  MMShortTableVisible->SetChecked(false);
  MMFullTableVisible->SetChecked(true);
  SystemSvodGrid->SetVisible(true);
}

// The grid draws the accounting table's cells itself.
void TMainForm::SmallTableInfoDrawCell(TObject*, int, int, TRect, TGridDrawState) {}
