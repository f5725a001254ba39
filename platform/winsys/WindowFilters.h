#pragma once
#include <functional>

#include "platform/winsys/WinSys.h"

// Message filters of one window: each sees the window's messages before its procedure, the filter
// added last first, and either answers a message itself or hands it on with next (the last next is
// the procedure). Messages sent and dispatched to the window pass its filters, and so does Perform of
// the control that owns the window. Unlike a replaced window procedure, a filter comes off in any
// order without disturbing the others; a window's filters go with the window.
struct HFILTER__;
using HFILTER = HFILTER__*;
using WindowFilterNext = std::function<LRESULT(UINT, WPARAM, LPARAM)>;
using WindowFilter = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, const WindowFilterNext& next)>;
HFILTER AddWindowFilter(HWND hwnd, WindowFilter filter);
// FALSE for a filter already removed or gone with its window.
BOOL RemoveWindowFilter(HFILTER filter);
bool HasWindowFilters(HWND hwnd);
// Whether any window has filters (most programs' windows have none most of the time).
bool AnyWindowFilters();
// Runs a message through the window's filters and then last (the window's procedure or its stand-in).
LRESULT CallWindowFilters(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const WindowFilterNext& last);
