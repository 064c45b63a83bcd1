// The schema-made codecs of modules 1, 2, 3 and 7: hand-built payloads,
// round trips of every message, the dispatch frame and the text form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CGlobal.h"
#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/SharedRecordSchema.h"
#include "Game/GameToServer/SharedRecords.h"
#include "RecordFiller.h"
#include "RecordingHandlers.h"
#include "WireBytes.h"
#include "net/CNetData.h"

// One buffer serves to decode any message, so its size must match the largest record exactly. If
// another record outgrows the stall's, this stops the build before a decode can overrun the area.
static_assert(kDecodeAreaSize == sizeof(CClientGS::TradeStallQueryNtf), "the stall's goods are the largest record");
// At more than a mebibyte the area does not belong on the stack, which is why the fixture
// allocates it on the heap.
static_assert(kDecodeAreaSize > (1u << 20));
// Two messages share one record type, so code written for either accepts the other.
static_assert(std::is_same_v<CClientGS::ServerFormNtf, CClientGS::ShowFormNtf>);
// The centre's names for the shared records it carries.
static_assert(std::is_same_v<CClientCS::ChatNameText, TextPair>);
// These names must be aliases and not copies: a record decoded by the centre's codec can then go
// to code that takes the shared type without a conversion.
static_assert(std::is_same_v<CClientCS::FriendBrief, FriendInfo>);
static_assert(std::is_same_v<CClientCS::FamilyTitle, FamilyRankName>);
static_assert(std::is_same_v<CClientCS::FamilyMember, FamilyMemberInfo>);
static_assert(std::is_same_v<CClientCS::FamilyListEntry, FamilySearchEntry>);

namespace {

// One mebibyte for the encoded payload. Encoding is given this limit and answers with a negative
// number when a record does not fit.
constexpr int kEncodeRoom = 0x100000;

// The tests that cover every message walk this table and each module's message count, so a message
// added to a module's schema is covered without a change here.
const ProtocolModule* const kModules[] = {&CClientDB::Module(), &CClientCS::Module(), &CClientGS::Module(),
                                          &CGlobal::Module()};

// Writes bytes the way the text form does: an x, then two lowercase digits for each byte. The
// bytes 10 and 11 give x0a0b, and an empty block gives a lone x.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "x";
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

class ProtocolCodec : public testing::Test {
protected:
  // The area starts uninitialised, since new leaves plain bytes unset. A test that needs known
  // contents fills it first.
  ProtocolCodec() : area_(new std::byte[kDecodeAreaSize]), out_(kEncodeRoom) {}

  void* Area() { return area_.get(); }

  // The payload the text form stands for, encoded by its module.
  std::vector<uint8_t> EncodeText(const std::string& text) {
    // A text that does not parse fails the test with the parser's message and gives an empty
    // payload, so the caller's comparison fails too instead of using a null record.
    std::string error;
    auto record = ParseMessage(text, &error);
    EXPECT_TRUE(record) << error;
    if (!record)
      return {};
    return Encode(record->Module(), record->Data());
  }
  // The result includes the four header bytes. A refused encode returns a negative length, which
  // is raised to 0 here so that the range stays valid while the failed check is reported.
  std::vector<uint8_t> Encode(const ProtocolModule& module, const void* record) {
    const int length = EncodeModuleMessage(module, record, out_.data(), kEncodeRoom);
    EXPECT_GE(length, 0);
    return std::vector<uint8_t>(out_.begin(), out_.begin() + std::max(length, 0));
  }
  // The text form of the payload as its module decodes it, or "refused".
  // The payload is copied to a block of its own size, so a read past it
  // shows under the address checker.
  std::string DecodeText(const std::vector<uint8_t>& payload, int* consumed = nullptr) {
    auto copy = std::make_unique<uint8_t[]>(payload.size() + 1);
    std::memcpy(copy.get(), payload.data(), payload.size());
    // The module id is the first two bytes, low byte first, so 03 00 selects module 3. A payload
    // shorter than that has no id to read and counts as refused.
    const ProtocolModule* module =
        payload.size() >= 2 ? FindProtocolModule(uint16_t(payload[0] | payload[1] << 8)) : nullptr;
    if (module == nullptr || DecodeModuleMessage(*module, copy.get(), int(payload.size()), Area()) < 0)
      return "refused";
    // DecodeModuleMessage returns the message id, not a length. The record's own decoder is
    // therefore run a second time on a fresh reader, and its result is the number of bytes read,
    // the header included. After a refusal the caller's variable keeps its old value.
    if (consumed) {
      CNetData reader;
      reader.Init(copy.get(), int(payload.size()));
      *consumed = module->messages[payload[2] | payload[3] << 8].decode(Area(), reader);
    }
    return FormatMessage(*module, Area());
  }

  std::unique_ptr<std::byte[]> area_;
  std::vector<uint8_t> out_;
};

// The name grows with the id: r9 has two characters, r10 three. Roles 10 to 12 therefore take 32
// bytes each and the first nine take 31, which matters when a test subtracts the size of uncarried
// roles.
WireBytes Role(uint64_t id) {
  WireBytes b;
  b.u64(id).str("r" + std::to_string(id)).u16(3).u32(4).u8(1).u8(6).u8(7).u8(8).u8(9).u16(10).u16(11).u32(12);
  return b;
}

// The size is the same 37 bytes for any id because the name is fixed, so a test may multiply it by
// a member count.
WireBytes TeamMember(uint64_t id) {
  WireBytes b;
  b.u64(id).str("m").u16(1).u8(2).u32(30).u8(1).u8(2).u64(5).str("map").u16(7).u16(8);
  return b;
}

// An item instance with no extension text and no custom variables.
WireBytes PlainItem(uint64_t guid) {
  // The last two fields are a one-byte length of 0 for the extension text and a two-byte length of
  // 0 for the custom variables. Both lengths are on the wire even when nothing follows them.
  WireBytes b;
  b.u64(guid).u16(2).str("item").u64(4).u16(5).u16(6).u32(7).u32(8).u16(9).u8(10).u32(11).u8(0).u16(0);
  return b;
}

} // namespace

