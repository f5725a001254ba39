#include "windows/RelaySettings.h"

#include "link/MessageForm.h"
#include "link/Protocol.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/CellText.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/gridservices/GridCSV.h"
#include "widgets/gridservices/GridTextFile.h"
#include "windows/ConstFileText.h"
#include "windows/ConstWindows.h"
#include "windows/DamagedFiles.h"
#include "windows/SensorConstCache.h"
#include "windows/ServiceFolders.h"

TRelaySettingsForm* RelaySettingsForm = nullptr;

namespace {

const char kNotUsed[] = "Не используется.";
const char* const kSignalTypes[4] = {"Авар. максимум", "Максимум", "Минимум", "Пар"};
const char* const kStates[2] = {"Лог 0", "Лог 1"};
const char* const kHeaders[4] = {"РЕЛЕ", "Описание", "Назанчение", "Активное состояние"};
const char* const kPins[kRelayOutputs] = {"X4 pin 2", "X4 pin 7", "X4 pin 3", "X4 pin 8",
                                          "X4 pin 4", "X4 pin 5", "X4 pin 6", "X4 pin 9"};
constexpr int kCols = 4, kRows = kRelayOutputs + 1;
constexpr Byte kActiveHigh = 0x80;
// The grid's file writes line breaks inside texts as BS, TAB and VT.
constexpr std::string_view kGridFileControls{"\b\t\n\v\r"};

// A header asking for more than the window's four columns and nine rows: the grid would make every
// row it declares (a 9-byte file can declare millions) before the window keeps its own shape.
AnsiString ShapeDamage(std::string_view Bytes) {
  gridfile::TLineSplitter lines(Bytes);
  std::string_view header;
  if (!lines.Next(header)) return {};
  const std::size_t comma = header.find(',');
  if (comma == std::string_view::npos) return {};  // the grid refuses it, and the window names that
  const std::string_view cols = header.substr(0, comma), rows = header.substr(comma + 1);
  if (!gridfile::IsNumberField(cols) || !gridfile::IsNumberField(rows)) return {};
  if (gridfile::LenientInt(cols) <= kCols && gridfile::LenientInt(rows) <= kRows) return {};
  return "первая строка задает таблицу больше "_a + IntToStr(kCols) + " x " + IntToStr(kRows);
}

// A file saved with a byte-order mark or in UTF-16, which the grid's file reader cannot take,
// named by it.
AnsiString MarkDamage(std::string_view Bytes) {
  if (IsUtf16Text(Bytes)) return "он записан в UTF-16; сохраните его в UTF-8 без метки или в Windows-1251"_a;
  if (gridcsv::EncodingOf(Bytes) == gridcsv::TCsvEncoding::Utf8Mark)
    return "он записан в UTF-8 с меткой порядка байтов (BOM); сохраните его без метки"_a;
  return {};
}

// Whether the grid's file reader takes a line at its place (Number from 1): the header
// "cols,rows", "cw col,width", "col,row,text", or an empty line.
bool IsTableLine(std::string_view Line, int Number) {
  const auto numbers = [](std::string_view a, std::string_view b) {
    return gridfile::IsNumberField(a) && gridfile::IsNumberField(b);
  };
  if (Line.empty()) return true;
  const std::size_t comma = Line.find(',');
  if (comma == std::string_view::npos) return false;
  if (Number == 1) return numbers(Line.substr(0, comma), Line.substr(comma + 1));
  if (Line.starts_with("cw"))
    return Line.size() > 3 && Line[2] == ' ' && comma > 3 && numbers(Line.substr(3, comma - 3), Line.substr(comma + 1));
  const std::size_t second = Line.find(',', comma + 1);
  return second != std::string_view::npos && numbers(Line.substr(0, comma), Line.substr(comma + 1, second - comma - 1));
}

// Why the grid's reader refuses a table its first checks let through: the first line it does not
// take, quoted as the file's text reads (Utf8: in UTF-8).
AnsiString RefusedLineDamage(std::string_view Bytes, bool Utf8) {
  gridfile::TLineSplitter lines(Bytes);
  std::string_view line;
  for (int number = 1; lines.Next(line); ++number) {
    if (IsTableLine(line, number)) continue;
    const AnsiString quoted = QuotedLine(Utf8 ? std::string_view(Utf8ToAnsi(line)) : line);
    if (number == 1) return "первая строка ("_a + quoted + ") не задает размеры таблицы"_a;
    const bool cut = lines.Rest().empty() && !Bytes.empty() && Bytes.back() != '\r' && Bytes.back() != '\n';
    if (cut) return "последняя строка ("_a + quoted + ") оборвана: файл обрезан?"_a;
    return "строка "_a + IntToStr(number) + " (" + quoted + ") не является строкой таблицы"_a;
  }
  return "первая строка не задает размеры таблицы"_a;
}

// A code's text when no entry names it.
AnsiString CodeText(Byte Code) { return "Код 0x"_a + IntToHex(Code, 2); }

// The port reader and the frame assembler, each back as it was when the guard goes.
struct TPortTimersOff {
  bool Reader = UnitLink->ReaderOn();
  bool Assembler = UnitLink->AssemblerOn();
  bool BothOnAfter;
  explicit TPortTimersOff(bool bothOnAfter) : BothOnAfter(bothOnAfter) {
    UnitLink->SetAssemblerOn(false);
    UnitLink->SetReaderOn(false);
  }
  ~TPortTimersOff() {
    UnitLink->SetAssemblerOn(BothOnAfter || Assembler);
    UnitLink->SetReaderOn(BothOnAfter || Reader);
  }
};

}  // namespace

