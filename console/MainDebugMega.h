#pragma once
// The console's main window: it owns the link to the unit (port, transmit buffer, byte queue,
// frame assembly), sends the menu's commands, dispatches every answer by its command code and keeps
// the status bar's port, address and link indicators.
//
// Rules a user can check:
// - One second after start the port named by the setting "CurrCOMM" is opened; "n/a" asks
//   "СОМ порт не выбран. Выбрать?" instead. A port that cannot be opened shows "Порт занят" with the
//   reason on a second line, and panel 2 becomes "n/a"; "CurrCOMM" keeps the name, so the next
//   start tries it again (only "Терминал" changes it). A port that vanishes while
//   open is closed, the reader stops, panel 2 shows "n/a" and one error names it, with the
//   transfers it ended as the time-out names them; "CurrCOMM" keeps the port's name.
// - What a service window may use of the link is IUnitLink (link/UnitLink.h): requests go to the
//   unit address of status panel 4.
// - The answer time-out ("WaitAnsewer" seconds) runs from the first send that is still unanswered: a
//   later send leaves it running; a good frame with the command code of a request sent and not yet
//   answered is that request's answer, the moment it arrives (whatever dialog is open then), and
//   once every request has its answer the time-out stops. A good frame nobody asked for (the
//   measurements of a unit in active mode, a late answer) and a bad one do not stop it, so a
//   request left unanswered runs out whatever else the unit sends. A request still awaited when
//   the time-out of an earlier one, answered since, runs out gets one time-out more from then.
//   When it runs out, every service window's transfer in
//   flight ends (bars and labels hidden, a late answer ignored) and one message says why: "Ответ
//   БО поврежден (...)" when a bad frame came since the send, else "Истек интервал ожидания ответа
//   от БО.", then a line per transfer ended: how many blocks reached the unit or came from it, and
//   what the unit or the window holds now. A bare time-out is shown once at a time.
// - A bad frame (wrong LRC, odd, not upper-case hexadecimal, longer than 1024 characters) blinks the
//   CRC indicator for 500 ms and is dropped. A good frame blinks RX for 100 ms, a send TX.
// - A good answer shorter than its command's data is dropped after stopping the time-out.
// - With "Автоматическое определение адреса БО" checked, a good frame from an address above 99 makes
//   that address the unit address (panel 4); "AdrBO" is written only when the address changes.
// - Frames that arrive while an answer waits in a dialog are assembled and checked at once (lamps,
//   line monitor, time-out, address) and handled in order after it.
// - Answer 52 (a measurement or a no-signal record of channel 1..8) marks the channel present,
//   restarts its no-data timer and fills its rows: the summary and accounting rows are
//   overwritten, the channel's detailed table gains one row. A record of a channel index above 7
//   is ignored whole.
// - With "Режим запроса информации" request 52 goes every 4.5 s to the next sensor of the poll
//   table, from entry 0 up to the first empty entry; the position is kept when the mode changes.
//   A tick without a unit address in panel 4 (no number, or one past 0..255) sends nothing and
//   reports nothing.
// - A channel without answer 52 for the no-data time-out counts as silent; the sweep every 3 s
//   empties its accounting row and writes "не подключен" in the last column. Time-out 0: never.
//   A silent line wakes nothing: a channel's timer runs only from its answer until it runs out,
//   and the sweep only while a silent channel's row still shows something else (it changes only
//   the cells that differ, so a row already marked is not repainted).
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "link/SerialLink.h"
#include "link/UnitLink.h"
#include "platform/forms/Chart.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Timer.h"
#include "platform/graphics/Graphics.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/controls/AdvPageControl.h"
#include "widgets/controls/AdvProgressBar.h"
#include "widgets/controls/AdvTabSheet.h"
#include "widgets/controls/GradientLabel.h"
#include "widgets/grid/AdvGrid.h"

struct TAlarmText;

