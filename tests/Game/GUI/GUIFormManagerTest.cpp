// The form manager: one window per class, patterns A and B with their Lua
// events (a real Lua state records them), Close on held, empty and dying
// slots, the display names, the item-window list, the colours and the bulk
// closings, with windows released once, by the desktop, after they closed.
#include "GameWindowFixture.h"

#include <lua.hpp>

#include <algorithm>

#include "Core/Env/ClientEnvCL.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Lua/LuaTestSupport.h"

namespace {

using namespace gamewnd;

std::vector<std::string>& FormLog() {
  static std::vector<std::string> lines;
  return lines;
}

// A window of any class of the table: it keeps its slot right as the
// table's duty says, records its closes and its end, and closes once.
class FormProbe : public RDWnd2DBaseCL {
public:
  FormProbe(const std::string& name, GUIFormWindow cls) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0), cls_(cls) {
    SetSizeM(10, 10);
  }
  ~FormProbe() override {
    FormLog().push_back("dtor " + GetNameM());
    const GUIFormDuty duty = ::GUIFormManager::DutyOf(cls_);
    if (duty == GUIFormDuty::DtorClose || duty == GUIFormDuty::CloseMClearDtorClose)
      ::GUIFormManager::GetInstance()->Close(cls_);
    else if (duty == GUIFormDuty::DtorClear)
      ::GUIFormManager::GetInstance()->Clear(cls_);
  }
  void CloseM() override {
    if (!IsAliveM() || IsClosingM())
      return;
    FormLog().push_back("close " + GetNameM());
    if (throwOnClose)
      throw 0;
    const GUIFormDuty duty = ::GUIFormManager::DutyOf(cls_);
    if (duty == GUIFormDuty::CloseMClear || duty == GUIFormDuty::CloseMClearDtorClose)
      ::GUIFormManager::GetInstance()->Clear(cls_);
    RDWnd2DBaseCL::CloseM();
  }

  bool throwOnClose = false;

private:
  GUIFormWindow cls_;
};

// A class made through RegisterWindow, as a window's own code registers it.
class TalkProbe : public FormProbe {
public:
  explicit TalkProbe(const std::string& name) : FormProbe(name, GUIFormWindow::NpcTalk) {}
};

class FormManagerTest : public GameWindowTest {
protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    FormLog().clear();
    for (int32_t i = 0; i < ::GUIFormManager::kWindowCount; ++i) {
      const auto cls = static_cast<GUIFormWindow>(i);
      Forms()->RegisterCreator(
          cls, {[cls](const std::string& name) -> RDWnd2DBaseCL* { return new FormProbe(name, cls); }, {}, {}});
    }
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    LuaScriptManager::ResetForTest();
    fs::create_directories(game_.System("guiscript"));
    LuaScriptManager::GetInstance()->Init();
    ASSERT_EQ(luatest::Run(L(), "events = {} function OnGameLuaEvent(e) events[#events + 1] = e end"), "");
  }
  void TearDown() override {
    GameWindowTest::TearDown();
    LuaScriptManager::ResetForTest();
    ClientEnvCL::ResetForTest();
  }

  static ::GUIFormManager* Forms() { return ::GUIFormManager::GetInstance(); }
  static lua_State* L() { return LuaScriptManager::GetInstance()->GetScript()->GetLuaState(); }
  // The events OnGameLuaEvent heard, joined by spaces.
  static std::string Events() { return luatest::Eval(L(), "table.concat(events, ' ')"); }
  static std::vector<std::string> TakeLog() { return std::exchange(FormLog(), {}); }
  static FormProbe* Probe(GUIFormWindow cls) { return dynamic_cast<FormProbe*>(Forms()->Get(cls)); }
  // Every line of the process log (the information log, and the exception
  // log once an error line has opened it).
  static std::string LogText() {
    const std::string except = RDLogCL::Instance()->GetExceptLogPath();
    return luatest::ReadFile(fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "OALog.txt") +
           (except.empty() ? std::string() : luatest::ReadFile(Os::ToSystemPath(except)));
  }
};
using GUIFormManager = FormManagerTest;

