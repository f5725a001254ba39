/*
 * Draws a flat border around a date/time picker and, for the combined kind, runs a second picker
 * for the time inside the first. SetKind creates the embedded picker when it is needed, and
 * UpdateTimePicker copies colour, state, time, format and font into it and places it. The setters
 * for time, time format and border style end there too, as do size and colour messages. Both
 * pickers hold a time: reading the combined value first pulls the embedded time into the outer
 * picker, so a write has to reach both.
 */
#include "widgets/editors/AdvDateTimePicker.h"

#include "platform/graphics/Gdi.h"
#include "widgets/editors/EditorLooks.h"

namespace {
// The themed generation's frame (red 127, green 157, blue 185).
constexpr COLORREF kThemedFrame = 0xB99D7F;
}  // namespace

// ---- TCustomDateTimePicker ------------------------------------------------------------------------

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* AOwner) : TDateTimePicker(AOwner) {
  SetDoubleBuffered(true);
  SetParentCtl3D(false);
  SetCtl3D(false);
  FBorderStyle = bsNone;
  FBorderColor = TColor(0);
  FThemed = CommonControlsThemed();
}

void TCustomDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  TDateTimePicker::SetBorderStyle(Value);
}

void TCustomDateTimePicker::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Invalidate();
}

void TCustomDateTimePicker::NCPaintProc() {
  if (GetCtl3D() || !FHandle) return;
  HDC dc = GetWindowDC(FHandle);
  HGDIOBJ oldPen = nullptr;
  HPEN pen = nullptr;
  // The new pen is selected before the previous one is deleted, because a pen still selected into
  // a device context must not be deleted. The first object replaced is kept, so that the context
  // can be restored at the end.
  auto usePen = [&](COLORREF c) {
    HPEN p = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ was = SelectObject(dc, p);
    if (!oldPen) oldPen = was;
    if (pen) DeleteObject(pen);
    pen = p;
  };
  try {
    int w = Width(), h = Height();
    COLORREF parent = FParent ? ColorToRGB(FParent->GetColor()) : 0;
    if (FBorderStyle == bsNone && FParent) usePen(parent);
    else usePen(FThemed ? kThemedFrame : ColorToRGB(FBorderColor));
    // LineTo leaves out its end point. The pixel at (0, h - 1) that the last line misses is
    // already drawn by the first one, which starts one pixel below the window.
    MoveToEx(dc, 0, h, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, w - 1, 0);
    LineTo(dc, w - 1, h - 1);
    LineTo(dc, 0, h - 1);
    if (FBorderStyle == bsSingle && FParent) usePen(parent);
    if ((FBorderStyle == bsNone || FBorderStyle == bsSingle) && FParent) {
      MoveToEx(dc, 1, h - 2, nullptr);
      LineTo(dc, 1, 1);
      LineTo(dc, w - 1, 1);
    }
  } catch (...) {
    if (oldPen) SelectObject(dc, oldPen);
    if (pen) DeleteObject(pen);
    ReleaseDC(FHandle, dc);
    throw;
  }
  if (oldPen) SelectObject(dc, oldPen);
  if (pen) DeleteObject(pen);
  ReleaseDC(FHandle, dc);
}

void TCustomDateTimePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      TDateTimePicker::Dispatch(Message);
      NCPaintProc();
      Message.Result = 0;
      return;
    case WM_PAINT:
      // Our windows have no frame outside the client area: the border goes over the painted face.
      TDateTimePicker::Dispatch(Message);
      NCPaintProc();
      return;
    case CM_CTL3DCHANGED:
      TDateTimePicker::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  TDateTimePicker::Dispatch(Message);
}

// ---- TAdvDateTimePicker ---------------------------------------------------------------------------

TAdvDateTimePicker::TAdvDateTimePicker(TComponent* AOwner) : TCustomDateTimePicker(AOwner) {
  FAdvKind = dkDateTime;
  SetBorderStyle(bsSingle);
  SetCtl3D(true);
}

TAdvDateTimePicker::~TAdvDateTimePicker() {
  delete FTimePicker;
  FTimePicker = nullptr;
}

void TAdvDateTimePicker::CreateWnd() {
  TCustomDateTimePicker::CreateWnd();
  // The stored kind is applied anew now that there is a window.
  TAdvDateTimeKind k = FAdvKind;
  // Moving off the stored kind gets SetKind past its equality test; for a stored dkDate the call
  // does nothing.
  FAdvKind = dkDate;
  SetKind(k);
}

void TAdvDateTimePicker::SetKind(TAdvDateTimeKind Value) {
  if (FAdvKind == Value) return;
  FAdvKind = Value;
  TDateTimePicker::SetKind(Value == dkTime ? dtkTime : dtkDate);
  if (Value == dkDateTime) CreateTimePicker();
  UpdateTimePicker();
}