TEST_F(ProtocolCodec, HandBuiltPayloadsDecode) {
  struct Case {
    const char* what;
    WireBytes payload;
    std::vector<std::string> present; // lines of the text form
    std::vector<std::string> absent;
    int consumed; // bytes the decoder reads; -1 for refused
  };
  std::vector<Case> cases;
  {
    // Twelve roles are sent and the record has room for ten. The count field still reads 12, so
    // code that loops over roles must use the carried number and not this field.
    WireBytes p;
    p.header(1, 10).u32(0).str("ok").u8(12).u64(77);
    for (uint64_t r = 1; r <= 12; ++r)
      p.append(Role(r));
    // Roles 11 and 12 stay unread at the end. Their names are equally long, so twice the size of
    // one of them is the exact difference.
    const int tenRoles = int(p.size() - 2 * Role(11).size());
    cases.push_back({"RoleListAck with count 12 decodes 10 roles and keeps 12",
                     p,
                     {"1:10 RoleListAck", "f3=12", "f4=77", "f5[9].f1=10", "f5[9].f2=\"r10\""},
                     {"f5[10]"},
                     tenRoles});
  }
  {
    WireBytes p;
    // A text longer than its field refuses the whole message. This differs from a counted array,
    // where the surplus is cut and decoding goes on.
    p.header(1, 1).u32(5).u32(0).u16(300).fill(300, 'a');
    cases.push_back({"LoginAck with a 300-byte text is dropped", p, {}, {}, -1});
  }
  {
    WireBytes p;
    // The decoder stops after the last field. Ten further bytes change neither the record nor the
    // number of bytes read.
    p.header(1, 11).u32(3).str("bye").fill(10, 0xCC);
    cases.push_back({"KickUserNtf with trailing bytes decodes as without them",
                     p,
                     {"1:11 KickUserNtf\nf1=3\nf2=\"bye\""},
                     {},
                     int(p.size() - 10)});
  }
  {
    WireBytes p;
    // The count is taken as signed, so 0xFFFFFFFF is -1. For a block of raw bytes that is an
    // error. The next case sends the same bits as an array count, which carries nothing and still
    // succeeds after 8 bytes.
    p.header(1, 12).u32(0xFFFFFFFF).fill(8, 1);
    cases.push_back({"a negative 32-bit block count is refused", p, {}, {}, -1});
  }
  {
    WireBytes p;
    p.header(3, 128).u32(0xFFFFFFFF);
    cases.push_back(
        {"a negative 32-bit array count carries none", p, {"3:128 TitleAddAck\nf1=4294967295"}, {"f2["}, 8});
  }
  {
    // Two arrays share one count. With 150 in it, both stop at 100 entries, and the values begin
    // right after the hundredth index, at 4 + 8 + 2 + 200 = 214 bytes.
    WireBytes p, ids, values;
    p.header(3, 27).u64(9).u16(150);
    for (uint32_t i = 0; i < 100; ++i) {
      p.u16(i);
      ids.u16(i);
    }
    for (uint32_t i = 0; i < 100; ++i) {
      p.u32(1000 + i);
      values.u32(1000 + i);
    }
    cases.push_back({"RoleAttrNtf count 150 carries 100 ids then 100 values",
                     p,
                     {"f2=150", "f3=" + Hex(ids.bytes()), "f4=" + Hex(values.bytes())},
                     {},
                     int(p.size())});
  }
  {
    // The third count says 7, but five groups are on the wire, since the sender writes no more
    // than the record holds. The next word must be read as the following count, 1; reading two
    // more groups would swallow it and the ids 500 to 502.
    WireBytes p;
    p.header(3, 169).u16(42).str("quest").u8(1).u16(0).u16(0).u16(7);
    for (uint16_t e = 0; e < 5; ++e)
      p.u16(e).u16(10 + e).u16(20 + e).u16(30 + e);
    p.u16(1).u16(500).u16(501).u16(502).u16(0).u16(0).u16(0).u8(2).u32(3).str("a").str("b");
    cases.push_back({"QuestAddNtf: a third block of 7 carries five U16Quad and the next count follows",
                     p,
                     {"f8=7", "f9[4].f4=34", "f10=1", "f11[0].f1=500", "f11[0].f3=502", "f21=\"b\""},
                     {"f9[5]"},
                     int(p.size())});
  }
  {
    // The length 9000 is kept while 8,192 bytes are read. The option after the text proves that
    // the reader stands at the right place, because it would decode as garbage if 9,000 bytes had
    // been skipped.
    WireBytes p;
    p.header(3, 134).u16(1).u16(2).u64(3).u16(9000).fill(8192, 'q').u16(1).u16(1).str("opt").u16(4).u8(5);
    cases.push_back({"NpcTalkAck with 9,000 carries 8,192 text bytes",
                     p,
                     {"f4=9000", "f7[0].f2[0].f1=\"opt\"", "f7[0].f2[0].f3=5"},
                     {},
                     int(p.size())});
  }
  {
    // Two counted arrays follow each other, and the first has entries of varying length. The
    // second count can be found only by reading the first array to its end.
    WireBytes p;
    p.header(3, 202).u16(2).str("n1").u8(1).u64(11).str("HpCantRun").u8(2).u64(12).u16(300);
    for (int t = 0; t < 256; ++t)
      p.str("k" + std::to_string(t)).str("v");
    cases.push_back({"GameVarNtf: its second count follows the last number; 300 texts carry 256",
                     p,
                     {"f2[1].f1=\"HpCantRun\"", "f2[1].f3=12", "f3=300", "f4[255].f1=\"k255\""},
                     {"f4[256]"},
                     int(p.size())});
  }
  {
    // Each entry takes four bytes, so the decoder reads 4 + 2 + 512 * 4 = 2,054 bytes although the
    // count says 600.
    WireBytes p;
    p.header(3, 250).u16(600);
    for (int a = 0; a < 512; ++a)
      p.u16(a).u8(1).u8(0);
    cases.push_back({"AchieveNtf 600 carries 512", p, {"f1=600", "f2[511].f1=511"}, {"f2[512]"}, 4 + 2 + 512 * 4});
  }
  {
    // The length is one byte and may say 200, yet 128 bytes follow it. The custom variables start
    // at once behind them: a count of 3, then 0a 0b 0c.
    WireBytes p, text;
    p.header(3, 33).u64(1).u16(2).str("sword").u64(4).u16(5).u16(6).u32(7).u32(8).u16(9).u8(10).u32(11).u8(200);
    p.run(128, 1).u16(3).u8(0xA).u8(0xB).u8(0xC);
    text.run(128, 1);
    cases.push_back({"ItemEntity with ExtText length 200 reads 128 bytes, then the custom variables",
                     p,
                     {"f1.f12=200", "f1.f13=" + Hex(text.bytes()), "f1.f14.f1=3", "f1.f14.f2=x0a0b0c"},
                     {},
                     int(p.size())});
  }
  {
    WireBytes p;
    p.header(3, 207).u16(65535).fill(65535, 0x42);
    cases.push_back({"custom variables of 65,535 bytes are never cut", p, {"f1.f1=65535"}, {}, int(p.size())});
  }
  {
    // An entry is nine bytes. The hundred that fit end at 4 + 2 + 900 = 906, and the entry with
    // index 100 is left unread.
    WireBytes p;
    p.header(3, 64).u16(101);
    for (int k = 0; k < 101; ++k)
      p.u16(k).u8(1).u16(2).u32(3);
    cases.push_back({"SkillAddAck with 101 decodes 100", p, {"f1=101", "f2[99].f1=99"}, {"f2[100]"}, 4 + 2 + 100 * 9});
  }
  {
    WireBytes p;
    p.header(3, 254);
    cases.push_back({"KeepAliveAck is the header alone", p, {"3:254 KeepAliveAck"}, {"f1"}, 4});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No case expects -2, so a count that was never filled in cannot pass for a right one.
    int consumed = -2;
    const std::string text = DecodeText(c.payload.bytes(), &consumed);
    if (c.consumed < 0) {
      EXPECT_EQ(text, "refused");
      continue;
    }
    EXPECT_EQ(consumed, c.consumed);
    // The line break is part of the search, so that f3=12 is not found inside f3=120. The text is
    // cut to 2,000 characters to keep a failure readable.
    for (const std::string& line : c.present)
      EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text.substr(0, 2000);
    // These are beginnings of field names, searched without a line break: f5[10] rules out all the
    // fields of that element at once.
    for (const std::string& part : c.absent)
      EXPECT_EQ(text.find(part), std::string::npos) << part;
  }
}

