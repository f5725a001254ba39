// The clipboard: text crosses to other programs as UTF-8, rich text as text/rtf, formats registered
// by name under a target of their own.
#include "WinSysFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ClipboardTest = WinSysTest;

HANDLE Bytes(const void* data, std::size_t n) {
  HANDLE h = GlobalAlloc(GHND, n);
  std::memcpy(GlobalLock(h), data, n);
  GlobalUnlock(h);
  return h;
}

std::string Read(UINT format) {
  HANDLE h = GetClipboardData(format);
  if (!h) return "<none>";
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s(p, GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

TEST_F(ClipboardTest, AnsiTextGoesOutAsUtf8AndComesBackBothWays) {
  HWND w = Top(0, 0, 10, 10);
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_FALSE(OpenClipboard(w));  // one at a time
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("\xCF\xF0\xE8\xE2\xE5\xF2", 7));
  CloseClipboard();
  EXPECT_EQ(winsys::Headless()->GetClipboardText(), std::optional<std::string>("Привет"));
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(Read(CF_TEXT), std::string("\xCF\xF0\xE8\xE2\xE5\xF2", 7));
  std::string wide = Read(CF_UNICODETEXT);
  ASSERT_EQ(wide.size(), 14u);
  EXPECT_EQ(static_cast<unsigned char>(wide[0]), 0x1F);  // U+041F
  EXPECT_EQ(static_cast<unsigned char>(wide[1]), 0x04);
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
}

TEST_F(ClipboardTest, TextFromAnotherProgramReplacesOursAndDropsPrivateFormats) {
  HWND w = Top(0, 0, 10, 10);
  UINT cells = RegisterClipboardFormat("TAdvStringGrid Cells");
  EXPECT_EQ(RegisterClipboardFormat("TAdvStringGrid Cells"), cells);
  char name[64];
  EXPECT_GT(GetClipboardFormatName(cells, name, sizeof name), 0);
  EXPECT_STREQ(name, "TAdvStringGrid Cells");
  OpenClipboard(w);
  EmptyClipboard();
  SetClipboardData(cells, Bytes("abc", 3));
  SetClipboardData(CF_TEXT, Bytes("x", 2));
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), cells);
  EXPECT_EQ(EnumClipboardFormats(cells), 0u);
  CloseClipboard();
  EXPECT_EQ(winsys::Headless()->GetClipboardText(), std::optional<std::string>("x"));
  EXPECT_EQ(winsys::Headless()->OfferedClipboard("application/x-rk4t-TAdvStringGrid Cells"), "abc");
  EXPECT_TRUE(IsClipboardFormatAvailable(cells));
  OpenClipboard(w);
  EXPECT_EQ(Read(cells), "abc");
  CloseClipboard();

  winsys::Headless()->SetForeignClipboard("Ёж");
  EXPECT_FALSE(IsClipboardFormatAvailable(cells));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  OpenClipboard(w);
  EXPECT_EQ(Read(CF_TEXT), std::string("\xA8\xE6\0", 3));
  CloseClipboard();

  // A program that holds the clipboard and gives nothing (it refuses), or that copied an empty text
  // under any text target: a paste finds nothing, neither its text nor what we had before it.
  const winsys::TransferData nothing[] = {{}, {{{"UTF8_STRING", ""}}}, {{{"STRING", ""}}}, {{{"text/plain", ""}}}};
  for (const winsys::TransferData& d : nothing) {
    SCOPED_TRACE(d.items.empty() ? "no answer" : d.items[0].first);
    OpenClipboard(w);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Bytes("ours", 5));
    CloseClipboard();
    winsys::Headless()->SetForeignClipboard(d);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    OpenClipboard(w);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    CloseClipboard();
  }
}

