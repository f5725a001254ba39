// Workbooks other spreadsheet programs wrote (golden/ForeignWorkbooks.sh: LibreOffice 7.4 and gnumeric
// 1.12 saved an xlsxwriter workbook as .xlsx and .xls), read by our reader and with sheets put into
// them, read back by openpyxl and xlrd: number formats as the workbook numbers them, sheet names
// Windows-1251 lacks letters of, packages that store a part twice, a replaced sheet's notes,
// pictures, tables, links and print ranges, parts written with a namespace prefix, and parts that
// unpack to far more than the file (golden/LargeStyles.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/CompoundFile.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

using namespace gridtest;

class ForeignWorkbooks : public RussianFormats {
 protected:
  // A copy of the golden workbook to read and put into.
  AnsiString Copy(const char* Name) { return GoldenCopy(tmp_, Name); }
  TempFolder tmp_;
};

const char* const kForeign[] = {"LibreOffice.xlsx", "LibreOffice.xls", "Gnumeric.xlsx", "Gnumeric.xls"};

// A row of a sheet as "kind text|...": what our reader gives, and what xlrd or openpyxl (read only:
// it refuses gnumeric's notes, which name no author) give, dates and numbers in Russian forms.
std::string OurRow(const AnsiString& File, const char* Sheet, int Row) {
  auto reader = office::OpenSpreadsheet(File);
  const auto names = reader->SheetNames();
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (office::CellTextToUtf8(names[i]) != Sheet) continue;
    reader->ReadSheet(static_cast<int>(i)).ForEach([&](int r, int, const office::TSheetValue& v) {
      if (r != Row) return;
      const char* kind = v.Kind == office::TCellKind::Date ? "date " : v.Kind == office::TCellKind::Number ? "number " : "text ";
      out += (out.empty() ? "" : "|") + std::string(kind) + AnsiToUtf8(office::ValueText(v));
    });
  }
  return out;
}

const std::string kTheirRow =
    "import sys, datetime\n"
    "name, sheet, row = sys.argv[1], sys.argv[2], int(sys.argv[3])\n"
    "def show(kind, v):\n"
    "    if kind == 'date': return 'date ' + v.strftime('%d.%m.%Y')\n"
    "    if kind == 'number': return 'number ' + (str(int(v)) if v == int(v) else repr(v).replace('.', ','))\n"
    "    return kind + ' ' + str(v)\n"
    "if name.endswith('.xls'):\n"
    "    import xlrd\n"
    "    b = xlrd.open_workbook(name, formatting_info=True)\n"
    "    out = []\n"
    "    for x in b.sheet_by_name(sheet).row(row - 1):\n"
    "        if x.ctype == xlrd.XL_CELL_DATE: out.append(show('date', xlrd.xldate_as_datetime(x.value, b.datemode)))\n"
    "        elif x.ctype == xlrd.XL_CELL_NUMBER: out.append(show('number', x.value))\n"
    "        else: out.append(show('text', x.value))\n"
    "else:\n"
    "    import openpyxl, warnings\n"
    "    warnings.simplefilter('ignore')\n"
    "    s = openpyxl.load_workbook(name, read_only=True)[sheet]\n"
    "    out = [show('date' if c.is_date else 'number' if isinstance(c.value, (int, float)) else 'text', c.value)\n"
    "           for c in next(s.iter_rows(min_row=row, max_row=row))]\n"
    "print('|'.join(out))\n";

