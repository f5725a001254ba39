// The .xlsx writer: a new workbook through libxlsxwriter, written beside the target and renamed over
// it; a sheet put into an existing workbook at zip level (our sheet XML with inline strings, the
// workbook, its relationships, the content types and, for our cells' styles, the styles patched,
// every other part kept as it was), read back before it replaces the file.
#include <xlsxwriter.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace office {

namespace {

constexpr const char* kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kWorksheetContent = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

std::string NumberText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void CheckLimits(const AnsiString& FileName, int StartRow, const TSheetData& Data) {
  std::size_t cols = 0;
  for (const auto& r : Data.Rows) cols = std::max(cols, r.size());
  if (static_cast<std::size_t>(StartRow) - 1 + Data.Rows.size() > 1048576 || cols > 16384)
    WriteFailure(FileName, "a worksheet holds at most 1048576 rows and 16384 columns");
}


// The cell styles our cells take in a workbook: the three date formats' (none: dates go as their
// texts) and the numbers' (none: the workbook's first, which shows no date).
struct TOurStyles {
  std::optional<std::array<int, 3>> Dates;
  std::optional<int> Numbers;
};

// The number a text of NumberText reads back as.
double NumberOf(const std::string& Text) {
  double v = 0;
  std::from_chars(Text.data(), Text.data() + Text.size(), v);
  return v;
}

// The sheet as our XML: the tab selected (Selected), column widths, inline strings, numbers as the
// shortest text that reads back the same, dates as serials of the workbook's date system in their
// styles (as their texts where there are no such styles or the system has no serial for them),
// merged ranges. Expect gets the cells as our reader will read them.
std::string SheetXml(int StartRow, const TSheetData& Data, const TOurStyles& Styles, bool Date1904, bool Selected,
                     TCellDigest& Expect) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  if (Selected) x += "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>";
  if (!Data.ColumnWidths.empty()) {
    x += "<cols>";
    for (std::size_t c = 0; c < Data.ColumnWidths.size(); ++c) {
      const std::string n = std::to_string(c + 1);
      // Characters of the default font's digit, 7 pixels wide with 5 of padding.
      const int px = std::max(0, Data.ColumnWidths[c]);
      x += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + NumberText(px <= 12 ? px / 12.0 : (px - 5) / 7.0) +
           "\" customWidth=\"1\"" + (px == 0 ? " hidden=\"1\"" : "") + "/>";
    }
    x += "</cols>";
  }
  x += "<sheetData>";
  const std::string numberStyle = Styles.Numbers ? " s=\"" + std::to_string(*Styles.Numbers) + "\"" : std::string();
  const auto& Rows = Data.Rows;
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const int row = StartRow + static_cast<int>(r);
    const std::string rn = std::to_string(row);
    x += "<row r=\"" + rn + "\">";
    for (std::size_t c = 0; c < Rows[r].size(); ++c) {
      const TSheetValue& v = Rows[r][c];
      const int col = static_cast<int>(c) + 1;
      const std::string ref = ColumnLetters(col) + rn;
      if (v.Kind == TCellKind::Number) {
        const std::string n = NumberText(v.Number);
        x += "<c r=\"" + ref + "\"" + numberStyle + "><v>" + n + "</v></c>";
        Expect.Add(row, col, TSheetValue::OfNumber(NumberOf(n)));
      } else if (v.Kind == TCellKind::Date && Styles.Dates && DateFitsSerial(v.Number, Date1904)) {
        const std::string n = NumberText(DateTimeToSerial(v.Number, Date1904));
        x += "<c r=\"" + ref + "\" s=\"" + std::to_string((*Styles.Dates)[DateFormatOf(v.Number)]) + "\"><v>" + n + "</v></c>";
        Expect.Add(row, col, TSheetValue::OfDate(SerialToDateTime(NumberOf(n), Date1904)));
      } else if (v.Kind == TCellKind::Date || !v.Text.empty()) {
        const std::string t = EncodeHexEscapes(CellTextToUtf8(v.Kind == TCellKind::Date ? ValueText(v) : v.Text));
        x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlEscape(t) + "</t></is></c>";
        Expect.Add(row, col, TSheetValue::OfText(CellTextFromUtf8(DecodeHexEscapes(t))));
      }
    }
    x += "</row>";
  }
  x += "</sheetData>";
  if (!Data.Merges.empty()) {
    x += "<mergeCells count=\"" + std::to_string(Data.Merges.size()) + "\">";
    for (const TCellRange& m : Data.Merges)
      x += "<mergeCell ref=\"" + ColumnLetters(m.FirstCol) + std::to_string(StartRow + m.FirstRow - 1) + ":" +
           ColumnLetters(m.LastCol) + std::to_string(StartRow + m.LastRow - 1) + "\"/>";
    x += "</mergeCells>";
  }
  return x + "</worksheet>";
}