class TMainForm : public TForm, public TSerialLink, public IUnitLink {
  RK4T_CLASS(TMainForm, TForm)
 public:
  explicit TMainForm(TComponent* AOwner);
  ~TMainForm() override;

  // ---- components of the form resource ---------------------------------------------------------
  TAdvMainMenu* MainMenu1 = nullptr;
  TAdvOfficeStatusBar* StatusBar1 = nullptr;
  TAdvProgressBar* RXBar = nullptr;
  TAdvProgressBar* TXBar = nullptr;
  TAdvProgressBar* CRCFailedInicator = nullptr;
  TImageList* ImageList1 = nullptr;
  TTimer* RSTimer = nullptr;
  TTimer* GetRSListTimer = nullptr;
  TTimer* WaitAnsewerTimer = nullptr;
  TTimer* TXBarTimer = nullptr;
  TTimer* RXBarTimer = nullptr;
  TTimer* CRCFailedTimer = nullptr;
  TTimer* CheckRSConnectOnStartProg = nullptr;
  TTimer* RestoreTimer = nullptr;
  TMenuItem *MMSys = nullptr, *MMShortTableVisible = nullptr, *MMFullTableVisible = nullptr, *N1 = nullptr,
            *MMArchive = nullptr, *N3 = nullptr, *MMRSMonitor = nullptr, *N15 = nullptr, *MMBOActive = nullptr,
            *MMQerryReg = nullptr, *N2 = nullptr, *MMAutoDefineAdrBO = nullptr, *N4 = nullptr, *MMExit = nullptr;
  TMenuItem *N9 = nullptr, *MMTerminal = nullptr, *N18 = nullptr, *MMAdrBO = nullptr, *MMChangeAdrBO = nullptr,
            *MMRelaySettings = nullptr, *MMConnstBO = nullptr, *MMTarTab = nullptr, *MMDateTime = nullptr,
            *N23 = nullptr, *MMConstSens = nullptr, *N5 = nullptr, *N6 = nullptr;
  TMenuItem *N10 = nullptr, *mmCMD50GetStatusBO = nullptr, *MMStartMes = nullptr, *MMStopMes = nullptr,
            *MMActiveRegOn = nullptr, *MMActiveRegOff = nullptr, *MMBOInfo = nullptr, *N7 = nullptr, *N721 = nullptr;
  TMenuItem *N8 = nullptr, *MMInitATM168 = nullptr, *MMLoader168 = nullptr, *MMUARTOFF168 = nullptr;
  TAdvPageControl *AdvPageControl1 = nullptr, *AdvPageControl2 = nullptr;
  TAdvTabSheet *AdvTabSheet1 = nullptr, *AdvTabSheet2 = nullptr, *AdvTabSheet3 = nullptr, *VisualPage = nullptr;
  TAdvTabSheet *DigitalDataChannel1 = nullptr, *DigitalDataChannel2 = nullptr, *DigitalDataChannel3 = nullptr,
               *DigitalDataChannel4 = nullptr, *DigitalDataChannel5 = nullptr, *DigitalDataChannel6 = nullptr,
               *DigitalDataChannel7 = nullptr, *DigitalDataChannel8 = nullptr;
  TAdvStringGrid *SystemSvodGrid = nullptr, *SmallTableInfo = nullptr;
  TAdvStringGrid *ChannelFullGrid1 = nullptr, *ChannelFullGrid2 = nullptr, *ChannelFullGrid3 = nullptr,
                 *ChannelFullGrid4 = nullptr, *ChannelFullGrid5 = nullptr, *ChannelFullGrid6 = nullptr,
                 *ChannelFullGrid7 = nullptr, *ChannelFullGrid8 = nullptr;
  TImage* FlagIcon = nullptr;
  TTimer* QerryTimer = nullptr;
  TTimer *NoDataChannel1Timer = nullptr, *NoDataChannel2Timer = nullptr, *NoDataChannel3Timer = nullptr,
         *NoDataChannel4Timer = nullptr, *NoDataChannel5Timer = nullptr, *NoDataChannel6Timer = nullptr,
         *NoDataChannel7Timer = nullptr, *NoDataChannel8Timer = nullptr;
  TTimer* MainTableClearTimer = nullptr;
  TLabel* LenghtControl = nullptr;
  TAdvPageControl* AdvPageControl3 = nullptr;
  TAdvTabSheet *AdvTabSheet4 = nullptr, *AdvTabSheet5 = nullptr, *AdvTabSheet6 = nullptr;
  TChart *Chart1 = nullptr, *Chart2 = nullptr, *Chart3 = nullptr;
  TGradientLabel *ChannelNoLabel = nullptr, *TimeLabel = nullptr, *UrovLabel = nullptr;
  TGradientLabel *ChannelNoLabel1 = nullptr, *TimeLabel1 = nullptr, *MassaLabel = nullptr;
  TTimer* ShowMinLegendTimer = nullptr;
  RK4T_FIELD(MainMenu1);
  RK4T_FIELD(StatusBar1);
  RK4T_FIELD(RXBar);
  RK4T_FIELD(TXBar);
  RK4T_FIELD(CRCFailedInicator);
  RK4T_FIELD(ImageList1);
  RK4T_FIELD(RSTimer);
  RK4T_FIELD(GetRSListTimer);
  RK4T_FIELD(WaitAnsewerTimer);
  RK4T_FIELD(TXBarTimer);
  RK4T_FIELD(RXBarTimer);
  RK4T_FIELD(CRCFailedTimer);
  RK4T_FIELD(CheckRSConnectOnStartProg);
  RK4T_FIELD(RestoreTimer);
  RK4T_FIELD(MMSys);
  RK4T_FIELD(MMShortTableVisible);
  RK4T_FIELD(MMFullTableVisible);
  RK4T_FIELD(N1);
  RK4T_FIELD(MMArchive);
  RK4T_FIELD(N3);
  RK4T_FIELD(MMRSMonitor);
  RK4T_FIELD(N15);
  RK4T_FIELD(MMBOActive);
  RK4T_FIELD(MMQerryReg);
  RK4T_FIELD(N2);
  RK4T_FIELD(MMAutoDefineAdrBO);
  RK4T_FIELD(N4);
  RK4T_FIELD(MMExit);
  RK4T_FIELD(N9);
  RK4T_FIELD(MMTerminal);
  RK4T_FIELD(N18);
  RK4T_FIELD(MMAdrBO);
  RK4T_FIELD(MMChangeAdrBO);
  RK4T_FIELD(MMRelaySettings);
  RK4T_FIELD(MMConnstBO);
  RK4T_FIELD(MMTarTab);
  RK4T_FIELD(MMDateTime);
  RK4T_FIELD(N23);
  RK4T_FIELD(MMConstSens);
  RK4T_FIELD(N5);
  RK4T_FIELD(N6);
  RK4T_FIELD(N10);
  RK4T_FIELD(mmCMD50GetStatusBO);
  RK4T_FIELD(MMStartMes);
  RK4T_FIELD(MMStopMes);
  RK4T_FIELD(MMActiveRegOn);
  RK4T_FIELD(MMActiveRegOff);
  RK4T_FIELD(MMBOInfo);
  RK4T_FIELD(N7);
  RK4T_FIELD(N721);
  RK4T_FIELD(N8);
  RK4T_FIELD(MMInitATM168);
  RK4T_FIELD(MMLoader168);
  RK4T_FIELD(MMUARTOFF168);
  RK4T_FIELD(AdvPageControl1);
  RK4T_FIELD(AdvPageControl2);
  RK4T_FIELD(AdvTabSheet1);
  RK4T_FIELD(AdvTabSheet2);
  RK4T_FIELD(AdvTabSheet3);
  RK4T_FIELD(VisualPage);
  RK4T_FIELD(DigitalDataChannel1);
  RK4T_FIELD(DigitalDataChannel2);
  RK4T_FIELD(DigitalDataChannel3);
  RK4T_FIELD(DigitalDataChannel4);
  RK4T_FIELD(DigitalDataChannel5);
  RK4T_FIELD(DigitalDataChannel6);
  RK4T_FIELD(DigitalDataChannel7);
  RK4T_FIELD(DigitalDataChannel8);
  RK4T_FIELD(SystemSvodGrid);
  RK4T_FIELD(SmallTableInfo);
  RK4T_FIELD(ChannelFullGrid1);
  RK4T_FIELD(ChannelFullGrid2);
  RK4T_FIELD(ChannelFullGrid3);
  RK4T_FIELD(ChannelFullGrid4);
  RK4T_FIELD(ChannelFullGrid5);
  RK4T_FIELD(ChannelFullGrid6);
  RK4T_FIELD(ChannelFullGrid7);
  RK4T_FIELD(ChannelFullGrid8);
  RK4T_FIELD(FlagIcon);
  RK4T_FIELD(QerryTimer);
  RK4T_FIELD(NoDataChannel1Timer);
  RK4T_FIELD(NoDataChannel2Timer);
  RK4T_FIELD(NoDataChannel3Timer);
  RK4T_FIELD(NoDataChannel4Timer);
  RK4T_FIELD(NoDataChannel5Timer);
  RK4T_FIELD(NoDataChannel6Timer);
  RK4T_FIELD(NoDataChannel7Timer);
  RK4T_FIELD(NoDataChannel8Timer);
  RK4T_FIELD(MainTableClearTimer);
  RK4T_FIELD(LenghtControl);
  RK4T_FIELD(AdvPageControl3);
  RK4T_FIELD(AdvTabSheet4);
  RK4T_FIELD(AdvTabSheet5);
  RK4T_FIELD(AdvTabSheet6);
  RK4T_FIELD(Chart1);
  RK4T_FIELD(Chart2);
  RK4T_FIELD(Chart3);
  RK4T_FIELD(ChannelNoLabel);
  RK4T_FIELD(TimeLabel);
  RK4T_FIELD(UrovLabel);
  RK4T_FIELD(ChannelNoLabel1);
  RK4T_FIELD(TimeLabel1);
  RK4T_FIELD(MassaLabel);
  RK4T_FIELD(ShowMinLegendTimer);

