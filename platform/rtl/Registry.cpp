/*
 * Reads and writes settings through the Store that belongs to a root key, and lays an INI-style
 * view over them. TRegistry holds its open key as a path, not a pointer: Resolve builds the path,
 * FindKey and FindValue walk the store's tree again on each call, and changes run inside
 * Store::Modify on the tree its callback receives. Value writes end in PutData, which reports
 * failures as one ERegistryException. TRegistryIniFile owns a TRegistry and moves its open key to
 * the wanted section before it touches values there. TRegIniFile is itself a TRegistry and
 * forwards section calls to its own TRegistryIniFile.
 */
#include "platform/rtl/Registry.h"

#include <cstring>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

using rtl::settings::Key;
using rtl::settings::Store;
using rtl::settings::Value;
using rtl::settings::ValueType;

namespace {

// Drops empty parts, so leading, trailing and doubled separators do not matter: "\A\\B\" gives A
// and B. An empty path gives no parts, which the walks below take as the root itself.
std::vector<AnsiString> SplitPath(std::string_view Path) {
  std::vector<AnsiString> parts;
  size_t start = 0;
  while (start <= Path.size()) {
    size_t sep = Path.find('\\', start);
    if (sep == std::string_view::npos) sep = Path.size();
    if (sep > start) parts.emplace_back(Path.substr(start, sep - start));
    // After the last part this is size + 1, which ends the loop: for "A\B" start goes 0, 2, 4
    // against a size of 3.
    start = sep + 1;
  }
  return parts;
}

// Returns Root for an empty path and null at the first missing part. The result points into the
// tree, so it must not be used across a change to the store.
const Key* Walk(const Key& Root, const AnsiString& Path) {
  const Key* k = &Root;
  for (const AnsiString& part : SplitPath(Path)) {
    k = k->FindSubkey(part);
    if (!k) return nullptr;
  }
  return k;
}

// Raises Exception for a path deeper than the store keeps.
Key* WalkOrCreate(Key& Root, const AnsiString& Path) {
  const std::vector<AnsiString> parts = SplitPath(Path);
  // The depth is checked before the first AddSubkey, so a refused path leaves no half-built chain
  // of keys behind.
  if (parts.size() > static_cast<std::size_t>(rtl::settings::kMaxKeyDepth)) throw Exception("Key nested too deep");
  Key* k = &Root;
  for (const AnsiString& part : parts) k = k->AddSubkey(part);
  return k;
}

TRegDataType DataType(ValueType t) {
  switch (t) {
    case ValueType::String: return rdString;
    case ValueType::ExpandString: return rdExpandString;
    case ValueType::DWord: return rdInteger;
    case ValueType::Binary: return rdBinary;
  }
  return rdUnknown;
}

// The size callers see, not the stored length: the text "abc" counts 4, while a four-byte DWord
// stays 4.
int DataSize(const Value& v) {
  bool text = v.type == ValueType::String || v.type == ValueType::ExpandString;
  return static_cast<int>(v.data.size()) + (text ? 1 : 0);  // texts count their terminator
}

// Thrown inside a store change to abandon it.
struct KeyGone {};

}  // namespace

// ---- TRegistry ----

[[noreturn]] void TRegistry::ReadError(std::string_view Name) {
  throw ERegistryException("Invalid data type for '%s'", {Name});
}

[[noreturn]] void TRegistry::GetDataFailed(std::string_view Name) {
  throw ERegistryException("Failed to get data for '%s'", {Name});
}

void TRegistry::SetRootKey(HKEY Value) {
  if (Value == rootKey_) return;
  // The open path belongs to the old root and would name a different key under the new one.
  // Setting the same root again keeps the key open.
  CloseKey();
  rootKey_ = Value;
}

// With "Software\App" open, "Sub" becomes "Software\App\Sub" and "\Other\" becomes "Other". An
// empty KeyPath yields the open key's own path. The result has no leading or trailing separator;
// an empty result means the root.
AnsiString TRegistry::Resolve(std::string_view KeyPath) const {
  bool absolute = !KeyPath.empty() && KeyPath[0] == '\\';
  AnsiString path = (!absolute && keyOpen_) ? currentPath_ : AnsiString();
  for (const AnsiString& part : SplitPath(KeyPath)) {
    if (!path.empty()) path += '\\';
    path += part;
  }
  return path;
}

