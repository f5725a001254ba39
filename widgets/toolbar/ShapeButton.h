#pragma once
// Shape buttons: a control class from outside the toolbar family that the pager recognises among its
// own child controls by class name and drives through the few things every control offers: the key
// tip shown and hidden by CM_HINTSHOW (WParam 1, LParam 1 show / 0 hide), an optional published
// string "ShortCutHint", and Click to press it.
#include "platform/forms/Controls.h"

namespace shapebutton {

// The class name exactly (what repainting looks for).
bool IsShapeButtonExact(const TControl* Control);
// The class name in any case (what key tips look for).
bool IsShapeButton(const TControl* Control);
// The direct children of Parent that IsShapeButton accepts, in child order.
std::vector<TControl*> ShapeButtonsOf(const TWinControl* Parent);
void ShowKeyTip(TControl* Button);
void HideKeyTip(TControl* Button);
// Its published "ShortCutHint"; empty when it publishes none.
AnsiString KeyTipOf(const TControl* Button);
// Repaints it and, when it is enabled, clicks it.
void Press(TControl* Button);

}  // namespace shapebutton
