// Finding faces by name and font files by file name through fontconfig.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/Fonts/FontFaces.h"
#include "Platform/Os/SystemPath.h"

namespace {
// A substring match lets any member of the font family pass, such as "WenQuanYi Micro Hei" or
// "WenQuanYi Zen Hei".
bool IsCjkFamily(const std::string& family) { return family.find("WenQuanYi") != std::string::npos; }
bool IsLatinFamily(const std::string& family) { return family.find("DejaVu") != std::string::npos; }
} // namespace

TEST(FontFacesTest, ChineseFaceKeysGoToTheCjkFaceWithTheLatinFaceAfterIt) {
  for (const char* key : {"宋体", "SIMLI18", "system", "黑体", "SimSun", "新细明体"}) {
    SCOPED_TRACE(key);
    const auto chain = Gfx::FindFaceChain(key);
    // This has to be an ASSERT: the next lines index both entries, and a shorter chain would be
    // read out of bounds.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_TRUE(IsCjkFamily(chain[0].family)) << chain[0].family;
    EXPECT_TRUE(IsLatinFamily(chain[1].family)) << chain[1].family;
    // The path in a chain goes through ToSystemPath before std::filesystem can look at it.
    EXPECT_TRUE(std::filesystem::is_regular_file(Os::ToSystemPath(chain[0].path)));
  }
}

TEST(FontFacesTest, InstalledAndLatinNamesKeepTheirFaceWithTheCjkFaceAfterIt) {
  const auto dejavu = Gfx::FindFaceChain("DejaVu Sans Mono");
  ASSERT_GE(dejavu.size(), 2u);
  EXPECT_EQ(dejavu[0].family, "DejaVu Sans Mono");
  EXPECT_TRUE(IsCjkFamily(dejavu[1].family));
  // Each face comes once.
  for (size_t i = 1; i < dejavu.size(); ++i)
    EXPECT_NE(dejavu[i].path, dejavu[i - 1].path);
  const auto arial = Gfx::FindFaceChain("Arial");
  ASSERT_EQ(arial.size(), 2u);
  // Which Latin face stands in for Arial is left open; it must only not be the CJK one, which has
  // to come second.
  EXPECT_FALSE(IsCjkFamily(arial[0].family)) << arial[0].family;
  EXPECT_TRUE(IsCjkFamily(arial[1].family));
  // The installed CJK face by its own name has the Latin face after it.
  const auto wqy = Gfx::FindFaceChain("WenQuanYi Micro Hei");
  ASSERT_FALSE(wqy.empty());
  EXPECT_TRUE(IsCjkFamily(wqy[0].family));
}

TEST(FontFacesTest, FontFilesAreFoundByFileNameOnlyInsideTheFontFolders) {
  // The name in capitals must still lead to a real file, so the case of the name does not matter.
  const std::string found = Gfx::FindSystemFontFile("WQY-MICROHEI.TTC");
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(Os::ToSystemPath(found)));
  EXPECT_TRUE(Gfx::FindSystemFontFile("nosuchfont.ttf").empty());
  EXPECT_TRUE(Gfx::FindSystemFontFile("..").empty());
  // The bare name is found above, but the same name with a folder in front is refused, with either
  // separator.
  EXPECT_TRUE(Gfx::FindSystemFontFile("wqy\\wqy-microhei.ttc").empty());
  EXPECT_TRUE(Gfx::FindSystemFontFile("../wqy/wqy-microhei.ttc").empty());
  EXPECT_TRUE(Gfx::FindSystemFontFile("").empty());
}
