/*
 * Holds the local player's team in two forms, the record as received and a map of the other
 * members by id. A new record first rebuilds or merges the map and then replaces the old record,
 * while position notices write to the map alone. Invitations wait in the pending request list,
 * move into a message box when shown and are answered from the copy the box holds. Inviting and
 * removing are checked against the record before anything is sent.
 */
#include "Game/Data/Stores/CTeamDataMgr.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Core/Log/BoundedFormat.h"
#include "Core/Util/StringHelpers.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

constexpr uint32_t kTeamRoom = CTeamDataMgr::kTeamRoom;
constexpr uint32_t kTeamChannel = 2;
constexpr int32_t kMsgInviteSelf = 100138;
constexpr int32_t kMsgNotLeader = 100139;
constexpr int32_t kMsgInviteBlacklisted = 100140;
constexpr int32_t kMsgAlreadyMember = 100141;
constexpr int32_t kMsgRemoveNoTeam = 100142;
constexpr int32_t kMsgRemoveNotMember = 100143;
constexpr int32_t kMsgLeaveFlagZero = 100051;
constexpr int32_t kMsgTeamLeft = 100053;
constexpr uint8_t kTeamSwitchKind = 1;

WindowManagerSeam& TeamScreens() { return Seams::WindowManager(); }

// A text field up to its first NUL, inside its bytes.
template <size_t N>
std::string_view TeamText(const char (&field)[N]) {
  // A field filled to its last byte has no NUL, and strnlen then stops at N. The view points into
  // the field, so it must not outlive the record.
  return std::string_view(field, strnlen(field, N));
}

template <class Request>
void SendTeamRequest(const Request& request) {
  CNetMgr::GetInstance()->SendPkg(&request);
}

void SendInvite(const std::string& name) {
  CClientCS::TeamInviteReq request{};
  CopyTextField(request.name, sizeof request.name, name);
  SendTeamRequest(request);
}

void SendInviteAnswer(std::string_view inviter, uint8_t accept) {
  CClientCS::TeamInviteReplyReq request{};
  CopyTextField(request.inviterName, sizeof request.inviterName, inviter);
  request.accept = accept;
  SendTeamRequest(request);
}

// A system line of the team (a server's name inside has its markup taken
// out: it can neither colour the line nor carry a link).
void TeamSystemLine(const char* before, std::string_view name, const char* after) {
  TeamScreens().Tools_AddTempSystemInfo(before + Tools::PlainMarkupName(std::string(name)) + after,
                                        Tools::kChatTextColour, Tools::kChatSystemBack);
}

} // namespace

CTeamDataMgr* CTeamDataMgr::GetInstance() {
  static CTeamDataMgr* const instance = new CTeamDataMgr();
  return instance;
}

uint32_t CTeamDataMgr::WalkCount() const { return std::min(team_.memberCount, kTeamRoom); }

// ---- requests ----

void CTeamDataMgr::InviteToTeam(const std::string& name) {
  // The checks run in order and the first that fails picks the message; nothing is sent after a
  // failure.
  WindowManagerSeam& screens = TeamScreens();
  if (name == Tools::GetPlayerSelfName()) {
    screens.Tools_ShowMessage(kMsgInviteSelf, nullptr);
    return;
  }
  // The leader check applies only once there is a team: with a member count of 0 the player may
  // invite and so start one.
  if (team_.memberCount > 0 && team_.leaderId != Tools::GetPlayerSelfGUID()) {
    screens.Tools_ShowMessage(kMsgNotLeader, nullptr);
    return;
  }
  if (CFriendDataMgr::GetInstance()->IsInBlackList(name)) {
    screens.Tools_ShowMessage(kMsgInviteBlacklisted, nullptr);
    return;
  }
  if (IsMember(name)) {
    screens.Tools_ShowMessage(kMsgAlreadyMember, nullptr);
    return;
  }
  // With the switch on the invitation goes straight out. Otherwise a box asks first and keeps the
  // name as its param string, so that the answer still knows whom to invite.
  if (screens.Tools_GetSelfTeamSwitch()) {
    SendInvite(name);
    return;
  }
  MessageBoxCL* box = screens.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1);
  if (!box)
    return;
  screens.MessageBoxCL_SetMessageText(box, "你的允许组队开关未开启, 是否现在开启?");
  screens.MessageBoxCL_SetParamString(box, name);
  // The instance from GetInstance is never deleted, so the captured pointer stays good however
  // long the box is open.
  screens.MessageBoxCL_SetAnswer(
      box, [this](MessageBoxCL* answered, int32_t answer) { OnAllowTeamSwitchAnswer(answered, answer); });
}

