// Office check boxes, radio buttons, their groups and the data-aware glow buttons in every state,
// in one picture for a human eye (officebuttons_showcase.png in the build folder's png/).
#include "ControlsFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/forms/Db.h"
#include "widgets/controls/AdvOfficeButtons.h"
#include "widgets/controls/AdvOfficeGroups.h"
#include "widgets/controls/DBAdvGlowButton.h"

namespace {

// Builds one form holding the office buttons in a range of looks, saves it as a picture and then
// makes a few checks on it. A table of captions and state functions is run twice, for a column of
// check boxes and a column of radio buttons, with the two groups to their right and a row of
// data-aware buttons below. Focus and hover come last, because they depend on the finished form
// and must be in place when the picture is taken.
class OfficeButtonsShowcase : public ControlsTest {};

TEST_F(OfficeButtonsShowcase, EveryStateIsSavedAsPng) {
  TForm* form = NewForm(760, 560);
  form->SetCaption("Office check boxes, radio buttons and groups");
  form->Show();
  struct Row {
    AnsiString caption;
    // Runs on the common base class, so it can't set a check state directly. It leaves a tag
    // instead, 1 for checked and 2 for greyed, which the loop applies through the concrete class.
    std::function<void(TAdvOfficeButton*)> state;
  };
  const Row rows[] = {
      {"Обычный"_a, [](TAdvOfficeButton*) {}},
      {"Отмечен"_a, [](TAdvOfficeButton* b) { b->SetTag(1); }},
      {"Третье состояние"_a, [](TAdvOfficeButton* b) { b->SetTag(2); }},
      {"Нажат"_a, [](TAdvOfficeButton* b) { b->SetDown(true); }},
      {"Отмечен и нажат"_a, [](TAdvOfficeButton* b) { b->SetTag(1); b->SetDown(true); }},
      {"Недоступен"_a, [](TAdvOfficeButton* b) { b->SetEnabled(false); }},
      {"Недоступен, <A href=\"x\">ссылка</A>"_a, [](TAdvOfficeButton* b) { b->SetTag(1); b->SetEnabled(false); }},
      {"Метка справа"_a, [](TAdvOfficeButton* b) { b->SetAlignment(taRightJustify); }},
      {"<B>Жирный</B> и <A href=\"http://rk4t.ru\">ссылка</A>"_a, [](TAdvOfficeButton*) {}},
      {"Объем резервуара превышает 50 000 литров"_a, [](TAdvOfficeButton* b) { b->SetHeight(36); }},
      {"Объем резервуара превышает 50 000 литров"_a, [](TAdvOfficeButton* b) { b->SetEllipsis(true); }},
      {"Под указателем (hot)"_a, [](TAdvOfficeButton*) {}},
      {"С фокусом"_a, [](TAdvOfficeButton*) {}},
  };
  TAdvOfficeButton* hot[2] = {};
  TAdvOfficeButton* focused = nullptr;
  TAdvOfficeButton* wrapped[2] = {};
  std::vector<TAdvOfficeRadioButton*> checkedRadios;
  for (int column = 0; column < 2; ++column) {
    int y = 10;
    for (const Row& r : rows) {
      TAdvOfficeButton* b = column == 0 ? static_cast<TAdvOfficeButton*>(new TAdvOfficeCheckBox(form))
                                        : static_cast<TAdvOfficeButton*>(new TAdvOfficeRadioButton(form));
      b->SetParent(form);
      b->SetBounds(10 + column * 250, y, 240, 22);
      b->SetCaption(r.caption);
      // Each radio button in a group of its own, so the checked ones stay checked beside the others.
      if (auto* radio = dynamic_cast<TAdvOfficeRadioButton*>(b)) radio->SetGroupIndex(int(&r - rows) + 1);
      r.state(b);
      if (b->GetTag() != 0) {
        if (auto* box = dynamic_cast<TAdvOfficeCheckBox*>(b)) box->SetState(b->GetTag() == 1 ? cbChecked : cbGrayed);
        else if (b->GetTag() == 1) {
          // Safe for the other rows only because the group index was set above; in a shared group
          // this would uncheck the radio buttons checked earlier. Tag 2 has no radio counterpart,
          // so that row stays unchecked.
          static_cast<TAdvOfficeRadioButton*>(b)->SetChecked(true);
          checkedRadios.push_back(static_cast<TAdvOfficeRadioButton*>(b));
        }
      }
      // The indexes here and below are positions in the table: 9 is the wrapped caption, 11 the
      // hovered row, 12 the focused one. Inserting or moving a row means changing them.
      if (&r == &rows[11]) hot[column] = b;
      if (&r == &rows[12] && column == 0) focused = b;
      // Read after the state function, which may change the height: a plain row advances 22 + 4 =
      // 26, the wrapped one 36 + 4 = 40.
      y += b->Height() + 4;
      if (&r == &rows[9]) wrapped[column] = b;
    }
  }
  auto* radios = new TAdvOfficeRadioGroup(form);
  radios->SetParent(form);
  radios->SetBounds(510, 10, 240, 120);
  radios->SetCaption("Радиогруппа, 2 колонки"_a);
  for (int i = 1; i <= 5; ++i) radios->GetItems()->Add("Канал "_a + IntToStr(i));
  radios->SetColumns(2);
  // Counted from 0, while the captions count from 1, so this selects the fifth caption's neighbour
  // "Канал 3".
  radios->SetItemIndex(2);
  auto* checks = new TAdvOfficeCheckGroup(form);
  checks->SetParent(form);
  checks->SetBounds(510, 140, 240, 120);
  checks->SetCaption("Группа флажков"_a);
  for (const AnsiString& item : {"Бит 0"_a, "Бит 1"_a, "Бит 2"_a, "Бит 3 (только чтение)"_a, "Бит 4"_a}) checks->GetItems()->Add(item);
  // Bits 0, 2 and 4 are set.
  checks->SetValue(0b10101);
  checks->SetReadOnly(3, true);

  auto* data = new TMemoryDataSet(form);
  data->Records = {"a", "b", "c"};
  auto* source = new TDataSource(form);
  source->SetDataSet(data);
  data->Open();
  int x = 10;
  for (TDBGlowButtonType type : {dbFirst, dbPrior, dbNext, dbLast, dbInsert, dbDelete, dbEdit, dbPost, dbCancel,
                                 dbRefresh}) {
    auto* b = new TDBAdvGlowButton(form);
    b->SetParent(form);
    b->SetBounds(x, 500, 40, 30);
    b->SetCaption("");
    b->SetDBButtonType(type);
    b->SetDataSource(source);
    // 40 wide plus a gap of 4, so the ten buttons start at 10, 54 and so on up to 406.
    x += 44;
  }
  Pump();
  focused->SetFocus();

  // Hovering leaves the focus where it is, so one picture shows both looks.
  MoveTo(hot[0], 100, 10);
  EXPECT_TRUE(hot[0]->Hot());
  SavePng(form, "officebuttons_showcase.png");
  // Every control shows its mark, the wrapped ones (resized after their neighbours) too.
  for (TAdvOfficeButton* b : wrapped) EXPECT_NE(Pixel(b, 1, 10), Pixel(form, 2, 2));
  // The checked radio buttons show checked.
  for (TAdvOfficeRadioButton* r : checkedRadios) EXPECT_TRUE(r->GetChecked());
}

}  // namespace
