#pragma once
// The data-aware toolbar button: a toolbar button bound to a data source that performs one
// operation on its data set when clicked, enables itself from the data set's state and shows a
// 13 x 13 glyph of its operation.
//
// Rules a user can check:
// - Operations and the states that disable the button are those of the data-aware glow button
//   (first and prior at the beginning, next and last at the end, all moves and insert, append,
//   delete, edit and refresh while editing, post and cancel while not editing, insert, append,
//   delete and edit on a read-only set, moves, delete and edit on an empty one). drEvent hands the
//   last word to OnGetEnabled; without an open data set the button is disabled; AutoDisable false
//   leaves Enabled alone. An Enabled set from outside is checked against the data set at once.
// - Choosing dbtDelete with no question sets "Delete record?"; with ConfirmAction the question is
//   asked with OK and Cancel and only OK or Yes goes on.
// - OnBeforeAction may cancel the operation (and OnAfterAction with it). A failing operation
//   raises unless OnAfterAction clears ShowException.
// - The glyphs (DBBTN..., with a disabled twin ending in "D") load only when no Glyph was given.
#include <memory>

#include "platform/forms/Db.h"
#include "platform/forms/MsgBox.h"
#include "widgets/controls/DBAdvGlowButton.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

RK4T_ENUM(TDBButtonType, dbtCustom, dbtFirst, dbtPrior, dbtNext, dbtLast, dbtInsert, dbtAppend, dbtDelete, dbtEdit,
          dbtPost, dbtCancel, dbtRefresh)

using TBeforeActionEvent = TDBGlowButtonBeforeActionEvent;
using TAfterActionEvent = TDBGlowButtonAfterActionEvent;
using TGetConfirmEvent = TDBGlowButtonGetConfirmEvent;
using TGetEnabledEvent = TDBGlowButtonGetEnabledEvent;
using TDBATBButtonDataLink = TDBGlowButtonDataLink;

class TDBAdvToolBarButton : public TAdvCustomToolBarButton {
  RK4T_CLASS(TDBAdvToolBarButton, TAdvCustomToolBarButton)
 public:
  explicit TDBAdvToolBarButton(TComponent* AOwner);
  ~TDBAdvToolBarButton() override;

  bool GetAutoDisable() const { return FAutoDisable; }
  void SetAutoDisable(bool Value) { FAutoDisable = Value; }
  bool GetConfirmAction() const { return FConfirmAction; }
  void SetConfirmAction(bool Value) { FConfirmAction = Value; }
  AnsiString GetConfirmActionString() const { return FConfirmActionString; }
  void SetConfirmActionString(const AnsiString& Value) { FConfirmActionString = Value; }
  TDataSource* GetDataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TDBButtonType GetDBButtonType() const { return FDBButtonType; }
  void SetDBButtonType(TDBButtonType Value);
  TDBBDisableControls GetDisableControl() const { return FDisableControl; }
  void SetDisableControl(TDBBDisableControls Value) { FDisableControl = Value; }
  void CalcDisableReasons();

  void Click() override;

  TBeforeActionEvent OnBeforeAction;
  TAfterActionEvent OnAfterAction;
  TGetConfirmEvent OnGetConfirm;
  TGetEnabledEvent OnGetEnabled;
  TNotifyEvent OnEnabledChanged;

  RK4T_PROPERTY(AutoSize).Default(true);
  RK4T_PROPERTY(Appearance);
  RK4T_PROPERTY(GlyphPosition).Default(advtoolbar::gpLeft);
  RK4T_PROPERTY(AutoDisable).Default(true);
  RK4T_PROPERTY(ConfirmAction).Default(false);
  RK4T_PROPERTY(ConfirmActionString);
  RK4T_PROPERTY(DataSource);
  RK4T_PROPERTY(DBButtonType).Default(dbtCustom);
  RK4T_PROPERTY(DisableControl).Default(TDBBDisableControls{});
  RK4T_PROPERTY(DrawPosition);
  RK4T_PROPERTY(Glyph);
  RK4T_PROPERTY(GlyphHot);
  RK4T_PROPERTY(GlyphDown);
  RK4T_PROPERTY(GlyphDisabled);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(Picture);
  RK4T_PROPERTY(PictureDisabled);
  RK4T_PROPERTY(ParentStyler).Default(true);
  RK4T_PROPERTY(Position).Default(advtoolbar::daTop);
  RK4T_PROPERTY(Shaded).Default(true);
  RK4T_PROPERTY(ShowCaption).Default(false);
  RK4T_PROPERTY(OfficeHint);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_EVENT(OnMouseEnter);
  RK4T_EVENT(OnMouseLeave);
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
  std::unique_ptr<TDBATBButtonDataLink> FDataLink;
  bool FAutoDisable = true;
  bool FConfirmAction = false;
  AnsiString FConfirmActionString;
  TDBButtonType FDBButtonType = dbtCustom;
  TDBBDisableControls FDisableControl;
  bool FUpdating = false;
};

// Registers the glyph bitmaps (DBBTNFIRST ... DBBTNREFRESHD, 13 x 13) as program resources; done
// once, by the first button made.
void RegisterDBToolBarButtonGlyphs();
