// The avatar settings: both files' readers, the look-ups, malformed parts
// passed over, and where the files are read from.
#include <gtest/gtest.h>

#include "SettingTestFolders.h"

namespace {

const char* const kSpeeds = R"(<?xml version="1.0" encoding="GB2312"?>
<Root>
  <Other ID="99"/>
  <ActionSpeed ID="0">
    <Action>
      <A ActionIndex="0" ActionSpeed="10"/>
      <A ActionIndex="0" ActionSpeed="11"/>
      <B ActionIndex="0" ActionSpeed="12"/>
    </Action>
  </ActionSpeed>
  <ActionSpeed ID="7">
    <Action>
      <A ActionIndex="1" ActionSpeed=" 300"/>
      <A ActionIndex="3" ActionSpeed="500"/>
      <A ActionIndex="-1" ActionSpeed="600"/>
      <A ActionIndex="0" ActionSpeed="x1"/>
    </Action>
    <Speed Walk="500"/>
  </ActionSpeed>
  <ActionSpeed ID="0">
    <Speed Run="200"/>
  </ActionSpeed>
  <Extra ID="8"><Speed Walk="1" Run="2"/></Extra>
</Root>)";

TEST(AvatarSettingTest, SpeedEntriesReadAsTheFileGivesThem) {
  AvatarSetting setting;
  ASSERT_TRUE(setting.ParseActionSpeed(kSpeeds));
  // The entries start at the first ActionSpeed; a later sibling of another
  // tag is one more entry.
  ASSERT_EQ(setting.GetActionSpeeds().size(), 4u);

  const AvatarActionSpeed* first = setting.FindAction(0);
  const AvatarActionSpeed* last = setting.FindLastAction(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_NE(first, last);
  // Three children naming index 0: the last one's speed, the others zero.
  EXPECT_EQ(first->vecActionSpeed, (std::vector<int32_t>{12, 0, 0}));
  EXPECT_EQ(first->nWalk, 440);
  EXPECT_EQ(first->nRun, 0);
  // Speed with Run only: walk 0, not the default.
  EXPECT_TRUE(last->vecActionSpeed.empty());
  EXPECT_EQ(last->nWalk, 0);
  EXPECT_EQ(last->nRun, 200);

  // Indexes outside the entry's four places are passed over.
  const AvatarActionSpeed* seven = setting.FindAction(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven, setting.FindLastAction(7));
  EXPECT_EQ(seven->vecActionSpeed, (std::vector<int32_t>{0, 300, 0, 500}));
  EXPECT_EQ(seven->nWalk, 500);
  EXPECT_EQ(seven->nRun, 0);
  EXPECT_EQ(seven->GetSpeed(3, -1), 500);
  EXPECT_EQ(seven->GetSpeed(6, -1), -1);

  const AvatarActionSpeed* extra = setting.FindAction(8);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->nWalk, 1);
  EXPECT_EQ(extra->nRun, 2);
  EXPECT_EQ(setting.FindAction(99), nullptr);
  EXPECT_EQ(setting.FindLastAction(5), nullptr);
}

TEST(AvatarSettingTest, DocumentsWithoutTheirElementsAddNothing) {
  struct Case {
    const char* text;
    bool read;
  };
  const Case cases[] = {
      {"<Root/>", true},
      {"<Other><ActionSpeed ID=\"1\"/></Other>", true},
      {"<Root><Other ID=\"1\"/></Root>", true},
      {"<Root><ActionSpeed ID=\"1\">", false},
      {"", false},
  };
  for (const Case& c : cases) {
    AvatarSetting setting;
    EXPECT_EQ(setting.ParseActionSpeed(c.text), c.read) << c.text;
    EXPECT_TRUE(setting.GetActionSpeeds().empty()) << c.text;
  }
}

