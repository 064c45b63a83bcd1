/*
 * Fills ten rows of protection controls from the role's settings and binds them all to one
 * callback that ends in Apply. Apply does not ask which control changed: it reads all the rows
 * back into the settings, rebuilds the player's automatic-use entries and saves.
 * ProtectRoleSettings pads the per-row lists first, which is what lets the rest index them by row
 * without further tests.
 */
#include "Game/GUI/Settings/GameProtectSetting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Settings/SettingSaveNotice.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr int32_t kProtectScrollUp = 1900100104;
constexpr int32_t kProtectScrollThumb = 1900100100;
constexpr int32_t kProtectScrollDown = 1900100108;
constexpr size_t kProtectRows = size_t(GameProtectSetting::kRowCount);

// The format must hold exactly one %d for the row. Null when the child is missing or of another
// type.
template <class T>
T* ProtectChild(RDWndBaseCL* page, const char* format, int32_t row) {
  char name[24];
  std::snprintf(name, sizeof name, format, row);
  return dynamic_cast<T*>(page->TryFindChildM(name));
}

// The role's protection settings, with every per-row list long enough for
// the ten rows (a short interval list reads as 0); null without a local
// player or settings.
GameProtectSettingData* ProtectRoleSettings() {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self || self->GetRoleName().empty())
    return nullptr;
  GameProtectSettingData* settings = CGameSettingMgr::Instance()->GetProtectSetting();
  if (settings == nullptr)
    return nullptr;
  // Resizing keeps the stored values and only adds zeros or false behind them. This changes the
  // settings object itself, so the next save writes the padded lists.
  if (settings->m_HPData.size() < kProtectRows)
    settings->m_HPData.resize(kProtectRows, 0);
  if (settings->m_DelayTime.size() < kProtectRows)
    settings->m_DelayTime.resize(kProtectRows, 0);
  if (settings->m_CheckData.size() < kProtectRows)
    settings->m_CheckData.resize(kProtectRows, false);
  return settings;
}

// Rows 0 to 3 give kind 1, rows 4 to 7 kind 2, rows 8 and 9 kind 3.
uint32_t ProtectKindOfRow(size_t row) { return row < 4 ? 1u : row < 8 ? 2u : 3u; }

// The item the row's combo box shows chosen, through the list position
// its combo row carries; the list's last entry takes that position.
std::optional<int32_t> ChooseProtectItem(RDWnd2DComboBoxCL* combo, std::vector<int32_t>& list) {
  if (combo == nullptr || list.empty() || combo->GetList() == nullptr)
    return std::nullopt;
  const int32_t row = combo->GetCurSelect();
  if (row < 0 || row >= combo->GetList()->GetRowCountM())
    return std::nullopt;
  const uintptr_t position = combo->GetCurSelectID();
  // The last slot holds the choice and not an item id, so it must not be picked as an item.
  if (position + 1 >= list.size())
    return std::nullopt;
  // Changes the role's own list through the reference. With {101, 102, 103, 0} and position 1
  // chosen, the list becomes {101, 102, 103, 1} and 102 is returned.
  list.back() = int32_t(position);
  return list[position];
}

} // namespace

