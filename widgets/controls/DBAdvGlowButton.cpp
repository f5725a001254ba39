/*
 * Gives database buttons built-in glyphs and keeps the glyph matched to the button's operation and
 * enabled state. The pictures are drawn as text in a table and registered once, when the first
 * button is constructed, as named 16 x 16 bitmaps in a normal and a grey form. LoadGlyph finds the
 * name for the button's type and loads the fitting bitmap into a one-image list owned by the
 * button. It runs at the end of loading and again when the state taken from the dataset calls for
 * it. A click runs the inherited handling and then the database action.
 */
#include "widgets/controls/DBAdvGlowButton.h"

#include "platform/rtl/Resources.h"
#include "widgets/controls/OfficeBitmaps.h"

namespace {

// One operation's glyph. An entry with empty rows has no picture of its own and borrows the one
// registered under the same name by another entry.
struct TGlyphArt {
  TDBGlowButtonType type;
  const char* name;  // the disabled glyph adds "D"
  std::uint32_t colour;
  const char* rows[16];
};

// Our own artwork of the operations, 16 x 16; "X" is the glyph's colour, "." the magenta background.
const TGlyphArt kGlyphs[] = {
    {dbFirst, "DBIMGFIRST", 0x1F4E9A,
     {"................", "................", "................", "...XX......XX...", "...XX.....XXX...",
      "...XX....XXXX...", "...XX...XXXXX...", "...XX..XXXXXX...", "...XX..XXXXXX...", "...XX...XXXXX...",
      "...XX....XXXX...", "...XX.....XXX...", "...XX......XX...", "................", "................",
      "................"}},
    {dbPrior, "DBIMGPRIOR", 0x1F4E9A,
     {"................", "................", "................", "..........X.....", ".........XX.....",
      "........XXX.....", ".......XXXX.....", "......XXXXX.....", "......XXXXX.....", ".......XXXX.....",
      "........XXX.....", ".........XX.....", "..........X.....", "................", "................",
      "................"}},
    {dbNext, "DBIMGNEXT", 0x1F4E9A,
     {"................", "................", "................", ".....X..........", ".....XX.........",
      ".....XXX........", ".....XXXX.......", ".....XXXXX......", ".....XXXXX......", ".....XXXX.......",
      ".....XXX........", ".....XX.........", ".....X..........", "................", "................",
      "................"}},
    {dbLast, "DBIMGLAST", 0x1F4E9A,
     {"................", "................", "................", "...XX......XX...", "...XXX.....XX...",
      "...XXXX....XX...", "...XXXXX...XX...", "...XXXXXX..XX...", "...XXXXXX..XX...", "...XXXXX...XX...",
      "...XXXX....XX...", "...XXX.....XX...", "...XX......XX...", "................", "................",
      "................"}},
    {dbInsert, "DBIMGINSERT", 0x1E8C2E,
     {"................", "................", "................", "......XXXX......", "......XXXX......",
      "......XXXX......", "...XXXXXXXXXX...", "...XXXXXXXXXX...", "...XXXXXXXXXX...", "...XXXXXXXXXX...",
      "......XXXX......", "......XXXX......", "......XXXX......", "................", "................",
      "................"}},
    {dbAppend, "DBIMGINSERT", 0x1E8C2E, {}},  // append shows the insert glyph
    {dbDelete, "DBIMGDELETE", 0xC0281E,
     {"................", "................", "................", "................", "................",
      "................", "...XXXXXXXXXX...", "...XXXXXXXXXX...", "...XXXXXXXXXX...", "...XXXXXXXXXX...",
      "................", "................", "................", "................", "................",
      "................"}},
    {dbEdit, "DBIMGEDIT", 0xA0601E,
     {"................", "................", "...........XX...", "..........XXXX..", ".........XXXX...",
      "........XXXX....", ".......XXXX.....", "......XXXX......", ".....XXXX.......", "....XXXX........",
      "...XXXX.........", "...XXX..........", "...XX...........", "..XXXXXXXXXXXX..", "................",
      "................"}},
    {dbPost, "DBIMGPOST", 0x1E8C2E,
     {"................", "................", "................", "............XX..", "...........XXX..",
      "..........XXX...", ".........XXX....", "..XX....XXX.....", "..XXX..XXX......", "...XXXXXX.......",
      "....XXXX........", ".....XX.........", "................", "................", "................",
      "................"}},
    {dbCancel, "DBIMGCANCEL", 0xC0281E,
     {"................", "................", "................", "...XX......XX...", "...XXX....XXX...",
      "....XXX..XXX....", ".....XXXXXX.....", "......XXXX......", "......XXXX......", ".....XXXXXX.....",
      "....XXX..XXX....", "...XXX....XXX...", "...XX......XX...", "................", "................",
      "................"}},
    {dbRefresh, "DBIMGREFRESH", 0x1F4E9A,
     {"................", "................", "......XXXX.X....", "....XXXXXXXX....", "...XXX...XXX....",
      "...XX...XXXX....", "..XX............", "..XX........XX..", "..XX........XX..", "............XX..",
      "....XXXX...XX...", "....XXX...XXX...", "....XXXXXXXX....", "....X.XXXX......", "................",
      "................"}},
};

// Returns null for a type that is not in the table; LoadGlyph then leaves the button's image as it
// is.
const char* GlyphName(TDBGlowButtonType Type) {
  for (const TGlyphArt& a : kGlyphs)
    if (a.type == Type) return a.name;
  return nullptr;
}

// Must equal the mask colour LoadGlyph passes to AddMasked, or the background would show as solid
// magenta. The value reads the same in RGB and BGR order.
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kDisabled = 0x8C8C8C;

}  // namespace

