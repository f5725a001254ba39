// The enhanced edit's looks: flat line or box, borders, focus colours, width and alignment, the
// empty text, the error zigzag, transparency, the link look and the label.
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/editors/AdvEdit.h"
#include "widgets/editors/EditorLooks.h"

// Computes and applies the edit's colours, borders, text rectangle and label position, and paints
// what the base edit does not. Loading ends in Init, which applies the flat look once the stored
// properties are in; later setters act at once. FNormalColor is the shared state: it holds the
// colour to go back to while a focus or disabled colour shows, so several methods preserve it
// across a colour change. The focus handlers form a pair, the second undoing the colour, width and
// alignment changes of the first. Label placement follows every change of bounds, because the
// label is a sibling control and not a child.
TPoint LabelPlace(TLabelPosition Position, const TRect& Edit, int LabelWidth, int LabelHeight, int TextWidth, int Margin) {
  int L = Edit.left, T = Edit.top, W = Edit.Width(), H = Edit.Height();
  // With an edit 21 high at left 100, top 50 and a label 13 high, mid is 4; lpLeftCenter with text
  // 38 wide and margin 4 then gives the point (58, 54).
  int mid = (H - LabelHeight) / 2, ctr = (W - LabelWidth) / 2;
  switch (Position) {
    // The first three cases step back by the measured text width, so the text itself ends Margin
    // pixels before the edit even when the label is wider.
    case lpLeftTop: return TPoint(L - TextWidth - Margin, T);
    case lpLeftCenter: return TPoint(L - TextWidth - Margin, T + mid);
    case lpLeftBottom: return TPoint(L - TextWidth - Margin, T + H - LabelHeight);
    case lpTopLeft: return TPoint(L, T - LabelHeight - Margin);
    case lpBottomLeft: return TPoint(L, T + H + Margin);
    case lpLeftTopLeft: return TPoint(L - Margin, T);
    case lpLeftCenterLeft: return TPoint(L - Margin, T + mid);
    case lpLeftBottomLeft: return TPoint(L - Margin, T + H - LabelHeight);
    case lpTopCenter: return TPoint(L + ctr, T - LabelHeight - Margin);
    case lpBottomCenter: return TPoint(L + ctr, T + H + Margin);
    case lpRightTop: return TPoint(L + W + Margin, T);
    case lpRightCenter: return TPoint(L + W + Margin, T + mid);
    case lpRighBottom: return TPoint(L + W + Margin, T + H - LabelHeight);
  }
  // Reached only by a value outside the cases above; the label then sits on the edit's corner.
  return TPoint(L, T);
}

TColor TAdvEdit::ParentBrushColor() const { return Parent() ? Parent()->GetColor() : clBtnFace; }

void TAdvEdit::Init() {
  FNormalColor = GetColor();
  FFontColor = GetFont()->GetColor();
  // Must be read before SetFlat runs, since the flat look sets bsNone and the way back needs the
  // original style.
  FOldBorder = GetBorderStyle();
  bool flat = FFlat;
  // SetFlat returns early when the value is unchanged, so the field is inverted first to make it
  // apply the look in full.
  FFlat = !flat;
  SetFlat(flat);
  PlaceLabel();
  if (!GetEnabled()) {
    TColor keep = FNormalColor;
    TCustomEdit::SetColor(FDisabledColor);
    FNormalColor = keep;
  }
}

void TAdvEdit::Loaded() {
  TCustomEdit::Loaded();
  if (!IsDesigning()) Init();
  // Comes after Init, whose border changes can alter the height; a negative value means there is
  // nothing to restore.
  if (FLoadedHeight >= 0) SetBounds(Left(), Top(), Width(), FLoadedHeight);
  if (!IsDesigning()) LoadPersist();
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(GetEnabled());
  if (FLabel && GetParentFont()) FLabel->GetFont()->Assign(GetFont());
}