// Cell styles of ours in a workbook's styles part, one for each number format code asked ("General"
// is the built-in format 0): a cell style of ours the part has for it, else one added (with the
// format, where the part has no format of that code). Their indices; none when the part is not as
// expected (and then it is left as it was).
std::optional<std::vector<int>> CellStyles(std::string& Part, const std::vector<std::string>& Codes) {
  std::string Styles = Part;
  const std::size_t xfsAt = Styles.find("<cellXfs");
  if (xfsAt == std::string::npos) return std::nullopt;
  const std::size_t xfsOpenEnd = Styles.find('>', xfsAt), xfsEnd = Styles.find("</cellXfs>", xfsAt);
  if (xfsOpenEnd == std::string::npos || xfsEnd == std::string::npos || Styles[xfsOpenEnd - 1] == '/') return std::nullopt;
  std::vector<std::size_t> xfs;  // where each cell style starts
  for (std::size_t at = Styles.find("<xf", xfsOpenEnd); at != std::string::npos && at < xfsEnd; at = Styles.find("<xf", at + 3))
    if (Styles.compare(at, 4, "<xf ") == 0 || Styles.compare(at, 4, "<xf>") == 0 || Styles.compare(at, 4, "<xf/") == 0) xfs.push_back(at);
  long long id = 163;
  for (std::size_t at = Styles.find("numFmtId=\""); at != std::string::npos; at = Styles.find("numFmtId=\"", at + 1))
    id = std::max<long long>(id, StrToIntDef(Styles.substr(at + 10, Styles.find('"', at + 10) - at - 10), 0));
  auto xfOf = [](long long NumFmt) {
    return "<xf numFmtId=\"" + std::to_string(NumFmt) + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
  };
  std::vector<int> styles;
  std::string fmts, addXfs;
  int added = 0;
  for (const std::string& c : Codes) {
    // A number format of that code (the first), and a cell style of ours that shows it.
    long long fmt = c == "General" ? 0 : -1;
    const std::string code = "formatCode=\"" + c + "\"";
    if (const std::size_t at = fmt < 0 ? Styles.find(code) : std::string::npos; at != std::string::npos) {
      const std::size_t start = Styles.rfind("<numFmt ", at), idAt = start == std::string::npos ? start : Styles.find("numFmtId=\"", start);
      if (idAt != std::string::npos && idAt < at) fmt = StrToIntDef(Styles.substr(idAt + 10, Styles.find('"', idAt + 10) - idAt - 10), -1);
    }
    if (fmt < 0) {
      fmt = ++id;
      fmts += "<numFmt numFmtId=\"" + std::to_string(fmt) + "\" " + code + "/>";
    }
    const std::string xf = xfOf(fmt);
    const auto have = std::find_if(xfs.begin(), xfs.end(), [&](std::size_t at) { return Styles.compare(at, xf.size(), xf) == 0; });
    if (have != xfs.end()) {
      styles.push_back(static_cast<int>(have - xfs.begin()));
    } else {
      styles.push_back(static_cast<int>(xfs.size()) + added++);
      addXfs += xf;
    }
  }
  Styles.insert(xfsEnd, addXfs);
  if (!fmts.empty()) {
    if (const std::size_t n = Styles.find("<numFmts"); n != std::string::npos) {
      const std::size_t open = Styles.find('>', n);
      if (open == std::string::npos) return std::nullopt;
      if (Styles[open - 1] == '/') {
        Styles.replace(n, open + 1 - n, "<numFmts>" + fmts + "</numFmts>");  // an empty list
      } else {
        const std::size_t end = Styles.find("</numFmts>", n);
        if (end == std::string::npos) return std::nullopt;
        Styles.insert(end, fmts);
      }
    } else {
      // numFmts comes first in the stylesheet.
      const std::size_t sheet = Styles.find("<styleSheet");
      const std::size_t open = sheet == std::string::npos ? sheet : Styles.find('>', sheet);
      if (open == std::string::npos) return std::nullopt;
      Styles.insert(open + 1, "<numFmts>" + fmts + "</numFmts>");
    }
  }
  // Counts are hints; readers recount, so a stale one is left as it was.
  Part = std::move(Styles);
  return styles;
}

