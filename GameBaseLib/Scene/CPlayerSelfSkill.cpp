// The local player's skills: the cool-downs of a skill and its chain, the
// skill stamp and the skill lock that holds the cast pose, and the mana cost.
#include <algorithm>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"

namespace {

// Added to every cool-down so that the server has ended its own first.
constexpr int64_t kSkillCoolMargin = 100;
// Added to the skill lock for the same reason.
constexpr int64_t kSkillLockMargin = 50;
// The swing: a cast shown as a swing locks only for what the swing has not
// played yet.
constexpr int32_t kSkillSwingAction = 6;
// The cost attribute that is mana.
constexpr uint16_t kSkillManaCost = 4;

const SkillRecord* SkillRow(int32_t skill) {
  CDBManager* db = CDBManager::Instance();
  return db ? db->FindSkill(skill) : nullptr;
}

int32_t SkillClampMs(int64_t ms) { return int32_t(std::clamp<int64_t>(ms, 0, INT32_MAX)); }

} // namespace

void CPlayerSelf::StartSkillCoolDown(int32_t skill) {
  RD_TRY
  const SkillRecord* row = SkillRow(skill);
  if (!row)
    return;
  const int key = int(uint16_t(skill));
  const uint32_t now = Os::GetTickCount();
  // The used skill's ChainCD is the pause its use puts on the rest of its
  // chain.
  const int32_t own = SkillClampMs(int64_t(row->CD) + kSkillCoolMargin);
  const int32_t chained = SkillClampMs(int64_t(row->ChainCD) + kSkillCoolMargin);
  bool ownSet = false;
  for (const LearnedSkill& learned : m_learnedSkills) {
    const SkillRecord* other = SkillRow(learned.skillId);
    if (!other || other->Chain != row->Chain)
      continue;
    const int id = int(learned.skillId);
    ownSet = ownSet || id == key;
    m_coolDownLengths[id] = id == key ? own : chained;
    m_coolDownStarts[id] = now;
  }
  // The skill itself cools down for its own length even when it is not (or
  // no longer) among the learned skills.
  if (!ownSet)
    m_coolDownLengths[key] = own;
  m_coolDownStarts[key] = now;
  RD_CATCH("CPlayerSelf::StartSkillCoolDown")
}

bool CPlayerSelf::IsSkillCoolingDown(int32_t skill) const {
  const int key = int(uint16_t(skill));
  const auto start = m_coolDownStarts.find(key);
  const auto length = m_coolDownLengths.find(key);
  if (start == m_coolDownStarts.end() || length == m_coolDownLengths.end() || length->second <= 0)
    return false;
  return Os::GetTickCount() - start->second < uint32_t(length->second);
}

void CPlayerSelf::StampSkillTime(int32_t skill) {
  RD_TRY
  const uint32_t now = GetLogicClock();
  m_dwSkillStamp = now;
  const SkillRecord* row = SkillRow(skill);
  if (row && row->FireTime == 0) {
    m_dwSkillLockStart = now;
    m_steps.clear();
  }
  RD_CATCH("CPlayerSelf::StampSkillTime")
}

void CPlayerSelf::SetSkillLock(int32_t ms) {
  RD_TRY
  m_dwSkillLockStart = GetLogicClock();
  if (ms <= 0) {
    m_nSkillLockLength = 0;
    return;
  }
  int64_t swingLeft = 0;
  if (m_nCastAction == kSkillSwingAction && m_avatar)
    swingLeft = (int64_t(m_avatar->GetFirstFrameCount(kSkillSwingAction)) - m_avatar->GetFrame()) *
                int64_t(m_avatar->GetInterval(kSkillSwingAction));
  m_nSkillLockLength = SkillClampMs(int64_t(ms) - swingLeft + kSkillLockMargin);
  RD_CATCH("CPlayerSelf::SetSkillLock")
}

bool CPlayerSelf::HasSkillCost(const SkillRecord* row) const {
  if (!row)
    return true;
  int64_t cost = 0;
  if (row->CostAtt1 == kSkillManaCost)
    cost += row->CostAttValue1;
  if (row->CostAtt2 == kSkillManaCost)
    cost += row->CostAttValue2;
  if (row->CostAtt3 == kSkillManaCost)
    cost += row->CostAttValue3;
  const int64_t mana = m_property ? m_property->GetProp().mana : 0;
  return mana >= cost;
}
