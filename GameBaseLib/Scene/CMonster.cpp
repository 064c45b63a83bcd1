/*
 * Runs a monster from one update to the next: a state number picks a proc, which drives the action
 * and the track and chooses the state that follows. The server's words arrive between updates
 * through OnMoveAckNtf, BeAttack and ClearAlive, and change the state, the track or the death
 * stamp that the procs read. A finished swing, cast or hurt leads to idle or to a walk back to the
 * server's cell. After ClearAlive the stamp holds an idle monster upright until OnUpdate has
 * released its cell and buffs, and then the fall begins. Drawing and picking share one picture id
 * formula and the track's current position.
 */
#include "GameBaseLib/Scene/CMonster.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/DebugPrintf.h"
#include "Core/Util/LogicClock.h"
#include "Core/Util/SaturatingCast.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/ModelSelectRange.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/RoleRecords.h"

namespace {

// These numbers are also the thousands of a picture id, so they must match the numbering of the
// pictures as well as the actions passed to SetCurAction.
constexpr int32_t kMonsterStand = 0;
constexpr int32_t kMonsterWalk = 2;
constexpr int32_t kMonsterHurt = 3;
constexpr int32_t kMonsterDie = 4;
constexpr int32_t kMonsterAttack = 6;
// A hurt monster this close to its reported cell stays where it is.
constexpr int64_t kHurtSlack = 5;
// The health bar: its frame, and the fill clipped to the health left, 94
// pixels over the feet.
constexpr uint32_t kHealthFill = 1900120000;
constexpr uint32_t kHealthFrame = 1900120001;
constexpr int32_t kHealthBarRise = 94;
// The name stands no higher than this over the feet.
constexpr int32_t kNameRise = 45;
// Basic setting switches read here.
constexpr size_t kShowDisguisedNames = 0;
constexpr size_t kShowMonsterHealth = 8;
// Name colours by the server's colour word; buffs 72-74 and 75-77 colour
// the name over it.
constexpr uint32_t kNameColours[8] = {0xFFFFFFFFu, 0xFF00FFFFu, 0xFF00B7D4u, 0xFF0086C8u,
                                      0xFF6D6DCDu, 0xFF4B4BE3u, 0xFF0033FFu, 0xFF0008C5u};
constexpr uint32_t kYellowBuffColour = 0xFFFCDC04u;
constexpr uint32_t kRedBuffColour = 0xFFF04140u;

// The picture id of a part's frame: part x 100000 + action x 1000 +
// direction x 100 + frame, wrapped to 32 bits as the canvas keys them.
uint32_t MonsterPictureId(int64_t part, int64_t action, int64_t direction, int64_t frame) {
  // Part 12, action 4, direction 3, frame 5 gives 1204305. The sum is made in 64 bits, so a large
  // part wraps instead of overflowing a signed number: part 42950 alone gives 4295000000, which
  // becomes 32704.
  return uint32_t(uint64_t(part * 100000 + action * 1000 + direction * 100 + frame));
}

// A switch beyond the end of the settings list reads as off, so a short list needs no check by the
// caller.
bool BasicSwitch(size_t index) {
  const std::vector<bool>& switches = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
  return index < switches.size() && switches[index];
}

} // namespace

CMonster::CMonster(ICanvas* canvas) : RoleCL(canvas, AvatarDrawOrder::Instance()) {
  RD_TRY
  m_nRoleType = kRoleTypeMonster;
  m_nState = kStateIdle;
  m_nBaseMoveDuration = kMoveInterval;
  // The starting interval goes to the property, its record and the track alike; MoveProc later
  // copies the property's value to the track, so the two must agree from the start.
  if (m_property) {
    m_property->SetMoveInterval(kMoveInterval);
    m_property->GetProp().moveInterval = kMoveInterval;
  }
  m_track.SetCellTime(float(kMoveInterval));
  RD_CATCH("CMonster::CMonster")
}

