/*
 * Applies the game server's notices about what is on the map to the scene and its roles. An
 * appearing object is copied into a record and handed to the scene, while later notices find the
 * role again by its id, whose kind decides whether the player, monster, NPC or ground item path
 * runs. The handlers here keep no state of their own: positions, life and looks live in the scene
 * and its roles. Look changes have a fixed order: raw item ids are stored in the property,
 * converted once to part ids, and only then given to the avatar and the image requests.
 */
#include "Game/GameToServer/GameSence2Server.h"

#include <cstring>
#include <string>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CNpc.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/GroundItemRecord.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// A received text field, up to its first NUL or its end.
template <size_t N>
std::string SenceFieldText(const char (&field)[N]) {
  // The length is bounded by the array, so a field filled to its last byte without a NUL is still
  // read correctly: four letters in a char[4] give four characters.
  return std::string(field, strnlen(field, N));
}

// The player of the id: the local player when it is the scene's own id,
// else another player of the scene; null for any other kind.
CPlayer* SencePlayerOf(GameSence* scene, uint64_t id) {
  // Id 0 sorts as a player by its top bits, so it has to be refused separately.
  if (id == 0 || RoleKindOf(id) != kRoleKindPlayer)
    return nullptr;
  if (id == scene->GetPlayerSelfID())
    return scene->GetPlayerSelfAsPlayer().get();
  // The returned pointer is a plain one and holds no reference. OnRecv_ObjDieNtf and
  // OnRecv_RoleAppNtf wrap it in a smart pointer for the length of their work.
  return scene->FindPlayer(id);
}

// Used when the body's item id has no row in the item table; each female value is the male one
// plus 50.
constexpr uint16_t kSenceMaleBody = 8100, kSenceMaleBodyShadow = 8000;
constexpr uint16_t kSenceFemaleBody = 8150, kSenceFemaleBodyShadow = 8050;
constexpr uint32_t kSenceMaleHead = 7000, kSenceFemaleHead = 7050;
constexpr int kSenceBodyImages = 25;
// Indexed by the direction from the local player to the item, clockwise from up, so 2 is right and
// 4 is down.
constexpr const char* kSenceDirArrows[8] = {"↑", "↗", "→", "↘", "↓", "↙", "←", "↖"};
constexpr uint32_t kSenceItemInfoColour = 0xFFFFFFFFu, kSenceItemInfoColour2 = 0xFF001EFFu;

} // namespace

// Rewrites the look members in place, so it must run exactly once on freshly received ids. A
// second run would look up part ids as if they were item ids and add the head offset again: male
// hair 3 becomes 7003, then 14003.
void GameSence2Server::ConvertPropertyByDB(SRoleProp& prop) {
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  if (!db || !db->GetItemTable())
    return;
  const bool male = prop.sex == 1;
  if (const ItemRecord* body = db->FindItem(prop.bodyLook)) {
    prop.bodyLook = male ? body->AvatarMan : body->AvatarWomen;
    prop.shadowLook = male ? body->ShadowAvatarMan : body->ShadowAvatarWomen;
  } else {
    prop.bodyLook = male ? kSenceMaleBody : kSenceFemaleBody;
    prop.shadowLook = male ? kSenceMaleBodyShadow : kSenceFemaleBodyShadow;
  }
  const ItemRecord* weapon = db->FindItem(prop.weaponLook);
  // A weapon id without a row becomes 0, so no raw item id is left to be taken for a part id.
  prop.weaponLook = weapon ? (male ? weapon->AvatarMan : weapon->AvatarWomen) : 0;
  if (const ItemRecord* wing = db->FindItem(prop.wingLook))
    prop.wingLook = male ? wing->WingAvatarMan : wing->WingAvatarWomen;
  // The mount sets its part and the shadow used while mounted together; without a row both are
  // cleared, so no shadow of an earlier mount remains.
  if (const ItemRecord* mount = db->FindItem(prop.mountLook)) {
    prop.mountLook = male ? mount->AvatarMan : mount->AvatarWomen;
    prop.mountedShadowLook = male ? mount->ShadowAvatarMan : mount->ShadowAvatarWomen;
  } else {
    prop.mountLook = 0;
    prop.mountedShadowLook = 0;
  }
  // Hair has no item row: the received number is an offset from the gender's first head, so 3
  // becomes 7003 for a man and 7053 for a woman.
  prop.hairLook += male ? kSenceMaleHead : kSenceFemaleHead;
  RD_CATCH("GameSence2Server::ConvertPropertyByDB")
}