// Money and dates in the formats each program numbered as it pleased (LibreOffice from 164, gnumeric
// from 50 in .xls and 100 in .xlsx, where the built-in table has dates and times): the workbook's own
// code for a format decides, as it does for xlrd and openpyxl, also in a workbook counting from 1904.
TEST_F(ForeignWorkbooks, NumberFormatsReadAsTheWorkbookDefinesThem) {
  const struct {
    const char* file;
    const char* sheet;
    const char* row;
  } cases[] = {
      {"LibreOffice.xlsx", "Данные", "text Р1|number 10|number 12,75|date 03.02.2024"},
      {"LibreOffice.xls", "Данные", "text Р1|number 10|number 12,75|date 03.02.2024"},
      {"Gnumeric.xlsx", "Данные", "text Р1|number 10|number 12,75|date 03.02.2024"},
      {"Gnumeric.xls", "Данные", "text Р1|number 10|number 12,75|date 03.02.2024"},
      {"Gnumeric1904.xlsx", "Даты1904", "number -87,5|date 02.02.2024"},
      {"Gnumeric1904.xls", "Даты1904", "number -87,5|date 02.02.2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const AnsiString file = Copy(c.file);
    EXPECT_EQ(OurRow(file, c.sheet, 2), c.row);
    EXPECT_EQ(Python(tmp_, kTheirRow, {file, Utf8ToAnsi(c.sheet), "2"}), std::string(c.row) + "\n");
  }
}

// The sheets and the first cell of each, as xlrd or openpyxl read them.
const std::string kTheirSheets =
    "import sys, warnings\n"
    "warnings.simplefilter('ignore')\n"
    "f = sys.argv[1]\n"
    "if f.endswith('.xls'):\n"
    "    import xlrd\n"
    "    b = xlrd.open_workbook(f)\n"
    "    print([s.name for s in b.sheets()], [s.cell_value(0, 0) for s in b.sheets()])\n"
    "else:\n"
    "    import openpyxl\n"
    "    b = openpyxl.load_workbook(f, read_only=True)\n"
    "    print(b.sheetnames, [next(s.iter_rows(max_row=1, values_only=True))[0] for s in b])\n";

// Sheet names with letters Windows-1251 lacks come as the grid's wide texts: listed whole, loaded by
// name (letter case aside), and sheets of such names put beside each other, which other readers list
// and read, and so does ours.
TEST_F(ForeignWorkbooks, SheetNamesBeyondTheCodePageListedLoadedAndPut) {
  const std::u16string sigma = u"Новый Σ", omega = u"Новый Ω";
  for (const char* f : kForeign) {
    SCOPED_TRACE(f);
    const AnsiString file = Copy(f);
    auto g = NewGrid(1, 1);
    const auto sheets = g->GetXLSSheets(file);
    std::vector<std::u16string> names;
    for (int i = 0; i < sheets->Count(); ++i) names.push_back(office::CellTextToUtf16(sheets->Strings(i)));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Данные", u"Заменяемый", u"Σ日本", u"Ωmega"}));
    g->SetFixedColsEx(0);
    g->SetFixedRowsEx(0);
    g->LoadFromXLSSheet(file, office::CellTextFromWide(u"Σ日本"));
    EXPECT_EQ(Rows(g.get()), std::vector<std::string>{"широкое имя"});
    g->LoadFromXLSSheet(file, office::CellTextFromWide(u"ωMEGA"));
    EXPECT_EQ(Rows(g.get()), std::vector<std::string>{"омега"});

    OneCellGrid("сигма"_a)->SaveToXLSSheet(file, office::CellTextFromWide(sigma));
    OneCellGrid("омега"_a)->SaveToXLSSheet(file, office::CellTextFromWide(omega));
    EXPECT_EQ(Python(tmp_, kTheirSheets, {file}),
              "['Данные', 'Заменяемый', 'Σ日本', 'Ωmega', 'Новый Σ', 'Новый Ω'] "
              "['Резервуар', 'Имя', 'широкое имя', 'омега', 'сигма', 'омега']\n");
    g->LoadFromXLSSheet(file, office::CellTextFromWide(sigma));
    EXPECT_EQ(Rows(g.get()), std::vector<std::string>{"сигма"});
    EXPECT_EQ(office::CellTextToUtf16(g->GetXLSSheets(file)->Strings(5)), omega);
  }
}

// LibreOffice's workbook with a part stored a second time (by Python's zipfile, which warns and
// writes it): the relationships of the workbook again as they are, the workbook again listing one
// sheet, the workbook under a name that differs in letter case only (the same part to a package
// reader). libzip takes the first copy, Python the last: such a package is refused, by a load and by
// a put, and left as it was; so is gnumeric's .xls with its workbook stream stored twice.
TEST_F(ForeignWorkbooks, APackageStoringAPartTwiceIsRefusedAndLeftAsItWas) {
  const std::string twice =
      "import re, sys, warnings, zipfile\n"
      "warnings.simplefilter('ignore')\n"
      "src = zipfile.ZipFile(sys.argv[1]); parts = [(n, src.read(n)) for n in src.namelist()]; src.close()\n"
      "part, name = sys.argv[2], sys.argv[3]\n"
      "data = dict(parts)[part]\n"
      "if part == 'xl/workbook.xml': data = re.sub(rb'(<sheet [^>]*>).*</sheets>', rb'\\1</sheets>', data)\n"
      "out = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
      "for n, b in parts + [(name, data)]: out.writestr(n, b)\n"
      "out.close()\n";
  const struct {
    const char* part;
    const char* copy;
  } cases[] = {{"xl/_rels/workbook.xml.rels", "xl/_rels/workbook.xml.rels"},
               {"xl/workbook.xml", "xl/workbook.xml"},
               {"xl/workbook.xml", "XL/Workbook.xml"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    const AnsiString file = Copy("LibreOffice.xlsx");
    Python(tmp_, twice, {file, c.part, c.copy});
    const std::string bytes = ReadOs(file);
    const std::string why = "part " + std::string(c.part) + " is stored twice, and programs differ in which copy they read";
    auto g = OneCellGrid("как было"_a);
    EXPECT_EQ(Message([&] { g->LoadFromXLS(file); }), "Cannot read file " + AnsiToUtf8(file) + ": " + why);
    EXPECT_EQ(Rows(g.get()), std::vector<std::string>{"как было"});
    EXPECT_EQ(Message([&] { g->SaveToXLSSheet(file, "Заменяемый"_a); }),
              "Cannot Create file " + AnsiToUtf8(file) + ": the workbook cannot be read (Cannot read file " + AnsiToUtf8(file) +
                  ": " + why + ")");
    EXPECT_TRUE(ReadOs(file) == bytes);
  }
  std::string stream;
  ASSERT_TRUE(office::TCompoundFile("Gnumeric.xls", Golden("Gnumeric.xls")).ReadStream(u"Workbook", stream));
  const AnsiString xls = tmp_ / "twice.xls"_a;
  WriteOs(xls, office::WriteCompoundFile({{u"Workbook", stream}, {u"Workbook", stream}}));
  const std::string bytes = ReadOs(xls);
  const std::string why = "stream Workbook is stored twice, and programs differ in which copy they read";
  auto g = OneCellGrid("как было"_a);
  EXPECT_EQ(Message([&] { g->LoadFromXLS(xls); }), "Cannot read file " + AnsiToUtf8(xls) + ": " + why);
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(xls, "Заменяемый"_a); }),
            "Cannot Create file " + AnsiToUtf8(xls) + ": the workbook cannot be read (Cannot read file " + AnsiToUtf8(xls) + ": " + why + ")");
  EXPECT_TRUE(ReadOs(xls) == bytes);
}

