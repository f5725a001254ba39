#pragma once
// The in-memory backend: windows exist only as their surfaces; tests drive input by hand.
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/winsys/Backend.h"
#include "platform/winsys/WinSysControl.h"

namespace winsys {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(RECT screen = RECT(0, 0, 1280, 1024)) : screen_(screen) {}
  const char* Name() const override { return "headless"; }
  void CreateNative(HWND hwnd, const NativeWindowInfo& info) override;
  void DestroyNative(HWND hwnd) override;
  void ShowNative(HWND hwnd, bool show, bool activate) override;
  void MoveNative(HWND hwnd, const RECT& screenRect) override;
  void SetNativeTitle(HWND hwnd, const std::string& titleUtf8) override;
  void SetNativeOpacity(HWND hwnd, double opacity) override;
  void SetNativeShape(HWND hwnd, const std::optional<std::vector<RECT>>& shape) override { windows_[hwnd].shape = shape; }
  void SetNativeMinSize(HWND hwnd, int width, int height) override { windows_[hwnd].minSize = SIZE(width, height); }
  void MaximizeNative(HWND hwnd, bool maximize) override { windows_[hwnd].maximized = maximize; }
  void MinimizeNative(HWND hwnd, bool minimize) override { windows_[hwnd].minimized = minimize; }
  void RaiseNative(HWND hwnd) override { ++windows_[hwnd].raised; }
  void SetNativeTransientFor(HWND hwnd, HWND parent) override { windows_[hwnd].transientFor = parent; }
  void Present(HWND hwnd, cairo_surface_t* surface, const std::vector<RECT>& dirty) override;
  // No input arrives from outside: waiting means sleeping until the time-out or one of the
  // program's descriptors is ready. Waiting on neither would never end and raises instead.
  bool Pump(int timeoutMs, std::span<pollfd> wake) override;
  bool FeedWaitingLoop() override;
  void SetCursorShape(CursorShape shape) override {
    cursor_ = shape;
    cursorImage_ = 0;
  }
  void SetCursorImage(int id, const CursorImage& image) override {
    cursor_ = CursorShape::Arrow;
    cursorImage_ = id;
    cursorImages_[id] = image;
  }
  void CaptureMouse(bool on) override { captured_ = on; }
  // The pointer as the desktop tells it while it moves a window (tests set it; untold by default).
  bool DesktopPointer(POINT* screenPt, bool* leftDown) override {
    if (!desktopPointerSet_) return false;
    *screenPt = desktopPointer_;
    *leftDown = desktopLeftDown_;
    return true;
  }
  void SetDesktopPointer(POINT screenPt, bool leftDown) {
    desktopPointerSet_ = true;
    desktopPointer_ = screenPt;
    desktopLeftDown_ = leftDown;
  }
  RECT ScreenRect() const override { return screen_; }
  RECT WorkArea() const override { return RECT(screen_.left, screen_.top, screen_.right, screen_.bottom - 40); }
  std::vector<MonitorArea> Monitors() const override {
    std::vector<MonitorArea> all{MonitorArea{ScreenRect(), WorkArea()}};
    all.insert(all.end(), extraMonitors_.begin(), extraMonitors_.end());
    return all;
  }
  // Monitors beside the primary one (the screen), for tests of placement across monitors.
  void SetExtraMonitors(std::vector<MonitorArea> monitors) { extraMonitors_ = std::move(monitors); }
  // Another size of the primary screen (its work area keeps 40 pixels at the foot for a panel).
  void SetScreen(RECT screen) { screen_ = screen; }
  // Input that arrives while a loop waits: each time the loop would wait, the next step runs (it
  // calls the input entry points of WinSysControl.h) instead. Nested loops (a drag, a menu) are
  // driven this way; a step is never run from outside a wait.
  void QueueInput(std::function<void()> step) { script_.push_back(std::move(step)); }
  std::size_t QueuedInput() const { return script_.size(); }
  void Beep(UINT) override { ++beeps_; }
  void SetTextInputRect(HWND topLevel, const RECT& rect) override {
    textInputWindow_ = topLevel;
    textInputRect_ = rect;
  }
  void SetClipboard(const TransferData& offer) override {
    ours_ = offer;
    foreign_.reset();
  }
  std::optional<std::vector<std::string>> ClipboardTargets() override {
    if (!foreign_) return std::nullopt;
    std::vector<std::string> names;
    if (!ForeignAnswers()) return names;
    for (const auto& [name, bytes] : foreign_->items) names.push_back(name);
    return names;
  }
  std::optional<std::string> ReadClipboard(const std::string& target) override {
    ++clipboardReads_;
    if (!foreign_ || !ForeignAnswers()) return std::nullopt;
    if (const std::string* bytes = foreign_->Find(target)) return *bytes;
    return std::nullopt;
  }
  bool ClipboardOwnerSilent() override { return foreignSilent_; }

