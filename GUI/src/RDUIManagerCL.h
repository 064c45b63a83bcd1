#pragma once
// The one UI manager of the process. It owns the desktop, the root of the
// window tree, and keeps the windows that have a role at the moment: the
// active window (gets keys when no window has the key focus), the focus
// window (the window a mouse button went down on), the key-focus window,
// the window under the mouse and the stack of pop-up dialogs (the last one
// is current). None of these is owned; a window that goes away clears every
// field that points at it (ForgetWindowM), so the manager never keeps a
// dangling pointer.
//
// Made by a static initializer before the program's entry runs and deleted
// at exit (with the desktop and the tree under it). Tests start each case
// with a fresh manager through ResetForTest; the game never calls it.
//
// Threads: game thread only; nothing is locked.
#include <string>
#include <vector>

class RDWndBaseCL;

class RDUIManagerCL {
public:
  // Makes the desktop "UIManager_DeskTop" (no parent, style 0).
  RDUIManagerCL();
  RDUIManagerCL(const RDUIManagerCL&) = delete;
  RDUIManagerCL& operator=(const RDUIManagerCL&) = delete;
  // Deletes the desktop and the tree under it.
  virtual ~RDUIManagerCL();

  virtual void OnReservedM() {}
  // Deletes the desktop (and its tree); the desktop becomes null.
  virtual void DestroyDeskTopM();
  // A window: unless it is already active, the previous active window leaves
  // that role (SetActiveM(false)), the window takes it and gets
  // SetActiveM(true). Null: the active window leaves the role. Always true.
  virtual bool SetActiveWndM(RDWndBaseCL* wnd);
  virtual RDWndBaseCL* GetActiveWndM() { return active_; }
  virtual void SetFocusWndM(RDWndBaseCL* wnd) { focus_ = wnd; }
  virtual RDWndBaseCL* GetFocusWndM() { return focus_; }
  virtual void SetKeyFocusWndM(RDWndBaseCL* wnd) { keyFocus_ = wnd; }
  virtual RDWndBaseCL* GetKeyFocusWndM() { return keyFocus_; }
  virtual RDWndBaseCL* GetDeskTopM() { return desktop_; }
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

  std::vector<RDWndBaseCL*>& GetPopUpDialogList() { return popUpDialogs_; }
  // Clears every field and stack entry that is this window, without calling
  // it: the window is being destroyed.
  void ForgetWindowM(RDWndBaseCL* wnd);

  // Deletes the process's manager with its tree and makes a fresh one. For
  // tests only: the game never calls it.
  static void ResetForTest();

private:
  RDWndBaseCL* active_ = nullptr;
  RDWndBaseCL* focus_ = nullptr;
  RDWndBaseCL* keyFocus_ = nullptr;
  RDWndBaseCL* mouseIn_ = nullptr;
  RDWndBaseCL* desktop_ = nullptr; // owned
  std::vector<RDWndBaseCL*> popUpDialogs_;
};

// The process's manager; null only while the program exits.
RDUIManagerCL* RDGetUIManager();
