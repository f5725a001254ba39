// The channel and sensor constants window against the unit simulator: every button with its
// question, the files and requests byte for byte, the blocks the unit keeps, the unit's copies read
// back into the sheet they were asked for (whatever sheet is active when they arrive) and the
// signatures compared; a sheet without a sensor sends nothing.
#include <filesystem>
#include <fstream>

#include "UnitFixture.h"
#include "windows/WriteReadSensorConst.h"

namespace {

using namespace e2e;

class SensorConstWithUnit : public ConsoleWithUnit {
 protected:
  std::string File(const std::string& name) const {
    return ReadText(work_ + "/Служебные/Константы датчиков/" + name);
  }
  // The requests of one code sent so far.
  std::size_t RequestsOf(const char* code) const {
    std::size_t n = 0;
    for (const std::string& frame : Requests()) n += frame.compare(3, 2, code) == 0;
    return n;
  }
  // The platform's message box, recorded ("text | caption") and closed with Enter once it shows.
  void AnswerMessageBox(int tries = 0) {
    Then([this, tries] {
      TCustomForm* box = Screen->ActiveForm();
      auto* text = box ? dynamic_cast<TControl*>(box->FindComponent("Message")) : nullptr;
      if (!text) {
        if (tries < 500) AnswerMessageBox(tries + 1);
        else boxes.push_back("<no box>");
        return;
      }
      boxes.push_back(AnsiToUtf8(text->Caption()) + " | " + AnsiToUtf8(box->Caption()));
      Key(VK_RETURN);
    });
  }
  static void ToSheet(int index) { SensorConstForm->PageControlSens->SetActivePageIndex(index); }
  static std::vector<std::string> Column(TStringGrid* grid, int first, int last) {
    std::vector<std::string> out;
    for (int row = first; row <= last; ++row) out.push_back(AnsiToUtf8(grid->Cells(1, row)));
    return out;
  }

