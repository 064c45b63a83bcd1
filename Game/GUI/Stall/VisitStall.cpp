/*
 * Shows another player's goods in cells and turns a click on one into a buy request. SetGoods
 * fills four parallel arrays (records_, entities_, prices_, currencies_) in which index i belongs
 * to cell i, and the cells point straight into records_. A click sets selected_, UpdatePrice
 * derives the price boxes from it, OnBuy asks for confirmation and OnBuyConfirm sends the request.
 * UpDatedataM closes the window once the owner is gone and keeps the icons and the care button
 * current. Clear has to run while count_ and entities_ still describe the old goods, because it
 * unregisters their temporary items.
 */
#include "Game/GUI/Stall/VisitStall.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/ControlText.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr int32_t kVisitWindowStyle = 256;

// Currency 1 is written as 元宝, any other value as 金币, so price 250 with currency 0 gives "金币 250".
// A 64-bit price has at most 20 digits, which fits the buffer along with the short name.
std::string VisitPriceText(uint64_t price, uint8_t currency) {
  char text[40];
  std::snprintf(text, sizeof text, "%s %" PRIu64, currency == 1 ? "元宝" : "金币", price);
  return text;
}

// The cost box answers whichever stall window is open when it is answered.
void VisitBuyAnswered(const EventDataD& event) {
  // The window is looked up at answer time instead of being bound to the box, so an answer given
  // after the stall has closed finds null and does nothing.
  if (VisitStall* visit = GUIFormManager::GetInstance()->GetVisitStall())
    visit->OnBuyConfirm(event);
}

} // namespace

VisitStall::VisitStall(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetDragable();
  SetCloseByESCM(true);
  SetStyleM(kVisitWindowStyle);
  // Binds a handler to a child by name; a child the layout lacks, or one of another class, is
  // skipped without an error.
  const auto button = [this](const char* child, void (VisitStall::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Buy", &VisitStall::OnBuy);
  button("Close", &VisitStall::OnClose);
  button("PrivateChat", &VisitStall::OnPrivateChat);
  button("TakeCare", &VisitStall::OnTakeCare);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  for (const char* child : {"Edit0", "Edit1", "Edit2", "Edit3", "Edit4"})
    if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(child))) {
      edit->SetMaxCharNum(kEditChars);
      // Only "Edit1" takes input; the other four boxes just display text.
      edit->SetEnableM(std::strcmp(child, "Edit1") == 0);
    }
  if (auto* quantity = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Edit1"))) {
    // The first "1" is written before the change handler is attached, so it does not run
    // OnCountChanged.
    quantity->SetBNumber(1);
    quantity->SetTextM("1");
    quantity->SetEventHandler1501(WndEventCB(this, &VisitStall::OnCountChanged));
  }
  if (RDWndBaseCL* stallName = TryFindChildM("Edit4"))
    stallName->SetStyleM(kNameStyle);
  char childName[16];
  for (int32_t i = 0; i < kCells; ++i) {
    records_[size_t(i)].Open = 1;
    std::snprintf(childName, sizeof childName, "Item%d", i);
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName))) {
      // The cell gets a pointer into records_, so that array must stay in place for the window's
      // life; later changes are written into the same elements.
      cell->SetItem(&records_[size_t(i)]);
      cell->SetCellIndex(i);
      cell->SetDblClkUse(0);
      cell->SetRBtnUse(0);
      cell->AddLButtonUpCB(WndEventCB(this, &VisitStall::OnItemLButtonUp));
    }
  }
  const LogicalScreen screen = LogicalScreen::Get();
  // Centres the window: on a screen 1024 wide, a window 400 wide goes to x = 312. The size must be
  // known by then, hence after CalSize.
  SetPosM((screen.width - GetSizeM().width) / 2, (screen.height - GetSizeM().height) / 2);
  SetShowEffect(true);
}

VisitStall::~VisitStall() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  // Takes the temporary items of the goods out of GameItemData, where they would otherwise outlive
  // the window.
  Clear();
  // Repeated here because a window can be destroyed without passing through CloseM.
  GUIFormManager::GetInstance()->ReleaseVisitStall(this);
  RD_CATCH_IN_DESTRUCTOR("VisitStall::~VisitStall")
}

