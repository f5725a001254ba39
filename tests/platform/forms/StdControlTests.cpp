// The standard controls on forms: a form read from its resource, dialog keys with Default and
// Cancel buttons, modal forms with timers running, labels that measure their text, check and
// radio groups, speed buttons, tab and page controls, scroll bars.
#include <cstdlib>
#include <filesystem>

#include "FormsFixture.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdEdits.h"  // with the tab control and the menus in one unit: one definition each
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Timer.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "TestPictures.h"

class TShowcaseForm : public TForm {
  RK4T_CLASS(TShowcaseForm, TForm)
 public:
  using TForm::TForm;
  TPanel* TopPanel = nullptr;
  TLabel* NameLabel = nullptr;
  TLabel* RightLabel = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TCheckBox* CheckBox2 = nullptr;
  TRadioButton* RadioButton1 = nullptr;
  TRadioButton* RadioButton2 = nullptr;
  TImage* Image1 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TSpeedButton* SpeedButton2 = nullptr;
  TScrollBar* ScrollBar1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TTabControl* TabControl1 = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;
  TBitBtn* HelpButton = nullptr;
  TBitBtn* YesButton = nullptr;
  TAction* SaveAction = nullptr;
  int created = 0;
  int saves = 0;
  void FormCreate(TObject*) { ++created; }
  void SaveActionExecute(TObject*) { ++saves; }

  RK4T_FIELD(TopPanel);
  RK4T_FIELD(NameLabel);
  RK4T_FIELD(RightLabel);
  RK4T_FIELD(GroupBox1);
  RK4T_FIELD(CheckBox1);
  RK4T_FIELD(CheckBox2);
  RK4T_FIELD(RadioButton1);
  RK4T_FIELD(RadioButton2);
  RK4T_FIELD(Image1);
  RK4T_FIELD(SpeedButton1);
  RK4T_FIELD(SpeedButton2);
  RK4T_FIELD(ScrollBar1);
  RK4T_FIELD(ScrollBox1);
  RK4T_FIELD(PageControl1);
  RK4T_FIELD(TabSheet1);
  RK4T_FIELD(TabSheet2);
  RK4T_FIELD(TabControl1);
  RK4T_FIELD(OkButton);
  RK4T_FIELD(CancelButton);
  RK4T_FIELD(HelpButton);
  RK4T_FIELD(YesButton);
  RK4T_FIELD(SaveAction);
  RK4T_HANDLER(FormCreate);
  RK4T_HANDLER(SaveActionExecute);
};
RK4T_PUBLISHED(TShowcaseForm)

namespace {

using StdControls = FormsTest;

// A small picture for the image control: a framed gradient with a diagonal.
void FillPicture(TImage* image) {
  TBitmap bmp;
  bmp.SetSize(64, 48);
  TCanvas* c = bmp.Canvas();
  for (int y = 0; y < 48; ++y) {
    c->Pen()->SetColor(static_cast<TColor>(RGB(40 + y * 4, 120 + y * 2, 220)));
    c->MoveTo(0, y);
    c->LineTo(64, y);
  }
  c->Pen()->SetColor(clWhite);
  c->MoveTo(0, 47);
  c->LineTo(63, 0);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clNavy);
  c->Rectangle(0, 0, 64, 48);
  image->Picture()->SetGraphic(&bmp);
}

