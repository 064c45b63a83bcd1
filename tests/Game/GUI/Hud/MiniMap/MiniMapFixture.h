#pragma once
// What the mini map suite shares: the heads-up display opened on the
// recording canvas with a font of fixed advances ("system" and "SIMLI18":
// 6 pixels a byte, 12 a double-byte character, 20 high), a Map table with
// a 256 x 512-cell map "plain" whose small picture is 2048 x 2048 pixels and
// a WorldIcon table (both written by the table writer), the scene on that
// map with the local player, recording forms of the web view and of the big
// map, and the draw records of the canvas's current command buffer.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Shader/RenderTargetImage.h"
#include "GUI/CanvasTestSupport.h"
#include "Game/GUI/Hud/LittleMap.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/Seams/BigMapRequest.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/WebViewSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "Platform/Os/TextCodec.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tests/Core/Font/SilentFont.h"
#include "tools/LooseImageWriter.h"
#include "tools/MapDescription.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace minimap {

// Fixed advances for both the plain and the wide measure, under two names.
class MiniMapFont : public TestFont {
public:
  bool IsName(const char* name) override {
    return name != nullptr && (std::string(name) == "system" || std::string(name) == "SIMLI18");
  }
  int32_t GetHeight() override { return 20; }
  int32_t GetTextWidthW(const uint16_t* units) override {
    int32_t sum = 0;
    for (; units != nullptr && *units != 0; ++units)
      sum += *units < 0x80 ? 6 : 12;
    return sum;
  }
};

// The web view's box manager: the calls as lines; boxes named in `boxes`
// exist.
class WebRecorder : public WebViewForm {
public:
  bool GWebBoxMgr_NewWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                            const std::string& address, const std::string& options, RDWndBaseCL*) override {
    calls.push_back("new " + name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                    " " + std::to_string(height) + " " + address + " " + options);
    boxes.push_back(name);
    return true;
  }
  bool GWebBoxMgr_FindWebBox(const std::string& name) override {
    return std::find(boxes.begin(), boxes.end(), name) != boxes.end();
  }
  void GWebBoxMgr_ShowWebBox(const std::string& name) override { calls.push_back("show " + name); }
  std::vector<std::string> calls;
  std::vector<std::string> boxes;
};

// The big map's rebuilds: the requested map key ("-" for the current map).
class BigMapRecorder : public RoleWindowForm {
public:
  void BigMapWindow_UpdateBigMapUI(BigMapWindow*, const void* data, int32_t) override {
    keys.push_back(data != nullptr ? static_cast<const BigMapRequest*>(data)->mapKey : std::string("-"));
  }
  std::vector<std::string> keys;
};

class MiniMapTest : public hud::HudTest {
protected:
  static constexpr uint32_t kPicture = 1990777001u;
  static constexpr int32_t kPictureSize = 2048;
  static constexpr int32_t kMapWidth = 256, kMapHeight = 512;

