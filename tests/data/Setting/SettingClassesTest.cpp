// The settings classes (descriptions, copies, the pick-up texts and the
// protection choice) and the server list (entries, gates, the area step).
#include <gtest/gtest.h>

#include "SettingTestFolders.h"

namespace {

// ---- descriptions ----

struct Described {
  // Expected both as m_strClassName and, with ".h" appended, as m_strClassFile.
  const char* className;
  // Points into a settings object of the test, so that object must outlive the cases that refer to
  // it.
  const CClassInfo* info;
  const char* fileDesc;
  size_t globals;
  std::vector<std::string> groups;
  // Index of the first member of each group after the first.
  std::vector<size_t> groupStarts;
  size_t members;
};

TEST(SettingClassesTest, DescriptionsNameTheFilesContent) {
  GameStartSetting start;
  GameAudioSetting audio;
  GameBasicSetting basic;
  GameProtectSettingData protect;
  GameItemSettingData item;
  GameBattleSettingData battle;
  GameServerList servers;
  const Described cases[] = {
      {"GameStartSetting", &start.m_ClassInfo, "游戏初始化", 5, {"StartSetting"}, {}, 5},
      {"GameAudioSetting", &audio.m_ClassInfo, "游戏音效配置", 3, {"AudioSetting"}, {}, 6},
      {"GameBasicSetting", &basic.m_ClassInfo, "游戏基础设置", 3, {"GameBasicSettingData", "Campaign"}, {1}, 2},
      {"GameProtectSettingData", &protect.m_ClassInfo, "服务器列表", 3, {"ServerList"}, {}, 13},
      {"GameItemSettingData", &item.m_ClassInfo, "物品内挂配置", 5, {"GameItemSettingData"}, {}, 3},
      {"GameBattleSettingData", &battle.m_ClassInfo, "游戏战斗设置", 3, {"GameBattleSettingData"}, {}, 3},
      {"GameServerList", &servers.m_ClassInfo, "服务器列表", 5, {"ServerList", "website"}, {1}, 14},
  };
  for (const Described& c : cases) {
    const CClassInfo& info = *c.info;
    EXPECT_EQ(info.m_nVersion, 1) << c.className;
    EXPECT_EQ(info.m_strClassName, c.className);
    EXPECT_EQ(info.m_strClassFile, std::string(c.className) + ".h");
    EXPECT_EQ(info.m_strFileDesc, c.fileDesc) << c.className;
    EXPECT_EQ(info.m_strERef, "");
    EXPECT_EQ(info.m_GlobalList.size(), c.globals) << c.className;
    // The smallest count of globals listed above is 3, so index 2 exists in each expected
    // description.
    EXPECT_EQ(info.m_GlobalList[2].strName, "ClassInfo.h");
    // An assertion that ends the test, because the loop below indexes m_GroupList with the
    // expected count. The member count is guarded in the same way.
    ASSERT_EQ(info.m_GroupList.size(), c.groups.size()) << c.className;
    for (size_t g = 0; g < c.groups.size(); ++g)
      EXPECT_EQ(info.m_GroupList[g].strName, c.groups[g]);
    ASSERT_EQ(info.m_MemberList.size(), c.members) << c.className;
    for (size_t m = 0; m < c.members; ++m) {
      // A member carries a group index only when it opens that group; the rest hold -1. For
      // GameServerList, with 14 members and groupStarts {1}, member 0 expects 0, member 1 expects
      // 1, and members 2 to 13 expect -1.
      int32_t group = -1;
      if (m == 0)
        group = 0;
      for (size_t g = 0; g < c.groupStarts.size(); ++g)
        if (m == c.groupStarts[g])
          group = int32_t(g + 1);
      EXPECT_EQ(info.m_MemberList[m].nGroupIdx, group) << c.className << " " << m;
    }
  }
  EXPECT_EQ(basic.m_ClassInfo.m_GroupList[1].strDesc, "活动");
  EXPECT_EQ(servers.m_ClassInfo.m_GroupList[1].strDesc, "网站");
  EXPECT_EQ(start.m_ClassInfo.m_MemberList[2].strName, "m_LoginName");
  EXPECT_EQ(start.m_ClassInfo.m_MemberList[2].strDefault, "2001");
  EXPECT_EQ(protect.m_ClassInfo.m_MemberList[12].strName, "m_CheckData");
  EXPECT_EQ(servers.m_ClassInfo.m_MemberList[2].strDesc, "区ID(资源文件夹名)");
  EXPECT_EQ(battle.m_ClassInfo.m_MemberList[1].strDesc, "快捷键的键值");
}

TEST(SettingClassesTest, ACopyTakesTheMembersAndKeepsItsOwnDescription) {
  TestProgramFolder game;
  // Entry i is filled with {i, i + 100, 0}, so two lists swapped by a copy would differ. Entry 9
  // becomes {9, 109, 0}, the value read back from the file at the end as m_Combox9ItemID.
  GameProtectSettingData from;
  for (size_t i = 0; i < GameProtectSettingData::kProtectEntryCount; ++i)
    from.ItemList(i) = {int32_t(i), int32_t(i + 100), 0};
  from.m_HPData = {1, 2};
  from.m_DelayTime = {1500};
  from.m_CheckData = {true, false};
  // A mark on the source's description. Both copies must still show their own text below, which
  // proves that m_ClassInfo is left out of the copying.
  from.m_ClassInfo.m_strFileDesc = "changed";

  // Constructed first and assigned afterwards, so that this object goes through the assignment
  // operator while the next one goes through the copy constructor. Both have to keep the same
  // rule.
  GameProtectSettingData held;
  held = from;
  GameProtectSettingData copied(from);
  for (const GameProtectSettingData* to : {&held, &copied}) {
    for (size_t i = 0; i < GameProtectSettingData::kProtectEntryCount; ++i)
      EXPECT_EQ(to->ItemList(i), from.ItemList(i));
    EXPECT_EQ(to->m_HPData, from.m_HPData);
    EXPECT_EQ(to->m_DelayTime, from.m_DelayTime);
    EXPECT_EQ(to->m_CheckData, from.m_CheckData);
    EXPECT_EQ(to->m_ClassInfo.m_strFileDesc, "服务器列表");
  }
  // The copy's description reads the copy.
  from.m_HPData = {9};
  // The source now holds {9} while held still has {1, 2}. If the description of held had kept
  // pointers to the members of the source, the saved file would contain 9 and the comparison after
  // rereading would fail.
  ASSERT_TRUE(CClassInfo::SaveXML(game.Path() + "\\held.xml", &held.m_ClassInfo, false, true));
  GameProtectSettingData reread;
  ASSERT_TRUE(reread.m_ClassInfo.LoadValue(game.Path() + "\\held.xml", 1));
  EXPECT_EQ(reread.m_HPData, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(reread.m_Combox9ItemID, (std::vector<int32_t>{9, 109, 0}));

  // The same rule for a second class, checked on a list member and two text members through the
  // copy constructor.
  GameServerList servers;
  servers.m_ServerInfo = {"a|b|1"};
  servers.m_AreaID = "3";
  servers.m_BBSUrl = "http://bbs";
  GameServerList serversCopy(servers);
  EXPECT_EQ(serversCopy.m_ServerInfo, servers.m_ServerInfo);
  EXPECT_EQ(serversCopy.m_AreaID, "3");
  EXPECT_EQ(serversCopy.m_BBSUrl, "http://bbs");
}

TEST(SettingClassesTest, AnEmptyItemListIsWrittenWithoutElements) {
  TestProgramFolder game;
  GameProtectSettingData data;
  // Only this list gets values, so one file shows both written forms: list 0 stays empty and
  // becomes a self-closing element, while list 1 gets child elements. The searched texts also fix
  // the attribute order and the indentation of the first "vec".
  data.m_Combox1ItemID = {4, 0};
  ASSERT_TRUE(CClassInfo::SaveXML(game.Path() + "\\p.xml", &data.m_ClassInfo, false, true));
  const std::string text = *SettingTestFolders::Read(game.Path() + "\\p.xml");
  EXPECT_NE(text.find("<data type=\"vector\" eref=\"int\" name=\"m_Combox0ItemID\" value=\"\" desc=\"\" />"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("name=\"m_Combox1ItemID\" value=\"\" desc=\"\">\n                <vec value=\"4\" />"),
            std::string::npos);
}

TEST(SettingClassesTest, PickUpTextsParseToTipPickAndShow) {
  struct Case {
    const char* text;
    bool tip, pick, show;
  };
  // A flag is set only by a part that is exactly "1": "2", "01" and " 1" leave it false. Empty and
  // absent parts are false too, so "1|1" gives tip and pick without show, and a fourth part is
  // ignored.
  const Case cases[] = {
      {"1|0|1", true, false, true},  {"2|1|1", false, true, true},  {"1||1", true, false, true},
      {"", false, false, false},     {"1|1", true, true, false},    {" 1|1|1", false, true, true},
      {"1|1|1|0", true, true, true}, {"01|1|1", false, true, true},
  };
  for (const Case& c : cases) {
    const ItemCheckFlags flags = ParseItemCheckInfo(c.text);
    EXPECT_EQ(flags.tip, c.tip) << c.text;
    EXPECT_EQ(flags.pick, c.pick) << c.text;
    EXPECT_EQ(flags.show, c.show) << c.text;
  }
  // Formatting writes the numbers as they are and doesn't reduce them to 0 or 1: a show value of 5
  // stays 5, which the parser would read back as false.
  EXPECT_EQ(FormatItemCheckInfo(1, 0, 5), "1|0|5");
  EXPECT_EQ(FormatItemCheckInfo(-2147483647 - 1, 255, 0), "-2147483648|255|0");
}

TEST(SettingClassesTest, AChosenItemOutsideItsListIsNoItem) {
  struct Case {
    std::vector<int32_t> list;
    std::optional<int32_t> chosen;
  };
  // The last number is the position of the chosen item among the numbers before it. {5, 6, 1} has
  // the items 5 and 6 and picks 6; in {5, 6, 2} position 2 is the index itself, so nothing is
  // chosen. {5} is an index without items.
  const Case cases[] = {
      {{}, std::nullopt},
      {{5}, std::nullopt},
      {{5, 0}, 5},
      {{5, 6, 1}, 6},
      {{5, 6, 2}, std::nullopt},
      {{5, 6, -1}, std::nullopt},
      {{5, 6, 9}, std::nullopt},
      {{5, 6, 2147483647}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChosenItemId(c.list), c.chosen) << c.list.size();
}

// ---- server list ----

TEST(ServerListTest, OneParserGivesTheSelectionTextsAndTheProbeRecords) {
  struct Case {
    const char* text;
    bool kept;
    ServerEntry entry;
  };
  // The parts are name, address, port and an optional server id; a fifth part is dropped. Fewer
  // than three parts are refused, but an empty address in "a||1" is kept. Spaces disappear inside
  // a part as well as around it.
  const Case cases[] = {
      {" Alpha | gate1 | 7000 ", true, {"Alpha", "gate1", "7000", ""}},
      {"Alpha|gate1", false, {}},
      {"a|b|1|2|3", true, {"a", "b", "1", "2"}},
      {"a|b|1|", true, {"a", "b", "1", ""}},
      {"a||1", true, {"a", "", "1", ""}},
      {"", false, {}},
      {"| |", false, {}},
      {"大区 一|10.0.0.1|7000|3", true, {"大区一", "10.0.0.1", "7000", "3"}},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that a refused text can be seen to leave the name in the caller's entry
    // alone.
    ServerEntry entry{"untouched", "", "", ""};
    EXPECT_EQ(ParseServerEntry(c.text, entry), c.kept) << c.text;
    if (!c.kept) {
      EXPECT_EQ(entry.name, "untouched");
      continue;
    }
    EXPECT_EQ(entry.name, c.entry.name) << c.text;
    EXPECT_EQ(entry.address, c.entry.address) << c.text;
    EXPECT_EQ(entry.port, c.entry.port) << c.text;
    EXPECT_EQ(entry.serverId, c.entry.serverId) << c.text;
  }

  GameServerList list;
  // The middle text lacks a port, so three texts give two entries. A missing server id stays an
  // empty text in ServerEntry but becomes 0 in ServerGate, where the port is a number as well.
  list.m_ServerInfo = {" Alpha | gate1 | 7000 ", "Alpha|gate1", "Beta|b|1|2|3"};
  const std::vector<ServerEntry> shown = GetServerEntries(list);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].serverId, "");
  EXPECT_EQ(shown[1].serverId, "2");
  const std::vector<ServerGate> gates = FindServerGates(list, "Alpha");
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0].address, "gate1");
  EXPECT_EQ(gates[0].port, 7000);
  EXPECT_EQ(gates[0].serverId, 0);
}

