/*
 * Keeps formatted text as a plain memo buffer plus two tables: FFormats, the distinct formats, and
 * FRuns, sorted start positions that each point to a format and hold until the next run. Entry 0
 * of FFormats is the default and covers text before the first run. Edits arrive through the
 * attribute objects, the EM_ messages or RTF and end up changing these tables; reading out,
 * printing and measuring go through a document rebuilt from them. Whatever changes a format must
 * also drop the cached widths and metrics that depend on it.
 */
#include "platform/forms/RichEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/forms/ThemePaint.h"
#include "platform/graphics/Gdi.h"

// ---- attributes -----------------------------------------------------------------------------------

TRichFormat TTextAttributes::Get() const {
  // The default attributes read entry 0. For the selection, a format set at a bare caret and not
  // yet typed with wins over the format of the character there, but just while the caret stays at
  // the position it was set for.
  if (!FSelection) return FEdit->FormatOf(0);
  if (FEdit->GetSelLength() == 0 && FEdit->FInsertFmt >= 0 && FEdit->FInsertPos == FEdit->GetSelStart())
    return FEdit->FormatOf(FEdit->FInsertFmt);
  return FEdit->FormatAt(FEdit->GetSelStart());
}

// Edit alters a format in place, so attributes it doesn't touch survive. The unnamed mask argument
// is ignored: what changes is decided by Edit alone.
void TTextAttributes::Change(const std::function<void(TRichFormat&)>& Edit, DWORD) {
  if (!FSelection) {
    // Changing entry 0 restyles the text before the first run and the runs that point to it, while
    // runs with other entries keep theirs. Widths are cached by index, so the cache must go
    // although the index stays the same.
    Edit(FEdit->FFormats[0]);
    FEdit->FWidths.clear();
    FEdit->FMetricsValid = false;
    FEdit->FRowWidth = -1;
    FEdit->Invalidate();
    return;
  }
  FEdit->ApplyFormat(FEdit->GetSelStart(), FEdit->GetSelLength(), Edit);
}

TColor TTextAttributes::GetColor() const { return Get().Color; }
void TTextAttributes::SetColor(TColor Value) { Change([&](TRichFormat& f) { f.Color = Value; }, CFM_COLOR); }
AnsiString TTextAttributes::GetName() const { return Get().FontName; }
void TTextAttributes::SetName(const AnsiString& Value) { Change([&](TRichFormat& f) { f.FontName = Value; }, CFM_FACE); }
int TTextAttributes::GetSize() const { return Get().Size; }
void TTextAttributes::SetSize(int Value) {
  Change([&](TRichFormat& f) { f.Size = std::clamp(Value, 1, 1638); }, CFM_SIZE);
}
// Points to pixels at 96 per inch, rounded to nearest: size 10 gives (960 + 36) / 72 = 13.
// SetHeight goes back the same way, (936 + 48) / 96 = 10, and drops the sign, so -13 and 13 mean
// the same size.
int TTextAttributes::GetHeight() const { return (Get().Size * 96 + 36) / 72; }
void TTextAttributes::SetHeight(int Value) { SetSize((std::abs(Value) * 72 + 48) / 96); }
TFontStyles TTextAttributes::GetStyle() const { return Get().Style; }
void TTextAttributes::SetStyle(TFontStyles Value) { Change([&](TRichFormat& f) { f.Style = Value; }, CFM_BOLD); }
int TTextAttributes::GetOffset() const { return Get().YOffset; }
void TTextAttributes::SetOffset(int Value) { Change([&](TRichFormat& f) { f.YOffset = Value; }, CFM_OFFSET); }

void TTextAttributes::Assign(const TPersistent* Source) {
  if (auto* a = dynamic_cast<const TTextAttributes*>(Source)) {
    // Copied out before the change, so the source may belong to this same edit. Every attribute is
    // taken over, the offset included; a TFont has no offset, so the branch below leaves the
    // present one alone.
    TRichFormat g = a->Get();
    Change([&](TRichFormat& f) { f = g; }, 0);
    return;
  }
  if (auto* font = dynamic_cast<const TFont*>(Source)) {
    Change([&](TRichFormat& f) {
      f.FontName = font->GetName();
      f.Size = font->GetSize();
      f.Style = font->GetStyle();
      f.Color = font->GetColor();
    }, 0);
    return;
  }
  TPersistent::Assign(Source);
}

