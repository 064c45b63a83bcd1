/*
 * Stores what the server reports about the player's family and sends the family commands. The
 * handlers save their data first and then refresh the matching window if it is open, so later
 * windows find the data in place. OnFamilyChanged stores nothing and turns change bits into
 * requests instead. All commands leave through SendFamilyCmd. Titles and family info belong
 * together, since the player's own title name is looked up in one with an id from the other.
 */
#include "Game/Data/Stores/CFamilyDataMgr.h"

#include <algorithm>
#include <cstring>

#include "Core/Log/BoundedFormat.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "Platform/Os/CrtRand.h"
#include "Platform/Os/CrtTime.h"

namespace {

// The first five commands have the same value as the bit in OnFamilyChanged that sends them, for
// example 16 for bit 0x10.
constexpr uint32_t kCmdMembersRefresh = 1;
constexpr uint32_t kCmdMemberPage = 4;
constexpr uint32_t kCmdWars = 16;
constexpr uint32_t kCmdRelations = 32;
constexpr uint32_t kCmdApplicants = 64;
constexpr uint32_t kCmdFamilyInfo = 183;
constexpr uint32_t kCmdFamilyList = 256;
constexpr uint32_t kFamilyListRows = 14;
constexpr int32_t kSearchAnswerMost = 23;
// Lies outside the ids 0 to 19 that FindFreeTitleId hands out.
constexpr uint8_t kNoTitle = 255;
constexpr int32_t kTitleIdEnd = 20;
constexpr int32_t kFirstFreeTitleId = 4;

// A fixed text field up to its first NUL, never past the field.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// A string_view may run on past a NUL, so the text is cut there before it is stored.
std::string_view UpToNul(std::string_view text) {
  const size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

WindowManagerSeam& FamilyWindows() { return Seams::WindowManager(); }
SocialWindowSeam& FamilyPages() { return Seams::SocialWindows(); }

} // namespace

CFamilyDataMgr* CFamilyDataMgr::GetInstance() {
  static CFamilyDataMgr* const instance = new CFamilyDataMgr();
  return instance;
}

void CFamilyDataMgr::SetNotice(std::string_view text) {
  notice_ = UpToNul(text);
  if (FamilyWnd* window = FamilyWindows().GUIFormManager_GetFamilyWnd())
    FamilyPages().FamilyWnd_RefreshNotice(window);
}

void CFamilyDataMgr::SetEventLog(std::string_view text) {
  eventLog_ = UpToNul(text);
  // Counts '\n' characters, not pieces of text: "a\nb" counts as 1. AppendEventLog relies on this
  // number matching the log exactly.
  eventLogLines_ = size_t(std::count(eventLog_.begin(), eventLog_.end(), '\n'));
  ++eventLogReplacements_;
  // Both byte counts start again with each replacement. From then on the log's size is its size at
  // the replacement plus the bytes appended minus the bytes dropped.
  eventLogAppended_ = eventLogDropped_ = 0;
  if (FamilyWnd* window = FamilyWindows().GUIFormManager_GetFamilyWnd())
    FamilyPages().FamilyWnd_RefreshInfo(window);
}

void CFamilyDataMgr::AppendEventLog(const std::string& text) {
  eventLog_ += text;
  eventLog_ += "\n";
  eventLogAppended_ += text.size() + 1;
  // The text's own line breaks count as well: "a\nb" adds 2 lines and, with the closing '\n', 4
  // bytes.
  eventLogLines_ += size_t(std::count(text.begin(), text.end(), '\n')) + 1;
  // The oldest lines go.
  size_t cut = 0;
  // Each round moves cut past one more '\n', and a single erase then removes all of them. One line
  // too many in "ab\ncd\n" gives cut 3 and leaves "cd\n". Since the count equals the number of
  // '\n' in the log, find always hits. SetEventLog does not trim, so one append can drop many
  // lines.
  for (; eventLogLines_ > kMaxEventLogLines; --eventLogLines_)
    cut = eventLog_.find('\n', cut) + 1;
  if (cut != 0)
    eventLog_.erase(0, cut);
  eventLogDropped_ += cut;
  if (FamilyWnd* window = FamilyWindows().GUIFormManager_GetFamilyWnd())
    FamilyPages().FamilyWnd_RefreshInfo(window);
}

void CFamilyDataMgr::RefreshAfterInfo() {
  FamilyWnd* window = FamilyWindows().GUIFormManager_GetFamilyWnd();
  if (!window)
    return;
  SocialWindowSeam& pages = FamilyPages();
  pages.FamilyWnd_RefreshMain(window);
  FamilyMemberWnd* members = pages.FamilyWnd_GetFamilyMemberWnd(window);
  if (!members)
    return;
  pages.FamilyMemberWnd_RefreshInfo(members);
  // Reached only when the family window has a member page; without one the title window is not
  // refreshed, even if it is open.
  if (FamilyTitleWnd* titles = FamilyWindows().GUIFormManager_GetFamilyTitleWnd())
    pages.FamilyTitleWnd_Refresh(titles);
}

void CFamilyDataMgr::OnFamilyInfo(const CClientCS::FamilyInfoNtf& record) {
  // Starts from an empty record, so nothing of an earlier family survives the update.
  info_ = FamilyInfo{};
  info_.familyId = record.familyId;
  CopyTextField(info_.familyName, sizeof info_.familyName, FieldText(record.familyName));
  info_.memberCount = record.a;
  info_.creationTime = record.creationTime;
  info_.myTitleId = record.rank;
  RefreshAfterInfo();
}

void CFamilyDataMgr::OnTitles(const CClientCS::FamilyTitleListNtf& record) {
  titles_.clear();
  const int carried = record.titlesCarried();
  for (int i = 0; i < carried; ++i)
    titles_.emplace(record.titles[i].rank, FieldText(record.titles[i].title));
  // The name comes from titles_ through info_.myTitleId. While info_.familyId is 0 the player is
  // given an empty title.
  if (RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf())
    self->SetFamilyTitle(GetMyTitleName());
  RefreshAfterInfo();
}

void CFamilyDataMgr::OnMembers(const CClientCS::FamilyMemberListNtf& record) {
  members_.clear();
  // A total of 0 together with members marks a search answer. Total 120 with 10 members stores
  // 120; total 0 with 30 members stores 30 and, being over 23, also asks the player for a better
  // keyword.
  if (record.total != 0 || record.memberCount == 0) {
    memberTotal_ = int32_t(record.total);
  } else {
    // A search answer: its own count is the total.
    memberTotal_ = record.memberCount;
    if (record.memberCount > kSearchAnswerMost)
      Tools::ShowErroeMessageBox("查询结果太多,请用合适的关键字查询!");
  }
  const int carried = record.membersCarried();
  // Keyed by name, and emplace keeps the first record if a name comes twice. memberTotal_ may be
  // larger than this map, as it holds the reported number and not the carried one.
  for (int i = 0; i < carried; ++i)
    members_.emplace(FieldText(record.members[i].name), record.members[i]);
  FamilyWnd* window = FamilyWindows().GUIFormManager_GetFamilyWnd();
  if (!window)
    return;
  if (FamilyMemberWnd* page = FamilyPages().FamilyWnd_GetFamilyMemberWnd(window))
    FamilyPages().FamilyMemberWnd_RefreshList(page);
}

namespace {

// Replaces one relation list and keeps each family in at most one of the two maps, the newest
// message deciding. If "A" is an ally and a new enemy list names "A", it leaves the allies.
// Families missing from the new list drop out of target with the clear; if a name comes twice, the
// later record stays.
template <class Record>
void TakeRelations(const Record& record, int carried, std::map<std::string, FamilyRelationEntry>& target,
                   std::map<std::string, FamilyRelationEntry>& other) {
  target.clear();
  for (int i = 0; i < carried; ++i) {
    const std::string name = FieldText(record.families[i].familyName);
    target[name] = record.families[i];
    other.erase(name);
  }
}

} // namespace

void CFamilyDataMgr::RefreshRelations() {
  FamilyWnd* window = FamilyWindows().GUIFormManager_GetFamilyWnd();
  if (!window)
    return;
  FamilyPages().FamilyWnd_RefreshAllies(window);
  FamilyPages().FamilyWnd_RefreshEnemies(window);
}

void CFamilyDataMgr::OnEnemies(const CClientCS::FamilyEnemyListNtf& record) {
  TakeRelations(record, record.familiesCarried(), enemies_, allies_);
  RefreshRelations();
}

void CFamilyDataMgr::OnAllies(const CClientCS::FamilyAllyListNtf& record) {
  TakeRelations(record, record.familiesCarried(), allies_, enemies_);
  RefreshRelations();
}

void CFamilyDataMgr::OnApplicants(const CClientCS::FamilyApplicantListNtf& record) {
  applicants_.total = record.total;
  applicants_.second = record.b;
  applicants_.count = record.applicantCount;
  const int carried = record.applicantsCarried();
  // Only the carried entries are copied; slots after them keep what they held.
  std::copy(record.applicants, record.applicants + carried, applicants_.applicants);
  FamilyWnd* window = FamilyWindows().GUIFormManager_GetFamilyWnd();
  if (!window || !FamilyPages().FamilyWnd_GetFamilyMemberWnd(window))
    return;
  if (FamilyApplierWnd* applier = FamilyWindows().GUIFormManager_GetFamilyApplierWnd())
    FamilyPages().FamilyApplierWnd_Refresh(applier);
}

void CFamilyDataMgr::OnFamilyList(const CClientCS::FamilyListNtf& record) {
  const int32_t total = int32_t(record.a);
  // A positive total without any entry, such as total 40 with b and familyCount both 0, makes the
  // client ask for 14 rows itself. It returns without opening the window.
  if (total > 0 && record.b == 0 && record.familyCount == 0) {
    FamilyCmdArgs first;
    first.count = kFamilyListRows;
    SendFamilyCmd(kCmdFamilyList, first);
    return;
  }
  if (record.familyCount > 0) {
    listPage_.total = total;
    listPage_.second = int32_t(record.b);
    listPage_.count = record.familyCount;
    // The received count may pass the page's slots: placement stays inside
    // the entries carried.
    const int n = record.familiesCarried();
    // A familyId of 0 marks a slot as free for the placement below, so the slots of the previous
    // page must be cleared first.
    for (int i = 0; i < n; ++i)
      listPage_.entries[i].familyId = 0;
    Os::SRand(uint32_t(Os::Time()));
    GameUtilty& utilty = GameUtilty::Instance();
    (void)utilty.RandRange(0, n);
    for (int i = 0; i < n; ++i) {
      // The entries are placed in random order. The remainder keeps the slot below n even if the
      // draw comes out as n itself.
      int slot = utilty.RandRange(0, n) % n;
      // A taken slot passes the entry to the next one, going round at the end: with n 4 and slot 3
      // taken, slot 0 is tried. At most i slots are filled at this point, fewer than n, so a free
      // one is found.
      while (listPage_.entries[slot].familyId != 0)
        slot = (slot + 1) % n;
      listPage_.entries[slot] = record.families[i];
    }
  }
  WindowManagerSeam& windows = FamilyWindows();
  if (!windows.GUIFormManager_GetFamilyListWnd())
    windows.GUIFormManager_ShowFamilyListWnd();
  // Looked up again, because the window may only just have been created by the call above.
  if (FamilyListWnd* list = windows.GUIFormManager_GetFamilyListWnd())
    FamilyPages().FamilyListWnd_Refresh(list);
}

void CFamilyDataMgr::OnFamilyChanged(uint32_t bits) {
  // Only the low eight bits count. Wars and relations are asked for even with the family window
  // closed, the rest only when it is open: bits 0x21 send command 32 alone without the window, and
  // 32 and then 1 with it.
  bits &= 0xFF;
  if (bits & 0x10)
    SendFamilyCmd(kCmdWars);
  if (bits & 0x20)
    SendFamilyCmd(kCmdRelations);
  FamilyWnd* window = FamilyWindows().GUIFormManager_GetFamilyWnd();
  if (!window)
    return;
  if (bits & 0x01)
    SendFamilyCmd(kCmdMembersRefresh);
  if (bits & 0x04)
    SendFamilyCmd(kCmdMemberPage);
  if ((bits & 0x08) && FamilyPages().FamilyWnd_GetFamilyMemberWnd(window))
    if (FamilyApplierWnd* applier = FamilyWindows().GUIFormManager_GetFamilyApplierWnd())
      FamilyPages().FamilyApplierWnd_RequestPage(applier);
  // While batch_ is set, the request for applicants is held back.
  if ((bits & 0x40) && !batch_)
    SendFamilyCmd(kCmdApplicants);
}

void CFamilyDataMgr::SendFamilyCmd(uint32_t command) { SendFamilyCmd(command, FamilyCmdArgs{}); }

void CFamilyDataMgr::SendFamilyCmd(uint32_t command, const FamilyCmdArgs& args) {
  CClientCS::FamilyCmdReq request{};
  request.command = command;
  request.a = args.start;
  request.b = args.count;
  request.c = args.titleId;
  // The name is cut to the request's field if it is longer.
  CopyTextField(request.name, sizeof request.name, args.name);
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CFamilyDataMgr::RequestFamilyInfo() { SendFamilyCmd(kCmdFamilyInfo); }

uint8_t CFamilyDataMgr::GetTitleIdByName(const std::string& name) const {
  for (const auto& [id, title] : titles_)
    if (title == name)
      return id;
  return kNoTitle;
}

std::string CFamilyDataMgr::GetTitleName(uint8_t id) const {
  const auto it = titles_.find(id);
  return it == titles_.end() ? std::string() : it->second;
}

std::string CFamilyDataMgr::GetMyTitleName() const {
  // A familyId of 0 means no family, so a leftover title id is not looked up.
  return info_.familyId == 0 ? std::string() : GetTitleName(info_.myTitleId);
}

int32_t CFamilyDataMgr::FindFreeTitleId(bool fromZero) const {
  // Tries the ids up to 19, from 4 on unless fromZero is set. With only 4 and 5 taken it returns
  // 6, or 0 with fromZero; with every id in the range taken it returns -1.
  for (int32_t id = fromZero ? 0 : kFirstFreeTitleId; id < kTitleIdEnd; ++id)
    if (titles_.count(uint8_t(id)) == 0)
      return id;
  return -1;
}

const FamilyMemberInfo* CFamilyDataMgr::FindMember(const std::string& name) const {
  const auto it = members_.find(name);
  // The pointer leads into members_ and is lost when OnMembers or ResetData clears it, so it must
  // not be kept.
  return it == members_.end() ? nullptr : &it->second;
}

std::vector<FamilyMemberInfo> CFamilyDataMgr::GetMemberList() const {
  std::vector<FamilyMemberInfo> out;
  out.reserve(members_.size());
  for (const auto& entry : members_)
    out.push_back(entry.second);
  return out;
}

uint64_t CFamilyDataMgr::GetRelationFamilyId(const std::string& name) const {
  // Allies are searched before enemies; a name in neither gives 0.
  if (const auto it = allies_.find(name); it != allies_.end())
    return it->second.familyId;
  if (const auto it = enemies_.find(name); it != enemies_.end())
    return it->second.familyId;
  return 0;
}

void CFamilyDataMgr::ResetData(bool all) {
  info_ = FamilyInfo{};
  applicants_ = FamilyApplicantPage{};
  listPage_ = FamilyListPage{};
  memberTotal_ = 0;
  notice_.clear();
  eventLog_.clear();
  eventLogLines_ = 0;
  // Emptying the log counts as a replacement too, so the byte counts start again here as in
  // SetEventLog.
  ++eventLogReplacements_;
  eventLogAppended_ = eventLogDropped_ = 0;
  titles_.clear();
  members_.clear();
  allies_.clear();
  enemies_.clear();
  // Without `all` the war, alliance and castle data stay. No window is refreshed in either case,
  // so open windows show the old content until something else refreshes them.
  if (!all)
    return;
  warList_ = FamilyWarList{};
  castleList_.count = 0;
  for (CastleWarInfo& castle : castleList_.castles)
    castle = CastleWarInfo{};
  alliances_.clear();
  warOpponents_.clear();
  castles_.clear();
  castleIndex_.clear();
}
