// CSV files as the world writes them (golden/csv-world, its manifest.tsv names each file's true
// encoding, delimiter and origin): public data of several countries and files of sqlite3, gnumeric,
// pandas, iconv and Python, with double quotes inside fields, hyphens in dates, codes and titles,
// title lines, empty fields, decimal commas, UTF-16 without a mark and lone non-ASCII letters. Each
// loads as Python's csv module reads it in its true encoding and delimiter; the delimiter detection
// is measured beside clevercsv's and csv.Sniffer's; rows appended to each file keep it in one
// encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridCSV.h"

namespace fs = std::filesystem;

namespace {

using namespace gridtest;

struct TWorldFile {
  std::string Name, Encoding;  // the encoding as Python names it
  char Delimiter = 0;
};

fs::path WorldFolder() { return SourcePath("tests/widgets/gridservices/golden/csv-world"); }

std::vector<TWorldFile> WorldFiles() {
  std::istringstream in(ReadOs((WorldFolder() / "manifest.tsv").string()));
  std::vector<TWorldFile> files;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    TWorldFile f;
    std::string hex;
    std::getline(fields, f.Name, '\t');
    std::getline(fields, f.Encoding, '\t');
    std::getline(fields, hex, '\t');
    f.Delimiter = static_cast<char>(std::stoi(hex, nullptr, 16));
    files.push_back(f);
  }
  return files;
}

// A manifest of the files (in Folder) as the scripts below take it.
std::string Manifest(const std::vector<TWorldFile>& Files) {
  std::string m = "file\tencoding\tdelimiter\n";
  for (const TWorldFile& f : Files) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(f.Delimiter));
    m += f.Name + "\t" + f.Encoding + "\t" + hex + "\n";
  }
  return m;
}

// Python's csv module reading the files of a manifest (argument 2) in a folder (argument 1), each in
// its encoding (the UTF-8 mark allowed) with its delimiter: its rows as wide as the widest and every
// line break inside a field as CR LF, as our reader gives them. Each row's cells in UTF-8 go out
// ended by US, each row by RS, each file by GS.
const char* const kPythonRows =
    "import csv, sys\n"
    "csv.field_size_limit(1 << 30)\n"
    "out = []\n"
    "for line in open(sys.argv[2], encoding='utf-8').read().splitlines()[1:]:\n"
    "    name, enc, delim = line.split('\\t')[:3]\n"
    "    path = sys.argv[1] + '/' + name\n"
    "    if enc == 'utf-8' and open(path, 'rb').read(3) == b'\\xef\\xbb\\xbf': enc = 'utf-8-sig'\n"
    "    with open(path, newline='', encoding=enc) as f:\n"
    "        rows = list(csv.reader(f, delimiter=bytes.fromhex(delim).decode()))\n"
    "    width = max(map(len, rows), default=0)\n"
    "    for row in rows: out.append(''.join(t.replace('\\r\\n', '\\n').replace('\\n', '\\r\\n') + '\\x1f' for t in row + [''] * (width - len(row))) + '\\x1e')\n"
    "    out.append('\\x1d')\n"
    "sys.stdout.buffer.write(''.join(out).encode())\n";

// Loads each file of Folder into a fresh grid and compares it with Python's reading; the tables of
// Python, one a file, come back in Tables. Returns how many read differently (each a failure).
int ReadAsPython(const TempFolder& tmp, const fs::path& Folder, const std::vector<TWorldFile>& Files,
                 std::vector<std::string>* Tables = nullptr) {
  const AnsiString manifest = tmp / "python-manifest.tsv";
  WriteOs(manifest, Manifest(Files));
  const std::string want = Python(tmp, kPythonRows, {Utf8ToAnsi(Folder.string()), manifest});
  std::size_t at = 0;
  int wrong = 0;
  for (const TWorldFile& f : Files) {
    const std::size_t end = want.find('\x1d', at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "Python stopped before " << f.Name << ": " << want.substr(at, 2000);
      return wrong + 1;
    }
    const std::string_view reference = std::string_view(want).substr(at, end + 1 - at);
    if (Tables) Tables->emplace_back(reference);
    auto g = NewGrid(1, 1);
    const AnsiString file = Utf8ToAnsi((Folder / f.Name).string());
    const std::string m = Message([&] { g->LoadFromCSV(file); });
    const std::string got = m == "no error" ? TableRows(g.get()) : m;
    if (got != reference) {
      ++wrong;
      const std::size_t differ = std::mismatch(got.begin(), got.end(), reference.begin(), reference.end()).first - got.begin();
      const std::size_t from = got.rfind('\x1e', differ) == std::string::npos ? 0 : got.rfind('\x1e', differ) + 1;
      ADD_FAILURE() << f.Name << " reads from its row " << std::count(got.begin(), got.begin() + static_cast<long>(from), '\x1e')
                    << " on as\n" << ShownRows(std::string_view(got).substr(from), 2000) << "\nnot as\n"
                    << ShownRows(reference.substr(std::min(from, reference.size())), 2000);
    }
    at = end + 1;
  }
  return wrong;
}

