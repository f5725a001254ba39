// File types from the MIME database and their icons from an icon theme: the installed theme, a
// theme the test lays out itself, and no theme at all.
#include "platform/graphics/FileIcons.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ImageFixtures.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed at the end.
struct TempFolder {
  fs::path path;
  // The process id keeps test processes running at once apart, and the counter keeps apart the
  // folders made within one process, as in a test that holds two.
  TempFolder() {
    path = fs::temp_directory_path() / ("rk4t-icons-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path);
  }
  // The error_code overload reports a failed removal through `ec` instead of throwing, which would
  // end the program from a destructor.
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // `name` may contain subfolders, which are created first. Writing to an existing name replaces
  // its contents. The temporary stream closes at the end of its statement, so the bytes have been
  // handed to the file before the path is returned.
  fs::path Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << bytes;
    return path / name;
  }
  static inline int counter = 0;
};

// Sets environment variables for its lifetime.
class Env {
 public:
  // The old value is copied into a string before setenv runs, since the pointer getenv gives may
  // not survive the change. An unset variable is kept as nullopt, distinct from one set to an
  // empty text.
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  ~Env() {
    // Undone last to first, so a variable set twice ends with the value it had before the first
    // Set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Reads one pixel of a 32-bit image surface as 0xAARRGGBB. The flush completes pending drawing
// before the memory is read; the stride is in bytes, so a quarter of it is the step between rows
// in pixels.
std::uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  return d[y * (cairo_image_surface_get_stride(s) / 4) + x];
}

// Row by row without the padding a stride may add, so comparing two results compares only pixels.
std::vector<std::uint32_t> Pixels(cairo_surface_t* s) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) out.push_back(Pixel(s, x, y));
  return out;
}

// A square PNG of one opaque colour, its components from 0 to 1: (1, 0, 0) reads back as
// 0xFFFF0000.
std::string PngOf(int size, double r, double g, double b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> png;
  gfx::EncodePng(s, png);
  cairo_surface_destroy(s);
  return std::string(png.begin(), png.end());
}

}  // namespace

