#pragma once
// A monster in the scene, and the base of the NPC: a role with its monster
// table id (the NPC table id for an NPC), the four state sound names from its
// table row, an owner for a summoned monster, and the words the appear
// message and the server's messages set.
//
// Its update runs the state procs (0 stand, 2 the NPC's random action, 5
// walk, 7 attack, 8 hurt, 9 die, 10 skill, 12 knock-back, 14 skill wait;
// other states run none), after releasing the cell and buffs of a corpse
// 600 ms after ClearAlive. The server walks it cell by cell (OnMoveAckNtf),
// hits it (BeAttack) and kills it (ClearAlive; a death reported during a
// walk is kept as the pending state and taken when the walk ends). Render
// draws the head information: the health bar, the name (a summoned
// monster's always, a wild one's under the mouse) and the talk bubble.
// Picking uses the model rectangles of "ModelSelectRange.xml" when the
// picture has one.
//
// Bad input: a monster id without a Monster row keeps its sounds empty,
// draws no head information and turns only through other roles' code; a
// cell off the map or negative does not move it; a negative direction
// counts from 8 down; a maximum health of 0 draws no bar, a health above
// the maximum a full one, below 0 an empty one.
//
// Game thread only; the catch-all convention logs "CMonster::<name>".
#include <cstdint>
#include <string>

#include "GameBaseLib/Scene/RoleCL.h"

struct MonsterRecord;

class CMonster : public RoleCL {
public:
  static constexpr int32_t kMoveInterval = 440;
  // The corpse keeps its cell and buffs this long after ClearAlive.
  static constexpr uint32_t kCorpseHold = 600;
  static constexpr uint32_t kDigMagic = 100000720;
  static constexpr int32_t kNoPendingState = -1;

  explicit CMonster(ICanvas* canvas);
  ~CMonster() override;

  // The model rectangle of the picture shown, shrunk by the avatar's scale,
  // when "ModelSelectRange.xml" has one; else the avatar's rectangle test.
  // False while the avatar is hidden or missing.
  int HitTestAvatar(int x, int y) override;
  // Stamps the death (the corpse keeps its cell and buffs 600 ms more).
  void ClearAlive() override;
  // Turn only a monster whose row lets it turn (Direction 8); TurnTo also
  // needs the role's turning flag.
  void SetDir(int32_t d) override;
  void TurnTo(int32_t d) override;
  // The looks of the latest appearance buff from its Avatar row; without
  // one, the row's own body alone at scale 1.
  void UpdateAvatarBuffProperty() override;
  void OnUpdate() override;
  const std::string& GetOwnerName() override { return m_strOwnerName; }

  // State 10: releases a pending skill, plays the skill template's cast
  // action its number of times, then stands (or walks back to its cell).
  void SkillProc() override;

  // Head information over the sprite: nothing for a dead monster unless it
  // is under the mouse, nor without the monster's row, a font or its
  // standing picture.
  virtual void Render();
  // The state procs the update dispatches to.
  virtual void IdleProc();
  virtual void IdleShowProc() {}
  virtual void MoveProc();
  virtual void AttackProc();
  virtual void DamageProc();
  virtual void DieProc();
  // A hit from the source role (the two halves of its id) with the skill
  // id: damage (a negative value) shows its number for kinds 0 and 1,
  // enters state 8 and plays the damage sound; a heal or miss (0 and up)
  // shows its number. Nothing while dead.
  virtual void BeAttack(uint32_t sourceLo, uint32_t sourceHi, int32_t value, int32_t kind, int32_t skillId);

  // Stores the id and, from the Monster table row of the id, the state sound
  // names "Sound/Monster/<name>" of every sound that is not "0".
  void SetMonsterID(uint32_t id);
  uint32_t GetMonsterID() const { return m_nMonsterId; }
  void SetOwnerName(const std::string& name) { m_strOwnerName = name; }
  void SetNameColour(int32_t colour) { m_nNameColour = colour; }
  int32_t GetNameColour() const { return m_nNameColour; }
  // The server's walk to a cell: the reported cell and the taken cell move
  // there; a knocked-back monster slides there, any other walks (state 5).
  void OnMoveAckNtf(int cellX, int cellY);
  // Starts a walk from where the monster stands to the cell's centre;
  // nothing without a terrain or for a cell off the map.
  void DoMove(int cellX, int cellY);
  // The state to enter when the walk under way ends (9: die), -1 for none.
  void SetPendingState(int32_t state) { m_nPendingState = state; }
  int32_t GetPendingState() const { return m_nPendingState; }
  int32_t GetServantWord() const { return m_nServant; }
  void SetServantWord(int32_t value) { m_nServant = value; }
  float GetMoveSpeedValue() const { return m_fMoveSpeed; }
  void SetMoveSpeedValue(float value) { m_fMoveSpeed = value; }
  // Talking is the role's interaction flag: a click talks to the monster.
  int32_t GetCanTalk() const { return GetInteraction(); }
  void SetCanTalk(int32_t value) { SetInteraction(value); }
  float GetTurnValue() const { return m_fTurn; }
  void SetTurnValue(float value) { m_fTurn = value; }
  uint32_t GetDeathStamp() const { return m_dwDeathStamp; }
  int32_t GetDieEffectDone() const { return m_nDieEffectDone; }

protected:
  // The Monster table row of the monster id; null without the table or row.
  const MonsterRecord* MonsterRow() const;
  // Drops the way-points and stands where the monster is now.
  void FreezeAtCurrentPos();
  // A track from the current point to the pixel, timed and started now.
  void WalkTo(int32_t x, int32_t y);

  uint32_t m_nMonsterId = 0;
  std::string m_strOwnerName;
  int32_t m_nNameColour = 0;
  int32_t m_nAttackSoundPlayed = 0;
  int32_t m_nDieSoundPlayed = 0;
  uint32_t m_dwDeathStamp = 0;
  int32_t m_nPendingState = kNoPendingState;
  int32_t m_nDieEffectDone = 0;
  int32_t m_nServant = 0;
  float m_fMoveSpeed = 0;
  float m_fTurn = 1.0f;
};