void VisitStall::CloseM() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseVisitStall(this);
  RD_CATCH("VisitStall::CloseM")
  RDWnd2DBaseCL::CloseM();
}

void VisitStall::OnClose(EventDataD event) {
  if (ReleasedInsideSender(event))
    CloseM();
}

void VisitStall::SetStallName(const std::string& name) { ShowControlText(TryFindChildM("Edit4"), name); }

void VisitStall::SetOwner(uint64_t ownerId) {
  RD_TRY
  ownerId_ = ownerId;
  ownerName_.clear();
  if (GameSence* scene = GameSence::Instance())
    if (RDSmartPtr<CPlayer> owner = scene->GetPlayer(ownerId))
      ownerName_ = owner->GetRoleName();
  ShowControlText(TryFindChildM("Edit0"), ownerName_);
  RD_CATCH("VisitStall::SetOwner")
}

void VisitStall::Clear() {
  // With no selection, OnBuy and OnBuyConfirm return early, so a cost box still open from the old
  // goods can no longer buy anything.
  selected_ = -1;
  char childName[16];
  for (int32_t i = 0; i < kCells; ++i) {
    std::snprintf(childName, sizeof childName, "Item%d", i);
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName)))
      cell->SetMarkImageID(0);
  }
  for (const char* child : {"Edit1", "Edit2", "Edit3"})
    ShowControlText(TryFindChildM(child), "");
  GameItemData* items = GameItemData::GetInstance();
  // Reads count_ and entities_ as the last SetGoods left them. Goods with a zero id are passed
  // over.
  for (int32_t i = 0; i < count_; ++i)
    if (entities_[size_t(i)].ItemGUID != 0)
      items->DelTempItem(entities_[size_t(i)].ItemGUID);
}

void VisitStall::SetGoods(int32_t n, const uint64_t* prices, const uint8_t* currencies, const ItemEntity* entities) {
  RD_TRY
  Clear();
  for (ItemGUIDataCL& record : records_) {
    record.Clear();
    record.Open = 1;
  }
  entities_.fill(ItemEntity{});
  prices_.fill(0);
  currencies_.fill(0);
  // An n of 30 becomes 25 and a negative n becomes 0; with 0 the loop below never reads the three
  // input arrays.
  count_ = std::clamp(n, 0, kCells);
  GameItemData* items = GameItemData::GetInstance();
  for (int32_t i = 0; i < count_; ++i) {
    const size_t k = size_t(i);
    ItemEntity& entity = entities_[k];
    entity = entities[k];
    // What lies past the stated length of the attribute text is no part of it.
    const size_t stated = std::min<size_t>(entity.ExtTextLen, sizeof entity.ExtText);
    std::memset(reinterpret_cast<uint8_t*>(entity.ExtText) + stated, 0, sizeof entity.ExtText - stated);
    prices_[k] = prices[k];
    currencies_[k] = currencies[k];
    entity.ExtraWord = 0;
    // Registered after the text tail and ExtraWord have been cleaned up, so the temporary item has
    // the same content as entities_.
    items->AddTempItem(entity);
    ItemGUIDataCL& record = records_[k];
    record.Pos = kFirstSite + i;
    record.ObjID = entity.TemplateID;
    record.ItemGUID = entity.ItemGUID;
    record.Count = entity.Count;
    // The record's UserGUID and UserFlag2 fields carry the price and the currency here, not an
    // owner or a flag.
    record.UserGUID = prices_[k];
    record.UserFlag2 = currencies_[k];
    record.Kind = 1;
    record.Open = 1;
    record.IconID = ItemGUIDataCL::kMissingIcon; // until its picture is there
  }
  Tools::UpdateItemGUIDataIconArray(records_.data(), kCells);
  items->SetNeedUpdate();
  RD_CATCH("VisitStall::SetGoods")
}

