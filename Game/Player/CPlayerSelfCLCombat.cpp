// The local player's attacks and spells to the game server, the answer to a
// spell, the skill state's frame step and the automatic skills of the
// battle settings.
#include <algorithm>
#include <cstdlib>

#include "Core/Log/CatchAll.h"
#include "Core/Memory/SmallObjectPool.h"
#include "Core/Thread/AutoLock.h"
#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/MouseManager.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameBattleSettingData.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// The skills of the attack modes.
constexpr int32_t kPlainAttackSkill = 25;
// Attack mode 5 gives this skill while kWorkToolItem sits in an equipment slot, and 0 otherwise.
constexpr int32_t kWorkStrokeSkill = 68;
constexpr int32_t kWorkToolItem = 1204;
// The index is the attack mode, so mode 3 looks up the learned skill of family 58. Entry 0 is a
// filler, because AttackModeSkill answers mode 0 with the plain attack before it reads the table.
constexpr int32_t kModeFamilies[5] = {0, 59, 57, 58, 56};

// The automatic skills: the strike and the shield families, their battle
// options, and the two options copied into the player's flags.
constexpr int32_t kStrikeFamily = 59, kShieldFamily = 75;
constexpr size_t kOptionFollowUp = 0, kOptionStrike = 1, kOptionShield = 2, kOptionCleave = 8;
// The test against this gap is strict: 1000 after the last automatic strike is still too early,
// 1001 is enough.
constexpr uint32_t kStrikeGap = 1000;
// After the last ready strike was used up the server needs this long.
constexpr uint32_t kStrikeChargeRest = 1499;

// The skill state: the hold action for its first 150 ms.
constexpr uint32_t kSkillHoldTime = 150;
constexpr int32_t kSkillHoldAction = 5;

constexpr int32_t kSkillCostNotice = 100034;

// A missing database, a missing skill table and an unknown skill all come back as null. The spell
// methods then leave out the turning, and the range test answers false.
const SkillRecord* CombatSkillRow(int32_t skill) {
  CDBManager* db = CDBManager::Instance();
  return db && db->GetSkillTable() ? db->FindSkill(skill) : nullptr;
}

// The saved option list can be shorter than the index asked for. An option beyond its end reads as
// off.
bool CombatOption(const GameBattleSettingData* battle, size_t index) {
  return battle && battle->m_BattleSettingData.size() > index && battle->m_BattleSettingData[index];
}

} // namespace

// The coordinates are world pixels, not cells. The result is null when the pool gives no object,
// which AimAt accepts.
RDSmartPtr<AttacAbleObject> CPlayerSelfCL::NewAimObject(int32_t x, int32_t y) {
  // On 64-bit the object is larger than the smallest class: take the class
  // that holds it.
  static_assert(SmallObjectPool::BlockSizeFor(sizeof(AttacAbleObject)) >= sizeof(AttacAbleObject),
                "the aim object must fit its pool class");
  RDSmartPtr<AttacAbleObject> aim(NewPooledRole<AttacAbleObject>());
  if (aim)
    aim->SetPos(x, y);
  return aim;
}

// A null aim leaves both the facing and the former m_skillTarget as they were. Otherwise the two
// change together, so the figure faces what the skill state aims at.
void CPlayerSelfCL::AimAt(const RDSmartPtr<AttacAbleObject>& aim) {
  if (!aim)
    return;
  FaceRole(aim.get());
  m_skillTarget = aim;
}

// The answer 0 means that the mode has no skill to use now, and SendAttacObj2Sever then sends
// nothing. An unknown mode such as 6 or -1 ends there too.
int32_t CPlayerSelfCL::AttackModeSkill(int32_t mode) {
  if (mode == 0)
    return kPlainAttackSkill;
  if (mode >= 1 && mode <= 4)
    return GetLearnedSkillID(kModeFamilies[mode]);
  if (mode == 5)
    return IsItemOnRole(kWorkToolItem) ? kWorkStrokeSkill : 0;
  return 0;
}

// The mode alone chooses the skill; the target gives nothing but its cell. Sending goes through
// SendSpellRequest with a serial, unlike the two spell methods below, which call the network
// manager themselves.
void CPlayerSelfCL::SendAttacObj2Sever(RDSmartPtr<AttacAbleObject> target, int32_t mode) {
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  if (!target || !db || !db->GetSkillTable())
    return;
  const int32_t skill = AttackModeSkill(mode);
  if (skill == 0)
    return;
  int32_t cellX = 0, cellY = 0;
  target->GetGrid(cellX, cellY);
  // The serial field holds 16 bits, so the tick is cut before use and the request and
  // SendSpellRequest get the same number. A tick of 0x12345678 gives 0x5678.
  const uint32_t serial = Os::GetTickCount() & 0xFFFFu;
  CClientGS::SpellGridReq request{};
  request.skillId = uint16_t(skill);
  request.targetCellX = uint16_t(cellX);
  request.targetCellY = uint16_t(cellY);
  request.serial = uint16_t(serial);
  request.targetId = 0;
  SendSpellRequest(request, serial);
  RD_CATCH("CPlayerSelfCL::SendAttacObj2Sever")
}

