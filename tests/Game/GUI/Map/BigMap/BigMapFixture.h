#pragma once
// What the big map suites share: the item-window fixture (a real Lua state,
// the recording canvas with pictures of chosen sizes, the game's layouts)
// with the game's windows and seams, the Map rows of five maps and their
// map files written by the map writer, regions of every kind, a team, and
// the scene on the map "field" with a recording local player at (10, 8).
//
// Maps: "field" 40 x 30 cells with a 304 x 186 picture (cell (5, 5)
// blocked); "hall" 40 x 30 with a 1216 x 746 picture; "cave" 40 x 30 with a
// 304 x 186 picture of its own; "late" like the field, with a picture still
// loading (size 0 until a test gives it one); "nofile" whose map file is
// missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Canvas/CommandBuffer.h"
#include "Core/Shader/RenderTargetImage.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/CRegionDataMgr.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Map/BigMapWindow.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/BigMapRequest.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tools/MapDescription.h"
#include "tools/RecordingPlayerSelf.h"

namespace bigmap {

constexpr uint32_t kFieldPicture = 1990771001u, kHallPicture = 1990771002u, kCavePicture = 1990771003u,
                   kLatePicture = 1990771004u;
constexpr uint64_t kSelf = 1000;

// Pictures still loading: textures that answer a size of 0.
class BigMapCanvas : public questwnd::QuestCanvas {
public:
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    if (loading.count(id) == 0)
      return QuestCanvas::GetImageTexture(id);
    auto* texture = new InfoTexture(PackRecord{}, this);
    texture->SetId(id);
    return RDSmartPtr<ITexture>(texture);
  }
  std::set<uint32_t> loading;
};

