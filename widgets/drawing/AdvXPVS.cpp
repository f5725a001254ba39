// Binding the theme entry points at start-up and releasing them at the end.
#include "widgets/drawing/AdvXPVS.h"

namespace AdvXPVS {

#define RK4T_THEME_VARIABLE(Name, Function) decltype(Function) Name = nullptr;
RK4T_THEME_ENTRY_POINTS(RK4T_THEME_VARIABLE)
#undef RK4T_THEME_VARIABLE
HRESULT (*DrawThemeBackgroundEx)(HTHEME, HDC, int, int, const RECT*, const void*) = nullptr;
bool ThemeLibraryLoaded = false;

namespace {

const char* const kNames[] = {
#define RK4T_THEME_NAME(Name, Function) #Name,
    RK4T_THEME_ENTRY_POINTS(RK4T_THEME_NAME)
#undef RK4T_THEME_NAME
};

// Bound before main and released at exit, as the program's start-up and end do.
struct Lifetime {
  Lifetime() { BindThemeLibrary(); }
  ~Lifetime() { FreeThemeLibrary(); }
};
const Lifetime gLifetime;

}  // namespace

void BindThemeLibrary() {
  if (ThemeLibraryLoaded) return;
  ThemeLibraryLoaded = true;
#define RK4T_THEME_BIND(Name, Function) Name = Function;
  RK4T_THEME_ENTRY_POINTS(RK4T_THEME_BIND)
#undef RK4T_THEME_BIND
}

void FreeThemeLibrary() { ThemeLibraryLoaded = false; }

int ThemeEntryPointCount() { return int(sizeof kNames / sizeof kNames[0]); }

const char* ThemeEntryPointName(int Index) {
  return Index >= 0 && Index < ThemeEntryPointCount() ? kNames[Index] : nullptr;
}

}  // namespace AdvXPVS
