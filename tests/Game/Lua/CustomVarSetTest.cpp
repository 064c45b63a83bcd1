// Custom-variable blobs: reading (malformed payloads stop where the bytes
// stop), writing in name order, merging, and the byte stream beneath.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Lua/ByteStream.h"
#include "Game/Lua/CustomVarSet.h"

namespace {

using Blob = std::vector<uint8_t>;

// One row of the reading test. The expected maps are compared even when ok is false, because a
// refused blob still leaves the records read before the fault in the set.
struct ReadCase {
  const char* what;
  Blob blob;
  bool ok;
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strs;
};

TEST(CustomVarSetTest, ReadsBlobsAndStopsAtTheFirstFault) {
  // A blob is a 16-bit payload length, low byte first, then a 16-bit integer count with its
  // records and a 16-bit text count with its records. Names and texts carry 32-bit lengths. The
  // text record row counts 2 + 2 + 4 + 1 + 4 + 2 = 15.
  const std::vector<ReadCase> cases = {
      {"length 0: empty set", {0, 0}, true, {}, {}},
      {"text count missing", {2, 0, 0, 0}, false, {}, {}},
      {"spare bytes after the texts", {6, 0, 0, 0, 0, 0, 0, 0}, true, {}, {}},
      {"empty name", {12, 0, 1, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0}, true, {{"", 7}}, {}},
      {"negative value, later record wins",
       {22, 0, 2, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0xFE, 0xFF, 0xFF, 0xFF, 0, 0},
       true,
       {{"a", -2}},
       {}},
      {"text record", {15, 0, 0, 0, 1, 0, 1, 0, 0, 0, 'k', 2, 0, 0, 0, 'v', 'w'}, true, {}, {{"k", "vw"}}},
      {"value cut short: the integers read before stay",
       {16, 0, 1, 0, 1, 0, 0, 0, 'a', 5, 0, 0, 0, 1, 0, 1, 0, 0, 0, 'k'},
       false,
       {{"a", 5}},
       {}},
      {"text name length 0xFFFFFFFF", {10, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'x', 'y'}, false, {}, {}},
      {"length beyond the blob", {9, 0, 0, 0, 0, 0}, false, {}, {}},
      {"no length at all", {4}, false, {}, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    CustomVarSet set;
    // Unserialize replaces what the set held, on failure too: "stale" is in no expected map.
    set.SetInt("stale", 1);
    EXPECT_EQ(set.Unserialize(c.blob.data(), c.blob.size()), c.ok);
    EXPECT_EQ(set.Ints(), c.ints);
    EXPECT_EQ(set.Strs(), c.strs);
  }
}

// The one-variable reads answer as the set does for every cut of a blob
// (each cut a payload that stops somewhere inside) and for names present,
// repeated and absent.
TEST(CustomVarSetTest, OneVariableReadsAnswerAsTheSet) {
  CustomVarSet source;
  source.SetInt("a", -2);
  source.SetInt("kills", 40000);
  source.SetStr("k", "vw");
  // The explicit length 3 keeps the zero byte inside the text, so the lookups must go by length
  // and not stop at a terminator.
  source.SetStr("maker", std::string("A\0n", 3));
  Blob blob;
  ASSERT_TRUE(source.Serialize(blob));
  Blob repeated = {22, 0, 2, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0xFE, 0xFF, 0xFF, 0xFF, 0, 0};
  // Lengths near 2^32: a name, then a text value, far longer than the payload.
  Blob hugeName = {6, 0, 1, 0, 0xFC, 0xFF, 0xFF, 0xFF};
  // Here 13 bytes have been read when the length 0xFFFFFFFF applies. Added in 32 bits the end
  // would wrap to 12 and seem to lie inside the payload, so a bounds check has to compare against
  // the bytes left.
  Blob hugeValue = {13, 0, 0, 0, 1, 0, 1, 0, 0, 0, 'k', 0xFF, 0xFF, 0xFF, 0xFF};
  for (const Blob* full : {&blob, &repeated, &hugeName, &hugeValue}) {
    for (size_t cut = 0; cut + 2 <= full->size(); ++cut) {
      const uint8_t* payload = full->data() + 2;
      CustomVarSet set;
      // The set's own answer is the expected one, so this test fixes agreement between the two
      // readers and not which cuts succeed.
      const bool ok = set.UnserializePayload(payload, cut);
      for (const char* name : {"a", "kills", "k", "maker", "absent"}) {
        SCOPED_TRACE(std::to_string(cut) + " " + name);
        int32_t number = 99;
        std::string text = "stale";
        // The return value says whether the payload is well formed, not whether the name was
        // found: "absent" also gives true, with 0 and an empty text in place of 99 and "stale".
        EXPECT_EQ(CustomVarSet::FindIntInPayload(payload, cut, name, number), ok);
        EXPECT_EQ(CustomVarSet::FindStrInPayload(payload, cut, name, text), ok);
        std::string_view view = "stale";
        EXPECT_EQ(CustomVarSet::FindStrInPayload(payload, cut, name, view), ok);
        EXPECT_EQ(view, text); // empty when refused
        if (ok) {
          EXPECT_EQ(number, set.GetInt(name));
          EXPECT_EQ(text, set.GetStr(name));
        }
      }
    }
  }
}

TEST(CustomVarSetTest, WritesNamesInOrderAndReadsBack) {
  CustomVarSet set;
  Blob blob{9, 9, 9};
  EXPECT_TRUE(set.Serialize(blob));
  EXPECT_EQ(blob, (Blob{0, 0}));

  set.SetInt("a", 1);
  ASSERT_TRUE(set.Serialize(blob));
  // The length 13 leaves out its own two bytes: 2 for the count, 4 + 1 for the name, 4 for the
  // value, 2 for the text count.
  EXPECT_EQ(blob, (Blob{13, 0, 1, 0, 1, 0, 0, 0, 0x61, 1, 0, 0, 0, 0, 0}));

  set.SetStr("配偶姓名", "名字");
  // An empty text is still a stored variable. GetStr cannot tell it from a missing one, HasStr
  // can.
  set.SetStr("master_name", "");
  set.SetInt("__vip_level", -7);
  ASSERT_TRUE(set.Serialize(blob));
  CustomVarSet back;
  ASSERT_TRUE(back.Unserialize(blob.data(), blob.size()));
  EXPECT_EQ(back.Ints(), set.Ints());
  EXPECT_EQ(back.Strs(), set.Strs());
  EXPECT_EQ(back.GetInt("__vip_level"), -7);
  EXPECT_TRUE(back.HasStr("master_name"));
  EXPECT_EQ(back.GetStr("配偶姓名"), "名字");
  EXPECT_FALSE(back.HasInt("missing"));
  EXPECT_EQ(back.GetInt("missing"), 0);
  EXPECT_EQ(back.GetStr("missing"), "");
  // "__vip_level" sorts before "a" byte-wise: the first record is its.
  EXPECT_EQ(std::string(blob.begin() + 8, blob.begin() + 19), "__vip_level");
}

TEST(CustomVarSetTest, RefusesAPayloadBeyondTheLengthField) {
  CustomVarSet set;
  // The payload would be 2 + 2 + 4 + 3 + 4 + 65535 = 65550 bytes, above the 65535 a 16-bit length
  // can state. The refusal replaces the old bytes with an empty set's blob.
  set.SetStr("big", std::string(0xFFFF, 'x'));
  Blob blob{1, 2, 3};
  EXPECT_FALSE(set.Serialize(blob));
  EXPECT_EQ(blob, (Blob{0, 0}));
}

TEST(CustomVarSetTest, MergeOverwritesAndKeepsTheRest) {
  CustomVarSet stored;
  stored.SetInt("intimacy", 3);
  stored.SetStr("master_name", "m");
  CustomVarSet incoming;
  incoming.SetInt("intimacy", 5);
  stored.MergeFrom(incoming);
  EXPECT_EQ(stored.GetInt("intimacy"), 5);
  EXPECT_EQ(stored.GetStr("master_name"), "m");
  stored.Clear();
  EXPECT_TRUE(stored.Empty());
}

TEST(CustomVarSetTest, StreamReadsStopAtTheEnd) {
  const uint8_t bytes[] = {1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 9};
  ByteStream s(bytes, 5);
  EXPECT_EQ(s.ReadU16(), 0x0201);
  try {
    s.ReadU32();
    FAIL() << "no error";
  } catch (const ByteStreamError& e) {
    EXPECT_STREQ(e.what(), "error data size");
  }
  EXPECT_TRUE(s.AtEnd());
  // The failed read wanted four bytes with three left. It moves the position to the end, so the
  // leftover bytes are not taken for another value.
  EXPECT_EQ(s.Position(), 5u);

  ByteStream t(bytes + 2, 5);
  std::string text = "old";
  EXPECT_THROW(t.ReadString(text), ByteStreamError);
  EXPECT_EQ(text, "");
  EXPECT_EQ(t.Position(), 5u);

  // The stream is built with 3 but takes 8 bytes: 2 for the number, 4 for the text length, 2 for
  // the text.
  ByteStream w(3);
  w.WriteU16(0x0102);
  w.WriteString("ab");
  EXPECT_EQ(w.Bytes(), (Blob{2, 1, 2, 0, 0, 0, 'a', 'b'}));
}

} // namespace
