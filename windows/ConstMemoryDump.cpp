/*
 * Copies the unit's constant memory into DumpImage block by block, lists it as coloured hex, saves
 * it to a file and writes it back to the unit. A button starts a sequence by setting Sequence and
 * DumpOffset and sending the first request; from then on HandleAnswer drives it, each accepted
 * answer moving DumpOffset one block and sending the next request until the image ends. AnswerLost
 * ends a sequence whose answer will not come. ImageRead turns true only after a read has stored
 * its last block, and both writing and saving require it.
 */
#include "windows/ConstMemoryDump.h"

#include <cctype>
#include <utility>

#include "link/MessageForm.h"
#include "link/Protocol.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"
#include "windows/ConstWindows.h"

TfrmConstMemoryDump* frmConstMemoryDump = nullptr;

namespace {

// TColor holds blue in its highest colour byte and red in its lowest, so 0xFF0000 is blue.
constexpr TColor kBlue = TColor(0xFF0000);
constexpr TColor kPurple = TColor(0x800080);
// The eight calibration tables' images, then two small blocks, then 17 blocks of 128 bytes.
constexpr int kTableImage = 1408;
constexpr int kTables = 8;
// The regions adjoin: 8 x 1408 = 11264 is where the tables end, and the two small blocks take 64
// bytes each.
constexpr int kSmallBlue = 11264, kSmallPurple = 11328, kBlocksStart = 11392;

// Answer 87 carries exactly one block.
constexpr int kReadAnswerBytes = kDumpBlockSize;

}  // namespace

// Bytes must hold at least kDumpLineBytes bytes. The extra gaps split the line into groups of
// four.
AnsiString DumpLine(int Offset, const Byte* Bytes) {
  AnsiString line = IntToHex(Offset, 4) + "    ";
  for (int i = 0; i < kDumpLineBytes; ++i) {
    line += IntToHex(Bytes[i], 2) + " ";
    if (i == 3 || i == 7 || i == 11) line += "  ";
  }
  return line;
}

// Gives a colour only for an offset that starts a region, and nullopt elsewhere, which tells
// StoreBlock to keep the current colour. Neighbours alternate: 1408 is table 1, so purple; 11392
// is block 0, blue; 11520 is block 1, purple.
std::optional<TColor> DumpRegionColor(int Offset) {
  if (Offset < 0 || Offset >= kDumpImageSize) return std::nullopt;
  if (Offset < kTables * kTableImage) {
    if (Offset % kTableImage != 0) return std::nullopt;
    return (Offset / kTableImage) % 2 == 0 ? kBlue : kPurple;
  }
  if (Offset == kSmallBlue) return kBlue;
  if (Offset == kSmallPurple) return kPurple;
  if (Offset < kBlocksStart || (Offset - kBlocksStart) % kDumpBlockSize != 0) return std::nullopt;
  return ((Offset - kBlocksStart) / kDumpBlockSize) % 2 == 0 ? kBlue : kPurple;
}

// Adds ".bin" unless the name already ends so in any letter case: "A.BIN" stays, "a.dat" becomes
// "a.dat.bin". The length test comes first because n - 4 would wrap around for a shorter name.
AnsiString DumpFileName(const AnsiString& Chosen) {
  const std::size_t n = Chosen.size();
  bool ends = n >= 4 && Chosen[n - 4] == '.';
  for (std::size_t i = 0; ends && i < 3; ++i)
    ends = std::tolower(static_cast<unsigned char>(Chosen[n - 3 + i])) == "bin"[i];
  return ends ? Chosen : Chosen + ".bin";
}

TfrmConstMemoryDump::~TfrmConstMemoryDump() {
  if (frmConstMemoryDump == this) frmConstMemoryDump = nullptr;
}


// True means the warning has been shown and the caller must stop: a restart would reset DumpOffset
// under the write in progress.
bool TfrmConstMemoryDump::WriteRunning() {
  if (Sequence != sqWriting) return false;
  TellConst(this, "Идет запись образа памяти в БО. Дождитесь ее окончания."_a, MsgKindWarning);
  return true;
}

void TfrmConstMemoryDump::AdvGlowButton1Click(TObject*) {
  if (WriteRunning()) return;
  // Zeros or a half-read image would overwrite the unit's constants.
  if (!ImageRead) {
    TellConst(this, "Образ памяти не прочитан. Запись отменена."_a, MsgKindWarning);
    return;
  }
  pbWriteReadProcess->SetPosition(0);
  pbWriteReadProcess->SetVisible(true);
  DumpOffset = 0;
  Sequence = sqWriting;
  SendEepromBlock(0, kDumpBlockSize);
}

void TfrmConstMemoryDump::AdvGlowButton2Click(TObject*) {
  if (WriteRunning()) return;
  pbWriteReadProcess->SetPosition(0);
  pbWriteReadProcess->SetVisible(true);
  DumpOffset = 0;
  Sequence = sqReading;
  // StoreBlock overwrites the image in place, so the former image stops being usable as soon as a
  // read starts.
  ImageRead = false;
  RequestEepromRange(0, 2 * kDumpBlockSize);
}

void TfrmConstMemoryDump::AdvGlowButton3Click(TObject*) { Memo1->Lines()->Clear(); }

void TfrmConstMemoryDump::AdvGlowButton4Click(TObject*) {
  // Zeros or a half-read image are no copy of the unit's constants.
  if (!ImageRead) {
    TellConst(this, "Образ памяти не прочитан. Сохранение отменено."_a, MsgKindWarning);
    return;
  }
  if (SaveBinFileDialog->Execute()) SaveImage(DumpFileName(SaveBinFileDialog->FileName()));
}

