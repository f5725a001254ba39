/*
 * Moves level and volume tables between text files, the window's grids and the unit. Files are
 * parsed into points before a grid is touched; for saving, sending and signing, the grid is
 * checked and turned back into points, and from them into file text or a byte image. A transfer is
 * a chain driven by answers: a click sends the first frame, and HandleAnswer sends or requests the
 * next until eleven blocks are through. FTransfer says which kind of answer is awaited, and
 * FTransferTable keeps the table fixed even if another sheet is opened meanwhile.
 */
#include "windows/TarTab.h"

#include <algorithm>

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/Protocol.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstFileText.h"
#include "windows/ConstWindows.h"
#include "windows/DamagedFiles.h"
#include "windows/NumberedComponents.h"

TTarTabForm* TarTabForm = nullptr;

namespace {

// Volumes of the default table's lines 2..341 (levels 10..3400 mm, 10 mm apart).
constexpr int kDefaultVolumes[340] = {
    5, 15, 27, 42, 59, 77, 97, 119, 142, 166, 191, 218, 245, 274, 304, 335, 367, 399, 433, 467,
    503, 539, 576, 613, 652, 691, 731, 771, 813, 854, 897, 940, 984, 1029, 1074, 1120, 1166, 1213, 1260, 1308,
    1357, 1406, 1455, 1505, 1556, 1607, 1659, 1711, 1763, 1816, 1870, 1924, 1978, 2033, 2088, 2144, 2200, 2256, 2313, 2370,
    2428, 2486, 2545, 2603, 2663, 2722, 2782, 2842, 2903, 2964, 3025, 3087, 3149, 3211, 3274, 3337, 3400, 3464, 3527, 3592,
    3656, 3721, 3786, 3851, 3917, 3983, 4049, 4115, 4182, 4249, 4316, 4383, 4451, 4519, 4587, 4655, 4724, 4792, 4861, 4931,
    5000, 5070, 5140, 5210, 5280, 5350, 5421, 5492, 5563, 5634, 5705, 5777, 5849, 5921, 5993, 6065, 6137, 6210, 6282, 6355,
    6428, 6501, 6575, 6648, 6722, 6795, 6869, 6943, 7017, 7091, 7165, 7240, 7314, 7389, 7464, 7538, 7613, 7688, 7763, 7838,
    7914, 7989, 8065, 8140, 8216, 8291, 8367, 8443, 8519, 8594, 8670, 8746, 8822, 8899, 8975, 9051, 9127, 9203, 9280, 9356,
    9432, 9509, 9585, 9662, 9738, 9814, 9891, 9967, 10044, 10120, 10197, 10273, 10350, 10426, 10503, 10579, 10656, 10732, 10808, 10885,
    10961, 11037, 11114, 11190, 11266, 11342, 11418, 11494, 11570, 11646, 11722, 11798, 11874, 11949, 12025, 12101, 12176, 12252, 12327, 12402,
    12477, 12552, 12627, 12702, 12777, 12852, 12926, 13001, 13075, 13150, 13224, 13298, 13372, 13445, 13519, 13593, 13666, 13739, 13812, 13885,
    13958, 14031, 14103, 14176, 14248, 14320, 14392, 14464, 14535, 14607, 14678, 14749, 14820, 14890, 14961, 15031, 15101, 15171, 15241, 15310,
    15379, 15448, 15517, 15586, 15654, 15722, 15790, 15858, 15925, 15992, 16059, 16126, 16192, 16258, 16324, 16390, 16455, 16520, 16585, 16649,
    16713, 16777, 16841, 16904, 16967, 17029, 17092, 17154, 17215, 17277, 17338, 17398, 17459, 17519, 17578, 17637, 17696, 17755, 17813, 17870,
    17928, 17985, 18041, 18097, 18153, 18208, 18263, 18317, 18371, 18425, 18478, 18530, 18582, 18634, 18685, 18735, 18785, 18835, 18884, 18933,
    18981, 19028, 19075, 19121, 19167, 19212, 19256, 19300, 19344, 19386, 19428, 19469, 19510, 19550, 19589, 19627, 19665, 19702, 19738, 19773,
    19808, 19841, 19874, 19906, 19937, 19966, 19995, 20023, 20050, 20075, 20099, 20122, 20144, 20164, 20182, 20199, 20213, 20226, 20235, 20241,
};
// The level of the last computed line, 10 * (341 - 1), repeated by the lines after it.
constexpr int kDefaultTopLevel = 3400;


const char kLevelTitle[] = "Уровень, мм";
const char kLitresTitle[] = "Объем, л";
const char kTensTitle[] = "Объем, 10л";
const char kNoPlace[] = "Место хранения констант не определено. Работа с константами не возможна";

}  // namespace

