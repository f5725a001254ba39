/*
 * Applies stored customizations to a toolbar and can bring back its designed state.
 * SaveInitialState records the toolbar in a section named after the component plus Org, so it has
 * to run before UpdateAdvToolBar first changes anything. UpdateAdvToolBar applies the plain
 * section; ResetToolBar applies the Org section and then deletes the plain one's keys. All three
 * get their store from OpenStore. Controls taken off wait without a parent in FRemovedControls and
 * those made here are listed in FCreatedControls, so a reset knows what to put back and what to
 * free.
 */
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

using namespace advtoolbar;

namespace {

// One section read whole: the apply steps look keys up here instead of going to the file for
// each, and learn which items exist without walking a stored count that may be anything.
class TSectionValues {
 public:
  // Keys are stored in upper case and looked up the same way, so case does not matter; if a key
  // occurs twice, the later value stands.
  TSectionValues(TCustomIniFile& Ini, const AnsiString& Section) {
    TStringList lines;
    Ini.ReadSectionValues(Section, &lines);
    for (int i = 0; i < lines.Count(); ++i) values_[UpperCase(lines.Names(i))] = lines.GetValueFromIndex(i);
  }
  bool Empty() const { return values_.empty(); }
  AnsiString Str(const AnsiString& Key, const AnsiString& Default) const {
    auto it = values_.find(UpperCase(Key));
    return it == values_.end() ? Default : it->second;
  }
  int Int(const AnsiString& Key, int Default) const {
    auto it = values_.find(UpperCase(Key));
    // Text that is not a number gives the default, just as a missing key does.
    return it == values_.end() ? Default : StrToIntDef(it->second, Default);
  }
  // The indices below Count whose item has a class key, in ascending order.
  std::vector<int> Items(int Count) const {
    // The map sorts keys as text, with NAME10 before NAME2; the set puts the numbers themselves in
    // order.
    std::set<int> found;
    for (const auto& [key, value] : values_) {
      if (key.size() < 15 || key.compare(0, 4, "NAME") != 0 || key.compare(key.size() - 10, 10, ".CLASSNAME") != 0)
        continue;
      // For NAME12.CLASSNAME, 16 characters long, this takes 16 - 14 = 2 characters after NAME,
      // which is 12. The shortest key that fits, with one digit, has 15.
      std::string digits = key.substr(4, key.size() - 14);
      // Nine digits at most keep stoi within the range of int. A leading zero is refused because
      // ItemKey builds Name1, never Name01, so such an item could not be looked up again.
      if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0') ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      int i = std::stoi(digits);
      if (i < Count) found.insert(i);
    }
    return {found.begin(), found.end()};
  }

 private:
  std::map<std::string, std::string> values_;
};

// Item 3 has its control's name under Name3 and its properties under keys such as Name3.Caption.
AnsiString ItemKey(int Index, const char* Suffix = "") { return "Name" + std::to_string(Index) + Suffix; }

advglowbutton::TButtonLayout LayoutOf(int GlyphPosition) {
  switch (GlyphPosition) {
    case gpTop: return advglowbutton::blGlyphTop;
    case gpRight: return advglowbutton::blGlyphRight;
    case gpBottom: return advglowbutton::blGlyphBottom;
    default: return advglowbutton::blGlyphLeft;
  }
}

void DeleteSectionKeys(TCustomIniFile& Ini, const AnsiString& Section) {
  TStringList lines;
  // The names are copied out first, so deleting keys does not disturb the walk.
  Ini.ReadSectionValues(Section, &lines);
  for (int i = 0; i < lines.Count(); ++i) Ini.DeleteKey(Section, lines.Names(i));
}

}  // namespace

// ---- commands and switches -------------------------------------------------------------------------

void TATBCommand::SetCaption(const AnsiString& Value) {
  // Spaces are stored as underscores: Save File becomes Save_File.
  AnsiString v = Value;
  std::replace(v.begin(), v.end(), ' ', '_');
  FCaption = v;
}

void TATBCommand::Assign(const TPersistent* Source) {
  if (auto* c = dynamic_cast<const TATBCommand*>(Source)) {
    SetCaption(c->FCaption);
    OnExecute = c->OnExecute;
    return;
  }
  TCollectionItem::Assign(Source);
}

