// The toolbar's overflow: controls that do not fit move out in least-recently-used order and come
// back, with the separators of their stretch, as room returns or when they are used.
#include "widgets/toolbar/AdvToolBar.h"

using namespace advtoolbar;

namespace {
TControl* At(const TDbgList* L, int I) { return static_cast<TControl*>(L->Get(I)); }
}  // namespace

int TAdvCustomToolBar::RunLength(TControl* Control) const {
  return IsHorizontal(FPosition) ? Control->Width() : Control->Height();
}

void TAdvCustomToolBar::TakeBack(TControl* Control, bool Always) {
  if (Control->Parent() == this || (!Always && (Designing() || Loading()))) return;
  const bool internal = FInternalChange, taking = FTakingBack;
  FInternalChange = true;
  FTakingBack = true;
  Control->SetParent(this);
  FInternalChange = internal;
  FTakingBack = taking;
}

void TAdvCustomToolBar::LeaveOverflow(TControl* Control) {
  TakeBack(Control, false);
  FOverflowList->Remove(Control);
}

void TAdvCustomToolBar::UnHideAllControls() {
  for (int i = 0; i < FOverflowList->Count(); ++i) TakeBack(At(FOverflowList.get(), i), false);
  FOverflowList->Clear();
}
