/*
 * Drives the open, save and input dialogs with scripted keys, text and clicks, then checks what
 * they listed, asked and returned. A dialog test first queues its steps with Then and only
 * afterwards makes the blocking call; the steps run in order while that call waits, and one of
 * them has to end the dialog. Values a step collects are captured by reference and mostly checked
 * once the call is back. Names live in two forms, bytes on disk and 8-bit text in the dialogs, and
 * the second fixture fills the folder with names for which the two disagree.
 */
#include "platform/forms/Dialogs.h"

#include <fstream>
#include <map>
#include <set>

#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "tests/platform/forms/MenusTestKit.h"

namespace {

namespace fs = std::filesystem;

// A folder with: [Папка], data.bin, архив.bin, notes.txt.
class DialogsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folder; remove_all then clears what an earlier run may have left under the same name.
    dir = fs::temp_directory_path() / ("rk4t_dialogs_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "Папка");
    for (const char* f : {"data.bin", "архив.bin", "notes.txt"}) std::ofstream(dir / f) << "x";
    folder = Utf8ToAnsi(dir.string());
  }
  void TearDown() override {
    GuiTest::TearDown();
    fs::remove_all(dir);
  }

  static TCustomForm* Active() { return Screen->ActiveForm(); }
  // Looks a control up by component name; a wrong name or type is reported as a failure with that
  // name, and the result is null.
  template <class T>
  static T* Part(TForm* f, const char* name) {
    auto* c = dynamic_cast<T*>(f->FindComponent(name));
    EXPECT_TRUE(c) << name;
    return c;
  }
  static std::vector<AnsiString> Listed(TForm* f) {
    std::vector<AnsiString> r;
    TListBox* l = Part<TListBox>(f, "FileList");
    for (int i = 0; i < l->Count(); ++i) r.push_back(l->Items()->Strings(i));
    return r;
  }
  // Clicks the middle of the button in screen coordinates instead of calling its handler, so the
  // press takes the same way as a user's.
  static void Press(TCustomForm* f, const char* name) {
    auto* b = dynamic_cast<TButton*>(f->FindComponent(name));
    ASSERT_TRUE(b) << name;
    ClickAt(b->ClientToScreen(TPoint(b->Width() / 2, b->Height() / 2)));
  }

  // The same folder twice: dir for the file system calls, folder in the 8-bit text the dialogs
  // take and return.
  fs::path dir;
  AnsiString folder;
};

TEST_F(DialogsTest, SaveDialogListsFilteredNamesAndAddsTheDefaultExtension) {
  TSaveDialog save(nullptr);
  save.SetFilter("Двоичные файлы (*.bin)|*.bin|Все файлы (*.*)|*.*"_a);
  save.SetDefaultExt("bin");
  save.SetInitialDir(folder);
  save.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist});
  std::vector<AnsiString> shown, all;
  Then([&] {
    TForm* f = save.DialogForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), "Сохранить как"_a);
    shown = Listed(f);
    Part<TComboBox>(f, "TypeCombo")->SetItemIndex(1);
    // The index was set from code, so the test calls the handler itself to have the list filled
    // again for the second filter.
    Part<TComboBox>(f, "TypeCombo")->OnChange(nullptr);
    all = Listed(f);
    // No control is given the focus first: the text reaches the file name only if the name field
    // already has it.
    winsys::TextEvent("новый");
  });
  Then([] { Key(VK_RETURN); });
  ASSERT_TRUE(save.Execute());
  // The folder comes first and passes the filter although its name does not match *.bin; only
  // files are filtered.
  EXPECT_EQ(shown, (std::vector<AnsiString>{"[Папка]"_a, "data.bin", "архив.bin"_a}));
  EXPECT_EQ(all, (std::vector<AnsiString>{"[Папка]"_a, "data.bin", "notes.txt", "архив.bin"_a}));
  EXPECT_EQ(save.FileName(), folder + "/" + "новый.bin"_a);
  // The filter index counts from 1 while the combo counts from 0, so item 1 is filter 2.
  EXPECT_EQ(save.GetFilterIndex(), 2);
  EXPECT_EQ(save.Files()->Count(), 1);
}

