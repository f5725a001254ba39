// Queries on genuine Access files answered as Access answers them, each answer computed here from
// the rows the npm package mdb-reader reads (DatabaseFixture.h) under Access's rules: texts compared
// without letter case in every operator (a Chinese board's "Lily" and "lily", ucanaccess's "HH:mm a"
// and "hh:mm a", Russian texts), ordered with ё beside е; currency and decimal sums exact; Yes/No
// stored as -1 and named by Access's constants. The files (golden/AccessFiles.md says where they come
// from) are unchanged copies of public repositories' files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "tests/widgets/gridservices/DatabaseFixture.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbArithmetic.h"
#include "widgets/gridservices/MdbQueryText.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace dbtest;
using gridtest::RecordGrid;

std::string Utf8Of(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  if (c < 0x10000) return {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

// A text with its letters in lower case, as Access compares them: Latin and Cyrillic (the files'
// alphabets; Chinese has no case).
std::string Lower(const std::string& Utf8) {
  std::string out;
  for (std::size_t i = 0; i < Utf8.size();) {
    char32_t c = rtl::cp1251::DecodeUtf8(Utf8, i);
    if (c >= U'A' && c <= U'Z') c += 32;
    else if (c >= 0x410 && c <= 0x42F) c += 0x20;
    else if (c >= 0x400 && c <= 0x40F) c += 0x50;
    out += Utf8Of(c);
  }
  return out;
}

// The order Russian readers expect: without letter case, ё after every е and before ж.
bool RussianLess(const std::string& A, const std::string& B) {
  auto key = [](const std::string& s) {
    std::string k = Lower(s);
    for (std::size_t at; (at = k.find("ё")) != std::string::npos;) k.replace(at, 2, "е\xF4\x8F\xBF\xBF");
    return k;
  };
  return key(A) < key(B);
}

std::size_t Column(const TRows& Rows, const std::string& Name) {
  const auto at = std::find(Rows.at(0).begin(), Rows.at(0).end(), Name);
  EXPECT_NE(at, Rows.at(0).end()) << Name;
  return static_cast<std::size_t>(at - Rows.at(0).begin());
}

// The values of a column, every row.
std::vector<std::string> Values(const TRows& Rows, const std::string& Name) {
  std::vector<std::string> v;
  const std::size_t c = Column(Rows, Name);
  for (std::size_t r = 1; r < Rows.size(); ++r) v.push_back(Rows[r].at(c));
  return v;
}

// How many values are Text, without letter case.
std::string CountLike(const std::vector<std::string>& Column, const std::string& Text) {
  return std::to_string(std::count_if(Column.begin(), Column.end(), [&](const std::string& v) { return Lower(v) == Lower(Text); }));
}

// The sizes of the groups of equal values (without letter case, NULLs apart), largest first.
std::vector<long> GroupSizes(const std::vector<std::string>& Column) {
  std::map<std::string, long> groups;
  for (const std::string& v : Column)
    if (!v.empty()) ++groups[Lower(v)];
  std::vector<long> sizes;
  for (const auto& g : groups) sizes.push_back(g.second);
  std::sort(sizes.rbegin(), sizes.rend());
  return sizes;
}

// Decimal texts ("14.0000", "-0.5") added exactly as whole numbers of their smallest unit.
std::string ExactSum(const std::vector<std::string>& Values, const std::function<__int128(const std::string&)>& Value, int Scale) {
  __int128 sum = 0;
  for (const std::string& v : Values)
    if (!v.empty()) sum += Value(v);
  std::string digits;
  const bool negative = sum < 0;
  unsigned __int128 m = negative ? -static_cast<unsigned __int128>(sum) : static_cast<unsigned __int128>(sum);
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m);
  if (digits.size() <= static_cast<std::size_t>(Scale)) digits.insert(0, static_cast<std::size_t>(Scale) + 1 - digits.size(), '0');
  digits.insert(digits.size() - static_cast<std::size_t>(Scale), ".");
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.back() == '.') digits.pop_back();
  return (negative ? "-" : "") + digits;
}

