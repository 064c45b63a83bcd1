/*
 * Carries the window seam's calls to the objects that do the work. For the windows listed in the
 * .def file, macros generate the Show, Close and Get bodies; each asks Built whether the form
 * manager can make the window, and otherwise falls back to the base class, the logging form. The
 * remaining methods are written out by hand and go straight to GUIFormManager, WndPosMgr,
 * ItemGUIDataStore or Tools. No state is kept here: every call fetches the singleton it needs.
 */
#include "Game/Forwarders/WindowManagerForwarder.h"

#include <algorithm>
#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"

namespace {

// The class a seam line names: the seam calls the heads-up display
// "MainInterface".
GUIFormWindow ForwardedClass(const char* seamName) {
  // The special name is tested first, because the form manager's own class is called
  // GameMainInterface; other names are looked up as they stand.
  return std::strcmp(seamName, "MainInterface") == 0 ? GUIFormWindow::GameMainInterface
                                                     : GUIFormManager::ClassByName(seamName);
}

GUIFormManager* Forms() { return GUIFormManager::GetInstance(); }

// The form manager holds the windows whose code is built (it can make
// them); a window still to come stays with the logging form, which keeps
// it as shown, so that the callers' operations on it reach the seam.
bool Built(const char* seamName) {
  // A name that resolves to Count goes to the form manager too, so the logging form gets just the
  // known classes that have no maker.
  const GUIFormWindow cls = ForwardedClass(seamName);
  return cls == GUIFormWindow::Count || Forms()->HasMaker(cls);
}

} // namespace

WindowManagerForwarder::WindowManagerForwarder() = default;
WindowManagerForwarder::~WindowManagerForwarder() = default;

bool WindowManagerForwarder::AnswersWindow(const std::string& window) const { return Built(window.c_str()); }