TEST(ServerListTest, ChoosingAServerProbesAllItsGatesAndNoOther) {
  GameServerList list;
  // Neither gate found below may carry 9: the ids come from the fourth part of each text and not
  // from the area of the list.
  list.m_AreaID = "9";
  // The name has to match as a whole and in case, so "Northern" and "north" find nothing of
  // "North". The port "x7003" starts with a letter and reads as 0, yet its gate is still returned
  // with id 3.
  list.m_ServerInfo = {"North|n1|7001|1", "South|s1|7002|2", "North|n2|x7003|3", "Northern|n3|7004"};
  const std::vector<ServerGate> gates = FindServerGates(list, "North");
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_EQ(gates[0].address, "n1");
  EXPECT_EQ(gates[0].port, 7001);
  EXPECT_EQ(gates[0].serverId, 1);
  EXPECT_EQ(gates[1].address, "n2");
  EXPECT_EQ(gates[1].port, 0); // read as atoi reads it
  EXPECT_EQ(gates[1].serverId, 3);
  EXPECT_TRUE(FindServerGates(list, "north").empty());
}

TEST(ServerListTest, TheListLoadsFromTheProgramFolderAndSetsTheArea) {
  // Must come first: its constructor resets the settings store, so the first GetServerList below
  // reads the file saved here and not a list held from an earlier test.
  SettingTestFolders f;
  GameServerList written;
  written.m_ServerInfo = {"Alpha|gate1|7000"};
  written.m_AreaID = "5";
  written.m_MiniClientUrl = "http://res/";
  written.m_WndRegisterUrl = "https://reg";
  SettingTestFolders::Save(written, f.Program("Setting\\ServerList.xml"));
  GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  // The second call has to return the same object, since the store holds the list and hands out a
  // pointer to it.
  EXPECT_EQ(list, CGameSettingMgr::Instance()->GetServerList());
  EXPECT_EQ(list->m_ServerInfo, written.m_ServerInfo);
  EXPECT_EQ(list->m_MiniClientUrl, "http://res/");
  EXPECT_EQ(list->m_WndRegisterUrl, "https://reg");
  ApplyAreaId(*list);
  EXPECT_EQ(ClientEnvCL::Instance().GetAreaDir(), f.Program("extra\\5"));
  EXPECT_EQ(ClientEnvCL::Instance().GetUserAreaDir(), f.User("extra\\5"));
}

