#pragma once
// Colour routines shared by the office controls (status bar panels, glow buttons). The stepped
// gradient they fill with is the drawing routines' DrawGradient (widgets/drawing/DrawingRoutines.h).
//
// - BlendColor mixes two colours: Percent >= 100 gives C1 and Percent <= 0 gives C2, both as they
//   were passed (system colours unresolved); in between each channel is Percent % of C1's plus the
//   rest of C2's, resolved to RGB and rounded to the nearest integer.
#include <functional>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlTypes.h"

TColor BlendColor(TColor C1, TColor C2, int Percent);

// A link of an office control's caption, reported with the control.
using TAnchorClick = std::function<void(TObject* Sender, const AnsiString& Anchor)>;
