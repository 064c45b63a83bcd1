// The settings store: program-wide settings and their saves, the role
// files (default copy and refresh), the pick-up settings and flag maps,
// where every written file lands, and names from outside that must not
// make folders elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <functional>

#include "Core/Log/RDLogCL.h"
#include "Platform/Os/FileReplace.h"
#include "Platform/Os/UserFolders.h"
#include "SettingTestFolders.h"
#include "data/Table/TableReaders.h"
#include "tests/TestFiles.h"
#include "tests/TestPaths.h"
#include "tools/TableWriter.h"

namespace {

// The process log is made before any test folder is installed, so that it
// lies beside the test program and outlives every test.
class LogBesideTheProgram : public testing::Environment {
public:
  // Google Test runs an environment's SetUp before the first test, so this call is what makes the
  // log ahead of any fixture.
  void SetUp() override { RDLogCL::Instance(); }
};
// Registration happens while globals are initialised, ahead of RUN_ALL_TESTS. Google Test takes
// ownership of the object, so this pointer must not be deleted.
testing::Environment* const kLogEnvironment = testing::AddGlobalTestEnvironment(new LogBesideTheProgram);

// Gives the whole log, or an empty text when it can't be read, so that a search for a message then
// fails its expectation instead of reading an empty optional. The log isn't cut per test: a
// message found here may come from an earlier test of the same run.
std::string LogText() {
  return SettingTestFolders::Read(Os::ExecutableDirectory() + "\\OALog.txt").value_or(std::string());
}

// The expected bytes of a start setting file that holds the initial values.
std::string GoldenStartSetting() { return TestFiles::ReadText(fs::path(GOLDEN_DIR) / "GameStartSetting.golden.xml"); }

// Each pair is a list's index and its content, so {{0, {501, 502, 0}}, {3, {7, 1}}} fills
// m_Combox0ItemID and m_Combox3ItemID. Lists not named stay as the constructor leaves them.
GameProtectSettingData ProtectWithLists(std::initializer_list<std::pair<size_t, std::vector<int32_t>>> lists) {
  GameProtectSettingData data;
  for (const auto& [i, list] : lists)
    data.ItemList(i) = list;
  return data;
}

// Members are built in order, so the test folders stand before the store is first asked for. Tests
// that call StartOver or ResetForTest fetch Instance() again afterwards and don't go on with the
// store reference taken here.
class SettingStoreTest : public testing::Test {
protected:
  SettingTestFolders f;
  CGameSettingMgr& store = *CGameSettingMgr::Instance();
};

// ---- start, audio and basic settings ----

TEST_F(SettingStoreTest, MissingFilesGiveTheInitialValuesAndWriteNothing) {
  GameStartSetting* start = store.GetStartSetting();
  ASSERT_NE(start, nullptr);
  // The second get returns the object that the first one made, so callers share one set of values.
  EXPECT_EQ(start, store.GetStartSetting());
  EXPECT_EQ(start->m_ReadResourceType, 0);
  EXPECT_TRUE(start->m_SaveLoginName);
  EXPECT_EQ(start->m_LoginName, "");
  EXPECT_FALSE(start->m_IsFullScreen);

  GameAudioSetting* audio = store.GetAudioSetting();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->m_nBGMVol, 50);
  EXPECT_EQ(audio->m_nSEVol, 80);
  EXPECT_TRUE(audio->m_bMiniMute);
  EXPECT_FALSE(audio->m_bAllMute);

  GameBasicSetting* basic = store.GetBasicSetting();
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(basic->m_BasicSettingData, std::vector<bool>(14, false));
  EXPECT_TRUE(basic->m_AutoPopCampaign);
  EXPECT_EQ(store.GetDrawSwitch(), 1);

  // Getting a setting is reading only: with nothing to read, the user folder isn't even created.
  EXPECT_FALSE(SettingTestFolders::Exists(f.UserFolder()));
}

TEST_F(SettingStoreTest, AFileNestedTooDeepGivesTheInitialValues) {
  // A damaged file of a hundred thousand nested elements, at every start.
  std::string deep = "<root ver=\"1\">";
  // None of the elements is closed, so each one lies inside the one before. At 31 bytes a tag this
  // makes about 3.1 MB, and a reader that recursed once per level without a limit could use up the
  // stack.
  for (int i = 0; i < 100000; ++i)
    deep += "<class name=\"GameStartSetting\">";
  SettingTestFolders::Write(f.Program("Setting\\GameStartSetting.xml"), deep);
  const GameStartSetting* start = store.GetStartSetting();
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(start->m_IsFullScreen);
  EXPECT_TRUE(start->m_SaveLoginName);
}

TEST_F(SettingStoreTest, AFileNamingSomeMembersLeavesTheOthersAtTheirInitialValues) {
  // No m_LoginName: the name stays empty, never the description's "2001".
  SettingTestFolders::Write(f.Program("Setting\\GameStartSetting.xml"),
                            "<root ver=\"1\"><class name=\"GameStartSetting\"><group>"
                            "<data type=\"bool\" name=\"m_IsFullScreen\" value=\"true\"/>"
                            "<data type=\"int\" name=\"m_ScreenSizeIndex\" value=\"3\"/>"
                            "</group></class></root>");
  // The file has to be in place before this first get, because the store reads at that point and
  // holds the result.
  const GameStartSetting* start = store.GetStartSetting();
  EXPECT_EQ(start->m_LoginName, "");
  EXPECT_TRUE(start->m_IsFullScreen);
  EXPECT_EQ(start->m_ScreenSizeIndex, 3);
  EXPECT_TRUE(start->m_SaveLoginName);
}

