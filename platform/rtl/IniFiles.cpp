/*
 * Turns INI text into an editable document and back, and puts typed reads and writes on top of it.
 * The typed methods of TCustomIniFile all end in the virtual ReadString and WriteString, which the
 * two descendants answer from their own IniDocument. TMemIniFile changes only memory until
 * UpdateFile. TIniFile calls Refresh before it touches the document and Store after a change, and
 * compares file stamps to avoid parsing an unchanged file again.
 */
#include "platform/rtl/IniFiles.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace rtl {

// Replaces the whole document. Lines go to the section named by the latest header, or to the
// preamble before the first one, where even name=value lines are plain text that Find does not
// see.
void IniDocument::Parse(std::string_view Text) {
  Clear();
  Section* current = nullptr;
  for (const AnsiString& raw : SplitTextLines(Text)) {
    AnsiString line = Trim(raw);
    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      if (close != AnsiString::npos) {
        // For "[ Main ]" the bracket closes at 7, so the six characters " Main " are cut out and
        // trimmed to "Main". Anything after the bracket is dropped.
        AnsiString name = Trim(std::string_view(line).substr(1, close - 1));
        // A repeated header continues the first section of that name, so a name occurs once in
        // sections_ and lookups need not go on after a match.
        current = FindSection(name);
        if (!current) {
          sections_.push_back(Section{name, {}});
          // Taken again after push_back, which may move the sections and leave older pointers
          // dangling.
          current = &sections_.back();
        }
        continue;
      }
    }
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A line starting
    // with '=' has no key and is kept as text.
    size_t eq = line.find('=');
    bool entry = !line.empty() && line[0] != ';' && line[0] != '#' && eq != AnsiString::npos && eq > 0;
    AnsiString key = entry ? TrimRight(std::string_view(line).substr(0, eq)) : AnsiString();
    if (entry && !key.empty()) {
      if (current) {
        current->lines.push_back(Line{key, TrimLeft(std::string_view(line).substr(eq + 1))});
        continue;
      }
    }
    // Comments, blank lines and unreadable text are kept as they were.
    if (current) {
      current->lines.push_back(Line{AnsiString(), raw});
    } else {
      preamble_.push_back(raw);
    }
  }
}

// Each line ends in CR LF, the last one too. Entries are rebuilt from their trimmed parts, so "a =
// 1" comes back as "a=1", while kept lines come back unchanged.
AnsiString IniDocument::Serialize() const {
  AnsiString out;
  for (const AnsiString& line : preamble_) out += line + "\r\n";
  for (const Section& s : sections_) {
    out += "[" + s.name + "]\r\n";
    for (const Line& l : s.lines) {
      if (l.key.empty()) {
        out += l.value;
      } else {
        out += l.key;
        out += '=';
        out += l.value;
      }
      out += "\r\n";
    }
  }
  return out;
}

IniDocument::Section* IniDocument::FindSection(std::string_view Name) {
  for (Section& s : sections_)
    if (AnsiSameText(s.name, Name)) return &s;
  return nullptr;
}

// Shares the search above; the cast is harmless because that search modifies nothing.
const IniDocument::Section* IniDocument::FindSection(std::string_view Name) const {
  return const_cast<IniDocument*>(this)->FindSection(Name);
}

// Returns a pointer into the document, good only until the document next changes, so callers copy
// the text at once. Null means the key is missing, which differs from a present but empty value.
const AnsiString* IniDocument::Find(std::string_view Section, std::string_view Ident) const {
  const IniDocument::Section* s = FindSection(Trim(Section));
  if (!s) return nullptr;
  AnsiString ident = Trim(Ident);
  for (const Line& l : s->lines)
    if (!l.key.empty() && AnsiSameText(l.key, ident)) return &l.value;
  return nullptr;
}

