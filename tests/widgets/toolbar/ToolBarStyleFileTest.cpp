// The style file: every look through a file and back, the value forms and the reader's tolerance,
// and a bad file that changes nothing.
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "ToolBarFixture.h"
#include "platform/rtl/CodePage.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/styling/ToolBarStyleFile.h"

using namespace advtoolbar;

namespace {

// A file of its own for each test, removed afterwards.
class TempFile {
 public:
  // The process id in the name keeps two test runs at the same time apart; the tag must keep files
  // apart within one run. Tag "office3" in process 41 gives rk4t_style_office3_41.txt. The
  // constructor only forms the name and creates nothing on disk.
  explicit TempFile(const std::string& tag)
      : path_((std::filesystem::temp_directory_path() /
               ("rk4t_style_" + tag + "_" + std::to_string(getpid()) + ".txt")).string()) {}
  // A path that was never written does no harm here, since remove just reports false when there is
  // nothing to delete.
  ~TempFile() { std::filesystem::remove(path_); }
  const std::string& Path() const { return path_; }
  // Splits at CR LF only and reads in binary, so a bare CR or LF stays visible inside its line.
  // "a\r\nb" gives a and b, and an empty line in the middle comes back as an empty string.
  std::vector<std::string> Lines() const {
    std::ifstream in(path_, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    size_t start = 0, end;
    while ((end = all.find("\r\n", start)) != std::string::npos) {
      out.push_back(all.substr(start, end - start));
      start = end + 2;
    }
    // Keeps a last line that has no line end. After a final CR LF start equals the size, so no
    // empty extra line is added and the line counts below stay exact.
    if (start < all.size()) out.push_back(all.substr(start));
    return out;
  }
  // Replaces the whole file and puts the line end after the last line too. The bytes go out
  // untouched, which lets a test plant control characters or a lone CR inside a line.
  void Write(const std::vector<std::string>& lines, const char* eol = "\r\n") const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << eol;
  }

 private:
  std::string path_;
};

// The property block a styler writes, one line per entry.
std::vector<std::string> Block(TCustomAdvToolBarStyler& s) {
  AnsiString text;
  // The block lacks the look's name that opens a saved file, so it has 274 lines where the file
  // has 275. Two stylers with equal blocks agree in what a file stores, but may still differ in
  // values outside it.
  s.SavePropToFile(text);
  std::vector<std::string> out;
  TStyleFileReader r(text);
  while (!r.Eof()) out.push_back(r.ReadLine());
  return out;
}

// Finds the first line that begins with the key and an equals sign, case-sensitively. The sign
// keeps "Color.Color" from finding "Color.ColorTo=", and matching from the start keeps "Font.Name"
// from finding "PagerCaption.Font.Name=". On a miss the test is marked failed but runs on with
// index 0, so the caller then reads or replaces the first line.
size_t IndexOfKey(const std::vector<std::string>& lines, const std::string& key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string l = lines[i];
    // An entry with a blank in it is quoted as a whole, so the quote stands before the key and has
    // to be skipped.
    if (!l.empty() && l[0] == '"') l = l.substr(1);
    if (l.rfind(key + "=", 0) == 0) return i;
  }
  ADD_FAILURE() << "no line " << key;
  return 0;
}

// Makes one form at the first request and shares it for the rest of the test. The stylers and
// controls created with it as owner are not deleted by the tests themselves.
class StyleFileTest : public ToolBarTest {
 protected:
  TForm* Form() {
    if (!form) form = NewForm();
    return form;
  }
  TForm* form = nullptr;
};

}  // namespace

