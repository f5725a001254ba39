// Workbooks of other writers (OtherWriters.h) read as LibreOffice reads them, and sheets put into
// them read back by LibreOffice, which takes seconds to start: labelled slow. Its view of a put: each
// sheet as the CSV it exports (dates in its en-US form), a line a sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "tests/widgets/gridservices/OtherWriters.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

using namespace gridtest;

// Every workbook named, converted in one run: "file!sheet", a tab and the sheet's CSV (a short one as it is,
// a long one as its digest), a line a sheet.
const std::string kLibreOfficeSheets =
    "import glob, hashlib, os, subprocess, sys, tempfile\n"
    "out, profile = tempfile.mkdtemp(), tempfile.mkdtemp()\n"
    "subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + profile, '--convert-to',\n"
    "                'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1',\n"
    "                '--outdir', out] + sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
    "for f in sys.argv[1:]:\n"
    "    stem = os.path.splitext(os.path.basename(f))[0]\n"
    "    for c in sorted(glob.glob(os.path.join(out, glob.escape(stem) + '-*.csv'))):\n"
    "        b = open(c, 'rb').read()\n"
    "        shown = repr(b.decode('utf-8')) if len(b) < 200 else hashlib.sha1(b).hexdigest()\n"
    "        print('%s!%s\\t%s' % (stem, os.path.basename(c)[len(stem) + 1:-4], shown))\n";

using TSheets = std::map<std::string, std::string>;  // sheet -> what LibreOffice shows of it

// Our sheet as LibreOffice exports it: the dates on the day written, in a workbook counting from
// 1904 too.
const std::string kOurs = "'наш,03/15/2026,1.5,03/15/2026 12:30:00\\n'";

using WorkbooksOfOtherWritersSlow = RussianFormats;

// Into a copy of each workbook a sheet is added, into another one it takes the last sheet's place
// (the first one of a workbook holds the data of a pivot table on its second, which LibreOffice works
// out anew): LibreOffice shows every other sheet as in the workbook as it was, and ours with our
// dates.
TEST_F(WorkbooksOfOtherWritersSlow, SheetsPutReadBackByLibreOffice) {
  TempFolder tmp;
  auto grid = OtherWritersGrid();
  std::vector<AnsiString> files;
  std::vector<std::string> lasts;
  for (std::size_t i = 0; i < std::size(kOtherWriters); ++i) {
    const std::string file = kOtherWriters[i], ext = file.substr(file.rfind('.'));
    for (const char* phase : {"before", "added", "replaced"}) {
      files.push_back(tmp / Utf8ToAnsi(phase + std::to_string(i) + ext));
      WriteOs(files.back(), Golden(kOtherWriters[i]));
    }
    lasts.push_back(office::CellTextToUtf8(office::OpenSpreadsheet(files.back())->SheetNames().back()));
    EXPECT_EQ(Message([&] { grid->SaveToXLSSheet(files[files.size() - 2], "Наш"_a); }), "no error") << file;
    EXPECT_EQ(Message([&] { grid->SaveToXLSSheet(files.back(), office::CellTextFromUtf8(lasts.back())); }), "no error") << file;
  }
  std::map<std::string, TSheets> shown;
  const std::string all = Python(tmp, kLibreOfficeSheets, files);
  for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = all.substr(at, end - at);
    const std::size_t bang = line.find('!'), blank = line.find('\t', bang);
    if (bang == std::string::npos || blank == std::string::npos) continue;
    shown[line.substr(0, bang)][line.substr(bang + 1, blank - bang - 1)] = line.substr(blank + 1);
  }
  for (std::size_t i = 0; i < std::size(kOtherWriters); ++i) {
    SCOPED_TRACE(kOtherWriters[i]);
    const std::string n = std::to_string(i);
    TSheets added = shown["before" + n], replaced = added;
    EXPECT_FALSE(added.empty());
    added["Наш"] = kOurs;
    replaced[lasts[i]] = kOurs;
    EXPECT_EQ(shown["added" + n], added);
    EXPECT_EQ(shown["replaced" + n], replaced);
  }
}