TATBCommands::TATBCommands(TAdvToolBarCustomizer* AOwner) : TOwnedCollection(AOwner, TATBCommand::StaticClass()) {}

void TATBCommands::Update(TCollectionItem*) {
  if (OnChange) OnChange(this);
}

void TButtonProperties::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TButtonProperties*>(Source)) {
    SetCaption(s->FCaption);
    SetShowCaption(s->FShowCaption);
    SetVisible(s->FVisible);
    SetHint(s->FHint);
    SetGlyph(s->FGlyph);
    return;
  }
  TPersistent::Assign(Source);
}

void TCustomizedOptions::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TCustomizedOptions*>(Source)) {
    SetAddButton(s->FAddButton);
    SetReOrder(s->FReOrder);
    SetDelete(s->FDelete);
    SetDeleteAll(s->FDeleteAll);
    SetAddSeparator(s->FAddSeparator);
    return;
  }
  TPersistent::Assign(Source);
}

void TDialogSettings::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TDialogSettings*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Every text but Customize, and the switches but EditGlyph.
  FEditCaption = s->FEditCaption;
  FLargeIcon = s->FLargeIcon;
  FEditGlyphPosition = s->FEditGlyphPosition;
  // The texts are copied through a list of member pointers, straight into the fields; a new text
  // has to be added to the list to be copied.
  for (AnsiString TDialogSettings::*text :
       {&TDialogSettings::FCaption, &TDialogSettings::FToolBarLabel, &TDialogSettings::FCommandLabel,
        &TDialogSettings::FCaptionLabel, &TDialogSettings::FGlyphPosLabel, &TDialogSettings::FLargeIconCheck,
        &TDialogSettings::FTopHint, &TDialogSettings::FUpHint, &TDialogSettings::FDownHint,
        &TDialogSettings::FBottomHint, &TDialogSettings::FAddHint, &TDialogSettings::FAddSeparatorHint,
        &TDialogSettings::FDeleteHint, &TDialogSettings::FDeleteAllHint, &TDialogSettings::FEditHint,
        &TDialogSettings::FButtonEditCaption, &TDialogSettings::FButtonEditCaptionLabel,
        &TDialogSettings::FButtonEditHintLabel, &TDialogSettings::FButtonEditIconLabel,
        &TDialogSettings::FButtonEditCaptionCheck, &TDialogSettings::FButtonEditVisibleCheck})
    this->*text = s->*text;
}

// Where there is a control, its class decides. Without one, the item counts as a button only if
// the customizer made it and one of its two button flags is set.
bool TATBItemProp::StandsForButton() const {
  if (ATBItem) return dynamic_cast<TAdvToolBarButton*>(ATBItem) || dynamic_cast<TAdvCustomGlowButton*>(ATBItem);
  return CustomizerCreated && (FIsATBButton || IsGlowButton);
}

// ---- the customizer --------------------------------------------------------------------------------

TAdvToolBarCustomizer::TAdvToolBarCustomizer(TComponent* AOwner)
    : TComponent(AOwner),
      FCommands(std::make_unique<TATBCommands>(this)),
      FButtonProperties(std::make_unique<TButtonProperties>()),
      FOptions(std::make_unique<TCustomizedOptions>()),
      FDialogSettings(std::make_unique<TDialogSettings>()) {
  FCommands->OnChange = [this](TObject* s) { OnCommandsChange(s); };
  FButtonProperties->OnChange = [this](TObject* s) { OnButtonPropChange(s); };
  FOptions->OnChange = [this](TObject* s) { OnOptionsChange(s); };
}

TAdvToolBarCustomizer::~TAdvToolBarCustomizer() {
  // The toolbar is let go first, so it no longer points here. The notifications are then
  // withdrawn, because the controls and image lists can outlive the customizer and would otherwise
  // report their end to a freed object. No control is freed here.
  SetAdvToolBar(nullptr);
  for (TControl* c : FRemovedControls) c->RemoveFreeNotification(this);
  for (TControl* c : FCreatedControls) c->RemoveFreeNotification(this);
  if (FLargeImages) FLargeImages->RemoveFreeNotification(this);
  if (FSmallImages) FSmallImages->RemoveFreeNotification(this);
}

