#pragma once
// What the scene's logic tests share: the scene's game folder (written once
// per suite run by the tools' fixture writer, its tables loaded), a
// windowless canvas of 1024 x 768 that keeps a text log of the calls the
// scene makes, knows the fixture's pictures and has a font of fixed widths
// on request, fake clocks, and a scene whose roles can be replaced by test
// roles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarTestSupport.h"
#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/RoleManagerCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/RoleHurtImages.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "tests/Core/Font/SilentFont.h"
#include "tools/SceneFixture.h"

using FixtureIds = GameTools::SceneFixtureIds;

// 6 pixels per ASCII byte and 12 per double-byte character (or the width a
// test gives a character), 12 high; it draws nothing itself.
class SceneFont : public SilentFont {
public:
  std::map<uint16_t, int32_t> widths;

  int32_t WidthOfCode(uint16_t code) const {
    const auto it = widths.find(code);
    return it != widths.end() ? it->second : code < 0x80 ? 6 : 12;
  }
  int32_t GetTextWidth(const char* text) override {
    int32_t sum = 0;
    for (size_t i = 0; text && text[i];) {
      const auto lead = static_cast<uint8_t>(text[i]);
      if (lead >= 0x80 && text[i + 1]) {
        sum += WidthOfCode(uint16_t(lead << 8 | static_cast<uint8_t>(text[i + 1])));
        i += 2;
      } else {
        sum += WidthOfCode(lead);
        ++i;
      }
    }
    return sum;
  }
  int32_t GetTextWidthW(const uint16_t* units) override {
    int32_t sum = 0;
    for (; units && *units; ++units)
      sum += WidthOfCode(*units);
    return sum;
  }
};

// The canvas's log: one line per call, "draw ID X Y COLOUR" (hex colour),
// "flush", "push S V", "pop S", "line X1 Y1 X2 Y2 COLOUR", "load N",
// "centre X Y", "offsets N", "scale S", "alpha N", "shader none|set",
// "float NAME V", "fill L T R B COLOUR", "text X Y TEXT", "wtext X Y
// COLOUR". Positions as the caller gave them (before the origin).
class SceneCanvas : public RecordingCanvas {
public:
  SceneCanvas() {
    SetCullEnabled(0);
    for (int part : {FixtureIds::kPlayerBody, FixtureIds::kMonsterBody, FixtureIds::kNpcBody}) {
      // Pictures of 512 (the size the avatar takes without packs).
      const bool player = part == FixtureIds::kPlayerBody;
      const int32_t side = 512;
      const std::span<const std::pair<int, int>> actions =
          player ? std::span<const std::pair<int, int>>(GameTools::kScenePlayerActions)
                 : std::span<const std::pair<int, int>>(GameTools::kSceneBodyActions);
      for (const auto& [action, frames] : actions)
        for (int d = 0; d < 8; ++d)
          for (int f = 0; f < frames; ++f) {
            const uint32_t id = uint32_t(part) * 100000u + uint32_t(action) * 1000u + uint32_t(d) * 100u + uint32_t(f);
            available.insert(id);
            // The 24 x 56 block standing on the centre of the picture.
            pictures[id] = FakePicture{side, side, {side / 2 - 56, side / 2 - 12, side / 2, side / 2 + 12}};
          }
    }
    for (int action = 0; action < 2; ++action)
      for (int d = 0; d < 8; ++d)
        available.insert(uint32_t(FixtureIds::kMoverPart) * 100000u + uint32_t(action) * 1000u + uint32_t(d) * 100u);
    for (uint32_t ani : {FixtureIds::kJumpMarkAni, FixtureIds::kBossMarkAni, FixtureIds::kSparkleAni,
                         FixtureIds::kItemAni, FixtureIds::kBuffAni, FixtureIds::kBuffEndAni})
      for (int f = 0; f < FixtureIds::kMarkFrames; ++f)
        available.insert(ani + uint32_t(f));
    for (uint32_t id : {FixtureIds::kGround, FixtureIds::kWall, FixtureIds::kEffect, FixtureIds::kBorderMark,
                        FixtureIds::kBackground})
      available.insert(id);
    pictures[FixtureIds::kGround] = FakePicture{128, 128, {0, 0, 128, 128}};
    pictures[FixtureIds::kWall] = FakePicture{64, 96, {0, 0, 64, 96}};
    pictures[FixtureIds::kBorderMark] = FakePicture{32, 16, {0, 0, 32, 16}};
    pictures[FixtureIds::kEffect] = FakePicture{64, 32, {0, 0, 64, 32}};
    pictures[FixtureIds::kBackground] = FakePicture{256, 192, {0, 0, 256, 192}};
    // The plates' pictures.
    Add(FixtureIds::kHpBar, FixtureIds::kHpBarWidth, FixtureIds::kHpBarHeight);
    Add(FixtureIds::kHpFrame, FixtureIds::kHpBarWidth + 2, FixtureIds::kHpBarHeight + 2);
    Add(FixtureIds::kVipMark + 1, 8, 12);
    Add(FixtureIds::kVipMark + 2, 8, 12);
    // What roles show of themselves.
    for (int set = 0; set < RoleHurtImages::kDigitSets; ++set)
      for (uint32_t d = 0; d < 10; ++d)
        Add(RoleHurtImages::kDigitBase[set] + RoleHurtImages::kDigitStep * d, FixtureIds::kDigitWidth,
            FixtureIds::kDigitHeight);
    for (int i = 0; i < RoleHurtImages::kSingles; ++i)
      Add(RoleHurtImages::kSingleIds[i],
          i >= RoleHurtImages::kHint8 ? FixtureIds::kHintWidth : FixtureIds::kPrefixWidth, FixtureIds::kDigitHeight);
    Add(FixtureIds::kRing, 512, 512);
    Add(FixtureIds::kStallSign, 512, 512);
    Add(FixtureIds::kOpenBoard, FixtureIds::kBoardWidth, FixtureIds::kBoardHeight);
    Add(FixtureIds::kClosedBoard, FixtureIds::kBoardWidth, FixtureIds::kBoardHeight);
    Add(FixtureIds::kBubbleBottom, FixtureIds::kBubbleWidth, FixtureIds::kBubbleEndHeight);
    Add(FixtureIds::kBubbleMiddle, FixtureIds::kBubbleWidth, FixtureIds::kBubbleStripHeight);
    Add(FixtureIds::kBubbleTop, FixtureIds::kBubbleWidth, FixtureIds::kBubbleEndHeight);
    Add(FixtureIds::kEmoticon, FixtureIds::kEmoticonSize, FixtureIds::kEmoticonSize);
    for (uint32_t pile = 0; pile < 5; ++pile)
      Add(FixtureIds::kMoneyPile + pile, FixtureIds::kMoneyPileWidth, FixtureIds::kMoneyPileHeight);
    Add(FixtureIds::kItemIcon, FixtureIds::kItemIconWidth, FixtureIds::kItemIconHeight);
    Add(FixtureIds::kMeasurePicture, 40, 20);
  }