CMonster::~CMonster() = default;

// The row is looked up at each call and not kept, so a new id takes effect at once. Null is an
// ordinary answer, and callers must test for it.
const MonsterRecord* CMonster::MonsterRow() const {
  DBTable* table = CDBManager::Instance()->GetMonsterTable();
  return table ? table->FindByKey<MonsterRecord>(m_nMonsterId) : nullptr;
}

// While the stamp is not 0, IdleProc keeps the dead monster standing. OnUpdate sets it back to 0
// after kCorpseHold, and that lets the fall start.
void CMonster::ClearAlive() {
  // 0 means "no death": a death at logic time 0 is stamped 1.
  m_dwDeathStamp = GetLogicClock();
  if (m_dwDeathStamp == 0)
    m_dwDeathStamp = 1;
  SetAlive(0);
}

// Any other Direction, or a missing row, leaves the facing as it was.
void CMonster::SetDir(int32_t d) {
  RD_TRY
  if (const MonsterRecord* row = MonsterRow(); row && row->Direction == 8)
    RoleCL::SetDir(d);
  RD_CATCH("CMonster::SetDir")
}

void CMonster::TurnTo(int32_t d) {
  RD_TRY
  if (GetAbilityFlag(3))
    if (const MonsterRecord* row = MonsterRow(); row && row->Direction == 8)
      RoleCL::SetDir(d);
  RD_CATCH("CMonster::TurnTo")
}

void CMonster::OnUpdate() {
  RD_TRY
  // The corpse lets go of its cell and its buffs a little after death.
  if (m_dwDeathStamp != 0 && GetLogicClock() - m_dwDeathStamp > kCorpseHold) {
    ClearTakeGrid();
    ClearBuff();
    // Clearing the stamp makes the release happen once per death. It comes before the switch, so
    // an idle corpse starts to fall in this same update.
    m_dwDeathStamp = 0;
  }
  // One state is served per update. A state set inside a proc waits for the next update, unless
  // the proc calls the next one itself as IdleProc does with DieProc.
  switch (m_nState) {
  case kStateIdle: IdleProc(); break;
  case kStateNpcAction: IdleShowProc(); break;
  case kStateRun: MoveProc(); break;
  case kStateAttack: AttackProc(); break;
  case kStateDamage: DamageProc(); break;
  case kStateDie: DieProc(); break;
  case kStateSkill: SkillProc(); break;
  case kStateAttackBack: AttactBackProc(); break;
  case kStateSkillWait: SkillWaitProc(); break;
  default: break;
  }
  RoleCL::OnUpdate();
  RD_CATCH("CMonster::OnUpdate")
}

void CMonster::IdleProc() {
  RD_TRY
  if (m_nAlive || m_track.GetPointCount() > 0 || m_dwDeathStamp != 0) {
    if (GetCurAction() != kMonsterStand)
      SetCurAction(kMonsterStand);
    return;
  }
  // Dead, standing, its corpse time over: it falls now.
  SetState(kStateDie);
  // Called directly so that the falling action starts in this step and not one update later.
  DieProc();
  RD_CATCH("CMonster::IdleProc")
}

void CMonster::MoveProc() {
  RD_TRY
  float x = 0, y = 0;
  m_track.GetCurPos(x, y); // steps the walk and its direction
  if (m_track.GetPointCount() > 0) {
    // The interval is read again on each step of a walk, so the track follows the property's
    // present value.
    if (m_property)
      m_track.SetCellTime(float(m_property->GetMoveInterval()));
    if (GetCurAction() != kMonsterWalk)
      SetCurAction(kMonsterWalk);
    // Facing the way it goes is the role's; the row decides the turn.
    if (GetAbilityFlag(3))
      RoleCL::SetDir(m_track.GetDirection());
    TurnTo(m_track.GetDirection());
    return;
  }
  // The track has run out of points here. Only kStateDie is acted on; with any other pending value
  // the monster goes idle.
  if (m_nPendingState == kStateDie) {
    // Killed during the walk: it falls where the walk ended.
    SetAlive(0);
    SetState(kStateDie);
    SetCurAction(kMonsterDie);
    // This path sets no death stamp, so the cell is given up here at once and not by the delayed
    // release in OnUpdate.
    ClearTakeGrid();
    m_nPendingState = kNoPendingState;
    return;
  }
  m_nState = kStateIdle;
  RD_CATCH("CMonster::MoveProc")
}

