// The office check box and radio button: defaults, the click, key and accelerator state machine,
// radio exclusion, the marks and captions they paint, links and the Return-as-Tab key.
#include <map>

#include "ControlsFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/ShellOpen.h"
#include "widgets/controls/AdvOfficeButtons.h"

namespace {

// The marks' artwork colours (RGB), as a pixel reads them.
const COLORREF kNormalOutline = RGB(0x8E, 0x8F, 0x8F);
const COLORREF kHotOutline = RGB(0x55, 0x86, 0xB4);
const COLORREF kDownOutline = RGB(0x1C, 0x3F, 0x7A);
const COLORREF kMarkBlue = RGB(0x21, 0x4F, 0xA8);

class OfficeButtonsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(400, 300);
    form->SetColor(clYellow);
    form->Show();
    Pump();
  }
  template <class T>
  T* Make(const AnsiString& caption, int top, TWinControl* parent = nullptr) {
    auto* b = new T(form);
    b->SetParent(parent ? parent : form);
    b->SetBounds(20, top, 160, 20);
    b->SetCaption(caption);
    b->SetTabStop(true);
    b->OnClick = [this, b](TObject* s) {
      EXPECT_EQ(s, b);
      ++clicks[b];
    };
    Pump();
    return b;
  }
  void Away() { MoveTo(form, 390, 290); }

  TForm* form = nullptr;
  std::map<TObject*, int> clicks;
};

TEST_F(OfficeButtonsTest, FreshControlsHaveTheirDefaults) {
  TAdvOfficeCheckBox box(form);
  TAdvOfficeRadioButton radio(form);
  EXPECT_EQ(box.Width(), 120);
  EXPECT_EQ(box.Height(), 20);
  EXPECT_EQ(radio.Width(), 135);
  EXPECT_EQ(box.GetCaption(), "TAdvOfficeCheckBox");
  EXPECT_EQ(radio.GetCaption(), "TAdvOfficeRadioButton");
  for (TAdvOfficeButton* b : {static_cast<TAdvOfficeButton*>(&box), static_cast<TAdvOfficeButton*>(&radio)}) {
    EXPECT_EQ(b->GetURLColor(), clBlue);
    EXPECT_EQ(b->GetShadowColor(), TColor(0x808080));
    EXPECT_EQ(b->GetShadowOffset(), 1);
    EXPECT_EQ(b->GetButtonVertAlign(), tlTop);
    EXPECT_FALSE(b->GetTabStop());
    b->SetVersion("9.9.9.9");
    EXPECT_EQ(b->GetVersion(), "1.1.0.5");
  }
  EXPECT_EQ(box.GetState(), cbUnchecked);
  EXPECT_FALSE(radio.GetChecked());
}

