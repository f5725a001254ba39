#pragma once
// Resources compiled into the program: named byte blocks of a type ("RCDATA", "BITMAP", ...),
// registered at start-up by generated sources (cmake: rk4t_embed_resources) or by
// RK4T_RESOURCE in a source file, and read through TResourceStream.
#include <cstddef>
#include <string_view>

#include "platform/rtl/Streams.h"
#include "platform/rtl/WinTypes.h"

inline constexpr const char* RT_RCDATA = "RCDATA";
inline constexpr const char* RT_BITMAP = "BITMAP";

// Registers (or replaces) a resource. The bytes are not copied: they must live for the whole run.
// Names and types are matched without regard to case.
void RegisterResource(std::string_view Name, std::string_view Type, const void* Data, std::size_t Size);

struct TResourceData {
  const void* Data = nullptr;
  std::size_t Size = 0;
};
// The resource's bytes; false when there is none of that name and type.
bool FindResourceData(std::string_view Name, std::string_view Type, TResourceData& Out);

// Registration from a static object: RK4T_RESOURCE(kMyForm, "TMAINFORM", RT_RCDATA, bytes, size).
struct TResourceRegistrar {
  TResourceRegistrar(const char* Name, const char* Type, const void* Data, std::size_t Size) {
    RegisterResource(Name, Type, Data, Size);
  }
};
#define RK4T_RESOURCE(Var, Name, Type, Data, Size) \
  static const TResourceRegistrar Var(Name, Type, Data, Size)

// A read-only memory stream over a resource; EResNotFound "Resource %s not found" when it is missing.
class TResourceStream : public TCustomMemoryStream {
  RK4T_CLASS(TResourceStream, TCustomMemoryStream)
 public:
  TResourceStream(HINSTANCE Instance, std::string_view ResName, std::string_view ResType);
  int Write(const void* Buffer, int Count) override;  // raises EStreamError
};

// The program's module handle, accepted by TResourceStream for the class library's signature.
inline HINSTANCE HInstance = nullptr;
// The module the program's own resources (its registered cursors and pictures) load from: HInstance,
// or a stand-in that is not null (null would name the system's own resources).
inline HINSTANCE ProgramModule() { return HInstance ? HInstance : reinterpret_cast<HINSTANCE>(1); }
