/*
 * Moves the channel and sensor constants between the grids of eight sheets, their files and the
 * unit. The grid cells are the working copy: loading fills them from SensorConstCache, a write
 * turns them into a byte block, saves their texts and sends the block through UnitLink, and a read
 * answer puts the unit's bytes back into them. Row numbers tie caption, scale, cache cell and
 * place in the block together. Answers arrive through HandleAnswer, so reads and writes in flight
 * are remembered in members, which AnswerLost reports and clears. Sensor addresses come from the
 * connection table that LoadSensorConstForm reads.
 */
#include "windows/WriteReadSensorConst.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/Protocol.h"
#include "link/UnitLink.h"
#include "platform/forms/MsgBox.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstWindows.h"
#include "windows/NumberedComponents.h"

TSensorConstForm* SensorConstForm = nullptr;

namespace {

// The order is that of the grid rows, the file's cells and the wire block, so moving a caption
// alone would label another constant. The fifth entry has to stay the one at kChannelWideRow,
// which takes three bytes.
const char* const kChannelCaptions[kChannelConstRows] = {
    "Уставка минимум",
    "Уставка максимум",
    "Уставка авар. максимум",
    "Уставка пар",
    "Vo 100% объема",
    "Lo уровень при 100% объема",
    "Х расстояние от основного датчика до дна",
    "Коэфф. коррекции для CS1",
    "Коэфф. коррекции для CS2"};

// Scale has to be 1, 10, 100, 1000 or 10000: ExponentDigits and WireFactor treat a scale they do
// not list as 10000.
struct TSensorRow {
  const char* Caption;
  int Scale;
};
// A row's index is also its place in the block, at bytes 2 x row and 2 x row + 1, and row 0 has
// its own byte order there. A new or moved row therefore changes what is sent, not only what is
// shown.
const TSensorRow kSensorRows[kSensorConstRows] = {
    {"режим работы", 1},
    {"Параметр CD1", 10},
    {"Параметр CD2", 10},
    {"Параметр CD3", 10},
    {"Параметр плотности СУГ", 1000},
    {"Погонная емкость датчика CL", 1000},
    {"Параметр расчета Е2 (К2)", 10000},
    {"Параметр расчета Е1 (К3)", 100},
    {"Параметр расчета Е2 для плотномера", 100},
    {"Т01 период основного датчика", 1},
    {"Т02 период основного датчика", 1},
    {"Т03 период основного датчика", 1},
    {"СК1 основного датчика", 10},
    {"СК2 основного датчика", 10},
    {"СК3 основного датчика", 10},
    {"L01 длина элктрода осн датчика", 1},
    {"L02 длина элктрода комп датчика", 1},
    {"L03 длина элктрода доп датчика", 1},
    {"М21 допуск по Е2", 1000},
    {"М22 допуск по Е2", 1000},
    {"М31 допуск по Е1", 1000},
    {"М32 допуск по Е1", 1000},
    {"Реперная точка LS", 1},
    {"CS02", 10},
    {"Е01 константа для газа", 1000},
    {"Е02 константа для жидк", 1000},
    {"XS", 1},
    {"Время опроса датчика", 1}};

// Beyond this a product has no integer part worth the name (and Int64 would overflow).
constexpr Extended kWireLimit = 1e15L;

// The exponent digits of the general format and the factor back from the wire, per scale.
int ExponentDigits(int Scale) { return Scale == 10 ? 1 : Scale == 100 ? 2 : Scale == 1000 ? 3 : 4; }
// Written as decimal fractions that binary cannot hold exactly, so a product carries a tiny error.
// SensorConstCellText hides it by showing 15 digits.
Extended WireFactor(int Scale) {
  return Scale == 10 ? 0.1L : Scale == 100 ? 0.01L : Scale == 1000 ? 0.001L : 0.0001L;
}

}  // namespace

// Row is not checked here; it must be within 0..kSensorConstRows - 1.
int SensorConstScale(int Row) { return kSensorRows[Row].Scale; }

// Returns none for a text that is not an integer. The range is left to ChannelConstFits, so that a
// refusal can tell a bad text from a number that is too large.
std::optional<Int64> ChannelConstWireValue(const AnsiString& Text) {
  return ParseInteger(Text);
}