// A decimal text in units of 10^-Scale.
__int128 Units(const std::string& Text, int Scale) {
  __int128 v = 0;
  int after = -1;
  for (char c : Text) {
    if (c == '.') after = 0;
    else if (c >= '0' && c <= '9') v = v * 10 + (c - '0'), after += after >= 0;
  }
  for (int i = std::max(after, 0); i < Scale; ++i) v *= 10;
  return Text[0] == '-' ? -v : v;
}

struct TRuleCase {
  const char* file;
  std::vector<std::string> tables;  // read by mdb-reader
  const char* sql;
  std::function<TRows(const std::vector<TRows>&)> expected;
};

TRows One(const std::string& Title, const std::string& Value) { return {{Title}, {Value}}; }

TRows Sizes(const std::vector<long>& Sizes) {
  TRows rows = {{"n"}};
  for (long s : Sizes) rows.push_back({std::to_string(s)});
  return rows;
}

// Pairs of rows of equal (case-blind) values: the rows a self-join on the column gives.
std::string JoinedPairs(const std::vector<std::string>& Column) {
  long pairs = 0;
  for (long s : GroupSizes(Column)) pairs += s * s;
  return std::to_string(pairs);
}

const std::vector<TRuleCase>& RuleCases() {
  static const std::vector<TRuleCase> cases = {
      // A Chinese board's names: "Lily" and "lily" are one name to Access.
      {"case-asptest-board.mdb", {"board"}, "SELECT count(*) AS n FROM board WHERE digiB_name = 'LILY'",
       [](const auto& t) { return One("n", CountLike(Values(t[0], "digiB_name"), "lily")); }},
      {"case-asptest-board.mdb", {"board"}, "SELECT count(*) AS n FROM board WHERE 'LiLy' = digiB_name OR digiB_name IN ('SADF', 'x')",
       [](const auto& t) {
         const auto v = Values(t[0], "digiB_name");
         return One("n", std::to_string(std::stol(CountLike(v, "lily")) + std::stol(CountLike(v, "sadf"))));
       }},
      {"case-asptest-board.mdb", {"board"}, "SELECT count(*) AS n FROM board GROUP BY digiB_name HAVING digiB_name IS NOT NULL ORDER BY 1 DESC",
       [](const auto& t) { return Sizes(GroupSizes(Values(t[0], "digiB_name"))); }},
      {"case-asptest-board.mdb", {"board"}, "SELECT count(DISTINCT digiB_name) AS n FROM board",
       [](const auto& t) { return One("n", std::to_string(GroupSizes(Values(t[0], "digiB_name")).size())); }},
      {"case-asptest-board.mdb", {"board"}, "SELECT count(*) AS n FROM board a JOIN board b ON a.digiB_name = b.digiB_name",
       [](const auto& t) { return One("n", JoinedPairs(Values(t[0], "digiB_name"))); }},
      // 1,235 properties of date formats: "HH:mm a" beside "hh:mm a".
      {"case-ucanaccess-dateFormatProperties.accdb", {"props"}, "SELECT count(*) AS n FROM props WHERE propValue = 'HH:MM A'",
       [](const auto& t) { return One("n", CountLike(Values(t[0], "propValue"), "hh:mm a")); }},
      {"case-ucanaccess-dateFormatProperties.accdb", {"props"},
       "SELECT count(*) AS n FROM props GROUP BY propValue HAVING propValue IS NOT NULL ORDER BY 1 DESC",
       [](const auto& t) { return Sizes(GroupSizes(Values(t[0], "propValue"))); }},
      {"case-ucanaccess-dateFormatProperties.accdb", {"props"},
       "SELECT count(*) AS n FROM props a JOIN props b ON a.propValue = b.propValue",
       [](const auto& t) { return One("n", JoinedPairs(Values(t[0], "propValue"))); }},
      // Russian texts: compared without case, ordered with ё beside е (Тёплый Стан after Текстильщики).
      {"damage-staim-VikCenter_db1.mdb", {"Аренда_адресов"}, "SELECT count(*) AS n FROM Аренда_адресов WHERE Вид_договора = 'С ПЛАТЕЖОМ'",
       [](const auto& t) { return One("n", CountLike(Values(t[0], "Вид_договора"), "с платежом")); }},
      {"damage-staim-VikCenter_db1.mdb", {"Станции_метро"}, "SELECT Станция FROM Станции_метро ORDER BY Станция",
       [](const auto& t) {
         std::vector<std::string> v = Values(t[0], "Станция");
         // Equal names in the order the table holds them.
         std::vector<std::size_t> order(v.size());
         for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
         std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return RussianLess(v[a], v[b]) || (!RussianLess(v[b], v[a]) && a < b); });
         TRows rows = {{"Станция"}};
         for (const std::size_t i : order) rows.push_back({v[i]});
         return rows;
       }},
      {"damage-staim-VikCenter_db1.mdb", {"Станции_метро"}, "SELECT min(Станция) AS a, max(Станция) AS b FROM Станции_метро WHERE Станция LIKE 'Т%'",
       [](const auto& t) {
         std::vector<std::string> v;
         for (const std::string& s : Values(t[0], "Станция"))
           if (Lower(s).rfind("т", 0) == 0) v.push_back(s);
         return TRows{{"a", "b"}, {*std::min_element(v.begin(), v.end(), RussianLess), *std::max_element(v.begin(), v.end(), RussianLess)}};
       }},
      // Yes/No: Yes is -1; Yes, True and On, No, False and Off are Access's constants.
      {"yesno-cash-data_.mdb", {"sprav_pokup"},
       "SELECT (SELECT count(*) FROM sprav_pokup WHERE d_r = -1) AS a, (SELECT count(*) FROM sprav_pokup WHERE d_r = Yes) AS b, "
       "(SELECT count(*) FROM sprav_pokup WHERE d_r = True) AS c, (SELECT count(*) FROM sprav_pokup WHERE d_r) AS d, "
       "(SELECT count(*) FROM sprav_pokup WHERE d_r = No) AS e, (SELECT count(*) FROM sprav_pokup WHERE d_r = Off) AS f, "
       "(SELECT count(*) FROM sprav_pokup WHERE d_r = 1) AS g",
       [](const auto& t) {
         const auto v = Values(t[0], "d_r");
         const std::string yes = CountLike(v, "-1"), no = CountLike(v, "0");
         return TRows{{"a", "b", "c", "d", "e", "f", "g"}, {yes, yes, yes, yes, no, no, "0"}};
       }},
      {"yesno-cms-pluckv-db.mdb", {"class"}, "SELECT count(*) AS n FROM class WHERE indexvs = True AND lists = False AND toplists <> On",
       [](const auto& t) {
         const auto a = Values(t[0], "indexvs"), b = Values(t[0], "lists"), c = Values(t[0], "toplists");
         long n = 0;
         for (std::size_t i = 0; i < a.size(); ++i) n += a[i] == "-1" && b[i] == "0" && c[i] == "0";
         return One("n", std::to_string(n));
       }},
      {"yesno-cms-pluckv-db.mdb", {"getinfo"}, "SELECT sum(audits) AS s FROM getinfo",
       [](const auto& t) { return One("s", "-" + CountLike(Values(t[0], "audits"), "-1")); }},
      {"yesno-fadifomov-baza.accdb", {"Провайдеры Интернета"},
       "SELECT count(*) AS n FROM [Провайдеры Интернета] WHERE [Плата за подключение] = Yes",
       [](const auto& t) { return One("n", CountLike(Values(t[0], "Плата за подключение"), "-1")); }},
      // Currency sums to the last digit, of values and of products, never through a double.
      {"nwind.mdb", {"Order Details"}, "SELECT sum(UnitPrice * Quantity * 1000000) AS s, sum(UnitPrice) AS u FROM [Order Details]",
       [](const auto& t) {
         std::vector<std::string> lines;
         const auto price = Values(t[0], "UnitPrice"), quantity = Values(t[0], "Quantity");
         for (std::size_t i = 0; i < price.size(); ++i) lines.push_back(price[i] + "|" + quantity[i]);
         const std::string s = ExactSum(
             lines, [](const std::string& l) { return Units(l.substr(0, l.find('|')), 4) * std::stoll(l.substr(l.find('|') + 1)) * 1000000; }, 4);
         return TRows{{"s", "u"}, {s, ExactSum(price, [](const std::string& v) { return Units(v, 4); }, 4)}};
       }},
      {"damage-staim-VikCenter_db1.mdb", {"Аренда_адресов"}, "SELECT sum(Сумма) * 1000000000 + 0.01 AS s FROM Аренда_адресов",
       [](const auto& t) {
         return One("s", ExactSum(Values(t[0], "Сумма"), [](const std::string& v) { return Units(v, 4) * 1000000000; }, 4) + ".01");
       }},
      {"yesno-cash-data_.mdb", {"real_pokup"}, "SELECT sum(Sum_d) / 4 AS s FROM real_pokup",
       [](const auto& t) {
         // A quarter of a sum of whole kopecks ends within 4 more digits.
         return One("s", ExactSum(Values(t[0], "Sum_d"), [](const std::string& v) { return Units(v, 8) / 4; }, 8));
       }},
  };
  return cases;
}

