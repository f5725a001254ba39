// A form resource with the office controls as the console's windows set them: read, shown, changed
// at run time as the console does, and written back.
#include "ControlsFixture.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvGroupBox.h"
#include "widgets/controls/AdvPageControl.h"
#include "widgets/controls/AdvProgressBar.h"
#include "widgets/controls/GradientLabel.h"

namespace {

class TConsoleForm : public TForm {
  RK4T_CLASS(TConsoleForm, TForm)
 public:
  using TForm::TForm;
  TAdvPageControl* Pages = nullptr;
  TAdvTabSheet* Channel1 = nullptr;
  TAdvTabSheet* Channel2 = nullptr;
  TAdvTabSheet* Channel3 = nullptr;
  TGradientLabel* VolumeLabel = nullptr;
  TAdvGroupBox* Frame = nullptr;
  TAdvProgressBar* VolumeBar = nullptr;
  RK4T_FIELD(Pages);
  RK4T_FIELD(Channel1);
  RK4T_FIELD(Channel2);
  RK4T_FIELD(Channel3);
  RK4T_FIELD(VolumeLabel);
  RK4T_FIELD(Frame);
  RK4T_FIELD(VolumeBar);
};
RK4T_PUBLISHED(TConsoleForm)

class ConsoleForm : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterClasses<TConsoleForm>();
  }
};

TEST_F(ConsoleForm, TheResourceBuildsThePagesAsTheConsoleSetsThem) {
  auto* f = NewForm<TConsoleForm>(0);
  ASSERT_NE(f->Pages, nullptr);
  TAdvPageControl* pc = f->Pages;
  ASSERT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(pc->GetActivePageIndex(), 1);
  EXPECT_EQ(pc->GetTabPosition(), tpBottom);
  EXPECT_EQ(pc->GetTabMargin()->GetRightMargin(), 8);
  EXPECT_TRUE(f->Channel2->Visible());
  EXPECT_FALSE(f->Channel1->Visible());
  EXPECT_EQ(f->Channel1->GetTabColor(), clLime);
  EXPECT_EQ(f->VolumeBar->Parent(), f->Frame);
  EXPECT_EQ(f->VolumeLabel->Parent(), f->Channel1);
  f->Show();
  Pump();
  // The margin is room in every tab: a tab is wider than its text by the padding, the margin and
  // the strip's gap; the active one carries the bold padding on top.
  TRect r0 = pc->TabRectEx(0), r2 = pc->TabRectEx(2);
  EXPECT_EQ(r0.Width(), r2.Width());
  pc->Canvas()->Font()->Assign(pc->Font());
  EXPECT_GE(r0.Width(), pc->Canvas()->TextWidth("Канал"_a) + 8);
  EXPECT_GT(pc->TabRectEx(1).Width(), r0.Width());
  // Bottom tabs under the pages.
  EXPECT_GT(r0.top, f->Channel2->BoundsRect().bottom);
  // The console renames a channel page at run time; the tab follows.
  f->Channel1->SetCaption("Канал 1 (адрес 12)"_a);
  EXPECT_EQ(pc->Tabs()->Strings(0), "Канал 1 (адрес 1"_a);
  EXPECT_GT(pc->TabRectEx(0).Width(), r0.Width());
  // The disabled page cannot be chosen; its caption is grey.
  TRect r3 = pc->TabRectEx(2);
  ClickAt(pc, (r3.left + r3.right) / 2, (r3.top + r3.bottom) / 2);
  EXPECT_EQ(pc->GetActivePageIndex(), 1);
  Pump();
  bool grey = false;
  for (int y = r3.top; y < r3.bottom; ++y)
    for (int x = r3.left; x < r3.right; ++x)
      if (Pixel(pc, x, y) == Rgb(clGrayText)) grey = true;
  EXPECT_TRUE(grey);
}

TEST_F(ConsoleForm, WritingTheFormKeepsThePagesAndTheirSettings) {
  auto* f = NewForm<TConsoleForm>(0);
  TMemoryStream out;
  WriteComponentText(&out, f);
  AnsiString text(static_cast<const char*>(out.Memory()), out.Size());
  for (const char* part : {"object Pages: TAdvPageControl", "ActivePage = Channel2", "TabPosition = tpBottom",
                           "TabMargin.RightMargin = 8", "object Channel3: TAdvTabSheet", "TabBackGroundColor = clSkyBlue",
                           "Level1Perc = 15", "Orientation = goVertical", "GradientType = gtFullHorizontal",
                           "BorderStyle = bsDouble", "CaptionPosition = cpTopCenter"})
    EXPECT_NE(text.find(part), AnsiString::npos) << part;
  // Pages come in page order, nothing about their bounds.
  EXPECT_LT(text.find("object Channel1"), text.find("object Channel2"));
  EXPECT_LT(text.find("object Channel2"), text.find("object Channel3"));
  std::size_t sheet = text.find("object Channel3");
  EXPECT_EQ(text.find("Width", sheet), AnsiString::npos);
}

}  // namespace