void TAdvToolBarCustomizer::Assign(const TPersistent* Source) { TComponent::Assign(Source); }

void TAdvToolBarCustomizer::SetAdvToolBar(TAdvCustomToolBar* Value) {
  if (FAdvToolBar == Value) return;
  TAdvCustomToolBar* old = FAdvToolBar;
  // The field changes before either toolbar is called, so a call back into this setter with the
  // same value returns at once.
  FAdvToolBar = Value;
  if (old) {
    old->RemoveFreeNotification(this);
    // A toolbar that has been given another customizer in the meantime keeps it.
    if (old->GetCustomizer() == this) old->SetCustomizer(nullptr);
  }
  if (Value) {
    Value->FreeNotification(this);
    Value->SetCustomizer(this);
  }
}

void TAdvToolBarCustomizer::SetLargeImages(TCustomImageList* Value) {
  if (FLargeImages) FLargeImages->RemoveFreeNotification(this);
  FLargeImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvToolBarCustomizer::SetSmallImages(TCustomImageList* Value) {
  if (FSmallImages) FSmallImages->RemoveFreeNotification(this);
  FSmallImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvToolBarCustomizer::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  if (AComponent == FSmallImages) FSmallImages = nullptr;
  if (auto* c = dynamic_cast<TControl*>(AComponent)) {
    // Controls in these lists are freed elsewhere, so this is what keeps dead pointers out of
    // them. The delete in ResetToolBar relies on it as well.
    std::erase(FRemovedControls, c);
    std::erase(FCreatedControls, c);
  }
  // The toolbar is going: nothing may be asked of it any more.
  if (AComponent == FAdvToolBar) FAdvToolBar = nullptr;
}

AnsiString TAdvToolBarCustomizer::StorePath() const {
  AnsiString p = FFileName;
  // Drops one leading dot and slash and turns backslashes round: .\conf\bar.ini becomes
  // conf/bar.ini.
  if (p.size() >= 2 && p[0] == '.' && (p[1] == '\\' || p[1] == '/')) p.erase(0, 2);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

TCustomIniFile* TAdvToolBarCustomizer::OpenStore(std::unique_ptr<TIniFile>& Holder) {
  // Null means there is nothing to read or write, and the callers return on it: no file name is
  // set, or the form is open in the designer.
  if (FFileName.empty() || ComponentState().Contains(csDesigning)) return nullptr;
  if (FEnablePersistence) {
    // The caller's Holder owns the file, which closes with the caller's scope. The memory store
    // below belongs to the customizer instead, so its values last from one call to the next.
    Holder = std::make_unique<TIniFile>(StorePath());
    return Holder.get();
  }
  if (!FMemoryStore) {
    // Named after the file, but never read from it nor written to it.
    FMemoryStore = std::make_unique<TMemIniFile>("");
    FMemoryStore->Rename(StorePath(), false);
  }
  return FMemoryStore.get();
}

TControl* TAdvToolBarCustomizer::GetCtrl(const AnsiString& Name) const {
  if (Name.empty() || !FAdvToolBar) return nullptr;
  // Names are compared without regard to case, and the first match wins.
  for (int i = 0; i < FAdvToolBar->GetToolBarControlCount(); ++i) {
    TControl* c = FAdvToolBar->GetToolBarControls(i);
    if (c && SameText(c->GetName(), Name)) return c;
  }
  return nullptr;
}

AnsiString TAdvToolBarCustomizer::NewItemName(const AnsiString& Caption, const AnsiString& Stem,
                                              const std::vector<AnsiString>& Taken) const {
  // Keeps only characters that a component name may hold: Open File gives OpenFile, and the number
  // added below makes it OpenFile1.
  AnsiString base;
  for (char ch : Caption)
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_') base += ch;
  bool named = std::any_of(base.begin(), base.end(), [](char ch) { return ch != '_'; });
  // A caption with nothing but underscores, or one that starts with a digit such as 2nd, cannot
  // serve as a name, so the stem is used. An empty base counts as unnamed, which keeps base[0]
  // from being read then.
  if (!named || (base[0] >= '0' && base[0] <= '9')) base = Stem;
  // A name must be new among the toolbar's controls, the components it owns, those of its owner,
  // and the names the caller has already given out.
  auto free = [&](const AnsiString& n) {
    if (GetCtrl(n)) return false;
    if (FAdvToolBar && FAdvToolBar->FindComponent(n)) return false;
    if (FAdvToolBar && FAdvToolBar->Owner() && FAdvToolBar->Owner()->FindComponent(n)) return false;
    return std::none_of(Taken.begin(), Taken.end(), [&](const AnsiString& t) { return SameText(t, n); });
  };
  // Counting starts at 1 and stops at the first free name, so with Save1 in use the result is
  // Save2.
  for (int i = 1;; ++i) {
    AnsiString n = base + std::to_string(i);
    if (free(n)) return n;
  }
}

void TAdvToolBarCustomizer::Detach(TControl* Control) {
  // A control is listed and watched once, however often it is taken off. It is not freed, so
  // ResetToolBar can put it back.
  if (std::find(FRemovedControls.begin(), FRemovedControls.end(), Control) == FRemovedControls.end()) {
    FRemovedControls.push_back(Control);
    Control->FreeNotification(this);
  }
  // The loops that call this rely on the toolbar's control count falling when the parent is
  // cleared.
  Control->SetParent(nullptr);
}

void TAdvToolBarCustomizer::ApplyImages(int Large) {
  // Without the list asked for, the small images serve; with neither, the toolbar keeps the images
  // it has. The callers have already checked FAdvToolBar.
  if (Large == 1 && FLargeImages)
    FAdvToolBar->SetImages(FLargeImages);
  else if (FSmallImages)
    FAdvToolBar->SetImages(FSmallImages);
}

void TAdvToolBarCustomizer::PlaceInOrder(const std::vector<TControl*>& Order, bool GlowLayoutToo, int GlyphPosition,
                                         bool SetGlyphPos) {
  // Fills the places from the front, so a place once settled is not disturbed by later moves. For
  // the order B, C, A on a toolbar holding A, B, C, the first step gives B, A, C and the second B,
  // C, A. Controls missing from Order end up behind the rest, which is where both callers look for
  // the surplus.
  for (std::size_t p = 0; p < Order.size() && int(p) < FAdvToolBar->GetToolBarControlCount(); ++p) {
    TControl* c = Order[p];
    if (SetGlyphPos) {
      if (auto* b = dynamic_cast<TAdvToolBarButton*>(c))
        b->SetGlyphPosition(TGlyphPosition(GlyphPosition));
      else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c); g && GlowLayoutToo)
        g->SetLayout(LayoutOf(GlyphPosition));
    }
    int at = FAdvToolBar->IndexOfToolBarControl(c);
    if (at >= 0 && at != int(p)) FAdvToolBar->MoveToolBarControl(at, int(p));
  }
}

