// The .xlsx writer: a new workbook through libxlsxwriter, written beside the target and renamed over
// it; a sheet put into an existing workbook at zip level (our sheet XML with inline strings, the
// workbook, its relationships and the content types patched, every other part kept as it was).
#include <xlsxwriter.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <array>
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


// The styles of the three date formats in a workbook's styles part (none: dates go as their texts).
using TDateStyles = std::optional<std::array<int, 3>>;

// The sheet as our XML: the tab selected (Selected), column widths, inline strings, numbers as the
// shortest text that reads back the same, dates as serials of the workbook's date system in their
// styles (as their texts where there are no such styles or the system has no serial for them),
// merged ranges.
std::string SheetXml(int StartRow, const TSheetData& Data, const TDateStyles& DateStyles, bool Date1904, bool Selected) {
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
  const auto& Rows = Data.Rows;
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const std::string rn = std::to_string(StartRow + static_cast<int>(r));
    x += "<row r=\"" + rn + "\">";
    for (std::size_t c = 0; c < Rows[r].size(); ++c) {
      const TSheetValue& v = Rows[r][c];
      const std::string ref = ColumnLetters(static_cast<int>(c) + 1) + rn;
      if (v.Kind == TCellKind::Number) {
        x += "<c r=\"" + ref + "\"><v>" + NumberText(v.Number) + "</v></c>";
      } else if (v.Kind == TCellKind::Date && DateStyles && DateFitsSerial(v.Number, Date1904)) {
        x += "<c r=\"" + ref + "\" s=\"" + std::to_string((*DateStyles)[DateFormatOf(v.Number)]) + "\"><v>" +
             NumberText(DateTimeToSerial(v.Number, Date1904)) + "</v></c>";
      } else if (v.Kind == TCellKind::Date) {
        x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlEscape(EncodeHexEscapes(CellTextToUtf8(ValueText(v)))) +
             "</t></is></c>";
      } else if (!v.Text.empty()) {
        x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlEscape(EncodeHexEscapes(CellTextToUtf8(v.Text))) +
             "</t></is></c>";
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

// The three date formats and their cell styles in a workbook's styles part: the ones it has (a number
// format of the same code and a cell style of ours for it), else added to it; none when the part is
// not as expected.
TDateStyles DateStyles(std::string& Styles) {
  const std::size_t xfsAt = Styles.find("<cellXfs");
  if (xfsAt == std::string::npos) return std::nullopt;
  const std::size_t xfsOpenEnd = Styles.find('>', xfsAt), xfsEnd = Styles.find("</cellXfs>", xfsAt);
  if (xfsOpenEnd == std::string::npos || xfsEnd == std::string::npos || Styles[xfsOpenEnd - 1] == '/') return std::nullopt;
  std::vector<std::size_t> xfs;  // where each cell style starts
  for (std::size_t at = Styles.find("<xf", xfsOpenEnd); at != std::string::npos && at < xfsEnd; at = Styles.find("<xf", at + 3))
    if (Styles.compare(at, 4, "<xf ") == 0 || Styles.compare(at, 4, "<xf>") == 0 || Styles.compare(at, 4, "<xf/") == 0) xfs.push_back(at);
  int id = 163;
  for (std::size_t at = Styles.find("numFmtId=\""); at != std::string::npos; at = Styles.find("numFmtId=\"", at + 1))
    id = std::max(id, StrToIntDef(Styles.substr(at + 10, Styles.find('"', at + 10) - at - 10), 0));
  auto xfOf = [](int NumFmt) {
    return "<xf numFmtId=\"" + std::to_string(NumFmt) + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
  };
  std::array<int, 3> styles{};
  std::string fmts, addXfs;
  int added = 0;
  for (int i = 0; i < 3; ++i) {
    // A number format of that code (the first), and a cell style of ours that shows it.
    int fmt = -1;
    const std::string code = std::string("formatCode=\"") + kDateFormatCodes[i] + "\"";
    if (const std::size_t at = Styles.find(code); at != std::string::npos) {
      const std::size_t start = Styles.rfind("<numFmt ", at), idAt = start == std::string::npos ? start : Styles.find("numFmtId=\"", start);
      if (idAt != std::string::npos && idAt < at) fmt = StrToIntDef(Styles.substr(idAt + 10, Styles.find('"', idAt + 10) - idAt - 10), -1);
    }
    if (fmt < 0) {
      fmt = ++id;
      fmts += "<numFmt numFmtId=\"" + std::to_string(fmt) + "\" formatCode=\"" + kDateFormatCodes[i] + "\"/>";
    }
    const std::string xf = xfOf(fmt);
    const auto have = std::find_if(xfs.begin(), xfs.end(), [&](std::size_t at) { return Styles.compare(at, xf.size(), xf) == 0; });
    if (have != xfs.end()) {
      styles[i] = static_cast<int>(have - xfs.begin());
    } else {
      styles[i] = static_cast<int>(xfs.size()) + added++;
      addXfs += xf;
    }
  }
  Styles.insert(xfsEnd, addXfs);
  if (fmts.empty()) return styles;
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
  // Counts are hints; readers recount, so a stale one is left as it was.
  return styles;
}

// Inserts Text before the last occurrence of Tag; false when the tag is missing.
bool InsertBefore(std::string& Xml, std::string_view Tag, std::string_view Text) {
  const std::size_t at = Xml.rfind(Tag);
  if (at == std::string::npos) return false;
  Xml.insert(at, Text);
  return true;
}

// Erases the empty element named Tag that holds Attribute; false when there is none.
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
    if (!SheetName.empty() && !SheetNameAllowed(SheetNameUtf16(SheetName)))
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
  std::string workbookPart, relsPart, workbook, rels, types, stylesPart, styles;
  std::string sheetPart;  // the part of the sheet of that name, when there is one
  std::set<std::string> ids, parts;
  std::optional<TRelationship> calcChain;
  int maxSheetId = 0;
  bool date1904 = false, selected = false, other = false;
  const std::u16string name = SheetNameUtf16(SheetName);
  try {
    TZipReader zip(FileName);
    workbookPart = MainPart(zip);
    if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
    relsPart = RelationshipsPart(workbookPart);
    workbook = zip.Read(workbookPart);
    rels = zip.Read(relsPart);
    types = zip.Read("[Content_Types].xml");
    std::map<std::string, std::string> targets;
    for (const TRelationship& r : ReadRelationships(zip, workbookPart)) {
      ids.insert(r.Id);
      if (r.Is("worksheet")) targets[r.Id] = r.Target;
      if (r.Is("calcChain")) calcChain = r;
      if (r.Is("styles")) stylesPart = r.Target;
    }
    if (!stylesPart.empty()) styles = zip.Read(stylesPart);
    TXmlStream x(zip, workbookPart);
    for (TXmlStream::TNode n; (n = x.Next()) != TXmlStream::Done;) {
      if (n == TXmlStream::Start && x.Name() == "workbookPr") date1904 = XmlTrue(x.Attr("date1904"));
      if (n != TXmlStream::Start || x.Name() != "sheet") continue;
      maxSheetId = std::max(maxSheetId, StrToIntDef(x.Attr("sheetId"), 0));
      // The first sheet of the name, letter case aside, takes ours; a chart sheet cannot.
      if (sheetPart.empty() && !other && SameSheetName(Utf8ToWide(x.Attr("name")), name)) {
        if (targets.count(x.Attr("id"))) sheetPart = targets[x.Attr("id")];
        else other = true;
      }
    }
    for (const auto& [id, target] : targets) parts.insert(target);
    // The sheet replaced keeps its tab selected.
    if (!sheetPart.empty()) {
      TXmlStream old(zip, sheetPart);
      for (TXmlStream::TNode n; (n = old.Next()) != TXmlStream::Done;)
        if (n == TXmlStream::Start && (old.Name() == "sheetView" || old.Name() == "sheetData")) {
          selected = old.Name() == "sheetView" && XmlTrue(old.Attr("tabSelected"));
          break;
        }
    }
  } catch (const Exception& e) {
    WriteFailure(FileName, "the workbook cannot be read (" + e.Message() + ")");
  }
  // Dates need their styles in the workbook's styles part; without one they go as their texts.
  bool dates = false;
  for (const auto& row : Data.Rows)
    for (const TSheetValue& v : row) dates = dates || v.Kind == TCellKind::Date;
  if (other) WriteFailure(FileName, "the workbook has a chart or macro sheet of that name");
  const std::string before = styles;
  const TDateStyles dateStyles = styles.empty() || !dates ? std::nullopt : DateStyles(styles);
  const std::string sheet = SheetXml(StartRow, Data, dateStyles, date1904, selected);
  TZipWriter out(FileName, true);
  if (dateStyles && styles != before) out.Put(stylesPart, styles);
  if (sheetPart.empty()) {
    int n = 1;
    const std::string folder = workbookPart.substr(0, workbookPart.rfind('/') + 1);
    while (parts.count(folder + "worksheets/sheet" + std::to_string(n) + ".xml")) ++n;
    const std::string part = folder + "worksheets/sheet" + std::to_string(n) + ".xml";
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
                     "<Override PartName=\"/" + part + "\" ContentType=\"" + kWorksheetContent + "\"/>");
    if (!ok) WriteFailure(FileName, "the workbook's parts are not as a workbook's");
    out.Put(workbookPart, workbook);
    out.Put(relsPart, rels);
    out.Put("[Content_Types].xml", types);
    sheetPart = part;
  } else if (calcChain) {
    // The calculation chain lists the formula cells of the sheet replaced; Excel rebuilds it.
    if (!Erase(rels, "Id=\"" + calcChain->Id + "\"", "<Relationship"))
      WriteFailure(FileName, "the workbook's parts are not as a workbook's");
    Erase(types, "PartName=\"/" + calcChain->Target + "\"", "<Override");  // an override is not required
    out.Put(relsPart, rels);
    out.Put("[Content_Types].xml", types);
    out.Remove(calcChain->Target);
  }
  out.Put(sheetPart, sheet);
  out.Commit();
}

}  // namespace

std::unique_ptr<ISpreadsheetWriter> NewXlsxWriter() { return std::make_unique<TXlsxWriter>(); }

}  // namespace office
