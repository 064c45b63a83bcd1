/*
 * Turns message records into packed bytes and back, one hand-written function pair per record.
 * Each function receives a cursor by value, walks the fields in wire order, and returns the number
 * of bytes used, or -1 at the first field that does not fit. Texts travel as a two-byte length
 * plus characters. Variable arrays follow a count that goes on the wire as it stands, while the
 * number of elements moved is held to the array's room. Because the format has no tags, a Put and
 * its Get must list the same fields in the same order with the same limits. HandDecode picks the
 * decoder from the first four bytes and fills memory that the caller supplies.
 */
#pragma once
// The hand-written baseline of the protocol benchmarks: memcpy-based
// encoders (Put) and decoders (Get) of a few message records of modules 1, 2
// and 3, one function per record with a bound check per field, producing the
// same bytes and records as the schema-made codecs. HandDecode adds the
// header check a module's dispatch makes. Shared by ProtocolCodecBench and
// RouterBench.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"

namespace HandCodecs {

using GS = CClientGS;
using DB = CClientDB;
using CS = CClientCS;

constexpr int kRoom = 1 << 16;

// A cursor with its position in a local.
struct Writer {
  // The buffer is borrowed and cap is its full size in bytes, not what is left. Each step keeps 0
  // <= pos <= cap, so cap - pos is the free room and cannot go negative.
  uint8_t* p;
  int cap;
  int pos = 0;
  // The width on the wire is the size of the member passed in, so changing a field's type in a
  // record changes the format. Bytes go out in the machine's own order. The sizeof is cast to int
  // to keep the comparison signed.
  template <class T>
  bool Put(const T& v) {
    if (cap - pos < int(sizeof v))
      return false;
    std::memcpy(p + pos, &v, sizeof v);
    pos += int(sizeof v);
    return true;
  }
  // A negative n must be refused before the copy, where size_t(n) would turn it into a huge
  // length. Zero succeeds and writes nothing, which is how an empty array passes.
  bool Raw(const void* v, int n) {
    if (n < 0 || cap - pos < n)
      return false;
    std::memcpy(p + pos, v, size_t(n));
    pos += n;
    return true;
  }
  // n is the size of the char array including its terminator, so it must be at least 1. strnlen
  // stops at n - 1: a 32-byte field sends at most 31 characters even if it holds no terminator,
  // which is the longest text Reader::Str accepts for it. "Elder" takes 7 bytes: 2 for the length,
  // 5 for the letters and none for a terminator.
  bool Str(const char* s, int n) {
    const uint16_t len = uint16_t(strnlen(s, size_t(n - 1)));
    // Prefix and characters are checked together, so a text that does not fit leaves neither
    // behind.
    if (cap - pos < 2 + len)
      return false;
    std::memcpy(p + pos, &len, 2);
    std::memcpy(p + pos + 2, s, len);
    pos += 2 + len;
    return true;
  }
};

// The mirror of Writer over bytes it does not own; a failed bound check happens before the copy,
// so the field being read keeps its old value.
struct Reader {
  const uint8_t* p;
  int cap;
  int pos = 0;
  template <class T>
  bool Get(T& v) {
    if (cap - pos < int(sizeof v))
      return false;
    std::memcpy(&v, p + pos, sizeof v);
    pos += int(sizeof v);
    return true;
  }
  bool Raw(void* v, int n) {
    if (n < 0 || cap - pos < n)
      return false;
    std::memcpy(v, p + pos, size_t(n));
    pos += n;
    return true;
  }
  // Refuses a text that is too long instead of cutting it: for n = 32 a length of 31 passes and 32
  // fails, because the terminator needs the last byte.
  bool Str(char* s, int n) {
    uint16_t len;
    // The order matters: len has no value until Get succeeds, and Get has already moved pos past
    // the prefix when the remaining bytes are compared. A failure here therefore leaves pos two
    // bytes on, but the decoders then give up and drop the cursor.
    if (!Get(len) || cap - pos < len || len + 1 > n)
      return false;
    std::memcpy(s, p + pos, len);
    // The wire carries no terminator, so it is added here; a length of 0 gives an empty text.
    s[len] = 0;
    pos += len;
    return true;
  }
};

// The minimum is taken in 64 bits before narrowing to int. A count of 4,294,967,295 with room 50
// gives 50; narrowed first, it would become -1.
inline int Clamp(uint64_t count, int room) { return int(std::min<uint64_t>(count, uint64_t(room))); }
// A 32-bit count with its top bit set: -1 for a block (refused), none for an
// array.
inline int Clamp32(uint32_t count, int room) { return int32_t(count) < 0 ? -1 : Clamp(count, room); }
// With room 100, a count of 7 gives 7, 150 gives 100, and 0x80000000 gives 0 because Clamp32
// answers -1 and max lifts it.
inline int Elements32(uint32_t count, int room) { return std::max(Clamp32(count, room), 0); }

// Nested records.
inline bool PutItem(Writer& w, const ItemEntity& i) {
  // The && chain runs left to right and stops at the first failure, so its order is the wire
  // order. ExtTextLen is sent unclamped, but at most 128 bytes of text follow it: a length of 200
  // is written as 200 with 128 bytes behind it.
  return w.Put(i.ItemGUID) && w.Put(i.TemplateID) && w.Str(i.ItemName, 32) && w.Put(i.OwnerID) && w.Put(i.Pos) &&
         w.Put(i.Count) && w.Put(i.Dur) && w.Put(i.MaxDur) && w.Put(i.ExtraWord) && w.Put(i.Bind) &&
         w.Put(i.LifeTime) && w.Put(i.ExtTextLen) && w.Raw(i.ExtText, Clamp(i.ExtTextLen, 128)) &&
         w.Put(i.CustomData.byteCount) && w.Raw(i.CustomData.bytes, i.CustomData.byteCount);
}
// Each length has to be read before the Raw that uses it, which the left-to-right && guarantees.
// GetItem applies the same 128 limit as PutItem; if the two differed, every field after the text
// would be read from the wrong offset.
inline bool GetItem(Reader& d, ItemEntity& i) {
  return d.Get(i.ItemGUID) && d.Get(i.TemplateID) && d.Str(i.ItemName, 32) && d.Get(i.OwnerID) && d.Get(i.Pos) &&
         d.Get(i.Count) && d.Get(i.Dur) && d.Get(i.MaxDur) && d.Get(i.ExtraWord) && d.Get(i.Bind) &&
         d.Get(i.LifeTime) && d.Get(i.ExtTextLen) && d.Raw(i.ExtText, Clamp(i.ExtTextLen, 128)) &&
         d.Get(i.CustomData.byteCount) && d.Raw(i.CustomData.bytes, i.CustomData.byteCount);
}
// Shared by the loop over team members; the two texts make a member's size vary, so members cannot
// be reached by a fixed stride.
inline bool PutMember(Writer& w, const TeamMemberInfo& m) {
  return w.Put(m.playerId) && w.Str(m.name, 32) && w.Put(m.face) && w.Put(m.flag) && w.Put(m.level) && w.Put(m.job) &&
         w.Put(m.sex) && w.Put(m.f8) && w.Str(m.mapName, 32) && w.Put(m.x) && w.Put(m.y);
}
inline bool GetMember(Reader& d, TeamMemberInfo& m) {
  return d.Get(m.playerId) && d.Str(m.name, 32) && d.Get(m.face) && d.Get(m.flag) && d.Get(m.level) && d.Get(m.job) &&
         d.Get(m.sex) && d.Get(m.f8) && d.Str(m.mapName, 32) && d.Get(m.x) && d.Get(m.y);
}

// Module 1 and 3 encoders.
inline int Put(const DB::LoginReq& r, Writer w) {
  // A digestLength with its top bit set gives -1 here and makes the whole encode fail below. A
  // length of 200 is sent as 200, followed by 128 digest bytes.
  const int digest = Clamp32(r.digestLength, 128);
  if (!w.Put(r.header) || !w.Str(r.accountName, 256) || !w.Put(r.reserved) || !w.Put(r.digestLength) || digest < 0 ||
      !w.Raw(r.digest, digest) || !w.Str(r.macAddress, 128))
    return -1;
  // w is this function's own copy that started at the caller's pos, usually 0, so the caller's
  // cursor has not moved and must be advanced from this result if more is to follow. After a -1
  // the buffer may already hold the leading fields.
  return w.pos;
}
inline int Put(const GS::MoveReq& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.stepFlag) || !w.Put(r.cellX) || !w.Put(r.cellY) || !w.Put(r.tick))
    return -1;
  return w.pos;
}
inline int Put(const GS::MoveNtf& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.roleId) || !w.Put(r.moveKind) || !w.Put(r.cellX) || !w.Put(r.cellY))
    return -1;
  return w.pos;
}
inline int Put(const GS::PlayerAppearNtf& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.roleId) || !w.Str(r.name, 32) || !w.Put(r.gender) || !w.Put(r.f4) || !w.Put(r.f5) ||
      !w.Put(r.f6) || !w.Put(r.f7) || !w.Put(r.cellX) || !w.Put(r.cellY) || !w.Put(r.direction) || !w.Put(r.headLook) ||
      !w.Put(r.f12) || !w.Put(r.bodyLook) || !w.Put(r.weaponLook) || !w.Put(r.wingLook) || !w.Put(r.mountLook) ||
      !w.Put(r.f17) || !w.Put(r.f18) || !w.Put(r.f19) || !w.Put(r.f20) || !w.Put(r.f21) || !w.Put(r.f22) ||
      !w.Put(r.f23) || !w.Put(r.f24) || !w.Put(r.runSpeed) || !w.Put(r.f26) || !w.Put(r.f27) || !w.Put(r.f28) ||
      !w.Put(r.stallState) || !w.Str(r.stallName, 32) || !w.Put(r.buffCount))
    return -1;
  // buffCount went out as it stands, but no more than 50 entries are written. The entries go field
  // by field, so any padding inside BuffEntry stays off the wire.
  for (int i = 0, n = Clamp(r.buffCount, 50); i < n; ++i) {
    const BuffEntry& b = r.buffs[i];
    if (!w.Put(b.buffId) || !w.Put(b.f2) || !w.Put(b.f3) || !w.Put(b.f4))
      return -1;
  }
  // These texts come after the buffs, so their offset depends on the buff count and on the texts
  // before them.
  if (!w.Str(r.familyName, 32) || !w.Str(r.castleText, 256) || !w.Str(r.familyTitle, 32) || !w.Str(r.f36, 64) ||
      !w.Put(r.customVariables.byteCount) || !w.Raw(r.customVariables.bytes, r.customVariables.byteCount))
    return -1;
  return w.pos;
}
inline int Put(const GS::RoleAttrNtf& r, Writer w) {
  // The ids and values are two parallel arrays sent one after the other, not in pairs. For three
  // attributes that is 6 bytes of ids, then 12 bytes of values. The factors 2 and 4 are the
  // element sizes and must match the array types.
  const int n = Clamp(r.attributeCount, 100);
  if (!w.Put(r.header) || !w.Put(r.roleId) || !w.Put(r.attributeCount) || !w.Raw(r.attributeIds, n * 2) ||
      !w.Raw(r.attributeValues, n * 4))
    return -1;
  return w.pos;
}
inline int Put(const GS::ItemAddAck& r, Writer w) {
  if (!w.Put(r.header) || !PutItem(w, r.item))
    return -1;
  return w.pos;
}
inline int Put(const GS::SkillAddAck& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.skillCount))
    return -1;
  // As with the buffs, the count field keeps its value while the loop stops at 100 entries.
  for (int k = 0, n = Clamp(r.skillCount, 100); k < n; ++k) {
    const SkillEntry& s = r.skills[k];
    if (!w.Put(s.skillId) || !w.Put(s.f2) || !w.Put(s.f3) || !w.Put(s.f4))
      return -1;
  }
  return w.pos;
}
inline int Put(const GS::SpellNtf& r, Writer w) {
  // Target ids take 8 bytes each and go out as one block: 3 targets give 24 bytes, and a count of
  // 60 is held to 50 and gives 400.
  if (!w.Put(r.header) || !w.Put(r.casterId) || !w.Put(r.skillId) || !w.Put(r.cellX) || !w.Put(r.cellY) ||
      !w.Put(r.targetCount) || !w.Raw(r.targetIds, Clamp(r.targetCount, 50) * 8))
    return -1;
  return w.pos;
}