AnsiString TarFileName(int N) { return "TarTab" + IntToStr(N) + ".txt"; }

// The name is looked up without regard to case first, and the existence test then tells a file
// that is there from the name a new one would get.
AnsiString FindTarFile(int N) {
  const AnsiString name = ServiceFileName(TarFolder(), TarFileName(N));
  return FileExists(PathJoin(TarFolder(), name)) ? name : AnsiString();
}

// ---- the file format -------------------------------------------------------------------------------

TTarTableFile ParseTarTableFile(std::string_view Bytes) {
  // A table of fewer points is a file of fewer lines: the rows after its last repeat that line.
  // Line 1's level is the marker, the console's own: every other number is a level or a volume.
  static constexpr TValueFormat kFormat{
      kTarTabPoints, 2, nullptr, 1,
      [](int Line, int Number, const TFileNumber& Value) {
        // Only the very first number of the file escapes the range test, because it is a marker
        // and not a level.
        return (Line == 0 && Number == 0) || (Value.Int >= 0 && Value.Int <= kWordFieldMax);
      },
      [](int, int) { return FieldBoundsText(kWordFieldMax); }};
  TTarTableFile file;
  const TValueText text = ReadValueText(Bytes, kFormat);
  file.Damage = text.Damage;
  if (!file.Damage.empty()) return file;
  // With two numbers to a line, At takes the line, the number within it and that count of two.
  const Int64 marker = text.At(0, 0, 2).Int;
  // A shorter file is a table when it has the console's own mark (a connection table has 8 lines)
  // and its last line ends (a file cut after a value is no table of fewer points).
  const bool marked = marker == kVolumeInTens || marker == kVolumeInLitres;
  // A file of all 352 lines passes with any marker and without a line end after its last line;
  // both conditions bind only shorter files.
  if (text.Lines < kTarTabPoints && (!marked || !text.LastEnded)) {
    file.Damage = LineCountDamage(static_cast<std::size_t>(text.Lines), kTarTabPoints, text.LastEnded);
    return file;
  }
  for (int k = 0; k < kTarTabPoints; ++k) {
    const int line = std::min(k, text.Lines - 1);
    // Line 1's level is the marker: its point, and any repeat of it, stands at level 0.
    file.Points[static_cast<std::size_t>(k)] = {line == 0 ? 0 : text.At(line, 0, 2).Int, text.At(line, 1, 2).Int};
  }
  // Marker and Lines are set only once nothing can fail, so a damaged result leaves both at 0.
  file.Marker = marker;
  file.Lines = text.Lines;
  return file;
}

AnsiString TarTableFileText(Int64 Marker, const std::array<TTarTabPoint, kTarTabPoints>& Points) {
  AnsiString out;
  for (int k = 0; k < kTarTabPoints; ++k) {
    const TTarTabPoint& p = Points[static_cast<std::size_t>(k)];
    // Point 1's own level is dropped here; the parser puts 0 back in its place. The default table
    // thus starts with "100; 0;" followed by "10; 5;".
    out += IntToStr(k == 0 ? Marker : p.Level) + "; " + IntToStr(p.Volume) + ";\r\n";
  }
  return out;
}

