#include "Game/Shell/GameMain.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

#include "Core/Base/DirectoryWalk.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Log/RDLogCL.h"
#include "Core/PackIndex/MPKFileData.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Shader/RenderTargetImage.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Texture/TextureSupport.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/GameNameTables.h"
#include "Game/Data/WindowPattern.h"
#include "Game/Downloads/PackInstallQueue.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Player/ItemStoreHostCL.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Game/Shell/GameSenceCL.h"
#include "Game/Shell/ImagePackRule.h"
#include "Game/Shell/ScreenEffect.h"
#include "GameBaseLib/Audio/GameSound.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarServices.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "GameBaseLib/ModelSelectRange.h"
#include "GameBaseLib/PartFrameIndex.h"
#include "GameBaseLib/Terrain/MapJumpGraph.h"
#include "GameBaseLib/WorldXmlFile.h"
#include "GameBaseLib/particle/ParticleEffectManager.h"
#include "GameBaseLib/particle/WeaponGlowSource.h"
#include "GameBaseLib/particle/WeaponMagicSet.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "VeRiduvuv/HttpDownloadMgr.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

GameMain* g_gameMain = nullptr;

RDLogCL* ShellLog() { return RDLogCL::Instance(); }

// The start-up's failure boxes have no owner and no caption.
void StartupBox(const char* text) { Wnd::ShowMessageBox(text, std::string_view()); }

// The text of a canvas error code: one entry, code 0.
const char* CanvasErrorText(int code) { return code == 0 ? GameNames::kDeviceFailureText : ""; }

// The avatar frame speeds the settings store keeps ("ActionSpeed.xml"), by
// body part id.
class AvatarSpeedSource : public IAvatarSettingSource {
public:
  const std::vector<int32_t>* GetAvatarSetting(int32_t key) override {
    const AvatarSetting* settings = CGameSettingMgr::Instance()->GetAvatarSetting();
    const AvatarActionSpeed* entry = settings ? settings->FindAction(key) : nullptr;
    return entry ? &entry->vecActionSpeed : nullptr;
  }
};

// The element of that name: the document's root, else a child of the root.
const TiXmlElement* FindListElement(const TiXmlDocument& document, const char* name) {
  const TiXmlElement* root = document.RootElement();
  if (!root)
    return nullptr;
  if (root->ValueStr() == name)
    return root;
  return root->FirstChildElement(name);
}

} // namespace

GameMain* GameMain::GetInstance() {
  if (!g_gameMain)
    g_gameMain = new GameMain();
  return g_gameMain;
}

void GameMain::ResetForTest() {
  delete g_gameMain;
  g_gameMain = nullptr;
}

GameMain::GameMain() {
  // The full-screen particles, between the scene and the interface.
  screenEffects_ = [](ICanvas* canvas) {
    ScreenEffect* effect = ScreenEffect::GetInstance();
    effect->Update(canvas);
    effect->Render(canvas);
  };
}

void GameMain::InstallCanvasHooks() {
  // A missing image asks for its pack; the loading screen shows the pack
  // store's preparation with its own generator (it runs on the draw thread)
  // and the loading words as tips. All before the draw thread starts.
  canvas_->SetImagePackRequester(&RequestPackOfImage);
  auto random = std::make_shared<GameRandom>();
  DXCanvasCL::LoadingSource source;
  source.preparation = [] { return ReadPackInfo::Instance()->GetProgress(); };
  source.random = [random](int32_t n) { return random->Next(n); };
  canvas_->SetLoadingSource(std::move(source));
  if (LoadingWordsTable* words = CDBManager::Instance()->GetLoadingWordsTable())
    canvas_->SetLoadingTips(words->Texts());
}

GameMain::~GameMain() {
  ReleaseCanvas();
  if (sceneOwned_) {
    if (GameSence::Instance() == sceneOwned_.get())
      GameSence::SetInstance(nullptr);
    sceneOwned_->SetPlayerSelf(nullptr);
    sceneOwned_->SetCanvas(nullptr);
    scene_ = nullptr;
    sceneOwned_.reset();
  }
  if (RDGetGUIDataBridge() == bridge_.get())
    RDSetGUIDataBridge(nullptr);
  if (GetAvatarServices().settings == avatarSettings_.get() || GetAvatarServices().glows == glowSource_.get())
    InstallAvatarServices(AvatarServices{});
  if (GetMouseManager() == mouse_.get())
    SetMouseManager(nullptr);
}

