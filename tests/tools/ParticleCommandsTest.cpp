/*
 * Checks the particles listing and the random command, both run inside the test process with their
 * output captured. The particles test builds a small library of effect, emitter and particle files
 * in a temporary program folder and compares the whole listing, defaults included. The random test
 * needs no files: a fixed tick makes the draws repeatable.
 */
#include "tools/ParticleCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestProgramFolder.h"
#include "tools/ParticleFileWriter.h"
#include "tools/RandomCommand.h"

namespace {

class ParticleCommands : public testing::Test {
protected:
  // The stream is a temporary, closed at the end of its statement, so the text is on disk before a
  // command reads it.
  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = folder.System(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // The two commands have separate entry points with the same parameters, so the function to run
  // is passed in. Each call replaces listing and errors.
  template <class Run>
  int Capture(Run run, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = run(args, out, err);
    listing = out.str();
    errors = err.str();
    return status;
  }

  TestProgramFolder folder;
  std::string listing, errors;
};

} // namespace

TEST_F(ParticleCommands, ParticlesListsTheLibraryInNameOrder) {
  using namespace GameTools;
  // Written before a.xml yet listed after it, which shows that the output is sorted. The effect's
  // name comes from its content (fire), not from the file name b. An entry {"smoke", -5, 7} prints
  // as smoke@-5:7.
  Write("Setting/ParticleEffect/Effect/b.xml", ParticleEffectXml("fire", {{"sparks", 0, 500}, {"smoke", -5, 7}}));
  Write("Setting/ParticleEffect/Effect/a.xml", ParticleEffectXml("aura", {}));
  // Emitters and particles are listed by file name. The properties come out sorted, so
  // ParticleXSize precedes SrcBlend although it is written after it; the curve {0, 4}, {10, -8}
  // prints as 0:4,10:-8.
  Write("Setting/ParticleEffect/Emitter/sparks.xml",
        ParticleBatchXml("Emitter", {ParticleTextXml("EmitterObjectID", "dot"), ParticleConstXml("SrcBlend", 2),
                                     ParticleCurveXml("ParticleXSize", {{0, 4}, {10, -8}})}));
  // An empty root element makes every value in the particle's line a default.
  Write("Setting/ParticleEffect/Particle/dot.xml", "<Root/>");
  const std::string program = folder.System().string();
  ASSERT_EQ(Capture(RunParticleCommandTo, {"particles", program}), 0) << errors;
  EXPECT_EQ(listing,
            "effect aura\n"
            "effect fire sparks@0:500 smoke@-5:7\n"
            "emitter sparks EmitterObjectID=dot ParticleXSize=0:4,10:-8 SrcBlend=2\n"
            "particle dot Alpha=1:100 ParticleAliveTime=1000 ParticleCirSpeedChange=1:100 ParticleColorB=1:100 "
            "ParticleColorG=1:100 ParticleColorR=1:100 ParticleRandomAliveTime=0 "
            "ParticleSpeedChange=1:100 ParticleXOffsetChange=1:0 ParticleXSizeChange=1:100 "
            "ParticleYOffsetChange=1:0 ParticleYSizeChange=1:100 ResourceID=1095200100\n");
  EXPECT_EQ(Capture(RunParticleCommandTo, {"particles", program + "/none"}), 2);
  EXPECT_NE(errors.find("no such folder"), std::string::npos);
  EXPECT_EQ(Capture(RunParticleCommandTo, {"other"}), -1);
}

// The last argument, 4, gives four lines. A negative tick is refused with 2 instead of wrapping
// round to a large one.
TEST_F(ParticleCommands, RandomDrawsFromTheGivenTick) {
  ASSERT_EQ(Capture(GameTools::RunRandomCommandTo, {"random", "12345", "5", "4"}), 0) << errors;
  EXPECT_EQ(listing, "-2\n-3\n-1\n-1\n");
  EXPECT_EQ(Capture(GameTools::RunRandomCommandTo, {"random", "-1", "5", "4"}), 2);
  EXPECT_EQ(Capture(GameTools::RunRandomCommandTo, {"random", "1"}), 2);
}
