// The window helpers as tables: numbered messages by their Type, time
// texts, the markup filter, role pictures, a rich edit and its bar, the
// role voices, map paths and the web links of the server list.
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Game/Data/Tools.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/SeamCall.h"
#include "TestFiles.h"
#include "data/Table/TableHolders.h"
#include "tools/TableCommands.h"

namespace loginroad {
namespace {

// Fixture for the helper tables: while a test runs, each line handed to the seam call sink lands
// in calls, so a test can check which outside call a helper made. Tests that need numbered
// messages load their own prompt rows.
class WindowTools : public LoginRoadTest {
protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    // The sink captures this fixture, so it must not outlive it; TearDown takes it off again
    // before anything else.
    SetSeamCallSink([this](const std::string& line, bool) { calls.push_back(line); });
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    DestroyTable(TableId::Prompt);
    LoginRoadTest::TearDown();
  }
  // The prompt table from rows written by the table writer.
  void LoadPrompts(const std::string& rowsJson) {
    // The rows take the whole way through a file: written as XML into the program's db folder,
    // then read back into a newly created table. Destroying the table first lets a test load
    // twice. A failed ASSERT here leaves only this helper, not the calling test.
    const std::string folder = Sys(Program("db")).string();
    GameTools::WriteTableFiles("{\"Prompt\":" + rowsJson + "}", folder, "xml");
    DestroyTable(TableId::Prompt);
    ASSERT_TRUE(CreateTable(TableId::Prompt));
    GameTools::ReadTableFile(folder + "/prompt.xml", *GetPromptTable());
  }
  // The text of every live message box on the desktop.
  static std::vector<std::string> BoxTexts() {
    // Boxes already closing are skipped. A live box still waiting to join the desktop is reported
    // as "pending" instead of its text, so a comparison fails if the test forgot to Step first.
    std::vector<std::string> texts;
    for (RDWndBaseCL* wnd : Desktop()->GetChildListM())
      if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd); box && box->IsAliveM() && !box->IsClosingM())
        texts.push_back(box->GetMessageText());
    for (RDWndBaseCL* wnd : Desktop()->GetPendingChildList())
      if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd); box && box->IsAliveM())
        texts.push_back("pending");
    return texts;
  }

  // Seam call lines in the order they were made; a test clears them before each case it wants to
  // judge alone.
  std::vector<std::string> calls;
};

TEST_F(WindowTools, NumberedMessagesGoWhereTheirTypeSays) {
  // Longer than a box takes: of these 250 characters the last case expects the first 199.
  const std::string longText(250, 'x');
  // The rows are UTF-8, as the table writer reads them.
  LoadPrompts(reinterpret_cast<const char*>(u8R"([{"Type":3,"Content":"盒子","Code":1503},)"
                                            u8R"({"Type":2,"Content":"系统","Code":1504},)"
                                            u8R"({"Type":1,"Content":"聊天","Code":1505},)"
                                            u8R"({"Type":7,"Content":"无","Code":1506},)") +
              std::string(R"({"Type":3,"Content":")") + longText + R"(","Code":1507}])");
  // A text passed in replaces the row's own Content. The result tells whether the id has a row,
  // not whether something was shown: 1506 has the unhandled Type 7 and still gives 1, while 9999
  // has no row and gives 0.
  struct Case {
    int32_t id;
    const char* text;
    int32_t result;
    std::vector<std::string> boxes;
    const char* call;
  } cases[] = {
      {1503, nullptr, 1, {"盒子"}, nullptr},
      {1503, "给定", 1, {"给定"}, nullptr},
      {1504, nullptr, 1, {}, nullptr}, // the system list once the display exists
      {1505, nullptr, 1, {}, "call CChatDataMgr::AddLocalMsg"},
      {1506, "文字", 1, {}, nullptr},
      {9999, "文字", 0, {}, nullptr},
      {1507, nullptr, 1, {std::string(199, 'x')}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    calls.clear();
    EXPECT_EQ(Tools::ShowMessage(c.id, c.text), c.result);
    std::vector<std::string> expected;
    for (const std::string& text : c.boxes)
      expected.push_back(text);
    Step(); // boxes made now have joined the desktop
    EXPECT_EQ(BoxTexts(), expected);
    // Only the start of the line is compared, so the call's arguments are left open. Cases without
    // an expected call must have made none at all.
    if (c.call)
      EXPECT_TRUE(!calls.empty() && calls.front().rfind(c.call, 0) == 0);
    else
      EXPECT_TRUE(calls.empty()) << calls.front();
    // The box has to be gone before the next case, or its text would be counted there too.
    GUIFormManager::GetInstance()->CloseAllPopUpDialog();
    Step();
  }
  // Kind 3 asks with OK and Cancel, the error box with OK only; an empty
  // error text shows nothing.
  Tools::ShowTypeMessage(3, "问", 1);
  EXPECT_EQ(Tools::ShowErroeMessageBox(""), 0);
  EXPECT_EQ(Tools::ShowErroeMessageBox("错"), 1);
  Step();
  std::vector<int32_t> styles;
  for (RDWndBaseCL* wnd : Desktop()->GetChildListM())
    if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd))
      styles.push_back(box->GetButtonStyle());
  // Style 1 is the question with OK and Cancel, style 0 the error box. A third entry would mean
  // the empty error text had made a box.
  EXPECT_EQ(styles, (std::vector<int32_t>{1, 0}));
}

