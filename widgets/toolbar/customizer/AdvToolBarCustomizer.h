#pragma once
// The toolbar customizer: the commands a user may put on one toolbar, which item properties and
// editing operations the dialog offers, the dialog's texts, and the INI file that keeps the toolbar
// as designed ("<Name>Org") and as the user arranged it ("<Name>").
//
// Rules a user can check:
// - When the toolbar finishes loading, the designed items are written to "<Name>Org" and the
//   stored arrangement is applied: items found by name are reordered and edited, missing ones
//   created (buttons, separators, glow buttons; a command index binds its click and action),
//   and the rest taken off the toolbar (kept in RemovedControls, not freed).
// - An entry with an invalid name, or a name another component of the toolbar bears, is skipped:
//   a stored arrangement never stops a form from loading.
// - ResetToolBar brings the designed items back in their order and state, frees the controls the
//   customizer created (designed ones are only taken off) and empties "<Name>".
// - With EnablePersistence off nothing is read from or written to the file; the dialog's result
//   still applies, through a store in memory that lives as long as the customizer.
// - The file name ".\untitled.ini" means "untitled.ini" in the working folder.
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Collection.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/IniFiles.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

class TAdvToolBarCustomizer;

class TATBCommand : public TCollectionItem {
  RK4T_CLASS(TATBCommand, TCollectionItem)
 public:
  explicit TATBCommand(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(const TPersistent* Source) override;

  AnsiString GetCaption() const { return FCaption; }
  // Blanks become underscores: the caption was the name of the button made from the command.
  void SetCaption(const AnsiString& Value);
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value) { FItemIndex = Value; }
  TBasicAction* GetAction() const { return FAction; }
  void SetAction(TBasicAction* Value) { FAction = Value; }
  AnsiString GetDisplayName() const override { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

  TNotifyEvent OnExecute;

  RK4T_PROPERTY(Caption);
  RK4T_PROPERTY(ItemIndex).Default(-1);
  RK4T_PROPERTY(Action);
  RK4T_EVENT(OnExecute);

 private:
  AnsiString FCaption;
  int FItemIndex = -1;
  TBasicAction* FAction = nullptr;
};

class TATBCommands : public TOwnedCollection {
  RK4T_CLASS(TATBCommands, TOwnedCollection)
 public:
  explicit TATBCommands(TAdvToolBarCustomizer* AOwner);
  TATBCommand* Add() { return static_cast<TATBCommand*>(TCollection::Add()); }
  TATBCommand* Insert(int Index) { return static_cast<TATBCommand*>(TCollection::Insert(Index)); }
  TATBCommand* Items(int Index) const { return static_cast<TATBCommand*>(TCollection::Items(Index)); }
  TATBCommand* GetItem(int Index) const { return Items(Index); }
  void SetItem(int Index, const TATBCommand* Value) { TCollection::SetItem(Index, Value); }
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;
};

// A set of switches whose every change raises OnChange.
#define RK4T_CUSTOMIZER_SWITCH(Name)          \
  bool Get##Name() const { return F##Name; }  \
  void Set##Name(bool Value) {                \
    if (F##Name == Value) return;             \
    F##Name = Value;                          \
    Change();                                 \
  }

// Which properties of an item the user may edit, and which are stored and applied.
class TButtonProperties : public TPersistent {
  RK4T_CLASS(TButtonProperties, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  RK4T_CUSTOMIZER_SWITCH(Caption)
  RK4T_CUSTOMIZER_SWITCH(ShowCaption)
  RK4T_CUSTOMIZER_SWITCH(Visible)
  RK4T_CUSTOMIZER_SWITCH(Hint)
  RK4T_CUSTOMIZER_SWITCH(Glyph)
  bool Any() const { return FCaption || FShowCaption || FVisible || FHint || FGlyph; }
  TNotifyEvent OnChange;
  RK4T_PROPERTY(Caption).Default(true);
  RK4T_PROPERTY(ShowCaption).Default(true);
  RK4T_PROPERTY(Visible).Default(false);
  RK4T_PROPERTY(Hint).Default(true);
  RK4T_PROPERTY(Glyph).Default(true);

 private:
  void Change() {
    if (OnChange) OnChange(this);
  }
  bool FCaption = true, FShowCaption = true, FVisible = false, FHint = true, FGlyph = true;
};

// Which editing operations the dialog offers.
class TCustomizedOptions : public TPersistent {
  RK4T_CLASS(TCustomizedOptions, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  RK4T_CUSTOMIZER_SWITCH(AddButton)
  RK4T_CUSTOMIZER_SWITCH(ReOrder)
  RK4T_CUSTOMIZER_SWITCH(Delete)
  RK4T_CUSTOMIZER_SWITCH(DeleteAll)
  RK4T_CUSTOMIZER_SWITCH(AddSeparator)
  TNotifyEvent OnChange;
  RK4T_PROPERTY(AddButton).Default(true);
  RK4T_PROPERTY(ReOrder).Default(true);
  RK4T_PROPERTY(Delete).Default(true);
  RK4T_PROPERTY(DeleteAll).Default(false);
  RK4T_PROPERTY(AddSeparator).Default(true);

 private:
  void Change() {
    if (OnChange) OnChange(this);
  }
  bool FAddButton = true, FReOrder = true, FDelete = true, FDeleteAll = false, FAddSeparator = true;
};

#define RK4T_DIALOG_TEXT(Name, Text)                              \
 public:                                                          \
  AnsiString Get##Name() const { return F##Name; }                \
  void Set##Name(const AnsiString& Value) { F##Name = Value; }    \
                                                                  \
 private:                                                         \
  AnsiString F##Name = Text;                                      \
                                                                  \
 public:                                                          \
  RK4T_PROPERTY(Name).Default(AnsiString(Text));

// The dialogs' texts and switches.
class TDialogSettings : public TPersistent {
  RK4T_CLASS(TDialogSettings, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  RK4T_DIALOG_TEXT(Caption, "Customizer")
  RK4T_DIALOG_TEXT(ToolBarLabel, "ToolBar Items:")
  RK4T_DIALOG_TEXT(CommandLabel, "Commands")
  RK4T_DIALOG_TEXT(CaptionLabel, "Caption")
  RK4T_DIALOG_TEXT(GlyphPosLabel, "Glyph Position")
  RK4T_DIALOG_TEXT(LargeIconCheck, "Large Icon")
  RK4T_DIALOG_TEXT(TopHint, "Move to Top")
  RK4T_DIALOG_TEXT(UpHint, "Move Up")
  RK4T_DIALOG_TEXT(DownHint, "Move Down")
  RK4T_DIALOG_TEXT(BottomHint, "Move to Bottom")
  RK4T_DIALOG_TEXT(AddHint, "Add Item")
  RK4T_DIALOG_TEXT(AddSeparatorHint, "Add Separator")
  RK4T_DIALOG_TEXT(DeleteHint, "Delete Item")
  RK4T_DIALOG_TEXT(DeleteAllHint, "Delete All")
  RK4T_DIALOG_TEXT(EditHint, "Edit Item")
  RK4T_DIALOG_TEXT(ButtonEditCaption, "Customize Button")
  RK4T_DIALOG_TEXT(ButtonEditCaptionLabel, "Caption")
  RK4T_DIALOG_TEXT(ButtonEditHintLabel, "Hint")
  RK4T_DIALOG_TEXT(ButtonEditIconLabel, "Icon")
  RK4T_DIALOG_TEXT(ButtonEditCaptionCheck, "Show Caption")
  RK4T_DIALOG_TEXT(ButtonEditVisibleCheck, "Visible")
  RK4T_DIALOG_TEXT(Customize, "Customize")

 public:
  bool GetEditCaption() const { return FEditCaption; }
  void SetEditCaption(bool Value) { FEditCaption = Value; }
  bool GetEditGlyphPosition() const { return FEditGlyphPosition; }
  void SetEditGlyphPosition(bool Value) { FEditGlyphPosition = Value; }
  bool GetLargeIcon() const { return FLargeIcon; }
  void SetLargeIcon(bool Value) { FLargeIcon = Value; }
  bool GetEditGlyph() const { return FEditGlyph; }
  void SetEditGlyph(bool Value) { FEditGlyph = Value; }
  RK4T_PROPERTY(EditCaption).Default(true);
  RK4T_PROPERTY(EditGlyphPosition).Default(true);
  RK4T_PROPERTY(LargeIcon).Default(false);
  RK4T_PROPERTY(EditGlyph).Default(true);

 private:
  bool FEditCaption = true, FEditGlyphPosition = true, FLargeIcon = false, FEditGlyph = true;
};

// The dialog's record of one entry of its item list.
class TATBItemProp : public TObject {
  RK4T_CLASS(TATBItemProp, TObject)
 public:
  TControl* ATBItem = nullptr;  // nil for an entry added in the dialog
  bool CustomizerCreated = false;
  bool IsGlowButton = false;
  int ImageIndex = -1;
  bool ForceImageIndex = false;
  AnsiString Caption;
  bool ShowCaption = false;
  AnsiString Hint;
  bool Visible = true;
  int CommandID = -1;
  // The component name a new entry's control will bear (unique on the toolbar and in the dialog).
  AnsiString ComponentName;
  bool GetIsSeparator() const { return FIsSeparator; }
  void SetIsSeparator(bool Value) { FIsSeparator = Value; }
  bool GetIsATBButton() const { return FIsATBButton; }
  void SetIsATBButton(bool Value) { FIsATBButton = Value; }
  // A toolbar or glow button, on the toolbar or new.
  bool StandsForButton() const;