void TAdvEdit::SetFlat(bool Value) {
  // While properties are still being read only the flag is stored; Init applies it later.
  if (IsReading()) {
    FFlat = Value;
    return;
  }
  if (FFlat == Value) return;
  FFlat = Value;
  if (Value) {
    // The colour showing before the switch is taken here, ahead of SetColor, and ends up in
    // FNormalColor.
    TColor c = GetColor();
    if (FFlatParentColor) {
      TColor p = ParentBrushColor();
      TCustomEdit::SetColor(p);
      FFocusColor = p;
    } else {
      TCustomEdit::SetColor(FNormalColor);
    }
    FNormalColor = c;
    KeepHeight(this, [&] { SetBorderStyle(bsNone); });
  } else {
    TCustomEdit::SetColor(FNormalColor);
    KeepHeight(this, [&] { SetBorderStyle(FOldBorder); });
  }
  SetFlatRect(Value);
  Invalidate();
}

void FlatAdjustSize(TCustomEdit* Edit, int Insets) {
  if (!Edit->GetAutoSize() || Edit->ComponentState().Contains(csLoading)) return;
  // A line height of 13 with insets of 7 gives 21, which leaves the text rectangle 14 pixels, one
  // more than the line.
  int h = Edit->LineHeight() + Insets + 1;
  if (h != Edit->Height()) Edit->SetBounds(Edit->Left(), Edit->Top(), Edit->Width(), h);
}

void TAdvEdit::AdjustSize() {
  // The plain step refreshes the font's metrics and sizes for the border style.
  TCustomEdit::AdjustSize();
  // Runs second so that the flat height wins over the plain one; multi-line edits keep the plain
  // result.
  if (FFlat && !MultiLine()) FlatAdjustSize(this, 3 + 4);  // as SetFlatRect places it
}

void TAdvEdit::SetFlatRect(bool Flat) {
  // Without a window there is nothing to send to; SetBounds calls this again once a handle exists.
  if (!HandleAllocated()) return;
  int x0 = GetCtl3D() ? 0 : 2;
  // For a 120 by 21 client area with Ctl3D the flat rectangle is (4, 3, 116, 17); without Ctl3D
  // its left edge is 6.
  RECT r = Flat ? RECT(x0 + 4, 3, GetClientWidth() - 4, GetClientHeight() - 4)
                : RECT(x0, 0, GetClientWidth(), GetClientHeight());
  // This message changes the rectangle without redrawing, which is why SetFlat invalidates
  // afterwards.
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAdvEdit::SetSoftBorder(bool Value) {
  if (FSoftBorder == Value) return;
  FSoftBorder = Value;
  Invalidate();
}

void TAdvEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TAdvEdit::SetColorEx(TColor Value) {
  TCustomEdit::SetColor(Value);
  // Losing focus puts FNormalColor back, so it has to follow or the new colour would vanish then.
  FNormalColor = Value;
}

void TAdvEdit::SetEnabledEx(bool Value) {
  bool was = GetEnabled();
  TCustomEdit::SetEnabled(Value);
  // Stopping on an unchanged value matters: a second disable would otherwise save FDisabledColor
  // as the normal colour.
  if (IsReading() || IsDesigning() || was == Value) return;
  if (Value) {
    TCustomEdit::SetColor(FNormalColor);
  } else {
    FNormalColor = GetColor();
    TCustomEdit::SetColor(FDisabledColor);
  }
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Value);
}

void TAdvEdit::SetVisibleEx(bool Value) {
  TCustomEdit::SetVisible(Value);
  if (FLabel) FLabel->SetVisible(Value);
}

void TAdvEdit::SetHeightEx(int Value) {
  // Remembered during reading so that Loaded can set this height again after the border changes.
  if (IsReading()) FLoadedHeight = Value;
  SetBounds(Left(), Top(), Width(), Value);
}

// ---- the label ------------------------------------------------------------------------------------

AnsiString TAdvEdit::GetLabelCaption() const { return FLabel ? FLabel->GetCaption() : AnsiString(); }

void TAdvEdit::SetLabelCaption(const AnsiString& Value) {
  // The label is created by the first caption set, even an empty one; until then the other label
  // setters just store their values.
  if (!FLabel) {
    FLabel = new TLabel(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->GetFont()->Assign(FLabelFont.get());
    FLabel->SetParentFont(GetParentFont());
    // The handler is looked up at click time, so one assigned after the label was made still
    // fires, and it receives the edit as sender.
    FLabel->OnClick = [this](TObject*) {
      if (OnLabelClick) OnLabelClick(this);
    };
    FLabel->OnDblClick = [this](TObject*) {
      if (OnLabelDblClick) OnLabelDblClick(this);
    };
  }
  FLabel->SetCaption(Value);
  UpdateLabel();
}

void TAdvEdit::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  if (FLabel) UpdateLabel();
}

