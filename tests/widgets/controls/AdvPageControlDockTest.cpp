// The page control as a dock site: a page per docked control, the page following its control's
// caption and visibility, tabs that drag their control out and float it, the emptied page going,
// and the close button of a dock site.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "platform/forms/ExtCtrls.h"
#include "widgets/controls/AdvPageControl.h"

namespace {

class AdvPageControlDock : public ControlsTest {
 protected:
  // A floating tool form (made first, so that the fixture frees it before the page control's form)
  // and a shown form with a dock-site page control holding two pages of its own.
  void Build(const AnsiString& toolCaption = "Журнал\r\nвторая строка"_a) {
    tool = NewForm(240, 160);
    tool->SetBounds(60, 500, 240, 160);
    tool->SetCaption(toolCaption);
    tool->SetDragKind(dkDock);
    tool->Show();
    form = NewForm(520, 320);
    form->SetBounds(400, 80, 520, 320);
    pc = new TAdvPageControl(form);
    pc->SetParent(form);
    pc->SetBounds(10, 10, 480, 260);
    pc->SetDockSite(true);
    for (const char* name : {"One", "Two"}) {
      auto* p = new TAdvTabSheet(form);
      p->SetName(name);
      p->SetCaption(name);
      p->SetAdvPageControl(pc);
    }
    form->Show();
    Pump();
  }
  void Move(TPoint p) {
    winsys::MouseMove(POINT{p.x, p.y});
    Pump();
  }
  void Button(bool down, TPoint p) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, down, POINT{p.x, p.y});
    Pump();
  }
  TPoint TabCentre(int page) {
    TRect r = pc->TabRectEx(page);
    return pc->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  bool Framed(TCustomForm* f) {
    return !(GetWindowLong(f->Handle(), GWL_STYLE) & WS_CHILD) && f->Parent() == nullptr;
  }

  TForm* tool = nullptr;
  TForm* form = nullptr;
  TAdvPageControl* pc = nullptr;
};

