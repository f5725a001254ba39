#pragma once
// A form with the owner-drawn main menu the console's kind of window has, in Russian:
//   &Файл: &Открыть Ctrl+O (image 0), &Сохранить Ctrl+S (image 1, disabled), -, &Экспорт >
//          (&Текст, &Рисунок checked), Вы&ход
//   &Вид:  &Сетка (checked, no image), &Часы and &Минуты (radio group 1, Минуты checked), a notes
//          caption
#include <vector>

#include "platform/forms/ActnList.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "tests/platform/forms/MenusTestKit.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/controls/ControlsRegistration.h"

class AdvMenuTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterControlsClasses();
    form = NewForm(520, 360);
    form->SetColor(clWhite);
    images = new TImageList(form);
    images->SetWidth(16);
    images->SetHeight(16);
    for (TColor c : {TColor(0x2E8B57), TColor(0x1E69D2), clRed}) {
      TBitmap b;
      b.SetSize(16, 16);
      b.Canvas()->Brush()->SetColor(clFuchsia);
      b.Canvas()->FillRect(TRect(0, 0, 16, 16));
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->Pen()->SetColor(clBlack);
      b.Canvas()->Rectangle(TRect(2, 2, 14, 14));
      images->AddMasked(&b, clFuchsia);
    }
    menu = new TAdvMainMenu(form);
    menu->SetImages(images);
    // Items added in code get the menu's handlers at the outermost EndUpdate.
    menu->BeginUpdate();
    fileItem = Add(menu->Items(), "&Файл");
    open = Add(fileItem, "&Открыть", TextToShortCut("Ctrl+O"), 0);
    save = Add(fileItem, "&Сохранить", TextToShortCut("Ctrl+S"), 1);
    save->SetEnabled(false);
    Add(fileItem, "-");
    exportItem = Add(fileItem, "&Экспорт");
    text = Add(exportItem, "&Текст");
    picture = Add(exportItem, "&Рисунок");
    picture->SetChecked(true);
    exitItem = Add(fileItem, "Вы&ход", scNone, 2);
    viewItem = Add(menu->Items(), "&Вид");
    grid = Add(viewItem, "&Сетка");
    grid->SetChecked(true);
    hours = Add(viewItem, "&Часы");
    minutes = Add(viewItem, "&Минуты");
    for (TMenuItem* r : {hours, minutes}) {
      r->SetRadioItem(true);
      r->SetGroupIndex(1);
    }
    minutes->SetChecked(true);
    notes = Add(viewItem, "Заметки\\nстрока пояснения");
    menu->EndUpdate();
    form->SetMenu(menu);
    form->Show();
    Pump();
  }

  TMenuItem* Add(TMenuItem* parent, const char* caption, TShortCut sc = scNone, int image = -1) {
    auto* i = new TMenuItem(form);
    i->SetCaption(Utf8ToAnsi(caption));
    i->SetShortCut(sc);
    i->SetImageIndex(image);
    i->OnClick = [this](TObject* s) { clicks.push_back(static_cast<TMenuItem*>(s)->Caption()); };
    parent->Add(i);
    return i;
  }

  RECT BarItem(int i) {
    RECT r;
    EXPECT_TRUE(GetMenuItemRect(form->Handle(), menu->Handle(), i, &r));
    return r;
  }
  TForm* form = nullptr;
  TImageList* images = nullptr;
  TAdvMainMenu* menu = nullptr;
  TMenuItem *fileItem, *open, *save, *exportItem, *text, *picture, *exitItem, *viewItem, *grid, *hours, *minutes,
      *notes;
  std::vector<AnsiString> clicks;
};
