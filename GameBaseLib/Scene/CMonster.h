#pragma once
// A monster in the scene, and the base of the NPC: a role with its monster
// table id (the NPC table id for an NPC), the four state sound names from its
// table row, an owner for a summoned monster, and the words the appear
// message and the server's messages set. Its state procs, head information
// and picking come with the monsters' behaviour; until then its update is
// the role's own and it draws no head information.
//
// Game thread only; the catch-all convention logs "CMonster::<name>".
#include <cstdint>
#include <string>

#include "GameBaseLib/Scene/RoleCL.h"

class CMonster : public RoleCL {
public:
  static constexpr int32_t kMoveInterval = 440;

  explicit CMonster(ICanvas* canvas);
  ~CMonster() override;

  // Stamps the death (the corpse keeps its cell and buffs 600 ms more).
  void ClearAlive() override;
  void OnUpdate() override;
  const std::string& GetOwnerName() override { return m_strOwnerName; }

  // Head information over the sprite.
  virtual void Render() {}
  // A hit from the source role (id halves); shown with the monsters'
  // behaviour.
  virtual void BeAttack(uint32_t sourceLo, uint32_t sourceHi, int32_t value, int32_t kind, int32_t skillId) {}

  // Stores the id and, from the Monster table row of the id, the state sound
  // names "Sound/Monster/<name>" of every sound that is not "0".
  void SetMonsterID(uint32_t id);
  uint32_t GetMonsterID() const { return m_nMonsterId; }
  void SetOwnerName(const std::string& name) { m_strOwnerName = name; }
  void SetNameColour(int32_t colour) { m_nNameColour = colour; }
  int32_t GetServantWord() const { return m_nServant; }
  void SetServantWord(int32_t value) { m_nServant = value; }
  float GetMoveSpeedValue() const { return m_fMoveSpeed; }
  void SetMoveSpeedValue(float value) { m_fMoveSpeed = value; }
  int32_t GetCanTalk() const { return m_nCanTalk; }
  void SetCanTalk(int32_t value) { m_nCanTalk = value; }
  float GetTurnValue() const { return m_fTurn; }
  void SetTurnValue(float value) { m_fTurn = value; }
  uint32_t GetDeathStamp() const { return m_dwDeathStamp; }

protected:
  uint32_t m_nMonsterId = 0;
  std::string m_strOwnerName;
  int32_t m_nNameColour = 0;
  int32_t m_nAttackSoundPlayed = 0;
  int32_t m_nDieSoundPlayed = 0;
  uint32_t m_dwDeathStamp = 0;
  int32_t m_nServant = 0;
  float m_fMoveSpeed = 0;
  int32_t m_nCanTalk = 0;
  float m_fTurn = 1.0f;
};
