#pragma once
// The office status bar: a row of typed panels it paints itself on a two-tone gradient.
//
// Rules a user can check:
// - Geometry (client pixels): panels run from x = 0, each Width wide, from y = 1 to Height - 1.
//   The StretchPanel takes the width the others leave (never less than nothing); without one the
//   last panel reaches Width - 1. GetPanel answers the first panel whose rectangle holds x, so at
//   a shared edge the left one; -1 beyond them. StretchPanel accepts only -1 .. count - 1.
// - A tick every 100 ms writes the time and date panels (TimeFormat, DateFormat), "NUM", "CAP" or
//   "SCRL" into the lock panels while the lock is on, steps animations every AnimationDelay + 1
//   ticks, and blinks text inside <BLINK> of HTML panels: it counts 0 .. 10 and repaints a blinking
//   panel on ticks 5 and 10. The window timer (identifier 111, while the bar has its window) wakes
//   the program only for ticks with work: its interval runs to the next tick that steps a playing
//   (Animated) animation or blinks, every tick while a time, date or lock panel is there, and there
//   is no timer while nothing needs one. A change that brings work sooner sets it at once. Its
//   message runs the ticks its interval spans; any other timer message is one tick.
// - AutoSize panels take the width of their text (+ 12, or + 10 for HTML) but no less than
//   MinWidth; lock panels are sized for "NUM", "CAP" or "SCRL" whatever the key state.
// - Button panels show a hot look under the pointer and a pressed look while pressed.
//   OnPanelClick / OnPanelRightClick (press) and OnPanelDblClick name the panel, -1 beyond them.
// - psHTML panels (the default style) and the simple panel show their text as mini-HTML in the
//   office dialect, HTMLOffsetX / HTMLOffsetY pixels into the panel's content, word-wrapped, links in
//   URLColor; text inside <BLINK> shows on ticks 6 .. 10 only. AutoSize HTML panels take the width
//   of their widest line + 10.
// - Links of psHTML panels and of the simple panel are found where they are drawn. Over a link the
//   pointer becomes the hand and OnAnchorEnter names it (again when another link is reached); off it
//   the pointer returns to the arrow and OnAnchorExit is raised with an empty text. With AnchorHint
//   the panel's office hint shows the link as its notes, next to the pointer. A press on a link (any
//   button) opens it in the desktop's program when it is an http, https or mailto link
//   (ShellOpenLink, never through a shell); any other link raises OnAnchorClick.
// - With SizeGrip on a sizeable form that is not maximised, the bottom-right corner sizes the
//   form; the 4 pixels along the bottom and right edges let the form have the pointer.
// - With UseSystemFont the bar's font is the screen's hint font; taking the parent's font turns
//   it off.
// - A bar and the external styler it uses watch each other: freeing either leaves nothing
//   dangling. Without an external styler the bar's own internal one ("InternalStyler") colours it.
// There is no form designer, so the designer's panel sizing does not exist.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "widgets/controls/AdvOfficeStatusBarStyler.h"
#include "widgets/controls/AdvOfficeStatusPanel.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/controls/PaintCache.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/drawing/PictureContainer.h"

using TDrawPanelEvent = std::function<void(TObject* StatusBar, TAdvOfficeStatusPanel* Panel, const TRect& Rect)>;
using TPanelClick = std::function<void(TObject* Sender, int PanelIndex)>;

// The invisible control that carries a panel's office hint to the hint window.
class TDummyHintControl : public TControl {
  RK4T_CLASS(TDummyHintControl, TControl)
 public:
  explicit TDummyHintControl(TComponent* AOwner);
  ~TDummyHintControl() override;
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }
  RK4T_PROPERTY(OfficeHint);

 private:
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
};

class TAdvOfficeStatusBar : public TCustomControl {
  RK4T_CLASS(TAdvOfficeStatusBar, TCustomControl)
 public:
  static constexpr UINT_PTR kTimerId = 111;

  explicit TAdvOfficeStatusBar(TComponent* AOwner);
  ~TAdvOfficeStatusBar() override;

  // ---- geometry ----------------------------------------------------------------------------------
  TRect GetPanelRect(int Index) const;
  int PanelFixedSize() const;
  int GetPanel(int X) const;
  TRect GetSimplePanelRect() const { return TRect(0, 0, Width(), Height()); }
  // The rectangle DrawAllPanels paints panel Index in (its edges kept off the bar's frame).
  TRect PanelPaintRect(int Index) const;
  std::vector<TRect> PanelPaintRects() const;  // of every panel, in order
  // The rectangle the text of an HTML panel, or of the simple panel (Index -1), is laid out in.
  TRect HTMLTextRect(int Index) const;
  // The link under a client point: of the simple panel, or of the psHTML panel there; empty for none.
  AnsiString IsAnchor(int X, int Y) const;
  bool HasSizeGrip() const;
  void InvalidatePanel(int Index);
  void AutoSizePanels();
  // Right-to-left: the panels in reverse order, the outer widths exchanged.
  void FlipChildren(bool AllLevels);