void CMonster::FreezeAtCurrentPos() {
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  // The position has to be read before this call, which drops the way-points it is worked out
  // from.
  m_track.Rebase(true);
  m_track.SetPixelPos(int32_t(x), int32_t(y));
}

void CMonster::WalkTo(int32_t x, int32_t y) {
  float fx = 0, fy = 0;
  m_track.GetCurPos(fx, fy);
  m_track.Rebase(true);
  // Both points are in pixels, not cells. The first is where the monster stands now, so a new
  // order during a walk bends the path without a jump.
  m_track.AddGridPoint(int32_t(fx), int32_t(fy));
  m_track.AddGridPoint(x, y);
  // Needs both points in place, and must come before the evaluation below starts the walk.
  m_track.ComputeDurations(false);
  m_track.GetCurPos(fx, fy); // the first evaluation starts the walk
}

void CMonster::AttackProc() {
  RD_TRY
  if (GetCurAction() != kMonsterAttack)
    SetCurAction(kMonsterAttack);
  // Repeated on every step of the swing, so a walk still under way is cut off and the monster
  // strikes on the spot.
  FreezeAtCurrentPos();
  // One swing, one sound, however many steps the swing lasts.
  if (GetCurAction() == kMonsterAttack && !m_nAttackSoundPlayed) {
    PlayStateSound(7, 0, 0, 0);
    m_nAttackSoundPlayed = 1;
  }
  if (!m_avatar || !m_avatar->IsLastFrame())
    return;
  // The swing is over, so the next one may sound again.
  m_nAttackSoundPlayed = 0;
  // On true the state is left alone, because the walk back has its own; only on false does the
  // monster go idle here.
  if (!BackToServerPos())
    m_nState = kStateIdle;
  RD_CATCH("CMonster::AttackProc")
}

// The pending skill is released before the action is looked at, so its release does not wait for
// the cast action to play out.
void CMonster::SkillProc() {
  RD_TRY
  ReleasePendingSkill();
  if (!ShowSkillAction())
    return;
  if (!m_avatar || !m_avatar->IsLastFrame())
    return;
  // With a count of 3, the last frame is reached with 2 and then 1 left, and the action restarts
  // both times; the third time leaves 0 and the cast ends. A count of 0 or 1 plays once.
  if (--m_nSkillActionCount > 0) {
    // The next play starts over: otherwise every step on the last frame
    // would count as a play of its own.
    m_avatar->ResetFrame(0);
    return;
  }
  if (!BackToServerPos()) {
    SetState(kStateIdle);
    m_nState = kStateIdle;
  }
  RD_CATCH("CMonster::SkillProc")
}

void CMonster::DamageProc() {
  RD_TRY
  FreezeAtCurrentPos();
  if (GetCurAction() != kMonsterHurt)
    SetCurAction(kMonsterHurt);
  if (!m_avatar || !m_avatar->IsLastFrame())
    return;
  int cx = 0, cy = 0;
  m_track.GetServerCell(cx, cy);
  // Computed in 64 bits because the cell comes from the server, and a huge one times the cell size
  // would overflow 32.
  const int64_t centreX = int64_t(cx) * kCellWidth + kCellWidth / 2;
  const int64_t centreY = int64_t(cy) * kCellHeight + kCellHeight / 2;
  float x = 0, y = 0;
  m_track.GetCurPos(x, y);
  const int64_t px = int64_t(x), py = int64_t(y);
  // The slack is tested on each axis by itself. With the centre at (100, 100), a monster at (105,
  // 95) stays, and one at (106, 100) walks back.
  if (std::llabs(centreX - px) <= kHurtSlack && std::llabs(centreY - py) <= kHurtSlack) {
    m_nState = kStateIdle;
    return;
  }
  // Pushed off its cell by the hit: it walks back.
  WalkTo(SaturatingInt32(double(centreX)), SaturatingInt32(double(centreY)));
  // MoveProc takes over at the next update and returns to idle once the track has no points left.
  m_nState = kStateRun;
  OutputDebugText("Back To Run\n");
  RD_CATCH("CMonster::DamageProc")
}

