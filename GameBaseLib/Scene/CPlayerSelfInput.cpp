// The local player's input: clicks choose targets, held buttons become
// steps in the frame update, keys pick up and hide, Alt with the left button
// aims.
#include <algorithm>
#include <vector>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Env/KeyStateSource.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "GameBaseLib/Terrain/MapJumpGraph.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "Platform/Window/VirtualKey.h"
#include "data/DBManager/DBManager.h"

namespace {

// Measured on the logic clock between accepted left presses. With the last one at 1000, a press at
// 1299 is ignored and one at 1300 counts.
constexpr uint32_t kClickGap = 300;
// The wait before the same character code acts again. OnChar keeps a separate stamp for each code,
// so one key does not hold back another.
constexpr uint32_t kCharRepeat = 1000;
constexpr int32_t kCharBackquote = 96;
constexpr int32_t kCharZ = 122;
// Win32 gives Ctrl+Z as this control character.
constexpr int32_t kCharCtrlZ = 26;
constexpr int32_t kShiftKeyCode = 16;
constexpr int32_t kCorpseSkill = 62;
// Added to the skill row's CD. With a CD of 1000, AltStrike still returns at 1050 elapsed and goes
// on at 1051.
constexpr uint32_t kAltStrikeMargin = 50;
constexpr int32_t kAltStrikeReach = 2;
// NPCs never turn away from the screen.
constexpr int32_t kNpcDirMin = 3;
// The clamp in OnLBtnDown pulls a direction outside 3 to 5 to the nearer end, so 0 becomes 3 and 7
// becomes 5.
constexpr int32_t kNpcDirMax = 5;

int32_t InputDir(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return GameUtilty::Instance().GetAttackDir(x1, y1, x2, y2);
}

} // namespace

// Tries the choices in a fixed order and stops at the first that fits: a role to interact with, an
// item underfoot, a role to attack, then a cell for the tool. Walking does not start here; it
// comes from DoLbtnHoldStep while the button stays held.
void CPlayerSelf::OnLBtnDown(int32_t, int32_t cellX, int32_t cellY) {
  RD_TRY
  m_markedRole.Reset();
  // Dropped before the click gap is tested, so even a press that comes too soon cancels the
  // current attack target.
  m_attackTarget.Reset();
  const uint32_t now = GetLogicClock();
  // Unsigned subtraction keeps the gap right when the clock wraps past its maximum.
  if (now - m_dwLastClick < kClickGap)
    return;
  // Set before the returns below, so a press on an NPC or an item also counts as held until
  // OnLBtnUp or ReleaseButtons clears it.
  m_nLeftHeld = 1;
  m_dwLastClick = now;
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<RoleCL> over = scene->GetMouseOverRole();
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  if (over && over->GetInteraction()) {
    if (over->GetRoleType() == kRoleTypeNpc) {
      // The direction runs from the NPC to the player, so the NPC turns to face whoever clicked
      // it, within the clamp.
      int32_t nx = 0, ny = 0;
      over->GetGrid(nx, ny);
      over->TurnTo(std::clamp(InputDir(nx, ny, cx, cy), kNpcDirMin, kNpcDirMax));
    }
    SelectNPC(over);
    return;
  }
  if (const GroundItemRecord* item = scene->GetHoveredItem())
    if (item->cellX == cx && item->cellY == cy && m_nMoving == 0) {
      // Reached only when the player stands still on the item's own cell; otherwise the press goes
      // on to the choices below.
      DoPickUpItem(0);
      return;
    }
  if (KeyDown(Wnd::kVkControl) || KeyDown(Wnd::kVkMenu))
    return;
  m_steps.clear();
  over = scene->GetMouseOverRole();
  if (over) {
    // A role that cannot be attacked ends the press here, so the tool is not used on the cell
    // behind it.
    if (!CanAttack(over.get()))
      return;
    // Shift counts only while the client is active. With m_nNeedShift at 1, a player is not
    // targeted without it; monsters are unaffected.
    const bool shift = ClientEnvCL::Instance().IsActive() && IsShiftDown();
    if (over->GetRoleType() == kRoleTypePlayer && !shift && m_nNeedShift == 1)
      return;
    m_attackTarget = over;
    return;
  }
  TerrainCL* terrain = scene->GetTerrain();
  if (terrain && IsItemOnRole(kToolItem) && terrain->GetCellFlag10(cellX, cellY)) {
    m_attackTarget = NewTargetPoint(cellX, cellY);
    m_nState = kStateIdle;
  }
  RD_CATCH("CPlayerSelf::OnLBtnDown")
}

