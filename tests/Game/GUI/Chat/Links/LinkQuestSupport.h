#pragma once
// What the link and quest-text suites share: the scene's town map and
// tables with rows of their own (NPCs "elder", "smith" and "hermit", their
// placements, a jump from void on to far, the three teleport items and a
// plain one, the elder's quest bindings), the local player recording its
// walks, a socket manager keeping every frame sent and the seams' calls as
// lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "GameBaseLib/Terrain/MapJumpGraph.h"
#include "Platform/Os/TextCodec.h"
#include "data/Table/ItemRecords.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/ShopRecords.h"
#include "data/Table/TableHolders.h"
#include "data/Table/WorldPlaceRecords.h"
#include "tests/Game/RecordingNetManager.h"

namespace LinkRows {
constexpr uint16_t kElder = 60, kSmith = 61, kHermit = 62;
constexpr uint16_t kWeekScroll = 70, kTypedScroll = 71, kPlainItem = 72;
constexpr uint16_t kElderQuest = 301, kNextQuest = 302;
} // namespace LinkRows

// The local player, able to be given a talk target.
class LinkSelf : public GameTools::RecordingPlayerSelf {
public:
  using RecordingPlayerSelf::RecordingPlayerSelf;
  void TalkTo(uint64_t npcId) { m_destNpcId = npcId; }
};

// One game-server frame the client sent: its id and what follows the header.
struct LinkFrame {
  uint16_t id = 0;
  std::vector<uint8_t> body;
};

// A 3:31 request read back: form, function and its values (kind, text).
struct LinkForm {
  std::string form;
  std::string function;
  std::vector<std::pair<int, std::string>> values;
};

class LinkQuestTest : public PlayerSelfTest {
protected:
  static void SetUpTestSuite() {
    PlayerSelfTest::SetUpTestSuite();
    static const bool rows = [] {
      AddRows();
      return true;
    }();
    (void)rows;
  }

  void SetUp() override {
    PlayerSelfTest::SetUp();
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
    MapJumpGraph::Instance()->Build();
    ClearBag();
  }
  void TearDown() override {
    ClearBag();
    MapJumpGraph::Instance()->Reset();
    SetSeamCallSink(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    me.Reset();
    PlayerSelfTest::TearDown();
  }

  template <size_t N>
  static void SetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
  }
  // A row filled by `fill` and then inserted, so that the indexes file it
  // by what it holds.
  template <class R, class Fill>
  static void Row(TableId id, Fill fill) {
    auto bytes = std::make_unique<uint8_t[]>(sizeof(R));
    std::memset(bytes.get(), 0, sizeof(R));
    fill(*reinterpret_cast<R*>(bytes.get()));
    CreateTable(id);
    GetTable(id)->Insert(std::move(bytes));
  }
  static void Npc(uint16_t id, const std::string& key, const std::string& name) {
    Row<NpcRecord>(TableId::Npc, [&](NpcRecord& npc) {
      npc.Id = id;
      SetText(npc.KeyName, key);
      SetText(npc.Name, name);
    });
  }
  static void Place(const std::string& key, const std::string& map, int32_t x, int32_t y) {
    Row<NpcGenRecord>(TableId::NpcGen, [&](NpcGenRecord& n) {
      SetText(n.KeyName, key);
      SetText(n.map_name, map);
      n.x = x;
      n.y = y;
    });
  }
  static void Item(uint16_t id, const std::string& key, uint8_t type, uint8_t subType) {
    Row<ItemRecord>(TableId::Item, [&](ItemRecord& item) {
      item.Id = id;
      SetText(item.KeyName, key);
      item.Type = type;
      item.SubType = subType;
    });
  }
  static void Bind(uint16_t quest, const std::string& npc, uint8_t accept, uint8_t accomplish) {
    Row<NpcQuestBindingRecord>(TableId::NpcQuestBinding, [&](NpcQuestBindingRecord& b) {
      b.QuestId = quest;
      SetText(b.NpcKeyName, npc);
      b.Accept = accept;
      b.Accomplish = accomplish;
    });
  }