 private:
  bool FIsSeparator = false;
  bool FIsATBButton = false;
};

using TCustomizerCanShowEvent = std::function<void(TObject* Sender, int& X, int& Y, bool& CanShow)>;

class TAdvToolBarCustomizer : public TComponent {
  RK4T_CLASS(TAdvToolBarCustomizer, TComponent)
 public:
  explicit TAdvToolBarCustomizer(TComponent* AOwner);
  ~TAdvToolBarCustomizer() override;
  void Assign(const TPersistent* Source) override;

  TAdvCustomToolBar* GetAdvToolBar() const { return FAdvToolBar; }
  void SetAdvToolBar(TAdvCustomToolBar* Value);
  TATBCommands* GetCommands() const { return FCommands.get(); }
  void SetCommands(TATBCommands* Value) { FCommands->Assign(Value); }
  TButtonProperties* GetButtonProperties() const { return FButtonProperties.get(); }
  void SetButtonProperties(TButtonProperties* Value) { FButtonProperties->Assign(Value); }
  TCustomizedOptions* GetOptions() const { return FOptions.get(); }
  void SetOptions(TCustomizedOptions* Value) { FOptions->Assign(Value); }
  TDialogSettings* GetDialogSettings() const { return FDialogSettings.get(); }
  void SetDialogSettings(TDialogSettings* Value) { FDialogSettings->Assign(Value); }
  bool GetEnablePersistence() const { return FEnablePersistence; }
  void SetEnablePersistence(bool Value) { FEnablePersistence = Value; }
  AnsiString GetFileName() const { return FFileName; }
  void SetFileName(const AnsiString& Value) { FFileName = Value; }
  TCustomImageList* GetLargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* GetSmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  // Controls the applied arrangement took off the toolbar, detached and kept.
  const std::vector<TControl*>& RemovedControls() const { return FRemovedControls; }

