// The chat view's links: the tips of a hovered item link (or its query to
// the game server) and the menu on a speaker's name.
#include <algorithm>
#include <charconv>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Chat/ChatWindowMenu.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr uint32_t kItemQueryInterval = 500;
constexpr size_t kWornCompareSetting = 9;
constexpr int kKindReceivedName = 2;

// Link numbers come from other players' lines: plain unsigned decimal only,
// anything else (signs, spaces, letters, overflow) is 0.
uint64_t LinkNumber(const std::map<std::string, std::string>& data, const char* key) {
  const auto found = data.find(key);
  if (found == data.end() || found->second.empty())
    return 0;
  const std::string& text = found->second;
  uint64_t value = 0;
  // from_chars skips no leading blanks and takes no sign for an unsigned value, so " 12" and "-5"
  // fail at once. "12a" does parse as 12, but stops at the 'a', and the test on end turns it into
  // 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool WornCompareOn() {
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  const auto* basic = settings != nullptr ? settings->GetBasicSetting() : nullptr;
  return basic != nullptr && basic->m_BasicSettingData.size() > kWornCompareSetting &&
         basic->m_BasicSettingData[kWornCompareSetting];
}

} // namespace

// Reacts to the mouse over an item link: it stores the link's place, then shows the tips of a
// known item or asks the game server about an unknown one.
void ChatWindow::RichEidt_OnMouseMove(const EventDataD& event) {
  RD_TRY
  if (!m_pContent)
    return;
  const int32_t x = event.p2;
  const int32_t y = event.p3;
  if (x == m_LastMouseX && y == m_LastMouseY)
    return;
  // A remembered position of -1, -1 means that no move has been seen yet: the first one is stored
  // and shows nothing.
  const bool first = m_LastMouseX == -1 && m_LastMouseY == -1;
  m_LastMouseX = x;
  m_LastMouseY = y;
  if (first)
    return;
  m_TipItemId = 0;
  const RDWnd2DRichEditCL::RenderItem* link = m_pContent->GetSelectItem();
  if (link == nullptr || link->kind != RDWnd2DRichEditCL::kKindItemLink || !link->isHot || !link->data)
    return;
  const uint64_t owner = LinkNumber(link->data->data, "OWERGUID");
  const uint64_t itemId = LinkNumber(link->data->data, "ITEMGUID");
  if (owner == 0 || itemId == 0)
    return;
  // Stored before the tip is asked for, because PlaceItemTips reads the link's place from these
  // members.
  m_TipLinkX = link->x;
  m_TipLinkY = link->GetY();
  // An item already in the item data shows its tips at once; for an unknown one m_TipItemId stays
  // 0 here and the server is asked.
  if (GameItemData::GetInstance()->GetItemInfoByID(itemId) != nullptr) {
    OnItemLinkTipEvent(itemId);
    return;
  }
  const uint32_t now = GetLogicClock();
  // Unsigned subtraction keeps this right when the clock wraps: from 0xFFFFFF00 to 0x100 the
  // difference is 512, which is over 500, so the query goes out.
  if (now - m_LastItemQueryClock > kItemQueryInterval) {
    CClientGS::ItemLinkReq request{};
    request.ownerId = owner;
    request.itemId = itemId;
    CNetMgr::GetInstance()->SendPkg(&request);
    m_LastItemQueryClock = now;
  }
  RD_CATCH("ChatWindow::RichEidt_OnMouseMove")
}