// Example: "12.5" in a row of scale 10 gives 125, while 5.9 in a row of scale 1 gives 5. The range
// of the 16-bit field is not checked here but by SensorConstFits.
std::optional<Int64> SensorConstWireValue(int Row, const AnsiString& Text) {
  const std::optional<Extended> typed = ParseDecimal(Text);
  if (!typed) return std::nullopt;
  Extended value = *typed;
  const int scale = SensorConstScale(Row);
  if (scale != 1) {
    // Rounded to 15 significant digits first, so that 1.0023 x 10000 is 10023, not 10022.
    char text[64];
    // Fifteen digits with sign, point and exponent fit well within the buffer. Both calls follow
    // the same C locale, so the decimal separator written is the one read back.
    std::snprintf(text, sizeof text, "%.15Lg", value * scale);
    value = std::strtold(text, nullptr);
  }
  // Truncation has to come after the rounding above: a product stored as 10022.999... would
  // otherwise lose a whole unit.
  const Extended whole = std::trunc(value);
  // Checked before the cast, because converting a floating value outside the range of Int64 is
  // undefined. Such a number comes back as none, just like a text that does not parse.
  if (std::fabs(whole) > kWireLimit) return std::nullopt;
  return static_cast<Int64>(whole);
}

Int64 ChannelConstFieldMax(int Row) { return Row == kChannelWideRow ? kWideFieldMax : kWordFieldMax; }

bool ChannelConstFits(int Row, Int64 Value) { return Value >= 0 && Value <= ChannelConstFieldMax(Row); }

bool SensorConstFits(Int64 Value) { return Value >= 0 && Value <= kWordFieldMax; }

// Works on the value as the file keeps it, already in shown units, so the scale only picks the
// format and nothing is multiplied.
AnsiString SensorConstFileText(int Row, float Value) {
  const int scale = SensorConstScale(Row);
  if (scale != 1) return FloatToStrF(Value, ffGeneral, 5, ExponentDigits(scale));
  const Extended whole = std::trunc(static_cast<Extended>(Value));
  // Too large for the integer cast below, so the whole part is formatted as a floating value
  // instead.
  if (std::fabs(whole) > kWireLimit) return FloatToStrF(whole, ffGeneral, 15, 0);
  return IntToStr(static_cast<Int64>(whole));
}

AnsiString SensorConstCellText(int Row, Word Wire) {
  const int scale = SensorConstScale(Row);
  if (scale == 1) return IntToStr(Wire);
  // Example: 10023 at scale 10000 becomes 1.0023, the number that SensorConstWireValue turns back
  // into 10023.
  return FloatToStrF(static_cast<Extended>(Wire) * WireFactor(scale), ffGeneral, 15, 0);
}

// ---- the window ------------------------------------------------------------------------------------

TSensorConstForm::~TSensorConstForm() {
  // Another instance may have taken the global pointer, so it is cleared only when it still points
  // here.
  if (SensorConstForm == this) SensorConstForm = nullptr;
}

// Callers count sheets from 0 while component names count from 1, so index 0 stands for
// SensSheet1. The accessors below shift the index in the same way.
TAdvTabSheet* TSensorConstForm::Sheet(int Index) const { return Numbered<TAdvTabSheet>(this, "SensSheet", Index + 1); }
TLabel* TSensorConstForm::AddressLabel(int Index) const { return Numbered<TLabel>(this, "SensAdr", Index + 1); }
TAdvPageControl* TSensorConstForm::InnerPages(int Index) const {
  return Numbered<TAdvPageControl>(this, "ConstPageControl", Index + 1);
}
// The number sits inside the name: index 0 gives ConstChannel1Grid.
TAdvStringGrid* TSensorConstForm::ChannelGrid(int Index) const {
  return Numbered<TAdvStringGrid>(this, "ConstChannel", Index + 1, "Grid");
}
TAdvStringGrid* TSensorConstForm::SensorGrid(int Index) const {
  return Numbered<TAdvStringGrid>(this, "ConstSensor", Index + 1, "Grid");
}
int TSensorConstForm::ActiveSheet() const { return PageControlSens->GetActivePageIndex(); }