  static void AddRows() {
    using namespace LinkRows;
    Npc(kElder, "elder", "Elder");
    Npc(kSmith, "smith", "Smith");
    Npc(kHermit, "hermit", "Hermit");
    // The placements file by cell and map: the smith's two on town come
    // first, then one on a map no jump reaches, then void and far.
    Place("elder", "town", 8, 11);
    Place("ghost", "town", 3, 4);
    Place("smith", "town", 1, 2);
    Place("smith", "town", 1, 3);
    Place("smith", "nowhere", 2, 2);
    Place("smith", "void", 3, 3);
    Place("smith", "far", 4, 4);
    Row<JumpRecord>(TableId::Jump, [](JumpRecord& on) {
      SetText(on.from_map, "void");
      on.from_left = 7;
      on.from_top = 9;
      SetText(on.to_map, "far");
    });
    Item(kWeekScroll, "逍遥游(7天)", 1, 0);
    Item(kTypedScroll, "scroll", 5, 2);
    Item(kPlainItem, "apple", 5, 1);
    Bind(kElderQuest, "elder", 1, 0);
    Bind(kElderQuest, "smith", 0, 1);
    Bind(kNextQuest, "hermit", 1, 0);
    CMonsterNPCDataMgr::GetInstance()->Load();
  }

  // The cell of the jump to take first from one map to another, as "x y".
  static std::string FirstJumpCell(const std::string& from, const std::string& to) {
    MapJumpGraph graph;
    graph.Build(*GetTable(TableId::Jump));
    if (!graph.FindRoute(from, to))
      return "none";
    return std::to_string(graph.GetRouteBack().from_left) + " " + std::to_string(graph.GetRouteBack().from_top);
  }

  static void ClearBag() {
    ItemGUIDataCL* slots = ItemGUIDataStore::GetInstance()->GetPackageSlots();
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      slots[i].ObjID = 0;
  }

  // The recording local player on the cell.
  LinkSelf& Me(int32_t cellX = 10, int32_t cellY = 10) {
    me = RDSmartPtr<LinkSelf>(NewPooledRole<LinkSelf>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(1, cellX, cellY));
    scene->SetPlayerSelfID(1);
    me->GetProperty()->GetProp().health = 9;
    me->GetProperty()->GetProp().maxHealth = 100;
    return *me;
  }

  // The game-server frames sent, of one id.
  std::vector<LinkFrame> Sent(uint16_t id) const {
    std::vector<LinkFrame> out;
    for (const auto& f : net.frames)
      if (f.size() >= 8 && (f[4] | f[5] << 8) == 3 && (f[6] | f[7] << 8) == id)
        out.push_back({id, std::vector<uint8_t>(f.begin() + 8, f.end())});
    return out;
  }
  // The teleport forms sent, read back from their bytes.
  std::vector<LinkForm> Forms() const {
    std::vector<LinkForm> out;
    for (const LinkFrame& f : Sent(31)) {
      size_t at = 0;
      const auto u16 = [&] {
        const uint16_t v = at + 1 < f.body.size() ? uint16_t(f.body[at] | f.body[at + 1] << 8) : 0;
        at += 2;
        return v;
      };
      const auto str = [&] {
        const size_t n = u16();
        std::string s;
        if (at + n <= f.body.size())
          s.assign(f.body.begin() + long(at), f.body.begin() + long(at + n));
        at += n;
        return s;
      };
      LinkForm form;
      form.form = str();
      form.function = str();
      const uint16_t count = u16();
      for (uint16_t i = 0; i < count && at < f.body.size(); ++i) {
        const int kind = f.body[at++];
        form.values.emplace_back(kind, str());
      }
      out.push_back(form);
    }
    return out;
  }

  // The seams' call lines that start with the text (UTF-8).
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : calls)
      if (line.rfind(prefix, 0) == 0)
        out.push_back(line);
    return out;
  }
  // Chat system lines that hold the (GB2312) text.
  size_t ChatLines(const std::string& gbk) const {
    const std::string text = Os::Utf8FromGbk(gbk);
    size_t n = 0;
    for (const std::string& line : Calls("call CChatDataMgr::AddLocalMsg"))
      n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  RecordingNetManager net;
  std::vector<std::string> calls;
  RDSmartPtr<LinkSelf> me;
};
