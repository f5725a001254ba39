// Metafiles played onto our GDI layer: drawings exported by another program compared with that
// program's own PNG of them, and the player's handling of mapping, clipping and damaged records.
#include "platform/graphics/Metafile.h"

#include <gtest/gtest.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "MetafileBuilders.h"
#include "TestPictures.h"
#include "WhiteCanvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/SurfaceDC.h"

namespace {

int MaxChannelDiff(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

gfx::Metafile Load(const std::vector<unsigned char>& bytes) {
  gfx::Metafile mf;
  std::string error;
  EXPECT_TRUE(mf.Load(bytes.data(), bytes.size(), error)) << error;
  return mf;
}

}  // namespace

// The played picture against the exporting program's PNG of the same drawing. Our polygons are not
// anti-aliased and the fonts hint differently, so edges may differ; the colours of every area and
// the places of every shape must not.
TEST(Metafiles, ExportedDrawingsLookLikeTheirPngExport) {
  struct Case {
    const char* file;
    const char* png;
    gfx::MetafileKind kind;
    int width, height;  // as measured
  } cases[] = {
      {"shapes.emf", "shapes.png", gfx::MetafileKind::Emf, 162, 121},
      {"shapes.wmf", "shapes.png", gfx::MetafileKind::Wmf, 160, 120},
      {"text.emf", "text.png", gfx::MetafileKind::Emf, 200, 83},
      {"text.wmf", "text.png", gfx::MetafileKind::Wmf, 200, 80},
      {"image.emf", "image.png", gfx::MetafileKind::Emf, 121, 83},
      {"image.wmf", "image.png", gfx::MetafileKind::Wmf, 120, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = fixtures::PictureFile(c.file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(gfx::SniffMetafile(bytes.data(), bytes.size()), c.kind);
    gfx::Metafile mf = Load(bytes);
    EXPECT_EQ(mf.Width(), c.width);
    EXPECT_EQ(mf.Height(), c.height);
    const auto pngBytes = fixtures::PictureFile(c.png);
    gfx::DecodedImage png;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(pngBytes.data(), pngBytes.size(), png, error)) << error;
    // Played at its own size: the frame is the drawing's page, a pixel or two larger at most.
    WhiteCanvas canvas(mf.Width(), mf.Height());
    mf.Play(canvas.dc(), RECT(0, 0, mf.Width(), mf.Height()));
    canvas.Save(std::string("metafile_") + c.file + ".png");
    const int w = std::min(png.width, canvas.w()), h = std::min(png.height, canvas.h());
    int far = 0;
    long total = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = MaxChannelDiff(canvas.Px(x, y), png.pixels[std::size_t(y) * png.width + x]);
        total += d;
        if (d > 96) ++far;
      }
    const double farShare = double(far) / (w * h), mean = double(total) / (w * h);
    EXPECT_LT(farShare, 0.04) << "pixels far from the export";
    EXPECT_LT(mean, 8.0) << "mean difference of a channel";
  }
}

namespace {

// Which of the probes are black after playing bytes into (0,0)-(100,100) of a 120 x 120 canvas.
std::string Inked(const std::vector<unsigned char>& bytes, const std::vector<POINT>& probes,
                  RECT dest = RECT(0, 0, 100, 100)) {
  gfx::Metafile mf;
  std::string error;
  if (!mf.Load(bytes.data(), bytes.size(), error)) return "not loaded: " + error;
  WhiteCanvas canvas(120, 120);
  mf.Play(canvas.dc(), dest);
  std::string out;
  for (POINT p : probes) out += canvas.Px(p.x, p.y) == 0 ? '#' : '.';
  return out;
}

}  // namespace

// Every mapping mode, the world transform and the viewport put the same square at (10,10)-(50,50)
// of the frame.
TEST(Metafiles, MappingModesPlaceShapesAlike) {
  struct Case {
    const char* name;
    std::function<void(EmfBuilder&)> setUp;
    std::vector<std::int32_t> square;
  } cases[] = {
      {"device pixels", [](EmfBuilder&) {}, {10, 10, 50, 50}},
      {"tenths of a millimetre, y upwards", [](EmfBuilder& b) { b.Record(17, {2}); }, {10, -10, 50, -50}},
      {"hundredths of a millimetre, origin moved",
       [](EmfBuilder& b) { b.Record(17, {3}).Record(10, {-500, 500}); }, {-400, 400, 0, 0}},
      {"anisotropic", [](EmfBuilder& b) { b.Record(17, {8}).Record(9, {1000, 500}).Record(11, {100, 100}); },
       {100, 50, 500, 250}},
      {"isotropic keeps the smaller scale",
       [](EmfBuilder& b) { b.Record(17, {7}).Record(9, {1000, 2000}).Record(11, {100, 100}); }, {200, 200, 1000, 1000}},
      {"viewport origin", [](EmfBuilder& b) { b.Record(12, {30, 30}); }, {-20, -20, 20, 20}},
      {"world transform", [](EmfBuilder& b) { b.World(0.5f, 0, 0, 0.5f, 5, 5); }, {10, 10, 90, 90}},
      // Left multiplication applies the new transform first: (x * 2 - 5) * 0.5 + 7.5 = x + 5.
      {"world transform, modified",
       [](EmfBuilder& b) { b.World(0.5f, 0, 0, 0.5f, 7.5f, 7.5f).World(2, 0, 0, 2, -5, -5, 2); }, {5, 5, 45, 45}},
  };
  const std::vector<POINT> probes = {{12, 12}, {48, 48}, {30, 30}, {8, 30}, {30, 8}, {52, 30}, {30, 52}, {90, 90}};
  for (auto& c : cases) {
    EmfBuilder b;
    c.setUp(b);
    b.BlackFill().Record(43, c.square);
    EXPECT_EQ(Inked(b.Bytes(), probes), "###.....") << c.name;
  }
}

// Clipping by rectangles, regions and paths, kept by SaveDC and given back by RestoreDC; nothing is
// ever drawn outside the destination.
TEST(Metafiles, ClippingFollowsTheDcStackAndStaysInsideTheDestination) {
  const std::vector<POINT> probes = {{5, 50}, {25, 50}, {45, 50}, {65, 50}, {85, 50}};
  struct Case {
    const char* name;
    std::function<void(EmfBuilder&)> records;
    std::string inked;
  } cases[] = {
      {"intersect", [](EmfBuilder& b) { b.Record(30, {20, 0, 70, 100}); }, ".###."},
      {"exclude", [](EmfBuilder& b) { b.Record(29, {20, 0, 70, 100}); }, "#...#"},
      {"restored after a save",
       [](EmfBuilder& b) { b.Record(30, {0, 0, 50, 100}).Record(33, {}).Record(30, {40, 0, 100, 100}).Record(34, {-1}); },
       "###.."},
      {"region replaced, then reset",
       [](EmfBuilder& b) {
         // RGNDATA: header of 32 bytes, one rectangle (60,0)-(100,100) in reference pixels.
         b.Record(75, {48, RGN_COPY, 32, 1, 1, 16, 60, 0, 100, 100, 60, 0, 100, 100});
       },
       "...##"},
      {"clip path",
       [](EmfBuilder& b) {
         b.Record(59, {}).Record(43, {0, 0, 30, 100}).Record(60, {}).Record(67, {RGN_COPY});
       },
       "##..."},
  };
  for (auto& c : cases) {
    EmfBuilder b;
    b.BlackFill();
    c.records(b);
    b.Record(43, {-1000, -1000, 1000, 1000});
    EXPECT_EQ(Inked(b.Bytes(), probes), c.inked) << c.name;
  }
  EmfBuilder everywhere;
  everywhere.BlackFill().Record(43, {-1000, -1000, 1000, 1000});
  EXPECT_EQ(Inked(everywhere.Bytes(), {{19, 50}, {20, 20}, {59, 59}, {60, 50}, {40, 60}}, RECT(20, 20, 60, 60)), ".##..")
      << "only inside the destination";
}

// A damaged file draws what it can and never reads past its bytes: records cut short, sizes and
// counts that lie, objects that do not exist.
TEST(Metafiles, DamagedRecordsAreSkipped) {
  const auto shapes = fixtures::PictureFile("shapes.emf");
  const auto wmf = fixtures::PictureFile("shapes.wmf");
  ASSERT_GT(shapes.size(), 600u);
  std::vector<std::vector<unsigned char>> damaged;
  for (std::size_t cut : {std::size_t(220), std::size_t(500), shapes.size() - 3}) damaged.emplace_back(shapes.begin(), shapes.begin() + cut);
  for (std::size_t cut : {std::size_t(60), std::size_t(200), wmf.size() - 1}) damaged.emplace_back(wmf.begin(), wmf.begin() + cut);
  EmfBuilder lies;
  lies.BlackFill()
      .Record(3, {0, 0, 0, 0, 0x7FFFFFFF, 10, 10})        // polygon claiming two billion points
      .Record(8, {0, 0, 0, 0, 3, 5, 1, 2, 2, 10, 10})      // poly-polygon counts beyond its points
      .Record(37, {5000})                                   // an object that does not exist
      .Record(84, {0, 0, 0, 0, 1, 0, 0, 10, 10, 1000, 9999, 0, 0, 0, 0, 0, 9999})  // text outside the record
      .Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 9999, 40, 9999, 64, 0, SRCCOPY, 4, 4})  // bitmap outside
      .Record(43, {10, 10, 50, 50});
  damaged.push_back(lies.Bytes());
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    gfx::Metafile mf;
    std::string error;
    if (!mf.Load(damaged[i].data(), damaged[i].size(), error)) continue;  // a header cut short: refused
    WhiteCanvas canvas(60, 60);
    mf.Play(canvas.dc(), RECT(0, 0, 60, 60));
  }
  // The last one still draws its square after the lying records.
  EXPECT_EQ(Inked(lies.Bytes(), {{30, 30}, {70, 70}}), "#.");
}

