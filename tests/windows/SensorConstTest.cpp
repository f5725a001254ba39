// The channel and sensor constants window: the conversions of both blocks, the opening from the
// files, every request as exact bytes, the refusals that send nothing, the answers and their sheet.
#include <filesystem>
#include <fstream>

#include "WindowsFixture.h"
#include "platform/forms/MsgBox.h"
#include "windows/NumberedComponents.h"
#include "windows/WriteReadSensorConst.h"

namespace {

// A sensor text is multiplied by the scale of its row and cut toward zero: in row 8 "1,239"
// becomes 123,9 and then 123, in row 9 "-3701,9" becomes -3701. Cutting must not act on a bare
// binary product: 0.29 * 100 is 28.999999999999996 in double, and row 7 still has to give 29.
TEST(SensorConstCells, WireValuesOfBothBlocks) {
  struct Case {
    int row;
    const char* text;
    // An empty value means that the text is not a usable number. The range is a separate question:
    // "-5" in row 12 converts to -50, and SensorConstFits refuses it afterwards.
    std::optional<Int64> wire;
  };
  // Grid texts take the decimal comma, so "2.78" is no number here, although the default files are
  // written with dots. "1E20" is a number but lies past the range of Int64.
  const Case sensor[] = {
      {0, "17", 17},        {4, "2,78", 2780},    {6, "1,0023", 10023}, {7, "0,29", 29},
      {12, "-5", -50},      {8, "2,25", 225},     {8, "1,239", 123},    {9, "3701,9", 3701},
      {9, "-3701,9", -3701}, {20, "0,002", 2},    {1, "6553,5", 65535}, {0, "abc", std::nullopt},
      {1, "", std::nullopt}, {4, "2.78", std::nullopt}, {22, "1E20", std::nullopt},
  };
  for (const Case& c : sensor) EXPECT_EQ(SensorConstWireValue(c.row, c.text), c.wire) << c.row << " " << c.text;
  // Channel constants are whole numbers without a scale. "1,5" is therefore refused and not cut to
  // 1, while -1 converts and is left for ChannelConstFits to refuse.
  EXPECT_EQ(ChannelConstWireValue("100000"), 100000);
  EXPECT_EQ(ChannelConstWireValue("-1"), -1);
  EXPECT_EQ(ChannelConstWireValue("1,5"), std::nullopt);
  EXPECT_EQ(ChannelConstWireValue(""), std::nullopt);
  EXPECT_EQ(ChannelConstWireValue(" 150 "), 150);
  // "$10" is hexadecimal 16 in Delphi's StrToInt; in a grid cell it has to count as no number.
  EXPECT_EQ(ChannelConstWireValue("$10"), std::nullopt);
  EXPECT_EQ(SensorConstWireValue(4, " 2,78 "), 2780);

  // Row 4 has three bytes on the wire and ends at 16777215; the other rows tried have two and end
  // at 65535. The 100000 that is the default of row 4 therefore does not fit row 3.
  struct Fit {
    int row;
    Int64 value;
    bool fits;
  };
  // The unit keeps every field unsigned: a negative value would come back as another.
  const Fit fits[] = {{4, 16777215, true}, {4, 16777216, false}, {4, 0, true},    {4, -1, false},
                      {0, 65535, true},    {0, 65536, false},    {8, 0, true},    {8, -1, false},
                      {3, 100000, false}};
  for (const Fit& f : fits) EXPECT_EQ(ChannelConstFits(f.row, f.value), f.fits) << f.row << " " << f.value;
  // No row is passed: the sensor fields share one limit, applied to the scaled wire value and not
  // to the text. "6553,6" in row 12 becomes 65536 and is one too many.
  EXPECT_TRUE(SensorConstFits(65535));
  EXPECT_TRUE(SensorConstFits(0));
  EXPECT_FALSE(SensorConstFits(70000));
  EXPECT_FALSE(SensorConstFits(-1));
}

TEST(SensorConstCells, TextsFromTheUnitAndFromTheFile) {
  struct Wire {
    int row;
    Word wire;
    const char* text;
  };
  // The reverse of the scaling, with the word read as unsigned: 0xFFCE is 65486, which row 12
  // shows as "6548,6". Taken as signed it would be -50 and show as "-5". 0x2727 is 10023, in row 6
  // "1,0023".
  const Wire wires[] = {{6, 0x2727, "1,0023"}, {12, 0xFFCE, "6548,6"}, {0, 17, "17"},   {8, 225, "2,25"},
                        {4, 2780, "2,78"},     {9, 65535, "65535"},    {23, 0, "0"},    {20, 2, "0,002"}};
  for (const Wire& w : wires) EXPECT_EQ(SensorConstCellText(w.row, w.wire), w.text) << w.row << " " << w.wire;
  struct File {
    int row;
    float value;
    const char* text;
  };
  // Values from a file are floats, so the nearest float to 2.78 must still show as "2,78". Five
  // significant digits do this, as "1,2346E5" for 123456.7 shows. Row 9 is cut to a whole number,
  // and row 26 shows 15 digits, where the rounding of the float itself comes to light.
  const File files[] = {{4, 2.78f, "2,78"},          {0, 17.0f, "17"},        {9, 3701.9f, "3701"},
                        {9, -3701.9f, "-3701"},      {6, 1.0023f, "1,0023"},  {20, 0.002f, "0,002"},
                        {1, 123456.7f, "1,2346E5"}, {24, 1e-6f, "1E-006"},   {12, 215.8f, "215,8"},
                        {26, 1e30f, "1,00000001504747E30"}};
  for (const File& f : files) EXPECT_EQ(SensorConstFileText(f.row, f.value), f.text) << f.row << " " << f.value;
}

// The tests start the program themselves, with StartConsole or StartOnPty, before they call Open,
// because SensorConstForm is used there. StartOnPty is for tests that look at the bytes sent or
// feed answers from the unit.
class SensorConstWindow : public WindowsTest {
 protected:
  std::string Folder() const { return work_ + "/Служебные/Константы датчиков"; }
  // Gives an empty string for a file that cannot be opened.
  std::string Read(const std::string& name) const {
    std::ifstream in(Folder() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Folder() + "/" + name, std::ios::binary) << bytes;
  }
  // The folders and the connection table made, the window opened agreeing to every file question.
  // Answers: those of the questions, in order, then "Да" to every other.
  void Open(const std::string& table = kTable, std::initializer_list<int> first = {}) {
    std::filesystem::create_directories(work_ + "/Служебные/Константы БО");
    std::filesystem::create_directories(Folder());
    // Written anew on each call, so a test can reopen the window with another table.
    std::ofstream(work_ + "/Служебные/Константы БО/ConnectionTable.txt", std::ios::binary) << table;
    answers.assign(first);
    // Sixteen covers the most that can be missing: a channel and a sensor file for each of eight
    // sheets, as the folders and the table are already there. What remains is cleared below, so
    // that no later question is agreed to by a leftover.
    answers.insert(answers.end(), 16, MsgResultYes);
    ASSERT_TRUE(SensorConstForm->LoadSensorConstForm());
    SensorConstForm->Show();
    Pump();
    answers.clear();
    messages.clear();
  }
  // The buttons act on the active sheet, so this decides which sensor address or sheet number the
  // next request carries.
  static void ToSheet(int index) { SensorConstForm->PageControlSens->SetActivePageIndex(index); }
  // The text and caption of the platform's message box, answered with Enter once it is shown.
  void AnswerMessageBox() {
    // Has to be set up before the click that opens the box, since the click does not return until
    // the box is closed.
    Then([this] {
      TCustomForm* box = Screen->ActiveForm();
      auto* text = box ? dynamic_cast<TControl*>(box->FindComponent("Message")) : nullptr;
      // Without a box the placeholder text is recorded, and the test fails on a readable
      // comparison rather than on a null pointer.
      boxes.push_back({text ? text->Caption() : AnsiString("<no box>"), box ? box->Caption() : AnsiString(), 0});
      Key(VK_RETURN);
    });
  }