  // ---- the link (MainDebugMegaLink.cpp); what the service windows use of it is IUnitLink --------
  bool OpenCommPort(const AnsiString& Name) override;
  // Sends TxFrame[1 .. length - 3] as a frame, blinks TX and starts the answer time-out.
  int SendRawFrame(int Length);
  void SendTableSlot(int Slot) override;
  using IUnitLink::SendRequest;
  void SendRequest(Byte Code, const Byte* Data, int Count) override;
  Byte UnitAddress() const override;
  Byte* TableSlot(int Slot) override;
  bool ReaderOn() const override;
  void SetReaderOn(bool On) override;
  bool AssemblerOn() const override;
  void SetAssemblerOn(bool On) override;
  void SetAnswerTimeout(int Seconds) override;
  bool LineMonitorReceives() const override;
  void SetLineMonitorReceives(bool On) override;
  void SetLineMonitorHooks(TByteHook ByteHook, TFrameHook FrameHook) override;
  TWinControl* LinkWindow() override;
  // Checks every frame complete in the byte queue, then hands the answers waiting to the dispatcher
  // in order, unless an answer's handler waits in a dialog: the answers then wait for it.
  void AssembleFrames();
  // Every frame complete in the byte queue assembled and checked now: the lamps, the line monitor,
  // the time-out and the address adoption see it, and a good one waits for the dispatcher.
  void TakeArrivedFrames();

