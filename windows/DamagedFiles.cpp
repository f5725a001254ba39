/*
 * Reads a service file whole and decides, with the engineer's consent, whether its bytes are used,
 * defaults take its place or the work is refused. TakeServiceFile asks OfferServiceFile, which
 * reads the bytes, runs the caller's damage check and turns to ReplaceDamagedFile for an empty or
 * damaged file. The old file has to be renamed before defaults are written, since they go to the
 * same path. Each refusal shows its own warning, so callers need not add one.
 */
#include "windows/DamagedFiles.h"

#include <cerrno>
#include <ctime>

#include "link/SystemErrors.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "windows/ConstWindows.h"

namespace {

// The reasons an engineer can act on; any other is named by its number.
const TErrnoText kReadReasons[] = {
    {EACCES, "нет прав на чтение"}, {EPERM, "нет прав на чтение"}, {EISDIR, "это папка"},
    {EIO, "ошибка чтения носителя"}, {ENXIO, "устройство недоступно"},
};
const TErrnoText kRenameReasons[] = {
    {EACCES, "нет прав на запись в папку"}, {EPERM, "нет прав на запись в папку"},
    {EROFS, "носитель только для чтения"}, {EEXIST, "это имя уже занято"}, {ENOSPC, "нет места на носителе"},
};

}  // namespace

// Bytes is meaningful only for Readable: a missing file leaves it untouched, and a read error
// midway leaves the part read so far. Reason is set only for Unreadable.
TFileState ReadServiceFile(const AnsiString& Path, AnsiString& Bytes, AnsiString& Reason) {
  if (!FileExists(Path)) return TFileState::Missing;
  const int h = FileOpen(Path, fmOpenRead);
  if (h < 0) {
    Reason = ErrnoText(kReadReasons, errno);
    return TFileState::Unreadable;
  }
  Bytes.clear();
  // Sized once for the file, so a large one is not copied as it grows.
  if (const Int64 size = FileSize(Path); size > 0) Bytes.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  // Reading goes on until a read returns 0, so the size asked for above is only a hint and a file
  // that grew meanwhile is still taken to its end.
  for (;;) {
    const int n = FileRead(h, buf, sizeof buf);
    if (n < 0) {
      // The reason is formed before the handle is closed, because closing may change errno.
      Reason = ErrnoText(kReadReasons, errno);
      FileClose(h);
      return TFileState::Unreadable;
    }
    if (n == 0) break;
    Bytes.append(buf, static_cast<std::size_t>(n));
  }
  FileClose(h);
  return TFileState::Readable;
}

namespace {

AnsiString TimeSuffix() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

const char kNoWork[] = ". Работа с константами не возможна";

void Warn(TWinControl* Calling, const AnsiString& Text) { TellConst(Calling, Text, MsgKindWarning); }

}  // namespace

AnsiString AsideName(const AnsiString& Path) {
  const AnsiString base = Path + ".corrupt-" + TimeSuffix();
  AnsiString name = base;
  // A folder of that name blocks it as well as a file. The first free name wins: the plain one,
  // then "-2", "-3" and so on.
  for (int k = 2; FileExists(name) || DirectoryExists(name); ++k) name = base + "-" + IntToStr(k);
  return name;
}

AnsiString QuotedLine(std::string_view Line) {
  constexpr std::size_t kQuoted = 40;
  return "«"_a + AnsiString(Line.substr(0, kQuoted)) + (Line.size() > kQuoted ? "…»"_a : "»"_a);
}

// Without a byte-order mark the first two bytes decide: 0x31 0x00 passes as little-endian, 0x00
// 0x31 as big-endian, while two zero bytes do not. The bytes are compared unsigned, as a signed
// char would never equal 0xFF.
bool IsUtf16Text(std::string_view Bytes) {
  if (Bytes.size() < 2) return false;
  const auto b0 = static_cast<unsigned char>(Bytes[0]), b1 = static_cast<unsigned char>(Bytes[1]);
  if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return true;
  return (b0 != 0 && b0 < 0x80 && b1 == 0) || (b0 == 0 && b1 != 0 && b1 < 0x80);
}

