#pragma once
// What the bars' suite shares: the HUD of the game's start-up with a local
// player whose leaving and riding are recorded, the Role table (level 10 of
// the warrior needs 1000, level 11 nothing), a recording socket manager
// behind the real session manager, requests with recording handlers, and
// the shine and the strip as a frame shows them.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/LittleGameMainBar.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Table/TableCatalogue.h"
#include "data/Table/TableHolders.h"
#include "tests/Core/Font/SilentFont.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableCommands.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace hudbar {

inline std::vector<std::string> g_events;

// The local player; leaving the game and riding are noted.
class BarSelf : public CPlayerSelf {
public:
  explicit BarSelf(ICanvas* canvas) : CPlayerSelf(canvas) {}
  void OnQuiteGame() override { g_events.push_back("OnQuiteGame"); }
  void RideHorse() override { g_events.push_back("RideHorse"); }
};

// A request's payload: its number, shown and answered as `answer` says.
struct Pending {
  int number = 0;
  bool answer = false;
};
inline bool ShowPending(void* payload) {
  const auto* p = static_cast<const Pending*>(payload);
  g_events.push_back("shown " + std::to_string(p->number));
  return p->answer;
}
inline int g_released = 0;

// Six pixels a byte, so hints are laid out.
class BarFont : public SilentFont {
public:
  int32_t GetTextWidth(const char* text) override { return int32_t(6 * std::strlen(text)); }
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
};
inline bool ReleasePending(void** payload, int) {
  delete static_cast<Pending*>(*payload);
  *payload = nullptr;
  ++g_released;
  return true;
}

class BarTest : public hud::HudTest {
protected:
  static constexpr uint64_t kSelfId = 1;

  void SetUp() override {
    HudTest::SetUp();
    g_events.clear();
    g_released = 0;
    canvas->fallbackFont = &font;
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    LoadRoles();
    GameSence* scene = GameSence::Instance();
    self = RDSmartPtr<BarSelf>(NewPooledRole<BarSelf>(static_cast<ICanvas*>(nullptr)));
    self->SetID(kSelfId);
    self->GetProperty()->GetProp().roleId = kSelfId;
    scene->SetPlayerSelf(self.get());
    SetProp(10, 1, 150, 200, 30, 60, 7, 50, 500);
    ASSERT_NE(Open(), nullptr);
    bar = Hud()->GetGameMainBar();
    little = Hud()->GetLittleGameMainBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(little, nullptr);
    canvas->calls.clear();
  }
  void TearDown() override {
    RequestMsgList::GetInstance()->ClearAll();
    CloseHud();
    RDGuiUpDatedataM();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->ClearAll();
    self.Reset();
    DestroyTable(TableId::Role);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    canvas->fallbackFont = nullptr;
    HudTest::TearDown();
  }

  void LoadRoles() {
    const TableSpec& tableSpec = GetTableSpec(TableId::Role);
    const std::string json =
        R"([{"Level": 10, "Job": 1, "UpgradeExp": 1000}, {"Level": 11, "Job": 1, "UpgradeExp": 0}])";
    ASSERT_TRUE(GameTools::WriteTableXmlFile(Folder().System("roles"), tableSpec, json));
    const std::filesystem::path file = Folder().System("roles") / (std::string(tableSpec.xmlBase) + ".xml");
    DestroyTable(TableId::Role);
    ASSERT_TRUE(CreateTable(TableId::Role));
    GameTools::ReadTableFile(file.string(), *GetTable(TableId::Role));
  }
  // The local player's level, job, HP, MP, weight and experience.
  void SetProp(int32_t level, int32_t job, int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp, int32_t weight,
               int32_t maxWeight, int64_t experience) {
    SRoleProp& p = self->GetProperty()->GetProp();
    p.attributes[0] = level;
    p.attributes[1] = job;
    p.attributes[2] = hp;
    p.attributes[3] = maxHp;
    p.attributes[4] = mp;
    p.attributes[5] = maxMp;
    p.attributes[20] = weight;
    p.attributes[21] = maxWeight;
    p.extAttributes[0] = experience;
  }
  SRoleProp& Prop() { return self->GetProperty()->GetProp(); }

  template <class T = RDWnd2DBaseCL>
  T* Of(RDWndBaseCL* parent, const std::string& name) {
    return dynamic_cast<T*>(parent->TryFindChildM(name));
  }
  static std::string HintOf(RDWnd2DBaseCL* wnd) {
    std::string all;
    for (const std::string& line : wnd->GetHintLines())
      all += line;
    return all;
  }
  // Whether the button shines: a shining button's alpha moves each frame.
  bool Shining(RDWnd2DButtonCL* button) {
    const int32_t before = button->GetShineAlpha();
    button->DrawM(canvas);
    return button->GetShineAlpha() != before;
  }
  // One tick of the bars' 200 ms timers.
  static void NextTick() {
    SetLogicClock(GetLogicClock() + 201);
    RDGuiUpDatedataM();
  }
  static void Push(const char* key, int number, bool answer) {
    RequestMsgList::GetInstance()->Push(
        key, RequestMsg("p" + std::to_string(number), &ShowPending, &ReleasePending, new Pending{number, answer}));
  }
  static size_t Count(const char* key) { return RequestMsgList::GetInstance()->Count(key); }

  // The module-3 messages sent so far: "3:<id>" and the payload bytes.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& f : net.frames)
      if (f.size() >= 8 && (f[4] | f[5] << 8) == 3) {
        std::string line = "3:" + std::to_string(f[6] | f[7] << 8);
        if (f.size() == 9)
          line += " {" + std::to_string(f[8]) + "}";
        out.push_back(line);
      }
    return out;
  }
  std::vector<std::string> CallsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : seamCalls)
      if (line.rfind(prefix, 0) == 0)
        out.push_back(line);
    return out;
  }

  BarFont font;
  RecordingNetManager net;
  RDSmartPtr<BarSelf> self;
  ::GameMainBar* bar = nullptr;
  ::LittleGameMainBar* little = nullptr;
};

} // namespace hudbar
