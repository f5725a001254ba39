#pragma once
// The desktop's icons for files: a file's type from the shared MIME database (through GIO), and
// that type's icon from the freedesktop icon theme the desktop uses.
//
// Rules a caller can rely on:
// - A file or folder that exists is typed from its contents and name; a name that does not exist
//   by the name alone. A folder's type is "inode/directory".
// - The theme is the desktop's own (the icon-theme setting of the GNOME interface settings, when
//   installed), else Adwaita; then the themes it inherits, and hicolor last. Themes are looked for
//   in $XDG_DATA_HOME/icons, ~/.icons, each $XDG_DATA_DIRS/icons (default /usr/local/share and
//   /usr/share) and /usr/share/pixmaps.
// - The icon names of the type are tried in order (the type's own, then its generic one, a generic
//   document or a folder last); one-colour "symbolic" icons only when no other exists. Of a theme's
//   folders the one of the nearest size wins; PNG, or SVG drawn by librsvg at the size asked. The
//   picture comes scaled to size x size.
// - No theme with such an icon: null, and the caller draws its own. Icons are read once per name
//   and size and kept.
#include <cairo.h>

#include <string>

namespace gfx {

// The MIME type of the file at a UTF-8 path; "application/octet-stream" when nothing tells.
std::string FileContentType(const std::string& path);

// The icon of a file's type at size x size pixels (ARGB32, premultiplied; the caller releases it),
// or null.
cairo_surface_t* FileTypeIcon(const std::string& path, int size);

// The common types an icon number stands for, in order of their numbers.
inline constexpr const char* kNumberedIcons[] = {
    "application-x-generic",     // 0 a file of no known type
    "text-x-generic",            // 1 a text document
    "application-x-executable",  // 2 a program
    "folder",                    // 3 a folder
    "folder-open",               // 4 an open folder
    "x-office-document",         // 5 an office document
    "x-office-spreadsheet",      // 6 a spreadsheet
    "image-x-generic",           // 7 a picture
    "drive-harddisk",            // 8 a disk
    "drive-removable-media",     // 9 a removable disk
    "drive-optical",             // 10 an optical disc
    "network-workgroup",         // 11 the network
    "computer",                  // 12 the computer
    "printer",                   // 13 a printer
    "user-trash",                // 14 the wastebasket
};
inline constexpr int kNumberedIconCount = int(sizeof kNumberedIcons / sizeof kNumberedIcons[0]);

// The icon of number `index` of kNumberedIcons at size x size, or null (no such number, no theme).
cairo_surface_t* NumberedIcon(int index, int size);

}  // namespace gfx
