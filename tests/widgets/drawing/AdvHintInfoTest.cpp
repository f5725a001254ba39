// The office hint, the style interface and the visual-styles binding.
#include "widgets/drawing/AdvHintInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "GdipCanvas.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "tests/platform/graphics/ImageFixtures.h"
#include "widgets/drawing/AdvStyleIF.h"
#include "widgets/drawing/AdvXPVS.h"

namespace {

std::vector<unsigned char> PictureBytes(TGDIPPicture* pic) { return gdiptest::SavedBytes(*pic); }

// The stream is local and is gone when this returns. The tests read the picture's bytes later, so
// they also rely on the picture not needing its source stream any more.
void LoadPng(TGDIPPicture* pic) {
  TMemoryStream s;
  pic->LoadFromStream(gdiptest::StreamOf(s, fixtures::Png()));
}

// A minimal component that gives the hint a published property, so that the streaming test can
// write it to text and read it back through an owner.
class THintOwner : public TComponent {
  RK4T_CLASS(THintOwner, TComponent)
 public:
  explicit THintOwner(TComponent* AOwner) : TComponent(AOwner) {}
  TAdvHintInfo* GetOfficeHint() const { return hint_.get(); }
  // Copies into the hint this object already owns instead of taking the pointer. The caller keeps
  // its own object, and pointers handed out by GetOfficeHint stay valid.
  void SetOfficeHint(TAdvHintInfo* v) { hint_->Assign(v); }
  RK4T_PROPERTY(OfficeHint);

 private:
  std::unique_ptr<TAdvHintInfo> hint_ = std::make_unique<TAdvHintInfo>();
};
RK4T_PUBLISHED(THintOwner)

}  // namespace

TEST(AdvHintInfo, AssignMakesAnIndependentCopy) {
  TAdvHintInfo src;
  src.SetTitle("Сигнатура"_a);
  src.GetNotes()->Add("one");
  src.GetNotes()->Add("two");
  src.GetNotes()->Add("three");
  LoadPng(src.GetPicture());
  src.SetShowHelp(true);
  src.SetTitleUnicode(u"Заголовок");
  src.SetNotesUnicode(u"Заметки");
  TAdvHintInfo copy;
  copy.Assign(&src);
  EXPECT_EQ(copy.GetTitle(), "Сигнатура"_a);
  EXPECT_EQ(copy.GetNotes()->Text(), src.GetNotes()->Text());
  EXPECT_TRUE(copy.GetShowHelp());
  EXPECT_EQ(copy.GetTitleUnicode(), u"Заголовок");
  EXPECT_EQ(copy.GetNotesUnicode(), u"Заметки");
  // Equal contents alone would also pass if both hints shared one list or picture. The pointer
  // checks here and the changes to the source below rule that out.
  EXPECT_NE(copy.GetNotes(), src.GetNotes());
  EXPECT_NE(copy.GetPicture(), src.GetPicture());
  EXPECT_EQ(PictureBytes(copy.GetPicture()), fixtures::Png());
  EXPECT_EQ(copy.GetPicture()->Width(), 4);
  // Changing the source afterwards leaves the copy alone.
  src.SetTitle("other");
  src.GetNotes()->Clear();
  src.GetPicture()->Assign(nullptr);
  EXPECT_EQ(copy.GetTitle(), "Сигнатура"_a);
  EXPECT_EQ(copy.GetNotes()->Count(), 3);
  EXPECT_FALSE(copy.GetPicture()->Empty());
}

// Assigning an object of another class, or null, must neither raise nor clear anything: the title
// and the single note set beforehand have to survive both calls.
TEST(AdvHintInfo, OtherSourcesAreIgnored) {
  TAdvHintInfo hint;
  hint.SetTitle("kept");
  hint.GetNotes()->Add("note");
  TStringList list;
  list.Add("x");
  EXPECT_NO_THROW(hint.Assign(&list));
  EXPECT_NO_THROW(hint.Assign(nullptr));
  EXPECT_EQ(hint.GetTitle(), "kept");
  EXPECT_EQ(hint.GetNotes()->Count(), 1);
}

