#pragma once
// The toolbar styler: everything toolbars, dock panels and the pager draw with, and the broadcast
// that tells them of a change.
//
// Rules a user can check:
// - Controls register with a styler (AddControl, no duplicate check) and hear each change as one
//   integer kind through their UpdateMe: 1 background, 2 colours, 4 container, 5 drag grip, 6 menu
//   styler, 7 glow buttons, 10 pager tabs, 11 pager caption, 12 quick access toolbar, and 0 the
//   whole look (listeners redo everything they take from the styler). Kinds 3, 8 and 9 are never
//   sent.
// - Between BeginUpdate and EndUpdate nothing is sent; the outermost EndUpdate sends one broadcast
//   for what changed meanwhile: its kind when all changes were of one kind, else kind 0. A switch
//   of look and the loading of a style file are such a batch: one broadcast each.
// - Writers broadcast as their property says: some on every write (RoundEdges, the fonts, the
//   background and right-handle bitmaps, AdvMenuStyler), most only on a change; ButtonAppearance,
//   ColorHot, DragGripImage, SystemFont and AutoThemeAdapt never. Changes made inside a font, a
//   bitmap, ButtonAppearance or ColorHot reach nobody until the next broadcast.
// - A toolbar in its compact state hears a broadcast after the toolbar inside its compact window.
//   Only TAdvToolBar toolbars and styler clients (dock panels, the pager) hear anything.
// - The broadcast walks a snapshot of the registered controls and skips one that left meanwhile,
//   so a control may register or unregister (itself or others) from its UpdateMe.
// - The link is two-way and weak: a control unregisters when it is freed, and a styler that is
//   freed sends every control that uses it back to its own internal styler.
// - The current menu styler is AdvMenuStyler when one is assigned, else the styler's own menu
//   styler named "InternalMenuStyler"; never none.
// - Assign from another styler copies the backgrounds, the bitmaps, the font, the grip, the floating
//   border, the caption set and ButtonAppearance (and the source's AdvMenuStyler into the current
//   menu styler); nothing else.
// - A form file keeps every value that differs from what a new styler has.
#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/forms/Controls.h"
#include "platform/graphics/Graphics.h"
#include "widgets/controls/AdvMenuStyler.h"
#include "widgets/controls/DbgList.h"
#include "widgets/controls/GlowButtonAppearance.h"
#include "widgets/drawing/AdvStyleIF.h"
#include "widgets/toolbar/styling/ToolBarAppearance.h"

namespace advtoolbar {
RK4T_ENUM(TBackGroundDisplay, bdTile, bdCenter, bdStretch)
RK4T_ENUM(TDragGripStyle, dsDots, dsSingleLine, dsDoubleLine, dsFlatDots, dsNone)

// One write of a style preset: a property path from the styler ("GroupAppearance.TabAppearance.
// Color", or RoundEdges, Bevel, UseBevel, ComponentStyle, QATWideNotch, or "@CompactCopy" for the
// copy of the glow look into the compact one) and its value.
struct TPresetWrite {
  const char* Path;
  Int64 Value;
};
}  // namespace advtoolbar

class TCustomAdvToolBarStyler;
class TStyleFileReader;

// What a dock panel and the pager are to a styler: they hear its broadcast and hold it as their
// assigned styler, which ReleaseAllControls takes from them.
class IAdvToolBarStylerClient {
 public:
  virtual void UpdateMe(int Kind) = 0;
  virtual TCustomAdvToolBarStyler* GetToolBarStyler() const = 0;
  virtual void SetToolBarStyler(TCustomAdvToolBarStyler* Value) = 0;

 protected:
  ~IAdvToolBarStylerClient() = default;
};

class TCustomAdvToolBarStyler : public TComponent {
  RK4T_CLASS(TCustomAdvToolBarStyler, TComponent)
 public:
  using TBackGroundDisplay = advtoolbar::TBackGroundDisplay;
  using TDragGripStyle = advtoolbar::TDragGripStyle;
  using TButtonAppearance = advtoolbar::TButtonAppearance;
  using TVistaBackground = advtoolbar::TVistaBackground;
  using TVistaTextBackground = advtoolbar::TVistaTextBackground;

  // The change kinds of the broadcast.
  enum : int {
    ckAssignment = 0, ckBackground = 1, ckColors = 2, ckContainer = 4, ckGrip = 5, ckMenu = 6, ckGlow = 7,
    ckTabs = 10, ckCaption = 11, ckQAT = 12
  };

  explicit TCustomAdvToolBarStyler(TComponent* AOwner);
  ~TCustomAdvToolBarStyler() override;
  void Assign(const TPersistent* Source) override;

