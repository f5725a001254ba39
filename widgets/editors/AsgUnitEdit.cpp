/*
 * Draws a unit beside a right-aligned value and lets the user pick another from a popup menu.
 * BtnClick only shows the menu; the choice comes back to Dispatch as a WM_COMMAND, which sets the
 * unit and invalidates the edit. On WM_PAINT the inherited painting runs first and the unit is
 * drawn on top.
 */
#include "widgets/editors/AsgUnitEdit.h"

#include "platform/forms/MenuEngine.h"
#include "platform/graphics/Gdi.h"

TAsgUnitEditBtn::TAsgUnitEditBtn(TComponent* AOwner) : TAsgEditBtn(AOwner), FUnits(std::make_unique<TStringList>()) {
  FUnitSpace = 20;
  SetRightAlign(true);
  // The button opens a list: it says so, as the grid's unit editor does, instead of standing blank.
  SetButtonCaption("...");
}

TAsgUnitEditBtn::~TAsgUnitEditBtn() = default;

void TAsgUnitEditBtn::SetUnitID(const AnsiString& Value) {
  FUnitID = Value;
  Invalidate();
}

void TAsgUnitEditBtn::SetUnits(TStrings* Value) {
  if (Value) FUnits->Assign(Value);
}

void TAsgUnitEditBtn::SetUnitSize(int Value) {
  FUnitSpace = Value;
  SetEditRect();
  Invalidate();
}

void TAsgUnitEditBtn::BtnClick(TObject*) {
  HWND owner = Handle();
  TPoint p = ClientToScreen(TPoint(0, 0));
  HMENU menu = CreatePopupMenu();
  // Item ids are the list index plus one, since 0 means no choice: id 2 is the unit at index 1.
  for (int i = 1; i <= FUnits->Count(); ++i) AppendMenu(menu, MF_STRING, UINT_PTR(i), FUnits->Get(i - 1).c_str());
  try {
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, p.x + GetClientWidth() - 15,
                   p.y + GetClientHeight(), 0, owner, nullptr);
  } catch (...) {
    DestroyMenu(menu);
    throw;
  }
  DestroyMenu(menu);
}

void TAsgUnitEditBtn::DrawUnit() {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(FHandle);
  RECT r;
  // With a client width of 200, a button 16 wide and FUnitSpace 20, the unit spans 161 to 181.
  r.left = GetClientWidth() - (Button() ? Button()->Width() : 0) - 3 - FUnitSpace;
  r.right = r.left + FUnitSpace;
  r.top = 2;
  r.bottom = GetClientHeight();
  // The device context's own colours, whatever the edit's: black on white.
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  DrawText(dc, FUnitID.c_str(), int(FUnitID.size()), &r, DT_LEFT | DT_TOP | DT_EDITCONTROL);
  // The font belongs to the edit, so it is deselected before the context goes back.
  SelectObject(dc, old);
  ReleaseDC(FHandle, dc);
}

void TAsgUnitEditBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COMMAND: {
      // A chosen menu item; the edit's own change notifications are not choices.
      if (HIWORD(Message.WParam) != EN_CHANGE) {
        int item = LOWORD(Message.WParam);
        if (item >= 1 && item <= FUnits->Count()) SetUnitID(FUnits->Get(item - 1));
      }
      return;
    }
    case WM_PAINT:
      TAsgEditBtn::Dispatch(Message);
      DrawUnit();
      return;
    default: break;
  }
  TAsgEditBtn::Dispatch(Message);
}

RK4T_PUBLISHED(TAsgUnitEditBtn)
