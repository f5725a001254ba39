// The archive, event log and constants backup image windows against the unit simulator, opened
// directly as the disabled menu entries leave them: what the windows show and save is compared with
// the simulator's own state file, and what reached the unit with its request log.
#include <filesystem>
#include <sstream>

#include "UnitFixture.h"
#include "windows/ConstMemoryDump.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"

namespace {

using namespace e2e;

// One memory of the simulator's state file: "<name> capacity pointer wrapped" and
// "<name>-data offset hex" lines; the image has only "image offset hex" lines.
struct TSimMemory {
  int capacity = 0, writePointer = 0, wrapped = 0;
  std::vector<Byte> data;
};

std::vector<Byte> HexBytes(const std::string& hex) {
  std::vector<Byte> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<Byte>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TSimMemory MemoryOf(const std::string& stateText, const std::string& name) {
  TSimMemory m;
  const std::string dataKey = name == "image" ? "image" : name + "-data";
  std::istringstream in(stateText);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == name && name != "image") {
      words >> m.capacity >> m.writePointer >> m.wrapped;
    } else if (key == dataKey) {
      std::size_t offset = 0;
      std::string hex;
      words >> offset >> hex;
      const std::vector<Byte> bytes = HexBytes(hex);
      if (m.data.size() < offset + bytes.size()) m.data.resize(offset + bytes.size());
      std::copy(bytes.begin(), bytes.end(), m.data.begin() + static_cast<std::ptrdiff_t>(offset));
    }
  }
  return m;
}