// What a package holds as Python's zipfile and ElementTree see it: the parts no relationship reaches
// (from the package's own, through every part reached), the content types' overrides of parts that
// are not there, and the kinds of relationship each sheet has.
const std::string kPackage =
    "import posixpath, sys, zipfile\n"
    "from xml.etree import ElementTree as ET\n"
    "z = zipfile.ZipFile(sys.argv[1]); names = set(z.namelist())\n"
    "def rels(part):\n"
    "    d, b = posixpath.split(part); r = posixpath.join(d, '_rels', b + '.rels')\n"
    "    if r not in names: return []\n"
    "    out = []\n"
    "    for e in ET.fromstring(z.read(r)):\n"
    "        t = e.get('Target')\n"
    "        if e.get('TargetMode') != 'External': t = t[1:] if t.startswith('/') else posixpath.normpath(posixpath.join(d, t))\n"
    "        out.append((e.get('Type').rsplit('/', 1)[1], e.get('Id'), t))\n"
    "    return out\n"
    "seen, todo = {''}, ['']\n"
    "while todo:\n"
    "    for kind, i, t in rels(todo.pop()):\n"
    "        if t in names and t not in seen: seen.add(t); todo.append(t)\n"
    "held = seen | {posixpath.join(posixpath.dirname(p), '_rels', posixpath.basename(p) + '.rels') for p in seen}\n"
    "print('reached by nothing', sorted(n for n in names if n not in held and n != '[Content_Types].xml'))\n"
    "types = ET.fromstring(z.read('[Content_Types].xml'))\n"
    "print('types of no part', [o.get('PartName') for o in types if o.tag.endswith('Override') and o.get('PartName')[1:] not in names])\n"
    "book = dict((i, t) for kind, i, t in rels('xl/workbook.xml'))\n"
    "R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'\n"
    "for s in ET.fromstring(z.read('xl/workbook.xml')).iter('{http://schemas.openxmlformats.org/spreadsheetml/2006/main}sheet'):\n"
    "    print(s.get('name'), sorted(kind for kind, i, t in rels(book[s.get(R)])))\n";