TEST_F(OfficeButtonsTest, TheCheckBoxTogglesOnAReleaseInsideSpaceAndItsAccelerator) {
  auto* other = Make<TAdvOfficeCheckBox>("Другой"_a, 100);
  struct Case {
    const char* what;
    TCheckBoxState from;
    bool readOnly;
    std::function<void(TAdvOfficeCheckBox*)> act;
    TCheckBoxState to;
    int clicks;
  } cases[] = {
      {"click", cbUnchecked, false, [this](auto* b) { ClickAt(b, 5, 8); }, cbChecked, 1},
      {"click on the caption", cbChecked, false, [this](auto* b) { ClickAt(b, 60, 10); }, cbUnchecked, 1},
      {"release outside", cbUnchecked, false, [this](auto* b) { Press(b, 5, 8); Release(b, 5, 40); }, cbUnchecked, 0},
      {"release on the edge", cbUnchecked, false,
       [this](auto* b) { Press(b, 5, 8); Release(b, b->Width(), b->Height()); }, cbChecked, 1},
      {"greyed", cbGrayed, false, [this](auto* b) { ClickAt(b, 5, 8); }, cbChecked, 1},
      {"read-only", cbUnchecked, true, [this](auto* b) { ClickAt(b, 5, 8); }, cbUnchecked, 1},
      {"space", cbUnchecked, false,
       [this](auto* b) { b->SetFocus(); Keys({{VK_SPACE, true}, {VK_SPACE, false}}); }, cbChecked, 1},
      {"space read-only", cbChecked, true,
       [this](auto* b) { b->SetFocus(); Keys({{VK_SPACE, true}, {VK_SPACE, false}}); }, cbChecked, 1},
      {"accelerator", cbUnchecked, false, [this](auto*) { Chord(VK_MENU, '1'); }, cbChecked, 1},
      {"by code", cbUnchecked, false, [](auto* b) { b->SetChecked(true); }, cbChecked, 0},
      {"by code, same value", cbChecked, false, [](auto* b) { b->SetChecked(true); }, cbChecked, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    auto* b = Make<TAdvOfficeCheckBox>("&1 Канал"_a, 20);
    b->SetState(c.from);
    b->SetReadOnly(c.readOnly);
    other->SetFocus();
    Pump();
    c.act(b);
    EXPECT_EQ(b->GetState(), c.to);
    EXPECT_EQ(clicks[b], c.clicks);
    EXPECT_FALSE(b->GetDown());
    delete b;
    Pump();
  }
}

TEST_F(OfficeButtonsTest, RadioButtonsExcludeTheirGroupAndClickOnceWhenChecked) {
  auto* a = Make<TAdvOfficeRadioButton>("Первый"_a, 20);
  auto* b = Make<TAdvOfficeRadioButton>("&2 Второй"_a, 45);
  auto* c = Make<TAdvOfficeRadioButton>("Третий"_a, 70);
  auto* elsewhere = Make<TAdvOfficeRadioButton>("Другая группа"_a, 95);
  elsewhere->SetGroupIndex(1);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(200, 20, 180, 60);
  auto* inPanel = Make<TAdvOfficeRadioButton>("На панели"_a, 5, panel);
  elsewhere->SetChecked(true);
  inPanel->SetChecked(true);
  EXPECT_EQ(clicks[elsewhere], 1);

  ClickAt(a, 5, 8);  // the press focuses, focusing checks; the release finds it checked
  EXPECT_TRUE(a->GetChecked());
  EXPECT_TRUE(a->GetTabStop());
  b->SetChecked(true);  // by code
  EXPECT_FALSE(a->GetChecked());
  EXPECT_FALSE(a->GetTabStop());
  elsewhere->SetFocus();
  a->SetFocus();  // tabbing in checks
  Pump();
  EXPECT_TRUE(a->GetChecked());
  EXPECT_FALSE(b->GetChecked());
  Chord(VK_MENU, '2');
  EXPECT_TRUE(b->GetChecked());
  EXPECT_TRUE(b->Focused());
  c->SetFocus();
  Pump();
  Keys({{VK_SPACE, true}, {VK_SPACE, false}});  // already checked: nothing
  EXPECT_TRUE(c->GetChecked());
  EXPECT_EQ(clicks[a], 2);
  EXPECT_EQ(clicks[b], 2);
  EXPECT_EQ(clicks[c], 1);
  // Unchecking raises nothing; other groups and other parents keep their state.
  EXPECT_FALSE(a->GetChecked());
  EXPECT_FALSE(b->GetChecked());
  EXPECT_TRUE(elsewhere->GetChecked());
  EXPECT_TRUE(inPanel->GetChecked());
  EXPECT_EQ(clicks[elsewhere], 1);
  // A radio button without a parent turns nothing off.
  TAdvOfficeRadioButton loose(form);
  loose.SetChecked(true);
  EXPECT_TRUE(c->GetChecked());
  // Space checks an unchecked focused button; pressed and released outside, the press has
  // already checked it through the focus.
  c->SetChecked(false);
  Keys({{VK_SPACE, true}, {VK_SPACE, false}});
  EXPECT_TRUE(c->GetChecked());
  Press(b, 5, 8);
  Release(b, 5, 80);
  EXPECT_TRUE(b->GetChecked());
  EXPECT_FALSE(c->GetChecked());
}

TEST_F(OfficeButtonsTest, TheMarkShowsTheStateHotAndPressedLooks) {
  auto* box = Make<TAdvOfficeCheckBox>("Канал"_a, 20);
  auto* radio = Make<TAdvOfficeRadioButton>("Режим"_a, 60);
  Away();
  // The check box's mark is 13 x 13 at (0, 4): outline one pixel in, tick in blue.
  EXPECT_EQ(Pixel(box, 1, 10), kNormalOutline);
  EXPECT_EQ(Pixel(box, 0, 10), Rgb(clYellow));  // the ring is transparent
  EXPECT_NE(Pixel(box, 4, 11), kMarkBlue);
  box->SetChecked(true);
  Pump();
  EXPECT_EQ(Pixel(box, 4, 11), kMarkBlue);
  box->SetState(cbGrayed);
  Pump();
  EXPECT_NE(Pixel(box, 4, 11), kMarkBlue);
  MoveTo(box, 60, 10);
  EXPECT_TRUE(box->Hot());
  EXPECT_EQ(Pixel(box, 1, 10), kHotOutline);
  Press(box, 60, 10);
  EXPECT_EQ(Pixel(box, 1, 10), kDownOutline);
  Release(box, 60, 10);
  Away();
  EXPECT_EQ(Pixel(box, 1, 10), kNormalOutline);
  // At the right with taRightJustify, 1 pixel in.
  box->SetAlignment(taRightJustify);
  Pump();
  EXPECT_EQ(Pixel(box, box->Width() - 13, 10), kNormalOutline);
  EXPECT_EQ(Pixel(box, box->Width() - 14, 10), Rgb(clYellow));
  EXPECT_NE(Pixel(box, 1, 10), kNormalOutline);
  // Centred and at the bottom.
  box->SetAlignment(taLeftJustify);
  box->SetHeight(40);
  box->SetButtonVertAlign(tlCenter);
  Pump();
  EXPECT_EQ(Pixel(box, 1, 20 - 6 + 6), kNormalOutline);
  EXPECT_EQ(Pixel(box, 6, 20 - 6 + 1), kNormalOutline);  // top edge of the box at 14 + 1
  box->SetButtonVertAlign(tlBottom);
  Pump();
  EXPECT_EQ(Pixel(box, 6, 40 - 2), kNormalOutline);  // bottom edge one pixel above the ring

  // The radio button's mark is 12 x 12: white corners show the parent, a blue dot when checked.
  EXPECT_EQ(Pixel(radio, 0, 4), Rgb(clYellow));
  EXPECT_EQ(Pixel(radio, 0, 4 + 6), kNormalOutline);
  EXPECT_NE(Pixel(radio, 6, 4 + 6), kMarkBlue);
  radio->SetChecked(true);
  Pump();
  EXPECT_EQ(Pixel(radio, 6, 4 + 6), kMarkBlue);
  // Radio marks sit 2 pixels higher at the bottom.
  radio->SetHeight(40);
  radio->SetButtonVertAlign(tlBottom);
  Pump();
  EXPECT_EQ(Pixel(radio, 0, 40 - 2 - 12 + 6), kNormalOutline);
}

// Whether any pixel of the rectangle has colour C.
bool AnyPixel(TWinControl* c, const TRect& r, COLORREF colour) {
  HDC dc = GetDC(c->Handle());
  bool found = false;
  for (int y = r.top; y < r.bottom && !found; ++y)
    for (int x = r.left; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == colour;
  ReleaseDC(c->Handle(), dc);
  return found;
}

TEST_F(OfficeButtonsTest, CaptionsAreEmbossedWhenDisabledWrapOrEndInAnEllipsisAndShowTheFocus) {
  auto* box = Make<TAdvOfficeCheckBox>("Объем резервуара превышает 50 000 литров"_a, 20);
  box->SetHeight(44);
  Pump();
  const TRect caption(16, 4, box->Width(), box->Height());
  EXPECT_TRUE(AnyPixel(box, caption, RGB(0, 0, 0)));
  // Wrapped: the second line has text too.
  EXPECT_TRUE(AnyPixel(box, TRect(16, 22, box->Width(), 40), RGB(0, 0, 0)));
  box->SetEllipsis(true);
  Pump();
  EXPECT_FALSE(AnyPixel(box, TRect(16, 22, box->Width(), 40), RGB(0, 0, 0)));
  box->SetEnabled(false);
  Pump();
  EXPECT_FALSE(AnyPixel(box, caption, RGB(0, 0, 0)));
  EXPECT_TRUE(AnyPixel(box, caption, RGB(0xFF, 0xFF, 0xFF)));
  EXPECT_TRUE(AnyPixel(box, caption, RGB(0x80, 0x80, 0x80)));
  box->SetEnabled(true);
  // The focus rectangle: every other pixel along the caption's top edge.
  auto* other = Make<TAdvOfficeCheckBox>("Другой"_a, 100);
  other->SetFocus();
  Pump();
  EXPECT_NE(Pixel(box, 16, 4), RGB(0, 0, 0));
  box->SetFocus();
  Pump();
  EXPECT_EQ(Pixel(box, 16, 4), RGB(0, 0, 0));
  EXPECT_NE(Pixel(box, 17, 4), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(box, 18, 4), RGB(0, 0, 0));
  other->SetFocus();
  Pump();
  EXPECT_NE(Pixel(box, 16, 4), RGB(0, 0, 0));
}

TEST_F(OfficeButtonsTest, LinksOpenOrReportWhereTheyArePainted) {
  std::vector<std::vector<std::string>> opened;
  TShellSpawn keep = ShellSpawnHook();
  ShellSpawnHook() = [&](const std::vector<std::string>& argv) {
    opened.push_back(argv);
    return true;
  };
  auto* box = Make<TAdvOfficeCheckBox>("<A href=\"http://rk4t.ru\">сайт</A> и <A href=\"cmd\">команда</A>"_a, 20);
  std::vector<std::string> events;
  box->OnAnchorClick = [&](TObject*, const AnsiString& a) { events.push_back("click " + std::string(a.c_str())); };
  box->OnAnchorEnter = [&](TObject*, const AnsiString& a) { events.push_back("enter " + std::string(a.c_str())); };
  box->OnAnchorExit = [&](TObject*, const AnsiString& a) { events.push_back("exit " + std::string(a.c_str())); };
  // Links are live on the focused box only: the first press focuses (without a tab stop the
  // window system leaves the focus to the box).
  box->SetTabStop(false);
  auto* other = Make<TAdvOfficeCheckBox>("Другой"_a, 100);
  other->SetFocus();
  Pump();
  Press(box, 20, 10);
  Release(box, 20, 10);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(box->IsAnchor(20, 10), "http://rk4t.ru");
  EXPECT_EQ(box->IsAnchor(8, 10), "");  // the mark
  MoveTo(box, 20, 10);
  EXPECT_EQ(box->GetCursor(), crHandPoint);
  MoveTo(box, 150, 10);
  EXPECT_EQ(box->GetCursor(), crDefault);
  ClickAt(box, 20, 10);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].back(), "http://rk4t.ru");
  int right = 0;
  while (right < box->Width() && box->IsAnchor(right, 10) != "cmd") ++right;
  ASSERT_LT(right, box->Width());
  ClickAt(box, right + 1, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"enter http://rk4t.ru", "exit ", "enter http://rk4t.ru", "enter cmd",
                                              "click cmd"}));
  // With the mark at the right the caption starts at 0, and so do its links.
  box->SetAlignment(taRightJustify);
  EXPECT_EQ(box->IsAnchor(4, 10), "http://rk4t.ru");
  ShellSpawnHook() = keep;
}

TEST_F(OfficeButtonsTest, ReturnMovesOnLikeTabWhenAsked) {
  auto* first = Make<TAdvOfficeCheckBox>("Первый"_a, 20);
  auto* second = Make<TAdvOfficeCheckBox>("Второй"_a, 50);
  first->SetFocus();
  Pump();
  Keys({{VK_RETURN, true}, {VK_RETURN, false}});
  EXPECT_TRUE(first->Focused());
  first->SetReturnIsTab(true);
  Keys({{VK_RETURN, true}, {VK_RETURN, false}});
  EXPECT_TRUE(second->Focused());
  EXPECT_EQ(first->GetState(), cbUnchecked);
}

}  // namespace