TEST_F(StdControls, AFormReadFromItsResourceHoldsEveryControlAsWritten) {
  auto* f = NewForm<TShowcaseForm>(0);
  EXPECT_EQ(f->ClientWidth(), 560);
  EXPECT_EQ(f->ClientHeight(), 392);
  EXPECT_EQ(f->Width(), 566);  // a dialog frame of 3 pixels and a caption of 19
  f->Show();
  // Centred on the screen when first shown.
  EXPECT_EQ(f->Left(), (1280 - 566) / 2);
  EXPECT_EQ(f->created, 1);
  ASSERT_NE(f->OkButton, nullptr);
  EXPECT_EQ(f->GetCaption(), "Controls");
  EXPECT_EQ(f->GetBorderStyle(), bsDialog);
  EXPECT_TRUE(f->GetKeyPreview());
  EXPECT_EQ(f->TopPanel->GetCaption(), "Настройка и отладка системы РК-4Т"_a);
  EXPECT_EQ(f->TopPanel->Width(), f->ClientWidth());  // aligned to the top
  EXPECT_TRUE(f->TopPanel->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(f->NameLabel->GetFont()->GetName(), "Tahoma");  // from the form
  EXPECT_EQ(f->NameLabel->GetFocusControl(), f->GroupBox1);
  EXPECT_EQ(f->CheckBox1->GetState(), cbChecked);
  EXPECT_EQ(f->CheckBox2->GetState(), cbGrayed);
  EXPECT_TRUE(f->RadioButton1->Checked());
  EXPECT_FALSE(f->RadioButton2->Checked());
  EXPECT_EQ(f->CheckBox1->Parent(), f->GroupBox1);
  EXPECT_TRUE(f->SpeedButton1->Down());
  EXPECT_EQ(f->ScrollBar1->GetPosition(), 20);
  EXPECT_EQ(f->PageControl1->PageCount(), 3);
  EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet1);
  EXPECT_TRUE(f->TabSheet1->Visible());
  EXPECT_FALSE(f->TabSheet2->Visible());
  EXPECT_EQ(f->PageControl1->Tabs()->Count(), 3);
  EXPECT_EQ(f->TabControl1->TabIndex(), 1);
  EXPECT_TRUE(f->OkButton->GetDefault());
  EXPECT_EQ(f->OkButton->GetModalResult(), mrOk);
  EXPECT_EQ(f->HelpButton->GetCaption(), "&Help");
  // The button driven by the action took its caption and hint.
  EXPECT_EQ(f->YesButton->GetAction(), f->SaveAction);
  EXPECT_EQ(f->YesButton->GetCaption(), "&Сохранить"_a);
  EXPECT_EQ(f->YesButton->GetHint(), "Сохранить таблицу"_a);
  EXPECT_EQ(f->SaveAction->GetShortCut(), static_cast<TShortCut>(scCtrl | 'S'));
  // Tab order as written.
  EXPECT_EQ(f->CancelButton->GetTabOrder(), 8);
  EXPECT_EQ(f->CheckBox2->GetTabOrder(), 1);
  // Written back, the form holds its non-visual components and its controls in their parents.
  AnsiString text = ComponentToText(f);
  for (const char* part : {"object ActionList1: TActionList", "object SaveAction: TAction", "object TabSheet2: TTabSheet",
                           "object CheckBox2: TCheckBox", "State = cbGrayed", "Kind = bkHelp", "TabPosition = tpBottom"})
    EXPECT_NE(text.find(part), AnsiString::npos) << part;
  EXPECT_EQ(text.find("Caption = '&Help'"), AnsiString::npos);  // the kind's own caption is not stored
  // The action list keeps its design place and writes it back.
  auto* actions = f->FindComponent("ActionList1");
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->DesignLeft(), 200);
  EXPECT_EQ(actions->DesignTop(), 8);
  EXPECT_NE(text.find("object ActionList1: TActionList\r\n    Left = 200\r\n    Top = 8\r\n"), AnsiString::npos);
  // A caption of its own, written before the kind, survives reading the kind.
  std::unique_ptr<TBitBtn> fresh(new TBitBtn(nullptr));
  TextToComponent("object Fresh: TBitBtn\n  Caption = 'Справка'\n  Kind = bkHelp\nend"_a, fresh.get());
  EXPECT_EQ(fresh->GetCaption(), "Справка"_a);
  EXPECT_EQ(fresh->GetKind(), bkHelp);
}

TEST_F(StdControls, TheShowcaseFormIsSavedAsPng) {
  auto* f = NewForm<TShowcaseForm>(0);
  FillPicture(f->Image1);
  f->Show();
  // The focused control shows its focus rectangle; the flat speed button its hover look.
  f->CheckBox1->SetFocus();
  Pump();
  const std::filesystem::path out = PngPath("forms_showcase.png");
  winsys::SaveWindowPng(f->Handle(), out.string());
  ASSERT_TRUE(std::filesystem::exists(out));
  std::printf("showcase form: %s\n", out.string().c_str());
  // A few pixels that show the form was painted: the white title panel, the default button's
  // accent frame and the checked radio button's dot.
  HDC dc = GetDC(f->TopPanel->Handle());
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
  ReleaseDC(f->TopPanel->Handle(), dc);
  dc = GetDC(f->OkButton->Handle());
  EXPECT_EQ(GetPixel(dc, 0, 12), RGB(0, 120, 215));
  ReleaseDC(f->OkButton->Handle(), dc);
}

