/*
 * Keeps a collection of named pictures, finds one by name and advances their animation. The
 * container creates its collection with itself as owner and each item creates its own picture, so
 * a pointer from FindPicture belongs to the item and must not be used after the item is gone.
 * Lookup scans the items in index order, so with duplicate names the lower index wins.
 */
#include "widgets/drawing/PictureContainer.h"

#include "widgets/drawing/VersionText.h"

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

TPictureItem::TPictureItem(TCollection* Collection)
    : TCollectionItem(Collection), FPicture(std::make_unique<THTMLPicture>()) {}

TPictureItem::~TPictureItem() = default;

void TPictureItem::Assign(const TPersistent* Source) {
  auto* item = dynamic_cast<const TPictureItem*>(Source);
  // The cast also yields null for a null Source, so that raises too.
  if (!item) throw EInvalidCast("Invalid class typecast");
  if (item == this) return;
  FName = item->FName;
  FTag = item->FTag;
  FPicture->Assign(item->FPicture.get());
}

TPictureCollection::TPictureCollection(TComponent* AOwner)
    : TOwnedCollection(AOwner, TPictureItem::StaticClass()) {}

bool TPictureCollection::Animate() {
  bool any = false;
  // Step runs for each item even after one has reported a change; stopping early would hold back
  // the later pictures.
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetPicture()->Step()) any = true;
  return any;
}

TPictureContainer::TPictureContainer(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TPictureCollection>(this)) {}

TPictureContainer::~TPictureContainer() = default;

THTMLPicture* TPictureContainer::FindPicture(std::string_view Name) const {
  for (int i = 0; i < FItems->Count(); ++i) {
    TPictureItem* item = FItems->GetItem(i);
    if (SameAsciiText(item->GetName(), Name)) return item->GetPicture();
  }
  return nullptr;
}

int TPictureContainer::GetVersionNr() const { return (1 << 24) | (0 << 16) | (0 << 8) | 0; }

AnsiString TPictureContainer::GetVersion() const { return VersionText(DWORD(GetVersionNr())); }

RK4T_PUBLISHED(TPictureItem)
RK4T_PUBLISHED(TPictureCollection)
RK4T_PUBLISHED(TPictureContainer)
