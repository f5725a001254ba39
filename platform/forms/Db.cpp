/*
 * Runs a record cursor and its browse, edit and insert states, and passes changes on from a data
 * set to its sources and from each source to its links. Operations such as Post and Refresh check
 * the state, fire the Before handler, call the Internal storage hook, settle cursor and state,
 * notify the links and then fire the After handler. FSources mirrors FDataSet, and FLinks mirrors
 * FDataSource, so both sides of a connection must change together. The in-memory data set at the
 * end supplies the hooks over a vector of strings.
 */
#include "platform/forms/Db.h"

#include <algorithm>

// ---- TDataSet --------------------------------------------------------------------------------------

TDataSet::~TDataSet() {
  Destroying();
  // The sources let go here, while this data set is whole; their links hear it closed.
  FState = dsInactive;
  std::vector<TDataSource*> sources = std::move(FSources);
  FSources.clear();
  for (TDataSource* s : sources) {
    RemoveFreeNotification(s);
    // Cleared before the notification, so a link that asks for its data set in ActiveChanged gets
    // null.
    s->FDataSet = nullptr;
    s->Notify(&TDataLink::ActiveChanged);
  }
}

void TDataSet::Notify(void (TDataLink::*Event)()) {
  // Walks a copy, because a handler may call SetDataSet and change FSources during the loop.
  std::vector<TDataSource*> sources = FSources;
  for (TDataSource* s : sources) s->Notify(Event);
}

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  bool wasActive = FState != dsInactive;
  bool wasEditing = FState == dsEdit || FState == dsInsert;
  // Set before the events, so handlers read the new state. dsEdit to dsBrowse sends only
  // EditingChanged; dsInactive to dsBrowse sends only ActiveChanged.
  FState = Value;
  if (wasActive != (Value != dsInactive)) Notify(&TDataLink::ActiveChanged);
  if (wasEditing != (Value == dsEdit || Value == dsInsert)) Notify(&TDataLink::EditingChanged);
}

void TDataSet::CheckActive() const {
  if (FState == dsInactive) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckModify() const {
  CheckActive();
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // An exception from Post, such as one raised in BeforePost, also stops the move or refresh that
  // called this.
  if (FState == dsEdit || FState == dsInsert) Post();
}

void TDataSet::MoveTo(int Index, bool Bof, bool Eof) {
  // Emptiness is tested first because std::clamp needs an upper bound not below 0. With 3 records,
  // index 5 becomes 2.
  FRecNo = RecordCount() == 0 ? -1 : std::clamp(Index, 0, RecordCount() - 1);
  FBof = Bof || RecordCount() == 0;
  FEof = Eof || RecordCount() == 0;
}

void TDataSet::Open() {
  if (FState != dsInactive) return;
  Fire(BeforeOpen, this);
  // The cursor is placed before the state changes, so links hearing ActiveChanged already find the
  // first record.
  MoveTo(0, true, false);
  SetState(dsBrowse);
  Fire(AfterOpen, this);
}

void TDataSet::Close() {
  if (FState == dsInactive) return;
  Fire(BeforeClose, this);
  // Closing drops unposted edits, unlike moving, which posts them. Cancel must run while the set
  // is still active, since it calls CheckActive.
  if (FState == dsEdit || FState == dsInsert) Cancel();
  FRecNo = -1;
  FBof = FEof = true;
  SetState(dsInactive);
  Fire(AfterClose, this);
}

void TDataSet::First() {
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  MoveTo(0, true, false);
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterScroll, this);
}

void TDataSet::Last() {
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  MoveTo(RecordCount() - 1, false, true);
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterScroll, this);
}

void TDataSet::Prior() {
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  if (FRecNo <= 0) MoveTo(0, true, false);
  else MoveTo(FRecNo - 1, false, false);
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterScroll, this);
}

void TDataSet::Next() {
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  // Reaching the last record does not set Eof; only a further Next does. With 3 records, Next from
  // 1 gives 2 with Eof false, and the next call stays on 2 with Eof true, so a loop until Eof sees
  // the last record.
  if (FRecNo >= RecordCount() - 1) MoveTo(RecordCount() - 1, false, true);
  else MoveTo(FRecNo + 1, false, false);
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterScroll, this);
}

void TDataSet::StartInsert(int Index) {
  CheckBrowseMode();
  CheckModify();
  Fire(BeforeInsert, this);
  // The record must exist before MoveTo clamps to RecordCount: appending to 3 records uses index
  // 3, valid only once the count is 4.
  InternalInsert(Index);
  FInsertedAt = Index;
  MoveTo(Index, false, false);
  InternalEdit(Index);
  SetState(dsInsert);
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterInsert, this);
}

// An empty set has FRecNo -1, which becomes index 0.
void TDataSet::Insert() { StartInsert(std::max(FRecNo, 0)); }

void TDataSet::Append() {
  CheckActive();
  StartInsert(RecordCount());
}