// The centre's and the global module's messages, written byte by byte.
TEST_F(ProtocolCodec, ChatAndGlobalPayloads) {
  struct Case {
    const char* what;
    WireBytes payload;
    std::vector<std::string> present; // lines of the text form
    std::vector<std::string> absent;
    int consumed;           // bytes the decoder reads; -1 for refused
    bool sameBytes = false; // re-encoding the record gives the payload back
  };
  std::vector<Case> cases;
  // The longest text a field of 256 takes, since one byte is kept for the end. The case with 256
  // incoming bytes marks the other side of that border and is refused.
  const std::string longest(255, 'n');
  cases.push_back({"str(256) of 255 bytes",
                   WireBytes().header(2, 63).str(longest).str("hi"),
                   {"2:63 SpeakerChatNtf\nf1=\"" + longest + "\"\nf2=\"hi\""},
                   {},
                   4 + 257 + 4,
                   true});
  cases.push_back({"str(32) of 31 bytes",
                   WireBytes().header(2, 14).str(std::string(31, 'a')),
                   {"f1=\"" + std::string(31, 'a') + "\""},
                   {},
                   4 + 33,
                   true});
  cases.push_back({"an incoming length of 256 in a str(256)",
                   WireBytes().header(2, 63).u16(256).fill(256, 'n').str("hi"),
                   {},
                   {},
                   -1});
  cases.push_back(
      {"an incoming length of 32 in a str(32)", WireBytes().header(2, 14).u16(32).fill(32, 'a'), {}, {}, -1});
  {
    // The count 150 fits its single byte and is kept. One hundred entries are carried, and the
    // extra one in the payload must remain unread.
    WireBytes p;
    p.header(2, 51).u8(3).u32(3600).u8(150);
    for (int e = 0; e < 101; ++e) // a 101st after the 100 carried
      p.str("p" + std::to_string(e)).u32(1000 + e).u8(1).u8(2).str("a").str("b").str("c");
    // What is subtracted is the size of that last entry, whose name p100 has four characters: 6 +
    // 4 + 1 + 1 + 9 = 21 bytes.
    cases.push_back({"RankAck with 150 carries 150 and 100 entries",
                     p,
                     {"2:51 RankAck", "f3=150", "f4[99].f1=\"p99\"", "f4[99].f2=1099", "f4[99].f7=\"c\""},
                     {"f4[100]"},
                     int(p.size()) - (2 + 4 + 4 + 1 + 1 + 3 * 3)});
  }
  {
    // All 2,000 bytes are on the wire here, but reading ends after 1,280 of them. The filler 0xEE
    // would show in the text form if more were taken.
    WireBytes p, text;
    p.header(2, 27).u32(2000).run(1280, 1).fill(720, 0xEE);
    text.run(1280, 1);
    cases.push_back({"FamilyTextNtf with 2000 carries 2000 and 1280 bytes",
                     p,
                     {"2:27 FamilyTextNtf\nf1=2000\nf2=" + Hex(text.bytes())},
                     {},
                     4 + 4 + 1280});
  }
  // The same bits that read as an oversized unsigned length are a negative signed one, and a
  // negative block length refuses the message. The two cases after it use 0x80000000, the lowest
  // 32-bit value.
  cases.push_back({"a negative block length", WireBytes().header(2, 27).u32(0xFFFFFFFF).fill(8, 'x'), {}, {}, -1});
  cases.push_back({"a negative long-text length", WireBytes().header(2, 28).u32(0x80000000).fill(8, 'x'), {}, {}, -1});
  cases.push_back({"a negative length in GlobalRecord1",
                   WireBytes().header(7, 1).u64(1).u64(2).u16(3).u8(4).u8(5).u16(6).u32(7).u32(8).u8(9).u32(0x80000000),
                   {},
                   {},
                   -1});
  {
    // The record has room for a single team. The team has a counted array of its own, so the
    // nested f6[0] also checks that the inner count is read inside the outer element.
    WireBytes team;
    team.u64(5).u64(6).str("boss").u8(1).u32(1).append(TeamMember(42));
    WireBytes p;
    p.header(2, 6).str("boss").u8(1).u16(2).append(team).append(team);
    cases.push_back({"TeamInviteNtf with 2 carries one TeamInfo",
                     p,
                     {"2:6 TeamInviteNtf", "f3=2", "f4[0].f1=5", "f4[0].f3=\"boss\"", "f4[0].f6[0].f1=42",
                      "f4[0].f6[0].f9=\"map\""},
                     {"f4[1]"},
                     int(p.size() - team.size())});
  }
  {
    // The first item has both variable tails, three bytes of extension text and two of custom
    // variables, and the second has neither. Reading the second correctly therefore depends on
    // both tails of the first.
    WireBytes first, second;
    first.u64(1).u16(2).str("sword").u64(4).u16(5).u16(6).u32(7).u32(8).u16(9).u8(10).u32(11).u8(3).run(3, 0xA0);
    first.u16(2).u8(0xC1).u8(0xC2);
    second = PlainItem(2);
    WireBytes p;
    p.header(2, 55).u64(99).str("\xD3\xCA\xBC\xFE").u32(100).u32(5).u8(2).append(first).append(second);
    cases.push_back(
        {"MailContentAck with two ItemEntity attachments",
         p,
         {"2:55 MailContentAck\nf1=99\nf2.f1=\"\\xd3\\xca\\xbc\\xfe\"\nf2.f2=100\nf2.f3=5\nf2.f4=2\nf2.f5[0].f1=1",
          "f2.f5[0].f3=\"sword\"", "f2.f5[0].f12=3\nf2.f5[0].f13=xa0a1a2\nf2.f5[0].f14.f1=2\nf2.f5[0].f14.f2=xc1c2",
          "f2.f5[1].f1=2\nf2.f5[1].f2=2\nf2.f5[1].f3=\"item\"", "f2.f5[1].f14.f1=0\nf2.f5[1].f14.f2=x"},
         {"f2.f5[2]"},
         int(p.size()),
         true});
  }
  {
    // The count is 16 bits and keeps its 2000, while the field holds 1,024 bytes. The read ends
    // there and the 976 filler bytes stay behind.
    WireBytes p, bytes;
    p.header(7, 21).str("k").u16(2000).run(1024, 7).fill(976, 0xEE);
    bytes.run(1024, 7);
    cases.push_back({"7:21 with 2000 carries 1024 bytes",
                     p,
                     {"7:21 GlobalMsg21\nf1=\"k\"\nf2=2000\nf3=" + Hex(bytes.bytes())},
                     {},
                     4 + 3 + 2 + 1024});
  }
  // Bytes above the plain character range are shown as hex escapes and a quote gets a backslash,
  // so any text survives the trip through the text form.
  cases.push_back({"ErrorNtf",
                   WireBytes().header(7, 0).u32(1001).u64(0x1122334455667788ull).str("\xB2\xE2\"x"),
                   {"7:0 ErrorNtf\nf1=1001\nf2=1234605616436508552\nf3=\"\\xb2\\xe2\\\"x\""},
                   {},
                   4 + 4 + 8 + 2 + 4,
                   true});
  // This code is a signed field: 0xFFFFFFFB is shown as -5, and reading the text back has to
  // restore the same four bytes.
  cases.push_back({"ErrorNtf with a negative code",
                   WireBytes().header(7, 0).u32(0xFFFFFFFB).u64(1).str(""),
                   {"f1=-5\nf2=1\nf3=\"\""},
                   {},
                   4 + 4 + 8 + 2,
                   true});
  // The second field is a record, so its own fields are numbered from 1 again under f2. The block
  // at its end has a 32-bit length, here 3.
  cases.push_back(
      {"GlobalMsg1: a value, then GlobalRecord1",
       WireBytes().header(7, 1).u64(1).u64(2).u16(3).u8(4).u8(5).u16(6).u32(7).u32(8).u8(9).u32(3).run(3, 1),
       {"f1=1\nf2.f1=2\nf2.f2=3", "f2.f8=9\nf2.f9=3\nf2.f10=x010203"},
       {},
       4 + 8 + 8 + 2 + 1 + 1 + 2 + 4 + 4 + 1 + 4 + 3,
       true});
  // The 40 bytes stand in the payload without a length before them, because the size is fixed by
  // the record.
  cases.push_back({"the unnamed 2:60 with its 40 raw bytes",
                   WireBytes().header(2, 60).str("a").str("b").run(40, 0x10).u32(1).u32(2),
                   {"2:60 CsMsg60\nf1=\"a\"\nf2=\"b\"\nf3=" + Hex(WireBytes().run(40, 0x10).bytes()) + "\nf4=1\nf5=2"},
                   {},
                   4 + 3 + 3 + 40 + 8,
                   true});
  // Id 64 is the last one the centre's module has, so 65 is the first that must be refused. The
  // global module ends at 23 in the same way.
  cases.push_back({"centre id 65", WireBytes().header(2, 65).u32(0), {}, {}, -1});
  cases.push_back({"global id 24", WireBytes().header(7, 24).u64(0), {}, {}, -1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int consumed = -2;
    const std::string text = DecodeText(c.payload.bytes(), &consumed);
    if (c.consumed < 0) {
      EXPECT_EQ(text, "refused");
      continue;
    }
    EXPECT_EQ(consumed, c.consumed);
    for (const std::string& line : c.present)
      EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text.substr(0, 2000);
    for (const std::string& part : c.absent)
      EXPECT_EQ(text.find(part), std::string::npos) << part;
    // Reading the text back and encoding it must give the original bytes. The flag is off where
    // the payload holds surplus data that the record does not carry, since that could not come
    // back.
    if (c.sameBytes) {
      EXPECT_EQ(Hex(EncodeText(text)), Hex(c.payload.bytes()));
    }
  }

  // A text that fills its field without an end goes out cut to 255 bytes.
  auto chat = std::make_unique<CClientCS::ChannelChatReq>();
  // The record is zeroed when it is made, so the text below is the one field with no ending zero.
  // The encoder must stop by the field's size and not look for an end beyond it.
  chat->channel = 1;
  std::memset(chat->text, 'w', sizeof chat->text);
  EXPECT_EQ(Hex(Encode(CClientCS::Module(), chat.get())),
            Hex(WireBytes().header(2, 2).u8(1).str(std::string(255, 'w')).bytes()));
  // A family text longer than its block goes out with its length and 1280
  // bytes.
  auto family = std::make_unique<CClientCS::FamilyTextNtf>();
  // The length goes out as it was set, 2000, with the 1,280 bytes the field holds. The receiver
  // applies the same limit, so both sides agree on where the text ends.
  family->textLength = 2000;
  std::memset(family->text, 't', sizeof family->text);
  EXPECT_EQ(Hex(Encode(CClientCS::Module(), family.get())),
            Hex(WireBytes().header(2, 27).u32(2000).fill(1280, 't').bytes()));
  // A negative length is refused on the way out as well, so a block the decoder would reject is
  // not produced.
  family->textLength = -1;
  EXPECT_EQ(CClientCS().Encode(family.get(), out_.data(), kEncodeRoom), -1);
}

TEST_F(ProtocolCodec, TypedAccessToCountedFields) {
  WireBytes p;
  p.header(3, 134).u16(1).u16(2).u64(3).u16(9000).fill(8192, 'q').u16(0);
  // The typed access rests on this order: decode into the area first, check that the returned id
  // is the expected one, and then view the area as that message's record.
  ASSERT_EQ(DecodeModuleMessage(CClientGS::Module(), p.bytes().data(), int(p.size()), Area()), 134);
  const auto* talk = static_cast<const CClientGS::NpcTalkAck*>(Area());
  EXPECT_EQ(talk->textLength, 9000);
  // The raw count and the carried count differ as soon as a sender exceeds the room. Loops and
  // copies need the carried one.
  EXPECT_EQ(talk->dialogueTextCarried(), 8192);
  // The text block ends inside the record.
  EXPECT_EQ(std::strlen(talk->dialogueText), 8192u);

  // A shorter text after it leaves its own NUL, whatever the area held.
  WireBytes q;
  // The area still holds 8,192 letters q from the message before. The text can end after zzz only
  // if the decoder writes the zero itself. The pointer taken above stays usable because the area
  // does not move.
  q.header(3, 134).u16(1).u16(2).u64(3).u16(3).fill(3, 'z').u16(0);
  ASSERT_EQ(DecodeModuleMessage(CClientGS::Module(), q.bytes().data(), int(q.size()), Area()), 134);
  EXPECT_STREQ(talk->dialogueText, "zzz");

  // The family texts end inside their record, whatever the length said.
  WireBytes f;
  // The area is used again for another module, so the earlier NpcTalkAck pointer must not be read
  // from here on.
  f.header(2, 27).u32(2000).fill(1280, 'f');
  ASSERT_EQ(DecodeModuleMessage(CClientCS::Module(), f.bytes().data(), int(f.size()), Area()), 27);
  const auto* familyText = static_cast<const CClientCS::FamilyTextNtf*>(Area());
  EXPECT_EQ(familyText->textLength, 2000);
  EXPECT_EQ(familyText->textCarried(), 1280);
  EXPECT_EQ(std::strlen(familyText->text), 1280u);
  WireBytes g;
  // The longer text has room for 12,800 bytes, and 13,000 is cut to that.
  g.header(2, 28).u32(13000).fill(12800, 'g');
  ASSERT_EQ(DecodeModuleMessage(CClientCS::Module(), g.bytes().data(), int(g.size()), Area()), 28);
  const auto* longText = static_cast<const CClientCS::FamilyLongTextNtf*>(Area());
  EXPECT_EQ(longText->textCarried(), 12800);
  EXPECT_EQ(std::strlen(longText->text), 12800u);
  WireBytes h;
  // Two letters over a text of 12,800: as before, the decoder's own zero has to end it.
  h.header(2, 28).u32(2).fill(2, 'h');
  ASSERT_EQ(DecodeModuleMessage(CClientCS::Module(), h.bytes().data(), int(h.size()), Area()), 28);
  EXPECT_STREQ(longText->text, "hh");

  WireBytes r;
  // This block holds plain bytes, so no end mark is checked. The bytes run from 1 upwards, which
  // makes the last one carried, at index 127, equal to 128.
  r.header(1, 12).u32(200).run(128, 1);
  ASSERT_EQ(DecodeModuleMessage(CClientDB::Module(), r.bytes().data(), int(r.size()), Area()), 12);
  const auto* code = static_cast<const CClientDB::RandomCodeNtf*>(Area());
  EXPECT_EQ(code->codeLength, 200u);
  EXPECT_EQ(code->codeCarried(), 128);
  EXPECT_EQ(code->code[127], 128);
}

TEST_F(ProtocolCodec, HandBuiltPayloadsEncode) {
  struct Case {
    const char* what;
    std::string text;
    WireBytes expected;
  };
  std::vector<Case> cases;
  {
    // The three blocks stand one after another, not interleaved by item: 25 ids, 25 bytes, 25
    // values. The count in front stays 30 although each block is cut to 25.
    WireBytes ids, bytes, values, expected;
    for (uint64_t i = 0; i < 25; ++i) {
      ids.u64(0x1000 + i);
      bytes.u8(i);
      values.u64(0x2000 + i);
    }
    expected.header(3, 105).str("stall").u16(30).append(ids).append(bytes).append(values);
    cases.push_back({"TradeStallReq with 30 goods writes 30 and 25 entries in each block",
                     "3:105 TradeStallReq f1=\"stall\" f2=30 f3=" + Hex(ids.bytes()) + " f4=" + Hex(bytes.bytes()) +
                         " f5=" + Hex(values.bytes()),
                     expected});
  }
  {
    WireBytes ids, expected;
    for (int i = 0; i < 500; ++i)
      ids.u16(i);
    expected.header(3, 179).u16(500).append(ids);
    // The hand-made expectation is checked itself, 4 + 2 + 500 * 2 = 1,006 bytes, so a slip in
    // building it cannot hide behind an equal slip in the encoder.
    ASSERT_EQ(expected.size(), 1006u);
    cases.push_back(
        {"QuestAcceptableNtf with 500 ids is 1,006 bytes", "3:179 f1=500 f2=" + Hex(ids.bytes()), expected});
  }
  {
    // Element 100 is not given in the text because the record has no place for it. The count may
    // still say 101 and is written as it is.
    WireBytes values, expected;
    expected.header(3, 31).str("form").str("main").u16(101);
    std::string text = "3:31 f1=\"form\" f2=\"main\" f3=101";
    for (int v = 0; v < 100; ++v) {
      expected.u8(9).str(std::to_string(v));
      text += " f4[" + std::to_string(v) + "].f1=9 f4[" + std::to_string(v) + "].f2=\"" + std::to_string(v) + "\"";
    }
    cases.push_back({"SubmitFormReq with 101 values writes 101 and 100", text, expected});
  }
  {
    // This text has one field per line, as the formatter writes it, while the other cases put
    // fields on one line. The parser has to take both.
    WireBytes expected;
    expected.header(1, 0).str("account").u32(0).u32(16).run(16, 0xA0).str("00-11-22-33-44-55");
    cases.push_back({"LoginReq",
                     "1:0 LoginReq\nf1=\"account\"\nf2=0\nf3=16\nf4=" + Hex(WireBytes().run(16, 0xA0).bytes()) +
                         "\nf5=\"00-11-22-33-44-55\"\n",
                     expected});
  }
  {
    WireBytes expected;
    // The message is 4 + 1 + 2 + 2 + 4 = 13 bytes, the size the encode limit is tested against
    // further down.
    expected.header(3, 17).u8(1).u16(300).u16(200).u32(123456);
    cases.push_back({"MoveReq", "3:17 f1=1 f2=300 f3=200 f4=123456", expected});
  }
  {
    WireBytes expected;
    expected.header(3, 145).u16(2).u64(uint64_t(-5));
    cases.push_back({"a signed value", "3:145 f1=2 f2=-5", expected});
  }
  // The parser refuses a name that does not belong to the id, so this list ties each name to its
  // number as well as checking the four bytes.
  for (const auto& [module, id, name] : std::vector<std::tuple<int, int, const char*>>{{1, 9, "RoleListReq"},
                                                                                       {3, 99, "TradeP2PConfirmeReq"},
                                                                                       {3, 101, "TradeP2PCloseReq"},
                                                                                       {3, 103, "TradeStallReadyReq"},
                                                                                       {3, 112, "TradeStallCloseReq"},
                                                                                       {3, 204, "KeepAliveReq"},
                                                                                       {3, 254, "KeepAliveAck"}}) {
    WireBytes expected;
    expected.header(uint16_t(module), uint16_t(id));
    cases.push_back({"header-only messages are four bytes",
                     std::to_string(module) + ":" + std::to_string(id) + " " + name, expected});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(EncodeText(c.text)), Hex(c.expected.bytes()));
  }
}

