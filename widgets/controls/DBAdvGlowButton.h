#pragma once
// The data-aware glow button: a glow button bound to a data source that performs one operation on
// its data set when clicked, enables itself from the data set's state and shows a 16 x 16 glyph of
// its operation.
//
// Rules a user can check:
// - Operations: first, prior, next, last, insert, append, delete, edit, post, cancel, refresh
//   (dbCustom performs none). Choosing one sets the states that disable the button:
//     first, prior:    at the beginning, editing, empty
//     next, last:      at the end, editing, empty
//     insert, append:  read-only, editing
//     delete, edit:    read-only, editing, empty
//     post, cancel:    not editing
//     refresh:         editing
//   With drEvent among them, OnGetEnabled has the last word. A button without an open data set is
//   disabled. AutoDisable false leaves Enabled alone.
// - Choosing dbDelete with no question sets the question "Delete record?". With ConfirmAction the
//   question is asked (OK and Cancel; OnGetConfirm may change it) and only OK or Yes goes on.
// - OnBeforeAction may cancel the operation. A failing operation raises unless OnAfterAction
//   clears ShowException; OnAfterAction follows every operation performed.
// - The glyph is the operation's own (grey while disabled) unless Images is set.
#include <functional>
#include <memory>

#include "platform/forms/Db.h"
#include "platform/forms/MsgBox.h"
#include "widgets/controls/AdvGlowButton.h"

RK4T_ENUM(TDBGlowButtonType, dbCustom, dbFirst, dbPrior, dbNext, dbLast, dbInsert, dbAppend, dbDelete, dbEdit,
          dbPost, dbCancel, dbRefresh)
RK4T_ENUM(TDBBDisableControl, drBOF, drEOF, drReadonly, drNotEditing, drEditing, drEmpty, drEvent)
using TDBBDisableControls = Set<TDBBDisableControl, 8>;

using TDBGlowButtonBeforeActionEvent = std::function<void(TObject* Sender, bool& DoAction)>;
using TDBGlowButtonAfterActionEvent = std::function<void(TObject* Sender, bool& ShowException)>;
using TDBGlowButtonGetConfirmEvent =
    std::function<void(TObject* Sender, AnsiString& Question, TMsgDlgButtons& Buttons, int& HelpCtx)>;
using TDBGlowButtonGetEnabledEvent = std::function<void(TObject* Sender, bool& Enabled)>;

// The button's link: each of its three events reports to the button.
class TDBGlowButtonDataLink : public TDataLink {
 public:
  TNotifyEvent OnEditingChanged, OnDataSetChanged, OnActiveChanged;

 protected:
  void EditingChanged() override {
    if (OnEditingChanged) OnEditingChanged(nullptr);
  }
  void DataSetChanged() override {
    if (OnDataSetChanged) OnDataSetChanged(nullptr);
  }
  void ActiveChanged() override {
    if (OnActiveChanged) OnActiveChanged(nullptr);
  }
};

class TDBAdvGlowButton : public TAdvCustomGlowButton {
  RK4T_CLASS(TDBAdvGlowButton, TAdvCustomGlowButton)
 public:
  explicit TDBAdvGlowButton(TComponent* AOwner);
  ~TDBAdvGlowButton() override;

  bool GetAutoDisable() const { return FAutoDisable; }
  void SetAutoDisable(bool Value) { FAutoDisable = Value; }
  bool GetConfirmAction() const { return FConfirmAction; }
  void SetConfirmAction(bool Value) { FConfirmAction = Value; }
  AnsiString GetConfirmActionString() const { return FConfirmActionString; }
  void SetConfirmActionString(const AnsiString& Value) { FConfirmActionString = Value; }
  TDataSource* GetDataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TDBGlowButtonType GetDBButtonType() const { return FDBButtonType; }
  void SetDBButtonType(TDBGlowButtonType Value);
  TDBBDisableControls GetDisableControl() const { return FDisableControl; }
  void SetDisableControl(TDBBDisableControls Value) { FDisableControl = Value; }

