// A form with the owner-drawn main menu and a menu styler on the sdl backend, for the smoke test: it
// reports where its first bar item is on the screen and, whenever the drop-down of that item opens,
// where its first two items are.
#include <cstdio>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvMenuStyler.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/controls/ControlsRegistration.h"

namespace {

void Report(const char* what, const RECT& r) {
  std::printf("%s %d %d %d %d\n", what, int(r.left), int(r.top), int(r.right), int(r.bottom));
  std::fflush(stdout);
}

TMenuItem* Add(TComponent* owner, TMenuItem* parent, const AnsiString& caption) {
  auto* i = new TMenuItem(owner);
  i->SetCaption(caption);
  parent->Add(i);
  return i;
}

}  // namespace

int main() {
  TApplication application(nullptr);
  RegisterControlsClasses();
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);  // the main form: the program ends with it
  form->SetText("rk4t-menu-smoke");
  form->SetBounds(120, 100, 420, 260);
  form->SetColor(clWhite);
  // The selected item in a vertical gradient from orange at its top to blue at its bottom.
  auto* styler = new TAdvMenuStyler(form);
  TSelectedItem* selected = styler->GetSelectedItem();
  selected->SetColor(TColor(0x4080FF));
  selected->SetColorTo(TColor(0xFF8040));
  selected->SetGradientDirection(advmenus::gdVertical);
  auto* menu = new TAdvMainMenu(form);
  menu->BeginUpdate();
  TMenuItem* file = Add(form, menu->Items(), "&Файл"_a);
  Add(form, file, "Открыть"_a);
  Add(form, file, "Сохранить"_a);
  Add(form, file, "Выход"_a);
  Add(form, Add(form, menu->Items(), "&Вид"_a), "Сетка"_a);
  menu->EndUpdate();
  menu->SetMenuStyler(styler);
  form->SetMenu(menu);
  form->Show();
  Application->ProcessMessages();

  RECT bar;
  GetMenuItemRect(form->Handle(), menu->Handle(), 0, &bar);
  Report("bar", bar);
  // The menu loop keeps timers running: each opening of the drop-down is reported once.
  auto* watch = new TTimer(form);
  watch->SetInterval(50);
  bool open = false;
  watch->OnTimer = [&](TObject*) {
    RECT first, second;
    const bool now = GetMenuItemRect(nullptr, file->Handle(), 0, &first) && GetMenuItemRect(nullptr, file->Handle(), 1, &second);
    if (now && !open) {
      Report("first", first);
      Report("second", second);
    }
    if (!now && open) std::printf("closed\n"), std::fflush(stdout);
    open = now;
  };
  std::printf("ready\n");
  std::fflush(stdout);
  Application->Run();
  return 0;
}
