#include "Game/Shell/GameProgram.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Env/KeyStateSource.h"
#include "Core/Log/ClientVersion.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Log/TopLevelExceptionFilter.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/MainWindowSizing.h"
#include "Game/Web/GWebBoxMgr.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "Platform/Desktop/ProgramStart.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/MessageBox.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr uint32_t kFrameTimerId = 78199;
constexpr uint32_t kFrameTimerMs = 10;
constexpr uint32_t kDoubleClickMs = 400;
constexpr uint32_t kMsgWidowSizeChange = Wnd::kMsgUser + 5;
constexpr uint32_t kMsgUpdataResource = Wnd::kMsgUser + 150;

MainWindowState* g_mainWindowState = nullptr;

// The key states of the main window, for IsShiftDown and the key queries.
class MainWindowKeyState : public IKeyStateSource {
public:
  int16_t GetKeyState(uint32_t vk) override {
    Wnd::MainWindow* window = MainWindowGlobals().window.get();
    return window ? window->GetKeyState(vk) : int16_t(0);
  }
  void GetKeyboardState(uint8_t (&keys)[256]) override {
    if (Wnd::MainWindow* window = MainWindowGlobals().window.get())
      window->GetKeyboardState(keys);
    else
      std::fill(std::begin(keys), std::end(keys), uint8_t(0));
  }
  void SetKeyboardState(const uint8_t (&keys)[256]) override {
    if (Wnd::MainWindow* window = MainWindowGlobals().window.get())
      window->SetKeyboardState(keys);
  }
};
MainWindowKeyState g_mainWindowKeys;

void Sleep(uint32_t ms) {
  MainWindowState& s = MainWindowGlobals();
  if (s.sleep)
    s.sleep(ms);
  else
    Os::SleepMs(ms);
}

MouseManagerCL* Mouse() { return MouseManagerCL::GetInstance(); }

int32_t PointX(intptr_t lparam) { return Wnd::SignedLowWord(lparam); }
int32_t PointY(intptr_t lparam) { return Wnd::SignedHighWord(lparam); }

// Takes the next message: the window's events are turned into messages
// first; an empty queue gets the frame timer's message when it is due.
bool PeekMainMessage(Wnd::MainWindow& window, Wnd::Message& out) {
  window.PumpEvents();
  MainWindowState& s = MainWindowGlobals();
  if (s.timerInterval != 0 && window.Messages().Size() == 0) {
    const uint32_t now = Os::GetTickCount();
    if (now - s.timerLast >= s.timerInterval) {
      s.timerLast = now;
      window.PostMessage(Wnd::kMsgTimer, s.timerId, 0);
    }
  }
  return window.Messages().Peek(out);
}

void ReportCrash() {
  CNetMgr::GetInstance()->Disconnect(nullptr);
  RDLogCL* log = RDLogCL::Instance();
  const std::string exceptionLog = log->GetExceptLogPath();
  log->Close();
  StartCrashReporter(exceptionLog);
}

} // namespace

int StartCrashReporter(const std::string& exceptionLog) {
  // The reporter gets the log's path as one argument, never through a
  // shell; none is there, nothing starts.
  const std::string reporter = GetExePath() + "\\BugReport.exe";
  if (!IsArchiveFile(reporter.c_str()))
    return 0;
  return Desktop::StartProgram(reporter, {exceptionLog.empty() ? std::string() : Os::ToSystemPath(exceptionLog)});
}

MainWindowState& MainWindowGlobals() {
  if (!g_mainWindowState)
    g_mainWindowState = new MainWindowState();
  return *g_mainWindowState;
}

void ResetMainWindowGlobalsForTest() {
  if (GetKeyStateSource() == &g_mainWindowKeys)
    InstallKeyStateSource(nullptr);
  delete g_mainWindowState;
  g_mainWindowState = nullptr;
}

void RegisterMainWindowClass() {
  // The class is the procedure and the arrow cursor; no double clicks
  // (they are made from presses) and no background (never erased).
  MainWindowGlobals().classRegistered = true;
}

