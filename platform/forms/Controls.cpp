/*
 * Implements the common base of the visual controls, together with its cursors, size limits and
 * drawing canvases. Property setters typically store a value and call Perform, which runs a
 * message through WindowProc, WndProc and Dispatch, with DefaultHandler taking what Dispatch
 * leaves over. A change of bounds passes CheckNewSize for limits and vetoes, then DoSetBounds
 * stores it, refreshes the anchor reference and asks the parent to align. While a component is
 * loading, much of this is held back, and Loaded catches up once the inherited part has run. Two
 * file-level pointers track the control that holds the mouse and the one under it; they own
 * nothing, so the TControl destructor clears them.
 */
#include "platform/forms/Controls.h"

#include <algorithm>
#include <cctype>

#include "platform/winsys/WindowFilters.h"

#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/StrUtils.h"

// ---- cursors ---------------------------------------------------------------------------------------

namespace {

struct CursorName {
  int value;
  const char* name;
};
// Both lookups take the first match from the front. crSizeAll is listed twice on purpose of that
// order: the number turns into "crSizeAll", while the text "crSize" is still accepted and gives
// the same number.
constexpr CursorName kCursorNames[] = {
    {crDefault, "crDefault"},   {crNone, "crNone"},         {crArrow, "crArrow"},       {crCross, "crCross"},
    {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},     {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},     {crUpArrow, "crUpArrow"},   {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},     {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},   {crNo, "crNo"},             {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}, {crSizeAll, "crSize"}};

// The control that asked for the capture. It can be windowless, in which case the system's capture
// window is its parent's, so the window alone would not identify it. GetCaptureControl checks this
// pointer against the system before it trusts it.
TControl* gCaptureControl = nullptr;
// The control last reported as under the mouse. Change it through SetMouseOverControl, which sends
// the leave and enter messages.
TControl* gMouseControl = nullptr;

}  // namespace

// A number that is not in the table gives false and leaves Ident as it was.
bool CursorToIdent(Integer Cursor, AnsiString& Ident) {
  for (const CursorName& c : kCursorNames)
    if (c.value == Cursor) {
      Ident = c.name;
      return true;
    }
  return false;
}

bool IdentToCursor(std::string_view Ident, Integer& Cursor) {
  for (const CursorName& c : kCursorNames)
    if (CompareText(Ident, c.name) == 0) {
      Cursor = c.value;
      return true;
    }
  return false;
}

// The record is built on the first call and lives until the program ends, so the returned pointer
// stays valid. It is a copy of the ordinal description, which lets the two name conversions be
// attached to this type's own record.
PTypeInfo rk4t_type_info(TCursor*) {
  static const PTypeInfo info = [] {
    auto* t = new TTypeInfo(*rk4t::OrdInfo("TCursor", tkInteger, otSWord, -32768, 32767));
    t->IntToIdent = &CursorToIdent;
    t->IdentToInt = &IdentToCursor;
    return t;
  }();
  return info;
}

// These are shared system cursors, so a caller must not destroy the handle. A null result for
// crNone is what SetCursor takes as "show no cursor". Values without a case, among them crDefault,
// crDrag and crMultiDrag, get the arrow.
HCURSOR CursorHandle(TCursor Cursor) {
  switch (Cursor) {
    case crNone: return nullptr;
    case crCross: return LoadCursor(nullptr, IDC_CROSS);
    case crIBeam: return LoadCursor(nullptr, IDC_IBEAM);
    case crSizeNESW: return LoadCursor(nullptr, IDC_SIZENESW);
    // The names tell how the area is split, not where the arrows point: a crVSplit bar moves up
    // and down, a crHSplit bar left and right.
    case crSizeNS: case crVSplit: return LoadCursor(nullptr, IDC_SIZENS);
    case crSizeNWSE: return LoadCursor(nullptr, IDC_SIZENWSE);
    case crSizeWE: case crHSplit: return LoadCursor(nullptr, IDC_SIZEWE);
    case crUpArrow: return LoadCursor(nullptr, IDC_UPARROW);
    case crHourGlass: case crSQLWait: return LoadCursor(nullptr, IDC_WAIT);
    case crNoDrop: case crNo: return LoadCursor(nullptr, IDC_NO);
    case crAppStart: return LoadCursor(nullptr, IDC_APPSTARTING);
    case crHelp: return LoadCursor(nullptr, IDC_HELP);
    case crHandPoint: return LoadCursor(nullptr, IDC_HAND);
    case crSizeAll: return LoadCursor(nullptr, IDC_SIZEALL);
    default: return LoadCursor(nullptr, IDC_ARROW);
  }
}