// Module 1 and 3 decoders.
inline int Get(DB::LoginReq& r, Reader d) {
  // Fields are stored as they are read, so a decode that returns -1 can leave the record partly
  // overwritten.
  if (!d.Get(r.header) || !d.Str(r.accountName, 256) || !d.Get(r.reserved) || !d.Get(r.digestLength))
    return -1;
  // Worked out only after digestLength has been read; done at the top, as in the encoder, it would
  // use whatever the record held before.
  const int digest = Clamp32(r.digestLength, 128);
  if (digest < 0 || !d.Raw(r.digest, digest) || !d.Str(r.macAddress, 128))
    return -1;
  return d.pos;
}
inline int Get(GS::MoveReq& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.stepFlag) || !d.Get(r.cellX) || !d.Get(r.cellY) || !d.Get(r.tick))
    return -1;
  return d.pos;
}
inline int Get(GS::MoveNtf& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.roleId) || !d.Get(r.moveKind) || !d.Get(r.cellX) || !d.Get(r.cellY))
    return -1;
  return d.pos;
}
inline int Get(GS::PlayerAppearNtf& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.roleId) || !d.Str(r.name, 32) || !d.Get(r.gender) || !d.Get(r.f4) || !d.Get(r.f5) ||
      !d.Get(r.f6) || !d.Get(r.f7) || !d.Get(r.cellX) || !d.Get(r.cellY) || !d.Get(r.direction) || !d.Get(r.headLook) ||
      !d.Get(r.f12) || !d.Get(r.bodyLook) || !d.Get(r.weaponLook) || !d.Get(r.wingLook) || !d.Get(r.mountLook) ||
      !d.Get(r.f17) || !d.Get(r.f18) || !d.Get(r.f19) || !d.Get(r.f20) || !d.Get(r.f21) || !d.Get(r.f22) ||
      !d.Get(r.f23) || !d.Get(r.f24) || !d.Get(r.runSpeed) || !d.Get(r.f26) || !d.Get(r.f27) || !d.Get(r.f28) ||
      !d.Get(r.stallState) || !d.Str(r.stallName, 32) || !d.Get(r.buffCount))
    return -1;
  // The limit of 50 keeps the writes inside the array whatever count arrives. buffCount itself
  // keeps the received number, so code that walks the buffs needs the same limit.
  for (int i = 0, n = Clamp(r.buffCount, 50); i < n; ++i) {
    BuffEntry& b = r.buffs[i];
    if (!d.Get(b.buffId) || !d.Get(b.f2) || !d.Get(b.f3) || !d.Get(b.f4))
      return -1;
  }
  if (!d.Str(r.familyName, 32) || !d.Str(r.castleText, 256) || !d.Str(r.familyTitle, 32) || !d.Str(r.f36, 64) ||
      !d.Get(r.customVariables.byteCount) || !d.Raw(r.customVariables.bytes, r.customVariables.byteCount))
    return -1;
  return d.pos;
}
inline int Get(GS::RoleAttrNtf& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.roleId) || !d.Get(r.attributeCount))
    return -1;
  // Must follow the read of attributeCount, since both block sizes below come from it.
  const int n = Clamp(r.attributeCount, 100);
  if (!d.Raw(r.attributeIds, n * 2) || !d.Raw(r.attributeValues, n * 4))
    return -1;
  return d.pos;
}
inline int Get(GS::ItemAddAck& r, Reader d) {
  if (!d.Get(r.header) || !GetItem(d, r.item))
    return -1;
  return d.pos;
}
inline int Get(GS::SkillAddAck& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.skillCount))
    return -1;
  for (int k = 0, n = Clamp(r.skillCount, 100); k < n; ++k) {
    SkillEntry& s = r.skills[k];
    if (!d.Get(s.skillId) || !d.Get(s.f2) || !d.Get(s.f3) || !d.Get(s.f4))
      return -1;
  }
  return d.pos;
}
inline int Get(GS::SpellNtf& r, Reader d) {
  // The clamp can sit in the same expression because && finishes reading targetCount before the
  // argument of Raw is evaluated.
  if (!d.Get(r.header) || !d.Get(r.casterId) || !d.Get(r.skillId) || !d.Get(r.cellX) || !d.Get(r.cellY) ||
      !d.Get(r.targetCount) || !d.Raw(r.targetIds, Clamp(r.targetCount, 50) * 8))
    return -1;
  return d.pos;
}