// Bytes from 0x80 up pass, which the unsigned conversion ensures; as negative chars they would
// fall below 0x20. Lines count from 1.
AnsiString ControlByteDamage(std::string_view Bytes, std::string_view Allowed) {
  int line = 1;
  for (const char c : Bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\n') ++line;
    if ((b < 0x20 && Allowed.find(c) == std::string_view::npos) || b == 0x7F)
      return "строка "_a + IntToStr(line) + " содержит управляющий байт 0x"_a + IntToHex(b, 2);
  }
  return {};
}

bool ReplaceDamagedFile(const TServiceFile& File, const AnsiString& Reason, TWinControl* Calling) {
  const AnsiString aside = AsideName(File.Path);
  // The aside name starts with the path, so cutting off the path's length leaves just the suffix
  // to put after the displayed name.
  const AnsiString asideName = File.Name + aside.substr(File.Path.size());
  const AnsiString what = Reason.empty() ? " пуст.\n"_a : " поврежден: "_a + Reason + ".\n";
  if (!AskConstQuestion(Calling, "Файл "_a + File.Name + what +
                                     "Заменить его файлом со значениями по умолчанию?\nПрежний файл будет "
                                     "сохранен под именем "_a + asideName + ".")) {
    Warn(Calling, "Файл "_a + File.Name + " оставлен без изменений"_a + Utf8ToAnsi(kNoWork));
    return false;
  }
  // The name is taken again now: the question may have waited past a second, or someone else's
  // file may have come meanwhile.
  const AnsiString target = FileExists(aside) || DirectoryExists(aside) ? AsideName(File.Path) : aside;
  if (!RenameFile(File.Path, target)) {
    // errno is saved first, since building the message could overwrite it.
    const int err = errno;
    Warn(Calling, "Не удается переименовать файл "_a + File.Name + ": " + ErrnoText(kRenameReasons, err) +
                      ". Файл оставлен без изменений"_a + Utf8ToAnsi(kNoWork));
    return false;
  }
  return true;
}

TFileOffer OfferServiceFile(const TServiceFile& File, TWinControl* Calling, AnsiString& Bytes) {
  AnsiString reason;
  switch (ReadServiceFile(File.Path, Bytes, reason)) {
    case TFileState::Missing:
      if (AskConstQuestion(Calling, File.MissingQuestion)) return TFileOffer::WriteDefaults;
      Warn(Calling, File.MissingRefusal);
      return TFileOffer::Refused;
    case TFileState::Unreadable:
      Warn(Calling, "Файл "_a + File.Name + " не удается прочитать: "_a + reason + Utf8ToAnsi(kNoWork));
      return TFileOffer::Refused;
    case TFileState::Readable:
      break;
  }
  // An empty file skips the damage check and keeps an empty reason, which ReplaceDamagedFile words
  // as "пуст". A file with contents is used when the check gives no reason or there is no check.
  if (!Bytes.empty() && File.Damage) reason = File.Damage(Bytes);
  if (!Bytes.empty() && reason.empty()) return TFileOffer::Use;
  return ReplaceDamagedFile(File, reason, Calling) ? TFileOffer::WriteDefaults : TFileOffer::Refused;
}

bool TakeServiceFile(const TServiceFile& File, const AnsiString& Defaults, TWinControl* Calling, AnsiString& Bytes) {
  switch (OfferServiceFile(File, Calling, Bytes)) {
    case TFileOffer::Use:
      return true;
    case TFileOffer::Refused:
      return false;
    case TFileOffer::WriteDefaults:
      break;
  }
  try {
    WriteFileAtomic(File.Path, Defaults);
  } catch (const Exception&) {
    Warn(Calling, "Невозможно создать файл "_a + File.Name + Utf8ToAnsi(kNoWork));
    return false;
  }
  // Bytes may still hold the damaged contents, so the defaults replace them and the caller parses
  // what was just written.
  Bytes = Defaults;
  return true;
}
