#pragma once
// The one UI manager of the process. It owns the desktop, the root of the
// window tree, and keeps the windows that have a role at the moment: the
// active window (gets keys when no window has the key focus), the focus
// window (the window a mouse button went down on; it keeps the mouse until
// the button comes up), the key-focus window, the window under the mouse,
// the active edit and item slot control, the stack of pop-up dialogs (the
// last one is current, and swallows the mouse) and two transient windows, a
// drag-down box and a pop-up menu, that see every message first. None of
// these is owned; a window that goes away clears every field that points at
// it (ForgetWindowM), so the manager never keeps a dangling pointer. It also
// owns the input-method control (the text caret).
//
// The game hands it every message of the main window (RDPostMessageGUI:
// true means the game handles the message too), updates it once per logic
// step (RDGuiUpDatedataM) and draws it once per frame (RDGuiRender).
//
// Canvas: SetCanvas registers the manager with the canvas as a lost-device
// receiver. The game calls SetCanvas(nullptr) before its canvas goes: the
// manager leaves it and every window's background image is released.
//
// Made by a static initializer before the program's entry runs and deleted
// at exit (with the desktop and the tree under it). Tests start each case
// with a fresh manager through ResetForTest; the game never calls it.
//
// Threads: game thread only, except LostDevice and ResetDevice, which the
// canvas calls on its draw thread around a device reset: they only mark the
// event, and the tree hears of it on the game thread at the next update or
// drawing, lost before reset. Nothing else is locked.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/IRDLostDeviceReceiver.h"
#include "GUI/src/RDIMECtrlCL.h"
#include "GUI/src/RDPoint.h"

class ICanvas;
struct UIWndProperty;
class RDWndBaseCL;
class RDWnd2DBaseCL;
namespace Wnd {
class MainWindow;
}

class RDUIManagerCL : public IRDLostDeviceReceiver {
public:
  // Makes the desktop "UIManager_DeskTop" (no parent, style 0); its size
  // comes with the first WM_SIZE.
  RDUIManagerCL();
  RDUIManagerCL(const RDUIManagerCL&) = delete;
  RDUIManagerCL& operator=(const RDUIManagerCL&) = delete;
  // Leaves the canvas and deletes the desktop and the tree under it.
  ~RDUIManagerCL() override;

