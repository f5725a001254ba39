#pragma once
// The data-aware glow button: a glow button bound to a data source that performs one operation on
// its data set when clicked, enables itself from the data set's state and shows a 16 x 16 glyph of
// its operation.
//
// Rules a user can check:
// - Operations: first, prior, next, last, insert, append, delete, edit, post, cancel, refresh
//   (dbCustom performs none). The enabled state, the question and the before and after events are
//   the data set side's (DBButtonLink.h); a failure of OnBeforeAction itself is raised at once,
//   without OnAfterAction.
// - The glyph is the operation's own (grey while disabled) unless Images is set; it is loaded again
//   at each change of the enabled state made from the data set.
#include <memory>

#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/DBButtonLink.h"

class TDBAdvGlowButton : public TAdvCustomGlowButton, public TDBButtonLink {
  RK4T_CLASS(TDBAdvGlowButton, TAdvCustomGlowButton)
 public:
  explicit TDBAdvGlowButton(TComponent* AOwner);
  ~TDBAdvGlowButton() override;

  TDBGlowButtonType GetDBButtonType() const { return OperationType(); }
  void SetDBButtonType(TDBGlowButtonType Value) { SetOperationType(Value); }

  void Click() override;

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
  // The glyph follows the enabled state.
  void UpdateEnabled() override;
  void LoadGlyph() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  std::unique_ptr<TImageList> FGlyphs;
};

// Registers the twenty glyph bitmaps (DBIMGFIRST ... DBIMGREFRESHD, 16 x 16, magenta background) as
// program resources; done once, by the first button made.
void RegisterDBGlowButtonGlyphs();
