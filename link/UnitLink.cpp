#include "link/UnitLink.h"

IUnitLink* UnitLink = nullptr;