TControl* TAdvToolBarCustomizer::CreateItem(const AnsiString& Name, const AnsiString& Class) {
  // A stored name that cannot be a component name, or that another component already bears, would
  // make the naming raise: such an entry is skipped.
  if (!IsValidIdent(Name) || FAdvToolBar->FindComponent(Name)) return nullptr;
  // The class is matched without regard to case. A kind not handled here, such as the -1 that
  // SaveInitialState writes, gives null.
  AnsiString kind = UpperCase(Class);
  std::unique_ptr<TControl> made;
  if (kind == "ADVTOOLBARBUTTON") {
    auto b = std::make_unique<TAdvToolBarButton>(FAdvToolBar);
    b->SetCustomizerCreated(true);
    made = std::move(b);
  } else if (kind == "ADVTOOLBARSEPARATOR") {
    made = std::make_unique<TAdvToolBarSeparator>(FAdvToolBar);
  } else if (kind == "ADVCUSTOMGLOWBUTTON") {
    auto g = std::make_unique<TAdvGlowButton>(FAdvToolBar);
    g->SetCreatedByCustomizer(true);
    // Only a TImageList is passed on; any other kind of image list is left out.
    if (auto* images = dynamic_cast<TImageList*>(FAdvToolBar->GetImages())) g->SetImages(images);
    g->SetWidth(23);
    g->SetHeight(22);
    g->SetAutoSizeEx(true);
    made = std::move(g);
  } else {
    return nullptr;
  }
  try {
    // If naming raises, the unique_ptr frees the half-made control and the entry is skipped.
    made->SetName(Name);
  } catch (const Exception&) {
    return nullptr;
  }
  // The control was constructed with the toolbar as its owner, which frees it from here on; the
  // list only remembers that it was made here.
  TControl* c = made.release();
  c->SetParent(FAdvToolBar);
  FCreatedControls.push_back(c);
  c->FreeNotification(this);
  return c;
}

