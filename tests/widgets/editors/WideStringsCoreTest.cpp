// The wide string list: its text forms, name=value pairs, case-blind search, the update bracket,
// the 8-bit view and form resources.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/editors/WideStrings.h"
#include "widgets/editors/WideStringList.h"

namespace {

using Items = std::vector<WideString>;

// Parses with a list of its own, so nothing from an earlier case can mix in, and returns copies
// because that list is destroyed here.
Items ItemsOfComma(const WideString& text) {
  TMemoryWideStrings l;
  l.SetCommaText(text);
  return l.Items();
}

// Appends to what the list already holds and hands back the caller's own list, so a call can be
// chained as in Fill(l, items)->GetCommaText(). Ownership stays with the caller.
TMemoryWideStrings* Fill(TMemoryWideStrings& l, const Items& items) {
  for (auto& s : items) l.Add(s);
  return &l;
}

// A list of one empty string has to be written as a pair of quotes, because the empty text already
// stands for the empty list. Between other items an empty string needs no quotes: a, "", b gives
// a,,b.
TEST(WideStringsText, CommaTextWritesQuotesOnlyWhereNeeded) {
  struct Case {
    Items items;
    WideString text;
  } cases[] = {
      {{u"a b", u"c"}, u"\"a b\",c"},
      {{u"say \"hi\""}, u"\"say \"\"hi\"\"\""},
      {{u""}, u"\"\""},
      {{}, u""},
      {{u"a", u"", u"b"}, u"a,,b"},
      {{u"x,y"}, u"\"x,y\""},
      {{u"tab\there"}, u"\"tab\there\""},
      {{u"Ωμέγα", u"日本"}, u"Ωμέγα,日本"},
  };
  for (auto& c : cases) {
    TMemoryWideStrings l;
    EXPECT_EQ(Fill(l, c.items)->GetCommaText(), c.text) << WideToUtf8(c.text);
    // What is written reads back as the same list.
    EXPECT_EQ(ItemsOfComma(c.text), c.items) << WideToUtf8(c.text);
  }
}

// Outside quotes a blank separates items just as a comma does, and blanks around a comma add
// nothing. The ends differ: a leading comma yields an empty first item, while a trailing comma
// yields no item after it. Inside quotes a doubled quote stands for one.
TEST(WideStringsText, CommaTextReadsItemsBlanksAndQuotes) {
  struct Case {
    WideString text;
    Items items;
  } cases[] = {
      {u" a , \"b,c\" ,d ", {u"a", u"b,c", u"d"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u",a", {u"", u"a"}},
      {u"a,", {u"a"}},
      {u"a b", {u"a", u"b"}},
      {u"\"x\"\"y\"", {u"x\"y"}},
      {u"\"\"", {u""}},
      {u"   ", {}},
      // A quote left open takes the rest but its last character.
      {u"\"abc", {u"ab"}},
      {u"\"a", {u""}},
      {u"\"", {u""}},
      {u"x,\"p\"\"qr", {u"x", u"p\"q"}},
      // The text ends at a NUL unit.
      {WideString(u"a,b\0c,d", 7), {u"a", u"b"}},
  };
  for (auto& c : cases) EXPECT_EQ(ItemsOfComma(c.text), c.items) << WideToUtf8(c.text);
}

TEST(WideStringsText, LinesBreakAtEveryBreakCharacterAndWriteCrLf) {
  struct Case {
    WideString text;
    Items items;
  } cases[] = {
      {u"a\r\nb\nc", {u"a", u"b", u"c"}},
      {u"1\n2\v3\f4\r5\u20286\u20297", {u"1", u"2", u"3", u"4", u"5", u"6", u"7"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"a\r\n", {u"a"}},
      {u"a\n\n", {u"a", u""}},
      {u"\r\n", {u""}},
      {u"", {}},
      {WideString(u"x\ny\0z", 5), {u"x", u"y"}},
  };
  for (auto& c : cases) {
    TMemoryWideStrings l;
    l.SetTextStr(c.text);
    EXPECT_EQ(l.Items(), c.items) << WideToUtf8(c.text);
  }
  // Writing puts CR LF after the last line too. Reading the text back gives the same count, since
  // a final break adds no line.
  TMemoryWideStrings l;
  Fill(l, {u"one", u"日本"});
  EXPECT_EQ(l.GetTextStr(), u"one\r\n日本\r\n");
  TMemoryWideStrings empty;
  EXPECT_EQ(empty.GetTextStr(), u"");
}

TEST(WideStringsText, ZeroTerminatedBuffers) {
  TMemoryWideStrings l;
  l.SetText(u"α\nβ");
  EXPECT_EQ(l.Items(), (Items{u"α", u"β"}));
  // The copy must be a separate buffer: GetText returns a temporary whose c_str() dies at the end
  // of this statement.
  char16_t* copy = WStrNew(l.GetText().c_str());
  // The text is α CR LF β CR LF, six units. The buffer size also counts the terminator, hence
  // seven.
  EXPECT_EQ(WStrLen(copy), 6u);
  EXPECT_EQ(WStrBufSize(copy), 7u);
  EXPECT_EQ(WideString(copy), u"α\r\nβ\r\n");
  EXPECT_EQ(WStrScan(copy, u'β'), copy + 3);
  // Searching for zero finds the terminator itself and not null, which is how it agrees with
  // WStrEnd.
  EXPECT_EQ(WStrScan(copy, 0), WStrEnd(copy));
  EXPECT_EQ(WStrScan(copy, u'x'), nullptr);
  // Source units 0 to 2 go to units 1 to 3, so the ranges share two units. A plain forward copy
  // would overwrite them before reading them and repeat α four times; the right result is α α CR
  // LF.
  WStrMove(copy + 1, copy, 3);  // overlapping
  EXPECT_EQ(WideString(copy, 4), u"αα\r\n");
  // A buffer from WStrNew is given back through WStrDispose. A null source needs no release, as
  // the next check gets null back.
  WStrDispose(copy);
  EXPECT_EQ(WStrNew(nullptr), nullptr);
}

// An entry with no equals sign and one that starts with it both report an empty name, so the two
// can't be told apart by GetName. Lookups by name ignore case, in Cyrillic as well as in Latin.
TEST(WideStringsValues, NameValueSetGetAndDelete) {
  TMemoryWideStrings l;
  Fill(l, {u"Port=COM1", u"plain", u"=lead", u"Имя=Пётр"});
  EXPECT_EQ(l.GetName(0), u"Port");
  EXPECT_EQ(l.GetName(1), u"");
  EXPECT_EQ(l.GetName(2), u"");
  EXPECT_EQ(l.GetValue(u"PORT"), u"COM1");
  EXPECT_EQ(l.GetValue(u"имя"), u"Пётр");
  EXPECT_EQ(l.GetValue(u"missing"), u"");
  l.SetValue(u"port", u"COM2");  // replaces in place, under the name given now
  EXPECT_EQ(l.Get(0), u"port=COM2");
  l.SetValue(u"Speed", u"9600");  // a new name is appended
  EXPECT_EQ(l.Get(l.Count() - 1), u"Speed=9600");
  l.SetValue(u"ИМЯ", u"");  // an empty value deletes
  EXPECT_EQ(l.IndexOfName(u"Имя"), -1);
  // The deletion takes out the whole entry and closes the gap. Entries without a name are left
  // alone, and the replaced entry keeps its position.
  EXPECT_EQ(l.Items(), (Items{u"port=COM2", u"plain", u"=lead", u"Speed=9600"}));
  l.SetValue(u"absent", u"");  // nothing to delete
  EXPECT_EQ(l.Count(), 4);
}

// The stored text sits at index 1 behind "other", so a hit must return 1 and a search that simply
// returned the first entry would fail. Case folding doesn't merge letters: е and ё stay different,
// and a prefix such as "ab" doesn't match "abc".
TEST(WideStringsSearch, IndexOfIgnoresCaseOfLatinGreekAndCyrillic) {
  struct Case {
    WideString stored, searched;
    bool found;
  } cases[] = {
      {u"Hello", u"hELLO", true},      {u"ёлка", u"ЁЛКА", true},   {u"ωμέγα ς", u"ΩΜΈΓΑ Σ", true},
      {u"été", u"ÉTÉ", true},          {u"ґанок", u"ҐАНОК", true}, {u"Ѣ", u"ѣ", true},
      {u"abc", u"abd", false},         {u"ab", u"abc", false},     {u"日本", u"日本", true},
      {u"елка", u"ёлка", false},
  };
  for (auto& c : cases) {
    TMemoryWideStrings l;
    Fill(l, {u"other", c.stored});
    EXPECT_EQ(l.IndexOf(c.searched), c.found ? 1 : -1) << WideToUtf8(c.stored) << " / " << WideToUtf8(c.searched);
  }
}

TEST(WideStringsSearch, ComparisonOrdersCodePageTextAsTheEightBitOne) {
  // Pairs of code-page texts: the wide comparison agrees with the 8-bit one in sign.
  const char* pairs[][2] = {{"Ёж", "Ель"}, {"Ёж", "Жук"}, {"a", "B"}, {"яблоко", "Ящик"}, {"1", "a"},
                            {"Zebra", "аист"}, {"ab", "AB"}, {"№", "a"}, {"Ґ", "Г"}};
  // Comparison results are reduced to -1, 0 or 1, since the two functions need to agree in order
  // but not in the size of the number they return.
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (auto& p : pairs) {
    // The literals are UTF-8, so they are first brought into the 8-bit code page; the wide side is
    // then made from those same bytes, so that both functions compare the same characters.
    AnsiString a = Utf8ToAnsi(p[0]), b = Utf8ToAnsi(p[1]);
    EXPECT_EQ(sign(WideCompareText(AnsiToWide(a), AnsiToWide(b))), sign(AnsiCompareText(a, b))) << p[0] << " / " << p[1];
  }
  // Beyond the code page: after every code-page letter.
  EXPECT_GT(WideCompareText(u"Ω", u"я"), 0);
  EXPECT_LT(WideCompareText(u"Ψ", u"ω"), 0);
}

// The memory list overrides none of Exchange, Move and Put, so the inherited versions run here.
// Its Insert stores a null object, so an operation that reinserts a line would have to restore the
// object itself. The order goes a b c, then c b a after the exchange, then b c a after the move.
TEST(WideStringsOrder, MoveAndExchangeKeepObjects) {
  TObject a, b, c;
  TMemoryWideStrings l;
  l.AddObject(u"a", &a);
  l.AddObject(u"b", &b);
  l.AddObject(u"c", &c);
  l.Exchange(0, 2);
  EXPECT_EQ(l.Items(), (Items{u"c", u"b", u"a"}));
  EXPECT_EQ(l.GetObject(0), &c);
  EXPECT_EQ(l.GetObject(2), &a);
  l.Move(0, 1);
  EXPECT_EQ(l.Items(), (Items{u"b", u"c", u"a"}));
  EXPECT_EQ(l.GetObject(1), &c);
  EXPECT_EQ(l.IndexOfObject(&b), 0);
  // Earlier calls may have left records, so they are dropped to make the next check speak for the
  // one Move alone.
  l.UpdateStates.clear();
  l.Move(2, 2);  // nothing, not even an update bracket
  EXPECT_TRUE(l.UpdateStates.empty());
  EXPECT_EQ(l.Items(), (Items{u"b", u"c", u"a"}));
  // Put keeps the object of the entry it replaces.
  l.Put(1, u"C");
  EXPECT_EQ(l.GetObject(1), &c);
}

TEST(WideStringsUpdates, BulkChangesRunInOneBracketClosedOnFailure) {
  TMemoryWideStrings l;
  l.SetCommaText(u"a,b,c");
  EXPECT_EQ(l.UpdateStates, (std::vector<bool>{true, false}));
  l.UpdateStates.clear();
  // One insertion is allowed and the next raises: "x" goes in, "y" fails. The counter then stands
  // at -1, so insertions after the failure work again.
  l.FailAfter = 1;
  EXPECT_THROW(l.SetTextStr(u"x\ny\nz"), EOutOfResources);
  // The bracket has to be closed while the exception passes through. A count left at 1 would keep
  // the list in its updating state for good.
  EXPECT_EQ(l.UpdateCount(), 0);
  EXPECT_EQ(l.UpdateStates, (std::vector<bool>{true, false}));
  // The old a, b, c are gone although the call failed: the list is emptied before the new lines go
  // in, and a failure doesn't bring the old ones back.
  EXPECT_EQ(l.Items(), (Items{u"x"}));
  // Nested brackets tell the list once.
  l.UpdateStates.clear();
  l.BeginUpdate();
  l.Exchange(0, 0);
  l.EndUpdate();
  EXPECT_EQ(l.UpdateStates, (std::vector<bool>{true, false}));
}

// The base class can be created, so a missing override shows up at run time as EAbstractError and
// not at compile time. SetCommaText fails inside its own bracket, and the count of zero at the end
// shows that bracket closed.
TEST(WideStringsUpdates, AbstractStorageRaises) {
  TWideStrings bare;
  EXPECT_THROW(bare.Get(0), EAbstractError);
  EXPECT_THROW(bare.GetCount(), EAbstractError);
  EXPECT_THROW(bare.Add(u"x"), EAbstractError);
  EXPECT_THROW(bare.Clear(), EAbstractError);
  EXPECT_THROW(bare.Delete(0), EAbstractError);
  EXPECT_THROW(bare.SetCommaText(u"a"), EAbstractError);
  EXPECT_EQ(bare.UpdateCount(), 0);
}

TEST(WideStringsAnsi, EightBitViewAndAssignment) {
  TObject o;
  TMemoryWideStrings l;
  l.AddObject(u"日本", &o);
  TStrings* view = l.GetAnsiStrings();
  ASSERT_EQ(view->Count(), 1);
  // Neither character exists in the code page, so each becomes one question mark. The wide text in
  // the list itself is untouched by reading it this way.
  EXPECT_EQ(view->Get(0), "??");
  EXPECT_EQ(view->GetObject(0), nullptr);  // objects do not pass through the view
  view->AddObject("Привет"_a, &o);
  EXPECT_EQ(l.Get(1), u"Привет");
  EXPECT_EQ(l.GetObject(1), nullptr);
  // An 8-bit list given to AnsiStrings replaces the strings, without objects.
  TStringList src;
  src.AddObject("один"_a, &o);
  l.SetAnsiStrings(&src);
  EXPECT_EQ(l.Items(), (Items{u"один"}));
  EXPECT_EQ(l.GetObject(0), nullptr);
  // Assign and AssignTo carry objects.
  l.Assign(&src);
  EXPECT_EQ(l.GetObject(0), &o);
  l.AddObject(u"два", &o);
  // The target starts with a line of its own, so the count of two below proves that Assign
  // replaces and doesn't append.
  TStringList dest;
  dest.Add("old");
  dest.Assign(&l);
  ASSERT_EQ(dest.Count(), 2);
  EXPECT_EQ(dest.Get(1), "два"_a);
  EXPECT_EQ(dest.GetObject(1), &o);
  TMemoryWideStrings copy;
  copy.Assign(&l);
  EXPECT_TRUE(copy.Equals(&l));
  // Only the case changes here. IndexOf would still find the line, but Equals must not accept it.
  copy.Put(0, u"ОДИН");
  EXPECT_FALSE(copy.Equals(&l));  // strings compare unit for unit
  // A source that is no string list raises, so a wrong argument can't pass for an empty list.
  TComponent other(nullptr);
  EXPECT_THROW(l.Assign(&other), EConvertError);
}

// A component with a wide list, as the Unicode combo box publishes its Items.
class TWideHolder : public TComponent {
  RK4T_CLASS(TWideHolder, TComponent)
 public:
  explicit TWideHolder(TComponent* AOwner) : TComponent(AOwner) {}
  // The holder keeps ownership; the pointer is good for as long as the holder lives.
  TWideStrings* GetLines() const { return FLines.get(); }
  // Copies the lines into the holder's own list and never swaps the pointer, so the caller still
  // owns Value and pointers from GetLines stay good.
  void SetLines(TWideStrings* Value) { FLines->Assign(Value); }
  RK4T_PROPERTY(Lines);

 private:
  // Made before the constructor body runs and never replaced, so GetLines doesn't return null. The
  // concrete type is what makes the casts to TMemoryWideStrings in the test below valid.
  std::unique_ptr<TMemoryWideStrings> FLines = std::make_unique<TMemoryWideStrings>();
};
RK4T_PUBLISHED(TWideHolder)

TEST(WideStringsForms, WideStringsRoundTripThroughTextAndBinaryForms) {
  RegisterClasses<TWideHolder>();
  TWideHolder empty(nullptr);
  empty.SetName("Empty");
  EXPECT_EQ(ComponentToText(&empty).find("WideStrings"), AnsiString::npos);  // nothing to write

  TWideHolder h(nullptr);
  h.SetName("Holder");
  // The lines cover what a form text can lose: characters beyond the code page, an empty line,
  // Cyrillic, and an apostrophe, which is also the quote character of the form text.
  Fill(static_cast<TMemoryWideStrings&>(*h.GetLines()), {u"Ωμέγα ✓ 日本", u"", u"ёлка", u"a'b"});
  AnsiString text = ComponentToText(&h);
  EXPECT_NE(text.find("Lines.WideStrings"), AnsiString::npos) << text;
  TWideHolder back(nullptr);
  TextToComponent(text, &back);
  EXPECT_TRUE(back.GetLines()->Equals(h.GetLines())) << text;

  TMemoryStream bin;
  WriteComponent(&bin, &h);
  // Writing leaves the stream at its end, so it must be rewound before the reader starts.
  bin.SetPosition(0);
  TWideHolder back2(nullptr);
  ReadComponent(&bin, &back2);
  EXPECT_TRUE(back2.GetLines()->Equals(h.GetLines()));

  // Reading replaces what the list held; 8-bit strings in the resource are converted.
  TextToComponent("object Holder: TWideHolder\r\n  Lines.WideStrings = (\r\n    'plain'\r\n    #1073#1091#1082)\r\nend\r\n",
                  &back);
  // This list held four lines from the first round trip. Two remain, so the read cleared it first;
  // the codes 1073, 1091 and 1082 are the letters of "бук".
  EXPECT_EQ(static_cast<TMemoryWideStrings*>(back.GetLines())->Items(), (Items{u"plain", u"бук"}));
}

}  // namespace
