// The visual-properties file (one "key=value" line per look property) and the print settings
// section of an INI file.
#include <optional>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/grid/AdvGrid.h"

namespace {

// Carries a grid's looks to and from a text file of key=value lines, and its print settings to and
// from one section of an INI file. For the looks a single table drives both directions: each path
// is resolved to an object and a property, saving turns the value into text by its kind, and
// loading looks the text up and converts it back. Loading runs in two passes, so the grid is not
// touched until every line has converted. The print settings use no table: the save and load
// methods spell out the same keys by hand, and loading sets each value as it is read.
enum TLookKind { lkColor, lkBool, lkInt, lkByte, lkStyle, lkName, lkEnum };

// Key serves twice, as the text before "=" in the file and as the property path from the grid, so
// renaming one changes the file format too. Kind has to fit the property's real type, as nothing
// checks it: lkStyle makes the code cast the path's object to TFont.
struct TLookEntry {
  const char* Key;
  TLookKind Kind;
};

// F has to be a string literal, because the compiler joins it to the suffix: "FixedFont" gives the
// keys "FixedFont.Color", "FixedFont.Style", "FixedFont.Size" and "FixedFont.Name".
#define RK4T_FONT_LINES(F) {F ".Color", lkColor}, {F ".Style", lkStyle}, {F ".Size", lkInt}, {F ".Name", lkName}

// The lines in file order.
constexpr TLookEntry kLookEntries[] = {
    {"Color", lkColor},
    {"HintColor", lkColor},
    {"SelectionColor", lkColor},
    {"SelectionColorTo", lkColor},
    {"SelectionMirrorColor", lkColor},
    {"SelectionMirrorColorTo", lkColor},
    {"SelectionTextColor", lkColor},
    {"URLColor", lkColor},
    {"URLShow", lkBool},
    {"ScrollColor", lkColor},
    {"ActiveRowColor", lkColor},
    {"ActiveRowShow", lkBool},
    {"ActiveCellShow", lkBool},
    RK4T_FONT_LINES("Font"),
    {"ActiveCellColor", lkColor},
    {"ActiveCellColorTo", lkColor},
    RK4T_FONT_LINES("ActiveCellFont"),
    RK4T_FONT_LINES("FixedFont"),
    {"Balloon.BackgroundColor", lkColor},
    {"Balloon.TextColor", lkColor},
    {"Balloon.Transparency", lkByte},
    {"Bands.PrimaryColor", lkColor},
    {"Bands.SecondaryColor", lkColor},
    {"Bands.Active", lkBool},
    {"SortSettings.IndexColor", lkColor},
    {"FloatingFooter.Color", lkColor},
    {"ControlLook.CheckSize", lkInt},
    {"ControlLook.Color", lkColor},
    {"ControlLook.CommentColor", lkColor},
    {"ControlLook.ControlStyle", lkEnum},
    {"ControlLook.FixedGradientFrom", lkColor},
    {"ControlLook.FixedGradientTo", lkColor},
    {"ControlLook.RadioSize", lkInt},
    {"ControlLook.FlatButton", lkBool},
    {"ControlLook.ProgressBorderColor", lkColor},
    {"ControlLook.ProgressXP", lkBool},
    {"Look", lkEnum},
    {"SearchFooter.Color", lkColor},
    {"SearchFooter.ColorTo", lkColor},
    {"Grouping.HeaderColor", lkColor},
    {"Grouping.HeaderColorTo", lkColor},
    {"Grouping.HeaderTextColor", lkColor},
    {"Grouping.HeaderUnderline", lkBool},
    {"Grouping.HeaderLineColor", lkColor},
    {"Grouping.HeaderLineWidth", lkInt},
    {"Grouping.SummaryColor", lkColor},
    {"Grouping.SummaryColorTo", lkColor},
    {"Grouping.SummaryTextColor", lkColor},
    {"Grouping.SummaryLine", lkBool},
    {"Grouping.SummaryLineColor", lkColor},
    {"Grouping.SummaryLineWidth", lkInt},
    {"GridLineColor", lkColor},
    {"GridFixedLineColor", lkColor},
    {"BackGround.Top", lkInt},
    {"BackGround.Left", lkInt},
    {"BackGround.Display", lkEnum},
    {"BackGround.Cells", lkEnum},
    {"BackGround.Color", lkColor},
    {"BackGround.ColorTo", lkColor},
};
#undef RK4T_FONT_LINES

// The index is cast to TFontStyle, so the names must stay in that enumeration's order. Convert
// finds them by substring search, which works because no name is part of another.
constexpr const char* kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Object is the owner of the last property on the path: for "Font.Style" it is the font, not the
// grid. The pointers are borrowed, so a target is good only while that object lives.
struct TTarget {
  TObject* Object = nullptr;
  PPropInfo Prop = nullptr;
};

// Raises rather than return a half-filled target, so the callers use both pointers without testing
// them.
TTarget Resolve(TAdvStringGrid* G, const char* Key) {
  TTarget t;
  t.Prop = FindPropPath(G, Key, t.Object);
  if (!t.Prop || !t.Object) throw Exception("Property %s does not exist", {AnsiString(Key)});
  return t;
}

// The text has to be something Convert reads back for the same kind, so a change to one needs the
// matching change in the other.
AnsiString ValueText(const TTarget& T, TLookKind Kind) {
  switch (Kind) {
    case lkColor: return ColorToString(static_cast<TColor>(GetOrdProp(T.Object, T.Prop)));
    case lkBool: return GetOrdProp(T.Object, T.Prop) ? "true" : "false";
    case lkInt:
    case lkByte: return IntToStr(static_cast<int>(GetOrdProp(T.Object, T.Prop)));
    case lkStyle: {
      // The set is taken from the font itself instead of through the property. Bold with underline
      // gives "fsBold,fsUnderline"; a plain font gives an empty value.
      const TFontStyles styles = static_cast<TFont*>(T.Object)->GetStyle();
      AnsiString s;
      for (int i = 0; i < 4; ++i)
        if (styles.Contains(static_cast<TFontStyle>(i))) s += (s.empty() ? "" : ",") + AnsiString(kStyleNames[i]);
      return s;
    }
    case lkName: return GetStrProp(T.Object, T.Prop);
    case lkEnum: return GetEnumName(T.Prop->PropType, static_cast<int>(GetOrdProp(T.Object, T.Prop)));
  }
  return AnsiString();
}

// A value converted for its property: the ordinal, the text, or nothing (an unknown enumerator
// keeps the property's value). Conversion errors raise here, before anything is set.
struct TConverted {
  // Holds colours, switches (0 or 1), numbers, bytes and enumerators alike. At most one of the
  // three members is filled.
  std::optional<Int64> Ord;
  std::optional<AnsiString> Text;
  std::optional<TFontStyles> Style;
};

// V is empty both for a missing line and for a line with nothing after "=". A colour then becomes
// clNone, a switch false, a style the empty set and a name empty text, while an enumerator stays
// unset. Numbers have no such fallback: their text goes to StrToInt as it is.
TConverted Convert(const TTarget& T, TLookKind Kind, const AnsiString& V) {
  TConverted c;
  switch (Kind) {
    case lkColor: c.Ord = V.empty() ? Int64(clNone) : Int64(StringToColor(V)); break;
    // Anything but "true", in whatever letter case, counts as false, "1" and "yes" included.
    case lkBool: c.Ord = UpperCase(V) == "TRUE"; break;
    case lkInt: c.Ord = StrToInt(V); break;
    // Keeps the low eight bits instead of refusing a larger number: 300 becomes 44, and -1 becomes
    // 255.
    case lkByte: c.Ord = StrToInt(V) & 0xFF; break;
    case lkStyle: {
      TFontStyles s;
      // Separators and order do not matter in this search, but letter case does.
      for (int i = 0; i < 4; ++i)
        if (V.find(kStyleNames[i]) != AnsiString::npos) s.Include(static_cast<TFontStyle>(i));
      // Filled even when no name was found, so an empty style line clears the font's styles on
      // loading.
      c.Style = s;
      break;
    }
    case lkName: c.Text = V; break;
    case lkEnum: {
      const int e = GetEnumValue(T.Prop->PropType, V);
      if (e >= 0 && !V.empty()) c.Ord = e;
      break;
    }
  }
  return c;
}

// The value of the first line whose part before the first "=" is Key, letter case ignored.
AnsiString LookupValue(const std::vector<AnsiString>& Lines, const AnsiString& Key) {
  for (const AnsiString& line : Lines) {
    const std::size_t eq = line.find('=');
    // The split is at the first "=", so "TitleX=a=b" yields "a=b". Nothing is trimmed: a blank
    // before the "=" belongs to the key and prevents a match.
    if (eq != AnsiString::npos && SameText(line.substr(0, eq), Key)) return line.substr(eq + 1);
  }
  return AnsiString();
}

}  // namespace

