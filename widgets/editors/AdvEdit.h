#pragma once
// The enhanced edit: a single-line edit that takes only what its edit type allows, keeps its value
// between a fixed prefix and suffix, formats numbers, shows focus, error, modified and link looks,
// a flat look, an attached label, completions from a list, and can remember its value.
//
// Behaviour a user can check (D and T are the locale's decimal and thousand separators):
// - Typed characters: Enter never goes into the text; with KeepDialogKeys off Enter and Esc go on to
//   the parent window as key presses (so a dialog's default and cancel buttons answer them).
//   etNumeric takes digits and "-" (which toggles the sign); etFloat and etMoney take one D, a T
//   only three digits away from another, no more decimals than Precision (a digit behind D then
//   overwrites), D into an empty value gives "0" + D; etRange takes digits and the separators
//   "," "-" ";" but never two separators together or at the start; etHex takes hexadecimal
//   digits; etAlphaNumeric letters and digits; etValidChars only ValidChars. The caret never goes
//   into the prefix or the suffix. LengthLimit bounds the integer part; TabOnFullLength moves on
//   when it is full. The keypad's decimal key types D with ExcelStyleDecimalSeparator; in etFloat
//   and etMoney a point from any key is D unless T is a point (Russian settings: "1.5" types
//   "1,5", a point where D already is is refused like a second D).
// - Pasting follows the same rules per type: a paste that would break them changes nothing and
//   beeps (etRange and etHex take no paste). A point pasted into etFloat and etMoney is D as a
//   typed one is; blanks around a pasted number and thousand separators in it (T, a blank, a
//   no-break space) are dropped ("1 234,5"). A character the type refuses beeps too, as a spin
//   edit's does; control characters an edit has no use for are dropped silently.
// - etFloat and etMoney keep no more digits than a double holds exactly (15, counting Precision
//   decimals): a further digit, typed or pasted, beeps. etMoney groups the digits as typed, never
//   through a number. An etNumeric value beyond the 32-bit range shows the end it passed once the
//   focus leaves, which is what GetInt reads.
// - Transparent: the parent shows behind the text (the edit's erase paints it, the colour message
//   leaves the background transparent).
// - Text is the value without prefix and suffix; numbers are written with Precision decimals
//   (etMoney with thousand separators), etHex upper-cased; an empty number reads as 0, and a
//   number left empty (without AllowNumericNullValue) or as a lone "-" shows 0 when the focus leaves.
// - GetInt keeps the sign; GetFloat of an empty or "-" value is 0; nothing raises.
// - ShowError colours an invalid value (OnValueValidate) with ErrorColor and ErrorFontColor; the
//   colour the edit had comes back afterwards.
// - Flat draws an underline (or with SoftBorder a box) in FlatLineColor; FocusBorder a sunken frame
//   while hot or focused; a disabled edit with DisabledBorder a silver frame; EmptyText shows grey
//   in an empty edit without the focus; ErrorMarkerPos/Len a red zigzag under those characters.
// - While focused: FocusColor, FocusFontColor, FocusWidthInc wider, FocusAlign aligned; Esc with
//   CanUndo brings back the value the edit had when the focus came.
// - ShowURL: a value with "://", "@" or starting "www." is underlined in URLColor with the hand
//   cursor; a click raises OnURLClick and opens the link (http, https, mailto only).
// - The label sits at one of 13 places around the edit, LabelMargin away, and follows its parent,
//   visibility, enabled state and fonts.
// - Lookup: after NumChars typed characters the entries of DisplayList starting with the text (or
//   the last item of a Multi value) drop down, sorted, the first selected; Enter or a click takes
//   one (its ValueList entry when there is one). History adds the trimmed value left in the edit.
// - Persistence: the value (and the lookup history) are read from an INI file or the settings
//   store after the form is read and written when the window goes; the default INI file is
//   "<program>.INI" in the settings folder. Stored values pass the type's rules when loaded.
// - Drag and drop (AdvEditOle.cpp): with OleDropSource a press inside the focused edit's selection
//   waits; a move drags the selected text out (copy and move offered), and a move the target took
//   deletes the selection; a release without a move places the caret there. With OleDropTarget
//   dragged text drops in at the character under the mouse, its first line only, a drop caret
//   following the mouse meanwhile; within the same edit the text moves (copies with Ctrl), and a
//   drop onto the selection it came from changes nothing. A drop goes in as a paste would: a text
//   the edit type cannot hold there beeps, changes nothing and tells the source nothing was taken
//   (so a move leaves the text where it was).
#include <memory>

