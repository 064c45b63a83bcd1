#include "GUI/src/RDWndBaseCL.h"

#include <tinyxml.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/LayoutDocument.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"

namespace {

// Counts the windows destroyed so far. A walk that finds it unchanged after
// a call knows that no window went, itself included, without asking the
// handle registry.
uint32_t g_windowsDestroyed = 0;

// Releasing a tree: destructors running inside one another, and, below
// kMaxDepth of them, the children they leave to the destructor at that
// depth, which releases them one after another (game thread only).
int32_t g_releaseDepth = 0;
std::vector<RDWndBaseCL*>* g_releaseLater = nullptr;

} // namespace

RDWndBaseCL::RDWndBaseCL(const std::string& name, RDWndBaseCL* parent, uint32_t style)
    : style_(style), parent_(parent), name_(name), handle_(HandleKind::Window, this) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWndBaseCL));
  if (parent_ != nullptr) {
    parentHandle_ = parent_->GetHandle();
    JoinParent();
  }
  RD_CATCH("RDWndBaseCL::RDWndBaseCL")
}

void RDWndBaseCL::JoinParent() {
  if (parent_->GetDepthM() >= kMaxDepth) {
    RDLogCL::Instance()->LogF("Window %s refused: windows nest at most %d deep", name_.c_str(),
                              static_cast<int>(kMaxDepth));
    RDWndBaseCL::CloseM();
    return; // dead when made, in neither list: it belongs to its creator
  }
  if (RDWndBaseCL* found = parent_->GetChildM(name_)) {
    // The handle makes the name unique among the siblings; it fits "%d".
    const std::string unique = name_ + "_" + IntToString(static_cast<int32_t>(GetHandle()));
    if (found->IsAliveM()) {
      name_ = unique;
      RDWndBaseCL::CloseM();
      return; // dead when made, in neither list: it belongs to its creator
    }
    found->SetNameM(unique);
  }
  parent_->AddChildM(this);
}

RDWndBaseCL::~RDWndBaseCL() {
  destroying_ = true;
  ++g_windowsDestroyed;
  handle_.Reset(); // scripts holding the number find nothing from now on
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->ForgetWindowM(this);
  // Both lists are released: a child still pending when its parent goes has
  // nobody else to release it. Children are released inside this destructor
  // (before it returns, as their owners expect) down to kMaxDepth nested
  // destructors; deeper ones hand their children to that one, which releases
  // them in turn, so no tree's depth reaches the stack.
  ++g_releaseDepth;
  if (g_releaseDepth > kMaxDepth && g_releaseLater != nullptr) {
    for (std::vector<RDWndBaseCL*>* list : {&children_, &pending_}) {
      for (RDWndBaseCL* wnd : *list)
        if (wnd != nullptr)
          g_releaseLater->push_back(wnd);
      list->clear();
    }
  } else if (g_releaseDepth == kMaxDepth) {
    std::vector<RDWndBaseCL*> later;
    std::vector<RDWndBaseCL*>* outer = g_releaseLater;
    g_releaseLater = &later;
    ReleaseAll(children_);
    ReleaseAll(pending_);
    while (!later.empty()) {
      RDWndBaseCL* wnd = later.back();
      later.pop_back();
      wnd->Release();
    }
    g_releaseLater = outer;
  } else {
    ReleaseAll(children_);
    ReleaseAll(pending_);
  }
  --g_releaseDepth;
  // The parent may be gone already (a window refused for a clashing name
  // keeps its parent pointer but is in neither list); ask the registry.
  if (parent_ != nullptr && FromHandle(parentHandle_) == parent_)
    parent_->ForgetChild(this);
}

void RDWndBaseCL::ReleaseAll(std::vector<RDWndBaseCL*>& list) {
  // Taken out first, so a child that leaves its parent while it goes finds
  // nothing to change under the walk.
  std::vector<RDWndBaseCL*> taken;
  taken.swap(list);
  for (RDWndBaseCL* wnd : taken)
    if (wnd != nullptr)
      wnd->Release();
}

void RDWndBaseCL::ForgetChild(RDWndBaseCL* wnd) {
  if (destroying_)
    return;
  std::erase(children_, wnd);
  std::erase(pending_, wnd);
  MarkFrameWork();
}

