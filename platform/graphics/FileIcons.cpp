// File types through GIO, icons through our own reading of the freedesktop icon themes (index.theme
// and the folders it lists), PNG through our image decoding and SVG through librsvg.
#include "platform/graphics/FileIcons.h"

#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/ImageCodec.h"

namespace gfx {
namespace {

namespace fs = std::filesystem;

// One folder of a theme and the range of sizes it serves. Load asks Matches first and uses
// Distance to rank the folders that do not match.
struct IconDir {
  std::string path;  // relative to the theme folder
  int size = 0, minSize = 0, maxSize = 0, threshold = 2;
  enum { Fixed, Scalable, Threshold } type = Threshold;
  bool Matches(int s) const {
    switch (type) {
      case Fixed: return s == size;
      case Scalable: return s >= minSize && s <= maxSize;
      // With size 48 and threshold 2, requests from 46 to 50 match.
      default: return s >= size - threshold && s <= size + threshold;
    }
  }
  // How far a request lies outside the folder's range, 0 within it. For size 48 and threshold 2, a
  // request for 32 is 46 - 32 = 14 away.
  int Distance(int s) const {
    switch (type) {
      case Fixed: return std::abs(size - s);
      case Scalable: return s < minSize ? minSize - s : s > maxSize ? s - maxSize : 0;
      default: return s < size - threshold ? size - threshold - s : s > size + threshold ? s - size - threshold : 0;
    }
  }
};

// The folder list comes from a single index.theme but is looked up under every root, so icons
// added in another base folder are found too.
struct Theme {
  std::vector<fs::path> roots;  // the theme's folder under each base folder that has it
  std::vector<IconDir> dirs;
  std::vector<std::string> inherits;
};

// The order is the search priority, the user's folders before the system's. An empty variable
// counts as unset.
std::vector<fs::path> BaseFolders() {
  std::vector<fs::path> out;
  const char* home = std::getenv("HOME");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome) out.push_back(fs::path(dataHome) / "icons");
  else if (home && *home) out.push_back(fs::path(home) / ".local/share/icons");
  if (home && *home) out.push_back(fs::path(home) / ".icons");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  // Empty parts are skipped, so "/a::/b" gives /a/icons and /b/icons. The loop ends because `at`
  // steps past the last separator, or past the end of the text.
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    if (end > at) out.push_back(fs::path(dirs.substr(at, end - at)) / "icons");
    at = end + 1;
  }
  // This folder holds loose files and no themes; Load recognises it by its last name, "pixmaps".
  out.push_back("/usr/share/pixmaps");
  return out;
}

// Returns the fallback for text without leading digits, for zero and negative numbers, and from
// 100000 up. Text after the digits is ignored, so "48px" reads as 48.
int ToInt(const std::string& v, int fallback) {
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  return end != v.c_str() && n > 0 && n < 100000 ? int(n) : fallback;
}

// Trims spaces and drops empty items: "a, ,b" gives "a" and "b".
std::vector<std::string> SplitList(const std::string& v) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= v.size()) {
    std::size_t end = v.find(',', at);
    if (end == std::string::npos) end = v.size();
    std::string item = v.substr(at, end - at);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    if (!item.empty()) out.push_back(item);
    at = end + 1;
  }
  return out;
}

