#pragma once
// Shared set-up of the toolbar family's suites: the headless backend with the manual clock, an
// application object, forms freed after each test, stand-in parents for the family's hosts (a pager
// page, a compact window, a floating window) and plain controls of fixed size to lay out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/toolbar/ToolBarRegistration.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

// A parent that says which family host it is.
class TTestHost : public TCustomControl, public IAdvToolBarHost {
  RK4T_CLASS(TTestHost, TCustomControl)
 public:
  TTestHost(TComponent* AOwner, advtoolbar::TToolBarHostKind Kind) : TCustomControl(AOwner), FKind(Kind) {}
  explicit TTestHost(TComponent* AOwner) : TTestHost(AOwner, advtoolbar::TToolBarHostKind::Page) {}
  advtoolbar::TToolBarHostKind ToolBarHostKind() const override { return FKind; }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(TColor(0xF0E8E0));
    Canvas()->FillRect(GetClientRect());
  }

 private:
  advtoolbar::TToolBarHostKind FKind;
};

// A control of a fixed size that is no toolbar control (the layout's "external" controls).
class TBlock : public TGraphicControl {
  RK4T_CLASS(TBlock, TGraphicControl)
 public:
  explicit TBlock(TComponent* AOwner) : TGraphicControl(AOwner) {}

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(TColor(0xC08040));
    Canvas()->FillRect(GetClientRect());
  }
};

class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    TApplication::ExceptionDisplayHook = nullptr;
    RegisterToolBarClasses();
  }
  void TearDown() override {
    for (TCustomForm* f : forms) delete f;
    forms.clear();
    app.reset();
    winsys::Reset();
  }

  TForm* NewForm(int width = 500, int height = 300) {
    TForm* f = CreateForm<TForm>(nullptr);
    f->SetBounds(100, 100, width, height);
    forms.push_back(f);
    return f;
  }
  // A shown MDI frame form at (100, 100).
  TForm* NewMDIFrame(int width, int height) {
    auto* f = new TForm(nullptr, 0);
    forms.push_back(f);
    f->SetFormStyle(fsMDIForm);
    f->SetBounds(100, 100, width, height);
    f->AfterConstruction();
    f->Show();
    return f;
  }
  // A maximised child of the frame; its closing is counted in closed and refused.
  TForm* NewMDIChild(const AnsiString& caption, TBorderIcons icons, int& closed) {
    auto* c = new TForm(nullptr, 0);
    forms.insert(forms.begin(), c);
    c->SetFormStyle(fsMDIChild);
    c->SetBorderIcons(icons);
    c->SetCaption(caption);
    c->SetWindowState(wsMaximized);
    c->OnClose = [&closed](TObject*, TCloseAction& action) {
      ++closed;
      action = caNone;
    };
    c->AfterConstruction();
    app->ProcessMessages();
    return c;
  }
  TAdvToolBar* NewToolBar(TWinControl* parent, int left = 0, int top = 0) {
    auto* t = new TAdvToolBar(parent);
    t->SetParent(parent);
    t->SetLeft(left);
    t->SetTop(top);
    return t;
  }
  TTestHost* NewHost(TWinControl* parent, advtoolbar::TToolBarHostKind kind, TRect r) {
    auto* h = new TTestHost(parent, kind);
    h->SetParent(parent);
    h->SetBounds(r.left, r.top, r.Width(), r.Height());
    return h;
  }
  // A fixed-size control dropped on the toolbar at a point (far right and below: appended).
  template <class T = TBlock>
  T* Drop(TWinControl* bar, int w, int h, int left = 1000, int top = 1000) {
    auto* c = new T(bar);
    c->SetBounds(left, top, w, h);
    c->SetParent(bar);
    return c;
  }
  // A glow button of a fixed size in a size state.
  TAdvGlowButton* DropGlow(TWinControl* bar, int w, int h, advglowbutton::TButtonSizeState state,
                           const AnsiString& caption = "") {
    auto* g = new TAdvGlowButton(bar);
    g->SetText(caption);
    g->SetButtonSizeState(state);
    g->SetBounds(1000, 1000, w, h);
    g->SetParent(bar);
    return g;
  }

  // A styler that paints the toolbar in one flat colour, so that probes see exactly it.
  static TCustomAdvToolBarStyler* FlatStyler(TComponent* Owner, TColor Back) {
    auto* s = new TCustomAdvToolBarStyler(Owner);
    s->GetColor()->SetColor(Back);
    s->GetColor()->SetColorTo(clNone);
    return s;
  }

  void Pump() {
    app->ProcessMessages();
    winsys::Flush();
  }
  static COLORREF Pixel(TWinControl* c, int x, int y) {
    HDC dc = GetDC(c->Handle());
    COLORREF v = GetPixel(dc, x, y);
    ReleaseDC(c->Handle(), dc);
    return v;
  }
  void SavePng(TWinControl* c, const std::string& name) {
    Pump();
    std::string path = PngPath(name);
    winsys::SaveWindowPng(c->Handle(), path);
    ASSERT_TRUE(std::filesystem::exists(path));
    std::printf("picture: %s\n", path.c_str());
  }

  std::unique_ptr<TApplication> app;
  std::vector<TCustomForm*> forms;
};
