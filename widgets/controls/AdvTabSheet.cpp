/*
 * Keeps one page of a tabbed control in step with the strip of tabs on its page control. A page
 * joins and leaves through SetAdvPageControl, and its index is looked up in the page control's
 * FPages rather than stored. FTabShowing tells whether the page has a tab; it changes in
 * SetTabShowing, which inserts or deletes the tab at the same time, so tab indexes, counted over
 * showing pages, match the strip. Setters that affect the tab store their value and then have the
 * page control update or repaint it.
 */
#include "widgets/controls/AdvTabSheet.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/forms/Application.h"
#include "platform/forms/ComCtrls.h"
#include "widgets/controls/AdvPageControl.h"
#include "widgets/drawing/DrawingRoutines.h"

TAdvTabSheet::TAdvTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FAlign = alClient;
  FControlStyle = FControlStyle + TControlStyle{csAcceptsControls, csNoDesignVisible};
  // Set as a field, so the constructor announces no change of visibility.
  FVisible = false;
}

TAdvTabSheet::~TAdvTabSheet() {
  if (FAdvPageControl) {
    // The page control must not keep a pointer to a page that is being destroyed, neither as the
    // page being undocked nor in its list.
    if (FAdvPageControl->FUndockingPage == this) FAdvPageControl->FUndockingPage = nullptr;
    FAdvPageControl->RemovePage(this);
  }
}

void TAdvTabSheet::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Without these class styles a resize does not by itself invalidate the whole client area;
  // WS_CLIPCHILDREN keeps the page's painting off its child windows.
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
  Params.Style |= WS_CLIPCHILDREN;
}

// "General" gives the tab text "Gener", or "General " with a close button; a caption of one or two
// characters gives an empty one.
void TAdvTabSheet::SetCaption(const AnsiString& Value) {
  // The tab text only sizes the tab: two characters short of the caption, or the caption and a
  // blank when the close button takes room at the tab's start.
  if (FShowClose) FTabText = Value + " ";
  else FTabText = Value.size() > 2 ? Value.substr(0, Value.size() - 2) : AnsiString();
  // The base version is named explicitly: the page's own SetText calls SetCaption and would
  // recurse without end. FTabText is set first, so it is current when the tab is updated.
  TCustomControl::SetText(Value);
  if (FAdvPageControl) FAdvPageControl->UpdateTab(this);
}

void TAdvTabSheet::SetText(const AnsiString& Value) { SetCaption(Value); }

void TAdvTabSheet::SetAdvPageControl(TAdvPageControl* Value) {
  if (FAdvPageControl == Value) return;
  if (FAdvPageControl) FAdvPageControl->RemovePage(this);
  SetParent(Value);
  if (!Value) return;
  Value->InsertPage(this);
  // Colours the page does not set itself come from the page control.
  if (FTextColor == clBlack) FTextColor = Value->GetDefaultTextColor();
  // clNone counts as not set, so a colour taken from one page control stays with the page when it
  // moves to another.
  if (FTabColor == clNone) FTabColor = Value->GetDefaultTabColor();
  if (FTabColorTo == clNone) FTabColorTo = Value->GetDefaultTabColorTo();
}

void TAdvTabSheet::ReadState(TReader* Reader) {
  // The page joins its page control before its own stored properties are read.
  if (auto* pc = dynamic_cast<TAdvPageControl*>(Reader->Parent())) SetAdvPageControl(pc);
  TCustomControl::ReadState(Reader);
}

int TAdvTabSheet::GetPageIndex() const {
  if (!FAdvPageControl) return -1;
  const auto& pages = FAdvPageControl->FPages;
  auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : int(it - pages.begin());
}

void TAdvTabSheet::SetPageIndex(int Value) {
  if (!FAdvPageControl) return;
  int count = FAdvPageControl->PageCount();
  // A negative index is as wrong as one past the end.
  if (Value < 0 || Value > count - 1)
    throw EListError("%d is an invalid PageIndex value.  PageIndex must be between 0 and %d", {Value, count - 1});
  int old = GetPageIndex();
  if (old == Value) return;
  // Taken before the list changes, since the tab index is counted from the page order. With pages
  // A, B, C, D and no tab for B, moving D to index 1 moves its tab from 2 to 1.
  int oldTab = GetTabIndex();
  auto& pages = FAdvPageControl->FPages;
  pages.erase(pages.begin() + old);
  // Value is the final index: moving A to 2 in A, B, C leaves B, C after the erase, and the insert
  // at the end gives B, C, A.
  pages.insert(pages.begin() + Value, this);
  if (oldTab >= 0) FAdvPageControl->MoveTab(oldTab, GetTabIndex());
}

