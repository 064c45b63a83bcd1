/*
 * Carries out what all kinds of role share: creation, state, facing, speed, state sounds, timing,
 * fade-out and the avatar's drawing and hit tests. The movement track is the source of the
 * position that sounds, hit tests and unfiled draws use. Each frame OnUpdate fits the attack to
 * its interval, moves the fade on, runs delayed buff ends, steps the avatar and stores the HP
 * values that are due. Removal is spread over time: OnDeleteRole starts the fade and ends the
 * listed magics, and later steps lower the alpha until the role is marked deleted.
 */
#include "GameBaseLib/Scene/RoleCL.h"

#include <cmath>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Audio/SoundPlayParam.h"
#include "GameBaseLib/Magic/PhysicalAttackSkillTable.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/AvatarSetting.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr int32_t kAttackAction = 6;
constexpr int32_t kPlainAttackSkill = 25;

// The state sound slot of a sound kind; -1 for kinds without one.
int StateSoundSlot(int32_t kind) {
  switch (kind) {
  case 0: return 0;
  case 7: return 1;
  case 8: return 2;
  case 9: return 3;
  default: return -1;
  }
}

} // namespace

RoleCL::RoleCL(ICanvas* canvas, const AvatarDrawOrder* order) : m_pCanvas(canvas) {
  RD_TRY
  static_assert(SmallObjectPool::BlockSizeFor(sizeof(CRoleProperty)) != 0,
                "the property record must fit a block of the small-object pool");
  // Both come from the pool (MemoryNewBase): null when it has no block.
  m_avatar = RDSmartPtr<AvatarCL>(new AvatarCL(canvas, order));
  m_property = RDSmartPtr<CRoleProperty>(new CRoleProperty());
  m_hurtImages = RoleHurtImages::For(canvas);
  // During construction this virtual call reaches RoleCL's own version, even when a derived role
  // overrides it.
  ResetSkillAction();
  // The attack lasts its frames at the default entry's attack speed, then
  // the plain attack's stiffness.
  if (CGameSettingMgr* settings = CGameSettingMgr::Instance())
    if (AvatarSetting* avatarSetting = settings->GetAvatarSetting())
      if (const AvatarActionSpeed* entry = avatarSetting->FindAction(0))
        if (entry->vecActionSpeed.size() > size_t(kAttackAction))
          m_nAttackFrameTime = entry->vecActionSpeed[kAttackAction];
  if (const SkillRecord* skill = CDBManager::Instance()->FindSkill(kPlainAttackSkill))
    m_nAttackPause = skill->ClientStiffCD;
  // Without the settings entry or the skill row the times keep kDefaultAttackTime, 100 each.
  // UpdateAttackTiming replaces this value once the property holds an attack interval.
  m_nEffectiveAttackPause = m_nAttackPause;
  RD_CATCH("RoleCL::RoleCL")
}

RoleCL::~RoleCL() = default;

void RoleCL::GetPos(float& x, float& y) { m_track.GetCurPos(x, y); }

// The casts cut toward zero: 12.9 becomes 12 and -0.5 becomes 0.
void RoleCL::GetPixelPos(int& x, int& y) {
  float fx = 0, fy = 0;
  m_track.GetCurPos(fx, fy);
  x = int(fx);
  y = int(fy);
}

void RoleCL::GetGrid(int& cellX, int& cellY) { m_track.GetServerCell(cellX, cellY); }

uint64_t RoleCL::SetID(uint64_t id) {
  m_id = id;
  return m_id;
}

bool RoleCL::SetState(int32_t state) {
  if (state == kStateDie) {
    m_nState = state;
    return true;
  }
  // A dead role cannot walk, run, attack or take damage.
  if (m_nState == kStateDie && state >= kStateWalk && state <= kStateDamage)
    return false;
  m_nState = state;
  return true;
}

void RoleCL::SetCurAction(int32_t action) {
  RD_TRY
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  // Hurt and attack always play to their end.
  const int32_t requested = avatar->GetAction();
  // A request refused here is dropped, not queued, so the caller has to ask again once the action
  // has ended.
  if ((requested == 3 || requested == kAttackAction) && !avatar->IsLastFrame())
    return;
  avatar->SetAction(action);
  RD_CATCH("RoleCL::SetCurAction")
}

int32_t RoleCL::GetCurAction() { return m_avatar ? m_avatar->GetAction() : 0; }

