/*
 * Keeps each native window as a record in memory and plays the receiving program of an outgoing
 * drag, so windows, drags and input can run without a display. During a drag, DragOutOver collects
 * the peer's answers, DragOutDrop notes the time, DragOutResult is polled until the peer has taken
 * the data, and DragOutEnd clears the state. The functions in the headless namespace inject input
 * through the shared event calls and run ProcessPending before they return.
 */
#include "platform/winsys/headless/HeadlessBackend.h"

#include <poll.h>

#include <algorithm>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/winsys/WinSysControl.h"

namespace winsys {

// Indexing windows_ creates a missing record, so the setters below also work on a handle that has
// none yet.
void HeadlessBackend::CreateNative(HWND hwnd, const NativeWindowInfo& info) { windows_[hwnd].info = info; }
void HeadlessBackend::DestroyNative(HWND hwnd) { windows_.erase(hwnd); }
void HeadlessBackend::ShowNative(HWND hwnd, bool show, bool) { windows_[hwnd].shown = show; }
void HeadlessBackend::MoveNative(HWND hwnd, const RECT& r) { windows_[hwnd].info.screenRect = r; }
void HeadlessBackend::SetNativeTitle(HWND hwnd, const std::string& t) { windows_[hwnd].info.titleUtf8 = t; }
void HeadlessBackend::SetNativeOpacity(HWND hwnd, double o) { windows_[hwnd].opacity = o; }

void HeadlessBackend::Present(HWND hwnd, cairo_surface_t*, const std::vector<RECT>& dirty) {
  auto& w = windows_[hwnd];
  ++w.presents;
  w.lastDirty = dirty;
}

DWORD HeadlessBackend::DragOutOver(POINT pt, DWORD keys, DWORD allowed, const std::function<TransferData()>& offer) {
  // Right and bottom are exclusive: a peer spanning 10 to 20 is hit at 19 but not at 20.
  const bool over = peer_ && pt.x >= peer_->rect.left && pt.x < peer_->rect.right && pt.y >= peer_->rect.top &&
                    pt.y < peer_->rect.bottom;
  if (!over) {
    DragOutLeave();
    return 0;
  }
  // The data is fetched once on entering the peer and reused for further moves; leaving and
  // entering again fetches it anew.
  if (!overPeer_) dragOffer_ = [data = offer()] { return data; };
  overPeer_ = true;
  const TransferData data = dragOffer_();
  const bool takes = std::any_of(peer_->accepts.begin(), peer_->accepts.end(),
                                 [&](const std::string& t) { return data.Find(t) != nullptr; });
  // The rule's answer is cut down to the allowed effects: 3 with allowed 1 gives 1. Zeros are
  // recorded too, because the last answer decides the drop.
  const DWORD answer = takes && peer_->rule ? peer_->rule(keys, allowed) & allowed : 0;
  peer_->answers.push_back(answer);
  return answer;
}

void HeadlessBackend::DragOutLeave() {
  if (overPeer_ && peer_) ++peer_->leaves;
  overPeer_ = false;
}

void HeadlessBackend::DragOutDrop() {
  // A drop outside the peer, or after a last answer of 0, counts as a leave at most and sets no
  // drop time.
  if (!overPeer_ || !peer_ || peer_->answers.empty() || peer_->answers.back() == 0) {
    DragOutLeave();
    return;
  }
  overPeer_ = false;
  droppedAt_ = Now();
}

// An empty optional means the peer is still busy: dropped at 1000 with takesMs 50, it is empty at
// 1049 and answers at 1050. The drop time is then cleared, so asking again gives 0.
std::optional<DWORD> HeadlessBackend::DragOutResult() {
  if (!droppedAt_ || !peer_) return DWORD{0};
  if (Now() < *droppedAt_ + peer_->takesMs) return std::nullopt;
  droppedAt_.reset();
  const TransferData data = dragOffer_ ? dragOffer_() : TransferData();
  for (const std::string& t : peer_->accepts)
    if (const std::string* bytes = data.Find(t)) peer_->dropped.emplace_back(t, *bytes);
  return peer_->answers.back();
}

void HeadlessBackend::DragOutEnd() {
  // The drag's data is no longer served: a peer still to take its drop finds nothing.
  dragOffer_ = nullptr;
  overPeer_ = false;
  droppedAt_.reset();
}

bool HeadlessBackend::FeedWaitingLoop() {
  if (script_.empty()) return false;
  // The step leaves the queue before it runs, so a nested loop inside it goes on with the next one
  // instead of repeating it.
  auto step = std::move(script_.front());
  script_.pop_front();
  step();
  return true;
}

bool HeadlessBackend::Pump(int timeoutMs, std::span<pollfd> wake) {
  foreignSilent_ = false;  // the loop looks again: the next paste asks the clipboard's owner afresh
  if (timeoutMs < 0 && wake.empty())
    throw EInvalidOperation("headless backend: the message loop would wait for ever (no timer set, no input)");
  if (timeoutMs != 0 || !wake.empty()) {
    // A failing poll does not write revents, so old results would otherwise look like new ones.
    for (pollfd& p : wake) p.revents = 0;
    ::poll(wake.data(), wake.size(), timeoutMs);  // a signal ends it early: the loop looks again
  }
  return false;
}

const HeadlessBackend::NativeWindow* HeadlessBackend::Native(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

// Null when the current backend is of another kind.
HeadlessBackend* Headless() { return dynamic_cast<HeadlessBackend*>(&CurrentBackend()); }

namespace headless {

namespace {
POINT ToScreen(HWND hwnd, POINT p) {
  if (!IsWindow(hwnd)) throw EInvalidOperation("headless input: invalid window handle");
  ClientToScreen(hwnd, &p);
  return p;
}
}  // namespace

void MouseMove(HWND hwnd, POINT clientPt) {
  winsys::MouseMove(ToScreen(hwnd, clientPt));
  ProcessPending();
}

void MouseMoveScreen(POINT screenPt) {
  winsys::MouseMove(screenPt);
  ProcessPending();
}

void MouseDown(HWND hwnd, POINT clientPt, MouseButton button) {
  POINT p = ToScreen(hwnd, clientPt);
  winsys::MouseMove(p);
  MouseButtonEvent(button, true, p);
  ProcessPending();
}

void MouseUp(HWND hwnd, POINT clientPt, MouseButton button) {
  POINT p = ToScreen(hwnd, clientPt);
  winsys::MouseMove(p);
  MouseButtonEvent(button, false, p);
  ProcessPending();
}

void Click(HWND hwnd, POINT clientPt, MouseButton button) {
  POINT p = ToScreen(hwnd, clientPt);
  winsys::MouseMove(p);
  MouseButtonEvent(button, true, p);
  // The press is handled before the release is sent. Both use the same screen point, even if the
  // press moves the window.
  ProcessPending();
  MouseButtonEvent(button, false, p);
  ProcessPending();
}

void DoubleClick(HWND hwnd, POINT clientPt, MouseButton button) {
  // Each click converts the point itself, so the second throws if the first destroyed the window.
  Click(hwnd, clientPt, button);
  Click(hwnd, clientPt, button);
}

void Wheel(HWND hwnd, POINT clientPt, int delta) {
  POINT p = ToScreen(hwnd, clientPt);
  winsys::MouseMove(p);
  MouseWheel(delta, p);
  ProcessPending();
}

void KeyDown(int vk, bool extended) {
  KeyEvent(vk, true, extended);
  ProcessPending();
}

void KeyUp(int vk, bool extended) {
  KeyEvent(vk, false, extended);
  ProcessPending();
}

void KeyPress(int vk, bool shift, bool ctrl, bool alt) {
  if (shift) KeyEvent(VK_SHIFT, true, false);
  if (ctrl) KeyEvent(VK_CONTROL, true, false);
  if (alt) KeyEvent(VK_MENU, true, false);
  KeyEvent(vk, true, false);
  // The key goes down while the modifiers are held; they are released afterwards in reverse order.
  ProcessPending();
  KeyEvent(vk, false, false);
  if (alt) KeyEvent(VK_MENU, false, false);
  if (ctrl) KeyEvent(VK_CONTROL, false, false);
  if (shift) KeyEvent(VK_SHIFT, false, false);
  ProcessPending();
}

void TypeText(const std::string& utf8) {
  std::string run;
  auto flush = [&] {
    if (!run.empty()) TextEvent(run);
    run.clear();
    ProcessPending();
  };
  // Plain text is gathered into runs and control characters become key presses: "ab\ncd" sends
  // "ab", Return, "cd", while "\r\n" presses Return twice. Going by bytes is sound because no byte
  // of a multibyte UTF-8 character equals a control code.
  for (char c : utf8) {
    int key = 0;
    switch (c) {
      case '\r': case '\n': key = VK_RETURN; break;
      case '\t': key = VK_TAB; break;
      case '\b': key = VK_BACK; break;
      case 0x1B: key = VK_ESCAPE; break;
      default: break;
    }
    if (!key) {
      run += c;
      continue;
    }
    // Text gathered so far must go out before the key to keep the order.
    flush();
    KeyPress(key);
  }
  flush();
}

void DropFilesFromDesktop(POINT screenPt, const std::vector<std::string>& filesUtf8) {
  DesktopDrop(screenPt, filesUtf8, {});
  ProcessPending();
}

void DropTextFromDesktop(POINT screenPt, const std::string& utf8) {
  DesktopDrop(screenPt, {}, utf8);
  ProcessPending();
}

}  // namespace headless
}  // namespace winsys
