#pragma once
// Drag and drop between the windows of the program, and drops from other programs.
//
// - OleInitialize answers S_OK the first time and S_FALSE while already initialised; each call is
//   matched by one OleUninitialize. RegisterDragDrop needs it (CO_E_NOTINITIALIZED otherwise).
// - One drop target per window: RegisterDragDrop refuses a second one (DRAGDROP_E_ALREADYREGISTERED),
//   RevokeDragDrop without one gives DRAGDROP_E_NOTREGISTERED. A destroyed window loses its target.
// - DoDragDrop runs a modal loop nested in the message loop: timers, posted messages and painting go
//   on; mouse and keyboard input belong to the drag while it runs. Each step asks the source
//   QueryContinueDrag (Esc pressed since the last step, the key state), then, when the mouse moved or
//   a key changed, finds the window under the cursor among all windows of the program, walks up to
//   the nearest one with a registered target and gives it DragEnter (after DragLeave to the one
//   before), or DragOver; the effect it returns, limited to the source's allowed effects, goes to
//   GiveFeedback, which shows the cursor for that effect unless the source draws its own.
//   DRAGDROP_S_DROP from the source drops on the target when its last effect was not none (else the
//   target gets DragLeave and the effect is none); DRAGDROP_S_CANCEL leaves the target.
// - Points handed to targets are screen coordinates; key states are MK_LBUTTON, MK_RBUTTON,
//   MK_MBUTTON, MK_SHIFT and MK_CONTROL.
// - Data travels in global memory blocks (GlobalAlloc); GetData hands the caller a block it frees
//   (ReleaseStgMedium).
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Theme.h"
#include "platform/winsys/WinSys.h"
#include "platform/winsys/WinSysControl.h"

constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);
constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD DROPEFFECT_SCROLL = 0x80000000u;

constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = GMEM_SHARE;

using CLIPFORMAT = WORD;
using POINTL = POINT;

struct DVTARGETDEVICE;

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  DVTARGETDEVICE* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_HGLOBAL;
};

// The header of a CF_HDROP block: the names follow at pFiles, each zero-terminated, 8-bit or UTF-16
// as fWide says, ended by an empty name.
struct DROPFILES {
  DWORD pFiles = 0;
  POINT pt;
  BOOL fNC = FALSE;
  BOOL fWide = FALSE;
};

// Reference counting: a new object starts at 0 and goes when its last reference goes.
class IUnknown {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

class TInterfacedObject : public virtual IUnknown {
 public:
  ULONG AddRef() override { return ++refCount_; }
  ULONG Release() override {
    ULONG left = --refCount_;
    if (left == 0) delete this;
    return left;
  }
  ULONG RefCount() const { return refCount_; }

 protected:
  ~TInterfacedObject() override = default;

 private:
  ULONG refCount_ = 0;
};

// An intrusive reference to an interface.
template <class T>
class OlePtr {
 public:
  OlePtr() = default;
  OlePtr(T* p) : p_(p) {  // NOLINT: a raw interface converts, as it does in OLE code
    if (p_) p_->AddRef();
  }
  OlePtr(const OlePtr& o) : OlePtr(o.p_) {}
  OlePtr(OlePtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  OlePtr(const OlePtr<U>& o) : OlePtr(o.get()) {}  // NOLINT
  ~OlePtr() { reset(); }
  OlePtr& operator=(OlePtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const OlePtr& a, const OlePtr& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  HANDLE hGlobal = nullptr;
  OlePtr<IUnknown> pUnkForRelease;
};
// Frees the medium's block (unless an object was named to release it) and empties the medium.
void ReleaseStgMedium(STGMEDIUM* medium);

class IEnumFORMATETC : public virtual IUnknown {
 public:
  virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(OlePtr<IEnumFORMATETC>* out) = 0;
};

class IDataObject : public virtual IUnknown {
 public:
  virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(const FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(const FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(const FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, OlePtr<IEnumFORMATETC>* out) = 0;
  // Change notifications: the sink and its enumerator are not modelled; no object of ours offers them.
  virtual HRESULT DAdvise(const FORMATETC* format, DWORD advf, IUnknown* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(OlePtr<IUnknown>* out) = 0;
};

class IDropSource : public virtual IUnknown {
 public:
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  virtual HRESULT GiveFeedback(DWORD effect) = 0;
};

class IDropTarget : public virtual IUnknown {
 public:
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
};

HRESULT OleInitialize(void* reserved);
void OleUninitialize();
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

namespace winsys {
// The target registered for a window (none: null), for tests.
OlePtr<IDropTarget> RegisteredDropTarget(HWND hwnd);
// A drag runs (DoDragDrop or a drop from another program).
bool Dragging();
// The resource numbers of the drawn cursors a drag shows for copy, move and link.
constexpr int kDragCopyCursor = 0x7F60, kDragMoveCursor = 0x7F61, kDragLinkCursor = 0x7F62;
// A data object over what another program's drag offers: its targets become formats (see
// Transfer.h), each fetched from the offer when first asked for.
OlePtr<IDataObject> CreateDesktopDragData(std::shared_ptr<DesktopOffer> offer);
// The same over names or text at hand: CF_HDROP with the names (UTF-16, wide flag set) when there
// are names, else CF_TEXT and CF_UNICODETEXT when there is text.
OlePtr<IDataObject> CreateDesktopDropData(const std::vector<std::string>& filesUtf8, const std::string& textUtf8);
}  // namespace winsys