// ---- small helpers ---------------------------------------------------------------------------------

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  // The key flags of a mouse message have no bit for Alt, so it is read from the keyboard state.
  // GetKeyState sets the high bit of a signed 16-bit value for a pressed key, which makes the
  // result negative.
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  // Bit 29 of a key message's data is the context code, which is set while Alt is held.
  if (KeyData & (LPARAM(1) << 29)) s.Include(ssAlt);
  return s;
}

// Reads keys and buttons without needing a message. GetKeyState follows the input messages this
// thread has already taken from its queue, not the hardware at this instant.
TShiftState GetShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

// The first '&' that is not doubled decides the answer, and later ones are not looked at. In
// "A&&B&Close" the pair is skipped and Key is compared with 'C'. A lone '&' at the end marks
// nothing. Writing the bound as i + 1 < size keeps an empty caption from wrapping around below
// zero.
bool IsAccel(Word Key, const AnsiString& Caption) {
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    AnsiString a = AnsiUpperCase(AnsiString(1, Caption[i + 1]));
    AnsiString k = AnsiUpperCase(AnsiString(1, static_cast<char>(Key)));
    return a == k;
  }
  return false;
}

// Drops the markers and turns a doubled one into a single character: "Save && &Close" becomes
// "Save & Close". A lone '&' at the end is dropped as well.
AnsiString StripHotkey(const AnsiString& Caption) {
  AnsiString out;
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&') {
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += Caption[i];
  }
  return out;
}

// ---- TSizeConstraints ------------------------------------------------------------------------------

void TSizeConstraints::Assign(const TPersistent* Source) {
  // The limits are copied straight into the fields, so no setter shifts the opposite limit halfway
  // through, and OnChange fires once for the whole set.
  if (auto* c = dynamic_cast<const TSizeConstraints*>(Source)) {
    FMinHeight = c->FMinHeight;
    FMaxHeight = c->FMaxHeight;
    FMinWidth = c->FMinWidth;
    FMaxWidth = c->FMaxWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

void TSizeConstraints::SetMaxHeight(int Value) {
  // Zero stands for "no limit", and negative values are taken as zero.
  if (Value < 0) Value = 0;
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  // The limit set last wins and pushes its opposite along, so a maximum in force is not left below
  // the minimum. With a minimum of 100, setting the maximum to 80 lowers the minimum to 80.
  if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMinHeight = FMaxHeight;
  Change();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMinWidth = FMaxWidth;
  Change();
}
void TSizeConstraints::SetMinHeight(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  // The mirror case: with a maximum of 80, setting the minimum to 120 raises the maximum to 120. A
  // maximum of 0 stays 0, since it means unlimited.
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  Change();
}
void TSizeConstraints::SetMinWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  Change();
}
void TSizeConstraints::Change() {
  if (OnChange) OnChange(this);
}

// ---- TControlCanvas --------------------------------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  // The DC belongs to the old control's window, so it has to go back before the canvas points at
  // another control.
  FreeHandle();
  FControl = Value;
}

// Gives back the DC that CreateHandle got, and does nothing if there is none. The canvas lets go
// of the handle before ReleaseDC, so it does not keep a released one. FWindowHandle is remembered
// because ReleaseDC needs the window the DC came from, and the control may have another parent by
// now.
void TControlCanvas::FreeHandle() {
  if (FDeviceContext) {
    SetHandle(nullptr);
    ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
  }
}