AnsiString TarTableDamage(std::string_view Bytes) { return ParseTarTableFile(Bytes).Damage; }

AnsiString DefaultTarTableText() {
  std::array<TTarTabPoint, kTarTabPoints> points{};
  // Point 1 is skipped and keeps its zeros; its level gives way to the marker in the text anyway.
  for (int k = 1; k < kTarTabPoints; ++k) {
    const int line = k + 1;  // lines 2..341 rise by 10 mm, the rest repeat the top
    points[static_cast<std::size_t>(k)] =
        line <= 341 ? TTarTabPoint{10 * (line - 1), kDefaultVolumes[line - 2]} : TTarTabPoint{kDefaultTopLevel, kDefaultVolumes[339]};
  }
  return TarTableFileText(kVolumeInTens, points);
}

// Four bytes a point, level before volume. Level 3400 is 0x0D48 and goes out as 0D 48; volume
// 20241 is 0x4F11 and goes out as 4F 11. Larger values would lose their high bits, so callers pass
// points that TablePoints has accepted.
std::array<Byte, kTarTabImageBytes> TarTabImage(int Marker, const std::array<TTarTabPoint, kTarTabPoints>& Points) {
  std::array<Byte, kTarTabImageBytes> image{};
  for (int k = 0; k < kTarTabPoints; ++k) {
    const TTarTabPoint& p = Points[static_cast<std::size_t>(k)];
    const Int64 level = k == 0 ? Marker : p.Level;
    Byte* at = image.data() + 4 * k;
    at[0] = static_cast<Byte>((level >> 8) & 0xFF);
    at[1] = static_cast<Byte>(level & 0xFF);
    at[2] = static_cast<Byte>((p.Volume >> 8) & 0xFF);
    at[3] = static_cast<Byte>(p.Volume & 0xFF);
  }
  return image;
}

// ---- the window ------------------------------------------------------------------------------------

TTarTabForm::~TTarTabForm() {
  if (TarTabForm == this) TarTabForm = nullptr;
}

// Row 0 holds the titles and column 0 the line numbers, so point k of an array stands in grid row
// k + 1. The components must already exist when the base class returns, as they are looked up by
// name.
void TTarTabForm::DoCreate() {
  TForm::DoCreate();
  for (int n = 1; n <= kTarTables; ++n) {
    TAdvStringGrid* grid = TableGrid(n);
    grid->SetCells(1, 0, Utf8ToAnsi(kLevelTitle));
    grid->SetCells(2, 0, Utf8ToAnsi(kLitresTitle));
    for (int row = 1; row <= kTarTabPoints; ++row) grid->SetCells(0, row, IntToStr(row));
  }
}

TAdvStringGrid* TTarTabForm::TableGrid(int N) const { return Numbered<TAdvStringGrid>(this, "TarTable", N); }
TAdvOfficeCheckBox* TTarTabForm::UnitBox(int N) const { return Numbered<TAdvOfficeCheckBox>(this, "VolMore65535_", N); }
// Pages count from 0 and tables from 1.
int TTarTabForm::ActiveTable() const { return TarTabPageControl->GetActivePageIndex() + 1; }
int TTarTabForm::VolumeUnitMarker(int N) const { return UnitBox(N)->GetChecked() ? kVolumeInTens : kVolumeInLitres; }



// Titles, line numbers and the unit box stay; only the two value columns are emptied. An empty
// table then fails the integer check instead of being saved or sent as zeros.
void TTarTabForm::ClearTable(int N) {
  TAdvStringGrid* grid = TableGrid(N);
  for (int row = 1; row <= kTarTabPoints; ++row) {
    grid->SetCells(1, row, AnsiString());
    grid->SetCells(2, row, AnsiString());
  }
}

bool TTarTabForm::LoadTarTable(int N) {
  // Whatever stops the load, the grid shows no values of an older file.
  if (ReadTable(N)) return true;
  ClearTable(N);
  return false;
}

