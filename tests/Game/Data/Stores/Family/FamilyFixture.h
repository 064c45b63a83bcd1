#pragma once
// The family store's fixture: the one store emptied, the real session
// manager and router over a recording socket manager (the family commands
// it sends), the window manager's logging form (which windows are open)
// and the social windows' form with the member page on request, every
// reported call recorded, a fixed wall clock, a local player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/CrtTime.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Game/RecordingNetManager.h"

// A fixed text field holding the text (cut to the field, zero-filled).
template <size_t N>
void PutFamilyText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

inline constexpr int64_t kFamilyTestTime = 1700000123;
inline int64_t FamilyTestTime() { return kFamilyTestTime; }

// The member page exists while `memberPage` is set.
class FamilyPagesForm : public SocialWindowForm {
public:
  FamilyMemberWnd* FamilyWnd_GetFamilyMemberWnd(FamilyWnd* window) override {
    SocialWindowForm::FamilyWnd_GetFamilyMemberWnd(window);
    return memberPage ? reinterpret_cast<FamilyMemberWnd*>(&token) : nullptr;
  }
  bool memberPage = false;
  int token = 0;
};

// One family command as the chat centre receives it.
struct SentFamilyCmd {
  uint32_t command, start, count, titleId;
  bool operator==(const SentFamilyCmd&) const = default;
};

inline void PrintTo(const SentFamilyCmd& c, std::ostream* os) {
  *os << "{" << c.command << ", " << c.start << ", " << c.count << ", " << c.titleId << "}";
}

class FamilyStore : public ::testing::Test {
protected:
  void SetUp() override {
    store = CFamilyDataMgr::GetInstance();
    store->ResetData(true);
    store->SetBatchFlag(false);
    Seams::InstallWindowManager(&windows);
    Seams::InstallSocialWindows(&pages);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    Os::SetTimeSource(&FamilyTestTime);
    SetSeamCallSink([this](const std::string& line, bool) { calls.push_back(Os::GbkFromUtf8(line)); });
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    Os::SetTimeSource(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    Seams::InstallSocialWindows(nullptr);
    Seams::InstallWindowManager(nullptr);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    store->ResetData(true);
  }

  // The family commands sent so far (chat-centre 26), in order.
  std::vector<SentFamilyCmd> Commands() const {
    std::vector<SentFamilyCmd> out;
    for (const auto& f : net.frames) {
      if (f.size() < 24 || U16(f, 4) != 2 || U16(f, 6) != 26)
        continue;
      out.push_back({U32(f, 8), U32(f, 12), U32(f, 16), U32(f, 20)});
    }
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
  }
  void OpenFamilyWindow(bool memberPage) {
    windows.GUIFormManager_ShowFamilyWnd();
    pages.memberPage = memberPage;
  }

  static uint16_t U16(const std::vector<uint8_t>& f, size_t at) { return uint16_t(f[at] | f[at + 1] << 8); }
  static uint32_t U32(const std::vector<uint8_t>& f, size_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
  }

  CFamilyDataMgr* store = nullptr;
  WindowManagerForm windows;
  FamilyPagesForm pages;
  RecordingNetManager net;
  std::vector<std::string> calls;
};