const std::array<AnsiString, kRelaySignalCount>& RelaySignalNames() {
  static const std::array<AnsiString, kRelaySignalCount> names = [] {
    std::array<AnsiString, kRelaySignalCount> n;
    n[0] = Utf8ToAnsi(kNotUsed);
    for (int c = 1; c <= kRelayOutputs; ++c)
      for (int t = 1; t <= 4; ++t)
        n[static_cast<std::size_t>(4 * (c - 1) + t)] =
            "Канал "_a + IntToStr(c) + " \"" + Utf8ToAnsi(kSignalTypes[t - 1]) + "\"";
    return n;
  }();
  return names;
}

Byte RelaySignalCode(int Index) {
  if (Index <= 0) return 0;
  const int c = (Index - 1) / 4 + 1, t = (Index - 1) % 4 + 1;
  return static_cast<Byte>(t * 16 + c);
}

AnsiString RelayCodeSignalText(Byte Code) {
  const int t = (Code >> 4) & 7, c = Code & 0x0F;
  if (t == 0) return RelaySignalNames()[0];
  if (t > 4 || c < 1 || c > kRelayOutputs) return CodeText(Code);
  return RelaySignalNames()[static_cast<std::size_t>(4 * (c - 1) + t)];
}

AnsiString RelayCodeStateText(Byte Code) { return Utf8ToAnsi(kStates[(Code & kActiveHigh) ? 1 : 0]); }

std::optional<Byte> RelayCodeOfSignalText(const AnsiString& Signal) {
  const auto& names = RelaySignalNames();
  for (int i = 0; i < kRelaySignalCount; ++i)
    if (names[static_cast<std::size_t>(i)] == Signal) return RelaySignalCode(i);
  // The unit's codes that name no entry come back as they were shown. A code text the window never
  // shows (type 0 reads "not used") is refused rather than read as another code than it shows again.
  for (int code = 0; code < 256; ++code)
    if (CodeText(static_cast<Byte>(code)) == Signal)
      return RelayCodeSignalText(static_cast<Byte>(code)) == Signal ? std::optional<Byte>(code & ~kActiveHigh)
                                                                    : std::nullopt;
  return std::nullopt;
}

std::optional<Byte> RelayCodeOfTexts(const AnsiString& Signal, const AnsiString& State) {
  const std::optional<Byte> code = RelayCodeOfSignalText(Signal);
  if (!code) return std::nullopt;
  if (State == Utf8ToAnsi(kStates[1])) return static_cast<Byte>(*code | kActiveHigh);
  if (State == Utf8ToAnsi(kStates[0])) return *code;
  return std::nullopt;
}

// ---- the window ------------------------------------------------------------------------------------

TRelaySettingsForm::~TRelaySettingsForm() {
  if (RelaySettingsForm == this) RelaySettingsForm = nullptr;
}



