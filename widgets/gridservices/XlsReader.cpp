// The .xls reader (Excel 97-2003, BIFF8): the compound file's workbook stream ("Workbook", or "Book"
// where a writer of BIFF8 used the older name) is read record by record. The globals give the sheets
// (BOUNDSHEET), the active one (WINDOW1), the shared strings (SST with its CONTINUE records), the
// number formats (FORMAT, XF) and the date system (DATEMODE); a sheet's records give its cells
// (NUMBER, RK, MULRK, LABELSST, LABEL, RSTRING, BOOLERR, FORMULA under any of its numbers with the
// STRING of its text result). Every length is checked against its record; what does not fit is
// refused, but for a number format, sheet name or LABEL text shorter than its count, taken as far as
// it goes, as other programs take them. An encrypted workbook (FILEPASS, or a package in a compound
// file) is refused as one. A sheet is read twice: once to check it, count its cells and note the shared strings it uses (only
// those are kept), then cell by cell into the grid.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/gridservices/BiffRecords.h"
#include "widgets/gridservices/CompoundFile.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

using namespace biff;

const char* const kEncrypted = "the workbook is encrypted (protected by a password)";

// Walks the records of one substream from an offset (the globals or a sheet): a record that runs past
// the stream is refused.
class TRecords {
 public:
  TRecords(const TCompoundFile& File, std::string_view Stream, std::size_t At) : FFile(File), FWalk(Stream, At) {}
  bool Next(TRecord& R) {
    if (FWalk.Next(R)) return true;
    if (FWalk.Overran()) FFile.Fail("a record runs past the end of the workbook");
    return false;
  }
  // The next record of the substream itself, stepping over those of substreams nested in it.
  bool NextOwn(TRecord& R) {
    while (Next(R))
      if (R.Depth <= 1) return true;
    return false;
  }
  std::uint16_t PeekType() const { return FWalk.PeekType(); }
  // A record's data and that of the CONTINUE records after it.
  std::vector<std::string_view> WithContinues(std::string_view Data) {
    std::vector<std::string_view> pieces{Data};
    TRecord more;
    while (PeekType() == kContinue && Next(more)) pieces.push_back(more.Data);
    return pieces;
  }

 private:
  const TCompoundFile& FFile;
  TSubstream FWalk;
};

// Reads little-endian values and strings from a record, or from a record and its CONTINUE records.
class TReader {
 public:
  TReader(const TCompoundFile& File, std::vector<std::string_view> Pieces) : FFile(File), FPieces(std::move(Pieces)) {}
  unsigned U8() { return static_cast<unsigned char>(Take(1)[0]); }
  unsigned U16() {
    const std::string_view b = Take(2);
    return static_cast<unsigned char>(b[0]) | static_cast<unsigned char>(b[1]) << 8;
  }
  std::uint32_t U32() {
    const std::string_view b = Take(4);
    std::uint32_t v;
    std::memcpy(&v, b.data(), 4);
    return v;
  }
  double F64() {
    const std::string_view b = Take(8);
    double v;
    std::memcpy(&v, b.data(), 8);
    return v;
  }
  void Skip(std::size_t n, std::string* Keep = nullptr) {
    while (n > 0) {
      const std::size_t left = Left();
      if (left == 0) FFile.Fail("a record is shorter than its content");
      const std::string_view b = Take(std::min(n, left));
      if (Keep) Keep->append(b);
      n -= b.size();
    }
  }
  bool AtEnd() {
    while (FPiece < FPieces.size() && FAt == FPieces[FPiece].size()) {
      ++FPiece;
      FAt = 0;
    }
    return FPiece == FPieces.size();
  }
  // A BIFF8 string of Count characters after its option byte; where the characters run on into the
  // next piece, that piece starts with an option byte of its own. A piece that holds only its option
  // byte goes on in the next one, which starts with its own.
  std::u16string Chars(std::size_t Count, bool Wide) {
    std::u16string out;
    out.reserve(std::min<std::size_t>(Count, 65536));
    while (out.size() < Count) {
      if (FPiece < FPieces.size() && FAt == FPieces[FPiece].size()) {
        Next();
        Wide = (U8() & 1) != 0;
        continue;
      }
      const std::size_t room = (FPieces[FPiece].size() - FAt) / (Wide ? 2 : 1);
      if (room == 0) FFile.Fail("a string runs past its record");
      const std::size_t n = std::min(room, Count - out.size());
      const std::string_view b = Take(n * (Wide ? 2 : 1));
      for (std::size_t i = 0; i < n; ++i)
        out += Wide ? static_cast<char16_t>(static_cast<unsigned char>(b[2 * i]) | static_cast<unsigned char>(b[2 * i + 1]) << 8)
                    : static_cast<char16_t>(static_cast<unsigned char>(b[i]));
    }
    return out;
  }
  // A string of one record as other programs take it: its characters may stop short of their count
  // (some writers count one more than they store, in a number format or a sheet name), taken as far
  // as the record goes; an empty one may come without its option byte (LABEL records of some
  // writers).
  std::u16string ShortString(std::size_t Count) {
    if (Count == 0 && AtEnd()) return {};
    const unsigned flags = U8();
    if (flags & 0x08) U16();
    if (flags & 0x04) U32();
    const std::size_t width = flags & 1 ? 2 : 1;
    return Chars(std::min(Count, FPiece < FPieces.size() ? (FPieces[FPiece].size() - FAt) / width : 0), flags & 1);
  }
  // The string with its option byte, rich-text runs and phonetic block (the bytes of both kept in
  // Raw when given).
  std::u16string String(std::size_t Count, TXlsString* Raw = nullptr) {
    const unsigned flags = U8();
    const std::size_t runs = flags & 0x08 ? U16() : 0;
    const std::size_t ext = flags & 0x04 ? U32() : 0;
    std::u16string s = Chars(Count, flags & 1);
    Skip(runs * 4, Raw ? &Raw->Runs : nullptr);
    Skip(ext, Raw ? &Raw->Phonetic : nullptr);
    return s;
  }

