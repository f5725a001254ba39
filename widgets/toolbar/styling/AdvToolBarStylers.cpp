/*
 * Gives two toolbar stylers their looks and keeps those looks in text files. Choosing a style
 * fetches a list of path and value writes, which ApplyPreset carries out on the styler's own
 * properties. Saving writes a style name line and then the property block; loading parses both,
 * sets the named style and lays the block over it. Both stylers share the file templates and
 * differ there in their name tables. The office styler also owns a window whose theme message can
 * lead to another style.
 */
#include "widgets/toolbar/styling/AdvToolBarStylers.h"

#include <string>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "widgets/toolbar/styling/ToolBarStyleFile.h"

using namespace advtoolbar;

namespace {

// Reads a whole file; "Cannot open file <name>" when it cannot be opened.
AnsiString ReadWholeFile(const AnsiString& FileName) {
  // Declared outside the try, so that a failed open gets the message below while a later read
  // error keeps its own.
  std::unique_ptr<TFileStream> f;
  try {
    f = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  } catch (const Exception&) {
    throw Exception("Cannot open file " + FileName);
  }
  AnsiString text(size_t(f->Size()), '\0');
  if (!text.empty()) f->ReadBuffer(text.data(), int(text.size()));
  return text;
}

void WriteWholeFile(const AnsiString& FileName, const AnsiString& Text) {
  std::unique_ptr<TFileStream> f;
  try {
    // fmCreate empties an existing file, so callers pass the finished text rather than build it
    // while the file is open.
    f = std::make_unique<TFileStream>(FileName, fmCreate);
  } catch (const Exception&) {
    throw Exception("Cannot Create " + FileName);
  }
  if (!Text.empty()) f->WriteBuffer(Text.data(), int(Text.size()));
}

// The first line of a style file names its look: written and recognised by these names.
struct TStyleName {
  // Held as int because the two tables store values of different enums.
  int Style;
  const char* Name;
};
// Load order: the office names of old files first, then those every style is written under now.
const TStyleName kOfficeNames[] = {
    {bsOffice2003Blue, "bsOffice2003Blue"}, {bsOffice2003Olive, "bsOffice2003Olive"},
    {bsOffice2003Silver, "bsOffice2003Silver"}, {bsWindowsXP, "bsWindowsXP"}, {bsOfficeXP, "bsOfficeXP"},
    {bsCustom, "bsCustom"}, {bsOffice2007Luna, "bsOffice2007Luna"}, {bsOffice2007Obsidian, "bsOffice2007Obsidian"},
    {bsOffice2003Classic, "bsOffice2003Classic"}, {bsWhidbeyStyle, "bsWhidbey"},
    {bsOffice2007Silver, "bsOffice2007Silver"},
};
const TStyleName kFantasyNames[] = {
    {bsArctic, "bsArctic"}, {bsAquaBlue, "bsAquaBlue"}, {bsChocolate, "bsChocolate"}, {bsMacOS, "bsMacOS"},
    {bsSilverFox, "bsSilverFox"}, {bsSoftSand, "bsSoftSand"}, {bsTerminalGreen, "bsTerminalGreen"},
    {bsTextured, "bsTextured"}, {bsWindowsClassic, "bsWindowsClassic"}, {bsUser, "bsUser"}, {bsWhidbey, "bsWhidbey"},
};

template <size_t N>
const char* NameOf(const TStyleName (&Names)[N], int Style) {
  for (const TStyleName& n : Names)
    if (n.Style == Style) return n.Name;
  // A style missing from the table is written under the first entry's name, so the order of the
  // first row matters.
  return Names[0].Name;
}

// Matching ignores case: "BSCUSTOM" finds bsCustom. An unknown name gives -1, which LoadStyleFile
// takes as no style to set.
template <size_t N>
int StyleOf(const TStyleName (&Names)[N], const AnsiString& Name) {
  for (const TStyleName& n : Names)
    if (SameText(Name, n.Name)) return n.Style;
  return -1;
}

// The whole file: its first line names the look, the property block follows.
template <class Styler, size_t N>
void LoadStyleFile(Styler* S, const TStyleName (&Names)[N], const AnsiString& FileName) {
  const AnsiString text = ReadWholeFile(FileName);
  TStyleFileReader reader(text);
  const int style = StyleOf(Names, reader.ReadLine());
  // The whole file is checked before the look it names is applied: a bad file changes nothing.
  const TStyleBlock block(reader);
  TStylerUpdate batch(S);
  if (style >= 0) S->SetToolBarStyle(static_cast<decltype(S->GetStyle())>(style));
  // Comes after the style, whose preset would otherwise overwrite values from the file. With an
  // unknown name the block still goes onto the current look.
  block.ApplyTo(*S);
}

template <class Styler, size_t N>
void SaveStyleFile(Styler* S, const TStyleName (&Names)[N], const AnsiString& FileName) {
  AnsiString text = AnsiString(NameOf(Names, S->GetStyle())) + "\r\n";
  S->SavePropToFile(text);
  WriteWholeFile(FileName, text);
}

}  // namespace

