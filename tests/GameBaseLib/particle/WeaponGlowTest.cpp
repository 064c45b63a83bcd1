// The weapon glow table and the ".wea" files, and the glow source that
// gives weapon parts their effects from the table and the library.
#include <gtest/gtest.h>

#include "GameBaseLib/AvatarPartCL.h"
#include "GameBaseLib/particle/ParticleEffect.h"
#include "GameBaseLib/particle/WeaponGlowSource.h"
#include "GameBaseLib/particle/WeaponMagicSet.h"
#include "ParticleTestSupport.h"
#include "Platform/Window/MessageBox.h"

namespace {

using GameTools::WeaFileBytes;

// Writes glow tables and ".wea" files into the test's folder, loads them through a WeaponMagicSet
// and checks what it holds. The last test carries the data further: a WeaponGlowSource over the
// set is installed as an avatar service, and weapon parts then take their effects from it. Files
// must be written before Load, and the particle library loaded before a part asks for an effect.
// Message boxes are caught in a list, so a test can check both what was said and that nothing was.
class WeaponGlowTest : public ParticleWorld {
protected:
  void SetUp() override {
    ParticleWorld::SetUp();
    Wnd::SetMessageBoxSink([this](std::string_view text, std::string_view caption) {
      boxes.push_back(std::string(caption) + ": " + std::string(text));
    });
  }
  // The sink holds this fixture's pointer, and the installed service may point to a source that
  // was a local of the test body and is gone by now. Both are dropped before the base class tears
  // down the rest.
  void TearDown() override {
    Wnd::ClearMessageBoxSink();
    InstallAvatarServices({});
    ParticleWorld::TearDown();
  }
  std::string Resource2() { return folder.Path() + "\\resource2"; }
  void WriteTable(const std::vector<WeaponGlowRecord>& records) {
    WriteGameFile(folder, "resource2/weapmagicset.xml", GameTools::WeaponGlowTableXml(records));
  }
  void WriteWea(int i, const std::vector<uint8_t>& bytes) {
    WriteGameFile(folder, "resource2/image0" + std::to_string(i) + ".wea", std::string(bytes.begin(), bytes.end()));
  }
  // The four particle names are filled in whatever the counts are, so in these rows a count of 0
  // alone decides that a place has no glow.
  static WeaponGlowRecord Row(std::string name, int32_t id, int32_t head, int32_t tail, int32_t convex,
                              int32_t centre) {
    WeaponGlowRecord r;
    r.elementName = std::move(name);
    r.weaponId = id;
    r.headPointNum = head;
    r.tailPointNum = tail;
    r.convexPointNum = convex;
    r.centerPointNum = centre;
    r.headParticle = "head";
    r.tailParticle = "tail";
    r.convexParticle = "convex";
    r.centerParticle = "centre";
    return r;
  }

  std::vector<std::string> boxes;
};

} // namespace

TEST_F(WeaponGlowTest, NamesCarryTheirLevelAndTheLaterWeaponIdWins) {
  WeaponGlowRecord first = Row("Weapon0012", 7001, 1, 0, 0, 0); // 10 characters, ends in 2
  first.bladeHalo = 3;
  first.tailHalo = -4;
  WriteTable({first, Row("Weapon01", 7002, 0, 0, 0, 0), Row("Sword1234", 7003, 0, 0, 0, 0),
              Row("Later5678", 7003, 2, 0, 0, 0)});
  WeaponMagicSet set;
  EXPECT_EQ(set.GetTable(), nullptr);
  set.Load(Resource2());
  ASSERT_TRUE(set.GetTable());
  const WeaponGlowRecord* r = set.GetTable()->Find(7001);
  ASSERT_TRUE(r);
  // The last digit is split off as the level: "Weapon0012" gives "Weapon001" and 2, and the nine
  // characters of "Later5678" give "Later567" and 8. The eight characters of "Weapon01" stay whole
  // at level 0, although they end in a digit too.
  EXPECT_EQ(r->elementName, "Weapon001");
  EXPECT_EQ(r->level, 2);
  EXPECT_EQ(r->bladeHalo, 3);
  EXPECT_EQ(r->tailHalo, -4);
  EXPECT_EQ(r->headParticle, "head");
  ASSERT_TRUE(set.GetTable()->Find(7002));
  EXPECT_EQ(set.GetTable()->Find(7002)->elementName, "Weapon01");
  EXPECT_EQ(set.GetTable()->Find(7002)->level, 0);
  ASSERT_TRUE(set.GetTable()->Find(7003));
  EXPECT_EQ(set.GetTable()->Find(7003)->elementName, "Later567");
  EXPECT_EQ(set.GetTable()->Find(7003)->level, 8);
  EXPECT_EQ(set.GetTable()->Find(7004), nullptr);
  EXPECT_TRUE(boxes.empty()); // no ".wea" files: nothing said

  // A second Load keeps the table it has.
  WriteTable({Row("Other", 9, 1, 1, 1, 1)});
  set.Load(Resource2());
  EXPECT_TRUE(set.GetTable()->Find(7001));
  EXPECT_EQ(set.GetTable()->Find(9), nullptr);

  // A table that does not parse leaves an empty one.
  WriteGameFile(folder, "resource2/weapmagicset.xml", "<Set><Broken></Set>");
  WeaponMagicSet broken;
  broken.Load(Resource2());
  // A failed parse still leaves a table object, unlike the null pointer seen before the first
  // Load.
  ASSERT_TRUE(broken.GetTable());
  EXPECT_TRUE(broken.GetTable()->Records().empty());
}

