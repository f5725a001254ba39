// The enhanced edit: construction, edit types, typed characters, key downs, dialog keys and the
// clipboard.
#include "widgets/editors/AdvEdit.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/Hints.h"
#include "platform/rtl/ShellOpen.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/VersionText.h"

namespace {
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
}  // namespace

TAdvEdit::TAdvEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FFontColor = GetFont()->GetColor();
  FNormalColor = GetColor();
  FPersistence = std::make_unique<TPersistence>();
  FLabelFont = std::make_unique<TFont>();
  FLabelFont->OnChange = [this](TObject*) { LabelFontChange(); };
  FLookup = std::make_unique<TLookupSettings>();
  // At design time both FListWindow and FList stay null. At run time the list is owned by its
  // window, and the window by the edit.
  if (!IsDesigning()) {
    FListWindow = new TListHintWindow(this);
    FListWindow->SetVisible(false);
    FListWindow->SetBounds(0, 0, 0, 0);
    FList = new TListBox(FListWindow);
    FList->SetParent(FListWindow);
    FList->SetAlign(alClient);
    FList->SetStyle(lbOwnerDrawFixed);
    FList->SetItemHeight(12);
    FList->SetCtl3D(false);
    FList->SetBorderStyle(bsNone);
    FList->SetTabStop(true);
    FList->SetTabOrder(0);
    FList->OnKeyPress = [this](TObject* s, char& k) { ListKeyPress(s, k); };
    FList->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { ListMouseUp(s, b, sh, x, y); };
    FList->OnDrawItem = [this](TWinControl*, int index, TRect r, TOwnerDrawState st) {
      TCanvas* c = FList->Canvas();
      c->Brush()->SetColor(st.Contains(odSelected) ? clHighlight : FLookup->GetColor());
      c->Font()->SetColor(st.Contains(odSelected) ? clHighlightText : clWindowText);
      c->FillRect(r);
      c->TextOut(r.left + 2, r.top, FList->Items()->Get(index));
    };
    FListWindow->SetListControl(FList);
  }
}

TAdvEdit::~TAdvEdit() {
  // The window goes while this is still an enhanced edit, so its end saves the value.
  if (HandleAllocated()) DestroyHandle();
  // The label is owned, so it goes with the edit; off its parent first.
  if (FLabel) FLabel->SetParent(nullptr);
  // The handler captures this edit, so it is cut off before the members go and the font cannot
  // call into an edit that is half destroyed.
  FLabelFont->OnChange = nullptr;
}

void TAdvEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLabel) FLabel = nullptr;
  if (Operation == opRemove && AComponent == FListWindow) {
    // The list belongs to the window and goes with it, so both pointers are cleared together.
    FListWindow = nullptr;
    FList = nullptr;
  }
}

AnsiString TAdvEdit::GetVersion() const { return VersionText(GetVersionNr()); }

void TAdvEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Right and centred values: our single-line edit aligns by the style bits alone.
  if (FEditAlign == advedit::eaRight) Params.Style = (Params.Style & ~ES_CENTER) | ES_RIGHT;
  else if (FEditAlign == advedit::eaCenter) Params.Style = (Params.Style & ~ES_RIGHT) | ES_CENTER;
  else Params.Style &= ~(ES_RIGHT | ES_CENTER);
}

void TAdvEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The window follows EditAlign: our edit reads its alignment from the style at creation only
  // when it is set.
  SetAlignment(FEditAlign == advedit::eaRight ? taRightJustify : FEditAlign == advedit::eaCenter ? taCenter : taLeftJustify);
  SetFlatRect(FFlat);
  // A window made again takes the drop target its predecessor had.
  if (FOleDropTarget && !FOleDropTargetAssigned) SetOleDropTarget(true);
}

void TAdvEdit::NudgeWidth() {
  // The text is laid out again for the new style.
  SetBounds(Left(), Top(), Width() + 1, Height());
  SetBounds(Left(), Top(), Width() - 1, Height());
}

void TAdvEdit::SetEditType(TAdvEditType Value) {
  if (FEditType == Value) return;
  FEditType = Value;
  if (Value == etPassword) {
    SetPasswordChar('*');
    // Leaving etPassword later does not turn undo on again; SetCanUndo has to do that.
    FCanUndo = false;
    if (HandleAllocated()) RecreateWnd();
  } else {
    SetPasswordChar(0);
  }
  AnsiString v = GetText();
  advedit::TNumberClass k = advedit::Classify(v);
  // A value that does not fit the new type is replaced by 0. One classified as decimal stays under
  // etFloat but becomes 0 under etNumeric; an integer also passes as hexadecimal.
  switch (Value) {
    case etNumeric: if (k != advedit::ncInteger) SetInt(0); break;
    case etFloat: case etMoney: if (k != advedit::ncInteger && k != advedit::ncDecimal) SetFloat(0); break;
    case etHex: if (k != advedit::ncInteger && k != advedit::ncHex) SetInt(0); break;
    default: break;
  }
  if (IsDesigning() && Value == etFloat && FPrecision == 0) SetPrecision(2);
}