GameProtectSetting::GameProtectSetting(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout("GameProtectSetting");
  CalSize();
  GameProtectSettingData* settings = ProtectRoleSettings();
  const EventCallback apply = WndEventCB(this, &GameProtectSetting::OnChange);
  // Without settings the boxes and edit fields stay unfilled and unbound. The combo boxes below
  // are still bound, but Apply returns early then.
  if (settings != nullptr)
    for (int32_t i = 0; i < kRowCount; ++i) {
      if (auto* box = ProtectChild<RDWnd2DCheckCL>(this, "Check%d", i)) {
        // In each row the value is set before the handler is bound. Otherwise filling a control
        // could run Apply, which would read rows not yet filled back over the stored ones.
        box->SetCheckM(settings->m_CheckData[size_t(i)] ? 1 : 0);
        box->SetOnCheckChange(apply);
      }
      if (auto* threshold = ProtectChild<RDWnd2DEditCL>(this, "HPEdit%d", i)) {
        threshold->SetInt(settings->m_HPData[size_t(i)]);
        threshold->SetEventHandler1501(apply);
      }
      if (auto* interval = ProtectChild<RDWnd2DEditCL>(this, "DelayEdit%d", i)) {
        interval->SetInt(settings->m_DelayTime[size_t(i)]);
        interval->SetBNumber(1);
        interval->SetEventHandler1501(apply);
      }
    }
  CDBManager* db = CDBManager::Instance();
  for (int32_t i = 0; i < kRowCount; ++i) {
    auto* combo = ProtectChild<RDWnd2DComboBoxCL>(this, "Combox%d", i);
    if (combo == nullptr)
      continue;
    combo->SetListFillImage(int32_t(i < 8 ? kListFillHp : kListFillHit), true);
    combo->SetScrollBarImage(kProtectScrollUp, kProtectScrollThumb, kProtectScrollDown, 0);
    if (RDWnd2DEditCL* field = combo->GetEdit())
      field->SetPosM(4, 0);
    if (settings != nullptr) {
      const std::vector<int32_t>& list = settings->ItemList(size_t(i));
      // The last entry is the choice, not an id.
      int32_t chosenRow = 0;
      int32_t rows = 0;
      // Written as k + 1 < size because size() - 1 would wrap round to a huge number for an empty
      // list.
      for (size_t k = 0; k + 1 < list.size(); ++k) {
        const ItemRecord* item = db->FindItem(list[k]);
        if (item == nullptr)
          continue;
        // strnlen stops at the array's end, so a name that fills it without a terminator is read
        // no further. The list position k goes along as the row's id, since unknown items make
        // rows and positions differ.
        combo->AddString(std::string(item->Name, strnlen(item->Name, sizeof item->Name)), k);
        // Turns the stored position into a combo row. With {11, 12, 13, 2} and item 12 unknown, 13
        // sits in row 1 and chosenRow becomes 1. If the chosen item itself is unknown, row 0 is
        // shown.
        if (int64_t(k) == int64_t(list.back()))
          chosenRow = rows;
        ++rows;
      }
      combo->SetCurSelect(0);
      combo->SetCurSelect(chosenRow);
    }
    combo->SetOnSelChange(apply);
  }
}

// Saves what the settings object holds and does not read the controls again; Apply has already
// taken over their changes. The catch matters here because an exception leaving a destructor ends
// the program.
GameProtectSetting::~GameProtectSetting() {
  RD_TRY
  CGameSettingMgr::Instance()->SaveProtectSetting();
  RD_CATCH_IN_DESTRUCTOR("GameProtectSetting::~GameProtectSetting")
}

void GameProtectSetting::Apply() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  GameProtectSettingData* settings = ProtectRoleSettings();
  if (!self || settings == nullptr)
    return;
  // A control missing from the layout leaves its stored value as it was.
  for (size_t i = 0; i < kProtectRows; ++i) {
    const int32_t row = int32_t(i);
    if (auto* box = ProtectChild<RDWnd2DCheckCL>(this, "Check%d", row))
      settings->m_CheckData[i] = box->GetCheckM();
    // Runs for unticked rows too, so their item choice is remembered although the player's entry
    // is cleared.
    const std::optional<int32_t> item =
        ChooseProtectItem(ProtectChild<RDWnd2DComboBoxCL>(this, "Combox%d", row), settings->ItemList(i));
    if (auto* threshold = ProtectChild<RDWnd2DEditCL>(this, "HPEdit%d", row))
      settings->m_HPData[i] = threshold->GetInt();
    if (auto* interval = ProtectChild<RDWnd2DEditCL>(this, "DelayEdit%d", row))
      settings->m_DelayTime[i] = interval->GetInt();
    // A negative number must be raised to 0 before the cast: -5 would otherwise become 4294967291.
    // The settings keep the -5. A ticked row without a valid item is cleared like an unticked one.
    if (settings->m_CheckData[i] && item)
      self->SetProtectEntry(i, ProtectKindOfRow(i), uint32_t(*item), uint32_t(std::max(settings->m_HPData[i], 0)),
                            uint32_t(std::max(settings->m_DelayTime[i], 0)));
    else
      self->SetProtectEntry(i, 0, 0, 0, 0);
  }
  // One save after the loop, so the file gets all ten rows in their new state.
  SettingSaveNotice::Check(CGameSettingMgr::Instance()->SaveProtectSetting(), "GameProtectSetting.xml");
  RD_CATCH("GameProtectSetting::Apply")
}
