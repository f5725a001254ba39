// The input query dialog of the enhanced edit.
#include "widgets/editors/AdvInputQuery.h"

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"

namespace {

// Returns a reference, so that Running can set and clear the pointer through it; null means no
// query is running.
TForm*& RunningForm() {
  static TForm* form = nullptr;
  return form;
}

// n * a / b, rounded as the dialog-unit conversion rounds.
int MulDivUnits(int n, int a, int b) {
  if (b == 0) return -1;
  // The product is taken in 64 bits so that it cannot overflow, and halves round away from zero:
  // 50 units at a width of 7 are 350 / 4 = 87.5, which gives 88.
  const long long p = static_cast<long long>(n) * a;
  return static_cast<int>(p >= 0 ? (p + b / 2) / b : (p - b / 2) / b);
}

}  // namespace

TForm* AdvInputQueryForm() { return RunningForm(); }

bool AdvInputQuery(TAdvEditType EditType, const TQueryParams* Params, const AnsiString& ACaption,
                   const AnsiString& APrompt, AnsiString& Value) {
  std::unique_ptr<TForm> form(CreateForm<TForm>(Application));
  // The canvas needs the form's font before the letters are measured, or all sizes below would
  // follow another font.
  form->Canvas()->Font()->Assign(form->GetFont());
  const AnsiString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const TSize extent = form->Canvas()->TextExtent(letters);
  const int cx = extent.cx / 52, cy = extent.cy;
  auto X = [&](int n) { return MulDivUnits(n, cx, 4); };
  auto Y = [&](int n) { return MulDivUnits(n, cy, 8); };
  form->SetBorderStyle(bsDialog);
  form->SetCaption(ACaption);
  form->SetClientWidth(X(180));
  form->SetClientHeight(Y(63));
  form->SetPosition(poScreenCenter);

  auto* prompt = new TLabel(form.get());
  prompt->SetParent(form.get());
  prompt->SetAutoSize(true);
  prompt->SetLeft(X(8));
  prompt->SetTop(Y(8));
  prompt->SetCaption(APrompt);

  auto* edit = new TAdvEdit(form.get());
  edit->SetName("Edit");
  edit->SetParent(form.get());
  edit->SetLeft(prompt->Left());
  edit->SetTop(Y(19));
  edit->SetWidth(X(164));
  edit->SetMaxLength(255);
  edit->SetFocusColor(clNoColor);
  edit->Init();
  edit->KeepDialogKeys = false;
  edit->SetText(Value);
  edit->SelectAll();
  edit->SetEditType(EditType);
  // The edit type is already set here, and must be: SetPrecision ignores types other than string,
  // float and money.
  if (Params) {
    edit->SetPrefix(Params->Prefix);
    edit->SetSuffix(Params->Suffix);
    edit->SetPrecision(Params->Precision);
    edit->SetLengthLimit(Params->LengthLimit);
    edit->SetFlat(Params->Flat);
    if (Params->Flat) edit->SetHeight(edit->Height() - 4);
  }

  auto* ok = new TButton(form.get());
  ok->SetName("OK");
  ok->SetParent(form.get());
  ok->SetCaption("OK");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  // The buttons sit centred: 38 to 88 and 92 to 142 of 180 units leave 38 on either side.
  ok->SetBounds(X(38), Y(41), X(50), Y(14));
  ok->SetTabStop(true);
  auto* cancel = new TButton(form.get());
  cancel->SetName("Cancel");
  cancel->SetParent(form.get());
  cancel->SetCaption("Cancel");
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  cancel->SetBounds(X(92), Y(41), X(50), Y(14));
  cancel->SetTabStop(true);
  form->SetActiveControl(edit);

  // Clears the pointer on every way out, exceptions included. Declared after the form, it is
  // destroyed before it, so AdvInputQueryForm never hands out a deleted form.
  struct Running {
    Running(TForm* f) { RunningForm() = f; }
    ~Running() { RunningForm() = nullptr; }
  } running(form.get());
  if (form->ShowModal() != mrOk) return false;
  // Read while the form still exists, since the edit goes with it.
  Value = edit->GetText();
  return true;
}
