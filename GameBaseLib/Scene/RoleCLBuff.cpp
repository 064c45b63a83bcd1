// The timed states the server puts on a role: the buff list, what a Buff
// row does to the role while it lasts (ability flags, knock-back, rush,
// translucent, tinted and grey drawing, its effect, the appearance) and the
// delayed end of knock-back and rush.
#include <algorithm>
#include <array>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/RoleCL.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "data/DBManager/DBManager.h"

namespace {

// These codes are compared with the attribute pairs of a Buff row. The four blocking ones count
// with the value -1, the translucent, knock-back and rush ones with the value 1, and the
// appearance code is looked for in the first attribute only, whatever its value.
constexpr int32_t kAttBlockAbility1 = 126;
constexpr int32_t kAttBlockAbility2 = 127;
constexpr int32_t kAttBlockTurning = 128;
constexpr int32_t kAttBlockAbility5 = 130;
constexpr int32_t kAttTranslucentA = 149;
constexpr int32_t kAttTranslucentB = 135;
constexpr int32_t kAttKnockBack = 138;
constexpr int32_t kAttRush = 137;
constexpr int32_t kAttAppearance = 210;
constexpr uint32_t kBuffEndDelay = 200;
// EndBuffState leaves this buff in the list; it goes only when DoDestoryBuff is called for it by
// another way.
constexpr uint32_t kBuffKeptUntilCleared = 71;
constexpr uint8_t kGreyTint = 255;
// Indexed by ChangeColor 1 to 5. Entry 0 is the untinted white that comes back when a tinting buff
// is removed.
constexpr uint32_t kRoleColours[] = {0xFFFFFFFFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF48D0FFu, 0xFFC679E8u, 0xFFFFCA1Au};
constexpr float kRushSpeedRate = 1.5f;

const BuffRecord* BuffRowOf(uint32_t buffId) {
  DBTable* table = CDBManager::Instance()->GetBuffTable();
  // The table is keyed by the low 16 bits, while the buff list compares the whole word: 0x00010021
  // finds row 33 but is a different list entry from 33.
  return table ? table->FindByKey<BuffRecord>(buffId & 0xFFFFu) : nullptr;
}

// The row's ten attribute pairs.
struct BuffPair {
  int32_t att;
  int32_t value;
};
std::array<BuffPair, 10> BuffPairsOf(const BuffRecord& r) {
  return {{{r.Att1, r.AttValue1},
           {r.Att2, r.AttValue2},
           {r.Att3, r.AttValue3},
           {r.Att4, r.AttValue4},
           {r.Att5, r.AttValue5},
           {r.Att6, r.AttValue6},
           {r.Att7, r.AttValue7},
           {r.Att8, r.AttValue8},
           {r.Att9, r.AttValue9},
           {r.Att10, r.AttValue10}}};
}

// A row that changes the role's appearance.
bool ChangesAppearance(const BuffRecord& row) { return row.Avatar != 0 || row.Att1 == kAttAppearance; }

// The appearance an appearance buff gives: the row's own, else the id the
// server sent with the buff (kept in the role's entry, never in the table:
// two roles may wear different looks of one buff).
uint16_t AppearanceOf(const BuffRecord& row, const RoleBuffEntry& entry) {
  return row.Avatar != 0 ? row.Avatar : uint16_t(entry.words[6] & 0xFFFFu);
}

// Word 7 is the high half and word 6 the low half: 1 and 5 give 0x100000005. For an appearance
// buff, word 6 can carry the look instead.
uint64_t BuffSourceOf(const RoleBuffEntry& entry) { return uint64_t(entry.words[7]) << 32 | entry.words[6]; }

} // namespace

bool RoleCL::CheckIsOneTypeBuff(const BuffRecord* row, int32_t attribute) {
  RD_TRY
  if (!row)
    return false;
  // The attribute may stand in any of the ten pairs, but it counts only with the value 1.
  for (const BuffPair& pair : BuffPairsOf(*row))
    if (pair.att == attribute && pair.value == 1)
      return true;
  return false;
  RD_CATCH("RoleCL::CheckIsOneTypeBuff")
}

