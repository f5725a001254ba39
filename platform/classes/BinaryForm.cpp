// The binary form of a streamed object: "TPF0", then the object. Every length is checked against
// what the stream still holds before anything is allocated.
#include <cmath>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"

namespace {

// Bounds the recursion of ReadValue and ReadObject, so deeply nested input ends in an error
// instead of exhausting the stack. The root object is depth 0; depth 64 is still read and 65
// raises.
constexpr int kMaxDepth = 64;

[[noreturn]] void FormatError() { throw EReadError("Invalid stream format"); }
[[noreturn]] void ReadError() { throw EReadError("Stream read error"); }

class ByteIn {
 public:
  explicit ByteIn(TStream* s) : s_(s) {}
  Byte U8() {
    Byte b;
    Bytes(&b, 1);
    return b;
  }
  // Read takes an int, so a larger count is refused before the cast could cut it. A short read
  // raises, so callers never go on with a partly filled buffer. A count of zero leaves the stream
  // untouched.
  void Bytes(void* p, Int64 n) {
    if (n < 0 || n > 0x7FFFFFFF) ReadError();
    if (n && s_->Read(p, static_cast<int>(n)) != n) ReadError();
  }
  // Builds the value from the highest byte down, whatever the host's byte order: the bytes 34 12
  // with n = 2 give 0x1234. The buffer holds eight bytes, so n must not exceed 8.
  UInt64 UIntLE(int n) {
    Byte b[8] = {};
    Bytes(b, n);
    UInt64 v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[i];
    return v;
  }
  // Refuses a length the stream cannot hold.
  void CheckLength(Int64 n) {
    if (n < 0) ReadError();
    Int64 size = s_->Size();
    Int64 pos = s_->Position();
    // Subtracting two non-negative numbers cannot overflow, as adding pos to a large n could.
    if (size >= 0 && pos >= 0 && n > size - pos) ReadError();
  }
  AnsiString Short() { return ShortWithLength(U8()); }
  // Split from Short for callers that have already taken the length byte to see whether it ends a
  // list or starts a prefix.
  AnsiString ShortWithLength(Byte len) {
    AnsiString s(len, '\0');
    Bytes(s.data(), len);
    return s;
  }

 private:
  TStream* s_;
};

class ByteOut {
 public:
  explicit ByteOut(TStream* s) : s_(s) {}
  void U8(Byte b) { s_->WriteBuffer(&b, 1); }
  void Bytes(const void* p, std::size_t n) {
    if (n) s_->WriteBuffer(p, static_cast<int>(n));
  }
  // Keeps the low n bytes (at most 8), lowest first. A negative number cast to UInt64 keeps its
  // two's complement form: -2 with n = 2 gives FE FF, which ReadIntOfType turns back into -2.
  void UIntLE(UInt64 v, int n) {
    Byte b[8];
    for (int i = 0; i < n; ++i) b[i] = static_cast<Byte>(v >> (8 * i));
    Bytes(b, n);
  }
  void Short(const AnsiString& s) {
    // The length must fit in one byte. The message quotes no more than the first 64 characters.
    if (s.size() > 255) throw EWriteError("Name too long to stream: %s", {s.substr(0, 64)});
    U8(static_cast<Byte>(s.size()));
    Bytes(s.data(), s.size());
  }

