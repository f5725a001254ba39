#pragma once
// The one object a grid cell can hold beside its text: a picture, check box, radio group, button,
// progress bar, comment mark, image-list image, tree node... TCellGraphic says what it is by its
// CellType and keeps the fields that kind reads.
//
// Rules a user can check:
// - The grid owns the graphics it stores; a graphic owns its objects only when the grid made them
//   (the Create... operations: CellCreated), and the integer list of a multi-image cell always.
//   Bitmaps, icons, pictures and item lists passed in stay the caller's and must outlive the cell.
// - SetAngle keeps an angle in 0..360: -30 is 330, 360 stays 360, 725 is 5.
// - GetPictureSize fits a picture into the room less its padding by its stretch mode; ratios round
//   to the nearest pixel, halves to even.
#include <cstdint>
#include <functional>

#include "platform/graphics/Graphics.h"
#include "widgets/grid/GridTypes.h"

class TAdvStringGrid;
class TFilePicture;

// Ordinals are stored by the cell stream: never reorder.
RK4T_ENUM(TCellType, ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage,
          ctNode, ctRadio, ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment, ctButton,
          ctBitButton, ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary, ctRangeIndicator, ctXPProgress,
          ctInterface)
RK4T_ENUM(TStretchMode, noStretch, Stretch, StretchWithAspectRatio, Shrink, ShrinkWithAspectRatio)

// A cell drawn by an outside object ({0712BE3F-5C9A-4771-BF71-4C987CDC39B3}).
class ICellGraphic {
 public:
  virtual void Draw(TCanvas* Canvas, TRect R, int ACol, int ARow, bool Selected, TAdvStringGrid* Grid) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // True: drawn under the text over the whole cell.
  virtual bool IsBackground() = 0;

 protected:
  ~ICellGraphic() = default;
};

class TCellGraphic : public TPersistent {
  RK4T_CLASS(TCellGraphic, TPersistent)
 public:
  TCellGraphic() = default;
  ~TCellGraphic() override;
  TCellGraphic(const TCellGraphic&) = delete;
  TCellGraphic& operator=(const TCellGraphic&) = delete;
  // Copies every published field and CellCreated; the two objects and CellVariant stay.
  void Assign(const TPersistent* Source) override;

  // Each setter sets the kind and the fields it names, nothing else.
  void SetBitmap(TBitmap* ABitmap, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign);
  void SetIcon(TIcon* AIcon, TCellHAlign HAlign, TCellVAlign VAlign);
  void SetPicture(TPicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding, TCellHAlign HAlign,
                  TCellVAlign VAlign);
  void SetFilePicture(TFilePicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                      TCellHAlign HAlign, TCellVAlign VAlign);
  void SetCheckBox(bool Value, bool Data, bool Flat, TCellHAlign HAlign, TCellVAlign VAlign);
  void SetDataImage(int Offset, TCellHAlign HAlign, TCellVAlign VAlign);
  void SetImageIdx(int Index, TCellHAlign HAlign, TCellVAlign VAlign);
  void SetButton(int Width, int Height, const AnsiString& Caption, TCellHAlign HAlign, TCellVAlign VAlign);
  void SetBitButton(int Width, int Height, const AnsiString& Caption, TBitmap* Glyph, TCellHAlign HAlign,
                    TCellVAlign VAlign);
  // A new integer list bound to the cell, owned; Dir 0 puts the images side by side.
  void SetMultiImage(int ACol, int ARow, int Dir, TCellHAlign HAlign, TCellVAlign VAlign,
                     std::function<void(TObject*, int, int)> OnChange);
  void SetInterfacedCell(TObject* Obj);
  void SetAngle(int Angle);
  // The drawn size of a picture kind in the available room; (0, 0) for other kinds.
  TPoint GetPictureSize(int AvailWidth, int AvailHeight, bool = false) const;

  // The objects by kind (also used as colours: see AsColor).
  TObject* CellContent = nullptr;
  TObject* CellExtra = nullptr;
  // The last radio index after a keyboard toggle; -1 for a node.
  int CellVariant = 0;
  static TColor AsColor(TObject* Slot) { return TColor(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(Slot))); }
  static TObject* FromColor(TColor Color) {
    return reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(Color)));
  }

#define RK4T_CELL_FIELD(Type, Name, Initial)            \
 public:                                               \
  Type Get##Name() const { return F##Name; }           \
  void Set##Name(Type Value) { F##Name = Value; }      \
                                                       \
 private:                                              \
  Type F##Name = Initial;
  RK4T_CELL_FIELD(TCellType, CellType, ctNone)
  RK4T_CELL_FIELD(TCellVAlign, CellVAlign, vaTop)
  RK4T_CELL_FIELD(TCellHAlign, CellHAlign, haLeft)
  RK4T_CELL_FIELD(int, CellIndex, 0)
  RK4T_CELL_FIELD(bool, CellTransparent, false)
  RK4T_CELL_FIELD(bool, CellCreated, false)
  RK4T_CELL_FIELD(bool, CellBoolean, false)
  RK4T_CELL_FIELD(int, CellAngle, 0)
  RK4T_CELL_FIELD(double, CellValue, 0)
  RK4T_CELL_FIELD(int, CellErrFrom, 0)
  RK4T_CELL_FIELD(int, CellErrLen, 0)
  RK4T_CELL_FIELD(AnsiString, CellText, AnsiString())
#undef RK4T_CELL_FIELD

 public:
  RK4T_PROPERTY(CellType).NoDefault();
  RK4T_PROPERTY(CellVAlign).NoDefault();
  RK4T_PROPERTY(CellHAlign).NoDefault();
  RK4T_PROPERTY(CellIndex).NoDefault();
  RK4T_PROPERTY(CellTransparent).NoDefault();
  RK4T_PROPERTY(CellCreated).NoDefault();
  RK4T_PROPERTY(CellBoolean).NoDefault();
  RK4T_PROPERTY(CellAngle).NoDefault();
  RK4T_PROPERTY(CellValue).NoDefault();
  RK4T_PROPERTY(CellErrFrom).NoDefault();
  RK4T_PROPERTY(CellErrLen).NoDefault();
  RK4T_PROPERTY(CellText).NoDefault();
};
