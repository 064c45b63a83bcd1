/*
 * Fills the one-row-per-name campaign list and the detail views of whichever window passes them
 * in, and keeps nothing between calls. AddFittingRows builds a list and its name map side by side;
 * JoinIdOfRow later goes from a row to the map by the name in the first cell, so both must come
 * from the same filling. ShowDetail depends on the campaign id stored with that cell.
 */
#include "Game/GUI/Quest/CampaignRows.h"

#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CampaignDataMgr.h"
#include "Game/GUI/ControlText.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Table/RecordLayout.h"

namespace {

constexpr uint32_t kCampaignNpcStyle = 0x400000;
constexpr uint32_t kCampaignViewFlags = 64;
constexpr const char* kCampaignDetailViews[] = {"CampaignDescRE", "CampaignAwardRE"};

RDWnd2DRichEditCL* CampaignView(RDWndBaseCL* window, const char* name) {
  return window != nullptr ? dynamic_cast<RDWnd2DRichEditCL*>(window->TryFindChildM(name)) : nullptr;
}

void CampaignShowLines(RDWnd2DRichEditCL* view, std::string_view text) {
  if (view == nullptr)
    return;
  view->Clear();
  // The converted text is held in a local so that the pointer passed on the next line stays valid
  // during the call.
  const std::string lines = WithLineBreaks(text);
  view->AppendString(lines.c_str());
  view->EndLine(false);
}

} // namespace

namespace CampaignRows {

std::string ParticipationText(uint8_t done, uint8_t maximum) {
  std::string text = std::to_string(done) + "/";
  text += maximum == 0 ? std::string("无限制") : std::to_string(maximum) + " 次";
  return text;
}

uint32_t LocalLevel() {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  // A missing scene, player or property record gives 0, and so does a negative level, which would
  // turn into a huge number as an unsigned value.
  const int32_t level = property != nullptr ? property->GetProp().attributes[RoleAttributeIds::kAttrLevel] : 0;
  return level > 0 ? uint32_t(level) : 0;
}

void AddFittingRows(RDWnd2DListBoxCL* list, NameMap& names, const std::list<CampaignItem>& entries, uint32_t level) {
  if (list == nullptr)
    return;
  for (const CampaignItem& item : entries) {
    const CampaignEntry& entry = item.entry;
    // Both ends belong to the range: 10 to 20 admits levels 10 and 20 and leaves out 9 and 21.
    if (level < entry.f6 || level > entry.f7)
      continue;
    const std::string name(RecordFieldText(entry.f2));
    const auto known = names.find(name);
    if (known == names.end()) {
      names.emplace(name, item.canJoin != 0 ? entry.f1 : 0);
      list->AddStringM(name);
      list->AddStringM(ParticipationText(entry.f8, entry.f9));
      // The cell keeps the id of the first entry, while the map holds the id to join with. If
      // campaign 5 cannot be joined and campaign 8 of the same name can, the map goes from 0 to 8
      // and the cell stays 5: the details shown are those of 5, and the join goes to 8.
      list->SetCellData(list->GetRowCountM() - 1, 0, entry.f1);
    } else if (known->second == 0 && item.canJoin != 0) {
      known->second = entry.f1;
    }
  }
}

uint32_t JoinIdOfRow(RDWnd2DListBoxCL* list, const NameMap& names, int32_t row) {
  if (list == nullptr || row < 0 || row >= list->GetRowCountM())
    return 0;
  const auto known = names.find(list->GetItemTextM(row, 0));
  return known != names.end() ? known->second : 0;
}

void ClearDetail(RDWndBaseCL* window) {
  if (window == nullptr)
    return;
  if (RDWndBaseCL* npc = window->TryFindChildM("CampaignNPCEdit"))
    npc->SetTextM("");
  for (const char* name : kCampaignDetailViews)
    if (RDWnd2DRichEditCL* view = CampaignView(window, name))
      view->Clear();
}

bool ShowDetail(RDWndBaseCL* window, RDWnd2DListBoxCL* list, const CClientGS::CampaignInfoNtf& record) {
  if (window == nullptr || list == nullptr)
    return false;
  const int32_t row = list->GetCurSelM().y;
  // Without a selection the row is negative, and the list may have been refilled since the
  // request, so the row is checked before its cell is read.
  if (row < 0 || row >= list->GetRowCountM() || list->GetCellData(row, 0) != record.campaignId)
    return false;
  if (RDWndBaseCL* npc = window->TryFindChildM("CampaignNPCEdit"))
    npc->SetTextM(std::string(RecordFieldText(record.f2)));
  CampaignShowLines(CampaignView(window, "CampaignDescRE"), RecordFieldText(record.f3));
  CampaignShowLines(CampaignView(window, "CampaignAwardRE"), RecordFieldText(record.f4));
  return true;
}

void PrepareDetailViews(RDWndBaseCL* window) {
  if (window == nullptr)
    return;
  if (RDWndBaseCL* npc = window->TryFindChildM("CampaignNPCEdit")) {
    npc->AddStyleM(kCampaignNpcStyle);
    npc->SetEnableM(false);
  }
  for (const char* name : kCampaignDetailViews)
    if (RDWnd2DRichEditCL* view = CampaignView(window, name)) {
      view->AddStyleM(kCampaignViewFlags);
      view->SetEnable(false);
    }
}

} // namespace CampaignRows
