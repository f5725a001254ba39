#pragma once
// The control bases: TControl (bounds, alignment, anchors, parent font and colour, mouse and keys,
// the CM_ notifications), TWinControl (a window of the window system, children, focus and tab
// order), TGraphicControl (windowless, painted by its parent) and TCustomControl (a window with a
// canvas).
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/forms/BasicAction.h"
#include "platform/graphics/Graphics.h"
#include "platform/winsys/WinSys.h"

class TControl;
class TWinControl;
class TCustomForm;
class TControlActionLink;
class TControlCanvas;
struct DragAccess;  // the drag machinery's way to a control's drag and dock events

RK4T_DECLARE_EXCEPTION(EInvalidOperationControl, EInvalidOperation);

// A message as the controls see it.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage& Message)>;

RK4T_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
using TAlignSet = Set<TAlign, 8>;
RK4T_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = Set<TAnchorKind, 4>;
RK4T_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)
RK4T_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
RK4T_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = Set<TShiftStateItem, 8>;
RK4T_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
using TLeftRight = TAlignment;
// The DrawText flag that aligns a text as Alignment says.
inline UINT DrawTextAlignment(TAlignment Alignment) {
  return Alignment == taRightJustify ? UINT(DT_RIGHT) : Alignment == taCenter ? UINT(DT_CENTER) : UINT(DT_LEFT);
}
RK4T_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
RK4T_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;  // controls use bsNone and bsSingle
RK4T_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
RK4T_ENUM(TDragMode, dmManual, dmAutomatic)
RK4T_ENUM(TDragKind, dkDrag, dkDock)
RK4T_ENUM(TScrollBarKind, sbHorizontal, sbVertical)

enum TControlStyleItem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
  csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
  csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csParentBackground
};
using TControlStyle = Set<TControlStyleItem, 32>;
enum TControlStateItem {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
  csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = Set<TControlStateItem, 16>;

// Cursors: the class library's numbers, written by name in form resources.
enum TCursor : short {
  crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7,
  crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
  crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19,
  crHelp = -20, crHandPoint = -21, crSizeAll = -22
};
inline constexpr TCursor crSize = crSizeAll;
PTypeInfo rk4t_type_info(TCursor*);
bool CursorToIdent(Integer Cursor, AnsiString& Ident);
bool IdentToCursor(std::string_view Ident, Integer& Cursor);

using TTabOrder = short;
using TModalResult = Integer;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                              mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;

TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);
TShiftState GetShiftState();
// True when Caption marks Key as its accelerator ("&Save" and 's' or 'S').
bool IsAccel(Word Key, const AnsiString& Caption);
// The caption without its accelerator marks ("&&" stays one "&").
AnsiString StripHotkey(const AnsiString& Caption);

// Minimum and maximum sizes; 0 means no limit.
class TSizeConstraints : public TPersistent {
  RK4T_CLASS(TSizeConstraints, TPersistent)
 public:
  explicit TSizeConstraints(class TControl* Control = nullptr) : FControl(Control) {}
  void Assign(const TPersistent* Source) override;
  int GetMaxHeight() const { return FMaxHeight; }
  int GetMaxWidth() const { return FMaxWidth; }
  int GetMinHeight() const { return FMinHeight; }
  int GetMinWidth() const { return FMinWidth; }
  void SetMaxHeight(int Value);
  void SetMaxWidth(int Value);
  void SetMinHeight(int Value);
  void SetMinWidth(int Value);
  RK4T_PROPERTY(MaxHeight).Default(0);
  RK4T_PROPERTY(MaxWidth).Default(0);
  RK4T_PROPERTY(MinHeight).Default(0);
  RK4T_PROPERTY(MinWidth).Default(0);
  TNotifyEvent OnChange;

 protected:
  void Change();

 private:
  class TControl* FControl;
  int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// A canvas on a control: the control's paint DC while it paints, a DC of its window otherwise.
RK4T_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)

