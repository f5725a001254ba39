#pragma once
// The enhanced edit's drag-and-drop layer (unit adveddd): the shared layer with the edit's own
// rich-text switch, no column format, the texts offered even when empty, an effect rule that looks
// only at Ctrl, a target without enter, leave or column handlers whose move handler starts from
// "allowed", and a source without handlers (see DragDropLayer.h).
#include "widgets/editors/DragDropLayer.h"

namespace adveddd {

dragdrop::TDragDropUnit& Unit();
void SetRTFAware(bool Value);
// DROPEFFECT_COPY with Ctrl, else DROPEFFECT_MOVE.
DWORD StandardEffect(TShiftState Shift);

class TEnumFormats : private dragdrop::TEnumFormatsCore {
 public:
  explicit TEnumFormats(IDataObject* DataObject = nullptr) : TEnumFormatsCore(Unit(), DataObject) {}
  using TEnumFormatsCore::DataObject;
  using TEnumFormatsCore::GetAspect;
  using TEnumFormatsCore::GetcfFormat;
  using TEnumFormatsCore::GetlIndex;
  using TEnumFormatsCore::GetTymed;
  using TEnumFormatsCore::GlobalHandle;
  using TEnumFormatsCore::Handle;
  using TEnumFormatsCore::HasFile;
  using TEnumFormatsCore::HasFormat;
  using TEnumFormatsCore::HasRTF;
  using TEnumFormatsCore::HasText;
  using TEnumFormatsCore::Next;
  using TEnumFormatsCore::Reset;
  using TEnumFormatsCore::RTF;
  using TEnumFormatsCore::SetAspect;
  using TEnumFormatsCore::SetcfFormat;
  using TEnumFormatsCore::SetDataObject;
  using TEnumFormatsCore::SetlIndex;
  using TEnumFormatsCore::SetTymed;
  using TEnumFormatsCore::SomeFiles;
  using TEnumFormatsCore::SomeText;
  using TEnumFormatsCore::Text;
  using TEnumFormatsCore::Valid;
};

class TAEDropTarget : public dragdrop::TDropTargetCore {
 public:
  TAEDropTarget() : TDropTargetCore(Unit()) {}
  virtual void DragMouseMove(POINT, bool& Allow) { Allow = true; }

 protected:
  bool AllowWhateverEffect() const override { return true; }

 private:
  void DragMouseMove(POINT Pt, bool& Allow, dragdrop::TDropFormats) final { DragMouseMove(Pt, Allow); }
  using TDropTargetCore::DragMouseEnter;
  using TDropTargetCore::DragMouseLeave;
  using TDropTargetCore::DropCol;
};

class TAEDropSource final : public dragdrop::TDropSourceCore {};

class TSourceDataObject : public dragdrop::TSourceDataObjectCore {
 public:
  TSourceDataObject(AnsiString Text, AnsiString RTF) : TSourceDataObjectCore(Unit(), std::move(Text), -1, std::move(RTF)) {}
};

class TSourceEnumFormatEtc : public dragdrop::TSourceEnumFormatEtcCore {
 public:
  TSourceEnumFormatEtc() : TSourceEnumFormatEtcCore(Unit(), false) {}
};

// Drags the text with a drop source of its own.
HRESULT StartTextDoDragDrop(const AnsiString& Text, const AnsiString& RTF, DWORD AllowedEffects, DWORD& Effect);

}  // namespace adveddd
