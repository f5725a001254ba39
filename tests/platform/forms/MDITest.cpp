// MDI frames and children on the headless backend: making, activating, maximising, restoring,
// minimising, closing, cascading and tiling children, the caption boxes the window system draws and
// the maximised child's boxes on the frame's menu bar.
#include <cairo.h>

#include "platform/forms/Menus.h"
#include "platform/forms/StdEdits.h"
#include "tests/TestPictures.h"
#include "tests/platform/forms/FormsFixture.h"

namespace {

class MDITest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    frame = new TForm(nullptr, 0);
    forms.push_back(frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetCaption("Frame");
    frame->SetBounds(50, 50, 640, 480);
    frame->AfterConstruction();
    frame->Show();
    Pump();
  }

  // A child made as a form resource makes it: style first, then shown at the end of construction.
  TForm* Child(const AnsiString& caption, int left = 10, int top = 10) {
    auto* c = new TForm(nullptr, 0);
    forms.insert(forms.begin(), c);  // children go before the frame
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(caption);
    c->SetBounds(left, top, 200, 150);
    c->AfterConstruction();
    Pump();
    return c;
  }

  RECT ClientArea() const {
    RECT r;
    GetClientRect(frame->ClientHandle(), &r);
    return r;
  }
  // A screen point of a child's caption band (window coordinates x, y).
  static TPoint At(TForm* c, int x, int y) {
    RECT wr;
    GetWindowRect(c->Handle(), &wr);
    return TPoint(wr.left + x, wr.top + y);
  }
  COLORREF Pixel(TPoint screen) const {
    cairo_surface_t* s = winsys::WindowSurface(frame->Handle());
    cairo_surface_flush(s);
    RECT wr;
    GetWindowRect(frame->Handle(), &wr);
    auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    std::uint32_t p = d[(screen.y - wr.top) * (cairo_image_surface_get_stride(s) / 4) + (screen.x - wr.left)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // The caption boxes of a 200-pixel-wide child with a sizing frame: 15-pixel boxes in a 19-pixel band.
  static constexpr int kCloseX = 200 - 3 - 2 - 8, kMaxX = kCloseX - 17, kMinX = kMaxX - 15, kBoxY = 3 + 9;

  TForm* frame = nullptr;
};

TEST_F(MDITest, ChildrenLiveInTheClientAndTheNewestIsActive) {
  ASSERT_TRUE(frame->ClientHandle());
  EXPECT_EQ(frame->ActiveMDIChild(), nullptr);
  TForm* a = Child("Chart");
  TForm* b = Child("Report", 40, 40);
  TForm* c = Child("Log", 70, 70);
  EXPECT_EQ(GetParent(a->Handle()), frame->ClientHandle());
  EXPECT_TRUE(a->Showing()) << "a child is shown as it is made";
  EXPECT_EQ(frame->ActiveMDIChild(), c);
  ASSERT_EQ(frame->MDIChildCount(), 3);
  EXPECT_EQ(frame->MDIChildren(0), c) << "top of the z-order first";
  EXPECT_EQ(frame->MDIChildren(1), b);
  EXPECT_EQ(frame->MDIChildren(2), a);
  EXPECT_EQ(frame->MDIChildren(3), nullptr);
  EXPECT_EQ(a->Left(), 10);
  EXPECT_EQ(a->Width(), 200) << "the frame is part of the child's window";
  EXPECT_EQ(a->ClientHeight(), 150 - 2 * 3 - 19) << "less the sizing frame and the caption";
  // The caption shows which child is active.
  EXPECT_EQ(Pixel(At(c, 60, 6)), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(Pixel(At(a, 60, 6)), GetSysColor(COLOR_INACTIVECAPTION));
  winsys::SaveWindowPng(frame->Handle(), PngPath("mdi_frame_children.png"));
}

TEST_F(MDITest, APressInAChildActivatesItAndItsEventsFire) {
  TForm* a = Child("Chart");
  TForm* b = Child("Report", 250, 10);
  int activated = 0, deactivated = 0;
  a->OnActivate = [&](TObject*) { ++activated; };
  b->OnDeactivate = [&](TObject*) { ++deactivated; };
  ClickAt(a->ClientToScreen(TPoint(20, 20)));
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(deactivated, 1);
  EXPECT_EQ(frame->MDIChildren(0), a) << "the active child comes to the top";
  EXPECT_TRUE(GetFocus() == a->Handle() || IsChild(a->Handle(), GetFocus()));
}

TEST_F(MDITest, MaximisingFillsTheClientMergesTheTitleAndPassesOn) {
  TForm* a = Child("Chart");
  TForm* b = Child("Report", 40, 40);
  b->SetWindowState(wsMaximized);
  Pump();
  EXPECT_EQ(b->GetWindowState(), wsMaximized);
  EXPECT_EQ(b->BoundsRect(), TRect(ClientArea())) << "no frame: the whole client";
  EXPECT_EQ(b->ClientWidth(), ClientArea().right);
  EXPECT_EQ(winsys::MDIFrameTitleUtf8(frame->Handle()), "Frame - [Report]");
  // Another child activated while one is maximised is maximised in its turn.
  frame->Previous();
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  EXPECT_EQ(a->GetWindowState(), wsMaximized);
  EXPECT_EQ(b->GetWindowState(), wsNormal);
  EXPECT_EQ(b->BoundsRect(), TRect(40, 40, 240, 190)) << "back where it was";
  EXPECT_EQ(winsys::MDIFrameTitleUtf8(frame->Handle()), "Frame - [Chart]");
  a->SetCaption("Chart 2");
  EXPECT_EQ(winsys::MDIFrameTitleUtf8(frame->Handle()), "Frame - [Chart 2]");
  a->SetWindowState(wsNormal);
  Pump();
  EXPECT_EQ(a->BoundsRect(), TRect(10, 10, 210, 160));
  EXPECT_EQ(winsys::MDIFrameTitleUtf8(frame->Handle()), "Frame");
}

TEST_F(MDITest, MinimisedChildrenLineUpAtTheFootAsTitleBars) {
  TForm* a = Child("Chart");
  TForm* b = Child("Report", 40, 40);
  TForm* c = Child("Log", 70, 70);
  const RECT area = ClientArea();
  a->SetWindowState(wsMinimized);
  b->SetWindowState(wsMinimized);
  Pump();
  EXPECT_EQ(a->GetWindowState(), wsMinimized);
  EXPECT_EQ(a->BoundsRect(), TRect(0, area.bottom - 25, 160, area.bottom));
  EXPECT_EQ(b->BoundsRect(), TRect(160, area.bottom - 25, 320, area.bottom));
  EXPECT_EQ(a->ClientHeight(), 0);
  // Restoring one moves the others up to close the gap, and it goes back to its place.
  a->SetWindowState(wsNormal);
  Pump();
  EXPECT_EQ(a->BoundsRect(), TRect(10, 10, 210, 160));
  EXPECT_EQ(b->BoundsRect(), TRect(0, area.bottom - 25, 160, area.bottom));
  // The active child minimised hands the activation on to the next one that is not minimised.
  ASSERT_EQ(frame->ActiveMDIChild(), c);
  c->SetWindowState(wsMinimized);
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), a);
}

// The caption's boxes act when pressed and released over them.
TEST_F(MDITest, CaptionBoxesMaximiseMinimiseAndClose) {
  TForm* a = Child("Chart");
  TForm* b = Child("Report", 250, 10);
  ClickAt(At(b, kMaxX, kBoxY));
  EXPECT_EQ(b->GetWindowState(), wsMaximized);
  b->SetWindowState(wsNormal);
  Pump();
  ClickAt(At(b, kMinX, kBoxY));
  EXPECT_EQ(b->GetWindowState(), wsMinimized);
  b->SetWindowState(wsNormal);
  Pump();
  // Closing a child minimises it unless OnClose frees it; the next child becomes active.
  ClickAt(At(b, kCloseX, kBoxY));
  EXPECT_EQ(b->GetWindowState(), wsMinimized);
  b->SetWindowState(wsNormal);
  Pump();
  b->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  forms.erase(std::find(forms.begin(), forms.end(), b));
  ClickAt(At(b, kCloseX, kBoxY));
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  // A press that leaves the box before the release does nothing.
  winsys::MouseMove(At(a, kMaxX, kBoxY));
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, At(a, kMaxX, kBoxY));
  Pump();
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, At(a, 60, 8));
  Pump();
  EXPECT_EQ(a->GetWindowState(), wsNormal);
}