  std::vector<std::string> boxes;
};

const char kDefaultChannelFile[] = "100;\r\n3000;\r\n3200;\r\n200;\r\n100000;\r\n3500;\r\n50;\r\n5050;\r\n5050;\r\n";

TEST_F(SensorConstWithUnit, BlocksWrittenKeptSignedAndReadBackIntoTheirSheet) {
  Start({"--state", dir_ + "/unit.state"});
  // A fresh working folder: three folders, the connection table and the sixteen files, agreed to.
  MainForm->MMConstSens->Click();
  ASSERT_TRUE(RunUntil([] { return SensorConstForm->Visible(); }, kPatienceMs));
  ASSERT_EQ(dialogs.size(), 20u);
  EXPECT_EQ(AnsiToUtf8(dialogs[3].text), "Папка Константы датчиков отстутвует. Создать ее?");
  EXPECT_EQ(AnsiToUtf8(dialogs[4].text), "Файл SensorConst_1.txt отсутствует. Создать файл со значениями по умолчпнию?");
  taken = dialogs.size();
  EXPECT_EQ(AnsiToUtf8(SensorConstForm->Sheet(1)->Caption()), "Адрес 2");
  EXPECT_EQ(File("ChannelConst_2.txt"), kDefaultChannelFile);

  // The channel block of sheet 2 (sensor 2): written, kept by the unit, signed.
  ToSheet(1);
  TAdvStringGrid* channel = SensorConstForm->ChannelGrid(1);
  channel->SetCells(1, 0, "150");
  channel->SetCells(1, 4, "123456");
  channel->SetCells(1, 6, "65535");
  SensorConstForm->BtnWriteConstChannel1->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Записать константы канала в БО?", "Запись констант канала завершена"}));
  EXPECT_TRUE(Received(":64350200960BB80C8000C801E2400DACFFFF13BA13BA44\r\n"));
  EXPECT_EQ(File("ChannelConst_2.txt"), "150;\r\n3000;\r\n3200;\r\n200;\r\n123456;\r\n3500;\r\n65535;\r\n5050;\r\n5050;\r\n");
  EXPECT_EQ(Stored("channel 2"), "00960BB80C8000C801E2400DACFFFF13BA13BA");
  SensorConstForm->BtnSignaturesConstChannel1->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура совпадает");
  EXPECT_TRUE(Received(":64370164\r\n"));  // the sheet's index, not the address
  channel->SetCells(1, 0, "151");
  SensorConstForm->BtnSignaturesConstChannel1->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура не совпадает");

  // Read back while the engineer switches to sheet 6: the answer fills sheet 2 and "Да" saves it to
  // sensor 2's file.
  SensorConstForm->BtnReadConstChannel1->Click();
  ToSheet(5);
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Блок констант канала получен от БО", "Сохранить константы в файле?"}));
  EXPECT_TRUE(Received(":64360264\r\n"));
  EXPECT_EQ(Column(channel, 0, 8),
            (std::vector<std::string>{"150", "3000", "3200", "200", "123456", "3500", "65535", "5050", "5050"}));
  EXPECT_EQ(SensorConstForm->ChannelGrid(5)->Cells(1, 0), "100");
  EXPECT_EQ(File("ChannelConst_2.txt"), "150;\r\n3000;\r\n3200;\r\n200;\r\n123456;\r\n3500;\r\n65535;\r\n5050;\r\n5050;\r\n");
  EXPECT_EQ(File("ChannelConst_6.txt"), kDefaultChannelFile);

  // The sensor block of sheet 2: the fractions scaled, 6548,6 at scale 10 as its 16 bits 0xFFCE.
  ToSheet(1);
  TAdvStringGrid* sensor = SensorConstForm->SensorGrid(1);
  EXPECT_EQ(Column(sensor, 4, 7), (std::vector<std::string>{"2,78", "0,05", "1,0023", "0,95"}));
  sensor->SetCells(1, 7, "0,29");
  sensor->SetCells(1, 12, "6548,6");
  SensorConstForm->WriteConstSens1Btn->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Записать константы датчика в БО?", "Запись констант датчика завершена"}));
  EXPECT_TRUE(Received(":64380211000000000000000ADC00322727001D02D30E750F190E5CFFCE08C708BE07F805E403A100C80708000200"
                       "1E00490032001202E400C800050000BF\r\n"));
  EXPECT_EQ(Stored("sensor 2"),
            "11000000000000000ADC00322727001D02D30E750F190E5CFFCE08C708BE07F805E403A100C807080002001E0049003200"
            "1202E400C80005");
  const std::string sensorFile = File("SensorConst_2.txt");
  EXPECT_EQ(sensorFile.rfind("17;\r\n0;\r\n0;\r\n0;\r\n2,78;\r\n0,05;\r\n1,0023;\r\n0,29;\r\n", 0), 0u) << sensorFile;
  EXPECT_NE(sensorFile.find("\r\n3676;\r\n6548,6;\r\n224,7;\r\n"), std::string::npos) << sensorFile;
  SensorConstForm->SegnaturesConstSens1Btn->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура совпадает");
  EXPECT_TRUE(Received(":643A0161\r\n"));
  // Read back with "Нет": the grid shows the unit's values, the file keeps the engineer's texts.
  buttonFor["Сохранить константы в файле?"_a] = "BtnNo";
  SensorConstForm->ReadConstSens1Btn->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Блок констант датчика получен от БО", "Сохранить константы в файле?"}));
  EXPECT_EQ(AnsiToUtf8(sensor->Cells(1, 12)), "6548,6");
  EXPECT_EQ(Column(sensor, 0, 7), (std::vector<std::string>{"17", "0", "0", "0", "2,78", "0,05", "1,0023", "0,29"}));
  EXPECT_EQ(File("SensorConst_2.txt"), sensorFile);
  buttonFor.clear();

  // Channel 8 loses its sensor: reopened, its sheet keeps what it showed, and a read or a write
  // there is refused with the message box and the warning, sending nothing.
  {
    std::ofstream out(work_ + "/Служебные/Константы БО/ConnectionTable.txt", std::ios::binary);
    out << "1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n0; 8;\r\n";
  }
  SensorConstForm->CloseBtn->Click();
  EXPECT_FALSE(SensorConstForm->Visible());
  MainForm->MMConstSens->Click();
  ASSERT_TRUE(RunUntil([] { return SensorConstForm->Visible(); }, kPatienceMs));
  EXPECT_EQ(dialogs.size(), taken);  // every file there: no question
  EXPECT_EQ(AnsiToUtf8(SensorConstForm->Sheet(7)->Caption()), "Адрес 8");
  ToSheet(7);
  const std::size_t reads = RequestsOf("39"), writes = RequestsOf("35");
  const std::string refusal = "Используется недопустимый адрес датчика '0'. Запись констант отменена.";
  for (TAdvGlowButton* button : {SensorConstForm->ReadConstSens1Btn, SensorConstForm->BtnWriteConstChannel1}) {
    AnswerMessageBox();
    button->Click();
    EXPECT_EQ(AnsiToUtf8(NextDialog()), refusal);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], refusal + " | Диалог системы");
    boxes.clear();
  }
  EXPECT_EQ(dialogs.back().kind, MsgKindWarning);
  RunFor(300);
  EXPECT_EQ(RequestsOf("39"), reads);
  EXPECT_EQ(RequestsOf("35"), writes);
  EXPECT_FALSE(std::filesystem::exists(work_ + "/Служебные/Константы датчиков/ChannelConst_0.txt"));
}

}  // namespace