// Module 2 encoders.
inline int Put(const CS::ChannelChatNtf& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.channel) || !w.Str(r.chat.text1, 256) || !w.Str(r.chat.text2, 256))
    return -1;
  return w.pos;
}
inline int Put(const CS::TeamInfoNtf& r, Writer w) {
  const TeamInfo& t = r.team;
  if (!w.Put(r.header) || !w.Put(t.teamId) || !w.Put(t.leaderId) || !w.Str(t.leaderName, 32) || !w.Put(t.f4) ||
      !w.Put(t.memberCount))
    return -1;
  // A memberCount with its top bit set sends no members and still succeeds, unlike the login
  // digest, where such a length fails the encode.
  for (int i = 0, n = Elements32(t.memberCount, 100); i < n; ++i)
    if (!PutMember(w, t.members[i]))
      return -1;
  return w.pos;
}
inline int Put(const CS::FriendListNtf& r, Writer w) {
  const FriendList& l = r.list;
  if (!w.Put(r.header) || !w.Put(l.ownerId) || !w.Put(l.friendCount))
    return -1;
  for (int i = 0, n = Elements32(l.friendCount, 50); i < n; ++i) {
    const FriendInfo& f = l.friends[i];
    if (!w.Put(f.playerId) || !w.Str(f.name, 32) || !w.Put(f.online) || !w.Put(f.group))
      return -1;
  }
  return w.pos;
}
inline int Put(const CS::MailContentAck& r, Writer w) {
  const MailBody& b = r.body;
  if (!w.Put(r.header) || !w.Put(r.mailId) || !w.Str(b.text, 256) || !w.Put(b.gold) || !w.Put(b.yuanbao) ||
      !w.Put(b.itemCount))
    return -1;
  // Each of up to five attachments is a complete item record with its own variable parts, so one
  // item that does not fit fails the whole mail.
  for (int i = 0, n = Clamp(b.itemCount, 5); i < n; ++i)
    if (!PutItem(w, b.items[i]))
      return -1;
  return w.pos;
}

