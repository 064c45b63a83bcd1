// Magic templates from outside (template files come in packages from the
// server): a template document through CMagicTemplateCL::LoadFromXmlText,
// or a template whose members take numbers from the input (ends of the
// 32-bit range among them) and offset texts of any bytes; stored, then a
// few effects of it made at points and on roles the input places (near the
// ends of the range too) and updated and drawn for some frames over a
// small map with blocked cells, two monsters and the local player. The
// first byte picks the form.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AttacAbleObject.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/RoleManagerCL.h"
#include "GameBaseLib/Terrain/ITerrain.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "tests/Core/Canvas/TestTexture.h"
#include "tools/MagicTemplateWriter.h"

namespace {

// The clock the effects see. Only the frame loop moves it on, and it isn't reset between inputs,
// so time keeps running forward from one input to the next.
uint32_t g_magicFuzzTick = 5000;
uint32_t MagicFuzzTick() { return g_magicFuzzTick; }

// 40 x 30 cells; every seventh cell blocks walking, every eleventh flight.
class MagicFuzzTerrain : public ITerrain {
public:
  int GetWidth() override { return 40; }
  int GetHeight() override { return 30; }
  void SetBlock(int, int, int) override {}
  int IsBlock(int x, int y) override { return IsStaticBlock(x, y); }
  int IsDynamicBlock(int, int) override { return 0; }
  // Cells off the map count as blocked. On it, cell (1, 4) gives 31 + 4 = 35, a multiple of 7, and
  // blocks walking, while (1, 5) gives 36 and is free.
  int IsStaticBlock(int x, int y) override { return Inside(x, y) ? (x * 31 + y) % 7 == 0 : 1; }
  int IsOccupied(int, int) override { return 0; }
  int IsPassMark(int, int) override { return 0; }
  // A different pattern from walking, so a cell can stop one and not the other: (1, 4) gives 21
  // and lets flight pass, (1, 5) gives 22 and stops it.
  int IsFlyBlock(int x, int y) override { return Inside(x, y) ? (x * 17 + y) % 11 == 0 : 1; }
  int GetCellFlag11(int, int) override { return 0; }
  int GetCellFlag10(int, int) override { return 0; }
  int GetCellFlag12(int, int) override { return 0; }
  int GetCellFlag13(int, int) override { return 0; }
  uint32_t GetLayer1Image(int, int) override { return 0; }
  int32_t GetCellValue6(int, int) override { return 0; }
  uint32_t GetLayer3Image(int, int) override { return 0; }
  std::string GetMapPath() override { return "fuzz.map"; }
  int GetCellFlag14(int, int) override { return 0; }
  uint32_t GetLayer2Image(int, int) override { return 0; }
  void TakeGrid(int, int) override {}
  void ClearTakeGrid(int, int) override {}
  void SetDynamicBlock(int, int, int) override {}
  void GetNeedPacks(std::vector<int32_t>&) override {}

private:
  static bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < 40 && y < 30; }
};

// A recording canvas without a device whose pictures exist for frames 0 to
// 4 of directions 0 to 3 of any animation (48 x 24 pixels).
class MagicFuzzTexture : public TestTexture {
public:
  using TestTexture::TestTexture;
  int32_t GetWidth() override { return 48; }
  int32_t GetHeight() override { return 24; }
};

class MagicFuzzCanvas : public DXCanvas {
public:
  MagicFuzzCanvas() : DXCanvas(nullptr, 0, 800, 600, 0, 0) { Init(0); }
  // The last two digits of an id are the frame, the three before them the direction. 100000100 is
  // frame 0 of direction 1 and exists; 100000105 would be frame 5 and does not.
  int32_t IsImageAvailable(uint32_t id) override { return id % 100 < 5 && id / 100 % 1000 < 4; }
  // Each call makes a new texture owned by the returned pointer; a picture that isn't available
  // gives an empty pointer.
  RDSmartPtr<ITexture> GetTexture(uint32_t id) override {
    return IsImageAvailable(id) ? RDSmartPtr<ITexture>(new MagicFuzzTexture(id)) : RDSmartPtr<ITexture>();
  }
  void Drawn() {
    // The canvas lives as long as the process, so the recorded commands are dropped after each
    // input or they would pile up.
    if (CommandBuffer* b = GetCommandBufferManager()->CurrentBuffer())
      b->Reset();
  }
};

