#pragma once
// The role-window seam before the game windows take it over: the quest
// definitions the dialogs are filled with come from QuestDefinitionTable
// (looked up with insert); the windows' own operations are GameRoleWindowSeam's,
// which derives from it. Installed by GlobalObjects for the program's life. Game thread only.
#include "Game/Seams/RoleWindowSeam.h"

class RoleWindowForwarder : public RoleWindowForm {
public:
  // The quest's definition when its visible flag is set, else null; valid
  // until the table is emptied.
  const QuestDefinition* QuestDefinitionTable_GetFinishDialogQuest(uint16_t questId) override;
  const QuestDefinition* QuestDefinitionTable_GetVisibleQuest(uint16_t questId) override;
};