void CTeamDataMgr::OnAllowTeamSwitchAnswer(MessageBoxCL* box, int32_t answer) {
  const std::string name = TeamScreens().MessageBoxCL_GetParamString(box);
  if (name.empty() || answer == 0)
    return;
  // Both requests go out one after the other, and neither waits for a reply.
  CClientGS::TeamSwitchReq on{};
  on.switchKind = kTeamSwitchKind;
  on.switchValue = 1;
  SendTeamRequest(on);
  SendInvite(name);
}

void CTeamDataMgr::RemoveMember(const std::string& name) {
  WindowManagerSeam& screens = TeamScreens();
  // Tested before the leader check, which would normally fail without a team as well and show the
  // less fitting message.
  if (team_.memberCount == 0) {
    screens.Tools_ShowMessage(kMsgRemoveNoTeam, nullptr);
    return;
  }
  if (team_.leaderId != Tools::GetPlayerSelfGUID()) {
    screens.Tools_ShowMessage(kMsgNotLeader, nullptr);
    return;
  }
  if (!IsMember(name)) {
    screens.Tools_ShowMessage(kMsgRemoveNotMember, nullptr);
    return;
  }
  CClientCS::TeamKickReq request{};
  CopyTextField(request.memberName, sizeof request.memberName, name);
  SendTeamRequest(request);
}

// ---- queries ----

TeamMemberEntry* CTeamDataMgr::FindMemberByGUID(uint64_t playerId) {
  // The map leaves out the local player, so the player's own id gives null here.
  auto it = members_.find(playerId);
  return it == members_.end() ? nullptr : &it->second;
}

bool CTeamDataMgr::IsMember(const std::string& name) const {
  // Walks the record and not the map, so the local player's own name is found too when the record
  // lists it.
  const uint32_t count = WalkCount();
  for (uint32_t i = 0; i < count; ++i)
    if (EqualsNoCase(TeamText(team_.members[i].name), name))
      return true;
  return false;
}

// ---- invitations ----

void CTeamDataMgr::OnTeamInvitation(const CClientCS::TeamInviteNtf& record) {
  const std::string inviter(TeamText(record.inviterName));
  // The entry is filed under the inviter's name, and ShowTeamInvitation removes it by the same
  // text; the two must stay alike.
  RequestMsg entry = RequestMsg::Make(inviter, &CTeamDataMgr::ShowTeamInvitation, record);
  static_cast<CClientCS::TeamInviteNtf*>(entry.Payload())->header = MsgHeader{2, 6};
  const bool kept =
      RequestMsgList::GetInstance()->PushCapped(kRequestKey, std::move(entry), kMaxPending, [](RequestMsg& oldest) {
        // Pushed out unanswered: the inviter hears a refusal; no line.
        const auto* held = static_cast<const CClientCS::TeamInviteNtf*>(oldest.Payload());
        SendInviteAnswer(TeamText(held->inviterName), 0);
      });
  if (kept)
    FireLuaEvent(LuaEvent::kTeamRequest);
}

bool CTeamDataMgr::ShowTeamInvitation(void* record) {
  if (!record)
    return false;
  const auto* invitation = static_cast<const CClientCS::TeamInviteNtf*>(record);
  WindowManagerSeam& screens = TeamScreens();
  MessageBoxCL* box = screens.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1);
  // Returning here comes before the removal below, so a question that could not be shown does not
  // take its entry off the list.
  if (!box)
    return false;
  screens.MessageBoxCL_SetAnswer(
      box, [](MessageBoxCL* answered, int32_t answer) { GetInstance()->OnInvitationAnswer(answered, answer); });
  // The box's own copy (it frees it once, however it closes).
  void* copy = ::operator new(sizeof(CClientCS::TeamInviteNtf));
  std::memcpy(copy, invitation, sizeof(CClientCS::TeamInviteNtf));
  static_cast<CClientCS::TeamInviteNtf*>(copy)->header = MsgHeader{2, 6};
  screens.MessageBoxCL_SetUserData(box, copy);
  // A string of its own, because the removal below may release the record that the invitation
  // pointer refers to.
  const std::string inviter(TeamText(invitation->inviterName));
  // The box draws its text with markup read: the name brings none.
  screens.MessageBoxCL_SetMessageText(box, "玩家 " + Tools::PlainMarkupName(inviter) + " 请求与你组队, 是否同意?");
  // Kept last: by now the box has its copy and its text, and nothing reads the record after this.
  RequestMsgList::GetInstance()->RemoveByName(kRequestKey, inviter);
  return true;
}

