#pragma once
// The drag-and-drop layer the grid and the enhanced edit build on: a reader of dropped data objects, a
// drop target that hands the data to overridable handlers, a drop source with overridable
// notifications, a data object offering a text, a rich text and a column index, and the calls that
// start a drag. The grid's layer and the edit's layer are two instances of it (TDragDropUnit), each
// with its own rich-text switch and rules:
//
// - Formats: CF_TEXT and CF_UNICODETEXT (zero-terminated), "Rich Text Format" (8-bit, zero-terminated)
//   and, in the grid's layer only, "Grid Column" (one 32-bit integer). A data object's Unicode text
//   is its 8-bit text widened, unless the drag gives one of its own (the grid's: every character of
//   its wide cells, which the 8-bit text has as "?"). Both names are registered on
//   every use: the name table never fails, so the formats are always recognised.
// - The grid's effect rule: move when Ctrl is up and move is allowed, else copy. The edit's: copy with
//   Ctrl, else move, whatever the source allows.
// - The grid's data object offers the texts only for a non-empty text; the edit's always (an empty text
//   is a 1-byte and a 2-byte block holding the zero). Rich text is offered with the texts while the
//   layer is rich-text aware; an empty rich text is then a 1-byte block holding the zero.
// - A drop target is acceptable on drag enter when it takes one of the formats present (text, files,
//   rich text while aware, a column); the drop goes to DropCol alone for a column, else to DropRTF
//   (while aware) or DropText (with the Unicode text offered along, DropTexts), and then,
//   independently, to DropFiles.
// - Readers of dropped blocks never read past a block: a text ends at its zero or the block's end, a
//   file list at its empty name or the block's end, a column needs 4 bytes; a Unicode text ends at its
//   zero character or the block's last whole one.
#include <cstdint>
#include <optional>

#include "platform/forms/Controls.h"
#include "platform/rtl/StringList.h"
#include "platform/winsys/Ole.h"

namespace dragdrop {

RK4T_ENUM(TDropFormat, dfText, dfFile, dfCol, dfRTF)
using TDropFormats = Set<TDropFormat, 4>;

enum class TEffectRule {
  CtrlOrNoMove,  // copy when Ctrl is held or move is not allowed
  CtrlOnly,      // copy when Ctrl is held, else move
};

// The unit-wide state and rules of one layer.
class TDragDropUnit {
 public:
  TDragDropUnit(const char* UnitName, bool HasColumnFormat, bool TextWhenEmpty, TEffectRule Rule)
      : FUnitName(UnitName), FHasColumnFormat(HasColumnFormat), FTextWhenEmpty(TextWhenEmpty), FRule(Rule) {}
  void SetRTFAware(bool Value) { FRTFAware = Value; }
  bool RTFAware() const { return FRTFAware; }
  bool HasColumnFormat() const { return FHasColumnFormat; }
  bool TextWhenEmpty() const { return FTextWhenEmpty; }
  const char* UnitName() const { return FUnitName; }
  CLIPFORMAT RTFFormat() const;
  CLIPFORMAT ColFormat() const;  // 0 in a layer without columns
  DWORD StandardEffect(TShiftState Shift, DWORD AllowedEffects) const;

 private:
  const char* FUnitName;
  bool FHasColumnFormat, FTextWhenEmpty;
  TEffectRule FRule;
  bool FRTFAware = false;
};

// Reads a dropped data object through its format enumerator.
class TEnumFormatsCore {
 public:
  explicit TEnumFormatsCore(const TDragDropUnit& Unit, IDataObject* DataObject = nullptr);
  ~TEnumFormatsCore();
  TEnumFormatsCore(const TEnumFormatsCore&) = delete;
  TEnumFormatsCore& operator=(const TEnumFormatsCore&) = delete;

