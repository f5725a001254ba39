// The customizer's dialogs: filling from the toolbar, the list operations on the dialog's own
// records, the names new items get, what OK writes and the customizer applies, the button dialog,
// and pictures of both dialogs.
#include <unistd.h>

#include <filesystem>

#include "ToolBarFixture.h"
#include "platform/forms/MenusTestKit.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringList.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/customizer/CustomizerForm.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

namespace {

// Re-exports GuiTest members under a name that the toolbar tests can call as Script::Then and
// Script::StopScript, since their own fixture derives from ToolBarTest.
struct Script : GuiTest {
  using GuiTest::Key;
  using GuiTest::StopScript;
  using GuiTest::Then;
};

// Each test starts from the same toolbar: BtnOpen with image 0, Sep1, BtnSave with image 1, plus
// two commands in the customizer. Tests usually drive the dialog by calling its click handlers
// directly, so it need not be shown. What they change stays in the dialog's records until
// OkBitBtnClick and then UpdateAdvToolBar carry it to the toolbar.
class CustomizerFormTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    // An array rather than a pointer to a literal, because mkdtemp writes the generated name over
    // the X characters in place.
    char dir[] = "/tmp/toolbar-customizer-form-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
    form = NewForm(600, 300);
    images = new TImageList(form);
    images->SetWidth(16);
    images->SetHeight(16);
    // The order of the colours gives the image indexes the tests rely on: 0x2040C0 is image 0,
    // 0x20A040 is 1 and 0xC06020 is 2. Each fill leaves a two-pixel border, so a pixel probe has
    // to land inside 2..13 of the image.
    for (TColor c : {TColor(0x2040C0), TColor(0x20A040), TColor(0xC06020)}) {
      TBitmap b;
      b.SetSize(16, 16);
      b.GetCanvas()->GetBrush()->SetColor(c);
      b.GetCanvas()->FillRect(TRect(2, 2, 14, 14));
      images->Add(&b, nullptr);
    }
    bar = NewToolBar(form, 0, 0);
    bar->SetName("Bar");
    bar->SetImages(images);
    bar->SetToolBarCaption("Стандартная"_a);
    // The toolbar order comes from the order in which the controls get their parent: open,
    // separator, save. Nearly all expected lists below start from it.
    open = Button("BtnOpen", "Открыть"_a, 0);
    auto* sep = new TAdvToolBarSeparator(form);
    sep->SetName("Sep1");
    sep->SetParent(bar);
    save = Button("BtnSave", "Сохранить"_a, 1);
    cust = new TAdvToolBarCustomizer(form);
    cust->SetName("Cust");
    cust->SetFileName(AnsiString(folder + "/bar.ini"));
    // The second caption is only a marker here. The pair's text is a plain literal, so the body
    // replaces it with the _a form that the other captions use. Image -1 means the command has no
    // image.
    for (auto [caption, image] : {std::pair{"Print", 2}, {"Печать отчёта", -1}}) {
      TATBCommand* c = cust->GetCommands()->Add();
      c->SetCaption(AnsiString(caption) == "Print" ? AnsiString(caption) : AnsiString("Печать отчёта"_a));
      c->SetItemIndex(image);
    }
    cust->SetAdvToolBar(bar);
    form->Show();
    Pump();
  }
  // The script is stopped first, so that no pending step runs against a dialog that is going away.
  // The dialog has no owner, so it is deleted here, before the base class tears down. Deleting is
  // harmless when a test never opened one, as the pointer is then null.
  void TearDown() override {
    Script::StopScript();
    delete dialog;
    ToolBarTest::TearDown();
    std::filesystem::remove_all(folder);
  }
  TAdvToolBarButton* Button(const char* name, const AnsiString& caption, int image) {
    auto* b = new TAdvToolBarButton(form);
    b->SetName(name);
    b->SetText(caption);
    b->SetImageIndex(image);
    b->SetParent(bar);
    return b;
  }
  // Builds and fills the dialog without running it modally, so a test can inspect it between
  // clicks. The pointer is simply overwritten: a test that opens a second dialog must delete the
  // first one itself.
  TCustomizerForm* Open() {
    dialog = new TCustomizerForm(nullptr);
    dialog->ToolBarCustomizer = cust;
    dialog->LoadComponents();
    return dialog;
  }
  // Reads the texts of the dialog's list, that is, the edited state, whereas Order reads the names
  // of the controls really on the toolbar. The two differ until the changes are applied.
  std::vector<AnsiString> Entries() const {
    std::vector<AnsiString> texts;
    for (int i = 0; i < dialog->LstBxToolBarItems->Count(); ++i)
      texts.push_back(dialog->LstBxToolBarItems->Items()->Strings(i));
    return texts;
  }
  std::vector<AnsiString> Order() const {
    std::vector<AnsiString> names;
    for (int i = 0; i < bar->GetToolBarControlCount(); ++i) names.push_back(bar->GetToolBarControls(i)->GetName());
    return names;
  }

  std::string folder;
  TForm* form = nullptr;
  TImageList* images = nullptr;
  TAdvToolBar* bar = nullptr;
  TAdvToolBarButton *open = nullptr, *save = nullptr;
  TAdvToolBarCustomizer* cust = nullptr;
  TCustomizerForm* dialog = nullptr;
};

