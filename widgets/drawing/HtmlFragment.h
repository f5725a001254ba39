#pragma once
// The clipboard "HTML Format" text: a header of byte offsets, then the document around the fragment.
#include "platform/rtl/RtlTypes.h"

// s becomes the whole clipboard text around it; offsets count the bytes of s as given.
void MakeFragment(AnsiString& s);