TEST(ServerListTest, WithoutTheFileTheAreaIsZero) {
  SettingTestFolders f;
  GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->m_ServerInfo.empty());
  EXPECT_EQ(list->m_RegisterUrl, "");
  // Takes the list by reference; afterwards the "0" must stand in the list itself as well as in
  // the client environment.
  ApplyAreaId(*list);
  EXPECT_EQ(list->m_AreaID, "0");
  EXPECT_EQ(ClientEnvCL::Instance().GetAreaId(), "0");
  EXPECT_EQ(ClientEnvCL::Instance().GetAreaDir(), f.Program("extra\\0"));
  // Only read there: the install may be read-only.
  EXPECT_FALSE(fs::exists(SettingTestFolders::Sys(f.Program("extra"))));
}

// The folders of the area as start-up sets them.
TEST(ServerListTest, AreaZeroOverridesTheDbFolderButNotTheSettingFolder) {
  SettingTestFolders f;
  // Only "db" is created below the area, and it has to exist before InitOverrideDirs looks for it.
  // With no "setting" folder beside it, the setting folder stays the one of the program.
  fs::create_directories(SettingTestFolders::Sys(f.Program("extra\\0\\db")));
  ApplyAreaId(*CGameSettingMgr::Instance()->GetServerList());
  // Runs after ApplyAreaId because the overrides are taken from the area set there, the same order
  // as in SettingTestFolders::SetArea.
  ClientEnvCL::Instance().InitOverrideDirs();
  EXPECT_EQ(ClientEnvCL::Instance().GetDBDir(), f.Program("extra\\0\\db"));
  EXPECT_EQ(ClientEnvCL::Instance().GetSettingDir(), f.Program("setting"));
}

} // namespace