TEST_F(CustomizerFormTest, TheDialogIsFilledFromTheToolbarWithoutBeingModified) {
  Open();
  EXPECT_EQ(Entries(), (std::vector<AnsiString>{"Открыть"_a, "Separator", "Сохранить"_a}));
  EXPECT_EQ(dialog->ItemProp(0)->ATBItem, open);
  EXPECT_EQ(dialog->ItemProp(0)->ImageIndex, 0);
  EXPECT_EQ(dialog->LstBxToolBarItems->GetItemHeight(), 19);
  EXPECT_EQ(dialog->LstBxCommand->Count(), 2);
  EXPECT_EQ(dialog->LstBxCommand->GetItemIndex(), 0);
  EXPECT_EQ(dialog->CmBxIcon->Items()->Count(), 4);  // three images and "None"
  EXPECT_EQ(dialog->CmBxIcon->Items()->Strings(3), "None");
  EXPECT_EQ(dialog->CmBxIcon->GetItemIndex(), 2);  // the first command's image
  EXPECT_EQ(dialog->EdtCaption->GetText(), "Стандартная"_a);
  EXPECT_EQ(dialog->LstBxToolBarItems->GetItemIndex(), 0);
  EXPECT_FALSE(dialog->Modified);
  EXPECT_FALSE(dialog->Loading);
  // The buttons follow the selection: at the top nothing moves up.
  EXPECT_FALSE(dialog->UpButton->GetEnabled());
  EXPECT_TRUE(dialog->DownButton->GetEnabled());
  EXPECT_TRUE(dialog->BtnEdit->GetEnabled());
  EXPECT_FALSE(dialog->ClearButton->GetEnabled());  // DeleteAll is off by default
  // Setting the index from code is followed by an explicit SetComponents, which brings the buttons
  // in line with the new selection.
  dialog->LstBxToolBarItems->SetItemIndex(1);
  dialog->SetComponents();
  EXPECT_FALSE(dialog->BtnEdit->GetEnabled());  // a separator has nothing to edit
  dialog->LstBxCommand->SetItemIndex(1);
  dialog->LstBxCommandClick(nullptr);
  EXPECT_EQ(dialog->CmBxIcon->GetItemIndex(), 3);  // a command without an image: "None"
}

