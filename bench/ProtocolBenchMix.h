/*
 * Fills two fixed sets of message records and encodes them into the payloads that the decoding
 * benchmarks read. A mix's constructor fills its heap records; Record then gives record i as an
 * untyped pointer for a module's encoder, while HandEncode picks the typed Put for the same index.
 * EncodeMix runs both encoders over indices 0 to kSize - 1 and keeps the bytes once they agree.
 * The array in Record, the switch in HandEncode and kSize must therefore change together.
 */
#pragma once
// The message records the protocol benchmarks encode and decode, filled once:
// a game mix of modules 1 and 3 (LoginReq, MoveReq, MoveNtf, PlayerAppearNtf
// with 5 buffs and 64 bytes of custom variables, RoleAttrNtf with 30
// attributes, ItemAddAck with 40 bytes of extension text, SkillAddAck with 20
// skills, SpellNtf with 8 targets) and a chat-centre mix of module 2
// (ChannelChatNtf, TeamInfoNtf with 5 members, FriendListNtf with 20 friends,
// MailContentAck with 2 items). Records are made on the heap: some are large.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Game/GameToServer/ProtocolFrame.h"
#include "ProtocolHandCodecs.h"

namespace HandCodecs {

// The zeroed block gives the record its storage, and assigning R{} then puts the default member
// values in place, so a mix sets just the fields it cares about. The mixes hold plain pointers and
// have no destructor, so a record stays alive until the process ends.
template <class R>
R* Make() {
  auto* r = static_cast<R*>(std::calloc(1, sizeof(R)));
  *r = R{};
  return r;
}

// The login request has to stay at index 0: the benchmarks send that index to CClientDB and the
// rest to CClientGS.
struct GameMix {
  static constexpr int kSize = 8;
  DB::LoginReq* login = Make<DB::LoginReq>();
  GS::MoveReq* moveReq = Make<GS::MoveReq>();
  GS::MoveNtf* moveNtf = Make<GS::MoveNtf>();
  GS::PlayerAppearNtf* appear = Make<GS::PlayerAppearNtf>();
  GS::RoleAttrNtf* attr = Make<GS::RoleAttrNtf>();
  GS::ItemAddAck* item = Make<GS::ItemAddAck>();
  GS::SkillAddAck* skills = Make<GS::SkillAddAck>();
  GS::SpellNtf* spell = Make<GS::SpellNtf>();

  // Each count is set next to the array it describes and must match the entries filled there,
  // since a variable-length part has no other mark of its end here.
  GameMix() {
    std::strcpy(login->accountName, "player0042");
    login->digestLength = 16;
    std::memset(login->digest, 0xA5, 16);
    std::strcpy(login->macAddress, "00-1a-2b-3c-4d-5e");
    *moveReq = {{3, 17}, 1, 120, 340, 987654};
    *moveNtf = {{3, 18}, 0x1122334455667788ull, 2, 121, 341};
    appear->roleId = 77;
    std::strcpy(appear->name, "Hero");
    appear->gender = 1;
    appear->cellX = 100;
    appear->cellY = 200;
    appear->bodyLook = 5;
    appear->runSpeed = 300;
    appear->buffCount = 5;
    for (int i = 0; i < 5; ++i)
      appear->buffs[i] = {uint16_t(100 + i), 1, 2, 3};
    std::strcpy(appear->familyName, "Family");
    std::strcpy(appear->castleText, "castle");
    std::strcpy(appear->familyTitle, "title");
    appear->customVariables.byteCount = 64;
    std::memset(appear->customVariables.bytes, 7, 64);
    attr->roleId = 77;
    attr->attributeCount = 30;
    // Ids run from 0 to 29 with values in steps of 1000, so the last entry is id 29 with value
    // 29000.
    for (int i = 0; i < 30; ++i) {
      attr->attributeIds[i] = uint16_t(i);
      attr->attributeValues[i] = uint32_t(i * 1000);
    }
    item->item.ItemGUID = 123456789;
    item->item.TemplateID = 501;
    std::strcpy(item->item.ItemName, "Sword");
    item->item.OwnerID = 77;
    item->item.Pos = 22;
    item->item.Count = 1;
    item->item.ExtTextLen = 40;
    std::memset(item->item.ExtText, 'e', 40);
    skills->skillCount = 20;
    for (int i = 0; i < 20; ++i)
      skills->skills[i] = {uint16_t(i), 1, 2, 3};
    spell->casterId = 77;
    spell->skillId = 9;
    spell->targetCount = 8;
    for (int i = 0; i < 8; ++i)
      spell->targetIds[i] = uint64_t(1000 + i);
  }
  // The index is not checked, so i must lie in 0 to kSize - 1. The type is lost here, and the
  // caller must pick the module that knows the record.
  const void* Record(int i) const {
    const void* records[] = {login, moveReq, moveNtf, appear, attr, item, skills, spell};
    return records[i];
  }
  // Needs kRoom bytes at out. The result is the encoded length, which EncodeMix compares with the
  // module's. The default case stands for index 7, the last record.
  int HandEncode(int i, uint8_t* out) const {
    const Writer w{out, kRoom};
    switch (i) {
    case 0: return Put(*login, w);
    case 1: return Put(*moveReq, w);
    case 2: return Put(*moveNtf, w);
    case 3: return Put(*appear, w);
    case 4: return Put(*attr, w);
    case 5: return Put(*item, w);
    case 6: return Put(*skills, w);
    default: return Put(*spell, w);
    }
  }
};

// One module, CClientCS, handles all four records, so no index is special as it is in GameMix.
struct ChatMix {
  static constexpr int kSize = 4;
  CS::ChannelChatNtf* chat = Make<CS::ChannelChatNtf>();
  CS::TeamInfoNtf* team = Make<CS::TeamInfoNtf>();
  CS::FriendListNtf* friends = Make<CS::FriendListNtf>();
  CS::MailContentAck* mail = Make<CS::MailContentAck>();

