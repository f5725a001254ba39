// The enhanced edit's drag-and-drop layer.
#include "widgets/editors/AdvEditDragDrop.h"

namespace adveddd {

// Hands every function here one function-local settings object, built on first use, so the
// rich-text switch, the effect rule and the text drags agree; a drag keeps its source in an OlePtr
// throughout.
dragdrop::TDragDropUnit& Unit() {
  static dragdrop::TDragDropUnit unit("adveddd", false, true, dragdrop::TEffectRule::CtrlOnly);
  return unit;
}

void SetRTFAware(bool Value) { Unit().SetRTFAware(Value); }

DWORD StandardEffect(TShiftState Shift) { return Unit().StandardEffect(Shift, DROPEFFECT_NONE); }

HRESULT StartTextDoDragDrop(const AnsiString& Text, const AnsiString& RTF, DWORD AllowedEffects, DWORD& Effect) {
  OlePtr<TAEDropSource> source(new TAEDropSource);
  return dragdrop::StartDoDragDrop(Unit(), source.get(), Text, -1, RTF, AllowedEffects, Effect);
}

}  // namespace adveddd
