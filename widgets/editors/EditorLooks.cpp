#include "widgets/editors/EditorLooks.h"

#include "platform/graphics/Theme.h"

bool ThemedLook(bool IsWinXP, HWND Window, const char* ThemeClass) {
  if (!IsWinXP) return false;
  HTHEME theme = OpenThemeData(Window, ThemeClass);
  if (!theme) return false;
  CloseThemeData(theme);
  return true;
}