// Expects bodyLook to be converted already, because image numbers are built from the part id.
void GameSence2Server::RequestBodyImages(const SRoleProp& prop) {
  ICanvas* canvas = CoreGlobal::Instance().GetCanvas();
  if (!canvas)
    return;
  for (uint32_t i = 0; i < kSenceBodyImages; ++i) {
    // For body 8100 the 25 images run from 810000400 to 810024400 in steps of 1000. The sum fits
    // 32 bits for bodies up to 42949.
    const uint32_t image = (uint32_t(prop.bodyLook) * 100u + i) * 1000u + 400u;
    if (!canvas->IsImageAvailable(image))
      canvas->RequestImagePack(image);
  }
}

void GameSence2Server::OnRecv_MonsterAppearNtf(const MonsterAppearNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  MonsterAppearRecord record;
  record.id = msg->roleId;
  record.monsterId = msg->templateId;
  record.cellX = msg->cellX;
  record.cellY = msg->cellY;
  // The mask keeps the direction within 0 to 7, so 9 becomes 1.
  record.direction = uint8_t(msg->direction & 7);
  record.propertyWords[0] = int32_t(msg->f6);
  record.propertyWords[1] = int32_t(msg->f7);
  record.dead = msg->f8;
  record.servant = msg->f9;
  record.runSpeed = msg->f10;
  record.ownerName = SenceFieldText(msg->name);
  scene->OnMonsterAppear(record);
  // Buffs are added only after OnMonsterAppear, since the monster has to be in the scene to be
  // found. If the scene did not take it, the buffs are dropped.
  if (RDSmartPtr<CMonster> monster = scene->GetMonster(msg->roleId)) {
    for (int i = 0; i < msg->buffsCarried(); ++i) {
      RoleBuffEntry buff;
      buff.words[0] = msg->buffs[i].buffId;
      buff.words[1] = msg->buffs[i].f2;
      buff.words[2] = msg->buffs[i].f3;
      // The 64-bit value is split into its low and high halves: 0x100000002 gives 2 in word 6 and
      // 1 in word 7.
      buff.words[6] = uint32_t(msg->buffs[i].f4);
      buff.words[7] = uint32_t(msg->buffs[i].f4 >> 32);
      monster->AddBuffState(buff);
    }
  }
  RD_CATCH("GameSence2Server::OnRecv_MonsterAppearNtf")
}

void GameSence2Server::OnRecv_ItemAppearNtf(const ItemAppearNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  GroundItemRecord record;
  record.id = msg->itemId;
  record.itemId = msg->templateId;
  record.cellX = msg->cellX;
  record.cellY = msg->cellY;
  record.value = msg->f5;
  // The item enters the scene first; the returns further down skip only the message line, not the
  // item.
  scene->ItemAppear(record);

  CGameSettingMgr::Instance()->GetItemSetting(); // fills the flag maps once
  // A template that is missing from the map and one whose flag is 0 are treated alike: neither is
  // announced.
  const auto valuable = ItemTipFlagMap.find(msg->templateId);
  if (valuable == ItemTipFlagMap.end() || valuable->second == 0)
    return;
  const ItemRecord* row = CDBManager::Instance()->FindItem(msg->templateId);
  if (!row)
    return;
  std::string text = SenceFieldText(row->Name) + "出现在坐标（" + std::to_string(msg->cellX) + "，" +
                     std::to_string(msg->cellY) + "）";
  if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf()) {
    int x = 0, y = 0;
    self->GetMoveTrack()->GetCurGrid(x, y);
    const int32_t dir = GameUtilty::Instance().GetAttackDir(x, y, msg->cellX, msg->cellY);
    // Guards the arrow table of eight. With a direction outside it, or without a local player, the
    // line is shown with the coordinates alone.
    if (dir >= 0 && dir < 8)
      text += kSenceDirArrows[dir];
  }
  Seams::WindowManager().Tools_AddTempSystemInfo(text, kSenceItemInfoColour, kSenceItemInfoColour2);
  RD_CATCH("GameSence2Server::OnRecv_ItemAppearNtf")
}

void GameSence2Server::OnRecv_NPCAppearNtf(const NPCAppearNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  NpcAppearRecord record;
  record.id = msg->roleId;
  record.npcId = msg->templateId;
  record.cellX = msg->cellX;
  record.cellY = msg->cellY;
  record.name = SenceFieldText(msg->name);
  scene->OnNPCAppear(record);
  RD_CATCH("GameSence2Server::OnRecv_NPCAppearNtf")
}