 private:
  std::size_t Left() {
    AtEnd();
    return FPiece < FPieces.size() ? FPieces[FPiece].size() - FAt : 0;
  }
  void Next() {
    if (AtEnd()) FFile.Fail("a string runs past its record");
  }
  std::string_view Take(std::size_t n) {
    if (Left() < n) FFile.Fail("a record is shorter than its content");
    const std::string_view v = FPieces[FPiece].substr(FAt, n);
    FAt += n;
    return v;
  }
  const TCompoundFile& FFile;
  std::vector<std::string_view> FPieces;
  std::size_t FPiece = 0, FAt = 0;
};

// A formula's text result as its STRING record and the CONTINUE records after it hold it: as Excel
// and LibreOffice split a long text, each CONTINUE beginning with an option byte of its own, or as
// gnumeric does, the characters' bytes running on without one (also in the middle of a character).
// The form that reads to the records' end is taken; none when neither does (a reading that stops
// short of the end would be some other text), but for a STRING alone.
std::optional<std::u16string> FormulaText(const TCompoundFile& File, const std::vector<std::string_view>& Pieces) {
  auto read = [&](const std::vector<std::string_view>& From, bool& Whole) -> std::optional<std::u16string> {
    try {
      TReader r(File, From);
      std::u16string text = r.String(r.U16());
      Whole = r.AtEnd();
      return text;
    } catch (const EAdvGridError&) {
      return std::nullopt;
    }
  };
  bool whole = false;
  const std::optional<std::u16string> split = read(Pieces, whole);
  if (whole || Pieces.size() == 1) return split;
  std::string bytes;
  for (std::string_view p : Pieces) bytes += p;
  const std::optional<std::u16string> runOn = read({bytes}, whole);
  return whole ? runOn : std::nullopt;
}

double RkValue(std::uint32_t rk) {
  double v;
  if (rk & 2) {
    v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, 8);
  }
  return rk & 1 ? v / 100 : v;
}