// Pixels the mouse moves after a press before an automatic or delayed drag begins.
constexpr int DefaultDragThreshold = 5;

using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// What is being dragged: the state of one drag operation between its start and its end.
class TDragObject : public TObject {
 public:
  ~TDragObject() override = default;
  TPoint DragPos;                  // screen position of the last move
  TControl* DragTarget = nullptr;  // control under the mouse, if any
  bool Cancelling = false;
  bool Dropped = false;
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  // Called once when the drag ends; Target is null when it was cancelled or refused.
  virtual void Finished(TObject* Target, int X, int Y, bool Accepted);
};

// The drag of a control: targets see the control itself as the source.
class TDragControlObject : public TDragObject {
 public:
  explicit TDragControlObject(TControl* AControl) : Control(AControl) {}
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;
  TControl* Control;
};

using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;

// The drag of a control with DragKind dkDock: it goes to a dock site, or floats where it is dropped.
class TDragDockObject : public TDragControlObject {
 public:
  explicit TDragDockObject(TControl* AControl) : TDragControlObject(AControl) {}
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;
  // Where the control goes if dropped now, in screen pixels: a site's rectangle while a site
  // accepts it, else the floating rectangle under the mouse.
  TRect DockRect;
  TAlign DropAlign = alNone;
  TControl* DropOnControl = nullptr;
  // No site accepts it here: a drop floats the control.
  bool Floating = true;
  // Where the mouse holds the floating rectangle, from its top left corner.
  TPoint GrabOffset;
  // The size the control floats at.
  TSize FloatSize;
};

// What the docking messages carry (in LParam).
struct TCMDockClient {
  TDragDockObject* DockSource;
  TPoint MousePos;  // client pixels of the site
};
struct TCMUnDockClient {
  TControl* NewTarget;  // the site it goes to; null when it floats or is destroyed
  TControl* Client;
};
// A message a docked control had, passed on to its site.
struct TDockNotifyRec {
  UINT ClientMsg;
  WPARAM MsgWParam;
  LPARAM MsgLParam;
};
struct TCMDockNotification {
  TControl* Client;
  TDockNotifyRec* NotifyRec;
};

using TStartDockEvent = std::function<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TDockOverEvent =
    std::function<void(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDockDropEvent = std::function<void(TObject* Sender, TDragDockObject* Source, int X, int Y)>;
using TUnDockEvent = std::function<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TGetSiteInfoEvent = std::function<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect,
                                             TPoint MousePos, bool& CanDock)>;

class TControlCanvas : public TCanvas {
  RK4T_CLASS(TControlCanvas, TCanvas)
 public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl* GetControl() const { return FControl; }
  void SetControl(TControl* Value);
  void FreeHandle();
  // Runs one paint on the given DC with the canvas locked, and unbinds the DC however it ends.
  template <class F>
  void PaintOn(HDC DC, F&& Paint) {
    FreeHandle();
    Lock();
    SetHandle(DC);
    try {
      Paint();
    } catch (...) {
      SetHandle(nullptr);
      Unlock();
      throw;
    }
    SetHandle(nullptr);
    Unlock();
  }

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

class TControl : public TComponent {
  RK4T_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // ---- parent and bounds -------------------------------------------------------------------------
  TWinControl* GetParent() const { return FParent; }
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  TRect GetBoundsRect() const { return BoundsRect(); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.left, R.top, R.Width(), R.Height()); }
  virtual TRect GetClientRect() const;
  TRect ClientRect() const { return GetClientRect(); }
  int GetClientWidth() const { return GetClientRect().Width(); }
  int GetClientHeight() const { return GetClientRect().Height(); }
  int ClientWidth() const { return GetClientWidth(); }
  int ClientHeight() const { return GetClientHeight(); }
  void SetClientWidth(int Value) { SetClientSize(Value, GetClientHeight()); }
  void SetClientHeight(int Value) { SetClientSize(GetClientWidth(), Value); }
  virtual void SetClientSize(int AWidth, int AHeight);
  // Screen position of the client area's origin.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(const TPoint& Point) const;
  TPoint ScreenToClient(const TPoint& Point) const;
  TPoint ClientToParent(const TPoint& Point, TWinControl* AParent = nullptr) const;