void CMonster::DieProc() {
  RD_TRY
  if (GetCurAction() != kMonsterDie) {
    SetCurAction(kMonsterDie);
    // Nothing in this class clears the flag, so the sound comes once even if the action has to be
    // set again.
    if (!m_nDieSoundPlayed) {
      PlayStateSound(9, 0, 0, 0);
      m_nDieSoundPlayed = 1;
    }
  }
  // The action is asked for again after being set: if the change did not take, the last frame
  // would belong to some other action and end the fall too early.
  if (GetCurAction() != kMonsterDie || !m_avatar || !m_avatar->IsLastFrame())
    return;
  m_avatar->SetHold(1); // the corpse keeps its last frame
  // This point is reached on every update while the corpse lies on its last frame; without the
  // flag each of them would add another effect.
  if (m_nDieEffectDone)
    return;
  // A monster with something to dig from its corpse shows it.
  if (const MonsterRecord* row = MonsterRow(); row && std::string(row->Dig) != "0")
    if (const uint32_t instance = SceneMagic::AddMagicToRole(m_pCanvas, kDigMagic, this))
      AddMagicToEnd(instance);
  // Set as well when there is nothing to dig or no effect could be made, so the row is not read
  // again.
  m_nDieEffectDone = 1;
  RD_CATCH("CMonster::DieProc")
}

void CMonster::OnMoveAckNtf(int cellX, int cellY) {
  RD_TRY
  m_track.SetServerCell(cellX, cellY);
  // The old cell is released whether the monster lives or not; a dead one then takes no new cell
  // and cannot hold the one reported.
  ClearTakeGrid();
  if (m_nAlive)
    TakeGrid(cellX, cellY);
  if (m_nKnockedBack) {
    DoRoleBack(cellX, cellY); // slides there, facing away
    return;
  }
  SetState(kStateRun);
  // For a cell off the map this starts no walk. MoveProc then plays out what is left of the track,
  // if anything, and goes idle.
  DoMove(cellX, cellY);
  RD_CATCH("CMonster::OnMoveAckNtf")
}

void CMonster::DoMove(int cellX, int cellY) {
  RD_TRY
  TerrainCL* terrain = GameSence::Instance()->GetTerrain();
  if (!terrain || cellX < 0 || cellY < 0 || cellX >= terrain->GetWidth() || cellY >= terrain->GetHeight())
    return;
  WalkTo(CellCenterX(cellX), CellCenterY(cellY));
  RD_CATCH("CMonster::DoMove")
}