void TAdvEdit::SetEditAlign(TEditAlign Value) {
  if (FEditAlign == Value) return;
  FEditAlign = Value;
  if (HandleAllocated()) RecreateWnd();
  NudgeWidth();
}

void TAdvEdit::SetCanUndo(bool Value) {
  if (FCanUndo == Value) return;
  // A password edit refuses undo whatever the caller asks for.
  FCanUndo = FEditType == etPassword ? false : Value;
  if (HandleAllocated()) RecreateWnd();
  NudgeWidth();
}

void TAdvEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press inside the selection may start a drag: the selection stays until the mouse moves or
  // the button comes up.
  if (Button == mbLeft && FOleDropSource && !FLinkLook && !Shift.Contains(ssDouble) && GetSelLength() > 0 &&
      Focused()) {
    const int at = CharFromPos(TPoint(X, Y));
    if (at >= GetSelStart() && at <= GetSelStart() + GetSelLength()) {
      FButtonDown = true;
      // The base does not see this press, since its own handling would collapse the selection
      // before a drag could begin.
      return;
    }
  }
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  // The base runs first, so the press that gives the edit its focus can already open the link.
  // OnURLClick comes before the opening and can prevent it by clearing show.
  if (Button == mbLeft && FLinkLook && FShowURL && Focused()) {
    bool show = true;
    AnsiString url = GetText();
    if (OnURLClick) OnURLClick(this, url, show);
    if (show) ShellOpenLink(url);
  }
}

void TAdvEdit::PostKeyTo(HWND Window, Word Key, bool Up) {
  // Posted, not sent, so the key is handled after the current message is finished. A null window
  // is skipped.
  if (Window) PostMessage(Window, Up ? WM_KEYUP : WM_KEYDOWN, Key, 0);
}

// ---- typed characters -----------------------------------------------------------------------------

bool TAdvEdit::PointIsDecimal() const {
  // From the main keyboard as from the keypad, unless the format settings make it the thousand
  // separator.
  return (FEditType == etFloat || FEditType == etMoney) && FormatSettings.ThousandSeparator != '.';
}

// Caret counts from the start of the whole text, prefix included. With prefix "$" and value "12",
// caret 3 gives "-12" and caret 4; toggling again removes the first character and returns the
// caret to 3. In etNumeric a fully selected value is replaced by a lone "-", the start of a new
// negative number.
void TAdvEdit::ToggleSign(int Caret) {
  AnsiString v = GetText();
  int pre = int(FPrefix.size());
  int sel = GetSelLength();
  int caret;
  if (FEditType == etNumeric && sel > 0 && sel == int(v.size())) {
    v = "-";
    caret = pre + 1;
  } else if (v.find('-') != AnsiString::npos) {
    v.erase(0, 1);
    caret = Caret > pre ? Caret - 1 : pre;
  } else {
    v = "-" + v;
    caret = Caret + 1;
  }
  SetTextDirect(FPrefix + v + FSuffix);
  SetSelStart(caret);
  SetSelLength(0);
  SetModified(true);
}

void TAdvEdit::ClosingSteps() {
  AnsiString v = GetText();
  int pre = int(FPrefix.size());
  // The Tab goes out only when the caret stands exactly FLengthLimit characters behind the prefix
  // with nothing selected, so editing in the middle of a full value does not leave the edit.
  if (FTabOnFullLength && FLengthLimit > 0 && FixedLength(v) - 1 >= FLengthLimit && GetSelLength() == 0 &&
      GetSelStart() - pre == FLengthLimit && HandleAllocated())
    PostKeyTo(Handle(), VK_TAB, false);
  if (TCustomEdit::GetModified()) SetModified(true);
  UpdateLookup();
}