void TAdvToolBarCustomizer::SaveInitialState() {
  if (!FAdvToolBar) return;
  std::unique_ptr<TIniFile> file;
  TCustomIniFile* ini = OpenStore(file);
  if (!ini) return;
  TAdvCustomToolBar* tb = FAdvToolBar;
  AnsiString s = GetName() + "Org";
  // One glyph position is recorded for the whole toolbar, taken from its first TAdvToolBarButton,
  // or 0 when it has none.
  int glyphPos = 0;
  for (int i = 0; i < tb->GetToolBarControlCount(); ++i)
    if (auto* b = dynamic_cast<TAdvToolBarButton*>(tb->GetToolBarControls(i))) {
      glyphPos = int(b->GetGlyphPosition());
      break;
    }
  try {
    ini->WriteString(s, "ATBCaption", tb->GetToolBarCaption());
    ini->WriteInteger(s, "GlyphPosition", glyphPos);
    ini->WriteBool(s, "LargeIcon", tb->GetImages() == FLargeImages);
    ini->WriteInteger(s, "ToolBarItemCount", tb->GetToolBarControlCount());
    for (int i = 0; i < tb->GetToolBarControlCount(); ++i) {
      TControl* c = tb->GetToolBarControls(i);
      ini->WriteString(s, ItemKey(i), c->GetName());
      auto writeButton = [&](const char* cls, int image, bool showCaption) {
        ini->WriteString(s, ItemKey(i, ".ClassName"), cls);
        ini->WriteInteger(s, ItemKey(i, ".ImageIndex"), image);
        ini->WriteBool(s, ItemKey(i, ".Visible"), c->GetVisible());
        ini->WriteBool(s, ItemKey(i, ".ShowCaption"), showCaption);
        ini->WriteString(s, ItemKey(i, ".Caption"), c->GetText());
        ini->WriteString(s, ItemKey(i, ".Hint"), c->GetHint());
      };
      // A control of another kind gets the class -1. That is not empty, so ResetToolBar still
      // gives it back its place, but no properties are recorded for it.
      if (auto* b = dynamic_cast<TAdvToolBarButton*>(c))
        writeButton("ADVTOOLBARBUTTON", b->GetImageIndex(), b->GetShowCaption());
      else if (dynamic_cast<TAdvToolBarSeparator*>(c))
        ini->WriteString(s, ItemKey(i, ".ClassName"), "ADVTOOLBARSEPARATOR");
      else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c))
        writeButton("ADVCUSTOMGLOWBUTTON", g->GetImageIndex(), g->GetShowCaption());
      else
        ini->WriteString(s, ItemKey(i, ".ClassName"), "-1");
    }
  } catch (const EIniFileException&) {
    // A file that cannot be written (or a caption it cannot hold) leaves the designed state
    // unrecorded; the form still loads.
  }
}