TEST_F(MDITest, TheMenuBarCarriesTheMaximisedChildsBoxes) {
  auto* menu = new TMainMenu(frame);
  auto* file = new TMenuItem(menu);
  file->SetCaption("File");
  menu->GetItems()->Add(file);
  frame->SetMenu(menu);
  TForm* a = Child("Chart");
  Pump();
  a->SetWindowState(wsMaximized);
  Pump();
  // The bar: a line of the frame's window above the client; the boxes at its right end.
  RECT fr, cr;
  GetWindowRect(frame->Handle(), &fr);
  GetWindowRect(frame->ClientHandle(), &cr);
  const int barMid = cr.top - fr.top - GetSystemMetrics(SM_CYMENU) / 2;
  const int right = fr.right - fr.left;
  const int size = GetSystemMetrics(SM_CYMENU) - 5;
  winsys::SaveWindowPng(frame->Handle(), PngPath("mdi_frame_maximised.png"));
  ClickAt(TPoint(fr.left + right - 2 - size / 2 - (size + 2), fr.top + barMid));  // restore
  EXPECT_EQ(a->GetWindowState(), wsNormal);
  a->SetWindowState(wsMaximized);
  Pump();
  ClickAt(TPoint(fr.left + right - 2 - size / 2 - (size + 2) - size, fr.top + barMid));  // minimise
  EXPECT_EQ(a->GetWindowState(), wsMinimized);
}

