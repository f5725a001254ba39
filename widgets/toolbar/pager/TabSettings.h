#pragma once
// The pager's tab strip settings, its scroll counter and its tab groups.
//
// Rules a user can check:
// - TATBTabSettings: LeftMargin 4, RightMargin 4, Height 26, StartMargin 60, EndMargin 0, Spacing 4;
//   the spacing and margin floors (3) have no property. A setter notifies only on a change. Assign
//   copies the margins, Height, StartMargin and EndMargin, never Spacing.
// - TATBTabScroller: SetMin only when Max >= the value, SetMax only when the value >= Min;
//   SetPosition takes any value. CanGoBack is Min < Position, CanGoForward Position < Max.
// - A tab belongs to the first group in collection order whose TabIndexStart <= index <=
//   TabIndexEnd; groups may overlap. A group whose end lies before its start groups no tab.
// - A group item's setters notify the collection only on a change; adding, deleting or moving
//   items notifies nobody. Assign copies Caption, ImageIndex, TabIndexStart and TabIndexEnd.
#include <memory>

#include "platform/classes/Collection.h"
#include "platform/forms/Controls.h"
#include "widgets/toolbar/styling/ToolBarAppearance.h"

class TATBTabSettings : public TPersistent {
  RK4T_CLASS(TATBTabSettings, TPersistent)
 public:
  TATBTabSettings() = default;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(int, LeftMargin)
  RK4T_TB_ON_CHANGE(int, RightMargin)
  RK4T_TB_ON_CHANGE(int, Height)
  RK4T_TB_ON_CHANGE(int, StartMargin)
  RK4T_TB_ON_CHANGE(int, EndMargin)
  RK4T_TB_ON_CHANGE(int, Spacing)
  int SpacingFloor() const { return FSpacingFloor; }
  int MarginFloor() const { return FMarginFloor; }

  TNotifyEvent OnChange;
  void Changed() {
    if (OnChange) OnChange(this);
  }

  RK4T_PROPERTY(LeftMargin).Default(4);
  RK4T_PROPERTY(RightMargin).Default(4);
  RK4T_PROPERTY(Height).Default(26);
  RK4T_PROPERTY(StartMargin).Default(60);
  RK4T_PROPERTY(EndMargin).NoDefault();
  RK4T_PROPERTY(Spacing).Default(4);

 private:
  int FLeftMargin = 4, FRightMargin = 4, FHeight = 26, FStartMargin = 60, FEndMargin = 0, FSpacing = 4;
  int FSpacingFloor = 3, FMarginFloor = 3;
};

// Views of the tab strip: Min 0, Max the number of further views, Position the current one.
class TATBTabScroller {
 public:
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  bool Visible() const { return FVisible; }
  void SetMin(int Value) {
    if (FMax >= Value) FMin = Value;
  }
  void SetMax(int Value) {
    if (Value >= FMin) FMax = Value;
  }
  void SetPosition(int Value) { FPosition = Value; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool CanGoBack() const { return FMin < FPosition; }
  bool CanGoForward() const { return FPosition < FMax; }

 private:
  int FMin = 0, FMax = 0, FPosition = 0;
  bool FVisible = false;
};

class TTabGroups;

class TTabGroupItem : public TCollectionItem {
  RK4T_CLASS(TTabGroupItem, TCollectionItem)
 public:
  explicit TTabGroupItem(TCollection* Collection);
  ~TTabGroupItem() override;
  void Assign(const TPersistent* Source) override;

  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  WideString GetWideCaption() const { return FWideCaption; }
  void SetWideCaption(const WideString& Value);
  TAlignment GetCaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment Value);
  bool GetDefaultAppearance() const { return FDefaultAppearance; }
  void SetDefaultAppearance(bool Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int GetTabIndexStart() const { return FTabIndexStart; }
  void SetTabIndexStart(int Value);
  int GetTabIndexEnd() const { return FTabIndexEnd; }
  void SetTabIndexEnd(int Value);
  TGroupAppearance* GetGroupAppearance() const { return FGroupAppearance.get(); }
  void SetGroupAppearance(TGroupAppearance* Value) { FGroupAppearance->Assign(Value); }
  // Whether the group's tab range is well formed (both ends set, end not before start).
  bool ValidRange() const { return FTabIndexStart >= 0 && FTabIndexEnd >= 0 && FTabIndexEnd >= FTabIndexStart; }

  RK4T_PROPERTY(Caption).Default("");
  RK4T_PROPERTY(CaptionAlignment).Default(taLeftJustify);
  RK4T_PROPERTY(DefaultAppearance).Default(true);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(TabIndexStart).Default(-1);
  RK4T_PROPERTY(TabIndexEnd).Default(-1);
  RK4T_PROPERTY(GroupAppearance);

 private:
  void UpdateChange();
  AnsiString FCaption;
  WideString FWideCaption;
  TAlignment FCaptionAlignment = taLeftJustify;
  bool FDefaultAppearance = true;
  int FImageIndex = -1, FTabIndexStart = -1, FTabIndexEnd = -1;
  std::unique_ptr<TGroupAppearance> FGroupAppearance;
};

class TTabGroups : public TCollection {
  RK4T_CLASS(TTabGroups, TCollection)
 public:
  explicit TTabGroups(TPersistent* Owner);
  TTabGroupItem* Add() { return static_cast<TTabGroupItem*>(TCollection::Add()); }
  TTabGroupItem* Insert(int Index) { return static_cast<TTabGroupItem*>(TCollection::Insert(Index)); }
  TTabGroupItem* GetItem(int Index) const { return static_cast<TTabGroupItem*>(Items(Index)); }
  void SetItem(int Index, TTabGroupItem* Value) { TCollection::SetItem(Index, Value); }
  TPersistent* GetOwner() const override { return FOwner; }
  void UpdateChange() {
    if (OnChange) OnChange(this);
  }
  // The first group that spans Index, -1 when none.
  int GroupOf(int Index) const;

  TNotifyEvent OnChange;

 private:
  TPersistent* FOwner;
};
