// Parses arbitrary bytes as an INI file and reads every section and value back; a parsed file
// written out and parsed again must read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TStringList lines;
  lines.SetText(text);
  TMemIniFile ini("");
  ini.SetStrings(&lines);

  TStringList sections, keys, values;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    AnsiString section = sections[i];
    if (!ini.SectionExists(section) && !section.empty()) {
      TStringList probe;
      ini.ReadSection(section, &probe);
      if (probe.Count() != 0) std::abort();
    }
    ini.ReadSection(section, &keys);
    ini.ReadSectionValues(section, &values);
    if (keys.Count() != values.Count()) std::abort();
    for (int k = 0; k < keys.Count(); ++k) {
      ini.ReadInteger(section, keys[k], 0);
      ini.ReadBool(section, keys[k], false);
      ini.ReadFloat(section, keys[k], 0);
      ini.ReadDateTime(section, keys[k], 0);
      if (!ini.ValueExists(section, keys[k])) std::abort();
    }
  }

  // Round trip: what was read survives writing the file out and reading it in again.
  TStringList saved;
  ini.GetStrings(&saved);
  TMemIniFile again("");
  again.SetStrings(&saved);
  for (int i = 0; i < sections.Count(); ++i) {
    ini.ReadSection(sections[i], &keys);
    for (int k = 0; k < keys.Count(); ++k)
      if (again.ReadString(sections[i], keys[k], "\x01") != ini.ReadString(sections[i], keys[k], "\x02"))
        std::abort();
  }

  // Arbitrary names and values are either refused or stored so that they read back, also after
  // the file is written out and read in again (values then lose the blanks at their ends).
  if (size > 2) {
    std::string_view half = text.substr(0, size / 2), rest = text.substr(size / 2);
    bool stored = true;
    try {
      ini.WriteString(rest, half, rest);
    } catch (const EIniFileException&) {
      stored = false;
    }
    if (stored) {
      if (ini.ReadString(rest, half, "\x01") != rest) std::abort();
      ini.GetStrings(&saved);
      TMemIniFile reread("");
      reread.SetStrings(&saved);
      if (reread.ReadString(rest, half, "\x01") != Trim(rest)) std::abort();
    }
  }
  return 0;
}
