/*
 * Defines an ordered list of strings, each with an object pointer beside it, as an abstract
 * interface plus an implementation held in a vector. The accessors forward to virtual methods, so
 * overriding Get, Put or GetTextStr also changes what they deliver. Edits in the implementation
 * are framed by Changing and Changed, which stay silent while the update count held in the base is
 * above zero. Objects are plain pointers that belong to the caller unless the list is told to own
 * them.
 */
#pragma once
// TStrings, the class library's abstract list of 8-bit strings with objects, and TStringList, its
// stock implementation (sorting, duplicates, change events).
#include <functional>
#include <string_view>
#include <vector>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A descendant must supply the six pure virtuals; text, search and name handling then work on top
// of them. Copying is disabled, and contents are transferred with Assign instead.
class TStrings : public TPersistent {
  RK4T_CLASS(TStrings, TPersistent)
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  // -- the abstract core a descendant supplies --
  virtual AnsiString Get(int Index) const = 0;
  virtual int GetCount() const = 0;
  virtual void Insert(int Index, const AnsiString& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  // -- overridable, with defaults built on the core --
  virtual TObject* GetObject(int Index) const;
  virtual void Put(int Index, const AnsiString& S);
  virtual void PutObject(int Index, TObject* AObject);
  virtual int GetCapacity() const { return GetCount(); }
  // Capacity is only a hint at this level: the request is ignored and GetCapacity reports the
  // count.
  virtual void SetCapacity(int) {}
  virtual int Add(const AnsiString& S);
  virtual int AddObject(const AnsiString& S, TObject* AObject);
  virtual void AddStrings(const TStrings* Strings);
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  virtual int IndexOf(std::string_view S) const;
  virtual AnsiString GetTextStr() const;
  virtual void SetTextStr(std::string_view Value);
  // Text comparison of IndexOf, IndexOfName and sorting: without regard to case here.
  virtual int CompareStrings(std::string_view S1, std::string_view S2) const;

  void Append(const AnsiString& S) { Add(S); }
  // Not virtual: it calls Insert and then PutObject, so it follows a descendant's overrides and
  // its index rules.
  void InsertObject(int Index, const AnsiString& S, TObject* AObject);
  int IndexOfName(std::string_view Name) const;
  int IndexOfObject(const TObject* AObject) const;
  bool Equals(const TStrings* Strings) const;

  // Property accessors.
  int Count() const { return GetCount(); }
  AnsiString Strings(int Index) const { return Get(Index); }
  // Returns a copy, so changing the result does not alter the list; use Put for that.
  AnsiString operator[](int Index) const { return Get(Index); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  AnsiString GetText() const { return GetTextStr(); }
  AnsiString Text() const { return GetTextStr(); }
  void SetText(std::string_view Value) { SetTextStr(Value); }
  AnsiString GetCommaText() const;
  AnsiString CommaText() const { return GetCommaText(); }
  void SetCommaText(std::string_view Value);
  AnsiString GetDelimitedText() const;
  AnsiString DelimitedText() const { return GetDelimitedText(); }
  void SetDelimitedText(std::string_view Value);
  char GetDelimiter() const { return delimiter_; }
  // Delimiter, quote character and strictness act on DelimitedText only. CommaText uses a comma, a
  // double quote and non-strict splitting whatever is set here.
  void SetDelimiter(char Value) { delimiter_ = Value; }
  char GetQuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char Value) { quoteChar_ = Value; }
  bool GetStrictDelimiter() const { return strictDelimiter_; }
  void SetStrictDelimiter(bool Value) { strictDelimiter_ = Value; }
  char GetNameValueSeparator() const { return nameValueSeparator_; }
  // Entries are stored whole and split when read, so a new separator reinterprets the existing
  // entries without rewriting them.
  void SetNameValueSeparator(char Value) { nameValueSeparator_ = Value; }
  // Names/Values: "name=value" entries.
  AnsiString GetName(int Index) const;
  AnsiString Names(int Index) const { return GetName(Index); }
  AnsiString GetValue(std::string_view Name) const;
  AnsiString Values(std::string_view Name) const { return GetValue(Name); }
  void SetValue(std::string_view Name, std::string_view Value);  // empty Value deletes the entry
  // A negative index gives an empty string, so the result of IndexOfName can be passed in
  // unchecked.
  AnsiString GetValueFromIndex(int Index) const;
  AnsiString ValueFromIndex(int Index) const { return GetValueFromIndex(Index); }
  void SetValueFromIndex(int Index, std::string_view Value);

  // Update bracket: change notifications are held back until the outermost EndUpdate.
  void BeginUpdate();
  // Each call pairs with one BeginUpdate; a surplus call is ignored and cannot drive the count
  // negative.
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void LoadFromStream(TStream* Stream);   // from the stream's position to its end
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(std::string_view FileName);
  // Replaces the file atomically (EFCreateError, EWriteError on failure; the old file stays intact).
  void SaveToFile(std::string_view FileName) const;

  void Assign(const TPersistent* Source) override;

  // Data fills the %d in Msg; messages without one pass 0. Being noreturn, it lets callers carry
  // on after a failed check without a return statement.
  [[noreturn]] void Error(const char* Msg, int Data) const;

 protected:
  void AssignTo(TPersistent* Dest) const override;
  // Receives true when the outermost bracket opens and false when it closes. Override it to
  // announce a batch of changes.
  virtual void SetUpdateState(bool) {}

 private:
  AnsiString BuildDelimited(char Delim, char Quote, bool Strict) const;
  void ParseDelimited(std::string_view Value, char Delim, char Quote, bool Strict);

  // Nesting depth of the open update brackets; zero means changes are announced one by one.
  int updateCount_ = 0;
  char delimiter_ = ',';
  char quoteChar_ = '"';
  char nameValueSeparator_ = '=';
  // When false, blanks and control characters separate items too: "a b,c" splits into three items,
  // but into "a b" and "c" when true.
  bool strictDelimiter_ = false;
};

// RAII update bracket.
class TStringsUpdate {
 public:
  // S must not be null and must outlive the bracket. The destructor closes it, so an exception in
  // a bulk edit cannot leave notifications switched off.
  explicit TStringsUpdate(TStrings* S) : s_(S) { s_->BeginUpdate(); }
  ~TStringsUpdate() { s_->EndUpdate(); }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  TStringsUpdate(const TStringsUpdate&) = delete;
  TStringsUpdate& operator=(const TStringsUpdate&) = delete;

