#pragma once
// The form manager: the one place that opens, finds and closes the game's
// top-level windows. For each of the 57 window classes of GUIFormWindows.def
// it holds at most one open window, with Show, Close, Get and Clear per class
// (ShowPackage, ClosePackage, GetPackage, ClearPackage, ...). Beside the
// slots it keeps the colour table (13 ARGB colours by index), the list of
// open item windows (most recently opened or activated first) and the list
// of windows to close on a click into the scene.
//
// Who owns what: the UI manager's desktop owns every top-level window and
// releases it after it has closed. The form manager only closes and forgets:
// it never deletes a window. A slot keeps the window's handle, so a window
// that goes away, however it goes, leaves its slot empty at once; until then
// a window that closed itself (ESC, its own button) stays in its slot.
//
// Making windows: each window's own code registers how its class is made
// (RegisterWindow<X> or RegisterCreator); Show of a class without a maker
// leaves the slot empty and logs once. Windows are made as children of the
// desktop with one argument, their name, which is the class name.
//   Pattern B: Show makes the window when the slot is empty.
//   Pattern A: Show does nothing while the slot holds a window; otherwise it
//   adopts a live desktop child of the class's name (a window still fading
//   out, whose fade is cancelled and whose opening effect restarts) or makes
//   a new one, then fires the class's Lua event.
//   Close empties the slot first and then, unless the window is closing
//   already, dead, or being destroyed, calls its CloseM: 1 when the slot held
//   a window, 0 when it was empty. A destructor calling Close for its own
//   slot is therefore harmless. When CloseM throws, the slot keeps the window.
//
// By display name (scripts): ShowWndByName, CloseWndByName and GetWndByName
// take the twelve display names ("包裹" ... "商城", and for GetWndByName also
// "主界面" and "任务追踪面板", panels of the held heads-up display that its
// own code lets the manager find). Names compare byte for byte; an unknown
// name does nothing and finds nothing.
//
// Bulk closings: CloseAllPopUpDialog closes every modal dialog and empties
// the UI manager's stack; CloseAllWindowByESC closes everything ESC may;
// CloseAllSenceGUI (leaving the world) closes the dialogs, then 48 windows in
// their close-all order, then drops what the world left behind (the steps of
// their owners), and last closes what ESC may.
//
// Failures: Show, Close, the by-name and bulk operations, ActiveItemWindow
// and CloseItemWindow follow the catch-all convention
// ("GUIFormManager::<operation>", int 0 thrown on). Game thread only.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

class RDWndBaseCL;
class RDWnd2DBaseCL;

#define FORM_WINDOW(C, P, E, O, D) class C;
#include "Game/FormManager/GUIFormWindows.def"
#undef FORM_WINDOW

enum class GUIFormWindow : int32_t {
#define FORM_WINDOW(C, P, E, O, D) C,
#include "Game/FormManager/GUIFormWindows.def"
#undef FORM_WINDOW
  Count
};

// What a window's own code does so that its slot never names a window that
// is gone.
enum class GUIFormDuty : uint8_t { None, DtorClose, DtorClear, CloseMClear, CloseMClearDtorClose };

struct GUIFormItemWindow {
  int32_t id = 0;
  std::string name;
};

class GUIFormManager {
public:
  static constexpr int32_t kWindowCount = static_cast<int32_t>(GUIFormWindow::Count);
  static constexpr int32_t kCloseAllCount = 48;

  // How a class is made and recognised: `make` builds a window of the name
  // under the desktop; `typed` answers the window as its class (null when a
  // window of that name is not of the class); `shownByName` runs after a
  // Show by display name while the window is held. Without `typed` the slot
  // holds the window (Get) but the typed getter (GetPackage, ...) answers
  // null: only a window known to be of the class is handed out as it.
  struct Maker {
    std::function<RDWnd2DBaseCL*(const std::string& name)> make;
    std::function<void*(RDWnd2DBaseCL* wnd)> typed;
    std::function<void(RDWnd2DBaseCL* wnd)> shownByName;
  };
  // The two panels of the heads-up display that GetWndByName finds.
  enum class HudPanel : int32_t { MainBar, TaskTrace };

  GUIFormManager();
  GUIFormManager(const GUIFormManager&) = delete;
  GUIFormManager& operator=(const GUIFormManager&) = delete;
  ~GUIFormManager();

  static GUIFormManager* GetInstance();

  // ---- the class table ----
  static const char* ClassName(GUIFormWindow cls);
  // The class of that name ("Package"); Count when none.
  static GUIFormWindow ClassByName(const std::string& name);
  static bool IsPatternA(GUIFormWindow cls);
  // 0 for pattern B.
  static int32_t LuaEventOf(GUIFormWindow cls);
  // 1 to 48, 0 when CloseAllSenceGUI does not close the class.
  static int32_t CloseAllPlaceOf(GUIFormWindow cls);
  static GUIFormDuty DutyOf(GUIFormWindow cls);

