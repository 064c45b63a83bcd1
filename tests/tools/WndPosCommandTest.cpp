/*
 * Runs wndpos on one pos.xml, where get adds an unlisted window with its default percents and
 * prints its pixel place and set stores pixels as percents, so later calls build on the entry left
 * by earlier ones.
 */
#include "tools/WndPosCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "TestFiles.h"
#include "TestProgramFolder.h"

namespace {

class WndPosCommand : public testing::Test {
protected:
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = GameTools::RunWndPosCommandTo(args, out, err);
    listing = out.str();
    errors = err.str();
    return status;
  }
  std::string File() const { return folder.System("pos.xml").string(); }

  TestProgramFolder folder;
  std::string listing, errors;
};

} // namespace

TEST_F(WndPosCommand, GetPrintsThePlaceAndSetStoresOne) {
  // 35% of 1024 is 358.4 and 20% of 768 is 153.6, so 358 154 shows rounding to the nearest pixel.
  ASSERT_EQ(Run({"wndpos", File(), "1024", "768", "get", "New", "200", "100", "35", "20", "1"}), 0) << errors;
  EXPECT_EQ(listing, "358 154\n");
  EXPECT_NE(
      TestFiles::ReadText(File()).find(
          "<wnd name=\"New\" x=\"35\" y=\"20\" defx=\"35\" defy=\"20\" postype=\"1\" userdata=\"none\" desc=\"\" />"),
      std::string::npos);
  ASSERT_EQ(Run({"wndpos", File(), "1024", "768", "set", "New", "512", "384", "200", "100"}), 0) << errors;
  EXPECT_NE(TestFiles::ReadText(File()).find("<wnd name=\"New\" x=\"50\" y=\"50\""), std::string::npos);
  ASSERT_EQ(Run({"wndpos", File(), "800", "600", "get", "New", "200", "100", "35", "20", "1"}), 0) << errors;
  EXPECT_EQ(listing, "400 300\n") << "the percent of another main size";

  // Set does not add a window and gives 1; bad arguments give 2, and -1 means the command is not
  // this one's.
  EXPECT_EQ(Run({"wndpos", File(), "1024", "768", "set", "Other", "1", "2", "3", "4"}), 1);
  EXPECT_NE(errors.find("Other"), std::string::npos);
  EXPECT_EQ(Run({"wndpos", File(), "1024", "768", "get", "New"}), 2);
  EXPECT_EQ(Run({"wndpos", File(), "-1", "768", "get", "New", "1", "1", "1", "1", "1"}), 2);
  EXPECT_EQ(Run({"other"}), -1);
}
