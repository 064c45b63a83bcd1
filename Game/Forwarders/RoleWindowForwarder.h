#pragma once
// The role-window seam as far as its owners are built: the quest
// definitions the dialogs are filled with come from QuestDefinitionTable
// (looked up with insert); everything else stays with the logging form.
// Installed by GlobalObjects for the program's life. Game thread only.
#include "Game/Seams/RoleWindowSeam.h"

class RoleWindowForwarder : public RoleWindowForm {
public:
  // The quest's definition when its visible flag is set, else null; valid
  // until the table is emptied.
  const QuestDefinition* QuestDefinitionTable_GetFinishDialogQuest(uint16_t questId) override;
  const QuestDefinition* QuestDefinitionTable_GetVisibleQuest(uint16_t questId) override;
};
