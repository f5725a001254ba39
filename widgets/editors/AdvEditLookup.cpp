// The enhanced edit's lookup list and the persistence of its value and history.
#include <unistd.h>

#include <climits>

#include "platform/forms/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/editors/AdvEdit.h"

// ---- settings -------------------------------------------------------------------------------------

TLookupSettings::TLookupSettings()
    : FDisplayList(std::make_unique<TStringList>()), FValueList(std::make_unique<TStringList>()) {}

TLookupSettings::~TLookupSettings() = default;

// The strings are copied into this object's own two lists, so two settings objects never share a
// list. A null Source or one of another type fails the cast and changes nothing.
void TLookupSettings::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TLookupSettings*>(Source);
  if (!s) return;
  FDisplayList->Assign(s->FDisplayList.get());
  FValueList->Assign(s->FValueList.get());
  FDisplayCount = s->FDisplayCount;
  FColor = s->FColor;
  FEnabled = s->FEnabled;
  FNumChars = s->FNumChars;
  FCaseSensitive = s->FCaseSensitive;
  FHistory = s->FHistory;
  FMulti = s->FMulti;
  FSeparator = s->FSeparator;
}

void TAdvEdit::SetPersistence(TPersistence* Value) {
  if (!Value) return;
  FPersistence->SetEnable(Value->GetEnable());
  FPersistence->SetKey(Value->GetKey());
  FPersistence->SetSection(Value->GetSection());
  FPersistence->SetLocation(Value->GetLocation());
}

// ---- the drop-down window -------------------------------------------------------------------------

TListHintWindow::TListHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void TListHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style |= WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST;
  Params.WindowClassStyle |= CS_DROPSHADOW;
}

bool TListHintWindow::Showing() const { return FHandle && IsWindowVisible(FHandle); }

// The base class handles both messages first. Losing activation then hides the window, so the list
// closes when the user goes elsewhere; gaining it hands the focus to the list box.
void TListHintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      THintWindow::Dispatch(Message);
      if (LOWORD(Message.WParam) == WA_INACTIVE) ShowWindow(Handle(), SW_HIDE);
      else if (FListControl && FListControl->CanFocus()) FListControl->SetFocus();
      return;
    case WM_NCHITTEST: {
      THintWindow::Dispatch(Message);
      // The coordinates are signed 16-bit values: on a screen left of the main one x can be -10,
      // which without the cast to short would read as 65526.
      POINT p{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
      RECT r;
      GetWindowRect(Handle(), &r);
      // Reporting a sizing corner lets the window system do the resizing. With right 300 and
      // bottom 200 it covers x 290 to 299 and y 190 to 199.
      if (p.x >= r.right - 10 && p.y >= r.bottom - 10 && p.x < r.right && p.y < r.bottom) Message.Result = HTBOTTOMRIGHT;
      return;
    }
    default: break;
  }
  THintWindow::Dispatch(Message);
}

// ---- lookup ---------------------------------------------------------------------------------------

bool TAdvEdit::LookupShown() const { return FListWindow && FListWindow->Showing(); }

void TAdvEdit::HideLookup() {
  if (LookupShown()) ShowWindow(FListWindow->Handle(), SW_HIDE);
}

