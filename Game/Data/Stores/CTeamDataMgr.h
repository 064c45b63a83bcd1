#pragma once
// The team store: the chat centre's team record, kept whole, and the other
// members by player id with their map cells (moved by the game server's
// member notices without touching the record's copy). It makes the
// requests to invite a player and to remove a member (refusing before the
// server would), offers to turn the allow-team switch on, keeps the
// invitations that arrive in the pending request list ("组队请求消息", at
// most 5, one per inviter; the oldest pushed out is refused) and answers
// them from their boxes. It tells the HUD portraits, the team window, the
// chat, the system lines and the scripts (24 a team, 25 none, 48 an
// invitation).
//
// Every walk over the record's members covers min(member count, 100): the
// record has room for 100 while the wire count may say more. Names are
// compared byte for byte, except IsMember, which folds ASCII letters only
// (a locale's folding would change GB2312 bytes).
//
// One instance for the process (GetInstance). Game thread only; no locks.
#include <cstdint>
#include <map>
#include <string>

#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientCS.h"

class MessageBoxCL;

// A member as the map keeps it: the record as received, then its id and
// the cell the game server last reported.
struct TeamMemberEntry {
  TeamMemberInfo info{};
  uint64_t playerId = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};

class CTeamDataMgr : public T_Singleton {
public:
  static CTeamDataMgr* GetInstance();
  // The members a team record has room for, the local player among them.
  static constexpr uint32_t kTeamRoom = 100;
  static constexpr const char* kRequestKey = "组队请求消息";
  static constexpr size_t kMaxPending = 5;

  // ---- requests ----
  void InviteToTeam(const std::string& name);
  // The allow-team box's answer (1 OK, 0 Cancel): OK turns the switch on
  // (game-server 114) and invites the box's name.
  void OnAllowTeamSwitchAnswer(MessageBoxCL* box, int32_t answer);
  void RemoveMember(const std::string& name);

  // ---- queries ----
  // A copy of the whole record.
  TeamInfo GetTeamData() const { return team_; }
  const TeamInfo& Team() const { return team_; }
  // The caller may write the entry (a portrait sets the member's level).
  TeamMemberEntry* FindMemberByGUID(uint64_t playerId);
  bool IsMember(const std::string& name) const;
  const std::map<uint64_t, TeamMemberEntry>& Members() const { return members_; }
  // Changes whenever an entry is added or removed or the map emptied: an entry pointer
  // (or a look-up that found none) taken at the same revision still holds.
  uint32_t MembersRevision() const { return membersRevision_; }

  // ---- the chat centre's and the game server's notices ----
  void OnTeamInvitation(const CClientCS::TeamInviteNtf& record);
  // The pending request's show function (its release is the request
  // list's FreeRequestData): a box asks the player (false for a null
  // record); the box keeps its own copy.
  static bool ShowTeamInvitation(void* record);
  void OnInvitationAnswer(MessageBoxCL* box, int32_t answer);
  void OnTeamInfo(const TeamInfo& record);
  void OnMemberLeft(uint64_t playerId, uint8_t flag);
  void OnLeaderChanged(uint64_t playerId);
  void OnTeamMemberNtf(uint64_t playerId, uint16_t x, uint16_t y);

  // Empties the map and the record; the windows refresh.
  void ClearTeam();

private:
  uint32_t WalkCount() const;
  void PutMember(const TeamMemberInfo& member);
  void RefreshWindows(bool fresh);

  TeamInfo team_{};
  std::map<uint64_t, TeamMemberEntry> members_;
  uint32_t membersRevision_ = 0;
};
