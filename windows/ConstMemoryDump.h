#pragma once
// The constants backup image window ("111"): the unit's 13,568-byte constants memory read into an
// image, listed in hexadecimal, saved to a ".bin" file and written back block by block.
//
// Rules a user can check:
// - The read asks for (0, 256), (128, 384), ... (13440, 13696): 106 requests; each answer's 128
//   bytes are stored at the start of its request and listed as 8 lines "0010    00 01 02 03   04 ..."
//   (offset, four blanks, each byte and a blank, two more blanks after every fourth). A line that
//   starts a region switches the colour (calibration tables alternately blue and purple, then the
//   smaller blocks); the lines after it keep the colour.
// - The write sends the image in 106 requests of 128 bytes, each after the answer to the one
//   before. It, and "Сохранить в файл", are refused with a warning, nothing sent or written,
//   until a complete image was read from the unit in this run (a read started and not finished
//   counts as none). While a write runs, the read and write buttons are refused too; a read
//   pressed again starts over.
// - A read or write whose answer does not come (time-out, damaged answer, port lost) is named in
//   the main window's message with the blocks it moved; a write cut short leaves the unit's
//   constants part new, part old, to be written again.
// - Answers 86 and 87 act only while their own sequence runs and below the end of the memory, and an
//   87 only with 128 bytes at least (bytes past them are ignored); any other stops just the answer
//   time-out. A missing answer ends the sequence at the answer time-out: the progress bar is
//   hidden and a late answer changes nothing.
// - "Сохранить в файл" writes exactly the image to the chosen name, ".bin" added unless the name
//   ends with it in any case; a file that cannot be written whole is named in a warning and any old
//   file of that name stays as it was.
// - "Очистить" empties the listing and keeps the image. "Прочитать из файла" and "Сгенерировать
//   файл" do nothing.
#include <array>
#include <optional>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/RichEdit.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/AdvProgressBar.h"

inline constexpr int kDumpImageSize = 13568;
inline constexpr int kDumpBlockSize = 128;
inline constexpr int kDumpBlocks = kDumpImageSize / kDumpBlockSize;
inline constexpr int kDumpLineBytes = 16;

// The listing line of 16 image bytes at Offset.
AnsiString DumpLine(int Offset, const Byte* Bytes);
// The colour a line at Offset switches to, when it starts a region.
std::optional<TColor> DumpRegionColor(int Offset);
// A chosen file name with ".bin" added unless it ends with it (in any case).
AnsiString DumpFileName(const AnsiString& Chosen);

class TfrmConstMemoryDump : public TForm {
  RK4T_CLASS(TfrmConstMemoryDump, TForm)
 public:
  explicit TfrmConstMemoryDump(TComponent* AOwner) : TForm(AOwner) {}
  ~TfrmConstMemoryDump() override;

  TRichEdit* Memo1 = nullptr;
  TAdvGlowButton* AdvGlowButton1 = nullptr;
  TAdvGlowButton* AdvGlowButton2 = nullptr;
  TAdvGlowButton* AdvGlowButton3 = nullptr;
  TAdvGlowButton* AdvGlowButton4 = nullptr;
  TAdvGlowButton* AdvGlowButton5 = nullptr;
  TAdvGlowButton* AdvGlowButton6 = nullptr;
  TAdvProgressBar* pbWriteReadProcess = nullptr;
  TOpenDialog* OpenBinFileDialog = nullptr;
  TSaveDialog* SaveBinFileDialog = nullptr;
  RK4T_FIELD(Memo1);
  RK4T_FIELD(AdvGlowButton1);
  RK4T_FIELD(AdvGlowButton2);
  RK4T_FIELD(AdvGlowButton3);
  RK4T_FIELD(AdvGlowButton4);
  RK4T_FIELD(AdvGlowButton5);
  RK4T_FIELD(AdvGlowButton6);
  RK4T_FIELD(pbWriteReadProcess);
  RK4T_FIELD(OpenBinFileDialog);
  RK4T_FIELD(SaveBinFileDialog);

  void AdvGlowButton1Click(TObject* Sender);
  void AdvGlowButton2Click(TObject* Sender);
  void AdvGlowButton3Click(TObject* Sender);
  void AdvGlowButton4Click(TObject* Sender);
  RK4T_HANDLER(AdvGlowButton1Click);
  RK4T_HANDLER(AdvGlowButton2Click);
  RK4T_HANDLER(AdvGlowButton3Click);
  RK4T_HANDLER(AdvGlowButton4Click);

  // The image of the unit's constants memory and the offset of the block being read or written.
  std::array<Byte, kDumpImageSize> DumpImage{};
  Integer DumpOffset = 0;
  enum TSequence { sqNone, sqReading, sqWriting };
  TSequence Sequence = sqNone;
  // A read ran to its end in this run.
  bool ImageRead = false;
  // The colour the listing's new lines take.
  TColor ListingColor = clBlack;

  // Request 86 with Count bytes of the image from Offset; the progress bar steps on.
  void SendEepromBlock(Integer Offset, int Count);
  // Request 87 for a range.
  void RequestEepromRange(Word Start, Word End);
  // The 128 bytes of an answer 87 into the image at DumpOffset and the listing.
  void StoreBlock(const Byte* Data);
  // Writes the image to a file; false after a warning naming it.
  bool SaveImage(const AnsiString& FileName);
  // The dispatcher's cases of answers 86 and 87 on the decoded frame's data.
  void HandleAnswer(Byte Code, const Byte* Data, int DataBytes);
  // The answer of the sequence in flight will not come: it ends here (a late answer is ignored).
  // What the engineer must know of it, or empty when none ran.
  AnsiString AnswerLost();

 private:
  void AppendLine(const AnsiString& Line, TColor Color);
  // Refuses a sequence while a write runs, with a warning: it would leave the unit's constants
  // part new, part old. True when refused.
  bool WriteRunning();
};

extern TfrmConstMemoryDump* frmConstMemoryDump;
