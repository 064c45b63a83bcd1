/*
 * Runs a small script language against a scene drawn, by default, off screen: lines make roles
 * appear, move, fight or speak, press keys and move the mouse, and a `frames` line draws and
 * prints what came of it. Open has to succeed first, as it installs the clock, tables, textures,
 * canvas and scene that the rest reaches through one State; the destructor takes them out again.
 * Run splits a line into words and acts on the first, passing the local player's input to
 * SelfLine. While Frame renders, the scene's observer and the local player's sink gather text in
 * the State, which is then printed. The last picture read back is kept for PixelAt and
 * SaveLastFrame.
 */
#include "tools/SceneRunner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <set>
#include <sstream>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Env/KeyStateSource.h"
#include "Core/Font/FontSettings.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarServices.h"
#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/PartFrameIndex.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/VirtualKey.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameBattleSettingData.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/RoleRecords.h"
#include "tools/RecordingPlayerSelf.h"
#include "tools/SceneFixture.h"
#include "tools/SceneSkillLines.h"

namespace GameTools {

namespace {

// The scene's time in ms. It lives outside the runner because the tick source is installed as a
// free function, so two runners would share it. Open sets it to kStartTick, and it then stands
// still except while a `frames` line steps it.
uint32_t g_sceneTick = 0;
uint32_t SceneTick() { return g_sceneTick; }

// Reads a whole word as an unsigned id, in decimal or with 0x in front: "42" and "0x2A" both give
// 42. A leading zero does not mean octal here, unlike in ParseInt. id is written even when the
// result is false, so its value counts after a true alone.
bool ParseId(const std::string& text, uint64_t& id) {
  if (text.empty())
    return false;
  char* end = nullptr;
  // A bare "0x" is not longer than two characters, so it is read as decimal, stops at the x and is
  // refused.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  id = std::strtoull(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
  // strtoull takes "-1" and wraps it to a huge number, hence the look at the first character. The
  // end check refuses a word with a tail, such as "12a".
  return end && *end == '\0' && text[0] != '-';
}

// Base 0 lets the word choose its base: "0x10" is 16 and "010" is 8. A number too large for 64
// bits comes back from strtoll as the type's limit, which the range check refuses as long as min
// and max lie inside it. value is overwritten even on false, so Run's branches each parse the
// numbers they use in their own condition.
bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t& value) {
  if (text.empty())
    return false;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 0);
  return end && *end == '\0' && value >= min && value <= max;
}

// Another player of the id, or the local player when it has the id.
RDSmartPtr<CPlayer> FindPlayer(GameSence& scene, uint64_t id) {
  if (RDSmartPtr<CPlayer> player = scene.GetPlayer(id))
    return player;
  // With no local player, or one of another id, the result is an empty pointer; callers turn it
  // into an error or skip the player.
  RDSmartPtr<CPlayerSelf> self = scene.GetPlayerSelf();
  return self && self->GetID() == id ? RDSmartPtr<CPlayer>(self) : RDSmartPtr<CPlayer>();
}

// Formats the status line that `dump` asks for. A player without an avatar prints direction 0. The
// width and fill are set last so that they shape the name colour alone: 0xFF00 comes out as
// 0000ff00.
std::string DumpLine(CPlayer& player) {
  int x = 0, y = 0;
  player.GetGrid(x, y);
  const RoleMoveTrack& track = *player.GetMoveTrack();
  std::ostringstream line;
  line << "role 0x" << std::hex << player.GetID() << std::dec << " state " << player.GetState() << " action "
       << player.GetCurAction() << " dir " << (player.Avatar() ? player.Avatar()->GetDir() : 0) << " server " << x
       << "," << y << " queue " << player.GetQueuedCount() << " factor " << track.GetSpeedFactor() << " step "
       << track.GetCellTime() << " colour " << std::hex << std::setw(8) << std::setfill('0') << player.GetNameColor();
  return line.str();
}

// Sets one of the plate's or the walk's values by its script name; false
// for an unknown name or a value it cannot take.
bool SetPlayerProp(CPlayer& player, const std::string& name, const std::string& value) {
  CRoleProperty* property = player.GetProperty();
  if (!property)
    return false;
  SRoleProp& prop = property->GetProp();
  // The script is UTF-8, while the names are handed to the player as GBK.
  const std::string text = Os::GbkFromUtf8(value);
  int64_t n = 0;
  // Parsed before the names are compared but judged after the text ones, since a family or castle
  // name may be any word. The names below that point need a 32-bit number. A title outside 0 to
  // 65535 matches no branch and ends in the last false.
  const bool number = ParseInt(value, INT32_MIN, INT32_MAX, n);
  if (name == "family")
    player.SetFamilyName(text);
  else if (name == "castle")
    player.SetCastleName(text);
  else if (name == "relation")
    player.SetRelationText(text);
  else if (name == "master")
    player.SetMasterName(text);
  else if (name == "spouse")
    player.SetSpouseName(text);
  else if (!number)
    return false;
  else if (name == "pk")
    prop.pkValue = int32_t(n);
  else if (name == "hp")
    prop.health = int32_t(n);
  else if (name == "maxhp")
    prop.maxHealth = int32_t(n);
  else if (name == "vip")
    prop.vipLevel = int32_t(n);
  else if (name == "title" && n >= 0 && n <= 65535)
    prop.titleId = uint16_t(n);
  else if (name == "sex")
    prop.sex = int32_t(n);
  else if (name == "move")
    player.SetRunSpeed(int32_t(n));
  else if (name == "ride")
    player.OnRideHorseNtf(int32_t(n));
  else if (name == "mana")
    prop.mana = int32_t(n);
  else
    return false;
  return true;
}

} // namespace

