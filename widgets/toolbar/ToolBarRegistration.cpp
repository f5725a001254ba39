// Every class of the toolbar family registered by name, so that form resources can create it.
#include "widgets/toolbar/ToolBarRegistration.h"

#include "widgets/controls/ControlsRegistration.h"
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/pager/AdvQuickAccessToolBar.h"
#include "widgets/toolbar/pager/AdvToolBarForm.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/toolbar/CompactWindow.h"
#include "widgets/toolbar/toolbar/DBAdvToolBarButton.h"
#include "widgets/toolbar/toolbar/ToolBarContainer.h"

// The list is registered by the initialiser of a function-local static, so it runs on the first
// call and later calls return at once. C++ makes a second thread wait until the first has
// finished, and if the initialiser throws, the next call tries again. A new class of the family
// has to be added to the list below, or this function will not register it.
void RegisterToolBarClasses() {
  static const bool done = [] {
    RegisterControlsClasses();
    RegisterClasses<TAdvToolBar, TAdvToolBarSeparator, TCustomAdvToolBarStyler, TAdvToolBarOfficeStyler,
                    TAdvToolBarFantasyStyler, TAdvToolBarButton, TAdvToolBarMenuButton,
                    TAdvDockPanel, TAdvToolBarPager, TAdvPage, TAdvToolBarContainer, TAdvGlowMenuButton,
                    TDBAdvToolBarButton, TAdvToolBarCustomizer, TAdvToolBarForm, TAdvQuickAccessToolBar>();
    return true;
  }();
  (void)done;
}
