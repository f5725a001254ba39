#pragma once
// The grid's look settings: background and wallpaper, row bands, the sort indicator and header
// colours, the in-cell control look (check boxes, radio buttons, buttons, progress bars, comment
// marks and the fixed-cell gradients) and the progress-bar cells.
//
// Rules a user can check:
// - BackGround changes repaint the grid; Bands colours and lengths repaint it only while Active.
//   The band period is always PrimaryLength + SecondaryLength.
// - SortSettings.Show repaints when it changes; the header colours repaint the row above the first
//   scrollable row when they change. Row must stay below the grid's fixed row count: a larger value
//   raises Exception "Sort row should be smaller than number of fixed rows" and is not stored.
//   Remove sets Column to -1 and empties the grid's sort index list.
// - ControlLook changes repaint the grid; its fourteen fixed-gradient colours are stored and, unless
//   clNone, become the grid's effective fixed-cell colours (the four normal ones as RGB, with a
//   repaint; the hover and down ones as given, without one).
// - ProgressAppearance stores only real changes and then raises OnChange (the grid repaints).
// - Assign copies from the same class only, without repainting (ProgressAppearance raises one
//   OnChange); each class names what it leaves out.
#include <memory>

#include "platform/graphics/Graphics.h"
#include "widgets/grid/GridProperties.h"
#include "widgets/grid/GridTypes.h"

class TAdvStringGrid;

RK4T_ENUM(TBackGroundDisplay, bdTile, bdFixed, bdGradientHorz, bdGradientVert)
RK4T_ENUM(TBackGroundCells, bcNormal, bcFixed, bcAll)
RK4T_ENUM(TSortBlankPosition, blFirst, blLast)
RK4T_ENUM(TSortDirection, sdAscending, sdDescending)
// The look of in-cell controls (ControlLook.ControlStyle).
RK4T_ENUM(TGridControlStyle, csClassic, csFlat, csWinXP, csArdvale, csKDR, csGlyph, csTheme)
// The grid's progress look; named apart from the status panel's TProgressStyle class, which
// the console's main window includes beside the grid.
RK4T_ENUM(TGridProgressStyle, psXP, psClassic)

class TBackGround : public TPersistent {
  RK4T_CLASS(TBackGround, TPersistent)
 public:
  explicit TBackGround(TAdvStringGrid* AGrid);
  ~TBackGround() override;
  void Assign(const TPersistent* Source) override;
  int GetTop() const { return FTop; }
  void SetTop(int Value);
  int GetLeft() const { return FLeft; }
  void SetLeft(int Value);
  TBackGroundDisplay GetDisplay() const { return FDisplay; }
  void SetDisplay(TBackGroundDisplay Value);
  TBitmap* GetBitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  TBackGroundCells GetCells() const { return FCells; }
  void SetCells(TBackGroundCells Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TColor GetColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);

  RK4T_PROPERTY(Top).Default(0);
  RK4T_PROPERTY(Left).Default(0);
  RK4T_PROPERTY(Display).Default(bdTile);
  RK4T_PROPERTY(Bitmap);
  RK4T_PROPERTY(Cells).Default(bcNormal);
  RK4T_PROPERTY(Color).Default(TColor(clWindow));
  RK4T_PROPERTY(ColorTo).Default(TColor(clBtnFace));

 private:
  void Repaint();
  TAdvStringGrid* FGrid;
  int FTop = 0, FLeft = 0;
  TBackGroundDisplay FDisplay = bdTile;
  std::unique_ptr<TBitmap> FBitmap;
  TBackGroundCells FCells = bcNormal;
  TColor FColor = clWindow, FColorTo = clBtnFace;
};

class TBands : public TPersistent {
  RK4T_CLASS(TBands, TPersistent)
 public:
  explicit TBands(TAdvStringGrid* AGrid) : FGrid(AGrid) {}
  void Assign(const TPersistent* Source) override;
  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  TColor GetPrimaryColor() const { return FPrimaryColor; }
  void SetPrimaryColor(TColor Value);
  int GetPrimaryLength() const { return FPrimaryLength; }
  void SetPrimaryLength(int Value);
  TColor GetSecondaryColor() const { return FSecondaryColor; }
  void SetSecondaryColor(TColor Value);
  int GetSecondaryLength() const { return FSecondaryLength; }
  void SetSecondaryLength(int Value);
  bool GetPrint() const { return FPrint; }
  void SetPrint(bool Value) { FPrint = Value; }
  int Period() const { return FPrimaryLength + FSecondaryLength; }

