#pragma once
// The window a control floats in when it is not a form itself: a tool window holding the one
// control docked into it.
//
// - It is made for the control when it floats and takes the control's caption (its first line)
//   and visibility; the control fills it.
// - The desktop moving it by its caption is the dock drag of its control: dropped on a dock site
//   the control docks there.
// - It frees itself once its control has left.
#include "platform/forms/Forms.h"

class TCustomDockForm : public TCustomForm {
  RK4T_CLASS(TCustomDockForm, TCustomForm)
 public:
  explicit TCustomDockForm(TComponent* AOwner);

 protected:
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;
  void Dispatch(TMessage& Message) override;
  TControl* DesktopDockSource() override;
};

// The caption a docked control shows for itself: its text up to the first line break.
AnsiString DockCaptionOf(const AnsiString& Text);