void RDWndBaseCL::MarkFrameWork() noexcept {
  // A window that is not quiet has no quiet ancestor: the walk up stops at
  // the first one. The parent may be gone (a window refused for its name,
  // or taken out of the list, keeps the pointer), so it is asked for.
  for (RDWndBaseCL* w = this; w != nullptr && w->quiet_;) {
    w->quiet_ = false;
    RDWndBaseCL* parent = w->parent_;
    w = parent != nullptr && FromHandle(w->parentHandle_) == parent ? parent : nullptr;
  }
}

void RDWndBaseCL::DestroyM() {
  RD_TRY
  MarkFrameWork();
  ReleaseAll(children_);
  RD_CATCH("RDWndBaseCL::DestroyM")
}

int32_t RDWndBaseCL::GetDepthM() const noexcept {
  int32_t depth = 0;
  // The chain stops at a parent that is gone (a refused window keeps the
  // pointer); a deeper chain than may be made is not walked to its end.
  for (const RDWndBaseCL* w = this; w->parent_ != nullptr && depth <= kMaxDepth; w = w->parent_) {
    if (FromHandle(w->parentHandle_) != w->parent_)
      break;
    ++depth;
  }
  return depth;
}

bool RDWndBaseCL::FitsBelow(RDWndBaseCL* wnd) {
  // The levels below `wnd`, breadth first, no further than could fit.
  const int32_t room = kMaxDepth - GetDepthM() - 1;
  int32_t below = 0;
  std::vector<RDWndBaseCL*> level{wnd}, next;
  while (below <= room) {
    next.clear();
    for (RDWndBaseCL* w : level)
      for (const auto* list : {&w->children_, &w->pending_})
        for (RDWndBaseCL* c : *list)
          if (c != nullptr)
            next.push_back(c);
    if (next.empty())
      break;
    ++below;
    level.swap(next);
  }
  if (below <= room)
    return true;
  RDLogCL::Instance()->LogF("Window %s refused: windows nest at most %d deep", wnd->name_.c_str(),
                            static_cast<int>(kMaxDepth));
  return false;
}

bool RDWndBaseCL::AddChildM(RDWndBaseCL* wnd) {
  RD_TRY
  if (wnd == nullptr || TryFindChildM(wnd->GetNameM()) != nullptr || !FitsBelow(wnd))
    return false;
  if (CanAddChildM(wnd)) {
    pending_.push_back(wnd);
    wnd->MarkFrameWork();
    MarkFrameWork();
  }
  return true;
  RD_CATCH("RDWndBaseCL::AddChildM")
}

bool RDWndBaseCL::DelChildM(const std::string& name) {
  RD_TRY
  const auto it =
      std::find_if(children_.begin(), children_.end(), [&](RDWndBaseCL* c) { return c && c->name_ == name; });
  if (it == children_.end())
    return false;
  RDWndBaseCL* child = *it;
  children_.erase(it);
  MarkFrameWork();
  child->Release();
  return true;
  RD_CATCH("RDWndBaseCL::DelChildM")
}

RDWndBaseCL* RDWndBaseCL::FindChildM(const std::string& name) {
  RD_TRY
  for (const auto* list : {&children_, &pending_})
    for (RDWndBaseCL* c : *list)
      if (c != nullptr && c->name_ == name)
        return c;
  return nullptr;
  RD_CATCH("RDWndBaseCL::FindChildM")
}

RDWndBaseCL* RDWndBaseCL::TryFindChildM(const std::string& name) {
  RD_TRY
  for (const auto* list : {&children_, &pending_})
    for (RDWndBaseCL* c : *list)
      if (c != nullptr && c->name_ == name)
        return c;
  return nullptr;
  RD_CATCH("RDWndBaseCL::TryFindChildM")
}

RDWndBaseCL* RDWndBaseCL::GetChildByIndexM(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= children_.size())
    return nullptr;
  return children_[children_.size() - 1 - static_cast<size_t>(index)];
}

