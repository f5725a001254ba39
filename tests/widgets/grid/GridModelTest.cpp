// The grid beside a plain model of its table: random sequences of cell writes, pastes, row and
// column insertions, removals and counts, hiding, merging, grouping, sorting, undo and redo, with
// the displayed and real contents, the index mapping, the blocks and the history compared after
// every step. Fixed seeds, so that a failure comes back the same way.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/widgets/grid/GridModel.h"

TEST(GridModel, RandomOperationSequencesKeepGridAndModelTogether) {
  for (unsigned seed : {11u, 23u, 57u}) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(3000 * 16);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    TAdvStringGrid grid(nullptr);
    TAdvGridUndoRedo undo(nullptr);
    gridmodel::TDriver driver(&grid, &undo);
    gridmodel::TBytes source(bytes.data(), bytes.size());
    for (int step = 0; step < 3000 && !source.Done(); ++step) {
      const std::string why = driver.Step(source);
      ASSERT_TRUE(why.empty()) << "seed " << seed << ", step " << step << ": " << why;
    }
  }
}
