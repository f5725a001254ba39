#pragma once
// The values a database file (.mdb, .accdb) stores, from their bytes to what the copy of MdbCopy.h
// keeps of them. Pure functions of the bytes, whatever they hold.
//
// Rules a caller can check:
// - Whole numbers (byte, integer, long, Access 2016's Large Number) as 64-bit integers; single and
//   double numbers as doubles (a single as the shortest decimal that reads back as it: 0.15, not
//   0.150000006); currency and decimal numbers as the text of every stored digit ("102030405060.654321",
//   "-0.0192", the scale's digits after the point), never through a double.
// - Dates as "YYYY-MM-DD HH:MM:SS" (StoredDateText); Date/Time Extended (Access 2019: the text of
//   days since 1 January of the year 1 and of 100-nanosecond ticks since midnight) likewise, with
//   the fraction of the second after a point where it is not 0 ("2021-06-14 12:45:00.5").
// - Texts of Jet 4 and later as UTF-16 (characters past U+FFFF in their surrogate pairs; a pair's
//   lone half becomes U+FFFD), in the compressed form too (one byte a character, a zero byte
//   switching to two bytes a character and back), as UTF-8.
// - GUIDs as Access shows them, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"; bytes of a binary column in
//   upper-case hexadecimal.
// - A calculated column (Access 2010) stores its result behind a header of 20 bytes (the last four
//   its length): CalculatedData finds it; a calculated decimal is the 16 bytes of an OLE DECIMAL.
// - A value that cannot be one of its kind (a length that is not the kind's, a date outside the years
//   1 to 9999, a scale past 28) is not read: false, and the copy shows kUnreadable in its cell.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

namespace office {

// The kinds of column the files define, by their codes in a table's definition.
namespace mdbtype {
constexpr unsigned Boolean = 0x01, Byte = 0x02, Integer = 0x03, Long = 0x04, Money = 0x05, Single = 0x06, Double = 0x07,
                   DateTime = 0x08, Binary = 0x09, Text = 0x0A, Ole = 0x0B, Memo = 0x0C, Guid = 0x0F, Numeric = 0x10,
                   Complex = 0x12, BigInt = 0x13, DateTimeExtended = 0x14;
}

// Little-endian numbers at At of a file's bytes (the caller keeps them inside).
inline unsigned U8(std::string_view Bytes, std::size_t At) { return static_cast<unsigned char>(Bytes[At]); }
inline unsigned U16(std::string_view Bytes, std::size_t At) { return U8(Bytes, At) | U8(Bytes, At + 1) << 8; }
inline std::uint32_t U32(std::string_view Bytes, std::size_t At) {
  return U16(Bytes, At) | static_cast<std::uint32_t>(U16(Bytes, At + 2)) << 16;
}

// The text of a cell whose value the file holds in a form not read here.
inline constexpr const char* kUnreadable = "(cannot be read)";

// A value as the copy keeps it.
struct TStoredValue {
  enum TKind { Null, Whole, Number, Text, Decimal, Date } Kind = Null;
  std::int64_t WholeValue = 0;
  double NumberValue = 0;
  std::string TextValue;  // Text: UTF-8; Decimal: "-12.3400"; Date: "YYYY-MM-DD HH:MM:SS[.f]"
};

// A value as the grid shows it: numbers and dates in the platform's formats (ValueText of
// OfficeFiles.h), a decimal with every digit but the zeros that end its fraction, a date's fraction of
// a second after its seconds; a text as a cell text (a wide cell where the code page lacks a letter).
AnsiString ShownText(const TStoredValue& Value);
// Whether a text has the form the copy gives decimals ("-12.3400") and dates.
bool IsDecimalText(std::string_view Text);
bool IsDateText(std::string_view Text);

// The size a fixed-size kind stores (a calculated decimal: 16), 0 for the others.
std::size_t FixedSize(unsigned Type, bool Calculated);
// A value of a fixed-size kind (Type as above; Scale: a decimal column's); false where Bytes cannot
// be one.
bool FixedValue(unsigned Type, std::string_view Bytes, unsigned Scale, bool Calculated, TStoredValue& Value);

// A Jet 4 text, compressed or not, as UTF-8.
std::string Jet4Text(std::string_view Bytes);
// The stored result of a calculated column behind its header; false where the header does not fit.
bool CalculatedData(std::string_view Value, std::string_view& Data);

// The digits of Magnitude with Scale of them after a point, "-" before a negative one but 0.
std::string DecimalText(bool Negative, unsigned __int128 Magnitude, unsigned Scale);
std::string GuidText(std::string_view Bytes);
std::string HexText(std::string_view Bytes);
// A stored date (days since 30 December 1899, the time of day as the fraction, counted up also
// before that day) as "YYYY-MM-DD HH:MM:SS"; false outside the years 1 to 9999.
bool StoredDateText(double Value, std::string& Text);
// The text an OLE object is shown as (Bytes: its start): the kind its header names ("Bitmap Image")
// or "Long binary data" for bytes that are no object.
AnsiString OleObjectText(std::string_view Bytes);

}  // namespace office
