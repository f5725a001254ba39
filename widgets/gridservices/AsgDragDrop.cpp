// The grid's drag-and-drop layer.
#include "widgets/gridservices/AsgDragDrop.h"

namespace asgdd {

dragdrop::TDragDropUnit& Unit() {
  // Created on the first call and shared from then on, so a switch set through SetRTFAware holds
  // for everything that uses this unit.
  static dragdrop::TDragDropUnit unit("asgdd", true, false, dragdrop::TEffectRule::CtrlOrNoMove);
  return unit;
}

void SetRTFAware(bool Value) { Unit().SetRTFAware(Value); }

DWORD StandardEffect(TShiftState Shift, DWORD AllowedEffects) { return Unit().StandardEffect(Shift, AllowedEffects); }

HRESULT StartTextDoDragDrop(TASGDropSource* Source, const AnsiString& Text, const AnsiString& RTF,
                            DWORD AllowedEffects, DWORD& Effect, std::optional<WideString> Unicode) {
  // A text drag carries no column, which the -1 stands for.
  return dragdrop::StartDoDragDrop(Unit(), Source, Text, -1, RTF, AllowedEffects, Effect, std::move(Unicode));
}

HRESULT StartColDoDragDrop(TASGDropSource* Source, int Col, DWORD AllowedEffects, DWORD& Effect) {
  // A column drag passes empty texts and leaves out the Unicode argument; only the column index is
  // given.
  return dragdrop::StartDoDragDrop(Unit(), Source, AnsiString(), Col, AnsiString(), AllowedEffects, Effect);
}

}  // namespace asgdd
