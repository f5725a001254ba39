/*
 * Stores one cell's properties in a small object that points to a look record, either its own or
 * one shared through the grid. Reads go straight to the record; writes pass through Own or
 * Restyle, which leave a shared record untouched and move the object to another one. FSharedLook
 * therefore decides both how a write is done and what the destructor may free. Objects and records
 * both come from block pools, reached through their class operators new and delete.
 */
#include "widgets/grid/CellProperties.h"

#include <memory>
#include <vector>

#include "widgets/grid/BaseGrid.h"
#include "widgets/grid/CellGraphic.h"

TCellProperties::TCellProperties(TBaseGrid* AGrid, int ACol, int ARow)
    : FLook(new TCellLook), FOwnerCol(ACol), FOwnerRow(ARow), FWordWrap(AGrid ? AGrid->BaseWordWrap() : true) {
  // FSharedLook is still false here, so Own returns the new record without copying it.
  Own().Grid = AGrid;
}

TCellProperties::TCellProperties(const TCellLook* Shared) : FLook(Shared), FSharedLook(true), FDefaultLook(true) {}

namespace {
// Blocks of one size, handed out from slabs and taken back onto a free list (one GUI thread). With
// the address sanitizer every object is its own allocation, so that it still sees each one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// One pool per block size.
template <std::size_t Block>
struct TBlockPool {
  static constexpr std::size_t kBlock = Block;
  static constexpr std::size_t kPerSlab = 2048;
  // Head of the free list; each free block holds the pointer to the next one in its own first
  // bytes, so the list needs no extra memory.
  void* Free = nullptr;
  // Growing the vector moves only the pointers, so blocks already handed out keep their addresses.
  std::vector<std::unique_ptr<unsigned char[]>> Slabs;
  // Starts as if a slab were full, so the first Take allocates one.
  std::size_t Used = kPerSlab;
  void* Take() {
    if (Free) {
      void* p = Free;
      Free = *static_cast<void**>(p);
      return p;
    }
    if (Used == kPerSlab) {
      Slabs.emplace_back(new unsigned char[kBlock * kPerSlab]);
      Used = 0;
    }
    // Blocks not used before are cut in order: with 32-byte blocks and Used at 2, the block starts
    // at byte 64.
    return Slabs.back().get() + kBlock * Used++;
  }
  void Give(void* p) {
    *static_cast<void**>(p) = Free;
    Free = p;
  }
  // Never destroyed: objects freed during static destruction still have their pool.
  static TBlockPool& Get() {
    static TBlockPool* pool = new TBlockPool;
    return *pool;
  }
};
using TPropsPool = TBlockPool<sizeof(TCellProperties)>;
using TLookPool = TBlockPool<sizeof(TCellLook)>;

template <class Pool>
void* PoolNew(std::size_t Size) {
  // A derived class inherits these operators but may be larger than a block, so it goes to the
  // heap. PoolDelete must make the same test, or a block would go back to the wrong place.
  if (!kPooled || Size != Pool::kBlock) return ::operator new(Size);
  return Pool::Get().Take();
}

template <class Pool>
void PoolDelete(void* P, std::size_t Size) {
  if (!P) return;
  if (!kPooled || Size != Pool::kBlock) {
    ::operator delete(P);
    return;
  }
  Pool::Get().Give(P);
}
}  // namespace

void* TCellProperties::operator new(std::size_t Size) { return PoolNew<TPropsPool>(Size); }
void TCellProperties::operator delete(void* P, std::size_t Size) { PoolDelete<TPropsPool>(P, Size); }
void* TCellLook::operator new(std::size_t Size) { return PoolNew<TLookPool>(Size); }
void TCellLook::operator delete(void* P, std::size_t Size) { PoolDelete<TLookPool>(P, Size); }

// The look must carry a grid; Restyle checks that before it calls this.
const TCellLook* TCellProperties::InternedLook(const TCellLook& Look) { return Look.Grid->InternLook(Look); }

// Only a cell graphic is the cell's own; anything else in the slot stays its owner's.
TCellProperties::~TCellProperties() {
  // A shared record belongs to the grid, so neither it nor what it refers to is freed here.
  if (FSharedLook) return;
  delete dynamic_cast<TCellGraphic*>(FLook->GraphicObject);
  delete FLook;
}

TCellLook& TCellProperties::Own() {
  if (FSharedLook) {
    // The copy keeps every current value, so the caller's single change is the only difference.
    FLook = new TCellLook(*FLook);
    FSharedLook = false;
    FDefaultLook = false;
  }
  return const_cast<TCellLook&>(*FLook);
}

TPoint TCellProperties::GetBaseCell(int ACol, int ARow) const {
  // In a cell that is not the base, the spans hold its distance from the base: cell (5, 7) with
  // spans 2 and 1 gives (3, 6). A span of -1 means no block.
  if (!FIsBaseCell && FLook->CellSpanX != -1 && FLook->CellSpanY != -1)
    return TPoint(ACol - FLook->CellSpanX, ARow - FLook->CellSpanY);
  return TPoint(ACol, ARow);
}

void TCellProperties::RepaintOwner() {
  // An object without a grid or an owner column has no cell to repaint.
  if (FLook->Grid && FOwnerCol >= 0) FLook->Grid->RepaintCell(FOwnerCol, FOwnerRow);
}

void TCellProperties::SetBrushColor(TColor Value) {
  // Kept in the object itself, so a change of colour needs no look record.
  FBrushColor = Value;
  RepaintOwner();
}

void TCellProperties::SetBrushColorTo(TColor Value) {
  Restyle([&](TCellLook& L) { L.BrushColorTo = Value; });
  RepaintOwner();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
  // The field is two bits wide, hence the mask.
  FVAlignment = static_cast<std::uint8_t>(Value) & 3;
  RepaintOwner();
}

void TCellProperties::SetWordWrap(bool Value) {
  FWordWrap = Value;
  RepaintOwner();
}

void TCellProperties::Assign(const TPersistent* Source) {
  const auto* src = Source ? dynamic_cast<const TCellProperties*>(Source) : nullptr;
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FIsBaseCell = src->FIsBaseCell;
  // This goes through Own, so a shared look is replaced by a private record at once and the look
  // setters below change it in place.
  SetCellSpanX(src->GetCellSpanX());
  SetCellSpanY(src->GetCellSpanY());
  SetOwnerRow(src->GetOwnerRow());
  SetOwnerCol(src->GetOwnerCol());
  FAlignment = src->FAlignment;
  SetBorderColor(src->GetBorderColor());
  SetBorderWidth(src->GetBorderWidth());
  FBrushColor = src->FBrushColor;
  SetBrushStyle(src->GetBrushStyle());
  SetFontColor(src->GetFontColor());
  SetFontStyle(src->GetFontStyle());
  SetFontName(src->GetFontName());
  SetFontSize(src->GetFontSize());
  FReadOnly = src->FReadOnly;
  SetEditor(src->GetEditor());
  FVAlignment = src->FVAlignment;
  // Repaints the owner cell copied above; the brush colour and vertical alignment were stored
  // directly, without a repaint of their own.
  SetWordWrap(src->FWordWrap);
  SetNodeLevel(src->GetNodeLevel());
  SetControl(src->GetControl());
}

RK4T_PUBLISHED(TCellProperties)
