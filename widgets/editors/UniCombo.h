#pragma once
// The Unicode combo boxes: the class library's combo box on a Unicode window, with a UTF-16 Text
// and item list, and the same with the flat look.
//
// Behaviour a user can check:
// - Items added with characters beyond the code page show exactly in the list, and a picked one
//   shows exactly in the edit part and in Text; the 8-bit Items and Text are the conversions.
// - Items.IndexOf finds an item that differs only in letter case; clearing Items keeps the text
//   typed in the edit part; an item the combo cannot take raises "Unable to insert a line".
// - Picking an item sets Text to it and fires OnClick and OnChange once each.
// - A character above U+00FF typed into the edit part reaches OnKeyPress as 255; a handler that
//   clears it stops it. Backspace goes to OnKeyPress only. Enter or Esc with the list open only
//   closes it. An exception in the edit part's handling goes to the application's handler.
// - The flat Unicode combo draws as the flat combo box, with these differences: its button is drawn
//   whatever the reading order; the flat border is two rings in the parent's colour and one in the
//   combo's Color; the button shows the face colour without an edge until the mouse is over the
//   combo or it has the focus, then a raised (or etched) edge, flattened while the list is open.
#include <memory>

#include "widgets/editors/AsgCombo.h"
#include "widgets/editors/UniWindow.h"
#include "widgets/editors/WideStrings.h"

class TCustomUNIComboBox;

// The item list of one Unicode combo box: strings through the combo's wide CB_ messages, objects
// as the 8-bit item list's item data.
class TComboBoxStrings : public TWideStrings {
  RK4T_CLASS(TComboBoxStrings, TWideStrings)
 public:
  explicit TComboBoxStrings(TCustomUNIComboBox* ComboBox) : FComboBox(ComboBox) {}
  WideString Get(int Index) const override;
  int GetCount() const override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int Add(const WideString& S) override;
  void Clear() override;
  void Delete(int Index) override;
  int IndexOf(const WideString& S) const override;
  void Insert(int Index, const WideString& S) override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  // A wide message to the combo: through its window when it has one, else straight to it.
  LRESULT Send(UINT Msg, WPARAM WParam, LPARAM LParam) const;
  TCustomUNIComboBox* FComboBox;
};

class TCustomUNIComboBox : public TCustomComboBox {
  RK4T_CLASS(TCustomUNIComboBox, TCustomComboBox)
 public:
  explicit TCustomUNIComboBox(TComponent* AOwner);
  ~TCustomUNIComboBox() override;

  TWideStrings* GetUniItems() const { return FUniItems.get(); }
  void SetUniItems(TWideStrings* Value) { FUniItems->Assign(Value); }
  WideString GetUnicodeText() { return GetUniText(this); }
  void SetUnicodeText(const WideString& Value) { SetUniText(this, Value); }
  // Empty for the list styles.
  WideString GetUnicodeSelText() const;
  void SetUnicodeSelText(const WideString& Value);

 protected:
  // Every character typed into the edit part, before anything else sees it; nothing here.
  virtual void DoEditCharMsg(TMessage& Message);
  HWND CreateWindowFromParams(const TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateWnd() override;
  void EditWndProc(TMessage& Message) override;
  void KeyPress(char& Key) override;
  void Dispatch(TMessage& Message) override;

 private:
  void ComboWndProc(TMessage& Message);
  std::unique_ptr<TComboBoxStrings> FUniItems;
};

extern template class TFlatComboOf<TCustomUNIComboBox>;

class TASGUniCustomCombo : public TFlatComboOf<TCustomUNIComboBox> {
  RK4T_CLASS(TASGUniCustomCombo, TCustomUNIComboBox)
 public:
  explicit TASGUniCustomCombo(TComponent* AOwner) : TFlatComboOf(AOwner) {}
  // The button's edge shows: the mouse is over the combo or it is the active control.
  bool Is3DBorderButton() const;

 protected:
  void DrawControlBorder(HDC DC) override;
  void DrawButtonBorder(HDC DC) override;
  void DrawButton(HDC DC) override;
};

class TASGUniComboBox : public TASGUniCustomCombo {
  RK4T_CLASS(TASGUniComboBox, TASGUniCustomCombo)
 public:
  using TASGUniCustomCombo::TASGUniCustomCombo;

  // No declared defaults: always stored.
  RK4T_PROPERTY(AutoFocus);
  RK4T_PROPERTY(ButtonWidth);
  RK4T_PROPERTY(Flat);
  RK4T_PROPERTY(Etched);
  RK4T_PROPERTY(FocusBorder);
  RK4T_PROPERTY(DropWidth);
  RK4T_PROPERTY_EX(Items, GetUniItems, SetUniItems);
  RK4T_PROPERTY_EX(Text, GetUnicodeText, SetUnicodeText);
};