TEST_F(SettingStoreTest, BasicSwitchesAreAlwaysAtLeastFourteen) {
  // stored is what the file holds, held is what the store must give back: three switches are
  // filled up with eleven false ones, sixteen stay sixteen, and none become fourteen false ones.
  struct Case {
    std::vector<bool> stored;
    std::vector<bool> held;
  };
  std::vector<bool> sixteen(16, true);
  std::vector<bool> three = {true, false, true};
  std::vector<bool> threePadded = three;
  threePadded.resize(14, false);
  const Case cases[] = {{three, threePadded}, {sixteen, sixteen}, {{}, std::vector<bool>(14, false)}};
  for (const Case& c : cases) {
    // The store keeps a setting once it is loaded, so each case needs a fresh one to make it read
    // the new file.
    SettingTestFolders::StartOver();
    GameBasicSetting stored;
    stored.m_BasicSettingData = c.stored;
    // The opposite of the initial value. It shows that the file was really read, which the empty
    // case couldn't tell from its switches: fourteen false ones are also what a missing file
    // gives.
    stored.m_AutoPopCampaign = false;
    SettingTestFolders::Save(stored, f.Program("Setting\\GameBasicSetting.xml"));
    const GameBasicSetting* basic = CGameSettingMgr::Instance()->GetBasicSetting();
    EXPECT_EQ(basic->m_BasicSettingData, c.held) << c.stored.size();
    EXPECT_FALSE(basic->m_AutoPopCampaign);
  }
}

TEST_F(SettingStoreTest, TheUsersCopyIsReadBeforeTheShippedDefault) {
  GameAudioSetting shipped, saved;
  shipped.m_nBGMVol = 30;
  saved.m_nBGMVol = 70;
  SettingTestFolders::Save(shipped, f.Program("Setting\\GameAudioSetting.xml"));
  // With no user copy yet, the shipped 30 is read. This get also makes the store hold the setting,
  // hence the reset below before the user's 70 can be seen.
  EXPECT_EQ(store.GetAudioSetting()->m_nBGMVol, 30);

  SettingTestFolders::Save(saved, f.User("Setting\\GameAudioSetting.xml"));
  CGameSettingMgr::ResetForTest();
  EXPECT_EQ(CGameSettingMgr::Instance()->GetAudioSetting()->m_nBGMVol, 70);
}

TEST_F(SettingStoreTest, SavingBeforeAnyGetWritesTheDefaultsToTheUserFolder) {
  // A null argument means "write what the store holds". As nothing was asked for yet, the save
  // itself has to bring up the initial values first.
  ASSERT_TRUE(store.SaveStartSetting(nullptr));
  EXPECT_EQ(SettingTestFolders::Read(f.User("Setting\\GameStartSetting.xml")), GoldenStartSetting());
  EXPECT_FALSE(SettingTestFolders::Exists(f.Program("Setting")));

  // A save copies the members in and writes them; the next run reads them.
  GameStartSetting changed;
  // A two-byte text, so that the trip through the file also covers names outside ASCII.
  changed.m_LoginName = "玩家一";
  changed.m_ScreenSizeIndex = 2;
  changed.m_IsFullScreen = true;
  // The store takes the values over from the caller's object, and the next get shows them without
  // a reload.
  ASSERT_TRUE(store.SaveStartSetting(&changed));
  EXPECT_EQ(store.GetStartSetting()->m_LoginName, "玩家一");
  GameAudioSetting audio;
  audio.m_bAllMute = true;
  audio.m_nSEVol = 12;
  ASSERT_TRUE(store.SaveAudioSetting(&audio));
  GameBasicSetting basic;
  basic.m_BasicSettingData.assign(14, true);
  ASSERT_TRUE(store.SaveBasicSetting(&basic));
  // Saving the held object itself writes it as it is.
  store.GetBasicSetting()->m_AutoPopCampaign = false;
  ASSERT_TRUE(store.SaveBasicSetting(store.GetBasicSetting()));

  // Drops the held objects, so that the values below can only come from the files written above.
  CGameSettingMgr::ResetForTest();
  CGameSettingMgr& next = *CGameSettingMgr::Instance();
  EXPECT_EQ(next.GetStartSetting()->m_LoginName, "玩家一");
  EXPECT_EQ(next.GetStartSetting()->m_ScreenSizeIndex, 2);
  EXPECT_TRUE(next.GetStartSetting()->m_IsFullScreen);
  EXPECT_TRUE(next.GetAudioSetting()->m_bAllMute);
  EXPECT_EQ(next.GetAudioSetting()->m_nSEVol, 12);
  EXPECT_EQ(next.GetBasicSetting()->m_BasicSettingData, std::vector<bool>(14, true));
  EXPECT_FALSE(next.GetBasicSetting()->m_AutoPopCampaign);
}

TEST_F(SettingStoreTest, AFailedSaveReturnsFalseAndKeepsTheOldFile) {
  const std::string path = f.User("Setting\\GameStartSetting.xml");
  ASSERT_TRUE(store.SaveStartSetting(nullptr));
  // Reading through the optional relies on the save just asserted having made the file.
  const std::string before = *SettingTestFolders::Read(path);
  // Changes the held object, so that a save which did get through would leave bytes other than the
  // ones in before.
  store.GetStartSetting()->m_LoginName = "new";

  // The temporary cannot be written: a folder stands in its place.
  const std::string temporary = Os::TemporarySiblingPath(path);
  // The inner x keeps the folder from being empty, so that a plain remove or a rename over it
  // can't clear the way for the temporary.
  fs::create_directories(SettingTestFolders::Sys(temporary) / "x");
  EXPECT_FALSE(store.SaveStartSetting(nullptr));
  EXPECT_EQ(SettingTestFolders::Read(path), before);
  fs::remove_all(SettingTestFolders::Sys(temporary));

  // The written temporary cannot take the name: a folder is the target.
  const std::string audioPath = f.User("Setting\\GameAudioSetting.xml");
  // This time the temporary can be written and only the last step fails: a file can't be renamed
  // over a folder. The inner x must still be there afterwards, which shows that the save didn't
  // delete what stood in its way.
  fs::create_directories(SettingTestFolders::Sys(audioPath) / "x");
  EXPECT_FALSE(store.SaveAudioSetting(nullptr));
  EXPECT_TRUE(fs::is_directory(SettingTestFolders::Sys(audioPath) / "x"));
  // No temporary is left behind.
  EXPECT_EQ(SettingTestFolders::FilesBelow(f.UserFolder()), (std::vector<std::string>{"Setting/GameStartSetting.xml"}));
}