// Column 0 takes the captions once; loading and read answers touch only column 1, where the values
// are.
void TSensorConstForm::DoCreate() {
  TForm::DoCreate();
  for (int i = 0; i < kConstSheets; ++i) {
    for (int row = 0; row < kChannelConstRows; ++row) ChannelGrid(i)->SetCells(0, row, Utf8ToAnsi(kChannelCaptions[row]));
    for (int row = 0; row < kSensorConstRows; ++row)
      SensorGrid(i)->SetCells(0, row, Utf8ToAnsi(kSensorRows[row].Caption));
  }
}

void TSensorConstForm::ShowSheetAddress(int Index, int Address) {
  Sheet(Index)->SetCaption("Адрес "_a + IntToStr(Address));
  AddressLabel(Index)->SetCaption("Адрес датчика "_a + IntToStr(Address));
}

bool TSensorConstForm::LoadSensorConstForm() {
  // Without the table there are no addresses to load by, so the window closes before a sheet is
  // touched.
  if (!LoadConnectionTable(this)) {
    ShowMessageDialogFor(MessagesForm, "Закрытие формы"_a, "Диалог системы"_a, MsgKindInfo, MessageOwner(), this);
    Close();
    return false;
  }
  // Each sheet's file is read right before the sheet is filled: the cache holds one file at a time.
  // A sheet whose file was not read shows its address and empty values, never another file's.
  for (int i = 0; i < kConstSheets; ++i) {
    const int a = SensorConstCache.PollEntry(i);
    // No sensor on this channel: the caption and cells stay as they were.
    if (a == 0) continue;
    ShowSheetAddress(i, a);
    const bool read = LoadSensorConst(a, this);
    // Sensor constants start at kSensorConstFirstCell in the cache, unlike channel constants,
    // which are read from cell 0. The read flag keeps cells left by another file from being shown
    // as this sensor's.
    for (int row = 0; row < kSensorConstRows; ++row)
      SensorGrid(i)->SetCells(
          1, row, read ? SensorConstFileText(row, SensorConstCache.Float(kSensorConstFirstCell + row)) : AnsiString());
  }
  // A second pass for the channel files. The addresses are already on the sheets, so only the
  // cells are filled.
  for (int i = 0; i < kConstSheets; ++i) {
    const int a = SensorConstCache.PollEntry(i);
    if (a == 0) continue;
    const bool read = LoadChannelConst(a, this);
    for (int row = 0; row < kChannelConstRows; ++row)
      ChannelGrid(i)->SetCells(1, row, read ? IntToStr(SensorConstCache.Int(row)) : AnsiString());
  }
  return true;
}

// Returns the cells as typed, without conversion, which is the form the save functions take.
// Callers check the cells first or have just filled them from an answer.
std::array<AnsiString, kChannelConstRows> TSensorConstForm::ChannelTexts(int Index) const {
  std::array<AnsiString, kChannelConstRows> texts;
  for (int row = 0; row < kChannelConstRows; ++row) texts[static_cast<std::size_t>(row)] = ChannelGrid(Index)->Cells(1, row);
  return texts;
}

std::array<AnsiString, kSensorConstRows> TSensorConstForm::SensorTexts(int Index) const {
  std::array<AnsiString, kSensorConstRows> texts;
  for (int row = 0; row < kSensorConstRows; ++row) texts[static_cast<std::size_t>(row)] = SensorGrid(Index)->Cells(1, row);
  return texts;
}