void CMonster::UpdateAvatarBuffProperty() {
  RD_TRY
  AvatarCL* avatar = m_avatar.get();
  if (!avatar)
    return;
  const MonsterRecord* monster = MonsterRow();
  const AvatarRecord* look = nullptr;
  // A buff whose id has no Avatar row leaves look null, and the monster keeps its plain looks.
  if (m_nAvatarBuffCount > 0)
    if (DBTable* table = CDBManager::Instance()->GetAvatarTable())
      look = table->FindByKey<AvatarRecord>(m_wAvatarBuffId);
  if (look) {
    // Three cases for the body: hidden when ModelShow is 0, replaced when ModelID is set, and the
    // monster's own when the body is shown but ModelID is 0.
    if (!look->ModelShow)
      avatar->ClearPart(AvatarCL::kBody);
    else if (look->ModelID != 0)
      avatar->SetPart(AvatarCL::kBody, look->ModelID, 0);
    else if (monster)
      avatar->SetPart(AvatarCL::kBody, monster->Model, 0);
    // A slot needs both the show flag and an id. Otherwise it is emptied, so that nothing of an
    // earlier look stays on.
    const auto dress = [avatar](int32_t slot, uint8_t show, uint16_t id) {
      if (show && id != 0)
        avatar->SetPart(slot, id, 0);
      else
        avatar->ClearPart(slot);
    };
    dress(AvatarCL::kHair, look->HairShow, look->HairID);
    dress(AvatarCL::kShadow, look->ShadowShow, look->ShadowID);
    dress(AvatarCL::kWing, look->WingShow, look->WingID);
    dress(AvatarCL::kWeapon, look->WeaponsShow, look->WeaponsID);
    avatar->ClearPart(AvatarCL::kMount);
    // Bodysize is a percentage: 150 gives a scale of 1.5.
    const float scale = float(look->Bodysize) / 100.0f;
    avatar->SetScale(scale, scale);
    return;
  }
  if (!monster)
    return;
  avatar->SetPart(AvatarCL::kBody, monster->Model, 0);
  // Starts at kHair so that the body set just above is kept, while parts left by an ended buff go.
  for (int32_t slot = AvatarCL::kHair; slot < AvatarCL::kSlots; ++slot)
    avatar->ClearPart(slot);
  avatar->SetScale(1.0f, 1.0f);
  RD_CATCH("CMonster::UpdateAvatarBuffProperty")
}

int CMonster::HitTestAvatar(int x, int y) {
  RD_TRY
  AvatarCL* avatar = m_avatar.get();
  if (!avatar || !GetShowAvater())
    return 0;
  // The rectangle is looked up by the first frame of the action and direction shown, not by the
  // current frame, so it holds still while the animation plays. A fall of 10 frames uses frame 9
  // instead.
  const int32_t action = avatar->GetAction();
  const int32_t dir = avatar->GetDir();
  uint32_t id = MonsterPictureId(avatar->GetPartId(AvatarCL::kBody), action, dir, 0);
  if (!m_pCanvas || !m_pCanvas->GetTexture(id))
    id = MonsterPictureId(avatar->GetFallbackId(AvatarCL::kBody), action, dir, 0);
  // A corpse lies on the last frame of its fall.
  if (action == kMonsterDie && avatar->GetFrameCount() > 0)
    id += uint32_t(avatar->GetFrameCount() - 1);
  CanvasRect rect;
  // A picture without a rectangle is left to the role's own test.
  if (!ModelSelectRange::Instance()->Find(id, rect))
    return RoleCL::HitTestAvatar(x, y);
  float rx = 0, ry = 0;
  m_track.GetCurPos(rx, ry);
  // Picture coordinates: the feet stand on the picture's centre.
  const double half = double(avatar->GetPictureSize() / 2);
  // The offset from the feet is cut to whole pixels. With a picture size of 400, a point 30 right
  // of the feet and 50 above them becomes (230, 150).
  const double px = double(int64_t(double(x) - double(rx))) + half;
  const double py = double(int64_t(double(y) - double(ry))) + half;
  // A smaller monster is picked by a smaller rectangle, shrunk about its
  // middle.
  const double inX = double(rect.right - rect.left) * (1.0 - double(avatar->GetScaleX())) * 0.5;
  // A side of 100 at scale 0.5 loses 25 at each end and keeps 50. At scale 2 the inset is -50, and
  // the rectangle grows to 200.
  const double inY = double(rect.bottom - rect.top) * (1.0 - double(avatar->GetScaleY())) * 0.5;
  // The left and top edges belong to the rectangle, the right and bottom ones do not.
  return px >= double(rect.left) + inX && px < double(rect.right) - inX && py >= double(rect.top) + inY &&
                 py < double(rect.bottom) - inY
             ? 1
             : 0;
  RD_CATCH("CMonster::HitTestAvatar")
}

