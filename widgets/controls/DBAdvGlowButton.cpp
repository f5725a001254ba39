#include "widgets/controls/DBAdvGlowButton.h"

#include "platform/rtl/Resources.h"
#include "widgets/controls/OfficeBitmaps.h"

namespace {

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
    {dbAppend, "DBIMGINSERT", 0x1E8C2E, {}},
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

const TGlyphArt* ArtOf(TDBGlowButtonType Type) {
  for (const TGlyphArt& a : kGlyphs)
    if (a.type == Type) return a.rows[0] ? &a : ArtOf(dbInsert);  // append shows the insert glyph
  return nullptr;
}

const char* GlyphName(TDBGlowButtonType Type) {
  for (const TGlyphArt& a : kGlyphs)
    if (a.type == Type) return a.name;
  return nullptr;
}

constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kDisabled = 0x8C8C8C;

}  // namespace

void RegisterDBGlowButtonGlyphs() {
  static const bool done = [] {
    for (const TGlyphArt& a : kGlyphs) {
      if (!a.rows[0]) continue;
      for (bool enabled : {true, false}) {
        std::string name = std::string(a.name) + (enabled ? "" : "D");
        std::uint32_t colour = enabled ? a.colour : kDisabled;
        RegisterBitmapResource(name, 16, 16, [&a, colour](int x, int y) {
          return a.rows[y][x] == 'X' ? colour : kMagenta;
        });
      }
    }
    return true;
  }();
  (void)done;
}

TDBBDisableControls DBDisableReasonsOf(TDBGlowButtonType Type) {
  switch (Type) {
    case dbFirst: case dbPrior: return TDBBDisableControls{drBOF, drEditing, drEmpty};
    case dbNext: case dbLast: return TDBBDisableControls{drEOF, drEditing, drEmpty};
    case dbInsert: case dbAppend: return TDBBDisableControls{drReadonly, drEditing};
    case dbDelete: case dbEdit: return TDBBDisableControls{drReadonly, drEditing, drEmpty};
    case dbPost: case dbCancel: return TDBBDisableControls{drNotEditing};
    case dbRefresh: return TDBBDisableControls{drEditing};
    case dbCustom: break;
  }
  return {};
}

TDBBDisableControls DBDataSetStates(const TDataLink& Link) {
  TDataSet* d = Link.DataSet();
  TDBBDisableControls state;
  if (d->Bof()) state.Include(drBOF);
  if (d->Eof()) state.Include(drEOF);
  if (!d->CanModify()) state.Include(drReadonly);
  if (d->Bof() && d->Eof()) state.Include(drEmpty);
  state.Include(Link.Editing() ? drEditing : drNotEditing);
  return state;
}

void DBPerformOperation(TDataSet* d, TDBGlowButtonType Type) {
  switch (Type) {
    case dbFirst: d->First(); break;
    case dbPrior: d->Prior(); break;
    case dbNext: d->Next(); break;
    case dbLast: d->Last(); break;
    case dbInsert: d->Insert(); break;
    case dbAppend: d->Append(); break;
    case dbDelete: d->Delete(); break;
    case dbEdit: d->Edit(); break;
    case dbPost: d->Post(); break;
    case dbCancel: d->Cancel(); break;
    case dbRefresh: d->Refresh(); break;
    case dbCustom: break;
  }
}

void DBConfirmQuestion(TObject* Sender, bool Confirm, const AnsiString& Text,
                       const TDBGlowButtonGetConfirmEvent& OnGetConfirm, AnsiString& Question, TMsgDlgButtons& Buttons,
                       int& HelpCtx) {
  Question = "";
  if (!Confirm) return;
  Question = Text;
  Buttons = mbOKCancel;
  HelpCtx = 0;
  if (OnGetConfirm) OnGetConfirm(Sender, Question, Buttons, HelpCtx);
}

bool DBAskQuestion(const AnsiString& Question, TMsgDlgButtons Buttons, int HelpCtx) {
  if (Question.empty()) return true;
  int answer = MessageDlg(Question, mtConfirmation, Buttons, HelpCtx);
  return answer == mrOk || answer == mrYes;
}

bool DBEnabledState(TObject* Sender, const TDataLink& Link, TDBBDisableControls Reasons,
                    const TDBGlowButtonGetEnabledEvent& OnGetEnabled) {
  if (!Link.Active()) return false;
  TDBBDisableControls states = Reasons;
  states.Exclude(drEvent);
  bool enabled = (states * DBDataSetStates(Link)).Empty();
  if (Reasons.Contains(drEvent) && OnGetEnabled) OnGetEnabled(Sender, enabled);
  return enabled;
}

