/*
 * Gives callers of the window API and the code behind it one set of numbers and plain structs,
 * with the values Win32 uses. Some families are bits to be joined with | and tested with &, others
 * are running codes to be compared with ==, and a few mix both. Families reuse each other's
 * numbers and mostly share the types UINT, DWORD or int, so the compiler does not notice a
 * constant from the wrong one. Structs with a cbSize fill it in themselves, but their other fields
 * still need the caller's values.
 */
#pragma once
// Style bits, flags and codes that the window system's API takes and returns.
#include "platform/graphics/Theme.h"  // HTNOWHERE and HTCLIENT, shared with the theme painter's hit tests
#include "platform/rtl/WinTypes.h"

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
// Neither this nor WS_POPUP set means an overlapped window, since WS_OVERLAPPED is 0 and cannot be
// tested with &.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
// This is WS_BORDER | WS_DLGFRAME (0x00800000 + 0x00400000), so a test must be (style &
// WS_CAPTION) == WS_CAPTION; a plain & is also non-zero for a window with just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
// The same bit as WS_MINIMIZEBOX, as WS_TABSTOP is the same as WS_MAXIMIZEBOX. Which meaning holds
// depends on the window: group and tab stop for a control in a dialog, boxes for a window with a
// caption.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Extended styles are a word of their own, the exStyle of CreateWindowEx and GWL_EXSTYLE. In the
// ordinary style word the same bits mean other things: 0x00010000 is WS_EX_CONTROLPARENT here and
// WS_TABSTOP there.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
// Windows of the class cannot be closed by the frame's close button, Alt+F4 or SC_CLOSE.
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
// Lies above bit 15, so a class style must not be cut to 16 bits.
constexpr UINT CS_DROPSHADOW = 0x00020000;

// ShowWindow.
constexpr int SW_HIDE = 0;
// Running codes, not bits: SW_SHOWMAXIMIZED (3) is not SW_SHOWNORMAL with SW_SHOWMINIMIZED.
// SW_NORMAL and SW_MAXIMIZE are second names, so a switch cannot list both names of a pair.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO... bits switch a change off, so flags of 0 move, size and restack the window at once.
// To have just the frame worked out again, pass SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
// SWP_FRAMECHANGED, which is 0x0027.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Set in WM_WINDOWPOSCHANGED when the client area kept its size or place.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
// These stand in the insertAfter argument in place of a window and are marks, not handles to look
// up; HWND_TOP equals a null handle. They are inline const because a reinterpret_cast is not
// allowed in a constexpr.
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x, y, cx, cy;
  UINT flags;
};

// In the Win32 convention of WM_NCCALCSIZE, rgrc[0] comes in as the proposed window rectangle and
// goes back as the client rectangle, in the same coordinates.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

struct MINMAXINFO {
  POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

// The size and place fields run cy, cx, y, x, the reverse of CreateWindowEx's parameters, so a
// positional initialiser must follow this order. The style is a signed LONG while the WS_
// constants are DWORD: with WS_POPUP set, a 32-bit LONG is negative.
struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};

// Keep the fields in step with CREATESTRUCT; just the two string pointers differ, being UTF-16
// here.
struct CREATESTRUCTW {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  const char16_t* lpszName;
  const char16_t* lpszClass;
  DWORD dwExStyle;
};

// RedrawWindow.
constexpr UINT RDW_INVALIDATE = 0x0001;
// Requests and their opposites are separate bits: RDW_INTERNALPAINT and RDW_NOINTERNALPAINT,
// RDW_ERASE and RDW_NOERASE, RDW_FRAME and RDW_NOFRAME. Leaving a request out is therefore not the
// same as passing its opposite.
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// GetDCEx.
constexpr DWORD DCX_WINDOW = 0x0001;
constexpr DWORD DCX_CACHE = 0x0002;
constexpr DWORD DCX_CLIPCHILDREN = 0x0008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x0010;
constexpr DWORD DCX_PARENTCLIP = 0x0020;
// This and DCX_INTERSECTRGN say how GetDCEx's clip region applies: cut out of the drawing area, or
// limiting it.
constexpr DWORD DCX_EXCLUDERGN = 0x0040;
constexpr DWORD DCX_INTERSECTRGN = 0x0080;

