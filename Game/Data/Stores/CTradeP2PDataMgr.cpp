/*
 * Takes a trade between two players from request to close. An outgoing request passes local checks
 * first; an incoming one waits in the pending list, moves into a message box and is answered from
 * the copy the box holds. Once the server opens the trade, its notices drive the exchange window,
 * and an arrange, gold, lock or confirm notice that finds no window cancels the trade. The
 * partner's id and the lock and confirm flags decide whose notices count, when exchanging is
 * enabled and how the close is reported.
 */
#include "Game/Data/Stores/CTradeP2PDataMgr.h"

#include <cstring>
#include <string_view>

#include "Core/Log/RDLogCL.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

constexpr int32_t kMsgNotInScene = 100144;
constexpr int32_t kMsgDead = 100145;
constexpr int32_t kMsgTooFar = 100072;
constexpr int32_t kMsgTradeFailed = 100064;
constexpr int32_t kMaxTradeCells = 10;

WindowManagerSeam& TradeScreens() { return Seams::WindowManager(); }
ItemWindowSeam& TradeWindows() { return Seams::ItemWindows(); }

template <size_t N>
std::string TradeText(const char (&field)[N]) {
  // Stops at N when the field has no NUL. The result is a copy and does not depend on the record
  // afterwards.
  return std::string(field, strnlen(field, N));
}

template <class Request>
void SendTradeRequest(const Request& request) {
  CNetMgr::GetInstance()->SendPkg(&request);
}

void SendTradeAnswer(uint64_t requester, uint8_t accept) {
  CClientGS::TradeP2PAnswerReq answer{};
  answer.requesterId = requester;
  answer.answer = accept;
  SendTradeRequest(answer);
}

// An OK box that Esc closes.
void TradeNotice(const std::string& text) {
  WindowManagerSeam& screens = TradeScreens();
  MessageBoxCL* box = screens.MessageBoxCL_MessageBoxCL("MessageBox", 0, 0);
  if (!box)
    return;
  screens.MessageBoxCL_SetMessageText(box, text);
  screens.MessageBoxCL_SetEscClose(box, true);
}

// The numbered message of the first check the role fails (not in the
// scene, either of the two dead, too far or no distance); 0 when it passes.
int32_t TradePartnerRefusal(uint64_t roleId) {
  if (!Tools::IsRoleInSence(roleId))
    return kMsgNotInScene;
  if (!Tools::IsTarAndSelfAlive(roleId))
    return kMsgDead;
  const int32_t distance = Tools::GetPlayerGridDisToSelf(roleId);
  // The missing distance needs its own test, since -1 would pass as near enough. 10 cells are
  // still accepted, 11 are not.
  if (distance == -1 || distance > kMaxTradeCells)
    return kMsgTooFar;
  return 0;
}

} // namespace

CTradeP2PDataMgr* CTradeP2PDataMgr::GetInstance() {
  static CTradeP2PDataMgr* const instance = new CTradeP2PDataMgr();
  return instance;
}

void CTradeP2PDataMgr::RequestTrade(uint64_t target) {
  WindowManagerSeam& screens = TradeScreens();
  // An open exchange window stands for a running trade, so no second one can be asked for; the
  // text tells the current partner from anyone else.
  if (screens.GUIFormManager_GetItemExchange()) {
    TradeNotice(target == partnerId_ ? "交易正在进行中!" : "您正在交易中!");
    return;
  }
  // Only players: ids with their top four bits set are NPCs and monsters.
  if ((target >> 60) != 0 || target == 0 || target == Tools::GetPlayerSelfGUID())
    return;
  if (const int32_t refusal = TradePartnerRefusal(target)) {
    screens.Tools_ShowMessage(refusal, nullptr);
    return;
  }
  CClientGS::TradeP2PReq request{};
  request.targetPlayerId = target;
  SendTradeRequest(request);
  TradeNotice("交易请求已发出,请等待对方回应!");
}

void CTradeP2PDataMgr::CancelTrade() {
  // The server is told whether or not a window exists, because the notice handlers call this just
  // when they find none.
  SendTradeRequest(CClientGS::TradeP2PCloseReq{});
  TradeScreens().GUIFormManager_CloseItemExchange();
}

