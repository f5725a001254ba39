// A grid that goes away while one of its editors has the focus: the edit ends first, so nothing the
// editor does on losing the focus reaches a grid already gone.
#include <string>

#include "GridFixture.h"

namespace {

class EditLifetime : public GridTest {};

TEST_F(EditLifetime, AGridDeletedWhileItsEditorHasTheFocusEndsTheEditFirst) {
  const TEditorType kinds[] = {edNormal, edNumeric, edPositiveNumeric, edFloat, edSpinEdit, edEditBtn, edComboList};
  for (TEditorType kind : kinds) {
    SCOPED_TRACE("editor kind " + std::to_string(int(kind)));
    auto* g = NewGrid<TAdvStringGrid>(5, 6);
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    g->SetCellEx(2, 2, "12");
    g->OnGetEditorType = [kind, g](TObject*, int, int, TEditorType& e) {
      if (kind == edComboList) {
        g->ClearComboString();
        g->AddComboString("12");
        g->AddComboString("34");
      }
      e = kind;
    };
    int validated = 0;
    g->OnCellValidate = [&validated](TObject*, int, int, AnsiString&, bool&) { ++validated; };
    OpenCell(g, 2, 2);
    TWinControl* editor = g->GetActiveEditControl() ? g->GetActiveEditControl() : g->InplaceEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->Focused());
    winsys::TextEvent("5");
    Pump();
    delete g;
    Pump();
    EXPECT_EQ(form->ControlCount(), 0);
    EXPECT_EQ(form->ActiveControl(), nullptr) << "no focus left on what went away";
    EXPECT_EQ(validated, 0) << "nothing is validated into a grid going away";
    // The form goes on taking input.
    Key(VK_TAB);
    Key('A');
  }
}

}  // namespace