// A release with Ctrl held also selects the role under the cursor. The selection has to be
// refreshed before DOSelectRole runs.
void CPlayerSelf::OnLBtnUp(int32_t, int32_t, int32_t) {
  RD_TRY
  m_nLeftHeld = 0;
  if (KeyDown(Wnd::kVkControl)) {
    SelectMouseOverRole();
    DOSelectRole();
  }
  RD_CATCH("CPlayerSelf::OnLBtnUp")
}

// The old selection goes first, so a release over an NPC or over empty ground leaves nothing
// selected.
void CPlayerSelf::SelectMouseOverRole() {
  m_selectedRole.Reset();
  RDSmartPtr<RoleCL> over = GameSence::Instance()->GetMouseOverRole();
  if (over && (over->GetRoleType() == kRoleTypeMonster || over->GetRoleType() == kRoleTypePlayer)) {
    over->SetSelectedFlag(1);
    m_selectedRole = over;
  }
}

void CPlayerSelf::OnRBtnDown() {
  RD_TRY
  if (KeyDown(Wnd::kVkControl)) {
    RDSmartPtr<RoleCL> over = GameSence::Instance()->GetMouseOverRole();
    // The type test must stay ahead of the cast below, because static_cast checks nothing at run
    // time.
    if (over && over->GetRoleType() == kRoleTypePlayer && over.get() != this)
      ShowOtherRoleEquimentReq(RDSmartPtr<CPlayer>(static_cast<CPlayer*>(over.get())));
    // A Ctrl press is an equipment request, so the button must not count as held and start a move.
    m_nRightHeld = 0;
    return;
  }
  m_steps.clear();
  m_nRightHeld = 1;
  RD_CATCH("CPlayerSelf::OnRBtnDown")
}

void CPlayerSelf::ReleaseButtons() {
  m_nLeftHeld = 0;
  m_nRightHeld = 0;
}

void CPlayerSelf::OnKeyUp(int32_t key) {
  // Releasing Shift drops a player target in this very frame.
  if (key == kShiftKeyCode)
    OnUpdate();
}

void CPlayerSelf::OnChar(int32_t code) {
  RD_TRY
  const uint32_t now = GetLogicClock();
  const bool ctrl = KeyDown(Wnd::kVkControl);
  // Ctrl+Z arrives as its control character.
  if (code == kCharCtrlZ && ctrl)
    code = kCharZ;
  // Looked up after Ctrl+Z has been mapped from 26 to 122, so both codes share one stamp. An
  // ignored repeat does not renew the stamp, so a key kept down acts again once the wait has
  // passed.
  auto stamp = m_keyRepeat.find(code);
  if (stamp != m_keyRepeat.end() && now - stamp->second < kCharRepeat)
    return;
  m_keyRepeat[code] = now;
  if (code == kCharBackquote) {
    DoPickUpItem(0);
  } else if (code == kCharZ && ctrl) {
    GameSence* scene = GameSence::Instance();
    scene->SetHideOtherPlayers(scene->GetHideOtherPlayers() ? 0 : 1);
  }
  RD_CATCH("CPlayerSelf::OnChar")
}

