/*
 * Works in two directions. Reports from the data link pass through OnDataSetEvents to
 * UpdateEnabled, whose base form, EnableFromDataSet, compares the disabling states with the data
 * set's present ones and sets Enabled. A click comes in through DoAction, which asks the question,
 * offers OnBeforeAction, performs the operation and ends with OnAfterAction. FUpdating joins
 * EnableFromDataSet and EnabledChanged, so that a change of Enabled made here does not start
 * another round.
 */
#include "widgets/controls/DBButtonLink.h"

namespace {

TDBBDisableControls DisableReasonsOf(TDBGlowButtonType Type) {
  switch (Type) {
    case dbFirst: case dbPrior: return TDBBDisableControls{drBOF, drEditing, drEmpty};
    case dbNext: case dbLast: return TDBBDisableControls{drEOF, drEditing, drEmpty};
    case dbInsert: case dbAppend: return TDBBDisableControls{drReadonly, drEditing};
    case dbDelete: case dbEdit: return TDBBDisableControls{drReadonly, drEditing, drEmpty};
    case dbPost: case dbCancel: return TDBBDisableControls{drNotEditing};
    case dbRefresh: return TDBBDisableControls{drEditing};
    case dbCustom: break;
  }
  return {};
}

// The states the link's data set is in now; drEditing or drNotEditing is always among them.
TDBBDisableControls DataSetStates(const TDataLink& Link) {
  // The data set is used without a null check; EnableFromDataSet calls this only while the link is
  // active.
  TDataSet* d = Link.DataSet();
  TDBBDisableControls state;
  if (d->Bof()) state.Include(drBOF);
  if (d->Eof()) state.Include(drEOF);
  if (!d->CanModify()) state.Include(drReadonly);
  // Empty means standing at both ends at once, so drEmpty always comes together with drBOF and
  // drEOF.
  if (d->Bof() && d->Eof()) state.Include(drEmpty);
  state.Include(Link.Editing() ? drEditing : drNotEditing);
  return state;
}

void Perform(TDataSet* d, TDBGlowButtonType Type) {
  switch (Type) {
    case dbFirst: d->First(); break;
    case dbPrior: d->Prior(); break;
    case dbNext: d->Next(); break;
    case dbLast: d->Last(); break;
    case dbInsert: d->Insert(); break;
    case dbAppend: d->Append(); break;
    case dbDelete: d->Delete(); break;
    case dbEdit: d->Edit(); break;
    case dbPost: d->Post(); break;
    case dbCancel: d->Cancel(); break;
    case dbRefresh: d->Refresh(); break;
    case dbCustom: break;
  }
}

}  // namespace

TDBButtonLink::TDBButtonLink(TControl* Button, bool GuardBeforeAction)
    : FButton(Button), FGuardBeforeAction(GuardBeforeAction), FDataLink(std::make_unique<TDBGlowButtonDataLink>()) {
  auto events = [this](TObject* Sender) { OnDataSetEvents(Sender); };
  FDataLink->OnEditingChanged = events;
  FDataLink->OnDataSetChanged = events;
  FDataLink->OnActiveChanged = events;
}

TDBButtonLink::~TDBButtonLink() { FreeDataLink(); }

void TDBButtonLink::FreeDataLink() {
  if (!FDataLink) return;
  // The source is reached through the link, so the notification has to be withdrawn before the
  // link goes.
  if (TDataSource* s = FDataLink->DataSource()) s->RemoveFreeNotification(FButton);
  FDataLink.reset();
}

void TDBButtonLink::SetDataSource(TDataSource* Value) {
  if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(FButton);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(FButton);
  // While loading, the enabled state is left alone.
  if (!FButton->ComponentState().Contains(csLoading)) UpdateEnabled();
}

void TDBButtonLink::SetOperationType(TDBGlowButtonType Value) {
  if (FType == Value) return;
  if (Value == dbDelete && FConfirmActionString.empty()) FConfirmActionString = "Delete record?";
  // Set before the two calls below: CalcDisableReasons reads it, and LoadGlyph gets no argument to
  // tell it the operation.
  FType = Value;
  TComponentState state = FButton->ComponentState();
  if (!state.Contains(csReading) && !state.Contains(csLoading)) LoadGlyph();
  CalcDisableReasons();
}