// A WMF without the placeable header measures its window and draws like the one with it.
TEST(Metafiles, WmfWithoutPlaceableHeaderDrawsTheSame) {
  const auto withHeader = fixtures::PictureFile("shapes.wmf");
  const auto bare = fixtures::PictureFile("shapes-bare.wmf");
  gfx::Metafile a = Load(withHeader), b = Load(bare);
  EXPECT_EQ(b.Width(), 1999) << "its window, a unit taken as a pixel";
  EXPECT_EQ(b.Height(), 1499);
  WhiteCanvas ca(160, 120), cb(160, 120);
  a.Play(ca.dc(), RECT(0, 0, 160, 120));
  b.Play(cb.dc(), RECT(0, 0, 160, 120));
  int differ = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) differ += ca.Px(x, y) != cb.Px(x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(ca.Px(40, 30), 0xFF0000u) << "the red rectangle";
}


// A header may declare up to 65535 objects; the table the player keeps is bounded by the records
// the file has, and objects still land where the records put them.
TEST(Metafiles, ObjectsWorkWhateverTableSizeTheHeaderDeclares) {
  for (unsigned declared : {8u, 65535u}) {
    SCOPED_TRACE(declared);
    EmfBuilder emf;
    emf.BlackFill().Record(43, {10, 10, 50, 50});
    auto emfBytes = emf.Bytes();
    emfBytes[56] = declared & 0xFF;
    emfBytes[57] = declared >> 8;
    EXPECT_EQ(Inked(emfBytes, {{30, 30}, {70, 70}}), "#.");
    // Three brushes take the three lowest slots; the black one is the last.
    WmfBuilder wmf;
    wmf.Record(0x02FC, {BS_SOLID, 0x00FF, 0, 0})
        .Record(0x02FC, {BS_SOLID, 0x7F7F, 0x7F, 0})
        .Record(0x02FC, {BS_SOLID, 0, 0, 0})
        .Record(0x012D, {2})
        .Record(0x041B, {500, 500, 100, 100});
    auto wmfBytes = wmf.Bytes();
    wmfBytes[22 + 10] = declared & 0xFF;
    wmfBytes[22 + 11] = declared >> 8;
    EXPECT_EQ(Inked(wmfBytes, {{30, 30}, {70, 70}}), "#.");
  }
}

