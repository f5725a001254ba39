// Sheets put into workbooks LibreOffice and gnumeric wrote (golden/ForeignWorkbooks.sh), read back by
// gnumeric's own converter (ssconvert), which starts in seconds: labelled slow. Its view of a
// workbook: each sheet's names, objects (notes, pictures), links and first cell, and the texts it
// shows for a sheet's cells.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace gridtest;

const std::string kGnumericView =
    "import gzip, os, subprocess, sys, tempfile\n"
    "from xml.etree import ElementTree as ET\n"
    "G = '{http://www.gnumeric.org/v10.dtd}'\n"
    "out = os.path.join(tempfile.mkdtemp(), 'book.gnumeric')\n"
    "subprocess.run(['ssconvert', sys.argv[1], out], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
    "for s in ET.fromstring(gzip.open(out).read()).iter(G + 'Sheet'):\n"
    "    names = [(n.findtext(G + 'name'), n.findtext(G + 'value')) for n in s.iter(G + 'Name') if n.find(G + 'name') is not None]\n"
    "    objects = sorted(o.tag[len(G):] for o in s.find(G + 'Objects') or [])\n"
    "    a1 = [c.text for c in s.iter(G + 'Cell') if c.get('Row') == '0' and c.get('Col') == '0']\n"
    "    print(s.findtext(G + 'Name'), names, objects, len(list(s.iter(G + 'HyperLink'))), a1)\n";

const std::string kGnumericCsv =
    "import os, subprocess, sys, tempfile\n"
    "out = os.path.join(tempfile.mkdtemp(), 'sheet.csv')\n"
    "subprocess.run(['ssconvert', '-O', 'sheet=' + sys.argv[2], sys.argv[1], out], check=True,\n"
    "               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
    "print(open(out, encoding='utf-8').read(), end='')\n";

// Into each of LibreOffice's and gnumeric's workbooks, both formats: sheets named with letters
// Windows-1251 lacks added, the sheet with a note, a picture and a link replaced, and the sheet with
// print ranges replaced by one with a date. gnumeric then lists every sheet by its name with our
// cells, finds no note, picture or link on the sheet replaced, no print area, titles or filter
// range on either (in .xls the names stay pointing nowhere, #REF!, as gnumeric writes them itself),
// and shows our date as a date.
using ForeignWorkbooksSlow = RussianFormats;

TEST_F(ForeignWorkbooksSlow, SheetsPutIntoOtherProgramsWorkbooksReadBackByGnumeric) {
  TempFolder tmp;
  auto data = NewGrid(3, 2);
  data->SetFixedColsEx(0);
  data->SetFixedRowsEx(0);
  data->SetCellEx(0, 0, "уровень"_a);
  data->SetCellEx(1, 0, "15.03.2024");
  data->SetCellEx(2, 0, "1,5");
  auto replaced = OneCellGrid("наш"_a);
  const std::string ref = "('Print_Area', '#REF!'), ";
  for (const char* f : {"LibreOffice.xlsx", "Gnumeric.xlsx", "LibreOffice.xls", "Gnumeric.xls"}) {
    SCOPED_TRACE(f);
    const bool xls = std::string(f).find(".xls") == std::string(f).size() - 4;
    const AnsiString file = tmp / AnsiString(f);
    WriteOs(file, Golden(f));
    OneCellGrid("сигма"_a)->SaveToXLSSheet(file, office::CellTextFromWide(u"Новый Σ"));
    OneCellGrid("омега"_a)->SaveToXLSSheet(file, office::CellTextFromWide(u"Новый Ω"));
    replaced->SaveToXLSSheet(file, "Заменяемый"_a);
    data->SaveToXLSSheet(file, "Данные"_a);
    // gnumeric gives a sheet without a print area one of #REF!; an .xls keeps the print titles so
    // too, and LibreOffice's .xls carries both twice (built in and by their "_xlnm." names).
    const std::string titles = "('Print_Area', '#REF!'), ('Print_Titles', '#REF!'), ";
    const std::string gone = !xls ? ref : std::string(f) == "LibreOffice.xls" ? "('_xlnm.Print_Area', '#REF!'), ('_xlnm.Print_Titles', '#REF!'), " + titles : titles;
    // So does the filter range of the first sheet.
    const std::string filter = xls ? "('_FilterDatabase', '#REF!'), " : "";
    const std::string view = Python(tmp, kGnumericView, {file});
    EXPECT_EQ(view,
              "Данные [" + filter + gone + "('Sheet_Title', '\"Данные\"')] [] 0 ['уровень']\n"
              "Заменяемый [" + gone + "('Sheet_Title', '\"Заменяемый\"'), ('Локальное', 'Заменяемый!$A$1:$B$11')] [] 0 ['наш']\n"
              "Σ日本 [('Print_Area', '#REF!'), ('Sheet_Title', '\"Σ日本\"')] [] 0 ['широкое имя']\n"
              "Ωmega [('Print_Area', '#REF!'), ('Sheet_Title', '\"Ωmega\"')] [] 0 ['омега']\n"
              "Новый Σ [('Print_Area', '#REF!'), ('Sheet_Title', '\"Новый Σ\"')] [] 0 ['сигма']\n"
              "Новый Ω [('Print_Area', '#REF!'), ('Sheet_Title', '\"Новый Ω\"')] [] 0 ['омега']\n");
    EXPECT_EQ(Python(tmp, kGnumericCsv, {file, "Данные"_a}), "уровень,2024/03/15,1.5\n");
  }
}

