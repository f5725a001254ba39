/*
 * Supplies small helpers for the grid: arrow-shaped marker windows, integer and sort-column lists,
 * a picture known by its file name, a popup button and a list of controls keyed by position. They
 * are largely independent of each other. The sort list is the exception: it packs column and
 * direction into one integer of TIntList, so its changes go through that list's Add and SetInteger
 * and reach OnChange from there. The picture class keeps only name and size until it is drawn,
 * then decodes the file and caches the result.
 */
#include "widgets/grid/AdvObj.h"

#include <cstdint>
#include <system_error>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StringList.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/drawing/HtmlDraw.h"

// ---- TArrowWindow ------------------------------------------------------------------------------------

namespace {
// Outlines in window coordinates, seven corners each; the left arrow's tip is on the right and the
// right arrow's on the left, as the drag marks point at the gap between two headers.
constexpr TPoint kArrowOutlines[4][7] = {
    {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}},   // arrUp
    {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}},    // arrDown
    {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}},   // arrLeft
    {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}},   // arrRight
};
}  // namespace

// Starts hidden. An owner that is no window control leaves the arrow without a parent.
TArrowWindow::TArrowWindow(TComponent* AOwner, TArrowDirection Direction) : TPanel(AOwner), FDirection(Direction) {
  SetColor(clLime);
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
  SetVisible(false);
}

const TPoint* TArrowWindow::Outline(TArrowDirection Direction) { return kArrowOutlines[Direction]; }

void TArrowWindow::CreateParams(TCreateParams& Params) {
  TPanel::CreateParams(Params);
  // Replaces the inherited style outright: as a popup the arrow is not clipped to its parent's
  // area, as a child window would be.
  Params.Style = WS_POPUP;
}

void TArrowWindow::CreateWnd() {
  TPanel::CreateWnd();
  POINT pts[7];
  for (int i = 0; i < 7; ++i) pts[i] = POINT(kArrowOutlines[FDirection][i].x, kArrowOutlines[FDirection][i].y);
  // The system owns the region once it is set, so it must not be deleted here. The handle has to
  // exist first, hence the place after the inherited call.
  SetWindowRgn(Handle(), CreatePolygonRgn(pts, 7, WINDING), TRUE);
}

void TArrowWindow::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->Pen()->SetColor(Color());
  // Fills the whole client area; the window region cuts the arrow out of it.
  c->Rectangle(GetClientRect());
}

// ---- TIntList ----------------------------------------------------------------------------------------

namespace {
// The integers live in the list's pointer slots themselves, with nothing allocated or freed. Going
// through intptr_t keeps the sign, so -1 comes back as -1.
void* ToItem(int v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); }
int FromItem(void* p) { return static_cast<int>(reinterpret_cast<std::intptr_t>(p)); }
}  // namespace

void TIntList::Changed() {
  if (OnChange) OnChange(this, FCol, FRow);
}

int TIntList::GetInteger(int Index) const { return FromItem(Get(Index)); }

void TIntList::SetInteger(int Index, int Value) {
  Put(Index, ToItem(Value));
  Changed();
}

int TIntList::Add(int Value) {
  int i = TList::Add(ToItem(Value));
  Changed();
  return i;
}

void TIntList::Delete(int Index) {
  TList::Delete(Index);
  Changed();
}

void TIntList::Insert(int Index, int Value) { TList::Insert(Index, ToItem(Value)); }

int TIntList::IndexOfValue(int Value) const {
  for (int i = 0; i < Count(); ++i)
    if (GetInteger(i) == Value) return i;
  return -1;
}

// Removes the first match only: 3,5,3 without 3 becomes 5,3. A value that is not there changes
// nothing and raises no event.
void TIntList::DeleteValue(int Value) {
  int i = IndexOfValue(Value);
  if (i >= 0) Delete(i);
}

bool TIntList::HasValue(int Value) const { return IndexOfValue(Value) >= 0; }

// Commas go between items only: 4, -1 and 7 give "4,-1,7", and an empty list gives an empty
// string. SetStrValue reads the same form.
AnsiString TIntList::GetStrValue() const {
  AnsiString s;
  for (int i = 0; i < Count(); ++i) {
    if (i) s += ",";
    s += IntToStr(GetInteger(i));
  }
  return s;
}