TEST(AdvHintInfo, WritingNotesAndPictureCopiesThem) {
  TAdvHintInfo hint;
  auto notes = std::make_unique<TStringList>();
  notes->Add("a");
  notes->Add("b");
  hint.SetNotes(notes.get());
  notes.reset();  // the caller frees its own list
  EXPECT_EQ(hint.GetNotes()->Count(), 2);
  auto pic = std::make_unique<TGDIPPicture>();
  LoadPng(pic.get());
  hint.SetPicture(pic.get());
  // SetPicture has to copy into a picture of the hint's own. Had it kept the pointer, the reset
  // below would leave the hint with a freed object.
  TGDIPPicture* own = hint.GetPicture();
  EXPECT_NE(own, pic.get());
  pic.reset();
  EXPECT_EQ(PictureBytes(hint.GetPicture()), fixtures::Png());
  EXPECT_EQ(hint.GetPicture(), own);
}

TEST(AdvHintInfo, StreamsPublishedPartsOnly) {
  THintOwner owner(nullptr);
  owner.GetOfficeHint()->SetTitle("Порт"_a);
  owner.GetOfficeHint()->GetNotes()->Add("line 1");
  LoadPng(owner.GetOfficeHint()->GetPicture());
  // Set only so that the later checks can show it is lost: the word "Unicode" must not appear in
  // the text, and the hint read back must have an empty wide title.
  owner.GetOfficeHint()->SetTitleUnicode(u"not streamed");
  AnsiString text = ComponentToText(&owner);
  // The notes are written as a string list in round brackets and the picture as a binary block in
  // braces. The search looks for the start of each, because the data after it is long.
  for (const char* want : {"OfficeHint.Title = ", "OfficeHint.Notes.Strings = (", "OfficeHint.Picture.Data = {"})
    EXPECT_NE(text.find(want), AnsiString::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("ShowHelp"), AnsiString::npos);  // false is the default
  EXPECT_EQ(text.find("Unicode"), AnsiString::npos);
  owner.GetOfficeHint()->SetShowHelp(true);
  // The text has to be produced again after the flag changes, since ShowHelp appears only when it
  // differs from its default. This second text is the one read back below.
  text = ComponentToText(&owner);
  EXPECT_NE(text.find("OfficeHint.ShowHelp = True"), AnsiString::npos) << text;
  THintOwner back(nullptr);
  TextToComponent(text, &back);
  TAdvHintInfo* h = back.GetOfficeHint();
  EXPECT_EQ(h->GetTitle(), "Порт"_a);
  EXPECT_EQ(h->GetNotes()->Count(), 1);
  EXPECT_TRUE(h->GetShowHelp());
  EXPECT_EQ(PictureBytes(h->GetPicture()), fixtures::Png());
  EXPECT_TRUE(h->GetTitleUnicode().empty());
}

namespace {
// Shows how a component opts in to styling: it inherits the interface next to TComponent. The
// field starts as tsCustom, so a style set through the interface is visible as a change.
class TStyled : public TComponent, public IKDRStyle {
  RK4T_CLASS(TStyled, TComponent)
 public:
  explicit TStyled(TComponent* AOwner) : TComponent(AOwner) {}
  void SetComponentStyle(TKDRStyle AStyle) override { style = AStyle; }
  TKDRStyle style = tsCustom;
};
RK4T_PUBLISHED(TStyled)
}  // namespace

