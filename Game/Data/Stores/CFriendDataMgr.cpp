/*
 * Holds the role's friends and blacklist in one map, told apart by each record's group, along with
 * the open chat windows and the recent partners. Requests such as AddFriend only send a message;
 * the map changes when a result arrives through OnRelationResult or a list through SetFriendList,
 * and the friend window is then told to redraw. Private lines go from OnPrivateChat to a chat
 * window or the chat bar, and on to the chat history. Closing a chat window calls back into this
 * class, so a window is taken out of chatWindows_ before it is closed.
 */
#include "Game/Data/Stores/CFriendDataMgr.h"

#include <algorithm>
#include <cstring>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/CrtTime.h"

namespace {

constexpr uint8_t kRelationAdded = 1;
constexpr uint8_t kRelationRemoved = 2;
constexpr uint8_t kRelationChanged = 3;
// The kind sent in a relation request, apart from the three kinds above, which are what
// OnRelationResult receives. The equal value 1 does not make them one set.
constexpr uint8_t kRelationBlackList = 1;
constexpr uint32_t kNoticeColour = 0xFFFFFFFF;
constexpr uint32_t kNoticeColour2 = 0xFFD10108;
constexpr int kEventRelationAdded = 22;
constexpr int kEventRelationRemoved = 23;

// A name or text of a record: up to its NUL, at most N - 1 bytes cut at a
// whole character (a field the centre filled to its end holds no NUL).
template <size_t N>
std::string FriendField(const char (&field)[N]) {
  return std::string(field, SafeCutLength(field, strnlen(field, N - 1)));
}

WindowManagerSeam& FriendScreens() { return Seams::WindowManager(); }
SocialWindowSeam& FriendWindows() { return Seams::SocialWindows(); }

// Empty text shows nothing, which lets OnRelationResult pass on a change that has no line of its
// own.
void FriendNotice(const std::string& text) {
  if (!text.empty())
    FriendScreens().Tools_AddTempSystemInfo(text, kNoticeColour, kNoticeColour2);
}

// Null while there is no main interface, so callers test the result each time.
FriendChatMinWnd* ChatBar() {
  WindowManagerSeam& screens = FriendScreens();
  GameMainInterface* hud = screens.GUIFormManager_GetGameMainInterface();
  return hud ? screens.GameMainInterface_GetFriendChatMinWnd(hud) : nullptr;
}

} // namespace

CFriendDataMgr* CFriendDataMgr::GetInstance() {
  static CFriendDataMgr* const instance = new CFriendDataMgr();
  return instance;
}

bool CFriendDataMgr::NameFits(const std::string& name, const char* request) {
  // The size must stay below kNameField to leave room for the closing NUL. A NUL inside the name
  // would end it early in the request and could name another player.
  if (name.size() < kNameField && name.find('\0') == std::string::npos)
    return true;
  RDLogCL::Instance()->LogF("%s: 名字超过 %zu 字节，请求未发送", request, kNameField - 1);
  return false;
}