TEST_F(AdvPageControlDock, DockedFormGetsAPageOfItsOwn) {
  Build();
  ASSERT_TRUE(tool->ManualDock(pc));
  ASSERT_EQ(pc->PageCount(), 3);
  TAdvTabSheet* sheet = pc->Pages(2);
  EXPECT_EQ(sheet->Owner(), pc);
  EXPECT_EQ(sheet->GetCaption(), "Журнал"_a);  // up to the line break
  EXPECT_TRUE(sheet->GetTabVisible());
  EXPECT_EQ(pc->ActivePage(), sheet);
  EXPECT_EQ(tool->Parent(), sheet);
  EXPECT_EQ(tool->HostDockSite(), pc);
  EXPECT_EQ(pc->DockClientOf(sheet), tool);
  EXPECT_EQ(tool->GetAlign(), alClient);
  EXPECT_EQ(tool->BoundsRect(), sheet->ClientRect());
  EXPECT_TRUE(GetWindowLong(tool->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(tool->Showing());

  // A control that is no form docks too; its page has no caption to take.
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetCaption("Panel");
  panel->SetBounds(10, 280, 100, 30);
  ASSERT_TRUE(panel->ManualDock(pc));
  ASSERT_EQ(pc->PageCount(), 4);
  EXPECT_EQ(pc->Pages(3)->GetCaption(), "");
  EXPECT_EQ(pc->ActivePage(), pc->Pages(3));
}

TEST_F(AdvPageControlDock, HiddenControlDocksWithoutATab) {
  Build();
  tool->Hide();
  ASSERT_TRUE(tool->ManualDock(pc));
  ASSERT_EQ(pc->PageCount(), 3);
  EXPECT_FALSE(pc->Pages(2)->GetTabVisible());
  EXPECT_EQ(pc->Tabs()->Count(), 2);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
  // Shown, its tab comes.
  tool->Show();
  EXPECT_TRUE(pc->Pages(2)->GetTabVisible());
  EXPECT_EQ(pc->Tabs()->Count(), 3);
}

TEST_F(AdvPageControlDock, OffersItsWindowAndRefusesItsOwnClient) {
  Build();
  TRect offered;
  pc->OnDockOver = [&](TObject*, TDragDockObject* source, int, int, TDragState, bool&) { offered = source->DockRect; };
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 280, 100, 30);
  panel->SetDragKind(dkDock);
  Move(pc->ClientToScreen(TPoint(200, 150)));
  panel->BeginDrag(true);
  RECT w;
  GetWindowRect(pc->Handle(), &w);
  EXPECT_EQ(offered, TRect(w));
  panel->EndDrag(true);
  ASSERT_EQ(panel->HostDockSite(), pc);

  // Once a page's client, it cannot dock here again.
  TRect influence;
  bool canDock = true;
  pc->GetSiteInfo(panel, influence, TPoint(0, 0), canDock);
  EXPECT_FALSE(canDock);
  canDock = true;
  pc->GetSiteInfo(tool, influence, TPoint(0, 0), canDock);
  EXPECT_TRUE(canDock);
  int pages = pc->PageCount();
  EXPECT_FALSE(panel->ManualDock(pc) && pc->PageCount() != pages);
  EXPECT_EQ(pc->PageCount(), pages);
}

TEST_F(AdvPageControlDock, PageFollowsItsControlsCaptionAndVisibility) {
  Build();
  ASSERT_TRUE(tool->ManualDock(pc));
  TAdvTabSheet* sheet = pc->Pages(2);
  struct Case {
    AnsiString caption, shown;
  } cases[] = {{"Архив", "Архив"}, {"Line\nnext", "Line"}, {"Cr\rLf\n", "Cr"}, {"\nempty first", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    tool->SetCaption(c.caption);
    EXPECT_EQ(sheet->GetCaption(), c.shown);
  }
  tool->Hide();
  EXPECT_FALSE(sheet->GetTabVisible());
  EXPECT_NE(pc->ActivePage(), sheet);
  tool->Show();
  EXPECT_TRUE(sheet->GetTabVisible());
}

TEST_F(AdvPageControlDock, LeavingControlTakesItsPageAndTheNextIsSelected) {
  Build();
  ASSERT_TRUE(tool->ManualDock(pc));
  TAdvTabSheet* first = pc->Pages(0);
  // Another page between: the one after the docked page is selected when it goes.
  pc->Pages(2)->SetPageIndex(1);
  ASSERT_EQ(pc->ActivePage(), pc->Pages(1));
  std::vector<TControl*> undocked;
  pc->OnUnDock = [&](TObject*, TControl* c, TWinControl* target, bool& allow) {
    undocked.push_back(c);
    EXPECT_EQ(target, nullptr);
    allow = true;
  };
  ASSERT_TRUE(tool->ManualFloat(TRect(30, 480, 270, 640)));
  EXPECT_EQ(undocked, std::vector<TControl*>{tool});
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  EXPECT_EQ(pc->Pages(0), first);
  EXPECT_EQ(pc->DockClientCount(), 0);
  EXPECT_TRUE(Framed(tool));
  EXPECT_EQ(tool->BoundsRect(), TRect(30, 480, 270, 640));
  EXPECT_EQ(tool->GetAlign(), alNone);
  EXPECT_TRUE(tool->Showing());
}

TEST_F(AdvPageControlDock, PageControlDestroyedWithAControlDockedInIt) {
  Build();
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  ASSERT_TRUE(panel->ManualDock(pc));
  ASSERT_TRUE(tool->ManualDock(pc));
  // The form goes first here: its pages take their controls with them.
  int before = Screen->FormCount();
  forms.erase(std::find(forms.begin(), forms.end(), tool));
  delete form;
  forms.erase(std::find(forms.begin(), forms.end(), form));
  form = nullptr;
  Pump();
  EXPECT_EQ(Screen->FormCount(), before - 2);
}

TEST_F(AdvPageControlDock, TabDraggedOutFloatsTheControlWhereDropped) {
  Build();
  ASSERT_TRUE(tool->ManualDock(pc));
  TPoint start = TabCentre(2);
  Move(start);
  Button(true, start);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  TPoint drop(start.x - 300, start.y + 400);
  Move(TPoint(start.x - 10, start.y));
  EXPECT_TRUE(tool->Dragging());
  Move(drop);
  HWND feedback = formsdrag::DockFeedbackWindow();
  ASSERT_NE(feedback, nullptr);
  RECT shown;
  GetWindowRect(feedback, &shown);
  Button(false, drop);
  EXPECT_FALSE(tool->Dragging());
  EXPECT_EQ(formsdrag::DockFeedbackWindow(), nullptr);
  EXPECT_EQ(pc->PageCount(), 2);
  ASSERT_TRUE(Framed(tool));
  // It floats at its floating size, held where the tab was taken, as the frame showed.
  EXPECT_EQ(tool->BoundsRect(), TRect(shown));
  EXPECT_EQ(tool->Width(), 240);
  EXPECT_EQ(tool->Height(), 160);
  EXPECT_TRUE(tool->BoundsRect().Contains(drop));
}

TEST_F(AdvPageControlDock, TabDragNeedsThePlainTabStyle) {
  Build();
  ASSERT_TRUE(tool->ManualDock(pc));
  pc->SetStyle(tsButtons);
  Pump();
  TPoint start = TabCentre(2);
  Move(start);
  Button(true, start);
  Move(TPoint(start.x - 40, start.y + 40));
  EXPECT_FALSE(tool->Dragging());
  Button(false, TPoint(start.x - 40, start.y + 40));
  EXPECT_EQ(tool->HostDockSite(), pc);
}

TEST_F(AdvPageControlDock, DoubleClickOnTheTabFloatsItWhereItFloatedBefore) {
  Build();
  TRect before = tool->BoundsRect();
  ASSERT_TRUE(tool->ManualDock(pc));
  // A page of its own is no docked control's: nothing floats.
  TPoint own = TabCentre(0);
  for (int i = 0; i < 2; ++i) {
    Button(true, own);
    Button(false, own);
  }
  EXPECT_EQ(pc->PageCount(), 3);
  TPoint tab = TabCentre(2);
  Move(tab);
  // As a desktop delivers a quick click: the press and its release queued together, before the
  // press has been handled (and has begun a drag that holds the mouse).
  for (int i = 0; i < 2; ++i) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT{tab.x, tab.y});
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT{tab.x, tab.y});
    Pump();
  }
  EXPECT_EQ(pc->PageCount(), 2);
  ASSERT_TRUE(Framed(tool));
  EXPECT_EQ(tool->BoundsRect(), before);
  EXPECT_FALSE(tool->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

// A form the desktop moved onto the page control by its caption floats again, on a double click of
// its tab, where it floated before that move, not where it was dropped.
TEST_F(AdvPageControlDock, DoubleClickFloatsAFormDroppedByTheDesktopWhereItFloatedBefore) {
  Build();
  const TRect before = tool->BoundsRect();
  const HWND top = tool->Handle();
  auto moveTo = [&](TPoint pointer, bool down) {
    winsys::Headless()->SetDesktopPointer(POINT{pointer.x, pointer.y}, down);
    winsys::NativeMoved(top, POINT{pointer.x - 30, pointer.y - 10});
    Pump();
  };
  moveTo(TPoint(before.left + 40, before.top + 12), true);
  const TPoint drop = pc->ClientToScreen(TPoint(120, 60));
  moveTo(drop, true);
  winsys::Headless()->SetDesktopPointer(POINT{drop.x, drop.y}, false);
  winsys::AdvanceClock(30);
  Pump();
  ASSERT_EQ(tool->HostDockSite(), pc) << "dropped on the page control";
  ASSERT_EQ(pc->PageCount(), 3);
  const TPoint tab = TabCentre(2);
  Move(tab);
  for (int i = 0; i < 2; ++i) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT{tab.x, tab.y});
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT{tab.x, tab.y});
    Pump();
  }
  ASSERT_TRUE(Framed(tool));
  EXPECT_EQ(tool->BoundsRect(), before);
  EXPECT_EQ(pc->PageCount(), 2);
}

TEST_F(AdvPageControlDock, CloseButtonOfADockSiteClosesOnThePress) {
  Build();
  for (int i = 0; i < pc->PageCount(); ++i) pc->Pages(i)->SetShowClose(true);
  pc->SetFreeOnClose(false);
  std::vector<AnsiString> closed;
  for (int i = 0; i < pc->PageCount(); ++i)
    pc->Pages(i)->OnClose = [&closed](TObject* s) { closed.push_back(static_cast<TAdvTabSheet*>(s)->Name()); };
  struct Case {
    bool dockSite;
    std::vector<AnsiString> afterPress, afterRelease;
  } cases[] = {
      {true, {"One"}, {"One"}},
      {false, {}, {"Two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dockSite);
    pc->SetDockSite(c.dockSite);
    closed.clear();
    TRect box = pc->CloseButtonRect(pc->GetActivePageIndex());
    TPoint p = pc->ClientToScreen(TPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    Move(p);
    Button(true, p);
    EXPECT_EQ(closed, c.afterPress);
    Button(false, p);
    // The release that follows a close on the press closes nothing more.
    EXPECT_EQ(closed, c.afterRelease);
  }
}

}  // namespace
