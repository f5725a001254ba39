// The .xlsx reader: the workbook and its relationships name the sheets, the shared strings (rich
// runs joined, phonetic runs left out) and the styles (which cells show dates); each sheet's XML is
// streamed cell by cell, never held whole: once to check it, count its cells and note the shared
// strings it uses (only those are kept, the list read no further than the last), then into the grid.
// The sheet and the shared strings, which may unpack to hundreds of megabytes, are read by the fast
// scanner, and by the full parser when the scanner is not sure of them.
#include <charconv>
#include <map>
#include <memory>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"
#include "widgets/gridservices/XmlScan.h"

namespace office {

namespace {

// What a format of that id shows of a date: by the code the workbook gives it, else by its built-in
// meaning (an id past the built-in ones has none).
TDateShown DatedFormat(long long Id, std::optional<std::string_view> Code) {
  return DateFormatShows(Id >= 0 && Id < 100000 ? static_cast<int>(Id) : 100000, Code);
}

bool ParseDouble(std::string_view s, double& v) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

class TXlsxReader : public TXlsxWorkbook {
 public:
  // Sheets: a workbook without a worksheet is refused.
  TXlsxReader(std::unique_ptr<TZipReader> Zip, bool Sheets)
      : TXlsxWorkbook(Zip->FileName()), FZipOwned(std::move(Zip)), FZip(*FZipOwned) {
    ReadWorkbook(Sheets);
  }
  TSheet ReadSheet(int Index) override;
  TZipReader& Zip() override { return FZip; }
  const std::string& WorkbookPart() const override { return FWorkbookPart; }
  const std::vector<TRelationship>& Relationships() const override { return FRelationships; }
  const std::vector<std::string>& SheetParts() const override { return FSheetParts; }
  const std::string& SharedStringsPart() const override { return FSharedPart; }
  bool Date1904() const override { return FDate1904; }
  long long LastNumberStyle(int Index) override;
  void CheckSharedStrings() override {
    if (FSharedPart.empty() || !FZip.Has(FSharedPart)) return;
    try {
      TXmlScan x(FZip, FSharedPart);
      while (x.Next() != TXmlScan::Done) {
      }
      return;
    } catch (const TXmlScan::TUnsure&) {
    }
    TXmlStream x(FZip, FSharedPart);
    while (x.Next() != TXmlStream::Done) {
    }
  }
  const std::vector<TDateShown>& DateStyles() override {
    // A part that did not read is not read again for the next sheet: its failure stands.
    if (!FStylesRead) {
      FStylesRead = true;
      try {
        ReadStyles();
      } catch (const EAdvGridError& e) {
        FStylesFailure = e.Message();
      }
    }
    if (!FStylesFailure.empty()) throw EAdvGridError(FStylesFailure);
    return FDateStyle;
  }

 private:
  void ReadWorkbook(bool Sheets);
  // Keeps the strings Keep wants; refuses a list shorter than its last.
  void ReadSharedStrings(TUsedStrings& Keep);
  // False when the list ends before its last string Keep wants.
  template <class TXml>
  bool ReadStrings(TXml& x, TUsedStrings& Keep);
  void ReadStyles();
  template <class TXml>
  void ReadStyles(TXml& x);
  // A sheet's cells, to Visit. Without Resolve the shared strings are only noted in Strings (their
  // cells come as empty texts); with it, they come with the texts kept there. LastNumberStyle (when
  // given) gets the largest cell style a number cell names.
  template <class TXml>
  void Walk(TXml& x, TUsedStrings& Strings, bool Resolve, const TSheet::TVisitor& Visit, long long* LastNumberStyle = nullptr);

