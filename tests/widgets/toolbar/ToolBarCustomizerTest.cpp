// The toolbar customizer: recording the designed toolbar, applying a stored arrangement (order,
// edits, new items bound to commands, items taken off), restoring the design, entries that cannot
// be applied, persistence switched off, and its small settings objects.
#include <unistd.h>

#include <filesystem>

#include "ToolBarFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

namespace {

// Runs a real customizer and toolbar against an ini file in a temporary folder, made fresh for
// each test. The fixture builds a bar with four controls but does not call Loaded, which this
// subclass makes public, so a test can still change images, persistence or the file name first.
// Loaded records the design in section CustOrg; a test then writes an arrangement to section Cust,
// UpdateAdvToolBar applies it, and ResetToolBar returns to the recorded design and empties Cust.
// Assertions read either the live controls or the file, so both sides of that round trip are
// checked.
class TLoadingToolBar : public TAdvToolBar {
 public:
  using TAdvToolBar::TAdvToolBar;
  using TAdvToolBar::Loaded;
};

// The form owns the components, and the raw pointers here only observe them. A test that deletes
// one must not use its pointer afterwards.
class CustomizerTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/toolbar-customizer-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
    form = NewForm(600, 200);
    bar = new TLoadingToolBar(form);
    bar->SetName("Bar");
    bar->SetParent(form);
    bar->SetToolBarCaption("Стандартная"_a);
    // The controls are parented in the order BtnOpen, Sep1, Glow1, BtnSave. That is the designed
    // order the tests expect back, so moving one of these blocks changes their results.
    open = Button("BtnOpen", "Открыть"_a, 0, "Открыть файл"_a);
    sep = new TAdvToolBarSeparator(form);
    sep->SetName("Sep1");
    sep->SetParent(bar);
    glow = new TAdvGlowButton(form);
    glow->SetName("Glow1");
    glow->SetText("Glow");
    glow->SetParent(bar);
    // The empty hint is deliberate test data: the reset test gives this button a hint and expects
    // an empty one to come back.
    save = Button("BtnSave", "Сохранить"_a, 1, "");
    cust = new TAdvToolBarCustomizer(form);
    // The component name decides the ini sections, Cust for the arrangement and CustOrg for the
    // design. Store and the direct reads in the tests rely on it.
    cust->SetName("Cust");
    cust->SetFileName(AnsiString(folder + "/bar.ini"));
    // The first command added has ID 0, which a stored Name1.CommandID of 0 refers to. With the
    // one added below, the valid IDs are 0 and 1.
    print = cust->GetCommands()->Add();
    print->SetCaption("Print");
    print->OnExecute = [this](TObject*) { ++printed; };
    cust->GetCommands()->Add()->SetCaption("Печать отчёта"_a);
    cust->SetAdvToolBar(bar);
    form->Show();
    Pump();
  }
  void TearDown() override {
    ToolBarTest::TearDown();
    // The folder goes after the base teardown, so anything written there while the form is being
    // torn down is removed too.
    std::filesystem::remove_all(folder);
  }
  // The form is the owner and the bar only the parent, so a button can leave the bar without being
  // freed. The parent is set last, when name, text and image are already in place.
  TAdvToolBarButton* Button(const char* name, const AnsiString& caption, int image, const AnsiString& hint) {
    auto* b = new TAdvToolBarButton(form);
    b->SetName(name);
    b->SetText(caption);
    b->SetImageIndex(image);
    b->SetHint(hint);
    b->SetParent(bar);
    return b;
  }
  std::vector<AnsiString> Order() const {
    std::vector<AnsiString> names;
    for (int i = 0; i < bar->GetToolBarControlCount(); ++i) names.push_back(bar->GetToolBarControls(i)->GetName());
    return names;
  }
  // Writes the customisation section as the dialog does.
  void Store(const std::vector<std::pair<const char*, AnsiString>>& keys) {
    // The keys are added to whatever the section already holds, since nothing is erased first.
    TIniFile ini(folder + "/bar.ini");
    for (const auto& [k, v] : keys) ini.WriteString("Cust", k, v);
  }
  // Opens the file anew to count what has reached the disk. An absent section counts as 0, the
  // same as an empty one.
  int KeysOf(const char* section) {
    TIniFile ini(folder + "/bar.ini");
    TStringList keys;
    ini.ReadSection(section, &keys);
    return keys.Count();
  }

  std::string folder;
  TForm* form = nullptr;
  TLoadingToolBar* bar = nullptr;
  TAdvToolBarButton *open = nullptr, *save = nullptr;
  TAdvToolBarSeparator* sep = nullptr;
  TAdvGlowButton* glow = nullptr;
  TAdvToolBarCustomizer* cust = nullptr;
  TATBCommand* print = nullptr;
  // Counts runs of the Print command's handler, and so shows whether a button or a copied command
  // really reaches it.
  int printed = 0;
};