// The sheets of a package that hold a pivot table (LibreOffice works them out anew from their
// caches, where the other readers take the cells the file holds).
std::set<std::string> PivotSheets(const AnsiString& File) {
  std::set<std::string> out;
  if (IsXlsName(AnsiToUtf8(File))) return out;
  auto book = office::OpenXlsxWorkbook(std::make_unique<office::TZipReader>(File));
  for (std::size_t i = 0; i < book->SheetParts().size(); ++i)
    office::VisitRelationships(book->Zip(), book->SheetParts()[i], [&](const office::TRelationship& R) {
      if (R.Is("pivotTable")) out.insert(office::CellTextToUtf8(book->SheetNames()[i]));
    });
  return out;
}

// Every workbook of the table read by LibreOffice: it saves each as .xlsx (one run), which openpyxl
// dumps as it dumps the others (one run too), and our reader reads the workbook as it was cell for cell the same:
// booleans aside (LibreOffice writes them as the numbers 1 and 0), numbers to 14 digits (it writes
// 15), and the sheets of pivot tables, which it works out anew. The made workbook whose one-byte
// CONTINUE LibreOffice takes for a letter of the text (xlrd and ours read 9,999) is left out.
TEST_F(WorkbooksOfOtherWritersSlow, ReadAsLibreOfficeReadsThem) {
  TempFolder tmp;
  std::vector<AnsiString> files;
  for (std::size_t i = 0; i < std::size(kOtherWriters); ++i) {
    const std::string file = kOtherWriters[i];
    files.push_back(tmp / Utf8ToAnsi("w" + std::to_string(i) + file.substr(file.rfind('.'))));
    WriteOs(files.back(), Golden(kOtherWriters[i]));
  }
  Python(tmp,
         "import os, subprocess, sys, tempfile\n"
         "subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tempfile.mkdtemp(), '--convert-to', 'xlsx',\n"
         "                '--outdir', sys.argv[1]] + sys.argv[2:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n",
         [&] {
           std::vector<AnsiString> args{tmp / "lo"};
           args.insert(args.end(), files.begin(), files.end());
           return args;
         }());
  // Booleans as numbers, numbers to 14 digits; the sheets left out.
  auto normal = [](const std::string& Dump, const std::set<std::string>& Skip) {
    std::string out;
    for (std::size_t at = 0, end; (end = Dump.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string line = Dump.substr(at, end - at);
      if (line.rfind("unzip ", 0) == 0 || Skip.count(line.substr(0, line.rfind('!')))) continue;
      const std::size_t kind = line.rfind(' ') + 1;
      if (line.compare(kind, 2, "b:") == 0 || line.compare(kind, 2, "n:") == 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "n:%.14g", std::strtod(line.c_str() + kind + 2, nullptr));
        line = line.substr(0, kind) + buf;
      }
      out += line + "\n";
    }
    return out;
  };
  std::vector<std::size_t> kept;
  std::vector<AnsiString> saved;
  for (std::size_t i = 0; i < std::size(kOtherWriters); ++i) {
    if (std::string(kOtherWriters[i]) == "xls-formula-text-continue-1byte-piece.xls") continue;
    kept.push_back(i);
    saved.push_back(tmp / Utf8ToAnsi("lo/w" + std::to_string(i) + ".xlsx"));
  }
  const std::vector<std::string> dumps = TheirCellsOfEach(tmp, saved);
  std::size_t compared = 0;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::size_t i = kept[k];
    SCOPED_TRACE(kOtherWriters[i]);
    const std::set<std::string> pivots = PivotSheets(files[i]);
    const std::string& theirs = dumps[k];
    std::string ours;
    EXPECT_EQ(Message([&] { ours = OurCells(files[i]); }), "no error");
    EXPECT_TRUE(BytesEqual(normal(ours, pivots), normal(theirs, pivots)));
    compared += std::count(ours.begin(), ours.end(), '\n');
  }
  // Some 300,000 cells in all.
  EXPECT_GT(compared, 250000u);
}

}  // namespace