  void RSTimerTimer(TObject* Sender);
  void GetRSListTimerTimer(TObject* Sender);
  void WaitAnsewerTimerTimer(TObject* Sender);
  void TXBarTimerTimer(TObject* Sender);
  void RXBarTimerTimer(TObject* Sender);
  void CRCFailedTimerTimer(TObject* Sender);

  // 1 while the line monitor receives; the hooks then get every byte read and every frame
  // assembled (before its check).
  Byte LineMonitorOn = 0;
  TByteHook LineMonitorByteHook;
  TFrameHook LineMonitorFrameHook;

  // ---- the dispatcher (MainDebugMegaDispatch.cpp) ----------------------------------------------
  // Acts on the answer taken (Answer) by its command code.
  void DispatchResponse();
  // Every service window's transfer in flight ends: its bar and label go, a late answer is ignored.
  // Returns a line per transfer ended (each after a line feed): what reached the unit or came
  // from it and what the unit or the window holds now; empty when none was in flight.
  AnsiString EndTransfers();

  // ---- measurements (MainDebugMegaMeasure.cpp) -------------------------------------------------
  // The answer-52 case of the dispatcher, on the decoded frame.
  void HandleMeasurement();
  // Row titles of the tables; the accounting table shown, the summary hidden; the poll table read.
  void InitDisplays();
  void ShowSummaryRow(int Channel);
  void ShowAccountingRow(int Channel);
  void ShowChannelRow(int Channel);
  void ShowNoSignalRow(int Channel);
  // Column 0 of the accounting table rewritten centred, the flag on row Channel + 1.
  void MarkLatestRow(int Channel);
  // The alarm cell of an accounting row: the text in its colour, "-" in the table's own.
  void ShowAlarmCell(int Row, const TAlarmText& Alarm);
  TAdvStringGrid* ChannelGrid(int Channel) const;
  TAdvTabSheet* ChannelSheet(int Channel) const;
  void MMShortTableVisibleClick(TObject* Sender);
  void MMFullTableVisibleClick(TObject* Sender);
  void SmallTableInfoDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
  RK4T_HANDLER(MMShortTableVisibleClick);
  RK4T_HANDLER(MMFullTableVisibleClick);
  RK4T_HANDLER(SmallTableInfoDrawCell);