TEST_F(WindowTools, TimesNamesAndRolePictures) {
  // Below one day the text is hours and minutes, from 86400 seconds on days and hours; the rest is
  // dropped, not rounded. The largest value is 49710 days and 23295 seconds, which gives 6 hours.
  const std::pair<uint32_t, const char*> lengths[] = {
      {0, "0小时0分"}, {86399, "23小时59分"}, {86400, "1天0小时"}, {4294967295u, "49710天6小时"}};
  for (const auto& [seconds, text] : lengths)
    EXPECT_EQ(Tools::GetTimeLengthString(seconds), text) << seconds;
  EXPECT_EQ(Tools::GetJobName(2), "法师");
  EXPECT_EQ(Tools::GetSexName(3), "未知");
  // Eleven four-digit years would need 44 characters; the result is cut to 31.
  EXPECT_EQ(Tools::TimeToStringFmt(0, "%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y").size(), 31u);

  // Pictures run in pairs per job, sex 1 first. Any other sex takes the second of the pair, as job
  // 2 with sex 0 shows: 1900010013. A job outside 1 to 3 gives 0.
  struct Case {
    uint8_t job, sex;
    uint32_t gray, effect;
  } cases[] = {
      {1, 1, 1900010010, 1077000000},
      {1, 2, 1900010011, 1077100000},
      {2, 1, 1900010012, 1077200000},
      {2, 0, 1900010013, 1077300000},
      {3, 1, 1900010014, 1077400000},
      {3, 2, 1900010015, 1077500000},
      {4, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.job) * 10 + c.sex);
    EXPECT_EQ(Tools::GetGrayRoleImageID(c.job, c.sex), c.gray);
    EXPECT_EQ(Tools::GetRoleEffectImageID(c.job, c.sex), c.effect);
    // No canvas supplies the action pictures here: the grey one stands in.
    EXPECT_EQ(Tools::GetActionRoleImageID(c.job, c.sex), c.gray);
    EXPECT_EQ(Tools::GetActionEXRoleImageID(c.job, c.sex), c.gray);
  }
}

TEST_F(WindowTools, TheMarkupFilterKeepsWhatTheMasksAllow) {
  // One tag of each tried kind between single letters, so the output shows exactly which were
  // taken out. The last '#' opens no tag and stays in every case.
  const std::string text = "a#COLOR_RED#b#IMAGE12#c#LINK<STR:x>#d#ITEMLINK<STR:y,ID:1>#e#SELECT#f#OFFSET<X:3>#g# h";
  // With both masks 0 every tag goes. Otherwise a tag goes only if its kind is in deny and not in
  // allow: allow wins over deny, and a kind in neither mask stays. That is why allowing images
  // with deny 0 changes nothing, while deny -1 leaves only the images.
  struct Case {
    int32_t allow, deny;
    std::string out;
  } cases[] = {
      {0, 0, "abcdefg# h"},
      {-1, 0, text},
      {Tools::kLinkColour | Tools::kLinkLink, -1, "a#COLOR_RED#bc#LINK<STR:x>#defg# h"},
      {Tools::kLinkImage, 0, text},
      {Tools::kLinkImage, Tools::kLinkItemLink | Tools::kLinkSelect,
       "a#COLOR_RED#b#IMAGE12#c#LINK<STR:x>#def#OFFSET<X:3>#g# h"},
      {Tools::kLinkImage, -1, "ab#IMAGE12#cdefg# h"},
  };
  for (const Case& c : cases) {
    std::string filtered = text;
    Tools::RichEditLinkFilter(filtered, c.allow, c.deny);
    EXPECT_EQ(filtered, c.out) << c.allow << " " << c.deny;
  }
  // A coded image is kind 8, a numbered one kind 4; a tag cut by the end of
  // the text and a '#' inside a double-byte character are text.
  std::string images = "#IMAGE<ID:5>#x#IMAGE7#";
  Tools::RichEditLinkFilter(images, Tools::kLinkImage, -1);
  EXPECT_EQ(images, "x#IMAGE7#");
  std::string cut = "\xB1#";
  Tools::RichEditLinkFilter(cut, 0, 0);
  EXPECT_EQ(cut, "\xB1#");
}

