// TGDIPPicture: raw bytes kept, sizes measured, BMP drawn at its own size with its transparent
// colour, other formats scaled, events, loading by URL, and streaming as a form property.
#include "widgets/drawing/GDIPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GdipCanvas.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "tests/platform/graphics/ImageFixtures.h"
#include "widgets/drawing/AdvGDIP.h"

using gdiptest::Diff;
using gdiptest::Surface;

namespace {

// Decodes the PNG fixture into a bitmap and wraps that as an icon, so the icon has the PNG's 4 x 3
// pixels and the size table can expect the same numbers for both.
std::vector<unsigned char> Ico() {
  TBitmap bmp;
  TMemoryStream bytes;
  bmp.LoadFromStream(gdiptest::StreamOf(bytes, fixtures::Png()));
  return gdiptest::IcoOf(bmp);
}

std::vector<unsigned char> Bytes(TGDIPPicture& pic) { return gdiptest::SavedBytes(pic); }

// The stream lives only for this call, so whatever a test reads or draws from the picture
// afterwards must come from bytes the picture holds itself.
void Load(TGDIPPicture& pic, const std::vector<unsigned char>& bytes) {
  TMemoryStream s;
  pic.LoadFromStream(gdiptest::StreamOf(s, bytes));
}

// Events in the order they came.
struct EventLog {
  // Entries are joined without a separator: "clearchange(4)" is OnClear followed by OnChange with
  // a width of 4.
  std::string seen;
  // The handlers capture the log and the picture by reference, so both must outlive the last
  // event. The width is read while OnChange runs, which shows whether the new size was already
  // measured by then.
  void Hook(TGDIPPicture& pic) {
    pic.OnChange = [this, &pic](TObject*) { seen += "change(" + std::to_string(pic.Width()) + ")"; };
    pic.OnClear = [this](TObject*) { seen += "clear"; };
  }
};

// The process id in the name keeps test programs running at the same time apart; within one
// process the same name overwrites the earlier file. The unnamed ofstream is closed at the end of
// its statement, so the file is complete before its path is returned.
std::string TempFile(const std::string& name, const std::vector<unsigned char>& bytes) {
  auto path = std::filesystem::temp_directory_path() / ("rk4t-gdipicture-" + std::to_string(::getpid()) + name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

}  // namespace

TEST(GDIPPicture, NewPictureIsEmptyAndDrawsNothing) {
  TGDIPPicture pic;
  EXPECT_TRUE(pic.Empty());
  EXPECT_EQ(pic.Width(), 0);
  EXPECT_EQ(pic.Height(), 0);
  // False means there are no bytes to measure. Bytes that cannot be decoded give true with a size
  // of 0 x 0 instead, see UndecodableBytesMeasureZeroAndDrawNothing.
  EXPECT_FALSE(pic.GetImageSizes());
  TBitmap target;
  target.SetSize(20, 20);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 20, 20));
  // Drawing an empty picture must leave the target alone, so the white filled in beforehand still
  // shows at the centre.
  target.Canvas()->StretchDraw(TRect(0, 0, 20, 20), &pic);
  EXPECT_EQ(target.Canvas()->Pixels(10, 10), clWhite);
  pic.SetWidth(50);  // ignored: the size comes from the image
  EXPECT_EQ(pic.Width(), 0);
}

TEST(GDIPPicture, EveryFormatKeepsItsBytesAndSize) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int w, h;
  } cases[] = {
      {"bmp", fixtures::Bmp(), 4, 3}, {"png", fixtures::Png(), 4, 3},  {"jpeg", fixtures::Jpeg(), 16, 16},
      {"gif", fixtures::Gif(), 2, 2}, {"ico", Ico(), 4, 3},   {"tiff", fixtures::PictureFile("rgb-lzw.tif"), 24, 16},
      // Metafiles measure their frame (EMF) or placeable bounds (WMF) at 96 pixels per inch.
      {"emf", fixtures::PictureFile("shapes.emf"), 162, 121}, {"wmf", fixtures::PictureFile("shapes.wmf"), 160, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGDIPPicture pic;
    Load(pic, c.bytes);
    EXPECT_FALSE(pic.Empty());
    EXPECT_EQ(pic.Width(), c.w);
    EXPECT_EQ(pic.Height(), c.h);
    EXPECT_EQ(Bytes(pic), c.bytes);  // never re-encoded
    // Through another picture and through a form-style "Data" property.
    TGDIPPicture copy;
    // Assign hands on the measured size together with the bytes, unlike ReadData below, which
    // leaves the width at 0.
    copy.Assign(&pic);
    EXPECT_EQ(Bytes(copy), c.bytes);
    EXPECT_EQ(copy.Width(), c.w);
    TMemoryStream data;
    pic.WriteData(&data);
    // Writing leaves the position behind the last byte, so without this step ReadData would start
    // at the end of the data.
    data.SetPosition(0);
    TGDIPPicture read;
    read.ReadData(&data);
    EXPECT_FALSE(read.Empty());
    EXPECT_EQ(read.Width(), 0);  // not measured until asked
    EXPECT_TRUE(read.GetImageSizes());
    EXPECT_EQ(read.Width(), c.w);
    EXPECT_EQ(Bytes(read), c.bytes);
  }
}

