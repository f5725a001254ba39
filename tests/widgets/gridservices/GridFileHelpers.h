#pragma once
// Files of the grid service tests: bytes as the system sees them, the golden files, a fresh grid.
#include "tests/platform/rtl/SettingsFixture.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TempFolder.h"
#include "tests/ShellOutput.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace gridtest {

inline std::string ReadOs(const AnsiString& name) {
  std::ifstream in(std::filesystem::u8path(AnsiToOsName(name)), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteOs(const AnsiString& name, const std::string& bytes) {
  std::ofstream(std::filesystem::u8path(AnsiToUtf8(name)), std::ios::binary) << bytes;
}

// A file of the source tree, by its path from the tree's root.
inline std::filesystem::path SourcePath(const std::string& relative) {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  return std::filesystem::path(src ? src : ".") / relative;
}

inline std::string Golden(const char* name) {
  return ReadOs((SourcePath("tests/widgets/gridservices/golden") / name).string());
}

// A copy of a golden file in the folder, to read and to write into.
inline AnsiString GoldenCopy(const TempFolder& tmp, const char* name) {
  const AnsiString file = tmp / AnsiString(name);
  WriteOs(file, Golden(name));
  return file;
}

// The message of what f raises (as UTF-8), "no error" when it raises nothing.
inline std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return AnsiToUtf8(e.Message());
  }
  return "no error";
}

// A grid of c x r cells without a window.
inline std::unique_ptr<TAdvStringGrid> NewGrid(int c, int r) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(c);
  g->SetRowCountEx(r);
  return g;
}

// The texts of a row of the grid joined by "|", as UTF-8; every row so.
inline std::string Row(TAdvStringGrid* g, int r) {
  std::string s;
  for (int c = 0; c < g->ColCount(); ++c) s += (c ? "|" : "") + AnsiToUtf8(g->GetCellEx(c, r));
  return s;
}

inline std::vector<std::string> Rows(TAdvStringGrid* g) {
  std::vector<std::string> out;
  for (int r = 0; r < g->RowCount(); ++r) out.push_back(Row(g, r));
  return out;
}

// A grid of one cell, no fixed ones, holding Text.
inline std::unique_ptr<TAdvStringGrid> OneCellGrid(const AnsiString& Text) {
  auto g = NewGrid(1, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, Text);
  return g;
}

// A test whose number and date texts follow the Russian conventions the console's files assume.
using RussianFormats = WithRussianSettings;

// A grid of 2 x 2 cells whose one fixed row takes a query's field names (no fixed column).
inline std::unique_ptr<TAdvStringGrid> RecordGrid() {
  auto g = NewGrid(2, 2);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(1);
  return g;
}

// A table as the Python scripts print one: each row's texts as hexadecimal UTF-8, "|" between
// them, a line a row.
inline std::string HexRows(const std::vector<std::vector<std::string>>& Rows) {
  std::string out;
  for (const auto& row : Rows) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      out += k ? "|" : "";
      for (unsigned char b : row[k]) out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
    }
    out += "\n";
  }
  return out;
}

// A grid's table as the tests' Python readers print a file's: each cell's text in UTF-8 ended by US,
// each row by RS, the table by GS.
inline std::string TableRows(TAdvStringGrid* g) {
  std::string out;
  for (int r = 0; r < g->RowCount(); ++r) {
    for (int c = 0; c < g->ColCount(); ++c) out += CellTextToUtf8(g->GetCellEx(c, r)) + "\x1f";
    out += "\x1e";
  }
  return out + "\x1d";
}

// Such a table for people: "|" between cells, a line a row; its first Max bytes.
inline std::string ShownRows(std::string_view t, std::size_t Max = std::string_view::npos) {
  std::string s(t.substr(0, Max));
  std::replace(s.begin(), s.end(), '\x1e', '\n');
  std::replace(s.begin(), s.end(), '\x1f', '|');
  return s;
}