TEST_F(DatabaseQueries, QueriesAnsweredAsAccessFromTheOtherReadersRows) {
  // One run of mdb-reader a file, for every table its cases read.
  std::map<std::string, std::vector<std::string>> tables;
  for (const TRuleCase& c : RuleCases())
    for (const std::string& t : c.tables)
      if (std::find(tables[c.file].begin(), tables[c.file].end(), t) == tables[c.file].end()) tables[c.file].push_back(t);
  std::map<std::pair<std::string, std::string>, TRows> rows;
  for (const auto& [file, list] : tables) {
    const std::vector<TRows> read = MdbReaderTables(File(file.c_str()), list);
    for (std::size_t i = 0; i < list.size(); ++i) rows[{file, list[i]}] = read[i];
  }
  auto g = RecordGrid();
  for (const TRuleCase& c : RuleCases()) {
    SCOPED_TRACE(c.sql);
    const AnsiString file = File(c.file);
    std::vector<TRows> read;
    for (const std::string& t : c.tables) read.push_back(rows[{c.file, t}]);
    ASSERT_GT(read.at(0).size(), 1u);
    const std::string refusal = gridtest::Message([&] { g->LoadFromMDBSQL(file, office::CellTextFromUtf8(c.sql)); });
    EXPECT_EQ(refusal, "no error");
    if (refusal == "no error") {
      EXPECT_EQ(GridRows(g.get()), c.expected(read));
    }
  }
}

}  // namespace

