/*
 * Builds a UTF-16 string list from a few storage primitives that a descendant supplies, and adds
 * helpers for zero-terminated texts. Searches, name and value access, text conversion, assignment
 * and streaming reach the strings through the virtual Get, GetCount, Insert, Delete and Clear,
 * which raise in the base class. Bulk changes hold a nested update bracket, so SetUpdateState
 * hears of the outermost begin and end alone. The 8-bit view stores nothing: it converts and
 * forwards to the same list. The buffer helpers do not touch the list and share one layout, a
 * header just before the returned pointer.
 */
#include "widgets/editors/WideStrings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"

namespace {

// The text up to its first NUL unit: the list's texts are zero-terminated ones.
std::u16string_view UpToNul(const WideString& S) {
  // With no NUL, find gives npos and substr(0, npos) is the whole text, so that case needs no
  // branch.
  std::u16string_view v(S);
  return v.substr(0, v.find(u'\0'));
}

bool IsLineBreak(char16_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x2028 || c == 0x2029; }
// Control characters count as blanks too, so a tab makes GetCommaText quote a string and separates
// unquoted items in SetCommaText.
bool IsBlank(char16_t c) { return c >= 0x01 && c <= 0x20; }

}  // namespace

// ---- the 8-bit view -------------------------------------------------------------------------------

AnsiString TAnsiStringsForWideStrings::Get(int Index) const { return WideToAnsi(FWide->Get(Index)); }
int TAnsiStringsForWideStrings::GetCount() const { return FWide->GetCount(); }
void TAnsiStringsForWideStrings::Insert(int Index, const AnsiString& S) { FWide->Insert(Index, AnsiToWide(S)); }
void TAnsiStringsForWideStrings::Delete(int Index) { FWide->Delete(Index); }
void TAnsiStringsForWideStrings::Clear() { FWide->Clear(); }

// ---- TWideStrings ---------------------------------------------------------------------------------

TWideStrings::TWideStrings() : FAnsiStrings(std::make_unique<TAnsiStringsForWideStrings>(this)) {}
TWideStrings::~TWideStrings() = default;

// It is declared [[noreturn]], which is why the value-returning accessors below can end without a
// return statement.
void TWideStrings::AbstractError() const { throw EAbstractError("Abstract Error"); }

WideString TWideStrings::Get(int) const { AbstractError(); }
int TWideStrings::GetCount() const { AbstractError(); }
void TWideStrings::Clear() { AbstractError(); }
void TWideStrings::Delete(int) { AbstractError(); }
void TWideStrings::Insert(int, const WideString&) { AbstractError(); }

// Objects are optional for a descendant: by default none is reported and a stored one is dropped,
// so AddObject and Move still work on a list without them.
TObject* TWideStrings::GetObject(int) const { return nullptr; }
void TWideStrings::PutObject(int, TObject*) {}

