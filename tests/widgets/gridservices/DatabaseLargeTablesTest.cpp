// Large tables of a third-party Access writer's rows (golden/FlatRows.py: its table of 120,000 rows
// cut to 100,000 rows, 13 MB) loaded on one core that another process keeps
// busy, as on a loaded machine: never refused, every row there, in order, none misread. The child
// that read such a file was stopped at 3 s + 1 s for every 20 MB of wall time and the file refused
// as damaged in every run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TempFolder.h"
#include "tests/BusyCore.h"
#include "tests/ShellOutput.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace gridtest;

std::string Source() {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  return src ? src : ".";
}

// The lines a command writes; a test failure when it fails.
long Lines(const std::string& Command) {
  int status = 0;
  const std::string out = ShellOutput(Command + " | wc -l", &status);
  EXPECT_EQ(status, 0) << Command;
  return std::atol(out.c_str());
}

TEST(DatabaseLargeTables, LoadedWholeOnABusyCore) {
  const TempFolder tmp;
  const int rows = 100'000;
  const AnsiString file = tmp / "flat.mdb";
  const std::string path = AnsiToUtf8(file);
  ASSERT_EQ(std::system(("python3 " + Source() + "/tests/widgets/gridservices/golden/FlatRows.py " + std::to_string(rows) + " '" +
                         path + "'")
                            .c_str()),
            0);
  // mdb-export reads every row (a row a line: no text of the table holds a line break). mdb-reader,
  // which takes 25 s for this table, reads the small ones cell for cell (GridDatabaseTest.cpp).
  EXPECT_EQ(Lines("mdb-export '" + path + "' Замеры"), rows + 1);

  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  auto g = RecordGrid();
  std::string refusal;
  {
    const TBusyCore busy;
    refusal = Message([&] { g->LoadFromMDBTable(file, office::CellTextFromUtf8("Замеры")); });
  }
  FormatSettings = saved;
  ASSERT_EQ(refusal, "no error");
  ASSERT_EQ(g->RowCount(), rows + 1);
  ASSERT_EQ(g->ColCount(), 10);
  // The rows are copies of one but for their number (Код, the first column), which counts them.
  int wrong = 0;
  for (int r = 1; r <= rows; ++r) {
    wrong += g->GetCellEx(0, r) != IntToStr(r);
    for (int c = 1; c < g->ColCount(); ++c) wrong += g->GetCellEx(c, r) != g->GetCellEx(c, 1);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(office::CellTextToUtf8(g->GetCellEx(1, rows)), "Резервуар №7 смена 1");
}

}  // namespace