namespace {

// Arithmetic as Access computes it, in nwind.mdb's orders (the first line of order 10248: 12 of
// product 11 at 14.0000): currency exact, / a true division, + joining texts, dates moved by days;
// columns named by their text as SQLite names them; what Access refuses refused with its reason.
TEST_F(DatabaseQueries, ArithmeticAsAccessComputesIt) {
  const AnsiString file = File("nwind.mdb");
  const std::string line = " FROM [Order Details] WHERE OrderID = 10248 AND ProductID = 11";
  struct Case {
    std::string sql;
    TRows rows;
  } cases[] = {
      {"SELECT UnitPrice * Quantity, UnitPrice*Quantity AS t, -UnitPrice, UnitPrice / 8 * 8 AS u" + line,
       {{"UnitPrice * Quantity", "t", "-UnitPrice", "u"}, {"168", "168", "-14", "14"}}},
      // A quotient that does not end has Access's 28 significant digits; doubles alone stay doubles
      // (shown to 15 digits), a double beside currency is the decimal it reads as.
      {"SELECT 7 / 2 AS a, 6 / 3 AS b, UnitPrice * 1.1 AS c, 0.1 + 0.2 AS d, UnitPrice + 0.1 + 0.2 AS e, 2 - -3 AS f, UnitPrice / 3 AS g" + line,
       {{"a", "b", "c", "d", "e", "f", "g"}, {"3.5", "2", "15.4", "0.3", "14.3", "5", "4.666666666666666666666666667"}}},
      // Texts joined by +, a date and a number of days, the days between two dates.
      {"SELECT 'Ord' + 'er' AS a, 1 + '2' AS b FROM Orders WHERE OrderID = 10248", {{"a", "b"}, {"Order", "3"}}},
      {"SELECT OrderDate + 1 AS a, ShippedDate - OrderDate AS b, OrderDate - 0.5 AS c FROM Orders WHERE OrderID = 10248",
       {{"a", "b", "c"}, {"1994-08-05", "12", "1994-08-03 12:00:00"}}},
      // Results compare and order as numbers, not as texts ("9.6" > "10" as texts).
      {"SELECT count(*) AS n FROM Products WHERE UnitPrice * 2 > 100 AND UnitPrice * 2 < 1000", {{"n"}, {"7"}}},
      {"SELECT TOP 3 ProductID, UnitPrice * 1 AS p FROM Products ORDER BY UnitPrice * 1, ProductID",
       {{"ProductID", "p"}, {"33", "2.5"}, {"24", "4.5"}, {"13", "6"}}},
      {"SELECT CategoryID, sum(UnitPrice) - 300 AS s FROM Products GROUP BY CategoryID HAVING sum(UnitPrice) > 240 ORDER BY s",
       {{"CategoryID", "s"}, {"8", "-51.81"}, {"2", "-23.25"}, {"4", "-12.7"}, {"6", "24.04"}, {"3", "27.08"}, {"1", "155.75"}}},
      {"SELECT t.*, 10 % 3 AS m, 'a' || (1 + 1) AS j FROM Shippers t WHERE ShipperID = 1",
       {{"ShipperID", "CompanyName", "Phone", "m", "j"}, {"1", "Speedy Express", "(503) 555-9831", "1", "a2"}}},
  };
  auto g = RecordGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    g->LoadFromMDBSQL(file, office::CellTextFromUtf8(c.sql));
    EXPECT_EQ(GridRows(g.get()), c.rows);
  }
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"SELECT CompanyName + 1 FROM Shippers", "Type mismatch: a text that is no number in arithmetic"},
      {"SELECT ShipperID / 0 FROM Shippers", "Division by zero"},
      // || binds before + (SQLite's order): 'a1' + 1.
      {"SELECT 'a' || 1 + 1 FROM Shippers", "Type mismatch: a text that is no number in arithmetic"},
      {"SELECT OrderDate * 2 FROM Orders", "Type mismatch: a date multiplied, divided or taken from a number"},
  };
  for (const auto& [sql, reason] : refused) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(gridtest::Message([&] { g->LoadFromMDBSQL(file, office::CellTextFromUtf8(sql)); }),
              "Cannot run the query " + sql + " on " + AnsiToUtf8(file) + ": " + reason);
  }
}