void CMonster::BeAttack(uint32_t sourceLo, uint32_t sourceHi, int32_t value, int32_t kind, int32_t skillId) {
  RD_TRY
  if (!m_nAlive)
    return;
  if (value < 0) {
    // The damage shown is the value's size (the lowest value counts as the
    // highest there is).
    if (kind == 0 || kind == 1)
      AddHurtNum(value == INT32_MIN ? INT32_MAX : -value, kind);
    // Damage of a kind other than 0 and 1 shows no number, yet still puts the monster into the
    // hurt state.
    SetState(kStateDamage);
    PlayStateSound(8, sourceLo, sourceHi, skillId);
    return;
  }
  // A heal of 20 is shown as kind 6, a value of 0 as kind 8.
  AddHurtNum(value, value != 0 ? 6 : 8);
  RD_CATCH("CMonster::BeAttack")
}

void CMonster::Render() {
  RD_TRY
  if (m_nMonsterId == 0 || !m_pCanvas)
    return;
  GameSence* scene = GameSence::Instance();
  const RDSmartPtr<RoleCL> over = scene->GetMouseOverRole();
  const bool underMouse = over && over->GetID() == m_id;
  bool marked = underMouse;
  if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf(); self && !marked) {
    const AttacAbleObject* me = this;
    marked = self->GetTarget().get() == me || self->GetMarkedRole().get() == me || self->GetSelectedRole().get() == me;
  }
  const SRoleProp* prop = m_property ? &m_property->GetProp() : nullptr;
  // Decides only on the health numbers at the end, which are left out at full health; the bar does
  // not depend on it.
  const bool healthWanted = (marked || BasicSwitch(kShowMonsterHealth)) && prop && prop->health != prop->maxHealth;
  const AvatarRecord* look = nullptr;
  if (m_nAvatarBuffCount > 0)
    if (DBTable* table = CDBManager::Instance()->GetAvatarTable())
      look = table->FindByKey<AvatarRecord>(m_wAvatarBuffId);
  // A corpse under the mouse goes on to its name, while the bar and the numbers test m_nAlive for
  // themselves.
  if (!m_nAlive && !underMouse)
    return;
  const MonsterRecord* row = MonsterRow();
  IRDFont* font = m_pCanvas->GetCurrentFont();
  AvatarCL* avatar = m_avatar.get();
  if (!row || !font || !avatar)
    return;

  // The body standing, facing down, measures the monster.
  RDSmartPtr<ITexture> body = m_pCanvas->GetTexture(MonsterPictureId(avatar->GetPartId(AvatarCL::kBody), 0, 4, 0));
  if (!body)
    body = m_pCanvas->GetTexture(MonsterPictureId(avatar->GetFallbackId(AvatarCL::kBody), 0, 4, 0));
  if (!body)
    return;
  float fx = 0, fy = 0;
  m_track.GetCurPos(fx, fy);
  const int32_t x = int32_t(fx), y = int32_t(fy);
  const int32_t height = body->GetHeight();
  const float scale = avatar->GetScaleY();
  // Within one percent of full size the whole height is used without rounding. Otherwise feet at
  // 500 and a height of 120 at scale 1.5 put the head at 320.
  const int32_t head = scale >= 0.99f && scale <= 1.01f ? y - height : SaturatingInt32(double(y) - height * scale);

  if (RDSmartPtr<ITexture> fill = m_pCanvas->GetTexture(kHealthFill);
      fill && m_nAlive && prop && prop->maxHealth != 0) {
    const int32_t w = fill->GetWidth(), h = fill->GetHeight();
    const int32_t left = x - w / 2, top = y - kHealthBarRise;
    // The frame is drawn whole and first, so that the clipped fill lies over it.
    m_pCanvas->DrawImage(left, top, kHealthFrame, 0);
    // In 64 bits: a monster of millions of hit points overflows 32; the
    // fill never leaves the bar, whatever the server says.
    int64_t right = int64_t(w - 1) * int64_t(prop->health) / int64_t(prop->maxHealth);
    // A fill 61 wide with health 50 of 200 gives 60 * 50 / 200 = 15.
    right = std::clamp<int64_t>(right, 0, std::max(w - 1, 0));
    const CanvasRect source{0, 0, h - 1, int32_t(right)};
    if (source.right > 0 && source.bottom > 0)
      m_pCanvas->DrawImageRect(left, top, &source, kHealthFill);
    m_pCanvas->SpriteFlush();
  }

  // Colour words outside 1 to 7 fall back to entry 0.
  uint32_t colour = m_nNameColour >= 1 && m_nNameColour <= 7 ? kNameColours[m_nNameColour] : kNameColours[0];
  if (HasBuff(72) || HasBuff(73) || HasBuff(74))
    colour = kYellowBuffColour;
  // Tested last, so it wins: a monster with buffs 73 and 76 has a red name.
  if (HasBuff(75) || HasBuff(76) || HasBuff(77))
    colour = kRedBuffColour;
  // Larger y is lower on the screen, so the lower of two places is taken: the middle of the body,
  // or 45 above the feet. With feet at 500, a height of 120 gives 440 against 455 and the name
  // stands at 455; a height of 60 gives 470.
  const int32_t nameY = std::max(SaturatingInt32(height * scale * 0.5 + head), y - kNameRise);

  char text[256] = "";
  if (!m_strOwnerName.empty()) {
    // A summoned monster always shows whose it is.
    FormatBounded(text, sizeof text, "%s(%s)", row->Name, m_strOwnerName.c_str());
  } else if (look) {
    // A disguise with a nonzero AvatarType follows the player's switch, with or without the mouse;
    // with type 0 the name needs the mouse. NameShow can still hide it in both cases.
    const bool shown = look->AvatarType != 0 ? BasicSwitch(kShowDisguisedNames) : underMouse;
    if (shown && look->NameShow)
      FormatBounded(text, sizeof text, "%s", look->ModifyName ? look->Name : row->Name);
  } else if (underMouse) {
    FormatBounded(text, sizeof text, "%s", row->Name);
  }
  // Empty text means that no case above wanted a name.
  if (text[0] != '\0') {
    const int32_t bytes = int32_t(std::char_traits<char>::length(text));
    int32_t units = 0;
    const uint16_t* wide = m_pCanvas->ToWideChars(reinterpret_cast<const uint8_t*>(text), &units, bytes);
    const int32_t width = font->GetTextWidthW(wide);
    m_pCanvas->DrawTextWide(bytes, units, x - width / 2, nameY, wide, colour);
    m_pCanvas->SpriteFlush();
  }

  RenderTalkBubule(x, head);
  if (healthWanted && m_nAlive)
    ShowHPText();
  RD_CATCH("CMonster::Render")
}

// Only the low 16 bits are kept, so 65537 is stored as 1. Without a row the id still stands, but
// no sound name is touched.
void CMonster::SetMonsterID(uint32_t id) {
  RD_TRY
  m_nMonsterId = id & 0xFFFFu;
  const MonsterRecord* row = MonsterRow();
  if (!row)
    return;
  // The order here fixes the sound slots: 0 stand, 1 attack, 2 damage, 3 die.
  const char* const names[kStateSounds] = {row->StandSound, row->AttackSound, row->DamageSound, row->DieSound};
  for (int slot = 0; slot < kStateSounds; ++slot)
    if (std::string(names[slot]) != "0")
      m_soundNames[slot] = std::string("Sound/Monster/") + names[slot];
  RD_CATCH("CMonster::SetMonsterID")
}