// Every file the store writes holds the bytes TinyXML prints of the
// object's document, for values that need escapes, GB2312 texts and a
// pick-up list of thousands of texts (rewritten in place by a later save).
TEST_F(SettingStoreTest, SavedFilesHoldTheDocumentPrintersBytes) {
  // Builds the expected text in memory from the same object, by way of TinyXML's own document and
  // printer. The store's files are compared with it byte for byte, so any difference in escaping,
  // indentation or line ends shows.
  const auto documentText = [](CClassInfo& info) {
    TiXmlDocument doc;
    EXPECT_TRUE(CClassInfo::DoSaveXML(&doc, &info, false, true));
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return std::string(printer.CStr(), printer.Size());
  };
  SettingTestFolders::SetArea("0");
  SettingTestFolders::SetPlayer(std::string("Tester"));
  GameStartSetting* start = store.GetStartSetting();
  // Holds the five characters that XML escapes, a control character and two-byte texts, all in one
  // attribute value.
  start->m_LoginName = "玩家<\"甲\"> & '乙'\t";
  GameBasicSetting* basic = store.GetBasicSetting();
  // Index 3 exists even though no file was read, because the store fills the switches up to
  // fourteen.
  basic->m_BasicSettingData[3] = true;
  GameItemSettingData* items = store.GetItemSetting();
  // Covers an empty text, a text with an empty-looking flag, markup characters and the control
  // bytes 1 and 31. With the loop below, the list comes to 3005 texts.
  items->m_CheckInfo = {"1|0|1", "", "x|1", "<&>", "\x01\x1f"};
  for (int i = 0; i < 3000; ++i)
    items->m_CheckInfo.push_back(FormatItemCheckInfo(i % 2, i % 3 == 0, 1));
  GameProtectSettingData* protect = store.GetProtectSetting();
  ASSERT_NE(protect, nullptr);
  // The smallest int32_t is written as a subtraction because 2147483648 doesn't fit an int, so
  // negating that literal would not be an int expression.
  protect->ItemList(0) = {10, 20, -2147483647 - 1, 1};
  struct Case {
    const char* what;
    std::function<bool()> save;
    CClassInfo* info;
    std::string path;
  };
  // Each row ties a save to the object it writes and to the file it must land in. The info
  // pointers point into objects held by the store, so nothing may be released or reset while the
  // rows are in use.
  const Case cases[] = {
      {"start", [&] { return store.SaveStartSetting(nullptr); }, &start->m_ClassInfo,
       f.User("Setting\\GameStartSetting.xml")},
      {"basic", [&] { return store.SaveBasicSetting(nullptr); }, &basic->m_ClassInfo,
       f.User("Setting\\GameBasicSetting.xml")},
      {"protect", [&] { return store.SaveProtectSetting(); }, &protect->m_ClassInfo,
       f.User("extra\\0\\Config\\Tester\\GameProtectSetting.xml")},
      {"item settings",
       [&] { return CGameSettingMgr::SaveSettingFile(items->m_ClassInfo, store.GetItemSettingPath()); },
       &items->m_ClassInfo, store.GetItemSettingPath()},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.save()) << c.what;
    // The expected text is made after the save and from the live object, so this also fails if
    // saving altered the object.
    EXPECT_EQ(SettingTestFolders::Read(c.path), documentText(*c.info)) << c.what;
  }
  // Shorter and longer saves after a long one.
  items->m_CheckInfo.resize(10);
  // Ten texts are left of 3005. If the file were overwritten without being cut to the new length,
  // the tail of the long save would still be there.
  ASSERT_TRUE(CGameSettingMgr::SaveSettingFile(items->m_ClassInfo, store.GetItemSettingPath()));
  EXPECT_EQ(SettingTestFolders::Read(store.GetItemSettingPath()), documentText(items->m_ClassInfo));
  // The opposite direction: one value of 5000 characters makes the file grow well past its last
  // size.
  start->m_LoginName = std::string(5000, 'n');
  ASSERT_TRUE(store.SaveStartSetting(nullptr));
  EXPECT_EQ(SettingTestFolders::Read(f.User("Setting\\GameStartSetting.xml")), documentText(start->m_ClassInfo));
}

// ---- protect settings ----

class ProtectSettingTest : public SettingStoreTest {
protected:
  // Runs after the base fixture has made the folders. Both calls are needed, as the role file's
  // path is built from the area (0) and the player's name (Tester).
  ProtectSettingTest() {
    SettingTestFolders::SetArea("0");
    SettingTestFolders::SetPlayer(std::string("Tester"));
  }
  // The role's own copy, below the user folder. It is the file that the store loads and saves once
  // a player is set.
  std::string RoleFile() const { return f.User("extra\\0\\Config\\Tester\\GameProtectSetting.xml"); }
  // The default that a role file is copied from when the area has no DB copy of its own.
  std::string ProgramDefault() const { return f.Program("DB\\GameProtectSetting.xml"); }
};