TEST_F(GUIFormManager, ShowingAHeldWindowMakesNoSecondOneAndNoSecondEvent) {
  Forms()->ShowPackage();
  RDWnd2DBaseCL* first = Forms()->Get(GUIFormWindow::Package);
  ASSERT_NE(first, nullptr);
  Forms()->ShowPackage();
  EXPECT_EQ(Forms()->Get(GUIFormWindow::Package), first);
  // The probe's maker cannot tell a Package: the slot holds the probe, but
  // it is never handed out as a Package (a member call on it would be one
  // on another class).
  EXPECT_EQ(Forms()->GetPackage(), nullptr);
  EXPECT_EQ(Events(), "'27'");
  Forms()->ShowNpcTalk();
  Forms()->ShowNpcTalk();
  EXPECT_EQ(Events(), "'27'") << "pattern B raises nothing";
  Step();
  size_t packages = 0;
  for (RDWndBaseCL* w : Desktop()->GetChildListM())
    packages += w->GetNameM() == "Package" ? 1 : 0;
  EXPECT_EQ(packages, 1u);
}

TEST_F(GUIFormManager, AWindowStillFadingOutIsAdoptedAndReopened) {
  Forms()->ShowPackage();
  FormProbe* bag = Probe(GUIFormWindow::Package);
  ASSERT_NE(bag, nullptr);
  bag->SetShowEffect(true);
  EXPECT_EQ(Forms()->ClosePackage(), 1);
  EXPECT_TRUE(bag->IsClosingM());
  EXPECT_EQ(Forms()->Get(GUIFormWindow::Package), nullptr);
  Forms()->ShowPackage();
  EXPECT_EQ(Forms()->Get(GUIFormWindow::Package), bag) << "the same object";
  EXPECT_FALSE(bag->IsClosingM()) << "its fade is cancelled";
  EXPECT_TRUE(bag->IsAliveM());
  EXPECT_EQ(Events(), "'27 27'");
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"close Package"});
}

TEST_F(GUIFormManager, CloseOfAnEmptySlotDoesNothing) {
  EXPECT_EQ(Forms()->CloseQuestDlg(), 0);
  Forms()->ShowQuestDlg();
  EXPECT_EQ(Forms()->CloseQuestDlg(), 1);
  EXPECT_EQ(Forms()->CloseQuestDlg(), 0);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"close QuestDlg"});
}

TEST_F(GUIFormManager, DisplayNamesOpenCloseAndFind) {
  Forms()->ShowWndByName("包裹");
  EXPECT_NE(Forms()->Get(GUIFormWindow::Package), nullptr);
  EXPECT_EQ(Forms()->GetWndByName("包裹"), Forms()->Get(GUIFormWindow::Package));
  Forms()->CloseWndByName("包裹");
  EXPECT_EQ(Forms()->Get(GUIFormWindow::Package), nullptr);
  EXPECT_EQ(Forms()->GetWndByName("包裹"), nullptr);

  // The two panels of the heads-up display are found only, and only with it.
  for (const char* panel : {"主界面", "任务追踪面板", "Package", "包裹 "}) {
    SCOPED_TRACE(panel);
    Forms()->ShowWndByName(panel);
    EXPECT_EQ(Forms()->Get(GUIFormWindow::GameMainInterface), nullptr);
    EXPECT_EQ(Forms()->Get(GUIFormWindow::Package), nullptr);
    EXPECT_EQ(Forms()->GetWndByName(panel), nullptr);
  }
  RDWnd2DBaseCL bar("bar", nullptr, 0), trace("trace", nullptr, 0);
  Forms()->SetHudPanelGetter(::GUIFormManager::HudPanel::MainBar, [&](RDWnd2DBaseCL*) { return &bar; });
  Forms()->SetHudPanelGetter(::GUIFormManager::HudPanel::TaskTrace, [&](RDWnd2DBaseCL*) { return &trace; });
  EXPECT_EQ(Forms()->GetWndByName("主界面"), nullptr) << "no heads-up display";
  Forms()->ShowGameMainInterface();
  EXPECT_EQ(Forms()->GetWndByName("主界面"), &bar);
  EXPECT_EQ(Forms()->GetWndByName("任务追踪面板"), &trace);
  Forms()->CloseWndByName("主界面");
  EXPECT_NE(Forms()->Get(GUIFormWindow::GameMainInterface), nullptr);
  EXPECT_EQ(Events(), "'27 3'");

  // A maker's own step after a show by name, also when the window was open.
  int shown = 0;
  ::GUIFormManager::Maker map{
      [](const std::string& name) -> RDWnd2DBaseCL* { return new FormProbe(name, GUIFormWindow::BigMapWindow); },
      {},
      [&shown](RDWnd2DBaseCL*) { ++shown; }};
  Forms()->RegisterCreator(GUIFormWindow::BigMapWindow, map);
  Forms()->ShowWndByName("大地图");
  Forms()->ShowWndByName("大地图");
  EXPECT_EQ(shown, 2);
  Forms()->ShowBigMapWindow();
  EXPECT_EQ(shown, 2);
}

