/*
 * Moves two tables, the connection table and the main constants, between grids, files and the
 * unit. File text is checked and read into the grids; the image methods turn grid cells into the
 * bytes that are written or signed, and the block methods turn received bytes back into cells. A
 * read or write click sends its request and raises a pending flag, which HandleAnswer lowers when
 * the answer is taken; AnswerLost builds its report from those flags. The grids hold the working
 * values throughout, so what the user sees is what gets saved, sent and signed.
 */
#include "windows/ConstBO.h"

#include <cmath>

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/Protocol.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "windows/ConstWindows.h"
#include "windows/DamagedFiles.h"
#include "windows/SensorConstCache.h"
#include "windows/SetRegimeBO.h"

TConstBOForm* ConstBOForm = nullptr;

namespace {

// The index is the grid row, the file line and the position on the wire at once, so the order here
// must follow the unit's order.
const char* const kConstBOCaptions[kConstBORows] = {
    "Активный режим",
    "Ожидание ответа от датчика (мс)",
    "Версия архива",
    "Количество считанных архивов",
    "Период записи данных в архив (сек)",
    "Коэффициент температурной коррекции",
    "Константа 6 (резерв)",
    "Константа 7 (резерв)",
    "Коэффициент для расчета dCS (B)",
    "Константа 9 (резерв)"};
// Kept in the same row order as the captions, since DefaultConstBOText writes them out by
// position.
const char* const kConstBODefaults[kConstBORows] = {"256", "3000", "1", "1", "60", "45", "0", "0", "0", "0"};
// The last two also name the offending column in the warning of TableConnectionImage.
const char* const kConnectionHeaders[3] = {"#опроса", "Адрес датчика", "#таблицы"};

TValueKind ConstBOKind(int Row) { return Row == kConstBOScaledRow ? TValueKind::Decimal : TValueKind::Integer; }

bool FitsWord(Int64 Wire) { return Wire >= 0 && Wire <= kWordFieldMax; }
// A line's number as the grid will show and send it (row 8 with the locale's separator).
bool ConstBOFits(int Row, int, const TFileNumber& Value) {
  if (Row != kConstBOScaledRow) return FitsWord(Value.Int);
  // Runs the same conversion as sending does, so a file line accepted here also passes the range
  // check in ConstBOImage.
  const std::optional<Int64> wire = ConstBOWireValue(Row, LocaleDecimalText(Value.Text));
  return wire && FitsWord(*wire);
}
// The 100 is the scale used in ConstBOWireValue and ConstBOCellText; the three must change
// together.
AnsiString ConstBOBounds(int Row, int) { return FieldBoundsText(kWordFieldMax, Row == kConstBOScaledRow ? 100 : 1); }

}  // namespace

// Shared by ReadConstBOInto and ConstBODamage, so loading and checking judge a file by the same
// rules.
const TValueFormat kConstBOFormat{kConstBORows, 1, ConstBOKind, 0, ConstBOFits, ConstBOBounds};

std::optional<Int64> ConstBOWireValue(int Row, const AnsiString& Text) {
  if (Row == kConstBOScaledRow) {
    const std::optional<Extended> value = ParseDecimal(Text);
    if (!value) return std::nullopt;
    // The wire carries hundredths, and further digits are cut off, not rounded: 1.239 becomes 123.
    const Extended scaled = std::trunc(*value * 100);
    // Bounds the value before the cast, because converting a floating-point number that Int64
    // cannot hold is undefined. Such a number is treated like text that is no number.
    if (std::fabs(scaled) > 1e15L) return std::nullopt;
    return static_cast<Int64>(scaled);
  }
  return ParseInteger(Text);
}

AnsiString ConstBOCellText(int Row, Word Wire) {
  // Reverses the scaling of ConstBOWireValue: a word of 123 is shown as 1.23, with the locale's
  // separator.
  if (Row == kConstBOScaledRow) return FloatToStrF(static_cast<Extended>(Wire) * 0.01L, ffGeneral, 15, 0);
  return IntToStr(Wire);
}