TEST(CSVCorpus, EveryFileLoadsAsPythonsCsvReadsItInItsEncodingAndDelimiter) {
  TempFolder tmp;
  const std::vector<TWorldFile> files = WorldFiles();
  ASSERT_GE(files.size(), 70u);
  const int wrong = ReadAsPython(tmp, WorldFolder(), files);
  std::printf("%zu of %zu files of the corpus load as Python's csv module reads them\n", files.size() - static_cast<std::size_t>(wrong),
              files.size());
  EXPECT_EQ(wrong, 0);
}

// The text the detection sees: UTF-16 as UTF-8, without a byte-order mark.
std::string DetectionText(const TWorldFile& f) {
  std::string bytes = ReadOs((WorldFolder() / f.Name).string());
  if (f.Encoding.starts_with("utf-16")) {
    std::string text;
    EXPECT_TRUE(Utf16BytesToUtf8(bytes, f.Encoding == "utf-16-be", text)) << f.Name;
    return text;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  return bytes;
}

// For each file of a manifest and our detection's choice (a third column): clevercsv's and
// csv.Sniffer's choice over the first 64 KB of text with the same candidates, and whether each of
// the three reads the file as its true delimiter does (a one-column reading is right where the true
// delimiter splits nothing). A line a file: the three choices in hexadecimal ("--" none, "!!" an
// error), then three digits 1 or 0.
const char* const kDetectors =
    "import csv, sys, clevercsv\n"
    "csv.field_size_limit(1 << 30)\n"
    "cands = [',', ';', '#', '\\t', '|', '@', '*', '-', '+', '&']\n"
    "def rows(text, d):\n"
    "    return list(csv.reader(text.splitlines(True), delimiter=d or '\\x01'))\n"
    "for line in open(sys.argv[2], encoding='utf-8').read().splitlines()[1:]:\n"
    "    name, enc, true, ours = line.split('\\t')[:4]\n"
    "    text = open(sys.argv[1] + '/' + name, newline='', encoding='utf-8-sig' if enc == 'utf-8' else enc).read()\n"
    "    sample = text[:65536]\n"
    "    try: clever = clevercsv.Sniffer().sniff(sample, delimiters=cands).delimiter\n"
    "    except Exception: clever = None\n"
    "    try: sniffer = csv.Sniffer().sniff(sample, delimiters=''.join(cands)).delimiter\n"
    "    except Exception: sniffer = None\n"
    "    want = rows(text, bytes.fromhex(true).decode())\n"
    "    ours = bytes.fromhex(ours).decode().replace('\\x00', '')\n"
    "    def shown(d): return '!!' if d is None else (d.encode().hex() or '--')\n"
    "    def right(d): return '0' if d is None else '1' if rows(text, d) == want else '0'\n"
    "    print(shown(ours), shown(clever), shown(sniffer), right(ours) + right(clever) + right(sniffer))\n";

std::string DelimiterName(const std::string& Hex) {
  if (Hex == "--") return "none";
  if (Hex == "!!") return "error";
  if (Hex == "09") return "TAB";
  return std::string(1, static_cast<char>(std::stoi(Hex, nullptr, 16)));
}

TEST(CSVCorpus, TheDetectionBesideCleverCsvAndSniffer) {
  TempFolder tmp;
  std::vector<TWorldFile> files = WorldFiles();
  std::string manifest = "file\tencoding\tdelimiter\tours\n";
  for (const TWorldFile& f : files) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x\t%02x", static_cast<unsigned char>(f.Delimiter),
                  static_cast<unsigned char>(gridcsv::DetectDelimiter(DetectionText(f), f.Name.ends_with(".tsv"))));
    manifest += f.Name + "\t" + f.Encoding + "\t" + hex + "\n";
  }
  WriteOs(tmp / "detectors.tsv", manifest);
  std::istringstream out(Python(tmp, kDetectors, {Utf8ToAnsi(WorldFolder().string()), tmp / "detectors.tsv"}));
  int right[3] = {0, 0, 0};
  std::printf("%-60s %-6s %-6s %-9s %-7s\n", "file", "true", "ours", "clevercsv", "Sniffer");
  for (const TWorldFile& f : files) {
    std::string ours, clever, sniffer, marks;
    ASSERT_TRUE(out >> ours >> clever >> sniffer >> marks) << f.Name;
    for (int k = 0; k < 3; ++k) right[k] += marks[static_cast<std::size_t>(k)] == '1';
    auto shown = [&](const std::string& hex, char mark) { return DelimiterName(hex) + (mark == '1' ? "" : " x"); };
    char trueHex[3];
    std::snprintf(trueHex, sizeof trueHex, "%02x", static_cast<unsigned char>(f.Delimiter));
    std::printf("%-60.60s %-6s %-6s %-9s %-7s\n", f.Name.c_str(), DelimiterName(trueHex).c_str(), shown(ours, marks[0]).c_str(),
                shown(clever, marks[1]).c_str(), shown(sniffer, marks[2]).c_str());
    EXPECT_EQ(marks[0], '1') << f.Name << ": ours " << DelimiterName(ours) << ", true " << DelimiterName(trueHex);
  }
  std::printf("right of %zu: ours %d, clevercsv %d, csv.Sniffer %d\n", files.size(), right[0], right[1], right[2]);
}