// Inserts Text before the last occurrence of Tag; false when the tag is missing.
bool InsertBefore(std::string& Xml, std::string_view Tag, std::string_view Text) {
  const std::size_t at = Xml.rfind(Tag);
  if (at == std::string::npos) return false;
  Xml.insert(at, Text);
  return true;
}

// Erases the empty element named Tag that holds Attribute (" Name=\"value\""); false when there is none.
bool Erase(std::string& Xml, const std::string& Attribute, std::string_view Tag) {
  const std::size_t at = Xml.find(Attribute);
  if (at == std::string::npos) return false;
  const std::size_t start = Xml.rfind(Tag, at), end = Xml.find("/>", at);
  if (start == std::string::npos || end == std::string::npos) return false;
  Xml.erase(start, end + 2 - start);
  return true;
}

class TXlsxWriter : public ISpreadsheetWriter {
 public:
  void Write(const AnsiString& FileName, const AnsiString& SheetName, bool IntoExisting, int StartRow,
             const TSheetData& Data) override {
    CheckLimits(FileName, StartRow, Data);
    // XML holds no control characters, in a name nor escaped.
    const std::u16string name = CellTextToUtf16(SheetName);
    if (!SheetName.empty() && (!SheetNameAllowed(name) || std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20; })))
      WriteFailure(FileName, "the sheet name is not one Excel allows");
    if (IntoExisting)
      WriteInto(FileName, SheetName, StartRow, Data);
    else
      WriteNew(FileName, SheetName, StartRow, Data);
  }

 private:
  void WriteNew(const AnsiString& FileName, const AnsiString& SheetName, int StartRow, const TSheetData& Data);
  void WriteInto(const AnsiString& FileName, const AnsiString& SheetName, int StartRow, const TSheetData& Data);
};

