/*
 * Builds and runs two modal dialogs: one that edits a toolbar's row of items, and a smaller one
 * that edits a single button. LoadComponents copies the toolbar's controls into TATBItemProp
 * records attached to list rows, and the handlers change just those rows and records. OK writes
 * them to the customizer's store through SaveChanges, and only afterwards does ShowCustomizer call
 * UpdateAdvToolBar, if Modified is set. ShowCustomizer must set ToolBarCustomizer, the label texts
 * and the visibility flags before LoadComponents, which lays out the lower group from them.
 */
#include "widgets/toolbar/customizer/CustomizerForm.h"

#include <algorithm>

#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

// ShowCustomizer takes over whatever form this points to, creates one if it is null, and sets it
// back to null once that form is destroyed.
TCustomizerForm* CustomizerForm = nullptr;
// Does not own the form: a unique_ptr in BtnEditClick does, and this pointer is cleared just
// before that one goes out of scope.
TCusBtnForm* CusBtnForm = nullptr;

namespace {

// Our own glyphs of the dialog's speed buttons, 16 x 16: "X" in the glyph's colour on magenta.
struct TArt {
  std::uint32_t colour;
  // Each row needs 16 characters, because SetArt reads columns 0 to 15 of every row without
  // looking for the terminator.
  const char* rows[16];
};

const TArt kTop = {0x1F4E9A, {"................", "................", "...XXXXXXXXXX...", "...XXXXXXXXXX...",
                              "................", ".......XX.......", "......XXXX......", ".....XXXXXX.....",
                              "....XXXXXXXX....", "...XXXXXXXXXX...", "......XXXX......", "......XXXX......",
                              "......XXXX......", "......XXXX......", "................", "................"}};
const TArt kUp = {0x1F4E9A, {"................", "................", "................", ".......XX.......",
                             "......XXXX......", ".....XXXXXX.....", "....XXXXXXXX....", "...XXXXXXXXXX...",
                             "......XXXX......", "......XXXX......", "......XXXX......", "......XXXX......",
                             "......XXXX......", "................", "................", "................"}};
const TArt kDown = {0x1F4E9A, {"................", "................", "................", "......XXXX......",
                               "......XXXX......", "......XXXX......", "......XXXX......", "......XXXX......",
                               "...XXXXXXXXXX...", "....XXXXXXXX....", ".....XXXXXX.....", "......XXXX......",
                               ".......XX.......", "................", "................", "................"}};
const TArt kBottom = {0x1F4E9A, {"................", "................", "......XXXX......", "......XXXX......",
                                 "......XXXX......", "......XXXX......", "...XXXXXXXXXX...", "....XXXXXXXX....",
                                 ".....XXXXXX.....", "......XXXX......", ".......XX.......", "................",
                                 "...XXXXXXXXXX...", "...XXXXXXXXXX...", "................", "................"}};
const TArt kAdd = {0x1E8C2E, {"................", "................", "................", "......XXXX......",
                              "......XXXX......", "......XXXX......", "...XXXXXXXXXX...", "...XXXXXXXXXX...",
                              "...XXXXXXXXXX...", "......XXXX......", "......XXXX......", "......XXXX......",
                              "................", "................", "................", "................"}};
const TArt kAddGlow = {0xD08010, {"................", ".......XX.......", ".......XX.......", "..X....XX....X..",
                                  "...X...XX...X...", "....X..XX..X....", "................", ".XXXXX....XXXXX.",
                                  ".XXXXX....XXXXX.", "................", "....X..XX..X....", "...X...XX...X...",
                                  "..X....XX....X..", ".......XX.......", ".......XX.......", "................"}};
const TArt kSeparator = {0x404040, {"................", "................", ".......X........", ".......X........",
                                    ".......X........", ".......X........", ".......X........", ".......X........",
                                    ".......X........", ".......X........", ".......X........", ".......X........",
                                    ".......X........", "................", "................", "................"}};
const TArt kDelete = {0xC0281E, {"................", "................", "................", "...XX......XX...",
                                 "....XX....XX....", ".....XX..XX.....", "......XXXX......", ".......XX.......",
                                 "......XXXX......", ".....XX..XX.....", "....XX....XX....", "...XX......XX...",
                                 "................", "................", "................", "................"}};
const TArt kClear = {0xC0281E, {"................", "..XXXXXXXXXXX...", "..X.........X...", "..X.XX...XX.X...",
                                "..X..XX.XX..X...", "..X...XXX...X...", "..X...XXX...X...", "..X..XX.XX..X...",
                                "..X.XX...XX.X...", "..X.........X...", "..X.XXXXXXX.X...", "..X.........X...",
                                "..XXXXXXXXXXX...", "................", "................", "................"}};
const TArt kEdit = {0xA0601E, {"................", "...........XX...", "..........XXXX..", ".........XXXX...",
                               "........XXXX....", ".......XXXX.....", "......XXXX......", ".....XXXX.......",
                               "....XXXX........", "...XXXX.........", "...XXX..........", "...XX...........",
                               "..XXXXXXXXXXXX..", "................", "................", "................"}};

// Background of the glyphs. By VCL convention the bottom-left pixel names the transparent colour,
// so the last row of an art has to begin with a dot, and no art may use magenta as its own colour.
constexpr TColor kMagenta = TColor(0xFF00FF);

// The normal image and, when Pair, a grey twin beside it.
void SetArt(TSpeedButton* Button, const TArt& Art, bool Pair) {
  // Draws the art pixel by pixel into a 16 or 32 pixel wide strip. With Pair the grey copy starts
  // at x = 16, and the glyph count of 2 tells the speed button to cut the strip in half and use
  // the second half while it is disabled.
  TBitmap bmp;
  bmp.SetSize(Pair ? 32 : 16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      bool on = Art.rows[y][x] == 'X';
      bmp.GetCanvas()->SetPixels(x, y, on ? TColor(Art.colour) : kMagenta);
      if (Pair) bmp.GetCanvas()->SetPixels(16 + x, y, on ? TColor(0x8C8C8C) : kMagenta);
    }
  bmp.SetTransparent(true);
  Button->SetGlyph(&bmp);
  // Has to agree with the bitmap width chosen above: 32 pixels go with 2 glyphs, 16 pixels with 1.
  Button->SetNumGlyphs(Pair ? 2 : 1);
}

// Owner and Parent play different roles: Owner, here the form, frees the control, while Parent is
// the window it appears in and the origin of Left and Top. So nothing made here is deleted by
// hand.
template <class T>
T* Make(TWinControl* Parent, TComponent* Owner, const char* Name, int Left, int Top, int Width, int Height) {
  auto* c = new T(Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

// Sets a position but no size, since a label takes its width from its caption. The captions arrive
// later from the dialog settings, so code that reads a label's Width must run after they are set.
TLabel* MakeLabel(TWinControl* Parent, TComponent* Owner, const char* Name, int Left, int Top) {
  auto* l = new TLabel(Owner);
  l->SetName(Name);
  l->SetParent(Parent);
  l->SetLeft(Left);
  l->SetTop(Top);
  return l;
}

// Sizes the client area rather than the outer window, so the fixed control positions fit whatever
// the title bar and border take up. Caption is only a first title; the code that opens the dialog
// replaces it with the text from the settings.
void ToolWindow(TForm* Form, int Width, int Height, const char* Caption) {
  Form->SetBorderStyle(bsToolWindow);
  Form->SetBorderIcons(TBorderIcons{biSystemMenu});
  Form->SetClientWidth(Width);
  Form->SetClientHeight(Height);
  Form->SetColor(clBtnFace);
  Form->GetFont()->SetName("MS Sans Serif");
  Form->GetFont()->SetHeight(-11);
  Form->SetCaption(Caption);
}

// Centres by the height of "X" rather than of the text drawn, so rows line up whatever they
// contain. With a row of 20 and a text height of 13 the offset is (20 - 13) / 2 = 3.
int TextY(TCanvas* Canvas, const TRect& Rect, int ItemHeight) {
  return Rect.Top + (ItemHeight - Canvas->TextHeight("X")) / 2;
}

}  // namespace

// Draws one row of an icon combo for both dialogs. The combos hold one blank entry per image
// followed by "None", so the entry index is also the image index. With 4 images, entries 0 to 3
// draw pictures and entry 4 draws its text. Without an image list the count is 0, so entry 0 is
// the text entry.
void DrawIconEntry(TCustomComboBox* Box, TCustomImageList* Images, int Index, TRect Rect) {
  TCanvas* canvas = Box->GetCanvas();
  canvas->FillRect(Rect);
  int count = Images ? Images->GetCount() : 0;
  if (Images && Index >= 0 && Index < count) {
    Images->Draw(canvas, Rect.Left + 2, Rect.Top + 2, Index);
    return;
  }
  if (Index == count && Index < Box->Items()->Count()) {
    // Set only after FillRect, which needs the solid brush; a clear brush keeps the text from
    // painting its own background box.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 4, TextY(canvas, Rect, Box->GetItemHeight()), Box->Items()->Strings(Index));
  }
}

// ---- the customizer dialog -------------------------------------------------------------------------

TCustomizerForm::TCustomizerForm(TComponent* AOwner) : TForm(AOwner, 0) {
  // Creates the controls at fixed positions and wires their events, but fills in no toolbar data
  // and leaves most captions and hints to ShowCustomizer. The form is the owner of each control,
  // and the group boxes are only their parents.
  ToolWindow(this, 387, 363, "CustomizerForm");
  GroupBox1 = Make<TGroupBox>(this, this, "GroupBox1", 9, 3, 369, 253);
  LblToolbarItems = MakeLabel(GroupBox1, this, "LblToolbarItems", 9, 10);
  LstBxToolBarItems = Make<TListBox>(GroupBox1, this, "LstBxToolBarItems", 7, 26, 162, 219);
  LstBxToolBarItems->SetStyle(lbOwnerDrawFixed);
  LstBxToolBarItems->SetItemHeight(20);
  LstBxToolBarItems->SetDragMode(dmAutomatic);
  LstBxToolBarItems->OnClick = [this](TObject*) { SetComponents(); };
  LstBxToolBarItems->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { SetComponents(); };
  LstBxToolBarItems->OnDblClick = [this](TObject* s) { LstBxToolBarItemsDblClick(s); };
  LstBxToolBarItems->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& a) {
    LstBxToolBarItemsDragOver(s, src, x, y, st, a);
  };
  LstBxToolBarItems->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) {
    LstBxToolBarItemsDragDrop(s, src, x, y);
  };
  LstBxToolBarItems->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState st) {
    LstBxToolBarItemsDrawItem(c, i, r, st);
  };
  // One row per speed button: the member that receives it, its component name, its glyph and its
  // handler. The order of the rows is the order from top to bottom in the dialog.
  struct Speed {
    TSpeedButton** button;
    const char* name;
    const TArt* art;
    void (TCustomizerForm::*click)(TObject*);
  } speeds[] = {
      {&TopButton, "TopButton", &kTop, &TCustomizerForm::TopButtonClick},
      {&UpButton, "UpButton", &kUp, &TCustomizerForm::UpButtonClick},
      {&DownButton, "DownButton", &kDown, &TCustomizerForm::DownButtonClick},
      {&BottomButton, "BottomButton", &kBottom, &TCustomizerForm::BottomButtonClick},
      {&AddButton, "AddButton", &kAdd, &TCustomizerForm::AddButtonClick},
      {&AddGlowButton, "AddGlowButton", &kAddGlow, &TCustomizerForm::AddGlowButtonClick},
      {&SeparatorButton, "SeparatorButton", &kSeparator, &TCustomizerForm::SeparatorButtonClick},
      {&DeleteButton, "DeleteButton", &kDelete, &TCustomizerForm::DeleteButtonClick},
      {&ClearButton, "ClearButton", &kClear, &TCustomizerForm::ClearButtonClick},
      {&BtnEdit, "BtnEdit", &kEdit, &TCustomizerForm::BtnEditClick},
  };
  // The ten buttons are stacked 22 apart from 26, so the last starts at 26 + 9 * 22 = 224 and ends
  // at 246, level with the list box beside them, which ends at 245. Another row in the table would
  // run past the list.
  int top = 26;
  for (const Speed& s : speeds) {
    TSpeedButton* b = Make<TSpeedButton>(GroupBox1, this, s.name, 173, top, 23, 22);
    b->SetFlat(true);
    b->SetShowHint(true);
    // The separator is the one glyph without a grey twin, so it gets a single image.
    SetArt(b, *s.art, s.art != &kSeparator);
    // The method pointer is copied into the lambda because the table and the loop variable are
    // gone once the constructor returns, while the handler lives as long as the button.
    b->OnClick = [this, click = s.click](TObject* sender) { (this->*click)(sender); };
    *s.button = b;
    top += 22;
  }
  AddGlowButton->SetHint("Insert GlowButton");
  LblCommands = MakeLabel(GroupBox1, this, "LblCommands", 201, 10);
  LstBxCommand = Make<TListBox>(GroupBox1, this, "LstBxCommand", 199, 26, 162, 193);
  LstBxCommand->SetItemHeight(13);
  LstBxCommand->SetDragMode(dmAutomatic);
  LstBxCommand->OnClick = [this](TObject* s) { LstBxCommandClick(s); };
  CmBxIcon = Make<TComboBox>(GroupBox1, this, "CmBxIcon", 199, 223, 162, 22);
  CmBxIcon->SetStyle(csOwnerDrawFixed);
  CmBxIcon->SetItemHeight(16);
  CmBxIcon->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState st) { CmBxIconDrawItem(c, i, r, st); };

  GroupBox2 = Make<TGroupBox>(this, this, "GroupBox2", 9, 258, 369, 65);
  LblCaption = MakeLabel(GroupBox2, this, "LblCaption", 7, 20);
  EdtCaption = Make<TEdit>(GroupBox2, this, "EdtCaption", 64, 16, 103, 21);
  EdtCaption->OnChange = [this](TObject*) { SetModified(); };
  LblGlphPos = MakeLabel(GroupBox2, this, "LblGlphPos", 200, 21);
  CmBxGlphPos = Make<TComboBox>(GroupBox2, this, "CmBxGlphPos", 301, 16, 60, 21);
  CmBxGlphPos->SetStyle(csDropDownList);
  // LoadComponents casts a button's glyph position straight to an index in this list, and
  // SaveChanges writes the index back as a number, so the entries must stay in the order of that
  // enumeration.
  for (const char* p : {"Left", "Top", "Right", "Bottom"}) CmBxGlphPos->Items()->Add(p);
  CmBxGlphPos->OnChange = [this](TObject*) { SetModified(); };
  ChkLargeIcon = Make<TCheckBox>(GroupBox2, this, "ChkLargeIcon", 7, 43, 162, 16);
  ChkLargeIcon->OnClick = [this](TObject*) { SetModified(); };

  // Carries no modal result of its own: its handler must save first and then close the dialog by
  // setting mrOk.
  BtnOk = Make<TButton>(this, this, "BtnOk", 122, 333, 75, 25);
  BtnOk->SetCaption("&OK");
  BtnOk->SetDefault(true);
  BtnOk->OnClick = [this](TObject* s) { OkBitBtnClick(s); };
  BtnCancel = Make<TButton>(this, this, "BtnCancel", 197, 333, 75, 25);
  BtnCancel->SetCaption("&Cancel");
  BtnCancel->SetCancel(true);
  BtnCancel->SetModalResult(mrCancel);
  BtnReset = Make<TButton>(this, this, "BtnReset", 303, 334, 75, 24);
  BtnReset->SetCaption("&Reset");
  // ShowCustomizer compares the dialog's result with this same 9 to call ResetToolBar, so the two
  // must change together. Closing this way does not pass through SaveChanges.
  BtnReset->SetModalResult(9);
  // Holds back SetModified while LoadComponents fills the editors, whose change events would
  // otherwise count as edits by the user. LoadComponents clears it as its last step.
  Loading = true;
}

