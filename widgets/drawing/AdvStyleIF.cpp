// The system test behind the widgets' newer defaults.
#include "widgets/drawing/AdvStyleIF.h"
#include "widgets/drawing/OlderLook.h"

namespace {
// Our platform layer offers everything the newer defaults rely on, so they apply unless a test of
// the older look says otherwise.
bool gNewerLook = true;
}  // namespace

bool IsVista() { return gNewerLook; }
void UseOlderLookForTests(bool Older) { gNewerLook = !Older; }