TEST(AdvStyleIF, StylesAndTheInterface) {
  // The declared order is the stored value.
  const std::pair<TKDRStyle, int> values[] = {{tsOffice2003Blue, 0}, {tsOffice2007Luna, 4}, {tsWhidbey, 7},
                                              {tsCustom, 8},         {tsOffice2007Silver, 9}};
  // tsOffice2007Silver is 9, behind tsCustom at 8, so the order is not by family. Inserting a
  // style before an existing one would shift the numbers of those after it.
  for (auto [style, value] : values) EXPECT_EQ(int(style), value);
  EXPECT_EQ(GetEnumName(TypeInfo<TKDRStyle>(), 5), "tsOffice2007Obsidian");
  TStyled styled(nullptr);
  TComponent plain(nullptr);
  // An assertion rather than an expectation, because the next line calls through the result. A
  // component without the interface gives null, as does a null argument, so callers have to check.
  ASSERT_NE(AsKDRStyle(&styled), nullptr);
  AsKDRStyle(&styled)->SetComponentStyle(tsOffice2007Silver);
  EXPECT_EQ(styled.style, tsOffice2007Silver);
  EXPECT_EQ(AsKDRStyle(&plain), nullptr);
  EXPECT_EQ(AsKDRStyle(nullptr), nullptr);
  EXPECT_EQ(IID_IKDRStyle.D1, 0x11AC2DDCu);
  EXPECT_TRUE(IsVista());
}

TEST(AdvXPVS, EveryEntryPointIsBoundAtStartUp) {
  ASSERT_TRUE(AdvXPVS::ThemeLibraryLoaded);
  EXPECT_EQ(AdvXPVS::ThemeEntryPointCount(), 45);
  std::set<std::string> names;
  // The set drops duplicates, so a size of 45 below proves that the names differ. The loop must
  // stop at the count: index 45 yields null, from which no std::string can be built.
  for (int i = 0; i < AdvXPVS::ThemeEntryPointCount(); ++i) names.insert(AdvXPVS::ThemeEntryPointName(i));
  EXPECT_EQ(names.size(), 45u);
  EXPECT_STREQ(AdvXPVS::ThemeEntryPointName(0), "OpenThemeData");
  EXPECT_STREQ(AdvXPVS::ThemeEntryPointName(13), "IsThemeBackGroundPartiallyTransparent");
  EXPECT_STREQ(AdvXPVS::ThemeEntryPointName(44), "EnableTheming");
  EXPECT_EQ(AdvXPVS::ThemeEntryPointName(45), nullptr);
  EXPECT_NE(AdvXPVS::OpenThemeData, nullptr);
  EXPECT_NE(AdvXPVS::EnableTheming, nullptr);
  EXPECT_NE(AdvXPVS::IsThemeBackGroundPartiallyTransparent, nullptr);
  // This variable is null even after binding, so code that calls through it has to test it first.
  EXPECT_EQ(AdvXPVS::DrawThemeBackgroundEx, nullptr);
  EXPECT_TRUE(AdvXPVS::IsThemeActive());
  // Binding twice changes nothing; releasing keeps the variables.
  AdvXPVS::BindThemeLibrary();
  // A single release is enough although the library was bound at start-up and again just above, so
  // bindings are not counted. Only the loaded flag drops; the function variables keep their
  // values.
  AdvXPVS::FreeThemeLibrary();
  EXPECT_FALSE(AdvXPVS::ThemeLibraryLoaded);
  EXPECT_NE(AdvXPVS::DrawThemeBackground, nullptr);
  // The flag and variables are global to the program, so the library is bound again before the
  // calls below and for whatever runs afterwards.
  AdvXPVS::BindThemeLibrary();
  EXPECT_TRUE(AdvXPVS::ThemeLibraryLoaded);
  // Through the variables, the painter answers as itself.
  HTHEME t = AdvXPVS::OpenThemeData(nullptr, u"combobox");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(AdvXPVS::IsThemePartDefined(t, CP_DROPDOWNBUTTON, 0));
  EXPECT_EQ(AdvXPVS::CloseThemeData(t), S_OK);
  // The theme call takes its lengths in characters, not bytes, so 255 matches each array's element
  // count.
  char16_t file[255] = {}, color[255] = {}, size[255] = {};
  EXPECT_EQ(AdvXPVS::GetCurrentThemeName(file, 255, color, 255, size, 255), S_OK);
}