// Null covers both a root without a store and a path that no longer exists, for example because
// the open key was deleted after it was opened.
const Key* TRegistry::FindKey(const AnsiString& Path) {
  Store* store = StoreOrNull();
  return store ? Walk(store->Read(), Path) : nullptr;
}

const Value* TRegistry::FindValue(std::string_view Name) {
  // With no key open, value calls work on the root key itself.
  const Key* k = FindKey(keyOpen_ ? currentPath_ : AnsiString());
  return k ? k->FindValue(Name) : nullptr;
}

// State changes only after the key is found or created, so a failed open leaves the previously
// open key in place.
bool TRegistry::OpenKey(std::string_view KeyPath, bool CanCreate) {
  Store* store = StoreOrNull();
  if (!store) return false;
  AnsiString path = Resolve(KeyPath);
  if (!Walk(store->Read(), path)) {
    if (!CanCreate) return false;
    try {
      store->Modify([&](Key& root) { WalkOrCreate(root, path); });
    } catch (const Exception&) {
      return false;
    }
  }
  currentPath_ = path;
  keyOpen_ = true;
  // KEY_ALL_ACCESS contains the KEY_SET_VALUE bit and gives a writable key; KEY_READ (0x20019)
  // lacks it and gives a read-only one. The flag is fixed at opening, so a later SetAccess does
  // not affect the key already open.
  readOnly_ = (access_ & KEY_SET_VALUE) == 0;
  return true;
}

// Never creates a key. Whatever access_ allows, PutData then raises and DeleteValue returns false
// until another key is opened or this one is closed.
bool TRegistry::OpenKeyReadOnly(std::string_view KeyPath) {
  Store* store = StoreOrNull();
  if (!store) return false;
  AnsiString path = Resolve(KeyPath);
  if (!Walk(store->Read(), path)) return false;
  currentPath_ = path;
  keyOpen_ = true;
  readOnly_ = true;
  return true;
}

void TRegistry::CloseKey() {
  keyOpen_ = false;
  readOnly_ = false;
  currentPath_.clear();
}

bool TRegistry::KeyExists(std::string_view KeyPath) { return FindKey(Resolve(KeyPath)) != nullptr; }

// Creates the missing keys along the path but does not open the last one; the current key stays as
// it was.
bool TRegistry::CreateKey(std::string_view KeyPath) {
  Store* store = StoreOrNull();
  AnsiString path = Resolve(KeyPath);
  try {
    // Thrown to reach the catch below, so that a missing store, an empty path and a path that is
    // too deep raise the same error.
    if (!store || path.empty()) throw Exception();
    store->Modify([&](Key& root) { WalkOrCreate(root, path); });
  } catch (const Exception&) {
    throw ERegistryException("Failed to create key %s", {AnsiString(KeyPath)});
  }
  return true;
}

bool TRegistry::DeleteKey(std::string_view KeyPath) {
  Store* store = StoreOrNull();
  AnsiString path = Resolve(KeyPath);
  // An empty path would be the root, which is never deleted. A non-empty path from Resolve has at
  // least one part, which parts.back() below relies on.
  if (!store || path.empty() || !Walk(store->Read(), path)) return false;
  bool removed = false;
  try {
    store->Modify([&](Key& root) {
      std::vector<AnsiString> parts = SplitPath(path);
      AnsiString leaf = parts.back();
      parts.pop_back();
      Key* parent = &root;
      for (const AnsiString& p : parts) {
        // The parent is looked up again from the callback's root, because the Walk above only gave
        // read access to the tree.
        parent = parent->FindSubkey(p);
        if (!parent) throw KeyGone{};
      }
      removed = parent->RemoveSubkey(leaf);
    });
  } catch (const KeyGone&) {
    return false;
  } catch (const Exception&) {
    return false;
  }
  return removed;
}

