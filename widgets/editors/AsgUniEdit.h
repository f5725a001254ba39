#pragma once
// The Unicode edit, memo and edit with button: the class library's edits on a Unicode window, with
// a UTF-16 Text and SelText; selection, clipboard, undo and keys stay the edit's own.
//
// Behaviour a user can check:
// - Text set or typed with characters beyond the code page ("Ωμέγα ✓ 日本") reads back exactly, also
//   when set before the window exists and after the window is made anew; the 8-bit text is the
//   code-page conversion.
// - SelText is the selected UTF-16 units; setting it replaces the selection (not undoable).
// - The memo is 200 x 100, does not wrap and has no scroll bars when new; changing WordWrap or
//   ScrollBars makes its window anew and keeps its text. Tab and Enter are left to the form.
// - The edit with button behaves as the 8-bit one (F4, the button, EditorEnabled, ReadOnly) and
//   starts empty.
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "widgets/editors/AsgEditBtn.h"
#include "widgets/editors/UniWindow.h"

// The Unicode window and the wide text of an edit, on any edit class.
template <class Base>
class TUniEditOf : public Base {
 public:
  explicit TUniEditOf(TComponent* AOwner) : Base(AOwner) {
    // Our edit keeps its UTF-16 text itself, window or not.
    this->KeepWideText();
    this->GetFont()->SetCharset(255);
  }
  WideString GetUnicodeText() { return GetUniText(this); }
  void SetUnicodeText(const WideString& Value) { SetUniText(this, Value); }
  WideString GetUnicodeSelText() const { return this->GetWideSelText(); }
  void SetUnicodeSelText(const WideString& Value) {
    if (this->HandleAllocated() && IsWindowUnicode(this->Handle()))
      SendMessageW(this->Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    else
      this->SetSelText(WideToAnsi(Value));
  }

 protected:
  HWND CreateWindowFromParams(const TCreateParams& Params) override {
    return CreateUniWindowHandle(this, Params, "EDIT");
  }
  void CreateWindowHandle(const TCreateParams& Params) override {
    Base::CreateWindowHandle(Params);
    AttachUniWindowHandle(this, Params);
  }
};

class TCustomUNIEdit : public TUniEditOf<TCustomEdit> {
  RK4T_CLASS(TCustomUNIEdit, TCustomEdit)
 public:
  using TUniEditOf::TUniEditOf;
};

class TAsgUniEdit : public TCustomUNIEdit {
  RK4T_CLASS(TAsgUniEdit, TCustomUNIEdit)
 public:
  using TCustomUNIEdit::TCustomUNIEdit;
  RK4T_PROPERTY_EX(Text, GetUnicodeText, SetUnicodeText);
};

class TAsgUniCustomMemo : public TCustomUNIEdit {
  RK4T_CLASS(TAsgUniCustomMemo, TCustomUNIEdit)
 public:
  explicit TAsgUniCustomMemo(TComponent* AOwner);
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;

 private:
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = false;
  bool FWantReturns = false;
  bool FWantTabs = false;
};

class TAsgUniMemo : public TAsgUniCustomMemo {
  RK4T_CLASS(TAsgUniMemo, TAsgUniCustomMemo)
 public:
  explicit TAsgUniMemo(TComponent* AOwner);
  RK4T_PROPERTY(ScrollBars).Default(ssNone);
  // New memos do not wrap, yet a resource leaves out only the declared True.
  RK4T_PROPERTY(WordWrap).Default(true);
  RK4T_PROPERTY(AutoSize).Default(false);
  RK4T_PROPERTY_EX(Text, GetUnicodeText, SetUnicodeText);
};

// The edit with button on a Unicode window.
class TAsgUniEditBtn : public TUniEditOf<TAsgEditBtn> {
  RK4T_CLASS(TAsgUniEditBtn, TAsgEditBtn)
 public:
  explicit TAsgUniEditBtn(TComponent* AOwner);
  RK4T_PROPERTY_EX(Text, GetUnicodeText, SetUnicodeText);
};