// Text goes through the window mapping: its place, its height and its advances scale with it. The
// fixed-metrics face draws each character as a box from the baseline up to 3/4 of the height.
TEST(Metafiles, TextIsPlacedAndSizedThroughTheMapping) {
  std::vector<std::int16_t> font = {-200, 0, 0, 0, 400, 0, 0, 0, 0};
  const auto face = WmfBuilder::Text(std::string(kFixedMetricsFace) + '\0');
  font.insert(font.end(), face.begin(), face.end());
  std::vector<std::int16_t> textOut = {2};
  for (auto w : WmfBuilder::Text("AB")) textOut.push_back(w);
  textOut.insert(textOut.end(), {100, 100});  // y, x
  std::vector<std::int16_t> extTextOut = {600, 100, 2, 0};
  for (auto w : WmfBuilder::Text("AB")) extTextOut.push_back(w);
  extTextOut.insert(extTextOut.end(), {300, 300});  // advances
  WmfBuilder b;
  b.Record(0x0103, {8}).Record(0x020B, {0, 0}).Record(0x020C, {1000, 1000}).Record(0x02FB, font).Record(0x012D, {0});
  b.Record(0x0521, textOut).Record(0x0A32, extTextOut);
  // At a tenth: 20-pixel characters 10 pixels apart from (10,10); the second line's advances 30.
  EXPECT_EQ(Inked(b.Bytes(), {{14, 25}, {14, 12}, {24, 25}, {34, 25}, {14, 75}, {24, 75}, {44, 75}, {54, 75}}),
            "#.#.#.#.");
}