// Turns a held left button into one action. The old targets, steps and auto-move are dropped
// first, so whichever branch follows starts from an empty plan.
void CPlayerSelf::DoLbtnHoldStep(ITerrain* terrain, int32_t x, int32_t y) {
  RD_TRY
  RDSmartPtr<RoleCL> over = GameSence::Instance()->GetMouseOverRole();
  // While acting is not allowed, the avatar is held and the current targets and steps stay as they
  // are.
  if (!m_nActAllowed) {
    SetAvatarHold(1);
    return;
  }
  ClearTargets();
  m_markedRole.Reset();
  m_followTarget = 0;
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  m_steps.clear();
  ClearAutoMove();
  if (cx == x && cy == y && !over)
    return;
  if (over && over->GetRoleType() == kRoleTypeNpc)
    return;
  if (over && CanAttack(over.get())) {
    m_attackTarget = over;
    if (over->GetRoleType() == kRoleTypePlayer || over->GetRoleType() == kRoleTypeMonster)
      m_markedRole = over;
    int32_t tx = 0, ty = 0;
    over->GetGrid(tx, ty);
    // At distance 0 or 1 the attack starts at once; from 2 on the player first goes to the target.
    if (GameUtilty::Instance().GetGridDistance(cx, cy, tx, ty) <= 1)
      m_nState = kStateAttack;
    else
      GoToTarget(0);
    return;
  }
  if (over && over->GetInteraction())
    return;
  if (!IsItemOnRole(kToolItem) || !terrain) {
    DoLbtnClickTerrain(terrain, x, y);
    return;
  }
  const int32_t d = GameUtilty::Instance().GetGridDistance(cx, cy, x, y);
  // Captures by reference, so it must not outlive this call.
  auto workAdjacent = [&]() {
    ClearTargets();
    m_attackTarget = NewTargetPoint(x, y);
    SetState(kStateWork);
  };
  // A static block can only be worked from the next cell. A cell with flag 10 can also be
  // approached from 2 or more cells away, and at distance 0 nothing happens.
  if (d == 1 && terrain->IsStaticBlock(x, y)) {
    workAdjacent();
  } else if (terrain->GetCellFlag10(x, y)) {
    if (d == 1) {
      workAdjacent();
    } else if (d >= 2) {
      ClearTargets();
      m_attackTarget = NewTargetPoint(x, y);
      GoToTarget(1);
    }
  } else {
    DoLbtnClickTerrain(terrain, x, y);
  }
  RD_CATCH("CPlayerSelf::DoLbtnHoldStep")
}

// Attacks whatever is at the cursor. With no attackable role there, it strikes the neighbouring
// cell in the cursor's direction instead.
void CPlayerSelf::DoForceAttackStep(ITerrain* terrain, int32_t x, int32_t y) {
  RD_TRY
  StopTrack();
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<RoleCL> role = scene->GetMouseOverRole();
  if (!role)
    role = scene->GetRoleOnGrid(x, y);
  m_attackTarget = role;
  if (role && CanAttack(role.get())) {
    DoLbtnHoldStep(terrain, x, y);
    return;
  }
  // A swing at the air, toward the cursor.
  ClearTargets();
  const int32_t dir = CursorDir();
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  // The mask keeps the table index within 0 to 7.
  const GridPos step = GameUtilty::kDirOffsets[size_t(dir & 7)];
  const int32_t px = cx + step.x, py = cy + step.y;
  m_attackTarget = NewTargetPoint(px, py);
  if (!m_attackTarget)
    return;
  RDSmartPtr<RoleCL> there = scene->GetRoleOnGrid(px, py);
  // The swing itself aims at a point; a living role that happens to stand on that cell is
  // remembered separately.
  if (there && there->IsAlive())
    m_swingTarget = there;
  SetState(kStateAttack);
  RD_CATCH("CPlayerSelf::DoForceAttackStep")
}