TEST_F(MDITest, CascadeTileAndTheOrderOfNextAndPrevious) {
  TForm* a = Child("Chart");
  TForm* b = Child("Report");
  TForm* c = Child("Log");
  const RECT area = ClientArea();
  frame->SetTileMode(tbHorizontal);
  frame->Tile();
  Pump();
  // One under another, the active one on top.
  EXPECT_EQ(c->BoundsRect(), TRect(0, 0, area.right, area.bottom / 3));
  EXPECT_EQ(b->BoundsRect(), TRect(0, area.bottom / 3, area.right, area.bottom * 2 / 3));
  EXPECT_EQ(a->BoundsRect().bottom, area.bottom);
  frame->SetTileMode(tbVertical);
  frame->Tile();
  Pump();
  EXPECT_EQ(c->BoundsRect(), TRect(0, 0, area.right / 3, area.bottom));
  EXPECT_EQ(a->BoundsRect().right, area.right);
  frame->Cascade();
  Pump();
  // Stepped by a caption, the active one in front and last.
  EXPECT_EQ(a->BoundsRect().TopLeft(), TPoint(0, 0));
  EXPECT_EQ(b->Left() - a->Left(), 22);
  EXPECT_EQ(c->Top() - b->Top(), 22);
  EXPECT_EQ(frame->MDIChildren(0), c);
  // Next goes to the one below and sends the active one to the bottom; Previous takes the bottom one.
  frame->Next();
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  EXPECT_EQ(frame->MDIChildren(2), c);
  frame->Previous();
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), c);
  EXPECT_EQ(frame->MDIChildren(0), c);
}

TEST_F(MDITest, MisuseIsRefused) {
  auto* orphan = new TForm(nullptr, 0);
  orphan->SetFormStyle(fsMDIChild);
  delete frame;
  forms.erase(std::find(forms.begin(), forms.end(), frame));
  frame = nullptr;
  EXPECT_THROW(orphan->AfterConstruction(), EInvalidOperation) << "no frame to live in";
  delete orphan;
}

