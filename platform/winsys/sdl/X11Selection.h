#pragma once
// The owner of the X CLIPBOARD selection for our clipboard, on an X connection of its own (SDL
// answers requests on its connection with its own data only, and a request we sent to ourselves on
// SDL's connection would wait for an answer nobody reads).
//
// Rules a user can check:
// - Targets offered: TARGETS, UTF8_STRING, "text/plain;charset=utf-8" and, when there is HTML,
//   "text/html"; any other target is refused (property None).
// - Data larger than a chunk goes by INCR: the requestor gets the size first, then chunks each time
//   it deletes the property, then an empty chunk.
// - Another program taking the selection ends our ownership; our text is then no longer served.
#include <memory>
#include <string>

namespace winsys::x11 {

class SelectionOwner {
 public:
  // Connects to the display named by DISPLAY; null when there is none.
  static std::unique_ptr<SelectionOwner> Open();
  ~SelectionOwner();
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;
  // Takes the selection for this text (and HTML, when not empty), both UTF-8.
  void Own(const std::string& text, const std::string& html);
  // Whether we still hold the selection, as far as the events read so far tell.
  bool Owns() const { return owns_; }
  const std::string& Text() const { return text_; }
  int Fd() const;
  // Answers every request waiting on the connection; never blocks.
  void Serve();

 private:
  SelectionOwner() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string text_, html_;
  bool owns_ = false;
};

}  // namespace winsys::x11