bool DBGuarded(TObject* Sender, const std::function<void()>& Step, const TDBGlowButtonAfterActionEvent& OnAfterAction) {
  try {
    Step();
  } catch (...) {
    bool show = true;
    if (OnAfterAction) OnAfterAction(Sender, show);
    if (show) throw;
    return false;
  }
  return true;
}

// ---- TDBAdvGlowButton ------------------------------------------------------------------------------

TDBAdvGlowButton::TDBAdvGlowButton(TComponent* AOwner) : TAdvCustomGlowButton(AOwner) {
  RegisterDBGlowButtonGlyphs();
  FDataLink = std::make_unique<TDBGlowButtonDataLink>();
  auto events = [this](TObject* Sender) { OnDataSetEvents(Sender); };
  FDataLink->OnEditingChanged = events;
  FDataLink->OnDataSetChanged = events;
  FDataLink->OnActiveChanged = events;
}

TDBAdvGlowButton::~TDBAdvGlowButton() {
  if (TDataSource* s = FDataLink->DataSource()) s->RemoveFreeNotification(this);
  FDataLink.reset();
  FInternalImages = nullptr;
  FGlyphs.reset();
}

void TDBAdvGlowButton::SetDataSource(TDataSource* Value) {
  if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  if (!ComponentState().Contains(csLoading)) UpdateEnabled();
}

void TDBAdvGlowButton::SetDBButtonType(TDBGlowButtonType Value) {
  if (FDBButtonType == Value) return;
  if (Value == dbDelete && FConfirmActionString.empty()) FConfirmActionString = "Delete record?";
  FDBButtonType = Value;
  if (!ComponentState().Contains(csReading) && !ComponentState().Contains(csLoading)) LoadGlyph();
  if (Value != dbCustom) FDisableControl = DBDisableReasonsOf(Value);
}

void TDBAdvGlowButton::Click() {
  TAdvCustomGlowButton::Click();
  DoAction();
}

void TDBAdvGlowButton::DoBeforeAction(bool& DoAction) {
  if (!ComponentState().Contains(csDesigning) && OnBeforeAction) OnBeforeAction(this, DoAction);
}

void TDBAdvGlowButton::DoGetQuestion(AnsiString& Question, TMsgDlgButtons& Buttons, int& HelpCtx) {
  DBConfirmQuestion(this, FConfirmAction, FConfirmActionString, OnGetConfirm, Question, Buttons, HelpCtx);
}

bool TDBAdvGlowButton::DoConfirmAction() {
  AnsiString question;
  TMsgDlgButtons buttons = mbOKCancel;
  int help = 0;
  DoGetQuestion(question, buttons, help);
  return DBAskQuestion(question, buttons, help);
}

void TDBAdvGlowButton::DoAction() {
  if (!DoConfirmAction()) return;
  bool doAction = FDBButtonType != dbCustom;
  DoBeforeAction(doAction);
  TDataSource* source = FDataLink->DataSource();
  if (doAction && source && source->State() != dsInactive &&
      !DBGuarded(this, [&] { DBPerformOperation(source->GetDataSet(), FDBButtonType); }, OnAfterAction))
    return;
  bool show = false;
  if (doAction && OnAfterAction) OnAfterAction(this, show);
}

void TDBAdvGlowButton::UpdateEnabled() {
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
  LoadGlyph();
}

void TDBAdvGlowButton::LoadGlyph() {
  if (ComponentState().Contains(csLoading) || GetImages()) return;
  if (!Enabled() && GetDisabledImages()) return;
  const char* name = GlyphName(FDBButtonType);
  if (!name) return;
  if (!FGlyphs) {
    FGlyphs = std::make_unique<TImageList>(16, 16);
    FInternalImages = FGlyphs.get();
  }
  FGlyphs->Clear();
  TBitmap bmp;
  bmp.LoadFromResourceName(HInstance, Enabled() ? std::string(name) : std::string(name) + "D");
  bmp.SetTransparent(true);
  FGlyphs->SetMasked(true);
  FGlyphs->AddMasked(&bmp, TColor(0xFF00FF));
  StoreImageIndex(0);
  Invalidate();
}

void TDBAdvGlowButton::Loaded() {
  TAdvCustomGlowButton::Loaded();
  LoadGlyph();
  UpdateEnabled();
}

void TDBAdvGlowButton::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomGlowButton::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBAdvGlowButton::Dispatch(TMessage& Message) {
  TAdvCustomGlowButton::Dispatch(Message);
  if (Message.Msg == CM_ENABLEDCHANGED && !FUpdating &&
      !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    UpdateEnabled();
}

void TDBAdvGlowButton::OnDataSetEvents(TObject*) { UpdateEnabled(); }

RK4T_PUBLISHED(TDBAdvGlowButton)
