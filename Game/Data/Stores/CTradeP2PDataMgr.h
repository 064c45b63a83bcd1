#pragma once
// The client's side of a trade between two players: asking a player to
// trade (refused here when the player is busy, far, dead or gone), the
// requests other players send, kept in the pending request list
// ("交易请求消息", named by the requester's id in decimal, at most 3, one
// per requester; the oldest pushed out is refused), the answer box, and the
// game server's notices while the trade window is open: the partner, the
// items and money placed, the locks, the confirmations and the end.
//
// Every notice that finds no trade window cancels the trade (game-server
// 101) and closes what was half built, so no trade stays half open. A lock
// or confirmation counts only for the local player and the partner the
// window was opened with; one of any other id is logged and dropped, so
// no stray notice can complete a trade.
//
// One instance for the process (GetInstance). Game thread only; no locks.
#include <cstdint>
#include <string>

#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientGS.h"

class MessageBoxCL;

class CTradeP2PDataMgr : public T_Singleton {
public:
  static CTradeP2PDataMgr* GetInstance();
  static constexpr const char* kRequestKey = "交易请求消息";
  static constexpr size_t kMaxPending = 3;

  void RequestTrade(uint64_t target);
  // Game-server 101, and the trade window closed.
  void CancelTrade();

  void OnTradeRequest(const CClientGS::TradeP2PRequestNtf& record);
  // The pending request's show function (its release is the request list's
  // FreeRequestData): a box asks the player; false for null data.
  static bool ShowTradeRequest(void* record);
  // The box's answer (1 OK, 0 Cancel); accepting checks the requester again.
  void OnTradeRequestAnswer(MessageBoxCL* box, int32_t answer);

  void OnTradeOpen(const CClientGS::TradeP2POpenNtf& record);
  void OnTradeArrange(const CClientGS::TradeP2PArrangeNtf& record);
  void OnTradeGold(const CClientGS::TradeP2PGoldNtf& record);
  void OnTradeLock(const CClientGS::TradeP2PLockNtf& record);
  void OnTradeConfirm(const CClientGS::TradeP2PConfirmeNtf& record);
  void OnTradeClose();

  bool SelfConfirmed() const { return selfConfirmed_; }
  bool PartnerConfirmed() const { return partnerConfirmed_; }
  bool SelfLocked() const { return selfLocked_; }
  bool PartnerLocked() const { return partnerLocked_; }
  // The partner the open trade window was given; 0 before any.
  uint64_t PartnerId() const { return partnerId_; }

private:
  // Whether the id is the local player's or the partner's; else logs the
  // notice (`what`) as dropped.
  bool FromTradeSide(uint64_t playerId, const char* what) const;

  bool selfConfirmed_ = false;
  bool partnerConfirmed_ = false;
  bool selfLocked_ = false;
  bool partnerLocked_ = false;
  uint64_t partnerId_ = 0;
};
