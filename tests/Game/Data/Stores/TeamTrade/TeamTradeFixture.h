#pragma once
// The team and trade stores' fixture: the login road's UI manager and
// layouts with the game windows' seam (real message boxes), its numbered
// messages, system lines and window refreshes recorded, the trade window's
// and the social windows' calls recorded, the real session manager over a
// recording socket manager (each frame as its text form), a local player
// "Me" (id 1) and other players at given cells of the game's scene, the
// scripts' events recorded, the stores and the request list emptied.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/Data/Stores/CTradeP2PDataMgr.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Lua/LuaTestSupport.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "tests/Game/RecordingNetManager.h"

namespace teamtrade {

// The game windows' seam with what the stores show kept; the team window
// and the HUD's portraits stand open as tokens when asked.
class TeamTradeSeam : public GameWindowSeam {
public:
  void Tools_ShowMessage(int32_t messageId, const char*) override { messages.push_back(messageId); }
  void Tools_AddTempSystemInfo(const std::string& text, uint32_t colour, uint32_t colour2) override {
    lines.push_back(text);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_EQ(colour2, 0xFFD10108u);
  }
  TeamWnd* GUIFormManager_GetTeamWnd() override { return teamWndOpen ? reinterpret_cast<TeamWnd*>(&token) : nullptr; }
  GameMainInterface* GUIFormManager_GetGameMainInterface() override {
    return reinterpret_cast<GameMainInterface*>(&token);
  }
  TeamMemberWindow* GameMainInterface_GetTeamMemberWindow(GameMainInterface*) override {
    return reinterpret_cast<TeamMemberWindow*>(&token);
  }
  void TeamMemberWindow_Refresh(TeamMemberWindow*) override { ++portraitRefreshes; }
  // The token HUD has no chat panel: the chat store keeps its lines.
  ChatWindow* GameMainInterface_GetChatWindow(GameMainInterface*) override { return nullptr; }
  void GUIFormManager_CloseNpcTalk() override { closed.push_back("NpcTalk"); }
  void GUIFormManager_CloseNpcShop() override { closed.push_back("NpcShop"); }