// The records belong to this form although the list box only carries them as row objects, so they
// are freed here while the list still exists. The controls they refer to through ATBItem are not
// deleted.
TCustomizerForm::~TCustomizerForm() {
  for (int i = 0; i < LstBxToolBarItems->Count(); ++i) delete ItemProp(i);
  LstBxToolBarItems->Items()->Clear();
}

// Returns null for an index out of range, so callers can pass the list's ItemIndex directly even
// when it is -1. Null is also the answer for a row whose control is of an unsupported kind, as
// LoadComponents gives it no record; callers have to test for it.
TATBItemProp* TCustomizerForm::ItemProp(int Index) const {
  if (Index < 0 || Index >= LstBxToolBarItems->Count()) return nullptr;
  return dynamic_cast<TATBItemProp*>(LstBxToolBarItems->Items()->Objects(Index));
}

// Null when there is no customizer, no toolbar or no image list on the toolbar, so callers need a
// single test.
TCustomImageList* TCustomizerForm::Images() const {
  return ToolBarCustomizer && ToolBarCustomizer->GetAdvToolBar() ? ToolBarCustomizer->GetAdvToolBar()->GetImages()
                                                                 : nullptr;
}

// Shows or hides the editor for the toolbar caption with its label; it does not set the window
// title, which is the overload taking a text.
void TCustomizerForm::SetCaption(bool Visible) {
  EdtCaption->SetVisible(Visible);
  LblCaption->SetVisible(Visible);
}

