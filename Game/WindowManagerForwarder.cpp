/*
 * Forwards the window seam's calls to the form manager and the window position store, fetching the
 * instance anew on each call. The show, close and get bodies are generated: the SEAM macros are
 * defined here, then the included WindowManagerSeam.def expands them line by line. Show and close
 * turn the name on the line into a window class first. The bodies after the include are written by
 * hand.
 */
#include "Game/WindowManagerForwarder.h"

#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/GUIFormManager.h"

namespace {

// The class a seam line names: the seam calls the heads-up display
// "MainInterface".
GUIFormWindow ForwardedClass(const char* seamName) {
  return std::strcmp(seamName, "MainInterface") == 0 ? GUIFormWindow::GameMainInterface
                                                     : GUIFormManager::ClassByName(seamName);
}

GUIFormManager* Forms() { return GUIFormManager::GetInstance(); }

} // namespace

WindowManagerForwarder::WindowManagerForwarder() = default;
WindowManagerForwarder::~WindowManagerForwarder() = default;

// These four kinds of line expand to nothing here, so a member listed under one of them gets no
// body from the include.
#define SEAM(C, O, R, P, A)
#define SEAM_QUIET(C, O, R, P, A)
#define SEAM_CUSTOM(C, O, R, P, A)
#define SEAM_FREE(O, R, P, A)
#define SEAM_SHOW(N, K) \
  void WindowManagerForwarder::GUIFormManager_Show##N() { Forms()->Show(ForwardedClass(#K)); }
#define SEAM_CLOSE(N, K) \
  void WindowManagerForwarder::GUIFormManager_Close##N() { Forms()->Close(ForwardedClass(#K)); }
// K is unused: T alone picks the form manager's getter and the return type.
#define SEAM_GET(N, K, T) \
  T* WindowManagerForwarder::GUIFormManager_Get##N() { return Forms()->Get##T(); }
#include "Game/Seams/WindowManagerSeam.def"

#include "Game/Seams/SeamUndef.h"

void WindowManagerForwarder::GUIFormManager_CloseAllSenceGUI() { Forms()->CloseAllSenceGUI(); }

// On false the caller's colour is left as it was.
bool WindowManagerForwarder::GUIFormManager_FindColor(int32_t key, uint32_t& colour) {
  const auto& colours = Forms()->GetColorMap();
  const auto it = colours.find(key);
  if (it == colours.end())
    return false;
  colour = it->second;
  return true;
}

void WindowManagerForwarder::GUIFormManager_ShowOtherRoleHeadInfo() { Forms()->ShowOtherRoleHeadInfo(); }

void WindowManagerForwarder::GUIFormManager_ShowWndByName(const std::string& name) { Forms()->ShowWndByName(name); }

void WindowManagerForwarder::GUIFormManager_CloseWndByName(const std::string& name) { Forms()->CloseWndByName(name); }

void WindowManagerForwarder::GUIFormManager_SwitchWndByName(const std::string& name) {
  if (Forms()->GetWndByName(name) != nullptr)
    Forms()->CloseWndByName(name);
  else
    Forms()->ShowWndByName(name);
}

bool WindowManagerForwarder::WndPosMgr_LoadXml(const std::string& path) {
  WndPosMgr* store = WndPosMgr::GetInstance();
  // Both paths must be set before LoadXml, which takes no path itself.
  store->SetFilePath(GetUserPath() + "\\Setting\\" + WndPosMgr::kFileName);
  store->SetFallbackPath(path);
  return store->LoadXml() != 0;
}

void WindowManagerForwarder::WndPosMgr_SetMainWndSize(int32_t width, int32_t height) {
  // Negative sizes become 0; cast directly, -1 would turn into 4294967295.
  WndPosMgr::GetInstance()->SetMainWndSize(static_cast<uint32_t>(width < 0 ? 0 : width),
                                           static_cast<uint32_t>(height < 0 ? 0 : height));
}

void WindowManagerForwarder::WndPosMgr_GetMainWndSize(int32_t& width, int32_t& height) {
  WndPosMgr::GetInstance()->GetMainWndSize(width, height);
}
