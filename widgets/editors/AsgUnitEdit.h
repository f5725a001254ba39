#pragma once
// The value-with-unit edit: an edit with button whose unit stands between the value and the button.
//
// Behaviour a user can check:
// - The value is right-aligned; the current unit (UnitID) is drawn in the UnitSpace pixels (20 at
//   start) between the text and the button, black on white.
// - The button reads "..." (until ButtonCaption says otherwise); it or F4 opens the list of Units
//   under the edit; choosing one makes it the UnitID,
//   dismissing the list changes nothing. OnClickBtn is never fired.
// - UnitSpace 0 leaves no unit area: the text then ends 3 pixels before the button.
// - Assigning a missing list to Units keeps the current units; a list is copied, never taken over.
#include <memory>

#include "platform/rtl/StringList.h"
#include "widgets/editors/AsgEditBtn.h"

class TAsgUnitEditBtn : public TAsgEditBtn {
  RK4T_CLASS(TAsgUnitEditBtn, TAsgEditBtn)
 public:
  explicit TAsgUnitEditBtn(TComponent* AOwner);
  ~TAsgUnitEditBtn() override;

  AnsiString GetUnitID() const { return FUnitID; }
  void SetUnitID(const AnsiString& Value);
  TStrings* GetUnits() const { return FUnits.get(); }
  void SetUnits(TStrings* Value);
  int GetUnitSize() const { return FUnitSpace; }
  void SetUnitSize(int Value);
  // Shows the unit list; the choice comes back as a WM_COMMAND.
  void BtnClick(TObject* Sender) override;

  RK4T_PROPERTY(UnitID);
  RK4T_PROPERTY(Units);
  RK4T_PROPERTY_EX(UnitSpace, GetUnitSize, SetUnitSize);

 protected:
  void Dispatch(TMessage& Message) override;

 private:
  void DrawUnit();
  AnsiString FUnitID;
  std::unique_ptr<TStringList> FUnits;
};
