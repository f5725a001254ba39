// The connection table and main constants window: the cell conversions, the two file formats, the
// loader's questions, every request as exact bytes, the refusals that send nothing, the answers.
#include <filesystem>
#include <fstream>

#include "WindowsFixture.h"
#include "windows/ConstBO.h"

namespace {

// Row 8 holds a coefficient with two decimals that travels as hundredths; the other rows tried
// here hold integers. The conversion checks the form of the text and not its range, so -1, 70000
// and -150 come through and are left for the write to refuse.
TEST(ConstBOCells, WireValuesAndTheirTexts) {
  struct Case {
    int row;
    const char* text;
    std::optional<Int64> wire;
  };
  // Digits past the second decimal are cut, not rounded: "1,239" gives 123. "0,29" guards against
  // binary fractions, where 0.29 * 100 comes out just below 29 and cutting it would give 28.
  const Case cases[] = {
      {8, "2,25", 225}, {8, "1,239", 123}, {8, "0,29", 29},   {8, "0,45", 45},  {8, "-1,5", -150},
      {8, "3", 300},    {8, "abc", std::nullopt},            {8, "", std::nullopt}, {0, "-1", -1},
      {0, "256", 256},  {1, "70000", 70000}, {9, "1,5", std::nullopt},          {0, "", std::nullopt},
      // The console's one integer rule: blanks around, a sign, decimal digits; no hexadecimal.
      {0, " 5", 5},     {0, "5 ", 5},    {0, "+5", 5},        {0, "$10", std::nullopt}, {0, "0x10", std::nullopt},
      {8, " 2,25 ", 225}, {8, "$10", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ConstBOWireValue(c.row, c.text), c.wire) << c.row << " " << c.text;
  struct Back {
    int row;
    Word wire;
    const char* text;
  };
  // The way back drops needless decimals, so 0 shows as "0" and not "0,00". The row decides the
  // form: 45 is "0,45" in row 8 and "45" in row 5.
  const Back backs[] = {{8, 45, "0,45"}, {8, 225, "2,25"}, {8, 123, "1,23"}, {8, 65535, "655,35"},
                        {8, 0, "0"},     {0, 65535, "65535"}, {5, 45, "45"}};
  for (const Back& b : backs) EXPECT_EQ(ConstBOCellText(b.row, b.wire), b.text) << b.row << " " << b.wire;
}

class ConstBOWindow : public WindowsTest {
 protected:
  std::string Path(const char* name) const { return work_ + "/Служебные/Константы БО/" + name; }
  // Binary mode on writing and reading keeps CR LF, a byte-order mark and a missing last line end
  // just as given, since the tests compare whole files byte by byte. The stream is a temporary, so
  // the file is closed when the statement ends.
  void Write(const char* name, const std::string& bytes) { std::ofstream(Path(name), std::ios::binary) << bytes; }
  std::string Read(const char* name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The window loaded with the default files, agreeing to every question.
  void OpenWithDefaults() {
    // A fresh folder brings four questions: the two folders, then the two files. The messages are
    // cleared at the end, so a test that starts here counts only those it causes itself.
    answers = {MsgResultYes, MsgResultYes, MsgResultYes, MsgResultYes};
    ASSERT_TRUE(ConstBOForm->LoadConstBOForm());
    ConstBOForm->Show();
    Pump();
    messages.clear();
  }
};

// One line for each channel: the sensor address, then the table number. Most tests compare the
// file with this text to tell whether anything was saved.
const char kDefaultTable[] = "1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n";
// Ten lines in the order of the grid's rows 0 to 9. The first, 256, is the mode word and the ninth
// the coefficient, written as the cell shows it and not in hundredths.
const char kDefaultConst[] = "256;\r\n3000;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n0;\r\n0;\r\n";

TEST_F(ConstBOWindow, AFreshFolderAsksFourTimesAndWritesTheDefaults) {
  StartConsole({{"AdrBO", "100"}});
  // The grids hold zeros until the loader has run. The connection table has a heading in row 0, so
  // its channels are rows 1 to 8, while the constants start at row 0 and have their names in
  // column 0.
  EXPECT_EQ(Column(ConstBOForm->TableConnection, 1, 1, 8), std::vector<AnsiString>(8, "0"));
  EXPECT_EQ(ConstBOForm->TableConnection->Cells(1, 0), Utf8ToAnsi("Адрес датчика"));
  EXPECT_EQ(ConstBOForm->Const_BO->Cells(0, 8), Utf8ToAnsi("Коэффициент для расчета dCS (B)"));
  OpenWithDefaults();
  EXPECT_TRUE(ConstBOForm->Visible());
  EXPECT_EQ(Read("ConnectionTable.txt"), kDefaultTable);
  EXPECT_EQ(Read("ConstBO.txt"), kDefaultConst);
  EXPECT_EQ(Column(ConstBOForm->TableConnection, 2, 1, 8),
            Texts({"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(Column(ConstBOForm->Const_BO, 1, 0, 9),
            Texts({"256", "3000", "1", "1", "60", "45", "0", "0", "0", "0"}));
}

TEST_F(ConstBOWindow, TheLoaderStopsAtTheFirstRefusal) {
  StartConsole({{"AdrBO", "100"}});
  struct Case {
    const char* name;
    std::vector<int> answers;
    std::vector<const char*> questions;
  };
  const Case cases[] = {
      {"service folder", {MsgResultNo}, {"Папка Служебные отстутвует. Создать ее?"}},
      {"unit folder", {MsgResultYes, MsgResultNo},
       {"Папка Служебные отстутвует. Создать ее?", "Папка Константы БО отстутвует. Создать ее?"}},
      {"const file",
       {MsgResultYes, MsgResultYes, MsgResultYes, MsgResultNo},
       {"Папка Служебные отстутвует. Создать ее?", "Папка Константы БО отстутвует. Создать ее?",
        "Файл ConnectionTable.txt отсутствует. Создать файл со значениями по умолчпнию?",
        "Файл ConstBO.txt отсутствует. Создать файл со значениями по умолчпнию?"}},
  };
  for (const Case& c : cases) {
    // Each case needs the folders missing again, since the case before may have created some of
    // them and the loader would then skip their questions.
    std::filesystem::remove_all(work_ + "/Служебные");
    answers.assign(c.answers.begin(), c.answers.end());
    messages.clear();
    EXPECT_FALSE(ConstBOForm->LoadConstBOForm()) << c.name;
    // One message more than the questions: a refusal at whatever stage ends with the same warning
    // that there is no place for the constants.
    ASSERT_EQ(messages.size(), c.questions.size() + 1) << c.name;
    for (std::size_t i = 0; i < c.questions.size(); ++i) EXPECT_EQ(messages[i].text, Utf8ToAnsi(c.questions[i]));
    EXPECT_EQ(messages.back().text,
              Utf8ToAnsi("Место хранения констант не определено. Работа с константами не возможна"))
        << c.name;
  }
  // The table loaded before the constants' refusal stays.
  EXPECT_EQ(ConstBOForm->TableConnection->Cells(2, 8), "8");
  // The default file would have put 3000 here; the zero shows that the constants were not filled
  // after the refusal.
  EXPECT_EQ(ConstBOForm->Const_BO->Cells(1, 1), "0");
}

// A folder that cannot be made (a file has its name): the window's own warning, captioned as its
// other reports, and the refusals are warnings as well.
TEST_F(ConstBOWindow, AFolderThatCannotBeMadeIsAWarningOfItsOwn) {
  // The blocking file takes the name of the folder, so creating the folder fails whatever rights
  // the test runs with. The last two cases have no blocker and refuse by answer, to compare the
  // two kinds of warning.
  StartConsole({{"AdrBO", "100"}});
  struct Case {
    const char* name;
    const char* blocker;  // the file in the way, below the working folder
    std::vector<int> answers;
    const char* warning;
  };
  const Case cases[] = {
      {"service folder", "Служебные", {MsgResultYes},
       "Не удается создать папку Служебные. Работа с константами не возможна"},
      {"unit folder", "Служебные/Константы БО", {MsgResultYes},
       "Не удается создать папку Константы БО. Работа с константами не возможна"},
      {"service folder refused", nullptr, {MsgResultNo},
       "Место хранения констант не определено. Работа с константами не возможна"},
      {"unit folder refused", nullptr, {MsgResultYes, MsgResultNo},
       "Место хранения констант не определено. Работа с константами не возможна"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(work_ + "/Служебные");
    if (c.blocker) {
      // A blocker inside the service folder needs that folder to exist first. The loader then
      // finds it and asks only about the unit folder, which is why that case queues a single
      // answer.
      if (std::string(c.blocker).find('/') != std::string::npos) std::filesystem::create_directory(work_ + "/Служебные");
      std::ofstream(work_ + "/" + c.blocker) << "x";
    }
    answers.assign(c.answers.begin(), c.answers.end());
    messages.clear();
    EXPECT_FALSE(ConstBOForm->LoadConstBOForm());
    ASSERT_FALSE(messages.empty());
    // Only the last message is compared, because the number of questions before it differs between
    // the cases.
    EXPECT_EQ(messages.back().text, Utf8ToAnsi(c.warning));
    EXPECT_EQ(messages.back().caption, Utf8ToAnsi("Сообщение системы"));
    EXPECT_EQ(messages.back().kind, MsgKindWarning);
  }
  std::filesystem::remove_all(work_ + "/Служебные");
}

TEST_F(ConstBOWindow, TheFilesAreReadWholeOrNamed) {
  StartConsole({{"AdrBO", "100"}});
  OpenWithDefaults();
  struct Case {
    const char* name;
    std::string table, consts;
    std::vector<AnsiString> addresses, values;  // empty: named, and the grids as the defaults left them
    const char* named = "";
  };
  // The first case mixes what another editor may leave in the files; "0.45" with a point is taken
  // and shown as "0,45". The damaged cases change one file and keep the other at its default,
  // which the check of the untouched file below relies on.
  const Case cases[] = {
      {"a byte-order mark, LF line ends, no last line end, a decimal point",
       "\xEF\xBB\xBF" "11; 1;\n12; 2;\n13; 3;\n14; 4;\n15; 5;\n16; 6;\n17; 7;\n18; 8;",
       "300;\r\n3000;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n0.45;\r\n7;",
       Texts({"11", "12", "13", "14", "15", "16", "17", "18"}),
       Texts({"300", "3000", "1", "1", "60", "45", "0", "0", "0,45", "7"})},
      {"three lines of the table", "1; 1;\r\n2; 2;\r\n5; 7;\r\n", kDefaultConst, {}, {},
       "Файл ConnectionTable.txt поврежден: в нем 3 строки, а нужно 8 (файл обрезан?)."},
      // Lines past the format's are not read.
      {"nine lines of the table, eleven of constants",
       "21; 1;\r\n22; 2;\r\n23; 3;\r\n24; 4;\r\n25; 5;\r\n26; 6;\r\n27; 7;\r\n28; 8;\r\n0; 0;\r\n",
       "1;\r\n2;\r\n3;\r\n4;\r\n5;\r\n6;\r\n7;\r\n8;\r\n9;\r\n10;\r\n11;\r\n",
       Texts({"21", "22", "23", "24", "25", "26", "27", "28"}), Texts({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})},
      {"a word after a number", kDefaultTable, Utf8ToAnsi("256;\r\n3000 мс;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n0;\r\n0;\r\n"),
       {}, {}, "Файл ConstBO.txt поврежден: в строке 2 («3000 мс;») после числа лишний текст."},
  };
  for (const Case& c : cases) {
    // Loads the defaults first, so each case starts from the same grids and not from those of the
    // case before.
    Write("ConnectionTable.txt", kDefaultTable);
    Write("ConstBO.txt", kDefaultConst);
    ASSERT_TRUE(ConstBOForm->LoadConstBOForm());
    Write("ConnectionTable.txt", c.table);
    Write("ConstBO.txt", c.consts);
    messages.clear();
    // Loading succeeds just when the case names no fault; an empty text in named means a good
    // file.
    EXPECT_EQ(ConstBOForm->LoadConstBOForm(), !*c.named) << c.name;
    if (*c.named) {
      ASSERT_EQ(messages.size(), 2u) << c.name;
      const std::string first = AnsiToUtf8(messages[0].text);
      // Only the first line of the message is compared, as further lines may follow the one that
      // names the file and the fault.
      EXPECT_EQ(first.substr(0, first.find('\n')), c.named) << c.name;
      // A damaged file must stay as it was and not be replaced by defaults. The case whose
      // constants are the default ones is the one with the damaged table, which picks the file to
      // read.
      EXPECT_EQ(Read(c.consts == kDefaultConst ? "ConnectionTable.txt" : "ConstBO.txt"),
                c.consts == kDefaultConst ? c.table : c.consts);
      continue;
    }
    EXPECT_TRUE(messages.empty()) << c.name;
    EXPECT_EQ(Column(ConstBOForm->TableConnection, 1, 1, 8), c.addresses) << c.name;
    EXPECT_EQ(Column(ConstBOForm->Const_BO, 1, 0, 9), c.values) << c.name;
  }
}

TEST_F(ConstBOWindow, EveryRequestGoesOutAsExactBytesAfterItsQuestion) {
  StartOnPty();
  OpenWithDefaults();
  struct Case {
    TAdvGlowButton* TConstBOForm::*button;
    const char* question;  // null: none asked
    const char* frame;
  };
  using F = TConstBOForm;
  // The table goes as pairs of address and table number, one byte each; the constants go as ten
  // words, high byte first, so 3000 is 0BB8 and 60 is 003C. Both signature requests carry no data
  // and ask no question.
  const Case cases[] = {
      {&F::WriteTableConnection, "Записать таблицу в БО?", ":643E0101020203030404050506060707080816\r\n"},
      {&F::ReadTableConnection, "Прочитать таблицу из БО?", ":643F5D\r\n"},
      {&F::ReadSignaturesConnectionTable, nullptr, ":64405C\r\n"},
      {&F::WriteConstBO, "Записать основные константы в БО?",
       ":644101000BB800010001003C002D00000000000000002C\r\n"},
      {&F::ReadConstBO, "Прочитать основные константы из БО?", ":64425A\r\n"},
      {&F::SignBO, nullptr, ":644359\r\n"},
  };
  for (const Case& c : cases) {
    // "Нет" sends nothing.
    if (c.question) {
      // No answer is queued for this first click, which counts as a refusal. The queue is filled
      // only afterwards, for the second click that must send the frame.
      Click(ConstBOForm->*c.button);
      EXPECT_EQ(Sent(), "") << c.frame;
      ASSERT_EQ(messages.size(), 1u) << c.frame;
      EXPECT_EQ(messages[0].text, Utf8ToAnsi(c.question));
      EXPECT_EQ(messages[0].caption, Utf8ToAnsi("Диалог системы"));
      messages.clear();
      answers = {MsgResultYes};
    }
    Click(ConstBOForm->*c.button);
    EXPECT_EQ(Sent(), c.frame);
    EXPECT_EQ(messages.size(), c.question ? 1u : 0u) << c.frame;
    messages.clear();
  }
  // The signature buttons do more than send: they also work out the signature of the grid and keep
  // it for comparing with the unit's answer. These are the values for the default table and
  // constants, used again in the comparison test.
  EXPECT_EQ(ConstBOForm->ConnectionSignature, 0xAFD7);
  EXPECT_EQ(ConstBOForm->ConstBOSignature, 0x527F);
}

TEST_F(ConstBOWindow, ValuesWrittenAsTheUnitTakesThem) {
  StartOnPty();
  OpenWithDefaults();
  // Values at the bounds of their fields.
  ConstBOForm->Const_BO->SetCells(1, 0, "65535");
  // Goes out as 225, which is 0x00E1, while the file below keeps "2,25" as shown in the cell.
  ConstBOForm->Const_BO->SetCells(1, 8, "2,25");
  ConstBOForm->Const_BO->SetCells(1, 9, "65535");
  // Table cells are single bytes, so 255 and 0 are the two ends of what fits, as 65535 is the
  // upper end for a constant's word.
  ConstBOForm->TableConnection->SetCells(1, 1, "255");
  ConstBOForm->TableConnection->SetCells(2, 8, "0");
  answers = {MsgResultYes};
  Click(ConstBOForm->WriteConstBO);
  EXPECT_EQ(Sent(), Frame({100, 65, 0xFF, 0xFF, 0x0B, 0xB8, 0, 1, 0, 1, 0, 60, 0, 45, 0, 0, 0, 0, 0, 0xE1, 0xFF, 0xFF}));
  // A write also saves the grid to its file, so after one click both the frame and the file hold
  // the new values.
  EXPECT_EQ(Read("ConstBO.txt"), "65535;\r\n3000;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n2,25;\r\n65535;\r\n");
  answers = {MsgResultYes};
  Click(ConstBOForm->WriteTableConnection);
  EXPECT_EQ(Sent(), Frame({100, 62, 255, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 0}));
  EXPECT_EQ(Read("ConnectionTable.txt"), "255; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 0;\r\n");
}

TEST_F(ConstBOWindow, AFileThatCannotBeWrittenSendsNothing) {
  StartOnPty();
  OpenWithDefaults();
  // Each file's name taken by a folder: the save fails, whoever runs the test.
  for (const char* name : {"ConnectionTable.txt", "ConstBO.txt"}) {
    std::filesystem::remove(Path(name));
    // A folder with the file's name makes the opening fail even for a user who may write
    // everywhere, which file permissions alone would not ensure.
    std::filesystem::create_directory(Path(name));
  }
  const std::pair<TAdvGlowButton*, const char*> writes[] = {
      {ConstBOForm->WriteTableConnection, "Записать таблицу в БО?"},
      {ConstBOForm->WriteConstBO, "Записать основные константы в БО?"}};
  for (const auto& [button, question] : writes) {
    answers = {MsgResultYes};
    Click(button);
    const std::string file = button == ConstBOForm->WriteConstBO ? "ConstBO.txt" : "ConnectionTable.txt";
    // Three messages in order: the question, the file that could not be created, and the refusal
    // to write to the unit. The save comes before the sending, so when it fails no frame goes out.
    ASSERT_EQ(messages.size(), 3u) << question;
    EXPECT_EQ(AnsiToUtf8(messages[0].text), question);
    EXPECT_EQ(AnsiToUtf8(messages[1].text), "Невозможно создать файл " + file + ". Работа с константами не возможна");
    EXPECT_EQ(AnsiToUtf8(messages[2].text), "Невозможно записть таблицу в БО.");
    EXPECT_EQ(messages[2].kind, MsgKindWarning);
    EXPECT_EQ(AnsiToUtf8(messages[2].caption), "Сообщение системы");
    messages.clear();
    EXPECT_EQ(Sent(), "") << question;
  }
}

TEST_F(ConstBOWindow, AValueOutsideItsFieldIsRefusedAndNothingSavedOrSent) {
  StartOnPty();
  OpenWithDefaults();
  struct Case {
    TAdvStringGrid* TConstBOForm::*grid;
    int col, row;
    const char* text;
    const char* warning;
  };
  using F = TConstBOForm;
  // The warning names the cell by the grid's own headings: channel and column for the table, the
  // name in column 0 for a constant. "655,36" is 65536 hundredths, one above the largest word, and
  // "-0,01" is -1. "4,5" is not a number in an integer row, though row 8 would take it.
  const Case cases[] = {
      {&F::TableConnection, 1, 3, "300",
       "Канал 3, Адрес датчика: значение 300 вне допустимого диапазона. Запись отменена."},
      {&F::TableConnection, 2, 8, "-1", "Канал 8, #таблицы: значение -1 вне допустимого диапазона. Запись отменена."},
      {&F::TableConnection, 2, 1, "abc", "Канал 1, #таблицы: значение abc не является числом. Запись отменена."},
      {&F::Const_BO, 1, 1, "70000",
       "Ожидание ответа от датчика (мс): значение 70000 вне допустимого диапазона. Запись отменена."},
      // The unit keeps its constants unsigned: -1 would go as 65535 and come back so.
      {&F::Const_BO, 1, 0, "-1", "Активный режим: значение -1 вне допустимого диапазона. Запись отменена."},
      {&F::Const_BO, 1, 8, "-0,01",
       "Коэффициент для расчета dCS (B): значение -0,01 вне допустимого диапазона. Запись отменена."},
      {&F::Const_BO, 1, 8, "655,36",
       "Коэффициент для расчета dCS (B): значение 655,36 вне допустимого диапазона. Запись отменена."},
      {&F::Const_BO, 1, 5, "4,5", "Коэффициент температурной коррекции: значение 4,5 не является числом. Запись отменена."},
  };
  for (const Case& c : cases) {
    TAdvStringGrid* grid = ConstBOForm->*c.grid;
    // Kept and put back at the end of the loop, so there is one bad cell at a time; a leftover one
    // could be named instead of the cell under test.
    const AnsiString before = grid->Cells(c.col, c.row);
    grid->SetCells(c.col, c.row, c.text);
    const bool table = grid == ConstBOForm->TableConnection;
    answers = {MsgResultYes};
    Click(table ? ConstBOForm->WriteTableConnection : ConstBOForm->WriteConstBO);
    // The question comes first and the check after "Да", hence two messages. The signature buttons
    // below ask nothing and give the warning alone.
    ASSERT_EQ(messages.size(), 2u) << c.text;
    EXPECT_EQ(messages[1].text, Utf8ToAnsi(c.warning));
    EXPECT_EQ(messages[1].caption, Utf8ToAnsi("Сообщение системы"));
    EXPECT_EQ(messages[1].kind, MsgKindWarning);
    messages.clear();
    // A signature is refused the same way and keeps the stored one.
    const int stored = table ? ConstBOForm->ConnectionSignature : ConstBOForm->ConstBOSignature;
    Click(table ? ConstBOForm->ReadSignaturesConnectionTable : ConstBOForm->SignBO);
    ASSERT_EQ(messages.size(), 1u) << c.text;
    EXPECT_EQ(messages[0].kind, MsgKindWarning);
    EXPECT_EQ(table ? ConstBOForm->ConnectionSignature : ConstBOForm->ConstBOSignature, stored);
    messages.clear();
    EXPECT_EQ(Sent(), "") << c.text;
    // Both files still hold the defaults, so the values are checked before the save as well as
    // before the sending.
    EXPECT_EQ(Read("ConnectionTable.txt"), kDefaultTable) << c.text;
    EXPECT_EQ(Read("ConstBO.txt"), kDefaultConst) << c.text;
    grid->SetCells(c.col, c.row, before);
  }
}

TEST_F(ConstBOWindow, SignaturesCompareTheGridAsItIsNow) {
  StartOnPty();
  OpenWithDefaults();
  // Plays the unit's signature answer, high byte first, and returns the one message it caused.
  // With none or several it returns their count in brackets, so a failed comparison shows what
  // happened.
  auto answer = [&](Byte code, int crc) {
    FromUnit(Frame({100, code, static_cast<Byte>(crc >> 8), static_cast<Byte>(crc & 0xFF)}));
    std::vector<AnsiString> shown = Shown();
    return shown.size() == 1 ? AnsiToUtf8(shown[0]) : std::string("<" + std::to_string(shown.size()) + ">");
  };
  // The click stores the signature of the grid at this moment; the answers below are compared with
  // that stored value. An answer does not use it up, so the same one may come again.
  Click(ConstBOForm->SignBO);
  Sent();
  EXPECT_EQ(answer(67, 0x527F), "Сигнатура совпадает");
  EXPECT_EQ(answer(67, 0x527F), "Сигнатура совпадает");  // the same answer again
  // Differs from the right signature in the lowest bit alone, so a comparison of the high byte
  // only would not pass.
  EXPECT_EQ(answer(67, 0x527E), "Сигнатура не совпадает");
  Click(ConstBOForm->ReadSignaturesConnectionTable);
  Sent();
  EXPECT_EQ(answer(64, 0xAFD7), "Сигнатура совпадает");
  // An edit before the request: the unit's copy differs.
  ConstBOForm->TableConnection->SetCells(1, 1, "2");
  Click(ConstBOForm->ReadSignaturesConnectionTable);
  // The request took the signature of the edited grid, so the value that matched a moment ago no
  // longer does.
  Sent();
  EXPECT_EQ(answer(64, 0xAFD7), "Сигнатура не совпадает");
}

TEST_F(ConstBOWindow, BlocksReadFromTheUnitFillTheGridAndOfferTheFile) {
  StartOnPty();
  OpenWithDefaults();
  // A marker: declining to save the table reloads the table's file, and this cell shows whether
  // the constants were reloaded with it and the edit lost.
  ConstBOForm->Const_BO->SetCells(1, 3, "77");  // an unsaved edit of the other block
  // A read asked for with "Да"; the answers after it are queued.
  auto requestRead = [&](TAdvGlowButton* button, std::initializer_list<int> then) {
    // The first answer agrees to the read, and those in then wait for the save question that comes
    // with the block. With an empty list that question finds no answer and counts as declined. The
    // request and its question are dropped, so later checks see only what the block causes.
    answers.assign({MsgResultYes});
    answers.insert(answers.end(), then);
    Click(button);
    Sent();
    Shown();
  };
  const std::string table = Frame({100, 63, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 255, 0});
  // Unasked, the block changes nothing.
  FromUnit(table);
  // A well-formed block with no read waiting for it is ignored without a message, as in the
  // archive window.
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Column(ConstBOForm->TableConnection, 1, 1, 8), Texts({"1", "2", "3", "4", "5", "6", "7", "8"}));
  requestRead(ConstBOForm->ReadTableConnection, {});
  FromUnit(table);
  EXPECT_EQ(Shown(), Texts({"Таблица подключений прочитана из БО", "Сохранить таблицу подключений в файле?"}));
  // "Нет": the table's file comes back, the other grid keeps its edit.
  EXPECT_EQ(Column(ConstBOForm->TableConnection, 1, 1, 8), Texts({"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(ConstBOForm->Const_BO->Cells(1, 3), "77");
  requestRead(ConstBOForm->ReadTableConnection, {MsgResultYes});
  FromUnit(table);
  Shown();
  EXPECT_EQ(Column(ConstBOForm->TableConnection, 1, 1, 8), Texts({"10", "11", "12", "13", "14", "15", "16", "255"}));
  EXPECT_EQ(Read("ConnectionTable.txt"),
            "10; 1;\r\n11; 2;\r\n12; 3;\r\n13; 4;\r\n14; 5;\r\n15; 6;\r\n16; 7;\r\n255; 0;\r\n");
  requestRead(ConstBOForm->ReadConstBO, {MsgResultYes});
  // The first word 0x0700 shows as 1792, and the ninth, 0x00E1 = 225, as "2,25", the reverse of
  // what a write does.
  FromUnit(Frame({100, 66, 0x07, 0x00, 0, 100, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0xE1, 0xFF, 0xFF}));
  EXPECT_EQ(Shown(), Texts({"Таблица основных констант прочитана БО", "Сохранить таблицу основных в файле?"}));
  EXPECT_EQ(Column(ConstBOForm->Const_BO, 1, 0, 9),
            Texts({"1792", "100", "2", "3", "4", "5", "6", "7", "2,25", "65535"}));
  EXPECT_EQ(Read("ConstBO.txt"), "1792;\r\n100;\r\n2;\r\n3;\r\n4;\r\n5;\r\n6;\r\n7;\r\n2,25;\r\n65535;\r\n");
  // The write answers.
  FromUnit(Frame({100, 62}));
  FromUnit(Frame({100, 65}));
  // The answers to the two writes carry no data. They are reported although this test clicked
  // neither write button, unlike the blocks, which need a read waiting.
  EXPECT_EQ(Shown(), Texts({"Таблица подключений успешно записана в БО", "Таблица основных констант записана в БО"}));
}

TEST_F(ConstBOWindow, BlocksLongerThanTheirTablesAreTakenAndReadsEndAtTheTimeOut) {
  StartOnPty();
  OpenWithDefaults();
  // 63 and 66 with their block and 0, 1 or 16 bytes more: the grids show the block.
  for (int extra : {0, 1, 16}) {
    // The answers are used in the order of the questions: the two clicks take the first two, and
    // the two arriving blocks the others. Both reads wait at once, each for its own code.
    answers = {MsgResultYes, MsgResultYes, MsgResultYes, MsgResultYes};  // both reads, both saves
    Click(ConstBOForm->ReadTableConnection);
    Click(ConstBOForm->ReadConstBO);
    Sent();
    std::vector<Byte> table{100, 63}, constants{100, 66};
    // The block proper is 40 to 55, so channel 8 must show 54 and 55, its last two bytes. The 0xEE
    // beyond it would show if the surplus were read into the table.
    for (int i = 0; i < 16 + extra; ++i) table.push_back(static_cast<Byte>(i < 16 ? 40 + i : 0xEE));
    // Alternating 0 and 1 makes ten words of value 1; read with the bytes swapped they would be
    // 256.
    for (int i = 0; i < 20 + extra; ++i) constants.push_back(static_cast<Byte>(i < 20 ? i % 2 : 0xEE));
    // Spoils the cell before the block arrives, so the value expected below cannot be one left
    // from the pass before.
    ConstBOForm->TableConnection->SetCells(1, 8, "x");
    FromUnit(Frame(table));
    EXPECT_EQ(ConstBOForm->TableConnection->Cells(1, 8), "54") << extra;
    EXPECT_EQ(ConstBOForm->TableConnection->Cells(2, 8), "55") << extra;
    ConstBOForm->Const_BO->SetCells(1, 9, "x");
    FromUnit(Frame(constants));
    EXPECT_EQ(ConstBOForm->Const_BO->Cells(1, 9), "1") << extra;
    EXPECT_EQ(Shown().size(), 6u) << extra;  // each question, report and save question
  }
  // A read without answer ends at the time-out: the late block changes nothing.
  answers = {MsgResultYes};
  Click(ConstBOForm->ReadTableConnection);
  Sent();
  Shown();
  // After the time-out the read no longer waits, so the late block is treated as an unasked one.
  // Its address 10 would replace the 40 checked at the end.
  Advance(4000);
  EXPECT_EQ(Shown(), Texts({"Истек интервал ожидания ответа от БО.\n"
                            "Чтение таблицы подключений из БО прервано: таблица в окне не изменена."}));
  FromUnit(Frame({100, 63, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 255, 0}));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(ConstBOForm->TableConnection->Cells(1, 1), "40");  // as the last read left it
}

TEST_F(ConstBOWindow, FaultyAnswersChangeNothing) {
  StartOnPty();
  OpenWithDefaults();
  // The faulty frames that hold whole constants or addresses use 9, a value the defaults do not
  // have, so a cell filled by mistake would show.
  std::string badLrc = Frame({100, 66, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9});
  badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
  std::string odd = Frame({100, 63, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8});
  odd.erase(5, 1);
  // Both reads wait for their answers.
  answers = {MsgResultYes, MsgResultYes};
  // Both reads are left waiting, so the frames below are refused for their own faults and not
  // because nobody asked for them. The waiting also goes on after a refused frame, as no message
  // may appear.
  Click(ConstBOForm->ReadTableConnection);
  Click(ConstBOForm->ReadConstBO);
  Sent();
  Shown();
  const std::string answers_[] = {
      Frame({100, 63, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}),              // short
      Frame({100, 66, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}),  // short
      Frame({100, 64, 9}),                                                          // short
      badLrc,
      odd,
  };
  for (const std::string& a : answers_) {
    FromUnit(a);
    EXPECT_TRUE(Shown().empty()) << a;
    EXPECT_EQ(Column(ConstBOForm->TableConnection, 1, 1, 8), Texts({"1", "2", "3", "4", "5", "6", "7", "8"})) << a;
    EXPECT_EQ(Column(ConstBOForm->Const_BO, 1, 0, 9),
              Texts({"256", "3000", "1", "1", "60", "45", "0", "0", "0", "0"})) << a;
  }
  EXPECT_EQ(Read("ConnectionTable.txt"), kDefaultTable);
}

TEST_F(ConstBOWindow, TheModeWordCellEditsThroughItsEllipsis) {
  StartConsole({{"AdrBO", "100"}});
  TEditorType editor = edNormal;
  // The column comes before the row: (1, 0) is the value of the mode word, the one cell tried here
  // that gets a button. For row 1 the handler leaves the type as it was passed in.
  ConstBOForm->Const_BOGetEditorType(nullptr, 1, 0, editor);
  EXPECT_EQ(editor, edEditBtn);
  editor = edNormal;
  ConstBOForm->Const_BOGetEditorType(nullptr, 1, 1, editor);
  EXPECT_EQ(editor, edNormal);
  OpenWithDefaults();
  // The steps are queued before the cell's button is clicked, since the mode dialog holds up that
  // call until it is closed. They run in this order: tick the calendar, then confirm.
  Then([] { Press(FormSetRegimeBO->ChkUseCalendar); });
  Then([] { Press(FormSetRegimeBO->AdvGlowButton1); });
  AnsiString text = "256";
  ConstBOForm->Const_BOEllipsClick(nullptr, 1, 0, text);
  // Ticking the calendar adds 1024 to the mode word and keeps what was set: 256 + 1024 = 1280, or
  // 0x0100 becoming 0x0500.
  EXPECT_EQ(text, "1280");
  EXPECT_TRUE(ConstBOForm->Enabled());
}

TEST_F(ConstBOWindow, TheMenuEntryShowsTheWindowOnlyWhenLoaded) {
  StartConsole({{"AdrBO", "100"}});
  // With no answer queued the first folder question counts as refused, the loading fails and the
  // window stays hidden. The second click finds four agreeing answers and shows it.
  MainForm->MMConnstBO->Click();
  EXPECT_FALSE(ConstBOForm->Visible());
  answers = {MsgResultYes, MsgResultYes, MsgResultYes, MsgResultYes};
  MainForm->MMConnstBO->Click();
  Pump();
  EXPECT_TRUE(ConstBOForm->Visible());
  Click(ConstBOForm->CloseWindow);
  EXPECT_FALSE(ConstBOForm->Visible());
}

}  // namespace