 private:
  TStrings* s_;
};

// Consulted only when a string is added to a sorted list and an equal one is found: keep the old
// entry, insert another, or raise an error.
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

// Index arguments are checked and raise EStringListError when out of range. Sorting, the treatment
// of duplicates and ownership are all off or at their defaults until set.
class TStringList : public TStrings {
  RK4T_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : ownsObjects_(OwnsObjects) {}
  ~TStringList() override;

  AnsiString Get(int Index) const override;
  int GetCount() const override { return static_cast<int>(items_.size()); }
  TObject* GetObject(int Index) const override;
  void Put(int Index, const AnsiString& S) override;
  void PutObject(int Index, TObject* AObject) override;
  int GetCapacity() const override { return static_cast<int>(items_.capacity()); }
  void SetCapacity(int NewCapacity) override;
  int Add(const AnsiString& S) override;
  int AddObject(const AnsiString& S, TObject* AObject) override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(std::string_view S) const override;
  int CompareStrings(std::string_view S1, std::string_view S2) const override;

  // Binary search of a sorted list: true when found; Index is the match or the insertion point.
  virtual bool Find(std::string_view S, int& Index) const;
  // Orders by CompareStrings once and leaves the sorted flag alone, so later additions go to the
  // end unless SetSorted is used.
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool GetSorted() const { return sorted_; }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return duplicates_; }
  TDuplicates Duplicates() const { return duplicates_; }
  // Affects later additions only; entries already in the list are not examined.
  void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
  bool GetCaseSensitive() const { return caseSensitive_; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool Value);
  bool GetOwnsObjects() const { return ownsObjects_; }
  bool OwnsObjects() const { return ownsObjects_; }
  // Applies to whatever the list holds at the next Delete, Clear or destruction, including objects
  // added before the call.
  void SetOwnsObjects(bool Value) { ownsObjects_ = Value; }

  // Sender is the list itself. OnChanging runs before an edit and OnChange after it; either may be
  // left empty.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool Updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  // String and object travel as one unit, so sorting and exchanging cannot separate them.
  struct Item {
    AnsiString s;
    TObject* o = nullptr;
  };
  void CheckIndex(int Index) const;
  // Checks neither the index nor the sort order; Insert and AddObject do so before calling it.
  void InsertItem(int Index, const AnsiString& S, TObject* AObject);
  void QuickSort(int L, int R, const TStringListSortCompare& Compare);

  std::vector<Item> items_;
  TDuplicates duplicates_ = dupIgnore;
  // While true, items_ must be in CompareStrings order, because Find searches by halving.
  bool sorted_ = false;
  bool caseSensitive_ = false;
  bool ownsObjects_ = false;
};