TEST_F(DialogsTest, OverwritePromptNoKeepsTheDialogYesAccepts) {
  TSaveDialog save(nullptr);
  save.SetFilter("*.bin|*.bin"_a);
  save.SetInitialDir(folder);
  save.SetOptions(TOpenOptions{ofOverwritePrompt});
  AnsiString question;
  Then([&] {
    Part<TEdit>(save.DialogForm(), "FileNameEdit")->SetText("архив.bin"_a);
    Press(save.DialogForm(), "OkButton");
  });
  // Runs while the question is open on top of the save dialog, whose own Execute is still waiting.
  Then([&] {
    TCustomForm* box = Active();
    // Ends the step if no question came up, so that the button is not looked for on the save
    // dialog itself.
    ASSERT_NE(box, save.DialogForm());
    auto* text = dynamic_cast<TControl*>(box->FindComponent("Message"));
    question = text ? text->Caption() : "";
    Press(box, "No");
  });
  Then([&] {
    EXPECT_EQ(Active(), save.DialogForm());  // still choosing
    Press(save.DialogForm(), "OkButton");
  });
  Then([&] { Press(Active(), "Yes"); });
  ASSERT_TRUE(save.Execute());
  // The question gives the bare file name, while FileName below holds the full path.
  EXPECT_EQ(question, "Файл \"архив.bin\" уже существует.\nЗаменить его?"_a);
  EXPECT_EQ(save.FileName(), folder + "/" + "архив.bin"_a);
}