// The frame intervals of every body: 120 ms for every action.
class SceneRunnerAvatarSettings : public IAvatarSettingSource {
public:
  // The one list hangs on key 0; any other key gets null.
  const std::vector<int32_t>* GetAvatarSetting(int32_t key) override { return key == 0 ? &list_ : nullptr; }

private:
  // The 25 entries serve actions 0 to 24, and 24 is the highest in the fixture's
  // kScenePlayerActions. A higher action there needs a longer list here.
  std::vector<int32_t> list_ = std::vector<int32_t>(25, 120);
};

// The keys the script holds down, as the game's key queries read them.
class SceneRunnerKeyState : public IKeyStateSource {
public:
  // Virtual key codes. A key stays in the set over any number of frames until a line takes it out.
  std::set<uint32_t> down;
  // 0xFF80 is negative as int16_t: the high bit says the key is held, as with GetKeyState on
  // Windows. The low bit, the toggle state there, stays clear.
  int16_t GetKeyState(uint32_t vk) override { return down.count(vk) ? int16_t(0xFF80) : int16_t(0); }
};

// What Open builds, held in one block so that a failed Open still leaves the destructor something
// to undo. Members are destroyed in reverse order, so the loader goes before the bridge it was
// given, and the bridge before the index it points to. Keep these three in this order.
struct SceneRunner::State {
  std::string folder; // program form
  ReadPackInfo index;
  std::unique_ptr<PackDataGetBridge> bridge;
  std::unique_ptr<ResourceLoaderManagerCL> loader;
  SceneRunnerAvatarSettings settings;
  std::unique_ptr<Wnd::MainWindow> window;
  std::unique_ptr<DXCanvasCL> canvas;
  std::unique_ptr<GameSence> scene;
  MouseManager mouse;
  std::vector<std::string> boxes;
  std::vector<std::string> drawLines;
  std::vector<uint64_t> dumped;   // players printed every frame
  std::vector<uint64_t> followed; // monsters whose state each frame prints
  int frame = 0;
  SceneRunnerKeyState keys;
  std::vector<std::string> hookLines; // the local player's hooks not yet printed
};

SceneRunner::SceneRunner() = default;

// Undoes Open, also when that stopped half way, which is why the scene is tested for. The
// process-wide services hold pointers into the State, so they are reset here, before the State
// itself is destroyed. A runner that was not opened has installed nothing and returns at once.
SceneRunner::~SceneRunner() {
  if (!m_state)
    return;
  // The sink holds a pointer to this runner and writes into its State, so it is taken out before
  // anything is torn down.
  Wnd::ClearMessageBoxSink();
  if (m_state->scene) {
    // The scene lets go of its roles, the local player and the role under the mouse while the
    // canvas that the local player was made with still exists.
    m_state->scene->ClearAll();
    m_state->scene->SetPlayerSelf(nullptr);
    m_state->scene->SetMouseOverRole({});
    m_state->scene.reset();
  }
  // A canvas that someone else has set since is left in place; the key source below is treated the
  // same way.
  if (CoreGlobal::Instance().GetCanvas() == m_state->canvas.get())
    CoreGlobal::Instance().SetCanvas(nullptr);
  // The canvas was built on the window and has to go before it.
  m_state->canvas.reset();
  m_state->window.reset();
  SetCanvasFontLoader(nullptr);
  FontSettings::Instance().Clear();
  if (GetKeyStateSource() == &m_state->keys)
    InstallKeyStateSource(nullptr);
  InstallAvatarServices({});
  TextureEnvironment::SetLoader(nullptr);
  TextureEnvironment::SetBridge(nullptr);
  SetMouseManager(nullptr);
  Os::SetTickSource(nullptr);
}

// Needs an Open that returned true. The scene is made after the last step that can fail, so after
// a failed Open there is nothing to refer to.
GameSence& SceneRunner::Scene() { return *m_state->scene; }
ICanvas* SceneRunner::Canvas() { return m_state->canvas.get(); }
uint32_t SceneRunner::Now() const { return g_sceneTick; }

