#pragma once
// The MDI frame of the showcase and of the sdl smoke program: the owner-drawn main menu with its
// window menu, the pager as the frame's caption with the maximised child's buttons, a full-size menu
// toolbar with its MDI buttons, and three children.
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

struct TMDIShowcase {
  TForm* Frame = nullptr;
  TAdvMainMenu* Menu = nullptr;
  TMenuItem* WindowMenu = nullptr;
  TAdvToolBarPager* Pager = nullptr;
  TAdvToolBar* MenuBar = nullptr;
  std::vector<TForm*> Children;  // "График", "Журнал", "Отчёт", the last one active
};

// Frame: a form not shown yet. The children are owned by ChildOwner.
inline TMDIShowcase BuildMDIShowcase(TForm* Frame, TComponent* ChildOwner) {
  TMDIShowcase s;
  s.Frame = Frame;
  Frame->SetFormStyle(fsMDIForm);
  Frame->SetCaption("Сервисная консоль"_a);
  s.Menu = new TAdvMainMenu(Frame);
  auto add = [&](TMenuItem* parent, const char* caption) {
    auto* i = new TMenuItem(Frame);
    i->SetCaption(Utf8ToAnsi(caption));
    parent->Add(i);
    return i;
  };
  s.Menu->BeginUpdate();
  TMenuItem* file = add(s.Menu->Items(), "&Файл");
  add(file, "&Открыть");
  add(file, "Вы&ход");
  s.WindowMenu = add(s.Menu->Items(), "&Окно");
  TMenuItem* cascade = add(s.WindowMenu, "&Каскадом");
  cascade->OnClick = [Frame](TObject*) { Frame->Cascade(); };
  TMenuItem* tile = add(s.WindowMenu, "&Мозаикой");
  tile->OnClick = [Frame](TObject*) { Frame->Tile(); };
  s.Menu->EndUpdate();
  Frame->SetMenu(s.Menu);
  Frame->SetWindowMenu(s.WindowMenu);

  s.Pager = new TAdvToolBarPager(Frame);
  s.Pager->SetParent(Frame);
  s.Pager->GetCaption()->SetCaption("Сервисная консоль РК-4Т"_a);
  s.Pager->SetCaptionButtons(TCaptionButtons{cbClose, cbMinimize, cbMaximize});
  for (const char* name : {"Главная", "Вид"}) {
    auto* page = new TAdvPage(Frame);
    page->SetText(Utf8ToAnsi(name));
    s.Pager->AddAdvPage(page);
  }
  s.Pager->SetActivePageIndex(0);

  auto* dock = new TAdvDockPanel(Frame);
  dock->SetParent(Frame);
  dock->SetTop(s.Pager->Top() + s.Pager->Height());
  s.MenuBar = new TAdvToolBar(Frame);
  s.MenuBar->SetParent(dock);
  s.MenuBar->SetFullSize(true);
  s.MenuBar->SetMenu(s.Menu);

  Frame->HandleNeeded();
  s.MenuBar->SetAutoMDIButtons(true);
  s.Pager->SetAutoMDIButtons(true);

  const TColor colours[] = {TColor(0xE6F0FA), TColor(0xE8F5E8), TColor(0xF5ECE6)};
  const char* captions[] = {"График", "Журнал", "Отчёт"};
  for (int i = 0; i < 3; ++i) {
    auto* c = new TForm(ChildOwner, 0);
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(Utf8ToAnsi(captions[i]));
    c->SetColor(colours[i]);
    c->SetBounds(12 + 40 * i, 12 + 30 * i, 260, 170);
    auto* label = new TLabel(c);
    label->SetParent(c);
    label->SetCaption(Utf8ToAnsi("Окно ") + Utf8ToAnsi(captions[i]));
    label->SetBounds(12, 12, 200, 16);
    // Closed from its frame or the buttons, a child goes.
    c->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    c->AfterConstruction();
    s.Children.push_back(c);
  }
  return s;
}
