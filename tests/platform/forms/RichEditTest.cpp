// The rich edit: coloured lines through SelAttributes, formats that follow edits, rich text in and
// out, the character-format and formatting-range messages, EN_REQUESTRESIZE.
#include "EditFixture.h"
#include "platform/forms/RichEdit.h"
#include "platform/graphics/Gdi.h"

using namespace edittest;

namespace {

class RichEditTest : public FormsTest {
 protected:
  // The form is shown and the edit focused before returning, because the tests that play keys need
  // a live window to receive them.
  TRichEdit* Make() {
    form = NewForm();
    auto* r = new TRichEdit(form);
    r->SetParent(form);
    r->SetBounds(10, 10, 300, 150);
    form->Show();
    r->SetFocus();
    Pump();
    return r;
  }
  TForm* form = nullptr;
};

TEST_F(RichEditTest, ColouredLinesAsTheListingAddsThem) {
  TRichEdit* r = Make();
  struct Line {
    const char* text;
    TColor color;
  } lines[] = {{"0000: 01 02 03", clBlack}, {"0010: FF FF FF", clRed}, {"0020: 00 00 00", clBlue}};
  for (const Line& l : lines) {
    // The caret goes to the end first: with nothing selected, the colour applies to text inserted
    // there next, which is the line Add appends.
    r->SetSelStart(r->GetTextLen());
    r->SelAttributes()->SetColor(l.color);
    r->Lines()->Add(l.text);
  }
  ASSERT_EQ(r->Lines()->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    int start = int(SendMessage(r->Handle(), EM_LINEINDEX, i, 0));
    EXPECT_EQ(r->FormatAt(start).Color, lines[i].color) << i;
    // Each line has 14 characters, so offsets 0 and 13 check its first and last one.
    EXPECT_EQ(r->FormatAt(start + 13).Color, lines[i].color) << i;
  }
  // Selecting a range and colouring it touches that range only.
  r->SetSelStart(6);
  // Covers positions 6 and 7. The checks at 5 and 8 are the neighbours on either side, which must
  // stay as they were.
  r->SetSelLength(2);
  r->SelAttributes()->SetStyle(TFontStyles{fsBold});
  EXPECT_TRUE(r->FormatAt(6).Style.Contains(fsBold));
  EXPECT_FALSE(r->FormatAt(8).Style.Contains(fsBold));
  EXPECT_FALSE(r->FormatAt(5).Style.Contains(fsBold));
  EXPECT_TRUE(r->SelAttributes()->GetStyle().Contains(fsBold));
  // Text typed into a red line is red; deleting keeps the rest in place.
  r->SetSelStart(int(SendMessage(r->Handle(), EM_LINEINDEX, 1, 0)) + 2);
  Play("ZZ");
  EXPECT_EQ(r->Lines()->Get(1), "00ZZ10: FF FF FF");
  // The caret stands after the typed text, so one back is the second Z.
  EXPECT_EQ(r->FormatAt(r->GetSelStart() - 1).Color, clRed);
  r->SetSelStart(0);
  // Removes three characters from the first line, which moves every later position down by three.
  // The formats must move with their text, so the line start is asked for again.
  Play("{Del}{Del}{Del}");
  int l2 = int(SendMessage(r->Handle(), EM_LINEINDEX, 2, 0));
  EXPECT_EQ(r->FormatAt(l2).Color, clBlue);
  EXPECT_EQ(r->FormatAt(l2 - 3).Color, clRed);
}

TEST_F(RichEditTest, RichTextInAndOut) {
  TRichEdit* r = Make();
  // The colour table opens with an empty entry, so \cf1 is the green and \cf0 the default colour.
  // In "plain green" position 7 is inside the green bold word and position 2 before it.
  r->SetText("{\\rtf1{\\colortbl ;\\red0\\green128\\blue0;}plain \\cf1\\b green\\b0\\cf0\\par next}");
  EXPECT_EQ(r->Lines()->Count(), 2);
  EXPECT_EQ(r->Lines()->Get(0), "plain green");
  EXPECT_EQ(ColorToRGB(r->FormatAt(7).Color), RGB(0, 128, 0));
  EXPECT_TRUE(r->FormatAt(7).Style.Contains(fsBold));
  EXPECT_FALSE(r->FormatAt(2).Style.Contains(fsBold));
  AnsiString rtf = r->GetRichText();
  // Emptied first, so the checks below cannot pass on text left from before.
  r->SetText("");
  r->SetRichText(rtf);
  EXPECT_EQ(r->GetText(), "plain green\r\nnext");
  EXPECT_EQ(ColorToRGB(r->FormatAt(8).Color), RGB(0, 128, 0));
  r->SetPlainText(true);
  r->SetText("{\\rtf1 literal}");
  EXPECT_EQ(r->GetText(), "{\\rtf1 literal}");
}

TEST_F(RichEditTest, CharFormatMessagesCarryTheOffset) {
  TRichEdit* r = Make();
  r->SetText("H2O");
  HWND h = r->Handle();
  SendMessage(h, EM_SETSEL, 1, 2);
  CHARFORMATA cf;
  cf.cbSize = 60;
  cf.dwMask = CFM_OFFSET;
  // In twips, 20 to a point: the "2" drops two points below the baseline.
  cf.yOffset = -40;
  EXPECT_EQ(SendMessage(h, EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf)), 1);
  CHARFORMATA got;
  got.dwMask = CFM_OFFSET;
  SendMessage(h, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&got));
  EXPECT_EQ(got.yOffset, -40);
  SendMessage(h, EM_SETSEL, 0, 1);
  SendMessage(h, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&got));
  EXPECT_EQ(got.yOffset, 0);
  // The mask names the fields that count. The offset still stored in `cf` is not among them, so
  // this call does not spread it over the text.
  cf.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
  cf.dwEffects = CFE_BOLD;
  cf.crTextColor = RGB(10, 20, 30);
  // 240 twips are 12 points.
  cf.yHeight = 240;
  SendMessage(h, EM_SETCHARFORMAT, SCF_ALL, LPARAM(&cf));
  SendMessage(h, EM_SETSEL, 2, 2);
  SendMessage(h, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&got));
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  EXPECT_EQ(got.crTextColor, RGB(10, 20, 30));
  EXPECT_EQ(got.yHeight, 240);
}

