#pragma once
// The record types of Excel 97-2003 workbooks (BIFF8) that the reader and the writer use.
#include <cstdint>

namespace office::biff {

enum : std::uint16_t {
  kFormula = 0x0006, kEof = 0x000A, kDateMode = 0x0022, kFont = 0x0031, kContinue = 0x003C, kWindow1 = 0x003D,
  kCodePage = 0x0042, kColInfo = 0x007D, kBoundSheet = 0x0085, kMulRk = 0x00BD, kRString = 0x00D6, kDbCell = 0x00D7,
  kXf = 0x00E0, kMergedCells = 0x00E5, kSst = 0x00FC, kLabelSst = 0x00FD, kExtSst = 0x00FF, kDimensions = 0x0200,
  kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205, kString = 0x0207, kRow = 0x0208, kIndex = 0x020B,
  kWindow2 = 0x023E, kRk = 0x027E, kStyle = 0x0293, kFormat = 0x041E, kBof = 0x0809,
};

}  // namespace office::biff