// Paths built from mixed point runs and from an angle arc: a square from POLYDRAW's move, lines
// and close flag, and a quarter disc from a line to the centre and a 90-degree arc.
TEST(Metafiles, PolyDrawAndAngleArcBuildPaths) {
  EmfBuilder square;
  // Points (10,10) (50,10) (50,50) (10,50); types move, line, line, line with the close flag; the
  // four type bytes make one field.
  square.BlackFill().Record(59, {}).Record(56, {0, 0, 0, 0, 4, 10, 10, 50, 10, 50, 50, 10, 50, 0x03020206});
  square.Record(60, {}).Record(62, {0, 0, 0, 0});
  EXPECT_EQ(Inked(square.Bytes(), {{12, 12}, {48, 48}, {30, 30}, {8, 30}, {52, 30}}), "###..");
  EmfBuilder quarter;
  float start = 0, sweep = 90;
  std::int32_t s32, w32;
  std::memcpy(&s32, &start, 4);
  std::memcpy(&w32, &sweep, 4);
  quarter.BlackFill().Record(59, {}).Record(27, {50, 50}).Record(41, {50, 50, 40, s32, w32}).Record(61, {});
  quarter.Record(60, {}).Record(62, {0, 0, 0, 0});
  // From the centre (50,50) right to (90,50) and counter-clockwise up to (50,10): the upper right.
  EXPECT_EQ(Inked(quarter.Bytes(), {{70, 30}, {55, 45}, {30, 30}, {70, 70}, {30, 70}}), "##...");
}

// An alpha blend mixes its bitmap with what lies below: by the pixels' own (premultiplied) alpha,
// or by a constant one.
TEST(Metafiles, AlphaBlendMixesWithTheBackground) {
  struct Case {
    const char* name;
    std::int32_t blend;  // op, flags, constant alpha, format
    std::uint32_t pixel;
    std::uint32_t expected;  // over white
  } cases[] = {
      {"per-pixel alpha: half red", 0x01FF0000, 0x80800000, 0xFF7F7F},
      {"constant alpha: half blue", 0x00800000, 0xFF0000FF, 0x7F7FFF},
      {"constant alpha times per-pixel alpha", 0x01800000, 0xFF00FF00, 0x7FFF7F},
  };
  const std::int32_t one = 0x3F800000;  // 1.0f
  for (const Case& c : cases) {
    EmfBuilder b;
    b.Record(114, {0, 0, 0, 0, 10, 10, 40, 40, c.blend, 0, 0, one, 0, 0, one, 0, 0, 0, 0, 108, 40, 148, 4, 1, 1,
                   40, 1, 1, 1 | (32 << 16), 0, 4, 0, 0, 0, 0, std::int32_t(c.pixel)});
    gfx::Metafile mf = Load(b.Bytes());
    WhiteCanvas canvas(100, 100);
    mf.Play(canvas.dc(), RECT(0, 0, 100, 100));
    EXPECT_LE(MaxChannelDiff(canvas.Px(30, 30), c.expected), 3) << c.name << ": " << std::hex << canvas.Px(30, 30);
    EXPECT_EQ(canvas.Px(5, 5), 0xFFFFFFu) << c.name;
  }
}