TEST_F(GUIFormManager, TheItemWindowListKeepsTheMostRecentFirst) {
  EXPECT_EQ(Forms()->GetCurItemWindow(), 0);
  const auto ids = [] {
    std::string out;
    for (const GUIFormItemWindow& w : Forms()->GetItemWindowList())
      out += std::to_string(w.id) + (w.name.empty() ? "" : ":" + w.name) + " ";
    return out;
  };
  Forms()->OpenItemWindow(1, "");
  Forms()->OpenItemWindow(4, "stall");
  Forms()->OpenItemWindow(1, "");
  EXPECT_EQ(ids(), "1 4:stall 1 ");
  Forms()->ActiveItemWindow(4);
  EXPECT_EQ(ids(), "4:stall 1 1 ");
  Forms()->ActiveItemWindow(1);
  EXPECT_EQ(ids(), "1 4:stall ") << "an id held twice leaves one, in front";
  Forms()->ActiveItemWindow(9);
  EXPECT_EQ(ids(), "9 1 4:stall ") << "an unknown id comes in front with an empty name";
  EXPECT_EQ(Forms()->GetCurItemWindow(), 9);
  Forms()->CloseItemWindow(1);
  Forms()->CloseItemWindow(9);
  Forms()->CloseItemWindow(4);
  EXPECT_EQ(Forms()->GetCurItemWindow(), 0);
}

TEST_F(GUIFormManager, TheColourTableHasThirteenColoursAndElevenIsTransparent) {
  const std::map<int32_t, uint32_t>& colours = Forms()->GetColorMap();
  EXPECT_EQ(colours.size(), 13u);
  EXPECT_EQ(colours.at(1), 0xFFFFE400u);
  EXPECT_EQ(colours.at(11), 0x00E87C2Du);
  EXPECT_EQ(colours.at(13), 0xFF158615u);
  EXPECT_EQ(colours.count(0) + colours.count(14), 0u);
}

TEST_F(GUIFormManager, LeavingTheWorldClosesInOrderAndTheDesktopReleasesEachOnce) {
  for (int32_t i = 0; i < ::GUIFormManager::kWindowCount; ++i)
    Forms()->Show(static_cast<GUIFormWindow>(i));
  Probe(GUIFormWindow::RoleSkill)->SetCloseByESCM(true);
  Probe(GUIFormWindow::LoginGUI)->SetCloseByESCM(true);
  auto* dialog = new RDWnd2DBaseCL("Dialog", Desktop(), 0);
  Manager()->PushPopUpDialogM(dialog);
  Step();
  ASSERT_EQ(Events(), "'3 27 37 32 39 40 36 33 41 34 35 30 31 28 29 38'");
  TakeLog();

  Forms()->CloseAllSenceGUI();
  std::vector<std::string> expected;
  for (int32_t place = 1; place <= ::GUIFormManager::kCloseAllCount; ++place)
    for (int32_t i = 0; i < ::GUIFormManager::kWindowCount; ++i)
      if (::GUIFormManager::CloseAllPlaceOf(static_cast<GUIFormWindow>(i)) == place)
        expected.push_back(std::string("close ") + ::GUIFormManager::ClassName(static_cast<GUIFormWindow>(i)));
  // Then what ESC closes, from the top of the desktop down.
  expected.push_back("close RoleSkill");
  expected.push_back("close LoginGUI");
  EXPECT_EQ(TakeLog(), expected);
  EXPECT_FALSE(dialog->IsAliveM());
  EXPECT_TRUE(Manager()->GetPopUpDialogList().empty());
  for (const GUIFormWindow kept : {GUIFormWindow::SystemSet, GUIFormWindow::ServerSelect, GUIFormWindow::FangChenMiDlg,
                                   GUIFormWindow::VisitStall}) {
    SCOPED_TRACE(::GUIFormManager::ClassName(kept));
    ASSERT_NE(Probe(kept), nullptr);
    EXPECT_TRUE(Probe(kept)->IsAliveM());
  }
  // Closed through the manager: their slots are empty already, the windows
  // still there until the desktop's next update.
  EXPECT_EQ(Forms()->Get(GUIFormWindow::Package), nullptr);
  EXPECT_EQ(Forms()->Get(GUIFormWindow::EquimentEnhance2), nullptr);

  Step();
  const std::vector<std::string> released = TakeLog();
  EXPECT_EQ(released.size(), expected.size()) << "each closed window released once, nothing closed again";
  for (const std::string& line : released)
    EXPECT_EQ(line.rfind("dtor ", 0), 0u) << line;
  // RoleSkill and LoginGUI closed themselves by ESC: their slots emptied
  // when they went.
  EXPECT_EQ(Forms()->Get(GUIFormWindow::RoleSkill), nullptr);
  EXPECT_EQ(Forms()->Get(GUIFormWindow::LoginGUI), nullptr);
  EXPECT_NE(Forms()->Get(GUIFormWindow::SystemSet), nullptr);
}

