#pragma once
// TWideStrings: a list of UTF-16 strings with objects, the wide twin of the 8-bit TStrings, whose
// storage a descendant supplies (the Unicode combo box keeps its items in its window).
//
// Behaviour a user can check:
// - Text: every string followed by CR LF, the last one too. Setting it breaks lines at LF, VT, FF,
//   CR, U+2028 and U+2029, CR LF counting as one break; a break at the very end adds no empty line.
// - CommaText: a string holding a character up to the blank, a double quote or a comma is written
//   in double quotes with its quotes doubled; a list of one empty string writes "". Reading skips
//   blanks around items; two commas in a row give an empty item, a trailing comma nothing; a quote
//   left open takes the rest of the text but its last character.
// - IndexOf and IndexOfName find strings that differ only in letter case, Latin, Greek and Cyrillic.
// - Values: a name set to an empty value loses its entry; a new name is appended.
// - Every bulk change (Assign, AddStrings, Exchange, Move, Text, CommaText, reading a form) runs in
//   one update bracket, which is closed again when the change fails.
// - AnsiStrings is an 8-bit view of the same list; objects do not pass through it.
// - In a form resource the strings are the list property "WideStrings".
// - Text and characters end at a NUL unit, as in the zero-terminated texts the list came from.
#include <cstddef>
#include <memory>

#include "platform/rtl/StringList.h"
#include "platform/rtl/WinTypes.h"

class TWideStrings;

// The 8-bit view of one TWideStrings: strings pass converted to the code page, objects not at all.
class TAnsiStringsForWideStrings : public TStrings {
  RK4T_CLASS(TAnsiStringsForWideStrings, TStrings)
 public:
  explicit TAnsiStringsForWideStrings(TWideStrings* Wide) : FWide(Wide) {}
  AnsiString Get(int Index) const override;
  int GetCount() const override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;

 private:
  TWideStrings* FWide;
};

class TWideStrings : public TPersistent {
  RK4T_CLASS(TWideStrings, TPersistent)
 public:
  TWideStrings();
  ~TWideStrings() override;
  TWideStrings(const TWideStrings&) = delete;
  TWideStrings& operator=(const TWideStrings&) = delete;

  // Storage, left to descendants: here they raise EAbstractError.
  virtual WideString Get(int Index) const;
  virtual int GetCapacity() const { return GetCount(); }
  virtual int GetCount() const;
  virtual TObject* GetObject(int Index) const;
  virtual WideString GetTextStr() const;
  virtual void Put(int Index, const WideString& S);
  virtual void PutObject(int Index, TObject* AObject);
  virtual void SetCapacity(int) {}
  virtual void SetTextStr(const WideString& S);
  virtual void SetLanguage(LCID Value) { FLanguage = Value; }
  virtual int Add(const WideString& S);
  virtual int AddObject(const WideString& S, TObject* AObject);
  virtual void AddStrings(const TStrings* Strings);
  virtual void AddStrings(const TWideStrings* Strings);
  virtual void Clear();
  virtual void Delete(int Index);
  virtual void Exchange(int Index1, int Index2);
  virtual WideString GetText() const { return GetTextStr(); }
  virtual int IndexOf(const WideString& S) const;
  virtual void Insert(int Index, const WideString& S);
  virtual void Move(int CurIndex, int NewIndex);
  virtual void SetText(const char16_t* Text);

  void Append(const WideString& S) { Add(S); }
  void InsertObject(int Index, const WideString& S, TObject* AObject);
  int IndexOfName(const WideString& Name) const;
  int IndexOfObject(const TObject* AObject) const;
  WideString GetName(int Index) const;
  WideString GetValue(const WideString& Name) const;
  void SetValue(const WideString& Name, const WideString& Value);
  WideString GetCommaText() const;
  void SetCommaText(const WideString& Value);
  void BeginUpdate();
  void EndUpdate();
  bool Equals(const TWideStrings* Other) const;
  [[noreturn]] void Error(const char* Msg, int Data) const;

  int Count() const { return GetCount(); }
  WideString Strings(int Index) const { return Get(Index); }
  WideString operator[](int Index) const { return Get(Index); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  WideString Text() const { return GetTextStr(); }
  WideString CommaText() const { return GetCommaText(); }
  WideString Names(int Index) const { return GetName(Index); }
  WideString Values(const WideString& Name) const { return GetValue(Name); }
  LCID GetLanguage() const { return FLanguage; }
  int UpdateCount() const { return FUpdateCount; }
  TStrings* GetAnsiStrings() const { return FAnsiStrings.get(); }
  void SetAnsiStrings(const TStrings* Value) { FAnsiStrings->Assign(Value); }

  void Assign(const TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

 protected:
  void AssignTo(TPersistent* Dest) const override;
  virtual void SetUpdateState(bool) {}
  [[noreturn]] void AbstractError() const;

 private:
  std::unique_ptr<TAnsiStringsForWideStrings> FAnsiStrings;
  int FUpdateCount = 0;
  LCID FLanguage = LOCALE_USER_DEFAULT;
};

// An update bracket closed however the block is left.
class TWideStringsUpdate {
 public:
  explicit TWideStringsUpdate(TWideStrings* S) : FStrings(S) { FStrings->BeginUpdate(); }
  ~TWideStringsUpdate() { FStrings->EndUpdate(); }
  TWideStringsUpdate(const TWideStringsUpdate&) = delete;
  TWideStringsUpdate& operator=(const TWideStringsUpdate&) = delete;

 private:
  TWideStrings* FStrings;
};

// Zero-terminated UTF-16 texts; counts are in UTF-16 units.
std::size_t WStrLen(const char16_t* Str);
// Safe for overlapping source and destination.
char16_t* WStrMove(char16_t* Dest, const char16_t* Source, std::size_t Count);
// A zero-filled buffer of Size units behind a 32-bit header holding its byte size (Size * 2 + 4);
// release it with WStrDispose.
char16_t* WStrAlloc(std::size_t Size);
std::size_t WStrBufSize(const char16_t* Str);  // units the buffer can hold
char16_t* WStrNew(const char16_t* Str);        // a copy in a new buffer; null for null
void WStrDispose(char16_t* Str);
char16_t* WStrScan(const char16_t* Str, char16_t Chr);  // the terminating zero counts as found
char16_t* WStrEnd(const char16_t* Str);