TEST_F(StdControls, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
  auto* f = NewForm<TShowcaseForm>();
  int ok = 0, cancel = 0;
  f->OkButton->OnClick = [&](TObject*) { ++ok; };
  f->CancelButton->OnClick = [&](TObject*) { ++cancel; };
  std::vector<Word> preview;
  f->OnKeyDown = [&](TObject*, Word& key, TShiftState) { preview.push_back(key); };
  f->Show();
  f->CheckBox1->SetFocus();
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(f->ModalResult(), mrOk);
  Key(VK_ESCAPE);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(f->ModalResult(), mrCancel);
  // Enter on a focused button clicks that button, not the default one.
  f->CancelButton->SetFocus();
  Pump();
  EXPECT_FALSE(f->OkButton->Active());
  Key(VK_RETURN);
  EXPECT_EQ(cancel, 2);
  EXPECT_EQ(ok, 1);
  // Keys the dialog handling consumed never reach the form's preview; others do.
  Key('A');
  EXPECT_EQ(preview, std::vector<Word>{'A'});
  // A disabled Cancel button does nothing.
  f->CancelButton->SetEnabled(false);
  f->CheckBox1->SetFocus();
  Pump();
  Key(VK_ESCAPE);
  EXPECT_EQ(cancel, 2);
}

TEST_F(StdControls, AModalFormReturnsItsModalResultWhileTimersKeepTicking) {
  TForm* main = NewForm();
  main->Show();
  TTimer ticker(main);
  ticker.SetInterval(100);
  int ticks = 0;
  bool mainDisabledInside = false;
  ticker.OnTimer = [&](TObject*) {
    ++ticks;
    mainDisabledInside = !IsWindowEnabled(main->Handle());
  };
  TForm* dialog = NewForm();
  dialog->SetBorderStyle(bsDialog);
  auto* ok = new TButton(dialog);
  ok->SetParent(dialog);
  ok->SetModalResult(mrOk);
  int queries = 0;
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  TTimer clicker(main);
  clicker.SetInterval(1000);
  clicker.OnTimer = [&](TObject*) {
    // The first press is refused by OnCloseQuery, the second closes the dialog.
    ok->Click();
    if (queries >= 2) clicker.SetEnabled(false);
  };
  std::int64_t start = winsys::Now();
  int result = dialog->ShowModal();
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(winsys::Now() - start, 2000);
  EXPECT_EQ(ticks, 20);
  EXPECT_TRUE(mainDisabledInside);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
  // A centred dialog widened between showings is centred again.
  dialog->SetPosition(poDesktopCenter);
  dialog->SetWidth(300);
  dialog->SetBorderIcons(TBorderIcons());
  TTimer again(main);
  again.SetInterval(10);
  again.OnTimer = [&](TObject*) { dialog->SetModalResult(mrNo); };
  EXPECT_EQ(dialog->ShowModal(), mrNo);
  EXPECT_EQ(dialog->Left(), (1280 - 300) / 2);
  dialog->SetWidth(500);
  EXPECT_EQ(dialog->ShowModal(), mrNo);
  EXPECT_EQ(dialog->Left(), (1280 - 500) / 2);
  again.SetEnabled(false);
  // A visible form cannot be made modal.
  main->Show();
  EXPECT_THROW(main->ShowModal(), EInvalidOperation);
}

TEST_F(StdControls, EscClosesAModalDialogThroughItsCancelButton) {
  TForm* dialog = NewForm();
  auto* cancel = new TButton(dialog);
  cancel->SetParent(dialog);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  auto* check = new TCheckBox(dialog);
  check->SetParent(dialog);
  check->SetTop(40);
  TTimer esc(dialog);
  esc.SetInterval(50);
  esc.OnTimer = [&](TObject*) {
    esc.SetEnabled(false);
    winsys::KeyEvent(VK_ESCAPE, true, false);
    winsys::KeyEvent(VK_ESCAPE, false, false);
  };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST_F(StdControls, CloseActionsDecideWhatClosingAFormDoes) {
  TForm* main = NewForm();
  main->Show();
  TForm* f = NewForm();
  f->Show();
  TCloseAction action = caHide;
  f->OnClose = [&](TObject*, TCloseAction& a) { a = action; };
  f->Close();
  EXPECT_FALSE(f->Visible());
  f->Show();
  action = caNone;
  f->Close();
  EXPECT_TRUE(f->Visible());
  action = caMinimize;
  f->Close();
  EXPECT_EQ(f->GetWindowState(), wsMinimized);
  // caFree frees the form once pending messages are handled.
  TForm* gone = CreateForm<TForm>(nullptr);
  gone->Show();
  gone->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  bool destroyed = false;
  gone->OnDestroy = [&](TObject*) { destroyed = true; };
  gone->Close();
  EXPECT_FALSE(destroyed);
  Pump();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Screen->FormCount(), 2);
}