void TIntList::SetStrValue(const AnsiString& Value) {
  TStringList parts;
  parts.SetCommaText(Value);
  TList::Clear();
  // OnChange fires for each item, while the list is still growing: "3,1,2" raises it three times,
  // with one, two and then three items present.
  for (int i = 0; i < parts.Count(); ++i) Add(StrToInt(parts.Get(i)));
}

// ---- TSortIndexList ----------------------------------------------------------------------------------

namespace {
// The top bit holds the direction and the lower 31 the column: column 3 is 0x00000003 ascending
// and 0x80000003 descending. A separate bit also works for column 0, which a minus sign could not
// mark. The bits are handled as unsigned, since a descending entry is negative as an int.
constexpr std::uint32_t kDescending = 0x80000000u;
constexpr std::uint32_t kColumnBits = 0x7FFFFFFFu;
int WithBits(std::uint32_t bits) { return static_cast<int>(bits); }
std::uint32_t Bits(int v) { return static_cast<std::uint32_t>(v); }
}  // namespace

void TSortIndexList::AddIndex(int ACol, bool Ascending) {
  std::uint32_t v = Bits(ACol) & kColumnBits;
  if (!Ascending) v |= kDescending;
  Add(WithBits(v));
}

// Compares the column without its direction bit, so a column is found whichever way it is sorted.
int TSortIndexList::FindIndex(int ACol) const {
  for (int i = 0; i < Count(); ++i)
    if (GetSortColumns(i) == ACol) return i;
  return -1;
}

void TSortIndexList::ToggleIndex(int ACol) {
  int i = FindIndex(ACol);
  // The exclusive or flips the direction and leaves the column bits alone. A column not in the
  // list is ignored.
  if (i >= 0) SetInteger(i, WithBits(Bits(GetInteger(i)) ^ kDescending));
}

int TSortIndexList::GetSortColumns(int Index) const { return WithBits(Bits(GetInteger(Index)) & kColumnBits); }

void TSortIndexList::SetSortColumns(int Index, int ACol) {
  // Keeps the direction of the entry and exchanges just its column.
  std::uint32_t v = (Bits(GetInteger(Index)) & kDescending) | (Bits(ACol) & kColumnBits);
  SetInteger(Index, WithBits(v));
}

// True means ascending, that is, the top bit is clear.
bool TSortIndexList::GetSortDirections(int Index) const { return (Bits(GetInteger(Index)) & kDescending) == 0; }

void TSortIndexList::SetSortDirections(int Index, bool Ascending) {
  std::uint32_t v = Bits(GetInteger(Index));
  v = Ascending ? (v & kColumnBits) : (v | kDescending);
  SetInteger(Index, WithBits(v));
}

// ---- TFilePicture ------------------------------------------------------------------------------------

TFilePicture::TFilePicture() = default;
TFilePicture::~TFilePicture() = default;

// The decoded picture is not copied; Decoded loads it again for the new name when it is next
// drawn.
void TFilePicture::Assign(const TPersistent* Source) {
  const auto* src = Source ? dynamic_cast<const TFilePicture*>(Source) : nullptr;
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FFilename = src->FFilename;
  FWidth = src->FWidth;
  FHeight = src->FHeight;
}

// Loads the file only to learn its size; the probe is dropped at the end. A loading exception goes
// to the caller here, whereas LoadFileName catches it.
void TFilePicture::SetFileName(const AnsiString& Value) {
  FFilename = Value;
  TPicture probe;
  probe.LoadFromFile(Value);
  FWidth = probe.Width();
  FHeight = probe.Height();
}

void TFilePicture::LoadFileName(const AnsiString& Value) {
  FFilename = Value;
  // Cleared first, so each early way out leaves the name with a size of 0 by 0.
  FWidth = FHeight = 0;
  // Only a regular file is opened: a name out of a stream may name a device or a pipe.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(AnsiToOsName(Value)), ec)) return;
  try {
    TPicture probe;
    probe.LoadFromFile(Value);
    FWidth = probe.Width();
    FHeight = probe.Height();
  } catch (const Exception&) {
    // Not a picture now: the name stays, drawn as nothing until the file is one.
  }
}