void TAdvStringGrid::SaveVisualProps(const AnsiString& FileName) {
  std::vector<AnsiString> lines;
  // Every value is fetched before the file is opened, so a path that fails to resolve raises
  // without touching an existing file.
  for (const TLookEntry& e : kLookEntries) lines.push_back(AnsiString(e.Key) + "=" + ValueText(Resolve(this, e.Key), e.Kind));
  try {
    WriteTextLines(FileName, lines);
  } catch (const EStreamError&) {
    throw Exception("Cannot Create " + FileName);
  }
}

void TAdvStringGrid::LoadVisualProps(const AnsiString& FileName) {
  std::vector<AnsiString> lines;
  try {
    lines = ReadTextLines(FileName);
  } catch (const EFOpenError&) {
    throw Exception("Cannot open file " + FileName);
  }
  // The grid-line colours are applied right after the search footer's colours.
  std::vector<std::size_t> order;
  const std::size_t n = std::size(kLookEntries);
  // n stands for "not found". The steps below need "GridLineColor" in the table with
  // "GridFixedLineColor" directly after it, since the second is reached as gridLines + 1.
  std::size_t gridLines = n;
  for (std::size_t i = 0; i < n; ++i)
    if (AnsiString(kLookEntries[i].Key) == "GridLineColor") gridLines = i;
  for (std::size_t i = 0; i < n; ++i) {
    // The pair is left out at its own place and put in after "SearchFooter.ColorTo". If that key
    // left the table, the two line colours would never be applied.
    if (i == gridLines || i == gridLines + 1) continue;
    order.push_back(i);
    if (AnsiString(kLookEntries[i].Key) == "SearchFooter.ColorTo") order.insert(order.end(), {gridLines, gridLines + 1});
  }
  // The whole file is converted first: a bad value raises and the grid keeps every look it had.
  std::vector<std::pair<TTarget, TConverted>> values;
  for (std::size_t i : order) {
    const TLookEntry& e = kLookEntries[i];
    const TTarget t = Resolve(this, e.Key);
    // The writer's "Balloon.BackgroundColor" is looked up as "Balloon.BackGroundColor": the case is
    // ignored anyway.
    const AnsiString key = AnsiString(e.Key) == "Balloon.BackgroundColor" ? "Balloon.BackGroundColor" : e.Key;
    values.emplace_back(t, Convert(t, e.Kind, LookupValue(lines, key)));
  }
  // Setting follows the order built above. An entry with nothing filled, such as an unknown
  // enumerator, is passed over.
  for (auto& [t, c] : values) {
    if (c.Style) static_cast<TFont*>(t.Object)->SetStyle(*c.Style);
    else if (c.Text) SetStrProp(t.Object, t.Prop, *c.Text);
    else if (c.Ord) SetOrdProp(t.Object, t.Prop, *c.Ord);
  }
}

