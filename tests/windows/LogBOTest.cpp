// The event log window: the line of a record, the reads as exact bytes, its own state apart from
// the archive window's, and the answers that must change nothing.
#include "WindowsFixture.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"

namespace {

// Lays out one 16-byte record: six stamp bytes, the code, four words high byte first, and the
// closing crc byte. The crc is stored as given, not computed, so a test can put any value there.
// The word 256 goes in as 01 00, and words left out of the braces are zero.
std::vector<Byte> LogRecord(std::array<Byte, 6> stamp, Byte code, std::array<Word, 4> words = {}, Byte crc = 0) {
  std::vector<Byte> r(stamp.begin(), stamp.end());
  r.push_back(code);
  for (Word w : words) {
    r.push_back(static_cast<Byte>(w >> 8));
    r.push_back(static_cast<Byte>(w & 0xFF));
  }
  r.push_back(crc);
  return r;
}

TEST(LogRecordLine, ThePiecesOfALine) {
  struct Case {
    std::vector<Byte> record;
    const char* line;
  };
  // The top bit of the code picks the wording: 0x80, 0x83 and 0xAB read as errors, 0x05 and 0x7F
  // as events, and the error wording has one more space before it. Stamp bytes are printed
  // unchecked, so a month of 13 stays 13. The word 0x0D0A comes out in decimal as 3338.
  const Case cases[] = {
      {LogRecord({1, 2, 10, 9, 5, 0}, 0x83, {256, 0, 0, 0}, 255),
       "01/02/10  09:05:00  Код ошибки: 83 B1:2 256 B3:4 0 B5:6 0 B7:8 0 CRC 255"},
      {LogRecord({1, 2, 10, 9, 5, 0}, 0x05, {1, 2, 3, 65535}, 7),
       "01/02/10  09:05:00 Код события: 05 B1:2 1 B3:4 2 B5:6 3 B7:8 65535 CRC 7"},
      {LogRecord({31, 12, 99, 23, 59, 59}, 0x7F), "31/12/99  23:59:59 Код события: 7F B1:2 0 B3:4 0 B5:6 0 B7:8 0 CRC 0"},
      {LogRecord({13, 13, 10, 10, 13, 10}, 0xAB, {0x0D0A, 0x0D0A, 0, 0}, 10),
       "13/13/10  10:13:10  Код ошибки: AB B1:2 3338 B3:4 3338 B5:6 0 B7:8 0 CRC 10"},
      {LogRecord({0, 0, 0, 0, 0, 0}, 0x80), "00/00/00  00:00:00  Код ошибки: 80 B1:2 0 B3:4 0 B5:6 0 B7:8 0 CRC 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiToUtf8(LogRecordLine(c.record.data())), c.line);
}

class LogWindow : public WindowsTest {
 protected:
  void Open() {
    StartOnPty();
    frmLogBO->Show();
    Pump();
  }
  // Plays the unit's answer 83. Both words travel high byte first, so State83(1024, 200) sends the
  // data bytes 4, 0, 0, 200, 0. A read takes its end from this write pointer, so the tests call
  // this before clicking btnCMD84.
  void State83(Word capacity, Word writePointer, Byte wrapped = 0) {
    FromUnit(Frame({100, 83, static_cast<Byte>(capacity >> 8), static_cast<Byte>(capacity & 0xFF),
                    static_cast<Byte>(writePointer >> 8), static_cast<Byte>(writePointer & 0xFF), wrapped}));
  }
  // Record k carries first + k both as its minute and as its code, so a line in the memo tells
  // which record it came from. Eight records make 128 data bytes. The check byte is worked out
  // over address, code and data, and must be appended last.
  static std::string Block(Byte code, int count, Byte first) {
    std::vector<Byte> raw{100, code};
    for (int k = 0; k < count; ++k) {
      const auto r = LogRecord({1, 2, 10, 9, static_cast<Byte>(first + k), 0}, static_cast<Byte>(first + k));
      raw.insert(raw.end(), r.begin(), r.end());
    }
    raw.push_back(FrameLrc(raw.data(), raw.size()));
    // The last argument is the index of the final byte, not a length, hence the minus one.
    return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
  }
  int Lines() const { return frmLogBO->Memo1->Lines()->Count(); }
};

TEST_F(LogWindow, TheFormAsBuilt) {
  StartConsole({{"AdrBO", "100"}});
  EXPECT_EQ(frmLogBO->Caption(), "Журнал событий блока обработки"_a);
  EXPECT_EQ(frmLogBO->btnCMD83->Caption(), "#83 Информация "_a);
  EXPECT_EQ(frmLogBO->Memo1->Font()->GetName(), "Courier");
  EXPECT_EQ(frmLogBO->Memo1->GetScrollBars(), ssVertical);
  EXPECT_EQ(frmLogBO->Chart1->GetTitleText(), "TChart");
  EXPECT_FALSE(frmLogBO->Chart1->GetAxisVisible());
  EXPECT_EQ(frmLogBO->Chart1->Legend()->GetAlignment(), laBottom);
  EXPECT_EQ(frmLogBO->Series1->ParentChart(), frmLogBO->Chart1);
  EXPECT_FALSE(MainForm->N3->GetEnabled());
  ASSERT_TRUE(MainForm->N3->OnClick);
  // The menu item is disabled at this point, so its handler is called directly.
  MainForm->N3->OnClick(MainForm->N3);
  Pump();
  EXPECT_TRUE(frmLogBO->Visible());
}

TEST_F(LogWindow, RequestsAsExactBytesAndAReadUpToTheLogsWritePointer) {
  Open();
  Click(frmLogBO->btnCMD83);
  EXPECT_EQ(Sent(), ":645349\r\n");
  Click(frmLogBO->btnCMD85);
  EXPECT_EQ(Sent(), ":645547\r\n");
  // An answer 85 without data adds no line to the memo.
  FromUnit(Frame({100, 85}));
  EXPECT_EQ(Lines(), 0);
  State83(1024, 200, 0);
  Click(frmLogBO->btnCMD84);
  // The request holds start 0 and end 0x00C8, which is 200. Its check byte makes the sum zero
  // modulo 256: 0x64 + 0x54 + 0xC8 = 0x180, and 0x80 completes it.
  EXPECT_EQ(Sent(), ":6454000000C880\r\n");
  FromUnit(Block(84, 8, 0));
  // The first block brought 8 * 16 = 128 bytes, so the next request starts at 128 and keeps the
  // end of 200.
  EXPECT_EQ(Sent(), Frame({100, 84, 0, 128, 0, 200}));
  FromUnit(Block(84, 4, 8));
  // Twelve records reach offset 192. The 8 bytes left before 200 are less than a record, and no
  // further request goes out.
  EXPECT_EQ(Sent(), "");
  ASSERT_EQ(Lines(), 12);
  EXPECT_EQ(AnsiToUtf8(frmLogBO->Memo1->Lines()->Get(0)),
            "01/02/10  09:00:00 Код события: 00 B1:2 0 B3:4 0 B5:6 0 B7:8 0 CRC 0");
  EXPECT_EQ(AnsiToUtf8(frmLogBO->Memo1->Lines()->Get(11)),
            "01/02/10  09:11:00 Код события: 0B B1:2 0 B3:4 0 B5:6 0 B7:8 0 CRC 0");
  // A new read appends after the text shown; "Очистка" clears only the text.
  Click(frmLogBO->btnCMD84);
  EXPECT_EQ(Sent(), ":6454000000C880\r\n");
  FromUnit(Block(84, 8, 0));
  Sent();
  FromUnit(Block(84, 4, 8));
  EXPECT_EQ(Lines(), 24);
  Click(frmLogBO->Button1);
  EXPECT_EQ(Lines(), 0);
  // Clearing the text leaves the state from answer 83 alone, so another read would need no new
  // state request.
  EXPECT_EQ(frmLogBO->MemoryState.WritePointer, 200);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LogWindow, ARecordHoldingCrLfIsKeptAndAPartRecordIgnored) {
  Open();
  State83(1024, 32);
  Click(frmLogBO->btnCMD84);
  Sent();
  std::vector<Byte> raw{100, 84};
  for (const auto& r : {LogRecord({1, 13, 10, 0, 0, 0}, 0x01), LogRecord({2, 2, 2, 2, 2, 2}, 0x02)})
    raw.insert(raw.end(), r.begin(), r.end());
  // Five stray bytes after two whole records: 37 bytes give two lines and a remainder that is
  // dropped. The write pointer of 32 is reached by the two records, so the read also ends.
  raw.insert(raw.end(), {9, 9, 9, 9, 9});
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  FromUnit(EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1));
  ASSERT_EQ(Lines(), 2);
  EXPECT_EQ(AnsiToUtf8(frmLogBO->Memo1->Lines()->Get(0)).substr(0, 18), "01/13/10  00:00:00");
  EXPECT_FALSE(frmLogBO->ReadCursor.Running);
}

TEST_F(LogWindow, EachWindowKeepsItsOwnStateAndRead) {
  Open();
  State83(1024, 200);
  // The archive's state comes last: the log read still ends at the log's write pointer.
  FromUnit(Frame({100, 73, 0x10, 0, 0x01, 0x2C, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Form2->MemoryState.WritePointer, 300);
  Click(frmLogBO->btnCMD84);
  EXPECT_EQ(Sent(), ":6454000000C880\r\n");
  // An archive block arriving during the log read neither moves it nor asks for anything.
  FromUnit(Frame({100, 74, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(Form2->ARC_DATA->RowCount(), 2);
  EXPECT_EQ(frmLogBO->ReadCursor.Offset, 0u);
  FromUnit(Block(84, 8, 0));
  EXPECT_EQ(Sent(), Frame({100, 84, 0, 128, 0, 200}));
  // Both reads at once: each answer drives its own window's read.
  Form2->MSG74->Click();  // the archive window stays hidden
  EXPECT_EQ(Sent(), ":644A0000012C25\r\n");
  FromUnit(Block(74, 8, 0));
  // The archive's follow-up ends at 256, which is 128 + 128, short of its write pointer of 300.
  // That leaves its read running below, while the log's read is finished.
  EXPECT_EQ(Sent(), Frame({100, 74, 0, 128, 1, 0}));
  FromUnit(Block(84, 4, 8));
  EXPECT_EQ(Sent(), "");
  EXPECT_FALSE(frmLogBO->ReadCursor.Running);
  EXPECT_TRUE(Form2->ReadCursor.Running);
  EXPECT_EQ(Lines(), 12);
  EXPECT_EQ(Form2->ARC_DATA->RowCount(), 10);
  // The log's pie is its own.
  ASSERT_EQ(frmLogBO->Series1->Count(), 2);
  // Free space is 1024 - 200 = 824, and the used part is the write pointer itself.
  EXPECT_EQ(frmLogBO->Series1->YValue(0), 824);
  EXPECT_EQ(frmLogBO->Series1->YValue(1), 200);
  // With the wrapped byte set the pointer no longer measures the used part: nothing is free, and
  // used is 512 - 16 = 496, one record less than the capacity.
  State83(512, 0, 1);
  EXPECT_EQ(frmLogBO->Series1->YValue(0), 0);
  EXPECT_EQ(frmLogBO->Series1->YValue(1), 496);
  EXPECT_EQ(frmLogBO->Series1->XLabel(0), "Свободно"_a);
  EXPECT_EQ(frmLogBO->Series1->ValueColor(1), TColor(0xFF));
}

TEST_F(LogWindow, AStateAnswerLongerThanItsDataIsTakenAndTheRestIgnored) {
  Open();
  const std::vector<Byte> extras[] = {{}, {0x55}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  Word writePointer = 32;
  for (const std::vector<Byte>& extra : extras) {
    std::vector<Byte> raw{100, 83, 4, 0, 0, static_cast<Byte>(writePointer), 0};
    raw.insert(raw.end(), extra.begin(), extra.end());
    FromUnit(Frame(raw));
    EXPECT_EQ(frmLogBO->MemoryState.Capacity, 1024) << extra.size();
    EXPECT_EQ(frmLogBO->MemoryState.WritePointer, writePointer) << extra.size();
    EXPECT_EQ(frmLogBO->Series1->YValue(1), writePointer) << extra.size();
    // The pointer moves on by one record each pass (32, 48, 64), so an answer that was ignored
    // would show up as the previous value.
    writePointer += 16;
  }
}

TEST_F(LogWindow, AReadEndsAtTheAnswerTimeOutAndALateBlockChangesNothing) {
  Open();
  State83(1024, 200);
  Click(frmLogBO->btnCMD84);
  EXPECT_EQ(Sent(), Frame({100, 84, 0, 0, 0, 200}));
  // The first block comes, the second does not: the message counts what the read took.
  FromUnit(Block(84, 8, 0));
  EXPECT_EQ(Sent(), Frame({100, 84, 0, 128, 0, 200}));
  // The wait for an answer is 4 seconds here. It runs out after the second request, with 8 records
  // already taken.
  Advance(4000);
  EXPECT_EQ(Shown(), Texts({"Истек интервал ожидания ответа от БО.\n"
                            "Чтение журнала событий БО прервано. Принято записей: 8."}));
  EXPECT_FALSE(frmLogBO->ReadCursor.Running);
  // The read is no longer running, so this block adds no lines and triggers no request.
  FromUnit(Block(84, 8, 0));
  EXPECT_EQ(Lines(), 8);
  EXPECT_EQ(Sent(), "");
}

TEST_F(LogWindow, FaultyOrUnaskedAnswersChangeNothing) {
  Open();
  State83(1024, 48);
  std::string badLrc = Frame({100, 83, 0, 1, 0, 1, 0});
  // The third character from the end is the last check digit, just before CR LF. Swapping between
  // '0' and '1' guarantees that it really changes.
  badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
  std::string odd = Frame({100, 83, 0, 1, 0, 1, 0});
  // Removing one digit leaves an odd number of hex digits, so they no longer pair up into bytes.
  odd.erase(7, 1);
  std::string badBlock = Block(84, 2, 0);
  badBlock[badBlock.size() - 4] = badBlock[badBlock.size() - 4] == '0' ? '1' : '0';
  // The state answers here carry 1 for both capacity and pointer, so if one were taken it would
  // show against 1024 and 48.
  const std::string faulty[] = {
      Frame({100, 83, 0, 1, 0, 1}),        // short
      badLrc, odd,
      Block(84, 2, 0),  // no read running
  };
  for (const std::string& f : faulty) {
    FromUnit(f);
    EXPECT_EQ(frmLogBO->MemoryState.Capacity, 1024) << f;
    EXPECT_EQ(frmLogBO->MemoryState.WritePointer, 48) << f;
    EXPECT_EQ(frmLogBO->Series1->YValue(1), 48) << f;
    EXPECT_EQ(Lines(), 0) << f;
    EXPECT_EQ(Sent(), "") << f;
  }
  Click(frmLogBO->btnCMD84);
  // Collects the read request so that the empty checks below see only what the faulty blocks
  // cause.
  Sent();
  // Nine records are 144 bytes, while the read asked for 48. The other block has a wrong check
  // digit.
  for (const std::string& f : {Block(84, 9, 0), badBlock}) {
    FromUnit(f);
    EXPECT_EQ(Lines(), 0) << f;
    EXPECT_EQ(Sent(), "") << f;
  }
  // The refused blocks did not end the read: the proper three records, 48 bytes, are still
  // accepted without a new click.
  FromUnit(Block(84, 3, 0));
  EXPECT_EQ(Lines(), 3);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
