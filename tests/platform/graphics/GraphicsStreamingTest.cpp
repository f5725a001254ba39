// Graphics in form resources: font character sets by name, picture and glyph bytes as "Data".
#include <gtest/gtest.h>

#include <memory>

#include "ImageFixtures.h"
#include "platform/classes/Filer.h"
#include "platform/graphics/Graphics.h"

namespace {

// A component with a font, as a form resource names it ("Font.Charset").
class TFontHolder : public TComponent {
  RK4T_CLASS(TFontHolder, TComponent)
 public:
  explicit TFontHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TFont* GetFont() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  RK4T_PROPERTY(Font);

 private:
  std::unique_ptr<TFont> font_ = std::make_unique<TFont>();
};

TEST(FontStreaming, CharsetReadsAndWritesByIdentifierOrNumber) {
  struct Case {
    const char* written;  // as read
    int value;
    const char* rewritten;  // as written back; null: not written (the default)
  } cases[] = {
      {"DEFAULT_CHARSET", 1, nullptr},
      {"ANSI_CHARSET", 0, "ANSI_CHARSET"},
      {"SYMBOL_CHARSET", 2, "SYMBOL_CHARSET"},
      {"RUSSIAN_CHARSET", 204, "RUSSIAN_CHARSET"},
      {"OEM_CHARSET", 255, "OEM_CHARSET"},
      {"EASTEUROPE_CHARSET", 238, "EASTEUROPE_CHARSET"},
      {"GREEK_CHARSET", 161, "GREEK_CHARSET"},
      {"SHIFTJIS_CHARSET", 128, "SHIFTJIS_CHARSET"},
      {"hangul_charset", 129, "HANGEUL_CHARSET"},
      {"russian_charset", 204, "RUSSIAN_CHARSET"},
      {"204", 204, "RUSSIAN_CHARSET"},
      {"99", 99, "99"},
      {"0", 0, "ANSI_CHARSET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TFontHolder h(nullptr);
    TextToComponent("object H: TFontHolder\r\n  Font.Charset = " + AnsiString(c.written) + "\r\nend\r\n", &h);
    EXPECT_EQ(h.GetFont()->GetCharset(), c.value);
    AnsiString text = ComponentToText(&h);
    if (c.rewritten)
      EXPECT_NE(text.find("  Font.Charset = " + AnsiString(c.rewritten) + "\r\n"), AnsiString::npos) << text;
    else
      EXPECT_EQ(text.find("Charset"), AnsiString::npos) << text;
    // And back through the binary form.
    TMemoryStream bin;
    WriteComponent(&bin, &h);
    bin.SetPosition(0);
    TFontHolder copy(nullptr);
    ReadComponent(&bin, &copy);
    EXPECT_EQ(copy.GetFont()->GetCharset(), c.value);
  }
  for (const char* bad : {"KLINGON_CHARSET", "256", "-1", "'RUSSIAN_CHARSET'"}) {
    TFontHolder h(nullptr);
    h.GetFont()->SetCharset(RUSSIAN_CHARSET);
    try {
      TextToComponent("object H: TFontHolder\r\n  Font.Charset = " + AnsiString(bad) + "\r\nend\r\n", &h);
      ADD_FAILURE() << bad;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), "Invalid property value on line 2") << bad;
    }
    EXPECT_EQ(h.GetFont()->GetCharset(), RUSSIAN_CHARSET) << bad;
  }
  // Through the run-time property access as well.
  TFont f;
  SetPropValue(&f, "Charset", Variant(AnsiString("EASTEUROPE_CHARSET")));
  EXPECT_EQ(f.GetCharset(), EASTEUROPE_CHARSET);
}

}  // namespace