TEST_F(ProtectSettingTest, TheFirstGetMakesTheRoleFolderCopiesTheDefaultAndLoadsIt) {
  GameProtectSettingData defaults = ProtectWithLists({{0, {501, 502, 0}}, {3, {7, 1}}});
  // Two of ten values and, below, one of ten flags: short on purpose, to see the loaded object
  // filled up.
  defaults.m_HPData = {40, 50};
  defaults.m_CheckData = {true};
  SettingTestFolders::Save(defaults, ProgramDefault());

  GameProtectSettingData* held = store.GetProtectSetting();
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(fs::is_directory(SettingTestFolders::Sys(f.User("extra\\0\\Config\\Tester"))));
  // The copy is byte for byte, and it still is after the load: the filling up to ten entries
  // happens in memory and isn't written back.
  EXPECT_EQ(SettingTestFolders::Read(RoleFile()), SettingTestFolders::Read(ProgramDefault()));
  EXPECT_EQ(held->m_Combox0ItemID, (std::vector<int32_t>{501, 502, 0}));
  EXPECT_EQ(held->m_Combox3ItemID, (std::vector<int32_t>{7, 1}));
  // Padded for the readers of the ten entries.
  EXPECT_EQ(held->m_HPData, (std::vector<int32_t>{40, 50, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(held->m_CheckData,
            (std::vector<bool>{true, false, false, false, false, false, false, false, false, false}));

  // A second get touches no file: a role file changed meanwhile stays so.
  SettingTestFolders::Write(RoleFile(), "changed");
  // The held object is returned as it is, so the text "changed", which isn't a setting file at
  // all, goes unnoticed.
  EXPECT_EQ(store.GetProtectSetting(), held);
  EXPECT_EQ(SettingTestFolders::Read(RoleFile()), "changed");

  // The save writes the held object to the role file.
  held->m_Combox0ItemID.back() = 1;
  // Replaces the "changed" text with the held values, so the role file can be loaded again below.
  ASSERT_TRUE(store.SaveProtectSetting());
  // Releasing makes the next get read the role file. Its list {501, 502, 1} differs from the
  // default's {501, 502, 0} in the last entry alone, which is the player's choice, so the file
  // isn't replaced and the 1 comes back.
  store.ReleaseProtectSetting();
  EXPECT_EQ(store.GetProtectSetting()->m_Combox0ItemID, (std::vector<int32_t>{501, 502, 1}));
}

TEST_F(ProtectSettingTest, TheRoleFileIsReplacedOnlyWhenTheDefaultsItemListsChanged) {
  // The last entry of a list is the choice, the ones before it are the ids on offer. The role file
  // stays when the counts match and the ids before the choice are equal: {5, 6, 7, 1} against {5,
  // 6, 7, 2} stays, against {5, 9, 7, 1} it is replaced. With one or two entries the count alone
  // decides, so {5, 0} against {9, 1} stays.
  struct Case {
    const char* what;
    std::vector<int32_t> defaults;
    std::vector<int32_t> role;
    bool replaced;
  };
  const Case cases[] = {
      {"same ids, another choice", {5, 6, 7, 1}, {5, 6, 7, 2}, false},
      {"one id more", {5, 6, 7, 1}, {5, 6, 7, 8, 2}, true},
      {"another id before the choice", {5, 6, 7, 1}, {5, 9, 7, 1}, true},
      {"one entry each, by count", {5}, {9}, false},
      {"two entries each, by count", {5, 0}, {9, 1}, false},
      {"one entry against none", {5}, {}, true},
  };
  for (const Case& c : cases) {
    SettingTestFolders::StartOver();
    SettingTestFolders::SetArea("0");
    SettingTestFolders::SetPlayer(std::string("Tester"));
    // List 9 differs in its choice only, so it gives no reason for a replacement itself. It shows
    // whether the list that did change took the rest of the file with it.
    GameProtectSettingData defaults = ProtectWithLists({{3, c.defaults}, {9, {1, 2, 0}}});
    GameProtectSettingData role = ProtectWithLists({{3, c.role}, {9, {1, 2, 1}}});
    // Marks the role's file. The default leaves these values at 0, so 77 or 0 tells which file was
    // loaded.
    role.m_HPData.assign(10, 77);
    SettingTestFolders::Save(defaults, ProgramDefault());
    SettingTestFolders::Save(role, RoleFile());
    const GameProtectSettingData* held = CGameSettingMgr::Instance()->GetProtectSetting();
    ASSERT_NE(held, nullptr) << c.what;
    EXPECT_EQ(held->m_Combox3ItemID, c.replaced ? c.defaults : c.role) << c.what;
    // A changed item list replaces the whole file: the HP values and the choice in list 9 fall
    // back to the default's along with list 3.
    EXPECT_EQ(held->m_HPData[0], c.replaced ? 0 : 77) << c.what;
    EXPECT_EQ(held->m_Combox9ItemID.back(), c.replaced ? 0 : 1) << c.what;
  }
}

TEST_F(ProtectSettingTest, TheDefaultComesFromTheAreaDbFolderThenTheProgramDbThenSetting) {
  // The ids tell the three places apart, and a null means that the place has no file. Each case
  // takes away the front-most file of the case before.
  struct Case {
    const char* areaDb;
    const char* programDb;
    const char* programSetting;
    int32_t expected;
  };
  const Case cases[] = {{"11", "22", "33", 11}, {nullptr, "22", "33", 22}, {nullptr, nullptr, "33", 33}};
  for (const Case& c : cases) {
    SettingTestFolders::StartOver();
    fs::remove_all(SettingTestFolders::Sys(f.Program("extra")));
    fs::remove_all(SettingTestFolders::Sys(f.Program("DB")));
    fs::remove_all(SettingTestFolders::Sys(f.Program("Setting")));
    // The role file of the last case must go too. Its list {11, 0} has as many entries as the new
    // default {22, 0}, and two-entry lists are compared by count, so it would stay and 11 would be
    // read again.
    fs::remove_all(SettingTestFolders::Sys(f.UserFolder()));
    auto write = [](const char* id, const std::string& path) {
      if (!id)
        return;
      // Makes a list of two entries, the id and a choice of 0.
      GameProtectSettingData data = ProtectWithLists({{0, {std::stoi(id), 0}}});
      SettingTestFolders::Save(data, path);
    };
    write(c.areaDb, f.Program("extra\\0\\DB\\GameProtectSetting.xml"));
    write(c.programDb, ProgramDefault());
    write(c.programSetting, f.Program("Setting\\GameProtectSetting.xml"));
    SettingTestFolders::SetArea("0");
    SettingTestFolders::SetPlayer(std::string("Tester"));
    const GameProtectSettingData* held = CGameSettingMgr::Instance()->GetProtectSetting();
    ASSERT_NE(held, nullptr);
    // An assertion rather than an expectation, because the next line reads the first entry.
    ASSERT_EQ(held->m_Combox0ItemID.size(), 2u) << c.expected;
    EXPECT_EQ(held->m_Combox0ItemID[0], c.expected);
  }
}

TEST_F(ProtectSettingTest, WithoutALocalPlayerTheProgramDefaultIsReadAndSavedToTheUserFolder) {
  // No player at all, which differs from a player with an unusable name: here the program's
  // default is still given, there the get returns null.
  SettingTestFolders::SetPlayer(std::nullopt);
  GameProtectSettingData defaults = ProtectWithLists({{2, {9, 0}}});
  SettingTestFolders::Save(defaults, ProgramDefault());
  GameProtectSettingData* held = store.GetProtectSetting();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->m_Combox2ItemID, (std::vector<int32_t>{9, 0}));
  // No role folder may appear, since there is no role to name it after.
  EXPECT_FALSE(SettingTestFolders::Exists(f.User("extra")));

  const std::string shipped = *SettingTestFolders::Read(ProgramDefault());
  // A value that the default doesn't hold, so that the last line can tell the user's saved copy
  // from the shipped file.
  held->m_HPData[0] = 5;
  ASSERT_TRUE(store.SaveProtectSetting());
  EXPECT_EQ(SettingTestFolders::Read(ProgramDefault()), shipped);
  store.ReleaseProtectSetting();
  EXPECT_EQ(store.GetProtectSetting()->m_HPData[0], 5);
}

TEST_F(ProtectSettingTest, APlayerWithoutAUsableNameGetsNothingAndMakesNothing) {
  // The dereference gives an lvalue, and the unnamed object lives until the end of the statement,
  // so it is still there while Save writes it.
  SettingTestFolders::Save(*std::make_unique<GameProtectSettingData>(), ProgramDefault());
  SettingTestFolders::Save(*std::make_unique<GameBattleSettingData>(), f.Program("Setting\\GameBattleSettingData.xml"));
  // A lone lead byte would join the separator after it ("a\x81" + "\\"),
  // invalid bytes would all convert to one folder, and a role may not take
  // the place of the file kept beside the role folders.
  const std::string names[] = {"",
                               "..",
                               ".",
                               "a\\b",
                               "..\\..\\evil",
                               "a/b",
                               "C:",
                               "x\x01y",
                               "tab\there",
                               "del\x7f",
                               "a\x81",
                               "\x80\x80",
                               "\xFF",
                               "x\xA1\x20y",
                               "GameItemSettingData.xml",
                               std::string("nul\0x", 5)};
  // The last name is built with an explicit length of 5. Without it the text would end at the zero
  // byte and be the harmless name "nul".
  for (const std::string& name : names) {
    SettingTestFolders::SetPlayer(name);
    // A refused name leaves nothing held, so the next name is judged afresh without a release in
    // between.
    EXPECT_EQ(store.GetProtectSetting(), nullptr) << name;
    EXPECT_EQ(store.GetBattleSetting(), nullptr) << name;
  }
  EXPECT_FALSE(SettingTestFolders::Exists(f.UserFolder()));
  // The defaults are there to be copied, so a name that got through would leave a file. Both
  // folders are checked, as a name with ".." could lead from one into the other.
  EXPECT_EQ(SettingTestFolders::FilesBelow(f.ProgramFolder()),
            (std::vector<std::string>{"DB/GameProtectSetting.xml", "Setting/GameBattleSettingData.xml"}));
  EXPECT_NE(LogText().find("The role name is not a single folder name; protect settings are not loaded"),
            std::string::npos);

  // A name whose second byte is a backslash is one two-byte character.
  const std::string gbk =
      "\x81\x5c"
      "ab";
  // The literal is in two pieces because a hex escape takes in every hex digit that follows:
  // joined up, the a and b would be read as part of the second byte's number.
  SettingTestFolders::SetPlayer(gbk);
  ASSERT_NE(store.GetProtectSetting(), nullptr);
  std::vector<std::string> made = SettingTestFolders::FilesBelow(f.UserFolder());
  ASSERT_EQ(made.size(), 1u);
  // The role name is held in the game's encoding, while the folder on disk carries it in the
  // system's, so the expected path converts it.
  EXPECT_EQ(made[0], "extra/0/Config/" + Os::ToSystemPath(gbk) + "/GameProtectSetting.xml");
}

// ---- battle settings ----

TEST_F(SettingStoreTest, ARoleGetsTheBattleDefaultOnceAndKeepsItsFileForEver) {
  struct Case {
    bool areaDb;
  };
  // Runs once with an area default beside the program's, where the area's index 4 wins, and once
  // with the program's file alone, which gives 6.
  for (const Case c : {Case{true}, Case{false}}) {
    SettingTestFolders::StartOver();
    fs::remove_all(SettingTestFolders::Sys(f.Program("extra")));
    fs::remove_all(SettingTestFolders::Sys(f.UserFolder()));
    GameBattleSettingData areaDefault, programDefault;
    areaDefault.m_SelectIndex = 4;
    // Only the area's default sets these flags, so the second flag is one more sign of which file
    // was copied. Two are stored, and the store fills them up to ten.
    areaDefault.m_BattleSettingData = {true, true};
    programDefault.m_SelectIndex = 6;
    if (c.areaDb)
      SettingTestFolders::Save(areaDefault, f.Program("extra\\0\\DB\\GameBattleSettingData.xml"));
    SettingTestFolders::Save(programDefault, f.Program("Setting\\GameBattleSettingData.xml"));
    SettingTestFolders::SetArea("0");
    SettingTestFolders::SetPlayer(std::string("Tester"));
    // The role folder is there already, without the battle file.
    fs::create_directories(SettingTestFolders::Sys(f.User("extra\\0\\Config\\Tester")));

    CGameSettingMgr& s = *CGameSettingMgr::Instance();
    GameBattleSettingData* held = s.GetBattleSetting();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_SelectIndex, c.areaDb ? 4 : 6);
    ASSERT_EQ(held->m_BattleSettingData.size(), 10u);
    EXPECT_EQ(held->m_BattleSettingData[1], c.areaDb);
    // Neither default changes the delay, so this is the initial value. It gives the 2500 below
    // something to differ from.
    EXPECT_EQ(held->m_DelayTime, 1000);

    // Changed and saved; a changed default never replaces it.
    held->m_DelayTime = 2500;
    ASSERT_TRUE(s.SaveBattleSetting());
    // Index 9 goes into every default that this case has. Reading 9 after the release would mean
    // that the role's file was replaced or passed over.
    programDefault.m_SelectIndex = 9;
    areaDefault.m_SelectIndex = 9;
    SettingTestFolders::Save(programDefault, f.Program("Setting\\GameBattleSettingData.xml"));
    if (c.areaDb)
      SettingTestFolders::Save(areaDefault, f.Program("extra\\0\\DB\\GameBattleSettingData.xml"));
    // Without the release the get would return the held object, and the files wouldn't be looked
    // at.
    s.ReleaseBattleSetting();
    held = s.GetBattleSetting();
    // Unlike the protect settings, the battle file isn't compared with the default: once the role
    // has one, it stays in use.
    EXPECT_EQ(held->m_SelectIndex, c.areaDb ? 4 : 6);
    EXPECT_EQ(held->m_DelayTime, 2500);
  }
}

TEST_F(SettingStoreTest, WithoutALocalPlayerTheBattleSettingsAreTheProgramDefault) {
  GameBattleSettingData programDefault;
  programDefault.m_SelectIndex = 3;
  SettingTestFolders::Save(programDefault, f.Program("Setting\\GameBattleSettingData.xml"));
  // No player is set here, so the program's file is read directly. After the release, an empty
  // name counts as a player that can't be given a folder, and the result is null.
  EXPECT_EQ(store.GetBattleSetting()->m_SelectIndex, 3);
  EXPECT_FALSE(store.SaveProtectSetting()); // none held
  SettingTestFolders::SetPlayer(std::string(""));
  store.ReleaseBattleSetting();
  EXPECT_EQ(store.GetBattleSetting(), nullptr);
  // The refused get left nothing to save, so the save reports failure.
  EXPECT_FALSE(store.SaveBattleSetting());
}

// ---- pick-up settings ----

class ItemSettingTest : public SettingStoreTest {
protected:
  // The area is enough: this file lies in the Config folder itself, beside the role folders, so no
  // player name goes into its path.
  ItemSettingTest() { SettingTestFolders::SetArea("0"); }

  // Items 1 and 3 are offered; 2 is not.
  static void LoadItemTable() {
    const TableSpec& tableSpec = GetTableSpec(TableId::Item);
    // Turns field names into the layout's indexes, so that rows can be written by name and may
    // leave fields out, as item 2 does.
    auto row = [&tableSpec](std::initializer_list<std::pair<const char*, const char*>> fields) {
      GameTools::TableRow r;
      for (const auto& [name, text] : fields)
        r.emplace_back(tableSpec.layout->FieldIndex(name), text);
      // Pairs compare by their first part, so this puts the fields in the order of the layout's
      // indexes whatever order they were listed in.
      std::sort(r.begin(), r.end());
      return r;
    };
    // An item is offered when WhetherShowinHack isn't 0: the 2 of item 3 counts as well as the 1
    // of item 1.
    const GameTools::TableRows rows = {
        row({{"Id", "1"},
             {"Name", "木剑"},
             {"WhetherShowinHack", "1"},
             {"WhetherPick", "1"},
             {"WhetherShowinEarth", "0"},
             {"WhetherAcuraTip", "1"}}),
        row({{"Id", "2"}, {"Name", "石头"}, {"WhetherShowinHack", "0"}, {"WhetherPick", "1"}}),
        row({{"Id", "3"},
             {"Name", "药"},
             {"WhetherShowinHack", "2"},
             {"WhetherPick", "0"},
             {"WhetherShowinEarth", "5"},
             {"WhetherAcuraTip", "0"}}),
    };
    ASSERT_TRUE(CreateTable(TableId::Item));
    ASSERT_TRUE(LoadFromDbe(GameTools::TableXmlText(tableSpec, rows), *GetTable(TableId::Item)));
  }
  // The pick-up file, shared by the roles of the area.
  std::string File() const { return f.User("extra\\0\\Config\\GameItemSettingData.xml"); }
};

TEST_F(ItemSettingTest, TheSettableItemListTakesTheOfferedItemsInTableOrder) {
  LoadItemTable();
  const std::vector<ItemSettingEntry>& list = *store.GetItemSettingList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].strName, "木剑");
  EXPECT_EQ(list[0].nItemID, 1);
  EXPECT_EQ(list[0].nPick, 1);
  EXPECT_EQ(list[0].nTip, 1);
  EXPECT_EQ(list[1].nItemID, 3);
  // The list keeps the table's number as it is. The flag maps turn the same 5 into a 1.
  EXPECT_EQ(list[1].nShowInEarth, 5);
  // Built once: a later table changes nothing.
  DestroyTable(TableId::Item);
  EXPECT_EQ(store.GetItemSettingList()->size(), 2u);
}

