#pragma once
// Which way a gauge or a gradient line runs: the one enumeration the drawing routines and the
// office controls share.
#include "platform/classes/TypInfo.h"

RK4T_ENUM(TGaugeOrientation, goHorizontal, goVertical)
