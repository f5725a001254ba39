#pragma once
// The office radio group and check group: group boxes that show one office radio button or check
// box per line of Items, in up to 16 columns.
//
// Rules a user can check:
// - Layout: rows = ceil(count / Columns); each column is (Width - 10) / Columns wide, starting 8
//   pixels in; the height under the caption (Height - text height - 5) is shared by the rows, the
//   remainder split above and below. Items fill the first column top to bottom, then the next. A
//   group too small for its rows gives them height 0.
// - Columns is kept within 1 .. 16.
// - Radio group: ItemIndex is the checked item (-1: none; kept within -1 .. count - 1). Changing it
//   by code or by a click raises OnClick once; setting the same value raises nothing. Deleting
//   items under ItemIndex moves it to the last item.
// - Check group: Checked[i] and ReadOnly[i] per item (reading outside the items raises "Invalid
//   checkbox index", writing there does nothing); a read-only item is disabled. Value holds item i's
//   state in bit i for the first 32 items, after clicks and after Checked[i] by code alike.
// - OnIsEnabled may disable single items when the buttons are arranged; enabling or disabling the
//   group does the same to every button.
// - The buttons are the group's own: they are never written to a form resource.
#include <functional>
#include <memory>
#include <vector>

#include "widgets/controls/AdvGroupBox.h"
#include "platform/rtl/StringList.h"
#include "widgets/controls/AdvOfficeButtons.h"

using TEnabledEvent = std::function<void(TObject* Sender, int ItemIndex, bool& Enabled)>;

class TCustomAdvOfficeGroup;

// A button of a group: it enters the group's list, shows when arranged, clicks to the group and
// passes its keys on to it; it leaves the list when freed.
template <class Base>
class TGroupMember : public Base {
 public:
  explicit TGroupMember(TCustomAdvOfficeGroup* Group);
  ~TGroupMember() override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

 private:
  TCustomAdvOfficeGroup* FGroup;
};

// A radio button of a radio group.
class TAdvGroupButton : public TGroupMember<TAdvOfficeRadioButton> {
  RK4T_CLASS(TAdvGroupButton, TAdvOfficeRadioButton)
 public:
  using TGroupMember::TGroupMember;
};

// A check box of a check group.
class TGroupCheck : public TGroupMember<TAdvOfficeCheckBox> {
  RK4T_CLASS(TGroupCheck, TAdvOfficeCheckBox)
 public:
  using TGroupMember::TGroupMember;
};

// What both groups share: the items, their buttons and how they are laid out and styled.
class TCustomAdvOfficeGroup : public TAdvGroupBox {
  RK4T_CLASS(TCustomAdvOfficeGroup, TAdvGroupBox)
 public:
  explicit TCustomAdvOfficeGroup(TComponent* AOwner);
  ~TCustomAdvOfficeGroup() override;

  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout GetButtonVertAlign() const { return FButtonVertAlign; }
  void SetButtonVertAlign(TTextLayout Value);
  int GetColumns() const { return FColumns; }
  void SetColumns(int Value);
  bool GetEllipsis() const { return FEllipsis; }
  void SetEllipsis(bool Value);
  TCustomImageList* GetImages() const { return FButtonImages; }
  void SetImages(TCustomImageList* Value);
  TStrings* GetItems() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  TPictureContainer* GetPictureContainer() const { return FContainer; }
  void SetPictureContainer(TPictureContainer* Value);
  TColor GetShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  int GetShadowOffset() const { return FShadowOffset; }
  void SetShadowOffset(int Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  virtual DWORD GetVersionNr() const { return 0x01010005; }
  virtual bool CanModify() { return true; }

  int ButtonCount() const { return int(FButtons.size()); }
  TAdvOfficeButton* Button(int Index) const { return FButtons[std::size_t(Index)]; }
  void ArrangeButtons();
  void GetChildren(const TGetChildProc&, TComponent*) override {}
  void FlipChildren(bool) {}

  TEnabledEvent OnIsEnabled;

 protected:
  template <class Base>
  friend class TGroupMember;
  virtual TAdvOfficeButton* NewButton() = 0;
  // Whether ArrangeButtons may run now (the buttons exist and the group is not being read).
  virtual bool CanArrange() const { return !FButtons.empty() && !FReading; }
  virtual void ButtonClick(TObject* Sender) = 0;
  virtual void ItemsChange(TObject* Sender);
  void SetButtonCount(int Count);
  virtual void UpdateButtons();
  int IndexOfButton(TObject* Button) const;

  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  void Resize() override;

  std::vector<TAdvOfficeButton*> FButtons;
  bool FReading = false;

 private:
  std::unique_ptr<TStringList> FItems;
  int FColumns = 1;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FButtonVertAlign = tlTop;
  TCustomImageList* FButtonImages = nullptr;
  TPictureContainer* FContainer = nullptr;
  bool FEllipsis = false;
  int FShadowOffset = 1;
  TColor FShadowColor = clSilver;
};

class TCustomAdvOfficeRadioGroup : public TCustomAdvOfficeGroup {
  RK4T_CLASS(TCustomAdvOfficeRadioGroup, TCustomAdvOfficeGroup)
 public:
  explicit TCustomAdvOfficeRadioGroup(TComponent* AOwner);
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);