  // ---- volume bars (MainDebugMegaVisual.cpp) ----------------------------------------------------
  // Cubic metres that fill channel c's bar: read once at start-up, 100 without constants.
  int ChannelFullScale[8] = {};
  // Reads the poll table and the full scales and empties the eight bars. A service file that is
  // there but cannot be taken (unreadable, damaged) is named with why and what it costs in one
  // warning, shown once the window is up (StartupFilesWarning holds it until then).
  void InitVisualBars();
  AnsiString StartupFilesWarning;
  // Channel's volume and percentage texts and bar for a volume against a full scale (m3).
  void UpdateVisualBar(int Channel, float FullScale, float Volume);
  TAdvProgressBar* ChannelBar(int Channel) const;
  TLabel* PercentLabel(int Channel) const;
  TLabel* VolumeLabel(int Channel) const;
  TGroupBox* VisualBox(int Channel) const;

  // ---- the daily archive files (MainDebugMegaArchive.cpp) -------------------------------------
  // Appends row Row of the channel's detailed table to today's file, made with its header when
  // new; a file that cannot be written gives the warning "Невозможно создать файл архива" (one at
  // a time) and the row stays in the table only.
  void AppendArchiveRow(int Channel, int Row);
  // Today's file of the channel into its detailed table below the titles, row 0 then fixed.
  void LoadTodayArchive(int Channel);

