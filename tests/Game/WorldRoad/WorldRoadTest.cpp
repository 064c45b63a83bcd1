// The built Game program in the shell folder's world, driven by the headless
// driver against a scripted test gate: through the login and the role
// selection into the town, then a fight (a click on the wolf, the gate's
// answers, the number over it, its death and fade) and the items and NPC
// talk (a potion on the player's cell picked up into the bag, a click on
// the elder answered with its dialogue). One start of the program per road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Os/ChildProcess.h"
#include "Platform/Render/ImageDecode.h"
#include "tests/TestPaths.h"
#include "tools/ShellFolder.h"
#include "tools/ShellWorld.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

namespace fs = std::filesystem;
using World = GameTools::ShellWorldIds;

const std::string kSelf = "5";
const std::string kWolf = std::to_string((uint64_t(2) << 60) | 1);
const std::string kElder = std::to_string((uint64_t(3) << 60) | 1);
const std::string kGroundPotion = std::to_string((uint64_t(4) << 60) | 1);
// The potion once in the bag: an item instance id.
const std::string kBagPotion = std::to_string((uint64_t(5) << 60) | 77);
// "<@Shop 1*12*Buy>", the elder's dialogue text.
constexpr const char* kShopLinkHex = "3c4053686f7020312a31322a4275793e";

std::string ReadRoad(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The gate's part for the server selection, then the game connection's
// first rules (keep-alives answered) and the login up to the role list.
std::string GateLogin(const std::string& rules) {
  return "send 1:12 f1=4 f2=x52346e64\n"
         "on 3:204 send 3:254\n"
         "---\n"
         "on 3:204 send 3:254\n" +
         rules +
         "send 1:12 f1=4 f2=x52346e64\n"
         "expect 1:0 60000\n"
         "send 1:1 f1=4242 f2=0\n"
         "send 1:10 f1=0 f3=1 f4=" +
         kSelf + " f5[0].f1=" + kSelf + " f5[0].f2=\"Hero\" f5[0].f4=11 f5[0].f6=1 f5[0].f9=1\n";
}

// The entry into the town on the role's answer to the selection: the
// local player on the entry cell.
std::string GateEntry() {
  return "expect 3:0 120000\n"
         "send 3:1 f1=0 f2=" +
         kSelf +
         " f4=0\n"
         "send 3:6 f2=\"town\" f3=" +
         std::to_string(World::kEntryX) + " f4=" + std::to_string(World::kEntryY) + "\nsend 3:11 f1=" + kSelf +
         " f2=\"Hero\" f3=1 f8=" + std::to_string(World::kEntryX) + " f9=" + std::to_string(World::kEntryY) +
         " f10=4 f13=60000 f25=440\n";
}

// The driver through the notice, the server selection, the login and the
// role selection, until the town is entered.
const std::string kDriverLogin =
    "expect PKNotic 30000\n"
    "click PKNotic\\Btn\n"
    "gone PKNotic\n"
    "wait 100\n"
    "click ServerSelect\\ServerBtn0\n"
    "gone ServerSelect 30000\n"
    "expect LoginGUI 30000\n"
    "wait 500\n"
    "type UserA\n"
    "click LoginGUI\\LoginPassWord\n"
    "type pass1\n"
    "key ENTER\n"
    "gone LoginGUI 30000\n"
    "expect SelectRole 30000\n"
    "gone SelectRole\\ProgressBarBox 60000\n"
    "wait 1000\n"
    "click SelectRole\\EnterGame\n"
    "gone SelectRole 30000\n"
    // The map's fade-in passes.
    "wait 3000\n";

// A picture the driver saved.
struct RoadShot {
  std::vector<uint32_t> argb;
  uint32_t width = 0, height = 0;
  bool Load(const fs::path& png) {
    const std::string bytes = ReadRoad(png);
    return Gfx::DecodeImage(bytes.data(), bytes.size(), argb, width, height);
  }
  // Pixels of the hit numbers' colour in the rectangle, as drawn over the
  // ground while they fade (red and blue strong, green all but gone).
  int HurtPixelsIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
    int n = 0;
    for (uint32_t y = y0; y < std::min(y1, height); ++y)
      for (uint32_t x = x0; x < std::min(x1, width); ++x) {
        const uint32_t p = argb[size_t(y) * width + x];
        n += (p >> 16 & 0xFF) > 0x80 && (p >> 8 & 0xFF) < 0x30 && (p & 0xFF) > 0x80;
      }
    return n;
  }
};

