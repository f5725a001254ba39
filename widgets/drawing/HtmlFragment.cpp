#include "widgets/drawing/HtmlFragment.h"

#include <cstdio>

namespace {

// "%s%.8d" of a label and a value, then CR LF.
AnsiString HeaderLine(const char* label, long long value) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%s%.8lld\r\n", label, value);
  return AnsiString(buf, static_cast<std::size_t>(n));
}

constexpr const char* kDocType = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
constexpr const char* kOpening =
    "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body>"
    "<!--StartFragment-->";
constexpr const char* kClosing = "<!--EndFragment--></body></html>";

}  // namespace

void MakeFragment(AnsiString& s) {
  // The header is 97 bytes and the document type plus the opening 172, while every offset has at
  // most eight digits; the fragment therefore starts at 269 and the closing adds 32.
  const long long endFragment = static_cast<long long>(s.size()) + 269;
  const long long endHtml = endFragment + 32;
  AnsiString out = "Version:1.0\r\n";
  out += HeaderLine("StartHTML:", 97);
  out += HeaderLine("EndHTML:", endHtml);
  out += HeaderLine("StartFragment:", 269);
  out += HeaderLine("EndFragment:", endFragment);
  out += kDocType;
  out += kOpening;
  out += s;
  out += kClosing;
  s = std::move(out);
}