// ---- the rich edit --------------------------------------------------------------------------------

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner),
      FSelAttributes(std::make_unique<TTextAttributes>(this, true)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, false)) {
  // Entry 0 must exist from the start, since an empty run list means that all text uses it.
  FFormats.push_back(BaseFormat());
}

TCustomRichEdit::~TCustomRichEdit() = default;

TRichFormat TCustomRichEdit::BaseFormat() const {
  TRichFormat f;
  f.FontName = GetFont()->GetName();
  f.Size = GetFont()->GetSize();
  f.Style = GetFont()->GetStyle();
  f.Color = GetFont()->GetColor();
  return f;
}

// Finds an equal format or appends a new one. Entries are not removed here, so indices held in
// FRuns stay valid, but appending may move the vector: don't hold a reference into FFormats across
// this call.
int TCustomRichEdit::FormatIndex(const TRichFormat& F) {
  for (size_t i = 0; i < FFormats.size(); ++i)
    if (FFormats[i] == F) return int(i);
  FFormats.push_back(F);
  return int(FFormats.size() - 1);
}

int TCustomRichEdit::FormatIndexAt(int Pos) const {
  // Finds the first run starting after Pos; the one before it covers Pos. With runs at 5 and 10,
  // position 7 belongs to the run at 5, and position 3 lies before them all and gets entry 0.
  auto it = std::upper_bound(FRuns.begin(), FRuns.end(), Pos, [](int p, const TRun& r) { return p < r.Start; });
  if (it == FRuns.begin()) return 0;
  return std::prev(it)->Fmt;
}

TRichFormat TCustomRichEdit::FormatAt(int Pos) const { return FFormats[size_t(FormatIndexAt(Pos))]; }

// Shifts the runs after an edit of the buffer. Start and Removed are looked up in the old runs,
// while the length is already the new one. Example: runs 4:1 and 8:2, three characters replaced by
// two at 6. The new text takes format 1 from the character before it, the text behind it keeps
// format 2 and now starts at 8, and the result is again 4:1, 8:2.
void TCustomRichEdit::TextChanged(int Start, int Removed, int Inserted) {
  // Inserted text takes the format waiting at the caret, else that of the character before it, so
  // typing at the end of a bold word stays bold.
  int fmtIns = (FInsertFmt >= 0 && FInsertPos == Start) ? FInsertFmt : FormatIndexAt(Start > 0 ? Start - 1 : Start);
  int fmtAfter = FormatIndexAt(Start + Removed);
  std::vector<TRun> out;
  for (const TRun& r : FRuns)
    if (r.Start < Start) out.push_back(r);
  if (Inserted > 0) out.push_back(TRun{Start, fmtIns});
  out.push_back(TRun{Start + Inserted, fmtAfter});
  for (const TRun& r : FRuns)
    if (r.Start > Start + Removed) out.push_back(TRun{r.Start + Inserted - Removed, r.Fmt});
  // Normalise: one run per start, no run repeating its predecessor's format, none past the end.
  int len = FBuffer.Length();
  FRuns.clear();
  for (size_t i = 0; i < out.size(); ++i) {
    // In an emptied text the run at 0 is kept, so what is typed next still has the format of the
    // deleted text.
    if (out[i].Start >= len && len > 0) break;
    if (i + 1 < out.size() && out[i + 1].Start == out[i].Start) continue;
    int prev = FRuns.empty() ? 0 : FRuns.back().Fmt;
    if (out[i].Fmt == prev) continue;
    FRuns.push_back(out[i]);
  }
  // The waiting format is used up by any edit. Further typing inherits it from the character just
  // inserted.
  FInsertFmt = -1;
  FInsertPos = -1;
}

