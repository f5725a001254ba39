#pragma once
// Forms: top-level windows built from their form resources, shown, hidden, closed and run modally;
// the scrolling container and the scroll box.
#include <exception>
#include <functional>

#include "platform/forms/Application.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Screen.h"

RK4T_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = Set<TBorderIcon, 4>;
RK4T_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
RK4T_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
          poMainFormCenter, poOwnerFormCenter)
RK4T_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
RK4T_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
RK4T_ENUM(TTileMode, tbHorizontal, tbVertical)
// fsWaited: code waits on the shown form through WaitFor.
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated, fsWaited };
using TFormState = Set<TFormStateItem, 8>;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A scroll bar of a scrolling container.
class TControlScrollBar : public TPersistent {
  RK4T_CLASS(TControlScrollBar, TPersistent)
 public:
  TControlScrollBar(class TScrollingWinControl* Control, TScrollBarKind Kind) : FControl(Control), FKind(Kind) {}
  void Assign(const TPersistent* Source) override;
  TScrollBarKind Kind() const { return FKind; }
  int GetIncrement() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value > 0 ? Value : 1; }
  int GetPosition() const { return FPosition; }
  void SetPosition(int Value);
  int GetRange() const { return FRange; }
  void SetRange(int Value);
  bool GetTracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  // Whether the bar is shown now: visible and the range larger than the client.
  bool IsScrollBarVisible() const;
  int ScrollPos() const { return IsScrollBarVisible() ? FPosition : 0; }
  RK4T_PROPERTY(Increment).Default(8);
  RK4T_PROPERTY(Position).Default(0);
  RK4T_PROPERTY(Range).Default(0);
  RK4T_PROPERTY(Tracking).Default(false);
  RK4T_PROPERTY(Visible).Default(true);

 private:
  friend class TScrollingWinControl;
  int ControlSize() const;
  class TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int FIncrement = 8;
  int FPosition = 0;
  int FRange = 0;
  int FCalcRange = 0;
  bool FTracking = false;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
  RK4T_CLASS(TScrollingWinControl, TWinControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  TControlScrollBar* GetHorzScrollBar() const { return FHorzScrollBar.get(); }
  TControlScrollBar* GetVertScrollBar() const { return FVertScrollBar.get(); }
  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
  bool GetAutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  // Scrolls the children so that Control is in view.
  void ScrollInView(TControl* AControl);
  // Moves every child by (DeltaX, DeltaY).
  void ScrollBy(int DeltaX, int DeltaY);
  void UpdateScrollBars();
  void AlignControls(TControl* AControl, TRect& Rect) override;
  RK4T_PROPERTY(HorzScrollBar);
  RK4T_PROPERTY(VertScrollBar);

 protected:
  void Dispatch(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void CalcAutoRange();
  virtual bool AutoScrollEnabled() const { return FAutoScroll; }

 private:
  friend class TControlScrollBar;
  std::unique_ptr<TControlScrollBar> FHorzScrollBar, FVertScrollBar;
  bool FAutoScroll = true;
  bool FUpdatingScrollBars = false;
};

class TScrollBox : public TScrollingWinControl {
  RK4T_CLASS(TScrollBox, TScrollingWinControl)
 public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  RK4T_PROPERTY(AutoScroll).Default(true);
  RK4T_PROPERTY(BorderStyle).Default(bsSingle);
  RK4T_PROPERTY(TabStop).Default(false);

 protected:
  void CreateParams(TCreateParams& Params) override;
};

class TCustomForm : public TScrollingWinControl {
  RK4T_CLASS(TCustomForm, TScrollingWinControl)
 public:
  // Makes the form without reading its resource: forms are created through Application->CreateForm
  // or CreateForm<T>, which read the resource once the object is whole.
  explicit TCustomForm(TComponent* AOwner);
  // CreateNew: a form that never reads a resource (floating windows, dialogs built in code).
  TCustomForm(TComponent* AOwner, int Dummy);
  ~TCustomForm() override;
  // Reads the form resources of the class chain and runs OnCreate.
  void AfterConstruction();

  // ---- looks -------------------------------------------------------------------------------------
  TFormBorderStyle GetBorderStyle() const { return FFormBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons GetBorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle GetFormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState GetWindowState() const;
  void SetWindowState(TWindowState Value);
  bool GetKeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  bool GetAlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  Byte GetAlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);
  TComponent* GetMenu() const { return FMenu; }
  void SetMenu(TComponent* Value);
  // The menu item that lists the program's windows; kept and cleared like Menu.
  TComponent* GetWindowMenu() const { return FWindowMenu; }
  void SetWindowMenu(TComponent* Value);
  TCustomForm* GetPopupParent() const { return FPopupParent; }
  void SetPopupParent(TCustomForm* Value);
  // Never took the focus: shown with ShowNoActivate, clicks leave the active window as it is.
  bool GetNoActivate() const { return FNoActivate; }
  void SetNoActivate(bool Value);
  int GetPixelsPerInch() const { return 96; }
  void SetPixelsPerInch(int) {}
  int GetTextHeight() const { return FTextHeight; }
  void SetTextHeight(int Value) { FTextHeight = Value; }
  bool GetOldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  bool GetScaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  int GetFormClientWidth() const { return GetClientWidth(); }
  int GetFormClientHeight() const { return GetClientHeight(); }
  void SetFormClientWidth(int Value) { SetClientWidth(Value); }
  void SetFormClientHeight(int Value) { SetClientHeight(Value); }
  // The frame around the client area: left, top (with the caption), right, bottom.
  virtual TRect FrameExtents() const;

  // ---- MDI ---------------------------------------------------------------------------------------
  // An fsMDIForm form (the program's main form) holds an MDI client window in the client area its
  // aligned controls leave; fsMDIChild forms are made inside it, shown at once, and closing one
  // minimises it unless OnClose says otherwise. Set FormStyle before the window is made.
  HWND ClientHandle() const { return FClientHandle; }
  // The active child, none on a form that is not an MDI frame or has no child.
  TCustomForm* ActiveMDIChild() const;
  // The frame an MDI child lives in, none for any other form.
  TCustomForm* MDIFrame() const;
  // The children, top of the z-order first.
  int MDIChildCount() const;
  TCustomForm* MDIChildren(int Index) const;
  void Cascade();
  // Horizontal tiling stacks the children one under another, vertical places them side by side.
  void Tile();
  void ArrangeIcons();
  // Activates the child below the active one (the active one goes to the bottom), or the bottom one.
  void Next();
  void Previous();
  TTileMode GetTileMode() const { return FTileMode; }
  void SetTileMode(TTileMode Value) { FTileMode = Value; }

  // ---- focus -------------------------------------------------------------------------------------
  TWinControl* GetActiveControl() const { return FActiveControl; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  // The control focused while the form is active, and its CM_EXIT/CM_ENTER; called on WM_SETFOCUS.
  bool SetFocusedControl(TWinControl* Control);
  // Focuses Control. An OnExit that refuses to let the focus go (a masked edit with a gap) raises
  // inside WM_SETFOCUS; the exception reaches the caller of FocusControl, once.
  void FocusControl(TWinControl* Control);
  // A WM_SETFOCUS handler hands over an exception of SetFocusedControl; false when no
  // FocusControl waits for it.
  bool TakeFocusError(std::exception_ptr Error);
  void DefocusControl(TWinControl* Control, bool Removing);
  bool Active() const { return FActive; }
  bool CanFocus() const override;
  void SetFocus() override;

  // ---- showing and closing -----------------------------------------------------------------------
  void Show();
  void Hide();
  // Shows without taking the focus or activating (popups, hints, drop-downs).
  void ShowNoActivate();
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the messages pending now are handled.
  void Release();
  virtual int ShowModal();
  // How code waits on a form it showed (a dialog that is not modal): messages are handled until
  // Done() holds, the form's ModalResult is set or the program terminates. While the form is waited
  // on, a close request (the frame's close button, Alt+F4, the window manager, Close()) sets its
  // ModalResult to mrCancel, as for a modal form; OnCloseQuery or OnClose may refuse, and the wait
  // goes on. Returns mrNone when Done() ended the wait, otherwise the ModalResult (mrCancel when the
  // program terminates); ModalResult keeps what it returned. The form is hidden when the wait ends.
  TModalResult WaitFor(const std::function<bool()>& Done);
  TModalResult GetModalResult() const { return FModalResult; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TFormState FormState() const { return FFormState; }
  // A form given a parent (docked into a site) loses its frame and becomes a child window there;
  // taken out again it gets its frame back as a window of its own.
  void SetParent(TWinControl* AParent) override;
  bool Showing() const override;
  void SetVisible(bool Value) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect GetClientRect() const override;
  TPoint ClientOrigin() const override;
  void Invalidate() override;

  // Keys the form sees first when KeyPreview is set.
  bool DoKeyDown(Word& Key, LPARAM KeyData) { return TWinControl::DoKeyDown(Key, KeyData); }
  bool DoKeyPress(char& Key) { return TWinControl::DoKeyPress(Key); }
  bool DoKeyUp(Word& Key, LPARAM KeyData) { return TWinControl::DoKeyUp(Key, KeyData); }

  TNotifyEvent OnActivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnShow;

  TCanvas* Canvas() const { return FCanvas.get(); }
  TCanvas* GetCanvas() const { return FCanvas.get(); }

  // A shortcut of the form's action lists (or OnShortCut); true when it ran something.
  virtual bool IsShortCut(Word Key, TShiftState Shift);
  std::function<void(Word& Key, TShiftState Shift, bool& Handled)> OnShortCut;
  // Lets every action client of the form refresh its action (OnUpdate); run when the program idles.
  void UpdateActions();
  // Set by the action lists: runs the action whose shortcut matches.
  static inline std::function<bool(TCustomForm* Form, Word Key, TShiftState Shift)> ShortCutHook;

  RK4T_PROPERTY(ActiveControl);
  RK4T_PROPERTY(AlphaBlend).Default(false);
  RK4T_PROPERTY(AlphaBlendValue).Default(Byte(255));
  RK4T_PROPERTY(BorderIcons).Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  RK4T_PROPERTY(BorderStyle).Default(bsSizeable);
  RK4T_PROPERTY(BorderWidth).Default(0);
  RK4T_PROPERTY_EX(ClientHeight, GetFormClientHeight, SetFormClientHeight);
  RK4T_PROPERTY_EX(ClientWidth, GetFormClientWidth, SetFormClientWidth);
  RK4T_PROPERTY(FormStyle).Default(fsNormal);
  RK4T_PROPERTY(KeyPreview).Default(false);
  RK4T_PROPERTY(Menu);
  RK4T_PROPERTY(OldCreateOrder).Default(false);
  RK4T_PROPERTY(PixelsPerInch).Stored(false);
  RK4T_PROPERTY(Position).Default(poDesigned);
  RK4T_PROPERTY(Scaled).Default(true);
  RK4T_PROPERTY(TextHeight).Stored(false);
  RK4T_PROPERTY(TileMode).Default(tbHorizontal);
  RK4T_PROPERTY(WindowMenu);
  RK4T_PROPERTY(WindowState).Default(wsNormal);
  RK4T_EVENT(OnActivate);
  RK4T_EVENT(OnClose);
  RK4T_EVENT(OnCloseQuery);
  RK4T_EVENT(OnCreate);
  RK4T_EVENT(OnDeactivate);
  RK4T_EVENT(OnDestroy);
  RK4T_EVENT(OnHide);
  RK4T_EVENT(OnPaint);
  RK4T_EVENT(OnShow);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void UpdateBounds() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Dispatch(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void PaintWindow(HDC DC) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ReadState(TReader* Reader) override;
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();
  void CloseModal();
  // After each message of a modal loop or a wait: a ModalResult set closes the form (OnCloseQuery and
  // OnClose may refuse: ModalResult goes back to mrNone); termination cancels. True when the loop ends.
  bool ModalLoopEnds();
  // Places the form as Position says, before it is first shown.
  void ApplyPosition();
  void ShowingChanged(bool Activate);
  bool IsMDIChild() const { return FFormStyle == fsMDIChild; }
  // The MDI frame's client window that a child is made in; raises without one.
  HWND MDIParentClient() const;
  void MDIActivated(bool Active);
  void PlaceMDIClient();
  void ReleaseMDIChildren();
  void SendMDIMenus();
  // The control whose dock drag a move of this form by the desktop is: the form itself with
  // DragKind dkDock, else none (a floating host answers its client).
  virtual TControl* DesktopDockSource();

  TFormState FFormState;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  std::exception_ptr* FFocusError = nullptr;  // the slot of the FocusControl in progress
  TFormBorderStyle FFormBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TTileMode FTileMode = tbHorizontal;
  HWND FClientHandle = nullptr;  // the MDI client window of an fsMDIForm form
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  bool FKeyPreview = false;
  bool FAlphaBlend = false;
  Byte FAlphaBlendValue = 255;
  TComponent* FMenu = nullptr;
  TComponent* FWindowMenu = nullptr;
  TCustomForm* FPopupParent = nullptr;
  bool FNoActivate = false;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
  int FTextHeight = 13;
  bool FOldCreateOrder = false;
  bool FScaled = true;
  bool FPositioned = false;
  bool FCreated = false;
  bool FShowNoActivate = false;
  bool FNoResource = false;
  std::unique_ptr<TControlCanvas> FCanvas;
};

class TForm : public TCustomForm {
  RK4T_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

// Makes a form of class T owned by AOwner and reads its resource once it is whole.
template <class T>
T* CreateForm(TComponent* AOwner) {
  T* form = new T(AOwner);
  try {
    form->AfterConstruction();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