#include "platform/forms/Hints.h"
#include "platform/forms/ListBox.h"
#include "platform/rtl/IniFiles.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "widgets/editors/AdvEditText.h"

RK4T_ENUM(TAdvEditType, etString, etNumeric, etFloat, etUppercase, etMixedCase, etLowerCase, etPassword, etMoney,
          etRange, etHex, etAlphaNumeric, etValidChars)
// The spin edit's unit has an alignment type of the same name with other values.
namespace advedit {
RK4T_ENUM(TEditAlign, eaLeft, eaRight, eaDefault, eaCenter)
}  // namespace advedit
RK4T_ENUM(TPrecisionDisplay, pdNormal, pdShortest)
RK4T_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
          lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter, lpRighBottom)
RK4T_ENUM(TPersistenceLocation, plInifile, plRegistry)

using TValueValidateEvent = std::function<void(TObject* Sender, AnsiString Value, bool& IsValid)>;
namespace advedit {
// The grid's clipboard events have the same name and another signature: each keeps its unit's.
using TClipboardEvent = std::function<void(TObject* Sender, AnsiString Value, bool& Allow)>;
}  // namespace advedit
using TLookupSelectEvent = std::function<void(TObject* Sender, AnsiString& Value)>;
using TLookupIndexSelectEvent = std::function<void(TObject* Sender, int Index, AnsiString& Value)>;
using TURLClickEvent = std::function<void(TObject* Sender, AnsiString URL, bool& Show)>;

// No colour: the focus colours and the focus border colour are not used.
constexpr TColor clNoColor = static_cast<TColor>(0x1FFFFFFF);

// Where a label of LabelWidth x LabelHeight (caption TextWidth wide) goes for an edit at Edit.
TPoint LabelPlace(TLabelPosition Position, const TRect& Edit, int LabelWidth, int LabelHeight, int TextWidth,
                  int Margin);

// The border of an enhanced edit on its whole window: a silver frame when disabled (with
// DisabledBorder), else a sunken frame when Sunken or two rings in the parent's colour; with a
// focus border colour only a frame in that colour while focused.
struct TEnhancedBorder {
  bool Enabled = true, DisabledBorder = true, Sunken = false, Focused = false;
  TColor ParentColor = clBtnFace;
  TColor FocusBorderColor = clNoColor;
};
void DrawEnhancedBorder(HDC DC, const TRect& Window, const TEnhancedBorder& Border);
// The sunken border shows: FocusBorder while the edit is hot or the active control (at design
// time: enabled), or Border3D always.
bool EnhancedBorderSunken(TWinControl* Edit, bool Hot, bool FocusBorder, bool Border3D);
// The flat look's underline, or with Soft a box, around the formatting rectangle EditRect.
void DrawFlatEditLine(TCanvas* Canvas, const TRect& EditRect, int Width, int Height, bool Soft, TColor Color);
// Runs Change (a new border style) and gives Edit back the height it had: the flat look keeps the
// box the edit had, where the automatic height would shrink it to its text.
void KeepHeight(TControl* Edit, const std::function<void()>& Change);
// The automatic height of a single-line flat edit whose formatting rectangle lies Insets pixels
// (top and bottom together) inside the client area: the line and one pixel more, as the plain edit
// keeps, so glyphs reaching past the font's extent are not cut.
void FlatAdjustSize(TCustomEdit* Edit, int Insets);
// Places Label by Position around Edit.
void PlaceEditLabel(TLabel* Label, TControl* Edit, TLabelPosition Position, int Margin);