RDWndBaseCL* RDWndBaseCL::GetChildM(const std::string& path) {
  RD_TRY
  size_t start = 0;
  size_t sep = path.find('\\');
  if (sep == std::string::npos)
    return TryFindChildM(path);
  RDWndBaseCL* wnd = this;
  for (;;) {
    wnd = wnd->TryFindChildM(path.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (wnd == nullptr || sep == std::string::npos)
      return wnd;
    start = sep + 1;
    sep = path.find('\\', start);
  }
  RD_CATCH("RDWndBaseCL::GetChildM")
}

int32_t RDWndBaseCL::GetChildCountM() { return static_cast<int32_t>(children_.size() + pending_.size()); }

bool RDWndBaseCL::DelChildFromListM(const std::string& name) {
  RD_TRY
  if (destroying_)
    return false;
  const auto it =
      std::find_if(children_.begin(), children_.end(), [&](RDWndBaseCL* c) { return c && c->name_ == name; });
  if (it == children_.end())
    return false;
  children_.erase(it);
  MarkFrameWork();
  return true;
  RD_CATCH("RDWndBaseCL::DelChildFromListM")
}

bool RDWndBaseCL::IsHaveChildM(RDWndBaseCL* wnd) {
  RD_TRY
  if (wnd == nullptr)
    return false;
  for (RDWndBaseCL* c : children_)
    if (c != nullptr && (c == wnd || c->IsHaveChildM(wnd)))
      return true;
  return false;
  RD_CATCH("RDWndBaseCL::IsHaveChildM")
}

bool RDWndBaseCL::IsHaveFatherM(RDWndBaseCL* wnd) {
  RD_TRY
  if (wnd == nullptr)
    return false;
  for (RDWndBaseCL* p = GetParentM(); p != nullptr; p = p->GetParentM())
    if (p == wnd)
      return true;
  return false;
  RD_CATCH("RDWndBaseCL::IsHaveFatherM")
}

bool RDWndBaseCL::AddTimer(uint32_t id, int32_t interval, const std::string& script) {
  RD_TRY
  if (script.empty())
    return false;
  for (const WindowTimer& t : timers_)
    if (t.id == id)
      return false;
  timers_.push_back(WindowTimer{id, interval, static_cast<int32_t>(GetLogicClock()), {}, script});
  MarkFrameWork();
  return true;
  RD_CATCH("RDWndBaseCL::AddTimer")
}

bool RDWndBaseCL::AddTimer(uint32_t id, int32_t interval, WindowTimerCallback callback) {
  RD_TRY
  if (!callback)
    return false;
  for (const WindowTimer& t : timers_)
    if (t.id == id)
      return false;
  timers_.push_back(WindowTimer{id, interval, static_cast<int32_t>(GetLogicClock()), std::move(callback), {}});
  MarkFrameWork();
  return true;
  RD_CATCH("RDWndBaseCL::AddTimer")
}

bool RDWndBaseCL::DelTimer(uint32_t id) {
  RD_TRY
  const auto it = std::find_if(timers_.begin(), timers_.end(), [id](const WindowTimer& t) { return t.id == id; });
  if (it == timers_.end())
    return false;
  timers_.erase(it);
  return true;
  RD_CATCH("RDWndBaseCL::DelTimer")
}

void RDWndBaseCL::DelAllTimer() {
  RD_TRY
  timers_.clear();
  RD_CATCH("RDWndBaseCL::DelAllTimer")
}

void RDWndBaseCL::TickTimers() {
  const int32_t now = static_cast<int32_t>(GetLogicClock());
  const uint32_t self = GetHandle();
  // By index, the count read again each time: handlers add and remove timers.
  for (size_t i = 0; i < timers_.size(); ++i) {
    WindowTimer& timer = timers_[i];
    // Compared as signed 32-bit values; the sum wraps as the clock does.
    const int32_t due = static_cast<int32_t>(static_cast<uint32_t>(timer.last) + static_cast<uint32_t>(timer.interval));
    if (!(due < now))
      continue;
    timer.last = now;
    const WindowTimer fired = timer; // the handler may delete the record
    if (fired.callback) {
      fired.callback(fired.id);
      if (!StillAlive(self, this))
        return;
    }
    if (!fired.script.empty()) {
      RDGetGUIDataBridge()->CallUIEventLuaFunc(fired.script,
                                               EventDataD(this, static_cast<int32_t>(fired.id), fired.interval, now));
      if (!StillAlive(self, this))
        return;
    }
  }
}

void RDWndBaseCL::Release() {
  RD_TRY
  delete this;
  RD_CATCH("RDWndBaseCL::Release")
}

bool RDWndBaseCL::GetAndClearUpdateFlagM() {
  // Asked of every child on every walk: a clear flag is not written again.
  if (!updateFlag_)
    return false;
  updateFlag_ = false;
  return true;
}

void RDWndBaseCL::RegistScriptEvent(int32_t id, const std::string& function) {
  RD_TRY
  if (!function.empty())
    scripts_[id] = function;
  RD_CATCH("RDWndBaseCL::RegistScriptEvent")
}

void RDWndBaseCL::PurgeScriptEvent(int32_t id) {
  RD_TRY
  scripts_.erase(id);
  RD_CATCH("RDWndBaseCL::PurgeScriptEvent")
}

void RDWndBaseCL::RenderM(ICanvas* canvas) {
  RD_TRY
  MoveTempChildLstToChildLst();
  if (!renderEnable_ || !visible_ || !alive_)
    return;
  if (DrawM(canvas)) {
    // The manager draws the current pop-up dialog last, over everything.
    RDUIManagerCL* manager = RDGetUIManager();
    RDWndBaseCL* dialog = manager != nullptr ? manager->GetCurPopUpDialogM() : nullptr;
    for (size_t i = 0; i < children_.size(); ++i)
      if (RDWndBaseCL* c = children_[i]; c != nullptr && c != dialog)
        c->RenderM(canvas);
  }
  DrawPostM(canvas);
  MoveTempChildLstToChildLst();
  RD_CATCH("RDWndBaseCL::RenderM")
}

bool RDWndBaseCL::DrawM(ICanvas* canvas) {
  RD_TRY
  MoveTempChildLstToChildLst();
  return true;
  RD_CATCH("RDWndBaseCL::DrawM")
}

void RDWndBaseCL::DrawPostM(ICanvas* canvas) {
  RD_TRY
  MoveTempChildLstToChildLst();
  RD_CATCH("RDWndBaseCL::DrawPostM")
}

void RDWndBaseCL::UpDatedataM() {
  RD_TRY
  if (quiet_)
    return;
  // Every window runs this every frame: the empty lists cost no call.
  // Merging releases dead pending windows, whose destructors may do
  // anything: such an update does not make the window quiet.
  const bool merged = !pending_.empty();
  if (merged)
    MoveTempChildLstToChildLst();
  // Most windows are leaves without timers: they stop here, before the
  // manager and handle look-ups.
  if (children_.empty() && timers_.empty()) {
    quiet_ = !merged && pending_.empty();
    return;
  }
  const uint32_t self = GetHandle();
  RDUIManagerCL* manager = RDGetUIManager();
  RDWndBaseCL* desktop = manager != nullptr ? manager->GetDeskTopM() : nullptr;
  // True while no child has been called and none released: then no handler
  // has run, so no child can have gained work behind the walk.
  bool allSkipped = !merged;
  for (size_t i = 0; i < children_.size();) {
    RDWndBaseCL* child = children_[i];
    // A quiet child is alive and flagged for no raise (closing and raising
    // clear the mark).
    if (child != nullptr && child->CanSkipUpdate(this)) {
      ++i;
      continue;
    }
    allSkipped = false;
    if (child == nullptr || !child->IsAliveM()) {
      children_.erase(children_.begin() + static_cast<ptrdiff_t>(i));
      if (child != nullptr)
        child->Release();
      continue;
    }
    if (child->GetAndClearUpdateFlagM()) {
      // Raised to the top; the rest of this update waits for the next step,
      // so each parent raises one child per step.
      children_.erase(children_.begin() + static_cast<ptrdiff_t>(i));
      children_.push_back(child);
      return;
    }
    if (child != desktop) {
      const uint32_t destroyed = g_windowsDestroyed;
      child->UpDatedataM();
      if (g_windowsDestroyed != destroyed && !StillAlive(self, this))
        return;
    }
    ++i;
  }
  if (!timers_.empty()) {
    TickTimers();
    if (!StillAlive(self, this))
      return;
    allSkipped = false;
  }
  if (!pending_.empty()) {
    MoveTempChildLstToChildLst();
    allSkipped = false;
  }
  quiet_ = allSkipped;
  RD_CATCH("RDWndBaseCL::UpDatedataM")
}

bool RDWndBaseCL::PostMessageToChildM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  const uint32_t self = GetHandle();
  for (size_t i = children_.size(); i > 0; --i) {
    if (i > children_.size()) // a handler took children out
      continue;
    RDWndBaseCL* child = children_[i - 1];
    if (child == nullptr || !child->IsMsgEnableM() || !child->IsVisibleM())
      continue;
    if (!child->PostMessageM(hwnd, msg, wparam, lparam))
      return false;
    if (!StillAlive(self, this))
      return true;
  }
  return true;
  RD_CATCH("RDWndBaseCL::PostMessageToChildM")
}