uint32_t VisitStall::Quantity() {
  RDWndBaseCL* edit = TryFindChildM("Edit1");
  if (edit == nullptr)
    return 0;
  const std::string text = edit->GetTextM();
  // Longer than any quantity: read as the most there is.
  if (text.size() > 6)
    return kMaxQuantity + 1;
  // Text that does not start with a number parses as 0, just like empty text.
  return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

void VisitStall::UpdatePrice() {
  RD_TRY
  if (selected_ < 0 || selected_ >= count_) {
    for (const char* child : {"Edit1", "Edit2", "Edit3"})
      ShowControlText(TryFindChildM(child), "");
    return;
  }
  RDWndBaseCL* edit = TryFindChildM("Edit1");
  uint32_t q = Quantity();
  // An emptied quantity box is refilled with "1", and q is set to match because Quantity was read
  // before the refill.
  if (edit != nullptr && edit->GetTextM().empty()) {
    q = 1;
    edit->SetTextM("1");
  }
  const size_t k = size_t(selected_);
  ShowControlText(TryFindChildM("Edit2"), VisitPriceText(prices_[k], currencies_[k]));
  // prices_ holds 64-bit values, so the product is computed in 64 bits: 3000000000 times 2 gives
  // 6000000000.
  ShowControlText(TryFindChildM("Edit3"), VisitPriceText(prices_[k] * q, currencies_[k]));
  RD_CATCH("VisitStall::UpdatePrice")
}

void VisitStall::OnCountChanged(EventDataD) {
  RD_TRY
  RDWndBaseCL* edit = TryFindChildM("Edit1");
  if (edit == nullptr)
    return;
  // A typed "0" becomes "1" and "1000" becomes "999". An empty box is left to UpdatePrice, which
  // writes "1" only if goods are selected.
  const uint32_t q = Quantity();
  if (q < 1 && !edit->GetTextM().empty())
    edit->SetTextM("1");
  else if (q > kMaxQuantity)
    edit->SetTextM(std::to_string(kMaxQuantity));
  UpdatePrice();
  RD_CATCH("VisitStall::OnCountChanged")
}

void VisitStall::OnItemLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  // Dropped first, so a sender with an index outside the grid leaves nothing selected.
  selected_ = -1;
  const int32_t index = int32_t(event.sender->GetParam());
  if (index < 0 || index >= kCells)
    return;
  selected_ = index;
  if (MouseManagerCL* mouse = MouseManagerCL::GetInstance(); mouse != nullptr && mouse->GetMouseItemData().IsValid()) {
    // An item carried on the mouse is let go when a stall cell is clicked; it cannot be placed
    // here.
    mouse->SetMouseGUIItemData(nullptr);
    GameItemData::GetInstance()->SetNeedUpdate();
  }
  char childName[16];
  // Goes over the whole grid so that the mark of the previous choice disappears. An empty cell can
  // be selected but gets no mark.
  for (int32_t i = 0; i < kCells; ++i) {
    std::snprintf(childName, sizeof childName, "Item%d", i);
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName)))
      cell->SetMarkImageID(i == index && records_[size_t(i)].ItemGUID != 0 ? int32_t(RDItemCtrlCL::kMarkImage) : 0);
  }
  // Must follow the change of selected_, from which the unit price and total are taken.
  UpdatePrice();
  RD_CATCH("VisitStall::OnItemLButtonUp")
}

void VisitStall::OnBuy(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (selected_ < 0 || selected_ >= count_ || TryFindChildM("Edit1") == nullptr)
    return;
  const uint32_t q = Quantity();
  if (q < 1)
    return;
  const size_t k = size_t(selected_);
  // Sold-out goods keep their cell with a count of 0, which RefreshCounts may have written since
  // they were listed.
  if (records_[k].Count == 0) {
    auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
    box->SetMessageText(kSoldOut);
    box->SetCloseByESCM(true);
    return;
  }
  if (GameItemData::GetInstance()->IsItemTimeOut(records_[k].ItemGUID) == 1) {
    auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
    box->SetMessageText(kExpired);
    box->SetCloseByESCM(true);
    return;
  }
  char text[96];
  // The total is worked out as in UpdatePrice: a unit price of 250 and a quantity of 4 ask about
  // 1000.
  std::snprintf(
      text, sizeof text,
      currencies_[k] == 1 ? "此物品将消耗%" PRIu64 "元宝，是否继续？" : "此物品将消耗%" PRIu64 "金币，是否继续？",
      prices_[k] * q);
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
  box->SetMessageText(text);
  box->SetCloseByESCM(true);
  // OK and Cancel share one callback; OnBuyConfirm tells them apart by p1, where 1 means OK.
  box->AddMsgBoxOKCB(&VisitBuyAnswered);
  box->AddMsgBoxCancelCB(&VisitBuyAnswered);
  RD_CATCH("VisitStall::OnBuy")
}