void CTeamDataMgr::OnInvitationAnswer(MessageBoxCL* box, int32_t answer) {
  const auto* held = static_cast<const CClientCS::TeamInviteNtf*>(TeamScreens().MessageBoxCL_GetUserData(box));
  if (!held)
    return;
  // The view points into the box's copy, so the box must keep that copy until both uses below are
  // done.
  const std::string_view inviter = TeamText(held->inviterName);
  SendInviteAnswer(inviter, answer != 0 ? 1 : 0);
  if (answer == 0)
    TeamSystemLine("你拒绝了 ", inviter, " 的组队请求!");
}

// ---- the team record and its notices ----

void CTeamDataMgr::PutMember(const TeamMemberInfo& member) {
  // An entry already there is overwritten in place, so pointers to it stay valid and only a new id
  // raises the revision. Its cell is overwritten too: the position in the record replaces the last
  // one reported.
  const auto [at, added] = members_.try_emplace(member.playerId);
  if (added)
    ++membersRevision_;
  TeamMemberEntry& entry = at->second;
  entry.info = member;
  entry.playerId = member.playerId;
  entry.x = member.x;
  entry.y = member.y;
}

void CTeamDataMgr::OnTeamInfo(const TeamInfo& record) {
  const uint32_t held = team_.memberCount;
  const uint32_t arriving = record.memberCount;
  // From no team to more than two members: 0 to 3 is fresh, 0 to 2 is not.
  const bool fresh = held == 0 && arriving > 2;
  const uint64_t self = Tools::GetPlayerSelfGUID();
  const uint32_t count = std::min(arriving, kTeamRoom);
  const uint32_t heldCount = WalkCount();
  // A fresh team, or one that has not grown, rebuilds the map and announces nobody. Growth takes
  // the other branch, where newcomers get a chat line: 3 to 4 does, and so does 0 to 2, which
  // announces the one other member.
  if (fresh || arriving <= held) {
    members_.clear();
    ++membersRevision_;
    for (uint32_t i = 0; i < count; ++i)
      if (record.members[i].playerId != self)
        PutMember(record.members[i]);
  } else {
    // The record is the whole team: a member who left in the same change
    // (one went, two came) goes from the map.
    for (auto it = members_.begin(); it != members_.end();) {
      // Say the player, A and B are held and the player, A, C and D arrive: B is erased here, A
      // stays, and C and D are added and announced below.
      bool kept = false;
      for (uint32_t i = 0; i < count && !kept; ++i)
        kept = record.members[i].playerId == it->first;
      if (kept) {
        ++it;
      } else {
        // erase returns the next position, which is why the loop's head has no step of its own.
        it = members_.erase(it);
        ++membersRevision_;
      }
    }
    for (uint32_t i = 0; i < count; ++i) {
      const TeamMemberInfo& member = record.members[i];
      if (member.playerId == self)
        continue;
      // Looked up in the old record, which is still in place at this point; replacing it earlier
      // would make every member look known and no join line would appear.
      bool known = false;
      for (uint32_t j = 0; j < heldCount && !known; ++j)
        known = team_.members[j].playerId == member.playerId;
      PutMember(member);
      if (known)
        continue;
      ChatLine line;
      line.channel = kTeamChannel;
      line.kind = 0;
      char text[sizeof line.text];
      FormatBounded(text, sizeof text, "玩家 %s 加入你的队伍!",
                    Tools::PlainMarkupName(std::string(TeamText(member.name))).c_str());
      CopyTextField(line.text, sizeof line.text, text);
      CChatDataMgr::GetInstance()->AddChatLine(line, 1, 0);
    }
  }
  // The record is the one that names the members' portraits, the local
  // player's among them.
  for (uint32_t i = 0; i < count; ++i)
    Tools::SetRoleHeadPortrait(record.members[i].playerId, record.members[i].face);
  // The record is replaced before the scripts hear of the team, so that
  // what they read is the team they are told about.
  team_ = record;
  // Fires only on the step from no team to a team. Growing from 3 to 4 refreshes the windows
  // without this event.
  if (held == 0 && arriving > 0)
    FireLuaEvent(LuaEvent::kTeamMemberJoined);
  RefreshWindows(fresh);
}