TEST_F(ProtocolCodec, SharedRecordsClampTheirCounts) {
  // TeamInfo with 120 in its count: 100 members each way, the count kept.
  WireBytes team;
  // The count of 120 exceeds the hundred places of the record. The hundred members get the ids 1
  // to 100, so the last index can be checked by its number.
  team.u64(1).u64(2).str("leader").u8(3).u32(120);
  for (uint64_t m = 0; m < 100; ++m)
    team.append(TeamMember(m + 1));
  auto info = std::make_unique<TeamInfo>();
  CNetData reader;
  std::vector<uint8_t> wire = team.bytes();
  // The surplus bytes make it possible to read on after member 100. The result must still equal
  // the size without them.
  wire.insert(wire.end(), 8, 0xEE); // what a 101st member would start with
  reader.Init(wire.data(), int(wire.size()));
  // For a record on its own the return value is the number of bytes read, not a message id.
  EXPECT_EQ(DecodeRecord(*info, reader), int(team.size()));
  EXPECT_EQ(info->memberCount, 120u);
  EXPECT_EQ(info->membersCarried(), 100);
  EXPECT_EQ(info->members[99].playerId, 100u);
  CNetData writer;
  writer.Init(out_.data(), kEncodeRoom);
  ASSERT_EQ(EncodeRecord(*info, writer), int(team.size()));
  EXPECT_EQ(std::vector<uint8_t>(out_.begin(), out_.begin() + int(team.size())), team.bytes());

  // A negative member count carries none, also when written.
  info->memberCount = 0x80000000u;
  EXPECT_EQ(info->membersCarried(), 0);
  // The writer is started again at the front of the buffer for each record, so the lengths below
  // do not add up over several encodes.
  writer.Init(out_.data(), kEncodeRoom);
  EXPECT_EQ(EncodeRecord(*info, writer), int(team.size() - 100 * TeamMember(1).size()));

  // MailBody with 6 in its count writes 5 items.
  auto mail = std::make_unique<MailBody>();
  std::strcpy(mail->text, "hello");
  mail->gold = 100;
  mail->yuanbao = 200;
  // One more than the five places of the record. The 6 is written, then five items, the same rule
  // as for the team's members.
  mail->itemCount = 6;
  WireBytes mailWire;
  mailWire.str("hello").u32(100).u32(200).u8(6);
  for (uint64_t i = 0; i < 5; ++i) {
    ItemEntity& item = mail->items[i];
    // A cleared item has zero lengths for its extension text and custom variables, which is what
    // PlainItem writes at its end.
    item = ItemEntity{};
    item.ItemGUID = i + 1;
    item.TemplateID = 2;
    std::strcpy(item.ItemName, "item");
    item.OwnerID = 4;
    item.Pos = 5;
    item.Count = 6;
    item.Dur = 7;
    item.MaxDur = 8;
    item.ExtraWord = 9;
    item.Bind = 10;
    item.LifeTime = 11;
    mailWire.append(PlainItem(i + 1));
  }
  writer.Init(out_.data(), kEncodeRoom);
  ASSERT_EQ(EncodeRecord(*mail, writer), int(mailWire.size()));
  EXPECT_EQ(std::vector<uint8_t>(out_.begin(), out_.begin() + int(mailWire.size())), mailWire.bytes());

  // A long text without an end in its field of 4,096 goes out as 4,095.
  auto family = std::make_unique<FamilyInfoRecord>();
  *family = FamilyInfoRecord{};
  // There is no zero anywhere in the field, so the encoder has to find the limit from the field's
  // size. It keeps one byte for the end, which leaves 4,095 of 4,096.
  std::memset(family->longText, 'w', sizeof family->longText);
  writer.Init(out_.data(), kEncodeRoom);
  const int length = EncodeRecord(*family, writer);
  EXPECT_EQ(length, 2 + 1 + 4 + 4 + 2 + (2 + 4095) + 2 + 2 + 2 + 1);
  // The length word follows 13 bytes of earlier fields. 4,095 is 0x0FFF, stored with the low byte
  // first as FF 0F.
  EXPECT_EQ(out_[2 + 1 + 4 + 4 + 2], 0xFF); // the length 4,095, low byte
  EXPECT_EQ(out_[2 + 1 + 4 + 4 + 3], 0x0F);
}