// Works in the order folders, file, contents, grid. Each false return comes before the first cell
// is written, so LoadTarTable can simply clear the grid after a failure.
bool TTarTabForm::ReadTable(int N) {
  const AnsiString service = ServiceFolder();
  const AnsiString folder = TarFolder();
  // The outer folder comes first, since the second one lies inside it. The paths are held by
  // reference to the two locals above, which outlive the loop.
  const struct {
    const AnsiString& path;
    const char* name;
  } steps[] = {{service, "Служебные"}, {folder, "Градуировочные таблицы"}};
  for (const auto& step : steps) {
    if (DirectoryExists(step.path)) continue;
    if (!AskConstQuestion(this, "Папка "_a + Utf8ToAnsi(step.name) + " отстутвует. Создать ее?"_a)) {
      TellConst(this, Utf8ToAnsi(kNoPlace), MsgKindWarning);
      return false;
    }
    if (!CreateDir(step.path)) {
      TellConst(this, "Не удается создать папку "_a + Utf8ToAnsi(step.name) + ". Работа с константами невозможна"_a,
           MsgKindWarning);
      return false;
    }
  }
  const AnsiString name = ServiceFileName(folder, TarFileName(N));
  // Carries the texts for a missing file and the damage check, so the shared loader can judge the
  // bytes by this format's rules without knowing them.
  const TServiceFile file{PathJoin(folder, name), name,
                          "Файл "_a + name + " отсутствует. Создать файл со значениями по умолчпнию?"_a,
                          Utf8ToAnsi(kNoPlace), TarTableDamage};
  AnsiString bytes;
  if (!TakeServiceFile(file, DefaultTarTableText(), this, bytes)) return false;
  const TTarTableFile table = ParseTarTableFile(bytes);
  // A second guard on the bytes actually handed over: nothing of a damaged table reaches the grid.
  if (!table.Damage.empty()) return false;
  TAdvStringGrid* grid = TableGrid(N);
  // Any other marker says nothing about the unit of volume, so the box and the title keep their
  // state.
  if (table.Marker == kVolumeInTens || table.Marker == kVolumeInLitres) {
    UnitBox(N)->SetChecked(table.Marker == kVolumeInTens);
    grid->SetCells(2, 0, Utf8ToAnsi(table.Marker == kVolumeInTens ? kTensTitle : kLitresTitle));
  }
  for (int k = 0; k < kTarTabPoints; ++k) {
    grid->SetCells(1, k + 1, IntToStr(table.Points[static_cast<std::size_t>(k)].Level));
    grid->SetCells(2, k + 1, IntToStr(table.Points[static_cast<std::size_t>(k)].Volume));
  }
  return true;
}

// Stops at the first bad cell and names it. Points may then be partly filled and must be dropped.
// Point 1's Level is never written, so callers pass a zeroed array. Action is the closing sentence
// of the warning and tells what was given up.
bool TTarTabForm::TablePoints(int N, std::array<TTarTabPoint, kTarTabPoints>& Points, const char* Action) {
  TAdvStringGrid* grid = TableGrid(N);
  for (int row = 1; row <= kTarTabPoints; ++row) {
    // Row 1's level cell stands for the marker and is not read.
    for (int col = row == 1 ? 2 : 1; col <= 2; ++col) {
      const AnsiString text = grid->Cells(col, row);
      const std::optional<Int64> parsed = ParseInteger(text);
      const bool number = parsed.has_value();
      // The 0 only stands in for a text that did not parse; the flag above still rejects it and
      // selects the wording of the warning.
      const Int64 value = parsed.value_or(0);
      if (!number || value < 0 || value > kWordFieldMax) {
        TellConst(this, "Таблица "_a + IntToStr(N) + ", строка "_a + IntToStr(row) + ", " + grid->Cells(col, 0) +
                 ": значение "_a + text +
                 (number ? " вне допустимого диапазона. "_a : " не является целым числом. "_a) + Utf8ToAnsi(Action),
             MsgKindWarning);
        return false;
      }
      TTarTabPoint& p = Points[static_cast<std::size_t>(row - 1)];
      (col == 1 ? p.Level : p.Volume) = value;
    }
  }
  return true;
}