  void ShowCustomizer();
  void SaveInitialState();
  void UpdateAdvToolBar();
  void ResetToolBar();
  TControl* GetCtrl(const AnsiString& Name) const;
  void InitializeWindow() {}

  // The INI store of one operation: the file, or with persistence off the store in memory; nil
  // when there is none (no file name, design time).
  TCustomIniFile* OpenStore(std::unique_ptr<TIniFile>& Holder);
  // The file the name stands for: a leading ".\" is the working folder.
  AnsiString StorePath() const;
  // A component name for a new item: the caption's Latin letters, digits and underscores (Stem when
  // only underscores are left or it would start with a digit), with the smallest counter free on
  // the toolbar and not among Taken.
  AnsiString NewItemName(const AnsiString& Caption, const AnsiString& Stem,
                         const std::vector<AnsiString>& Taken) const;

  TNotifyEvent OnBeforeDisplay;
  TNotifyEvent OnAfterPost;
  TCustomizerCanShowEvent OnCanShow;

  RK4T_PROPERTY(AdvToolBar);
  RK4T_PROPERTY(Commands);
  RK4T_PROPERTY(ButtonProperties);
  RK4T_PROPERTY(Options);
  RK4T_PROPERTY(DialogSettings);
  RK4T_PROPERTY(EnablePersistence).Default(true);
  RK4T_PROPERTY(FileName).Default(AnsiString(".\\untitled.ini"));
  RK4T_PROPERTY(LargeImages);
  RK4T_PROPERTY(SmallImages);
  RK4T_EVENT(OnBeforeDisplay);
  RK4T_EVENT(OnAfterPost);
  RK4T_EVENT(OnCanShow);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void OnCommandsChange(TObject*) {}
  void OnButtonPropChange(TObject*) {}
  void OnOptionsChange(TObject*) {}
  void Detach(TControl* Control);
  void PlaceInOrder(const std::vector<TControl*>& Order, bool GlowLayoutToo, int GlyphPosition, bool SetGlyphPos);
  void ApplyImages(int Large);
  TControl* CreateItem(const AnsiString& Name, const AnsiString& Class);

  TAdvCustomToolBar* FAdvToolBar = nullptr;
  std::unique_ptr<TATBCommands> FCommands;
  std::unique_ptr<TButtonProperties> FButtonProperties;
  std::unique_ptr<TCustomizedOptions> FOptions;
  std::unique_ptr<TDialogSettings> FDialogSettings;
  bool FEnablePersistence = true;
  AnsiString FFileName = ".\\untitled.ini";
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  std::vector<TControl*> FRemovedControls;
  std::vector<TControl*> FCreatedControls;  // made by the applied arrangement, freed by a reset
  std::unique_ptr<TMemIniFile> FMemoryStore;  // with persistence off
};