// Saves each look from one styler, loads it into a second one that wears something else, and
// compares the two blocks. The loops rely on the enumerations running without gaps from 0 to the
// named last value; a look added after that value would not be covered.
TEST_F(StyleFileTest, EveryLookGoesThroughAFileAndBackUnderItsOwnName) {
  for (int style = 0; style <= bsOfficeXP; ++style) {
    TempFile file("office" + std::to_string(style));
    auto* a = new TAdvToolBarOfficeStyler(Form());
    a->SetToolBarStyle(TToolBarStyle(style));
    a->SaveToFile(file.Path());
    const std::vector<std::string> lines = file.Lines();
    // One line for the look's name and 274 for the block. It has to be an ASSERT because the next
    // check reads the first line.
    ASSERT_EQ(lines.size(), 275u) << style;
    // Enumeration name and file name agree except for bsWhidbeyStyle, which the file calls
    // bsWhidbey.
    EXPECT_EQ(lines[0], GetEnumName(TypeInfo<TToolBarStyle>(), style) == "bsWhidbeyStyle"
                            ? std::string("bsWhidbey")
                            : std::string(GetEnumName(TypeInfo<TToolBarStyle>(), style)));
    auto* b = new TAdvToolBarOfficeStyler(Form());
    // The target must start in a different look, or a load that did nothing would pass. It starts
    // in Luna, and in bsWindowsXP when Luna itself is being tested.
    b->SetToolBarStyle(style == bsOffice2007Luna ? bsWindowsXP : bsOffice2007Luna);
    b->LoadFromFile(file.Path());
    EXPECT_EQ(b->GetStyle(), TToolBarStyle(style));
    EXPECT_EQ(Block(*b), Block(*a)) << "office style " << style;
    // The QAT colour is not among the block's entries, so it can reach the second styler only
    // through the look named on the first line. bsCustom brings no such values, and the two
    // stylers may then differ.
    if (style != bsCustom) {
      EXPECT_EQ(b->GetQATAppearance()->GetColor(), a->GetQATAppearance()->GetColor()) << "the look named sets QAT";
    }
  }
  for (int style = 0; style <= bsWhidbey; ++style) {
    TempFile file("fantasy" + std::to_string(style));
    auto* a = new TAdvToolBarFantasyStyler(Form());
    a->SetToolBarStyle(TToolBarFantasyStyle(style));
    a->SaveToFile(file.Path());
    EXPECT_EQ(file.Lines()[0], GetEnumName(TypeInfo<TToolBarFantasyStyle>(), style));
    auto* b = new TAdvToolBarFantasyStyler(Form());
    // Again a start that differs from the look under test: Arctic, or Textured when Arctic is the
    // one loaded.
    b->SetToolBarStyle(style == bsArctic ? bsTextured : bsArctic);
    b->LoadFromFile(file.Path());
    EXPECT_EQ(b->GetStyle(), TToolBarFantasyStyle(style));
    EXPECT_EQ(Block(*b), Block(*a)) << "fantasy style " << style;
  }
}

// Pins the written form of each kind of value, and the first and last entries of the block. The
// order matters as much as the spelling, because files cut short are accepted or refused by how
// much of the block they still hold.
TEST_F(StyleFileTest, BlockWritesItsValueForms) {
  // Lives on the stack without an owner, so the end of the test destroys it and nothing else may
  // free it.
  TCustomAdvToolBarStyler s(nullptr);
  s.GetFont()->SetName("Tahoma");
  s.GetFont()->SetStyle(TFontStyles{fsBold, fsUnderline});
  const std::vector<std::string> lines = Block(s);
  ASSERT_EQ(lines.size(), 274u);
  EXPECT_EQ(stylefile::BlockLineCount(), 274);
  EXPECT_EQ(lines[0], "AutoThemeAdapt=False");
  EXPECT_EQ(lines[1], "ButtonAppearance.Color=clNone");
  // A colour without an identifier is written as $ and eight hex digits in the order 00, blue,
  // green, red: here blue D2, green BD, red B6.
  EXPECT_EQ(lines[IndexOfKey(lines, "ButtonAppearance.ColorHot")], "ButtonAppearance.ColorHot=$00D2BDB6");
  EXPECT_EQ(lines[IndexOfKey(lines, "Color.ColorTo")], "Color.ColorTo=clBtnFace");
  EXPECT_EQ(lines[IndexOfKey(lines, "Color.Direction")], "Color.Direction=gdHorizontal");
  EXPECT_EQ(lines[IndexOfKey(lines, "DragGripStyle")], "DragGripStyle=dsDots");
  // The comma between the styles does not cause quoting, so to a comma-text parser this line is
  // two items, "Font.Style=fsBold" and "fsUnderline".
  EXPECT_EQ(lines[IndexOfKey(lines, "Font.Style")], "Font.Style=fsBold,fsUnderline");
  EXPECT_EQ(lines[IndexOfKey(lines, "Font.Name")], "Font.Name=Tahoma");
  // The blank in the font name makes the writer quote the entire entry, key included, and not just
  // the value.
  EXPECT_EQ(lines[IndexOfKey(lines, "PagerCaption.Font.Name")], "\"PagerCaption.Font.Name=Segoe UI\"");
  EXPECT_EQ(lines[IndexOfKey(lines, "ContainerAppearance.Line3D")], "ContainerAppearance.Line3D=True");
  EXPECT_EQ(lines[IndexOfKey(lines, "FloatingWindowBorderWidth")], "FloatingWindowBorderWidth=2");
  // An empty set still gets its line, with nothing after the equals sign, so the number of lines
  // does not depend on the values.
  EXPECT_EQ(lines[IndexOfKey(lines, "GroupAppearance.Font.Style")], "GroupAppearance.Font.Style=");
  EXPECT_EQ(lines[IndexOfKey(lines, "TabAppearance.GradientHot")], "TabAppearance.GradientHot=ggVertical");
  // Checks by position: the entry right after the caption font's size already belongs to the next
  // group. The key must stand at the start of the line, so this is not the size of
  // ButtonAppearance.CaptionFont.
  EXPECT_EQ(lines[IndexOfKey(lines, "CaptionFont.Size") + 1], "ContainerAppearance.LineColor=clBtnShadow")
      << "the caption font has no name line";
  EXPECT_EQ(lines.back(), "CompactGlowButtonAppearance.GradientMirrorDisabled=ggRadial");
}