void TAdvToolBarCustomizer::UpdateAdvToolBar() {
  if (!FAdvToolBar) return;
  std::unique_ptr<TIniFile> file;
  TCustomIniFile* ini = OpenStore(file);
  if (!ini) return;
  TAdvCustomToolBar* tb = FAdvToolBar;
  TSectionValues s(*ini, GetName());
  // Without persistence only an accepted dialog has something to apply.
  if (!FEnablePersistence && s.Empty()) return;
  // A missing key falls back to the present caption, so it changes nothing.
  if (FDialogSettings->GetEditCaption()) tb->SetToolBarCaption(s.Str("ATBCaption", tb->GetToolBarCaption()));
  int glyphPos = FDialogSettings->GetEditGlyphPosition() ? s.Int("GlyphPosition", 0) : 0;
  // A stored number outside the enum's range falls back to 0 before it is cast.
  if (glyphPos < int(gpLeft) || glyphPos > int(gpBottom)) glyphPos = 0;
  int large = FDialogSettings->GetLargeIcon() && FLargeImages ? s.Int("LargeIcon", 0) : 0;
  // The default of -1 tells a missing count from a stored 0: the first leaves the controls alone,
  // the second takes them all off.
  int count = s.Int("ToolBarItemCount", -1);
  TButtonProperties* props = FButtonProperties.get();
  if (count > 0) {
    std::vector<TControl*> order;
    // Only items really present in the section are visited, so an absurdly large count costs
    // nothing.
    for (int i : s.Items(count)) {
      AnsiString name = s.Str(ItemKey(i), ""), cls = s.Str(ItemKey(i, ".ClassName"), "");
      if (cls.empty()) continue;
      TControl* c = GetCtrl(name);
      // A control is made only when none on the toolbar bears the name. The command is attached
      // only to one made just now, so an existing control keeps its own click handler and action.
      if (!c && (c = CreateItem(name, cls))) {
        int id = s.Int(ItemKey(i, ".CommandID"), -1);
        // The number comes from the store and may point past the present commands; the control is
        // then kept without one.
        if (id >= 0 && id < FCommands->Count()) {
          TATBCommand* cmd = FCommands->Items(id);
          c->OnClick = cmd->OnExecute;
          c->SetAction(cmd->GetAction());
          // Its name is no caption: the command's caption stands until a stored one is applied.
          c->SetText(cmd->GetCaption());
          if (auto* b = dynamic_cast<TAdvToolBarButton*>(c)) b->SetCommandID(id);
          if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) g->SetCommandID(id);
        }
      }
      // A control listed twice keeps its first place; one that could not be made is passed over.
      if (!c || std::find(order.begin(), order.end(), c) != order.end()) continue;
      // Each property is applied only if its switch in the button properties is on. The control's
      // present value is the default, so a key missing from the section leaves that property as it
      // is.
      auto applyCommon = [&](bool showCaption, const std::function<void(bool)>& setShowCaption) {
        if (props->GetVisible()) c->SetVisible(s.Int(ItemKey(i, ".Visible"), c->GetVisible()) != 0);
        if (props->GetShowCaption()) setShowCaption(s.Int(ItemKey(i, ".ShowCaption"), showCaption) == 1);
        if (props->GetCaption()) c->SetText(s.Str(ItemKey(i, ".Caption"), c->GetText()));
        if (props->GetHint()) c->SetHint(s.Str(ItemKey(i, ".Hint"), c->GetHint()));
      };
      if (auto* b = dynamic_cast<TAdvToolBarButton*>(c)) {
        if (props->GetGlyph()) {
          b->SetImageIndex(s.Int(ItemKey(i, ".ImageIndex"), b->GetImageIndex()));
          b->SetForceImageIndex(s.Int(ItemKey(i, ".ForceImageIndex"), b->GetForceImageIndex()) != 0);
        }
        applyCommon(b->GetShowCaption(), [b](bool v) { b->SetShowCaption(v); });
      } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) {
        // A glow button placed by the form's designer keeps its image; only one made here takes
        // the stored index.
        if (props->GetGlyph() && g->GetCreatedByCustomizer())
          g->SetImageIndex(s.Int(ItemKey(i, ".ImageIndex"), g->GetImageIndex()));
        applyCommon(g->GetShowCaption(), [g](bool v) { g->SetShowCaption(v); });
      }
      order.push_back(c);
    }
    // Sorting comes first, so the controls to be dropped all stand from order.size() on. The loop
    // after it keeps taking the one at that index, as the rest move up.
    PlaceInOrder(order, true, glyphPos, FDialogSettings->GetEditGlyphPosition());
    while (tb->GetToolBarControlCount() > int(order.size())) Detach(tb->GetToolBarControls(int(order.size())));
  } else if (count == 0) {
    while (tb->GetToolBarControlCount() > 0) Detach(tb->GetToolBarControls(0));
  }
  // The images are set whether or not the section lists any items.
  ApplyImages(large);
}