void TControlCanvas::CreateHandle() {
  // A handle set from outside (a label measures on the screen's DC) stands in for the one this
  // canvas got, and unsetting it leaves that one behind: it is given back here, not lost, and the
  // new one is placed and clipped where the control is now.
  FreeHandle();
  if (!FControl) return;
  // A windowless control draws on its parent's window, moved to its own origin and clipped to it.
  TControl* c = FControl;
  auto* win = dynamic_cast<TWinControl*>(c);
  HWND wnd = nullptr;
  POINT offset{0, 0};
  if (win) {
    wnd = win->Handle();
  } else if (c->Parent()) {
    wnd = c->Parent()->Handle();
    offset = POINT(c->Left(), c->Top());
  }
  // Without a window to draw on, the canvas is simply left without a handle.
  if (!wnd) return;
  HDC dc = GetDC(wnd);
  if (!dc) return;
  if (!win) {
    // The origin is moved first because the clip rectangle is given in the moved coordinates. For
    // a control of 100 by 20 at (30, 40), drawing at (0, 0) lands on (30, 40) of the parent, and
    // the clip covers 30 to 130 across and 40 to 60 down.
    SetViewportOrgEx(dc, offset.x, offset.y, nullptr);
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
  }
  FDeviceContext = dc;
  FWindowHandle = wnd;
  SetHandle(dc);
}

// ---- TControl --------------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FConstraints(std::make_unique<TSizeConstraints>(this)), FFont(std::make_unique<TFont>()) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Perform calls through this function object, so code that replaces it sees messages ahead of
  // WndProc and has to call the earlier value to keep the normal handling.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  FFont->OnChange = [this](TObject* s) { FontChanged(s); };
  // Setting the present bounds again sends them through CheckNewSize, which brings the size inside
  // the new limits.
  FConstraints->OnChange = [this](TObject*) {
    if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
  };
}

void HintControlGone(TControl* Control);

TControl::~TControl() {
  UndockForGood();
  HintControlGone(this);
  formsdrag::ControlGone(this);
  // Both are plain pointers that later mouse handling would follow, so they must not outlive the
  // control.
  if (gCaptureControl == this) gCaptureControl = nullptr;
  if (gMouseControl == this) gMouseControl = nullptr;
  FActionLink.reset();
  if (FParent) FParent->RemoveControl(this);
  // The font and the constraints are destroyed after this body, and their handlers capture this
  // control, so they are unhooked first.
  FFont->OnChange = nullptr;
  FConstraints->OnChange = nullptr;
}

void TControl::SetName(const AnsiString& Value) {
  // A control whose caption follows its name keeps doing so (csSetCaption), as long as nobody set
  // another caption.
  AnsiString old = Name();
  // This has to be settled before the inherited call, because it compares the caption with the old
  // name. At design time a control "Button1" captioned "Button1" gets the caption "OkButton" when
  // it is renamed so; one captioned "OK" keeps its caption.
  bool follow = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                (GetText() == old) && Owner() && !Owner()->ComponentState().Contains(csLoading);
  TComponent::SetName(Value);
  if (follow && ComponentState().Contains(csDesigning)) SetText(Value);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // SetPopupMenu and SetAction register with the component they refer to, so its removal is
  // reported here and the reference is dropped before it dangles.
  if (Operation == opRemove) {
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
  }
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Climbs from the new parent to the root. Meeting this control on the way means the new parent
  // lies inside it, and the link would close a circle in which walks such as ClientOrigin never
  // end. The check comes before RemoveControl, so a refused parent leaves the old one in place.
  for (TWinControl* p = AParent; p; p = p->Parent())
    if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
  } else if (auto* w = dynamic_cast<TWinControl*>(this); w && w->FHandle && w->FKeepHandle) {
    w->DestroyHandle();  // a kept window has nowhere to go
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // A component that is not a windowed control fails the cast, as does null, and the present
  // parent is kept.
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

void TControl::ReadState(TReader* Reader) {
  FControlState.Include(csReadingState);
  // The parent is attached before the inherited reading, so it is already known while the
  // control's own state is read.
  if (auto* p = dynamic_cast<TWinControl*>(Reader->Parent()); p && p != this) SetParent(p);
  TComponent::ReadState(Reader);
  FControlState.Exclude(csReadingState);
  if (FParent) {
    // The reading can change the flags that follow the parent, so the parent's values are fetched
    // once it is done.
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentShowHint) {
      FShowHint = FParent->GetShowHint();
    }
  }
}

void TControl::Loaded() {
  // The inherited call ends the loading state. It has to come first, because the anchor rules,
  // AdjustSize and RequestAlign below back out while csLoading is set.
  TComponent::Loaded();
  if (FParent) {
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
  }
  UpdateAnchorRules(true);
  if (FAutoSize) AdjustSize();
  RequestAlign();
}

// ---- bounds ----------------------------------------------------------------------------------------