// GetWindow.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
// The GA_ codes go to GetAncestor and the GW_ codes to GetWindow. Both are UINT and overlap, so
// GA_PARENT given to GetWindow would compile and mean GW_HWNDLAST.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// Get/SetWindowLong.
constexpr int GWL_WNDPROC = -4;
// Negative, because in Win32 an index from 0 up addresses the window's own extra bytes
// (cbWndExtra). The GWL_ and GWLP_ names of one field have the same value.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_USERDATA = -21;

// Hit-test codes.
constexpr int HTERROR = -2;
// Negative codes need a signed reading: a hit-test result held in an unsigned 16-bit word would
// give 65535 here.
constexpr int HTTRANSPARENT = -1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTSIZE = 4;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
// The eight sizing codes from here to HTBOTTOMRIGHT run in the same order as the WMSZ_ edges, 9
// higher: HTBOTTOMRIGHT is 17 and WMSZ_BOTTOMRIGHT is 17 - 9 = 8. Keep both runs unbroken.
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;

// Mouse-key state in the WPARAM of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
// One notch of the wheel. Finer wheels may send less, so a receiver should add up the parts until
// they reach 120; -240 is two notches towards the user.
constexpr int WHEEL_DELTA = 120;

// WM_ACTIVATE, WM_MOUSEACTIVATE.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
constexpr LRESULT MA_ACTIVATE = 1;
// The ...ANDEAT codes also discard the mouse message that caused the question; the others let it
// through.
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_SIZE.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SIZING edges.
constexpr WPARAM WMSZ_LEFT = 1;
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

// WM_SYSCOMMAND.
constexpr WPARAM SC_SIZE = 0xF000;
// In Win32 the low four bits of a WM_SYSCOMMAND wParam carry extra detail, so mask with 0xFFF0
// before comparing: 0xF012 & 0xFFF0 is SC_MOVE, and 0xF008 is SC_SIZE with the edge
// WMSZ_BOTTOMRIGHT.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_PREVWINDOW = 0xF050;
// WM_MDITILE's wParam.
constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;

// WM_GETDLGCODE.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Scroll bars.
constexpr int SB_HORZ = 0;
// SB_HORZ to SB_BOTH choose a bar; the WORD codes from SB_LINEUP on are what a scroll message asks
// for. The two sets share numbers.
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
constexpr WORD SB_LINEUP = 0;
// Horizontal names repeat the vertical values, so one switch serves both directions, but listing
// both names as cases does not compile.
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
// Sent repeatedly while the thumb is dragged; SB_THUMBPOSITION comes when it is let go.
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
// Comes to 0x0017 and leaves out SIF_DISABLENOSCROLL, which asks for a behaviour rather than
// naming a field.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
// Both arrow bits together, 1 | 2.
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  // Says which of the fields below count; the default 0 names none, so it must be set for a call
  // to do anything with them.
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  // In Win32 nMax is itself part of the range, so the last reachable position is nMax - nPage + 1:
  // with 0 to 99 and a page of 10 that is 90.
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// TrackMouseEvent.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  // Starts as 0, not HOVER_DEFAULT, so a caller who wants the system's hover time must set that.
  DWORD dwHoverTime = 0;
};

// Virtual-key codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
// The Alt key.
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
// The gap before this holds the digits and letters, whose key codes are their ASCII capitals: '0'
// is 0x30 and 'A' is 0x41.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
// The ten digits are consecutive, so vk - VK_NUMPAD0 is the digit: 0x67 - 0x60 = 7.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
// Function keys are consecutive too: F10 is VK_F1 + 9 = 0x79.
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// Sided codes for the modifiers, the right one always one above the left. In Win32 key messages
// carry the unsided VK_SHIFT, VK_CONTROL and VK_MENU; the sided codes serve state queries.
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// What the numbered OEM keys type depends on the keyboard layout, so do not take a character from
// the code itself.
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr int VK_OEM_102 = 0xE2;