  void SetUp() override {
    hud::HudTest::SetUp();
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new MiniMapFont()));
    });
    GameMain::GetInstance()->GetCanvas()->LoadFonts();
    ASSERT_TRUE(WaitFor([] { return RDGetUICanvas()->FindFont("system") != nullptr; }));
    previousWeb_ = &Seams::WebView();
    previousRoles_ = &Seams::RoleWindows();
    Seams::InstallWebView(&web);
    Seams::InstallRoleWindows(&bigMap);
    WriteTables(kWorldIcons);
    std::filesystem::create_directories(Folder().System("map"));
    GameTools::WriteMapFile("size 256 512\n", Folder().Path() + "\\map\\plain.map");
    WritePicture(kPicture, kPictureSize, kPictureSize);
    GameSence* scene = GameSence::Instance();
    scene->LoadMap("plain");
    ASSERT_NE(scene->GetTerrain(), nullptr);
    me = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), Role(1, 128, 256));
    scene->SetPlayerSelfID(1);
    ClientEnvCL::Instance().miniMapImageId = kPicture;
  }
  void TearDown() override {
    CloseHud();
    GameSence::Instance()->ClearAll();
    me.Reset();
    Seams::InstallWebView(previousWeb_);
    Seams::InstallRoleWindows(previousRoles_);
    LittleMap::SetPingOperation({});
    hud::HudTest::TearDown();
    SetCanvasFontLoader(nullptr);
  }

  // Rows are written as UTF-8 (the writer makes them GB2312).
  static std::string Utf8(const std::string& gbk) { return Os::Utf8FromGbk(gbk); }
  static inline const std::string kWorldIcons =
      R"([{"Id": 3, "KeyName": "plain", "Icon": 1991000654, "BtnName": ")" + Utf8("平原") +
      R"(", "PosX": 40, "PosY": 50}, {"Id": 7, "KeyName": "town", "Icon": 1991000654, "BtnName": "", "PosX": 200,)"
      R"( "PosY": 90}])";

  // The Map table (the plain and a map without a display name) and the
  // WorldIcon rows, loaded as the only tables.
  void WriteTables(const std::string& worldIcons) {
    const std::string db = Folder().Path() + "\\minimap-db";
    std::filesystem::create_directories(Os::ToSystemPath(db));
    const std::string maps = R"([{"Id": 1, "KeyName": "plain", "Logic": "plain", "Name": ")" + Utf8("平原") +
                             R"(", "MiniMap": )" + std::to_string(kPicture) +
                             R"(}, {"Id": 2, "KeyName": "nameless", "Logic": "plain", "Name": ""},)"
                             R"( {"Id": 3, "KeyName": "empty", "Logic": "empty", "Name": "Empty"}])";
    // A safe square on the plain with a siege square inside it.
    const GameTools::TableRows safe = RowsOf("SafeRegion", R"([{"KeyName": "plain", "left": 100, "top": 200,)"
                                                           R"( "width": 20, "height": 20}])");
    const GameTools::TableRows siege = RowsOf("AthleticsRegion", R"([{"KeyName": "plain", "left": 105, "top": 205,)"
                                                                 R"( "width": 5, "height": 5}])");
    const GameTools::TableContent regions[] = {{FindTableSpec("SafeRegion"), &safe},
                                               {FindTableSpec("AthleticsRegion"), &siege}};
    std::ofstream(Os::ToSystemPath(db + "\\" + FindTableSpec("SafeRegion")->xmlBase + ".xml"), std::ios::binary)
        << GameTools::TableXmlText(regions);
    for (const auto& [name, rows] : {std::pair<const char*, std::string>{"Map", maps}, {"WorldIcon", worldIcons}})
      GameTools::WriteTableXmlFile(Os::ToSystemPath(db), *FindTableSpec(name), rows);
    CDBManager::Instance()->SetDBDir(db);
    CDBManager::Instance()->ReloadAll();
  }
  static GameTools::TableRows RowsOf(const std::string& name, const std::string& json) {
    return GameTools::ParseTableRows(*FindTableSpec(name), json);
  }
  void WritePicture(uint32_t id, int32_t width, int32_t height) {
    const std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xFF336633u);
    ASSERT_FALSE(GameTools::WriteLooseImage(Os::ToSystemPath(Folder().Path() + "\\image"), id,
                                            GameTools::EncodeTga(uint16_t(width), uint16_t(height), pixels))
                     .empty());
  }

  static SRoleProp Role(uint64_t id, int32_t cellX, int32_t cellY) {
    SRoleProp record;
    record.roleId = id;
    record.SetName(("p" + std::to_string(id)).c_str(), SRoleProp::kNameSize);
    record.sex = 1;
    record.appearCellX = uint16_t(cellX);
    record.appearCellY = uint16_t(cellY);
    record.appearDirection = 4;
    return record;
  }
  void MoveMe(int32_t cellX, int32_t cellY) { me->GetMoveTrack()->SetGridPos(cellX, cellY); }

  static bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  static LittleMap* Map() { return Hud() != nullptr ? Hud()->GetLittleMap() : nullptr; }
  // The map's picture is known to the canvas (loaded off the game thread).
  static bool PictureReady() {
    RDSmartPtr<ITexture> t = RDGetUICanvas()->GetTexture(kPicture);
    return t && t->GetWidth() == kPictureSize;
  }
  LittleMap* OpenMap() {
    if (Open() == nullptr)
      return nullptr;
    EXPECT_TRUE(WaitFor(PictureReady));
    RDGetUICanvas()->SelectFont("system");
    return Map();
  }

  // The records of the map's off-screen buffers flushed meanwhile, then of
  // the current command buffer; ClearRecords() empties both.
  CommandBuffer& Buffer() { return *canvas->GetCommandBufferManager()->CurrentBuffer(); }
  void ClearRecords() {
    TakeTargetRecords();
    targetRecords_.clear();
    Buffer().Reset();
  }
  std::vector<Record> Records(uint32_t op) {
    TakeTargetRecords();
    std::vector<Record> out;
    for (const Record& r : targetRecords_)
      if (r.op == op)
        out.push_back(r);
    for (Record& r : RecordsOf(Buffer()))
      if (r.op == op)
        out.push_back(std::move(r));
    return out;
  }
  void TakeTargetRecords() {
    for (Record& r : ::TakeTargetRecords(*canvas->GetCommandBufferManager()))
      targetRecords_.push_back(std::move(r));
  }
  std::vector<Record> targetRecords_;
  // Frames until the off-screen redraw has run (at most ten), with only
  // that frame's records kept; the frames it took.
  int RunToRedraw(LittleMap* map) {
    for (int i = 1; i <= int(LittleMap::kRedrawEvery); ++i) {
      ClearRecords();
      map->UpDatedataM();
      if (!Records(kOpBeginTarget).empty())
        return i;
    }
    return 0;
  }
  static float F(const Record& r, size_t i) { return r.Float(i); }

  WebRecorder web;
  BigMapRecorder bigMap;
  RDSmartPtr<CPlayerSelf> me;

private:
  WebViewSeam* previousWeb_ = nullptr;
  RoleWindowSeam* previousRoles_ = nullptr;
};

} // namespace minimap
