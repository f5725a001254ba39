// The sensor-constant cache, the readers and writers of the constants files.
#include "windows/SensorConstCache.h"

#include <algorithm>
#include <cstring>

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstWindows.h"
#include "windows/DamagedFiles.h"
#include "windows/ServiceFolders.h"
#include "windows/WriteReadSensorConst.h"

// ReadSilently and LoadFile both fill this one cache. Cells 0-8 and 17-44 hold one sensor at a
// time, so reading another address overwrites them.
TSensorConstCache SensorConstCache;

// A cell does not know its type, so the bits are copied, not converted: after SetFloat(17, 1.0f)
// Float(17) gives 1.0, but Int(17) gives 1065353216 (0x3F800000). A cell outside 0..44, a negative
// one too, makes at() throw std::out_of_range.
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

TValueKind Decimal(int) { return TValueKind::Decimal; }

// Sensor addresses and table numbers are bytes on the wire.
bool ConnectionFits(int, int, const TFileNumber& Value) { return Value.Int >= 0 && Value.Int <= kByteFieldMax; }
AnsiString ConnectionBounds(int, int) { return FieldBoundsText(kByteFieldMax); }

// The limit depends on the row: the default of row 4, 100000, is above the 65535 of the other rows
// and passes only because ChannelConstFieldMax gives that row more.
bool ChannelFits(int Row, int, const TFileNumber& Value) { return ChannelConstFits(Row, Value.Int); }
AnsiString ChannelBounds(int Row, int) { return FieldBoundsText(ChannelConstFieldMax(Row)); }

// A sensor constant as the window will show it and send it from there.
bool SensorFits(int Row, int, const TFileNumber& Value) {
  // The number is judged by the text made of it, not by the file's digits. A text that has no wire
  // value gives an empty optional and does not fit.
  const std::optional<Int64> wire = SensorConstWireValue(Row, SensorConstFileText(Row, Value.Real));
  return wire && SensorConstFits(*wire);
}
// The scale is passed along because the limit holds for the scaled value: with a scale of 100 the
// largest constant that fits is 655.35.
AnsiString SensorBounds(int Row, int) { return FieldBoundsText(kWordFieldMax, SensorConstScale(Row)); }

}  // namespace

// ConnectionFits ignores the column, so both numbers of a line have the same range; ParseConstFile
// then stores only the first, the sensor address.
const TValueFormat kConnectionTableFormat{kPollTableEntries, 2, nullptr, 0, ConnectionFits, ConnectionBounds};
const TValueFormat kChannelConstFormat{kChannelConstRows, 1, nullptr, 0, ChannelFits, ChannelBounds};
const TValueFormat kSensorConstFormat{kSensorConstRows, 1, Decimal, 0, SensorFits, SensorBounds};

// The whole text is checked before the first cell is written, which keeps the range all old or all
// new. FirstCell + Format.Lines must not pass 45: the sensor constants, 17 + 28, just reach the
// last cell, 44.
AnsiString ParseConstFile(std::string_view Bytes, const TValueFormat& Format, int FirstCell, TSensorConstCache& Cache) {
  const TValueText text = ReadValueText(Bytes, Format);
  if (!text.Damage.empty()) return text.Damage;
  for (int k = 0; k < Format.Lines; ++k) {
    const TFileNumber& n = text.At(k, 0, Format.Numbers);
    if (Format.Kind && Format.Kind(k) == TValueKind::Decimal) Cache.SetFloat(FirstCell + k, n.Real);
    else Cache.SetInt(FirstCell + k, n.Int);
  }
  return {};
}

AnsiString ChannelConstFileName(int Address) { return "ChannelConst_" + IntToStr(Address) + ".txt"; }
AnsiString SensorConstFileName(int Address) { return "SensorConst_" + IntToStr(Address) + ".txt"; }