// Applies Edit to a range, keeping the differences inside it. With text of 20 characters and one
// run 5:1, making 3 to 8 bold cuts at 3, 5 and 8: bold default from 3, bold format 1 from 5, plain
// format 1 again from 8. The range is clamped to the text first.
void TCustomRichEdit::ApplyFormat(int Start, int Count, const std::function<void(TRichFormat&)>& Edit) {
  int len = FBuffer.Length();
  Start = std::clamp(Start, 0, len);
  Count = std::clamp(Count, 0, len - Start);
  // With nothing selected no text changes; the format waits for the next insertion at this
  // position. Starting from a format already waiting here lets bold and then italic add up.
  if (Count == 0) {
    TRichFormat f = (FInsertFmt >= 0 && FInsertPos == Start) ? FFormats[size_t(FInsertFmt)]
                                                            : FormatAt(Start > 0 ? Start - 1 : Start);
    Edit(f);
    FInsertFmt = FormatIndex(f);
    FInsertPos = Start;
    return;
  }
  // Boundaries of every run inside the range, with the range's own ends.
  std::vector<int> cuts{Start, Start + Count};
  for (const TRun& r : FRuns)
    if (r.Start > Start && r.Start < Start + Count) cuts.push_back(r.Start);
  std::sort(cuts.begin(), cuts.end());
  std::vector<TRun> out;
  // The format behind the range has to be known before the runs are rebuilt, or the change would
  // spill over to the text after it.
  int after = FormatIndexAt(Start + Count);
  for (const TRun& r : FRuns)
    if (r.Start < Start) out.push_back(r);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    TRichFormat f = FFormats[size_t(FormatIndexAt(cuts[i]))];
    Edit(f);
    out.push_back(TRun{cuts[i], FormatIndex(f)});
  }
  out.push_back(TRun{Start + Count, after});
  for (const TRun& r : FRuns)
    if (r.Start > Start + Count) out.push_back(r);
  FRuns.clear();
  for (size_t i = 0; i < out.size(); ++i) {
    // A range reaching the end of the text leaves a closing run at the very end, which covers
    // nothing and is dropped.
    if (out[i].Start >= len) break;
    if (i + 1 < out.size() && out[i + 1].Start == out[i].Start) continue;
    int prev = FRuns.empty() ? 0 : FRuns.back().Fmt;
    if (out[i].Fmt == prev) continue;
    FRuns.push_back(out[i]);
  }
  FMetricsValid = false;
  FRowWidth = -1;  // widths changed: rows are measured again
  Invalidate();
  UpdateCaret();
}

void TCustomRichEdit::SetText(const AnsiString& Value) {
  // RTF source is parsed unless the control is in plain text mode; any other text loses all runs
  // and shows in the default format.
  if (!FPlainText && TRichDocument::IsRtf(Value)) {
    SetRichText(Value);
    return;
  }
  TCustomMemo::SetText(Value);
  FRuns.clear();
}

TRichDocument TCustomRichEdit::Document() const {
  TRichDocument d;
  d.DefaultFormat = FFormats[0];
  for (int l = 0; l < FBuffer.LineCount(); ++l) {
    // The empty line after a final break is no paragraph.
    if (l == FBuffer.LineCount() - 1 && l > 0 && FBuffer.Line(l).empty()) break;
    d.Paragraphs.emplace_back();
    const AnsiString& s = FBuffer.Line(l);
    int ls = FBuffer.LineStart(l);
    int p = 0;
    // Cuts the line wherever a run begins. A run may span several lines, so its end is limited to
    // the end of this one.
    while (p < int(s.size())) {
      int fmt = FormatIndexAt(ls + p);
      auto it = std::upper_bound(FRuns.begin(), FRuns.end(), ls + p, [](int v, const TRun& r) { return v < r.Start; });
      int end = it == FRuns.end() ? int(s.size()) : std::min(int(s.size()), it->Start - ls);
      d.Paragraphs.back().Runs.push_back(TRichRun{s.substr(size_t(p), size_t(end - p)), FFormats[size_t(fmt)]});
      p = end;
    }
  }
  return d;
}

AnsiString TCustomRichEdit::GetRichText() const { return Document().ToRtf(); }

void TCustomRichEdit::SetRichText(const AnsiString& Value) {
  // The default is reset before parsing because the parser starts from it: text without formatting
  // of its own then compares equal to entry 0 and needs no run.
  FFormats[0] = BaseFormat();
  TRichDocument d = TRichDocument::Parse(Value, FFormats[0]);
  // The memo's own SetText is named explicitly; the override here would test the text for RTF
  // again.
  TCustomMemo::SetText(d.PlainText());
  FRuns.clear();
  int pos = 0;
  int prev = 0;
  for (size_t pi = 0; pi < d.Paragraphs.size(); ++pi) {
    for (const TRichRun& r : d.Paragraphs[pi].Runs) {
      int f = FormatIndex(r.Format);
      // An empty piece makes no run, as it would share its start with the next one.
      if (f != prev && !r.Text.empty()) {
        FRuns.push_back(TRun{pos, f});
        prev = f;
      }
      pos += int(r.Text.size());
    }
    // The line break takes two positions in the buffer. After a first paragraph "abc" the second
    // one starts at 5; without this step all later runs would sit too early.
    pos += 2;
  }
  FMetricsValid = false;
  Invalidate();
}

