// Every class of the forms library registered by name, so that form resources can create it.
#include "platform/forms/Forms.h"

void RegisterFormsClasses() {
  static const bool done = [] {
    RegisterClasses<TControl, TWinControl, TGraphicControl, TCustomControl, TScrollBox, TForm>();
    return true;
  }();
  (void)done;
}
