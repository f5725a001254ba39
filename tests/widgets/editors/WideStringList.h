#pragma once
// A TWideStrings kept in memory, for the tests and the fuzz target of the list's text forms: it
// records its update states and can be made to refuse an insertion.
#include <utility>
#include <vector>

#include "widgets/editors/WideStrings.h"

class TMemoryWideStrings : public TWideStrings {
 public:
  WideString Get(int Index) const override { return FItems.at(size_t(Index)).first; }
  int GetCount() const override { return int(FItems.size()); }
  TObject* GetObject(int Index) const override { return FItems.at(size_t(Index)).second; }
  void PutObject(int Index, TObject* AObject) override { FItems.at(size_t(Index)).second = AObject; }
  void Clear() override { FItems.clear(); }
  void Delete(int Index) override { FItems.erase(FItems.begin() + Checked(Index, 0)); }
  void Insert(int Index, const WideString& S) override {
    if (FailAfter >= 0 && FailAfter-- == 0) throw EOutOfResources("Unable to insert a line");
    FItems.insert(FItems.begin() + Checked(Index, 1), {S, nullptr});
  }
  std::vector<WideString> Items() const {
    std::vector<WideString> out;
    for (auto& i : FItems) out.push_back(i.first);
    return out;
  }

  int FailAfter = -1;             // insertions allowed before one raises; -1: never
  std::vector<bool> UpdateStates;  // each SetUpdateState call

 protected:
  void SetUpdateState(bool Updating) override { UpdateStates.push_back(Updating); }

 private:
  int Checked(int Index, int Extra) const {
    if (Index < 0 || Index >= GetCount() + Extra) Error("List index out of bounds (%d)", Index);
    return Index;
  }
  std::vector<std::pair<WideString, TObject*>> FItems;
};
