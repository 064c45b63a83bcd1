#include "Game/Lua/Api/ScriptMenuKeeper.h"

#include <algorithm>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "Game/Lua/LuaHelp.h"

namespace {

// A menu raising a choice (its handler deleting it) goes when the choice
// returns.
void FreeScriptMenu(uint32_t handle) {
  RDWndBaseCL* menu = RDWndBaseCL::FromHandle(handle);
  if (!menu)
    return;
  if (RDUIManagerCL* manager = RDGetUIManager(); manager && manager->GetPopupMenu() == menu)
    manager->SetPopupMenu(nullptr, false);
  if (auto* popup = dynamic_cast<RDWnd2DPopupMenuCL*>(menu))
    popup->ReleaseWhenIdle();
  else
    menu->Release();
}

} // namespace

// Menus are held by handle: one freed elsewhere (a toolkit path) is simply
// found gone.
struct ScriptMenuKeeper::Held {
  std::vector<uint32_t> menus;
  ~Held() { FreeAll(); }
  void FreeAll() {
    std::vector<uint32_t> taken;
    taken.swap(menus);
    for (uint32_t handle : taken)
      FreeScriptMenu(handle);
  }
};

ScriptMenuKeeper& ScriptMenuKeeper::Instance() {
  static ScriptMenuKeeper keeper;
  return keeper;
}

ScriptMenuKeeper::~ScriptMenuKeeper() { FreeAll(); }

std::shared_ptr<ScriptMenuKeeper::Held> ScriptMenuKeeper::HeldOf(RDWndBaseCL* owner, bool make) {
  const uint32_t handle = owner->GetHandle();
  if (const auto it = owners_.find(handle); it != owners_.end()) {
    if (std::shared_ptr<Held> held = it->second.lock())
      return held;
    owners_.erase(it);
  }
  if (!make)
    return nullptr;
  // Owners gone since are forgotten here, so the map never outgrows the
  // owners that hold menus.
  std::erase_if(owners_, [](const auto& entry) { return entry.second.expired(); });
  auto held = std::make_shared<Held>();
  owner->RegistEventM(kHoldEvent, [held](const EventDataD&) {});
  owners_[handle] = held;
  return held;
}

RDWnd2DPopupMenuCL* ScriptMenuKeeper::Create(RDWndBaseCL* owner, const std::string& name) {
  if (!owner || !owner->IsAliveM())
    return nullptr;
  std::shared_ptr<Held> held = HeldOf(owner, true);
  // A script that makes a menu at every click keeps the newest few: menus
  // freed elsewhere are forgotten, and the oldest beyond the cap freed.
  std::erase_if(held->menus, [](uint32_t handle) { return RDWndBaseCL::FromHandle(handle) == nullptr; });
  while (held->menus.size() >= kMenusPerOwner) {
    const uint32_t oldest = held->menus.front();
    held->menus.erase(held->menus.begin());
    FreeScriptMenu(oldest);
  }
  auto* menu = new RDWnd2DPopupMenuCL(name, nullptr);
  held->menus.push_back(menu->GetHandle());
  owner->AddProperty(kMenuProperty, std::to_string(menu->GetHandle()));
  return menu;
}

RDWnd2DPopupMenuCL* ScriptMenuKeeper::MenuOf(RDWndBaseCL* owner) {
  if (!owner)
    return nullptr;
  const uint32_t handle = StringToUInt(owner->GetProperty(kMenuProperty));
  std::shared_ptr<Held> held = handle != 0 ? HeldOf(owner, false) : nullptr;
  if (!held || std::find(held->menus.begin(), held->menus.end(), handle) == held->menus.end())
    return nullptr;
  return dynamic_cast<RDWnd2DPopupMenuCL*>(RDWndBaseCL::FromHandle(handle));
}

bool ScriptMenuKeeper::Delete(RDWndBaseCL* owner) {
  RDWnd2DPopupMenuCL* menu = MenuOf(owner);
  if (!menu)
    return false;
  const uint32_t handle = menu->GetHandle();
  if (std::shared_ptr<Held> held = HeldOf(owner, false))
    std::erase(held->menus, handle);
  owner->DelProperty(kMenuProperty);
  FreeScriptMenu(handle);
  return true;
}

void ScriptMenuKeeper::FreeAll() {
  std::map<uint32_t, std::weak_ptr<Held>> owners;
  owners.swap(owners_);
  for (auto& [handle, weak] : owners)
    if (std::shared_ptr<Held> held = weak.lock())
      held->FreeAll();
}

size_t ScriptMenuKeeper::Count() {
  size_t count = 0;
  for (auto& [handle, weak] : owners_)
    if (std::shared_ptr<Held> held = weak.lock())
      count += static_cast<size_t>(std::count_if(held->menus.begin(), held->menus.end(), [](uint32_t menu) {
        return RDWndBaseCL::FromHandle(menu) != nullptr;
      }));
  return count;
}
