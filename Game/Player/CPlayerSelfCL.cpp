/*
 * Paces the local player's move and spell requests through one channel and decides when he may
 * walk automatically. A send method either hands its record straight to Sent or copies it into
 * m_delayed through Queue. Sent notes the request in m_pendingAcks, and while that list holds
 * anything no further paced request leaves; OnMoveAck takes an answered move out again. OnUpdate
 * sets the act-allowed flag from the channel's state and lets DispatchDelayed release at most one
 * queued request. Turn requests bypass the channel.
 */
#include "Game/Player/CPlayerSelfCL.h"

#include <algorithm>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/DebugPrintf.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "Platform/Os/Tick.h"

CPlayerSelfCL::CPlayerSelfCL(ICanvas* canvas) : CPlayerSelf(canvas) {
  // Until the world computes the step from the move speed.
  m_nWalkStepTime = kInitialStepTime;
}

CPlayerSelfCL::~CPlayerSelfCL() = default;

// A negative step time counts as 0; cast directly it would become a gap of weeks.
uint32_t CPlayerSelfCL::StepTime() const { return uint32_t(std::max(m_nWalkStepTime, 0)); }

uint32_t CPlayerSelfCL::SpellGap() const {
  // Summed in 64 bits so the margin cannot overflow before the clamp. An interval of 800 gives 820
  // ms, and no property record gives 20.
  const int64_t speed = m_property ? m_property->GetProp().attackInterval : 0;
  return uint32_t(std::clamp<int64_t>(speed + kSpellGapMargin, 0, INT32_MAX));
}

uint32_t CPlayerSelfCL::GapBefore(uint32_t kind) const {
  if (m_nLastKind == 0)
    return 0;
  // The same kind again waits the gap fixed when the last one was sent, so a later speed change
  // does not alter it.
  if (uint32_t(m_nLastKind) == kind)
    return m_dwRequiredGap;
  if (kind == kKindMove)
    return uint32_t(std::clamp<int64_t>(int64_t(GetEffectiveAttackPause()) + kSpellGapMargin, 0, INT32_MAX));
  return StepTime();
}

bool CPlayerSelfCL::MaySendNow(uint32_t kind, uint32_t now) const {
  // The unsigned difference stays right when the tick wraps. A non-empty queue also refuses, so a
  // new request cannot overtake those waiting.
  return now - m_dwLastSend >= GapBefore(kind) && m_delayed.empty() && m_pendingAcks.empty();
}

void CPlayerSelfCL::Queue(uint32_t kind, uint32_t gap, uint32_t interval, uint32_t serial, const void* record,
                          size_t size, bool addLateness) {
  DelayedRequest entry;
  entry.kind = kind;
  // Due ticks chain: each entry is timed from the one queued before it, and only the first from
  // the last send.
  const uint32_t base = m_delayed.empty() ? m_dwLastSend : m_delayed.back().due;
  // The lateness is zero or negative, and adding it as unsigned subtracts it. A move due at 1600
  // but sent at 1630 leaves -30, so with a 600 ms gap the next is due at 1630 - 30 + 600 = 2200,
  // and the delay does not build up.
  entry.due = base + (addLateness ? uint32_t(m_nLateness) : 0u) + gap;
  entry.interval = interval;
  entry.serial = serial;
  // Copied because the caller's record may be a local that is gone before the entry leaves.
  entry.record.assign(static_cast<const uint8_t*>(record), static_cast<const uint8_t*>(record) + size);
  m_delayed.push_back(std::move(entry));
}

void CPlayerSelfCL::Sent(uint32_t kind, uint32_t serial, const void* record, uint32_t now) {
  m_pendingAcks.push_back({kind, serial});
  CNetMgr::GetInstance()->SendPkg(record);
  m_nLastKind = int32_t(kind);
  m_dwLastSend = now;
  m_dwRequiredGap = kind == kKindMove ? StepTime() : SpellGap();
}

void CPlayerSelfCL::MarkBusyIfTwoPending() {
  if (m_pendingAcks.size() >= 2)
    MarkBusy();
}

