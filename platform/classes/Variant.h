/*
 * Declares a value that carries a type tag beside one storage field per family of types.
 * Constructors and the two factory functions set the tag and its field together, and the
 * conversions rely on that pairing. The tag has no setter, so a value changes type only by
 * assignment of another Variant.
 */
#pragma once
// A small variant for run-time property access by name (GetPropValue / SetPropValue): empty, null,
// Boolean, integer, floating point, date, 8-bit and wide string.
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlTypes.h"

RK4T_DECLARE_EXCEPTION(EVariantError, Exception);
RK4T_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);

enum TVarType { varEmpty, varNull, varBoolean, varInt64, varDouble, varDate, varString, varOleStr };

class Variant {
 public:
  Variant() = default;
  Variant(bool v) : type_(varBoolean), i_(v) {}
  Variant(int v) : type_(varInt64), i_(v) {}
  Variant(unsigned v) : type_(varInt64), i_(v) {}
  Variant(long v) : type_(varInt64), i_(v) {}
  Variant(long long v) : type_(varInt64), i_(v) {}
  Variant(double v) : type_(varDouble), f_(v) {}
  Variant(long double v) : type_(varDouble), f_(v) {}
  // A null pointer becomes an empty string, not Null. Without this overload a string literal would
  // convert to bool.
  Variant(const char* v) : type_(varString), s_(v ? v : "") {}
  Variant(const AnsiString& v) : type_(varString), s_(v) {}
  Variant(const WideString& v) : type_(varOleStr), w_(v) {}
  static Variant Null() {
    Variant v;
    v.type_ = varNull;
    return v;
  }
  // A date shares the floating-point field with Double, so only the tag tells them apart; hence a
  // factory instead of a constructor.
  static Variant FromDate(TDateTime d) {
    Variant v;
    v.type_ = varDate;
    v.f_ = d;
    return v;
  }

  TVarType VarType() const { return type_; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsNull() const { return type_ == varNull; }
  bool IsString() const { return type_ == varString || type_ == varOleStr; }

  // Conversions raise EVariantTypeCastError "Could not convert variant of type (%s) into type (%s)".
  bool AsBoolean() const;
  Int64 AsInt64() const;
  Integer AsInteger() const;
  Extended AsFloat() const;
  AnsiString AsString() const;
  WideString AsWideString() const;

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  // Being noreturn lets the conversions end with this call and no return value after it.
  [[noreturn]] void CastError(const char* to) const;
  TVarType type_ = varEmpty;
  // Holds both Boolean (0 or 1) and Int64 values.
  Int64 i_ = 0;
  Extended f_ = 0;
  AnsiString s_;
  WideString w_;
};

const char* VarTypeName(TVarType t);