TEST_F(WindowTools, ARichEditAndItsBarStayInStep) {
  auto* holder = new RDWnd2DBaseCL("Holder", Desktop(), 0);
  auto* rich = new RDWnd2DRichEditCL("Text", holder, 0, 0, 200, 100, 0, 0);
  auto* bar = new RDWnd2DScrollBarVCL("Bar", holder, 0, 0, 0, 0, 200, 0, 100, 0, true);
  Step();
  // Each control carries the other's handle as its parameter. The helper can therefore be given
  // just one of the two and find its partner, as the calls below do.
  rich->SetParam(bar->GetHandle());
  bar->SetParam(rich->GetHandle());
  bar->SetRange(0, 50);
  // Away from both ends of the range, so that the move to 0 and the later one to 50 both show.
  bar->SetPos(30);
  // Without a canvas nothing is laid out: the text fits, the bar goes to 0.
  Tools::SetRichEditScrollBarPos(rich, nullptr, false);
  EXPECT_EQ(bar->GetPos(), 0);
  Tools::SetRichEditScrollBarPos(nullptr, bar, false);
  EXPECT_EQ(rich->GetScrollPos(), 0);
  // With true as the last argument the bar goes to the end of its range, here 50.
  Tools::SetRichEditScrollBarPos(rich, nullptr, true);
  EXPECT_EQ(bar->GetPos(), 50);
  Tools::SetRichEditScrollBarPos(nullptr, nullptr, true); // nothing to do
  EXPECT_EQ(Tools::GetRichEditSelectItemValue(rich), 0u);
  EXPECT_EQ(Tools::GetRichEditSelectItemText(nullptr), "");
  // Sibling order: to the front draws first, to the end draws last.
  Tools::MoveCtrlToParentBottom(bar);
  EXPECT_EQ(holder->GetChildListM().front(), bar);
  Tools::MoveCtrlToParentTop(bar);
  EXPECT_EQ(holder->GetChildListM().back(), bar);
}

TEST_F(WindowTools, ARoleVoiceOfAnotherSexOrJobOnlyStopsTheOldVoice) {
  ClientEnvCL& env = ClientEnvCL::Instance();
  // Sex 0 and job 4 are outside the known roles and leave titleMusicSound at 5. Only the valid
  // pair, sex 2 with job 3, sets it to 0.
  const struct {
    uint8_t sex, job;
    int titleAfter;
  } cases[] = {{0, 1, 5}, {1, 4, 5}, {2, 3, 0}};
  for (const auto& c : cases) {
    // Set anew for each case, since a valid role clears it.
    env.titleMusicSound = 5;
    Tools::GameStatusSelectRoleSnd(c.sex, c.job);
    EXPECT_EQ(env.titleMusicSound, c.titleAfter) << int(c.sex) << int(c.job);
  }
  Tools::GameStatusClearSelRoleSnd();
  EXPECT_EQ(env.roleVoiceSound, 0);
  EXPECT_FALSE(Tools::GameStatusSelectRoleSndIsPlaying());
}

