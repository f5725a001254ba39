#pragma once
// Common controls of the window system: flat scroll bars over a window's own bars and the tool-tip
// control (class "Tooltips_Class32", plain or balloon shaped).
#include <cstdint>
#include <string>

#include "platform/graphics/Theme.h"
#include "platform/winsys/WinSys.h"

using INT_PTR = std::intptr_t;

// Windows of the common controls take their default place and size from this.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ---- flat scroll bars -------------------------------------------------------------------------------
// A window's bars drawn flat or in the Encarta style (flat, the thumb and arrows raised only under the
// mouse), with their own background colour and width. The standard bar calls keep working; the
// FlatSB_ calls set the same state. UninitializeFlatSB brings the standard look back.
constexpr UINT WSB_PROP_CYVSCROLL = 0x1;
constexpr UINT WSB_PROP_CXHSCROLL = 0x2;
constexpr UINT WSB_PROP_CYHSCROLL = 0x4;
constexpr UINT WSB_PROP_CXVSCROLL = 0x8;
constexpr UINT WSB_PROP_VBKGCOLOR = 0x40;
constexpr UINT WSB_PROP_HBKGCOLOR = 0x80;
constexpr UINT WSB_PROP_VSTYLE = 0x100;
constexpr UINT WSB_PROP_HSTYLE = 0x200;
constexpr int FSB_REGULAR_MODE = 0;
constexpr int FSB_ENCARTA_MODE = 1;
constexpr int FSB_FLAT_MODE = 2;

BOOL InitializeFlatSB(HWND hwnd);
HRESULT UninitializeFlatSB(HWND hwnd);
int FlatSB_SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL FlatSB_GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
// FALSE while the window's flat bars are not initialised.
BOOL FlatSB_SetScrollProp(HWND hwnd, UINT index, INT_PTR value, BOOL redraw);
BOOL FlatSB_GetScrollProp(HWND hwnd, UINT index, INT_PTR* value);
BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---- tool tips --------------------------------------------------------------------------------------
// A top-level pop-up owned by the window it was created for. Tools are windows (TTF_IDISHWND) or
// rectangles of a window; with TTF_SUBCLASS the control watches the tool window's mouse messages
// itself. After the initial delay over a tool it asks the tool's window for a callback text
// (WM_NOTIFY TTN_GETDISPINFO), shows the tip at the pointer, hides it after the auto-pop delay, on a
// click, when the pointer leaves the tool or on TTM_POP.
inline constexpr const char* TOOLTIPS_CLASS = "Tooltips_Class32";
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_BALLOON = 0x40;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_GETTIPBKCOLOR = WM_USER + 22;
constexpr UINT TTM_GETTIPTEXTCOLOR = WM_USER + 23;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_SETTITLEA = WM_USER + 32;

constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

constexpr WPARAM TTI_NONE = 0;
constexpr WPARAM TTI_INFO = 1;
constexpr WPARAM TTI_WARNING = 2;
constexpr WPARAM TTI_ERROR = 3;

constexpr UINT TTN_FIRST = 0u - 520u;
constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFOA;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFOA;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;

// The text of a tool asked back from its window.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(-1);

struct TOOLINFOA {
  UINT cbSize = sizeof(TOOLINFOA);
  UINT uFlags = 0;
  HWND hwnd = nullptr;
  UINT_PTR uId = 0;
  RECT rect;
  HINSTANCE hinst = nullptr;
  char* lpszText = nullptr;
  LPARAM lParam = 0;
};
using TOOLINFO = TOOLINFOA;

struct NMTTDISPINFOA {
  NMHDR hdr;
  char* lpszText = nullptr;
  char szText[80] = {};
  HINSTANCE hinst = nullptr;
  UINT uFlags = 0;
  LPARAM lParam = 0;
};
using TToolTipText = NMTTDISPINFOA;

namespace winsys {
// The title a tip shows with its text (the text itself is the tip's window text).
std::string ToolTipTitle(HWND toolTip);
}  // namespace winsys
