#pragma once
// How our clipboard formats cross to other programs and back, for the clipboard and for drag and
// drop alike.
//
// Rules a user can check:
// - Text (CF_TEXT or CF_UNICODETEXT) goes out with LF line ends: as UTF-8 under UTF8_STRING and
//   "text/plain;charset=utf-8", as ASCII under "text/plain" and as Latin-1 under STRING (what they
//   cannot carry as '?', one for each character, also above U+FFFF), and under TEXT as Latin-1 when that carries it all, else UTF-8. Text comes in from the first of
//   UTF8_STRING, "text/plain;charset=utf-8", "text/plain" (UTF-8) and STRING (Latin-1) offered, with
//   every line end made CR LF; it becomes both CF_TEXT and CF_UNICODETEXT.
// - "Rich Text Format" goes out as "text/rtf" (up to its zero) when it is rich text ("{\rtf" first),
//   and comes in from "text/rtf" or "application/rtf", zero-terminated.
// - The document of an "HTML Format" fragment goes out as "text/html"; HTML does not come in.
// - Every other format registered by name goes out and comes in as "application/x-rk4t-" followed by
//   the name, its block byte for byte: two programs of ours exchange their private formats.
// - "text/uri-list" comes in as CF_HDROP: each line naming a local file (file:///path or
//   file://localhost/path, percent escapes decoded) is one name, UTF-16; comment lines (#), other
//   schemes and names with a zero byte are left out.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winsys/Backend.h"
#include "platform/winsys/WinSys.h"

namespace winsys {

inline constexpr const char* kPrivateTargetPrefix = "application/x-rk4t-";

// Blocks by clipboard format, as the clipboard and data objects hold them.
using FormatBlocks = std::map<UINT, std::vector<char>>;

// The text of CF_UNICODETEXT (else CF_TEXT) as UTF-8, up to its zero; empty without either.
std::string TextOfBlocks(const FormatBlocks& blocks);
// What we offer other programs for these blocks, on the clipboard and in a drag alike.
TransferData OfferOfBlocks(const FormatBlocks& blocks);

// The targets worth reading of those another program offers, in the order to read them: one text
// target, one rich-text target, the private ones and (for drops) the URI list.
std::vector<std::string> WantedTargets(const std::vector<std::string>& offered, bool forDrop);
// The formats a target becomes (none for a target we do not read).
std::vector<UINT> FormatsOfTarget(const std::string& target);
// The block of one of those formats from the target's bytes.
std::vector<char> BlockOfTarget(UINT format, const std::string& target, const std::string& bytes);

// The local file names (UTF-8) of a text/uri-list, and the list for names (file:// URIs, every byte
// but letters, digits, "-._~/" percent-escaped, CR LF after each).
std::vector<std::string> FilesOfUriList(std::string_view list);
std::string UriListOfFiles(const std::vector<std::string>& filesUtf8);

// Line ends: LF for other programs, CR LF inside (a lone CR is a line end too).
std::string WithLf(const std::string& text);
std::string WithCrLf(const std::string& text);
std::u16string WithCrLf(const std::u16string& text);

// The document of an "HTML Format" fragment, or empty when its header does not fit its bytes.
std::string HtmlDocumentOfFragment(const std::vector<char>& block);

}  // namespace winsys
