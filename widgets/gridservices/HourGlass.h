#pragma once
// The screen's hourglass cursor for the life of the object, the previous cursor put back after it
// (also when an exception ends the operation). Without a screen object it does nothing.
#include "platform/forms/Screen.h"

class THourGlass {
 public:
  THourGlass() {
    if (!Screen) return;
    FSaved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
  ~THourGlass() {
    if (Screen) Screen->SetCursor(FSaved);
  }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  TCursor FSaved = crDefault;
};
