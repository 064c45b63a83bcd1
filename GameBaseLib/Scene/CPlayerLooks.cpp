// What is seen and heard of a player beyond its sprite's frames: the name
// colour, the dress of appearance buffs, the mount, the cries and the
// footsteps.
#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Audio/SoundPlayParam.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Magic/PhysicalAttackSkillTable.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "GameBaseLib/Terrain/TerrainMapRecords.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/ItemRecords.h"
#include "data/Table/RoleRecords.h"

namespace {

constexpr int32_t kLooksMountedRun = 22;
constexpr int32_t kLooksRun = 2;
constexpr int32_t kFemale = 2;
// The ground kind sits in the flags' bits from 28 up: 0x30000000 gives kind 3.
constexpr int kGroundKindShift = 28;
constexpr int32_t kFootstepSoundKind = 4;
constexpr size_t kGreenNameOption = 1;
constexpr uint32_t kGreyNameBuff = 70;

// Missing settings, or an option list too short for the index, count as the option being off.
bool LooksOption(size_t index) {
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBasicSetting* basic = settings ? settings->GetBasicSetting() : nullptr;
  return basic && basic->m_BasicSettingData.size() > index && basic->m_BasicSettingData[index];
}

} // namespace

// The first rule that applies wins, and a colour left at white by the scene means that it has no
// say. The own player's red stands above the family colour, another player's red below it. A PK
// value of exactly 200 is still yellow and exactly 100 is not; at 150 buff 70 turns the name grey
// instead of yellow.
void CPlayer::PlayerUpdataNameColor() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  const bool self = m_id == scene->GetPlayerSelfID();
  const int32_t pk = m_property ? m_property->GetProp().pkValue : 0;
  uint32_t colour = kNameWhite;
  scene->GetRoleNameColor(colour, RDSmartPtr<RoleCL>(this));
  if (colour != kNameWhite) {
    m_dwNameColour = colour;
    return;
  }
  if (self && pk > 200) {
    m_dwNameColour = kNameRed;
    return;
  }
  colour = kNameWhite;
  scene->GetFamilyNameColor(colour, GetFamilyName());
  if (colour != kNameWhite)
    m_dwNameColour = colour;
  else if (pk > 200)
    m_dwNameColour = kNameRed;
  else if (HasBuff(kGreyNameBuff))
    m_dwNameColour = kNameGrey;
  else if (pk > 100)
    m_dwNameColour = kNameYellow;
  else if (self && LooksOption(kGreenNameOption))
    m_dwNameColour = kNameGreen;
  else
    m_dwNameColour = kNameWhite;
  RD_CATCH("CPlayer::PlayerUpdataNameColor")
}

// Null stands both for no active buff and for an id without a row, so callers fall back to the
// player's own looks in either case.
const AvatarRecord* CPlayer::AvatarBuffRow() const {
  if (m_nAvatarBuffCount <= 0)
    return nullptr;
  const DBTable* table = CDBManager::Instance()->GetAvatarTable();
  return table ? table->FindByKey<AvatarRecord>(m_wAvatarBuffId) : nullptr;
}

void CPlayer::UpdateAvatarBuffProperty() {
  RD_TRY
  AvatarCL* avatar = m_avatar.get();
  if (!avatar || !m_property)
    return;
  const SRoleProp& prop = m_property->GetProp();
  const AvatarRecord* row = AvatarBuffRow();
  // Resets mounting, parts and scale together, so nothing of an earlier disguise stays once its
  // row is gone.
  if (!row) {
    avatar->SetMounted(0);
    avatar->SetPartsFromProp(prop);
    avatar->SetScale(1.0f, 1.0f);
    return;
  }
  struct Dress {
    int32_t slot;
    uint8_t shown;
    int32_t id;
    int32_t own;
  };
  const Dress parts[] = {{AvatarCL::kBody, row->ModelShow, row->ModelID, prop.bodyLook},
                         {AvatarCL::kHair, row->HairShow, row->HairID, int32_t(prop.hairLook)},
                         {AvatarCL::kShadow, row->ShadowShow, row->ShadowID, prop.shadowLook},
                         {AvatarCL::kWing, row->WingShow, row->WingID, prop.wingLook},
                         {AvatarCL::kWeapon, row->WeaponsShow, row->WeaponsID, prop.weaponLook}};
  for (const Dress& part : parts) {
    // A shown part with id 0 keeps the player's own look: WeaponsShow 1 with WeaponsID 0 leaves
    // the own weapon, while WeaponsShow 0 empties the slot.
    if (part.shown)
      avatar->SetPart(part.slot, part.id != 0 ? part.id : part.own, 0);
    else
      avatar->ClearPart(part.slot);
  }
  // RoleOnHourse reads this slot: if it finds 0 there while a ride state is set, it ends the ride.
  avatar->ClearPart(AvatarCL::kMount);
  // A transformed avatar shows walking as running.
  avatar->SetMounted(row->AvatarType == 1 ? 0 : 1);
  // Bodysize is a percentage: 150 scales the avatar by 1.5 in both directions.
  const float scale = float(row->Bodysize) / 100.0f;
  avatar->SetScale(scale, scale);
  RD_CATCH("CPlayer::UpdateAvatarBuffProperty")
}