void TXlsxWriter::WriteNew(const AnsiString& FileName, const AnsiString& SheetName, int StartRow,
                           const TSheetData& Data) {
  const auto& Rows = Data.Rows;
  // Through a symbolic link the file it names is replaced, and the link stays.
  const std::string target = WrittenOsPath(OsPath(FileName));
  const std::string temp = target + ".~" + std::to_string(getpid());
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(temp.c_str(), &options);
  if (!wb) WriteFailure(FileName, "the workbook cannot be made");
  lxw_error err = LXW_NO_ERROR;
  const std::string name = CellTextToUtf8(SheetName);
  if (!name.empty()) err = workbook_validate_sheet_name(wb, name.c_str());
  lxw_worksheet* ws = err ? nullptr : workbook_add_worksheet(wb, name.empty() ? nullptr : name.c_str());
  if (!ws && !err) err = LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED;
  lxw_format* dates[3] = {};
  for (int i = 0; ws && i < 3; ++i) {
    dates[i] = workbook_add_format(wb);
    format_set_num_format(dates[i], kDateFormatCodes[i]);
  }
  for (std::size_t c = 0; ws && !err && c < Data.ColumnWidths.size(); ++c) {
    lxw_row_col_options hidden{};
    hidden.hidden = Data.ColumnWidths[c] <= 0;
    err = worksheet_set_column_pixels_opt(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                          static_cast<std::uint32_t>(std::max(0, Data.ColumnWidths[c])), nullptr, &hidden);
  }
  const auto rowOf = [&](int r) { return static_cast<lxw_row_t>(StartRow - 1 + r); };
  // Merging first: the library writes an empty text into the range, which the cells then overwrite.
  for (std::size_t i = 0; ws && !err && i < Data.Merges.size(); ++i) {
    const TCellRange& m = Data.Merges[i];
    err = worksheet_merge_range(ws, rowOf(m.FirstRow - 1), static_cast<lxw_col_t>(m.FirstCol - 1), rowOf(m.LastRow - 1),
                                static_cast<lxw_col_t>(m.LastCol - 1), "", nullptr);
  }
  for (std::size_t r = 0; ws && !err && r < Rows.size(); ++r) {
    const auto row = rowOf(static_cast<int>(r));
    for (std::size_t c = 0; !err && c < Rows[r].size(); ++c) {
      const TSheetValue& v = Rows[r][c];
      const auto col = static_cast<lxw_col_t>(c);
      if (v.Kind == TCellKind::Number) {
        err = worksheet_write_number(ws, row, col, v.Number, nullptr);
      } else if (v.Kind == TCellKind::Date) {
        err = worksheet_write_number(ws, row, col, DateTimeToSerial(v.Number), dates[DateFormatOf(v.Number)]);
      } else if (!v.Text.empty()) {
        // The library escapes control characters itself, not an underscore that would read as one.
        err = worksheet_write_string(ws, row, col, EncodeHexEscapes(CellTextToUtf8(v.Text), false).c_str(), nullptr);
      }
    }
  }
  const lxw_error closed = workbook_close(wb);
  if (!err) err = closed;
  if (!err && std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    WriteFailure(FileName, "the file cannot be replaced");
  }
  if (err) {
    std::remove(temp.c_str());
    WriteFailure(FileName, lxw_strerror(err));
  }
}

