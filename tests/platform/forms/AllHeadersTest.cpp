// Every header of the forms library in one translation unit: a second definition of any message
// structure, constant or type would stop this file from compiling.
#include "platform/forms/ActnList.h"
#include "platform/forms/Application.h"
#include "platform/forms/BasicAction.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Calendar.h"
#include "platform/forms/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DateTimePicker.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/Hints.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MaskEdit.h"
#include "platform/forms/Printers.h"
#include "platform/forms/Memo.h"
#include "platform/forms/MenuEngine.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/RichEdit.h"
#include "platform/forms/RichText.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "platform/forms/ThemePaint.h"
#include "platform/forms/Timer.h"

#include <gtest/gtest.h>

#include <type_traits>

// The owner-draw and notification values other code (and saved resources) rely on.
TEST(MessageDefinitions, OwnerDrawValuesAreTheSystemOnes) {
  // Name is carried beside the numbers because a failed comparison of two UINTs would otherwise
  // print only the values, not which constant is off.
  struct Case { UINT Value, Expected; const char* Name; };
  // ODT_ values are plain numbers, while the ODS_ ones are single bits that get combined, so each
  // must keep its own bit. The CN_ values are a window message number plus 0xBC00: WM_COMMAND is
  // 0x111, so CN_COMMAND has to be 0xBD11. A control that handles the CN_ form relies on that
  // fixed distance.
  const Case cases[] = {
      {ODT_MENU, 1, "ODT_MENU"},         {ODT_LISTBOX, 2, "ODT_LISTBOX"},     {ODT_COMBOBOX, 3, "ODT_COMBOBOX"},
      {ODT_BUTTON, 4, "ODT_BUTTON"},     {ODA_DRAWENTIRE, 1, "ODA_DRAWENTIRE"}, {ODA_SELECT, 2, "ODA_SELECT"},
      {ODA_FOCUS, 4, "ODA_FOCUS"},       {ODS_SELECTED, 0x1, "ODS_SELECTED"}, {ODS_GRAYED, 0x2, "ODS_GRAYED"},
      {ODS_DISABLED, 0x4, "ODS_DISABLED"}, {ODS_CHECKED, 0x8, "ODS_CHECKED"},  {ODS_FOCUS, 0x10, "ODS_FOCUS"},
      {ODS_DEFAULT, 0x20, "ODS_DEFAULT"}, {ODS_HOTLIGHT, 0x40, "ODS_HOTLIGHT"}, {ODS_INACTIVE, 0x80, "ODS_INACTIVE"},
      {ODS_NOACCEL, 0x100, "ODS_NOACCEL"}, {ODS_NOFOCUSRECT, 0x200, "ODS_NOFOCUSRECT"},
      {ODS_COMBOBOXEDIT, 0x1000, "ODS_COMBOBOXEDIT"}, {CN_NOTIFY, 0xBC00 + 0x4E, "CN_NOTIFY"},
      {CN_COMMAND, 0xBC00 + 0x111, "CN_COMMAND"}, {CN_DRAWITEM, 0xBC00 + 0x2B, "CN_DRAWITEM"},
      {CN_MEASUREITEM, 0xBC00 + 0x2C, "CN_MEASUREITEM"}, {CN_DELETEITEM, 0xBC00 + 0x2D, "CN_DELETEITEM"},
      {CN_COMPAREITEM, 0xBC00 + 0x39, "CN_COMPAREITEM"}, {CN_HSCROLL, 0xBC00 + 0x114, "CN_HSCROLL"},
      {CN_VSCROLL, 0xBC00 + 0x115, "CN_VSCROLL"}, {CN_CTLCOLOREDIT, 0xBC00 + 0x133, "CN_CTLCOLOREDIT"},
      {CN_CTLCOLORSTATIC, 0xBC00 + 0x138, "CN_CTLCOLORSTATIC"},
  };
  // EXPECT_EQ rather than ASSERT_EQ, so one run reports every constant that differs instead of
  // stopping at the first.
  for (const Case& c : cases) EXPECT_EQ(c.Value, c.Expected) << c.Name;
  // Both structures are the one from the window system, whichever header a control includes.
  static_assert(std::is_same_v<decltype(NMHDR::hwndFrom), HWND> && std::is_same_v<decltype(NMHDR::code), UINT>);
  // itemData has to be as wide as a pointer, since programs keep object addresses in it; a 32-bit
  // field would cut them off in a 64-bit build. Being a static_assert, a mismatch fails the build,
  // not the run.
  static_assert(std::is_same_v<decltype(MEASUREITEMSTRUCT::itemData), DWORD_PTR>);
}
