#pragma once
// The office check box and radio button: controls that paint themselves over their parent's own
// painting, with a small mark (unchecked or checked, each normal, hot or pressed) and a caption in
// the office dialect of the mini-HTML markup.
//
// Rules a user can check:
// - The mark stands at the left (caption right of it) or, with taRightJustify, at the right; 4
//   pixels from the top (tlTop), centred (tlCenter) or at the bottom (tlBottom). The caption starts
//   16 pixels in (check box) or 18 (radio button), 4 pixels from the top. A pressed mark wins over
//   the hot one; a greyed check box shows the unchecked mark.
// - A disabled control shows its caption embossed: white one pixel down and right, grey on top,
//   links too. A focused control outlines its caption with a dotted black rectangle.
// - Check box: a press and a release inside (edges included) on the focused box toggle it and then
//   raise OnClick; a release outside toggles nothing. A press on an unfocused box focuses it. Space
//   toggles on its release; the caption's "&" accelerator toggles and focuses (with TabStop).
//   ReadOnly keeps the state but OnClick is still raised. SetChecked by code raises nothing.
// - Radio button: a press focuses it, and focusing checks it. Becoming checked (by code, click,
//   Space, accelerator or focus) unchecks the other radio buttons of the same parent and GroupIndex
//   and raises OnClick once; becoming unchecked raises nothing.
// - Links: on a focused control the pointer over a link shows the hand cursor and raises
//   OnAnchorEnter (OnAnchorExit when it leaves); a press opens an http, https or mailto link in the
//   desktop's program and raises OnAnchorClick for any other. The hit area is the caption as it is
//   painted, with the mark at the left or the right.
// - Return moves the focus on like Tab with ReturnIsTab.
// - Version is 1.1.0.5 whatever is written to it.
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/drawing/HTMLPicture.h"
#include "widgets/drawing/PictureContainer.h"

// What the two controls share: the caption with its links, the mark's place, the parent's
// background, focus, hot and pressed looks.
class TAdvOfficeButton : public TCustomControl {
  RK4T_CLASS(TAdvOfficeButton, TCustomControl)
 public:
  explicit TAdvOfficeButton(TComponent* AOwner);
  ~TAdvOfficeButton() override;

  TLeftRight GetAlignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);
  TTextLayout GetButtonVertAlign() const { return FButtonVertAlign; }
  void SetButtonVertAlign(TTextLayout Value);
  bool GetDown() const { return FDown; }
  void SetDown(bool Value) { FDown = Value; }
  bool GetEllipsis() const { return FEllipsis; }
  void SetEllipsis(bool Value);
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TPictureContainer* GetPictureContainer() const { return FContainer; }
  void SetPictureContainer(TPictureContainer* Value);
  bool GetReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
  TColor GetShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  int GetShadowOffset() const { return FShadowOffset; }
  void SetShadowOffset(int Value);
  TColor GetURLColor() const { return FURLColor; }
  virtual void SetURLColor(TColor Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  virtual DWORD GetVersionNr() const { return 0x01010005; }

  // The parent's painting under the control (a group switches it off for its buttons).
  bool GetDrawParentBackground() const { return FDrawParentBackground; }
  void SetDrawParentBackground(bool Value) { FDrawParentBackground = Value; }
  bool Hot() const { return FHot; }
  bool HasFocus() const { return FFocused; }
  // The link under a client point, empty when none.
  AnsiString IsAnchor(int X, int Y);
  // The rectangle the caption is painted in.
  TRect CaptionRect() const;
  // Where a mark of that size stands.
  TRect MarkRect(int Width, int Height) const;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TAnchorClick OnAnchorClick;
  TAnchorClick OnAnchorEnter;
  TAnchorClick OnAnchorExit;

 protected:
  // The resource name of the mark for the current state.
  virtual const char* MarkName() const = 0;
  // The caption's distance from the mark's side.
  virtual int CaptionIndent() const = 0;
  // Pixels kept free under a bottom-aligned mark.
  virtual int MarkBottomGap() const { return 0; }
  // The strip of the mark, invalidated when only the mark changes.
  void InvalidateMark(int Width);
  // What an accelerator, a release inside and Space do.
  virtual void AcceleratorHit() = 0;
  virtual void ReleasedInside() = 0;
  virtual void SpaceReleased() = 0;

  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  bool FPressed = false;
  bool FFocused = false;

 private:
  // Draws the caption in R through the office dialect; XSize and YSize receive its extent.
  void DrawCaption(TCanvas* Canvas, const TRect& R, TColor Links, int& XSize, int& YSize);

  bool FDown = false;
  TLeftRight FAlignment = taLeftJustify;
  TTextLayout FButtonVertAlign = tlTop;
  bool FEllipsis = false;
  TCustomImageList* FImages = nullptr;
  TPictureContainer* FContainer = nullptr;
  bool FReturnIsTab = false;
  TColor FShadowColor = TColor(0x808080);
  int FShadowOffset = 1;
  TColor FURLColor = clBlue;
  std::unique_ptr<THTMLPictureCache> FPictureCache;
  AnsiString FLastAnchor;
  bool FHot = false;
  TCursor FSavedCursor = crDefault;
  bool FDrawParentBackground = true;
};

