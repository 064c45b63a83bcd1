#pragma once
// The root of every window of the toolkit: the desktop, every control and
// every game window derive from it. It keeps the window tree (parent, child
// list, pending children), the state flags, the style word, name and text,
// string properties, timers and the event registries, and defines the virtual
// operations every window answers (most do nothing here; the 2D window and
// the controls override them).
//
// Ownership: a window owns the windows of both its child lists and releases
// them; the parent pointer does not own. A closed window is dead: it stays in
// its parent's child list until the parent's next UpDatedataM takes it out
// and releases it. Children added while the tree is walked wait in the
// pending list and join at the next merge, so a walk never sees them.
//
// Identity: every window registers in the process's handle registry
// (HandleKind::Window) when it is made and leaves it first thing when it is
// destroyed; scripts, events and generated names carry that handle, never
// the address. Names are unique among siblings only, so the tree, the UI
// manager and the destructor work by identity, never by name.
//
// Depth: a window has at most kMaxDepth ancestors. A window made or added
// deeper is refused (one log line): scripts and layouts are content, and
// the tree's walks go down a level at a time. Releasing a tree does not
// recurse past that depth, however the tree came to be deeper: the windows
// below are released one after another.
//
// Threads: game thread only; nothing is locked. Handlers may add children,
// close windows, add or remove timers and (re)register events while the tree
// is walked; a handler that deletes the window it runs on ends that window's
// walk there.
//
// Failures: the operations that the toolkit's catch-all convention covers
// log "File:%s Function:RDWndBaseCL::<operation> Line:%d" and throw int 0 on
// (a throwing event callback reaches the raiser that way). Refusals are
// results: false or null. The destructor cannot fail.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Core/Util/HandleRegistry.h"
#include "GUI/src/EventDataD.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDPoint.h"
#include "GUI/src/WindowTimer.h"

class ICanvas;
struct UIWndProperty;
namespace Wnd {
class MainWindow;
}

// A handler bound to an event id in code.
using EventCallback = std::function<void(const EventDataD&)>;

class RDWndBaseCL {
public:
  // Style bits the toolkit tests itself.
  static constexpr uint32_t kStyleOwnFont = 0x20;   // selects its own font while it draws
  static constexpr uint32_t kStyleCached = 0x40;    // drawn from its background image
  static constexpr uint32_t kStyleBringTop = 0x100; // raised to the top when it becomes active

  // The most ancestors a window may have.
  static constexpr int32_t kMaxDepth = 64;

  // Alive, visible, enabled, render-enabled and inactive. With a parent, the
  // window joins it: when the parent already has a child (or pending child)
  // of this name, a live one makes this window dead at once, named
  // "<name>_<handle>" and in neither list (it belongs to its creator); a
  // dead one takes that name itself and this window joins under its own.
  // Below a parent of kMaxDepth ancestors the window is dead at once too, in
  // neither list, with one log line.
  RDWndBaseCL(const std::string& name, RDWndBaseCL* parent, uint32_t style);
  RDWndBaseCL(const RDWndBaseCL&) = delete;
  RDWndBaseCL& operator=(const RDWndBaseCL&) = delete;
  // Leaves the handle registry and every UI manager field that points at it
  // (without telling anyone), releases both child lists and leaves its
  // parent's lists.
  virtual ~RDWndBaseCL();

  // Tree.
  virtual void DestroyM(); // releases the child list (not the pending one)
  // Appends to the pending list; false for null, when a child or pending
  // child already has the window's name, and (with one log line) when the
  // window's deepest descendant would have more than kMaxDepth ancestors.
  virtual bool AddChildM(RDWndBaseCL* wnd);
  // Releases the first child of that name; false when none (pending
  // children are not searched).
  virtual bool DelChildM(const std::string& name);
  // The child, else the pending child, of exactly that name; null when none.
  virtual RDWndBaseCL* FindChildM(const std::string& name);
  virtual RDWndBaseCL* TryFindChildM(const std::string& name);
  // Child list only, from the top: 0 is the last (topmost) child.
  virtual RDWndBaseCL* GetChildByIndexM(int32_t index);
  // "a\b\c": each part (empty parts kept) looked up in the window found for
  // the part before it; null as soon as one is missing.
  virtual RDWndBaseCL* GetChildM(const std::string& path);
  // Children plus pending children.
  virtual int32_t GetChildCountM();
  // Takes the first child of that name out of the child list without
  // releasing it; false when none or while this window is being destroyed.
  virtual bool DelChildFromListM(const std::string& name);
  // In the child list or anywhere below one of the children.
  virtual bool IsHaveChildM(RDWndBaseCL* wnd);
  // The parent or an ancestor.
  virtual bool IsHaveFatherM(RDWndBaseCL* wnd);
  // The number of ancestors, as far as the parent chain's windows live.
  int32_t GetDepthM() const noexcept;

