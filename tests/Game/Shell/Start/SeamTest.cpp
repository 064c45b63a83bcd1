// The stand-ins of the subsystems not built yet: what their calls print,
// the windows and boxes the window manager's form keeps, and the name
// tables the windows read.
#include "Game/Shell/Start/ShellFixture.h"

#include "Game/Data/GameNameTables.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

class SeamTest : public ShellTest {};

TEST_F(SeamTest, ACallPrintsItsClassOperationAndArguments) {
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.Tools_AddTempSystemInfo("中 \"x\"\\", 0xFFD10108u, 0);
  windows.Tools_ShowMessage(1108, nullptr);
  windows.GUIFormManager_SetOtherRoleHeadInfo(0x8000000000000001ull);
  windows.GameMainBar_BeginQuitGame(nullptr);
  WebViewForm web; // the installed seam is the real web view's
  web.GWebBoxMgr_NewWebBox("box", -1, 2, 300, 200, "about:a", "", nullptr);
  const std::vector<std::string> expected{
      "call Tools::AddTempSystemInfo \"" + Os::Utf8FromGbk("中") + " \\\"x\\\"\\\\\" 4291887368 0",
      "call Tools::ShowMessage 1108 null",
      "call GUIFormManager::SetOtherRoleHeadInfo 9223372036854775809",
      "call GameMainBar::BeginQuitGame null",
      "call GWebBoxMgr::NewWebBox \"box\" -1 2 300 200 \"about:a\" \"\" null",
  };
  EXPECT_EQ(seamCalls, expected);
  // The log has them too, in program text; a polled query only reaches the sink.
  const std::vector<std::string> lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "call Tools::ShowMessage 1108 null"), lines.end());
  std::vector<std::string> quiet;
  SetSeamCallSink([&](const std::string& line, bool isQuiet) {
    if (isQuiet)
      quiet.push_back(line);
  });
  // The logging form's own (the program's forwarder hands this one to the
  // family store).
  StateForm form;
  EXPECT_EQ(form.CFamilyDataMgr_GetFamilyId(), 0u);
  EXPECT_EQ(quiet, std::vector<std::string>{"call CFamilyDataMgr::GetFamilyId"});
  for (const std::string& line : NewLogLines())
    EXPECT_EQ(line.find("GetFamilyId"), std::string::npos);
}

TEST_F(SeamTest, TheWindowSeamForwardsToTheFormManagerAndThePositionStore) {
  WindowManagerSeam& windows = Seams::WindowManager();
  MakeWindowsFor(GUIFormWindow::Package);
  MakeWindowsFor(GUIFormWindow::GameMainInterface);
  EXPECT_EQ(windows.GUIFormManager_GetPackage(), nullptr);
  // The stand-ins made here are plain windows: the slot holds them, but
  // they are never handed out as their classes.
  GUIFormManager* forms = GUIFormManager::GetInstance();
  windows.GUIFormManager_ShowPackage();
  RDWnd2DBaseCL* package = forms->Get(GUIFormWindow::Package);
  EXPECT_NE(package, nullptr);
  EXPECT_EQ(windows.GUIFormManager_GetPackage(), nullptr);
  windows.GUIFormManager_ShowPackage();
  EXPECT_EQ(forms->Get(GUIFormWindow::Package), package);
  EXPECT_EQ(made[GUIFormWindow::Package], 1);
  windows.GUIFormManager_ClosePackage();
  EXPECT_EQ(forms->Get(GUIFormWindow::Package), nullptr);
  // By display name, and toggled.
  windows.GUIFormManager_SwitchWndByName("包裹");
  EXPECT_NE(forms->Get(GUIFormWindow::Package), nullptr);
  windows.GUIFormManager_SwitchWndByName("包裹");
  EXPECT_EQ(forms->Get(GUIFormWindow::Package), nullptr);
  // The seam's MainInterface is the heads-up display's class.
  windows.GUIFormManager_ShowMainInterface();
  EXPECT_NE(forms->Get(GUIFormWindow::GameMainInterface), nullptr);
  EXPECT_EQ(windows.GUIFormManager_GetGameMainInterface(), nullptr);
  // What is not built yet stays with the logging form.
  seamCalls.clear();
  EXPECT_EQ(windows.GameMainInterface_GetChatWindow(nullptr), nullptr);
  EXPECT_EQ(seamCalls, std::vector<std::string>{"call GameMainInterface::GetChatWindow null"});
  // Window places: the user folder's file, else the named one.
  WriteFile("Setting/WndPosMgr.xml",
            "<root><wnd name=\"W\" x=\"7\" y=\"8\" defx=\"7\" defy=\"8\" postype=\"0\"/></root>");
  EXPECT_TRUE(windows.WndPosMgr_LoadXml(Folder().Path() + "\\Setting\\WndPosMgr.xml"));
  EXPECT_NE(WndPosMgr::GetInstance()->FindEntry("W"), nullptr);
  windows.WndPosMgr_SetMainWndSize(800, 600);
  int32_t width = 0, height = 0;
  windows.WndPosMgr_GetMainWndSize(width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

TEST_F(SeamTest, TheFormsBoxesAnswerTheirTypeAndShowTheirText) {
  WindowManagerSeam& windows = Seams::WindowManager();
  // No buttons: it stays, with its type, until closed; its text is not a box of its own.
  MessageBoxCL* waiting = windows.MessageBoxCL_MessageBoxCL("MessageBox", 7, 2);
  ASSERT_NE(waiting, nullptr);
  windows.MessageBoxCL_SetMessageText(waiting, "正在检查网络");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(windows.MessageBoxCL_GetBoxType(waiting), 7);
  windows.MessageBoxCL_SetBoxType(waiting, 3);
  EXPECT_EQ(windows.MessageBoxCL_GetBoxType(waiting), 3);
  // With an OK button its text is shown.
  MessageBoxCL* ok = windows.MessageBoxCL_MessageBoxCL("MessageBox", 2, 0);
  windows.MessageBoxCL_SetMessageText(ok, "与服务器断开连接");
  EXPECT_EQ(boxes, std::vector<std::string>{Os::Utf8FromGbk("与服务器断开连接")});
  // A pointer the form did not make answers nothing.
  int other = 0;
  EXPECT_EQ(windows.MessageBoxCL_GetBoxType(reinterpret_cast<MessageBoxCL*>(&other)), 0);
  // Remembered check states by type; type 0 is not kept.
  windows.MessageBoxCL_SetCheckState(8, 1);
  windows.MessageBoxCL_SetCheckState(0, 1);
  EXPECT_EQ(windows.MessageBoxCL_GetCheckState(8), 1);
  EXPECT_EQ(windows.MessageBoxCL_GetCheckState(0), 0);
  EXPECT_EQ(windows.MessageBoxCL_GetCheckState(7), 0);
}

TEST_F(SeamTest, ALuaEventOfTheToolsReachesTheScripts) {
  Write();
  ASSERT_TRUE(InitGame());
  Seams::WindowManager().Tools_CallGameLuaEvent(57, 1);
  EXPECT_EQ(luaEvents.back(), "57 1");
}

TEST(GameNameTablesTest, TheChatChannelsStepOverThoseWithoutALabel) {
  struct Case {
    int32_t from, to;
  } cases[] = {{5, 7}, {7, 1}, {1, 2}, {4, 5}, {0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(GameNames::NextLabelledChatChannel(c.from), c.to) << c.from;
}

} // namespace
