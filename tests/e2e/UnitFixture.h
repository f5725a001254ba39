#pragma once
// The console against the unit simulator: the real windows on the headless backend with the real
// clock, rk4t-unitsim on a pseudo-terminal. What reached the unit is read from the simulator's
// request log; what the console showed, from the dialogs it opened.
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "harness/UnitSimHarness.h"
#include "platform/winsys/WinSysControl.h"
#include "tests/console/ConsoleFixture.h"

namespace e2e {

using namespace std::chrono_literals;
using harness::kPatienceMs;

const AnsiString kInfoText =
    "Дата прошивки: 05.03.10  | Версия ПО: 3  | ID прошивки: RK4-BO1-SIM-010-305  | Файл прошивки: "
    "RK4BO1SIM010305.a90"_a;
const AnsiString kDoneText = "Команда выполнена"_a;
const AnsiString kTimeoutText = "Истек интервал ожидания ответа от БО."_a;

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ConsoleWithUnit : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    winsys::UseManualClock(false);  // the unit runs in real time
  }
  void TearDown() override {
    sim.Stop();
    ConsoleTest::TearDown();
  }

  // Starts the simulator with options, points the settings at it and starts the console, which
  // opens the port a second later. "WaitAnsewer" is given by the test.
  void Start(const std::vector<std::string>& options, const AnsiString& waitSeconds = "30") {
    std::vector<std::string> args{"--quiet", "--log", Log(), "--answer-log", AnswerLog()};
    args.insert(args.end(), options.begin(), options.end());
    sim.Start(args);
    StartConsole({{"CurrCOMM", AnsiString(sim.PtyPath())}, {"AdrBO", "100"}, {"WaitAnsewer", waitSeconds}});
    RecordDialogs();
    ASSERT_TRUE(RunUntil([] { return MainForm->PortOpen(); }, kPatienceMs)) << "the port was not opened";
  }
  std::string Log() const { return dir_ + "/requests.log"; }
  std::string AnswerLog() const { return dir_ + "/answers.log"; }

  // Runs the program's loop until done() holds or ms of real time passed.
  template <class F>
  bool RunUntil(F done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Pump();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
  }

  // Every dialog the console opens is recorded and its first button pressed a tick later, or the
  // button named here for its text; a dialog whose text is held here stays open while its
  // condition holds.
  std::map<AnsiString, const char*> buttonFor;
  std::map<AnsiString, std::function<bool()>> holdWhile;
  struct TDialogSeen {
    AnsiString text, caption;
    int kind;
  };
  void RecordDialogs() {
    Then([this] {
      if (TMessagesForm* d = OpenDialog()) {
        const int kind = d->ImgErrorIcon->Visible()      ? MsgKindError
                         : d->ImgQestionIcon->Visible()  ? MsgKindQuestion
                         : d->ImgWarningIcon->Visible()  ? MsgKindWarning
                                                         : MsgKindInfo;
        const auto hold = holdWhile.find(d->MsgText->Caption());
        if (hold != holdWhile.end() && hold->second()) {
          if (held_ != d->MsgText->Caption()) dialogs.push_back({d->MsgText->Caption(), d->Caption(), kind});
          held_ = d->MsgText->Caption();
          RecordDialogs();
          return;
        }
        if (held_ == d->MsgText->Caption()) {
          held_.clear();
          Press(d->BtnOk->Visible() ? d->BtnOk : d->BtnYes);
          RecordDialogs();
          return;
        }
        dialogs.push_back({d->MsgText->Caption(), d->Caption(), kind});
        const auto other = buttonFor.find(d->MsgText->Caption());
        if (other != buttonFor.end()) Press(static_cast<TControl*>(d->FindComponent(other->second)));
        else Press(d->BtnOk->Visible() ? d->BtnOk : d->BtnYes);
      }
      RecordDialogs();
    });
  }
  // The text of the next dialog not taken yet, waiting for it when needed; "<none>" when none came
  // (a wait for none names its own, short, time).
  AnsiString NextDialog(int ms = kPatienceMs) {
    if (!RunUntil([&] { return dialogs.size() > taken; }, ms)) return "<none>";
    return dialogs[taken++].text;
  }
  // The texts of the next count dialogs not taken yet, in UTF-8.
  std::vector<std::string> Next(std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(AnsiToUtf8(NextDialog()));
    return out;
  }
  // What the simulator's state file (dir_/unit.state) keeps after "<key> ", "<none>" when no line has it.
  std::string Stored(const std::string& key) const {
    std::istringstream in(ReadText(dir_ + "/unit.state"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    return "<none>";
  }
  // Back to no console: the forms freed, the dialogs forgotten, the simulator stopped.
  void StopAll() {
    FreeConsoleForms();
    dialogs.clear();
    taken = 0;
    holdWhile.clear();
    held_.clear();
    StopScript();
    sim.Stop();
  }
  // The requests the unit received, one frame text each.
  std::vector<std::string> Requests() const {
    std::vector<std::string> frames;
    const std::string all = ReadText(Log());
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = all.find("\r\n", at);
      if (end == std::string::npos) break;
      frames.push_back(all.substr(at, end + 2 - at));
      at = end + 2;
    }
    return frames;
  }
  // The frames the unit sent, decoded, in order.
  std::vector<harness::TRxFrame> Answers() const {
    std::vector<harness::TRxFrame> frames;
    const std::string all = ReadText(AnswerLog());
    for (std::size_t at = all.find(':'); at != std::string::npos; at = all.find(':', at + 1)) {
      const std::size_t end = all.find("\r\n", at);
      if (end == std::string::npos) break;
      frames.push_back(harness::DecodeFrame(all.substr(at, end + 2 - at)));
    }
    return frames;
  }
  bool Received(const std::string& frame) const {
    const auto frames = Requests();
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  }

  harness::TUnitSimProcess sim;
  std::vector<TDialogSeen> dialogs;
  std::size_t taken = 0;

 private:
  AnsiString held_;  // the text of the dialog held open, recorded once
};

}  // namespace e2e
