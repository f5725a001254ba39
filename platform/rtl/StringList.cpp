/*
 * Builds text, delimited and name=value handling on a few virtual primitives, then supplies a
 * vector-backed list that can stay sorted. Loading runs from stream to text to SetTextStr, which
 * calls Add per line; saving goes through GetTextStr. Bulk edits open a TStringsUpdate bracket,
 * whose count silences the per-entry notifications so that handlers run once before and once after
 * the whole batch. While a TStringList is sorted, AddObject asks Find for the position, and Insert
 * and Put by index are refused, because the binary search relies on the order.
 */
#include "platform/rtl/StringList.h"

#include <climits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

// ---- TStrings ----

void TStrings::Error(const char* Msg, int Data) const { throw EStringListError(Msg, {Data}); }

// The base stores no objects: this returns null and PutObject drops its argument, so a descendant
// that keeps objects has to override both.
TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::Put(int Index, const AnsiString& S) {
  // Fetched before Delete, which discards the entry together with its object pointer.
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const AnsiString& S) {
  int index = GetCount();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const AnsiString& S, TObject* AObject) {
  int index = Add(S);
  // Uses the index Add returned, since an overriding Add may place the string somewhere other than
  // the end.
  PutObject(index, AObject);
  return index;
}

void TStrings::InsertObject(int Index, const AnsiString& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::AddStrings(const TStrings* Strings) {
  if (!Strings) return;
  TStringsUpdate update(this);
  // Snapshot first: adding a list to itself must not run forever.
  int n = Strings->GetCount();
  std::vector<std::pair<AnsiString, TObject*>> items;
  items.reserve(n);
  for (int i = 0; i < n; ++i) items.emplace_back(Strings->Get(i), Strings->GetObject(i));
  // Only the object pointers are copied, so both lists then refer to the same objects.
  for (auto& [s, o] : items) AddObject(s, o);
}

void TStrings::Exchange(int Index1, int Index2) {
  TStringsUpdate update(this);
  // The first entry is saved in locals because its slot is overwritten before the second one is
  // written.
  AnsiString s = Get(Index1);
  TObject* o = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s);
  PutObject(Index2, o);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= GetCount()) Error("List index out of bounds (%d)", NewIndex);
  TStringsUpdate update(this);
  AnsiString s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, s, o);
}

int TStrings::CompareStrings(std::string_view S1, std::string_view S2) const { return AnsiCompareText(S1, S2); }

