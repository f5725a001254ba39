/*
 * Declares the screen object that tells the program about its forms, focus, cursor, monitors and
 * fonts, and the monitor object it hands out. Forms report themselves through AddForm, RemoveForm
 * and the active-form and active-control setters, which raise the two change events. Form and
 * control pointers are borrowed, while the fonts, the font list and the monitors belong to the
 * screen, so callers must not free them.
 */
#pragma once
// TScreen: the forms of the program, the active form and control, the cursor, monitors and fonts.
#include <map>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/rtl/StringList.h"

class TCustomForm;

// Stores no geometry: Left, Top, Width and Height each query the system again, so take BoundsRect
// once when several are needed.
class TMonitor : public TObject {
  RK4T_CLASS(TMonitor, TObject)
 public:
  explicit TMonitor(HMONITOR Handle = nullptr) : FHandle(Handle) {}
  HMONITOR Handle() const { return FHandle; }
  int MonitorNum() const { return FNum; }
  bool Primary() const;
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  int Left() const { return BoundsRect().left; }
  int Top() const { return BoundsRect().top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }

 private:
  // Lets TScreen compare handles and assign the number.
  friend class TScreen;
  HMONITOR FHandle;
  // Set by TScreen::MonitorFor; stays 0 for a monitor created elsewhere.
  int FNum = 0;
};

RK4T_ENUM(TMonitorDefaultTo, mdNearest, mdNull, mdPrimary)

class TScreen : public TComponent {
  RK4T_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int Index) const;
  int CustomFormCount() const { return FormCount(); }
  TCustomForm* CustomForms(int Index) const { return Forms(Index); }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }

  // The cursor for the whole program; crDefault lets each control show its own. crHourGlass over
  // a long operation shows the wait cursor at once.
  TCursor GetCursor() const { return FCursor; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  HCURSOR GetCursors(int Index) const;
  HCURSOR Cursors(int Index) const { return GetCursors(Index); }
  void SetCursors(int Index, HCURSOR Handle);

  int Width() const;
  int Height() const;
  TRect DesktopRect() const;
  TRect WorkAreaRect() const;
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  // A constant, whatever the display reports.
  int PixelsPerInch() const { return 96; }
  int MonitorCount() const;
  TMonitor* Monitors(int Index) const;
  TMonitor* MonitorFromPoint(const TPoint& Point, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default = mdNearest) const;

  // The font families the program can draw with, sorted.
  TStrings* Fonts();
  TFont* HintFont() const { return FHintFont.get(); }
  TFont* MenuFont() const { return FMenuFont.get(); }
  TFont* IconFont() const { return FIconFont.get(); }
  TFont* GetHintFont() const { return FHintFont.get(); }
  // Copies into the font the screen owns, so pointers from HintFont stay valid and the caller
  // keeps its own object.
  void SetHintFont(TFont* Value) { FHintFont->Assign(Value); }

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

  // Kept by the forms.
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form);
  void SetActiveControl(TWinControl* Control);

 private:
  TMonitor* MonitorFor(HMONITOR h) const;
  // Not owned and free of duplicates; SetActiveForm moves the active form to the front.
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCursor FCursor = crDefault;
  int FCursorCount = 0;
  // Program-defined cursors by index; GetCursors looks here first.
  std::map<int, HCURSOR> FCursors;
  // Null until Fonts is first called.
  std::unique_ptr<TStringList> FFonts;
  std::unique_ptr<TFont> FHintFont, FMenuFont, FIconFont;
  // Mutable because const lookups add to it. The unique_ptr elements keep each monitor's address
  // fixed while the vector grows.
  mutable std::vector<std::unique_ptr<TMonitor>> FMonitors;
};

extern TScreen* Screen;