TEST_F(ProtocolCodec, EveryMessageRoundTrips) {
  // Each message gets its own seed, and the sequence is the same in each run, so a failure can be
  // repeated.
  uint64_t seed = 1;
  for (const ProtocolModule* module : kModules) {
    for (uint16_t id = 0; id < module->messageCount; ++id) {
      SCOPED_TRACE(std::to_string(module->id) + ":" + std::to_string(id));
      MessageRecord record(*module, id);
      RecordFiller(seed++).Fill(*record.Message().record, record.Data());
      // Text and bytes are both taken from the filled record before any decoding, so they are the
      // reference for all comparisons that follow.
      const std::string text = FormatMessage(*module, record.Data());
      const std::vector<uint8_t> bytes = Encode(*module, record.Data());
      ASSERT_FALSE(bytes.empty());

      // Decoded into an area full of other bytes, the record reads the same.
      std::memset(Area(), 0x5A, module->messages[id].record->size);
      // A field the decoder forgets to write would keep 0x5A and show in the text. This call also
      // leaves the decoded record in the area, which the next line encodes, so the two cannot be
      // swapped.
      EXPECT_EQ(DecodeText(bytes), text);
      EXPECT_EQ(Encode(*module, Area()), bytes);

      // The text form reads back to the same record.
      std::string error;
      // The way back through the text is compared by its encoded bytes, so padding inside the two
      // records plays no part.
      auto parsed = ParseMessage(text, &error);
      ASSERT_TRUE(parsed) << error << "\n" << text;
      EXPECT_EQ(Encode(*module, parsed->Data()), bytes);
      // The first line has to name the module, the id and the record's name, in the form the
      // parser accepts as a heading.
      EXPECT_EQ(text.substr(0, text.find('\n')),
                std::to_string(module->id) + ":" + std::to_string(id) + " " + record.Message().record->name);
    }
  }
}