// Changes the first matching entry in place, so its position and the comments around it stay.
// Nothing is validated here: an empty Ident would be stored as a kept text line, so callers run
// CheckEntry first.
void IniDocument::Set(std::string_view Section, std::string_view Ident, std::string_view Value) {
  AnsiString name = Trim(Section), ident = Trim(Ident);
  IniDocument::Section* s = FindSection(name);
  if (!s) {
    sections_.push_back(IniDocument::Section{name, {}});
    s = &sections_.back();
  }
  for (Line& l : s->lines) {
    if (!l.key.empty() && AnsiSameText(l.key, ident)) {
      l.value = AnsiString(Value);
      return;
    }
  }
  // After the last entry, so blank lines that close the section stay at its end.
  size_t at = s->lines.size();
  while (at > 0 && s->lines[at - 1].key.empty() && Trim(s->lines[at - 1].value).empty()) --at;
  // With lines a=1, b=2 and a blank, at steps from 3 back to 2 and the new entry lands before the
  // blank. A comment at the end stops the walk, so the entry goes after it.
  s->lines.insert(s->lines.begin() + static_cast<long>(at), Line{ident, AnsiString(Value)});
}

// Removes the first match only; if the key is repeated, its next occurrence becomes the one Find
// returns. The result tells TIniFile whether the file needs rewriting.
bool IniDocument::DeleteKey(std::string_view Section, std::string_view Ident) {
  IniDocument::Section* s = FindSection(Trim(Section));
  if (!s) return false;
  AnsiString ident = Trim(Ident);
  for (size_t i = 0; i < s->lines.size(); ++i) {
    if (!s->lines[i].key.empty() && AnsiSameText(s->lines[i].key, ident)) {
      s->lines.erase(s->lines.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

// Comments and blank lines held in the section go with it.
bool IniDocument::EraseSection(std::string_view Section) {
  AnsiString name = Trim(Section);
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (AnsiSameText(sections_[i].name, name)) {
      sections_.erase(sections_.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

bool IniDocument::HasSection(std::string_view Section) const { return FindSection(Trim(Section)) != nullptr; }

std::vector<AnsiString> IniDocument::SectionNames() const {
  std::vector<AnsiString> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

// Lists keys in file order and skips repeats, so the values agree with what Find returns for the
// same names.
std::vector<std::pair<AnsiString, AnsiString>> IniDocument::Entries(std::string_view Section) const {
  std::vector<std::pair<AnsiString, AnsiString>> out;
  const IniDocument::Section* s = FindSection(Trim(Section));
  if (!s) return out;
  for (const Line& l : s->lines) {
    if (l.key.empty()) continue;
    bool seen = false;  // a repeated key reads as its first occurrence
    for (auto& e : out)
      if (AnsiSameText(e.first, l.key)) seen = true;
    if (!seen) out.emplace_back(l.key, l.value);
  }
  return out;
}

}  // namespace rtl

// ---- TCustomIniFile ----

void TCustomIniFile::CheckEntry(std::string_view Section, std::string_view Ident, std::string_view Value) {
  // Tested on the untrimmed text, since a line break inside a name or value would split the entry
  // into separate lines when the file is read back.
  auto hasBreak = [](std::string_view s) {
    return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos ||
           s.find('\0') != std::string_view::npos;
  };
  AnsiString section = Trim(Section), ident = Trim(Ident);
  // A ']' would end the header early: section "a]b" would read back as "a". An empty section name
  // is accepted.
  if (hasBreak(Section) || section.find(']') != AnsiString::npos)
    throw EIniFileException("Invalid section name '%s'", {AnsiString(Section)});
  // These keys would not read back as themselves: "a=b" with value "c" would return as key "a"
  // with value "b=c", and a leading ';' or '#' would make the entry a comment.
  if (ident.empty() || hasBreak(Ident) || ident.find('=') != AnsiString::npos || ident[0] == '[' ||
      ident[0] == ';' || ident[0] == '#')
    throw EIniFileException("Invalid key name '%s'", {AnsiString(Ident)});
  if (hasBreak(Value)) throw EIniFileException("Invalid value for key '%s'", {AnsiString(Ident)});
}

Integer TCustomIniFile::ReadInteger(std::string_view Section, std::string_view Ident, Integer Default) {
  AnsiString s = ReadString(Section, Ident, "");
  // Rewrites the C prefix to the class library's own, so "0x1F" becomes "$1F" and reads as 31. A
  // bare "0x" is left alone and gives the default.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(std::string_view Section, std::string_view Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

// Goes through ReadInteger, so "0x0" is false, and words such as "true" are not numbers and give
// Default.
bool TCustomIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

namespace {

// A value stored as text: Default when it is missing or does not parse.
template <class T, class Parse>
T ReadParsed(TCustomIniFile& Ini, std::string_view Section, std::string_view Ident, T Default, Parse parse) {
  AnsiString s = Ini.ReadString(Section, Ident, "");
  T value;
  // value is uninitialised until parse succeeds, so it is read only then. An empty stored value
  // counts as missing.
  return !s.empty() && parse(s, value) ? value : Default;
}

}  // namespace

double TCustomIniFile::ReadFloat(std::string_view Section, std::string_view Ident, double Default) {
  return ReadParsed(*this, Section, Ident, Default, [](std::string_view t, double& v) { return TryStrToFloat(t, v); });
}

// The text follows the current format settings: with a decimal comma 1.5 is stored as "1,5".
// Reading it under other settings may fail to parse and give the default.
void TCustomIniFile::WriteFloat(std::string_view Section, std::string_view Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(std::string_view Section, std::string_view Ident, TDateTime Default) {
  return ReadParsed(*this, Section, Ident, Default, [](std::string_view t, TDateTime& v) { return TryStrToDate(t, v); });
}

void TCustomIniFile::WriteDate(std::string_view Section, std::string_view Ident, TDateTime Value) {
  WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view Section, std::string_view Ident, TDateTime Default) {
  return ReadParsed(*this, Section, Ident, Default, [](std::string_view t, TDateTime& v) { return TryStrToDateTime(t, v); });
}

void TCustomIniFile::WriteDateTime(std::string_view Section, std::string_view Ident, TDateTime Value) {
  WriteString(Section, Ident, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(std::string_view Section, std::string_view Ident, TDateTime Default) {
  return ReadParsed(*this, Section, Ident, Default, [](std::string_view t, TDateTime& v) { return TryStrToTime(t, v); });
}

void TCustomIniFile::WriteTime(std::string_view Section, std::string_view Ident, TDateTime Value) {
  WriteString(Section, Ident, TimeToStr(Value));
}

// Counts keys, not headers, so a section holding only comments or blank lines is reported as
// absent, unlike IniDocument::HasSection.
bool TCustomIniFile::SectionExists(std::string_view Section) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.GetCount() > 0;
}

bool TCustomIniFile::ValueExists(std::string_view Section, std::string_view Ident) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.IndexOf(Trim(Ident)) >= 0;
}

namespace {
// Replaces what the list held; an unknown section leaves it empty.
void FillSection(const rtl::IniDocument& doc, std::string_view Section, TStrings* Strings, bool values) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  for (auto& [key, value] : doc.Entries(Section)) Strings->Add(values ? key + "=" + value : key);
}

void FillSections(const rtl::IniDocument& doc, TStrings* Strings) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  for (const AnsiString& name : doc.SectionNames()) Strings->Add(name);
}
}  // namespace

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(std::string_view FileName) : TCustomIniFile(FileName) { Load(); }

// A missing file or an empty name gives an empty document. A read error passes to the caller, with
// the old content already cleared.
void TMemIniFile::Load() {
  doc_.Clear();
  if (!fileName_.empty() && FileExists(fileName_)) doc_.Parse(ReadFileBytes(fileName_));
}

AnsiString TMemIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) {
  const AnsiString* v = doc_.Find(Section, Ident);
  return v ? *v : AnsiString(Default);
}

// Checks before changing anything, so a refused entry leaves the document as it was.
void TMemIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  CheckEntry(Section, Ident, Value);
  doc_.Set(Section, Ident, Value);
}

void TMemIniFile::ReadSection(std::string_view Section, TStrings* Strings) { FillSection(doc_, Section, Strings, false); }

void TMemIniFile::ReadSections(TStrings* Strings) { FillSections(doc_, Strings); }

void TMemIniFile::ReadSectionValues(std::string_view Section, TStrings* Strings) {
  FillSection(doc_, Section, Strings, true);
}

void TMemIniFile::EraseSection(std::string_view Section) { doc_.EraseSection(Section); }

void TMemIniFile::DeleteKey(std::string_view Section, std::string_view Ident) { doc_.DeleteKey(Section, Ident); }

// Writes the document without looking at the file again, so changes made on disk since Load are
// replaced.
void TMemIniFile::UpdateFile() { WriteFileAtomic(fileName_, doc_.Serialize()); }

void TMemIniFile::GetStrings(TStrings* List) const { List->SetTextStr(doc_.Serialize()); }

void TMemIniFile::SetStrings(const TStrings* List) { doc_.Parse(List->GetTextStr()); }

// Without Reload the content stays and the next UpdateFile writes it under the new name; with
// Reload, changes not yet written are lost.
void TMemIniFile::Rename(std::string_view FileName, bool Reload) {
  fileName_ = AnsiString(FileName);
  if (Reload) Load();
}

// ---- TIniFile ----

TIniFile::TIniFile(std::string_view FileName) : TCustomIniFile(FileName) {}

// Two stamps of a missing file are equal, so its absence is remembered too. The time is in
// nanoseconds (2 s and 5 ns give 2000000005), and the inode reveals a file replaced by another of
// equal size and time.
TIniFile::Stamp TIniFile::FileStamp() const {
  struct stat st {};
  Stamp s;
  if (stat(OsPath(fileName_).c_str(), &st) != 0) return s;
  s.exists = true;
  s.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.size = st.st_size;
  s.inode = static_cast<long long>(st.st_ino);
  return s;
}

void TIniFile::Refresh() {
  // Another program (or another TIniFile) may have changed the file since the last access.
  Stamp now = FileStamp();
  if (loaded_ && now == stamp_) return;
  doc_.Clear();
  unreadable_ = false;
  if (now.exists) {
    try {
      doc_.Parse(ReadFileBytes(fileName_));
    } catch (const Exception&) {
      doc_.Clear();  // an unreadable file reads as empty, as a missing one does
      unreadable_ = true;
    }
  }
  // This stamp was taken before reading, so a change made during the read shows up as a difference
  // at the next access. An unreadable file is likewise not tried again until its stamp changes.
  stamp_ = now;
  loaded_ = true;
}

// Expects Refresh to have run just before the edit. On either failure loaded_ is reset, so the
// edit that was not stored is discarded at the next access.
void TIniFile::Store() {
  if (unreadable_) {
    loaded_ = false;
    throw EIniFileException("Unable to write to %s", {fileName_});
  }
  try {
    WriteFileAtomic(fileName_, doc_.Serialize());
  } catch (const Exception&) {
    loaded_ = false;  // the next access reads the file as it really is
    throw EIniFileException("Unable to write to %s", {fileName_});
  }
  // Takes the stamp of the file just written, so the next Refresh does not parse our own change
  // again.
  stamp_ = FileStamp();
}

AnsiString TIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) {
  Refresh();
  const AnsiString* v = doc_.Find(Section, Ident);
  return v ? *v : AnsiString(Default);
}

void TIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  CheckEntry(Section, Ident, Value);
  // The whole file is rewritten, so the latest content must be loaded first or another program's
  // edits would be lost.
  Refresh();
  doc_.Set(Section, Ident, Value);
  Store();
}

void TIniFile::ReadSection(std::string_view Section, TStrings* Strings) {
  Refresh();
  FillSection(doc_, Section, Strings, false);
}

void TIniFile::ReadSections(TStrings* Strings) {
  Refresh();
  FillSections(doc_, Strings);
}

void TIniFile::ReadSectionValues(std::string_view Section, TStrings* Strings) {
  Refresh();
  FillSection(doc_, Section, Strings, true);
}

void TIniFile::EraseSection(std::string_view Section) {
  Refresh();
  // Nothing removed means no write, so erasing an absent section leaves the file untouched and
  // cannot raise a write error.
  if (doc_.EraseSection(Section)) Store();
}

void TIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  Refresh();
  if (doc_.DeleteKey(Section, Ident)) Store();
}

RK4T_PUBLISHED(TCustomIniFile)
RK4T_PUBLISHED(TMemIniFile)
RK4T_PUBLISHED(TIniFile)
