#pragma once
// A link to the unit that records instead of sending: the service windows run against it with no
// main window, no port and no timers. Every request is kept as the frame's bytes between ':' and
// the LRC (address, code, data); every other call of the link as one line of text.
#include <array>
#include <string>
#include <vector>

#include "link/NumberText.h"
#include "link/Protocol.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"

class TRecordingLink final : public IUnitLink {
 public:
  // Status panel 4 holds the unit address as the main window shows it; a text that is no number
  // makes every request raise, as there.
  AnsiString Panels[8] = {"", "", "", "", "100", "", "", ""};
  bool PortOpens = true;

  std::vector<std::vector<Byte>> Sent;
  std::vector<std::string> Calls;

  Byte UnitAddress() const override { return UnitAddressOf(Panels[4]); }
  void SendRequest(Byte Code, const Byte* Data, int Count) override {
    std::vector<Byte> frame{UnitAddress(), Code};
    frame.insert(frame.end(), Data, Data + Count);
    Sent.push_back(std::move(frame));
  }
  Byte* TableSlot(int Slot) override { return Slots.at(static_cast<std::size_t>(Slot)).data(); }
  void SendTableSlot(int Slot) override {
    const auto& slot = Slots.at(static_cast<std::size_t>(Slot));
    // The window writes the slot whole: ':' first, then what goes out, the LRC and CR LF.
    if (slot[0] != ':' || slot[133] != FrameLrc(slot.data() + 1, 132) || slot[134] != '\r' || slot[135] != '\n')
      Calls.push_back("a slot that is no frame: " + std::to_string(Slot));
    Sent.emplace_back(slot.begin() + 1, slot.begin() + 133);
  }

  bool OpenCommPort(const AnsiString& Name) override {
    Calls.push_back("open " + AnsiToUtf8(Name));
    return PortOpens;
  }
  bool ReaderOn() const override { return Reader; }
  void SetReaderOn(bool On) override {
    Reader = On;
    Calls.push_back(On ? "reader on" : "reader off");
  }
  bool AssemblerOn() const override { return Assembler; }
  void SetAssemblerOn(bool On) override {
    Assembler = On;
    Calls.push_back(On ? "assembler on" : "assembler off");
  }
  void SetAnswerTimeout(int Seconds) override { Calls.push_back("answer time-out " + std::to_string(Seconds)); }
  bool SetNoDataTimeout(int Seconds) override {
    Calls.push_back("no-data time-out " + std::to_string(Seconds));
    return Seconds >= 0 && Seconds <= 86400;
  }

  bool LineMonitorReceives() const override { return Receives; }
  void SetLineMonitorReceives(bool On) override { Receives = On; }
  void SetLineMonitorHooks(TByteHook Byte, TFrameHook Frame) override {
    ByteHook = std::move(Byte);
    FrameHook = std::move(Frame);
  }

  AnsiString PanelText(int Index) const override { return Panels[Index]; }
  void SetPanelText(int Index, const AnsiString& Text) override {
    Panels[Index] = Text;
    Calls.push_back("panel " + std::to_string(Index) + " '" + AnsiToUtf8(Text) + "'");
  }
  TWinControl* LinkWindow() override { return nullptr; }

  bool Reader = false, Assembler = false, Receives = false;
  TByteHook ByteHook;
  TFrameHook FrameHook;

 private:
  std::array<std::array<Byte, kTarTabSlotSize>, 11> Slots{};
};
