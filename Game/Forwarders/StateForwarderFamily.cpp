// The family store's lines of the state seam.
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Forwarders/StateForwarder.h"

namespace {

// Every family operation below goes through this one accessor, which dereferences the instance at
// once.
CFamilyDataMgr& Family() { return *CFamilyDataMgr::GetInstance(); }

// Gives the untyped record back its type without a copy or a check. The template argument must be
// the type the caller really passed, the pointer must not be null, and the reference lasts only as
// long as the caller's record.
template <class Record>
const Record& FamilyRecord(const void* record) {
  return *static_cast<const Record*>(record);
}

} // namespace

void StateForwarder::CFamilyDataMgr_RequestFamilyInfo() { Family().RequestFamilyInfo(); }
void StateForwarder::CFamilyDataMgr_ResetData(bool lists) { Family().ResetData(lists); }
uint64_t StateForwarder::CFamilyDataMgr_GetFamilyId() { return Family().GetFamilyId(); }

// Asks about the map alone; whether a given family takes part is the next method's question.
bool StateForwarder::CFamilyDataMgr_HasSiege(const std::string& mapKey) { return Family().IsSiegeMap(mapKey); }

bool StateForwarder::CFamilyDataMgr_IsInSiege(const std::string& mapKey, const std::string& family) {
  // The store answers the opposite question, so the result is negated: true from IsOutsideSiege
  // becomes false here. Dropping the negation would swap the two sides for every caller.
  return !Family().IsOutsideSiege(mapKey, family);
}

bool StateForwarder::CFamilyDataMgr_IsSiegeEnemy(const std::string& mapKey, const std::string& family,
                                                 const std::string& other) {
  // The map key must come first: all three arguments are strings, so the compiler would not notice
  // a swapped order.
  return Family().AreSiegeOpponents(mapKey, family, other);
}

// Goes to IsFriendlyFamily, whereas CFamilyDataMgr_IsWarAlly below goes to IsAlly. The two
// questions have separate answers in the store and must not be interchanged.
bool StateForwarder::CFamilyDataMgr_IsAlliance(const std::string& family) { return Family().IsFriendlyFamily(family); }
bool StateForwarder::CFamilyDataMgr_IsGuildWarOn() { return Family().IsAtWar(); }
bool StateForwarder::CFamilyDataMgr_IsWarAlly(const std::string& family) { return Family().IsAlly(family); }
bool StateForwarder::CFamilyDataMgr_IsWarEnemy(const std::string& family) { return Family().IsWarOpponent(family); }

void StateForwarder::CFamilyDataMgr_SetWarEnemies(const void* record) {
  // The store treats this record as its war list, although the seam speaks of enemies.
  Family().OnWarList(FamilyRecord<CClientGS::GsNtf147>(record));
}

void StateForwarder::CFamilyDataMgr_SetWarInfo(const void* record) {
  // This FamilyInfoNtf is the CClientGS one; CFamilyDataMgr_OnFamilyInfo takes the CClientCS type
  // of the same name, so the namespace decides the layout.
  Family().OnCastleWarList(FamilyRecord<CClientGS::FamilyInfoNtf>(record));
}

void StateForwarder::CFamilyDataMgr_SetWarList(const void* record) {
  // Ends in OnAlliances, not in OnWarList, which CFamilyDataMgr_SetWarEnemies feeds.
  Family().OnAlliances(FamilyRecord<CClientGS::GsNtf205>(record));
}

void StateForwarder::CFamilyDataMgr_SetFamilyText(const std::string& text) { Family().SetNotice(text); }
// The long text fills the event log, the plain one above the notice.
void StateForwarder::CFamilyDataMgr_SetFamilyLongText(const std::string& text) { Family().SetEventLog(text); }

void StateForwarder::CFamilyDataMgr_OnTitleList(const void* record) {
  Family().OnTitles(FamilyRecord<CClientCS::FamilyTitleListNtf>(record));
}

void StateForwarder::CFamilyDataMgr_OnMemberList(const void* record) {
  Family().OnMembers(FamilyRecord<CClientCS::FamilyMemberListNtf>(record));
}

void StateForwarder::CFamilyDataMgr_OnEnemyList(const void* record) {
  Family().OnEnemies(FamilyRecord<CClientCS::FamilyEnemyListNtf>(record));
}

void StateForwarder::CFamilyDataMgr_OnAllyList(const void* record) {
  Family().OnAllies(FamilyRecord<CClientCS::FamilyAllyListNtf>(record));
}

void StateForwarder::CFamilyDataMgr_OnApplicantList(const void* record) {
  Family().OnApplicants(FamilyRecord<CClientCS::FamilyApplicantListNtf>(record));
}

void StateForwarder::CFamilyDataMgr_OnFamilyList(const void* record) {
  Family().OnFamilyList(FamilyRecord<CClientCS::FamilyListNtf>(record));
}

void StateForwarder::CFamilyDataMgr_OnRefreshFlags(uint32_t flags) { Family().OnFamilyChanged(flags); }

void StateForwarder::CFamilyDataMgr_OnFamilyInfo(const void* record) {
  // Needs the CClientCS type, not the CClientGS record that CFamilyDataMgr_SetWarInfo casts to.
  Family().OnFamilyInfo(FamilyRecord<CClientCS::FamilyInfoNtf>(record));
}

bool StateForwarder::CFamilyDataMgr_CheckHasFamily(bool asking) { return Family().CheckHasFamily(asking); }

void StateForwarder::CFamilyDataMgr_OnFamilyInvite(uint64_t familyId, const std::string& familyName) {
  Family().OnInvitation(familyId, familyName);
}

void StateForwarder::CFamilyDataMgr_OnKicked(const void* record) {
  Family().OnKicked(FamilyRecord<CClientCS::FamilyKickedNtf>(record));
}

void StateForwarder::CFamilyDataMgr_OnAllyInvite(const std::string& familyName) {
  // An alliance request carries only the family's name, while the invitation above also passes its
  // id.
  Family().OnAllianceRequest(familyName);
}

void StateForwarder::CFamilyDataMgr_PromptFamilyName() { Family().AskFamilyName(); }
void StateForwarder::CFamilyDataMgr_AskWarTarget() { Family().AskWarTarget(); }
void StateForwarder::CFamilyDataMgr_AskSiegeTarget() { Family().AskSiegeTarget(); }