// Stops at the first refused row and leaves Block partly filled, so callers must drop it on false.
// The sizes add up to 8 x 2 + 3 = 19 bytes.
bool TSensorConstForm::ChannelConstBlock(int Index, std::array<Byte, kChannelBlockBytes>& Block, const char* Action) {
  std::size_t at = 0;
  for (int row = 0; row < kChannelConstRows; ++row) {
    const AnsiString text = ChannelGrid(Index)->Cells(1, row);
    const std::optional<Int64> value = ChannelConstWireValue(text);
    // The test for a missing value comes first because the range check dereferences it. The
    // warning is also told whether a number was found.
    if (!value || !ChannelConstFits(row, *value)) {
      TellConst(this, CellRefusalText(Utf8ToAnsi(kChannelCaptions[row]), text, value.has_value(), Action),
                MsgKindWarning);
      return false;
    }
    // Loses nothing, since the check above has limited the value to 0..16777215.
    const auto wire = static_cast<std::uint32_t>(*value);
    // Example: 70000 is 0x011170, so row 4 puts 01 11 70 at bytes 8 to 10, and the rows after it
    // start one byte later than 2 x row.
    if (row == kChannelWideRow) Block[at++] = static_cast<Byte>(wire >> 16);
    Block[at++] = static_cast<Byte>(wire >> 8);
    Block[at++] = static_cast<Byte>(wire);
  }
  return true;
}

// Works like ChannelConstBlock but converts by the row's scale first, so the range check sees the
// scaled integer: 6553.6 at scale 10 becomes 65536 and is refused.
bool TSensorConstForm::SensorConstBlock(int Index, std::array<Byte, kSensorBlockBytes>& Block, const char* Action) {
  for (int row = 0; row < kSensorConstRows; ++row) {
    const AnsiString text = SensorGrid(Index)->Cells(1, row);
    const std::optional<Int64> value = SensorConstWireValue(row, text);
    if (!value || !SensorConstFits(*value)) {
      TellConst(this, CellRefusalText(Utf8ToAnsi(kSensorRows[row].Caption), text, value.has_value(), Action),
                MsgKindWarning);
      return false;
    }
    const auto wire = static_cast<std::uint32_t>(*value);
    // The mode word travels low byte first, every other row high byte first.
    const Byte high = static_cast<Byte>(wire >> 8), low = static_cast<Byte>(wire);
    // Example: mode 2 goes as 02 00, while 12.5 in row 1 is 125 and goes as 00 7D.
    Block[static_cast<std::size_t>(2 * row)] = row == 0 ? low : high;
    Block[static_cast<std::size_t>(2 * row + 1)] = row == 0 ? high : low;
  }
  return true;
}

std::optional<Byte> TSensorConstForm::RequestAddress() {
  // The address is looked up anew at every request, so it follows the sheet now active and the
  // table as last loaded.
  const int a = SensorConstCache.PollEntry(ActiveSheet());
  if (a >= 1 && a <= 255) return static_cast<Byte>(a);
  // Address 0 is no sensor, and one beyond a byte would reach another sensor.
  const AnsiString text = "Используется недопустимый адрес датчика '"_a + IntToStr(a) + "'. Запись констант отменена."_a;
  MessageBox(Handle(), text.c_str(), "Диалог системы"_a.c_str(), MB_OK);
  TellConst(this, text, MsgKindWarning);
  return std::nullopt;
}

void TSensorConstForm::BtnWriteConstChannel1Click(TObject*) {
  const std::optional<Byte> a = RequestAddress();
  // The question is asked only once there is a valid address.
  if (!a || !AskConstQuestion(this, "Записать константы канала в БО?")) return;
  const int sheet = ActiveSheet();
  // The address takes byte 0 and the rest start as zeros until the block is copied in behind it.
  std::array<Byte, 1 + kChannelBlockBytes> data{*a};
  std::array<Byte, kChannelBlockBytes> block{};
  // Every cell is checked before the file is saved, and the file is saved before anything is sent.
  // A refused cell thus leaves the file untouched, and a failed save sends nothing.
  if (!ChannelConstBlock(sheet, block, kWriteCancelled)) return;
  if (!SaveChannelConst(*a, ChannelTexts(sheet), this)) return;
  std::copy(block.begin(), block.end(), data.begin() + 1);
  UnitLink->SendRequest(CMD53WriteConstChannel, data.data(), static_cast<int>(data.size()));
  // Stays set until the unit confirms the write or AnswerLost reports it.
  FChannelWrite = *a;
}

void TSensorConstForm::BtnReadConstChannel1Click(TObject*) {
  const std::optional<Byte> a = RequestAddress();
  if (!a) return;
  // Set before the request goes out, because HandleAnswer drops a block for which no read is
  // recorded.
  FChannelRead = TPendingRead{ActiveSheet(), *a};
  UnitLink->SendRequest(CMD54ReadConstChannel, &*a, 1);
}