namespace {

AnsiString YN(bool Value) { return Value ? "Y" : "N"; }

void WriteFont(TCustomIniFile& Ini, const AnsiString& Section, const AnsiString& Prefix, TFont* F) {
  Ini.WriteString(Section, Prefix + "Name", F->GetName());
  Ini.WriteInteger(Section, Prefix + "Size", F->GetSize());
  const TFontStyles s = F->GetStyle();
  // One bit for each style, so bold with underline is stored as 1 + 4 = 5. ReadFont tests the same
  // bits.
  Ini.WriteInteger(Section, Prefix + "Style",
                   (s.Contains(fsBold) ? 1 : 0) + (s.Contains(fsItalic) ? 2 : 0) + (s.Contains(fsUnderline) ? 4 : 0) +
                       (s.Contains(fsStrikeOut) ? 8 : 0));
  // Stored as a plain number, unlike the visual properties, which go through ColorToString.
  Ini.WriteInteger(Section, Prefix + "Color", static_cast<Integer>(F->GetColor()));
}

// Missing keys do not keep the font's name, size or colour: they become Arial, 10 and 0, which is
// black.
void ReadFont(TCustomIniFile& Ini, const AnsiString& Section, const AnsiString& Prefix, TFont* F) {
  F->SetName(Ini.ReadString(Section, Prefix + "Name", "Arial"));
  F->SetSize(Ini.ReadInteger(Section, Prefix + "Size", 10));
  const int bits = Ini.ReadInteger(Section, Prefix + "Style", 0);
  // The styles read are added to the font's own: a style the file leaves out is kept.
  TFontStyles s = F->GetStyle();
  // Higher bits are ignored, so 21 (16 + 4 + 1) adds bold and underline just as 5 does.
  if (bits & 1) s.Include(fsBold);
  if (bits & 2) s.Include(fsItalic);
  if (bits & 4) s.Include(fsUnderline);
  if (bits & 8) s.Include(fsStrikeOut);
  F->SetStyle(s);
  F->SetColor(static_cast<TColor>(Ini.ReadInteger(Section, Prefix + "Color", 0)));
}

}  // namespace

