// GameWindowSeam and GameRoleWindowSeam: the character pages as the item
// store's refresh and the player handlers reach them (a window the form
// manager no longer holds, or another pointer: nothing).
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Role/OtherRoleEquiment.h"
#include "Game/GUI/Role/PlayerTitle.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Game/GUI/Role/RoleGUI.h"
#include "Game/GUI/Role/RoleSkill.h"
#include "Game/GUI/Seams/GameRoleWindowSeam.h"
#include "Game/GUI/Seams/GameWindowSeam.h"

namespace {

// Calls on the character windows are passed on only when the caller's pointer is still the one the
// form manager hands out. The three helpers make that comparison, returning the pointer on a match
// and null otherwise. Until it matches, the pointer is compared only as an address and not
// dereferenced. An entry point whose window is not held does nothing, or returns null or 0.
RoleEquiment* EquimentHeld(RoleEquiment* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetRoleEquiment() ? window : nullptr;
}

OtherRoleEquiment* InspectionHeld(OtherRoleEquiment* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetOtherRoleEquiment() ? window : nullptr;
}

RoleSkill* SkillBookHeld(RoleSkill* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetRoleSkill() ? window : nullptr;
}

} // namespace

void GameWindowSeam::RoleSkill_UpdataSkill(RoleSkill* window) {
  if (RoleSkill* book = SkillBookHeld(window))
    book->UpdataSkill();
}

void GameWindowSeam::RoleSkill_UpdataSkillHotKey(RoleSkill* window) {
  if (RoleSkill* book = SkillBookHeld(window))
    book->UpdataSkillHotKey();
}

void GameWindowSeam::RoleEquiment_NotifyRoleProperty(RoleEquiment* window) {
  if (RoleEquiment* page = EquimentHeld(window))
    page->UpdataRoleProperty();
}

// Walks from the held equipment page to its role window and on to the title page. A null at either
// step ends the walk with null, so callers must test the result.
PlayerTitle* GameWindowSeam::RoleEquiment_GetPlayerTitle(RoleEquiment* window) {
  RoleEquiment* page = EquimentHeld(window);
  RoleGUI* role = page != nullptr ? page->GetRoleGUI() : nullptr;
  return role != nullptr ? role->GetPlayerTitle() : nullptr;
}

// The null test on page matters: with no equipment page held the lookup also gives null, and a
// null page would then match and be called through.
void GameWindowSeam::PlayerTitle_TitleDataUpdata(PlayerTitle* page) {
  // Only the title page of the held equipment page's role window.
  if (page != nullptr && page == RoleEquiment_GetPlayerTitle(GUIFormManager::GetInstance()->GetRoleEquiment()))
    page->TitleDataUpdata();
}

void GameRoleWindowSeam::RoleEquiment_UpdateDataTOGUI(RoleEquiment* window) {
  if (RoleEquiment* page = EquimentHeld(window))
    page->UpdateDataTOGUI();
}

void GameWindowSeam::OtherRoleEquiment_SetPlayerInfo(OtherRoleEquiment* window, uint64_t playerId,
                                                     const std::string& name, uint32_t level,
                                                     const std::string& familyName, const std::string& familyTitle) {
  if (OtherRoleEquiment* inspection = InspectionHeld(window))
    inspection->SetPlayerInfo(playerId, name, level, familyName, familyTitle);
}

// The item array arrives untyped and must really be ItemEntity objects. Neither a null array nor
// the count is checked here; both go to the window as given.
void GameWindowSeam::OtherRoleEquiment_SetEquiement(OtherRoleEquiment* window, const void* items, int32_t count) {
  if (OtherRoleEquiment* inspection = InspectionHeld(window))
    inspection->SetEquiement(static_cast<const ItemEntity*>(items), count);
}

// Returns 0 when the window is not held, so callers should read 0 as no player.
uint64_t GameWindowSeam::OtherRoleEquiment_GetPlayerGUID(OtherRoleEquiment* window) {
  OtherRoleEquiment* inspection = InspectionHeld(window);
  return inspection != nullptr ? inspection->GetPlayerGUID() : 0;
}