// Two texts of any length compared: a mismatch names the lengths and shows both around the first
// difference (the test framework's own line diff of two texts of 100,000 lines takes gigabytes).
inline testing::AssertionResult BytesEqual(std::string_view Got, std::string_view Want) {
  if (Got == Want) return testing::AssertionSuccess();
  const std::size_t at = std::mismatch(Got.begin(), Got.begin() + std::min(Got.size(), Want.size()), Want.begin()).first - Got.begin();
  const std::size_t from = at > 40 ? at - 40 : 0;
  return testing::AssertionFailure() << Got.size() << " bytes where " << Want.size() << " were expected, first apart at byte "
                                     << at << ":\n  got  [" << Got.substr(from, 80) << "]\n  want [" << Want.substr(from, 80) << "]";
}

// Runs a Python script with the given arguments; its standard output, or a test failure.
inline std::string Python(const TempFolder& tmp, const std::string& script, const std::vector<AnsiString>& args = {}) {
  const AnsiString file = tmp / "script.py";
  WriteOs(file, script);
  // Debian's interpreter: the packages the tests use are Debian's. Its scratch folders (mkdtemp, an
  // office profile) go inside the test's folder, which goes with the test.
  std::string cmd = "TMPDIR='" + AnsiToUtf8(tmp.Path()) + "' /usr/bin/python3 '" + AnsiToUtf8(file) + "'";
  for (const AnsiString& a : args) cmd += " '" + AnsiToUtf8(a) + "'";
  int rc = 0;
  const std::string out = ShellOutput(cmd + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << out;
  return out;
}

// A workbook of one sheet "S" made of the given parts: the sheet's XML, and a shared strings part and a
// styles part when given. Returns the file's bytes.
inline std::string WriteXlsx(const AnsiString& file, const std::string& sheet, const std::string& shared = {},
                             const std::string& styles = {}) {
  std::remove(OsPath(file).c_str());
  office::TZipWriter z(file, false);
  z.Put("xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  const std::string kind = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  z.Put("xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + kind + "worksheet\" Target=\"s.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" + kind + "sharedStrings\" Target=\"shared.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" + kind + "styles\" Target=\"styles.xml\"/></Relationships>");
  z.Put("xl/s.xml", sheet);
  if (!shared.empty()) z.Put("xl/shared.xml", shared);
  if (!styles.empty()) z.Put("xl/styles.xml", styles);
  z.Commit();
  return ReadOs(file);
}

// A text as the dumps show it: as it is below 40 characters, else its length and its letters
// (characters counted as Python counts them, one past U+FFFF too).
inline std::string Shown(const std::u16string& Text) {
  std::set<char32_t> letters;
  std::size_t count = 0;
  for (std::size_t i = 0; i < Text.size(); ++i, ++count) {
    char32_t c = Text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
    letters.insert(c);
  }
  if (count < 40) return WideToUtf8(Text);
  std::u16string sorted;
  for (char32_t c : letters) {
    if (c < 0x10000) {
      sorted += static_cast<char16_t>(c);
    } else {
      sorted += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      sorted += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return std::to_string(count) + " x " + WideToUtf8(sorted);
}

inline std::string NumberShown(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Each worksheet of an .xls as our reader gives it, a line each: "name: A1=t:text B2=n:42 ..." in row
// order (t: text, n: number, date or boolean, e: error), or "name: does not read". Without Kinds the
// kind is left out (as in a sheet's CSV). The tests' scripts print other programs' readings so.
inline std::string XlsCells(const AnsiString& File, bool Kinds = true) {
  using office::TCellKind;
  std::string out;
  auto reader = office::OpenXls(File);
  const std::vector<AnsiString> names = reader->SheetNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::map<std::pair<int, int>, std::string> cells;
    out += office::CellTextToUtf8(names[i]) + ":";
    try {
      reader->ReadSheet(static_cast<int>(i)).ForEach([&](int r, int c, const office::TSheetValue& v) {
        std::string shown = v.Kind == TCellKind::Text ? "t:" + Shown(office::CellTextToUtf16(v.Text))
                            : v.Kind == TCellKind::Error ? "e"
                                                         : "n:" + NumberShown(v.Number);
        if (!Kinds) shown.erase(0, shown.find(':') + 1);
        cells[{r, c}] = AnsiToUtf8(office::ColumnLetters(c)) + std::to_string(r) + "=" + shown;
      });
    } catch (const EAdvGridError&) {
      out += " does not read\n";
      continue;
    }
    for (const auto& [at, cell] : cells) out += " " + cell;
    out += "\n";
  }
  return out;
}

}  // namespace gridtest
