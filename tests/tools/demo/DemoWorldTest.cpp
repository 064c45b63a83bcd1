// The demo world's reader: the tree's demo/world.txt, the faults it names,
// and the account digest and login proof the gate checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "tools/demo/DemoWorld.h"

namespace {

using Demo::DemoWorld;
using Demo::DemoWorldError;

// Six roles, a 4 x 3 map and what refers to it, each on its own line so that
// a case can replace one.
std::string SmallWorld(const std::string& extra = "") {
  return "account name=demo digest=c514c91e4ed341f263e458d44b3bb0a7\n"
         "map id=1 key=field name=\"A Field\" width=4 height=3 spawn=0,1\n"
         "....\n"
         ".#~.\n"
         ",,,,\n"
         "end\n"
         "role job=1 sex=1 name=W body=8100 hp=10 mp=0 skills=25\n"
         "role job=1 sex=2 name=W body=8150 hp=10 mp=0 skills=25\n"
         "role job=2 sex=1 name=M body=8100 hp=10 mp=0 skills=25\n"
         "role job=2 sex=2 name=M body=8150 hp=10 mp=0 skills=25\n"
         "role job=3 sex=1 name=P body=8100 hp=10 mp=0 skills=25\n"
         "role job=3 sex=2 name=P body=8150 hp=10 mp=0 skills=25\n"
         "item id=1 key=potion name=\"Red Potion\" type=0 price=10 heal=50\n"
         "skill id=25 key=strike name=Strike magic=0 range=1 damage=5 mp=0 cooldown=800\n" +
         extra;
}

// Reads the real world file and pins the entries the demo's script and documents depend on, so an
// edit to the world that would break them fails here first.
TEST(DemoWorldTest, TheTreesWorldReadsAndItsAccountsKeepTheDocumentedPasswords) {
  const DemoWorld w = Demo::ReadDemoWorld(DEMO_FOLDER);
  const Demo::DemoMap* meadow = w.FindMap(1);
  ASSERT_NE(meadow, nullptr);
  EXPECT_EQ(meadow->key, "meadow");
  EXPECT_EQ(meadow->name, "Green Meadow");
  // New players appear on this cell, so it has to be open itself before the walk is checked.
  EXPECT_FALSE(meadow->Blocked(meadow->spawn.x, meadow->spawn.y));
  // The demo's script walks five cells east of the spawn.
  for (int32_t dx = 1; dx <= 5; ++dx)
    EXPECT_FALSE(meadow->Blocked(meadow->spawn.x + dx, meadow->spawn.y)) << dx;
  EXPECT_TRUE(meadow->Blocked(0, 0));
  // Cells outside the map count as blocked on both sides. x runs from 0 to width - 1, so width is
  // the first one past the edge.
  EXPECT_TRUE(meadow->Blocked(-1, 5));
  EXPECT_TRUE(meadow->Blocked(meadow->width, 5));
  // Guards the access to npcs[0] in the next check.
  ASSERT_FALSE(w.npcs.empty());
  EXPECT_FALSE(w.npcs[0].shop.empty());
  // The refine pearl the elder sells: a material of the pearls' subtype.
  const Demo::DemoItem* pearl = w.FindItem(4);
  // Stops before the pointer is used, as the checks below read through it.
  ASSERT_NE(pearl, nullptr);
  EXPECT_EQ(pearl->type, 4);
  EXPECT_EQ(pearl->subtype, Demo::kDemoRefinePearlSubtype);
  ASSERT_FALSE(w.monsters.empty());
  // A skill that casts an effect.
  bool casts = false;
  // It is enough that one skill has a magic other than 0; which one is left to the world file.
  for (const Demo::DemoSkill& s : w.skills)
    casts = casts || s.magic != 0;
  EXPECT_TRUE(casts);
  // The title every new role is given, and the one the title page lists
  // greyed until it is earned.
  ASSERT_NE(w.FindTitle(1), nullptr);
  EXPECT_EQ(w.FindTitle(1)->name, "Newcomer");
  // The two titles are opposites in both flags: the first is given and not listed, the second
  // listed and not given.
  EXPECT_TRUE(w.FindTitle(1)->given);
  EXPECT_FALSE(w.FindTitle(1)->listed);
  ASSERT_NE(w.FindTitle(2), nullptr);
  EXPECT_EQ(w.FindTitle(2)->name, "Wolfbane");
  EXPECT_FALSE(w.FindTitle(2)->given);
  EXPECT_TRUE(w.FindTitle(2)->listed);
  // The achievement the demo claims: done by the first wolf, a potion.
  ASSERT_NE(w.FindAchievement(1), nullptr);
  EXPECT_EQ(w.FindAchievement(1)->name, "First blood");
  // Ties the achievement to monster 1 and item 1 by number, so renumbering either in the world
  // file has to be followed here.
  EXPECT_EQ(w.FindAchievement(1)->monster, 1);
  EXPECT_EQ(w.FindAchievement(1)->item, 1);
  EXPECT_EQ(w.achievements.size(), 2u);
  // The chat word the demo's second chat line holds.
  EXPECT_EQ(w.chatWords, std::vector<std::string>{"darn"});
  // The family the demo's player leads; the guest is in none.
  const Demo::DemoFamily* family = w.FamilyLedBy("Demo");
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->name, "Meadow Guard");
  EXPECT_EQ(family->titles.size(), 4u);
  // Compares addresses, so both look-ups must lead to the same stored family and not to copies.
  EXPECT_EQ(w.FindFamily(family->id), family);
  EXPECT_EQ(w.FamilyLedBy("Guest"), nullptr);
  // The README's accounts; the login window lower-cases the name.
  const struct {
    const char* name;
    // What a player types, kept apart from the stored name: the account is found as demo while the
    // digest is made from Demo.
    const char* typed;
    const char* password;
  } accounts[] = {{"demo", "Demo", "demo"}, {"guest", "guest", "guest"}};
  for (const auto& a : accounts) {
    const Demo::DemoAccount* account = w.FindAccount(a.name);
    ASSERT_NE(account, nullptr) << a.name;
    // Holds for Demo as well as guest, so the digest does not depend on the case of the name.
    EXPECT_EQ(account->digest, Demo::DemoAccountDigest(a.typed, a.password)) << a.typed;
    // Shows that the password really takes part in the digest; a digest of the name alone would
    // pass the check above.
    EXPECT_NE(account->digest, Demo::DemoAccountDigest(a.typed, "wrong")) << a.typed;
  }
}