// Rebuilds the rows from the text typed so far, then sizes, places and shows the window, or hides
// it when nothing matches.
void TAdvEdit::UpdateLookup() {
  if (!FLookup->GetEnabled() || !FListWindow || !HandleAllocated()) return;
  AnsiString typed = GetText();
  int before = 0;
  // With several values in one edit, only the part after the last separator is looked up. For
  // "red;gr" and ";" the separator is at 3, so before is 4 and typed becomes "gr".
  if (FLookup->GetMulti()) {
    size_t sep = typed.rfind(FLookup->GetSeparator());
    if (sep != AnsiString::npos) {
      before = int(sep) + 1;
      typed = typed.substr(sep + 1);
    }
  }
  if (int(typed.size()) < FLookup->GetNumChars()) {
    HideLookup();
    return;
  }
  FListWindow->SetCaption("  ");
  FList->SetColor(FLookup->GetColor());
  FList->GetFont()->SetName("Arial");
  FList->GetFont()->SetSize(8);
  FList->SetCtl3D(false);
  const int item = 12;
  int height = FLookup->GetDisplayCount() * item + 4;
  TPoint origin = ClientToScreen(TPoint(0, 0));
  // Character positions count the prefix, which GetText leaves out: with a two-character prefix
  // and before at 4, the list lines up with character 6.
  TPoint at = PosFromChar(int(FPrefix.size()) + before);
  int top = origin.y + Height() - 6;
  int left = origin.x + at.x + 8;
  FListWindow->SetColor(clWindow);
  // The matches, carrying their index in DisplayList.
  FList->Items()->Clear();
  TStrings* display = FLookup->GetDisplayList();
  AnsiString key = FLookup->GetCaseSensitive() ? typed : AnsiUpperCase(typed);
  for (int i = 0; i < display->Count(); ++i) {
    AnsiString entry = display->Get(i);
    AnsiString head = entry.substr(0, typed.size());
    if (!FLookup->GetCaseSensitive()) head = AnsiUpperCase(head);
    if (entry.size() >= typed.size() && head == key)
      FList->Items()->AddObject(entry, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(i)));
  }
  int matches = FList->Items()->Count();
  if (matches < FLookup->GetDisplayCount()) height = matches * item + 4;
  // Sorting moves rows away from their DisplayList order, so DoneLookup needs the index each row
  // carries to find its value. The first row is selected after the sort, ready for Enter.
  FList->SetSorted(true);
  if (display->Count() > 0 && matches > 0) FList->SetItemIndex(0);
  if (matches > 0) {
    TCanvas* c = FList->Canvas();
    c->Font()->Assign(FList->GetFont());
    int width = 50;
    for (int i = 0; i < matches; ++i) width = std::max(width, c->TextWidth(FList->Items()->Get(i)));
    if (matches > FLookup->GetDisplayCount()) width += GetSystemMetrics(SM_CXHSCROLL);
    // A window already on screen keeps its width, which the user may have changed by its corner;
    // the measured width counts only when it is shown anew. The height follows the matches each
    // time.
    int w = LookupShown() ? FListWindow->Width() : width + 10;
    FListWindow->SetBounds(left, top, w, height);
    FListWindow->HandleNeeded();
    // SWP_NOACTIVATE leaves the focus in the edit so that typing goes on; activation would pass it
    // to the list box through TListHintWindow::Dispatch.
    SetWindowPos(FListWindow->Handle(), HWND_TOPMOST, left, top, w, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    FList->Invalidate();
  } else {
    HideLookup();
  }
}

// Takes the selected row into the edit, after Enter or a mouse click in the list. Hiding the
// window leaves the rows and the selection in place, so they can still be read afterwards; with no
// row selected the text stays.
void TAdvEdit::DoneLookup() {
  if (!FList) return;
  if (HandleAllocated()) {
    SetForegroundWindow(Handle());
    if (CanFocus()) SetFocus();
  }
  HideLookup();
  int sel = FList->ItemIndex();
  if (sel < 0) return;
  // k is the row's index in DisplayList. The value at the same index is used; where ValueList is
  // shorter, the displayed text itself is taken.
  int k = int(reinterpret_cast<std::intptr_t>(FList->Items()->Objects(sel)));
  TStrings* values = FLookup->GetValueList();
  AnsiString text = k >= 0 && k < values->Count() ? values->Get(k) : FList->Items()->Get(sel);
  if (OnLookupSelect) OnLookupSelect(this, text);
  if (OnLookupIndexSelect) OnLookupIndexSelect(this, k, text);
  // The pick replaces the part after the last separator and gets a separator of its own, ready for
  // the next value: "red;gr" with "green" picked becomes "red;green;". Both handlers have already
  // run with the text lacking that separator.
  if (FLookup->GetMulti()) {
    text += FLookup->GetSeparator();
    AnsiString v = GetText();
    size_t sep = v.rfind(FLookup->GetSeparator());
    AnsiString head = sep == AnsiString::npos ? AnsiString() : v.substr(0, sep + 1);
    SetText(head + text);
    SetSelStart(int(FPrefix.size() + GetText().size()));
    SetSelLength(0);
  } else {
    SetText(text);
    SelectAll();
  }
}

void TAdvEdit::ListKeyPress(TObject*, char& Key) {
  if (Key == '\r') DoneLookup();
}

void TAdvEdit::ListMouseUp(TObject*, TMouseButton, TShiftState, int, int) { DoneLookup(); }

// ---- persistence ----------------------------------------------------------------------------------

AnsiString DefaultPersistFile() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  AnsiString name = n > 0 ? AnsiString(path, size_t(n)) : AnsiString("program");
  // The folder goes first so that a dot in a folder name is not taken for the extension:
  // "/opt/demo.d/notes.bin" becomes "notes.bin", then "notes". A dot at position 0 stays.
  if (size_t slash = name.rfind('/'); slash != AnsiString::npos) name.erase(0, slash + 1);
  if (size_t dot = name.rfind('.'); dot != AnsiString::npos && dot > 0) name.erase(dot);
  // The program's own folder is not writable for a user: the settings folder stands in for it.
  return PathJoin(rtl::settings::SettingsFolder(), name + ".INI");
}

// Holder owns the opened store, so the returned pointer is valid only while Holder keeps it. A
// default key or section is written back to FPersistence, and later calls use the same place.
TCustomIniFile* TAdvEdit::OpenPersistFile(bool Saving, std::unique_ptr<TCustomIniFile>& Holder) {
  if (FPersistence->GetLocation() == plRegistry) {
    Holder = std::make_unique<TRegistryIniFile>(FPersistence->GetKey());
    return Holder.get();
  }
  if (FPersistence->GetKey().empty()) FPersistence->SetKey(DefaultPersistFile());
  if (Saving && FPersistence->GetSection().empty()) FPersistence->SetSection(GetName());
  Holder = std::make_unique<TIniFile>(FPersistence->GetKey());
  return Holder.get();
}