  // Any thread (the draw thread): marks the device event for the tree.
  bool LostDevice() override;
  bool ResetDevice() override;
  virtual void OnReservedM() {}
  // Deletes the desktop (and its tree); the desktop becomes null.
  virtual void DestroyDeskTopM();
  // The tree, the drag-down box, the pop-up menu, the current pop-up
  // dialog, the hint of the window under the mouse, the debug frames, and
  // the caret, in that order; the caret's answer.
  virtual bool RenderM(ICanvas* canvas);
  // A window: unless it is already active, the previous active window leaves
  // that role (SetActiveM(false)), the window takes it and gets
  // SetActiveM(true). Null: the active window leaves the role. Always true.
  virtual bool SetActiveWndM(RDWndBaseCL* wnd);
  virtual RDWndBaseCL* GetActiveWndM() { return active_; }
  virtual void SetFocusWndM(RDWndBaseCL* wnd) { focus_ = wnd; }
  virtual RDWndBaseCL* GetFocusWndM() { return focus_; }
  virtual void SetKeyFocusWndM(RDWndBaseCL* wnd) { keyFocus_ = wnd; }
  virtual RDWndBaseCL* GetKeyFocusWndM() { return keyFocus_; }
  // Routes one message of the main window; false = the interface consumed
  // it. The drag-down box and the pop-up menu see it first; mouse messages
  // go to the focus window, else the current pop-up dialog (which swallows
  // them), else down the tree from the desktop; keys and characters go to
  // the current pop-up dialog (to its key-focus child when it has one) and
  // nowhere else while a dialog is up, else to the key-focus window
  // (consumed), else the active window, else the desktop. A button press
  // ends the drag-down box and pop-up menu that were open before it, not one
  // that the press opened. WM_SIZE sizes the desktop to the main window's
  // client area.
  virtual bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  virtual RDWnd2DBaseCL* GetDeskTopM() { return desktop_; }
  // Names of the active and the focus window; "" when there is none.
  virtual std::string GetActiveWndIDM();
  virtual std::string GetFocusWndIDM();
  virtual void SetCurMouseInWndM(RDWndBaseCL* wnd) { mouseIn_ = wnd; }
  // The window under the mouse; null when that is the desktop.
  virtual RDWndBaseCL* GetCurMouseInWndM();
  virtual std::string GetMouseInWndIDM();
  // Appends the window unless it is on the stack already; true.
  virtual bool PushPopUpDialogM(RDWndBaseCL* wnd);
  // Removes the window from the stack; false when it is not there.
  virtual bool PopPopUpDialogM(RDWndBaseCL* wnd);
  // The last window of the stack; null when it is empty.
  virtual RDWndBaseCL* GetCurPopUpDialogM();
  virtual void SetDeskTopSizeM(int32_t width, int32_t height);
  virtual RDIMECtrlCL* GetIMECtrlM() { return &imeCtrl_; }
  virtual void SetUITypeM(const std::string& type);
  virtual std::string GetUITypeM();
  // Stores the window (null clears it); with `place` it is put at the mouse,
  // pulled back to end inside the desktop (the menu one pixel up and left).
  virtual void SetDragDownBox(RDWnd2DBaseCL* wnd, bool place);
  virtual RDWnd2DBaseCL* GetDragDownBox() { return dragDownBox_; }
  virtual void SetPopupMenu(RDWnd2DBaseCL* wnd, bool place);
  virtual RDWnd2DBaseCL* GetPopupMenu() { return popupMenu_; }
  // One logic step of the tree.
  virtual void UpDatedataM();
  virtual bool IsIMEBusyM() { return false; }
  virtual void SetInvalidate(bool on) {}
  virtual bool IsReadyM() { return true; }
  // The hint or tooltips of the window under the mouse, when it is visible.
  virtual void RenderHintM(ICanvas* canvas);
  virtual void SetCanvas(ICanvas* canvas);
  virtual ICanvas* GetCanvas() { return canvas_; }
  // The last mouse position, clamped to the desktop.
  virtual RDPoint GetMousePosM() { return {mouseX_, mouseY_}; }
  // Desktop children that ESC may close.
  virtual int32_t GetESCCloseWndNum();
  virtual void SetDebugModeM(bool on) { debugMode_ = on; }
  virtual bool IsDebugModeM() { return debugMode_; }
  virtual void SetUserValueM(int32_t value) { userValue_ = value; }
  virtual bool HasUserValueM() { return userValue_ != 0; }

  std::vector<RDWndBaseCL*>& GetPopUpDialogList() { return popUpDialogs_; }
  void SetActiveEdit(RDWndBaseCL* wnd) { activeEdit_ = wnd; }
  RDWndBaseCL* GetActiveEdit() { return activeEdit_; }
  void SetActiveItemCtrl(RDWnd2DBaseCL* control) { activeItemCtrl_ = control; }
  RDWnd2DBaseCL* GetActiveItemCtrl() { return activeItemCtrl_; }
  // ESC: the first visible, alive child (from the top) whose close-by-ESC
  // flag is set is closed; false when none.
  bool CloseChildByESC(RDWndBaseCL* wnd);
  // ESC: the top pop-up dialog that ESC may close, else within each desktop
  // child from the top its first closable child, else that child itself;
  // false when nothing was closed.
  bool CloseWindowByESC();
  // Closes every pop-up dialog and desktop child that ESC may close.
  void CloseAllESCWindow();
  // (x, y) in the coordinates of the window's parent: true when it lies in a
  // visible, message-enabled, enabled window below or at `wnd` other than
  // the desktop, which becomes the window under the mouse.
  bool MouseInUIWidge(RDWndBaseCL* wnd, int32_t x, int32_t y);
  // Whether the mouse is over a window of the interface (searched from the
  // desktop).
  bool IsMouseOnUI();

