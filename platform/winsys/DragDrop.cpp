// Drag and drop between our windows, and drops that other programs hand to the backend.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/rtl/CodePage.h"
#include "platform/winsys/Ole.h"
#include "platform/winsys/State.h"
#include "platform/winsys/Transfer.h"
#include "platform/winsys/WinSysControl.h"

using namespace winsys::detail;

namespace {

// Runs drags in two directions over one registry of drop targets keyed by window. DoDragDrop is a
// nested loop for a drag of ours: it polls the source, looks up the target under the pointer and
// hands over to the backend where no window of ours lies. Another program's drag comes in through
// DesktopDragOver, DesktopDragLeave and DesktopDragDrop, which share one DesktopDrag record, and
// its offer is wrapped as a data object so that targets see the same interface either way.
// RegisterDragDrop needs a preceding OleInitialize, whose calls are counted here.
int& OleCount() {
  static int count = 0;
  return count;
}

// Each entry holds a reference to its target until RevokeDragDrop or ForgetDropTarget erases it.
std::map<HWND, OlePtr<IDropTarget>>& Targets() {
  static std::map<HWND, OlePtr<IDropTarget>> targets;
  return targets;
}

// The nearest window from hwnd up through its parents that has a drop target.
std::pair<HWND, OlePtr<IDropTarget>> TargetFrom(HWND hwnd) {
  // A child without its own target falls to the nearest registered ancestor, and the window
  // returned is that ancestor. A null hwnd skips the loop and gives an empty pair.
  for (HWND w = hwnd; w; w = GetParent(w))
    if (auto it = Targets().find(w); it != Targets().end()) return {w, it->second};
  return {nullptr, nullptr};
}

std::pair<HWND, OlePtr<IDropTarget>> TargetAt(POINT screenPt) { return TargetFrom(WindowFromPoint(screenPt)); }

// Cursors: the arrow with a small box beside it; copy adds a plus, link a bent arrow.
winsys::CursorImage DragCursor(DWORD effect) {
  constexpr std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
  winsys::CursorImage c;
  c.width = 24;
  c.height = 28;
  // Zero is a fully transparent pixel, so whatever is not drawn below lets the screen through. The
  // hot spot stays at 0,0, the arrow's tip.
  c.argb.assign(static_cast<std::size_t>(c.width * c.height), 0);
  auto put = [&](int x, int y, std::uint32_t v) { c.argb[static_cast<std::size_t>(y * c.width + x)] = v; };
  // Row y reaches from column 0 to the smaller of y and 11. Row 5 has black at 0 and 5 and white
  // between; from row 12 on the right edge stays at column 11, and row 16 is black throughout.
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x <= y / 1 && x < 12; ++x) put(x, y, (x == 0 || x == y || y == 16 || x == 11) ? black : white);
  for (int y = 17; y < 27; ++y)
    for (int x = 9; x < 23; ++x) put(x, y, (x == 9 || x == 22 || y == 17 || y == 26) ? black : white);
  if (effect & DROPEFFECT_COPY) {
    // Two strokes, each two pixels thick: columns 12 to 19 on rows 21 and 22, and columns 15 and
    // 16 on rows i + 5, which is 17 to 24.
    for (int i = 12; i < 20; ++i) put(i, 21, black), put(i, 22, black), put(15, i + 6 - 1, black), put(16, i + 6 - 1, black);
  } else if (effect & DROPEFFECT_LINK) {
    // The shaft climbs diagonally from (12,24) to (18,18), two pixels wide; the extra pixels below
    // form its head.
    for (int i = 0; i < 7; ++i) put(12 + i, 24 - i, black), put(13 + i, 24 - i, black);
    put(18, 19, black), put(17, 19, black), put(19, 20, black), put(19, 21, black);
  }
  return c;
}

// One cursor is shown even when several effect bits are set: move wins over copy, copy over link.
// With copy and move both allowed, the move cursor appears. No known bit gives the No shape.
void ShowDragCursor(DWORD effect) {
  auto& backend = winsys::CurrentBackend();
  if (effect & DROPEFFECT_MOVE) backend.SetCursorImage(winsys::kDragMoveCursor, DragCursor(DROPEFFECT_MOVE));
  else if (effect & DROPEFFECT_COPY) backend.SetCursorImage(winsys::kDragCopyCursor, DragCursor(DROPEFFECT_COPY));
  else if (effect & DROPEFFECT_LINK) backend.SetCursorImage(winsys::kDragLinkCursor, DragCursor(DROPEFFECT_LINK));
  else backend.SetCursorShape(winsys::CursorShape::No);
}

