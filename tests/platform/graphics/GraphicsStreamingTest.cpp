// Graphics in form resources: font character sets by name, picture and glyph bytes as "Data".
#include <gtest/gtest.h>

#include <cstring>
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
  // The setter copies into the font the holder already owns, so font_ is never replaced and the
  // caller keeps its own TFont.
  void SetFont(TFont* v) { font_->Assign(v); }
  RK4T_PROPERTY(Font);

 private:
  std::unique_ptr<TFont> font_ = std::make_unique<TFont>();
};
RK4T_PUBLISHED(TFontHolder)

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
  // Each case goes from text to component, back to text, and then through the binary form into a
  // second component. "hangul_charset", for example, is read in lower case as 129 and written back
  // as HANGEUL_CHARSET, while 99 has no identifier and stays a number.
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
    // The write leaves the stream at its end, so it must be rewound or the read would find
    // nothing.
    bin.SetPosition(0);
    TFontHolder copy(nullptr);
    ReadComponent(&bin, &copy);
    EXPECT_EQ(copy.GetFont()->GetCharset(), c.value);
  }
  // 256 and -1 lie just outside the range of one byte, and the quoted name is a string where an
  // identifier is expected.
  for (const char* bad : {"KLINGON_CHARSET", "256", "-1", "'RUSSIAN_CHARSET'"}) {
    TFontHolder h(nullptr);
    // Starting from a charset that is not the default shows both kinds of damage: a bad value
    // stored, and a refused value that resets the property to DEFAULT_CHARSET.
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

// A component with a picture and a bitmap property, as an image control and a glyph button have.
class TPictureHolder : public TComponent {
  RK4T_CLASS(TPictureHolder, TComponent)
 public:
  explicit TPictureHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TPicture* GetPicture() const { return picture_.get(); }
  // As with the font, the contents are copied and the holder's own TPicture stays in place, so
  // pointers from GetPicture() remain valid across a read.
  void SetPicture(TPicture* v) { picture_->Assign(v); }
  TBitmap* GetGlyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* v) { glyph_->Assign(v); }
  RK4T_PROPERTY(Picture);
  RK4T_PROPERTY(Glyph);

 private:
  std::unique_ptr<TPicture> picture_ = std::make_unique<TPicture>();
  std::unique_ptr<TBitmap> glyph_ = std::make_unique<TBitmap>();
};
RK4T_PUBLISHED(TPictureHolder)