void CTeamDataMgr::OnMemberLeft(uint64_t playerId, uint8_t flag) {
  WindowManagerSeam& screens = TeamScreens();
  // The flag only adds this message; what follows depends on the id alone.
  if (flag == 0)
    screens.Tools_ShowMessage(kMsgLeaveFlagZero, nullptr);
  // An id of 0 is treated like the player's own: it skips this block, and the whole team is
  // cleared below.
  if (playerId != 0 && playerId != Tools::GetPlayerSelfGUID()) {
    // The record and the map stay: the next team record brings the change.
    bool found = false;
    std::string name;
    // The leader's name has a field of its own in the record, so it is found without walking the
    // members.
    if (playerId == team_.leaderId && team_.memberCount > 0) {
      name = TeamText(team_.leaderName);
      found = true;
    } else {
      const uint32_t count = WalkCount();
      for (uint32_t i = 0; i < count; ++i)
        if (team_.members[i].playerId == playerId) {
          name = TeamText(team_.members[i].name);
          found = true;
        }
    }
    // An id the record does not know gives no line, since there is no name to put in it.
    if (found)
      TeamSystemLine("玩家 ", name, " 离开了队伍！");
    return;
  }
  // The store is emptied before the event fires, so scripts that read the team from it find none.
  ClearTeam();
  screens.Tools_ShowMessage(kMsgTeamLeft, nullptr);
  FireLuaEvent(LuaEvent::kTeamMemberLeft);
}

void CTeamDataMgr::OnLeaderChanged(uint64_t playerId) {
  team_.leaderId = playerId;
  const uint32_t count = WalkCount();
  for (uint32_t i = 0; i < count; ++i)
    if (team_.members[i].playerId == playerId) {
      // Copies as many bytes as the leader's field holds, so a member's name field must be at
      // least that long.
      std::memcpy(team_.leaderName, team_.members[i].name, sizeof team_.leaderName);
      break;
    }
  if (TeamWnd* window = TeamScreens().GUIFormManager_GetTeamWnd())
    Seams::SocialWindows().TeamWnd_Refresh(window, false);
}

void CTeamDataMgr::OnTeamMemberNtf(uint64_t playerId, uint16_t x, uint16_t y) {
  // Ids outside the map, the player's own among them, are ignored. Moving an entry leaves the
  // revision alone, because no entry comes or goes.
  TeamMemberEntry* entry = FindMemberByGUID(playerId);
  if (!entry)
    return;
  entry->playerId = playerId;
  entry->x = x;
  entry->y = y;
}

void CTeamDataMgr::ClearTeam() {
  members_.clear();
  ++membersRevision_;
  team_ = TeamInfo{};
  // Comes last, so that windows reading the store find both the map and the record empty.
  RefreshWindows(false);
}

// Only the team window is told whether the team is fresh. The two parts are independent: a missing
// HUD or portrait window does not keep the team window from refreshing.
void CTeamDataMgr::RefreshWindows(bool fresh) {
  WindowManagerSeam& screens = TeamScreens();
  if (GameMainInterface* hud = screens.GUIFormManager_GetGameMainInterface())
    if (TeamMemberWindow* portraits = screens.GameMainInterface_GetTeamMemberWindow(hud))
      screens.TeamMemberWindow_Refresh(portraits);
  if (TeamWnd* window = screens.GUIFormManager_GetTeamWnd())
    Seams::SocialWindows().TeamWnd_Refresh(window, fresh);
}