// ---- requests from other players ----

void CTradeP2PDataMgr::OnTradeRequest(const CClientGS::TradeP2PRequestNtf& record) {
  // Entries are filed under the requester's id in decimal, not the name, and ShowTradeRequest
  // removes them by the same text.
  RequestMsgList::GetInstance()->PushCapped(
      kRequestKey, RequestMsg::Make(std::to_string(record.requesterId), &CTradeP2PDataMgr::ShowTradeRequest, record),
      kMaxPending, [](RequestMsg& oldest) {
        // The entry pushed out to make room is answered with a refusal, so its requester is not
        // left waiting.
        SendTradeAnswer(static_cast<const CClientGS::TradeP2PRequestNtf*>(oldest.Payload())->requesterId, 0);
      });
}

bool CTradeP2PDataMgr::ShowTradeRequest(void* record) {
  if (!record)
    return false;
  const auto* request = static_cast<const CClientGS::TradeP2PRequestNtf*>(record);
  WindowManagerSeam& screens = TradeScreens();
  MessageBoxCL* box = screens.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1);
  if (!box)
    return false;
  screens.MessageBoxCL_SetAnswer(
      box, [](MessageBoxCL* answered, int32_t answer) { GetInstance()->OnTradeRequestAnswer(answered, answer); });
  // The box's own copy (it frees it once, however it closes).
  void* copy = ::operator new(sizeof(CClientGS::TradeP2PRequestNtf));
  std::memcpy(copy, request, sizeof(CClientGS::TradeP2PRequestNtf));
  screens.MessageBoxCL_SetUserData(box, copy);
  // The box draws its text with markup read: the name brings none.
  screens.MessageBoxCL_SetMessageText(
      box, "玩家 " + Tools::PlainMarkupName(TradeText(request->requesterName)) + " 请求与你交易, 是否同意?");
  // Kept last: the key is built before the call, and the removal may release the record that
  // request points to, so nothing may read it afterwards.
  RequestMsgList::GetInstance()->RemoveByName(kRequestKey, std::to_string(request->requesterId));
  return true;
}

void CTradeP2PDataMgr::OnTradeRequestAnswer(MessageBoxCL* box, int32_t answer) {
  WindowManagerSeam& screens = TradeScreens();
  const auto* request = static_cast<const CClientGS::TradeP2PRequestNtf*>(screens.MessageBoxCL_GetUserData(box));
  if (!request)
    return;
  // Only 1 accepts; any other answer refuses.
  uint8_t accept = answer == 1 ? 1 : 0;
  // The requester may have left, died or walked off while the question was open, so the checks
  // made for an outgoing request run again. A failure turns the acceptance into a refusal, and the
  // player sees the reason as well as the refusal line.
  if (accept == 1 && request->requesterId != 0) {
    if (const int32_t refusal = TradePartnerRefusal(request->requesterId)) {
      screens.Tools_ShowMessage(refusal, nullptr);
      accept = 0;
    }
  }
  if (accept == 0)
    screens.Tools_AddTempSystemInfo(
        "你拒绝了 " + Tools::PlainMarkupName(TradeText(request->requesterName)) + " 的交易请求!",
        Tools::kChatTextColour, Tools::kChatSystemBack);
  // Sent for both outcomes, so the requester hears of a refusal too.
  SendTradeAnswer(request->requesterId, accept);
}

// ---- the trade window ----

void CTradeP2PDataMgr::OnTradeOpen(const CClientGS::TradeP2POpenNtf& record) {
  // Flags left from an earlier trade would mislead this one: an old partner lock would enable the
  // exchange on the player's lock alone, and two old confirmations would make a cancelled trade
  // count as completed.
  selfConfirmed_ = partnerConfirmed_ = selfLocked_ = partnerLocked_ = false;
  WindowManagerSeam& screens = TradeScreens();
  screens.GUIFormManager_ShowItemExchange();
  ItemExchange* window = screens.GUIFormManager_GetItemExchange();
  // With no window to trade in, the trade is called off at the server instead of being left open
  // there.
  if (!window) {
    CancelTrade();
    return;
  }
  screens.GUIFormManager_CloseNpcTalk();
  screens.GUIFormManager_CloseNpcShop();
  // The player may be either side of the record. As side 1 the partner is playerId2 with name2,
  // otherwise playerId1 with name1; id and name must be taken from the same side.
  const bool selfIsA = record.playerId1 == Tools::GetPlayerSelfGUID();
  partnerId_ = selfIsA ? record.playerId2 : record.playerId1;
  TradeWindows().ItemExchange_SetPartner(window, partnerId_,
                                         selfIsA ? TradeText(record.name2) : TradeText(record.name1));
}

