// The system test behind the widgets' newer defaults.
#include "widgets/drawing/AdvStyleIF.h"

// Our platform layer offers everything the newer defaults rely on, so they always apply.
bool IsVista() { return true; }
