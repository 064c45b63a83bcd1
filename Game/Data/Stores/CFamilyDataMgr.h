#pragma once
// The family store: what the chat centre tells the player about the family
// (header, titles, members, applicants, a page of all families, allied and
// enemy families, notice, event log) and what the game server tells about
// family wars, castle sieges and alliances between families. The family
// windows read it and are refreshed through the social windows' seam when
// they are open (the window manager's seam says which are); it asks the
// chat centre for data with family commands (chat-centre 26) through
// CNetMgr.
//
// Counts are stored as received; every walk over a received array takes at
// most as many entries as the array holds (20 titles, 100 members, 20
// relations, 50 applicants, 100 families, 100 war names, 5 castles, 20
// pairs). Texts end at their first NUL, inside the bytes carried. Maps
// keyed by text order their keys byte by byte as unsigned values.
//
// Nothing is reported to the caller. One instance for the process
// (GetInstance). Game thread only; no locks.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Data/Stores/FamilyRecords.h"
#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"

class MessageBoxCL;

class CFamilyDataMgr : public T_Singleton {
public:
  static constexpr size_t kMaxEventLogLines = 100;
  static CFamilyDataMgr* GetInstance();

  // The argument block of a family command.
  struct FamilyCmdArgs {
    uint32_t start = 0;
    uint32_t count = 0;
    uint32_t titleId = 0;
    std::string name;
  };

  // ---- the chat centre's family messages ----
  // Notice (27) and event log (28): the text up to its first NUL; the open
  // family window shows it.
  void SetNotice(std::string_view text);
  void SetEventLog(std::string_view text);
  // Titles (29): the first `count` pairs, a repeated id keeping its first
  // name; the local player's family title becomes my title's name.
  void OnTitles(const CClientCS::FamilyTitleListNtf& record);
  // Members (30): a total of 0 with entries is a search answer: the total
  // becomes the count, and over 23 entries an OK box asks for a narrower
  // key. A repeated name keeps its first record.
  void OnMembers(const CClientCS::FamilyMemberListNtf& record);
  // Enemies (31) and allies (32): each name leaves the other map; a
  // repeated name keeps its last entry.
  void OnEnemies(const CClientCS::FamilyEnemyListNtf& record);
  void OnAllies(const CClientCS::FamilyAllyListNtf& record);
  // Applicants (33): slots beyond the count keep older contents.
  void OnApplicants(const CClientCS::FamilyApplicantListNtf& record);
  // A page of all families (47), placed in a random order (the generator
  // seeded with the time in seconds); opens and refreshes the list window.
  // A total with an empty page asks for the first page again instead.
  void OnFamilyList(const CClientCS::FamilyListNtf& record);
  // Change bits (48): 0x10 and 0x20 always ask; with the family window
  // open 0x01, 0x04, the applicant page again (0x08) and 0x40 (not while
  // the applicants are being refused in a batch).
  void OnFamilyChanged(uint32_t bits);
  void OnFamilyInfo(const CClientCS::FamilyInfoNtf& record);

  // ---- requests ----
  void SendFamilyCmd(uint32_t command);
  void SendFamilyCmd(uint32_t command, const FamilyCmdArgs& args);
  // Family command 183.
  void RequestFamilyInfo();

  // ---- queries ----
  uint64_t GetFamilyId() const { return info_.familyId; }
  const FamilyInfo& GetFamilyInfo() const { return info_; }
  uint8_t GetMyTitleId() const { return info_.myTitleId; }
  int32_t GetMemberTotal() const { return memberTotal_; }
  const std::map<std::string, FamilyRelationEntry>& GetAllies() const { return allies_; }
  const std::map<std::string, FamilyRelationEntry>& GetEnemies() const { return enemies_; }
  const FamilyListPage& GetFamilyListPage() const { return listPage_; }
  const FamilyApplicantPage& GetApplicantPage() const { return applicants_; }
  std::string GetNotice() const { return notice_; }
  std::string GetEventLog() const { return eventLog_; }
  // Adds the text and "\n"; the open family window shows it. The log keeps
  // its newest kMaxEventLogLines lines, as the chat keeps its newest lines.
  void AppendEventLog(const std::string& text);
  // The log as it stands, without a copy.
  const std::string& EventLogText() const { return eventLog_; }
  // How many times the log was replaced whole (the 28 message, a reset),
  // and the bytes appended to it and dropped from its head since: a view
  // that laid the log out at one count of replacements shows it again at
  // the same count by dropping what was dropped and laying out the last
  // (appended now - appended then) bytes after what it holds.
  uint64_t EventLogReplacements() const { return eventLogReplacements_; }
  uint64_t EventLogAppended() const { return eventLogAppended_; }
  uint64_t EventLogDropped() const { return eventLogDropped_; }
  // The smallest id of that exact name; 255 when none.
  uint8_t GetTitleIdByName(const std::string& name) const;
  std::string GetTitleName(uint8_t id) const;
  // Empty without a family.
  std::string GetMyTitleName() const;
  // The smallest id in [4, 20) (in [0, 20) from zero) that names no title;
  // -1 when none.
  int32_t FindFreeTitleId(bool fromZero) const;
  std::map<uint8_t, std::string> CopyTitles() const { return titles_; }
  const FamilyMemberInfo* FindMember(const std::string& name) const;
  // In member-name order.
  std::vector<FamilyMemberInfo> GetMemberList() const;
  // The id in the allies, else in the enemies, else 0.
  uint64_t GetRelationFamilyId(const std::string& name) const;
  bool IsAlly(const std::string& name) const { return allies_.count(name) != 0; }

