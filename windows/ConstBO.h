#pragma once
// The unit's connection table and main constants ("Константы блока обработки").
//
// Rules a user can check:
// - The table gives each channel 1..8 its sensor address and calibration table number (one byte
//   each); the ten main constants are 16-bit, row 0 the mode word (edited through its ellipsis),
//   row 8 the value x 100 truncated toward zero ("0,45" goes as 45 and comes back as "0,45").
// - Both blocks live in "Служебные/Константы БО": "ConnectionTable.txt" ("<address>; <table>;"
//   lines) and "ConstBO.txt" ("<value>;" lines: integers, row 8 a decimal number with "," or "."),
//   written as the grids hold the texts, each found in any letter case. Opening the window offers
//   to create a missing folder or file with the default contents, and to replace an empty or
//   damaged file (windows/ConstFileText.h), kept aside first; a file that cannot be read is named
//   with the reason (windows/DamagedFiles.h). A file is loaded whole or not at all; a value outside
//   its field on the unit (below) is damage, named with its line, so it is never shown or sent.
// - A write or a signature checks every cell first (a write after its question): a text that is no
//   number or a value outside its field (addresses and table numbers 0..255, constants 0..65535,
//   row 8 0..655,35: the unit keeps them unsigned) is named in a warning and nothing is saved or
//   sent. Otherwise the file is saved, then the block is sent.
// - A signature request sends the CRC-16 of the block as the grid holds it now; the unit's answer
//   is compared with that value ("Сигнатура совпадает" / "Сигнатура не совпадает"), which is kept,
//   so the same answer twice reports the same.
// - A block read from the unit fills its grid and offers to save it; "Нет" reloads that block's
//   file alone (a file that no longer reads is named, and the grid keeps what the unit sent).
//   Answers 63 and 66 are taken only for a read in flight (none after the answer
//   time-out) and at least as long as their block; bytes past the block are ignored.
// - A write or read whose answer does not come (time-out, damaged answer, port lost) is named in
//   the main window's message: a write as not confirmed, the unit perhaps still holding its
//   former block, to be written again; a read with the grid left as it was.
#include <array>
#include <optional>
#include <string_view>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/grid/AdvGrid.h"
#include "windows/ConstFileText.h"

inline constexpr int kConnectionEntries = 8;
inline constexpr int kConstBORows = 10;
// The row of Const_BO kept in hundredths on the wire.
inline constexpr int kConstBOScaledRow = 8;

class TConstBOForm : public TForm {
  RK4T_CLASS(TConstBOForm, TForm)
 public:
  explicit TConstBOForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TConstBOForm() override;

  TGroupBox* GroupBox1 = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TAdvStringGrid* TableConnection = nullptr;
  TAdvStringGrid* Const_BO = nullptr;
  TAdvGlowButton* WriteTableConnection = nullptr;
  TAdvGlowButton* ReadTableConnection = nullptr;
  TAdvGlowButton* ReadSignaturesConnectionTable = nullptr;
  TAdvGlowButton* WriteConstBO = nullptr;
  TAdvGlowButton* ReadConstBO = nullptr;
  TAdvGlowButton* SignBO = nullptr;
  TAdvGlowButton* CloseWindow = nullptr;
  RK4T_FIELD(GroupBox1);
  RK4T_FIELD(GroupBox2);
  RK4T_FIELD(TableConnection);
  RK4T_FIELD(Const_BO);
  RK4T_FIELD(WriteTableConnection);
  RK4T_FIELD(ReadTableConnection);
  RK4T_FIELD(ReadSignaturesConnectionTable);
  RK4T_FIELD(WriteConstBO);
  RK4T_FIELD(ReadConstBO);
  RK4T_FIELD(SignBO);
  RK4T_FIELD(CloseWindow);

