// gametool chat-faces and user-guide: the rows of the command line, texts
// turned into GB2312, as the client's two look-up files.
#include "tools/LookupFiles.h"

#include "CommandTest.h"
#include "TestFiles.h"

namespace {

using LookupFileCommand = CommandTest<&GameTools::RunLookupFileCommand>;

// A command-line argument: UTF-8, whatever the literals' character set.
std::string Arg(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }

TEST_F(LookupFileCommand, WritesTheRowsAsTheWritersDo) {
  ASSERT_EQ(Run({"chat-faces", Path("faces.xml"), Arg(u8"/:)|微笑|1990240000|0|0|20|20"), "/<&>|a \"b\"|-1|1|2|3|4"}),
            0)
      << errors;
  const std::string faces = TestFiles::ReadText(Path("faces.xml"));
  EXPECT_EQ(faces, GameTools::ChatFaceXmlText(
                       {{"/:)", "微笑", 1990240000, 0, 0, 20, 20}, {"/<&>", "a \"b\"", -1, 1, 2, 3, 4}}));
  EXPECT_NE(faces.find("name=\"/&lt;&amp;&gt;\" desc='a &quot;b&quot;' image=\"-1\""), std::string::npos) << faces;

  ASSERT_EQ(Run({"user-guide", Path("guide.xml"), Arg(u8"新手|移动|点击地面"), Arg(u8"新手|战斗|点击怪物"), "b|s|d",
                 Arg(u8"新手|x|y")}),
            0)
      << errors;
  const std::string guide = TestFiles::ReadText(Path("guide.xml"));
  const std::string novice = "新手"; // GB2312, as the literals here are
  EXPECT_EQ(guide,
            GameTools::UserGuideXmlText(
                {{novice, "移动", "点击地面"}, {novice, "战斗", "点击怪物"}, {"b", "s", "d"}, {novice, "x", "y"}}));
  // The guide that comes apart is two elements of its name.
  size_t elements = 0;
  for (size_t at = guide.find("<Guide name=\"" + novice + "\""); at != std::string::npos;
       at = guide.find("<Guide name=\"" + novice + "\"", at + 1))
    ++elements;
  EXPECT_EQ(elements, 2u) << guide;
}

TEST_F(LookupFileCommand, BadRowsAreUsageErrors) {
  EXPECT_EQ(Run({"chat-faces", Path("f.xml"), "/a|d|1|0|0|20"}), 2);
  EXPECT_NE(errors.find("name|desc|image|x|y|w|h"), std::string::npos) << errors;
  EXPECT_EQ(Run({"chat-faces", Path("f.xml"), "/a|d|x|0|0|20|20"}), 2);
  EXPECT_EQ(Run({"chat-faces", Path("f.xml"), "/a|d|4294967296|0|0|20|20"}), 2);
  EXPECT_EQ(Run({"user-guide", Path("g.xml"), "a|b"}), 2);
  EXPECT_EQ(Run({"user-guide"}), 2);
  EXPECT_EQ(Run({"other"}), -1);
}

} // namespace