// ---- metrics --------------------------------------------------------------------------------------

int TCustomRichEdit::CharWidthIn(int Fmt, unsigned char C) {
  // Tables grow with FFormats and are filled per format on first use. Clearing FWidths alone is
  // enough to have heights and ascents measured again too, since they are filled together.
  if (FWidths.size() < FFormats.size()) {
    FWidths.resize(FFormats.size());
    FHeights.resize(FFormats.size(), -1);
    FAscents.resize(FFormats.size(), 0);
  }
  auto& w = FWidths[size_t(Fmt)];
  if (w.empty()) {
    w.resize(256);
    HDC dc = CreateCompatibleDC(nullptr);
    const TRichFormat& f = FFormats[size_t(Fmt)];
    HGDIOBJ old = SelectObject(dc, RichFont(f, f.YOffset != 0));
    GetCharWidth32(dc, 0, 255, w.data());
    // Advance widths come from the font as drawn, but height and ascent from the normal one, so
    // raised or lowered text keeps the line metrics of its base size.
    SelectObject(dc, RichFont(f));
    TEXTMETRICA tm{};
    GetTextMetrics(dc, &tm);
    FHeights[size_t(Fmt)] = tm.tmHeight;
    FAscents[size_t(Fmt)] = tm.tmAscent;
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  return w[C];
}

void TCustomRichEdit::EnsureMetrics() {
  if (FMetricsValid) return;
  // The memo's own measurements come first and serve as the minimum for the line height and ascent
  // below.
  TCustomMemo::EnsureMetrics();
  FFormats[0] = FFormats.empty() ? BaseFormat() : FFormats[0];
  FWidths.clear();
  // The line is as tall as the tallest format in use.
  int h = FLineHeight, a = FAscent;
  // Formats no run refers to any more are skipped, so a large size once used doesn't keep the
  // lines tall. All lines share this one height.
  std::vector<bool> used(FFormats.size(), false);
  used[0] = true;
  for (const TRun& r : FRuns) used[size_t(r.Fmt)] = true;
  for (size_t i = 0; i < FFormats.size(); ++i) {
    if (!used[i]) continue;
    // Called for its side effect: it fills FHeights and FAscents for this format. The character
    // itself doesn't matter.
    CharWidthIn(int(i), 'x');
    h = std::max(h, FHeights[i]);
    a = std::max(a, FAscents[i]);
  }
  FLineHeight = h;
  FAscent = a;
}

int TCustomRichEdit::XOfCol(int Line, int Col) {
  EnsureMetrics();
  const AnsiString& s = FBuffer.Line(Line);
  int ls = FBuffer.LineStart(Line);
  Col = std::clamp(Col, 0, int(s.size()));
  int x = 0;
  for (int i = 0; i < Col; ++i) x += CharWidthIn(FormatIndexAt(ls + i), static_cast<unsigned char>(s[size_t(i)]));
  return x;
}

int TCustomRichEdit::ColOfX(int Line, int X) {
  EnsureMetrics();
  const AnsiString& s = FBuffer.Line(Line);
  int ls = FBuffer.LineStart(Line);
  int x = 0;
  for (int i = 0; i < int(s.size()); ++i) {
    int w = CharWidthIn(FormatIndexAt(ls + i), static_cast<unsigned char>(s[size_t(i)]));
    // The left half of a character gives its own column, the right half the next. For a width of
    // 7, offsets 0 to 3 stay and 4 to 6 move on. An X left of the text gives 0, one beyond it the
    // line's length.
    if (X < x + (w + 1) / 2) return i;
    x += w;
  }
  return int(s.size());
}

// ---- painting -------------------------------------------------------------------------------------

int TCustomRichEdit::CharWidthAt(int Line, int Col) {
  return CharWidthIn(FormatIndexAt(FBuffer.LineStart(Line) + Col), static_cast<unsigned char>(FBuffer.Line(Line)[size_t(Col)]));
}

void TCustomRichEdit::DrawLine(TCanvas* C, int Line, int FromCol, int ToCol, int Y, int SelA, int SelB, bool ShowSel) {
  HDC dc = C->Handle();
  const AnsiString& s = FBuffer.Line(Line);
  int ls = FBuffer.LineStart(Line);
  int x = PosFromChar(ls + FromCol).x;
  SetBkMode(dc, TRANSPARENT);
  int i = FromCol;
  TRect r = GetEditRect();
  // Draws the longest stretches that share format and selection state. With a format change at 4
  // and columns 2 to 6 selected, ten columns come out as 0-2, 2-4, 4-6 and 6-10. Stretches outside
  // the edit rectangle aren't drawn but still advance x.
  while (i < ToCol) {
    int fmt = FormatIndexAt(ls + i);
    bool sel = ShowSel && SelA != SelB && ls + i >= SelA && ls + i < SelB;
    int j = i + 1;
    while (j < ToCol && FormatIndexAt(ls + j) == fmt && (ShowSel && SelA != SelB && ls + j >= SelA && ls + j < SelB) == sel) ++j;
    int w = 0;
    for (int k = i; k < j; ++k) w += CharWidthIn(fmt, static_cast<unsigned char>(s[size_t(k)]));
    if (x + w >= r.left && x <= r.right) {
      const TRichFormat& f = FFormats[size_t(fmt)];
      if (sel) formspaint::FillRect(dc, TRect(x, Y, x + w, Y + FLineHeight), ColorToRGB(clHighlight));
      SetTextColor(dc, sel ? ColorToRGB(clHighlightText) : ColorToRGB(GetEnabled() ? f.Color : clGrayText));
      bool script = f.YOffset != 0;
      SelectObject(dc, RichFont(f, script));
      int ascent = FAscents.size() > size_t(fmt) ? FAscents[size_t(fmt)] : FAscent;
      // Puts all pieces on one baseline: with a line ascent of 20, a piece with ascent 12 starts 8
      // pixels lower. An offset then moves it by a third of its ascent, here 4 pixels; just the
      // sign of YOffset counts.
      int y = Y + FAscent - ascent;
      if (script) y += f.YOffset > 0 ? -ascent / 3 : ascent / 3;
      AnsiString piece = s.substr(size_t(i), size_t(j - i));
      for (char& ch : piece)
        if (static_cast<unsigned char>(ch) < 32) ch = ' ';
      TextOutA(dc, x, y, piece.data(), int(piece.size()));
    }
    x += w;
    i = j;
  }
}

int TCustomRichEdit::PaintTo(HDC DC, const TRect& Rect, bool Render) {
  return PaintRichText(DC, Document(), Rect, true, !Render);
}

int TCustomRichEdit::ContentHeight() {
  HDC dc = CreateCompatibleDC(nullptr);
  // The width is kept at 1 or more, as the edit rectangle may be empty in a very small control.
  int h = MeasureRichText(dc, Document(), std::max(1, GetEditRect().Width()), GetWordWrap());
  DeleteDC(dc);
  return h;
}

void TCustomRichEdit::RequestResize() {
  if (!FHandle) return;
  HWND parent = ::GetParent(FHandle);
  if (!parent) return;
  REQRESIZE rr;
  rr.nmhdr.hwndFrom = FHandle;
  rr.nmhdr.idFrom = UINT_PTR(GetWindowLongPtr(FHandle, GWLP_ID));
  rr.nmhdr.code = EN_REQUESTRESIZE;
  TRect r = GetClientRect();
  // Proposes the present client width with the height the content needs. The structure may live on
  // the stack because SendMessage returns after the parent has handled it.
  r.bottom = r.top + ContentHeight();
  rr.rc = r;
  SendMessage(parent, WM_NOTIFY, rr.nmhdr.idFrom, LPARAM(&rr));
}

void TCustomRichEdit::Change() {
  TCustomMemo::Change();
  if (FEventMask & ENM_REQUESTRESIZE) RequestResize();
}

void TCustomRichEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case EM_SETCHARFORMAT: {
      auto* cf = reinterpret_cast<const CHARFORMATA*>(Message.LParam);
      if (!cf) { Message.Result = 0; return; }
      // Changes just the attributes named in dwMask; for the styles, dwEffects then says whether
      // each is switched on or off. Heights arrive in twips, 20 to the point, so 240 becomes size
      // 12. The face name may fill its array without a terminator, hence strnlen.
      auto edit = [cf](TRichFormat& f) {
        auto style = [&](DWORD mask, DWORD effect, TFontStyle s) {
          if (!(cf->dwMask & mask)) return;
          if (cf->dwEffects & effect) f.Style.Include(s);
          else f.Style.Exclude(s);
        };
        style(CFM_BOLD, CFE_BOLD, fsBold);
        style(CFM_ITALIC, CFE_ITALIC, fsItalic);
        style(CFM_UNDERLINE, CFE_UNDERLINE, fsUnderline);
        style(CFM_STRIKEOUT, CFE_STRIKEOUT, fsStrikeOut);
        if (cf->dwMask & CFM_SIZE && cf->yHeight > 0) f.Size = std::clamp(int(cf->yHeight / 20), 1, 1638);
        if (cf->dwMask & CFM_COLOR) f.Color = (cf->dwEffects & CFE_AUTOCOLOR) ? clWindowText : static_cast<TColor>(cf->crTextColor);
        if (cf->dwMask & CFM_FACE) f.FontName = AnsiString(cf->szFaceName, strnlen(cf->szFaceName, sizeof cf->szFaceName));
        if (cf->dwMask & CFM_OFFSET) f.YOffset = int(cf->yOffset);
      };
      if (Message.WParam & SCF_ALL) ApplyFormat(0, FBuffer.Length(), edit);
      else if (Message.WParam & SCF_SELECTION) ApplyFormat(GetSelStart(), GetSelLength(), edit);
      else {
        edit(FFormats[0]);
        FWidths.clear();
        FMetricsValid = false;
        Invalidate();
      }
      Message.Result = 1;
      return;
    }
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMATA*>(Message.LParam);
      if (!cf) { Message.Result = 0; return; }
      TRichFormat f = FFormats[0];
      if (Message.WParam & SCF_SELECTION) {
        // Same precedence as for the selection attributes. A selection with mixed formats reports
        // the format at its start.
        f = (GetSelLength() == 0 && FInsertFmt >= 0 && FInsertPos == GetSelStart()) ? FFormats[size_t(FInsertFmt)] : FormatAt(GetSelStart());
      }
      cf->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET;
      cf->dwEffects = (f.Style.Contains(fsBold) ? CFE_BOLD : 0) | (f.Style.Contains(fsItalic) ? CFE_ITALIC : 0) |
                      (f.Style.Contains(fsUnderline) ? CFE_UNDERLINE : 0) | (f.Style.Contains(fsStrikeOut) ? CFE_STRIKEOUT : 0);
      cf->yHeight = f.Size * 20;
      cf->yOffset = f.YOffset;
      cf->crTextColor = ColorToRGB(f.Color);
      snprintf(cf->szFaceName, sizeof cf->szFaceName, "%s", f.FontName.c_str());
      Message.Result = LRESULT(cf->dwMask);
      return;
    }
    case EM_FORMATRANGE: {
      auto* fr = reinterpret_cast<FORMATRANGE*>(Message.LParam);
      if (!fr) { Message.Result = 0; return; }  // frees what was cached: nothing is
      // Twips to device pixels at 96 per inch.
      auto px = [](LONG tw) { return int((tw * 96 + (tw >= 0 ? 720 : -720)) / 1440); };
      TRect r(px(fr->rc.left), px(fr->rc.top), px(fr->rc.right), px(fr->rc.bottom));
      int h = PaintRichText(fr->hdc ? fr->hdc : fr->hdcTarget, Document(), r, true, Message.WParam == 0);
      // Reports the height used back in twips, 15 to the pixel: 40 pixels become 600. A zero
      // WParam measures without drawing.
      fr->rc.bottom = fr->rc.top + LONG(h) * 1440 / 96;
      int len = FBuffer.Length();
      Message.Result = fr->chrg.cpMax < 0 || fr->chrg.cpMax > len ? len : fr->chrg.cpMax;
      return;
    }
    // The old mask is the answer, so it must be read before the new one is stored.
    case EM_SETEVENTMASK: Message.Result = LRESULT(FEventMask); FEventMask = DWORD(Message.LParam); return;
    case EM_GETEVENTMASK: Message.Result = LRESULT(FEventMask); return;
    case EM_REQUESTRESIZE: RequestResize(); return;
    case CM_FONTCHANGED:
      TCustomMemo::Dispatch(Message);
      // The default format follows the control's font and replaces changes made through the
      // default attributes. Formats that runs hold under other entries stay as they are.
      FFormats[0] = BaseFormat();
      FWidths.clear();
      FMetricsValid = false;
      return;
    default: break;
  }
  TCustomMemo::Dispatch(Message);
}

RK4T_PUBLISHED(TTextAttributes)
RK4T_PUBLISHED(TCustomRichEdit)
RK4T_PUBLISHED(TRichEdit)