void TRelaySettingsForm::ComboEditorOff() {
  if (TGridCombo* combo = RelaySettingsGrid->GridCombo()) combo->SetEnabled(false);
}

void TRelaySettingsForm::PutHeaders() {
  for (int col = 0; col < kCols; ++col) RelaySettingsGrid->SetCells(col, 0, Utf8ToAnsi(kHeaders[col]));
  for (int row = 1; row < kRows; ++row) RelaySettingsGrid->SetCells(0, row, "#" + IntToStr(row));
}

void TRelaySettingsForm::PutDefaultSettings() {
  PutHeaders();
  for (int row = 1; row < kRows; ++row) {
    RelaySettingsGrid->SetCells(1, row, kPins[row - 1]);
    RelaySettingsGrid->SetCells(2, row, Utf8ToAnsi(kNotUsed));
    RelaySettingsGrid->SetCells(3, row, Utf8ToAnsi(kStates[1]));
  }
}

void TRelaySettingsForm::KeepShape() {
  // A file may say other counts; the window's table stays four columns by nine rows.
  RelaySettingsGrid->SetColCountEx(kCols);
  RelaySettingsGrid->SetRowCountEx(kRows);
  RelaySettingsGrid->SetFixedRowsEx(1);
  RelaySettingsGrid->SetFixedColsEx(2);
}

bool TRelaySettingsForm::LoadRelaySettings() {
  const TServiceFile file{UnitConstFilePath(kRelaySettingsFile), ServiceFileName(UnitConstFolder(), kRelaySettingsFile),
                          Utf8ToAnsi("Файл настроек RelaySettings.tbl не найден. Загрузить значения по умолчанию?"),
                          "Место хранения констнат не определено. Работа с константами не возможна"_a,
                          [](std::string_view bytes) {
                            // The grid's reader would take a mark for part of the first line.
                            if (const AnsiString marked = MarkDamage(bytes); !marked.empty()) return marked;
                            bytes = gridfile::FileText(bytes);
                            const AnsiString damage = ControlByteDamage(bytes, kGridFileControls);
                            return damage.empty() ? ShapeDamage(bytes) : damage;
                          }};
  AnsiString bytes;
  TFileOffer offer = OfferServiceFile(file, this, bytes);
  if (offer == TFileOffer::Use) {
    // What the grid makes of the file decides the rest of the damage.
    ClearOutputs();
    PutHeaders();
    // What the grid's reader takes of the file: a DOS end byte after the last line is not read.
    const std::string_view text = gridfile::FileText(bytes);
    // A table a Linux editor or iconv wrote in UTF-8 reads as the grid's CSV reader reads UTF-8.
    const bool utf8 = gridcsv::EncodingOf(text) == gridcsv::TCsvEncoding::Utf8;
    AnsiString damage;
    try {
      // Only the grid's own reading: a question or warning never waits with the line stopped.
      TPortTimersOff timers(false);
      RelaySettingsGrid->LoadFromFile(file.Path);
    } catch (const EAdvGridError& e) {
      if (e.Message().rfind("File contains no data or corrupt file ", 0) != 0) {
        KeepShape();
        ClearOutputs();
        TellConst(this, e.Message(), MsgKindWarning);
        return false;
      }
      // A file of numbers under the table's name is named by its kind too.
      damage = RefusedLineDamage(text, utf8) + ValueFileKindNote(text);
    }
    KeepShape();
    if (utf8 && damage.empty())
      for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
          RelaySettingsGrid->SetCells(col, row, CellTextFromUtf8(RelaySettingsGrid->Cells(col, row)));
    if (damage.empty()) damage = OutputsDamage();
    if (damage.empty()) {
      // An empty line (CR CR LF ends one) empties cell (0, 0): the headers are the window's own.
      PutHeaders();
      return true;
    }
    // Read whole or not at all: nothing of a damaged file stays in the window.
    ClearOutputs();
    PutHeaders();
    offer = ReplaceDamagedFile(file, damage, this) ? TFileOffer::WriteDefaults : TFileOffer::Refused;
  }
  if (offer == TFileOffer::Refused) {
    // A table not loaded shows nothing of an older one either.
    ClearOutputs();
    PutHeaders();
    return false;
  }
  PutDefaultSettings();
  // The engineer asked for the file: its folders are made when missing.
  ForceDirectories(UnitConstFolder());
  try {
    TPortTimersOff timers(false);
    RelaySettingsGrid->SaveToFile(file.Path);
  } catch (const Exception& e) {
    // The defaults stay in the grid for this session.
    TellConst(this, e.Message(), MsgKindWarning);
  }
  return true;
}

