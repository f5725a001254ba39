#pragma once
// What the pager needs of the quick access toolbar that stands on it. The pager reaches the bar only
// through this, so that the two are built and tested apart.
#include "platform/forms/Controls.h"

class IPagerQuickAccessBar {
 public:
  // The bar as a control: its Visible, Left and Width.
  virtual TControl* QATControl() = 0;
  // The full-size form below the tabs, instead of the compact form in the caption bar.
  virtual bool GetFullSize() const = 0;
  virtual void SetFullSize(bool Value) = 0;
  // Fitting into the pager's MaxQATRect.
  virtual void UpdateSize() = 0;
  virtual void UpdateControlsVisiblity() = 0;
  virtual void UpdateControlsPos(bool Redraw) = 0;
  // The pager's styler changed (its change kind passed on).
  virtual void UpdateMe(int Kind) = 0;
  // Key tips of the bar's glow buttons, shown and hidden with the tabs'. HasShortCut presses the
  // button whose tip is Text and counts, in Count, the tips Text only begins.
  virtual void ShowShortCutHintOfButtons() = 0;
  virtual void HideShortCutHintOfButtons() = 0;
  virtual bool HasShortCut(const AnsiString& Text, int& Count) = 0;

 protected:
  ~IPagerQuickAccessBar() = default;
};
