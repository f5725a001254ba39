#pragma once
// The channel and sensor constants window ("Константы датчиков").
//
// Rules a user can check:
// - One sheet per measuring channel 1..8, for the sensor address the connection table gives it
//   (0: no sensor). Each sheet holds the 9 channel constants (integers; row 4 "Vo 100% объема" is
//   24-bit, the others 16-bit) and the 28 sensor constants, each shown as the value and sent as
//   the value x its row's scale (1, 10, 100, 1000 or 10000) truncated toward zero after rounding to
//   15 significant digits ("1,0023" at 10000 goes as 10023).
// - Opening re-reads "ConnectionTable.txt", then every sheet with an address from its
//   "SensorConst_<address>.txt" and "ChannelConst_<address>.txt" (each offered for creation when
//   missing, replaced when damaged, a value outside its field below included); a sheet without an
//   address keeps what it showed, and one whose file was not read (declined, damaged, unreadable)
//   shows its address with empty values, never the constants of another file.
// - A write or a signature checks every cell first (a write after its question): a text that is no
//   number or a value outside its field (the unit keeps them unsigned: 16-bit 0..65535, row 4
//   0..16777215, sensor rows after scaling, so 0..6553,5 at scale 10) is named in a warning and
//   nothing is saved or sent. Otherwise the file is saved, then the block is sent.
// - Writes and reads name the sensor by its address and are refused for a sheet without a valid
//   one (0, or beyond a byte): the message box and the warning, nothing saved or sent. Signature
//   requests name the channel by the sheet's index 0..7.
// - A read remembers its sheet and address: the answer fills that sheet, however the sheets were
//   switched meanwhile, and "Да" saves it to that address's file ("Нет" re-reads the file into the
//   cache only). An answer without a read in flight (none after the answer time-out) or shorter
//   than its block changes nothing; bytes past the block are ignored.
// - A signature answer is compared with the CRC-16 sent for, which is kept: the same answer twice
//   reports the same.
// - A write or read whose answer does not come is named in the main window's message with its
//   sensor address (a write as not confirmed, to be written again; a read with the sheet left as
//   it was).
#include <array>
#include <optional>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/AdvPageControl.h"
#include "widgets/controls/AdvTabSheet.h"
#include "widgets/grid/AdvGrid.h"
#include "windows/SensorConstCache.h"

inline constexpr int kConstSheets = 8;
inline constexpr int kChannelBlockBytes = 19;
inline constexpr int kSensorBlockBytes = 56;
// The channel row kept in 24 bits.
inline constexpr int kChannelWideRow = 4;

class TSensorConstForm : public TForm {
  RK4T_CLASS(TSensorConstForm, TForm)
 public:
  explicit TSensorConstForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TSensorConstForm() override;

  TAdvPageControl* PageControlSens = nullptr;
  TAdvTabSheet* SensSheet1 = nullptr;
  TLabel* SensAdr1 = nullptr;
  TAdvPageControl* ConstPageControl1 = nullptr;
  TAdvStringGrid* ConstChannel1Grid = nullptr;
  TAdvStringGrid* ConstSensor1Grid = nullptr;
  TAdvGlowButton* BtnWriteConstChannel1 = nullptr;
  TAdvGlowButton* BtnReadConstChannel1 = nullptr;
  TAdvGlowButton* BtnSignaturesConstChannel1 = nullptr;
  TAdvGlowButton* WriteConstSens1Btn = nullptr;
  TAdvGlowButton* ReadConstSens1Btn = nullptr;
  TAdvGlowButton* SegnaturesConstSens1Btn = nullptr;
  TAdvGlowButton* CloseBtn = nullptr;
  RK4T_FIELD(PageControlSens);
  RK4T_FIELD(SensSheet1);
  RK4T_FIELD(SensAdr1);
  RK4T_FIELD(ConstPageControl1);
  RK4T_FIELD(ConstChannel1Grid);
  RK4T_FIELD(ConstSensor1Grid);
  RK4T_FIELD(BtnWriteConstChannel1);
  RK4T_FIELD(BtnReadConstChannel1);
  RK4T_FIELD(BtnSignaturesConstChannel1);
  RK4T_FIELD(WriteConstSens1Btn);
  RK4T_FIELD(ReadConstSens1Btn);
  RK4T_FIELD(SegnaturesConstSens1Btn);
  RK4T_FIELD(CloseBtn);

