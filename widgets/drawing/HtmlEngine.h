#pragma once
// Inside the mini-HTML renderer (HtmlDraw.h is the interface): the state of one call and the line
// engine that both dialects share. Each line is laid out twice: a measuring pass takes the line's
// markup off the text and sizes it, then a drawing pass (or, with HitTest, a second measuring
// pass) runs over exactly that markup at the line's final place.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/HtmlMarkup.h"

namespace htmlrender {

enum class Dialect { Grid, Office };

// The parameters of one call; the outputs are copied back to the caller at the end.
struct Args {
  Dialect dialect = Dialect::Grid;
  TCanvas* Canvas = nullptr;
  TRect Rect;
  TCustomImageList* Images = nullptr;
  int XPos = 0, YPos = 0, FocusLink = -1, HoverLink = 0, ShadowOffset = 0;
  bool HitTest = false, MeasureOnly = false, Printing = false, KeepColors = false, BlinkOn = false;
  bool HoverStyle = false, WordWrap = false, MouseDown = false;
  double ResFactor = 1.0;
  TColor URLColor = clBlue, HoverColor = clNone, HoverFontColor = clNone, ShadowColor = clGray;
  THTMLPictureCache* PictureCache = nullptr;
  TPictureContainer* PictureContainer = nullptr;
  HWND WindowHandle = nullptr;
  int LineSpacing = 0;
  // Outputs (AnchorVal and ControlID are inputs too).
  AnsiString AnchorVal, StripVal, FocusAnchor, AnchorHint;
  int XSize = 0, YSize = 0, HyperLinks = 0, MouseLink = -1;
  TRect HoverRect, ControlRect;
  AnsiString ControlID, ControlValue, ControlType;
};

// The width a fragment measured at in the measuring call, offered to the drawing call of its
// line, which meets the same fragments in the same faces (underline apart, which is no width).
struct MeasuredFragment {
  AnsiString text;
  int height;
  TFontStyles style;  // without underline
  int natural;        // its width without an ellipsis, -1 when not known
};

// The values of one line, passed from its measuring call to its drawing call.
struct Line {
  int Width = 0, Height = 0, SubDrop = 0, SupLift = 0, TextLift = 0;
  bool AnchorHit = false, ControlHit = false;
  // The markup the measuring call consumed, for the drawing call: a view of the text while it is
  // one stretch of it, a copy once something (hidden text) was left out of it.
  std::string_view markupView;
  AnsiString markupCopy;
  bool markupCopied = false;
  void KeepMarkup(std::string_view piece) {
    if (piece.empty()) return;
    if (!markupCopied && (markupView.empty() || markupView.data() + markupView.size() == piece.data())) {
      markupView = markupView.empty() ? piece : std::string_view(markupView.data(), markupView.size() + piece.size());
      return;
    }
    if (!markupCopied) markupCopy.assign(markupView), markupCopied = true;
    markupCopy.append(piece);
  }
  void ClearMarkup() {
    markupView = {};
    markupCopy.clear();
    markupCopied = false;
  }
  std::vector<MeasuredFragment> measured;
  std::size_t nextMeasured = 0;
};

// No colour: a clear brush behind the text.
constexpr TColor kNoColor = clNone;
// Sizes and positions read from markup are kept within this many pixels, so no sum overflows.
constexpr int kMaxPixels = 1 << 20;
// Font sizes read from markup are kept within this many points either way.
constexpr int kMaxFontPoints = 500;

class Engine {
 public:
  explicit Engine(Args& a);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  bool Run(const AnsiString& text);

 private:
  // What one HTMLDrawLine call works on besides the call state.
  struct Pass {
    bool measuring;
    // The second call of a line: its markup is fixed and its rectangle is where the line goes, so
    // it alone hit-tests and it never wraps.
    bool positioned;
    TRect r;    // the line rectangle (its subscript drop taken off)
    TRect pen;  // the working rectangle; its left edge is the current x
    Line& ln;
    // The line's plain text so far: whether there is any, and its last character.
    bool plainSeen = false;
    char plainLast = 0;
    bool lineEnd = false, overflow = false, itemSeen = false;
    int trailing = 0;
  };

  // Both take what they consume off the front of text.
  void DrawLine(std::string_view& text, const TRect& lineRect, bool measuring, bool positioned, Line& ln);
  // The current x on the canvas: the measured width in measuring mode, the pen when drawing.
  int PenX(const Pass& p) const { return p.measuring ? p.r.left + p.ln.Width : p.pen.left; }
  void Fragment(Pass& p, std::string_view& text);
  // tag is the front of text up to and including its first ">" (TagText).
  void Tag(Pass& p, std::string_view text, std::string_view tag);