  // A picture of the size, opaque all over.
  void Add(uint32_t id, int32_t w, int32_t h) {
    available.insert(id);
    pictures[id] = FakePicture{w, h, {0, 0, h, w}};
  }

  std::vector<std::string> ops;

  // The fixed-width font, once a test turns it on.
  RDSmartPtr<SceneFont> font;
  IRDFont* GetCurrentFont() override { return font.get(); }
  SceneFont& UseFont() {
    if (!font)
      font = RDSmartPtr<SceneFont>(new SceneFont());
    return *font;
  }

  void SetScale(float sx, float sy) override {
    ops.push_back("scale " + Number(sx));
    RecordingCanvas::SetScale(sx, sy);
  }
  void SetAlphaBlend(int32_t on) override {
    ops.push_back("alpha " + std::to_string(on));
    RecordingCanvas::SetAlphaBlend(on);
  }
  void SetPixelShader(DXPixelShader* shader) override {
    ops.push_back(shader ? "shader set" : "shader none");
    RecordingCanvas::SetPixelShader(shader);
  }
  void SetShaderFloat(const char* name, float value) override {
    ops.push_back(std::string("float ") + name + " " + Number(value));
    RecordingCanvas::SetShaderFloat(name, value);
  }
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override {
    std::ostringstream s;
    s << "fill " << left << " " << top << " " << right << " " << bottom << " " << std::hex << colour;
    ops.push_back(s.str());
    RecordingCanvas::FillRect(left, top, right, bottom, colour);
  }
  void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) override {
    ops.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + (text ? text : ""));
    RecordingCanvas::DrawText(x, y, text, colour);
  }
  void DrawTextWide(int32_t byteLength, int32_t units, int32_t x, int32_t y, const uint16_t* text,
                    uint32_t colour) override {
    std::ostringstream s;
    s << "wtext " << x << " " << y << " " << std::hex << colour;
    ops.push_back(s.str());
    RecordingCanvas::DrawTextWide(byteLength, units, x, y, text, colour);
  }

  static std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
  }

  // The game's logical size (the windowless device keeps its own).
  int32_t GetLogicWidth() override { return 1024; }
  int32_t GetLogicHeight() override { return 768; }

  bool DrawTexture(int32_t x, int32_t y, RDSmartPtr<ITexture> texture, uint32_t colour, int32_t frame) override {
    std::ostringstream s;
    s << "draw " << (texture ? texture->GetId() : 0) << " " << x << " " << y << " " << std::hex << colour;
    ops.push_back(s.str());
    return RecordingCanvas::DrawTexture(x, y, texture, colour, frame);
  }
  void SpriteFlush() override {
    ops.push_back("flush");
    RecordingCanvas::SpriteFlush();
  }
  void PushRenderState(uint32_t state, uint32_t value) override {
    ops.push_back("push " + std::to_string(state) + " " + std::to_string(value));
    RecordingCanvas::PushRenderState(state, value);
  }
  void PopRenderState(uint32_t state) override {
    ops.push_back("pop " + std::to_string(state));
    RecordingCanvas::PopRenderState(state);
  }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override {
    std::ostringstream s;
    s << "line " << x1 << " " << y1 << " " << x2 << " " << y2 << " " << std::hex << colour;
    ops.push_back(s.str());
  }
  void SetAsyncTextureLoad(int32_t on) override {
    ops.push_back("load " + std::to_string(on));
    RecordingCanvas::SetAsyncTextureLoad(on);
  }
  void SetSpriteCenter(float x, float y, float z) override {
    ops.push_back("centre " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    RecordingCanvas::SetSpriteCenter(x, y, z);
  }
  void SetUserValue2(int32_t value) override {
    ops.push_back("offsets " + std::to_string(value));
    RecordingCanvas::SetUserValue2(value);
  }

  // The log lines that start with the prefix, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& op : ops)
      if (op.rfind(prefix, 0) == 0)
        out.push_back(op);
    return out;
  }
  // Draws of one picture as (x, y, colour) lines "X Y COLOUR".
  std::vector<std::string> DrawsOf(uint32_t id) const {
    std::vector<std::string> out;
    const std::string prefix = "draw " + std::to_string(id) + " ";
    for (const std::string& op : ops)
      if (op.rfind(prefix, 0) == 0)
        out.push_back(op.substr(prefix.size()));
    return out;
  }
  size_t IndexOf(const std::string& op, size_t from = 0) const {
    for (size_t i = from; i < ops.size(); ++i)
      if (ops[i] == op)
        return i;
    return std::string::npos;
  }
};

