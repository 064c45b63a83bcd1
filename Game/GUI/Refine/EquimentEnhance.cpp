/*
 * Gives the common refining window its two-cell form, its costs and its cost fields. The
 * constructor passes the base a Look without a level placeholder, prepares the fields and calls
 * Opened() last. On an update the base calls ShowCosts, which uses the same PearlCost and GoldCost
 * that ItemEnhanceReq checks against.
 */
#include "Game/GUI/Refine/EquimentEnhance.h"

#include <string>

#include "Core/Log/CatchAll.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/Lua/LuaHelp.h"

namespace {

constexpr uint32_t kEnhanceCentredText = 0x400000;

// A plain function, so that the base can find the window again without keeping a pointer to it.
EnhanceWindowBase* EnhanceLive() { return GUIFormManager::GetInstance()->GetEquimentEnhance(); }

} // namespace

EquimentEnhance::EquimentEnhance(const std::string& name)
    : EnhanceWindowBase(name, kEnhance, Look{kForm, 2, kPlaceholder, nullptr, 0, LuaHelp::GetEquipmentEnhanceLevels()},
                        &EnhanceLive) {
  RD_TRY
  for (const char* edit : {"PearNum", "Money"})
    if (RDWndBaseCL* wnd = TryFindChildM(edit)) {
      wnd->SetEnableM(false);
      wnd->SetTextM("0");
    }
  if (RDWndBaseCL* pearls = TryFindChildM("PearNum"))
    pearls->AddStyleM(kEnhanceCentredText);
  Opened();
  RD_CATCH("EquimentEnhance::EquimentEnhance")
}

EquimentEnhance::~EquimentEnhance() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseEquimentEnhance(this);
  RD_CATCH_IN_DESTRUCTOR("EquimentEnhance::~EquimentEnhance")
}

int64_t EquimentEnhance::PearlCost(int level) const { return LuaHelp::GetEquipmentEnhanceStoneByLevel(level); }

int64_t EquimentEnhance::GoldCost(int level) const { return LuaHelp::GetEquipmentEnhanceGoldByLevel(level); }

void EquimentEnhance::ShowCosts(const ItemEntity* equipment) {
  // The 0 is a filler for no equipment: the texts are then a fixed "0", not the scripts' cost at
  // level 0.
  const int level = equipment != nullptr ? ItemEquipData::RefineLevel(*equipment) : 0;
  if (RDWndBaseCL* pearlText = TryFindChildM("PearNum"))
    pearlText->SetTextM(equipment != nullptr ? std::to_string(PearlCost(level)) : "0");
  if (RDWndBaseCL* moneyText = TryFindChildM("Money"))
    moneyText->SetTextM(equipment != nullptr ? std::to_string(GoldCost(level)) : "0");
}

void EquimentEnhance::CloseThis() { GUIFormManager::GetInstance()->CloseEquimentEnhance(); }