int advtoolbar::CurrentColorScheme() { return 0; }

// Writes run in list order, so a later one wins over an earlier one to the same property, and
// "@CompactCopy" copies the glow appearance as it stands at that point.
void TCustomAdvToolBarStyler::ApplyPreset(const std::vector<TPresetWrite>& Writes) {
  for (const TPresetWrite& p : Writes) {
    const std::string_view path = p.Path;
    if (path == "RoundEdges") SetRoundEdges(p.Value != 0);
    else if (path == "Bevel") SetBevel(TBevelCut(p.Value));
    else if (path == "UseBevel") SetUseBevel(p.Value != 0);
    else if (path == "ComponentStyle") SetComponentStyleValue(TKDRStyle(p.Value));
    else if (path == "QATWideNotch") SetQATWideNotch(p.Value != 0);
    else if (path == "@CompactCopy") GetCompactGlowButtonAppearance()->Assign(GetGlowButtonAppearance());
    else {
      // Walks a dotted path through nested objects. For "A.B.C", A is fetched from the styler and
      // B from A, then C is set on B. Without a dot the loop is skipped and the property is set on
      // the styler itself.
      TObject* o = this;
      size_t start = 0, dot;
      while ((dot = path.find('.', start)) != std::string_view::npos) {
        o = GetObjectProp(o, path.substr(start, dot - start));
        start = dot + 1;
      }
      SetOrdProp(o, path.substr(start), p.Value);
    }
  }
}

// ---- TNotifierWindow -------------------------------------------------------------------------------

void TNotifierWindow::WndProc(TMessage& Message) {
  // The handler can still be empty, since the styler's constructor assigns it after giving the
  // window a parent.
  if (Message.Msg == WM_THEMECHANGED && OnThemeChange) OnThemeChange(this);
  TWinControl::WndProc(Message);
}

// ---- TAdvToolBarOfficeStyler -----------------------------------------------------------------------

TAdvToolBarOfficeStyler::TAdvToolBarOfficeStyler(TComponent* AOwner) : TCustomAdvToolBarStyler(AOwner) {
  FNotifier = new TNotifierWindow(this);
  FNotifier->SetSubComponent(true);
  // Climbs the owner chain to the nearest windowed control. If there is none, or AOwner is null,
  // the notifier gets no parent here.
  for (TComponent* o = AOwner; o; o = o->Owner()) {
    if (auto* w = dynamic_cast<TWinControl*>(o)) {
      FNotifier->SetParent(w);
      break;
    }
  }
  FNotifier->OnThemeChange = [this](TObject* Sender) { ThemeChanged(Sender); };
  // SetToolBarStyle ignores the style already held. Going through bsWindowsXP first makes the next
  // call a real change, so the blue preset is applied whatever FStyle started as.
  SetToolBarStyle(bsWindowsXP);
  SetToolBarStyle(bsOffice2003Blue);
}