bool TSensorConstForm::CalcChannelConstSignature() {
  std::array<Byte, kChannelBlockBytes> block{};
  // A refused cell leaves the earlier signature in place, since the member is assigned only after
  // the whole block is built.
  if (!ChannelConstBlock(ActiveSheet(), block, kSignCancelled)) return false;
  // Covers the 19 block bytes only, without the address byte that a write puts in front.
  ChannelSignature = Crc16(block.data(), static_cast<int>(block.size()));
  return true;
}

void TSensorConstForm::BtnSignaturesConstChannel1Click(TObject*) {
  // The signature comes from the cells as they are now, whether or not they were saved or written.
  // It is stored before the request so that the answer has something to be compared with.
  if (!CalcChannelConstSignature()) return;
  const auto sheet = static_cast<Byte>(ActiveSheet());
  UnitLink->SendRequest(CMD55SignConstChannel, &sheet, 1);
}

void TSensorConstForm::WriteConstSens1BtnClick(TObject*) {
  const std::optional<Byte> a = RequestAddress();
  if (!a || !AskConstQuestion(this, "Записать константы датчика в БО?")) return;
  const int sheet = ActiveSheet();
  // The address, the block and two bytes that carry nothing (sent as zeros).
  std::array<Byte, 1 + kSensorBlockBytes + 2> data{*a};
  std::array<Byte, kSensorBlockBytes> block{};
  if (!SensorConstBlock(sheet, block, kWriteCancelled)) return;
  if (!SaveSensorConst(*a, SensorTexts(sheet), this)) return;
  // Fills bytes 1 to 56 of the 59, leaving the last two at zero.
  std::copy(block.begin(), block.end(), data.begin() + 1);
  UnitLink->SendRequest(CMD56WriteConstSens, data.data(), static_cast<int>(data.size()));
  FSensorWrite = *a;
}

void TSensorConstForm::ReadConstSens1BtnClick(TObject*) {
  const std::optional<Byte> a = RequestAddress();
  if (!a) return;
  FSensorRead = TPendingRead{ActiveSheet(), *a};
  UnitLink->SendRequest(CMD57ReadConstSens, &*a, 1);
}

bool TSensorConstForm::CalcSensorConstSignature() {
  std::array<Byte, kSensorBlockBytes> block{};
  if (!SensorConstBlock(ActiveSheet(), block, kSignCancelled)) return false;
  // The two trailing bytes of a write request are not part of the sum, which covers the 56 block
  // bytes.
  SensorSignature = Crc16(block.data(), static_cast<int>(block.size()));
  return true;
}

void TSensorConstForm::SegnaturesConstSens1BtnClick(TObject*) {
  if (!CalcSensorConstSignature()) return;
  const auto sheet = static_cast<Byte>(ActiveSheet());
  UnitLink->SendRequest(CMD58SignConstSens, &sheet, 1);
}

void TSensorConstForm::CloseBtnClick(TObject*) { Close(); }

// Undoes ChannelConstBlock. Block must hold kChannelBlockBytes bytes; HandleAnswer checks the
// length before calling.
void TSensorConstForm::ShowChannelConstBlock(int Index, const Byte* Block) {
  std::size_t at = 0;
  for (int row = 0; row < kChannelConstRows; ++row) {
    unsigned value = 0;
    // Builds the number high byte first: 01 11 70 runs through 1 and 273 to 70000.
    for (int n = row == kChannelWideRow ? 3 : 2; n > 0; --n) value = value * 256 + Block[at++];
    ChannelGrid(Index)->SetCells(1, row, IntToStr(static_cast<Int64>(value)));
  }
}

void TSensorConstForm::ShowSensorConstBlock(int Index, const Byte* Block) {
  for (int row = 0; row < kSensorConstRows; ++row) {
    const Byte first = Block[2 * row], second = Block[2 * row + 1];
    // Mirrors the order used by SensorConstBlock, where only row 0 has its low byte first. A
    // change to one needs the same change in the other.
    const auto wire = static_cast<Word>(row == 0 ? second * 256 + first : first * 256 + second);
    SensorGrid(Index)->SetCells(1, row, SensorConstCellText(row, wire));
  }
}

