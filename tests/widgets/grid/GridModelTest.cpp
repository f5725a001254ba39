// The grid beside a plain model of its table: random sequences of cell writes, pastes, row and
// column insertions, removals, counts and moves, hiding, merging, grouping, sorting, undo and redo,
// and on a form also edits through the in-place editor and cut, copy, paste and clear of
// selections, with the displayed and real contents, the index mapping, the blocks and the history
// compared after every step. Fixed seeds, so that a failure comes back the same way.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/forms/FormsFixture.h"
#include "tests/widgets/grid/GridModel.h"

namespace {

std::vector<std::uint8_t> Bytes(unsigned seed, std::size_t n) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

void Drive(TAdvStringGrid* grid, TAdvGridUndoRedo* undo, unsigned seed, int steps) {
  const auto bytes = Bytes(seed, static_cast<std::size_t>(steps) * 16);
  gridmodel::TDriver driver(grid, undo);
  gridmodel::TBytes source(bytes.data(), bytes.size());
  for (int step = 0; step < steps && !source.Done(); ++step) {
    const std::string why = driver.Step(source);
    ASSERT_TRUE(why.empty()) << "seed " << seed << ", step " << step << ": " << why;
  }
}

}  // namespace

TEST(GridModel, RandomOperationSequencesKeepGridAndModelTogether) {
  for (unsigned seed : {11u, 23u, 57u}) {
    TAdvStringGrid grid(nullptr);
    TAdvGridUndoRedo undo(nullptr);
    Drive(&grid, &undo, seed, 3000);
    if (HasFatalFailure()) return;
  }
}

class GridModelOnForm : public FormsTest {};

// The console's road: a grid on a form, edited through its editor and the clipboard as well.
TEST_F(GridModelOnForm, EditsAndClipboardAmongTheOperationsKeepGridAndModelTogether) {
  for (unsigned seed : {5u, 17u, 31u, 64u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TForm* form = NewForm(560, 660);
    auto* grid = new TAdvStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(4, 4, 540, 640);
    grid->SetDefaultColWidth(56);
    grid->SetDefRowHeightEx(18);
    form->Show();
    grid->SetFocus();
    Pump();
    auto* undo = new TAdvGridUndoRedo(form);
    Drive(grid, undo, seed, 2000);
    if (HasFatalFailure()) return;
  }
}
