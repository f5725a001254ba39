// The constants backup image window: listing lines and colours, the read and write sequences as
// exact bytes, the refusals, the saved file, and a picture of the listing probed for its colours.
#include <filesystem>
#include <fstream>

#include "WindowsFixture.h"
#include "platform/forms/ListBox.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/WinSysControl.h"
#include "windows/ConstMemoryDump.h"

namespace {

// A line is the offset as four upper-case hex digits, four blanks, then sixteen bytes in groups of
// four. Each byte carries its own blank and two more part the groups, so the text ends in a blank
// that the comparison includes.
TEST(DumpListing, LineTexts) {
  struct Case {
    int offset;
    std::vector<Byte> bytes;
    const char* line;
  };
  std::vector<Byte> counting(16), high(16, 0xAB);
  for (int i = 0; i < 16; ++i) counting[i] = static_cast<Byte>(i);
  const Case cases[] = {
      {0x0010, counting, "0010    00 01 02 03   04 05 06 07   08 09 0A 0B   0C 0D 0E 0F "},
      {0x3480, high, "3480    AB AB AB AB   AB AB AB AB   AB AB AB AB   AB AB AB AB "},
      {0, std::vector<Byte>(16, 0), "0000    00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00 "},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpLine(c.offset, c.bytes.data()), c.line);
}

TEST(DumpListing, RegionStartsAndTheirColours) {
  // TColor keeps blue in the high byte, so 0xFF0000 is blue and not red.
  const TColor blue = TColor(0xFF0000), purple = TColor(0x800080);
  struct Case {
    int offset;
    std::optional<TColor> color;
  };
  // A colour is returned just for an offset where a region starts, and none for the lines inside
  // it. Eight regions of 1408 bytes run from 0, so the last of them starts at 7 * 1408 = 9856. Two
  // of 64 bytes follow at 11264 and 11328, then those of 128 bytes from 11392. 13440 is 11392 + 16
  // * 128, an even step and so blue; 13568 is the end of the image and starts nothing.
  const Case cases[] = {
      {0, blue},          {16, std::nullopt},  {1392, std::nullopt}, {1408, purple},       {2816, blue},
      {4224, purple},     {5632, blue},        {7040, purple},       {8448, blue},         {9856, purple},
      {11248, std::nullopt}, {11264, blue},    {11280, std::nullopt}, {11328, purple},     {11392, blue},
      {11520, purple},    {11648, blue},       {13312, purple},      {13440, blue},        {13456, std::nullopt},
      {13568, std::nullopt}, {-16, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpRegionColor(c.offset), c.color) << c.offset;
  // Seventeen 128-byte regions from 11392, alternating.
  int starts = 0;
  for (int offset = 11392; offset < 13568; offset += 16) starts += DumpRegionColor(offset).has_value();
  EXPECT_EQ(starts, 17);
}

TEST(DumpListing, FileNamesGetOneBinExtension) {
  // The extension is matched without regard to case and kept as typed. It has to be the last one
  // and needs its dot: "dump.bin.txt", "dumpbin" and "bin" all get ".bin" added.
  const std::pair<const char*, const char*> cases[] = {
      {"dump", "dump.bin"},     {"dump.bin", "dump.bin"}, {"dump.BIN", "dump.BIN"},  {"dump.Bin", "dump.Bin"},
      {"dump.bin.txt", "dump.bin.txt.bin"}, {"dumpbin", "dumpbin.bin"}, {"/tmp/a.bin", "/tmp/a.bin"},
      {"bin", "bin.bin"},
  };
  for (const auto& [chosen, name] : cases) EXPECT_EQ(DumpFileName(chosen), name) << chosen;
}

// Plays the unit at the other end of the line: a test clicks a button, takes the request with
// Sent() and answers through FromUnit(). Function 87 reads a block and 86 writes one, both for
// address 100. Requests are compared as whole frame texts, so a wrong offset, length or check byte
// fails the test.
class DumpWindow : public WindowsTest {
 protected:
  // Has to run before ReadAll(), which answers out of memory and would otherwise read from an
  // empty vector.
  void Open() {
    StartOnPty();
    frmConstMemoryDump->Show();
    Pump();
    memory.resize(kDumpImageSize);
    // Seven fifths of a step per byte would repeat after 1280 bytes, which is ten blocks (1280 * 7
    // / 5 = 7 * 256). The term i / 256 adds 5 over that distance, so a block stored ten places off
    // still shows up as a difference.
    for (int i = 0; i < kDumpImageSize; ++i) memory[i] = static_cast<Byte>((i - 16) * 7 / 5 + i / 256);
    for (int k = 0; k < 16; ++k) memory[16 + k] = static_cast<Byte>(k);
  }
  // The answer carries neither an offset nor a count: the window has to place the block by its own
  // DumpOffset and judge the length from the frame. That lets tests pass 127, 129 or 144 bytes
  // with a correct check byte. The last argument of EncodeFrameText is the index of the last byte,
  // not a count.
  static std::string Answer87(const Byte* bytes, int count) {
    std::vector<Byte> raw{100, 87};
    raw.insert(raw.end(), bytes, bytes + count);
    raw.push_back(FrameLrc(raw.data(), raw.size()));
    return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
  }
  // Start and end go high byte first. The end is start + 256 although the reads step by 128: block
  // 1 asks with 00 80 and 01 80.
  static std::string Request87(int start) {
    const int end = start + 256;
    return Frame({100, 87, static_cast<Byte>(start >> 8), static_cast<Byte>(start & 0xFF),
                  static_cast<Byte>(end >> 8), static_cast<Byte>(end & 0xFF)});
  }
  // Unlike a read request this one holds a start and a byte count, 128, followed by the data. The
  // bytes come from the image passed in, so the caller decides which state of the image is
  // expected.
  static std::string Request86(const Byte* image, int offset) {
    std::vector<Byte> raw{100, 86, static_cast<Byte>(offset >> 8), static_cast<Byte>(offset & 0xFF), 128};
    raw.insert(raw.end(), image + offset, image + offset + 128);
    raw.push_back(FrameLrc(raw.data(), raw.size()));
    return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
  }
  // Reads the whole memory through the line, checking every request.
  void ReadAll() {
    Click(frmConstMemoryDump->AdvGlowButton2);
    for (int block = 0; block < kDumpBlocks; ++block) {
      ASSERT_EQ(Sent(), Request87(block * 128)) << block;
      EXPECT_TRUE(frmConstMemoryDump->pbWriteReadProcess->Visible());
      EXPECT_EQ(frmConstMemoryDump->pbWriteReadProcess->GetPosition(), block);
      FromUnit(Answer87(memory.data() + block * 128, 128));
    }
    EXPECT_EQ(Sent(), "");
  }
  int Lines() const { return frmConstMemoryDump->Memo1->Lines()->Count(); }
  // Returns a copy, so a test can hold on to the image as it was at one moment.
  std::vector<Byte> Image() const {
    return std::vector<Byte>(frmConstMemoryDump->DumpImage.begin(), frmConstMemoryDump->DumpImage.end());
  }
  // The text colour of a listing line as stored.
  TColor LineColor(int line) {
    const int at = static_cast<int>(frmConstMemoryDump->Memo1->Perform(EM_LINEINDEX, line, 0));
    return frmConstMemoryDump->Memo1->FormatAt(at + 2).Color;
  }
  // Pixels of a listing line on the screen, counted as blue, purple or black text.
  struct TInk {
    int blue = 0, purple = 0, black = 0;
  };
  // Puts the caret on a line, scrolling it into view; returns the line's first character.
  int ScrollTo(int line) {
    // Pump() and Flush() come after the scroll so that the listing is repainted before any pixel
    // is read.
    TRichEdit* memo = frmConstMemoryDump->Memo1;
    const int at = static_cast<int>(memo->Perform(EM_LINEINDEX, line, 0));
    memo->SetSelStart(at);
    memo->Perform(EM_SCROLLCARET, 0, 0);
    Pump();
    winsys::Flush();
    return at;
  }
  TInk LineInk(int line) {
    TRichEdit* memo = frmConstMemoryDump->Memo1;
    const int at = ScrollTo(line);
    const LRESULT pos = memo->Perform(EM_POSFROMCHAR, at, 0);
    // The coordinates are signed 16-bit halves of the result. Without the cast to short, a line
    // above the top edge would get a y near 65535 instead of a small negative one.
    const int y = static_cast<short>(HIWORD(pos));
    RECT form;
    GetWindowRect(frmConstMemoryDump->Handle(), &form);
    TInk ink;
    for (int dy = 0; dy < 14; ++dy)
      for (int x = 0; x < memo->ClientWidth() - 20; ++x) {
        // Goes through screen coordinates because the memo measures from its own client area,
        // while the pixel is looked up relative to the corner of the form's window.
        const TPoint p = memo->ClientToScreen(TPoint(x, y + dy));
        const COLORREF c = WindowPixel(frmConstMemoryDump->Handle(), p.x - form.left, p.y - form.top);
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        // The limits leave a gap between the colours. Purple, 128/0/128, fails the blue test on
        // both red and blue. Edge pixels blended halfway into white, such as 127/127/255 or
        // 191/127/191, count as none of the three.
        if (b > 150 && r < 110 && g < 110) ++ink.blue;
        else if (r > 70 && b > 70 && g < 60 && std::abs(r - b) < 50) ++ink.purple;
        else if (r < 60 && g < 60 && b < 60) ++ink.black;
      }
    return ink;
  }

  // What the simulated unit holds; after a full read the window's image must equal it.
  std::vector<Byte> memory;
};

TEST_F(DumpWindow, TheFormAsBuilt) {
  StartConsole({{"AdrBO", "100"}});
  EXPECT_EQ(frmConstMemoryDump->Caption(), "111");
  EXPECT_TRUE(frmConstMemoryDump->Memo1->GetReadOnly());
  EXPECT_EQ(frmConstMemoryDump->Memo1->Font()->GetName(), "Courier");
  EXPECT_FALSE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  // One step for each 128-byte block: 13568 / 128 = 106.
  EXPECT_EQ(frmConstMemoryDump->pbWriteReadProcess->GetMax(), 106);
  EXPECT_EQ(frmConstMemoryDump->SaveBinFileDialog->GetFilter(), "*.bin");
  EXPECT_EQ(frmConstMemoryDump->OpenBinFileDialog->GetFilter(), "*.bin");
  // The menu item is disabled, so its handler is called directly below; the ASSERT keeps an unset
  // handler from being called.
  EXPECT_FALSE(MainForm->N6->GetEnabled());
  ASSERT_TRUE(MainForm->N6->OnClick);
  MainForm->N6->OnClick(MainForm->N6);
  Pump();
  EXPECT_TRUE(frmConstMemoryDump->Visible());
  // The two file buttons keep no action.
  EXPECT_FALSE(frmConstMemoryDump->AdvGlowButton5->OnClick);
  EXPECT_FALSE(frmConstMemoryDump->AdvGlowButton6->OnClick);
}

TEST_F(DumpWindow, AFullReadStoresEveryBlockAndListsItInColour) {
  Open();
  Click(frmConstMemoryDump->AdvGlowButton2);
  // The bytes are 64 (address 100), 57 (function 87), start 0000, end 0100 and the check byte. 64
  // + 57 + 01 is BC in hex, and its two's complement is 44.
  EXPECT_EQ(Sent(), ":64570000010044\r\n");
  Click(frmConstMemoryDump->AdvGlowButton2);  // pressed again: from offset 0 again
  // Takes the second press's request away, because ReadAll() presses once more and expects exactly
  // one request for block 0.
  Sent();
  ReadAll();
  EXPECT_EQ(Image(), memory);
  EXPECT_TRUE(frmConstMemoryDump->ImageRead);
  EXPECT_FALSE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  EXPECT_EQ(frmConstMemoryDump->pbWriteReadProcess->GetPosition(), 106);
  // 13568 bytes at 16 to a line. The last line, 847, starts at 847 * 16 = 13552, which is 34F0.
  ASSERT_EQ(Lines(), 848);
  EXPECT_EQ(frmConstMemoryDump->Memo1->Lines()->Get(1), "0010    00 01 02 03   04 05 06 07   08 09 0A 0B   0C 0D 0E 0F ");
  EXPECT_EQ(frmConstMemoryDump->Memo1->Lines()->Get(847).substr(0, 8), "34F0    ");
  const TColor blue = TColor(0xFF0000), purple = TColor(0x800080);
  struct Case {
    int line;
    TColor color;
  };
  // Lines are offsets divided by 16, so 88 is the region start 1408 and 708 is 11328. Lines that
  // start no region, such as 1, 87, 89 or 709, must carry on the colour of the region they lie in.
  const Case cases[] = {{0, blue},      {1, blue},        {87, blue},    {88, purple},  {89, purple},
                        {175, purple},  {176, blue},      {703, purple}, {704, blue},   {707, blue},
                        {708, purple},  {709, purple}, {711, purple}, {712, blue},      {720, purple}, {727, purple}, {728, blue},
                        {840, blue},    {847, blue}};
  for (const Case& c : cases) EXPECT_EQ(LineColor(c.line), c.color) << c.line;
  EXPECT_TRUE(Shown().empty());
  // "Очистить" empties the listing and keeps the image; the next read lists again from the top.
  Click(frmConstMemoryDump->AdvGlowButton3);
  EXPECT_EQ(Lines(), 0);
  EXPECT_EQ(Image(), memory);
}

TEST_F(DumpWindow, ThePictureOfTheListingShowsTheRegionColours) {
  Open();
  ReadAll();
  struct Case {
    int line;  // offset / 16
    bool blue;
  };
  // 0x2C4 and 0x2C5 are a region's first line and the one after it, so the carried-over colour is
  // checked on the screen as well as in the stored format.
  const Case cases[] = {{0x001, true}, {0x058, false}, {0x2C0, true}, {0x2C4, false}, {0x2C5, false}, {0x2C8, true}, {0x2D0, false}, {0x348, true}};
  for (const Case& c : cases) {
    const TInk ink = LineInk(c.line);
    const int want = c.blue ? ink.blue : ink.purple, other = c.blue ? ink.purple : ink.blue;
    EXPECT_GT(want, 40) << std::hex << c.line * 16;
    EXPECT_LT(other, want / 10) << std::hex << c.line * 16;
    EXPECT_LT(ink.black, want / 10) << std::hex << c.line * 16;
  }
  // The picture: the switches at 2C00, 2C40 and 2D00 in view.
  ScrollTo(0x2C4);
  // The loop above ended further down, at 0x348. Going up to 0x2C4 first and then down to 0x2DC,
  // 24 lines on, is what brings this stretch into the picture.
  ScrollTo(0x2DC);
  winsys::SaveWindowPng(frmConstMemoryDump->Handle(), PngPath("constdump_listing.png"));
}

TEST_F(DumpWindow, WritingIsRefusedUntilAWholeImageWasRead) {
  Open();
  Click(frmConstMemoryDump->AdvGlowButton1);
  EXPECT_EQ(Sent(), "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Образ памяти не прочитан. Запись отменена."_a);
  EXPECT_EQ(messages[0].kind, MsgKindWarning);
  EXPECT_FALSE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  // Left in place, this warning would be counted again by the Shown() below, which expects one
  // message.
  messages.clear();
  // A read that stopped halfway is no image either.
  Click(frmConstMemoryDump->AdvGlowButton2);
  Sent();
  FromUnit(Answer87(memory.data(), 128));
  // Drops the request for block 1, so that the next Sent() shows just what the write button
  // caused.
  Sent();
  Click(frmConstMemoryDump->AdvGlowButton1);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(DumpWindow, TheWriteSendsTheImageIn106Blocks) {
  Open();
  ReadAll();
  // A block of the image changed on the PC is written as it is now.
  frmConstMemoryDump->DumpImage[13567] = 0x5A;
  const std::vector<Byte> image = Image();
  Click(frmConstMemoryDump->AdvGlowButton1);
  for (int block = 0; block < kDumpBlocks; ++block) {
    const std::string request = Sent();
    ASSERT_EQ(request, Request86(image.data(), block * 128)) << block;
    EXPECT_EQ(request.size(), 271u);  // the 137 bytes of the request: ':', 134 bytes in digits, CR LF
    // A write counts the block just sent, so the bar is one ahead of where a read stands at the
    // same block.
    EXPECT_EQ(frmConstMemoryDump->pbWriteReadProcess->GetPosition(), block + 1);
    FromUnit(Frame({100, 86, static_cast<Byte>((block * 128) >> 8), static_cast<Byte>((block * 128) & 0xFF)}));
  }
  EXPECT_EQ(Sent(), "");
  EXPECT_FALSE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DumpWindow, ABlockLongerThan128BytesIsTakenAndTheRestIgnored) {
  Open();
  Click(frmConstMemoryDump->AdvGlowButton2);
  Sent();
  std::vector<Byte> block(144);
  // The surplus bytes are 0xEE, which differs from both the block's own values and the zeros of an
  // unread image.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<Byte>(i < 128 ? i : 0xEE);
  // The first 128 bytes of each length of answer land at the block's offset.
  for (int length : {128, 129, 144}) {
    const int offset = frmConstMemoryDump->DumpOffset;
    FromUnit(Answer87(block.data(), length));
    EXPECT_EQ(frmConstMemoryDump->DumpOffset, offset + 128) << length;
    EXPECT_EQ(Sent(), Request87(offset + 128)) << length;
    for (int i : {0, 127}) EXPECT_EQ(frmConstMemoryDump->DumpImage[offset + i], i) << length;
  }
  // Offset 384 is where byte 129 of the third answer would have landed. The three blocks give 3 *
  // 128 / 16 = 24 lines.
  EXPECT_EQ(frmConstMemoryDump->DumpImage[3 * 128], 0);
  EXPECT_EQ(Lines(), 24);
}

TEST_F(DumpWindow, ASequenceEndsAtTheAnswerTimeOutAndALateAnswerChangesNothing) {
  Open();
  // Not zero, so that a late block stored by mistake would differ from the empty image.
  const std::vector<Byte> block(128, 0x77);
  // A read: the bar goes with the time-out, the late block is not stored.
  Click(frmConstMemoryDump->AdvGlowButton2);
  Sent();
  EXPECT_TRUE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  Advance(4000);
  EXPECT_EQ(Shown(), Texts({"Истек интервал ожидания ответа от БО.\n"
                            "Чтение образа памяти из БО прервано. Принято блоков: 0 из 106.\n"
                            "Образ не прочитан: он не сохраняется в файл и не записывается в БО."}));
  EXPECT_FALSE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  FromUnit(Answer87(block.data(), 128));
  EXPECT_EQ(frmConstMemoryDump->DumpImage[0], 0);
  EXPECT_EQ(Lines(), 0);
  EXPECT_EQ(Sent(), "");
  EXPECT_FALSE(frmConstMemoryDump->ImageRead);
  // A write likewise, cut after two blocks: the late answer 86 sends no next block.
  frmConstMemoryDump->ImageRead = true;
  Click(frmConstMemoryDump->AdvGlowButton1);
  EXPECT_NE(Sent(), "");
  // Two answers mean two blocks written; the third block's request then stays unanswered, which
  // gives the count 2 in the message below.
  FromUnit(Frame({100, 86, 0, 0}));
  FromUnit(Frame({100, 86, 0, 128}));
  EXPECT_NE(Sent(), "");
  // Neither a read nor a write may cut it short meanwhile.
  Click(frmConstMemoryDump->AdvGlowButton2);
  Click(frmConstMemoryDump->AdvGlowButton1);
  EXPECT_EQ(Shown(), Texts({"Идет запись образа памяти в БО. Дождитесь ее окончания.",
                            "Идет запись образа памяти в БО. Дождитесь ее окончания."}));
  EXPECT_EQ(Sent(), "");
  Advance(4000);
  EXPECT_EQ(Shown(), Texts({"Истек интервал ожидания ответа от БО.\n"
                            "Запись образа памяти в БО прервана. Записано блоков: 2 из 106.\n"
                            "Константы в БО неполные, образ нужно записать заново."}));
  EXPECT_FALSE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  FromUnit(Frame({100, 86, 0, 0}));
  EXPECT_EQ(Sent(), "");
}

TEST_F(DumpWindow, AnswersOutsideTheirSequenceOrOfTheWrongLengthChangeNothing) {
  Open();
  const std::vector<Byte> zeros(kDumpImageSize, 0);
  std::vector<Byte> block(129, 0x77);
  std::string badLrc = Answer87(block.data(), 128);
  // The text ends with the two check digits, CR and LF, so size - 3 is the last check digit.
  // Swapping it for '1' or '0' changes it whatever it was.
  badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
  std::string odd = Answer87(block.data(), 128);
  // Position 11 is a digit of the fourth data byte, after the colon, four digits of address and
  // function and three data bytes. Without it the frame has an odd number of digits.
  odd.erase(11, 1);
  // No sequence: neither answer stores or sends anything.
  for (const std::string& f : {Answer87(block.data(), 128), Frame({100, 86, 0, 0})}) {
    FromUnit(f);
    EXPECT_EQ(Image(), zeros) << f;
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(Sent(), "") << f;
  }
  // During a read: short, damaged and the write's answer move nothing.
  Click(frmConstMemoryDump->AdvGlowButton2);
  Sent();
  for (const std::string& f : {Answer87(block.data(), 127), badLrc, odd,
                               Frame({100, 86, 0, 0})}) {
    FromUnit(f);
    EXPECT_EQ(Image(), zeros) << f;
    EXPECT_EQ(frmConstMemoryDump->DumpOffset, 0);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(Sent(), "") << f;
  }
  EXPECT_TRUE(frmConstMemoryDump->pbWriteReadProcess->Visible());
  // The rejected frames must not have ended the read: the proper answer is still taken, stored at
  // offset 0 and followed by the next request.
  FromUnit(Answer87(block.data(), 128));
  EXPECT_EQ(Sent(), Request87(128));
  EXPECT_EQ(frmConstMemoryDump->DumpOffset, 128);
  EXPECT_EQ(Lines(), 8);
  // After the end: an answer 87 more stores nothing past the image.
  frmConstMemoryDump->DumpOffset = kDumpImageSize;
  FromUnit(Answer87(block.data(), 128));
  EXPECT_EQ(frmConstMemoryDump->DumpOffset, kDumpImageSize);
  EXPECT_EQ(Lines(), 8);
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DumpWindow, SavingWritesExactlyTheImageOnce) {
  Open();
  for (int i = 0; i < kDumpImageSize; ++i) frmConstMemoryDump->DumpImage[i] = static_cast<Byte>(i * 13);
  // An image not read whole from the unit is no copy of it: not saved.
  frmConstMemoryDump->AdvGlowButton4Click(nullptr);
  EXPECT_EQ(Shown(), Texts({"Образ памяти не прочитан. Сохранение отменено."}));
  frmConstMemoryDump->ImageRead = true;
  const std::string folder = dir_ + "/images";
  std::filesystem::create_directory(folder);
  // The typing is queued first, since the click that opens the dialog comes after it and the
  // queued step needs the open dialog form.
  auto saveAs = [&](const char* typed) {
    Then([typed] {
      TForm* dialog = frmConstMemoryDump->SaveBinFileDialog->DialogForm();
      ASSERT_TRUE(dialog);
      static_cast<TEdit*>(dialog->FindComponent("FileNameEdit"))->SetText(typed);
      Key(VK_RETURN);
    });
    frmConstMemoryDump->SaveBinFileDialog->SetInitialDir(folder);
    frmConstMemoryDump->AdvGlowButton4Click(nullptr);
  };
  // A file that cannot be opened gives an empty vector, so a missing file fails the comparison
  // with the image.
  auto file = [&](const char* name) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    return std::vector<Byte>(std::istreambuf_iterator<char>(in), {});
  };
  saveAs("dump");
  EXPECT_EQ(file("dump.bin"), Image());
  // Into a folder named with a letter the code page lacks, picked in the dialog: the file lands
  // there, never in a "J?rgen" beside it.
  const std::string juergen = folder + "/J\xC3\xBCrgen";
  std::filesystem::create_directory(juergen);
  // Two steps in the same dialog: the first enters the folder, the second types the name there.
  Then([] {
    TForm* dialog = frmConstMemoryDump->SaveBinFileDialog->DialogForm();
    ASSERT_TRUE(dialog);
    TListBox* list = static_cast<TListBox*>(dialog->FindComponent("FileList"));
    list->SetFocus();
    list->SetItemIndex(0);  // [Jürgen]
    Key(VK_RETURN);
  });
  Then([] {
    TForm* dialog = frmConstMemoryDump->SaveBinFileDialog->DialogForm();
    ASSERT_TRUE(dialog);
    static_cast<TEdit*>(dialog->FindComponent("FileNameEdit"))->SetText("dump");
    static_cast<TEdit*>(dialog->FindComponent("FileNameEdit"))->SetFocus();
    Key(VK_RETURN);
  });
  frmConstMemoryDump->SaveBinFileDialog->SetInitialDir(folder);
  frmConstMemoryDump->AdvGlowButton4Click(nullptr);
  // The dialog keeps the name as typed, without an extension; ".bin" appears just on the file that
  // is written.
  EXPECT_EQ(frmConstMemoryDump->SaveBinFileDialog->FileName(), *OsNameToAnsi(juergen + "/dump"));
  EXPECT_EQ(file("J\xC3\xBCrgen/dump.bin"), Image());
  EXPECT_FALSE(std::filesystem::exists(folder + "/J?rgen"));
  // Removed again because the count at the end of the test covers everything left in the folder.
  std::filesystem::remove_all(juergen);
  saveAs("copy.bin");
  EXPECT_EQ(file("copy.bin"), Image());
  EXPECT_FALSE(std::filesystem::exists(folder + "/copy.bin.bin"));
  EXPECT_TRUE(Shown().empty());
  // A name taken by a folder: a warning names it, nothing else is made.
  std::filesystem::create_directory(folder + "/taken.bin");
  EXPECT_FALSE(frmConstMemoryDump->SaveImage(folder + "/taken.bin"));
  EXPECT_EQ(Shown(), std::vector<AnsiString>{"Невозможно записать файл "_a + folder + "/taken.bin."});
  // A write that fails midway leaves the old file whole.
  const std::vector<Byte> before = file("dump.bin");
  // Makes the image differ from the saved file, so that even a partly replaced file would be
  // noticed.
  frmConstMemoryDump->DumpImage[0] ^= 0xFF;
  rtl::testing::FailAtomicWritesAfter(100);
  EXPECT_FALSE(frmConstMemoryDump->SaveImage(folder + "/dump.bin"));
  // Lifts the forced failure, which would otherwise stay set after this test.
  rtl::testing::FailAtomicWritesAfter(-1);
  EXPECT_EQ(file("dump.bin"), before);
  EXPECT_EQ(Shown().size(), 1u);
  // The three are dump.bin, copy.bin and the folder taken.bin: the failed write left no partial
  // file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);
}

}  // namespace