// The steps build on each other, each starting from the order and selection the previous one left.
// Up on the first entry exchanges it with the last: o s v becomes v s o with entry 2 selected.
// Down from there exchanges them back. Top and Bottom instead shift the entries between: Bottom on
// o s v gives s v o.
TEST_F(CustomizerFormTest, TheMoveButtonsWrapAroundTheEnds) {
  Open();
  struct Step {
    void (TCustomizerForm::*click)(TObject*);
    int select;  // -1 keeps the selection
    std::vector<const char*> order;  // o open, s separator, v save
    int selected;
  } steps[] = {
      {&TCustomizerForm::UpButtonClick, 0, {"v", "s", "o"}, 2},
      {&TCustomizerForm::DownButtonClick, -1, {"o", "s", "v"}, 0},
      {&TCustomizerForm::BottomButtonClick, -1, {"s", "v", "o"}, 2},
      {&TCustomizerForm::TopButtonClick, 1, {"v", "s", "o"}, 0},
      {&TCustomizerForm::DownButtonClick, -1, {"s", "v", "o"}, 1},
  };
  for (const Step& s : steps) {
    // A step with -1 acts on the entry the last move left selected, so it also checks that the
    // selection followed the moved entry.
    if (s.select >= 0) dialog->LstBxToolBarItems->SetItemIndex(s.select);
    (dialog->*s.click)(nullptr);
    std::vector<const char*> order;
    for (int i = 0; i < 3; ++i) {
      TControl* c = dialog->ItemProp(i)->ATBItem;
      order.push_back(c == open ? "o" : c == save ? "v" : "s");
    }
    // Converted to std::string because comparing const char* elements would compare addresses, not
    // letters.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.end()),
              std::vector<std::string>(s.order.begin(), s.order.end()));
    EXPECT_EQ(dialog->LstBxToolBarItems->GetItemIndex(), s.selected);
  }
  EXPECT_TRUE(dialog->Modified);
  // With nothing selected Up selects the last entry and changes nothing.
  dialog->LstBxToolBarItems->SetItemIndex(-1);
  // Cleared first, since the moves above have already set it and the check below would otherwise
  // prove nothing.
  dialog->Modified = false;
  dialog->UpButtonClick(nullptr);
  EXPECT_EQ(dialog->LstBxToolBarItems->GetItemIndex(), 2);
  EXPECT_FALSE(dialog->Modified);
}

// Each insertion goes in after the selected entry and becomes the selection itself, which is why
// four clicks in a row fill positions 1 to 4 in order. Names get a number: Print gives Print1,
// separators count up from 1, and the Cyrillic caption falls back to AdvGlowButton1. The space in
// that caption turns into an underscore in the list.
TEST_F(CustomizerFormTest, InsertedItemsGetNamesOfTheirOwnAndOkAppliesThem) {
  Open();
  dialog->LstBxToolBarItems->SetItemIndex(0);
  dialog->AddButtonClick(nullptr);  // "Print" after the first entry, image 2
  dialog->SeparatorButtonClick(nullptr);
  dialog->SeparatorButtonClick(nullptr);  // a second new separator stays a second one
  dialog->LstBxCommand->SetItemIndex(1);
  dialog->LstBxCommandClick(nullptr);
  dialog->AddGlowButtonClick(nullptr);  // a Cyrillic command: a name of its own, image "None"
  EXPECT_EQ(Entries(), (std::vector<AnsiString>{"Открыть"_a, "Print", "Separator", "Separator",
                                                "Печать_отчёта"_a, "Separator", "Сохранить"_a}));
  EXPECT_EQ(dialog->ItemProp(1)->ComponentName, "Print1");
  EXPECT_EQ(dialog->ItemProp(1)->ImageIndex, 2);
  EXPECT_EQ(dialog->ItemProp(2)->ComponentName, "AdvToolBarSeparator1");
  EXPECT_EQ(dialog->ItemProp(3)->ComponentName, "AdvToolBarSeparator2");
  EXPECT_EQ(dialog->ItemProp(4)->ComponentName, "AdvGlowButton1");
  EXPECT_EQ(dialog->ItemProp(4)->ImageIndex, -1);
  EXPECT_EQ(dialog->LstBxToolBarItems->GetItemIndex(), 4);
  // Deleting selects the entry that takes the place; the last one when it was the last.
  dialog->LstBxToolBarItems->SetItemIndex(6);
  dialog->DeleteButtonClick(nullptr);
  EXPECT_EQ(dialog->LstBxToolBarItems->GetItemIndex(), 5);
  dialog->OkBitBtnClick(nullptr);
  EXPECT_EQ(dialog->ModalResult(), mrOk);
  // OK has only been clicked on a dialog made by Open, so the test applies the result itself, the
  // step ShowCustomizer otherwise covers.
  cust->UpdateAdvToolBar();
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"BtnOpen", "Print1", "AdvToolBarSeparator1", "AdvToolBarSeparator2",
                                              "AdvGlowButton1", "Sep1"}));
  auto* glow = dynamic_cast<TAdvGlowButton*>(bar->GetToolBarControls(4));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->GetText(), "Печать_отчёта"_a);
  EXPECT_EQ(glow->GetImageIndex(), -1);
  // The deleted button is taken off the toolbar but not destroyed: it still exists, without a
  // parent.
  EXPECT_EQ(save->Parent(), nullptr);
  // A second dialog sees the created items and knows them as the customizer's.
  delete dialog;
  dialog = nullptr;
  Open();
  EXPECT_TRUE(dialog->ItemProp(1)->CustomizerCreated);
  // Print was the first command added, and the record of its button still leads back to it after
  // the toolbar has been read anew.
  EXPECT_EQ(dialog->ItemProp(1)->CommandID, 0);
}