std::string Bytes(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

AnsiString Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  AnsiString out;
  // The loop variable has to be unsigned: with a signed char a byte such as 0x89 would be
  // negative, and c >> 4 would index before the start of digits. As written, 0x89 gives 8 and then
  // 9.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The bytes of one streamed property, as written.
std::string StreamedData(TComponent* c, const char* name) {
  // The component is turned into a property list in memory, without a target stream, so a test can
  // look at one property's raw bytes apart from the text or binary encoding around them.
  TWriter w(nullptr, true);
  TStreamObject o = w.BuildObject(c);
  for (const TStreamProp& p : o.Props)
    if (p.Name == name) {
      // This check is non-fatal because a Google Test ASSERT cannot be used in a function that
      // returns a value. The bytes are returned even when the type is wrong.
      EXPECT_EQ(p.Value.Type, vaBinary);
      return p.Value.Str;
    }
  // The marker stands for a property that was not written at all, which differs from one written
  // with empty data. The tests of empty pictures compare against it.
  return "<none>";
}

// Writes one holder and reads the result into the other through a single stream. The same flag
// picks writer and reader, so the two forms are never mixed.
void RoundTrip(TPictureHolder& from, TPictureHolder& to, bool text) {
  TMemoryStream s;
  if (text)
    WriteComponentText(&s, &from);
  else
    WriteComponent(&s, &from);
  s.SetPosition(0);
  if (text)
    ReadComponentText(&s, &to);
  else
    ReadComponent(&s, &to);
}

// Draws the graphic onto a bitmap of its own size and reads the corner back, which compares images
// of different classes without knowing how each one stores its pixels. The graphic must not be
// null.
COLORREF TopLeft(TGraphic* g) {
  TBitmap target;
  target.SetSize(g->Width(), g->Height());
  target.Canvas()->Draw(0, 0, g);
  return ColorToRGB(target.Canvas()->Pixels(0, 0));
}

TEST(PictureStreaming, EveryKindComesBackThroughBothFormsInTheLibraryLayout) {
  struct Case {
    const char* kind;
    std::vector<unsigned char> file;
    TClass cls;
  } cases[] = {
      {"bmp", fixtures::Bmp(), TBitmap::StaticClass()},
      {"png", fixtures::Png(), TPngImage::StaticClass()},
      {"jpeg", fixtures::Jpeg(), TJPEGImage::StaticClass()},
      {"gif", fixtures::Gif(), TGIFImage::StaticClass()},
  };
  for (const Case& c : cases) {
    TPictureHolder h(nullptr);
    h.SetName("H");
    TMemoryStream in;
    in.WriteBuffer(c.file.data(), int(c.file.size()));
    in.SetPosition(0);
    // The stream carries no file name or extension, so the class checked next has to be found from
    // the bytes themselves.
    h.GetPicture()->LoadFromStream(&in);
    ASSERT_EQ(h.GetPicture()->Graphic()->ClassType(), c.cls) << c.kind;
    // Class name as a short string, then the graphic's own data.
    std::string data = StreamedData(&h, "Picture.Data");
    std::string name = c.cls->Name;
    // This has to be fatal: the substr calls below rely on the length byte, the whole name and at
    // least one byte of data being there. For TBitmap that means more than 8 bytes.
    ASSERT_GT(data.size(), name.size() + 1) << c.kind;
    EXPECT_EQ(static_cast<unsigned char>(data[0]), name.size()) << c.kind;
    EXPECT_EQ(data.substr(1, name.size()), name) << c.kind;
    std::string own = data.substr(1 + name.size());
    if (c.cls == TBitmap::StaticClass()) {
      ASSERT_GE(own.size(), 6u);
      // The length is stored low byte first. Each char goes through uint8_t so that values from
      // 0x80 up do not sign-extend, and the top byte is widened to 32 bits before the shift so
      // that it cannot run into the sign bit of an int.
      std::uint32_t size = std::uint8_t(own[0]) | std::uint8_t(own[1]) << 8 | std::uint8_t(own[2]) << 16 |
                           std::uint32_t(std::uint8_t(own[3])) << 24;
      // The size does not count its own four bytes: a 70-byte BMP file is stored as 46 00 00 00
      // followed by the file, 74 bytes in all.
      EXPECT_EQ(size, own.size() - 4);
      EXPECT_EQ(own.substr(4, 2), "BM");
    } else {
      EXPECT_EQ(own, Bytes(c.file)) << c.kind << ": the file's own bytes, unchanged";
    }
    for (bool text : {true, false}) {
      SCOPED_TRACE(std::string(c.kind) + (text ? " text" : " binary"));
      TPictureHolder back(nullptr);
      RoundTrip(h, back, text);
      TGraphic* g = back.GetPicture()->Graphic();
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->ClassType(), c.cls);
      EXPECT_EQ(g->Width(), h.GetPicture()->Width());
      EXPECT_EQ(g->Height(), h.GetPicture()->Height());
      EXPECT_EQ(TopLeft(g), TopLeft(h.GetPicture()->Graphic()));
      EXPECT_EQ(StreamedData(&back, "Picture.Data"), data);
      // Both frames must survive, which shows that the whole file travelled and not just the
      // picture on display.
      if (auto* gif = dynamic_cast<TGIFImage*>(g)) { EXPECT_EQ(gif->FrameCount(), 2); }
    }
  }
}

