#pragma once
// What the game shell's in-process suites share: a game folder written by
// `gametool shell-folder`'s writer, a fake tick and a fake idle sleep that
// moves it, a canvas that records what the frame asks of it (no device), and
// records of the stand-ins' calls, the message boxes and the Lua events.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Log/RDLogCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/GameProgram.h"
#include "Game/Shell/GlobalObjects.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/MessageBox.h"
#include "ShellFolderTemplate.h"
#include "TestProgramFolder.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/ShellFolder.h"

// The process log is made beside the test program before any test's
// program folder exists, and stays there.
class ShellLogEnvironment : public ::testing::Environment {
public:
  void SetUp() override { RDLogCL::Instance(); }
};
inline ::testing::Environment* const g_shellLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new ShellLogEnvironment);

inline std::atomic<uint32_t> g_shellTick{1000000};
inline uint32_t ShellTick() { return g_shellTick.load(); }

// The game's canvas without a window: it records commands as usual and
// keeps a log of what the frame asks of it.
class ShellCanvas : public DXCanvasCL {
public:
  ShellCanvas(int32_t width, int32_t height) : DXCanvasCL(nullptr, 0, width, height, 0, 0) {}

  // "Init <mode>", "BeginFrame", "EndFrame", "SpriteBegin", "SpriteEnd",
  // "Flush", "Push <state> <value>", "Pop <state>", "Alpha <on>",
  // "Float <name> <value>", "Vector <name> <x>", "Image <id> <x> <y>",
  // "Shader <set|none>", "CommandBufferFlush", "SceneInit <percent>", "UI",
  // "ChangeDevice <width> <height> <windowed>"
  std::vector<std::string> calls;
  bool throwOnInit = false;
  // The back buffer's size as a device would give it (none: 0 x 0).
  int32_t screenWidth = 0, screenHeight = 0;
  // Answers for a font name the canvas has not loaded (tests that lay text
  // out with fixed advances); none by default.
  IRDFont* fallbackFont = nullptr;
  IRDFont* FindFont(const char* name) override {
    IRDFont* font = DXCanvasCL::FindFont(name);
    return font != nullptr || fallbackFont == nullptr || !fallbackFont->IsName(name) ? font : fallbackFont;
  }
  void GetScreenSize(int32_t* width, int32_t* height) override {
    *width = screenWidth;
    *height = screenHeight;
  }