void TAdvEdit::LoadPersist() {
  if (!FPersistence->GetEnable() || FPersistence->GetSection().empty()) return;
  std::unique_ptr<TCustomIniFile> holder;
  TCustomIniFile* ini = OpenPersistFile(false, holder);
  const AnsiString section = FPersistence->GetSection();
  if (FLookup->GetEnabled() && FLookup->GetHistory()) {
    // A damaged count never reads more than a sane number of pairs, and the walk stops at the
    // first missing one.
    constexpr Integer kMaxHistory = 10000;
    Integer n = std::clamp(ini->ReadInteger(section, "LOOKUPCOUNT", 0), 0, kMaxHistory);
    for (Integer i = 1; i <= n; ++i) {
      AnsiString num = IntToStr(i);
      if (!ini->ValueExists(section, "LOOKUPDISPL" + num)) break;
      AnsiString value = ini->ReadString(section, "LOOKUPVAL" + num, "");
      AnsiString display = ini->ReadString(section, "LOOKUPDISPL" + num, "");
      if (!value.empty()) FLookup->GetValueList()->Add(value);
      if (!display.empty()) FLookup->GetDisplayList()->Add(display);
    }
  }
  // The stored window text goes through the value rules of the edit type, so a number edit never
  // shows letters; a stored "@" loads as any other value.
  if (ini->ValueExists(section, GetName())) {
    AnsiString stored = ini->ReadString(section, GetName(), "");
    // SavePersist stores the text with prefix and suffix around it, so each is taken off when
    // present: with "$" and " USD", "$12 USD" becomes "12". The size test below keeps the
    // subtraction from going under zero.
    if (!FPrefix.empty() && stored.compare(0, FPrefix.size(), FPrefix) == 0) stored.erase(0, FPrefix.size());
    if (!FSuffix.empty() && stored.size() >= FSuffix.size() &&
        stored.compare(stored.size() - FSuffix.size(), FSuffix.size(), FSuffix) == 0)
      stored.erase(stored.size() - FSuffix.size());
    advedit::TNumberClass k = advedit::Classify(stored);
    bool fits = true;
    // Types that limit the characters refuse a text that does not fit, and the edit keeps what it
    // has; the case types convert the text instead.
    switch (FEditType) {
      case etNumeric: fits = k == advedit::ncInteger; break;
      case etFloat: case etMoney: fits = k == advedit::ncInteger || k == advedit::ncDecimal; break;
      // Hexadecimal digits without a letter classify as an integer, so "12" must pass here as well
      // as "1A".
      case etHex: fits = k == advedit::ncInteger || k == advedit::ncHex; break;
      case etRange: {
        TRangeList list;
        fits = list.StrToList(stored);
        break;
      }
      case etAlphaNumeric:
        for (char c : stored) fits = fits && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        break;
      case etValidChars:
        for (char c : stored) fits = fits && FValidChars.find(c) != AnsiString::npos;
        break;
      case etUppercase: stored = AnsiUpperCase(stored); break;
      case etLowerCase: stored = AnsiLowerCase(stored); break;
      case etMixedCase: stored = advedit::MixedCase(stored); break;
      default: break;
    }
    if (fits) SetText(stored);
  }
}

void TAdvEdit::SavePersist() {
  if (!FPersistence->GetEnable()) return;
  std::unique_ptr<TCustomIniFile> holder;
  // The store is opened before the section is read, because OpenPersistFile may fill in an empty
  // section.
  TCustomIniFile* ini = OpenPersistFile(true, holder);
  const AnsiString section = FPersistence->GetSection();
  ini->WriteString(section, GetName(), FPrefix + GetText() + FSuffix);
  if (FLookup->GetEnabled() && FLookup->GetHistory()) {
    TStrings* display = FLookup->GetDisplayList();
    TStrings* values = FLookup->GetValueList();
    ini->WriteInteger(section, "LOOKUPCOUNT", display->Count());
    // Entries are numbered from 1, as LoadPersist reads them: display entry 0 goes to
    // LOOKUPDISPL1. An entry without a partner in ValueList gets no LOOKUPVAL written.
    for (int i = 1; i <= display->Count(); ++i) {
      ini->WriteString(section, "LOOKUPDISPL" + IntToStr(i), display->Get(i - 1));
      if (i <= values->Count()) ini->WriteString(section, "LOOKUPVAL" + IntToStr(i), values->Get(i - 1));
    }
  }
  ini->UpdateFile();
}

RK4T_PUBLISHED(TLookupSettings)
RK4T_PUBLISHED(TPersistence)
RK4T_PUBLISHED(TListHintWindow)