void TCustomizerForm::SetGlyphPosition(bool Visible) {
  CmBxGlphPos->SetVisible(Visible);
  LblGlphPos->SetVisible(Visible);
}

void TCustomizerForm::SetModified() {
  if (!Loading) Modified = true;
}

// Fills the dialog from the toolbar, in an order that matters: the icon combo must be complete
// before the first command is selected, because that selection picks an entry in it, and Loading
// is cleared last so that none of this marks the dialog as modified. It expects empty lists, as it
// only adds rows.
void TCustomizerForm::LoadComponents() {
  if (!ToolBarCustomizer || !ToolBarCustomizer->GetAdvToolBar()) return;
  TAdvCustomToolBar* tb = ToolBarCustomizer->GetAdvToolBar();
  TCustomImageList* images = tb->GetImages();
  if (images) LstBxToolBarItems->SetItemHeight(images->GetHeight() + 3);
  for (int i = 0; i < tb->GetToolBarControlCount(); ++i) {
    TControl* c = tb->GetToolBarControls(i);
    if (auto* b = dynamic_cast<TAdvToolBarButton*>(c)) {
      // The record is a working copy: edits go to its fields while ATBItem keeps pointing at the
      // live control, so Cancel can simply throw the copy away.
      auto* r = new TATBItemProp();
      r->ATBItem = b;
      r->CommandID = b->GetCommandID();
      r->CustomizerCreated = b->GetCustomizerCreated();
      r->Caption = b->GetText();
      r->Hint = b->GetHint();
      r->Visible = b->GetVisible();
      r->ImageIndex = b->GetImageIndex();
      r->ForceImageIndex = b->GetForceImageIndex();
      r->ShowCaption = b->GetShowCaption();
      LstBxToolBarItems->Items()->AddObject(r->Caption, r);
    } else if (dynamic_cast<TAdvToolBarSeparator*>(c)) {
      // A separator has nothing to edit, so its record keeps only the control. The row text is a
      // fixed word; SaveChanges takes the real name from the control.
      auto* r = new TATBItemProp();
      r->ATBItem = c;
      LstBxToolBarItems->Items()->AddObject("Separator", r);
    } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) {
      auto* r = new TATBItemProp();
      r->ATBItem = g;
      r->CommandID = g->GetCommandID();
      r->CustomizerCreated = g->GetCreatedByCustomizer();
      r->Caption = g->GetText();
      r->Hint = g->GetHint();
      r->Visible = g->GetVisible();
      r->ImageIndex = g->GetImageIndex();
      r->ShowCaption = g->GetShowCaption();
      LstBxToolBarItems->Items()->AddObject(r->Caption, r);
    } else {
      // A control of another kind is listed by name with no record. It can still be moved or
      // removed, but not edited, and SaveChanges writes it with the class name "-1".
      LstBxToolBarItems->Items()->AddObject(c->GetName(), nullptr);
    }
  }
  TATBCommands* commands = ToolBarCustomizer->GetCommands();
  for (int i = 0; i < commands->Count(); ++i) {
    // The added 1 keeps image 0 apart from nil: image 0 is stored as 1 and image 3 as 4.
    // LstBxCommandClick subtracts it again.
    int image = commands->Items(i)->GetItemIndex();
    // The image index + 1 rides as the entry's object, nil for none.
    LstBxCommand->Items()->AddObject(commands->Items(i)->GetCaption(),
                                     image >= 0 ? reinterpret_cast<TObject*>(std::intptr_t(image) + 1) : nullptr);
  }
  if (images) {
    CmBxIcon->SetItemHeight(images->GetHeight() + 3);
    // The blank entries exist only to give each image a row to be drawn in, so that entry index
    // equals image index. "None" must follow them as the last entry, since other methods recognise
    // it by that place.
    for (int i = 0; i < images->GetCount(); ++i) CmBxIcon->Items()->Add("");
  }
  CmBxIcon->Items()->Add("None");
  CmBxIcon->SetVisible(images && images->GetCount() > 0);
  EdtCaption->SetText(tb->GetToolBarCaption());
  // Left is the fallback; otherwise the combo shows the position used by the first toolbar button
  // found, which stands for the whole bar.
  CmBxGlphPos->SetItemIndex(0);
  for (int i = 0; i < tb->GetToolBarControlCount(); ++i)
    if (auto* b = dynamic_cast<TAdvToolBarButton*>(tb->GetToolBarControls(i))) {
      CmBxGlphPos->SetItemIndex(int(b->GetGlyphPosition()));
      break;
    }
  ChkLargeIcon->SetChecked(ToolBarCustomizer->GetLargeImages() && ToolBarCustomizer->GetLargeImages() == images);
  if (LstBxCommand->Count() > 0) {
    LstBxCommand->SetItemIndex(0);
    // The handler is called directly so that the icon combo starts on the image of the selected
    // command.
    LstBxCommandClick(LstBxCommand);
  }
  if (LstBxToolBarItems->Count() > 0) LstBxToolBarItems->SetItemIndex(0);
  CanEditBtn = ToolBarCustomizer->GetButtonProperties()->Any();
  UpdateComponentPos();
  SetComponents();
  Loading = false;
}

