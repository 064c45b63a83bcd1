/*
 * Turns clicks on rich-text links into walks, teleport requests or window actions. OnLinkClick
 * hands the clicked item to OnLinkItem, which sorts by kind and, for position and NPC links,
 * checks the click interval and then either walks or sends a form to the server. Walks go straight
 * to the target on the current map, or through MapJumpGraph to a jump when the target is on
 * another. Transfers need a transfer item in the bag; without one the kTransferBuy request goes
 * out instead. Link values are text by key, read through ReadLinkNumber where a number is wanted.
 */
#include "Game/GUI/Chat/HyperLinkHelper.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "GameBaseLib/Terrain/MapJumpGraph.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ItemRecords.h"
#include "data/Table/RoleRecords.h"

// Shared by position and NPC links, so a click on one also holds back the other.
uint32_t HyperLinkHelper::LastLinkClickTime = 0;

namespace {

constexpr const char* kLinkTooFast = "您点击自动寻路过于频繁";
constexpr const char* kLinkNoRoute = "不能自动寻路到达";
constexpr const char* kAchieveWindowName = "成就";
constexpr uint8_t kTransferValueKind = 9;
constexpr int kTransferBagPages = 5;

// The link's value of the key, or empty.
std::string LinkValue(const HyperLinkHelper::LinkData& data, const char* key) {
  const auto found = data.data.find(key);
  return found != data.data.end() ? found->second : std::string();
}

bool HasLinkKey(const HyperLinkHelper::LinkData& data, const char* key) { return data.data.count(key) != 0; }

void ShowLinkRefusal(const char* text) { Tools::ShowTypeMessage(1, text, 0); }

// Sends 3:31 of the teleport form with the function and its text values.
void SendTransferForm(const char* function, const std::vector<std::string>& values) {
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CClientGS::SubmitFormReq& r = *request;
  // The copies stop one byte short of their fields because strncpy adds no terminator when the
  // text fills the room.
  std::strncpy(r.formName, HyperLinkHelper::kTransferForm, sizeof r.formName - 1);
  std::strncpy(r.sectionName, function, sizeof r.sectionName - 1);
  r.valueCount = uint16_t(values.size());
  for (size_t i = 0; i < values.size() && i < std::size(r.values); ++i) {
    r.values[i].kind = kTransferValueKind;
    std::strncpy(r.values[i].valueText, values[i].c_str(), sizeof r.values[i].valueText - 1);
  }
  CNetMgr::GetInstance()->SendPkg(request.get());
}

const NpcRecord* FindLinkNpc(const HyperLinkHelper::LinkData& data) {
  const DBTable* npcs = CDBManager::Instance()->GetNpcTable();
  if (npcs == nullptr)
    return nullptr;
  // NPCID wins over NPCKEYNAME: when the key is there, the result of its lookup stands and the
  // name is not tried.
  if (HasLinkKey(data, "NPCID"))
    return npcs->FindByKey<NpcRecord>(HyperLinkHelper::ReadLinkNumber(LinkValue(data, "NPCID")));
  if (HasLinkKey(data, "NPCKEYNAME"))
    return static_cast<const NpcRecord*>(npcs->FindByKeyName(LinkValue(data, "NPCKEYNAME")));
  return nullptr;
}

// Routes to another map and sets the walk's target there; when a jump is
// to be taken first the player walks to it. True when a walk started.
bool WalkToOtherMap(GameSence& scene, const std::string& map, int32_t value, int32_t x, int32_t y) {
  MapJumpGraph* graph = MapJumpGraph::Instance();
  if (!graph->FindRoute(scene.GetCurMapName(), map)) {
    ShowLinkRefusal(kLinkNoRoute);
    return false;
  }
  graph->SetTarget(map, value, x, y);
  RDSmartPtr<CPlayerSelf> self = scene.GetPlayerSelf();
  // A route without jumps has no entry to walk to, so GetRouteBack is reached only after the size
  // test.
  if (graph->GetRouteSize() == 0 || !self)
    return false;
  const JumpRecord& jump = graph->GetRouteBack();
  self->SetAutoMove(value, jump.from_left, jump.from_top);
  return true;
}

} // namespace

HyperLinkHelper* HyperLinkHelper::GetInstance() {
  static HyperLinkHelper helper;
  return &helper;
}

// Reads like atoi: leading blanks, one sign, then digits up to the first other character. "
// -42abc" gives -42 and "abc" gives 0; a value outside 32 bits gives 0 too.
int32_t HyperLinkHelper::ReadLinkNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // One more than INT32_MAX passes here so that "-2147483648" survives; the same digits without
    // the minus are turned to 0 by the last line. Leaving early also keeps value from overflowing
    // on long digit strings.
    if (value > int64_t(INT32_MAX) + 1)
      return 0;
  }
  value = negative ? -value : value;
  return value < INT32_MIN || value > INT32_MAX ? 0 : int32_t(value);
}