TEST_F(StdControls, LabelAutoSizeMeasuresItsCaption) {
  TForm* f = NewForm();
  auto* l = new TLabel(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 200, 50);
  l->SetCaption("Измерения"_a);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, l->GetFont()->Handle());
  SIZE s;
  AnsiString text = "Измерения"_a;
  GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &s);
  TEXTMETRICA tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(l->Width(), s.cx);
  EXPECT_EQ(l->Height(), tm.tmHeight);
  int small = l->Width();
  l->GetFont()->SetSize(16);
  EXPECT_GT(l->Width(), small);
  EXPECT_GT(l->Height(), tm.tmHeight);
  // A right-aligned label keeps its right edge as it grows.
  l->SetAlignment(taRightJustify);
  int right = l->Left() + l->Width();
  l->SetCaption("Измерения по каналу"_a);
  EXPECT_EQ(l->Left() + l->Width(), right);
  // Word wrap keeps the width and grows downwards.
  l->SetAlignment(taLeftJustify);
  l->GetFont()->SetSize(8);
  l->SetWordWrap(true);
  l->SetWidth(60);
  l->SetCaption("один два три четыре пять"_a);
  EXPECT_EQ(l->Width(), 60);
  EXPECT_GE(l->Height(), 3 * tm.tmHeight);
  // An empty caption still measures one line; AutoSize off keeps the bounds.
  l->SetWordWrap(false);
  l->SetCaption("");
  EXPECT_EQ(l->Height(), tm.tmHeight);
  l->SetAutoSize(false);
  l->SetBounds(0, 0, 33, 44);
  l->SetCaption("длинный текст без размера"_a);
  EXPECT_EQ(l->BoundsRect(), TRect(0, 0, 33, 44));
}

TEST_F(StdControls, LabelAcceleratorFocusesItsControl) {
  auto* f = NewForm<TShowcaseForm>();
  f->Show();
  f->OkButton->SetFocus();
  Pump();
  // Alt+Б: the label "Адрес &БО:" sends the focus to its control's first child.
  winsys::SetLayoutChar(0xC1, static_cast<BYTE>(0xC1));  // the key giving 'Б'
  for (auto [vk, down] : {std::pair{VK_MENU, true}, {0xC1, true}, {0xC1, false}, {VK_MENU, false}}) {
    winsys::KeyEvent(vk, down, false);
    Pump();
  }
  EXPECT_TRUE(f->GroupBox1->ContainsControl(f->ActiveControl()));
}

TEST_F(StdControls, CheckBoxesCycleAndRadioButtonsExcludeEachOther) {
  TForm* f = NewForm();
  auto* c = new TCheckBox(f);
  c->SetParent(f);
  int clicks = 0;
  c->OnClick = [&](TObject*) { ++clicks; };
  f->Show();
  Pump();
  Click(c);
  EXPECT_EQ(c->GetState(), cbChecked);
  Click(c);
  EXPECT_EQ(c->GetState(), cbUnchecked);
  c->SetAllowGrayed(true);
  Click(c);
  EXPECT_EQ(c->GetState(), cbGrayed);
  Click(c);
  EXPECT_EQ(c->GetState(), cbChecked);
  EXPECT_EQ(clicks, 4);
  // Space toggles the focused box.
  c->SetFocus();
  Key(VK_SPACE);
  EXPECT_EQ(c->GetState(), cbUnchecked);
  // Setting the state in code fires OnClick too, as the class library does.
  c->SetChecked(true);
  EXPECT_EQ(clicks, 6);

  auto* group = new TGroupBox(f);
  group->SetParent(f);
  group->SetBounds(0, 40, 200, 100);
  TRadioButton* r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = new TRadioButton(f);
    r[i]->SetParent(group);
    r[i]->SetTop(20 + i * 20);
  }
  auto* other = new TRadioButton(f);  // another parent: another group
  other->SetParent(f);
  other->SetTop(150);
  other->SetChecked(true);
  Pump();
  Click(r[1]);
  EXPECT_TRUE(r[1]->Checked());
  Click(r[2]);
  EXPECT_FALSE(r[1]->Checked());
  EXPECT_TRUE(r[2]->Checked());
  EXPECT_TRUE(other->Checked());
  // Children of the group box stay below its caption.
  auto* fill = new TPanel(f);
  fill->SetParent(group);
  fill->SetAlign(alClient);
  EXPECT_GT(fill->Top(), 8);
  EXPECT_LT(fill->Left(), 8);
}