  // Drags out: a program of someone else's at a rectangle of the screen that takes drops of these
  // targets and answers the effect its rule chooses from the key state and the allowed effects (0:
  // it refuses). A drop it takes reaches it takesMs after the drop (the clock's time); it reads the
  // data then, and finds nothing when the drag has ended meanwhile. What it was dropped (target and
  // bytes) and the effects it answered are kept.
  struct DesktopPeer {
    RECT rect;
    std::vector<std::string> accepts;
    std::function<DWORD(DWORD keys, DWORD allowed)> rule;
    std::int64_t takesMs = 0;
    std::vector<std::pair<std::string, std::string>> dropped;
    std::vector<DWORD> answers;
    int leaves = 0;
  };
  void SetDesktopPeer(DesktopPeer peer) { peer_ = std::move(peer); }
  DesktopPeer* Peer() { return peer_ ? &*peer_ : nullptr; }
  DWORD DragOutOver(POINT screenPt, DWORD keys, DWORD allowed, const std::function<TransferData()>& offer) override;
  void DragOutLeave() override;
  void DragOutDrop() override;
  std::optional<DWORD> DragOutResult() override;
  void DragOutEnd() override;
  // What tests look at.
  struct NativeWindow {
    NativeWindowInfo info;
    bool shown = false;
    double opacity = 1.0;
    std::optional<std::vector<RECT>> shape;
    SIZE minSize;
    bool maximized = false;
    bool minimized = false;
    int presents = 0;
    std::vector<RECT> lastDirty;
    int raised = 0;  // times the program asked the desktop to bring it to the front
    HWND transientFor = nullptr;  // the window the desktop keeps it above
  };
  const NativeWindow* Native(HWND hwnd) const;
  CursorShape Cursor() const { return cursor_; }
  // The drawn cursor shown (its resource number), 0 while a shape is shown.
  int CursorImageId() const { return cursorImage_; }
  // The picture a drawn cursor showed with; empty when it was never shown.
  const CursorImage& CursorImageOf(int id) { return cursorImages_[id]; }
  // MessageBeep calls so far.
  int Beeps() const { return beeps_; }
  bool MouseCaptured() const { return captured_; }
  // Where an input method would show its composition: the caret's top-level window and rectangle.
  HWND TextInputWindow() const { return textInputWindow_; }
  RECT TextInputRect() const { return textInputRect_; }
  // Text another program "copied" (UTF8_STRING), or any targets.
  void SetForeignClipboard(const std::string& utf8) { SetForeignClipboard(TransferData{{{"UTF8_STRING", utf8}}}); }
  void SetForeignClipboard(TransferData data) {
    foreign_ = std::move(data);
    foreignAnswersLeft_ = -1;
    foreignSilent_ = false;
    ours_.items.clear();
  }
  // The program holding the clipboard answers this many more asks (its targets or one of them),
  // then stops answering: later reads find it silent, each operation once.
  void StopForeignOwnerAfter(int answers) { foreignAnswersLeft_ = answers; }
  // The clipboard's text as other programs read it: ours or another program's (UTF8_STRING).
  std::optional<std::string> GetClipboardText() const {
    const TransferData& d = foreign_ ? *foreign_ : ours_;
    if (const std::string* t = d.Find("UTF8_STRING")) return *t;
    return std::nullopt;
  }
  // The selection targets we offer other programs for our clipboard (none while another program's
  // data is on it), the bytes of one of them (empty when not offered) and the text/html we would serve.
  std::vector<std::string> OfferedTargets() const {
    if (ours_.items.empty()) return {};
    std::vector<std::string> names{"TARGETS"};
    for (const auto& [name, bytes] : ours_.items) names.push_back(name);
    return names;
  }
  std::string OfferedClipboard(const std::string& target) const {
    const std::string* bytes = ours_.Find(target);
    return bytes ? *bytes : std::string();
  }
  const std::string& ClipboardHtml() const {
    static const std::string none;
    const std::string* html = ours_.Find("text/html");
    return html ? *html : none;
  }
  // Reads of another program's clipboard so far.
  int ClipboardReads() const { return clipboardReads_; }