AnsiString ReadConnectionTableInto(std::string_view Bytes, TStringGrid* Grid) {
  const TValueText text = ReadValueText(Bytes, kConnectionTableFormat);
  // Damage is returned before the first cell is written, so a bad file leaves the grid untouched.
  // ReloadFile relies on this when it says that the unit's values were kept.
  if (!text.Damage.empty()) return text.Damage;
  // Entries count from 0 in the file, while grid row 0 holds headers and column 0 the numbering.
  // Entry 0 therefore lands in row 1, columns 1 and 2.
  for (int k = 0; k < kConnectionEntries; ++k)
    for (int n = 0; n < 2; ++n) Grid->SetCells(n + 1, k + 1, IntToStr(text.At(k, n, 2).Int));
  return {};
}

AnsiString ReadConstBOInto(std::string_view Bytes, TStringGrid* Grid) {
  const TValueText text = ReadValueText(Bytes, kConstBOFormat);
  if (!text.Damage.empty()) return text.Damage;
  for (int row = 0; row < kConstBORows; ++row) {
    const std::string_view number = text.At(row, 0, 1).Text;
    // The scaled row is converted to the locale's separator, because ConstBOWireValue later parses
    // the cell as the user would type it.
    Grid->SetCells(1, row, row == kConstBOScaledRow ? LocaleDecimalText(number) : AnsiString(number));
  }
  return {};
}

AnsiString ConnectionTableFileText(TStringGrid* Grid) {
  AnsiString out;
  // Cells 5 and 2 give the line "5; 2;". The text is taken as it stands, so a caller saving typed
  // values checks them first through TableConnectionImage.
  for (int row = 1; row <= kConnectionEntries; ++row) out += Grid->Cells(1, row) + "; " + Grid->Cells(2, row) + ";\r\n";
  return out;
}

AnsiString ConstBOFileText(TStringGrid* Grid) {
  AnsiString out;
  // This grid has no header row, so the lines start from row 0, unlike the connection table.
  for (int row = 0; row < kConstBORows; ++row) out += Grid->Cells(1, row) + ";\r\n";
  return out;
}

// Has the shape of the checking function that TakeUnitConstFile is given: bytes in, damage text
// out, empty when the file can be used.
AnsiString ConstBODamage(std::string_view Bytes) { return ReadValueText(Bytes, kConstBOFormat).Damage; }

AnsiString DefaultConstBOText() {
  AnsiString out;
  for (const char* text : kConstBODefaults) out += AnsiString(text) + ";\r\n";
  return out;
}

// ---- the window ------------------------------------------------------------------------------------

TConstBOForm::~TConstBOForm() {
  if (ConstBOForm == this) ConstBOForm = nullptr;
}

void TConstBOForm::DoCreate() {
  TForm::DoCreate();
  for (int col = 0; col < 3; ++col) TableConnection->SetCells(col, 0, Utf8ToAnsi(kConnectionHeaders[col]));
  for (int row = 1; row <= kConnectionEntries; ++row) {
    TableConnection->SetCells(0, row, IntToStr(row));
    // Zeros make each cell a valid number, so an image can be built even before a file has been
    // loaded.
    TableConnection->SetCells(1, row, "0");
    TableConnection->SetCells(2, row, "0");
  }
  for (int row = 0; row < kConstBORows; ++row) {
    Const_BO->SetCells(0, row, Utf8ToAnsi(kConstBOCaptions[row]));
    Const_BO->SetCells(1, row, "0");
  }
}

// Loads the connection table first and stops at the first failure. A false result can thus come
// with the connection grid already filled and the constants grid unchanged.
bool TConstBOForm::LoadConstBOForm() {
  if (!EnsureUnitConstFolder(this)) return false;
  AnsiString bytes;
  if (!TakeUnitConstFile(kConnectionTableFile, DefaultConnectionTableText(), ConnectionTableDamage, this, bytes))
    return false;
  // The reader returns a description of the damage, so an empty result means success.
  if (!ReadConnectionTableInto(bytes, TableConnection).empty()) return false;
  if (!TakeUnitConstFile(kConstBOFile, DefaultConstBOText(), ConstBODamage, this, bytes)) return false;
  return ReadConstBOInto(bytes, Const_BO).empty();
}