class TCustomAdvOfficeCheckBox : public TAdvOfficeButton {
  RK4T_CLASS(TCustomAdvOfficeCheckBox, TAdvOfficeButton)
 public:
  explicit TCustomAdvOfficeCheckBox(TComponent* AOwner);

  bool GetChecked() const { return FState == cbChecked; }
  void SetChecked(bool Value);
  TCheckBoxState GetState() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  virtual void Toggle();

 protected:
  const char* MarkName() const override;
  int CaptionIndent() const override { return 16; }
  void AcceleratorHit() override;
  void ReleasedInside() override;
  void SpaceReleased() override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FReadOnly = false;
};

class TAdvOfficeCheckBox : public TCustomAdvOfficeCheckBox {
  RK4T_CLASS(TAdvOfficeCheckBox, TCustomAdvOfficeCheckBox)
 public:
  explicit TAdvOfficeCheckBox(TComponent* AOwner);

  RK4T_PROPERTY(Alignment);
  RK4T_PROPERTY(ButtonVertAlign).Default(tlTop);
  RK4T_PROPERTY(Checked).Default(false);
  RK4T_PROPERTY(Down).Default(false);
  RK4T_PROPERTY(Ellipsis).Default(false);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(PictureContainer);
  RK4T_PROPERTY(ReadOnly).Default(false);
  RK4T_PROPERTY(ReturnIsTab);
  RK4T_PROPERTY(ShadowColor).Default(TColor(0x808080));
  RK4T_PROPERTY(ShadowOffset).Default(1);
  RK4T_PROPERTY(State).Default(cbUnchecked);
  RK4T_PROPERTY(URLColor).Default(clBlue);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_EVENT(OnAnchorClick);
  RK4T_EVENT(OnAnchorEnter);
  RK4T_EVENT(OnAnchorExit);
};

class TAdvOfficeRadioButton : public TAdvOfficeButton {
  RK4T_CLASS(TAdvOfficeRadioButton, TAdvOfficeButton)
 public:
  explicit TAdvOfficeRadioButton(TComponent* AOwner);

  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = std::uint8_t(Value); }
  void SetURLColor(TColor Value) override;
  // Only DoClick raises OnClick.
  void Click() override {}

  RK4T_PROPERTY(Alignment);
  RK4T_PROPERTY(ButtonVertAlign).Default(tlTop);
  RK4T_PROPERTY(Checked).Default(false);
  RK4T_PROPERTY(Down).Default(false);
  RK4T_PROPERTY(Ellipsis).Default(false);
  RK4T_PROPERTY(GroupIndex).Default(0);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(PictureContainer);
  RK4T_PROPERTY(ReturnIsTab);
  RK4T_PROPERTY(ShadowColor).Default(TColor(0x808080));
  RK4T_PROPERTY(ShadowOffset).Default(1);
  RK4T_PROPERTY(URLColor).Default(clBlue);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_EVENT(OnAnchorClick);
  RK4T_EVENT(OnAnchorEnter);
  RK4T_EVENT(OnAnchorExit);

 protected:
  virtual void DoClick();
  const char* MarkName() const override;
  int CaptionIndent() const override { return 18; }
  int MarkBottomGap() const override { return 2; }
  void AcceleratorHit() override;
  void ReleasedInside() override;
  void SpaceReleased() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoEnter() override;

 private:
  void TurnSiblingsOff();
  bool FChecked = false;
  std::uint8_t FGroupIndex = 0;
};

// Registers the twelve mark bitmaps (KDROFC* 13 x 13, KDROFR* 12 x 12) as program resources; done
// once, by the first control made.
void RegisterOfficeButtonMarks();