// Lays out the lower group according to which editors are visible, reading label widths that
// depend on the captions already set. Run it once per dialog: when nothing in the group is visible
// it shrinks the form, and a second call would shrink it again.
void TCustomizerForm::UpdateComponentPos() {
  LblCaption->SetVisible(EdtCaption->GetVisible());
  LblGlphPos->SetVisible(CmBxGlphPos->GetVisible());
  if (!EdtCaption->GetVisible()) {
    if (CmBxGlphPos->GetVisible()) {
      LblGlphPos->SetLeft(6);
      // With the caption editor hidden the glyph position moves to the left edge. For a label 60
      // wide the combo lands at 6 + 60 + 5 = 71, and the common line further down puts the label
      // at 71 - 5 - 60 = 6, the same place.
      CmBxGlphPos->SetLeft(LblGlphPos->Left() + LblGlphPos->Width() + 5);
      ChkLargeIcon->SetLeft(CmBxGlphPos->Left());
    } else if (ChkLargeIcon->GetVisible()) {
      ChkLargeIcon->SetLeft(50);
    }
  }
  EdtCaption->SetLeft(LblCaption->Left() + LblCaption->Width() + 5);
  LblGlphPos->SetLeft(CmBxGlphPos->Left() - 5 - LblGlphPos->Width());
  bool any = EdtCaption->GetVisible() || CmBxGlphPos->GetVisible() || ChkLargeIcon->GetVisible();
  GroupBox2->SetVisible(any);
  if (!any) {
    // Gives the height of the hidden group back. At the designed sizes h is 65, so the client
    // height goes from 363 to 298 and OK and Cancel from 333 to 268; Reset is then lined up with
    // OK.
    int h = GroupBox2->Height();
    SetClientHeight(GetClientHeight() - h);
    BtnOk->SetTop(BtnOk->Top() - h);
    BtnCancel->SetTop(BtnCancel->Top() - h);
    BtnReset->SetTop(BtnOk->Top());
  }
}

// Recomputes which buttons can be used from the selected row, the number of rows and the
// customizer's options. Anything that changes the selection or the rows should end with a call to
// it. With 3 rows, row 0 allows only down and bottom, row 2 only top and up, and row 1 all four,
// provided reordering is allowed.
void TCustomizerForm::SetComponents() {
  if (!ToolBarCustomizer) return;
  int i = LstBxToolBarItems->GetItemIndex();
  int n = LstBxToolBarItems->Count();
  bool reorder = ToolBarCustomizer->GetOptions()->GetReOrder();
  TATBItemProp* r = ItemProp(i);
  // Editing needs a record that stands for a button, which rules out separators and rows without a
  // record, and at least one button property open to editing, worked out once in LoadComponents.
  BtnEdit->SetEnabled(CanEditBtn && i >= 0 && r && r->StandsForButton());
  TopButton->SetEnabled(i > 0 && reorder);
  UpButton->SetEnabled(i > 0 && reorder);
  DownButton->SetEnabled(i >= 0 && i < n - 1 && reorder);
  BottomButton->SetEnabled(i >= 0 && i < n - 1 && reorder);
  AddButton->SetEnabled(LstBxCommand->GetItemIndex() >= 0 && ToolBarCustomizer->GetOptions()->GetAddButton());
  DeleteButton->SetEnabled(i >= 0 && ToolBarCustomizer->GetOptions()->GetDelete());
  ClearButton->SetEnabled(n > 0 && ToolBarCustomizer->GetOptions()->GetDeleteAll());
}

// Needs a selected row, which both callers check. Moving shifts the rows in between by one and
// keeps their order, and the selection is set again so that it follows the moved row.
void TCustomizerForm::MoveSelected(int To) {
  int i = LstBxToolBarItems->GetItemIndex();
  LstBxToolBarItems->Items()->Move(i, To);
  LstBxToolBarItems->SetItemIndex(To);
  SetModified();
}

void TCustomizerForm::TopButtonClick(TObject*) {
  if (LstBxToolBarItems->Count() == 0) return;
  if (LstBxToolBarItems->GetItemIndex() >= 0) MoveSelected(0);
  SetComponents();
}

void TCustomizerForm::BottomButtonClick(TObject*) {
  if (LstBxToolBarItems->Count() == 0) return;
  if (LstBxToolBarItems->GetItemIndex() >= 0) MoveSelected(LstBxToolBarItems->Count() - 1);
  SetComponents();
}

// Swaps the row with its neighbour and wraps around at the top. With rows A, B, C and A selected,
// the result is C, B, A with A still selected. When nothing is selected it only selects the last
// row, which does not count as a change.
void TCustomizerForm::UpButtonClick(TObject*) {
  int n = LstBxToolBarItems->Count();
  if (n == 0) return;
  int i = LstBxToolBarItems->GetItemIndex();
  if (i < 0) {
    LstBxToolBarItems->SetItemIndex(n - 1);
  } else {
    int to = i == 0 ? n - 1 : i - 1;
    LstBxToolBarItems->Items()->Exchange(i, to);
    LstBxToolBarItems->SetItemIndex(to);
    SetModified();
  }
  SetComponents();
}

// Mirror image of UpButtonClick: the last row swaps with the first, and with no selection the
// first row becomes selected.
void TCustomizerForm::DownButtonClick(TObject*) {
  int n = LstBxToolBarItems->Count();
  if (n == 0) return;
  int i = LstBxToolBarItems->GetItemIndex();
  if (i < 0) {
    LstBxToolBarItems->SetItemIndex(0);
  } else {
    int to = i == n - 1 ? 0 : i + 1;
    LstBxToolBarItems->Items()->Exchange(i, to);
    LstBxToolBarItems->SetItemIndex(to);
    SetModified();
  }
  SetComponents();
}

// Collects the names already handed out to new entries in this session. Their components do not
// exist yet, so these names are passed to NewItemName along with each request for another one.
std::vector<AnsiString> TCustomizerForm::PendingNames() const {
  std::vector<AnsiString> names;
  for (int i = 0; i < LstBxToolBarItems->Count(); ++i)
    if (TATBItemProp* r = ItemProp(i); r && !r->ComponentName.empty()) names.push_back(r->ComponentName);
  return names;
}