class WorldRoad : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ =
        fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / ("world-road-" + std::string(info->name()));
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    setenv("GAME_USER_DIR", (root_ / "user").c_str(), 1);
    setenv("GAME_SHOT_DIR", root_.c_str(), 1);
  }
  void TearDown() override {
    gate_.reset();
    for (const char* name : {"GAME_INPUT_SCRIPT", "GAME_SHOT_DIR", "GAME_USER_DIR"})
      unsetenv(name);
  }
  // Runs the world folder against the gate with the driver's script; the
  // program's output.
  std::string Run(const std::string& gateScript, const std::string& driverScript) {
    std::string error;
    const auto script = GameTools::ParseGateScript(gateScript, &error);
    EXPECT_TRUE(script.has_value()) << error;
    if (!script)
      return {};
    GameTools::TestGate::Options gateOptions;
    gateOptions.dump = dumpPayloads_;
    gate_ = std::make_unique<GameTools::TestGate>(gateOptions, *script);
    EXPECT_TRUE(gate_->Start());
    GameTools::ShellFolderOptions folderOptions;
    folderOptions.world = true;
    folderOptions.servers = {"A|127.0.0.1|" + std::to_string(gate_->Port()) + "|1"};
    const fs::path folder = root_ / "game";
    GameTools::WriteShellFolder(folder.string(), folderOptions);
    std::error_code ec;
    fs::create_hard_link(GAME_PROGRAM_PATH, folder / "Game", ec);
    if (ec)
      fs::copy_file(GAME_PROGRAM_PATH, folder / "Game", fs::copy_options::overwrite_existing);
    std::ofstream(root_ / "run.script", std::ios::binary) << driverScript;
    setenv("GAME_INPUT_SCRIPT", (root_ / "run.script").c_str(), 1);
    Os::ChildProcess game;
    EXPECT_TRUE(game.Start({(folder / "Game").string()}, (root_ / "out").string(), (root_ / "err").string()));
    ended_ = game.Wait(300000);
    if (!ended_)
      game.Stop(10000);
    exitCode_ = game.ExitCode();
    return ReadRoad(root_ / "out");
  }
  // The frames of the game connection with that message, each from its
  // first field on.
  std::vector<std::vector<uint8_t>> FieldsOf(uint16_t module, uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : gate_->Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == module && (f.bytes[6] | f.bytes[7] << 8) == id)
        out.emplace_back(f.bytes.begin() + 8, f.bytes.end());
    return out;
  }
  bool GatePrinted(const std::string& line) const {
    for (const std::string& printed : gate_->Lines())
      if (printed == line)
        return true;
    return false;
  }
  // The program's lines that start with the text, in order.
  static std::vector<std::string> LinesStarting(const std::string& out, const std::string& start) {
    std::vector<std::string> lines;
    std::stringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(start, 0) == 0)
        lines.push_back(line);
    return lines;
  }
  static uint64_t Field(const std::vector<uint8_t>& fields, size_t at, size_t bytes) {
    uint64_t v = 0;
    for (size_t i = 0; i < bytes && at + i < fields.size(); ++i)
      v |= uint64_t(fields[at + i]) << (8 * i);
    return v;
  }

  fs::path root_;
  std::unique_ptr<GameTools::TestGate> gate_;
  bool ended_ = false;
  int exitCode_ = -1;
  // The gate prints each received frame's payload.
  bool dumpPayloads_ = false;
};