  // ---- the timer step and hints ------------------------------------------------------------------
  virtual void UpdateStatusBar();
  virtual bool DoHint();
  int TickCount() const { return FTickCount; }
  // The window timer follows what the panels need now (a panel, the simple panel or the window
  // changed, or the timer's ticks were run).
  void ScheduleTimer();
  int HotPanel() const { return FHotPanel; }
  int PressedPanel() const { return FDownPanel; }
  TDummyHintControl* HintControl() const { return FHintControl.get(); }
  // A link was pressed: web and mail links open in the desktop's program, others raise
  // OnAnchorClick.
  void AnchorClick(const AnsiString& Anchor);
  // AutoHint: the application's hint action puts its hint in panel 0 or SimpleText.
  bool ExecuteAction(TBasicAction* Action) override;

  // ---- stylers -----------------------------------------------------------------------------------
  TCustomAdvOfficeStatusBarStyler* GetStyler() const { return FOfficeStatusBarStyler; }
  void SetStyler(TCustomAdvOfficeStatusBarStyler* Value) { SetOfficeStatusBarStyler(Value); }
  void SetOfficeStatusBarStyler(TCustomAdvOfficeStatusBarStyler* Value);
  TCustomAdvOfficeStatusBarStyler* CurrentStyler() const { return FCurrentOfficeStatusBarStyler; }
  TCustomAdvOfficeStatusBarStyler* InternalStyler() const { return FInternalOfficeStatusBarStyler.get(); }
  // The styler asks for a repaint.
  void UpdateMe(int Kind);
  // The external styler is going away.
  void StylerDestroyed(TCustomAdvOfficeStatusBarStyler* Styler);

  // ---- drawing (AdvOfficeStatusBarPaint.cpp) -----------------------------------------------------
  void DrawAllPanels();
  // On a toolbar form, the colour of the form's lower corners it draws (before Vista); clNone on any
  // other parent. The toolbar family is known by class name and what it offers through
  // IToolBarFormCaption.
  TColor ToolBarFormCornerColor() const;
  virtual void DrawPanel(TAdvOfficeStatusPanel* Panel, const TRect& R);
  void DrawPanelBackGround(TAdvOfficeStatusPanel* Panel, const TRect& R);
  void DrawSimplePanel();
  void DrawSizeGrip(const TRect& R);