  // Timers, read against the logic clock. Adding fails for an empty function
  // or callback and for an id the window already has.
  virtual bool AddTimer(uint32_t id, int32_t interval, const std::string& script);
  virtual bool AddTimer(uint32_t id, int32_t interval, WindowTimerCallback callback);
  virtual bool DelTimer(uint32_t id); // false when there is none
  virtual void DelAllTimer();

  // Deletes the window now. Owners use it for windows they hold outside the
  // tree; a window in the tree is released by its parent after CloseM.
  virtual void Release();
  virtual void SetImageID(uint32_t id) {}
  // The list may be changed through the reference: the window is walked
  // again at the next update.
  virtual std::vector<RDWndBaseCL*>& GetChildListM() {
    MarkFrameWork();
    return children_;
  }
  virtual void SetUpdateFlagM() {
    updateFlag_ = true;
    MarkFrameWork();
  }
  virtual bool GetAndClearUpdateFlagM();

  // Script events: one function name per id; an empty name is ignored.
  virtual void RegistScriptEvent(int32_t id, const std::string& function);
  virtual void PurgeScriptEvent(int32_t id);

  virtual void RestartShowEffectM() {}
  // Draws the window (DrawM), then, when DrawM answers true, every child in
  // order except the UI manager's current pop-up dialog, then DrawPostM.
  virtual void RenderM(ICanvas* canvas);
  virtual void RenderHintM(ICanvas* canvas) {}
  virtual void DrawDebugInfoM(ICanvas* canvas, uint32_t colour) {}
  virtual bool DrawM(ICanvas* canvas);
  virtual void DrawPostM(ICanvas* canvas);
  // Once per logic step: merge; walk the children (raise a flagged child to
  // the top and stop there, update live ones, release dead ones); tick the
  // timers; merge. A child is not called while it is quiet (see
  // MarkFrameWork), and a quiet window returns at once.
  virtual void UpDatedataM();
  virtual void OnReservedM() {}
  virtual bool IsPointCanDragWindowM(const RDPoint& anchor) { return true; }
  virtual bool OnLButtonDragM(const RDPoint& point, const RDPoint& anchor) { return false; }
  // Offers the message to the children from the top down (message-enabled
  // and visible ones only); false as soon as one consumed it.
  virtual bool PostMessageToChildM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  virtual void SetMsgEnableM(int32_t enable) { msgEnable_ = enable; }
  virtual void SetMouseEnableM(int32_t enable) { mouseEnable_ = enable; }
  virtual bool IsMsgEnableM() { return msgEnable_ != 0; }
  // OnMovedM, event 1017, then every child from the top down.
  virtual void WindowsMovedM();
  virtual void Invalidate() {}
  // Flags this window (style 0x100) and its ancestors to be raised to the
  // top of their parents at the parents' next updates.
  virtual void OnBringTopM();
  virtual bool OnSizeChangeM(RDWndBaseCL* wnd);
  virtual bool OnParentSizeChangeM(RDWndBaseCL* wnd) { return true; }
  // Not alive any more; callbacks dropped; event 1022 (so only a script
  // function hears it). Once: a closed window ignores it.
  virtual void CloseM();
  virtual bool LostDevice();
  virtual bool ResetDevice();
  virtual void SetCloseByESCM(bool on) { closeByEsc_ = on; }
  virtual bool IsCloseByESCM() { return closeByEsc_; }
  virtual bool PtInWindowM(int32_t x, int32_t y) { return false; }

  // Mouse handlers (point in client coordinates); the 2D window calls them.
  virtual bool LButtonDownM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool LButtonUpM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool LButtonClickM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool LButtonDblClkM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool RButtonDownM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool RButtonUpM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool RButtonClickM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool RButtonDblClkM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool MouseMoveM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool MouseWheelM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool MouseInM(uintptr_t wparam, RDPoint* point) { return false; }
  virtual bool MouseOutM(uintptr_t wparam, RDPoint* point) { return false; }

