#pragma once
// List boxes: TCustomListBox (items with objects, single and multiple selection, owner draw,
// keyboard and type-ahead, automatic drag between list boxes) and TCheckListBox.
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/rtl/StringList.h"

// The error answer of the LB_ messages.
constexpr LRESULT LB_ERR = -1;

RK4T_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw)
RK4T_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
          odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit)
using TOwnerDrawState = Set<TOwnerDrawStateItem, 16>;

using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

// Items of a list or combo box: strings with objects, a selection flag and a measured height each.
// The control hears of every change so it can repaint and keep its selection.
class TItemStrings : public TStrings {
  RK4T_CLASS(TItemStrings, TStrings)
 public:
  struct TItem {
    AnsiString Text;
    TObject* Object = nullptr;
    bool Selected = false;
    int Height = -1;  // -1: not measured
    int State = 0;    // check state of a check list box
    bool Enabled = true;
    // An item given as UTF-16 keeps it as such; Text is then its code-page conversion.
    WideString Wide;
    bool HasWide = false;
  };
  std::function<void(int Index, int Kind)> OnItemsChanged;  // Kind: 0 insert, 1 delete, 2 change, 3 clear
  std::function<bool()> IsSorted;

  AnsiString Get(int Index) const override;
  int GetCount() const override { return int(FItems.size()); }
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Put(int Index, const AnsiString& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int Add(const AnsiString& S) override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  // Index of the first item at or after Start (wrapping) that begins with Prefix, case-insensitive; -1.
  int FindPrefix(std::string_view Prefix, int Start = 0) const;
  int FindExact(std::string_view S, int Start = 0) const;
  void Sort();
  // UTF-16 items: an item added or put as UTF-16 reads back exactly; any other reads converted.
  WideString GetWide(int Index) const;
  int AddWide(const WideString& S);
  void InsertWide(int Index, const WideString& S);
  void PutWide(int Index, const WideString& S);
  int FindPrefixWide(std::u16string_view Prefix, int Start = 0) const;
  int FindExactWide(std::u16string_view S, int Start = 0) const;
  // Another item list's UTF-16 texts come along.
  void Assign(const TPersistent* Source) override;
  TItem& Item(int Index);
  const TItem& Item(int Index) const;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  void Check(int Index) const;
  int SortedPlace(const TItem& Item) const;
  void InsertItem(int Index, TItem Item);
  void Notify(int Index, int Kind) {
    if (OnItemsChanged) OnItemsChanged(Index, Kind);
  }
  std::vector<TItem> FItems;
};

class TCustomListBox : public TCustomControl {
  RK4T_CLASS(TCustomListBox, TCustomControl)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* GetItems() const { return FItems.get(); }
  TStrings* Items() const { return FItems.get(); }
  TItemStrings* ItemList() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int ItemIndex() const { return FItemIndex; }
  int Count() const { return FItems->Count(); }
  bool GetMultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool GetExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value) { FExtendedSelect = Value; }
  bool GetSelected(int Index) const;
  void SetSelected(int Index, bool Value);
  bool Selected(int Index) const { return GetSelected(Index); }
  int GetSelCount() const;
  int SelCount() const { return GetSelCount(); }
  void ClearSelection();
  void SelectAll();
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TListBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  int GetItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  int GetTopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  int TopIndex() const { return FTopIndex; }
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool GetIntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value) { FIntegralHeight = Value; }
  // The item at a client point; with Existing, -1 below the last item, else the count.
  int ItemAtPos(TPoint Pos, bool Existing);
  TRect ItemRect(int Index);
  // The height of one item (measured for owner-draw variable lists).
  int ItemHeightOf(int Index);
  // Items that fit in the client area from TopIndex on.
  int VisibleCount();
  void MakeVisible(int Index);

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  RK4T_PROPERTY(Items);
  RK4T_PROPERTY(ItemIndex).Default(-1);
  RK4T_PROPERTY(MultiSelect).Default(false);
  RK4T_PROPERTY(ExtendedSelect).Default(true);
  RK4T_PROPERTY(Sorted).Default(false);
  RK4T_PROPERTY(Style).Default(lbStandard);
  RK4T_PROPERTY(ItemHeight);
  RK4T_PROPERTY(BorderStyle).Default(bsSingle);
  RK4T_PROPERTY(IntegralHeight).Default(false);
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_EVENT(OnDrawItem);
  RK4T_EVENT(OnMeasureItem);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  // The item's own painting without owner draw.
  virtual void DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void ItemsChanged(int Index, int Kind);
  // A user's selection change: LBN_SELCHANGE to the parent, then Click.
  virtual void SelectionChanged();
  void MoveFocusTo(int Index, TShiftState Shift);
  void UpdateScrollBar();
  bool IsOwnerDraw() const { return FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable || FStyle == lbVirtualOwnerDraw; }
  virtual int DefaultItemHeight();

  std::unique_ptr<TItemStrings> FItems;
  int FItemIndex = -1;
  int FAnchor = -1;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  bool FSorted = false;
  TListBoxStyle FStyle = lbStandard;
  int FItemHeight = 0;  // 0: from the font
  int FTopIndex = 0;
  TBorderStyle FBorderStyle = bsSingle;
  bool FIntegralHeight = false;
  AnsiString FTypeAhead;
  std::uint64_t FTypeAheadTime = 0;
  bool FMouseSelecting = false;
  // Drag state.
  bool FDragPress = false;
};

class TListBox : public TCustomListBox {
  RK4T_CLASS(TListBox, TCustomListBox)
 public:
  using TCustomListBox::TCustomListBox;
};

class TCheckListBox : public TCustomListBox {
  RK4T_CLASS(TCheckListBox, TCustomListBox)
 public:
  explicit TCheckListBox(TComponent* AOwner);
  bool GetChecked(int Index) const;
  void SetChecked(int Index, bool Value);
  bool Checked(int Index) const { return GetChecked(Index); }
  int GetState(int Index) const;  // a TCheckBoxState value
  void SetState(int Index, int Value);
  bool GetItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Value);
  bool GetAllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TNotifyEvent OnClickCheck;

  RK4T_PROPERTY(AllowGrayed).Default(false);
  RK4T_EVENT(OnClickCheck);

 protected:
  void DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ToggleClickCheck(int Index);
  // Rows leave room for the check box.
  int DefaultItemHeight() override;
  int CheckWidth() const { return 16; }
  bool FAllowGrayed = false;
};