TEST_F(ItemSettingTest, AStoredFileStaysOnlyWithOneTextPerOfferedItem) {
  // Only the number of stored texts is compared with the number of offered items, which is two
  // with the table loaded. One text is too few, so the list is rebuilt as pick|tip|show from the
  // table: "1|1|0" for item 1 and "0|0|5" for item 3. With no table nothing is offered, so two
  // stored texts are too many and the list ends up empty.
  struct Case {
    const char* what;
    bool itemTable;
    std::optional<std::vector<std::string>> stored;
    std::vector<std::string> held;
    bool saved;
  };
  const Case cases[] = {
      {"as many entries", true, std::vector<std::string>{"0|0|0", "1|1|1"}, {"0|0|0", "1|1|1"}, false},
      {"one fewer", true, std::vector<std::string>{"0|0|0"}, {"1|1|0", "0|0|5"}, true},
      {"none stored", true, std::nullopt, {"1|1|0", "0|0|5"}, true},
      {"no Item table", false, std::vector<std::string>{"0|0|0", "1|1|1"}, {}, true},
  };
  for (const Case& c : cases) {
    // The last case depends on this leaving no Item table behind from the cases before it.
    SettingTestFolders::StartOver();
    // Takes away the file that the previous case left, which the "none stored" case would
    // otherwise find.
    fs::remove_all(SettingTestFolders::Sys(f.UserFolder()));
    SettingTestFolders::SetArea("0");
    if (c.itemTable)
      LoadItemTable();
    std::string before;
    if (c.stored) {
      GameItemSettingData stored;
      stored.m_CheckInfo = *c.stored;
      stored.m_PickAllItem = false;
      SettingTestFolders::Save(stored, File());
      before = *SettingTestFolders::Read(File());
    }
    const GameItemSettingData* held = CGameSettingMgr::Instance()->GetItemSetting();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_CheckInfo, c.held) << c.what;
    const std::optional<std::string> after = SettingTestFolders::Read(File());
    ASSERT_TRUE(after) << c.what;
    // With nothing stored, before is empty, so a newly made file counts as saved too.
    EXPECT_EQ(*after != before, c.saved) << c.what;
    if (c.saved) {
      GameItemSettingData reread;
      // Reads the file back on its own, to show that the rebuilt list reached the disk and not
      // just the held object.
      ASSERT_TRUE(reread.m_ClassInfo.LoadValue(File(), 1));
      EXPECT_EQ(reread.m_CheckInfo, c.held) << c.what;
    }

    // The flag maps take the stored texts when they stay, else the Item
    // table's values.
    if (c.itemTable && !c.saved) {
      // The texts go to the offered items in table order: "0|0|0" belongs to item 1 and "1|1|1" to
      // item 3. The table's own values would give item 1 a pick flag of 1.
      EXPECT_EQ(ItemPickFlagMap, (std::map<int32_t, int32_t>{{1, 0}, {3, 1}})) << c.what;
      EXPECT_EQ(ItemShowFlagMap, (std::map<int32_t, int32_t>{{1, 0}, {3, 1}})) << c.what;
      EXPECT_EQ(ItemTipFlagMap, (std::map<int32_t, int32_t>{{1, 0}, {3, 1}})) << c.what;
    } else if (c.itemTable) {
      EXPECT_EQ(ItemPickFlagMap, (std::map<int32_t, int32_t>{{1, 1}, {3, 0}})) << c.what;
      // Item 3 has 5 in the table, and its text keeps the 5, but the map holds 1: any value other
      // than 0 counts as shown.
      EXPECT_EQ(ItemShowFlagMap, (std::map<int32_t, int32_t>{{1, 0}, {3, 1}})) << c.what;
      EXPECT_EQ(ItemTipFlagMap, (std::map<int32_t, int32_t>{{1, 1}, {3, 0}})) << c.what;
    } else {
      EXPECT_TRUE(ItemPickFlagMap.empty() && ItemShowFlagMap.empty() && ItemTipFlagMap.empty());
    }
  }
}