// Rows appended to every file of the corpus (the delimiter left to the grid) go in the encoding the reader reads
// the file in: Windows-1251 to Windows-1251 (and to plain ASCII, which it reads as such), UTF-8 to
// UTF-8, UTF-16 in its byte order and without a mark to UTF-16 without one. The file's bytes stay as
// they were in front, the whole file decodes in that one encoding, Python's csv module reads it with
// the appended rows last, and our reader reads it as Python does.
TEST(CSVCorpus, RowsAppendedToEveryFileKeepItInOneEncoding) {
  TempFolder tmp;
  const fs::path folder = fs::path(AnsiToUtf8(tmp.Path())) / "appended";
  fs::create_directories(folder);
  const std::vector<std::vector<std::string>> added = {{"Дополнение", "Т°", "№ 5"}, {"«Норма»", "-3,5", ""}};
  std::vector<TWorldFile> files;
  for (TWorldFile f : WorldFiles()) {
    SCOPED_TRACE(f.Name);
    const std::string before = ReadOs((WorldFolder() / f.Name).string());
    const AnsiString file = Utf8ToAnsi((folder / f.Name).string());
    WriteOs(file, before);
    const gridcsv::TCsvEncoding was = gridcsv::EncodingOf(before);
    auto g = NewGrid(3, 2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) g->SetCellEx(c, r, CellTextFromUtf8(added[r][c]));
    // The delimiter is left to the grid: it takes the file's own.
    g->AppendToCSV(file);
    const std::string after = ReadOs(file);
    EXPECT_EQ(after.substr(0, before.size()), before) << "the file was written anew";
    const gridcsv::TCsvEncoding is = gridcsv::EncodingOf(after);
    if (was == gridcsv::TCsvEncoding::Ascii) {
      EXPECT_EQ(is, gridcsv::TCsvEncoding::CodePage);
      f.Encoding = "cp1251";
    } else {
      EXPECT_EQ(is, was);
    }
    files.push_back(f);
  }
  std::vector<std::string> tables;
  EXPECT_EQ(ReadAsPython(tmp, folder, files, &tables), 0);
  // Python's last two rows are the rows appended.
  for (std::size_t k = 0; k < files.size() && k < tables.size(); ++k) {
    std::vector<std::string> rows;
    std::istringstream in(tables[k].substr(0, tables[k].size() - 1));
    for (std::string row; std::getline(in, row, '\x1e');) rows.push_back(row);
    ASSERT_GE(rows.size(), 2u) << files[k].Name;
    for (std::size_t r = 0; r < 2; ++r) {
      std::string want;
      for (const std::string& t : added[r]) want += t + "\x1f";
      EXPECT_EQ(rows[rows.size() - 2 + r].substr(0, want.size()), want) << files[k].Name;
    }
  }
}