TEST_F(CustomizerTest, LoadingRecordsTheDesignedToolbarAndAFirstStartChangesNothing) {
  auto* small = new TImageList(form);
  cust->SetSmallImages(small);
  bar->Loaded();
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"BtnOpen", "Sep1", "Glow1", "BtnSave"}));
  EXPECT_EQ(bar->GetImages(), small);  // no large-icon choice stored: the small images
  TIniFile ini(folder + "/bar.ini");
  struct Key {
    const char* key;
    AnsiString value;
  } keys[] = {
      {"ATBCaption", "Стандартная"_a}, {"GlyphPosition", "0"},
      {"LargeIcon", "1"},  // neither the toolbar nor the customizer had images yet: the large ones
      {"ToolBarItemCount", "4"},        {"Name0", "BtnOpen"},             {"Name0.ClassName", "ADVTOOLBARBUTTON"},
      {"Name0.ImageIndex", "0"},        {"Name0.Visible", "1"},           {"Name0.ShowCaption", "0"},
      {"Name0.Caption", "Открыть"_a},  {"Name0.Hint", "Открыть файл"_a}, {"Name1", "Sep1"},
      {"Name1.ClassName", "ADVTOOLBARSEPARATOR"}, {"Name2.ClassName", "ADVCUSTOMGLOWBUTTON"},
      {"Name2.Caption", "Glow"},        {"Name3.ImageIndex", "1"},
  };
  // The default "?" equals no expected value, so a missing key fails here instead of passing as an
  // empty string.
  for (const Key& k : keys) EXPECT_EQ(ini.ReadString("CustOrg", k.key, "?"), k.value) << k.key;
  // Keys that do not apply are left out, not written empty: a separator has no image, and a
  // designed button has no command.
  EXPECT_FALSE(ini.ValueExists("CustOrg", "Name1.ImageIndex"));
  EXPECT_FALSE(ini.ValueExists("CustOrg", "Name0.CommandID"));
  EXPECT_EQ(KeysOf("Cust"), 0);
  // Now the toolbar shows the small images.
  cust->SaveInitialState();
  EXPECT_EQ(TIniFile(folder + "/bar.ini").ReadString("CustOrg", "LargeIcon", "?"), "0");
}