  ChatMix() {
    chat->channel = 3;
    std::strcpy(chat->chat.text1, "Speaker42");
    std::strcpy(chat->chat.text2, "anyone for the dungeon at the north gate? need a healer");
    TeamInfo& t = team->team;
    t.teamId = 9001;
    t.leaderId = 77;
    std::strcpy(t.leaderName, "Hero");
    t.memberCount = 5;
    // Member 0 shares the leader's id 77. For i = 4 the entry is id 81, "member4", level 44, job 1
    // + 4 % 3 = 2, at 104, 204.
    for (int i = 0; i < 5; ++i) {
      TeamMemberInfo& m = t.members[i];
      m.playerId = uint64_t(77 + i);
      std::snprintf(m.name, sizeof m.name, "member%d", i);
      m.face = uint16_t(i);
      m.level = uint32_t(40 + i);
      m.job = uint8_t(1 + i % 3);
      m.sex = 1;
      std::strcpy(m.mapName, "Bichon");
      m.x = uint16_t(100 + i);
      m.y = uint16_t(200 + i);
    }
    FriendList& l = friends->list;
    l.ownerId = 77;
    l.friendCount = 20;
    // Friend 7 gets id 507, name "friend07", online 1 and group 3.
    for (int i = 0; i < 20; ++i) {
      FriendInfo& f = l.friends[i];
      f.playerId = uint64_t(500 + i);
      std::snprintf(f.name, sizeof f.name, "friend%02d", i);
      f.online = uint8_t(i % 2);
      f.group = uint16_t(i % 4);
    }
    mail->mailId = 314;
    MailBody& b = mail->body;
    std::strcpy(b.text, "your goods from the consignment house");
    b.gold = 1000;
    b.yuanbao = 5;
    b.itemCount = 2;
    for (int i = 0; i < 2; ++i) {
      ItemEntity& item = b.items[i];
      item.ItemGUID = uint64_t(123456789 + i);
      item.TemplateID = uint16_t(501 + i);
      std::strcpy(item.ItemName, "Potion");
      item.OwnerID = 77;
      item.Count = 20;
      item.ExtTextLen = 16;
      std::memset(item.ExtText, 'e', 16);
      item.CustomData.byteCount = 24;
      std::memset(item.CustomData.bytes, 3, 24);
    }
  }
  const void* Record(int i) const {
    const void* records[] = {chat, team, friends, mail};
    return records[i];
  }
  int HandEncode(int i, uint8_t* out) const {
    const Writer w{out, kRoom};
    switch (i) {
    case 0: return Put(*chat, w);
    case 1: return Put(*team, w);
    case 2: return Put(*friends, w);
    default: return Put(*mail, w);
    }
  }
};

// Each record of a mix encoded by its module; exits when the hand-written
// encoder disagrees by a byte.
template <class Mix, class ModuleOf>
std::vector<std::vector<uint8_t>> EncodeMix(const Mix& mix, ModuleOf moduleOf) {
  std::vector<std::vector<uint8_t>> payloads;
  // Both buffers are reused for each message, so bytes of a longer earlier message can remain past
  // the current length.
  std::vector<uint8_t> out(kRoom), hand(kRoom);
  for (int i = 0; i < Mix::kSize; ++i) {
    const int n = EncodeModuleMessage(moduleOf(i), mix.Record(i), out.data(), kRoom);
    const int h = mix.HandEncode(i, hand.data());
    // The sign and the lengths are tested first: a negative n would turn into a huge size_t in
    // memcmp, and equal lengths mean that n bytes are valid in both buffers.
    if (n < 0 || n != h || std::memcmp(out.data(), hand.data(), size_t(n)) != 0) {
      std::fprintf(stderr, "message %d: the two encoders disagree\n", i);
      std::exit(1);
    }
    // Copies just the n bytes of this message, as the next round overwrites out.
    payloads.emplace_back(out.begin(), out.begin() + n);
  }
  return payloads;
}

} // namespace HandCodecs
