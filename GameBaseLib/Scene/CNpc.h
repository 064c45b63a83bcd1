#pragma once
// A non-player character: a monster-like role of kind 1 with a name that may
// span lines ("\n" between them), a quest mark over its head, a cell it
// blocks on the terrain while it stands there, and, when its Npc row allows
// it, a random action (action 11) once every stand period of 16 to 24
// seconds on the logic clock.
//
// Bad input: a name is read to its first 255 bytes; a missing random-action
// picture keeps the NPC standing and asks the canvas for it at every step;
// a cell off the map blocks nothing.
//
// Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GameBaseLib/Scene/CMonster.h"

class CNpc : public CMonster {
public:
  static constexpr int32_t kIdleInterval = 20000;
  static constexpr size_t kNameBytes = 255;

  explicit CNpc(ICanvas* canvas);
  ~CNpc() override;

  // The role's own cell marking, and the cell's dynamic block while the
  // cell lies on the map.
  void TakeGrid(int x, int y) override;
  void ClearTakeGrid() override;
  // The name's lines in "SIMLI18" over the head, the quest mark over them
  // and the talk bubble; the canvas's font is the one before afterwards.
  // Nothing for a dead NPC or one without its Npc row.
  void Render() override;
  // Stands; when the stand period is over, starts the random action.
  void IdleProc() override;
  // Plays the random action once, then stands again.
  void IdleShowProc() override;

  const std::string& GetNpcName() const { return m_strName; }
  void SetNpcName(const std::string& name);
  // Appends the lines of the name: "\n" (backslash, n) ends a line, except
  // at the very start; a backslash before any other byte is dropped. The
  // scan is byte by byte, as the name was always split.
  void AnalyzeName(std::vector<std::string>& lines) const;
  int32_t GetQuestState() const { return m_nQuestMark; }
  void SetQuestState(int32_t state) { m_nQuestMark = state; }
  int32_t GetIdleInterval() const { return m_nIdleInterval; }
  uint32_t GetIdleStamp() const { return m_dwIdleStamp; }

protected:
  // A new stand period from now.
  void RestartStandPeriod();

  uint32_t m_dwIdleStamp = 0;
  int32_t m_nIdleInterval = kIdleInterval;
  std::string m_strName;
  std::vector<std::string> m_nameLines; // AnalyzeName's, kept for drawing
  int32_t m_nQuestMark = 0;
};