bool CreateMainWindow(int showCommand, int markFileOk) {
  MainWindowState& s = MainWindowGlobals();
  GameStartSetting* start = CGameSettingMgr::Instance()->GetStartSetting();
  if (!start) {
    Wnd::ShowMessageBox("GameStartSetting 加载失败", std::string_view());
    return false;
  }
  const bool fullScreen = start->m_IsFullScreen;
  // Made hidden, placed once its display and frame are known, then shown.
  s.window = Wnd::MainWindow::Create({s.title, 1024, 768, fullScreen, true});
  if (!s.window) {
    Wnd::ShowMessageBox("窗口初始化失败", std::string_view());
    return false;
  }
  Wnd::MainWindow& window = *s.window;
  window.SetWindowProc(MainWndProc);
  const Wnd::WindowGeometry g = window.Geometry();
  const MainWindowSizing sizing =
      ComputeMainWindowSizing(fullScreen, start->m_ScreenSizeIndex, g.screen, g.workArea, g.frame);
  window.RequestPlacement(sizing.style, sizing.outer, showCommand != 0);
  window.PumpEvents();
  ClientStateCL& state = ClientStateCL::Instance();
  state.SetWindowSize(uint16_t(sizing.clientWidth), uint16_t(sizing.clientHeight));
  state.SetFullScreen(fullScreen ? 1 : 0);
  InstallKeyStateSource(&g_mainWindowKeys);
  // Active from now on. (There is no updater window on this desktop to
  // minimise when the game comes to the front.)
  ClientEnvCL::Instance().SetActive(1);
  if (!GameMain::GetInstance()->Init(&window, sizing.startWidth, sizing.startHeight, markFileOk))
    return false;
  s.timerId = kFrameTimerId;
  s.timerInterval = kFrameTimerMs;
  s.timerLast = Os::GetTickCount();
  return true;
}

bool StartGameClient() {
  MainWindowState& s = MainWindowGlobals();
  RegisterMainWindowClass();
  ReadPackInfo* packs = ReadPackInfo::Instance();
  if (!packs->WaitInitLock(5000)) {
    Wnd::ShowMessageBox("有其他客户端正在初始化资源，等初始化结束后再尝试", "提示");
    return false;
  }
  RDLogCL* log = RDLogCL::Instance();
  const std::string markPath = GetExePath() + "\\DownLoadFile.mark";
  log->LogF("Create Mark File:%s", markPath.c_str());
  int markFileOk = 0;
  // Held and locked for the whole run: a second client on the folder does
  // not get it.
  if (s.markFile.Open(markPath) && s.markFile.Wait(0) != Os::LockFile::WaitResult::TimedOut && s.markFile.IsHeld()) {
    log->LogF("Create Mark File Sucess");
    markFileOk = 1;
  } else {
    s.markFile.Close();
  }
  if (!CreateMainWindow(1, markFileOk))
    return false;
  packs->ReleaseInitLock();
  s.started = 1;
  return true;
}

int WinMain() {
  InstallTopLevelExceptionFilter();
  RDLogCL::Instance()->SetVersion(kClientVersionText);
  MainWindowState& s = MainWindowGlobals();
  try {
    // The user was told why in a box; the status says it too.
    if (!StartGameClient()) {
      ReadPackInfo::Instance()->RemoveInitLock();
      return 1;
    }
    return RunMessageLoop();
  } catch (...) {
    ReportCrash();
    s.markFile.Close();
    return 0;
  }
}

bool MessageLoopPass() {
  MainWindowState& s = MainWindowGlobals();
  if (s.ended || !s.window || s.window->IsDestroyed())
    return false;
  CNetMgr::GetInstance()->Run();
  s.started = 1;
  if (s.everyPass)
    s.everyPass();
  if (s.ended || !s.window || s.window->IsDestroyed())
    return false;
  Wnd::Message message;
  if (PeekMainMessage(*s.window, message))
    s.window->DispatchMessage(message);
  else
    Sleep(1);
  return !s.ended && !s.window->IsDestroyed();
}