  // Hooks of the setters below.
  virtual bool OnShowM(bool visible) { return false; }
  virtual bool OnRenderEnableM(bool enable) { return false; }
  virtual bool OnEnableM(bool enable) { return false; }
  virtual bool OnActiveM(bool active) { return false; }
  virtual bool OnCharM(const std::string& text, bool raiseEvent) { return false; }
  virtual bool OnKeyDownM(uintptr_t key, intptr_t lparam) { return false; }
  virtual bool OnKeyUpM(uintptr_t key, intptr_t lparam) { return false; }
  virtual bool OnMovedM() { return false; }
  virtual bool CanAddChildM(RDWndBaseCL* wnd) { return true; }
  virtual bool IsShowCursor() { return false; }
  virtual bool OnLostDeviceM() { return true; }
  virtual bool OnResetDeviceM() { return true; }
  virtual void SetUserFlagM(bool on) {}
  virtual bool GetUserFlagM() { return false; }
  // false = consumed, true = not consumed (the convention of every
  // PostMessageM). Here: PostMessageToChildM.
  virtual bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  virtual RDWndBaseCL* GetParentM() { return parent_; }
  virtual RDWndBaseCL* SetParentM(RDWndBaseCL* parent); // returns the previous one
  virtual std::string GetNameM() { return name_; }
  virtual void SetNameM(const std::string& name) { name_ = name; }
  virtual bool IsAliveM() { return alive_; }
  virtual bool IsRenderEnableM() { return renderEnable_; }
  virtual void SetRenderEnableM(bool enable); // event 1014
  virtual bool IsVisibleM() { return visible_; }
  virtual void SetVisibleM(bool visible); // event 1013
  virtual bool IsEnableM() { return enabled_; }
  virtual void SetEnableM(bool enable); // event 1015
  virtual bool IsActiveM() { return active_; }
  // Makes the window the UI manager's active window (raising it and its
  // 0x100 ancestors) or leaves that role; event 1016 on a change.
  virtual void SetActiveM(bool active);
  virtual bool GetKeyFocusM();
  virtual void SetKeyFocusM(bool focus);
  virtual void SetTextColorM(uint32_t colour) { textColour_ = colour; }
  // A style may give the 2D window's update work (its background image).
  virtual void SetStyleM(uint32_t style) {
    style_ = style;
    MarkFrameWork();
  }
  virtual void AddStyleM(uint32_t style) {
    style_ |= style;
    MarkFrameWork();
  }
  virtual void XorStyleM(uint32_t style) {
    style_ ^= style;
    MarkFrameWork();
  }
  virtual uint32_t GetStyleM() { return style_; }
  virtual bool HasStyleM(uint32_t style) { return (style_ & style) != 0; }
  virtual void SetTextM(const std::string& text);
  virtual std::string GetTextM();
  // Builds the controls of a layout file under this window (the window
  // element's own attributes are not applied and the bridge is not told).
  // Throws (int 0 after the catch-all line) when the file does not load or
  // an element's UIType is -1; controls made before stay. True otherwise.
  virtual bool LoadLayOut(const std::string& path);
  virtual bool IsMouseButtonEventM(int32_t id) { return GuiEvent::IsMouseButtonEvent(id); }
  // Delivers the event: nothing for a button event (1001-1008) while the
  // window is disabled; else the callback of the id, then its script function
  // through the GUI bridge.
  virtual void RaiseEventM(int32_t id, EventDataD event);
  virtual void RaiseEventM(int32_t id); // {this, 0, 0, 0}
  // Stores the callback of the id, replacing an earlier one; an empty
  // callback removes it.
  virtual void RegistEventM(int32_t id, EventCallback callback);
  // A control takes its layout record (the 2D window and controls override
  // it); nothing here.
  virtual void SetPropertyM(UIWndProperty* property) {}

  // Plain operations.
  // Every pending child, in order, joins the child list when alive and is
  // released when dead.
  void MoveTempChildLstToChildLst();
  // Swaps the places of a and b in the child list (after a merge); true when
  // a is b, false when either is not a child.
  bool ChangeChildWnd(RDWndBaseCL* a, RDWndBaseCL* b);
  void SetParam(uint32_t value) { param_ = value; }
  uint32_t GetParam() const { return param_; }
  void AddProperty(const std::string& name, const std::string& value) { properties_[name] = value; }
  // "" when absent (the look-up adds the name with an empty value).
  std::string GetProperty(const std::string& name) { return properties_[name]; }
  void DelProperty(const std::string& name) { properties_.erase(name); }

