#pragma once
// What the editors ask about the look before they draw.
#include "platform/graphics/Graphics.h"
#include "platform/rtl/WinTypes.h"
#include "platform/winsys/WinSys.h"

// The common-controls generation test: our controls are always the themed generation.
constexpr bool CommonControlsThemed() { return true; }

// Whether an owner's XP look can be drawn now: the owner asked for it and the theme painter answers
// for the class. Otherwise the classic look is drawn, never nothing.
bool ThemedLook(bool IsWinXP, HWND Window, const char* ThemeClass);

// The character heights of the screen's default font and of Font, which the editors' minimum
// heights are made of.
void TextHeights(TFont* Font, int& System, int& Own);