// Inserts after the selected row, or at the end when nothing or the last row is selected. With 5
// rows, selection 2 gives position 3, while -1 and 4 both give 5. The list takes over Record,
// which is freed when the row is deleted, the list is cleared or the form is destroyed.
void TCustomizerForm::InsertEntry(const AnsiString& Text, TATBItemProp* Record) {
  int i = LstBxToolBarItems->GetItemIndex();
  int n = LstBxToolBarItems->Count();
  int at = (i < 0 || i >= n - 1) ? n : i + 1;
  LstBxToolBarItems->Items()->InsertObject(at, Text, Record);
  LstBxToolBarItems->SetItemIndex(at);
  SetModified();
  SetComponents();
}

// Adds a row for a button that is still to be created: ATBItem is left unset, and the two kind
// flags tell drawing and saving which class it will be. Does nothing when no command is selected.
void TCustomizerForm::InsertCommand(bool Glow) {
  int c = LstBxCommand->GetItemIndex();
  if (c < 0 || !ToolBarCustomizer) return;
  TATBCommand* command = ToolBarCustomizer->GetCommands()->Items(c);
  auto* r = new TATBItemProp();
  r->SetIsATBButton(!Glow);
  r->IsGlowButton = Glow;
  r->CustomizerCreated = true;
  int images = Images() ? Images()->GetCount() : 0;
  int icon = CmBxIcon->GetItemIndex();
  // "None" sits one past the last image: with 4 images its index is 4, which fails the test and
  // becomes -1. Without images every choice becomes -1.
  r->ImageIndex = icon >= 0 && icon < images ? icon : -1;  // "None" is no image
  r->ForceImageIndex = true;
  r->Caption = command->GetCaption();
  r->Hint = command->GetCaption();
  r->Visible = true;
  // This is the command's position in the Commands collection, so the stored number depends on the
  // order of that collection.
  r->CommandID = c;
  // The name is chosen before the record joins the list, so PendingNames returns only the names of
  // the other entries.
  r->ComponentName = ToolBarCustomizer->NewItemName(command->GetCaption(), Glow ? "AdvGlowButton" : "AdvToolBarButton",
                                                    PendingNames());
  InsertEntry(command->GetCaption(), r);
}

void TCustomizerForm::AddButtonClick(TObject*) { InsertCommand(false); }

void TCustomizerForm::AddGlowButtonClick(TObject*) { InsertCommand(true); }

void TCustomizerForm::SeparatorButtonClick(TObject*) {
  if (!ToolBarCustomizer) return;
  auto* r = new TATBItemProp();
  r->SetIsSeparator(true);
  r->CustomizerCreated = true;
  r->ComponentName = ToolBarCustomizer->NewItemName("", "AdvToolBarSeparator", PendingNames());
  // The record carries the component name as its caption, while the row shows the plain word
  // "Separator".
  r->Caption = r->ComponentName;
  InsertEntry("Separator", r);
}

void TCustomizerForm::DeleteButtonClick(TObject*) {
  int i = LstBxToolBarItems->GetItemIndex();
  if (i < 0) return;
  // The record has to go first, since it can only be reached through its row; for a row without a
  // record the delete of null does nothing. The toolbar's own control is untouched at this point.
  delete ItemProp(i);
  LstBxToolBarItems->Items()->Delete(i);
  int n = LstBxToolBarItems->Count();
  // Keeps the index, so the row that followed becomes selected, or steps back at the end: deleting
  // row 4 of 5 leaves 4 rows and selects min(4, 3) = 3.
  if (n > 0) LstBxToolBarItems->SetItemIndex(std::min(i, n - 1));
  SetModified();
  SetComponents();
}

void TCustomizerForm::ClearButtonClick(TObject*) {
  if (MessageDlg("Are you sure that you want to clear ToolBar?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) ==
      mrNo)
    return;
  // Between this loop and Clear the rows hold pointers to freed records, so nothing that draws or
  // reads the rows may come between the two.
  for (int i = 0; i < LstBxToolBarItems->Count(); ++i) delete ItemProp(i);
  LstBxToolBarItems->Items()->Clear();
  SetModified();
  SetComponents();
}

void TCustomizerForm::LstBxCommandClick(TObject*) {
  int c = LstBxCommand->GetItemIndex();
  if (c >= 0) {
    auto image = reinterpret_cast<std::intptr_t>(LstBxCommand->Items()->Objects(c));
    // Undoes the + 1 from LoadComponents; nil selects the last entry, "None". The range test
    // covers a command whose image index lies beyond the list, in which case the combo keeps its
    // current entry.
    int icon = image ? int(image) - 1 : CmBxIcon->Items()->Count() - 1;
    if (icon >= 0 && icon < CmBxIcon->Items()->Count()) CmBxIcon->SetItemIndex(icon);
  }
  SetComponents();
}

void TCustomizerForm::LstBxToolBarItemsDblClick(TObject*) {
  // A double click follows the state of the edit button, so it cannot open the editor for a row
  // the button refuses.
  if (BtnEdit->GetEnabled() && BtnEdit->GetVisible()) BtnEditClick(BtnEdit);
}

void TCustomizerForm::LstBxToolBarItemsDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  Accept = Source == LstBxToolBarItems || Source == LstBxCommand;
}

// A drag inside the list moves the selected row to the row under the pointer. A drag from the
// command list adds that command just as the add button does, so its place depends on the selected
// row and not on the drop point.
void TCustomizerForm::LstBxToolBarItemsDragDrop(TObject*, TObject* Source, int X, int Y) {
  if (Source == LstBxToolBarItems) {
    int i = LstBxToolBarItems->GetItemIndex();
    // The true makes a drop below the last row return -1, so such a drop changes nothing.
    int to = LstBxToolBarItems->ItemAtPos(TPoint(X, Y), true);
    if (i >= 0 && to >= 0) {
      LstBxToolBarItems->Items()->Move(i, to);
      SetModified();
    }
  } else if (Source == LstBxCommand && LstBxCommand->GetItemIndex() >= 0) {
    AddButtonClick(LstBxCommand);
  }
}