bool TTarTabForm::SaveTarTable() { return SaveTable(ActiveTable()); }

// Returns true only when the file was written. The question comes before the cell check, so
// declining never brings up a warning about a bad cell.
bool TTarTabForm::SaveTable(int N) {
  const AnsiString name = ServiceFileName(TarFolder(), TarFileName(N));
  if (!AskConstQuestion(this, "Сохранить таблицу в файл "_a + name + " ?"_a)) {
    // Declining also discards the edits: the grid goes back to what the file holds, or is emptied
    // if that cannot be loaded.
    LoadTarTable(N);
    return false;
  }
  std::array<TTarTabPoint, kTarTabPoints> points{};
  if (!TablePoints(N, points, "Таблица не сохранена.")) return false;
  try {
    WriteFileAtomic(PathJoin(TarFolder(), name), TarTableFileText(VolumeUnitMarker(N), points));
  } catch (const Exception&) {
    TellConst(this, "Невозможно создать файл "_a + name + ". Работа с константами не возможна"_a, MsgKindWarning);
    return false;
  }
  return true;
}

void TTarTabForm::ShowTransfer(const char* Action) {
  ActionName->SetCaption(Utf8ToAnsi(Action));
  ActionName->SetVisible(true);
  TarTabProgress->SetVisible(true);
}

// FTransferTable and the counters are left alone, because AnswerLost still builds its message from
// them after this call.
void TTarTabForm::EndTransfer() {
  FTransfer = tfNone;
  TarTabProgress->SetPosition(0);
  TarTabProgress->SetVisible(false);
  ActionName->SetVisible(false);
}

// Only a write blocks. A running read has changed neither the grid nor the unit, so it may be
// started over or give way to a write.
bool TTarTabForm::WriteRunning() {
  if (FTransfer != tfWrite) return false;
  TellConst(this, "Идет запись таблицы "_a + IntToStr(FTransferTable) + " в БО. Дождитесь ее окончания."_a,
            MsgKindWarning);
  return true;
}

void TTarTabForm::WriteTablToBoClick(TObject*) {
  const Byte address = UnitLink->UnitAddress();  // raises before anything is asked
  if (WriteRunning()) return;
  const int table = ActiveTable();
  // The unit gets only a table that is also on disk, so a declined or failed save ends the write
  // before any frame is built.
  if (!SaveTable(table)) {
    ShowMessageDialogFor(MessagesForm, "Данные в файле не сохранены. Запись таблицы отменена."_a, "Ошибка"_a,
                         MsgKindError, MessageOwner(), this);
    return;
  }
  std::array<TTarTabPoint, kTarTabPoints> points{};
  if (!TablePoints(table, points, "Запись отменена.")) return;
  const std::array<Byte, kTarTabImageBytes> image = TarTabImage(VolumeUnitMarker(table), points);
  // Every frame is built before the first is sent, so later edits in the grid cannot mix into a
  // running write. Slots count from 0 and the block number in the frame from 1: slot 10 carries
  // block 11, image bytes 1280 to 1407.
  for (int s = 0; s < kTarTabBlocks; ++s) {
    Byte* slot = UnitLink->TableSlot(s);
    slot[0] = ':';
    slot[1] = address;
    slot[2] = CMD59WriteTarTabBlock;
    slot[3] = static_cast<Byte>(table);
    slot[4] = static_cast<Byte>(s + 1);
    std::copy_n(image.data() + 4 * kTarTabBlockPoints * s, 4 * kTarTabBlockPoints, slot + 5);
    // The check byte covers address, command, table, block and 128 data bytes, 4 + 128 = 132, but
    // not the leading colon. It follows them at index 133.
    slot[133] = FrameLrc(slot + 1, 132);
    slot[134] = '\r';
    slot[135] = '\n';
  }
  // The state is complete before the first frame goes out, since its answer is ignored unless
  // FTransfer is tfWrite.
  FTransfer = tfWrite;
  FTransferTable = table;
  TarTabWriteCount = 0;
  TarTabProgress->SetPosition(0);
  UnitLink->SendTableSlot(0);
}