// Module 2 decoders.
inline int Get(CS::ChannelChatNtf& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.channel) || !d.Str(r.chat.text1, 256) || !d.Str(r.chat.text2, 256))
    return -1;
  return d.pos;
}
inline int Get(CS::TeamInfoNtf& r, Reader d) {
  TeamInfo& t = r.team;
  if (!d.Get(r.header) || !d.Get(t.teamId) || !d.Get(t.leaderId) || !d.Str(t.leaderName, 32) || !d.Get(t.f4) ||
      !d.Get(t.memberCount))
    return -1;
  // Uses the same Elements32 rule as the encoder, so both sides agree on how many members follow
  // for every count.
  for (int i = 0, n = Elements32(t.memberCount, 100); i < n; ++i)
    if (!GetMember(d, t.members[i]))
      return -1;
  return d.pos;
}
inline int Get(CS::FriendListNtf& r, Reader d) {
  FriendList& l = r.list;
  if (!d.Get(r.header) || !d.Get(l.ownerId) || !d.Get(l.friendCount))
    return -1;
  for (int i = 0, n = Elements32(l.friendCount, 50); i < n; ++i) {
    FriendInfo& f = l.friends[i];
    if (!d.Get(f.playerId) || !d.Str(f.name, 32) || !d.Get(f.online) || !d.Get(f.group))
      return -1;
  }
  return d.pos;
}
inline int Get(CS::MailContentAck& r, Reader d) {
  MailBody& b = r.body;
  if (!d.Get(r.header) || !d.Get(r.mailId) || !d.Str(b.text, 256) || !d.Get(b.gold) || !d.Get(b.yuanbao) ||
      !d.Get(b.itemCount))
    return -1;
  for (int i = 0, n = Clamp(b.itemCount, 5); i < n; ++i)
    if (!GetItem(d, b.items[i]))
      return -1;
  return d.pos;
}