TRect TControl::GetClientRect() const { return TRect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(int AWidth, int AHeight) {
  TRect c = GetClientRect();
  // Adds the difference between the wanted and the present client area to the outer size, so a
  // frame keeps its thickness. With an outer size of 200 by 100 and a client area of 190 by 70,
  // asking for 300 by 200 gives 310 by 230.
  SetBounds(FLeft, FTop, FWidth + AWidth - c.Width(), FHeight + AHeight - c.Height());
}

TPoint TControl::ClientOrigin() const {
  if (!FParent) return TPoint(FLeft, FTop);
  // Adds up the offsets through the chain of parents. A control at (10, 5) in a parent whose
  // client area starts at (100, 200) starts at (110, 205). Without a parent, Left and Top are
  // taken as they are.
  TPoint p = FParent->ClientOrigin();
  return TPoint(p.x + FLeft, p.y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& Point) const {
  TPoint o = ClientOrigin();
  return TPoint(Point.x + o.x, Point.y + o.y);
}

TPoint TControl::ScreenToClient(const TPoint& Point) const {
  TPoint o = ClientOrigin();
  return TPoint(Point.x - o.x, Point.y - o.y);
}

TPoint TControl::ClientToParent(const TPoint& Point, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation("Control '%s' has no parent window", {Name()});
  // Going by way of screen coordinates lets AParent be any windowed control, not just an ancestor.
  // Null means the direct parent.
  TPoint s = ClientToScreen(Point);
  return AParent->ScreenToClient(s);
}

// Works on copies and writes the parameters back only on success, so a refusal leaves the caller's
// numbers alone.
bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
  int w = NewWidth, h = NewHeight;
  if (!CanResize(w, h)) return false;
  int minW = FConstraints->GetMinWidth(), minH = FConstraints->GetMinHeight();
  int maxW = FConstraints->GetMaxWidth(), maxH = FConstraints->GetMaxHeight();
  // The limits are read after CanResize and can still be adjusted here by an override, so they
  // also bind a size that the OnCanResize handler chose.
  ConstrainedResize(minW, minH, maxW, maxH);
  // The minimum is applied after the maximum and so wins a conflict: with a maximum of 80 and a
  // minimum of 100, a width of 500 becomes 80 and then 100.
  if (maxW > 0 && w > maxW) w = maxW;
  if (minW > 0 && w < minW) w = minW;
  if (maxH > 0 && h > maxH) h = maxH;
  if (minH > 0 && h < minH) h = minH;
  // Needed for the case without a minimum, where a negative size passes the limits: -5 becomes 0.
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  NewWidth = w;
  NewHeight = h;
  return true;
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool ok = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, ok);
  return ok;
}

bool TControl::CanAutoSize(int&, int&) { return true; }

void TControl::ConstrainedResize(int&, int&, int&, int&) {
  // The handler receives just the control, not the limits, so changing those for one call takes an
  // override.
  if (OnConstrainedResize) OnConstrainedResize(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // A refused size drops the whole call, including a change of position.
  if (!CheckNewSize(AWidth, AHeight)) return;
  DoSetBounds(ALeft, ATop, AWidth, AHeight);
}

void TControl::DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  // Invalidate works on the present bounds, so it is called twice: here for the area the control
  // leaves, and again below for the area it takes.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // A direct move sets a new reference for the anchors. A move that comes from the anchoring
  // itself must not, or each resize of the parent would replace the original distances with
  // adjusted ones.
  if (!FAnchoring) UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED);
  RequestAlign();
  if (sized && !ComponentState().Contains(csLoading)) Resize();
}

void TControl::AnchorSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // While this is set, DoSetBounds keeps the anchor reference. It is cleared on an exception too,
  // since otherwise later direct moves would no longer update the reference.
  FAnchoring = true;
  try {
    SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    FAnchoring = false;
    throw;
  }
  FAnchoring = false;
}