// Puts the file's values back into a grid after the user declined to save what was read from the
// unit. On failure it names the reason and returns false, with the unit's values still in the
// grid.
bool TConstBOForm::ReloadFile(const char* Name, AnsiString (*Read)(std::string_view, TStringGrid*),
                              TStringGrid* Grid) {
  const AnsiString path = UnitConstFilePath(Name);
  AnsiString bytes, reason;
  AnsiString why;
  switch (ReadServiceFile(path, bytes, reason)) {
    case TFileState::Missing: why = " отсутствует"_a; break;
    case TFileState::Unreadable: why = " не удается прочитать: "_a + reason; break;
    case TFileState::Readable:
      // An empty file gets its own wording and is not passed to the parser. Otherwise Read does
      // both jobs here, filling the grid or returning the damage.
      if (bytes.empty()) why = " пуст"_a;
      else if (const AnsiString damage = Read(bytes, Grid); !damage.empty()) why = " поврежден: "_a + damage;
      break;
  }
  if (why.empty()) return true;
  TellConst(this, "Файл "_a + ExtractFileName(path) + why + ". В таблице оставлены значения, прочитанные из БО."_a,
            MsgKindWarning);
  return false;
}

bool TConstBOForm::SaveTableConnection() {
  return SaveUnitConstFile(kConnectionTableFile, ConnectionTableFileText(TableConnection), this);
}

bool TConstBOForm::SaveConstBO() { return SaveUnitConstFile(kConstBOFile, ConstBOFileText(Const_BO), this); }

// Stops at the first bad cell with a warning that names it. Bytes before that cell are already
// filled in by then, so the image must not be used after a false result.
bool TConstBOForm::TableConnectionImage(std::array<Byte, 2 * kConnectionEntries>& Image, const char* Action) {
  for (int k = 0; k < kConnectionEntries; ++k) {
    for (int col = 1; col <= 2; ++col) {
      const AnsiString text = TableConnection->Cells(col, k + 1);
      const std::optional<Int64> value = ParseInteger(text);
      if (!value || *value < 0 || *value > kByteFieldMax) {
        // Passing has_value lets the refusal tell a number out of range from text that is no
        // number.
        TellConst(this,
                  CellRefusalText("Канал "_a + IntToStr(k + 1) + ", "_a + Utf8ToAnsi(kConnectionHeaders[col]), text,
                                  value.has_value(), Action),
                  MsgKindWarning);
        return false;
      }
      // Each entry takes two bytes, column 1 and then column 2: entry 1, column 2 goes to index 2
      // * 1 + 2 - 1 = 3.
      Image[static_cast<std::size_t>(2 * k + col - 1)] = static_cast<Byte>(*value);
    }
  }
  return true;
}

// Builds the block for both writing and signing; Action supplies the ending of the warning that
// fits the caller. As with the connection table, a false result leaves the image partly filled.
bool TConstBOForm::ConstBOImage(std::array<Byte, 2 * kConstBORows>& Image, const char* Action) {
  for (int row = 0; row < kConstBORows; ++row) {
    const AnsiString text = Const_BO->Cells(1, row);
    const std::optional<Int64> value = ConstBOWireValue(row, text);
    if (!value || !FitsWord(*value)) {
      TellConst(this, CellRefusalText(Utf8ToAnsi(kConstBOCaptions[row]), text, value.has_value(), Action),
                MsgKindWarning);
      return false;
    }
    const auto wire = static_cast<Word>(*value & 0xFFFF);
    // High byte first: 3000 in row 1 is 0x0BB8, so byte 2 becomes 0x0B and byte 3 becomes 0xB8.
    Image[static_cast<std::size_t>(2 * row)] = static_cast<Byte>(wire >> 8);
    Image[static_cast<std::size_t>(2 * row + 1)] = static_cast<Byte>(wire & 0xFF);
  }
  return true;
}

