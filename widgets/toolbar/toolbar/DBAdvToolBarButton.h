#pragma once
// The data-aware toolbar button: a toolbar button bound to a data source that performs one
// operation on its data set when clicked, enables itself from the data set's state and shows a
// 13 x 13 glyph of its operation.
//
// Rules a user can check:
// - Operations, the enabled state, the question and the before and after events are those of the
//   data-aware glow button (DBButtonLink.h); a failure of OnBeforeAction here takes the road of a
//   failing operation (OnAfterAction with ShowException set).
// - The glyphs (DBBTN..., with a disabled twin ending in "D") load only when no Glyph was given.
#include "widgets/controls/DBButtonLink.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

RK4T_ENUM(TDBButtonType, dbtCustom, dbtFirst, dbtPrior, dbtNext, dbtLast, dbtInsert, dbtAppend, dbtDelete, dbtEdit,
          dbtPost, dbtCancel, dbtRefresh)

using TBeforeActionEvent = TDBGlowButtonBeforeActionEvent;
using TAfterActionEvent = TDBGlowButtonAfterActionEvent;
using TGetConfirmEvent = TDBGlowButtonGetConfirmEvent;
using TGetEnabledEvent = TDBGlowButtonGetEnabledEvent;
using TDBATBButtonDataLink = TDBGlowButtonDataLink;

class TDBAdvToolBarButton : public TAdvCustomToolBarButton, public TDBButtonLink {
  RK4T_CLASS(TDBAdvToolBarButton, TAdvCustomToolBarButton)
 public:
  explicit TDBAdvToolBarButton(TComponent* AOwner);

  // The operations are the glow button's, in the same order.
  TDBButtonType GetDBButtonType() const { return static_cast<TDBButtonType>(int(OperationType())); }
  void SetDBButtonType(TDBButtonType Value) { SetOperationType(static_cast<TDBGlowButtonType>(int(Value))); }

  void Click() override;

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
  void LoadGlyph() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
};

// Registers the glyph bitmaps (DBBTNFIRST ... DBBTNREFRESHD, 13 x 13) as program resources; done
// once, by the first button made.
void RegisterDBToolBarButtonGlyphs();