  // ---- properties --------------------------------------------------------------------------------
  TAdvOfficeStatusPanels* GetPanels() const { return FPanels.get(); }
  TAdvOfficeStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TAdvOfficeStatusPanels* Value) { FPanels->Assign(Value); }
  AnsiString GetSimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& Value);
  bool GetSimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  bool GetSizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  bool GetUseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  bool GetAutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value) { FAutoHint = Value; }
  TColor GetURLColor() const { return FURLColor; }
  void SetURLColor(TColor Value) { FURLColor = Value; }
  bool GetAnchorHint() const { return FAnchorHint; }
  void SetAnchorHint(bool Value) { FAnchorHint = Value; }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TPictureContainer* GetPictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(TPictureContainer* Value);
  TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TAntiAlias GetAntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(TAntiAlias Value);
  int GetStretchPanel() const { return FStretchPanel; }
  void SetStretchPanel(int Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  static int GetVersionNr() { return 0x01020002; }
  // The screen's hint font, when UseSystemFont is on.
  void SyncToSystemFont();

  TDrawPanelEvent OnDrawPanel;
  TNotifyEvent OnHint;
  TPanelClick OnPanelClick;
  TPanelClick OnPanelDblClick;
  TPanelClick OnPanelRightClick;
  TAnchorClick OnAnchorClick;
  TAnchorClick OnAnchorEnter;
  TAnchorClick OnAnchorExit;

  RK4T_PROPERTY(AnchorHint).NoDefault();
  RK4T_PROPERTY(AntiAlias).Default(aaClearType);
  RK4T_PROPERTY(AutoHint).Default(false);
  RK4T_PROPERTY(Align).Default(alBottom);
  RK4T_PROPERTY(Font).Stored(&TAdvOfficeStatusBar::IsFontStored);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(DisabledImages);
  RK4T_PROPERTY(Panels);
  RK4T_PROPERTY(ParentFont).Default(false);
  RK4T_PROPERTY(PictureContainer);
  RK4T_PROPERTY(SimplePanel).NoDefault();
  RK4T_PROPERTY(SimpleText);
  RK4T_PROPERTY(SizeGrip).Default(true);
  RK4T_PROPERTY(URLColor).NoDefault();
  RK4T_PROPERTY(StretchPanel).Default(-1);
  RK4T_PROPERTY(Styler);
  RK4T_PROPERTY(UseSystemFont).Default(true);
  RK4T_PROPERTY(Version);
  RK4T_EVENT(OnDrawPanel);
  RK4T_EVENT(OnHint);
  RK4T_EVENT(OnPanelClick);
  RK4T_EVENT(OnPanelDblClick);
  RK4T_EVENT(OnPanelRightClick);
  RK4T_EVENT(OnAnchorClick);
  RK4T_EVENT(OnAnchorEnter);
  RK4T_EVENT(OnAnchorExit);

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void OnPanelsChanged(TObject* Sender);
  bool IsFontStored() const;

 private:
  friend class TAdvOfficeStatusPanel;
  // Message handlers (AdvOfficeStatusBarInput.cpp).
  void HintShow(TMessage& Message);
  void HitTest(TMessage& Message);
  void MouseLeft();
  // The appearance and colour set a panel paints with.
  TVistaBackground* AppearanceOf(const TAdvOfficeStatusPanel* Panel) const;
  // An external styler with a border colour draws a top line: panels keep a pixel off it.
  bool ExternalBorder() const;
  // A panel's content rectangle within the rectangle it is painted in (empty: nothing to draw).
  TRect ContentRect(const TAdvOfficeStatusPanel* Panel, const TRect& R) const;
  // The canvas font of a panel's text (nullptr: the simple panel's): the bar's font in the
  // appearance's text style.
  void UsePanelFont(TCanvas* Canvas, const TAdvOfficeStatusPanel* Panel) const;
  // The office renderer over an HTML text: drawn, or with HitTest laid out to find the link at At.
  // Returns the link under At (hit-tested only) and the widest line in XSize.
  AnsiString RunHTML(TCanvas* Canvas, const AnsiString& Text, const TRect& R, bool HitTest, bool KeepColors,
                     bool BlinkOn, TPoint At, int* XSize = nullptr) const;
  // Hand pointer and OnAnchorEnter / OnAnchorExit for the link under the pointer.
  void TrackAnchor(int X, int Y);

  std::unique_ptr<TCustomAdvOfficeStatusBarStyler> FInternalOfficeStatusBarStyler;
  TCustomAdvOfficeStatusBarStyler* FOfficeStatusBarStyler = nullptr;
  TCustomAdvOfficeStatusBarStyler* FCurrentOfficeStatusBarStyler = nullptr;
  std::unique_ptr<TAdvOfficeStatusPanels> FPanels;
  AnsiString FSimpleText;
  bool FSimplePanel = false;
  bool FSizeGrip = true;
  bool FUseSystemFont = true;
  bool FAutoHint = false;
  TColor FURLColor = clBlue;
  int FTickCount = 0;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TPictureContainer* FPictureContainer = nullptr;
  int FHintPanel = -1;
  AnsiString FLastAnchor;
  bool FAnchorHint = false;
  int FHotPanel = -1;
  int FDownPanel = -1;
  std::unique_ptr<TDummyHintControl> FHintControl;
  TAntiAlias FAntiAlias = aaClearType;
  int FStretchPanel = -1;
  // The ticks from the counter's tick to the next one with work, that one included; 0: none has.
  int TicksToWork() const;
  // Runs Count ticks: the step and the count of each.
  void RunTicks(int Count);
  void StopTimer();
  bool FTimerRunning = false;
  int FTimerTicks = 0;          // the ticks the running timer's interval spans
  std::int64_t FTimerSetAt = 0;  // when that interval began (GetTickCount64)
  bool FTicking = false;         // the ticks run: their own panel changes set no timer
  // Panel backgrounds by size and colours: a repainted panel copies its background.
  TPaintCache FBackgrounds;
  // An animated panel's frames as a paint of its rectangle left them. A new frame is copied onto
  // the window at once, without a paint; any paint of the panel (a change of how it looks) drops
  // them.
  struct TPanelFrames {
    int Panel = -1;
    TRect Rect;
    const TCustomImageList* Images = nullptr;
    std::uint64_t ImagesStamp = 0;
    std::vector<std::unique_ptr<TBitmap>> Frames;  // by frame; null until shown
  };
  std::vector<TPanelFrames> FPanelFrames;
  bool FPaintingFrame = false;  // a frame is painted off screen: it keeps the frames it goes with
  // Shows the frame panel Index has now: copied, painted off screen first when not kept yet.
  void ShowAnimationFrame(int Index);
  // The bar's pixels in R as a paint of R leaves them, painted off screen.
  std::unique_ptr<TBitmap> PaintOffScreen(const TRect& R);
  // A paint reaches panel Index (-1: every panel): what it shows may have changed.
  void ForgetFrames(int Index);
};