void ChatWindow::OnItemLinkTipEvent(uint64_t itemId) {
  RD_TRY
  m_TipItemId = itemId;
  if (itemId == 0) {
    tooltips_.clear();
    return;
  }
  // Tips of the same item are kept and just placed again; they are built anew for another item.
  if (!tooltips_.empty() && tooltips_.front()->GetParam("GUID") != std::to_string(itemId))
    tooltips_.clear();
  if (tooltips_.empty()) {
    const ItemEntity* item = GameItemData::GetInstance()->GetItemInfoByID(itemId);
    CDBManager* db = CDBManager::Instance();
    const ItemRecord* row = item != nullptr ? db->FindItem(item->TemplateID) : nullptr;
    if (row == nullptr)
      return;
    // The hovered item must stay first: the GUID test above, the highlight and PlaceItemTips take
    // tooltips_.front() as its tip.
    std::vector<std::pair<uint64_t, int32_t>> shown{{itemId, int32_t(item->TemplateID)}};
    if (row->Type == 1 && row->SubType != 5 && WornCompareOn()) {
      ItemGUIDataCL* worn = ItemGUIDataStore::GetInstance()->GetEquipSlots();
      for (int i = 0; i < ItemGUIDataStore::kEquipCount; ++i) {
        if (!worn[i].IsValid())
          continue;
        const ItemRecord* other = db->FindItem(worn[i].ObjID);
        if (other != nullptr && other->SubType == row->SubType)
          shown.emplace_back(worn[i].ItemGUID, int32_t(worn[i].ObjID));
      }
    }
    // Tip scripts run below and may close this window: its handle tells.
    const uint32_t self = GetHandle();
    int32_t tallest = 0;
    for (const auto& [id, templateId] : shown) {
      GUITip* raw = new GUITip(this);
      if (raw == nullptr)
        break; // the tip pool is full
      std::shared_ptr<GUITip> tip(raw);
      tip->SetLayoutFunction("tipLayoutFunctionProp");
      tip->SetParamUInt64("GUID", id);
      tip->SetParamInt("ITEMID", templateId);
      // Ids from 4294967295 up, the largest 32-bit value, are marked 1; 4294967294 still gives 0.
      tip->SetParamInt("ENTITY", id >= 4294967295ull ? 1 : 0);
      tip->BuildContent(RDGetUICanvas());
      // When the window is gone its members must not be touched, so this leaves before tooltips_
      // is used; the local shared_ptr lets go of the tip just built.
      if (RDWndBaseCL::FromHandle(self) != this)
        return;
      tallest = std::max(tallest, tip->GetHeight());
      tooltips_.push_back(std::move(tip));
    }
    if (tooltips_.size() >= 2) {
      tooltips_.front()->SetHighlighted(true);
      if (LuaHelp::GetLuaGlobal<bool>("TipCmpSameHeight", true))
        for (const std::shared_ptr<GUITip>& tip : tooltips_)
          tip->SetSize(tip->GetWidth(), tallest);
    }
  }
  PlaceItemTips();
  RD_CATCH("ChatWindow::OnItemLinkTipEvent")
}

void ChatWindow::PlaceItemTips() {
  if (tooltips_.empty() || !m_pContent)
    return;
  const int32_t margin = LuaHelp::GetLuaGlobal<int>("TipMarginX", 1);
  const RDPoint view = m_pContent->GetPosInScreenM(0, 0);
  int64_t x = int64_t(view.x) + m_TipLinkX;
  // The first tip's bottom edge meets the link's top. With the view at 100, the link at 250, a
  // scroll of 50 and a tip 120 high, y is 180 and the tip ends at 300, where the link is on
  // screen.
  const int64_t y = int64_t(view.y) + m_TipLinkY - m_pContent->GetScrollPos() - tooltips_.front()->GetHeight();
  const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  for (const std::shared_ptr<GUITip>& tip : tooltips_) {
    tip->SetPos(clamp(x), clamp(y));
    // The tips stand side by side from left to right: x 50 with a width of 200 and a margin of 1
    // puts the next one at 251.
    x += tip->GetWidth() + margin;
  }
}

void ChatWindow::RichEdit_OnRButtonUp(const EventDataD&) {
  RD_TRY
  if (!m_pContent)
    return;
  const std::string name = Tools::GetRichEditSelectItemText(m_pContent);
  const RDWnd2DRichEditCL::RenderItem* selected = m_pContent->GetSelectItem();
  const int kind = selected ? selected->kind : 0;
  // Item links share the kind of received names: only a name carries no link data.
  if (name.empty() || kind != kKindReceivedName || (selected && selected->data) || name == Tools::GetPlayerSelfName())
    return;
  if (ChatWindowMenu* menu = MakeMenu()) {
    // The name goes in before the menu opens, since ChatWindowMenu::OnItem ignores a choice while
    // the name is empty.
    menu->SetName(name);
    menu->ShowPopupMenu(true);
  }
  RD_CATCH("ChatWindow::RichEdit_OnRButtonUp")
}
