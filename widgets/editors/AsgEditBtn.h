#pragma once
// The edit with a button inside its right edge.
//
// Behaviour a user can check:
// - A left-button release on the button fires OnClickBtn with the button container as sender, also
//   when the pointer was dragged off the button before the release; other buttons fire nothing.
//   The focus stays in (or comes back to) the edit.
// - F4 fires OnKeyDown, then OnClickBtn with the edit as sender, whether typing is allowed or not.
// - EditorEnabled off stops typed characters, paste and cut (by menu or keys); keys the edit
//   handles itself, such as Delete, still act unless ReadOnly is on. ReadOnly stops paste and cut.
// - Entering the edit by keyboard selects its text (AutoSelect); entering by a mouse click does not.
// - The text never runs under the button: it ends 3 pixels before it (and, in the value-with-unit
//   edit, before the unit). A height below the minimum is raised to it at the next size change.
// - A new edit reads "0", ButtonWidth 18, EditorEnabled on, RightAlign off.
// - A disabled edit shows its button disabled too.
#include "platform/forms/StdEdits.h"
#include "widgets/editors/AdvSpeedButton.h"

// A small window holding one speed button over its whole area.
class TAsgEditButton : public TWinControl {
  RK4T_CLASS(TAsgEditButton, TWinControl)
 public:
  explicit TAsgEditButton(TComponent* AOwner);

  TAdvSpeedButton* Button() const { return FButton; }
  TWinControl* GetFocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  TBitmap* GetGlyph() const { return FButton->GetGlyph(); }
  void SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
  AnsiString GetButtonCaption() const { return FButton->GetCaption(); }
  void SetButtonCaption(const AnsiString& Value) { FButton->SetCaption(Value); }
  int GetNumGlyphs() const { return FButton->GetNumGlyphs(); }
  void SetNumGlyphs(int Value) { FButton->SetNumGlyphs(Value); }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // The container's own click: a left-button release on its speed button.
  TNotifyEvent OnClick;

  RK4T_PROPERTY(FocusControl);
  RK4T_PROPERTY(Flat);
  RK4T_PROPERTY(Glyph);
  RK4T_PROPERTY(ButtonCaption);
  RK4T_PROPERTY(NumGlyphs).Default(1);
  RK4T_EVENT(OnClick);

 protected:
  void CreateButton();
  void BtnClick(TObject*) {}
  void BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Loaded() override;
  void AdjustSize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  void PlaceButton();
  TAdvSpeedButton* FButton = nullptr;
  TWinControl* FFocusControl = nullptr;
  bool FFlat = false;
};

class TAsgEditBtn : public TCustomEdit {
  RK4T_CLASS(TAsgEditBtn, TCustomEdit)
 public:
  explicit TAsgEditBtn(TComponent* AOwner);
  ~TAsgEditBtn() override;

  TAsgEditButton* Button() const { return FButton; }
  bool GetRightAlign() const { return FRightAlign; }
  void SetRightAlign(bool Value);
  bool GetEditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  int GetButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  bool GetIsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  TBitmap* GetGlyph() const { return FButton->GetGlyph(); }
  void SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
  AnsiString GetButtonCaption() const { return FButton->GetButtonCaption(); }
  void SetButtonCaption(const AnsiString& Value) { FButton->SetButtonCaption(Value); }

  // The smallest height that shows a line of the edit's font.
  int GetMinHeight();
  // Sets the text rectangle clear of the button (and of the unit space).
  using TCustomEdit::SetEditRect;
  void SetEditRect();
  // The button's action: OnClickBtn with the container (mouse) or the edit (F4) as sender.
  virtual void BtnClick(TObject* Sender);

  TNotifyEvent OnClickBtn;

  RK4T_PROPERTY(ButtonWidth);
  RK4T_PROPERTY(EditorEnabled).Default(true);
  RK4T_PROPERTY(Glyph);
  RK4T_PROPERTY(IsWinXP);
  RK4T_PROPERTY(ButtonCaption);
  RK4T_PROPERTY(RightAlign);
  RK4T_EVENT(OnClickBtn);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void Dispatch(TMessage& Message) override;
  // Space kept free between the text and the button for a unit text.
  int FUnitSpace = 0;

 private:
  void Layout();
  TAsgEditButton* FButton = nullptr;
  bool FRightAlign = false;
  bool FEditorEnabled = true;
  int FButtonWidth = 18;
  bool FIsWinXP = false;
};
