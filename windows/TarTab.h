#pragma once
// The calibration tables window ("Градуировочные таблицы"): eight level-to-volume tables of 352
// points, their files, the write to the unit in eleven blocks, the read back and the signature.
//
// Rules a user can check:
// - Table N lives in "Служебные/Градуировочные таблицы/TarTabN.txt"; a file of that name in any
//   case ("tartabN.txt", "TARTAB1.TXT") is the same file for loading and saving, and a new one is
//   "TarTabN.txt". It holds 352 lines "<level>; <volume>;" (how they are read, a byte-order mark
//   and any line end included: windows/ConstFileText.h); line 1's level is the volume unit marker
//   (100: tens of litres, box checked, title "Объем, 10л"; 1000: litres, box unchecked, title
//   "Объем, л"; any other value changes neither) and row 1 shows level 0. A table of fewer points
//   has fewer lines: with the marker 100 or 1000 on line 1 the rows after its last line repeat that
//   line's values (a file of 341 lines fills rows 342-352 with line 341); without it the file is
//   named by its count. Lines past 352 are not read. A level or volume outside 0..65535 (the
//   unit's 16 bits, unsigned) is damage, named with its line; line 1's marker reads as written.
// - A file is loaded whole or not at all. One that is empty or damaged (a control byte, a line
//   that does not read, too few lines) is named with the reason and offered to be replaced by the
//   default table, kept aside first; one that cannot be read is named with the reason
//   (windows/DamagedFiles.h). A table whose file is not loaded (declined, damaged, unreadable)
//   shows empty cells, never the values of an older file.
// - Saving, writing and the signature check every cell first: a text that is no integer or lies
//   outside 0..65535 is named (row and column) in a warning and nothing is saved, sent or signed;
//   the file is then untouched.
// - A write prepares the eleven frames at the click (point 1 = marker and row 1's volume) after
//   the file was saved, and sends the next one on every answer 59; a read requests block after
//   block of the table active at its start and puts the 352 points into its grid (and its box)
//   only once all eleven blocks came, so a read cut short leaves the grid as it was. An answer 59
//   or 60 with no transfer of its kind running changes nothing; an answer 60 must carry table,
//   block and 32 points (bytes past them are ignored). While a write runs, the write and the
//   read buttons are refused with a warning: either would cut it short. A read pressed again
//   starts over.
// - A transfer whose answer does not come (time-out, damaged answer, port lost) ends there: the
//   bar and the label are hidden, a late answer 59 or 60 changes nothing, and the main window's
//   message says how many blocks reached the unit and that its table is incomplete and must be
//   written again, or how many came from it and that the grid was left as it was.
// - The signature is the CRC-16 of the 1408 bytes a write sends (marker and row 1's volume
//   included); the unit's answer is compared with it, which is kept.
// - The completion messages: "Таблица отправлена в БО" after the eleventh answer 59,
//   "Тарировочная таблица принята из БО" and the save question after the eleventh answer 60.
#include <array>
#include <optional>
#include <string_view>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/AdvOfficeButtons.h"
#include "widgets/controls/AdvPageControl.h"
#include "widgets/controls/AdvProgressBar.h"
#include "widgets/controls/AdvTabSheet.h"
#include "widgets/grid/AdvGrid.h"
#include "windows/ServiceFolders.h"

inline constexpr int kTarTables = 8;
inline constexpr int kTarTabPoints = 352;
inline constexpr int kTarTabBlocks = 11;
inline constexpr int kTarTabBlockPoints = 32;
inline constexpr int kTarTabImageBytes = 4 * kTarTabPoints;
inline constexpr int kVolumeInTens = 100;
inline constexpr int kVolumeInLitres = 1000;

// ---- the file format (pure) ----------------------------------------------------------------------
struct TTarTabPoint {
  Int64 Level = 0;  // a file's number as written; only 0..65535 are saved or sent
  Int64 Volume = 0;
  bool operator==(const TTarTabPoint&) const = default;
};
struct TTarTableFile {
  AnsiString Damage;                                  // empty when the file reads
  int Lines = 0;                                      // the lines read (1..352), 0 for a damaged file
  Int64 Marker = 0;                                   // line 1's first number
  std::array<TTarTabPoint, kTarTabPoints> Points{};  // point 1's level is 0
};
TTarTableFile ParseTarTableFile(std::string_view Bytes);
// The file's text of 352 points: line 1 carries Marker in place of point 1's level.
AnsiString TarTableFileText(Int64 Marker, const std::array<TTarTabPoint, kTarTabPoints>& Points);
// The table written when a file is missing or damaged and the engineer agrees.
AnsiString DefaultTarTableText();
// Why a table file's bytes cannot be taken; empty when they can.
AnsiString TarTableDamage(std::string_view Bytes);
// The name of a new file of table N.
AnsiString TarFileName(int N);
// The name of table N's file as it lies in the folder, in whatever case; empty when there is none.
AnsiString FindTarFile(int N);
// The 1408-byte wire image: point 1 = Marker and point 1's volume; every value's low 16 bits, high
// byte first.
std::array<Byte, kTarTabImageBytes> TarTabImage(int Marker, const std::array<TTarTabPoint, kTarTabPoints>& Points);

class TTarTabForm : public TForm {
  RK4T_CLASS(TTarTabForm, TForm)
 public:
  explicit TTarTabForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TTarTabForm() override;

