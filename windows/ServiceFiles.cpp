#include "windows/ServiceFiles.h"

#include <memory>

#include "platform/forms/Application.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"
#include "windows/ConstBO.h"
#include "windows/RelaySettings.h"
#include "windows/SensorConstCache.h"
#include "windows/ServiceFolders.h"
#include "windows/TarTab.h"

namespace {

class TMissingFiles {
 public:
  std::vector<AnsiString> Written;

  // Writes Bytes to Path when nothing lies there; Make gives the bytes only when they are needed.
  template <class Make>
  void Missing(const AnsiString& Path, Make make) {
    if (FileExists(Path)) return;
    ForceDirectories(ExtractFileDir(Path));
    make(Path);
    Written.push_back(Relative(Path));
  }
  void MissingText(const AnsiString& Path, const AnsiString& Bytes) {
    Missing(Path, [&](const AnsiString& path) { WriteFileAtomic(path, Bytes); });
  }

 private:
  static AnsiString Relative(const AnsiString& Path) {
    const AnsiString base = WorkingFolder() + "/";
    return Path.rfind(base, 0) == 0 ? Path.substr(base.size()) : Path;
  }
};

}  // namespace

std::vector<AnsiString> WriteMissingServiceFiles() {
  TMissingFiles w;
  for (int n = 1; n <= kTarTables; ++n) w.MissingText(FindServiceFile(TarFolder(), TarFileName(n)), DefaultTarTableText());
  w.MissingText(UnitConstFilePath(kConnectionTableFile), DefaultConnectionTableText());
  w.MissingText(UnitConstFilePath(kConstBOFile), DefaultConstBOText());
  w.Missing(UnitConstFilePath(kRelaySettingsFile), [](const AnsiString& path) {
    TRelaySettingsForm* form = nullptr;
    Application->CreateForm(form);
    const std::unique_ptr<TRelaySettingsForm> owned(form);
    form->PutDefaultSettings();
    form->RelaySettingsGrid->SaveToFile(path);
  });
  // The constants of the sensors the connection table names, the engineer's table included (none
  // for a table that does not read: the windows name it).
  TSensorConstCache table;
  ParseConstFile(ReadFileBytes(UnitConstFilePath(kConnectionTableFile)), kConnectionTableFormat, kPollTableFirstCell,
                 table);
  for (int k = 0; k < kPollTableEntries; ++k) {
    const int address = table.PollEntry(k);
    if (address == 0) continue;
    w.MissingText(SensorConstFilePath(ChannelConstFileName(address)), DefaultChannelConstText());
    w.MissingText(SensorConstFilePath(SensorConstFileName(address)), DefaultSensorConstText());
  }
  return w.Written;
}
