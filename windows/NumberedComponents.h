#pragma once
// Forms whose controls repeat per channel, sensor or table name them with a number
// ("Channel3ProgressBar", "TarTable2"); this finds one.
#include <string>

#include "platform/classes/Component.h"

// The owner's component named prefix, n and suffix, or null.
template <class T>
T* Numbered(const TComponent* owner, const char* prefix, int n, const char* suffix = "") {
  return static_cast<T*>(owner->FindComponent(std::string(prefix) + std::to_string(n) + suffix));
}
