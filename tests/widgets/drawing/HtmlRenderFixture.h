#pragma once
// The renderer on a white bitmap in the "Fixed Metrics" face at height -8: every character is 4
// pixels wide and drawn as a box 3 pixels wide from 6 pixels above its baseline; a plain line is
// 10 pixels high with the baseline 8 below its top. Lines start one pixel in from the rectangle's
// left, so character i of a plain first line covers x = 1 + 4i .. 3 + 4i and y = 2 .. 7.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PictureFixture.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/HtmlDraw.h"

struct HtmlCall {
  AnsiString text;
  TRect rect{0, 0, 200, 100};
  int x = -100, y = -100;
  int focusLink = -1, hoverLink = 0;
  bool hitTest = false, measureOnly = false, wordWrap = true, mouseDown = false;
  bool keepColors = false, hoverStyle = false, blinkOn = true, printing = false;
  TColor url = clBlue, hover = clNone, hoverFont = clNone;
  AnsiString controlID;
  int lineSpacing = 0;  // office dialect only
};

struct HtmlResult {
  bool hit = false;
  AnsiString anchor, strip, focusAnchor, hint;
  int xSize = 0, ySize = 0, links = 0, mouseLink = 0;
  TRect hoverRect, controlRect;
  AnsiString controlID, controlValue, controlType;
};

class HtmlRender : public ::testing::Test {
 protected:
  static constexpr int W = 240, H = 120;
  void SetUp() override {
    bmp = pictures::WhiteBitmap(W, H);
    Canvas()->Font()->SetName(kFixedMetricsFace);
    Canvas()->Font()->SetHeight(-8);
    Canvas()->Font()->SetColor(clBlack);
  }
  TCanvas* Canvas() { return bmp->Canvas(); }
  void Clear() {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(TRect(0, 0, W, H));
  }

  HtmlResult Grid(const HtmlCall& c) {
    HtmlResult r;
    r.controlID = c.controlID;
    r.hit = HTMLDrawEx(Canvas(), c.text, c.rect, images, c.x, c.y, c.focusLink, c.hoverLink, 2, c.hitTest,
                       c.measureOnly, c.printing, c.keepColors, c.blinkOn, c.hoverStyle, c.wordWrap, c.mouseDown, 1.0,
                       c.url, c.hover, c.hoverFont, clGray, r.anchor, r.strip, r.focusAnchor, r.hint, r.xSize,
                       r.ySize, r.links, r.mouseLink, r.hoverRect, r.controlRect, r.controlID, r.controlValue,
                       r.controlType, &cache, container.get(), nullptr);
    return r;
  }
  HtmlResult Office(const HtmlCall& c) {
    HtmlResult r;
    r.hit = AdvOfficeStatusBar::HTMLDrawEx(Canvas(), c.text, c.rect, images, c.x, c.y, c.focusLink, c.hoverLink, 2,
                                           c.hitTest, c.measureOnly, c.printing, c.keepColors, c.blinkOn,
                                           c.hoverStyle, c.wordWrap, 1.0, c.url, c.hover, c.hoverFont, clGray,
                                           r.anchor, r.strip, r.focusAnchor, r.xSize, r.ySize, r.links, r.mouseLink,
                                           r.hoverRect, &cache, container.get(), c.lineSpacing);
    return r;
  }

  TColor Px(int x, int y) { return Canvas()->Pixels(x, y); }
  bool Ink(int x, int y) { return Px(x, y) != clWhite; }
  // Character cells of a line of plain text: 'x' where cell i shows ink at its centre, else '.'.
  // top is the line's top; the text's boxes then cover rows top + 2 .. top + 7.
  std::string Cells(int top, int count, int left = 1) {
    std::string s;
    for (int i = 0; i < count; ++i) s += Ink(left + 4 * i + 1, top + 5) ? 'x' : '.';
    return s;
  }

  // A picture of the container: a solid w x h PNG.
  void AddPicture(const char* name, int w, int h, std::uint32_t argb) {
    if (!container) container = std::make_unique<TPictureContainer>(nullptr);
    TPictureItem* item = container->Items()->Add();
    item->SetName(name);
    pictures::LoadBytes(*item->GetPicture(), pictures::SolidPng(w, h, argb));
  }

  std::unique_ptr<TBitmap> bmp;
  THTMLPictureCache cache;
  std::unique_ptr<TPictureContainer> container;
  TCustomImageList* images = nullptr;
};
