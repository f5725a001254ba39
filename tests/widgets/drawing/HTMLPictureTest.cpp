// The picture store: pictures from bytes, files, resources and addresses; GIF frames, timing and
// animation; the cache and the named container with its streaming.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "PictureFixture.h"
#include "tests/platform/graphics/ImageFixtures.h"
#include "platform/classes/Filer.h"
#include "platform/graphics/GifBuilder.h"
#include "platform/graphics/ImageCodecInternal.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "widgets/drawing/GDIPicture.h"
#include "widgets/drawing/PictureContainer.h"

namespace {

using pictures::LoadBytes;
using pictures::SolidPng;
using pictures::WhiteBitmap;

std::vector<unsigned char> Saved(THTMLPicture& p) {
  TMemoryStream m;
  p.SaveToStream(&m);
  const auto* d = static_cast<const unsigned char*>(m.Memory());
  return std::vector<unsigned char>(d, d + m.Size());
}

// A graphic control extension's first bytes.
constexpr unsigned char kControl[] = {0x21, 0xF9, 0x04};

// Red 4x2 screen; frame 2 puts blue over its right half with transparent corners; frame 3 a green
// pixel at (0,0). Delays 50, 20 and 30 hundredths.
std::vector<unsigned char> ThreeFrameGif() {
  return gif::Build(4, 2, {{0, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, 50},
                           {2, 0, 2, 2, {3, 2, 2, 3}, 20, 3},
                           {0, 0, 1, 1, {1}, 30, -1, 2}});
}

// The three-frame GIF with `extra` put at the control extension of frame `n` (from 1): before it,
// or after it (between it and its image).
std::vector<unsigned char> ThreeFramesWith(int n, bool after, const std::vector<unsigned char>& extra) {
  std::vector<unsigned char> b = ThreeFrameGif();
  auto at = b.begin();
  for (int k = 0; k < n; ++k) at = std::search(k ? at + 1 : at, b.end(), std::begin(kControl), std::end(kControl));
  b.insert(after ? at + 8 : at, extra.begin(), extra.end());
  return b;
}

TEST(HTMLPicture, LoadsMeasuresAndSavesItsBytesUnchanged) {
  THTMLPicture p;
  EXPECT_TRUE(p.Empty());
  EXPECT_EQ(p.GetWidth(), 0);
  int changes = 0;
  p.OnChange = [&](TObject*) { ++changes; };
  const auto png = SolidPng(4, 3, 0xFFFF0000);
  LoadBytes(p, png);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(p.Width(), 4);
  EXPECT_EQ(p.Height(), 3);
  EXPECT_EQ(p.GetMaxWidth(), 4) << "no logical screen: the image's own size";
  EXPECT_EQ(p.GetFrameCount(), -1);
  EXPECT_EQ(p.GetFrameCount(), -1) << "not cached for other formats";
  EXPECT_FALSE(p.IsGIFFile());
  EXPECT_EQ(Saved(p), png);
  // The size is kept in hundredths of a millimetre: a finer resolution reads more pixels.
  p.PixelsPerInchX = 192;
  p.PixelsPerInchY = 64;
  EXPECT_EQ(p.Width(), 8);
  EXPECT_EQ(p.Height(), 2);
  p.PixelsPerInchX = p.PixelsPerInchY = 96;

  // Natural size at the canvas's resolution; Stretch fills the rectangle.
  auto bmp = WhiteBitmap(20, 20);
  p.Draw(bmp->Canvas(), TRect(2, 2, 18, 18));
  EXPECT_EQ(bmp->Canvas()->Pixels(5, 4), clRed);
  EXPECT_EQ(bmp->Canvas()->Pixels(6, 4), clWhite);
  EXPECT_EQ(bmp->Canvas()->Pixels(5, 5), clWhite);
  p.SetStretch(true);
  p.Draw(bmp->Canvas(), TRect(2, 2, 18, 18));
  EXPECT_EQ(bmp->Canvas()->Pixels(17, 17), clRed);
  EXPECT_EQ(bmp->Canvas()->Pixels(18, 18), clWhite);
}

// Metafiles: sized by their frame or placeable bounds, played at natural size or stretched; the
// bytes stay as loaded. The drawing's red rectangle is at (10,10)-(70,50) of 160 x 120.
TEST(HTMLPicture, MetafilesAreSizedByTheirFrameAndPlayed) {
  for (const char* file : {"shapes.wmf", "shapes.emf"}) {
    SCOPED_TRACE(file);
    const auto bytes = fixtures::PictureFile(file);
    THTMLPicture p;
    LoadBytes(p, bytes);
    ASSERT_TRUE(p.HasImage());
    EXPECT_NEAR(p.Width(), 160, 2);
    EXPECT_NEAR(p.Height(), 120, 1);
    EXPECT_EQ(p.GetMaxWidth(), p.Width());
    EXPECT_EQ(Saved(p), bytes);
    auto bmp = WhiteBitmap(400, 300);
    p.Draw(bmp->Canvas(), TRect(20, 20, 60, 60));  // natural size from (20,20), past the rectangle
    EXPECT_EQ(bmp->Canvas()->Pixels(60, 50), clRed);
    EXPECT_EQ(bmp->Canvas()->Pixels(95, 50), clWhite);
    p.SetStretch(true);
    bmp = WhiteBitmap(400, 300);
    p.Draw(bmp->Canvas(), TRect(0, 0, 320, 240));
    EXPECT_EQ(bmp->Canvas()->Pixels(120, 80), clRed);
    EXPECT_EQ(bmp->Canvas()->Pixels(330, 250), clWhite);
    THTMLPicture copy;
    copy.Assign(&p);
    EXPECT_EQ(copy.Width(), p.Width());
  }
  // A metafile whose header is damaged is no image, as other bytes are.
  auto cut = fixtures::PictureFile("shapes.emf");
  cut.resize(60);
  cut[0] = 1;
  THTMLPicture bad;
  EXPECT_THROW(LoadBytes(bad, cut), Exception);
  EXPECT_FALSE(bad.HasImage());
}

// An EMF whose header carries its writer's name at byte 88, where the optional size in micrometres
// would be, draws what it draws with that name zeroed, through either picture (read as a size, the
// name left it blank).
TEST(MetafilePictures, AMetafileWithADescriptionInItsHeaderDraws) {
  const auto bytes = fixtures::PictureFile("kinds/found-emf-adobe-wrench.emf");
  ASSERT_GT(bytes.size(), 116u);
  auto zeroed = bytes;
  std::fill(zeroed.begin() + 88, zeroed.begin() + 88 + 2 * 13, 0);  // "Adobe Systems"
  using Drawer = std::function<void(const std::vector<unsigned char>&, TCanvas*)>;
  const std::pair<const char*, Drawer> pictures[] = {
      {"THTMLPicture",
       [](const std::vector<unsigned char>& b, TCanvas* c) {
         THTMLPicture p;
         LoadBytes(p, b);
         p.Draw(c, TRect(0, 0, p.Width(), p.Height()));
       }},
      {"TGDIPPicture",
       [](const std::vector<unsigned char>& b, TCanvas* c) {
         TGDIPPicture p;
         TMemoryStream m;
         m.WriteBuffer(b.data(), int(b.size()));
         m.SetPosition(0);
         p.LoadFromStream(&m);
         c->StretchDraw(TRect(0, 0, p.Width(), p.Height()), &p);
       }},
  };
  for (const auto& [name, draw] : pictures) {
    SCOPED_TRACE(name);
    auto withName = WhiteBitmap(224, 136), withZeros = WhiteBitmap(224, 136);
    draw(bytes, withName->Canvas());
    draw(zeroed, withZeros->Canvas());
    int differ = 0, inked = 0;
    for (int y = 0; y < 136; ++y)
      for (int x = 0; x < 224; ++x) {
        differ += withName->Canvas()->Pixels(x, y) != withZeros->Canvas()->Pixels(x, y);
        inked += withZeros->Canvas()->Pixels(x, y) != clWhite;
      }
    EXPECT_GT(inked, 224 * 136 / 5) << "the wrench";
    EXPECT_EQ(differ, 0);
  }
}

TEST(HTMLPicture, BytesThatAreNoImage) {
  THTMLPicture p;
  const std::vector<unsigned char> junk = {'h', 'e', 'l', 'l', 'o', '!'};
  try {
    LoadBytes(p, junk);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Could not load image. Invalid format");
  }
  // Loaded but without an image: not empty, yet it measures 0 x 0 and draws nothing.
  EXPECT_FALSE(p.Empty());
  EXPECT_FALSE(p.HasImage());
  EXPECT_EQ(p.Width(), 0);
  EXPECT_EQ(Saved(p), junk) << "the bytes are kept as given";
  auto bmp = WhiteBitmap(8, 8);
  p.SetStretch(true);
  p.Draw(bmp->Canvas(), TRect(0, 0, 8, 8));
  EXPECT_EQ(bmp->Canvas()->Pixels(4, 4), clWhite);

  // LoadFromFile swallows every error and leaves the picture empty.
  const std::string path = (std::filesystem::temp_directory_path() / "rk4t_junk_picture.bin").string();
  std::ofstream(path, std::ios::binary).write("junk", 4);
  THTMLPicture q;
  LoadBytes(q, SolidPng(2, 2, 0xFF0000FF));
  q.LoadFromFile(path);
  EXPECT_TRUE(q.Empty());
  q.LoadFromFile(path + ".missing");
  EXPECT_TRUE(q.Empty());
  std::filesystem::remove(path);
}

// The frames are the images the decoder reads, whatever blocks come between an image and its
// control extension, with or without one, past bytes that start no block.
TEST(HTMLPicture, GifFramesCountAndTime) {
  const std::vector<unsigned char> comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool gif;
    int frames;
  } cases[] = {
      {"four bytes GIF8", {'G', 'I', 'F', '8'}, false, -1},
      {"lower case", {'g', 'i', 'f', '8', '9', 'a', 0, 0}, false, -1},
      {"three frames", ThreeFrameGif(), true, 3},
      {"an image without a control extension", gif::Build(2, 1, {{0, 0, 2, 1, {0, 1}, 10, -1, 1, false}}), true, 1},
      {"a comment between frame 3's control extension and its image", ThreeFramesWith(3, true, comment), true, 3},
      {"a comment between frame 1's control extension and its image", ThreeFramesWith(1, true, comment), true, 3},
      {"a second header before frame 2", ThreeFramesWith(2, false, {'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0, 0, 0, 0}),
       true, 3},
      {"a zero byte before frame 3", ThreeFramesWith(3, false, {0}), true, 3},
      {"a header alone", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, true, 0},
  };
  for (const Case& c : cases) {
    THTMLPicture p;
    try {
      LoadBytes(p, c.bytes);
    } catch (const Exception&) {
    }
    EXPECT_EQ(p.IsGIFFile(), c.gif) << c.name;
    EXPECT_EQ(p.GetFrameCount(), c.frames) << c.name;
  }

  struct Time {
    int n, delay;
    bool transparent;
    int disposal;
  } times[] = {{1, 50, false, 1}, {2, 20, true, 1}, {3, 30, false, 2}, {4, -1, false, 2}, {0, -1, false, 2}};
  for (const auto& bytes : {ThreeFrameGif(), ThreeFramesWith(1, true, comment), ThreeFramesWith(3, false, {0})}) {
    THTMLPicture p;
    LoadBytes(p, bytes);
    for (const Time& t : times) {
      EXPECT_EQ(p.GetFrameTime(t.n), t.delay) << t.n;
      EXPECT_EQ(p.FrameTransparent, t.transparent) << t.n;
      EXPECT_EQ(p.FrameDisposal, t.disposal) << t.n;
    }
  }
  // An image without a control extension shows at once, neither transparent nor disposed of.
  THTMLPicture bare;
  LoadBytes(bare, gif::Build(2, 1, {{0, 0, 2, 1, {0, 1}, 10, 1, 2}, {0, 0, 1, 1, {2}, 10, -1, 1, false}}));
  EXPECT_EQ(bare.GetFrameTime(2), 0);
  EXPECT_FALSE(bare.FrameTransparent);
  EXPECT_EQ(bare.FrameDisposal, 0);
}

TEST(HTMLPicture, FramesShowTheComposedScreen) {
  THTMLPicture p;
  int frameChanges = 0;
  p.OnFrameChange = [&](TObject*) { ++frameChanges; };
  LoadBytes(p, ThreeFrameGif());
  EXPECT_EQ(p.Width(), 4);
  EXPECT_EQ(p.GetMaxWidth(), 4);
  EXPECT_EQ(p.ScreenWidth, 4);
  EXPECT_EQ(p.ScreenHeight, 2);
  auto probe = [&](int frame) {
    p.SetFrame(frame);
    auto bmp = WhiteBitmap(4, 2);
    p.Draw(bmp->Canvas(), TRect(0, 0, 4, 2));
    std::vector<TColor> row;
    for (int x = 0; x < 4; ++x) row.push_back(bmp->Canvas()->Pixels(x, 0));
    row.push_back(bmp->Canvas()->Pixels(3, 1));
    return row;
  };
  EXPECT_EQ(probe(1), (std::vector<TColor>{clRed, clRed, clRed, clRed, clRed}));
  // The transparent corners of frame 2 show frame 1 below them.
  EXPECT_EQ(probe(2), (std::vector<TColor>{clRed, clRed, clRed, clBlue, clRed}));
  EXPECT_EQ(p.FrameLeft, 2);
  EXPECT_EQ(p.FrameTop, 0);
  EXPECT_EQ(p.FrameWidth, 2);
  EXPECT_EQ(p.FrameHeight, 2);
  EXPECT_EQ(probe(3), (std::vector<TColor>{clLime, clRed, clRed, clBlue, clRed}));
  EXPECT_EQ(frameChanges, 3);
  // Beyond the last frame there is no image to show.
  EXPECT_THROW(p.SetFrame(5), Exception);
  EXPECT_FALSE(p.HasImage());
  EXPECT_EQ(p.Width(), 0);
  p.SetFrame(1);
  EXPECT_TRUE(p.HasImage());

  // FrameNext and FramePrev wrap and rebuild nothing.
  p.SetFrame(3);
  p.FrameNext();
  EXPECT_EQ(p.GetFrame(), 1);
  p.FramePrev();
  EXPECT_EQ(p.GetFrame(), 3);
  p.FramePrev();
  EXPECT_EQ(p.GetFrame(), 2);
}

TEST(HTMLPicture, StepAdvancesByTheFrameDelays) {
  THTMLPicture p;
  LoadBytes(p, ThreeFrameGif());  // 50, 20, 30 hundredths
  std::vector<int> movedAt;
  for (int call = 1; call <= 18; ++call)
    if (p.Step()) movedAt.push_back(call);
  // Ticks run -1, 0, 1, ...: the first change when 10 x ticks reaches 50, then after 20 and 30 more.
  EXPECT_EQ(movedAt, (std::vector<int>{7, 9, 12, 17}));
  EXPECT_EQ(p.GetFrame(), 2);

  THTMLPicture single;
  LoadBytes(single, gif::Build(1, 1, {{0, 0, 1, 1, {0}, 1}}));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(single.Step());

  // The cache steps every picture and says whether any moved.
  THTMLPictureCache cache;
  LoadBytes(*cache.AddPicture(), ThreeFrameGif());
  LoadBytes(*cache.AddPicture(), SolidPng(1, 1, 0xFF000000));
  int moved = 0;
  for (int i = 0; i < 7; ++i) moved += cache.Animate();
  EXPECT_EQ(moved, 1);
}

// An animation playing: each step draws the next frame over the screen the last one left, about
// one frame's work however long the animation.
TEST(HTMLPicture, EachStepDrawsAboutOneFrame) {
  // 64 frames of 8 x 8 on a 32 x 32 screen, moving, one tick (a tenth of a second) each.
  std::vector<gif::Frame> frames = {{0, 0, 32, 32, std::vector<int>(32 * 32, 0), 10}};
  for (int k = 1; k < 64; ++k) frames.push_back({(k * 7) % 25, (k * 3) % 25, 8, 8, std::vector<int>(64, k % 4), 10});
  const auto bytes = gif::Build(32, 32, frames);
  THTMLPicture p;
  LoadBytes(p, bytes);
  ASSERT_EQ(p.GetFrameCount(), 64);
  int moves = 0;
  for (int tick = 0; tick < 200; ++tick) {
    const std::uint64_t before = gfx::PixelsWritten();
    if (!p.Step()) continue;
    ++moves;
    const std::uint64_t drawn = gfx::PixelsWritten() - before;
    if (p.GetFrame() == 1) EXPECT_EQ(drawn, 2u * 32 * 32) << "round again: the screen emptied, the first frame";
    else EXPECT_EQ(drawn, 64u) << "frame " << p.GetFrame();
    EXPECT_EQ(p.GetFrameTime(p.GetFrame()), 10);
  }
  EXPECT_GT(moves, 64);
  // Asked for out of turn too: the last frame, then the third.
  p.SetFrame(64);
  EXPECT_EQ(p.FrameLeft, (63 * 7) % 25);
  p.SetFrame(3);
  EXPECT_EQ(p.FrameTop, (2 * 3) % 25);
}

TEST(HTMLPicture, AddressesLoadResourcesAndFilesOnly) {
  static const auto png = SolidPng(3, 3, 0xFF00FF00);
  RegisterResource("HTMLPICTURETEST_PNG", RT_RCDATA, png.data(), png.size());
  struct Case {
    AnsiString url;
    bool async;
    bool loaded;
    AnsiString pictureID, pending;
  } cases[] = {
      {"res://HtmlPictureTest_Png", true, true, "res://HtmlPictureTest_Png", ""},
      {"RES://missing", true, false, "RES://missing", ""},
      {"http://example.org/a.png", false, false, "http://example.org/a.png", "http://example.org/a.png"},
      {"http://example.org/a.png", true, false, "", "http://example.org/a.png"},
  };
  for (const Case& c : cases) {
    THTMLPicture p;
    p.AsyncLoad = c.async;
    p.LoadFromURL(c.url);
    EXPECT_EQ(!p.Empty(), c.loaded) << c.url;
    EXPECT_EQ(p.PictureID, c.pictureID) << c.url;
    EXPECT_EQ(p.PendingURL, c.pending) << c.url;
  }
  // While a download is said to be busy, later addresses are ignored.
  THTMLPicture busy;
  busy.LoadFromURL("http://a/1.png");
  busy.LoadFromURL("http://a/2.png");
  EXPECT_TRUE(busy.DownloadBusy);
  EXPECT_EQ(busy.PendingURL, "http://a/1.png");

  const std::string path = (std::filesystem::temp_directory_path() / "rk4t_picture.png").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
  THTMLPicture file;
  file.LoadFromURL("file://" + path);
  EXPECT_EQ(file.Width(), 3);
  std::filesystem::remove(path);

  // The cache finds pictures by their address, letter case counting.
  THTMLPictureCache cache;
  THTMLPicture* web = cache.AddPicture();
  web->AsyncLoad = false;
  web->LoadFromURL("http://example.org/a.png");
  EXPECT_EQ(cache.FindPicture("http://example.org/a.png"), web);
  EXPECT_EQ(cache.FindPicture("HTTP://EXAMPLE.ORG/A.PNG"), nullptr);
  cache.SetPicture(0, new THTMLPicture);
  EXPECT_EQ(cache.FindPicture("http://example.org/a.png"), nullptr);
  EXPECT_EQ(cache.Count(), 1);
}

TEST(HTMLPicture, AssignCopiesAndClears) {
  THTMLPicture source;
  LoadBytes(source, SolidPng(5, 2, 0xFF0000FF));
  THTMLPicture copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Width(), 5);
  EXPECT_EQ(Saved(copy), Saved(source));
  LoadBytes(source, SolidPng(1, 1, 0xFF0000FF));
  EXPECT_EQ(copy.Width(), 5) << "a copy, not a reference";

  // A picture holding bytes that are no image can still be given a new one, or cleared.
  THTMLPicture broken;
  EXPECT_THROW(LoadBytes(broken, {'x', 'y', 'z', 'w', 'v'}), Exception);
  broken.Assign(&copy);
  EXPECT_EQ(broken.Width(), 5);
  broken.Assign(nullptr);
  EXPECT_TRUE(broken.Empty());
  EXPECT_TRUE(Saved(broken).empty());
  // Something that is no picture leaves it empty.
  TStringList notAPicture;
  copy.Assign(&notAPicture);
  EXPECT_TRUE(copy.Empty());
}

TEST(PictureContainer, FindsByNameAndStreamsItsItems) {
  TPictureContainer container(nullptr);
  container.SetName("Pictures");
  TPictureItem* a = container.Items()->Add();
  a->SetName("Logo");
  a->SetTag(7);
  LoadBytes(*a->GetPicture(), SolidPng(2, 2, 0xFFFF0000));
  TPictureItem* b = container.Items()->Add();
  b->SetName("Датчик"_a);
  LoadBytes(*b->GetPicture(), SolidPng(3, 1, 0xFF00FF00));

  EXPECT_EQ(container.FindPicture("LOGO"), a->GetPicture());
  EXPECT_EQ(container.FindPicture("logo"), a->GetPicture());
  EXPECT_EQ(container.FindPicture("Датчик"_a), b->GetPicture());
  EXPECT_EQ(container.FindPicture("ДАТЧИК"_a), nullptr) << "only ASCII letters ignore case";
  EXPECT_EQ(container.FindPicture("Missing"), nullptr);
  EXPECT_EQ(container.GetVersion(), "1.0.0.0");
  container.SetVersion("9.9.9.9");
  EXPECT_EQ(container.GetVersion(), "1.0.0.0");

  // Items copy: a whole item, or its picture; a foreign source is refused.
  TPictureContainer other(nullptr);
  other.SetItems(container.Items());
  ASSERT_EQ(other.Items()->Count(), 2);
  EXPECT_NE(other.Items()->Items(0)->GetPicture(), a->GetPicture());
  EXPECT_EQ(other.Items()->Items(0)->GetTag(), 7);
  EXPECT_EQ(other.FindPicture("logo")->Width(), 2);
  THTMLPicture loose;
  LoadBytes(loose, SolidPng(6, 6, 0xFF000000));
  a->SetPicture(&loose);
  EXPECT_EQ(a->GetPicture()->Width(), 6);
  EXPECT_NE(a->GetPicture(), &loose);
  TStringList foreign;
  EXPECT_THROW(a->Assign(&foreign), EInvalidCast);

  // Through a form resource and back: names, tags and the picture bytes.
  RegisterClass(TPictureContainer::StaticClass());
  const AnsiString text = ComponentToText(&container);
  TPictureContainer read(nullptr);
  TextToComponent(text, &read);
  ASSERT_EQ(read.Items()->Count(), 2);
  EXPECT_EQ(read.Items()->Items(0)->GetName(), "Logo");
  EXPECT_EQ(read.Items()->Items(0)->GetTag(), 7);
  EXPECT_EQ(Saved(*read.Items()->Items(0)->GetPicture()), Saved(*a->GetPicture()));
  EXPECT_EQ(read.FindPicture("Датчик"_a)->Width(), 3);
  EXPECT_EQ(ComponentToText(&read), text);
}

}  // namespace