  TAlign GetAlign() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* GetConstraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  bool GetAutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);

  // ---- state and looks ---------------------------------------------------------------------------
  bool GetVisible() const { return FVisible; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and every parent up to a shown form visible.
  virtual bool Showing() const;
  bool GetEnabled() const { return FEnabled; }
  virtual bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TColor GetColor() const { return FColor; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool GetParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* GetFont() const { return FFont.get(); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  AnsiString GetCaption() const { return GetText(); }
  void SetCaption(const AnsiString& Value) { SetText(Value); }
  virtual AnsiString GetText() const { return FText; }
  virtual void SetText(const AnsiString& Value);
  AnsiString Caption() const { return GetText(); }
  AnsiString Text() const { return GetText(); }
  AnsiString GetHint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool GetParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The menu shown on a right click; the menus layer gives it its type.
  TComponent* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  TBiDiMode GetBiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool GetParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  TDragMode GetDragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TCursor GetDragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }

  // ---- drag and drop -----------------------------------------------------------------------------
  // Starts dragging this control: at once, or once the mouse has moved Threshold pixels (a negative
  // Threshold means the default) from where it is now. The mouse drives the drag from then on; a
  // release drops, Esc cancels.
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends this control's drag: drops on the target under the mouse if it accepts, else cancels.
  void EndDrag(bool Drop);
  bool Dragging() const;
  // A target's say over what is dragged over it; the default asks OnDragOver (refused without one).
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int X, int Y);
  TStartDragEvent OnStartDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  bool GetIsControl() const { return FIsControl; }
  void SetIsControl(bool Value) { FIsControl = Value; }

  // ---- docking (Dock.cpp) ------------------------------------------------------------------------
  // With dkDock a drag of the control (DragMode automatic, BeginDrag, or the desktop moving a form
  // by its caption) docks it into the dock site under the mouse, or floats it where it is dropped.
  TDragKind GetDragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  // The site the control is docked into; null while it floats or was never docked.
  TWinControl* GetHostDockSite() const { return FHostDockSite; }
  TWinControl* HostDockSite() const { return FHostDockSite; }
  // The class of the window the control floats in: a form floats as itself (its own class), any
  // other control in a new host form of this class.
  TClass GetFloatingDockSiteClass() const { return FFloatingDockSiteClass; }
  void SetFloatingDockSiteClass(TClass Value) { FFloatingDockSiteClass = Value; }
  // The size it floats at when it leaves a site.
  int GetUndockWidth() const { return FUndockWidth > 0 ? FUndockWidth : FWidth; }
  void SetUndockWidth(int Value) { FUndockWidth = Value; }
  int GetUndockHeight() const { return FUndockHeight > 0 ? FUndockHeight : FHeight; }
  void SetUndockHeight(int Value) { FUndockHeight = Value; }
  // Not docked: a window of its own, or the only client of a floating host.
  bool Floating() const;
  // The screen rectangle it had when it last floated (its host's, for a hosted control).
  TRect FloatingRect() const { return FFloatRect; }
  // Docks the control into NewDockSite as a drop there would (the site may refuse: false); a null
  // site floats it where it is.
  bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr, TAlign ControlSide = alNone);
  // Takes the control out of its site and floats it at ScreenPos (the window's outer rectangle);
  // false when the site refuses to let it go (OnUnDock).
  bool ManualFloat(const TRect& ScreenPos);
  // Moves the control into NewDockSite (null: floating) at ARect, in screen pixels; the old site
  // is asked first (DoUnDock) and false means it kept the control.
  virtual bool Dock(TWinControl* NewDockSite, const TRect& ARect);
  TStartDockEvent OnStartDock;
  TEndDragEvent OnEndDock;

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  // ---- messages ----------------------------------------------------------------------------------
  // Sends a message straight to WindowProc and returns its result.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // The replaceable procedure every message goes through; WndProc by default. Code that replaces
  // it keeps the old one and calls it for what it does not handle.
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& Message);
  // Messages WndProc does not handle itself.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // ---- painting ----------------------------------------------------------------------------------
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  void SetZOrder(bool TopMost);

  // ---- actions -----------------------------------------------------------------------------------
  TBasicAction* GetAction() const;
  void SetAction(TBasicAction* Value);
  TControlActionLink* ActionLink() const { return FActionLink.get(); }
  void InitiateAction();
  // An action looking for a target (the application's hint action, standard actions): true when
  // this control handled it. The default asks the action whether it handles this control.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

  // ---- events ------------------------------------------------------------------------------------
  virtual void Click();
  virtual void DblClick();
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  TNotifyEvent OnConstrainedResize;
  TContextPopupEvent OnContextPopup;
  // Shows the popup menu of a control (or of the nearest parent with one) at a screen point; set by
  // the menus. True when a menu was shown.
  static inline std::function<bool(TControl* Control, TPoint ScreenPos)> ContextPopupHook;

  bool MouseCapture() const;
  void SetMouseCapture(bool Value);
  // Whether the control or one of its parents is being destroyed.
  void SetName(const AnsiString& Value) override;
  bool Destroying() const { return ComponentState().Contains(csDestroying); }

  // Streaming: children of a parent are read into it and written inside it.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void Loaded() override;

  // The anchor rules: the control's bounds and its parent's client size they were taken at. While
  // loading, the parent's size is the one the form was designed at (DesignSize) when it says so.
  void UpdateAnchorRules(bool Loading = false);
  TRect AnchorBounds() const { return FAnchorBounds; }
  TSize AnchorParentSize() const { return FAnchorParentSize; }
  bool CheckNewSize(int& NewWidth, int& NewHeight);

  RK4T_PROPERTY(Left);
  RK4T_PROPERTY(Top);
  RK4T_PROPERTY(Width);
  RK4T_PROPERTY(Height);

 protected:
  friend class TWinControl;
  friend class TControlActionLink;
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void Resize();
  virtual void Changed();
  // Sets the bounds through the anchors: keeps the anchor rules.
  void AnchorSetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  virtual void DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // A change the parent has to realign for.
  void RequestAlign();
  virtual bool CanResize(int& NewWidth, int& NewHeight);
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  virtual void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);
  virtual void AdjustSize();
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  virtual std::unique_ptr<TControlActionLink> CreateActionLink();
  virtual void VisibleChanging() {}
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual TColor GetParentColorValue() const;
  bool IsFontStored() const { return !FParentFont; }
  bool IsColorStored() const { return !FParentColor; }
  bool IsShowHintStored() const { return !FParentShowHint; }
  bool IsCaptionStored() const;
  bool IsEnabledStored() const;
  bool IsHintStored() const;
  bool IsVisibleStored() const;
  bool IsOnClickStored() const { return true; }

  // Message handling of the CM_ and mouse messages.
  void WMMouse(TMessage& Message);
  void FontChanged(TObject* Sender);
  bool FIgnoreFontChange = false;

  TControlStyle FControlStyle;
  TControlState FControlState;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TWinControl* FParent = nullptr;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  AnsiString FText;
  AnsiString FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TComponent* FPopupMenu = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
  TWinControl* FHostDockSite = nullptr;
  TClass FFloatingDockSiteClass = nullptr;
  int FUndockWidth = 0, FUndockHeight = 0;
  TRect FFloatRect;
  bool FIsControl = false;
  std::unique_ptr<TControlActionLink> FActionLink;
  TRect FAnchorBounds;
  TSize FAnchorParentSize;
  bool FAnchorRulesValid = false;
  bool FAnchoring = false;
  int FAutoSizing = 0;

 public:
  RK4T_PROPERTY(Action);
  RK4T_PROPERTY(Align).Default(alNone);
  RK4T_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop});
  RK4T_PROPERTY(BiDiMode).Default(bdLeftToRight);
  RK4T_PROPERTY(Constraints);
  RK4T_PROPERTY(Cursor).Default(crDefault);
  RK4T_PROPERTY(DragCursor).Default(crDrag);
  RK4T_PROPERTY(DragMode).Default(dmManual);
  RK4T_PROPERTY(DragKind).Default(dkDrag);
  RK4T_PROPERTY(Hint).Stored(&TControl::IsHintStored);
  RK4T_PROPERTY(ParentBiDiMode).Default(true);
  RK4T_PROPERTY(ShowHint).Stored(&TControl::IsShowHintStored);
  RK4T_PROPERTY(ParentShowHint).Default(true);
  RK4T_PROPERTY(PopupMenu);
  RK4T_PROPERTY(Visible).Stored(&TControl::IsVisibleStored);
  RK4T_PROPERTY(Enabled).Stored(&TControl::IsEnabledStored);
  RK4T_PROPERTY(Caption).Stored(&TControl::IsCaptionStored);
  RK4T_PROPERTY(ParentColor).Default(true);
  RK4T_PROPERTY(Color).Stored(&TControl::IsColorStored);
  RK4T_PROPERTY(ParentFont).Default(true);
  RK4T_PROPERTY(Font).Stored(&TControl::IsFontStored);
  RK4T_EVENT(OnClick);
  RK4T_EVENT(OnDblClick);
  RK4T_EVENT(OnMouseDown);
  RK4T_EVENT(OnMouseMove);
  RK4T_EVENT(OnMouseUp);
  RK4T_EVENT(OnMouseEnter);
  RK4T_EVENT(OnMouseLeave);
  RK4T_EVENT(OnResize);
  RK4T_EVENT(OnStartDrag);
  RK4T_EVENT(OnDragOver);
  RK4T_EVENT(OnDragDrop);
  RK4T_EVENT(OnEndDrag);
  RK4T_EVENT(OnStartDock);
  RK4T_EVENT(OnEndDock);

 protected:
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  // The drag of this control was cancelled (Esc, CancelDrag, the mouse taken away).
  virtual void DragCanceled();
  virtual void DoStartDock(TDragDockObject*& DragObject);
  virtual void DoEndDock(TObject* Target, int X, int Y);
  // Floats the control at ScreenRect: a form takes the rectangle as its own, any other control
  // goes into a new host of FloatingDockSiteClass.
  virtual void DoFloat(const TRect& ScreenRect);
  // Leaves its site without a new one, as it is destroyed.
  void UndockForGood();
  friend class TDragControlObject;
  friend class TDragDockObject;
  friend struct DragAccess;
};