// Signature requests are not tracked, so they add nothing to the text. For a write, the file was
// saved before sending and may now differ from what the unit holds.
AnsiString TSensorConstForm::AnswerLost() {
  const auto sensor = [](int address) { return "(датчик "_a + IntToStr(address) + ")"; };
  AnsiString lost;
  if (FChannelWrite)
    AddLine(lost, "Запись констант канала "_a + sensor(*FChannelWrite) + " в БО не подтверждена.\n"_a +
                      "Константы канала в БО могли остаться прежними, их нужно записать заново."_a);
  if (FChannelRead)
    AddLine(lost, "Чтение констант канала "_a + sensor(FChannelRead->Address) +
                      " из БО прервано: константы в окне не изменены."_a);
  if (FSensorWrite)
    AddLine(lost, "Запись констант датчика "_a + sensor(*FSensorWrite) + " в БО не подтверждена.\n"_a +
                      "Константы датчика в БО могли остаться прежними, их нужно записать заново."_a);
  if (FSensorRead)
    AddLine(lost, "Чтение констант датчика "_a + sensor(FSensorRead->Address) +
                      " из БО прервано: константы в окне не изменены."_a);
  // Cleared only after the text is built, since the lines above take their addresses from these
  // members. Clearing also keeps the same loss from being reported twice.
  FChannelWrite.reset();
  FChannelRead.reset();
  FSensorWrite.reset();
  FSensorRead.reset();
  return lost;
}

void TSensorConstForm::HandleAnswer(Byte Code, const Byte* Data, int DataBytes) {
  // Data[0] echoes the sensor address or the sheet; the rest is the answer's own.
  switch (Code) {
    case CMD53WriteConstChannel:
      FChannelWrite.reset();
      TellConst(this, "Запись констант канала завершена"_a, MsgKindInfo);
      break;
    case CMD54ReadConstChannel: {
      // A short block returns before the pending read is touched, so that read stays open for a
      // full answer or for AnswerLost.
      if (DataBytes < 1 + kChannelBlockBytes || !FChannelRead) return;
      // Copied out first, because the reset destroys the stored value while the sheet and address
      // are still needed below.
      const TPendingRead read = *FChannelRead;
      FChannelRead.reset();
      ShowChannelConstBlock(read.Sheet, Data + 1);
      TellConst(this, "Блок констант канала получен от БО"_a, MsgKindInfo);
      // The cells already show the unit's values, so saving takes them from the grid. Declining
      // reloads the file into the cache, while the grid keeps what the unit sent.
      if (AskConstQuestion(this, "Сохранить константы в файле?")) SaveChannelConst(read.Address, ChannelTexts(read.Sheet), this);
      else LoadChannelConst(read.Address, this);
      break;
    }
    case CMD55SignConstChannel:
      // Skips the echoed byte and passes the signature kept when the request was made, not one
      // computed from the cells as they are now.
      ReportSignature(this, ChannelSignature, Data + 1);
      break;
    case CMD56WriteConstSens:
      FSensorWrite.reset();
      TellConst(this, "Запись констант датчика завершена"_a, MsgKindInfo);
      break;
    case CMD57ReadConstSens: {
      // One echoed byte and 56 of data are the least accepted; as for the channel block, a shorter
      // answer leaves the read pending.
      if (DataBytes < 1 + kSensorBlockBytes || !FSensorRead) return;
      const TPendingRead read = *FSensorRead;
      FSensorRead.reset();
      ShowSensorConstBlock(read.Sheet, Data + 1);
      TellConst(this, "Блок констант датчика получен от БО"_a, MsgKindInfo);
      if (AskConstQuestion(this, "Сохранить константы в файле?")) SaveSensorConst(read.Address, SensorTexts(read.Sheet), this);
      else LoadSensorConst(read.Address, this);
      break;
    }
    case CMD58SignConstSens:
      ReportSignature(this, SensorSignature, Data + 1);
      break;
    default:
      break;
  }
}

RK4T_PUBLISHED(TSensorConstForm)