class TXlsReader : public TXlsWorkbook {
 public:
  TXlsReader(const AnsiString& FileName, TCompoundFile File, std::string Buffer)
      : TXlsWorkbook(FileName), FFile(std::move(File)), FStream(std::move(Buffer)) {
    // Excel 97-2003 names its stream "Workbook", older versions "Book"; some writers of BIFF8 use the
    // older name too, so the BOF's version tells (ReadGlobals).
    if (FFile.ReadStream(u"Workbook", FStream)) {
      FStreamName = u"Workbook";
    } else if (FFile.ReadStream(u"Book", FStream)) {
      FStreamName = u"Book";
    } else {
      // An .xlsx encrypted with a password travels in a compound file of its own streams.
      const std::vector<std::u16string> streams = FFile.TopLevelStreams();
      if (std::any_of(streams.begin(), streams.end(), [](const std::u16string& n) { return WideSameText(n, u"EncryptedPackage"); }))
        FFile.Fail(kEncrypted);
      FFile.Fail("it holds no workbook");
    }
    ReadGlobals();
  }
  TSheet ReadSheet(int Index) override;
  std::optional<std::uint32_t> SharedStringCount() const override {
    return FSstWhole ? std::optional<std::uint32_t>(FSstCount) : std::nullopt;
  }
  void SharedStrings(const std::function<void(const TXlsString&)>& Visit) const override;
  const TCompoundFile& File() const override { return FFile; }
  const std::string& WorkbookStream() const override { return FStream; }
  const std::u16string& WorkbookStreamName() const override { return FStreamName; }
  unsigned XfCount() const override { return static_cast<unsigned>(FXfShows.size()); }
  TDateShown XfShows(unsigned Xf) const override { return Xf < FXfShows.size() ? FXfShows[Xf] : TDateShown::None; }
  bool Date1904() const override { return FDate1904; }
  std::string ReleaseStream() override {
    FSstPieces.clear();
    FSheetOffsets.clear();
    FSheetNames.clear();
    return std::move(FStream);
  }

 private:
  void ReadGlobals();
  // Reads the shared strings: all of them to check them and count them (FSstCount) without Keep,
  // else the ones Keep wants, up to its last.
  void ReadSst(TReader& r, TUsedStrings* Keep);
  // A sheet's cells, to Visit. Without Resolve the shared strings are only noted in Strings (their
  // cells come as empty texts); with it, they come with the texts kept there.
  void Walk(std::size_t Offset, TUsedStrings& Strings, bool Resolve, const TSheet::TVisitor& Visit);
  TSheetValue Number(double v, unsigned Xf) const {
    return SerialValue(v, FDate1904, XfShows(Xf));
  }

  TCompoundFile FFile;
  std::string FStream;
  std::u16string FStreamName;
  std::vector<std::size_t> FSheetOffsets;  // beside FSheetNames
  unsigned FActiveTab = 0;
  bool FDate1904 = false;
  std::vector<std::string_view> FSstPieces;  // the SST record and its CONTINUE records
  std::uint32_t FSstCount = 0;
  bool FSstWhole = true;  // the list reads as strings to its end
  std::vector<TDateShown> FXfShows;
};

void TXlsReader::ReadGlobals() {
  TRecords records(FFile, FStream, 0);
  TRecord rec;
  if (!records.Next(rec) || rec.Type != kBof || rec.Data.size() < 4) FFile.Fail("the workbook does not begin as one");
  if ((static_cast<unsigned char>(rec.Data[0]) | static_cast<unsigned char>(rec.Data[1]) << 8) != 0x0600)
    FFile.Fail("only Excel 97-2003 workbooks are read, not older ones");
  std::vector<unsigned> tabs;  // the tab of each worksheet among all sheets
  std::vector<unsigned> xfFormats;  // the number format of each XF
  std::map<unsigned, std::string> formats;
  unsigned tab = 0;
  while (records.NextOwn(rec) && rec.Type != kEof) {
    const std::vector<std::string_view> pieces = rec.Type == kSst ? records.WithContinues(rec.Data) : std::vector{rec.Data};
    TReader r(FFile, pieces);
    switch (rec.Type) {
      case kFilePass:
        // What follows is encrypted (RC4, CryptoAPI or XOR obfuscation): no record of it reads.
        FFile.Fail(kEncrypted);
      case kDateMode:
        FDate1904 = r.U16() == 1;
        break;
      case kWindow1:
        r.Skip(10);
        FActiveTab = r.U16();
        break;
      case kBoundSheet: {
        const std::uint32_t pos = r.U32();
        r.U8();
        const unsigned type = r.U8();
        const AnsiString name = CellTextFromWide(r.ShortString(r.U8()));
        if (type == 0) {
          if (pos >= FStream.size()) FFile.Fail("a sheet lies outside the workbook");
          FSheetNames.push_back(name);
          FSheetOffsets.push_back(pos);
          tabs.push_back(tab);
        }
        ++tab;
        break;
      }
      case kFormat: {
        const unsigned id = r.U16();
        formats[id] = WideToUtf8(r.ShortString(r.U16()));
        break;
      }
      case kXf:
        r.U16();
        xfFormats.push_back(r.U16());
        break;
      case kSst:
        FSstPieces = pieces;
        ReadSst(r, nullptr);
        break;
      default:
        break;
    }
  }
  if (FSheetNames.empty()) FFile.Fail("the workbook has no worksheet");
  // The last FORMAT of an id counts.
  for (unsigned id : xfFormats) {
    const auto it = formats.find(id);
    FXfShows.push_back(DateFormatShows(static_cast<int>(id), it == formats.end() ? std::nullopt : std::optional<std::string_view>(it->second)));
  }
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i] == FActiveTab) FActive = static_cast<int>(i);
}

