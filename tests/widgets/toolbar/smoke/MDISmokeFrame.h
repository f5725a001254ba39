#pragma once
// Start-up shared by the MDI smoke programs: the showcase frame as the program's main form.
#include "platform/forms/Application.h"
#include "tests/widgets/toolbar/MDIShowcase.h"
#include "widgets/toolbar/ToolBarRegistration.h"

// The frame at its smoke-test place and size, captioned Caption, not shown yet; the caller has
// made the TApplication.
inline TMDIShowcase StartMDIShowcase(const char* Caption) {
  RegisterToolBarClasses();
  Application->Initialize();
  TForm* frame = nullptr;
  Application->CreateForm(frame);  // the main form: the program ends with it
  frame->SetBounds(60, 40, 760, 560);
  TMDIShowcase s = BuildMDIShowcase(frame, Application);
  frame->SetCaption(Caption);
  return s;
}

inline const char* StateName(TWindowState s) {
  return s == wsMaximized ? "maximized" : s == wsMinimized ? "minimized" : "normal";
}
