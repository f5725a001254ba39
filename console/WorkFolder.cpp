#include "console/WorkFolder.h"

#include "platform/rtl/Files.h"

namespace {
AnsiString& Folder() {
  static AnsiString folder;
  return folder;
}
}  // namespace

void CaptureWorkFolder() {
  if (Folder().empty()) Folder() = GetCurrentDir();
}

const AnsiString& WorkFolder() {
  CaptureWorkFolder();
  return Folder();
}