TEST_F(StdControls, SpeedButtonsOfAGroupStayExclusive) {
  TForm* f = NewForm();
  TSpeedButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = new TSpeedButton(f);
    b[i]->SetParent(f);
    b[i]->SetBounds(10 + i * 30, 10, 25, 25);
    b[i]->SetGroupIndex(1);
  }
  auto* plain = new TSpeedButton(f);
  plain->SetParent(f);
  plain->SetBounds(120, 10, 25, 25);
  int plainClicks = 0;
  plain->OnClick = [&](TObject*) { ++plainClicks; };
  f->Show();
  Pump();
  Click(b[0]);
  EXPECT_TRUE(b[0]->Down());
  Click(b[1]);
  EXPECT_FALSE(b[0]->Down());
  EXPECT_TRUE(b[1]->Down());
  // Without AllowAllUp the one down stays down.
  Click(b[1]);
  EXPECT_TRUE(b[1]->Down());
  b[0]->SetAllowAllUp(true);  // passes to the whole group
  Click(b[1]);
  EXPECT_FALSE(b[1]->Down());
  // A button outside a group never stays down.
  Click(plain);
  EXPECT_FALSE(plain->Down());
  EXPECT_EQ(plainClicks, 1);
}

TEST_F(StdControls, PageControlChangesPagesByTabClickKeysAndCode) {
  TForm* f = NewForm(500, 400);
  auto* pc = new TPageControl(f);
  pc->SetParent(f);
  pc->SetBounds(10, 10, 400, 300);
  TTabSheet* pages[3];
  const char* captions[] = {"First", "Second", "Third"};
  for (int i = 0; i < 3; ++i) {
    pages[i] = new TTabSheet(f);
    pages[i]->SetPageControl(pc);
    pages[i]->SetCaption(captions[i]);
  }
  auto* edit = new TCheckBox(f);
  edit->SetParent(pages[0]);
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_EQ(pc->Tabs()->Strings(1), "Second");
  TRect display = pc->DisplayRect();
  EXPECT_EQ(pages[0]->BoundsRect(), display);
  bool allow = true;
  std::vector<std::string> log;
  pc->OnChanging = [&](TObject*, bool& a) {
    log.push_back("changing");
    a = allow;
  };
  pc->OnChange = [&](TObject*) { log.push_back("change"); };
  f->Show();
  Pump();
  TRect tab = pc->TabRect(2);
  ClickAt(pc->ClientToScreen(TPoint(tab.left + 5, tab.top + 5)));
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  EXPECT_TRUE(pages[2]->Visible());
  EXPECT_FALSE(pages[0]->Visible());
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "change"}));
  allow = false;
  tab = pc->TabRect(1);
  ClickAt(pc->ClientToScreen(TPoint(tab.left + 5, tab.top + 5)));
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  allow = true;
  // A hidden tab drops out of the strip; the page keeps its page index.
  pages[1]->SetTabVisible(false);
  EXPECT_EQ(pc->Tabs()->Count(), 2);
  EXPECT_EQ(pages[2]->TabIndex(), 1);
  EXPECT_EQ(pages[2]->GetPageIndex(), 2);
  EXPECT_EQ(pc->IndexOfTabAt(pc->TabRect(1).left + 2, pc->TabRect(1).top + 2), 1);
  // Ctrl+Tab moves to the next page with a tab.
  pc->SetFocus();
  Pump();
  winsys::KeyEvent(VK_CONTROL, true, false);
  Key(VK_TAB);
  winsys::KeyEvent(VK_CONTROL, false, false);
  Pump();
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  // Page indexes outside the list are refused with the class library's text.
  try {
    pages[0]->SetPageIndex(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "5 is an invalid PageIndex value.  PageIndex must be between 0 and 2");
  }
  pages[0]->SetPageIndex(2);
  EXPECT_EQ(pc->Pages(2), pages[0]);
  // Freeing the active page activates the next one.
  delete pages[0];
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_NE(pc->ActivePage(), nullptr);
}

