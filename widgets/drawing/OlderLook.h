#pragma once
// For tests of what the widgets draw and do on systems before the newer look: IsVista answers false
// while it is on. The program itself never switches it.
void UseOlderLookForTests(bool Older);