void TXlsxWriter::WriteInto(const AnsiString& FileName, const AnsiString& SheetName, int StartRow,
                            const TSheetData& Data) {
  std::unique_ptr<TXlsxWorkbook> old;
  std::string workbookPart, relsPart, workbook, rels, types, stylesPart, styles;
  std::string sheetPart;  // the part of the sheet of that name, when there is one
  std::size_t ours = 0;   // its place among the worksheets
  std::set<std::string> ids;
  // The parts the package names: its own, and every target of its and the workbook's relationships.
  std::multiset<std::string> named{"[Content_Types].xml", "_rels/.rels"};
  std::optional<TRelationship> calcChain;
  long long maxSheetId = 0;
  bool selected = false, other = false;
  std::vector<bool> oldDates;
  const std::u16string name = CellTextToUtf16(SheetName);
  try {
    old = OpenXlsxWorkbook(std::make_unique<TZipReader>(FileName));
    TZipReader& zip = old->Zip();
    workbookPart = old->WorkbookPart();
    relsPart = RelationshipsPart(workbookPart);
    workbook = zip.Read(workbookPart);
    rels = zip.Read(relsPart);
    types = zip.Read("[Content_Types].xml");
    named.insert({workbookPart, relsPart});
    for (const TRelationship& r : ReadRelationships(zip, "")) named.insert(r.Target);
    std::map<std::string, std::string> targets;
    for (const TRelationship& r : old->Relationships()) {
      named.insert(r.Target);
      if (r.Is("worksheet")) targets[r.Id] = r.Target;
      if (r.Is("calcChain")) calcChain = r;
      if (r.Is("styles")) stylesPart = r.Target;
    }
    // Every relationship's id, an external one's too: ours takes one of none.
    TXmlStream idsOf(zip, relsPart);
    for (TXmlStream::TNode n; (n = idsOf.Next()) != TXmlStream::Done;)
      if (n == TXmlStream::Start && idsOf.Name() == "Relationship") ids.insert(idsOf.Attr("Id"));
    if (!stylesPart.empty() && zip.Has(stylesPart)) styles = zip.Read(stylesPart);
    // Where the styles do not read no sheet reads, nor would ours.
    oldDates = old->DateStyles();
    TXmlStream x(zip, workbookPart);
    std::size_t worksheets = 0;
    for (TXmlStream::TNode n; (n = x.Next()) != TXmlStream::Done;) {
      if (n != TXmlStream::Start || x.Name() != "sheet") continue;
      maxSheetId = std::max<long long>(maxSheetId, StrToIntDef(x.Attr("sheetId"), 0));
      // The first sheet of the name, letter case aside, takes ours; a chart sheet cannot.
      const bool worksheet = targets.count(x.Attr("id")) > 0;
      if (sheetPart.empty() && !other && SameSheetName(Utf8ToWide(x.Attr("name")), name)) {
        if (worksheet) {
          sheetPart = targets[x.Attr("id")];
          ours = worksheets;
        } else {
          other = true;
        }
      }
      worksheets += worksheet;
    }
    // The sheet replaced keeps its tab selected.
    if (!sheetPart.empty()) {
      TXmlStream oldSheet(zip, sheetPart);
      for (TXmlStream::TNode n; (n = oldSheet.Next()) != TXmlStream::Done;)
        if (n == TXmlStream::Start && (oldSheet.Name() == "sheetView" || oldSheet.Name() == "sheetData")) {
          selected = oldSheet.Name() == "sheetView" && XmlTrue(oldSheet.Attr("tabSelected"));
          break;
        }
    }
  } catch (const Exception& e) {
    WriteFailure(FileName, "the workbook cannot be read (" + e.Message() + ")");
  }
  if (other) WriteFailure(FileName, "the workbook has a chart or macro sheet of that name");
  const auto notAsAWorkbook = [&] { WriteFailure(FileName, "the workbook's parts are not as a workbook's"); };
  // A part written or removed is one nothing else of the package names.
  const auto alone = [&](const std::string& Part) { return named.count(Part) == 1; };

  // The sheets our reader lists after the put: the same, ours in place of the one replaced or after them.
  std::vector<AnsiString> names = old->SheetNames();
  std::vector<std::string> parts = old->SheetParts();
  const bool adding = sheetPart.empty();
  if (adding) {
    int n = 1;
    const std::string folder = workbookPart.substr(0, workbookPart.rfind('/') + 1);
    auto partOf = [&](int k) { return folder + "worksheets/sheet" + std::to_string(k) + ".xml"; };
    while (named.count(partOf(n)) || old->Zip().Has(partOf(n))) ++n;
    sheetPart = partOf(n);
    ours = names.size();
    names.push_back(Utf8ToAnsi(CellTextToUtf8(SheetName)));
    parts.push_back(sheetPart);
    int k = static_cast<int>(ids.size()) + 1;
    while (ids.count("rId" + std::to_string(k))) ++k;
    const std::string id = "rId" + std::to_string(k);
    const bool ok =
        InsertBefore(workbook, "</sheets>",
                     "<sheet xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" name=\"" +
                         XmlEscape(CellTextToUtf8(SheetName)) + "\" sheetId=\"" + std::to_string(maxSheetId + 1) +
                         "\" r:id=\"" + id + "\"/>") &&
        InsertBefore(rels, "</Relationships>",
                     "<Relationship Id=\"" + id + "\" Type=\"" + kWorksheetType + "\" Target=\"worksheets/sheet" +
                         std::to_string(n) + ".xml\"/>") &&
        InsertBefore(types, "</Types>",
                     "<Override PartName=\"/" + sheetPart + "\" ContentType=\"" + kWorksheetContent + "\"/>");
    if (!ok) notAsAWorkbook();
  } else if (ours >= parts.size() || parts[ours] != sheetPart || !alone(sheetPart)) {
    notAsAWorkbook();
  }

  // Dates need their styles in the workbook's styles part; without one they go as their texts. A
  // cell without a style takes the first: where that shows a date, numbers take one that does not.
  bool dates = false, numbers = false;
  for (const auto& row : Data.Rows)
    for (const TSheetValue& v : row) {
      dates = dates || v.Kind == TCellKind::Date;
      numbers = numbers || v.Kind == TCellKind::Number;
    }
  TOurStyles ourStyles;
  std::vector<std::string> codes;
  const bool dateStyles = dates && !styles.empty();
  if (dateStyles) codes.assign(std::begin(kDateFormatCodes), std::end(kDateFormatCodes));
  if (numbers && !oldDates.empty() && oldDates[0]) {
    if (const auto plain = std::find(oldDates.begin(), oldDates.end(), false); plain != oldDates.end())
      ourStyles.Numbers = static_cast<int>(plain - oldDates.begin());
    else
      codes.push_back("General");
  }
  const std::string oldStyles = styles;
  if (const auto got = codes.empty() ? std::nullopt : CellStyles(styles, codes)) {
    if (dateStyles) ourStyles.Dates = std::array<int, 3>{(*got)[0], (*got)[1], (*got)[2]};
    if (codes.back() == "General") ourStyles.Numbers = got->back();
  }
  TCellDigest expect;
  const std::string sheet = SheetXml(StartRow, Data, ourStyles, old->Date1904(), selected, expect);

  TZipWriter out(FileName, true);
  if (styles != oldStyles) {
    if (!alone(stylesPart)) notAsAWorkbook();
    out.Put(stylesPart, styles);
  }
  bool typesChanged = adding;
  if (adding) {
    out.Put(workbookPart, workbook);
    out.Put(relsPart, rels);
  } else if (calcChain) {
    // The calculation chain lists the formula cells of the sheet replaced; Excel rebuilds it.
    if (!alone(calcChain->Target) || !Erase(rels, " Id=\"" + calcChain->Id + "\"", "<Relationship")) notAsAWorkbook();
    typesChanged = Erase(types, " PartName=\"/" + calcChain->Target + "\"", "<Override");  // an override is not required
    out.Put(relsPart, rels);
    out.Remove(calcChain->Target);
  }
  if (typesChanged) out.Put("[Content_Types].xml", types);
  out.Put(sheetPart, sheet);

  // The package is read back before it replaces the file: the other sheets as they were (their
  // parts, the shared strings and the date system the same, their cell styles showing dates as they
  // did, one past the list a number names not made a date), ours as written, its type named.
  out.Commit([&](std::unique_ptr<TZipReader> Zip) {
    bool same = false;
    try {
      const auto back = OpenXlsxWorkbook(std::move(Zip));
      same = back->SheetNames() == names && back->SheetParts() == parts &&
             back->SharedStringsPart() == old->SharedStringsPart() && back->Date1904() == old->Date1904();
      const std::vector<bool>& after = same ? back->DateStyles() : oldDates;
      same = same && after.size() >= oldDates.size() && std::equal(oldDates.begin(), oldDates.end(), after.begin());
      // The first style added that shows a date, which a number of another sheet may name.
      std::size_t added = oldDates.size();
      while (same && added < after.size() && !after[added]) ++added;
      for (std::size_t i = 0; same && added < after.size() && i < parts.size(); ++i) {
        if (i == ours) continue;
        try {
          same = old->LastNumberStyle(static_cast<int>(i)) < static_cast<long long>(added);
        } catch (const Exception&) {
          // A sheet that did not read holds nothing to keep.
        }
      }
      same = same && SheetDigest(*back, static_cast<int>(ours)) == expect;
      if (same && typesChanged) {
        TXmlStream t(back->Zip(), "[Content_Types].xml");
        bool listed = !adding;
        for (TXmlStream::TNode n; (n = t.Next()) != TXmlStream::Done;)
          if (n == TXmlStream::Start && t.Name() == "Override" && t.Attr("PartName") == "/" + sheetPart) listed = true;
        same = listed;
      }
    } catch (const Exception&) {
    }
    if (!same) WriteFailure(FileName, "the workbook is damaged (its sheets would not read back as they are)");
  });
}

}  // namespace

std::unique_ptr<ISpreadsheetWriter> NewXlsxWriter() { return std::make_unique<TXlsxWriter>(); }

}  // namespace office
