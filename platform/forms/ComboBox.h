#pragma once
// The combo box: an edit (or a selection field) with a list that drops down as a pop-up window.
// The edit part is a child window of its own (EditHandle) that descendants may subclass; its
// messages pass through the combo box's EditWndProc first.
// - The edit part and the lists show the combo box's Color.
// - The mouse over the edit part is over the combo box: it gets CM_MOUSEENTER once when the mouse
//   comes in and CM_MOUSELEAVE once when it leaves the combo box as a whole.
// - A combo box whose window is Unicode keeps its text and items as UTF-16: its text and CB_
//   messages carry UTF-16 (the window system converts for 8-bit callers), an item beyond the code
//   page shows exactly in the list and in the edit part when picked, and a character typed into a
//   Unicode edit part reaches the 8-bit key handlers as 255 when it lies above U+00FF.
#include "platform/forms/ListBox.h"
#include "platform/forms/StdEdits.h"

// The error answer of the CB_ messages.
constexpr LRESULT CB_ERR = -1;

RK4T_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

class TCustomComboBox;

// The edit part.
class TComboEdit : public TCustomEdit {
  RK4T_CLASS(TComboEdit, TCustomEdit)
 public:
  TComboEdit(TCustomComboBox* Combo);
  TCustomComboBox* Combo() const { return FCombo; }
  // The edit's own handling, for the combo box to call after its own.
  bool EditKey(Word Key, TShiftState Shift) { return EditKeyDown(Key, Shift); }
  void EditCharacter(char Ch, char32_t Held) { TypedChar(Ch, Held); }
  void MakeWide() { KeepWideText(); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DoEnter() override;

 private:
  TCustomComboBox* FCombo;
};

// The list that drops down.
class TComboPopupList : public TCustomListBox {
  RK4T_CLASS(TComboPopupList, TCustomListBox)
 public:
  TComboPopupList(TCustomComboBox* Combo);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;

 private:
  TCustomComboBox* FCombo;
};

class TCustomComboBox : public TCustomControl {
  RK4T_CLASS(TCustomComboBox, TCustomControl)
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* GetItems() const { return FItems.get(); }
  TStrings* Items() const { return FItems.get(); }
  TItemStrings* ItemList() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int GetItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(int Value);
  int ItemIndex() const { return FItemIndex; }
  AnsiString GetText() const override;
  void SetText(const AnsiString& Value) override;
  // The text as UTF-16: exact once the combo keeps UTF-16, else the 8-bit text converted.
  WideString GetWideText() const;
  void SetWideText(const WideString& Value);
  bool KeepsWideStrings() const { return FWideStrings; }
  TComboBoxStyle GetStyle() const { return FStyle; }
  virtual void SetStyle(TComboBoxStyle Value);
  int GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = std::max(Value, 1); }
  bool GetDroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  bool DroppedDown() const { return FDroppedDown; }
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  TEditCharCase GetCharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  int GetItemHeight() const;
  void SetItemHeight(int Value);
  int GetDropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value) { FDropDownWidth = std::max(Value, 0); }
  bool GetAutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  int GetSelStart() const;
  void SetSelStart(int Value);
  int GetSelLength() const;
  void SetSelLength(int Value);
  AnsiString GetSelText() const;
  void SetSelText(const AnsiString& Value);
  int SelStart() const { return GetSelStart(); }
  int SelLength() const { return GetSelLength(); }
  void SelectAll();
  void Clear();
  bool Focused() const override;
  void SetFocus() override;

  // The edit part (null for the list styles) and the windows of the edit and of the list.
  TComboEdit* EditControl() const { return FEdit; }
  HWND EditHandle();
  HWND ListHandle();
  TCustomListBox* ListControl() const;
  bool HasEdit() const { return FStyle == csDropDown || FStyle == csSimple; }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  RK4T_PROPERTY(Style).Default(csDropDown);
  RK4T_PROPERTY(AutoComplete).Default(true);
  RK4T_PROPERTY(CharCase).Default(ecNormal);
  RK4T_PROPERTY(DropDownCount).Default(8);
  RK4T_PROPERTY(ItemHeight);
  RK4T_PROPERTY(MaxLength).Default(0);
  RK4T_PROPERTY(Sorted).Default(false);
  RK4T_PROPERTY(Text);
  RK4T_PROPERTY(Items);
  RK4T_PROPERTY(ItemIndex).Default(-1);
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_EVENT(OnChange);
  RK4T_EVENT(OnSelect);
  RK4T_EVENT(OnDropDown);
  RK4T_EVENT(OnCloseUp);
  RK4T_EVENT(OnDrawItem);
  RK4T_EVENT(OnMeasureItem);

 protected:
  friend class TComboEdit;
  friend class TComboPopupList;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  // From now on text and items are kept as UTF-16 (done when the window turns out Unicode).
  void KeepWideStrings();
  // A character typed into a Unicode edit part: the key handlers see it in the code page (255
  // above U+00FF); Enter and Esc close an open list; anything else reaches the edit as typed.
  void UnicodeEditChar(TMessage& Message);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
 public:
  // As the system's combo box: the height asked for counts the dropped list; the control stays as
  // tall as its field (csSimple excepted).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  // Every message of the edit part passes here first; the default calls the edit's own procedure.
  virtual void EditWndProc(TMessage& Message);
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  // The combo box's own keys (drop-down, list navigation, closing). True when handled.
  virtual bool ComboKey(Word Key, TShiftState Shift);
  // Type-to-find in the list styles, completion in the edit.
  virtual bool ComboChar(char Ch);
  // Closes the list; Accept takes the highlighted item, otherwise the state before dropping down
  // comes back.
  void CloseList(bool Accept);
  void SelectByUser(int Index);
  void SendNotify(UINT Code);
  void ItemsChanged(int Index, int Kind);
  // Places the edit part and the list of csSimple; descendants that draw their own button may
  // narrow the edit part afterwards.
  virtual void LayoutParts();
  TRect ButtonRect() const;
  int FieldHeight() const;
  void SetTextSilently(const AnsiString& Value);
  void SetWideTextSilently(const WideString& Value);
  // The field shows item Index (nothing for -1), in UTF-16 when the combo keeps it.
  void ShowItemText(int Index);
  bool FieldShowsItem(int Index) const;
  bool CursorInside() const;

  std::unique_ptr<TItemStrings> FItems;
  TComboEdit* FEdit = nullptr;
  TComboPopupList* FPopup = nullptr;     // the drop-down list, a top-level pop-up
  TCustomListBox* FSimpleList = nullptr;  // the always-shown list of csSimple
  TComboBoxStyle FStyle = csDropDown;
  int FItemIndex = -1;
  AnsiString FText;  // the text of the list styles (the item) when no edit
  int FDropDownCount = 8;
  bool FDroppedDown = false;
  bool FSorted = false;
  int FMaxLength = 0;
  TEditCharCase FCharCase = ecNormal;
  int FItemHeight = 0;
  int FFieldHeight = 0;
  int FDropDownWidth = 0;
  bool FAutoComplete = true;
  bool FButtonPressed = false;
  int FSavedIndex = -1;
  AnsiString FSavedText;
  WideString FSavedWideText;
  bool FWideStrings = false;
  AnsiString FTypeAhead;
  std::uint64_t FTypeAheadTime = 0;
  bool FCompleting = false;
};

class TComboBox : public TCustomComboBox {
  RK4T_CLASS(TComboBox, TCustomComboBox)
 public:
  using TCustomComboBox::TCustomComboBox;
};
