// The team store's and the trade store's lines of the state seam.
#include <cstring>

#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/Data/Stores/CTradeP2PDataMgr.h"
#include "Game/Forwarders/StateForwarder.h"

namespace {

// The store is asked for at every call and no reference is kept between calls.
CTeamDataMgr& Team() { return *CTeamDataMgr::GetInstance(); }
CTradeP2PDataMgr& Trade() { return *CTradeP2PDataMgr::GetInstance(); }

// Gives an untyped seam record its message type back. Nothing checks the match, so `Record` must
// be the type the sender passed; the reference is good just as long as the caller's record lives.
template <class Record>
const Record& TeamTradeRecord(const void* record) {
  return *static_cast<const Record*>(record);
}

} // namespace

void StateForwarder::CTeamDataMgr_OnTeamInvite(const void* record) {
  Team().OnTeamInvitation(TeamTradeRecord<CClientCS::TeamInviteNtf>(record));
}

// The store takes the leaver's id and the message's value apart, not the message itself.
void StateForwarder::CTeamDataMgr_OnMemberLeave(const void* record) {
  const auto& notice = TeamTradeRecord<CClientCS::TeamMemberLeaveNtf>(record);
  Team().OnMemberLeft(notice.roleId, notice.value);
}

void StateForwarder::CTeamDataMgr_OnLeaderChange(const void* record) {
  Team().OnLeaderChanged(TeamTradeRecord<CClientCS::TeamLeaderNtf>(record).roleId);
}

void StateForwarder::CTeamDataMgr_OnTeamInfo(const void* record) {
  Team().OnTeamInfo(TeamTradeRecord<CClientCS::TeamInfoNtf>(record).team);
}

// Positions arrive on their own, apart from the team record that OnTeamInfo hands over.
void StateForwarder::CTeamDataMgr_UpdateMemberPos(uint64_t memberId, uint16_t x, uint16_t y) {
  Team().OnTeamMemberNtf(memberId, x, y);
}

void StateForwarder::CTeamDataMgr_InviteToTeam(const std::string& name) { Team().InviteToTeam(name); }
bool StateForwarder::CTeamDataMgr_IsMember(const std::string& name) { return Team().IsMember(name); }

// Copies the member into the caller's record, so that no pointer into the team store leaves this
// method. An unknown id returns false and leaves `member` untouched.
bool StateForwarder::CTeamDataMgr_FindMemberByGUID(uint64_t id, TeamMemberRecord& member) {
  const TeamMemberEntry* entry = Team().FindMemberByGUID(id);
  if (entry == nullptr)
    return false;
  const TeamMemberInfo& info = entry->info;
  member.id = info.playerId;
  // The name is a fixed array that may be full to its last byte with no terminator; strnlen stops
  // at the array's size. The map name below is read the same way.
  member.name.assign(info.name, strnlen(info.name, sizeof info.name));
  member.face = info.face;
  member.flag = info.flag;
  member.level = info.level;
  member.job = info.job;
  member.sex = info.sex;
  member.value = info.f8;
  member.mapName.assign(info.mapName, strnlen(info.mapName, sizeof info.mapName));
  // Where the member was last seen moving, not where the team record put it.
  member.x = entry->x;
  member.y = entry->y;
  return true;
}
void StateForwarder::CTeamDataMgr_ClearTeam() { Team().ClearTeam(); }

void StateForwarder::CTradeP2PDataMgr_RequestTrade(uint64_t roleId) { Trade().RequestTrade(roleId); }

void StateForwarder::CTradeP2PDataMgr_OnTradeRequest(const void* record) {
  Trade().OnTradeRequest(TeamTradeRecord<CClientGS::TradeP2PRequestNtf>(record));
}

void StateForwarder::CTradeP2PDataMgr_OnTradeOpen(const void* record) {
  Trade().OnTradeOpen(TeamTradeRecord<CClientGS::TradeP2POpenNtf>(record));
}

// An item message of the seam is the store's arrange message, hence the different names on the two
// sides.
void StateForwarder::CTradeP2PDataMgr_OnTradeItem(const void* record) {
  Trade().OnTradeArrange(TeamTradeRecord<CClientGS::TradeP2PArrangeNtf>(record));
}

void StateForwarder::CTradeP2PDataMgr_OnTradeGold(const void* record) {
  Trade().OnTradeGold(TeamTradeRecord<CClientGS::TradeP2PGoldNtf>(record));
}

void StateForwarder::CTradeP2PDataMgr_OnTradeLock(const void* record) {
  Trade().OnTradeLock(TeamTradeRecord<CClientGS::TradeP2PLockNtf>(record));
}

void StateForwarder::CTradeP2PDataMgr_OnTradeConfirm(const void* record) {
  Trade().OnTradeConfirm(TeamTradeRecord<CClientGS::TradeP2PConfirmeNtf>(record));
}

// The close message has nothing the store needs, so the record is not read and may be of any type.
void StateForwarder::CTradeP2PDataMgr_OnTradeClose(const void*) { Trade().OnTradeClose(); }