class MagicFuzzRole : public AttacAbleObject {
public:
  MagicFuzzRole(int kind, uint64_t id) : kind_(kind), id_(id) {}
  int IsRole() override { return 1; }
  int GetRoleType() override { return kind_; }
  uint64_t GetID() override { return id_; }
  // Odd ids are alive. Of the roles made in the set-up, the player (1) and the monster ending in 3
  // live, and the monster ending in 4 is dead.
  int IsAlive() override { return id_ % 2 ? 1 : 0; }

private:
  int kind_;
  uint64_t id_;
};

class MagicFuzzScene : public IGameSence {
public:
  bool HasPlayerSelf() override { return true; }
  ITerrain* GetTerrain() override { return &terrain; }
  // The first match in list order wins, so the player hides a monster on the same cell. This
  // search ignores `present`: a role that has left by id is still found by cell.
  RDSmartPtr<AttacAbleObject> GetRoleOnGrid(int32_t cellX, int32_t cellY) override {
    for (const auto& role : roles) {
      int x = 0, y = 0;
      role->GetGrid(x, y);
      if (x == cellX && y == cellY)
        return RDSmartPtr<AttacAbleObject>(role.get());
    }
    return {};
  }
  // Id 0 finds nobody, and with `present` false no id finds anybody, which is how a target
  // disappears while an effect still runs.
  RDSmartPtr<AttacAbleObject> GetRoleByID(uint64_t id) override {
    for (const auto& role : roles)
      if (id != 0 && role->GetID() == id && present)
        return RDSmartPtr<AttacAbleObject>(role.get());
    return {};
  }
  // Relies on the player being the first role pushed in the set-up.
  RDSmartPtr<AttacAbleObject> GetPlayerSelf() override { return RDSmartPtr<AttacAbleObject>(roles[0].get()); }
  RDSmartPtr<AvatarCL> GetRoleAvatar(AttacAbleObject&) override { return {}; }
  void AttachMagicBehind(AttacAbleObject&, int32_t) override {}
  void AttachMagicInFront(AttacAbleObject&, int32_t) override {}
  RoleManagerCL* GetRoleManager() override { return &rows; }

  MagicFuzzTerrain terrain;
  MagicFuzzCanvas canvas;
  std::vector<RDSmartPtr<MagicFuzzRole>> roles;
  RoleManagerCL rows;
  bool present = true;
};

// Input that has run out reads as 0 and p stays at the end, so the callers need no length checks
// and a short input still makes a complete run.
uint8_t MagicFuzzByte(const uint8_t*& p, const uint8_t* end) { return p == end ? 0 : *p++; }

// A number: small, negative, near the ends of 32 bits, or on the map.
int32_t MagicFuzzNumber(const uint8_t*& p, const uint8_t* end) {
  // The low three bits pick the form: 0 gives 0 to 31, 1 gives -1 to -249, 2 and 3 lie within 2 of
  // the ends of the range. The other four take a second byte: 12 then 30 gives 30 * 10 + 12 = 312,
  // and the largest is 2805. Exhausted input gives 0.
  const uint8_t b = MagicFuzzByte(p, end);
  switch (b % 8) {
  case 0: return b / 8;
  case 1: return -int32_t(b);
  case 2: return INT32_MAX - b % 3;
  case 3: return INT32_MIN + b % 3;
  default: return int32_t(MagicFuzzByte(p, end)) * 10 + b;
  }
}

