#pragma once
// TAdvGridUndoRedo: the history of a grid's cell edits, linked through the grid's UndoRedo. Every
// accepted edit is one change (cell, text before, text after); Undo puts the text before back, Redo
// the text after; changes between StartSequence and StopSequence go back and forth as one step.
//
// Rules a user can check:
// - ChangePos counts the applied items: 0 nothing applied, Changes->Count() everything. A new change
//   or marker sets it to the count; items undone before stay in the history (two undos of c1, c2 and
//   a new c3 leave c1, c2, c3 with ChangePos 3).
// - MaxLevel > 0 bounds the history: before a change is added, the oldest changes go until fewer
//   than MaxLevel items are left. A closed sequence goes as a whole (never only its opening marker);
//   a sequence still open is kept. Markers themselves add without the bound.
// - Undo and Redo put back exactly the cells a change touched, by their real coordinates, whatever
//   merges, splits, moves or hidden columns came between: a change recorded for a block is its base
//   cell's, and a cell that a block covers since gets its own text back under the block (the text it
//   shows again once split). No validation, nothing recorded; the focus moves to the cell when it
//   is still inside the grid; a cell that is no longer inside is passed over.
// - A marker met on its own moves ChangePos past it and does nothing else.
// - Changes keep real rows and columns (hidden rows counted), so that hiding moves none of them;
//   a change in a hidden row goes back into it. Rows and columns the grid inserts or removes move
//   the changes with their cells, and the changes of removed ones go. Sorting, grouping,
//   ungrouping and loading a file empty the history. A row or column moved takes its changes
//   along (and the rows a paste added), so that undo goes back into the cell that was edited.
// - A paste that added rows records them: undoing it removes them, redoing adds them back before
//   its cells are written again.
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"

class TBaseGrid;

class TUndoRedoItem : public TCollectionItem {
  RK4T_CLASS(TUndoRedoItem, TCollectionItem)
 public:
  explicit TUndoRedoItem(TCollection* Collection) : TCollectionItem(Collection) {}
  int GetRow() const { return FRow; }
  void SetRow(int Value) { FRow = Value; }
  int GetCol() const { return FCol; }
  void SetCol(int Value) { FCol = Value; }
  AnsiString GetValue() const { return FValue; }
  void SetValue(const AnsiString& Value) { FValue = Value; }
  AnsiString GetOrigValue() const { return FOrigValue; }
  void SetOrigValue(const AnsiString& Value) { FOrigValue = Value; }
  bool GetSequenceStart() const { return FSequenceStart; }
  void SetSequenceStart(bool Value) { FSequenceStart = Value; }
  bool GetSequenceStop() const { return FSequenceStop; }
  void SetSequenceStop(bool Value) { FSequenceStop = Value; }
  bool GetRowAdded() const { return FRowAdded; }
  void SetRowAdded(bool Value) { FRowAdded = Value; }
  // A sequence marker carries no cell; a row added is no marker.
  bool IsMarker() const { return !FRowAdded && (FCol < 0 || FRow < 0); }

  RK4T_PROPERTY(Value).NoDefault();
  RK4T_PROPERTY(OrigValue).NoDefault();
  RK4T_PROPERTY(Col).NoDefault();
  RK4T_PROPERTY(Row).NoDefault();
  RK4T_PROPERTY(SequenceStart).NoDefault();
  RK4T_PROPERTY(SequenceStop).NoDefault();

 private:
  int FRow = 0, FCol = 0;
  AnsiString FValue, FOrigValue;
  bool FSequenceStart = false, FSequenceStop = false, FRowAdded = false;
};

class TUndoRedoCollection : public TCollection {
  RK4T_CLASS(TUndoRedoCollection, TCollection)
 public:
  TUndoRedoCollection() : TCollection(TUndoRedoItem::StaticClass()) {}
  TUndoRedoItem* Add() { return static_cast<TUndoRedoItem*>(TCollection::Add()); }
  TUndoRedoItem* GetItem(int Index) const { return static_cast<TUndoRedoItem*>(Items(Index)); }
};

// OrigValue is the cell's text now, NewValue the text about to be stored.
using TAdvGridUndoRedoEvent = std::function<void(TObject* Sender, TBaseGrid* Grid, int Col, int Row,
                                                 const AnsiString& OrigValue, const AnsiString& NewValue)>;

class TAdvGridUndoRedo : public TComponent {
  RK4T_CLASS(TAdvGridUndoRedo, TComponent)
 public:
  explicit TAdvGridUndoRedo(TComponent* AOwner);
  ~TAdvGridUndoRedo() override;

  // ACol is a real column, ARow a shown one.
  virtual void RegisterChange(int ACol, int ARow, const AnsiString& NewValue, const AnsiString& OrigValue);
  // The same by real row (a hidden row's too).
  void RegisterRealChange(int ACol, int ARealRow, const AnsiString& NewValue, const AnsiString& OrigValue);
  virtual void StartSequence();
  virtual void StopSequence();
  void Undo();
  void Redo();
  bool CanUndo() const { return FChangePos > 0 && FChangePos <= FChanges->Count(); }
  bool CanRedo() const { return FChangePos < FChanges->Count(); }
  // Empties the history; ChangePos stays until the next change or marker.
  void Reset();
  // The grid's rows and columns changed (real indices; rows removed ascending).
  void RowsInserted(int ARealRow, int ACount);
  void RowsRemoved(const std::vector<int>& ARealRows);
  void ColsInserted(int ACol, int ACount);
  void ColsRemoved(int ACol, int ACount);
  // Rows or columns moved: each change's real row (column) becomes the one NewIndex gives.
  void RowsMoved(const std::function<int(int)>& NewIndex);
  void ColsMoved(const std::function<int(int)>& NewIndex);
  // A row (real index) the open sequence added to the grid.
  void RowAdded(int ARealRow);
  // Undo or Redo is writing: what the grid changes then is the history's own doing.
  bool Applying() const { return FApplying; }

  TUndoRedoCollection* Changes() const { return FChanges.get(); }
  TBaseGrid* LinkedGrid() const { return FLinkedGrid; }
  int ChangePos() const { return FChangePos; }
  int GetMaxLevel() const { return FMaxLevel; }
  void SetMaxLevel(int Value) { FMaxLevel = Value; }

  TAdvGridUndoRedoEvent OnUndo;
  TAdvGridUndoRedoEvent OnRedo;

  RK4T_PROPERTY(MaxLevel).NoDefault();
  RK4T_EVENT(OnUndo);
  RK4T_EVENT(OnRedo);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TBaseGrid;
  void AddMarker(bool Start);
  // Drops the oldest changes until the bound leaves room for one more.
  void Trim();
  // Writes the item's text before (Undoing) or after into its cell and moves the focus there, or
  // removes (adds back) a row the sequence added. False when nothing was written (a marker, or a
  // row the grid no longer has).
  bool Apply(const TUndoRedoItem* Item, bool Undoing);
  // Drops the change at Index (ChangePos follows).
  void DropChange(int Index);

  std::unique_ptr<TUndoRedoCollection> FChanges;
  TBaseGrid* FLinkedGrid = nullptr;
  int FChangePos = 0;
  int FMaxLevel = 0;
  bool FApplying = false;
};
