// The family store's wars, castle sieges and alliance pairs (game-server
// messages 147, 148 and 205) and the scene's questions on them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/Util/StringHelpers.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"

namespace {

constexpr uint32_t kCmdWarList = 16;
constexpr uint8_t kAllianceAdd = 1;

// The text ends at the first NUL or after N bytes, so a field filled to its end is read whole and
// nothing past it is touched.
template <size_t N>
std::string WarFieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Every partner of `family` into `out`.
void AddPartnersOf(const std::map<std::string, FamilyNameSet, std::less<>>& pairs, const std::string& family,
                   FamilyNameSet& out) {
  const auto it = pairs.find(family);
  if (it != pairs.end())
    out.insert(it->second.begin(), it->second.end());
}

} // namespace

void CFamilyDataMgr::OnWarList(const CClientGS::GsNtf147& record) {
  // Each message replaces the opponents whole: a family the new list leaves out drops from the
  // set.
  warOpponents_.clear();
  warList_.count = record.nameCount;
  // All slots are copied into warList_, but only the first namesCarried() of them become opponents
  // below.
  for (size_t i = 0; i < std::size(warList_.names); ++i)
    CopyTextField(warList_.names[i], sizeof warList_.names[i], WarFieldText(record.names[i].name));
  const int carried = record.namesCarried();
  for (int i = 0; i < carried; ++i)
    warOpponents_.insert(WarFieldText(warList_.names[i]));
  if (record.nameCount != 0)
    SendFamilyCmd(kCmdWarList);
}

void CFamilyDataMgr::OnCastleWarList(const CClientGS::FamilyInfoNtf& record) {
  castleList_.count = record.recordCount;
  // Slots past recordCount are copied too; the count is applied later, in RebuildCastles.
  for (size_t i = 0; i < std::size(castleList_.castles); ++i) {
    CastleWarInfo& castle = castleList_.castles[i];
    castle = record.familyRecords[i];
    // The data keeps the length it carried, never one past its bytes.
    castle.customVariables.byteCount = uint16_t(castle.customVariables.bytesCarried());
  }
  // The order matters: the allies are worked out from the holder and challengers that
  // RebuildCastles has just put into castles_.
  RebuildCastles();
  RebuildCastleAllies();
}

// Builds castles_ and its index anew from castleList_. Both are cleared together, because
// castleIndex_ holds positions in castles_ and an old position could name another castle after a
// new list.
void CFamilyDataMgr::RebuildCastles() {
  castles_.clear();
  castleIndex_.clear();
  // The count comes from the message, so it is held to the slots the array has.
  const int carried = std::min<int>(castleList_.count, int(std::size(castleList_.castles)));
  for (int i = 0; i < carried; ++i) {
    const CastleWarInfo& castle = castleList_.castles[i];
    if (castle.f2 == 0)
      continue;
    CastleSides sides;
    sides.info = castle;
    const std::string holder = WarFieldText(castle.f5);
    if (!holder.empty())
      sides.holder.insert(holder);
    // The challengers share one text with '&' between them: "A&B" puts A and B into the set.
    const std::string challengers = WarFieldText(castle.longText);
    if (!challengers.empty()) {
      std::vector<std::string> parts;
      SplitString(challengers, &parts, '&', false);
      sides.challengers.insert(parts.begin(), parts.end());
    }
    castles_.push_back(std::move(sides));
    // The index is the place in castles_, not the slot in the message. With slot 1 skipped for its
    // f2 of 0, slot 2 gets index 1.
    const int index = int(castles_.size()) - 1;
    // Both keys lead to the same castle. When a later castle repeats a key, the later one takes
    // it.
    castleIndex_[WarFieldText(castle.f7)] = index;
    castleIndex_[WarFieldText(castle.f8)] = index;
  }
}

// Only adds partners, so it expects empty partner sets: fresh ones from RebuildCastles, or those
// emptied by ClearCastleAllies.
void CFamilyDataMgr::RebuildCastleAllies() {
  for (CastleSides& sides : castles_) {
    if (sides.info.f2 == 0)
      continue;
    const std::string holder = WarFieldText(sides.info.f5);
    if (!holder.empty())
      AddPartnersOf(alliances_, holder, sides.holderPartners);
    if (sides.info.longText[0] != '\0')
      for (const std::string& challenger : sides.challengers)
        AddPartnersOf(alliances_, challenger, sides.challengerPartners);
  }
}