// A replaced sheet's notes, VML, drawing with its picture, table and link go with it, from the package
// and from its content types, in LibreOffice's and gnumeric's workbooks alike: openpyxl then finds
// none of them on our sheet (and opens gnumeric's workbook, whose notes it refused), and a copy it
// saves carries no picture. The other sheets keep their parts byte for byte.
TEST_F(ForeignWorkbooks, AReplacedSheetTakesItsNotesPicturesTablesAndLinks) {
  const std::string features =
      "import sys, openpyxl, warnings, zipfile\n"
      "warnings.simplefilter('ignore')\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "for ws in wb:\n"
      "    print(ws.title, 'notes', sum(1 for r in ws.iter_rows() for c in r if c.comment), 'pictures', len(ws._images),\n"
      "          'tables', len(ws.tables), 'links', sum(1 for r in ws.iter_rows() for c in r if c.hyperlink), ws['A1'].value)\n"
      "wb.save(sys.argv[2])\n"
      "print('saved pictures', [n for n in zipfile.ZipFile(sys.argv[2]).namelist() if 'media' in n])\n";
  const struct {
    const char* file;
    const char* before;  // the kinds of relationship of the sheet "Заменяемый"
    const char* dataSheet;
  } cases[] = {
      {"LibreOffice.xlsx", "['comments', 'drawing', 'hyperlink', 'table', 'vmlDrawing']", "xl/worksheets/sheet1.xml"},
      {"Gnumeric.xlsx", "['comments', 'drawing', 'hyperlink', 'vmlDrawing']", "xl/worksheets/sheet1.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const AnsiString file = Copy(c.file);
    const std::string before = Python(tmp_, kPackage, {file});
    EXPECT_NE(before.find(std::string("Заменяемый ") + c.before + "\n"), std::string::npos) << before;
    std::string dataSheet;
    {
      office::TZipReader zip(file);
      dataSheet = zip.Read(c.dataSheet);
    }

    auto g = NewGrid(2, 2);
    g->SetFixedColsEx(0);
    g->SetFixedRowsEx(0);
    g->SetCellEx(0, 0, "наш"_a);
    g->SetCellEx(1, 1, "7");
    g->SaveToXLSSheet(file, "Заменяемый"_a);
    std::string after = before;
    after.replace(after.find(c.before), std::string(c.before).size(), "[]");
    EXPECT_EQ(Python(tmp_, kPackage, {file}), after);
    EXPECT_EQ(Python(tmp_, features, {file, tmp_ / "saved.xlsx"_a}),
              "Данные notes 0 pictures 0 tables 0 links 0 Резервуар\n"
              "Заменяемый notes 0 pictures 0 tables 0 links 0 наш\n"
              "Σ日本 notes 0 pictures 0 tables 0 links 0 широкое имя\n"
              "Ωmega notes 0 pictures 0 tables 0 links 0 омега\n"
              "saved pictures []\n");
    office::TZipReader zip(file);
    EXPECT_TRUE(zip.Read(c.dataSheet) == dataSheet);
    auto back = NewGrid(1, 1);
    back->LoadFromXLSSheet(file, "Заменяемый"_a);
    EXPECT_EQ(Rows(back.get()), (std::vector<std::string>{"наш|", "|7"}));
  }
  // Before the put openpyxl shows LibreOffice's note, picture, table and link.
  const std::string shown = Python(tmp_, features, {Copy("LibreOffice.xlsx"), tmp_ / "saved.xlsx"_a});
  EXPECT_NE(shown.find("Заменяемый notes 1 pictures 1 tables 1 links 1 Имя\n"), std::string::npos) << shown;
}

// The workbook's names, by xlrd (.xls) or from the workbook part (.xlsx): those local to the first
// sheet with what they stand for, then the others.
const std::string kNames =
    "import sys, zipfile\n"
    "from xml.etree import ElementTree as ET\n"
    "f = sys.argv[1]\n"
    "if f.endswith('.xls'):\n"
    "    import xlrd\n"
    "    names = [(n.name, str(n.scope), n.result.text if n.result else None) for n in xlrd.open_workbook(f).name_obj_list]\n"
    "else:\n"
    "    book = ET.fromstring(zipfile.ZipFile(f).read('xl/workbook.xml'))\n"
    "    names = [(n.get('name'), n.get('localSheetId', '-1'), n.text)\n"
    "             for n in book.iter('{http://schemas.openxmlformats.org/spreadsheetml/2006/main}definedName')]\n"
    "print('local', [(n, t) for n, s, t in names if s == '0'])\n"
    "print('others', [(n, s, t) for n, s, t in names if s != '0'])\n";

// A 5,000-row grid put in place of the sheet whose print area, print titles and filter range cover
// A1:D60 (and its first row): those go with the old sheet, in both formats, so that the grid is
// printed and filtered whole; the other sheet's, the global name and a name of the sheet's own keep.
// In .xls a formula names a name by its place in the list, so the record stays and points nowhere
// (#REF!, as gnumeric writes a print area a sheet does not have).
TEST_F(ForeignWorkbooks, AReplacedSheetTakesItsPrintAndFilterRanges) {
  auto g = NewGrid(3, 5000);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  for (int r = 0; r < 5000; ++r) {
    g->SetCellEx(0, r, "Резервуар "_a + IntToStr(r));
    g->SetCellEx(1, r, IntToStr(r) + ",5");
    g->SetCellEx(2, r, IntToStr(1 + r % 28) + ".03.2024");
  }
  const std::string ref = "\"#REF!\"";
  const struct {
    const char* file;
    std::string local;
  } cases[] = {
      {"LibreOffice.xlsx", "[]"},
      {"Gnumeric.xlsx", "[('_xlnm.Sheet_Title', '\"Данные\"')]"},
      {"LibreOffice.xls", "[('Print_Area', '" + ref + "'), ('Print_Titles', '" + ref + "'), ('_FilterDatabase', '" + ref +
                              "'), ('_xlnm.Print_Area', '" + ref + "'), ('_xlnm.Print_Titles', '" + ref + "')]"},
      {"Gnumeric.xls", "[('_FilterDatabase', '" + ref + "'), ('Sheet_Title', '\"Данные\"'), ('Print_Area', '" + ref +
                           "'), ('Print_Titles', '" + ref + "'), ('_FilterDatabase', '" + ref + "')]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const AnsiString file = Copy(c.file);
    const std::string before = Python(tmp_, kNames, {file});
    EXPECT_NE(before.find("Данные!$A$1:$D$60"), std::string::npos) << before;
    g->SaveToXLSSheet(file, "Данные"_a);
    const std::string others = before.substr(before.find("\nothers"));
    EXPECT_EQ(Python(tmp_, kNames, {file}), "local " + c.local + others);
    auto back = NewGrid(1, 1);
    back->LoadFromXLSSheet(file, "Данные"_a);
    EXPECT_EQ(back->RowCount(), 5000);
    EXPECT_EQ(Row(back.get(), 4999), "Резервуар 4999|4999,5|16.03.2024");
  }
  // openpyxl: no print area or titles on our sheet, the other sheet's as they were.
  const AnsiString file = Copy("LibreOffice.xlsx");
  g->SaveToXLSSheet(file, "Данные"_a);
  EXPECT_EQ(Python(tmp_,
                   "import sys, openpyxl\n"
                   "for ws in openpyxl.load_workbook(sys.argv[1]).worksheets[:2]:\n"
                   "    print(ws.title, ws.print_area, ws.print_title_rows, ws.auto_filter.ref)\n",
                   {file}),
            "Данные None None None\nЗаменяемый ['$A$1:$B$11'] $1:$1 None\n");
}

// LibreOffice's workbook with its workbook, styles, relationships and content types parts written
// again by lxml with a prefix for their namespace (x:, p:, ct:), as some programs write them, which
// openpyxl and our reader open. A sheet of a text, a date and a number put into it as a new sheet, in
// place of either sheet with print ranges: the lists, the styles and the names are found by their
// elements, the date goes as a date, the print ranges of both go, and openpyxl reads every sheet.
TEST_F(ForeignWorkbooks, PartsWrittenWithANamespacePrefixAreEditedByElement) {
  const std::string prefixed =
      "import sys, zipfile\n"
      "from lxml import etree\n"
      "MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'\n"
      "REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'\n"
      "PREFIX = {MAIN: 'x', 'http://schemas.openxmlformats.org/package/2006/relationships': 'p',\n"
      "          'http://schemas.openxmlformats.org/package/2006/content-types': 'ct'}\n"
      "def copy(e, nsmap):\n"
      "    out = etree.Element(e.tag, dict(e.attrib), nsmap=nsmap)\n"
      "    out.text, out.tail = e.text, e.tail\n"
      "    for child in e:\n"
      "        if isinstance(child.tag, str): out.append(copy(child, nsmap))\n"
      "    return out\n"
      "src = zipfile.ZipFile(sys.argv[1]); parts = [(n, src.read(n)) for n in src.namelist()]; src.close()\n"
      "out = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
      "for n, b in parts:\n"
      "    if n in ('xl/workbook.xml', 'xl/styles.xml', 'xl/_rels/workbook.xml.rels', '[Content_Types].xml'):\n"
      "        root = etree.fromstring(b)\n"
      "        ns = etree.QName(root).namespace\n"
      "        b = etree.tostring(copy(root, {PREFIX[ns]: ns, 'r': REL}), xml_declaration=True, encoding='UTF-8', standalone=True)\n"
      "    out.writestr(n, b)\n"
      "out.close()\n";
  const std::string dump =
      "import sys, openpyxl, warnings\n"
      "warnings.simplefilter('ignore')\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "print(wb.sheetnames)\n"
      "for ws in wb: print(ws.title, [c.value for c in ws[1]], ws.print_area)\n";
  const AnsiString file = Copy("LibreOffice.xlsx");
  Python(tmp_, prefixed, {file});
  {
    office::TZipReader zip(file);
    ASSERT_NE(zip.Read("xl/workbook.xml").find("<x:sheets>"), std::string::npos);
    ASSERT_NE(zip.Read("xl/styles.xml").find("<x:cellXfs"), std::string::npos);
  }
  auto g = NewGrid(3, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "текст"_a);
  g->SetCellEx(1, 0, "15.03.2024");
  g->SetCellEx(2, 0, "1,5");
  for (const char* sheet : {"Новый", "Заменяемый", "Данные"}) g->SaveToXLSSheet(file, Utf8ToAnsi(sheet));
  const std::string ours = "['текст', datetime.datetime(2024, 3, 15, 0, 0), 1.5]";
  EXPECT_EQ(Python(tmp_, dump, {file}),
            "['Данные', 'Заменяемый', 'Σ日本', 'Ωmega', 'Новый']\n"
            "Данные " + ours + " None\n"
            "Заменяемый " + ours + " None\n"
            "Σ日本 ['широкое имя'] None\nΩmega ['омега'] None\n"
            "Новый " + ours + " None\n");
  auto back = NewGrid(1, 1);
  back->LoadFromXLSSheet(file, "Новый"_a);
  EXPECT_EQ(Rows(back.get()), std::vector<std::string>{"текст|15.03.2024|1,5"});
}

// Parts that unpack to far more than the file (golden/LargeStyles.py): a styles part followed by
// 200 MB of spaces takes a sheet whose dates need styles of ours, and is written again without them,
// so that openpyxl, which gave the 200 MB up, opens the workbook; a styles part of 1 GB of spaces
// inside its root is refused by a load and by a put, the file as it was. (What they cost is measured
// by bench/gridservices/XlsPutBench.cpp.)
TEST_F(ForeignWorkbooks, PartsThatUnpackToFarMoreThanTheFile) {
  auto g = NewGrid(2, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "15.03.2024");
  g->SetCellEx(1, 0, "1,5");
  const AnsiString spaces = Copy("StylesSpaces.xlsx");
  g->SaveToXLSSheet(spaces, "Новый"_a);
  EXPECT_EQ(Python(tmp_,
                   "import sys, openpyxl\n"
                   "wb = openpyxl.load_workbook(sys.argv[1])\n"
                   "print(wb.sheetnames, [c.value for c in wb['Новый'][1]], repr(wb['Данные']['D2'].value))\n",
                   {spaces}),
            "['Данные', 'Заменяемый', 'Σ日本', 'Ωmega', 'Новый'] [datetime.datetime(2024, 3, 15, 0, 0), 1.5] "
            "datetime.datetime(2024, 2, 3, 0, 0)\n");
  auto back = NewGrid(1, 1);
  back->LoadFromXLSSheet(spaces, "Новый"_a);
  EXPECT_EQ(Rows(back.get()), std::vector<std::string>{"15.03.2024|1,5"});

  const AnsiString bomb = Copy("StylesBomb.xlsx");
  const std::string bytes = ReadOs(bomb);
  const std::string load = Message([&] { back->LoadFromXLS(bomb); });
  EXPECT_EQ(load.rfind("Cannot read file " + AnsiToUtf8(bomb) + ": an XML part ", 0), 0u) << load;
  EXPECT_EQ(Rows(back.get()), std::vector<std::string>{"15.03.2024|1,5"});
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(bomb, "Новый"_a); }),
            "Cannot Create file " + AnsiToUtf8(bomb) + ": the workbook cannot be read (" + load + ")");
  EXPECT_TRUE(ReadOs(bomb) == bytes);
}