  // The main window whose messages the manager routes (the last non-null
  // `hwnd` it was given); the caret's text-input rectangle goes there. The
  // game sets null before its main window goes.
  void SetMainWindowM(Wnd::MainWindow* window) { mainWindow_ = window; }
  Wnd::MainWindow* GetMainWindowM() const { return mainWindow_; }
  // Clears every field and stack entry that is this window, without calling
  // it: the window is being destroyed.
  void ForgetWindowM(RDWndBaseCL* wnd);

  // The property record of a layout element of that UIType (its UIType set
  // to it): a check box, combo box, static text or scroll bar record (9
  // horizontal, 10 vertical) or the plain one (1, 2, 4, 6, 7, 11, 12, 13);
  // null for any other value.
  std::unique_ptr<UIWndProperty> CreateProperty(int32_t type);
  // The control of the record's UIType, made with the record's values under
  // `parent` (which owns it); null for a type without a control and for a
  // parent the control cannot join (most controls need a 2D window). Type 13
  // is made by the GUI bridge's CreateCustomCtrl.
  RDWndBaseCL* CreateControl(UIWndProperty* record, RDWndBaseCL* parent);
  // Deletes the process's manager with its tree and makes a fresh one. For
  // tests only: the game never calls it.
  static void ResetForTest();

private:
  // Game thread: the device events marked since the last call, lost first.
  void DeliverDeviceEvents();
  bool RouteMouse(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  // The topmost dialog of the stack that has not closed; null when none (a
  // closed dialog waits on the stack until it is released).
  RDWndBaseCL* LiveModalDialog();
  // A key or character while a modal dialog is up: TAB among the dialog's
  // windows, ESC closes the dialog when it closes on ESC, everything else
  // goes to the dialog's key-focus child or the dialog. Always consumed.
  bool RouteKeyToDialog(RDWndBaseCL* dialog, Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  // TAB: the active window's next sibling (the first after the last) becomes
  // active; false when the active window has no parent with two children.
  bool TabToNextSibling();
  void ForgetTransients() {
    dragDownBox_ = nullptr;
    popupMenu_ = nullptr;
  }
  // Where a transient window of that size goes at the mouse.
  RDPoint PlaceAtMouse(RDWnd2DBaseCL* wnd);

  static constexpr uint32_t kDeviceLost = 1;
  static constexpr uint32_t kDeviceReset = 2;

  ICanvas* canvas_ = nullptr;
  ICanvas* registeredCanvas_ = nullptr; // the canvas that tells the manager of device resets
  RDIMECtrlCL imeCtrl_;
  RDWndBaseCL* active_ = nullptr;
  RDWndBaseCL* activeEdit_ = nullptr;
  RDWnd2DBaseCL* activeItemCtrl_ = nullptr;
  RDWndBaseCL* focus_ = nullptr;
  RDWndBaseCL* keyFocus_ = nullptr;
  RDWndBaseCL* mouseIn_ = nullptr;
  RDWnd2DBaseCL* desktop_ = nullptr; // owned
  std::vector<RDWndBaseCL*> popUpDialogs_;
  std::string uiType_;
  RDWnd2DBaseCL* dragDownBox_ = nullptr;
  RDWnd2DBaseCL* popupMenu_ = nullptr;
  // How often each transient was set: a button press tells by them whether
  // it opened one itself.
  uint32_t dragDownBoxSets_ = 0;
  uint32_t popupMenuSets_ = 0;
  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
  bool debugMode_ = false;
  int32_t userValue_ = 0;
  Wnd::MainWindow* mainWindow_ = nullptr;
  std::atomic<uint32_t> deviceEvents_{0};
};

// The process's manager; null only while the program exits.
RDUIManagerCL* RDGetUIManager();
// The manager's RenderM.
bool RDGuiRender(ICanvas* canvas);
// The manager's PostMessageM: true means the game handles the message too.
bool RDPostMessageGUI(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// The manager's UpDatedataM.
void RDGuiUpDatedataM();
// The manager's desktop.
RDWnd2DBaseCL* RDGetDeskTop();
// The manager's canvas: what windows and controls consult when they do not
// draw (image sizes, fonts). Null without a manager or canvas.
ICanvas* RDGetUICanvas();