void RDWndBaseCL::WindowsMovedM() {
  RD_TRY
  const uint32_t self = GetHandle();
  OnMovedM();
  RaiseEventM(GuiEvent::kMoved);
  for (size_t i = children_.size(); i > 0 && StillAlive(self, this); --i)
    if (i <= children_.size() && children_[i - 1] != nullptr)
      children_[i - 1]->WindowsMovedM();
  RD_CATCH("RDWndBaseCL::WindowsMovedM")
}

void RDWndBaseCL::OnBringTopM() {
  RD_TRY
  if (HasStyleM(kStyleBringTop))
    SetUpdateFlagM();
  if (RDWndBaseCL* parent = GetParentM())
    parent->OnBringTopM();
  RD_CATCH("RDWndBaseCL::OnBringTopM")
}

bool RDWndBaseCL::OnSizeChangeM(RDWndBaseCL* wnd) {
  RD_TRY
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i] != nullptr && !children_[i]->OnParentSizeChangeM(wnd))
      return false;
  return true;
  RD_CATCH("RDWndBaseCL::OnSizeChangeM")
}

void RDWndBaseCL::CloseM() {
  if (!alive_)
    return; // closed once: callbacks are gone and 1022 was raised
  alive_ = false;
  MarkFrameWork();    // the parent releases it at its next update
  callbacks_.clear(); // a running callback keeps its own hold (RaiseEventM)
  RaiseEventM(GuiEvent::kClose);
}