// ---- where written files go ----

// Each case of the user folder rule, with every save the store makes.
TEST_F(SettingStoreTest, EveryWrittenFileLandsInTheUserFolder) {
  // The test's name in the folder keeps it apart from folders of other tests.
  const std::string config =
      Os::ExecutableDirectory() + "\\xdg-" + testing::UnitTest::GetInstance()->current_test_info()->name();
  // Removes what an interrupted earlier run may have left, since the removal at the end isn't
  // reached then.
  fs::remove_all(SettingTestFolders::Sys(config));
  struct Case {
    const char* what;
    bool userDirSet;
    int programWritable;
    std::string root;
  };
  const Case cases[] = {
      {"GAME_USER_DIR", true, 1, f.UserFolder()},
      {"writable program folder", false, -1, f.ProgramFolder()},
      {"read-only program folder", false, 0, config + "\\" + Os::ExecutableName()},
  };
  // Compared as a list, so the order counts: these are sorted by path, as FilesBelow has to give
  // them.
  const std::vector<std::string> expected = {
      "Setting/GameAudioSetting.xml",
      "Setting/GameBasicSetting.xml",
      "Setting/GameStartSetting.xml",
      "extra/0/Config/GameItemSettingData.xml",
      "extra/0/Config/Tester/GameBattleSettingData.xml",
      "extra/0/Config/Tester/GameProtectSetting.xml",
  };
  // Environment variables carry paths in the system's form, not with the backslashes used in the
  // game's own paths.
  const std::string userDir = Os::ToSystemPath(f.UserFolder());
  for (const Case& c : cases) {
    SettingTestFolders::StartOver();
    fs::remove_all(SettingTestFolders::Sys(f.UserFolder()));
    fs::remove_all(SettingTestFolders::Sys(config));
    // In the second case the program folder is itself where files are saved, so its leftovers
    // would be counted as written files in the case after it.
    fs::remove_all(SettingTestFolders::Sys(f.Program("Setting")));
    fs::remove_all(SettingTestFolders::Sys(f.Program("extra")));
    GameBattleSettingData battle;
    // The shipped battle default, from which the role's file is copied. It is the one file that
    // the test puts into the program folder itself.
    SettingTestFolders::Save(battle, f.Program("Setting\\GameBattleSettingData.xml"));
    if (c.userDirSet)
      ::setenv("GAME_USER_DIR", userDir.c_str(), 1);
    else
      ::unsetenv("GAME_USER_DIR");
    ::setenv("XDG_CONFIG_HOME", Os::ToSystemPath(config).c_str(), 1);
    // Set before the store is asked for anything, so that every path below is worked out under
    // this case's rule.
    SetProgramFolderWritableForTest(c.programWritable);
    SettingTestFolders::SetArea("0");
    SettingTestFolders::SetPlayer(std::string("Tester"));

    CGameSettingMgr& s = *CGameSettingMgr::Instance();
    EXPECT_TRUE(s.SaveStartSetting(nullptr)) << c.what;
    EXPECT_TRUE(s.SaveAudioSetting(nullptr)) << c.what;
    EXPECT_TRUE(s.SaveBasicSetting(nullptr)) << c.what;
    // The pick-up settings need no save call: no file is stored, so the get writes one. The
    // protect and battle gets have to come before their saves, which fail while nothing is held.
    ASSERT_NE(s.GetItemSetting(), nullptr);
    ASSERT_NE(s.GetProtectSetting(), nullptr);
    ASSERT_NE(s.GetBattleSetting(), nullptr);
    EXPECT_TRUE(s.SaveProtectSetting()) << c.what;
    EXPECT_TRUE(s.SaveBattleSetting()) << c.what;

    std::vector<std::string> files = SettingTestFolders::FilesBelow(c.root);
    // The shipped default lies below the same root in this case and wasn't written by the store.
    // It was saved at the top of the loop, so the find has a match and erase gets a valid
    // position.
    if (c.root == f.ProgramFolder())
      files.erase(std::find(files.begin(), files.end(), "Setting/GameBattleSettingData.xml"));
    EXPECT_EQ(files, expected) << c.what;
    if (c.root != f.ProgramFolder()) {
      // When the files go elsewhere, the program folder must hold nothing but the shipped default.
      EXPECT_EQ(SettingTestFolders::FilesBelow(f.ProgramFolder()),
                (std::vector<std::string>{"Setting/GameBattleSettingData.xml"}))
          << c.what;
    }
    if (c.programWritable == 0) {
      const fs::perms perms = fs::status(SettingTestFolders::Sys(c.root)).permissions();
      // The mask keeps the nine permission bits and drops the special ones. What remains must be
      // 0700: the folder is open to its owner and to nobody else.
      EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_all) << c.what;
    }
  }
  ::unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(SettingTestFolders::Sys(config));
}