// The controls a form stream holds; used by GetTabOrderList and the parent's child list.
using TControlArray = std::vector<TControl*>;

// Parameters of the window a TWinControl creates.
struct TCreateParams {
  AnsiString Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  AnsiString WinClassName;
  UINT WindowClassStyle = CS_DBLCLKS;
};

class TWinControl : public TControl {
  RK4T_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  // The focus leaves this control and its children while the control is still whole: a child that
  // hears of losing it may call on its parent, which would be half destroyed by the destructor.
  void BeforeDestruction() override;
  // A control whose window lives inside a foreign window (a parent handle instead of a parent).
  static TWinControl* CreateParented(HWND ParentWindow);

  // ---- the window --------------------------------------------------------------------------------
  HWND GetHandle();
  HWND Handle() { return GetHandle(); }
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  HWND GetParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  void RecreateWnd();
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateHandle();
  virtual void DestroyHandle();
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  // Called by the window procedure while the window is being created and destroyed.
  void AttachHandle(HWND Handle);
  void DetachHandle();
  // The window procedure the window had before the control took it (DefWindowProc here).
  WNDPROC DefWndProc() const { return FDefWndProc; }
  void SetDefWndProc(WNDPROC Value) { FDefWndProc = Value; }
  bool GetDoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  TBorderStyle GetBorderStyleValue() const { return FBorderStyle; }
  bool GetCtl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool GetParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  bool GetParentBackground() const { return FControlStyle.Contains(csParentBackground); }
  void SetParentBackground(bool Value);
  // While set, a change of parent moves the window to the new parent instead of destroying it, so
  // that the mouse capture and the window's state survive (a toolbar torn off during a drag).
  bool GetKeepHandle() const { return FKeepHandle; }
  void SetKeepHandle(bool Value) { FKeepHandle = Value; }

