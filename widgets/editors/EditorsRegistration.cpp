// Every class of the editors registered by name, so that form resources can create it.
#include "widgets/editors/EditorsRegistration.h"

#include "platform/forms/Controls.h"
#include "widgets/editors/AdvDateTimePicker.h"
#include "widgets/editors/AdvEdit.h"
#include "widgets/editors/AdvMaskEdit.h"
#include "widgets/editors/AsgCombo.h"
#include "widgets/editors/AsgEditBtn.h"
#include "widgets/editors/AsgSpinEdit.h"
#include "widgets/editors/AsgUniEdit.h"
#include "widgets/editors/AsgUnitEdit.h"
#include "widgets/editors/UniCombo.h"

// The work hangs on the initialisation of a static local, so it runs once, on the first call, and
// later calls return at once. If a registration throws, the next call starts again from the
// beginning.
void RegisterEditorsClasses() {
  static const bool done = [] {
    RegisterFormsClasses();
    RegisterClasses<TASGComboBox, TAdvSpeedButton, TAsgEditButton, TAsgEditBtn, TAsgUnitEditBtn>();
    RegisterClasses<TAsgSpinButton, TAsgSpinEdit, TAdvMaskSpinEdit>();
    RegisterClasses<TCustomDateTimePicker, TAdvDateTimePicker>();
    RegisterClasses<TAsgUniEdit, TAsgUniMemo, TAsgUniEditBtn, TWideCaptionHolder>();
    RegisterClasses<TASGUniComboBox>();
    RegisterClasses<TAdvEdit, TAdvMaskEdit, TLookupSettings, TPersistence>();
    // The value only gives the static something to hold; the cast to void keeps the compiler from
    // reporting it as unused.
    return true;
  }();
  (void)done;
}