// A program holds the clipboard and stops answering, before its targets or after them: the
// questions of the opening find nothing and say why (ERROR_TIMEOUT), where a refusal or an empty
// clipboard says ERROR_SUCCESS; nothing of what we had before, nor a part of its data, is pasted.
// A copy never asks it, and the next operation asks it again.
TEST_F(ClipboardTest, AnOwnerThatStopsAnsweringFailsThePasteAndNeverTheCopy) {
  HWND w = Top(0, 0, 10, 10);
  const UINT cells = RegisterClipboardFormat("TAdvStringGrid Cells");
  auto* desk = winsys::Headless();
  for (int answers : {0, 1, 2}) {
    SCOPED_TRACE(answers == 0 ? "silent at once" : answers == 1 ? "silent after its targets" : "silent after its text");
    OpenClipboard(w);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Bytes("ours", 5));
    SetClipboardData(cells, Bytes("abc", 3));
    CloseClipboard();
    desk->SetForeignClipboard(winsys::TransferData{{{"UTF8_STRING", "theirs"}, {"text/rtf", "{\\rtf1 x}"}}});
    desk->StopForeignOwnerAfter(answers);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(GetClipboardData(cells), nullptr);
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    winsys::CurrentBackend().Pump(0, {});
  }

  // A copy empties the clipboard without asking the silent owner.
  const int reads = desk->ClipboardReads();
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("copied", 7));
  EXPECT_EQ(Read(CF_TEXT), std::string("copied", 7));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseClipboard();
  EXPECT_EQ(desk->ClipboardReads(), reads);
  EXPECT_EQ(desk->GetClipboardText(), std::optional<std::string>("copied"));

  // Once it answers again, its data is pasted; a refusal is no error.
  desk->SetForeignClipboard("again");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  desk->SetForeignClipboard(winsys::TransferData{});
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST_F(ClipboardTest, OtherProgramsAreOfferedTextAndTheHtmlDocumentOfAFragment) {
  HWND w = Top(0, 0, 10, 10);
  const UINT html = RegisterClipboardFormat("HTML Format");
  // Header offsets: the document runs from byte 51 to the end (61 bytes in all).
  const std::string fragment = "Version:1.0\r\nStartHTML:00000051\r\nEndHTML:00000061\r\n<b>\xD0\xAF</b>x";
  ASSERT_EQ(fragment.size(), 61u);
  struct Case {
    const char* name;
    std::string block;
    std::string html;
  } cases[] = {
      {"a whole fragment", fragment, "<b>\xD0\xAF</b>x"},
      {"offsets past the end", "StartHTML:00000005\r\nEndHTML:00009999\r\n", ""},
      {"no header", "<b>x</b>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenClipboard(w);
    EmptyClipboard();
    SetClipboardData(html, Bytes(c.block.data(), c.block.size()));
    SetClipboardData(CF_TEXT, Bytes("t", 2));
    CloseClipboard();
    EXPECT_EQ(winsys::Headless()->ClipboardHtml(), c.html);
    std::vector<std::string> targets = {"TARGETS", "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING",
                                        "TEXT"};
    if (!c.html.empty()) targets.push_back("text/html");
    EXPECT_EQ(winsys::Headless()->OfferedTargets(), targets);
  }
  // Text alone: no text/html; another program's text: we offer nothing.
  OpenClipboard(w);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("t", 2));
  CloseClipboard();
  EXPECT_EQ(winsys::Headless()->OfferedTargets().size(), 6u);
  winsys::Headless()->SetForeignClipboard("x");
  EXPECT_TRUE(winsys::Headless()->OfferedTargets().empty());
}

