/*
 * Holds the conversions behind the tagged value. Each conversion switches on the stored type,
 * reads the one field that goes with that type, and falls through to CastError when nothing could
 * be returned. Strings of both widths are parsed by way of AsString, and AsInteger and
 * AsWideString build on the wider conversions. Equality is separate from all this and converts
 * nothing.
 */
#include "platform/classes/Variant.h"

#include <cmath>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

const char* VarTypeName(TVarType t) {
  switch (t) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varBoolean: return "Boolean";
    case varInt64: return "Int64";
    case varDouble: return "Double";
    case varDate: return "Date";
    case varString: return "String";
    case varOleStr: return "OleStr";
  }
  return "Unknown";
}

void Variant::CastError(const char* to) const {
  throw EVariantTypeCastError("Could not convert variant of type (%s) into type (%s)", {VarTypeName(type_), to});
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty: return false;
    case varBoolean: case varInt64: return i_ != 0;
    case varDouble: case varDate: return f_ != 0;
    case varString: case varOleStr: {
      bool b;
      // Text that is not a recognised Boolean leaves the switch and raises, rather than counting
      // as false.
      if (TryStrToBool(AsString(), b)) return b;
      break;
    }
    default: break;
  }
  CastError("Boolean");
}

Int64 Variant::AsInt64() const {
  switch (type_) {
    case varEmpty: return 0;
    // True becomes -1, with all bits set as in OLE Automation, so a round trip through Int64 does
    // not give 1.
    case varBoolean: return i_ ? -1 : 0;
    case varInt64: return i_;
    case varDouble: case varDate:
      // The bound lies just under 2^63 (about 9.223e18), so llround cannot overflow; NaN and
      // infinities go to the error. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      if (std::isfinite(f_) && std::fabs(f_) < 9.2e18L) return static_cast<Int64>(std::llround(f_));
      break;
    case varString: case varOleStr: {
      Int64 v;
      if (TryStrToInt64(AsString(), v)) return v;
      break;
    }
    default: break;
  }
  CastError("Int64");
}

Integer Variant::AsInteger() const {
  Int64 v = AsInt64();
  if (v < INT32_MIN || v > INT32_MAX) CastError("Integer");
  return static_cast<Integer>(v);
}

Extended Variant::AsFloat() const {
  switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return i_ ? -1 : 0;
    case varInt64: return static_cast<Extended>(i_);
    case varDouble: case varDate: return f_;
    case varString: case varOleStr: {
      Extended v;
      if (TryStrToFloat(AsString(), v)) return v;
      break;
    }
    default: break;
  }
  CastError("Double");
}

AnsiString Variant::AsString() const {
  switch (type_) {
    case varEmpty: return AnsiString();
    case varBoolean: return i_ ? "True" : "False";
    case varInt64: return IntToStr(i_);
    case varDouble: case varDate: return FloatToStr(f_);
    case varString: return s_;
    case varOleStr: return WideToAnsi(w_);
    // Null ends here and raises, whereas Empty converts to an empty string.
    default: break;
  }
  CastError("String");
}

WideString Variant::AsWideString() const {
  if (type_ == varOleStr) return w_;
  return AnsiToWide(AsString());
}

bool operator==(const Variant& a, const Variant& b) {
  // Types must match exactly: Int64 1 differs from Double 1.0, and an 8-bit string differs from a
  // wide one with the same text.
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case varEmpty: case varNull: return true;
    case varBoolean: case varInt64: return a.i_ == b.i_;
    case varDouble: case varDate: return a.f_ == b.f_;
    case varString: return a.s_ == b.s_;
    case varOleStr: return a.w_ == b.w_;
  }
  return false;
}
