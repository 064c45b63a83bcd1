// The settings dialog drawn by the built Game program at 1024 x 768: its
// frame where it stands, the basic page's boxes, a box drawn checked once
// clicked, and the protection page in place of the basic one after its tab.
#include <map>
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

struct Place {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// The window's place as the driver's "windows" line prints it.
bool PlaceOf(const std::string& out, const std::string& path, Place& place) {
  const size_t at = out.find("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> place.x >> place.y >> place.w >> place.h);
}

class SettingsDialogPixels : public ProgramTest {
protected:
  SettingsDialogPixels() : ProgramTest("settings-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(SettingsDialogPixels, FramePagesAndACheckedBox) {
  WriteFolder({});
  const std::string out =
      Run("expect PKNotic 20000\n"
          // The pictures arrive from their packs first, as they have long
          // before a player opens the dialog.
          "settle 300000\n"
          "open GameSettingDlg\n"
          "wait 1000\n"
          "windows\n"
          "shot SettingsBasic\n"
          "click GameSettingDlg\\GameSettingBasic\\Check4\n"
          "wait 1000\n"
          "shot SettingsChecked\n"
          "click GameSettingDlg\\Page1\n"
          "wait 1000\n"
          "shot SettingsProtect\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture basic, checked, protect;
  ASSERT_TRUE(basic.Load(root_ / "SettingsBasic.png")) << out;
  ASSERT_TRUE(checked.Load(root_ / "SettingsChecked.png")) << out;
  ASSERT_TRUE(protect.Load(root_ / "SettingsProtect.png")) << out;
  Place dialog, box, protectBox;
  ASSERT_TRUE(PlaceOf(out, "GameSettingDlg", dialog)) << out;
  ASSERT_TRUE(PlaceOf(out, "GameSettingDlg\\GameSettingBasic\\Check4", box)) << out;
  ASSERT_TRUE(PlaceOf(out, "GameSettingDlg\\GameProtectSetting\\Check0", protectBox)) << out;
  // At 30 % and 20 % of the screen, its frame drawn there.
  EXPECT_EQ(dialog.x, 307);
  EXPECT_EQ(dialog.y, 154);
  const uint32_t frame = gameprogram::WindowPictureFill(1991000300);
  const uint32_t clear = gameprogram::WindowPictureFill(1991000320);
  const uint32_t ticked = gameprogram::WindowPictureFill(1991000321);
  ASSERT_TRUE(frame && clear && ticked);
  EXPECT_TRUE(gameprogram::NearColour(basic.At(dialog.x + 5, dialog.y + dialog.h - 5), frame))
      << std::hex << basic.At(dialog.x + 5, dialog.y + dialog.h - 5);
  // The "免Shift" box: clear, then checked.
  EXPECT_TRUE(gameprogram::NearColour(basic.At(box.x + 4, box.y + 8), clear))
      << std::hex << basic.At(box.x + 4, box.y + 8);
  EXPECT_TRUE(gameprogram::NearColour(checked.At(box.x + 4, box.y + 8), ticked))
      << std::hex << checked.At(box.x + 4, box.y + 8);
  // The protection page replaces the basic one: its row boxes show, the
  // basic page's checked box is gone.
  EXPECT_TRUE(gameprogram::NearColour(protect.At(protectBox.x + 4, protectBox.y + 8), clear));
  EXPECT_FALSE(gameprogram::NearColour(protect.At(box.x + 4, box.y + 8), ticked));
}

} // namespace

namespace {

// True when some pixel of the rectangle is far from the colour (text or a
// picture drawn over it).
bool SomethingOver(const gameprogram::Picture& picture, const Place& area, uint32_t colour) {
  for (int32_t y = area.y + 2; y < area.y + area.h - 2; ++y)
    for (int32_t x = area.x + 2; x < area.x + area.w - 2; ++x)
      if (!gameprogram::NearColour(picture.At(x, y), colour))
        return true;
  return false;
}

TEST_F(SettingsDialogPixels, HotKeyGridAndOperationGuide) {
  GameTools::ShellFolderOptions options;
  options.hotkeys = true;
  WriteFolder(options);
  const std::string out =
      Run("expect PKNotic 20000\n"
          "settle 300000\n"
          "open GameSettingDlg\n"
          "expect GameSettingDlg\n"
          "settle 300000\n"
          "click GameSettingDlg\\Page5\n"
          "settle 300000\n"
          "windows\n"
          "shot HotKeySet\n"
          "click GameSettingDlg\\Page4\n"
          "settle 300000\n"
          "windows\n"
          "shot Guide\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  Picture keys, guide;
  ASSERT_TRUE(keys.Load(root_ / "HotKeySet.png")) << out;
  ASSERT_TRUE(guide.Load(root_ / "Guide.png")) << out;
  // The default table's first rows are developer actions (rebindable,
  // without a key) and then the fixed skill keys: the first row on the
  // normal cell picture, the fourth on the disabled one.
  Place first, fixed, tree, text;
  ASSERT_TRUE(PlaceOf(out, "GameSettingDlg\\HotKeySet\\0HotKeyStrBK", first)) << out;
  ASSERT_TRUE(PlaceOf(out, "GameSettingDlg\\HotKeySet\\6HotKeyStrBK", fixed)) << out;
  const uint32_t normal = gameprogram::WindowPictureFill(1991000343);
  const uint32_t disabled = gameprogram::WindowPictureFill(1991000346);
  ASSERT_TRUE(normal && disabled);
  EXPECT_TRUE(gameprogram::NearColour(keys.At(first.x + 2, first.y + 2), normal))
      << std::hex << keys.At(first.x + 2, first.y + 2);
  EXPECT_TRUE(gameprogram::NearColour(keys.At(fixed.x + 2, fixed.y + 2), disabled))
      << std::hex << keys.At(fixed.x + 2, fixed.y + 2);
  // The fixed cell shows its key "F1" over its picture.
  EXPECT_TRUE(SomethingOver(keys, fixed, disabled));
  // The guide: its categories in the tree over the dialog's frame.
  ASSERT_TRUE(PlaceOf(out, "GameSettingDlg\\GameUserGuide\\Tree", tree)) << out;
  ASSERT_TRUE(PlaceOf(out, "GameSettingDlg\\GameUserGuide\\ItemDesc", text)) << out;
  const uint32_t frame = gameprogram::WindowPictureFill(1991000300);
  EXPECT_TRUE(SomethingOver(guide, tree, frame));
}

} // namespace