// A scene whose appear operations make the roles the test asks for.
class TestScene : public GameSence {
public:
  std::function<CPlayer*()> makePlayer;
  std::function<CMonster*()> makeMonster;
  std::function<CNpc*()> makeNpc;
  std::vector<std::pair<uint64_t, int32_t>> removed; // OnRoleRemoved calls
  // The colours the game's scene gives names: by role id, by family name.
  std::map<uint64_t, uint32_t> roleColours;
  std::map<std::string, uint32_t> familyColours;

  void OnRoleRemoved(uint64_t id, int32_t monsterId) override { removed.push_back({id, monsterId}); }
  void GetRoleNameColor(uint32_t& colour, RDSmartPtr<RoleCL> role) override {
    const auto it = role ? roleColours.find(role->GetID()) : roleColours.end();
    colour = it == roleColours.end() ? 0xFFFFFFFFu : it->second;
  }
  void GetFamilyNameColor(uint32_t& colour, const std::string& familyName) override {
    const auto it = familyColours.find(familyName);
    colour = it == familyColours.end() ? 0xFFFFFFFFu : it->second;
  }

protected:
  CPlayer* NewPlayer() override { return makePlayer ? makePlayer() : GameSence::NewPlayer(); }
  CMonster* NewMonster() override { return makeMonster ? makeMonster() : GameSence::NewMonster(); }
  CNpc* NewNpc() override { return makeNpc ? makeNpc() : GameSence::NewNpc(); }
};

inline uint32_t g_sceneTestTick = 0;
inline uint32_t SceneTestTick() { return g_sceneTestTick; }

constexpr uint64_t kMonsterIdBase = uint64_t(2) << 60;
constexpr uint64_t kNpcIdBase = uint64_t(3) << 60;

// Every test: the suite's game folder as the program folder, the tables
// loaded once, fake clocks at 100000, a fresh scene on a fresh canvas.
class SceneTest : public ::testing::Test {
protected:
  static std::string FixtureFolder() {
    static const std::string folder = [] {
      const std::string program = Os::ExecutableDirectory() + "\\game-scene";
      const std::filesystem::path system(Os::ToSystemPath(program));
      std::error_code ec;
      std::filesystem::remove_all(system, ec);
      GameTools::WriteSceneFixture(system.string());
      return program;
    }();
    return folder;
  }
  static void SetUpTestSuite() {
    SetProgramFolder(FixtureFolder());
    static const bool loaded = [] {
      Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
      CDBManager::Instance()->SetDBDir(FixtureFolder() + "\\db");
      CDBManager::Instance()->LoadAll();
      Wnd::ClearMessageBoxSink();
      ClientEnvCL::Instance().InitOverrideDirs();
      return AvatarDrawOrder::LoadActionTable(FixtureFolder() + "\\resource2\\AvatarPartData.xml");
    }();
    ASSERT_TRUE(loaded);
  }