// LibreOffice's workbook with a number format of dates whose id is written with a blank (" 170"),
// which our reader takes as no format (xlrd and openpyxl as 170). A sheet of a date put into it takes
// a format of its own, numbered past that one, and reads back as a date, by openpyxl too.
TEST_F(ForeignWorkbooks, OurDatesTakeNoFormatWhoseIdOurReaderRefuses) {
  const AnsiString file = Copy("LibreOffice.xlsx");
  Python(tmp_,
         "import re, sys, zipfile\n"
         "src = zipfile.ZipFile(sys.argv[1]); parts = [(n, src.read(n)) for n in src.namelist()]; src.close()\n"
         "out = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
         "for n, b in parts:\n"
         "    if n == 'xl/styles.xml':\n"
         "        b = re.sub(rb'(<numFmts count=\"\\d+\">)', rb'\\1<numFmt numFmtId=\" 170\" formatCode=\"dd.mm.yyyy\"/>', b, count=1)\n"
         "    out.writestr(n, b)\n"
         "out.close()\n",
         {file});
  {
    office::TZipReader zip(file);
    ASSERT_NE(zip.Read("xl/styles.xml").find("<numFmt numFmtId=\" 170\" formatCode=\"dd.mm.yyyy\"/>"), std::string::npos);
  }
  auto g = NewGrid(2, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "15.03.2024");
  g->SetCellEx(1, 0, "1,5");
  g->SaveToXLSSheet(file, "Новый"_a);
  auto back = NewGrid(1, 1);
  back->LoadFromXLSSheet(file, "Новый"_a);
  EXPECT_EQ(Rows(back.get()), std::vector<std::string>{"15.03.2024|1,5"});
  EXPECT_EQ(Python(tmp_, kTheirRow, {file, "Новый"_a, "1"}), "date 15.03.2024|number 1,5\n");
}