int RunMessageLoop() {
  while (MessageLoopPass()) {}
  return MainWindowGlobals().exitCode;
}

void EndGameProcess(int code) {
  MainWindowState& s = MainWindowGlobals();
  s.ended = true;
  s.exitCode = code;
  // The canvas goes with its draw thread once the interface let go of it.
  GameMain::GetInstance()->ReleaseCanvas();
  ReadPackInfo::Instance()->RemoveInitLock();
  RDLogCL::Instance()->Close();
  if (s.endProcess) {
    s.endProcess(code);
    return;
  }
  std::_Exit(code);
}

void ScaleMouseToCanvas(intptr_t& lparam) {
  ClientStateCL& state = ClientStateCL::Instance();
  if (!state.fullScreen)
    return;
  ICanvas* canvas = CoreGlobal::Instance().GetCanvas();
  const int32_t width = state.windowWidth, height = state.windowHeight;
  if (!canvas || width == 0 || height == 0)
    return;
  const int32_t logicWidth = canvas->GetLogicWidth(), logicHeight = canvas->GetLogicHeight();
  const int32_t x = int32_t(Wnd::LowWord(uintptr_t(lparam))), y = int32_t(Wnd::HighWord(uintptr_t(lparam)));
  const int32_t sx = logicWidth * (x - int32_t(uint32_t(width) / 2u)) / width + logicWidth / 2;
  const int32_t sy = logicHeight * (y - int32_t(uint32_t(height) / 2u)) / height + logicHeight / 2;
  lparam = intptr_t((uint32_t(uint16_t(sy)) << 16) | (uint32_t(sx) & 0xFFFFu));
}