// Sets up the clock, then the tables, the picture loader, the window, the canvas and at last the
// scene, each resting on those before. A failure returns with the State kept, so that the
// destructor can take out what was installed by then.
bool SceneRunner::Open(const std::string& systemFolder, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error)
      *error = why;
    return false;
  };
  m_state = std::make_unique<State>();
  State& s = *m_state;
  std::error_code ec;
  // An absolute path keeps pointing at the same folder if the working directory changes later.
  // When it cannot be worked out, the path is used as given.
  const std::filesystem::path absolute = std::filesystem::absolute(systemFolder, ec);
  s.folder = Os::FromSystemPath(ec ? systemFolder : absolute.string());
  SetProgramFolder(s.folder);
  // The clock is fixed before anything is built, so that times taken during the set-up already lie
  // on the scene's own time.
  g_sceneTick = kStartTick;
  Os::SetTickSource(&SceneTick);
  SetLogicClock(kStartTick);

  // The tables; the boxes of tables the folder does not hold are not the
  // scene's.
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(s.folder + "\\db");
  CDBManager::Instance()->LoadAll();
  // From here on boxes are kept, and Run prints them as "box" lines. One raised during the rest of
  // Open comes out with the first script line that is carried out.
  Wnd::SetMessageBoxSink(
      [this](std::string_view text, std::string_view) { m_state->boxes.push_back(Os::Utf8FromGbk(text)); });
  ClientEnvCL::Instance().InitOverrideDirs();
  AvatarDrawOrder::LoadActionTable(s.folder + "\\resource2\\AvatarPartData.xml");

  s.bridge = std::make_unique<PackDataGetBridge>(&s.index);
  s.bridge->InitFolders(s.folder + "\\resource2", nullptr);
  s.loader = std::make_unique<ResourceLoaderManagerCL>(16u << 20, 2u << 20, s.bridge.get());
  s.loader->SetPackMode(1);
  TextureEnvironment::SetLoader(s.loader.get());
  TextureEnvironment::SetBridge(s.bridge.get());
  InstallCanvasSupport();
  InstallAvatarServices({&s.settings, nullptr});
  InstallKeyStateSource(&s.keys);
  // The fonts of the folder's Font\FontSetting.xml, read when the canvas
  // starts.
  FontSettings::Instance().Clear();
  // Every number, name and sparkle shows until an `option` line says
  // otherwise.
  if (GameBasicSetting* basic = CGameSettingMgr::Instance()->GetBasicSetting())
    for (size_t i = 0; i < basic->m_BasicSettingData.size(); ++i)
      basic->m_BasicSettingData[i] = true;

  std::string why;
  // The last argument 0 keeps a driver that the environment already names, so a script can also be
  // run on another one. SDL reads the variable when its video starts, so it has to be set before
  // the window is made.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  s.window = Wnd::MainWindow::Create({"scene", kWidth, kHeight, false, true}, &why);
  if (!s.window)
    return fail("no window: " + why);
  s.canvas = std::make_unique<DXCanvasCL>(s.window.get(), 0, kWidth, kHeight, 0, 0);
  s.canvas->Init(0);
  if (!s.canvas->Device().GetDevice())
    return fail("no GL device");
  CoreGlobal::Instance().SetCanvas(s.canvas.get());
  // The result of InitFolders is not looked at above; a missing view is what tells that the
  // pictures could not be read.
  const std::shared_ptr<PackBucketView> view = s.index.GetIndexView();
  if (!view)
    return fail("the pictures cannot be read");
  s.canvas->InstallImageTable(MakeImageTable(*view));
  PartFrameIndex::FollowPackUpdates(*s.canvas);
  ShaderCodeFactory::Instance()->Init(s.canvas.get());

  SetMouseManager(&s.mouse);
  ClientEnvCL::Instance().SetActive(1);
  s.scene = std::make_unique<GameSence>();
  GameSence::SetInstance(s.scene.get());
  s.scene->SetCanvas(s.canvas.get());
  // Frame reads this offset back: minus one row of 32 pixels puts the camera 32 pixels below the
  // local player.
  s.scene->SetViewOffset(0, -1);
  // Called while the scene renders. The lines gather in drawLines, and Frame prints them after the
  // frame number in the order they came.
  s.scene->SetDrawObserver([this](const SceneDrawEvent& e) {
    // Indexed by the kind's own value, so the kinds that reach the default case must have the
    // values 0, 1 and 2 in this order. A further kind needs a case of its own.
    static const char* const kinds[] = {"dead", "live", "ghost"};
    std::ostringstream line;
    switch (e.kind) {
    case SceneDrawEvent::Kind::GroundEffect: line << "ground effect " << e.screenX << " " << e.screenY; break;
    case SceneDrawEvent::Kind::Mover: line << "ground mover " << e.screenX << " " << e.screenY; break;
    default:
      line << "draw 0x" << std::hex << e.id << std::dec << " " << kinds[int(e.kind)] << " " << e.row << " " << e.screenX
           << " " << e.screenY;
    }
    m_state->drawLines.push_back(line.str());
  });
  return true;
}