TEST_F(WindowTools, AServersMapKeyNeverLeavesTheMapFolders) {
  // This file exists in the folder of area 7, so the key "inarea" resolves there, while "plain"
  // falls back to the program's own map folder. The area id is set before the override folders are
  // worked out from it.
  Write(Program("extra\\7\\map\\inarea.map"), "m");
  ClientEnvCL::Instance().SetAreaId("7");
  ClientEnvCL::Instance().InitOverrideDirs();
  const std::string program = GetExePath() + "\\map\\";
  // A key must be a bare file name: separators, a colon, "..", an empty key and one of 300
  // characters all give an empty path.
  struct Case {
    std::string key, path;
  } cases[] = {
      {"plain", program + "plain.map"},
      {"inarea", ClientEnvCL::Instance().GetMapDir() + "inarea.map"},
      {"..\\..\\etc", ""},
      {"a/b", ""},
      {"c:x", ""},
      {"..", ""},
      {"", ""},
      {std::string(300, 'k'), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tools::GetTerrainPathByKeyname(c.key), c.path) << c.key;
}

TEST_F(WindowTools, WebLinksGoOnlyToTheBrowserOpenerAsOneArgument) {
  const std::string bin = Sys(Program("bin")).string();
  const std::string record = Sys(Program("opened.txt")).string();
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin + "/xdg-open");
    // The script appends its argument count and first argument. A leading 1 in the record shows
    // that the address arrived whole, with '&' and "$(id)" not interpreted by a shell.
    script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record << "'\n";
  }
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  // Kept to be put back below, as the changed PATH holds for the whole test process.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  LuaHelp::ResetBrowserStartsForTest(); // another test's start may be less than a second old
  GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  list->m_RegisterUrl = "https://example.test/reg?a=1&b=$(id)";
  list->m_ChgePswdUrl = "file:///etc/passwd";
  list->m_PayMoneyUrl = "javascript:alert(1)";
  // Kind 2 is the file: address and kind 3 the javascript: one; neither may reach the opener, nor
  // may kinds 4 and 0.
  for (int kind : {2, 3, 4, 0})
    LuaHelp::OpenUrlByType(kind);
  list->m_ChgePswdUrl.clear();
  LuaHelp::OpenUrlByType(2);
  // The one address expected to open comes last, so a line written by an earlier call would show
  // up in the record as well.
  LuaHelp::OpenUrlByType(1);
  std::string opened;
  // The opener runs as a process of its own, so the record is polled every 50 ms for up to 60
  // seconds. A record not yet written reads as empty.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       opened.empty() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    opened = TestFiles::TryReadText(record).value_or("");
  }
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(opened, "1|https://example.test/reg?a=1&b=$(id)\n");
  // The address is still returned as stored; it is the opening that refuses it.
  EXPECT_EQ(LuaHelp::UrlOfType(3), "javascript:alert(1)");
}

TEST_F(WindowTools, TuningValuesComeFromLuaGlobalWhenTheyHaveTheirType) {
  EXPECT_EQ(Tools::GetInputMoneyMaxCharNum(), 8); // no state yet
  EXPECT_TRUE(Tools::GetShowAchieveMsg());
  LuaScriptManager::ResetForTest();
  LuaScriptManager* lua = LuaScriptManager::GetInstance();
  lua->Init();
  // The cases share one Lua state, so each overwrites the values of the one before. A value of the
  // wrong type, such as the string '12' or the number 0 for a boolean, gives the default 8 or
  // true. The case that turns LuaGlobal into a number must stay last, because assigning a field to
  // it afterwards would be a Lua error.
  const struct {
    const char* script;
    int32_t digits;
    bool achievements;
  } cases[] = {
      {"LuaGlobal.InputMoneyMaxCharNum = 12 LuaGlobal.ShowAchieveMsg = false", 12, false},
      {"LuaGlobal.InputMoneyMaxCharNum = '12' LuaGlobal.ShowAchieveMsg = 0", 8, true},
      {"LuaGlobal = 5", 8, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(lua->DoString(c.script)) << c.script;
    EXPECT_EQ(Tools::GetInputMoneyMaxCharNum(), c.digits) << c.script;
    EXPECT_EQ(Tools::GetShowAchieveMsg(), c.achievements) << c.script;
  }
  // The event helper: LuaParam {[1] = value}, then OnGameLuaEvent(id).
  ASSERT_TRUE(lua->DoString("function OnGameLuaEvent(id) Seen = id * 1000 + LuaParam[1] end"));
  // Id 8 and value 3 give 8 * 1000 + 3 = 8003; swapped arguments would give 3008.
  Tools::CallGameLuaEvent(8, 3);
  EXPECT_EQ(LuaHelp::GetValue("Seen", 0), 8003u);
  // Drops the state with its changed LuaGlobal, so later tests do not inherit it.
  LuaScriptManager::ResetForTest();
}

TEST_F(WindowTools, WithoutAPlayerTheQueriesGiveTheirEmptyResults) {
  // A distance of -1 means there is none to measure, which keeps it apart from 0 cells.
  EXPECT_EQ(Tools::GetPlayerGridDisToSelf(0), -1);
  EXPECT_FALSE(Tools::IsTarAndSelfAlive(0));
}

} // namespace
} // namespace loginroad