// Every sheet of a workbook as gnumeric shows it, a line each as XlsCells shows our reader's
// (without the kinds): "name: A1=text B2=42 ...", a long text as its length and letters.
const std::string kGnumericCells =
    "import csv, glob, os, subprocess, sys, tempfile\n"
    "def shown(t): return t if len(t) < 40 else '%d x %s' % (len(t), ''.join(sorted(set(t))))\n"
    "def name(c):\n"
    "    s = ''\n"
    "    while True:\n"
    "        s, c = chr(65 + c % 26) + s, c // 26 - 1\n"
    "        if c < 0: return s\n"
    "out = tempfile.mkdtemp()\n"
    "subprocess.run(['ssconvert', '-S', '-T', 'Gnumeric_stf:stf_csv', sys.argv[1], os.path.join(out, '%n.%s.csv')],\n"
    "               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
    "for f in sorted(glob.glob(os.path.join(out, '*.csv')), key=lambda f: int(os.path.basename(f).split('.')[0])):\n"
    "    cells = [os.path.basename(f).split('.', 1)[1][:-4] + ':']\n"
    "    for r, row in enumerate(csv.reader(open(f, encoding='utf-8'))):\n"
    "        cells += ['%s%d=%s' % (name(c), r + 1, shown(v)) for c, v in enumerate(row) if v]\n"
    "    print(' '.join(cells))\n";

// Workbooks of long formula texts whose bytes run on into CONTINUE records, wide ones split in
// mid-character, as gnumeric writes them (golden/FormulaTexts.sh, and one of 10,000 letters), which
// xlrd cannot read, and array formulas of texts (their STRING after the ARRAY record): our reader
// shows every cell as gnumeric does, and after a sheet is put into them gnumeric shows them as
// before, with ours. (gnumeric reads texts split as Excel and LibreOffice split them with the option
// bytes among the characters, and works tables of multiple operations out anew: the fast tests hold
// those against xlrd.)
TEST_F(ForeignWorkbooksSlow, FormulaTextsReadAsGnumericShowsThem) {
  TempFolder tmp;
  for (const char* f : {"FormulaTextsGnumeric.xls", "xls-gnumeric-string-split-midchar.xls", "xls-array-formula-text.xls"}) {
    SCOPED_TRACE(f);
    const AnsiString file = tmp / AnsiString(f);
    WriteOs(file, Golden(f));
    const std::string before = Python(tmp, kGnumericCells, {file});
    EXPECT_EQ(XlsCells(file, false), before);
    OneCellGrid("наш"_a)->SaveToXLSSheet(file, "Наш"_a);
    EXPECT_EQ(Python(tmp, kGnumericCells, {file}), before + "Наш: A1=наш\n");
  }
}

}  // namespace