bool TRegistry::HasSubKeys() {
  const Key* k = FindKey(keyOpen_ ? currentPath_ : AnsiString());
  return k && !k->subkeys.empty();
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& Info) {
  // Cleared first, so a missing key leaves zeros and not the caller's old figures.
  Info = TRegKeyInfo();
  const Key* k = FindKey(keyOpen_ ? currentPath_ : AnsiString());
  if (!k) return false;
  Info.NumSubKeys = static_cast<int>(k->subkeys.size());
  Info.NumValues = static_cast<int>(k->values.size());
  for (const auto& s : k->subkeys) Info.MaxSubKeyLen = std::max(Info.MaxSubKeyLen, static_cast<int>(s->name.size()));
  for (const Value& v : k->values) {
    Info.MaxValueLen = std::max(Info.MaxValueLen, static_cast<int>(v.name.size()));
    // Name lengths leave out a terminator, but data lengths count one for text: a value "Title"
    // holding "abc" gives MaxValueLen 5 and MaxDataLen 4.
    Info.MaxDataLen = std::max(Info.MaxDataLen, DataSize(v));
  }
  return true;
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  TStringsUpdate update(Strings);
  // Cleared before the lookup, so a missing key gives an empty list and not the former contents.
  Strings->Clear();
  if (const Key* k = FindKey(keyOpen_ ? currentPath_ : AnsiString()))
    for (const auto& s : k->subkeys) Strings->Add(s->name);
}

void TRegistry::GetValueNames(TStrings* Strings) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  if (const Key* k = FindKey(keyOpen_ ? currentPath_ : AnsiString()))
    for (const Value& v : k->values) Strings->Add(v.name);
}

bool TRegistry::ValueExists(std::string_view Name) { return FindValue(Name) != nullptr; }

bool TRegistry::DeleteValue(std::string_view Name) {
  Store* store = StoreOrNull();
  if (!store || readOnly_ || !FindValue(Name)) return false;
  bool removed = false;
  AnsiString path = keyOpen_ ? currentPath_ : AnsiString();
  try {
    store->Modify([&](Key& root) {
      // Walk returns a const pointer; the cast only restores the write access that root, a
      // non-const reference, already gives.
      Key* k = const_cast<Key*>(Walk(root, path));
      if (!k) throw KeyGone{};
      removed = k->RemoveValue(Name);
    });
  } catch (const KeyGone&) {
    return false;
  } catch (const Exception&) {
    return false;
  }
  return removed;
}

// Refuses to overwrite: an existing NewName returns false, and so does a new name that differs
// from the old one only in case, since it finds the same value.
bool TRegistry::RenameValue(std::string_view OldName, std::string_view NewName) {
  const Value* v = FindValue(OldName);
  if (!v || ValueExists(NewName)) return false;
  // PutData changes the tree that v points into, so the type and bytes are copied first. The new
  // value is written before the old one is deleted; if the write raises, the old value is still
  // there.
  Value copy = *v;
  PutData(NewName, copy.type, copy.data);
  return DeleteValue(OldName);
}

TRegDataType TRegistry::GetDataType(std::string_view Name) {
  const Value* v = FindValue(Name);
  // rdUnknown also stands for a missing value, which lets callers test type and presence in one
  // call.
  return v ? DataType(v->type) : rdUnknown;
}

int TRegistry::GetDataSize(std::string_view Name) {
  const Value* v = FindValue(Name);
  // -1 keeps a missing value apart from an empty binary one, whose size is 0.
  return v ? DataSize(*v) : -1;
}

bool TRegistry::GetDataInfo(std::string_view Name, TRegDataInfo& Info) {
  Info = TRegDataInfo();
  const Value* v = FindValue(Name);
  if (!v) return false;
  Info.RegData = DataType(v->type);
  Info.DataSize = DataSize(*v);
  return true;
}

// The key must already exist: this adds or replaces a value but never creates the key.
void TRegistry::PutData(std::string_view Name, ValueType Type, std::string Data) {
  Store* store = StoreOrNull();
  AnsiString path = keyOpen_ ? currentPath_ : AnsiString();
  try {
    // Checked inside the try so that a missing store and a read-only key raise the same error as a
    // key that has vanished.
    if (!store || readOnly_) throw KeyGone{};
    store->Modify([&](Key& root) {
      Key* k = const_cast<Key*>(Walk(root, path));
      if (!k) throw KeyGone{};
      k->SetValue(Name, Type, std::move(Data));
    });
  } catch (const KeyGone&) {
    throw ERegistryException("Failed to set data for '%s'", {Name});
  } catch (const Exception&) {
    throw ERegistryException("Failed to set data for '%s'", {Name});
  }
}