// Decides whether a typed key goes on to the base edit. False means it was dropped or already
// carried out here, for example by moving the caret; WMChar tells the two apart by comparing text
// and selection afterwards. Closing set to false makes WMChar skip ClosingSteps. The checks depend
// on their order, as step 6 changes the selection that the digit count after it reads.
bool TAdvEdit::DecimalRule(char& Key, bool& Closing) {
  const char D = FormatSettings.DecimalSeparator, T = FormatSettings.ThousandSeparator;
  AnsiString v = GetText();
  int pre = int(FPrefix.size());
  int caret = GetSelStart() - pre, selLen = GetSelLength();
  // The range test keeps substr from throwing when the caret stands inside the prefix or behind
  // the value.
  AnsiString sel = caret >= 0 && caret <= int(v.size()) ? v.substr(size_t(caret), size_t(selLen)) : AnsiString();
  bool holdsD = v.find(D) != AnsiString::npos;
  unsigned char k = static_cast<unsigned char>(Key);
  // 1. Only the locale's separators among "," and ".".
  if (FEditType == etFloat && (Key == ',' || Key == '.') && Key != D && Key != T) return false;
  // 2. One decimal separator, and none without decimals.
  if (Key == D) {
    // A separator inside the selection is about to be replaced, so it does not count as a second
    // one. Otherwise the key moves the caret behind the existing separator: in "12.5" with the
    // caret at 1, typing "." puts it at 3.
    if (FEditType == etFloat && sel.find(D) == AnsiString::npos && (holdsD || FPrecision == 0)) {
      Closing = false;
      if (FPrecision > 0 && holdsD) SetSelStart(pre + int(v.find(D)) + 1);
      return false;
    }
    // Here a selection holding the separator makes no exception. With "12.50" fully selected and
    // decimals allowed, the value becomes "0.0" with the caret behind the separator, ready for the
    // fraction.
    if (FEditType == etMoney && (holdsD || FPrecision == 0)) {
      Closing = false;
      if (FPrecision > 0) {
        if (selLen > 0 && selLen == int(v.size())) SetText(AnsiString("0") + D + "0");
        AnsiString now = GetText();
        size_t d = now.find(D);
        if (d != AnsiString::npos) {
          SetSelStart(pre + int(d) + 1);
          SetSelLength(0);
        }
      }
      return false;
    }
  }
  // 3. A second "," outside the selection, unless it is the thousand separator.
  if (FEditType == etFloat && Key == ',' && T != ',') {
    AnsiString outside = v.substr(0, size_t(std::max(caret, 0))) + v.substr(std::min(v.size(), size_t(std::max(caret, 0) + selLen)));
    if (outside.find(',') != AnsiString::npos) {
      Closing = false;
      return false;
    }
  }
  // 4. What a number may hold.
  bool allowed = k == 8 || k == 9 || k == 13 || Key == '-' || IsDigit(Key) || Key == D ||
                 (FEditType == etFloat && (Key == ',' || Key == '.'));
  if (!allowed) return false;
  // 5. Thousand separators stay three digits apart.
  if ((Key == D || Key == T) && v.find(T) != AnsiString::npos) {
    // Each round measures the distance from the caret to one thousand separator, then cuts the
    // text behind it and shifts c to match. In "1,234" caret 5 gives 5 - 1 - 1 = 3 and passes,
    // while caret 4 gives 2 and is refused. In "1,234,567" caret 9 gives 7, then 3; the nearest
    // distance counts, so it passes.
    AnsiString rest = v;
    int c = caret, nearest = 1 << 30;
    for (size_t p = rest.find(T); p != AnsiString::npos; p = rest.find(T)) {
      int sep = int(p);
      int distance = c > sep ? c - sep - 1 : sep - c;
      if (distance < 3) {
        Closing = false;
        return false;
      }
      nearest = std::min(nearest, distance);
      rest = rest.substr(p + 1);
      c -= sep + 1;
    }
    if (nearest > 3) {
      Closing = false;
      return false;
    }
  }
  // 6. A full fraction: a digit overwrites the next one. Backspace and the other control keys
  //    still work there.
  size_t d = v.find(D);
  if (FPrecision > 0 && d != AnsiString::npos && caret > int(d) && int(v.size() - d - 1) >= FPrecision && selLen == 0 &&
      k >= 32) {
    if (!IsDigit(Key) || caret >= int(v.size())) {
      Closing = false;
      return false;
    }
    // Selecting the next digit lets the typed one replace it. With two decimals, "12.34" and the
    // caret before the 3, typing 9 gives "12.94".
    SetSelLength(1);
  }
  // Digits beyond what the value holds exactly would change when it is read or formatted.
  if (IsDigit(Key)) {
    // The selection is read again because step 6 may just have selected a digit; the trial value
    // must replace that digit, not add one.
    const int from = std::clamp(GetSelStart() - pre, 0, int(v.size()));
    AnsiString after = v;
    after.replace(size_t(from), size_t(std::min(GetSelLength(), int(v.size()) - from)), 1, Key);
    if (advedit::ExactDigits(after, FPrecision) > advedit::kExactDigits) {
      Closing = false;
      return false;
    }
  }
  // 7. The decimal separator into an empty value.
  if (Key == D && v.empty() && caret == 0) {
    SetTextDirect(FPrefix + "0" + D + FSuffix);
    SetSelStart(pre + 2);
    SetSelLength(0);
    SetModified(true);
    Closing = false;
    return false;
  }
  // 8. The sign.
  if (Key == '-' && selLen == 0) {
    // Without a selection the minus toggles the sign wherever the caret is. With one it goes on to
    // the base as an ordinary character and replaces the selected text.
    ToggleSign(GetSelStart());
    Closing = false;
    return false;
  }
  return true;
}