// A theme's index.theme: its folders with their sizes, and the themes it inherits.
bool ReadTheme(const std::string& name, const std::vector<fs::path>& bases, Theme& theme) {
  fs::path index;
  for (const fs::path& base : bases) {
    std::error_code ec;
    fs::path folder = base / name;
    if (!fs::is_directory(folder, ec)) continue;
    theme.roots.push_back(folder);
    // The first index found wins, while later folders of the same theme still count as roots.
    if (index.empty() && fs::is_regular_file(folder / "index.theme", ec)) index = folder / "index.theme";
  }
  if (index.empty()) return false;
  std::ifstream in(index);
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // For "[Icon Theme]" the bracket is at 11, so 10 characters are taken. Without a closing
      // bracket the rest of the line is the name.
      section = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      continue;
    }
    std::size_t eq = line.find('=');
    // Keys and values are stored exactly as written, and a repeated key keeps its last value.
    if (eq != std::string::npos) sections[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  // Looking up a missing section or key creates an empty one, which then reads as an empty list or
  // as ToInt's fallback. The reference stays valid as later lookups insert, since map nodes do not
  // move.
  auto& head = sections["Icon Theme"];
  theme.inherits = SplitList(head["Inherits"]);
  std::vector<std::string> listed = SplitList(head["Directories"]);
  for (const std::string& d : SplitList(head["ScaledDirectories"])) listed.push_back(d);
  for (const std::string& d : listed) {
    auto& keys = sections[d];
    if (ToInt(keys["Scale"], 1) != 1) continue;  // doubled pictures for dense screens
    IconDir dir;
    dir.path = d;
    dir.size = ToInt(keys["Size"], 0);
    // A folder without a usable Size cannot be ranked, so it is left out.
    if (dir.size == 0) continue;
    dir.minSize = ToInt(keys["MinSize"], dir.size);
    dir.maxSize = ToInt(keys["MaxSize"], dir.size);
    dir.threshold = ToInt(keys["Threshold"], 2);
    const std::string& type = keys["Type"];
    // A missing or unknown Type is treated as Threshold.
    dir.type = type == "Fixed" ? IconDir::Fixed : type == "Scalable" ? IconDir::Scalable : IconDir::Threshold;
    theme.dirs.push_back(dir);
  }
  return true;
}

// The desktop's theme name, when the GNOME interface settings are installed.
std::string DesktopThemeName() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return "";
  // The schema and the key are both checked beforehand because GSettings aborts the program when
  // either is missing.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (!schema) return "";
  std::string name;
  if (g_settings_schema_has_key(schema, "icon-theme")) {
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    gchar* value = g_settings_get_string(settings, "icon-theme");
    if (value) name = value;
    g_free(value);
    g_object_unref(settings);
  }
  g_settings_schema_unref(schema);
  return name;
}

// Owns one reference to a surface, or null, which the cache uses to remember that an icon was not
// found. It cannot be copied, since two owners would release the same reference twice.
struct SurfaceRef {
  cairo_surface_t* s = nullptr;
  explicit SurfaceRef(cairo_surface_t* surface) : s(surface) {}
  ~SurfaceRef() {
    if (s) cairo_surface_destroy(s);
  }
  SurfaceRef(const SurfaceRef&) = delete;
  SurfaceRef& operator=(const SurfaceRef&) = delete;
};

// The themes in lookup order and the icons read from them, for one set of base folders.
class IconThemes {
 public:
  // Walks the inheritance breadth first, from the desktop's theme and then Adwaita. The queue
  // grows during the loop, hence the index in place of an iterator.
  explicit IconThemes(std::vector<fs::path> bases) : bases_(std::move(bases)) {
    std::vector<std::string> queue;
    std::string desktop = DesktopThemeName();
    if (!desktop.empty()) queue.push_back(desktop);
    queue.push_back("Adwaita");
    for (std::size_t i = 0; i < queue.size() && themes_.size() < 16; ++i) {
      // Skipping names already loaded stops themes that inherit each other from looping. hicolor
      // is held back so that it ends up last, whoever inherits it.
      if (std::find(names_.begin(), names_.end(), queue[i]) != names_.end() || queue[i] == "hicolor") continue;
      Theme t;
      if (!ReadTheme(queue[i], bases_, t)) continue;
      names_.push_back(queue[i]);
      // The parents have to be read before `t` is moved away.
      for (const std::string& parent : t.inherits) queue.push_back(parent);
      themes_.push_back(std::move(t));
    }
    Theme hicolor;
    if (ReadTheme("hicolor", bases_, hicolor)) themes_.push_back(std::move(hicolor));
  }
  const std::vector<fs::path>& Bases() const { return bases_; }