 private:
  TStream* s_;
};

// 80-bit extended, independent of the host's long double.
void EncodeExtended(Extended v, Byte out[10]) {
  std::memset(out, 0, 10);
  bool neg = std::signbit(v);
  UInt64 mant = 0;
  int expf = 0;
  if (std::isnan(v)) {
    expf = 0x7FFF;
    mant = 0xC000000000000000ull;
  } else if (std::isinf(v)) {
    expf = 0x7FFF;
    mant = 0x8000000000000000ull;
  } else if (v != 0) {
    int e = 0;
    Extended m = std::frexp(std::fabs(v), &e);  // [0.5, 1)
    // frexp gives a fraction in [0.5, 1), while the format counts from [1, 2) with a bias of
    // 16383, hence e - 1 + 16383. For 1.0, m is 0.5 and e is 1, so expf is 16383. A value too
    // small for a normal exponent is written as zero and keeps its sign.
    expf = e + 16382;
    if (expf <= 0) {
      expf = 0;
      mant = 0;
    } else {
      // m * 2^64 lies in [2^63, 2^64), so it fits and its top bit is set: this format stores the
      // leading 1 explicitly. For 1.0 the result is 0x8000000000000000.
      mant = static_cast<UInt64>(std::ldexp(m, 64));
    }
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<Byte>(mant >> (8 * i));
  out[8] = static_cast<Byte>(expf & 0xFF);
  out[9] = static_cast<Byte>(((expf >> 8) & 0x7F) | (neg ? 0x80 : 0));
}

// Reverses EncodeExtended: the value is mant * 2^(expf - 16383 - 63), so 2^63 with expf 16383
// gives 1.0 again. Exponent 0 is scaled as 1, the rule for denormals. With exponent 0x7FFF the
// shift drops the explicit leading bit, and any bit left over means NaN rather than infinity.
Extended DecodeExtended(const Byte b[10]) {
  UInt64 mant = 0;
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | b[i];
  int expf = ((b[9] & 0x7F) << 8) | b[8];
  bool neg = (b[9] & 0x80) != 0;
  Extended v;
  if (expf == 0x7FFF)
    v = (mant << 1) == 0 ? HUGE_VALL : NAN;
  else
    v = std::ldexp(static_cast<Extended>(mant), (expf == 0 ? 1 : expf) - 16383 - 63);
  return neg ? -v : v;
}

void ReadValue(ByteIn& in, Byte type, TStreamValue& v, int depth);

void ReadProps(ByteIn& in, std::vector<TStreamProp>& props, int depth) {
  for (;;) {
    // A zero length byte ends the list, so no property read here has an empty name.
    Byte len = in.U8();
    if (len == 0) return;
    TStreamProp p;
    p.Name = in.ShortWithLength(len);
    ReadValue(in, in.U8(), p.Value, depth + 1);
    props.push_back(std::move(p));
  }
}

// The narrow signed casts extend the sign: the byte FF read as vaInt8 gives -1. Any other type is
// a format error, which also checks the type byte of a child position or an item's order value.
Int64 ReadIntOfType(ByteIn& in, Byte type) {
  switch (type) {
    case vaInt8: return static_cast<std::int8_t>(in.U8());
    case vaInt16: return static_cast<std::int16_t>(in.UIntLE(2));
    case vaInt32: return static_cast<std::int32_t>(in.UIntLE(4));
    case vaInt64: return static_cast<Int64>(in.UIntLE(8));
    default: FormatError();
  }
}

// The caller has already taken the type byte, because inside a list that byte may be the closing
// vaNull instead of a value.
void ReadValue(ByteIn& in, Byte type, TStreamValue& v, int depth) {
  if (depth > kMaxDepth) FormatError();
  v.Type = static_cast<TValueType>(type);
  switch (type) {
    case vaList:
      for (;;) {
        Byte t = in.U8();
        if (t == vaNull) break;
        v.List.emplace_back();
        // The reference to the new element stays valid, since the nested call appends only to that
        // element's own list.
        ReadValue(in, t, v.List.back(), depth + 1);
      }
      break;
    case vaInt8: case vaInt16: case vaInt32: case vaInt64:
      v.Int = ReadIntOfType(in, type);
      break;
    case vaExtended: {
      Byte b[10];
      in.Bytes(b, 10);
      v.Float = DecodeExtended(b);
      break;
    }
    case vaSingle: {
      std::uint32_t bits = static_cast<std::uint32_t>(in.UIntLE(4));
      float f;
      // Copies the bit pattern; reading the integer through a float pointer would break the
      // aliasing rules.
      std::memcpy(&f, &bits, 4);
      v.Float = f;
      break;
    }
    case vaDate: {
      UInt64 bits = in.UIntLE(8);
      double d;
      std::memcpy(&d, &bits, 8);
      v.Float = d;
      break;
    }
    case vaCurrency:
      // Kept as the raw 64-bit integer and written back the same way; no scaling happens here.
      v.Int = static_cast<Int64>(in.UIntLE(8));
      break;
    case vaString: case vaIdent:
      v.Str = in.Short();
      break;
    case vaLString: case vaBinary: case vaUTF8String: {
      Int64 n = static_cast<Int64>(in.UIntLE(4));
      // Must come before resize: four bytes can claim nearly 4 GB, whatever the stream really
      // holds.
      in.CheckLength(n);
      v.Str.resize(static_cast<std::size_t>(n));
      in.Bytes(v.Str.data(), n);
      if (type == vaUTF8String) {
        // The type follows the member that now holds the text, so WriteValue later emits this
        // value as vaWString.
        v.Type = vaWString;
        v.WStr = Utf8ToWide(v.Str);
        v.Str.clear();
      }
      break;
    }
    case vaWString: {
      Int64 n = static_cast<Int64>(in.UIntLE(4));
      // The length counts 16-bit units, so 3 units take 6 bytes. Doubling is done in 64 bits and
      // cannot overflow.
      in.CheckLength(n * 2);
      std::string raw(static_cast<std::size_t>(n * 2), '\0');
      in.Bytes(raw.data(), n * 2);
      v.WStr.resize(static_cast<std::size_t>(n));
      for (Int64 i = 0; i < n; ++i)
        v.WStr[i] = static_cast<char16_t>(static_cast<Byte>(raw[2 * i]) | (static_cast<Byte>(raw[2 * i + 1]) << 8));
      break;
    }
    case vaFalse: case vaTrue: case vaNil:
      break;
    case vaSet:
      for (;;) {
        // Names follow one another without a count; an empty one closes the set.
        AnsiString s = in.Short();
        if (s.empty()) break;
        v.SetItems.push_back(std::move(s));
      }
      break;
    case vaCollection:
      for (;;) {
        Byte t = in.U8();
        if (t == vaNull) break;
        // An item starts with vaList, or with an integer value and then vaList. Its properties end
        // with their own zero byte, after which the loop expects the next item or the closing
        // vaNull.
        if (t != vaList) {
          ReadIntOfType(in, t);  // an item's order value; items are read in stream order
          if (in.U8() != vaList) FormatError();
        }
        v.Items.emplace_back();
        ReadProps(in, v.Items.back().Props, depth + 1);
      }
      break;
    default:
      FormatError();
  }
}

void ReadObject(ByteIn& in, Byte first, TStreamObject& o, int depth) {
  if (depth > kMaxDepth) FormatError();
  // A first byte from F0 to FF is a prefix with the flags in its low four bits, and the class
  // name's length follows it; any lower byte is that length itself.
  if ((first & 0xF0) == 0xF0) {
    o.Flags = first & 0x0F;
    if (o.Flags & ffChildPos) o.ChildPos = ReadIntOfType(in, in.U8());
    first = in.U8();
  }
  o.ClassName = in.ShortWithLength(first);
  if (o.ClassName.empty()) FormatError();
  o.Name = in.Short();
  ReadProps(in, o.Props, depth);
  for (;;) {
    Byte b = in.U8();
    // The byte that ends the children is also the first byte of the next child, so it is read here
    // and handed down.
    if (b == 0) break;
    o.Children.emplace_back();
    ReadObject(in, b, o.Children.back(), depth + 1);
  }
}

// Picks the narrowest type that holds the value, whatever type it was read as. 200 is above 127,
// so it goes out as vaInt16 with the bytes C8 00.
void WriteInt(ByteOut& out, Int64 v) {
  if (v >= -128 && v <= 127) {
    out.U8(vaInt8);
    out.U8(static_cast<Byte>(v));
  } else if (v >= -32768 && v <= 32767) {
    out.U8(vaInt16);
    out.UIntLE(static_cast<UInt64>(v), 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    out.U8(vaInt32);
    out.UIntLE(static_cast<UInt64>(v), 4);
  } else {
    out.U8(vaInt64);
    out.UIntLE(static_cast<UInt64>(v), 8);
  }
}

void WriteProps(ByteOut& out, const std::vector<TStreamProp>& props);

void WriteValue(ByteOut& out, const TStreamValue& v) {
  switch (v.Type) {
    case vaList:
      out.U8(vaList);
      for (const auto& e : v.List) WriteValue(out, e);
      out.U8(vaNull);
      break;
    case vaInt8: case vaInt16: case vaInt32: case vaInt64:
      WriteInt(out, v.Int);
      break;
    case vaExtended: {
      Byte b[10];
      EncodeExtended(v.Float, b);
      out.U8(vaExtended);
      out.Bytes(b, 10);
      break;
    }
    case vaSingle: {
      float f = static_cast<float>(v.Float);
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      out.U8(vaSingle);
      out.UIntLE(bits, 4);
      break;
    }
    case vaDate: {
      double d = static_cast<double>(v.Float);
      UInt64 bits;
      std::memcpy(&bits, &d, 8);
      out.U8(vaDate);
      out.UIntLE(bits, 8);
      break;
    }
    case vaCurrency:
      out.U8(vaCurrency);
      out.UIntLE(static_cast<UInt64>(v.Int), 8);
      break;
    case vaString: case vaLString:
      // The length decides the form, not the stored type: 255 characters still fit a vaString,
      // while 300 go out as vaLString with the length bytes 2C 01 00 00.
      if (v.Str.size() <= 255) {
        out.U8(vaString);
        out.Short(v.Str);
      } else {
        out.U8(vaLString);
        out.UIntLE(v.Str.size(), 4);
        out.Bytes(v.Str.data(), v.Str.size());
      }
      break;
    case vaIdent:
      out.U8(vaIdent);
      out.Short(v.Str);
      break;
    case vaBinary:
      out.U8(vaBinary);
      out.UIntLE(v.Str.size(), 4);
      out.Bytes(v.Str.data(), v.Str.size());
      break;
    case vaWString: case vaUTF8String:
      out.U8(vaWString);
      out.UIntLE(v.WStr.size(), 4);
      for (char16_t c : v.WStr) out.UIntLE(c, 2);
      break;
    case vaFalse: case vaTrue: case vaNil:
      out.U8(static_cast<Byte>(v.Type));
      break;
    case vaSet:
      out.U8(vaSet);
      for (const auto& s : v.SetItems) out.Short(s);
      out.U8(0);
      break;
    case vaCollection:
      out.U8(vaCollection);
      for (const auto& item : v.Items) {
        // No order value is written, so one that was present when the collection was read is not
        // carried over.
        out.U8(vaList);
        WriteProps(out, item.Props);
      }
      out.U8(vaNull);
      break;
    case vaNull:
      // vaNull closes lists and collections; written as a value it would end the enclosing list
      // early.
      throw EWriteError("Invalid stream format");
  }
}

void WriteProps(ByteOut& out, const std::vector<TStreamProp>& props) {
  for (const auto& p : props) {
    // An empty name would be written as a zero byte, which ReadProps takes for the end of the
    // list.
    if (p.Name.empty()) throw EWriteError("Invalid stream format");
    out.Short(p.Name);
    WriteValue(out, p.Value);
  }
  out.U8(0);
}

void WriteObject(ByteOut& out, const TStreamObject& o) {
  if (o.Flags) {
    out.U8(static_cast<Byte>(0xF0 | (o.Flags & 0x0F)));
    // WriteInt puts a type byte first, which ReadObject passes to ReadIntOfType.
    if (o.Flags & ffChildPos) WriteInt(out, o.ChildPos);
  }
  // A zero length here would read as the end of the parent's children.
  if (o.ClassName.empty()) throw EWriteError("Invalid stream format");
  out.Short(o.ClassName);
  out.Short(o.Name);
  WriteProps(out, o.Props);
  for (const auto& c : o.Children) WriteObject(out, c);
  out.U8(0);
}

}  // namespace

void ReadBinaryObject(TStream* Stream, TStreamObject& Out) {
  if (!Stream) ReadError();
  ByteIn in(Stream);
  char sig[4];
  in.Bytes(sig, 4);
  if (std::memcmp(sig, "TPF0", 4) != 0) FormatError();
  // Out is reset only after the signature matches, so a stream of another kind leaves it
  // unchanged. A failure further on leaves it partly filled.
  Out = TStreamObject();
  ReadObject(in, in.U8(), Out, 0);
}

void WriteBinaryObject(TStream* Stream, const TStreamObject& Obj) {
  ByteOut out(Stream);
  out.Bytes("TPF0", 4);
  WriteObject(out, Obj);
}

RK4T_PUBLISHED(TFiler)
RK4T_PUBLISHED(TReader)
RK4T_PUBLISHED(TWriter)