// Programs that ask for the older text targets get the text too: text/plain without a charset in
// ASCII (programs read it as ASCII, Latin-1 or UTF-8: those bytes mean the same in each), STRING in
// Latin-1 (what they cannot carry as '?', one for each character), TEXT in Latin-1 when that carries all of it and in UTF-8
// otherwise.
TEST_F(ClipboardTest, TextIsOfferedUnderEveryTextTargetInItsOwnEncoding) {
  HWND w = Top(0, 0, 10, 10);
  struct Case {
    const char* name;
    std::u16string text;
    std::string utf8, ascii, latin1, text8;
  } cases[] = {
      {"ASCII with a CR LF", u"a\r\nb", "a\nb", "a\nb", "a\nb", "a\nb"},
      {"Latin-1 letters and signs", u"caf\u00E9 \u00B1\u00FF", "caf\xC3\xA9 \xC2\xB1\xC3\xBF", "caf? ??",
       "caf\xE9 \xB1\xFF", "caf\xE9 \xB1\xFF"},
      {"Cyrillic beside Latin-1", u"\u0416\u00E9", "\xD0\x96\xC3\xA9", "??", "?\xE9", "\xD0\x96\xC3\xA9"},
      // A flag is two characters above U+FFFF: one "?" for each, not one for each surrogate.
      {"a flag and an emoji", u"\U0001F1F7\U0001F1FA x\U0001F600", "\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA x\xF0\x9F\x98\x80",
       "?? x?", "?? x?", "\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA x\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenClipboard(w);
    EmptyClipboard();
    std::u16string block = c.text + u'\0';
    SetClipboardData(CF_UNICODETEXT, Bytes(block.data(), block.size() * 2));
    CloseClipboard();
    EXPECT_EQ(winsys::Headless()->OfferedClipboard("UTF8_STRING"), c.utf8);
    EXPECT_EQ(winsys::Headless()->OfferedClipboard("text/plain;charset=utf-8"), c.utf8);
    EXPECT_EQ(winsys::Headless()->OfferedClipboard("text/plain"), c.ascii);
    EXPECT_EQ(winsys::Headless()->OfferedClipboard("STRING"), c.latin1);
    EXPECT_EQ(winsys::Headless()->OfferedClipboard("TEXT"), c.text8);
  }
}

TEST_F(ClipboardTest, RichTextAndPrivateFormatsCrossToOtherProgramsAndBack) {
  HWND w = Top(0, 0, 10, 10);
  const UINT rtf = RegisterClipboardFormat("Rich Text Format");
  const UINT cells = RegisterClipboardFormat("TAdvStringGrid Cells");
  const std::string binary("\x01\0\xFF\r\nz", 6);
  OpenClipboard(w);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("t", 2));
  SetClipboardData(rtf, Bytes("{\\rtf1 \\b x}\0junk", 18));
  SetClipboardData(cells, Bytes(binary.data(), binary.size()));
  CloseClipboard();
  // Rich text up to its zero; a private block byte for byte, zeros and line ends kept.
  EXPECT_EQ(winsys::Headless()->OfferedClipboard("text/rtf"), "{\\rtf1 \\b x}");
  EXPECT_EQ(winsys::Headless()->OfferedClipboard("application/x-rk4t-TAdvStringGrid Cells"), binary);
  const std::vector<std::string> targets = winsys::Headless()->OfferedTargets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "text/rtf"), 1);
  // A plain text in the rich-text format is no rich text for other programs.
  OpenClipboard(w);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("t", 2));
  SetClipboardData(rtf, Bytes("c1r1", 5));
  CloseClipboard();
  const std::vector<std::string> plain = winsys::Headless()->OfferedTargets();
  EXPECT_EQ(std::count(plain.begin(), plain.end(), "text/rtf"), 0);

  // Another program's: the text target it offers first of ours, rich text from either name, and a
  // target of another program of ours becomes that registered format.
  struct Case {
    const char* name;
    winsys::TransferData foreign;
    std::string text, rich, cellsBlock;
  } cases[] = {
      {"a word processor's rich text", {{{"STRING", "\xAB" "caf\xBB"}, {"text/rtf", "{\\rtf1 caf\\'e9}"}}}, "\xAB" "caf\xBB",
       "{\\rtf1 caf\\'e9}", "<none>"},
      {"rich text by its other name, cut at a zero", {{{"application/rtf", std::string("{\\rtf1 a}\0b", 12)}}}, "<none>",
       "{\\rtf1 a}", "<none>"},
      {"another console's cells", {{{"UTF8_STRING", "Ж"}, {"application/x-rk4t-TAdvStringGrid Cells", binary}}},
       "\xC6", "<none>", binary},
      {"UTF-8 text before Latin-1", {{{"STRING", "\xC6"}, {"UTF8_STRING", "Ё"}}}, "\xA8", "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    winsys::Headless()->SetForeignClipboard(c.foreign);
    EXPECT_EQ(IsClipboardFormatAvailable(rtf), c.rich != "<none>");
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(Read(CF_TEXT), c.text == "<none>" ? c.text : c.text + '\0');
    EXPECT_EQ(Read(rtf), c.rich == "<none>" ? c.rich : c.rich + '\0');
    EXPECT_EQ(Read(cells), c.cellsBlock);
    CloseClipboard();
  }
}