// Draws one frame at the current time and prints its number, the hooks, the draw events and then
// what the scene holds afterwards. It does not move the clock; the `frames` line does that before
// each call.
void SceneRunner::Frame(std::ostream& out) {
  State& s = *m_state;
  GameSence& scene = *s.scene;
  int32_t camX = 0, camY = 0;
  // The camera follows the local player, shifted by the view offset in cells of 64 x 32 pixels.
  // With the offset (0, -1) a player at 640, 320 gives camX = 640 - 0 = 640 and camY = 320 + 32 =
  // 352. Without a local player the camera stays at 0, 0.
  if (RDSmartPtr<CPlayerSelf> self = scene.GetPlayerSelf()) {
    float x = 0, y = 0;
    self->GetMoveTrack()->GetCurPos(x, y);
    camX = int32_t(x) - scene.GetViewOffsetX() * 64;
    camY = int32_t(y) - scene.GetViewOffsetY() * 32;
  }
  ViewCamera::Instance().MoveTo(camX, camY, 1);
  // Emptied before the render, because the observer fills it during the render.
  s.drawLines.clear();
  s.canvas->BeginFrame(1, 0xFF000000u);
  s.canvas->SpriteBegin();
  // Shifts the drawing so that the camera's point falls on the middle of the picture. The origin
  // goes back to 0, 0 after the scene, so that the shift does not carry over to later drawing.
  s.canvas->SetOrigin(kWidth / 2 - camX, kHeight / 2 - camY);
  scene.Render(camX, camY);
  s.canvas->SetOrigin(0, 0);
  s.canvas->SpriteEnd();
  s.canvas->EndFrame();
  s.canvas->CommandBufferFlush();
  // Read into the buffer the frame before last used, so that no frame
  // allocates; a failed read keeps the last frame.
  std::vector<uint32_t>& px = m_readBuffer;
  // The size is checked besides the result because PixelAt and the image writer count on exactly
  // kWidth x kHeight pixels.
  if (s.canvas->Device().GetDevice()->ReadPresentedPixels({0, 0, kWidth, kHeight}, px) == Gfx::kOk &&
      px.size() == size_t(kWidth) * kHeight) {
    // Full alpha makes a pixel comparable with the fixture's colours, which all start with 0xFF,
    // and keeps it apart from the 0 that PixelAt gives for no pixel.
    for (uint32_t& p : px)
      p |= 0xFF000000u;
    m_lastFrame.swap(px);
    // With this variable set, each frame that was read also goes to disk. s.frame is counted up
    // further down, so the number in the file name is the one printed for the frame.
    if (const char* dir = std::getenv("GAME_CANVAS_FRAME_DIR"); dir && *dir)
      Gfx::SaveImageFile(std::string(dir) + "\\SceneFrame-" + std::to_string(s.frame) + ".png", kWidth, kHeight,
                         m_lastFrame.data());
  }
  out << "frame " << s.frame++ << "\n";
  // Holds the hooks called since the last printing, those called during this render included.
  for (const std::string& line : s.hookLines)
    out << line << "\n";
  s.hookLines.clear();
  for (const std::string& line : s.drawLines)
    out << line << "\n";
  for (const GroundItemRecord& item : scene.GetGroundItems())
    out << "item 0x" << std::hex << item.id << std::dec << " " << item.stackIndex << "\n";
  // Prints how many numbers hang over a role, and nothing for a role that has none.
  auto hurt = [&out](RoleCL* role) {
    if (role && !role->GetHurtNums().empty())
      out << "hurt 0x" << std::hex << role->GetID() << std::dec << " " << role->GetHurtNums().size() << "\n";
  };
  hurt(scene.GetPlayerSelf().get());
  for (const RDSmartPtr<CPlayer>& p : scene.GetPlayerList())
    hurt(p.get());
  for (const RDSmartPtr<CMonster>& m : scene.GetMonsterList())
    hurt(m.get());
  for (const RDSmartPtr<CNpc>& n : scene.GetNpcList())
    hurt(n.get());
  // A player who has left since the `dump` line is passed over without an error and prints again
  // if the id returns. The followed monsters below are handled alike.
  for (uint64_t id : s.dumped)
    if (RDSmartPtr<CPlayer> player = FindPlayer(scene, id))
      out << DumpLine(*player) << "\n";
  out << "crowd " << ClientStateCL::Instance().playerAvatarLevel.load() << " "
      << ClientStateCL::Instance().monsterAvatarLevel.load() << "\n";
  for (uint64_t id : s.followed) {
    RDSmartPtr<CMonster> monster = scene.GetMonster(id);
    if (!monster)
      continue;
    int cx = 0, cy = 0;
    monster->GetMoveTrack()->GetCurGrid(cx, cy);
    const AvatarCL* avatar = monster->Avatar();
    out << "monster 0x" << std::hex << id << std::dec << " state " << monster->GetState() << " action "
        << monster->GetCurAction() << " frame " << (avatar ? avatar->GetFrame() : 0) << " cell " << cx << "," << cy
        << "\n";
  }
}

