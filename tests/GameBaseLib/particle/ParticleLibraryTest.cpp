// The effect library over a program folder written by the tools: effects,
// emitters and particles found by name, resolved emitter records.
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"

namespace {

using GameTools::ParticleConstXml;
using GameTools::ParticleCurveXml;
using GameTools::ParticleTextXml;

class ParticleLibraryTest : public ParticleWorld {};

// Names come in the map's own order, not the order of writing, so the expected lists below are
// sorted: 12 before 1234.
std::vector<std::string> NamesOf(const auto& map) {
  std::vector<std::string> names;
  for (const auto& [name, value] : map)
    names.push_back(name);
  return names;
}

} // namespace

TEST_F(ParticleLibraryTest, FilesAreFoundByNameAndTheLaterEffectOfAnIdWins) {
  // The names 1234 and 12 start alike, so a lookup that matched only the beginning could return
  // the wrong batch.
  WriteParticle("1234", {ParticleConstXml("ResourceID", 1)});
  WriteParticle("12", {ParticleConstXml("ResourceID", 2)});
  WriteParticleFile("Particle", "notes", "<Root/>");
  WriteGameFile(folder, "Setting/ParticleEffect/Particle/readme.txt", "<Root/>");
  WriteEffect("a", "fire", {{"one", 5, 9}});
  WriteEffect("b", "fire", {{"two"}});
  // Only the first element under the root becomes an effect, so pair is found and second is not. A
  // negative Start is kept, and an End that is no number reads 0, the same as a missing one.
  WriteParticleFile("Effect", "c",
                    "<Root><E ID=\"pair\"><X ID=\"e1\" Start=\"-3\"/><Y/><Z ID=\"e2\" End=\"x\"/></E>"
                    "<E ID=\"second\"><X ID=\"e3\"/></E></Root>");
  // Files d to g add no effect, for want of an ID, an element, the right root name or readable
  // XML, and they must not disturb what the others gave.
  WriteParticleFile("Effect", "d", "<Root><E><X ID=\"e1\"/></E></Root>"); // no ID
  WriteParticleFile("Effect", "e", "<Root/>");
  WriteParticleFile("Effect", "f", "<Other><E ID=\"lost\"/></Other>");
  WriteParticleFile("Effect", "g", "\x89PNG not xml");
  Library().Load();

  EXPECT_EQ(NamesOf(Library().ParticleBatches()), (std::vector<std::string>{"12", "1234", "notes"}));
  EXPECT_EQ(Library().FindParticleBatch("1234")->Name(), "1234");
  EXPECT_EQ(Library().FindParticleBatch("12")->Params().size(), 1u);
  EXPECT_EQ(Library().FindParticleBatch("NOTES"), nullptr); // names are case-sensitive
  EXPECT_EQ(NamesOf(Library().Effects()), (std::vector<std::string>{"fire", "pair"}));
  const ParticleEffectDef* fire = Library().FindEffect("fire");
  ASSERT_TRUE(fire);
  // A repeated ID replaces the earlier effect whole; merging the two would leave both emitters,
  // one and two.
  ASSERT_EQ(fire->emitters.size(), 1u);
  EXPECT_EQ(fire->emitters[0].id, "two"); // b.xml loads after a.xml
  const ParticleEffectDef* pair = Library().FindEffect("pair");
  ASSERT_TRUE(pair);
  ASSERT_EQ(pair->emitters.size(), 2u); // the entry without ID is left out
  EXPECT_EQ(pair->emitters[0].id, "e1");
  EXPECT_EQ(pair->emitters[0].start, -3);
  EXPECT_EQ(pair->emitters[0].end, 0);
  EXPECT_EQ(pair->emitters[1].id, "e2");
  EXPECT_EQ(pair->emitters[1].start, 0);
  EXPECT_EQ(pair->emitters[1].end, 0);
  EXPECT_EQ(Library().FindEffect("second"), nullptr);
  EXPECT_EQ(Library().FindEffect("lost"), nullptr);
}

