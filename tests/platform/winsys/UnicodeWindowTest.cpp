// Windows that take UTF-16: text and characters between 8-bit and wide callers and windows.
#include "WinSysFixture.h"

namespace hl = winsys::headless;

namespace {

struct Seen {
  UINT msg;
  WPARAM wParam;
  std::u16string wideText;  // WM_SETTEXT text as the procedure read it
  bool createWasWide = false;
};
std::vector<Seen> g_seen;

LRESULT WideProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Seen s{m, w, {}};
  if (m == WM_SETTEXT && l) s.wideText = reinterpret_cast<const char16_t*>(l);
  if (m == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
    s.wideText = cs->lpszName ? cs->lpszName : u"";
    s.createWasWide = true;
  }
  g_seen.push_back(s);
  return DefWindowProcW(h, m, w, l);
}

std::vector<std::string> g_narrowText;
LRESULT NarrowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SETTEXT && l) g_narrowText.emplace_back(reinterpret_cast<const char*>(l));
  if (m == WM_CHAR) g_seen.push_back({m, w, {}});
  return DefWindowProc(h, m, w, l);
}

class UnicodeWindows : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    g_seen.clear();
    g_narrowText.clear();
    static bool registered = [] {
      WNDCLASSW wc;
      wc.lpfnWndProc = WideProc;
      wc.lpszClassName = u"Edit.UnicodeClass";
      RegisterClassW(&wc);
      WNDCLASS nc;
      nc.lpfnWndProc = NarrowProc;
      nc.lpszClassName = "NarrowEdit";
      RegisterClass(&nc);
      return true;
    }();
    (void)registered;
  }
  std::u16string Chars() const {
    std::u16string out;
    for (const Seen& s : g_seen)
      if (s.msg == WM_CHAR) out += static_cast<char16_t>(s.wParam);
    return out;
  }
};

TEST_F(UnicodeWindows, WideWindowsGetWideCreationAndTextBothWaysRoundTrip) {
  HWND top = Top(0, 0, 100, 100);
  HWND edit = CreateWindowExW(0, u"Edit.UnicodeClass", u"Ёж ☺", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(IsWindowUnicode(edit));
  ASSERT_FALSE(g_seen.empty());
  EXPECT_TRUE(g_seen[0].createWasWide);
  EXPECT_EQ(g_seen[0].wideText, u"Ёж ☺");
  char16_t wbuf[16];
  EXPECT_EQ(GetWindowTextW(edit, wbuf, 16), 4);
  EXPECT_EQ(std::u16string(wbuf), u"Ёж ☺");
  char buf[16];
  EXPECT_EQ(GetWindowText(edit, buf, 16), 4);
  EXPECT_EQ(std::string(buf).substr(0, 3), "\xA8\xE6 ");  // the 8-bit view; the smiley has no 8-bit form
  // An 8-bit caller's text reaches the wide procedure as UTF-16.
  g_seen.clear();
  SetWindowText(edit, "\xCF\xF0\xE8");
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].wideText, u"При");
  EXPECT_EQ(GetWindowTextLengthW(edit), 3);
  // And a wide caller's text reaches an 8-bit window in its code page.
  HWND narrow = CreateWindowEx(0, "NarrowEdit", "", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, top, nullptr, nullptr, nullptr);
  EXPECT_FALSE(IsWindowUnicode(narrow));
  SetWindowTextW(narrow, u"Да");
  ASSERT_EQ(g_narrowText.size(), 1u);
  EXPECT_EQ(g_narrowText[0], "\xC4\xE0");
  EXPECT_EQ(GetWindowTextW(narrow, wbuf, 16), 2);
  EXPECT_EQ(std::u16string(wbuf), u"Да");
  EXPECT_EQ(GetWindowTextW(narrow, wbuf, 2), 1);  // truncated to the buffer, terminated
  EXPECT_EQ(std::u16string(wbuf), u"Д");
}

TEST_F(UnicodeWindows, TypedAndPostedCharactersArriveInTheWindowsKind) {
  HWND top = Top(0, 0, 100, 100);
  HWND edit = CreateWindowExW(0, u"Edit.UnicodeClass", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, nullptr, nullptr,
                              nullptr);
  SetFocus(edit);
  g_seen.clear();
  hl::TypeText("Я☺\n");
  EXPECT_EQ(Chars(), u"Я☺\r");
  g_seen.clear();
  PostMessage(edit, WM_CHAR, 0xCF, 0);   // an 8-bit "П" posted by an 8-bit caller
  PostMessageW(edit, WM_CHAR, 0x263A, 0);
  winsys::ProcessPending();
  EXPECT_EQ(Chars(), u"П☺");
  g_seen.clear();
  SendMessage(edit, WM_CHAR, 0xB8, 0);   // "ё"
  EXPECT_EQ(Chars(), u"ё");

  // An 8-bit window gets its code page.
  HWND narrow = CreateWindowEx(0, "NarrowEdit", "", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, top, nullptr, nullptr, nullptr);
  SetFocus(narrow);
  g_seen.clear();
  hl::TypeText("Я");
  SendMessageW(narrow, WM_CHAR, u'ж', 0);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].wParam, 0xDFu);
  EXPECT_EQ(g_seen[1].wParam, 0xE6u);
  // A letter the code page lacks comes held (0x98, the code point above it), typed or sent; a
  // held one posted to a wide window arrives as itself.
  g_seen.clear();
  hl::TypeText("\xC3\xBC\xF0\x9F\x98\x80" "a");  // "ü", an emoji, "a"
  SendMessageW(narrow, WM_CHAR, u'ẞ', 0);
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_EQ(g_seen[0].wParam, HeldCharParam(U'ü'));
  EXPECT_EQ(g_seen[1].wParam, HeldCharParam(U'\U0001F600'));
  EXPECT_EQ(g_seen[2].wParam, WPARAM('a'));
  EXPECT_EQ(g_seen[3].wParam, HeldCharParam(U'ẞ'));
  EXPECT_EQ(HeldCharOf(g_seen[1].wParam), U'\U0001F600');
  EXPECT_EQ(static_cast<unsigned char>(g_seen[0].wParam), 0x98);  // what 8-bit key handlers see
  EXPECT_EQ(HeldCharOf(WPARAM(0x98)), 0u);
  g_seen.clear();
  PostMessage(edit, WM_CHAR, HeldCharParam(U'ü'), 0);
  winsys::ProcessPending();
  EXPECT_EQ(Chars(), u"ü");
}

TEST_F(UnicodeWindows, SettingTheProcedureThroughTheWideCallMakesAWindowWide) {
  HWND top = Top(0, 0, 100, 100);
  HWND w = CreateWindowEx(0, "NarrowEdit", "\xC0\xC1", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, nullptr, nullptr, nullptr);
  WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC));
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WideProc));
  EXPECT_TRUE(IsWindowUnicode(w));
  char16_t wbuf[8];
  GetWindowTextW(w, wbuf, 8);
  EXPECT_EQ(std::u16string(wbuf), u"АБ");  // the text moved over
  SetFocus(w);
  g_seen.clear();
  hl::TypeText("☺");
  EXPECT_EQ(Chars(), u"☺");
  EXPECT_NE(old, nullptr);
}

}  // namespace
