#pragma once
// The dock panel: an aligned strip at one side of a form whose rows hold docked toolbars.
//
// Rules a user can check:
// - Rows run along the panel (left to right on a top or bottom panel, top to bottom on a left or
//   right one) and are stacked across it, 1 pixel apart and 1 pixel from the panel's ends; a row is
//   at least 26 pixels thick. Toolbars in a row keep their order and stand at least 2 pixels apart
//   and from the row's ends while the row can hold them.
// - A toolbar that does not fit first moves into free room in front of it, then shrinks (last
//   first, down to its minimum width); shrunk toolbars grow back up to their maximum width as soon
//   as room is free again.
// - A full-size toolbar stands alone in its row, as long as the row (less the gaps).
// - The panel is as thick as its rows (3 pixels with none); a bottom panel grows upwards and a right
//   panel leftwards, keeping their outer edge. With LockHeight the panel keeps its rows and size
//   once loaded: a toolbar that fits no existing row is refused.
// - Moving a docked toolbar: 3 to 5 pixels above its row (when the row holds others) starts a new
//   row above, more than 6 pixels above moves it into the row there, 3 to 5 below starts a row below,
//   more than 5 below moves it into a later row; anything else snaps back to its row. Along the row
//   it pushes and shrinks its neighbours and changes places with the one in front when dragged to
//   within 5 pixels of its left edge.
// - A docked toolbar in no row (or one whose row has gone) takes the bounds it is given.
// - A dock panel cannot be put on another dock panel or on a toolbar ("Invalid Parent").
#include <memory>

#include "platform/classes/Collection.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

class TAdvDockPanel;
class TRowCollection;

// One row of a dock panel: its toolbars in order along the row and its rectangle on the panel.
class TRowCollectionItem : public TCollectionItem {
  RK4T_CLASS(TRowCollectionItem, TCollectionItem)
 public:
  explicit TRowCollectionItem(TCollection* Collection);
  ~TRowCollectionItem() override;

  TDbgList* RowToolBars() const { return FRowToolBars.get(); }
  int AddToolBar(TAdvCustomToolBar* ToolBar);
  void RemoveToolBar(TAdvCustomToolBar* ToolBar, bool DeleteIfEmpty);
  void ArrangeToolBars();
  int GetHeight() const;
  TRect GetRowRect() const { return FRowRect; }
  void SetRowRect(const TRect& R) { FRowRect = R; }
  int GetSpace(TAdvCustomToolBar* ToolBar1, TAdvCustomToolBar* ToolBar2) const;
  bool IsAllowed(TAdvCustomToolBar* ToolBar) const;
  void SetToolBarLeftAndWidth(TAdvCustomToolBar* ToolBar, int& ALeft, int& AWidth);
  void SetToolBarTopAndHeight(TAdvCustomToolBar* ToolBar, int& ATop, int& AHeight);

 private:
  TRowCollection* Rows() const;
  TAdvDockPanel* Panel() const;
  bool Horizontal() const;
  TAdvCustomToolBar* At(int I) const { return static_cast<TAdvCustomToolBar*>(FRowToolBars->Get(I)); }
  // Along the row: position, length, and the row's two ends.
  int Pos(TAdvCustomToolBar* T) const;
  int Len(TAdvCustomToolBar* T) const;
  int RowStart() const;
  int RowEnd() const;
  void Shift(int A, int B, int D);
  void Resize(TAdvCustomToolBar* T, int Pos, int Len);
  void MakeRoomInFront(int K, int& S);
  void MoveAlong(TAdvCustomToolBar* ToolBar, int& APos, int& ALen, bool Horizontal);

  std::unique_ptr<TDbgList> FRowToolBars;
  TRect FRowRect;
};

class TRowCollection : public TCollection {
  RK4T_CLASS(TRowCollection, TCollection)
 public:
  explicit TRowCollection(TAdvDockPanel* Owner);
  TRowCollectionItem* Add();
  TRowCollectionItem* Insert(int Index);
  TRowCollectionItem* GetItem(int Index) const { return static_cast<TRowCollectionItem*>(Items(Index)); }
  TPersistent* GetOwner() const override;
  TAdvDockPanel* Panel() const { return FPanel; }
  void DeleteMeIfEmpty(TRowCollectionItem* Row);
  int IsToolBarAlreadyAdded(TAdvCustomToolBar* ToolBar) const;
  void MoveToolBarToRow(TAdvCustomToolBar* ToolBar, int ARow);
  void SetParentSize();
  void SetRowsPosition();
  void SetToolBarFullSize(TAdvCustomToolBar* ToolBar);
  void SetToolBarLeftAndWidth(TAdvCustomToolBar* ToolBar, int& ALeft, int& AWidth);
  void SetToolBarTopAndHeight(TAdvCustomToolBar* ToolBar, int& ATop, int& AHeight);
  void UpdateToolBarVisibility(TAdvCustomToolBar* ToolBar);
  bool RowsMayBeCreated() const;
  bool ValidRow(int Index) const { return Index >= 0 && Index < Count(); }

  static constexpr int ToolBarGap = 2;
  static constexpr int RowGap = 1;