// Takes a typed character through the rules common to the edit types, then through the rule of its
// own type, and passes it to the base only when pass is set. Returning early skips the closing
// steps as well. Caret and selection positions include the prefix, while v holds the value alone,
// hence the subtractions of pre.
void TAdvEdit::WMChar(TMessage& Message) {
  char key = static_cast<char>(Message.WParam);
  unsigned char k = static_cast<unsigned char>(key);
  const char D = FormatSettings.DecimalSeparator;
  bool ctrl = CtrlDown();
  AnsiString v = GetText();
  int pre = int(FPrefix.size());
  bool numeric = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
  // 2. Typing over the whole value: its change notification is not a change of the user's.
  if (GetSelLength() == int(v.size()) && !v.empty()) FBlockChange = true;
  // 3, 4. Enter never goes into the text.
  if (k == 13 && ctrl) {
    Message.Result = 1;
    return;
  }
  if (k == 13) {
    char seen = 13;
    // The handler is told of Enter, but what it writes into seen is not used.
    if (OnKeyPress) OnKeyPress(this, seen);
    if (!KeepDialogKeys && Parent() && Parent()->HandleAllocated()) {
      HWND parent = Parent()->Handle();
      PostKeyTo(parent, VK_RETURN, false);
      TCustomForm* form = GetParentForm(this);
      // With key preview the character itself goes to the base; otherwise the parent gets the
      // key-up that completes the posted key-down.
      if (form && form->GetKeyPreview()) TCustomEdit::Dispatch(Message);
      else PostKeyTo(parent, VK_RETURN, true);
    }
    return;
  }
  // 5, 6. Esc goes on to the parent, or is the edit's own.
  if (k == 27 && !KeepDialogKeys && Parent() && Parent()->HandleAllocated()) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->GetKeyPreview()) {
      TCustomEdit::Dispatch(Message);
      return;
    }
    PostKeyTo(Parent()->Handle(), VK_ESCAPE, false);
    PostKeyTo(Parent()->Handle(), VK_ESCAPE, true);
  }
  if (k == 27 && !FCanUndo) {
    TCustomEdit::Dispatch(Message);
    return;
  }
  // 7. The clipboard keys.
  if (ctrl && (k == 3 || k == 22 || k == 24)) {
    TCustomEdit::Dispatch(Message);
    return;
  }
  // 8. The keypad's decimal key (bit 6 of the scan code).
  if (FExcelStyleDecimalSeparator && (key == '.' || key == ',') && (Message.LParam & (1 << 22))) key = D;
  if (PointIsDecimal() && key == '.') key = D;
  int caret = GetSelStart(), selLen = GetSelLength();
  // 9. Backspace stays out of the prefix.
  if (k == 8 && pre > 0 && selLen == 0 && caret <= pre) return;
  // A printable character dropped beeps, as in the spin edits; control characters an edit has no
  // use for go silently.
  auto refuse = [k] {
    if (k >= 32) MessageBeep(0);
  };
  // 10. A full integer part.
  if (FLengthLimit > 0 && FixedLength(v) - 1 >= FLengthLimit && selLen == 0 && caret - pre < FixedLength(v) && k != 8 &&
      key != D && !AllowMin(key))
    return refuse();
  // 11. Backspace: the change first, and never past the limit.
  if (k == 8) {
    Change();
    if (FLengthLimit > 0) {
      // The deletion is tried on a copy first, because removing a separator can join digits into a
      // longer integer part. Such a Backspace is dropped without a beep.
      AnsiString after = v;
      int at = caret - pre;
      if (selLen > 0) after.erase(size_t(std::clamp(at, 0, int(after.size()))), size_t(selLen));
      else if (at > 0 && at <= int(after.size())) after.erase(size_t(at - 1), 1);
      if (FixedLength(after) - 1 > FLengthLimit) return;
    }
  }
  // 12, 13.
  if (ctrl && k == 10) return;
  if (numeric && !FSigned && key == '-') return refuse();
  // 14. The rule of the edit type.
  bool pass = false, closing = true;
  // Kept for the test after the switch, which beeps only if neither text nor selection has
  // changed.
  const AnsiString before = TCustomEdit::GetText();
  auto isSeparator = [](char c) { return c == ',' || c == '-' || c == ';'; };
  switch (FEditType) {
    case etString: case etPassword:
      SetModified(true);
      pass = true;
      break;
    case etUppercase: case etLowerCase: {
      AnsiString one(1, key);
      one = FEditType == etUppercase ? AnsiUpperCase(one) : AnsiLowerCase(one);
      key = one[0];
      pass = true;
      break;
    }
    case etMixedCase: pass = true; break;
    case etNumeric:
      if (key == '-') {
        // Must be tested before ToggleSign, which changes the value and clears the selection.
        // ToggleSign does the whole work, so pass stays false and the base gets no minus.
        if (selLen > 0 && selLen == int(v.size())) closing = false;
        ToggleSign(caret);
      } else {
        pass = k == 8 || k == 9 || k == 13 || IsDigit(key) || CtrlDown() ||
               (GetKeyState(VK_LCONTROL) & 0x8000) || (GetKeyState(VK_RCONTROL) & 0x8000);
      }
      break;
    case etFloat: case etMoney:
      pass = DecimalRule(key, closing);
      break;
    case etRange:
      if (k == 8 || k == 9 || k == 13 || IsDigit(key) || isSeparator(key)) {
        SetModified(true);
        if (isSeparator(key)) {
          AnsiString w = TCustomEdit::GetText();
          bool before = caret > 0 && caret <= int(w.size()) && isSeparator(w[size_t(caret - 1)]);
          bool after = caret < int(w.size()) && isSeparator(w[size_t(caret)]);
          // A separator needs something other than a separator on both sides: in "1-5" a comma
          // right behind the minus is dropped, and so is one at the start of the value. The
          // comparison is made on the whole text, since caret counts the prefix.
          if (caret <= pre || before || after) {
            closing = false;
            break;
          }
        }
        pass = true;
      }
      break;
    case etHex:
      if (k == 8 || k == 9 || k == 13 || key == '-' || IsDigit(key) || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f')) {
        SetModified(true);
        pass = true;
      }
      break;
    case etAlphaNumeric:
      if (k == 8 || k == 9 || k == 13 || IsDigit(key) || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
        SetModified(true);
        pass = true;
      }
      break;
    case etValidChars:
      if (k == 8 || (k != 0 && FValidChars.find(key) != AnsiString::npos)) {
        SetModified(true);
        pass = true;
      }
      break;
  }
  if (pass) {
    // A letter the code page lacks goes on held, with the character its message carries.
    if (key != static_cast<char>(Message.WParam)) Message.WParam = static_cast<unsigned char>(key);
    TCustomEdit::Dispatch(Message);
    if (FEditType == etMixedCase) {
      // Casing depends on the neighbouring characters, so it is redone over the whole value once
      // the base has inserted the key. Replacing the text can move the caret, so it is put back.
      int at = GetSelStart();
      AnsiString recased = advedit::MixedCase(GetText());
      if (recased != GetText()) {
        SetTextDirect(FPrefix + recased + FSuffix);
        SetSelStart(at);
      }
    }
    if (FEditType == etMoney) {
      AnsiString now = GetText();
      // An empty value or a lone minus has no digits to group yet, and a separator just typed is
      // left alone until the next key.
      if (!now.empty() && now != "-" && key != D) {
        if (TCustomEdit::GetModified()) SetModified(true);
        AutoSeparators();
      }
    }
  }
  // Dropped by the rule without any effect (a sign toggle, or a D that puts the caret behind the
  // one there is, is none).
  if (!pass && TCustomEdit::GetText() == before && GetSelStart() == caret && GetSelLength() == selLen) refuse();
  if (closing) ClosingSteps();
}