void GameMain::ReleaseCanvas() {
  if (!canvas_)
    return;
  // The interface leaves the canvas before it goes; the canvas's draw
  // thread ends in its destructor.
  if (RDUIManagerCL* ui = RDGetUIManager(); ui && ui->GetCanvas() == canvas_.get())
    ui->SetCanvas(nullptr);
  if (CoreGlobal::Instance().GetCanvas() == canvas_.get())
    CoreGlobal::Instance().SetCanvas(nullptr);
  canvas_->SetAvatarPackHandler(nullptr);
  packInstalls_.reset();
  if (ItemStoreHost::Get() == itemHost_.get())
    ItemStoreHost::Install(nullptr);
  itemHost_.reset();
  // The scene image is ours (the canvas made it into our holder).
  canvas_->SetSceneImage(nullptr);
  delete sceneImage_;
  sceneImage_ = nullptr;
  sceneImageDrawn_ = false;
  canvas_.reset();
}

bool GameMain::Init(Wnd::MainWindow* hwnd, int width, int height, int markFileOk) {
  RDLogCL* log = ShellLog();
  ClientEnvCL& env = ClientEnvCL::Instance();
  CGameSettingMgr* settings = CGameSettingMgr::Instance();

  // 1. The downloader's user agent. (Its base address is the download
  // manager's: the settings record has none.)
  HttpClientSetting download;
  GetDownloadSetting(&download);
  download.userAgent = "Mozilla/4.0.0";
  SetDownloadSetting(download);
  // 2-4.
  hwnd_ = hwnd;
  CNetMgr::GetInstance()->Initialize();
  ReadPackInfo::Instance()->SetUpdatesAllowed(markFileOk);
  // 5. The area, when the server list is there.
  if (IsArchiveFile((GetExePath() + "\\Setting\\ServerList.xml").c_str()))
    ApplyAreaId(*settings->GetServerList());
  // 6-7.
  LoadCheckMPKId(checkPacks_);
  LoadSoundDownLoadSetting();
  env.InitOverrideDirs();
  settings->SetSettingDir(env.GetSettingDir());

  // 8. Data tables and look-up tables.
  log->LogF("Start DB");
  try {
    CDBManager::Instance()->SetDBDir(env.GetDBDir());
    CDBManager::Instance()->LoadAll();
    StateSeam& state = Seams::State();
    state.CRegionDataMgr_Load();
    state.CMonsterNPCDataMgr_Load();
    state.UserGuideMgr_Load(std::string());
    state.CChatFaceDataMgr_Load();
  } catch (...) {
    StartupBox("DB 加载失败，请重新安装客户端，或者尝试资源修复");
    return false;
  }
  log->LogF("End DB");

  // 9. The item settings' two switches.
  if (GameItemSettingData* item = settings->GetItemSetting()) {
    env.pickAllItems = item->m_PickAllItem ? 1 : 0;
    env.showAllItemNames = item->m_ShowAllItemName ? 1 : 0;
  }

  // 10. Scripts; what they do wrong is reported by the script host.
  log->LogF("Start LuaScript");
  LuaScriptManager* scripts = LuaScriptManager::GetInstance();
  scripts->Init();
  scripts->LoadFile("LoadAllFile.lua", false);
  log->LogF("End LuaScript");

  // 11.
  GameStartSetting* start = settings->GetStartSetting();
  GameAudioSetting* audio = settings->GetAudioSetting();

  // 12.
  log->LogF("DownLoadThread");
  ResourceDownloadMgr::Instance()->Start();
  log->LogF("DownLoadThread End");

  // 13. The canvas and its draw thread.
  log->LogF("DXCanvas");
  try {
    canvas_ = canvasFactory_ ? canvasFactory_(hwnd, width, height)
                             : std::make_unique<DXCanvasCL>(hwnd, 0, width, height, 0, 1);
  } catch (int code) {
    StartupBox(CanvasErrorText(code));
    return false;
  }
  log->LogF("Canvas Sucess");
  canvas_->SetCullEnabled(1);
  InstallCanvasHooks();
  // Bucket installs of a merge that runs off the game thread wait for its
  // next frame.
  packInstalls_ = std::make_unique<PackInstallQueue>(canvas_.get());
  itemHost_ = std::make_unique<ItemStoreHostCL>(canvas_.get());
  ItemStoreHost::Install(itemHost_.get());

  // 14.
  log->LogF("ModelSelectRange");
  ModelSelectRange::Instance()->Load(env.GetSettingDir() + "\\ModelSelectRange.xml");
  log->LogF("ModelSelectRange END");

  // 15-16. Resources.
  log->LogF("Resource Init Start");
  try {
    ResourceLoaderManagerCL* loader = ResourceLoaderManagerCL::Instance();
    if (start->m_ReadResourceType == 0) {
      canvas_->Init(0);
      loader->SetPackMode(1);
      log->LogF("PackDataGetBridge");
      PackDataGetBridge::Instance()->Init(env.GetAreaDir().c_str());
      log->LogF("PackDataGetBridge END");
      canvas_->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));
      WeaponMagicSet::Instance().Load(GetExePath() + "\\resource2");
    } else {
      canvas_->Init(1);
      loader->SetPackMode(0);
    }
  } catch (...) {
    StartupBox("游戏资源加载失败，请重新安装最新客户端，或者尝试完整资源修复");
    return false;
  }
  ParticleEffectManager::Instance().Load();
  log->LogF("Resource Init End");

  // 17. The canvas is everyone's now.
  CoreGlobal::Instance().SetCanvas(canvas_.get());
  ShaderCodeFactory::Instance()->Init(canvas_.get());
  // Avatars: frame speeds from the settings, the part frames following the
  // packs the canvas installs, the draw orders of the parts.
  avatarSettings_ = std::make_unique<AvatarSpeedSource>();
  glowSource_ = std::make_unique<WeaponGlowSource>();
  AvatarServices services;
  services.settings = avatarSettings_.get();
  services.glows = glowSource_.get();
  InstallAvatarServices(services);
  PartFrameIndex::FollowPackUpdates(*canvas_);

  // 18. The mouse manager.
  mouse_ = std::make_unique<MouseManagerCL>();
  SetMouseManager(mouse_.get());
  mouse_->SetCursorType(0);
  canvas_->SetCullEnabled(1);
  EnsureSceneImage();

  // 19. The scene, installed for the process; its view 32 pixels below
  // the player.
  sceneOwned_ = std::make_unique<GameSenceCL>();
  scene_ = sceneOwned_.get();
  GameSence::SetInstance(scene_);
  scene_->SetViewOffset(0, -1);
  scene_->SetCanvas(canvas_.get());

  // 20. Avatar parts of the program's packs.
  AvatarDrawOrder::LoadActionTable(GetExePath() + "\\resource2" + "\\AvatarPartData.xml");

  // 21. The local player (from the game-object pool), standing at (3200, 1600).
  {
    RDSmartPtr<CPlayerSelf> player(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(canvas_.get())));
    if (!player) {
      log->LogF("InitPlayerSelf: no pool block");
    } else if (RDSmartPtr<AvatarCL> avatar = player->GetAvatar()) {
      avatar->SetPart(AvatarCL::kBody, 8900, 0);
      avatar->SetPart(AvatarCL::kWeapon, 9100, 0);
      avatar->SetPart(AvatarCL::kHair, 7000, 0);
    }
    if (player) {
      player->GetMoveTrack()->SetPixelPos(3200, 1600);
      scene_->SetPlayerSelf(player.get());
    }
  }

  // 22. The interface's bridge, then the interface's canvas.
  bridge_ = std::make_unique<GameGUIDataBridgeCL>();
  RDSetGUIDataBridge(bridge_.get());
  RDUIManagerCL* ui = RDGetUIManager();
  ui->SetMainWindowM(hwnd);
  ui->SetCanvas(canvas_.get());

  // 23. Sound.
  log->LogF("InitSound");
  {
    float x = 0.0f, y = 0.0f;
    LocalPlayerPosition(x, y);
    InitGameSound(x, y, *audio);
  }
  if (CSoundManagerCL::Instance()->HasNoOutputDevice()) {
    // One line for whoever started the game; the log has the reason.
    std::fputs("Game: no sound device can be opened; the game plays silent\n", stderr);
    std::fflush(stderr);
  }
  log->LogF("InitSound END");

  // 24. The magic and skill templates, the route graph between maps (from
  // the Jump table).
  CMagicTemplateManagerCL::EnsureLoaded(false);
  CSkillTemplateManagerCL::EnsureLoaded(false);
  MapJumpGraph::Instance()->Build();

  // 25. Window positions: the user folder's file, else the program folder's
  // copy named here.
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.WndPosMgr_LoadXml(GetExePath() + "\\Setting" + "\\WndPosMgr.xml");
  windows.WndPosMgr_SetMainWndSize(canvas_->GetLogicWidth(), canvas_->GetLogicHeight());

  // 26.
  log->LogF("Init Quest");
  InitQuest();
  log->LogF("Init Quest End");

  // 27. The area's avatar parts and the pack lists.
  AvatarDrawOrder::LoadActionTable(env.GetAreaDir() + "\\Resource2\\AvatarPartData.xml");
  ReadMPKFileData((GetExePath() + "\\resource2").c_str());
  ReadMPKFileData((env.GetAreaDir() + "\\Resource2").c_str());
  return true;
}