void RoleCL::CheckBuffState(bool adding, const BuffRecord* row) {
  RD_TRY
  if (!row)
    return;
  for (const BuffPair& pair : BuffPairsOf(*row)) {
    // Only -1 blocks an ability. A pair of 128 and -1 lowers flag 3 when the buff is added and
    // raises it when the buff is removed.
    if (pair.value != -1)
      continue;
    switch (pair.att) {
    case kAttBlockAbility1: SetAbilityFlag(1, !adding); break;
    case kAttBlockAbility2: SetAbilityFlag(2, !adding); break;
    case kAttBlockTurning: SetAbilityFlag(3, !adding); break;
    case kAttBlockAbility5: SetAbilityFlag(5, !adding); break;
    default: break;
    }
  }
  RD_CATCH("RoleCL::CheckBuffState")
}

// Two independent flags feed one drawing switch, so the end of one kind does not make the role
// solid while the other is still set.
void RoleCL::UpdateTranslucent() {
  if (m_avatar)
    m_avatar->SetTranslucent(m_nTranslucentA || m_nTranslucentB ? 1 : 0);
}

void RoleCL::AddBuffState(RoleBuffEntry message) {
  RD_TRY
  const uint32_t now = GetLogicClock();
  // Word 3 is overwritten with the local clock, so it holds the time the buff arrived here.
  message.words[3] = now;
  const auto listed = std::find_if(m_buffs.begin(), m_buffs.end(),
                                   [&](const RoleBuffEntry& e) { return e.words[0] == message.words[0]; });
  const bool known = listed != m_buffs.end();
  // Kept as an index because an iterator would not survive a reallocation of the list.
  const size_t listedAt = size_t(listed - m_buffs.begin());
  // Must run before the entry is added: it counts an appearance buff only if HasBuff does not find
  // it yet.
  OnAddMessageBuffState(message);
  const BuffRecord* row = BuffRowOf(message.words[0]);
  if (!known) {
    // Listed even when the table has no row for it, so HasBuff still reports it; it just has no
    // effect on the role.
    m_buffs.push_back(message);
    if (!row)
      return;
    CheckBuffState(true, row);
    if (CheckIsOneTypeBuff(row, kAttTranslucentA)) {
      m_nTranslucentA = 1;
      UpdateTranslucent();
    }
    if (CheckIsOneTypeBuff(row, kAttKnockBack)) {
      // The role is turned by its own cell and its source's cell. If the source is not in the
      // scene, the knock-back still happens, only without the turn.
      if (RDSmartPtr<RoleCL> source = GameSence::Instance()->GetRoleByID(BuffSourceOf(message))) {
        float x = 0, y = 0, sx = 0, sy = 0;
        m_track.GetCurPos(x, y);
        source->GetMoveTrack()->GetCurPos(sx, sy);
        TurnTo(GameUtilty::Instance().GetAttackDir(int32_t(x / 64.0f), int32_t(y / 32.0f), int32_t(sx / 64.0f),
                                                   int32_t(sy / 32.0f)));
      }
      SetAttackBackState();
    }
    if (CheckIsOneTypeBuff(row, kAttRush)) {
      m_nRushing = 1;
      SetState(kStateRush);
      SetAvatarSpeedRate(kRushSpeedRate);
      SetRushState();
    }
    if (CheckIsOneTypeBuff(row, kAttTranslucentB)) {
      m_nTranslucentB = 1;
      UpdateTranslucent();
    }
    if (row->ChangeColor >= 1 && row->ChangeColor <= 5)
      m_dwColour = kRoleColours[row->ChangeColor];
    else if (row->ChangeColor == kGreyTint)
      m_nGrey = 1;
  } else {
    // A buff already listed only gets new words 1 to 3. Its flags and states were applied when it
    // was first added and are not applied twice.
    RoleBuffEntry& entry = m_buffs[listedAt];
    entry.words[1] = message.words[1];
    entry.words[2] = message.words[2];
    entry.words[3] = now;
  }
  // A refreshed buff starts its effect again.
  if (row && row->MagicEffect != 0) {
    // Running effects are stored by effect id, not by buff id, so the old instance is deleted
    // before a new one takes its place in the map.
    const uint32_t effect = uint32_t(row->MagicEffect);
    if (const auto it = m_buffMagics.find(effect); it != m_buffMagics.end()) {
      SceneMagic::DelMagic(it->second);
      m_buffMagics.erase(it);
    }
    // An instance of 0 is not stored, so there is nothing to delete for it later.
    if (const uint32_t instance = SceneMagic::AddMagicToRole(m_pCanvas, effect, this))
      m_buffMagics[effect] = instance;
  }
  RD_CATCH("RoleCL::AddBuffState")
}