TEST_F(ParticleLibraryTest, EmitterRecordsAreResolvedOnceAndSkipRowsOfTheWrongKind) {
  WriteEmitter("full", {ParticleTextXml("EmitterObjectID", "smoke"), ParticleConstXml("PaticleMaxCount", 40),
                        ParticleConstXml("StartEmitterTime", 500), ParticleConstXml("EndEmitterTime", 1000),
                        ParticleConstXml("RandomEmitterYR", -7), ParticleConstXml("SpeedY", 12),
                        ParticleCurveXml("ParticleXSize", {{0, 8}, {10, 16}}),
                        ParticleCurveXml("RandomParticleYSize", {{3, 1}}, 5)});
  // Each row here has a kind its field cannot take: a constant for a curve and for a text, a curve
  // and a text for constants. None is converted, so SrcBlend stays at its default 1 and does not
  // become 2.
  WriteEmitter("wrong", {ParticleConstXml("ParticleXSize", 5), ParticleConstXml("EmitterObjectID", 3),
                         ParticleCurveXml("EmitterCount", {{0, 4}}), ParticleTextXml("SrcBlend", "2")});
  WriteParticle("smoke", {});
  Library().Load();

  const EmitterParams* full = Library().GetEmitterParams("full");
  ASSERT_TRUE(full);
  // The same pointer shows that the record is kept after the first call, not built again.
  EXPECT_EQ(Library().GetEmitterParams("full"), full);
  EXPECT_EQ(full->EmitterObjectID, "smoke");
  EXPECT_EQ(full->PaticleMaxCount, 40);
  EXPECT_EQ(full->StartEmitterTime, 500);
  EXPECT_EQ(full->EndEmitterTime, 1000);
  EXPECT_EQ(full->RandomEmitterYR, -7);
  EXPECT_EQ(full->SpeedY, 12);
  EXPECT_EQ(full->ParticleXSize, (ParticleCurve{{0, 8}, {10, 16}}));
  EXPECT_EQ(full->RandomParticleYSize, (ParticleCurve{{3, 1}}));
  // Rows missing from a file that has others are treated by kind: a curve stays empty, while a
  // constant such as SrcBlend takes its default.
  EXPECT_TRUE(full->ParticleYSize.empty()); // not in the file: reads 0
  EXPECT_EQ(full->SrcBlend, 1);             // not in the file: the default

  const EmitterParams* wrong = Library().GetEmitterParams("wrong");
  ASSERT_TRUE(wrong);
  EXPECT_TRUE(wrong->ParticleXSize.empty());
  EXPECT_EQ(wrong->EmitterObjectID, "");
  EXPECT_EQ(wrong->EmitterCount, 0);
  EXPECT_EQ(wrong->SrcBlend, 1);

  EXPECT_EQ(Library().GetEmitterParams("smoke"), nullptr); // a particle, not an emitter
  EXPECT_EQ(Library().GetEmitterParams("none"), nullptr);
}

TEST_F(ParticleLibraryTest, ASecondLoadEmptiesEveryMap) {
  WriteEmitter("e", {});
  WriteParticle("p", {});
  WriteEffect("x", "fx", {{"e"}});
  Library().Load();
  // This call does more than check: it makes the library resolve and keep the record of e, so the
  // second load has to drop resolved records as well as the batches behind them.
  ASSERT_TRUE(Library().GetEmitterParams("e"));
  ASSERT_TRUE(Library().FindEffect("fx"));

  // With the whole folder gone and only q written anew, anything else found after the second Load
  // can only be left over from the first. The Emitter and Effect folders are now absent, which
  // must read as empty.
  std::filesystem::remove_all(folder.System("Setting"));
  WriteParticle("q", {});
  Library().Load();
  EXPECT_EQ(Library().GetEmitterParams("e"), nullptr);
  EXPECT_EQ(Library().FindEffect("fx"), nullptr);
  EXPECT_EQ(Library().FindParticleBatch("p"), nullptr);
  EXPECT_TRUE(Library().FindParticleBatch("q"));
  EXPECT_TRUE(Library().EmitterBatches().empty());
}
