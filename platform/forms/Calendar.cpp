/*
 * Shows six weeks of days in a grid and turns clicks and keys into a chosen date. FirstCell gives
 * the date of the top left cell, and DayRect and DateAtPos map between days and pixels from it, so
 * painting and hit testing agree. Clicks on days and the moving keys go through MoveTo, which
 * applies the limits, brings the right month into view and reports the change. The month on show
 * is kept apart from the chosen date, because the arrows page through months without choosing a
 * day.
 */
#include "platform/forms/Calendar.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ThemePaint.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/FormatSettings.h"

namespace {
// Title height, weekday row height and border in pixels. Painting and hit testing share them, so
// they must change together.
constexpr int kTitle = 22, kHeader = 18, kMargin = 4;
}

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  // The qualifier is needed because the member Date() hides the global function.
  FToday = ::Date();
  FDate = FToday;
  Word y, m, d;
  DecodeDate(FDate, y, m, d);
  FYear = y;
  FMonth = m;
  SetBounds(0, 0, 191, 154);
}

static TSize CellSizeFor(int W, int H) {
  // A client area of 191 by 154 gives cells of 26 by 18, from 183 / 7 and 110 / 6; the remainder
  // stays blank at the right and bottom. The minimum of 1 keeps DateAtPos from dividing by zero in
  // a tiny control.
  return TSize(std::max(1, (W - 2 * kMargin) / 7), std::max(1, (H - kTitle - kHeader - kMargin) / 6));
}

TSize TMonthCalendar::CellSize() const { return CellSizeFor(GetClientWidth(), GetClientHeight()); }

void TMonthCalendar::ShowMonth(int Year, int Month) {
  // Carries months across years, so callers may pass the month plus or minus one: month 0 of 2024
  // becomes December 2023.
  while (Month < 1) { Month += 12; --Year; }
  while (Month > 12) { Month -= 12; ++Year; }
  Year = std::clamp(Year, 1, 9999);
  if (Year == FYear && Month == FMonth) return;
  FYear = Year;
  FMonth = Month;
  Invalidate();
}

TDateTime TMonthCalendar::FirstCell() const {
  TDateTime first = EncodeDate(Word(FYear), Word(FMonth), 1);
  int dow = DayOfWeek(first);          // 1 Sunday .. 7 Saturday
  int fromMonday = (dow + 5) % 7;      // 0 Monday .. 6 Sunday
  if (fromMonday == 0) fromMonday = 7;  // a month starting on Monday shows the week before
  // A month that starts on a Wednesday has 2 days before it in the grid. At most 7 lead days and
  // 31 days of the month make 38, so the 42 cells hold any month.
  return first - fromMonday;
}

TRect TMonthCalendar::TitleRect() const { return TRect(0, 0, GetClientWidth(), kTitle); }

TRect TMonthCalendar::ArrowRect(bool Next) const {
  int w = GetClientWidth();
  return Next ? TRect(w - kMargin - 18, 3, w - kMargin, kTitle - 3) : TRect(kMargin, 3, kMargin + 18, kTitle - 3);
}

TRect TMonthCalendar::DayRect(TDateTime Day) const {
  // Both dates lose their time part, so k is a whole number of days. Day 9 falls in column 2 of
  // row 1, and a day outside the grid gets an empty rectangle.
  int k = int(std::floor(Day) - std::floor(FirstCell()));
  if (k < 0 || k >= 42) return TRect();
  TSize c = CellSize();
  int x = kMargin + (k % 7) * c.cx, y = kTitle + kHeader + (k / 7) * c.cy;
  return TRect(x, y, x + c.cx, y + c.cy);
}

TDateTime TMonthCalendar::DateAtPos(TPoint Pos) const {
  TSize c = CellSize();
  int col = (Pos.x - kMargin) / c.cx, row = (Pos.y - kTitle - kHeader) / c.cy;
  // Division rounds towards zero, so a point just left of the grid would pass as column 0; the
  // tests on Pos itself catch that.
  if (Pos.x < kMargin || Pos.y < kTitle + kHeader || col < 0 || col > 6 || row < 0 || row > 5) return 0;
  return std::floor(FirstCell()) + row * 7 + col;
}

// A new limit does not move the present date; it applies from the next MoveTo on. The value 0
// means no limit.
void TMonthCalendar::SetMinDate(TDateTime Value) { FMinDate = std::floor(Value); }
void TMonthCalendar::SetMaxDate(TDateTime Value) { FMaxDate = std::floor(Value); }

void TMonthCalendar::MoveTo(TDateTime Value, bool ByUser) {
  Value = std::floor(Value);
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  // Comes before the test for an unchanged date, so choosing the same day again still brings its
  // month back after paging with the arrows.
  ShowMonth(y, m);
  if (Value == FDate) return;
  FDate = Value;
  Invalidate();
  // A date set by code stays silent; OnChange reports user moves.
  if (ByUser && OnChange) OnChange(this);
}

void TMonthCalendar::SetDate(TDateTime Value) {
  // Keep a time part the caller gave; the grid works on the day.
  if (Value < -693593 || Value > 2958465) throw EInvalidOperation("Invalid date");
  MoveTo(Value, false);
}

void TMonthCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The base handler runs first, and a key it has set to 0 counts as used up.
  if (!Key || !GetEnabled()) return;
  switch (Key) {
    case VK_LEFT: MoveTo(FDate - 1, true); break;
    case VK_RIGHT: MoveTo(FDate + 1, true); break;
    case VK_UP: MoveTo(FDate - 7, true); break;
    case VK_DOWN: MoveTo(FDate + 7, true); break;
    case VK_PRIOR: MoveTo(IncMonth(FDate, -1), true); break;
    case VK_NEXT: MoveTo(IncMonth(FDate, 1), true); break;
    case VK_HOME: { Word y, m, d; DecodeDate(FDate, y, m, d); MoveTo(EncodeDate(y, m, 1), true); break; }
    case VK_END: { Word y, m, d; DecodeDate(FDate, y, m, d); MoveTo(EncodeDate(y, m, DaysInMonth(FDate)), true); break; }
    case VK_RETURN: if (OnDateChosen) OnDateChosen(this); break;
    // Unhandled keys return before Key is cleared, so they stay available to the caller.
    default: return;
  }
  Key = 0;
}

void TMonthCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled()) return;
  // The arrows change the month on show and leave the chosen date alone.
  if (ArrowRect(false).Contains(TPoint(X, Y))) { ShowMonth(FYear, FMonth - 1); return; }
  if (ArrowRect(true).Contains(TPoint(X, Y))) { ShowMonth(FYear, FMonth + 1); return; }
  TDateTime d = DateAtPos(TPoint(X, Y));
  if (d != 0) MoveTo(d, true);
}

void TMonthCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // The press has already chosen the day and the release confirms it, so a drop-down stays open
  // until the button is up. Title and arrows give 0 from DateAtPos, so paging does not confirm
  // anything.
  if (Button == mbLeft && GetEnabled() && DateAtPos(TPoint(X, Y)) != 0 && OnDateChosen) OnDateChosen(this);
}

void TMonthCalendar::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  bool en = GetEnabled();
  TRect client = GetClientRect();
  formspaint::FillRect(dc, client, ColorToRGB(FColor));
  c->Font()->Assign(GetFont());
  // Text goes over the title bar and the selected day's fill, not on boxes of its own.
  c->Brush()->SetStyle(bsClear);
  SetBkMode(dc, TRANSPARENT);
  // Title: month and year between the arrows.
  TRect t = TitleRect();
  formspaint::FillRect(dc, t, en ? formspaint::kFace : ColorToRGB(clBtnFace));
  AnsiString title = FormatSettings.LongMonthNames[FMonth] + " " + std::to_string(FYear);
  c->Font()->SetStyle(TFontStyles{fsBold});
  c->Font()->SetColor(en ? clWindowText : clGrayText);
  TRect tr = t;
  c->TextRect(tr, title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  formspaint::ScrollArrow(dc, ArrowRect(false), 2, en ? formspaint::Look::Normal : formspaint::Look::Disabled);
  formspaint::ScrollArrow(dc, ArrowRect(true), 3, en ? formspaint::Look::Normal : formspaint::Look::Disabled);
  c->Font()->SetStyle(TFontStyles());
  // Weekday names from Monday.
  TSize cs = CellSize();
  for (int k = 0; k < 7; ++k) {
    // Monday, k = 0, gives index 2, and Sunday, k = 6, wraps round to 1.
    int dayIndex = (k + 1) % 7 + 1;  // ShortDayNames: 1 Sunday
    TRect r(kMargin + k * cs.cx, kTitle, kMargin + (k + 1) * cs.cx, kTitle + kHeader);
    c->Font()->SetColor(en ? (k >= 5 ? clRed : clWindowText) : clGrayText);
    c->TextRect(r, FormatSettings.ShortDayNames[dayIndex], DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  formspaint::FillRect(dc, TRect(kMargin, kTitle + kHeader - 1, client.right - kMargin, kTitle + kHeader), formspaint::kBorder);
  TDateTime first = std::floor(FirstCell());
  TDateTime sel = std::floor(FDate), today = std::floor(FToday);
  for (int k = 0; k < 42; ++k) {
    TDateTime day = first + k;
    TRect r = DayRect(day);
    Word y, m, d;
    DecodeDate(day, y, m, d);
    bool inMonth = m == FMonth;
    bool isSel = day == sel;
    if (isSel) formspaint::FillRect(dc, r, en ? ColorToRGB(Focused() ? clHighlight : clBtnFace) : ColorToRGB(clBtnFace));
    // Drawn after the selection's fill, so the frame still shows when today is the chosen day.
    if (day == today && en) formspaint::FrameRect(dc, r, RGB(200, 0, 0));
    // The order decides: disabled first, then the focused selection, then days of other months.
    TColor fc = !en ? clGrayText : isSel && Focused() ? clHighlightText : !inMonth ? clGrayText : clWindowText;
    c->Font()->SetColor(fc);
    TRect rr = r;
    c->TextRect(rr, std::to_string(d), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TMonthCalendar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Asks dialog navigation to leave the arrow keys to this control; otherwise they could move
    // the focus.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    // Paint fills the whole client area, so erasing it first would just flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    // The colours depend on focus and on the enabled state, so these changes ask for a repaint
    // after the base has dealt with them.
    case WM_SETFOCUS: case WM_KILLFOCUS: case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

RK4T_PUBLISHED(TMonthCalendar)
