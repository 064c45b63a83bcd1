// The heads-up display in the built Game program, opened alone by the
// headless driver at 1024 x 768: a picture of each layout, every panel's
// background where the panel stands, the simple layout reached by its
// button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Platform/Os/ChildProcess.h"
#include "Platform/Render/ImageDecode.h"
#include "tools/GameWindowLayouts.h"
#include "tools/ShellFolder.h"

namespace {

namespace fs = std::filesystem;

std::string HudReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct HudShot {
  std::vector<uint32_t> argb;
  uint32_t width = 0, height = 0;
  bool Load(const fs::path& png) {
    const std::string bytes = HudReadAll(png);
    return Gfx::DecodeImage(bytes.data(), bytes.size(), argb, width, height);
  }
  uint32_t At(int32_t x, int32_t y) const { return argb[size_t(y) * width + size_t(x)]; }
};

// The fill colour of a panel picture, as the game folder has it.
uint32_t FillOf(uint32_t id) {
  static const std::map<uint32_t, uint32_t> fills = [] {
    std::map<uint32_t, uint32_t> out;
    for (const GameTools::GuiImage& image : GameTools::GameWindowImages())
      if (image.picture.width > 2 && image.picture.height > 2)
        out[image.id] = image.picture.argb[size_t(image.picture.width) + 1];
    return out;
  }();
  const auto it = fills.find(id);
  return it == fills.end() ? 0 : it->second;
}

bool Near(uint32_t a, uint32_t b) {
  for (const int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 8)
      return false;
  return true;
}

class HudProgram : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "hud-program";
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    setenv("GAME_USER_DIR", (root_ / "user").c_str(), 1);
    setenv("GAME_SHOT_DIR", root_.c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"GAME_INPUT_SCRIPT", "GAME_SHOT_DIR", "GAME_USER_DIR"})
      unsetenv(name);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Run(const std::string& script) {
    const fs::path folder = root_ / "game";
    GameTools::WriteShellFolder(folder.string(), GameTools::ShellFolderOptions{});
    std::error_code ec;
    fs::create_hard_link(GAME_PROGRAM_PATH, folder / "Game", ec);
    if (ec)
      fs::copy_file(GAME_PROGRAM_PATH, folder / "Game", fs::copy_options::overwrite_existing);
    std::ofstream(root_ / "run.script", std::ios::binary) << script;
    setenv("GAME_INPUT_SCRIPT", (root_ / "run.script").c_str(), 1);
    Os::ChildProcess game;
    EXPECT_TRUE(game.Start({(folder / "Game").string()}, (root_ / "out").string(), (root_ / "err").string()));
    ended_ = game.Wait(120000);
    if (!ended_)
      game.Stop(10000);
    exitCode_ = game.ExitCode();
    return HudReadAll(root_ / "out");
  }

  fs::path root_;
  bool ended_ = false;
  int exitCode_ = -1;
};

struct Spot {
  const char* panel;
  int32_t x, y;
  uint32_t picture;
  bool traditional; // drawn there in the traditional layout
  bool simple;      // and in the simple one
};

TEST_F(HudProgram, BothLayoutsDrawEveryPanelWhereItStands) {
  const std::string out =
      Run("expect PKNotic 20000\n"
          "open GameMainInterface\n"
          // The panels' pictures arrive from their packs meanwhile.
          "wait 8000\n"
          "shot HudTraditional\n"
          "wait 200\n"
          "click GameMainInterface\\HideBtn\n"
          "wait 2000\n"
          "shot HudSimple\n"
          "wait 200\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << HudReadAll(root_ / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  HudShot traditional, simple;
  ASSERT_TRUE(traditional.Load(root_ / "HudTraditional.png")) << out;
  ASSERT_TRUE(simple.Load(root_ / "HudSimple.png")) << out;
  ASSERT_EQ(traditional.width, 1024u);
  ASSERT_EQ(traditional.height, 768u);
  // A point of each panel that no later panel covers.
  const Spot spots[] = {
      {"LittleMap", 900, 90, 1991000060, true, true},
      {"TaskWindow", 940, 280, 1991000070, true, true},
      {"SysMsgWindow", 260, 200, 1991000080, true, true},
      {"ActAnnRollWindow", 600, 140, 1991000090, true, true},
      {"AnnPlayWnd", 850, 450, 1991000100, true, true},
      {"SpeakerWindow", 300, 510, 1991000120, true, true},
      {"PlayerHeaderInfo", 100, 50, 1991000000, true, true},
      {"DefendIcon", 246, 26, 1991000010, true, true},
      {"BubbleTooltips", 900, 640, 1991000130, true, true},
      {"EquimentNoticWindow", 190, 140, 1991000140, true, true},
      {"GameMainBar", 900, 740, 1991000030, true, false},
      {"LittleGameMainBar", 1008, 600, 1991000040, false, true},
      {"ChatWindow", 640, 700, 1991000020, true, false},
      {"ChatWindow at the bottom left", 7, 741, 1991000020, false, true},
      {"SkillBar", 500, 608, 1991000050, true, false},
      {"SkillBar's left decoration", 289, 608, 1991000052, true, false},
      {"SkillBar at the bottom", 500, 748, 1991000050, false, true},
      {"SkillBar's hidden decoration", 289, 748, 1991000052, false, false},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.panel);
    ASSERT_NE(FillOf(s.picture), 0u);
    EXPECT_EQ(Near(traditional.At(s.x, s.y), FillOf(s.picture)), s.traditional)
        << std::hex << traditional.At(s.x, s.y) << " " << FillOf(s.picture);
    EXPECT_EQ(Near(simple.At(s.x, s.y), FillOf(s.picture)), s.simple)
        << std::hex << simple.At(s.x, s.y) << " " << FillOf(s.picture);
  }
}

} // namespace
