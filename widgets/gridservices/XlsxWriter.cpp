// The .xlsx writer: a new workbook through libxlsxwriter, written beside the target and renamed over
// it; a sheet put into an existing workbook at zip level (our sheet XML with inline strings, the
// workbook, its relationships and the content types patched, every other part kept as it was).
#include <xlsxwriter.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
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

// Serials before 1 March 1900 count a 29 February 1900 that never was (SerialToDateTime back).
double DateTimeToSerial(double Value) { return Value >= 2 && Value < 62 ? Value - 1 : Value; }

void CheckLimits(const AnsiString& FileName, int StartRow, const std::vector<std::vector<TSheetValue>>& Rows) {
  std::size_t cols = 0;
  for (const auto& r : Rows) cols = std::max(cols, r.size());
  if (static_cast<std::size_t>(StartRow) - 1 + Rows.size() > 1048576 || cols > 16384)
    WriteFailure(FileName, "a worksheet holds at most 1048576 rows and 16384 columns");
}

// The sheet as our XML: inline strings, numbers as the shortest text that reads back the same.
std::string SheetXml(int StartRow, const std::vector<std::vector<TSheetValue>>& Rows) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const std::string rn = std::to_string(StartRow + static_cast<int>(r));
    x += "<row r=\"" + rn + "\">";
    for (std::size_t c = 0; c < Rows[r].size(); ++c) {
      const TSheetValue& v = Rows[r][c];
      const std::string ref = ColumnLetters(static_cast<int>(c) + 1) + rn;
      // A sheet put into a workbook brings no styles of its own: a date goes as its text.
      const AnsiString text = v.Kind == TCellKind::Date ? ValueText(v) : v.Text;
      if (v.Kind == TCellKind::Number) {
        x += "<c r=\"" + ref + "\"><v>" + NumberText(v.Number) + "</v></c>";
      } else if (!text.empty()) {
        x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
             XmlEscape(EncodeHexEscapes(CellTextToUtf8(text))) + "</t></is></c>";
      }
    }
    x += "</row>";
  }
  return x + "</sheetData></worksheet>";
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
  void Merge(const std::vector<TCellRange>& Ranges) override { FMerges = Ranges; }
  void Write(const AnsiString& FileName, const AnsiString& SheetName, bool IntoExisting, int StartRow,
             const std::vector<std::vector<TSheetValue>>& Rows) override {
    CheckLimits(FileName, StartRow, Rows);
    if (IntoExisting)
      WriteInto(FileName, SheetName, StartRow, Rows);
    else
      WriteNew(FileName, SheetName, StartRow, Rows);
  }

 private:
  void WriteNew(const AnsiString& FileName, const AnsiString& SheetName, int StartRow,
                const std::vector<std::vector<TSheetValue>>& Rows);
  void WriteInto(const AnsiString& FileName, const AnsiString& SheetName, int StartRow,
                 const std::vector<std::vector<TSheetValue>>& Rows);
  std::vector<TCellRange> FMerges;
};

void TXlsxWriter::WriteNew(const AnsiString& FileName, const AnsiString& SheetName, int StartRow,
                           const std::vector<std::vector<TSheetValue>>& Rows) {
  const std::string target = OsPath(FileName);
  const std::string temp = target + ".~" + std::to_string(getpid());
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(temp.c_str(), &options);
  if (!wb) WriteFailure(FileName, "the workbook cannot be made");
  lxw_error err = LXW_NO_ERROR;
  const std::string name = AnsiToUtf8(SheetName);
  if (!name.empty()) err = workbook_validate_sheet_name(wb, name.c_str());
  lxw_worksheet* ws = err ? nullptr : workbook_add_worksheet(wb, name.empty() ? nullptr : name.c_str());
  if (!ws && !err) err = LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED;
  // Dates as numbers in a date format, as spreadsheet programs keep them.
  lxw_format* dateOnly = workbook_add_format(wb);
  lxw_format* timeOnly = workbook_add_format(wb);
  lxw_format* dateTime = workbook_add_format(wb);
  format_set_num_format(dateOnly, "dd.mm.yyyy");
  format_set_num_format(timeOnly, "h:mm:ss");
  format_set_num_format(dateTime, "dd.mm.yyyy h:mm:ss");
  // Merged ranges first: a merge writes its first cell, which the cell's own value then replaces.
  for (const TCellRange& m : FMerges) {
    if (!ws || err) break;
    const int top = StartRow - 2 + m.FirstRow;
    err = worksheet_merge_range(ws, static_cast<lxw_row_t>(top), static_cast<lxw_col_t>(m.FirstCol - 1),
                                static_cast<lxw_row_t>(top + m.LastRow - m.FirstRow), static_cast<lxw_col_t>(m.LastCol - 1), "",
                                nullptr);
  }
  for (std::size_t r = 0; ws && !err && r < Rows.size(); ++r) {
    const auto row = static_cast<lxw_row_t>(StartRow - 1 + static_cast<int>(r));
    for (std::size_t c = 0; !err && c < Rows[r].size(); ++c) {
      const TSheetValue& v = Rows[r][c];
      const auto col = static_cast<lxw_col_t>(c);
      if (v.Kind == TCellKind::Number) {
        err = worksheet_write_number(ws, row, col, v.Number, nullptr);
      } else if (v.Kind == TCellKind::Date) {
        lxw_format* f = v.Number < 1 ? timeOnly : v.Number == std::floor(v.Number) ? dateOnly : dateTime;
        err = worksheet_write_number(ws, row, col, DateTimeToSerial(v.Number), f);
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
                            const std::vector<std::vector<TSheetValue>>& Rows) {
  std::string workbookPart, relsPart, workbook, rels, types;
  std::string sheetPart;  // the part of the sheet of that name, when there is one
  std::set<std::string> ids, parts;
  std::optional<TRelationship> calcChain;
  int maxSheetId = 0;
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
    }
    TXmlStream x(zip, workbookPart);
    for (TXmlStream::TNode n; (n = x.Next()) != TXmlStream::Done;) {
      if (n != TXmlStream::Start || x.Name() != "sheet") continue;
      maxSheetId = std::max(maxSheetId, StrToIntDef(x.Attr("sheetId"), 0));
      if (Utf8ToAnsi(x.Attr("name")) == SheetName && targets.count(x.Attr("id"))) sheetPart = targets[x.Attr("id")];
    }
    for (const auto& [id, target] : targets) parts.insert(target);
  } catch (const Exception& e) {
    WriteFailure(FileName, "the workbook cannot be read (" + e.Message() + ")");
  }
  const std::string sheet = SheetXml(StartRow, Rows);
  TZipWriter out(FileName, true);
  if (sheetPart.empty()) {
    if (const std::string name = AnsiToUtf8(SheetName);
        name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos)
      WriteFailure(FileName, "the sheet name is not one Excel allows");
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
                         XmlEscape(AnsiToUtf8(SheetName)) + "\" sheetId=\"" + std::to_string(maxSheetId + 1) +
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