class TLookupSettings : public TPersistent {
  RK4T_CLASS(TLookupSettings, TPersistent)
 public:
  TLookupSettings();
  ~TLookupSettings() override;
  TStringList* GetDisplayList() const { return FDisplayList.get(); }
  void SetDisplayList(TStringList* Value) { FDisplayList->Assign(Value); }
  TStringList* GetValueList() const { return FValueList.get(); }
  void SetValueList(TStringList* Value) { FValueList->Assign(Value); }
  int GetDisplayCount() const { return FDisplayCount; }
  void SetDisplayCount(int Value) { FDisplayCount = Value; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  int GetNumChars() const { return FNumChars; }
  void SetNumChars(int Value) {
    if (Value > 0) FNumChars = Value;
  }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  bool GetHistory() const { return FHistory; }
  void SetHistory(bool Value) { FHistory = Value; }
  bool GetMulti() const { return FMulti; }
  void SetMulti(bool Value) { FMulti = Value; }
  char GetSeparator() const { return FSeparator; }
  void SetSeparator(char Value) { FSeparator = Value; }
  void Assign(const TPersistent* Source) override;

  RK4T_PROPERTY(DisplayList);
  RK4T_PROPERTY(ValueList);
  RK4T_PROPERTY(DisplayCount).Default(4);
  RK4T_PROPERTY(Color).Default(clWindow);
  RK4T_PROPERTY(Enabled).Default(false);
  RK4T_PROPERTY(NumChars).Default(2);
  RK4T_PROPERTY(CaseSensitive).Default(false);
  RK4T_PROPERTY(History).Default(false);
  RK4T_PROPERTY(Multi).Default(false);
  RK4T_PROPERTY(Separator);

 private:
  std::unique_ptr<TStringList> FDisplayList, FValueList;
  int FDisplayCount = 4;
  TColor FColor = clWindow;
  bool FEnabled = false;
  int FNumChars = 2;
  bool FCaseSensitive = false;
  bool FHistory = false;
  bool FMulti = false;
  char FSeparator = ';';
};

class TPersistence : public TPersistent {
  RK4T_CLASS(TPersistence, TPersistent)
 public:
  bool GetEnable() const { return FEnable; }
  void SetEnable(bool Value) { FEnable = Value; }
  AnsiString GetKey() const { return FKey; }
  void SetKey(const AnsiString& Value) { FKey = Value; }
  AnsiString GetSection() const { return FSection; }
  void SetSection(const AnsiString& Value) { FSection = Value; }
  TPersistenceLocation GetLocation() const { return FLocation; }
  void SetLocation(TPersistenceLocation Value) { FLocation = Value; }
  RK4T_PROPERTY(Enable).Default(false);
  RK4T_PROPERTY(Key);
  RK4T_PROPERTY(Section);
  RK4T_PROPERTY(Location).Default(plInifile);

 private:
  bool FEnable = false;
  AnsiString FKey, FSection;
  TPersistenceLocation FLocation = plInifile;
};

// The drop-down of the lookup: a bordered, topmost hint window holding a list, sizeable at its
// bottom-right corner, hidden when it is deactivated.
class TListHintWindow : public THintWindow {
  RK4T_CLASS(TListHintWindow, THintWindow)
 public:
  explicit TListHintWindow(TComponent* AOwner);
  TListBox* ListControl() const { return FListControl; }
  void SetListControl(TListBox* Value) { FListControl = Value; }
  bool Showing() const override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override {}