void CFriendDataMgr::AddFriend(const std::string& name) {
  if (!NameFits(name, "CFriendDataMgr::AddFriend"))
    return;
  if (name == FriendScreens().Tools_GetPlayerSelfName()) {
    FriendScreens().Tools_ShowMessage(kMsgAddSelf, nullptr);
    return;
  }
  // IsFriend is false for a blacklisted name, so a request to add such a player is still sent.
  if (IsFriend(name)) {
    FriendNotice("对方已经是你的好友！");
    return;
  }
  // Nothing is added to friends_ here; the entry comes with the result, in OnRelationResult.
  CClientCS::FriendAddReq request{};
  CopyTextField(request.name, sizeof request.name, name);
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CFriendDataMgr::AddToBlackList(const std::string& name) {
  if (!NameFits(name, "CFriendDataMgr::AddToBlackList"))
    return;
  if (name == FriendScreens().Tools_GetPlayerSelfName()) {
    FriendScreens().Tools_ShowMessage(kMsgBlackListSelf, nullptr);
    return;
  }
  CClientCS::FriendRelationReq request{};
  CopyTextField(request.name, sizeof request.name, name);
  request.kind = kRelationBlackList;
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CFriendDataMgr::RequestFriendInfo(const std::string& name) {
  if (!NameFits(name, "CFriendDataMgr::RequestFriendInfo"))
    return;
  CClientCS::FriendInfoReq request{};
  CopyTextField(request.name, sizeof request.name, name);
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CFriendDataMgr::ToggleFriendWindow() {
  WindowManagerSeam& screens = FriendScreens();
  if (screens.GUIFormManager_GetFriendWindow()) {
    screens.GUIFormManager_CloseFriendWindow();
    return;
  }
  screens.GUIFormManager_ShowFriendWindow();
  // Asked for again after showing, since the window was not there before and may still be missing.
  if (FriendWindow* window = screens.GUIFormManager_GetFriendWindow())
    FriendWindows().FriendWindow_ShowOwnHeader(window);
}

// The pointer leads into friends_ and dies with its entry. AddOrReplaceFriend erases and inserts
// anew, so do not keep it across a relation result.
const FriendRecord* CFriendDataMgr::FindFriend(const std::string& name) const {
  auto it = friends_.find(name);
  return it == friends_.end() ? nullptr : &it->second;
}

// Friends and blacklisted players share the map, so being found is not enough: the group decides.
// A name not held is neither friend nor blacklisted.
bool CFriendDataMgr::IsFriend(const std::string& name) const {
  const FriendRecord* record = FindFriend(name);
  return record && record->Group != kBlackListGroup;
}

bool CFriendDataMgr::IsInBlackList(const std::string& name) const {
  const FriendRecord* record = FindFriend(name);
  return record && record->Group == kBlackListGroup;
}

std::vector<FriendRecord> CFriendDataMgr::GetFriendList() const {
  std::vector<FriendRecord> out;
  out.reserve(friends_.size());
  for (const auto& [name, record] : friends_)
    out.push_back(record);
  return out;
}

FriendChatWnd* CFriendDataMgr::FindChatWindow(const std::string& name) const {
  auto it = chatWindows_.find(name);
  return it == chatWindows_.end() ? nullptr : it->second;
}

// Puts the new window in place of one already held under the name, without closing that one;
// EnsureChatWindow looks first. A null window is not stored.
FriendChatWnd* CFriendDataMgr::OpenChatWindow(const std::string& name) {
  FriendChatWnd* window = FriendWindows().FriendChatWnd_FriendChatWnd(name, "FriendChatWnd_" + name, RDGetDeskTop());
  if (window)
    chatWindows_[name] = window;
  return window;
}

void CFriendDataMgr::EnsureChatWindow(const std::string& name) {
  if (!FindChatWindow(name))
    OpenChatWindow(name);
}

void CFriendDataMgr::CloseChatWindow(const std::string& name) {
  auto it = chatWindows_.find(name);
  if (it == chatWindows_.end())
    return;
  FriendChatWnd* window = it->second;
  // Forgotten first: the window's teardown calls back with its own name.
  chatWindows_.erase(it);
  FriendWindows().FriendChatWnd_CloseM(window);
}

// Erases only when the entry still holds this very window, so the late teardown of an old window
// cannot drop a newer one with the same name.
void CFriendDataMgr::ForgetChatWindow(const std::string& name, FriendChatWnd* window) {
  auto it = chatWindows_.find(name);
  if (it != chatWindows_.end() && it->second == window)
    chatWindows_.erase(it);
}

void CFriendDataMgr::MinimiseChatWindow(FriendChatWnd* window) {
  if (!window)
    return;
  // The name is copied before the window closes, as it is needed afterwards for the chat bar.
  const std::string name = FriendWindows().FriendChatWnd_GetFriendName(window);
  // A window that is not the one held for its name is left alone.
  if (FindChatWindow(name) != window)
    return;
  CloseChatWindow(name);
  if (FriendChatMinWnd* bar = ChatBar())
    FriendScreens().FriendChatMinWnd_AddName(bar, name);
}

void CFriendDataMgr::RemoveFromChatBar(const std::string& name) {
  if (FriendChatMinWnd* bar = ChatBar())
    FriendScreens().FriendChatMinWnd_RemoveName(bar, name);
}

void CFriendDataMgr::ShowDetailInChatWindow(const FriendDetailRecord& detail) {
  if (FriendChatWnd* window = FindChatWindow(detail.Name))
    FriendWindows().FriendChatWnd_ShowFriendDetail(window, detail);
}

// Keeps each name once, with the latest at the end: touching A in A, B, C gives B, C, A.
void CFriendDataMgr::TouchRecent(const std::string& name) {
  recent_.erase(std::remove(recent_.begin(), recent_.end(), name), recent_.end());
  recent_.push_back(name);
  if (FriendWindow* window = FriendScreens().GUIFormManager_GetFriendWindow())
    FriendWindows().FriendWindow_UpdateRecentList(window);
}

// Turns the message's fixed fields into a record; the name it yields is the key in friends_, so
// lookups must use the name as FriendField cuts it.
FriendRecord CFriendDataMgr::FillFriendRecord(const FriendInfo& info) {
  FriendRecord record;
  record.Guid = info.playerId;
  record.Name = FriendField(info.name);
  record.Online = info.online;
  record.Group = info.group;
  return record;
}

FriendDetailRecord CFriendDataMgr::FillFriendDetail(const FriendDetail& wire) {
  FriendDetailRecord detail;
  detail.Guid = wire.playerId;
  detail.Name = FriendField(wire.name);
  detail.Group = wire.group;
  detail.Online = wire.online;
  detail.Face = wire.face;
  detail.Family = FriendField(wire.familyName);
  detail.Level = wire.level;
  detail.Job = wire.job;
  detail.Sex = wire.sex;
  detail.Map = FriendField(wire.mapName);
  detail.Title = FriendField(wire.title);
  detail.InTeam = wire.inTeam != 0;
  detail.TeamSize = wire.teamSize;
  return detail;
}

// Only shows a line in the system messages, and only while the main interface has that list. The
// sender does not become a friend here.
void CFriendDataMgr::OnAddedAsFriend(const std::string& name) {
  char text[256];
  FormatBounded(text, sizeof text, "玩家 %s 添加您为好友", Tools::PlainMarkupName(name).c_str());
  WindowManagerSeam& screens = FriendScreens();
  if (GameMainInterface* hud = screens.GUIFormManager_GetGameMainInterface())
    if (SysMsgWindow* list = screens.GameMainInterface_GetSysMsgWindow(hud))
      screens.SysMsgWindow_AddMsg(list, text);
}

// Adds to what is held: emplace leaves a name already there unchanged, and names not in `records`
// stay. Use AddOrReplaceFriend to overwrite an entry.
void CFriendDataMgr::SetFriendList(const std::vector<FriendRecord>& records) {
  for (const FriendRecord& record : records)
    friends_.emplace(record.Name, record);
  RefreshFriendWindow();
}

// Each case picks its text before it changes friends_, because the text depends on the old entry.
// An unknown kind returns without a notice.
void CFriendDataMgr::OnRelationResult(uint8_t kind, const FriendInfo& info) {
  const FriendRecord record = FillFriendRecord(info);
  // The name as the lines show it: no markup of its own reaches them.
  const std::string shown = Tools::PlainMarkupName(record.Name);
  std::string text;
  switch (kind) {
  case kRelationAdded:
    text = record.Group == kBlackListGroup ? shown + " 加入黑名单成功。" : "好友 " + shown + " 添加成功。";
    AddOrReplaceFriend(record);
    FireLuaEvent(kEventRelationAdded);
    break;
  case kRelationRemoved: {
    // Must come before the erase: afterwards IsInBlackList would be false for each name, and a
    // blacklist removal would read as a deleted friend.
    text = IsInBlackList(record.Name) ? shown + " 从黑名单移除成功。" : "好友 " + shown + " 删除成功。";
    friends_.erase(record.Name);
    if (FriendWindow* window = FriendScreens().GUIFormManager_GetFriendWindow())
      FriendWindows().FriendWindow_RemoveName(window, false, record.Name, 0);
    FireLuaEvent(kEventRelationRemoved);
    break;
  }
  case kRelationChanged: {
    const FriendRecord* held = FindFriend(record.Name);
    // Only a change of group with the same online state gets a line. A friend going from offline
    // to online leaves the text empty, so no notice appears.
    if (held && held->Online == record.Online && held->Group != record.Group)
      text = shown + " 移动到黑名单成功。";
    UpdateFriend(record);
    break;
  }
  default: return;
  }
  FriendNotice(text);
}

void CFriendDataMgr::AddOrReplaceFriend(const FriendRecord& record) {
  friends_.erase(record.Name);
  friends_.emplace(record.Name, record);
  RefreshFriendWindow();
}

// Overwrites an entry but never adds one. The closing below works by name and runs even when the
// name is not in the map.
void CFriendDataMgr::UpdateFriend(const FriendRecord& record) {
  auto it = friends_.find(record.Name);
  if (it != friends_.end())
    it->second = record;
  // A blacklisted or not online player loses both the chat window and the name in the chat bar, as
  // a chat may be in either place.
  if (record.Group == kBlackListGroup || record.Online != 1) {
    CloseChatWindow(record.Name);
    RemoveFromChatBar(record.Name);
  }
  RefreshFriendWindow();
}

void CFriendDataMgr::OnFriendDetail(const FriendDetailRecord& detail) {
  // The portrait is stored by Guid before the windows are handed the detail.
  Tools::SetRoleHeadPortrait(detail.Guid, detail.Face);
  ShowDetailInChatWindow(detail);
  if (FriendWindow* window = FriendScreens().GUIFormManager_GetFriendWindow())
    FriendWindows().FriendWindow_ShowFriendDetail(window, detail);
}

void CFriendDataMgr::OnPrivateChat(const std::string& sender, const std::string& text) {
  // A blacklisted sender is dropped without a trace: no window, no waiting
  // name, no history. (The chat's block list silences channels and the
  // loudspeaker; a private line still reaches the friends.)
  if (IsInBlackList(sender))
    return;
  // The line itself goes only to an open window. Without one the bar gets just the sender's name,
  // and the text is kept in the history below.
  if (FriendChatWnd* window = FindChatWindow(sender))
    FriendWindows().FriendChatWnd_AppendChat(window, sender, std::string(), text);
  else if (FriendChatMinWnd* bar = ChatBar())
    FriendScreens().FriendChatMinWnd_AddWaiting(bar, sender);
  // Without the player there is no name for the `to` field, so the line is shown but neither
  // recorded nor counted as recent.
  RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf();
  if (!self)
    return;
  FriendChatRecord record;
  CopyTextField(record.from, sizeof record.from, sender);
  CopyTextField(record.to, sizeof record.to, self->GetRoleName());
  CopyTextField(record.text, sizeof record.text, text);
  record.time = Os::Time();
  // Saved at once, under the sender's name and the role's own; GetConversation with these two
  // names, in either order, finds it.
  CFriendChatRecordMgr::GetInstance()->AddRecord(record, true);
  TouchRecent(sender);
}

void CFriendDataMgr::Clear() {
  // Taken out first: a closing window's teardown calls back into the map.
  std::map<std::string, FriendChatWnd*> windows = std::move(chatWindows_);
  // A moved-from map is only sure to be valid, not empty, hence the clear. Callbacks during the
  // loop then find no entry, and the local map being walked stays untouched.
  chatWindows_.clear();
  for (const auto& [name, window] : windows)
    FriendWindows().FriendChatWnd_CloseM(window);
  // The friend window is not redrawn here; it shows the emptied list only after a later refresh.
  friends_.clear();
  recent_.clear();
}

// The window is looked up on each call and not kept, so a closed one is simply passed over.
void CFriendDataMgr::RefreshFriendWindow() {
  if (FriendWindow* window = FriendScreens().GUIFormManager_GetFriendWindow())
    FriendWindows().FriendWindow_UpdateFriendList(window);
}