  // The buttons of every sheet are bound to these.
  void BtnWriteConstChannel1Click(TObject* Sender);
  void BtnReadConstChannel1Click(TObject* Sender);
  void BtnSignaturesConstChannel1Click(TObject* Sender);
  void WriteConstSens1BtnClick(TObject* Sender);
  void ReadConstSens1BtnClick(TObject* Sender);
  void SegnaturesConstSens1BtnClick(TObject* Sender);
  void CloseBtnClick(TObject* Sender);
  RK4T_HANDLER(BtnWriteConstChannel1Click);
  RK4T_HANDLER(BtnReadConstChannel1Click);
  RK4T_HANDLER(BtnSignaturesConstChannel1Click);
  RK4T_HANDLER(WriteConstSens1BtnClick);
  RK4T_HANDLER(ReadConstSens1BtnClick);
  RK4T_HANDLER(SegnaturesConstSens1BtnClick);
  RK4T_HANDLER(CloseBtnClick);

  // The components of sheet 0..7.
  TAdvTabSheet* Sheet(int Index) const;
  TLabel* AddressLabel(int Index) const;
  TAdvPageControl* InnerPages(int Index) const;
  TAdvStringGrid* ChannelGrid(int Index) const;
  TAdvStringGrid* SensorGrid(int Index) const;
  int ActiveSheet() const;

  // CRC-16 of the active sheet's block at its last signature request; -1 before any.
  int ChannelSignature = -1;
  int SensorSignature = -1;

  // Re-reads the connection table and every sheet's files; false (and the window closed) when the
  // connection table cannot be had.
  bool LoadSensorConstForm();
  // False, after a warning naming the cell, when a cell holds no number or one outside its field.
  bool CalcChannelConstSignature();
  bool CalcSensorConstSignature();
  // The dispatcher's cases of answers 53..58 on the decoded frame's data.
  void HandleAnswer(Byte Code, const Byte* Data, int DataBytes);
  // The answers in flight will not come: the reads end here (a late answer is ignored). What the
  // engineer must know of the writes and reads cut, or empty when none ran.
  AnsiString AnswerLost();

 protected:
  void DoCreate() override;

 private:
  // The wire images of a sheet's grids; false after the warning (Action ends its text).
  bool ChannelConstBlock(int Index, std::array<Byte, kChannelBlockBytes>& Block, const char* Action);
  bool SensorConstBlock(int Index, std::array<Byte, kSensorBlockBytes>& Block, const char* Action);
  // The active sheet's sensor address as it goes on the wire; none, after the two refusals, when
  // the sheet has no valid address.
  std::optional<Byte> RequestAddress();
  std::array<AnsiString, kChannelConstRows> ChannelTexts(int Index) const;
  std::array<AnsiString, kSensorConstRows> SensorTexts(int Index) const;
  void ShowSheetAddress(int Index, int Address);
  void ShowChannelConstBlock(int Index, const Byte* Block);
  void ShowSensorConstBlock(int Index, const Byte* Block);

  // The sheet and address of the read in flight.
  struct TPendingRead {
    int Sheet;
    int Address;
  };
  std::optional<TPendingRead> FChannelRead, FSensorRead;
  // The sensor address of the write in flight.
  std::optional<int> FChannelWrite, FSensorWrite;
};

extern TSensorConstForm* SensorConstForm;

// ---- the conversions (pure) ----------------------------------------------------------------------
// The factor between a sensor constant as shown and its wire integer.
int SensorConstScale(int Row);
// The wire integer of a channel-constant text (an integer), before it is cut to its field.
std::optional<Int64> ChannelConstWireValue(const AnsiString& Text);
// The wire integer of a sensor-constant text of row Row: the number x the row's scale, rounded to
// 15 significant digits and truncated toward zero.
std::optional<Int64> SensorConstWireValue(int Row, const AnsiString& Text);
// The largest wire integer of a channel row (they are unsigned), and whether one fits the field of a
// channel row or of any sensor row.
Int64 ChannelConstFieldMax(int Row);
bool ChannelConstFits(int Row, Int64 Value);
bool SensorConstFits(Int64 Value);
// The cell text of a sensor constant read from its file: the integer part at scale 1, else the
// general format with 5 digits and 1..4 exponent digits.
AnsiString SensorConstFileText(int Row, float Value);
// The cell text of a sensor constant's 16 wire bits, read unsigned: value / scale, up to 15 digits.
AnsiString SensorConstCellText(int Row, Word Wire);