// Carries out one script line and prints what it caused. Most branches test the verb, the word
// count and the values together, so a known verb with a wrong count or range falls through to "bad
// line". Hooks and boxes are printed at the end; after a failed line they wait for the next one
// that succeeds. Needs a successful Open.
bool SceneRunner::Run(const std::string& rawLine, std::ostream& out, std::string* error) {
  auto fail = [error, &rawLine](const std::string& why) {
    if (error)
      *error = why + ": " + rawLine;
    return false;
  };
  // '#' starts a comment for the words. rawLine stays whole, since `say` takes its text from
  // there.
  std::string line = rawLine.substr(0, rawLine.find('#'));
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  if (words.empty())
    return true;
  State& s = *m_state;
  GameSence& scene = *s.scene;
  const std::string& verb = words[0];
  uint64_t id = 0;
  int64_t a = 0, b = 0, c = 0;
  // The appear records keep cells in 16 bits, so a larger value is refused here instead of being
  // cut by the casts below.
  const int64_t kCell = 65535;
  if (verb == "map" && words.size() == 2) {
    // Before the first `self` line there is no local player, and the clearing is skipped.
    if (scene.GetPlayerSelf())
      scene.ClearForMapChange();
    scene.LoadMap(Os::GbkFromUtf8(words[1]).c_str());
    scene.SetHideOtherPlayers(0);
  } else if ((verb == "self" || verb == "player") && words.size() >= 4 && ParseId(words[1], id) &&
             ParseInt(words[2], 0, kCell, a) && ParseInt(words[3], 0, kCell, b)) {
    // `player 0x2A 12 9 dead` gives a player named "role42" at cell 12, 9 with direction 4,
    // appearing dead. The sex is 1 unless a sex= word says otherwise. An unknown word returns
    // before the scene is touched.
    SRoleProp record;
    record.roleId = id;
    record.SetName(("role" + std::to_string(id)).c_str(), SRoleProp::kNameSize);
    record.bodyLook = uint16_t(SceneFixtureIds::kPlayerBody);
    record.sex = 1;
    record.appearCellX = uint16_t(a);
    record.appearCellY = uint16_t(b);
    record.appearDirection = 4;
    for (size_t i = 4; i < words.size(); ++i) {
      if (words[i] == "dead")
        record.appearDead = 1;
      else if (words[i].rfind("sex=", 0) == 0 && ParseInt(words[i].substr(4), 0, 255, c))
        record.sex = int32_t(c);
      else
        return fail("bad word " + words[i]);
    }
    if (verb == "self") {
      RDSmartPtr<CPlayerSelf> self = scene.GetPlayerSelf();
      // A later `self` line brings the same object in again with the new record; a new one is
      // taken from the pool when the scene has none.
      if (!self) {
        RecordingPlayerSelf* recording = NewPooledRole<RecordingPlayerSelf>(Canvas());
        if (!recording)
          return fail("no pool block for the local player");
        // The hooks land in the State, for Run or Frame to print. The sink holds this runner, so
        // the player must not outlive it, which the destructor sees to by clearing the scene.
        recording->sink = [this](const std::string& hook) { m_state->hookLines.push_back(hook); };
        self = RDSmartPtr<CPlayerSelf>(recording);
        scene.SetPlayerSelf(self.get());
      }
      scene.OnPlayerAppear(RDSmartPtr<CPlayer>(self), record);
      scene.SetPlayerSelfID(id);
    } else {
      // An id that is already present hands its player along with the record.
      scene.OnPlayerAppear(scene.GetPlayer(id), record);
    }
  } else if (verb == "monster" && words.size() >= 5 && ParseId(words[1], id) && ParseInt(words[2], 0, 65535, c) &&
             ParseInt(words[3], 0, kCell, a) && ParseInt(words[4], 0, kCell, b)) {
    // The words after the id are the Monster row and then the cell, so c is the row and a and b
    // are the cell. `npc` has the same order.
    MonsterAppearRecord record;
    record.id = id;
    record.monsterId = uint16_t(c);
    record.cellX = uint16_t(a);
    record.cellY = uint16_t(b);
    record.direction = 4;
    record.runSpeed = 440;
    record.propertyWords[0] = record.propertyWords[1] = 100;
    for (size_t i = 5; i < words.size(); ++i) {
      if (words[i] != "dead")
        return fail("bad word " + words[i]);
      record.dead = 1;
    }
    scene.OnMonsterAppear(record);
  } else if (verb == "npc" && words.size() >= 5 && ParseId(words[1], id) && ParseInt(words[2], 0, 65535, c) &&
             ParseInt(words[3], 0, kCell, a) && ParseInt(words[4], 0, kCell, b)) {
    NpcAppearRecord record;
    record.id = id;
    record.npcId = uint16_t(c);
    record.cellX = uint16_t(a);
    record.cellY = uint16_t(b);
    // Words are cut at spaces, so the name is a single word; what follows it is not read.
    if (words.size() > 5)
      record.name = Os::GbkFromUtf8(words[5]);
    scene.OnNPCAppear(record);
  } else if (verb == "remove" && words.size() == 2 && ParseId(words[1], id)) {
    // As the game's handler does it: the dead fade out before they leave.
    const uint32_t kind = RoleKindOf(id);
    // The kind comes from the id itself, so an id whose role is absent passes this test and goes
    // on to the Remove call without an error from here.
    if (kind != kRoleKindPlayer && kind != kRoleKindMonster && kind != kRoleKindNpc)
      return fail("not a role id");
    const RDSmartPtr<RoleCL> role = scene.GetRoleByID(id);
    // A dead monster or NPC gets OnDeleteRole in place of the removal. Players are taken out at
    // once, dead or not.
    if (kind != kRoleKindPlayer && role && role->GetState() == kStateDie)
      role->OnDeleteRole();
    else if (kind == kRoleKindPlayer)
      scene.RemovePlayer(id);
    else if (kind == kRoleKindMonster)
      scene.RemoveMonster(id);
    else
      scene.RemoveNpc(id);
  } else if ((verb == "move" || verb == "kill" || verb == "dig" || verb == "mstate") && words.size() >= 2 &&
             ParseId(words[1], id) && RoleKindOf(id) == kRoleKindMonster) {
    // `move` has two forms: a monster id takes a cell, four words in all, and a player id takes
    // three numbers, five words. This branch stands first and claims the monster ids, so the
    // five-word form with a monster ends in "bad line".
    RDSmartPtr<CMonster> monster = scene.GetMonster(id);
    if (!monster)
      return fail("no such monster");
    if (verb == "move" && words.size() == 4 && ParseInt(words[2], 0, kCell, a) && ParseInt(words[3], 0, kCell, b)) {
      monster->OnMoveAckNtf(int(a), int(b));
    } else if (verb == "kill" && words.size() == 2) {
      monster->ClearAlive();
    } else if (verb == "dig" && words.size() == 3) {
      DBTable* table = CDBManager::Instance()->GetMonsterTable();
      MonsterRecord* row = table ? table->FindByKey<MonsterRecord>(monster->GetMonsterID()) : nullptr;
      if (!row)
        return fail("the monster has no row");
      // Written into the table's row and not into the monster, so other monsters of the same row
      // share the new value.
      CopyTextField(row->Dig, sizeof row->Dig, Os::GbkFromUtf8(words[2]));
    } else if (verb == "mstate" && words.size() == 2) {
      // A second `mstate` for the same monster adds nothing; otherwise it would print twice in
      // each frame.
      if (std::find(s.followed.begin(), s.followed.end(), id) == s.followed.end())
        s.followed.push_back(id);
    } else {
      return fail("bad line");
    }
  } else if (verb == "move" && words.size() == 5 && ParseId(words[1], id) &&
             ParseInt(words[2], INT32_MIN, INT32_MAX, a) && ParseInt(words[3], INT32_MIN, INT32_MAX, b) &&
             ParseInt(words[4], INT32_MIN, INT32_MAX, c)) {
    RDSmartPtr<CPlayer> player = FindPlayer(scene, id);
    if (!player)
      return fail("no such player");
    player->OnMoveAckNtf(int32_t(a), int32_t(b), int32_t(c));
  } else if (verb == "turn" && words.size() == 3 && ParseId(words[1], id) &&
             ParseInt(words[2], INT32_MIN, INT32_MAX, a)) {
    RDSmartPtr<CPlayer> player = FindPlayer(scene, id);
    if (!player)
      return fail("no such player");
    player->SetDir(int32_t(a));
  } else if (verb == "attack" && words.size() == 2 && ParseId(words[1], id)) {
    RDSmartPtr<CPlayer> player = FindPlayer(scene, id);
    if (!player)
      return fail("no such player");
    player->OnPhyAttac();
  } else if (verb == "cast" && (words.size() == 3 || words.size() == 4) && ParseId(words[1], id) &&
             ParseInt(words[2], 0, INT32_MAX, a)) {
    RDSmartPtr<CPlayer> player = FindPlayer(scene, id);
    if (!player)
      return fail("no such player");
    // The list stays empty when no target is named. A target that is named but not found is an
    // error, not a cast without one.
    std::vector<RDSmartPtr<AttacAbleObject>> targets;
    if (words.size() == 4) {
      uint64_t targetId = 0;
      RDSmartPtr<RoleCL> target = ParseId(words[3], targetId) ? scene.GetRoleByID(targetId) : RDSmartPtr<RoleCL>();
      if (!target)
        return fail("no such target");
      targets.push_back(RDSmartPtr<AttacAbleObject>(target.get()));
    }
    player->ReadyToSpellSkill(uint32_t(a), targets);
  } else if (verb == "beat" && words.size() >= 4 && words.size() <= 6 && ParseId(words[1], id) &&
             ParseInt(words[2], INT32_MIN, INT32_MAX, a) && ParseInt(words[3], INT32_MIN, INT32_MAX, b)) {
    uint64_t attacker = 0;
    int64_t skill = 0;
    if ((words.size() >= 5 && !ParseId(words[4], attacker)) ||
        (words.size() == 6 && !ParseInt(words[5], INT32_MIN, INT32_MAX, skill)))
      return fail("bad attacker or skill");
    RDSmartPtr<CPlayer> player = FindPlayer(scene, id);
    if (!player)
      return fail("no such player");
    // The 64-bit attacker id goes in as two halves, the low one first: 0x200000005 becomes 5 and
    // 2. Attacker and skill are 0 when the line leaves them out.
    player->BeAttack(uint32_t(attacker), uint32_t(attacker >> 32), int32_t(a), int32_t(b), int32_t(skill));
  } else if (verb == "prop" && words.size() == 4 && ParseId(words[1], id)) {
    RDSmartPtr<CPlayer> player = FindPlayer(scene, id);
    if (!player)
      return fail("no such player");
    if (!SetPlayerProp(*player, words[2], words[3]))
      return fail("bad property or value");
  } else if (verb == "dump" && words.size() == 2 && ParseId(words[1], id)) {
    if (!FindPlayer(scene, id))
      return fail("no such player");
    s.dumped.push_back(id);
  } else if (verb == "quest" && words.size() == 3 && ParseInt(words[1], 0, 65535, a) &&
             ParseInt(words[2], INT32_MIN, INT32_MAX, b)) {
    scene.SetNpcQuestState(int32_t(a), int32_t(b));
  } else if (verb == "item" && (words.size() == 5 || words.size() == 6) && ParseId(words[1], id) &&
             ParseInt(words[2], 0, 65535, c) && ParseInt(words[3], INT32_MIN, INT32_MAX, a) &&
             ParseInt(words[4], INT32_MIN, INT32_MAX, b)) {
    GroundItemRecord record;
    record.id = id;
    record.itemId = uint16_t(c);
    record.cellX = int32_t(a);
    record.cellY = int32_t(b);
    int64_t value = 0;
    if (words.size() == 6 && !ParseInt(words[5], INT32_MIN, INT32_MAX, value))
      return fail("bad value");
    record.value = int32_t(value);
    scene.ItemAppear(record);
  } else if (verb == "item-gone" && words.size() == 2 && ParseId(words[1], id)) {
    scene.ItemDisappear(id);
  } else if (verb == "hit" && words.size() == 4 && ParseId(words[1], id) &&
             ParseInt(words[2], INT32_MIN, INT32_MAX, a) && ParseInt(words[3], INT32_MIN, INT32_MAX, b)) {
    RDSmartPtr<RoleCL> role = scene.GetRoleByID(id);
    if (!role)
      return fail("no such role");
    role->AddHurtNum(int32_t(a), int32_t(b));
  } else if (verb == "say" && words.size() >= 2 && ParseId(words[1], id)) {
    RDSmartPtr<RoleCL> role = scene.GetRoleByID(id);
    if (!role)
      return fail("no such role");
    // The text is the rest of the line as it stands, '#' included (chat
    // markup).
    const size_t at = rawLine.find(words[1], rawLine.find("say") + 3) + words[1].size();
    // Skips the one separator after the id. In `say 7 hi #3` the id ends at position 5, so the
    // text starts at 6 and is "hi #3". With no text at all, min holds the start at the end of the
    // line, where substr gives an empty string instead of throwing.
    std::string text = rawLine.substr(std::min(at + 1, rawLine.size()));
    // A script with CRLF line ends leaves a '\r' on the raw line. The other verbs lose it when the
    // words are split; here it has to be cut off.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
      text.pop_back();
    role->SetRoleTalkString(Os::GbkFromUtf8(text));
    // Prints the text the role gives back, which shows what it made of the words.
    out << "talk " << words[1] << " " << Os::Utf8FromGbk(role->GetTalkString()) << "\n";
  } else if ((verb == "buff" || verb == "buff-end") && words.size() >= 3 && words.size() <= 4 &&
             ParseId(words[1], id) && ParseInt(words[2], 0, UINT32_MAX, a)) {
    RDSmartPtr<RoleCL> role = scene.GetRoleByID(id);
    if (!role)
      return fail("no such role");
    uint64_t source = 0;
    // A source belongs to `buff`; a fourth word on `buff-end` is an error.
    if (words.size() == 4 && (verb != "buff" || !ParseId(words[3], source)))
      return fail("bad source");
    RoleBuffEntry message;
    // Word 0 carries the buff, words 6 and 7 the low and high half of the source's id: 0x100000007
    // gives 7 and 1.
    message.words[0] = uint32_t(a);
    message.words[6] = uint32_t(source);
    message.words[7] = uint32_t(source >> 32);
    if (verb == "buff")
      role->AddBuffState(message);
    else
      role->EndBuffState(message);
  } else if (verb == "option" && words.size() == 3 && ParseInt(words[1], 0, 1000, a) && ParseInt(words[2], 0, 1, b)) {
    GameBasicSetting* basic = CGameSettingMgr::Instance()->GetBasicSetting();
    // The parser lets numbers up to 1000 through, so the index is checked against the real length
    // of the list.
    if (size_t(a) >= basic->m_BasicSettingData.size())
      return fail("no such option");
    basic->m_BasicSettingData[size_t(a)] = b != 0;
  } else if (verb == "alt" && words.size() == 2 && ParseInt(words[1], 0, 1, a)) {
    // The key stays held over the following frames until `alt 0`.
    if (a)
      s.keys.down.insert(Wnd::kVkMenu);
    else
      s.keys.down.erase(Wnd::kVkMenu);
  } else if (verb == "select" && words.size() == 2 && ParseId(words[1], id)) {
    RDSmartPtr<CPlayerSelf> self = scene.GetPlayerSelf();
    if (!self)
      return fail("no local player");
    self->SetSelectedRole(scene.GetRoleByID(id));
  } else if (verb == "mouse" && words.size() == 3 && ParseInt(words[1], -100000, 100000, a) &&
             ParseInt(words[2], -100000, 100000, b)) {
    // The mouse manager keeps the position, and the button lines in SelfLine read it back from
    // there.
    s.mouse.SetMousePos(int32_t(a), int32_t(b));
    scene.OnMouseEnterScene();
    scene.SetCursorPos(int32_t(a), int32_t(b));
  } else if (verb == "ldown" || verb == "lup" || verb == "rdown" || verb == "rup" || verb == "key" || verb == "char" ||
             verb == "focus" || verb == "setcell" || verb == "equip" || verb == "act" || verb == "battle") {
    // SelfLine leaves error alone, so the message is made here; a missing local player reads "bad
    // line" too.
    if (!SelfLine(words, out, error))
      return fail("bad line");
  } else if (IsSceneSkillWord(verb)) {
    std::string why;
    if (!RunSceneSkillLine(words, scene, why))
      return fail(why);
  } else if (verb == "flags" && words.size() == 2 && ParseInt(words[1], INT32_MIN, INT32_MAX, a)) {
    scene.SetFlags(int32_t(a));
  } else if (verb == "frames" && (words.size() == 2 || words.size() == 3) && ParseInt(words[1], 0, 100000, a) &&
             (words.size() == 2 || ParseInt(words[2], 0, 100000, b))) {
    // `frames 3 100` draws three frames and moves the time on by 300 ms. Without a step each frame
    // takes 17 ms, about 60 frames a second. A step of 0 draws again at the same time.
    const uint32_t step = words.size() == 3 ? uint32_t(b) : 17u;
    for (int64_t i = 0; i < a; ++i) {
      // Both clocks and the frame count move before the drawing, so the first frame after Open
      // shows kStartTick plus one step.
      g_sceneTick += step;
      SetLogicClock(g_sceneTick);
      IncrementLogicFrame();
      Frame(out);
    }
  } else {
    return fail("bad line");
  }
  // Frame has already printed the hooks of its own frames; these are the ones that other lines
  // called.
  for (const std::string& line : s.hookLines)
    out << line << "\n";
  s.hookLines.clear();
  for (const std::string& box : s.boxes)
    out << "box " << box << "\n";
  s.boxes.clear();
  return true;
}

