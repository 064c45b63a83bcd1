// The friend store's, the pending requests' and the private chat history's
// lines of the state seam.
#include <algorithm>
#include <vector>

#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Forwarders/StateForwarder.h"

namespace {

CFriendDataMgr& Friends() { return *CFriendDataMgr::GetInstance(); }

} // namespace

void StateForwarder::CFriendDataMgr_OnFriendChat(const std::string& name, const std::string& text) {
  Friends().OnPrivateChat(name, text);
}

void StateForwarder::CFriendDataMgr_OnAddedByOther(const std::string& name) { Friends().OnAddedAsFriend(name); }

void StateForwarder::CFriendDataMgr_SetFriendList(const void* record, int32_t count) {
  const auto& list = *static_cast<const FriendList*>(record);
  // Never more than the page carries, whatever the caller asks.
  const int32_t carried = std::min<int32_t>(count, int32_t(list.friendsCarried()));
  std::vector<FriendRecord> records;
  for (int32_t i = 0; i < carried; ++i)
    records.push_back(CFriendDataMgr::FillFriendRecord(list.friends[i]));
  if (!records.empty())
    Friends().SetFriendList(records);
}

void StateForwarder::CFriendDataMgr_OnRelationAck(const void* record) {
  const auto& ack = *static_cast<const CClientCS::FriendRelationAck*>(record);
  Friends().OnRelationResult(ack.kind, ack.friendInfo);
}

void StateForwarder::CFriendDataMgr_UpdateFriend(const void* detail) {
  Friends().OnFriendDetail(CFriendDataMgr::FillFriendDetail(*static_cast<const FriendDetail*>(detail)));
}

void StateForwarder::CFriendDataMgr_ToggleFriendWindow() { Friends().ToggleFriendWindow(); }
void StateForwarder::CFriendDataMgr_AddToBlackList(const std::string& name) { Friends().AddToBlackList(name); }
void StateForwarder::CFriendDataMgr_AddFriend(const std::string& name) { Friends().AddFriend(name); }
void StateForwarder::CFriendDataMgr_Clear() { Friends().Clear(); }

void StateForwarder::RequestMsgList_Push(const std::string& name) {
  // A reminder (new mail, a new campaign) says only that there is news: one
  // entry holds it, however many notices come.
  RequestMsgList* list = RequestMsgList::GetInstance();
  if (list->CountByName(name, name) == 0)
    list->Push(name, RequestMsg(name, nullptr, nullptr, nullptr));
}

void StateForwarder::RequestMsgList_Clear() { RequestMsgList::GetInstance()->ClearAll(); }
