#pragma once
// TRegistry over the settings store (SettingsStore.h), and TRegistryIniFile, the INI-file view of
// a registry key. Key paths use "\"; a path that starts with "\" is taken from the root key, any
// other from the open key. Key and value names are matched without regard to case.
#include <string_view>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/rtl/StringList.h"

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  int DataSize = 0;
};

struct TRegKeyInfo {
  int NumSubKeys = 0;
  int MaxSubKeyLen = 0;
  int NumValues = 0;
  int MaxValueLen = 0;
  int MaxDataLen = 0;
};

constexpr LongWord KEY_QUERY_VALUE = 0x0001;
constexpr LongWord KEY_SET_VALUE = 0x0002;
constexpr LongWord KEY_CREATE_SUB_KEY = 0x0004;
constexpr LongWord KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr LongWord KEY_READ = 0x20019;
constexpr LongWord KEY_WRITE = 0x20006;
constexpr LongWord KEY_ALL_ACCESS = 0xF003F;

class TRegistry : public TObject {
  RK4T_CLASS(TRegistry, TObject)
 public:
  explicit TRegistry(LongWord AAccess = KEY_ALL_ACCESS) : access_(AAccess) {}
  ~TRegistry() override { CloseKey(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY GetRootKey() const { return rootKey_; }
  HKEY RootKey() const { return rootKey_; }
  void SetRootKey(HKEY Value);
  LongWord GetAccess() const { return access_; }
  void SetAccess(LongWord Value) { access_ = Value; }
  // The path of the open key below the root ("" when none is open or the root itself is).
  const AnsiString& CurrentPath() const { return currentPath_; }
  bool HasOpenKey() const { return keyOpen_; }
  bool LazyWrite = true;  // accepted; every write is stored at once

  bool OpenKey(std::string_view Key, bool CanCreate);
  bool OpenKeyReadOnly(std::string_view Key);
  void CloseKey();
  bool KeyExists(std::string_view Key);
  bool CreateKey(std::string_view Key);   // ERegistryException "Failed to create key %s"
  bool DeleteKey(std::string_view Key);   // with everything below it
  bool HasSubKeys();
  bool GetKeyInfo(TRegKeyInfo& Value);
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);

  bool ValueExists(std::string_view Name);
  bool DeleteValue(std::string_view Name);
  bool RenameValue(std::string_view OldName, std::string_view NewName);
  TRegDataType GetDataType(std::string_view Name);
  int GetDataSize(std::string_view Name);   // -1 when the value is missing
  bool GetDataInfo(std::string_view Name, TRegDataInfo& Value);

  // A missing value reads as empty text; a value of another type raises
  // ERegistryException "Invalid data type for '%s'".
  AnsiString ReadString(std::string_view Name);
  void WriteString(std::string_view Name, std::string_view Value);
  void WriteExpandString(std::string_view Name, std::string_view Value);
  // A missing value, or one of another type, raises ERegistryException "Invalid data type for '%s'".
  Integer ReadInteger(std::string_view Name);
  void WriteInteger(std::string_view Name, Integer Value);
  bool ReadBool(std::string_view Name);
  void WriteBool(std::string_view Name, bool Value);
  // Floats and dates are stored as the eight bytes of a double (binary data).
  double ReadFloat(std::string_view Name);
  void WriteFloat(std::string_view Name, double Value);
  TDateTime ReadDate(std::string_view Name);
  void WriteDate(std::string_view Name, TDateTime Value);
  TDateTime ReadDateTime(std::string_view Name);
  void WriteDateTime(std::string_view Name, TDateTime Value);
  TDateTime ReadTime(std::string_view Name);
  void WriteTime(std::string_view Name, TDateTime Value);
  // Copies the value into Buffer and returns its size; 0 for a missing value; raises
  // "Invalid data type for '%s'" when the value is not binary or does not fit.
  int ReadBinaryData(std::string_view Name, void* Buffer, int BufSize);
  void WriteBinaryData(std::string_view Name, const void* Buffer, int BufSize);

 private:
  // Path below the root of Key given relative to the open key (or absolute with a leading "\").
  AnsiString Resolve(std::string_view Key) const;
  rtl::settings::Store* StoreOrNull() const { return rtl::settings::StoreFor(rootKey_); }
  const rtl::settings::Key* FindKey(const AnsiString& Path);
  const rtl::settings::Value* FindValue(std::string_view Name);
  void PutData(std::string_view Name, rtl::settings::ValueType Type, std::string Data);
  double ReadDouble(std::string_view Name);
  [[noreturn]] static void ReadError(std::string_view Name);
  [[noreturn]] static void GetDataFailed(std::string_view Name);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  LongWord access_;
  AnsiString currentPath_;
  bool keyOpen_ = false;
  bool readOnly_ = false;
};

// The INI-file interface over a registry key below HKEY_CURRENT_USER: sections are its subkeys and
// idents their values. Integers are written as 32-bit values and read from 32-bit or text values.
class TRegistryIniFile : public TCustomIniFile {
  RK4T_CLASS(TRegistryIniFile, TCustomIniFile)
 public:
  explicit TRegistryIniFile(std::string_view FileName, LongWord AAccess = KEY_ALL_ACCESS);
  TRegistry& RegIniFile() { return reg_; }