// The cast starts locally right after the request is sent, without waiting for the server's
// answer. Skills whose row has MouseTurn first turn the player towards the aimed point, the others
// keep the facing they had.
void CPlayerSelfCL::SpellOnGrid(int32_t skill, int32_t x, int32_t y, uint64_t targetId) {
  RD_TRY
  CClientGS::SpellGridReq request{};
  request.skillId = uint16_t(skill);
  request.targetCellX = uint16_t(x);
  request.targetCellY = uint16_t(y);
  request.serial = 0;
  request.targetId = targetId;
  const SkillRecord* row = CombatSkillRow(skill);
  if (row && row->MouseTurn) {
    int32_t ownX = 0, ownY = 0;
    OwnCell(ownX, ownY);
    // The product is formed in 64 bits and then clamped, so a far-off cell number ends at the
    // limit of int32_t instead of overflowing.
    int32_t px = int32_t(std::clamp<int64_t>(int64_t(x) * kCellWidth, INT32_MIN, INT32_MAX));
    int32_t py = int32_t(std::clamp<int64_t>(int64_t(y) * kCellHeight, INT32_MIN, INT32_MAX));
    // A spell on the player's own cell gives no direction to turn to, so the mouse position is
    // taken instead. Without a mouse manager the point computed from the cell stays.
    if (x == ownX && y == ownY)
      if (MouseManager* mouse = GetMouseManager())
        mouse->GetWorldPos(px, py);
    AimAt(NewAimObject(px, py));
  }
  CNetMgr::GetInstance()->SendPkg(&request);
  StampSkillTime(skill);
  StartCast(skill);
  RD_CATCH("CPlayerSelfCL::SpellOnGrid")
}

// This is the counterpart of SpellOnGrid for a target known by its id. A target that is not in the
// scene skips the turning, but the request is still sent and the cast still starts.
void CPlayerSelfCL::SpellOnRole(int32_t skill, uint64_t targetId) {
  RD_TRY
  CClientGS::SpellRoleReq request{};
  request.skillId = uint16_t(skill);
  request.targetId = targetId;
  request.value = 0;
  const SkillRecord* row = CombatSkillRow(skill);
  if (row && row->MouseTurn) {
    RDSmartPtr<RoleCL> target = GameSence::Instance()->GetRoleByID(targetId);
    // A spell on oneself has no other role to face, so the aim becomes a point object at the mouse
    // position.
    if (target.get() == static_cast<RoleCL*>(this)) {
      int32_t px = 0, py = 0;
      if (MouseManager* mouse = GetMouseManager())
        mouse->GetWorldPos(px, py);
      AimAt(NewAimObject(px, py));
    } else if (target) {
      // Here the role itself becomes m_skillTarget rather than a point, so a later position query
      // follows the role as it moves.
      AimAt(RDSmartPtr<AttacAbleObject>(target.get()));
    }
  }
  CNetMgr::GetInstance()->SendPkg(&request);
  StampSkillTime(skill);
  StartCast(skill);
  RD_CATCH("CPlayerSelfCL::SpellOnRole")
}

// The cast start is cleared before the search, so an answer with an unknown serial still ends the
// waiting cast. At most one pending entry is removed for an answer.
void CPlayerSelfCL::OnRoleSpellAck(int32_t, int32_t serial) {
  RD_TRY
  m_dwCastStart = 0;
  // The kind is compared along with the serial, because an entry of another kind may carry the
  // same number.
  const auto match = std::find_if(m_pendingAcks.begin(), m_pendingAcks.end(), [serial](const PendingAck& p) {
    return p.kind == kKindSpell && p.serial == uint32_t(serial);
  });
  if (match != m_pendingAcks.end())
    m_pendingAcks.erase(match);
  RD_CATCH("CPlayerSelfCL::OnRoleSpellAck")
}

// This sends the wish to switch and changes no local state. The value of on is cut to 8 bits, so
// callers should pass 0 or 1.
void CPlayerSelfCL::SwithSkill(int32_t skill, int32_t on) {
  RD_TRY
  CClientGS::SkillSwitchReq request{};
  request.skillId = uint16_t(skill);
  request.on = uint8_t(on);
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("CPlayerSelfCL::SwithSkill")
}

// The cool-down is started before the item windows are told, so an observer that asks for it
// already finds it running.
void CPlayerSelfCL::SkillOnCD(int32_t skill) {
  RD_TRY
  StartSkillCoolDown(skill);
  Seams::ItemWindows().ObserverMgr_NotifySkillUsed(uint16_t(skill));
  RD_CATCH("CPlayerSelfCL::SkillOnCD")
}

