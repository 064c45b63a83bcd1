/*
 * Passes quest, dialogue, map, link and guide calls on to the windows and helpers that carry them
 * out. Quest, talk, map and leave-panel calls check the window pointer for null but do not compare
 * it with the form manager, so callers must hand in a living window. The quest trace takes no
 * window and finds its own through the HUD. Guide calls go to GuideDlg's static functions, with a
 * runtime type check where a bubble is handed in.
 */
#include "Game/GUI/Seams/GameRoleWindowSeam.h"

#include "GUI/GUIStringParse.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Hud/CampaignLeft.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Map/BigMapWindow.h"
#include "Game/GUI/Notices/GuideDlg.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Quest/QuestDlg.h"
#include "Game/GUI/Quest/TaskOperationDlg.h"
#include "Game/GUI/Quest/TaskWindow.h"
#include "Game/Seams/BigMapRequest.h"

// Only a positive parse result starts the walk; other text is dropped silently. The parsed code is
// a local, so its address is good only for the length of the AutoPathToNpc call.
void GameRoleWindowSeam::HyperLinkHelper_RunPathLink(const std::string& link) {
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

// Only the sender of the event is passed on; the page button is identified by it alone.
void GameRoleWindowSeam::QuestDlg_OnPageBtnClick(QuestDlg* window, const EventDataD& record) {
  if (window != nullptr)
    window->OnPageButton(record.sender);
}

void GameRoleWindowSeam::QuestDlg_RefreshAcceptablePage(QuestDlg* window) {
  if (window != nullptr)
    window->RefreshAcceptablePage();
}

// The quest is handed on as a reference, so a null quest has to stop here as well as a null
// window.
void GameRoleWindowSeam::TaskOperationDlg_SetQuest(TaskOperationDlg* window, const QuestDefinition* quest,
                                                   int32_t mode) {
  if (window != nullptr && quest != nullptr)
    window->SetQuest(*quest, mode);
}

void GameRoleWindowSeam::CampaignLeft_SetExitMode(CampaignLeft* window, int32_t mode) {
  if (window != nullptr)
    window->SetExitMode(mode);
}

void GameRoleWindowSeam::NpcTalk_SetTalkInfo(NpcTalk* window, uint16_t first, uint16_t second, uint32_t npcLow,
                                             uint32_t npcHigh, const std::string& text,
                                             const std::vector<NpcTalkOption>& options) {
  if (window == nullptr)
    return;
  // The options of a talk are its quest rows: name, quest id and state.
  std::vector<NpcTalkTaskRecord> rows;
  // One row is built per option, in the same order. With no options the rows stay empty, and the
  // talk is still set with its text.
  rows.reserve(options.size());
  for (const NpcTalkOption& option : options)
    rows.push_back({option.text, option.value, option.kind});
  // The id is widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1
  // and low 2 give 0x100000002.
  window->SetTalkInfo(first, second, uint64_t(npcHigh) << 32 | npcLow, text, rows);
}

void GameRoleWindowSeam::NpcTalk_RefreshQuestEntries(NpcTalk* window) {
  if (window != nullptr)
    window->RefreshQuestEntries();
}

// The HUD is looked up on every call. A missing HUD or missing trace window ends the call before
// the quest list is read.
void GameRoleWindowSeam::QuestTrace_Rebuild() {
  auto* hud = dynamic_cast<GameMainInterface*>(GUIFormManager::GetInstance()->Get(GUIFormWindow::GameMainInterface));
  if (TaskWindow* trace = hud != nullptr ? hud->GetTaskWindow() : nullptr)
    trace->UpdataQuestTrace(QuestData::GetInstance()->GetQuestTraceList());
}

// The cast is unchecked: data must be null or point to a BigMapRequest. Null is passed through to
// the window.
void GameRoleWindowSeam::BigMapWindow_UpdateBigMapUI(BigMapWindow* window, const void* data, int32_t) {
  if (window != nullptr)
    window->UpdateBigMapUI(static_cast<const BigMapRequest*>(data));
}

namespace {

// Null for a null pointer or a window of another type. The cast reads the object's runtime type,
// so the pointer must be null or a living window.
GuideDlg* AsGuide(RDWnd2DBaseCL* bubble) { return dynamic_cast<GuideDlg*>(bubble); }

} // namespace

RDWnd2DBaseCL* GameRoleWindowSeam::GuideDlg_GetShown() { return GuideDlg::GetShown(); }

void GameRoleWindowSeam::GuideDlg_AddGuide(int32_t guideId) { GuideDlg::AddGuide(guideId); }

void GameRoleWindowSeam::GuideDlg_Close(RDWnd2DBaseCL* bubble) {
  if (AsGuide(bubble) != nullptr)
    GuideDlg::Close(bubble);
}

void GameRoleWindowSeam::GuideDlg_DelGuide(int32_t guideId) { GuideDlg::DelGuide(guideId); }

void GameRoleWindowSeam::GuideDlg_DelAllGuideDlg() { GuideDlg::DelAllGuideDlg(); }

// BindGrid is called even when the cast fails, and then receives null; SetBindOffset below works
// the same way.
void GameRoleWindowSeam::GuideDlg_BindGrid(RDWnd2DBaseCL* bubble, int32_t cellX, int32_t cellY) {
  GuideDlg::BindGrid(AsGuide(bubble), cellX, cellY);
}

void GameRoleWindowSeam::GuideDlg_SetZOrder(RDWnd2DBaseCL* bubble, int32_t mode) {
  if (GuideDlg* guide = AsGuide(bubble))
    guide->SetZOrderMode(mode);
}

void GameRoleWindowSeam::GuideDlg_SetBindOffset(RDWnd2DBaseCL* bubble, int32_t x, int32_t y) {
  GuideDlg::SetBindOffset(AsGuide(bubble), x, y);
}

// 0 stands for "no bubble", so it cannot be told apart from a guide whose id is 0.
int32_t GameRoleWindowSeam::GuideDlg_GetGuideId(RDWnd2DBaseCL* bubble) {
  GuideDlg* guide = AsGuide(bubble);
  return guide != nullptr ? guide->GetGuideId() : 0;
}

void GameRoleWindowSeam::GuideDlg_OnMonsterLeave() { GuideDlg::OnMonsterLeave(); }

void GameRoleWindowSeam::OnGuideMonsterDead(uint64_t monsterId, uint16_t tableId) {
  GuideDlg::OnMonsterDead(monsterId, tableId);
}