void TTarTabForm::ReadTblFromBOClick(TObject*) {
  const Byte address = UnitLink->UnitAddress();  // raises before the transfer starts
  static_cast<void>(address);
  if (WriteRunning()) return;
  // Both counters restart together, as rows are placed by count. FReadPoints needs no clearing: it
  // is used only after all 352 entries were overwritten.
  TarTabRowCounter = 1;
  TarTabBlockCounter = 1;
  TarTabWriteCount = 0;
  FTransferTable = ActiveTable();
  FTransfer = tfRead;
  TarTabProgress->SetPosition(0);
  UnitLink->SendTableReadRequest(static_cast<Byte>(FTransferTable), 1);
  ShowTransfer("Чтение");
}

bool TTarTabForm::CalcTarTabSignature() {
  const int table = ActiveTable();
  std::array<TTarTabPoint, kTarTabPoints> points{};
  if (!TablePoints(table, points, "Чтение сигнатуры отменено.")) return false;
  const std::array<Byte, kTarTabImageBytes> image = TarTabImage(VolumeUnitMarker(table), points);
  // Taken over the same image a write sends, so equal tables give equal values. A changed box
  // alters the marker and with it the result.
  TarTabSignature = Crc16(image.data(), kTarTabImageBytes);
  return true;
}

void TTarTabForm::SignTarTabClick(TObject*) {
  const Byte address = UnitLink->UnitAddress();
  static_cast<void>(address);
  // The value is stored before the request leaves, so the answer finds it ready to compare. A bad
  // cell means no request.
  if (CalcTarTabSignature()) UnitLink->SendRequest(CMD61SignTarTab, {static_cast<Byte>(ActiveTable())});
}

void TTarTabForm::CloseBtnClick(TObject*) { Close(); }

// Points are placed by TarTabRowCounter alone; the table and block bytes at the start of Data are
// skipped. The order of the requests therefore decides where a block lands: the first fills rows 1
// to 32, the eleventh rows 321 to 352.
void TTarTabForm::StoreTarTabBlock(const Byte* Data) {
  const Byte* point = Data + 2;
  for (int i = 0; i < kTarTabBlockPoints && TarTabRowCounter <= kTarTabPoints; ++i, point += 4) {
    // High byte first, the reverse of TarTabImage: 0D 48 gives 13 * 256 + 72 = 3400.
    int level = point[0] * 256 + point[1];
    const int volume = point[2] * 256 + point[3];
    // The first level on the wire is the marker, so it is set aside and the point gets level 0,
    // just as when a file is parsed.
    if (TarTabRowCounter == 1) {
      FReadMarker = level;
      level = 0;
    }
    FReadPoints[static_cast<std::size_t>(TarTabRowCounter - 1)] = {level, volume};
    ++TarTabRowCounter;
  }
  // After the eleventh block this becomes 12: nothing more is requested, and HandleAnswer takes
  // that value as the end of the read.
  ++TarTabBlockCounter;
  if (TarTabBlockCounter <= kTarTabBlocks)
    UnitLink->SendTableReadRequest(static_cast<Byte>(FTransferTable), static_cast<Byte>(TarTabBlockCounter));
}

namespace {

// "4 из 11": the blocks of a transfer that went through.
AnsiString BlocksOf(int Done) { return IntToStr(Done) + " из "_a + IntToStr(kTarTabBlocks); }

}  // namespace