// Exact numbers at their edges: currency's largest, 28 digits of a decimal, quotients that end and
// that do not, and what 128 bits cannot hold (none: a double takes over).
TEST(DatabaseArithmetic, ExactNumbers) {
  using office::ExactOfText;
  auto text = [](const std::optional<office::TExactNumber>& n) { return n ? office::ExactText(*n) : std::string("none"); };
  EXPECT_EQ(text(office::ExactAdd(*ExactOfText("922337203685477.5807"), *ExactOfText("922337203685477.5807"))), "1844674407370955.1614");
  EXPECT_EQ(text(office::ExactAdd(*ExactOfText("52222554124.5398"), *ExactOfText("0.0002"))), "52222554124.5400");
  EXPECT_EQ(text(office::ExactAdd(*ExactOfText("-0.5"), *ExactOfText("0.25"))), "-0.25");
  EXPECT_EQ(text(office::ExactMultiply(*ExactOfText("1234567890123456789012.345678"), *ExactOfText("-2"))), "-2469135780246913578024.691356");
  EXPECT_EQ(text(office::ExactMultiply(*ExactOfText("99999999999999999999"), *ExactOfText("99999999999999999999"))), "none");
  // A product of 67 digits after the point: rounded to 28 of them, past what a power of ten in 128 bits holds.
  EXPECT_EQ(text(office::ExactMultiply(*ExactOfText("0.00000000000000000009999999999999999999"), *ExactOfText("0.00000000015000000000000000000"))),
            "0.0000000000000000000000000000");
  EXPECT_EQ(text(office::ExactMultiply(*ExactOfText("-0.00000000000000000009999999999999999999"), *ExactOfText("0.00000000015000000000000000000"))),
            "0.0000000000000000000000000000");
  EXPECT_EQ(text(office::ExactDivide(*ExactOfText("7"), *ExactOfText("2"), false)), "3.5");
  EXPECT_EQ(text(office::ExactDivide(*ExactOfText("1"), *ExactOfText("3"), false)), "none");
  EXPECT_EQ(text(office::ExactDivide(*ExactOfText("1"), *ExactOfText("3"), true)), "0.3333333333333333333333333333");
  EXPECT_EQ(text(office::ExactDivide(*ExactOfText("2"), *ExactOfText("3"), true)), "0.6666666666666666666666666667");
  EXPECT_EQ(text(office::ExactDivide(*ExactOfText("-100"), *ExactOfText("8.0000"), true)), "-12.5");
  EXPECT_EQ(text(office::ExactDivide(*ExactOfText("1"), *ExactOfText("0"), true)), "none");
  EXPECT_EQ(text(office::ExactOfDouble(0.1)), "0.1");
  EXPECT_EQ(text(office::ExactOfDouble(1e20)), "100000000000000000000");
  EXPECT_EQ(text(ExactOfText(" 12.3400 ")), "12.3400");
  EXPECT_EQ(text(ExactOfText("1e-3")), "0.001");
  for (const char* no : {"", "-", ".", "1e", "12a", "1 2", "123456789012345678901234567890123456789"}) EXPECT_EQ(text(ExactOfText(no)), "none") << no;
}