  // The refusals of the clear-applicants answer set it while they go out.
  void SetBatchFlag(bool on) { batch_ = on; }
  bool GetBatchFlag() const { return batch_; }

  // ---- the player's family requests and prompts (CFamilyDataMgrRequests.cpp) ----
  // The name checks refuse an empty trimmed name (a system line) and a name
  // holding an account word (a numbered message) and then answer false;
  // otherwise the entered text goes out as typed, cut to its field at a
  // character boundary. The input boxes close on true.
  bool AddRelation(const std::string& name, uint8_t kind);
  bool CreateFamily(const std::string& name);
  // True once the name passed, also when no title id is free (a message).
  bool CreateTitle(const std::string& name);
  bool RenameTitle(uint8_t titleId, const std::string& name);
  void DeleteTitle(uint8_t titleId);
  // Needs a family and title 1 or 2; the name goes as given.
  void InviteToFamily(const std::string& name);
  void SetMemberTitle(uint64_t memberId);
  void KickMember(uint64_t memberId);
  void AnswerApplicant(uint64_t applicantId, uint8_t accept);
  // Leaves with the words and closes the family window.
  void LeaveWithWords(const std::string& words);
  // Confirmation boxes; their answers below (1 OK, 0 Cancel).
  void QuitFamily();
  void OnQuitConfirmed(int32_t answer);
  void DisbandFamily();
  void OnDisbandConfirmed(int32_t answer);
  void ClearApplicants();
  void OnClearApplicantsConfirmed(int32_t answer);
  // True with a family. Without, and when asked to toggle, closes the
  // family list or asks for its first page.
  bool CheckHasFamily(bool toggleList);
  void AskFamilyName();
  void AskWarTarget();
  void AskSiegeTarget();
  // The chat centre's questions and notices: the box keeps the invitation
  // id or the family name as its user data until it closes.
  void OnInvitation(uint64_t invitationId, std::string_view familyName);
  void OnInvitationAnswer(MessageBoxCL* box, int32_t answer);
  void OnAllianceRequest(std::string_view familyName);
  void OnAllianceAnswer(MessageBoxCL* box, int32_t answer);
  void OnKicked(const CClientCS::FamilyKickedNtf& record);

  // ---- wars, sieges and alliances (the game server's) ----
  // War list (147); a non-empty one asks for family command 16.
  void OnWarList(const CClientGS::GsNtf147& record);
  // Castle list (148): the castles' camps are rebuilt.
  void OnCastleWarList(const CClientGS::FamilyInfoNtf& record);
  // Alliance pairs (205): mode 1 adds every pair both ways; another mode
  // with exactly one pair removes it both ways; the castles' partner camps
  // are rebuilt in every case. A family left without partners is
  // forgotten.
  void OnAlliances(const CClientGS::GsNtf205& record);
  void AddAlliance(const std::string& family, const std::string& partner);
  void RemoveAlliance(const std::string& family, const std::string& partner);

  bool IsAtWar() const { return warList_.count != 0; }
  bool IsWarOpponent(std::string_view name) const { return warOpponents_.count(name) != 0; }
  bool HasAlliance(std::string_view family, std::string_view partner) const;
  // Null when the family has no partner set.
  const FamilyNameSet* GetPartners(std::string_view family) const;
  // The player's own family, or one allied with it.
  bool IsFriendlyFamily(std::string_view name) const;
  bool IsSiegeMap(std::string_view key) const { return castleIndex_.count(key) != 0; }
  const CastleSides* FindCastle(std::string_view key) const;
  // True for an empty family, an unknown key, or a family in none of that
  // castle's four camps.
  bool IsOutsideSiege(std::string_view key, std::string_view family) const;
  // Holder against challenger (either way); partners are not opponents.
  bool AreSiegeOpponents(std::string_view key, std::string_view a, std::string_view b) const;
  const FamilyWarList& GetWarList() const { return warList_; }
  const CastleWarList& GetCastleWarList() const { return castleList_; }

  // Empties the family data; with `all` also the wars, castles and pairs.
  void ResetData(bool all);

private:
  void RefreshAfterInfo();
  bool CheckName(const std::string& name, bool title);
  void RefreshRelations();
  void RebuildCastles();
  void RebuildCastleAllies();
  void ClearCastleAllies();
  std::string MyFamilyName() const;

  bool batch_ = false;
  int32_t memberTotal_ = 0;
  std::string notice_;
  std::string eventLog_;
  size_t eventLogLines_ = 0; // line breaks in eventLog_
  uint64_t eventLogReplacements_ = 0;
  uint64_t eventLogAppended_ = 0;
  uint64_t eventLogDropped_ = 0;
  FamilyInfo info_;
  FamilyApplicantPage applicants_;
  FamilyListPage listPage_;
  std::map<uint8_t, std::string> titles_;
  std::map<std::string, FamilyMemberInfo> members_;
  std::map<std::string, FamilyRelationEntry> allies_;
  std::map<std::string, FamilyRelationEntry> enemies_;

  FamilyWarList warList_;
  CastleWarList castleList_;
  std::map<std::string, FamilyNameSet, std::less<>> alliances_;
  FamilyNameSet warOpponents_;
  std::vector<CastleSides> castles_;
  std::map<std::string, int, std::less<>> castleIndex_;
};