// Makes one change to a world that reads and looks for part of the message, with the line where it
// matters.
TEST(DemoWorldTest, FaultsAreNamedWithTheirLine) {
  const std::string small = SmallWorld();
  // If the unchanged world did not read, the cases below could fail for a fault that is not
  // theirs.
  ASSERT_NO_THROW(Demo::ParseDemoWorld(small, "w"));
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = small;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // A quest giver for the quest lines (a visit needs no monster).
  const std::string kElder = "npc id=1 template=1 key=elder name=E model=5003 map=1 cell=0,0 talk=\"\" shop=1:10\n";
  const struct {
    // Several cases sit right at a limit: Slayer_of_the_meadow has 20 bytes where 19 fit, the
    // family name 32 where 31 fit, one digest 31 digits instead of 32, and cell 4,0 is one past a
    // map 4 wide.
    std::string text;
    const char* error; // a part of the message
  } cases[] = {
      {SmallWorld("tree x=1\n"), "w:15: unknown kind tree"},
      {SmallWorld("item id=2 key=sword name=S type=1 price=5\n"), "w:15: missing field heal"},
      {SmallWorld("item id=2 key=sword name=S type=1 price=5 heal=0 colour=red\n"), "w:15: unknown field colour"},
      {SmallWorld("item id=2 key=sword name=S type=7 price=5 heal=0\n"), "type 7 is outside 0..4"},
      {SmallWorld("item id=2 key=sword name=S type=3 price=5 heal=0\n"), "type 3 is no item kind of the demo"},
      {SmallWorld("item id=2 key=pearl name=P type=4 subtype=256 price=5 heal=0\n"), "subtype 256 is outside 0..255"},
      {SmallWorld("item id=2 key=sword name=S type=x price=5 heal=0\n"), "type is not a number: x"},
      {SmallWorld("item id=2 key=Sword name=S type=1 price=5 heal=0\n"), "key Sword is not lower-case"},
      {SmallWorld("item id=1 key=sword name=S type=1 price=5 heal=0\n"), "w:15: item 1 or sword given twice"},
      {SmallWorld("item id=2 key=sword name=\"S type=1\n"), "unclosed quote in name"},
      {SmallWorld("item id=2 id=3\n"), "field id given twice"},
      {SmallWorld("item id=2 key sword\n"), "expected key=value"},
      {SmallWorld("drop item=9 map=1 cell=0,0 count=1\n"), "w:15: no item 9"},
      {SmallWorld("drop item=1 map=2 cell=0,0 count=1\n"), "w:15: no map 2"},
      {SmallWorld("drop item=1 map=1 cell=1,1 count=1\n"), "cell 1,1 is blocked"},
      {SmallWorld("drop item=1 map=1 cell=2,1 count=1\n"), "cell 2,1 is blocked"},
      {SmallWorld("drop item=1 map=1 cell=4,0 count=1\n"), "cell 4,0 is blocked or outside"},
      {SmallWorld("drop item=1 map=1 cell=4 count=1\n"), "cell is not a cell x,y"},
      {SmallWorld("monster template=1 key=wolf name=Wolf model=5002 hp=5 attack=1 exp=1 map=1 cells=0,0;;3,2\n"),
       "cells has an empty entry"},
      {SmallWorld("monster template=1 key=wolf name=Wolf model=5002 hp=5 attack=1 exp=1 map=1 cells=0,0;1,1\n"),
       "w:15: cell 1,1 is blocked"},
      {SmallWorld("npc id=1 template=1 key=elder name=E model=5003 map=1 cell=0,0 talk=\"\" shop=2:10\n"),
       "no item 2 for the shop"},
      {SmallWorld("npc id=1 template=1 key=elder name=E model=5003 map=1 cell=0,0 talk=\"\" shop=1-10\n"),
       "shop entry 1-10 is not ITEM:PRICE"},
      {SmallWorld("quest id=1 name=Q npc=9 monster=1 count=1\n"), "w:15: no npc 9"},
      {SmallWorld("quest id=1 name=Q npc=1 monster=1 count=0\n"), "count 0 is outside 1..65535"},
      {SmallWorld(kElder + "quest id=1 name=Q npc=1 next=4\n"), "w:16: no next quest 4"},
      {SmallWorld(kElder + "quest id=1 name=Q npc=1 optional=1;7\n"), "w:16: no item 7"},
      {SmallWorld(kElder + "quest id=1 name=Q npc=1 count=2\n"), "w:16: missing field monster"},
      {SmallWorld(kElder + "quest id=1 name=Q npc=1 type=4\n"), "type 4 is outside 1..3"},
      {SmallWorld("account name=Bob digest=c514c91e4ed341f263e458d44b3bb0a7\n"), "Bob is not lower case"},
      {SmallWorld("account name=bob digest=c514c91e4ed341f263e458d44b3bb0a\n"), "digest is not 32 hex digits"},
      {SmallWorld("account name=bob digest=g514c91e4ed341f263e458d44b3bb0a7\n"), "digest is not 32 hex digits"},
      {SmallWorld("account name=demo digest=c514c91e4ed341f263e458d44b3bb0a7\n"), "account demo given twice"},
      {SmallWorld("chatword word=darn\nchatword word=darn\n"), "w:16: chat word darn given twice"},
      {SmallWorld("title id=1 name=A tips=a source=b\ntitle id=1 name=B tips=a source=b\n"),
       "w:16: title 1 given twice"},
      {SmallWorld("title id=1 name=Slayer_of_the_meadow tips=a source=b\n"), "is longer than 19 bytes"},
      {SmallWorld("title id=1 name=A tips=a\n"), "w:15: missing field source"},
      {SmallWorld("title id=0 name=A tips=a source=b\n"), "id 0 is outside 1..65535"},
      {SmallWorld("achievement id=1 type=1 typename=T name=A desc=d monster=9\n"), "w:15: no monster 9"},
      {SmallWorld("achievement id=1 type=1 typename=T name=A desc=d item=7\n"), "w:15: no item 7"},
      {SmallWorld("achievement id=1 type=1 typename=T name=Slayer_of_the_meadow desc=d\n"), "is longer than 19 bytes"},
      {SmallWorld("achievement id=1 type=1 typename=T name=A desc=d\nachievement id=1 type=1 typename=T name=B "
                  "desc=d\n"),
       "w:16: achievement 1 given twice"},
      {SmallWorld("family id=1 name=F leader=L notice=\"\" titles=A;B;C\n"), "w:15: family F names 3 titles, not 4"},
      {SmallWorld("family id=1 name=F leader=L titles=A;B;C;D\n"), "w:15: missing field notice"},
      {SmallWorld("family id=0 name=F leader=L notice=\"\" titles=A;B;C;D\n"), "id 0 is outside"},
      {SmallWorld("family id=1 name=F leader=L notice=\"\" titles=A;B;C;D\n"
                  "family id=2 name=F leader=M notice=\"\" titles=A;B;C;D\n"),
       "w:16: family 2 or F given twice"},
      {SmallWorld("family id=1 name=" + std::string(32, 'F') + " leader=L notice=\"\" titles=A;B;C;D\n"),
       "longer than its 31 bytes"},
      {replaced("skills=25\nrole job=1 sex=2", "skills=26\nrole job=1 sex=2"), "w:7: no skill 26"},
      {replaced("role job=3 sex=2 name=P body=8150 hp=10 mp=0 skills=25\n", ""), "no role for job 3 and sex 2"},
      {replaced("spawn=0,1", "spawn=2,1"), "w:2: spawn cell is blocked"},
      {replaced(".#~.\n", ".#~\n"), "w:4: a row of map field is not 4 of"},
      {replaced(".#~.\n", ".#x.\n"), "w:4: a row of map field is not 4 of"},
      {replaced(",,,,\nend\n", ",,,,\n....\nend\n"), "w:6: map field has more rows"},
      {replaced("end\n", ""), "w:6: map field has more rows than its height (or no end line)"},
      {small.substr(0, small.find(",,,,")), "the file ends inside the map's rows"},
      {replaced("map id=1 key=field name=\"A Field\" width=4 height=3 spawn=0,1\n....\n.#~.\n,,,,\nend\n", ""),
       "no map"},
  };
  // Each text is parsed from the start, so a fault in one case leaves nothing behind for the next.
  for (const auto& c : cases) {
    try {
      Demo::ParseDemoWorld(c.text, "w");
      // Reached when the faulty text was read without an error. It records the failure and lets
      // the loop go on to the other cases.
      ADD_FAILURE() << "read: " << c.error;
    } catch (const DemoWorldError& e) {
      // Looks for a part of the message, so the wording around it may change. An exception of
      // another type is not caught here and fails the test.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what() << "\n  wanted: " << c.error;
    }
  }
}