void TXlsReader::ReadSst(TReader& r, TUsedStrings* Keep) {
  r.U32();
  const std::uint32_t unique = r.U32();
  std::uint32_t i = 0;
  for (; i < (Keep ? FSstCount : unique) && !r.AtEnd() && (!Keep || i <= Keep->Last()); ++i) {
    std::u16string text = r.String(r.U16());
    if (Keep && Keep->Wants(i)) Keep->Keep(i, CellTextFromWide(text));
  }
  if (Keep) return;
  // Strings past the count the list gives are read as long as they are strings: a sheet put into the
  // workbook numbers its own after all there are.
  FSstWhole = false;
  try {
    for (; !r.AtEnd(); ++i) r.String(r.U16());
    FSstWhole = true;
  } catch (const EAdvGridError&) {
  }
  FSstCount = i;
}

void TXlsReader::SharedStrings(const std::function<void(const TXlsString&)>& Visit) const {
  if (FSstPieces.empty()) return;
  TReader r(FFile, FSstPieces);
  r.U32();
  r.U32();
  for (std::uint32_t i = 0; i < FSstCount; ++i) {
    TXlsString s;
    s.Chars = r.String(r.U16(), &s);
    Visit(s);
  }
}

TSheet TXlsReader::ReadSheet(int Index) {
  const std::size_t at = FSheetOffsets.at(static_cast<std::size_t>(Index));
  auto strings = std::make_shared<TUsedStrings>();
  TSheet sheet;
  Walk(at, *strings, false, [&](int Row, int Col, const TSheetValue&) {
    sheet.Count(Row, Col);
    if (static_cast<std::int64_t>(sheet.CellCount()) > Limits().MaxCells)
      FFile.Fail("the sheet holds more than " + IntToStr(Limits().MaxCells) + " cells");
  });
  strings->Seal();
  if (!strings->Empty()) {
    TReader r(FFile, FSstPieces);
    ReadSst(r, strings.get());
  }
  sheet.Address = sheet.BoxAddress();
  sheet.SetReplay([this, at, strings](const TSheet::TVisitor& Visit) { Walk(at, *strings, true, Visit); });
  return sheet;
}