  // Channel k has sensor k, so sheet index i works with the files of sensor i + 1.
  static constexpr const char* kTable = "1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n";
  // What the platform's own message box showed, kept apart from messages, the list of the scripted
  // dialogs.
  std::vector<TMessage> boxes;
};

// The channel file as the window creates it. Tests compare with it to show that a file was made,
// or that it was left alone.
const char kDefaultChannel[] = "100;\r\n3000;\r\n3200;\r\n200;\r\n100000;\r\n3500;\r\n50;\r\n5050;\r\n5050;\r\n";

TEST_F(SensorConstWindow, TheSheetsOpenFromTheirOwnFiles) {
  StartConsole({{"AdrBO", "100"}});
  // The captions of every grid before anything is loaded.
  EXPECT_EQ(SensorConstForm->ChannelGrid(7)->Cells(0, 6), Utf8ToAnsi("Х расстояние от основного датчика до дна"));
  EXPECT_EQ(SensorConstForm->SensorGrid(0)->Cells(0, 15), Utf8ToAnsi("L01 длина элктрода осн датчика"));
  EXPECT_EQ(SensorConstForm->Sheet(3)->Caption(), Utf8ToAnsi("Не определен"));
  // Channel 1 without a sensor, channel 2 with sensor 17 whose files differ, the rest defaults.
  std::filesystem::create_directories(Folder());
  Write("ChannelConst_17.txt", "1;\r\n2;\r\n3;\r\n4;\r\n5;\r\n6;\r\n7;\r\n8;\r\n9;\r\n");
  // Two lines where a sensor file needs 28, which makes it damaged rather than missing.
  Write("SensorConst_17.txt", "23;\r\n1,5;\r\n");
  // Sheet 2's sensor file is damaged: its question comes first and is declined.
  Open("0; 1;\r\n17; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n", {MsgResultNo});
  // Address 0 in the table means that the channel has no sensor: the caption says so, the cells
  // stay empty, and no file with the number 0 is created.
  EXPECT_EQ(SensorConstForm->Sheet(0)->Caption(), Utf8ToAnsi("Не определен"));
  EXPECT_EQ(SensorConstForm->AddressLabel(0)->Caption(), Utf8ToAnsi("Адрес датчика не определен"));
  EXPECT_EQ(Column(SensorConstForm->ChannelGrid(0), 1, 0, 8), std::vector<AnsiString>(9, ""));
  EXPECT_EQ(SensorConstForm->Sheet(1)->Caption(), Utf8ToAnsi("Адрес 17"));
  EXPECT_EQ(SensorConstForm->AddressLabel(1)->Caption(), Utf8ToAnsi("Адрес датчика 17"));
  // The channel file of sensor 17 is good and is shown, although the sensor file of the same sheet
  // is refused: the two are loaded independently.
  EXPECT_EQ(Column(SensorConstForm->ChannelGrid(1), 1, 0, 8),
            Texts({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  // Sensor 17's file has two lines: declined, its sheet shows none of another file's values.
  EXPECT_EQ(Column(SensorConstForm->SensorGrid(1), 1, 0, 27), std::vector<AnsiString>(28, ""));
  // Declining leaves the damaged file as it was, byte for byte.
  EXPECT_EQ(Read("SensorConst_17.txt"), "23;\r\n1,5;\r\n");
  EXPECT_EQ(Column(SensorConstForm->ChannelGrid(2), 1, 0, 8),
            Texts({"100", "3000", "3200", "200", "100000", "3500", "50", "5050", "5050"}));
  // The default file has 2.780 with a dot; the grid shows the value in its own form, with a comma
  // and without the last zero.
  EXPECT_EQ(Column(SensorConstForm->SensorGrid(7), 1, 0, 8),
            Texts({"17", "0", "0", "0", "2,78", "0,05", "1,0023", "0,95", "7,23"}));
  EXPECT_EQ(Read("ChannelConst_8.txt"), kDefaultChannel);
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/ChannelConst_0.txt"));

  // Reopened after channel 2 lost its sensor: sheet 2 keeps what it showed, unsaved edits elsewhere
  // are read over.
  SensorConstForm->ChannelGrid(2)->SetCells(1, 0, "999");
  Open("0; 1;\r\n0; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");
  EXPECT_EQ(SensorConstForm->Sheet(1)->Caption(), Utf8ToAnsi("Адрес 17"));
  // The 9 comes from the earlier opening. A sheet whose address has become 0 is passed over, not
  // cleared, while the 999 typed into sheet index 2 gives way to the 100 in its file.
  EXPECT_EQ(SensorConstForm->ChannelGrid(1)->Cells(1, 8), "9");
  EXPECT_EQ(SensorConstForm->ChannelGrid(2)->Cells(1, 0), "100");
}

TEST_F(SensorConstWindow, WithoutTheConnectionTableTheWindowCloses) {
  StartConsole({{"AdrBO", "100"}});
  MainForm->MMConstSens->Click();
  Pump();
  EXPECT_FALSE(SensorConstForm->Visible());
  // No answer is scripted, so the first question counts as declined. The loader's closing message
  // comes next, then the two of the window itself, which is hidden again.
  EXPECT_EQ(Shown(), Texts({"Папка Служебные отстутвует. Создать ее?",
                            "Место хранения констант не определено. Работа с константами не возможна",
                            "Закрытие формы", "Ошибка. Работа с константами невозможна"}));
  // Agreed to: three folders, the table and the sixteen files.
  answers.assign(20, MsgResultYes);
  MainForm->MMConstSens->Click();
  Pump();
  EXPECT_TRUE(SensorConstForm->Visible());
  // Shown emptied the list above, so these are the messages of the second opening alone: the
  // twenty questions and nothing besides.
  EXPECT_EQ(messages.size(), 20u);
  Click(SensorConstForm->CloseBtn);
  EXPECT_FALSE(SensorConstForm->Visible());
}

TEST_F(SensorConstWindow, ACaptionTooLongForItsColumnEndsInDots) {
  // The caption columns keep their widths, so a long caption ("Х расстояние от основного датчика
  // до дна") cannot show whole in its one-line row: its grid marks the cut with an ellipsis.
  StartConsole({{"AdrBO", "100"}});
  // Counts the captions that do not fit, so that the test cannot pass just because none was found.
  int tooLong = 0;
  for (int i = 0; i < 8; ++i)
    for (TAdvStringGrid* g : {SensorConstForm->ChannelGrid(i), SensorConstForm->SensorGrid(i)}) {
      // Text is measured in the canvas's current font, so it first has to be the one that the
      // fixed column is drawn with.
      g->Canvas()->Font()->Assign(g->GetFixedFont());
      for (int row = 0; row < g->RowCount(); ++row) {
        // A caption counts as whole when 4 pixels of its column remain beside it.
        if (g->Canvas()->TextWidth(g->Cells(0, row)) + 4 <= g->ColWidths(0)) continue;
        ++tooLong;
        EXPECT_TRUE(g->GetEnhTextSize()) << g->Name() << " row " << row << " is cut without a mark";
      }
    }
  // Two captions are known to be too long on each of eight sheets, which makes 16.
  EXPECT_GE(tooLong, 8 * 2) << "the channel caption of row 6 and the sensor caption of row 8 at least";
}

TEST_F(SensorConstWindow, EveryRequestGoesOutAsExactBytes) {
  StartOnPty();
  Open();
  struct Case {
    // A pointer to a member lets the table name a button and the loop click it on the form.
    TAdvGlowButton* TSensorConstForm::*button;
    const char* question;  // null: none asked
    int sheet;
    const char* frame;
  };
  using F = TSensorConstForm;
  // A frame is a colon, two hex digits a byte, and CR LF. In ":64360165" the bytes are 100, 54 and
  // sensor 1; the last, 65, is the check byte that brings the sum 64 + 36 + 01 = 9B up to 100 in
  // hex. In the channel block 0064 is 100 and 0186A0, three bytes long, is 100000. The signature
  // requests carry the sheet index, hence 02 on sheet index 2 and 00 on sheet 0, where the others
  // carry the sensor address.
  const Case cases[] = {
      {&F::BtnWriteConstChannel1, "Записать константы канала в БО?", 0,
       ":64350100640BB80C8000C80186A00DAC003213BA13BA3F\r\n"},
      {&F::BtnReadConstChannel1, nullptr, 0, ":64360165\r\n"},
      {&F::BtnSignaturesConstChannel1, nullptr, 2, ":64370263\r\n"},
      {&F::WriteConstSens1Btn, "Записать константы датчика в БО?", 0,
       ":64380111000000000000000ADC00322727005F02D30E750F190E5C086E08C708BE07F805E403A100C80708000200"
       "1E00490032001202E400C800050000D5\r\n"},
      {&F::ReadConstSens1Btn, nullptr, 0, ":64390162\r\n"},
      {&F::SegnaturesConstSens1Btn, nullptr, 0, ":643A0062\r\n"},
  };
  for (const Case& c : cases) {
    ToSheet(c.sheet);
    if (c.question) {
      (SensorConstForm->*c.button)->Click();
      // The first click finds no scripted answer, so its question counts as declined and nothing
      // may go out. The second click is agreed to.
      EXPECT_EQ(Sent(), "") << c.frame;
      EXPECT_EQ(Shown(), Texts({c.question}));
      answers = {MsgResultYes};
    }
    (SensorConstForm->*c.button)->Click();
    EXPECT_EQ(Sent(), c.frame);
    EXPECT_EQ(Shown().size(), c.question ? 1u : 0u) << c.frame;
  }
  // The signature buttons store the grid's own signature, ready to be compared with the unit's
  // answer. The sheets hold the same defaults, so the values do not depend on the sheet chosen.
  EXPECT_EQ(SensorConstForm->ChannelSignature, 0x0D13);
  EXPECT_EQ(SensorConstForm->SensorSignature, 0xA4A1);
  // The buttons of every sheet run the same handlers on their own sheet.
  ToSheet(5);
  Numbered<TAdvGlowButton>(SensorConstForm, "ReadConstSens", 6, "Btn")->Click();
  // The button numbered 6 belongs to sheet index 5, which has sensor 6.
  EXPECT_EQ(Sent(), Frame({100, 57, 6}));
}

TEST_F(SensorConstWindow, ValuesAndFilesAsTheUnitTakesThem) {
  StartOnPty();
  Open();
  ToSheet(3);
  TAdvStringGrid* channel = SensorConstForm->ChannelGrid(3);
  // Values at the bounds of their fields.
  channel->SetCells(1, 0, "0");
  channel->SetCells(1, 4, "16777215");
  channel->SetCells(1, 8, "65535");
  answers = {MsgResultYes};
  SensorConstForm->BtnWriteConstChannel1->Click();
  // The largest values fill their fields with FF: three bytes for 16777215 in row 4, two for 65535
  // in row 8. The third byte, 4, is the sensor address of sheet index 3.
  EXPECT_EQ(Sent(), Frame({100, 53, 4, 0x00, 0x00, 0x0B, 0xB8, 0x0C, 0x80, 0x00, 0xC8, 0xFF, 0xFF, 0xFF, 0x0D, 0xAC,
                           0x00, 0x32, 0x13, 0xBA, 0xFF, 0xFF}));
  // Writing to the unit also saves the grid to the file of this sensor.
  EXPECT_EQ(Read("ChannelConst_4.txt"), "0;\r\n3000;\r\n3200;\r\n200;\r\n16777215;\r\n3500;\r\n50;\r\n5050;\r\n65535;\r\n");
  TAdvStringGrid* sensor = SensorConstForm->SensorGrid(3);
  // Scaled by their rows these become 300, 2780, 29, 65535 and 65535.
  const std::pair<int, const char*> edits[] = {{0, "300"}, {4, "2,78"}, {7, "0,29"}, {12, "6553,5"}, {27, "65535"}};
  for (const auto& [row, text] : edits) sensor->SetCells(1, row, text);
  answers = {MsgResultYes};
  SensorConstForm->WriteConstSens1Btn->Click();
  const std::string sent = Sent();
  // The frame has 62 bytes: address, code, sensor, 28 rows of two bytes, two zero bytes and the
  // check byte. Two digits for each, with the colon, CR and LF, make 127 characters.
  ASSERT_EQ(sent.size(), 2u * 62 + 3) << sent;
  // Row 0 low byte first, then rows 4, 7, 12 and 27 high byte first; the two last bytes zero.
  EXPECT_EQ(sent.substr(1, 10), "6438042C01");
  // The rows begin at character 7, after the colon and three bytes, and take four characters each,
  // so row 4 is at 7 + 16. 0ADC is 2780.
  EXPECT_EQ(sent.substr(7 + 4 * 4, 4), "0ADC");
  EXPECT_EQ(sent.substr(7 + 7 * 4, 4), "001D");
  EXPECT_EQ(sent.substr(7 + 12 * 4, 4), "FFFF");
  EXPECT_EQ(sent.substr(7 + 27 * 4, 8), "FFFF0000");
  // The file gets the texts of the grid and not the wire values, so row 4 is saved as 2,78 and not
  // as 2780.
  std::string file;
  for (const char* text : {"300", "0", "0", "0", "2,78", "0,05", "1,0023", "0,29", "7,23", "3701", "3865", "3676", "6553,5",
                           "224,7", "223,8", "2040", "1508", "929", "0,2", "1,8", "0,002", "0,03", "73", "5", "0,018",
                           "0,74", "200", "65535"})
    file += std::string(text) + ";\r\n";
  EXPECT_EQ(Read("SensorConst_4.txt"), file);
}

TEST_F(SensorConstWindow, AValueOutsideItsFieldIsRefusedAndNothingSavedOrSent) {
  StartOnPty();
  Open();
  struct Case {
    bool channel;
    int row;
    const char* text;
    const char* warning;
  };
  // The limit applies after scaling: "6,6" in row 6 is 66000, "-5" in row 12 is -50 and "6553,6"
  // there is 65536, all outside 0 to 65535. The warning quotes the text as typed, with the caption
  // of its row.
  const Case cases[] = {
      {true, 0, "70000", "Уставка минимум: значение 70000 вне допустимого диапазона. Запись отменена."},
      {true, 4, "16777216", "Vo 100% объема: значение 16777216 вне допустимого диапазона. Запись отменена."},
      {true, 8, "-1", "Коэфф. коррекции для CS2: значение -1 вне допустимого диапазона. Запись отменена."},
      {true, 2, "1,5", "Уставка авар. максимум: значение 1,5 не является числом. Запись отменена."},
      {false, 6, "6,6", "Параметр расчета Е2 (К2): значение 6,6 вне допустимого диапазона. Запись отменена."},
      {false, 12, "-5", "СК1 основного датчика: значение -5 вне допустимого диапазона. Запись отменена."},
      {false, 12, "6553,6", "СК1 основного датчика: значение 6553,6 вне допустимого диапазона. Запись отменена."},
      {false, 27, "x", "Время опроса датчика: значение x не является числом. Запись отменена."},
  };
  // The files as Open left them, to show after each case that a refused write has not touched
  // either one.
  const std::string channelFile = Read("ChannelConst_1.txt"), sensorFile = Read("SensorConst_1.txt");
  for (const Case& c : cases) {
    TAdvStringGrid* grid = c.channel ? SensorConstForm->ChannelGrid(0) : SensorConstForm->SensorGrid(0);
    // Put back at the end of the case, so that each case has a single bad cell and the warning can
    // name no other.
    const AnsiString before = grid->Cells(1, c.row);
    grid->SetCells(1, c.row, Utf8ToAnsi(c.text));
    answers = {MsgResultYes};
    (c.channel ? SensorConstForm->BtnWriteConstChannel1 : SensorConstForm->WriteConstSens1Btn)->Click();
    // Two messages, the question and then the warning: the values are checked after the user has
    // agreed.
    ASSERT_EQ(messages.size(), 2u) << c.text;
    EXPECT_EQ(messages[1].text, Utf8ToAnsi(c.warning));
    EXPECT_EQ(messages[1].caption, Utf8ToAnsi("Сообщение системы"));
    EXPECT_EQ(messages[1].kind, MsgKindWarning);
    messages.clear();
    // A signature is refused the same way and keeps the stored one.
    int& stored = c.channel ? SensorConstForm->ChannelSignature : SensorConstForm->SensorSignature;
    // A marker: a refused request must not replace the signature kept from an earlier one.
    stored = 1234;
    (c.channel ? SensorConstForm->BtnSignaturesConstChannel1 : SensorConstForm->SegnaturesConstSens1Btn)->Click();
    // A signature request asks nothing, so the refusal is the single message.
    ASSERT_EQ(messages.size(), 1u) << c.text;
    EXPECT_TRUE(AnsiToUtf8(messages[0].text).ends_with("Чтение сигнатуры отменено.")) << AnsiToUtf8(messages[0].text);
    EXPECT_EQ(stored, 1234);
    messages.clear();
    // Covers both clicks of the case, the write and the signature.
    EXPECT_EQ(Sent(), "") << c.text;
    EXPECT_EQ(Read("ChannelConst_1.txt"), channelFile) << c.text;
    EXPECT_EQ(Read("SensorConst_1.txt"), sensorFile) << c.text;
    grid->SetCells(1, c.row, before);
  }
}

TEST_F(SensorConstWindow, AFileThatCannotBeWrittenSendsNothing) {
  StartOnPty();
  Open();
  // Sheet 2's files' names taken by folders: the saves fail, whoever runs the test.
  for (const char* name : {"ChannelConst_2.txt", "SensorConst_2.txt"}) {
    // The file made by Open has to go first, as a folder cannot take the name of an existing file.
    std::filesystem::remove(Folder() + "/" + name);
    std::filesystem::create_directory(Folder() + "/" + name);
  }
  ToSheet(1);
  struct Case {
    TAdvGlowButton* button;
    const char* question;
    const char* file;
  };
  const Case cases[] = {{SensorConstForm->BtnWriteConstChannel1, "Записать константы канала в БО?", "ChannelConst_2.txt"},
                        {SensorConstForm->WriteConstSens1Btn, "Записать константы датчика в БО?", "SensorConst_2.txt"}};
  for (const Case& c : cases) {
    answers = {MsgResultYes};
    c.button->Click();
    // The string joined here lives until the end of the statement, so the pointer from c_str() is
    // still good when Texts copies it.
    EXPECT_EQ(Shown(), Texts({c.question, ("Невозможно создать файл " + std::string(c.file) +
                                           ". Работа с константами не возможна").c_str()}));
    // The save comes before the sending, and its failure ends the write. The unit is not given
    // constants that the file does not hold.
    EXPECT_EQ(Sent(), "") << c.file;
  }
}

TEST_F(SensorConstWindow, ASheetWithoutAValidAddressSendsNothing) {
  StartOnPty();
  Open("0; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");
  using F = TSensorConstForm;
  struct Case {
    int sheet;
    TAdvGlowButton* F::*button;
    const char* address;
  };
  // The two read buttons are refused with the same text as the writes, although it speaks of
  // writing.
  const Case cases[] = {{0, &F::BtnWriteConstChannel1, "0"}, {0, &F::BtnReadConstChannel1, "0"},
                        {0, &F::WriteConstSens1Btn, "0"},    {0, &F::ReadConstSens1Btn, "0"}};
  for (const Case& c : cases) {
    ToSheet(c.sheet);
    const std::string text =
        std::string("Используется недопустимый адрес датчика '") + c.address + "'. Запись констант отменена.";
    // The answer stays unused: the single message checked below is the warning, so the address is
    // tested before the question is asked. What is left is cleared after the loop.
    answers = {MsgResultYes};
    AnswerMessageBox();
    (SensorConstForm->*c.button)->Click();
    Pump();
    ASSERT_EQ(boxes.size(), 1u) << c.address;
    EXPECT_EQ(AnsiToUtf8(boxes[0].text), text);
    EXPECT_EQ(AnsiToUtf8(boxes[0].caption), "Диалог системы");
    boxes.clear();
    ASSERT_EQ(messages.size(), 1u) << text;
    // The same text is found twice, in the message box and in the list of messages.
    EXPECT_EQ(AnsiToUtf8(messages[0].text), text);
    EXPECT_EQ(messages[0].kind, MsgKindWarning);
    messages.clear();
    EXPECT_EQ(Sent(), "") << text;
  }
  answers.clear();
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/ChannelConst_0.txt"));
  // The signatures name the sheet: they go out (sheet 0's grids are empty, no numbers to sign).
  ToSheet(1);
  SensorConstForm->BtnSignaturesConstChannel1->Click();
  // The last byte is the sheet index 1, not 2, which is the sensor of this sheet.
  EXPECT_EQ(Sent(), Frame({100, 55, 1}));
  ToSheet(0);
  SensorConstForm->SegnaturesConstSens1Btn->Click();
  EXPECT_EQ(Sent(), "");
  // The two spaces in a row are where the empty text of the cell stands. Row 0 is the first one
  // checked, so its caption is named.
  EXPECT_EQ(Shown(), Texts({"режим работы: значение  не является числом. Чтение сигнатуры отменено."}));
}

TEST_F(SensorConstWindow, AReadFillsTheSheetItWasSentFrom) {
  StartOnPty();
  // Sensors 12 and 25 differ from their channel numbers 2 and 5, so a request that sent the
  // channel instead of the address would show.
  Open("1; 1;\r\n12; 2;\r\n3; 3;\r\n4; 4;\r\n25; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");
  ToSheet(1);
  SensorConstForm->BtnReadConstChannel1->Click();
  EXPECT_EQ(Sent(), Frame({100, 54, 12}));
  // Another sheet is active when the answer arrives; the values must still go to the one the read
  // was sent from.
  ToSheet(4);
  answers = {MsgResultYes};
  // The answer repeats the sensor address 12 and then has the nine fields: 01 86 A0 is 100000, and
  // FF FF is 65535, as the fields are unsigned.
  FromUnit(Frame({100, 54, 12, 0, 1, 0, 2, 0, 3, 0, 4, 0x01, 0x86, 0xA0, 0, 6, 0, 7, 0xFF, 0xFF, 0, 9}));
  EXPECT_EQ(Shown(), Texts({"Блок констант канала получен от БО", "Сохранить константы в файле?"}));
  EXPECT_EQ(Column(SensorConstForm->ChannelGrid(1), 1, 0, 8),
            Texts({"1", "2", "3", "4", "100000", "6", "7", "65535", "9"}));
  // The sheet that was active during the answer keeps its default.
  EXPECT_EQ(SensorConstForm->ChannelGrid(4)->Cells(1, 0), "100");
  EXPECT_EQ(Read("ChannelConst_12.txt"), "1;\r\n2;\r\n3;\r\n4;\r\n100000;\r\n6;\r\n7;\r\n65535;\r\n9;\r\n");
  EXPECT_EQ(Read("ChannelConst_25.txt"), kDefaultChannel);
  // The same answer again: no read in flight, nothing changes.
  FromUnit(Frame({100, 54, 12, 0, 9, 0, 2, 0, 3, 0, 4, 0x01, 0x86, 0xA0, 0, 6, 0, 7, 0xFF, 0xFF, 0, 9}));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(SensorConstForm->ChannelGrid(1)->Cells(1, 0), "1");

  // The sensor block, "Нет": the grid keeps the unit's values, the file stays, the cache re-read.
  SensorConstForm->ReadConstSens1Btn->Click();
  EXPECT_EQ(Sent(), Frame({100, 57, 25}));
  // Row 0 comes low byte first, 0x11 and then 0x00, which is 17. The other rows are sent high byte
  // first.
  std::vector<Byte> answer = {100, 57, 25, 0x11, 0x00};
  for (int row = 1; row < 28; ++row) {
    // Most rows carry their own number, so a value put in the wrong row would be seen. Row 6 gets
    // 10023 and row 12 gets 65486.
    const Word wire = row == 6 ? 0x2727 : row == 12 ? 0xFFCE : static_cast<Word>(row);
    answer.push_back(static_cast<Byte>(wire >> 8));
    answer.push_back(static_cast<Byte>(wire));
  }
  const std::string before = Read("SensorConst_25.txt");
  // A marker that no file holds: it gives way to 17 when the file is read into the cache again.
  SensorConstCache.SetFloat(kSensorConstFirstCell, -1);
  ToSheet(0);
  std::vector<Byte> raw = answer;
  // The check byte is added by hand, and the last argument below is the index of that byte, not a
  // length.
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  FromUnit(EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1));
  EXPECT_EQ(Shown(), Texts({"Блок констант датчика получен от БО", "Сохранить константы в файле?"}));
  // The same small numbers show the scales: 1 in row 1 is "0,1", 4 in row 4 is "0,004" and 7 in
  // row 7 is "0,07".
  EXPECT_EQ(Column(SensorConstForm->SensorGrid(4), 1, 0, 7),
            Texts({"17", "0,1", "0,2", "0,3", "0,004", "0,005", "1,0023", "0,07"}));
  EXPECT_EQ(SensorConstForm->SensorGrid(4)->Cells(1, 12), Utf8ToAnsi("6548,6"));
  EXPECT_EQ(SensorConstForm->SensorGrid(4)->Cells(1, 27), "27");
  EXPECT_EQ(Read("SensorConst_25.txt"), before);
  EXPECT_EQ(SensorConstCache.Float(kSensorConstFirstCell), 17.0f);
}

TEST_F(SensorConstWindow, FaultyAnswersChangeNothing) {
  StartOnPty();
  Open();
  SensorConstForm->BtnReadConstChannel1->Click();
  SensorConstForm->ReadConstSens1Btn->Click();
  // Takes the two requests out of the way; both reads are now waiting for an answer.
  Sent();
  // After address and code come the sensor address and 28 fields of two bytes, 57 in all. Filled
  // with 1, the block also names sensor 1, the one asked for.
  std::vector<Byte> sensor(2 + 57, 1);
  sensor[0] = 100;
  sensor[1] = 57;
  // Adds a correct check byte, so a block made shorter is faulty in its length alone.
  auto frame = [](std::vector<Byte> raw) {
    raw.push_back(FrameLrc(raw.data(), raw.size()));
    return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
  };
  // The sensor address, eight fields of two bytes and one of three make 20 bytes.
  std::vector<Byte> channel(2 + 20, 1);
  channel[0] = 100;
  channel[1] = 54;
  std::string badLrc = frame(channel);
  // The third character from the end, just before CR LF, is the last digit of the check byte.
  badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
  std::string odd = frame(sensor);
  // One digit less leaves half a byte, so the text no longer splits into pairs.
  odd.erase(9, 1);
  auto shorter = [](std::vector<Byte> v) { v.pop_back(); return v; };
  const std::string faulty[] = {frame(shorter(channel)), frame(shorter(sensor)), badLrc, odd, Frame({100, 55, 0, 1}),
                                Frame({100, 58})};
  for (const std::string& a : faulty) {
    FromUnit(a);
    EXPECT_TRUE(Shown().empty()) << a;
    EXPECT_EQ(SensorConstForm->ChannelGrid(0)->Cells(1, 0), "100") << a;
    EXPECT_EQ(SensorConstForm->SensorGrid(0)->Cells(1, 0), "17") << a;
  }
  // The reads are still in flight: a good answer is taken.
  FromUnit(frame(channel));
  // Received, and the question about saving. Had a faulty answer ended the read, this block would
  // have been ignored like the repeated one in the test above.
  EXPECT_EQ(Shown().size(), 2u);
  // Row 4 is made of three bytes of 1: 65536 + 256 + 1 = 65793.
  EXPECT_EQ(SensorConstForm->ChannelGrid(0)->Cells(1, 4), "65793");
}

TEST_F(SensorConstWindow, BlocksLongerThanTheirConstantsAreTakenAndReadsEndAtTheTimeOut) {
  StartOnPty();
  Open();
  // The constants are filled with 2 and the surplus with 0xEE, so a surplus byte taken for a
  // constant would show in a cell.
  auto block = [](Byte code, int bytes, int extra) {
    std::vector<Byte> raw{100, code, 1};
    for (int i = 0; i < bytes + extra; ++i) raw.push_back(static_cast<Byte>(i < bytes ? 2 : 0xEE));
    return Frame(raw);
  };
  // Each read answered with its block and 0, 1 or 16 bytes more: the grid shows the block.
  for (int extra : {0, 1, 16}) {
    // The marks show that the grids are filled again in each round and do not just keep the values
    // of the last one.
    SensorConstForm->ChannelGrid(0)->SetCells(1, 0, "x");
    SensorConstForm->SensorGrid(0)->SetCells(1, 1, "x");
    SensorConstForm->BtnReadConstChannel1->Click();
    SensorConstForm->ReadConstSens1Btn->Click();
    Sent();
    FromUnit(block(54, kChannelBlockBytes, extra));
    FromUnit(block(57, kSensorBlockBytes, extra));
    EXPECT_EQ(Shown().size(), 4u) << extra;  // received and the save question, twice
    // Two bytes of 2 are 0x0202, which is 514; row 1 of the sensor block is scaled by ten and
    // shows "51,4".
    EXPECT_EQ(SensorConstForm->ChannelGrid(0)->Cells(1, 0), "514") << extra;
    EXPECT_EQ(SensorConstForm->ChannelGrid(0)->Cells(1, 8), "514") << extra;
    EXPECT_EQ(SensorConstForm->SensorGrid(0)->Cells(1, 1), "51,4") << extra;
    EXPECT_EQ(SensorConstForm->SensorGrid(0)->Cells(1, 27), "514") << extra;
  }
  // Reads without answer end at the time-out; the late blocks change nothing.
  SensorConstForm->BtnReadConstChannel1->Click();
  SensorConstForm->ReadConstSens1Btn->Click();
  Sent();
  Advance(4000);
  const AnsiString sensor = IntToStr(SensorConstCache.PollEntry(0));
  // Both reads run out together and share one message, with a line for each block. The address
  // comes from the first poll entry, the sensor of sheet 0.
  EXPECT_EQ(Shown(), std::vector<AnsiString>{"Истек интервал ожидания ответа от БО.\nЧтение констант канала (датчик "_a + sensor +
                                             ") из БО прервано: константы в окне не изменены.\n"
                                             "Чтение констант датчика (датчик "_a + sensor +
                                             ") из БО прервано: константы в окне не изменены."_a});
  // A mark that a late block would overwrite, if the read were still waiting.
  SensorConstForm->ChannelGrid(0)->SetCells(1, 0, "x");
  FromUnit(block(54, kChannelBlockBytes, 0));
  FromUnit(block(57, kSensorBlockBytes, 0));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(SensorConstForm->ChannelGrid(0)->Cells(1, 0), "x");
}

TEST_F(SensorConstWindow, SignaturesCompareTheGridAsItIsNow) {
  StartOnPty();
  Open();
  // Sends a signature, high byte first, and gives the one text shown. With none or several it
  // gives their number, as "<0>", so the comparison fails with a hint.
  auto answer = [&](Byte code, int crc) {
    FromUnit(Frame({100, code, 0, static_cast<Byte>(crc >> 8), static_cast<Byte>(crc & 0xFF)}));
    std::vector<AnsiString> shown = Shown();
    return shown.size() == 1 ? AnsiToUtf8(shown[0]) : std::string("<" + std::to_string(shown.size()) + ">");
  };
  SensorConstForm->BtnSignaturesConstChannel1->Click();
  Sent();
  EXPECT_EQ(answer(55, 0x0D13), "Сигнатура совпадает");
  // Unlike a block read, a signature request is not used up by its answer: the stored value stays
  // and is compared again.
  EXPECT_EQ(answer(55, 0x0D13), "Сигнатура совпадает");  // the same answer again
  EXPECT_EQ(answer(55, 0x0D12), "Сигнатура не совпадает");
  SensorConstForm->SegnaturesConstSens1Btn->Click();
  Sent();
  EXPECT_EQ(answer(58, 0xA4A1), "Сигнатура совпадает");
  // One step of row 4: the wire value goes from 2780 to 2781. The edit is not saved, so the
  // mismatch below shows that the signature is taken from the grid and not from the file.
  SensorConstForm->SensorGrid(0)->SetCells(1, 4, "2,781");
  SensorConstForm->SegnaturesConstSens1Btn->Click();
  Sent();
  EXPECT_EQ(answer(58, 0xA4A1), "Сигнатура не совпадает");
  // The write answers.
  FromUnit(Frame({100, 53, 1}));
  FromUnit(Frame({100, 56, 1}));
  // No write was requested in this test: the confirmations are reported as they come.
  EXPECT_EQ(Shown(), Texts({"Запись констант канала завершена", "Запись констант датчика завершена"}));
}

}  // namespace
