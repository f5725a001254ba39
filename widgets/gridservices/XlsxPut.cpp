// A sheet put into an existing .xlsx at zip level. Every part stays as it was but those the put must
// change, which are written again element by element as they stream (TXmlEdit), whatever prefixes
// they use:
// - the sheet: ours (inline strings) in place of the first of its name, letter case aside (which
//   keeps its name, place, visibility and selection), or added after the others;
// - what only the replaced sheet named goes with it: its relationships (notes, VML, drawings,
//   tables, links, ...) and every part no part left names any more, from the package and from
//   [Content_Types].xml; so does the calculation chain, which lists formula cells of the sheet
//   replaced (the spreadsheet program rebuilds it); its print area, print titles, filter range and
//   the other built-in names local to it go from the workbook, every other name stays;
// - the styles: the cell styles our dates need (and, where the workbook's first style shows a date,
//   our numbers), found or added;
// - the workbook, its relationships and the content types name an added sheet.
// No part is held whole (but ours): the package is patched in memory, the parts edited are read and
// written as streams, so the put costs about twice the file and the time of reading what it edits.
// The styles part, which may list millions of formats, gets its additions put into its bytes where
// the fast scanner reads it (DeflateSplice.h: its compressed bytes before them are kept).
// The result is read back before it replaces the file: a workbook whose other sheets would not read
// as they did, or ours not as written, is refused and left as it was.
#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/gridservices/DeflateSplice.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"
#include "widgets/gridservices/XmlScan.h"