// Checks the proof against fixed values and not against one computed here, so a change in how it
// is made cannot go unnoticed.
TEST(DemoWorldTest, TheLoginProofIsTheDigestMixedWithTheCode) {
  const DemoWorld w = Demo::ParseDemoWorld(SmallWorld());
  // A reference into w, so w has to stay alive and unchanged while demo is used.
  const Demo::DemoAccount& demo = *w.FindAccount("demo");
  // Turns pairs of hex digits into bytes, so 7c36 becomes 0x7c and 0x36 and the 32 digits below
  // become 16 bytes. A single digit left at the end would be dropped.
  const auto bytes = [](const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
  };
  std::string code;
  // Eight rounds of 16 characters make a code of 128, well under the limit of 240, so all of it
  // counts.
  for (int i = 0; i < 8; ++i)
    code += "0123456789abcdef";
  // MD5 of the digest followed by the code, as the login window makes it;
  // a code longer than 240 bytes counts with its first 240.
  const std::vector<uint8_t> proof = bytes("7c3600b9f1900746c173fb660fc17151");
  const std::vector<uint8_t> longProof = bytes("f71e6ff758e1d37fd566b9428414560e");
  EXPECT_TRUE(Demo::DemoLoginProofMatches(demo, code, proof.data(), proof.size()));
  // Of the 300 characters the last 60 are left out, and the proof has to match all the same.
  EXPECT_TRUE(Demo::DemoLoginProofMatches(demo, std::string(300, 'x'), longProof.data(), longProof.size()));
  // One more character makes the code 129 long, still within the limit, so it counts and the old
  // proof no longer fits.
  EXPECT_FALSE(Demo::DemoLoginProofMatches(demo, code + "0", proof.data(), proof.size()));
  // A proof of 15 bytes is refused although those bytes are right; a comparison over the given
  // length alone would accept it.
  EXPECT_FALSE(Demo::DemoLoginProofMatches(demo, code, proof.data(), proof.size() - 1));
  // No proof at all must be a plain no and must not be read through the null pointer.
  EXPECT_FALSE(Demo::DemoLoginProofMatches(demo, code, nullptr, 0));
  std::vector<uint8_t> flipped = proof;
  // Flips the lowest bit of the last byte, which shows that the comparison reaches the end of the
  // proof.
  flipped[15] ^= 1;
  EXPECT_FALSE(Demo::DemoLoginProofMatches(demo, code, flipped.data(), flipped.size()));
}

} // namespace
