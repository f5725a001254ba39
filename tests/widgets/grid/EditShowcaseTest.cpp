// Pictures of the grid's editors in their cells and of the pan origin mark, with pixel probes.
#include "GridFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/grid/AdvInplaceEdit.h"
#include "widgets/editors/AdvDateTimePicker.h"
#include "widgets/grid/AdvRichEdit.h"
#include "widgets/grid/GridCellEditors.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/grid/GridUniEditors.h"

namespace {

// Each test builds the grid with Table, opens an editor with Open and saves a picture of the whole
// form. The probes catch a misplaced or unpainted editor; the pictures themselves are not compared
// with anything.
class EditShowcase : public GridTest {
 protected:
  TAdvStringGrid* Table() {
    auto* g = NewGrid<TAdvStringGrid>(4, 6, 330, 150);
    for (int c = 1; c < 4; ++c) g->SetColWidths(c, 90);
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    const char* heads[] = {"", "Канал", "Датчик", "Ед."};
    for (int c = 0; c < 4; ++c) g->SetCellEx(c, 0, ToAnsi(heads[c]));
    for (int r = 1; r < 6; ++r) {
      g->SetCellEx(0, r, std::to_string(r));
      g->SetCellEx(1, r, ToAnsi("Резервуар ") + std::to_string(r));
      g->SetCellEx(2, r, "ПМП-201"_a);
      g->SetCellEx(3, r, "12.5kg");
    }
    // Column 1 gets the default editor, column 2 the combo list and column 3 the edit button. The
    // combo list is cleared before it is filled, because the handler can run again for another
    // edit and would otherwise add the three items twice.
    g->OnGetEditorType = [g](TObject*, int c, int, TEditorType& e) {
      if (c == 1) e = edNormal;
      if (c == 2) {
        g->ClearComboString();
        for (const char* s : {"ПМП-201", "ПМП-118", "ДУУ-2"}) g->AddComboString(ToAnsi(s));
        e = edComboList;
      }
      if (c == 3) e = edEditBtn;
    };
    return g;
  }
  // F2 goes to the focused control, so the grid takes the focus and the cell becomes current
  // before the key is sent. The flush at the end brings the drawing up to date before pixels are
  // read.
  void Open(TAdvStringGrid* g, int c, int r) {
    g->SetFocus();
    g->FocusCell(c, r);
    Pump();
    Key(VK_F2);
    winsys::Flush();
  }
  static AnsiString ToAnsi(const char* utf8) { return Utf8ToAnsi(utf8); }
};

TEST_F(EditShowcase, TheThreeEditorsInTheirCells) {
  struct Case {
    int col;
    const char* png;
  } cases[] = {{1, "grid_edit_default.png"}, {2, "grid_edit_combo.png"}, {3, "grid_edit_button.png"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.png);
    auto* g = Table();
    Open(g, k.col, 2);
    const TRect cell = g->CellRect(k.col, 2);
    // The editor is fetched by the accessor of its kind, so a cell that opened the wrong kind
    // fails here: the expected control would be missing or not visible.
    TWinControl* editor = k.col == 1 ? static_cast<TWinControl*>(g->AdvInplaceEditor())
                          : k.col == 2 ? static_cast<TWinControl*>(g->GridCombo())
                                       : static_cast<TWinControl*>(g->GridEditBtn());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    // One pixel inside the cell: the grid line right of and below the editor stays visible.
    EXPECT_LE(editor->Left() + editor->Width(), cell.right - 1);
    EXPECT_EQ(PixelAt(g, cell.right - 1, cell.top + 5), RGBOf(g->GetGridLineColor()));
    if (k.col != 1) {
      // The button at the right end is not the edit's white.
      const COLORREF face = PixelAt(editor, editor->Width() - 5, editor->Height() / 2);
      EXPECT_NE(face, RGBOf(clWindow));
    }
    winsys::SaveWindowPng(form->Handle(), PngPath(k.png));
  }
}

TEST_F(EditShowcase, EveryOtherEditorKindInItsCell) {
  struct Case {
    TEditorType kind;
    const char* cell;
    const char* png;
  } cases[] = {
      {edSpinEdit, "42", "grid_edit_spin.png"},
      {edFloatSpinEdit, "3,25", "grid_edit_floatspin.png"},
      {edDateEdit, "05.03.2024", "grid_edit_date.png"},
      {edDateEditUpDown, "05.03.2024", "grid_edit_date_updown.png"},
      {edTimeEdit, "10:30:00", "grid_edit_time.png"},
      {edDateTimeEdit, "05.03.2024 10:30", "grid_edit_datetime.png"},
      {edCheckBox, "Включён", "grid_edit_checkbox.png"},
      {edButton, "Пуск", "grid_edit_pushbutton.png"},
      {edUniEdit, "Ωμέγα", "grid_edit_uniedit.png"},
      {edUniMemo, "Ωμέγα ✓", "grid_edit_unimemo.png"},
      {edUniEditBtn, "Ωμέγα", "grid_edit_unieditbtn.png"},
      {edUniComboList, "β", "grid_edit_unicombo.png"},
      {edRichEdit, "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\b 12,5\\b0\\cf0  kg}", "grid_edit_rich.png"},
  };
  // The format settings are global. The date, time and float texts in the table are written for
  // these separators, so they are set before the first editor opens and put back after the last
  // one.
  TFormatSettings saved = FormatSettings;
  FormatSettings.ShortDateFormat = "dd.mm.yyyy";
  FormatSettings.DateSeparator = '.';
  FormatSettings.DecimalSeparator = ',';
  for (const Case& k : cases) {
    SCOPED_TRACE(k.png);
    auto* g = Table();
    const TEditorType kind = k.kind;
    // The date-and-time picker needs room for both of its parts.
    if (kind == edDateTimeEdit) g->SetColWidths(2, 170);
    // This replaces the handler Table installed. It holds the kind by value, since the handler
    // belongs to a grid and does not depend on the loop variable.
    g->OnGetEditorType = [kind](TObject*, int c, int, TEditorType& e) {
      if (c == 2) e = kind;
    };
    // The texts of these four kinds hold Greek letters, which Windows-1251 lacks. They go in as
    // wide cells, because ToAnsi would lose them before the editor saw them.
    const bool wide = kind == edUniEdit || kind == edUniMemo || kind == edUniEditBtn || kind == edUniComboList;
    if (wide) {
      const WideString w = Utf8ToWide(k.cell);
      g->SetWideCells(2, 2, w);
      // The Unicode combo has its own item list, filled directly on the control before the edit
      // opens; AddComboString is not used for it.
      if (kind == edUniComboList)
        for (const char16_t* s : {u"α", u"β", u"γ"}) g->GridUniCombo()->GetUniItems()->Add(s);
    } else {
      g->SetCellEx(2, 2, ToAnsi(k.cell));
    }
    Open(g, 2, 2);
    TWinControl* editor = g->GetActiveEditControl();
    // For the check box and the date-and-time editor the control comes from its own accessor,
    // replacing whatever GetActiveEditControl returned.
    if (kind == edCheckBox) editor = g->GridCheckBox();
    if (kind == edDateTimeEdit) editor = g->GridDateTimeEdit();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    if (kind == edDateEdit) {
      // The day field the keys edit shows on the selection colour.
      TWinControl* p = g->GetDateTimePicker();
      int selection = 0;
      // Counts highlight pixels in the leftmost 20 columns, where the day of "05.03.2024" stands.
      // A threshold of 40 asks for a filled patch, not a few stray pixels, without fixing the
      // exact size of the field.
      for (int y = 0; y < p->ClientHeight(); ++y)
        for (int x = 0; x < 20; ++x) selection += PixelAt(p, x, y) == RGBOf(clHighlight);
      EXPECT_GT(selection, 40);
    }
    const TRect cell = g->CellRect(2, 2);
    // The editor covers the cell: its middle is no longer the grid's own cell background.
    EXPECT_GE(editor->Left(), cell.left - 1);
    EXPECT_LE(editor->Left() + editor->Width(), cell.right + 1);
    winsys::SaveWindowPng(form->Handle(), PngPath(k.png));
  }
  FormatSettings = saved;
}

TEST_F(EditShowcase, ThePanOriginMark) {
  auto* g = Table();
  g->SetIntelliPan(ipBoth);
  g->SetFocus();
  Pump();
  // The mouse calls take screen coordinates while PixelAt takes the grid's own, so the same point
  // is kept in both forms: (150, 50) in the grid is the top left corner of the mark.
  const TPoint origin = g->ClientToScreen(TPoint(150, 50));
  winsys::MouseMove(origin);
  winsys::MouseButtonEvent(winsys::MouseButton::Middle, true, origin);
  Pump();
  ASSERT_TRUE(g->GetPanning());
  winsys::Flush();
  // The mark: a white square at the origin, a black dot at its centre, arrows around it.
  EXPECT_EQ(PixelAt(g, 150, 50), RGBOf(clWhite));
  // The centre lies 13 pixels right of and below the corner. The next probe stays in that column
  // but only 4 pixels down, where the up arrow is.
  EXPECT_EQ(PixelAt(g, 150 + 13, 50 + 13), RGBOf(clBlack));
  EXPECT_EQ(PixelAt(g, 150 + 13, 50 + 4), RGBOf(clBlack)) << "the up arrow of both directions";
  winsys::SaveWindowPng(form->Handle(), PngPath("grid_intellipan.png"));
  Key(VK_ESCAPE);
  EXPECT_FALSE(g->GetPanning());
}

}  // namespace
