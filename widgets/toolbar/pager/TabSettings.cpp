/*
 * Carries edits of the pager's tab settings and tab groups to whoever listens. A group item's
 * setters, and its own appearance object, end in the item's UpdateChange, which passes the news to
 * the owning TTabGroups, and that fires its OnChange. TATBTabSettings has no collection above it
 * and fires its own OnChange.
 */
#include "widgets/toolbar/pager/TabSettings.h"

void TATBTabSettings::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TATBTabSettings*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Each setter that finds a difference notifies separately, so one Assign can fire OnChange up to
  // five times.
  SetLeftMargin(s->FLeftMargin);
  SetRightMargin(s->FRightMargin);
  SetHeight(s->FHeight);
  SetStartMargin(s->FStartMargin);
  SetEndMargin(s->FEndMargin);
}

// ---- tab groups ------------------------------------------------------------------------------------

TTabGroupItem::TTabGroupItem(TCollection* Collection)
    : TCollectionItem(Collection), FGroupAppearance(std::make_unique<TGroupAppearance>()) {
  FGroupAppearance->OnChange = [this](TObject*) { UpdateChange(); };
}

TTabGroupItem::~TTabGroupItem() = default;

void TTabGroupItem::UpdateChange() {
  // The cast gives null for an item without a collection, and the change then goes nowhere.
  if (auto* groups = dynamic_cast<TTabGroups*>(Collection())) groups->UpdateChange();
}

void TTabGroupItem::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TTabGroupItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetCaption(s->FCaption);
  SetImageIndex(s->FImageIndex);
  SetTabIndexStart(s->FTabIndexStart);
  SetTabIndexEnd(s->FTabIndexEnd);
}

#define RK4T_GROUP_SETTER(Type, Name)              \
  void TTabGroupItem::Set##Name(Type Value) {      \
    if (F##Name == Value) return;                  \
    F##Name = Value;                               \
    UpdateChange();                                \
  }
RK4T_GROUP_SETTER(const AnsiString&, Caption)
RK4T_GROUP_SETTER(const WideString&, WideCaption)
RK4T_GROUP_SETTER(TAlignment, CaptionAlignment)
RK4T_GROUP_SETTER(bool, DefaultAppearance)
RK4T_GROUP_SETTER(int, ImageIndex)
RK4T_GROUP_SETTER(int, TabIndexStart)
RK4T_GROUP_SETTER(int, TabIndexEnd)
#undef RK4T_GROUP_SETTER

TTabGroups::TTabGroups(TPersistent* Owner) : TCollection(TTabGroupItem::StaticClass()), FOwner(Owner) {}

int TTabGroups::GroupOf(int Index) const {
  for (int i = 0; i < Count(); ++i) {
    const TTabGroupItem* g = GetItem(i);
    // With groups 0..3 and 2..5, tab 2 yields group 0 and tab 4 yields group 1.
    if (g->GetTabIndexStart() <= Index && Index <= g->GetTabIndexEnd()) return i;
  }
  return -1;
}

RK4T_PUBLISHED(TATBTabSettings)
RK4T_PUBLISHED(TTabGroupItem)
RK4T_PUBLISHED(TTabGroups)