// LibreOffice's workbook with 20,000 number formats more, ours among them (a megabyte of styles,
// deflated in several blocks by zipfile): a sheet of a date put into it adds its cell styles at the
// end of their list, after the formats, and the styles part keeps its compressed bytes up to there
// (more than half of them), while openpyxl and our reader read the workbook, with our date.
TEST_F(ForeignWorkbooks, LargeStylesPartKeepsItsCompressedBytes) {
  auto g = NewGrid(2, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "15.03.2024");
  g->SetCellEx(1, 0, "1,5");
  const std::string raw =
      "import struct, zipfile\n"
      "def raw(f, n):\n"
      "    i = zipfile.ZipFile(f).getinfo(n)\n"
      "    b = open(f, 'rb').read()\n"
      "    at = i.header_offset + 30 + sum(struct.unpack('<HH', b[i.header_offset + 26:i.header_offset + 30]))\n"
      "    return b[at:at + i.compress_size]\n";
  const AnsiString file = Copy("LibreOffice.xlsx"), before = tmp_ / "before.xlsx"_a;
  Python(tmp_,
         "import re, sys, zipfile\n"
         "src = zipfile.ZipFile(sys.argv[1]); parts = [(n, src.read(n)) for n in src.namelist()]; src.close()\n"
         "out = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
         "more = b''.join(b'<numFmt numFmtId=\"%d\" formatCode=\"0.0%d\"/>' % (200 + i, i * 7919 % 1000003) for i in range(20000))\n"
         "ours = b'<numFmt numFmtId=\"190\" formatCode=\"dd.mm.yyyy\"/><numFmt numFmtId=\"191\" formatCode=\"h:mm:ss\"/>'\n"
         "more = ours + b'<numFmt numFmtId=\"192\" formatCode=\"dd.mm.yyyy h:mm:ss\"/>' + more\n"
         "for n, b in parts:\n"
         "    if n == 'xl/styles.xml': b = b.replace(b'</numFmts>', more + b'</numFmts>', 1)\n"
         "    out.writestr(n, b)\n"
         "out.close()\n",
         {file});
  WriteOs(before, ReadOs(file));
  g->SaveToXLSSheet(file, "Новый"_a);
  EXPECT_EQ(Python(tmp_,
                   raw +
                       "import os, sys, openpyxl\n"
                       "old, new = raw(sys.argv[1], 'xl/styles.xml'), raw(sys.argv[2], 'xl/styles.xml')\n"
                       "wb = openpyxl.load_workbook(sys.argv[2])\n"
                       "print(len(os.path.commonprefix([old, new])) * 2 > len(old), wb.sheetnames, [c.value for c in wb['Новый'][1]])\n",
                   {before, file}),
            "True ['Данные', 'Заменяемый', 'Σ日本', 'Ωmega', 'Новый'] [datetime.datetime(2024, 3, 15, 0, 0), 1.5]\n");
  auto back = NewGrid(1, 1);
  back->LoadFromXLSSheet(file, "Новый"_a);
  EXPECT_EQ(Rows(back.get()), std::vector<std::string>{"15.03.2024|1,5"});
}

}  // namespace