void TAdvEdit::SetLabelMargin(int Value) {
  FLabelMargin = Value;
  if (FLabel) UpdateLabel();
}

void TAdvEdit::SetLabelTransparent(bool Value) {
  FLabelTransparent = Value;
  if (FLabel) UpdateLabel();
}

void TAdvEdit::SetLabelAlwaysEnabled(bool Value) {
  FLabelAlwaysEnabled = Value;
  if (FLabel && Value) FLabel->SetEnabled(true);
  Invalidate();
}

void TAdvEdit::SetLabelFont(TFont* Value) { FLabelFont->Assign(Value); }

void TAdvEdit::LabelFontChange() {
  if (FLabel) UpdateLabel();
}

void TAdvEdit::PlaceLabel() { PlaceEditLabel(FLabel, this, FLabelPosition, FLabelMargin); }

void TAdvEdit::UpdateLabel() {
  if (!FLabel) return;
  FLabel->SetTransparent(FLabelTransparent);
  // With the parent font in use FLabelFont is not applied, which leaves the font that Loaded
  // copied from the edit.
  if (!GetParentFont()) FLabel->GetFont()->Assign(FLabelFont.get());
  PlaceLabel();
  FLabel->SetVisible(Visible());
}

void TAdvEdit::SetParent(TWinControl* AParent) {
  TCustomEdit::SetParent(AParent);
  if (FLabel) {
    // The label's coordinates are relative to the edit's parent, so both must have the same one.
    FLabel->SetParent(AParent);
    FLabel->SetVisible(Visible());
    if (AParent) UpdateLabel();
  }
}

void TAdvEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The base call goes first because the label and the text rectangle are computed from the new
  // bounds.
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FLabel && FLabel->Parent()) PlaceLabel();
  if (HandleAllocated()) SetFlatRect(FFlat);
}

// ---- the link look --------------------------------------------------------------------------------

bool TAdvEdit::TestURL() {
  AnsiString v = GetText();
  size_t at = v.find('@');
  return v.find("://") != AnsiString::npos || (at != AnsiString::npos && at > 0) || AnsiLowerCase(v).rfind("www.", 0) == 0;
}

void TAdvEdit::ApplyURL(bool On) {
  TFontStyles style = GetFont()->GetStyle();
  if (On) {
    style.Include(fsUnderline);
    GetFont()->SetStyle(style);
    GetFont()->SetColor(FURLColor);
    FLinkLook = true;
    SetCursor(crHandPoint);
  } else {
    style.Exclude(fsUnderline);
    GetFont()->SetStyle(style);
    // FFontColor has to hold the plain text colour by now, as the link colour has overwritten the
    // font's own.
    GetFont()->SetColor(FFontColor);
    FLinkLook = false;
    SetCursor(crDefault);
  }
  Invalidate();
}

// ---- focus ----------------------------------------------------------------------------------------

void TAdvEdit::SwitchAlign(TEditAlign Align) {
  // Focus messages that arrive while SetEditAlign runs see this flag and skip the width and
  // alignment steps; otherwise the edit could widen twice and FOldEditAlign be overwritten.
  FFocusAlignSwitch = true;
  try {
    SetEditAlign(Align);
  } catch (...) {
    // Left set after an exception, the flag would switch off those steps for later focus changes
    // too.
    FFocusAlignSwitch = false;
    throw;
  }
  FFocusAlignSwitch = false;
}