  // A new reference to the icon of the first name any theme has, or null.
  cairo_surface_t* Icon(const std::vector<std::string>& names, int size) {
    // Names ending in "-symbolic" wait for a second pass, so any ordinary name that can be loaded
    // beats them whatever its place in the list.
    for (int symbolic = 0; symbolic < 2; ++symbolic)
      for (const std::string& name : names) {
        if ((name.size() > 9 && name.compare(name.size() - 9, 9, "-symbolic") == 0) != (symbolic == 1)) continue;
        auto key = std::make_pair(name, size);
        auto found = cache_.find(key);
        // Failures are stored as well, as a null surface, so a missing icon is searched for on
        // disk once per size.
        if (found == cache_.end()) found = cache_.emplace(key, std::make_unique<SurfaceRef>(Load(name, size))).first;
        // The caller releases this reference while the cache keeps its own. The surface is shared,
        // so drawing on it would change later results.
        if (found->second->s) return cairo_surface_reference(found->second->s);
      }
    return nullptr;
  }

 private:
  // Theme order counts for more than size: a poor fit in an earlier theme is taken before an exact
  // one in a later theme.
  cairo_surface_t* Load(const std::string& name, int size) const {
    for (const Theme& t : themes_) {
      fs::path best;
      int bestDistance = 1 << 30;
      for (const IconDir& d : t.dirs)
        for (const fs::path& root : t.roots)
          for (const char* ext : {".png", ".svg"}) {
            std::error_code ec;
            fs::path file = root / d.path / (name + ext);
            // A match ranks as -1, ahead of every distance. Equal ranks keep the first file found,
            // so earlier roots win and .png beats .svg. Testing the rank first also saves needless
            // disk lookups.
            int distance = d.Matches(size) ? -1 : d.Distance(size);
            if (distance >= bestDistance || !fs::is_regular_file(file, ec)) continue;
            best = file;
            bestDistance = distance;
          }
      // If the best file cannot be decoded, the search goes on with the next theme, not with this
      // theme's second best.
      if (!best.empty())
        if (cairo_surface_t* s = Picture(best, size)) return s;
    }
    for (const fs::path& base : bases_)
      if (base.filename() == "pixmaps")
        for (const char* ext : {".png", ".svg"}) {
          std::error_code ec;
          if (fs::is_regular_file(base / (name + ext), ec))
            if (cairo_surface_t* s = Picture(base / (name + ext), size)) return s;
        }
    return nullptr;
  }

  // The file's picture at size x size.
  static cairo_surface_t* Picture(const fs::path& file, int size) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    // Cairo reports a failed creation through the status and not by returning null.
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(out);
      return nullptr;
    }
    cairo_t* cr = cairo_create(out);
    bool ok = false;
    if (file.extension() == ".svg") {
      GError* error = nullptr;
      RsvgHandle* svg = rsvg_handle_new_from_file(file.c_str(), &error);
      if (svg) {
        RsvgRectangle viewport{0, 0, double(size), double(size)};
        ok = rsvg_handle_render_document(svg, cr, &viewport, &error);
        g_object_unref(svg);
      }
      if (error) g_error_free(error);
    } else {
      // Decoded as every other picture is.
      std::ifstream in(file, std::ios::binary);
      const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      DecodedImage img;
      std::string error;
      cairo_surface_t* png = DecodeImage(bytes.data(), bytes.size(), img, error) ? FrameToSurface(img) : nullptr;
      if (png) {
        const int w = img.width, h = img.height;
        // Width and height scale separately, so a picture that is not square is stretched: 48x24
        // at size 48 uses factors 1 and 2.
        cairo_scale(cr, double(size) / w, double(size) / h);
        cairo_set_source_surface(cr, png, 0, 0);
        // At the exact size no smoothing is wanted, so the pixels are copied as they are.
        cairo_pattern_set_filter(cairo_get_source(cr), w == size && h == size ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        ok = true;
        // The context holds its own reference through its source, so this one can go before `cr`
        // is destroyed.
        cairo_surface_destroy(png);
      }
    }
    cairo_destroy(cr);
    if (!ok) {
      cairo_surface_destroy(out);
      return nullptr;
    }
    cairo_surface_flush(out);
    return out;
  }

  std::vector<fs::path> bases_;
  // Used during construction to detect repeats; hicolor is not entered here.
  std::vector<std::string> names_;
  std::vector<Theme> themes_;
  // Keyed by name and pixel size. Entries stay until the whole object is replaced.
  std::map<std::pair<std::string, int>, std::unique_ptr<SurfaceRef>> cache_;
};

