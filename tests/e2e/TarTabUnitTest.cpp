// The calibration tables window against the unit simulator: two tables written block by block,
// the unit's stored copy equal to the grid, signed, read back into the grid; a read the unit leaves
// unanswered ending with the time-out; answers nobody asked for ignored.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "UnitFixture.h"
#include "platform/rtl/NumConv.h"
#include "windows/TarTab.h"

namespace {

using namespace e2e;

class TarTabWithUnit : public ConsoleWithUnit {
 protected:
  // Table n's 1408 bytes as the simulator's state file keeps them (upper-case hexadecimal).
  std::string StoredTable(int n) const {
    std::istringstream in(ReadText(dir_ + "/unit.state"));
    std::map<long, std::string> image;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string key, hex;
      long offset = 0;
      if (words >> key >> offset >> hex && key == "image") image[offset] = hex;
    }
    std::string out;
    for (long off = (n - 1) * kTarTabImageBytes; off < n * kTarTabImageBytes; off += 128) out += image[off];
    return out;
  }
  // The grid's table as the write sends it.
  static std::string GridImage(int n) {
    std::array<TTarTabPoint, kTarTabPoints> points{};
    for (int row = 1; row <= kTarTabPoints; ++row)
      points[static_cast<std::size_t>(row - 1)] = {StrToInt(TarTabForm->TableGrid(n)->Cells(1, row)),
                                                   StrToInt(TarTabForm->TableGrid(n)->Cells(2, row))};
    const auto image = TarTabImage(TarTabForm->VolumeUnitMarker(n), points);
    std::string hex;
    for (Byte b : image) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
    return hex;
  }
  void OpenWindow() {
    MainForm->MMTarTab->Click();
    ASSERT_TRUE(RunUntil([] { return TarTabForm->Visible(); }, kPatienceMs));
    EXPECT_EQ(dialogs.size(), 10u);  // two folders and eight files, all agreed to
    taken = dialogs.size();
  }
  std::size_t Count(const std::string& frame) const {
    const auto frames = Requests();
    return static_cast<std::size_t>(std::count(frames.begin(), frames.end(), frame));
  }
  std::size_t CountOf(const std::string& prefix) const {
    const auto frames = Requests();
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const std::string& f) { return f.rfind(prefix, 0) == 0; }));
  }
  // The hexadecimal image of a table file's points as the write sends them.
  static std::string FileImage(const std::string& bytes) {
    const TTarTableFile file = ParseTarTableFile(bytes);
    const auto image = TarTabImage(static_cast<int>(file.Marker), file.Points);
    std::string hex;
    for (Byte b : image) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
    return hex;
  }
  std::string TableFile(int n) const { return ReadText(work_ + "/Служебные/Градуировочные таблицы/TarTab" + std::to_string(n) + ".txt"); }

  // Back to a new unit and a working folder without service files, as at the test's start.
  void Afresh() {
    StopAll();
    for (const std::string& f : {Log(), AnswerLog(), dir_ + "/unit.state"}) std::remove(f.c_str());
    std::filesystem::remove_all(work_ + "/Служебные");
  }
  // The line faults a transfer is cut by at its k-th answer, with the first line of the message
  // that names each (the lost port's line starts so; its reason follows).
  struct TLineFault {
    const char* name;
    std::vector<std::string> options;
    std::string cause;
  };
  std::vector<TLineFault> LineFaults() const {
    return {{"a damaged answer", {"--bad-lrc-every", "1"}, "Ответ БО поврежден (ошибка контрольной суммы)."},
            {"silence", {"--drop"}, "Истек интервал ожидания ответа от БО."},
            {"an unplugged adapter", {"--unplug"}, "Связь с портом "}};
  }
  // A unit whose k-th answer of Code meets the fault, and the window open on it.
  void StartCutAt(int Code, const TLineFault& fault, int k) {
    std::vector<std::string> options{"--state", dir_ + "/unit.state", "--fault-codes", std::to_string(Code),
                                     "--fault-answers", std::to_string(k)};
    options.insert(options.end(), fault.options.begin(), fault.options.end());
    Start(options, "1");
    OpenWindow();
  }
  // The message's cause and the transfer's own lines, apart.
  static std::pair<std::string, std::string> CauseAndTransfer(const std::string& shown, const std::string& transferStart) {
    const std::size_t at = shown.find("\n" + transferStart);
    if (at == std::string::npos) return {shown, "<no transfer line>"};
    return {shown.substr(0, at), shown.substr(at + 1)};
  }
};

// The block of a table of 11 at which the fault comes, in the cases below: the first, a middle and
// the last block are cut.
const int kCutAt[] = {1, 5, 11};

// A file of tests/e2e/fixtures.
std::string Fixture(const char* name) {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  return ReadText(std::string(src ? src : ".") + "/tests/e2e/fixtures/" + name);
}