// Draws the picture according to what the record stands for and adds up in x where the text
// starts. With images 16 wide, a toolbar button's text starts at 2 + 16 + 8 + 8 = 34, a
// separator's at 2 + 8 + 8 = 18, and that of a row without a record at 2 + 8 = 10.
void TCustomizerForm::LstBxToolBarItemsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* canvas = LstBxToolBarItems->GetCanvas();
  canvas->FillRect(Rect);
  TCustomImageList* images = Images();
  int x = 2;
  if (TATBItemProp* r = ItemProp(Index)) {
    if (auto* b = dynamic_cast<TAdvToolBarButton*>(r->ATBItem)) {
      if (!b->GetGlyph()->GetEmpty()) {
        canvas->Draw(Rect.Left + 2, Rect.Top + 2, b->GetGlyph());
        x += b->GetGlyph()->GetWidth();
      } else if (b->GetImageIndex() >= 0 && images) {
        images->Draw(canvas, Rect.Left + 2, Rect.Top + 2, r->ImageIndex);
        x += images->GetWidth() + 8;
      } else if (images) {
        // Leaves room for a missing image, so the captions of toolbar buttons with and without one
        // line up.
        x += images->GetWidth() + 8;
      }
    } else if (dynamic_cast<TAdvToolBarSeparator*>(r->ATBItem) || (!r->ATBItem && r->GetIsSeparator())) {
      // Covers both an existing separator and one added in this dialog, which has no control yet.
      x += 8;
    } else if (!r->ATBItem && r->CustomizerCreated && (r->GetIsATBButton() || r->IsGlowButton)) {
      if (images) {
        if (r->ImageIndex >= 0) images->Draw(canvas, Rect.Left + 2, Rect.Top + 2, r->ImageIndex);
        // A new button has no control to ask, so the picture comes from the record alone, and the
        // space is reserved even for "None".
        x += images->GetWidth() + 8;
      }
    } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(r->ATBItem)) {
      if (!g->GetPicture()->GetEmpty()) {
        canvas->Draw(Rect.Left + 2, Rect.Top + 2, g->GetPicture());
        x += g->GetPicture()->GetWidth();
      } else if (g->GetImageIndex() >= 0 && g->GetImages()) {
        g->GetImages()->Draw(canvas, Rect.Left + 2, Rect.Top + 2, r->ImageIndex);
        x += g->GetImages()->GetWidth() + 8;
      }
    }
  }
  x += 8;
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->TextOut(Rect.Left + x, TextY(canvas, Rect, LstBxToolBarItems->GetItemHeight()),
                  LstBxToolBarItems->Items()->Strings(Index));
}

void TCustomizerForm::CmBxIconDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  DrawIconEntry(CmBxIcon, Images(), Index, Rect);
}

// Opens the small dialog on the selected row's record. The controls are filled from the record,
// hidden or disabled according to the button properties, then laid out, and the record is written
// only after OK. Captions are set first because the layout depends on the label widths.
void TCustomizerForm::BtnEditClick(TObject*) {
  if (!ToolBarCustomizer) return;
  TDialogSettings* ds = ToolBarCustomizer->GetDialogSettings();
  TButtonProperties* props = ToolBarCustomizer->GetButtonProperties();
  TCustomImageList* images = Images();
  std::unique_ptr<TCusBtnForm> dialog(CusBtnForm = new TCusBtnForm(this));
  TCusBtnForm* d = dialog.get();
  d->ToolBarCustomizer = ToolBarCustomizer;
  d->LblBtnCaption->SetCaption(ds->GetButtonEditCaptionLabel());
  d->LblGlyph->SetCaption(ds->GetButtonEditIconLabel());
  d->ChkBtnVis->SetCaption(ds->GetButtonEditVisibleCheck());
  d->ChkBtnShowCap->SetCaption(ds->GetButtonEditCaptionCheck());
  d->LblBtnHint->SetCaption(ds->GetButtonEditHintLabel());
  d->SetCaption(ds->GetButtonEditCaption());
  d->CmBxGlyph->SetVisible(false);
  if (props->GetGlyph() && images) {
    d->CmBxGlyph->SetItemHeight(images->GetHeight() + 3);
    for (int i = 0; i < images->GetCount(); ++i) d->CmBxGlyph->Items()->Add("");
    d->CmBxGlyph->Items()->Add("None");
    d->CmBxGlyph->SetVisible(true);
  }
  int selected = LstBxToolBarItems->GetItemIndex();
  TATBItemProp* r = ItemProp(selected);
  if (r) {
    d->EdtBtnCaption->SetText(r->Caption);
    d->EdtBtnHint->SetText(r->Hint);
    d->ChkBtnShowCap->SetChecked(r->ShowCaption);
    d->ChkBtnVis->SetChecked(r->Visible);
    auto* glow = dynamic_cast<TAdvCustomGlowButton*>(r->ATBItem);
    // A glow button that was not made by the customizer keeps its picture: the combo is disabled
    // here, and the disabled state is tested again after OK so the record's image index stays as
    // it was.
    bool glyphEditable = !(glow && !glow->GetCreatedByCustomizer());
    d->CmBxGlyph->SetEnabled(glyphEditable);
    if (!glyphEditable)
      d->CmBxGlyph->SetText("");
    else if (r->ImageIndex < d->CmBxGlyph->Items()->Count())
      d->CmBxGlyph->SetItemIndex(r->ImageIndex < 0 ? d->CmBxGlyph->Items()->Count() - 1 : r->ImageIndex);
  }
  d->EdtBtnCaption->SetEnabled(props->GetCaption());
  d->EdtBtnHint->SetVisible(props->GetHint());
  d->LblBtnHint->SetVisible(props->GetHint());
  d->CmBxGlyph->SetVisible(d->CmBxGlyph->GetVisible() && props->GetGlyph());
  d->LblGlyph->SetVisible(props->GetGlyph());
  d->ChkBtnShowCap->SetVisible(props->GetShowCaption());
  d->ChkBtnVis->SetVisible(props->GetVisible());
  d->LblBtnCaption->SetVisible(d->EdtBtnCaption->GetVisible());
  // With only the visibility box left to show, it moves up into the free place at the top; its
  // Left is set again below when the editors are aligned.
  if (!d->ChkBtnShowCap->GetVisible() && d->ChkBtnVis->GetVisible()) {
    d->ChkBtnVis->SetTop(11);
    d->ChkBtnVis->SetLeft(139);
  }
  // Finds the widest label among the visible editors, so that they can share one left edge
  // whatever the length of the captions.
  int w = 0;
  for (auto [label, editor] : {std::pair<TLabel*, TControl*>{d->LblBtnCaption, d->EdtBtnCaption},
                               {d->LblBtnHint, d->EdtBtnHint},
                               {d->LblGlyph, d->CmBxGlyph}})
    if (editor->GetVisible()) w = std::max(w, label->Width());
  if (w > 0) {
    for (auto [label, editor] : {std::pair<TLabel*, TControl*>{d->LblBtnCaption, d->EdtBtnCaption},
                                 {d->LblBtnHint, d->EdtBtnHint},
                                 {d->LblGlyph, d->CmBxGlyph}}) {
      // Editors line up at w + 12 and labels end 5 pixels before them: with w = 80 the editors
      // start at 92 and each label's right edge is at 87.
      editor->SetLeft(w + 12);
      label->SetLeft(w + 12 - 5 - label->Width());
    }
    // Moves the check boxes to the right of the editors, never left of where they were. For w = 80
    // and an editor 73 wide this is 92 + 73 + 4 = 169. As 169 + 73 = 242 exceeds the group's 233,
    // the group grows to 245 and the client width to 8 + 245 + 6 = 259.
    int left = std::max(d->ChkBtnShowCap->Left(), w + 12 + d->EdtBtnCaption->Width() + 4);
    d->ChkBtnShowCap->SetLeft(left);
    d->ChkBtnVis->SetLeft(left);
    if (left + d->EdtBtnCaption->Width() >= d->GroupBox1->Width()) {
      d->GroupBox1->SetWidth(left + d->EdtBtnCaption->Width() + 3);
      if (d->GroupBox1->Left() + d->GroupBox1->Width() >= d->GetClientWidth())
        d->SetClientWidth(d->GroupBox1->Left() + d->GroupBox1->Width() + 6);
    }
    // The two buttons meet at the middle of the final client width, so this must follow the
    // widening: at 259 wide, OK goes to 129 - 75 = 54 and Cancel to 129.
    d->BtnOk->SetLeft(d->GetClientWidth() / 2 - d->BtnOk->Width());
    d->BtnCancel->SetLeft(d->BtnOk->Left() + d->BtnOk->Width());
  }
  // Opens at a fixed offset inside the customizer dialog, converted to screen coordinates because
  // the new form is a window of its own.
  TPoint p = ClientToScreen(TPoint(75, 120));
  d->SetLeft(p.X);
  d->SetTop(p.Y);
  if (d->ShowModal() == mrOk && r && r->StandsForButton()) {
    r->Caption = d->EdtBtnCaption->GetText();
    r->Hint = d->EdtBtnHint->GetText();
    r->Visible = d->ChkBtnVis->GetChecked();
    r->ShowCaption = d->ChkBtnShowCap->GetChecked();
    if (props->GetGlyph() && d->CmBxGlyph->GetEnabled()) {
      int chosen = d->CmBxGlyph->GetItemIndex();
      if (chosen != r->ImageIndex) r->ForceImageIndex = true;
      // Turns the combo index back into an image index: with 4 images there are 5 entries, 0 to 3
      // are kept, and entry 4, "None", becomes -1, as does no selection.
      r->ImageIndex = chosen >= 0 && chosen < d->CmBxGlyph->Items()->Count() - 1 ? chosen : -1;
    }
    // Only the row's text is replaced, so that the list shows the new caption beside the same
    // record.
    LstBxToolBarItems->Items()->Put(selected, r->Caption);
    SetModified();
  }
  CusBtnForm = nullptr;
}

