/*
 * Turns the checks of the working folder and the settings folder into a single refusal text for
 * start-up. The settings folder is looked at after the working folder has passed, so one problem
 * is told at a time.
 */
#include "console/WorkFolder.h"

#include <cerrno>

#include "link/SystemErrors.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsStore.h"

namespace {
const TErrnoText kFolderReasons[] = {
    {ENOENT, "папка удалена"},
    {EACCES, "нет прав на доступ к ней"},
    {ERANGE, "слишком длинный путь"},
    {ENAMETOOLONG, "слишком длинный путь"},
};
}  // namespace

AnsiString UnusableFoldersText() {
  if (const int err = WorkingFolderError()) {
    // Handled apart from the reasons table because this message names the folder, while the others
    // give the reason found for the errno.
    if (err == EILSEQ)
      return "Имя рабочей папки "_a + GetCurrentDir() +
             " записано не в UTF-8, и программа не может работать в ней. Запустите программу из другой папки."_a;
    return "Рабочая папка недоступна: "_a + ErrnoText(kFolderReasons, err) +
           ". Запустите программу из другой папки."_a;
  }
  if (const AnsiString folder = rtl::settings::UnheldSettingsFolder(); !folder.empty())
    return "Имя папки настроек "_a + folder +
           " записано не в UTF-8, и программа не может хранить в ней настройки. Укажите другую папку "
           "(переменная RK4T_SETTINGS_DIR)."_a;
  return AnsiString();
}