  // The window's number for scripts and events (HandleKind::Window).
  uint32_t GetHandle() const noexcept { return handle_.Get(); }
  // The live window of that handle, else null.
  static RDWndBaseCL* FromHandle(uint32_t handle) noexcept {
    return HandleRegistry::Instance().Find<RDWndBaseCL>(handle, HandleKind::Window);
  }
  uint32_t GetTextColorM() const { return textColour_; }
  const std::vector<RDWndBaseCL*>& GetPendingChildList() const { return pending_; }
  int32_t GetMouseEnable() const { return mouseEnable_; }

  // The quiet mark. A window is quiet when its toolkit update has nothing to
  // do: no pending children, no timers, no fade, and every child quiet, of
  // a class whose update is the toolkit's (DeclareToolkitUpdate) and walked
  // as a child of this window. Its parent then does not call it, so a still
  // subtree costs its parent one look. The mark is set by the update that
  // found nothing to do and cleared here, up the ancestors, by every change
  // that may give some window work: children added, taken out, reordered or
  // closed, raises, timers, styles, fades, a new parent.
  void MarkFrameWork() noexcept;
  bool IsFrameQuiet() const noexcept { return quiet_; }

private:
  // First, beside the virtual table pointer: a walk reads them for every
  // child.
  const std::type_info* toolkitUpdateClass_ = nullptr;
  bool quiet_ = false;

protected:
  // A class whose update is the toolkit's, adding no per-frame work of its
  // own, names itself here in its constructor. Only a window of exactly that
  // class may be skipped: a subclass that does not declare itself is always
  // called.
  void DeclareToolkitUpdate(const std::type_info& cls) noexcept { toolkitUpdateClass_ = &cls; }
  // The 2D window keeps a fade or a background image awake.
  void KeepFrameWork() noexcept { quiet_ = false; }

  // What a walk and a show read of every child share the first cache line
  // with the class pointer and the mark.
  bool alive_ = true;
  bool renderEnable_ = true;
  bool visible_ = true;
  bool enabled_ = true;
  bool active_ = false;
  bool destroying_ = false;
  bool updateFlag_ = false;
  uint32_t style_;
  RDWndBaseCL* parent_;
  std::vector<RDWndBaseCL*> children_;
  std::vector<RDWndBaseCL*> pending_;
  std::string name_;
  std::string text_;
  bool closeByEsc_ = false;
  uint32_t textColour_ = 0xFF000000;
  int32_t msgEnable_ = 1;
  int32_t mouseEnable_ = 1;
  uint32_t param_ = 0;
  std::map<std::string, std::string> properties_;
  // Held through shared pointers so that a running callback survives being
  // replaced or dropped (by RegistEventM or CloseM) from inside itself.
  std::map<int32_t, std::shared_ptr<const EventCallback>> callbacks_;
  std::map<int32_t, std::string> scripts_;
  std::vector<WindowTimer> timers_;

private:
  void JoinParent();
  // Whether `wnd` and its descendants fit below this window (kMaxDepth);
  // logs the refusal when not.
  bool FitsBelow(RDWndBaseCL* wnd);
  void TickTimers();
  // Takes the window out of both lists by identity, unless this window is
  // being destroyed (its own release walk must not be disturbed).
  void ForgetChild(RDWndBaseCL* wnd);
  static void ReleaseAll(std::vector<RDWndBaseCL*>& list);
  // True while the window registered under `handle` is still `wnd`. Static:
  // it is asked after handlers that may have deleted the window.
  static bool StillAlive(uint32_t handle, const RDWndBaseCL* wnd) noexcept { return FromHandle(handle) == wnd; }

  // The parent's walk passes the window by while it is of its declared
  // class, quiet and joined to that parent.
  bool CanSkipUpdate(const RDWndBaseCL* walker) const noexcept {
    return toolkitUpdateClass_ == &typeid(*this) && quiet_ && parent_ == walker;
  }

  ScopedHandle handle_;
  uint32_t parentHandle_ = 0; // tells whether parent_ still exists when this window goes
};
