#include "platform/forms/Dialogs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"

namespace {

bool WildMatch(const char* p, const char* s) {
  // Iterative "*" and "?" matching with one back-track point.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*p == '?' || *p == *s) {
      ++p;
      ++s;
    } else if (*p == '*') {
      star = p++;
      resume = s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

// Paths here are as the system spells them (bytes, UTF-8 as a rule), so that any name on disk can
// be entered and chosen; the 8-bit text is made only for showing and for the dialog's result.
std::string ParentFolder(const std::string& dir) {
  if (dir.size() <= 1) return "/";
  std::string d = dir;
  if (d.back() == '/') d.pop_back();
  auto slash = d.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return d.substr(0, slash);
}

std::string NoTrailingSlash(std::string d) {
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

std::string JoinOs(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsDirOs(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool IsFileOs(const std::string& path) {
  std::error_code ec;
  auto st = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

// A typed relative name as the system spells it ("\\" separates folders as "/" does).
std::string OsRelative(const AnsiString& name) {
  std::string r = AnsiToOsName(name);
  std::replace(r.begin(), r.end(), '\\', '/');
  return r;
}

// How a name from the disk reads: UTF-8 as it is; other bytes (a name written in the 8-bit code
// page, say) each as the code page's character.
WideString ShownName(const std::string& os) { return IsValidUtf8(os) ? Utf8ToWide(os) : AnsiToWide(os); }

// The 8-bit text of a path, each level read on its own (a folder in UTF-8 may hold a file that is not).
AnsiString ShownPath(const std::string& os) {
  AnsiString r;
  std::size_t start = 0;
  while (start <= os.size()) {
    auto slash = os.find('/', start);
    if (slash == std::string::npos) slash = os.size();
    if (start > 0) r += '/';
    r += WideToAnsi(ShownName(os.substr(start, slash - start)));
    start = slash + 1;
  }
  return r;
}

// A name of the folder's list: the bytes on disk beside the text shown for them.
struct FileEntry {
  std::string os;
  WideString shown;
  AnsiString name;  // the list's 8-bit text: "?" for characters the code page lacks
  AnsiString held;  // the name held whole (CodePage.h); empty when it is not UTF-8
  bool dir = false;
  // What the name edit shows for it: held as it is named, where it can be.
  const AnsiString& Edited() const { return held.empty() ? name : held; }
};

FileEntry EntryOf(std::string os, bool dir) {
  FileEntry e;
  e.os = std::move(os);
  e.shown = ShownName(e.os);
  e.name = WideToAnsi(e.shown);
  e.held = OsNameToAnsi(e.os).value_or(AnsiString());
  e.dir = dir;
  return e;
}

}  // namespace

// The form of the file dialogs.
class TFileDialogForm : public TForm {
 public:
  TFileDialogForm(TComponent* AOwner, TOpenDialog* Dialog) : TForm(AOwner), FDialog(Dialog) {}

  void Build() {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetCaption(FDialog->FTitle.empty() ? FDialog->DefaultTitle() : FDialog->FTitle);
    SetClientWidth(470);
    SetClientHeight(330);
    auto label = [&](const AnsiString& text, int x, int y, TWinControl* focus) {
      auto* l = new TLabel(this);
      l->SetCaption(text);
      l->SetBounds(x, y, 90, 16);
      l->SetParent(this);
      l->SetFocusControl(focus);
    };
    FolderCombo = new TComboBox(this);
    FolderCombo->SetName("FolderCombo");
    FolderCombo->SetStyle(csDropDownList);
    FolderCombo->SetBounds(90, 8, 286, 21);
    FolderCombo->SetParent(this);
    FolderCombo->OnChange = [this](TObject*) {
      int i = FolderCombo->ItemIndex();
      if (i >= 0 && i < static_cast<int>(FLevels.size())) Enter(FLevels[i]);
    };
    label("&Папка:"_a, 8, 11, FolderCombo);
    UpButton = new TButton(this);
    UpButton->SetName("UpButton");
    UpButton->SetCaption("&Вверх"_a);
    UpButton->SetBounds(386, 7, 76, 23);
    UpButton->SetParent(this);
    UpButton->OnClick = [this](TObject*) { Enter(ParentFolder(FFolder)); };
    List = new TListBox(this);
    List->SetName("FileList");
    List->SetBounds(8, 38, 454, 200);
    List->SetParent(this);
    // Drawn from the names as they read, whatever the code page holds of them.
    List->SetStyle(lbOwnerDrawFixed);
    List->OnDrawItem = [this](TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
      if (Index < 0 || Index >= static_cast<int>(FEntries.size())) return;
      const FileEntry& e = FEntries[Index];
      TCanvas* c = List->Canvas();
      c->TextRectW(Rect, Rect.left + 2, Rect.top, e.dir ? u"[" + e.shown + u"]" : e.shown);
      if (State.Contains(odFocused)) c->DrawFocusRect(Rect);
    };
    List->OnClick = [this](TObject*) {
      int i = List->ItemIndex();
      if (i >= 0 && i < static_cast<int>(FEntries.size()) && !FEntries[i].dir) Pick(i);
    };
    List->OnDblClick = [this](TObject*) { OpenSelected(); };
    List->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_BACK) {
        Enter(ParentFolder(FFolder));
        Key = 0;
      }
    };
    NameEdit = new TEdit(this);
    NameEdit->SetName("FileNameEdit");
    NameEdit->SetBounds(90, 250, 286, 21);
    NameEdit->SetParent(this);
    label("&Имя файла:"_a, 8, 253, NameEdit);
    TypeCombo = new TComboBox(this);
    TypeCombo->SetName("TypeCombo");
    TypeCombo->SetStyle(csDropDownList);
    TypeCombo->SetBounds(90, 282, 286, 21);
    TypeCombo->SetParent(this);
    TypeCombo->OnChange = [this](TObject*) {
      FMask.clear();
      Refresh();
    };
    label("&Тип файла:"_a, 8, 285, TypeCombo);
    OkButton = new TButton(this);
    OkButton->SetName("OkButton");
    OkButton->SetCaption(FDialog->OkCaption());
    OkButton->SetBounds(386, 249, 76, 25);
    OkButton->SetParent(this);
    OkButton->SetDefault(true);
    OkButton->OnClick = [this](TObject*) { TryAccept(); };
    auto* cancel = new TButton(this);
    cancel->SetName("CancelButton");
    cancel->SetCaption("Отмена"_a);
    cancel->SetBounds(386, 281, 76, 25);
    cancel->SetParent(this);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);

    FFilters = TOpenDialog::ParseFilter(FDialog->FFilter);
    for (auto& f : FFilters) TypeCombo->Items()->Add(f.first);
    if (!FFilters.empty())
      TypeCombo->SetItemIndex(std::clamp(FDialog->FFilterIndex, 1, static_cast<int>(FFilters.size())) - 1);

    AnsiString start;
    AnsiString given = FDialog->FFileName;
    AnsiString givenDir = ExtractFilePath(given);
    if (!givenDir.empty() && DirectoryExists(givenDir)) start = ExpandFileName(givenDir);
    else if (!FDialog->FInitialDir.empty() && DirectoryExists(FDialog->FInitialDir)) start = ExpandFileName(FDialog->FInitialDir);
    else start = WorkingFolder();
    NameEdit->SetText(ExtractFileName(given));
    Enter(OsPath(start));
    SetActiveControl(NameEdit);
  }

  // The folder shown, as the system spells it.
  const std::string& Folder() const { return FFolder; }

  void Enter(const std::string& Dir) {
    std::string d = NoTrailingSlash(Dir);
    if (!IsDirOs(d)) return;
    FFolder = d;
    FLevels.clear();
    for (std::string p = d;; p = ParentFolder(p)) {
      FLevels.insert(FLevels.begin(), p);
      if (p == "/") break;
    }
    FolderCombo->OnChange.swap(FFolderChange);
    FolderCombo->Items()->Clear();
    for (std::size_t i = 0; i < FLevels.size(); ++i) {
      AnsiString name = i == 0 ? AnsiString("/") : ShownPath(FLevels[i].substr(FLevels[i].rfind('/') + 1));
      FolderCombo->Items()->Add(AnsiString(i * 2, ' ') + name);
    }
    FolderCombo->SetItemIndex(static_cast<int>(FLevels.size()) - 1);
    FolderCombo->OnChange.swap(FFolderChange);
    Refresh();
    if (FDialog->OnFolderChange) FDialog->OnFolderChange(FDialog);
  }

  void Refresh() {
    FEntries.clear();
    FPicked = -1;
    AnsiString masks = !FMask.empty() ? FMask
                       : TypeCombo->ItemIndex() >= 0 && TypeCombo->ItemIndex() < static_cast<int>(FFilters.size())
                           ? FFilters[TypeCombo->ItemIndex()].second
                           : AnsiString("*");
    std::vector<FileEntry> dirs, files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(FFolder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string os = it->path().filename().string();
      if (os.empty() || os[0] == '.') continue;
      std::error_code e2;
      bool dir = it->is_directory(e2);
      FileEntry e = EntryOf(std::move(os), dir);
      if (dir) dirs.push_back(std::move(e));
      else if (TOpenDialog::MatchesMask(e.name, masks)) files.push_back(std::move(e));
    }
    auto byName = [](const FileEntry& a, const FileEntry& b) {
      int c = AnsiCompareText(a.name, b.name);
      return c != 0 ? c < 0 : a.os < b.os;
    };
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    List->Items()->BeginUpdate();
    List->Items()->Clear();
    for (auto* group : {&dirs, &files})
      for (FileEntry& e : *group) {
        List->Items()->Add(e.dir ? "[" + e.name + "]" : e.name);
        FEntries.push_back(std::move(e));
      }
    List->Items()->EndUpdate();
  }

  // A file of the list goes into the name edit (held as it is named, where it can be); while the
  // edit keeps its text, that file is meant.
  void Pick(int Index) {
    NameEdit->SetText(FEntries[Index].Edited());
    FPicked = Index;
  }

  void OpenSelected() {
    int i = List->ItemIndex();
    if (i < 0 || i >= static_cast<int>(FEntries.size())) return;
    if (FEntries[i].dir) {
      Enter(JoinOs(FFolder, FEntries[i].os));
      return;
    }
    Pick(i);
    TryAccept();
  }

  // The listed entry a name stands for: the one picked while the edit still shows it, else the one
  // spelled so on disk, else one that reads as typed (a name on disk in the 8-bit code page).
  const FileEntry* EntryNamed(const AnsiString& name) const {
    if (FPicked >= 0 && FPicked < static_cast<int>(FEntries.size()) && FEntries[FPicked].Edited() == name)
      return &FEntries[FPicked];
    std::string os = AnsiToOsName(name);
    for (const FileEntry& e : FEntries)
      if (e.os == os) return &e;
    WideString typed = AnsiToWide(name);
    for (const FileEntry& e : FEntries)
      if (e.shown == typed) return &e;
    return nullptr;
  }

  void TryAccept() {
    // Enter on a folder of the list opens it.
    if (List->Focused()) {
      int i = List->ItemIndex();
      if (i >= 0 && i < static_cast<int>(FEntries.size()) && FEntries[i].dir) {
        OpenSelected();
        return;
      }
    }
    AnsiString name = Trim(NameEdit->Text());
    if (name.empty()) return;
    // A piece of a letter the code page lacks would reach the system as a control character.
    if (!HeldCharsWhole(name)) {
      MessageDlg("Имя файла содержит обрывок символа (байт 0x98). Исправьте имя."_a, mtWarning, TMsgDlgButtons{mbOK}, 0);
      return;
    }
    std::string full;
    const FileEntry* entry = EntryNamed(name);
    if (entry) {
      full = JoinOs(FFolder, entry->os);
      if (entry->dir) {
        Enter(full);
        NameEdit->SetText("");
        return;
      }
    } else {
      // A name with wildcards that names no file filters the list.
      if (name.find_first_of("*?") != AnsiString::npos) {
        FMask = name;
        Refresh();
        return;
      }
      full = name[0] == '/' || name[0] == '\\' ? OsPath(name) : JoinOs(FFolder, OsRelative(name));
      if (IsDirOs(full)) {
        Enter(full);
        NameEdit->SetText("");
        return;
      }
      std::string base = full.substr(full.rfind('/') + 1);
      if (!FDialog->FDefaultExt.empty() && base.find('.') == std::string::npos)
        full += "." + AnsiToOsName(FDialog->FDefaultExt);
    }
    std::string folder = ParentFolder(full);
    AnsiString shownFile = ShownPath(full.substr(full.rfind('/') + 1));
    TOpenOptions o = FDialog->FOptions;
    if ((o.Contains(ofPathMustExist) || FDialog->IsSave()) && !IsDirOs(folder)) {
      MessageDlg(Format("Путь \"%s\" не существует.\nПроверьте правильность пути."_a, {ShownPath(folder)}),
                 mtWarning, TMsgDlgButtons{mbOK}, 0);
      return;
    }
    if (o.Contains(ofFileMustExist) && !IsFileOs(full)) {
      MessageDlg(Format("Файл \"%s\" не найден.\nПроверьте правильность имени файла."_a, {shownFile}), mtWarning,
                 TMsgDlgButtons{mbOK}, 0);
      return;
    }
    if (FDialog->IsSave() && o.Contains(ofOverwritePrompt) && IsFileOs(full)) {
      if (MessageDlg(Format("Файл \"%s\" уже существует.\nЗаменить его?"_a, {shownFile}), mtWarning,
                     TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        return;
    }
    // The name goes to the caller as the file is named; one the 8-bit text cannot hold (not UTF-8)
    // would name another file, and is refused.
    const std::optional<AnsiString> held = OsNameToAnsi(full);
    if (!held) {
      MessageDlg(Format("Имя \"%s\" записано не в UTF-8: программа не может работать с таким файлом.\n"
                        "Переименуйте его или выберите другой файл."_a, {ShownPath(full)}),
                 mtWarning, TMsgDlgButtons{mbOK}, 0);
      return;
    }
    FDialog->FFileName = *held;
    FDialog->FOsFileName = full;
    SetModalResult(mrOk);
  }

  TComboBox* FolderCombo = nullptr;
  TComboBox* TypeCombo = nullptr;
  TButton* UpButton = nullptr;
  TButton* OkButton = nullptr;
  TListBox* List = nullptr;
  TEdit* NameEdit = nullptr;

 private:
  TOpenDialog* FDialog;
  std::string FFolder;
  AnsiString FMask;
  std::vector<std::string> FLevels;
  std::vector<FileEntry> FEntries;
  int FPicked = -1;  // the entry put into the name edit from the list
  std::vector<std::pair<AnsiString, AnsiString>> FFilters;
  TNotifyEvent FFolderChange;
};

// ---- TOpenDialog -----------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {
  RegisterFormsClasses();
}

void TOpenDialog::SetDefaultExt(const AnsiString& Value) {
  // Stored without its dot, as the class library keeps it.
  FDefaultExt = !Value.empty() && Value[0] == '.' ? Value.substr(1) : Value;
}

std::string TOpenDialog::OsFileName() const {
  if (!FOsFileName.empty()) return FOsFileName;
  return FFileName.empty() ? std::string() : OsPath(FFileName);
}

AnsiString TOpenDialog::DefaultTitle() const { return "Открыть"_a; }
AnsiString TOpenDialog::OkCaption() const { return "&Открыть"_a; }
AnsiString TSaveDialog::DefaultTitle() const { return "Сохранить как"_a; }
AnsiString TSaveDialog::OkCaption() const { return "&Сохранить"_a; }

std::vector<std::pair<AnsiString, AnsiString>> TOpenDialog::ParseFilter(const AnsiString& Filter) {
  std::vector<std::pair<AnsiString, AnsiString>> r;
  std::vector<AnsiString> parts;
  std::size_t start = 0;
  while (start <= Filter.size()) {
    auto bar = Filter.find('|', start);
    if (bar == AnsiString::npos) bar = Filter.size();
    parts.push_back(Filter.substr(start, bar - start));
    start = bar + 1;
  }
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty() || !parts[i + 1].empty()) r.emplace_back(parts[i], parts[i + 1].empty() ? AnsiString("*") : parts[i + 1]);
  if (r.empty() && !Filter.empty() && Filter.find('|') == AnsiString::npos) r.emplace_back(Filter, Filter);
  return r;
}

bool TOpenDialog::MatchesMask(const AnsiString& Name, const AnsiString& Masks) {
  AnsiString upper = AnsiUpperCase(Name);
  std::size_t start = 0;
  while (start <= Masks.size()) {
    auto semi = Masks.find(';', start);
    if (semi == AnsiString::npos) semi = Masks.size();
    AnsiString mask = AnsiUpperCase(Trim(Masks.substr(start, semi - start)));
    start = semi + 1;
    if (mask.empty()) continue;
    if (mask == "*.*" || mask == "*") return true;
    if (WildMatch(mask.c_str(), upper.c_str())) return true;
  }
  return false;
}

bool TOpenDialog::Execute() {
  auto* form = new TFileDialogForm(nullptr, this);
  std::unique_ptr<TFileDialogForm> holder(form);
  form->AfterConstruction();
  form->Build();
  FForm = form;
  struct Clear {
    TForm*& f;
    ~Clear() { f = nullptr; }
  } clear{FForm};
  if (OnShow) OnShow(this);
  int r = form->ShowModal();
  if (form->TypeCombo->ItemIndex() >= 0) FFilterIndex = form->TypeCombo->ItemIndex() + 1;
  if (OnClose) OnClose(this);
  FFiles->Clear();
  if (r != mrOk) return false;
  FFiles->Add(FFileName);
  return true;
}

// ---- input queries ---------------------------------------------------------------------------------

bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value) {
  std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(ACaption);
  form->SetClientWidth(300);
  form->SetClientHeight(100);
  auto* prompt = new TLabel(form.get());
  prompt->SetCaption(APrompt);
  prompt->SetBounds(8, 8, 284, 16);
  prompt->SetParent(form.get());
  auto* edit = new TEdit(form.get());
  edit->SetName("Edit");
  edit->SetBounds(8, 28, 284, 21);
  edit->SetParent(form.get());
  edit->SetText(Value);
  edit->SelectAll();
  prompt->SetFocusControl(edit);
  auto* ok = new TButton(form.get());
  ok->SetName("OK");
  ok->SetCaption("ОК"_a);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  ok->SetBounds(136, 64, 75, 25);
  ok->SetParent(form.get());
  auto* cancel = new TButton(form.get());
  cancel->SetName("Cancel");
  cancel->SetCaption("Отмена"_a);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  cancel->SetBounds(217, 64, 75, 25);
  cancel->SetParent(form.get());
  form->SetActiveControl(edit);
  if (form->ShowModal() != mrOk) return false;
  Value = edit->Text();
  return true;
}

AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault) {
  AnsiString value = ADefault;
  InputQuery(ACaption, APrompt, value);
  return value;
}

RK4T_PUBLISHED(TCommonDialog)
RK4T_PUBLISHED(TOpenDialog)
RK4T_PUBLISHED(TSaveDialog)
