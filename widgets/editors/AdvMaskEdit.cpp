/*
 * Adds colours, flat and focus borders, an attached label and extra key handling to a masked edit.
 * Dispatch sees the window messages first: focus messages swap the colours and remember the text
 * for Esc, mouse messages drive the hot state, and paint messages lead to DrawBorder. FNormalColor
 * and FFontColor hold what returns when the focus leaves, so code that changes the colour for a
 * passing state must leave them right. While properties are being loaded much of this is held
 * back, and Loaded then applies it in a fixed order.
 */
#include "widgets/editors/AdvMaskEdit.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "widgets/drawing/VersionText.h"

TAdvMaskEdit::TAdvMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner), FLabelFont(std::make_unique<TFont>()) {
  FNormalColor = GetColor();
  FFontColor = GetFont()->GetColor();
  // Changes made directly to the label font reach the label through this callback.
  FLabelFont->OnChange = [this](TObject*) {
    if (FLabel) FLabel->GetFont()->Assign(FLabelFont.get());
  };
}

TAdvMaskEdit::~TAdvMaskEdit() {
  // The label is owned, so it goes with the edit; off its parent first.
  if (FLabel) FLabel->SetParent(nullptr);
  // The callback holds this, so it is cut before the members go.
  FLabelFont->OnChange = nullptr;
}

void TAdvMaskEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  // The label can be freed before the edit; keeping the pointer would leave it dangling.
  if (Operation == opRemove && AComponent == FLabel) FLabel = nullptr;
}

AnsiString TAdvMaskEdit::GetVersion() const { return VersionText(GetVersionNr()); }

void TAdvMaskEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // Right and centre exclude each other, so the other bit is cleared first; left alignment is the
  // absence of both.
  if (FAlignment == taRightJustify) Params.Style = (Params.Style & ~ES_CENTER) | ES_RIGHT;
  else if (FAlignment == taCenter) Params.Style = (Params.Style & ~ES_RIGHT) | ES_CENTER;
}

void TAdvMaskEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  TCustomMaskEdit::SetAlignment(FAlignment);
  // The formatting rectangle belongs to the window, so each newly created window needs it again.
  SetFlatRect(FFlat);
}

void TAdvMaskEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // The alignment is a creation style from CreateParams, so an existing window has to be built
  // anew. Without one, the next creation picks it up.
  if (HandleAllocated()) RecreateWnd();
}

void TAdvMaskEdit::SetColorEx(TColor Value) {
  // Kept apart while loading because Loaded runs SetFlat, which overwrites the colour, and then
  // puts this one back.
  if (IsReading()) FLoadedColor = Value;
  SetColor(Value);
  if (!IsReading()) FNormalColor = Value;
}

void TAdvMaskEdit::SetEnabledEx(bool Value) {
  bool was = GetEnabled();
  TCustomMaskEdit::SetEnabled(Value);
  if (IsReading() || IsDesigning()) return;
  // Only a real change may touch the colours: disabling twice would otherwise store the disabled
  // colour as the normal one, and enabling could not bring the old colour back.
  if (was != Value) {
    if (Value) {
      SetColor(FNormalColor);
    } else {
      FNormalColor = GetColor();
      SetColor(FDisabledColor);
    }
  }
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Value);
}

void TAdvMaskEdit::SetVisibleEx(bool Value) {
  TCustomMaskEdit::SetVisible(Value);
  if (FLabel) FLabel->SetVisible(Value);
}

void TAdvMaskEdit::SetFlat(bool Value) {
  // Loaded has to get round this early return to apply a flat state that was read from the form.
  if (FFlat == Value) return;
  FFlat = Value;
  if (Value) {
    if (!IsReading() && FFlatParentColor) SetColor(Parent() ? Parent()->GetColor() : clBtnFace);
    KeepHeight(this, [&] { SetBorderStyle(bsNone); });
  } else {
    SetColor(clWindow);
    KeepHeight(this, [&] { SetBorderStyle(FOldBorder); });
  }
  SetFlatRect(Value);
  Invalidate();
}

void TAdvMaskEdit::AdjustSize() {
  TCustomMaskEdit::AdjustSize();
  if (FFlat && !MultiLine()) FlatAdjustSize(this, 4 + 4);  // as SetFlatRect places it
}

