#pragma once
// Rich text without a window: character formats, a document of paragraphs and runs, the reader
// and writer of the rich-text format subset the grid's rich cells use (groups, font and colour
// tables, \b \i \ul \strike \fs \f \cf \super \sub \par \line \tab, \'hh and \u escapes), the plain
// text of a document, and painting a document into a rectangle of any device context.
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/graphics/Graphics.h"

struct TRichFormat {
  AnsiString FontName = "MS Sans Serif";
  int Size = 8;  // points
  TFontStyles Style;
  TColor Color = clWindowText;
  int YOffset = 0;  // twips: positive superscript, negative subscript
  bool operator==(const TRichFormat& o) const {
    return FontName == o.FontName && Size == o.Size && Style == o.Style && Color == o.Color && YOffset == o.YOffset;
  }
  bool operator!=(const TRichFormat& o) const { return !(*this == o); }
};

struct TRichRun {
  AnsiString Text;  // no line breaks; a tab is '\t'
  TRichFormat Format;
};

struct TRichParagraph {
  std::vector<TRichRun> Runs;
  TAlignment Alignment = taLeftJustify;
  AnsiString Text() const;
};

class TRichDocument {
 public:
  std::vector<TRichParagraph> Paragraphs;
  TRichFormat DefaultFormat;

  // Reads the rich-text format; text that is not rich text (no "{\rtf") becomes plain paragraphs.
  // Malformed input never throws: what can be read is kept.
  static TRichDocument Parse(std::string_view Rtf, const TRichFormat& Default = TRichFormat());
  static TRichDocument FromPlainText(std::string_view Text, const TRichFormat& Format = TRichFormat());
  static bool IsRtf(std::string_view Text);
  AnsiString ToRtf() const;
  // Paragraphs joined by CRLF.
  AnsiString PlainText() const;
  // Appends text in a format (CR, LF and CRLF start new paragraphs).
  void Append(std::string_view Text, const TRichFormat& Format);
  bool Empty() const;
};

// Plain text of rich text (rich text or not).
AnsiString RichTextToPlainText(std::string_view Rtf);

// Lays the document out in Rect (wrapping words at its width when WordWrap) and paints it on DC
// unless MeasureOnly. Returns the height the text takes.
int PaintRichText(HDC DC, const TRichDocument& Doc, const TRect& Rect, bool WordWrap = true, bool MeasureOnly = false);
// Height of the document laid out at Width.
int MeasureRichText(HDC DC, const TRichDocument& Doc, int Width, bool WordWrap = true);
// A font handle for a format (owned by the cache; valid while the program runs).
HFONT RichFont(const TRichFormat& Format, bool Script = false);