  TLabel* Label1 = nullptr;
  TAdvPageControl* TarTabPageControl = nullptr;
  TAdvTabSheet *AdvTabSheet1 = nullptr, *AdvTabSheet2 = nullptr, *AdvTabSheet3 = nullptr, *AdvTabSheet4 = nullptr,
               *AdvTabSheet5 = nullptr, *AdvTabSheet6 = nullptr, *AdvTabSheet7 = nullptr, *AdvTabSheet8 = nullptr;
  TAdvStringGrid *TarTable1 = nullptr, *TarTable2 = nullptr, *TarTable3 = nullptr, *TarTable4 = nullptr,
                 *TarTable5 = nullptr, *TarTable6 = nullptr, *TarTable7 = nullptr, *TarTable8 = nullptr;
  TAdvOfficeCheckBox *VolMore65535_1 = nullptr, *VolMore65535_2 = nullptr, *VolMore65535_3 = nullptr,
                     *VolMore65535_4 = nullptr, *VolMore65535_5 = nullptr, *VolMore65535_6 = nullptr,
                     *VolMore65535_7 = nullptr, *VolMore65535_8 = nullptr;
  TAdvGlowButton* WriteTablToBo = nullptr;
  TAdvGlowButton* ReadTblFromBO = nullptr;
  TAdvGlowButton* SignTarTab = nullptr;
  TAdvGlowButton* CloseBtn = nullptr;
  TAdvProgressBar* TarTabProgress = nullptr;
  TLabel* ActionName = nullptr;
  RK4T_FIELD(Label1);
  RK4T_FIELD(TarTabPageControl);
  RK4T_FIELD(AdvTabSheet1);
  RK4T_FIELD(AdvTabSheet2);
  RK4T_FIELD(AdvTabSheet3);
  RK4T_FIELD(AdvTabSheet4);
  RK4T_FIELD(AdvTabSheet5);
  RK4T_FIELD(AdvTabSheet6);
  RK4T_FIELD(AdvTabSheet7);
  RK4T_FIELD(AdvTabSheet8);
  RK4T_FIELD(TarTable1);
  RK4T_FIELD(TarTable2);
  RK4T_FIELD(TarTable3);
  RK4T_FIELD(TarTable4);
  RK4T_FIELD(TarTable5);
  RK4T_FIELD(TarTable6);
  RK4T_FIELD(TarTable7);
  RK4T_FIELD(TarTable8);
  RK4T_FIELD(VolMore65535_1);
  RK4T_FIELD(VolMore65535_2);
  RK4T_FIELD(VolMore65535_3);
  RK4T_FIELD(VolMore65535_4);
  RK4T_FIELD(VolMore65535_5);
  RK4T_FIELD(VolMore65535_6);
  RK4T_FIELD(VolMore65535_7);
  RK4T_FIELD(VolMore65535_8);
  RK4T_FIELD(WriteTablToBo);
  RK4T_FIELD(ReadTblFromBO);
  RK4T_FIELD(SignTarTab);
  RK4T_FIELD(CloseBtn);
  RK4T_FIELD(TarTabProgress);
  RK4T_FIELD(ActionName);

  void WriteTablToBoClick(TObject* Sender);
  void ReadTblFromBOClick(TObject* Sender);
  void SignTarTabClick(TObject* Sender);
  void CloseBtnClick(TObject* Sender);
  RK4T_HANDLER(WriteTablToBoClick);
  RK4T_HANDLER(ReadTblFromBOClick);
  RK4T_HANDLER(SignTarTabClick);
  RK4T_HANDLER(CloseBtnClick);

  // Table N (1..8): its grid and its box.
  TAdvStringGrid* TableGrid(int N) const;
  TAdvOfficeCheckBox* UnitBox(int N) const;
  // The table of the active sheet, 1..8.
  int ActiveTable() const;
  // 100 with the table's box checked, else 1000.
  int VolumeUnitMarker(int N) const;

  // Loads table N's file into its grid, offering to create missing folders and the default file.
  bool LoadTarTable(int N);
  // Asks, then saves the active table (true), or reloads its file (false).
  bool SaveTarTable();
  // TarTabSignature of the active table; false after the warning naming a bad cell.
  bool CalcTarTabSignature();
  // Stores the 32 points of an answer 60 (Data: table, block, points) and requests the next block.
  void StoreTarTabBlock(const Byte* Data);
  // The dispatcher's cases of answers 59..61 on the decoded frame's data.
  void HandleAnswer(Byte Code, const Byte* Data, int DataBytes);
  // The answer of the transfer in flight will not come: it ends here and a late answer is
  // ignored. What the engineer must know of it, or empty when none ran.
  AnsiString AnswerLost();

  // Slot last sent during a write (0..11).
  int TarTabWriteCount = 0;
  // CRC-16 of the table at its last signature request; -1 before any.
  int TarTabSignature = -1;
  // The read's next grid row (1..352) and next block (1..11, 12 when complete).
  int TarTabRowCounter = 1;
  int TarTabBlockCounter = 1;
  enum TTransfer { tfNone, tfWrite, tfRead };
  TTransfer Transfer() const { return FTransfer; }

 protected:
  void DoCreate() override;

 private:
  bool SaveTable(int N);
  // LoadTarTable but for emptying the grid when the file was not read.
  bool ReadTable(int N);
  // The table's values emptied (a file that was not loaded).
  void ClearTable(int N);
  // The grid's points; false after the warning when a cell holds no 16-bit integer.
  bool TablePoints(int N, std::array<TTarTabPoint, kTarTabPoints>& Points, const char* Action);
  void ShowTransfer(const char* Action);
  void EndTransfer();
  // Refuses a transfer while a write runs, with a warning: it would leave the unit's table part
  // new, part old. True when refused.
  bool WriteRunning();
  TTransfer FTransfer = tfNone;
  int FTransferTable = 1;
  // The points of a read as they come, and its marker; the grid gets them only when all came.
  std::array<TTarTabPoint, kTarTabPoints> FReadPoints{};
  int FReadMarker = 0;
};

extern TTarTabForm* TarTabForm;