// Four entries are stored: two name designed buttons, in reverse order, and two name items that do
// not exist yet and must be created. Sep1 and Glow1 are not listed, so they come off.
TEST_F(CustomizerTest, AStoredArrangementIsAppliedAndResetBringsTheDesignBack) {
  bar->Loaded();
  Store({{"ATBCaption", "Моя панель"_a},
         {"GlyphPosition", "1"},
         {"ToolBarItemCount", "4"},
         {"Name0", "BtnSave"},
         {"Name0.ClassName", "ADVTOOLBARBUTTON"},
         {"Name0.ImageIndex", "3"},
         {"Name0.ForceImageIndex", "1"},
         {"Name0.ShowCaption", "1"},
         {"Name0.Caption", "Записать"_a},
         {"Name0.Hint", "Записать всё"_a},
         {"Name0.Visible", "0"},  // visibility is not applied by default
         {"Name1", "Print1"},
         {"Name1.ClassName", "ADVTOOLBARBUTTON"},
         {"Name1.CommandID", "0"},
         {"Name2", "AdvToolBarSeparator1"},
         {"Name2.ClassName", "ADVTOOLBARSEPARATOR"},
         {"Name3", "BtnOpen"},
         {"Name3.ClassName", "ADVTOOLBARBUTTON"}});
  int posted = 0;
  cust->OnAfterPost = [&](TObject*) { ++posted; };
  cust->UpdateAdvToolBar();
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"BtnSave", "Print1", "AdvToolBarSeparator1", "BtnOpen"}));
  EXPECT_EQ(bar->GetToolBarCaption(), "Моя панель"_a);
  EXPECT_EQ(save->GetText(), "Записать"_a);
  EXPECT_EQ(save->GetHint(), "Записать всё"_a);
  EXPECT_EQ(save->GetImageIndex(), 3);
  EXPECT_TRUE(save->GetForceImageIndex());
  EXPECT_TRUE(save->GetShowCaption());
  EXPECT_TRUE(save->GetVisible());
  EXPECT_EQ(save->GetGlyphPosition(), advtoolbar::gpTop);
  // BtnOpen's entry holds only a name and a class, yet its glyph moves as well, because
  // GlyphPosition is stored once for the whole toolbar.
  EXPECT_EQ(open->GetGlyphPosition(), advtoolbar::gpTop);
  // The new button runs its command and carries the customizer's marks.
  auto* made = dynamic_cast<TAdvToolBarButton*>(bar->GetToolBarControls(1));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetCustomizerCreated());
  EXPECT_EQ(made->GetCommandID(), 0);
  // The entry has no Caption key, so the text comes from command 0.
  EXPECT_EQ(made->GetText(), "Print");
  made->Click();
  EXPECT_EQ(printed, 1);
  // The rest is off the toolbar, kept.
  EXPECT_EQ(sep->Parent(), nullptr);
  EXPECT_EQ(glow->Parent(), nullptr);
  EXPECT_EQ(cust->RemovedControls(), (std::vector<TControl*>{sep, glow}));
  EXPECT_EQ(posted, 0);  // only the dialog's OK reports a post

  // Undoes all of it: designed controls return with their recorded texts and images, created items
  // are freed, and the Cust section is emptied while CustOrg stays for later resets.
  cust->ResetToolBar();
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"BtnOpen", "Sep1", "Glow1", "BtnSave"}));
  EXPECT_EQ(bar->GetToolBarCaption(), "Стандартная"_a);
  EXPECT_EQ(save->GetText(), "Сохранить"_a);
  EXPECT_EQ(save->GetHint(), "");
  EXPECT_EQ(save->GetImageIndex(), 1);
  EXPECT_FALSE(save->GetShowCaption());
  EXPECT_EQ(bar->FindComponent("Print1"), nullptr);
  EXPECT_EQ(form->FindComponent("AdvToolBarSeparator1"), nullptr);
  EXPECT_TRUE(cust->RemovedControls().empty());
  EXPECT_EQ(KeysOf("Cust"), 0);
  EXPECT_GT(KeysOf("CustOrg"), 0);
}

TEST_F(CustomizerTest, AnEmptyArrangementTakesEverythingOffAndAResetPutsItBack) {
  bar->Loaded();
  // A stored count of 0 differs from no stored arrangement: the first clears the bar, the second
  // leaves the design as it is.
  Store({{"ToolBarItemCount", "0"}});
  cust->UpdateAdvToolBar();
  EXPECT_EQ(bar->GetToolBarControlCount(), 0);
  EXPECT_EQ(cust->RemovedControls().size(), 4u);
  // A removed control its owner frees is forgotten.
  delete sep;
  sep = nullptr;
  EXPECT_EQ(cust->RemovedControls().size(), 3u);
  cust->ResetToolBar();
  // Sep1 was recorded by Loaded but no longer exists. The reset passes over it and does not create
  // a replacement.
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"BtnOpen", "Glow1", "BtnSave"}));
  // A designed control the design record does not list is only taken off, never freed.
  auto* extra = Button("BtnExtra", "Ещё"_a, -1, "");
  cust->ResetToolBar();
  EXPECT_EQ(extra->Parent(), nullptr);
  EXPECT_EQ(form->FindComponent("BtnExtra"), extra);
  EXPECT_EQ(cust->RemovedControls(), std::vector<TControl*>{extra});
}