void TDataSet::Edit() {
  CheckModify();
  if (FState == dsEdit || FState == dsInsert) return;
  // With nothing to edit, a new record is started, and the insert handlers fire instead of the
  // edit ones.
  if (IsEmpty()) {
    Insert();
    return;
  }
  if (FRecNo < 0) MoveTo(0, true, false);  // records came after the cursor was placed
  Fire(BeforeEdit, this);
  InternalEdit(FRecNo);
  SetState(dsEdit);
  Fire(AfterEdit, this);
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
  Fire(BeforePost, this);
  // Storage is written while still in the editing state, so if this throws, the state and
  // FInsertedAt are kept and Cancel still works.
  InternalPost(FRecNo);
  FInsertedAt = -1;
  SetState(dsBrowse);
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterPost, this);
}

void TDataSet::Cancel() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  Fire(BeforeCancel, this);
  InternalCancel(FRecNo);
  // Only an inserted record is removed. The cursor keeps its index, now the record pushed up by
  // the insert; after a cancelled append to 3 records, index 3 is clamped to 2.
  if (FState == dsInsert && FInsertedAt >= 0) {
    InternalDelete(FInsertedAt);
    MoveTo(FInsertedAt, false, false);
  }
  FInsertedAt = -1;
  SetState(dsBrowse);
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterCancel, this);
}

void TDataSet::Delete() {
  CheckModify();
  // An unposted new record is simply cancelled, so the cancel handlers fire and the delete
  // handlers do not.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (IsEmpty()) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  Fire(BeforeDelete, this);
  InternalDelete(FRecNo);
  SetState(dsBrowse);
  // The same index now holds the following record. Deleting index 2 of 3 leaves 2 records, so the
  // cursor goes to 1 with Eof true.
  MoveTo(FRecNo, false, FRecNo >= RecordCount());
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterDelete, this);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  Fire(BeforeRefresh, this);
  InternalRefresh();
  // Clamps the old index to the new count: index 4 becomes 2 if 3 records remain.
  MoveTo(FRecNo, FBof, FEof);
  Notify(&TDataLink::DataSetChanged);
  Fire(AfterRefresh, this);
}

// ---- TDataSource -----------------------------------------------------------------------------------

TDataSource::~TDataSource() {
  Destroying();
  // Copied because SetDataSource erases each link from FLinks.
  std::vector<TDataLink*> links = FLinks;
  for (TDataLink* l : links) l->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

TDataSetState TDataSource::State() const { return FDataSet && FEnabled ? FDataSet->State() : dsInactive; }

void TDataSource::SetDataSet(TDataSet* Value) {
  if (FDataSet == Value) return;
  if (FDataSet) {
    std::erase(FDataSet->FSources, this);
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = Value;
  if (FDataSet) {
    FDataSet->FSources.push_back(this);
    FDataSet->FreeNotification(this);
  }
  Notify(&TDataLink::ActiveChanged);
}

void TDataSource::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Notify(&TDataLink::ActiveChanged);
}

void TDataSource::Notify(void (TDataLink::*Event)()) {
  std::vector<TDataLink*> links = FLinks;
  for (TDataLink* l : links)
    if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end()) (l->*Event)();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) {
    // Heard before the data set's own destructor: it is still whole.
    std::erase(FDataSet->FSources, this);
    FDataSet = nullptr;
    Notify(&TDataLink::ActiveChanged);
  }
}

// ---- TDataLink -------------------------------------------------------------------------------------

TDataLink::~TDataLink() {
  // Leaves without calling ActiveChanged, since the derived part that would handle it is already
  // destroyed.
  if (FDataSource) std::erase(FDataSource->FLinks, this);
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (FDataSource == Value) return;
  bool wasActive = Active();
  if (FDataSource) std::erase(FDataSource->FLinks, this);
  FDataSource = Value;
  if (FDataSource) FDataSource->FLinks.push_back(this);
  // Compares activity before and after, so switching between two active sources raises no event.
  if (wasActive != Active()) ActiveChanged();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->GetDataSet() : nullptr; }

bool TDataLink::Active() const { return FDataSource && FDataSource->State() != dsInactive; }

bool TDataLink::Editing() const {
  TDataSetState s = FDataSource ? FDataSource->State() : dsInactive;
  return s == dsEdit || s == dsInsert;
}

// ---- TMemoryDataSet --------------------------------------------------------------------------------

void TMemoryDataSet::InternalInsert(int Index) { Records.insert(Records.begin() + Index, std::string()); }

void TMemoryDataSet::InternalDelete(int Index) { Records.erase(Records.begin() + Index); }

// Edits work on this copy; the stored record stays as it was until InternalPost writes the buffer
// back.
void TMemoryDataSet::InternalEdit(int Index) { Buffer = Records[std::size_t(Index)]; }

void TMemoryDataSet::InternalPost(int Index) { Records[std::size_t(Index)] = Buffer; }

void TMemoryDataSet::InternalCancel(int) { Buffer.clear(); }

void TMemoryDataSet::InternalRefresh() {
  // Calling an empty std::function would throw, so the handler is optional.
  if (OnRefresh) OnRefresh();
}

RK4T_PUBLISHED(TDataSet)
RK4T_PUBLISHED(TDataSource)
RK4T_PUBLISHED(TMemoryDataSet)
