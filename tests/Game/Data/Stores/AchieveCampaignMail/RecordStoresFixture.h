#pragma once
// The achievement, campaign, ranking and mail stores' fixture: the stores
// emptied, the real session manager and router over a recording socket
// manager (what the stores send), the window manager's logging form (which
// windows are open), the social windows' and the state seam's logging forms
// with every reported call recorded and the system lines kept, a settable
// wall clock, the "Achievement" table loaded on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Game/Data/CAnnPlayDataMgr.h"
#include "Game/Data/Stores/CAchieveDataMgr.h"
#include "Game/Data/Stores/CMailDataMgr.h"
#include "Game/Data/Stores/CRankDataMgr.h"
#include "Game/Data/Stores/CampaignDataMgr.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/CrtTime.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

// A fixed text field holding the text (cut to the field, zero-filled).
template <size_t N>
void PutRecordText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

inline int64_t g_recordStoresTime = 1700000000;
inline int64_t RecordStoresTime() { return g_recordStoresTime; }

// Achievements 7 "初出茅庐" and 8 of type 1, 9 of type 2 (program text).
inline void LoadAchievementTableOnce() {
  static const bool loaded = [] {
    const std::filesystem::path folder =
        std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "game-achievements" / "db";
    std::filesystem::create_directories(folder);
    const TableSpec& tableSpec = GetTableSpec(TableId::Achievement);
    const std::string rows = Os::Utf8FromGbk(R"([{"Id": 7, "Name": "初出茅庐", "Type": 1},
        {"Id": 8, "Name": "eight", "Type": 1}, {"Id": 9, "Name": "nine", "Type": 2}])");
    GameTools::WriteTableXmlFile(folder, tableSpec, rows);
    // The other tables are missing: their boxes are not this suite's.
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    CDBManager::Instance()->SetDBDir(Os::ExecutableDirectory() + "\\game-achievements\\db");
    CDBManager::Instance()->LoadAll();
    Wnd::ClearMessageBoxSink();
    const DBTable* table = CDBManager::Instance()->GetAchievementTable();
    return table && table->FindByKey(7) != nullptr;
  }();
  ASSERT_TRUE(loaded);
}

// The system lines given to the chat store, kept whole.
class RecordStoresState : public StateForm {
public:
  void CChatDataMgr_AddLocalMsg(const std::string& text, uint32_t colour, uint32_t colour2, int32_t flag) override {
    lines.push_back({text, colour, colour2, flag});
  }
  struct Line {
    std::string text;
    uint32_t colour, colour2;
    int32_t flag;
  };
  std::vector<Line> lines;
};

class RecordStoresTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearStores();
    Seams::InstallWindowManager(&windows);
    Seams::InstallSocialWindows(&social);
    Seams::InstallState(&state);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    g_recordStoresTime = 1700000000;
    Os::SetTimeSource(&RecordStoresTime);
    SetSeamCallSink([this](const std::string& line, bool) { calls.push_back(Os::GbkFromUtf8(line)); });
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    Os::SetTimeSource(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    Seams::InstallState(nullptr);
    Seams::InstallSocialWindows(nullptr);
    Seams::InstallWindowManager(nullptr);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    ClearStores();
  }
  static void ClearStores() {
    CAchieveDataMgr::GetInstance()->ClearData();
    CampaignDataMgr::GetInstance()->ClearData();
    CRankDataMgr::GetInstance()->ClearData();
    CMailDataMgr::GetInstance()->ClearData();
    CAnnPlayDataMgr::GetInstance()->Clear();
  }

  // The frames sent: module, id and body bytes.
  struct Sent {
    uint16_t module, id;
    std::vector<uint8_t> body;
  };
  std::vector<Sent> SentFrames() const {
    std::vector<Sent> out;
    for (const auto& f : net.frames)
      if (f.size() >= 8)
        out.push_back({uint16_t(f[4] | f[5] << 8), uint16_t(f[6] | f[7] << 8), {f.begin() + 8, f.end()}});
    return out;
  }
  // The reported calls that start with `prefix`.
  size_t Called(const std::string& prefix) const {
    return size_t(std::count_if(calls.begin(), calls.end(),
                                [&](const std::string& l) { return l.rfind("call " + prefix, 0) == 0; }));
  }
  void Reset() {
    calls.clear();
    net.frames.clear();
    state.lines.clear();
  }
  static uint64_t Le(const std::vector<uint8_t>& bytes, size_t at, size_t size) {
    uint64_t v = 0;
    for (size_t i = 0; i < size && at + i < bytes.size(); ++i)
      v |= uint64_t(bytes[at + i]) << (8 * i);
    return v;
  }

  WindowManagerForm windows;
  SocialWindowForm social;
  RecordStoresState state;
  RecordingNetManager net;
  std::vector<std::string> calls;
};
