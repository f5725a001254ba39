#pragma once
// Small objects the grid builds on: the arrow windows that mark where a dragged column or row will
// land, integer lists bound to a cell, the sort index list, a cell picture kept as a file name, the
// floating header button of a column drag, and the list of controls placed in cells.
//
// Rules a user can check:
// - An arrow window is a borderless popup shaped to its arrow by a window region; only the arrow's
//   pixels are its own, filled in its Color (clLime after construction).
// - TIntList: GetStrValue writes "3,10,7" (no blanks); SetStrValue reads a comma text (commas and
//   blanks separate, quotes group), replaces the items and fires OnChange once per item; a part that
//   is not an integer raises EConvertError and leaves the items read before it. Index errors raise
//   the list's EListError.
// - TSortIndexList keeps a column in the low 31 bits of an item and the direction in the top bit
//   (set: descending).
// - TFilePicture: setting a file that cannot be read raises (the name is kept); drawing one draws
//   nothing. Streamed, only the name travels, and reading it back never raises. The decoded picture is kept until the name or the file's time changes.
// - TControlList owns its items, never their controls.
#include <filesystem>
#include <memory>

#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Lists.h"
#include "widgets/grid/GridTypes.h"

RK4T_ENUM(TArrowDirection, arrUp, arrDown, arrLeft, arrRight)

class TArrowWindow : public TPanel {
  RK4T_CLASS(TArrowWindow, TPanel)
 public:
  TArrowWindow(TComponent* AOwner, TArrowDirection Direction);
  TArrowDirection Direction() const { return FDirection; }
  // The seven corners of the arrow's outline in window coordinates.
  static const TPoint* Outline(TArrowDirection Direction);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;

 private:
  TArrowDirection FDirection;
};

using TImageChangeEvent = std::function<void(TObject* Sender, int Acol, int Arow)>;

class TIntList : public TList {
  RK4T_CLASS(TIntList, TList)
 public:
  TIntList(int ACol, int ARow) : FCol(ACol), FRow(ARow) {}
  int GetInteger(int Index) const;
  void SetInteger(int Index, int Value);
  int Add(int Value);
  void Delete(int Index);
  void Insert(int Index, int Value);
  void DeleteValue(int Value);
  bool HasValue(int Value) const;
  int IndexOfValue(int Value) const;
  AnsiString GetStrValue() const;
  void SetStrValue(const AnsiString& Value);
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  TImageChangeEvent OnChange;

 protected:
  void Changed();

 private:
  int FCol, FRow;
};

class TSortIndexList : public TIntList {
  RK4T_CLASS(TSortIndexList, TIntList)
 public:
  using TIntList::TIntList;
  void AddIndex(int ACol, bool Ascending);
  int FindIndex(int ACol) const;
  void ToggleIndex(int ACol);
  int GetSortColumns(int Index) const;
  void SetSortColumns(int Index, int ACol);
  bool GetSortDirections(int Index) const;
  void SetSortDirections(int Index, bool Ascending);
};

class TFilePicture : public TPersistent {
  RK4T_CLASS(TFilePicture, TPersistent)
 public:
  TFilePicture();
  ~TFilePicture() override;
  void Assign(const TPersistent* Source) override;
  AnsiString GetFilename() const { return FFilename; }
  void SetFileName(const AnsiString& Value);
  // The name as read from a stream: kept whether or not the file can be read now (a picture moved
  // away must not stop the cells after it loading); its size is taken when it can, else 0 x 0.
  void LoadFileName(const AnsiString& Value);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void DrawPicture(TCanvas* Canvas, const TRect& R);

  RK4T_PROPERTY_EX(Filename, GetFilename, LoadFileName);

 private:
  // The decoded picture of the current file, read again when the file's time changes; null when
  // the file cannot be read.
  TPicture* Decoded();
  AnsiString FFilename;
  int FWidth = 0, FHeight = 0;
  std::unique_ptr<TPicture> FPicture;
  AnsiString FPictureName;
  std::filesystem::file_time_type FPictureTime{};
  bool FPictureFailed = false;
};

class TPopupButton : public TCustomControl {
  RK4T_CLASS(TPopupButton, TCustomControl)
 public:
  explicit TPopupButton(TComponent* AOwner);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; }
  TColor GradFrom = clNone;
  TColor GradTo = clNone;
  TColor GradMirrorFrom = clNone;
  TColor GradMirrorTo = clNone;
  TCustomImageList* Images = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;

 private:
  bool FFlat = false;
};

class TControlItem : public TObject {
  RK4T_CLASS(TControlItem, TObject)
 public:
  TControlItem(int AX, int AY, TControl* AControl) : X(AX), Y(AY), Control(AControl) {}
  int X, Y;
  TControl* Control;
};

class TControlList : public TList {
  RK4T_CLASS(TControlList, TList)
 public:
  TControlList() = default;
  ~TControlList() override;
  int AddControl(int X, int Y, TControl* AControl);
  int ControlIndex(int X, int Y) const;
  TControlItem* GetControl(int Index) const { return static_cast<TControlItem*>(Get(Index)); }
  bool HasHandle(HWND Handle) const;
  void RemoveControl(int Index);
};
