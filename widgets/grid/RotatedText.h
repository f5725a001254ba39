#pragma once
// Where turned text starts: shared by the grid's painting of rotated cells and by its printing
// (defined in AdvGridGraphics.cpp).
//
// Rules a user can check:
// - The quadrant of an angle g in degrees is 1 up to 90, 2 up to 180, 3 up to 270 and 4 above.
// - Left-justified text at 0 degrees starts at the rectangle's left and, top-aligned, at its top
//   plus d (the vertical reach of its length, 0 when level); bottom-aligned it starts c (its height)
//   above the bottom.
// - Halves are integer divisions truncating towards zero. A negative angle counts as the positive
//   one it equals (-90 is 270).
#include "platform/forms/Controls.h"
#include "widgets/grid/GridTypes.h"

// Moves R's left and top to the start point of a text turned by Angle degrees counter-clockwise.
// f and d are the horizontal and vertical reach of the text's length, e and c those of its height;
// a page with y growing upwards passes d and c negated.
void PlaceRotatedText(TRect& R, TAlignment HAlign, TVAlignment VAlign, int c, int d, int e, int f, int Angle);