void CFamilyDataMgr::ClearCastleAllies() {
  for (CastleSides& sides : castles_) {
    sides.holderPartners.clear();
    sides.challengerPartners.clear();
  }
}

// Stores one direction only; OnAlliances calls it twice with the names swapped, so that a lookup
// from either family finds the other.
void CFamilyDataMgr::AddAlliance(const std::string& family, const std::string& partner) {
  if (family.empty() || partner.empty())
    return;
  alliances_[family].insert(partner);
}

void CFamilyDataMgr::RemoveAlliance(const std::string& family, const std::string& partner) {
  if (family.empty() || partner.empty())
    return;
  const auto it = alliances_.find(family);
  if (it == alliances_.end())
    return;
  it->second.erase(partner);
  // A family without partners leaves the map: removals keep it no larger
  // than the alliances there are.
  if (it->second.empty())
    alliances_.erase(it);
}

// An add takes every pair carried. Any other f3 removes, and only when the message has exactly one
// pair; with another count the alliances stay as they are.
void CFamilyDataMgr::OnAlliances(const CClientGS::GsNtf205& record) {
  if (record.f3 == kAllianceAdd) {
    const int carried = record.pairsCarried();
    for (int i = 0; i < carried; ++i) {
      const std::string a = WarFieldText(record.pairs[i].name1);
      const std::string b = WarFieldText(record.pairs[i].name2);
      AddAlliance(a, b);
      AddAlliance(b, a);
    }
  } else if (record.pairCount == 1) {
    const std::string a = WarFieldText(record.pairs[0].name1);
    const std::string b = WarFieldText(record.pairs[0].name2);
    RemoveAlliance(a, b);
    RemoveAlliance(b, a);
  }
  // Cleared before the rebuild, since the rebuild only inserts: a partner whose alliance has just
  // ended would otherwise stay on the castle's side.
  ClearCastleAllies();
  RebuildCastleAllies();
}

bool CFamilyDataMgr::HasAlliance(std::string_view family, std::string_view partner) const {
  const FamilyNameSet* partners = GetPartners(family);
  return partners && partners->count(partner) != 0;
}

// The pointer leads into alliances_ and ends with the family's entry, which RemoveAlliance erases
// along with its last partner. Null means no partners.
const FamilyNameSet* CFamilyDataMgr::GetPartners(std::string_view family) const {
  const auto it = alliances_.find(family);
  return it == alliances_.end() ? nullptr : &it->second;
}

std::string CFamilyDataMgr::MyFamilyName() const { return Tools::GetPlayerSelfFamilyName(); }

bool CFamilyDataMgr::IsFriendlyFamily(std::string_view name) const {
  const std::string mine = MyFamilyName();
  return name == mine || HasAlliance(mine, name);
}

// The pointer leads into castles_, so it must not be kept across the next castle list, which
// refills that vector.
const CastleSides* CFamilyDataMgr::FindCastle(std::string_view key) const {
  const auto it = castleIndex_.find(key);
  if (it == castleIndex_.end() || it->second < 0 || size_t(it->second) >= castles_.size())
    return nullptr;
  return &castles_[size_t(it->second)];
}

// True when the family is on neither side, counting partners as part of a side. An empty family or
// an unknown castle is outside as well.
bool CFamilyDataMgr::IsOutsideSiege(std::string_view key, std::string_view family) const {
  if (family.empty())
    return true;
  const CastleSides* castle = FindCastle(key);
  if (!castle)
    return true;
  return castle->holder.count(family) == 0 && castle->holderPartners.count(family) == 0 &&
         castle->challengers.count(family) == 0 && castle->challengerPartners.count(family) == 0;
}

// Only the holder against a challenger counts, in either order. Two challengers are no opponents,
// and partners are not looked at, unlike in IsOutsideSiege.
bool CFamilyDataMgr::AreSiegeOpponents(std::string_view key, std::string_view a, std::string_view b) const {
  if (a == b || a.empty() || b.empty())
    return false;
  const CastleSides* castle = FindCastle(key);
  if (!castle)
    return false;
  return (castle->holder.count(a) != 0 && castle->challengers.count(b) != 0) ||
         (castle->challengers.count(a) != 0 && castle->holder.count(b) != 0);
}
