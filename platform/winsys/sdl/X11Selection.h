#pragma once
// Our selections on an X connection of our own (SDL answers requests on its connection with its
// own data only, and a request we sent to ourselves on SDL's connection would wait for an answer
// nobody reads): the owner of the CLIPBOARD and of a drag's XdndSelection, and the reader of other
// programs' selections.
//
// Rules a user can check:
// - Targets offered: TARGETS, TIMESTAMP (the server time we took the selection at), MULTIPLE
//   (several targets in one request: each pair whose target we cannot give is answered with None)
//   and the offer's targets, in its order; any other target is refused (property None).
// - Data larger than a chunk goes by INCR: the requestor gets the size first, then chunks each time
//   it deletes the property, then an empty chunk; several at once to one requestor (the targets of
//   a MULTIPLE request) each go to their end. Reading another program's data follows INCR too.
// - Another program taking the clipboard ends our ownership; our data is then no longer served. A
//   selection given up (a drag's, once the drag is over) is no longer served either.
// - Reads wait for the owner's answer; meanwhile our own selections are served (the owner may be
//   reading ours) and every other event waits its turn. A read gives up when the owner stays silent
//   for the time-out: counted from the request, and again from each answer (an INCR chunk too), so
//   a large transfer or our own work between two reads never counts. The reads until EndReads are
//   one operation (a paste asks several times): an owner that went silent in it is silent for the
//   rest of it, costing it one time-out in all, and the clipboard's targets and bytes are asked of
//   its owner once in it, a second ask giving the first answer. A late answer to a read given up is
//   not taken for the answer to a later one.
// - At the end, the clipboard's contents go to the clipboard manager when one runs (SAVE_TARGETS
//   on CLIPBOARD_MANAGER): we serve it until it says it has them, or until it stays silent for a
//   while; the wait is bounded.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/winsys/Backend.h"

namespace winsys::x11 {

class SelectionOwner {
 public:
  // Connects to the display named by DISPLAY; null when there is none.
  static std::unique_ptr<SelectionOwner> Open();
  ~SelectionOwner();
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;

  enum class Which { Clipboard, Drag };
  // Takes the selection for this offer.
  void Own(Which which, const TransferData& offer);
  // Gives the selection up: nothing more is served from it.
  void Disown(Which which);
  // Whether we still hold the clipboard, as far as the events read so far tell.
  bool OwnsClipboard() const;
  // Another program's selection: the targets it offers (nothing when nobody owns it or it is ours,
  // none when its owner refuses or is silent) and the bytes of one (nothing on refusal, no owner or
  // silence). time is the X timestamp to ask with (0: the current time).
  std::optional<std::vector<std::string>> Targets(Which which, unsigned long time, int timeoutMs);
  std::optional<std::string> Read(Which which, const std::string& target, unsigned long time, int timeoutMs);
  // Whether the selection's owner left a read of this operation unanswered.
  bool Silent(Which which) const;
  // The reads since the last call were one operation: the next read asks the owner afresh.
  void EndReads();
  // Requests for a selection of ours answered so far (INCR chunks count too): the reader is alive.
  unsigned long Served(Which which) const;
  // Hands the clipboard to the clipboard manager, if one runs and the clipboard is ours; waits until
  // it has it, at most silentMs after its last request and at most maxMs in all. True when the
  // manager said it took it.
  bool HandOverClipboard(int silentMs, int maxMs);

  // Where the pointer is on the screen and whether its left button is down, asked of the display.
  bool QueryPointer(int& x, int& y, bool& leftDown) const;

  int Fd() const;
  // Answers every request waiting on the connection and hands every client message, and the end of
  // every window watched for it, to the hook; never blocks. socketReadable false (a wait saw nothing to read) skips the reads when nothing
  // can be waiting: no request went out since the last look and no event is queued.
  void Serve(bool socketReadable = true);
  // Client messages sent to our window (the drag-and-drop protocol) and DestroyNotify of windows
  // whose structure we asked to hear of; the event is an XEvent.
  std::function<void(const void* event)> onEvent;

  // The connection (Display*) and our window, for the drag-and-drop protocol on the same connection.
  void* Connection() const;
  unsigned long OwnWindow() const;
  unsigned long InternAtom(const char* name) const;
  std::string AtomName(unsigned long atom) const;

 private:
  SelectionOwner() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace winsys::x11