void TRelaySettingsForm::ClearOutputs() {
  for (int row = 1; row < kRows; ++row)
    for (int col = 1; col < kCols; ++col) RelaySettingsGrid->SetCells(col, row, "");
}

AnsiString TRelaySettingsForm::OutputsDamage() const {
  const auto cell = [this](int col, int row) { return RelaySettingsGrid->Cells(col, row); };
  const auto empty = [&](int row) { return cell(1, row).empty() && cell(2, row).empty() && cell(3, row).empty(); };
  const auto whole = [&](int row) { return !cell(2, row).empty() && !cell(3, row).empty(); };
  int named = 0;  // the last output the file names
  for (int row = 1; row < kRows; ++row)
    if (!empty(row)) named = row;
  if (named == 0) return "в нем нет настроек выходов"_a;
  // The grid writes the outputs in order: a file whose outputs stop early, the last one it names
  // perhaps in part, was cut.
  int first = 1;  // the first output without both texts
  while (first <= named && whole(first)) ++first;
  const bool lastInPart = first == named && (cell(2, named).empty() || RelayCodeOfSignalText(cell(2, named)));
  if (named < kRelayOutputs && (first > named || lastInPart)) {
    const int from = first == named ? named : named + 1;
    return (from == kRelayOutputs ? "в нем нет настроек выхода #"_a + IntToStr(from)
                                  : "в нем нет настроек выходов #"_a + IntToStr(from) + "-#" + IntToStr(kRelayOutputs)) +
           " (файл обрезан?)"_a;
  }
  for (int row = 1; row < kRows; ++row) {
    if (empty(row)) return "в нем нет настроек выхода #"_a + IntToStr(row);
    const AnsiString signal = cell(2, row), state = cell(3, row);
    if (RelayCodeOfTexts(signal, state)) continue;
    // A text without a code would reach the unit as whatever a write made of it.
    const bool signalBad = !RelayCodeOfSignalText(signal);
    const AnsiString& text = signalBad ? signal : state;
    const AnsiString where = "РЕЛЕ #"_a + IntToStr(row) + ", " + Utf8ToAnsi(kHeaders[signalBad ? 2 : 3]);
    if (text.empty()) return where + ": значение не задано"_a;
    return where + ": значение "_a + QuotedLine(text) + " не распознано"_a;
  }
  return {};
}

bool TRelaySettingsForm::SaveRelaySettings() {
  try {
    TPortTimersOff timers(true);
    RelaySettingsGrid->SaveToFile(UnitConstFilePath(kRelaySettingsFile));
    return true;
  } catch (const Exception& e) {
    TellConst(this, e.Message(), MsgKindError);
    return false;
  }
}

bool TRelaySettingsForm::RelayCodes(std::array<Byte, kRelayOutputs>& Codes, const char* Action) {
  for (int row = 1; row < kRows; ++row) {
    const AnsiString signal = RelaySettingsGrid->Cells(2, row);
    const AnsiString state = RelaySettingsGrid->Cells(3, row);
    const std::optional<Byte> code = RelayCodeOfTexts(signal, state);
    if (!code) {
      const bool signalBad = !RelayCodeOfSignalText(signal);
      TellConst(this, "РЕЛЕ #"_a + IntToStr(row) + ", " + Utf8ToAnsi(kHeaders[signalBad ? 2 : 3]) + ": значение \""_a +
               (signalBad ? signal : state) + "\" не распознано. "_a + Utf8ToAnsi(Action),
           MsgKindWarning);
      return false;
    }
    Codes[static_cast<std::size_t>(row - 1)] = *code;
  }
  return true;
}

