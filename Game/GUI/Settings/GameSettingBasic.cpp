/*
 * Ties fourteen check boxes to the switches of the basic settings. The constructor captions the
 * boxes, connects them and fills in the stored values; from then on OnCheck carries each change
 * from the box into the store and saves it. One number is the box's name suffix, caption index,
 * parameter and switch index alike, so these orders must stay in step.
 */
#include "Game/GUI/Settings/GameSettingBasic.h"

#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Settings/SettingSaveNotice.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// The position is the option number: "免Shift" stands at index 4 and must agree with
// kNoShiftOption.
const char* const kBasicCaptions[GameSettingBasic::kOptionCount] = {
    "显示玩家名字", "突出玩家自己", "突出显示NPC",     "开启伤害/恢复提示", "免Shift",  "显示系统信息", "持久警告",
    "闪烁物品",     "数字显血",     "显示装备比较Tip", "显示行会名",        "显示称谓", "显示他人后仰", "刀刀风刺剑法"};

// Option 13 gives "Check13". Null when the layout has no such child or it is no check box, so
// callers test the result.
RDWnd2DCheckCL* BasicCheck(RDWndBaseCL* page, int32_t option) {
  char name[16];
  std::snprintf(name, sizeof name, "Check%d", option);
  return dynamic_cast<RDWnd2DCheckCL*>(page->TryFindChildM(name));
}

} // namespace

GameSettingBasic::GameSettingBasic(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout("GameSettingBasic");
  CalSize();
  for (int32_t i = 0; i < kOptionCount; ++i)
    if (RDWnd2DCheckCL* box = BasicCheck(this, i)) {
      box->SetTitleM(kBasicCaptions[i]);
      box->SetTextColorM(kCaptionColour);
      // OnCheck reads the option back from this parameter.
      box->SetParam(uint32_t(i));
      box->SetOnCheckChange(WndEventCB(this, &GameSettingBasic::OnCheck));
    }
  // The store keeps at least the fourteen switches.
  if (const GameBasicSetting* settings = CGameSettingMgr::Instance()->GetBasicSetting())
    for (int32_t i = 0; i < kOptionCount; ++i)
      if (RDWnd2DCheckCL* box = BasicCheck(this, i); box != nullptr && size_t(i) < settings->m_BasicSettingData.size())
        box->SetCheckM(settings->m_BasicSettingData[size_t(i)] ? 1 : 0);
}

void GameSettingBasic::OnCheck(EventDataD event) {
  RD_TRY
  auto* sender = dynamic_cast<RDWnd2DCheckCL*>(event.sender);
  if (sender == nullptr)
    return;
  const uint32_t option = sender->GetParam();
  if (option >= uint32_t(kOptionCount))
    return;
  RDWnd2DCheckCL* box = BasicCheck(this, int32_t(option));
  CGameSettingMgr* store = CGameSettingMgr::Instance();
  GameBasicSetting* settings = store->GetBasicSetting();
  if (box == nullptr || settings == nullptr || option >= settings->m_BasicSettingData.size())
    return;
  const bool on = box->GetCheckM();
  settings->m_BasicSettingData[option] = on;
  // The player's flag is the inverse: ticked gives 0, unticked gives 1.
  if (option == uint32_t(kNoShiftOption))
    if (GameSence* scene = GameSence::Instance())
      if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf())
        self->SetNeedShiftForPlayers(on ? 0 : 1);
  SettingSaveNotice::Check(store->SaveBasicSetting(nullptr), "GameBasicSetting.xml");
  RD_CATCH("GameSettingBasic::OnCheck")
}