void RoleCL::TakeGrid(int x, int y) {
  RD_TRY
  m_nTakenX = x;
  // The cell is stored even when it lies off the map, and it overwrites the former one without
  // releasing it. Call ClearTakeGrid before taking another cell, or the old one stays marked.
  m_nTakenY = y;
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (terrain && x >= 0 && y >= 0 && x < terrain->GetWidth() && y < terrain->GetHeight())
    terrain->TakeGrid(x, y);
  RD_CATCH("RoleCL::TakeGrid")
}

void RoleCL::ClearTakeGrid() {
  RD_TRY
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  // The stored cell is (-1, -1) until the first take and may lie off the map later, so the range
  // is tested again before the terrain is touched.
  if (terrain && m_nTakenX >= 0 && m_nTakenY >= 0 && m_nTakenX < terrain->GetWidth() &&
      m_nTakenY < terrain->GetHeight())
    terrain->ClearTakeGrid(m_nTakenX, m_nTakenY);
  RD_CATCH("RoleCL::ClearTakeGrid")
}

void RoleCL::SetDir(int32_t d) {
  RD_TRY
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  // The remainder takes d's sign; the avatar keeps 0..7, as its own SetDir.
  const int32_t dir = (d % 8 + 8) % 8;
  if (dir != avatar->GetDir())
    avatar->SetDir(dir); // the avatar re-applies its action in the new direction
  RD_CATCH("RoleCL::SetDir")
}

// The qualified call runs this class's SetDir even where a derived role overrides it.
void RoleCL::TurnTo(int32_t d) {
  // At once, for every role: players queue only the turns the server sends.
  if (m_abilityFlags[2])
    RoleCL::SetDir(d);
}

void RoleCL::SetRunSpeed(int32_t d) {
  RD_TRY
  // A duration that is not positive, or no base to compare it with, would
  // give an infinite or negative rate: the speed stays as it is.
  if (d <= 0 || m_nBaseMoveDuration == 0)
    return;
  const float rate = float(m_nBaseMoveDuration) / float(d);
  // A base of 600 and d = 300 give a rate of 2 and a duration of 300, so this is d again apart
  // from float rounding. The track and the property take the time per cell, the avatar takes the
  // rate.
  const int32_t duration = int32_t(float(m_nBaseMoveDuration) / rate);
  if (m_property)
    m_property->SetMoveInterval(duration);
  m_track.SetCellTime(float(duration));
  if (AvatarCL* avatar = m_avatar.get()) {
    avatar->SetSpeedFactor(rate);
    avatar->SetMoveSpeed(rate);
  }
  RD_CATCH("RoleCL::SetRunSpeed")
}

uint32_t RoleCL::PlayRoleSound(const std::string& path) {
  SoundPlayParam request;
  request.mode = 1;
  request.eventPath = path;
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  request.x = int32_t(x);
  request.y = int32_t(y);
  const int handle = CSoundManagerCL::Instance()->DoPlaySound(request, 3);
  // A result of 0 or below becomes 0, which the handle slots read as "no sound", so
  // StopStateSounds skips it.
  return handle > 0 ? uint32_t(handle) : 0u;
}

// Every handle is forgotten first: kind -1 spares no slot, and without stop the sounds already
// started play on. So at most one slot holds a handle afterwards, and a kind without a slot leaves
// none.
bool RoleCL::PlayStateSound(int32_t kind, uint32_t attackerLo, uint32_t attackerHi, int32_t skillId) {
  RD_TRY
  StopStateSounds(-1, false);
  const int slot = StateSoundSlot(kind);
  if (slot < 0)
    return true;
  // This comes before the name test, so a role with no damage sound of its own still gives the
  // attacker's hit sound.
  if (kind == 8 && IsPhysicalAttackSkill(skillId))
    PlayItemSound(8, nullptr, attackerLo, attackerHi);
  if (!m_soundNames[slot].empty())
    m_soundHandles[slot] = PlayRoleSound(m_soundNames[slot]);
  return true;
  RD_CATCH("RoleCL::PlayStateSound")
}

bool RoleCL::StopStateSounds(int32_t kind, bool stop) {
  RD_TRY
  const int keep = StateSoundSlot(kind);
  for (int slot = 0; slot < kStateSounds; ++slot) {
    if (slot == keep || m_soundHandles[slot] == 0)
      continue;
    if (stop)
      CSoundManagerCL::Instance()->StopSound(uint16_t(m_soundHandles[slot]));
    m_soundHandles[slot] = 0;
  }
  return true;
  RD_CATCH("RoleCL::StopStateSounds")
}