// Rows appended with the delimiter left to the grid join the table of the file they go into: bank
// statements that Python's csv module wrote with ";", TAB and "|" under a title line, with decimal
// commas, a comma in a text and a quoted field, in every encoding the reader knows. Python's csv
// reads each file afterwards (in its encoding, with its delimiter) as one table of three columns
// ending with the rows appended, and our reader reads it as Python does.
TEST(CSVCorpus, RowsAppendedJoinTheTableOfTheFileWhateverItsDelimiter) {
  TempFolder tmp;
  const fs::path folder = fs::path(AnsiToUtf8(tmp.Path())) / "statements";
  fs::create_directories(folder);
  // File names: <delimiter name>-<codec>.csv; Python's codec, its mark written where it has none.
  Python(tmp,
         "import csv, sys\n"
         "rows = [['Выписка по счёту 40702810'], ['Дата', 'Сумма', 'Назначение'],\n"
         "        ['03.01.2026', '-1 234,56', 'Оплата, счёт №5'], ['04.01.2026', '15,20', 'Возврат \"ТС-1\"']]\n"
         "for dname, d in (('semicolon', ';'), ('tab', '\\t'), ('bar', '|')):\n"
         "    for codec, mark in (('cp1251', ''), ('utf-8', ''), ('utf-8-sig', ''), ('utf-16', ''),\n"
         "                        ('utf-16-be', '\\ufeff'), ('utf-16-le', '')):\n"
         "        with open(sys.argv[1] + '/' + dname + '-' + codec + '.csv', 'w', newline='', encoding=codec) as f:\n"
         "            f.write(mark)\n"
         "            csv.writer(f, delimiter=d).writerows(rows)\n",
         {Utf8ToAnsi(folder.string())});
  const std::vector<std::vector<std::string>> added = {{"05.01.2026", "-15,20", "Комиссия, банк"}, {"06.01.2026", "1 000,00", "Т°"}};
  std::vector<TWorldFile> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    TWorldFile f;
    f.Name = entry.path().filename().string();
    const std::string dname = f.Name.substr(0, f.Name.find('-'));
    f.Delimiter = dname == "semicolon" ? ';' : dname == "tab" ? '\t' : '|';
    f.Encoding = f.Name.substr(dname.size() + 1, f.Name.size() - dname.size() - 5);
    if (f.Encoding == "utf-8-sig") f.Encoding = "utf-8";
    if (f.Encoding == "utf-16-be") f.Encoding = "utf-16";
    files.push_back(f);
    SCOPED_TRACE(f.Name);
    auto g = NewGrid(3, 2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) g->SetCellEx(c, r, CellTextFromUtf8(added[r][c]));
    g->AppendToCSV(Utf8ToAnsi(entry.path().string()));
  }
  ASSERT_EQ(files.size(), 18u);
  std::vector<std::string> tables;
  EXPECT_EQ(ReadAsPython(tmp, folder, files, &tables), 0);
  ASSERT_EQ(tables.size(), files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE(files[k].Name);
    std::vector<std::string> rows;
    std::istringstream in(tables[k].substr(0, tables[k].size() - 1));
    for (std::string row; std::getline(in, row, '\x1e');) rows.push_back(row);
    // The title, the header, two rows and the two appended, three columns wide.
    ASSERT_EQ(rows.size(), 6u) << ShownRows(tables[k]);
    for (const std::string& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), '\x1f'), 3) << ShownRows(row);
    for (std::size_t r = 0; r < 2; ++r) {
      std::string want;
      for (const std::string& t : added[r]) want += t + "\x1f";
      EXPECT_EQ(rows[4 + r], want);
    }
  }
}

}  // namespace