 private:
  void MoveAcross(TAdvCustomToolBar* ToolBar, int& ACross, int& AThick, bool Horizontal);
  TAdvDockPanel* FPanel;
};

class TAdvDockPanel : public TCustomControl, public IAdvToolBarHost, public IAdvToolBarStylerClient {
  RK4T_CLASS(TAdvDockPanel, TCustomControl)
 public:
  using TDockAlign = advtoolbar::TDockAlign;
  explicit TAdvDockPanel(TComponent* AOwner);
  ~TAdvDockPanel() override;
  advtoolbar::TToolBarHostKind ToolBarHostKind() const override { return advtoolbar::TToolBarHostKind::DockPanel; }

  int AddToolBar(TAdvCustomToolBar* ToolBar);
  void RemoveToolBar(TAdvCustomToolBar* ToolBar);
  void SetToolBarBounds(TAdvCustomToolBar* ToolBar, int& ALeft, int& ATop, int& AWidth, int& AHeight);
  void SetToolBarFullSize(TAdvCustomToolBar* ToolBar) { FRows->SetToolBarFullSize(ToolBar); }
  void UpdateToolBarVisibility(TAdvCustomToolBar* ToolBar);
  int IsAllowedInAnyRow(TAdvCustomToolBar* ToolBar) const;
  // Whether AddToolBar would take the toolbar: a locked, loaded panel only into a row that allows it.
  bool CanTake(TAdvCustomToolBar* ToolBar) const;
  // Where the panel keeps its rows; its Enabled, Key and Location go to the toolbars it holds.
  advtoolbar::TPersistence* GetPersistence() const { return FPersistence.get(); }
  void SetPersistence(advtoolbar::TPersistence* Value);
  void SaveToolBarsPosition();
  void LoadToolBarsPosition();
  int GetHiddenToolBarCount() const { return FHiddenToolBars->Count(); }
  int GetAdvToolBarCount() const { return FToolBars->Count(); }
  TAdvCustomToolBar* GetAdvToolBars(int Index) const { return static_cast<TAdvCustomToolBar*>(FToolBars->GetItemsEx(Index)); }
  int GetRowCount() const { return FRows->Count(); }
  TRowCollection* Rows() const { return FRows.get(); }
  TBitmap* GetMyImage() const { return FImage.get(); }
  bool PanelLoaded() const { return FPanelLoaded; }
  bool Horizontal() const { return advtoolbar::IsHorizontal(FAlign); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  TDockAlign GetAlign() const { return FAlign; }
  void SetAlign(TDockAlign Value);
  int GetMinimumSize() const { return FMinimumSize; }
  void SetMinimumSize(int Value);
  bool GetLockHeight() const { return FLockHeight; }
  void SetLockHeight(bool Value) { FLockHeight = Value; }
  TPopupMenu* GetPopupMenuEx() const { return dynamic_cast<TPopupMenu*>(GetPopupMenu()); }
  void SetPopupMenuEx(TPopupMenu* Value);
  TCustomAdvToolBarStyler* GetToolBarStyler() const override { return FToolBarStyler; }
  void SetToolBarStyler(TCustomAdvToolBarStyler* Value) override;
  TCustomAdvToolBarStyler* ActiveStyler() const { return FActiveStyler; }
  bool GetUseRunTimeHeight() const { return FUseRunTimeHeight; }
  void SetUseRunTimeHeight(bool Value);
  AnsiString GetVersion() const { return "3.0.7.2"; }
  void SetVersion(const AnsiString&) {}
  void UpdateMe(int Kind) override;
  void SetParent(TWinControl* AParent) override;

  RK4T_PROPERTY_EX(Align, GetAlign, SetAlign).Default(advtoolbar::daTop);
  RK4T_PROPERTY(MinimumSize).Default(3);
  RK4T_PROPERTY(Persistence);
  RK4T_PROPERTY(LockHeight).Default(false);
  RK4T_PROPERTY_EX(PopupMenu, GetPopupMenuEx, SetPopupMenuEx);
  RK4T_PROPERTY(ToolBarStyler);
  RK4T_PROPERTY(UseRunTimeHeight).Default(false);
  RK4T_PROPERTY(Version).Stored(false);

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  void Unlist(TAdvCustomToolBar* ToolBar);
  void OnPersistenceChange(TObject* Sender);
  void SharePersistence(TAdvCustomToolBar* ToolBar) const;
  std::unique_ptr<advtoolbar::TPersistence> FPersistence;
  std::unique_ptr<TBitmap> FImage;
  TDockAlign FAlign = advtoolbar::daTop;
  TCustomAdvToolBarStyler* FInternalStyler = nullptr;  // owned as a component
  TCustomAdvToolBarStyler* FToolBarStyler = nullptr;
  TCustomAdvToolBarStyler* FActiveStyler = nullptr;
  std::unique_ptr<TRowCollection> FRows;
  std::unique_ptr<TDbgList> FToolBars, FHiddenToolBars;
  int FMinimumSize = 3;
  bool FLockHeight = false;
  bool FUseRunTimeHeight = false;
  bool FPanelLoaded = false;
};
