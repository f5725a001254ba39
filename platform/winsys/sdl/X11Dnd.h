#pragma once
// Drag and drop with other programs over the XDND protocol (version 5), on our own X connection.
//
// Rules a user can check:
// - Our windows take drops: each has XdndAware and an XdndProxy naming our own window, so every
//   message of another program's drag reaches us there and never SDL.
// - As a target: XdndEnter names the types (the XdndTypeList when more than three); each
//   XdndPosition goes to the drop target under the point (DragEnter, DragOver, DragLeave between
//   our windows) with the keyboard's Ctrl and Shift and the effects of the source's XdndActionList
//   and requested action; the XdndStatus answers accept or refusal and the action the target chose
//   (copy, move or link). XdndDrop fetches the data from the XdndSelection when the target asks for
//   it; after a move the source is asked for the DELETE target (it removes what was dragged); then
//   XdndFinished tells the source whether the drop was taken and what was done. The source's window
//   is watched: when it goes (its program died) the drag is over for our windows at once.
// - As a source: over another program's window that is XdndAware (its XdndProxy is followed), we
//   send XdndEnter with our types, XdndPosition with the action Ctrl asks for (copy with Ctrl, else
//   move when allowed) and the allowed ones in XdndActionList, one at a time (the next waits for the
//   last one's status). The drop goes only to a target that accepted (the status of the last
//   position decides); XdndFinished's action is then the drag's effect. The program's loop goes on
//   meanwhile; a target that says nothing and asks nothing of our data for 5 s is given up: the drop
//   counts for nothing and our data is withdrawn, so that a late reader gets nothing and a late move
//   takes nothing away. Once a drag is over its data is never served again.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/winsys/Backend.h"
#include "platform/winsys/sdl/X11Selection.h"

namespace winsys::x11 {

class DndBridge {
 public:
  explicit DndBridge(SelectionOwner& side);
  ~DndBridge();
  DndBridge(const DndBridge&) = delete;
  DndBridge& operator=(const DndBridge&) = delete;

  // A window of ours (XID, on the connection display) takes drops from other programs.
  void Accept(void* display, unsigned long xid);
  // A client message that reached our window (an XEvent).
  void HandleMessage(const void* event);

  // Our drag over a point outside our windows; see Backend::DragOutOver.
  DWORD Over(POINT screenPt, DWORD keys, DWORD allowed, const std::function<TransferData()>& offer);
  void Leave();
  // Drops on the target of the drag; Result is empty until the target has told what it did.
  void Drop();
  std::optional<DWORD> Result();
  void End();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace winsys::x11
