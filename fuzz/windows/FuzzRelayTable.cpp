// "RelaySettings.tbl" of arbitrary bytes loaded by the relay outputs window (the grid's own file
// reader, then the texts mapped to codes), every question answered "Нет". Whatever the file holds,
// the file stays byte for byte (a damaged one is only replaced on "Да"), the grid keeps four columns
// and nine rows, the port timers are back as they were, a table is taken whole (every output's
// texts have codes) or leaves the outputs empty, and a table whose texts all have codes shows the
// same codes again once its codes are shown as texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/MainDebugMega.h"
#include "fuzz/console/FuzzConsole.h"
#include "platform/rtl/CodePage.h"
#include "windows/RelaySettings.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string file;

void StartConsole() {
  const std::filesystem::path folder =
      std::filesystem::path(StartFuzzConsole("rk4t-fuzz-relay")) / "Служебные" / "Константы БО";
  std::filesystem::create_directories(folder);
  file = (folder / "RelaySettings.tbl").string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (StartConsole(), true);
  (void)ready;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  const bool reader = size % 2 == 0, assembler = size % 3 == 0;
  MainForm->RSTimer->SetEnabled(reader);
  MainForm->GetRSListTimer->SetEnabled(assembler);
  TAdvStringGrid* grid = RelaySettingsForm->RelaySettingsGrid;
  const bool loaded = RelaySettingsForm->LoadRelaySettings();
  {
    std::ifstream in(file, std::ios::binary);
    Check(std::string(std::istreambuf_iterator<char>(in), {}) == std::string(reinterpret_cast<const char*>(data), size));
  }
  // A table refused leaves nothing of it in the outputs.
  bool named = false;
  for (int row = 1; row <= kRelayOutputs; ++row)
    for (int col = 1; col <= 3; ++col) named = named || !grid->Cells(col, row).empty();
  Check(loaded || !named);
  Check(MainForm->RSTimer->GetEnabled() == reader && MainForm->GetRSListTimer->GetEnabled() == assembler);
  Check(grid->ColCount() == 4 && grid->RowCount() == 9);
  std::array<Byte, kRelayOutputs> codes{};
  bool allNamed = true;
  for (int row = 1; row <= kRelayOutputs; ++row) {
    const auto code = RelayCodeOfTexts(grid->Cells(2, row), grid->Cells(3, row));
    if (!code) {
      allNamed = false;
      break;
    }
    codes[static_cast<std::size_t>(row - 1)] = *code;
  }
  Check(!loaded || allNamed);
  if (allNamed) {
    Check(RelaySettingsForm->CalcRelaySettingsSignature());
    RelaySettingsForm->ShowRelaySettingsBlock(codes.data());
    for (int row = 1; row <= kRelayOutputs; ++row)
      Check(RelayCodeOfTexts(grid->Cells(2, row), grid->Cells(3, row)) == codes[static_cast<std::size_t>(row - 1)]);
  }
  return 0;
}
