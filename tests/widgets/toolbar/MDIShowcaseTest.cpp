// The MDI showcase on the headless backend: three children under the pager and the menu toolbar,
// one maximised (its buttons on the toolbar, on the pager and on the menu bar), restored and
// minimised from the toolbar, and another chosen from the window list. Each state is a picture.
#include "MDIShowcase.h"
#include "TestPictures.h"
#include "ToolBarFixture.h"

namespace {

class MDIShowcaseTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    auto* frame = new TForm(nullptr, 0);
    forms.push_back(frame);
    frame->SetBounds(40, 40, 720, 520);
    s = BuildMDIShowcase(frame, nullptr);
    for (TForm* c : s.Children) forms.insert(forms.begin(), c);
    frame->AfterConstruction();
    frame->Show();
    Pump();
  }
  void Picture(const char* name) {
    winsys::Flush();
    winsys::SaveWindowPng(s.Frame->Handle(), PngPath(name));
  }
  void ClickBar(const TRect& r) {
    winsys::headless::Click(s.MenuBar->Handle(), POINT((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Pump();
  }
  TMDIShowcase s;
};

TEST_F(MDIShowcaseTest, MaximiseUseTheButtonsAndChooseFromTheWindowList) {
  TForm *chart = s.Children[0], *report = s.Children[2];
  ASSERT_EQ(s.Frame->ActiveMDIChild(), report);
  EXPECT_FALSE(s.MenuBar->GetMDIButtonsVisible());
  EXPECT_FALSE(s.Pager->GetMDIButtonsVisible());
  // The client lies under the pager and the menu toolbar.
  RECT client;
  GetWindowRect(s.Frame->ClientHandle(), &client);
  EXPECT_GE(client.top, s.MenuBar->ClientToScreen(TPoint(0, s.MenuBar->Height())).y);
  Picture("mdi_showcase_children.png");

  report->SetWindowState(wsMaximized);
  Pump();
  EXPECT_TRUE(s.MenuBar->GetMDIButtonsVisible());
  EXPECT_TRUE(s.Pager->GetMDIButtonsVisible());
  EXPECT_EQ(winsys::MDIFrameTitleUtf8(s.Frame->Handle()), "Сервисная консоль - [Отчёт]");
  Picture("mdi_showcase_maximised.png");

  ClickBar(s.MenuBar->GetMDIMaxBtnRect());
  EXPECT_EQ(report->GetWindowState(), wsNormal) << "restored from the toolbar";
  EXPECT_FALSE(s.MenuBar->GetMDIButtonsVisible());
  report->SetWindowState(wsMaximized);
  Pump();
  ClickBar(s.MenuBar->GetMDIMinBtnRect());
  EXPECT_EQ(report->GetWindowState(), wsMinimized) << "minimised from the toolbar";
  Picture("mdi_showcase_minimised.png");

  // The window list after the separator; choosing "1 График" activates the chart.
  ASSERT_EQ(s.WindowMenu->Count(), 6);
  EXPECT_EQ(s.WindowMenu->Items(3)->GetCaption(), "1 График"_a);
  EXPECT_TRUE(s.WindowMenu->Items(4)->GetChecked()) << "Журнал, active since Отчёт was minimised";
  s.WindowMenu->Items(3)->Click();
  Pump();
  EXPECT_EQ(s.Frame->ActiveMDIChild(), chart);
  EXPECT_TRUE(s.WindowMenu->Items(3)->GetChecked());
  Picture("mdi_showcase_chosen.png");
}

}  // namespace
