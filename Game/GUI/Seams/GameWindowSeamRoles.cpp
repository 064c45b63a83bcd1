// The role selection's share of the login windows' seam: the handlers'
// calls reach the window the form manager holds.
#include "Game/GUI/Login/SelectRole.h"
#include "Game/GUI/Seams/GameWindowSeam.h"

// Calls for the role selection go straight to the given window after a null test. The pointer is
// not compared with the form manager's, so the caller must pass a live window. Role records arrive
// as untyped pointers and are cast to RoleSummary.
void GameLoginWindowSeam::SelectRole_ClearRoleLists(SelectRole* window) {
  if (window != nullptr)
    window->ClearRoles();
}

// The record is bound to a reference, so a null one is dropped here along with a null window.
void GameLoginWindowSeam::SelectRole_AddRole(SelectRole* window, const void* record) {
  if (window != nullptr && record != nullptr)
    window->AddRole(*static_cast<const RoleSummary*>(record));
}

// Takes the same RoleSummary layout as AddRole; only the receiving list differs.
void GameLoginWindowSeam::SelectRole_AddRecoverRole(SelectRole* window, const void* record) {
  if (window != nullptr && record != nullptr)
    window->AddDeletedRole(*static_cast<const RoleSummary*>(record));
}

void GameLoginWindowSeam::SelectRole_SelectRoleById(SelectRole* window, uint64_t roleId) {
  if (window != nullptr)
    window->SelectRoleById(roleId);
}

void GameLoginWindowSeam::SelectRole_OnRoleDeleted(SelectRole* window, uint64_t roleId) {
  if (window != nullptr)
    window->OnRoleDeleted(roleId);
}

void GameLoginWindowSeam::SelectRole_OnRoleRecovered(SelectRole* window, uint64_t roleId) {
  if (window != nullptr)
    window->OnRoleRecovered(roleId);
}

void GameLoginWindowSeam::SelectRole_CloseWaitBox(SelectRole* window) {
  if (window != nullptr)
    window->CloseWaitBox();
}

void GameLoginWindowSeam::SelectRole_OnRoleListError(SelectRole* window, const std::string& text) {
  if (window != nullptr)
    window->OnRoleListError(text);
}

void GameLoginWindowSeam::SelectRole_SetVisibleM(SelectRole* window, bool visible) {
  if (window != nullptr)
    window->SetVisibleM(visible);
}