TEST_F(ClipboardTest, OurOwnDataSeenAgainKeepsWhatWeHold) {
  HWND w = Top(0, 0, 10, 10);
  const UINT cells = RegisterClipboardFormat("TAdvStringGrid Cells");
  OpenClipboard(w);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("a\r\nb", 5));
  SetClipboardData(cells, Bytes("abc", 3));
  CloseClipboard();
  // A clipboard manager takes over our text alone: it is what we offered, so our cells stay.
  winsys::Headless()->SetForeignClipboard("a\nb");
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(Read(cells), "abc");
  EXPECT_EQ(Read(CF_TEXT), std::string("a\r\nb", 5));
  CloseClipboard();
  // A new text of another program replaces it, and so does an empty one.
  winsys::Headless()->SetForeignClipboard("c");
  EXPECT_FALSE(IsClipboardFormatAvailable(cells));
  OpenClipboard(w);
  EmptyClipboard();
  SetClipboardData(cells, Bytes("abc", 3));
  CloseClipboard();
  winsys::Headless()->SetForeignClipboard("");
  EXPECT_FALSE(IsClipboardFormatAvailable(cells));
}

TEST_F(ClipboardTest, LineEndsAreCrLfInsideAndLfForOtherPrograms) {
  HWND w = Top(0, 0, 10, 10);
  // Another program's text: its line ends become CR LF in both text formats.
  struct Case {
    const char* name;
    std::string foreign, inside;
  } cases[] = {
      {"LF rows of tab columns", "1\t2\n3\t4\n", "1\t2\r\n3\t4\r\n"},
      {"CR LF stays", "a\r\nb", "a\r\nb"},
      {"a lone CR", "a\rb", "a\r\nb"},
      {"empty rows", "a\n\n\nb", "a\r\n\r\n\r\nb"},
      {"mixed, CR LF not doubled", "a\r\n\nb\r", "a\r\n\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    winsys::Headless()->SetForeignClipboard(c.foreign);
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(Read(CF_TEXT), c.inside + '\0');
    const std::string wide = Read(CF_UNICODETEXT);
    std::string narrowed;
    for (std::size_t i = 0; i + 1 < wide.size(); i += 2) narrowed += wide[i];
    EXPECT_EQ(narrowed, c.inside + '\0');
    CloseClipboard();
  }
  // Ours leaves with LF; what we hold keeps CR LF, and the HTML document goes as it is.
  const UINT html = RegisterClipboardFormat("HTML Format");
  const std::string fragment = "StartHTML:00000038\r\nEndHTML:00000052\r\n<p>a</p>\r\n<p>b";
  ASSERT_EQ(fragment.size(), 52u);
  OpenClipboard(w);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("r1\tc\r\nr2\r\n", 11));
  SetClipboardData(html, Bytes(fragment.data(), fragment.size()));
  CloseClipboard();
  EXPECT_EQ(winsys::Headless()->GetClipboardText(), std::optional<std::string>("r1\tc\nr2\n"));
  EXPECT_EQ(winsys::Headless()->ClipboardHtml(), "<p>a</p>\r\n<p>b");
  ASSERT_TRUE(OpenClipboard(w));
  EXPECT_EQ(Read(CF_TEXT), std::string("r1\tc\r\nr2\r\n", 11));
  EXPECT_NE(Read(html), "<none>");
  CloseClipboard();
}

TEST_F(ClipboardTest, BadHandlesAndClosedClipboardFailQuietly) {
  HANDLE text = Bytes("a", 2);
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);  // not open: the caller keeps the block
  EXPECT_EQ(GlobalSize(text), 2u);
  EXPECT_EQ(GlobalFree(text), nullptr);
  EXPECT_EQ(GlobalSize(text), 0u);  // freed: the handle is dead
  OpenClipboard(nullptr);
  int junk = 0;
  EXPECT_EQ(SetClipboardData(CF_TEXT, &junk), nullptr);
  EXPECT_EQ(GlobalLock(&junk), nullptr);
  EXPECT_EQ(GlobalSize(&junk), 0u);
  // An empty block goes on and comes back empty.
  const UINT empty = RegisterClipboardFormat("Empty Block");
  EXPECT_NE(SetClipboardData(empty, GlobalAlloc(GHND, 0)), nullptr);
  HANDLE back = GetClipboardData(empty);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(GlobalSize(back), 0u);
  CloseClipboard();
  EXPECT_FALSE(CloseClipboard());
}

}  // namespace