TEST_F(CustomizerTest, EntriesThatCannotBeAppliedAreSkipped) {
  bar->Loaded();
  auto* taken = new TComponent(bar);
  taken->SetName("Taken1");
  // The count is the largest 32-bit integer and the entry numbers have gaps, so the count cannot
  // be taken as the number of entries present, nor a gap as their end: Name900 must still be
  // reached.
  Store({{"ToolBarItemCount", "2147483647"},
         {"Name0", "Bad Name"},  // a blank: no component name
         {"Name0.ClassName", "ADVTOOLBARBUTTON"},
         {"Name1", "1st"},
         {"Name1.ClassName", "AdvToolBarSeparator"},
         {"Name2", "Taken1"},  // borne by another component of the toolbar
         {"Name2.ClassName", "ADVCUSTOMGLOWBUTTON"},
         {"Name3", "Mystery"},  // no class this toolbar knows
         {"Name3.ClassName", "TPanel"},
         {"Name4", "BtnSave"},  // no class at all
         {"Name7", "Print1"},
         {"Name7.ClassName", "advtoolbarbutton"},
         {"Name7.CommandID", "99"},  // no such command: bound to nothing
         {"Name08.ClassName", "ADVTOOLBARSEPARATOR"},
         {"Name900", "BtnOpen"},
         {"Name900.ClassName", "ADVTOOLBARBUTTON"},
         {"Name901", "btnopen"},  // the same control again
         {"Name901.ClassName", "ADVTOOLBARBUTTON"}});
  ASSERT_NO_THROW(cust->UpdateAdvToolBar());
  // Only Name7 and Name900 survive. Name7 shows that class names match in any letter case, and
  // Name901 that control names do too, as btnopen counts as the BtnOpen already placed. BtnSave is
  // missing because its entry has no class.
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"Print1", "BtnOpen"}));
  auto* made = dynamic_cast<TAdvToolBarButton*>(bar->GetToolBarControls(0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetCommandID(), -1);
  EXPECT_FALSE(bool(made->OnClick));
  EXPECT_EQ(bar->FindComponent("Taken1"), taken);
}

TEST_F(CustomizerTest, WithoutPersistenceTheFileIsNeverTouchedButAnAcceptedArrangementApplies) {
  // Must come before Loaded, which would otherwise write the design to the file.
  cust->SetEnablePersistence(false);
  bar->Loaded();
  EXPECT_FALSE(std::filesystem::exists(folder + "/bar.ini"));
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"BtnOpen", "Sep1", "Glow1", "BtnSave"}));
  // What the dialog writes goes to the store in memory and is applied from there.
  std::unique_ptr<TIniFile> holder;
  TCustomIniFile* store = cust->OpenStore(holder);
  ASSERT_NE(store, nullptr);
  // The holder stays empty, so the caller does not own the memory store and must not free it.
  EXPECT_EQ(holder, nullptr);
  store->WriteInteger("Cust", "ToolBarItemCount", 1);
  store->WriteString("Cust", "Name0", "BtnSave");
  store->WriteString("Cust", "Name0.ClassName", "ADVTOOLBARBUTTON");
  cust->UpdateAdvToolBar();
  EXPECT_EQ(Order(), std::vector<AnsiString>{"BtnSave"});
  cust->ResetToolBar();
  // No file was ever written, so the design must have been recorded in memory as well.
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"BtnOpen", "Sep1", "Glow1", "BtnSave"}));
  EXPECT_FALSE(std::filesystem::exists(folder + "/bar.ini"));
  // Without a file name there is no store at all.
  cust->SetFileName("");
  EXPECT_EQ(cust->OpenStore(holder), nullptr);
}