// Applies one line of input to the local player. The set of held keys changes before the handlers
// run, so that a key query made inside them sees the new state. False stands for a bad line as
// well as for a missing local player.
bool SceneRunner::SelfLine(const std::vector<std::string>& words, std::ostream& out, std::string* error) {
  State& s = *m_state;
  GameSence& scene = *s.scene;
  RDSmartPtr<CPlayerSelf> self = scene.GetPlayerSelf();
  // `equip` needs the recording type. The cast gives null for an empty pointer too, so the one
  // test below covers both cases.
  auto* recording = dynamic_cast<RecordingPlayerSelf*>(self.get());
  const std::string& verb = words[0];
  int64_t a = 0, b = 0;
  if (!recording)
    return false;
  const int32_t mx = s.mouse.GetCursorX(), my = s.mouse.GetCursorY();
  if (verb == "ldown" && words.size() == 1) {
    s.keys.down.insert(Wnd::kVkLButton);
    s.mouse.OnLButtonDown(mx, my);
    int32_t cx = 0, cy = 0;
    scene.ScreenToGrid(cx, cy, scene.GetCursorX(), scene.GetCursorY());
    int32_t wx = 0, wy = 0;
    s.mouse.GetWorldPos(wx, wy);
    // The scene is asked about the click first. The answer 1 keeps it from the player; otherwise
    // the player gets the cell under the cursor.
    if (scene.OnLBtnClick(wx, wy) != 1)
      self->OnLBtnDown(0, cx, cy);
  } else if (verb == "lup" && words.size() == 1) {
    s.keys.down.erase(Wnd::kVkLButton);
    s.mouse.OnLButtonUp(mx, my);
    self->OnLBtnUp(0, 0, 0);
  } else if (verb == "rdown" && words.size() == 1) {
    s.keys.down.insert(Wnd::kVkRButton);
    s.mouse.OnRButtonDown(mx, my);
    self->OnRBtnDown();
  } else if (verb == "rup" && words.size() == 1) {
    s.keys.down.erase(Wnd::kVkRButton);
    s.mouse.OnRButtonUp(mx, my);
  } else if (verb == "key" && words.size() == 3 && ParseInt(words[1], 0, 255, a) && ParseInt(words[2], 0, 1, b)) {
    if (b) {
      s.keys.down.insert(uint32_t(a));
      // A press goes in through the scene, while a release below goes straight to the player.
      scene.OnKeyDown(int32_t(a));
    } else {
      s.keys.down.erase(uint32_t(a));
      self->OnKeyUp(int32_t(a));
    }
  } else if (verb == "char" && words.size() == 2 && ParseInt(words[1], 0, 255, a)) {
    self->OnChar(int32_t(a));
  } else if (verb == "focus" && words.size() == 2 && ParseInt(words[1], 0, 1, a)) {
    ClientEnvCL::Instance().SetActive(int(a));
    if (!a) {
      // No key-up lines need to follow a loss of focus, so the held keys are dropped and the
      // player's buttons released here. `focus 1` does not bring them back.
      s.keys.down.clear();
      self->ReleaseButtons();
    }
  } else if (verb == "setcell" && words.size() == 3 && ParseInt(words[1], 0, 65535, a) &&
             ParseInt(words[2], 0, 65535, b)) {
    self->SetCellPos(int32_t(a), int32_t(b));
  } else if (verb == "equip" && words.size() == 2 && ParseInt(words[1], 0, INT32_MAX, a)) {
    recording->equipped = int32_t(a);
  } else if (verb == "act" && words.size() == 2 && ParseInt(words[1], 0, 1, a)) {
    self->SetActAllowed(int32_t(a));
  } else if (verb == "battle" && words.size() == 3 && ParseInt(words[1], 0, 63, a) && ParseInt(words[2], 0, 1, b)) {
    GameBattleSettingData* battle = CGameSettingMgr::Instance()->GetBattleSetting();
    // The word may be up to 63, but the list decides which indices exist.
    if (!battle || size_t(a) >= battle->m_BattleSettingData.size())
      return false;
    battle->m_BattleSettingData[size_t(a)] = b != 0;
  } else {
    return false;
  }
  return true;
}

// Stops at the first line that fails. What the earlier lines printed stays in out, and their
// effect on the scene remains.
bool SceneRunner::RunScript(const std::string& script, std::ostream& out, std::string* error) {
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (!Run(line, out, error))
      return false;
  return true;
}

// Reads from the last frame that was read back, row by row: x 3, y 2 is element 2 * kWidth + 3.
// Outside the picture or before the first frame the result is 0, which no stored pixel can be
// because their alpha is 0xFF.
uint32_t SceneRunner::PixelAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || m_lastFrame.size() != size_t(kWidth) * kHeight)
    return 0;
  return m_lastFrame[size_t(y) * kWidth + size_t(x)];
}

// False when no frame has been read back yet, as well as when the file cannot be written.
bool SceneRunner::SaveLastFrame(const std::string& programPath) const {
  return m_lastFrame.size() == size_t(kWidth) * kHeight &&
         Gfx::SaveImageFile(programPath, kWidth, kHeight, m_lastFrame.data());
}

} // namespace GameTools