void CPlayerSelf::DoRbtnHoldStep(int32_t x, int32_t y) {
  RD_TRY
  if (!m_nActAllowed) {
    SetAvatarHold(1);
    return;
  }
  // A step under way is finished first; the held button plans the next one afterwards.
  if (m_nMoving)
    return;
  m_steps.clear();
  ClearAutoMove();
  const int32_t dir = CursorDir();
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  const int32_t m = GameUtilty::Instance().GetGridDistance(cx, cy, x, y);
  // A neighbouring cell only makes the player move if a run is already going on; from a standstill
  // it makes the player turn.
  if (m > 1 || m_nState == kStateRun) {
    int32_t gx = x, gy = y;
    // A neighbour goal moves one cell on, so that a run does not stop at
    // every cell.
    if (m == 1) {
      // Running with the goal at (11, 10) and a cursor direction whose offset is (1, 0), the goal
      // becomes (12, 10), which leaves room for a two-cell run step.
      gx += GameUtilty::kDirOffsets[size_t(dir & 7)].x;
      gy += GameUtilty::kDirOffsets[size_t(dir & 7)].y;
    }
    MoveToCell(GameSence::Instance()->GetTerrain(), gx, gy);
    return;
  }
  SetState(kStateIdle);
  StopTrack();
  // The cursor on the player's own cell gives no direction, so 4 is used.
  FaceDir(cx == x && cy == y ? 4 : dir, true);
  RD_CATCH("CPlayerSelf::DoRbtnHoldStep")
}

void CPlayerSelf::AimProc() {
  RD_TRY
  ResetSkillAction();
  m_nMoving = 0;
  StopTrack();
  if (m_avatar && m_avatar->GetAction() != 0) {
    m_avatar->SetAction(0);
    m_avatar->SetDir(m_avatar->GetDir());
  }
  CursorCell(m_nAimX, m_nAimY);
  // The mark goes on the game's canvas.
  if (ICanvas* canvas = CoreGlobal::Instance().GetCanvas()) {
    int32_t w = 0, h = 0;
    // Without the texture, w and h stay 0 and the mark's offset is not corrected for its size.
    if (RDSmartPtr<ITexture> mark = canvas->GetTexture(kAimMarkImage)) {
      w = mark->GetWidth();
      h = mark->GetHeight();
    }
    float px = 0, py = 0;
    m_track.GetCurPos(px, py);
    // For a 40 by 20 mark and a player at (500, 300), the position passed is (520, 270).
    canvas->DrawImage(int32_t(px) - w / 2 + 40, int32_t(py) - h / 2 - 20, kAimMarkImage, 0);
  }
  AltStrike(m_nAimX, m_nAimY);
  RD_CATCH("CPlayerSelf::AimProc")
}

void CPlayerSelf::AltStrike(int32_t x, int32_t y) {
  RD_TRY
  const SkillRecord* row = CDBManager::Instance()->FindSkill(kCorpseSkill);
  if (!row)
    return;
  const uint32_t now = GetLogicClock();
  // The difference is taken in 32 bits, so a clock wrap does no harm, and only then widened for
  // the comparison.
  if (int64_t(now - m_dwLastAltStrike) <= int64_t(row->CD) + kAltStrikeMargin || m_nMoving != 0)
    return;
  int32_t cx = 0, cy = 0;
  OwnCell(cx, cy);
  // The player turns toward the aim even when there is nothing to strike.
  if (cx != x || cy != y)
    FaceDir(InputDir(cx, cy, x, y), false);
  RDSmartPtr<RoleCL> over = GameSence::Instance()->GetMouseOverRole();
  if (over && over.get() != this && IsInReach(over.get(), kAltStrikeReach) && over->GetDeadHandling()) {
    SpellOnRole(kCorpseSkill, over->GetID());
    // The stamps are set only after a cast, so aiming at nothing does not start the wait again.
    m_dwAltLockStart = now;
    m_nAltLockLength = row->ClientStiffCD;
    m_dwLastAltStrike = now;
  }
  RD_CATCH("CPlayerSelf::AltStrike")
}

void CPlayerSelf::SelectNpcByTableId(int32_t id) {
  RD_TRY
  // Chosen first: the hook may change the scene's lists.
  std::vector<RDSmartPtr<RoleCL>> chosen;
  // Each NPC with this id is taken, not just the first. The smart pointers keep the chosen roles
  // alive while SelectNPC runs.
  for (const RDSmartPtr<CNpc>& npc : GameSence::Instance()->GetNpcList())
    if (npc && int64_t(npc->GetMonsterID()) == int64_t(id))
      chosen.emplace_back(npc.get());
  for (const RDSmartPtr<RoleCL>& npc : chosen)
    SelectNPC(npc);
  RD_CATCH("CPlayerSelf::SelectNpcByTableId")
}