TEST_F(StdControls, TabControlLaysOutRowsAndScrollsASingleRow) {
  TForm* f = NewForm(500, 400);
  auto* tc = new TTabControl(f);
  tc->SetParent(f);
  tc->SetBounds(0, 0, 200, 100);
  for (int i = 0; i < 8; ++i) tc->Tabs()->Add("Tab number " + std::to_string(i));
  // One row: the tabs that do not fit are scrolled out of view, arrows at the end.
  EXPECT_TRUE(tc->TabRect(7).IsEmpty());
  EXPECT_FALSE(tc->TabRect(0).IsEmpty());
  tc->SetTabIndex(7);
  EXPECT_FALSE(tc->TabRect(7).IsEmpty());
  EXPECT_GT(tc->FirstVisibleTab(), 0);
  // Several rows in order, the selected tab's row next to the display area; not ragged, each full
  // row is stretched to the width.
  tc->SetMultiLine(true);
  EXPECT_GT(tc->RowCount(), 1);
  EXPECT_FALSE(tc->TabRect(7).IsEmpty());
  EXPECT_EQ(tc->TabRect(0).top, tc->TabRect(1).top);
  EXPECT_LT(tc->TabRect(0).top, tc->TabRect(7).top);
  EXPECT_EQ(tc->TabRect(0).left, 2);
  EXPECT_GE(tc->DisplayRect().top, tc->RowCount() * tc->TabRect(0).Height());
  tc->SetTabWidth(40);
  EXPECT_EQ(tc->TabRect(0).Width(), tc->TabRect(1).Width());
  // Bottom tabs: the display area is above them.
  tc->SetMultiLine(false);
  tc->SetTabPosition(tpBottom);
  EXPECT_LT(tc->DisplayRect().bottom, tc->TabRect(tc->FirstVisibleTab()).top + 1);
}

TEST_F(StdControls, TabStripMovesTheSelectedRowToThePagesAndRunsSideTabsAlongTheSide) {
  TForm* f = NewForm(500, 400);
  auto* tc = new TTabControl(f);
  tc->SetParent(f);
  tc->SetBounds(0, 0, 200, 300);
  tc->SetMultiLine(true);
  for (int i = 0; i < 8; ++i) tc->Tabs()->Add("Tab number " + std::to_string(i));
  ASSERT_GT(tc->RowCount(), 2);
  // The row holding the selected tab touches the display area; the others keep their cyclic order.
  tc->SetTabIndex(0);
  int pageTop = tc->DisplayRect().top;
  EXPECT_LT(pageTop - tc->TabRect(0).bottom, 4);
  EXPECT_LT(tc->TabRect(7).top, tc->TabRect(0).top);
  tc->SetTabIndex(7);
  EXPECT_LT(pageTop - tc->TabRect(7).bottom, 4);
  EXPECT_LT(tc->TabRect(0).top, tc->TabRect(7).top);
  // Left tabs: a column down the left side, each as long as its text, wrapping into columns.
  tc->SetMultiLine(false);
  tc->Tabs()->Clear();
  for (const char* t : {"A", "Long caption"}) tc->Tabs()->Add(t);
  tc->SetTabPosition(tpLeft);
  TRect a = tc->TabRect(0), b = tc->TabRect(1);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.bottom, b.top);
  EXPECT_GT(b.Height(), a.Height());
  EXPECT_LT(a.Width(), b.Height());
  EXPECT_GE(tc->DisplayRect().left, a.right);
  tc->SetTabPosition(tpRight);
  EXPECT_LE(tc->DisplayRect().right, tc->TabRect(0).left);
  EXPECT_EQ(tc->TabRect(0).right, tc->Width() - 2);
  for (int i = 0; i < 20; ++i) tc->Tabs()->Add("More tabs " + std::to_string(i));
  EXPECT_GT(tc->RowCount(), 1);
  EXPECT_LT(tc->TabRect(21).bottom, tc->Height());
  // Their captions read along the tab: the text's ink is taller than wide.
  tc->Tabs()->Clear();
  tc->Tabs()->Add("WWWWWWWW");
  f->Show();
  Pump();
  TRect r = tc->TabRect(0);
  HDC dc = GetDC(tc->Handle());
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (COLORREF c = GetPixel(dc, x, y); GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80)
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  ReleaseDC(tc->Handle(), dc);
  ASSERT_GE(maxX, 0);
  EXPECT_GT(maxY - minY, 3 * (maxX - minX));
}

