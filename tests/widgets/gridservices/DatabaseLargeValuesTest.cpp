// Large tables and values (golden/LargeAccessTables.py writes them into the third-party writer's
// file): a query is bounded by what it holds and answers, not by the cells of the tables it reads,
// and a memo longer than 16 MB arrives whole, as mdb-reader reads it, where mdb-export gives nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/rtl/CodePage.h"
#include "tests/widgets/gridservices/DatabaseFixture.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace dbtest;
using gridtest::Message;
using gridtest::RecordGrid;

std::string Script() {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/widgets/gridservices/golden/LargeAccessTables.py";
}

// 60,000 rows x 21 columns (1,260,000 cells) queried where a grid may hold 100,000 cells: a count
// and a grouping (Пол holds "М", "м" and "Ж": two groups to Access) answer a few cells and are
// answered; the table itself is refused for what it would answer. The answers as computed from
// mdb-export's rows.
TEST_F(DatabaseLargeFiles, QueriesBoundedByWhatTheyAnswer) {
  const int rows = 60'000;
  const AnsiString file = tmp_ / "rows.mdb";
  Output("python3 " + Arg(Script()) + " rows " + std::to_string(rows) + " " + Arg(AnsiToUtf8(file)));
  const TRows exported = MdbExportRows(file, "Замеры");
  ASSERT_EQ(exported.size(), static_cast<std::size_t>(rows) + 1);
  const auto sex = std::find(exported[0].begin(), exported[0].end(), "Пол") - exported[0].begin();
  const auto sum = std::find(exported[0].begin(), exported[0].end(), "Сумма") - exported[0].begin();
  std::map<std::string, std::pair<long, long long>> groups;  // count and sum in 1/10000
  for (std::size_t r = 1; r < exported.size(); ++r) {
    const std::string key = exported[r][static_cast<std::size_t>(sex)] == "м" ? "М" : exported[r][static_cast<std::size_t>(sex)];
    const std::string& money = exported[r][static_cast<std::size_t>(sum)];
    groups[key].first += 1;
    groups[key].second += std::stoll(money.substr(0, money.find('.'))) * 10000 + std::stoll(money.substr(money.find('.') + 1));
  }
  auto text = [](long long units) {
    std::string s = std::to_string(units / 10000) + "." + std::to_string(10000 + units % 10000).substr(1);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  };
  ASSERT_EQ(groups.size(), 2u);
  const long long saved = office::Limits().MaxCells;
  office::Limits().MaxCells = 100'000;
  auto g = RecordGrid();
  EXPECT_EQ(Message([&] { g->LoadFromMDBSQL(file, office::CellTextFromUtf8("SELECT count(*) AS n FROM Замеры")); }), "no error");
  EXPECT_EQ(GridRows(g.get()), (TRows{{"n"}, {std::to_string(rows)}}));
  EXPECT_EQ(Message([&] {
              g->LoadFromMDBSQL(file, office::CellTextFromUtf8("SELECT Пол, count(*) AS n, sum(Сумма) AS s FROM Замеры GROUP BY Пол ORDER BY Пол"));
            }),
            "no error");
  const TRows answer = GridRows(g.get());
  ASSERT_EQ(answer.size(), 3u);
  for (std::size_t r = 1; r < answer.size(); ++r) {
    const std::string key = answer[r][0] == "м" ? "М" : answer[r][0];
    EXPECT_EQ(answer[r][1], std::to_string(groups[key].first)) << key;
    EXPECT_EQ(answer[r][2], text(groups[key].second)) << key;
  }
  EXPECT_EQ(answer[1][0], "Ж");
  EXPECT_EQ(Message([&] { g->LoadFromMDBTable(file, office::CellTextFromUtf8("Замеры")); }), "Too many records: more than 4761");
  office::Limits().MaxCells = saved;
}

// The first N characters of LargeAccessTables.py's memo: "слово1 слово2 ...".
std::string MemoText(std::size_t N) {
  std::string text;
  std::size_t chars = 0;
  for (int k = 1; chars < N; ++k) {
    const std::string word = std::to_string(k) + " ";
    for (std::size_t i = 0; i < 5 && chars < N; ++i, ++chars) text += std::string("слово").substr(2 * i, 2);
    for (std::size_t i = 0; i < word.size() && chars < N; ++i, ++chars) text += word[i];
  }
  return text;
}

// Memos whole: one of 1,000,000 characters as mdb-reader reads it (it takes 3 s for it, and minutes
// for 8,000,000), where mdb-export cuts it at its bind size; one of 9,000,000 (18 MB of UTF-16: its
// length takes the fourth byte of its header, which both readers take for flags: mdb-reader fails
// "Unknown memo type", mdb-export gives an empty cell) as the file holds it.
TEST_F(DatabaseLargeFiles, LongMemosWhole) {
  auto g = RecordGrid();
  for (const std::size_t chars : {1'000'000u, 9'000'000u}) {
    SCOPED_TRACE(chars);
    const AnsiString file = tmp_ / "memo.mdb";
    Output("python3 " + Arg(Script()) + " memo " + std::to_string(chars) + " " + Arg(AnsiToUtf8(file)));
    g->LoadFromMDBTable(file, office::CellTextFromUtf8("Замеры"));
    ASSERT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->GetCellEx(1, 1).size(), chars);  // one byte a character in the code page
    const std::string ours = office::CellTextToUtf8(g->GetCellEx(1, 1)), exported = MdbExportRows(file, "Замеры").at(1).at(1);
    EXPECT_TRUE(ours == MemoText(chars)) << "the memo differs from the file's";
    if (chars == 1'000'000u) {
      const TRows read = MdbReaderTables(file, {"Замеры"}).at(0);
      ASSERT_EQ(read.size(), 2u);
      EXPECT_TRUE(ours == read[1].at(1)) << "the memo differs from mdb-reader's";
      EXPECT_LT(exported.size(), ours.size());
      EXPECT_EQ(ours.compare(0, exported.size(), exported), 0);
    } else {
      EXPECT_EQ(exported, "");
    }
  }
}

}  // namespace