// ---- key downs ------------------------------------------------------------------------------------

void TAdvEdit::WMKeyDown(TMessage& Message) {
  Word key = static_cast<Word>(Message.WParam);
  bool ctrl = CtrlDown(), shift = ShiftDown();
  AnsiString v = GetText();
  int pre = int(FPrefix.size());
  int selStart = GetSelStart(), selLen = GetSelLength(), selEnd = selStart + selLen;
  // The end of the value in whole-text positions, which is where the suffix begins. With prefix
  // "$" and value "12", pre is 1 and valueEnd is 3.
  int valueEnd = pre + int(v.size());
  auto drop = [&] {
    Message.WParam = 0;
    Message.Result = 0;
  };
  // Must come before the FReturnIsTab step, so that Enter in an open lookup takes the choice and
  // does not leave the edit.
  if (key == VK_RETURN && LookupShown()) {
    DoneLookup();
    return;
  }
  if ((key == VK_TAB || key == VK_RETURN) && ctrl) {
    TCustomEdit::Dispatch(Message);
    return;
  }
  if (LookupShown() && (key == VK_HOME || key == VK_END || key == VK_NEXT || key == VK_PRIOR)) {
    int n = FList->Count(), page = FLookup->GetDisplayCount(), i = FList->ItemIndex();
    // Both page moves stop at the ends: with 20 items, a page of 8 and item 15 selected, Page Down
    // gives min(23, 19) = 19. An index of -1 with Page Up gives 0. An empty list would give -1 for
    // End, which the next line holds back.
    int to = key == VK_HOME ? 0 : key == VK_END ? n - 1 : key == VK_NEXT ? std::min(i + page, n - 1) : std::max(i - page, 0);
    if (n > 0) FList->SetItemIndex(to);
    Message.Result = 1;
    return;
  }
  if (key == VK_RETURN && FReturnIsTab) {
    key = VK_TAB;
    Message.WParam = VK_TAB;
    if (Visible() && HandleAllocated()) PostKeyTo(Handle(), VK_TAB, false);
  }
  // These three tests keep caret and deletion inside the value: Right stops at the suffix, Delete
  // does not reach into it, and Left stops behind the prefix. Without a suffix or prefix the base
  // handles the keys itself.
  if (key == VK_RIGHT && !FSuffix.empty() && selEnd >= valueEnd) return drop();
  if (key == VK_DELETE && !FSuffix.empty() && selStart >= valueEnd && selLen == 0) return drop();
  if (key == VK_LEFT && pre > 0 && selEnd <= pre) return drop();
  if (key == VK_END && !FSuffix.empty()) {
    if (shift) {
      // Shift+End selects from the start of the current selection to the end of the value, leaving
      // the suffix out.
      SetSelStart(selStart);
      SetSelLength(valueEnd - selStart);
    } else {
      SetSelStart(valueEnd);
      SetSelLength(0);
    }
    return drop();
  }
  if (key == VK_HOME && pre > 0) {
    SetSelStart(pre);
    // With Shift the whole value is selected, wherever the caret was.
    SetSelLength(shift ? int(v.size()) : 0);
    return drop();
  }
  if (key == VK_DELETE && selStart >= pre) {
    // As with Backspace, the result is tried on a copy, and a deletion that would exceed the limit
    // is dropped before the value is marked as modified.
    if (FLengthLimit > 0) {
      AnsiString after = v;
      int at = selStart - pre;
      if (selLen > 0) after.erase(size_t(std::clamp(at, 0, int(after.size()))), size_t(selLen));
      else if (at < int(after.size())) after.erase(size_t(at), 1);
      if (FixedLength(after) - 1 > FLengthLimit) return drop();
    }
    SetModified(true);
  }
  if (LookupShown() && (key == VK_UP || key == VK_DOWN)) {
    int n = FList->Count(), i = FList->ItemIndex();
    // Clamping holds the choice at the first and last item; from -1, nothing selected, either key
    // goes to item 0.
    if (n > 0) FList->SetItemIndex(std::clamp(i + (key == VK_DOWN ? 1 : -1), 0, n - 1));
    return drop();
  }
  TCustomEdit::Dispatch(Message);
  // Delete produces no character message, so the regrouping that WMChar does after typing has to
  // be done here too.
  if (key == VK_DELETE && FEditType == etMoney) AutoSeparators();
  // The base knows nothing of the prefix, so a caret it has moved in there is brought back to the
  // start of the value.
  if (GetSelStart() < pre) {
    SetSelStart(pre);
    SetSelLength(0);
  }
}