void RegisterDBGlowButtonGlyphs() {
  static const bool done = [] {
    for (const TGlyphArt& a : kGlyphs) {
      // The append entry has null rows, which the pixel function below would dereference; its name
      // is already registered by the insert entry.
      if (!a.rows[0]) continue;
      for (bool enabled : {true, false}) {
        std::string name = std::string(a.name) + (enabled ? "" : "D");
        std::uint32_t colour = enabled ? a.colour : kDisabled;
        // The reference to the entry stays valid however long the function is kept, since the
        // table is static; the colour is a loop local and is copied. For dbPost, column 12 of row
        // 3 is "X", so it is 0x1E8C2E in DBIMGPOST and 0x8C8C8C in DBIMGPOSTD.
        RegisterBitmapResource(name, 16, 16, [&a, colour](int x, int y) {
          return a.rows[y][x] == 'X' ? colour : kMagenta;
        });
      }
    }
    return true;
  }();
  (void)done;
}

// ---- TDBAdvGlowButton ------------------------------------------------------------------------------

TDBAdvGlowButton::TDBAdvGlowButton(TComponent* AOwner)
    : TAdvCustomGlowButton(AOwner), TDBButtonLink(this, /*GuardBeforeAction=*/false) {
  // The bitmaps must exist before LoadGlyph asks for them by name.
  RegisterDBGlowButtonGlyphs();
}

TDBAdvGlowButton::~TDBAdvGlowButton() {
  // The data link goes first, while the button is still whole. FInternalImages is a plain pointer
  // to the list FGlyphs owns, so it is cleared before the list is freed and the base destructor
  // never sees it dangling.
  FreeDataLink();
  FInternalImages = nullptr;
  FGlyphs.reset();
}

void TDBAdvGlowButton::Click() {
  TAdvCustomGlowButton::Click();
  // Comes after the inherited click, so an exception thrown there keeps the database action from
  // running.
  DoAction();
}

void TDBAdvGlowButton::UpdateEnabled() {
  if (EnableFromDataSet()) LoadGlyph();
}

void TDBAdvGlowButton::LoadGlyph() {
  // While loading, the properties that choose the glyph may not all be read yet; Loaded calls this
  // again. A button with its own image list keeps it.
  if (ComponentState().Contains(csLoading) || GetImages()) return;
  // A disabled button with its own disabled images needs no grey glyph.
  if (!Enabled() && GetDisabledImages()) return;
  const char* name = GlyphName(GetDBButtonType());
  if (!name) return;
  if (!FGlyphs) {
    FGlyphs = std::make_unique<TImageList>(16, 16);
    FInternalImages = FGlyphs.get();
  }
  // The list is reused, and emptying it makes the new bitmap image 0, the index stored below.
  FGlyphs->Clear();
  TBitmap bmp;
  // A disabled dbPost button loads DBIMGPOSTD; an enabled dbAppend button loads DBIMGINSERT.
  bmp.LoadFromResourceName(HInstance, Enabled() ? std::string(name) : std::string(name) + "D");
  bmp.SetTransparent(true);
  FGlyphs->SetMasked(true);
  FGlyphs->AddMasked(&bmp, TColor(0xFF00FF));
  StoreImageIndex(0);
  Invalidate();
}

void TDBAdvGlowButton::Loaded() {
  TAdvCustomGlowButton::Loaded();
  // Follows the inherited call, which ends the csLoading state that makes LoadGlyph return early.
  // It is called directly because UpdateEnabled loads a glyph only when EnableFromDataSet returns
  // true.
  LoadGlyph();
  UpdateEnabled();
}

void TDBAdvGlowButton::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomGlowButton::Notification(AComponent, Operation);
  // The button has two bases, and the data link part learns of removed components only through
  // this call.
  LinkNotification(AComponent, Operation);
}

void TDBAdvGlowButton::Dispatch(TMessage& Message) {
  TAdvCustomGlowButton::Dispatch(Message);
  // Runs after the base class has handled the change.
  if (Message.Msg == CM_ENABLEDCHANGED) EnabledChanged();
}

RK4T_PUBLISHED(TDBAdvGlowButton)