  void WriteTableConnectionClick(TObject* Sender);
  void ReadTableConnectionClick(TObject* Sender);
  void ReadSignaturesConnectionTableClick(TObject* Sender);
  void WriteConstBOClick(TObject* Sender);
  void ReadConstBOClick(TObject* Sender);
  void SignBOClick(TObject* Sender);
  void CloseWindowClick(TObject* Sender);
  void Const_BOGetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
  void Const_BOEllipsClick(TObject* Sender, int ACol, int ARow, AnsiString& S);
  RK4T_HANDLER(WriteTableConnectionClick);
  RK4T_HANDLER(ReadTableConnectionClick);
  RK4T_HANDLER(ReadSignaturesConnectionTableClick);
  RK4T_HANDLER(WriteConstBOClick);
  RK4T_HANDLER(ReadConstBOClick);
  RK4T_HANDLER(SignBOClick);
  RK4T_HANDLER(CloseWindowClick);
  RK4T_HANDLER(Const_BOGetEditorType);
  RK4T_HANDLER(Const_BOEllipsClick);

  // CRC-16 of each block as the grid held it at its last signature request; -1 before any.
  int ConnectionSignature = -1;
  int ConstBOSignature = -1;

  // Makes sure the folders and both files exist (asking), then loads both files into the grids.
  bool LoadConstBOForm();
  bool SaveTableConnection();
  bool SaveConstBO();
  // False, after a warning naming the cell, when a cell holds no number or one outside its field.
  bool CalcTableConnectionSignature();
  bool CalcConstBOSignature();
  // Answers 63 and 66: the unit's block into the grid (Data holds at least the block).
  void ShowTableConnectionBlock(const Byte* Data);
  void ShowConstBOBlock(const Byte* Data);
  // The dispatcher's cases of answers 62..67 on the decoded frame's data.
  void HandleAnswer(Byte Code, const Byte* Data, int DataBytes);
  // The answers in flight will not come: the reads end here (a late answer is ignored). What the
  // engineer must know of the writes and reads cut, or empty when none ran.
  AnsiString AnswerLost();

 protected:
  void DoCreate() override;

 private:
  // The wire images from the grids; false after the warning (Action ends its text).
  bool TableConnectionImage(std::array<Byte, 2 * kConnectionEntries>& Image, const char* Action);
  bool ConstBOImage(std::array<Byte, 2 * kConstBORows>& Image, const char* Action);
  // A block's file back into its grid after a read the engineer did not save; a file that does not
  // read is named and the grid kept.
  bool ReloadFile(const char* Name, AnsiString (*Read)(std::string_view, TStringGrid*), TStringGrid* Grid);
  // Requests 62, 63, 65 and 66 wait for their answers.
  bool FConnectionWritePending = false;
  bool FConnectionReadPending = false;
  bool FConstWritePending = false;
  bool FConstReadPending = false;
};

extern TConstBOForm* ConstBOForm;

// ---- the conversions and file formats (pure) -----------------------------------------------------
// The value of a cell of row Row as it goes on the wire, before it is cut to its field: row 8 the
// number x 100 truncated toward zero (in Extended, so "0,29" is 29), other rows the integer.
std::optional<Int64> ConstBOWireValue(int Row, const AnsiString& Text);
// The cell text of a wire value: unsigned decimal, row 8 the value x 0.01 with up to 15 digits.
AnsiString ConstBOCellText(int Row, Word Wire);
// The file readers into the grids: rows 1..8 of the table, rows 0..9 of the constants (row 8 with
// the locale's decimal separator, whichever the file has). A file that does not read whole
// (windows/ConstFileText.h) changes no cell: its damage is returned.
AnsiString ReadConnectionTableInto(std::string_view Bytes, TStringGrid* Grid);
AnsiString ReadConstBOInto(std::string_view Bytes, TStringGrid* Grid);
// The files' texts from the grids, as written.
AnsiString ConnectionTableFileText(TStringGrid* Grid);
AnsiString ConstBOFileText(TStringGrid* Grid);
AnsiString DefaultConstBOText();
// Why "ConstBO.txt"'s bytes cannot be taken; empty when they can.
AnsiString ConstBODamage(std::string_view Bytes);
inline constexpr char kConstBOFile[] = "ConstBO.txt";
extern const TValueFormat kConstBOFormat;