intptr_t MainWndProc(Wnd::MainWindow& window, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  MainWindowState& s = MainWindowGlobals();
  GameMain* game = GameMain::GetInstance();
  ClientEnvCL& env = ClientEnvCL::Instance();
  ClientStateCL& state = ClientStateCL::Instance();
  const bool started = s.started != 0;
  switch (msg) {
  case Wnd::kMsgDestroy:
    // The web boxes go while the window they are kept over still exists.
    GWebBoxMgr::Shutdown();
    game->Shutdown();
    Sleep(100);
    EndGameProcess(s.exitCode);
    return 0;
  case Wnd::kMsgClose:
    // The game decides: its quit sequence in game, else the default.
    game->WndProc(&window, msg, wparam, lparam);
    return 0;
  case Wnd::kMsgEraseBkgnd: return 1;
  case Wnd::kMsgWebBoxKey:
    // A key a web box did not use: the hot keys only, never the interface.
    if (started && env.hotKeysOff == 0) {
      if (lparam != 0)
        game->OnHotKeyDown(uint32_t(wparam), 0);
      else
        game->OnHotKeyUp(uint32_t(wparam), 0);
    }
    return 0;
  case Wnd::kMsgWebBoxEvents:
    if (GWebBoxMgr* boxes = GWebBoxMgr::Existing())
      boxes->DeliverEvents();
    return 0;
  case Wnd::kMsgActivateApp:
    if (started) {
      const bool iconic = window.IsIconic();
      const bool background = iconic || wparam == 0;
      CSoundManagerCL::Instance()->SetMute(background, iconic, false);
      env.SetActive(wparam != 0 ? 1 : 0);
      if (!env.IsActive()) {
        if (state.fullScreen)
          window.ShowMinimized();
        state.windowActive = 0;
      } else {
        if (state.fullScreen)
          window.ShowRestored();
        state.windowActive = 1;
      }
    }
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgSetCursor:
    if (started && Mouse())
      return Mouse()->ApplyCursor() ? 1 : 0;
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgSysKeyDown:
  case Wnd::kMsgSysKeyUp:
    // System keys reach the game as plain keys, never the system menu.
    if (started)
      return game->WndProc(&window, msg == Wnd::kMsgSysKeyDown ? Wnd::kMsgKeyDown : Wnd::kMsgKeyUp, wparam, lparam);
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgSysCommand:
    if (started && (wparam == Wnd::kScMinimize || wparam == Wnd::kScRestore)) {
      const bool minimising = wparam == Wnd::kScMinimize;
      CSoundManagerCL::Instance()->SetMute(minimising, minimising, false);
      env.SetActive(minimising ? 0 : 1);
      if (!env.IsActive() && state.fullScreen)
        window.ShowMinimized();
    }
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgMouseMove:
    if (started) {
      ScaleMouseToCanvas(lparam);
      if (!Mouse() || !Mouse()->SetMousePos(PointX(lparam), PointY(lparam)))
        game->WndProc(&window, msg, wparam, lparam);
    }
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgLButtonDown: {
    window.SetCapture();
    const uint32_t now = Os::GetTickCount();
    if (started) {
      const intptr_t unscaled = lparam;
      ScaleMouseToCanvas(lparam);
      // A second press within 400 ms is a double click: posted with the
      // window's own point, scaled when it arrives.
      if (now - s.lastLeftPress < kDoubleClickMs)
        window.PostMessage(Wnd::kMsgLButtonDblClk, wparam, unscaled);
      if (!Mouse() || !Mouse()->OnLButtonDown(PointX(lparam), PointY(lparam))) {
        game->WndProc(&window, msg, wparam, lparam);
        s.leftButtonDown = 1;
      }
    }
    s.lastLeftPress = now;
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  }
  case Wnd::kMsgLButtonUp:
    window.ReleaseCapture();
    // A release whose press the mouse manager took stays with it.
    if (started && s.leftButtonDown) {
      ScaleMouseToCanvas(lparam);
      if (!Mouse() || !Mouse()->OnLButtonUp(PointX(lparam), PointY(lparam)))
        game->WndProc(&window, msg, wparam, lparam);
      s.leftButtonDown = 0;
    }
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgLButtonDblClk:
  case Wnd::kMsgRButtonDblClk:
    if (started) {
      ScaleMouseToCanvas(lparam);
      game->WndProc(&window, msg, wparam, lparam);
    }
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgRButtonDown:
    window.SetCapture();
    if (started) {
      ScaleMouseToCanvas(lparam);
      if (!Mouse() || !Mouse()->OnRButtonDown(PointX(lparam), PointY(lparam)))
        game->WndProc(&window, msg, wparam, lparam);
    }
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgRButtonUp:
    window.ReleaseCapture();
    if (started) {
      ScaleMouseToCanvas(lparam);
      if (!Mouse() || !Mouse()->OnRButtonUp(PointX(lparam), PointY(lparam)))
        game->WndProc(&window, msg, wparam, lparam);
      if (Mouse())
        Mouse()->AfterRButtonUp(PointX(lparam), PointY(lparam));
    }
    return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case Wnd::kMsgMouseWheel:
    // The wheel's point is in screen pixels: scaled like every mouse point
    // (in the window's pixels) and handed on in screen pixels again.
    if (started) {
      int32_t x = PointX(lparam), y = PointY(lparam);
      window.ScreenToClient(x, y);
      intptr_t point = Wnd::MakePointParam(x, y);
      ScaleMouseToCanvas(point);
      x = PointX(point);
      y = PointY(point);
      window.ClientToScreen(x, y);
      lparam = Wnd::MakePointParam(x, y);
    }
    break;
  case kMsgWidowSizeChange: game->OnWidowSizeChange(); return Wnd::DefWindowProc(window, msg, wparam, lparam);
  case kMsgUpdataResource: game->UpdataResource(); return Wnd::DefWindowProc(window, msg, wparam, lparam);
  default: break;
  }
  const intptr_t result = game->WndProc(&window, msg, wparam, lparam);
  return result != 0 ? result : Wnd::DefWindowProc(window, msg, wparam, lparam);
}
