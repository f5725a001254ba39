#pragma once
// The two dialogs through which a user rearranges a toolbar: the customizer dialog (the toolbar's
// items beside the customizer's commands; moving, inserting, deleting, clearing, the toolbar's
// caption, glyph position and icon size) and the button dialog (one item's caption, hint, icon,
// visibility and caption display). Nothing on the toolbar changes while they are open: they work
// on their own records and OK writes the arrangement that the customizer then applies.
//
// Rules a user can check:
// - The move buttons follow the selection and Options.ReOrder; Up on the first entry exchanges it
//   with the last, Down on the last with the first.
// - A new button or separator gets a component name of its own: letters, digits and underscores
//   of its caption with a counter, free on the toolbar and among the entries still to be made, so
//   two new separators stay two.
// - Clearing asks "Are you sure that you want to clear ToolBar?" first.
// - The icon "None" stores no image (-1).
#include "platform/forms/Buttons.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"

class TCustomizerForm : public TForm {
  RK4T_CLASS(TCustomizerForm, TForm)
 public:
  // Builds the dialog's components; it reads no resource.
  explicit TCustomizerForm(TComponent* AOwner);
  ~TCustomizerForm() override;

  TAdvToolBarCustomizer* ToolBarCustomizer = nullptr;
  bool Modified = false;
  bool Loading = true;
  bool CanEditBtn = false;

  TGroupBox *GroupBox1, *GroupBox2;
  TLabel *LblToolbarItems, *LblCommands, *LblCaption, *LblGlphPos;
  TListBox *LstBxToolBarItems, *LstBxCommand;
  TSpeedButton *TopButton, *UpButton, *DownButton, *BottomButton, *AddButton, *AddGlowButton, *SeparatorButton,
      *DeleteButton, *ClearButton, *BtnEdit;
  TComboBox *CmBxIcon, *CmBxGlphPos;
  TEdit* EdtCaption;
  TCheckBox* ChkLargeIcon;
  TButton *BtnOk, *BtnCancel, *BtnReset;

  // The record of an entry; nil for a control that is no button, glow button or separator.
  TATBItemProp* ItemProp(int Index) const;

  void LoadComponents();
  void UpdateComponentPos();
  void SetComponents();
  using TForm::SetCaption;
  void SetCaption(bool Visible);
  void SetGlyphPosition(bool Visible);
  void SetModified();
  void SaveChanges();

  void TopButtonClick(TObject* Sender);
  void UpButtonClick(TObject* Sender);
  void DownButtonClick(TObject* Sender);
  void BottomButtonClick(TObject* Sender);
  void AddButtonClick(TObject* Sender);
  void AddGlowButtonClick(TObject* Sender);
  void SeparatorButtonClick(TObject* Sender);
  void DeleteButtonClick(TObject* Sender);
  void ClearButtonClick(TObject* Sender);
  void BtnEditClick(TObject* Sender);
  void LstBxCommandClick(TObject* Sender);
  void LstBxToolBarItemsDblClick(TObject* Sender);
  void LstBxToolBarItemsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void LstBxToolBarItemsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void LstBxToolBarItemsDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void CmBxIconDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void OkBitBtnClick(TObject* Sender);

 private:
  void InsertCommand(bool Glow);
  void InsertEntry(const AnsiString& Text, TATBItemProp* Record);
  void MoveSelected(int To);
  std::vector<AnsiString> PendingNames() const;
  TCustomImageList* Images() const;
};

class TCusBtnForm : public TForm {
  RK4T_CLASS(TCusBtnForm, TForm)
 public:
  explicit TCusBtnForm(TComponent* AOwner);

  TAdvToolBarCustomizer* ToolBarCustomizer = nullptr;
  TGroupBox* GroupBox1;
  TLabel *LblBtnCaption, *LblBtnHint, *LblGlyph;
  TEdit *EdtBtnCaption, *EdtBtnHint;
  TComboBox* CmBxGlyph;
  TCheckBox *ChkBtnShowCap, *ChkBtnVis;
  TButton *BtnOk, *BtnCancel;

  void OkBitBtnClick(TObject* Sender);
  void CmBxGlyphDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
};

// The dialogs while they are shown; nil otherwise.
extern TCustomizerForm* CustomizerForm;
extern TCusBtnForm* CusBtnForm;

// Draws entry Index of an icon selector: an image of Images, or the text of the "None" entry.
void DrawIconEntry(TCustomComboBox* Box, TCustomImageList* Images, int Index, TRect Rect);