// A query nested past any depth SQLite takes is refused by SQLite, never taken past the stack by
// the arithmetic rewrite: its arithmetic is rewritten to a depth, and what lies deeper passed on.
TEST_F(DatabaseQueries, DeepQueriesRefusedNotCrashed) {
  const std::string parens(20000, '('), closing(20000, ')');
  std::string minus, between;
  for (int i = 0; i < 20000; ++i) minus += "- ";
  // BETWEENs without their AND, each in the lower bound of the one before: read once, not twice a level.
  for (int i = 0; i < 200; ++i) between += "1 BETWEEN (";
  for (const std::string& inner : {parens + "3 * 4" + closing, minus + "5", "CASE WHEN " + parens + "1" + closing + " THEN 2 END", between}) {
    const std::string sql = "SELECT 1 + 2 AS a, " + inner + " AS b FROM Shippers";
    SCOPED_TRACE(sql.substr(0, 40));
    const std::string rewritten = office::AccessQuery(sql).Sql;
    EXPECT_EQ(rewritten.rfind("SELECT (CAST(access_add(1, 2) AS DECIMAL TEXT) COLLATE DECIMAL) AS a, ", 0), 0u) << rewritten.substr(0, 100);
    const std::string message = gridtest::Message([&] { RecordGrid()->LoadFromMDBSQL(File("nwind.mdb"), office::CellTextFromUtf8(sql)); });
    EXPECT_EQ(message.rfind("Cannot run the query SELECT 1 + 2", 0), 0u) << message.substr(0, 100);
  }
}