// The themes of the current base folders (read again when the environment names others).
IconThemes& Themes() {
  static std::unique_ptr<IconThemes> themes;
  std::vector<fs::path> bases = BaseFolders();
  // A different folder list replaces the object along with its cache. References from an earlier
  // call to this function then dangle, but surfaces already handed out live on through their own
  // counts.
  if (!themes || themes->Bases() != bases) themes = std::make_unique<IconThemes>(std::move(bases));
  return *themes;
}

// The upper limit bounds the memory for one icon: 512 x 512 pixels of 4 bytes are 1 MiB.
bool ValidSize(int size) { return size > 0 && size <= 512; }

}  // namespace

// Asks the file system first, then guesses from the name, and falls back to a generic type, so the
// result is not empty.
std::string FileContentType(const std::string& path) {
  std::string type;
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info =
      g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  if (info) {
    if (const char* t = g_file_info_get_content_type(info)) type = t;
    g_object_unref(info);
  }
  g_object_unref(file);
  if (type.empty()) {
    // No such file: the name alone tells.
    gboolean uncertain = FALSE;
    gchar* guess = g_content_type_guess(path.c_str(), nullptr, 0, &uncertain);
    if (guess) type = guess;
    g_free(guess);
  }
  gchar* mime = type.empty() ? nullptr : g_content_type_get_mime_type(type.c_str());
  if (mime) type = mime;
  g_free(mime);
  return type.empty() ? "application/octet-stream" : type;
}

namespace {

// The icon names of a file's type. A grid repaints its file icons often: the type is looked up
// again only when the file's time, size or existence changed.
std::vector<std::string> IconNamesOf(const std::string& path) {
  struct Known {
    bool exists = false;
    fs::file_time_type time{};
    std::uintmax_t size = 0;
    std::vector<std::string> names;
  };
  static std::map<std::string, Known> known;
  std::error_code ec;
  Known now;
  now.exists = fs::exists(path, ec);
  // A missing file keeps the default time and size, so two lookups of it compare equal and the
  // cached names are used.
  if (now.exists) {
    now.time = fs::last_write_time(path, ec);
    // Folders are given size 0, as file_size is meant for regular files.
    now.size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
  }
  auto found = known.find(path);
  if (found != known.end() && found->second.exists == now.exists && found->second.time == now.time &&
      found->second.size == now.size)
    return found->second.names;
  const std::string type = FileContentType(path);
  std::vector<std::string>& names = now.names;
  GIcon* icon = g_content_type_get_icon(type.c_str());
  // Only themed icons carry names; they come as a null-terminated list that belongs to the icon,
  // so they are copied before it is released.
  if (icon && G_IS_THEMED_ICON(icon))
    for (const gchar* const* n = g_themed_icon_get_names(G_THEMED_ICON(icon)); n && *n; ++n) names.push_back(*n);
  if (icon) g_object_unref(icon);
  if (gchar* generic = g_content_type_get_generic_icon_name(type.c_str())) {
    names.push_back(generic);
    g_free(generic);
  }
  // The last resort, placed after the more specific names because IconThemes::Icon takes them in
  // order.
  names.push_back(type == "inode/directory" ? "folder" : "application-x-generic");
  // The table is emptied as a whole at 4096 paths, which bounds its memory at the price of looking
  // the types up again.
  if (known.size() >= 4096) known.clear();
  known[path] = now;
  return now.names;
}

}  // namespace

// Returns null for a size outside 1 to 512 or when no icon is found; otherwise the caller owns one
// reference and must release it.
cairo_surface_t* FileTypeIcon(const std::string& path, int size) {
  if (!ValidSize(size)) return nullptr;
  return Themes().Icon(IconNamesOf(path), size);
}

cairo_surface_t* NumberedIcon(int index, int size) {
  // The index must be checked before it reaches the table below.
  if (index < 0 || index >= kNumberedIconCount || !ValidSize(size)) return nullptr;
  return Themes().Icon({kNumberedIcons[index]}, size);
}

}  // namespace gfx
