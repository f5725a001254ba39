#pragma once
// The unit's event log window ("Журнал событий блока обработки").
//
// Rules a user can check:
// - "#83" asks how full the log memory is; the answer redraws the pie as the archive window does.
// - "#84" reads the log from 0 to the write pointer of the last "#83" answer, block by block as the
//   archive is read; every whole 16-byte record of an answer becomes one line at the end of the
//   text: "01/02/10  09:05:00 Код события: 05 B1:2 256 B3:4 0 B5:6 0 B7:8 0 CRC 255", the label
//   "  Код ошибки: " when bit 7 of the code is set, the code in upper-case hexadecimal. A record
//   that happens to hold CR LF is shown like any other; a part-record at the end is ignored.
// - The window keeps its own memory state and read position: the archive window's answers never
//   end or steer this read, and answers 84 outside a read of this window change nothing. A read
//   ends at the answer time-out, and the main window's message says how many records it took.
// - "#85 Очистка журнала" asks the unit to clear its log at once; "Очистка" clears only the text.
#include <array>

#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Memo.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/controls/AdvGlowButton.h"
#include "windows/GetArcData.h"

// The line of an event log record.
AnsiString LogRecordLine(const Byte* Record);

class TfrmLogBO : public TForm {
  RK4T_CLASS(TfrmLogBO, TForm)
 public:
  explicit TfrmLogBO(TComponent* AOwner) : TForm(AOwner) {}
  ~TfrmLogBO() override;

  TMemo* Memo1 = nullptr;
  TAdvGlowButton* btnCMD83 = nullptr;
  TAdvGlowButton* btnCMD84 = nullptr;
  TAdvGlowButton* btnCMD85 = nullptr;
  TChart* Chart1 = nullptr;
  TPieSeries* Series1 = nullptr;
  TButton* Button1 = nullptr;
  RK4T_FIELD(Memo1);
  RK4T_FIELD(btnCMD83);
  RK4T_FIELD(btnCMD84);
  RK4T_FIELD(btnCMD85);
  RK4T_FIELD(Chart1);
  RK4T_FIELD(Series1);
  RK4T_FIELD(Button1);

  void btnCMD83Click(TObject* Sender);
  void btnCMD84Click(TObject* Sender);
  void btnCMD85Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  RK4T_HANDLER(btnCMD83Click);
  RK4T_HANDLER(btnCMD84Click);
  RK4T_HANDLER(btnCMD85Click);
  RK4T_HANDLER(Button1Click);

  TUnitMemoryState MemoryState;
  TBlockReadCursor ReadCursor;

  // Request 84 for a range.
  void RequestLogRange(const TBlockRange& Range);
  // The dispatcher's cases of answers 83 and 84 on the decoded frame's data.
  void HandleAnswer(Byte Code, const Byte* Data, int DataBytes);
  // The answer time-out ran out: the transfer in flight ends here and a late answer is ignored.
  // The answer of the read in flight will not come: it ends here (a late answer is ignored). What
  // the engineer must know of it, or empty when none ran.
  AnsiString AnswerLost();
};

extern TfrmLogBO* frmLogBO;