// Returns true when the key is used up, and Dispatch then keeps it from the base. Esc restores the
// text held in FOldString and clears the modified state, provided undo is on and the form does not
// preview keys.
bool TAdvEdit::CMWantSpecialKey(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  if (Message.WParam == VK_ESCAPE && FCanUndo && !form->GetKeyPreview()) {
    SetText(FOldString);
    GetFont()->SetColor(FFocusFontColor);
    SelectAll();
    SetModified(false);
    Message.Result = 1;
    if (Parent() && Parent()->HandleAllocated() && KeepDialogKeys) {
      PostKeyTo(Parent()->Handle(), VK_ESCAPE, false);
      PostKeyTo(Parent()->Handle(), VK_ESCAPE, true);
    }
    return true;
  }
  // Enter is passed on only while the parent window itself has the focus, and false is still
  // returned, so the base sees the message as well.
  if (Message.WParam == VK_RETURN && KeepDialogKeys && !form->GetKeyPreview() && Parent() &&
      Parent()->HandleAllocated() && GetFocus() == Parent()->Handle()) {
    PostKeyTo(Parent()->Handle(), VK_RETURN, false);
    PostKeyTo(Parent()->Handle(), VK_RETURN, true);
  }
  return false;
}

// ---- clipboard ------------------------------------------------------------------------------------

namespace {
AnsiString SelectedPart(const AnsiString& Value, int SelStart, int SelLength, int Prefix) {
  // SelStart includes the prefix. Clamping keeps substr from throwing, and substr cuts a length
  // that runs past the end, so a selection reaching into the suffix stops with the value.
  int at = std::clamp(SelStart - Prefix, 0, int(Value.size()));
  return Value.substr(size_t(at), size_t(std::max(SelLength, 0)));
}
}  // namespace

void TAdvEdit::WMCopy(TMessage& Message) {
  bool allow = true;
  // While FIsCutting is set the copy event is held back, so a copy made as part of a cut is
  // announced by OnClipboardCut alone. The flag covers one copy message and is then cleared.
  if (!FIsCutting && OnClipboardCopy)
    OnClipboardCopy(this, SelectedPart(GetText(), GetSelStart(), GetSelLength(), int(FPrefix.size())), allow);
  FIsCutting = false;
  if (allow) TCustomEdit::Dispatch(Message);
}

