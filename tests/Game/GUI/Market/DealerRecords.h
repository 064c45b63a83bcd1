#pragma once
// The consignment house's answers as the game server sends them, written
// byte by byte: sale listings (3:183) and buy orders (3:185), each record with the fields a test names and plain
// defaults for the rest.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/Game/GameToServer/WireBytes.h"

namespace dealer {

constexpr uint16_t kPotion = 5;

// One 3:183 listing: the item `itemId` (the potion unless a test names
// another template, `count` pieces) sold by `seller`; buffers of the stated
// lengths (the bytes the decoder carries).
struct Listing {
  uint64_t id;
  std::string seller;
  uint32_t price = 10;
  uint32_t batch = 5;
  uint32_t seconds = 3 * 3600 + 20 * 60;
  uint64_t itemId = 0;
  uint16_t count = 20;
  uint8_t currency = 0;
  std::string itemName = "Red Potion";
  uint8_t extLength = 0;
  uint16_t customLength = 0;
  uint16_t templateId = kPotion;
};
inline WireBytes& PutListing(WireBytes& w, const Listing& l) {
  w.u64(l.id).str(l.seller).u32(l.price).u32(l.batch).u32(l.seconds);
  w.u64(l.itemId).u16(l.templateId).str(l.itemName).u64(0).u16(0).u16(l.count).u32(0).u32(0).u16(0).u8(0).u32(0);
  w.u8(l.extLength).fill(std::min<size_t>(l.extLength, 128), 0x41);
  w.u16(l.customLength).fill(l.customLength, 0x42);
  return w.u8(l.currency);
}
inline WireBytes SaleAnswer(uint16_t category, uint16_t sub, uint32_t total, uint32_t first,
                            const std::vector<Listing>& listings) {
  WireBytes w = WireBytes().header(3, 183).u16(category).u16(sub).u32(total).u32(first).u32(listings.size());
  for (const Listing& l : listings)
    PutListing(w, l);
  return w;
}

struct Order {
  uint64_t id;
  std::string buyer;
  uint32_t count = 40;
  uint32_t price = 7;
  uint32_t batch = 2;
  uint8_t currency = 1;
  uint32_t seconds = 600;
  std::string itemName = "Iron Ore";
};
inline WireBytes OrderAnswer(uint32_t total, uint32_t first, const std::vector<Order>& orders) {
  WireBytes w = WireBytes().header(3, 185).u16(3).u16(3).u32(total).u32(first).u32(orders.size());
  for (const Order& o : orders)
    w.u64(o.id).str(o.buyer).u32(o.seconds).str(o.itemName).u32(o.count).u32(o.price).u32(o.batch).u8(o.currency);
  return w;
}

} // namespace dealer
