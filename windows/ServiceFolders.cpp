/*
 * Builds the service paths from the working folder on each call and finds a file there whatever
 * its letter case; a name without a match comes back as asked, so the same path serves to create
 * it.
 */
#include "windows/ServiceFolders.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"

AnsiString ServiceFolder() { return PathJoin(WorkingFolder(), "Служебные"_a); }
AnsiString UnitConstFolder() { return PathJoin(ServiceFolder(), "Константы БО"_a); }
AnsiString SensorConstFolder() { return PathJoin(ServiceFolder(), "Константы датчиков"_a); }
AnsiString TarFolder() { return PathJoin(ServiceFolder(), "Градуировочные таблицы"_a); }

AnsiString ServiceFileName(const AnsiString& Folder, const AnsiString& Name) {
  if (FileExists(PathJoin(Folder, Name))) return Name;
  // The mask holds no wildcard: it matches the name in any letter case.
  TSearchRec rec;
  AnsiString found = Name;
  // Leaving out faDirectory keeps a folder of that name from matching.
  if (FindFirst(PathJoin(Folder, Name), faAnyFile & ~faDirectory, rec) == 0) found = rec.Name;
  FindClose(rec);
  return found;
}

AnsiString FindServiceFile(const AnsiString& Folder, const AnsiString& Name) {
  return PathJoin(Folder, ServiceFileName(Folder, Name));
}