namespace {

const char* const kDefaultChannelConst[kChannelConstRows] = {"100",    "3000", "3200", "200", "100000",
                                                             "3500",   "50",   "5050", "5050"};
// Kept as texts, so a new file gets exactly these digits: 2.780 does not become 2.78. Entry k is
// line k of the file. A list shorter than the declared size would still compile and leave null
// pointers at its end.
const char* const kDefaultSensorConst[kSensorConstRows] = {
    "17",    "0",     "0",    "0",    "2.780", "0.05", "1.0023", "0.95", "7.23", "3701",
    "3865",  "3676",  "215.8", "224.7", "223.8", "2040", "1508",   "929",  "0.2",  "1.8",
    "0.002", "0.03",  "73",   "5.0",  "0.018", "0.74", "200",    "5"};

// Every text is closed, the last included: "100" and "3000" give "100;" CR LF "3000;" CR LF. count
// must not exceed the array behind texts.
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

// Reads a file of a silent reader into the cache: false when it is missing, and false with Problem
// naming it when it cannot be read or is damaged.
bool ReadSilently(const AnsiString& folder, const AnsiString& name, const TValueFormat& format, int firstCell,
                  AnsiString* problem) {
  const AnsiString found = ServiceFileName(folder, name);
  const AnsiString path = PathJoin(folder, found);
  AnsiString bytes, reason;
  const TFileState state = ReadServiceFile(path, bytes, reason);
  if (state == TFileState::Missing) return false;
  // Shortens the path to what follows the working folder and its separator. The min keeps substr
  // from throwing when the path is shorter than that.
  const AnsiString where = path.substr(std::min(path.size(), WorkingFolder().size() + 1));
  if (state == TFileState::Unreadable) {
    if (problem) *problem = "Файл "_a + where + " не удается прочитать: "_a + reason;
    return false;
  }
  // An empty file skips the parser and gets its own word, so the message below reads "Файл ...
  // пуст" without "поврежден: ". When damage stays empty, the cells are already filled.
  AnsiString damage = bytes.empty() ? "пуст"_a : ParseConstFile(bytes, format, firstCell, SensorConstCache);
  if (damage.empty()) return true;
  if (problem) *problem = "Файл "_a + where + (bytes.empty() ? " "_a : " поврежден: "_a) + damage;
  return false;
}

// Turns the file layer's exception into false, so the savers show one warning whatever the cause.
// Exceptions not derived from Exception still pass through.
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

// Only the caption is converted here: text must already be in the ANSI code page, caption must
// still be UTF-8. Refuse therefore converts the text of its message but not the caption.
int Tell(const AnsiString& text, const char* caption, int kind, TWinControl* calling) {
  return ShowMessageDialogFor(MessagesForm, text, Utf8ToAnsi(caption), kind, MessageOwner(), calling);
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

// True only when the folder is there at the end. CreateDir makes one level, so parent must exist;
// callers chain the calls with && from the outer folder inwards, and the first refusal, which has
// shown its own message, ends the chain.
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
  // The name as it lies on the disk goes into both the path and the question, so a file in another
  // letter case is taken up, not joined by a second one.
  const AnsiString found = ServiceFileName(folder, name);
  return {PathJoin(folder, found), found,
          "Файл "_a + found + " отсутствует. Создать файл со значениями по умолчпнию?"_a, Utf8ToAnsi(kNoPlace),
          std::move(damage)};
}

// The returned function holds format by reference, so format must outlive it. The namespace-scope
// formats passed here do; a temporary would leave it dangling.
TFileDamage ConstFileDamage(const TValueFormat& format) {
  return [&format](std::string_view bytes) { return ReadValueText(bytes, format).Damage; };
}

// The file of an interactive reader, taken as above, then read.
bool LoadFile(const AnsiString& folder, const AnsiString& name, const AnsiString& defaults, const TValueFormat& format,
              int firstCell, TWinControl* calling) {
  AnsiString bytes;
  if (!TakeServiceFile(OfferedFile(folder, name, ConstFileDamage(format)), defaults, calling, bytes)) return false;
  // The damage check above only judges the bytes, so they are parsed again here to fill the cells.
  return ParseConstFile(bytes, format, firstCell, SensorConstCache).empty();
}

bool SaveValues(const AnsiString& name, const AnsiString& bytes, TWinControl* calling) {
  // Without the service folder nothing is written anywhere.
  if (!DirectoryExists(ServiceFolder()) || !WriteFile(SensorConstFilePath(name), bytes))
    return CannotCreateFile(name, calling);
  return true;
}

}  // namespace

