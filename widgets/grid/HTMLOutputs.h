#pragma once
// The mini-HTML renderer's many outputs in one place, for the grid's calls that need few of them.
#include "platform/graphics/Graphics.h"

struct THTMLOutputs {
  AnsiString Anchor, Strip, FocusAnchor, AnchorHint, ControlID, ControlValue, ControlType;
  int XSize = 0, YSize = 0, HyperLinks = 0, MouseLink = 0;
  TRect HoverRect, ControlRect;
};