TEST_F(RichEditTest, FormatRangePaintsOnAnyDeviceAndMeasures) {
  TRichEdit* r = Make();
  r->SetText("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 RED RED RED\\par second line}");
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(mem, 200, 100);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT all{0, 0, 200, 100};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(mem, &all, white);
  FORMATRANGE fr;
  fr.hdc = fr.hdcTarget = mem;
  fr.rc = RECT{0, 0, 200 * 15, 100 * 15};  // twips at 96 per inch: 15 a pixel
  fr.rcPage = fr.rc;
  // From 0 to -1 means the whole text.
  fr.chrg = CHARRANGE{0, -1};
  // A zero WPARAM measures without drawing. The result is the position after the last character
  // that fitted, so the text length means that everything did.
  LRESULT measured = SendMessage(r->Handle(), EM_FORMATRANGE, 0, LPARAM(&fr));
  EXPECT_EQ(measured, r->GetTextLen());
  int usedTwips = fr.rc.bottom;
  EXPECT_GT(usedTwips, 0);
  EXPECT_LT(usedTwips, 100 * 15);
  // Measuring cut the rectangle's bottom to the height used, so the full size is set again before
  // painting.
  fr.rc = RECT{0, 0, 200 * 15, 100 * 15};
  SendMessage(r->Handle(), EM_FORMATRANGE, 1, LPARAM(&fr));
  // A null LPARAM draws nothing; it tells the control to drop what it cached for the device.
  SendMessage(r->Handle(), EM_FORMATRANGE, 0, 0);
  int red = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) {
      COLORREF c = GetPixel(mem, x, y);
      // The limits leave room for smoothed edges, while the white background fails on green and
      // blue.
      if (GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80) ++red;
    }
  EXPECT_GT(red, 10);
  // Narrower means taller: the words wrap.
  TRichDocument doc = r->Document();
  EXPECT_GT(MeasureRichText(mem, doc, 40), MeasureRichText(mem, doc, 400));
  // A bitmap must not be deleted while selected into a device context, so the old one goes back
  // first.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteObject(white);
  DeleteDC(mem);
}

// A parent form that notes the height asked for in each EN_REQUESTRESIZE, then lets the message
// take its usual way.
class ResizeWatcher : public TForm {
  RK4T_CLASS(ResizeWatcher, TForm)
 public:
  using TForm::TForm;
  std::vector<int> heights;

 protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_NOTIFY) {
      auto* n = reinterpret_cast<const NMHDR*>(M.LParam);
      if (n->code == EN_REQUESTRESIZE) {
        // NMHDR is the first member of REQRESIZE, so the same pointer can be read as the larger
        // structure once the code is known.
        auto* rr = reinterpret_cast<const REQRESIZE*>(M.LParam);
        heights.push_back(rr->rc.bottom - rr->rc.top);
      }
    }
    TForm::Dispatch(M);
  }
};
RK4T_PUBLISHED(ResizeWatcher)

TEST_F(RichEditTest, RequestResizeReportsTheHeightTheTextNeeds) {
  auto* f = NewForm<ResizeWatcher>();
  auto* r = new TRichEdit(f);
  r->SetParent(f);
  r->SetBounds(0, 0, 200, 40);
  f->Show();
  // The control sends this notification only when its event mask asks for it, so the mask is set
  // before any text goes in.
  SendMessage(r->Handle(), EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
  r->SetText("one");
  r->Lines()->Add("two");
  r->Lines()->Add("three");
  // At least two, not an exact count: the test needs a first and a last height to compare.
  ASSERT_GE(f->heights.size(), 2u);
  EXPECT_GT(f->heights.back(), f->heights.front());
  size_t n = f->heights.size();
  // Asks for a report though the text has not changed, and exactly one must come.
  SendMessage(r->Handle(), EM_REQUESTRESIZE, 0, 0);
  EXPECT_EQ(f->heights.size(), n + 1);
}

}  // namespace
