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

// The default table as the grid writes it on Windows: Windows-1251, CR LF.
inline const char kRelayDefaultFile[] =
    "4,9\r\ncw 0,64\r\ncw 1,67\r\ncw 2,192\r\ncw 3,128\r\n"
    "0,0,РЕЛЕ\r\n1,0,Описание\r\n2,0,Назанчение\r\n3,0,Активное состояние\r\n"
    "0,1,#1\r\n1,1,X4 pin 2\r\n2,1,Не используется.\r\n3,1,Лог 1\r\n"
    "0,2,#2\r\n1,2,X4 pin 7\r\n2,2,Не используется.\r\n3,2,Лог 1\r\n"
    "0,3,#3\r\n1,3,X4 pin 3\r\n2,3,Не используется.\r\n3,3,Лог 1\r\n"
    "0,4,#4\r\n1,4,X4 pin 8\r\n2,4,Не используется.\r\n3,4,Лог 1\r\n"
    "0,5,#5\r\n1,5,X4 pin 4\r\n2,5,Не используется.\r\n3,5,Лог 1\r\n"
    "0,6,#6\r\n1,6,X4 pin 5\r\n2,6,Не используется.\r\n3,6,Лог 1\r\n"
    "0,7,#7\r\n1,7,X4 pin 6\r\n2,7,Не используется.\r\n3,7,Лог 1\r\n"
    "0,8,#8\r\n1,8,X4 pin 9\r\n2,8,Не используется.\r\n3,8,Лог 1\r\n";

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
