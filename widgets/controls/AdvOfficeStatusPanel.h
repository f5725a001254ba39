#pragma once
// The panels of the office status bar: their collection, each panel's content and settings, and
// the progress settings of a progress panel.
//
// Rules a user can check:
// - Setting a panel's Text to the text it already has repaints nothing; any other change of a
//   panel repaints the bar (between BeginUpdate and EndUpdate of the collection, once at the end).
// - Progress settings repaint only their own panel's rectangle, without erasing it first.
// - Assign from another panel copies Text, Width, Alignment, Bevel, Style, DateFormat, TimeFormat,
//   Progress, OfficeHint, AppearanceStyle, AutoSize and MinWidth; any other source is refused.
// - ImageIndexes reads -1 past its end; writing pads it with -1 entries. A negative index is
//   ignored, and so is one at or beyond kMaxImageIndexes, so the list cannot grow without bound.
// - AnimationDelay below 0 is ignored.
#include <memory>

#include "platform/classes/Collection.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/StringList.h"
#include "widgets/drawing/AdvHintInfo.h"

class TAdvOfficeStatusBar;
class TAdvOfficeStatusPanel;
class TAdvOfficeStatusPanels;

RK4T_ENUM(TAdvOfficeStatusPanelStyle, psHTML, psText, psOwnerDraw, psTime, psDate, psNumLock, psCapsLock,
          psScrollLock, psProgress, psImage, psImageList, psAnimation, psEllipsText, psFileEllipsText)
RK4T_ENUM(TPanelAppearanceStyle, psLight, psDark)
RK4T_ENUM(TAdvOfficeStatusPanelBevel, pbNone, pbLowered, pbRaised)
RK4T_ENUM(TProgressIndication, piPercentage, piAbsolute, piNone)

class TProgressStyle : public TPersistent {
  RK4T_CLASS(TProgressStyle, TPersistent)
 public:
  explicit TProgressStyle(TAdvOfficeStatusPanel* AOwner = nullptr) : FOwner(AOwner) {}
  // Copies every setting without repainting; a source of another class raises EInvalidCast.
  void Assign(const TPersistent* Source) override;

#define RK4T_PROGRESS_SETTING(Type, Name)    \
  Type Get##Name() const { return F##Name; } \
  void Set##Name(Type Value) {               \
    F##Name = Value;                         \
    Changed();                               \
  }
  RK4T_PROGRESS_SETTING(TColor, BackGround)
  RK4T_PROGRESS_SETTING(TProgressIndication, Indication)
  RK4T_PROGRESS_SETTING(int, Min)
  RK4T_PROGRESS_SETTING(int, Max)
  RK4T_PROGRESS_SETTING(int, Position)
  RK4T_PROGRESS_SETTING(TColor, Level0Color)
  RK4T_PROGRESS_SETTING(TColor, Level0ColorTo)
  RK4T_PROGRESS_SETTING(TColor, Level1Color)
  RK4T_PROGRESS_SETTING(TColor, Level1ColorTo)
  RK4T_PROGRESS_SETTING(TColor, Level2Color)
  RK4T_PROGRESS_SETTING(TColor, Level2ColorTo)
  RK4T_PROGRESS_SETTING(TColor, Level3Color)
  RK4T_PROGRESS_SETTING(TColor, Level3ColorTo)
  RK4T_PROGRESS_SETTING(int, Level1Perc)
  RK4T_PROGRESS_SETTING(int, Level2Perc)
  RK4T_PROGRESS_SETTING(TColor, BorderColor)
  RK4T_PROGRESS_SETTING(bool, ShowBorder)
  RK4T_PROGRESS_SETTING(bool, Stacked)
  RK4T_PROGRESS_SETTING(bool, ShowPercentage)
  RK4T_PROGRESS_SETTING(bool, CompletionSmooth)
  RK4T_PROGRESS_SETTING(AnsiString, Suffix)
  RK4T_PROGRESS_SETTING(AnsiString, Prefix)
  RK4T_PROGRESS_SETTING(bool, ShowGradient)