TEST(PictureStreaming, IconsGlyphsAndEmptyPictures) {
  TPictureHolder h(nullptr);
  h.SetName("H");
  // Empty: nothing written.
  EXPECT_EQ(StreamedData(&h, "Picture.Data"), "<none>");
  EXPECT_EQ(StreamedData(&h, "Glyph.Data"), "<none>");
  EXPECT_EQ(ComponentToText(&h).find("Data"), AnsiString::npos);

  TBitmap src;
  src.SetSize(16, 16);
  src.Canvas()->Brush()->SetColor(clFuchsia);
  src.Canvas()->FillRect(TRect(0, 0, 16, 16));
  src.Canvas()->Brush()->SetColor(clBlue);
  // The blue square covers pixels 4 to 11 both ways, so the point (8, 8) tested below lies inside
  // it and the corners keep the transparent fuchsia.
  src.Canvas()->FillRect(TRect(4, 4, 12, 12));
  src.SetTransparent(true);
  h.GetPicture()->Icon()->Assign(&src);
  h.GetGlyph()->Assign(&src);
  // Naming a colour also switches the glyph from tmAuto to tmFixed. Both settings are expected
  // back after the round trip.
  h.GetGlyph()->SetTransparentColor(clFuchsia);
  // An icon's own data is its .ico file.
  std::string data = StreamedData(&h, "Picture.Data");
  // The length byte 5 comes before the name. The hex escape ends at the T because T is not a hex
  // digit; a class name starting with A to F would be swallowed by it.
  EXPECT_EQ(data.substr(0, 6), std::string("\x05TIcon", 6));
  // An .ico file starts with a zero word and then the type word 1, low byte first. The explicit
  // length of 4 is needed because the literal would otherwise end at its first zero byte.
  EXPECT_EQ(data.substr(6, 4), std::string("\0\0\1\0", 4));
  // A bitmap property alone carries the bitmap's own data, no class name.
  std::string glyph = StreamedData(&h, "Glyph.Data");
  EXPECT_EQ(glyph.substr(4, 2), "BM");
  for (bool text : {true, false}) {
    SCOPED_TRACE(text ? "text" : "binary");
    TPictureHolder back(nullptr);
    back.GetPicture()->Bitmap()->SetSize(3, 3);  // replaced by what is read
    RoundTrip(h, back, text);
    auto* icon = dynamic_cast<TIcon*>(back.GetPicture()->Graphic());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 16);
    TBitmap onWhite;
    onWhite.SetSize(16, 16);
    onWhite.Canvas()->Draw(0, 0, icon);
    EXPECT_EQ(onWhite.Canvas()->Pixels(8, 8), clBlue);
    EXPECT_EQ(back.GetGlyph()->Width(), 16);
    EXPECT_EQ(back.GetGlyph()->Canvas()->Pixels(8, 8), clBlue);
    EXPECT_EQ(back.GetGlyph()->GetTransparentMode(), tmFixed);
    EXPECT_EQ(back.GetGlyph()->GetTransparentColor(), clFuchsia);
    // Comparing the full text covers what the checks above do not name, since any published value
    // lost on the way would change it.
    EXPECT_EQ(ComponentToText(&back), ComponentToText(&h));
  }
  // A picture emptied in code writes nothing again.
  h.GetPicture()->SetGraphic(nullptr);
  EXPECT_EQ(StreamedData(&h, "Picture.Data"), "<none>");
}