// This query can change state. RenderPlate and ShowHPText call it while drawing, so a ride can end
// during a draw. Without an avatar the answer is false but the ride state stays.
bool CPlayer::RoleOnHourse() {
  RD_TRY
  if (!m_avatar || !m_nRideState)
    return false;
  if (m_avatar->GetPartId(AvatarCL::kMount) != 0)
    return true;
  // Riding without a mount to show is no ride.
  OnRideHorseNtf(0);
  return false;
  RD_CATCH("CPlayer::RoleOnHourse")
}

// Looks only at the property's mount item, whether or not the player is riding at the moment.
bool CPlayer::IsSpecialMount() {
  if (!m_property)
    return false;
  const ItemRecord* item = CDBManager::Instance()->FindItem(m_property->GetProp().mountLook);
  return item && item->Type == 1 && item->SubType == 14 && item->JuJuType == 1;
}

// The path is put together from sex and kind: a hit on a male gives "Sound/Character/nan_shouji".
// Any sex but 2, and a player without a property, takes the "nan" voice.
void CPlayer::PlayPlayerSound(int32_t kind, uint32_t attackerLo, uint32_t attackerHi, int32_t skillId) {
  RD_TRY
  const char* prefix = m_property && m_property->GetProp().sex == kFemale ? "nv" : "nan";
  std::string path = "Sound/Character/";
  if (kind == 8) {
    path += std::string(prefix) + "_shouji";
    // A physical attack is heard by the attacker's weapon first.
    if (IsPhysicalAttackSkill(skillId))
      PlayItemSound(8, nullptr, attackerLo, attackerHi);
  } else if (kind == 9)
    path += std::string(prefix) + "_siwang";
  else
    return;
  PlayRoleSound(path);
  RD_CATCH("CPlayer::PlayPlayerSound")
}

void CPlayer::PlayStepSound() {
  RD_TRY
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (!terrain)
    return;
  float fx = 0, fy = 0;
  m_track.GetCurPos(fx, fy);
  const int32_t x = int32_t(fx), y = int32_t(fy);
  CSoundManagerCL* sounds = CSoundManagerCL::Instance();
  // Runs on each call, before the frame is looked at: steps still sounding move along with the
  // player and the handles of finished ones are dropped.
  for (auto it = m_footstepSounds.begin(); it != m_footstepSounds.end();) {
    if (sounds->IsPlaying(uint16_t(*it))) {
      sounds->SetSoundPosition(uint16_t(*it), x, y);
      ++it;
    } else {
      it = m_footstepSounds.erase(it);
    }
  }
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  const int32_t frame = avatar->GetFrame();
  const int32_t action = avatar->GetAction();
  const bool riding = m_nRideState != 0;
  const bool running = action == kLooksRun;
  bool step = false;
  // The mounted run has its own two frames and does not consult the step count.
  if (riding && action == kLooksMountedRun) {
    step = frame == 1 || frame == 3;
  } else {
    // The pair of frames on which the feet land: 3 and 7 for other mounted actions, 4 and 10 for a
    // male run, 3 and 9 for a female run or a male walk, 1 and 7 for a female walk. Every action
    // on foot but the run counts as a walk.
    int32_t first = 3, second = 9;
    if (riding) {
      second = 7;
    } else {
      const bool female = m_property && m_property->GetProp().sex == kFemale;
      if (running && !female) {
        first = 4;
        second = 10;
      } else if (!running && female) {
        first = 1;
        second = 7;
      }
    }
    // At count 0 the first frame is awaited, at any other count the second. The first foot
    // therefore does not sound again until the count is back at 0.
    step = frame == (m_nFootsteps == 0 ? first : second);
  }
  if (!step)
    return;
  // Counted before the ground is known, so a step on silent ground still moves on to the second
  // foot.
  ++m_nFootsteps;
  const TerrainCell* cell = terrain->GetCell(CellOfPixelX(x), CellOfPixelY(y));
  if (!cell)
    return;
  // Kinds above 7 make no sound, and 0 is heard as 1.
  int32_t ground = int32_t(cell->flags >> kGroundKindShift);
  if (ground > 7)
    return;
  if (ground == 0)
    ground = 1;
  SoundPlayParam request;
  request.flags = SoundPlayParam::kParameter;
  request.mode = 1;
  request.eventPath = riding ? "Sound/Character/FootSteps_Horse"
                             : (running ? "Sound/Character/FootSteps_Run" : "Sound/Character/FootSteps_Walk");
  request.x = x;
  request.y = y;
  request.parameterName = "FootStep";
  // Kinds 1 to 6 become 0 to 5 and 7 stays 7, so the value 6 is not sent.
  request.parameterValue = float(ground == 7 ? 7 : ground - 1);
  const int handle = sounds->DoPlaySound(request, kFootstepSoundKind);
  // Only a positive handle is kept, for the next calls to move the sound with the player.
  if (handle > 0)
    m_footstepSounds.push_back(uint32_t(handle));
  RD_CATCH("CPlayer::PlayStepSound")
}