  int32_t Init(int32_t mode) override {
    calls.push_back("Init " + std::to_string(mode));
    if (throwOnInit)
      throw 1;
    return DXCanvasCL::Init(mode);
  }
  int32_t BeginFrame(uint32_t clear, uint32_t colour) override {
    calls.push_back("BeginFrame");
    return DXCanvasCL::BeginFrame(clear, colour);
  }
  int32_t EndFrame() override {
    calls.push_back("EndFrame");
    return DXCanvasCL::EndFrame();
  }
  void SpriteBegin() override {
    calls.push_back("SpriteBegin");
    DXCanvasCL::SpriteBegin();
  }
  void SpriteEnd() override {
    calls.push_back("SpriteEnd");
    DXCanvasCL::SpriteEnd();
  }
  void SpriteFlush() override {
    calls.push_back("Flush");
    DXCanvasCL::SpriteFlush();
  }
  void PushRenderState(uint32_t state, uint32_t value) override {
    calls.push_back("Push " + std::to_string(state) + " " + std::to_string(value));
    DXCanvasCL::PushRenderState(state, value);
  }
  void PopRenderState(uint32_t state) override {
    calls.push_back("Pop " + std::to_string(state));
    DXCanvasCL::PopRenderState(state);
  }
  void SetAlphaBlend(int32_t on) override {
    calls.push_back("Alpha " + std::to_string(on));
    DXCanvasCL::SetAlphaBlend(on);
  }
  void SetShaderFloat(const char* name, float value) override {
    char text[64];
    std::snprintf(text, sizeof text, "Float %s %.2f", name, value);
    calls.push_back(text);
  }
  void SetShaderVector(const char* name, const float* value) override {
    char text[96];
    std::snprintf(text, sizeof text, "Vector %s %.4f %.4f %.4f %.4f", name, value[0], value[1], value[2], value[3]);
    calls.push_back(text);
  }
  bool DrawImage(int32_t x, int32_t y, uint32_t id, int32_t ignored) override {
    calls.push_back("Image " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
    return DXCanvasCL::DrawImage(x, y, id, ignored);
  }
  void CommandBufferFlush() override {
    calls.push_back("CommandBufferFlush");
    DXCanvasCL::CommandBufferFlush();
  }
  void DrawSceneInitScreen(int32_t percent) override { calls.push_back("SceneInit " + std::to_string(percent)); }
  using DXCanvasCL::ChangeDevice;
  // "ChangeDevice <width> <height> <windowed>"
  int32_t ChangeDevice(int32_t width, int32_t height, int32_t windowed) override {
    calls.push_back("ChangeDevice " + std::to_string(width) + " " + std::to_string(height) + " " +
                    std::to_string(windowed));
    return DXCanvasCL::ChangeDevice(width, height, windowed);
  }

  size_t Count(const std::string& call) const { return size_t(std::count(calls.begin(), calls.end(), call)); }
  // Index of the first call starting with the text at or after `from`; -1 when none.
  int Find(const std::string& prefix, size_t from = 0) const {
    for (size_t i = from; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0)
        return int(i);
    return -1;
  }
};

class ShellTest : public ::testing::Test {
protected:
  // The folder's options; a test changes them before calling Write().
  GameTools::ShellFolderOptions options;

