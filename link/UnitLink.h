#pragma once
// What a service window may use of the line to the unit, and nothing more: the requests it sends,
// the unit's address, the switches and time-outs that pace the line, the line monitor's hooks and
// the status panels. The main window implements it, since it owns the port, the transmit buffer
// and the timers; the answers come back through its dispatcher, which hands each to the window of
// its command code. A test may put a link of its own in its place.
//
// Rules a user can check:
// - Every request goes to the unit address of status panel 4; a panel that holds no number raises
//   the conversion error, and one past 0..255 (a setting "AdrBO" written by hand) an error naming
//   it, before anything is sent: the address never goes as its low byte, to another unit.
// - A send blinks TX and starts the answer time-out unless it runs already, so the time-out counts
//   from the first send still unanswered.
#include <functional>
#include <initializer_list>

#include "link/Protocol.h"
#include "platform/rtl/RtlTypes.h"

class TWinControl;

class IUnitLink {
 public:
  // ---- requests ----------------------------------------------------------------------------------
  // Panel 4's number (UnitAddressOf).
  virtual Byte UnitAddress() const = 0;
  // ':', the unit address, Code, Data, the LRC, CR LF.
  virtual void SendRequest(Byte Code, const Byte* Data, int Count) = 0;
  void SendRequest(Byte Code, std::initializer_list<Byte> Data = {}) {
    SendRequest(Code, Data.begin(), static_cast<int>(Data.size()));
  }
  // A calibration-table slot (0..10, kTarTabSlotSize bytes): a raw frame that the window writes
  // whole, ':' at [0] through the LRC at [133] and CR LF; SendTableSlot sends its bytes 1..133.
  virtual Byte* TableSlot(int Slot) = 0;
  virtual void SendTableSlot(int Slot) = 0;
  // Request 60 with the data bytes Table and Block.
  void SendTableReadRequest(Byte Table, Byte Block) { SendRequest(CMD60ReadTarTabBlock, {Table, Block}); }

  // ---- the port and its pace ---------------------------------------------------------------------
  // Opens and configures the port and stores its name in "CurrCOMM"; false after the message
  // "Порт занят" (panel 2 then "n/a", "CurrCOMM" as it was). The caller switches the reader and
  // the assembler.
  virtual bool OpenCommPort(const AnsiString& Name) = 0;
  // The port reader and the frame assembler, each ticking while on.
  virtual bool ReaderOn() const = 0;
  virtual void SetReaderOn(bool On) = 0;
  virtual bool AssemblerOn() const = 0;
  virtual void SetAssemblerOn(bool On) = 0;
  // The answer time-out; another length restarts it when it runs, the same one changes nothing.
  virtual void SetAnswerTimeout(int Seconds) = 0;
  // The no-data time-out of all eight channels, 0..86400 s (0: never); false, and nothing
  // changed, outside that range.
  virtual bool SetNoDataTimeout(int Seconds) = 0;

  // ---- the line monitor --------------------------------------------------------------------------
  // While it receives, every byte read goes to ByteHook and every frame assembled, good or bad and
  // before its check, to FrameHook (':' through CR LF).
  using TByteHook = std::function<void(Byte)>;
  using TFrameHook = std::function<void(const AnsiString& FrameText)>;
  virtual bool LineMonitorReceives() const = 0;
  virtual void SetLineMonitorReceives(bool On) = 0;
  virtual void SetLineMonitorHooks(TByteHook ByteHook, TFrameHook FrameHook) = 0;

  // ---- status ------------------------------------------------------------------------------------
  // The status bar's panels by index: 4 holds the unit address, 2 the port.
  virtual AnsiString PanelText(int Index) const = 0;
  virtual void SetPanelText(int Index, const AnsiString& Text) = 0;
  // The window the line belongs to (the main window): a service window's message blocks it too.
  virtual TWinControl* LinkWindow() = 0;

 protected:
  ~IUnitLink() = default;
};

// The unit address a status panel's text names; raises the conversion error for a text that is no
// integer and an error that names it for one past 0..255.
Byte UnitAddressOf(const AnsiString& PanelText);

// The link the service windows use: the main window, from its construction to its end.
extern IUnitLink* UnitLink;

// The owner of a service window's messages: the link's window, or none without a link (the files'
// readers also run before there is one).
inline TWinControl* MessageOwner() { return UnitLink ? UnitLink->LinkWindow() : nullptr; }
