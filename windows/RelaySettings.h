#pragma once
// The relay outputs window ("Настройка РЕЛЕ"): which alarm of which channel drives each of the
// unit's eight relay outputs, and at which logic level.
//
// Rules a user can check:
// - A relay code is one byte: bits 0-3 the channel 1..8, bits 4-6 the signal type (0 not used,
//   1 "Авар. максимум", 2 "Максимум", 3 "Минимум", 4 "Пар"), bit 7 set for "Лог 1".
// - Column 2 offers the 33 texts of RelaySignalNames, column 3 "Лог 0" and "Лог 1", each through a
//   drop-down list; the other columns are fixed.
// - A code from the unit that names no text (type 5-7, or channel 0 or above 8 with a type) shows
//   "Код 0x" and its two upper-case hexadecimal digits; such a text goes back to the unit as that
//   code's bits 0-6. Any other text that is none of the 33 in column 2, or neither "Лог 0" nor
//   "Лог 1" in column 3, is named (output and column) in a warning, and nothing is saved, sent or
//   signed.
// - The table lives in "Служебные/Константы БО/RelaySettings.tbl" (found in any letter case), the
//   grid's own text file (Windows-1251, CR LF). A file in UTF-8 (a Linux editor's, or through
//   iconv) is read as UTF-8, as the grid's CSV reader tells it (gridcsv::EncodingOf); one with a
//   UTF-8 byte-order mark, or in UTF-16, is named, since the grid's reader takes the mark for part
//   of the first line. A DOS end-of-file byte after the last line ends the file, and CR CR LF
//   ends a line. The table is read whole or not at all: every output (rows 1-8) must have in
//   columns 2 and 3 texts that have a code (its description in column 1 may be empty, as the grid
//   does not write an empty cell), and the grid keeps its 4 x 9 shape whatever the file's counts
//   say. A file that is empty, holds a control byte the grid never writes, has a line the grid's
//   reader refuses (named by its number and text, "первая строка ... не задает размеры таблицы" for
//   the first, "последняя строка ... оборвана" for a last line cut short), names no output, stops
//   before the last output ("в нем нет настроек выходов #4-#8 (файл обрезан?)", the grid writing
//   them in order), or leaves an output without a text with a code ("РЕЛЕ #3, Назанчение: значение
//   «...» не распознано") is damaged: named with the reason and offered to be replaced by the
//   default table, kept aside first; one that cannot be read is named with the reason
//   (windows/DamagedFiles.h). A table not loaded (declined, damaged) leaves the outputs' cells
//   empty, never with an older table's texts.
// - The port reader and the frame assembler are off while the grid writes or reads the file, and
//   only then (never while a question or warning about the file waits, so the unit's answers keep
//   coming in time): after a load each has its earlier state, after a save (failed or not) both run. A save that fails shows
//   the grid's "Cannot Create <name>" and sends nothing.
// - The signature is the CRC-16 of the eight codes as the grid holds them at the request; the
//   unit's answer is compared with it, which is kept.
// - An answer 69 is taken only for a read in flight (none after the answer time-out) and with eight
//   codes at least; bytes past them are ignored. A write or read whose answer does not come is
//   named in the main window's message (a write as not confirmed, to be written again).
#include <array>
#include <optional>

#include "platform/forms/Forms.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/grid/AdvGrid.h"

inline constexpr int kRelayOutputs = 8;
inline constexpr int kRelaySignalCount = 33;
inline constexpr char kRelaySettingsFile[] = "RelaySettings.tbl";

// The 33 texts: entry 0 "Не используется.", entry 4(c-1)+t channel c's signal of type t.
const std::array<AnsiString, kRelaySignalCount>& RelaySignalNames();
// The code of entry Index (0 for entry 0, else t * 16 + c).
Byte RelaySignalCode(int Index);
// The texts of columns 2 and 3 for a code from the unit.
AnsiString RelayCodeSignalText(Byte Code);
AnsiString RelayCodeStateText(Byte Code);
// The code of a row's column 2 and 3 texts; none when either is not one the window offers.
std::optional<Byte> RelayCodeOfSignalText(const AnsiString& Signal);
std::optional<Byte> RelayCodeOfTexts(const AnsiString& Signal, const AnsiString& State);

class TRelaySettingsForm : public TForm {
  RK4T_CLASS(TRelaySettingsForm, TForm)
 public:
  explicit TRelaySettingsForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TRelaySettingsForm() override;

  TAdvStringGrid* RelaySettingsGrid = nullptr;
  TAdvGlowButton* btnWriteRelaySettings = nullptr;
  TAdvGlowButton* btnReadRelaySettings = nullptr;
  TAdvGlowButton* btnReadSignaturesRelaySettings = nullptr;
  TAdvGlowButton* btnCancel = nullptr;
  RK4T_FIELD(RelaySettingsGrid);
  RK4T_FIELD(btnWriteRelaySettings);
  RK4T_FIELD(btnReadRelaySettings);
  RK4T_FIELD(btnReadSignaturesRelaySettings);
  RK4T_FIELD(btnCancel);

  void btnWriteRelaySettingsClick(TObject* Sender);
  void btnReadRelaySettingsClick(TObject* Sender);
  void btnReadSignaturesRelaySettingsClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void FormClick(TObject* Sender);
  void RelaySettingsGridGetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);
  RK4T_HANDLER(btnWriteRelaySettingsClick);
  RK4T_HANDLER(btnReadRelaySettingsClick);
  RK4T_HANDLER(btnReadSignaturesRelaySettingsClick);
  RK4T_HANDLER(btnCancelClick);
  RK4T_HANDLER(FormClick);
  RK4T_HANDLER(RelaySettingsGridGetEditorType);

  // CRC-16 of the codes at the last signature request; -1 before any.
  int RelaySignature = -1;

  // Loads the file into the grid, offering the default table when it cannot be read.
  bool LoadRelaySettings();
  // The default table: every output's pin, "Не используется." and "Лог 1".
  void PutDefaultSettings();
  // Writes the grid to the file; false after the message when it cannot be written.
  bool SaveRelaySettings();
  // RelaySignature from the grid; false after the warning naming a text without a code.
  bool CalcRelaySettingsSignature();
  // Answer 69's eight codes into columns 2 and 3.
  void ShowRelaySettingsBlock(const Byte* Data);
  // The dispatcher's cases of answers 68..70 on the decoded frame's data.
  void HandleAnswer(Byte Code, const Byte* Data, int DataBytes);
  // The answers in flight will not come: a read ends here (a late answer is ignored). What the
  // engineer must know of the write or read cut, or empty when none ran.
  AnsiString AnswerLost();
  // The grid's in-place combo editor off (ends a drop-down in progress).
  void ComboEditorOff();

 private:
  // The eight codes from the grid; false after the warning (Action ends its text).
  bool RelayCodes(std::array<Byte, kRelayOutputs>& Codes, const char* Action);
  // The headers of row 0 and column 0 as the window shows them.
  void PutHeaders();
  void KeepShape();
  // The outputs' cells (columns 1-3 of rows 1-8) emptied.
  void ClearOutputs();
  // Why the outputs a file put in the grid cannot be taken (none named, the last ones missing, a
  // text without a code); empty when every output has its code.
  AnsiString OutputsDamage() const;
  // Requests 68 and 69 wait for their answers.
  bool FWritePending = false;
  bool FReadPending = false;
};

extern TRelaySettingsForm* RelaySettingsForm;