 private:
  TListBox* FListControl = nullptr;
};

// The default INI file of the enhanced edits: "<program>.INI" in the settings folder.
AnsiString DefaultPersistFile();

class TAdvEdit : public TCustomEdit {
  RK4T_CLASS(TAdvEdit, TCustomEdit)
 public:
  using TEditAlign = advedit::TEditAlign;
  explicit TAdvEdit(TComponent* AOwner);
  ~TAdvEdit() override;

  // ---- typed input (the class and its keys) ----
  TAdvEditType GetEditType() const { return FEditType; }
  void SetEditType(TAdvEditType Value);
  TEditAlign GetEditAlign() const { return FEditAlign; }
  void SetEditAlign(TEditAlign Value);
  TEditAlign GetFocusAlign() const { return FFocusAlign; }
  void SetFocusAlign(TEditAlign Value) { FFocusAlign = Value; }
  bool GetCanUndo() const { return FCanUndo; }
  void SetCanUndo(bool Value);
  bool KeepDialogKeys = true;
  bool GetSigned() const { return FSigned; }
  void SetSigned(bool Value) { FSigned = Value; }
  short GetLengthLimit() const { return FLengthLimit; }
  void SetLengthLimit(short Value) { FLengthLimit = Value; }
  bool GetTabOnFullLength() const { return FTabOnFullLength; }
  void SetTabOnFullLength(bool Value) { FTabOnFullLength = Value; }
  bool GetReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
  bool GetExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
  void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
  bool GetAllowNumericNullValue() const { return FAllowNumericNullValue; }
  void SetAllowNumericNullValue(bool Value) { FAllowNumericNullValue = Value; }
  AnsiString GetValidChars() const { return FValidChars; }
  void SetValidChars(const AnsiString& Value) { FValidChars = Value; }
  bool GetAutoFocus() const { return FAutoFocus; }
  void SetAutoFocus(bool Value) { FAutoFocus = Value; }
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  virtual DWORD GetVersionNr() const { return 0x02080100; }

  // ---- value text, numbers and validation ----
  AnsiString GetText() const override;
  void SetText(const AnsiString& Value) override;
  // The window text, prefix and suffix included, unchanged.
  void SetTextDirect(const AnsiString& Value) { TCustomEdit::SetText(Value); }
  AnsiString GetPrefix() const { return FPrefix; }
  void SetPrefix(const AnsiString& Value);
  AnsiString GetSuffix() const { return FSuffix; }
  void SetSuffix(const AnsiString& Value);
  short GetPrecision() const { return FPrecision; }
  void SetPrecision(short Value);
  TPrecisionDisplay GetPrecisionDisplay() const { return FPrecisionDisplay; }
  void SetPrecisionDisplay(TPrecisionDisplay Value);
  bool GetAutoThousandSeparator() const { return FAutoThousandSeparator; }
  void SetAutoThousandSeparator(bool Value);
  double GetFloat() const;
  void SetFloat(double Value);
  Integer GetInt() const;
  void SetInt(Integer Value);
  bool GetModified() const { return FIsModified; }
  void SetModified(bool Value);
  bool GetError() const { return FError; }
  void SetError(bool Value);
  // Selects the value (an address after its scheme with ShowURL).
  void SelectAll();
  void SelectBeforeDecimal();
  void SelectAfterDecimal();
  int DecimalPos() const;
  int FixedLength(std::string_view Text) const;
  bool AllowMin(char Ch) const;
  // The client position of a character; behind the last one, the x just after its glyph.
  TPoint PosFromChar(int Index);
  int CharFromPos(TPoint Pt) { return TCustomEdit::CharFromPos(Pt); }
  int GetTextSize();
  bool RangeStrToList(TRangeList* List) const { return List->StrToList(GetText()); }
  void ListToRangeStr(TRangeList* List);
  void AutoSeparators();
  virtual bool DoValidate(const AnsiString& Value);
  virtual void ValidateEvent(const AnsiString& Value, bool& IsValid);