void TAdvEdit::WMCut(TMessage& Message) {
  FIsCutting = true;
  bool allow = true;
  if (OnClipboardCut) OnClipboardCut(this, SelectedPart(GetText(), GetSelStart(), GetSelLength(), int(FPrefix.size())), allow);
  try {
    if (allow) TCustomEdit::Dispatch(Message);
  } catch (...) {
    // A flag left set after an exception would silence the event of the next ordinary copy.
    FIsCutting = false;
    throw;
  }
  FIsCutting = false;
}

// Puts text into the value at At, replacing Len characters, and takes either the whole piece or
// nothing. It builds the complete new value first and checks that against the edit type, since a
// piece that is fine alone can spoil the result. At counts within the value, without the prefix.
// False means the value was left as it was.
bool TAdvEdit::PutText(const AnsiString& Text, int At, int Len, bool Paste) {
  const char D = FormatSettings.DecimalSeparator;
  const bool number = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
  const AnsiString piece = number ? advedit::PastedNumber(Text, PointIsDecimal()) : Text;
  if (piece.empty()) {
    // Blanks alone are no number.
    if (!Text.empty()) MessageBeep(0);
    return false;
  }
  const AnsiString v = GetText();
  const int pre = int(FPrefix.size());
  // At is limited first because the limit of Len depends on it: in "12345", At 3 and Len 9 leave a
  // Len of 2.
  At = std::clamp(At, 0, int(v.size()));
  Len = std::clamp(Len, 0, int(v.size()) - At);
  const AnsiString candidate = v.substr(0, size_t(At)) + piece + v.substr(size_t(At + Len));
  if (Paste && OnClipboardPaste) {
    bool allow = true;
    // The handler gets the complete new value, not just the pasted piece, and is asked before the
    // type check; its consent does not override that check.
    OnClipboardPaste(this, candidate, allow);
    if (!allow) return false;
  }
  const advedit::TNumberClass k = advedit::Classify(candidate);
  // A sign only in front, and only where the edit is signed ("12-" or "5-3" is no number).
  const size_t minus = candidate.find('-');
  const bool signOk = minus == AnsiString::npos || (FSigned && minus == 0);
  auto allOf = [&](auto pred) { return std::all_of(candidate.begin(), candidate.end(), pred); };
  // A maximum of 0 or below sets no limit. The replaced characters are given back: with a maximum
  // of 10 and a length of 9, putting 4 characters over 3 gives exactly 10 and fits.
  bool taken = GetMaxLength() <= 0 || int(piece.size()) + GetTextLen() - Len <= GetMaxLength();
  if (taken) {
    switch (FEditType) {
      case etString: case etPassword: case etUppercase: case etLowerCase: case etMixedCase: break;
      case etNumeric: taken = k == advedit::ncInteger && signOk; break;
      case etFloat: case etMoney:
        taken = advedit::ExactDigits(candidate, FPrecision) <= advedit::kExactDigits &&
                (k == advedit::ncInteger || k == advedit::ncDecimal) &&
                !(FPrecision == 0 && piece.find(D) != AnsiString::npos) && signOk;
        break;
      // A range or a hexadecimal value is typed, never pasted.
      case etRange: case etHex: taken = false; break;
      case etAlphaNumeric: taken = allOf([](char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }); break;
      case etValidChars: taken = allOf([this](char c) { return FValidChars.find(c) != AnsiString::npos; }); break;
    }
  }
  if (!taken) {
    MessageBeep(0);
    return false;
  }
  switch (FEditType) {
    case etUppercase: SetText(AnsiUpperCase(candidate)); break;
    case etLowerCase: SetText(AnsiLowerCase(candidate)); break;
    case etMixedCase: SetText(advedit::MixedCase(candidate)); break;
    case etFloat: case etMoney:
      SetText(candidate);
      // Reading the number and setting it again puts it through the edit's own formatting. The
      // ExactDigits test above keeps this round trip from altering digits.
      SetFloat(GetFloat());
      break;
    default: SetText(candidate); break;
  }
  SetModified(true);
  // A pasted selection stays selected (etMoney, regrouped, selects its whole value); otherwise the
  // caret goes behind what went in.
  if (Paste && FEditType == etMoney && GetText().size() > 3) {
    SelectAll();
  } else {
    const int end = pre + int(GetText().size());
    // The limit is needed because formatting can shorten the value. With prefix "$" and value
    // "1234", putting in "99" at 2 gives "$129934" and the caret 1 + 2 + 2 = 5.
    SetSelStart(std::min(pre + At + (Paste && Len > 0 ? 0 : int(piece.size())), end));
    SetSelLength(Paste && Len > 0 ? int(piece.size()) : 0);
  }
  return true;
}

// The base does not get this message: the whole paste runs through PutText, which checks the text
// first.
void TAdvEdit::WMPaste(TMessage&) {
  if (GetReadOnly()) return;
  const AnsiString v = GetText();
  const int at = std::clamp(GetSelStart() - int(FPrefix.size()), 0, int(v.size()));
  PutText(ClipboardText(), at, GetSelLength(), true);
  UpdateLookup();
  // Pasting moves the focus through the form directly, unlike typing, which posts a Tab, and only
  // when the value has exactly the limit's length.
  if (FTabOnFullLength && FLengthLimit > 0 && int(GetText().size()) == FLengthLimit) {
    if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, true, true);
  }
}

