/*
 * Reads two kinds of XML file into lookup tables: the order in which avatar slots are drawn, and
 * the frame counts of actions. Loading draw orders fills a vector plus an index from a numeric key
 * to a position in it; Find builds the same key from its arguments and answers a pointer into that
 * vector, good until the next Load. The action table is a single static map that every instance
 * shares. Both loaders move the look version so that avatars resolve again.
 */
#include "GameBaseLib/AvatarDrawOrder.h"

#include <tinyxml.h>

#include "Core/Base/FileHelpers.h"
#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/AvatarLookVersion.h"
#include "GameBaseLib/WorldXmlFile.h"

namespace {

std::map<int32_t, int32_t>& ActionTable() {
  static std::map<int32_t, int32_t> table;
  return table;
}

AvatarOrder ParseOrder(const char* text) {
  AvatarOrder order;
  order.slots.fill(AvatarOrder::kNoSlot);
  // A missing attribute arrives as null and leaves all five positions empty. "42301" reads as
  // mount, wing, weapon, body, hair; characters past the fifth are not read.
  for (int i = 0; i < AvatarOrder::kLength && text && text[i] != '\0'; ++i) {
    const char c = text[i];
    const int slot = c >= '0' && c <= '9' ? c - '0' : 0;
    // The draw code indexes the avatar's slots with these numbers.
    order.slots[size_t(i)] = slot <= 4 ? uint8_t(slot) : AvatarOrder::kNoSlot;
  }
  return order;
}

// Unsigned arithmetic: keys of absurd ids wrap instead of overflowing.
int32_t ActionKey(uint32_t dividedId, int32_t action) { return int32_t(dividedId * 100u + uint32_t(action)); }

} // namespace

AvatarDrawOrder* AvatarDrawOrder::Instance() {
  // Built once and never deleted. The result of Load is not needed: after a failure the table is
  // empty and Find answers null.
  static AvatarDrawOrder* const table = [] {
    auto* t = new AvatarDrawOrder();
    t->Load(GetExePath() + "\\Setting\\AvatarDrawOrder.xml");
    return t;
  }();
  return table;
}

bool AvatarDrawOrder::Load(const std::string& programPath) {
  // Avatars keep copies of the orders they found.
  AvatarLookVersion::Changed();
  index_.clear();
  orders_.clear();
  TiXmlDocument document;
  if (!LoadWorldXmlFile(programPath, document))
    return false;
  const TiXmlElement* root = document.FirstChildElement();
  if (!root)
    return false;
  RDLogCL::Instance()->LogF("Order Path Sucess");
  orders_.reserve(64);
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (orders_.size() >= size_t(kMaxEntries))
      break;
    // The size before the push is the new order's position. A repeated id is pointed at the newer
    // order, while the older one stays in the vector and still counts toward the limit.
    index_[WorldXmlInt(e, "id")] = int32_t(orders_.size());
    orders_.push_back(ParseOrder(e->Attribute("orders")));
  }
  return true;
}

const AvatarOrder* AvatarDrawOrder::Find(int32_t direction, int32_t frame, int32_t weapon, int32_t action) const {
  if (direction < 0 || direction > 7 || action < 0 || action >= kActionLimit || weapon < 0 || weapon >= kWeaponLimit ||
      frame < 0 || index_.empty())
    return nullptr;
  // Direction 3, action 2, weapon 5, frame 7 give 3020507. The sum is 64-bit because the frame has
  // no upper bound here.
  const int64_t key = int64_t(direction) * 1000000 + int64_t(action) * 10000 + int64_t(weapon) * 100 + frame;
  if (key > INT32_MAX)
    return nullptr;
  const auto it = index_.find(int32_t(key));
  return it == index_.end() ? nullptr : &orders_[size_t(it->second)];
}

const AvatarOrder& AvatarDrawOrder::DefaultOrder(int32_t direction) {
  // The mount always goes first; from the front (0 to 2) the wing is drawn
  // over the body, from behind (3 to 5) right after the mount.
  static const AvatarOrder kOrders[] = {
      {{4, 0, 3, 1, 2}}, {{4, 0, 3, 1, 2}}, {{4, 0, 3, 1, 2}}, {{4, 2, 0, 3, 1}}, {{4, 2, 3, 0, 1}},
      {{4, 2, 3, 0, 1}}, {{4, 3, 0, 2, 1}}, {{4, 3, 0, 1, 2}}, {{0, 1, 2, 3, 4}},
  };
  return direction >= 0 && direction <= 7 ? kOrders[direction] : kOrders[8];
}

bool AvatarDrawOrder::LoadActionTable(const std::string& programPath) {
  TiXmlDocument document;
  if (!LoadWorldXmlFile(programPath, document))
    return false;
  const TiXmlElement* root = document.FirstChildElement("AvatarParts");
  if (!root)
    return false;
  std::map<int32_t, int32_t>& table = ActionTable();
  // Avatars keep the counts they took from the table.
  AvatarLookVersion::Changed();
  // ID 1234 with action 2 is stored under 123 x 100 + 2 = 12302, which GetActionFrames(123, 2)
  // finds.
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
    table[ActionKey(uint32_t(WorldXmlInt(e, "ID")) / 10u, WorldXmlInt(e, "Action"))] = WorldXmlInt(e, "FrameNumber");
  return true;
}

int32_t AvatarDrawOrder::GetActionFrames(int32_t id, int32_t action) {
  const std::map<int32_t, int32_t>& table = ActionTable();
  const auto it = table.find(ActionKey(uint32_t(id), action));
  return it == table.end() ? 0 : it->second;
}