void TXlsReader::Walk(std::size_t Offset, TUsedStrings& Strings, bool Resolve, const TSheet::TVisitor& Visit) {
  TRecords records(FFile, FStream, Offset);
  TRecord rec;
  if (!records.Next(rec) || rec.Type != kBof) FFile.Fail("a sheet does not begin as one");
  auto put = [&](unsigned row, unsigned col, const TSheetValue& v) {
    if (col >= 256) FFile.Fail("a cell lies beyond the last column");
    Visit(static_cast<int>(row) + 1, static_cast<int>(col) + 1, v);
  };
  while (records.NextOwn(rec) && rec.Type != kEof) {
    TReader r(FFile, {rec.Data});
    switch (rec.Type) {
      case kNumber: {
        const unsigned row = r.U16(), col = r.U16(), xf = r.U16();
        put(row, col, Number(r.F64(), xf));
        break;
      }
      case kRk: {
        const unsigned row = r.U16(), col = r.U16(), xf = r.U16();
        put(row, col, Number(RkValue(r.U32()), xf));
        break;
      }
      case kMulRk: {
        const unsigned row = r.U16(), first = r.U16();
        const std::size_t count = rec.Data.size() >= 6 ? (rec.Data.size() - 6) / 6 : 0;
        for (std::size_t i = 0; i < count; ++i) {
          const unsigned xf = r.U16();
          put(row, first + static_cast<unsigned>(i), Number(RkValue(r.U32()), xf));
        }
        break;
      }
      case kLabelSst: {
        const unsigned row = r.U16(), col = r.U16();
        r.U16();
        const std::uint32_t i = r.U32();
        if (i >= FSstCount) FFile.Fail("a cell names a shared string that does not exist");
        if (!Resolve) {
          Strings.Use(i);
          put(row, col, TSheetValue::OfText(AnsiString()));
        } else {
          const AnsiString* text = Strings.Find(i);
          put(row, col, TSheetValue::OfText(text ? *text : AnsiString()));
        }
        break;
      }
      case kLabel:
      case kRString: {
        const unsigned row = r.U16(), col = r.U16();
        r.U16();
        put(row, col, TSheetValue::OfText(CellTextFromWide(r.ShortString(r.U16()))));
        break;
      }
      case kBoolErr: {
        const unsigned row = r.U16(), col = r.U16();
        r.U16();
        const unsigned value = r.U8(), error = r.U8();
        put(row, col, error ? TSheetValue::OfError(AnsiString()) : TSheetValue::OfBoolean(value != 0));
        break;
      }
      case kFormula: {
        const unsigned row = r.U16(), col = r.U16(), xf = r.U16();
        const std::string_view result = rec.Data.substr(6, 8);
        if (result.size() < 8) FFile.Fail("a record is shorter than its content");
        if (result[6] == '\xFF' && result[7] == '\xFF') {
          switch (static_cast<unsigned char>(result[0])) {
            case 0: {  // a text, in the STRING record after the formula's own records
              TRecord str;
              // The first cell of an array, shared or table formula has that formula's own record
              // (ARRAY, SHRFMLA, TABLE) before its STRING.
              for (std::uint16_t t = records.PeekType(); t == kArray || t == kSharedFormula || t == kTable; t = records.PeekType())
                records.Next(str);
              if (records.PeekType() == kString && records.Next(str)) {
                // A text that reads in no form leaves that cell out, not the sheet.
                const std::optional<std::u16string> text = FormulaText(FFile, records.WithContinues(str.Data));
                put(row, col, text ? TSheetValue::OfText(CellTextFromWide(*text)) : TSheetValue::OfError(AnsiString()));
              }
              break;
            }
            case 1:
              put(row, col, TSheetValue::OfBoolean(result[2] != 0));
              break;
            case 2:
              put(row, col, TSheetValue::OfError(AnsiString()));
              break;
            default:
              break;
          }
        } else {
          put(row, col, Number(r.F64(), xf));
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

std::unique_ptr<ISpreadsheetReader> OpenXls(const AnsiString& FileName) { return OpenXlsWorkbook(FileName); }

std::unique_ptr<TXlsWorkbook> OpenXlsWorkbook(const AnsiString& FileName, std::optional<std::string> Bytes, std::string Buffer) {
  if (Bytes) {
    if (static_cast<std::int64_t>(Bytes->size()) > Limits().MaxPartBytes)
      ReadFailure(FileName, "the file is larger than " + IntToStr(Limits().MaxPartBytes) + " bytes");
    return OpenXlsWorkbook(TCompoundFile(FileName, std::move(*Bytes)), std::move(Buffer));
  }
  if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
  if (FileSize(FileName) > Limits().MaxPartBytes)
    ReadFailure(FileName, "the file is larger than " + IntToStr(Limits().MaxPartBytes) + " bytes");
  return OpenXlsWorkbook(TCompoundFile(FileName), std::move(Buffer));
}

std::unique_ptr<TXlsWorkbook> OpenXlsWorkbook(TCompoundFile File, std::string Buffer) {
  AnsiString name = File.FileName();
  return std::make_unique<TXlsReader>(name, std::move(File), std::move(Buffer));
}

bool IsCompoundFile(const AnsiString& FileName) {
  char head[8] = {};
  std::size_t n = 0;
  if (FILE* f = std::fopen(OsPath(FileName).c_str(), "rb")) {
    n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  return n == 8 && std::string_view(head, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

std::unique_ptr<ISpreadsheetReader> OpenSpreadsheet(const AnsiString& FileName) {
  if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
  char head[8] = {};
  if (FILE* f = std::fopen(OsPath(FileName).c_str(), "rb")) {
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n == 8 && std::string_view(head, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
      return OpenXls(FileName);
    if (n >= 4 && std::string_view(head, 4) == std::string_view("PK\x03\x04", 4)) return OpenXlsx(FileName);
  } else {
    ReadFailure(FileName, "the file cannot be opened");
  }
  ReadFailure(FileName, "not an Excel workbook (.xlsx or .xls)");
}

}  // namespace office
