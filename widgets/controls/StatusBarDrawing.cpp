/*
 * Fills panel backgrounds and measures, shortens and draws panel text. DrawPanelText takes one of
 * two paths: the canvas's own text drawing, or GDI+ for anti-aliased text. Only on the second does
 * it call ShortenPath for a path and then CutToWidth if the text is still too wide; both work
 * through a measuring function passed in, so they need no canvas themselves.
 */
#include "widgets/controls/StatusBarDrawing.h"

#include <cmath>

#include "platform/forms/Screen.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/DrawingRoutines.h"

namespace advofficestatusbar {

void DrawVistaGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor MirrorColor,
                       TColor MirrorColorTo, bool Vertical, TColor BorderColor, bool Fill) {
  if (Fill && Color != clNone) {
    if (MirrorColor != clNone) {
      // An odd height gives the extra row to the second half: 21 rows split into 10 and 11.
      TRect first = R, second = R;
      if (Vertical) first.bottom = second.top = R.top + R.Height() / 2;
      else first.right = second.left = R.left + R.Width() / 2;
      ::DrawGradient(Canvas, Color, ColorTo, 128, first, !Vertical);
      ::DrawGradient(Canvas, MirrorColor, MirrorColorTo, 128, second, !Vertical);
    } else {
      ::DrawGradient(Canvas, Color, ColorTo, 128, R, !Vertical);
    }
  }
  // Drawn last so that the frame lies over the fill.
  if (BorderColor != clNone) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(BorderColor);
    Canvas->FrameRect(R);
  }
}

AnsiString ShortenPath(const TTextMeasure& Measure, const AnsiString& Path, double Width) {
  AnsiString folder, name = Path, drive;
  std::size_t slash = Path.rfind('\\');
  if (slash != AnsiString::npos) {
    folder = Path.substr(0, slash + 1);
    name = Path.substr(slash + 1);
  }
  if (folder.size() >= 2 && folder[1] == ':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  AnsiString text = drive + folder + name;
  // Every step drops a folder or the drive, so the steps end within the path's length.
  for (std::size_t guard = Path.size() + 2; guard > 0 && (!drive.empty() || !folder.empty()) &&
                                            Measure(text) > Width;
       --guard) {
    // No named folder is left here, so the drive goes next: C:\...\file.txt becomes ...\file.txt.
    if (folder == "\\...\\") {
      drive.clear();
      folder = "...\\";
    } else if (!folder.empty()) {
      if (folder == "\\") {
        folder.clear();
      } else {
        bool lead = folder[0] == '\\';
        if (lead) folder.erase(0, 1);
        if (folder.compare(0, 4, "...\\") == 0) folder.erase(0, 4);
        std::size_t p = folder.find('\\');
        folder = p == AnsiString::npos ? AnsiString() : "...\\" + folder.substr(p + 1);
        if (lead) folder.insert(0, "\\");
      }
    } else {
      drive.clear();
    }
    text = drive + folder + name;
  }
  return text;
}

AnsiString CutToWidth(const TTextMeasure& Measure, const AnsiString& Text, double Width, const AnsiString& Suffix) {
  // The width grows with the length, so halving finds what dropping one character at a time would.
  std::size_t lo = 0, hi = Text.size();
  while (lo < hi) {
    // Rounding up makes lo = mid always advance; with lo 3 and hi 4, rounding down would give 3
    // again and never end. A start of lo characters is known to fit, or lo is still 0.
    std::size_t mid = (lo + hi + 1) / 2;
    if (Measure(Text.substr(0, mid) + Suffix) <= Width) lo = mid;
    else hi = mid - 1;
  }
  return Text.substr(0, lo) + Suffix;
}

namespace {

bool FontListed(const AnsiString& Name) {
  if (!Screen) return true;
  return Screen->Fonts()->IndexOf(Name) >= 0;
}

// Rounds the edges, not the size: X 0.4 and Width 10.2 give 0 to 11, not 0 to 10.
TRect RoundBox(const TGPRectF& b) {
  return TRect(int(std::lround(b.X)), int(std::lround(b.Y)), int(std::lround(b.X + b.Width)),
               int(std::lround(b.Y + b.Height)));
}

}  // namespace

void DrawPanelText(TCanvas* Canvas, TAlignment Alignment, UINT Flags, const TRect& R, AnsiString Text, TFont* Font,
                   bool Enabled, bool Draw, TAntiAlias AntiAlias, bool Ellipsis, bool WordWrap, TRect& CalcRect) {
  CalcRect = TRect(0, 0, 0, 0);
  if (Text.empty()) return;
  Canvas->Font()->SetName(Font->GetName());
  if (AntiAlias == aaNone || !FontListed(Font->GetName())) {
    // The box is measured from 0, 0 on a single line, whatever R and Flags say, while the GDI+
    // path below measures from R's position.
    TRect calc(0, 0, 1000, 100);
    Canvas->TextRect(calc, Text, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    CalcRect = calc;
    if (Draw) {
      TRect r = R;
      Canvas->TextRect(r, Text, Flags);
    }
    return;
  }
  if (Flags & DT_PATH_ELLIPSIS)
    Text = ShortenPath([Canvas](const AnsiString& t) { return double(Canvas->TextWidth(t)); }, Text, R.Width());
  TGPGraphics graphics(Canvas->Handle());
  TGPFontFamily family(AnsiToWide(Font->GetName()));
  TGPFont font(&family, float(Font->GetSize()), FontStyleRegular, UnitPoint);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPRectF layout = MakeRect(float(R.left), float(R.top), float(R.Width()), float(R.Height()));
  TGPStringFormat format(0, 0);
  format.SetAlignment(Alignment == taRightJustify ? StringAlignmentFar
                      : Alignment == taCenter     ? StringAlignmentCenter
                                                  : StringAlignmentNear);
  format.SetLineAlignment(StringAlignmentCenter);
  format.SetHotkeyPrefix(HotkeyPrefixNone);
  TGPSolidBrush brush(Enabled ? ColorToARGB(Font->GetColor()) : ColorToARGB(TColor(0x808080)));
  graphics.SetTextRenderingHint(AntiAlias == aaClearType ? TextRenderingHintClearTypeGridFit
                                                         : TextRenderingHintAntiAlias);
  TGPRectF wide = MakeRect(layout.X, layout.Y, 1000.0f, layout.Height);
  TGPRectF box{};
  // Measuring inside layout would limit the width, so text that may have to be cut is measured
  // 1000 wide and an overrun shows as box.Width above layout.Width. CalcRect is taken before the
  // cut and so describes the uncut text.
  graphics.MeasureString(Text, -1, &font, (!Draw || (WordWrap && !Ellipsis)) ? layout : wide, &format, box);
  CalcRect = RoundBox(box);
  if (!Draw) return;
  if (box.Width > layout.Width && (Ellipsis || !WordWrap)) {
    auto measure = [&](const AnsiString& t) {
      TGPRectF b{};
      graphics.MeasureString(t, -1, &font, wide, &format, b);
      return double(b.Width);
    };
    Text = CutToWidth(measure, Text, layout.Width, Ellipsis ? "..." : "");
  }
  graphics.DrawString(Text, -1, &font, layout, &format, &brush);
}

}  // namespace advofficestatusbar