class BigMapTest : public itemwnd::ItemWindowTest {
protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    RDGetUIManager()->SetCanvas(&canvas);
    for (const char* name : {"BigMapWindow", "WorldMapWnd"})
      if (const GameTools::WindowDescription* window = GameTools::FindGameWindow(name))
        for (const GameTools::WindowImageDescription& image : window->images)
          for (int32_t i = 0; i < image.count; ++i)
            canvas.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    canvas.sizes[1991000320] = canvas.sizes[1991000321] = {16, 16};
    canvas.sizes[kFieldPicture] = canvas.sizes[kCavePicture] = {304, 186};
    canvas.sizes[kHallPicture] = {1216, 746};
    canvas.loading = {kLatePicture};
    GUIFormManager::GetInstance()->ResetForTest();
    windows_ = std::make_unique<GameWindows>();
    AddRows();
    WriteMaps();
    CRegionDataMgr::GetInstance()->ResetForTest();
    CRegionDataMgr::GetInstance()->Load();
    me = RDSmartPtr<GameTools::RecordingPlayerSelf>(
        NewPooledRole<GameTools::RecordingPlayerSelf>(static_cast<ICanvas*>(&canvas)));
    me->SetID(kSelf);
    GameSence* scene = GameSence::Instance();
    scene->LoadMap("field");
    ASSERT_NE(scene->GetTerrain(), nullptr);
    scene->SetPlayerSelf(me.get());
    me->SetCellPos(10, 8);
    SetLuaEventObserver([this](int event, const LuaEventValue*, int) {
      if (event != LuaEvent::kLayoutLoaded)
        luaEvents.push_back(event);
    });
  }
  void TearDown() override {
    SetLuaEventObserver(nullptr);
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    CTeamDataMgr::GetInstance()->ClearTeam();
    GameSence* scene = GameSence::Instance();
    scene->SetPlayerSelf(nullptr);
    scene->ClearAll();
    me = nullptr;
    CRegionDataMgr::GetInstance()->ResetForTest();
    windows_.reset();
    ItemWindowTest::TearDown();
  }

  template <size_t N>
  static void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
  }
  template <class R, class Fill>
  static void Row(TableId id, Fill fill) {
    auto bytes = std::make_unique<uint8_t[]>(sizeof(R));
    std::memset(bytes.get(), 0, sizeof(R));
    fill(*reinterpret_cast<R*>(bytes.get()));
    CreateTable(id);
    GetTable(id)->Insert(std::move(bytes));
  }
  // Once per loading of the tables (a reload drops them).
  static void AddRows() {
    DBTable* maps = CDBManager::Instance()->GetMapTable();
    if (maps != nullptr && maps->FindByKeyName<MapRecord>("field") != nullptr)
      return;
    const auto map = [](uint16_t id, const char* key, const char* logic, const char* name, uint32_t picture) {
      Row<MapRecord>(TableId::Map, [&](MapRecord& m) {
        m.Id = id;
        Put(m.KeyName, key);
        Put(m.Logic, logic);
        Put(m.Name, name);
        m.MiniMap = int32_t(picture);
      });
    };
    map(71, "field", "field", "原野", kFieldPicture);
    map(72, "hall", "hall", "Hall", kHallPicture);
    map(73, "cave", "cave", "Cave", kCavePicture);
    map(74, "late", "field", "Late", kLatePicture);
    map(75, "nofile", "nofile", "Nowhere", kFieldPicture);
    // One region of each kind on the field (kind = table order), and a safe
    // one on the cave.
    const TableId kinds[] = {TableId::SafeRegion,   TableId::StallRegion,   TableId::AthleticsRegion,
                             TableId::ReliveRegion, TableId::RedNameRegion, TableId::BornRegion};
    for (int32_t kind = 0; kind < 6; ++kind)
      Row<RegionRecord>(kinds[kind], [&](RegionRecord& r) {
        Put(r.KeyName, "field");
        r.left = 2 + 6 * kind;
        r.top = 20;
        r.width = 4;
        r.height = 3;
      });
    Row<RegionRecord>(TableId::SafeRegion, [](RegionRecord& r) {
      Put(r.KeyName, "cave");
      r.left = 1;
      r.top = 1;
      r.width = 2;
      r.height = 2;
    });
  }
  void WriteMaps() {
    std::filesystem::create_directories(Os::ToSystemPath(game_.Path() + "\\map"));
    for (const char* name : {"field", "hall", "cave"}) {
      const std::string text = std::string("size 40 30\n") + (name == std::string("field") ? "cell 5 5 flags=1\n" : "");
      GameTools::WriteMapFile(text, game_.Path() + "\\map\\" + name + ".map");
    }
  }

  // Three members besides the local player: two on the field, one in the
  // cave.
  static void GiveTeam() {
    TeamInfo team{};
    team.teamId = 5;
    team.leaderId = kSelf;
    const auto put = [&team](uint64_t id, const char* map, uint16_t x, uint16_t y) {
      TeamMemberInfo& info = team.members[team.memberCount++];
      info.playerId = id;
      CopyTextField(info.name, sizeof info.name, ("m" + std::to_string(id)).c_str());
      CopyTextField(info.mapName, sizeof info.mapName, map);
      info.x = x;
      info.y = y;
    };
    put(kSelf, "field", 10, 8);
    put(2001, "field", 20, 10);
    put(2002, "cave", 6, 6);
    put(2003, "field", 30, 20);
    CTeamDataMgr::GetInstance()->ClearTeam();
    CTeamDataMgr::GetInstance()->OnTeamInfo(team);
  }

  static GUIFormManager* Forms() { return GUIFormManager::GetInstance(); }
  // Opened as the hot key opens it: the form manager, then the current map.
  BigMapWindow* OpenMap(const BigMapRequest* request = nullptr) {
    Forms()->ShowBigMapWindow();
    BigMapWindow* map = Forms()->GetBigMapWindow();
    if (map != nullptr)
      Seams::RoleWindows().BigMapWindow_UpdateBigMapUI(map, request, 0);
    return map;
  }
  template <class T = RDWnd2DBaseCL>
  static T* Child(BigMapWindow* map, const std::string& name) {
    return map != nullptr ? dynamic_cast<T*>(map->TryFindChildM(name)) : nullptr;
  }
  static std::string Text(BigMapWindow* map, const std::string& name) {
    RDWndBaseCL* child = Child(map, name);
    return child != nullptr ? child->GetTextM() : "<none>";
  }
  // A left-button release at (x, y) of the child.
  static void Release(BigMapWindow* map, const std::string& name, int32_t x = 1, int32_t y = 1) {
    RDWnd2DBaseCL* child = Child(map, name);
    ASSERT_NE(child, nullptr) << name;
    child->RaiseEventM(1002, EventDataD(child, 0, x, y));
  }
  static void MouseOver(BigMapWindow* map, int32_t x, int32_t y) {
    RDWnd2DBaseCL* view = Child(map, "BigMapCtrl");
    ASSERT_NE(view, nullptr);
    view->RaiseEventM(1009, EventDataD(view, 0, x, y));
  }

  // ---- what the canvas recorded ----
  // The records of the target buffers handed over meanwhile (the window's
  // own background image among them), as they were taken.
  void TakeTargets() { ::TakeTargetRecords(*canvas.GetCommandBufferManager()); }
  // The records of the view's buffers handed over meanwhile.
  std::vector<Record> TakeView(BigMapWindow* map) {
    const uint32_t view = map->GetViewImage() != nullptr ? map->GetViewImage()->GetId() : 0;
    return view != 0 ? ::TakeTargetRecords(*canvas.GetCommandBufferManager(), view) : std::vector<Record>();
  }
  // Frames until the view is drawn again (at most ten), with that pass's
  // records; empty when it was not drawn.
  std::vector<Record> RunToRedraw(BigMapWindow* map) {
    TakeTargets();
    for (int i = 1; i <= int(BigMapWindow::kRedrawEvery); ++i) {
      map->UpDatedataM();
      std::vector<Record> records = TakeView(map);
      if (!records.empty())
        return records;
    }
    return {};
  }
  // One frame: the passes it drew the view (its buffers begin with the
  // target's start).
  int Frame(BigMapWindow* map) {
    TakeTargets();
    map->UpDatedataM();
    int passes = 0;
    for (const Record& r : TakeView(map))
      passes += r.op == kOpBeginTarget ? 1 : 0;
    return passes;
  }
  // Image draws, fills and texts as lines (positions as the canvas keeps
  // them): "image <id> <x> <y> <colour>", "fill <l> <t> <r> <b> <colour>",
  // "text <x> <y> <colour> <bytes>", "centre <x> <y>".
  static std::vector<std::string> Lines(const std::vector<Record>& records, bool withCentres = false) {
    std::vector<std::string> out;
    for (const Record& r : records) {
      if (r.op == kOpFillRect) {
        char line[96];
        std::snprintf(line, sizeof line, "fill %d %d %d %d %08X", r.Int(0), r.Int(1), r.Int(2), r.Int(3), r.Word(4));
        out.push_back(line);
      } else if (r.op == kOpDrawImage || r.op == kOpDrawText || (withCentres && r.op == kOpSetSpriteCenter)) {
        out.push_back(itemwnd::Line(r));
      }
    }
    return out;
  }
  static std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.rfind(prefix, 0) == 0)
        out.push_back(line);
    return out;
  }

  BigMapCanvas canvas;
  RDSmartPtr<GameTools::RecordingPlayerSelf> me;
  std::vector<int> luaEvents;

private:
  std::unique_ptr<GameWindows> windows_;
};

} // namespace bigmap