TEST_F(StdControls, TabControlAnswersTheSystemsTabMessagesAndNotifications) {
  TForm* f = NewForm(500, 400);
  auto* tc = new TTabControl(f);
  tc->SetParent(f);
  tc->SetBounds(0, 0, 300, 100);
  for (const char* t : {"One", "Two", "Three"}) tc->Tabs()->Add(t);
  bool allow = true;
  std::vector<int> changes;
  tc->OnChanging = [&](TObject*, bool& AllowChange) { AllowChange = allow; };
  tc->OnChange = [&](TObject*) { changes.push_back(tc->TabIndex()); };
  HWND h = tc->Handle();
  // The messages by the system's numbers, as another window would send them.
  EXPECT_EQ(SendMessage(h, 0x1304, 0, 0), 3);  // TCM_GETITEMCOUNT
  int before = tc->TabIndex();
  EXPECT_EQ(SendMessage(h, 0x130C, 2, 0), before);  // TCM_SETCURSEL answers the old selection
  EXPECT_EQ(SendMessage(h, 0x130B, 0, 0), 2);  // TCM_GETCURSEL
  RECT r{};
  EXPECT_EQ(SendMessage(h, 0x130A, 1, reinterpret_cast<LPARAM>(&r)), 1);  // TCM_GETITEMRECT
  EXPECT_EQ(TRect(r), tc->TabRect(1));
  // A click on a tab asks first (TCN_SELCHANGING, -552) and tells after (TCN_SELCHANGE, -551).
  f->Show();
  Pump();
  TRect tab = tc->TabRect(1);
  TPoint second((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  allow = false;
  ClickAt(tc->ClientToScreen(second));
  EXPECT_EQ(tc->TabIndex(), 2);
  EXPECT_TRUE(changes.empty());
  allow = true;
  ClickAt(tc->ClientToScreen(second));
  EXPECT_EQ(tc->TabIndex(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});
  NMHDR n{h, 0, 0xFFFFFDD8u};
  allow = false;
  EXPECT_EQ(tc->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)), 1);
  allow = true;
  EXPECT_EQ(tc->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)), 0);
  n.code = 0xFFFFFDD9u;
  tc->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(StdControls, ScrollBarMovesByArrowsPagesAndThumb) {
  TForm* f = NewForm();
  auto* sb = new TScrollBar(f);
  sb->SetParent(f);
  sb->SetBounds(10, 10, 200, 17);
  sb->SetParams(0, 0, 100);
  sb->SetLargeChange(10);
  int changes = 0;
  sb->OnChange = [&](TObject*) { ++changes; };
  f->Show();
  Pump();
  ClickAt(sb->ClientToScreen(TPoint(199 - 3, 8)));  // right arrow
  EXPECT_EQ(sb->GetPosition(), 1);
  ClickAt(sb->ClientToScreen(TPoint(150, 8)));  // page area right of the thumb
  EXPECT_EQ(sb->GetPosition(), 11);
  int start, len;
  sb->ThumbExtent(start, len);
  TPoint grab = sb->ClientToScreen(TPoint(start + len / 2, 8));
  winsys::MouseMove(grab);
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, grab);
  Pump();
  // Dragged past the end (with the capture, outside the bar) the thumb stops at the maximum.
  TPoint end = sb->ClientToScreen(TPoint(240, 8));
  winsys::MouseMove(end);
  Pump();
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, end);
  Pump();
  EXPECT_EQ(sb->GetPosition(), 100);
  EXPECT_EQ(changes, 3);
  EXPECT_THROW(sb->SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_EQ(sb->GetMax(), 100);
  sb->SetPosition(500);
  EXPECT_EQ(sb->GetPosition(), 100);
}

TEST_F(StdControls, PanelClientAreaLeavesRoomForBevelsAndBorder) {
  TForm* f = NewForm();
  auto* p = new TPanel(f);
  p->SetParent(f);
  p->SetBounds(0, 0, 200, 100);
  p->SetBevelInner(bvLowered);
  p->SetBorderWidth(3);
  auto* child = new TPanel(f);
  child->SetParent(p);
  child->SetAlign(alClient);
  // Outer bevel 1, border 3, inner bevel 1.
  EXPECT_EQ(child->BoundsRect(), TRect(5, 5, 195, 95));
}

}  // namespace

namespace {

TEST_F(StdControls, AScrollBoxScrollsChildrenThatDoNotFit) {
  TForm* f = NewForm(400, 300);
  auto* box = new TScrollBox(f);
  box->SetParent(f);
  box->SetBounds(10, 10, 150, 100);
  box->SetBorderStyle(bsNone);
  auto* inner = new TPanel(f);
  inner->SetParent(box);
  inner->SetBounds(0, 0, 100, 300);
  f->Show();
  Pump();
  EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_TRUE(GetWindowLong(box->Handle(), GWL_STYLE) & WS_VSCROLL);
  box->VertScrollBar()->SetPosition(50);
  EXPECT_EQ(inner->Top(), -50);
  // The position stops where the end of the content meets the end of the client area.
  box->VertScrollBar()->SetPosition(1000);
  EXPECT_EQ(inner->Top() + inner->Height(), box->ClientHeight());
  // Scrolling a control into view.
  box->VertScrollBar()->SetPosition(0);
  auto* low = new TPanel(f);
  low->SetParent(inner);
  low->SetBounds(0, 250, 50, 20);
  box->ScrollInView(inner);
  EXPECT_EQ(inner->Top() + inner->Height(), box->ClientHeight());
  // Everything fits again: the bar goes and the children move back.
  inner->SetHeight(50);
  EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(inner->Top(), 0);
}

}  // namespace