void RoleCL::EndBuffState(const RoleBuffEntry& message) {
  RD_TRY
  const uint32_t id = message.words[0];
  if (const BuffRecord* row = BuffRowOf(id)) {
    if (CheckIsOneTypeBuff(row, kAttTranslucentA)) {
      m_nTranslucentA = 0;
      UpdateTranslucent();
    }
    if (CheckIsOneTypeBuff(row, kAttKnockBack)) {
      // Knock-back and rush end late: the buff stays listed, with its flags in force, until
      // UpdataDelayDestoryBuff passes it to DoDestoryBuff together with the kind to cancel.
      m_delayedBuffEnds.push_back({id, uint32_t(kAttKnockBack), kBuffEndDelay, GetLogicClock()});
      return;
    }
    if (CheckIsOneTypeBuff(row, kAttRush)) {
      m_delayedBuffEnds.push_back({id, uint32_t(kAttRush), kBuffEndDelay, GetLogicClock()});
      return;
    }
    if (CheckIsOneTypeBuff(row, kAttTranslucentB)) {
      m_nTranslucentB = 0;
      UpdateTranslucent();
    }
  }
  if (id != kBuffKeptUntilCleared)
    DoDestoryBuff(id, 0);
  RD_CATCH("RoleCL::EndBuffState")
}

void RoleCL::UpdataDelayDestoryBuff() {
  RD_TRY
  const uint32_t now = GetLogicClock();
  for (size_t i = 0; i < m_delayedBuffEnds.size();) {
    const RoleDelayedBuffEnd end = m_delayedBuffEnds[i];
    // The end comes only after more than the delay has passed: stamped at 1000 with a delay of
    // 200, it still waits at 1200 and runs at 1201.
    if (now - end.stamp <= end.delay) {
      ++i;
      continue;
    }
    // The entry was copied, so it can be erased before it is acted on. The index is not advanced,
    // as the next entry has moved into this place.
    m_delayedBuffEnds.erase(m_delayedBuffEnds.begin() + std::ptrdiff_t(i));
    DoDestoryBuff(end.buffId, end.kind);
  }
  RD_CATCH("RoleCL::UpdataDelayDestoryBuff")
}

// The kind is the attribute code whose state is to be cancelled; 0 cancels none and only removes
// the buff.
void RoleCL::DoDestoryBuff(uint32_t buffId, uint32_t kind) {
  RD_TRY
  if (kind == uint32_t(kAttKnockBack))
    CancleAttackBackState();
  else if (kind == uint32_t(kAttRush))
    CancleRushState();
  // Runs while the buff is still listed, because it lowers the appearance count only if HasBuff
  // finds it.
  OnDestoryMessageBuffState(buffId);
  for (size_t i = 0; i < m_buffs.size();) {
    if (m_buffs[i].words[0] != buffId) {
      ++i;
      continue;
    }
    m_buffs.erase(m_buffs.begin() + std::ptrdiff_t(i));
    const BuffRecord* row = BuffRowOf(buffId);
    // Without a row there is nothing to undo, but the entry has already been taken off the list.
    if (!row)
      continue;
    CheckBuffState(false, row);
    if (row->MagicEffect != 0)
      if (const auto it = m_buffMagics.find(uint32_t(row->MagicEffect)); it != m_buffMagics.end()) {
        SceneMagic::DelMagic(it->second);
        m_buffMagics.erase(it);
      }
    if (row->DisappearEffect != 0)
      SceneMagic::AddMagicToRole(m_pCanvas, uint32_t(row->DisappearEffect), this);
    // The entry is gone by now, so IsMagicShieldOnRole no longer counts this buff and tells
    // whether another shield remains.
    if (row->ImmShield != 0)
      OnShieldEnd();
    if (row->ChangeColor >= 1 && row->ChangeColor <= 5)
      m_dwColour = kRoleColours[0];
    else if (row->ChangeColor == kGreyTint)
      m_nGrey = 0;
  }
  // What the buffs that remain do stays in force.
  for (const RoleBuffEntry& buff : m_buffs) {
    const BuffRecord* row = BuffRowOf(buff.words[0]);
    if (!row)
      continue;
    // The tint was reset to white above, so it is taken from the buffs that are left; with several
    // tints, the last in the list wins.
    if (row->ChangeColor >= 1 && row->ChangeColor <= 5)
      m_dwColour = kRoleColours[row->ChangeColor];
    // Removing a buff raises its flags without regard to the others. If two buffs block turning
    // and one ends, flag 3 goes up and is lowered again here.
    CheckBuffState(true, row);
  }
  RD_CATCH("RoleCL::DoDestoryBuff")
}