class MemoryWindowsWithUnit : public ConsoleWithUnit {
 protected:
  std::string StatePath() const { return dir_ + "/unit.state"; }
  TSimMemory Sim(const std::string& name) const { return MemoryOf(ReadText(StatePath()), name); }
  // The state file is written after each change: wait until it shows what is expected.
  template <class F>
  bool SimShows(F done, int ms = kPatienceMs) {
    return RunUntil([&] { return done(); }, ms);
  }
  std::vector<Byte> Image() const {
    return std::vector<Byte>(frmConstMemoryDump->DumpImage.begin(), frmConstMemoryDump->DumpImage.end());
  }
  std::size_t Count(const std::string& prefix) const {
    std::size_t n = 0;
    for (const std::string& f : Requests()) n += f.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
};

TEST_F(MemoryWindowsWithUnit, TheArchiveIsReadWholeAndErased) {
  Start({"--state", StatePath(), "--archive-records", "30", "--log-records", "5"});
  Form2->Show();
  const TSimMemory unit = Sim("archive");
  ASSERT_EQ(unit.writePointer, 30 * 16);
  Form2->MSG73->Click();
  ASSERT_TRUE(RunUntil([] { return Form2->Series1->Count() == 2; }, kPatienceMs));
  EXPECT_EQ(Form2->MemoryState.Capacity, unit.capacity);
  EXPECT_EQ(Form2->MemoryState.WritePointer, unit.writePointer);
  EXPECT_EQ(Form2->Series1->YValue(0), unit.capacity - unit.writePointer);
  Form2->MSG74->Click();
  ASSERT_TRUE(RunUntil([] { return !Form2->ReadCursor.Running; }, kPatienceMs));
  ASSERT_EQ(Form2->ARC_DATA->RowCount(), 2 + 30);
  for (int k = 0; k < 30; ++k) {
    const auto cells = ArcRecordCells(unit.data.data() + 16 * k);
    for (int col = 0; col < kArcColumns; ++col)
      EXPECT_EQ(Form2->ARC_DATA->Cells(col, 2 + k), cells[static_cast<std::size_t>(col)]) << k << " " << col;
  }
  const std::vector<std::string> reads = {harness::FrameText(100, 74, {0, 0, 1, 0xE0}),
                                          harness::FrameText(100, 74, {0, 0x80, 1, 0}),
                                          harness::FrameText(100, 74, {1, 0, 1, 0x80}),
                                          harness::FrameText(100, 74, {1, 0x80, 1, 0xE0})};
  for (const std::string& r : reads) EXPECT_TRUE(Received(r)) << r;
  EXPECT_EQ(Count(":644A"), reads.size());
  EXPECT_TRUE(dialogs.empty());

  Form2->Button1->Click();
  EXPECT_EQ(NextDialog(), kDoneText);
  EXPECT_TRUE(Received(":644B51\r\n"));
  ASSERT_TRUE(SimShows([&] { return Sim("archive").writePointer == 0; }));
  Form2->MSG73->Click();
  ASSERT_TRUE(RunUntil([] { return Form2->MemoryState.WritePointer == 0; }, kPatienceMs));
  EXPECT_EQ(Form2->Series1->YValue(1), 0);
}

TEST_F(MemoryWindowsWithUnit, TheLogIsReadWholeAndCleared) {
  Start({"--state", StatePath(), "--archive-records", "3", "--log-records", "20"});
  frmLogBO->Show();
  const TSimMemory unit = Sim("log");
  ASSERT_GE(unit.writePointer, 20 * 16);
  frmLogBO->btnCMD83->Click();
  ASSERT_TRUE(RunUntil([] { return frmLogBO->Series1->Count() == 2; }, kPatienceMs));
  EXPECT_EQ(frmLogBO->MemoryState.WritePointer, unit.writePointer);
  // The archive's state in between does not change where the log read ends.
  Form2->MSG73->Click();
  ASSERT_TRUE(RunUntil([] { return Form2->MemoryState.WritePointer == 48; }, kPatienceMs));
  frmLogBO->btnCMD84->Click();
  ASSERT_TRUE(RunUntil([] { return !frmLogBO->ReadCursor.Running; }, kPatienceMs));
  const int records = unit.writePointer / 16;
  ASSERT_EQ(frmLogBO->Memo1->Lines()->Count(), records);
  for (int k = 0; k < records; ++k)
    EXPECT_EQ(frmLogBO->Memo1->Lines()->Get(k), LogRecordLine(unit.data.data() + 16 * k)) << k;
  EXPECT_TRUE(dialogs.empty());

  frmLogBO->btnCMD85->Click();
  ASSERT_TRUE(RunUntil([&] { return Received(":645547\r\n"); }, kPatienceMs));
  ASSERT_TRUE(SimShows([&] { return Sim("log").writePointer == 0; }));
  EXPECT_EQ(frmLogBO->Memo1->Lines()->Count(), records);  // the window's text stays
  frmLogBO->Button1->Click();
  EXPECT_EQ(frmLogBO->Memo1->Lines()->Count(), 0);
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(MemoryWindowsWithUnit, TheImageIsReadSavedAndWrittenBack) {
  Start({"--state", StatePath()});
  frmConstMemoryDump->Show();
  // Nothing read yet: the write is refused and nothing goes out.
  frmConstMemoryDump->AdvGlowButton1->Click();
  EXPECT_EQ(AnsiToUtf8(NextDialog()), "Образ памяти не прочитан. Запись отменена.");
  RunFor(200);
  EXPECT_EQ(Count(":6456"), 0u);

  const std::vector<Byte> unit = Sim("image").data;
  ASSERT_EQ(unit.size(), static_cast<std::size_t>(kDumpImageSize));
  frmConstMemoryDump->AdvGlowButton2->Click();
  ASSERT_TRUE(RunUntil([] { return frmConstMemoryDump->ImageRead; }, kPatienceMs));
  EXPECT_EQ(Image(), unit);
  EXPECT_EQ(frmConstMemoryDump->Memo1->Lines()->Count(), 848);
  EXPECT_FALSE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  EXPECT_EQ(Count(":6457"), 106u);
  EXPECT_TRUE(Received(":64570000010044\r\n"));
  EXPECT_TRUE(Received(harness::FrameText(100, 87, {0x34, 0x80, 0x35, 0x80})));

  const std::string saved = dir_ + "/backup";
  ASSERT_TRUE(frmConstMemoryDump->SaveImage(DumpFileName(AnsiString(saved))));
  const std::string file = ReadText(saved + ".bin");
  EXPECT_EQ(std::vector<Byte>(file.begin(), file.end()), unit);

  // The unit's constants change behind the window's back (a block written by someone else) ...
  std::vector<Byte> block(3 + 128, 0xEE);
  block[0] = 0x05;
  block[1] = 0x80;
  block[2] = 128;
  const std::size_t answered = Answers().size();
  MainForm->SendRawFrame(MainForm->BuildRequest(100, CMD86WriteMemoryDumpBlock, block.data(), static_cast<int>(block.size())));
  ASSERT_TRUE(SimShows([&] { return Sim("image").data[1408] == 0xEE; }));
  // Its answer read by the console before the window writes: taken later, it would stand for the
  // answer to the window's first block.
  ASSERT_TRUE(RunUntil(
      [&] {
        return Answers().size() > answered && !CommPortOf(MainForm->CommHandle)->WaitReadable(0) && MainForm->RxFifo.Size() == 0;
      },
      kPatienceMs));
  EXPECT_EQ(Image(), unit);  // that answer 86 belonged to no write of the window
  // ... and the backup written back restores them.
  frmConstMemoryDump->AdvGlowButton1->Click();
  ASSERT_TRUE(RunUntil([] { return !frmConstMemoryDump->pbWriteReadProcess->Visible(); }, kPatienceMs));
  EXPECT_EQ(Count(":6456"), 1u + 106u);
  ASSERT_TRUE(SimShows([&] { return Sim("image").data == unit; }));
  EXPECT_EQ(dialogs.size(), 1u);
}

}  // namespace