// The keys must match those in LoadPrintSettings letter for letter; some differ from the
// property's name, such as "UseDisplFont" for UseDisplayFont.
void TAdvStringGrid::SavePrintSettings(const AnsiString& FileName, const AnsiString& Section) {
  TPrintSettings* p = FPrintSettings.get();
  TMemIniFile ini(FileName);
  ini.WriteInteger(Section, "ColumnSpacing", p->GetColumnSpacing());
  ini.WriteInteger(Section, "RowSpacing", p->GetRowSpacing());
  ini.WriteInteger(Section, "TitleSpacing", p->GetTitleSpacing());
  ini.WriteInteger(Section, "FixedHeight", p->GetFixedHeight());
  ini.WriteInteger(Section, "FixedWidth", p->GetFixedWidth());
  ini.WriteString(Section, "Centered", YN(p->GetCentered()));
  ini.WriteString(Section, "NoAutoSize", YN(p->GetNoAutoSize()));
  ini.WriteString(Section, "UseFixedHeight", YN(p->GetUseFixedHeight()));
  ini.WriteString(Section, "UseFixedWidth", YN(p->GetUseFixedWidth()));
  ini.WriteString(Section, "RepeatFixedRows", YN(p->GetRepeatFixedRows()));
  ini.WriteString(Section, "RepeatFixedCols", YN(p->GetRepeatFixedCols()));
  ini.WriteString(Section, "UseDisplFont", YN(p->GetUseDisplayFont()));
  ini.WriteString(Section, "UseDefOrientation", YN(p->GetUseDefaultOrientation()));
  // The enumerated settings from here on are stored by ordinal, so reordering their enumerators
  // would change what existing files mean.
  ini.WriteInteger(Section, "Borders", p->GetBorders());
  ini.WriteInteger(Section, "BorderStyle", p->GetBorderStyle());
  ini.WriteInteger(Section, "Date", p->GetDate());
  ini.WriteInteger(Section, "PageNr", p->GetPageNr());
  ini.WriteInteger(Section, "Title", p->GetTitle());
  ini.WriteInteger(Section, "Time", p->GetTime());
  ini.WriteString(Section, "DateFormat", p->GetDateFormat());
  ini.WriteString(Section, "TitleText", p->GetTitleText());
  ini.WriteInteger(Section, "FooterSize", p->GetFooterSize());
  ini.WriteInteger(Section, "HeaderSize", p->GetHeaderSize());
  ini.WriteInteger(Section, "LeftSize", p->GetLeftSize());
  ini.WriteInteger(Section, "RightSize", p->GetRightSize());
  ini.WriteInteger(Section, "FitToPage", p->GetFitToPage());
  WriteFont(ini, Section, "Font", p->GetFont());
  WriteFont(ini, Section, "HeaderFont", p->GetHeaderFont());
  WriteFont(ini, Section, "FooterFont", p->GetFooterFont());
  ini.WriteString(Section, "PageNumSep", p->GetPageNumSep());
  ini.WriteString(Section, "PageSuffix", p->GetPageSuffix());
  ini.WriteString(Section, "PagePrefix", p->GetPagePrefix());
  ini.WriteInteger(Section, "Orientation", p->GetOrientation());
  // An INI value has to fit on one line, so the line breaks are converted here and turned back by
  // CLFToLF on loading.
  ini.WriteString(Section, "TitleLines", LFToCLF(p->GetTitleLines()->GetText()));
  // TMemIniFile collects the writes in memory; without this call nothing reaches the disk.
  ini.UpdateFile();
}