TEST_F(TarTabWithUnit, TwoTablesWrittenSignedAndReadBack) {
  Start({"--state", dir_ + "/unit.state"});
  OpenWindow();
  // The unit's own table 1 is not the console's default until it is written.
  TarTabForm->SignTarTab->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура не совпадает");
  TarTabForm->WriteTablToBo->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Сохранить таблицу в файл TarTab1.txt ?", "Таблица отправлена в БО"}));
  EXPECT_EQ(StoredTable(1), GridImage(1));
  TarTabForm->SignTarTab->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура совпадает");

  TarTabForm->TarTabPageControl->SetActivePageIndex(1);
  TAdvStringGrid* grid = TarTabForm->TarTable2;
  grid->SetCells(2, 1, "7");
  grid->SetCells(2, 100, "65535");
  grid->SetCells(1, 200, "3341");
  TarTabForm->VolMore65535_2->SetChecked(false);
  TarTabForm->WriteTablToBo->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Сохранить таблицу в файл TarTab2.txt ?", "Таблица отправлена в БО"}));
  // Eleven frames of table 2, blocks 1 to 11 in order.
  std::string blocks;
  for (const std::string& f : Requests())
    if (f.rfind(":643B02", 0) == 0) blocks += f.substr(7, 2) + " ";
  EXPECT_EQ(blocks, "01 02 03 04 05 06 07 08 09 0A 0B ");
  EXPECT_EQ(StoredTable(2), GridImage(2));
  EXPECT_EQ(StoredTable(2).substr(0, 8), "03E80007");
  EXPECT_EQ(ReadText(work_ + "/Служебные/Градуировочные таблицы/TarTab2.txt").substr(0, 20), "1000; 7;\r\n10; 5;\r\n20");
  TarTabForm->SignTarTab->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура совпадает");
  grid->SetCells(2, 300, "1");
  TarTabForm->SignTarTab->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сигнатура не совпадает");

  // The read brings the unit's copy back over the edit, and "Да" keeps it in the file.
  TarTabForm->ReadTblFromBO->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Тарировочная таблица принята из БО", "Сохранить таблицу в файл TarTab2.txt ?"}));
  EXPECT_TRUE(Received(":643C02015D\r\n"));
  EXPECT_TRUE(Received(":643C020B53\r\n"));
  EXPECT_EQ(GridImage(2), StoredTable(2));
  EXPECT_EQ(grid->Cells(2, 300), "18884");
  EXPECT_EQ(grid->Cells(1, 1), "0");
  EXPECT_FALSE(TarTabForm->TarTabProgress->Visible());

  // Answers nobody asked for through this window: a block read and a block write sent by hand.
  const std::size_t shown = dialogs.size();
  const std::size_t sent = Requests().size();
  grid->SetCells(2, 2, "11");
  const std::size_t answered = Answers().size();  // before the requests, which the unit may answer at once
  MainForm->SendTableReadRequest(2, 1);
  MainForm->SendTableSlot(0);
  ASSERT_TRUE(RunUntil([&] { return Answers().size() == answered + 2; }, kPatienceMs));
  RunFor(500);
  EXPECT_EQ(Requests().size(), sent + 2);
  EXPECT_EQ(grid->Cells(2, 2), "11");
  EXPECT_EQ(dialogs.size(), shown);
}

TEST_F(TarTabWithUnit, AReadTheUnitLeavesUnansweredEndsWithTheTimeOut) {
  Start({"--state", dir_ + "/unit.state", "--silent", "60"}, "1");
  OpenWindow();
  const AnsiString told = kTimeoutText + "\nЧтение таблицы 1 из БО прервано. Принято блоков: 0 из 11.\n"
                                         "Таблица 1 в окне не изменена."_a;
  TarTabForm->ReadTblFromBO->Click();
  EXPECT_EQ(NextDialog(), told);
  // The read ended with the time-out: no bar, no label, nothing running.
  EXPECT_FALSE(TarTabForm->TarTabProgress->Visible());
  EXPECT_FALSE(TarTabForm->ActionName->Visible());
  EXPECT_EQ(TarTabForm->Transfer(), TTarTabForm::tfNone);
  EXPECT_EQ(TarTabForm->TableGrid(1)->Cells(2, 2), "5");
  // The next press starts over from block 1.
  TarTabForm->ReadTblFromBO->Click();
  EXPECT_EQ(NextDialog(), told);
  EXPECT_EQ(Count(":643C01015E\r\n"), 2u);
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_EQ(TarTabForm->TarTabBlockCounter, 1);
}