AnsiString TRegistry::ReadString(std::string_view Name) {
  const Value* v = FindValue(Name);
  if (!v) return AnsiString();
  if (v->type != ValueType::String && v->type != ValueType::ExpandString) ReadError(Name);
  // An ExpandString comes back exactly as stored; nothing in it is expanded here.
  return v->data;
}

void TRegistry::WriteString(std::string_view Name, std::string_view Value) {
  PutData(Name, ValueType::String, std::string(Value));
}

void TRegistry::WriteExpandString(std::string_view Name, std::string_view Value) {
  PutData(Name, ValueType::ExpandString, std::string(Value));
}

Integer TRegistry::ReadInteger(std::string_view Name) {
  const Value* v = FindValue(Name);
  // Unlike ReadString, a missing value raises. GetDataFailed does not return, so v is not null
  // below.
  if (!v) GetDataFailed(Name);
  if (v->type != ValueType::DWord || v->data.size() != 4) ReadError(Name);
  std::uint32_t u = 0;
  // The lowest byte is stored first: 258 is kept as 02 01 00 00, and u goes 0, 0, 1, 258. Without
  // the unsigned char cast, bytes from 0x80 up could be sign-extended and spoil the higher bits.
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(v->data[i]);
  return static_cast<Integer>(u);
}

void TRegistry::WriteInteger(std::string_view Name, Integer Value) {
  std::uint32_t u = static_cast<std::uint32_t>(Value);
  std::string data(4, '\0');
  // Shifting fixes the byte order whatever the machine's own is; -1 is stored as four FF bytes and
  // reads back as -1.
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  PutData(Name, ValueType::DWord, std::move(data));
}

