/*
 * Answers the item store from live game objects: the calls look up the player, mouse manager or
 * item database afresh, and the only thing kept between them is the canvas pointer. When the
 * scene, player, mouse manager or canvas is absent, actions do nothing and queries return false,
 * 0, -1 or null.
 */
#include "Game/Player/ItemStoreHostCL.h"

#include <vector>

#include "Core/Canvas/ICanvas.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"

namespace {

// The pointer is borrowed from the scene; the methods below use it within one call and do not
// store it.
CPlayerSelf* ItemHostPlayer() {
  GameSence* scene = GameSence::Instance();
  return scene ? scene->GetPlayerSelf().get() : nullptr;
}

} // namespace

bool ItemStoreHostCL::HasLocalPlayer() { return ItemHostPlayer() != nullptr; }

uint64_t ItemStoreHostCL::GetLocalPlayerId() {
  CPlayerSelf* player = ItemHostPlayer();
  return player ? player->GetID() : 0;
}

void ItemStoreHostCL::UseItem(uint64_t itemId) {
  // The cast gives null both when there is no player and when the player is not a CPlayerSelfCL,
  // so one test covers both cases.
  if (auto* player = dynamic_cast<CPlayerSelfCL*>(ItemHostPlayer()))
    player->UseItem(itemId);
}

void ItemStoreHostCL::UseSkill(uint16_t skillId, int32_t arg) {
  if (CPlayerSelf* player = ItemHostPlayer())
    player->UseSkill(skillId, {}, arg);
}

int32_t ItemStoreHostCL::GetBagSize() {
  CPlayerSelf* player = ItemHostPlayer();
  return player ? player->GetBagSize() : 0;
}

void ItemStoreHostCL::PlayItemSound(int32_t kind, uint16_t templateId) {
  CPlayerSelf* player = ItemHostPlayer();
  const ItemRecord* row = CDBManager::Instance()->FindItem(templateId);
  if (player && row)
    player->PlayItemSound(kind, row, 0, 0);
}

bool ItemStoreHostCL::IsImageAvailable(uint32_t imageId) { return canvas_ && canvas_->GetTexture(imageId); }

int32_t ItemStoreHostCL::GetCursorBaseType() {
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  return mouse ? mouse->GetCursorBaseType() : -1;
}

bool ItemStoreHostCL::IsSettingUpOwnStall() {
  CPlayerSelf* player = ItemHostPlayer();
  // A stall in a state other than 0 gives false, even while the player is stalling.
  return player && player->IsStalling() && player->GetStallState() == 0;
}

// Gives the address of the object the mouse manager returns by reference, not a copy, so writes
// through it reach that object.
ItemGUIDataCL* ItemStoreHostCL::GetMouseItemData() {
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  return mouse ? &mouse->GetMouseItemData() : nullptr;
}
