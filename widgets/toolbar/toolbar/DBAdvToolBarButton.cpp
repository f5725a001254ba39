/*
 * Turns text drawings into bitmap resources and gives a data-aware button the normal and disabled
 * picture of its operation. The first button made registers all the pictures, so LoadGlyph can
 * fetch them by name afterwards. While a form is being read, the choice of a glyph waits for
 * Loaded, when the operation and a glyph of the button's own are known. Clicks, notifications and
 * enabled changes go to the base button first and then to the data link.
 */
#include "widgets/toolbar/toolbar/DBAdvToolBarButton.h"

#include "platform/rtl/Resources.h"
#include "widgets/controls/OfficeBitmaps.h"

namespace {

// The drawing code reads rows[y][x] for x and y from 0 to 12 without a check, so a new entry needs
// 13 rows of 13 characters each.
struct TGlyphArt {
  const char* name;  // the disabled glyph adds "D"
  std::uint32_t colour;
  const char* rows[13];
};

// Our own artwork, 13 x 13: "X" is the glyph's colour, "." the grey face the bitmap's corner gives
// as its transparent colour.
const TGlyphArt kGlyphs[] = {
    {"DBBTNFIRST", 0x1F4E9A,
     {".............", ".............", "..XX.....XX..", "..XX....XXX..", "..XX...XXXX..", "..XX..XXXXX..",
      "..XX.XXXXXX..", "..XX..XXXXX..", "..XX...XXXX..", "..XX....XXX..", "..XX.....XX..", ".............",
      "............."}},
    {"DBBTNPRIOR", 0x1F4E9A,
     {".............", ".............", "........X....", ".......XX....", "......XXX....", ".....XXXX....",
      "....XXXXX....", ".....XXXX....", "......XXX....", ".......XX....", "........X....", ".............",
      "............."}},
    {"DBBTNNEXT", 0x1F4E9A,
     {".............", ".............", "....X........", "....XX.......", "....XXX......", "....XXXX.....",
      "....XXXXX....", "....XXXX.....", "....XXX......", "....XX.......", "....X........", ".............",
      "............."}},
    {"DBBTNLAST", 0x1F4E9A,
     {".............", ".............", "..XX.....XX..", "..XXX....XX..", "..XXXX...XX..", "..XXXXX..XX..",
      "..XXXXXX.XX..", "..XXXXX..XX..", "..XXXX...XX..", "..XXX....XX..", "..XX.....XX..", ".............",
      "............."}},
    {"DBBTNINSERT", 0x1E8C2E,
     {".............", ".............", ".....XXX.....", ".....XXX.....", ".....XXX.....", "..XXXXXXXXX..",
      "..XXXXXXXXX..", "..XXXXXXXXX..", ".....XXX.....", ".....XXX.....", ".....XXX.....", ".............",
      "............."}},
    {"DBBTNDELETE", 0xC0281E,
     {".............", ".............", ".............", ".............", ".............", "..XXXXXXXXX..",
      "..XXXXXXXXX..", "..XXXXXXXXX..", ".............", ".............", ".............", ".............",
      "............."}},
    {"DBBTNEDIT", 0xA0601E,
     {".............", ".........XX..", "........XXXX.", ".......XXXX..", "......XXXX...", ".....XXXX....",
      "....XXXX.....", "...XXXX......", "..XXXX.......", "..XXX........", "..XX.........", ".XXXXXXXXXXX.",
      "............."}},
    {"DBBTNPOST", 0x1E8C2E,
     {".............", ".............", "..........XX.", ".........XXX.", "........XXX..", ".XX....XXX...",
      ".XXX..XXX....", "..XXXXXX.....", "...XXXX......", "....XX.......", ".............", ".............",
      "............."}},
    {"DBBTNCANCEL", 0xC0281E,
     {".............", ".............", "..XX.....XX..", "..XXX...XXX..", "...XXX.XXX...", "....XXXXX....",
      ".....XXX.....", "....XXXXX....", "...XXX.XXX...", "..XXX...XXX..", "..XX.....XX..", ".............",
      "............."}},
    {"DBBTNREFRESH", 0x1F4E9A,
     {".............", ".....XXX.X...", "...XXXXXXX...", "..XXX..XXX...", "..XX..XXXX...", ".XX..........",
      ".XX.......XX.", "..........XX.", "...XXXX..XX..", "...XXX..XXX..", "...XXXXXXX...", "...X.XXX.....",
      "............."}},
};

// The resource of each operation, in the order of TDBButtonType (append shows the insert glyph).
const char* const kGlyphNames[] = {nullptr,       "DBBTNFIRST",  "DBBTNPRIOR", "DBBTNNEXT",   "DBBTNLAST",
                                   "DBBTNINSERT", "DBBTNINSERT", "DBBTNDELETE", "DBBTNEDIT", "DBBTNPOST",
                                   "DBBTNCANCEL", "DBBTNREFRESH"};

// The face colour is what becomes transparent, so no glyph may use it as its own colour or its
// pixels would vanish.
constexpr std::uint32_t kFace = 0xC0C0C0;
constexpr std::uint32_t kDisabled = 0x8C8C8C;

}  // namespace