// One line of a saved file replaced: what the reader makes of it.
TEST_F(StyleFileTest, ReaderToleratesWhatItsRulesAllow) {
  struct Case {
    const char* What;
    std::string Key;          // the line to replace (by its key in the written file)
    std::string Line;         // the new line
    // Receives the styler that loaded the changed file and tells whether the value came out as
    // expected.
    std::function<bool(TAdvToolBarOfficeStyler&)> Holds;
  };
  // The numbers are TColor values: 255 is pure red, 0xff00 pure green, and -2147483633 has the
  // bits $8000000F, the system colour clBtnFace. An unquoted blank ends an item, which is why
  // "Liberation Serif" yields only "Liberation". The "Whatever" row shows that the font style line
  // is taken by its place in the file and not by its key.
  const Case cases[] = {
      {"identifier in capitals", "Color.Color", "Color.Color=CLNONE", [](auto& s) { return s.GetColor()->GetColor() == clNone; }},
      {"decimal colour", "Color.Color", "Color.Color=255", [](auto& s) { return s.GetColor()->GetColor() == clRed; }},
      {"negative decimal", "Color.Color", "Color.Color=-2147483633",
       [](auto& s) { return s.GetColor()->GetColor() == clBtnFace; }},
      {"hex after 0x", "Color.Color", "Color.Color=0xff00", [](auto& s) { return s.GetColor()->GetColor() == clLime; }},
      {"hex after $", "Color.Color", "Color.Color=$80000010", [](auto& s) { return s.GetColor()->GetColor() == clBtnShadow; }},
      {"key in other case", "Color.Color", "COLOR.COLOR=clRed", [](auto& s) { return s.GetColor()->GetColor() == clRed; }},
      {"blanks around", "Color.Color", "  \tColor.Color=clRed   ", [](auto& s) { return s.GetColor()->GetColor() == clRed; }},
      {"direction in lower case", "Color.Direction", "Color.Direction=gdhorizontal",
       [](auto& s) { return s.GetColor()->GetDirection() == gdHorizontal; }},
      {"unknown direction", "DockColor.Direction", "DockColor.Direction=sideways",
       [](auto& s) { return s.GetDockColor()->GetDirection() == gdVertical; }},
      {"gradient in capitals", "PageAppearance.Gradient", "PageAppearance.Gradient=GGRADIAL",
       [](auto& s) { return s.GetPageAppearance()->GetGradient() == advglowbutton::ggRadial; }},
      {"unknown gradient keeps", "PageAppearance.Gradient", "PageAppearance.Gradient=ggSpiral",
       [](auto& s) { return s.GetPageAppearance()->GetGradient() == advglowbutton::ggVertical; }},
      {"unknown grip keeps", "DragGripStyle", "DragGripStyle=dsStars",
       [](auto& s) { return s.GetDragGripStyle() == dsDots; }},
      {"boolean other text", "ContainerAppearance.Line3D", "ContainerAppearance.Line3D=yes",
       [](auto& s) { return !s.GetContainerAppearance()->GetLine3D(); }},
      {"boolean true", "AutoThemeAdapt", "\"AutoThemeAdapt=tRuE\"", [](auto& s) { return s.GetAutoThemeAdapt(); }},
      {"font styles in any case", "Font.Style", "Font.Style=FSBOLD,fsitalic",
       [](auto& s) { return s.GetFont()->GetStyle() == TFontStyles{fsBold, fsItalic}; }},
      {"font style key ignored", "Font.Style", "Whatever=fsStrikeOut",
       [](auto& s) { return s.GetFont()->GetStyle() == TFontStyles{fsStrikeOut}; }},
      {"quoted font name", "Font.Name", "\"Font.Name=Liberation \"\"Serif\"\"\"",
       [](auto& s) { return s.GetFont()->GetName() == "Liberation \"Serif\""; }},
      {"unquoted name stops at a blank", "Font.Name", "Font.Name=Liberation Serif",
       [](auto& s) { return s.GetFont()->GetName() == "Liberation"; }},
      {"steps held to 256", "Color.Steps", "Color.Steps=100000", [](auto& s) { return s.GetColor()->GetSteps() == 256; }},
      {"steps at least 1", "PageAppearance.Steps", "PageAppearance.Steps=0",
       [](auto& s) { return s.GetPageAppearance()->GetSteps() == 1; }},
      {"border width held to 32", "FloatingWindowBorderWidth", "FloatingWindowBorderWidth=999",
       [](auto& s) { return s.GetFloatingWindowBorderWidth() == 32; }},
      {"font size held to 200", "Font.Size", "Font.Size=5000", [](auto& s) { return s.GetFont()->GetSize() == 200; }},
      {"font size at least 1", "Font.Size", "Font.Size=-4", [](auto& s) { return s.GetFont()->GetSize() == 1; }},
  };
  for (const Case& c : cases) {
    TempFile file("tolerance");
    auto* a = new TAdvToolBarOfficeStyler(Form());
    a->SaveToFile(file.Path());
    std::vector<std::string> lines = file.Lines();
    // Replaces the line in place, so the count and order of the others stay as written and only
    // this one entry is put to the test.
    lines[IndexOfKey(lines, c.Key)] = c.Line;
    file.Write(lines);
    // A new styler has the same default values as the one that wrote the file, so the rows that
    // expect a value to be kept compare with the default.
    auto* b = new TAdvToolBarOfficeStyler(Form());
    // Stops the test on a throw, since the check that follows would otherwise judge a styler that
    // was not loaded.
    ASSERT_NO_THROW(b->LoadFromFile(file.Path())) << c.What;
    EXPECT_TRUE(c.Holds(*b)) << c.What;
  }
}