TEST_F(CustomizerFormTest, ClearingAsksFirst) {
  // Set before Open, so that the dialog already takes the option into account when it fills and
  // enables its buttons.
  cust->GetOptions()->SetDeleteAll(true);
  Open();
  EXPECT_TRUE(dialog->ClearButton->GetEnabled());
  // Queues a click on the named button of whichever form is active when the step runs. It must be
  // called before ClearButtonClick, which does not return until the question is answered. The name
  // is captured by value because the step runs after press has returned. A failed ASSERT leaves
  // only the step, not the test.
  auto press = [](const char* name) {
    Script::Then([name] {
      TCustomForm* box = Screen->ActiveForm();
      ASSERT_NE(box, nullptr);
      auto* b = dynamic_cast<TButton*>(box->FindComponent(name));
      ASSERT_NE(b, nullptr) << name;
      b->Click();
    });
  };
  press("No");
  dialog->ClearButtonClick(nullptr);
  EXPECT_EQ(dialog->LstBxToolBarItems->Count(), 3);
  EXPECT_FALSE(dialog->Modified);
  press("Yes");
  dialog->ClearButtonClick(nullptr);
  EXPECT_EQ(dialog->LstBxToolBarItems->Count(), 0);
  EXPECT_TRUE(dialog->Modified);
  EXPECT_FALSE(dialog->DeleteButton->GetEnabled());
  dialog->OkBitBtnClick(nullptr);
  // An empty list is a valid result: applying it leaves the toolbar without controls.
  cust->UpdateAdvToolBar();
  EXPECT_EQ(bar->GetToolBarControlCount(), 0);
}

TEST_F(CustomizerFormTest, TheButtonDialogEditsTheSelectedRecord) {
  Open();
  dialog->LstBxToolBarItems->SetItemIndex(2);
  // Queued ahead of BtnEditClick, which returns only once the button dialog is closed. The global
  // CusBtnForm is valid just inside the step and is null again afterwards.
  Script::Then([] {
    ASSERT_NE(CusBtnForm, nullptr);
    EXPECT_EQ(CusBtnForm->EdtBtnCaption->GetText(), "Сохранить"_a);
    EXPECT_EQ(CusBtnForm->CmBxGlyph->GetItemIndex(), 1);
    EXPECT_FALSE(CusBtnForm->ChkBtnVis->GetVisible());  // Visible is not offered by default
    CusBtnForm->EdtBtnCaption->SetText("Записать"_a);
    CusBtnForm->EdtBtnHint->SetText("Записать файл"_a);
    // Images 0 to 2 take the first three entries, so index 3 is the one after them and is stored
    // in the record as ImageIndex -1.
    CusBtnForm->CmBxGlyph->SetItemIndex(3);  // "None"
    CusBtnForm->BtnOk->Click();
  });
  dialog->BtnEditClick(nullptr);
  EXPECT_EQ(CusBtnForm, nullptr);
  TATBItemProp* r = dialog->ItemProp(2);
  EXPECT_EQ(r->Caption, "Записать"_a);
  EXPECT_EQ(r->Hint, "Записать файл"_a);
  EXPECT_EQ(r->ImageIndex, -1);
  EXPECT_TRUE(r->ForceImageIndex);
  EXPECT_EQ(Entries()[2], "Записать"_a);
  EXPECT_TRUE(dialog->Modified);
  dialog->OkBitBtnClick(nullptr);
  cust->UpdateAdvToolBar();
  EXPECT_EQ(save->GetText(), "Записать"_a);
  EXPECT_EQ(save->GetHint(), "Записать файл"_a);
  EXPECT_EQ(save->GetImageIndex(), -1);
  // Cancel keeps the record.
  Script::Then([] {
    CusBtnForm->EdtBtnCaption->SetText("Другое"_a);
    CusBtnForm->BtnCancel->Click();
  });
  dialog->BtnEditClick(nullptr);
  EXPECT_EQ(dialog->ItemProp(2)->Caption, "Записать"_a);
}