  RK4T_PROPERTY(Active).Default(false);
  RK4T_PROPERTY(PrimaryColor).Default(TColor(clInfoBk));
  RK4T_PROPERTY(PrimaryLength).Default(1);
  RK4T_PROPERTY(SecondaryColor).Default(TColor(clWindow));
  RK4T_PROPERTY(SecondaryLength).Default(1);
  RK4T_PROPERTY(Print).Default(false);

 private:
  void RepaintWhenActive();
  TAdvStringGrid* FGrid;
  bool FActive = false;
  TColor FPrimaryColor = clInfoBk, FSecondaryColor = clWindow;
  int FPrimaryLength = 1, FSecondaryLength = 1;
  bool FPrint = false;
};

class TSortSettings : public TPersistent {
  RK4T_CLASS(TSortSettings, TPersistent)
 public:
  explicit TSortSettings(TAdvStringGrid* AGrid);
  ~TSortSettings() override;
  void Assign(const TPersistent* Source) override;
  // Column -1, the grid's sort index list empty, the header row repainted.
  void Remove();

  bool GetShow() const { return FShow; }
  void SetShow(bool Value);
  int GetRow() const { return FRow; }
  void SetRow(int Value);
  TColor GetHeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor Value) { SetHeader(FHeaderColor, Value); }
  TColor GetHeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor Value) { SetHeader(FHeaderColorTo, Value); }
  TColor GetHeaderMirrorColor() const { return FHeaderMirrorColor; }
  void SetHeaderMirrorColor(TColor Value) { SetHeader(FHeaderMirrorColor, Value); }
  TColor GetHeaderMirrorColorTo() const { return FHeaderMirrorColorTo; }
  void SetHeaderMirrorColorTo(TColor Value) { SetHeader(FHeaderMirrorColorTo, Value); }
  TBitmap* GetUpGlyph() const { return FUpGlyph.get(); }
  void SetUpGlyph(TBitmap* Value) { FUpGlyph->Assign(Value); }
  TBitmap* GetDownGlyph() const { return FDownGlyph.get(); }
  void SetDownGlyph(TBitmap* Value) { FDownGlyph->Assign(Value); }
  TBitmap* GetIndexUpGlyph() const { return FIndexUpGlyph.get(); }
  void SetIndexUpGlyph(TBitmap* Value) { FIndexUpGlyph->Assign(Value); }
  TBitmap* GetIndexDownGlyph() const { return FIndexDownGlyph.get(); }
  void SetIndexDownGlyph(TBitmap* Value) { FIndexDownGlyph->Assign(Value); }

  RK4T_GRID_VALUE(bool, AutoSortForGrouping, true)
  RK4T_GRID_VALUE(bool, AutoColumnMerge, false)
  RK4T_GRID_VALUE(int, Column, 0)
  RK4T_GRID_VALUE(bool, IndexShow, false)
  RK4T_GRID_VALUE(TColor, IndexColor, clYellow)
  RK4T_GRID_VALUE(bool, Full, true)
  RK4T_GRID_VALUE(bool, SingleColumn, false)
  RK4T_GRID_VALUE(bool, IgnoreBlanks, false)
  RK4T_GRID_VALUE(TSortBlankPosition, BlankPos, blFirst)
  RK4T_GRID_VALUE(bool, AutoFormat, true)
  RK4T_GRID_VALUE(TSortDirection, Direction, sdAscending)
  RK4T_GRID_VALUE(TSortDirection, InitSortDirection, sdAscending)
  RK4T_GRID_VALUE(bool, FixedCols, false)
  RK4T_GRID_VALUE(bool, NormalCellsOnly, false)
  RK4T_GRID_VALUE(bool, UndoSort, false)
  RK4T_GRID_VALUE(bool, SortOnVirtualCells, true)

 public:
  RK4T_PROPERTY(Show).Default(false);
  RK4T_PROPERTY(Row).Default(0);
  RK4T_PROPERTY(UpGlyph);
  RK4T_PROPERTY(DownGlyph);
  RK4T_PROPERTY(IndexUpGlyph);
  RK4T_PROPERTY(IndexDownGlyph);
  RK4T_PROPERTY(HeaderColor).Default(TColor(clNone));
  RK4T_PROPERTY(HeaderColorTo).Default(TColor(clNone));
  RK4T_PROPERTY(HeaderMirrorColor).Default(TColor(clNone));
  RK4T_PROPERTY(HeaderMirrorColorTo).Default(TColor(clNone));

 private:
  void SetHeader(TColor& Field, TColor Value);
  TAdvStringGrid* FGrid;
  bool FShow = false;
  int FRow = 0;
  TColor FHeaderColor = clNone, FHeaderColorTo = clNone, FHeaderMirrorColor = clNone, FHeaderMirrorColorTo = clNone;
  std::unique_ptr<TBitmap> FUpGlyph, FDownGlyph, FIndexUpGlyph, FIndexDownGlyph;
};

