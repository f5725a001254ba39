#include "widgets/toolbar/toolbar/DBAdvToolBarButton.h"

#include "platform/rtl/Resources.h"
#include "widgets/controls/OfficeBitmaps.h"

namespace {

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

constexpr std::uint32_t kFace = 0xC0C0C0;
constexpr std::uint32_t kDisabled = 0x8C8C8C;

// The operations are the glow button's, in the same order.
TDBGlowButtonType AsGlowType(TDBButtonType Type) { return static_cast<TDBGlowButtonType>(int(Type)); }

}  // namespace

void RegisterDBToolBarButtonGlyphs() {
  static const bool done = [] {
    for (const TGlyphArt& a : kGlyphs) {
      for (bool enabled : {true, false}) {
        std::string name = std::string(a.name) + (enabled ? "" : "D");
        std::uint32_t colour = enabled ? a.colour : kDisabled;
        RegisterBitmapResource(name, 13, 13, [&a, colour](int x, int y) {
          return a.rows[y][x] == 'X' ? colour : kFace;
        });
      }
    }
    return true;
  }();
  (void)done;
}

TDBAdvToolBarButton::TDBAdvToolBarButton(TComponent* AOwner) : TAdvCustomToolBarButton(AOwner) {
  RegisterDBToolBarButtonGlyphs();
  FDataLink = std::make_unique<TDBATBButtonDataLink>();
  auto events = [this](TObject* Sender) { OnDataSetEvents(Sender); };
  FDataLink->OnEditingChanged = events;
  FDataLink->OnDataSetChanged = events;
  FDataLink->OnActiveChanged = events;
}

TDBAdvToolBarButton::~TDBAdvToolBarButton() {
  if (TDataSource* s = FDataLink->DataSource()) s->RemoveFreeNotification(this);
  FDataLink.reset();
}

void TDBAdvToolBarButton::SetDataSource(TDataSource* Value) {
  if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  if (!ComponentState().Contains(csLoading)) UpdateEnabled();
}

void TDBAdvToolBarButton::SetDBButtonType(TDBButtonType Value) {
  if (FDBButtonType == Value) return;
  if (Value == dbtDelete && FConfirmActionString.empty()) FConfirmActionString = "Delete record?";
  FDBButtonType = Value;
  if (!ComponentState().Contains(csReading) && !ComponentState().Contains(csLoading)) LoadGlyph();
  CalcDisableReasons();
}

void TDBAdvToolBarButton::CalcDisableReasons() {
  if (FDBButtonType != dbtCustom) FDisableControl = DBDisableReasonsOf(AsGlowType(FDBButtonType));
}

void TDBAdvToolBarButton::Click() {
  TAdvCustomToolBarButton::Click();
  DoAction();
}

void TDBAdvToolBarButton::DoBeforeAction(bool& DoAction) {
  if (!ComponentState().Contains(csDesigning) && OnBeforeAction) OnBeforeAction(this, DoAction);
}

void TDBAdvToolBarButton::DoGetQuestion(AnsiString& Question, TMsgDlgButtons& Buttons, int& HelpCtx) {
  DBConfirmQuestion(this, FConfirmAction, FConfirmActionString, OnGetConfirm, Question, Buttons, HelpCtx);
}

bool TDBAdvToolBarButton::DoConfirmAction() {
  AnsiString question;
  TMsgDlgButtons buttons = mbOKCancel;
  int help = 0;
  DoGetQuestion(question, buttons, help);
  return DBAskQuestion(question, buttons, help);
}

void TDBAdvToolBarButton::DoAction() {
  if (!DoConfirmAction()) return;
  bool doAction = FDBButtonType != dbtCustom;
  // A failure of OnBeforeAction takes the same road as one of the operation.
  bool ran = DBGuarded(
      this,
      [&] {
        DoBeforeAction(doAction);
        TDataSource* source = FDataLink->DataSource();
        if (doAction && source && source->State() != dsInactive)
          DBPerformOperation(source->GetDataSet(), AsGlowType(FDBButtonType));
      },
      OnAfterAction);
  bool show = false;
  if (ran && doAction && OnAfterAction) OnAfterAction(this, show);
}

void TDBAdvToolBarButton::UpdateEnabled() {
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csDestroying) || !FAutoDisable) return;
  FUpdating = true;
  try {
    bool was = Enabled();
    SetEnabled(DBEnabledState(this, *FDataLink, FDisableControl, OnGetEnabled));
    if (Enabled() != was && OnEnabledChanged) OnEnabledChanged(this);
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TDBAdvToolBarButton::LoadGlyph() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  const char* name = kGlyphNames[int(FDBButtonType)];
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
  if (GetGlyph()->GetEmpty()) LoadGlyph();
  UpdateEnabled();
}

void TDBAdvToolBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomToolBarButton::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBAdvToolBarButton::Dispatch(TMessage& Message) {
  TAdvCustomToolBarButton::Dispatch(Message);
  if (Message.Msg == CM_ENABLEDCHANGED && !FUpdating && !ComponentState().Contains(csLoading) &&
      !ComponentState().Contains(csDestroying))
    UpdateEnabled();
}

void TDBAdvToolBarButton::OnDataSetEvents(TObject*) { UpdateEnabled(); }

RK4T_PUBLISHED(TDBAdvToolBarButton)