namespace office {

namespace {

constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kWorksheetContent = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* kStylesContent = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

std::string NumberText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The number a text of NumberText reads back as.
double NumberOf(const std::string& Text) {
  double v = 0;
  std::from_chars(Text.data(), Text.data() + Text.size(), v);
  return v;
}

// The cell styles our cells take in a workbook: the three date formats' (none: dates go as their
// texts) and the numbers' (none: the workbook's first, which shows no date).
struct TOurStyles {
  std::optional<std::array<int, 3>> Dates;
  std::optional<int> Numbers;
};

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
        const TDateShown shown = DateFormatOf(v.Number) == 1 ? TDateShown::Time : TDateShown::Day;
        Expect.Add(row, col, TSheetValue::OfDate(SerialToDateTime(NumberOf(n), Date1904, shown)));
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

// The parts reachable from the package's own relationships and from the workbook (which our reader
// finds without them) through the relationships of each part reached, with how many relationships
// name each; parts that are not there are left out, and the relationships parts of those reached
// count as reached. Follow says whether a relationship of a part is followed.
std::map<std::string, int> Reachable(TZipReader& Zip, const std::string& Workbook,
                                     const std::function<bool(const std::string& From, const TRelationship&)>& Follow) {
  std::map<std::string, int> named;
  std::set<std::string> seen{"", Workbook};
  std::deque<std::string> next{"", Workbook};
  while (!next.empty()) {
    const std::string from = next.front();
    next.pop_front();
    if (Zip.Has(RelationshipsPart(from))) named.emplace(Zip.StoredName(RelationshipsPart(from)), 0);
    VisitRelationships(Zip, from, [&](const TRelationship& r) {
      if (!Follow(from, r) || !Zip.Has(r.Target)) return;
      ++named[r.Target];
      if (seen.insert(r.Target).second) next.push_back(r.Target);
    });
  }
  named.emplace(Workbook, 0);
  return named;
}

// An empty cell style of ours that shows a number format.
std::string OurXf(const std::string& Prefix, long long NumFmt) {
  return "<" + Prefix + "xf numFmtId=\"" + std::to_string(NumFmt) +
         "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
}

template <class TXml>
bool IsOurXf(const TXml& X) {
  if (!X.Empty()) return false;
  std::map<std::string, std::string> attrs;
  for (auto& [name, value] : X.Attrs()) attrs[name] = value;
  static const std::map<std::string, std::string> kOurs = {{"fontId", "0"}, {"fillId", "0"},  {"borderId", "0"},
                                                           {"xfId", "0"},   {"applyNumberFormat", "1"}};
  if (attrs.size() != kOurs.size() + 1 || !attrs.count("numFmtId")) return false;
  return std::all_of(kOurs.begin(), kOurs.end(), [&](const auto& a) { return attrs[a.first] == a.second; });
}

// The lists of a styles part in the order the stylesheet keeps them; anything else ranks after them.
constexpr std::string_view kStyleLists[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles"};
constexpr int kNumFmts = 0, kCellStyleXfs = 4, kCellXfs = 5, kCellStyles = 6, kOtherList = 7;

int ListRank(std::string_view Name) {
  for (int i = 0; i < kOtherList; ++i)
    if (kStyleLists[i] == Name) return i;
  return kOtherList;
}

// The lists a list of cell styles made anew names, as spreadsheet programs write them where a part
// lacks them: the default font, fills, border, cell style and its name ("%" stands for the prefix);
// and their counts.
constexpr std::string_view kListDefaults[] = {
    "", "<%font><%sz val=\"11\"/><%name val=\"Calibri\"/></%font>",
    "<%fill><%patternFill patternType=\"none\"/></%fill><%fill><%patternFill patternType=\"gray125\"/></%fill>",
    "<%border><%left/><%right/><%top/><%bottom/><%diagonal/></%border>", "<%xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>",
    "", "<%cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"};
constexpr int kListDefaultCounts[] = {0, 1, 2, 1, 1, 0, 1};

std::string Prefixed(std::string_view Markup, const std::string& Prefix) {
  std::string out;
  for (char c : Markup) c == '%' ? out += Prefix : out += c;
  return out;
}

// A cell style that shows General: the padding before ours and the first of a list made anew.
std::string PlainXf(const std::string& Prefix) {
  return "<" + Prefix + "xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
}

// Beyond this many cell styles of padding (far more than cells of genuine workbooks name past
// their lists), ours go right after the list and the read-back decides.
constexpr long long kMaxPadding = 4096;

// Cell styles of ours in a workbook's styles part, one for each number format code asked ("General"
// is the built-in format 0): a cell style of ours the part has for it, else one added (with the
// format, where the part has no format of that code). Added ones go after the largest style a number
// cell of a sheet kept names (LastNamed), the styles between them showing General, so that no such
// cell comes to show ours; a part without a list of cell styles gets one, its first style General,
// and the lists its styles name that it lacks. The counts of the lists added to are made true. Their
// indices, and what adds what is missing: edits of the part's bytes (cut after its root) where the
// scanner read it, else edits of its elements as the parser reads them; neither when nothing is
// missing. Without a part (Zip null), the part made anew (Made).
struct TStylesPlan {
  std::vector<int> Styles;
  std::vector<TByteEdit> Bytes;
  std::int64_t End = 0;
  TXmlEdits Edits;
  std::string Made;
  bool Changed() const { return !Bytes.empty() || Edits.AtEnd || !Made.empty(); }
};

// A list of the part where the scanner read it: where markup goes in at its end (in place of the
// "/>" of an empty one), and its count attribute's value as written.
struct TListSpot {
  std::int64_t At = 0;
  bool Empty = false;
  std::string QName;
  std::int64_t CountAt = -1, CountSize = 0;
};

// What PlanStyles finds in the part.
struct TStylesFound {
  int lists[kOtherList] = {};  // how often each list is there
  int xfs = 0, numFmts = 0;    // the cell styles and number formats listed
  long long maxId = 163;
  std::map<std::string, long long> formats;  // code asked -> its first id
  std::map<long long, int> ours;             // format -> our first cell style of it
  std::string rootQName, rootPrefix;
  // Where the scanner read it: the spots of the lists added to, the start tags of the root's
  // children (rank, where), and where the root's end tag begins (for an empty root: its "/>") and
  // ends.
  bool located = false, rootEmpty = false;
  TListSpot spots[kOtherList];
  std::vector<std::pair<int, std::int64_t>> children;
  std::int64_t rootEndsAt = 0, rootEnd = 0;
};

template <class TXml>
TStylesFound FindStyles(TXml& x, const std::vector<std::string>& Codes) {
  TStylesFound f;
  f.located = std::is_same_v<TXml, TXmlScan>;
  int list = -1;  // the rank of the root's child being read
  for (typename TXml::TNode n; (n = x.Next()) != TXml::Done;) {
    if constexpr (std::is_same_v<TXml, TXmlScan>) {
      if (n == TXml::Start && x.Depth() == 0) {
        f.rootEmpty = x.Empty();
        f.rootEndsAt = f.rootEmpty ? x.TagEnd() - 2 : 0;
      }
      if (n == TXml::Start && x.Depth() == 1) {
        const int rank = ListRank(x.Name());
        f.children.emplace_back(rank, x.TagBegin());
        if (rank == kNumFmts || rank == kCellXfs) {
          TListSpot& spot = f.spots[rank];
          spot.QName = std::string(x.QName());
          spot.Empty = x.Empty();
          if (spot.Empty) spot.At = x.TagEnd() - 2;
          if (!x.AttrSpan("count", spot.CountAt, spot.CountSize)) spot.CountAt = -1;
        }
      }
      // An empty element's end comes right after its start, in the same tag.
      if (n == TXml::End && x.Depth() == 1 && (list == kNumFmts || list == kCellXfs) && !f.spots[list].Empty)
        f.spots[list].At = x.TagBegin();
      if (n == TXml::End && x.Depth() == 0) {
        if (!f.rootEmpty) f.rootEndsAt = x.TagBegin();
        f.rootEnd = x.TagEnd();
      }
    }
    // What follows the root is not read again.
    if (n == TXml::End && x.Depth() == 0) break;
    if (n == TXml::End && x.Depth() == 1) list = -1;
    if (n != TXml::Start) continue;
    if (x.Depth() == 0) {
      f.rootQName = std::string(x.QName());
      f.rootPrefix = f.rootQName.substr(0, f.rootQName.find(':') + 1);
    }
    // Ids added pass every number any reader may take an id for (" 170" too); a format or cell style
    // is found by its id as our reader takes it.
    Int64 any = 0;
    long long id = 0;
    if (const std::string v(x.Attr("numFmtId")); !v.empty() && TryStrToInt64(v, any)) f.maxId = std::max<long long>(f.maxId, any);
    if (x.Depth() == 1) {
      list = ListRank(x.Name());
      if (list < kOtherList) ++f.lists[list];
    }
    // Only the codes asked are kept: a part may list millions of others.
    if (list == kNumFmts && x.Depth() == 2 && x.Name() == "numFmt") {
      ++f.numFmts;
      if (ParseInt(x.Attr("numFmtId"), id))
        if (const std::string code(x.Attr("formatCode")); std::find(Codes.begin(), Codes.end(), code) != Codes.end())
          f.formats.emplace(code, id);
    }
    if (list == kCellXfs && x.Depth() == 2 && x.Name() == "xf") {
      if (IsOurXf(x) && ParseInt(x.Attr("numFmtId"), id)) f.ours.emplace(id, f.xfs);
      ++f.xfs;
    }
  }
  return f;
}

// What a put adds to a styles part: number formats, cell styles after padding ones that show
// General, and the counts of the lists then.
struct TStylesAdded {
  std::vector<std::pair<std::string, long long>> Formats;  // code, id
  std::vector<long long> Xfs;                              // their formats
  long long Padding = 0;
  long long FormatsThere = 0, XfsThere = 0;
  long long Count(int List) const {
    return List == kNumFmts ? FormatsThere + static_cast<long long>(Formats.size()) : XfsThere + Padding + static_cast<long long>(Xfs.size());
  }
  // What goes at the end of a list that is there.
  std::string Appended(int List, const std::string& Prefix) const {
    std::string m;
    if (List == kNumFmts)
      for (const auto& [code, id] : Formats)
        m += "<" + Prefix + "numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + XmlEscape(code) + "\"/>";
    if (List == kCellXfs) {
      for (long long i = 0; i < Padding; ++i) m += PlainXf(Prefix);
      for (long long fmt : Xfs) m += OurXf(Prefix, fmt);
    }
    return m;
  }
  // A list made anew.
  std::string Made(int List, const std::string& Prefix) const {
    const bool ours = List == kNumFmts || List == kCellXfs;
    const std::string name = Prefix + std::string(kStyleLists[List]);
    return "<" + name + " count=\"" + std::to_string(ours ? Count(List) : kListDefaultCounts[List]) + "\">" +
           (ours ? Appended(List, Prefix) : Prefixed(kListDefaults[List], Prefix)) + "</" + name + ">";
  }
};

// LastNamed: the largest cell style a number cell of a sheet kept names, -1 for none (asked only
// where a style is added). Without a part (Zip null) the plan makes one.
TStylesPlan PlanStyles(TZipReader* Zip, const std::string& Part, const std::vector<std::string>& Codes,
                       const std::function<long long()>& LastNamed) {
  TStylesFound found;
  if (Zip) {
    // The reader read the part whole before. Millions of formats take seconds through libxml2: read
    // fast where the part allows.
    try {
      TXmlScan x(*Zip, Part);
      found = FindStyles(x, Codes);
    } catch (const TXmlScan::TUnsure&) {
      TXmlStream x(*Zip, Part, false);
      found = FindStyles(x, Codes);
    }
    // Readers differ in how they join lists given twice.
    if (found.lists[kNumFmts] > 1 || found.lists[kCellXfs] > 1) Zip->Fail("the styles part gives a list of its styles twice");
  }
  TStylesPlan plan;
  std::vector<std::pair<std::string, long long>> addFormats;
  std::vector<long long> addXfs;
  std::optional<int> first;  // the index of the first style added
  for (const std::string& c : Codes) {
    long long fmt = c == "General" ? 0 : -1;
    if (const auto it = found.formats.find(c); fmt < 0 && it != found.formats.end()) fmt = it->second;
    if (fmt < 0) {
      fmt = ++found.maxId;
      found.formats.emplace(c, fmt);
      addFormats.emplace_back(c, fmt);
    }
    if (const auto it = found.ours.find(fmt); it != found.ours.end()) {
      plan.Styles.push_back(it->second);
      continue;
    }
    if (!first) {
      const long long named = LastNamed();
      first = std::max(found.xfs, 1);
      if (named + 1 > *first && named + 1 - found.xfs <= kMaxPadding) first = static_cast<int>(named + 1);
    }
    found.ours.emplace(fmt, *first + static_cast<int>(addXfs.size()));
    plan.Styles.push_back(*first + static_cast<int>(addXfs.size()));
    addXfs.push_back(fmt);
  }
  if (addFormats.empty() && addXfs.empty()) return plan;

  auto add = std::make_shared<TStylesAdded>();
  add->Formats = std::move(addFormats);
  add->Xfs = std::move(addXfs);
  add->Padding = first ? *first - found.xfs : 0;
  add->FormatsThere = found.numFmts;
  add->XfsThere = found.xfs;
  // The lists made anew: number formats where ours go into none, cell styles where there are none,
  // and what those name that the part lacks (the name of the cell style only with the cell style
  // made).
  std::vector<int> missing;
  for (int list = 0; list < kOtherList; ++list) {
    bool made = false;
    if (list == kNumFmts) made = !add->Formats.empty() && found.lists[kNumFmts] == 0;
    else if (list == kCellXfs) made = found.lists[kCellXfs] == 0;
    else if (list == kCellStyles) made = found.lists[kCellXfs] == 0 && found.lists[kCellStyles] == 0 && found.lists[kCellStyleXfs] == 0;
    else made = found.lists[kCellXfs] == 0 && found.lists[list] == 0;
    if (made) missing.push_back(list);
  }
  if (!Zip) {
    plan.Made = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (int list : missing) plan.Made += add->Made(list, "");
    plan.Made += "</styleSheet>";
    return plan;
  }

  if (found.located) {
    std::vector<TByteEdit>& edits = plan.Bytes;
    for (int list : {kNumFmts, kCellXfs}) {
      const TListSpot& s = found.spots[list];
      const std::string m = found.lists[list] ? add->Appended(list, s.QName.substr(0, s.QName.find(':') + 1)) : std::string();
      if (m.empty()) continue;
      if (s.CountAt >= 0) edits.push_back({s.CountAt, s.CountSize, std::to_string(add->Count(list))});
      if (s.Empty) edits.push_back({s.At, 2, ">" + m + "</" + s.QName + ">"});
      else edits.push_back({s.At, 0, m});
    }
    // A list made anew goes before the first list that comes after it, else before the root's end
    // (an empty root is written open and closed).
    std::string atRoot;
    for (int list : missing) {
      const auto after = std::find_if(found.children.begin(), found.children.end(), [&](const auto& c) { return c.first > list; });
      if (after != found.children.end()) edits.push_back({after->second, 0, add->Made(list, found.rootPrefix)});
      else atRoot += add->Made(list, found.rootPrefix);
    }
    if (!atRoot.empty())
      edits.push_back(found.rootEmpty ? TByteEdit{found.rootEndsAt, 2, ">" + atRoot + "</" + found.rootQName + ">"}
                                      : TByteEdit{found.rootEndsAt, 0, atRoot});
    // In order of place, edits at one place in the order made (a few lists: an insertion sort).
    for (std::size_t i = 1; i < edits.size(); ++i)
      for (std::size_t j = i; j > 0 && edits[j].At < edits[j - 1].At; --j) std::swap(edits[j], edits[j - 1]);
    plan.End = found.rootEnd;
    return plan;
  }
  // As the parser reads it: a list made goes in before the first element that comes after it, the
  // rest at the root's end, in the root's namespace.
  auto next = std::make_shared<std::size_t>(0);
  auto root = std::make_shared<std::string>();
  auto madeBefore = [add, missing, next, root](int Rank) {
    std::string m;
    for (; *next < missing.size() && missing[*next] < Rank; ++*next) m += add->Made(missing[*next], *root);
    return m;
  };
  plan.Edits.AtStart = [root](const TXmlStream& X, const std::string& Prefix) {
    if (X.Depth() == 0) *root = Prefix;
    return std::string();
  };
  plan.Edits.Before = [madeBefore](const TXmlStream& X, const std::string&) {
    return X.Depth() == 1 ? madeBefore(ListRank(X.Name())) : std::string();
  };
  plan.Edits.Attributes = [add](const TXmlStream& X, std::vector<std::pair<std::string, std::string>>& Attrs) {
    const int list = X.Depth() == 1 ? ListRank(X.Name()) : -1;
    if ((list == kNumFmts || list == kCellXfs) && !add->Appended(list, "").empty())
      for (auto& [name, value] : Attrs)
        if (name == "count") value = std::to_string(add->Count(list));
  };
  plan.Edits.AtEnd = [add, madeBefore](const std::string& Name, int Depth, const std::string& Prefix) {
    if (Depth == 0) return madeBefore(kOtherList + 1);
    const int list = Depth == 1 ? ListRank(Name) : -1;
    return list == kNumFmts || list == kCellXfs ? add->Appended(list, Prefix) : std::string();
  };
  return plan;
}

[[noreturn]] void Unreadable(const AnsiString& FileName, const Exception& E) {
  WriteFailure(FileName, "the workbook cannot be read (" + E.Message() + ")");
}

// A part written again with its edits as the package is written; a failure to read it fails the put.
void PutEdited(TZipWriter& Out, TZipReader& From, const std::string& Part, TXmlEdits Edits) {
  Out.PutStream(Part, [&From, Part, Edits]() -> TZipWriter::TPartReader {
    std::shared_ptr<TXmlEdit> edit;
    try {
      edit = std::make_shared<TXmlEdit>(From, Part, Edits);
    } catch (const EAdvGridError& e) {
      Unreadable(From.FileName(), e);
    }
    return [edit, &From](char* Buffer, std::size_t Size) -> std::size_t {
      try {
        return edit->Read(Buffer, Size);
      } catch (const EAdvGridError& e) {
        Unreadable(From.FileName(), e);
      }
    };
  });
}

// A part written again as its bytes with edits, cut at End (DeflateSplice.h); a failure to read it
// fails the put.
void PutSpliced(TZipWriter& Out, TZipReader& From, const std::string& Part, std::vector<TByteEdit> Edits, std::int64_t End) {
  Out.PutDeflated(Part, [&From, Part, Edits = std::move(Edits), End]() -> TZipWriter::TDeflated {
    std::shared_ptr<TDeflateSplice> splice;
    try {
      splice = std::make_shared<TDeflateSplice>(From, Part, Edits, End);
    } catch (const EAdvGridError& e) {
      Unreadable(From.FileName(), e);
    }
    auto read = [splice, &From](char* Buffer, std::size_t Size) -> std::size_t {
      try {
        return splice->Read(Buffer, Size);
      } catch (const EAdvGridError& e) {
        Unreadable(From.FileName(), e);
      }
    };
    return {read, [splice] { return std::make_pair(splice->Size(), splice->Crc()); }};
  });
}

bool SamePartName(std::string_view A, std::string_view B) { return SameText(A, B); }

}  // namespace

void PutXlsxSheet(const AnsiString& FileName, const AnsiString& SheetName, int StartRow, const TSheetData& Data) {
  std::unique_ptr<TXlsxWorkbook> old;
  std::string workbookPart, relsPart, stylesPart;
  std::string sheetPart;      // the part of the sheet of that name, when there is one
  std::size_t ours = 0;       // its place among the worksheets
  Int64 ourTab = -1;          // its place among all sheets (local names count so)
  std::set<std::string> ids;  // of the workbook's relationships
  std::map<std::string, int> before, after;  // the parts reachable, before the put and after it
  std::optional<TRelationship> calcChain;
  long long maxSheetId = 0;
  int names = 0, namesDropped = 0;
  bool selected = false, other = false;
  std::vector<TDateShown> oldDates;
  const std::u16string name = CellTextToUtf16(SheetName);
  try {
    old = OpenXlsxWorkbook(std::make_unique<TZipReader>(FileName));
    TZipReader& zip = old->Zip();
    workbookPart = old->WorkbookPart();
    relsPart = zip.StoredName(RelationshipsPart(workbookPart));
    std::map<std::string, std::string> targets;
    for (const TRelationship& r : old->Relationships()) {
      if (r.Is("worksheet")) targets[r.Id] = r.Target;
      if (r.Is("calcChain")) calcChain = r;
      if (r.Is("styles")) stylesPart = r.Target;
    }
    // Every relationship's id, an external one's too: ours takes one of none.
    TXmlStream idsOf(zip, relsPart);
    for (TXmlStream::TNode n; (n = idsOf.Next()) != TXmlStream::Done;)
      if (n == TXmlStream::Start && idsOf.Name() == "Relationship") ids.insert(idsOf.Attr("Id"));
    // Where the styles do not read no sheet reads, nor would ours; where the shared strings do not,
    // the sheets that name them do not read.
    oldDates = old->DateStyles();
    old->CheckSharedStrings();
    TXmlStream x(zip, workbookPart);
    std::size_t worksheets = 0;
    Int64 tab = 0;
    std::vector<Int64> localNames;  // the sheet each built-in range name is local to
    for (TXmlStream::TNode n; (n = x.Next()) != TXmlStream::Done;) {
      if (n != TXmlStream::Start) continue;
      if (x.Name() == "definedName") {
        ++names;
        Int64 local = -1;
        if (RangeBuiltInName(x.Attr("name")) && TryStrToInt64(x.Attr("localSheetId"), local)) localNames.push_back(local);
        continue;
      }
      if (x.Name() != "sheet") continue;
      maxSheetId = std::max<long long>(maxSheetId, StrToIntDef(x.Attr("sheetId"), 0));
      // The first sheet of the name, letter case aside, takes ours; a chart sheet cannot.
      const bool worksheet = targets.count(x.Attr("id")) > 0;
      if (sheetPart.empty() && !other && SameSheetName(Utf8ToWide(x.Attr("name")), name)) {
        if (worksheet) {
          sheetPart = targets[x.Attr("id")];
          ours = worksheets;
          ourTab = tab;
        } else {
          other = true;
        }
      }
      worksheets += worksheet;
      ++tab;
    }
    namesDropped = static_cast<int>(std::count(localNames.begin(), localNames.end(), ourTab));
    // The sheet replaced keeps its tab selected.
    if (!sheetPart.empty()) {
      TXmlStream oldSheet(zip, sheetPart);
      for (TXmlStream::TNode n; (n = oldSheet.Next()) != TXmlStream::Done;)
        if (n == TXmlStream::Start && (oldSheet.Name() == "sheetView" || oldSheet.Name() == "sheetData")) {
          selected = oldSheet.Name() == "sheetView" && XmlTrue(oldSheet.Attr("tabSelected"));
          break;
        }
    }
    before = Reachable(zip, workbookPart, [](const std::string&, const TRelationship&) { return true; });
    // After a sheet is replaced, its own relationships are gone, and the calculation chain's.
    if (!sheetPart.empty())
      after = Reachable(zip, workbookPart, [&](const std::string& From, const TRelationship& R) {
        return From != sheetPart && !(From == workbookPart && calcChain && R.Id == calcChain->Id);
      });
  } catch (const Exception& e) {
    Unreadable(FileName, e);
  }
  if (other) WriteFailure(FileName, "the workbook has a chart or macro sheet of that name");
  const auto notAsAWorkbook = [&] { WriteFailure(FileName, "the workbook's parts are not as a workbook's"); };
  // A part written, or named in the workbook's relationships and dropped from them, is one no other
  // relationship names.
  const auto alone = [&](const std::string& Part) { return before.count(Part) && before.at(Part) == 1; };
  TZipReader& zip = old->Zip();

  // The sheets our reader lists after the put: the same, ours in place of the one replaced or after them.
  std::vector<AnsiString> sheetNames = old->SheetNames();
  std::vector<std::string> parts = old->SheetParts();
  const bool adding = sheetPart.empty();
  TXmlEdits workbookEdits, relsEdits, typesEdits;
  // What goes into the workbook's relationships and the content types (each into its list; that
  // none was put is seen in the read-back), and the parts whose content type is named anew.
  std::vector<std::string> relationships, overrides;
  std::set<std::string> typesDropped, typesNamed;
  auto freshId = [&ids] {
    int k = static_cast<int>(ids.size()) + 1;
    while (ids.count("rId" + std::to_string(k))) ++k;
    return *ids.insert("rId" + std::to_string(k)).first;
  };
  // A part named anew replaces what the content types said of that name (a stale entry of a part
  // not there, which some writers leave).
  auto nameType = [&](const std::string& Part, const char* Type) {
    overrides.push_back("Override PartName=\"/" + Part + "\" ContentType=\"" + Type + "\"/>");
    typesNamed.insert(Part);
    typesDropped.insert(Part);
  };
  if (adding) {
    int n = 1;
    const std::string folder = workbookPart.substr(0, workbookPart.rfind('/') + 1);
    auto partOf = [&](int k) { return folder + "worksheets/sheet" + std::to_string(k) + ".xml"; };
    while (before.count(partOf(n)) || zip.Has(partOf(n)) || zip.Has(RelationshipsPart(partOf(n)))) ++n;
    sheetPart = partOf(n);
    ours = sheetNames.size();
    sheetNames.push_back(CellTextFromWide(name));
    parts.push_back(sheetPart);
    const std::string id = freshId();
    const std::string sheet = "sheet xmlns:r=\"" + std::string(kRelationshipsNs) + "\" name=\"" + XmlEscape(CellTextToUtf8(SheetName)) +
                              "\" sheetId=\"" + std::to_string(maxSheetId + 1) + "\" r:id=\"" + id + "\"/>";
    relationships.push_back("Relationship Id=\"" + id + "\" Type=\"" + kWorksheetType + "\" Target=\"worksheets/sheet" +
                            std::to_string(n) + ".xml\"/>");
    nameType(sheetPart, kWorksheetContent);
    workbookEdits.AtEnd = [sheet](const std::string& Name, int Depth, const std::string& Prefix) {
      return Depth == 1 && Name == "sheets" ? "<" + Prefix + sheet : std::string();
    };
  } else if (ours >= parts.size() || parts[ours] != sheetPart || !alone(sheetPart)) {
    notAsAWorkbook();
  }

  // What only the sheet replaced (or the calculation chain) named goes: from the package and from the
  // content types.
  std::set<std::string> removed;
  for (const auto& [part, count] : before)
    if (!adding && (!after.count(part) || part == zip.StoredName(RelationshipsPart(sheetPart)))) removed.insert(part);
  if (!adding && calcChain && removed.count(calcChain->Target)) {
    if (!alone(calcChain->Target)) notAsAWorkbook();
    const std::string id = calcChain->Id;
    relsEdits.Drop = [id](const TXmlStream& X) { return X.Depth() == 1 && X.Name() == "Relationship" && X.Attr("Id") == id; };
  }
  typesDropped.insert(removed.begin(), removed.end());
  // The sheet's own print and filter ranges go with it (the whole list, where they were all it held).
  if (!adding && namesDropped > 0) {
    const bool all = namesDropped == names;
    workbookEdits.Drop = [ourTab, all](const TXmlStream& X) {
      if (X.Depth() == 1 && X.Name() == "definedNames") return all;
      Int64 local = -1;
      return X.Depth() == 2 && X.Name() == "definedName" && RangeBuiltInName(X.Attr("name")) &&
             TryStrToInt64(X.Attr("localSheetId"), local) && local == ourTab;
    };
  }

  // Dates need their styles in the workbook's styles part, which is made where there is none. A cell
  // without a style takes the first: where that shows a date, numbers take one that does not.
  bool dates = false, numbers = false;
  for (const auto& row : Data.Rows)
    for (const TSheetValue& v : row) {
      dates = dates || v.Kind == TCellKind::Date;
      numbers = numbers || v.Kind == TCellKind::Number;
    }
  TOurStyles ourStyles;
  std::vector<std::string> codes;
  const bool hasStyles = !stylesPart.empty() && zip.Has(stylesPart);
  if (dates) codes.assign(std::begin(kDateFormatCodes), std::end(kDateFormatCodes));
  if (numbers && !oldDates.empty() && oldDates[0] != TDateShown::None) {
    if (const auto plain = std::find(oldDates.begin(), oldDates.end(), TDateShown::None); plain != oldDates.end())
      ourStyles.Numbers = static_cast<int>(plain - oldDates.begin());
    else
      codes.push_back("General");
  }
  // Our styles go after the largest one a number of a sheet kept names (one past the list shows no
  // date, and must not come to show ours).
  std::optional<long long> lastNamed;
  const auto lastNamedStyle = [&]() {
    if (!lastNamed) {
      lastNamed = -1;
      for (std::size_t i = 0; i < old->SheetParts().size(); ++i) {
        if (!adding && i == ours) continue;
        try {
          lastNamed = std::max(*lastNamed, old->LastNumberStyle(static_cast<int>(i)));
        } catch (const Exception&) {
          // A sheet that did not read holds nothing to keep.
        }
      }
    }
    return *lastNamed;
  };
  std::optional<TStylesPlan> styles;
  try {
    if (!codes.empty()) styles = PlanStyles(hasStyles ? &zip : nullptr, stylesPart, codes, lastNamedStyle);
  } catch (const Exception& e) {
    Unreadable(FileName, e);
  }
  if (styles) {
    if (dates) ourStyles.Dates = std::array<int, 3>{styles->Styles[0], styles->Styles[1], styles->Styles[2]};
    if (codes.back() == "General") ourStyles.Numbers = styles->Styles.back();
  }
  if (styles && !styles->Made.empty()) {
    // A styles part made anew: named by the workbook's relationships (where none names one) and
    // the content types.
    if (stylesPart.empty()) {
      const std::string folder = workbookPart.substr(0, workbookPart.rfind('/') + 1);
      int n = 0;
      auto partOf = [&](int k) { return folder + "styles" + (k ? std::to_string(k) : std::string()) + ".xml"; };
      while (zip.Has(partOf(n)) || zip.Has(RelationshipsPart(partOf(n)))) ++n;
      stylesPart = partOf(n);
      relationships.push_back("Relationship Id=\"" + freshId() + "\" Type=\"" + kStylesType + "\" Target=\"" +
                              stylesPart.substr(folder.size()) + "\"/>");
    }
    nameType(stylesPart, kStylesContent);
  }
  // Elements put at the end of a part's root, in its namespace.
  const auto atRootEnd = [](std::vector<std::string> Elements) {
    return [Elements](const std::string&, int Depth, const std::string& Prefix) {
      std::string m;
      for (const std::string& e : Elements) m += Depth == 0 ? "<" + Prefix + e : std::string();
      return m;
    };
  };
  if (!relationships.empty()) relsEdits.AtEnd = atRootEnd(relationships);
  if (!overrides.empty()) typesEdits.AtEnd = atRootEnd(overrides);
  if (!typesDropped.empty())
    typesEdits.Drop = [typesDropped](const TXmlStream& X) {
      if (X.Depth() != 1 || X.Name() != "Override") return false;
      const std::string part = X.Attr("PartName");
      return std::any_of(typesDropped.begin(), typesDropped.end(), [&](const std::string& r) { return SamePartName("/" + r, part); });
    };
  TCellDigest expect;
  const std::string sheet = SheetXml(StartRow, Data, ourStyles, old->Date1904(), selected, expect);

  TZipWriter out(FileName, true);
  if (styles && !styles->Made.empty()) {
    out.Put(stylesPart, styles->Made);
  } else if (styles && styles->Changed()) {
    if (!alone(stylesPart)) notAsAWorkbook();
    if (!styles->Bytes.empty()) PutSpliced(out, zip, stylesPart, styles->Bytes, styles->End);
    else PutEdited(out, zip, stylesPart, styles->Edits);
  }
  const auto edited = [](const TXmlEdits& E) { return E.Drop || E.AtStart || E.AtEnd; };
  if (edited(workbookEdits)) PutEdited(out, zip, workbookPart, workbookEdits);
  if (edited(relsEdits)) PutEdited(out, zip, relsPart, relsEdits);
  if (edited(typesEdits)) PutEdited(out, zip, zip.StoredName("[Content_Types].xml"), typesEdits);
  for (const std::string& part : removed) out.Remove(part);

  out.Put(sheetPart, sheet);

  // The package is read back before it replaces the file: the other sheets as they were (their
  // parts, the shared strings and the date system the same, their cell styles showing dates as they
  // did, one past the list a number names not made a date), ours as written, the types of the parts
  // added named.
  out.Commit([&](std::unique_ptr<TZipReader> Zip) {
    bool same = false;
    try {
      const auto back = OpenXlsxWorkbook(std::move(Zip));
      same = back->SheetNames() == sheetNames && back->SheetParts() == parts &&
             back->SharedStringsPart() == old->SharedStringsPart() && back->Date1904() == old->Date1904();
      const std::vector<TDateShown>& after = same ? back->DateStyles() : oldDates;
      same = same && after.size() >= oldDates.size() && std::equal(oldDates.begin(), oldDates.end(), after.begin());
      // The first style added that shows a date, which a number of another sheet may name.
      std::size_t added = oldDates.size();
      while (same && added < after.size() && after[added] == TDateShown::None) ++added;
      if (same && added < after.size()) same = lastNamedStyle() < static_cast<long long>(added);
      same = same && SheetDigest(*back, static_cast<int>(ours)) == expect;
      if (same && !typesNamed.empty()) {
        TXmlStream t(back->Zip(), "[Content_Types].xml");
        std::size_t listed = 0;
        for (TXmlStream::TNode n; (n = t.Next()) != TXmlStream::Done;)
          if (n == TXmlStream::Start && t.Name() == "Override")
            listed += std::any_of(typesNamed.begin(), typesNamed.end(), [&](const std::string& p) { return SamePartName(t.Attr("PartName"), "/" + p); });
        same = listed == typesNamed.size();
      }
    } catch (const Exception&) {
      same = false;  // what does not read back is not as it was
    }
    if (!same) WriteFailure(FileName, "the workbook is damaged (its sheets would not read back as they are)");
  });
}

}  // namespace office