TEST_F(GUIFormManager, ADestructorClosingItsOwnSlotNeverClosesTheDyingWindowAgain) {
  // Closed by ESC, released at the next update: its destructor's Close finds
  // its slot still pointing at it.
  Forms()->ShowMailWnd();
  FormProbe* mail = Probe(GUIFormWindow::MailWnd);
  mail->SetCloseByESCM(true);
  Step();
  Manager()->CloseAllESCWindow();
  EXPECT_EQ(Forms()->Get(GUIFormWindow::MailWnd), mail) << "closed by itself: still in its slot";
  Forms()->ShowMailWnd();
  EXPECT_EQ(Forms()->Get(GUIFormWindow::MailWnd), mail) << "no second window while it is there";
  Step();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"close MailWnd", "dtor MailWnd"}));
  EXPECT_EQ(Forms()->Get(GUIFormWindow::MailWnd), nullptr);

  // Destroyed while open (the whole tree goes): nothing is closed on the way.
  Forms()->ShowMailWnd();
  Forms()->ShowPackage();
  Step();
  TakeLog();
  RDUIManagerCL::ResetForTest();
  const std::vector<std::string> gone = TakeLog();
  EXPECT_EQ(std::count_if(gone.begin(), gone.end(), [](const std::string& l) { return l.rfind("close", 0) == 0; }), 0);
  EXPECT_EQ(gone.size(), 2u);
  EXPECT_EQ(Forms()->Get(GUIFormWindow::MailWnd), nullptr);
  EXPECT_EQ(Forms()->Get(GUIFormWindow::Package), nullptr);
}

TEST_F(GUIFormManager, AThrowingCloseLeavesTheSlotSet) {
  Forms()->ShowNpcShop();
  FormProbe* shop = Probe(GUIFormWindow::NpcShop);
  shop->throwOnClose = true;
  EXPECT_THROW(Forms()->CloseNpcShop(), int);
  EXPECT_EQ(Forms()->Get(GUIFormWindow::NpcShop), shop);
  EXPECT_NE(LogText().find("Function:GUIFormManager::CloseNpcShop"), std::string::npos);
  shop->throwOnClose = false;
  EXPECT_EQ(Forms()->CloseNpcShop(), 1);
}

TEST_F(GUIFormManager, AClassWithoutAMakerKeepsItsSlotEmptyAndSaysSoOnce) {
  Forms()->ClearCreators();
  const auto count = [] { return luatest::Count(LogText(), "no window is made for FamilyWnd"); };
  const size_t before = count();
  Forms()->ShowFamilyWnd();
  Forms()->ShowFamilyWnd();
  EXPECT_EQ(Forms()->Get(GUIFormWindow::FamilyWnd), nullptr);
  EXPECT_EQ(count(), before + 1);
  EXPECT_EQ(Events(), "''") << "nothing was shown";

  // A live window of that name that is not of the class: the new one is
  // refused by the desktop and released, the slot stays empty.
  Forms()->RegisterWindow<TalkProbe>(GUIFormWindow::NpcTalk);
  new RDWnd2DBaseCL("NpcTalk", Desktop(), 0);
  Forms()->ShowNpcTalk();
  EXPECT_EQ(Forms()->Get(GUIFormWindow::NpcTalk), nullptr);
}

} // namespace