// The cache is valid for one file name and one modification time; a change in either decodes anew.
// A file whose time cannot be read gives null and leaves the cache as it was. FPicture owns the
// result, so the pointer must not be kept past the next call.
TPicture* TFilePicture::Decoded() {
  std::error_code ec;
  auto time = std::filesystem::last_write_time(std::filesystem::path(AnsiToOsName(FFilename)), ec);
  if (ec) return nullptr;
  if (FPictureName != FFilename || FPictureTime != time) {
    // Noted before the load, so that a failed attempt counts too and is not repeated at each
    // paint.
    FPictureName = FFilename;
    FPictureTime = time;
    FPictureFailed = false;
    FPicture = std::make_unique<TPicture>();
    try {
      FPicture->LoadFromFile(FFilename);
    } catch (const Exception&) {
      // Unreadable now: nothing is drawn until the file changes.
      FPictureFailed = true;
    }
  }
  return FPictureFailed ? nullptr : FPicture.get();
}

void TFilePicture::DrawPicture(TCanvas* Canvas, const TRect& R) {
  if (FFilename.empty()) return;
  if (TPicture* p = Decoded(); p && p->Graphic()) Canvas->StretchDraw(R, p->Graphic());
}

// ---- TPopupButton ------------------------------------------------------------------------------------

TPopupButton::TPopupButton(TComponent* AOwner) : TCustomControl(AOwner) { SetDoubleBuffered(true); }

void TPopupButton::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A disabled window takes neither mouse input nor focus, so showing the button does not pull the
  // focus away from another control.
  Params.Style = WS_POPUP | WS_DISABLED | WS_BORDER;
  Params.WindowClassStyle |= CS_SAVEBITS;
  SetColor(clBtnFace);
}

void TPopupButton::CreateWnd() {
  TCustomControl::CreateWnd();
  // Changes only the stacking order: the two flags make the zero position and size ignored.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TPopupButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = GetClientRect();
  if (!FFlat) Frame3D(c, r, clWhite, TColor(0x808080), 1);
  DrawVistaGradient(c, r, GradFrom, GradTo, GradMirrorFrom, GradMirrorTo, true, clNone, false, true);
  c->Brush()->SetStyle(bsClear);
  AnsiString caption = GetText();
  c->Font()->Assign(GetFont());
  // A closing tag marks the caption as HTML: "<b>Go</b>" goes to HTMLDrawEx, while "a < b" is
  // drawn as plain centred text.
  if (caption.find("</") == AnsiString::npos) {
    c->TextRect(r, caption, DT_CENTER | DT_END_ELLIPSIS);
    return;
  }
  // HTMLDrawEx reports links and controls through these; painting has no use for them.
  AnsiString anchor, strip, focusAnchor, anchorHint, controlID, controlValue, controlType;
  int xs = 0, ys = 0, links = 0, mouseLink = 0;
  TRect hover, control;
  HTMLDrawEx(c, caption, r, Images, r.left, r.top, -1, -1, 1, false, false, false, false, false, false, true, false,
             1.0, clBlue, clNone, clNone, clGray, anchor, strip, focusAnchor, anchorHint, xs, ys, links, mouseLink,
             hover, control, controlID, controlValue, controlType, nullptr, nullptr, Handle());
}

// ---- TControlList ------------------------------------------------------------------------------------

TControlList::~TControlList() {
  while (Count() > 0) RemoveControl(Count() - 1);
}

// The list owns the item created here, and RemoveControl is where it is freed.
int TControlList::AddControl(int X, int Y, TControl* AControl) { return Add(new TControlItem(X, Y, AControl)); }

int TControlList::ControlIndex(int X, int Y) const {
  for (int i = 0; i < Count(); ++i) {
    TControlItem* it = GetControl(i);
    if (it->X == X && it->Y == Y) return i;
  }
  return -1;
}

bool TControlList::HasHandle(HWND Handle) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(GetControl(i)->Control))
      if (w->Handle() == Handle) return true;
  return false;
}

void TControlList::RemoveControl(int Index) {
  TControlItem* it = GetControl(Index);
  // The slot goes before the item is freed, so the list never holds a dangling pointer. The
  // destructor empties the list through here, from the last index down.
  TList::Delete(Index);
  delete it;
}

RK4T_PUBLISHED(TArrowWindow)
RK4T_PUBLISHED(TIntList)
RK4T_PUBLISHED(TSortIndexList)
RK4T_PUBLISHED(TFilePicture)
RK4T_PUBLISHED(TPopupButton)
RK4T_PUBLISHED(TControlItem)
RK4T_PUBLISHED(TControlList)