void TCustomizerForm::OkBitBtnClick(TObject*) {
  // Saving has to come before the modal result, because ShowCustomizer updates the toolbar as soon
  // as the dialog returns mrOk.
  SaveChanges();
  SetModalResult(mrOk);
}

// Writes the dialog's state into the section named after the customizer. Entry i becomes "Name"
// plus i, with its details under the same key and a suffix, such as Name2, Name2.ClassName and
// Name2.Caption. Without a store it returns quietly.
void TCustomizerForm::SaveChanges() {
  if (!ToolBarCustomizer) return;
  // OpenStore is given this holder and may place the file object in it, so it has to live until
  // the last write through ini.
  std::unique_ptr<TIniFile> file;
  TCustomIniFile* ini = ToolBarCustomizer->OpenStore(file);
  if (!ini) return;
  const AnsiString s = ToolBarCustomizer->GetName();
  TButtonProperties* props = ToolBarCustomizer->GetButtonProperties();
  TStringList keys;
  // The old section is emptied first. Otherwise going from 6 items to 4 would leave the keys of
  // Name4 and Name5 behind. The keys are gathered in a list before deletion so that the section
  // does not change while it is being read.
  ini->ReadSectionValues(s, &keys);
  for (int i = 0; i < keys.Count(); ++i) ini->DeleteKey(s, keys.Names(i));
  // A setting whose editor is hidden is left out altogether, and since the section was just
  // emptied, no earlier value of it remains.
  if (EdtCaption->GetVisible()) ini->WriteString(s, "ATBCaption", EdtCaption->GetText());
  if (CmBxGlphPos->GetVisible()) ini->WriteInteger(s, "GlyphPosition", CmBxGlphPos->GetItemIndex());
  if (ChkLargeIcon->GetVisible()) ini->WriteBool(s, "LargeIcon", ChkLargeIcon->GetChecked());
  int n = LstBxToolBarItems->Count();
  ini->WriteInteger(s, "ToolBarItemCount", n);
  for (int i = 0; i < n; ++i) {
    AnsiString key = "Name" + std::to_string(i);
    TATBItemProp* r = ItemProp(i);
    // Shared by existing and new buttons of both kinds. It reads r, so it may only be called once
    // r is known not to be null. Properties that the customizer does not open to editing are not
    // stored.
    auto writeButton = [&](const AnsiString& name, const char* cls, bool withCommand) {
      ini->WriteString(s, key, name);
      ini->WriteString(s, key + ".ClassName", cls);
      if (withCommand) ini->WriteInteger(s, key + ".CommandID", r->CommandID);
      if (props->GetGlyph()) {
        ini->WriteInteger(s, key + ".ImageIndex", r->ImageIndex);
        ini->WriteBool(s, key + ".ForceImageIndex", r->ForceImageIndex);
      }
      if (props->GetVisible()) ini->WriteBool(s, key + ".Visible", r->Visible);
      if (props->GetShowCaption()) ini->WriteBool(s, key + ".ShowCaption", r->ShowCaption);
      if (props->GetCaption()) ini->WriteString(s, key + ".Caption", r->Caption);
      if (props->GetHint()) ini->WriteString(s, key + ".Hint", r->Hint);
    };
    if (!r) {
      ini->WriteString(s, key, LstBxToolBarItems->Items()->Strings(i));
      ini->WriteString(s, key + ".ClassName", "-1");
    } else if (dynamic_cast<TAdvToolBarButton*>(r->ATBItem)) {
      writeButton(r->ATBItem->GetName(), "ADVTOOLBARBUTTON", r->CustomizerCreated);
    } else if (dynamic_cast<TAdvToolBarSeparator*>(r->ATBItem)) {
      ini->WriteString(s, key, r->ATBItem->GetName());
      ini->WriteString(s, key + ".ClassName", "ADVTOOLBARSEPARATOR");
    } else if (dynamic_cast<TAdvCustomGlowButton*>(r->ATBItem)) {
      writeButton(r->ATBItem->GetName(), "ADVCUSTOMGLOWBUTTON", r->CustomizerCreated);
    } else if (!r->ATBItem && r->CustomizerCreated && r->GetIsATBButton()) {
      writeButton(r->ComponentName, "ADVTOOLBARBUTTON", true);
    } else if (!r->ATBItem && r->CustomizerCreated && r->IsGlowButton) {
      // The command number is written without a condition here, since a new button is always made
      // from a command; an existing one gets it only if the customizer created it.
      writeButton(r->ComponentName, "ADVCUSTOMGLOWBUTTON", true);
    } else if (!r->ATBItem && r->CustomizerCreated) {
      // A new entry that is neither kind of button can only be a separator.
      ini->WriteString(s, key, r->ComponentName);
      ini->WriteString(s, key + ".ClassName", "ADVTOOLBARSEPARATOR");
    } else {
      ini->WriteString(s, key, LstBxToolBarItems->Items()->Strings(i));
      ini->WriteString(s, key + ".ClassName", "-1");
    }
  }
}

// ---- the button dialog -----------------------------------------------------------------------------