// Replaces by removing and inserting again; the object is fetched first because Delete takes the
// entry away.
void TWideStrings::Put(int Index, const WideString& S) {
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

int TWideStrings::Add(const WideString& S) {
  int i = GetCount();
  Insert(i, S);
  return i;
}

int TWideStrings::AddObject(const WideString& S, TObject* AObject) {
  int i = Add(S);
  PutObject(i, AObject);
  return i;
}

void TWideStrings::InsertObject(int Index, const WideString& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TWideStrings::AddStrings(const TStrings* Strings) {
  TWideStringsUpdate u(this);
  for (int i = 0; i < Strings->Count(); ++i) AddObject(AnsiToWide(Strings->Get(i)), Strings->GetObject(i));
}

void TWideStrings::AddStrings(const TWideStrings* Strings) {
  TWideStringsUpdate u(this);
  // A list added to itself adds what it held at the start.
  int n = Strings->Count();
  for (int i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

// Put carries the old object of the entry along, so each Put is followed by a PutObject. With A/x
// and B/y, the first Put leaves B/x and PutObject makes it B/y.
void TWideStrings::Exchange(int Index1, int Index2) {
  TWideStringsUpdate u(this);
  WideString s = Get(Index1);
  TObject* o = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s);
  PutObject(Index2, o);
}

// NewIndex is the position after the removal: moving 0 to 2 in A, B, C, D first leaves B, C, D,
// then gives B, C, A, D.
void TWideStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  TWideStringsUpdate u(this);
  WideString s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, s, o);
}

int TWideStrings::IndexOf(const WideString& S) const {
  for (int i = 0; i < GetCount(); ++i)
    if (WideCompareText(Get(i), S) == 0) return i;
  return -1;
}

int TWideStrings::IndexOfName(const WideString& Name) const {
  for (int i = 0; i < GetCount(); ++i) {
    WideString s = Get(i);
    std::size_t p = s.find(u'=');
    // An entry that starts with "=" has an empty name and is not matched, not even by a search for
    // the empty name.
    if (p != WideString::npos && p > 0 && WideCompareText(std::u16string_view(s).substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TWideStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

WideString TWideStrings::GetName(int Index) const {
  WideString s = Get(Index);
  std::size_t p = s.find(u'=');
  return p == WideString::npos ? WideString() : s.substr(0, p);
}

// An unknown name and an entry with nothing behind its "=" both give an empty text; IndexOfName
// tells them apart. For "Size=10" the name "size" skips 5 units and gives "10".
WideString TWideStrings::GetValue(const WideString& Name) const {
  int i = IndexOfName(Name);
  if (i < 0) return WideString();
  WideString s = Get(i);
  // The value starts behind the given name and its "=", whatever length the stored name has.
  return Name.size() + 1 < s.size() ? s.substr(Name.size() + 1) : WideString();
}

void TWideStrings::SetValue(const WideString& Name, const WideString& Value) {
  int i = IndexOfName(Name);
  if (!Value.empty()) {
    // The empty placeholder gives Put an entry to replace. An existing entry keeps its object but
    // takes the caller's spelling of the name.
    if (i < 0) i = Add(WideString());
    Put(i, Name + u"=" + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

WideString TWideStrings::GetTextStr() const {
  WideString out;
  for (int i = 0; i < GetCount(); ++i) {
    out += Get(i);
    out += u"\r\n";
  }
  return out;
}

void TWideStrings::SetTextStr(const WideString& S) {
  TWideStringsUpdate u(this);
  Clear();
  std::u16string_view t = UpToNul(S);
  std::size_t i = 0;
  while (i < t.size()) {
    std::size_t start = i;
    while (i < t.size() && !IsLineBreak(t[i])) ++i;
    Add(WideString(t.substr(start, i - start)));
    // For "a", CR LF, CR LF, "b" this gives "a", an empty string and "b". LF followed by CR is two
    // breaks, since just the CR LF pair is stepped over together.
    if (i < t.size()) {
      if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
      ++i;
    }
  }
}

void TWideStrings::SetText(const char16_t* Text) { SetTextStr(Text ? WideString(Text) : WideString()); }

WideString TWideStrings::GetCommaText() const {
  int n = GetCount();
  // Without this case the result would be an empty text, the same as for an empty list.
  if (n == 1 && Get(0).empty()) return u"\"\"";
  WideString out;
  for (int i = 0; i < n; ++i) {
    WideString s = Get(i);
    bool quote = false;
    for (char16_t c : s)
      if (IsBlank(c) || c == u'"' || c == u',') quote = true;
    if (quote) {
      out += u'"';
      for (char16_t c : s) {
        if (c == u'"') out += u'"';
        out += c;
      }
      out += u'"';
    } else {
      out += s;
    }
    out += u',';
  }
  if (!out.empty()) out.pop_back();
  return out;
}

void TWideStrings::SetCommaText(const WideString& Value) {
  TWideStringsUpdate u(this);
  Clear();
  std::u16string_view t = UpToNul(Value);
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < t.size() && IsBlank(t[i])) ++i;
  };
  skipBlanks();
  while (i < t.size()) {
    WideString item;
    if (t[i] == u'"') {
      // The position of the opening quote is kept in case no closing one turns up and the item
      // must be taken again from there.
      std::size_t open = i++;
      bool closed = false;
      while (i < t.size()) {
        if (t[i] == u'"') {
          // A doubled quote stands for one quote and does not close the item: "a""b" in quotes
          // reads as a"b.
          if (i + 1 < t.size() && t[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        item += t[i++];
      }
      if (!closed) {
        // Left open: the rest of the text but its last character.
        item.clear();
        // An open quote followed by abc gives ab. The length test keeps the unsigned subtraction
        // from wrapping when the quote is the last character.
        std::u16string_view raw = t.size() - open >= 2 ? t.substr(open + 1, t.size() - open - 2) : std::u16string_view();
        for (std::size_t k = 0; k < raw.size(); ++k) {
          item += raw[k];
          if (raw[k] == u'"' && k + 1 < raw.size() && raw[k + 1] == u'"') ++k;
        }
      }
    } else {
      std::size_t start = i;
      while (i < t.size() && t[i] > 0x20 && t[i] != u',') ++i;
      item = WideString(t.substr(start, i - start));
    }
    Add(item);
    skipBlanks();
    // The comma is optional, as a blank or a closing quote also ends an item: a b gives two items.
    if (i < t.size() && t[i] == u',') {
      ++i;
      skipBlanks();
    }
  }
}

// The count rises after SetUpdateState, so an exception from that call leaves the list outside any
// update.
void TWideStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TWideStrings::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, which keeps the count from going negative.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

// Compares exactly, letter case included, unlike IndexOf; objects are not compared.
bool TWideStrings::Equals(const TWideStrings* Other) const {
  if (!Other || Other->GetCount() != GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != Other->Get(i)) return false;
  return true;
}

void TWideStrings::Error(const char* Msg, int Data) const { throw EStringListError(Msg, {Data}); }

void TWideStrings::Assign(const TPersistent* Source) {
  if (const auto* w = dynamic_cast<const TWideStrings*>(Source)) {
    // Without this return, Clear would empty the source before it is read.
    if (w == this) return;
    TWideStringsUpdate u(this);
    Clear();
    AddStrings(w);
    return;
  }
  if (const auto* a = dynamic_cast<const TStrings*>(Source)) {
    TWideStringsUpdate u(this);
    Clear();
    for (int i = 0; i < a->Count(); ++i) AddObject(AnsiToWide(a->Get(i)), a->GetObject(i));
    return;
  }
  TPersistent::Assign(Source);
}

void TWideStrings::AssignTo(TPersistent* Dest) const {
  if (auto* a = dynamic_cast<TStrings*>(Dest)) {
    TStringsUpdate u(a);
    a->Clear();
    for (int i = 0; i < GetCount(); ++i) a->AddObject(WideToAnsi(Get(i)), GetObject(i));
    return;
  }
  if (auto* w = dynamic_cast<TWideStrings*>(Dest)) {
    w->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TWideStrings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  auto* ancestor = Filer->Ancestor();
  bool hasData;
  // Against an ancestor, a difference decides: a list emptied in the descendant form is still
  // written, or the ancestor's strings would come back.
  if (ancestor) {
    auto* w = dynamic_cast<TWideStrings*>(ancestor);
    hasData = !w || !w->Equals(this);
  } else {
    hasData = GetCount() > 0;
  }
  Filer->DefineProperty(
      "WideStrings",
      [this](TReader* Reader) {
        Reader->ReadListBegin();
        TWideStringsUpdate u(this);
        Clear();
        while (!Reader->EndOfList()) {
          TValueType t = Reader->NextValue();
          // 8-bit string values are accepted as well and converted, though the writer below
          // produces wide ones.
          if (t == vaString || t == vaLString) Add(AnsiToWide(Reader->ReadString()));
          else Add(Reader->ReadWideString());
        }
        Reader->ReadListEnd();
      },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        for (int i = 0; i < GetCount(); ++i) Writer->WriteWideString(Get(i));
        Writer->WriteListEnd();
      },
      hasData);
}

// ---- zero-terminated texts ------------------------------------------------------------------------

std::size_t WStrLen(const char16_t* Str) {
  std::size_t n = 0;
  if (Str)
    while (Str[n]) ++n;
  return n;
}

// Count covers exactly what is moved; no terminator is added, so the caller includes it or
// provides one.
char16_t* WStrMove(char16_t* Dest, const char16_t* Source, std::size_t Count) {
  std::memmove(Dest, Source, Count * sizeof(char16_t));
  return Dest;
}

// For Size 5 the block has 14 bytes and the result points 4 bytes into it. WStrBufSize and
// WStrDispose step back by 4, so they accept no pointers from elsewhere.
char16_t* WStrAlloc(std::size_t Size) {
  std::size_t bytes = Size * 2 + 4;
  auto* block = static_cast<unsigned char*>(std::calloc(1, bytes));
  if (!block) throw EOutOfResources("Out of memory");
  auto header = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &header, 4);
  return reinterpret_cast<char16_t*>(block + 4);
}

std::size_t WStrBufSize(const char16_t* Str) {
  if (!Str) return 0;
  std::uint32_t header;
  std::memcpy(&header, reinterpret_cast<const unsigned char*>(Str) - 4, 4);
  return (header - 4) / 2;
}

// The extra unit is already zero from WStrAlloc and ends the copy.
char16_t* WStrNew(const char16_t* Str) {
  if (!Str) return nullptr;
  std::size_t n = WStrLen(Str);
  char16_t* out = WStrAlloc(n + 1);
  WStrMove(out, Str, n);
  return out;
}

void WStrDispose(char16_t* Str) {
  if (Str) std::free(reinterpret_cast<unsigned char*>(Str) - 4);
}

char16_t* WStrScan(const char16_t* Str, char16_t Chr) {
  for (;; ++Str) {
    // Comparing before the end test is what lets a search for zero find the terminator.
    if (*Str == Chr) return const_cast<char16_t*>(Str);
    if (!*Str) return nullptr;
  }
}

char16_t* WStrEnd(const char16_t* Str) { return const_cast<char16_t*>(Str + WStrLen(Str)); }

RK4T_PUBLISHED(TAnsiStringsForWideStrings)
RK4T_PUBLISHED(TWideStrings)
