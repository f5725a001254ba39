#pragma once
// What the office status bar reads of a pager standing on a toolbar form, to draw the form's lower
// corners in the colour of its caption. The toolbar family, a layer above, implements it.
#include "platform/graphics/Graphics.h"

class IToolBarFormCaption {
 public:
  // The caption text colour of the assigned toolbar styler, else of the internal one.
  virtual TColor FormCaptionTextColor() const = 0;

 protected:
  ~IToolBarFormCaption() = default;
};
