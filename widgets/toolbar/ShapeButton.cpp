/*
 * Recognises shape buttons by class name, so no link to their class is needed, and works them
 * through messages, published properties and Click.
 */
#include "widgets/toolbar/ShapeButton.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/StrUtils.h"

namespace shapebutton {

namespace {
constexpr const char* kClassName = "TAdvShapeButton";
}

bool IsShapeButtonExact(const TControl* Control) { return Control && Control->ClassName() == kClassName; }

// Null is accepted and answers false.
bool IsShapeButton(const TControl* Control) { return Control && UpperCase(Control->ClassName()) == UpperCase(kClassName); }

std::vector<TControl*> ShapeButtonsOf(const TWinControl* Parent) {
  std::vector<TControl*> all;
  if (!Parent) return all;
  for (int i = 0; i < Parent->ControlCount(); ++i)
    if (IsShapeButton(Parent->Controls(i))) all.push_back(Parent->Controls(i));
  return all;
}

void ShowKeyTip(TControl* Button) { Button->Perform(CM_HINTSHOW, 1, 1); }
void HideKeyTip(TControl* Button) { Button->Perform(CM_HINTSHOW, 1, 0); }

AnsiString KeyTipOf(const TControl* Button) {
  if (!IsPublishedProp(Button, "ShortCutHint")) return AnsiString();
  const TTypeKind kind = PropType(Button, "ShortCutHint");
  // A property of another kind, such as a number, counts as no key tip instead of being read as a
  // string.
  if (kind != tkString && kind != tkLString) return AnsiString();
  return GetStrProp(Button, "ShortCutHint");
}

void Press(TControl* Button) {
  // The repaint is asked for first, because the handler run by Click may free the button.
  Button->Invalidate();
  if (Button->GetEnabled()) Button->Click();
}

}  // namespace shapebutton