TCusBtnForm::TCusBtnForm(TComponent* AOwner) : TForm(AOwner, 0) {
  // Sets up only the designed layout. BtnEditClick supplies the captions, values and visibility,
  // and shifts the controls to suit the label widths.
  ToolWindow(this, 248, 140, "CusBtnForm");
  GroupBox1 = Make<TGroupBox>(this, this, "GroupBox1", 8, 0, 233, 102);
  LblBtnCaption = MakeLabel(GroupBox1, this, "LblBtnCaption", 9, 17);
  EdtBtnCaption = Make<TEdit>(GroupBox1, this, "EdtBtnCaption", 50, 14, 73, 21);
  LblBtnHint = MakeLabel(GroupBox1, this, "LblBtnHint", 24, 42);
  EdtBtnHint = Make<TEdit>(GroupBox1, this, "EdtBtnHint", 50, 38, 73, 21);
  LblGlyph = MakeLabel(GroupBox1, this, "LblGlyph", 23, 67);
  CmBxGlyph = Make<TComboBox>(GroupBox1, this, "CmBxGlyph", 50, 62, 74, 19);
  CmBxGlyph->SetStyle(csOwnerDrawFixed);
  CmBxGlyph->SetItemHeight(13);
  CmBxGlyph->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState st) { CmBxGlyphDrawItem(c, i, r, st); };
  ChkBtnShowCap = Make<TCheckBox>(GroupBox1, this, "ChkBtnShowCap", 129, 17, 100, 17);
  ChkBtnVis = Make<TCheckBox>(GroupBox1, this, "ChkBtnVis", 129, 38, 99, 17);
  BtnOk = Make<TButton>(this, this, "BtnOk", 49, 109, 75, 25);
  BtnOk->SetCaption("&OK");
  BtnOk->OnClick = [this](TObject* s) { OkBitBtnClick(s); };
  BtnCancel = Make<TButton>(this, this, "BtnCancel", 124, 109, 75, 25);
  BtnCancel->SetCaption("&Cancel");
  BtnCancel->SetCancel(true);
  BtnCancel->SetModalResult(mrCancel);
}

// Only closes the dialog; BtnEditClick reads the controls after ShowModal returns, while the form
// still exists.
void TCusBtnForm::OkBitBtnClick(TObject*) { SetModalResult(mrOk); }

void TCusBtnForm::CmBxGlyphDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  TAdvCustomToolBar* tb = ToolBarCustomizer ? ToolBarCustomizer->GetAdvToolBar() : nullptr;
  DrawIconEntry(CmBxGlyph, tb ? tb->GetImages() : nullptr, Index, Rect);
}

// ---- showing the dialog ----------------------------------------------------------------------------

void TAdvToolBarCustomizer::ShowCustomizer() {
  // Prepares the dialog, places it on the screen, runs it and acts on the result. The form lives
  // for one call only: it is destroyed at the end even when the handler refuses to show it.
  if (!FAdvToolBar) return;
  if (!CustomizerForm) CustomizerForm = new TCustomizerForm(this);
  std::unique_ptr<TCustomizerForm> dialog(CustomizerForm);
  TCustomizerForm* d = CustomizerForm;
  // LoadComponents returns at once without this, so it has to be set before the call.
  d->ToolBarCustomizer = this;
  TDialogSettings* ds = FDialogSettings.get();
  d->UpButton->SetHint(ds->GetUpHint());
  d->TopButton->SetHint(ds->GetTopHint());
  d->DeleteButton->SetHint(ds->GetDeleteHint());
  d->BtnEdit->SetHint(ds->GetEditHint());
  d->AddButton->SetHint(ds->GetAddHint());
  d->SeparatorButton->SetHint(ds->GetAddSeparatorHint());
  d->ClearButton->SetHint(ds->GetDeleteAllHint());
  d->BottomButton->SetHint(ds->GetBottomHint());
  d->DownButton->SetHint(ds->GetDownHint());
  d->LblToolbarItems->SetCaption(ds->GetToolBarLabel());
  d->LblCaption->SetCaption(ds->GetCaptionLabel());
  d->LblGlphPos->SetCaption(ds->GetGlyphPosLabel());
  d->LblCommands->SetCaption(ds->GetCommandLabel());
  d->ChkLargeIcon->SetCaption(ds->GetLargeIconCheck());
  d->SetCaption(ds->GetCaption());
  d->SetCaption(ds->GetEditCaption());
  d->SetGlyphPosition(ds->GetEditGlyphPosition());
  // The visibility of the editors must be settled before LoadComponents, which closes up the gaps
  // left by hidden ones and drops the whole group if none remains.
  d->ChkLargeIcon->SetVisible(ds->GetLargeIcon() && FLargeImages);
  d->LoadComponents();
  d->CmBxIcon->SetEnabled(ds->GetEditGlyph());
  bool reorder = FOptions->GetReOrder();
  // LoadComponents has already set several of these buttons through SetComponents. The values set
  // here replace those and hold until the next selection or change runs SetComponents again.
  for (TSpeedButton* b : {d->TopButton, d->BottomButton, d->UpButton, d->DownButton}) b->SetEnabled(reorder);
  d->DeleteButton->SetEnabled(FOptions->GetDelete());
  d->ClearButton->SetEnabled(FOptions->GetDeleteAll());
  d->AddButton->SetEnabled(FOptions->GetAddButton() && d->LstBxCommand->Count() > 0);
  d->SeparatorButton->SetEnabled(FOptions->GetAddSeparator());
  d->LstBxToolBarItems->SetDragMode(reorder ? dmAutomatic : dmManual);

  TWinControl* host = FAdvToolBar->Parent();
  // Starts just below the toolbar's lower right corner. Left and Top are relative to the parent,
  // hence the conversion through the parent; a toolbar without one is taken as already in screen
  // coordinates.
  TPoint p(FAdvToolBar->Left() + FAdvToolBar->Width() - 12, FAdvToolBar->Top() + FAdvToolBar->Height() + 1);
  if (host) p = host->ClientToScreen(p);
  TRect work = Screen->WorkAreaRect();
  // Moves the dialog up by exactly the amount it overshoots. With Y = 900, a height of 390 and a
  // work area ending at 1040, the excess is 900 + 390 + 2 - 1040 = 252, so Y becomes 648.
  if (p.Y + d->Height() + 2 > work.Bottom) p.Y -= p.Y + d->Height() + 2 - work.Bottom;
  if (p.X + d->Width() > work.Right) {
    if (FAdvToolBar->GetPosition() == advtoolbar::daRight)
      p.X = FAdvToolBar->ClientToScreen(TPoint(FAdvToolBar->Left() - d->Width(), 0)).X;
    else
      p.X = work.Right - d->Width();
  }
  int x = p.X, y = p.Y;
  bool canShow = true;
  // Called after the position has been fitted to the work area, and x and y are not checked again
  // afterwards. Setting canShow to false skips the dialog and the steps after it.
  if (OnCanShow) OnCanShow(this, x, y, canShow);
  if (canShow) {
    d->SetLeft(x);
    d->SetTop(y);
    if (OnBeforeDisplay) OnBeforeDisplay(this);
    int result = d->ShowModal();
    if (result == mrOk) {
      // The store has been written by now, whether or not anything changed; the toolbar is updated
      // and OnAfterPost raised only for a real change.
      if (d->Modified) {
        UpdateAdvToolBar();
        if (OnAfterPost) OnAfterPost(this);
      }
    } else if (result == 9) {
      ResetToolBar();
    }
  }
  // Destroys the form, and with it the records, before the global pointer is cleared so that the
  // next call creates a new one.
  dialog.reset();
  CustomizerForm = nullptr;
}

void TAdvCustomToolBar::ShowCustomizer() {
  // A toolbar without a customizer ignores the request.
  if (FCustomizer) FCustomizer->ShowCustomizer();
}

RK4T_PUBLISHED(TCustomizerForm)
RK4T_PUBLISHED(TCusBtnForm)
