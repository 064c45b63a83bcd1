#pragma once
// The window manager's seam as the form manager serves it: the form
// manager's windows (Show, Close, Get of each class that has a maker;
// toggled by display name, CloseAllSenceGUI, the colour map, the scene
// click) go to GUIFormManager, a class without a maker to the logging form
// (a token while shown; AnswersWindow says which, for the `seams` listing),
// the window positions to WndPosMgr, the title ids, skill-bar cells and
// shortcut record to ItemGUIDataStore, the title music's end to Tools. The
// boxes, the heads-up display's parts, the window helpers and the other
// windows' own operations are the game windows' (GameWindowSeam, derived
// from it).
//
// The position store reads "\Setting\WndPosMgr.xml" below the user folder,
// or, while that does not exist, the file the start-up names (the program
// folder's copy); it always writes below the user folder.
//
// Game thread only.
#include "Game/Seams/WindowManagerSeam.h"

class WindowManagerForwarder : public WindowManagerForm {
public:
  WindowManagerForwarder();
  ~WindowManagerForwarder() override;

#define SEAM(C, O, R, P, A)
#define SEAM_QUIET(C, O, R, P, A)
#define SEAM_CUSTOM(C, O, R, P, A)
#define SEAM_FREE(O, R, P, A)
#define SEAM_SHOW(N, K) void GUIFormManager_Show##N() override;
#define SEAM_CLOSE(N, K) void GUIFormManager_Close##N() override;
#define SEAM_GET(N, K, T) T* GUIFormManager_Get##N() override;
#include "Game/Seams/WindowManagerSeam.def"

#include "Game/Seams/SeamUndef.h"

  // The windows with a maker in the form manager.
  bool AnswersWindow(const std::string& window) const override;

  void GUIFormManager_CloseAllSenceGUI() override;
  void GUIFormManager_OnClickSence() override;
  bool GUIFormManager_FindColor(int32_t key, uint32_t& colour) override;
  void GUIFormManager_ShowOtherRoleHeadInfo() override;
  // Closes the window of the display name when it is open, else shows it.
  void GUIFormManager_SwitchWndByName(const std::string& name) override;

  void ItemGUIDataStore_AddTitleId(uint32_t id) override;
  bool ItemGUIDataStore_HasTitle(uint32_t id) override;
  void ItemGUIDataStore_RemoveTitle(uint32_t id) override;
  // Skill-bar cell `slot` (0 to 9; any other is ignored) takes the kind, the
  // template or skill and the item id, and is open.
  void ItemGUIDataStore_SetQuickBarSlot(int32_t slot, uint8_t kind, uint16_t value, uint64_t id) override;
  // Skill-bar cell `slot`'s kind, template or skill and item id; false for
  // an empty cell (neither) or a slot outside 0 to 9.
  bool ItemGUIDataStore_GetQuickBarSlot(int32_t slot, uint8_t& kind, uint16_t& value, uint64_t& id) override;
  // The first 16 keys (missing ones 0) replace the shortcut record.
  void ItemGUIDataStore_SetShortcutKeys(const std::vector<uint16_t>& keys) override;

  void Tools_GameStatusClearAllTitleSnd() override;

  bool WndPosMgr_LoadXml(const std::string& path) override;
  void WndPosMgr_SetMainWndSize(int32_t width, int32_t height) override;
  void WndPosMgr_GetMainWndSize(int32_t& width, int32_t& height) override;
};