namespace {

TEST_F(StdControls, TabsMakeRoomForTheirImagesAndAskForTheirIndex) {
  TForm* f = NewForm(500, 400);
  auto* tc = new TTabControl(f);
  tc->SetParent(f);
  tc->SetBounds(0, 0, 400, 100);
  tc->Tabs()->Add("Один"_a);
  tc->Tabs()->Add("Два"_a);
  int plain = tc->TabRect(0).Width();
  TImageList images(f);
  images.SetWidth(16);
  images.SetHeight(16);
  TBitmap bmp;
  bmp.SetSize(32, 16);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect(0, 0, 32, 16));
  images.Add(&bmp, nullptr);
  ASSERT_EQ(images.Count(), 2);
  tc->SetImages(&images);
  EXPECT_EQ(tc->TabRect(0).Width(), plain + 16 + 4);
  // A tab whose image index is -1 shows none and takes no room for it.
  tc->OnGetImageIndex = [](TObject*, int tab, int& index) { index = tab == 1 ? -1 : 0; };
  tc->Tabs()->Put(1, "Два"_a);  // re-layout
  EXPECT_EQ(tc->TabRect(0).Width(), plain + 16 + 4);
  EXPECT_LT(tc->TabRect(1).Width(), plain);  // "Два" is narrower than "Один" and has no image
  tc->SetImages(nullptr);
  EXPECT_EQ(tc->TabRect(0).Width(), plain);
  // The image list goes before the control (it lives on this stack): the control lets go of it.
  tc->SetImages(&images);
}

TEST_F(StdControls, LabelLayoutAndTransparencyDecideWhatItPaints) {
  TForm* f = NewForm();
  f->SetColor(clYellow);
  auto* l = new TLabel(f);
  l->SetParent(f);
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 100, 60);
  l->SetCaption("X");
  l->SetColor(clAqua);
  l->SetLayout(tlBottom);
  f->Show();
  Pump();
  HDC dc = GetDC(f->Handle());
  EXPECT_EQ(GetPixel(dc, 12, 12), RGB(0, 255, 255));  // opaque: its own colour
  // The text sits at the bottom: the top half holds no dark pixel.
  auto darkIn = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 10; x < 40; ++x)
        if (COLORREF c = GetPixel(dc, x, y); GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100)
          return true;
    return false;
  };
  EXPECT_FALSE(darkIn(10, 40));
  EXPECT_TRUE(darkIn(50, 70));
  l->SetTransparent(true);
  Pump();
  EXPECT_EQ(GetPixel(dc, 12, 12), RGB(255, 255, 0));  // the form shows through
  l->SetLayout(tlTop);
  Pump();
  EXPECT_TRUE(darkIn(10, 30));
  ReleaseDC(f->Handle(), dc);
}

}  // namespace

namespace {

TEST(Frame3D, RingsOfTopLeftAndBottomRightColoursInsetTheRectangle) {
  TBitmap b;
  b.SetWidth(10);
  b.SetHeight(8);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 10, 8));
  TRect r(0, 0, 10, 8);
  Frame3D(c, r, clRed, clBlue, 2);
  EXPECT_EQ(r, TRect(2, 2, 8, 6));
  struct Probe {
    int x, y;
    TColor want;
  } probes[] = {{0, 0, clRed},  {5, 0, clRed},  {0, 5, clRed},  {9, 0, clBlue}, {9, 7, clBlue}, {4, 7, clBlue},
                {1, 1, clRed},  {8, 3, clBlue}, {3, 6, clBlue}, {2, 2, clWhite}, {0, 7, clBlue}};
  for (const Probe& p : probes) EXPECT_EQ(c->Pixels(p.x, p.y), p.want) << p.x << "," << p.y;
  EXPECT_EQ(c->Brush()->GetColor(), clWhite) << "the brush is left as it was";
}

}  // namespace