  // Raises EAssertionFailed "Cannot get the format enumerator" when the object offers none.
  void SetDataObject(IDataObject* Value);
  IDataObject* DataObject() const { return FDataObject.get(); }
  void Reset();
  void Next();
  bool Valid() const { return FValid; }
  int Count() const { return FCount; }
  bool HasFormat(CLIPFORMAT Format);
  HANDLE Handle(DWORD Tymed);
  HANDLE GlobalHandle() { return Handle(TYMED_HGLOBAL); }
  int SomeInt(CLIPFORMAT Format);
  AnsiString SomeText(CLIPFORMAT Format);

  bool HasText() { return HasFormat(CF_TEXT); }
  bool HasUnicodeText() { return HasFormat(CF_UNICODETEXT); }
  bool HasRTF() { return HasFormat(FUnit.RTFFormat()); }
  bool HasCol() { return FUnit.HasColumnFormat() && HasFormat(FUnit.ColFormat()); }
  bool HasFile() { return HasFormat(CF_HDROP); }
  AnsiString Text() { return SomeText(CF_TEXT); }
  WideString UnicodeText();  // empty when absent
  AnsiString RTF() { return SomeText(FUnit.RTFFormat()); }
  int Col() { return FUnit.HasColumnFormat() ? SomeInt(FUnit.ColFormat()) : -1; }
  // The names of the current entry's file list (after HasFile) into the list; true when at least one.
  bool SomeFiles(TStrings& Files);

  CLIPFORMAT GetcfFormat() const { return FFormat.cfFormat; }
  void SetcfFormat(CLIPFORMAT Value) { FFormat.cfFormat = Value; }
  DWORD GetTymed() const { return FFormat.tymed; }
  void SetTymed(DWORD Value) { FFormat.tymed = Value; }
  LONG GetlIndex() const { return FFormat.lindex; }
  void SetlIndex(LONG Value) { FFormat.lindex = Value; }
  DWORD GetAspect() const { return FFormat.dwAspect; }
  void SetAspect(DWORD Value) { FFormat.dwAspect = Value; }

 private:
  // The bytes of the current entry's block, or empty.
  std::vector<char> Bytes(CLIPFORMAT Format);

  const TDragDropUnit& FUnit;
  OlePtr<IDataObject> FDataObject;
  OlePtr<IEnumFORMATETC> FEnumerator;
  FORMATETC FFormat;
  bool FValid = false;
  int FCount = 0;
};

// Readers of dropped blocks, also used by the fuzz target.
AnsiString TextOfBlock(const char* Data, std::size_t Size);
WideString WideTextOfBlock(const char* Data, std::size_t Size);
int IntOfBlock(const char* Data, std::size_t Size);  // -1 when shorter than 4 bytes
// The names of a CF_HDROP block (8-bit or UTF-16 as its wide flag says), as 8-bit text.
std::vector<AnsiString> FilesOfBlock(const char* Data, std::size_t Size);

class TDropTargetCore : public TInterfacedObject, public IDropTarget {
 public:
  explicit TDropTargetCore(const TDragDropUnit& Unit) : FUnit(Unit) {}
  HRESULT DragEnter(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect) override;
  HRESULT DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect) override;

  bool Acceptable() const { return FAcceptable; }
  bool FAcceptText = true, FAcceptFiles = true, FAcceptCols = false;
  TDropFormats FFormats;  // what the drag carries, found on drag enter

  // Handlers; points are screen coordinates.
  virtual void DropText(POINT, const AnsiString&) {}
  // A dropped text with the Unicode text offered along it (empty when none): to DropText unless a
  // target takes what the 8-bit text lacks.
  virtual void DropTexts(POINT Pt, const AnsiString& Text, const WideString&) { DropText(Pt, Text); }
  virtual void DropCol(POINT, int) {}
  virtual void DropRTF(POINT, const AnsiString&) {}
  virtual void DropFiles(POINT, TStrings&) {}
  virtual void DragMouseMove(POINT, bool&, TDropFormats) {}
  virtual void DragMouseEnter() {}
  virtual void DragMouseLeave() {}

