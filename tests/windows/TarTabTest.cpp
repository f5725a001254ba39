// The calibration tables window: the file reader and writer, the loader's questions, the eleven
// write frames and the read requests as exact bytes, the answers that must change nothing, the
// signature over what the write sends.
#include <deque>
#include <fstream>
#include <regex>

#include "WindowsFixture.h"
#include "windows/TarTab.h"

namespace {

using Points = std::array<TTarTabPoint, kTarTabPoints>;

// A whole table file: line 1 the marker and Volume, line k (2..352) level 10 k and Volume + k.
std::string Table(Int64 marker, int volume = 0) {
  std::string out;
  for (int k = 1; k <= kTarTabPoints; ++k)
    out += std::to_string(k == 1 ? marker : 10 * k) + "; " + std::to_string(volume + (k == 1 ? 0 : k)) + ";\r\n";
  return out;
}

TEST(TarTableFile, AFileIsReadWholeOrNamed) {
  // Line k has level 10 k and volume k, line 1 the marker.
  auto table = [](int lines, Int64 marker) {
    std::string out;
    for (int k = 1; k <= lines; ++k) out += std::to_string(k == 1 ? marker : 10 * k) + "; " + std::to_string(k) + ";\r\n";
    return out;
  };
  // For a damaged file the expected line count is 0 and the marker and last point are not
  // compared, so those rows leave them at zero.
  struct Case {
    const char* name;
    std::string bytes;
    const char* damage;  // "" when read
    Int64 marker;
    int lines;
    TTarTabPoint last;  // point 352
  };
  const std::string whole = table(kTarTabPoints, 100);
  const TTarTabPoint top{3520, 352};
  // A file of 341 lines is accepted with marker 100 or 1000 and refused as cut with 500, and also
  // when its last line lacks the line end, though both numbers are there. Lines past 352 are
  // dropped. The patterns start with "\r\n" or "^" where a shorter match could hit the tail of
  // another line, such as "30; 3;" inside "330; 33;".
  const Case cases[] = {
      {"marker 100", whole, "", 100, 352, top},
      {"marker 500 as written", table(kTarTabPoints, 500), "", 500, 352, top},
      {"a byte-order mark and LF line ends", "\xEF\xBB\xBF" + std::regex_replace(whole, std::regex("\r\n"), "\n"), "", 100,
       352, top},
      // A table of fewer points: the rows after its last line repeat it.
      {"341 lines", table(341, 100), "", 100, 341, {3410, 341}},
      {"341 lines in litres", table(341, 1000), "", 1000, 341, {3410, 341}},
      {"360 lines", table(360, 100), "", 100, 352, top},
      {"341 lines without a marker", table(341, 500), "в нем 341 строка, а нужно 352 (файл обрезан?)", 0, 0, {}},
      {"341 lines, the last cut after its values", table(341, 100).substr(0, table(341, 100).size() - 2),
       "в нем 341 строка, а нужно 352 (последняя оборвана: файл обрезан?)", 0, 0, {}},
      {"a connection table", table(8, 1), "в нем 8 строк, а нужно 352 (столько в таблице подключений)", 0, 0, {}},
      {"a number that does not read", std::regex_replace(whole, std::regex("\r\n30; 3;"), "\r\nx; 3;"),
       "в строке 3 («x; 3;») нет числа", 0, 0, {}},
      {"a number beyond 32 bits", std::regex_replace(whole, std::regex("\r\n30; 3;"), "\r\n30; 99999999999;"),
       "в строке 3 («30; 99999999999;») число 99999999999 вне допустимого диапазона 0..65535", 0, 0, {}},
      // Levels and volumes are 16 bits unsigned on the unit: a value past them would go as its low
      // bits. The marker of line 1 goes nowhere and reads as written.
      {"levels and volumes at their bounds", std::regex_replace(whole, std::regex("3520; 352;"), "65535; 0;"), "", 100,
       352, {65535, 0}},
      {"the last volume 65535", std::regex_replace(whole, std::regex("3520; 352;"), "0; 65535;"), "", 100, 352, {0, 65535}},
      {"a volume of -10", std::regex_replace(whole, std::regex("\r\n3410; 341;"), "\r\n3410; -10;"),
       "в строке 341 («3410; -10;») число -10 вне допустимого диапазона 0..65535", 0, 0, {}},
      {"a volume of 65536", std::regex_replace(whole, std::regex("\r\n20; 2;"), "\r\n20; 65536;"),
       "в строке 2 («20; 65536;») число 65536 вне допустимого диапазона 0..65535", 0, 0, {}},
      {"a level of -1", std::regex_replace(whole, std::regex("3520; 352;"), "-1; 352;"),
       "в строке 352 («-1; 352;») число -1 вне допустимого диапазона 0..65535", 0, 0, {}},
      {"a level of 65536", std::regex_replace(whole, std::regex("\r\n20; 2;"), "\r\n65536; 2;"),
       "в строке 2 («65536; 2;») число 65536 вне допустимого диапазона 0..65535", 0, 0, {}},
      {"line 1's volume -1", std::regex_replace(whole, std::regex("^100; 1;"), "100; -1;"),
       "в строке 1 («100; -1;») число -1 вне допустимого диапазона 0..65535", 0, 0, {}},
      {"a marker of -1 on line 1", table(kTarTabPoints, -1), "", -1, 352, top},
      // Another kind's file under a table's name, its first line a marker or not.
      {"a connection table from sensor 100", table(8, 100), "в нем 8 строк, а нужно 352 (столько в таблице подключений)",
       0, 0, {}},
  };
  for (const Case& c : cases) {
    const TTarTableFile file = ParseTarTableFile(c.bytes);
    EXPECT_EQ(AnsiToUtf8(file.Damage), c.damage) << c.name;
    // TarTableDamage and the parser must give the same verdict in the same words, or a file could
    // be called whole by one and damaged by the other.
    EXPECT_EQ(TarTableDamage(c.bytes), file.Damage) << c.name;
    EXPECT_EQ(file.Lines, c.lines) << c.name;
    // The points of a damaged file are not pinned by this test, so only whole files go on to the
    // checks below.
    if (*c.damage) continue;
    EXPECT_EQ(file.Marker, c.marker) << c.name;
    // Point 1 has level 0 whatever the marker is: "100; 1;" and "500; 1;" both give {0, 1}, and
    // the marker is kept apart in Marker.
    EXPECT_EQ(file.Points[0], (TTarTabPoint{0, 1})) << c.name;
    EXPECT_EQ(file.Points[1], (TTarTabPoint{20, 2})) << c.name;
    EXPECT_EQ(file.Points[c.lines - 1], c.last) << c.name;
    // With 341 lines, indexes 341 to 351 must all hold {3410, 341}. With 352 or 360 lines this
    // loop has nothing to do.
    for (int k = c.lines; k < kTarTabPoints; ++k) EXPECT_EQ(file.Points[k], c.last) << c.name << ", point " << k + 1;
  }
}

TEST(TarTableFile, TheDefaultTableAndItsText) {
  const std::string text = DefaultTarTableText();
  const std::vector<AnsiString> lines = SplitTextLines(text);
  ASSERT_EQ(lines.size(), 352u);
  EXPECT_EQ(text.substr(0, 33), "100; 0;\r\n10; 5;\r\n20; 15;\r\n30; 27;");
  // Past the marker line the level is ten times the index: index 100 is level 1000 and index 339
  // is level 3390. From index 340 on the last point, 3400, is repeated to fill the table.
  EXPECT_EQ(lines[100], "1000; 4931;");
  EXPECT_EQ(lines[101], "1010; 5000;");
  EXPECT_EQ(lines[200], "2000; 12402;");
  EXPECT_EQ(lines[339], "3390; 20235;");
  for (std::size_t k = 340; k < 352; ++k) EXPECT_EQ(lines[k], "3400; 20241;") << k;
  EXPECT_EQ(text.size(), 4606u);
  // Read back, written again: the same bytes.
  const TTarTableFile file = ParseTarTableFile(text);
  EXPECT_EQ(TarTableFileText(file.Marker, file.Points), text);
}

TEST(TarTableFile, TheWireImageCarriesTheMarkerAndLow16Bits) {
  Points points{};
  // The level 0 given here never shows in the image: the marker takes its place, so 1000 goes out
  // as 03 E8, followed by the volume 12 34, high byte first.
  points[0] = {0, 0x1234};
  points[1] = {0x0D0D, 0x0A0A};
  // Both -1 and 65535 become FF FF. The image builder refuses nothing, so a number out of range
  // has to be caught earlier, by the file parser or by the check of the cells.
  points[351] = {-1, 65535};
  const auto image = TarTabImage(kVolumeInLitres, points);
  EXPECT_EQ(std::vector<Byte>(image.begin(), image.begin() + 8),
            (std::vector<Byte>{0x03, 0xE8, 0x12, 0x34, 0x0D, 0x0D, 0x0A, 0x0A}));
  EXPECT_EQ(std::vector<Byte>(image.end() - 4, image.end()), (std::vector<Byte>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// Shared by the window tests: it writes table files below the working folder, opens the window on
// them, and builds the unit's answers as frame text. Tables count from 1 and sheets from 0, so
// page index 1 is table 2.
class TarTabWindow : public WindowsTest {
 protected:
  std::string Folder() const { return work_ + "/Служебные/Градуировочные таблицы"; }
  std::string Path(const std::string& name) const { return Folder() + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(Folder());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every table file present with the default table; the window loaded and shown.
  void OpenWithDefaults() {
    // The files are written before the menu click, so the loaders ask nothing. The messages are
    // cleared at the end so that a test counts its own from zero. A failed ASSERT here leaves only
    // this helper: the test is marked failed but runs on.
    for (int n = 1; n <= kTarTables; ++n) Write("TarTab" + std::to_string(n) + ".txt", DefaultTarTableText());
    MainForm->MMTarTab->Click();
    Pump();
    ASSERT_TRUE(TarTabForm->Visible());
    messages.clear();
  }
  // Appends the check byte and turns all bytes into text; the last argument is the index of the
  // last byte, not a count. For 100, 60, 2, 1 the sum is A3 and the check byte 5D, which gives
  // ":643C02015D" and the line end.
  static std::string FrameOf(const std::vector<Byte>& raw) {
    std::vector<Byte> all(raw);
    all.push_back(FrameLrc(all.data(), all.size()));
    return EncodeFrameText(all.data(), 0, static_cast<int>(all.size()) - 1);
  }
  // Answer 60 of table and block with 32 points made by point(k) for k = 1..352.
  static std::string Block60(Byte table, Byte block, const std::function<TTarTabPoint(int)>& point) {
    // Blocks count from 1: block 2 starts at point 32 * 1 + 1 = 33, and block 11 ends at 32 * 11 =
    // 352. Each point is four bytes, level then volume, high byte first.
    std::vector<Byte> raw{100, 60, table, block};
    for (int i = 1; i <= kTarTabBlockPoints; ++i) {
      const TTarTabPoint p = point(kTarTabBlockPoints * (block - 1) + i);
      raw.insert(raw.end(), {Byte(p.Level >> 8), Byte(p.Level), Byte(p.Volume >> 8), Byte(p.Volume)});
    }
    return FrameOf(raw);
  }
  // Both ends are included. Row 0 is the title row, so 1 to 352 gives the whole table.
  std::vector<AnsiString> Column(int table, int col, int first, int last) {
    std::vector<AnsiString> out;
    for (int row = first; row <= last; ++row) out.push_back(TarTabForm->TableGrid(table)->Cells(col, row));
    return out;
  }
};

TEST_F(TarTabWindow, AMissingFileIsOfferedWithTheDefaultTable) {
  StartConsole({{"AdrBO", "100"}});
  // Before a file is loaded the grid already has its row numbers, and its volume title is in
  // litres.
  EXPECT_EQ(TarTabForm->TarTable5->Cells(0, 352), "352");
  EXPECT_EQ(TarTabForm->TarTable5->Cells(2, 0), Utf8ToAnsi("Объем, л"));
  // The other tables carry marker 1000, so table 4 can show below that the box and title set for
  // table 3 do not spill over to its neighbour.
  for (int n = 1; n <= kTarTables; ++n)
    if (n != 3) Write("TarTab" + std::to_string(n) + ".txt", Table(1000));
  answers = {MsgResultYes};
  MainForm->MMTarTab->Click();
  Pump();
  EXPECT_TRUE(TarTabForm->Visible());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Utf8ToAnsi("Файл TarTab3.txt отсутствует. Создать файл со значениями по умолчпнию?"));
  EXPECT_EQ(messages[0].caption, Utf8ToAnsi("Диалог системы"));
  EXPECT_EQ(Read("TarTab3.txt"), DefaultTarTableText());
  // The default table has marker 100, which checks the box and puts tens of litres in the title.
  EXPECT_TRUE(TarTabForm->VolMore65535_3->GetChecked());
  EXPECT_EQ(TarTabForm->TarTable3->Cells(2, 0), Utf8ToAnsi("Объем, 10л"));
  EXPECT_EQ(Column(3, 1, 1, 3), (std::vector<AnsiString>{"0", "10", "20"}));
  EXPECT_EQ(Column(3, 2, 1, 3), (std::vector<AnsiString>{"0", "5", "15"}));
  EXPECT_EQ(TarTabForm->TarTable3->Cells(2, 352), "20241");
  EXPECT_FALSE(TarTabForm->VolMore65535_4->GetChecked());
  EXPECT_EQ(TarTabForm->TarTable4->Cells(2, 0), Utf8ToAnsi("Объем, л"));
}

TEST_F(TarTabWindow, TheLoaderStopsAtARefusalAndTheWindowOpensAnyway) {
  StartConsole({{"AdrBO", "100"}});
  const char* const noPlace = "Место хранения констант не определено. Работа с константами не возможна";
  struct Case {
    const char* name;
    std::vector<int> answers;
    std::vector<const char*> texts;
    bool loaded;
  };
  // The order of the cases matters, because each works on the folders left by the one before. The
  // first makes nothing, the second makes the service folder, the third the table folder, the
  // fourth the file. That is why the third no longer sees the first question.
  const Case cases[] = {
      {"service folder", {MsgResultNo}, {"Папка Служебные отстутвует. Создать ее?", noPlace}, false},
      {"table folder",
       {MsgResultYes, MsgResultNo},
       {"Папка Служебные отстутвует. Создать ее?", "Папка Градуировочные таблицы отстутвует. Создать ее?", noPlace},
       false},
      {"file",
       {MsgResultYes, MsgResultNo},
       {"Папка Градуировочные таблицы отстутвует. Создать ее?",
        "Файл TarTab1.txt отсутствует. Создать файл со значениями по умолчпнию?", noPlace},
       false},
      {"file made", {MsgResultYes}, {"Файл TarTab1.txt отсутствует. Создать файл со значениями по умолчпнию?"}, true},
  };
  for (const Case& c : cases) {
    answers.assign(c.answers.begin(), c.answers.end());
    messages.clear();
    EXPECT_EQ(TarTabForm->LoadTarTable(1), c.loaded) << c.name;
    ASSERT_EQ(messages.size(), c.texts.size()) << c.name;
    for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(messages[i].text, Utf8ToAnsi(c.texts[i])) << c.name;
    // A refusal ends with the warning that there is no place for the constants. A load that
    // succeeds ends with the question that was answered yes.
    EXPECT_EQ(messages.back().kind, c.loaded ? MsgKindQuestion : MsgKindWarning) << c.name;
  }
  // The menu: eight refusals, eight pairs of messages, and the window shows.
  std::filesystem::remove_all(work_ + "/Служебные");
  // The answers of the last case are used up, and a question without a queued answer counts as
  // refused. Each of the eight tables then shows one question and one warning, 16 messages in all.
  messages.clear();
  MainForm->MMTarTab->Click();
  Pump();
  EXPECT_EQ(messages.size(), 16u);
  EXPECT_TRUE(TarTabForm->Visible());
}

TEST_F(TarTabWindow, FilesSetTheBoxAndTitleByTheirMarker) {
  StartConsole({{"AdrBO", "100"}});
  Write("TarTab2.txt", Table(1000));
  ASSERT_TRUE(TarTabForm->LoadTarTable(2));
  EXPECT_FALSE(TarTabForm->VolMore65535_2->GetChecked());
  // Row 1 shows 0 although the file has 1000 there: the marker goes to the box and title, not into
  // the level cell.
  EXPECT_EQ(Column(2, 1, 1, 3), (std::vector<AnsiString>{"0", "20", "30"}));
  EXPECT_EQ(TarTabForm->TarTable2->Cells(2, 352), "352");
  // 100 checks the box and retitles; 500 changes neither; row 1 always shows level 0.
  Write("TarTab2.txt", Table(100, 4));
  ASSERT_TRUE(TarTabForm->LoadTarTable(2));
  EXPECT_TRUE(TarTabForm->VolMore65535_2->GetChecked());
  EXPECT_EQ(TarTabForm->TarTable2->Cells(2, 0), Utf8ToAnsi("Объем, 10л"));
  Write("TarTab2.txt", Table(500, 6));
  ASSERT_TRUE(TarTabForm->LoadTarTable(2));
  EXPECT_TRUE(TarTabForm->VolMore65535_2->GetChecked());
  EXPECT_EQ(TarTabForm->TarTable2->Cells(2, 0), Utf8ToAnsi("Объем, 10л"));
  EXPECT_EQ(Column(2, 1, 1, 2), (std::vector<AnsiString>{"0", "20"}));
  // The file's second argument is 6, so row 1 has volume 6 and row 2 has 6 + 2 = 8.
  EXPECT_EQ(Column(2, 2, 1, 2), (std::vector<AnsiString>{"6", "8"}));
  EXPECT_TRUE(messages.empty());
  // A damaged file declined: the file stays, and the grid shows none of the table loaded before.
  Write("TarTab2.txt", "100; 1;");
  EXPECT_FALSE(TarTabForm->LoadTarTable(2));
  EXPECT_EQ(Column(2, 1, 1, 352), std::vector<AnsiString>(352));
  EXPECT_EQ(Column(2, 2, 1, 352), std::vector<AnsiString>(352));
  EXPECT_EQ(TarTabForm->TarTable2->Cells(0, 352), "352");
  EXPECT_EQ(Read("TarTab2.txt"), "100; 1;");
  ASSERT_EQ(messages.size(), 2u);
  // A result of 0 means the text starts with this; the rest of the question is left open.
  EXPECT_EQ(AnsiToUtf8(messages[0].text).rfind(
                "Файл TarTab2.txt поврежден: в нем 1 строка, а нужно 352 (последняя оборвана: файл обрезан?).\nЗаменить",
                0),
            0u);
  // Saving such a table is refused by its first empty cell, and writes nothing.
  messages.clear();
  answers = {MsgResultYes};
  // SaveTarTable works on the open sheet, so sheet 1 has to be chosen for table 2. The queued yes
  // shows that even an agreed save is turned down when a cell is empty.
  TarTabForm->TarTabPageControl->SetActivePageIndex(1);
  EXPECT_FALSE(TarTabForm->SaveTarTable());
  EXPECT_EQ(Read("TarTab2.txt"), "100; 1;");
}

TEST_F(TarTabWindow, SavingWritesTheMarkerToTheFileInAnyCase) {
  StartConsole({{"AdrBO", "100"}});
  OpenWithDefaults();
  // The file gets its lower-case name after loading. The save must look the name up again without
  // regard to case, ask about the name it finds, and leave no second file beside it.
  std::filesystem::rename(Path("TarTab2.txt"), Path("tartab2.txt"));
  TarTabForm->TarTabPageControl->SetActivePageIndex(1);
  TarTabForm->TarTable2->SetCells(2, 1, "9");
  // The marker in the file comes from the box at the moment of saving: unchecked writes 1000,
  // checked writes 100, as the two saves below show.
  TarTabForm->VolMore65535_2->SetChecked(false);
  answers = {MsgResultYes};
  EXPECT_TRUE(TarTabForm->SaveTarTable());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Utf8ToAnsi("Сохранить таблицу в файл tartab2.txt ?"));
  EXPECT_FALSE(std::filesystem::exists(Path("TarTab2.txt")));
  EXPECT_EQ(Read("tartab2.txt").substr(0, 19), "1000; 9;\r\n10; 5;\r\n2");
  // The title is not changed by the box; the file loaded again brings it.
  EXPECT_EQ(TarTabForm->TarTable2->Cells(2, 0), Utf8ToAnsi("Объем, 10л"));
  TarTabForm->VolMore65535_2->SetChecked(true);
  answers = {MsgResultYes};
  EXPECT_TRUE(TarTabForm->SaveTarTable());
  EXPECT_EQ(Read("tartab2.txt").substr(0, 9), "100; 9;\r\n");
  // "Нет" reloads the file over the edit.
  TarTabForm->TarTable2->SetCells(2, 5, "77");
  // No answer is queued, so the save is refused and the file is read again. Row 5 is the line "40;
  // 42;", hence 42 in place of the typed 77.
  EXPECT_FALSE(TarTabForm->SaveTarTable());
  EXPECT_EQ(TarTabForm->TarTable2->Cells(2, 5), "42");
}

TEST_F(TarTabWindow, ABadCellIsNamedAndNothingIsSavedSentOrSigned) {
  StartOnPty();
  OpenWithDefaults();
  TarTabForm->TarTabPageControl->SetActivePageIndex(2);
  struct Case {
    int col, row;
    const char* text;
    const char* where;
  };
  // Where the text names the column it uses the grid's own title, here in tens of litres because
  // of marker 100. "$10" and "0x10" are hexadecimal forms that StrToInt takes, so the cell check
  // has to be stricter than that function: only plain decimal digits pass.
  const Case cases[] = {
      {2, 5, "abc", "Таблица 3, строка 5, Объем, 10л: значение abc не является целым числом."},
      {1, 352, "65536", "Таблица 3, строка 352, Уровень, мм: значение 65536 вне допустимого диапазона."},
      {2, 1, "-1", "Таблица 3, строка 1, Объем, 10л: значение -1 вне допустимого диапазона."},
      {1, 9, "1,5", "Таблица 3, строка 9, Уровень, мм: значение 1,5 не является целым числом."},
      {2, 200, "", "Таблица 3, строка 200, Объем, 10л: значение  не является целым числом."},
      {1, 20, "$10", "Таблица 3, строка 20, Уровень, мм: значение $10 не является целым числом."},
      {2, 21, "0x10", "Таблица 3, строка 21, Объем, 10л: значение 0x10 не является целым числом."},
  };
  const std::string before = Read("TarTab3.txt");
  for (const Case& c : cases) {
    // The old value is put back at the end of each pass, so that one bad cell at a time is in the
    // table and the message can only mean that one.
    const AnsiString old = TarTabForm->TarTable3->Cells(c.col, c.row);
    TarTabForm->TarTable3->SetCells(c.col, c.row, c.text);
    answers = {MsgResultYes};
    Click(TarTabForm->WriteTablToBo);
    // A write saves first and sends only what was saved. The three messages are the save question,
    // the named cell, and the notice that the write is cancelled.
    ASSERT_EQ(messages.size(), 3u) << c.text;
    EXPECT_EQ(messages[1].text, Utf8ToAnsi(c.where) + " Таблица не сохранена."_a);
    EXPECT_EQ(messages[1].kind, MsgKindWarning);
    EXPECT_EQ(messages[2].text, Utf8ToAnsi("Данные в файле не сохранены. Запись таблицы отменена."));
    EXPECT_EQ(messages[2].caption, Utf8ToAnsi("Ошибка"));
    messages.clear();
    const int signature = TarTabForm->TarTabSignature;
    Click(TarTabForm->SignTarTab);
    // Signing reads the cells without saving, so no question comes first. The signature computed
    // earlier must survive the failed attempt.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Utf8ToAnsi(c.where) + " Чтение сигнатуры отменено."_a);
    EXPECT_EQ(TarTabForm->TarTabSignature, signature);
    messages.clear();
    // This covers both clicks of the pass: neither the write nor the signature request may reach
    // the line once a cell is bad.
    EXPECT_EQ(Sent(), "") << c.text;
    EXPECT_EQ(Read("TarTab3.txt"), before) << c.text;
    TarTabForm->TarTable3->SetCells(c.col, c.row, old);
  }
  // Blanks around a number are no fault.
  TarTabForm->TarTable3->SetCells(1, 9, " 80 ");
  EXPECT_TRUE(TarTabForm->CalcTarTabSignature());
  // Row 1's level cell stands for the marker and is never read.
  TarTabForm->TarTable3->SetCells(1, 1, "junk");
  EXPECT_TRUE(TarTabForm->CalcTarTabSignature());
}

// A value the unit cannot hold is named at load with its line and never shown, so that it can be
// neither signed nor written as its low bits; the engineer's "Нет" keeps the file as it is.
TEST_F(TarTabWindow, ANumberPastSixteenBitsIsNamedAtLoadAndNeverShown) {
  StartOnPty();
  OpenWithDefaults();
  TarTabForm->TarTabPageControl->SetActivePageIndex(2);
  for (const char* value : {"70000", "-10"}) {
    std::string table = DefaultTarTableText();
    table.replace(table.find("\r\n40; 42;\r\n") + 2, 7, std::string("40; ") + value + ";");
    Write("TarTab3.txt", table);
    answers = {MsgResultNo};
    EXPECT_FALSE(TarTabForm->LoadTarTable(3)) << value;
    ASSERT_EQ(messages.size(), 2u) << value;
    const std::string named = std::string("Файл TarTab3.txt поврежден: в строке 5 («40; ") + value + ";») число " +
                              value + " вне допустимого диапазона 0..65535.\nЗаменить его файлом со значениями по умолчанию?";
    // Compared by its beginning only, since the question may go on after this sentence.
    EXPECT_EQ(AnsiToUtf8(messages[0].text).substr(0, named.size()), named);
    EXPECT_EQ(messages[0].kind, MsgKindQuestion);
    messages.clear();
    // Rows 1 to 4 are good in the file, yet they stay empty too: a damaged table is not shown in
    // part.
    for (int row = 1; row <= kTarTabPoints; ++row) ASSERT_EQ(TarTabForm->TarTable3->Cells(2, row), "") << row;
    // Nothing to sign or write: the empty cells are refused.
    EXPECT_FALSE(TarTabForm->CalcTarTabSignature());
    messages.clear();
    EXPECT_EQ(Read("TarTab3.txt"), table);
  }
  EXPECT_EQ(Sent(), "");
}

TEST_F(TarTabWindow, AWriteSendsElevenBlocksOneAnswerAtATime) {
  StartOnPty();
  OpenWithDefaults();
  TarTabForm->TarTabPageControl->SetActivePageIndex(1);
  TAdvStringGrid* grid = TarTabForm->TarTable2;
  grid->SetCells(2, 1, "7");
  grid->SetCells(1, 40, "3341");   // 0x0D0D: a point of bytes 13 and 10 is just a point
  grid->SetCells(2, 40, "2570");   // 0x0A0A
  grid->SetCells(2, 352, "65535");
  // The write asks to save first, so the yes must be queued before the click; without it nothing
  // would be sent.
  answers = {MsgResultYes};
  Click(TarTabForm->WriteTablToBo);
  EXPECT_EQ(AnsiToUtf8(messages.at(0).text), "Сохранить таблицу в файл TarTab2.txt ?");
  messages.clear();
  // Builds a block from the cells now in the grid. Row 1 is the exception: its level cell shows 0,
  // and the marker 100 of the checked box goes out in its place.
  auto expected = [&](int block) {
    std::vector<Byte> raw{100, 59, 2, static_cast<Byte>(block)};
    for (int i = 1; i <= kTarTabBlockPoints; ++i) {
      const int row = kTarTabBlockPoints * (block - 1) + i;
      const int level = row == 1 ? 100 : StrToInt(grid->Cells(1, row));
      const int volume = StrToInt(grid->Cells(2, row));
      raw.insert(raw.end(), {Byte(level >> 8), Byte(level), Byte(volume >> 8), Byte(volume)});
    }
    return FrameOf(raw);
  };
  const std::string first = Sent();
  EXPECT_EQ(first, expected(1));
  // The bytes are unit 100 (64), command 59 (3B), table 2, block 1, then point 1 with marker 100
  // (0064) and volume 7 (0007).
  EXPECT_EQ(first.substr(0, 17), ":643B020100640007");
  // The colon and four header bytes take 9 characters and each point takes 8. Block 2 starts at
  // row 33, so seven points come before row 40.
  EXPECT_EQ(expected(2).substr(9 + 7 * 8, 8), "0D0D0A0A");
  // Row 352 is the 32nd point of block 11: level 3400 is 0D48, and volume 65535 is FFFF.
  EXPECT_EQ(expected(11).substr(9 + 31 * 8, 8), "0D48FFFF");
  for (int block = 2; block <= 11; ++block) {
    // The next block goes out only after the unit has confirmed the one before, so each answer
    // here carries the number of the block last sent.
    FromUnit(Frame({100, 59, 2, static_cast<Byte>(block - 1)}));
    EXPECT_EQ(Sent(), expected(block)) << block;
    EXPECT_TRUE(TarTabForm->TarTabProgress->Visible());
    EXPECT_EQ(TarTabForm->ActionName->Caption(), Utf8ToAnsi("Запись"));
    // The bar counts confirmed blocks, not sent ones: with block 2 on its way it stands at 1.
    EXPECT_EQ(TarTabForm->TarTabProgress->GetPosition(), block - 1);
  }
  EXPECT_TRUE(messages.empty());
  FromUnit(Frame({100, 59, 2, 11}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Utf8ToAnsi("Таблица отправлена в БО"));
  EXPECT_FALSE(TarTabForm->TarTabProgress->Visible());
  EXPECT_FALSE(TarTabForm->ActionName->Visible());
  // A late or stray answer 59 sends nothing more.
  FromUnit(Frame({100, 59, 2, 11}));
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(TarTabWindow, AReadStoresElevenBlocksIntoTheTableItStartedOn) {
  StartOnPty();
  OpenWithDefaults();
  TarTabForm->TarTabPageControl->SetActivePageIndex(1);
  Click(TarTabForm->ReadTblFromBO);
  EXPECT_EQ(Sent(), ":643C02015D\r\n");
  EXPECT_EQ(TarTabForm->ActionName->Caption(), Utf8ToAnsi("Чтение"));
  EXPECT_TRUE(TarTabForm->ActionName->Visible());
  // The engineer turns to another sheet meanwhile: the read stays with table 2.
  TarTabForm->TarTabPageControl->SetActivePageIndex(5);
  // Point 1 brings the marker 1000 in place of a level. Point 2 consists of the bytes 13 and 10,
  // which must come through as data and not end a frame. The others are easy to tell apart by row.
  auto point = [](int k) {
    return k == 1 ? TTarTabPoint{1000, 3} : k == 2 ? TTarTabPoint{0x0D0D, 0x0A0A} : TTarTabPoint{k, 2 * k};
  };
  for (int block = 1; block <= 10; ++block) {
    FromUnit(Block60(2, static_cast<Byte>(block), point));
    EXPECT_EQ(Sent(), FrameOf({100, 60, 2, static_cast<Byte>(block + 1)})) << block;
  }
  EXPECT_TRUE(messages.empty());
  // Queued before the last block is delivered, because the arrival of block 11 completes the table
  // and at once raises the save question.
  answers = {MsgResultYes};
  FromUnit(Block60(2, 11, point));
  EXPECT_EQ(Sent(), "");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, Utf8ToAnsi("Тарировочная таблица принята из БО"));
  EXPECT_EQ(messages[1].text, Utf8ToAnsi("Сохранить таблицу в файл TarTab2.txt ?"));
  // The marker received from the unit sets the box just as a file's does: 1000 unchecks it, though
  // the default file had checked it.
  EXPECT_FALSE(TarTabForm->VolMore65535_2->GetChecked());
  EXPECT_EQ(Column(2, 1, 1, 3), (std::vector<AnsiString>{"0", "3341", "3"}));
  EXPECT_EQ(Column(2, 2, 350, 352), (std::vector<AnsiString>{"700", "702", "704"}));
  // Table 6 is the sheet now open. Its row 3 still has the default volume 15, so the received
  // points did not go to the visible grid.
  EXPECT_EQ(TarTabForm->TarTable6->Cells(2, 3), "15");
  // The save that follows writes the received marker and points, so the file starts with 1000 and
  // not with the 0 shown in row 1.
  EXPECT_EQ(Read("TarTab2.txt").substr(0, 31), "1000; 3;\r\n3341; 2570;\r\n3; 6;\r\n4");
  EXPECT_FALSE(TarTabForm->TarTabProgress->Visible());
}

TEST_F(TarTabWindow, ABlockLongerThan32PointsIsTakenAndTheRestIgnored) {
  StartOnPty();
  OpenWithDefaults();
  auto point = [](int k) { return TTarTabPoint{k, 3 * k}; };
  const std::vector<AnsiString> file = Column(1, 2, 1, kTarTabPoints);
  Click(TarTabForm->ReadTblFromBO);
  Sent();
  // Blocks 1 to 3 with 0, 1 and 17 bytes past their points.
  const int extras[] = {0, 1, 17};
  for (int block = 1; block <= 3; ++block) {
    std::string frame = Block60(1, static_cast<Byte>(block), point);
    // Five characters are dropped in all: the colon in front, and the two digits of the check byte
    // and the "\r\n" behind.
    const std::string text = frame.substr(1, frame.size() - 5);  // the bytes before the LRC, as hex
    std::vector<Byte> raw;
    for (std::size_t i = 0; i < text.size(); i += 2)
      raw.push_back(static_cast<Byte>(std::stoi(text.substr(i, 2), nullptr, 16)));
    // The extra bytes are added before FrameOf computes the check byte again. The frame is valid
    // in all but its length, so the test reaches the handling of the block and not the check of
    // the frame.
    raw.insert(raw.end(), static_cast<std::size_t>(extras[block - 1]), 0xEE);
    FromUnit(FrameOf(raw));
    EXPECT_EQ(Sent(), FrameOf({100, 60, 1, static_cast<Byte>(block + 1)})) << block;
  }
  // Nothing reaches the grid before the whole table came.
  EXPECT_EQ(Column(1, 2, 1, kTarTabPoints), file);
  answers = {MsgResultNo};
  for (int block = 4; block <= 11; ++block) FromUnit(Block60(1, static_cast<Byte>(block), point));
  EXPECT_EQ(Shown(), Texts({"Тарировочная таблица принята из БО", "Сохранить таблицу в файл TarTab1.txt ?"}));
  // "Нет": the file again.
  EXPECT_EQ(Column(1, 2, 1, kTarTabPoints), file);
  answers = {MsgResultYes};
  Click(TarTabForm->ReadTblFromBO);
  Sent();
  for (int block = 1; block <= 11; ++block) FromUnit(Block60(1, static_cast<Byte>(block), point));
  // Rows 95 and 96 are the last of block 3 and rows 351 and 352 the last of block 11. Three times
  // the row number shows that every point landed on its own row.
  EXPECT_EQ(Column(1, 2, 95, 96), (std::vector<AnsiString>{"285", "288"}));
  EXPECT_EQ(Column(1, 2, 351, 352), (std::vector<AnsiString>{"1053", "1056"}));
}

TEST_F(TarTabWindow, ATransferEndsAtTheAnswerTimeOutAndALateAnswerDrivesNothing) {
  StartOnPty();
  OpenWithDefaults();
  auto point = [](int k) { return TTarTabPoint{k, 1}; };
  const AnsiString row40 = TarTabForm->TarTable1->Cells(2, 40);
  // A read cut after its first block: the bar and the label go with the time-out message, and
  // the grid keeps every point it had.
  const std::vector<AnsiString> before = Column(1, 2, 1, kTarTabPoints);
  Click(TarTabForm->ReadTblFromBO);
  Sent();
  FromUnit(Block60(1, 1, point));
  EXPECT_EQ(Sent(), FrameOf({100, 60, 1, 2}));
  // The request for block 2 stays unanswered while the time passes, which ends the read after one
  // accepted block.
  Advance(4000);
  EXPECT_EQ(Shown(), Texts({"Истек интервал ожидания ответа от БО.\n"
                            "Чтение таблицы 1 из БО прервано. Принято блоков: 1 из 11.\n"
                            "Таблица 1 в окне не изменена."}));
  EXPECT_EQ(Column(1, 2, 1, kTarTabPoints), before);
  EXPECT_FALSE(TarTabForm->TarTabProgress->Visible());
  EXPECT_FALSE(TarTabForm->ActionName->Visible());
  EXPECT_EQ(TarTabForm->Transfer(), TTarTabForm::tfNone);
  // This is the very block that was asked for, but the transfer is over, so it must neither be
  // stored nor lead to a request for block 3.
  FromUnit(Block60(1, 2, point));
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(TarTabForm->TarTable1->Cells(2, 40), row40);
  // A write likewise: the late answer 59 sends no next block.
  answers = {MsgResultYes};
  Click(TarTabForm->WriteTablToBo);
  // Takes the save question off the list, so that the comparisons below see only the messages of
  // the transfer itself.
  Shown();
  EXPECT_NE(Sent(), "");
  FromUnit(Frame({100, 59, 1, 1}));
  EXPECT_NE(Sent(), "");
  EXPECT_TRUE(TarTabForm->TarTabProgress->Visible());
  EXPECT_EQ(TarTabForm->ActionName->Caption(), Utf8ToAnsi("Запись"));
  // Neither a read nor another write may cut it short meanwhile.
  Click(TarTabForm->ReadTblFromBO);
  Click(TarTabForm->WriteTablToBo);
  EXPECT_EQ(Shown(), Texts({"Идет запись таблицы 1 в БО. Дождитесь ее окончания.",
                            "Идет запись таблицы 1 в БО. Дождитесь ее окончания."}));
  EXPECT_EQ(Sent(), "");
  Advance(4000);
  // Block 2 had been sent but not confirmed, so one block counts as written. A broken read leaves
  // the window's table as it was, whereas a broken write leaves the unit with a partial table, and
  // the message says so.
  EXPECT_EQ(Shown(), Texts({"Истек интервал ожидания ответа от БО.\n"
                            "Запись таблицы 1 в БО прервана. Записано блоков: 1 из 11.\n"
                            "Таблица 1 в БО неполная, ее нужно записать заново."}));
  EXPECT_FALSE(TarTabForm->TarTabProgress->Visible());
  EXPECT_FALSE(TarTabForm->ActionName->Visible());
  FromUnit(Frame({100, 59, 1, 2}));
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TarTabWindow, AnswersOutsideTheirTransferOrOfTheWrongShapeChangeNothing) {
  StartOnPty();
  OpenWithDefaults();
  auto point = [](int k) { return TTarTabPoint{k, 1}; };
  // No transfer runs: an answer 60 stores nothing and asks for nothing.
  FromUnit(Block60(1, 1, point));
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(TarTabForm->TarTable1->Cells(2, 2), "5");
  Click(TarTabForm->ReadTblFromBO);
  EXPECT_EQ(Sent(), ":643C01015E\r\n");
  std::string good = Block60(1, 1, point);
  std::string badLrc = good;
  // The frame ends with two check digits and "\r\n", so the third character from the end is the
  // last check digit. It is swapped for a different one.
  badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
  std::string odd = good;
  // Characters 1 to 8 are the header, so the first digit of the points is removed and an odd
  // number of hexadecimal digits remains.
  odd.erase(9, 1);
  // One point where 32 are needed; the check byte is right, so only the length gives it away. The
  // last of the faulty frames has no block number at all.
  std::vector<Byte> shortBlock{100, 60, 1, 1, 0, 1, 0, 1};
  const std::string faulty[] = {badLrc, odd, FrameOf(shortBlock), FrameOf({100, 60, 1})};
  for (const std::string& f : faulty) {
    FromUnit(f);
    EXPECT_EQ(Sent(), "") << f;
    EXPECT_EQ(TarTabForm->TarTable1->Cells(2, 2), "5") << f;
    // The counter stays at the block being waited for. A faulty answer does not end the read, so
    // the good one sent further down is still taken and brings the request for block 2.
    EXPECT_EQ(TarTabForm->TarTabBlockCounter, 1) << f;
  }
  // A stray answer 59 during the read is not a write.
  FromUnit(Frame({100, 59, 1, 1}));
  EXPECT_EQ(Sent(), "");
  FromUnit(good);
  EXPECT_EQ(Sent(), ":643C01025D\r\n");
  EXPECT_EQ(TarTabForm->TarTabBlockCounter, 2);
  // A press starts over from block 1.
  Click(TarTabForm->ReadTblFromBO);
  EXPECT_EQ(Sent(), ":643C01015E\r\n");
  // One block had been taken before the press, so position 0 shows that the earlier progress is
  // dropped along with the earlier request.
  EXPECT_EQ(TarTabForm->TarTabProgress->GetPosition(), 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(TarTabWindow, TheSignatureCoversWhatTheWriteSends) {
  StartOnPty();
  OpenWithDefaults();
  TarTabForm->TarTabPageControl->SetActivePageIndex(3);
  Click(TarTabForm->SignTarTab);
  EXPECT_EQ(Sent(), ":643D045B\r\n");
  const TTarTableFile file = ParseTarTableFile(DefaultTarTableText());
  const auto image = TarTabImage(kVolumeInTens, file.Points);
  // The expected value comes from the default file's text by way of TarTabImage, so the cells, the
  // box and the image layout must all agree for the window to reach the same number.
  const int crc = Crc16(image.data(), kTarTabImageBytes);
  EXPECT_EQ(TarTabForm->TarTabSignature, crc);
  // Sends the unit's signature high byte first and returns the one message shown. Any other number
  // of messages comes back as a count such as "<0>", so a missing or doubled message fails the
  // comparison with its number visible.
  auto answer = [&](int unit) {
    FromUnit(Frame({100, 61, 4, static_cast<Byte>(unit >> 8), static_cast<Byte>(unit & 0xFF)}));
    std::vector<AnsiString> shown = Shown();
    return shown.size() == 1 ? AnsiToUtf8(shown[0]) : "<" + std::to_string(shown.size()) + ">";
  };
  EXPECT_EQ(answer(crc), "Сигнатура совпадает");
  EXPECT_EQ(answer(crc), "Сигнатура совпадает");
  // Flipping the lowest bit is the smallest difference there can be, and it must be enough for a
  // mismatch.
  EXPECT_EQ(answer(crc ^ 1), "Сигнатура не совпадает");
  // Row 1's volume is part of point 1 on the wire, so it is part of the signature.
  TarTabForm->TarTable4->SetCells(2, 1, "5");
  Click(TarTabForm->SignTarTab);
  Sent();
  // The window's own signature is computed at the click, before any answer comes, so it already
  // differs here. The unit's unchanged value then no longer matches.
  EXPECT_NE(TarTabForm->TarTabSignature, crc);
  EXPECT_EQ(answer(crc), "Сигнатура не совпадает");
  // The box is the marker.
  TarTabForm->TarTable4->SetCells(2, 1, "0");
  TarTabForm->VolMore65535_4->SetChecked(false);
  Click(TarTabForm->SignTarTab);
  Sent();
  const auto litres = TarTabImage(kVolumeInLitres, file.Points);
  // The points are the same as at first; only the leading two bytes change, from 00 64 to 03 E8,
  // and the signature has to follow them.
  EXPECT_EQ(TarTabForm->TarTabSignature, Crc16(litres.data(), kTarTabImageBytes));
}

}  // namespace