// A refused file must leave the target exactly as it was. Three things witness that: the style, a
// QAT colour that only a look sets, and the full block. Source and target wear different looks, so
// a look applied before the block was checked would show.
TEST_F(StyleFileTest, CorruptFilesChangeNothingAndShortOnesMayLoad) {
  TempFile good("good");
  auto* source = new TAdvToolBarOfficeStyler(Form());
  source->SetToolBarStyle(bsOffice2003Olive);
  source->SaveToFile(good.Path());
  const std::vector<std::string> lines = good.Lines();

  // 4294967296 and $100000000 are the same number, one past what 32 bits hold. The blank after the
  // equals sign cuts the line into "Color.Color=" and "clRed", which leaves the colour empty. The
  // literals with a control byte are written in two pieces because a hex escape takes in every hex
  // digit that follows: "\x1f4" would be one escape and not a byte and a 4.
  const struct {
    const char* What;
    std::function<std::vector<std::string>()> Make;
    // True expects the "Corrupt file" exception, false a successful load. Of the 275 lines, 100
    // are too few and 265 are enough; where the limit lies between them is not fixed by these
    // cases.
    bool Corrupt;
  } cases[] = {
      {"non-numeric width", [&] { auto l = lines; l[IndexOfKey(l, "FloatingWindowBorderWidth")] = "FloatingWindowBorderWidth=wide"; return l; }, true},
      {"colour of another key", [&] { auto l = lines; l[IndexOfKey(l, "BorderColorHot")] = "BorderColor=clRed"; return l; }, true},
      {"blank after =", [&] { auto l = lines; l[IndexOfKey(l, "Color.Color")] = "Color.Color= clRed"; return l; }, true},
      {"colour out of range", [&] { auto l = lines; l[IndexOfKey(l, "Color.Color")] = "Color.Color=4294967296"; return l; }, true},
      {"nine hex digits", [&] { auto l = lines; l[IndexOfKey(l, "Color.Color")] = "Color.Color=$100000000"; return l; }, true},
      {"control byte inside a hex colour", [&] { auto l = lines; l[IndexOfKey(l, "Color.Color")] = "Color.Color=$00C\x01" "F0EA"; return l; }, true},
      {"blank inside a decimal colour", [&] { auto l = lines; l[IndexOfKey(l, "Color.Color")] = "Color.Color=255 0"; return l; }, true},
      {"second item after a width", [&] { auto l = lines; l[IndexOfKey(l, "FloatingWindowBorderWidth")] = "FloatingWindowBorderWidth=2,3"; return l; }, true},
      {"broken byte inside a font size", [&] { auto l = lines; l[IndexOfKey(l, "Font.Size")] = "Font.Size=1\x1f" "4"; return l; }, true},
      {"stops after line 100", [&] { return std::vector<std::string>(lines.begin(), lines.begin() + 100); }, true},
      {"last ten lines missing", [&] { return std::vector<std::string>(lines.begin(), lines.end() - 10); }, false},
      {"extra lines after the block", [&] { auto l = lines; l.push_back("Garbage=1"); l.push_back("x"); return l; }, false},
  };
  for (const auto& c : cases) {
    TempFile file("corrupt");
    file.Write(c.Make());  // names Olive, a look the target does not wear
    auto* target = new TAdvToolBarOfficeStyler(Form());
    target->SetToolBarStyle(bsOffice2007Obsidian);
    const std::vector<std::string> before = Block(*target);
    const TColor qat = target->GetQATAppearance()->GetColor();  // set by a look, not in the block
    if (c.Corrupt) {
      // A try block instead of EXPECT_THROW, because the text of the message is checked as well.
      try {
        target->LoadFromFile(file.Path());
        ADD_FAILURE() << c.What << ": loaded";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Corrupt file") << c.What;
      }
      EXPECT_EQ(target->GetStyle(), bsOffice2007Obsidian) << c.What << ": the look named is not applied";
      EXPECT_EQ(target->GetQATAppearance()->GetColor(), qat) << c.What;
      EXPECT_EQ(Block(*target), before) << c.What << ": nothing applied";
    } else {
      EXPECT_NO_THROW(target->LoadFromFile(file.Path())) << c.What;
      // The short file lacks its last ten entries, so one value is compared here and not the whole
      // block.
      EXPECT_EQ(target->GetColor()->GetColor(), source->GetColor()->GetColor()) << c.What;
    }
  }
  // Line ends: LF alone reads as CR LF does; a lone CR inside a line is dropped.
  TempFile lf("lf");
  std::vector<std::string> withCr = lines;
  // Dropping the CR joins the two halves to "clRed". Were it taken as a line end, the colour would
  // be cut to "cl" and the lines after it would shift by one.
  withCr[IndexOfKey(withCr, "Color.Color")] = "Color.Color=cl\rRed";
  lf.Write(withCr, "\n");
  auto* t = new TAdvToolBarOfficeStyler(Form());
  t->LoadFromFile(lf.Path());
  EXPECT_EQ(t->GetColor()->GetColor(), clRed);
  // An entry left as it was, to show that the lines around the changed one are also split
  // correctly at a bare LF.
  EXPECT_EQ(t->GetDockColor()->GetColor(), source->GetDockColor()->GetColor());
}

