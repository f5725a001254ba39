/*
 * Probes whether a theme class can be opened and measures the screen's default font against a
 * given one.
 */
#include "widgets/editors/EditorLooks.h"

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Theme.h"

bool ThemedLook(bool IsWinXP, HWND Window, const char* ThemeClass) {
  if (!IsWinXP) return false;
  HTHEME theme = OpenThemeData(Window, ThemeClass);
  if (!theme) return false;
  CloseThemeData(theme);
  return true;
}

void TextHeights(TFont* Font, int& System, int& Own) {
  HDC dc = GetDC(nullptr);
  TEXTMETRICA sys{}, own{};
  // Measured before Font is selected, while the fresh screen DC still holds its default font.
  GetTextMetrics(dc, &sys);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  GetTextMetrics(dc, &own);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  System = sys.tmHeight;
  Own = own.tmHeight;
}
