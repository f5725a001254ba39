#pragma once
// INI files: sections in square brackets holding name=value lines, in the 8-bit code page with
// CR LF line ends. Section and key names are matched without regard to case; reading is tolerant
// (lines that are neither a section, an entry nor a comment are kept but carry no value).
// TIniFile works on the file itself: every read sees the file as it is, every write replaces the
// file atomically. TMemIniFile reads the file once and keeps the changes until UpdateFile.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/StringList.h"

namespace rtl {
// The parsed form of an INI text, kept line-preserving so comments survive a rewrite.
class IniDocument {
 public:
  void Parse(std::string_view Text);
  AnsiString Serialize() const;
  void Clear() { preamble_.clear(), sections_.clear(); }

  const AnsiString* Find(std::string_view Section, std::string_view Ident) const;
  void Set(std::string_view Section, std::string_view Ident, std::string_view Value);
  bool DeleteKey(std::string_view Section, std::string_view Ident);
  bool EraseSection(std::string_view Section);
  bool HasSection(std::string_view Section) const;
  std::vector<AnsiString> SectionNames() const;
  std::vector<std::pair<AnsiString, AnsiString>> Entries(std::string_view Section) const;

 private:
  struct Line {
    AnsiString key;     // empty for a kept comment or unreadable line
    AnsiString value;   // the value, or the whole text of a kept line
  };
  struct Section {
    AnsiString name;
    std::vector<Line> lines;
  };
  Section* FindSection(std::string_view Name);
  const Section* FindSection(std::string_view Name) const;

  std::vector<AnsiString> preamble_;  // lines before the first section
  std::vector<Section> sections_;
};
}  // namespace rtl

class TCustomIniFile : public TObject {
  RK4T_CLASS(TCustomIniFile, TObject)
 public:
  explicit TCustomIniFile(std::string_view FileName) : fileName_(FileName) {}
  const AnsiString& FileName() const { return fileName_; }
  const AnsiString& GetFileName() const { return fileName_; }

  virtual AnsiString ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) = 0;
  virtual void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) = 0;
  // Decimal, or hexadecimal after "0x" or "$"; the default when missing or not a number.
  virtual Integer ReadInteger(std::string_view Section, std::string_view Ident, Integer Default);
  virtual void WriteInteger(std::string_view Section, std::string_view Ident, Integer Value);
  // Stored as 1 and 0; any other integer reads as true.
  virtual bool ReadBool(std::string_view Section, std::string_view Ident, bool Default);
  virtual void WriteBool(std::string_view Section, std::string_view Ident, bool Value);
  // Numbers and dates as text in the current format settings; the default when unreadable.
  virtual double ReadFloat(std::string_view Section, std::string_view Ident, double Default);
  virtual void WriteFloat(std::string_view Section, std::string_view Ident, double Value);
  virtual TDateTime ReadDate(std::string_view Section, std::string_view Ident, TDateTime Default);
  virtual void WriteDate(std::string_view Section, std::string_view Ident, TDateTime Value);
  virtual TDateTime ReadDateTime(std::string_view Section, std::string_view Ident, TDateTime Default);
  virtual void WriteDateTime(std::string_view Section, std::string_view Ident, TDateTime Value);
  virtual TDateTime ReadTime(std::string_view Section, std::string_view Ident, TDateTime Default);
  virtual void WriteTime(std::string_view Section, std::string_view Ident, TDateTime Value);

  virtual void ReadSection(std::string_view Section, TStrings* Strings) = 0;   // key names
  virtual void ReadSections(TStrings* Strings) = 0;                            // section names
  virtual void ReadSectionValues(std::string_view Section, TStrings* Strings) = 0;  // name=value
  virtual void EraseSection(std::string_view Section) = 0;
  virtual void DeleteKey(std::string_view Section, std::string_view Ident) = 0;
  virtual void UpdateFile() = 0;
  virtual bool SectionExists(std::string_view Section);
  virtual bool ValueExists(std::string_view Section, std::string_view Ident);

 protected:
  // Names and values that the file format cannot hold raise EIniFileException.
  static void CheckEntry(std::string_view Section, std::string_view Ident, std::string_view Value);

  AnsiString fileName_;
};

class TMemIniFile : public TCustomIniFile {
  RK4T_CLASS(TMemIniFile, TCustomIniFile)
 public:
  // Reads the file when it exists (EFOpenError when it exists but cannot be read).
  explicit TMemIniFile(std::string_view FileName);

  AnsiString ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) override;
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) override;
  void ReadSection(std::string_view Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(std::string_view Section, TStrings* Strings) override;
  void EraseSection(std::string_view Section) override;
  void DeleteKey(std::string_view Section, std::string_view Ident) override;
  // Writes the whole file atomically; EFCreateError or EWriteError on failure.
  void UpdateFile() override;

  void Clear() { doc_.Clear(); }
  void GetStrings(TStrings* List) const;
  void SetStrings(const TStrings* List);
  void Rename(std::string_view FileName, bool Reload);

 private:
  void Load();
  rtl::IniDocument doc_;
};

class TIniFile : public TCustomIniFile {
  RK4T_CLASS(TIniFile, TCustomIniFile)
 public:
  // A name without a folder lies in the working folder. A write that cannot be stored raises
  // EIniFileException "Unable to write to <file>"; the file is then as it was.
  explicit TIniFile(std::string_view FileName);

  AnsiString ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) override;
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) override;
  void ReadSection(std::string_view Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(std::string_view Section, TStrings* Strings) override;
  void EraseSection(std::string_view Section) override;
  void DeleteKey(std::string_view Section, std::string_view Ident) override;
  void UpdateFile() override {}  // every write is already on disk

 private:
  void Refresh();
  void Store();
  rtl::IniDocument doc_;
  struct Stamp {
    bool exists = false;
    long long mtime = 0, size = 0, inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp FileStamp() const;
  Stamp stamp_;
  bool loaded_ = false;
  bool unreadable_ = false;  // the file exists but could not be read: writes would destroy it
};