void TAdvEdit::WMSetFocus(TMessage& Message) {
  if (IsReading()) {
    TCustomEdit::Dispatch(Message);
    return;
  }
  TCustomEdit::Dispatch(Message);
  FOldString = GetText();
  if (FFocusColor != clNoColor) {
    // The focus colour is temporary, so the colour to return to is carried across the call
    // unchanged.
    TColor keep = FNormalColor;
    TCustomEdit::SetColor(FFocusColor);
    FNormalColor = keep;
  }
  // While an error or modified look is in force the font colour is neither saved nor changed, so
  // FFontColor does not pick up that look's colour.
  if (!(FError && FShowError) && !FShowModified) {
    FFontColor = GetFont()->GetColor();
    if (!(TestURL() && FShowURL) && FFocusFontColor != clNoColor) GetFont()->SetColor(FFocusFontColor);
  }
  if (GetAutoSelect()) SelectAll();
  if (FFocusLabel && FLabel) {
    TFontStyles s = FLabel->GetFont()->GetStyle();
    s.Include(fsBold);
    FLabel->GetFont()->SetStyle(s);
  }
  // A width of 100 with an increment of 20 becomes 120 here, and WMKillFocus takes the same 20 off
  // again.
  if (FFocusWidthInc > 0 && !FFocusAlignSwitch) SetBounds(Left(), Top(), Width() + FFocusWidthInc, Height());
  if (!FFocusAlignSwitch) {
    // Saved before the switch, since WMKillFocus goes back to this alignment.
    FOldEditAlign = FEditAlign;
    if (FFocusAlign != advedit::eaDefault && FFocusAlign != FEditAlign) SwitchAlign(FFocusAlign);
  }
  if ((!FEmptyText.empty() && GetText().empty()) || FFocusBorder || FFocusBorderColor != clNoColor) {
    if (GetBorderStyle() == bsNone) SetFlatRect(true);
    Invalidate();
  }
}

void TAdvEdit::WMKillFocus(TMessage& Message) {
  if (IsReading()) {
    TCustomEdit::Dispatch(Message);
    return;
  }
  // WParam is the window receiving the focus; the list stays open when that is the list itself.
  if (FListWindow && FListWindow->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) != FListWindow->Handle())
    HideLookup();
  if (!FError && GetColor() != FNormalColor) {
    TColor keep = FNormalColor;
    TCustomEdit::SetColor(FNormalColor);
    FNormalColor = keep;
  }
  // Error, modified and link looks keep their own font colour; otherwise the colour saved on entry
  // returns.
  if (!(FError && FShowError) && !FShowModified && !(FLinkLook && FShowURL)) GetFont()->SetColor(FFontColor);
  if (FFocusLabel && FLabel) {
    TFontStyles s = FLabel->GetFont()->GetStyle();
    s.Exclude(fsBold);
    FLabel->GetFont()->SetStyle(s);
  }
  if ((FEditType == etFloat || FEditType == etMoney) && FPrecision > 0 && !(GetText().empty() && FAllowNumericNullValue)) {
    // Writing the number back merely reformats it, so both modified flags are restored to what
    // they were before.
    bool modified = FIsModified;
    SetFloat(GetFloat());
    FIsModified = modified;
    TCustomEdit::SetModified(modified);
  }
  // An integer beyond the type shows the end of it that GetInt reads.
  if (FEditType == etNumeric) {
    AnsiString v = GetText(), clamped = advedit::ClampedInteger(v);
    if (clamped != v) SetText(clamped);
  }
  // A number left empty (unless that is allowed) or as a lone sign is the 0 it reads as.
  if ((GetText().empty() && !FAllowNumericNullValue) || GetText() == "-") {
    if (FEditType == etNumeric) SetText("0");
    else if (FEditType == etFloat || FEditType == etMoney) SetFloat(0);
  }
  // Validation comes after the steps above, so it gets the reformatted, clamped or zero-filled
  // text and not the raw typing.
  DoValidate(GetText());
  TCustomEdit::Dispatch(Message);
  if (FFocusBorder) Invalidate();
  if (!FFocusAlignSwitch) {
    if (FFocusWidthInc > 0) SetBounds(Left(), Top(), Width() - FFocusWidthInc, Height());
    if (FFocusAlign != advedit::eaDefault && FEditAlign != FOldEditAlign) SwitchAlign(FOldEditAlign);
    if (!FEmptyText.empty() && GetText().empty()) Invalidate();
    if (FLookup->GetEnabled() && FLookup->GetHistory()) {
      // The history takes the trimmed text, leaving out blanks and entries the list already has.
      AnsiString v = Trim(GetText());
      if (!v.empty() && FLookup->GetDisplayList()->IndexOf(v) < 0) FLookup->GetDisplayList()->Add(v);
    }
    if (FErrorMarkerLen > 0) Invalidate();
  }
}

