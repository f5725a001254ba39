// The unit archive window: record texts, the pie of the memory state, the block reads as exact
// bytes, and the answers that must change nothing.
#include "WindowsFixture.h"
#include "windows/GetArcData.h"

namespace {

// A 16-byte archive record: clock fields as the unit stores them, four values and the signed byte.
std::vector<Byte> ArcRecord(Byte sec, Byte min, Byte hour, Byte day, Byte month, Byte year,
                            std::array<Word, 4> values = {}, Byte signedByte = 0) {
  // The bytes lie in the order the unit sends them: six clock bytes from seconds up to year, four
  // words with the high byte first, the signed byte, and a filler. That makes 6 + 8 + 1 + 1 = 16
  // bytes, so the value 4660 goes in as 0x12, 0x34. The block tests count on this length.
  std::vector<Byte> r{sec, min, hour, day, month, year};
  for (Word v : values) {
    r.push_back(static_cast<Byte>(v >> 8));
    r.push_back(static_cast<Byte>(v & 0xFF));
  }
  r.push_back(signedByte);
  r.push_back(0xAA);
  return r;
}

TEST(ArcRecordCells, DateTimeValuesAndSign) {
  struct Case {
    std::vector<Byte> record;
    std::array<const char*, kArcColumns> cells;
  };
  // The signed byte is sign and magnitude, not two's complement: the top bit gives the sign and
  // the low seven bits the number. So 0x85 reads "-5", 0xFF reads "-127", and 0x80 keeps its sign
  // as "-0". Clock fields are padded to two digits but not cut, which is why year 255 shows three.
  const Case cases[] = {
      {ArcRecord(5, 7, 9, 3, 4, 10, {0, 1, 256, 65535}, 0x85), {"03.04.10", "09.07.05", "0", "1", "256", "65535", "-5"}},
      {ArcRecord(5, 7, 9, 3, 4, 10, {}, 0x05), {"03.04.10", "09.07.05", "0", "0", "0", "0", "+5"}},
      {ArcRecord(59, 13, 10, 31, 12, 99, {4660, 0, 0, 0}, 0x80), {"31.12.99", "10.13.59", "4660", "0", "0", "0", "-0"}},
      {ArcRecord(0, 0, 0, 0, 0, 0, {}, 0x7F), {"00.00.00", "00.00.00", "0", "0", "0", "0", "+127"}},
      {ArcRecord(10, 10, 23, 10, 10, 255, {}, 0xFF), {"10.10.255", "23.10.10", "0", "0", "0", "0", "-127"}},
  };
  for (const Case& c : cases) {
    const auto cells = ArcRecordCells(c.record.data());
    for (int col = 0; col < kArcColumns; ++col) EXPECT_EQ(cells[col], c.cells[col]) << c.cells[0] << " col " << col;
  }
}

// Start gives the first range with the whole write pointer as its end; Step then moves on by 128
// and ends each range at the next 128 boundary or at the pointer, whichever is lower. For 300 that
// is (0, 300), (128, 256), (256, 300). A pointer of 128 is reached by the first block, so no
// second range follows.
TEST(BlockReadCursor, RangesOfAReadUpToTheWritePointer) {
  struct Case {
    Integer writePointer;
    std::vector<TBlockRange> ranges;
  };
  const Case cases[] = {
      {0, {{0, 0}}},
      {16, {{0, 16}}},
      {128, {{0, 128}}},
      {200, {{0, 200}, {128, 200}}},
      {256, {{0, 256}, {128, 256}}},
      {300, {{0, 300}, {128, 256}, {256, 300}}},
      {65535, {{0, 65535}}},  // first only; the tail is checked below
  };
  for (const Case& c : cases) {
    TBlockReadCursor cursor;
    std::vector<TBlockRange> got{cursor.Start(c.writePointer)};
    EXPECT_TRUE(cursor.Running);
    while (auto next = cursor.Step()) {
      got.push_back(*next);
      // The bound lies above the 512 ranges of the largest pointer, so a cursor that does not stop
      // fails the Running check below instead of hanging the test.
      if (got.size() > 600) break;
    }
    EXPECT_FALSE(cursor.Running) << c.writePointer;
    // 65535 bytes take 512 blocks of 128, the last starting at 511 * 128 = 65408 and ending one
    // byte short of a full block. The count and two ranges are checked here in place of a
    // written-out list.
    if (c.writePointer == 65535) {
      ASSERT_EQ(got.size(), 512u);
      EXPECT_EQ(got[1], (TBlockRange{128, 256}));
      EXPECT_EQ(got.back(), (TBlockRange{65408, 65535}));
      continue;
    }
    EXPECT_EQ(got, c.ranges) << c.writePointer;
  }
}

TEST(UnitMemoryState, PieSlicesNeverBelowZero) {
  struct Case {
    Integer capacity, writePointer, wrapped;
    Integer free, used;
  };
  // Without a wrap the used part is the write pointer itself, even above the capacity, and the
  // free part stops at zero: 512 - 600 gives 0. After a wrap nothing is free and the used part is
  // the capacity less 16, so 512 gives 496, while a capacity of 8 gives 0 rather than -8.
  const Case cases[] = {
      {512, 160, 0, 352, 160}, {512, 160, 1, 0, 496}, {512, 0, 0, 512, 0},
      {512, 600, 0, 0, 600},   {8, 0, 1, 0, 0},        {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TUnitMemoryState s{c.capacity, c.writePointer, c.wrapped};
    EXPECT_EQ(s.FreeBytes(), c.free) << c.capacity << " " << c.writePointer << " " << c.wrapped;
    EXPECT_EQ(s.UsedBytes(), c.used) << c.capacity << " " << c.writePointer << " " << c.wrapped;
  }
}

class ArcWindow : public WindowsTest {
 protected:
  // Shows the window directly, because its menu entry is disabled. The console runs on a pty here,
  // so that Sent() can read the requests and FromUnit() can feed the answers.
  void Open() {
    StartOnPty();
    Form2->Show();
    Pump();
  }
  // An answer 73 for capacity, write pointer and the wrapped flag at data[8].
  void State73(Word capacity, Word writePointer, Byte wrapped = 0) {
    FromUnit(Frame({100, 73, static_cast<Byte>(capacity >> 8), static_cast<Byte>(capacity & 0xFF),
                    static_cast<Byte>(writePointer >> 8), static_cast<Byte>(writePointer & 0xFF), 0, 0, 0, 0,
                    wrapped}));
  }
  // An answer 74 carrying these records.
  static std::string Block(const std::vector<std::vector<Byte>>& records) {
    // The checksum covers the address, the code and the record bytes, so it must be appended after
    // the records. EncodeFrameText takes the index of the last byte, not a count, hence the size
    // less one.
    std::vector<Byte> raw{100, 74};
    for (const auto& r : records) raw.insert(raw.end(), r.begin(), r.end());
    raw.push_back(FrameLrc(raw.data(), raw.size()));
    return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
  }
  // Records of one block, the k-th at minute first + k.
  static std::vector<std::vector<Byte>> Records(int count, Byte first) {
    // The first value of a record equals its minute, first + k, so a test can read the running
    // number from column 2 and see a lost, doubled or misplaced block.
    std::vector<std::vector<Byte>> out;
    for (int k = 0; k < count; ++k)
      out.push_back(ArcRecord(0, static_cast<Byte>(first + k), 12, 1, 2, 10, {Word(first + k)}, 1));
    return out;
  }
  std::vector<AnsiString> Column(int col) {
    std::vector<AnsiString> out;
    for (int row = 0; row < Form2->ARC_DATA->RowCount(); ++row) out.push_back(Form2->ARC_DATA->Cells(col, row));
    return out;
  }
  // The defaulted comparison covers label, value and colour together, so one EXPECT_EQ on the
  // vectors checks the slices and their order.
  struct TSlice {
    AnsiString label;
    double value;
    TColor color;
    bool operator==(const TSlice&) const = default;
  };
  std::vector<TSlice> Pie() {
    std::vector<TSlice> out;
    for (int i = 0; i < Form2->Series1->Count(); ++i)
      out.push_back({Form2->Series1->XLabel(i), Form2->Series1->YValue(i), Form2->Series1->ValueColor(i)});
    return out;
  }
};

TEST_F(ArcWindow, TheFormAsBuilt) {
  StartConsole({{"AdrBO", "100"}});
  EXPECT_EQ(Form2->Caption(), "Архивные данные"_a);
  EXPECT_EQ(Form2->ARC_DATA->ColCount(), 7);
  EXPECT_EQ(Form2->ARC_DATA->RowCount(), 2);
  EXPECT_EQ(Form2->ARC_DATA->FixedRows(), 0);
  EXPECT_EQ(Form2->ARC_DATA->FixedCols(), 1);
  EXPECT_EQ(Form2->EEPROM->GetTitleText(), "Внешний EEPROM"_a);
  EXPECT_FALSE(Form2->EEPROM->GetAxisVisible());
  EXPECT_EQ(Form2->EEPROM->Legend()->GetAlignment(), laBottom);
  EXPECT_EQ(Form2->Series1->GetMarksStyle(), smsPercent);
  EXPECT_EQ(Form2->Series1->ParentChart(), Form2->EEPROM);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(MainForm->MMArchive->GetEnabled());
}

TEST_F(ArcWindow, RequestsGoOutAsExactBytesWithoutAQuestion) {
  Open();
  Click(Form2->MSG73);
  // The frame is a colon, hex digits and CR LF. 0x64 is the address 100 and 0x49 the code 73; the
  // last byte brings the sum to zero modulo 256: 0x64 + 0x49 = 0xAD, and 0x100 - 0xAD = 0x53.
  EXPECT_EQ(Sent(), ":644953\r\n");
  Click(Form2->Button1);
  EXPECT_EQ(Sent(), ":644B51\r\n");
  // Before any state: the read asks for (0, 0).
  Click(Form2->MSG74);
  EXPECT_EQ(Sent(), Frame({100, 74, 0, 0, 0, 0}));
  EXPECT_TRUE(Shown().empty());
  // The read takes its end from the last state answer: 300 is 0x012C, which appears in the request
  // below after the start 0000.
  State73(0x0800, 300);
  Click(Form2->MSG74);
  EXPECT_EQ(Sent(), ":644A0000012C25\r\n");
}

TEST_F(ArcWindow, AReadAsksBlockByBlockUpToTheWritePointer) {
  Open();
  struct Case {
    Word writePointer;
    std::vector<std::string> requests;  // after the first
  };
  const Case cases[] = {
      {0, {}},
      {200, {Frame({100, 74, 0, 128, 0, 200})}},
      {300, {Frame({100, 74, 0, 128, 1, 0}), Frame({100, 74, 1, 0, 1, 44})}},
  };
  for (const Case& c : cases) {
    // The clear takes the grid back to its blank rows; without it the rows of the case before
    // would add to the count checked at the end of this one.
    Click(Form2->BitBtn1);
    State73(0x1000, c.writePointer);
    Click(Form2->MSG74);
    EXPECT_EQ(Sent(), Frame({100, 74, 0, 0, static_cast<Byte>(c.writePointer >> 8),
                             static_cast<Byte>(c.writePointer & 0xFF)}));
    // Whole records only: a pointer of 200 gives 12 and one of 300 gives 18, the remainder of the
    // division not being a record.
    const int records = c.writePointer / kUnitRecordSize;
    int given = 0;
    for (const std::string& next : c.requests) {
      // Eight records of 16 bytes fill a block of 128. Taking such a block is what makes the
      // window send the next request, so the answer has to come before Sent() is compared.
      FromUnit(Block(Records(8, static_cast<Byte>(given))));
      given += 8;
      EXPECT_EQ(Sent(), next) << c.writePointer;
    }
    // The last block holds what is left, 12 - 8 = 4 records for 200 and 18 - 16 = 2 for 300. For a
    // pointer of 0 it is an empty block, which still ends the read and adds no row.
    FromUnit(Block(Records(records - given, static_cast<Byte>(given))));
    EXPECT_EQ(Sent(), "") << c.writePointer;
    EXPECT_FALSE(Form2->ReadCursor.Running);
    ASSERT_EQ(Form2->ARC_DATA->RowCount(), kArcBlankRows + records) << c.writePointer;
    for (int k = 0; k < records; ++k) EXPECT_EQ(Form2->ARC_DATA->Cells(2, kArcBlankRows + k), IntToStr(k));
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ArcWindow, RecordsAppendBelowTheBlankRowsAndTheClearKeepsThem) {
  Open();
  State73(0x1000, 32);
  Click(Form2->MSG74);
  // Sent() hands over what went out and empties it, so this call drops the request and leaves
  // later comparisons with new bytes only.
  Sent();
  // A record at 10:13 is a record like any other; a trailing part-record is ignored.
  std::string block = Block({ArcRecord(5, 7, 9, 3, 4, 10, {1, 2, 3, 4}, 0x85), ArcRecord(0, 13, 10, 1, 1, 11)});
  FromUnit(block);
  EXPECT_EQ(Column(0), (std::vector<AnsiString>{"", "", "03.04.10", "01.01.11"}));
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"", "", "09.07.05", "10.13.00"}));
  EXPECT_EQ(Column(6), (std::vector<AnsiString>{"", "", "-5", "+0"}));
  EXPECT_EQ(Form2->ARC_DATA->Cells(5, 2), "4");
  // The clear removes the rows but not the memory state, so the reads further down need no new
  // state answer.
  Click(Form2->BitBtn1);
  EXPECT_EQ(Form2->ARC_DATA->RowCount(), 2);
  EXPECT_EQ(Column(0), (std::vector<AnsiString>{"", ""}));
  // The next read appends from row 2 again; a part-record at the end adds nothing.
  Click(Form2->MSG74);
  Sent();
  std::vector<Byte> part = ArcRecord(1, 2, 3, 4, 5, 6);
  // Ten bytes are less than a record: the block below carries 26 bytes and yields one row.
  part.resize(10);
  FromUnit(Block({ArcRecord(1, 2, 3, 4, 5, 6), part}));
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"", "", "03.02.01"}));
  // A second read appends below the rows shown.
  Click(Form2->MSG74);
  Sent();
  FromUnit(Block({ArcRecord(9, 9, 9, 9, 9, 9), ArcRecord(8, 8, 8, 8, 8, 8)}));
  EXPECT_EQ(Column(0), (std::vector<AnsiString>{"", "", "04.05.06", "09.09.09", "08.08.08"}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ArcWindow, ThePieFollowsTheLastState) {
  Open();
  struct Case {
    Word capacity, writePointer;
    Byte wrapped;
    double free, used;
  };
  const Case cases[] = {
      {512, 160, 0, 352, 160},
      {512, 160, 1, 0, 496},
      {512, 600, 0, 0, 600},  // a pointer above the capacity
  };
  for (const Case& c : cases) {
    State73(c.capacity, c.writePointer, c.wrapped);
    // Both slices are replaced at each state, not added to, so the series holds two entries in a
    // fixed order, free before used.
    EXPECT_EQ(Pie(), (std::vector<TSlice>{{"Свободно"_a, c.free, TColor(0x8000)}, {"Занято"_a, c.used, TColor(0xFF)}}))
        << c.capacity << " " << c.writePointer;
    EXPECT_EQ(Form2->MemoryState.WritePointer, c.writePointer);
  }
  // The mark is a share of the slices' sum, not of the capacity: after the last case the slices
  // are 0 and 600, so the used one is 100 % although 600 is above 512.
  EXPECT_EQ(Form2->Series1->MarkText(1), "100 %");
}

TEST_F(ArcWindow, EraseAnswerReportsDone) {
  Open();
  FromUnit(Frame({100, 75}));
  // The queue of messages is read here instead of Shown(), because the caption and the kind are
  // checked as well as the text.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Команда выполнена"_a);
  EXPECT_EQ(messages[0].caption, "Сообщение системы"_a);
  EXPECT_EQ(messages[0].kind, MsgKindInfo);
}

TEST_F(ArcWindow, AStateAnswerLongerThanItsDataIsTakenAndTheRestIgnored) {
  Open();
  struct Case {
    std::vector<Byte> extra;
    Word writePointer;
  };
  // The write pointer differs from case to case, so a refused answer would leave the value of the
  // case before and fail. The extra lengths are none, one byte, and 16 bytes.
  const Case cases[] = {{{}, 48}, {{0x55}, 64}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 80}};
  for (const Case& c : cases) {
    std::vector<Byte> raw{100, 73, 2, 0, 0, static_cast<Byte>(c.writePointer), 0, 0, 0, 0, 0};
    raw.insert(raw.end(), c.extra.begin(), c.extra.end());
    FromUnit(Frame(raw));
    EXPECT_EQ(Form2->MemoryState.Capacity, 512) << c.extra.size();
    EXPECT_EQ(Form2->MemoryState.WritePointer, c.writePointer) << c.extra.size();
  }
}

