#pragma once
// Another player as the client sees it (and, by derivation, the local
// player): a role with the player's name and the texts of its name plate,
// the walk/run switch and its step timing, the hair colour and the castle
// list. The scene makes one for each player-appear message and fills it
// through the setters below.
//
// Texts go into the property record's fixed fields: at most the field's
// size less one byte, cut at a character boundary. Game thread only; the
// catch-all convention logs "CPlayer::<name>".
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "GameBaseLib/Scene/PlayerStallTitle.h"
#include "GameBaseLib/Scene/RoleCL.h"

class CPlayer : public RoleCL {
public:
  static constexpr int32_t kMoveInterval = 220;
  static constexpr int32_t kDefaultWalkStep = 440;
  static constexpr int kHairColours = 34;

  explicit CPlayer(ICanvas* canvas);
  ~CPlayer() override;

  // Stores any state; entering 5 runs, entering 4 walks.
  bool SetState(int32_t state) override;
  // The state procs of players come with their behaviour; until then the
  // role's own update runs.
  void OnUpdate() override;

  // Draws what stands over the player (nothing when its body has no
  // reference picture, body part id x 100000 + 400): while it keeps a
  // stall, its stall board placed at its feet, and its talk bubble on the
  // plates' line (the name plates, the HP bar and the title come with the
  // player's looks).
  virtual void Render();
  virtual void SetRoleName(const std::string& name) { m_strName = name; }
  // The hair colour table's entry tints the hair; an index past the table
  // keeps the colour the hair has.
  virtual void SetPlayerHairColorIdx(uint8_t index);
  virtual void ClearTargets() { m_lockTarget.Reset(); }
  // A hit from the source role (id halves); shown with the players'
  // behaviour.
  virtual void BeAttack(uint32_t sourceLo, uint32_t sourceHi, int32_t value, int32_t kind, int32_t skillId) {}

  const std::string& GetRoleName() const { return m_strName; }
  std::string GetFamilyName() const;
  void SetFamilyName(const std::string& text);
  std::string GetFamilyTitle() const;
  void SetFamilyTitle(const std::string& text);
  std::string GetMasterName() const;
  void SetMasterName(const std::string& text);
  std::string GetSpouseName() const;
  void SetSpouseName(const std::string& text);
  std::string GetRelationText() const;
  void SetRelationText(const std::string& text);
  // Stores the castles ('&' between names) and builds the bracketed suffix
  // of their names, "(a,b)"; an empty text leaves no suffix.
  void SetCastleName(const std::string& text);
  std::string GetCastleSuffix() const { return m_strCastleSuffix; }
  uint8_t GetHairColorIdx() const { return m_nHairColorIdx; }
  void SetStallState(int32_t state) { m_nStallState = state; }
  int32_t GetStallState() const { return m_nStallState; }
  // The stall's title, with the player's id as the board's owner.
  void SetStallTitle(const std::string& text);
  // The board over the player's stall (placed by Render).
  PlayerStallTitle& GetStallTitle() { return *m_stallTitle; }
  void SetLockTarget(const RDSmartPtr<RoleCL>& role) { m_lockTarget = role; }
  RDSmartPtr<RoleCL> GetLockTarget() const { return m_lockTarget; }
  // 1 walks, 0 runs: sets the track's time per step (and for running the
  // avatar's speed rate) from the property's move interval.
  void SetPlayerWalk(int32_t walk);
  int32_t GetWalkMode() const { return m_nWalkMode; }
  uint32_t GetNameColor() const { return m_dwNameColour; }

  static uint32_t HairColour(uint8_t index);

protected:
  std::string m_strName;
  int32_t m_nSecondAttack = 0;
  uint8_t m_nHairColorIdx = 0;
  int32_t m_nWalkMode = 1;
  uint32_t m_dwMoveWaitStart = 0;
  RDSmartPtr<RoleCL> m_lockTarget;
  uint32_t m_dwNameColour = 0xFFFFFFFFu;
  int32_t m_nFootsteps = 0;
  std::list<uint32_t> m_footstepSounds;
  float m_fStepDivisor = 1.0f;
  int32_t m_nWalkStepTime = 0;
  std::string m_strCastleSuffix;
  uint32_t m_dwLastSkillRelease = 0;
  uint32_t m_dwLastQueuedDamage = 0;
  std::unique_ptr<PlayerStallTitle> m_stallTitle;
};