TEST_F(SettingStoreTest, AHostileAreaIdIsUsedAsAreaZero) {
  GameServerList list;
  // As a folder name this would lead two levels up, out of the folder that holds the areas.
  list.m_AreaID = "..\\..\\outside";
  SettingTestFolders::Save(list, f.Program("Setting\\ServerList.xml"));
  GameServerList* held = store.GetServerList();
  // Corrects the held list itself, so later readers of m_AreaID see the 0 and not the text from
  // the file.
  ApplyAreaId(*held);
  EXPECT_EQ(held->m_AreaID, "0");
  EXPECT_EQ(ClientEnvCL::Instance().GetAreaDir(), f.Program("extra\\0"));
  EXPECT_NE(LogText().find("ServerList m_AreaID is not a single folder name; area 0 is used"), std::string::npos);
  // Comes after the area is applied, as the folders are set up from it.
  ClientEnvCL::Instance().InitOverrideDirs();
  // The result isn't needed: this get writes a file when none is stored, and where that file lands
  // shows which area folder is in use.
  store.GetItemSetting();
  EXPECT_EQ(SettingTestFolders::FilesBelow(f.UserFolder()),
            (std::vector<std::string>{"extra/0/Config/GameItemSettingData.xml"}));
  EXPECT_FALSE(SettingTestFolders::Exists(f.Program("outside")));
}

} // namespace