// ---- painting -------------------------------------------------------------------------------------

bool EnhancedBorderSunken(TWinControl* Edit, bool Hot, bool FocusBorder, bool Border3D) {
  bool hot;
  if (Edit->ComponentState().Contains(csDesigning)) {
    // In the designer there is no real focus or hover, so an enabled edit counts as hot.
    hot = Edit->GetEnabled();
  } else {
    TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
    hot = Hot || active == Edit;
  }
  // Border3D is enough by itself, while being hot or active counts only together with FocusBorder.
  return (hot && FocusBorder) || Border3D;
}

bool TAdvEdit::Is3DBorderButton() const {
  return EnhancedBorderSunken(const_cast<TAdvEdit*>(this), FHot, FFocusBorder, FBorder3D);
}

void DrawEnhancedBorder(HDC DC, const TRect& Window, const TEnhancedBorder& Border) {
  // A copy is needed because DrawEdge and InflateRect below shrink the rectangle.
  RECT r = Window;
  if (!Border.Enabled && CommonControlsThemed() && Border.DisabledBorder) {
    HBRUSH silver = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    FrameRect(DC, &r, silver);
    DeleteObject(silver);
    return;
  }
  if (Border.FocusBorderColor == clNoColor) {
    if (!Border.Enabled) return;
    HBRUSH brush = CreateSolidBrush(Border.Sunken ? GetSysColor(COLOR_BTNFACE) : ColorToRGB(Border.ParentColor));
    // Both branches cover two pixel rings: BF_ADJUST moves the rectangle inside the sunken edge
    // before the frame is drawn, and the other branch insets it by hand.
    if (Border.Sunken) {
      DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      FrameRect(DC, &r, brush);
    } else {
      FrameRect(DC, &r, brush);
      InflateRect(&r, -1, -1);
      FrameRect(DC, &r, brush);
    }
    DeleteObject(brush);
    return;
  }
  // With a focus border colour set, an edit without the focus gets no frame here at all.
  if (Border.Focused) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Border.FocusBorderColor));
    FrameRect(DC, &r, brush);
    DeleteObject(brush);
  }
}

void DrawFlatEditLine(TCanvas* C, const TRect& R, int W, int H, bool Soft, TColor Color) {
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Color);
  C->MoveTo(R.left - 2, H - 1);
  if (Soft) {
    C->LineTo(W - 1, H - 1);
    C->LineTo(W - 1, R.top - 4);
    C->LineTo(R.left - 2, R.top - 4);
    C->LineTo(R.left - 2, H - 1);
  } else {
    // LineTo leaves out its end point, so a width of 120 paints up to pixel 119.
    C->LineTo(W, H - 1);
  }
}

void KeepHeight(TControl* Edit, const std::function<void()>& Change) {
  // Taken before Change runs, as a new border style may resize the control; position and width are
  // read afterwards and keep whatever Change made of them.
  int height = Edit->Height();
  Change();
  if (Edit->Height() != height) Edit->SetBounds(Edit->Left(), Edit->Top(), Edit->Width(), height);
}

void PlaceEditLabel(TLabel* Label, TControl* Edit, TLabelPosition Position, int Margin) {
  if (!Label || !Label->Parent()) return;
  // The label's own width stands in when it has no canvas to measure the caption with.
  int textWidth = Label->Width();
  if (TCanvas* c = Label->Canvas()) {
    c->Font()->Assign(Label->GetFont());
    textWidth = c->TextWidth(Label->GetCaption());
  }
  TPoint p = LabelPlace(Position, TRect(Edit->Left(), Edit->Top(), Edit->Left() + Edit->Width(), Edit->Top() + Edit->Height()),
                        Label->Width(), Label->Height(), textWidth, Margin);
  Label->SetBounds(p.x, p.y, Label->Width(), Label->Height());
}