TEST_F(TarTabWithUnit, AWriteCutByALineFaultSaysHowManyBlocksReachedTheUnit) {
  for (const TLineFault& fault : LineFaults())
    for (int k : kCutAt) {
      SCOPED_TRACE(std::string(fault.name) + " at block " + std::to_string(k));
      StartCutAt(59, fault, k);
      const std::string before = StoredTable(1);  // the unit's own table, not the file's
      ASSERT_NE(before, GridImage(1));
      TarTabForm->WriteTablToBo->Click();
      EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сохранить таблицу в файл TarTab1.txt ?");
      const auto [cause, transfer] = CauseAndTransfer(AnsiToUtf8(NextDialog()), "Запись таблицы 1");
      EXPECT_EQ(cause.substr(0, fault.cause.size()), fault.cause);
      EXPECT_EQ(transfer, "Запись таблицы 1 в БО прервана. Записано блоков: " + std::to_string(k - 1) +
                              " из 11.\nТаблица 1 в БО " + (k > 1 ? "неполная" : "может быть неполной") +
                              ", ее нужно записать заново.");
      // The unit took blocks 1..k (the k-th too: only its answer was lost) and holds its old rest.
      EXPECT_EQ(CountOf(":643B01"), static_cast<std::size_t>(k));
      const std::size_t cut = static_cast<std::size_t>(k) * 256;
      EXPECT_EQ(StoredTable(1).substr(0, cut), GridImage(1).substr(0, cut));
      EXPECT_EQ(StoredTable(1).substr(cut), before.substr(cut));
      EXPECT_EQ(TarTabForm->Transfer(), TTarTabForm::tfNone);
      EXPECT_FALSE(TarTabForm->TarTabProgress->Visible());
      Afresh();
    }
}

// A unit in active mode (as scripts/run --simulator starts it) sends its measurements by itself all
// the while, and the console polls too: neither answers the block whose answer is lost, so the
// write still ends at the time-out, and the next press writes the table whole.
TEST_F(TarTabWithUnit, AWriteCutWhileTheUnitSendsItsMeasurementsEndsAtTheTimeOut) {
  Start({"--state", dir_ + "/unit.state", "--active", "--active-period", "200", "--fault-codes", "59",
         "--fault-answers", "5", "--drop"},
        "2");
  OpenWindow();
  MainForm->MMQerryReg->Click();
  const auto measurements = [this] {
    const auto frames = Answers();
    return std::count_if(frames.begin(), frames.end(), [](const harness::TRxFrame& f) { return f.Code() == 52; });
  };
  TarTabForm->WriteTablToBo->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Сохранить таблицу в файл TarTab1.txt ?");
  const auto before = measurements();
  EXPECT_EQ(AnsiToUtf8(NextDialog(10000)), "Истек интервал ожидания ответа от БО.\n"
                                           "Запись таблицы 1 в БО прервана. Записано блоков: 4 из 11.\n"
                                           "Таблица 1 в БО неполная, ее нужно записать заново.");
  EXPECT_GE(measurements() - before, 5) << "the unit sent its measurements meanwhile";
  EXPECT_EQ(TarTabForm->Transfer(), TTarTabForm::tfNone);
  // The write is no longer under way: the next press is taken and puts the table on the unit.
  TarTabForm->WriteTablToBo->Click();
  EXPECT_EQ(Next(2), (std::vector<std::string>{"Сохранить таблицу в файл TarTab1.txt ?", "Таблица отправлена в БО"}));
  EXPECT_EQ(StoredTable(1), GridImage(1));
}

TEST_F(TarTabWithUnit, AReadCutByALineFaultLeavesTheGridAsTheFileHasIt) {
  for (const TLineFault& fault : LineFaults())
    for (int k : kCutAt) {
      SCOPED_TRACE(std::string(fault.name) + " at block " + std::to_string(k));
      StartCutAt(60, fault, k);
      const std::string file = TableFile(1);
      ASSERT_NE(StoredTable(1), FileImage(file));  // the unit's table is not the file's
      // The table of the report: the default one, read from the simulator and cut at block 5.
      ASSERT_EQ(file, Fixture("TarTab1-before-interrupted-read.txt"));
      TarTabForm->ReadTblFromBO->Click();
      const auto [cause, transfer] = CauseAndTransfer(AnsiToUtf8(NextDialog()), "Чтение таблицы 1");
      EXPECT_EQ(cause.substr(0, fault.cause.size()), fault.cause);
      EXPECT_EQ(transfer, "Чтение таблицы 1 из БО прервано. Принято блоков: " + std::to_string(k - 1) +
                              " из 11.\nТаблица 1 в окне не изменена.");
      EXPECT_EQ(CountOf(":643C01"), static_cast<std::size_t>(k));
      // Not one point of the unit's in the grid: it is the file's table, and saving it changes nothing.
      EXPECT_EQ(GridImage(1), FileImage(file));
      if (fault.cause.rfind("Связь", 0) != 0) {
        // The line is still there: the table written now is the file's, whole.
        TarTabForm->WriteTablToBo->Click();
        EXPECT_EQ(Next(2), (std::vector<std::string>{"Сохранить таблицу в файл TarTab1.txt ?", "Таблица отправлена в БО"}));
        EXPECT_EQ(StoredTable(1), FileImage(file));
      }
      EXPECT_EQ(TableFile(1), file);
      // Not the mix of blocks 1-4 from the unit and the file's rest that "Да" once saved.
      EXPECT_FALSE(TableFile(1) == Fixture("TarTab1-saved-after-interrupted-read.txt")) << "the mix saved";
      Afresh();
    }
}

}  // namespace