// Selects nested in a column: as deep as SQLite's parser takes them they answer; deeper, the rewrite
// grows with the text, not with its square (each level names its column by the text below it), and
// SQLite refuses the query.
TEST_F(DatabaseQueries, NestedSelectsAnsweredOrRefusedInBoundedText) {
  auto nested = [](int n) {
    std::string s = "1 + 2";
    for (int i = 0; i < n; ++i) s = "-(SELECT " + s + ")";
    return "SELECT " + s + " AS v FROM Shippers WHERE ShipperID = 1";
  };
  auto g = RecordGrid();
  g->LoadFromMDBSQL(File("nwind.mdb"), office::CellTextFromUtf8(nested(5)));
  EXPECT_EQ(GridRows(g.get()), (TRows{{"v"}, {"-3"}}));
  const std::string deep = nested(200);
  EXPECT_LT(office::AccessQuery(deep).Sql.size(), 25 * deep.size());
  const std::string message = gridtest::Message([&] { g->LoadFromMDBSQL(File("nwind.mdb"), office::CellTextFromUtf8(deep)); });
  EXPECT_EQ(message.rfind("Cannot run the query SELECT -(SELECT", 0), 0u) << message.substr(0, 100);
}

// Tables named as the file lists them, quotes too: ab"""xxx of ucanaccess' test file, loaded by its
// name and by queries that quote it, as mdb-reader reads it.
TEST_F(DatabaseQueries, TableNamesWithQuotes) {
  const AnsiString file = File("names-ucanaccess-parameters.accdb");
  const TRows theirs = MdbReaderTables(file, {"ab\"\"\"xxx"}).at(0);
  ASSERT_EQ(theirs.size(), 4u);
  auto g = RecordGrid();
  for (const char* how : {"", "SELECT * FROM \"ab\"\"\"\"\"\"xxx\"", "SELECT * FROM [ab\"\"\"xxx]", "SELECT * FROM `ab\"\"\"xxx`"}) {
    SCOPED_TRACE(how);
    if (*how) g->LoadFromMDBSQL(file, how);
    else g->LoadFromMDBTable(file, "ab\"\"\"xxx");
    ExpectSameRows(GridRows(g.get()), theirs);
  }
}

}  // namespace

namespace {

// The catalog's containers (Tables, Forms, Reports, ...) are no tables: a user's table of such a name
// loads (a genuine file's "Tables", as mdb-reader reads it, and a third-party writer's table renamed
// to each container's name by golden/RenameTable.py, as before its renaming), and a query naming a container that no table
// of the file bears is refused as SQLite refuses any table there is not.
TEST_F(DatabaseQueries, TablesNamedAsTheCatalogsContainers) {
  auto g = RecordGrid();
  const AnsiString genuine = File("table-named-Tables.mdb");
  const TRows theirs = MdbReaderTables(genuine, {"Tables"}).at(0);
  ASSERT_EQ(theirs.size(), 15u);
  g->LoadFromMDBTable(genuine, "Tables");
  ExpectSameRows(GridRows(g.get()), theirs);
  for (const char* container : {"Reports", "Forms", "Scripts", "SysRel", "Relationships"}) {
    const std::string sql = std::string("SELECT * FROM ") + container;
    EXPECT_EQ(gridtest::Message([&] { g->LoadFromMDBSQL(genuine, sql); }),
              "Cannot run the query " + sql + " on " + AnsiToUtf8(genuine) + ": no such table: " + container);
  }

  const std::string src = std::getenv("RK4T_SOURCE_DIR") ? std::getenv("RK4T_SOURCE_DIR") : ".";
  const AnsiString flat = tmp_ / "flat.mdb";
  Output("python3 " + Arg(src + "/tests/widgets/gridservices/golden/FlatRows.py") + " 40 " + Arg(AnsiToUtf8(flat)));
  const std::vector<std::string> names = {"Tables", "Forms", "Reports", "Modules", "Scripts", "Relationships", "Databases", "SysRel", "DataAccessPages"};
  std::string copies;
  for (const std::string& name : names) copies += " " + name + " " + Arg(AnsiToUtf8(tmp_ / (name + ".mdb")));
  Output("python3 " + Arg(src + "/tests/widgets/gridservices/golden/RenameTable.py") + " " + Arg(AnsiToUtf8(flat)) + " Замеры" + copies);
  EXPECT_EQ(MdbExportRows(tmp_ / "Forms.mdb", "Forms").size(), 41u);
  g->LoadFromMDBTable(flat, office::CellTextFromUtf8("Замеры"));
  const TRows original = GridRows(g.get());
  ASSERT_EQ(original.size(), 41u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    g->LoadFromMDBTable(tmp_ / (name + ".mdb"), name);
    EXPECT_EQ(GridRows(g.get()), original);
  }
}

}  // namespace