bool TRegistry::ReadBool(std::string_view Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(std::string_view Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadDouble(std::string_view Name) {
  const Value* v = FindValue(Name);
  if (!v) GetDataFailed(Name);
  if (v->type != ValueType::Binary || v->data.size() != sizeof(double)) ReadError(Name);
  double d;
  // Copied because the string's bytes need not be aligned for a double. They are in the machine's
  // own order, unlike those of WriteInteger.
  std::memcpy(&d, v->data.data(), sizeof d);
  return d;
}

double TRegistry::ReadFloat(std::string_view Name) { return ReadDouble(Name); }

void TRegistry::WriteFloat(std::string_view Name, double Value) {
  WriteBinaryData(Name, &Value, sizeof Value);
}

// Dates, times and floats share one stored form, so a value written by one of these methods can be
// read by any of the others or by ReadFloat.
TDateTime TRegistry::ReadDate(std::string_view Name) { return ReadDouble(Name); }
void TRegistry::WriteDate(std::string_view Name, TDateTime Value) { WriteFloat(Name, Value); }
TDateTime TRegistry::ReadDateTime(std::string_view Name) { return ReadDouble(Name); }
void TRegistry::WriteDateTime(std::string_view Name, TDateTime Value) { WriteFloat(Name, Value); }
TDateTime TRegistry::ReadTime(std::string_view Name) { return ReadDouble(Name); }
void TRegistry::WriteTime(std::string_view Name, TDateTime Value) { WriteFloat(Name, Value); }

int TRegistry::ReadBinaryData(std::string_view Name, void* Buffer, int BufSize) {
  const Value* v = FindValue(Name);
  if (!v) return 0;
  int size = static_cast<int>(v->data.size());
  // A value that does not fit raises and is not cut short: 8 stored bytes with a BufSize of 4 copy
  // nothing. An empty value accepts a null Buffer and returns 0, the same as a missing one;
  // ValueExists tells them apart.
  if (v->type != ValueType::Binary || size > BufSize || (size > 0 && !Buffer)) ReadError(Name);
  if (size > 0) std::memcpy(Buffer, v->data.data(), static_cast<size_t>(size));
  return size;
}

void TRegistry::WriteBinaryData(std::string_view Name, const void* Buffer, int BufSize) {
  // A negative size must stop here, since the cast to size_t below would turn -1 into an enormous
  // length.
  if (BufSize < 0 || (BufSize > 0 && !Buffer)) throw ERegistryException("Failed to set data for '%s'", {Name});
  PutData(Name, ValueType::Binary, std::string(static_cast<const char*>(Buffer), static_cast<size_t>(BufSize)));
}

// ---- TRegistryIniFile ----

TRegistryIniFile::TRegistryIniFile(std::string_view FileName, LongWord AAccess)
    : TCustomIniFile(FileName), reg_(AAccess) {
  reg_.SetRootKey(HKEY_CURRENT_USER);
  // Rebuilds the name without outer or doubled separators, so that prefixing one "\" gives an
  // absolute path: "\Software\App\" becomes "Software\App".
  for (const AnsiString& part : SplitPath(FileName)) {
    if (!base_.empty()) base_ += '\\';
    base_ += part;
  }
  // The result is not checked: methods that use values open their key again. The base key is
  // created only if the access has KEY_CREATE_SUB_KEY, so KEY_READ creates nothing.
  reg_.OpenKey("\\" + base_, (AAccess & KEY_CREATE_SUB_KEY) != 0);
}

// Moves reg_'s open key, including for code that got it from RegIniFile. On false the previous
// section is still open, so callers must test the result before using reg_. An empty Section means
// the base key.
bool TRegistryIniFile::OpenSection(std::string_view Section, bool Create) {
  // The leading "\" is needed: without it, opening "B" after "A" would look below section A.
  AnsiString path = "\\" + base_;
  if (!Section.empty()) path += "\\" + AnsiString(Section);
  return Create ? reg_.OpenKey(path, true) : reg_.OpenKeyReadOnly(path);
}

AnsiString TRegistryIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) {
  // The presence test matters because TRegistry::ReadString returns empty text, not Default, for a
  // missing value.
  if (!OpenSection(Section, false) || !reg_.ValueExists(Ident)) return AnsiString(Default);
  switch (reg_.GetDataType(Ident)) {
    case rdString:
    case rdExpandString: return reg_.ReadString(Ident);
    case rdInteger: return IntToStr(reg_.ReadInteger(Ident));  // the INI view is text
    // Binary data has no text form here, so a float or date stored by WriteFloat also gives
    // Default.
    default: return AnsiString(Default);
  }
}

void TRegistryIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  if (!OpenSection(Section, true)) throw ERegistryException("Failed to set data for '%s'", {Ident});
  reg_.WriteString(Ident, Value);
}

Integer TRegistryIniFile::ReadInteger(std::string_view Section, std::string_view Ident, Integer Default) {
  if (!OpenSection(Section, false) || !reg_.ValueExists(Ident)) return Default;
  switch (reg_.GetDataType(Ident)) {
    case rdInteger: return reg_.ReadInteger(Ident);
    case rdString:
    // Text that is not a number gives Default.
    case rdExpandString: return StrToIntDef(reg_.ReadString(Ident), Default);
    default: return Default;
  }
}

void TRegistryIniFile::WriteInteger(std::string_view Section, std::string_view Ident, Integer Value) {
  if (!OpenSection(Section, true)) throw ERegistryException("Failed to set data for '%s'", {Ident});
  reg_.WriteInteger(Ident, Value);
}

double TRegistryIniFile::ReadFloat(std::string_view Section, std::string_view Ident, double Default) {
  // Type and size are checked first so that ReadFloat cannot raise on them; a missing value is
  // rdUnknown and falls through to the base class.
  if (OpenSection(Section, false) && reg_.GetDataType(Ident) == rdBinary &&
      reg_.GetDataSize(Ident) == static_cast<int>(sizeof(double)))
    return reg_.ReadFloat(Ident);
  return TCustomIniFile::ReadFloat(Section, Ident, Default);
}

void TRegistryIniFile::WriteFloat(std::string_view Section, std::string_view Ident, double Value) {
  if (!OpenSection(Section, true)) throw ERegistryException("Failed to set data for '%s'", {Ident});
  reg_.WriteFloat(Ident, Value);
}