// ---- messages -------------------------------------------------------------------------------------

void TAdvEdit::Dispatch(TMessage& Message) {
  // Cases that return have finished the message, with or without the base; those that break go on
  // to the base at the end. Where the base is called first, the code after it relies on the state
  // the base leaves.
  switch (Message.Msg) {
    case WM_CHAR: WMChar(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_COPY: WMCopy(Message); return;
    case WM_CUT: WMCut(Message); return;
    case WM_PASTE: WMPaste(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    // The window's text is the whole text, prefix and suffix included.
    case WM_SETTEXT:
      TCustomEdit::SetText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.Result = 1;
      if (FTransparent) Invalidate();
      return;
    case WM_GETTEXT: Message.Result = CopyTextToMessageBuffer(TCustomEdit::GetText(), Message.WParam, Message.LParam); return;
    case CM_WANTSPECIALKEY:
      if (CMWantSpecialKey(Message)) return;
      break;
    case WM_GETDLGCODE:
      // As the multi-line window it stands for: Enter and Esc reach the edit, which decides.
      TCustomEdit::Dispatch(Message);
      if (FEditType != etPassword) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE) {
        // The flag set by WMChar swallows one change notification, along with the link test and
        // repaint below, and is then spent.
        if (FBlockChange) {
          FBlockChange = false;
          return;
        }
        TCustomEdit::Dispatch(Message);
        if (FShowURL) {
          bool url = TestURL();
          // The look is changed only when the text turns into a link or stops being one, not on
          // every change.
          if (url && !FLinkLook) ApplyURL(true);
          else if (!url && FLinkLook) ApplyURL(false);
        }
        if (FTransparent) Invalidate();
        return;
      }
      break;
    case WM_DESTROY:
      // Saved before the base handles the destruction. The destructor counts on this by destroying
      // the window while the edit is still complete.
      if (!IsDesigning()) SavePersist();
      break;
    case CM_CANCELMODE:
      TCustomEdit::Dispatch(Message);
      HideLookup();
      return;
    case WM_ERASEBKGND:
      if (FTransparent && Parent() && Parent()->HandleAllocated()) {
        // The parent's erase and paint, shifted so its pixels land under the edit's client area.
        PaintParentBackground(this, reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 1;
        return;
      }
      break;
    case CN_CTLCOLOREDIT: case CN_CTLCOLORSTATIC:
      TCustomEdit::Dispatch(Message);
      // Set after the base has prepared the context, so that the text is drawn without a filled
      // background over the parent's picture.
      if (FTransparent) SetBkMode(reinterpret_cast<HDC>(Message.WParam), TRANSPARENT);
      return;
    case WM_NCPAINT:
      TCustomEdit::Dispatch(Message);
      if (FFocusBorderColor != clNoColor || !GetEnabled()) DrawBorder();
      return;
    case CM_MOUSEENTER:
      TCustomEdit::Dispatch(Message);
      if (FAutoFocus && !IsDesigning() && CanFocus() && !Focused()) SetFocus();
      // FHot makes the border change happen once per visit of the mouse; a disabled edit does not
      // become hot.
      if (!FHot && GetEnabled()) {
        FHot = true;
        if (FFocusBorder) DrawBorder();
      }
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      TCustomEdit::Dispatch(Message);
      if (FHot && GetEnabled()) {
        FHot = false;
        // A repaint is requested here, whereas entering draws the border at once.
        if (FFocusBorder) Invalidate();
      }
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_FONTCHANGED:
      TCustomEdit::Dispatch(Message);
      // At run time a font change leaves the label's font alone; the label then follows only a
      // parent font, in the next case.
      if ((IsDesigning() || IsReading()) && FLabel) FLabel->GetFont()->Assign(GetFont());
      if (HandleAllocated()) SetFlatRect(FFlat);
      return;
    case CM_PARENTFONTCHANGED:
      TCustomEdit::Dispatch(Message);
      if (FLabel && GetParentFont()) FLabel->GetFont()->Assign(GetFont());
      return;
    case CM_SHOWINGCHANGED:
      TCustomEdit::Dispatch(Message);
      if (FLabel) FLabel->SetVisible(Visible());
      return;
    case CM_HINTSHOW:
      // A text wider than the edit becomes its own hint, placed at the edit's top left corner. The
      // hint data is changed before the base gets the message.
      if (FHintShowLargeText && Message.LParam && GetTextSize() > Width()) {
        auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
        info->HintStr = GetText();
        info->HintPos = ClientToScreen(TPoint(0, 0));
      }
      break;
    default: break;
  }
  TCustomEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TAdvEdit)