TEST_F(ProtocolCodec, DispatchCallsTheSlotOfTheId) {
  RecordingDB login;
  RecordingCS centre;
  RecordingGS game;
  RecordingGlobal global;
  // The slots member refers to the same object that dispatch calls, seen through its recording
  // part, so a test can read which slot was reached.
  struct Handler {
    uint16_t module;
    RecordingSlots& slots;
    std::function<bool(const uint8_t*, int, void*)> dispatch;
    // A plain object of the module's class: every slot the empty default.
    std::function<bool(const uint8_t*, int, void*)> plain;
  };
  const Handler handlers[] = {
      {1, login, [&](const uint8_t* p, int n, void* a) { return login.Dispatch(p, n, a); },
       [](const uint8_t* p, int n, void* a) { return CClientDB().Dispatch(p, n, a); }},
      {2, centre, [&](const uint8_t* p, int n, void* a) { return centre.Dispatch(p, n, a); },
       [](const uint8_t* p, int n, void* a) { return CClientCS().Dispatch(p, n, a); }},
      {3, game, [&](const uint8_t* p, int n, void* a) { return game.Dispatch(p, n, a); },
       [](const uint8_t* p, int n, void* a) { return CClientGS().Dispatch(p, n, a); }},
      {7, global, [&](const uint8_t* p, int n, void* a) { return global.Dispatch(p, n, a); },
       [](const uint8_t* p, int n, void* a) { return CGlobal().Dispatch(p, n, a); }},
  };
  for (const ProtocolModule* module : kModules) {
    for (uint16_t id = 0; id < module->messageCount; ++id) {
      SCOPED_TRACE(std::to_string(module->id) + ":" + std::to_string(id));
      MessageRecord record(*module, id);
      RecordFiller(id).Fill(*record.Message().record, record.Data());
      const std::vector<uint8_t> payload = Encode(*module, record.Data());
      for (const Handler& h : handlers) {
        // The counter is cleared before each dispatch. Without that, a call left over from the
        // previous message would look like one made now.
        h.slots.calls = 0;
        const bool own = h.module == module->id;
        // Only the module's own object takes it, in the slot of the id.
        EXPECT_EQ(h.dispatch(payload.data(), int(payload.size()), Area()), own) << h.module;
        EXPECT_EQ(h.slots.calls, own ? 1 : 0);
        if (own) {
          // The slot number must match the id, and the record handed over must be the caller's
          // area itself, not a copy. A handler that keeps the pointer therefore sees the next
          // message overwrite it.
          EXPECT_EQ(h.slots.slot, id);
          EXPECT_EQ(h.slots.seenRecord, Area());
          // The module's class decodes every id too and drops it in its
          // empty slot.
          EXPECT_TRUE(h.plain(payload.data(), int(payload.size()), Area()));
        }
      }
    }
  }

  struct Refused {
    const char* what;
    WireBytes payload;
  };
  // The first cases lie just past the last id of a module. The game id 256 would turn into 0 if it
  // were cut to one byte, and the last three payloads are too short to hold a whole header.
  const Refused refused[] = {
      {"login id 15", WireBytes().header(1, 15).u32(0).u32(0).u16(0)},
      {"centre id 65", WireBytes().header(2, 65).u32(7)},
      {"game id 256", WireBytes().header(3, 256)},
      {"game id 65535", WireBytes().header(3, 0xFFFF).u64(1)},
      {"global id 24", WireBytes().header(7, 24).u64(1)},
      {"module 4", WireBytes().header(4, 1).u64(1)},
      {"module 0", WireBytes().header(0, 0).u64(1)},
      {"no message id", WireBytes().u16(2)},
      {"one byte", WireBytes().u8(7)},
      {"nothing", WireBytes()},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    // Refused before anything is decoded: the area keeps what it held.
    std::memset(Area(), 0x5A, 4096);
    // Each payload goes to all four objects, since a refused message must not slip through to a
    // module it was not meant for.
    for (const Handler& h : handlers) {
      h.slots.calls = 0;
      EXPECT_FALSE(h.dispatch(r.payload.bytes().data(), int(r.payload.size()), Area())) << h.module;
      EXPECT_EQ(h.slots.calls, 0);
    }
    EXPECT_EQ(std::count(static_cast<uint8_t*>(Area()), static_cast<uint8_t*>(Area()) + 4096, 0x5A), 4096);
  }
  // A negative length is refused whatever the bytes hold.
  const WireBytes keepAlive = WireBytes().header(3, 254);
  // The buffer does hold a complete message, so the negative length alone must cause the refusal.
  EXPECT_FALSE(game.Dispatch(keepAlive.bytes().data(), -4, Area()));
  const WireBytes newMail = WireBytes().header(2, 64);
  EXPECT_FALSE(centre.Dispatch(newMail.bytes().data(), -1, Area()));
  // The same bytes with their true length are accepted and land in slot 64. This shows that the
  // refusal above came from the length.
  EXPECT_TRUE(centre.Dispatch(newMail.bytes().data(), 4, Area()));
  EXPECT_EQ(centre.slot, 64);
}