  // ---- children ----------------------------------------------------------------------------------
  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int Index) const;
  int GetControlCount() const { return ControlCount(); }
  const std::vector<TControl*>& ControlList() const { return FControls; }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The child at a client point: enabled windowless children only, unless AllowDisabled.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false) const;
  TControl* FindChildControl(const AnsiString& ControlName) const;
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();
  // Aligns the children inside Rect (the adjusted client area).
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void ScaleBy(int M, int D);
  void PaintTo(HDC DC, int X, int Y);
  int GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);

  // ---- focus and tab order -----------------------------------------------------------------------
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  TTabOrder GetTabOrder() const;
  void SetTabOrder(TTabOrder Value);
  virtual bool CanFocus() const;
  virtual bool Focused() const;
  virtual void SetFocus();
  // The windowed children in tab order, depth first.
  void GetTabOrderList(TControlArray& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  void SelectFirst();
  TMouseWheelEvent OnMouseWheelEx;

  // ---- docking (Dock.cpp) ------------------------------------------------------------------------
  // A dock site takes controls dragged with DragKind dkDock: it offers itself while the mouse is in
  // its influence rectangle (GetSiteInfo), may refuse (DockOver) and takes the control on the drop.
  bool GetDockSite() const { return FDockSite; }
  void SetDockSite(bool Value);
  int DockClientCount() const { return int(FDockClients.size()); }
  TControl* DockClients(int Index) const;
  // The site's say over a control dragged over it: the dock rectangle it would take (Source's
  // DockRect) and OnDockOver, which may refuse.
  virtual void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept);
  // The drop: CM_DOCKCLIENT docks the control, then OnDockDrop.
  virtual void DockDrop(TDragDockObject* Source, int X, int Y);
  // Where the site takes Client (InfluenceRect, screen pixels; its window grown by 10 pixels) and
  // whether it does at all; OnGetSiteInfo may change both.
  virtual void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
  TDockDropEvent OnDockDrop;
  TDockOverEvent OnDockOver;
  TGetSiteInfoEvent OnGetSiteInfo;
  TUnDockEvent OnUnDock;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect GetClientRect() const override;
  TPoint ClientOrigin() const override;
  bool Showing() const override;
  void SetText(const AnsiString& Value) override;
  void SetVisible(bool Value) override;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;

  // Paints the windowless children on DC (the window's client DC).
  void PaintControls(HDC DC, TControl* First);
  // Paints this control's window into DC, then its windowless children.
  virtual void PaintHandler(TMessage& Message);
  virtual void PaintWindow(HDC DC);

  RK4T_PROPERTY(TabOrder).Default(TTabOrder(-1));
  RK4T_PROPERTY(TabStop).Default(false);
  RK4T_PROPERTY(Ctl3D).Default(true);
  RK4T_PROPERTY(ParentCtl3D).Default(true);
  RK4T_PROPERTY(DoubleBuffered).Default(false);
  RK4T_PROPERTY(DockSite).Default(false);
  RK4T_EVENT(OnDockDrop);
  RK4T_EVENT(OnDockOver);
  RK4T_EVENT(OnGetSiteInfo);
  RK4T_EVENT(OnUnDock);
  RK4T_EVENT(OnEnter);
  RK4T_EVENT(OnExit);
  RK4T_EVENT(OnKeyDown);
  RK4T_EVENT(OnKeyPress);
  RK4T_EVENT(OnKeyUp);

 protected:
  friend class TControl;
  friend class TCustomForm;
  virtual void CreateWindowHandle(const TCreateParams& Params);
  // The call that makes the window (its class registered by then); a control that needs another
  // kind of window, such as a Unicode one, makes it here and the rest of the set-up stays the same.
  virtual HWND CreateWindowFromParams(const TCreateParams& Params);
  virtual void DestroyWindowHandle();
  virtual void UpdateBounds();
  void UpdateShowing();
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  // The form's KeyPreview first, then the control's own event; false when a handler ate the key.
  bool DoKeyDown(Word& Key, LPARAM KeyData);
  bool DoKeyPress(char& Key);
  bool DoKeyUp(Word& Key, LPARAM KeyData);
  virtual void SetZOrderPosition(int Position);
  void UpdateTabOrder(int Value);
  void AlignControl(TControl* AControl);
  // Moves a child without touching its anchor rules (scrolling, alignment).
  static void MoveChild(TControl* Child, int ALeft, int ATop, int AWidth, int AHeight) {
    Child->AnchorSetBounds(ALeft, ATop, AWidth, AHeight);
  }
  virtual void ShowControl(TControl*) {}
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void CMDialogKey(TMessage& Message);
  virtual void CMDialogChar(TMessage& Message);
  // Mouse messages for windowless children: the child under the cursor or the one holding capture.
  bool RouteToChild(TMessage& Message);
  // A notification from a child window goes back to that child as CN_BASE + Msg; the child's answer is
  // the result. False when the window is none of ours.
  bool DoControlMsg(HWND Control, TMessage& Message);
  bool ReflectNotification(TMessage& Message);
  void DoAnchors(const TRect& Client);
  void PaintBackground(HDC DC);
  // Docking: the site takes Client (ARect in screen pixels): by default it becomes a child there.
  virtual void DoAddDockClient(TControl* Client, const TRect& ARect);
  // Client is about to leave (it is still a child): nothing by default.
  virtual void DoRemoveDockClient(TControl* Client);
  // OnUnDock; when it allows, DoRemoveDockClient. False keeps the control.
  virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
  // Sets Source's DockRect to the rectangle the site would give: its client area on the screen.
  virtual void PositionDockRect(TDragDockObject* Source);
  // The default answers of the docking messages.
  void CMDockClient(TMessage& Message);
  friend class TDragDockObject;

  HWND FHandle = nullptr;
  std::vector<TControl*> FDockClients;
  bool FDockSite = false;
  HWND FParentWindow = nullptr;
  WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;     // every child in z-order, bottom first
  std::vector<TWinControl*> FTabList;   // windowed children in tab order
  int FAlignLevel = 0;
  bool FTabStop = false;
  bool FDoubleBuffered = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FShowing = false;
  bool FKeepHandle = false;
  bool FCreatingHandle = false;
  bool FInAlign = false;
  bool FNeedRealign = false;
  int FPendingTabOrder = -1;
  TSize FDesignSize;
  bool FDesignSizeValid = false;

 public:
  // "DesignSize": the client size the children's anchors were designed against.
  void DefineProperties(TFiler* Filer) override;
  TSize DesignSize() const { return FDesignSize; }
};