// The enumerator of a fixed list of formats.
class FormatList : public TInterfacedObject, public IEnumFORMATETC {
 public:
  FormatList(std::vector<FORMATETC> formats, ULONG pos = 0) : formats_(std::move(formats)), pos_(pos) {}
  // Hands out what is left, up to count, and answers S_FALSE when that is fewer than asked. With
  // one format left, Next(3) writes one entry, sets fetched to 1 and returns S_FALSE; out needs
  // room for count entries.
  HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
    ULONG n = 0;
    while (n < count && pos_ < formats_.size()) out[n++] = formats_[pos_++];
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    pos_ += count;
    // Overshooting stops at the end: with 3 formats and position 2, Skip(5) gives 7, which is cut
    // back to 3 and reported as S_FALSE.
    if (pos_ > formats_.size()) {
      pos_ = static_cast<ULONG>(formats_.size());
      return S_FALSE;
    }
    return S_OK;
  }
  HRESULT Reset() override {
    pos_ = 0;
    return S_OK;
  }
  // The copy takes over the current position as well as the list, and from then on the two advance
  // independently.
  HRESULT Clone(OlePtr<IEnumFORMATETC>* out) override {
    if (!out) return E_INVALIDARG;
    *out = new FormatList(formats_, pos_);
    return S_OK;
  }

 private:
  std::vector<FORMATETC> formats_;
  ULONG pos_;
};

