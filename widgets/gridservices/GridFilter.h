#pragma once
// The grid's column filter: a collection of per-column conditions that FilterActive applies.
//
// Rules a user can check:
// - A row passes when the running result, True before the first condition, is True after every
//   condition has joined its match by its Operation (foSHORT stops at the first failing one);
//   OnCustomFilter has the last word.
// - The tested text is the cell's displayed text (fcVirtual), stored text (fcNormal), text without
//   markup (fcStripHTML) or CalcCell's text (fcCalculated); encoded wide text is decoded first; a
//   Prefix at its start and a Suffix whose first occurrence ends the text are cut off.
// - A condition the expression matcher cannot evaluate counts as no match.
// - Switching the filter on hides the failing rows between the fixed rows and the fixed footers in
//   one step; switching it off brings back every hidden row at its old place.
// - Insert appends whatever index it is given; GetColFilter adds a condition for a column without one.
#include "platform/classes/Collection.h"

RK4T_ENUM(TFilterCells, fcVirtual, fcNormal, fcStripHTML, fcCalculated)
RK4T_ENUM(TFilterOperation, foSHORT, foNONE, foAND, foXOR, foOR)

class TFilterData : public TCollectionItem {
  RK4T_CLASS(TFilterData, TCollectionItem)
 public:
  explicit TFilterData(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(const TPersistent* Source) override;

  short GetColumn() const { return FColumn; }
  void SetColumn(short Value) { FColumn = Value; }
  AnsiString GetCondition() const { return FCondition; }
  void SetCondition(const AnsiString& Value) { FCondition = Value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  TFilterCells GetData() const { return FData; }
  void SetData(TFilterCells Value) { FData = Value; }
  AnsiString GetPrefix() const { return FPrefix; }
  void SetPrefix(const AnsiString& Value) { FPrefix = Value; }
  AnsiString GetSuffix() const { return FSuffix; }
  void SetSuffix(const AnsiString& Value) { FSuffix = Value; }
  TFilterOperation GetOperation() const { return FOperation; }
  void SetOperation(TFilterOperation Value) { FOperation = Value; }

  RK4T_PROPERTY(Column).NoDefault();
  RK4T_PROPERTY(Condition);
  RK4T_PROPERTY(CaseSensitive).Default(true);
  RK4T_PROPERTY(Data).Default(fcVirtual);
  RK4T_PROPERTY(Prefix);
  RK4T_PROPERTY(Suffix);
  RK4T_PROPERTY(Operation).NoDefault();

 private:
  short FColumn = 0;
  AnsiString FCondition, FPrefix, FSuffix;
  bool FCaseSensitive = true;
  TFilterCells FData = fcVirtual;
  TFilterOperation FOperation = foSHORT;
};

class TFilter : public TCollection {
  RK4T_CLASS(TFilter, TCollection)
 public:
  explicit TFilter(TPersistent* AOwner) : TCollection(TFilterData::StaticClass()), FOwner(AOwner) {}
  TFilterData* Add() { return static_cast<TFilterData*>(TCollection::Add()); }
  // The index is not used: the new condition goes to the end.
  TFilterData* Insert(int) { return Add(); }
  TFilterData* GetItems(int Index) const { return static_cast<TFilterData*>(Items(Index)); }
  void SetItems(int Index, const TFilterData* Value) { SetItem(Index, Value); }
  TFilterData* GetColFilter(int Col);
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};
