// Filter expressions, the cell-value routines and the small text routines on arbitrary texts: the first byte picks the case
// rule and the separators, the rest is the condition, a line feed, and the cell text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/FilterExpr.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/drawing/WideText.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void Settings(std::uint8_t flags) {
  static const char decimals[] = {',', '.'};
  static const char thousands[] = {' ', ',', '.', '\xA0'};
  static const char dates[] = {'.', '/', '-', ','};
  static const char* formats[] = {"dd.mm.yyyy", "m/d/yyyy", "yyyy-mm-dd", "x"};
  FormatSettings.DecimalSeparator = decimals[flags & 1];
  FormatSettings.ThousandSeparator = thousands[(flags >> 1) & 3];
  FormatSettings.DateSeparator = dates[(flags >> 3) & 3];
  FormatSettings.ShortDateFormat = formats[(flags >> 5) & 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  Settings(flags);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t nl = rest.find('\n');
  const AnsiString expression(rest.substr(0, nl));
  const AnsiString cell(nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1));

  const bool caseSensitive = flags & 0x80;
  MatchStrEx(expression, cell, caseSensitive);
  MatchStr(expression, cell, caseSensitive);
  Matches(expression.c_str(), cell.c_str());
  // An empty condition matches exactly the empty text (a zero byte ends the cell for the matcher).
  Require(MatchStrEx("", cell, caseSensitive) == (cell.find('\0') == 0 || cell.empty()));

  TextType(cell, true);
  IsType(cell);
  IsDateStr(cell);
  RemoveSeps(cell);
  FixDecimalSeparator(cell);
  try {
    StrToShortDateEU(cell);
    StrToShortdateUS(cell);
  } catch (const EConvertError&) {
    // an impossible date is the one error these raise
  }

  // Codecs: the wide text round-trips, and the file and CSV forms come back for plain line breaks.
  WideString w = DecodeWideStr(cell);
  Require(DecodeWideStr(EncodeWideStr(w)) == w);
  if (cell.find_first_of("\t\b\v") == AnsiString::npos) {
    AnsiString crlf;
    for (char c : cell)
      if (c != '\r' && c != '\n') crlf += c;
      else if (c == '\n') crlf += "\r\n";
    if (crlf.find('\r') != AnsiString::npos) Require(FileToLf(LfToFile(crlf), true) == crlf);
    AnsiString csv = crlf;
    LineFeedsToCSV(csv);
    CSVToLineFeeds(csv);
    Require(csv == '"' + crlf + '"');
  }
  AnsiString line = cell;
  GetNextLine(line, true);
  Require(line.size() <= cell.size());
  Require(DoubleToSingleChar('"', CSVQuotes(cell)) == cell);
  AnsiString java = cell;
  LineFeedsToJava(java);
  JavaToLineFeeds(java);
  CLFToLF(LFToCLF(cell));

  // Small text routines: positions stay inside the text.
  int sp = 0, pos = 0;
  const int len = static_cast<int>(cell.size());
  const char ch = expression.empty() ? '"' : expression[0];
  Require(SinglePos(ch, cell, sp) <= len && sp >= 0);
  Require(NumSingleChar(ch, cell) <= len);
  FirstChar(TCharSet{'&', '|', ';', '^', '(', '"'}, cell, pos);
  Require(pos >= -1 && pos <= len);
  Require(VarCharPosNC(ch, cell, pos) <= len);
  Require(FIPos(expression, cell) <= len);
  AnsiString token = cell;
  GetToken(token, expression);
  TPoint p;
  NameToCell(cell, p);
  Require(ShiftCase(cell).size() == cell.size());
  AnsiString url = cell;
  StripURLProtocol(url);
  HTMLLineBreaks(cell);
  AnsiString oem = cell;
  StringToOem(oem);
  OemToString(oem);
  Require(oem.size() <= cell.size());
  if (cell.size() >= 4) {
    Word y = static_cast<Word>(cell[0] | cell[1] << 8), m = static_cast<Word>(cell[2]), d = static_cast<Word>(cell[3]);
    try {
      GetNextDate(45000.5, y, m, d, 1.0);
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
