// How the grid reads CSV files of a corpus, for csv_corpus.py, which sets it beside Python's csv
// module, clevercsv and csv.Sniffer. For each file named on the command line it prints a line with
// the delimiter the detection takes ("--" for one column, else two hexadecimal digits) and the
// encoding the reader takes, then the table LoadFromCSV gives (each cell's text in UTF-8 ended by
// US, each row by RS, the table by GS), or "!" and the message of the load's refusal, then GS.
#include <cstdio>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridCSV.h"

namespace {

const char* EncodingName(gridcsv::TCsvEncoding e) {
  switch (e) {
    case gridcsv::TCsvEncoding::Ascii: return "ascii";
    case gridcsv::TCsvEncoding::CodePage: return "cp1251";
    case gridcsv::TCsvEncoding::Utf8: return "utf-8";
    case gridcsv::TCsvEncoding::Utf8Mark: return "utf-8-sig";
    case gridcsv::TCsvEncoding::Utf16LE:
    case gridcsv::TCsvEncoding::Utf16BE: return "utf-16";
    case gridcsv::TCsvEncoding::Utf16LENoMark: return "utf-16-le";
    case gridcsv::TCsvEncoding::Utf16BENoMark: return "utf-16-be";
  }
  return "?";
}

// The text the detection reads, as the reader gives it: UTF-16 as UTF-8, without a byte-order mark.
std::string DetectionText(const std::string& Bytes, gridcsv::TCsvEncoding e) {
  if (gridcsv::IsUtf16(e)) {
    std::string text;
    Utf16BytesToUtf8(std::string_view(Bytes).substr(gridcsv::HasMark(e) ? 2 : 0), gridcsv::IsBigEndian(e), text);
    return text;
  }
  return e == gridcsv::TCsvEncoding::Utf8Mark ? Bytes.substr(3) : Bytes;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const AnsiString name = Utf8ToAnsi(argv[i]);
    std::string out;
    try {
      const std::string bytes = ReadFileBytes(name);
      const gridcsv::TCsvEncoding e = gridcsv::EncodingOf(bytes);
      const char d = gridcsv::DetectDelimiter(DetectionText(bytes, e), SameText(ExtractFileExt(name), ".tsv"));
      char hex[3] = "--";
      if (d) std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(d));
      out = std::string(hex) + "\t" + EncodingName(e) + "\n";
      // One cell to start from, so that the file's table is the grid's.
      TAdvStringGrid g(nullptr);
      g.SetColCountEx(1);
      g.SetRowCountEx(1);
      try {
        g.LoadFromCSV(name);
        for (int r = 0; r < g.RowCount(); ++r) {
          for (int c = 0; c < g.ColCount(); ++c) out += CellTextToUtf8(g.GetCellEx(c, r)) + "\x1f";
          out += "\x1e";
        }
      } catch (const Exception& x) {
        out += "!" + AnsiToUtf8(x.Message());
      }
    } catch (const Exception& x) {
      out = "!!\t?\n!" + AnsiToUtf8(x.Message());
    }
    out += "\x1d";
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return 0;
}
