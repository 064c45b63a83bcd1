#pragma once
// The role-window seam as the game windows serve it: the quest
// definitions of the shell's forwarder, the quest book and the quest accept
// and finish dialog, the leave panel's exit mode, and the links of rich text
// run by HyperLinkHelper (the quest walk's link text is read as one tag and
// walked to as an NPC link), the NPC dialogue, the HUD's quest trace and the
// big map's choice of map. Installed by GameWindows. Game thread only.
#include <string>
#include <vector>

#include "Game/Forwarders/RoleWindowForwarder.h"

class GameRoleWindowSeam : public RoleWindowForwarder {
public:
  // `data` null: the current map; else the BigMapRequest of the map to show.
  void BigMapWindow_UpdateBigMapUI(BigMapWindow* window, const void* data, int32_t value) override;
  void HyperLinkHelper_RunPathLink(const std::string& link) override;
  void HyperLinkHelper_OnLinkClick(RDWnd2DRichEditCL* edit, RDWndBaseCL* window) override;
  void HyperLinkHelper_OnUILinkClick(const GUIStringParse::ControlCode& link) override;
  void CampaignLeft_SetExitMode(CampaignLeft* window, int32_t mode) override;
  void QuestDlg_RebuildQuestList(QuestDlg* window) override;
  void QuestDlg_OnPageBtnClick(QuestDlg* window, const EventDataD& record) override;
  void QuestDlg_RefreshAcceptablePage(QuestDlg* window) override;
  void NpcTalk_SetTalkInfo(NpcTalk* window, uint16_t first, uint16_t second, uint32_t npcLow, uint32_t npcHigh,
                           const std::string& text, const std::vector<NpcTalkOption>& options) override;
  void NpcTalk_RefreshQuestEntries(NpcTalk* window) override;
  void QuestTrace_Rebuild() override;
  void TaskOperationDlg_SetQuest(TaskOperationDlg* window, const QuestDefinition* quest, int32_t mode) override;
  // The equipment page shows the item store's equipment records again
  // (GameWindowSeamRole.cpp; a page the form manager no longer holds:
  // nothing).
  void RoleEquiment_UpdateDataTOGUI(RoleEquiment* window) override;
  // The tutorial's guide bubbles (GuideDlg); a window that is no bubble is
  // left alone.
  RDWnd2DBaseCL* GuideDlg_GetShown() override;
  void GuideDlg_AddGuide(int32_t guideId) override;
  void GuideDlg_Close(RDWnd2DBaseCL* bubble) override;
  void GuideDlg_DelGuide(int32_t guideId) override;
  void GuideDlg_DelAllGuideDlg() override;
  void GuideDlg_BindGrid(RDWnd2DBaseCL* bubble, int32_t cellX, int32_t cellY) override;
  void GuideDlg_SetZOrder(RDWnd2DBaseCL* bubble, int32_t mode) override;
  void GuideDlg_SetBindOffset(RDWnd2DBaseCL* bubble, int32_t x, int32_t y) override;
  int32_t GuideDlg_GetGuideId(RDWnd2DBaseCL* bubble) override;
  void GuideDlg_OnMonsterLeave() override;
  void OnGuideMonsterDead(uint64_t monsterId, uint16_t tableId) override;
};
