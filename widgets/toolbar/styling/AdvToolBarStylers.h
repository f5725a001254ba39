#pragma once
// The two stylers one puts on a form: eleven office and Windows looks, and eleven decorative ones,
// each switchable at run time and kept in a style file.
//
// Rules a user can check:
// - A new office styler is bsOffice2003Blue with that look applied; a new fantasy styler is
//   bsChocolate. Setting the office Style to its current value does nothing; setting the fantasy
//   Style always applies its look again.
// - An office look renames the six fonts by the system font rule where their SystemFont is on,
//   hands its own preset style on to glow buttons (none for bsOffice2003Classic and bsCustom) and
//   ends in one colour broadcast. bsCustom and bsUser keep every colour; bsOfficeXP looks as
//   bsWindowsXP. Either styler tells its controls of a switch of look in one broadcast.
// - A decorative look dresses glow buttons in faces of its own button colours (upper half lighter
//   than the state's colour, lower half running on to its second colour) and keeps them from an
//   office look of their own (ComponentStyle tsCustom); bsUser changes nothing.
// - A form-wide style (IKDRStyle) picks the office look of the same place in the list.
// - AutoThemeAdapt follows the desktop's colour scheme when the styler is loaded and when the theme
//   changes; there is no such scheme here, so it picks bsOffice2003Classic.
// - SaveToFile writes the style's name and the property block; LoadFromFile checks the whole file,
//   then applies the named look and the block, in one broadcast. Every style is written under its
//   own name and recognised on load (files that named bsOffice2007Silver as "bsOffice2003Blue" and
//   bsUser or the fantasy bsWhidbey as "bsArctic" still load as they always did). A file that
//   cannot be opened raises "Cannot open file <name>", one that cannot be made "Cannot Create
//   <name>"; a corrupt block raises "Corrupt file" and changes nothing, not even the look. The file
//   is closed on every path.
#include "platform/forms/Controls.h"
#include "widgets/toolbar/styling/AdvToolBarStyler.h"

namespace advtoolbar {
RK4T_ENUM(TToolBarStyle, bsOffice2003Blue, bsOffice2003Silver, bsOffice2003Olive, bsOffice2003Classic,
          bsOffice2007Luna, bsOffice2007Obsidian, bsWindowsXP, bsWhidbeyStyle, bsCustom, bsOffice2007Silver,
          bsOfficeXP)
RK4T_ENUM(TToolBarFantasyStyle, bsArctic, bsAquaBlue, bsChocolate, bsMacOS, bsSilverFox, bsSoftSand, bsTerminalGreen,
          bsTextured, bsWindowsClassic, bsUser, bsWhidbey)
}  // namespace advtoolbar

// A window that only listens for the desktop's theme changes.
class TNotifierWindow : public TWinControl {
  RK4T_CLASS(TNotifierWindow, TWinControl)
 public:
  explicit TNotifierWindow(TComponent* AOwner) : TWinControl(AOwner) {}
  TNotifyEvent OnThemeChange;

 protected:
  void WndProc(TMessage& Message) override;
};

class TAdvToolBarOfficeStyler : public TCustomAdvToolBarStyler, public IKDRStyle {
  RK4T_CLASS(TAdvToolBarOfficeStyler, TCustomAdvToolBarStyler)
 public:
  using TToolBarStyle = advtoolbar::TToolBarStyle;
  explicit TAdvToolBarOfficeStyler(TComponent* AOwner);

  TToolBarStyle GetStyle() const { return FStyle; }
  void SetToolBarStyle(TToolBarStyle Value);
  void SetComponentStyle(TKDRStyle AStyle) override;
  void ThemeChanged(TObject* Sender);
  TNotifierWindow* NotifierWindow() const { return FNotifier; }

  void SaveToFile(const AnsiString& FileName);
  void LoadFromFile(const AnsiString& FileName);

  RK4T_PROPERTY_EX(Style, GetStyle, SetToolBarStyle).Default(advtoolbar::bsOffice2003Blue);
  RK4T_TOOLBAR_STYLER_PROPERTIES_HEAD
  RK4T_PROPERTY(AutoThemeAdapt).Default(false);
  RK4T_TOOLBAR_STYLER_PROPERTIES_BODY
  RK4T_PROPERTY(SystemFont).Default(true);

 protected:
  void Loaded() override;

 private:
  TToolBarStyle FStyle = advtoolbar::bsOffice2003Blue;
  TNotifierWindow* FNotifier = nullptr;
};

class TAdvToolBarFantasyStyler : public TCustomAdvToolBarStyler {
  RK4T_CLASS(TAdvToolBarFantasyStyler, TCustomAdvToolBarStyler)
 public:
  using TToolBarFantasyStyle = advtoolbar::TToolBarFantasyStyle;
  explicit TAdvToolBarFantasyStyler(TComponent* AOwner);

  TToolBarFantasyStyle GetStyle() const { return FStyle; }
  void SetToolBarStyle(TToolBarFantasyStyle Value);

  void SaveToFile(const AnsiString& FileName);
  void LoadFromFile(const AnsiString& FileName);

  RK4T_PROPERTY_EX(Style, GetStyle, SetToolBarStyle).Default(advtoolbar::bsChocolate);
  RK4T_TOOLBAR_STYLER_PROPERTIES_HEAD
  RK4T_TOOLBAR_STYLER_PROPERTIES_BODY

 private:
  TToolBarFantasyStyle FStyle = advtoolbar::bsChocolate;
};

namespace advtoolbar {
// The writes of each look, in order (for the stylers and their tests).
std::vector<TPresetWrite> OfficePreset(TToolBarStyle Style);
std::vector<TPresetWrite> FantasyPreset(TToolBarFantasyStyle Style);
// The warm hot, pressed and checked glow faces the 2003 looks and Whidbey share.
const std::vector<TPresetWrite>& CommonGlowStates();
bool IsOffice2003Look(TToolBarStyle Style);
// The theme rule's answer on this system: the desktop has no colour scheme, so scheme 0.
int CurrentColorScheme();
}  // namespace advtoolbar