TEST_F(CustomizerFormTest, ShowCustomizerAppliesOnOkAndResetsOnReset) {
  // Must precede the first change: the Reset further down brings back the order recorded here,
  // including the deleted BtnOpen.
  cust->SaveInitialState();
  int before = 0, after = 0;
  cust->OnBeforeDisplay = [&](TObject*) { ++before; };
  cust->OnAfterPost = [&](TObject*) { ++after; };
  Script::Then([] {
    ASSERT_NE(CustomizerForm, nullptr);
    EXPECT_EQ(CustomizerForm->GetCaption(), "Customizer");
    EXPECT_EQ(CustomizerForm->UpButton->GetHint(), "Move Up");
    CustomizerForm->LstBxToolBarItems->SetItemIndex(0);
    CustomizerForm->DeleteButtonClick(nullptr);
    CustomizerForm->BtnOk->Click();
  });
  bar->ShowCustomizer();
  EXPECT_EQ(CustomizerForm, nullptr);
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"Sep1", "BtnSave"}));
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  // OK without a change applies nothing.
  Script::Then([] { CustomizerForm->BtnOk->Click(); });
  bar->ShowCustomizer();
  EXPECT_EQ(after, 1);
  Script::Then([] { CustomizerForm->BtnReset->Click(); });
  bar->ShowCustomizer();
  EXPECT_EQ(Order(), (std::vector<AnsiString>{"BtnOpen", "Sep1", "BtnSave"}));
  // A veto shows nothing (the dialog is still made and freed).
  cust->OnCanShow = [](TObject*, int&, int&, bool& canShow) { canShow = false; };
  bar->ShowCustomizer();
  // Three dialogs came up: the changed OK, the unchanged OK and the Reset. The vetoed call did not
  // add to the count.
  EXPECT_EQ(before, 3);
  EXPECT_EQ(CustomizerForm, nullptr);
}

TEST_F(CustomizerFormTest, WithoutSettingsTheDialogIsShorter) {
  cust->GetDialogSettings()->SetEditCaption(false);
  cust->GetDialogSettings()->SetEditGlyphPosition(false);
  Open();
  dialog->SetCaption(false);
  dialog->SetGlyphPosition(false);
  dialog->ChkLargeIcon->SetVisible(false);
  // Measured before UpdateComponentPos, so the checks compare against the dialog's own layout:
  // hiding the group takes 65 pixels from the height and moves the bottom buttons up by the same
  // amount.
  int okTop = dialog->BtnOk->Top(), height = dialog->GetClientHeight();
  dialog->UpdateComponentPos();
  EXPECT_FALSE(dialog->GroupBox2->GetVisible());
  EXPECT_EQ(dialog->GetClientHeight(), height - 65);
  EXPECT_EQ(dialog->BtnOk->Top(), okTop - 65);
  EXPECT_EQ(dialog->BtnReset->Top(), dialog->BtnOk->Top());
}

TEST_F(CustomizerFormTest, PicturesOfBothDialogs) {
  Open();
  // Open only loads the components, so the test supplies the texts that the picture should show.
  dialog->SetCaption("Настройка панели"_a);
  dialog->LblToolbarItems->SetCaption("ToolBar Items:");
  dialog->LblCommands->SetCaption("Commands");
  dialog->LblCaption->SetCaption("Caption");
  dialog->LblGlphPos->SetCaption("Glyph Position");
  dialog->ChkLargeIcon->SetCaption("Large Icon");
  dialog->UpdateComponentPos();
  dialog->SetBounds(120, 120, dialog->Width(), dialog->Height());
  dialog->Show();
  Pump();
  // The item list shows each button's image before its text.
  TRect first = dialog->LstBxToolBarItems->ItemRect(0);
  // BtnOpen uses image 0. Ten pixels in from the row's corner falls within the filled part of that
  // image, clear of its border and of the text.
  EXPECT_EQ(Pixel(dialog->LstBxToolBarItems, first.Left + 10, first.Top + 10), 0x2040C0u);
  SavePng(dialog, "customizer_dialog.png");
  auto* btn = new TCusBtnForm(nullptr);
  btn->ToolBarCustomizer = cust;
  btn->LblBtnCaption->SetCaption("Caption");
  btn->LblBtnHint->SetCaption("Hint");
  btn->LblGlyph->SetCaption("Icon");
  btn->ChkBtnShowCap->SetCaption("Show Caption");
  btn->ChkBtnVis->SetCaption("Visible");
  btn->SetCaption("Customize Button");
  btn->EdtBtnCaption->SetText("Открыть"_a);
  // One blank entry for each of the three images, so that "None" lands at index 3 as in the real
  // dialog.
  for (int i = 0; i < 3; ++i) btn->CmBxGlyph->Items()->Add("");
  btn->CmBxGlyph->Items()->Add("None");
  btn->CmBxGlyph->SetItemIndex(0);
  btn->Show();
  Pump();
  SavePng(btn, "customizer_button_dialog.png");
  delete btn;
}

}  // namespace