void CTradeP2PDataMgr::OnTradeArrange(const CClientGS::TradeP2PArrangeNtf& record) {
  if (ItemExchange* window = TradeScreens().GUIFormManager_GetItemExchange())
    TradeWindows().ItemExchange_OnArrange(window, &record);
  else
    CancelTrade();
}

void CTradeP2PDataMgr::OnTradeGold(const CClientGS::TradeP2PGoldNtf& record) {
  if (ItemExchange* window = TradeScreens().GUIFormManager_GetItemExchange())
    TradeWindows().ItemExchange_SetMoney(window, record.playerId, record.gold);
  else
    CancelTrade();
}

bool CTradeP2PDataMgr::FromTradeSide(uint64_t playerId, const char* what) const {
  // The partner's id may still be 0 before a trade has opened, so a notice with id 0 must not pass
  // as the partner's.
  if (playerId == Tools::GetPlayerSelfGUID() || (playerId == partnerId_ && partnerId_ != 0))
    return true;
  RDLogCL::Instance()->LogF("trade %s of %llu, who is neither side of the trade, dropped", what,
                            static_cast<unsigned long long>(playerId));
  return false;
}

void CTradeP2PDataMgr::OnTradeLock(const CClientGS::TradeP2PLockNtf& record) {
  WindowManagerSeam& screens = TradeScreens();
  ItemExchange* window = screens.GUIFormManager_GetItemExchange();
  if (!window) {
    CancelTrade();
    return;
  }
  // A dropped notice changes neither the flags nor the window.
  if (!FromTradeSide(record.playerId, "lock"))
    return;
  const bool locked = record.lockState != 0;
  TradeWindows().ItemExchange_SetLockMark(window, record.playerId, locked);
  // Unlocking a side takes back that side's confirmation.
  if (record.playerId == Tools::GetPlayerSelfGUID()) {
    selfLocked_ = locked;
    if (!locked)
      selfConfirmed_ = false;
  } else {
    partnerLocked_ = locked;
    if (!locked)
      partnerConfirmed_ = false;
  }
  // Worked out anew after each lock notice: it takes both locks to enable the exchange, and either
  // side unlocking disables it again.
  TradeWindows().ItemExchange_EnableExchange(window, selfLocked_ && partnerLocked_);
}

void CTradeP2PDataMgr::OnTradeConfirm(const CClientGS::TradeP2PConfirmeNtf& record) {
  WindowManagerSeam& screens = TradeScreens();
  ItemExchange* window = screens.GUIFormManager_GetItemExchange();
  if (!window) {
    CancelTrade();
    return;
  }
  if (!FromTradeSide(record.playerId, "confirmation"))
    return;
  // Each side's confirmation is kept apart, because OnTradeLock may take back one without the
  // other.
  if (record.playerId == Tools::GetPlayerSelfGUID())
    selfConfirmed_ = true;
  else
    partnerConfirmed_ = true;
  TradeWindows().ItemExchange_OnConfirm(window, record.playerId, record.state);
}

void CTradeP2PDataMgr::OnTradeClose() {
  // The notice brings no result, so the outcome is read from the flags: both sides confirmed means
  // completed, one or none means failed.
  if (selfConfirmed_ && partnerConfirmed_)
    FireLuaEvent(LuaEvent::kTradeCompleted);
  else
    TradeScreens().Tools_ShowMessage(kMsgTradeFailed, nullptr);
  // The window closes whatever the outcome.
  TradeScreens().GUIFormManager_CloseItemExchange();
}
