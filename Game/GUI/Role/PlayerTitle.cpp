/*
 * Lists the titles a player owns and those not owned yet, and asks the server to show one or none.
 * TitleDataUpdata builds the rows and keeps two facts in column 0 of each: the title id as cell
 * data and the ownership as the cell's colour. TitleLB_OnSelectChange and the show button read
 * both back from the selected row. The buttons change nothing on the page themselves: the request
 * goes out, and UpDatedataM puts up the new name once the player's attribute has changed.
 */
#include "Game/GUI/Role/PlayerTitle.h"

#include <algorithm>
#include <vector>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Role/RolePageTools.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/CRoleProperty.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ShopRecords.h"

namespace {

constexpr uint32_t kTitleDescStyle = 64;

// The table's text fields have a fixed size; strnlen stops at the field's end when no zero byte
// comes earlier.
std::string TitleText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void SendTitleShow(uint16_t titleId) {
  CClientGS::TitleShowReq request{};
  request.titleId = titleId;
  CNetMgr::GetInstance()->SendPkg(&request);
}

} // namespace

PlayerTitle::PlayerTitle(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  if (auto* show = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ShowTitle")))
    show->AddLButtonUpCB(WndEventCB(this, &PlayerTitle::ShowTitle_OnLButtonUp));
  if (auto* hide = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("HideTitle")))
    hide->AddLButtonUpCB(WndEventCB(this, &PlayerTitle::HideTitle_OnLButtonUp));
  if (RDWndBaseCL* current = TryFindChildM("CurTitleEdit"))
    current->SetEnableM(false);
  if (auto* desc = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("CurTitleDescRE"))) {
    desc->SetStyleM(kTitleDescStyle);
    desc->SetEnable(false);
  }
  if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("TitlesLB")))
    list->SetOnItemClick(WndEventCB(this, &PlayerTitle::TitlesLB_OnItemClick));
  // Both calls come after the children are set up: the first fills the list, the second puts up
  // the shown title without waiting for a frame.
  TitleDataUpdata();
  UpDatedataM();
  RD_CATCH("PlayerTitle::PlayerTitle")
}

PlayerTitle::~PlayerTitle() = default;

void PlayerTitle::TitleDataUpdata() {
  RD_TRY
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("TitlesLB"));
  DBTable* titles = CDBManager::Instance()->GetTitleTable();
  if (list == nullptr)
    return;
  // Emptied before the table is checked, so that without a table no old rows stay behind.
  list->ClearM();
  if (titles == nullptr)
    return;
  std::vector<uint32_t> owned;
  // Owned titles are listed whatever their TetelShow says; that field filters only the second
  // loop.
  for (const uint32_t id : ItemGUIDataStore::GetInstance()->GetTitleIdList()) {
    const auto* row = titles->FindByKey<TitleRecord>(id);
    // A title id holds 16 bits; a larger one names no row.
    if (row == nullptr || id > 0xFFFF || row->Id != id)
      continue;
    list->AddStringM(TitleText(row->Name, sizeof row->Name));
    // The new row is the last one, so with 4 rows its index is 3.
    list->SetCellData(list->GetRowCountM() - 1, 0, id);
    owned.push_back(id);
  }
  for (void* record : titles->Records()) {
    const auto* row = static_cast<const TitleRecord*>(record);
    // owned holds the ids that got a row above, which keeps a title from appearing a second time
    // in grey.
    if (row->TetelShow == 0 || std::find(owned.begin(), owned.end(), uint32_t(row->Id)) != owned.end())
      continue;
    list->AddColorStringM(TitleText(row->Name, sizeof row->Name), kNotOwnedColour);
    list->SetCellData(list->GetRowCountM() - 1, 0, row->Id);
  }
  // The rows are new, so the description is taken again from whatever is selected now.
  TitleLB_OnSelectChange();
  RD_CATCH("PlayerTitle::TitleDataUpdata")
}

void PlayerTitle::TitleLB_OnSelectChange() {
  RD_TRY
  auto* desc = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("CurTitleDescRE"));
  if (desc == nullptr)
    return;
  // Cleared before the checks, so that no selection, or an id without a table row, leaves the
  // description blank.
  desc->Clear();
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("TitlesLB"));
  DBTable* titles = CDBManager::Instance()->GetTitleTable();
  // Without a list this is -1, and the next test returns before list is used.
  const int32_t selected = list != nullptr ? list->GetCurSelM().y : -1;
  if (selected < 0 || selected >= list->GetRowCountM() || titles == nullptr)
    return;
  const auto* row = titles->FindByKey<TitleRecord>(int64_t(list->GetCellData(selected, 0)));
  if (row == nullptr)
    return;
  // The colour is the only mark of ownership in the row. It picks the field and the size together,
  // since the two texts may differ in length.
  const bool notOwned = list->GetCellColor(selected, 0) == kNotOwnedColour;
  desc->AppendString(
      TitleText(notOwned ? row->TipsSource : row->Tips, notOwned ? sizeof row->TipsSource : sizeof row->Tips).c_str());
  RD_CATCH("PlayerTitle::TitleLB_OnSelectChange")
}

void PlayerTitle::ShowTitle_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("TitlesLB"));
  const int32_t selected = list != nullptr ? list->GetCurSelM().y : -1;
  if (selected < 0 || selected >= list->GetRowCountM() || list->GetCellColor(selected, 0) == kNotOwnedColour)
    return;
  const uintptr_t id = list->GetCellData(selected, 0);
  // 0 is what the hide button sends, and the cast would cut a larger id, 0x10001 to 1 for example,
  // so neither goes out from here.
  if (RolePage::LocalProperty() != nullptr && id != 0 && id <= 0xFFFF)
    SendTitleShow(uint16_t(id));
  RD_CATCH("PlayerTitle::ShowTitle_OnLButtonUp")
}

void PlayerTitle::HideTitle_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    SendTitleShow(0);
  RD_CATCH("PlayerTitle::HideTitle_OnLButtonUp")
}

void PlayerTitle::UpDatedataM() {
  RD_TRY
  const SRoleProp* prop = RolePage::LocalProperty();
  const uint32_t shown = prop != nullptr ? uint32_t(prop->attributes[kShownTitleAttribute]) : 0;
  // shownTitle_ is 64 bits wide and starts at -1, which no uint32_t equals, so the first pass with
  // a player handles even title 0. Without a player nothing is touched.
  if (prop != nullptr && int64_t(shown) != shownTitle_) {
    // Noted before the lookup, so a title without a row is not looked up again until the attribute
    // changes.
    shownTitle_ = shown;
    RDWndBaseCL* current = TryFindChildM("CurTitleEdit");
    DBTable* titles = CDBManager::Instance()->GetTitleTable();
    const auto* row =
        titles != nullptr && shown != 0 && shown <= 0xFFFF ? titles->FindByKey<TitleRecord>(shown) : nullptr;
    if (current != nullptr && shown == 0)
      current->SetTextM("");
    else if (current != nullptr && row != nullptr)
      current->SetTextM(TitleText(row->Name, sizeof row->Name));
  }
  RD_CATCH("PlayerTitle::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}
