/*
 * Keeps what a grid cell shows beside its text as one kind plus a few general fields that the
 * kinds share. The setters store the kind and its values, and GetPictureSize later works out a
 * picture's size from them. Since the fields are reused, a value has meaning only together with
 * FCellType: FCellIndex can be an image index, a padding or a packed button size. The destructor
 * goes by the kind set last to choose which object slot to delete, so kind, slot and FCellCreated
 * must agree by then.
 */
#include "widgets/grid/CellGraphic.h"

#include <cmath>

#include "widgets/grid/AdvObj.h"

TCellGraphic::~TCellGraphic() {
  switch (FCellType) {
    case ctBitmap:
    case ctRadio:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
      if (FCellCreated) delete CellContent;
      break;
    // An icon sits in CellExtra, so this slot is freed and not CellContent.
    case ctIcon:
      if (FCellCreated) delete CellExtra;
      break;
    case ctImages:
      delete CellContent;
      break;
    // The other kinds delete nothing: their slots may hold a colour cast to a pointer, or an
    // object that belongs to someone else.
    default:
      break;
  }
}

void TCellGraphic::Assign(const TPersistent* Source) {
  const auto* s = dynamic_cast<const TCellGraphic*>(Source);
  // A null source or one of another class leaves this object unchanged.
  if (!s) return;
  FCellType = s->FCellType;
  FCellVAlign = s->FCellVAlign;
  FCellHAlign = s->FCellHAlign;
  FCellIndex = s->FCellIndex;
  FCellTransparent = s->FCellTransparent;
  FCellValue = s->FCellValue;
  FCellAngle = s->FCellAngle;
  FCellBoolean = s->FCellBoolean;
  FCellErrFrom = s->FCellErrFrom;
  FCellErrLen = s->FCellErrLen;
  FCellText = s->FCellText;
  FCellCreated = s->FCellCreated;
}