// One frame of the skill state. For the first 150 ms the figure is held on one frame; after that
// the method leaves for the cast hold or the release, depending on the skill lock.
void CPlayerSelfCL::SkillProc() {
  RD_TRY
  // The skill stands: no step, path or destination survives it.
  m_nPathWalk = 0;
  HaltForCast();
  const uint32_t now = GetLogicClock();
  // Unsigned subtraction keeps the elapsed time right when the clock wraps past zero.
  if (now - m_dwSkillStamp >= kSkillHoldTime) {
    // With stamp and lock start both at 1000 and a lock length of 400, a step at 1100 still holds
    // the pose and one at 1150 enters kStateCastHold. With a length of 100 the step at 1150 enters
    // kStateRelease. The length is tested for above zero first, since a negative one would turn
    // into a huge unsigned value.
    if (m_nSkillLockLength > 0 && now - m_dwSkillLockStart < uint32_t(m_nSkillLockLength)) {
      SetState(kStateCastHold);
    } else {
      SetState(kStateRelease);
      m_dwReleaseTick = 0;
    }
    return;
  }
  if (m_avatar) {
    // The action is set when it differs from the hold action, while the frame goes back to 0 on
    // every step, which keeps the figure still.
    if (AvatarAction() != kSkillHoldAction)
      SetCurAction(kSkillHoldAction);
    m_avatar->ResetFrame(0);
    SetAvatarHold(1);
  }
  RD_CATCH("CPlayerSelfCL::SkillProc")
}

void CPlayerSelfCL::ShowSkillCostNotice() {
  RD_TRY
  Seams::WindowManager().Tools_ShowMessage(kSkillCostNotice, nullptr);
  RD_CATCH("CPlayerSelfCL::ShowSkillCostNotice")
}

// Ids above 0xFFFF must be refused before the comparison, which cuts the id to 16 bits: 66740
// would otherwise match item 1204.
int CPlayerSelfCL::IsItemOnRole(int32_t itemId) {
  RD_TRY
  if (itemId <= 0 || itemId > 0xFFFF)
    return 0;
  ItemGUIDataCL* slots = ItemGUIDataStore::GetInstance()->GetEquipSlots();
  for (int i = 0; i < ItemGUIDataStore::kEquipCount; ++i)
    if (slots[i].ObjID == uint16_t(itemId))
      return 1;
  return 0;
  RD_CATCH("CPlayerSelfCL::IsItemOnRole")
  return 0;
}

// No target, or a target whose skill has no row, counts as out of range.
bool CPlayerSelfCL::IsSkillTargetInRange() {
  if (!m_skillTarget)
    return false;
  const SkillRecord* row = CombatSkillRow(m_skillTarget->GetSkillId());
  if (!row)
    return false;
  int32_t ownX = 0, ownY = 0, px = 0, py = 0;
  OwnCell(ownX, ownY);
  m_skillTarget->GetPixelPos(px, py);
  // Distance is the larger of the two cell differences, so a diagonal step costs the same as a
  // straight one. From cell (10, 10) to (13, 8) the differences are 3 and 2, and the distance is
  // 3. The pixel position is turned into a cell first, since the range in the row counts cells.
  const int64_t dx = std::abs(int64_t(CellOfPixelX(px)) - ownX), dy = std::abs(int64_t(CellOfPixelY(py)) - ownY);
  return std::max(dx, dy) <= int64_t(row->MaxCastDistance);
}

// The two linkage casts come before the settings are read, so they run even when there are no
// battle settings.
void CPlayerSelfCL::AutoSkills() {
  RD_TRY
  if (!HasBuffOfSetA())
    AutoCastLinkage46();
  if (!HasBuffOfSetB())
    AutoCastLinkage47();
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBattleSettingData* battle = settings ? settings->GetBattleSetting() : nullptr;
  if (!battle)
    return;
  const uint32_t now = GetLogicClock();
  // The strike is cast ahead when no charge is left and both waits have passed, the one since the
  // last try and the one since the charges were used up.
  if (CombatOption(battle, kOptionStrike) && now - m_dwLastAutoStrike > kStrikeGap && m_nCharges59 < 1 &&
      now - m_dwChargesUsed > kStrikeChargeRest) {
    CastSkill(GetLearnedSkillID(kStrikeFamily), 0);
    // The time is stamped whatever CastSkill achieved, so a cast that fails is also tried again no
    // sooner than after the gap.
    m_dwLastAutoStrike = now;
  }
  // These two options are copied on each run, so a change in the settings takes effect at the next
  // one.
  SetCleaveNeedsTwo(CombatOption(battle, kOptionCleave) ? 1 : 0);
  SetFollowUpSkill(CombatOption(battle, kOptionFollowUp) ? 1 : 0);
  if (CombatOption(battle, kOptionShield) && !IsMagicShieldOnRole())
    CastSkill(GetLearnedSkillID(kShieldFamily), 0);
  RD_CATCH("CPlayerSelfCL::AutoSkills")
}
