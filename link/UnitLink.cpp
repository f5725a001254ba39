/*
 * Holds the shared link pointer and turns panel text into a unit address.
 */
#include "link/UnitLink.h"

#include "link/NumberText.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"

IUnitLink* UnitLink = nullptr;

Byte UnitAddressOf(const AnsiString& PanelText) {
  const Int64 address = IntegerValue(PanelText);
  // Checked before the cast, which would turn 257 into address 1.
  if (address < 0 || address > 255)
    throw EConvertError("Адрес БО "_a + IntToStr(address) + " вне допустимого диапазона 0..255: запрос не отправлен. "
                        "Задайте адрес в окне «Адрес БО (для ПЭВМ)»."_a);
  return static_cast<Byte>(address);
}
