/*
 * Passes link clicks to the hyperlink helper and quest or campaign calls to the window given. Each
 * window call checks for null first, so a call for a window that is not open has no effect.
 */
#include "Game/GUI/GameRoleWindowSeam.h"

#include "GUI/GUIStringParse.h"
#include "Game/GUI/CampaignLeft.h"
#include "Game/GUI/HyperLinkHelper.h"
#include "Game/GUI/QuestDlg.h"
#include "Game/GUI/TaskOperationDlg.h"

void GameRoleWindowSeam::HyperLinkHelper_RunPathLink(const std::string& link) {
  // Filled by the parser. A result of 0 or less means no usable code, and no path is started.
  GUIStringParse::ControlCode code;
  if (GUIStringParse::ParseControlCode(link.c_str(), code) > 0)
    HyperLinkHelper::GetInstance()->AutoPathToNpc(&code);
}

void GameRoleWindowSeam::HyperLinkHelper_OnLinkClick(RDWnd2DRichEditCL* edit, RDWndBaseCL* window) {
  HyperLinkHelper::GetInstance()->OnLinkClick(edit, window);
}

void GameRoleWindowSeam::HyperLinkHelper_OnUILinkClick(const GUIStringParse::ControlCode& link) {
  HyperLinkHelper::GetInstance()->OnUILinkClick(&link);
}

void GameRoleWindowSeam::QuestDlg_RebuildQuestList(QuestDlg* window) {
  if (window != nullptr)
    window->BuildAcceptedTree();
}

void GameRoleWindowSeam::QuestDlg_OnPageBtnClick(QuestDlg* window, const EventDataD& record) {
  // The page is told by the sender alone; the rest of the event is not passed on.
  if (window != nullptr)
    window->OnPageButton(record.sender);
}

void GameRoleWindowSeam::QuestDlg_RefreshAcceptablePage(QuestDlg* window) {
  if (window != nullptr)
    window->RefreshAcceptablePage();
}

void GameRoleWindowSeam::TaskOperationDlg_SetQuest(TaskOperationDlg* window, const QuestDefinition* quest,
                                                   int32_t mode) {
  // SetQuest takes a reference, so the quest must be tested before it is dereferenced.
  if (window != nullptr && quest != nullptr)
    window->SetQuest(*quest, mode);
}

void GameRoleWindowSeam::CampaignLeft_SetExitMode(CampaignLeft* window, int32_t mode) {
  if (window != nullptr)
    window->SetExitMode(mode);
}