void GameMain::EnsureSceneImage() {
  // The draw thread makes the device: until it has, the back buffer has no
  // size to give the image, and the frame asks again.
  if (sceneImage_ || !canvas_)
    return;
  int32_t width = 0, height = 0;
  canvas_->GetScreenSize(&width, &height);
  if (width > 0 && height > 0)
    canvas_->SetSceneImage(&sceneImage_);
}

bool GameMain::LoadCheckMPKId(std::vector<uint32_t>& ids) {
  TiXmlDocument document;
  if (!LoadWorldXmlFile(GetExePath() + "\\Setting\\CheckMPKId.xml", document))
    return false;
  const TiXmlElement* list = FindListElement(document, "CheckMPKID");
  if (!list)
    return false;
  for (const TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
    ids.push_back(static_cast<uint32_t>(WorldXmlInt(e, "ID")));
  return true;
}

bool GameMain::LoadSoundDownLoadSetting() {
  TiXmlDocument document;
  if (!LoadWorldXmlFile(GetExePath() + "\\Setting\\SoundDownLoadSetting.xml", document))
    return false;
  const TiXmlElement* list = FindListElement(document, "SoundName");
  if (!list)
    return false;
  for (const TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
    if (const char* id = e->Attribute("ID"))
      soundList_.push_back(id);
  return true;
}

void GameMain::InitQuest() {
  StateSeam& state = Seams::State();
  state.QuestDefinitionTable_Reset();
  const std::string taskDir = ClientEnvCL::Instance().GetTaskDir() + "\\";
  const std::string programTask = GetExePath() + "\\Task\\";
  std::vector<std::string> folders;
  if (IsDirectory(taskDir.c_str()))
    folders.push_back(taskDir);
  if (LowerPathText(programTask) != LowerPathText(taskDir))
    folders.push_back(programTask);
  // The last folder first, so the area's files replace the program's.
  FoundFileMap files;
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    std::string root = *it;
    root.pop_back();
    FindFilesRecursive(root, std::string(), "*.q", &files, false);
  }
  for (const auto& [key, found] : files)
    state.QuestDefinitionTable_LoadFile(found.first + "\\" + found.second);
}

bool GameMain::CheckResourceData() {
  if (checkPacks_.empty())
    return true;
  ReadPackInfo* packs = ReadPackInfo::Instance();
  ResourceDownloadMgr* downloads = ResourceDownloadMgr::Instance();
  size_t present = 0;
  for (const uint32_t id : checkPacks_) {
    if (packs->HasPack(id)) {
      ++present;
      continue;
    }
    switch (downloads->GetState(id)) {
    case ResourceDownloadMgr::kUnknown:
      ShellLog()->LogF("Push MPK ID:%d\n", static_cast<int>(id));
      downloads->QueueDownload(id);
      break;
    case ResourceDownloadMgr::kDownloading:
    case ResourceDownloadMgr::kFailed: packs->AddPack(id); break;
    default: break;
    }
    // Requested now: the request's queue is renewed so it does not expire.
    downloads->TouchQueue(id);
  }
  if (present == checkPacks_.size()) {
    if (canvas_)
      canvas_->SetPackCheckProgress(-1);
    return true;
  }
  if (canvas_)
    canvas_->SetPackCheckProgress(static_cast<int32_t>(present * 100 / checkPacks_.size()));
  return false;
}

void GameMain::Shutdown() {
  // The process ends with _Exit: no destructor saves what is pending, so
  // the places of the windows still open (or fading out) are stored here.
  WindowPattern::StoreOpenPlaces(RDGetDeskTop());
  LuaHelp::SaveGameEventFlags();
  StopDownloads();
  ResourceLoaderManagerCL::Instance()->Stop();
  Os::SleepMs(10);
}

void GameMain::UpdataResource() {
  if (!canvas_)
    return;
  PackDataGetBridge::Instance()->UpdataMPKFiles(ResourceLoaderManagerCL::Instance()->GetFolder().c_str(),
                                                packInstalls_.get());
}