// A bitmap coded in 8-bit runs is drawn by STRETCHDIBITS like any other; the pixels its codes skip
// leave what lies below.
TEST(Metafiles, RunLengthBitmapsAreDrawn) {
  // 4 x 2, bottom row first: four red; then blue, a move two right, green.
  const std::vector<unsigned char> runs = {4, 1, 0, 0, 1, 3, 0, 2, 2, 0, 1, 2, 0, 1};
  std::vector<std::int32_t> f = {0, 0, 0, 0, 10, 10, 0, 0, 4, 2, 80, 56, 136, std::int32_t(runs.size()), 0, SRCCOPY, 40, 20};
  for (std::int32_t v : {40, 4, 2, 1 | (8 << 16), 1 /* 8-bit runs */, int(runs.size()), 0, 0, 4, 0}) f.push_back(v);
  for (std::int32_t c : {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF}) f.push_back(c);  // B, G, R, 0
  for (std::size_t i = 0; i < runs.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4 && i + k < runs.size(); ++k) word |= std::uint32_t(runs[i + k]) << (8 * k);
    f.push_back(std::int32_t(word));
  }
  EmfBuilder b;
  b.Record(39, {1, BS_SOLID, 0x808080, 0}).Record(37, {1}).Record(37, {std::int32_t(0x80000008)});
  b.Record(43, {0, 0, 100, 100}).Record(81, f);  // on grey
  gfx::Metafile mf = Load(b.Bytes());
  WhiteCanvas canvas(100, 100);
  mf.Play(canvas.dc(), RECT(0, 0, 100, 100));
  canvas.Save("metafile_run_length_bitmap.png");
  const struct {
    int x, y;
    std::uint32_t want;
  } probes[] = {{15, 15, 0x0000FF}, {25, 15, 0x808080}, {35, 15, 0x808080}, {45, 15, 0x00FF00},
                {15, 25, 0xFF0000}, {45, 25, 0xFF0000}, {55, 25, 0x808080}};
  for (const auto& p : probes) EXPECT_EQ(canvas.Px(p.x, p.y), p.want) << p.x << "," << p.y << ": " << std::hex << canvas.Px(p.x, p.y);
}

// A long polyline of a wide pen is drawn a few segments at a time; every join is still drawn, so
// the pixels are those of the whole line drawn at once, for each join and end style, but for a few
// on its edge (a join's arc and an end's arc are not the same polygon).
TEST(Metafiles, WidePensDrawnInPiecesPaintWhatTheWholeLinePaints) {
  std::vector<POINT> pts;
  std::uint32_t seed = 17;
  for (int i = 0; i < 41; ++i) {
    seed = seed * 1103515245u + 12345u;
    pts.push_back(POINT(10 + int((seed >> 8) % 80), 10 + int((seed >> 16) % 80)));
  }
  struct Case {
    const char* name;
    int style;
  } cases[] = {
      {"round joins and ends", PS_JOIN_ROUND | PS_ENDCAP_ROUND},
      {"mitred joins, flat ends", PS_JOIN_MITER | PS_ENDCAP_FLAT},
      {"bevelled joins, flat ends", PS_JOIN_BEVEL | PS_ENDCAP_FLAT},
  };
  for (const Case& c : cases) {
    const int style = PS_GEOMETRIC | PS_SOLID | c.style;
    EmfBuilder b;
    b.Record(95, {2, 0, 0, 0, 0, style, 9, BS_SOLID, 0x0000FF, 0, 0}).Record(37, {2});
    b.Record(87, EmfBuilder::Points16(pts));
    gfx::Metafile mf = Load(b.Bytes());
    WhiteCanvas played(100, 100), whole(100, 100);
    mf.Play(played.dc(), RECT(0, 0, 100, 100));
    const LOGBRUSH brush{BS_SOLID, 0x0000FF, 0};
    HPEN pen = ExtCreatePen(DWORD(style), 9, &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(whole.dc(), pen);
    Polyline(whole.dc(), pts.data(), int(pts.size()));
    SelectObject(whole.dc(), old);
    DeleteObject(pen);
    int differ = 0, red = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        differ += played.Px(x, y) != whole.Px(x, y);
        red += played.Px(x, y) == 0xFF0000u;
      }
    EXPECT_GT(red, 1000) << c.name << ": the line is there";
    EXPECT_LE(differ, red / 200) << c.name;
  }
}