void TDBButtonLink::CalcDisableReasons() {
  // Replaces the whole set, drEvent included, so a set of one's own has to be given after the
  // operation is chosen.
  if (FType != dbCustom) FDisableControl = DisableReasonsOf(FType);
}

void TDBButtonLink::DoBeforeAction(bool& DoAction) {
  if (!FButton->ComponentState().Contains(csDesigning) && OnBeforeAction) OnBeforeAction(FButton, DoAction);
}

void TDBButtonLink::DoGetQuestion(AnsiString& Question, TMsgDlgButtons& Buttons, int& HelpCtx) {
  Question = "";
  if (!FConfirmAction) return;
  Question = FConfirmActionString;
  Buttons = mbOKCancel;
  HelpCtx = 0;
  // A handler that empties Question lets the operation go on unasked, since DoConfirmAction takes
  // an empty question as consent.
  if (OnGetConfirm) OnGetConfirm(FButton, Question, Buttons, HelpCtx);
}

bool TDBButtonLink::DoConfirmAction() {
  AnsiString question;
  TMsgDlgButtons buttons = mbOKCancel;
  int help = 0;
  DoGetQuestion(question, buttons, help);
  if (question.empty()) return true;
  int answer = MessageDlg(question, mtConfirmation, buttons, help);
  return answer == mrOk || answer == mrYes;
}

void TDBButtonLink::DoAction() {
  if (!DoConfirmAction()) return;
  // For dbCustom this starts false, so OnAfterAction follows only if OnBeforeAction sets it.
  bool doAction = FType != dbCustom;
  auto operation = [&] {
    TDataSource* source = GetDataSource();
    if (doAction && source && source->State() != dsInactive) Perform(source->GetDataSet(), FType);
  };
  if (!FGuardBeforeAction) DoBeforeAction(doAction);
  try {
    if (FGuardBeforeAction) DoBeforeAction(doAction);
    operation();
  } catch (...) {
    bool show = true;
    if (OnAfterAction) OnAfterAction(FButton, show);
    if (show) throw;
    return;
  }
  // Outside the try, so a failure raised by OnAfterAction here goes to the caller and does not
  // call the handler a second time.
  bool show = false;
  if (doAction && OnAfterAction) OnAfterAction(FButton, show);
}

bool TDBButtonLink::EnableFromDataSet() {
  TComponentState state = FButton->ComponentState();
  if (state.Contains(csDesigning) || state.Contains(csDestroying) || !FAutoDisable) return false;
  FUpdating = true;
  try {
    bool was = FButton->Enabled();
    bool enabled = false;
    if (FDataLink->Active()) {
      TDBBDisableControls reasons = FDisableControl;
      reasons.Exclude(drEvent);
      // The product is the intersection. For dbNext on the last record, with drEOF and
      // drNotEditing present, drEOF is common to both and the button is disabled; with
      // drNotEditing alone nothing is common and it is enabled.
      enabled = (reasons * DataSetStates(*FDataLink)).Empty();
      if (FDisableControl.Contains(drEvent) && OnGetEnabled) OnGetEnabled(FButton, enabled);
    }
    FButton->SetEnabled(enabled);
    // FUpdating is still set here, so an Enabled written by this handler is not checked against
    // the data set.
    if (FButton->Enabled() != was && OnEnabledChanged) OnEnabledChanged(FButton);
  } catch (...) {
    // Left set, it would make EnabledChanged ignore every later change from outside.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
  return true;
}

void TDBButtonLink::EnabledChanged() {
  TComponentState state = FButton->ComponentState();
  if (!FUpdating && !state.Contains(csLoading) && !state.Contains(csDestroying)) UpdateEnabled();
}

void TDBButtonLink::LinkNotification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBButtonLink::OnDataSetEvents(TObject*) { UpdateEnabled(); }