std::string MagicFuzzText(const uint8_t*& p, const uint8_t* end) {
  // At most 11 bytes, fewer when the input ends first. Zero bytes are kept as part of the text.
  const size_t n = MagicFuzzByte(p, end) % 12;
  std::string text;
  for (size_t i = 0; i < n && p != end; ++i)
    text += char(*p++);
  return text;
}

CMagicTemplateCL MagicFuzzTemplate(const uint8_t*& p, const uint8_t* end) {
  CMagicTemplateCL tpl;
  tpl.m_MagicID = 7;
  // Three byte values in four choose an animation the canvas has pictures for, so most templates
  // get as far as drawing; the rest try any id.
  tpl.m_AniID = MagicFuzzByte(p, end) % 4 ? 100000100 : MagicFuzzNumber(p, end);
  tpl.m_AniXScale = MagicFuzzNumber(p, end);
  tpl.m_AniYScale = MagicFuzzNumber(p, end);
  tpl.m_AniDirction = MagicFuzzNumber(p, end);
  tpl.m_FramePerDir = MagicFuzzNumber(p, end);
  tpl.m_AniType = MagicFuzzNumber(p, end);
  tpl.m_AniSpeed = MagicFuzzNumber(p, end);
  tpl.m_AniBlendType = MagicFuzzByte(p, end) % 6;
  tpl.m_AniSortType = MagicFuzzByte(p, end) % 9;
  tpl.m_CanCreateOnFbd = MagicFuzzByte(p, end) % 2;
  tpl.m_DrawOncePerGrid = MagicFuzzByte(p, end) % 2;
  // Up to 19 offset texts. Once the input is used up the remaining ones are empty.
  for (int i = MagicFuzzByte(p, end) % 20; i > 0; --i)
    tpl.m_DrawOffsets.push_back(MagicFuzzText(p, end));
  tpl.m_CenterOffsets[0] = MagicFuzzText(p, end);
  tpl.m_CenterOffsets[1] = MagicFuzzText(p, end);
  tpl.m_CreateStyle = MagicFuzzByte(p, end) % 4 ? 3 : MagicFuzzNumber(p, end);
  tpl.m_CreateParam = MagicFuzzText(p, end);
  tpl.m_LifeCycle = MagicFuzzNumber(p, end);
  tpl.m_DestroyOccasion = MagicFuzzNumber(p, end);
  tpl.m_SourcePosition = MagicFuzzNumber(p, end);
  tpl.m_TargetPosition = MagicFuzzNumber(p, end);
  tpl.m_FollowType = MagicFuzzByte(p, end) % 4;
  tpl.m_MoveType = MagicFuzzByte(p, end) % 6;
  tpl.m_Speed = MagicFuzzNumber(p, end);
  tpl.m_CollideType = MagicFuzzByte(p, end) % 9;
  tpl.m_CollideResult = MagicFuzzByte(p, end) % 6;
  tpl.m_CollideScopeX = MagicFuzzNumber(p, end);
  tpl.m_CollideScopeY = MagicFuzzNumber(p, end);
  tpl.m_SelfTimeDelay = MagicFuzzByte(p, end) % 3 ? 0 : MagicFuzzNumber(p, end);
  return tpl;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once and never freed, since the installed scene and the tick source must outlast every
  // input. The process id in the folder name keeps fuzzers running side by side apart.
  static MagicFuzzScene* scene = [] {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fuzz-magic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // An empty game folder: the templates load as none, then come from here.
    SetProgramFolder(Os::FromSystemPath(dir.string()));
    GameTools::LoadMagicEnumHelp();
    CMagicTemplateManagerCL::EnsureLoaded(false);
    Os::SetTickSource(&MagicFuzzTick);
    auto* s = new MagicFuzzScene;
    s->roles.push_back(RDSmartPtr<MagicFuzzRole>(new MagicFuzzRole(kRoleTypePlayer, 1)));
    // The monster ids need more than 32 bits, so code that cut an id short would no longer find
    // its role.
    s->roles.push_back(RDSmartPtr<MagicFuzzRole>(new MagicFuzzRole(kRoleTypeMonster, 2ull << 60 | 3)));
    s->roles.push_back(RDSmartPtr<MagicFuzzRole>(new MagicFuzzRole(kRoleTypeMonster, 2ull << 60 | 4)));
    InstallGameSence(s);
    return s;
  }();
  // Must come before data[0] and data + 1 are used.
  if (size == 0)
    return 0;
  const uint8_t* p = data + 1;
  const uint8_t* end = data + size;
  CMagicTemplateManagerCL& templates = CMagicTemplateManagerCL::Instance();
  CMagicManagerCL& magics = CMagicManagerCL::GetManager();
  magics.Clear();
  if (data[0] % 2) {
    CMagicTemplateCL tpl;
    if (!tpl.LoadFromXmlText(std::string(reinterpret_cast<const char*>(p), size_t(end - p))))
      return 0;
    // The document may carry any id; the requests below ask for 7.
    tpl.m_MagicID = 7;
    templates.AddTemplate(tpl);
    // The whole rest was parsed as the document, and its second half is now read again as numbers.
    // With 101 bytes, p becomes data + 51 and 50 bytes are left.
    p = data + 1 + (size - 1) / 2; // the second half places the effects
  } else {
    templates.AddTemplate(MagicFuzzTemplate(p, end));
  }
  for (const auto& role : scene->roles)
    role->SetPos(MagicFuzzNumber(p, end), MagicFuzzNumber(p, end));
  // The previous input may have left this false at its sixth frame.
  scene->present = true;
  // One to four effects, all of the same template.
  for (int i = MagicFuzzByte(p, end) % 4 + 1; i > 0; --i) {
    MagicRequest request;
    request.m_MagicID = 7;
    request.m_Canvas = &scene->canvas;
    // Braced lists are evaluated left to right, so the bytes are used in the order written: x and
    // y of the first point, then of the second.
    request.m_Points = {{MagicFuzzNumber(p, end), MagicFuzzNumber(p, end)},
                        {MagicFuzzNumber(p, end), MagicFuzzNumber(p, end)}};
    // The two roles are picked independently and may be the same one, or the dead monster.
    request.m_Roles = {RDSmartPtr<AttacAbleObject>(scene->roles[MagicFuzzByte(p, end) % 3].get()),
                       RDSmartPtr<AttacAbleObject>(scene->roles[MagicFuzzByte(p, end) % 3].get())};
    request.m_LifeCycle = MagicFuzzByte(p, end) % 2 ? MagicFuzzNumber(p, end) : 0;
    request.m_AniSpeed = MagicFuzzByte(p, end) % 2 ? MagicFuzzNumber(p, end) : 0;
    request.m_IsSelf = MagicFuzzByte(p, end) % 2;
    magics.CreateMagic(request);
  }
  for (int frame = 0; frame < 12; ++frame) {
    // A frame lasts 17 to 1037 ticks (17 + 255 * 4). Once the input has run out each step is 17.
    g_magicFuzzTick += 17 + uint32_t(MagicFuzzByte(p, end)) * 4;
    // The logic clock is set to the same value the tick source returns, so code reading either one
    // sees the same time.
    SetLogicClock(g_magicFuzzTick);
    IncrementLogicFrame();
    if (frame == 6)
      scene->present = MagicFuzzByte(p, end) % 2; // homing targets may leave
    // Runs through levels 1, 2, 3 in turn, four frames of each over the loop.
    magics.SetCrowdLevel(1 + frame % 3);
    magics.RenderGround();
    magics.RenderSorted();
    // The scene hands these rows out through GetRoleManager, so they are emptied every frame to
    // keep entries from one frame out of the next.
    scene->rows.ClearRows();
    magics.RenderTop();
    magics.Update();
  }
  magics.Clear();
  scene->canvas.Drawn();
  return 0;
}