  void SetUp() override {
    SetProgramFolder(FixtureFolder());
    g_sceneTestTick = 100000;
    Os::SetTickSource(&SceneTestTick);
    SetLogicClock(100000);
    Wnd::SetMessageBoxSink([this](std::string_view text, std::string_view) { boxes.emplace_back(text); });
    InstallAvatarServices({&settings, nullptr});
    settings.lists[0] = std::vector<int32_t>(25, 100);
    SetMouseManager(&mouse);
    scene = std::make_unique<TestScene>();
    GameSence::SetInstance(scene.get());
    scene->SetCanvas(&canvas);
    ClientStateCL::Instance().playerAvatarLevel = 1;
    ClientStateCL::Instance().monsterAvatarLevel = 1;
  }
  void TearDown() override {
    scene->ClearAll();
    scene->SetPlayerSelf(nullptr);
    scene->SetMouseOverRole({});
    scene.reset();
    RoleManagerCL::Instance()->CreateRoleMap(0, 0, -1, -1);
    SetMouseManager(nullptr);
    InstallAvatarServices({});
    Wnd::ClearMessageBoxSink();
    Os::SetTickSource(nullptr);
  }

  // Both clocks move on by ms; the logic frame counts one more.
  static void Advance(uint32_t ms) {
    g_sceneTestTick += ms;
    SetLogicClock(g_sceneTestTick);
    IncrementLogicFrame();
  }

  // A local player standing on the cell, with the body part.
  RDSmartPtr<CPlayerSelf> MakeSelf(int32_t cellX, int32_t cellY, uint64_t id = 1) {
    RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(self.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self), PlayerRecord(id, cellX, cellY));
    scene->SetPlayerSelfID(id);
    return self;
  }
  static SRoleProp PlayerRecord(uint64_t id, int32_t cellX, int32_t cellY, bool dead = false) {
    SRoleProp record;
    record.roleId = id;
    record.SetName(("p" + std::to_string(id)).c_str(), SRoleProp::kNameSize);
    record.bodyLook = uint16_t(FixtureIds::kPlayerBody);
    record.sex = 1;
    record.appearCellX = uint16_t(cellX);
    record.appearCellY = uint16_t(cellY);
    record.appearDirection = 4;
    record.appearDead = dead ? 1 : 0;
    return record;
  }
  RDSmartPtr<CPlayer> AddPlayer(uint64_t id, int32_t cellX, int32_t cellY, bool dead = false) {
    scene->OnPlayerAppear({}, PlayerRecord(id, cellX, cellY, dead));
    return scene->GetPlayer(id);
  }
  // A player the test made enters the scene through the appear of a new
  // player, filled from the record.
  void AppearAsNew(const RDSmartPtr<CPlayer>& player, const SRoleProp& record) {
    auto saved = std::move(scene->makePlayer);
    scene->makePlayer = [p = player.get()] { return p; };
    scene->OnPlayerAppear({}, record);
    scene->makePlayer = std::move(saved);
  }
  static MonsterAppearRecord MonsterRecord(uint64_t id, uint16_t tableId, int32_t cellX, int32_t cellY,
                                           bool dead = false) {
    MonsterAppearRecord record;
    record.id = id;
    record.monsterId = tableId;
    record.cellX = uint16_t(cellX);
    record.cellY = uint16_t(cellY);
    record.direction = 6;
    record.runSpeed = 440;
    record.dead = dead ? 1 : 0;
    return record;
  }
  RDSmartPtr<CMonster> AddMonster(uint64_t id, int32_t cellX, int32_t cellY, bool dead = false, uint16_t table = 1) {
    scene->OnMonsterAppear(MonsterRecord(id, table, cellX, cellY, dead));
    return scene->GetMonster(id);
  }
  RDSmartPtr<CNpc> AddNpc(uint64_t id, int32_t cellX, int32_t cellY, const std::string& name = "") {
    NpcAppearRecord record;
    record.id = id;
    record.npcId = 1;
    record.cellX = uint16_t(cellX);
    record.cellY = uint16_t(cellY);
    record.name = name;
    scene->OnNPCAppear(record);
    return scene->GetNpc(id);
  }

  // One frame as the game shell draws it: the camera centre at (x, y).
  void Frame(int32_t x, int32_t y) {
    ViewCamera::Instance().MoveTo(x, y, 1);
    canvas.SetOrigin(512 - x, 384 - y);
    scene->Render(x, y);
    canvas.SetOrigin(0, 0);
  }

  SceneCanvas canvas;
  FakeAvatarSettings settings;
  MouseManager mouse;
  std::unique_ptr<TestScene> scene;
  std::vector<std::string> boxes;
};