#undef RK4T_PROGRESS_SETTING
  // (Position - Min) x 100 / (Max - Min), rounded; 0 when Max = Min.
  int Percentage() const;

  RK4T_PROPERTY(BackGround);
  RK4T_PROPERTY(Indication);
  RK4T_PROPERTY(Min);
  RK4T_PROPERTY(Max);
  RK4T_PROPERTY(Position);
  RK4T_PROPERTY(Level0Color);
  RK4T_PROPERTY(Level0ColorTo);
  RK4T_PROPERTY(Level1Color);
  RK4T_PROPERTY(Level1ColorTo);
  RK4T_PROPERTY(Level2Color);
  RK4T_PROPERTY(Level2ColorTo);
  RK4T_PROPERTY(Level3Color);
  RK4T_PROPERTY(Level3ColorTo);
  RK4T_PROPERTY(Level1Perc);
  RK4T_PROPERTY(Level2Perc);
  RK4T_PROPERTY(BorderColor);
  RK4T_PROPERTY(ShowBorder);
  RK4T_PROPERTY(Stacked);
  RK4T_PROPERTY(ShowPercentage).Default(true);
  RK4T_PROPERTY(CompletionSmooth).Default(false);
  RK4T_PROPERTY(Suffix);
  RK4T_PROPERTY(Prefix);
  RK4T_PROPERTY(ShowGradient).Default(true);

 protected:
  // Repaints the owning panel's rectangle without erasing it.
  virtual void Changed();

 private:
  TAdvOfficeStatusPanel* FOwner;
  TColor FBackGround = clNone;
  TProgressIndication FIndication = piPercentage;
  int FMin = 0, FMax = 100, FPosition = 0;
  TColor FLevel0Color = clLime, FLevel0ColorTo = TColor(0x00E1FFE1);
  TColor FLevel1Color = clYellow, FLevel1ColorTo = TColor(0x00CAFFFF);
  TColor FLevel2Color = TColor(0x0053A9FF), FLevel2ColorTo = TColor(0x00A8D3FF);
  TColor FLevel3Color = clRed, FLevel3ColorTo = TColor(0x00CACAFF);
  int FLevel1Perc = 70, FLevel2Perc = 90;
  TColor FBorderColor = clBlack;
  bool FShowBorder = false, FStacked = false, FShowPercentage = true, FCompletionSmooth = false;
  AnsiString FSuffix, FPrefix;
  bool FShowGradient = true;
};

class TAdvOfficeStatusPanel : public TCollectionItem {
  RK4T_CLASS(TAdvOfficeStatusPanel, TCollectionItem)
 public:
  // Entries past this index are not stored in ImageIndexes.
  static constexpr int kMaxImageIndexes = 1024;

  explicit TAdvOfficeStatusPanel(TCollection* Collection);
  ~TAdvOfficeStatusPanel() override;
  void Assign(const TPersistent* Source) override;
  AnsiString GetDisplayName() const override;

  // The bar of the collection this panel is in, or null.
  TAdvOfficeStatusBar* StatusBar() const;

  AnsiString GetText() const { return FText; }
  AnsiString Text() const { return FText; }
  void SetText(const AnsiString& Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetAnimated() const { return FAnimated; }
  void SetAnimated(bool Value);
  TCustomImageList* GetAnimationImages() const { return FAnimationImages; }
  void SetAnimationImages(TCustomImageList* Value);
  int GetAnimationDelay() const { return FAnimationDelay; }
  void SetAnimationDelay(int Value);
  TPanelAppearanceStyle GetAppearanceStyle() const { return FAppearanceStyle; }
  void SetAppearanceStyle(TPanelAppearanceStyle Value);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TBiDiMode GetBiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool GetParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  TAdvOfficeStatusPanelBevel GetBevel() const { return FBevel; }
  void SetBevel(TAdvOfficeStatusPanelBevel Value);
  bool GetButton() const { return FButton; }
  void SetButton(bool Value);
  AnsiString GetDateFormat() const { return FDateFormat; }
  void SetDateFormat(const AnsiString& Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GetHTMLOffsetX() const { return FHTMLOffsetX; }
  void SetHTMLOffsetX(int Value);
  int GetHTMLOffsetY() const { return FHTMLOffsetY; }
  void SetHTMLOffsetY(int Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int GetMinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { FMinWidth = Value; }
  TProgressStyle* GetProgress() const { return FProgress.get(); }
  void SetProgress(TProgressStyle* Value);
  TAdvOfficeStatusPanelStyle GetStyle() const { return FStyle; }
  void SetStyle(TAdvOfficeStatusPanelStyle Value);
  AnsiString GetTimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const AnsiString& Value);
  int GetWidth() const { return FWidth; }
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }

  // Progress.Position + 1 while it is below Progress.Max.
  void StepIt();
  // The image list of a psImageList panel: -1 past the end.
  int GetImageIndexes(int Index) const;
  void SetImageIndexes(int Index, int Value);
  void ClearImageIndexes();
  int ImageCount() const { return FImageIndexes->Count(); }
  // The frame a psAnimation panel shows while Animated.
  int AnimationIndex() const { return FAnimationIndex; }
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }

  RK4T_PROPERTY(Alignment).Default(taLeftJustify);
  RK4T_PROPERTY(Animated).Default(false);
  RK4T_PROPERTY(AnimationImages);
  RK4T_PROPERTY(AnimationDelay).Default(0);
  RK4T_PROPERTY(AppearanceStyle);
  RK4T_PROPERTY(AutoSize).Default(false);
  RK4T_PROPERTY(BiDiMode).Stored(&TAdvOfficeStatusPanel::IsBiDiModeStored);
  RK4T_PROPERTY(ParentBiDiMode).Default(true);
  RK4T_PROPERTY(Button).Default(false);
  RK4T_PROPERTY(DateFormat);
  RK4T_PROPERTY(Enabled).Default(true);
  RK4T_PROPERTY(HTMLOffsetX).Default(2);
  RK4T_PROPERTY(HTMLOffsetY).Default(2);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(MinWidth).Default(20);
  RK4T_PROPERTY(Progress);
  RK4T_PROPERTY(Style).Default(psHTML);
  RK4T_PROPERTY(Text);
  RK4T_PROPERTY(TimeFormat);
  RK4T_PROPERTY(Width);
  RK4T_PROPERTY(OfficeHint);

 private:
  friend class TAdvOfficeStatusBar;
  // Tells the collection: this panel (false) or every panel (true) changed.
  void Update(bool AllPanels) { Changed(AllPanels); }
  void Change();
  void AutoSizeBar();

  AnsiString FText;
  TAlignment FAlignment = taLeftJustify;
  bool FAnimated = false;
  TCustomImageList* FAnimationImages = nullptr;
  int FAnimationDelay = 0;
  int FAnimationIndex = 0;
  TPanelAppearanceStyle FAppearanceStyle = psLight;
  bool FAutoSize = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TAdvOfficeStatusPanelBevel FBevel = pbNone;
  bool FButton = false;
  AnsiString FDateFormat;
  bool FEnabled = true;
  int FHTMLOffsetX = 2, FHTMLOffsetY = 2;
  int FImageIndex = -1;
  int FMinWidth = 20;
  std::unique_ptr<TProgressStyle> FProgress;
  TAdvOfficeStatusPanelStyle FStyle = psHTML;
  AnsiString FTimeFormat;
  int FWidth = 50;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  std::unique_ptr<TStringList> FImageIndexes;
};

class TAdvOfficeStatusPanels : public TCollection {
  RK4T_CLASS(TAdvOfficeStatusPanels, TCollection)
 public:
  explicit TAdvOfficeStatusPanels(TAdvOfficeStatusBar* StatusBar);
  TAdvOfficeStatusPanel* Add() { return static_cast<TAdvOfficeStatusPanel*>(TCollection::Add()); }
  TAdvOfficeStatusPanel* Insert(int Index) { return static_cast<TAdvOfficeStatusPanel*>(TCollection::Insert(Index)); }
  // EListError for an index outside the collection.
  TAdvOfficeStatusPanel* GetItem(int Index) const { return static_cast<TAdvOfficeStatusPanel*>(Items(Index)); }
  TAdvOfficeStatusPanel* operator[](int Index) const { return GetItem(Index); }
  void SetItem(int Index, const TAdvOfficeStatusPanel* Value) { TCollection::SetItem(Index, Value); }
  TAdvOfficeStatusBar* StatusBar() const { return FStatusBar; }
  TPersistent* GetOwner() const override;
  // Raises OnChange.
  void Change();
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TAdvOfficeStatusBar* FStatusBar;
};