  // ---- makers ----
  void RegisterCreator(GUIFormWindow cls, Maker maker);
  // A maker of the class is registered (its window is built).
  bool HasMaker(GUIFormWindow cls) const;
  template <class X>
  void RegisterWindow(GUIFormWindow cls, std::function<void(X*)> shownByName = {});
  // Drops every maker and the "logged once" marks. For tests.
  void ClearCreators();
  // Windows outside the class table, made as children of the desktop by
  // name (the system menu's video and audio windows until the menu is
  // built). ShowDesktopWindow gives the live child of that name, else a
  // new one from the maker; null without a maker or when it was refused.
  void RegisterDesktopWindow(const std::string& name, std::function<RDWnd2DBaseCL*(const std::string&)> make);
  bool HasDesktopWindow(const std::string& name) const { return desktopMakers_.count(name) != 0; }
  RDWnd2DBaseCL* ShowDesktopWindow(const std::string& name);

  // ---- by class ----
  void Show(GUIFormWindow cls);
  int32_t Close(GUIFormWindow cls);
  // The held window, null when the slot is empty.
  RDWnd2DBaseCL* Get(GUIFormWindow cls);
  void Clear(GUIFormWindow cls);
  // A window of the class going away: its slot is closed only while it
  // still holds that window. One opened while it went (closed and opened
  // again within a frame, or during its fade) holds the slot now and stays.
  void Release(GUIFormWindow cls, const RDWnd2DBaseCL* window);

#define FORM_WINDOW(C, P, E, O, D)                                    \
  void Show##C() { Show(GUIFormWindow::C); }                          \
  int32_t Close##C() { return Close(GUIFormWindow::C); }              \
  C* Get##C() { return static_cast<C*>(GetTyped(GUIFormWindow::C)); } \
  void Clear##C() { Clear(GUIFormWindow::C); }                        \
  void Release##C(const RDWnd2DBaseCL* w) { Release(GUIFormWindow::C, w); }
#include "Game/FormManager/GUIFormWindows.def"
#undef FORM_WINDOW

  // ---- by display name ----
  void ShowWndByName(const std::string& name);
  void CloseWndByName(const std::string& name);
  RDWnd2DBaseCL* GetWndByName(const std::string& name);
  // How the held heads-up display answers its panel (null: none).
  void SetHudPanelGetter(HudPanel panel, std::function<RDWnd2DBaseCL*(RDWnd2DBaseCL* hud)> getter);

  // ---- bulk ----
  void OnClickSence();
  void CloseAllPopUpDialog();
  void CloseAllWindowByESC();
  void CloseAllSenceGUI();

  // ---- item windows ----
  void OpenItemWindow(int32_t id, const std::string& name);
  void ActiveItemWindow(int32_t id);
  void CloseItemWindow(int32_t id);
  // The id of the front entry; 0 when the list is empty.
  int32_t GetCurItemWindow();
  std::list<GUIFormItemWindow>& GetItemWindowList() { return itemWindows_; }

  // ---- colours ----
  const std::map<int32_t, uint32_t>& GetColorMap() const { return colours_; }

  // Empties every slot and list (windows are not touched) and drops the
  // makers and panel getters. For tests.
  void ResetForTest();

private:
  struct Slot {
    uint32_t handle = 0;
    RDWnd2DBaseCL* wnd = nullptr;
    void* typed = nullptr;
  };

  // The slot's window while its handle still names it.
  RDWnd2DBaseCL* Held(GUIFormWindow cls) const;
  void* GetTyped(GUIFormWindow cls) const;
  void Store(GUIFormWindow cls, RDWnd2DBaseCL* wnd, void* typed);
  void ShowPatternA(GUIFormWindow cls);
  void ShowPatternB(GUIFormWindow cls);
  // A new window of the class in its slot; false (logged once per class)
  // without a maker or when the window was refused.
  bool MakeWindow(GUIFormWindow cls);
  // The class of a display name (Count when none) and whether it is one of
  // the two HUD panels.
  static GUIFormWindow ClassOfDisplayName(const std::string& name);

  Slot slots_[kWindowCount];
  std::vector<uint32_t> sceneClickWindows_;
  std::map<int32_t, uint32_t> colours_;
  std::list<GUIFormItemWindow> itemWindows_;
  Maker makers_[kWindowCount];
  bool missingLogged_[kWindowCount] = {};
  std::function<RDWnd2DBaseCL*(RDWnd2DBaseCL*)> hudPanels_[2];
  std::map<std::string, std::function<RDWnd2DBaseCL*(const std::string&)>> desktopMakers_;
};

template <class X>
void GUIFormManager::RegisterWindow(GUIFormWindow cls, std::function<void(X*)> shownByName) {
  Maker maker;
  maker.make = [](const std::string& name) -> RDWnd2DBaseCL* { return new X(name); };
  maker.typed = [](RDWnd2DBaseCL* wnd) -> void* { return dynamic_cast<X*>(wnd); };
  if (shownByName)
    maker.shownByName = [shownByName](RDWnd2DBaseCL* wnd) {
      if (X* x = dynamic_cast<X*>(wnd))
        shownByName(x);
    };
  RegisterCreator(cls, std::move(maker));
}