// Records the control's bounds and the parent's usable area as the pair from which anchoring later
// works out distances.
void TControl::UpdateAnchorRules(bool Loading) {
  if (!FParent || ComponentState().Contains(csLoading)) {
    FAnchorRulesValid = false;
    return;
  }
  TRect r = FParent->GetClientRect();
  FParent->AdjustClientRect(r);
  FAnchorBounds = BoundsRect();
  FAnchorParentSize = TSize(r.Width(), r.Height());
  if (Loading && FParent->FDesignSizeValid) {
    // The stream's bounds are relative to the parent as it was designed; the difference to its
    // size now is applied by the next alignment.
    TRect full = FParent->GetClientRect();
    // Takes the padding out of the present size and applies it to the designed one. With a
    // designed width of 400, a present client width of 500 and 490 of it usable, the reference
    // becomes 490 + 400 - 500 = 390.
    FAnchorParentSize.cx += FParent->FDesignSize.cx - full.Width();
    FAnchorParentSize.cy += FParent->FDesignSize.cy - full.Height();
  }
  FAnchorRulesValid = true;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::RequestAlign() {
  // Requests made during loading are dropped; Loaded asks once at its end.
  if (FParent && !ComponentState().Contains(csLoading)) FParent->AlignControl(this);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  // Aligned controls take the anchors their side implies.
  switch (Value) {
    case alTop: FAnchors = TAnchors{akLeft, akTop, akRight}; break;
    case alBottom: FAnchors = TAnchors{akLeft, akRight, akBottom}; break;
    case alLeft: FAnchors = TAnchors{akLeft, akTop, akBottom}; break;
    case alRight: FAnchors = TAnchors{akRight, akTop, akBottom}; break;
    case alClient: FAnchors = TAnchors{akLeft, akTop, akRight, akBottom}; break;
    default:
      // The implied anchors are taken back only when a side alignment ends. A control that was not
      // aligned keeps the anchors it was given.
      if (old != alNone) FAnchors = TAnchors{akLeft, akTop};
      break;
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  // The control does not move; its present place becomes the reference for the new anchors.
  UpdateAnchorRules();
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  // This version looks circular but is not idle: the same bounds pass CheckNewSize again, and
  // DoSetBounds returns early if nothing came out differently.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

// ---- state -----------------------------------------------------------------------------------------

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  // The parent is invalidated rather than the control, because Invalidate does nothing for a
  // control that has just been hidden.
  if (FParent) FParent->Invalidate();
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value) {
  // Setting the colour that is already shown still counts while it is inherited, because it makes
  // the colour the control's own.
  if (FColor == Value && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

TColor TControl::GetParentColorValue() const { return FParent ? FParent->GetColor() : FColor; }

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // During reading just the flag is stored; ReadState fetches the parent's value afterwards.
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::FontChanged(TObject*) {
  // A change made directly to the font ends the link to the parent's font. Dispatch raises this
  // flag while it copies the parent's font, so that copy does not end the link.
  if (FIgnoreFontChange) return;
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetText(const AnsiString& Value) {
  if (FText == Value) return;
  FText = Value;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value && !FParentShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (Value && FParent) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TComponent* Value) {
  if (FPopupMenu == Value) return;
  // Registering with the menu makes its destruction reach Notification, which clears the pointer.
  // The old menu is released from that duty first.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (Value && FParent) Perform(CM_PARENTBIDIMODECHANGED);
}

// These four report whether the value is the control's own. One that is linked to the action comes
// from there and need not be stored with the control.
bool TControl::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TControl::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TControl::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TControl::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }

// ---- messages --------------------------------------------------------------------------------------

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto call = [this](UINT M, WPARAM W, LPARAM L) -> LRESULT {
    TMessage m{M, W, L, 0};
    if (WindowProc) WindowProc(m);
    else WndProc(m);
    return m.Result;
  };
  // The window's message filters see what is performed on its control too, as they see what is sent.
  // The cast is looked at only when some window has filters: on a deep class it costs more than the
  // message.
  if (AnyWindowFilters())
    if (auto* wc = dynamic_cast<TWinControl*>(this); wc && wc->HandleAllocated() && HasWindowFilters(wc->Handle()))
      return CallWindowFilters(wc->Handle(), Msg, WParam, LParam, call);
  return call(Msg, WParam, LParam);
}

void TControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: case WM_MOUSEMOVE:
      // Mouse messages end here and do not reach Dispatch, so a change in how they are handled
      // belongs in WMMouse or the methods it calls.
      WMMouse(Message);
      return;
    default: break;
  }
  Dispatch(Message);
  // A docked control's site hears of its caption and visibility. The message is looked at first:
  // a control may be gone after others (CM_RELEASE).
  if ((Message.Msg == CM_VISIBLECHANGED || Message.Msg == CM_TEXTCHANGED) && FHostDockSite) {
    // Both records live on the stack, which is enough because Perform returns only after the site
    // has handled the message. The site must not keep the pointer.
    TDockNotifyRec rec{Message.Msg, Message.WParam, Message.LParam};
    TCMDockNotification n{this, &rec};
    FHostDockSite->Perform(CM_DOCKNOTIFICATION, 0, reinterpret_cast<LPARAM>(&n));
  }
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        // Assign fires the font's OnChange, and FontChanged would then clear FParentFont. The flag
        // silences that, and CM_FONTCHANGED is performed by hand instead.
        FIgnoreFontChange = true;
        FFont->Assign(FParent->GetFont());
        FIgnoreFontChange = false;
        Perform(CM_FONTCHANGED);
        // Set again because code that reacts to CM_FONTCHANGED may touch the font, which would
        // clear it.
        FParentFont = true;
      }
      return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor && FParent) {
        // The field is written directly, since SetColor would mark the colour as the control's
        // own.
        FColor = GetParentColorValue();
        Perform(CM_COLORCHANGED);
        FParentColor = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent) {
        FShowHint = FParent->GetShowHint();
        FParentShowHint = true;
      }
      return;
    case CM_PARENTBIDIMODECHANGED:
      if (FParentBiDiMode && FParent) {
        FBiDiMode = FParent->GetBiDiMode();
        Perform(CM_BIDIMODECHANGED);
        FParentBiDiMode = true;
      }
      return;
    case CM_FONTCHANGED:
      // The size is settled before Invalidate, so the repainted area is that of the new bounds.
      if (FAutoSize) AdjustSize();
      Invalidate();
      return;
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
      Invalidate();
      return;
    case CM_TEXTCHANGED:
      if (FAutoSize) AdjustSize();
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_HITTEST:
      Message.Result = 1;  // HTCLIENT
      return;
    case CM_CANCELMODE:
      if (gCaptureControl == this) SetMouseCapture(false);
      // With both flags gone, a button release that still arrives does not count as a click.
      FControlState.Exclude(csLButtonDown);
      FControlState.Exclude(csClicked);
      return;
    case CM_ACTIONEXECUTE: {
      auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
      // A result of 1 tells the sender that the action found its target here; otherwise the result
      // is left as it came.
      if (action && ExecuteAction(action)) Message.Result = 1;
      return;
    }
    case CM_ACTIONUPDATE: {
      auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
      if (action && UpdateAction(action)) Message.Result = 1;
      return;
    }
    case CM_MOUSEWHEEL: {
      TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      // The wheel distance is the high word and is signed. The cast to short keeps the sign:
      // 0xFF88 is -120, not 65416.
      int delta = static_cast<short>(HIWORD(Message.WParam));
      if (DoMouseWheel(KeysToShiftState(LOWORD(Message.WParam)), delta, p)) Message.Result = 1;
      return;
    }
    case WM_CONTEXTMENU: {
      // OnContextPopup first; then the popup menu of this control or of the nearest parent.
      bool handled = false;
      TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      // The event gets the point in client coordinates, the hook below in screen coordinates as
      // the message carries it.
      if (OnContextPopup) OnContextPopup(this, ScreenToClient(p), handled);
      if (!handled && ContextPopupHook) handled = ContextPopupHook(this, p);
      Message.Result = handled ? 1 : 0;
      return;
    }
    default: break;
  }
  DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: Message.Result = CopyTextToMessageBuffer(FText, Message.WParam, Message.LParam); return;
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); return;
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(Message.LParam);
      // A null pointer is taken as empty text. Unlike SetText, this path announces the change even
      // when the text is the same.
      FText = t ? t : "";
      Perform(CM_TEXTCHANGED);
      Message.Result = 1;
      return;
    }
    default: break;
  }
}