const std::string& RoleCL::GetOwnerName() {
  // The caller gets a reference, so the empty string has to outlive the call.
  static const std::string empty;
  return empty;
}

// Works from the unscaled pause and frame time and stores the results elsewhere, so running it
// every frame does not scale a value twice.
void RoleCL::UpdateAttackTiming() {
  if (!m_property || !m_avatar)
    return;
  const int32_t interval = m_property->GetProp().attackInterval;
  const int32_t frames = m_avatar->GetFirstFrameCount(kAttackAction);
  if (interval == 0 || frames <= 0)
    return;
  // Attack frames and pause together last the interval. A length that is not
  // positive or a ratio out of range keeps the times as they are.
  const double length = double(m_nAttackPause) + double(frames) * double(m_nAttackFrameTime);
  if (!(length > 0))
    return;
  // With a pause of 100, 5 frames of 100 and an interval of 1200, the length is 600 and the ratio
  // 2: pause and frame time become 200, and 200 + 5 * 200 = 1200.
  const double ratio = double(interval) / length;
  const double pause = double(m_nAttackPause) * ratio;
  const double frameTime = double(m_nAttackFrameTime) * ratio;
  // Tested before the casts below, since converting a double outside the int32_t range is
  // undefined.
  if (!std::isfinite(ratio) || std::fabs(pause) >= 2147483647.0 || std::fabs(frameTime) >= 2147483647.0)
    return;
  m_nEffectiveAttackPause = int32_t(pause);
  m_avatar->SetInterval(kAttackAction, int32_t(frameTime));
}

void RoleCL::UpdateFade() {
  if (m_dwFadeStart == 0)
    return;
  // The unsigned difference stays right when the clock wraps past its top.
  const uint32_t elapsed = GetLogicClock() - m_dwFadeStart;
  if (elapsed < m_dwFadeDuration) {
    // With a duration of 2000 and 500 elapsed, the alpha is 255 * 1500 / 2000 = 191. A duration of
    // 0 never gets here, so there is no division by zero.
    const uint32_t alpha = uint32_t(255.0 * double(m_dwFadeDuration - elapsed) / double(m_dwFadeDuration));
    m_dwColour = (m_dwColour & 0x00FFFFFFu) | (alpha << 24);
  } else {
    // The role only marks itself here; IsDeleted reports it to whoever holds the role.
    m_nDeleted = 1;
  }
}

// The attack timing goes before the avatar's frame step, so a changed interval is in place when
// the frame advances.
void RoleCL::OnUpdate() {
  RD_TRY
  UpdateAttackTiming();
  UpdateFade();
  UpdataDelayDestoryBuff();
  if (m_avatar)
    m_avatar->UpdateFrame();
  if (!m_delayedHp.empty()) {
    // Due values are stored in the order they came; the others close up.
    const uint32_t now = Os::GetTickCount();
    // Entries still waiting move to the front. The write index never passes the read position, so
    // no unread entry is overwritten. If several are due in one frame, the one queued last sets
    // the health.
    size_t kept = 0;
    for (const RoleDelayedHp& hp : m_delayedHp) {
      if (now - hp.stamp >= hp.delay) {
        if (m_property)
          m_property->GetProp().health = hp.value;
      } else {
        m_delayedHp[kept++] = hp;
      }
    }
    m_delayedHp.resize(kept);
  }
  RD_CATCH("RoleCL::OnUpdate")
}

void RoleCL::OnDeleteRole() {
  RD_TRY
  if (m_dwFadeStart == 0) {
    m_dwFadeStart = GetLogicClock();
    if (m_dwFadeStart == 0) // 0 means "not fading"
      m_dwFadeStart = 1;
  } else {
    // The alpha follows from the time elapsed, so a call here and one from OnUpdate in the same
    // frame do not hasten the fade.
    UpdateFade();
  }
  DelRoleMagics();
  RD_CATCH("RoleCL::OnDeleteRole")
}

void RoleCL::DelRoleMagics() {
  RD_TRY
  for (uint32_t id : m_magicsToEnd)
    SceneMagic::DelMagic(id);
  m_magicsToEnd.clear();
  RD_CATCH("RoleCL::DelRoleMagics")
}