void TConstBOForm::WriteTableConnectionClick(TObject*) {
  if (!AskConstQuestion(this, "Записать таблицу в БО?")) return;
  std::array<Byte, 2 * kConnectionEntries> image{};
  if (!TableConnectionImage(image, kWriteCancelled)) return;
  // The file is saved before the request goes out, so a failed save stops the write and the unit
  // does not get a table that the file lacks.
  if (!SaveTableConnection()) {
    TellConst(this, "Невозможно записть таблицу в БО."_a, MsgKindWarning);
    return;
  }
  UnitLink->SendRequest(CMD62WriteTableConnection, image.data(), static_cast<int>(image.size()));
  // Raised after the send, so a request that ends in an exception is not later reported as lost.
  // The other read and write clicks keep the same order.
  FConnectionWritePending = true;
}

void TConstBOForm::ReadTableConnectionClick(TObject*) {
  if (!AskConstQuestion(this, "Прочитать таблицу из БО?")) return;
  UnitLink->SendRequest(CMD63ReadTableConnection);
  // HandleAnswer takes a table from the unit only while this flag is up, so an unrequested block
  // cannot overwrite the grid.
  FConnectionReadPending = true;
}

bool TConstBOForm::CalcTableConnectionSignature() {
  std::array<Byte, 2 * kConnectionEntries> image{};
  if (!TableConnectionImage(image, kSignCancelled)) return false;
  // Computed over the same bytes a write would send and kept for the comparison when the answer
  // arrives. If a cell is refused, the former value stays.
  ConnectionSignature = Crc16(image.data(), static_cast<int>(image.size()));
  return true;
}

bool TConstBOForm::CalcConstBOSignature() {
  std::array<Byte, 2 * kConstBORows> image{};
  if (!ConstBOImage(image, kSignCancelled)) return false;
  ConstBOSignature = Crc16(image.data(), static_cast<int>(image.size()));
  return true;
}

void TConstBOForm::ReadSignaturesConnectionTableClick(TObject*) {
  // The local signature is ready before the request leaves; with a bad cell no request is sent.
  if (CalcTableConnectionSignature()) UnitLink->SendRequest(CMD64SignTableConnection);
}

void TConstBOForm::WriteConstBOClick(TObject*) {
  Const_BO->FocusCell(0, 0);  // ends an edit in progress
  if (!AskConstQuestion(this, "Записать основные константы в БО?")) return;
  std::array<Byte, 2 * kConstBORows> image{};
  // Checked before SaveConstBO, so refused values reach neither the file nor the unit.
  if (!ConstBOImage(image, kWriteCancelled)) return;
  if (!SaveConstBO()) {
    TellConst(this, "Невозможно записть таблицу в БО."_a, MsgKindWarning);
    return;
  }
  UnitLink->SendRequest(CMD65WriteConstBO, image.data(), static_cast<int>(image.size()));
  FConstWritePending = true;
}

void TConstBOForm::ReadConstBOClick(TObject*) {
  if (!AskConstQuestion(this, "Прочитать основные константы из БО?")) return;
  UnitLink->SendRequest(CMD66ReadConstBO);
  FConstReadPending = true;
}

void TConstBOForm::SignBOClick(TObject*) {
  if (CalcConstBOSignature()) UnitLink->SendRequest(CMD67SignConstBO);
}

void TConstBOForm::CloseWindowClick(TObject*) { Close(); }

void TConstBOForm::Const_BOGetEditorType(TObject*, int, int ARow, TEditorType& AEditor) {
  // Row 0 is edited through a button, whose click opens the regime editor in Const_BOEllipsClick.
  if (ARow == 0) AEditor = edEditBtn;
}

// S is passed by reference: it brings in the current text and carries the edited one back.
void TConstBOForm::Const_BOEllipsClick(TObject*, int, int, AnsiString& S) { S = EditRegimeBO(S, this); }