// Line k gives channel k the address k and the table k: the first line is "1; 1;", and once read,
// cells 9 to 16 hold 1 to 8.
AnsiString DefaultConnectionTableText() {
  AnsiString out;
  for (int k = 1; k <= kPollTableEntries; ++k) out += IntToStr(k) + "; " + IntToStr(k) + ";\r\n";
  return out;
}
AnsiString DefaultChannelConstText() { return ValueLines(kDefaultChannelConst); }
AnsiString DefaultSensorConstText() { return ValueLines(kDefaultSensorConst); }

bool ReadConnectionTable(AnsiString* Problem) {
  return ReadSilently(UnitConstFolder(), kConnectionTableFile, kConnectionTableFormat, kPollTableFirstCell, Problem);
}

int ReadChannelConst(int Address, AnsiString* Problem) {
  return ReadSilently(SensorConstFolder(), ChannelConstFileName(Address), kChannelConstFormat, 0, Problem) ? 1 : 0;
}

bool LoadConnectionTable(TWinControl* CallingWindow) {
  // The file comes last because it lies in the inner folder. A refusal at one step skips the rest
  // and leaves the cache as it was.
  return EnsureFolder(WorkingFolder(), kServiceStep, CallingWindow) &&
         EnsureFolder(ServiceFolder(), kUnitConstStep, CallingWindow) &&
         LoadFile(UnitConstFolder(), kConnectionTableFile, DefaultConnectionTableText(), kConnectionTableFormat,
                  kPollTableFirstCell, CallingWindow);
}

bool LoadChannelConst(int Address, TWinControl* CallingWindow) {
  // Unlike LoadConnectionTable, this does not offer to create the service folder; only the sensor
  // folder below it can be created here.
  if (!DirectoryExists(ServiceFolder())) return Refuse(kNoPlaceWarning, CallingWindow);
  return EnsureFolder(ServiceFolder(), kSensorConstStep, CallingWindow) &&
         LoadFile(SensorConstFolder(), ChannelConstFileName(Address), DefaultChannelConstText(), kChannelConstFormat, 0,
                  CallingWindow);
}

bool LoadSensorConst(int Address, TWinControl* CallingWindow) {
  if (!DirectoryExists(ServiceFolder())) return Refuse(kNoPlaceWarning, CallingWindow);
  return EnsureFolder(ServiceFolder(), kSensorConstStep, CallingWindow) &&
         LoadFile(SensorConstFolder(), SensorConstFileName(Address), DefaultSensorConstText(), kSensorConstFormat,
                  kSensorConstFirstCell, CallingWindow);
}

// Leaves the cache alone: cells 0-8 keep what was read before until a reader takes the file again.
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

// Gives only the bytes and puts nothing in the cache. Damage comes from the caller, so a file of a
// format not known here can be judged too.
bool TakeUnitConstFile(const AnsiString& Name, const AnsiString& Defaults, TFileDamage Damage,
                       TWinControl* CallingWindow, AnsiString& Bytes) {
  return TakeServiceFile(OfferedFile(UnitConstFolder(), Name, std::move(Damage)), Defaults, CallingWindow, Bytes);
}

AnsiString ConnectionTableDamage(std::string_view Bytes) { return ReadValueText(Bytes, kConnectionTableFormat).Damage; }

AnsiString UnitConstFilePath(const AnsiString& Name) { return FindServiceFile(UnitConstFolder(), Name); }
AnsiString SensorConstFilePath(const AnsiString& Name) { return FindServiceFile(SensorConstFolder(), Name); }

// Bytes are written as given, with no ";" or line ends added as SaveChannelConst and
// SaveSensorConst do.
bool SaveUnitConstFile(const AnsiString& Name, const AnsiString& Bytes, TWinControl* CallingWindow) {
  if (!DirectoryExists(ServiceFolder()) || !WriteFile(UnitConstFilePath(Name), Bytes))
    return CannotCreateFile(Name, CallingWindow);
  return true;
}