class TControlLook : public TPersistent {
  RK4T_CLASS(TControlLook, TPersistent)
 public:
  explicit TControlLook(TAdvStringGrid* AGrid);
  ~TControlLook() override;
  void Assign(const TPersistent* Source) override;

  TBitmap* GetCheckedGlyph() const { return FCheckedGlyph.get(); }
  void SetCheckedGlyph(TBitmap* Value) { CopyGlyph(FCheckedGlyph.get(), Value); }
  TBitmap* GetUnCheckedGlyph() const { return FUnCheckedGlyph.get(); }
  void SetUnCheckedGlyph(TBitmap* Value) { CopyGlyph(FUnCheckedGlyph.get(), Value); }
  TBitmap* GetRadioOnGlyph() const { return FRadioOnGlyph.get(); }
  void SetRadioOnGlyph(TBitmap* Value) { CopyGlyph(FRadioOnGlyph.get(), Value); }
  TBitmap* GetRadioOffGlyph() const { return FRadioOffGlyph.get(); }
  void SetRadioOffGlyph(TBitmap* Value) { CopyGlyph(FRadioOffGlyph.get(), Value); }

// Values that repaint the grid; the fixed-cell gradient colours are passed to it unless clNone.
#define RK4T_LOOK_REPAINT(Type, Name, Initial) RK4T_GRID_VALUE_EX(Type, Name, Initial, F##Name = Value, Repaint())
#define RK4T_FIXED_GRADIENT(Name) \
  RK4T_GRID_VALUE_EX(TColor, Name, TColor(clNone), F##Name = Value, PassFixed(&TControlLook::F##Name, Value))
  RK4T_LOOK_REPAINT(TColor, Color, clBlack)
  RK4T_LOOK_REPAINT(TColor, CommentColor, clRed)
  RK4T_FIXED_GRADIENT(FixedGradientFrom)
  RK4T_FIXED_GRADIENT(FixedGradientTo)
  RK4T_FIXED_GRADIENT(FixedGradientMirrorFrom)
  RK4T_FIXED_GRADIENT(FixedGradientMirrorTo)
  RK4T_FIXED_GRADIENT(FixedGradientHoverFrom)
  RK4T_FIXED_GRADIENT(FixedGradientHoverTo)
  RK4T_FIXED_GRADIENT(FixedGradientHoverMirrorFrom)
  RK4T_FIXED_GRADIENT(FixedGradientHoverMirrorTo)
  RK4T_FIXED_GRADIENT(FixedGradientHoverBorder)
  RK4T_FIXED_GRADIENT(FixedGradientDownFrom)
  RK4T_FIXED_GRADIENT(FixedGradientDownTo)
  RK4T_FIXED_GRADIENT(FixedGradientDownMirrorFrom)
  RK4T_FIXED_GRADIENT(FixedGradientDownMirrorTo)
  RK4T_FIXED_GRADIENT(FixedGradientDownBorder)
  RK4T_GRID_VALUE(bool, FixedDropDownButton, false)
  RK4T_LOOK_REPAINT(int, CheckSize, 15)
  RK4T_GRID_VALUE(bool, CheckAlwaysActive, false)
  RK4T_LOOK_REPAINT(int, RadioSize, 10)
  RK4T_GRID_VALUE(bool, RadioAlwaysActive, false)
  RK4T_LOOK_REPAINT(TGridControlStyle, ControlStyle, csWinXP)
  RK4T_LOOK_REPAINT(bool, DropDownAlwaysVisible, false)
  RK4T_LOOK_REPAINT(bool, SpinButtonsAlwaysVisible, false)
  RK4T_LOOK_REPAINT(bool, FlatButton, false)
  RK4T_LOOK_REPAINT(bool, NoDisabledCheckRadioLook, false)
  RK4T_LOOK_REPAINT(bool, NoDisabledButtonLook, false)
  RK4T_GRID_VALUE(TColor, ProgressBorderColor, clGray)
  RK4T_LOOK_REPAINT(int, ProgressMarginX, 2)
  RK4T_LOOK_REPAINT(int, ProgressMarginY, 2)
  RK4T_LOOK_REPAINT(bool, ProgressXP, false)
#undef RK4T_LOOK_REPAINT
#undef RK4T_FIXED_GRADIENT

 public:
  RK4T_PROPERTY(CheckedGlyph);
  RK4T_PROPERTY(UnCheckedGlyph);
  RK4T_PROPERTY(RadioOnGlyph);
  RK4T_PROPERTY(RadioOffGlyph);

 private:
  void Repaint();
  void CopyGlyph(TBitmap* Target, TBitmap* Value);
  void PassFixed(TColor TControlLook::*Field, TColor Value);
  TAdvStringGrid* FGrid;
  std::unique_ptr<TBitmap> FCheckedGlyph, FUnCheckedGlyph, FRadioOnGlyph, FRadioOffGlyph;
};

class TGridProgressAppearance : public TPersistent {
  RK4T_CLASS(TGridProgressAppearance, TPersistent)
 public:
  TGridProgressAppearance() = default;
  void Assign(const TPersistent* Source) override;
  void Changed();
  TGridProgressStyle GetStyle() const { return FStyle; }
  void SetStyle(TGridProgressStyle Value) { Store(FStyle, Value); }
  TNotifyEvent OnChange;