TEST_F(ArcWindow, AReadEndsAtTheAnswerTimeOutAndALateBlockChangesNothing) {
  Open();
  State73(512, 300);
  Click(Form2->MSG74);
  EXPECT_EQ(Sent(), Frame({100, 74, 0, 0, 1, 44}));
  EXPECT_TRUE(Form2->ReadCursor.Running);
  // Moves the time past the wait for an answer. The report then names the records taken so far,
  // here none, and the cursor stops, which is why the block that follows neither adds rows nor
  // draws another request.
  Advance(4000);
  EXPECT_EQ(Shown(), Texts({"Истек интервал ожидания ответа от БО.\nЧтение архива БО прервано. Принято записей: 0."}));
  EXPECT_FALSE(Form2->ReadCursor.Running);
  FromUnit(Block(Records(8, 0)));
  EXPECT_EQ(Form2->ARC_DATA->RowCount(), 2);
  EXPECT_EQ(Sent(), "");
}

TEST_F(ArcWindow, FaultyOrUnaskedAnswersChangeNothing) {
  Open();
  State73(512, 48);
  const auto pieBefore = Pie();
  std::string badLrc = Frame({100, 73, 0, 1, 0, 1, 0, 0, 0, 0, 1});
  // The text ends in two checksum digits and CR LF, so size - 3 is the last checksum digit.
  // Changing it leaves the length and the data intact, and only the sum is wrong.
  badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
  std::string odd = Frame({100, 73, 0, 1, 0, 1, 0, 0, 0, 0, 1});
  // Takes out one hex digit within the data, leaving an odd number of digits that cannot be paired
  // into bytes.
  odd.erase(7, 1);
  std::string badBlock = Block(Records(2, 0));
  badBlock[badBlock.size() - 4] = badBlock[badBlock.size() - 4] == '0' ? '1' : '0';
  // The state answers here carry capacity 1 and pointer 1, so one taken by mistake would show
  // against the 512 and 48 set above. The block is well formed and is refused because no read
  // waits for it.
  const std::string faulty[] = {
      Frame({100, 73, 0, 1, 0, 1, 0, 0, 0, 0}),        // short
      badLrc, odd,
      Block(Records(2, 0)),  // no read running
  };
  for (const std::string& f : faulty) {
    FromUnit(f);
    EXPECT_EQ(Form2->MemoryState.Capacity, 512) << f;
    EXPECT_EQ(Form2->MemoryState.WritePointer, 48) << f;
    EXPECT_EQ(Pie(), pieBefore) << f;
    EXPECT_EQ(Form2->ARC_DATA->RowCount(), 2) << f;
    EXPECT_EQ(Sent(), "") << f;
  }
  // While a read runs: an overlong or damaged block moves nothing; the right one goes on.
  Click(Form2->MSG74);
  Sent();
  std::string oddBlock = Block(Records(2, 0));
  oddBlock.erase(9, 1);
  // Nine records are 144 bytes, more than the 128 of a block; the other two fail by checksum and
  // by digit count. The offset must stay at 0 and no request may go out, so that the right block
  // can still be taken for the same range.
  for (const std::string& f : {Block(Records(9, 0)), badBlock, oddBlock}) {
    FromUnit(f);
    EXPECT_EQ(Form2->ARC_DATA->RowCount(), 2) << f;
    EXPECT_EQ(Sent(), "") << f;
    EXPECT_EQ(Form2->ReadCursor.Offset, 0u);
  }
  // Three records are 48 bytes, just the write pointer, so this one block ends the read.
  FromUnit(Block(Records(3, 0)));
  EXPECT_EQ(Form2->ARC_DATA->RowCount(), 5);
  EXPECT_FALSE(Form2->ReadCursor.Running);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ArcWindow, TheDisabledMenuEntryStandsReadyToShowTheWindow) {
  StartConsole({{"AdrBO", "100"}});
  // A click on a disabled entry does not reach its handler. The handler is then called directly,
  // which shows that enabling the entry is enough to open the window.
  MainForm->MMArchive->Click();
  Pump();
  EXPECT_FALSE(Form2->Visible());
  ASSERT_TRUE(MainForm->MMArchive->OnClick);
  MainForm->MMArchive->OnClick(MainForm->MMArchive);
  Pump();
  EXPECT_TRUE(Form2->Visible());
}

}  // namespace
