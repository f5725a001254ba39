// The relay outputs window against the unit simulator: the default table made at the first opening,
// an edited table written and kept by the unit, signed, read back ("Нет" reloading the file, "Да"
// keeping the unit's copy), and the port timers around the file.
#include <fstream>

#include "UnitFixture.h"
#include "windows/RelaySettings.h"

namespace {

using namespace e2e;

class RelayWithUnit : public ConsoleWithUnit {
 protected:
  std::string FileText() const {
    return ReadText(work_ + "/Служебные/Константы БО/RelaySettings.tbl");
  }
  static TAdvStringGrid* Grid() { return RelaySettingsForm->RelaySettingsGrid; }
};

TEST_F(RelayWithUnit, WrittenSignedAndReadBackWithTheFileKeptOrReloaded) {
  Start({"--state", dir_ + "/unit.state"});
  // The first opening offers the default table; the reader was off before and stays off.
  MainForm->RSTimer->SetEnabled(false);
  MainForm->MMRelaySettings->Click();
  EXPECT_EQ(Next(1), (std::vector<std::string>{
                         "Файл настроек RelaySettings.tbl не найден. Загрузить значения по умолчанию?"}));
  ASSERT_TRUE(RunUntil([] { return RelaySettingsForm->Visible(); }, kPatienceMs));
  EXPECT_FALSE(MainForm->RSTimer->GetEnabled());
  EXPECT_TRUE(MainForm->GetRSListTimer->GetEnabled());
  EXPECT_EQ(RelaySettingsForm->Caption(), "Настройка РЕЛЕ"_a);
  MainForm->RSTimer->SetEnabled(true);
  EXPECT_NE(FileText().find(Utf8ToAnsi("2,8,Не используется.\r\n3,8,Лог 1\r\n")), std::string::npos);

  Grid()->SetCells(2, 2, "Канал 3 \"Максимум\""_a);
  Grid()->SetCells(3, 2, "Лог 0"_a);
  Grid()->SetCells(2, 7, "Канал 8 \"Пар\""_a);
  RelaySettingsForm->btnWriteRelaySettings->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Записать настройки РЕЛЕ в БО?", "Настройки выходов РЕЛЕ записаны в БО"}));
  EXPECT_TRUE(Received(":6444802380808080C8806D\r\n"));
  EXPECT_EQ(Stored("relays"), "802380808080C880");
  EXPECT_TRUE(MainForm->RSTimer->GetEnabled());
  EXPECT_TRUE(MainForm->GetRSListTimer->GetEnabled());
  RelaySettingsForm->btnReadSignaturesRelaySettings->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура совпадает");
  Grid()->SetCells(3, 1, "Лог 0"_a);
  RelaySettingsForm->btnReadSignaturesRelaySettings->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура не совпадает");

  // Read with "Нет": the file (edited by hand meanwhile) comes back instead of the unit's copy.
  buttonFor["Сохранить настройки в файле?"_a] = "BtnNo";
  std::string file = FileText();
  const std::string unitRow = Utf8ToAnsi("2,2,Канал 3 \"Максимум\"");
  ASSERT_NE(file.find(unitRow), std::string::npos);
  file.replace(file.find(unitRow), unitRow.size(), Utf8ToAnsi("2,2,Канал 4 \"Минимум\""));
  std::ofstream(work_ + "/Служебные/Константы БО/RelaySettings.tbl", std::ios::binary) << file;
  RelaySettingsForm->btnReadRelaySettings->Click();
  EXPECT_EQ(Next(3), (std::vector<std::string>{"Прочитать настройки РЕЛЕ из БО?", "Настройки выходов РЕЛЕ прочитаны из БО",
                                               "Сохранить настройки в файле?"}));
  EXPECT_TRUE(Received(":644557\r\n"));
  EXPECT_TRUE(RunUntil([&] { return Grid()->Cells(2, 2) == "Канал 4 \"Минимум\""_a; }, kPatienceMs))
      << AnsiToUtf8(Grid()->Cells(2, 2));
  EXPECT_EQ(Grid()->Cells(3, 1), "Лог 1"_a);
  // The unit's copy differs from the file once the unit is written again; "Да" keeps it.
  Grid()->SetCells(2, 5, "Канал 1 \"Авар. максимум\""_a);
  RelaySettingsForm->btnWriteRelaySettings->Click();
  Next(2);
  Grid()->SetCells(2, 5, "Не используется."_a);
  buttonFor.clear();
  RelaySettingsForm->btnReadRelaySettings->Click();
  Next(3);
  RunFor(200);
  EXPECT_EQ(Grid()->Cells(2, 5), "Канал 1 \"Авар. максимум\""_a);
  EXPECT_NE(FileText().find(Utf8ToAnsi("2,5,Канал 1 \"Авар. максимум\"\r\n")), std::string::npos);
  EXPECT_EQ(Stored("relays"), "803480809180C880");
}

}  // namespace