bool HyperLinkHelper::IsTransferItem(uint16_t templateId) {
  const ItemRecord* item = CDBManager::Instance()->FindItem(templateId);
  if (item == nullptr)
    return false;
  if (item->Type == 5 && item->SubType == 2)
    return true;
  // Items outside Type 5, SubType 2 still count when their key name is one of these three.
  const std::string_view key = RecordFieldText(item->KeyName);
  return key == "逍遥游(100次)" || key == "逍遥游(7天)" || key == "逍遥游(500次)";
}

void HyperLinkHelper::OnLinkClick(RDWnd2DRichEditCL* edit, RDWndBaseCL* owner) {
  if (edit != nullptr)
    OnLinkItem(edit->GetClickItem(), owner);
}

void HyperLinkHelper::OnLinkItem(const RDWnd2DRichEditCL::RenderItem* item, RDWndBaseCL* owner) {
  if (item == nullptr || !item->isClicked)
    return;
  const LinkData* data = item->data.get();
  switch (item->kind) {
  case RDWnd2DRichEditCL::kKindLink:
  case RDWnd2DRichEditCL::kKindNpcLink: {
    const uint32_t now = GetLogicClock();
    // A refused click does not move LastLinkClickTime, so further clicks do not lengthen the wait.
    if (now < uint32_t(LastLinkClickTime + kClickInterval)) {
      ShowLinkRefusal(kLinkTooFast);
      return;
    }
    // Taken before the data test, so a link without data also starts the wait.
    LastLinkClickTime = now;
    if (data == nullptr)
      return;
    const bool transfer = IsTransferLink(data);
    if (item->kind == RDWnd2DRichEditCL::kKindLink)
      transfer ? TransferToPos(data) : AutoPathToPos(data);
    else
      transfer ? TransferToNpc(data) : AutoPathToNpc(data);
    return;
  }
  case RDWnd2DRichEditCL::kKindClose:
    if (data != nullptr && owner != nullptr)
      owner->CloseM();
    return;
  default: return;
  }
}

void HyperLinkHelper::OnUILinkClick(const LinkData* data) {
  if (data == nullptr || LinkValue(*data, "WND") != kAchieveWindowName)
    return;
  WindowManagerSeam& windows = Seams::WindowManager();
  // Remembered before the window is shown, because afterwards an old and a new window could not be
  // told apart; the refresh below is just for one that was open already.
  const bool wasOpen = windows.GUIFormManager_GetAchieveWnd() != nullptr;
  if (!wasOpen)
    windows.GUIFormManager_ShowAchieveWnd();
  AchieveWnd* window = windows.GUIFormManager_GetAchieveWnd();
  if (window == nullptr)
    return;
  SocialWindowSeam& social = Seams::SocialWindows();
  social.AchieveWnd_SetCurrentText(window, LinkValue(*data, "PARAM"));
  if (wasOpen)
    social.AchieveWnd_Refresh(window);
}

void HyperLinkHelper::AutoPathToPos(const LinkData* data) {
  if (data == nullptr)
    return;
  const std::string map = LinkValue(*data, "MAP");
  const int32_t x = ReadLinkNumber(LinkValue(*data, "POSX"));
  const int32_t y = ReadLinkNumber(LinkValue(*data, "POSY"));
  GameSence* scene = GameSence::Instance();
  if (scene->GetTerrain() == nullptr)
    return;
  if (!HasLinkKey(*data, "MAP") || map != scene->GetCurMapName()) {
    WalkToOtherMap(*scene, map, 0, x, y);
    return;
  }
  RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf();
  // A 0 for either coordinate, which is also what unreadable text gives, starts no walk on the
  // current map.
  if (x != 0 && y != 0 && self)
    self->SetAutoMove(0, x, y);
}

void HyperLinkHelper::AutoPathToNpc(const LinkData* data) {
  if (data == nullptr)
    return;
  const NpcRecord* npc = FindLinkNpc(*data);
  if (npc == nullptr)
    return;
  const std::string keyName(RecordFieldText(npc->KeyName));
  const int32_t npcId = npc->Id;
  GameSence* scene = GameSence::Instance();
  const CMonsterNPCDataMgr::MarkerMap placements = CMonsterNPCDataMgr::GetInstance()->CopyAll();
  for (const auto& [key, placement] : placements) {
    if (placement.Kind != 1 || placement.KeyName != keyName)
      continue;
    if (scene->GetTerrain() == nullptr)
      continue;
    if (placement.MapName != scene->GetCurMapName()) {
      // When no walk starts, the search goes on with the next placement; the first one on another
      // map that starts a walk ends it.
      if (WalkToOtherMap(*scene, placement.MapName, npcId, placement.X, placement.Y))
        return;
      continue;
    }
    RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf();
    if (placement.X != 0 && placement.Y != 0 && self)
      self->SetAutoMove(npcId, placement.X, placement.Y);
  }
}

