#pragma once
// A page of TAdvPageControl (AdvPageControl.h, which states the rules the two keep together).
//
// - The tab text that sizes the tab is the caption without its last two characters, or the
//   caption and one blank when the page has a close button; the tab always shows the full caption.
// - A page that is not the active one is hidden; OnShow and OnHide follow the page's showing.
// - TabEnable False on the active page raises "Can not disable active tab." and keeps True.
// - PageIndex outside 0 .. PageCount - 1 raises EListError and moves nothing.
#include <functional>

#include "platform/forms/Controls.h"

class TAdvPageControl;

namespace advpage {
RK4T_ENUM(TGradientDirection, gdVertical, gdHorizontal)
}  // namespace advpage

using TCanCloseEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TAdvTabSheet : public TCustomControl {
  RK4T_CLASS(TAdvTabSheet, TCustomControl)
 public:
  using TGradientDirection = advpage::TGradientDirection;
  explicit TAdvTabSheet(TComponent* AOwner);
  ~TAdvTabSheet() override;

  TAdvPageControl* GetAdvPageControl() const { return FAdvPageControl; }
  TAdvPageControl* AdvPageControl() const { return FAdvPageControl; }
  void SetAdvPageControl(TAdvPageControl* Value);

  AnsiString GetCaption() const { return GetText(); }
  void SetCaption(const AnsiString& Value);
  void SetText(const AnsiString& Value) override;
  // The string that stands for the page in the strip and so sets its tab's width.
  AnsiString TabText() const { return FTabText; }

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TColor GetColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  TColor GetTabColor() const { return FTabColor; }
  void SetTabColor(TColor Value);
  TColor GetTabColorTo() const { return FTabColorTo; }
  void SetTabColorTo(TColor Value);
  TColor GetTextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  bool GetHighlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // ImageIndex, or 0 when it is negative: every tab reports an image so that the strip keeps
  // the margins' room in front of each text.
  int StripImageIndex() const { return FImageIndex < 0 ? 0 : FImageIndex; }
  TGradientDirection GetHoverGradientDirection() const { return FHoverGradientDirection; }
  void SetHoverGradientDirection(TGradientDirection Value) { FHoverGradientDirection = Value; }
  TGradientDirection GetTabGradientDirection() const { return FTabGradientDirection; }
  void SetTabGradientDirection(TGradientDirection Value);
  int GetPageIndex() const;
  void SetPageIndex(int Value);
  bool GetShowClose() const { return FShowClose; }
  void SetShowClose(bool Value);
  bool GetTabEnable() const { return FTabEnable; }
  void SetTabEnable(bool Value);
  bool GetTabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  // -1 without a tab, else the number of pages before this one whose tab is showing.
  int GetTabIndex() const;
  bool TabShowing() const { return FTabShowing; }

  // OnCanClose with CanClose starting True.
  bool CanCloseClick();
  void CloseButtonClick();

  void ReadState(TReader* Reader) override;

  TCanCloseEvent OnCanClose;
  TNotifyEvent OnClose;
  TNotifyEvent OnHide;
  TNotifyEvent OnShow;

  RK4T_PROPERTY(Left).Stored(false);
  RK4T_PROPERTY(Top).Stored(false);
  RK4T_PROPERTY(Width).Stored(false);
  RK4T_PROPERTY(Height).Stored(false);
  RK4T_PROPERTY(Visible).Stored(false);
  RK4T_PROPERTY(BorderWidth).Default(0);
  RK4T_PROPERTY(Caption);
  RK4T_PROPERTY(Color);
  RK4T_PROPERTY(ColorTo);
  RK4T_PROPERTY(Highlighted).Default(false);
  RK4T_PROPERTY(ImageIndex).Default(0);
  RK4T_PROPERTY(HoverGradientDirection).Default(advpage::gdVertical);
  RK4T_PROPERTY(TabGradientDirection).Default(advpage::gdVertical);
  RK4T_PROPERTY(PageIndex).Stored(false);
  RK4T_PROPERTY(ShowClose).Default(false);
  RK4T_PROPERTY(TabEnable).Default(true);
  RK4T_PROPERTY(TabVisible).Default(true);
  RK4T_PROPERTY(TabColor);
  RK4T_PROPERTY(TabColorTo);
  RK4T_PROPERTY(TextColor).Default(clBlack);
  RK4T_EVENT(OnCanClose);
  RK4T_EVENT(OnClose);
  RK4T_EVENT(OnHide);
  RK4T_EVENT(OnShow);

 protected:
  friend class TAdvPageControl;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void UpdateTabShowing();
  void SetTabShowing(bool Value);

 private:
  TAdvPageControl* FAdvPageControl = nullptr;
  AnsiString FTabText;
  TColor FColorTo = clNone;
  TColor FTabColor = clNone;
  TColor FTabColorTo = clNone;
  TColor FTextColor = clBlack;
  bool FHighlighted = false;
  int FImageIndex = 0;
  TGradientDirection FHoverGradientDirection = advpage::gdVertical;
  TGradientDirection FTabGradientDirection = advpage::gdVertical;
  bool FShowClose = false;
  bool FTabEnable = true;
  bool FTabVisible = true;
  bool FTabShowing = false;
};