void TAdvEdit::DrawControlBorder(HDC DC) {
  if (IsDesigning()) return;
  TEnhancedBorder b;
  b.Enabled = GetEnabled();
  b.DisabledBorder = FDisabledBorder;
  b.Sunken = Is3DBorderButton();
  b.Focused = Focused();
  b.ParentColor = ParentBrushColor();
  b.FocusBorderColor = FFocusBorderColor;
  DrawEnhancedBorder(DC, TRect(0, 0, Width(), Height()), b);
}

void TAdvEdit::DrawBorder() {
  if (!HandleAllocated()) return;
  // Skips fetching a device context when none of the border looks applies.
  if (!(!GetEnabled() || FFlat || (FFocusBorder && FHot) || FBorder3D || FFocusBorderColor != clNoColor)) return;
  // The window DC also covers the non-client area, where the border lies; it must be released on
  // the exception path as well.
  HDC dc = GetWindowDC(Handle());
  try {
    DrawControlBorder(dc);
  } catch (...) {
    ReleaseDC(Handle(), dc);
    throw;
  }
  ReleaseDC(Handle(), dc);
}

void TAdvEdit::DrawErrorLines(TCanvas* Canvas, int Pos, int Len) {
  int V = GetTextLen();
  TPoint start = PosFromChar(std::min(Pos, V));
  // A position at or past the end has no character of its own, so the mark begins 4 pixels further
  // right.
  if (Pos >= V) start.x += 4;
  // In a text of 10, position 2 with length 3 ends at character 4; position 8 with length 5 runs
  // over and ends at character 9, plus 4 pixels.
  TPoint end = PosFromChar(Pos + Len < V ? Pos + Len - 1 : std::max(V - 1, 0));
  if (Pos + Len >= V) end.x += 4;
  // Both ends take the start's height, so the zigzag stays on one line.
  end.y = start.y;
  Canvas->Pen()->SetColor(clRed);
  Canvas->Pen()->SetWidth(2);
  Canvas->Font()->Assign(GetFont());
  int h = Canvas->TextHeight("gh") - 1;
  int x = start.x;
  Canvas->MoveTo(x, start.y + h + 3);
  bool up = true;
  // Three-pixel steps, alternately up and down, until past the end and one step more.
  while (true) {
    x += 3;
    Canvas->LineTo(x, up ? end.y + h : end.y + h + 3);
    up = !up;
    // From 10 to an end of 20 the loop visits 13, 16, 19 and 22; the step after it ends the line
    // at 25.
    if (x > end.x) break;
  }
  x += 3;
  Canvas->LineTo(x, up ? end.y + h : end.y + h + 3);
}

void TAdvEdit::Paint() {
  // The base paints first; everything below is laid over its result.
  TCustomEdit::Paint();
  TCanvas* c = Canvas();
  // A negative x means there is no drop caret to show; otherwise it is a bar one pixel wide and
  // one text line high.
  if (FDropCaret.x >= 0) {
    c->Font()->Assign(GetFont());
    c->Brush()->SetColor(GetFont()->GetColor());
    c->FillRect(TRect(FDropCaret.x, FDropCaret.y, FDropCaret.x + 1, FDropCaret.y + c->TextHeight("Xy")));
  }
  if (FFlat) {
    if (FFocusBorder) {
      DrawControlBorder(c->Handle());
    } else {
      DrawFlatEditLine(c, GetEditRect(), Width(), Height(), FSoftBorder,
                       GetEnabled() ? FFlatLineColor : static_cast<TColor>(0x808080));
    }
  }
  // The hint depends on focus as well as on the text, so both focus handlers invalidate when the
  // text is empty.
  if (GetText().empty() && !Focused() && !FEmptyText.empty()) {
    // Our choice: the edit's own font, so the hint reads as the value would.
    c->Font()->Assign(GetFont());
    c->Font()->SetColor(static_cast<TColor>(0x808080));
    // A clear brush keeps the text from filling its background, and solid is set again for later
    // drawing on this canvas.
    c->Brush()->SetStyle(bsClear);
    c->TextOut(2, 2, FEmptyText);
    c->Brush()->SetStyle(bsSolid);
  }
  if (!Focused() && FErrorMarkerLen > 0) DrawErrorLines(c, FErrorMarkerPos, FErrorMarkerLen);
  if (FBorder3D || FFocusBorderColor != clNoColor) DrawBorder();
}