bool RDWndBaseCL::LostDevice() {
  RD_TRY
  OnLostDeviceM();
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i] != nullptr)
      children_[i]->LostDevice();
  return true;
  RD_CATCH("RDWndBaseCL::LostDevice")
}

bool RDWndBaseCL::ResetDevice() {
  RD_TRY
  OnResetDeviceM();
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i] != nullptr)
      children_[i]->ResetDevice();
  return true;
  RD_CATCH("RDWndBaseCL::ResetDevice")
}

bool RDWndBaseCL::PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  return PostMessageToChildM(hwnd, msg, wparam, lparam);
  RD_CATCH("RDWndBaseCL::PostMessageM")
}

RDWndBaseCL* RDWndBaseCL::SetParentM(RDWndBaseCL* parent) {
  MarkFrameWork();
  RDWndBaseCL* previous = parent_;
  parent_ = parent;
  parentHandle_ = parent != nullptr ? parent->GetHandle() : 0;
  if (parent != nullptr)
    parent->MarkFrameWork();
  return previous;
}

void RDWndBaseCL::SetRenderEnableM(bool enable) {
  renderEnable_ = enable;
  OnRenderEnableM(enable);
  const uint32_t self = GetHandle();
  RaiseEventM(GuiEvent::kRenderEnable, EventDataD(this, enable, 0, 0));
  if (StillAlive(self, this) && renderEnable_ != enable) // a handler changed it back
    Invalidate();
}

void RDWndBaseCL::SetVisibleM(bool visible) {
  RD_TRY
  const bool old = visible_;
  visible_ = visible;
  OnShowM(visible);
  const uint32_t self = GetHandle();
  RaiseEventM(GuiEvent::kShow, EventDataD(this, visible, 0, 0));
  if (StillAlive(self, this) && old != visible)
    Invalidate();
  RD_CATCH("RDWndBaseCL::SetVisibleM")
}

void RDWndBaseCL::SetEnableM(bool enable) {
  RD_TRY
  enabled_ = enable;
  OnEnableM(enable);
  RaiseEventM(GuiEvent::kEnable, EventDataD(this, enable, 0, 0));
  RD_CATCH("RDWndBaseCL::SetEnableM")
}