  void AddControl(TCustomControl* AControl);
  void RemoveControl(TCustomControl* AControl);
  const TDbgList* RegisteredControls() const { return FControlList.get(); }
  void ReleaseAllControls();
  void Change(int Kind);
  void UpdateStyle() { Change(ckColors); }
  // Batches changes into one broadcast (nests).
  void BeginUpdate() { ++FChangeLock; }
  void EndUpdate();

  // The style file's property block (the lines after the style name): appended to Text, each line
  // ended by CR LF; read from Reader, raising "Corrupt file" and changing nothing when it is bad,
  // else applied in one broadcast.
  void SavePropToFile(AnsiString& Text);
  void LoadPropFromFile(TStyleFileReader& Reader);

  // ---- properties --------------------------------------------------------------------------------
  TCustomAdvMenuStyler* GetAdvMenuStyler() const { return FAdvMenuStyler; }
  void SetAdvMenuStyler(TCustomAdvMenuStyler* Value);
  TCustomAdvMenuStyler* CurrentMenuStyler() const { return FCurrentMenuStyler; }
  TAdvMenuStyler* InternalMenuStyler() const { return FInternalMenuStyler; }
  bool GetAutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value) { FAutoThemeAdapt = Value; }
  TBitmap* GetBackGround() const { return FBackGround.get(); }
  void SetBackGround(TBitmap* Value);
  bool GetBackGroundTransparent() const { return FBackGroundTransparent; }
  void SetBackGroundTransparent(bool Value);
  TBackGroundDisplay GetBackGroundDisplay() const { return FBackGroundDisplay; }
  void SetBackGroundDisplay(TBackGroundDisplay Value);
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor GetBorderColorHot() const { return FBorderColorHot; }
  void SetBorderColorHot(TColor Value);
  TButtonAppearance* GetButtonAppearance() const { return FButtonAppearance.get(); }
  void SetTButtonAppearance(TButtonAppearance* Value) { FButtonAppearance->Assign(Value); }
  TCaptionAppearance* GetCaptionAppearance() const { return FCaptionAppearance.get(); }
  void SetCaptionAppearance(TCaptionAppearance* Value) { FCaptionAppearance->Assign(Value); }
  TFont* GetCaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value);
  TContainerAppearance* GetContainerAppearance() const { return FContainerAppearance.get(); }
  void SetContainerAppearance(TContainerAppearance* Value) { FContainerAppearance->Assign(Value); }
  TGradientBackground* GetColor() const { return FColor.get(); }
  void SetColor(TGradientBackground* Value) { FColor->Assign(Value); }
  TGradientBackground* GetColorHot() const { return FColorHot.get(); }
  void SetColorHot(TGradientBackground* Value) { FColorHot->Assign(Value); }
  TGlowButtonAppearance* GetCompactGlowButtonAppearance() const { return FCompactGlowButtonAppearance.get(); }
  void SetCompactGlowButtonAppearance(TGlowButtonAppearance* Value) { FCompactGlowButtonAppearance->Assign(Value); }
  TGradientBackground* GetDockColor() const { return FDockColor.get(); }
  void SetDockColor(TGradientBackground* Value) { FDockColor->Assign(Value); }
  TDragGripStyle GetDragGripStyle() const { return FDragGripStyle; }
  void SetDragGripStyle(TDragGripStyle Value);
  TBitmap* GetDragGripImage() const { return FDragGripImage.get(); }
  void SetDragGripImage(TBitmap* Value) { FDragGripImage->Assign(Value); }
  TColor GetFloatingWindowBorderColor() const { return FFloatingWindowBorderColor; }
  void SetFloatingWindowBorderColor(TColor Value);
  int GetFloatingWindowBorderWidth() const { return FFloatingWindowBorderWidth; }
  void SetFloatingWindowBorderWidth(int Value);
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TGlowButtonAppearance* GetGlowButtonAppearance() const { return FGlowButtonAppearance.get(); }
  void SetGlowButtonAppearance(TGlowButtonAppearance* Value) { FGlowButtonAppearance->Assign(Value); }
  TGroupAppearance* GetGroupAppearance() const { return FGroupAppearance.get(); }
  void SetGroupAppearance(TGroupAppearance* Value) { FGroupAppearance->Assign(Value); }
  TVistaBackground* GetPageAppearance() const { return FPageAppearance.get(); }
  void SetPageAppearance(TVistaBackground* Value) { FPageAppearance->Assign(Value); }
  TVistaTextBackground* GetPagerCaption() const { return FPagerCaption.get(); }
  void SetPagerCaption(TVistaTextBackground* Value) { FPagerCaption->Assign(Value); }
  TQATAppearance* GetQATAppearance() const { return FQATAppearance.get(); }
  void SetQATAppearance(TQATAppearance* Value) { FQATAppearance->Assign(Value); }
  TBitmap* GetRightHandleImage() const { return FRightHandleImage.get(); }
  void SetRightHandleImage(TBitmap* Value);
  TColor GetRightHandleColor() const { return FRightHandleColor; }
  void SetRightHandleColor(TColor Value);
  TColor GetRightHandleColorTo() const { return FRightHandleColorTo; }
  void SetRightHandleColorTo(TColor Value);
  TColor GetRightHandleColorHot() const { return FRightHandleColorHot; }
  void SetRightHandleColorHot(TColor Value);
  TColor GetRightHandleColorHotTo() const { return FRightHandleColorHotTo; }
  void SetRightHandleColorHotTo(TColor Value);
  TColor GetRightHandleColorDown() const { return FRightHandleColorDown; }
  void SetRightHandleColorDown(TColor Value);
  TColor GetRightHandleColorDownTo() const { return FRightHandleColorDownTo; }
  void SetRightHandleColorDownTo(TColor Value);
  TTabAppearance* GetTabAppearance() const { return FTabAppearance.get(); }
  void SetTabAppearance(TTabAppearance* Value) { FTabAppearance->Assign(Value); }
  bool GetSystemFont() const { return FSystemFont; }
  void SetSystemFont(bool Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetRoundEdges() const { return FRoundEdges; }
  void SetRoundEdges(bool Value);
  TBevelCut GetBevel() const { return FBevel; }
  void SetBevel(TBevelCut Value);
  bool GetUseBevel() const { return FUseBevel; }
  void SetUseBevel(bool Value);

  TKDRStyle GetComponentStyle() const { return FComponentStyle; }
  bool GetQATWideNotch() const { return FQATWideNotch; }

 protected:
  void Loaded() override { TComponent::Loaded(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // For the style presets of the office and fantasy stylers: the writes in order, published paths
  // through their setters.
  void ApplyPreset(const std::vector<advtoolbar::TPresetWrite>& Writes);
  void SetComponentStyleValue(TKDRStyle Value) { FComponentStyle = Value; }
  void SetQATWideNotch(bool Value) { FQATWideNotch = Value; }

  void BackgroundChanged(TObject*) { Change(ckColors); }
  void OnCaptionAppearanceChanged(TObject*) { Change(ckColors); }
  void OnContainerAppearanceChanged(TObject*) { Change(ckContainer); }
  void OnGlowButtonAppearanceChanged(TObject*) { Change(ckGlow); }
  void OnTabAppearanceChanged(TObject*) { Change(ckTabs); }
  void OnPageAppearanceChanged(TObject*) { Change(ckTabs); }
  void OnGroupAppearanceChanged(TObject*) { Change(ckTabs); }
  void OnPagerCaptionChanged(TObject*) { Change(ckCaption); }
  void OnQATAppearanceChanged(TObject*) { Change(ckQAT); }

 private:
  void ApplySystemFontName();

  std::unique_ptr<TDbgList> FControlList;
  std::unique_ptr<TBitmap> FBackGround;
  bool FBackGroundTransparent = true;
  TBackGroundDisplay FBackGroundDisplay = advtoolbar::bdTile;
  std::unique_ptr<TFont> FFont;
  TDragGripStyle FDragGripStyle = advtoolbar::dsDots;
  std::unique_ptr<TBitmap> FDragGripImage, FRightHandleImage;
  bool FTransparent = false;
  bool FRoundEdges = true;
  TColor FRightHandleColor = TColor(0x009E9E9E), FRightHandleColorTo = clBlack;
  TColor FRightHandleColorHot = TColor(0x00D2BDB6), FRightHandleColorHotTo = clBlack;
  TColor FRightHandleColorDown = TColor(0x0076C1FF), FRightHandleColorDownTo = TColor(0x002DA0FF);
  TColor FFloatingWindowBorderColor = TColor(0x006D6D6D);
  int FFloatingWindowBorderWidth = 2;
  std::unique_ptr<TCaptionAppearance> FCaptionAppearance;
  TBevelCut FBevel = bvNone;
  bool FUseBevel = false;
  std::unique_ptr<TGradientBackground> FColor, FDockColor, FColorHot;
  std::unique_ptr<TButtonAppearance> FButtonAppearance;
  TAdvMenuStyler* FInternalMenuStyler = nullptr;  // owned as a component
  TCustomAdvMenuStyler* FAdvMenuStyler = nullptr;
  TCustomAdvMenuStyler* FCurrentMenuStyler = nullptr;
  TColor FBorderColor = clNone, FBorderColorHot = clNone;
  std::unique_ptr<TFont> FCaptionFont;
  std::unique_ptr<TContainerAppearance> FContainerAppearance;
  std::unique_ptr<TGlowButtonAppearance> FGlowButtonAppearance, FCompactGlowButtonAppearance;
  std::unique_ptr<TVistaTextBackground> FPagerCaption;
  std::unique_ptr<TTabAppearance> FTabAppearance;
  std::unique_ptr<TVistaBackground> FPageAppearance;
  std::unique_ptr<TGroupAppearance> FGroupAppearance;
  std::unique_ptr<TQATAppearance> FQATAppearance;
  bool FSystemFont = true;
  bool FAutoThemeAdapt = false;
  TKDRStyle FComponentStyle = tsOffice2003Blue;
  bool FQATWideNotch = false;
  int FChangeLock = 0;       // while above 0 no broadcast goes out: the kinds wait in FPendingKinds
  unsigned FPendingKinds = 0;  // bit k: a change of kind k waits for EndUpdate
};

// One batch of styler changes for a scope: a single broadcast at its end, also when it ends by an
// exception.
class TStylerUpdate {
 public:
  explicit TStylerUpdate(TCustomAdvToolBarStyler* Styler) : FStyler(Styler) { FStyler->BeginUpdate(); }
  ~TStylerUpdate() { FStyler->EndUpdate(); }
  TStylerUpdate(const TStylerUpdate&) = delete;
  TStylerUpdate& operator=(const TStylerUpdate&) = delete;

 private:
  TCustomAdvToolBarStyler* FStyler;
};

// The styler's published properties in streaming order, for the stylers that publish them (each
// after its own Style). The right-hand handle colours keep the constructor's values as their
// defaults, so a form file keeps every value a user set. AutoThemeAdapt and SystemFont are the
// office styler's alone.
#define RK4T_TOOLBAR_STYLER_PROPERTIES_HEAD                                                  \
  RK4T_PROPERTY(AdvMenuStyler);
#define RK4T_TOOLBAR_STYLER_PROPERTIES_BODY                                                  \
  RK4T_PROPERTY(BackGround);                                                                 \
  RK4T_PROPERTY(BackGroundTransparent).Default(true);                                        \
  RK4T_PROPERTY(BackGroundDisplay).Default(advtoolbar::bdTile);                              \
  RK4T_PROPERTY(BorderColor).Default(clNone);                                                \
  RK4T_PROPERTY(BorderColorHot).Default(clNone);                                             \
  RK4T_PROPERTY_EX(ButtonAppearance, GetButtonAppearance, SetTButtonAppearance);             \
  RK4T_PROPERTY(CaptionAppearance);                                                          \
  RK4T_PROPERTY(CaptionFont);                                                                \
  RK4T_PROPERTY(ContainerAppearance);                                                        \
  RK4T_PROPERTY(Color);                                                                      \
  RK4T_PROPERTY(ColorHot);                                                                   \
  RK4T_PROPERTY(CompactGlowButtonAppearance);                                                \
  RK4T_PROPERTY(DockColor);                                                                  \
  RK4T_PROPERTY(DragGripStyle).Default(advtoolbar::dsDots);                                  \
  RK4T_PROPERTY(DragGripImage);                                                              \
  RK4T_PROPERTY(FloatingWindowBorderColor).NoDefault();                                      \
  RK4T_PROPERTY(FloatingWindowBorderWidth).Default(2);                                       \
  RK4T_PROPERTY(Font);                                                                       \
  RK4T_PROPERTY(GlowButtonAppearance);                                                       \
  RK4T_PROPERTY(GroupAppearance);                                                            \
  RK4T_PROPERTY(PageAppearance);                                                             \
  RK4T_PROPERTY(PagerCaption);                                                               \
  RK4T_PROPERTY(QATAppearance);                                                              \
  RK4T_PROPERTY(RightHandleImage);                                                           \
  RK4T_PROPERTY(RightHandleColor).Default(TColor(0x009E9E9E));                               \
  RK4T_PROPERTY(RightHandleColorTo).Default(clBlack);                                        \
  RK4T_PROPERTY(RightHandleColorHot).NoDefault();                                            \
  RK4T_PROPERTY(RightHandleColorHotTo).NoDefault();                                          \
  RK4T_PROPERTY(RightHandleColorDown).NoDefault();                                           \
  RK4T_PROPERTY(RightHandleColorDownTo).NoDefault();                                         \
  RK4T_PROPERTY(TabAppearance);
