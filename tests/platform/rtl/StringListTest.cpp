/*
 * Pins down how TStringList parses and writes delimited text, splits lines, looks up names, sorts,
 * reports changes, owns objects and uses files. Most tests fill a list, apply one operation and
 * compare the complete contents through Items, so lost, extra or reordered entries show up at
 * once. Table-driven cases build a fresh list for each row, except for the index errors, which
 * share one list to show that refused calls leave it unchanged. Later steps within a test often
 * depend on the indexes left by earlier ones, so inserting or reordering calls changes the
 * expected numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringList.h"
#include "TempFolder.h"

namespace {

// Copies the strings out by index so that a whole list can be compared in one assertion; attached
// objects are not included.
std::vector<AnsiString> Items(const TStrings& s) {
  std::vector<AnsiString> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

using V = std::vector<AnsiString>;

TEST(TStringList, CommaTextQuotesOnlyWhatNeedsIt) {
  struct Case {
    V items;
    AnsiString text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a b", "c"}, "\"a b\",c"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a,b", "", "x"}, "\"a,b\",,x"},
      {{"tab\there"}, "\"tab\there\""},
      {{"Канал №1"_a}, "\"" + "Канал №1"_a + "\""},
  };
  // A single empty item has to be written as two quotes, since empty text reads back as no items.
  // Between other items an empty one needs no quotes because the commas mark its place, as in
  // "a,b",,x.
  for (auto& tc : cases) {
    TStringList l;
    for (auto& s : tc.items) l.Add(s);
    EXPECT_EQ(l.CommaText(), tc.text);
    TStringList back;
    back.SetCommaText(tc.text);
    if (tc.items.empty()) {
      EXPECT_EQ(back.Count(), 0);
    } else {
      EXPECT_EQ(Items(back), tc.items) << tc.text;  // round trip
    }
  }
}

TEST(TStringList, SettingCommaText) {
  struct Case {
    AnsiString text;
    V items;
  } cases[] = {
      {"a, b ,c", {"a", "b", "c"}},
      {" one two ", {"one", "two"}},  // a blank separates items too
      {"x, \"y,z\" , w", {"x", "y,z", "w"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,b,", {"a", "b", ""}},  // the last empty item comes back
      {"\"unclosed, text", {"unclosed, text"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\"", {""}},
      {"", {}},
      {AnsiString("3\0`\0,7", 7), {"3", "`", "7"}},  // NUL separates like a blank
      {AnsiString("\0\0", 2), {}},
  };
  // A trailing blank adds no item but a trailing comma does: " one two " gives two items, "a,b,"
  // gives three. The explicit lengths in the table keep NULs at which a plain C string would end.
  for (auto& tc : cases) {
    TStringList l;
    // The old entry shows that setting the text replaces the contents instead of appending.
    l.Add("old");
    l.SetCommaText(tc.text);
    EXPECT_EQ(Items(l), tc.items) << tc.text;
  }
}

TEST(TStringList, DelimitedTextWithOwnDelimiterQuoteAndStrictness) {
  TStringList l;
  l.SetDelimiter(';');
  l.SetQuoteChar('\'');
  // Without strict mode the blank in "a b" splits it in two, while the quotes protect the
  // delimiter in 'c;d'.
  l.SetDelimitedText("a b;'c;d';e");
  EXPECT_EQ(Items(l), (V{"a", "b", "c;d", "e"}));
  EXPECT_EQ(l.DelimitedText(), "a;b;'c;d';e");
  l.SetStrictDelimiter(true);
  l.SetDelimitedText(" a b ; c");
  EXPECT_EQ(Items(l), (V{" a b ", " c"}));
  EXPECT_EQ(l.DelimitedText(), " a b ; c");  // blanks need no quotes when strict
  // CommaText ignores the list's own delimiter settings.
  EXPECT_EQ(l.CommaText(), "\" a b \",\" c\"");
  // Reading CommaText must leave the configured delimiter in place, even though it writes commas.
  EXPECT_EQ(l.GetDelimiter(), ';');
}

TEST(TStringList, TextSplitsAnyLineEndAndJoinsWithCrLf) {
  TStringList l;
  // CR LF counts as one break, and a lone CR or LF as one each. The final break only ends "six",
  // so no seventh, empty item appears.
  l.SetText("one\r\ntwo\nthree\rfour\n\nsix\r\n");
  EXPECT_EQ(Items(l), (V{"one", "two", "three", "four", "", "six"}));
  // The last line gets a CR LF too: six items, six line ends.
  EXPECT_EQ(l.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n");
  l.SetText("last line without end");
  EXPECT_EQ(l.Count(), 1);
  l.SetText("\n\r");  // LF then CR: two empty lines
  EXPECT_EQ(Items(l), (V{"", ""}));
  l.SetText("");
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Text(), "");
}

TEST(TStringList, NamesAndValues) {
  TStringList l;
  l.Add("Port=COM1");
  l.Add("novalue");
  l.Add("=starts");
  l.Add("Адрес=17"_a);
  EXPECT_EQ(l.Values("port"), "COM1");  // names match without regard to case
  EXPECT_EQ(l.Values("АДРЕС"_a), "17");
  EXPECT_EQ(l.Values("novalue"), "");
  EXPECT_EQ(l.Names(0), "Port");
  EXPECT_EQ(l.Names(1), "");
  EXPECT_EQ(l.ValueFromIndex(3), "17");
  EXPECT_EQ(l.IndexOfName("Адрес"_a), 3);
  // Entries 1 and 2 both report no usable name, yet an empty name must not match either of them.
  EXPECT_EQ(l.IndexOfName(""), -1);
  // An existing entry is rewritten in place; the new name below is appended, as index 4 after the
  // first four.
  l.SetValue("Port", "COM2");
  EXPECT_EQ(l[0], "Port=COM2");
  l.SetValue("Speed", "9600");
  EXPECT_EQ(l[4], "Speed=9600");
  l.SetValue("port", "");  // an empty value removes the entry
  EXPECT_EQ(l.IndexOfName("Port"), -1);
  // Removing the Port entry moved Speed from index 4 to 3.
  l.SetValueFromIndex(3, "115200");
  EXPECT_EQ(l[3], "Speed=115200");
  l.SetNameValueSeparator(':');
  l.Add("key:v");
  EXPECT_EQ(l.Values("KEY"), "v");
}

TEST(TStringList, SortedListsAndDuplicates) {
  TStringList l;
  l.SetSorted(true);
  // No duplicate mode is set yet: the second "apple" is dropped and the first spelling, "Apple",
  // stays.
  for (const char* s : {"pear", "Apple", "banana", "apple"}) l.Add(s);
  EXPECT_EQ(Items(l), (V{"Apple", "banana", "pear"}));  // dupIgnore, without regard to case
  EXPECT_EQ(l.Add("APPLE"), 0);                         // the index of the entry already there
  l.SetDuplicates(dupAccept);
  l.Add("apple");
  EXPECT_EQ(l.Count(), 4);
  l.SetDuplicates(dupError);
  try {
    // The mode is checked on each Add, so the equal entries accepted earlier remain while a new
    // one is refused.
    l.Add("PEAR");
    ADD_FAILURE() << "duplicate accepted";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  int index = -1;
  EXPECT_TRUE(l.Find("BANANA", index));
  // The list now holds Apple, apple, banana, pear, in which the two equal entries push banana to
  // 2.
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(l.Find("cherry", index));
  EXPECT_EQ(index, 3);  // where it would go
  // A caller-chosen position could break the order that Find relies on, so a sorted list refuses
  // Insert and Move.
  EXPECT_THROW(l.Insert(0, "x"), EStringListError);
  EXPECT_THROW(l.Move(0, 2), EStringListError);
  EXPECT_EQ(l.Count(), 4);  // the refused move lost nothing
  // Cyrillic sorts in alphabet order, Ё after Е.
  TStringList r;
  r.SetSorted(true);
  for (auto s : {"Ж"_a, "ё"_a, "е"_a, "а"_a, "я"_a}) r.Add(s);
  EXPECT_EQ(Items(r), (V{"а"_a, "е"_a, "ё"_a, "Ж"_a, "я"_a}));
}

TEST(TStringList, CaseSensitivity) {
  TStringList l;
  l.Add("Alpha");
  EXPECT_EQ(l.IndexOf("ALPHA"), 0);
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("ALPHA"), -1);
  EXPECT_EQ(l.IndexOf("Alpha"), 0);
  l.SetSorted(true);
  l.Add("alpha");
  EXPECT_EQ(l.Count(), 2);  // differs in case: not a duplicate
  // "Alpha" and "alpha" now compare as equal, and the lookup has to return the first of them.
  l.SetCaseSensitive(false);
  EXPECT_EQ(l.IndexOf("ALPHA"), 0);
}

TEST(TStringList, SortCustomSortExchangeMoveKeepObjectsWithStrings) {
  // These objects live on the stack, so the list must not own them: it would delete them.
  TObject o1, o2, o3;
  TStringList l;
  l.AddObject("c", &o3);
  l.AddObject("a", &o1);
  l.AddObject("b", &o2);
  l.Sort();
  EXPECT_EQ(Items(l), (V{"a", "b", "c"}));
  EXPECT_EQ(l.Objects(0), &o1);
  EXPECT_EQ(l.Objects(2), &o3);
  // The callback receives indexes, not strings, and negating the comparison gives descending
  // order.
  l.CustomSort([](TStringList* s, int i, int j) { return -s->CompareStrings(s->Get(i), s->Get(j)); });
  EXPECT_EQ(Items(l), (V{"c", "b", "a"}));
  l.Exchange(0, 2);
  EXPECT_EQ(l.Objects(0), &o1);
  // Move takes the entry out and puts it back at the target index, so a, b, c becomes b, c, a with
  // o1 following "a".
  l.Move(0, 2);
  EXPECT_EQ(Items(l), (V{"b", "c", "a"}));
  EXPECT_EQ(l.Objects(2), &o1);
  EXPECT_EQ(l.IndexOfObject(&o3), 1);
  l.Move(1, 1);
  EXPECT_EQ(Items(l), (V{"b", "c", "a"}));
  // Many entries, including equal ones, sort correctly.
  TStringList big;
  // 7 and 26 share no factor, so the letters run through the whole alphabet before repeating; 500
  // entries give 19 or 20 of each.
  for (int i = 0; i < 500; ++i) big.Add(AnsiString(1, static_cast<char>('a' + (i * 7) % 26)));
  big.Sort();
  for (int i = 1; i < big.Count(); ++i) ASSERT_LE(big[i - 1], big[i]);
}

TEST(TStringList, IndexErrors) {
  TStringList l;
  l.Add("x");
  struct Case {
    std::function<void()> op;
    const char* message;
  } cases[] = {
      {[&] { l.Get(1); }, "List index out of bounds (1)"},
      {[&] { l.Delete(-1); }, "List index out of bounds (-1)"},
      {[&] { l.Insert(2, "y"); }, "List index out of bounds (2)"},
      {[&] { l.Put(3, "y"); }, "List index out of bounds (3)"},
      {[&] { l.Objects(4); }, "List index out of bounds (4)"},
      {[&] { l.Exchange(0, 9); }, "List index out of bounds (9)"},
      {[&] { l.Move(0, 1); }, "List index out of bounds (1)"},
  };
  // The lambdas hold the list by reference and run only here, inside the try. For Exchange(0, 9)
  // the message names the bad index, not the first argument.
  for (auto& tc : cases) {
    try {
      tc.op();
      ADD_FAILURE() << tc.message << " not raised";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), tc.message);
    }
  }
  // Move(0, 1) has to check its target before taking the entry out, or "x" would be lost.
  EXPECT_EQ(Items(l), (V{"x"}));
}

TEST(TStringList, ChangeEventsAndUpdateBracket) {
  TStringList l;
  std::vector<std::string> log;
  l.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &l);
    log.push_back("changing");
  };
  l.OnChange = [&](TObject*) { log.push_back("change"); };
  l.Add("a");
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "change"}));
  log.clear();
  l.BeginUpdate();
  l.Add("b");
  l.Add("c");
  l.BeginUpdate();
  l.Delete(0);
  l.EndUpdate();
  // The inner EndUpdate reports nothing; only the one matching the first BeginUpdate sends the
  // change event, once for three edits.
  EXPECT_EQ(log, (std::vector<std::string>{"changing"}));
  l.EndUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "change"}));
  log.clear();
  l.SetCommaText("x,y,z");  // one bulk change
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "change"}));
  log.clear();
  l.Clear();
  l.Clear();  // nothing to clear: no events
  // The two entries are the changing and change events of the first Clear.
  EXPECT_EQ(log.size(), 2u);
}

TEST(TStringList, AssignAndAddStrings) {
  TObject o;
  TStringList a, b;
  a.AddObject("one", &o);
  a.Add("two");
  b.Add("old");
  b.Assign(&a);
  EXPECT_EQ(Items(b), (V{"one", "two"}));
  EXPECT_EQ(b.Objects(0), &o);
  // The number of strings to add must be fixed beforehand; a loop up to the growing count would
  // never finish.
  b.AddStrings(&b);  // a list added to itself doubles once
  EXPECT_EQ(Items(b), (V{"one", "two", "one", "two"}));
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_FALSE(a.Equals(&b));
  TPersistent notAList;
  EXPECT_THROW(b.Assign(&notAList), EConvertError);
  // The refused Assign must not have emptied the list first.
  EXPECT_EQ(Items(b).size(), 4u);
}

// Counts destructions in an int owned by the test, which has to outlive every instance.
struct Tracked : TObject {
  explicit Tracked(int* counter) : counter_(counter) {}
  ~Tracked() override { ++*counter_; }
  int* counter_;
};

TEST(TStringList, OwnsObjectsFreesThem) {
  int freed = 0;
  {
    // Passing true makes the list own its objects: Delete frees one, Clear the other two, and
    // leaving the scope frees the last, 1 + 2 + 1 = 4.
    TStringList l(true);
    l.AddObject("a", new Tracked(&freed));
    l.AddObject("b", new Tracked(&freed));
    l.AddObject("c", new Tracked(&freed));
    l.Delete(0);
    EXPECT_EQ(freed, 1);
    l.Clear();
    EXPECT_EQ(freed, 3);
    l.AddObject("d", new Tracked(&freed));
  }
  EXPECT_EQ(freed, 4);
}

TEST(TStringList, FilesAndStreamsKeepTheCodePage) {
  TempFolder tmp;
  TStringList l;
  l.Add("Измерения"_a);
  l.Add("");
  l.Add("tab\tend");
  AnsiString name = tmp / "Список.txt"_a;
  l.SaveToFile(name);
  TMemoryStream m;
  // Reading the file into a memory stream checks the raw bytes without relying on the list's own
  // line splitting.
  m.LoadFromFile(name);
  EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size())),
            "Измерения"_a + "\r\n\r\ntab\tend\r\n");
  TStringList back;
  back.LoadFromFile(name);
  EXPECT_EQ(Items(back), Items(l));
  // LoadFromStream reads from the stream's position on.
  TStringStream s("skip\nkeep\n");
  // Offset 5 is just past "skip" and its line feed.
  s.SetPosition(5);
  back.LoadFromStream(&s);
  EXPECT_EQ(Items(back), (V{"keep"}));
  EXPECT_THROW(back.LoadFromFile(tmp / "нет.txt"_a), EFOpenError);
  EXPECT_EQ(Items(back), (V{"keep"}));  // a failed load leaves the list alone
  // A save that fails midway leaves the old file as it was.
  rtl::testing::FailAtomicWritesAfter(4);
  // Both saves run with the write failure switched on, so each class must leave the existing file
  // intact.
  EXPECT_THROW(back.SaveToFile(name), EWriteError);
  EXPECT_THROW(m.SaveToFile(name), EWriteError);
  // The failure setting outlasts single calls and must be reset, or it would affect later saves,
  // including the one below that expects a different error.
  rtl::testing::FailAtomicWritesAfter(-1);
  TStringList again;
  again.LoadFromFile(name);
  // The file still holds the three original lines, although the list whose save failed contained
  // only "keep".
  EXPECT_EQ(Items(again), Items(l));
  EXPECT_THROW(back.SaveToFile(tmp / "нет/x.txt"_a), EFCreateError);
}

}  // namespace
