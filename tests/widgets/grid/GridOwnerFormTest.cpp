// A grid and the form that owns it: the grid follows the form's size through the form's resize
// handler, and gives that handler back however the two go.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/FormsFixture.h"
#include "widgets/grid/AdvGrid.h"

namespace {

class GridOwnerForm : public FormsTest {};

// A form freed first frees its grids: a grid on it goes while the form's window parts are still
// there, a grid it only owns after the form's own parts are gone. Either way the form's handler
// goes back to the form while it is whole, and goes with it.
TEST_F(GridOwnerForm, AFormFreedFirstTakesItsResizeHandlerAlong) {
  for (bool onTheForm : {true, false}) {
    SCOPED_TRACE(onTheForm ? "grid on the form" : "grid only owned by the form");
    auto* f = CreateForm<TForm>(nullptr);
    f->SetBounds(100, 100, 400, 300);
    auto handlerState = std::make_shared<int>(0);
    f->OnResize = [handlerState](TObject*) { ++*handlerState; };
    auto* g = new TAdvStringGrid(f);
    if (onTheForm) {
      g->SetParent(f);
      g->SetSizeWithForm(true);
      f->Show();
      Pump();
      f->SetBounds(100, 100, 420, 320);
      Pump();
      EXPECT_EQ(*handlerState, 1) << "the form's handler runs beside the grid's";
    }
    delete f;
    EXPECT_EQ(handlerState.use_count(), 1) << "a copy of the form's handler outlived the form";
  }
}

}  // namespace