namespace {

TEST_F(CustomizerFormTest, DroppingOntoTheItemListMovesOrInsertsAfterTheSelection) {
  Open();
  bool accept = false;
  dialog->LstBxToolBarItemsDragOver(nullptr, dialog->LstBxCommand, 5, 5, dsDragMove, accept);
  EXPECT_TRUE(accept);
  // accept is still true from the call before, so the false below shows that the handler writes
  // its refusal and does not merely leave the flag alone.
  dialog->LstBxToolBarItemsDragOver(nullptr, dialog->CmBxIcon, 5, 5, dsDragMove, accept);
  EXPECT_FALSE(accept);
  // An entry dropped on another moves there.
  dialog->LstBxToolBarItems->SetItemIndex(0);
  // The row is asked for its rectangle so that the drop point lies in the third entry whatever the
  // row height. Dropping entry 0 there moves it to index 2 and shifts the other two up.
  TRect last = dialog->LstBxToolBarItems->ItemRect(2);
  dialog->LstBxToolBarItemsDragDrop(nullptr, dialog->LstBxToolBarItems, last.Left + 5, last.Top + 5);
  EXPECT_EQ(Entries(), (std::vector<AnsiString>{"Separator", "Сохранить"_a, "Открыть"_a}));
  EXPECT_TRUE(dialog->Modified);
  // A command goes in after the selected entry, wherever it is dropped.
  dialog->LstBxToolBarItems->SetItemIndex(0);
  // The point is again in the third row, yet Print lands at index 1, right after the selected
  // entry 0. The command used is the one selected when the dialog opened.
  dialog->LstBxToolBarItemsDragDrop(nullptr, dialog->LstBxCommand, last.Left + 5, last.Top + 5);
  EXPECT_EQ(Entries(), (std::vector<AnsiString>{"Separator", "Print", "Сохранить"_a, "Открыть"_a}));
}

TEST_F(CustomizerFormTest, TheDialogOpensBelowTheToolbarsEndOrWhereOnCanShowSays) {
  TPoint offered;
  cust->OnCanShow = [&](TObject*, int& x, int& y, bool&) {
    // The offered position is kept before the handler overwrites it, since x and y are passed by
    // reference and carry the answer back.
    offered = TPoint(x, y);
    x = 33;
    y = 44;
  };
  TPoint placed;
  // The position is read while the dialog is open, because ShowCustomizer frees it before
  // returning.
  Script::Then([&] {
    placed = TPoint(CustomizerForm->Left(), CustomizerForm->Top());
    CustomizerForm->BtnCancel->Click();
  });
  bar->ShowCustomizer();
  // The default corner is 12 pixels left of the toolbar's right edge and 1 below its bottom. The
  // toolbar sits directly on the form, so its bounds are already client coordinates of the form.
  TPoint corner = form->ClientToScreen(TPoint(bar->Left() + bar->Width() - 12, bar->Top() + bar->Height() + 1));
  // A precondition on the screen rather than on the dialog: with less than 400 pixels to the right
  // of the corner, the test stops here instead of comparing positions.
  ASSERT_LT(corner.X + 400, Screen->WorkAreaRect().Right);
  EXPECT_EQ(offered, corner);
  EXPECT_EQ(placed, TPoint(33, 44));
}

}  // namespace
