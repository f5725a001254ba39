/*
 * Keeps a process-wide table of resource bytes by name and type, filled by RegisterResource and
 * read by FindResourceData, on which TResourceStream is built.
 */
#include "platform/rtl/Resources.h"

#include <map>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

namespace {
using Key = std::pair<std::string, std::string>;

std::map<Key, TResourceData>& Registry() {
  // Created on first use, so static registrars in other source files can run before main in
  // whatever order.
  static std::map<Key, TResourceData> registry;
  return registry;
}

Key MakeKey(std::string_view name, std::string_view type) {
  // Upper-casing both parts makes "logo" and "LOGO" one key.
  return {AnsiUpperCase(name), AnsiUpperCase(type)};
}
}  // namespace

void RegisterResource(std::string_view Name, std::string_view Type, const void* Data, std::size_t Size) {
  // Registering the same key again replaces the earlier entry.
  Registry()[MakeKey(Name, Type)] = TResourceData{Data, Size};
}

bool FindResourceData(std::string_view Name, std::string_view Type, TResourceData& Out) {
  auto it = Registry().find(MakeKey(Name, Type));
  if (it == Registry().end()) return false;
  Out = it->second;
  return true;
}

TResourceStream::TResourceStream(HINSTANCE, std::string_view ResName, std::string_view ResType) {
  TResourceData data;
  if (!FindResourceData(ResName, ResType, data)) throw EResNotFound("Resource %s not found", {ResName});
  SetPointer(data.Data, static_cast<Int64>(data.Size));
}

int TResourceStream::Write(const void*, int) { throw EStreamError("Can't write to a read-only resource stream"); }

RK4T_PUBLISHED(TResourceStream)