  void Click() override;

  TDBGlowButtonBeforeActionEvent OnBeforeAction;
  TDBGlowButtonAfterActionEvent OnAfterAction;
  TDBGlowButtonGetConfirmEvent OnGetConfirm;
  TDBGlowButtonGetEnabledEvent OnGetEnabled;
  TNotifyEvent OnEnabledChanged;

  RK4T_PROPERTY(Appearance);
  RK4T_PROPERTY(Layout).Default(advglowbutton::blGlyphLeft);
  RK4T_PROPERTY(AutoDisable).Default(true);
  RK4T_PROPERTY(ConfirmAction).Default(false);
  RK4T_PROPERTY(ConfirmActionString);
  RK4T_PROPERTY(DataSource);
  RK4T_PROPERTY(DBButtonType).Default(dbCustom);
  RK4T_PROPERTY(DisableControl).Default(TDBBDisableControls{});
  RK4T_EVENT(OnBeforeAction);
  RK4T_EVENT(OnAfterAction);
  RK4T_EVENT(OnGetConfirm);
  RK4T_EVENT(OnGetEnabled);
  RK4T_EVENT(OnEnabledChanged);

 protected:
  virtual void DoBeforeAction(bool& DoAction);
  virtual void DoGetQuestion(AnsiString& Question, TMsgDlgButtons& Buttons, int& HelpCtx);
  virtual bool DoConfirmAction();
  virtual void DoAction();
  virtual void UpdateEnabled();
  virtual void LoadGlyph();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  void OnDataSetEvents(TObject* Sender);
  std::unique_ptr<TDBGlowButtonDataLink> FDataLink;
  std::unique_ptr<TImageList> FGlyphs;
  bool FAutoDisable = true;
  bool FConfirmAction = false;
  AnsiString FConfirmActionString;
  TDBGlowButtonType FDBButtonType = dbCustom;
  TDBBDisableControls FDisableControl;
  bool FUpdating = false;
};

// What the data-aware buttons share (the toolbar's has the same operations in the same order): the
// states that disable a button of an operation (none for dbCustom), the states the link's data set
// is in now (drEditing or drNotEditing always among them), and performing an operation.
TDBBDisableControls DBDisableReasonsOf(TDBGlowButtonType Type);
TDBBDisableControls DBDataSetStates(const TDataLink& Link);
void DBPerformOperation(TDataSet* DataSet, TDBGlowButtonType Type);
// The question asked before acting: empty without Confirm; else Text with OK and Cancel, which
// OnGetConfirm may change.
void DBConfirmQuestion(TObject* Sender, bool Confirm, const AnsiString& Text,
                       const TDBGlowButtonGetConfirmEvent& OnGetConfirm, AnsiString& Question, TMsgDlgButtons& Buttons,
                       int& HelpCtx);
// Asks it: true for OK or Yes, and when there is no question.
bool DBAskQuestion(const AnsiString& Question, TMsgDlgButtons Buttons, int HelpCtx);
// Enabled over the link with these disabling states (false without an open data set); under
// drEvent OnGetEnabled has the last word.
bool DBEnabledState(TObject* Sender, const TDataLink& Link, TDBBDisableControls Reasons,
                    const TDBGlowButtonGetEnabledEvent& OnGetEnabled);
// Runs Step; a failure goes to OnAfterAction with ShowException set and is raised again unless the
// handler clears it. True when Step ran without one.
bool DBGuarded(TObject* Sender, const std::function<void()>& Step, const TDBGlowButtonAfterActionEvent& OnAfterAction);

// Registers the twenty glyph bitmaps (DBIMGFIRST ... DBIMGREFRESHD, 16 x 16, magenta background) as
// program resources; done once, by the first button made.
void RegisterDBGlowButtonGlyphs();