// A windowless control: it paints on its parent's canvas inside its bounds and gets its mouse
// messages through the parent.
class TGraphicControl : public TControl {
  RK4T_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  TCanvas* GetCanvas() const { return FCanvas.get(); }
  TNotifyEvent OnPaint;
  RK4T_EVENT(OnPaint);

 protected:
  friend class TWinControl;
  virtual void Paint();
  void WndProc(TMessage& Message) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A window with a canvas that Paint draws on.
class TCustomControl : public TWinControl {
  RK4T_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  TCanvas* GetCanvas() const { return FCanvas.get(); }
  TNotifyEvent OnPaint;

 protected:
  virtual void Paint();
  void PaintWindow(HDC DC) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// The action link of a control: keeps the control's caption, enabled state, hint, visibility and
// click in step with the action.
class TControlActionLink : public TBasicActionLink {
  RK4T_CLASS(TControlActionLink, TBasicActionLink)
 public:
  explicit TControlActionLink(TObject* AClient);
  TControl* Client() const { return FClient; }
  virtual bool IsCaptionLinked();
  virtual bool IsCheckedLinked() { return false; }
  virtual bool IsGroupIndexLinked() { return false; }
  virtual bool IsEnabledLinked();
  virtual bool IsHintLinked();
  virtual bool IsVisibleLinked();
  virtual bool IsOnExecuteLinked() override;
  virtual void SetCaption(const AnsiString& Value);
  virtual void SetChecked(bool) {}
  virtual void SetGroupIndex(int) {}
  virtual void SetEnabled(bool Value);
  virtual void SetHint(const AnsiString& Value);
  virtual void SetVisible(bool Value);
  virtual void SetImageIndex(int) {}