bool TControl::MouseCapture() const { return gCaptureControl == this; }

void TControl::SetMouseCapture(bool Value) {
  // Releasing is ignored unless this control holds the capture, so a button release here cannot
  // take the mouse from another control.
  if (MouseCapture() == Value) return;
  if (Value) SetCaptureControl(this);
  else SetCaptureControl(nullptr);
}

void TControl::WMMouse(TMessage& Message) {
  // The macros read signed 16-bit values, which matters under capture: a point left of or above
  // the control is negative.
  int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
  TShiftState shift = KeysToShiftState(Message.WParam);
  auto down = [&](TMouseButton b, bool dbl) {
    if (b == mbLeft) {
      // With the capture, the release arrives even if the mouse has left the control by then, so
      // the pressed state is cleared.
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
      FControlState.Include(csLButtonDown);
    }
    if (dbl) shift.Include(ssDouble);
    MouseDown(b, shift, x, y);
  };
  auto up = [&](TMouseButton b) {
    if (b == mbLeft) {
      // The flags are read and cleared before Click runs, because a handler may show a dialog and
      // take further messages before it returns.
      bool clicked = FControlState.Contains(csClicked);
      FControlState.Exclude(csClicked);
      FControlState.Exclude(csLButtonDown);
      // A press that is dragged off the control and released outside is not a click.
      if (clicked && GetClientRect().Contains(TPoint(x, y))) Click();
      // The flag was cleared above, so finding it set means another press arrived while Click was
      // running. That press needs the capture, so it is kept.
      if (!FControlState.Contains(csLButtonDown)) SetMouseCapture(false);
    }
    MouseUp(b, shift, x, y);
  };
  switch (Message.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN:
      down(mbLeft, false);
      // The OnMouseDown handler has run by now and may have started a drag itself.
      if (FDragMode == dmAutomatic && !Dragging()) BeginDrag(false);
      break;
    case WM_LBUTTONDBLCLK:
      if (FControlStyle.Contains(csDoubleClicks)) {
        down(mbLeft, true);
        // DblClick follows the second press. The release after it still leads to Click, since the
        // press set csClicked again. Without csDoubleClicks the second press is treated as an
        // ordinary one.
        DblClick();
      } else {
        down(mbLeft, false);
      }
      break;
    case WM_LBUTTONUP: up(mbLeft); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: down(mbRight, Message.Msg == WM_RBUTTONDBLCLK); break;
    case WM_RBUTTONUP: {
      up(mbRight);
      TPoint screen = ClientToScreen(TPoint(x, y));
      // The menu request follows OnMouseUp and carries screen coordinates in two 16-bit words. A
      // negative coordinate, as on a monitor left of the main one, survives because the receiver
      // extends the sign: -10 travels as 0xFFF6 and is read as -10.
      Perform(WM_CONTEXTMENU, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
      break;
    }
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: down(mbMiddle, Message.Msg == WM_MBUTTONDBLCLK); break;
    case WM_MBUTTONUP: up(mbMiddle); break;
    default: break;
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

void TControl::Click() {
  // A control driven by an action runs the action, unless the form gave it a handler of its own.
  if (FActionLink && FActionLink->Action() && !OnClick) {
    FActionLink->Execute(this);
    return;
  }
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// ---- painting --------------------------------------------------------------------------------------

void TControl::Invalidate() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  // The bounds are relative to the parent's client area, which is the window this version draws
  // on.
  RECT r = BoundsRect();
  // The background is erased unless the control is marked as opaque, which avoids flicker where it
  // paints its whole area.
  InvalidateRect(FParent->Handle(), &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  Invalidate();
  FParent->Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  // The order of this list is the stacking order, with the last entry on top.
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost) list.push_back(this);
  else list.insert(list.begin(), this);
  // A control with a window of its own must also be moved among the system's windows, which do not
  // follow the list.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
    SetWindowPos(w->Handle(), TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// ---- actions ---------------------------------------------------------------------------------------

TBasicAction* TControl::GetAction() const { return FActionLink ? FActionLink->Action() : nullptr; }

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    FControlStyle.Exclude(csActionClient);
    return;
  }
  FControlStyle.Include(csActionClient);
  // A link that already exists is kept and pointed at the new action.
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
  // The handler covers later changes in the action; the first pass is the direct call below.
  FActionLink->OnChange = [this](TObject* s) { ActionChange(s, false); };
  ActionChange(Value, ComponentState().Contains(csLoading));
  // Lets Notification drop the link when the action is destroyed.
  Value->FreeNotification(this);
}

bool TControl::ExecuteAction(TBasicAction* Action) {
  // Action must not be null here; Dispatch checks that before it calls. False means the action
  // does not fit this control, and nothing was run.
  if (!Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TBasicAction* Action) {
  if (!Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// ---- capture and the control under the mouse ------------------------------------------------------

TControl* GetCaptureControl() {
  // The system's answer decides, because capture can be taken away without going through
  // SetCaptureControl. If no window holds it, the stored pointer is stale and is dropped.
  HWND cap = GetCapture();
  if (!cap) {
    gCaptureControl = nullptr;
    return nullptr;
  }
  if (gCaptureControl) {
    auto* w = dynamic_cast<TWinControl*>(gCaptureControl);
    // A windowless control captures through its parent's window, so that is the window to compare
    // with.
    TWinControl* holder = w ? w : gCaptureControl->Parent();
    if (holder && holder->HandleAllocated() && holder->Handle() == cap) return gCaptureControl;
  }
  return FindControl(cap);
}

TControl* CaptureChildOf(TWinControl* Parent) {
  TControl* c = GetCaptureControl();
  // Only a windowless child qualifies. Its mouse input arrives at the parent's window, while a
  // windowed control receives its own.
  if (c && c->Parent() == Parent && !dynamic_cast<TWinControl*>(c)) return c;
  return nullptr;
}

void SetCaptureControl(TControl* Control) {
  // Stored before the system is called, because SetCapture and ReleaseCapture notify the window
  // that loses the mouse before they return, and code reacting to that should find the new state.
  gCaptureControl = Control;
  if (!Control) {
    ReleaseCapture();
    return;
  }
  auto* w = dynamic_cast<TWinControl*>(Control);
  TWinControl* holder = w ? w : Control->Parent();
  if (holder && holder->HandleAllocated()) SetCapture(holder->Handle());
  else gCaptureControl = nullptr;
}

namespace {
// Follows the rules of WM_GETTEXT: Size counts characters including the ending zero, and the
// result leaves that zero out.
template <class C>
LRESULT CopyToMessageBuffer(std::basic_string_view<C> Text, WPARAM Size, LPARAM Buffer) {
  C* buffer = reinterpret_cast<C*>(Buffer);
  // A Size of 0 has to leave here, since Size - 1 would wrap to a huge count.
  if (!buffer || Size == 0) return 0;
  // Longer text is cut to fit: "Caption" with a Size of 5 copies "Capt", adds the zero and returns
  // 4.
  std::size_t n = std::min<std::size_t>(Text.size(), Size - 1);
  std::copy_n(Text.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}
}  // namespace

LRESULT CopyTextToMessageBuffer(std::string_view Text, WPARAM Size, LPARAM Buffer) {
  return CopyToMessageBuffer(Text, Size, Buffer);
}

LRESULT CopyWideTextToMessageBuffer(std::u16string_view Text, WPARAM Size, LPARAM Buffer) {
  return CopyToMessageBuffer(Text, Size, Buffer);
}

TControl* MouseOverControl() { return gMouseControl; }

void SetMouseOverControl(TControl* Control) {
  if (gMouseControl == Control) return;
  TControl* old = gMouseControl;
  // Updated before the messages go out, so a leave handler that calls MouseOverControl gets the
  // new control.
  gMouseControl = Control;
  if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
  // The leave handler may move the mouse on to another control or destroy this one, whose
  // destructor clears the pointer. Comparing again keeps the enter message from going to the wrong
  // or a deleted control.
  if (Control && gMouseControl == Control) Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
}

// ---- TGraphicControl and TCustomControl -----------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { FCanvas->SetControl(nullptr); }

void TGraphicControl::Paint() {
  if (OnPaint) OnPaint(this);
}

void TGraphicControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    // A windowless control has no paint cycle of its own: the DC has to come with the message, and
    // without one the message is dropped.
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    if (!dc) return;
    FCanvas->PaintOn(dc, [this] { Paint(); });
    return;
  }
  TControl::WndProc(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  // The body runs before the TWinControl part is torn down, so the DC goes back while its window
  // can still exist.
  FCanvas->FreeHandle();
  FCanvas->SetControl(nullptr);
}

void TCustomControl::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomControl::PaintWindow(HDC DC) {
  // Paint draws through the canvas on the DC passed in, the same way TGraphicControl does for
  // WM_PAINT.
  FCanvas->PaintOn(DC, [this] { Paint(); });
}

RK4T_PUBLISHED(TSizeConstraints)
RK4T_PUBLISHED(TControlCanvas)
RK4T_PUBLISHED(TControl)
RK4T_PUBLISHED(TWinControl)
RK4T_PUBLISHED(TGraphicControl)
RK4T_PUBLISHED(TCustomControl)
RK4T_PUBLISHED(TControlActionLink)