  // Every setter stores a real change only, then raises OnChange.
  RK4T_GRID_VALUE_EX(TColor, CompleteColor, clRed, Store(FCompleteColor, Value))
  RK4T_GRID_VALUE_EX(TColor, CompleteFontColor, clBlue, Store(FCompleteFontColor, Value))
  RK4T_GRID_VALUE_EX(TColor, UnCompleteColor, clNone, Store(FUnCompleteColor, Value))
  RK4T_GRID_VALUE_EX(TColor, UnCompleteFontColor, clWindowText, Store(FUnCompleteFontColor, Value))
  RK4T_GRID_VALUE_EX(TColor, Level0Color, TColor(0x00FF00), Store(FLevel0Color, Value))
  RK4T_GRID_VALUE_EX(TColor, Level0ColorTo, TColor(0xE1FFE1), Store(FLevel0ColorTo, Value))
  RK4T_GRID_VALUE_EX(TColor, Level1Color, TColor(0x00FFFF), Store(FLevel1Color, Value))
  RK4T_GRID_VALUE_EX(TColor, Level1ColorTo, TColor(0xCAFFFF), Store(FLevel1ColorTo, Value))
  RK4T_GRID_VALUE_EX(TColor, Level2Color, TColor(0x53A9FF), Store(FLevel2Color, Value))
  RK4T_GRID_VALUE_EX(TColor, Level2ColorTo, TColor(0xA8D3FF), Store(FLevel2ColorTo, Value))
  RK4T_GRID_VALUE_EX(TColor, Level3Color, TColor(0x0000FF), Store(FLevel3Color, Value))
  RK4T_GRID_VALUE_EX(TColor, Level3ColorTo, TColor(0xCACAFF), Store(FLevel3ColorTo, Value))
  RK4T_GRID_VALUE_EX(int, Level1Perc, 70, Store(FLevel1Perc, Value))
  RK4T_GRID_VALUE_EX(int, Level2Perc, 90, Store(FLevel2Perc, Value))
  RK4T_GRID_VALUE_EX(TColor, BorderColor, clBlack, Store(FBorderColor, Value))
  RK4T_GRID_VALUE_EX(bool, ShowBorder, false, Store(FShowBorder, Value))
  RK4T_GRID_VALUE_EX(bool, Stacked, false, Store(FStacked, Value))
  RK4T_GRID_VALUE_EX(bool, ShowPercentage, true, Store(FShowPercentage, Value))
  RK4T_GRID_VALUE_EX(bool, CompletionSmooth, true, Store(FCompletionSmooth, Value))
  RK4T_GRID_VALUE_EX(bool, ShowGradient, true, Store(FShowGradient, Value))
  RK4T_GRID_VALUE_EX(int, Steps, 11, Store(FSteps, Value))

 private:
  template <class T>
  void Store(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  TGridProgressStyle FStyle = psXP;
};