// Key-data bits in the LPARAM of keyboard messages.
constexpr LPARAM KF_EXTENDED_BIT = 1 << 24;
constexpr LPARAM KF_ALTDOWN_BIT = 1 << 29;
// Set when the key was already down before the message, which tells a held key's repeats from its
// first press.
constexpr LPARAM KF_REPEAT_BIT = 1 << 30;
// Shifted as unsigned because 1 << 31 does not fit a positive int; an LPARAM wider than 32 bits
// then gets bit 31 alone, without sign extension.
constexpr LPARAM KF_UP_BIT = static_cast<LPARAM>(1u << 31);

// A numeric resource identifier where a name is expected.
#define MAKEINTRESOURCE(i) reinterpret_cast<const char*>(static_cast<std::uintptr_t>(static_cast<WORD>(i)))

// Standard cursors (LoadCursor with a null instance).
#define RK4T_CURSOR_ID(n) reinterpret_cast<const char*>(static_cast<std::uintptr_t>(n))
// These are numbers dressed as pointers, so whoever receives a cursor name must recognise small
// values before reading it as a string.
#define IDC_ARROW RK4T_CURSOR_ID(32512)
#define IDC_IBEAM RK4T_CURSOR_ID(32513)
#define IDC_WAIT RK4T_CURSOR_ID(32514)
#define IDC_CROSS RK4T_CURSOR_ID(32515)
#define IDC_UPARROW RK4T_CURSOR_ID(32516)
// The double arrow from top left to bottom right, which suits HTTOPLEFT and HTBOTTOMRIGHT;
// IDC_SIZENESW suits the other two corners.
#define IDC_SIZENWSE RK4T_CURSOR_ID(32642)
#define IDC_SIZENESW RK4T_CURSOR_ID(32643)
#define IDC_SIZEWE RK4T_CURSOR_ID(32644)
#define IDC_SIZENS RK4T_CURSOR_ID(32645)
#define IDC_SIZEALL RK4T_CURSOR_ID(32646)
#define IDC_NO RK4T_CURSOR_ID(32648)
#define IDC_HAND RK4T_CURSOR_ID(32649)
#define IDC_APPSTARTING RK4T_CURSOR_ID(32650)
#define IDC_HELP RK4T_CURSOR_ID(32651)

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMENUSIZE = 54;  // a menu bar's button
constexpr int SM_CYMENUSIZE = 55;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_CMONITORS = 80;
// The list is not in numeric order from here on, so look through all of it before adding an index.
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_MOUSEWHEELPRESENT = 75;
// Size of the rectangle around all monitors, where SM_CXSCREEN and SM_CYSCREEN cover the primary
// one.
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;

// SystemParametersInfo.
constexpr UINT SPI_GETWORKAREA = 0x0030;
// Lines to scroll for each WHEEL_DELTA: at 3 lines, a delta of 240 scrolls 6.
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_GETMENUANIMATION = 0x1002;
constexpr UINT SPI_SETMENUANIMATION = 0x1003;
constexpr UINT SPIF_SENDCHANGE = 0x02;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;

// Monitors.
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
// The three MONITOR_ choices decide the answer when the point, window or rectangle touches no
// monitor.
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor;
  // The monitor's area less what panels and docks reserve; place windows by this and full-screen
  // ones by rcMonitor.
  RECT rcWork;
  DWORD dwFlags = 0;
};

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
// PM_NOREMOVE is 0, so test for this bit to learn whether the message leaves the queue.
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Layered windows.
constexpr DWORD LWA_COLORKEY = 0x00000001;
// Says that SetLayeredWindowAttributes' alpha counts, as LWA_COLORKEY does for its key; both may
// be given together.
constexpr DWORD LWA_ALPHA = 0x00000002;

// Clipboard formats.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
// TextOfBlocks prefers this to CF_TEXT when a block of each is present.
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;

