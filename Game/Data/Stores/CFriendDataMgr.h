#pragma once
// The friend store: the friend list and the blacklist of the role in the
// game as the chat centre reports them (one entry per name; Group 0xFFFF
// puts it on the blacklist), the private chat windows that are open (one
// per friend; the window tree owns them, the store closes them) and the
// recent private-chat contacts (each name once, oldest first).
//
// It sends the centre the requests to add a friend (2:13), to blacklist a
// name (2:17 kind 1) and to fetch a player's details (2:19); names that do
// not fit the messages' 32-byte field are refused with a log line, one's own
// name with messages 100132 and 100133. It applies the centre's answers
// (relation results, list pages, details, private lines: those of a
// blacklisted or blocked sender are dropped) and tells the
// friend window, the chat windows, the minimised-chat bar, the HUD's system
// list, the chat history and the scripts (events 22 and 23). A part that is
// absent is skipped; the store still changes. A name enters the lines it
// writes without markup of its own (Tools::PlainMarkupName).
//
// A chat window is forgotten before it is closed, so a window whose
// teardown calls CloseChatWindow with its own name closes nothing twice;
// a teardown may also just ForgetChatWindow.
//
// Windows are reached through the window manager's and the social windows'
// seams. One instance for the process (GetInstance). Game thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/Seams/SocialWindowSeam.h"

class FriendChatWnd;

struct FriendRecord {
  uint64_t Guid = 0;
  std::string Name;
  uint16_t Group = 0; // 0xFFFF: on the blacklist
  uint8_t Online = 0; // 1 online, 0 offline
};

class CFriendDataMgr : public T_Singleton {
public:
  static constexpr uint16_t kBlackListGroup = 0xFFFF;
  static constexpr int32_t kMsgAddSelf = 100132;
  static constexpr int32_t kMsgBlackListSelf = 100133;
  static constexpr size_t kNameField = 32;

  static CFriendDataMgr* GetInstance();

  // Requests.
  void AddFriend(const std::string& name);
  void AddToBlackList(const std::string& name);
  void RequestFriendInfo(const std::string& name);
  void ToggleFriendWindow();

  // Queries.
  const FriendRecord* FindFriend(const std::string& name) const;
  bool IsFriend(const std::string& name) const;
  bool IsInBlackList(const std::string& name) const;
  // A copy of every entry in name order.
  std::vector<FriendRecord> GetFriendList() const;
  const std::vector<std::string>& GetRecentList() const { return recent_; }

  // Private chat windows.
  FriendChatWnd* OpenChatWindow(const std::string& name);
  void EnsureChatWindow(const std::string& name);
  void CloseChatWindow(const std::string& name);
  // Forgets the window remembered under the name when it is `window` (a
  // window's teardown); closes nothing.
  void ForgetChatWindow(const std::string& name, FriendChatWnd* window);
  void MinimiseChatWindow(FriendChatWnd* window);
  void RemoveFromChatBar(const std::string& name);
  void ShowDetailInChatWindow(const FriendDetailRecord& detail);
  FriendChatWnd* FindChatWindow(const std::string& name) const;
  void TouchRecent(const std::string& name);

  // Incoming.
  static FriendRecord FillFriendRecord(const FriendInfo& info);
  static FriendDetailRecord FillFriendDetail(const FriendDetail& detail);
  void OnAddedAsFriend(const std::string& name);
  void SetFriendList(const std::vector<FriendRecord>& records);
  void OnRelationResult(uint8_t kind, const FriendInfo& info);
  void OnFriendDetail(const FriendDetailRecord& detail);
  void OnPrivateChat(const std::string& sender, const std::string& text);

  void AddOrReplaceFriend(const FriendRecord& record);
  void UpdateFriend(const FriendRecord& record);

  // Closes every chat window and empties the lists.
  void Clear();

private:
  // False (and a log line) when the name does not fit the 32-byte field.
  static bool NameFits(const std::string& name, const char* request);
  void RefreshFriendWindow();

  std::map<std::string, FriendChatWnd*> chatWindows_;
  std::map<std::string, FriendRecord> friends_;
  std::vector<std::string> recent_;
};
