#pragma once
// Format with the class library's directives: "%" [index ":"] ["-"] [width] ["." prec] type,
// types d u x e f g n m p s; width and precision may be "*". A directive that does not fit its
// argument raises EConvertError "Format '%s' invalid or incompatible with argument".
#include <initializer_list>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

// One argument of Format: the class library's open array of constants.
struct TVarRec {
  enum Kind { vtInteger, vtInt64, vtExtended, vtString, vtChar, vtPointer, vtWideString, vtBoolean };
  Kind kind;
  Int64 i = 0;
  Extended e = 0;
  std::string_view s;       // vtString: points at the caller's text for the duration of the call
  std::u16string_view w;    // vtWideString
  const void* p = nullptr;  // vtPointer

  TVarRec(int v) : kind(vtInteger), i(v) {}
  TVarRec(unsigned v) : kind(vtInt64), i(v) {}
  TVarRec(long v) : kind(vtInt64), i(v) {}
  TVarRec(unsigned long v) : kind(vtInt64), i(static_cast<Int64>(v)) {}
  TVarRec(long long v) : kind(vtInt64), i(v) {}
  TVarRec(unsigned long long v) : kind(vtInt64), i(static_cast<Int64>(v)) {}
  TVarRec(short v) : kind(vtInteger), i(v) {}
  TVarRec(unsigned short v) : kind(vtInteger), i(v) {}
  TVarRec(unsigned char v) : kind(vtInteger), i(v) {}
  TVarRec(signed char v) : kind(vtInteger), i(v) {}
  TVarRec(char v) : kind(vtChar), i(static_cast<unsigned char>(v)) {}
  TVarRec(bool v) : kind(vtBoolean), i(v) {}
  TVarRec(float v) : kind(vtExtended), e(v) {}
  TVarRec(double v) : kind(vtExtended), e(v) {}
  TVarRec(long double v) : kind(vtExtended), e(v) {}
  TVarRec(const AnsiString& v) : kind(vtString), s(v) {}
  TVarRec(std::string_view v) : kind(vtString), s(v) {}
  TVarRec(const char* v) : kind(vtString), s(v ? std::string_view(v) : std::string_view()) {}
  TVarRec(const WideString& v) : kind(vtWideString), w(v) {}
  TVarRec(const void* v) : kind(vtPointer), p(v) {}
};

struct TFormatSettings;

// Numbers use FormatSettings (decimal and thousands separators) unless settings are given.
AnsiString Format(std::string_view fmt, std::initializer_list<TVarRec> args);
AnsiString Format(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& settings);