TEST_F(WeaponGlowTest, WeaFilesAreKeptSkippedWhenCutShortAndAWrongVersionIsSaid) {
  const std::vector<uint8_t> two(16, 0xAB);
  // An entry takes 8 bytes, so these 16 bytes match the count of 2.
  WriteWea(1, WeaFileBytes(1, 2, two));
  WriteWea(2, WeaFileBytes(2, 1, {1, 2, 3, 4, 5, 6, 7, 8})); // read all the same
  // Three entries would need 24 bytes and only 16 follow.
  WriteWea(3, WeaFileBytes(1, 3, two));                      // counts past the end
  // 0x20000000 entries of 8 bytes make 2 to the power of 32, which is 0 in 32 bits and would seem
  // to fit the empty rest of the file.
  WriteWea(4, WeaFileBytes(1, 0x20000000u, {}));             // a count that would wrap
  WeaponMagicSet set;
  set.Load(Resource2());
  ASSERT_TRUE(set.GetWeaFile(1));
  EXPECT_EQ(set.GetWeaFile(1)->count, 2u);
  EXPECT_EQ(set.GetWeaFile(1)->entries, two);
  ASSERT_TRUE(set.GetWeaFile(2));
  EXPECT_EQ(set.GetWeaFile(2)->version, 2u);
  EXPECT_EQ(set.GetWeaFile(2)->entries, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(set.GetWeaFile(3), nullptr);
  EXPECT_EQ(set.GetWeaFile(4), nullptr);
  EXPECT_EQ(set.GetWeaFile(0), nullptr);
  // Only the file of version 2 brings up a box. The two with bad counts are dropped without a
  // word.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Warnning: 文件版本号不对"}));

  // Read again on the next Load; a file cut below its header is skipped.
  WriteWea(1, WeaFileBytes(1, 0, {}));
  WriteWea(2, {1, 0, 0});
  boxes.clear();
  set.Load(Resource2());
  // A count of 0 is valid, so this file replaces the earlier one with its two entries, while the
  // cut file 2 replaces nothing.
  EXPECT_EQ(set.GetWeaFile(1)->count, 0u);
  EXPECT_EQ(set.GetWeaFile(2)->version, 2u); // the earlier read stays
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(ParseWeaFile(std::vector<uint8_t>(7, 0)));
}

TEST_F(WeaponGlowTest, WeaponPartsGetTheEffectsOfTheirRowThroughTheSource) {
  for (const char* name : {"head", "tail", "convex", "centre"})
    WriteEffect(name, name, {{"e"}});
  // The four effects share emitter "e", which in turn names particle "p". All of them have to be
  // on disk before the library loads.
  WriteEmitter("e", {GameTools::ParticleTextXml("EmitterObjectID", "p")});
  WriteParticle("p", {});
  Library().Load();
  WeaponGlowRecord unknown = Row("Unknown", 5003, 1, 1, 1, 1);
  unknown.headParticle = "nothing";
  WriteTable({Row("All", 5001, 1, -1, 2, 3), Row("None", 5002, 0, 0, 0, 0), unknown});
  WeaponMagicSet set;
  set.Load(Resource2());
  WeaponGlowSource source(&set);

  // Gives one flag for each attachment slot. The cast yields null for an empty slot as well as for
  // another kind of attachment, so both read as false.
  auto effects = [](const AvatarPartCL& part) {
    std::vector<bool> out;
    for (int i = 0; i < AvatarPartCL::kAttachments; ++i)
      out.push_back(dynamic_cast<ParticleEffect*>(part.GetAttachment(i).get()) != nullptr);
    return out;
  };
  // Without a source no part glows.
  RDSmartPtr<AvatarPartCL> bare(new AvatarPartCL(5001, &canvas));
  bare->SetGlowLevel(0);
  EXPECT_EQ(effects(*bare), (std::vector<bool>{false, false, false, false}));

  InstallAvatarServices({nullptr, &source});
  RDSmartPtr<AvatarPartCL> part(new AvatarPartCL(0, &canvas));
  // The row is found under the id plus the glow level: 5000 with level 1 takes row 5001, and below
  // 5002 with level 0 takes row 5002.
  part->SetId(5000);
  part->SetGlowLevel(1); // row 5001: all four counts nonzero (-1 counts)
  EXPECT_EQ(effects(*part), (std::vector<bool>{true, true, true, true}));
  auto* head = dynamic_cast<ParticleEffect*>(part->GetAttachment(0).get());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->Emitters().size(), 1u);
  part->Clear();
  EXPECT_EQ(effects(*part), (std::vector<bool>{false, false, false, false}));

  part->SetId(5002);
  part->SetGlowLevel(0);
  EXPECT_EQ(effects(*part), (std::vector<bool>{false, false, false, false}));
  // SetId alone renews the effects; the level stays 0 from the call before. The missing effect
  // leaves only its own slot empty, and the other three are still filled.
  part->SetId(5003); // a name the library lacks adds nothing
  EXPECT_EQ(effects(*part), (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(source.FindGlow(5001)->tailPointNum, -1);
  EXPECT_EQ(WeaponGlowSource(&set).CreateEffect("nothing"), nullptr);
  // A set that was never loaded has no table, and the lookup answers null for it.
  WeaponMagicSet unloaded;
  EXPECT_EQ(WeaponGlowSource(&unloaded).FindGlow(5001), nullptr);
}