TEST_F(DialogsTest, KeyboardWalksIntoFoldersAndBack) {
  TOpenDialog open(nullptr);
  open.SetInitialDir(folder);
  std::vector<AnsiString> inside, back;
  Then([&] {
    TListBox* l = Part<TListBox>(open.DialogForm(), "FileList");
    l->SetFocus();
    l->SetItemIndex(0);  // [Папка]
    Key(VK_RETURN);
  });
  Then([&] {
    inside = Listed(open.DialogForm());
    // Backspace goes up a folder only from the list; in the name field it would edit the text.
    Part<TListBox>(open.DialogForm(), "FileList")->SetFocus();
    Key(VK_BACK);
  });
  Then([&] {
    back = Listed(open.DialogForm());
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(open.Execute());
  // An empty folder lists nothing at all, not even a row for the parent; back outside there are
  // four rows, the folder and three files.
  EXPECT_TRUE(inside.empty());
  EXPECT_EQ(back.size(), 4u);
}

TEST_F(DialogsTest, OpenDialogRefusesAMissingFile) {
  TOpenDialog open(nullptr);
  open.SetInitialDir(folder);
  open.SetOptions(TOpenOptions{ofFileMustExist, ofPathMustExist});
  open.SetFileName("нет такого.bin"_a);
  int warnings = 0;
  Then([&] { Press(open.DialogForm(), "OkButton"); });
  Then([&] {
    if (Active() != open.DialogForm()) ++warnings;
    Key(VK_RETURN);  // OK on the warning
  });
  // The warning leaves the dialog open, so the name can be replaced and accepted in the same
  // Execute.
  Then([&] {
    Part<TEdit>(open.DialogForm(), "FileNameEdit")->SetText("notes.txt");
    Press(open.DialogForm(), "OkButton");
  });
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(open.FileName(), folder + "/notes.txt");
}

TEST_F(DialogsTest, FilterParsingAndMasks) {
  auto f = TOpenDialog::ParseFilter("Двоичные (*.bin)|*.bin;*.dat|Все|*.*"_a);
  ASSERT_EQ(f.size(), 2u);
  // The masks of one filter stay joined here; MatchesMask is what takes the list apart at the
  // semicolons.
  EXPECT_EQ(f[0].second, "*.bin;*.dat");
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  // A mask has to cover the whole name, so *.bin refuses a.bin.txt, and ? stands for exactly one
  // character, so a? takes ab but not abc. Case is ignored for Cyrillic letters too.
  for (Case c : {Case{"a.BIN", "*.bin", true}, Case{"a.bin.txt", "*.bin", false}, Case{"x.dat", "*.bin;*.dat", true},
                 Case{"АРХИВ.bin", "архив.*", true}, Case{"ab", "a?", true}, Case{"abc", "a?", false}}) {
    EXPECT_EQ(TOpenDialog::MatchesMask(Utf8ToAnsi(c.name), Utf8ToAnsi(c.mask)), c.match) << c.name << " " << c.mask;
  }
  EXPECT_TRUE(TOpenDialog::ParseFilter("").empty());
}

TEST_F(DialogsTest, InputQueryReturnsTheTypedTextOrKeepsTheOld) {
  AnsiString value = "старое"_a;
  Then([] {
    // The typed text replaces the old value instead of joining it, so the result is just the new
    // word.
    winsys::TextEvent("новое");
    Key(VK_RETURN);
  });
  EXPECT_TRUE(InputQuery("Ввод"_a, "Значение:"_a, value));
  EXPECT_EQ(value, "новое"_a);
  Then([] {
    winsys::TextEvent("другое");
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(InputQuery("Ввод"_a, "Значение:"_a, value));
  EXPECT_EQ(value, "новое"_a);
  Then([] { Key(VK_ESCAPE); });
  EXPECT_EQ(InputBox("Ввод"_a, "Значение:"_a, "по умолчанию"_a), "по умолчанию"_a);
}

// Names the 8-bit code page cannot hold or that read as masks, each beside a name it could be
// mistaken for. On disk as bytes; "\xE0\xF0\xF5" is "арх" written in the code page itself.
class OddNamesTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // Only the subfolder is kept from the base fixture, so the list holds one folder row and the
    // names below.
    for (const char* f : {"data.bin", "архив.bin", "notes.txt"}) fs::remove(dir / f);
    // The path is joined as plain bytes because one of the names is not valid UTF-8.
    for (const std::string& f : names) std::ofstream(dir.string() + "/" + f) << "x";
  }
  // The pixels of a list row as the dialog's window shows it.
  static std::vector<uint32_t> RowPixels(TForm* f, int row) {
    TListBox* l = Part<TListBox>(f, "FileList");
    TRect r = l->ItemRect(row);
    RECT frame;
    GetWindowRect(f->Handle(), &frame);
    TPoint at = l->ClientToScreen(TPoint(r.left, r.top));
    // Pending drawing has to reach the surface before its pixels are read, and cairo asks for its
    // own flush before direct access to the data.
    winsys::Flush();
    cairo_surface_t* s = winsys::WindowSurface(f->Handle());
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<uint32_t> px;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x)
        px.push_back(reinterpret_cast<const uint32_t*>(data + (at.y - frame.top + y) * stride)[at.x - frame.left + x]);
    return px;
  }
  std::string OsName(const std::string& f) const { return dir.string() + "/" + f; }

  const std::vector<std::string> names{"Grüße.bin", "Größe.bin", "Gr??e.bin", "\xE0\xF0\xF5.bin", "арх.bin", "a*b.bin"};
};

TEST_F(OddNamesTest, RowsThatReadAlikeInTheCodePageShowTheirOwnNames) {
  std::vector<std::vector<uint32_t>> grosse, arch;
  TOpenDialog open(nullptr);
  open.SetInitialDir(folder);
  Then([&] {
    TForm* f = open.DialogForm();
    std::vector<AnsiString> rows = Listed(f);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      // The row texts are equal for all such files, so only the drawn pixels can tell them apart.
      if (rows[i] == "Gr??e.bin") grosse.push_back(RowPixels(f, i));
      if (rows[i] == "арх.bin"_a) arch.push_back(RowPixels(f, i));
    }
    SaveScreenPng({f->Handle()}, PngPath("file_dialog_odd_names.png"));
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(open.Execute());
  // Three names the code page turns into "Gr??e.bin", each drawn as itself.
  ASSERT_EQ(grosse.size(), 3u);
  EXPECT_TRUE(grosse[0] != grosse[1]);
  EXPECT_TRUE(grosse[0] != grosse[2]);
  EXPECT_TRUE(grosse[1] != grosse[2]);
  // A name written in the code page reads as the same name in UTF-8 does.
  ASSERT_EQ(arch.size(), 2u);
  // Whole rows are compared, background included, so a selection on just one of the two would
  // break this.
  EXPECT_TRUE(arch[0] == arch[1]);
}

TEST_F(OddNamesTest, EveryListedFileIsChosenByClickAndEnterAsItIsNamed) {
  std::set<std::string> chosen;
  std::map<std::string, AnsiString> texts;
  int refused = 0;
  // Each row gets a fresh dialog, and the results go into a set, so the test does not depend on
  // the order in which the names are sorted.
  for (std::size_t row = 1; row <= names.size(); ++row) {  // below [Папка]
    TOpenDialog open(nullptr);
    open.SetInitialDir(folder);
    open.SetOptions(TOpenOptions{ofFileMustExist, ofPathMustExist});
    int listed = 0;
    bool warned = false;
    Then([&] {
      TListBox* l = Part<TListBox>(open.DialogForm(), "FileList");
      listed = l->Count();
      ClickAt(l->ClientToScreen(Mid(l->ItemRect(static_cast<int>(row)))));
    });
    Then([] { Key(VK_RETURN); });
    Then([&] {
      // Left open: a warning over it, answered, then the dialog closed.
      if (open.DialogForm() && Active() != open.DialogForm()) {
        warned = true;
        Key(VK_RETURN);
      }
    });
    Then([&] {
      if (open.DialogForm()) Key(VK_ESCAPE);
    });
    const bool ok = open.Execute();
    // A dialog that closed early can leave steps unused; they hold references to this round's
    // variables and must not run in the next one.
    StopScript();
    EXPECT_EQ(listed, static_cast<int>(names.size()) + 1);
    if (!ok) {
      EXPECT_TRUE(warned) << row;
      ++refused;
      continue;
    }
    chosen.insert(open.OsFileName());
    texts[open.OsFileName()] = open.FileName();
  }
  // The name written in the code page has no 8-bit text that names it: refused with a warning.
  EXPECT_EQ(refused, 1);
  std::set<std::string> all;
  for (const std::string& f : names)
    if (f != "\xE0\xF0\xF5.bin") all.insert(OsName(f));
  EXPECT_EQ(chosen, all);
  // FileName is the name held as it is (a letter the code page lacks held whole), so the file
  // routines given it reach that file.
  for (const std::string& f : all) {
    // The result is dereferenced, so this set may hold only names that do have an 8-bit text.
    EXPECT_EQ(texts[f], *OsNameToAnsi(f)) << f;
    EXPECT_EQ(OsPath(texts[f]), f);
    EXPECT_TRUE(FileExists(texts[f])) << f;
  }
}

TEST_F(OddNamesTest, ATypedNameOfAFileIsChosenAnyOtherMaskFilters) {
  struct Case {
    const char* typed;
    const char* chosen;  // null: the dialog stays, listing what the mask matches
    int listed;          // [Папка] and the files
  };
  for (Case c : {Case{"Gr??e.bin", "Gr??e.bin", 0}, Case{"a*b.bin", "a*b.bin", 0}, Case{"арх.bin", "арх.bin", 0},
                 Case{"Gr*.bin", nullptr, 4}, Case{"?рх.bin", nullptr, 3}, Case{"*.txt", nullptr, 1}}) {
    TSaveDialog save(nullptr);
    save.SetInitialDir(folder);
    // Stays -1 if the dialog closed before the second step could count, which no expected value
    // equals.
    int listed = -1;
    Then([&] {
      Part<TEdit>(save.DialogForm(), "FileNameEdit")->SetText(Utf8ToAnsi(c.typed));
      Key(VK_RETURN);
    });
    Then([&] {
      if (!save.DialogForm()) return;
      listed = Part<TListBox>(save.DialogForm(), "FileList")->Count();
      Key(VK_ESCAPE);
    });
    bool ok = save.Execute();
    StopScript();
    if (c.chosen) {
      EXPECT_TRUE(ok) << c.typed;
      EXPECT_EQ(save.OsFileName(), OsName(c.chosen)) << c.typed;
    } else {
      EXPECT_FALSE(ok) << c.typed;
      EXPECT_EQ(listed, c.listed) << c.typed;
    }
  }
}

TEST_F(DialogsTest, PngOfTheFileDialog) {
  TSaveDialog save(nullptr);
  save.SetFilter("Двоичные файлы (*.bin)|*.bin|Все файлы (*.*)|*.*"_a);
  save.SetInitialDir(folder);
  save.SetFileName("копия.bin"_a);
  Then([&] {
    Part<TListBox>(save.DialogForm(), "FileList")->SetItemIndex(1);
    // Lets the new selection be drawn before the picture is taken.
    Pump();
    SaveScreenPng({save.DialogForm()->Handle()}, PngPath("file_dialog.png"));
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(save.Execute());
  // Only the existence of the picture is checked; what it shows is left to the eye.
  EXPECT_TRUE(fs::exists(PngPath("file_dialog.png")));
}

}  // namespace
