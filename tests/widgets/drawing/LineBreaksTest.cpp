/*
 * Pins down how the line-break converters treat CR, LF and the characters that stand in for them
 * in files, scripts, spreadsheets and CSV. Some functions return a new string, while others
 * rewrite their argument, so those checks work on a named copy and look at it after the call.
 * Several conversions lose information, and the tests record what comes back from a round trip
 * rather than assuming it equals the input.
 */
#include <gtest/gtest.h>

#include "widgets/drawing/LineBreaks.h"

namespace {

TEST(LineBreaks, NativeFileFormOnlyForTextsWithCarriageReturns) {
  // CR is stored as TAB and LF as BS. One CR anywhere switches the conversion on, so the LFs of a
  // text without any stay LFs.
  struct Case { const char* s; const char* file; };
  const Case cases[] = {
      {"a\r\nb", "a\t\bb"},
      {"a\nb", "a\nb"},       // LFs without CR are stored as they are
      {"a\rb", "a\tb"},
      {"a\tb\r\nc", "a\tb\t\bc"},  // a TAB of its own is not marked
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LfToFile(c.s), c.file) << c.s;
}

TEST(LineBreaks, FileFormRoundTrips) {
  // BS is the only sign that a text was converted. Once it is present every TAB turns into CR,
  // including one that was a TAB from the start.
  struct Case { const char* original; const char* back; };
  const Case cases[] = {
      {"a\r\nb\r\nc", "a\r\nb\r\nc"},  // restored
      {"a\tb\r\nc", "a\rb\r\nc"},      // a TAB already there comes back as CR
      {"a\rb", "a\tb"},                // CRs without LF: no BS marks the text
      {"a\nb", "a\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileToLf(LfToFile(c.original), true), c.back) << c.original;
  // With false the text is cut at its first restored CR.
  EXPECT_EQ(FileToLf("one\t\btwo", false), "one");
  EXPECT_EQ(FileToLf("one\ttwo", false), "one\ttwo");  // no BS: not converted, no CR to cut at
}

TEST(LineBreaks, GetNextLineTakesTheFirstLine) {
  // The line ends at the CR, which is removed together with one LF directly after it. With multi
  // false the remainder is thrown away instead of being left in s.
  struct Case { const char* s; bool multi; const char* line; const char* rest; };
  const Case cases[] = {
      {"a\r\nb\r\nc", true, "a", "b\r\nc"},
      {"a\r\n", true, "a", ""},
      {"a\r\rb", true, "a", "\rb"},
      {"a\r\nb", false, "a", ""},
      {"abc", true, "abc", ""},
      {"", true, "", ""},
      {"\r\n\n", true, "", "\n"},  // only one LF is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    AnsiString s = c.s;
    EXPECT_EQ(GetNextLine(s, c.multi), c.line);
    EXPECT_EQ(s, c.rest);
  }
  // The count is the number of CRs plus one; an LF alone adds nothing, and false gives 1.
  EXPECT_EQ(LinesInText("a\rb\rc", true), 3);
  EXPECT_EQ(LinesInText("a\rb\rc", false), 1);
  EXPECT_EQ(LinesInText("a\nb", true), 1);
}

TEST(LineBreaks, ScriptSpreadsheetAndEscapedForms) {
  EXPECT_EQ(CLFToLF("a\\nb\\n"), "a\rb\r");
  // The backslash cannot be escaped: the first one stays and the second still pairs with the n.
  EXPECT_EQ(CLFToLF("a\\\\n"), "a\\\r");
  EXPECT_EQ(LFToCLF("a\r\nb"), "a\\nb");
  EXPECT_EQ(LineFeedsToXLS("a\r\nb\r"), "a\nb");
  EXPECT_EQ(CRToLF("a\r\nb\r"), "a\nb");

  // CR becomes a tilde and LF vanishes, so CRLF and a lone CR look alike afterwards. On the way
  // back each tilde becomes CRLF, which is why the break between b and c gains an LF and the final
  // LF is gone.
  AnsiString j = "a\r\nb\rc\n";
  LineFeedsToJava(j);
  EXPECT_EQ(j, "a~b~c");
  JavaToLineFeeds(j);
  EXPECT_EQ(j, "a\r\nb\r\nc");
  // A caret on its own is removed, while one that follows a tilde survives.
  AnsiString caret = "^";
  JavaToLineFeeds(caret);
  EXPECT_EQ(caret, "");
  AnsiString both = "~^";
  JavaToLineFeeds(both);
  EXPECT_EQ(both, "\r\n^");
}

TEST(Csv, QuotesAndLineBreaks) {
  EXPECT_EQ(CSVQuotes(R"(say "hi")"), R"(say ""hi"")");
  EXPECT_EQ(CSVQuotes(""), "");

  struct Case { const char* s; const char* r; };
  // A doubled quote shrinks to one and a single one is dropped, so three in a row leave one.
  const Case singles[] = {
      {R"(a""b)", R"(a"b)"}, {R"(a"b)", "ab"}, {R"(a"""b)", R"(a"b)"}, {"", ""}, {"abc", "abc"}, {R"(x")", "x"},
  };
  for (const Case& c : singles) EXPECT_EQ(DoubleToSingleChar('"', c.s), c.r) << c.s;

  // CRLF is held as one vertical tab and the field is wrapped in quotes. The way back restores the
  // break but keeps the quotes.
  AnsiString s = "a\r\nb";
  LineFeedsToCSV(s);
  EXPECT_EQ(s, "\"a\vb\"");
  CSVToLineFeeds(s);
  EXPECT_EQ(s, "\"a\r\nb\"");
  AnsiString empty;
  LineFeedsToCSV(empty);
  EXPECT_EQ(empty, "\"\"");
  AnsiString lf = "\n";
  LineFeedsToCSV(lf);
  EXPECT_EQ(lf, "\"\n\"");
  AnsiString quoted = "a\"b";
  LineFeedsToCSV(quoted);
  EXPECT_EQ(quoted, "\"a\"b\"");  // inner quotes are not doubled here
  // Without quotes CRLF becomes a plain LF, and a CR on its own is left alone.
  AnsiString nq = "a\r\nb\rc";
  LineFeedsToCSVNQ(nq);
  EXPECT_EQ(nq, "a\nb\rc");
  AnsiString plain = "a\r\nb";
  CSVToLineFeeds(plain);
  EXPECT_EQ(plain, "a\r\nb");
}

}  // namespace