// Tries the eight-byte binary form first, then hands any text to Parse. Missing values and other
// binary data arrive as empty text and give Default, as does text that Parse rejects.
TDateTime TRegistryIniFile::ReadStamp(std::string_view Section, std::string_view Ident, TDateTime Default,
                                      bool (*Parse)(std::string_view, TDateTime&)) {
  if (OpenSection(Section, false) && reg_.GetDataType(Ident) == rdBinary &&
      reg_.GetDataSize(Ident) == static_cast<int>(sizeof(double)))
    return reg_.ReadDateTime(Ident);
  AnsiString s = ReadString(Section, Ident, "");
  TDateTime value;
  return !s.empty() && Parse(s, value) ? value : Default;
}

TDateTime TRegistryIniFile::ReadDate(std::string_view Section, std::string_view Ident, TDateTime Default) {
  return ReadStamp(Section, Ident, Default, [](std::string_view s, TDateTime& v) { return TryStrToDate(s, v); });
}

TDateTime TRegistryIniFile::ReadDateTime(std::string_view Section, std::string_view Ident, TDateTime Default) {
  return ReadStamp(Section, Ident, Default, [](std::string_view s, TDateTime& v) { return TryStrToDateTime(s, v); });
}

TDateTime TRegistryIniFile::ReadTime(std::string_view Section, std::string_view Ident, TDateTime Default) {
  return ReadStamp(Section, Ident, Default, [](std::string_view s, TDateTime& v) { return TryStrToTime(s, v); });
}

void TRegistryIniFile::WriteDate(std::string_view Section, std::string_view Ident, TDateTime Value) {
  WriteFloat(Section, Ident, Value);
}

void TRegistryIniFile::WriteDateTime(std::string_view Section, std::string_view Ident, TDateTime Value) {
  WriteFloat(Section, Ident, Value);
}

void TRegistryIniFile::WriteTime(std::string_view Section, std::string_view Ident, TDateTime Value) {
  WriteFloat(Section, Ident, Value);
}

void TRegistryIniFile::ReadSection(std::string_view Section, TStrings* Strings) {
  if (OpenSection(Section, false)) {
    reg_.GetValueNames(Strings);
  } else {
    // A missing section must still empty the list, because GetValueNames is not reached.
    Strings->Clear();
  }
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
  if (OpenSection("", false)) {
    reg_.GetKeyNames(Strings);
  } else {
    Strings->Clear();
  }
}

void TRegistryIniFile::ReadSectionValues(std::string_view Section, TStrings* Strings) {
  TStringList names;
  ReadSection(Section, &names);
  TStringsUpdate update(Strings);
  Strings->Clear();
  for (int i = 0; i < names.GetCount(); ++i)
    Strings->Add(names.Get(i) + "=" + ReadString(Section, names.Get(i), ""));
}

void TRegistryIniFile::EraseSection(std::string_view Section) {
  if (Section.empty()) return;  // never the whole base key
  // Works by absolute path, whichever section is open. The result is dropped, so erasing a missing
  // section does nothing.
  reg_.DeleteKey("\\" + base_ + "\\" + AnsiString(Section));
}

void TRegistryIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  AnsiString path = "\\" + base_;
  if (!Section.empty()) path += "\\" + AnsiString(Section);
  // OpenSection would not do here: its read mode makes DeleteValue refuse, and its create mode
  // would add a missing section just to delete from it.
  if (reg_.OpenKey(path, false)) reg_.DeleteValue(Ident);
}

bool TRegistryIniFile::SectionExists(std::string_view Section) {
  // Leaves reg_'s open key alone. An empty Section tests the base key, as Resolve drops the
  // trailing separator.
  return reg_.KeyExists("\\" + base_ + "\\" + AnsiString(Section));
}

bool TRegistryIniFile::ValueExists(std::string_view Section, std::string_view Ident) {
  return OpenSection(Section, false) && reg_.ValueExists(Ident);
}

// ---- TRegIniFile ----

TRegIniFile::TRegIniFile(std::string_view FileName, LongWord AAccess) : TRegistry(AAccess), ini_(FileName, AAccess) {
  SetRootKey(HKEY_CURRENT_USER);
  OpenKey("\\" + AnsiString(FileName), (AAccess & KEY_CREATE_SUB_KEY) != 0);
}

RK4T_PUBLISHED(TRegistry)
RK4T_PUBLISHED(TRegistryIniFile)
RK4T_PUBLISHED(TRegIniFile)
