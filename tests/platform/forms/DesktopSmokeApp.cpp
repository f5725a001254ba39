// A small forms program for the desktop smoke test (sdl backend, a window manager). The main form
// "rk4t-desktop-main" and the stay-on-top window "rk4t-desktop-service" come up; the service
// window then opens two dialogs in a row, "rk4t-desktop-first" shown modally and
// "rk4t-desktop-second" waited on, and prints each as it shows ("first shown") and its answer
// ("first 2"), then "done". Meanwhile text other programs put on the clipboard is printed with its
// line ends spelled out ("pasted 1\t2\r\n"), and the program's own text ("a\tb\r\nc\td\r\n") is
// on the clipboard from the start. Closing the main form writes "closed" to the file named by the
// first argument.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/winsys/WinSys.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Spelled(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

void PutText(const std::string& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  HANDLE h = GlobalAlloc(GHND, text.size() + 1);
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

TForm* NewForm(const char* caption, int left, int top, int width, int height) {
  TForm* f = CreateForm<TForm>(Application);
  f->SetCaption(caption);
  f->SetBounds(left, top, width, height);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string closedFile = argc > 1 ? argv[1] : "";
  TApplication application(nullptr);
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetCaption("rk4t-desktop-main");
  main->SetBounds(20, 20, 700, 500);
  main->OnClose = [&](TObject*, TCloseAction&) {
    if (!closedFile.empty()) std::ofstream(closedFile) << "closed\n";
  };
  TForm* service = NewForm("rk4t-desktop-service", 100, 100, 400, 300);
  service->SetBorderStyle(bsDialog);
  service->SetFormStyle(fsStayOnTop);
  TForm* first = NewForm("rk4t-desktop-first", 150, 150, 250, 120);
  TForm* second = NewForm("rk4t-desktop-second", 150, 150, 250, 120);
  for (TForm* d : {first, second}) d->SetBorderStyle(bsDialog);
  first->OnShow = [](TObject*) { Say("first shown"); };
  second->OnShow = [](TObject*) { Say("second shown"); };

  PutText("a\tb\r\nc\td\r\n");
  std::string lastPasted = ClipboardText();
  TTimer clipboard(Application);
  clipboard.SetInterval(200);
  clipboard.OnTimer = [&](TObject*) {
    const std::string text = ClipboardText();
    if (text == lastPasted) return;
    lastPasted = text;
    Say("pasted " + Spelled(text));
  };

  TTimer start(Application);
  start.SetInterval(500);
  start.OnTimer = [&](TObject*) {
    start.SetEnabled(false);
    service->Show();
    Say("ready");
    Say("first " + std::to_string(first->ShowModal()));
    second->Show();
    Say("second " + std::to_string(second->WaitFor(nullptr)));
    Say("done");
  };
  Application->Run();
  Say("ended");
  return 0;
}
