#pragma once
// The port window ("Терминал"): the serial port and the two time-outs.
//
// Rules a user can check:
// - Each time it is shown it reads "CurrCOMM", "WaitAnsewer" and "MainTableClearTimeOut" into its
//   fields. The port list offers "COM1".."COM15" (/dev/ttyS0 onward), then the serial devices
//   present (/dev/serial/by-id/*, /dev/ttyUSB*, /dev/ttyACM*); a typed name is opened as typed.
// - A port name may hold letters the code page lacks ("usb-Müller..."): the field edits each as one
//   letter (platform/forms/StdEdits.h) and the name reaches the system as it reads.
// - "ОК" first checks the name and both time-outs: a name with a piece of such a letter (left by an
//   older version's edit) is refused naming its place; the answer time-out an integer 1..86400
//   seconds, the no-data time-out an integer 0..86400 seconds (0: never). A bad value gives a
//   warning naming the field, the window stays open and nothing changes.
// - Then, in this order: the port is opened (the one held is closed first; a failure shows
//   "Порт занят", panel 2 becomes "n/a" and the reader stays off), "CurrCOMM" takes the name
//   chosen whether it opened or not (the next start tries it again), the answer
//   time-out takes the new interval, the eight channels take the no-data time-out (a running one
//   is left alone when it stays the same), "WaitAnsewer" and "MainTableClearTimeOut" are written as
//   typed, status panel 0 is emptied and the window closes.
// - "Отмена" closes and changes nothing.
#include "platform/forms/ComboBox.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/GradientLabel.h"

class TCOMMPortForm : public TForm {
  RK4T_CLASS(TCOMMPortForm, TForm)
 public:
  explicit TCOMMPortForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TCOMMPortForm() override;

  TGroupBox* gbCOMM = nullptr;
  TLabel* Label1 = nullptr;
  TComboBox* COMMText = nullptr;
  TGradientLabel* GradientLabel1 = nullptr;
  TGradientLabel* GradientLabel2 = nullptr;
  TGradientLabel* GradientLabel3 = nullptr;
  TGradientLabel* GradientLabel4 = nullptr;
  TEdit* TimeOutMesData = nullptr;
  TEdit* txtWaitAnsewer = nullptr;
  TAdvGlowButton* BtnOk = nullptr;
  TAdvGlowButton* BtnCancel = nullptr;
  RK4T_FIELD(gbCOMM);
  RK4T_FIELD(Label1);
  RK4T_FIELD(COMMText);
  RK4T_FIELD(GradientLabel1);
  RK4T_FIELD(GradientLabel2);
  RK4T_FIELD(GradientLabel3);
  RK4T_FIELD(GradientLabel4);
  RK4T_FIELD(TimeOutMesData);
  RK4T_FIELD(txtWaitAnsewer);
  RK4T_FIELD(BtnOk);
  RK4T_FIELD(BtnCancel);

  void FormShow(TObject* Sender);
  void BtnOkClick(TObject* Sender);
  void BtnCancelClick(TObject* Sender);
  RK4T_HANDLER(FormShow);
  RK4T_HANDLER(BtnOkClick);
  RK4T_HANDLER(BtnCancelClick);

  // "COM1".."COM15", then the serial devices present.
  static std::vector<AnsiString> PortChoices();
};

extern TCOMMPortForm* COMMPortForm;