// Expects two bytes for each entry and does not check the length; HandleAnswer does that before
// the call.
void TConstBOForm::ShowTableConnectionBlock(const Byte* Data) {
  for (int k = 0; k < kConnectionEntries; ++k) {
    TableConnection->SetCells(1, k + 1, IntToStr(Data[2 * k]));
    TableConnection->SetCells(2, k + 1, IntToStr(Data[2 * k + 1]));
  }
}

void TConstBOForm::ShowConstBOBlock(const Byte* Data) {
  // Joins the bytes high first, the reverse of ConstBOImage: 0x0B and 0xB8 give 11 * 256 + 184 =
  // 3000.
  for (int row = 0; row < kConstBORows; ++row)
    Const_BO->SetCells(1, row, ConstBOCellText(row, static_cast<Word>(Data[2 * row] * 256 + Data[2 * row + 1])));
}

// Several requests may be outstanding, so one text gathers the messages for them. Signature
// requests have no flag and add nothing here.
AnsiString TConstBOForm::AnswerLost() {
  AnsiString lost;
  AddLostAnswer(lost, FConnectionWritePending,
                "Запись таблицы подключений в БО не подтверждена.\n"
                "Таблица подключений в БО могла остаться прежней, ее нужно записать заново.");
  AddLostAnswer(lost, FConnectionReadPending, "Чтение таблицы подключений из БО прервано: таблица в окне не изменена.");
  AddLostAnswer(lost, FConstWritePending,
                "Запись основных констант в БО не подтверждена.\n"
                "Константы в БО могли остаться прежними, их нужно записать заново.");
  AddLostAnswer(lost, FConstReadPending, "Чтение основных констант из БО прервано: константы в окне не изменены.");
  return lost;
}

void TConstBOForm::HandleAnswer(Byte Code, const Byte* Data, int DataBytes) {
  switch (Code) {
    case CMD62WriteTableConnection:
      FConnectionWritePending = false;
      ShowMessageDialog(MessagesForm, "Таблица подключений успешно записана в БО"_a, "Сообщение системы"_a,
                        MsgKindInfo, MessageOwner());
      break;
    case CMD63ReadTableConnection:
      // An answer that was not asked for or is too short is dropped before Data is read. A short
      // one leaves the flag up, so the read still counts as unanswered.
      if (!FConnectionReadPending || DataBytes < 2 * kConnectionEntries) return;
      // Lowered before the dialogs open, so a repeated answer is dropped by the check above.
      FConnectionReadPending = false;
      ShowTableConnectionBlock(Data);
      TellConst(this, "Таблица подключений прочитана из БО"_a, MsgKindInfo);
      // Both choices aim to leave grid and file alike: yes writes the grid out, no reads the file
      // back in.
      if (AskConstQuestion(this, "Сохранить таблицу подключений в файле?")) SaveTableConnection();
      else ReloadFile(kConnectionTableFile, ReadConnectionTableInto, TableConnection);
      break;
    case CMD64SignTableConnection:
      ReportSignature(this, ConnectionSignature, Data);
      break;
    case CMD65WriteConstBO:
      FConstWritePending = false;
      TellConst(this, "Таблица основных констант записана в БО"_a, MsgKindInfo);
      break;
    case CMD66ReadConstBO:
      // Same rule as for the connection table, with two bytes for each constant.
      if (!FConstReadPending || DataBytes < 2 * kConstBORows) return;
      FConstReadPending = false;
      ShowConstBOBlock(Data);
      TellConst(this, "Таблица основных констант прочитана БО"_a, MsgKindInfo);
      if (AskConstQuestion(this, "Сохранить таблицу основных в файле?")) SaveConstBO();
      else ReloadFile(kConstBOFile, ReadConstBOInto, Const_BO);
      break;
    case CMD67SignConstBO:
      ReportSignature(this, ConstBOSignature, Data);
      break;
    default:
      break;
  }
}

RK4T_PUBLISHED(TConstBOForm)