 private:
  RECT screen_;
  std::vector<MonitorArea> extraMonitors_;
  std::deque<std::function<void()>> script_;
  std::map<HWND, NativeWindow> windows_;
  CursorShape cursor_ = CursorShape::Arrow;
  int cursorImage_ = 0;
  std::map<int, CursorImage> cursorImages_;
  bool captured_ = false;
  bool desktopPointerSet_ = false;
  POINT desktopPointer_;
  bool desktopLeftDown_ = false;
  int beeps_ = 0;
  HWND textInputWindow_ = nullptr;
  RECT textInputRect_;
  TransferData ours_;
  std::optional<TransferData> foreign_;
  int foreignAnswersLeft_ = -1;  // -1: it answers every ask
  bool foreignSilent_ = false;   // it left a read unanswered since the loop last looked
  int clipboardReads_ = 0;
  bool ForeignAnswers() {
    if (foreignAnswersLeft_ == 0) foreignSilent_ = true;
    if (foreignSilent_) return false;
    if (foreignAnswersLeft_ > 0) --foreignAnswersLeft_;
    return true;
  }
  std::optional<DesktopPeer> peer_;
  bool overPeer_ = false;
  std::function<TransferData()> dragOffer_;
  std::optional<std::int64_t> droppedAt_;  // a drop the peer has not taken yet
};

// The headless backend in use, or null when another one is.
HeadlessBackend* Headless();

// Input at window coordinates (client coordinates of hwnd). Each call delivers the input and runs
// the messages it causes.
namespace headless {
void MouseMove(HWND hwnd, POINT clientPt);
void MouseDown(HWND hwnd, POINT clientPt, MouseButton button = MouseButton::Left);
void MouseUp(HWND hwnd, POINT clientPt, MouseButton button = MouseButton::Left);
void Click(HWND hwnd, POINT clientPt, MouseButton button = MouseButton::Left);
void DoubleClick(HWND hwnd, POINT clientPt, MouseButton button = MouseButton::Left);
void Wheel(HWND hwnd, POINT clientPt, int delta);
// Input at screen coordinates, for points outside every window.
void MouseMoveScreen(POINT screenPt);
void KeyDown(int vk, bool extended = false);
void KeyUp(int vk, bool extended = false);
// Down and up of one key, with the modifiers given held around it.
void KeyPress(int vk, bool shift = false, bool ctrl = false, bool alt = false);
// Types UTF-8 text: control characters as their keys, the rest as characters of the 8-bit code page.
void TypeText(const std::string& utf8);
// Another program's drop of files or of text at a screen point.
void DropFilesFromDesktop(POINT screenPt, const std::vector<std::string>& filesUtf8);
void DropTextFromDesktop(POINT screenPt, const std::string& utf8);
}  // namespace headless

}  // namespace winsys