 protected:
  void AssignClient(TObject* AClient) override;
  TControl* FClient = nullptr;
};

// The form a control sits on (its top-most parent that is a form); null when there is none.
TCustomForm* GetParentForm(TControl* Control);
// The control that owns a window of the window system; null for foreign windows.
TWinControl* FindControl(HWND Handle);
// The control under a screen point: the windowed control whose window is there, or its windowless
// child at that point.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// Ends the drag in progress, if any, without a drop.
void CancelDrag();
namespace formsdrag {
// The mouse and key messages of a drag, taken by the window that holds the mouse for it: true when
// the message belonged to the drag.
bool HandleMessage(TWinControl* Host, TMessage& Message);
bool Active();
// The desktop moves Window by its caption (WM_MOVING) with Control's dock drag in it (the form
// itself, or the control a floating host holds): while the desktop's left button stays down the
// move is that control's dock drag, followed through the desktop's pointer, and it ends where the
// button goes up. Without a desktop that tells its pointer nothing happens.
void DesktopMove(TControl* Control, TWinControl* Window);
// The window that shows the dock rectangle during a dock drag (null while none shows).
HWND DockFeedbackWindow();
// The dock sites of the program, the dock drag looks for one under the mouse among them.
void RegisterDockSite(TWinControl* Site, bool Register);
// Called by a control as it goes: a drag from or over it ends or forgets it.
void ControlGone(TControl* Control);
}  // namespace formsdrag
TWinControl* FindVCLWindow(const TPoint& Pos);
// Paints the part of the parent that lies behind Control into DC (the control's client DC), for
// controls that show their parent through.
void PaintParentBackground(TControl* Control, HDC DC);
// The control that holds the mouse capture, windowless ones included.
TControl* GetCaptureControl();
// The windowless child of Parent that holds the capture through Parent's window, if any.
TControl* CaptureChildOf(TWinControl* Parent);
void SetCaptureControl(TControl* Control);
// Mouse enter and leave notifications: the control the mouse is over.
TControl* MouseOverControl();
void SetMouseOverControl(TControl* Control);
// The system cursor handle for a cursor number.
HCURSOR CursorHandle(TCursor Cursor);
// Makes sure every class of this library is known by name to the form reader.
void RegisterFormsClasses();
// Answers WM_GETTEXT: copies as much of Text as fits the caller's buffer of Size bytes, with its
// terminating zero, and gives the number of characters copied.
LRESULT CopyTextToMessageBuffer(std::string_view Text, WPARAM Size, LPARAM Buffer);
// The same for a Unicode window: Size and the result count UTF-16 units.
LRESULT CopyWideTextToMessageBuffer(std::u16string_view Text, WPARAM Size, LPARAM Buffer);