// The header check a module's dispatch makes, then the record's decoder.
inline bool HandDecode(const uint8_t* payload, int length, void* area) {
  // The first word is the module and the second the message within it. The copy avoids reading the
  // payload through a pointer that may not be aligned for uint16_t.
  uint16_t header[2];
  if (length < 4)
    return false;
  std::memcpy(header, payload, 4);
  // The cursor starts at 0, not 4, because each record begins with its own header field and its
  // decoder reads those four bytes again.
  const Reader d{payload, length};
  switch (header[0]) {
  // The caller must supply memory large enough and aligned for the record the header selects, as
  // nothing here checks it. An unknown module or message returns false before the area is touched.
  // Bytes left over after the record do not count as a failure, since only the sign of the result
  // is tested.
  case 1: return header[1] == 0 && Get(*static_cast<DB::LoginReq*>(area), d) >= 0;
  case 2:
    switch (header[1]) {
    case 3: return Get(*static_cast<CS::ChannelChatNtf*>(area), d) >= 0;
    case 12: return Get(*static_cast<CS::TeamInfoNtf*>(area), d) >= 0;
    case 16: return Get(*static_cast<CS::FriendListNtf*>(area), d) >= 0;
    case 55: return Get(*static_cast<CS::MailContentAck*>(area), d) >= 0;
    default: return false;
    }
  case 3:
    switch (header[1]) {
    case 17: return Get(*static_cast<GS::MoveReq*>(area), d) >= 0;
    case 18: return Get(*static_cast<GS::MoveNtf*>(area), d) >= 0;
    case 11: return Get(*static_cast<GS::PlayerAppearNtf*>(area), d) >= 0;
    case 27: return Get(*static_cast<GS::RoleAttrNtf*>(area), d) >= 0;
    case 33: return Get(*static_cast<GS::ItemAddAck*>(area), d) >= 0;
    case 64: return Get(*static_cast<GS::SkillAddAck*>(area), d) >= 0;
    case 79: return Get(*static_cast<GS::SpellNtf*>(area), d) >= 0;
    default: return false;
    }
  default: return false;
  }
}

} // namespace HandCodecs