TEST_F(CustomizerTest, TheDefaultFileLiesInTheWorkingFolder) {
  EXPECT_EQ(std::make_unique<TAdvToolBarCustomizer>(nullptr)->GetFileName(), ".\\untitled.ini");
  cust->SetFileName(".\\untitled.ini");
  // The leading dot and backslash are dropped, leaving a plain relative name that is looked up in
  // the working folder of the moment.
  EXPECT_EQ(cust->StorePath(), "untitled.ini");
  AnsiString cwd = WorkingFolder();
  SetWorkingFolder(folder);
  bar->Loaded();
  // The working folder belongs to the whole process, so it is put back before the check, which
  // uses a full path.
  SetWorkingFolder(cwd);
  EXPECT_TRUE(std::filesystem::exists(folder + "/untitled.ini"));
}

TEST_F(CustomizerTest, CommandsAndSettingsCopyWhatTheyShould) {
  print->SetCaption("Print all pages");
  // Blanks in a command caption become underscores as it is set.
  EXPECT_EQ(print->GetCaption(), "Print_all_pages");
  TATBCommand* copy = cust->GetCommands()->Add();
  copy->SetItemIndex(5);
  copy->Assign(print);
  EXPECT_EQ(copy->GetCaption(), "Print_all_pages");
  // Assign copies the caption and the handler but not the item index, so 5 stays.
  EXPECT_EQ(copy->GetItemIndex(), 5);
  copy->OnExecute(copy);
  EXPECT_EQ(printed, 1);

  TDialogSettings a, b;
  a.SetCaption("Настройка"_a);
  a.SetCustomize("Настроить"_a);
  a.SetEditGlyph(false);
  a.SetLargeIcon(true);
  b.Assign(&a);
  EXPECT_EQ(b.GetCaption(), "Настройка"_a);
  // Of the four settings changed in a, only Caption and LargeIcon are copied. Customize and
  // EditGlyph keep b's defaults.
  EXPECT_EQ(b.GetCustomize(), "Customize");
  EXPECT_TRUE(b.GetEditGlyph());
  EXPECT_TRUE(b.GetLargeIcon());
  EXPECT_THROW(cust->Assign(&a), Exception);

  // New item names: the caption's identifier characters and a free counter.
  struct Case {
    AnsiString caption;
    std::vector<AnsiString> taken;
    AnsiString name;
  } cases[] = {
      {"Print", {}, "Print1"},
      {"Print", {"print1"}, "Print2"},
      {"Печать отчёта"_a, {}, "AdvToolBarButton1"},
      {"9lives", {}, "AdvToolBarButton1"},
      {"Печать_отчёта"_a, {"AdvToolBarButton1"}, "AdvToolBarButton2"},
      {"BtnOpen", {}, "BtnOpen1"},
      {"Bar", {}, "Bar1"},
  };
  // The counter starts at 1 and is added even to a free name. Print with print1 taken gives
  // Print2, as letter case is ignored. A caption with no usable letters, or one starting with a
  // digit like 9lives, falls back to the class name.
  for (const Case& c : cases) EXPECT_EQ(cust->NewItemName(c.caption, "AdvToolBarButton", c.taken), c.name) << c.caption;
}

TEST_F(CustomizerTest, TheToolBarAndTheCustomizerKnowEachOther) {
  EXPECT_EQ(bar->GetCustomizer(), cust);
  auto* other = new TAdvToolBarCustomizer(form);
  // The latest customizer to attach takes over the toolbar's link, so cust detaching afterwards
  // must not clear a link that now belongs to other.
  other->SetAdvToolBar(bar);
  EXPECT_EQ(bar->GetCustomizer(), other);
  cust->SetAdvToolBar(nullptr);
  EXPECT_EQ(bar->GetCustomizer(), other);  // not its customizer any more: left alone
  delete other;
  EXPECT_EQ(bar->GetCustomizer(), nullptr);
  auto* lone = new TAdvToolBar(form);
  cust->SetAdvToolBar(lone);
  // Either side may be freed first: the survivor's pointer is cleared, as it was for the toolbar
  // when other was deleted.
  delete lone;
  EXPECT_EQ(cust->GetAdvToolBar(), nullptr);
  cust->UpdateAdvToolBar();  // nothing to do, nothing to crash
}

}  // namespace
