#pragma once
// The visual-styles binding: one procedure variable per theme entry point, bound once at program
// start-up to the theme painter of the platform layer and released at the end.
//
// Rules a user can rely on:
// - The painter is part of the program, so the binding always succeeds: ThemeLibraryLoaded is true
//   from start-up on and every variable but DrawThemeBackgroundEx (declared, never bound) is set.
// - IsThemeActive answers true unless the themes were switched off (SetThemeActive); callers test
//   their own conditions and then call through the variables without testing them.
// - The variables do not change between start-up and the end: a switch of the look is seen by
//   asking IsThemeActive and GetCurrentThemeName at drawing time.
#include "platform/graphics/Theme.h"

namespace AdvXPVS {

// Entry points in binding order: the variable's name, the painter's function.
#define RK4T_THEME_ENTRY_POINTS(X)                                                                  \
  X(OpenThemeData, static_cast<HTHEME (*)(HWND, const char16_t*)>(&::OpenThemeData))               \
  X(CloseThemeData, &::CloseThemeData)                                                              \
  X(DrawThemeBackground, &::DrawThemeBackground)                                                    \
  X(DrawThemeText, &::DrawThemeText)                                                                \
  X(GetThemeBackgroundContentRect, &::GetThemeBackgroundContentRect)                                \
  X(GetThemeBackgroundExtent, &::GetThemeBackgroundExtent)                                          \
  X(GetThemeTextExtent, &::GetThemeTextExtent)                                                      \
  X(GetThemeTextMetrics, &::GetThemeTextMetrics)                                                    \
  X(GetThemeBackgroundRegion, &::GetThemeBackgroundRegion)                                          \
  X(HitTestThemeBackground, &::HitTestThemeBackground)                                              \
  X(DrawThemeEdge, &::DrawThemeEdge)                                                                \
  X(DrawThemeIcon, &::DrawThemeIcon)                                                                \
  X(IsThemePartDefined, &::IsThemePartDefined)                                                      \
  X(IsThemeBackGroundPartiallyTransparent, &::IsThemeBackgroundPartiallyTransparent)                \
  X(GetThemeColor, &::GetThemeColor)                                                                \
  X(GetThemeMetric, &::GetThemeMetric)                                                              \
  X(GetThemeString, &::GetThemeString)                                                              \
  X(GetThemeBool, &::GetThemeBool)                                                                  \
  X(GetThemeInt, &::GetThemeInt)                                                                    \
  X(GetThemeEnumValue, &::GetThemeEnumValue)                                                        \
  X(GetThemePosition, &::GetThemePosition)                                                          \
  X(GetThemeFont, &::GetThemeFont)                                                                  \
  X(GetThemeRect, &::GetThemeRect)                                                                  \
  X(GetThemeMargins, &::GetThemeMargins)                                                            \
  X(GetThemeIntList, &::GetThemeIntList)                                                            \
  X(SetWindowTheme, &::SetWindowTheme)                                                              \
  X(GetThemeFilename, &::GetThemeFilename)                                                          \
  X(GetThemeSysColor, &::GetThemeSysColor)                                                          \
  X(GetThemeSysColorBrush, &::GetThemeSysColorBrush)                                                \
  X(GetThemeSysBool, &::GetThemeSysBool)                                                            \
  X(GetThemeSysSize, &::GetThemeSysSize)                                                            \
  X(GetThemeSysFont, &::GetThemeSysFont)                                                            \
  X(GetThemeSysString, &::GetThemeSysString)                                                        \
  X(GetThemeSysInt, &::GetThemeSysInt)                                                              \
  X(IsThemeActive, &::IsThemeActive)                                                                \
  X(IsAppThemed, &::IsAppThemed)                                                                    \
  X(GetWindowTheme, &::GetWindowTheme)                                                              \
  X(EnableThemeDialogTexture, &::EnableThemeDialogTexture)                                          \
  X(IsThemeDialogTextureEnabled, &::IsThemeDialogTextureEnabled)                                    \
  X(GetThemeAppProperties, &::GetThemeAppProperties)                                                \
  X(SetThemeAppProperties, &::SetThemeAppProperties)                                                \
  X(GetCurrentThemeName, &::GetCurrentThemeName)                                                    \
  X(GetThemeDocumentationProperty, &::GetThemeDocumentationProperty)                                \
  X(DrawThemeParentBackground, &::DrawThemeParentBackground)                                        \
  X(EnableTheming, &::EnableTheming)

// Defined beside the binding, so that any use of a variable brings the start-up binding along.
#define RK4T_THEME_VARIABLE(Name, Function) extern decltype(Function) Name;
RK4T_THEME_ENTRY_POINTS(RK4T_THEME_VARIABLE)
#undef RK4T_THEME_VARIABLE

// Declared for callers of the extended background call; there is none to bind it to.
extern HRESULT (*DrawThemeBackgroundEx)(HTHEME, HDC, int, int, const RECT*, const void*);

extern bool ThemeLibraryLoaded;

// Binds every entry point once (a second call does nothing); run by the program's start-up.
void BindThemeLibrary();
// Marks the binding released; the variables keep their values, as the entry points stay valid.
void FreeThemeLibrary();
// The entry-point names in binding order (45 of them).
int ThemeEntryPointCount();
const char* ThemeEntryPointName(int Index);

}  // namespace AdvXPVS
