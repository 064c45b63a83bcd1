/*
 * Shows the current role's battle settings in the page's controls and writes each change straight
 * back into that same settings object. The constructor labels, fills and binds the controls; after
 * that the event handlers do the work. Each handler asks RoleSettings() afresh instead of keeping
 * a pointer, and returns without saving when it gets null, so the page can stand open without a
 * role.
 */
#include "Game/GUI/Settings/GameBattleSetting.h"

#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// The position is the option number: it also names the box ("Check" plus the index), is the box's
// param and indexes m_BattleSettingData. Reordering the captions alone would put them beside other
// options' stored flags.
const char* const kBattleCaptions[GameBattleSetting::kOptionCount] = {
    "自动野蛮",       "自动烈火", "持续流光护盾", "持续地煞镇魔咒", "自动隐身",
    "持续天罡护体咒", "自动练功", "练功间隔",     "智能月弧弯刀",   "自动红绿毒"};

constexpr int32_t kBattleListFill = 0x715CB106;
constexpr int32_t kBattleScrollUp = 0x715CB0F6;
constexpr int32_t kBattleScrollThumb = 0x71413A04;
constexpr int32_t kBattleScrollDown = 0x715CB0FA;

// Null when the page has no child of that name or the child is no check box, so callers test the
// result.
RDWnd2DCheckCL* BattleCheck(RDWndBaseCL* page, int32_t option) {
  char name[16];
  std::snprintf(name, sizeof name, "Check%d", option);
  return dynamic_cast<RDWnd2DCheckCL*>(page->TryFindChildM(name));
}

} // namespace

GameBattleSettingData* GameBattleSetting::RoleSettings() {
  // The store answers a program-wide default without a role (and the
  // player made at start-up has no name until a role enters); the page
  // edits a role's settings only.
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self || self->GetRoleName().empty())
    return nullptr;
  return CGameSettingMgr::Instance()->GetBattleSetting();
}

GameBattleSetting::GameBattleSetting(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout("GameBattleSetting");
  CalSize();
  const GameBattleSettingData* settings = RoleSettings();
  for (int32_t i = 0; i < kOptionCount; ++i) {
    RDWnd2DCheckCL* box = BattleCheck(this, i);
    if (box == nullptr)
      continue;
    box->SetTitleM(kBattleCaptions[i]);
    box->SetTextColorM(kCaptionColour);
    // OnCheck serves all ten boxes and learns from this param which option was clicked.
    box->SetParam(uint32_t(i));
    box->SetOnCheckChange(WndEventCB(this, &GameBattleSetting::OnCheck));
    // A stored list may be shorter than ten; with 6 flags, boxes 6 to 9 are not set from it.
    if (settings != nullptr && size_t(i) < settings->m_BattleSettingData.size())
      box->SetCheckM(settings->m_BattleSettingData[size_t(i)] ? 1 : 0);
  }
  if (auto* keys = dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM("Combox0"))) {
    for (int32_t k = 1; k <= kKeyCount; ++k) {
      char text[8];
      std::snprintf(text, sizeof text, "F%d", k);
      keys->AddString(text, 0);
    }
    keys->SetListFillImage(kBattleListFill, true);
    keys->SetScrollBarImage(kBattleScrollUp, kBattleScrollThumb, kBattleScrollDown, 0);
    // m_SelectIndex counts from 0 while the labels count from 1: 0 shows F1 and 7 shows F8.
    keys->SetCurSelect(settings != nullptr ? settings->m_SelectIndex : 0);
    // Bound after the first choice, which is no change of the player's.
    keys->SetOnSelChange(WndEventCB(this, &GameBattleSetting::OnKeySelect));
    if (RDWnd2DEditCL* field = keys->GetEdit())
      field->SetPosM(4, 0);
  }
  if (auto* delay = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Edit0"))) {
    // The default goes in before the handler is bound, so it cannot reach OnDelayChange and
    // replace the role's stored delay.
    delay->SetTextM(kDefaultDelay);
    delay->SetBNumber(1);
    delay->SetEventHandler1501(WndEventCB(this, &GameBattleSetting::OnDelayChange));
    if (settings != nullptr)
      delay->SetInt(settings->m_DelayTime);
  }
}

void GameBattleSetting::ToggleOption(int32_t option) {
  if (option < 0 || option >= kOptionCount)
    return;
  if (RDWnd2DCheckCL* box = BattleCheck(this, option))
    box->SetCheckM(box->GetCheckM() ? 0 : 1);
}

void GameBattleSetting::OnCheck(EventDataD event) {
  RD_TRY
  GameBattleSettingData* settings = RoleSettings();
  auto* box = dynamic_cast<RDWnd2DCheckCL*>(event.sender);
  if (settings == nullptr || box == nullptr)
    return;
  // The param is unsigned, so this one comparison covers every value outside 0 to 9.
  const uint32_t option = box->GetParam();
  if (option >= uint32_t(kOptionCount))
    return;
  std::vector<bool>& options = settings->m_BattleSettingData;
  // Indexing past the end of the vector would be undefined. With 6 stored flags and a click on
  // option 8, the list grows to ten and 6, 7 and 9 start as false.
  if (options.size() < size_t(kOptionCount))
    options.resize(size_t(kOptionCount), false);
  options[option] = box->GetCheckM();
  CGameSettingMgr::Instance()->SaveBattleSetting();
  RD_CATCH("GameBattleSetting::OnCheck")
}

void GameBattleSetting::OnKeySelect(EventDataD event) {
  RD_TRY
  GameBattleSettingData* settings = RoleSettings();
  auto* keys = dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM("Combox0"));
  if (settings == nullptr || keys == nullptr)
    return;
  // Stores the zero-based row, the form the constructor hands back to SetCurSelect.
  settings->m_SelectIndex = keys->GetCurSelect();
  CGameSettingMgr::Instance()->SaveBattleSetting();
  RD_CATCH("GameBattleSetting::OnKeySelect")
}

void GameBattleSetting::OnDelayChange(EventDataD event) {
  RD_TRY
  GameBattleSettingData* settings = RoleSettings();
  auto* delay = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Edit0"));
  if (settings == nullptr || delay == nullptr)
    return;
  settings->m_DelayTime = delay->GetInt();
  CGameSettingMgr::Instance()->SaveBattleSetting();
  RD_CATCH("GameBattleSetting::OnDelayChange")
}
