// Balloon tool tips of the grid: one balloon tool tip over the grid's window whose text and title
// the grid gives per cell when the tip asks, and the grid's other notifications from its children.
#include <algorithm>

#include "platform/forms/DateTimePicker.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Resources.h"
#include "platform/winsys/CommCtrl.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlRoutines.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"

// Settings read while loading arrive one by one, so nothing is built then. Afterwards a change
// rebuilds the tip from scratch, which applies the new delays and transparency.
void TAdvStringGrid::BalloonChange(TObject*) {
  if (Loading()) return;
  if (FBalloon->GetEnable()) BalloonInit();
  else BalloonDone();
}

void TAdvStringGrid::CreateToolTip() {
  if (!HandleAllocated() && !Parent()) return;
  // The grid's window is the owner. TTS_ALWAYSTIP shows the tip even when that window is inactive,
  // and TTS_NOPREFIX keeps ampersands in cell text.
  FToolTipHandle = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                  ProgramModule(), nullptr);
  if (FToolTipHandle)
    SetWindowPos(FToolTipHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void TAdvStringGrid::DestroyToolTip() {
  // Windows destroys owned windows along with their owner, so the handle may already be stale.
  // Clearing it lets the other methods test it for null.
  if (FToolTipHandle && IsWindow(FToolTipHandle)) DestroyWindow(FToolTipHandle);
  FToolTipHandle = nullptr;
}

void TAdvStringGrid::AddToolTip(int IconType, const AnsiString&, const AnsiString& Title) {
  if (!HandleAllocated()) return;
  RECT client;
  if (!::GetClientRect(Handle(), &client)) return;
  TOOLINFOA ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = Handle();
  ti.uId = reinterpret_cast<UINT_PTR>(Handle());
  ti.rect = client;
  ti.hinst = ProgramModule();
  ti.lpszText = LPSTR_TEXTCALLBACK;
  if (!FToolTipHandle) return;
  SendMessage(FToolTipHandle, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  // Icon numbers outside 0 to 3 become 0, which means no icon.
  if (IconType < 0 || IconType > 3) IconType = 0;
  // The tip takes no title longer than 255 characters.
  const AnsiString title = Title.substr(0, 255);
  SendMessage(FToolTipHandle, TTM_SETTITLEA, static_cast<WPARAM>(IconType), reinterpret_cast<LPARAM>(title.c_str()));
}

void TAdvStringGrid::BalloonInit() {
  // Switching on twice keeps one tip.
  if (FToolTipHandle) BalloonDone();
  CreateToolTip();
  // The icon and title given here are provisional, as BalloonNeedText sets both again for the cell
  // under the mouse.
  AddToolTip(3, "AdvGrid", "ToolTipText");
  if (!FToolTipHandle) return;
  const auto delay = [&](WPARAM which, int ms) {
    // A delay of -1 leaves the control's own default in place.
    if (ms != -1) SendMessage(FToolTipHandle, TTM_SETDELAYTIME, which, ms);
  };
  delay(TTDT_INITIAL, FBalloon->GetInitialDelay());
  delay(TTDT_RESHOW, FBalloon->GetReshowDelay());
  delay(TTDT_AUTOPOP, FBalloon->GetAutoHideDelay());
  if (FBalloon->GetTransparency() > 0) {
    // The window needs the layered style before it accepts an alpha value. A transparency of 55
    // gives an alpha of 200.
    SetWindowLong(FToolTipHandle, GWL_EXSTYLE, GetWindowLong(FToolTipHandle, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(FToolTipHandle, 0, static_cast<BYTE>(255 - FBalloon->GetTransparency()), LWA_ALPHA);
  }
}

void TAdvStringGrid::BalloonDone() {
  DestroyToolTip();
  // (-1, -1) stands for no cell.
  FBalloonCell = TPoint(-1, -1);
}

void TAdvStringGrid::BalloonNeedText(NMHDR* Header) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(Header);
  POINT pt;
  GetCursorPos(&pt);
  ::ScreenToClient(Handle(), &pt);
  int c = -1, r = -1;
  MouseToCell(pt.x, pt.y, c, r);
  // Outside the cells the request is left unanswered.
  if (c < 0 || r < 0) return;
  // The content comes from the remapped column, but the event and FBalloonCell get the displayed
  // one.
  const int rc = RemapCol(c);
  AnsiString text;
  const AnsiString raw = GetCellEx(rc, r);
  // A tip shows plain text, so markup, rich text and encoded wide strings are each reduced to it
  // first.
  switch (TextType(raw, FEnableHTML)) {
    case ttHTML: text = HTMLStrip(raw); break;
    case ttRTF: text = RichPlainText(rc, r); break;
    case ttUnicode: text = WideToAnsi(DecodeWideStr(raw)); break;
    default: text = raw; break;
  }
  // Leading breaks and tabs go before the tabs inside become spaces.
  const std::size_t first = text.find_first_not_of("\t\n\r");
  // Text made up of nothing but breaks and tabs becomes empty.
  text = first == AnsiString::npos ? AnsiString() : text.substr(first);
  std::replace(text.begin(), text.end(), '\t', ' ');
  // A longer text keeps 1021 characters plus three dots, 1024 in all. The cut comes before the
  // event, so text set by a handler is not shortened here.
  if (text.size() > 1024) text = text.substr(0, 1021) + "...";
  AnsiString title = " ";
  int icon = 1;
  // The handler may replace title, text and icon, so they are stored and sent only after it
  // returns.
  if (OnCellBalloon) OnCellBalloon(this, c, r, title, text, icon);
  FBalloonCell = TPoint(c, r);
  // The tip reads the text through a pointer after this method has returned. It must therefore
  // point into a member, not into the local string.
  FToolTipText = text;
  info->lpszText = FToolTipText.data();
  if (title.size() > 100) title = title.substr(0, 97) + "...";
  if (!FToolTipHandle) return;
  // clNone leaves the tip's current colour alone.
  if (FBalloon->GetTextColor() != clNone)
    SendMessage(FToolTipHandle, TTM_SETTIPTEXTCOLOR, ColorToRGB(FBalloon->GetTextColor()), 0);
  if (FBalloon->GetBackgroundColor() != clNone)
    SendMessage(FToolTipHandle, TTM_SETTIPBKCOLOR, ColorToRGB(FBalloon->GetBackgroundColor()), 0);
  SendMessage(FToolTipHandle, TTM_SETTITLEA, static_cast<WPARAM>(icon), reinterpret_cast<LPARAM>(title.c_str()));
}

void TAdvStringGrid::WMNotify(TMessage& Message) {
  auto* header = reinterpret_cast<NMHDR*>(Message.LParam);
  if (!header) {
    TBaseGrid::Dispatch(Message);
    return;
  }
  switch (header->code) {
    case DTN_DATETIMECHANGE: {
      if (OnDateTimeChange) {
        const SYSTEMTIME& st = reinterpret_cast<NMDATETIMECHANGE*>(header)->st;
        TDateTime dt = 0;
        // A zero date part, or a date that cannot be encoded, leaves dt at 0, and the event is
        // still raised with it.
        if (st.wYear != 0 && st.wMonth != 0 && st.wDay != 0) {
          TDateTime date = 0;
          if (TryEncodeDate(st.wYear, st.wMonth, st.wDay, date))
            dt = date + EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
        }
        OnDateTimeChange(this, Col(), Row(), dt);
      }
      TBaseGrid::Dispatch(Message);
      return;
    }
    case TTN_SHOW:
    // These two end here without reaching the base class.
    case TTN_POP: return;
    case TTN_NEEDTEXT:
      // With balloons off, the request takes the base class's path like other notifications.
      if (!FBalloon->GetEnable()) break;
      BalloonNeedText(header);
      return;
    default: break;
  }
  TBaseGrid::Dispatch(Message);
}