TEST(FileIcons, TypesComeFromContentsOrFromTheName) {
  TempFolder dir;
  const auto png = fixtures::Png();
  struct Case {
    fs::path path;
    const char* type;
  } cases[] = {
      {dir.Write("notes.txt", "level 1234.5 mm\n"), "text/plain"},
      {dir.Write("picture.png", std::string(png.begin(), png.end())), "image/png"},
      {dir.Write("no-extension", std::string(png.begin(), png.end())), "image/png"},
      {dir.path, "inode/directory"},
      {dir.path / "missing.pdf", "application/pdf"},
      {dir.path / "missing.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  };
  // The two missing files have no contents to look at, so only their names can give a type; the
  // PNG without an extension is the reverse.
  for (const Case& c : cases) EXPECT_EQ(gfx::FileContentType(c.path.string()), c.type) << c.path;
}

// With the theme this machine's desktop has (the setup script installs it): every type gets an
// icon of the size asked, different types different icons, and icon numbers outside the list none.
TEST(FileIcons, InstalledThemeHasAnIconPerType) {
  TempFolder dir;
  const std::string text = dir.Write("a.txt", "text\n").string(), folder = dir.path.string();
  for (int size : {16, 32}) {
    cairo_surface_t* t = gfx::FileTypeIcon(text, size);
    cairo_surface_t* f = gfx::FileTypeIcon(folder, size);
    cairo_surface_t* n1 = gfx::NumberedIcon(1, size);
    cairo_surface_t* n3 = gfx::NumberedIcon(3, size);
    // Checked before any surface is used, as the size and pixel reads below need real ones.
    ASSERT_TRUE(t && f && n1 && n3) << size;
    EXPECT_EQ(cairo_image_surface_get_width(t), size);
    EXPECT_EQ(cairo_image_surface_get_height(f), size);
    EXPECT_NE(Pixels(t), Pixels(f)) << "a text file and a folder look different";
    EXPECT_NE(Pixels(n1), Pixels(n3)) << "a text document and a folder by number";
    for (cairo_surface_t* s : {t, f, n1, n3}) cairo_surface_destroy(s);
  }
  EXPECT_EQ(gfx::NumberedIcon(-1, 16), nullptr);
  EXPECT_EQ(gfx::NumberedIcon(gfx::kNumberedIconCount, 16), nullptr);
  // A file that becomes another kind of file gets the other icon.
  const auto png = fixtures::Png();
  // The same path is used for both contents and has no extension, so an icon remembered by path
  // alone would make the comparison below fail.
  const std::string changing = dir.Write("changing", "plain text\n").string();
  cairo_surface_t* before = gfx::FileTypeIcon(changing, 32);
  dir.Write("changing", std::string(png.begin(), png.end()));
  cairo_surface_t* after = gfx::FileTypeIcon(changing, 32);
  ASSERT_TRUE(before && after);
  EXPECT_NE(Pixels(before), Pixels(after));
  cairo_surface_destroy(before);
  cairo_surface_destroy(after);
}

// A theme laid out here: the nearest size is taken and scaled, SVG is drawn, names fall back to the
// type's generic icon, and a theme's parent is searched after it.
TEST(FileIcons, ThemeFoldersAreChosenByNearestSize) {
  TempFolder base;
  // Each picture in these themes has a colour of its own, so a single pixel tells which file was
  // drawn: red for 16, blue for 48, green for the SVG, yellow for the parent's printer.
  base.Write("icons/Adwaita/index.theme",
             "[Icon Theme]\nName=Test\nInherits=parent\nDirectories=16x16/mimetypes,48x48/mimetypes,scalable/places\n\n"
             "[16x16/mimetypes]\nSize=16\nType=Fixed\n\n[48x48/mimetypes]\nSize=48\nType=Fixed\n\n"
             "[scalable/places]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
  base.Write("icons/Adwaita/16x16/mimetypes/text-x-generic.png", PngOf(16, 1, 0, 0));
  base.Write("icons/Adwaita/48x48/mimetypes/text-x-generic.png", PngOf(48, 0, 0, 1));
  base.Write("icons/Adwaita/scalable/places/folder.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><rect width=\"16\" height=\"16\" "
             "fill=\"#00ff00\"/></svg>");
  base.Write("icons/parent/index.theme", "[Icon Theme]\nName=Parent\nDirectories=32x32/devices\n\n"
                                         "[32x32/devices]\nSize=32\nType=Fixed\n");
  base.Write("icons/parent/32x32/devices/printer.png", PngOf(32, 1, 1, 0));
  TempFolder files;
  const std::string text = files.Write("b.txt", "text\n").string();
  // GIO reads the MIME database from the data folders once, at its first use: before they change.
  ASSERT_EQ(gfx::FileContentType((files.path / "x.c").string()), "text/x-csrc");
  // Declared after both folders, so it is destroyed first: the variables are back before the
  // folders they name are removed.
  Env env;
  env.Set("XDG_DATA_DIRS", base.path.string());
  // A folder that is never created, so icons in the user's own data or home folder cannot stand in
  // for the test's.
  env.Set("XDG_DATA_HOME", (base.path / "none").string());
  env.Set("HOME", (base.path / "none").string());
  struct Case {
    const char* what;
    cairo_surface_t* icon;
    std::uint32_t colour;
  } cases[] = {
      {"text at 16: the 16 folder", gfx::FileTypeIcon(text, 16), 0xFFFF0000},
      {"text at 20: 16 is nearer than 48", gfx::FileTypeIcon(text, 20), 0xFFFF0000},
      {"text at 40: the 48 folder, scaled", gfx::FileTypeIcon(text, 40), 0xFF0000FF},
      {"a source file: its generic icon", gfx::FileTypeIcon((files.path / "x.c").string(), 16), 0xFFFF0000},
      {"folder: the SVG at 32", gfx::FileTypeIcon(files.path.string(), 32), 0xFF00FF00},
      {"printer: from the parent theme", gfx::NumberedIcon(13, 16), 0xFFFFFF00},
  };
  // By distance, 20 is 4 from 16 and 28 from 48, so red is expected; 40 is 24 from 16 and 8 from
  // 48, so blue.
  for (const Case& c : cases) {
    ASSERT_NE(c.icon, nullptr) << c.what;
    const int size = cairo_image_surface_get_width(c.icon);
    // The centre is far from the edges, where scaling could blend the colour with its
    // surroundings.
    EXPECT_EQ(Pixel(c.icon, size / 2, size / 2), c.colour) << c.what;
    cairo_surface_destroy(c.icon);
  }
  EXPECT_EQ(gfx::NumberedIcon(8, 16), nullptr) << "no disk icon in this theme";
}

// Icons found by earlier tests in the same process must not be given once the variables point at
// an empty folder. The text file is never written; its name alone suggests a type, and still no
// icon may come back.
TEST(FileIcons, NoThemeGivesNoIcon) {
  TempFolder empty;
  Env env;
  env.Set("XDG_DATA_DIRS", empty.path.string());
  env.Set("XDG_DATA_HOME", empty.path.string());
  env.Set("HOME", empty.path.string());
  EXPECT_EQ(gfx::FileTypeIcon((empty.path / "a.txt").string(), 16), nullptr);
  EXPECT_EQ(gfx::NumberedIcon(3, 32), nullptr);
}
