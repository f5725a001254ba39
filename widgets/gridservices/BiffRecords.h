#pragma once
// The record types of Excel 97-2003 workbooks (BIFF8) that the reader and the writer use, and the walk
// over one substream of a workbook stream (the globals or a sheet) that both make.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace office::biff {

enum : std::uint16_t {
  kFormula = 0x0006, kEof = 0x000A, kFilePass = 0x002F, kDateMode = 0x0022, kFont = 0x0031, kContinue = 0x003C, kWindow1 = 0x003D,
  kName = 0x0018, kCodePage = 0x0042, kColInfo = 0x007D, kBoundSheet = 0x0085, kMulRk = 0x00BD, kRString = 0x00D6, kDbCell = 0x00D7,
  kXf = 0x00E0, kMergedCells = 0x00E5, kSst = 0x00FC, kLabelSst = 0x00FD, kExtSst = 0x00FF, kDimensions = 0x0200,
  kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205, kString = 0x0207, kRow = 0x0208, kIndex = 0x020B,
  kWindow2 = 0x023E, kRk = 0x027E, kStyle = 0x0293, kFormat = 0x041E, kBof = 0x0809,
  kArray = 0x0221, kTable = 0x0236, kSharedFormula = 0x04BC,
  // FORMULA as older versions numbered it, which some programs still write; the same layout, so the
  // walk gives it as kFormula.
  kFormula3 = 0x0206, kFormula4 = 0x0406,
};

struct TRecord {
  std::uint16_t Type = 0;
  std::string_view Data;
  std::size_t Offset = 0;  // of the record's header in the stream
  int Depth = 0;           // 1: the substream's own record; 2 and on: one of a substream nested in it
};

// A substream runs from its BOF to the EOF that closes it; substreams nest in it (a chart embedded in
// a worksheet is a BOF ... EOF of its own before the worksheet's merged ranges, window and EOF), so
// the first EOF need not be its end. Next gives every record, nested ones with their depth, up to and
// including the closing EOF; then, at the stream's end and at a record that runs past it (Overran),
// it is false. A FORMULA of an older number comes as kFormula.
class TSubstream {
 public:
  TSubstream(std::string_view Stream, std::size_t At) : FStream(Stream), FAt(At) {}
  bool Next(TRecord& R) {
    if (FClosed || FOverran || FAt + 4 > FStream.size()) return false;
    const std::size_t len = Byte(FAt + 2) | Byte(FAt + 3) << 8;
    if (FAt + 4 + len > FStream.size()) {
      FOverran = true;
      return false;
    }
    R.Type = PeekType();
    if (R.Type == kFormula3 || R.Type == kFormula4) R.Type = kFormula;
    R.Offset = FAt;
    R.Data = FStream.substr(FAt + 4, len);
    FAt += 4 + len;
    if (R.Type == kBof) ++FDepth;
    R.Depth = FDepth;
    if (R.Type == kEof && --FDepth <= 0) FClosed = true;
    return true;
  }
  // The type of the record that comes next, 0 at the end.
  std::uint16_t PeekType() const {
    return FAt + 4 <= FStream.size() ? static_cast<std::uint16_t>(Byte(FAt) | Byte(FAt + 1) << 8) : 0;
  }
  // The closing EOF was read.
  bool Closed() const { return FClosed; }
  bool Overran() const { return FOverran; }
  // The offset past the last record read.
  std::size_t At() const { return FAt; }

 private:
  unsigned Byte(std::size_t i) const { return static_cast<unsigned char>(FStream[i]); }
  std::string_view FStream;
  std::size_t FAt;
  int FDepth = 0;
  bool FClosed = false, FOverran = false;
};

}  // namespace office::biff
