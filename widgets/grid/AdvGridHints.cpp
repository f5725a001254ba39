// Cell hints of TAdvStringGrid: what CM_HINTSHOW shows for the cell under the mouse.
#include "platform/forms/Hints.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/HTMLHintWindow.h"
#include "widgets/grid/HTMLOutputs.h"
#include "widgets/gridservices/GridFooters.h"

namespace {
// A cell's text in a hint: lines of at most so many characters, at most so many lines.
constexpr std::size_t kHintLineChars = 200;
constexpr int kHintLines = 40;
}  // namespace

void TAdvStringGrid::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  bool canShow = true;
  if (info) ShowHintProc(info->HintStr, canShow, *info);
  Message.Result = canShow ? 0 : 1;
}

void TAdvStringGrid::ShowHintProc(AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo) {
  (void)CanShow;
  int c = -1, r = -1;
  MouseToCell(HintInfo.CursorPos.x, HintInfo.CursorPos.y, c, r);
  HintFontName() = GetFont()->GetName();
  if (c >= 0 && r >= 0) {
    FHintCell = TPoint(c, r);
    const TRect R = CellRect(c, r);
    const int real = RemapCol(c);
    TPoint pos = IsComment(real, r, HintStr) ? TPoint(R.right, R.top) : TPoint(R.left, R.bottom + 6);
    const AnsiString text = GetCellEx(real, r);
    const TTextType tt = TextType(text, FEnableHTML);
    if (tt == ttHTML && FAnchorHint) {
      THTMLOutputs o;
      const bool hit =
          HTMLDrawEx(Canvas(), text, R, FGridImages, HintInfo.CursorPos.x, HintInfo.CursorPos.y, -1, -1, 1, true, false,
                     false, false, false, false, FWordWrapEx, false, 1.0, FURLColor, clNone, clNone, clGray, o.Anchor,
                     o.Strip, o.FocusAnchor, o.AnchorHint, o.XSize, o.YSize, o.HyperLinks, o.MouseLink, o.HoverRect,
                     o.ControlRect, o.ControlID, o.ControlValue, o.ControlType, FPictureCache.get(), FPictureContainer,
                     HandleAllocated() ? Handle() : nullptr);
      if (hit && !o.Anchor.empty()) {
        AnsiString hint = o.AnchorHint.empty() ? o.Anchor : o.AnchorHint;
        if (OnAnchorHint) OnAnchorHint(this, r, real, hint);
        HintStr = hint;
        pos = TPoint(HintInfo.CursorPos.x + 8, HintInfo.CursorPos.y - 16);
      }
    }
    // The text itself: decoded for encoded Unicode, with markup only under HTMLHint; no more of it
    // than a hint window can show (a cell may hold megabytes).
    auto cellText = [&](bool decode) {
      AnsiString shown = tt == ttUnicode ? (decode ? WideToAnsi(DecodeWideStr(text)) : text)
                         : FHTMLHint    ? text
                                        : GetStrippedCell(c, r);
      return VisibleText(shown, kHintLineChars, kHintLines);
    };
    if (FHintShowCells && c >= FixedCols() && c <= ColCount() - FFixedRightCols - 1 && r >= FixedRows() &&
        r <= RowCount() - FFixedFooters - 1) {
      pos.y = R.top;
      HintStr = cellText(true);
    }
    if (FHintShowLargeText) {
      const TPoint size = GetCellTextSize(real, r, true);
      if (ColWidths(c) < size.x || RowHeights(r) < size.y) {
        pos.y = R.top;
        HintStr = cellText(false);
      }
    }
    // The floating footer's row asks its own hints.
    WideString wide;
    if (!(FFloatingFooter->GetVisible() && r == RowCount() - 1)) GetCellHint(c, r, HintStr, wide);
    const TTextType ht = TextType(HintStr, true);
    if (ht == ttHTML || ht == ttUnicode) HintInfo.HintWindowClass = THTMLHintWindow::StaticClass();
    HintInfo.HintPos = ClientToScreen(pos);
  }
  HintInfo.HintColor = FHintColor;
}