TEST_F(StyleFileTest, AValidFileIsAnnouncedInOneBroadcast) {
  TempFile file("broadcast");
  auto* source = new TAdvToolBarOfficeStyler(Form());
  source->SetToolBarStyle(bsOffice2007Silver);
  source->SaveToFile(file.Path());
  std::vector<std::string> lines = file.Lines();
  lines[0] = "bsCustom";  // no look applied first: the block alone changes the values
  file.Write(lines);
  auto* target = new TAdvToolBarOfficeStyler(Form());
  // Matches the name put on the file's first line, so the load does not change the style and only
  // the values differ.
  target->SetToolBarStyle(bsCustom);
  auto* bar = NewToolBar(Form());
  bar->SetToolBarStyler(target);
  int broadcasts = 0;
  // Counts the notifications of the styler. It is registered by hand through AddControl, so its
  // own styler methods can stay empty. The counter is a reference to a local of the test, so the
  // probe has to be unregistered before the test ends.
  struct Probe : TCustomControl, IAdvToolBarStylerClient {
    explicit Probe(TComponent* o, int& n) : TCustomControl(o), count(n) {}
    void UpdateMe(int) override { ++count; }
    TCustomAdvToolBarStyler* GetToolBarStyler() const override { return nullptr; }
    void SetToolBarStyler(TCustomAdvToolBarStyler*) override {}
    int& count;
  };
  auto* probe = new Probe(Form(), broadcasts);
  // Registered after the toolbar has been attached, so the count holds only what the load itself
  // sends.
  target->AddControl(probe);
  target->LoadFromFile(file.Path());
  EXPECT_EQ(broadcasts, 1) << "colours, and the grip that changed from dots to none, in one";
  EXPECT_EQ(target->GetColor()->GetColor(), source->GetColor()->GetColor());
  EXPECT_EQ(bar->GetColor(), source->GetColor()->GetColor());
  target->RemoveControl(probe);
}

