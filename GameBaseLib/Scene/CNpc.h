#pragma once
// A non-player character: a monster-like role of kind 1 with a name that may
// span lines ("\n" between them), a quest mark, and a cell it blocks on the
// terrain while it stands there. Its idle actions and head information come
// with the NPCs' behaviour.
//
// Game thread only.
#include <cstdint>
#include <string>

#include "GameBaseLib/Scene/CMonster.h"

class CNpc : public CMonster {
public:
  static constexpr int32_t kIdleInterval = 20000;

  explicit CNpc(ICanvas* canvas);
  ~CNpc() override;

  // The role's own cell marking, and the cell's dynamic block while the
  // cell lies on the map.
  void TakeGrid(int x, int y) override;
  void ClearTakeGrid() override;
  void Render() override {}

  const std::string& GetNpcName() const { return m_strName; }
  void SetNpcName(const std::string& name) { m_strName = name; }
  int32_t GetQuestState() const { return m_nQuestMark; }
  int32_t GetIdleInterval() const { return m_nIdleInterval; }
  void SetQuestState(int32_t state) { m_nQuestMark = state; }

protected:
  uint32_t m_dwIdleStamp = 0;
  int32_t m_nIdleInterval = kIdleInterval;
  std::string m_strName;
  int32_t m_nQuestMark = 0;
};
