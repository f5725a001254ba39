// The drag-and-drop layer shared by the grid and the enhanced edit.
#include "widgets/editors/DragDropLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/rtl/CodePage.h"

namespace dragdrop {

// Registering a name again returns the same id, so repeated calls give formats that compare equal.
CLIPFORMAT TDragDropUnit::RTFFormat() const {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormat("Rich Text Format"));
}

// Zero stands for no column format; HasFormat turns it down before searching.
CLIPFORMAT TDragDropUnit::ColFormat() const {
  return FHasColumnFormat ? static_cast<CLIPFORMAT>(RegisterClipboardFormat("Grid Column")) : 0;
}

// CtrlOnly looks at the key alone. The other rule also needs the source to allow a move: without
// Ctrl, a source allowing only a copy gets a copy.
DWORD TDragDropUnit::StandardEffect(TShiftState Shift, DWORD AllowedEffects) const {
  const bool ctrl = Shift.Contains(ssCtrl);
  if (FRule == TEffectRule::CtrlOnly) return ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  return !ctrl && (AllowedEffects & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

// Readers of dropped blocks.

AnsiString TextOfBlock(const char* Data, std::size_t Size) {
  // The block need not end in a zero, so Size bounds the search; an earlier zero ends the text.
  if (!Data) return {};
  return AnsiString(Data, strnlen(Data, Size));
}

WideString WideTextOfBlock(const char* Data, std::size_t Size) {
  // Size is in bytes and an odd last one is dropped: 7 bytes give 3 units.
  WideString w(Data ? Size / 2 : 0, u'\0');
  if (!w.empty()) std::memcpy(w.data(), Data, w.size() * 2);
  // Without a zero, find returns npos, the largest size, and min then keeps the whole string.
  w.resize(std::min(w.size(), w.find(u'\0')));
  return w;
}

// A missing or short block gives -1, the number that also means no column in the data object.
int IntOfBlock(const char* Data, std::size_t Size) {
  if (!Data || Size < 4) return -1;
  std::int32_t v = 0;
  std::memcpy(&v, Data, 4);
  return v;
}

// The header's pFiles is the byte offset of a run of zero-terminated names, closed by an empty
// name. Both loops stop at Size even when that closing name is absent, and wide names are
// converted to the code page.
std::vector<AnsiString> FilesOfBlock(const char* Data, std::size_t Size) {
  std::vector<AnsiString> names;
  if (!Data || Size < sizeof(DROPFILES)) return names;
  DROPFILES header;
  std::memcpy(&header, Data, sizeof header);
  std::size_t at = header.pFiles;
  if (at >= Size) return names;
  if (header.fWide) {
    for (;;) {
      std::u16string name;
      while (at + 1 < Size) {
        char16_t c;
        std::memcpy(&c, Data + at, 2);
        at += 2;
        if (c == 0) break;
        name += c;
      }
      if (name.empty()) break;
      names.push_back(WideToAnsi(name));
      if (at + 1 >= Size) break;
    }
  } else {
    while (at < Size) {
      AnsiString name = TextOfBlock(Data + at, Size - at);
      if (name.empty()) break;
      // Steps over the name and its zero: "a.txt" at offset 20 puts the next name at 26.
      at += name.size() + 1;
      names.push_back(std::move(name));
    }
  }
  return names;
}

// The reader.

TEnumFormatsCore::TEnumFormatsCore(const TDragDropUnit& Unit, IDataObject* DataObject) : FUnit(Unit) {
  FUnit.RTFFormat();
  FUnit.ColFormat();
  if (DataObject) SetDataObject(DataObject);
}

TEnumFormatsCore::~TEnumFormatsCore() = default;

// Null leaves the reader empty, so later searches find nothing. An object that gives no enumerator
// raises an exception.
void TEnumFormatsCore::SetDataObject(IDataObject* Value) {
  FEnumerator.reset();
  FDataObject = Value;
  FValid = false;
  FCount = 0;
  if (!FDataObject) return;
  if (FDataObject->EnumFormatEtc(DATADIR_GET, &FEnumerator) != S_OK || !FEnumerator)
    throw EAssertionFailed("Cannot get the format enumerator");
  Reset();
}

void TEnumFormatsCore::Reset() {
  FValid = false;
  FCount = 0;
  if (FEnumerator) FEnumerator->Reset();
}

// FFormat has meaning only while FValid is true. FCount counts attempts, so a fruitless search
// through 3 formats ends at 4.
void TEnumFormatsCore::Next() {
  ++FCount;
  FValid = FEnumerator && FEnumerator->Next(1, &FFormat, nullptr) == S_OK;
}

// Each search starts from the beginning, so formats can be asked for in any order. On success the
// enumerator stays on the match, and Handle reads that entry; another search in between would move
// it.
bool TEnumFormatsCore::HasFormat(CLIPFORMAT Format) {
  if (Format == 0) return false;  // an unregistered format is never offered
  Reset();
  for (Next(); FValid; Next())
    if (FFormat.cfFormat == Format) return true;
  return false;
}

HANDLE TEnumFormatsCore::Handle(DWORD Tymed) {
  if (!FValid || !(FFormat.tymed & Tymed) || !FDataObject) return nullptr;
  FORMATETC f = FFormat;
  // An entry may offer several media at once, so only the wanted one is requested.
  f.tymed = Tymed;
  STGMEDIUM m;
  if (FDataObject->GetData(&f, &m) != S_OK) return nullptr;
  HANDLE h = m.hGlobal;
  m.hGlobal = nullptr;  // the caller frees the block
  return h;
}

std::vector<char> TEnumFormatsCore::Bytes(CLIPFORMAT Format) {
  if (!HasFormat(Format)) return {};
  HANDLE h = GlobalHandle();
  if (!h) return {};
  const char* p = static_cast<const char*>(GlobalLock(h));
  // A failed lock gives a null pointer and a length of zero, hence an empty vector.
  std::vector<char> bytes(p, p + (p ? GlobalSize(h) : 0));
  GlobalUnlock(h);
  GlobalFree(h);
  return bytes;
}

int TEnumFormatsCore::SomeInt(CLIPFORMAT Format) {
  std::vector<char> b = Bytes(Format);
  return IntOfBlock(b.data(), b.size());
}

AnsiString TEnumFormatsCore::SomeText(CLIPFORMAT Format) {
  std::vector<char> b = Bytes(Format);
  return TextOfBlock(b.data(), b.size());
}

WideString TEnumFormatsCore::UnicodeText() {
  std::vector<char> b = Bytes(CF_UNICODETEXT);
  return WideTextOfBlock(b.data(), b.size());
}

// Reads the current entry without searching, so the enumerator must already stand on CF_HDROP;
// Drop calls HasFile just before. Names are added to whatever Files already holds.
bool TEnumFormatsCore::SomeFiles(TStrings& Files) {
  if (!FValid || FFormat.cfFormat != CF_HDROP) return false;
  HANDLE h = GlobalHandle();
  if (!h) return false;
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::vector<AnsiString> names = FilesOfBlock(p, p ? GlobalSize(h) : 0);
  GlobalUnlock(h);
  GlobalFree(h);
  for (const AnsiString& n : names) Files.Add(n);
  return !names.empty();
}

// The drop target.

HRESULT TDropTargetCore::DragEnter(IDataObject* Data, DWORD KeyState, POINTL, DWORD* Effect) {
  // The formats are judged here once per drag. DragOver and Drop rely on the stored FAcceptable,
  // and DragOver passes on the stored FFormats.
  TEnumFormatsCore formats(FUnit, Data);
  const bool text = formats.HasText(), files = formats.HasFile(), rtf = formats.HasRTF(), col = formats.HasCol();
  // RTF has no switch of its own: it needs FAcceptText and a unit that is RTF aware.
  FAcceptable = (text && FAcceptText) || (files && FAcceptFiles) || (rtf && FUnit.RTFAware() && FAcceptText) ||
                (col && FAcceptCols);
  // The set lists what the source offers, including kinds this target does not accept.
  FFormats.Clear();
  if (text) FFormats << dfText;
  if (files) FFormats << dfFile;
  if (rtf) FFormats << dfRTF;
  if (col) FFormats << dfCol;
  *Effect = FAcceptable ? FUnit.StandardEffect(KeysToShiftState(KeyState), *Effect) : DROPEFFECT_NONE;
  DragMouseEnter();
  return S_OK;
}

HRESULT TDropTargetCore::DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) {
  *Effect = FAcceptable ? FUnit.StandardEffect(KeysToShiftState(KeyState), *Effect) : DROPEFFECT_NONE;
  // AllowWhateverEffect lets allow start as true even with no effect; if allow is false after the
  // call, the effect becomes none.
  bool allow = AllowWhateverEffect() || *Effect != DROPEFFECT_NONE;
  DragMouseMove(Pt, allow, FFormats);
  if (!allow) *Effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TDropTargetCore::DragLeave() {
  DragMouseLeave();
  return S_OK;
}

HRESULT TDropTargetCore::Drop(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect) {
  // A drag refused on entry reaches none of the drop handlers.
  if (!FAcceptable) {
    *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  // On entry *Effect holds what the source allows; it is kept for the choice made after the
  // handlers have run.
  const DWORD allowed = *Effect;
  TEnumFormatsCore formats(FUnit, Data);
  // A column excludes everything else. Otherwise RTF is preferred to plain text, and files are
  // delivered in addition to either.
  if (formats.HasCol()) {
    DropCol(Pt, formats.Col());
  } else {
    if (FUnit.RTFAware() && formats.HasRTF()) DropRTF(Pt, formats.RTF());
    else if (formats.HasText()) DropTexts(Pt, formats.Text(), formats.UnicodeText());
    if (formats.HasFile()) {
      TStringList files;
      formats.SomeFiles(files);
      DropFiles(Pt, files);
    }
  }
  *Effect = FUnit.StandardEffect(KeysToShiftState(KeyState), allowed);
  return S_OK;
}

// The drop source.

HRESULT TDropSourceCore::QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) {
  HRESULT result = S_OK;
  // Escape wins over a released button. DragDropStop runs only for a drop, before OLE is told of
  // it, while QueryDrag runs on every call.
  if (EscapePressed) {
    result = DRAGDROP_S_CANCEL;
  } else if (!(KeyState & MK_LBUTTON)) {
    DragDropStop();
    result = DRAGDROP_S_DROP;
  }
  QueryDrag();
  return result;
}

HRESULT TDropSourceCore::GiveFeedback(DWORD Effect) {
  // Holds the verdict of the latest feedback, which StartDoDragDrop reads once the drag is over.
  FNoAccept = Effect == DROPEFFECT_NONE;
  CurrentEffect(Effect);
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

// The data object.

HRESULT TSourceDataObjectCore::QueryGetData(const FORMATETC* Format) {
  if (!Format || Format->dwAspect != DVASPECT_CONTENT || Format->tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  // Empty text withdraws the plain, Unicode and RTF formats together, unless the unit offers text
  // when empty.
  const bool texts = FUnit.TextWhenEmpty() || !FText.empty();
  if (texts && (Format->cfFormat == CF_TEXT || Format->cfFormat == CF_UNICODETEXT)) return S_OK;
  if (texts && FUnit.RTFAware() && Format->cfFormat == FUnit.RTFFormat()) return S_OK;
  if (FCol != -1 && FUnit.HasColumnFormat() && Format->cfFormat == FUnit.ColFormat()) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT TSourceDataObjectCore::GetData(const FORMATETC* Format, STGMEDIUM* Medium) {
  if (!Medium) return E_INVALIDARG;
  // This check also covers a null Format, which the code below dereferences.
  if (QueryGetData(Format) != S_OK) return DV_E_FORMATETC;
  std::vector<char> bytes;
  if (Format->cfFormat == CF_TEXT) {
    bytes.assign(FText.begin(), FText.end());
    bytes.push_back(0);
  } else if (Format->cfFormat == CF_UNICODETEXT) {
    // A supplied wide text goes out as it is; converting FText could not restore characters
    // outside the code page.
    const WideString w = FUnicode ? *FUnicode : AnsiToWide(FText);
    // Two bytes a unit plus the terminator: 3 units take 8 bytes.
    bytes.assign((w.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), w.data(), w.size() * 2);
  } else if (Format->cfFormat == FUnit.RTFFormat()) {
    bytes.assign(FRTF.begin(), FRTF.end());
    bytes.push_back(0);
  } else {
    // QueryGetData let through only the text, RTF and column formats, so this is the column, sent
    // as 4 bytes for IntOfBlock to read.
    bytes.assign(4, 0);
    const std::int32_t col = FCol;
    std::memcpy(bytes.data(), &col, 4);
  }
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, bytes.size());
  void* p = h ? GlobalLock(h) : nullptr;
  if (!p) {
    // Until the medium is filled in the block is still ours, so a failed lock must free it.
    if (h) GlobalFree(h);
    return DV_E_FORMATETC;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(h);
  Medium->tymed = TYMED_HGLOBAL;
  Medium->hGlobal = h;
  // With no release object the receiver owns the block and frees it, as Bytes and SomeFiles do.
  Medium->pUnkForRelease.reset();
  return S_OK;
}

HRESULT TSourceDataObjectCore::GetDataHere(const FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }

HRESULT TSourceDataObjectCore::GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* Out) {
  // The COM contract wants ptd null even when the method is not implemented.
  if (Out) Out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObjectCore::SetData(const FORMATETC*, STGMEDIUM*, BOOL) { return DV_E_FORMATETC; }

HRESULT TSourceDataObjectCore::EnumFormatEtc(DWORD Direction, OlePtr<IEnumFORMATETC>* Out) {
  if (Direction != DATADIR_GET || !Out) return E_NOTIMPL;
  *Out = new TSourceEnumFormatEtcCore(FUnit, FUnit.HasColumnFormat() && FCol != -1);
  return S_OK;
}

HRESULT TSourceDataObjectCore::DAdvise(const FORMATETC*, DWORD, IUnknown*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObjectCore::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObjectCore::EnumDAdvise(OlePtr<IUnknown>*) { return OLE_E_ADVISENOTSUPPORTED; }

// The format enumerator.

std::vector<CLIPFORMAT> TSourceEnumFormatEtcCore::List() const {
  // The list is rebuilt on each call, so FPosition is the only state that moves.
  std::vector<CLIPFORMAT> list{CF_TEXT, CF_UNICODETEXT, FUnit.RTFFormat()};
  if (FColOffered) list.push_back(FUnit.ColFormat());
  return list;
}

HRESULT TSourceEnumFormatEtcCore::Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) {
  const std::vector<CLIPFORMAT> list = List();
  ULONG n = 0;
  while (n < Count && FPosition < list.size() && Formats) {
    Formats[n] = FORMATETC{list[FPosition], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    ++n;
    ++FPosition;
  }
  if (Fetched) *Fetched = n;
  // S_OK means the full count was delivered: asking for 3 with 2 left sets Fetched to 2 and
  // returns S_FALSE.
  return n == Count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtcCore::Skip(ULONG Count) {
  const ULONG size = static_cast<ULONG>(List().size());
  // Compares with what is left instead of adding, so a huge Count cannot wrap round. At position 2
  // of 3, skipping 2 stops at 3 and returns S_FALSE.
  if (Count > size - std::min(FPosition, size)) {
    FPosition = size;
    return S_FALSE;
  }
  FPosition += Count;
  return S_OK;
}

HRESULT TSourceEnumFormatEtcCore::Reset() {
  FPosition = 0;
  return S_OK;
}

// The copy starts at the current position and moves independently from then on.
HRESULT TSourceEnumFormatEtcCore::Clone(OlePtr<IEnumFORMATETC>* Out) {
  if (!Out) return E_INVALIDARG;
  *Out = new TSourceEnumFormatEtcCore(FUnit, FColOffered, FPosition);
  return S_OK;
}

TOleStartUp::TOleStartUp() {
  const HRESULT hr = OleInitialize(nullptr);
  // S_FALSE means OLE was already initialized on this thread; it still needs its own
  // OleUninitialize, so it counts as success. After a throw the destructor does not run, so a
  // failed call is not balanced by mistake.
  if (hr != S_OK && hr != S_FALSE) {
    char text[64];
    std::snprintf(text, sizeof text, "OleInitialize failed ($%x)", static_cast<unsigned>(hr));
    throw EAssertionFailed(text);
  }
}

TOleStartUp::~TOleStartUp() { OleUninitialize(); }

HRESULT StartDoDragDrop(const TDragDropUnit& Unit, TDropSourceCore* Source, const AnsiString& Text, int Col,
                        const AnsiString& RTF, DWORD AllowedEffects, DWORD& Effect, std::optional<WideString> Unicode) {
  // Holds the source through the drag, because NoAccept is read after DoDragDrop returns.
  OlePtr<TDropSourceCore> keep(Source);
  OlePtr<IDataObject> data(new TSourceDataObjectCore(Unit, Text, Col, RTF, std::move(Unicode)));
  HRESULT result = DoDragDrop(data.get(), Source, AllowedEffects, &Effect);
  // If the last feedback showed no effect, the caller gets a cancel whatever DoDragDrop returned.
  if (Source->NoAccept()) result = DRAGDROP_S_CANCEL;
  return result;
}

}  // namespace dragdrop
