// The visual-properties file and the print settings section.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

using gridtest::NewGrid;
using gridtest::ReadOs;
using gridtest::WriteOs;

// Tests of two ways a grid's settings reach disk: its look as a text file of key=value lines, and
// its print settings as one section of an ini file. Most look tests save the grid from Styled(),
// edit the saved lines, load them into a new grid and then check getters or save again. Comparing
// two saved files stands in for comparing two grids property by property. The fixture gives each
// test a scratch folder that is deleted afterwards.
class LookFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one process reuse the name, so TearDown must empty it between them.
    dir = std::filesystem::temp_directory_path() / ("gs4_look_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  AnsiString File(const char* name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

// A grid whose looks differ from the defaults in every kind of value.
std::unique_ptr<TAdvStringGrid> Styled() {
  auto g = NewGrid(3, 3);
  g->SetColor(clYellow);
  g->SetSelectionColor(TColor(0x123456));
  g->SetURLShow(true);
  g->GetFont()->SetStyle(TFontStyles{fsBold, fsUnderline});
  g->GetFont()->SetSize(11);
  g->GetFont()->SetName("Courier New");
  g->GetFixedFont()->SetColor(clBtnFace);
  g->GetBalloon()->SetTransparency(200);
  g->GetBands()->SetActive(true);
  g->GetControlLook()->SetControlStyle(csFlat);
  g->SetLook(glSoft);
  g->GetFloatingFooter()->SetColor(clInfoBk);
  g->GetSearchFooter()->SetColor(clAqua);
  g->GetSearchFooter()->SetColorTo(TColor(0x00ABCDEF));
  g->GetGrouping()->SetHeaderLineWidth(3);
  g->SetGridLineColor(clRed);
  g->GetBackGround()->SetDisplay(bdGradientVert);
  return g;
}

TEST_F(LookFiles, TheFileOfAStyledGridByteForByte) {
  Styled()->SaveVisualProps(File("look.txt"));
  // Key order, value spelling and line ends all count here. A change made alike to writer and
  // reader passes the round trip below but fails against this stored file.
  EXPECT_EQ(ReadOs(File("look.txt")), gridtest::Golden("visualprops.txt"));
}

TEST_F(LookFiles, ARoundTripAndAHandEditedFileInAnotherOrderAndCase) {
  auto g = Styled();
  g->SaveVisualProps(File("a.txt"));
  auto h = NewGrid(3, 3);
  // The new grid starts from defaults, so a key the loader ignores shows up in b.txt as a default
  // instead of the styled value.
  h->LoadVisualProps(File("a.txt"));
  h->SaveVisualProps(File("b.txt"));
  EXPECT_EQ(ReadOs(File("b.txt")), ReadOs(File("a.txt")));
  // Lines reversed, keys in upper case.
  std::vector<AnsiString> lines = ReadTextLines(File("a.txt"));
  std::reverse(lines.begin(), lines.end());
  for (AnsiString& l : lines) {
    // Only the part before the first '=' changes: Font.Size=11 becomes FONT.SIZE=11. Each line
    // must therefore hold an '='.
    const std::size_t eq = l.find('=');
    l = UpperCase(l.substr(0, eq)) + l.substr(eq);
  }
  WriteTextLines(File("c.txt"), lines);
  auto k = NewGrid(3, 3);
  k->LoadVisualProps(File("c.txt"));
  k->SaveVisualProps(File("d.txt"));
  // Saving restores the writer's own order and key case, so the files match only if every line of
  // the shuffled file was understood.
  EXPECT_EQ(ReadOs(File("d.txt")), ReadOs(File("a.txt")));
}

TEST_F(LookFiles, ValuesOfEachKind) {
  auto base = Styled();
  base->SaveVisualProps(File("base.txt"));
  const std::vector<AnsiString> lines = ReadTextLines(File("base.txt"));
  // The base file with one line replaced (or dropped when the replacement is empty).
  auto with = [&](const AnsiString& key, const char* line) {
    std::vector<AnsiString> v;
    // The key is compared together with its '=' from the start of the line, so "Color" picks
    // neither "ColorTo=" nor a dotted key ending in ".Color". The replacement takes the old line's
    // place.
    for (const AnsiString& l : lines)
      if (l.compare(0, key.size() + 1, key + "=") != 0) v.push_back(l);
      else if (*line) v.push_back(line);
    WriteTextLines(File("x.txt"), v);
    auto g = NewGrid(3, 3);
    // Differs from the glSoft in the base file and from the glXP loaded below, so a kept value can
    // be told from a loaded one.
    g->SetLook(glVista);
    g->LoadVisualProps(File("x.txt"));
    return g;
  };
  EXPECT_EQ(with("Color", "Color=")->GetColor(), clNone);
  EXPECT_FALSE(with("URLShow", "")->GetURLShow());
  EXPECT_EQ(with("Look", "Look=GLXP")->GetLook(), glXP);
  EXPECT_EQ(with("Look", "Look=Office")->GetLook(), glVista) << "an unknown name keeps the value";
  EXPECT_EQ(with("Font.Style", "Font.Style=fsItalic,fsBold")->GetFont()->GetStyle(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(with("Font.Style", "Font.Style=")->GetFont()->GetStyle(), TFontStyles());
  // $ marks hexadecimal. $1FF is 511, and both capping at 255 and keeping the low byte give 0xFF,
  // so this check does not tell them apart.
  EXPECT_EQ(with("Balloon.Transparency", "Balloon.Transparency=$1FF")->GetBalloon()->GetTransparency(), 0xFF);
  // A TColor holds blue in its high byte and red in its low one, so $00FF0000 is blue.
  EXPECT_EQ(with("SelectionColor", "SelectionColor=$00FF0000")->GetSelectionColor(), clBlue);
  EXPECT_EQ(with("ControlLook.ControlStyle", "ControlLook.ControlStyle=cswinxp")->GetControlLook()->GetControlStyle(), csWinXP);
}

TEST_F(LookFiles, ABadValueRaisesAndChangesNothing) {
  auto base = Styled();
  base->SaveVisualProps(File("base.txt"));
  std::vector<AnsiString> lines = ReadTextLines(File("base.txt"));
  struct Case {
    // An empty line drops the key from the file. A missing Font.Size is then an error quoting an
    // empty text, while a missing URLShow above simply reads as false.
    const char *key, *line, *error;
  } cases[] = {
      {"Font.Size", "Font.Size=abc", "'abc' is not a valid integer value"},
      {"Font.Size", "", "'' is not a valid integer value"},
      {"GridLineColor", "GridLineColor=clNoSuchColour", "'clNoSuchColour' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    std::vector<AnsiString> v;
    for (const AnsiString& l : lines)
      if (l.compare(0, std::strlen(c.key) + 1, AnsiString(c.key) + "=") != 0) v.push_back(l);
      else if (*c.line) v.push_back(c.line);
    WriteTextLines(File("bad.txt"), v);
    auto g = NewGrid(3, 3);
    // The bad file otherwise holds the styled values, which differ from this new grid's. Anything
    // applied before the error was raised would make after.txt differ.
    g->SaveVisualProps(File("before.txt"));
    try {
      g->LoadVisualProps(File("bad.txt"));
      ADD_FAILURE() << c.line;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    g->SaveVisualProps(File("after.txt"));
    EXPECT_EQ(ReadOs(File("after.txt")), ReadOs(File("before.txt"))) << c.line;
  }
}

TEST_F(LookFiles, FilesThatCannotBeOpenedOrCreated) {
  auto g = NewGrid(3, 3);
  const AnsiString missing = File("missing.txt");
  try {
    g->LoadVisualProps(missing);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + missing);
  }
  // The parent folders do not exist, and saving is expected to fail rather than create them.
  const AnsiString nowhere = File("no/such/folder/x.txt");
  try {
    g->SaveVisualProps(nowhere);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot Create " + nowhere);
  }
}

TEST_F(LookFiles, PrintSettingsSectionWrittenInItsOrder) {
  auto g = NewGrid(3, 3);
  TPrintSettings* p = g->GetPrintSettings();
  p->SetColumnSpacing(5);
  p->SetCentered(false);
  p->SetBorders(pbAround);
  p->SetDate(ppBottomRight);
  p->SetTitleText("Report");
  p->GetFont()->SetName("Tahoma");
  p->GetFont()->SetSize(9);
  p->GetFont()->SetStyle(TFontStyles{fsBold, fsStrikeOut});
  p->GetFont()->SetColor(clBtnFace);
  p->SetOrientation(poLandscape);
  p->GetTitleLines()->SetText("abc\r\ndef\r\n");
  // The file starts with a foreign section, so the comparison also covers what saving does to the
  // rest of the file.
  WriteOs(File("print.ini"), "[Other]\r\nKey=1\r\n");
  g->SavePrintSettings(File("print.ini"), "Print");
  EXPECT_EQ(ReadOs(File("print.ini")), gridtest::Golden("printsettings.ini"));
  // A second grid, so the values checked can only have come from the file.
  auto h = NewGrid(3, 3);
  h->LoadPrintSettings(File("print.ini"), "Print");
  TPrintSettings* q = h->GetPrintSettings();
  EXPECT_EQ(q->GetColumnSpacing(), 5);
  EXPECT_FALSE(q->GetCentered());
  EXPECT_EQ(q->GetBorders(), pbAround);
  EXPECT_EQ(q->GetDate(), ppBottomRight);
  EXPECT_EQ(q->GetTitleText(), "Report");
  EXPECT_EQ(q->GetFont()->GetName(), "Tahoma");
  EXPECT_EQ(q->GetFont()->GetStyle(), (TFontStyles{fsBold, fsStrikeOut}));
  EXPECT_EQ(q->GetFont()->GetColor(), clBtnFace);
  EXPECT_EQ(q->GetOrientation(), poLandscape);
  EXPECT_EQ(q->GetTitleLines()->GetText(), "abc\r\ndef\r\n");
}

TEST_F(LookFiles, PrintSettingsDefaultsRangesAndKeptStyles) {
  auto g = NewGrid(3, 3);
  TPrintSettings* p = g->GetPrintSettings();
  p->GetHeaderFont()->SetStyle(TFontStyles{fsItalic});
  // Borders and FitToPage are moved off their defaults first, to show that loading resets them
  // even when the key is absent.
  p->SetBorders(pbDouble);
  p->SetFitToPage(fpShrink);
  // Neither file nor section exists. Unlike LoadVisualProps this raises nothing, and each setting
  // checked below gets its default, apart from the font style.
  g->LoadPrintSettings(File("none.ini"), "Nothing");
  EXPECT_EQ(p->GetColumnSpacing(), 20);
  EXPECT_EQ(p->GetTitleSpacing(), 20);
  EXPECT_EQ(p->GetLeftSize(), 100);
  EXPECT_EQ(p->GetFooterSize(), 100);
  EXPECT_TRUE(p->GetCentered());
  EXPECT_FALSE(p->GetUseDisplayFont());
  EXPECT_EQ(p->GetHeaderFont()->GetName(), "Arial");
  EXPECT_EQ(p->GetHeaderFont()->GetSize(), 10);
  EXPECT_EQ(p->GetHeaderFont()->GetColor(), clBlack);
  EXPECT_EQ(p->GetHeaderFont()->GetStyle(), TFontStyles{fsItalic}) << "a style is only ever added";
  EXPECT_EQ(p->GetBorders(), pbNoborder);
  EXPECT_EQ(p->GetTime(), ppNone);
  // Borders=12, Date=9, FitToPage=-1 and Orientation=3 lie outside their enumerations and leave
  // the present value alone; PageNr=6 is within range and is taken.
  WriteOs(File("odd.ini"), "[P]\r\nCentered=y\r\nBorders=12\r\nDate=9\r\nPageNr=6\r\nFitToPage=-1\r\nOrientation=3\r\n");
  // The first load reset Borders to pbNoborder. Setting it again separates keeping the present
  // value from falling back to the default.
  p->SetBorders(pbDouble);
  p->SetOrientation(poLandscape);
  g->LoadPrintSettings(File("odd.ini"), "P");
  EXPECT_FALSE(p->GetCentered()) << "only an upper-case Y is true";
  EXPECT_EQ(p->GetBorders(), pbDouble);
  EXPECT_EQ(p->GetDate(), ppNone);
  EXPECT_EQ(p->GetPageNr(), ppBottomCenter);
  EXPECT_EQ(p->GetFitToPage(), fpNever) << "-1 leaves the value the first load read";
  EXPECT_EQ(p->GetOrientation(), poLandscape);
}

}  // namespace
