// The connection table and main constants window against the unit simulator: every button with its
// question, the files and requests byte for byte, the unit's copy read back into the grids and the
// signatures compared.
#include <fstream>

#include "UnitFixture.h"
#include "windows/ConstBO.h"

namespace {

using namespace e2e;

class ConstBOWithUnit : public ConsoleWithUnit {
 protected:
  // Binary mode keeps the \r\n pairs, so the tests can compare files byte for byte; a file that
  // cannot be opened reads as an empty string.
  std::string File(const char* name) const {
    std::ifstream in(work_ + "/Служебные/Константы БО/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ConstBOWithUnit, BlocksWrittenReadBackAndSigned) {
  Start({"--state", dir_ + "/unit.state"});
  MainForm->MMConnstBO->Click();
  ASSERT_TRUE(RunUntil([] { return ConstBOForm->Visible(); }, kPatienceMs));
  EXPECT_EQ(dialogs.size(), 4u);  // two folders, two files, all agreed to
  // Marks the four opening dialogs as consumed, so that the Next and NextDialog calls below begin
  // with the first question of the write.
  taken = dialogs.size();

  // Const_BO counts its rows from 0 with no heading row: row 8 is the ninth value of the block and
  // of the file.
  ConstBOForm->Const_BO->SetCells(1, 8, "2,25");
  ConstBOForm->Const_BO->SetCells(1, 1, "2500");
  ConstBOForm->WriteConstBO->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Записать основные константы в БО?",
                                               "Таблица основных констант записана в БО"}));
  // After address 64 and code 41 come ten two-byte values, high byte first: 2500 is 09C4, and 2,25
  // travels in hundredths as 225, 00E1. The closing 41 is the LRC: the bytes before it sum to 2BF,
  // and BF + 41 = 100.
  EXPECT_TRUE(Received(":6441010009C400010001003C002D0000000000E1000041\r\n"));
  EXPECT_EQ(File("ConstBO.txt"), "256;\r\n2500;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n2,25;\r\n0;\r\n");
  // The unit keeps the data bytes alone, without address, code or LRC.
  EXPECT_EQ(Stored("const-bo"), "010009C400010001003C002D0000000000E10000");
  ConstBOForm->SignBO->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура совпадает");
  // Only the grid changes here, not the file or the unit, so the mismatch shows that the signature
  // is taken from the grid's current cells.
  ConstBOForm->Const_BO->SetCells(1, 1, "2501");
  ConstBOForm->SignBO->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура не совпадает");
  // Read back: the unit's copy replaces the edit and is saved ("Да").
  ConstBOForm->ReadConstBO->Click();
  EXPECT_EQ(Next(3), (std::vector<std::string>{"Прочитать основные константы из БО?",
                                               "Таблица основных констант прочитана БО",
                                               "Сохранить таблицу основных в файле?"}));
  EXPECT_EQ(ConstBOForm->Const_BO->Cells(1, 1), "2500");
  EXPECT_EQ(ConstBOForm->Const_BO->Cells(1, 8), "2,25");

  ConstBOForm->TableConnection->SetCells(1, 3, "17");
  ConstBOForm->TableConnection->SetCells(2, 3, "9");
  ConstBOForm->WriteTableConnection->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Записать таблицу в БО?", "Таблица подключений успешно записана в БО"}));
  // One byte per cell, in pairs by row: 17 and 9 of row 3 go out as 11 09. Row 0 is not part of
  // the data.
  EXPECT_TRUE(Received(":643E0101020211090404050506060707080802\r\n"));
  EXPECT_EQ(File("ConnectionTable.txt"), "1; 1;\r\n2; 2;\r\n17; 9;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");
  EXPECT_EQ(Stored("connection"), "01010202110904040505060607070808");
  ConstBOForm->ReadSignaturesConnectionTable->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура совпадает");
  // An unsaved edit that the read must overwrite; without it the 17 expected below could simply be
  // left over.
  ConstBOForm->TableConnection->SetCells(1, 3, "3");
  ConstBOForm->ReadTableConnection->Click();
  EXPECT_EQ(Next(3), (std::vector<std::string>{"Прочитать таблицу из БО?", "Таблица подключений прочитана из БО",
                                               "Сохранить таблицу подключений в файле?"}));
  EXPECT_EQ(ConstBOForm->TableConnection->Cells(1, 3), "17");

  // A value outside its field goes nowhere.
  const std::size_t requests = Requests().size();
  // 300 exceeds the single byte a cell has in the request, whose largest value is 255.
  ConstBOForm->TableConnection->SetCells(1, 5, "300");
  ConstBOForm->WriteTableConnection->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{
                         "Записать таблицу в БО?",
                         "Канал 5, Адрес датчика: значение 300 вне допустимого диапазона. Запись отменена."}));
  // Gives a request sent late time to reach the log before the count is compared.
  RunFor(300);
  EXPECT_EQ(Requests().size(), requests);
  EXPECT_EQ(File("ConnectionTable.txt"), "1; 1;\r\n2; 2;\r\n17; 9;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");

  // "Нет" after a read reloads that block's file alone: the table keeps its unsaved edit.
  std::ofstream(work_ + "/Служебные/Константы БО/ConstBO.txt", std::ios::binary)
      << "256;\r\n2700;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n0,45;\r\n0;\r\n";
  buttonFor["Сохранить таблицу основных в файле?"_a] = "BtnNo";
  ConstBOForm->ReadConstBO->Click();
  EXPECT_EQ(Next(3), (std::vector<std::string>{"Прочитать основные константы из БО?",
                                               "Таблица основных констант прочитана БО",
                                               "Сохранить таблицу основных в файле?"}));
  // 2700 and 0,45 exist only in the file just replaced; the unit still holds 2500 and 2,25, so
  // these cells must come from the file.
  EXPECT_EQ(ConstBOForm->Const_BO->Cells(1, 1), "2700");
  EXPECT_EQ(ConstBOForm->Const_BO->Cells(1, 8), "0,45");
  // Reloading the connection file as well would have put back its 5.
  EXPECT_EQ(ConstBOForm->TableConnection->Cells(1, 5), "300");
}

}  // namespace