// FCellCreated keeps its value here, so code that hands the bitmap over to the cell has to set
// that flag itself.
void TCellGraphic::SetBitmap(TBitmap* ABitmap, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign) {
  FCellType = ctBitmap;
  CellContent = ABitmap;
  FCellTransparent = Transparent;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetIcon(TIcon* AIcon, TCellHAlign HAlign, TCellVAlign VAlign) {
  FCellType = ctIcon;
  CellExtra = AIcon;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetPicture(TPicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                              TCellHAlign HAlign, TCellVAlign VAlign) {
  FCellType = ctPicture;
  CellContent = APicture;
  FCellTransparent = Transparent;
  // The stretch mode travels in the angle field and the padding in FCellIndex; GetPictureSize
  // reads both back from there.
  FCellAngle = StretchMode;
  FCellIndex = Padding;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetFilePicture(TFilePicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                                  TCellHAlign HAlign, TCellVAlign VAlign) {
  FCellType = ctFilePicture;
  CellContent = APicture;
  FCellTransparent = Transparent;
  FCellAngle = StretchMode;
  FCellIndex = Padding;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetCheckBox(bool Value, bool Data, bool Flat, TCellHAlign HAlign, TCellVAlign VAlign) {
  FCellType = Data ? ctDataCheckBox : ctCheckBox;
  FCellBoolean = Value;
  // For a check box the transparency field carries the flat style.
  FCellTransparent = Flat;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetDataImage(int Offset, TCellHAlign HAlign, TCellVAlign VAlign) {
  FCellType = ctDataImage;
  FCellIndex = Offset;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetImageIdx(int Index, TCellHAlign HAlign, TCellVAlign VAlign) {
  FCellType = ctImageList;
  FCellIndex = Index;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetButton(int Width, int Height, const AnsiString& Caption, TCellHAlign HAlign,
                             TCellVAlign VAlign) {
  FCellType = ctButton;
  // Packs both sizes into one integer, height in the high 16 bits and width in the low: 80 by 25
  // gives 25 * 65536 + 80 = 1638480. The mask stops a negative or very large width from spilling
  // into the height.
  FCellIndex = static_cast<int>((static_cast<std::uint32_t>(Height) << 16) | (static_cast<std::uint32_t>(Width) & 0xFFFF));
  FCellBoolean = false;
  FCellText = Caption;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetBitButton(int Width, int Height, const AnsiString& Caption, TBitmap* Glyph,
                                TCellHAlign HAlign, TCellVAlign VAlign) {
  SetButton(Width, Height, Caption, HAlign, VAlign);
  // Must follow SetButton, which has just set the kind to ctButton.
  FCellType = ctBitButton;
  CellContent = Glyph;
}

void TCellGraphic::SetMultiImage(int ACol, int ARow, int Dir, TCellHAlign HAlign, TCellVAlign VAlign,
                                 std::function<void(TObject*, int, int)> OnChange) {
  auto* list = new TIntList(ACol, ARow);
  list->OnChange = std::move(OnChange);
  // A list left by an earlier multi-image setting is ours too.
  if (FCellType == ctImages) delete CellContent;
  // The kind may change only after the test above, which needs the old one: a caller's bitmap in
  // the slot must not be deleted as if it were a list.
  FCellType = ctImages;
  CellContent = list;
  FCellCreated = true;
  FCellBoolean = Dir == 0;
  FCellHAlign = HAlign;
  FCellVAlign = VAlign;
}

void TCellGraphic::SetInterfacedCell(TObject* Obj) {
  FCellType = ctInterface;
  // The destructor does not delete the object for this kind, and the alignments stay as they were.
  CellContent = Obj;
}

void TCellGraphic::SetAngle(int Angle) {
  // Only the low 16 bits count, read as signed: 40000 becomes -25536, and the loops bring it to
  // 24.
  int a = static_cast<std::int16_t>(Angle);
  while (a < 0) a += 360;
  while (a > 360) a -= 360;
  FCellType = ctRotated;
  FCellAngle = a;
}

TPoint TCellGraphic::GetPictureSize(int AvailWidth, int AvailHeight, bool) const {
  int w = 0, h = 0;
  if (FCellType == ctPicture) {
    if (const auto* p = dynamic_cast<const TPicture*>(CellContent)) w = p->Width(), h = p->Height();
  } else if (FCellType == ctFilePicture) {
    if (const auto* p = dynamic_cast<const TFilePicture*>(CellContent)) w = p->Width(), h = p->Height();
  } else {
    return TPoint(0, 0);
  }
  // The padding is taken once from each dimension, not once per side.
  const int a = AvailWidth - FCellIndex, b = AvailHeight - FCellIndex;
  // Nearest, halves to even (the FPU's rounding).
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  // The smaller ratio wins, so the picture touches one edge and stays inside the other. A 200 by
  // 100 picture in 110 by 90 with padding 10 has ratios 0.5 and 0.8, which gives 100 by 50.
  auto aspect = [&](double rx, double ry) {
    return rx < ry ? TPoint(a, round(h * rx)) : TPoint(round(w * ry), b);
  };
  switch (FCellAngle & 0xFF) {
    case Stretch:
      return TPoint(a, b);
    case Shrink:
      // One side too large is enough to take the whole room, with the proportions lost: 200 by 20
      // in 100 by 50 becomes 100 by 50.
      return w > a || h > b ? TPoint(a, b) : TPoint(w, h);
    case StretchWithAspectRatio:
      // An empty dimension counts as ratio 1, which avoids a division by zero.
      return aspect(w <= 0 ? 1.0 : double(a) / w, h <= 0 ? 1.0 : double(b) / h);
    case ShrinkWithAspectRatio:
      if (w <= a && h <= b) return TPoint(w, h);
      return aspect(std::min(1.0, w <= 0 ? 1.0 : double(a) / w), std::min(1.0, h <= 0 ? 1.0 : double(b) / h));
    default:
      return TPoint(w, h);
  }
}

RK4T_PUBLISHED(TCellGraphic)