// The static's initialiser does the work, so it runs on the first call only and later calls return
// at once.
void RegisterDBToolBarButtonGlyphs() {
  static const bool done = [] {
    for (const TGlyphArt& a : kGlyphs) {
      // Ten drawings with two variants each give 20 resources; DBBTNPOST, for example, also yields
      // DBBTNPOSTD in the disabled grey.
      for (bool enabled : {true, false}) {
        std::string name = std::string(a.name) + (enabled ? "" : "D");
        std::uint32_t colour = enabled ? a.colour : kDisabled;
        // The drawing is captured by reference, which stays valid because the table is static. The
        // colour is a loop variable and must be captured by value.
        RegisterBitmapResource(name, 13, 13, [&a, colour](int x, int y) {
          return a.rows[y][x] == 'X' ? colour : kFace;
        });
      }
    }
    return true;
  }();
  (void)done;
}

TDBAdvToolBarButton::TDBAdvToolBarButton(TComponent* AOwner)
    : TAdvCustomToolBarButton(AOwner), TDBButtonLink(this, /*GuardBeforeAction=*/true) {
  // Registration comes before any LoadGlyph of this button, which looks the resources up by name.
  RegisterDBToolBarButtonGlyphs();
}

void TDBAdvToolBarButton::Click() {
  TAdvCustomToolBarButton::Click();
  // The link's action starts only after the base class has handled the click.
  DoAction();
}

void TDBAdvToolBarButton::LoadGlyph() {
  // During streaming the button may not have its own glyph yet, so nothing is loaded over it;
  // Loaded calls again when the reading is done.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  // The table must have one entry for each TDBButtonType value, in the same order. dbtAppend is 6
  // and finds DBBTNINSERT; dbtCustom is 0, finds null and leaves the present glyph alone.
  const char* name = kGlyphNames[int(GetDBButtonType())];
  if (!name) return;
  TBitmap normal, disabled;
  normal.LoadFromResourceName(HInstance, name);
  disabled.LoadFromResourceName(HInstance, std::string(name) + "D");
  for (TBitmap* b : {&normal, &disabled}) b->SetTransparent(true);
  SetGlyph(&normal);
  SetGlyphDisabled(&disabled);
}

void TDBAdvToolBarButton::Loaded() {
  TAdvCustomToolBarButton::Loaded();
  // A glyph that came with the form is kept.
  if (GetGlyph()->GetEmpty()) LoadGlyph();
  UpdateEnabled();
}

void TDBAdvToolBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomToolBarButton::Notification(AComponent, Operation);
  LinkNotification(AComponent, Operation);
}

void TDBAdvToolBarButton::Dispatch(TMessage& Message) {
  TAdvCustomToolBarButton::Dispatch(Message);
  // The link is told after the base class has handled the change.
  if (Message.Msg == CM_ENABLEDCHANGED) EnabledChanged();
}

RK4T_PUBLISHED(TDBAdvToolBarButton)