// Writes the raw image bytes without any header; a failed write is reported to the user and
// returned as false, not thrown further.
bool TfrmConstMemoryDump::SaveImage(const AnsiString& FileName) {
  try {
    WriteFileAtomic(FileName, std::string_view(reinterpret_cast<const char*>(DumpImage.data()), DumpImage.size()));
    return true;
  } catch (const Exception&) {
    TellConst(this, "Невозможно записать файл "_a + FileName + ".", MsgKindWarning);
    return false;
  }
}

// The request is the offset high byte first, the count, then the bytes: 128 bytes at 1408 start
// with 05 80 80. Offset + Count must stay inside the image and Count within kDumpBlockSize. The
// progress bar moves here on sending, whereas a read moves it on receiving.
void TfrmConstMemoryDump::SendEepromBlock(Integer Offset, int Count) {
  std::array<Byte, 3 + kDumpBlockSize> data{};
  data[0] = static_cast<Byte>(Offset >> 8);
  data[1] = static_cast<Byte>(Offset & 0xFF);
  data[2] = static_cast<Byte>(Count);
  std::copy_n(DumpImage.begin() + Offset, Count, data.begin() + 3);
  UnitLink->SendRequest(CMD86WriteMemoryDumpBlock, data.data(), 3 + Count);
  pbWriteReadProcess->SetPosition(pbWriteReadProcess->GetPosition() + 1);
}

// Both bounds go high byte first. The callers pass an end two blocks past the start but advance by
// one block, so successive ranges overlap.
void TfrmConstMemoryDump::RequestEepromRange(Word Start, Word End) {
  UnitLink->SendRequest(CMD87ReadMemoryDumpBlock, {static_cast<Byte>(Start >> 8), static_cast<Byte>(Start & 0xFF),
                                                   static_cast<Byte>(End >> 8), static_cast<Byte>(End & 0xFF)});
}

void TfrmConstMemoryDump::AppendLine(const AnsiString& Line, TColor Color) {
  // The caret goes to the end first, because SelAttributes applies to the selection; otherwise the
  // colour would land on text already listed.
  Memo1->SetSelStart(Memo1->GetTextLen());
  Memo1->SelAttributes()->SetColor(Color);
  Memo1->Lines()->Add(Line);
}

// Data must hold a whole block, which HandleAnswer checks, and DumpOffset must still be that
// block's own offset. ListingColor carries over between calls because a table spans several blocks
// (1408 / 128 = 11).
void TfrmConstMemoryDump::StoreBlock(const Byte* Data) {
  std::copy_n(Data, kDumpBlockSize, DumpImage.begin() + DumpOffset);
  for (int j = 0; j < kDumpBlockSize / kDumpLineBytes; ++j) {
    const int offset = DumpOffset + kDumpLineBytes * j;
    if (const auto color = DumpRegionColor(offset)) ListingColor = *color;
    AppendLine(DumpLine(offset, Data + kDumpLineBytes * j), ListingColor);
  }
}

AnsiString TfrmConstMemoryDump::AnswerLost() {
  if (Sequence == sqNone) return {};
  // Clearing Sequence makes HandleAnswer ignore an answer that arrives after this.
  const TSequence cut = std::exchange(Sequence, sqNone);
  pbWriteReadProcess->SetVisible(false);
  // DumpOffset moves only on an accepted answer, so this counts confirmed blocks and leaves out
  // the one in flight: 384 / 128 gives 3.
  const int done = DumpOffset / kDumpBlockSize;
  const AnsiString blocks = IntToStr(done) + " из "_a + IntToStr(kDumpBlocks) + ".\n"_a;
  if (cut == sqReading)
    return "Чтение образа памяти из БО прервано. Принято блоков: "_a + blocks +
           "Образ не прочитан: он не сохраняется в файл и не записывается в БО."_a;
  // The block in flight may have reached the unit even when its answer did not come back.
  return "Запись образа памяти в БО прервана. Записано блоков: "_a + blocks +
         (done > 0 ? "Константы в БО неполные, образ нужно записать заново."_a
                   : "Константы в БО могут быть неполными, образ нужно записать заново."_a);
}

void TfrmConstMemoryDump::HandleAnswer(Byte Code, const Byte* Data, int DataBytes) {
  switch (Code) {
    case CMD86WriteMemoryDumpBlock:
      // An answer that belongs to no running write is dropped, so it can neither move DumpOffset
      // nor send a block.
      if (Sequence != sqWriting || DumpOffset >= kDumpImageSize) return;
      DumpOffset += kDumpBlockSize;
      if (DumpOffset >= kDumpImageSize) {
        pbWriteReadProcess->SetVisible(false);
        Sequence = sqNone;
        return;
      }
      SendEepromBlock(DumpOffset, kDumpBlockSize);
      break;
    case CMD87ReadMemoryDumpBlock:
      // A short answer is dropped whole, before StoreBlock could read past its end; no further
      // request follows it from here.
      if (Sequence != sqReading || DumpOffset >= kDumpImageSize || DataBytes < kReadAnswerBytes) return;
      StoreBlock(Data);
      DumpOffset += kDumpBlockSize;
      pbWriteReadProcess->SetPosition(pbWriteReadProcess->GetPosition() + 1);
      if (DumpOffset >= kDumpImageSize) {
        pbWriteReadProcess->SetVisible(false);
        Sequence = sqNone;
        // Set only once the last block is stored, so a read cut earlier leaves the image barred
        // from writing and saving.
        ImageRead = true;
        return;
      }
      RequestEepromRange(static_cast<Word>(DumpOffset), static_cast<Word>(DumpOffset + 2 * kDumpBlockSize));
      break;
    default:
      break;
  }
}

RK4T_PUBLISHED(TfrmConstMemoryDump)