// A switch of look and the loading of a file reach every listener as one broadcast, which says "the
// whole look" when several kinds of values changed; a toolbar then wears the new look whole.
TEST_F(StyleFileTest, ASwitchOfLookOrALoadIsOneBroadcast) {
  // Keeps the kind of each notification in order of arrival, so a test can check both how many
  // came and what they said.
  struct Listener : TCustomControl, IAdvToolBarStylerClient {
    using TCustomControl::TCustomControl;
    void UpdateMe(int Kind) override { Kinds.push_back(Kind); }
    TCustomAdvToolBarStyler* GetToolBarStyler() const override { return nullptr; }
    void SetToolBarStyler(TCustomAdvToolBarStyler*) override {}
    std::vector<int> Kinds;
  };
  TempFile officeFile("office_one"), fantasyFile("fantasy_one");
  {
    // The files are written by stylers of their own. The two stylers under test stay untouched and
    // each load brings them a real change.
    auto* luna = new TAdvToolBarOfficeStyler(Form());
    luna->SetToolBarStyle(bsOffice2007Luna);
    luna->SaveToFile(officeFile.Path());
    auto* green = new TAdvToolBarFantasyStyler(Form());
    green->SetToolBarStyle(bsTerminalGreen);
    green->SaveToFile(fantasyFile.Path());
  }
  auto* office = new TAdvToolBarOfficeStyler(Form());
  auto* fantasy = new TAdvToolBarFantasyStyler(Form());
  // The cases share two stylers, and each starts from the look the one before left: office goes to
  // Obsidian, then Olive, then the Luna file. Reordering or repeating rows could leave a step with
  // nothing to change, and so nothing to announce.
  const struct {
    const char* What;
    TCustomAdvToolBarStyler* Styler;
    std::function<void()> Do;
  } cases[] = {
      {"office look", office, [&] { office->SetToolBarStyle(bsOffice2007Obsidian); }},
      {"office look back", office, [&] { office->SetToolBarStyle(bsOffice2003Olive); }},
      {"office file", office, [&] { office->LoadFromFile(officeFile.Path()); }},
      {"fantasy look", fantasy, [&] { fantasy->SetToolBarStyle(bsSilverFox); }},
      {"fantasy look again", fantasy, [&] { fantasy->SetToolBarStyle(bsArctic); }},
      {"fantasy file", fantasy, [&] { fantasy->LoadFromFile(fantasyFile.Path()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A new listener for each case begins with an empty list, so exactly one entry must be there
    // after the step.
    auto* ear = new Listener(Form());
    c.Styler->AddControl(ear);
    auto* bar = NewToolBar(Form());
    bar->SetToolBarStyler(c.Styler);
    TAdvGlowButton* g = DropGlow(bar, 40, 20, advglowbutton::bsLarge, "Open");
    c.Do();
    ASSERT_EQ(ear->Kinds.size(), 1u);
    // The kind is fixed for the office cases only; for the fantasy ones it is enough that a single
    // broadcast arrives.
    if (c.Styler == office) {
      EXPECT_EQ(ear->Kinds[0], TCustomAdvToolBarStyler::ckAssignment) << "many kinds changed";
    }
    EXPECT_EQ(bar->GetColor(), c.Styler->GetColor()->GetColor());
    if (c.Styler->GetComponentStyle() == tsCustom) {  // else the button wears the office look itself
      EXPECT_EQ(g->GetAppearance()->GetColor(), c.Styler->GetGlowButtonAppearance()->GetColor());
      EXPECT_EQ(g->GetAppearance()->GetColorHot(), c.Styler->GetGlowButtonAppearance()->GetColorHot());
    }
    // The stylers outlive the case, so the listener and the toolbar are detached; otherwise later
    // steps would go on updating them.
    c.Styler->RemoveControl(ear);
    bar->SetToolBarStyler(nullptr);
  }
  // A batch of one kind is told as that kind; nested batches send once, at the outermost end.
  auto* ear = new Listener(Form());
  office->AddControl(ear);
  {
    // The batch ends when this object goes out of scope, so the braces decide the moment of
    // sending. The inner one closes without a broadcast, and the one for both changes goes out at
    // the outer closing brace.
    TStylerUpdate outer(office);
    office->SetBorderColor(clRed);
    {
      TStylerUpdate inner(office);
      office->SetRightHandleColor(clBlue);
    }
    // Still inside the outer batch: two colours have changed and nothing may have been sent yet.
    EXPECT_TRUE(ear->Kinds.empty());
  }
  // Two different properties of the same kind are merged into one entry, and it keeps the kind
  // ckColors instead of turning into ckAssignment.
  EXPECT_EQ(ear->Kinds, std::vector<int>({TCustomAdvToolBarStyler::ckColors}));
  office->RemoveControl(ear);
}

// A file with a larger button caption font (8 to 14 points) resizes the captioned buttons of a
// toolbar already showing, as a toolbar made under the loaded look has them: no caption overlaps.
TEST_F(StyleFileTest, ALargerCaptionFontFromAFileResizesTheButtons) {
  auto* styler = new TAdvToolBarOfficeStyler(Form());
  // Set explicitly, so that the step to 14 points and back does not depend on the default size of
  // the look.
  styler->GetButtonAppearance()->GetCaptionFont()->SetSize(8);
  // Builds a toolbar under whatever the styler holds at the time of the call. That makes it the
  // reference: a toolbar that lived through a load is compared with one made afterwards.
  auto make = [&] {
    auto* bar = new TAdvToolBar(Form());
    bar->SetParent(Form());
    bar->SetToolBarStyler(styler);
    for (const AnsiString& caption : {"Связь"_a, "Чтение"_a, "Запись"_a}) {
      auto* b = new TAdvToolBarButton(Form());
      b->SetText(caption);
      b->SetShowCaption(true);
      b->SetParent(bar);
    }
    return bar;
  };
  auto widths = [](TAdvToolBar* bar) {
    std::vector<int> w;
    for (int i = 0; i < bar->ControlCount(); ++i) w.push_back(bar->Controls(i)->Width());
    return w;
  };
  TAdvToolBar* shown = make();
  const std::vector<int> before = widths(shown);

  TempFile file("bigfont");
  styler->SaveToFile(file.Path());
  std::vector<std::string> lines = file.Lines();
  // The caption size is the only entry that changes, so a difference in width can come from
  // nothing else.
  lines[IndexOfKey(lines, "ButtonAppearance.CaptionFont.Size")] = "ButtonAppearance.CaptionFont.Size=14";
  file.Write(lines);
  styler->LoadFromFile(file.Path());
  ASSERT_EQ(styler->GetButtonAppearance()->GetCaptionFont()->GetSize(), 14);

  const std::vector<int> after = widths(shown);
  EXPECT_EQ(after, widths(make())) << "as a toolbar made under the loaded look";
  for (size_t i = 0; i < after.size(); ++i) EXPECT_GT(after[i], before[i]) << i;
  for (int i = 1; i < shown->ControlCount(); ++i)
    EXPECT_GE(shown->Controls(i)->Left(), shown->Controls(i - 1)->Left() + shown->Controls(i - 1)->Width()) << i;
  Form()->Show();
  SavePng(shown, "toolbar_style_file_14pt.png");

  // Back to the smaller font, docked and floating: the toolbar, its buttons and a floating window
  // shrink back to what a toolbar made under that look has.
  lines[IndexOfKey(lines, "ButtonAppearance.CaptionFont.Size")] = "ButtonAppearance.CaptionFont.Size=8";
  TempFile small("smallfont");
  small.Write(lines);
  auto size = [](TControl* c) { return std::make_pair(c->Width(), c->Height()); };
  for (bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "docked");
    // Each pass goes up to 14 points first, because the docked pass ends at 8 and the floating one
    // would have nothing left to shrink. The second pass floats the toolbar while it is large, so
    // its window has to shrink with it.
    styler->LoadFromFile(file.Path());
    if (floating) shown->SetToolBarFloating(TPoint(300, 300));
    styler->LoadFromFile(small.Path());
    // Made after the small file is loaded, so its sizes are those the shrunken toolbar has to
    // reach.
    TAdvToolBar* fresh = make();
    if (floating) fresh->SetToolBarFloating(TPoint(300, 300));
    EXPECT_EQ(widths(shown), widths(fresh));
    EXPECT_EQ(size(shown), size(fresh));
    if (floating) {
      // Stops here on a null window, since the size comparison below dereferences both.
      ASSERT_NE(shown->FloatingWindow(), nullptr);
      ASSERT_NE(fresh->FloatingWindow(), nullptr);
      EXPECT_EQ(size(shown->FloatingWindow()), size(fresh->FloatingWindow()));
    }
  }
}

// The directory itself is missing. With only the file missing, loading would fail but saving could
// simply create it, and one path could not serve both checks.
TEST_F(StyleFileTest, FileNamesThatCannotBeUsedAreReported) {
  auto* s = new TAdvToolBarFantasyStyler(Form());
  const std::string missing = (std::filesystem::temp_directory_path() / "rk4t_no_such_dir" / "x.txt").string();
  try {
    s->LoadFromFile(missing);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }
  try {
    s->SaveToFile(missing);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot Create " + missing);
  }
  // The style a new fantasy styler starts with; neither failure has changed it.
  EXPECT_EQ(s->GetStyle(), bsChocolate);
}

// Puts different names on the first line of a saved file and checks which look the loading styler
// ends up with. The first row shows that upper and lower case do not matter.
TEST_F(StyleFileTest, OldAndNewStyleNamesAreRecognised) {
  const struct {
    const char* FirstLine;
    TToolBarStyle Expected;
  } cases[] = {
      {"BSOFFICE2007LUNA", bsOffice2007Luna},
      {"bsOffice2007Silver", bsOffice2007Silver},  // written under its own name now
      {"bsOffice2003Blue", bsOffice2003Blue},      // what older files wrote for it
      {"bsWhidbey", bsWhidbeyStyle},
      {"bsOfficeXP", bsOfficeXP},
      {"bsSomethingElse", bsWindowsXP},            // unknown: the look stays
  };
  for (const auto& c : cases) {
    TempFile file("names");
    auto* a = new TAdvToolBarOfficeStyler(Form());
    // The block is saved from the expected look, so the name and the values below it belong
    // together.
    a->SetToolBarStyle(c.Expected);
    a->SaveToFile(file.Path());
    std::vector<std::string> lines = file.Lines();
    lines[0] = c.FirstLine;
    file.Write(lines);
    auto* b = new TAdvToolBarOfficeStyler(Form());
    // The common start for the rows. For the unknown name it is also the expected result, so that
    // row passes only if the style is left alone.
    b->SetToolBarStyle(bsWindowsXP);
    b->LoadFromFile(file.Path());
    EXPECT_EQ(b->GetStyle(), c.Expected) << c.FirstLine;
  }
  TempFile file("fantasy_names");
  auto* f = new TAdvToolBarFantasyStyler(Form());
  f->SetToolBarStyle(bsUser);
  f->SaveToFile(file.Path());
  EXPECT_EQ(file.Lines()[0], "bsUser");
  auto* g = new TAdvToolBarFantasyStyler(Form());
  g->LoadFromFile(file.Path());
  EXPECT_EQ(g->GetStyle(), bsUser);
}

// Checks the text helpers directly, without a form or styler. A blank separates items just as a
// comma does, so "a= b" becomes "a=" and "b". A trailing comma adds an empty item, while blanks
// alone give no item.
TEST(StyleFileText, CommaTextAndIntegersFollowTheirRules) {
  using stylefile::ParseCommaText;
  EXPECT_EQ(ParseCommaText("  a=1 ,b=2"), (std::vector<AnsiString>{"a=1", "b=2"}));
  EXPECT_EQ(ParseCommaText("\"x=a \"\"b\"\"\",c"), (std::vector<AnsiString>{"x=a \"b\"", "c"}));
  EXPECT_EQ(ParseCommaText("a= b"), (std::vector<AnsiString>{"a=", "b"}));
  EXPECT_EQ(ParseCommaText("a,"), (std::vector<AnsiString>{"a", ""}));
  EXPECT_TRUE(ParseCommaText("   ").empty());
  EXPECT_EQ(stylefile::QuoteCommaText("Font.Name=Segoe UI"), "\"Font.Name=Segoe UI\"");
  // Quotes inside the text are enough to have it quoted, even without a blank; each inner quote is
  // doubled and one pair goes around the whole.
  EXPECT_EQ(stylefile::QuoteCommaText("a=\"q\""), "\"a=\"\"q\"\"\"");
  EXPECT_EQ(stylefile::QuoteCommaText("Font.Name=Tahoma"), "Font.Name=Tahoma");
  const struct {
    const char* Text;
    // An empty optional means the text is refused. Decimals must fit a signed 32-bit integer, so
    // 2147483648 fails by one, while hex may fill all 32 bits and $FFFFFFFF comes out as -1.
    // Trailing characters, as in "12a", refuse the whole text instead of giving 12.
    std::optional<Integer> Value;
  } ints[] = {{"12", 12},           {"-12", -12},         {"+7", 7},       {"2147483647", 2147483647},
              {"2147483648", {}},   {"-2147483648", INT32_MIN}, {"$FFFFFFFF", -1}, {"0X1f", 31},
              {"$", {}},            {"", {}},             {"1.5", {}},     {"12a", {}}};
  for (const auto& c : ints) EXPECT_EQ(stylefile::ParseInteger(c.Text), c.Value) << c.Text;
}
