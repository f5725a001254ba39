#pragma once
// Property objects that count themselves, so that a lost, leaked or twice-freed one shows.
#include "widgets/grid/CellProperties.h"

struct CountedProps : TCellProperties {
  CountedProps(TBaseGrid* g, int* alive) : TCellProperties(g, 0, 0), alive_(alive) { ++*alive_; }
  ~CountedProps() override { --*alive_; }
  int* alive_;
};