void VisitStall::OnBuyConfirm(EventDataD event) {
  RD_TRY
  if (event.p1 != 1 || selected_ < 0 || selected_ >= count_)
    return;
  // Selection and quantity are read now, not carried over from OnBuy, which is why the range was
  // tested again. The id comes from records_.
  CClientGS::TradeStallBuyReq request{};
  request.playerId = ownerId_;
  request.itemId = records_[size_t(selected_)].ItemGUID;
  // The clamp to 1..999 also makes the narrowing to 16 bits lossless; an empty box buys one.
  request.count = TryFindChildM("Edit1") != nullptr ? uint16_t(std::clamp<uint32_t>(Quantity(), 1, kMaxQuantity)) : 1;
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("VisitStall::OnBuyConfirm")
}

void VisitStall::RefreshCounts() {
  RD_TRY
  if (!IsVisibleM())
    return;
  GameItemData* items = GameItemData::GetInstance();
  for (int32_t i = 0; i < count_; ++i) {
    const size_t k = size_t(i);
    // Found by item id, not by cell. Goods without a temporary item keep their last known values,
    // and prices are left alone.
    const ItemEntity* temp = items->GetTempItemInfoByID(entities_[k].ItemGUID);
    if (temp == nullptr)
      continue;
    entities_[k] = *temp;
    records_[k].ObjID = temp->TemplateID;
    records_[k].ItemGUID = temp->ItemGUID;
    records_[k].Count = temp->Count;
  }
  RD_CATCH("VisitStall::RefreshCounts")
}

void VisitStall::OnPrivateChat(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  GameSence* scene = GameSence::Instance();
  // The owner must be in the scene both as a role and as a player, since the chat is opened by the
  // player's role name.
  if (scene == nullptr || !scene->GetRoleByID(ownerId_))
    return;
  RDSmartPtr<CPlayer> owner = scene->GetPlayer(ownerId_);
  if (!owner)
    return;
  if (GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface())
    if (ChatWindow* chat = hud->GetChatWindow())
      chat->StartPrivateChat(owner->GetRoleName());
  RD_CATCH("VisitStall::OnPrivateChat")
}

void VisitStall::ShowCareImage() {
  GameSence* scene = GameSence::Instance();
  if (scene == nullptr)
    return;
  const auto& flags = scene->GetStallFlagMap();
  const auto it = flags.find(ownerId_);
  // An owner without an entry counts as not cared for, the same as an entry of 0.
  const uint32_t image = it != flags.end() && it->second == 1 ? kCaredImage : kCareImage;
  if (auto* care = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("TakeCare"));
      care != nullptr && care->GetImageID() != image)
    care->SetImageID(image);
}

void VisitStall::OnTakeCare(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  GameSence* scene = GameSence::Instance();
  if (scene == nullptr)
    return;
  auto& flags = scene->GetStallFlagMap();
  // The first click adds the owner with 1; later clicks find the entry and switch it, giving 1, 0,
  // 1 and so on.
  const auto [it, added] = flags.emplace(ownerId_, 1);
  if (!added)
    it->second = it->second == 1 ? 0 : 1;
  ShowCareImage();
  RD_CATCH("VisitStall::OnTakeCare")
}

void VisitStall::UpDatedataM() {
  RD_TRY
  if (ownerId_ != 0 && IsAliveM() && !IsClosingM()) {
    GameSence* scene = GameSence::Instance();
    if (scene == nullptr || !scene->GetRoleByID(ownerId_)) {
      GUIFormManager::GetInstance()->CloseVisitStall();
      // Leaves without the icon pass and the base update, which a window just told to close does
      // not need.
      return;
    }
  }
  ShowCareImage();
  Tools::UpdateItemGUIDataIconArray(records_.data(), kCells);
  RD_CATCH("VisitStall::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}