  // Tag families (HtmlTags.cpp).
  void Anchor(Pass& p, std::string_view tag, bool closing);
  // The anchor under the point ends on this line: its part here is the hover rectangle.
  void CloseHover(Pass& p);
  void Body(Pass& p, std::string_view tag);
  void OfficeBody(Pass& p, std::string_view tag);
  void Font(Pass& p, std::string_view tag, bool closing);
  void Paragraph(Pass& p, std::string_view tag, bool closing);
  void ListItem(Pass& p);
  void Rule(Pass& p);
  // Inline pictures and controls (HtmlInline.cpp).
  void Image(Pass& p, std::string_view tag);
  void Control(Pass& p, std::string_view tag);
  // Inline sources ("IDX:", "SSYS:", "LSYS:") drawn at the pen when draw, setting the control size.
  void InlinePicture(Pass& p, const AnsiString& src, bool draw);
  // A picture by any source, WIDTH and HEIGHT (both above 0 stretch it): sized, drawn when draw.
  void PlacePicture(Pass& p, const AnsiString& src, int w, int h, bool draw);
  // Whether the point lies over a picture or control of the control size at the pen, in a
  // positioned pass.
  bool Over(const Pass& p) const;
  void DrawControl(Pass& p, const TControlTag& ct, int width);
  // A picture object by name or address (added to the cache and loaded when new); null when none.
  THTMLPicture* FindPicture(const AnsiString& src);
  void TilePicture(THTMLPicture* pic, const TRect& area, bool once, bool rightAligned);
  // The hit test of a picture (ct null) or control at the pen, then the advance past it.
  void HitAndAdvance(Pass& p, const TControlTag* ct);

  // Text background: a colour paints behind text fragments; kNoColor leaves them transparent.
  void SetTextBackground(TColor c);
  void FillStrip(const TRect& r);  // a rectangle in the pen colour over the text background
  int GhHeight();
  // The height of text in the canvas font, which does not depend on the text.
  int TextHeight() { return Metrics().textHeight; }
  // What DrawTextEx with DT_CALCRECT and the call's flags gives for the fragment in rect, found
  // by plain measuring where the two cannot differ (no prefix, no tab, no ellipsis needed).
  // `known` is the fragment's plain width when the measuring call found it already (else -1).
  struct FaceMetrics;
  int FragmentWidth(const FaceMetrics& fm, const AnsiString& frag, const TRect& rect, int* natural = nullptr,
                    int known = -1);
  // What the measuring call found for the fragment of this source in this face, taken off the
  // line's list; null when the next one it found is another.
  const MeasuredFragment* TakeMeasured(Line& ln, std::string_view src);
  // The canvas takes this font unless it already has it.
  void UseFont(const TFont* f);
  TFont* CanvasFont() const { return C->Font(); }
  // Colours matter only to a pass that draws.
  void SetFontColor(TColor c) {
    if (drawing) CanvasFont()->SetColor(c);
  }
  void AddStyle(TFontStyle s, bool on);
  int DpiX(int v);
  int DpiY(int v);

  // Text the drawing pass has placed but not drawn yet: neighbouring fragments in one face and
  // background reach the canvas as one run, drawn when anything else is about to change or draw.
  struct PendingRun {
    AnsiString text;
    TRect rect;
    int right = 0;
    bool active = false;
  };
  void FlushRun();

  Args& A;
  TCanvas* C;
  PendingRun pending;
  bool drawing = false;     // the current pass draws
  bool secondPass = false;  // every line gets a placed pass after its measuring one
  bool office;
  TRect drawRect;
  // The canvas font on entry; the fonts a further line is measured and drawn from (the drawing
  // font of the first line is the entry font).
  TFont baseFont;
  std::optional<TFont> measureFont, drawFont;
  TColor entryBackground;
  TColor textBackground = kNoColor;
  bool inAnchor = false;
  AnsiString currentLink;
  int anchorCount = 0;
  int anchorStartX = 0, anchorStartTop = 0;
  bool pointerOverAnchor = false;
  TRect focusRect;
  int imageCount = 0, hoveredImage = -1;
  int listLevel = 0;
  TParagraphAlign align = paLeft;
  int indent = 0;
  bool paragraphBackground = false;
  TColor fontBgSlot = kNoColor, hiFontSlot = kNoColor, hiBgSlot = kNoColor, pBgSlot = kNoColor;
  TColor hoverBgSlot = kNoColor, hoverFontSlot = kNoColor;
  bool shadow = false, hidden = false, error = false, sub = false, sup = false;
  HFONT rotatedPrevious = nullptr;
  std::vector<HFONT> rotatedFonts;  // made by R tags; those still alive are freed at the end
  bool themed = false;
  UINT dtFlags = 0;
  int controlWidth = 0, controlHeight = 0;
  int lineOffset = 0;
  bool result = false;
  // The height of "gh" and the width of a blank per face and resolution, kept across calls.
  struct FaceMetrics {
    AnsiString name;
    int height = 0, dpi = 0;
    TFontStyles style;
    TFontCharset charset = 0;
    TFontPitch pitch = fpDefault;
    int textHeight = -1, blank = 0;
    std::uint64_t id = 0;  // names the face in the width cache
    std::uint64_t stamp = 0;  // the face stamp of the font it was found for last
  };
  const FaceMetrics& Metrics();
  // The width of a fragment as TextWidth gives it, remembered by face and text across calls: grids
  // draw the same cells again and again. A long fragment is measured each time: looking it up
  // would cost more than measuring it.
  int CachedWidth(const FaceMetrics& fm, const AnsiString& frag);
  int dpiY = 96;
};

}  // namespace htmlrender