  void SetUp() override {
    static const bool installed = [] {
      InstallCanvasSupport();
      return true;
    }();
    (void)installed;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    g_shellTick = 1000000;
    Os::SetTickSource(&ShellTick);
    SetLogicClock(g_shellTick - 17);
    folder_ = std::make_unique<TestProgramFolder>();
    options.loose = true; // one pack index per process: tests use loose images unless they say otherwise
    // The loose images' reader is the process's too: it reads this test's folder.
    ResourceLoaderFileCL::Instance()->SetRoot((folder_->Path() + "\\image").c_str());
    ClientEnvCL::ResetForTest();
    CGameSettingMgr::ResetForTest();
    LuaScriptManager::ResetForTest();
    GameMain::ResetForTest();
    RDUIManagerCL::ResetForTest();
    GUIFormManager::GetInstance()->ResetForTest();
    WndPosMgr::GetInstance()->ResetForTest();
    made.clear();
    CNetMgr::ResetForTest();
    CSoundManagerCL::ResetForTest();
    ResourceDownloadMgr::Instance()->ResetForTest();
    ResetMainWindowGlobalsForTest();
    ClientStateCL& state = ClientStateCL::Instance();
    state.fullScreen = 0;
    state.windowActive = 1;
    state.SetMapMask(0);
    state.SetWindowSize(1024, 768);
    globals_ = std::make_unique<GlobalObjects>();
    seamCalls.clear();
    boxes.clear();
    captions.clear();
    luaEvents.clear();
    canvas = nullptr;
    slept = 0;
    endCode = -1;
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        seamCalls.push_back(line);
    });
    Wnd::SetMessageBoxSink([this](std::string_view text, std::string_view caption) {
      boxes.push_back(Os::Utf8FromGbk(text));
      captions.push_back(Os::Utf8FromGbk(caption));
    });
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " " + (values[i].kind() == LuaEventValue::Kind::Text ? Os::Utf8FromGbk(values[i].text())
                                                                     : std::to_string(values[i].bits()));
      luaEvents.push_back(line);
    });
    logStart_ = LogText().size();
  }

  void TearDown() override {
    MainWindowState& s = MainWindowGlobals();
    if (s.window)
      s.window->SetWindowProc(nullptr);
    GameMain::ResetForTest();
    ResetMainWindowGlobalsForTest();
    RDUIManagerCL::ResetForTest();
    GUIFormManager::GetInstance()->ResetForTest();
    WndPosMgr::GetInstance()->ResetForTest();
    SetSeamCallSink(nullptr);
    Wnd::ClearMessageBoxSink();
    SetLuaEventObserver(nullptr);
    CNetMgr::ResetForTest();
    globals_.reset();
    ReadPackInfo::Instance()->SetUpdatesAllowed(0);
    ClientEnvCL::ResetForTest();
    folder_.reset();
    Os::SetTickSource(nullptr);
  }

  // Writes the game folder with the options.
  void Write() { ShellFolderTemplates::Write(folder_->System().string(), options); }
  const TestProgramFolder& Folder() const { return *folder_; }
  void WriteFile(const std::string& relative, const std::string& text) {
    const auto p = folder_->System(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // GameMain's start-up on a recording canvas, without a window.
  bool InitGame(int markFileOk = 1, std::function<void(ShellCanvas&)> prepare = {}) {
    GameMain* game = GameMain::GetInstance();
    game->SetCanvasFactoryForTest([this, prepare](Wnd::MainWindow*, int w, int h) {
      auto c = std::make_unique<ShellCanvas>(w > 0 ? w : 1024, h > 0 ? h : 768);
      canvas = c.get();
      if (prepare)
        prepare(*c);
      return std::unique_ptr<DXCanvasCL>(std::move(c));
    });
    return game->Init(nullptr, 1024, 768, markFileOk);
  }

  // The whole start of the program (class, lock, mark file, a hidden
  // window, GameMain's start-up on a recording canvas), with the loop's
  // idle sleep moving the fake tick and the end of the process recorded.
  bool StartClient() {
    GameMain* game = GameMain::GetInstance();
    game->SetCanvasFactoryForTest([this](Wnd::MainWindow*, int w, int h) {
      auto c = std::make_unique<ShellCanvas>(w > 0 ? w : 1024, h > 0 ? h : 768);
      canvas = c.get();
      return std::unique_ptr<DXCanvasCL>(std::move(c));
    });
    MainWindowState& s = MainWindowGlobals();
    s.sleep = [this](uint32_t ms) {
      g_shellTick += ms;
      slept += ms;
    };
    s.endProcess = [this](int code) { endCode = code; };
    return StartGameClient();
  }

  // Loop passes until `done` holds or `limit` passes ran; true when it held.
  bool RunUntil(const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (done())
        return true;
      if (!MessageLoopPass())
        return done();
    }
    return done();
  }

  static std::string LogText() {
    std::ifstream in(Os::ToSystemPath(Os::ExecutableDirectory() + "\\OALog.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The log lines written since the test began (program text, no prefix).
  std::vector<std::string> NewLogLines() const {
    const std::string text = LogText();
    std::vector<std::string> lines;
    std::stringstream in(text.size() > logStart_ ? text.substr(logStart_) : std::string());
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      const size_t at = line.find("] -- ");
      lines.push_back(at == std::string::npos ? line : line.substr(at + 5));
    }
    return lines;
  }

  // The form manager makes a plain window for the class, counted in `made`.
  void MakeWindowsFor(GUIFormWindow cls) {
    GUIFormManager::GetInstance()->RegisterCreator(cls, {[this, cls](const std::string& name) -> RDWnd2DBaseCL* {
                                                           ++made[cls];
                                                           return new RDWnd2DBaseCL(name, RDGetDeskTop(), 0);
                                                         },
                                                         {},
                                                         {}});
  }

  ShellCanvas* canvas = nullptr;
  std::map<GUIFormWindow, int> made;
  std::vector<std::string> seamCalls;
  std::vector<std::string> boxes;
  std::vector<std::string> captions;
  std::vector<std::string> luaEvents;
  uint32_t slept = 0;
  int endCode = -1;

private:
  std::unique_ptr<TestProgramFolder> folder_;
  std::unique_ptr<GlobalObjects> globals_;
  size_t logStart_ = 0;
};