void TAdvToolBarOfficeStyler::SetToolBarStyle(TToolBarStyle Value) {
  if (Value == FStyle) return;
  TStylerUpdate batch(this);
  FStyle = Value;
  // These resets come before the presets, which may set both properties again.
  SetComponentStyleValue(tsCustom);
  SetQATWideNotch(false);
  const AnsiString face = SystemFontName();
  // Each font takes the system face only while its own SystemFont flag is on, so other fonts keep
  // their names.
  if (GetTabAppearance()->GetSystemFont()) GetTabAppearance()->GetFont()->SetName(face);
  if (GetPagerCaption()->GetSystemFont()) GetPagerCaption()->GetFont()->SetName(face);
  if (GetGroupAppearance()->GetSystemFont()) GetGroupAppearance()->GetFont()->SetName(face);
  if (GetButtonAppearance()->GetSystemFont()) GetButtonAppearance()->GetCaptionFont()->SetName(face);
  if (GetSystemFont()) {
    GetFont()->SetName(face);
    GetCaptionFont()->SetName(face);
  }
  // These four looks start from shared glow states, copied to the compact buttons too.
  // OfficePreset runs afterwards and can override either.
  if (Value == bsOffice2003Blue || Value == bsOffice2003Silver || Value == bsOffice2003Olive || Value == bsWhidbeyStyle) {
    ApplyPreset(CommonGlowStates());
    GetCompactGlowButtonAppearance()->Assign(GetGlowButtonAppearance());
  }
  ApplyPreset(OfficePreset(Value));
  Change(ckColors);
}

void TAdvToolBarOfficeStyler::SetComponentStyle(TKDRStyle AStyle) {
  // The interface's styles stand in the same places as the first ten office looks.
  SetToolBarStyle(static_cast<TToolBarStyle>(AStyle));
}

void TAdvToolBarOfficeStyler::Loaded() {
  TCustomAdvToolBarStyler::Loaded();
  // Waits until loading is over, so the AutoThemeAdapt test sees the stored value. At design time
  // the stored style stays.
  if (!ComponentState().Contains(csDesigning)) ThemeChanged(this);
}

void TAdvToolBarOfficeStyler::ThemeChanged(TObject*) {
  if (!GetAutoThemeAdapt()) return;
  // A scheme of 0, for example, falls to the default branch and gives bsOffice2003Classic.
  switch (CurrentColorScheme()) {
    case 1: SetToolBarStyle(bsOffice2003Blue); break;
    case 2: SetToolBarStyle(bsOffice2003Olive); break;
    case 3: SetToolBarStyle(bsOffice2003Silver); break;
    default: SetToolBarStyle(bsOffice2003Classic); break;
  }
}

void TAdvToolBarOfficeStyler::SaveToFile(const AnsiString& FileName) { SaveStyleFile(this, kOfficeNames, FileName); }
void TAdvToolBarOfficeStyler::LoadFromFile(const AnsiString& FileName) { LoadStyleFile(this, kOfficeNames, FileName); }

// ---- TAdvToolBarFantasyStyler ----------------------------------------------------------------------

TAdvToolBarFantasyStyler::TAdvToolBarFantasyStyler(TComponent* AOwner) : TCustomAdvToolBarStyler(AOwner) {
  SetToolBarStyle(bsChocolate);
}

// Unlike the office styler, this has no early return: setting the current style again reapplies
// its preset over changed properties.
void TAdvToolBarFantasyStyler::SetToolBarStyle(TToolBarFantasyStyle Value) {
  TStylerUpdate batch(this);
  FStyle = Value;
  ApplyPreset(FantasyPreset(Value));
}

void TAdvToolBarFantasyStyler::SaveToFile(const AnsiString& FileName) { SaveStyleFile(this, kFantasyNames, FileName); }
// Names are looked up among the fantasy looks alone. A file headed "bsWindowsXP" finds no match,
// so the style stays and just its property block is applied.
void TAdvToolBarFantasyStyler::LoadFromFile(const AnsiString& FileName) {
  LoadStyleFile(this, kFantasyNames, FileName);
}

RK4T_PUBLISHED(TNotifierWindow)
RK4T_PUBLISHED(TAdvToolBarOfficeStyler)
RK4T_PUBLISHED(TAdvToolBarFantasyStyler)