  std::vector<int32_t> messages;
  std::vector<std::string> lines;
  std::vector<std::string> closed;
  bool teamWndOpen = true;
  int portraitRefreshes = 0;
  int token = 0;
};

class TeamWindows : public SocialWindowForm {
public:
  void TeamWnd_Refresh(TeamWnd*, bool fresh) override { refreshes.push_back(fresh); }
  std::vector<bool> refreshes;
};

// The trade window's calls as "Operation args".
class TradeWindow : public ItemWindowForm {
public:
  void ItemExchange_SetPartner(ItemExchange*, uint64_t id, const std::string& name) override {
    calls.push_back("SetPartner " + std::to_string(id) + " " + name);
  }
  void ItemExchange_OnArrange(ItemExchange*, const void*) override { calls.push_back("OnArrange"); }
  void ItemExchange_SetMoney(ItemExchange*, uint64_t id, uint64_t amount) override {
    calls.push_back("SetMoney " + std::to_string(id) + " " + std::to_string(amount));
  }
  void ItemExchange_SetLockMark(ItemExchange*, uint64_t id, bool locked) override {
    calls.push_back("SetLockMark " + std::to_string(id) + " " + std::to_string(locked));
  }
  void ItemExchange_EnableExchange(ItemExchange*, bool enable) override {
    calls.push_back("EnableExchange " + std::to_string(enable));
  }
  void ItemExchange_OnConfirm(ItemExchange*, uint64_t id, uint8_t flag) override {
    calls.push_back("OnConfirm " + std::to_string(id) + " " + std::to_string(flag));
  }
  std::vector<std::string> calls;
};

constexpr uint64_t kSelfId = 1;

class TeamTradeTest : public loginroad::LoginRoadTest {
protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    LuaScriptManager::ResetForTest();
    std::filesystem::create_directories(game_.System("guiscript"));
    LuaScriptManager::GetInstance()->Init();
    ASSERT_EQ(luatest::Run(L(), "events = {} function OnGameLuaEvent(e) events[#events + 1] = e end"), "");
    Seams::InstallWindowManager(&seam);
    Seams::InstallSocialWindows(&social);
    Seams::InstallItemWindows(&trade);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    ResetStores();
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(nullptr));
    GameSence::Instance()->SetPlayerSelf(self.get());
    GameSence::Instance()->OnPlayerAppear(RDSmartPtr<CPlayer>(self), Record(kSelfId, "Me", 50, 50));
    GameSence::Instance()->SetPlayerSelfID(kSelfId);
  }
  void TearDown() override {
    ResetStores();
    GameSence::Instance()->ClearAll();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self.Reset();
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    Seams::InstallItemWindows(nullptr);
    Seams::InstallSocialWindows(nullptr);
    Seams::InstallWindowManager(nullptr);
    LuaScriptManager::ResetForTest();
    LoginRoadTest::TearDown();
  }
  void ResetStores() {
    for (::MessageBoxCL* box : OpenBoxes())
      box->CloseM();
    RequestMsgList::GetInstance()->ClearAll();
    CTeamDataMgr::GetInstance()->ClearTeam();
    CFriendDataMgr::GetInstance()->Clear();
    CChatDataMgr::GetInstance()->ClearLines();
    seam.GUIFormManager_CloseItemExchange();
    Clear();
  }

  static SRoleProp Record(uint64_t id, const std::string& name, int32_t cellX, int32_t cellY, bool dead = false) {
    SRoleProp record;
    record.roleId = id;
    record.SetName(name.c_str(), SRoleProp::kNameSize);
    record.sex = 1;
    record.appearCellX = uint16_t(cellX);
    record.appearCellY = uint16_t(cellY);
    record.appearDead = dead ? 1 : 0;
    return record;
  }
  // Another player on the cell (the local player stands on 50, 50).
  void Player(uint64_t id, const std::string& name, int32_t cellX, int32_t cellY, bool dead = false) {
    GameSence::Instance()->OnPlayerAppear({}, Record(id, name, cellX, cellY, dead));
    if (dead)
      if (RDSmartPtr<RoleCL> role = GameSence::Instance()->GetRoleByID(id))
        role->SetAlive(0);
  }

  static lua_State* L() { return LuaScriptManager::GetInstance()->GetScript()->GetLuaState(); }
  // The events the scripts heard, joined by spaces.
  static std::string Events() {
    std::string text = luatest::Eval(L(), "table.concat(events, ' ')");
    // Eval shows a string quoted.
    return text.size() >= 2 && text.front() == '\'' ? text.substr(1, text.size() - 2) : text;
  }

  // The frames sent so far as "<module>:<id> f1=.. f2=..", in order.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& f : net.frames) {
      if (f.size() < 8)
        continue;
      const int module = f[4] | f[5] << 8;
      const ProtocolModule& codec = module == 2 ? CClientCS::Module() : CClientGS::Module();
      auto area = std::make_unique<std::max_align_t[]>(codec.largestRecord / sizeof(std::max_align_t) + 1);
      if (DecodeModuleMessage(codec, f.data() + 4, int(f.size() - 4), area.get()) < 0) {
        out.push_back("undecodable");
        continue;
      }
      std::istringstream text(FormatMessage(codec, area.get()));
      std::string line, compact;
      std::getline(text, line);
      compact = line.substr(0, line.find(' '));
      while (std::getline(text, line))
        if (!line.empty())
          compact += " " + line;
      out.push_back(compact);
    }
    return out;
  }
  void Clear() {
    net.frames.clear();
    seam.messages.clear();
    seam.lines.clear();
    seam.closed.clear();
    seam.portraitRefreshes = 0;
    social.refreshes.clear();
    trade.calls.clear();
    if (LuaScriptManager::GetInstance()->GetScript())
      luatest::Run(L(), "events = {}");
  }

  // The chat store's lines' texts.
  static std::vector<std::string> ChatTexts() {
    std::vector<std::string> out;
    for (const ChatLine& line : CChatDataMgr::GetInstance()->GetLines())
      out.push_back(line.text);
    return out;
  }

  static void ClickOk(::MessageBoxCL* box) { box->OnOkButton(EventDataD()); }
  static void ClickCancel(::MessageBoxCL* box) { box->OnCancelButton(EventDataD()); }

  TeamTradeSeam seam;
  TeamWindows social;
  TradeWindow trade;
  RecordingNetManager net;
  RDSmartPtr<CPlayerSelf> self;
};

} // namespace teamtrade
