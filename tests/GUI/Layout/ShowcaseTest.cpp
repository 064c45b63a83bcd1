// gui-shot on the real GL canvas (Mesa under SDL's offscreen driver): the
// showcase window at 1024 x 768, saved as GuiShowcase.png beside the test
// program, decoded again and looked at where the showcase puts its
// controls; a layout file of one's own; the command's usage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/UIWndProperty.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/ImageDecode.h"
#include "Platform/Window/MainWindow.h"
#include "TestProgramFolder.h"
#include "tools/CommandLine.h"
#include "tools/GuiImagesWriter.h"
#include "tools/GuiShot.h"
#include "tools/LayoutWriter.h"

namespace {

class ShotVideoEnvironment : public ::testing::Environment {
public:
  void TearDown() override { Wnd::ShutdownVideo(); }
};
const auto* const g_shotEnvironment = ::testing::AddGlobalTestEnvironment(new ShotVideoEnvironment);

bool NearColour(uint32_t got, uint32_t want, int tolerance = 3) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance)
      return false;
  return true;
}

// The colour of an image's centre pixel, as the writer made it.
uint32_t CentreColour(uint32_t id) {
  for (const GameTools::GuiImage& image : GameTools::GuiFixedImages())
    if (image.id == id)
      return image.picture.At(image.picture.width / 2, image.picture.height / 2);
  return 0;
}

std::vector<uint32_t> DecodePng(const std::string& programPath, uint32_t& w, uint32_t& h) {
  const std::vector<uint8_t> bytes = GameTools::ReadAllBytes(Os::ToSystemPath(programPath));
  std::vector<uint32_t> argb;
  EXPECT_TRUE(Gfx::DecodeImage(bytes.data(), bytes.size(), argb, w, h));
  return argb;
}

class GuiShot : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RDUIManagerCL::ResetForTest();
  }
  void TearDown() override { RDUIManagerCL::ResetForTest(); }
  TestProgramFolder folder_;
};

TEST_F(GuiShot, TheShowcaseShowsEveryControlWhereItsLayoutPutsIt) {
  const std::string out = Os::ExecutableDirectory() + "\\GuiShowcase.png";
  std::string error;
  ASSERT_TRUE(GameTools::RenderGuiShot(out, "", &error, nullptr, folder_.Path() + "\\shot")) << error;
  EXPECT_EQ(GetExePath(), folder_.Path()) << "the program folder is put back";
  uint32_t w = 0, h = 0;
  const std::vector<uint32_t> px = DecodePng(out, w, h);
  ASSERT_EQ(w, 1024u);
  ASSERT_EQ(h, 768u);
  auto at = [&](int x, int y) { return px[size_t(y) * w + x] & 0xFFFFFFu; };
  for (const GameTools::ShowcaseSpot& spot : GameTools::ShowcaseSpots()) {
    const uint32_t want = CentreColour(spot.imageId) & 0xFFFFFFu;
    EXPECT_TRUE(NearColour(at(spot.x, spot.y), want))
        << spot.what << ": " << std::hex << at(spot.x, spot.y) << " want " << want;
  }
  // The open tooltip: its frame's centre piece fills a box above the image
  // at (40, 600), to its right.
  const uint32_t frameCentre = CentreColour(1900190008u) & 0xFFFFFFu;
  int framePixels = 0;
  for (int y = 380; y < 600; ++y)
    for (int x = 76; x < 400; ++x)
      framePixels += NearColour(at(x, y), frameCentre) ? 1 : 0;
  EXPECT_GT(framePixels, 2000) << "tooltip box";
  // Text was drawn: the edit's and the rich edit's areas hold light pixels.
  int light = 0;
  for (int y = 90; y < 210; ++y)
    for (int x = 560; x < 860; ++x)
      light += (at(x, y) & 0xFF) > 0xA0 ? 1 : 0;
  EXPECT_GT(light, 50) << "rich edit text";
}

TEST_F(GuiShot, ALayoutFileOfOnesOwnAndTheCommand) {
  // A layout with one button and one slot, drawn from the file.
  UIWndProperty window;
  window.UIType = 2;
  UIWndProperty button;
  button.UIType = 2;
  button.UIID = "ok";
  button.ImageID = static_cast<int32_t>(GameTools::GuiImageIds::kButton);
  button.PosX = 500;
  button.PosY = 400;
  button.SizeX = button.SizeY = 4095;
  const std::string lay = folder_.Path() + "\\mine.lay";
  ASSERT_TRUE(GameTools::LayoutWriter(window).Add(button).Write(lay));
  const std::string out = folder_.Path() + "\\mine.png";
  // The command's temporary folder goes below the test's folder.
  const std::filesystem::path tmp = folder_.System("tmp");
  std::filesystem::create_directories(tmp);
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp != nullptr ? oldTmp : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  std::ostringstream err;
  EXPECT_EQ(GameTools::RunGuiShotCommand({"gui-shot", Os::ToSystemPath(out), Os::ToSystemPath(lay)}, err), 0)
      << err.str();
  uint32_t w = 0, h = 0;
  const std::vector<uint32_t> px = DecodePng(out, w, h);
  ASSERT_EQ(w, 1024u);
  EXPECT_TRUE(
      NearColour(px[size_t(410) * w + 530] & 0xFFFFFFu, CentreColour(GameTools::GuiImageIds::kButton) & 0xFFFFFFu));
  EXPECT_FALSE(
      NearColour(px[size_t(618) * w + 58] & 0xFFFFFFu, CentreColour(GameTools::GuiImageIds::kSlot) & 0xFFFFFFu))
      << "no showcase";

  // Bad usage and a layout that does not load.
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  for (const Case& c : {Case{{"gui-shot"}, 2}, Case{{"gui-shot", "a", "b", "c"}, 2},
                        Case{{"gui-shot", Os::ToSystemPath(out), Os::ToSystemPath(folder_.Path() + "\\none.lay")}, 1},
                        Case{{"not-mine"}, -1}}) {
    std::ostringstream e;
    EXPECT_EQ(GameTools::RunGuiShotCommand(c.args, e), c.status) << c.args.size();
  }
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the temporary folders are removed";
  if (oldTmp != nullptr)
    setenv("TMPDIR", savedTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

} // namespace