void GameSence2Server::OnRecv_ObjDisappearNtf(const ObjDisappearNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  const uint64_t id = msg->roleId;
  switch (RoleKindOf(id)) {
  case kRoleKindPlayer:
    if (id == 0)
      return;
    // The local player is never removed by this notice: it only gives up its cell and its targets,
    // and the object stays in the scene.
    if (id == scene->GetPlayerSelfID()) {
      if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf()) {
        self->ClearTakeGrid();
        self->ResetTargets();
      }
    } else if (scene->GetPlayer(id)) {
      scene->RemovePlayer(id);
    }
    return;
  case kRoleKindMonster:
    if (RDSmartPtr<CMonster> monster = scene->GetMonster(id)) {
      // A dead one fades out; the frame pass drops it.
      if (monster->GetState() == kStateDie)
        monster->OnDeleteRole();
      else
        scene->RemoveMonster(id);
    }
    return;
  case kRoleKindNpc:
    // Same rule as for monsters: a dead NPC is told to delete itself, a living one leaves the
    // scene at once.
    if (RDSmartPtr<CNpc> npc = scene->GetNpc(id)) {
      if (npc->GetState() == kStateDie)
        npc->OnDeleteRole();
      else
        scene->RemoveNpc(id);
    }
    return;
  case kRoleKindGroundItem: scene->ItemDisappear(id); return;
  default: return;
  }
  RD_CATCH("GameSence2Server::OnRecv_ObjDisappearNtf")
}

void GameSence2Server::OnRecv_MoveNtf(const MoveNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  // Only kind 1 gives 0 here; every other kind counts as 1. The value is used for stepping players
  // alone, as monsters take just the cell.
  const int32_t run = msg->moveKind == 1 ? 0 : 1;
  if (CPlayer* player = SencePlayerOf(scene, msg->roleId)) {
    if (msg->moveKind == 2) {
      // Placed at once: a dead player stands up on the new cell.
      if (!player->IsAlive()) {
        player->SetAlive(1);
        player->SetDeadHandling(0);
      } else {
        // A living player gives up the old cell before taking the new one. A dead one already
        // released its cell in OnRecv_ObjDieNtf.
        player->ClearTakeGrid();
      }
      player->TakeGrid(msg->cellX, msg->cellY);
      // The track's server cell and its grid position are both set to the new cell, so the two
      // agree once the player is placed.
      player->GetMoveTrack()->SetServerCell(msg->cellX, msg->cellY);
      player->GetMoveTrack()->SetGridPos(msg->cellX, msg->cellY);
      player->SetState(kStateIdle);
    } else {
      player->OnMoveAckNtf(msg->cellX, msg->cellY, run);
    }
    return;
  }
  if (RoleKindOf(msg->roleId) == kRoleKindMonster)
    if (CMonster* monster = scene->FindMonster(msg->roleId))
      monster->OnMoveAckNtf(msg->cellX, msg->cellY);
  RD_CATCH("GameSence2Server::OnRecv_MoveNtf")
}

void GameSence2Server::OnRecv_MoveAck(const MoveAck* msg) {
  RD_TRY
  CNetMgr::GetInstance()->OnReciveMove();
  // A refused move is logged but still passed on with ok at 0, so the player object learns of the
  // refusal along with the cell and the serial.
  int32_t ok = 1;
  if (msg->result != 0) {
    RDLogCL::Instance()->LogF("移动失败%d", int(msg->result));
    ok = 0;
  }
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  const int32_t x = msg->cellX, y = msg->cellY;
  if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf())
    self->OnMoveAck(x, y, msg->stepMode == 1 ? 0 : 1, int32_t(msg->serial), ok);
  // Only the first region holding the cell counts; entering another one
  // tells the server.
  for (const SceneRect& region : scene->GetReliveRegions()) {
    // The right and bottom edges are outside: a region from 10 to 20 holds 10 to 19, so a cell on
    // a shared border belongs to one region only.
    if (x < region.left || x >= region.right || y < region.top || y >= region.bottom)
      continue;
    // The request goes out only on a change of region, not on every step inside it. Leaving all
    // regions keeps the last one current, so coming back to it sends nothing.
    if (!(region == scene->GetCurReliveRegion())) {
      scene->SetCurReliveRegion(region);
      GsReq8 request{};
      CNetMgr::GetInstance()->SendPkg(&request);
    }
    break;
  }
  RD_CATCH("GameSence2Server::OnRecv_MoveAck")
}

void GameSence2Server::OnRecv_TurnNtf(const TurnNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  if (CPlayer* player = SencePlayerOf(scene, msg->roleId))
    player->SetDir(msg->direction);
  else if (RoleKindOf(msg->roleId) == kRoleKindMonster)
    if (CMonster* monster = scene->FindMonster(msg->roleId))
      monster->SetDir(msg->direction);
  RD_CATCH("GameSence2Server::OnRecv_TurnNtf")
}

