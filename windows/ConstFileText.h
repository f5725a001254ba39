#pragma once
// The text of the service files that hold numbers line by line: the calibration tables, the
// connection table, the main constants and the channel and sensor constants. A file is read whole,
// as other installs and editors write it, or named with the reason; never in part.
//
// Rules a user can check:
// - A UTF-8 byte-order mark at the start is skipped. CR LF, a lone LF and a lone CR each end a
//   line, and so does CR CR LF (a CR LF file written again by a text-mode writer); a last line
//   without a line end is a line too. A DOS end-of-file byte (0x1A) that only blanks and line ends
//   follow ends the file. Blank lines after the last line of values are ignored (an editor's empty
//   last line).
// - A file holds the lines of its format (352, 8, 10, 9 or 28), each with its numbers, every number
//   followed by ";"; blanks (space, TAB) may stand around numbers and ";". The ";" that ends a line
//   may be left out where the line has its line end; without both, the line was cut. Lines past the
//   format's are not read, unless the file has the count of lines and the numbers a line of another
//   kind (352 lines of two numbers under the connection table's name, 10 of one under a channel
//   constants file's): it is that kind's file, named as such. A format may take fewer lines (the
//   calibration table: its caller fills the rest); otherwise fewer lines are damage.
// - An integer is an optional sign and decimal digits within 32 bits. A decimal number has "," or
//   "." as its separator (what installs with either setting write), an optional exponent, and fits
//   a single-precision float. A number that goes to the unit must fit the field it goes to there
//   (a sensor address a byte 0..255, a level or volume 0..65535, each constant its own bounds, as
//   the format says): a value at a bound reads, one past it is damage, since the unit would get its
//   low bits.
// - Whatever else a file holds is damage, named in Russian (to follow "поврежден: "): UTF-16 text
//   (saved as "Unicode"), a control byte, fewer lines than the format's (with the kind of file that
//   has as many, or "файл обрезан?"), another kind's count and shape ("в нем 352 строки, а нужно 8
//   (столько в градуировочной таблице)"), the relay table's grid file, an empty line among the
//   values, a missing number, numbers apart by "," or TAB where ";" belongs (a spreadsheet's CSV
//   export), a fraction where an integer belongs, a number out of its field's range (the line, the
//   number and the bounds: "в строке 3 («300; 3;») число 300 вне допустимого диапазона 0..255"),
//   text after the numbers, a last line cut before its ";". A damaged line of a file with another
//   count of lines than its format tells how many it has where another kind of file has as many.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/rtl/RtlTypes.h"

enum class TValueKind { Integer, Decimal };

// One number of a file: its text as written, and its value.
struct TFileNumber {
  std::string_view Text;
  std::int32_t Int = 0;  // an integer
  float Real = 0;        // a decimal number
};

struct TValueFormat {
  int Lines = 0;
  int Numbers = 1;  // on every line
  // The kind of line Line's numbers (from 0); none: integers throughout.
  TValueKind (*Kind)(int Line) = nullptr;
  // The fewest lines a file may have; 0: Lines.
  int LeastLines = 0;
  // For numbers that go to the unit: whether number Number of line Line fits its field there, and
  // that field's bounds as the damage names them ("0..255"). None: any number within 32 bits (a
  // float) reads.
  bool (*Fits)(int Line, int Number, const TFileNumber& Value) = nullptr;
  AnsiString (*Bounds)(int Line, int Number) = nullptr;
};

struct TValueText {
  AnsiString Damage;                 // empty when the file reads
  int Lines = 0;                     // the lines read: the format's, or fewer where it takes fewer
  bool LastEnded = true;             // the file's last line has its line end
  std::vector<TFileNumber> Numbers;  // Lines x Numbers, in order; texts point into the bytes read
  const TFileNumber& At(int Line, int Number, int PerLine) const {
    return Numbers[static_cast<std::size_t>(Line * PerLine + Number)];
  }
};

TValueText ReadValueText(std::string_view Bytes, const TValueFormat& Format);

// For a file of numbers found where another kind of file belongs (the relay table's name): " (в
// нем <n> строк, столько в <kind>)" when its count of lines is one of the numbers files', else
// empty.
AnsiString ValueFileKindNote(std::string_view Bytes);

// The bounds of an unsigned field of the unit as a damage or a warning names them: "0..255", or for
// a value kept x Scale on the wire (10, 100, ...) "0..6553,5" with the locale's separator.
AnsiString FieldBoundsText(Int64 Max, int Scale = 1);

// "в нем <Count> строк, а нужно <Lines>", with the kind of file that has Count lines, or where
// fewer: "файл обрезан?" (LastEnded false: the last line was cut too).
AnsiString LineCountDamage(std::size_t Count, int Lines, bool LastEnded);

// The numbers as the readers scan them at s[i] (blanks not skipped); i moves past what was read.
enum class TScanned { None, Number, Fraction, OutOfRange };
TScanned ScanFileInteger(std::string_view s, std::size_t& i, std::int32_t& Value);
TScanned ScanFileDecimal(std::string_view s, std::size_t& i, float& Value);

// A decimal number's text with its separator made the locale's (", " under Russian settings).
AnsiString LocaleDecimalText(std::string_view Text);