void TAdvDateTimePicker::CreateTimePicker() {
  if (FTimePicker) return;
  FTimePicker = new TCustomDateTimePicker(this);
  FTimePicker->SetBounds(0, 0, 90, 17);
  FTimePicker->SetVisible(false);
  FTimePicker->SetParent(this);
  FTimePicker->SetEnabled(GetEnabled());
  FTimePicker->TDateTimePicker::SetKind(dtkTime);
  if (!FPendingTimeFormat.empty()) {
    FTimePicker->SetFormat(FPendingTimeFormat);
    FPendingTimeFormat.clear();
  }
  FTimePicker->OnChange = [this](TObject* Sender) { TimePickerChanged(Sender); };
  FTimePicker->OnClick = [this](TObject* Sender) { TimePickerClicked(Sender); };
  FTimePicker->OnKeyPress = [this](TObject* Sender, char& Key) { TimePickerKeyPress(Sender, Key); };
}

void TAdvDateTimePicker::UpdateTimePicker() {
  if (!FTimePicker) return;
  FTimePicker->SetColor(GetColor());
  FTimePicker->SetEnabled(GetEnabled());
  FTimePicker->SetVisible(FAdvKind == dkDateTime);
  // The order matters. Outside dkDateTime the first call brings the embedded time up to the outer
  // picker's; GetDateTimeEx then reads that time back, and with a stale one it would overwrite the
  // outer picker's time.
  FTimePicker->SetTime(GetTimeEx());
  FTimePicker->SetDateTime(GetDateTimeEx());
  FTimePicker->SetFormat(GetTimeFormat());
  FTimePicker->GetFont()->Assign(GetFont());
  // In the designer a hidden time picker is removed altogether; SetKind makes it again when
  // dkDateTime returns.
  if (ComponentState().Contains(csDesigning) && !FTimePicker->GetVisible()) {
    delete FTimePicker;
    FTimePicker = nullptr;
    return;
  }
  // Wide enough for the time it shows in our font.
  AnsiString text = FTimePicker->DisplayText().substr(0, 255);
  bool own = HandleAllocated();
  // Without a window the text is measured on a memory context, so that measuring does not force a
  // window into being. The two kinds of context are released differently, hence the flag.
  HDC dc = own ? GetDC(FHandle) : CreateCompatibleDC(nullptr);
  RECT r{0, 0, 1000, 200};
  try {
    HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
    DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
  } catch (...) {
    if (own) ReleaseDC(FHandle, dc);
    else DeleteDC(dc);
    throw;
  }
  if (own) ReleaseDC(FHandle, dc);
  else DeleteDC(dc);
  int w = (r.right - r.left) + 31;
  // With a width of 200 and a text 60 wide, w is 91 and the left edge 88, so the time picker ends
  // at 179, 21 pixels before the right edge.
  FTimePicker->SetBounds(Width() - w - 21, -2, w, Height());
}

TDateTime TAdvDateTimePicker::GetTimeEx() {
  if (FAdvKind == dkDateTime && FTimePicker) return FTimePicker->GetTime();
  return GetTime();
}

void TAdvDateTimePicker::SetTimeEx(TDateTime Value) {
  SetTime(Value);
  // Both pickers get the time before the update, which in dkDateTime takes it from the embedded
  // one and would otherwise bring the old time back.
  if (FTimePicker) FTimePicker->SetTime(Value);
  UpdateTimePicker();
}

TDateTime TAdvDateTimePicker::GetDateTimeEx() {
  // This getter writes: the outer picker takes over the embedded time before the combined value is
  // read.
  if (FTimePicker) SetTime(FTimePicker->GetTime());
  return GetDateTime();
}

void TAdvDateTimePicker::SetDateTimeEx(TDateTime Value) {
  SetDateTime(Value);
  if (FTimePicker) FTimePicker->SetDateTime(Value);
}

AnsiString TAdvDateTimePicker::GetTimeFormat() const {
  if (FTimePicker) return FTimePicker->GetFormat();
  return FPendingTimeFormat;
}

void TAdvDateTimePicker::SetTimeFormat(const AnsiString& Value) {
  if (FTimePicker) FTimePicker->SetFormat(Value);
  else FPendingTimeFormat = Value;
  UpdateTimePicker();
}

void TAdvDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  TCustomDateTimePicker::SetBorderStyle(Value);
  UpdateTimePicker();
}

void TAdvDateTimePicker::TimePickerChanged(TObject*) {
  if (OnChange) OnChange(this);
}

void TAdvDateTimePicker::TimePickerClicked(TObject*) {
  if (OnClick) OnClick(this);
}

void TAdvDateTimePicker::TimePickerKeyPress(TObject*, char&) {}

void TAdvDateTimePicker::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDateTimePicker::Notification(AComponent, Operation);
  // Clears the pointer when the embedded picker is removed from elsewhere, so that later updates
  // do not touch a dead object.
  if (Operation == opRemove && AComponent == FTimePicker) FTimePicker = nullptr;
}

void TAdvDateTimePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE: case CM_COLORCHANGED:
      TCustomDateTimePicker::Dispatch(Message);
      UpdateTimePicker();
      return;
    case CM_ENABLEDCHANGED:
      TCustomDateTimePicker::Dispatch(Message);
      if (FTimePicker) FTimePicker->SetEnabled(GetEnabled());
      return;
    default: break;
  }
  TCustomDateTimePicker::Dispatch(Message);
}

RK4T_PUBLISHED(TCustomDateTimePicker)
RK4T_PUBLISHED(TAdvDateTimePicker)
