#pragma once
// The seam between the window system and what shows its top-level windows: a backend presents
// their surfaces and feeds input back through the entry points of WinSysControl.h.
#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/rtl/WinTypes.h"

typedef struct _cairo_surface cairo_surface_t;

namespace winsys {

enum class CursorShape { Arrow, IBeam, Wait, Cross, UpArrow, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll,
                         No, Hand, AppStarting, Help, Hidden };

// A cursor the program draws itself: straight (not premultiplied) ARGB pixels, row by row, and its
// hot spot.
struct CursorImage {
  int width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<std::uint32_t> argb;
};

// Data between programs: bytes by target name ("UTF8_STRING", "text/rtf", "text/uri-list", ...), in
// order of preference.
struct TransferData {
  std::vector<std::pair<std::string, std::string>> items;
  const std::string* Find(const std::string& target) const {
    for (const auto& [name, bytes] : items)
      if (name == target) return &bytes;
    return nullptr;
  }
  void Add(std::string target, std::string bytes) { items.emplace_back(std::move(target), std::move(bytes)); }
  bool operator==(const TransferData&) const = default;
};

struct NativeWindowInfo {
  RECT screenRect;         // the window's rectangle on the screen
  std::string titleUtf8;
  bool popup = false;      // menus, drop-downs, hints: no frame, placed by the program
  bool toolWindow = false;
  bool topmost = false;
  bool noActivate = false;
  bool resizable = false;
  bool caption = false;
  bool closable = true;     // false: the frame offers no close button
  bool minimizable = true;  // false: nor a minimise button
  bool maximizable = true;  // false: nor a maximise button
  bool dialog = false;      // a dialog frame: the desktop treats it as a dialog
  HWND owner = nullptr;    // top-level owner window, if any
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  // Top-level windows. winsys owns the surfaces; a backend only reads them in Present.
  virtual void CreateNative(HWND hwnd, const NativeWindowInfo& info) = 0;
  virtual void DestroyNative(HWND hwnd) = 0;
  virtual void ShowNative(HWND hwnd, bool show, bool activate) = 0;
  virtual void MoveNative(HWND hwnd, const RECT& screenRect) = 0;
  virtual void SetNativeTitle(HWND hwnd, const std::string& titleUtf8) = 0;
  virtual void SetNativeMinSize(HWND hwnd, int width, int height) { (void)hwnd; (void)width; (void)height; }
  virtual void SetNativeOpacity(HWND hwnd, double opacity) { (void)hwnd; (void)opacity; }
  // The part of the window that shows (its window region), as rectangles in window coordinates;
  // none: the whole window.
  virtual void SetNativeShape(HWND hwnd, const std::optional<std::vector<RECT>>& shape) { (void)hwnd; (void)shape; }
  virtual void MaximizeNative(HWND hwnd, bool maximize) { (void)hwnd; (void)maximize; }
  virtual void MinimizeNative(HWND hwnd, bool minimize) { (void)hwnd; (void)minimize; }
  virtual void RaiseNative(HWND hwnd) { (void)hwnd; }
  // Before a window is shown: the window of ours the desktop keeps it above (its owner, or the
  // window it is shown over); null: none.
  virtual void SetNativeTransientFor(HWND hwnd, HWND parent) {
    (void)hwnd;
    (void)parent;
  }
  virtual void Present(HWND hwnd, cairo_surface_t* surface, const std::vector<RECT>& dirty) = 0;

  // Waits until an event arrives, one of the program's descriptors in wake is ready (its revents
  // say how; every other revents is 0) or timeoutMs passes (-1: no limit), then hands every pending
  // event to the window system. Returns true when at least one event was handed over.
  virtual bool Pump(int timeoutMs, std::span<pollfd> wake) = 0;
  // A loop has nothing left and is about to wait: a backend that scripts input hands over its next
  // step here and answers true. Never called when a loop only looks for new events.
  virtual bool FeedWaitingLoop() { return false; }

  // Mouse and cursor.
  virtual void SetCursorShape(CursorShape shape) { (void)shape; }
  // A drawn cursor, known to the backend by the resource number it was registered under.
  virtual void SetCursorImage(int id, const CursorImage& image) {
    (void)id;
    (void)image;
    SetCursorShape(CursorShape::Arrow);
  }
  virtual void CaptureMouse(bool on) { (void)on; }
  // Where the pointer is and whether its left button is down, as the desktop knows it, also while
  // the desktop moves a window and no mouse events reach the program; false when it cannot tell.
  virtual bool DesktopPointer(POINT* screenPt, bool* leftDown) {
    (void)screenPt;
    (void)leftDown;
    return false;
  }
  virtual void WarpMouse(POINT screenPt) { (void)screenPt; }

  // Screen: the primary monitor, and every monitor (the primary first) with its work area.
  virtual RECT ScreenRect() const = 0;
  virtual RECT WorkArea() const { return ScreenRect(); }
  struct MonitorArea {
    RECT screen, work;
  };
  virtual std::vector<MonitorArea> Monitors() const { return {MonitorArea{ScreenRect(), WorkArea()}}; }

  // The user's attention: MessageBeep.
  virtual void Beep(UINT type) { (void)type; }

  // Where the caret of the focused window is (a rectangle in the top-level window's coordinates),
  // so that an input method shows its composition next to it.
  virtual void SetTextInputRect(HWND topLevel, const RECT& rect) { (void)topLevel; (void)rect; }

  // The clipboard between programs, by target name (see Transfer). SetClipboard takes it for what we
  // offer; ClipboardTargets names what another program offers (nothing while the clipboard is ours
  // or nobody's; no target when its owner refuses or is silent) and ReadClipboard fetches one of its
  // targets (nothing when refused or silent). An owner is silent when it leaves a read unanswered
  // for a time-out after our last request or its last answer; the reads made between two looks of
  // the loop for events (one paste) are one operation: once silent in it, the owner is not asked
  // again in it, and ClipboardOwnerSilent says so until the loop looks again.
  virtual void SetClipboard(const TransferData& offer) = 0;
  virtual std::optional<std::vector<std::string>> ClipboardTargets() = 0;
  virtual std::optional<std::string> ReadClipboard(const std::string& target) = 0;
  virtual bool ClipboardOwnerSilent() = 0;

  // Drags out of the program, while DoDragDrop's pointer is over no window of ours. DragOutOver
  // tells the program under the point (if any takes drops) where the drag is and what it may do;
  // it answers the effect that program last agreed to (none while it has not answered or refuses).
  // DragOutDrop drops there; that program then takes the data in its own time while our loop goes
  // on: DragOutResult is empty until it has told what it did, then the effect it performed (none
  // when it refused, or when it stayed silent too long: the drop is then given up and the offer
  // withdrawn, so that a late reader gets nothing). The offer is read only when a program is under
  // the point.
  virtual DWORD DragOutOver(POINT screenPt, DWORD keys, DWORD allowed, const std::function<TransferData()>& offer) {
    (void)screenPt;
    (void)keys;
    (void)allowed;
    (void)offer;
    return 0;
  }
  virtual void DragOutLeave() {}
  virtual void DragOutDrop() {}
  virtual std::optional<DWORD> DragOutResult() { return DWORD{0}; }
  // The drag ended (dropped anywhere or given up): its offer is no longer served.
  virtual void DragOutEnd() {}
};

}  // namespace winsys