void CPlayerSelfCL::MarkBusy() {
  m_nActAllowed = 0;
  // The world's watchdog measures from the start of the busy period.
  if (m_nAnswerWatch != 0) {
    // Clearing the flag keeps later calls in the same busy period from moving the start tick,
    // which would put the watchdog off each frame. OnUpdate sets it again once the channel is
    // free.
    m_dwAnswerWatch = Os::GetTickCount();
    m_nAnswerWatch = 0;
  }
}

void CPlayerSelfCL::SendMoveReqToServer(int32_t x, int32_t y, int32_t mode) {
  RD_TRY
  const uint32_t now = Os::GetTickCount();
  CClientGS::MoveReq request{};
  request.stepFlag = mode == 0 ? 1 : 0;
  request.cellX = uint16_t(x);
  request.cellY = uint16_t(y);
  request.tick = now;
  if (MaySendNow(kKindMove, now)) {
    // A move sent at once owes nothing to an earlier late one.
    m_nLateness = 0;
    Sent(kKindMove, now, &request, now);
  } else {
    Queue(kKindMove, GapBefore(kKindMove), StepTime(), now, &request, sizeof(request), true);
  }
  MarkBusyIfTwoPending();
  RD_CATCH("CPlayerSelfCL::SendMoveReqToServer")
}

void CPlayerSelfCL::SendSpellBytes(const void* record, size_t size, uint32_t serial) {
  RD_TRY
  const uint32_t now = Os::GetTickCount();
  if (MaySendNow(kKindSpell, now))
    Sent(kKindSpell, serial, record, now);
  else
    Queue(kKindSpell, GapBefore(kKindSpell), SpellGap(), serial, record, size, false);
  MarkBusyIfTwoPending();
  RD_CATCH("CPlayerSelfCL::SendSpellRequest")
}

void CPlayerSelfCL::OnMoveAck(int32_t x, int32_t y, int32_t mode, int32_t serial, int32_t ok) {
  RD_TRY
  m_dwLastMoveAck = Os::GetTickCount();
  CPlayerSelf::OnMoveAck(x, y, mode, serial, ok);
  const auto match = std::find_if(m_pendingAcks.begin(), m_pendingAcks.end(), [serial](const PendingAck& p) {
    // The kind must match too, since a spell's serial may equal a move's tick.
    return p.kind == kKindMove && p.serial == uint32_t(serial);
  });
  if (match != m_pendingAcks.end())
    m_pendingAcks.erase(match);
  if (!ok)
    BackToServerPos();
  RD_CATCH("CPlayerSelfCL::OnMoveAck")
}

int CPlayerSelfCL::DOEndMove() {
  RD_TRY
  if (ChannelBusy()) {
    // The base end of the move is put off, not dropped: the hold stays on until a call finds the
    // channel free.
    SetAvatarHold(1);
    return 0;
  }
  SetAvatarHold(0);
  return CPlayerSelf::DOEndMove();
  RD_CATCH("CPlayerSelfCL::DOEndMove")
}

void CPlayerSelfCL::SendTrunDir2Sever(int32_t dir) {
  RD_TRY
  CClientGS::TurnReq request{};
  request.direction = uint8_t(dir);
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("CPlayerSelfCL::SendTrunDir2Sever")
}

void CPlayerSelfCL::ClearMoveReqList() {
  RD_TRY
  OutputDebugText("ClearMoveReqList\n");
  // Lets the player act at once instead of at the next update. The last kind and send tick stay,
  // so the next request is still paced.
  m_nActAllowed = 1;
  m_pendingAcks.clear();
  m_delayed.clear();
  RD_CATCH("CPlayerSelfCL::ClearMoveReqList")
}

void CPlayerSelfCL::ResetTargets() {
  RD_TRY
  m_selectedRole.Reset();
  m_skillTarget.Reset();
  m_attackTarget.Reset();
  m_swingTarget.Reset();
  m_markedRole.Reset();
  m_autoBattleTarget.Reset();
  RD_CATCH("CPlayerSelfCL::ResetTargets")
}