void TAdvMaskEdit::SetFlatRect(bool Flat) {
  if (!HandleAllocated()) return;
  // Flat text is inset by 2 at the sides and 4 above and below: a client area of 100 x 24 gives 2,
  // 4, 98, 20. The message does not repaint, which is why SetFlat invalidates afterwards.
  RECT r = Flat ? RECT(2, 4, GetClientWidth() - 2, GetClientHeight() - 4) : RECT(0, 0, GetClientWidth(), GetClientHeight());
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAdvMaskEdit::SetModified(bool Value) {
  if (FShowModified) GetFont()->SetColor(Value ? FModifiedColor : FFontColor);
  TCustomMaskEdit::SetModified(Value);
}

void TAdvMaskEdit::SetLabelAlwaysEnabled(bool Value) {
  FLabelAlwaysEnabled = Value;
  if (FLabel && Value) FLabel->SetEnabled(true);
  Invalidate();
}

void TAdvMaskEdit::SetLabelCaption(const AnsiString& Value) {
  if (!FLabel) {
    // The label is created with the first caption. The edit owns it, but its parent is the edit's
    // own parent, so it can stand outside the edit's area; SetParent and SetBounds have to carry
    // it along.
    FLabel = new TLabel(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->GetFont()->Assign(GetFont());
  }
  FLabel->SetCaption(Value);
  UpdateLabel();
}

void TAdvMaskEdit::UpdateLabel() {
  if (!FLabel) return;
  FLabel->SetTransparent(FLabelTransparent);
  PlaceEditLabel(FLabel, this, FLabelPosition, FLabelMargin);
  FLabel->SetVisible(Visible());
  FLabel->GetFont()->Assign(FLabelFont.get());
}

void TAdvMaskEdit::SetParent(TWinControl* AParent) {
  TCustomMaskEdit::SetParent(AParent);
  if (FLabel) {
    FLabel->SetParent(AParent);
    // Without a parent there is nothing to place the label in, so placing waits for the next one.
    if (AParent) UpdateLabel();
  }
}

void TAdvMaskEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FLabel && FLabel->Parent()) UpdateLabel();
  // The rectangle is computed from the client size and is stale after each resize.
  if (FFlat) SetFlatRect(true);
}

void TAdvMaskEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  FFontColor = GetFont()->GetColor();
  // Taken before SetFlat, which may switch the border to bsNone; this is the border that returns
  // when Flat goes off.
  FOldBorder = GetBorderStyle();
  bool flat = FFlat;
  // Inverting the field makes SetFlat see a change and do its full work for the loaded state.
  FFlat = !flat;
  SetFlat(flat);
  if (!GetEnabled() && FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(false);
  // After SetFlat, since that sets a colour of its own in both directions.
  SetColor(FLoadedColor);
  FNormalColor = FLoadedColor;
  if (FFlat && FFlatParentColor && Parent()) SetColor(Parent()->GetColor());
  if (!GetEnabled()) {
    // The colour in effect, possibly the parent's, is remembered before the disabled one covers
    // it, so that enabling brings it back.
    FNormalColor = GetColor();
    SetColor(FDisabledColor);
  }
  UpdateLabel();
}

void TAdvMaskEdit::DoEnter() {
  if (!GetEditMask().empty() && FSelectFirstChar) {
    SetSelStart(0);
    SetSelLength(1);
  }
  TCustomMaskEdit::DoEnter();
}

void TAdvMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyUp(Key, Shift);
  AnsiString text = GetEditText();
  // The mask counts as full when no space and no blank character is left and the caret is at the
  // end. With "_" as blank, "12-3_" is not full. A space typed as real content also keeps it from
  // being full.
  if (!GetEditMask().empty() && text.find(' ') == AnsiString::npos && text.find(Mask().Blank()) == AnsiString::npos &&
      GetSelStart() == int(text.size())) {
    bool accept = true;
    if (OnMaskComplete) OnMaskComplete(this, text, accept);
    // Posted rather than sent, so the handling of this key release ends before the Tab arrives.
    if (FAutoTab && accept && HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
}

bool TAdvMaskEdit::Is3DBorderButton() const {
  return EnhancedBorderSunken(const_cast<TAdvMaskEdit*>(this), FHot, FFocusBorder, FBorder3D);
}

void TAdvMaskEdit::DrawBorder() {
  if (!HandleAllocated() || IsDesigning()) return;
  if (!(!GetEnabled() || FFlat || (FFocusBorder && FHot) || FBorder3D || FFocusBorderColor != clNoColor)) return;
  TEnhancedBorder b;
  b.Enabled = GetEnabled();
  b.DisabledBorder = FDisabledBorder;
  b.Sunken = Is3DBorderButton();
  b.Focused = Focused();
  b.ParentColor = Parent() ? Parent()->GetColor() : clBtnFace;
  b.FocusBorderColor = FFocusBorderColor;
  // The window DC covers the border area outside the client area too. It must be released on both
  // ways out, hence the catch that rethrows.
  HDC dc = GetWindowDC(Handle());
  try {
    DrawEnhancedBorder(dc, TRect(0, 0, Width(), Height()), b);
  } catch (...) {
    ReleaseDC(Handle(), dc);
    throw;
  }
  ReleaseDC(Handle(), dc);
}

void TAdvMaskEdit::Paint() {
  TCustomMaskEdit::Paint();
  if (FFlat) {
    if (FFocusBorder) DrawBorder();
    else DrawFlatEditLine(Canvas(), GetEditRect(), Width(), Height(), FSoftBorder, FFlatLineColor);
  }
  if (FBorder3D || FFocusBorderColor != clNoColor) DrawBorder();
}

void TAdvMaskEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      // The key down of this Enter has already posted a Tab, so its character must not reach the
      // edit.
      if (Message.WParam == VK_RETURN && FReturnIsTab) return;
      TCustomMaskEdit::Dispatch(Message);
      if (FShowModified) GetFont()->SetColor(FModifiedColor);
      return;
    case WM_KEYDOWN:
      if (Message.WParam == VK_RETURN && FReturnIsTab) {
        Message.WParam = VK_TAB;
        if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
      }
      // Esc with CanUndo: the text at focus comes back and the parent hears the Esc as well.
      if (Message.WParam == VK_ESCAPE && FCanUndo) {
        // FOldString was taken when the focus came, so Esc undoes all edits since then, not just
        // the last one.
        SetEditText(FOldString);
        SelectAll();
        if (Parent() && Parent()->HandleAllocated()) PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        return;
      }
      break;
    case CM_WANTSPECIALKEY:
      // With CanUndo the Esc is the edit's, masked or not, so that the form's cancel button does
      // not take it first; the edit passes it on once the text is back.
      if (Message.WParam == VK_ESCAPE && FCanUndo) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_SETFOCUS:
      TCustomMaskEdit::Dispatch(Message);
      if (IsReading()) return;
      SetColor(FFocusColor);
      // A font colour given at run time is the one that comes back when the focus leaves.
      if (!FShowModified) FFontColor = GetFont()->GetColor();
      GetFont()->SetColor(FFocusFontColor);
      // Taken after the base has handled the focus; this is the text that Esc restores.
      FOldString = GetEditText();
      if (GetAutoSelect()) SelectAll();
      if ((FFocusBorder || FFocusBorderColor != clNoColor) && GetBorderStyle() == bsNone) {
        SetFlatRect(true);
        Invalidate();
      }
      return;
    case WM_KILLFOCUS:
      TCustomMaskEdit::Dispatch(Message);
      if (IsReading()) return;
      SetColor(FNormalColor);
      GetFont()->SetColor(FFontColor);
      // Sent to the edit itself so that DrawBorder runs again, now without the focus.
      if (FFocusBorderColor != clNoColor && HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 0, 0);
      return;
    case WM_NCPAINT:
      TCustomMaskEdit::Dispatch(Message);
      if (FFocusBorderColor != clNoColor || !GetEnabled()) DrawBorder();
      return;
    case CM_FONTCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      if (IsDesigning() && FLabel) FLabel->GetFont()->Assign(GetFont());
      // Applied again once the base has taken the new font, so that the text area matches the flat
      // state.
      SetFlatRect(FFlat);
      return;
    case CM_MOUSEENTER:
      TCustomMaskEdit::Dispatch(Message);
      if (FAutoFocus && !IsDesigning() && CanFocus() && !Focused()) SetFocus();
      if (!FHot && GetEnabled()) {
        // Set before drawing, because DrawBorder and Is3DBorderButton both read it.
        FHot = true;
        if (FFocusBorder) DrawBorder();
      }
      return;
    case CM_MOUSELEAVE:
      TCustomMaskEdit::Dispatch(Message);
      if (FHot && GetEnabled()) {
        FHot = false;
        if (FFocusBorder) Invalidate();
      }
      return;
    default: break;
  }
  TCustomMaskEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TAdvMaskEdit)
