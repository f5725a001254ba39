#pragma once
// The preset looks a component can take, the interface through which it takes one, and the
// system test that picks the newer defaults.
//
// Rules a user can rely on:
// - IsVista is true on this system, always: the widgets take their newer defaults ("Segoe UI",
//   which the font set maps to Tahoma, instead of "Tahoma") and the pager leaves out its own window
//   region.
// - A component offers IKDRStyle by deriving from it; callers ask for it with AsKDRStyle and skip
//   components that do not offer it. What a component does with the style is its own.
#include <cstdint>

#include "platform/classes/TypInfo.h"

RK4T_ENUM(TKDRStyle, tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic,
          tsOffice2007Luna, tsOffice2007Obsidian, tsWindowsXP, tsWhidbey, tsCustom, tsOffice2007Silver);

// The interface identifier {11AC2DDC-C087-4298-AB6E-EA1B5017511B}.
struct TInterfaceID {
  std::uint32_t D1;
  std::uint16_t D2, D3;
  std::uint8_t D4[8];
};
inline constexpr TInterfaceID IID_IKDRStyle{0x11AC2DDC, 0xC087, 0x4298, {0xAB, 0x6E, 0xEA, 0x1B, 0x50, 0x17, 0x51, 0x1B}};

class IKDRStyle {
 public:
  virtual void SetComponentStyle(TKDRStyle AStyle) = 0;

 protected:
  ~IKDRStyle() = default;
};

// The object's style interface, or null when it offers none.
inline IKDRStyle* AsKDRStyle(TObject* Object) { return dynamic_cast<IKDRStyle*>(Object); }

bool IsVista();