  // ---- drag and drop (AdvEditOle.cpp) ----
  bool GetOleDropSource() const { return FOleDropSource; }
  void SetOleDropSource(bool Value) { FOleDropSource = Value; }
  bool GetOleDropTarget() const { return FOleDropTarget; }
  void SetOleDropTarget(bool Value);
  bool OleDropTargetRegistered() const { return FOleDropTargetAssigned; }
  bool IsDragSource() const { return FIsDragSource; }
  bool DragPending() const { return FButtonDown; }
  // Where the drop caret is drawn, (-1, -1) when it is not.
  TPoint DropCaret() const { return FDropCaret; }
  void InvalidateCaret(TPoint Pt);
  void EraseCaret();
  void DrawCaretByCursor();
  void SetCaretByCursor();
  // The character under the mouse cursor.
  int CharAtCursor();

  // ---- appearance, focus look and label ----
  void Init();
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  TColor GetFlatLineColor() const { return FFlatLineColor; }
  void SetFlatLineColor(TColor Value) { FFlatLineColor = Value; Invalidate(); }
  bool GetFlatParentColor() const { return FFlatParentColor; }
  void SetFlatParentColor(bool Value) { FFlatParentColor = Value; Invalidate(); }
  bool GetSoftBorder() const { return FSoftBorder; }
  void SetSoftBorder(bool Value);
  bool GetFocusBorder() const { return FFocusBorder; }
  void SetFocusBorder(bool Value) { FFocusBorder = Value; Invalidate(); }
  TColor GetFocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor Value) { FFocusBorderColor = Value; Invalidate(); }
  bool GetBorder3D() const { return FBorder3D; }
  void SetBorder3D(bool Value) { FBorder3D = Value; Invalidate(); }
  TColor GetFocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor Value) { FFocusColor = Value; }
  TColor GetFocusFontColor() const { return FFocusFontColor; }
  void SetFocusFontColor(TColor Value) { FFocusFontColor = Value; }
  bool GetFocusLabel() const { return FFocusLabel; }
  void SetFocusLabel(bool Value) { FFocusLabel = Value; }
  int GetFocusWidthInc() const { return FFocusWidthInc; }
  void SetFocusWidthInc(int Value) { FFocusWidthInc = Value; }
  TColor GetDisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor Value) { FDisabledColor = Value; Invalidate(); }
  bool GetDisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool Value) { FDisabledBorder = Value; Invalidate(); }
  TColor GetErrorColor() const { return FErrorColor; }
  void SetErrorColor(TColor Value) { FErrorColor = Value; }
  TColor GetErrorFontColor() const { return FErrorFontColor; }
  void SetErrorFontColor(TColor Value) { FErrorFontColor = Value; }
  int GetErrorMarkerPos() const { return FErrorMarkerPos; }
  void SetErrorMarkerPos(int Value) { FErrorMarkerPos = Value; Invalidate(); }
  int GetErrorMarkerLen() const { return FErrorMarkerLen; }
  void SetErrorMarkerLen(int Value) { FErrorMarkerLen = Value; Invalidate(); }
  bool GetShowError() const { return FShowError; }
  void SetShowError(bool Value) { FShowError = Value; }
  bool GetShowModified() const { return FShowModified; }
  void SetShowModified(bool Value) { FShowModified = Value; }
  TColor GetModifiedColor() const { return FModifiedColor; }
  void SetModifiedColor(TColor Value) { FModifiedColor = Value; }
  bool GetShowURL() const { return FShowURL; }
  void SetShowURL(bool Value) { FShowURL = Value; }
  TColor GetURLColor() const { return FURLColor; }
  void SetURLColor(TColor Value) { FURLColor = Value; }
  AnsiString GetEmptyText() const { return FEmptyText; }
  void SetEmptyText(const AnsiString& Value) { FEmptyText = Value; Invalidate(); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetHintShowLargeText() const { return FHintShowLargeText; }
  void SetHintShowLargeText(bool Value) { FHintShowLargeText = Value; }
  int GetHeightEx() const { return Height(); }
  void SetHeightEx(int Value);
  TColor GetColorEx() const { return GetColor(); }
  void SetColorEx(TColor Value);
  bool GetEnabledEx() const { return GetEnabled(); }
  void SetEnabledEx(bool Value);
  bool GetVisibleEx() const { return Visible(); }
  void SetVisibleEx(bool Value);
  void SetEnabled(bool Value) override { SetEnabledEx(Value); }
  void SetVisible(bool Value) override { SetVisibleEx(Value); }
  TColor NormalColor() const { return FNormalColor; }
  bool IsHot() const { return FHot; }
  bool IsLinkLook() const { return FLinkLook; }

  AnsiString GetLabelCaption() const;
  void SetLabelCaption(const AnsiString& Value);
  TLabelPosition GetLabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  int GetLabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int Value);
  bool GetLabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool Value);
  bool GetLabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool Value);
  TFont* GetLabelFont() const { return FLabelFont.get(); }
  void SetLabelFont(TFont* Value);
  TLabel* EditLabel() const { return FLabel; }
  void UpdateLabel();
  virtual bool TestURL();
  void ApplyURL(bool On);
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // ---- lookup and persistence ----
  TLookupSettings* GetLookup() const { return FLookup.get(); }
  void SetLookup(TLookupSettings* Value) { FLookup->Assign(Value); }
  TPersistence* GetPersistence() const { return FPersistence.get(); }
  void SetPersistence(TPersistence* Value);
  TListHintWindow* LookupWindow() const { return FListWindow; }
  TListBox* LookupList() const { return FList; }
  bool LookupShown() const;
  void UpdateLookup();
  void DoneLookup();
  virtual void LoadPersist();
  virtual void SavePersist();

  TValueValidateEvent OnValueValidate;
  advedit::TClipboardEvent OnClipboardCopy, OnClipboardCut, OnClipboardPaste;
  TLookupSelectEvent OnLookupSelect;
  TLookupIndexSelectEvent OnLookupIndexSelect;
  TNotifyEvent OnMouseEnter, OnMouseLeave, OnLabelClick, OnLabelDblClick;
  TURLClickEvent OnURLClick;

  RK4T_PROPERTY(EditType).Default(etString);
  RK4T_PROPERTY(EditAlign).Default(advedit::eaLeft);
  RK4T_PROPERTY(FocusAlign).Default(advedit::eaDefault);
  RK4T_PROPERTY(Precision).Default(short(0));
  RK4T_PROPERTY(PrecisionDisplay).Default(pdNormal);
  RK4T_PROPERTY(Prefix);
  RK4T_PROPERTY(Suffix);
  RK4T_PROPERTY(Signed).Default(false);
  RK4T_PROPERTY(LengthLimit).Default(short(0));
  RK4T_PROPERTY(TabOnFullLength).Default(false);
  RK4T_PROPERTY(ReturnIsTab).Default(false);
  RK4T_PROPERTY(ExcelStyleDecimalSeparator).Default(false);
  RK4T_PROPERTY(AutoThousandSeparator).Default(true);
  RK4T_PROPERTY(AllowNumericNullValue).Default(false);
  RK4T_PROPERTY(ValidChars);
  RK4T_PROPERTY(CanUndo).Default(true);
  RK4T_PROPERTY(Text);
  RK4T_PROPERTY(AutoFocus).Default(false);
  RK4T_PROPERTY(Flat).Default(false);
  RK4T_PROPERTY(FlatLineColor).Default(clBlack);
  RK4T_PROPERTY(FlatParentColor).Default(true);
  RK4T_PROPERTY(SoftBorder).Default(false);
  RK4T_PROPERTY(FocusBorder).Default(false);
  RK4T_PROPERTY(FocusBorderColor).Default(clNoColor);
  RK4T_PROPERTY(FocusColor).Default(clNoColor);
  RK4T_PROPERTY(FocusFontColor).Default(clWindowText);
  RK4T_PROPERTY(FocusLabel).Default(false);
  RK4T_PROPERTY(FocusWidthInc).Default(0);
  RK4T_PROPERTY(DisabledColor).Default(clSilver);
  RK4T_PROPERTY(DisabledBorder).Default(true);
  RK4T_PROPERTY(ErrorColor).Default(clRed);
  RK4T_PROPERTY(ErrorFontColor).Default(clWhite);
  RK4T_PROPERTY(ErrorMarkerPos).Default(0);
  RK4T_PROPERTY(ErrorMarkerLen).Default(0);
  RK4T_PROPERTY(ShowError).Default(false);
  RK4T_PROPERTY(ShowModified).Default(false);
  RK4T_PROPERTY(ModifiedColor).Default(clHighlight);
  RK4T_PROPERTY(ShowURL).Default(false);
  RK4T_PROPERTY(OleDropSource).Default(false);
  RK4T_PROPERTY(OleDropTarget).Default(false);
  RK4T_PROPERTY(URLColor).Default(clBlue);
  RK4T_PROPERTY(EmptyText);
  RK4T_PROPERTY(Transparent).Default(false);
  RK4T_PROPERTY(HintShowLargeText).Default(false);
  RK4T_PROPERTY_EX(Height, GetHeightEx, SetHeightEx);
  RK4T_PROPERTY_EX(Color, GetColorEx, SetColorEx);
  RK4T_PROPERTY_EX(Enabled, GetEnabledEx, SetEnabledEx);
  RK4T_PROPERTY_EX(Visible, GetVisibleEx, SetVisibleEx);
  RK4T_PROPERTY(LabelCaption);
  RK4T_PROPERTY(LabelPosition).Default(lpLeftTop);
  RK4T_PROPERTY(LabelMargin).Default(4);
  RK4T_PROPERTY(LabelTransparent).Default(false);
  RK4T_PROPERTY(LabelAlwaysEnabled).Default(false);
  RK4T_PROPERTY(LabelFont);
  RK4T_PROPERTY(Lookup);
  RK4T_PROPERTY(Persistence);
  RK4T_PROPERTY(Version);
  RK4T_EVENT(OnValueValidate);
  RK4T_EVENT(OnClipboardCopy);
  RK4T_EVENT(OnClipboardCut);
  RK4T_EVENT(OnClipboardPaste);
  RK4T_EVENT(OnLookupSelect);
  RK4T_EVENT(OnLookupIndexSelect);
  RK4T_EVENT(OnMouseEnter);
  RK4T_EVENT(OnMouseLeave);
  RK4T_EVENT(OnURLClick);
  RK4T_EVENT(OnLabelClick);
  RK4T_EVENT(OnLabelDblClick);

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Change() override;
  void AdjustSize() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DestroyWnd() override;

  // The steps of the messages, in the order of their handling.
  void WMChar(TMessage& Message);
  void WMKeyDown(TMessage& Message);
  void WMCopy(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  bool CMWantSpecialKey(TMessage& Message);
  // The decimal rules of etFloat and etMoney; false when the character is dropped, Closing false
  // when the closing steps are skipped.
  bool DecimalRule(char& Key, bool& Closing);
  // A point typed or pasted stands for D (etFloat and etMoney).
  bool PointIsDecimal() const;
  // Puts Text in place of Len characters of the value from At (positions in the value) as a paste
  // does: a number loses blanks and thousand separators and takes a point as D, and a text the
  // edit type cannot hold changes nothing and beeps. Paste: the text comes from the clipboard
  // (OnClipboardPaste may refuse it, a replaced selection stays selected); else the caret goes
  // behind it. True when it went in.
  bool PutText(const AnsiString& Text, int At, int Len, bool Paste);
  void ToggleSign(int Caret);
  void ClosingSteps();
  void PostKeyTo(HWND Window, Word Key, bool Up);
  void SetFlatRect(bool Flat);
  void DrawBorder();
  void DrawControlBorder(HDC DC);
  bool Is3DBorderButton() const;
  void DrawErrorLines(TCanvas* Canvas, int Pos, int Len);
  void SwitchAlign(TEditAlign Align);
  void NudgeWidth();
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  bool IsReading() const { return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading); }
  void PlaceLabel();
  TColor ParentBrushColor() const;
  // The current value, formatted as SetText would for the edit type.
  AnsiString FormatValue(AnsiString Value) const;

 private:
  void LabelFontChange();
  void ListKeyPress(TObject* Sender, char& Key);
  void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void HideLookup();
  TCustomIniFile* OpenPersistFile(bool Saving, std::unique_ptr<TCustomIniFile>& Holder);

  bool FFocusAlignSwitch = false;
  TLabel* FLabel = nullptr;
  std::unique_ptr<TFont> FLabelFont;
  TLabelPosition FLabelPosition = lpLeftTop;
  int FLabelMargin = 4;
  bool FLabelTransparent = false;
  bool FAutoFocus = false;
  bool FCanUndo = true;
  TAdvEditType FEditType = etString;
  TEditAlign FEditAlign = advedit::eaLeft;
  TEditAlign FOldEditAlign = advedit::eaLeft;
  TBorderStyle FOldBorder = bsSingle;
  bool FExcelStyleDecimalSeparator = false;
  bool FTabOnFullLength = false;
  TColor FDisabledColor = clSilver;
  bool FDisabledBorder = true;
  TColor FNormalColor = clWindow;
  TColor FFocusColor = clNoColor;
  TColor FFocusFontColor = clWindowText;
  TColor FErrorColor = clRed;
  TColor FErrorFontColor = clWhite;
  bool FError = false;
  bool FFocusLabel = false;
  TColor FFontColor = clWindowText;
  TColor FModifiedColor = clHighlight;
  bool FReturnIsTab = false;
  bool FShowModified = false;
  bool FIsModified = false;
  bool FShowURL = false;
  TColor FURLColor = clBlue;
  int FFocusWidthInc = 0;
  TEditAlign FFocusAlign = advedit::eaDefault;
  short FLengthLimit = 0;
  short FPrecision = 0;
  TPrecisionDisplay FPrecisionDisplay = pdNormal;
  AnsiString FPrefix, FSuffix;
  AnsiString FOldString;
  bool FSigned = false;
  bool FLinkLook = false;
  bool FFlat = false;
  bool FHot = false;
  TColor FFlatLineColor = clBlack;
  std::unique_ptr<TPersistence> FPersistence;
  bool FIsCutting = false;
  bool FFlatParentColor = true;
  bool FTransparent = false;
  bool FFocusBorder = false;
  TColor FFocusBorderColor = clNoColor;
  bool FHintShowLargeText = false;
  bool FShowError = false;
  bool FAutoThousandSeparator = true;
  AnsiString FEmptyText;
  bool FSoftBorder = false;
  bool FLabelAlwaysEnabled = false;
  bool FBorder3D = false;
  int FErrorMarkerLen = 0, FErrorMarkerPos = 0;
  int FLoadedHeight = -1;
  TListHintWindow* FListWindow = nullptr;
  TListBox* FList = nullptr;
  std::unique_ptr<TLookupSettings> FLookup;
  bool FValidating = false;
  AnsiString FValidChars;
  bool FBlockChange = false;
  bool FAllowNumericNullValue = false;
  bool FOleDropSource = false, FOleDropTarget = false;
  bool FOleDropTargetAssigned = false;  // the target is registered for the window
  bool FIsDragSource = false;           // a drag from this edit runs
  bool FButtonDown = false;             // a press inside the selection waits for a move
  bool FDroppedHere = false;            // the running drag was dropped into this edit: nothing left to move
  TPoint FDropCaret = TPoint(-1, -1);
  friend class TEditDropTarget;
};
