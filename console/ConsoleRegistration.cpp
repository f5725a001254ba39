/*
 * Hands class registration to the controls' registrar, then to the editors'.
 */
#include "console/ConsoleRegistration.h"

#include "widgets/controls/ControlsRegistration.h"
#include "widgets/editors/EditorsRegistration.h"

void RegisterConsoleClasses() {
  RegisterControlsClasses();
  RegisterEditorsClasses();
}
