#pragma once
// The two small tables that compose avatars.
//
// The draw order: for a direction, an action, a weapon and a frame, the order
// in which an avatar's five layered slots (0 body, 1 hair, 2 wing, 3 weapon,
// 4 mount) are drawn; the shadow is always drawn first and is no part of an
// order. Entries come from "\Setting\AvatarDrawOrder.xml" under the program
// folder (never the area folder), keyed direction x 1000000 + action x 10000
// + weapon x 100 + frame; whatever the file does not name falls back to a
// fixed order per direction.
//
// The action table: the number of frames of an action for a part id, from
// "AvatarPartData.xml" files merged in the order they are loaded (a later
// file's entry replaces an earlier one). Parts whose own pictures are not
// there yet animate by it. One table for the process.
//
// Limits: an order holds exactly five slots; a text shorter than five leaves
// the missing positions empty (kNoSlot), so does a digit above 4, and a
// non-digit reads as slot 0. Entries of the draw-order file past the
// 10,000th are ignored. Failure behaviour is given at each loader. Game
// thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct AvatarOrder {
  static constexpr int kLength = 5;
  static constexpr uint8_t kNoSlot = 0xFF;
  // Slots in drawing order, first drawn first; kNoSlot draws nothing there.
  std::array<uint8_t, kLength> slots{};
};

class AvatarDrawOrder {
public:
  static constexpr int32_t kMaxEntries = 10000;
  static constexpr int32_t kWeaponLimit = 25; // weapons 0..24 are looked up
  static constexpr int32_t kActionLimit = 25; // actions 0..24

  // The process's table, loaded from the program folder on first use.
  static AvatarDrawOrder* Instance();

  // An empty table: every lookup falls back to the default orders.
  AvatarDrawOrder() = default;

  // Replaces the entries by those of the file. True when the file parsed and
  // has a root element ("Order Path Sucess" is logged then); a missing or
  // broken file leaves the table empty. Each child element of the root (any
  // tag) is one entry, attributes "id" and "orders"; a later entry with the
  // same id replaces the earlier one.
  bool Load(const std::string& programPath);

  // The order stored for the key, or null: always null unless the direction
  // is 0..7, action and weapon 0..24 and the frame not negative.
  const AvatarOrder* Find(int32_t direction, int32_t frame, int32_t weapon, int32_t action) const;
  // The fixed order of a direction (0..7; any other value draws the slots in
  // their own order).
  static const AvatarOrder& DefaultOrder(int32_t direction);
  // Entries loaded.
  int32_t GetCount() const { return int32_t(orders_.size()); }

  // Merges one action file into the process's action table: the root element
  // must be "AvatarParts"; each of its child elements stores "FrameNumber"
  // under (ID / 10, unsigned) x 100 + Action. False, with the table
  // unchanged, when the file is missing, does not parse or has no such root.
  static bool LoadActionTable(const std::string& programPath);
  // The value under id x 100 + action, 0 when there is none. The id is on the
  // divided scale: entries with ID id x 10 to id x 10 + 9 fill it.
  static int32_t GetActionFrames(int32_t id, int32_t action);

private:
  std::vector<AvatarOrder> orders_;            // in file order, at most kMaxEntries
  std::unordered_map<int32_t, int32_t> index_; // entry key -> position in orders_
};