// Another program's drag: its targets become formats, each fetched once when first asked for.
class PeerData : public TInterfacedObject, public IDataObject {
 public:
  explicit PeerData(std::shared_ptr<winsys::DesktopOffer> offer) : offer_(std::move(offer)) {
    for (const std::string& target : winsys::WantedTargets(offer_->Targets(), true))
      for (UINT format : winsys::FormatsOfTarget(target))
        if (!targets_.count(static_cast<CLIPFORMAT>(format))) {
          // The first target that can supply a format keeps it, so the order given by
          // WantedTargets decides between two targets yielding the same format. order_ records
          // that order for EnumFormatEtc, since the map sorts by format number.
          targets_[static_cast<CLIPFORMAT>(format)] = target;
          order_.push_back(static_cast<CLIPFORMAT>(format));
        }
  }
  HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override {
    if (!medium) return E_INVALIDARG;
    // This check also makes the lookups below valid: it rejects a null format and formats missing
    // from targets_, where at() would throw.
    HRESULT hr = QueryGetData(format);
    if (hr != S_OK) return hr;
    const std::string& target = targets_.at(format->cfFormat);
    auto cached = fetched_.find(target);
    // A failed fetch is stored too, as an empty optional, so a target that was refused once is not
    // requested again during this drag. Formats sharing a target share its fetched bytes.
    if (cached == fetched_.end()) cached = fetched_.emplace(target, offer_->Fetch(target)).first;
    if (!cached->second) return DV_E_FORMATETC;
    const std::vector<char> bytes = winsys::BlockOfTarget(format->cfFormat, target, *cached->second);
    HANDLE h = GlobalAlloc(GHND | GMEM_SHARE, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = h;
    // No release object means the block belongs to the receiver, and ReleaseStgMedium frees it.
    medium->pUnkForRelease.reset();
    return S_OK;
  }
  HRESULT GetDataHere(const FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(const FORMATETC* format) override {
    // tymed is a set of bits: a request that accepts global memory among other media passes, while
    // one that leaves it out is refused.
    if (!format || format->dwAspect != DVASPECT_CONTENT || !(format->tymed & TYMED_HGLOBAL) ||
        !targets_.count(format->cfFormat))
      return DV_E_FORMATETC;
    return S_OK;
  }
  HRESULT GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetData(const FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, OlePtr<IEnumFORMATETC>* out) override {
    if (!out) return E_INVALIDARG;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> list;
    for (CLIPFORMAT f : order_) list.push_back(FORMATETC{f});
    *out = new FormatList(std::move(list));
    return S_OK;
  }
  HRESULT DAdvise(const FORMATETC*, DWORD, IUnknown*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(OlePtr<IUnknown>*) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::shared_ptr<winsys::DesktopOffer> offer_;
  // Which of the offer's targets supplies each format.
  std::map<CLIPFORMAT, std::string> targets_;
  std::vector<CLIPFORMAT> order_;
  // Bytes by target name; an entry without a value records a failed fetch.
  std::map<std::string, std::optional<std::string>> fetched_;
};

// An offer whose data is all at hand.
class FixedOffer : public winsys::DesktopOffer {
 public:
  explicit FixedOffer(winsys::TransferData data) : data_(std::move(data)) {}
  std::vector<std::string> Targets() const override {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : data_.items) names.push_back(name);
    return names;
  }
  // An unknown name gives no value, which differs from a known target whose data is an empty
  // string.
  std::optional<std::string> Fetch(const std::string& target) override {
    const std::string* bytes = data_.Find(target);
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
  }

 private:
  winsys::TransferData data_;
};

winsys::TransferData OfferOf(const std::vector<std::string>& filesUtf8, const std::string& textUtf8) {
  winsys::TransferData data;
  // Files take precedence: when both are given, the text is left out. With neither, the offer has
  // no items.
  if (!filesUtf8.empty()) data.Add("text/uri-list", winsys::UriListOfFiles(filesUtf8));
  else if (!textUtf8.empty()) data.Add("UTF8_STRING", textUtf8);
  return data;
}

// What a drag of ours offers other programs: the data object's blocks, read once.
winsys::TransferData OfferOfDataObject(IDataObject* data) {
  winsys::FormatBlocks blocks;
  OlePtr<IEnumFORMATETC> formats;
  if (data->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || !formats) return {};
  FORMATETC f;
  // The limit of 64 ends the loop even if the program's enumerator keeps answering S_OK.
  for (int guard = 0; guard < 64 && formats->Next(1, &f, nullptr) == S_OK; ++guard) {
    // Global memory is the one medium read below, so it is requested whatever the enumerator
    // listed.
    f.tymed = TYMED_HGLOBAL;
    STGMEDIUM m;
    // The first block of a format stands and repeats are skipped before GetData is called. A
    // format that cannot be delivered is left out without spoiling the rest.
    if (blocks.count(f.cfFormat) || data->GetData(&f, &m) != S_OK) continue;
    const char* p = static_cast<const char*>(GlobalLock(m.hGlobal));
    if (p) blocks[f.cfFormat].assign(p, p + GlobalSize(m.hGlobal));
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
  }
  return winsys::OfferOfBlocks(blocks);
}

// A drag of another program's that has said nothing this long while no mouse button is held is
// over: its program died or stopped before it dropped.
constexpr std::int64_t kSilentDragMs = 500;

// Another program's drag while it is over our windows.
struct DesktopDrag {
  // Identifies the drag: a different offer object in DesktopDragOver means a new drag.
  std::shared_ptr<winsys::DesktopOffer> offer;
  OlePtr<IDataObject> data;
  // The window the target is registered on, which may be a parent of the one under the pointer.
  HWND targetWnd = nullptr;
  OlePtr<IDropTarget> target;
  DWORD effect = DROPEFFECT_NONE;
  // The target hears from the drag every 50 ms while the pointer rests too, so it can scroll.
  UINT_PTR repeat = 0;
  POINT pt;
  DWORD keys = 0, allowed = 0;
  std::int64_t heardAt = 0;  // when the drag last told where it is
};

DesktopDrag& Desktop() {
  static DesktopDrag drag;
  return drag;
}

}  // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  // With a release object the handle is that object's to free, so it is just let go. Clearing
  // tymed afterwards keeps a second call from freeing the block again.
  if (medium->tymed == TYMED_HGLOBAL && !medium->pUnkForRelease) GlobalFree(medium->hGlobal);
  medium->pUnkForRelease.reset();
  medium->hGlobal = nullptr;
  medium->tymed = TYMED_NULL;
}

// The first call gets S_OK and later ones S_FALSE, which is still a success code; each adds one to
// the count.
HRESULT OleInitialize(void*) { return OleCount()++ == 0 ? S_OK : S_FALSE; }