 protected:
  // Over the target: whether the hook starts from "allowed" whatever the effect.
  virtual bool AllowWhateverEffect() const { return false; }

  const TDragDropUnit& FUnit;
  bool FAcceptable = false;
};

class TDropSourceCore : public TInterfacedObject, public IDropSource {
 public:
  HRESULT QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) override;
  HRESULT GiveFeedback(DWORD Effect) override;
  bool NoAccept() const { return FNoAccept; }

  virtual void DragDropStop() {}
  virtual void CurrentEffect(DWORD) {}
  virtual void QueryDrag() {}

  bool FNoAccept = false;
};

class TSourceDataObjectCore : public TInterfacedObject, public IDataObject {
 public:
  // Unicode: the CF_UNICODETEXT block's text; without it the 8-bit text widened.
  TSourceDataObjectCore(const TDragDropUnit& Unit, AnsiString Text, int Col, AnsiString RTF,
                        std::optional<WideString> Unicode = std::nullopt)
      : FUnit(Unit), FText(std::move(Text)), FRTF(std::move(RTF)), FUnicode(std::move(Unicode)), FCol(Col) {}
  HRESULT GetData(const FORMATETC* Format, STGMEDIUM* Medium) override;
  HRESULT GetDataHere(const FORMATETC* Format, STGMEDIUM* Medium) override;
  HRESULT QueryGetData(const FORMATETC* Format) override;
  HRESULT GetCanonicalFormatEtc(const FORMATETC* In, FORMATETC* Out) override;
  HRESULT SetData(const FORMATETC* Format, STGMEDIUM* Medium, BOOL Release) override;
  HRESULT EnumFormatEtc(DWORD Direction, OlePtr<IEnumFORMATETC>* Out) override;
  HRESULT DAdvise(const FORMATETC* Format, DWORD Advf, IUnknown* Sink, DWORD* Connection) override;
  HRESULT DUnadvise(DWORD Connection) override;
  HRESULT EnumDAdvise(OlePtr<IUnknown>* Out) override;

 private:
  const TDragDropUnit& FUnit;
  AnsiString FText, FRTF;
  std::optional<WideString> FUnicode;
  int FCol;
};

class TSourceEnumFormatEtcCore : public TInterfacedObject, public IEnumFORMATETC {
 public:
  TSourceEnumFormatEtcCore(const TDragDropUnit& Unit, bool ColOffered, ULONG Position = 0)
      : FUnit(Unit), FColOffered(ColOffered), FPosition(Position) {}
  HRESULT Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) override;
  HRESULT Skip(ULONG Count) override;
  HRESULT Reset() override;
  HRESULT Clone(OlePtr<IEnumFORMATETC>* Out) override;
  ULONG Position() const { return FPosition; }

 private:
  std::vector<CLIPFORMAT> List() const;
  const TDragDropUnit& FUnit;
  bool FColOffered;
  ULONG FPosition;
};

// The program's OLE while a unit that drags is loaded (one instance per unit); a failed start raises
// EAssertionFailed "OleInitialize failed ($%x)".
class TOleStartUp {
 public:
  TOleStartUp();
  ~TOleStartUp();
  TOleStartUp(const TOleStartUp&) = delete;
  TOleStartUp& operator=(const TOleStartUp&) = delete;
};

// Runs the modal drag with a new data object (text, column, rich text, Unicode text); the result is
// the loop's, or DRAGDROP_S_CANCEL when the source's last feedback had no effect.
HRESULT StartDoDragDrop(const TDragDropUnit& Unit, TDropSourceCore* Source, const AnsiString& Text, int Col,
                        const AnsiString& RTF, DWORD AllowedEffects, DWORD& Effect,
                        std::optional<WideString> Unicode = std::nullopt);

}  // namespace dragdrop