void TRelaySettingsForm::btnWriteRelaySettingsClick(TObject*) {
  RelaySettingsGrid->FocusCell(0, 0);  // ends an edit in progress
  ComboEditorOff();
  if (!AskConstQuestion(this, "Записать настройки РЕЛЕ в БО?")) return;
  std::array<Byte, kRelayOutputs> codes{};
  if (!RelayCodes(codes, "Запись отменена.")) return;
  if (!SaveRelaySettings()) return;
  UnitLink->SendRequest(CMD68WriteRelaySettings, codes.data(), kRelayOutputs);
  FWritePending = true;
}

void TRelaySettingsForm::btnReadRelaySettingsClick(TObject*) {
  RelaySettingsGrid->FocusCell(0, 0);
  if (!AskConstQuestion(this, "Прочитать настройки РЕЛЕ из БО?")) return;
  UnitLink->SendRequest(CMD69ReadRelaySettings);
  FReadPending = true;
}

bool TRelaySettingsForm::CalcRelaySettingsSignature() {
  std::array<Byte, kRelayOutputs> codes{};
  if (!RelayCodes(codes, "Чтение сигнатуры отменено.")) return false;
  RelaySignature = Crc16(codes.data(), kRelayOutputs);
  return true;
}

void TRelaySettingsForm::btnReadSignaturesRelaySettingsClick(TObject*) {
  RelaySettingsGrid->FocusCell(0, 0);
  if (CalcRelaySettingsSignature()) UnitLink->SendRequest(CMD70SignRelaySettings);
}

void TRelaySettingsForm::btnCancelClick(TObject*) {
  RelaySettingsGrid->FocusCell(0, 0);
  ComboEditorOff();
  RelaySettingsGrid->Clear();
  Close();
}

void TRelaySettingsForm::FormClick(TObject*) { ComboEditorOff(); }

void TRelaySettingsForm::RelaySettingsGridGetEditorType(TObject*, int ACol, int, TEditorType& AEditor) {
  if (ACol == 2) {
    RelaySettingsGrid->ClearComboString();
    for (const AnsiString& name : RelaySignalNames()) RelaySettingsGrid->AddComboString(name);
    AEditor = edComboList;
  } else if (ACol == 3) {
    RelaySettingsGrid->ClearComboString();
    for (const char* state : kStates) RelaySettingsGrid->AddComboString(Utf8ToAnsi(state));
    AEditor = edComboList;
  }
}

void TRelaySettingsForm::ShowRelaySettingsBlock(const Byte* Data) {
  for (int i = 0; i < kRelayOutputs; ++i) {
    RelaySettingsGrid->SetCells(2, i + 1, RelayCodeSignalText(Data[i]));
    RelaySettingsGrid->SetCells(3, i + 1, RelayCodeStateText(Data[i]));
  }
}

AnsiString TRelaySettingsForm::AnswerLost() {
  AnsiString lost;
  AddLostAnswer(lost, FWritePending,
                "Запись настроек выходов РЕЛЕ в БО не подтверждена.\n"
                "Настройки в БО могли остаться прежними, их нужно записать заново.");
  AddLostAnswer(lost, FReadPending, "Чтение настроек выходов РЕЛЕ из БО прервано: настройки в окне не изменены.");
  return lost;
}

void TRelaySettingsForm::HandleAnswer(Byte Code, const Byte* Data, int DataBytes) {
  switch (Code) {
    case CMD68WriteRelaySettings:
      FWritePending = false;
      TellConst(this, "Настройки выходов РЕЛЕ записаны в БО"_a, MsgKindInfo);
      break;
    case CMD69ReadRelaySettings:
      if (!FReadPending || DataBytes < kRelayOutputs) return;
      FReadPending = false;
      ShowRelaySettingsBlock(Data);
      TellConst(this, "Настройки выходов РЕЛЕ прочитаны из БО"_a, MsgKindInfo);
      if (AskConstQuestion(this, "Сохранить настройки в файле?")) SaveRelaySettings();
      else LoadRelaySettings();
      break;
    case CMD70SignRelaySettings: {
      // The computed signature is kept: the same answer again gives the same report.
      const int unit = Data[0] * 256 + Data[1];
      TellConst(this, RelaySignature == unit ? "Сигнатура совпадает"_a : "Сигнатура не совпадает"_a, MsgKindInfo);
      break;
    }
    default:
      break;
  }
}

RK4T_PUBLISHED(TRelaySettingsForm)
