// The sensor-constant cache, the readers and writers of the constants files.
#include "windows/SensorConstCache.h"

#include "console/NumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "console/MainDebugMega.h"
#include "console/MessageForm.h"
#include "windows/ConstWindows.h"
#include "windows/DamagedFiles.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"

TSensorConstCache SensorConstCache;

float TSensorConstCache::Float(int Cell) const {
  const std::uint32_t bits = FCells.at(static_cast<std::size_t>(Cell));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void TSensorConstCache::SetFloat(int Cell, float Value) {
  std::uint32_t bits;
  std::memcpy(&bits, &Value, sizeof bits);
  FCells.at(static_cast<std::size_t>(Cell)) = bits;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

}  // namespace

std::optional<std::int32_t> ScanConstInt(std::string_view Line) {
  std::size_t i = SkipBlanks(Line, 0);
  bool negative = false;
  if (i < Line.size() && (Line[i] == '+' || Line[i] == '-')) negative = Line[i++] == '-';
  if (i >= Line.size() || !IsDigit(Line[i])) return std::nullopt;
  std::int64_t value = 0;
  for (; i < Line.size() && IsDigit(Line[i]); ++i) {
    value = value * 10 + (Line[i] - '0');
    if (value > std::int64_t{1} << 31) return std::nullopt;  // beyond 32 bits
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<float> ScanConstFloat(std::string_view Line) {
  // The number is copied in a clean form (no '+', '.' for ',') and converted without the locale.
  std::string text;
  std::size_t i = SkipBlanks(Line, 0);
  bool negative = false;
  if (i < Line.size() && (Line[i] == '+' || Line[i] == '-')) negative = Line[i++] == '-';
  int digits = 0;
  for (; i < Line.size() && IsDigit(Line[i]); ++i, ++digits) text += Line[i];
  if (i < Line.size() && (Line[i] == '.' || Line[i] == ',')) {
    text += '.';
    for (++i; i < Line.size() && IsDigit(Line[i]); ++i, ++digits) text += Line[i];
  }
  if (digits == 0) return std::nullopt;
  bool negativeExponent = false;
  if (i < Line.size() && (Line[i] == 'e' || Line[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < Line.size() && (Line[j] == '+' || Line[j] == '-')) {
      negativeExponent = Line[j] == '-';
      if (negativeExponent) exponent += '-';
      ++j;
    }
    if (j < Line.size() && IsDigit(Line[j])) {
      for (; j < Line.size() && IsDigit(Line[j]); ++j) exponent += Line[j];
      text += exponent;
    } else {
      negativeExponent = false;  // an "e" without digits is text after the number
    }
  }
  const char* first = text.data();
  const char* last = text.data() + text.size();
  float value = 0;
  auto [p, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a float reads as zero; too large is no value at all.
    double wide = 0;
    auto [q, ecWide] = std::from_chars(first, last, wide, std::chars_format::general);
    if (ecWide == std::errc() && std::fabs(wide) <= FLT_MAX) value = static_cast<float>(wide);
    else if (ecWide == std::errc::result_out_of_range && negativeExponent) value = 0;
    else return std::nullopt;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

int ParseConstFile(std::string_view Bytes, int FirstCell, int Lines, bool Floats, TSensorConstCache& Cache) {
  std::string line;
  int k = 0;
  for (std::size_t p = 0; p < Bytes.size() && k < Lines; ++p) {
    if (Bytes[p] == '\r' && p + 1 < Bytes.size() && Bytes[p + 1] == '\n') {
      if (Floats) {
        if (std::optional<float> v = ScanConstFloat(line)) Cache.SetFloat(FirstCell + k, *v);
      } else {
        if (std::optional<std::int32_t> v = ScanConstInt(line)) Cache.SetInt(FirstCell + k, *v);
      }
      ++k;
      line.clear();
      ++p;
      continue;
    }
    if (line.size() < kConstLineMax) line += Bytes[p];
  }
  return k;
}

AnsiString ChannelConstFileName(int Address) { return "ChannelConst_" + IntToStr(Address) + ".txt"; }
AnsiString SensorConstFileName(int Address) { return "SensorConst_" + IntToStr(Address) + ".txt"; }

namespace {

const char* const kDefaultChannelConst[kChannelConstRows] = {"100",    "3000", "3200", "200", "100000",
                                                             "3500",   "50",   "5050", "5050"};
const char* const kDefaultSensorConst[kSensorConstRows] = {
    "17",    "0",     "0",    "0",    "2.780", "0.05", "1.0023", "0.95", "7.23", "3701",
    "3865",  "3676",  "215.8", "224.7", "223.8", "2040", "1508",   "929",  "0.2",  "1.8",
    "0.002", "0.03",  "73",   "5.0",  "0.018", "0.74", "200",    "5"};

AnsiString ValueLines(const AnsiString* texts, int count) {
  AnsiString out;
  for (int i = 0; i < count; ++i) out += texts[i] + ";\r\n";
  return out;
}

template <std::size_t N>
AnsiString ValueLines(const char* const (&texts)[N]) {
  AnsiString out;
  for (const char* t : texts) out += AnsiString(t) + ";\r\n";
  return out;
}

AnsiString ServiceFolder() { return PathJoin(WorkingFolder(), "Служебные"_a); }
AnsiString UnitConstFolder() { return PathJoin(ServiceFolder(), "Константы БО"_a); }
AnsiString SensorConstFolder() { return PathJoin(ServiceFolder(), "Константы датчиков"_a); }

// Reads a whole file into the cache; false when it cannot be read.
bool ReadInto(const AnsiString& path, int firstCell, int lines, bool floats) {
  AnsiString bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const Exception&) {
    return false;
  }
  ParseConstFile(bytes, firstCell, lines, floats, SensorConstCache);
  return true;
}

bool WriteFile(const AnsiString& path, const AnsiString& bytes) {
  try {
    WriteFileAtomic(path, bytes);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

struct TMessage {
  int Kind;
  const char* Caption;
  const char* Text;
};

int Tell(const AnsiString& text, const char* caption, int kind, TWinControl* calling) {
  return ShowMessageDialogFor(MessagesForm, text, Utf8ToAnsi(caption), kind, MainForm, calling);
}
bool Refuse(const TMessage& m, TWinControl* calling) {
  Tell(Utf8ToAnsi(m.Text), m.Caption, m.Kind, calling);
  return false;
}
bool Ask(const AnsiString& question, TWinControl* calling) { return AskConstQuestion(calling, question); }

const char* const kNoPlace = "Место хранения констант не определено. Работа с константами не возможна";

// One folder of an interactive reader: asked for when missing, created on consent.
struct TFolderStep {
  const char* Name;
  TMessage CannotCreate;
  TMessage Declined;
};
const TFolderStep kServiceStep{"Служебные",
                               {MsgKindInfo, "Информация",
                                "Не удается создать папку Служебные. Работа с константами невозможна"},
                               {MsgKindInfo, "Информация", kNoPlace}};
const TFolderStep kUnitConstStep{"Константы БО",
                                 {MsgKindWarning, "Сообщение системы",
                                  "Не удается создать папку Константы БО. Работа с константами невозможна"},
                                 {MsgKindWarning, "Сообщение системы", kNoPlace}};
const TFolderStep kSensorConstStep{
    "Константы датчиков",
    {MsgKindWarning, "Сообщение системы",
     "Не удается создать папку Константы датчиков. Работа с константами не возможна"},
    {MsgKindWarning, "Сообщение системы", kNoPlace}};
const TMessage kNoPlaceWarning{MsgKindWarning, "Сообщение системы", kNoPlace};
// The unit constants window asks for the same two folders with warnings of its own.
const TFolderStep kConstBOServiceStep{
    "Служебные",
    {MsgKindWarning, "Сообщение системы", "Не удается создать папку Служебные. Работа с константами не возможна"},
    kNoPlaceWarning};
const TFolderStep kConstBOUnitConstStep{
    "Константы БО",
    {MsgKindWarning, "Сообщение системы", "Не удается создать папку Константы БО. Работа с константами не возможна"},
    kNoPlaceWarning};

bool EnsureFolder(const AnsiString& parent, const TFolderStep& step, TWinControl* calling) {
  const AnsiString name = Utf8ToAnsi(step.Name);
  const AnsiString path = PathJoin(parent, name);
  if (DirectoryExists(path)) return true;
  if (!Ask("Папка "_a + name + " отстутвует. Создать ее?"_a, calling)) return Refuse(step.Declined, calling);
  if (!CreateDir(path)) return Refuse(step.CannotCreate, calling);
  return true;
}

bool CannotCreateFile(const AnsiString& name, TWinControl* calling) {
  Tell("Невозможно создать файл "_a + name + ". Работа с константами не возможна"_a, "Сообщение системы",
       MsgKindWarning, calling);
  return false;
}

// A file of an interactive reader: offered with default contents when missing, empty or damaged.
TServiceFile OfferedFile(const AnsiString& folder, const AnsiString& name, TFileDamage damage) {
  return {PathJoin(folder, name), name,
          "Файл "_a + name + " отсутствует. Создать файл со значениями по умолчпнию?"_a, Utf8ToAnsi(kNoPlace),
          std::move(damage)};
}

TFileDamage ConstFileDamage(int lines, bool floats) {
  return [lines, floats](std::string_view bytes) {
    return ConstTextDamage(bytes, lines, kConstLineMax, [floats](std::string_view line) {
      return floats ? ScanConstFloat(line).has_value() : ScanConstInt(line).has_value();
    });
  };
}

// The file of an interactive reader, taken as above, then read.
bool LoadFile(const AnsiString& folder, const AnsiString& name, const AnsiString& defaults, int firstCell,
              int lines, bool floats, TWinControl* calling) {
  AnsiString bytes;
  if (!TakeServiceFile(OfferedFile(folder, name, ConstFileDamage(lines, floats)), defaults, calling, bytes))
    return false;
  ParseConstFile(bytes, firstCell, lines, floats, SensorConstCache);
  return true;
}

bool SaveValues(const AnsiString& name, const AnsiString& bytes, TWinControl* calling) {
  // Without the service folder nothing is written anywhere.
  if (!DirectoryExists(ServiceFolder()) || !WriteFile(PathJoin(SensorConstFolder(), name), bytes))
    return CannotCreateFile(name, calling);
  return true;
}

}  // namespace

AnsiString DefaultConnectionTableText() {
  AnsiString out;
  for (int k = 1; k <= kPollTableEntries; ++k) out += IntToStr(k) + "; " + IntToStr(k) + ";\r\n";
  return out;
}
AnsiString DefaultChannelConstText() { return ValueLines(kDefaultChannelConst); }
AnsiString DefaultSensorConstText() { return ValueLines(kDefaultSensorConst); }

bool ReadConnectionTable() {
  const AnsiString path = PathJoin(UnitConstFolder(), kConnectionTableFile);
  return FileExists(path) && ReadInto(path, kPollTableFirstCell, kPollTableEntries, false);
}

int ReadChannelConst(int Address) {
  const AnsiString path = PathJoin(SensorConstFolder(), ChannelConstFileName(Address));
  return FileExists(path) && ReadInto(path, 0, kChannelConstRows, false) ? 1 : 0;
}

bool LoadConnectionTable(TWinControl* CallingWindow) {
  return EnsureFolder(WorkingFolder(), kServiceStep, CallingWindow) &&
         EnsureFolder(ServiceFolder(), kUnitConstStep, CallingWindow) &&
         LoadFile(UnitConstFolder(), kConnectionTableFile, DefaultConnectionTableText(), kPollTableFirstCell,
                  kPollTableEntries, false, CallingWindow);
}

bool LoadChannelConst(int Address, TWinControl* CallingWindow) {
  if (!DirectoryExists(ServiceFolder())) return Refuse(kNoPlaceWarning, CallingWindow);
  return EnsureFolder(ServiceFolder(), kSensorConstStep, CallingWindow) &&
         LoadFile(SensorConstFolder(), ChannelConstFileName(Address), DefaultChannelConstText(), 0,
                  kChannelConstRows, false, CallingWindow);
}

bool LoadSensorConst(int Address, TWinControl* CallingWindow) {
  if (!DirectoryExists(ServiceFolder())) return Refuse(kNoPlaceWarning, CallingWindow);
  return EnsureFolder(ServiceFolder(), kSensorConstStep, CallingWindow) &&
         LoadFile(SensorConstFolder(), SensorConstFileName(Address), DefaultSensorConstText(),
                  kSensorConstFirstCell, kSensorConstRows, true, CallingWindow);
}

bool SaveChannelConst(int Address, const std::array<AnsiString, kChannelConstRows>& Texts,
                      TWinControl* CallingWindow) {
  return SaveValues(ChannelConstFileName(Address), ValueLines(Texts.data(), kChannelConstRows), CallingWindow);
}

bool SaveSensorConst(int Address, const std::array<AnsiString, kSensorConstRows>& Texts,
                     TWinControl* CallingWindow) {
  return SaveValues(SensorConstFileName(Address), ValueLines(Texts.data(), kSensorConstRows), CallingWindow);
}

bool EnsureUnitConstFolder(TWinControl* CallingWindow) {
  return EnsureFolder(WorkingFolder(), kConstBOServiceStep, CallingWindow) &&
         EnsureFolder(ServiceFolder(), kConstBOUnitConstStep, CallingWindow);
}

bool TakeUnitConstFile(const AnsiString& Name, const AnsiString& Defaults, TFileDamage Damage,
                       TWinControl* CallingWindow, AnsiString& Bytes) {
  return TakeServiceFile(OfferedFile(UnitConstFolder(), Name, std::move(Damage)), Defaults, CallingWindow, Bytes);
}

AnsiString ConnectionTableDamage(std::string_view Bytes) { return ConstFileDamage(kPollTableEntries, false)(Bytes); }

AnsiString UnitConstFilePath(const AnsiString& Name) { return PathJoin(UnitConstFolder(), Name); }
AnsiString SensorConstFilePath(const AnsiString& Name) { return PathJoin(SensorConstFolder(), Name); }

bool SaveUnitConstFile(const AnsiString& Name, const AnsiString& Bytes, TWinControl* CallingWindow) {
  if (!DirectoryExists(ServiceFolder()) || !WriteFile(UnitConstFilePath(Name), Bytes))
    return CannotCreateFile(Name, CallingWindow);
  return true;
}
