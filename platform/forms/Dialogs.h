#pragma once
// File dialogs of our own (a modal form with the folder path, the folder's list filtered by the
// file types, the file-name edit) and the one-line input queries.
// - Every name on disk is listed readably: UTF-8 names as they are, other names byte by byte in
//   the 8-bit code page; a name picked from the list is chosen as it is on disk, even when it holds
//   "?" or "*" or characters the code page lacks.
// - A typed name is the listed file spelled so on disk, else the one that reads so; only a name
//   with "*" or "?" that is neither filters the list. The name edit edits a letter the code page
//   lacks as one letter (StdEdits.h).
// - FileName is the choice as the file is named: a letter the code page lacks is held
//   (CodePage.h), so every file routine given FileName reaches that file, never a "J?rgen" beside
//   it; OsFileName is the same name as the system spells it. A choice whose name is not UTF-8 (a
//   file named in another code page) has no such 8-bit text: it is refused with a warning.
#include <string>
#include <vector>

#include "platform/forms/Forms.h"

class TComboBox;
class TListBox;
class TEdit;

RK4T_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
          ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
          ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
          ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden)
using TOpenOptions = Set<TOpenOption, 32>;

class TCommonDialog : public TComponent {
  RK4T_CLASS(TCommonDialog, TComponent)
 public:
  using TComponent::TComponent;
  virtual bool Execute() = 0;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;
};

class TOpenDialog : public TCommonDialog {
  RK4T_CLASS(TOpenDialog, TCommonDialog)
 public:
  explicit TOpenDialog(TComponent* AOwner);
  // Shows the dialog modally; true when a name was chosen (FileName holds it, with its folder).
  bool Execute() override;

  AnsiString GetFileName() const { return FFileName; }
  void SetFileName(const AnsiString& Value) {
    FFileName = Value;
    FOsFileName.clear();
  }
  AnsiString FileName() const { return FFileName; }
  // The chosen name as the system spells it, byte for byte (FileName gives the system the same).
  // Without a choice from the dialog: FileName as the system sees it.
  std::string OsFileName() const;
  AnsiString GetFilter() const { return FFilter; }
  void SetFilter(const AnsiString& Value) { FFilter = Value; }
  int GetFilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  AnsiString GetDefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const AnsiString& Value);
  AnsiString GetInitialDir() const { return FInitialDir; }
  void SetInitialDir(const AnsiString& Value) { FInitialDir = Value; }
  AnsiString GetTitle() const { return FTitle; }
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  TOpenOptions GetOptions() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  TStrings* Files() const { return FFiles.get(); }

  // The (description, masks) pairs of Filter: "Двоичные (*.bin)|*.bin|Все|*.*".
  static std::vector<std::pair<AnsiString, AnsiString>> ParseFilter(const AnsiString& Filter);
  // Whether a file name matches masks such as "*.bin;*.dat" (without regard to case).
  static bool MatchesMask(const AnsiString& Name, const AnsiString& Masks);
  // The form shown while Execute runs, for tests and keyboard hooks; null otherwise.
  TForm* DialogForm() const { return FForm; }

  TNotifyEvent OnCanClose;  // unused; kept for form resources
  TNotifyEvent OnFolderChange;
  TNotifyEvent OnTypeChange;

  RK4T_PROPERTY(DefaultExt);
  RK4T_PROPERTY(FileName);
  RK4T_PROPERTY(Filter);
  RK4T_PROPERTY(FilterIndex).Default(1);
  RK4T_PROPERTY(InitialDir);
  RK4T_PROPERTY(Options).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  RK4T_PROPERTY(Title);

 protected:
  virtual bool IsSave() const { return false; }
  virtual AnsiString DefaultTitle() const;
  virtual AnsiString OkCaption() const;

 private:
  friend class TFileDialogForm;
  AnsiString FFileName, FFilter, FDefaultExt, FInitialDir, FTitle;
  std::string FOsFileName;  // set by the dialog beside FFileName
  int FFilterIndex = 1;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
  std::unique_ptr<TStrings> FFiles;
  TForm* FForm = nullptr;
};

class TSaveDialog : public TOpenDialog {
  RK4T_CLASS(TSaveDialog, TOpenDialog)
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool IsSave() const override { return true; }
  AnsiString DefaultTitle() const override;
  AnsiString OkCaption() const override;
};

// Asks for one line of text; true (and Value changed) when the user confirmed.
bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value);
AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault);