TEST_F(MDITest, AChildCannotBeHiddenAndGoesWithItsFrame) {
  TForm* a = Child("Chart");
  EXPECT_THROW(a->Hide(), EInvalidOperation);
  EXPECT_TRUE(a->Showing());
  HWND h = a->Handle();
  delete frame;
  forms.erase(std::find(forms.begin(), forms.end(), frame));
  frame = nullptr;
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(a->HandleAllocated()) << "the child let go of its window first";
}

}  // namespace

// The frame's keys, wherever the keyboard is in it: Ctrl+F6 and Ctrl+Tab go to the next child,
// with Shift to the previous one, Ctrl+F4 closes the active child; with Alt they do nothing.
TEST_F(MDITest, TheMDIKeysMoveBetweenAndCloseTheChildren) {
  TForm* a = Child("Chart");
  TForm* b = Child("Report", 40, 40);
  TForm* c = Child("Log", 70, 70);
  auto* edit = new TEdit(c);
  edit->SetParent(c);
  edit->SetBounds(10, 10, 120, 24);
  edit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  auto chord = [&](int vk, bool shift, bool alt = false) {
    winsys::KeyEvent(VK_CONTROL, true, false);
    if (shift) winsys::KeyEvent(VK_SHIFT, true, false);
    if (alt) winsys::KeyEvent(VK_MENU, true, false);
    winsys::KeyEvent(vk, true, false);
    Pump();
    winsys::KeyEvent(vk, false, false);
    if (alt) winsys::KeyEvent(VK_MENU, false, false);
    if (shift) winsys::KeyEvent(VK_SHIFT, false, false);
    winsys::KeyEvent(VK_CONTROL, false, false);
    Pump();
  };
  const struct {
    const char* Keys;
    int Vk;
    bool Shift, Alt;
    TForm* Active;
  } steps[] = {
      {"Ctrl+F6 from the edit of the active child", VK_F6, false, false, b},
      {"Ctrl+Tab", VK_TAB, false, false, a},
      {"Ctrl+Shift+F6", VK_F6, true, false, b},
      {"Ctrl+Shift+Tab", VK_TAB, true, false, c},
      {"Ctrl+Alt+F6 is no MDI key", VK_F6, false, true, c},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Keys);
    chord(s.Vk, s.Shift, s.Alt);
    EXPECT_EQ(frame->ActiveMDIChild(), s.Active);
  }
  EXPECT_EQ(edit->GetText(), "") << "the edit typed nothing of the keys";

  // Ctrl+F4 closes the active child (its OnClose decides: here it goes) and the next one takes over.
  c->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  forms.erase(std::find(forms.begin(), forms.end(), c));
  chord(VK_F4, false);
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  // From a control of the frame itself the keys reach the children too.
  auto* frameEdit = new TEdit(frame);
  frameEdit->SetParent(frame);
  frameEdit->SetAlign(alTop);
  frameEdit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), frameEdit->Handle());
  chord(VK_F6, false);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
}

// The child that takes over from a maximised one that closes is the next one that is not minimised
// (maximised in its turn); minimised children stay where they are.
TEST_F(MDITest, ClosingTheMaximisedChildActivatesOneThatIsNotMinimised) {
  TForm* normal = Child("Report", 40, 40);
  TForm* minimised = Child("Chart");
  TForm* maximised = Child("Log", 70, 70);
  minimised->SetWindowState(wsMinimized);
  maximised->SetWindowState(wsMaximized);
  Pump();
  ASSERT_EQ(frame->MDIChildren(1), minimised) << "the minimised one lies above the other in the z-order";
  ASSERT_EQ(frame->ActiveMDIChild(), maximised);
  maximised->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  forms.erase(std::find(forms.begin(), forms.end(), maximised));
  maximised->Close();
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), normal);
  EXPECT_EQ(normal->GetWindowState(), wsMaximized);
  EXPECT_EQ(minimised->GetWindowState(), wsMinimized);
  // With only minimised children left, one of them is active still.
  normal->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  forms.erase(std::find(forms.begin(), forms.end(), normal));
  normal->Close();
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), minimised);
  EXPECT_EQ(minimised->GetWindowState(), wsMinimized);
}
