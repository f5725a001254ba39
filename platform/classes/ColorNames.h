#pragma once
// TColor and the colour identifiers: 0x00BBGGRR values, system colours as 0x80000000 plus the
// system colour index, clNone and clDefault. The names are what form resources, the visual-property
// files and the style files write, so the table lives here beside the property kind that needs it.
#include <functional>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

enum TColor : Integer {
  clScrollBar = static_cast<Integer>(0x80000000u),
  clBackground = static_cast<Integer>(0x80000001u),
  clActiveCaption = static_cast<Integer>(0x80000002u),
  clInactiveCaption = static_cast<Integer>(0x80000003u),
  clMenu = static_cast<Integer>(0x80000004u),
  clWindow = static_cast<Integer>(0x80000005u),
  clWindowFrame = static_cast<Integer>(0x80000006u),
  clMenuText = static_cast<Integer>(0x80000007u),
  clWindowText = static_cast<Integer>(0x80000008u),
  clCaptionText = static_cast<Integer>(0x80000009u),
  clActiveBorder = static_cast<Integer>(0x8000000Au),
  clInactiveBorder = static_cast<Integer>(0x8000000Bu),
  clAppWorkSpace = static_cast<Integer>(0x8000000Cu),
  clHighlight = static_cast<Integer>(0x8000000Du),
  clHighlightText = static_cast<Integer>(0x8000000Eu),
  clBtnFace = static_cast<Integer>(0x8000000Fu),
  clBtnShadow = static_cast<Integer>(0x80000010u),
  clGrayText = static_cast<Integer>(0x80000011u),
  clBtnText = static_cast<Integer>(0x80000012u),
  clInactiveCaptionText = static_cast<Integer>(0x80000013u),
  clBtnHighlight = static_cast<Integer>(0x80000014u),
  cl3DDkShadow = static_cast<Integer>(0x80000015u),
  cl3DLight = static_cast<Integer>(0x80000016u),
  clInfoText = static_cast<Integer>(0x80000017u),
  clInfoBk = static_cast<Integer>(0x80000018u),
  clHotLight = static_cast<Integer>(0x8000001Au),
  clGradientActiveCaption = static_cast<Integer>(0x8000001Bu),
  clGradientInactiveCaption = static_cast<Integer>(0x8000001Cu),
  clMenuHighlight = static_cast<Integer>(0x8000001Du),
  clMenuBar = static_cast<Integer>(0x8000001Eu),

  clBlack = 0x000000,
  clMaroon = 0x000080,
  clGreen = 0x008000,
  clOlive = 0x008080,
  clNavy = 0x800000,
  clPurple = 0x800080,
  clTeal = 0x808000,
  clGray = 0x808080,
  clSilver = 0xC0C0C0,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clYellow = 0x00FFFF,
  clBlue = 0xFF0000,
  clFuchsia = 0xFF00FF,
  clAqua = 0xFFFF00,
  clWhite = 0xFFFFFF,
  clMoneyGreen = 0xC0DCC0,
  clSkyBlue = 0xF0CAA6,
  clCream = 0xF0FBFF,
  clMedGray = 0xA4A0A0,
  clNone = 0x1FFFFFFF,
  clDefault = 0x20000000,

  clLtGray = clSilver,
  clDkGray = clGray,
};

inline constexpr Integer clSystemColor = static_cast<Integer>(0x80000000u);

struct TColorIdent {
  Integer Value;
  const char* Name;
};

// The 52 named colours: the 22 fixed ones, then the 30 system colours.
const TColorIdent* ColorIdents(int& count);

// The identifier of a colour value ("clRed", "clBtnFace"); false when it has none.
bool ColorToIdent(Integer color, AnsiString& ident);
// The value of an identifier, compared without regard to case; false for an unknown identifier.
bool IdentToColor(std::string_view ident, Integer& color);
// The identifier, or "$" and the value as eight upper-case hexadecimal digits.
AnsiString ColorToString(TColor color);
// An identifier or an integer (decimal, or hexadecimal after "$" or "0x"); anything else raises
// EConvertError "'%s' is not a valid integer value".
TColor StringToColor(std::string_view s);
// Calls proc with every colour identifier in table order.
void GetColorValues(const std::function<void(const AnsiString&)>& proc);
