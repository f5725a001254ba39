// The office status bar: construction, properties, geometry, the timer step, auto-sizing and the
// stylers.
#include "widgets/controls/AdvOfficeStatusBar.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/forms/ActnList.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ShellOpen.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/controls/StatusBarDrawing.h"
#include "widgets/drawing/VersionText.h"

// ---- TDummyHintControl -------------------------------------------------------------------------------

TDummyHintControl::TDummyHintControl(TComponent* AOwner)
    : TControl(AOwner), FOfficeHint(std::make_unique<TAdvHintInfo>()) {}

TDummyHintControl::~TDummyHintControl() = default;

// ---- construction ------------------------------------------------------------------------------------

TAdvOfficeStatusBar::TAdvOfficeStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csAcceptsControls};
  SetColor(clBtnFace);
  SetBounds(FLeft, FTop, FWidth, 19);
  SetAlign(alBottom);
  SetParentFont(false);
  SetDoubleBuffered(true);
  // The internal styler has no component owner; the unique_ptr alone frees it. It is made before
  // the panels and set as the current one, so the bar has a styler to paint with whether or not an
  // external one is ever assigned.
  FInternalOfficeStatusBarStyler = std::make_unique<TCustomAdvOfficeStatusBarStyler>(nullptr);
  FInternalOfficeStatusBarStyler->SetName("InternalStyler");
  FInternalOfficeStatusBarStyler->SetSubComponent(true);
  FCurrentOfficeStatusBarStyler = FInternalOfficeStatusBarStyler.get();
  FInternalOfficeStatusBarStyler->AddControl(this);
  FPanels = std::make_unique<TAdvOfficeStatusPanels>(this);
  // The handler captures this bar, so the destructor has to clear it before the panels go.
  FPanels->OnChange = [this](TObject* s) { OnPanelsChanged(s); };
  FHintControl = std::make_unique<TDummyHintControl>(nullptr);
  FHintControl->SetVisible(false);
  SyncToSystemFont();
}

TAdvOfficeStatusBar::~TAdvOfficeStatusBar() {
  StopTimer();
  // An external styler on another form would keep a pointer to this bar.
  if (FOfficeStatusBarStyler) {
    FOfficeStatusBarStyler->RemoveControl(this);
    FOfficeStatusBarStyler->RemoveFreeNotification(this);
    FOfficeStatusBarStyler = nullptr;
  }
  FCurrentOfficeStatusBarStyler = nullptr;
  // With the handler cleared first, panels freed by the next line cannot call back into a bar that
  // is half taken down.
  FPanels->OnChange = nullptr;
  FPanels.reset();
  FHintControl.reset();
  FInternalOfficeStatusBarStyler.reset();
}

AnsiString TAdvOfficeStatusBar::GetVersion() const { return VersionText(DWORD(GetVersionNr())); }

void TAdvOfficeStatusBar::CreateWnd() {
  TCustomControl::CreateWnd();
  // A timer dies with its window, so a new window starts with none. Clearing the flag makes
  // ScheduleTimer set a fresh timer instead of weighing the new work against an interval that no
  // longer runs. FTickCount is kept, so the cycle goes on where it was.
  FTimerRunning = false;
  ScheduleTimer();
}

void TAdvOfficeStatusBar::DestroyWnd() {
  // The timer is killed while the handle it belongs to still exists.
  StopTimer();
  TCustomControl::DestroyWnd();
}

void TAdvOfficeStatusBar::Loaded() {
  TCustomControl::Loaded();
  // The step writes the time and date texts first, so that AutoSizePanels measures what those
  // panels will show.
  UpdateStatusBar();
  AutoSizePanels();
}

void TAdvOfficeStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPictureContainer) FPictureContainer = nullptr;
  // During the bar's own destruction only the picture container pointer is still tended; the rest
  // below is skipped.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
  if (FPanels)
    for (int i = 0; i < FPanels->Count(); ++i)
      if (FPanels->GetItem(i)->FAnimationImages == AComponent) FPanels->GetItem(i)->FAnimationImages = nullptr;
  // Kept frames refer to their image list by a bare pointer, so the frames of a removed list go
  // with it.
  std::erase_if(FPanelFrames, [&](const TPanelFrames& f) { return f.Images == AComponent; });
  if (FOfficeStatusBarStyler && AComponent == FOfficeStatusBarStyler) StylerDestroyed(FOfficeStatusBarStyler);
}

