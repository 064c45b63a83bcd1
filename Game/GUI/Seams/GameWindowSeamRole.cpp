// GameWindowSeam and GameRoleWindowSeam: the character pages as the item
// store's refresh and the player handlers reach them (a window the form
// manager no longer holds, or another pointer: nothing).
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Role/PlayerTitle.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Game/GUI/Role/RoleGUI.h"
#include "Game/GUI/Role/RoleSkill.h"
#include "Game/GUI/Seams/GameRoleWindowSeam.h"
#include "Game/GUI/Seams/GameWindowSeam.h"

namespace {

RoleEquiment* EquimentHeld(RoleEquiment* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetRoleEquiment() ? window : nullptr;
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

PlayerTitle* GameWindowSeam::RoleEquiment_GetPlayerTitle(RoleEquiment* window) {
  RoleEquiment* page = EquimentHeld(window);
  RoleGUI* role = page != nullptr ? page->GetRoleGUI() : nullptr;
  return role != nullptr ? role->GetPlayerTitle() : nullptr;
}

void GameWindowSeam::PlayerTitle_TitleDataUpdata(PlayerTitle* page) {
  // Only the title page of the held equipment page's role window.
  if (page != nullptr && page == RoleEquiment_GetPlayerTitle(GUIFormManager::GetInstance()->GetRoleEquiment()))
    page->TitleDataUpdata();
}

void GameRoleWindowSeam::RoleEquiment_UpdateDataTOGUI(RoleEquiment* window) {
  if (RoleEquiment* page = EquimentHeld(window))
    page->UpdateDataTOGUI();
}