void OleUninitialize() {
  if (OleCount() > 0) --OleCount();
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
  if (OleCount() == 0) return CO_E_NOTINITIALIZED;
  if (!target) return E_INVALIDARG;
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  // A second registration is refused rather than replacing the first; the window has to be revoked
  // before it can take another target.
  if (Targets().count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  Targets()[hwnd] = target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  auto it = Targets().find(hwnd);
  if (it == Targets().end()) return DRAGDROP_E_NOTREGISTERED;
  OlePtr<IDropTarget> keep = it->second;  // the target may unregister others as it goes
  Targets().erase(it);
  return S_OK;
}

namespace winsys::detail {
// Unlike RevokeDragDrop it neither tests the window nor reports a missing entry. The reference is
// kept past the erase, so a target destroyed here runs its code when the map is consistent again.
void ForgetDropTarget(HWND hwnd) {
  if (auto it = Targets().find(hwnd); it != Targets().end()) {
    OlePtr<IDropTarget> keep = it->second;
    Targets().erase(it);
  }
}
}  // namespace winsys::detail

HRESULT DoDragDrop(IDataObject* dataIn, IDropSource* sourceIn, DWORD okEffects, DWORD* effect) {
  if (!dataIn || !sourceIn || !effect) return E_INVALIDARG;
  auto& st = S();
  // One drag at a time: a target or source that starts another from inside a callback is turned
  // away.
  if (st.drag.active) return E_UNEXPECTED;
  OlePtr<IDataObject> data(dataIn);
  OlePtr<IDropSource> source(sourceIn);
  st.drag = DragTrack();
  st.drag.active = true;
  // Makes the first pass look up the window under the pointer without waiting for the mouse to
  // move.
  st.drag.moved = true;
  HWND hadCapture = st.capture;
  auto& backend = winsys::CurrentBackend();
  backend.CaptureMouse(true);
  HWND targetWnd = nullptr;
  OlePtr<IDropTarget> target;
  // Targets hear from the drag every 50 ms while the mouse rests too, so they can scroll.
  const UINT_PTR repeat = SetInternalTimer(50, [] {
    S().drag.moved = true;
    ++S().newSerial;
  });
  // Undoes the drag's state in its destructor, so that each return from the loop, whether drop,
  // cancel, error or quit, goes through the same cleanup.
  struct End {
    HWND hadCapture;
    UINT_PTR repeat;
    ~End() {
      auto& s = S();
      KillInternalTimer(repeat);
      s.drag = DragTrack();
      winsys::CurrentBackend().DragOutEnd();
      // The press that began the drag was no click: the next press starts a new click sequence.
      s.lastClick.hwnd = nullptr;
      // The desktop's pointer stays with us only while a button is still held: other programs
      // get their clicks again.
      const bool held = MouseKeyFlags() & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
      winsys::CurrentBackend().CaptureMouse(hadCapture != nullptr && held);
      // ShowDragCursor goes straight to the backend and leaves s.cursor untouched, which is why it
      // can be set again here.
      HCURSOR c = s.cursor;
      s.cursor = nullptr;
      SetCursor(c);  // the window's own cursor again
    }
  } end{hadCapture, repeat};
  DWORD current = DROPEFFECT_NONE;
  DWORD lastKeys = static_cast<DWORD>(MouseKeyFlags());
  // Over another program's window: the backend carries the drag there.
  bool outside = false;
  // Reads the data object when the backend calls it, not here. It captures data by reference and
  // so must not be called after DoDragDrop returns.
  const std::function<winsys::TransferData()> offer = [&] { return OfferOfDataObject(data.get()); };
  auto leaveOutside = [&] {
    if (outside) backend.DragOutLeave();
    outside = false;
  };
  // One turn of the loop for what is not the drag's input: false when the program is to end (the
  // quit goes on to the loop outside).
  auto turn = [] {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      // Input queued before the drag began belongs to no one now.
      const bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                         (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
      if (!input) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    } else {
      WaitMessage();
    }
    return true;
  };
  for (;;) {
    const DWORD keys = static_cast<DWORD>(MouseKeyFlags());
    const BOOL escape = st.drag.escape ? TRUE : FALSE;
    // Cleared once read, so one press of Escape is reported to the source once.
    st.drag.escape = false;
    // The source decides on each pass: S_OK goes on, DRAGDROP_S_DROP drops, and anything else ends
    // the drag.
    const HRESULT q = source->QueryContinueDrag(escape, keys);
    const POINT pt = st.cursorPos;
    if (q == DRAGDROP_S_DROP) {
      if (outside && current != DROPEFFECT_NONE) {
        // The other program takes the data in its own time: timers and painting go on, and the
        // pointer is free for other programs meanwhile.
        backend.DragOutDrop();
        backend.CaptureMouse(false);
        std::optional<DWORD> done;
        while (!(done = backend.DragOutResult()))
          if (!turn()) {
            *effect = DROPEFFECT_NONE;
            return DRAGDROP_S_CANCEL;
          }
        // An effect the source did not allow counts as none: if it allows copy and the other
        // program reports move, the masked result is zero.
        current = *done & okEffects;
        if (current == DROPEFFECT_NONE) leaveOutside();
        outside = false;
      } else if (outside) {
        current = DROPEFFECT_NONE;
        leaveOutside();
      } else if (target && current != DROPEFFECT_NONE) {
        // The effect goes in as everything allowed and comes back as the target's choice, masked
        // again because a target may answer outside that set.
        DWORD e = okEffects;
        target->Drop(data.get(), keys, pt, &e);
        current = e & okEffects;
      } else {
        if (target) target->DragLeave();
        current = DROPEFFECT_NONE;
      }
      *effect = current;
      // Returned even when nobody took the data; callers tell the difference by *effect, which is
      // then DROPEFFECT_NONE.
      return DRAGDROP_S_DROP;
    }
    if (q != S_OK) {
      leaveOutside();
      if (target) target->DragLeave();
      *effect = DROPEFFECT_NONE;
      return q == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : q;
    }
    // A key change counts without movement, since modifier keys can alter the effect a target
    // chooses.
    if (st.drag.moved || keys != lastKeys) {
      // Reset before the targets are called, so that a move noted while they run is kept for the
      // next pass.
      st.drag.moved = false;
      lastKeys = keys;
      auto [w, t] = TargetAt(pt);
      DWORD e = okEffects;
      // Comparing the target as well as the window catches a window that was revoked and
      // registered again during the drag. The old target gets DragLeave before the new one gets
      // DragEnter.
      if (w != targetWnd || !(t == target)) {
        if (target) target->DragLeave();
        targetWnd = w;
        target = t;
        if (target) {
          target->DragEnter(data.get(), keys, pt, &e);
          current = e & okEffects;
        } else {
          current = DROPEFFECT_NONE;
        }
      } else if (target) {
        target->DragOver(keys, pt, &e);
        current = e & okEffects;
      }
      // Where no window of ours lies, the lookup above found no target and any earlier one has
      // been left, so the other program's answer replaces current.
      if (!WindowFromPoint(pt)) {
        current = backend.DragOutOver(pt, keys, okEffects, offer) & okEffects;
        outside = true;
      } else {
        leaveOutside();
      }
      // A source that draws its own feedback returns something else, and the cursor is then left
      // alone.
      if (source->GiveFeedback(current) == DRAGDROP_S_USEDEFAULTCURSORS) ShowDragCursor(current);
      continue;
    }
    if (!turn()) {
      leaveOutside();
      if (target) target->DragLeave();
      *effect = DROPEFFECT_NONE;
      return DRAGDROP_S_CANCEL;
    }
  }
}

namespace winsys {

OlePtr<IDropTarget> RegisteredDropTarget(HWND hwnd) {
  auto it = Targets().find(hwnd);
  return it == Targets().end() ? OlePtr<IDropTarget>() : it->second;
}

bool Dragging() { return S().drag.active; }

OlePtr<IDataObject> CreateDesktopDropData(const std::vector<std::string>& filesUtf8, const std::string& textUtf8) {
  return CreateDesktopDragData(std::make_shared<FixedOffer>(OfferOf(filesUtf8, textUtf8)));
}

OlePtr<IDataObject> CreateDesktopDragData(std::shared_ptr<DesktopOffer> offer) {
  return OlePtr<IDataObject>(new PeerData(std::move(offer)));
}

DWORD DesktopDragOver(const std::shared_ptr<DesktopOffer>& offer, POINT screenPt, DWORD keys, DWORD allowed) {
  auto& d = Desktop();
  if (!offer) return DROPEFFECT_NONE;
  // A new offer while an old one is still recorded first sends DragLeave to the old target and
  // stops its timer.
  if (offer != d.offer) {
    DesktopDragLeave();
    d.offer = offer;
    d.data = CreateDesktopDragData(offer);
  }
  S().cursorPos = screenPt;
  auto [w, t] = TargetAt(screenPt);
  DWORD e = allowed;
  if (w != d.targetWnd || !(t == d.target)) {
    if (d.target) d.target->DragLeave();
    d.targetWnd = w;
    d.target = t;
    if (d.target) d.target->DragEnter(d.data.get(), keys, screenPt, &e);
  } else if (d.target) {
    d.target->DragOver(keys, screenPt, &e);
  }
  // Kept for DesktopDragDrop, which drops only if the last answer was not none.
  d.effect = d.target ? e & allowed : DROPEFFECT_NONE;
  d.pt = screenPt;
  d.keys = keys;
  d.allowed = allowed;
  d.heardAt = Now();
  // One timer serves the whole drag, whatever windows it crosses; DesktopDragLeave or
  // DesktopDragDrop stops it.
  if (!d.repeat)
    d.repeat = SetInternalTimer(50, [] {
      auto& r = Desktop();
      if (!r.target) return;
      POINT at;
      bool held = true;
      // All three must hold: 500 ms of silence, about ten ticks, a backend that knows the pointer,
      // and the left button up. If the backend cannot tell, the drag goes on.
      if (Now() - r.heardAt >= kSilentDragMs && CurrentBackend().DesktopPointer(&at, &held) && !held) {
        DesktopDragLeave();
        return;
      }
      // A reference of its own, because the callback may end the drag and clear the one in the
      // record.
      OlePtr<IDropTarget> target = r.target;
      DWORD e = r.allowed;
      target->DragOver(r.keys, r.pt, &e);
      r.effect = e & r.allowed;
    });
  return d.effect;
}

void DesktopDragLeave() {
  auto& d = Desktop();
  if (d.repeat) KillInternalTimer(d.repeat);
  // The record is emptied before the target is called, so a callback that comes back into these
  // functions finds no drag. Without a drag the whole call has no effect.
  OlePtr<IDropTarget> target = std::move(d.target);
  d = DesktopDrag();
  if (target) target->DragLeave();
}

DWORD DesktopDragDrop(const std::shared_ptr<DesktopOffer>& offer, POINT screenPt, DWORD keys, DWORD allowed) {
  auto& d = Desktop();
  // A drag given up as silent whose drop comes after all: the target hears of it again first.
  if (offer && offer != d.offer) DesktopDragOver(offer, screenPt, keys, allowed);
  if (!d.target || d.effect == DROPEFFECT_NONE) {
    DesktopDragLeave();
    return DROPEFFECT_NONE;
  }
  if (d.repeat) KillInternalTimer(d.repeat);
  // Moving alone would leave plain fields such as repeat and effect behind, hence the reset after
  // it. The local copy keeps the data and target alive through Drop, even if a new drag starts
  // meanwhile.
  DesktopDrag drag = std::move(d);
  d = DesktopDrag();
  S().cursorPos = screenPt;
  DWORD e = allowed;
  drag.target->Drop(drag.data.get(), keys, screenPt, &e);
  return e & allowed;
}

// The whole drag at once: enter, one move and the drop.
void DesktopDrop(POINT screenPt, const std::vector<std::string>& filesUtf8, const std::string& textUtf8) {
  if (filesUtf8.empty() && textUtf8.empty()) return;
  auto offer = std::make_shared<FixedOffer>(OfferOf(filesUtf8, textUtf8));
  // A drop means the left button has been released, so its bit is removed even if it still reads
  // as held.
  const DWORD keys = static_cast<DWORD>(MouseKeyFlags()) & ~static_cast<DWORD>(MK_LBUTTON);
  const DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // The same offer twice: the first call reaches the target as DragEnter, the second as DragOver.
  // Refusing either one ends the drag without a drop.
  if (DesktopDragOver(offer, screenPt, keys, allowed) == DROPEFFECT_NONE ||
      DesktopDragOver(offer, screenPt, keys, allowed) == DROPEFFECT_NONE) {
    DesktopDragLeave();
    return;
  }
  DesktopDragDrop(offer, screenPt, keys, allowed);
}

// Marks the drag as moved so that DoDragDrop's loop calls DragOutOver again and picks up the other
// program's new answer, though the pointer has not moved.
void DragOutAnswered() {
  if (!S().drag.active) return;
  S().drag.moved = true;
  ++S().newSerial;
}

}  // namespace winsys