  // ---- level and mass charts (MainDebugMegaCharts.cpp) -------------------------------------------
  // Channel c's series: level line and points on Chart1, mass line and points on Chart2.
  TFastLineSeries* LevelLine(int Channel) const;
  TPointSeries* LevelPoints(int Channel) const;
  TFastLineSeries* MassLine(int Channel) const;
  TPointSeries* MassPoints(int Channel) const;
  // The level and mass points of the detailed row just shown, at the PC's time of day.
  void AddLivePoints(int Channel, int Row, int SensorAddress);
  // One point at X on a line series and its point series, in the line's colour.
  static void AddChartPoint(TFastLineSeries* Line, TPointSeries* Points, double X, double Y);
  // Every level and mass line titled "Канал №N " as a reloaded archive leaves them.
  void SetArchiveTitles();
  // The level and mass points of a channel's archive lines, its series looked up once for a day of them.
  class TArchivePoints {
   public:
    // Room for Lines more lines' points.
    TArchivePoints(const TMainForm& Form, int Channel, int Lines);
    // One line's cells; a time or a number that does not convert skips its point.
    void Add(std::span<const std::string_view> Cells);

   private:
    TFastLineSeries* FLevelLine;
    TPointSeries* FLevelPoints;
    TFastLineSeries* FMassLine;
    TPointSeries* FMassPoints;
  };
  void Chart1ClickLegend(TChart* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Chart2ClickLegend(TChart* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
#define RK4T_CHANNEL_CHART_HANDLERS(N)                                                                  \
  void Series1Channel##N##Click(TChartSeries*, int, TMouseButton, TShiftState, int, int) {              \
    ToggleLevelLineWidth(N - 1);                                                                       \
  }                                                                                                    \
  void Series2Channel##N##ClickPointer(TChartSeries*, int ValueIndex, int, int) {                       \
    ShowLevelPoint(N - 1, ValueIndex);                                                                 \
  }                                                                                                    \
  void Channel##N##MassaSeries2ClickPointer(TChartSeries*, int ValueIndex, int, int) {                  \
    ShowMassPoint(N - 1, ValueIndex);                                                                  \
  }                                                                                                    \
  RK4T_HANDLER(Series1Channel##N##Click);                                                              \
  RK4T_HANDLER(Series2Channel##N##ClickPointer);                                                       \
  RK4T_HANDLER(Channel##N##MassaSeries2ClickPointer);
  RK4T_CHANNEL_CHART_HANDLERS(1)
  RK4T_CHANNEL_CHART_HANDLERS(2)
  RK4T_CHANNEL_CHART_HANDLERS(3)
  RK4T_CHANNEL_CHART_HANDLERS(4)
  RK4T_CHANNEL_CHART_HANDLERS(5)
  RK4T_CHANNEL_CHART_HANDLERS(6)
  RK4T_CHANNEL_CHART_HANDLERS(7)
  RK4T_CHANNEL_CHART_HANDLERS(8)
#undef RK4T_CHANNEL_CHART_HANDLERS
  void ShowMinLegendTimerTimer(TObject* Sender);
  RK4T_HANDLER(Chart1ClickLegend);
  RK4T_HANDLER(Chart2ClickLegend);
  RK4T_HANDLER(ShowMinLegendTimerTimer);
  // Channel c's level line 6 pixels wide when it is 3, else 3.
  void ToggleLevelLineWidth(int Channel);
  // The information labels of a clicked level or mass point; the five seconds to hide them count
  // from the last click for level points of channels 2-8 and from the first one otherwise.
  void ShowLevelPoint(int Channel, int Index);
  void ShowMassPoint(int Channel, int Index);

  // ---- layout (MainDebugMegaLayout.cpp) ---------------------------------------------------------
  // The accounting table's columns and rows shared out of its size, by the start-up or the resize
  // proportions.
  void ShareOutAccountingTable(bool StartUp);
  // The accounting table's font from 15 pt down until every text fits its column (6 pt at least);
  // every cell takes that size, centred.
  void FitAccountingFont();
  bool AccountingColumnFits(int Col);
  void FormResize(TObject* Sender);
  RK4T_HANDLER(FormResize);

  // ---- polling and no-data supervision (MainDebugMegaPoll.cpp) ----------------------------------
  // 1: an answer 52 of the channel came since its timer last ran out.
  Byte ChannelDataPresent[8] = {};
  // The next poll table entry to poll.
  int PollIndex = 0;
  TTimer* NoDataTimer(int Channel) const;
  // Stored as "MainTableClearTimeOut"; the same interval leaves the running timers alone.
  bool SetNoDataTimeout(int Seconds) override;
  void QerryTimerTimer(TObject* Sender);
  void MMBOActiveClick(TObject* Sender);
  void MMQerryRegClick(TObject* Sender);
  void NoDataChannel1TimerTimer(TObject* Sender);
  void NoDataChannel2TimerTimer(TObject* Sender);
  void NoDataChannel3TimerTimer(TObject* Sender);
  void NoDataChannel4TimerTimer(TObject* Sender);
  void NoDataChannel5TimerTimer(TObject* Sender);
  void NoDataChannel6TimerTimer(TObject* Sender);
  void NoDataChannel7TimerTimer(TObject* Sender);
  void NoDataChannel8TimerTimer(TObject* Sender);
  void MainTableClearTimerTimer(TObject* Sender);
  // A channel's time-out ran out: it counts as silent until its next answer.
  void ChannelFellSilent(int Channel);
  RK4T_HANDLER(QerryTimerTimer);
  RK4T_HANDLER(MMBOActiveClick);
  RK4T_HANDLER(MMQerryRegClick);
  RK4T_HANDLER(NoDataChannel1TimerTimer);
  RK4T_HANDLER(NoDataChannel2TimerTimer);
  RK4T_HANDLER(NoDataChannel3TimerTimer);
  RK4T_HANDLER(NoDataChannel4TimerTimer);
  RK4T_HANDLER(NoDataChannel5TimerTimer);
  RK4T_HANDLER(NoDataChannel6TimerTimer);
  RK4T_HANDLER(NoDataChannel7TimerTimer);
  RK4T_HANDLER(NoDataChannel8TimerTimer);
  RK4T_HANDLER(MainTableClearTimerTimer);

  // ---- start-up and menu (MainDebugMegaMenu.cpp) -----------------------------------------------
  void CheckRSConnectOnStartProgTimer(TObject* Sender);
  void RestoreTimerTimer(TObject* Sender);
  void MMSysClick(TObject* Sender);
  void MMAutoDefineAdrBOClick(TObject* Sender);
  void MMExitClick(TObject* Sender);
  void MMRSMonitorClick(TObject* Sender);
  void MMTerminalClick(TObject* Sender);
  void MMAdrBOClick(TObject* Sender);
  void MMChangeAdrBOClick(TObject* Sender);
  void MMDateTimeClick(TObject* Sender);
  void MMConnstBOClick(TObject* Sender);
  void MMArchiveClick(TObject* Sender);
  void N3Click(TObject* Sender);
  void MMConstSensClick(TObject* Sender);
  void N6Click(TObject* Sender);
  void MMTarTabClick(TObject* Sender);
  void MMRelaySettingsClick(TObject* Sender);
  void mmCMD50GetStatusBOClick(TObject* Sender);
  void MMStartMesClick(TObject* Sender);
  void MMStopMesClick(TObject* Sender);
  void MMActiveRegOnClick(TObject* Sender);
  void MMActiveRegOffClick(TObject* Sender);
  void MMBOInfoClick(TObject* Sender);
  void N721Click(TObject* Sender);
  void MMInitATM168Click(TObject* Sender);
  void MMLoader168Click(TObject* Sender);
  void MMUARTOFF168Click(TObject* Sender);
  RK4T_HANDLER(RSTimerTimer);
  RK4T_HANDLER(GetRSListTimerTimer);
  RK4T_HANDLER(WaitAnsewerTimerTimer);
  RK4T_HANDLER(TXBarTimerTimer);
  RK4T_HANDLER(RXBarTimerTimer);
  RK4T_HANDLER(CRCFailedTimerTimer);
  RK4T_HANDLER(CheckRSConnectOnStartProgTimer);
  RK4T_HANDLER(RestoreTimerTimer);
  RK4T_HANDLER(MMSysClick);
  RK4T_HANDLER(MMAutoDefineAdrBOClick);
  RK4T_HANDLER(MMExitClick);
  RK4T_HANDLER(MMRSMonitorClick);
  RK4T_HANDLER(MMTerminalClick);
  RK4T_HANDLER(MMAdrBOClick);
  RK4T_HANDLER(MMChangeAdrBOClick);
  RK4T_HANDLER(MMDateTimeClick);
  RK4T_HANDLER(MMConnstBOClick);
  RK4T_HANDLER(MMArchiveClick);
  RK4T_HANDLER(N3Click);
  RK4T_HANDLER(MMConstSensClick);
  RK4T_HANDLER(N6Click);
  RK4T_HANDLER(MMTarTabClick);
  RK4T_HANDLER(MMRelaySettingsClick);
  RK4T_HANDLER(mmCMD50GetStatusBOClick);
  RK4T_HANDLER(MMStartMesClick);
  RK4T_HANDLER(MMStopMesClick);
  RK4T_HANDLER(MMActiveRegOnClick);
  RK4T_HANDLER(MMActiveRegOffClick);
  RK4T_HANDLER(MMBOInfoClick);
  RK4T_HANDLER(N721Click);
  RK4T_HANDLER(MMInitATM168Click);
  RK4T_HANDLER(MMLoader168Click);
  RK4T_HANDLER(MMUARTOFF168Click);

  // The design size, as the form resource gives it.
  int LastFormWidth = 0;
  int LastFormHeight = 0;

  AnsiString PanelText(int Index) const override;
  void SetPanelText(int Index, const AnsiString& Text) override;
  // The port panel: the port's short name, its whole name in the hint over that panel.
  void ShowPortName(const AnsiString& Name);
  AnsiString PortHint() const { return FPortHint; }

 protected:
  void DoCreate() override;

 private:
  AnsiString FPortHint;
  void StatusBarMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  // The status bar's hint for the pointer at Pointer (the bar's client coordinates): the port's
  // whole name over the port panel, nothing elsewhere.
  void UpdatePortHint(TPoint Pointer);
  // Shows the settings file's warnings, then StartupFilesWarning, from the loop, once the window
  // that asks for them is up.
  TTimer* FWarningTimer = nullptr;
  void WarningTimerTimer(TObject* Sender);
  // Shows a report of the main window and waits for OK.
  void Report(const AnsiString& Text, int Kind);
  // The port went away while open: reader off, panel 2 "n/a", one message naming it.
  void PortLost();
  // Writes Frame[1 .. Last] as a frame, blinks TX and starts the answer time-out.
  void SendFrame(const Byte* Frame, int Last);
  // The unit address taken from a good frame.
  void AdoptAddress(Byte Address);
  // The requests sent and not answered yet, oldest first: an answer is told by its command code.
  struct TAwaited {
    Byte Code;
    std::int64_t SentAt;  // on the window system's clock
  };
  std::deque<TAwaited> FAwaited;
  // A good frame of Code came: the oldest request of that code awaited has its answer; the time-out
  // stops once none is left.
  void AnswerArrived(Byte Code);
  // What went wrong with the frames since the first unanswered send: the cause a time-out names.
  enum TLineFault { lfNone, lfBadLrc, lfBadFrame, lfTooLong };
  TLineFault FLineFault = lfNone;
  void NoteBadFrame(TLineFault Fault);
  bool FDispatching = false;
  bool FTimeoutShown = false;
  bool FArchiveWarningShown = false;
};

extern TMainForm* MainForm;

// The Russian reason for a port that cannot be opened or went away, naming the device.
AnsiString PortErrorText(const TSerialError& Error, const AnsiString& Name);

// What the port panel shows of a port: "COM1" as the setting names it, else the device the name
// resolves to without "/dev/" ("ttyUSB0" for a /dev/serial/by-id/ link, "pts/5").
AnsiString PortPanelName(const AnsiString& Name);