// The wolf stands beside the player. Its click sends the plain attack; the
// gate answers as a server does: the spell's answer with its serial and the
// spell seen. The damage (120) and the removal follow when the driver asks
// for them (requests the gate answers with them), the death once the
// pictures of the blow are taken; the driver waits for what each step
// shows (the number over the wolf, its death, its fade, its leaving) rather
// than for a time, so that a loaded machine changes only how long it takes.
// The number shows over the wolf; dead, the wolf stays through its removal
// while it fades, and is gone afterwards.
TEST_F(WorldRoad, AClickedMonsterIsHitShowsItsDamageDiesAndFadesAfterItsRemoval) {
  const std::string wolfCellX = std::to_string(World::kEntryX + 1), wolfCellY = std::to_string(World::kEntryY);
  const std::string rules =
      "on 3:17 send 3:19 f1=0 f2=1 f3=$f2 f4=$f3 f5=$f4\n"
      "on 3:77 send 3:78 f1=$f1 f2=0 f4=$f4; send 3:79 f1=" +
      kSelf +
      " f2=$f1 f3=$f2 f4=$f3 f5=1 f6=x0100000000000020\n"
      "on 3:119 send 3:80 f1=" +
      kSelf + " f2=" + std::to_string(World::kPlainAttack) + " f3=" + kWolf +
      " f4=0 f6=-120 f7=0\n"
      "on 3:108 send 3:15 f1=$f1\n";
  const std::string driver = kDriverLogin + "click-role " + kWolf +
                             "\n"
                             "wait 500\n"
                             "send 3:119 f1=\"damage\"\n"
                             "hurt " +
                             kWolf +
                             " 30000 120\n"
                             // The clock held as soon as the number shows,
                             // while its pictures are taken: it stands where
                             // it first showed, however long its pictures
                             // take to load and the draw thread lags on a
                             // loaded machine.
                             "clock hold\n"
                             "settle\n"
                             "shot hit0\n"
                             "shot hit1\n"
                             "clock run\n"
                             "recv 3:23 f1=" +
                             kWolf + " f2=" + kSelf +
                             " f3=\"Hero\"\n"
                             "dead " +
                             kWolf +
                             " 30000\n"
                             "fallen " +
                             kWolf +
                             " 30000\n"
                             "scene\n"
                             "send 3:108 f1=" +
                             kWolf +
                             "\n"
                             "fading " +
                             kWolf +
                             " 30000\n"
                             "scene\n"
                             "left " +
                             kWolf +
                             " 30000\n"
                             "scene\n"
                             "quit\n";
  const std::string out =
      Run(GateLogin(rules) + GateEntry() + "send 3:12 f1=" + kWolf + " f2=" + std::to_string(World::kWolf) +
              " f3=" + wolfCellX + " f4=" + wolfCellY + " f5=6 f6=100 f7=100 f10=440\n",
          driver);
  ASSERT_TRUE(ended_) << out;
  EXPECT_EQ(exitCode_, 0) << out << ReadRoad(root_ / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;

  // The plain attack on the wolf's cell; the target id stays 0. (The
  // player swings on while the wolf lives; the gate answers each swing.)
  const auto attacks = FieldsOf(3, 77);
  ASSERT_FALSE(attacks.empty()) << out;
  ASSERT_EQ(attacks[0].size(), 16u);
  EXPECT_EQ(Field(attacks[0], 0, 2), uint64_t(World::kPlainAttack));
  EXPECT_EQ(Field(attacks[0], 2, 2), uint64_t(World::kEntryX + 1));
  EXPECT_EQ(Field(attacks[0], 4, 2), uint64_t(World::kEntryY));
  EXPECT_EQ(Field(attacks[0], 8, 8), 0u);

  // The number shows over the wolf (drawn from the world's number
  // pictures): both pictures, of frames drawn after it showed, have it
  // there, and none elsewhere. The wolf stands one cell right of the centre
  // of the screen.
  for (int i = 0; i < 2; ++i) {
    RoadShot shot;
    ASSERT_TRUE(shot.Load(root_ / ("hit" + std::to_string(i) + ".png"))) << i;
    ASSERT_EQ(shot.width, 1024u);
    const int over = shot.HurtPixelsIn(540, 0, 620, 300);
    EXPECT_EQ(shot.HurtPixelsIn(0, 0, 1024, 768), over) << i;
    EXPECT_GT(over, 100) << i;
  }

  // Dead and still there before its removal and while it fades; gone once
  // faded.
  const std::vector<std::string> scenes = LinesStarting(out, "scene ");
  ASSERT_EQ(scenes.size(), 3u) << out;
  const std::string town = "scene map=town self=5 name=Hero cell=10,12 players=0 ";
  EXPECT_EQ(scenes[0], town + "monsters=1 npcs=0 items=0 dead=1");
  EXPECT_EQ(scenes[1], town + "monsters=1 npcs=0 items=0 dead=1");
  EXPECT_EQ(scenes[2], town + "monsters=0 npcs=0 items=0 dead=0");
}

// A potion falls on the player's cell: the automatic pick-up asks for it
// (within its second; the gate waits half a minute, for a loaded machine),
// the gate gives it (into the bag's first cell) and takes it off the
// ground, and the bag holds it after the frame's refresh. A
// click on the elder selects it; the gate's dialogue opens the dialogue
// window with its text and reaches the scripts' event 60 with the elder's
// key name.
TEST_F(WorldRoad, APotionOnTheCellIsPickedUpIntoTheBagAndTheElderAnswersItsClick) {
  const std::string rules = "on 3:45 send 3:33 f1.f1=" + kBagPotion + " f1.f2=" + std::to_string(World::kPotion) +
                            " f1.f3=\"Potion\" f1.f4=" + kSelf + " f1.f5=22 f1.f6=1; send 3:15 f1=" + kGroundPotion +
                            "\n"
                            "on 3:132 send 3:134 f3=$f1 f4=16 f5=x" +
                            kShopLinkHex + " f6=0\n";
  const std::string entry = GateEntry() + "send 3:14 f1=" + kElder + " f2=" + std::to_string(World::kElder) +
                            " f3=8 f4=10 f5=4 f6=\"Elder\"\n"
                            // The player stands idle a while, then the potion falls.
                            "delay 3000\n"
                            "send 3:13 f1=" +
                            kGroundPotion + " f2=" + std::to_string(World::kPotion) +
                            " f3=" + std::to_string(World::kEntryX) + " f4=" + std::to_string(World::kEntryY) +
                            "\n"
                            "expect 3:45 30000\n";
  const std::string out = Run(GateLogin(rules) + entry, kDriverLogin +
                                                            "scene\n"
                                                            "bag-cell 0 " +
                                                            std::to_string(World::kPotion) +
                                                            " 60000\n"
                                                            // The ground's removal came with it.
                                                            "frames 5\n"
                                                            "scene\n"
                                                            "bag\n"
                                                            "click-role " +
                                                            kElder +
                                                            "\n"
                                                            "expect NpcTalk 60000\n"
                                                            "settle\n"
                                                            "windows\n"
                                                            "quit\n");
  ASSERT_TRUE(ended_) << out;
  EXPECT_EQ(exitCode_, 0) << out << ReadRoad(root_ / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;

  // Picked up in time, once; on the ground before, in the bag after.
  EXPECT_FALSE(GatePrinted("expect 3:45 timed out"));
  EXPECT_EQ(FieldsOf(3, 45).size(), 1u);
  const std::vector<std::string> scenes = LinesStarting(out, "scene ");
  ASSERT_EQ(scenes.size(), 2u) << out;
  EXPECT_EQ(scenes[1], "scene map=town self=5 name=Hero cell=10,12 players=0 monsters=0 npcs=1 items=0 dead=0");
  EXPECT_EQ(LinesStarting(out, "bag"), std::vector<std::string>{"bag 0=" + std::to_string(World::kPotion) + "x1"});

  // The elder selected by its id; its dialogue in the window and the event.
  const auto selections = FieldsOf(3, 132);
  ASSERT_EQ(selections.size(), 1u) << out;
  EXPECT_EQ(std::to_string(Field(selections[0], 0, 8)), kElder);
  EXPECT_NE(out.find("window NpcTalk\\NpcTalkText "), std::string::npos) << out;
  EXPECT_NE(out.find("lua-event 60 [1]=\"elder\" [2]=\"" + kElder + "\" [3]=\"<@Shop 1*12*Buy>\"\n"), std::string::npos)
      << out;
}

// The chat centre invites the player into a family: the question box opens
// in the town, its OK button answers the invitation with its id and a yes.
TEST_F(WorldRoad, AFamilyInvitationIsAcceptedByTheBoxsOkButton) {
  dumpPayloads_ = true;
  const std::string driver = kDriverLogin +
                             "expect MessageBox 30000\n"
                             "click MessageBox\\MessageBox_OK\n"
                             "gone MessageBox 30000\n"
                             "wait 500\n"
                             "quit\n";
  const std::string out = Run(GateLogin("") + GateEntry() + "send 2:24 f1=7 f2=\"Oak\"\nexpect 2:25 60000\n", driver);
  ASSERT_TRUE(ended_) << out;
  EXPECT_EQ(exitCode_, 0) << out << ReadRoad(root_ / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  const std::vector<std::string>& lines = gate_->Lines();
  const auto answer = std::find(lines.begin(), lines.end(), "recv 2:25 17");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "recv 2:25 17"), 1) << out;
  ASSERT_NE(answer, lines.end()) << out;
  ASSERT_NE(answer + 1, lines.end());
  // The invitation id (u64 7), then accept 1.
  EXPECT_EQ(*(answer + 1), "payload 070000000000000001");
}

} // namespace
