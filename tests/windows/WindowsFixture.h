#pragma once
// The console with its service windows on the headless backend: the fixture of the console's
// tests, with every message dialog recorded and answered at once.
#include <vector>

#include "platform/rtl/NumConv.h"
#include "tests/console/ConsoleFixture.h"
#include "windows/AdrBO.h"
#include "windows/COMMPortSet.h"
#include "windows/ChangeAdrBO.h"
#include "windows/RSMonitor.h"
#include "windows/SetDateTime.h"
#include "windows/SetRegimeBO.h"

class WindowsTest : public ConsoleTest {
 protected:
  struct TMessage {
    AnsiString text, caption;
    int kind;
  };
  void SetUp() override {
    ConsoleTest::SetUp();
    MessageDialogHook = [this](const AnsiString& text, const AnsiString& caption, int kind) {
      messages.push_back({text, caption, kind});
      return kind == MsgKindQuestion ? MsgResultNo : MsgResultOk;
    };
  }
  void TearDown() override {
    MessageDialogHook = nullptr;
    ConsoleTest::TearDown();
  }
  // The texts shown since the last call.
  std::vector<AnsiString> Shown() {
    std::vector<AnsiString> texts;
    for (const TMessage& m : messages) texts.push_back(m.text);
    messages.clear();
    return texts;
  }
  // Clicks a glow button with the mouse and lets the program handle it.
  void Click(TControl* button) {
    Press(button);
    Pump();
  }
  // Frame text of the raw bytes (address, code, data) with their LRC.
  static std::string Frame(std::initializer_list<Byte> bytes) {
    std::vector<Byte> raw(bytes);
    raw.push_back(FrameLrc(raw.data(), raw.size()));
    return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
  }

  std::vector<TMessage> messages;
};
