#pragma once
// The friend store's fixture: the store and the history emptied, the real
// session manager over a recording socket manager (the requests it sends),
// a window manager seam with a heads-up display, its system list and the
// minimised-chat bar, the social windows' form whose chat windows can tear
// themselves down, every reported call recorded, a fixed wall clock and a
// user folder of the test's own for the history files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Log/RDLogCL.h"
#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/CrtTime.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Game/RecordingNetManager.h"

template <size_t N>
void PutFriendText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

inline int64_t g_friendTime = 1700000500;
inline int64_t FriendTestTime() { return g_friendTime; }

class FriendScreens : public WindowManagerForm {
public:
  GameMainInterface* GUIFormManager_GetGameMainInterface() override {
    WindowManagerForm::GUIFormManager_GetGameMainInterface();
    return hud ? reinterpret_cast<GameMainInterface*>(&token) : nullptr;
  }
  SysMsgWindow* GameMainInterface_GetSysMsgWindow(GameMainInterface* h) override {
    WindowManagerForm::GameMainInterface_GetSysMsgWindow(h);
    return sysList ? reinterpret_cast<SysMsgWindow*>(&token) : nullptr;
  }
  FriendChatMinWnd* GameMainInterface_GetFriendChatMinWnd(GameMainInterface* h) override {
    WindowManagerForm::GameMainInterface_GetFriendChatMinWnd(h);
    return bar ? reinterpret_cast<FriendChatMinWnd*>(&token) : nullptr;
  }
  std::string Tools_GetPlayerSelfName() override { return selfName; }
  bool ChatBlockListMgr_IsBlocked(const std::string& name) override {
    WindowManagerForm::ChatBlockListMgr_IsBlocked(name);
    return blocked.count(name) != 0;
  }

  bool hud = true, sysList = true, bar = true;
  std::set<std::string> blocked;
  std::string selfName = "Me";
  int token = 0;
};

// Chat windows that, like the real one, call the store with their own
// name when they are torn down (on CloseM).
class FriendWindowsForm : public SocialWindowForm {
public:
  void FriendChatWnd_CloseM(FriendChatWnd* window) override {
    SocialWindowForm::FriendChatWnd_CloseM(window);
    ++closes[window];
    if (teardownCallsBack)
      CFriendDataMgr::GetInstance()->CloseChatWindow(FriendChatWnd_GetFriendName(window));
  }
  bool teardownCallsBack = true;
  std::map<FriendChatWnd*, int> closes;
};

class FriendTestBase : public testing::Test {
protected:
  void SetUp() override {
    RDLogCL::Instance();
    // The log stays in the folder it opened in.
    static const std::string logFolder = GetUserPath();
    logFile = Os::ToSystemPath(logFolder + "\\OALog.txt");
    const char* user = std::getenv("GAME_USER_DIR");
    hadUserDir = user != nullptr;
    if (user)
      oldUserDir = user;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() / "friend-tests" / info->test_suite_name() / info->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "user");
    std::filesystem::create_directories(folder / "program");
    setenv("GAME_USER_DIR", (folder / "user").c_str(), 1);
    SetProgramFolder(Os::FromSystemPath((folder / "program").string()));
    Os::SetTimeSource(&FriendTestTime);
    g_friendTime = 1700000500;
    history = CFriendChatRecordMgr::GetInstance();
    history->ResetForTest();
  }
  void TearDown() override {
    history->ResetForTest();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    Os::SetTimeSource(nullptr);
    SetProgramFolder("");
    if (hadUserDir)
      setenv("GAME_USER_DIR", oldUserDir.c_str(), 1);
    else
      unsetenv("GAME_USER_DIR");
  }
  // A local player of that name and id in the scene.
  void EnterAs(const std::string& name, uint64_t id) {
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(nullptr));
    self->SetRoleName(name);
    GameSence::Instance()->SetPlayerSelf(self.get());
    GameSence::Instance()->SetPlayerSelfID(id);
  }
  std::filesystem::path UserHistory(uint64_t id) const {
    return folder / "user" / "data" / "friend" / "chat" / ("friend_chat_" + std::to_string(id));
  }
  static FriendChatRecord Record(const std::string& from, const std::string& to, const std::string& text,
                                 int64_t time) {
    FriendChatRecord r;
    PutFriendText(r.from, from);
    PutFriendText(r.to, to);
    PutFriendText(r.text, text);
    r.time = time;
    return r;
  }

  // Lines of the log holding `text` (program text).
  size_t LogLinesWith(const std::string& text) const {
    std::ifstream in(logFile, std::ios::binary);
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
      count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  std::filesystem::path logFile;
  std::filesystem::path folder;
  bool hadUserDir = false;
  std::string oldUserDir;
  CFriendChatRecordMgr* history = nullptr;
  RDSmartPtr<CPlayerSelf> self;
};

class FriendDataMgrTest : public FriendTestBase {
protected:
  void SetUp() override {
    FriendTestBase::SetUp();
    store = CFriendDataMgr::GetInstance();
    Seams::InstallWindowManager(&screens);
    Seams::InstallSocialWindows(&chats);
    store->Clear();
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    SetSeamCallSink([this](const std::string& line, bool) { calls.push_back(Os::GbkFromUtf8(line)); });
    calls.clear();
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    store->Clear();
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    Seams::InstallSocialWindows(nullptr);
    Seams::InstallWindowManager(nullptr);
    FriendTestBase::TearDown();
  }
  static FriendInfo Info(const std::string& name, uint16_t group, uint8_t online, uint64_t id = 7) {
    FriendInfo info{};
    info.playerId = id;
    PutFriendText(info.name, name);
    info.online = online;
    info.group = group;
    return info;
  }
  static FriendRecord Entry(const std::string& name, uint16_t group, uint8_t online, uint64_t id = 7) {
    return CFriendDataMgr::FillFriendRecord(Info(name, group, online, id));
  }
  // The reported calls that start with `prefix` ("call " left out).
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : calls)
      if (l.rfind("call " + prefix, 0) == 0)
        out.push_back(l.substr(5));
    return out;
  }
  // The module-2 messages sent: (id, the leading name, a u16 length and its
  // bytes on the wire).
  std::vector<std::pair<uint16_t, std::string>> Sent() const {
    std::vector<std::pair<uint16_t, std::string>> out;
    for (const auto& f : net.frames) {
      if (f.size() < 10 || (f[4] | f[5] << 8) != 2)
        continue;
      const size_t length = std::min<size_t>(size_t(f[8] | f[9] << 8), f.size() - 10);
      out.emplace_back(uint16_t(f[6] | f[7] << 8), std::string(f.begin() + 10, f.begin() + 10 + long(length)));
    }
    return out;
  }

  CFriendDataMgr* store = nullptr;
  FriendScreens screens;
  FriendWindowsForm chats;
  RecordingNetManager net;
  std::vector<std::string> calls;
};
