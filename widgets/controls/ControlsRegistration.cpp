// Every class of the office controls registered by name, so that form resources can create it.
#include "widgets/controls/ControlsRegistration.h"

#include "platform/forms/Controls.h"
#include "widgets/controls/AdvCircularProgress.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/AdvGroupBox.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/controls/AdvOfficeButtons.h"
#include "widgets/controls/AdvOfficeGroups.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/controls/AdvPageControl.h"
#include "widgets/controls/AdvProgressBar.h"
#include "widgets/controls/DBAdvGlowButton.h"
#include "widgets/controls/GradientLabel.h"

// The static initialiser does the work on the first call, and later calls return without
// registering again. If it throws, the static stays uninitialised and the next call tries again.
void RegisterControlsClasses() {
  static const bool done = [] {
    RegisterFormsClasses();
    // A class is listed here by type, so its header must be included above. A new control that
    // form resources are to create by name has to join this list.
    RegisterClasses<TAdvPageControl, TAdvTabSheet, TAdvProgressBar, TGradientLabel, TAdvGroupBox,
                    TAdvCircularProgress, TAdvOfficeStatusBar, TCustomAdvOfficeStatusBarStyler, TAdvGlowButton,
                    TAdvOfficeCheckBox, TAdvOfficeRadioButton, TAdvOfficeRadioGroup, TAdvOfficeCheckGroup,
                    TDBAdvGlowButton, TAdvMainMenu, TAdvPopupMenu, TCustomAdvMenuStyler, TAdvMenuStyler>();
    return true;
  }();
  (void)done;
}