TEST(PictureStreaming, AGlyphWrittenInHexInAFormResource) {
  // 2 x 2, 24 bits: red and green on top, blue and white below (rows stored bottom-up).
  const char* text =
      "object Button: TPictureHolder\n"
      "  Glyph.Data = {\n"
      "    46000000424D4600000000000000360000002800000002000000020000000100\n"
      "    18000000000010000000130B0000130B00000000000000000000FF0000FFFFFF\n"
      "    00000000FF00FF000000}\n"
      "end\n";
  TPictureHolder h(nullptr);
  // The first four bytes, 46000000, give the length 70 of the BMP that follows: 54 bytes of
  // headers and two rows of 8. A row is two pixels of three bytes in blue, green, red order,
  // padded from 6 bytes to a multiple of four, so FF0000 is blue and 0000FF is red.
  TextToComponent(text, &h);
  TBitmap* g = h.GetGlyph();
  ASSERT_EQ(g->Width(), 2);
  ASSERT_EQ(g->Height(), 2);
  EXPECT_EQ(g->Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(g->Canvas()->Pixels(1, 0), clLime);
  EXPECT_EQ(g->Canvas()->Pixels(0, 1), clBlue);
  EXPECT_EQ(g->Canvas()->Pixels(1, 1), clWhite);
  EXPECT_EQ(g->GetTransparentMode(), tmAuto);
  // The text names no picture, so reading the glyph must leave that property empty.
  EXPECT_EQ(h.GetPicture()->Graphic(), nullptr);
}

TEST(PictureStreaming, CorruptOrTruncatedDataIsRefusedAndKeepsWhatWasThere) {
  std::string bmp = Bytes(fixtures::Bmp());
  // The length goes into the low byte alone, with three zero bytes after it. This gives the true
  // size only while the fixture BMP is shorter than 256 bytes, so a larger fixture needs all four
  // bytes filled in.
  std::string size4 = std::string(1, char(bmp.size())) + std::string(3, '\0');
  struct Case {
    const char* what;
    const char* prop;
    // Held as std::string because the data may contain zero bytes. Cases with zeros inside a
    // literal pass their length, such as 16 for the name's length byte, 7 letters, 4 size bytes
    // and "abcd".
    std::string bytes;
    const char* message;  // without " on line 2"
  } cases[] = {
      {"nothing", "Picture.Data", "", "Picture data is truncated"},
      {"a cut class name", "Picture.Data", "\x07TBit", "Picture data is truncated"},
      {"an unknown class", "Picture.Data", "\x07TFoobarBM", "Picture data names an unknown graphic class TFoobar"},
      {"no class but bytes", "Picture.Data", std::string("\0BM", 3), "Picture data names no graphic class"},
      {"a bitmap without its size", "Picture.Data", "\x07TBitmap\x10", "Bitmap data is truncated"},
      {"a bitmap shorter than its size", "Picture.Data", "\x07TBitmap" + size4 + bmp.substr(0, 20),
       "Bitmap data is truncated"},
      {"a bitmap size past 2 GB", "Picture.Data", "\x07TBitmap\xFF\xFF\xFF\xFF" + bmp, "Bitmap data is truncated"},
      {"no image in a bitmap", "Picture.Data", std::string("\x07TBitmap\x04\0\0\0abcd", 16), "Bitmap image is not valid"},
      {"no image in an icon", "Picture.Data", "\x05TIconxyz", "Icon image is not valid"},
      {"a glyph without its size", "Glyph.Data", "\x01\x02", "Bitmap data is truncated"},
      {"a glyph shorter than its size", "Glyph.Data", size4 + bmp.substr(0, bmp.size() - 1), "Bitmap data is truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPictureHolder h(nullptr);
    // The picture and the glyph get different sizes before the read, so the widths 5 and 7
    // afterwards show that a refused value changed neither property.
    h.GetPicture()->Bitmap()->SetSize(5, 6);
    h.GetGlyph()->SetSize(7, 8);
    try {
      TextToComponent("object H: TPictureHolder\n  " + AnsiString(c.prop) + " = {" + Hex(c.bytes) + "}\nend\n", &h);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), AnsiString(c.message) + " on line 2");
    }
    EXPECT_EQ(h.GetPicture()->Width(), 5);
    EXPECT_EQ(h.GetGlyph()->Width(), 7);
  }
  // Bytes that no decoder takes, for each kind named.
  for (const char* cls : {"TPngImage", "TJPEGImage", "TGIFImage"}) {
    // The data opens with the PNG signature, so for TPngImage the class and the first bytes agree
    // and the refusal has to come from what follows them.
    std::string data = std::string(1, char(std::strlen(cls))) + cls + "\x89PNG\r\n\x1a\n garbage";
    TPictureHolder h(nullptr);
    try {
      TextToComponent("object H: TPictureHolder\n  Picture.Data = {" + Hex(data) + "}\nend\n", &h);
      ADD_FAILURE() << cls;
    } catch (const EReadError& e) {
      // rfind with position 0 matches at the start alone, making this a prefix test. The rest of
      // the message is left open because it depends on the decoder.
      EXPECT_EQ(e.Message().rfind("Image is not valid: ", 0), 0u) << e.Message();
    }
    EXPECT_EQ(h.GetPicture()->Graphic(), nullptr);
  }
  // Every cut of valid data and every flipped byte of its head is either read or refused, never a crash.
  TPictureHolder src(nullptr);
  src.GetPicture()->Bitmap()->Assign(nullptr);
  TMemoryStream in;
  in.WriteBuffer(bmp.data(), int(bmp.size()));
  in.SetPosition(0);
  src.GetPicture()->LoadFromStream(&in);
  std::string whole = StreamedData(&src, "Picture.Data");
  int refused = 0;
  // Only EReadError counts as a refusal. Any other exception leaves the lambda and fails the test,
  // so decoder errors must arrive converted to that type.
  auto attempt = [&](const std::string& bytes) {
    TPictureHolder h(nullptr);
    try {
      TextToComponent("object H: TPictureHolder\n  Picture.Data = {" + Hex(bytes) + "}\nend\n", &h);
    } catch (const EReadError&) {
      ++refused;
    }
  };
  for (size_t cut = 0; cut < whole.size(); ++cut) attempt(whole.substr(0, cut));
  // The count has to be checked before the next loop, which also goes through attempt. Flipped
  // bytes may be read or refused, so their outcome is not counted on.
  EXPECT_EQ(refused, int(whole.size()));  // every cut is short of the bitmap's size
  // The first 12 bytes are the name's length, "TBitmap" and the size, so 70 bytes reach 58 bytes
  // into the BMP and cover its file header and the start of what follows.
  for (size_t i = 0; i < 70 && i < whole.size(); ++i) {
    std::string bad = whole;
    // All eight bits are inverted: the leading 07 becomes F8 and claims a class name of 248 bytes.
    bad[i] = char(~bad[i]);
    attempt(bad);
  }
}