void HyperLinkHelper::TransferToPos(const LinkData* data) {
  std::vector<ItemGUIDataCL> items;
  // The item check comes before the data is looked at, so without a transfer item even a link
  // without data sends the buy request.
  if (!GetTransferItems(items)) {
    SendTransferForm(kTransferBuy, {});
    return;
  }
  if (data == nullptr)
    return;
  const std::string map = LinkValue(*data, "MAP");
  if (map.empty())
    return;
  const int32_t x = ReadLinkNumber(LinkValue(*data, "POSX"));
  const int32_t y = ReadLinkNumber(LinkValue(*data, "POSY"));
  // The six values have fixed places: NPC name, map, x, y, quest and index. Here the name is
  // empty; TransferToNpc fills it and leaves map, x and y empty. Sending the parsed numbers turns
  // "12abc" into "12".
  SendTransferForm(kTransferRun, {"", map, std::to_string(x), std::to_string(y), LinkValue(*data, "QUESTID"),
                                  LinkValue(*data, "INDEX")});
}

void HyperLinkHelper::TransferToNpc(const LinkData* data) {
  std::vector<ItemGUIDataCL> items;
  if (!GetTransferItems(items)) {
    SendTransferForm(kTransferBuy, {});
    return;
  }
  if (data == nullptr)
    return;
  std::string name;
  // An id is turned into the record's key name, and an id without a record leaves name empty so
  // that nothing is sent. NPCKEYNAME goes out as the link gives it, without a table lookup.
  if (HasLinkKey(*data, "NPCID")) {
    if (const NpcRecord* npc = FindLinkNpc(*data))
      name = RecordFieldText(npc->KeyName);
  } else {
    name = LinkValue(*data, "NPCKEYNAME");
  }
  if (name.empty())
    return;
  SendTransferForm(kTransferRun, {name, "", "", "", LinkValue(*data, "QUESTID"), LinkValue(*data, "INDEX")});
}

bool HyperLinkHelper::IsTransferLink(const LinkData* data) const {
  return data != nullptr && HasLinkKey(*data, "TRANSFER") && LinkValue(*data, "TRANSFER") == "1";
}

bool HyperLinkHelper::GetTransferItems(std::vector<ItemGUIDataCL>& items) const {
  items.clear();
  RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf();
  if (!self || self->GetProperty() == nullptr || CDBManager::Instance()->GetItemTable() == nullptr)
    return false;
  ItemGUIDataStore* store = ItemGUIDataStore::GetInstance();
  const int32_t pageSize = store->GetPackagePageSize();
  const ItemGUIDataCL* slots = store->GetPackageSlots();
  for (int page = 0; page < kTransferBagPages; ++page) {
    // A size of 0 ends the scan, so later pages are not looked at, while a negative size skips
    // just its own page.
    const int32_t size = self->GetProperty()->GetProp().bagSizes[page];
    if (size == 0)
      break;
    if (size < 0)
      continue;
    // A page never holds more cells than the store keeps for it.
    const int32_t cells = std::min(size, pageSize);
    for (int32_t i = 0; i < cells; ++i) {
      // Pages lie one after the other at the full page size, whatever part is in use: with 30
      // cells a page, cell 4 of page 2 is slot 64.
      const ItemGUIDataCL& slot = slots[page * pageSize + i];
      if (IsTransferItem(slot.ObjID))
        items.push_back(slot);
    }
  }
  return !items.empty();
}

bool HyperLinkHelper::IsNearTalkNpc() const {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf();
  if (!self || !self->IsAlive())
    return false;
  const uint64_t npcId = self->GetDestNpcID();
  if (npcId == 0)
    return false;
  RDSmartPtr<RoleCL> npc = scene->GetRoleByID(npcId);
  if (!npc) {
    // The scene no longer gives this NPC; clearing its id lets the next call stop at the zero test
    // above.
    self->ClearDestNpcID();
    return false;
  }
  int px = 0, py = 0, nx = 0, ny = 0;
  self->GetGrid(px, py);
  npc->GetGrid(nx, ny);
  return GameUtilty::Instance().GetGridDistance(px, py, nx, ny) <= kNearCells;
}