// The row is returned whether or not the appearance changed, and is null only when the table has
// none for the id.
const BuffRecord* RoleCL::OnAddMessageBuffState(const RoleBuffEntry& message) {
  RD_TRY
  const BuffRecord* row = BuffRowOf(message.words[0]);
  if (!row || !m_avatar || !ChangesAppearance(*row))
    return row;
  // A refreshed buff is already listed and must not be counted again, since its end lowers the
  // count only once.
  if (!HasBuff(message.words[0]))
    ++m_nAvatarBuffCount;
  m_wAvatarBuffId = AppearanceOf(*row, message);
  UpdateAvatarBuffProperty();
  return row;
  RD_CATCH("RoleCL::OnAddMessageBuffState")
}

const BuffRecord* RoleCL::OnDestoryMessageBuffState(uint32_t buffId) {
  RD_TRY
  const BuffRecord* row = BuffRowOf(buffId);
  if (!row || !m_avatar || !ChangesAppearance(*row))
    return row;
  // An id that is not on the role leaves the count alone, so a repeated end cannot lower it twice.
  if (HasBuff(buffId))
    --m_nAvatarBuffCount;
  m_wAvatarBuffId = 0;
  if (m_nAvatarBuffCount > 0) {
    // The latest other appearance buff still on the role shows.
    for (auto it = m_buffs.rbegin(); it != m_buffs.rend(); ++it) {
      // The ending buff is still in the list at this point and would otherwise be chosen as its
      // own successor.
      if (it->words[0] == buffId)
        continue;
      const BuffRecord* other = BuffRowOf(it->words[0]);
      if (other && ChangesAppearance(*other)) {
        m_wAvatarBuffId = AppearanceOf(*other, *it);
        break;
      }
    }
  }
  UpdateAvatarBuffProperty();
  return row;
  RD_CATCH("RoleCL::OnDestoryMessageBuffState")
}

// Works from the current list on every call, so there is no shield counter to keep in step with
// adding and removing.
bool RoleCL::IsMagicShieldOnRole() {
  RD_TRY
  for (const RoleBuffEntry& buff : m_buffs)
    if (const BuffRecord* row = BuffRowOf(buff.words[0]); row && row->ImmShield != 0)
      return true;
  return false;
  RD_CATCH("RoleCL::IsMagicShieldOnRole")
}

// Compares the whole first word, without the 16-bit cut that the table lookup makes.
bool RoleCL::HasBuff(uint32_t buffId) const {
  return std::any_of(m_buffs.begin(), m_buffs.end(), [buffId](const RoleBuffEntry& e) { return e.words[0] == buffId; });
}

// One listed id of the four is enough, and the table is not consulted.
bool RoleCL::HasBuffOfSetA() const { return HasBuff(33) || HasBuff(34) || HasBuff(35) || HasBuff(102); }

bool RoleCL::HasBuffOfSetB() const { return HasBuff(36) || HasBuff(37) || HasBuff(38) || HasBuff(103); }
