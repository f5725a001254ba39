#pragma once
// The line monitor ("Данные на линии RS"): what arrives on the serial line.
//
// Rules a user can check:
// - Showing the window does not start reception; "Начать прием" does (the button then reads
//   "Остановить прием"), pressing it again stops it. Closing the window stops it too and keeps what
//   the memos hold until "Очистить".
// - While receiving, every byte read from the port becomes one line of two upper-case hexadecimal
//   digits in the left memo, bytes between frames included; every complete frame, good or bad,
//   becomes one entry (':' through CR LF) in the right memo, and its address and command code go to
//   the two edits in decimal. A frame from address 0x10, or one whose first pairs are no
//   hexadecimal digits, leaves the edits as they are.
// - "Очистить" empties both memos and both edits; reception goes on.
// - The memos grow without limit; adding a line costs the same at a million lines as at ten.
#include "platform/forms/Forms.h"
#include "platform/forms/Memo.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "widgets/controls/AdvGlowButton.h"

class TDataRSForm : public TForm {
  RK4T_CLASS(TDataRSForm, TForm)
 public:
  explicit TDataRSForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TDataRSForm() override;

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TMemo* LineRSMemo = nullptr;
  TMemo* DataRS = nullptr;
  TEdit* AdrBO = nullptr;
  TEdit* MsgNum = nullptr;
  TAdvGlowButton* ClearButton = nullptr;
  TAdvGlowButton* RSDataReciv = nullptr;
  RK4T_FIELD(Label1);
  RK4T_FIELD(Label2);
  RK4T_FIELD(Label3);
  RK4T_FIELD(Label4);
  RK4T_FIELD(LineRSMemo);
  RK4T_FIELD(DataRS);
  RK4T_FIELD(AdrBO);
  RK4T_FIELD(MsgNum);
  RK4T_FIELD(ClearButton);
  RK4T_FIELD(RSDataReciv);

  void RSDataRecivClick(TObject* Sender);
  void ClearButtonClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  RK4T_HANDLER(RSDataRecivClick);
  RK4T_HANDLER(ClearButtonClick);
  RK4T_HANDLER(FormClose);

  // What the link hands over while reception is on.
  void AddByte(Byte Value);
  void AddFrame(const AnsiString& FrameText);

 protected:
  void DoCreate() override;
};

extern TDataRSForm* DataRSForm;