void RoleCL::ClearBuff() {
  RD_TRY
  DBTable* table = CDBManager::Instance()->GetBuffTable();
  for (const RoleBuffEntry& buff : m_buffs) {
    const BuffRecord* row = table ? table->FindByKey<BuffRecord>(buff.words[0] & 0xFFFFu) : nullptr;
    if (!row || row->MagicEffect == 0)
      continue;
    // Buffs with the same MagicEffect share one entry. The first of them ends the magic and erases
    // it, so the others find nothing and the instance is not ended twice.
    const auto it = m_buffMagics.find(uint32_t(row->MagicEffect));
    if (it != m_buffMagics.end()) {
      SceneMagic::DelMagic(it->second);
      m_buffMagics.erase(it);
    }
  }
  m_buffs.clear();
  m_buffMagics.clear();
  RD_CATCH("RoleCL::ClearBuff")
}

void RoleCL::QueueDelayedHp(int32_t value, uint32_t delay) {
  // The stamp must come from the clock OnUpdate compares it with; the fade runs on the logic clock
  // instead.
  m_delayedHp.push_back(RoleDelayedHp{value, Os::GetTickCount(), delay});
}

bool RoleCL::GetShowAvater() {
  GameSence* scene = GameSence::Instance();
  if (!scene->GetHideOtherPlayers())
    return true;
  if (m_nRoleType == kRoleTypePlayer)
    return scene->IsPlayerSelf(this);
  if (m_nRoleType == kRoleTypeMonster) {
    const std::string& owner = GetOwnerName();
    // The empty test keeps a monster without an owner hidden even while the local player's name is
    // empty too.
    return !owner.empty() && owner == scene->GetPlayerSelfName();
  }
  return true;
}

int32_t RoleCL::GetAvatarDrawLevel() {
  switch (m_nRoleType) {
  case kRoleTypePlayer:
    return GameSence::Instance()->IsPlayerSelf(this) ? 1 : ClientStateCL::Instance().playerAvatarLevel.load();
  case kRoleTypeMonster: return ClientStateCL::Instance().monsterAvatarLevel.load();
  default: return 1;
  }
}

void RoleCL::DrawAvatar(int offsetX, int offsetY, uint32_t colour) {
  RD_TRY
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  int32_t x = 0, y = 0, level = 1;
  const SceneAvatarDraws& draws = GameSence::Instance()->GetAvatarDraws();
  // The pass number is part of the search, so the index is not used on its own; without an entry
  // the position and level are worked out now.
  if (const SceneAvatarDraw* entry = draws.Find(m_dwDrawPass, m_nDrawEntry)) {
    // Filed in this pass: what it needs was taken then.
    x = entry->x + offsetX;
    y = entry->y + offsetY;
    level = entry->level;
  } else {
    float fx = 0, fy = 0;
    m_track.GetCurPos(fx, fy);
    x = int32_t(float(offsetX) + fx);
    y = int32_t(float(offsetY) + fy);
    level = GetAvatarDrawLevel();
  }
  const bool glow = m_nMouseOver != 0;
  if (glow)
    avatar->SetGlow(1);
  // The glow is on for this draw alone and is cleared right after, so it does not stay with the
  // avatar once the mouse has left.
  avatar->Draw(x, y, level, colour);
  if (glow)
    avatar->SetGlow(0);
  RD_CATCH("RoleCL::DrawAvatar")
}

int RoleCL::IsPointIn(int x, int y) {
  RD_TRY
  if (!GetShowAvater() || !m_avatar)
    return 0;
  float rx = 0, ry = 0;
  m_track.GetCurPos(rx, ry);
  // The avatar tests points relative to the role's feet: with the role at (500, 300), the map
  // point (510, 250) becomes (10, -50).
  return m_avatar->IsPointIn(int32_t(float(x) - rx), int32_t(float(y) - ry)) ? 1 : 0;
  RD_CATCH("RoleCL::IsPointIn")
}

// Uses the same visibility rule and feet-relative point as IsPointIn, but asks the avatar's
// HitTest, so a hidden role cannot be hit either way.
int RoleCL::HitTestAvatar(int x, int y) {
  RD_TRY
  if (!GetShowAvater() || !m_avatar)
    return 0;
  float rx = 0, ry = 0;
  m_track.GetCurPos(rx, ry);
  return m_avatar->HitTest(int32_t(float(x) - rx), int32_t(float(y) - ry)) ? 1 : 0;
  RD_CATCH("RoleCL::HitTestAvatar")
}