void GameSence2Server::OnRecv_ObjDieNtf(const ObjDieNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  // The player's sound call takes the killer's id as two 32-bit halves.
  const uint32_t killerLo = uint32_t(msg->killerId), killerHi = uint32_t(msg->killerId >> 32);
  if (RDSmartPtr<CPlayer> player{SencePlayerOf(scene, msg->roleId)}) {
    player->SetState(kStateDie);
    player->PlayPlayerSound(9, killerLo, killerHi, 0);
    if (msg->roleId == scene->GetPlayerSelfID()) {
      WindowManagerSeam& windows = Seams::WindowManager();
      windows.GUIFormManager_ShowRelifeDialog();
      if (RelifeDialog* dialog = windows.GUIFormManager_GetRelifeDialog())
        // The dialog words the line itself: it takes the killer's name alone.
        Seams::LoginWindows().RelifeDialog_SetKillerName(dialog, SenceFieldText(msg->killerName));
    }
    // The cell is freed and the alive mark cleared last; a later move notice of kind 2 sees the
    // player as dead and revives it on the new cell.
    player->ClearTakeGrid();
    player->ClearAlive();
    return;
  }
  if (RoleKindOf(msg->roleId) != kRoleKindMonster)
    return;
  // A monster is only marked as no longer alive here and stays in the scene until its disappear
  // notice. The guide hears of the death only when the local player was the killer.
  if (RDSmartPtr<CMonster> monster = scene->GetMonster(msg->roleId)) {
    monster->ClearAlive();
    if (msg->killerId == scene->GetPlayerSelfID())
      Seams::RoleWindows().OnGuideMonsterDead(msg->roleId, uint16_t(monster->GetMonsterID()));
  }
  RD_CATCH("GameSence2Server::OnRecv_ObjDieNtf")
}

void GameSence2Server::OnRecv_RoleAppNtf(const RoleAppNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  RDSmartPtr<CPlayer> player{SencePlayerOf(scene, msg->roleId)};
  if (!player || !player->GetProperty())
    return;
  const bool self = msg->roleId == scene->GetPlayerSelfID();
  SRoleProp& prop = player->GetProperty()->GetProp();
  // From here to the conversion the property holds raw item ids, so nothing should read it as
  // avatar parts in between.
  prop.hairLook = msg->f2;
  prop.appearValue12 = msg->f3;
  prop.bodyLook = msg->f4;
  prop.weaponLook = msg->f5;
  // The conversion below overwrites weaponLook, so the raw id is kept in a second member.
  prop.weaponItemId = msg->f5;
  prop.wingLook = msg->f6;
  prop.mountLook = msg->f7;
  // The local player's riding comes with its own notice.
  if (!self)
    player->OnRideHorseNtf(msg->f7 != 0 ? 1 : 0);
  ConvertPropertyByDB(prop);
  // While an avatar buff is active the avatar keeps its present parts; the property is already
  // updated and holds the new look.
  if (player->GetAvatarBuffCount() <= 0)
    if (RDSmartPtr<AvatarCL> avatar = player->GetAvatar())
      avatar->SetPartsFromProp(prop);
  // Comes after the conversion, as the image numbers need the converted body.
  if (self)
    RequestBodyImages(prop);
  RD_CATCH("GameSence2Server::OnRecv_RoleAppNtf")
}

void GameSence2Server::OnRecv_RideNtf(const RideNtf* msg) {
  RD_TRY
  if (GameSence* scene = GameSence::Instance())
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf())
      self->OnRideHorseNtf(msg->ridingState);
  RD_CATCH("GameSence2Server::OnRecv_RideNtf")
}

void GameSence2Server::OnRecv_BeServantNtf(const BeServantNtf* msg) {
  RD_TRY
  if (GameSence* scene = GameSence::Instance())
    scene->OnBeServant(msg->monsterId, SenceFieldText(msg->masterName).c_str(), msg->level);
  RD_CATCH("GameSence2Server::OnRecv_BeServantNtf")
}

void GameSence2Server::OnRecv_RoleTalkNtf(const RoleTalkNtf* msg) {
  RD_TRY
  if (GameSence* scene = GameSence::Instance())
    if (RDSmartPtr<RoleCL> role = scene->GetRoleByID(msg->roleId))
      role->SetRoleTalkString(SenceFieldText(msg->text));
  RD_CATCH("GameSence2Server::OnRecv_RoleTalkNtf")
}

void GameSence2Server::OnRecv_QuestNpcStateNtf(const QuestNpcStateNtf* msg) {
  RD_TRY
  if (GameSence* scene = GameSence::Instance())
    scene->SetNpcQuestState(msg->npcTemplateId, msg->state);
  RD_CATCH("GameSence2Server::OnRecv_QuestNpcStateNtf")
}