 protected:
  TAdvOfficeButton* NewButton() override;
  bool CanArrange() const override;
  void ButtonClick(TObject* Sender) override;
  void ItemsChange(TObject* Sender) override;
  void UpdateButtons() override;

 private:
  int FItemIndex = -1;
  bool FUpdating = false;
};

class TAdvOfficeRadioGroup : public TCustomAdvOfficeRadioGroup {
  RK4T_CLASS(TAdvOfficeRadioGroup, TCustomAdvOfficeRadioGroup)
 public:
  using TCustomAdvOfficeRadioGroup::TCustomAdvOfficeRadioGroup;
  RK4T_PROPERTY(Alignment).Default(taLeftJustify);
  RK4T_PROPERTY(ButtonVertAlign).Default(tlTop);
  RK4T_PROPERTY(Ellipsis);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(PictureContainer);
  RK4T_PROPERTY(ShadowColor).Default(clSilver);
  RK4T_PROPERTY(ShadowOffset).Default(1);
  RK4T_EVENT(OnIsEnabled);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_PROPERTY(Columns).Default(1);
  RK4T_PROPERTY(Items);
  RK4T_PROPERTY(ItemIndex).Default(-1);
};

class TCustomAdvOfficeCheckGroup : public TCustomAdvOfficeGroup {
  RK4T_CLASS(TCustomAdvOfficeCheckGroup, TCustomAdvOfficeGroup)
 public:
  using TCustomAdvOfficeGroup::TCustomAdvOfficeGroup;
  bool GetChecked(int Index) const;
  void SetChecked(int Index, bool Value);
  bool GetReadOnly(int Index) const;
  void SetReadOnly(int Index, bool Value);
  std::uint32_t GetValue() const { return FValue; }
  void SetValue(std::uint32_t Value);

 protected:
  TAdvOfficeButton* NewButton() override;
  void ButtonClick(TObject* Sender) override;
  void Loaded() override;
  void UpdateValue();

 private:
  TCustomAdvOfficeCheckBox* Box(int Index) const;
  std::uint32_t FValue = 0;
};

class TAdvOfficeCheckGroup : public TCustomAdvOfficeCheckGroup {
  RK4T_CLASS(TAdvOfficeCheckGroup, TCustomAdvOfficeCheckGroup)
 public:
  using TCustomAdvOfficeCheckGroup::TCustomAdvOfficeCheckGroup;
  RK4T_PROPERTY(Alignment).Default(taLeftJustify);
  RK4T_PROPERTY(ButtonVertAlign).Default(tlTop);
  RK4T_PROPERTY(Ellipsis);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(PictureContainer);
  RK4T_PROPERTY(ShadowColor).Default(clSilver);
  RK4T_PROPERTY(ShadowOffset).Default(1);
  RK4T_EVENT(OnIsEnabled);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_PROPERTY(Columns).Default(1);
  RK4T_PROPERTY(Items);
};