bool CPlayerSelfCL::IsOverweight() const {
  // The property record's carried weight and the most it may be.
  constexpr int kBagWeightAttribute = 20;
  constexpr int kBagWeightMaxAttribute = 21;
  const SRoleProp* prop = m_property ? &m_property->GetProp() : nullptr;
  // Carrying exactly the maximum is allowed, and without a property record the answer is false.
  return prop && prop->attributes[kBagWeightAttribute] > prop->attributes[kBagWeightMaxAttribute];
}

bool CPlayerSelfCL::MayWalkAutomatically() {
  constexpr int kLevelAttribute = 0;
  if (IsOverweight() || !IsAlive() || GetAbilityFlag(1) == 0 || IsStalling() || !m_property)
    return false;
  return m_property->GetProp().attributes[kLevelAttribute] >= ClientEnvCL::Instance().autoWalkMinLevel;
}

void CPlayerSelfCL::SetAutoMove(int32_t id, int32_t x, int32_t y) {
  RD_TRY
  int32_t pendingX = -1, pendingY = -1, pendingId = -1;
  GetResumeTarget(pendingX, pendingY, pendingId);
  // Both coordinates at -1 mean no walk is pending.
  if (pendingX != -1 || pendingY != -1)
    return;
  if (!MayWalkAutomatically()) {
    Seams::WindowManager().Tools_AddTempSystemInfo(
        IsOverweight() ? "包裹超负重不能自动寻路" : "人物当前状态不能自动寻路", 0xFFFFFFFF, 0xFFD10108);
    return;
  }
  // The world plans the path from the resume target once the step under
  // way ends; a held target would have the player approach it instead.
  ClearPath();
  SetResumeTarget(x, y, id);
  m_skillTarget.Reset();
  m_selectedRole.Reset();
  m_attackTarget.Reset();
  RD_CATCH("CPlayerSelfCL::SetAutoMove")
}

void CPlayerSelfCL::ResetTargetsAndRequests() {
  RD_TRY
  ResetTargets();
  m_pendingAcks.clear();
  m_delayed.clear();
  RD_CATCH("CPlayerSelfCL::ResetTargetsAndRequests")
}

void CPlayerSelfCL::DispatchDelayed() {
  // Waiting for the pending answer keeps queued requests from piling up at the server.
  if (m_delayed.empty() || !m_pendingAcks.empty())
    return;
  const uint32_t now = Os::GetTickCount();
  for (auto it = m_delayed.begin(); it != m_delayed.end(); ++it) {
    if (it->kind != kKindMove && it->kind != kKindSpell)
      return;
    // Signed: a due tick a little behind now has passed, across the wrap.
    if (int32_t(now - it->due) < 0)
      continue;
    // Moved out before the erase, which invalidates the iterator; the loop must therefore end with
    // the return below.
    DelayedRequest entry = std::move(*it);
    m_delayed.erase(it);
    if (entry.kind == kKindMove)
      m_nLateness = int32_t(entry.due - now);
    Sent(entry.kind, entry.serial, entry.record.data(), now);
    // The rest are timed afresh from this send, each by its own interval, so entries that were
    // also overdue do not leave in a burst. Sent at 5000, an entry with interval 600 becomes due
    // at 5600.
    for (DelayedRequest& left : m_delayed)
      left.due = now + left.interval;
    return;
  }
}

void CPlayerSelfCL::OnUpdate() {
  RD_TRY
  AutoBattleStep();
  // Read after the battle step, so any request that step leads to counts, but before the dispatch:
  // a request released below makes the channel busy only from the next update.
  const bool busy = ChannelBusy();
  if (busy) {
    MarkBusy();
  } else {
    m_nActAllowed = 1;
    m_nAnswerWatch = 1;
    // Restamped on every free frame, so the watch never holds an old tick when a busy period
    // begins.
    m_dwAnswerWatch = Os::GetTickCount();
  }
  DispatchDelayed();
  // With the channel free: the potions, the automatic skills, then the
  // pick-up.
  if (!busy) {
    AutoUseProtectItems();
    AutoSkills();
    AutoPickUpItems();
  }
  CPlayerSelf::OnUpdate();
  RD_CATCH("CPlayerSelfCL::OnUpdate")
}
