#pragma once
// The data-access framework of the class library, as small as its users need it: a data set (a
// cursor over records with browse, edit and insert states), a data source that publishes one data
// set to controls, and the data link through which a control follows it.
//
// Rules a caller can rely on:
// - A closed data set is dsInactive; Open makes it dsBrowse on its first record. Edit makes it
//   dsEdit, Insert and Append dsInsert (a new record before the current one, or after the last);
//   Post keeps the record, Cancel drops what was edited (an inserted record goes), both back to
//   dsBrowse. Moving (First, Prior, Next, Last) or Refresh while editing posts first.
// - Bof is true after Open and First, and after Prior on the first record; Eof after Last and
//   after Next on the last record. An empty data set is both Bof and Eof.
// - Errors raise EDatabaseError: an operation on a closed data set ("Cannot perform this operation
//   on a closed dataset"), Edit, Insert, Append or Delete on a read-only one ("Cannot modify a
//   read-only dataset"), Delete on an empty one ("Cannot perform this operation on an empty
//   dataset"), Post outside editing ("Dataset not in edit or insert mode").
// - BeforeX handlers run before each operation X and may stop it by raising (Abort); AfterX
//   handlers after it.
// - Each link of each source hears: ActiveChanged when its data set opens or closes (or the source
//   changes its data set, or its enabled state), EditingChanged when editing starts or ends, and
//   DataSetChanged after a move, a post, a cancel, a delete or a refresh.
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/rtl/Exceptions.h"

RK4T_DECLARE_EXCEPTION(EDatabaseError, Exception);

RK4T_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert)

class TDataSet;
class TDataSource;
class TDataLink;
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

class TDataSet : public TComponent {
  RK4T_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner) : TComponent(AOwner) {}
  ~TDataSet() override;

  void Open();
  void Close();
  bool GetActive() const { return FState != dsInactive; }
  void SetActive(bool Value) { Value ? Open() : Close(); }
  TDataSetState State() const { return FState; }
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const { return RecordCount() == 0; }
  virtual bool CanModify() const { return !FReadOnly; }
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // The current record from 0; -1 when there is none.
  int RecNo() const { return FRecNo; }
  virtual int RecordCount() const = 0;

  void First();
  void Prior();
  void Next();
  void Last();
  void Insert();
  void Append();
  void Delete();
  void Edit();
  void Post();
  void Cancel();
  void Refresh();

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
  TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeRefresh, AfterRefresh;

 protected:
  // The storage: a new empty record at Index (the current one moves up), dropping a record, keeping
  // or dropping what was edited on the current record, reading the records again.
  virtual void InternalInsert(int Index) = 0;  // then InternalEdit of the new record
  virtual void InternalDelete(int Index) = 0;
  virtual void InternalEdit(int) {}
  virtual void InternalPost(int) {}
  virtual void InternalCancel(int) {}
  virtual void InternalRefresh() {}

 private:
  friend class TDataSource;
  void CheckActive() const;
  void CheckModify() const;
  void CheckBrowseMode();
  void SetState(TDataSetState Value);
  void MoveTo(int Index, bool Bof, bool Eof);
  void StartInsert(int Index);
  void Notify(void (TDataLink::*Event)());
  static void Fire(const TDataSetNotifyEvent& Event, TDataSet* Sender) {
    if (Event) Event(Sender);
  }

  TDataSetState FState = dsInactive;
  bool FBof = true, FEof = true, FReadOnly = false;
  int FRecNo = -1;
  int FInsertedAt = -1;
  std::vector<TDataSource*> FSources;
};

class TDataSource : public TComponent {
  RK4T_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner) : TComponent(AOwner) {}
  ~TDataSource() override;
  TDataSet* GetDataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // dsInactive without an open data set or while disabled.
  TDataSetState State() const;

  RK4T_PROPERTY(DataSet);
  RK4T_PROPERTY(Enabled).Default(true);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void Notify(void (TDataLink::*Event)());
  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  std::vector<TDataLink*> FLinks;
};

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  // A source, enabled, with an open data set.
  bool Active() const;
  // Active and the data set is being edited or inserted into.
  bool Editing() const;

 protected:
  friend class TDataSource;
  friend class TDataSet;
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void DataSetChanged() {}

 private:
  TDataSource* FDataSource = nullptr;
};

// A data set held in memory: one text per record. For tests and small lists.
class TMemoryDataSet : public TDataSet {
  RK4T_CLASS(TMemoryDataSet, TDataSet)
 public:
  explicit TMemoryDataSet(TComponent* AOwner) : TDataSet(AOwner) {}
  std::vector<std::string> Records;
  // The current record's text while it is edited; Post keeps it, Cancel drops it.
  std::string Buffer;
  int RecordCount() const override { return int(Records.size()); }
  // Called by Refresh; may change Records.
  std::function<void()> OnRefresh;

 protected:
  void InternalInsert(int Index) override;
  void InternalDelete(int Index) override;
  void InternalEdit(int Index) override;
  void InternalPost(int Index) override;
  void InternalCancel(int Index) override;
  void InternalRefresh() override;
};