TEST(GDIPPicture, BmpDrawsAtOwnSizeWithoutItsTransparentColourOthersScale) {
  // Fixture rows: red, green, blue, white / black / grey. The bottom-left grey is transparent.
  {
    TGDIPPicture pic;
    Load(pic, fixtures::Bmp());
    // The yellow background is a colour none of the pictures in this test contains, so a yellow
    // pixel means nothing was drawn there.
    Surface s(40, 40, RGB(255, 255, 0));
    TCanvas canvas;
    canvas.SetHandle(s.dc());
    // The 32 x 32 rectangle only gives the corner: the 4 x 3 pixels land on x 2 to 5 and y 2 to 4.
    // So (5, 3) is column 3 of the black row, (3, 4) lies in the grey row, and (10, 10) is inside
    // the rectangle but beyond the bitmap.
    canvas.StretchDraw(TRect(2, 2, 34, 34), &pic);
    canvas.SetHandle(nullptr);
    EXPECT_EQ(s.Px(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(s.Px(3, 2), RGB(0, 255, 0));
    EXPECT_EQ(s.Px(5, 3), RGB(0, 0, 0));
    EXPECT_EQ(s.Px(3, 4), RGB(255, 255, 0));   // grey row left out
    EXPECT_EQ(s.Px(10, 10), RGB(255, 255, 0));  // not stretched
  }
  {
    TGDIPPicture pic;
    Load(pic, fixtures::Png());
    Surface s(40, 40, RGB(255, 255, 0));
    TCanvas canvas;
    canvas.SetHandle(s.dc());
    // 4 x 3 pixels into 32 x 24 makes blocks of 8. Point (3, 3) is in the first block, (28, 3) in
    // the fourth, which starts at x = 24, and (16, 12) in the middle of the black row, y 8 to 15.
    canvas.StretchDraw(TRect(0, 0, 32, 24), &pic);
    canvas.SetHandle(nullptr);
    // Each pixel 8 times larger; the scaling filter softens their edges a little.
    EXPECT_LE(Diff(s.Px(3, 3), RGB(255, 0, 0)), 24);
    EXPECT_LE(Diff(s.Px(28, 3), RGB(255, 255, 255)), 24);
    EXPECT_LE(Diff(s.Px(16, 12), RGB(0, 0, 0)), 24);
    EXPECT_EQ(s.Px(35, 35), RGB(255, 255, 0));
  }
  // Metafiles are played into the rectangle at its size: the drawing of shapes.svg at twice its size
  // (red rectangle, green ellipse, blue triangle, white between them).
  for (const char* file : {"shapes.wmf", "shapes.emf"}) {
    SCOPED_TRACE(file);
    TGDIPPicture pic;
    Load(pic, fixtures::PictureFile(file));
    Surface s(340, 250, RGB(255, 255, 0));
    TCanvas canvas;
    canvas.SetHandle(s.dc());
    // Both files get the same rectangle although they measure 160 x 120 and 162 x 121, so one set
    // of sample points serves for both.
    canvas.StretchDraw(TRect(0, 0, 320, 240), &pic);
    canvas.SetHandle(nullptr);
    EXPECT_EQ(s.Px(80, 60), RGB(255, 0, 0));
    EXPECT_EQ(s.Px(228, 60), RGB(0, 192, 0));
    EXPECT_EQ(s.Px(88, 190), RGB(0, 0, 255));
    EXPECT_EQ(s.Px(150, 226), RGB(255, 255, 255));
    EXPECT_EQ(s.Px(330, 245), RGB(255, 255, 0)) << "nothing outside the rectangle";
  }
  // Where a metafile draws nothing, what was below shows: a red circle without a background.
  for (const char* file : {"circle.emf", "circle.wmf"}) {
    SCOPED_TRACE(file);
    TGDIPPicture pic;
    Load(pic, fixtures::PictureFile(file));
    Surface s(80, 80, RGB(255, 255, 0));
    TCanvas canvas;
    canvas.SetHandle(s.dc());
    // The circle's centre is red, while a point near the corner and one near the right edge, both
    // inside the rectangle, keep the yellow below.
    canvas.StretchDraw(TRect(0, 0, 80, 80), &pic);
    canvas.SetHandle(nullptr);
    EXPECT_EQ(s.Px(40, 40), RGB(192, 0, 0));
    EXPECT_EQ(s.Px(4, 4), RGB(255, 255, 0));
    EXPECT_EQ(s.Px(74, 40), RGB(255, 255, 0));
  }
  // A TIFF scales as well: its quadrants (red, green / blue, white) fill twice its size.
  for (const char* file : {"rgb-lzw.tif", "two-pages.tif"}) {
    SCOPED_TRACE(file);
    TGDIPPicture pic;
    Load(pic, fixtures::PictureFile(file));
    Surface s(60, 40, RGB(255, 255, 0));
    TCanvas canvas;
    canvas.SetHandle(s.dc());
    // 24 x 16 doubled to 48 x 32 gives quadrants of 24 x 16. The samples lie two or three pixels
    // in from the outer corners, far from the inner edges where scaling may mix colours, and (50,
    // 35) is outside.
    canvas.StretchDraw(TRect(0, 0, 48, 32), &pic);
    canvas.SetHandle(nullptr);
    EXPECT_EQ(s.Px(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(s.Px(45, 2), RGB(0, 255, 0));
    EXPECT_EQ(s.Px(2, 29), RGB(0, 0, 255));
    EXPECT_EQ(s.Px(45, 29), RGB(255, 255, 255));
    EXPECT_EQ(s.Px(50, 35), RGB(255, 255, 0));
  }
}

TEST(GDIPPicture, UndecodableBytesMeasureZeroAndDrawNothing) {
  // The first 30 bytes of a PNG hold its signature and the header fields with width and height,
  // but no image data. The expected 0 x 0 therefore says that a readable header is not enough to
  // give a picture a size.
  auto png = fixtures::Png();
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"cut png", std::vector<unsigned char>(png.begin(), png.begin() + 30)},
      {"metafile header", {0x01, 0, 0, 0, 0x6C, 0, 0, 0, ' ', 'E', 'M', 'F'}},
      {"tiff header", {'I', 'I', 42, 0, 8, 0, 0, 0}},
      {"tiff cut short", [] {
         // The same file measures 24 x 16 when whole, so the zero size here comes from the cut
         // alone.
         auto t = fixtures::PictureFile("rgb-lzw.tif");
         return std::vector<unsigned char>(t.begin(), t.begin() + 150);
       }()},
      {"noise", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // 29 bytes of a BMP header declaring 10500 x 2307 pixels from its end on: no pixels.
      {"bmp header alone", {'B', 'M', 0x8E, 0x4D, 0x45, 0x04, 0, 0, 0, 0, 29, 0, 0, 0, 40, 0, 0, 0, 0x04, 0x29, 0, 0,
                            0x03, 0x09, 0, 0, 1, 0, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGDIPPicture pic;
    ASSERT_NO_THROW(Load(pic, c.bytes));
    // True although nothing could be decoded: the picture does hold bytes, and the failure shows
    // only in the zero width and height.
    EXPECT_TRUE(pic.GetImageSizes());
    EXPECT_EQ(pic.Width(), 0);
    EXPECT_EQ(pic.Height(), 0);
    EXPECT_EQ(Bytes(pic), c.bytes);  // kept as loaded, never lost
    Surface s(20, 20);
    TCanvas canvas;
    canvas.SetHandle(s.dc());
    ASSERT_NO_THROW(canvas.StretchDraw(TRect(0, 0, 20, 20), &pic));
    canvas.SetHandle(nullptr);
    EXPECT_TRUE(s.Blank());
  }
}

// Each case starts from a new picture with an empty log. Loading a file clears before it reports
// the change, loading a stream only reports the change, and assigning nothing reports the change
// first and then the clear. A missing file or an object of an unsuitable class raises no event and
// no exception.
TEST(GDIPPicture, LoadingEventsAndFailures) {
  auto png = fixtures::Png();
  std::string file = TempFile("ok.png", png);
  struct Case {
    const char* name;
    std::function<void(TGDIPPicture&)> act;
    const char* events;
    bool empty;
    int width;
  } cases[] = {
      {"file", [&](TGDIPPicture& p) { p.LoadFromFile(file); }, "clearchange(4)", false, 4},
      {"missing file", [](TGDIPPicture& p) { p.LoadFromFile("/nonexistent/rk4t/none.png"); }, "", true, 0},
      {"stream", [&](TGDIPPicture& p) { Load(p, png); }, "change(4)", false, 4},
      {"assign nothing", [](TGDIPPicture& p) { p.Assign(nullptr); }, "change(0)clear", true, 0},
      {"assign a string list",
       [](TGDIPPicture& p) {
         TStringList l;
         p.Assign(&l);
       },
       "", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGDIPPicture pic;
    EventLog log;
    log.Hook(pic);
    ASSERT_NO_THROW(c.act(pic));
    // Comparing the whole string checks the order and number of events, and for "" that none came.
    EXPECT_EQ(log.seen, c.events);
    EXPECT_EQ(pic.Empty(), c.empty);
    EXPECT_EQ(pic.Width(), c.width);
  }
  // Assign of nothing keeps the size last measured; a missing file loaded over an image empties it.
  TGDIPPicture pic;
  Load(pic, png);
  pic.Assign(nullptr);
  EXPECT_TRUE(pic.Empty());
  EXPECT_EQ(pic.Width(), 4);
  // The assignment above emptied the picture, so it needs an image again before the missing file
  // can be seen to remove one.
  Load(pic, png);
  pic.LoadFromFile("/nonexistent/rk4t/none.png");
  EXPECT_TRUE(pic.Empty());
  std::filesystem::remove(file);
}

TEST(GDIPPicture, StreamIsCopiedFromItsFirstByte) {
  auto png = fixtures::Png();
  TMemoryStream s;
  s.WriteBuffer(png.data(), int(png.size()));
  // Copying from the current position would lose the first 10 bytes, the PNG signature among them,
  // and the picture would neither match nor measure 4 wide.
  s.SetPosition(10);
  TGDIPPicture pic;
  pic.LoadFromStream(&s);
  EXPECT_EQ(Bytes(pic), png);
  EXPECT_EQ(pic.Width(), 4);
  // A null stream leaves the image in place, whereas Assign(nullptr) empties the picture.
  pic.LoadFromStream(nullptr);  // ignored
  EXPECT_EQ(Bytes(pic), png);
}

TEST(GDIPPicture, AssignFromBitmapAndPictureHolder) {
  TBitmap bmp;
  bmp.SetSize(5, 7);
  TGDIPPicture pic;
  // A bitmap has no file bytes of its own to hand over, so it arrives in BMP form, which the
  // leading 'B' shows.
  pic.Assign(&bmp);
  EXPECT_FALSE(pic.Empty());
  EXPECT_EQ(pic.Width(), 5);
  EXPECT_EQ(pic.Height(), 7);
  auto bytes = Bytes(pic);
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 'B');
  TPicture holder;
  TMemoryStream png;
  auto p = fixtures::Png();
  holder.LoadFromStream(gdiptest::StreamOf(png, p));
  TGDIPPicture fromHolder;
  // A holder's PNG must arrive byte for byte, not as a bitmap made from its pixels.
  fromHolder.Assign(&holder);
  EXPECT_EQ(Bytes(fromHolder), p);
  EXPECT_EQ(fromHolder.Width(), 4);
  TPicture emptyHolder;
  fromHolder.Assign(&emptyHolder);
  EXPECT_TRUE(fromHolder.Empty());
}

TEST(GDIPPicture, LoadFromUrl) {
  // Registration takes a bare pointer and a size; static storage keeps those bytes valid after the
  // test body ends, whether or not they are copied.
  static const std::vector<unsigned char> png = fixtures::Png();
  RegisterResource("RK4TTESTPIC", RT_RCDATA, png.data(), png.size());
  std::string file = TempFile("url.png", png);
  struct Case {
    std::string url;
    bool loads;
  } cases[] = {
      {"RES://RK4TTESTPIC", true}, {"res://rk4ttestpic", true}, {"Res://RK4TTESTPIC", true},
      {"FILE://" + file, true},    {"file://" + file, true},    {"RES://", false},
      {"FILE://", false},          {"RES://NOSUCHPIC", false},  {"http://example.org/a.png", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    TGDIPPicture pic;
    // The scheme and the resource name match in either case. An empty name, an unknown resource or
    // another scheme leaves the picture empty without an exception.
    pic.LoadFromURL(c.url);
    EXPECT_EQ(!pic.Empty(), c.loads);
    if (c.loads) {
      EXPECT_EQ(Bytes(pic), png);
    }
  }
  TGDIPPicture pic;
  // This must come before the registration below, which makes the same number loadable. Unlike
  // LoadFromURL, a missing resource throws here. By the Windows convention "#4711" is the textual
  // name of the integer id 4711.
  EXPECT_THROW(pic.LoadFromResourceID(HInstance, 4711), EResNotFound);
  RegisterResource("#4711", RT_RCDATA, png.data(), png.size());
  pic.LoadFromResourceID(HInstance, 4711);
  EXPECT_EQ(pic.Width(), 4);
  std::filesystem::remove(file);
}

namespace {

// A minimal component with a picture as a published property, so that the form writer and reader
// reach the picture's data as they would on a real form.
class TPictureOwner : public TComponent {
  RK4T_CLASS(TPictureOwner, TComponent)
 public:
  explicit TPictureOwner(TComponent* AOwner) : TComponent(AOwner) {}
  TGDIPPicture* GetPicture() const { return picture_.get(); }
  // Copies the content into the owner's own picture; the pointer passed in is not kept and stays
  // the caller's.
  void SetPicture(TGDIPPicture* v) { picture_->Assign(v); }
  RK4T_PROPERTY(Picture);

 private:
  // Created with the component and never replaced, so GetPicture does not return null and its
  // pointer stays valid as long as the owner lives.
  std::unique_ptr<TGDIPPicture> picture_ = std::make_unique<TGDIPPicture>();
};
RK4T_PUBLISHED(TPictureOwner)

}  // namespace

TEST(GDIPPicture, RoundTripThroughAFormResource) {
  auto png = fixtures::Png();
  TPictureOwner owner(nullptr);
  Load(*owner.GetPicture(), png);
  AnsiString text = ComponentToText(&owner);
  EXPECT_NE(text.find("Picture.Data = {"), AnsiString::npos) << text;
  TPictureOwner back(nullptr);
  TextToComponent(text, &back);
  EXPECT_EQ(Bytes(*back.GetPicture()), png);
  // The form text carries the bytes but not the size, so the width stays 0 until GetImageSizes
  // measures it.
  EXPECT_EQ(back.GetPicture()->Width(), 0);
  EXPECT_TRUE(back.GetPicture()->GetImageSizes());
  EXPECT_EQ(back.GetPicture()->Width(), 4);
  // An empty picture writes no data.
  TPictureOwner none(nullptr);
  EXPECT_EQ(ComponentToText(&none).find("Picture.Data"), AnsiString::npos);
}

// The picture keeps what it decoded and what it drew at the last size until its bytes change: a
// picture given new bytes by any means draws the new picture at that same size.
TEST(GDIPPicture, NewBytesDrawTheNewPictureAtTheSameSize) {
  auto solidPng = [](double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6, 4);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<unsigned char> out;
    // The encoder reads the surface, so the surface may be destroyed only after this call; the
    // drawing context is already gone by then.
    gfx::EncodePng(s, out);
    cairo_surface_destroy(s);
    return out;
  };
  // Both pictures are 6 x 4, so neither the image size nor the target size changes with the new
  // bytes, and only the colour can tell old from new.
  const auto red = solidPng(1, 0, 0), blue = solidPng(0, 0, 1);
  struct Case {
    const char* name;
    std::function<void(TGDIPPicture&)> renew;
  } cases[] = {
      {"loaded from a stream", [&](TGDIPPicture& p) { Load(p, blue); }},
      {"loaded from a file", [&](TGDIPPicture& p) { p.LoadFromFile(TempFile("renew.png", blue)); }},
      {"assigned", [&](TGDIPPicture& p) {
         // This picture is gone when the lambda returns, before the next draw, so the blue must
         // come from what the assigned picture holds itself.
         TGDIPPicture other;
         Load(other, blue);
         p.Assign(&other);
       }},
      {"read as form data", [&](TGDIPPicture& p) {
         TMemoryStream s;
         s.WriteBuffer(blue.data(), int(blue.size()));
         s.SetPosition(0);
         p.ReadData(&s);
       }},
  };
  for (const Case& c : cases) {
    TGDIPPicture pic;
    Load(pic, red);
    TBitmap target;
    target.SetSize(30, 20);
    target.Canvas()->StretchDraw(TRect(0, 0, 30, 20), &pic);
    // The second draw at the same size runs with what the first one left kept, so the kept picture
    // is in use before the bytes change.
    target.Canvas()->StretchDraw(TRect(0, 0, 30, 20), &pic);
    EXPECT_EQ(target.Canvas()->Pixels(15, 10), clRed) << c.name;
    c.renew(pic);
    // The rectangle must stay the same: another size would need a new scaling anyway and could
    // hide a stale red picture. The sample at (15, 10) is the centre, away from the edges.
    target.Canvas()->StretchDraw(TRect(0, 0, 30, 20), &pic);
    EXPECT_EQ(target.Canvas()->Pixels(15, 10), clBlue) << c.name;
  }
}