int TAdvTabSheet::GetTabIndex() const {
  if (!FTabShowing || !FAdvPageControl) return -1;
  return ShowingIndexOf(FAdvPageControl->FPages, this, [](const TAdvTabSheet* p) { return p->FTabShowing; });
}

void TAdvTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  UpdateTabShowing();
  if (FAdvPageControl) FAdvPageControl->UpdateTab(this);
}

void TAdvTabSheet::UpdateTabShowing() { SetTabShowing(FAdvPageControl && FTabVisible); }

// Both changes need FAdvPageControl to be set.
void TAdvTabSheet::SetTabShowing(bool Value) {
  if (FTabShowing == Value) return;
  if (Value) {
    FTabShowing = true;
    FAdvPageControl->InsertTab(this);
  } else {
    // Read while the flag is still set, because GetTabIndex returns -1 once it is cleared.
    int index = GetTabIndex();
    FTabShowing = false;
    FAdvPageControl->DeleteTab(this, index);
  }
}

void TAdvTabSheet::SetTabEnable(bool Value) {
  if (FTabEnable == Value) return;
  if (FAdvPageControl) {
    if (!Value && FAdvPageControl->GetActivePage() == this) throw Exception("Can not disable active tab.");
    FTabEnable = Value;
    FAdvPageControl->Invalidate();
    return;
  }
  FTabEnable = Value;
}

void TAdvTabSheet::SetHighlighted(bool Value) {
  // During loading, or without a tab, only the flag is stored and no message is sent.
  if (!ComponentState().Contains(csReading) && FAdvPageControl && FTabShowing)
    FAdvPageControl->Perform(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(GetTabIndex()), MAKELPARAM(Value ? 1 : 0, 0));
  FHighlighted = Value;
}

void TAdvTabSheet::SetShowClose(bool Value) {
  FShowClose = Value;
  // The tab text depends on FShowClose, so the unchanged caption is set again to rebuild it.
  SetCaption(GetCaption());
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

void TAdvTabSheet::SetImageIndex(int Value) {
  FImageIndex = Value < 0 ? -1 : Value;
  SetCaption(GetCaption());
}

void TAdvTabSheet::SetTextColor(TColor Value) {
  FTextColor = Value;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

void TAdvTabSheet::SetTabGradientDirection(TGradientDirection Value) {
  if (FTabGradientDirection == Value) return;
  FTabGradientDirection = Value;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

void TAdvTabSheet::SetColor(TColor Value) {
  TCustomControl::SetColor(Value);
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

void TAdvTabSheet::SetColorTo(TColor Value) {
  FColorTo = Value;
  Invalidate();
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

void TAdvTabSheet::SetTabColor(TColor Value) {
  FTabColor = Value;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

void TAdvTabSheet::SetTabColorTo(TColor Value) {
  FTabColorTo = Value;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

bool TAdvTabSheet::CanCloseClick() {
  bool can = true;
  if (OnCanClose) OnCanClose(this, can);
  return can;
}

void TAdvTabSheet::CloseButtonClick() {
  if (OnClose) OnClose(this);
}

void TAdvTabSheet::Paint() {
  if (FColorTo == clNone) return;  // the erased background is the plain colour
  DrawGradient(Canvas(), FColor, FColorTo, 64, GetClientRect(), false);
}

void TAdvTabSheet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      if (FAdvPageControl && FTabShowing) FAdvPageControl->UpdateTab(this);
      break;
    case CM_ENABLEDCHANGED:
      if (FAdvPageControl) FAdvPageControl->Invalidate();
      break;
    case CM_SHOWINGCHANGED:
      // A handler's exception is shown and goes no further: the page change itself stands.
      try {
        if (Showing()) {
          if (OnShow) OnShow(this);
        } else if (OnHide) {
          OnHide(this);
        }
      } catch (...) {
        if (Application) Application->HandleException(this);
      }
      break;
    default: break;
  }
  // The messages handled above reach the base class too; catching a handler's exception keeps
  // OnShow and OnHide from preventing that.
  TCustomControl::Dispatch(Message);
}

RK4T_PUBLISHED(TAdvTabSheet)