void TAdvStringGrid::LoadPrintSettings(const AnsiString& FileName, const AnsiString& Section) {
  TPrintSettings* p = FPrintSettings.get();
  TMemIniFile ini(FileName);
  // The comparison is exact: "y" or "Yes" reads as false. The default counts for a missing key,
  // not for an odd value.
  auto yes = [&](const char* Key, const char* Default) { return ini.ReadString(Section, Key, Default) == "Y"; };
  p->SetColumnSpacing(ini.ReadInteger(Section, "ColumnSpacing", 20));
  p->SetRowSpacing(ini.ReadInteger(Section, "RowSpacing", 20));
  p->SetTitleSpacing(ini.ReadInteger(Section, "TitleSpacing", 20));
  p->SetFixedHeight(ini.ReadInteger(Section, "FixedHeight", 0));
  p->SetFixedWidth(ini.ReadInteger(Section, "FixedWidth", 0));
  p->SetCentered(yes("Centered", "Y"));
  p->SetNoAutoSize(yes("NoAutoSize", "N"));
  p->SetUseFixedHeight(yes("UseFixedHeight", "N"));
  p->SetUseFixedWidth(yes("UseFixedWidth", "N"));
  p->SetRepeatFixedRows(yes("RepeatFixedRows", "N"));
  p->SetRepeatFixedCols(yes("RepeatFixedCols", "N"));
  p->SetUseDisplayFont(yes("UseDisplFont", "N"));
  p->SetUseDefaultOrientation(yes("UseDefOrientation", "N"));
  p->SetDateFormat(ini.ReadString(Section, "DateFormat", ""));
  p->SetTitleText(ini.ReadString(Section, "TitleText", ""));
  p->SetFooterSize(ini.ReadInteger(Section, "FooterSize", 100));
  p->SetHeaderSize(ini.ReadInteger(Section, "HeaderSize", 100));
  p->SetLeftSize(ini.ReadInteger(Section, "LeftSize", 100));
  p->SetRightSize(ini.ReadInteger(Section, "RightSize", 100));
  p->SetPageNumSep(ini.ReadString(Section, "PageNumSep", ""));
  p->SetPageSuffix(ini.ReadString(Section, "PageSuffix", ""));
  p->SetPagePrefix(ini.ReadString(Section, "PagePrefix", ""));
  // A number outside 0 to Max leaves the current setting alone, whereas a missing key reads as 0
  // and sets the enumerator with that value. Max has to follow the enumeration when it grows.
  auto inRange = [&](const char* Key, int Max, auto Set) {
    const int v = ini.ReadInteger(Section, Key, 0);
    if (v >= 0 && v <= Max) Set(v);
  };
  inRange("Borders", 8, [&](int v) { p->SetBorders(static_cast<TPrintBorders>(v)); });
  inRange("BorderStyle", 6, [&](int v) { p->SetBorderStyle(static_cast<TPenStyle>(v)); });
  // Unlike inRange, this does not keep the old setting: a missing key, 0 or 7 gives ppNone.
  auto position = [&](const char* Key) {
    const int v = ini.ReadInteger(Section, Key, 0);
    return v >= 1 && v <= 6 ? static_cast<TPrintPosition>(v) : ppNone;
  };
  p->SetDate(position("Date"));
  p->SetPageNr(position("PageNr"));
  p->SetTitle(position("Title"));
  p->SetTime(position("Time"));
  inRange("FitToPage", 4, [&](int v) { p->SetFitToPage(static_cast<TFitToPage>(v)); });
  ReadFont(ini, Section, "Font", p->GetFont());
  ReadFont(ini, Section, "HeaderFont", p->GetHeaderFont());
  ReadFont(ini, Section, "FooterFont", p->GetFooterFont());
  p->GetTitleLines()->SetText(CLFToLF(ini.ReadString(Section, "TitleLines", "")));
  const int orientation = ini.ReadInteger(Section, "Orientation", 0);
  // A missing key means portrait. A number other than 0 and 1 leaves the orientation as it was.
  if (orientation == 0) p->SetOrientation(poPortrait);
  else if (orientation == 1) p->SetOrientation(poLandscape);
}