namespace {

// A JSON string's text (the cases of golden/AccessAnswers.py hold texts alone).
std::string JsonText(std::string_view Json, std::size_t& At) {
  std::string out;
  for (++At; At < Json.size() && Json[At] != '"'; ++At) {
    if (Json[At] != '\\') {
      out += Json[At];
      continue;
    }
    const char c = Json[++At];
    if (c == 'u') {
      out += Utf8Of(static_cast<char32_t>(std::stoul(std::string(Json.substr(At + 1, 4)), nullptr, 16)));
      At += 4;
    } else {
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
  }
  ++At;
  return out;
}

// Nested lists of texts: a case, its rows, a row's cells.
struct TJson {
  std::string Text;
  std::vector<TJson> Items;
};
TJson JsonValue(std::string_view Json, std::size_t& At) {
  while (At < Json.size() && (Json[At] == ' ' || Json[At] == ',')) ++At;
  TJson v;
  if (Json[At] == '"') {
    v.Text = JsonText(Json, At);
    return v;
  }
  ++At;  // [
  while (At < Json.size()) {
    while (At < Json.size() && (Json[At] == ' ' || Json[At] == ',')) ++At;
    if (Json[At] == ']') {
      ++At;
      break;
    }
    v.Items.push_back(JsonValue(Json, At));
  }
  return v;
}

// Queries of each kind of Access's functions and operators on a Russian warehouse database, answered
// as Access answers them: the answers computed by golden/AccessAnswers.py from the rows mdb-reader
// reads, with Python's decimal (half to even) and case-folded texts, never from ours.
TEST_F(DatabaseQueries, FunctionsAndOperatorsAnsweredAsAccessFromTheOtherReadersRows) {
  const std::string src = std::getenv("RK4T_SOURCE_DIR") ? std::getenv("RK4T_SOURCE_DIR") : ".";
  const AnsiString file = File("storage-warehouse.mdb");
  const std::string json = Output("python3 " + Arg(src + "/tests/widgets/gridservices/golden/AccessAnswers.py") + " " + Arg(AnsiToUtf8(file)) +
                                  " " + Arg(src + "/tests/widgets/gridservices/mdb-reader/MdbReaderTable.mjs"));
  std::size_t at = 0;
  const TJson cases = JsonValue(json, at);
  ASSERT_GE(cases.Items.size(), 14u);
  auto g = RecordGrid();
  for (const TJson& c : cases.Items) {
    const std::string sql = c.Items.at(0).Text;
    SCOPED_TRACE(sql);
    TRows expected;
    for (const TJson& row : c.Items.at(1).Items) {
      expected.emplace_back();
      for (const TJson& cell : row.Items) expected.back().push_back(cell.Text);
    }
    ASSERT_GT(expected.size(), 1u);
    const std::string refusal = gridtest::Message([&] { g->LoadFromMDBSQL(file, office::CellTextFromUtf8(sql)); });
    EXPECT_EQ(refusal, "no error");
    if (refusal == "no error") {
      EXPECT_EQ(GridRows(g.get()), expected);
    }
  }
}

}  // namespace