TEST_F(ProtocolCodec, PayloadsCutShortAreRefused) {
  size_t cuts = 0;
  for (const ProtocolModule* module : kModules) {
    for (uint16_t id = 0; id < module->messageCount; ++id) {
      SCOPED_TRACE(std::to_string(module->id) + ":" + std::to_string(id));
      MessageRecord record(*module, id);
      // The seed depends on the id alone, so the contents vary between messages and a failing
      // length can be found again.
      RecordFiller(id * 7 + 3).Fill(*record.Message().record, record.Data());
      const std::vector<uint8_t> payload = Encode(*module, record.Data());
      // Each length from 0 up to one byte short is tried. A message has no optional tail: without
      // its last byte it is as invalid as without its header.
      for (size_t length = 0; length < payload.size(); ++length) {
        // Exactly as long as the cut payload: the address checker sees any
        // read past it.
        auto cut = std::make_unique<uint8_t[]>(std::max<size_t>(length, 1));
        std::memcpy(cut.get(), payload.data(), length);
        ASSERT_LT(DecodeModuleMessage(*module, cut.get(), int(length), Area()), 0) << length;
        ++cuts;
      }
      // The uncut payload must decode to its id. This rules out a decoder that passes the loop by
      // refusing everything.
      EXPECT_EQ(DecodeModuleMessage(*module, payload.data(), int(payload.size()), Area()), id);
    }
  }
  // Guards the loops themselves: with an empty module table or empty payloads the checks above
  // would pass without testing anything.
  EXPECT_GT(cuts, 5000u); // every message, every length
}

