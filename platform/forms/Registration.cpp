// Every class of the forms library registered by name, so that form resources can create it.
#include "platform/forms/ActnList.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Calendar.h"
#include "platform/forms/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/DateTimePicker.h"
#include "platform/forms/Db.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/Hints.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MaskEdit.h"
#include "platform/forms/Memo.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RichEdit.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "platform/forms/Timer.h"

// The first call registers the classes; later calls do nothing, because the lambda runs just once,
// as the initialiser of a function-local static. C++ also makes a second thread wait while the
// first is still in there, so callers may call this freely before loading a form.
void RegisterFormsClasses() {
  static const bool done = [] {
    // The classes are passed as template arguments in small groups by kind. A class added to the
    // library has to be added to one of these lists, with its header included above, for this
    // function to register it.
    RegisterClasses<TControl, TWinControl, TGraphicControl, TCustomControl, TScrollBox, TForm>();
    RegisterClasses<TLabel, TButton, TCheckBox, TRadioButton, TGroupBox, TScrollBar>();
    RegisterClasses<TPanel, TImage, TShape, TBevel, TBitBtn, TSpeedButton>();
    RegisterClasses<TTabControl, TPageControl, TTabSheet, THintWindow>();
    RegisterClasses<TAction, TActionList, TTimer, TImageList>();
    RegisterClasses<TDrawGrid, TStringGrid>();
    RegisterClasses<TEdit, TMemo, TMaskEdit, TComboBox, TListBox, TCheckListBox>();
    RegisterClasses<TRichEdit, TMonthCalendar, TDateTimePicker>();
    RegisterClasses<TMenuItem, TMainMenu, TPopupMenu, TOpenDialog, TSaveDialog>();
    RegisterClasses<TChart, TFastLineSeries, TPointSeries, TPieSeries>();
    RegisterClasses<TDataSource, TMemoryDataSet>();
    return true;
  }();
  (void)done;
}
