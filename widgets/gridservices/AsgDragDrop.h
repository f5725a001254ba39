#pragma once
// The grid's drag-and-drop layer (unit asgdd): the shared layer with the grid's own rich-text switch,
// the "Grid Column" format and the effect rule that asks the source (see DragDropLayer.h).
#include "widgets/editors/DragDropLayer.h"

namespace asgdd {

using dragdrop::TDropFormat;
using dragdrop::TDropFormats;

dragdrop::TDragDropUnit& Unit();
void SetRTFAware(bool Value);
// DROPEFFECT_MOVE when Ctrl is up and the allowed effects hold move, else DROPEFFECT_COPY.
DWORD StandardEffect(TShiftState Shift, DWORD AllowedEffects);

class TEnumFormats : public dragdrop::TEnumFormatsCore {
 public:
  explicit TEnumFormats(IDataObject* DataObject = nullptr) : TEnumFormatsCore(Unit(), DataObject) {}
};

class TASGDropTarget : public dragdrop::TDropTargetCore {
 public:
  TASGDropTarget() : TDropTargetCore(Unit()) {}
};

class TASGDropSource : public dragdrop::TDropSourceCore {};

class TSourceDataObject : public dragdrop::TSourceDataObjectCore {
 public:
  TSourceDataObject(AnsiString Text, int Col, AnsiString RTF)
      : TSourceDataObjectCore(Unit(), std::move(Text), Col, std::move(RTF)) {}
};

class TSourceEnumFormatEtc : public dragdrop::TSourceEnumFormatEtcCore {
 public:
  explicit TSourceEnumFormatEtc(bool ColOffered) : TSourceEnumFormatEtcCore(Unit(), ColOffered) {}
};

// Unicode: a Unicode text of its own (what the 8-bit text has as "?"); without it the 8-bit text widened.
HRESULT StartTextDoDragDrop(TASGDropSource* Source, const AnsiString& Text, const AnsiString& RTF,
                            DWORD AllowedEffects, DWORD& Effect, std::optional<WideString> Unicode = std::nullopt);
HRESULT StartColDoDragDrop(TASGDropSource* Source, int Col, DWORD AllowedEffects, DWORD& Effect);

}  // namespace asgdd