TEST(AvatarSettingTest, ActionNamesComeFromEveryChildOfActionDes) {
  AvatarSetting setting;
  ASSERT_TRUE(
      setting.ParseAvatarSetting("<Version Version=\"3\"/><ActionDes>"
                                 "<Action Name=\"站立\" Index=\"0\"/><Walk Name=\"walk\" Index=\"1\"/>"
                                 "<Action Index=\"5\"/><Action Name=\"run\"/></ActionDes>"));
  const std::vector<AvatarActionDesc>& descs = setting.GetActionDescs();
  ASSERT_EQ(descs.size(), 3u);
  EXPECT_EQ(descs[0].strName, "站立");
  EXPECT_EQ(descs[1].strName, "walk");
  EXPECT_EQ(descs[1].nIndex, 1);
  EXPECT_EQ(descs[2].strName, "run");
  EXPECT_EQ(descs[2].nIndex, 0);

  // Without ActionDes the reader fails and keeps what it had; without
  // Version the actions still load.
  EXPECT_FALSE(setting.ParseAvatarSetting("<Version Version=\"1\"/>"));
  EXPECT_FALSE(setting.ParseAvatarSetting("<Version"));
  EXPECT_EQ(setting.GetActionDescs().size(), 3u);
  EXPECT_TRUE(setting.ParseAvatarSetting("<ActionDes><A Name=\"x\" Index=\"2\"/></ActionDes>"));
  EXPECT_EQ(setting.GetActionDescs().size(), 4u);
}

TEST(AvatarSettingTest, NamesAreBytesWhateverTheDeclarationSays) {
  // "测" is B2 E2: read as UTF-8, E2 would begin a character that swallows
  // the closing quote.
  AvatarSetting setting;
  ASSERT_TRUE(setting.ParseAvatarSetting(
      "<?xml version=\"1.0\"?><ActionDes><Action Name=\"测\" Index=\"0\"/><Walk Name=\"w\" Index=\"1\"/></ActionDes>"));
  ASSERT_EQ(setting.GetActionDescs().size(), 2u);
  EXPECT_EQ(setting.GetActionDescs()[0].strName, "测");
}

TEST(AvatarSettingTest, TheSettingFolderCopyIsUsedOnlyWhenItIsARegularFile) {
  SettingTestFolders f;
  const std::string programCopy = "<Root><ActionSpeed ID=\"1\"/></Root>";
  const std::string areaCopy = "<Root><ActionSpeed ID=\"2\"/></Root>";
  SettingTestFolders::Write(f.Program("Setting\\ActionSpeed.xml"), programCopy);
  SettingTestFolders::Write(f.Program("Setting\\AvatarSetting.xml"), "<ActionDes><A Name=\"p\"/></ActionDes>");

  // Before the folders are set up: the program's copy.
  EXPECT_EQ(AvatarSetting::SettingFilePath("ActionSpeed.xml"), f.Program("Setting\\\\ActionSpeed.xml"));

  // The area's setting folder holds a folder of that name: passed over.
  fs::create_directories(SettingTestFolders::Sys(f.Program("extra\\0\\setting\\ActionSpeed.xml")));
  SettingTestFolders::SetArea("0");
  AvatarSetting* setting = CGameSettingMgr::Instance()->GetAvatarSetting();
  EXPECT_EQ(setting, CGameSettingMgr::Instance()->GetAvatarSetting());
  EXPECT_NE(setting->FindAction(1), nullptr);
  EXPECT_EQ(setting->FindAction(2), nullptr);
  ASSERT_EQ(setting->GetActionDescs().size(), 1u);

  // A regular file there is read instead.
  fs::remove_all(SettingTestFolders::Sys(f.Program("extra\\0\\setting\\ActionSpeed.xml")));
  SettingTestFolders::Write(f.Program("extra\\0\\setting\\ActionSpeed.xml"), areaCopy);
  AvatarSetting again;
  EXPECT_TRUE(again.LoadActionSpeed());
  EXPECT_NE(again.FindAction(2), nullptr);
  EXPECT_EQ(again.FindAction(1), nullptr);

  // A missing file reads nothing.
  fs::remove_all(SettingTestFolders::Sys(f.Program("extra\\0\\setting\\ActionSpeed.xml")));
  fs::remove_all(SettingTestFolders::Sys(f.Program("Setting\\ActionSpeed.xml")));
  EXPECT_FALSE(again.LoadActionSpeed());
  EXPECT_EQ(again.GetActionSpeeds().size(), 1u);
}

} // namespace