  std::unique_ptr<TZipReader> FZipOwned;
  TZipReader& FZip;
  std::string FWorkbookPart;
  std::vector<TRelationship> FRelationships;  // the workbook's
  std::vector<std::string> FSheetParts;  // beside FSheetNames
  bool FDate1904 = false;
  std::string FSharedPart, FStylesPart;
  bool FStylesRead = false;
  AnsiString FStylesFailure;
  std::vector<TDateShown> FDateStyle;
};

void TXlsxReader::ReadWorkbook(bool Sheets) {
  FWorkbookPart = MainPart(FZip);
  if (FWorkbookPart.empty()) FWorkbookPart = FZip.StoredName("xl/workbook.xml");
  const std::string& workbook = FWorkbookPart;
  if (!FZip.Has(workbook)) FZip.Fail("it holds no workbook");
  std::map<std::string, TRelationship> rels;
  FRelationships = ReadRelationships(FZip, workbook);
  for (const TRelationship& r : FRelationships) {
    rels[r.Id] = r;
    if (r.Is("sharedStrings")) FSharedPart = r.Target;
    if (r.Is("styles")) FStylesPart = r.Target;
  }
  int activeTab = 0, tab = 0;
  bool activeSeen = false, propertiesSeen = false;
  std::string main;  // the workbook's own namespace
  TXmlStream x(FZip, workbook);
  for (TXmlStream::TNode n; (n = x.Next()) != TXmlStream::Done;) {
    if (n != TXmlStream::Start) continue;
    if (x.Depth() == 0) main = x.Namespace();
    // The date system is the workbook's own property: Excel 2013 and later write a workbookPr of an
    // extension's namespace too (without date1904), which says nothing of it.
    if (x.Name() == "workbookPr") {
      if (!propertiesSeen && x.Namespace() == main) {
        FDate1904 = XmlTrue(x.Attr("date1904"));
        propertiesSeen = true;
      }
    } else if (x.Name() == "workbookView" && !activeSeen) {
      activeSeen = true;
      long long v = 0;
      if (ParseInt(x.Attr("activeTab"), v) && v >= 0 && v < 65536) activeTab = static_cast<int>(v);
    } else if (x.Name() == "sheet") {
      // Chart sheets count for the active tab but are no worksheets.
      const auto it = rels.find(x.Attr("id"));
      if (it != rels.end() && it->second.Is("worksheet")) {
        if (tab == activeTab) FActive = static_cast<int>(FSheetNames.size());
        FSheetNames.push_back(CellTextFromUtf8(x.Attr("name")));
        FSheetParts.push_back(it->second.Target);
      }
      ++tab;
    }
  }
  if (Sheets && FSheetNames.empty()) FZip.Fail("the workbook has no worksheet");
}

void TXlsxReader::ReadSharedStrings(TUsedStrings& Keep) {
  if (Keep.Empty()) return;
  auto missing = [&] { FZip.Fail("a cell names a shared string that does not exist"); };
  if (FSharedPart.empty() || !FZip.Has(FSharedPart)) missing();
  try {
    TXmlScan x(FZip, FSharedPart);
    if (!ReadStrings(x, Keep)) missing();
    return;
  } catch (const TXmlScan::TUnsure&) {
  }
  TXmlStream x(FZip, FSharedPart);
  if (!ReadStrings(x, Keep)) missing();
}

template <class TXml>
bool TXlsxReader::ReadStrings(TXml& x, TUsedStrings& Keep) {
  std::string cur;
  bool inSi = false, inT = false, wanted = false;
  std::uint32_t index = 0;  // of the next string
  std::uint32_t next = Keep.NextWanted(0);
  int phonetic = 0;
  for (typename TXml::TNode n; (n = x.Next()) != TXml::Done;) {
    if (n == TXml::Start) {
      if (x.Name() == "si") {
        inSi = true;
        wanted = index == next;
        cur.clear();
      } else if (x.Name() == "rPh") {
        ++phonetic;
      } else if (x.Name() == "t") {
        inT = inSi && phonetic == 0;
      }
    } else if (n == TXml::End) {
      if (x.Name() == "si" && inSi) {
        if (wanted) Keep.Keep(index, CellTextFromUtf8(DecodeHexEscapes(cur)));
        inSi = false;
        if (index++ == Keep.Last()) return true;
        if (index > next) next = Keep.NextWanted(index);
      } else if (x.Name() == "rPh" && phonetic > 0) {
        --phonetic;
      } else if (x.Name() == "t") {
        inT = false;
      }
    } else if (inT && wanted) {
      cur += x.Value();
    }
  }
  return false;
}

void TXlsxReader::ReadStyles() {
  if (FStylesPart.empty() || !FZip.Has(FStylesPart)) return;
  // A part of millions of formats takes seconds through libxml2: read fast where the part allows.
  try {
    TXmlScan x(FZip, FStylesPart);
    ReadStyles(x);
  } catch (const TXmlScan::TUnsure&) {
    TXmlStream x(FZip, FStylesPart);
    ReadStyles(x);
  }
}

template <class TXml>
void TXlsxReader::ReadStyles(TXml& x) {
  // Bounded far above what spreadsheet programs keep (some hundreds of formats, 64,000 cell styles),
  // so that a hostile part costs little memory; of a format only whether it shows dates is kept.
  constexpr std::size_t kMaxFormats = 65536, kMaxStyles = std::size_t(1) << 20;
  std::map<long long, TDateShown> dated;
  std::vector<long long> xfs;
  // The stylesheet's own lists: formats of the differential styles (dxf, of conditional formats)
  // number none of the cells' formats.
  std::string list;
  for (typename TXml::TNode n; (n = x.Next()) != TXml::Done;) {
    if (n == TXml::Start) {
      long long id = 0;
      if (x.Depth() == 1) list = x.Name();
      if (x.Depth() != 2) continue;
      if (list == "numFmts" && x.Name() == "numFmt" && ParseInt(x.Attr("numFmtId"), id)) {
        dated[id] = DatedFormat(id, x.Attr("formatCode"));
        if (dated.size() > kMaxFormats) FZip.Fail("the styles hold more than " + IntToStr(static_cast<int>(kMaxFormats)) + " number formats");
      } else if (list == "cellXfs" && x.Name() == "xf") {
        xfs.push_back(ParseInt(x.Attr("numFmtId"), id) ? id : 0);
        if (xfs.size() > kMaxStyles) FZip.Fail("the styles hold more than " + IntToStr(static_cast<int>(kMaxStyles)) + " cell styles");
      }
    } else if (n == TXml::End && x.Depth() == 1) {
      list.clear();
    }
  }
  for (long long id : xfs) {
    const auto it = dated.find(id);
    FDateStyle.push_back(it != dated.end() ? it->second : DatedFormat(id, std::nullopt));
  }
}

TSheet TXlsxReader::ReadSheet(int Index) {
  DateStyles();
  const std::string part = FSheetParts.at(static_cast<std::size_t>(Index));
  auto strings = std::make_shared<TUsedStrings>();
  TSheet sheet;
  const TSheet::TVisitor count = [&](int Row, int Col, const TSheetValue&) {
    sheet.Count(Row, Col);
    if (static_cast<std::int64_t>(sheet.CellCount()) > Limits().MaxCells)
      FZip.Fail("the sheet holds more than " + IntToStr(Limits().MaxCells) + " cells");
  };
  // The cells are read again as the first pass read them.
  bool fast = true;
  try {
    TXmlScan x(FZip, part);
    Walk(x, *strings, false, count);
  } catch (const TXmlScan::TUnsure&) {
    fast = false;
    sheet = TSheet();
    *strings = TUsedStrings();
    TXmlStream x(FZip, part);
    Walk(x, *strings, false, count);
  }
  strings->Seal();
  ReadSharedStrings(*strings);
  sheet.Address = sheet.BoxAddress();
  sheet.SetReplay([this, part, strings, fast](const TSheet::TVisitor& Visit) {
    if (!fast) {
      TXmlStream x(FZip, part);
      Walk(x, *strings, true, Visit);
      return;
    }
    try {
      TXmlScan x(FZip, part);
      Walk(x, *strings, true, Visit);
    } catch (const TXmlScan::TUnsure&) {
      FZip.Fail("the sheet changed while it was read");
    }
  });
  return sheet;
}

long long TXlsxReader::LastNumberStyle(int Index) {
  const std::string part = FSheetParts.at(static_cast<std::size_t>(Index));
  const TSheet::TVisitor none = [](int, int, const TSheetValue&) {};
  long long last = -1;
  TUsedStrings strings;
  try {
    TXmlScan x(FZip, part);
    Walk(x, strings, false, none, &last);
  } catch (const TXmlScan::TUnsure&) {
    last = -1;
    strings = TUsedStrings();
    TXmlStream x(FZip, part);
    Walk(x, strings, false, none, &last);
  }
  return last;
}

template <class TXml>
void TXlsxReader::Walk(TXml& x, TUsedStrings& Strings, bool Resolve, const TSheet::TVisitor& Visit, long long* LastNumberStyle) {
  int row = 0, col = 0;
  std::string type, v, inlineText;
  long long style = 0;
  bool inData = false, inCell = false, inV = false, inIs = false, inT = false, hasV = false, hasIs = false;
  int phonetic = 0;
  auto finish = [&] {
    TSheetValue value;
    if (type == "s") {
      long long i = -1;
      // A cell whose index is empty ("<v/>") is an empty one to other readers.
      if (!hasV || v.find_first_not_of(" \t\r\n") == std::string::npos) return;
      if (!ParseInt(v, i) || i < 0 || i > 0xFFFFFFFFll) FZip.Fail("a cell names a shared string that does not exist");
      const auto index = static_cast<std::uint32_t>(i);
      if (!Resolve) {
        Strings.Use(index);
      } else {
        const AnsiString* text = Strings.Find(index);
        value = TSheetValue::OfText(text ? *text : AnsiString());
      }
    } else if (type == "inlineStr") {
      if (!hasIs && !hasV) return;
      value = TSheetValue::OfText(CellTextFromUtf8(DecodeHexEscapes(hasIs ? inlineText : v)));
    } else if (type == "str") {
      if (!hasV) return;
      value = TSheetValue::OfText(CellTextFromUtf8(DecodeHexEscapes(v)));
    } else if (type == "d") {
      // An ISO 8601 date as the other dates; a text that is none stays as written.
      if (!hasV) return;
      double d = 0;
      value = IsoDateTime(v, d) ? TSheetValue::OfDate(d) : TSheetValue::OfText(CellTextFromUtf8(DecodeHexEscapes(v)));
    } else if (type == "b") {
      if (!hasV) return;
      value = TSheetValue::OfBoolean(v == "1" || v == "true");
    } else if (type == "e") {
      // An error cell without its value is an empty one to other readers.
      if (!hasV) return;
      value = TSheetValue::OfError(Utf8ToAnsi(v));
    } else {
      double d = 0;
      // A formula never calculated has no value to show.
      if (!hasV || v.find_first_not_of(" \t\r\n") == std::string::npos) return;
      if (!ParseDouble(v, d)) FZip.Fail("a cell holds no number: " + Utf8ToAnsi(v.substr(0, 40)));
      if (LastNumberStyle) *LastNumberStyle = std::max(*LastNumberStyle, style);
      const TDateShown shown = style >= 0 && style < static_cast<long long>(FDateStyle.size())
                                   ? FDateStyle[static_cast<std::size_t>(style)]
                                   : TDateShown::None;
      value = SerialValue(d, FDate1904, shown);
    }
    Visit(row, col, value);
  };
  for (typename TXml::TNode n; (n = x.Next()) != TXml::Done;) {
    const auto& name = x.Name();
    if (n == TXml::Start) {
      if (name == "sheetData") {
        inData = true;
      } else if (!inData) {
        continue;
      } else if (name == "row") {
        long long r = 0;
        const auto at = x.Attr("r");
        if (at.empty()) {
          r = row + 1;
        } else if (!ParseInt(at, r)) {
          r = 0;
        }
        if (r < 1 || r > 1048576) FZip.Fail("a row number lies outside a sheet");
        row = static_cast<int>(r);
        col = 0;
      } else if (name == "c") {
        const auto ref = x.Attr("r");
        int c = col + 1, r = row;
        if (!ref.empty() && !ParseCellRef(ref, c, r)) FZip.Fail("a cell reference is not one: " + Utf8ToAnsi(std::string_view(ref).substr(0, 20)));
        if (row == 0 && ref.empty()) FZip.Fail("a cell lies outside any row");
        if (c > 16384) FZip.Fail("a column lies outside a sheet");
        col = c;
        row = r;
        type = x.Attr("t");
        if (!ParseInt(x.Attr("s"), style)) style = 0;
        v.clear();
        inlineText.clear();
        inCell = true;
        hasV = hasIs = false;
        phonetic = 0;
      } else if (inCell && name == "v") {
        inV = hasV = true;
      } else if (inCell && name == "is") {
        inIs = hasIs = true;
      } else if (inIs && name == "rPh") {
        ++phonetic;
      } else if (inIs && name == "t") {
        inT = phonetic == 0;
      }
    } else if (n == TXml::End) {
      if (name == "sheetData") {
        inData = false;
      } else if (name == "c" && inCell) {
        finish();
        inCell = inV = inIs = inT = false;
      } else if (name == "v") {
        inV = false;
      } else if (name == "is") {
        inIs = false;
      } else if (name == "rPh" && phonetic > 0) {
        --phonetic;
      } else if (name == "t") {
        inT = false;
      }
    } else if (inV) {
      v += x.Value();
    } else if (inT) {
      inlineText += x.Value();
    }
  }
}

}  // namespace

std::unique_ptr<ISpreadsheetReader> OpenXlsx(const AnsiString& FileName) {
  return std::make_unique<TXlsxReader>(std::make_unique<TZipReader>(FileName), true);
}

std::unique_ptr<TXlsxWorkbook> OpenXlsxWorkbook(std::unique_ptr<TZipReader> Zip) {
  return std::make_unique<TXlsxReader>(std::move(Zip), false);
}

}  // namespace office