TEST(ImageListStreaming, TheImagesTravelInTheFormResourceWithTheirAlpha) {
  TImageList list(nullptr);
  list.SetWidth(8);
  list.SetHeight(6);
  TBitmap strip;
  strip.SetSize(24, 6);
  strip.Canvas()->Brush()->SetColor(clFuchsia);
  strip.Canvas()->FillRect(TRect(0, 0, 24, 6));
  const TColor colours[3] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) {
    strip.Canvas()->Brush()->SetColor(colours[i]);
    strip.Canvas()->FillRect(TRect(i * 8 + 2, 1, i * 8 + 6, 5));
  }
  // The list cuts the 24-pixel strip into images of its own width, 24 / 8 = 3, and fuchsia becomes
  // the transparent part of each.
  list.AddMasked(&strip, clFuchsia);
  ASSERT_EQ(list.Count(), 3);
  AnsiString text = ComponentToText(&list);
  ASSERT_NE(text.find("Bitmap = {"), AnsiString::npos) << text;
  // The order matters when reading: the bitmap is cut up by the list's size, and setting a new
  // size afterwards would clear the images just read.
  EXPECT_LT(text.find("Height = 6"), text.find("Bitmap = {"));

  TImageList copy(nullptr);
  TextToComponent(text, &copy);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Width(), 8);
  for (int i = 0; i < 3; ++i) {
    TBitmap target;
    target.SetSize(8, 6);
    // Yellow occurs neither in the images nor in the mask colour, so a yellow corner can only be
    // the background showing through.
    target.Canvas()->Brush()->SetColor(clYellow);
    target.Canvas()->FillRect(TRect(0, 0, 8, 6));
    copy.Draw(target.Canvas(), 0, 0, i);
    EXPECT_EQ(target.Canvas()->Pixels(4, 3), colours[i]) << i;
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clYellow) << "transparent stays transparent";
  }
  // An empty list writes no images.
  TImageList empty(nullptr);
  EXPECT_EQ(ComponentToText(&empty).find("Bitmap"), AnsiString::npos);
}

TEST(ImageListStreaming, DataThatDoesNotFitIsRefused) {
  // Not an image, and an image whose width is no multiple of the list's.
  TImageList list(nullptr);
  EXPECT_THROW(TextToComponent("object L: TImageList\r\n  Bitmap = {00112233}\r\nend\r\n", &list), EReadError);
  TImageList narrow(nullptr);
  narrow.SetWidth(5);
  narrow.SetHeight(6);
  TImageList source(nullptr);
  source.SetWidth(8);
  source.SetHeight(6);
  TBitmap b;
  b.SetSize(8, 6);
  source.Add(&b, nullptr);
  AnsiString text = ComponentToText(&source);
  const std::size_t at = text.find("Bitmap");
  // Puts the bitmap of an 8 x 6 list under a header that says 5 x 6. The height agrees, so the
  // width is the one thing wrong: 8 is not a multiple of 5. The substring runs to the end of the
  // text and brings the closing "end" with it.
  AnsiString body = "object L: TImageList\r\n  Width = 5\r\n  Height = 6\r\n  " + text.substr(at);
  EXPECT_THROW(TextToComponent(body, &narrow), EReadError);
  EXPECT_EQ(narrow.Count(), 0);
}

}  // namespace