void TAdvToolBarCustomizer::ResetToolBar() {
  if (!FAdvToolBar) return;
  std::unique_ptr<TIniFile> file;
  TCustomIniFile* ini = OpenStore(file);
  if (!ini) return;
  TAdvCustomToolBar* tb = FAdvToolBar;
  TSectionValues s(*ini, GetName() + "Org");
  // Without persistence an empty record means that nothing was saved in the memory store, so there
  // is no state to go back to.
  if (!FEnablePersistence && s.Empty()) return;
  tb->SetToolBarCaption(s.Str("ATBCaption", tb->GetToolBarCaption()));
  int glyphPos = s.Int("GlyphPosition", 0);
  if (glyphPos < int(gpLeft) || glyphPos > int(gpBottom)) glyphPos = 0;
  int large = s.Int("LargeIcon", 0);
  int count = s.Int("ToolBarItemCount", 0);
  if (count > 0) {
    // Every control taken off comes back first, those made here included, so that the loop further
    // down can free them. The list is moved out and cleared, so the field is already empty while
    // the parents change.
    std::vector<TControl*> back = std::move(FRemovedControls);
    FRemovedControls.clear();
    for (TControl* c : back) {
      // Controls made here are still in FCreatedControls, so their notification has to stay.
      if (std::find(FCreatedControls.begin(), FCreatedControls.end(), c) == FCreatedControls.end())
        c->RemoveFreeNotification(this);
      c->SetParent(tb);
    }
    std::vector<TControl*> order;
    for (int i : s.Items(count)) {
      if (s.Str(ItemKey(i, ".ClassName"), "").empty()) continue;
      // Nothing is created on a reset: an entry whose control no longer exists is skipped.
      TControl* c = GetCtrl(s.Str(ItemKey(i), ""));
      if (!c || std::find(order.begin(), order.end(), c) != order.end()) continue;
      if (auto* b = dynamic_cast<TAdvToolBarButton*>(c)) {
        b->SetImageIndex(s.Int(ItemKey(i, ".ImageIndex"), b->GetImageIndex()));
        b->SetVisible(s.Int(ItemKey(i, ".Visible"), b->GetVisible()) != 0);
        b->SetShowCaption(s.Int(ItemKey(i, ".ShowCaption"), b->GetShowCaption()) == 1);
        b->SetText(s.Str(ItemKey(i, ".Caption"), b->GetText()));
        b->SetHint(s.Str(ItemKey(i, ".Hint"), b->GetHint()));
      }
      order.push_back(c);
    }
    // With false, the glyph position goes to the TAdvToolBarButton controls only, and glow buttons
    // keep their layout.
    PlaceInOrder(order, false, glyphPos, FDialogSettings->GetEditGlyphPosition());
    // What the customizer made goes; a designed control that the record does not list is only
    // taken off, its owner frees it.
    while (tb->GetToolBarControlCount() > int(order.size())) {
      // Both branches take the control off the toolbar, so the same index yields the next one
      // until only the recorded controls are left.
      TControl* c = tb->GetToolBarControls(int(order.size()));
      if (std::find(FCreatedControls.begin(), FCreatedControls.end(), c) != FCreatedControls.end())
        delete c;
      else
        Detach(c);
    }
  }
  ApplyImages(large);
  // With its keys gone, the next UpdateAdvToolBar finds no item count and leaves the restored
  // controls as they are.
  DeleteSectionKeys(*ini, GetName());
}

// ---- the toolbar's side ----------------------------------------------------------------------------

void TAdvCustomToolBar::SetCustomizer(TAdvToolBarCustomizer* Value) {
  // Sets only the toolbar's side of the link. The customizer's SetAdvToolBar sets both sides and
  // calls this one.
  if (FCustomizer == Value) return;
  if (FCustomizer) FCustomizer->RemoveFreeNotification(this);
  FCustomizer = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvCustomToolBar::ResetToolBar() {
  if (FCustomizer) FCustomizer->ResetToolBar();
}

RK4T_PUBLISHED(TATBCommand)
RK4T_PUBLISHED(TATBCommands)
RK4T_PUBLISHED(TButtonProperties)
RK4T_PUBLISHED(TCustomizedOptions)
RK4T_PUBLISHED(TDialogSettings)
RK4T_PUBLISHED(TAdvToolBarCustomizer)
