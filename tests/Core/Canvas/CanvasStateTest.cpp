// Canvas state kept on the game thread: origin, scale, wide text, the
// animation table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Core/Canvas/DXCanvas.h"
#include "TestTexture.h"

namespace {

TEST(CanvasStateTest, ScaledImageDrawLandsAtRequestedPosition) {
  DXCanvas canvas(nullptr, 0, 800, 600, 0, 0);
  RDSmartPtr<ITexture> holder(new TestTexture());
  auto* texture = static_cast<TestTexture*>(holder.get());
  canvas.SetScale(2.0f, 2.0f);
  canvas.DrawTexture(100, 60, holder, 0xFFFFFFFF, 0);
  canvas.SetScaleEnabled(1);
  canvas.DrawTexture(100, 60, holder, 0xFFFFFFFF, 0);
  canvas.SetOrigin(10, 20);
  canvas.DrawTexture(90, 40, holder, 0xFFFFFFFF, 0);
  ASSERT_EQ(texture->draws.size(), 3u);
  EXPECT_EQ(texture->draws[0].x, 100); // scaling off: unchanged
  EXPECT_EQ(texture->draws[1].x, 50);
  EXPECT_EQ(texture->draws[1].y, 30);
  EXPECT_EQ(texture->draws[2].x, 50); // origin first, then the inverse scale
  EXPECT_EQ(texture->draws[2].y, 30);
  EXPECT_FALSE(canvas.DrawTexture(0, 0, RDSmartPtr<ITexture>(), 0, 0));
}

TEST(CanvasStateTest, ToWideCharsCombinesAndClamps) {
  DXCanvas canvas(nullptr, 0, 800, 600, 0, 0);
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t length;
    std::vector<uint16_t> units;
  };
  const std::vector<Case> cases = {
      {{0x41, 0xB0, 0xA1, 0x42}, 4, {0x0041, 0xB0A1, 0x0042}},
      {{0x41, 0xB0, 0xA1, 0x42}, 2, {0x0041}},   // length ends inside a character
      {{0x41, 0xB0}, 2, {0x0041}},               // trailing lead byte is not read past
      {{0xD6, 0x5C, 0x5C}, 3, {0xD65C, 0x005C}}, // trail byte 0x5C belongs to the character
      {{}, 0, {}},
  };
  for (const Case& c : cases) {
    int32_t n = -1;
    const uint16_t* w = canvas.ToWideChars(c.bytes.data(), &n, c.length);
    ASSERT_EQ(n, int32_t(c.units.size()));
    for (int32_t i = 0; i < n; ++i)
      EXPECT_EQ(w[i], c.units[size_t(i)]);
    EXPECT_EQ(w[n], 0);
  }
  // A text longer than the buffer stops one unit short of its end.
  std::vector<uint8_t> huge(40000, 'a');
  int32_t n = 0;
  const uint16_t* w = canvas.ToWideChars(huge.data(), &n, int32_t(huge.size()));
  EXPECT_EQ(n, DXCanvas::kWideUnits - 1);
  EXPECT_EQ(w[n], 0);
}

TEST(CanvasStateTest, AnimSettingTable) {
  const auto dir = std::filesystem::temp_directory_path() / "canvas_anim_test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "AnimSetting.xml";
  std::ofstream(file) << "<?xml version=\"1.0\"?>\n<AnimSetting>\n"
                         "<A ID=\"3000\" Elipse=\"120\"/>\n<A ID=\"12\"/>\n"
                         "<A ID=\"100000\" Elipse=\"5\"/>\n<A ID=\"-4\" Elipse=\"5\"/>\n"
                         "<A ID=\"99999\" Elipse=\"7\"/>\n</AnimSetting>\n";
  DXCanvas canvas(nullptr, 0, 800, 600, 0, 0);
  canvas.LoadAnimSetting(file.string().c_str());
  EXPECT_EQ(canvas.GetAnimInterval(300001234), 120);
  EXPECT_EQ(canvas.IsAnim(300001234), 1);
  EXPECT_EQ(canvas.IsAnim(1200000), 0); // element without Elipse: 0
  EXPECT_EQ(canvas.GetAnimInterval(-5), 0);
  EXPECT_EQ(canvas.AnimIntervals()[99999], 7);
  EXPECT_EQ(canvas.AnimIntervals()[0], 0); // out-of-range ids are ignored

  // An unreadable file leaves every image unanimated.
  std::ofstream(file) << "<AnimSetting><A ID=\"3000\" Elipse=";
  canvas.LoadAnimSetting(file.string().c_str());
  EXPECT_EQ(canvas.IsAnim(300001234), 0);
  std::filesystem::remove_all(dir);
}

} // namespace
