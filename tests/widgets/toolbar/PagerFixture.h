#pragma once
// Shared set-up of the pager suites: a shown form with a pager across its top whose tabs are
// measured by a table (content width per page) instead of fonts, so geometry is exact.
#include <map>
#include <vector>

#include "ToolBarFixture.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"

// A pager that can be told it was loaded, as a form file would.
class TTestPager : public TAdvToolBarPager {
 public:
  using TAdvToolBarPager::TAdvToolBarPager;
  void MarkLoaded() { Loaded(); }
};

class PagerTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm(600, 240);
    form->SetClientWidth(600);
    form->Show();
    pager = new TTestPager(form);
    pager->SetParent(form);
    pager->TabContentMeasurer = [this](int i) {
      auto it = contents.find(pager->GetAdvPages(i));
      return it == contents.end() ? 40 : it->second;
    };
  }
  // A page whose tab content (text and image) is Content pixels wide.
  TAdvPage* AddPage(const AnsiString& caption, int content = 40) {
    auto* p = new TAdvPage(form);
    p->SetText(caption);
    contents[p] = content;
    pager->AddAdvPage(p);
    return p;
  }
  // The pixels of Area in the window of C, row by row: what is on screen, to compare with a repaint.
  static std::vector<COLORREF> PixelsOf(TWinControl* C, const TRect& Area) {
    std::vector<COLORREF> v;
    HDC dc = GetDC(C->Handle());
    for (int y = Area.top; y < Area.bottom; ++y)
      for (int x = Area.left; x < Area.right; ++x) v.push_back(GetPixel(dc, x, y));
    ReleaseDC(C->Handle(), dc);
    return v;
  }
  // Lets a running tab scroll play its steps to the end.
  void Settle() {
    for (int tick = 0; tick < 1000 && pager->TabScrolling(); ++tick) {
      winsys::AdvanceClock(TAdvToolBarPager::TabScrollInterval);
      Pump();
    }
    ASSERT_FALSE(pager->TabScrolling());
  }
  std::vector<int> TabLefts() const {
    std::vector<int> v;
    for (int i = 0; i < pager->GetAdvToolBarPageCount(); ++i) v.push_back(pager->GetAdvPages(i)->TabLeft());
    return v;
  }
  std::vector<int> TabWidths() const {
    std::vector<int> v;
    for (int i = 0; i < pager->GetAdvToolBarPageCount(); ++i) v.push_back(pager->GetAdvPages(i)->GetTabWidth());
    return v;
  }
  void MoveTo(int x, int y) {
    winsys::MouseMove(pager->ClientToScreen(TPoint(x, y)));
    Pump();
  }
  void ClickAt(int x, int y, winsys::MouseButton b = winsys::MouseButton::Left) {
    MoveTo(x, y);
    winsys::MouseButtonEvent(b, true, pager->ClientToScreen(TPoint(x, y)));
    Pump();
    winsys::MouseButtonEvent(b, false, pager->ClientToScreen(TPoint(x, y)));
    Pump();
  }
  TPoint TabCentre(int i) const {
    const TRect t = pager->GetTabRect(i);
    return TPoint((t.left + t.right) / 2, (t.top + t.bottom) / 2);
  }

  TForm* form = nullptr;
  TTestPager* pager = nullptr;
  std::map<TAdvPage*, int> contents;
};
