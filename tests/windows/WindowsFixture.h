#pragma once
// The console with its service windows on the headless backend: the fixture of the console's
// tests, with every message dialog recorded and answered at once.
#include <deque>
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
    // Questions take the answers queued, then "Нет".
    MessageDialogHook = [this](const AnsiString& text, const AnsiString& caption, int kind) -> int {
      messages.push_back({text, caption, kind});
      if (kind != MsgKindQuestion) return MsgResultOk;
      if (answers.empty()) return MsgResultNo;
      const int a = answers.front();
      answers.pop_front();
      return a;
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
  static std::string Frame(std::initializer_list<Byte> bytes) { return Frame(std::vector<Byte>(bytes)); }
  static std::string Frame(std::vector<Byte> raw) {
    raw.push_back(FrameLrc(raw.data(), raw.size()));
    return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
  }

  // Column col of rows first..last.
  static std::vector<AnsiString> Column(TStringGrid* grid, int col, int first, int last) {
    std::vector<AnsiString> out;
    for (int row = first; row <= last; ++row) out.push_back(grid->Cells(col, row));
    return out;
  }
  static std::vector<AnsiString> Texts(std::initializer_list<const char*> texts) {
    std::vector<AnsiString> out;
    for (const char* t : texts) out.push_back(Utf8ToAnsi(t));
    return out;
  }

  std::vector<TMessage> messages;
  std::deque<int> answers;
};