  AnsiString ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) override;
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) override;
  Integer ReadInteger(std::string_view Section, std::string_view Ident, Integer Default) override;
  void WriteInteger(std::string_view Section, std::string_view Ident, Integer Value) override;
  double ReadFloat(std::string_view Section, std::string_view Ident, double Default) override;
  void WriteFloat(std::string_view Section, std::string_view Ident, double Value) override;
  TDateTime ReadDate(std::string_view Section, std::string_view Ident, TDateTime Default) override;
  void WriteDate(std::string_view Section, std::string_view Ident, TDateTime Value) override;
  TDateTime ReadDateTime(std::string_view Section, std::string_view Ident, TDateTime Default) override;
  void WriteDateTime(std::string_view Section, std::string_view Ident, TDateTime Value) override;
  TDateTime ReadTime(std::string_view Section, std::string_view Ident, TDateTime Default) override;
  void WriteTime(std::string_view Section, std::string_view Ident, TDateTime Value) override;
  void ReadSection(std::string_view Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(std::string_view Section, TStrings* Strings) override;
  void EraseSection(std::string_view Section) override;
  void DeleteKey(std::string_view Section, std::string_view Ident) override;
  void UpdateFile() override {}
  bool SectionExists(std::string_view Section) override;
  bool ValueExists(std::string_view Section, std::string_view Ident) override;

 private:
  // Opens the section's key below the base key (creating it for writes); false when it is missing.
  bool OpenSection(std::string_view Section, bool Create);
  TDateTime ReadStamp(std::string_view Section, std::string_view Ident, TDateTime Default,
                      bool (*Parse)(std::string_view, TDateTime&));
  TRegistry reg_;
  AnsiString base_;
};

// The registry INI adapter that is itself a registry object: it holds its key (below
// HKEY_CURRENT_USER, created when missing) open, and its section operations work on the subkeys
// of that key as TRegistryIniFile's do.
class TRegIniFile : public TRegistry {
  RK4T_CLASS(TRegIniFile, TRegistry)
 public:
  explicit TRegIniFile(std::string_view FileName, LongWord AAccess = KEY_ALL_ACCESS);
  const AnsiString& FileName() const { return ini_.FileName(); }

  using TRegistry::DeleteKey;
  using TRegistry::ReadBool;
  using TRegistry::ReadInteger;
  using TRegistry::ReadString;
  using TRegistry::WriteBool;
  using TRegistry::WriteInteger;
  using TRegistry::WriteString;
  AnsiString ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) {
    return ini_.ReadString(Section, Ident, Default);
  }
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
    ini_.WriteString(Section, Ident, Value);
  }
  Integer ReadInteger(std::string_view Section, std::string_view Ident, Integer Default) {
    return ini_.ReadInteger(Section, Ident, Default);
  }
  void WriteInteger(std::string_view Section, std::string_view Ident, Integer Value) {
    ini_.WriteInteger(Section, Ident, Value);
  }
  bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) {
    return ini_.ReadBool(Section, Ident, Default);
  }
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value) { ini_.WriteBool(Section, Ident, Value); }
  void ReadSection(std::string_view Section, TStrings* Strings) { ini_.ReadSection(Section, Strings); }
  void ReadSections(TStrings* Strings) { ini_.ReadSections(Strings); }
  void ReadSectionValues(std::string_view Section, TStrings* Strings) { ini_.ReadSectionValues(Section, Strings); }
  void EraseSection(std::string_view Section) { ini_.EraseSection(Section); }
  void DeleteKey(std::string_view Section, std::string_view Ident) { ini_.DeleteKey(Section, Ident); }

 private:
  TRegistryIniFile ini_;
};