int TStrings::IndexOf(std::string_view S) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(std::string_view Name) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    AnsiString s = Get(i);
    size_t p = s.find(nameValueSeparator_);
    // The p > 0 test skips entries such as "=x", so looking up an empty name gives -1. Only the
    // part before the first separator is compared: "key=a=b" has the name "key".
    if (p != AnsiString::npos && p > 0 && CompareStrings(std::string_view(s).substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

bool TStrings::Equals(const TStrings* Strings) const {
  if (!Strings || Strings->GetCount() != GetCount()) return false;
  // Strings are compared exactly, so "A" and "a" differ here even where IndexOf treats them as
  // equal. Objects take no part.
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

// Every entry gets a line break, the last one included: "a" and "b" give "a\r\nb\r\n". SetTextStr
// reads that back as the same two entries, but an entry that itself contains a line break comes
// back as several.
AnsiString TStrings::GetTextStr() const {
  AnsiString out;
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    out += Get(i);
    out += "\r\n";
  }
  return out;
}

void TStrings::SetTextStr(std::string_view Value) {
  TStringsUpdate update(this);
  Clear();
  size_t start = 0, i = 0;
  while (i < Value.size()) {
    char c = Value[i];
    // CR, LF and CRLF each end one line; the check for LF after CR keeps a pair from counting
    // twice. "a\r\n\r\nb" gives "a", an empty entry and "b".
    if (c == '\r' || c == '\n') {
      Add(AnsiString(Value.substr(start, i - start)));
      if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Adds a last line that has no break. Text ending in a break leaves start at the end, so no
  // extra empty entry appears.
  if (start < Value.size()) Add(AnsiString(Value.substr(start)));
}

AnsiString TStrings::GetCommaText() const { return BuildDelimited(',', '"', false); }

void TStrings::SetCommaText(std::string_view Value) { ParseDelimited(Value, ',', '"', false); }

AnsiString TStrings::GetDelimitedText() const {
  return BuildDelimited(delimiter_, quoteChar_, strictDelimiter_);
}

void TStrings::SetDelimitedText(std::string_view Value) {
  ParseDelimited(Value, delimiter_, quoteChar_, strictDelimiter_);
}

AnsiString TStrings::BuildDelimited(char Delim, char Quote, bool Strict) const {
  int n = GetCount();
  // A lone empty entry is written as two quote characters; otherwise it would look the same as an
  // empty list, which yields empty text.
  if (n == 1 && Get(0).empty()) return AnsiString(2, Quote);
  AnsiString out;
  for (int i = 0; i < n; ++i) {
    AnsiString s = Get(i);
    bool quote = false;
    for (char c : s) {
      unsigned char u = static_cast<unsigned char>(c);
      // Quotes whatever ParseDelimited would split or misread. Entries "a b" and "c" become "a
      // b",c with the quotes when not strict, and a b,c when strict, where blanks are ordinary
      // characters.
      if (c == Quote || c == Delim || u == 0 || (!Strict && u <= ' ')) {
        quote = true;
        break;
      }
    }
    if (quote) s = AnsiQuotedStr(s, Quote);
    if (i > 0) out += Delim;
    out += s;
  }
  return out;
}

// Each pass reads one item, skips blanks and then consumes at most one delimiter, so without
// Strict a blank alone also separates items. The text a "b c", yields three entries: a, then b c,
// then an empty one for the trailing delimiter.
void TStrings::ParseDelimited(std::string_view Value, char Delim, char Quote, bool Strict) {
  auto blank = [&](size_t p) {
    // NUL is a control character like the others: it separates items and never stalls the scan.
    unsigned char u = static_cast<unsigned char>(Value[p]);
    return !Strict && u <= ' ';
  };
  TStringsUpdate update(this);
  Clear();
  size_t p = 0, n = Value.size();
  while (p < n && blank(p)) ++p;
  while (p < n) {
    AnsiString item;
    if (Value[p] == Quote) {
      // Quoted item: a doubled quote stands for one; an unclosed quote runs to the end.
      ++p;
      while (p < n) {
        if (Value[p] == Quote) {
          if (p + 1 < n && Value[p + 1] == Quote) {
            item += Quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += Value[p++];
      }
    } else {
      size_t start = p;
      while (p < n && Value[p] != Delim && (Strict || static_cast<unsigned char>(Value[p]) > ' ')) ++p;
      item.assign(Value.substr(start, p - start));
    }
    Add(item);
    while (p < n && blank(p)) ++p;
    if (p < n && Value[p] == Delim) {
      // A delimiter at the very end stands before an empty last item.
      if (p + 1 == n) Add(AnsiString());
      ++p;
      while (p < n && blank(p)) ++p;
    }
  }
}

AnsiString TStrings::GetName(int Index) const {
  AnsiString s = Get(Index);
  size_t p = s.find(nameValueSeparator_);
  // An entry without a separator has no name, so the result is empty rather than the whole entry.
  return p == AnsiString::npos ? AnsiString() : s.substr(0, p);
}

AnsiString TStrings::GetValue(std::string_view Name) const {
  int i = IndexOfName(Name);
  if (i < 0) return AnsiString();
  AnsiString s = Get(i);
  // Skips the name and one separator: for "Key=abc" and Name "key" the value starts at offset 4
  // and is "abc".
  return Name.size() + 1 <= s.size() ? s.substr(Name.size() + 1) : AnsiString();
}

void TStrings::SetValue(std::string_view Name, std::string_view Value) {
  int i = IndexOfName(Name);
  if (!Value.empty()) {
    if (i < 0) i = Add(AnsiString());
    Put(i, AnsiString(Name) + nameValueSeparator_ + AnsiString(Value));
  } else if (i >= 0) {
    Delete(i);
  }
}

AnsiString TStrings::GetValueFromIndex(int Index) const {
  if (Index < 0) return AnsiString();
  AnsiString s = Get(Index);
  size_t p = s.find(nameValueSeparator_);
  return p == AnsiString::npos ? AnsiString() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, std::string_view Value) {
  if (!Value.empty()) {
    // A negative index appends a new entry; its name is empty, so the stored text is "=value". For
    // an existing entry GetName keeps the current name.
    if (Index < 0) Index = Add(AnsiString());
    Put(Index, GetName(Index) + nameValueSeparator_ + AnsiString(Value));
  } else if (Index >= 0) {
    Delete(Index);
  }
}

void TStrings::BeginUpdate() {
  // The hook runs before the count rises and, in EndUpdate, after it is back at zero, so nested
  // brackets reach it only once each way.
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  if (updateCount_ <= 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream* Stream) {
  TStringsUpdate update(this);
  Int64 size = Stream->GetSize() - Stream->GetPosition();
  // A position past the end gives a negative remainder, which counts as nothing left to read.
  if (size < 0) size = 0;
  // Read takes an int count. The list has not been cleared yet, so raising here keeps its entries.
  if (size > INT_MAX) throw EReadError("Stream read error");
  AnsiString text(static_cast<size_t>(size), '\0');
  int n = size ? Stream->Read(text.data(), static_cast<int>(size)) : 0;
  // Cuts the buffer to what was really read, so a short read leaves no trailing zero bytes in the
  // last line.
  text.resize(static_cast<size_t>(n < 0 ? 0 : n));
  SetTextStr(text);
}

void TStrings::SaveToStream(TStream* Stream) const {
  AnsiString text = GetTextStr();
  if (text.size() > INT_MAX) throw EWriteError("Stream write error");
  Stream->WriteBuffer(text.data(), static_cast<int>(text.size()));
}

void TStrings::LoadFromFile(std::string_view FileName) {
  // Opened before the list is touched: if the file cannot be opened, the exception leaves the
  // present entries in place.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TStrings::SaveToFile(std::string_view FileName) const {
  // Replaced whole, so a failure midway (a full disk) leaves the old file as it was.
  WriteFileAtomic(FileName, GetTextStr());
}

void TStrings::Assign(const TPersistent* Source) {
  if (Source && Source->Is<TStrings>()) {
    // Without this exit, assigning a list to itself would clear the source before it is copied.
    if (Source == this) return;
    TStringsUpdate update(this);
    Clear();
    // Copies strings and object pointers only; delimiter, quote and separator settings of the
    // target stay as they are.
    AddStrings(static_cast<const TStrings*>(Source));
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::AssignTo(TPersistent* Dest) const { TPersistent::AssignTo(Dest); }

// ---- TStringList ----

TStringList::~TStringList() {
  // Handlers are dropped first, so nothing that happens while the objects are deleted can call
  // back into the owner.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (ownsObjects_)
    for (Item& item : items_) delete item.o;
}

void TStringList::CheckIndex(int Index) const {
  // Error does not return, so code after a CheckIndex call can index items_ directly.
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  // Calls the handlers without testing the count, as the bracket invokes this only at its outer
  // edges. They run even if nothing was changed in between.
  if (Updating) {
    if (OnChanging) OnChanging(this);
  } else {
    if (OnChange) OnChange(this);
  }
}

AnsiString TStringList::Get(int Index) const {
  CheckIndex(Index);
  return items_[Index].s;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return items_[Index].o;
}

void TStringList::Put(int Index, const AnsiString& S) {
  // A replaced string could break the sort order. PutObject has no such check because objects do
  // not affect the order.
  if (sorted_) Error("Operation not allowed on sorted list", 0);
  CheckIndex(Index);
  Changing();
  items_[Index].s = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  items_[Index].o = AObject;
  Changed();
}

void TStringList::SetCapacity(int NewCapacity) {
  // The capacity may not fall below the count, which also rules out negative values. reserve does
  // not shrink, so a smaller but valid value has no effect.
  if (NewCapacity < GetCount()) Error("List capacity out of bounds (%d)", NewCapacity);
  items_.reserve(static_cast<size_t>(NewCapacity));
}

int TStringList::Add(const AnsiString& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const AnsiString& S, TObject* AObject) {
  int index;
  if (!sorted_) {
    index = GetCount();
  } else if (Find(S, index)) {
    switch (duplicates_) {
      // Returns the index of the entry already present; AObject is not stored.
      case dupIgnore: return index;
      case dupError: Error("String list does not allow duplicates", 0);
      case dupAccept: break;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, const AnsiString& S) {
  if (sorted_) Error("Operation not allowed on sorted list", 0);
  // Index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, nullptr);
}

void TStringList::InsertItem(int Index, const AnsiString& S, TObject* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* obj = items_[Index].o;
  items_.erase(items_.begin() + Index);
  // Deleted after the entry is erased, so the object's destructor no longer finds it in the list.
  if (ownsObjects_) delete obj;
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  std::vector<Item> old;
  // The entries are moved out first, so destructors that look at the list see it empty.
  old.swap(items_);
  if (ownsObjects_)
    for (Item& item : old) delete item.o;
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  // Checked before the entry is taken out, so a refused move loses nothing.
  if (CurIndex != NewIndex && sorted_) Error("Operation not allowed on sorted list", 0);
  TStrings::Move(CurIndex, NewIndex);
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  // Swaps whole items, keeping each object with its string, and notifies once instead of once per
  // Put.
  std::swap(items_[Index1], items_[Index2]);
  Changed();
}

int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const {
  return caseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

bool TStringList::Find(std::string_view S, int& Index) const {
  // Finds the first of equal entries, so a duplicate goes in before its equals.
  int l = 0, h = GetCount() - 1;
  bool found = false;
  // A match does not stop the search; it moves h down to look for an earlier equal. In a, b, b, c
  // with S "b": i=1 matches and h becomes 0, i=0 is smaller and l becomes 1, so Index is 1.
  while (l <= h) {
    int i = l + (h - l) / 2;
    int c = CompareStrings(items_[i].s, S);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) found = true;
    }
  }
  Index = l;
  return found;
}

int TStringList::IndexOf(std::string_view S) const {
  if (!sorted_) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

void TStringList::QuickSort(int L, int R, const TStringListSortCompare& Compare) {
  // Hoare partitioning with the pivot tracked through exchanges; recursion on the smaller half.
  while (L < R) {
    int i = L, j = R, p = L + (R - L) / 2;
    while (i <= j) {
      while (i != p && Compare(this, i, p) < 0 && i < R) ++i;
      while (j != p && Compare(this, j, p) > 0 && j > L) --j;
      if (i <= j) {
        if (i != j) {
          std::swap(items_[i], items_[j]);
          // Compare takes indexes, so p must follow the pivot when a swap moves it. For c, a, b
          // the pivot a is at 1; swapping 0 and 1 moves it to 0, and p becomes 0.
          if (p == i) p = j;
          else if (p == j) p = i;
        }
        ++i;
        --j;
      }
    }
    // Looping on the larger part and recursing into the smaller keeps the recursion depth
    // logarithmic even for badly split input.
    if (j - L < R - i) {
      if (L < j) QuickSort(L, j, Compare);
      L = i;
    } else {
      if (i < R) QuickSort(i, R, Compare);
      R = j;
    }
  }
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // A sorted list is left alone, because a different order would defeat Find.
  if (sorted_ || GetCount() < 2 || !Compare) return;
  Changing();
  QuickSort(0, GetCount() - 1, Compare);
  Changed();
}

void TStringList::Sort() {
  if (GetCount() < 2) return;
  Changing();
  QuickSort(0, GetCount() - 1, [](TStringList* list, int a, int b) {
    return list->CompareStrings(list->items_[a].s, list->items_[b].s);
  });
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  // Entries must be in order before the flag lets Find and AddObject rely on it. Switching off
  // keeps the current order, and duplicates already present stay.
  if (Value) Sort();
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (caseSensitive_ == Value) return;
  caseSensitive_ = Value;
  // The new setting is stored first, so Sort already compares by it; the old order may be wrong
  // under the new comparison.
  if (sorted_) Sort();
}

RK4T_PUBLISHED(TStrings)
RK4T_PUBLISHED(TStringList)