TEST_F(ProtocolCodec, EncodeRefusesOtherModulesAndIds) {
  CClientDB login;
  CClientGS game;
  CClientGS::MoveReq move{};
  move.cellX = 5;
  // A new record already carries its own module and message id, so the sender fills in the fields
  // and leaves the header alone.
  CClientDB::LogoutReq logout{};
  EXPECT_EQ(logout.header.moduleId, 1);
  EXPECT_EQ(logout.header.messageId, 2);
  EXPECT_EQ(move.header.moduleId, 3);
  EXPECT_EQ(move.header.messageId, 17);

  CClientCS centre;
  CGlobal global;
  struct Case {
    const char* what;
    int module; // of the class asked
    MsgHeader header;
  };
  const Case cases[] = {
      {"a game record to the login class", 1, {3, 17}},    {"login id 15", 1, {1, 15}},
      {"a login record to the game class", 3, {1, 2}},     {"game id 256", 3, {3, 256}},
      {"a game record to the centre's class", 2, {3, 17}}, {"centre id 65", 2, {2, 65}},
      {"a centre record to the global class", 7, {2, 1}},  {"global id 24", 7, {7, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One object stands in for all the records, with its header overwritten. The encoder has to
    // refuse by the header before it reads any field, because the memory behind it remains a
    // MoveReq throughout.
    move.header = c.header;
    // The 64 marked bytes must all be found again after the refusal, so not even a header may be
    // written before the check.
    std::fill(out_.begin(), out_.begin() + 64, 0xEE);
    const int length = c.module == 1   ? login.Encode(&move, out_.data(), 64)
                       : c.module == 2 ? centre.Encode(&move, out_.data(), 64)
                       : c.module == 3 ? game.Encode(&move, out_.data(), 64)
                                       : global.Encode(&move, out_.data(), 64);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(std::count(out_.begin(), out_.begin() + 64, 0xEE), 64);
  }
  EXPECT_EQ(game.Encode(nullptr, out_.data(), 64), -1);

  // A record that does not fit its room gives -1.
  move.header = {3, 17};
  // A MoveReq needs 13 bytes. Room for 12 is refused and room for exactly 13 is enough, so the
  // limit is not off by one in either direction.
  EXPECT_EQ(game.Encode(&move, out_.data(), 12), -1);
  EXPECT_EQ(game.Encode(&move, out_.data(), 13), 13);
  logout.exitKind = 0;
  // The header and one byte for the exit kind make up the five bytes, again an exact fit.
  EXPECT_EQ(login.Encode(&logout, out_.data(), 5), 5);
}

TEST(MessageTextForm, FormatsAndReadsBack) {
  CClientDB::KickUserNtf kick{};
  // The value lies above the largest signed 32-bit number, so it would print as negative if the
  // field were treated as signed.
  kick.reasonCode = 4000000000u;
  std::strcpy(kick.text, "a \"b\" \\c \xB2\xE2\t");
  const std::string text = FormatMessage(CClientDB::Module(), &kick);
  // Quote and backslash get a backslash, while the tab and the two high bytes become hex escapes.
  // The text thus stays printable and on a single line per field.
  EXPECT_EQ(text, "1:11 KickUserNtf\nf1=4000000000\nf2=\"a \\\"b\\\" \\\\c \\xb2\\xe2\\x09\"\n");

  std::string error;
  // The second form has no message name, puts the fields on one line and gives f2 before f1. Both
  // forms must yield the same record, so neither the order nor the name matters to the parser.
  for (const std::string& form : {text, std::string("1:11 f2=\"a \\\"b\\\" \\\\c \\xb2\\xe2\\x09\" f1=4000000000")}) {
    auto parsed = ParseMessage(form, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(FormatMessage(CClientDB::Module(), parsed->Data()), text);
  }

  // Left-out fields are zero or empty.
  auto bare = ParseMessage("3:18", &error);
  ASSERT_TRUE(bare) << error;
  EXPECT_EQ(FormatMessage(CClientGS::Module(), bare->Data()), "3:18 MoveNtf\nf1=0\nf2=0\nf3=0\nf4=0\n");
}

TEST(MessageTextForm, RefusesWhatItCannotStore) {
  struct Case {
    const char* text;
    const char* reason; // a part of the error
  };
  // Several cases sit right at a border. A one-byte field refuses 256 and -129, a text of 34
  // characters is too long for 32, 33 bytes exceed a block of 32, and an array of ten ends at
  // index 9.
  const Case cases[] = {
      {"", "expected <module>:<id>"},
      {"3-17", "expected <module>:<id>"},
      {"9:1", "no module 9"},
      {"1:15", "no message 15"},
      {"3:17 MoveAck", "is MoveReq, not MoveAck"},
      {"3:17 f9=1", "has no field f9"},
      {"3:17 f1=256", "does not fit"},
      {"3:17 f1=-129", "does not fit"},
      {"3:17 f2=x12", "not a number"},
      {"3:17 f1=1 f2", "expected <field>=<value>"},
      {"1:1 f3=\"abc", "unclosed quote"},
      {"1:1 f3=abc", "double quotes"},
      {"1:1 f3=\"\\q\"", "bad escape"},
      {"3:119 f1=\"0123456789012345678901234567890123\"", "for a field of 32"},
      {"3:179 f2=x0", "hex byte pairs"},
      {"3:179 f2=xzz", "hex byte pairs"},
      {"3:140 f1=x"
       "000102030405060708090a0b0c0d0e0f000102030405060708090a0b0c0d0e0f00",
       "33 bytes for room of 32"},
      {"1:10 f5[10].f1=1", "holds 10 elements"},
      {"1:10 f5=1", "is an array"},
      {"1:10 f5[0]=1", "is a record"},
      {"1:3 f1=1", "is a record"},
      {"1:3 f1.f13=1", "has no field f13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseMessage(c.text, &error));
    // Checking part of the reason makes sure the text was refused for the fault meant here and not
    // for an earlier one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Negative values are their two's complement; u64 takes its whole range.
  std::string error;
  // A minus sign is accepted for an unsigned field as long as the value fits its width: -1 in 32
  // bits is stored as 0xFFFFFFFF.
  auto parsed = ParseMessage("1:12 f1=-1", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(static_cast<const CClientDB::RandomCodeNtf*>(parsed->Data())->codeLength, 0xFFFFFFFFu);
  // The largest 64-bit value is still taken exactly. One more, at the end of the test, must be
  // refused instead of wrapping to 0.
  parsed = ParseMessage("1:5 f1=18446744073709551615", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(static_cast<const CClientDB::DeleteRoleReq*>(parsed->Data())->roleId, ~uint64_t(0));
  EXPECT_FALSE(ParseMessage("1:5 f1=18446744073709551616", &error));
}