AnsiString TTarTabForm::AnswerLost() {
  if (FTransfer == tfNone) return {};
  // EndTransfer resets the state, so the kind of transfer is kept for choosing the message. With
  // TarTabBlockCounter at 5, four blocks had arrived and the text says 4 of 11.
  const TTransfer cut = FTransfer;
  EndTransfer();
  const AnsiString table = "Таблица "_a + IntToStr(FTransferTable);
  if (cut == tfRead)
    return "Чтение таблицы "_a + IntToStr(FTransferTable) + " из БО прервано. Принято блоков: "_a +
           BlocksOf(TarTabBlockCounter - 1) + ".\n"_a + table + " в окне не изменена."_a;
  // The block in flight may have reached the unit even when its answer did not come back.
  return "Запись таблицы "_a + IntToStr(FTransferTable) + " в БО прервана. Записано блоков: "_a +
         BlocksOf(TarTabWriteCount) + ".\n"_a + table +
         (TarTabWriteCount > 0 ? " в БО неполная, ее нужно записать заново."_a
                               : " в БО может быть неполной, ее нужно записать заново."_a);
}

void TTarTabForm::HandleAnswer(Byte Code, const Byte* Data, int DataBytes) {
  switch (Code) {
    case CMD59WriteTarTabBlock:
      if (FTransfer != tfWrite) return;
      // The number of blocks confirmed is also the index of the next slot: after the first answer
      // it is 1 and slot 1, block 2, goes out. At 11 no slot is left and the write is over.
      ++TarTabWriteCount;
      ShowTransfer("Запись");
      TarTabProgress->SetPosition(TarTabProgress->GetPosition() + 1);
      if (TarTabWriteCount < kTarTabBlocks) {
        UnitLink->SendTableSlot(TarTabWriteCount);
        return;
      }
      // Ended before the message is shown, so the finished write no longer counts as running while
      // the message is up.
      EndTransfer();
      TellConst(this, "Таблица отправлена в БО"_a, MsgKindInfo);
      break;
    case CMD60ReadTarTabBlock: {
      // The least length is 2 + 4 * 32 = 130 bytes. A shorter answer is dropped before the
      // counters move.
      if (FTransfer != tfRead || DataBytes < 2 + 4 * kTarTabBlockPoints) return;
      TarTabProgress->SetVisible(true);
      StoreTarTabBlock(Data);
      TarTabProgress->SetPosition(TarTabProgress->GetPosition() + 1);
      if (TarTabBlockCounter <= kTarTabBlocks) break;
      const int table = FTransferTable;
      EndTransfer();
      // The whole table came: only now does it replace what the grid showed.
      TAdvStringGrid* grid = TableGrid(table);
      // Every marker but 100 unchecks the box, so such a table is later saved and sent with 1000.
      UnitBox(table)->SetChecked(FReadMarker == kVolumeInTens);
      for (int k = 0; k < kTarTabPoints; ++k) {
        grid->SetCells(1, k + 1, IntToStr(FReadPoints[static_cast<std::size_t>(k)].Level));
        grid->SetCells(2, k + 1, IntToStr(FReadPoints[static_cast<std::size_t>(k)].Volume));
      }
      ShowMessageDialog(MessagesForm, "Тарировочная таблица принята из БО"_a, "Сообщение системы"_a, MsgKindInfo,
                        MessageOwner());
      // Declining the save reloads the file, which replaces the table just received in the grid.
      SaveTable(table);
      break;
    }
    case CMD61SignTarTab: {
      // The computed signature is kept: the same answer again gives the same report.
      const int unit = Data[1] * 256 + Data[2];
      // The unit's value lies in 0..65535, so the initial -1 can never match it.
      TellConst(this, TarTabSignature == unit ? "Сигнатура совпадает"_a : "Сигнатура не совпадает"_a, MsgKindInfo);
      break;
    }
    default:
      break;
  }
}

RK4T_PUBLISHED(TTarTabForm)