void RDWndBaseCL::SetActiveM(bool active) {
  RD_TRY
  if (active_ == active)
    return;
  active_ = active;
  RDUIManagerCL* manager = RDGetUIManager();
  const uint32_t self = GetHandle();
  if (active) {
    // Taking the role raises 1016 on the old window first, whose handler
    // may delete this one or hand the role elsewhere.
    if (manager != nullptr)
      manager->SetActiveWndM(this);
    if (!StillAlive(self, this))
      return;
    if (manager != nullptr && manager->GetActiveWndM() != this) {
      active_ = false;
      return;
    }
    OnBringTopM();
  } else if (manager != nullptr) {
    manager->SetActiveWndM(nullptr);
  }
  OnActiveM(active);
  Invalidate();
  RaiseEventM(GuiEvent::kActive, EventDataD(this, active, 0, 0));
  RD_CATCH("RDWndBaseCL::SetActiveM")
}

bool RDWndBaseCL::GetKeyFocusM() {
  RD_TRY
  RDUIManagerCL* manager = RDGetUIManager();
  return manager != nullptr && manager->GetKeyFocusWndM() == this;
  RD_CATCH("RDWndBaseCL::GetKeyFocusM")
}

void RDWndBaseCL::SetKeyFocusM(bool focus) {
  RD_TRY
  if (GetKeyFocusM() == focus)
    return;
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->SetKeyFocusWndM(focus ? this : nullptr);
  RD_CATCH("RDWndBaseCL::SetKeyFocusM")
}

void RDWndBaseCL::SetTextM(const std::string& text) {
  RD_TRY
  text_ = text;
  RD_CATCH("RDWndBaseCL::SetTextM")
}

std::string RDWndBaseCL::GetTextM() {
  RD_TRY
  return text_;
  RD_CATCH("RDWndBaseCL::GetTextM")
}

void RDWndBaseCL::RaiseEventM(int32_t id, EventDataD event) {
  RD_TRY
  if (!enabled_ && IsMouseButtonEventM(id))
    return;
  const uint32_t self = GetHandle();
  if (const auto it = callbacks_.find(id); it != callbacks_.end()) {
    // Held, so that the callback may replace or drop itself (RegistEventM,
    // CloseM) while it runs.
    const std::shared_ptr<const EventCallback> held = it->second;
    (*held)(event);
    if (!StillAlive(self, this)) // the callback deleted this window
      return;
  }
  if (const auto it = scripts_.find(id); it != scripts_.end()) {
    const std::string function = it->second; // the script may re-register
    RDGetGUIDataBridge()->CallUIEventLuaFunc(function, event);
  }
  RD_CATCH("RDWndBaseCL::RaiseEventM")
}

void RDWndBaseCL::RaiseEventM(int32_t id) { RaiseEventM(id, EventDataD(this, 0, 0, 0)); }

void RDWndBaseCL::RegistEventM(int32_t id, EventCallback callback) {
  if (callback)
    callbacks_[id] = std::make_shared<const EventCallback>(std::move(callback));
  else
    callbacks_.erase(id);
}

void RDWndBaseCL::MoveTempChildLstToChildLst() {
  RD_TRY
  if (pending_.empty())
    return;
  std::vector<RDWndBaseCL*> pending;
  pending.swap(pending_);
  for (RDWndBaseCL* wnd : pending) {
    if (wnd == nullptr)
      continue;
    if (wnd->IsAliveM())
      children_.push_back(wnd);
    else
      wnd->Release();
  }
  RD_CATCH("RDWndBaseCL::MoveTempChildLstToChildLst")
}

bool RDWndBaseCL::ChangeChildWnd(RDWndBaseCL* a, RDWndBaseCL* b) {
  RD_TRY
  MoveTempChildLstToChildLst();
  if (a == b)
    return true;
  const auto ia = std::find(children_.begin(), children_.end(), a);
  const auto ib = std::find(children_.begin(), children_.end(), b);
  if (ia == children_.end() || ib == children_.end())
    return false;
  std::iter_swap(ia, ib);
  MarkFrameWork();
  return true;
  RD_CATCH("RDWndBaseCL::ChangeChildWnd")
}

bool RDWndBaseCL::LoadLayOut(const std::string& path) {
  RD_TRY
  TiXmlDocument doc;
  if (!LayoutDocument::LoadFile(path, doc))
    throw std::runtime_error("RDWndBaseCL::LoadLayOut LoadFile Error!");
  if (const TiXmlElement* window = LayoutDocument::WindowElement(doc))
    if (!LayoutDocument::BuildControls(*window, *this))
      throw std::runtime_error("RDWndBaseCL::LoadLayOut UIType Attribute Error!");
  return true;
  RD_CATCH("RDWndBaseCL::LoadLayOut")
}
