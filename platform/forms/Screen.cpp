/*
 * Keeps the program-wide state about forms, focus, cursor, monitors and font families. Activating
 * a control also activates its parent form, and activating a form moves it to the front of the
 * list. Removing a form clears the active form and active control if they belong to it. Monitor
 * objects are made when a handle is first met and then reused, while sizes and rectangles are
 * asked of the system on each call.
 */
#include "platform/forms/Screen.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>

#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"

// Has no owner, so no component frees it. It is defined ahead of the registration below, so it
// exists before the lookup is registered.
TScreen* Screen = new TScreen(nullptr);

namespace {
// Streamed references to another form's components ("Form1.Edit1") find the form by name, as they
// do in the class library.
[[maybe_unused]] const int kFindFormByName = RegisterFindGlobalComponentProc([](const AnsiString& Name) -> TComponent* {
  if (!Screen) return nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    // SameText ignores case. The first match in list order wins, so between two forms of the same
    // name the one nearer the front is found.
    if (f && SameText(f->Name(), Name)) return f;
  }
  return nullptr;
});
}  // namespace

bool TMonitor::Primary() const {
  MONITORINFO mi;
  return GetMonitorInfo(FHandle, &mi) && (mi.dwFlags & MONITORINFOF_PRIMARY);
}

TRect TMonitor::BoundsRect() const {
  MONITORINFO mi;
  // A failed query gives a default rectangle instead of an error.
  if (!GetMonitorInfo(FHandle, &mi)) return TRect();
  return mi.rcMonitor;
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO mi;
  if (!GetMonitorInfo(FHandle, &mi)) return TRect();
  return mi.rcWork;
}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      FHintFont(std::make_unique<TFont>()),
      FMenuFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>()) {
  for (TFont* f : {FHintFont.get(), FMenuFont.get(), FIconFont.get()}) {
    f->SetName("Tahoma");
    // A negative height means character height without internal leading: 11 pixels at 96 per inch
    // is about 8 points.
    f->SetHeight(-11);
  }
  FHintFont->SetColor(clInfoText);
}

TScreen::~TScreen() = default;

TCustomForm* TScreen::Forms(int Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FForms[Index];
}

void TScreen::AddForm(TCustomForm* Form) {
  // Adding a form twice keeps one entry, at its old place.
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  // The form has already left the list, so an OnActiveFormChange handler no longer finds it there.
  if (FActiveForm == Form) SetActiveForm(nullptr);
  // GetParentForm works on the active control, so that control must still be alive when its form
  // is removed.
  if (FActiveControl && GetParentForm(FActiveControl) == Form) SetActiveControl(nullptr);
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  // The active form comes first in the list, as the class library keeps it.
  if (Form) {
    auto it = std::find(FForms.begin(), FForms.end(), Form);
    // The others keep their relative order: with A, B, C in the list, activating C gives C, A, B.
    // A form that was never added still becomes active but stays unlisted.
    if (it != FForms.end()) std::rotate(FForms.begin(), it, it + 1);
  }
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // Stored before the form is activated, so OnActiveFormChange runs first and already sees the new
  // control. Null leaves the active form as it is.
  FActiveControl = Control;
  if (Control) {
    if (TCustomForm* f = GetParentForm(Control)) SetActiveForm(f);
  }
  if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  // Shown at once: a long operation between the assignments handles no WM_SETCURSOR.
  ::SetCursor(Value == crDefault ? LoadCursor(nullptr, IDC_ARROW) : GetCursors(Value));
}

HCURSOR TScreen::GetCursors(int Index) const {
  // A handle registered through SetCursors takes precedence over the built-in cursor of the same
  // index.
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) return it->second;
  return CursorHandle(static_cast<TCursor>(Index));
}

void TScreen::SetCursors(int Index, HCURSOR Handle) {
  // A null handle removes the entry, so the index falls back to CursorHandle. The handle that is
  // replaced or dropped is not destroyed here.
  if (Handle) FCursors[Index] = Handle;
  else FCursors.erase(Index);
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::DesktopRect() const { return TRect(0, 0, Width(), Height()); }

TRect TScreen::WorkAreaRect() const {
  RECT r;
  // Falls back to the whole screen when the system cannot tell the work area.
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) return DesktopRect();
  return r;
}

TMonitor* TScreen::MonitorFor(HMONITOR h) const {
  if (!h) return nullptr;
  for (auto& m : FMonitors)
    if (m->FHandle == h) return m.get();
  FMonitors.push_back(std::make_unique<TMonitor>(h));
  // The number is the place in the order of discovery, starting at 0, and matches the index
  // Monitors takes.
  FMonitors.back()->FNum = int(FMonitors.size()) - 1;
  return FMonitors.back().get();
}

int TScreen::MonitorCount() const {
  // Looks up the primary monitor so that it is in the list before counting.
  MonitorFor(::MonitorFromPoint(POINT(0, 0), MONITOR_DEFAULTTOPRIMARY));
  return int(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) const {
  // Called for its side effect: it caches the primary monitor, so Monitors(0) works even as the
  // first call.
  MonitorCount();
  if (Index < 0 || Index >= int(FMonitors.size())) throw EListError("List index out of bounds (%d)", {Index});
  return FMonitors[Index].get();
}

namespace {
// With mdNull the system may return no handle, which MonitorFor turns into a null result.
DWORD Flags(TMonitorDefaultTo d) {
  return d == mdNull ? MONITOR_DEFAULTTONULL : d == mdPrimary ? MONITOR_DEFAULTTOPRIMARY : MONITOR_DEFAULTTONEAREST;
}
}  // namespace

TMonitor* TScreen::MonitorFromPoint(const TPoint& Point, TMonitorDefaultTo Default) const {
  return MonitorFor(::MonitorFromPoint(Point, Flags(Default)));
}
TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default) const {
  return MonitorFor(::MonitorFromWindow(Handle, Flags(Default)));
}
TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default) const {
  return MonitorFor(::MonitorFromRect(&Rect, Flags(Default)));
}

TStrings* TScreen::Fonts() {
  // Built on the first call and then kept, so families installed later do not appear.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    // The set drops duplicates, such as a name listed below that fontconfig reports too.
    std::set<AnsiString> names;
    // The faces the forms name are there whatever fontconfig finds.
    for (const char* n : {"MS Sans Serif", "MS Shell Dlg", "Segoe UI", "Tahoma", "Courier", "Arial"}) names.insert(n);
    if (FcInit()) {
      // An empty pattern matches every font; the object set limits the answer to family names.
      FcPattern* pat = FcPatternCreate();
      FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
      FcFontSet* fs = FcFontList(nullptr, pat, os);
      if (fs) {
        for (int i = 0; i < fs->nfont; ++i) {
          FcChar8* family = nullptr;
          // The string belongs to the pattern, so it is converted and stored before the font set
          // is destroyed.
          if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            names.insert(Utf8ToAnsi(reinterpret_cast<const char*>(family)));
        }
        FcFontSetDestroy(fs);
      }
      FcObjectSetDestroy(os);
      FcPatternDestroy(pat);
    }
    for (const AnsiString& n : names) FFonts->Add(n);
    FFonts->SetSorted(true);
  }
  return FFonts.get();
}

RK4T_PUBLISHED(TMonitor)
RK4T_PUBLISHED(TScreen)
