// TAdvHintInfo: storing and copying the office hint.
#include "widgets/drawing/AdvHintInfo.h"

// Both owned objects exist from the start, so Assign and the setters copy into them without a null
// test.
TAdvHintInfo::TAdvHintInfo()
    : FPicture(std::make_unique<TGDIPPicture>()), FNotes(std::make_unique<TStringList>()) {}

TAdvHintInfo::~TAdvHintInfo() = default;

void TAdvHintInfo::Assign(const TPersistent* Source) {
  auto* hint = dynamic_cast<const TAdvHintInfo*>(Source);
  if (!hint || hint == this) return;
  FTitle = hint->FTitle;
  // Copying into the own list instead of replacing it keeps a pointer handed out by GetNotes
  // valid.
  FNotes->Assign(hint->FNotes.get());
  FShowHelp = hint->FShowHelp;
  FPicture->Assign(hint->FPicture.get());
  FTitleUnicode = hint->FTitleUnicode;
  FNotesUnicode = hint->FNotesUnicode;
}

void TAdvHintInfo::SetNotes(TStrings* Value) { FNotes->Assign(Value); }

void TAdvHintInfo::SetPicture(TGDIPPicture* Value) { FPicture->Assign(Value); }

RK4T_PUBLISHED(TAdvHintInfo)