// The .def file is a list of macro calls, one per seam line. The kinds defined empty here generate
// nothing, but they must still be defined, or their entries would not compile. Their methods are
// overridden by hand below or inherited.
#define SEAM(C, O, R, P, A)
#define SEAM_QUIET(C, O, R, P, A)
#define SEAM_CUSTOM(C, O, R, P, A)
#define SEAM_FREE(O, R, P, A)
// `N` is the name used in the method and `K` the window class, turned into a string for the
// lookup. The two may differ, so both are given.
#define SEAM_SHOW(N, K)                                   \
  void WindowManagerForwarder::GUIFormManager_Show##N() { \
    if (Built(#K))                                        \
      Forms()->Show(ForwardedClass(#K));                  \
    else                                                  \
      WindowManagerForm::GUIFormManager_Show##N();        \
  }
#define SEAM_CLOSE(N, K)                                   \
  void WindowManagerForwarder::GUIFormManager_Close##N() { \
    if (Built(#K))                                         \
      Forms()->Close(ForwardedClass(#K));                  \
    else                                                   \
      WindowManagerForm::GUIFormManager_Close##N();        \
  }
// `T` is the window's type and also names the form manager's typed getter, so an entry with type X
// calls Get X there.
#define SEAM_GET(N, K, T)                                                              \
  T* WindowManagerForwarder::GUIFormManager_Get##N() {                                 \
    return Built(#K) ? Forms()->Get##T() : WindowManagerForm::GUIFormManager_Get##N(); \
  }
#include "Game/Seams/WindowManagerSeam.def"

#include "Game/Seams/SeamUndef.h"

void WindowManagerForwarder::GUIFormManager_CloseAllSenceGUI() { Forms()->CloseAllSenceGUI(); }

void WindowManagerForwarder::GUIFormManager_OnClickSence() { Forms()->OnClickSence(); }

void WindowManagerForwarder::Tools_GameStatusClearAllTitleSnd() { Tools::GameStatusClearAllTitleSnd(); }

// A key that is not in the map returns false and leaves `colour` as the caller had it.
bool WindowManagerForwarder::GUIFormManager_FindColor(int32_t key, uint32_t& colour) {
  const auto& colours = Forms()->GetColorMap();
  const auto it = colours.find(key);
  if (it == colours.end())
    return false;
  colour = it->second;
  return true;
}

void WindowManagerForwarder::GUIFormManager_ShowOtherRoleHeadInfo() { Forms()->ShowOtherRoleHeadInfo(); }

void WindowManagerForwarder::GUIFormManager_SwitchWndByName(const std::string& name) {
  // Whether a window object exists under the name decides, not whether it is visible.
  if (Forms()->GetWndByName(name) != nullptr)
    Forms()->CloseWndByName(name);
  else
    Forms()->ShowWndByName(name);
}

bool WindowManagerForwarder::WndPosMgr_LoadXml(const std::string& path) {
  WndPosMgr* store = WndPosMgr::GetInstance();
  // Both paths have to be set before LoadXml, which takes none itself.
  store->SetFilePath(GetUserPath() + "\\Setting\\" + WndPosMgr::kFileName);
  store->SetFallbackPath(path);
  return store->LoadXml() != 0;
}

void WindowManagerForwarder::WndPosMgr_SetMainWndSize(int32_t width, int32_t height) {
  // Negative sizes become 0 first; cast as they are, -1 would turn into 4294967295.
  WndPosMgr::GetInstance()->SetMainWndSize(static_cast<uint32_t>(width < 0 ? 0 : width),
                                           static_cast<uint32_t>(height < 0 ? 0 : height));
}

void WindowManagerForwarder::WndPosMgr_GetMainWndSize(int32_t& width, int32_t& height) {
  WndPosMgr::GetInstance()->GetMainWndSize(width, height);
}

void WindowManagerForwarder::ItemGUIDataStore_AddTitleId(uint32_t id) {
  ItemGUIDataStore::GetInstance()->AddTitleId(id);
}

bool WindowManagerForwarder::ItemGUIDataStore_HasTitle(uint32_t id) {
  const std::vector<uint32_t>& titles = ItemGUIDataStore::GetInstance()->GetTitleIdList();
  return std::find(titles.begin(), titles.end(), id) != titles.end();
}

void WindowManagerForwarder::ItemGUIDataStore_RemoveTitle(uint32_t id) {
  ItemGUIDataStore::GetInstance()->RemoveTitleId(id);
}

void WindowManagerForwarder::ItemGUIDataStore_SetQuickBarSlot(int32_t slot, uint8_t kind, uint16_t value, uint64_t id) {
  if (slot < 0 || slot >= ItemGUIDataStore::kSkillBarCount)
    return;
  // Four fields are written and the cell is not cleared first, so its other fields keep their
  // earlier values.
  ItemGUIDataCL& cell = ItemGUIDataStore::GetInstance()->GetSkillBarSlots()[slot];
  cell.Kind = kind;
  cell.ObjID = value;
  cell.ItemGUID = id;
  cell.Open = 1;
}

bool WindowManagerForwarder::ItemGUIDataStore_GetQuickBarSlot(int32_t slot, uint8_t& kind, uint16_t& value,
                                                              uint64_t& id) {
  if (slot < 0 || slot >= ItemGUIDataStore::kSkillBarCount)
    return false;
  const ItemGUIDataCL& cell = ItemGUIDataStore::GetInstance()->GetSkillBarSlots()[slot];
  // Emptiness goes by the two ids alone, not by Kind or Open. Setting a slot with value 0 and id 0
  // therefore empties it for this call, and the outputs then stay untouched.
  if (cell.ObjID == 0 && cell.ItemGUID == 0)
    return false;
  kind = uint8_t(cell.Kind);
  value = uint16_t(cell.ObjID);
  id = cell.ItemGUID;
  return true;
}

void WindowManagerForwarder::ItemGUIDataStore_SetShortcutKeys(const std::vector<uint16_t>& keys) {
  uint16_t* record = ItemGUIDataStore::GetInstance()->GetShortcutData();
  // Runs over the whole record, not over `keys`: with 3 keys given, entries from 3 on are set to
  // 0, so no old binding survives. Surplus keys are ignored.
  for (size_t i = 0; i < size_t(ItemGUIDataStore::kShortcutCount); ++i)
    record[i] = i < keys.size() ? keys[i] : 0;
}
