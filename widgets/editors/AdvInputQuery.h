#pragma once
// A small modal dialog asking for one typed value: a prompt, an enhanced edit of the requested edit
// type, OK and Cancel. Its sizes are dialog units of the form's font: a quarter of the average width
// of "A".."Z" and "a".."z" across, an eighth of their height down (client 180 x 63). OK (or Enter)
// hands back the edit's value without prefix and suffix; Cancel, Esc or closing leave Value as it
// was. The form goes in every case.
#include "platform/forms/Forms.h"
#include "widgets/editors/AdvEdit.h"

struct TQueryParams {
  short Precision = 0;
  bool Flat = false;
  short LengthLimit = 0;
  AnsiString Prefix;
  AnsiString Suffix;
};

bool AdvInputQuery(TAdvEditType EditType, const TQueryParams* Params, const AnsiString& ACaption,
                   const AnsiString& APrompt, AnsiString& Value);

// While a query runs: its form, for tests that look inside.
TForm* AdvInputQueryForm();