// ---- properties --------------------------------------------------------------------------------------

void TAdvOfficeStatusBar::SetSimpleText(const AnsiString& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  Invalidate();
  // The new text may bring a <BLINK> or lose one, and with it the need for a timer.
  ScheduleTimer();
}

void TAdvOfficeStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  Invalidate();
  // The simple text's blinking counts only while the simple panel is on, so switching it changes
  // what the timer has to wake for.
  ScheduleTimer();
}

void TAdvOfficeStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  if (HandleAllocated()) RecreateWnd();
  else Invalidate();
}

void TAdvOfficeStatusBar::SetUseSystemFont(bool Value) {
  if (FUseSystemFont == Value) return;
  FUseSystemFont = Value;
  // Turning the option off leaves the font as it last was; only turning it on assigns one.
  if (Value) {
    SetParentFont(false);
    SyncToSystemFont();
  }
}

void TAdvOfficeStatusBar::SyncToSystemFont() {
  if (FUseSystemFont && Screen) GetFont()->Assign(Screen->HintFont());
}

bool TAdvOfficeStatusBar::IsFontStored() const { return !FUseSystemFont && !GetParentFont(); }

void TAdvOfficeStatusBar::SetImages(TCustomImageList* Value) {
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TAdvOfficeStatusBar::SetPictureContainer(TPictureContainer* Value) {
  if (FPictureContainer) FPictureContainer->RemoveFreeNotification(this);
  FPictureContainer = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvOfficeStatusBar::SetDisabledImages(TCustomImageList* Value) {
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TAdvOfficeStatusBar::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Invalidate();
}

void TAdvOfficeStatusBar::SetStretchPanel(int Value) {
  // An index out of range is ignored rather than clamped, so a panel must exist before it can be
  // named here: with three panels only -1 to 2 are taken.
  if (Value < -1 || Value >= FPanels->Count()) return;
  FStretchPanel = Value;
  Invalidate();
}

void TAdvOfficeStatusBar::OnPanelsChanged(TObject*) {
  // Inside BeginUpdate / EndUpdate nothing is repainted, which lets FlipChildren rewrite every
  // panel without a repaint for each.
  if (FPanels && FPanels->UpdateCount() == 0) Invalidate();
}

// ---- geometry ----------------------------------------------------------------------------------------

int TAdvOfficeStatusBar::PanelFixedSize() const {
  int sum = 0;
  for (int i = 0; i < FPanels->Count(); ++i)
    if (i != FStretchPanel) sum += FPanels->GetItem(i)->GetWidth();
  return sum;
}

TRect TAdvOfficeStatusBar::GetPanelRect(int Index) const {
  const int n = FPanels->Count();
  if (Index < 0 || Index >= n) return TRect(-1, -1, -1, -1);
  // Edges are summed from the left, each panel starting where the one before it ends. Take a Width
  // of 300, panels of 50, 80 and 60, and panel 1 stretching: the fixed size is 110, so the panels
  // span 0 to 50, 50 to 240 and 240 to 300. At a Width of 100 panel 1 would end at 40, left of its
  // start, and max holds it at 50, a width of nothing.
  int left = 0, right = 0;
  for (int i = 0; i <= Index; ++i) {
    if (i == FStretchPanel) right = std::max(left, left + Width() - PanelFixedSize());
    else if (i == n - 1 && FStretchPanel == -1) right = std::max(Width() - 1, left);
    else right = left + FPanels->GetItem(i)->GetWidth();
    if (i < Index) left = right;
  }
  return TRect(left, 1, right, Height() - 1);
}

int TAdvOfficeStatusBar::GetPanel(int X) const {
  for (int i = 0; i < FPanels->Count(); ++i) {
    TRect r = GetPanelRect(i);
    // Both edges count as inside. A panel squeezed to no width is therefore not found unless it is
    // the first, since its left neighbour already holds that x.
    if (r.left <= X && X <= r.right) return i;
  }
  return -1;
}

bool TAdvOfficeStatusBar::HasSizeGrip() const {
  if (!FSizeGrip) return false;
  // Only a form as the direct parent counts; a bar placed inside another control has no grip.
  auto* form = dynamic_cast<TCustomForm*>(Parent());
  if (!form) return false;
  TFormBorderStyle b = form->GetBorderStyle();
  return (b == bsSizeable || b == bsSizeToolWin) && form->GetWindowState() != wsMaximized;
}

void TAdvOfficeStatusBar::InvalidatePanel(int Index) {
  if (!HandleAllocated()) return;
  if (Index < 0 || Index >= FPanels->Count()) {
    Invalidate();
    return;
  }
  TRect r = GetPanelRect(Index);
  InvalidateRect(Handle(), &r, TRUE);
}

void TAdvOfficeStatusBar::FlipChildren(bool) {
  const int n = FPanels->Count();
  if (!HandleAllocated() || FSimplePanel || n == 0) return;
  std::vector<int> widths;
  for (int i = 0; i < n; ++i) widths.push_back(FPanels->GetItem(i)->GetWidth());
  // The panels are overwritten in place, so the reversed order is read from a copy; without it the
  // second half would be read back from panels already replaced.
  TAdvOfficeStatusPanels copy(nullptr);
  copy.Assign(FPanels.get());
  FPanels->BeginUpdate();
  for (int i = 0; i < n; ++i) FPanels->GetItem(i)->Assign(copy.GetItem(n - 1 - i));
  if (n > 1) {
    FPanels->GetItem(n - 1)->SetWidth(widths[0]);
    // The last panel usually fills the rest of the bar whatever its own width says, so the new
    // first panel gets that room. With a client width of 300 and widths 50, 80 and 60, the others
    // sum to 130: the first panel becomes 170 wide and the last 50.
    int others = 0;
    for (int i = 0; i < n - 1; ++i) others += widths[i];
    FPanels->GetItem(0)->SetWidth(ClientWidth() - others);
  }
  FPanels->EndUpdate();
}

// ---- timer step and auto-size ------------------------------------------------------------------------

namespace {

// Whether Text holds "<BLINK" in any case; asked for every panel at every frame, so without an
// upper-case copy.
bool HasBlink(std::string_view Text) {
  constexpr std::string_view kTag = "<BLINK";
  // Only the text's character is folded, because the tag is already in upper case. The folding
  // covers ASCII letters alone and does not depend on the locale.
  const auto upper = [](char a, char b) { return (a >= 'a' && a <= 'z' ? char(a - 'a' + 'A') : a) == b; };
  return std::search(Text.begin(), Text.end(), kTag.begin(), kTag.end(), upper) != Text.end();
}

constexpr int kTickMs = 100;
// This must match the range RunTicks lets FTickCount run through, 0 to 10; otherwise TicksToWork
// would foresee work on the wrong ticks.
constexpr int kTicksInCycle = 11;

}  // namespace

int TAdvOfficeStatusBar::TicksToWork() const {
  if (!FPanels) return 0;
  bool blink = FSimplePanel && HasBlink(FSimpleText);
  // The steps (AnimationDelay + 1) of the playing animations, a bit each; a step as long as the
  // cycle or longer only ever steps on tick 0, as a step of 1 and 0 ticks would: bit 0 holds them.
  unsigned steps = 0;
  static_assert(kTicksInCycle < 32);
  for (int i = 0; i < FPanels->Count(); ++i) {
    const TAdvOfficeStatusPanel* p = FPanels->GetItem(i);
    switch (p->GetStyle()) {
      case psTime:
      case psDate:
      case psNumLock:
      case psCapsLock:
      // These texts can change at any moment, so every tick has work and the other panels need no
      // look.
      case psScrollLock: return 1;
      case psHTML: blink = blink || HasBlink(p->GetText()); break;
      // A still animation shows frame 0 whatever its index: its steps need no wake-up.
      case psAnimation:
        if (p->GetAnimationImages() && p->GetAnimated()) {
          const int delay = p->GetAnimationDelay();
          // A delay of 2 is a step of 3 and sets bit 3, for work on ticks 0, 3, 6 and 9. A delay
          // of 10 is a step of 11, which falls on tick 0 only, and sets bit 0.
          steps |= delay < kTicksInCycle - 1 ? 1u << (delay + 1) : 1u;
        }
        break;
      default: break;
    }
  }
  if (!blink && steps == 0) return 0;
  // The current count has not been run yet, so work on it is one tick away, hence k + 1. With
  // blinking text and a count of 6, the search passes 6 to 9 and finds 10 at k = 4: five ticks, or
  // 500 ms.
  for (int k = 0; k < kTicksInCycle; ++k) {
    const int tick = (FTickCount + k) % kTicksInCycle;
    if (blink && (tick == 5 || tick == 10)) return k + 1;
    // Tick 0 is a multiple of every step, so any set bit means work there. The loop below starts
    // at 1, which leaves bit 0 out and avoids a division by zero.
    if (tick == 0 && steps != 0) return k + 1;
    for (int step = 1; step < kTicksInCycle; ++step)
      if ((steps >> step & 1u) && tick % step == 0) return k + 1;
  }
  return kTicksInCycle;  // not reached: tick 0 steps every animation
}

void TAdvOfficeStatusBar::RunTicks(int Count) {
  // While the flag is set ScheduleTimer returns at once, so the timer is to be scheduled again
  // after the ticks have run.
  FTicking = true;
  try {
    for (int i = 0; i < Count; ++i) {
      UpdateStatusBar();
      if (++FTickCount > 10) FTickCount = 0;
    }
  } catch (...) {
    // Left set after an exception, the flag would keep ScheduleTimer from ever setting the timer
    // again.
    FTicking = false;
    throw;
  }
  FTicking = false;
}

void TAdvOfficeStatusBar::ScheduleTimer() {
  if (FTicking || !HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  const std::int64_t now = static_cast<std::int64_t>(GetTickCount64());
  if (FTimerRunning) {
    // The ticks gone by in the running interval had no work; the counter catches up with them
    // before the next work is reckoned from it.
    const int gone = static_cast<int>(std::clamp<std::int64_t>((now - FTimerSetAt) / kTickMs, 0, FTimerTicks - 1));
    const int next = [&] {
      // TicksToWork reckons from FTickCount, so the count is moved on for the question and then
      // put back, as the running timer may yet be left alone.
      const int saved = FTickCount;
      FTickCount = (FTickCount + gone) % kTicksInCycle;
      const int ticks = TicksToWork();
      FTickCount = saved;
      return ticks;
    }();
    // Work no sooner than the running timer brings it: the timer stays as it is, and when it
    // comes it finds what is left to do.
    if (next == 0 || gone + next >= FTimerTicks) return;
    // Say blinking text set five ticks at count 6 and a time panel is added 250 ms later: gone is
    // 2 and next is 1, sooner than 5. The count becomes 8 and the new interval is one tick,
    // starting now.
    FTickCount = (FTickCount + gone) % kTicksInCycle;
  }
  const int ticks = TicksToWork();
  if (ticks == 0) {
    StopTimer();
    return;
  }
  // Setting a timer with an identifier already in use on the window replaces the old one. If the
  // call fails, the bar records no running timer, and the next ScheduleTimer tries anew.
  FTimerRunning = SetTimer(Handle(), kTimerId, static_cast<UINT>(ticks * kTickMs), nullptr) != 0;
  FTimerTicks = FTimerRunning ? ticks : 0;
  FTimerSetAt = now;
  // Its ticks change how panels look, nothing the program's actions read.
  TApplication::SetLooksOnlyTimer(Handle(), kTimerId, FTimerRunning);
}

void TAdvOfficeStatusBar::StopTimer() {
  // The window may already be gone when this is called; the fields below are reset either way.
  if (FTimerRunning && HandleAllocated()) {
    KillTimer(Handle(), kTimerId);
    TApplication::SetLooksOnlyTimer(Handle(), kTimerId, false);
  }
  FTimerRunning = false;
  FTimerTicks = 0;
}

void TAdvOfficeStatusBar::UpdateStatusBar() {
  if (ComponentState().Contains(csDestroying) || !FPanels) return;
  // Painting comes later, when the count has moved on: a repaint asked for on tick 5 is drawn at
  // 6, with the blinking text shown, and one from tick 10 is drawn at 0, with it hidden.
  if (FSimplePanel && (FTickCount == 5 || FTickCount == 10) && HasBlink(FSimpleText))
    Invalidate();
  for (int i = 0; i < FPanels->Count(); ++i) {
    TAdvOfficeStatusPanel* p = FPanels->GetItem(i);
    switch (p->GetStyle()) {
      case psHTML:
        if ((FTickCount == 5 || FTickCount == 10) && HasBlink(p->GetText())) {
          AnsiString text = p->GetText();
          // Emptying the text first makes the second call a real change, though the words stay the
          // same.
          p->SetText("");
          p->SetText(text);
        }
        break;
      case psTime: p->SetText(FormatDateTime(p->GetTimeFormat(), Now())); break;
      case psDate: p->SetText(FormatDateTime(p->GetDateFormat(), Now())); break;
      // The low bit of GetKeyState tells whether the key is toggled on, not whether it is held
      // down.
      case psNumLock: p->SetText(GetKeyState(VK_NUMLOCK) & 1 ? "NUM" : ""); break;
      case psCapsLock: p->SetText(GetKeyState(VK_CAPITAL) & 1 ? "CAP" : ""); break;
      case psScrollLock: p->SetText(GetKeyState(VK_SCROLL) & 1 ? "SCRL" : ""); break;
      case psAnimation:
        if (TCustomImageList* images = p->GetAnimationImages()) {
          const int shown = p->FAnimationIndex;
          // The wider type keeps the largest delay from overflowing when 1 is added. The count
          // wraps after 10, so with a step of 3 the gap from tick 9 to tick 0 is two ticks, not
          // three.
          if (FTickCount % (static_cast<long long>(p->GetAnimationDelay()) + 1) == 0) {
            // Comparing with >= also brings the index back to 0 when the list is empty or has
            // become shorter.
            if (p->FAnimationIndex >= images->GetCount() - 1) p->FAnimationIndex = 0;
            else ++p->FAnimationIndex;
          }
          // Repainted only when it shows another frame: an idle program's status bar stays still
          // between frames.
          if (p->GetAnimated() && p->FAnimationIndex != shown) ShowAnimationFrame(i);
        }
        break;
      default: break;
    }
  }
}

namespace {

// A canvas on a memory device context, for measuring while the bar may have no window.
struct MeasureCanvas {
  MeasureCanvas() : dc(CreateCompatibleDC(nullptr)) { canvas.SetHandle(dc); }
  ~MeasureCanvas() {
    // The canvas member outlives this destructor's body, so it must let go of the context before
    // that is deleted.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  HDC dc;
  TCanvas canvas;
};

}  // namespace

void TAdvOfficeStatusBar::AutoSizePanels() {
  if (!FPanels) return;
  MeasureCanvas mc;
  TCanvas* c = &mc.canvas;
  c->Font()->Assign(GetFont());
  for (int i = 0; i < FPanels->Count(); ++i) {
    TAdvOfficeStatusPanel* p = FPanels->GetItem(i);
    if (!p->GetAutoSize()) continue;
    AnsiString text;
    int imageWidth = 0;
    switch (p->GetStyle()) {
      case psHTML: {
        int widest = 0;
        UsePanelFont(c, p);
        // This call only lays the text out and reports its widest line. The area is 1000 pixels
        // wide, so longer text is measured as wrapped.
        RunHTML(c, p->GetText(), TRect(0, 0, 1000, 100), true, false, FTickCount > 5, TPoint(0, 0), &widest);
        // The canvas is shared by the whole loop, so the bar's font is put back for the panels
        // that follow.
        c->Font()->Assign(GetFont());
        p->SetWidth(std::max(widest + 10, p->GetMinWidth()));
        continue;
      }
      case psText: case psTime: case psDate: text = p->GetText(); break;
      case psNumLock: text = "NUM"; break;
      case psCapsLock: text = "CAP"; break;
      case psScrollLock: text = "SCRL"; break;
      case psImage:
        text = p->GetText();
        if (FImages && p->GetImageIndex() >= 0) imageWidth = FImages->GetWidth();
        break;
      default: continue;
    }
    // A panel without text keeps its width, even an image panel with an image. HTML panels were
    // sized above and do not come here.
    if (text.empty()) continue;
    TRect calc;
    advofficestatusbar::DrawPanelText(c, taLeftJustify, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
                                      TRect(0, 0, 1000, 100), text, c->Font(), Enabled(), false, FAntiAlias, true,
                                      false, calc);
    // Text 40 wide beside a 16 pixel image gives 68, which stands against a MinWidth of 50 but
    // yields to one of 80.
    p->SetWidth(std::max(calc.Width() + imageWidth + 12, p->GetMinWidth()));
  }
}

TRect TAdvOfficeStatusBar::HTMLTextRect(int Index) const {
  if (Index < 0) return TRect(3, 3, Width() - 1, Height() - 1);
  if (Index >= FPanels->Count()) return TRect();
  const TAdvOfficeStatusPanel* p = FPanels->GetItem(Index);
  const TRect ct = ContentRect(p, PanelPaintRect(Index));
  // The offsets move only the top left corner; the right and bottom edges stay, so a larger offset
  // leaves less room for the text.
  return TRect(ct.left + p->GetHTMLOffsetX(), ct.top + p->GetHTMLOffsetY(), ct.right, ct.bottom);
}

AnsiString TAdvOfficeStatusBar::IsAnchor(int X, int Y) const {
  // Links are looked for where they are drawn: only HTML text, in the rectangle it is drawn in.
  const int index = FSimplePanel ? -1 : GetPanel(X);
  if (!FSimplePanel && (index < 0 || FPanels->GetItem(index)->GetStyle() != psHTML)) return {};
  const TAdvOfficeStatusPanel* p = index < 0 ? nullptr : FPanels->GetItem(index);
  MeasureCanvas mc;
  // The layout must use the font the text is drawn with, or links would be found beside their
  // words.
  UsePanelFont(&mc.canvas, p);
  // Blinking is passed as on, so the result does not depend on the phase of the tick count.
  return RunHTML(&mc.canvas, p ? p->GetText() : FSimpleText, HTMLTextRect(index), true, true, true, TPoint(X, Y));
}

// ---- hints, links, actions ---------------------------------------------------------------------------

bool TAdvOfficeStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

void TAdvOfficeStatusBar::AnchorClick(const AnsiString& Anchor) {
  if (IsOpenableLink(Anchor)) ShellOpenLink(Anchor);
  else if (OnAnchorClick) OnAnchorClick(this, Anchor);
}

bool TAdvOfficeStatusBar::ExecuteAction(TBasicAction* Action) {
  auto* hint = dynamic_cast<THintAction*>(Action);
  // OnHint is raised only for a hint action with AutoHint on. If a handler took it, the bar writes
  // no text and the action goes on to the base class; otherwise the hint is written here and the
  // action counts as done.
  if (FAutoHint && hint && !DoHint()) {
    if (FSimplePanel || FPanels->Count() == 0) SetSimpleText(hint->GetHint());
    else FPanels->GetItem(0)->SetText(hint->GetHint());
    return true;
  }
  return TCustomControl::ExecuteAction(Action);
}

// ---- stylers -----------------------------------------------------------------------------------------

void TAdvOfficeStatusBar::SetOfficeStatusBarStyler(TCustomAdvOfficeStatusBarStyler* Value) {
  // Null is let through even when no external styler is set; it simply selects the internal one
  // again.
  if (Value && Value == FOfficeStatusBarStyler) return;
  // The internal styler may have been assigned here as well; its registration from the constructor
  // is then left in place.
  if (FOfficeStatusBarStyler && FOfficeStatusBarStyler != FInternalOfficeStatusBarStyler.get()) {
    FOfficeStatusBarStyler->RemoveControl(this);
    FOfficeStatusBarStyler->RemoveFreeNotification(this);
  }
  FOfficeStatusBarStyler = Value;
  if (Value) {
    FCurrentOfficeStatusBarStyler = Value;
    Value->AddControl(this);
    Value->FreeNotification(this);
  } else {
    FCurrentOfficeStatusBarStyler = FInternalOfficeStatusBarStyler.get();
  }
  UpdateMe(0);
  Invalidate();
}

void TAdvOfficeStatusBar::StylerDestroyed(TCustomAdvOfficeStatusBarStyler* Styler) {
  // A styler already replaced, or reported a second time after being dropped, must not disturb the
  // one in use now.
  if (Styler != FOfficeStatusBarStyler) return;
  FOfficeStatusBarStyler = nullptr;
  FCurrentOfficeStatusBarStyler = FInternalOfficeStatusBarStyler.get();
  if (!ComponentState().Contains(csDestroying)) Invalidate();
}

void TAdvOfficeStatusBar::UpdateMe(int) { Invalidate(); }

TVistaBackground* TAdvOfficeStatusBar::AppearanceOf(const TAdvOfficeStatusPanel* Panel) const {
  TCustomAdvOfficeStatusBarStyler* s = FCurrentOfficeStatusBarStyler;
  // Any style other than psDark gets the light set. The result belongs to the current styler, so
  // it should not be kept across a change of styler.
  return Panel->GetAppearanceStyle() == psDark ? s->GetPanelAppearanceDark() : s->GetPanelAppearanceLight();
}

RK4T_PUBLISHED(TDummyHintControl)
RK4T_PUBLISHED(TAdvOfficeStatusBar)
