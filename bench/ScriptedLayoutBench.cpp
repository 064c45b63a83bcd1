// Windows made of a layout and its script: a layout of 200 windows whose
// script binds three handlers on 50 of them and an OnInit, loaded into a new
// window through the game's GUI bridge and the scripted windows' manager.
//   BM_FirstLoad  the first load of the layout: the script runs, its tables
//                 are prepared, walked and pruned, the bindings recorded
//   BM_LaterLoad  later windows of the same layout: the recorded bindings
//                 and the OnInit
//   BM_PlainLoad  the same layout under a name without a script (baseline:
//                 the toolkit's own load and the bridge's event)
// Prints the milliseconds of each and "ratio: X" = plain / later (the cost
// the bindings add to a window once its layout is known; higher is better).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/UIWndProperty.h"
#include "Game/Forwarders/LuaWindowForwarder.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Lua/LuaUIManager.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "tools/LayoutWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindows = 200;
constexpr int kBound = 50;

// 199 controls under the layout's window, every fourth a button.
void WriteLayoutFile(const fs::path& file, const std::string& name) {
  UIWndProperty window;
  window.UIID = name;
  window.UIType = 1;
  GameTools::LayoutWriter layout(window);
  for (int i = 1; i < kWindows; ++i) {
    UIWndProperty control;
    control.UIType = i % 4 == 0 ? 2 : 1;
    control.UIID = "w" + std::to_string(i);
    control.PosX = (i % 20) * 40;
    control.PosY = (i / 20) * 30;
    control.SizeX = 36;
    control.SizeY = 26;
    layout.Add(control);
  }
  if (!layout.Write(Os::FromSystemPath(file.string())))
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
}

std::string ScriptText() {
  std::string lua =
      "LuaUIEvent = {[1001] = 'OnDown', [1003] = 'OnClick', [1009] = 'OnMove'}\n"
      "Clicks = 0\n"
      "local t = LuaUI.Scripted\n";
  for (int i = 1; i <= kBound; ++i) {
    const std::string w = "t.w" + std::to_string(i * 3);
    lua += "function " + w + ".OnDown(h) Clicks = Clicks + 1 end\n";
    lua += "function " + w + ".OnClick(h) Clicks = Clicks + 1 end\n";
    lua += "function " + w + ".OnMove(h) Clicks = Clicks + 1 end\n";
  }
  lua += "Inits = 0\nfunction t.OnInit(h) Inits = Inits + 1 end\n";
  return lua;
}

void LoadOnce(benchmark::State& state, const char* layout) {
  auto* root = new RDWnd2DBaseCL("Bench", RDGetDeskTop(), 0);
  try {
    root->LoadLayout(layout);
  } catch (...) {
    state.SkipWithError("the layout did not load");
  }
  root->Release();
}

void BM_FirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    LuaUIManager::Instance().Clear("Scripted");
    LoadOnce(state, "Scripted");
  }
  if (!LuaUIManager::Instance().Find("Scripted") ||
      LuaUIManager::Instance().Find("Scripted")->children.size() != kBound)
    state.SkipWithError("the script bound nothing");
}

void BM_LaterLoad(benchmark::State& state) {
  LoadOnce(state, "Scripted");
  for (auto _ : state)
    LoadOnce(state, "Scripted");
}

void BM_PlainLoad(benchmark::State& state) {
  LoadOnce(state, "Plain");
  for (auto _ : state)
    LoadOnce(state, "Plain");
}

BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_LaterLoad)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("scripted-layout-bench-" + std::to_string(getpid()));
  fs::create_directories(folder / "GUILayout");
  fs::create_directories(folder / "guiscript");
  WriteLayoutFile(folder / "GUILayout" / "Scripted.lay", "Scripted");
  WriteLayoutFile(folder / "GUILayout" / "Plain.lay", "Plain");
  std::ofstream(folder / "guiscript" / "Scripted.lua", std::ios::binary) << ScriptText();
  SetProgramFolder(Os::FromSystemPath(folder.string()));

  InstallLuaInterface();
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager::GetInstance()->Init();
  LuaScriptManager::GetInstance()->DoString("function OnGameLuaEvent(e) end");
  GameGUIDataBridgeCL bridge;
  RDSetGUIDataBridge(&bridge);
  LuaWindowForwarder forwarder;
  Seams::InstallLuaWindows(&forwarder);

  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  std::printf("first load: %.3f ms, later load: %.3f ms, plain load: %.3f ms\n", reporter.Time("BM_FirstLoad"),
              reporter.Time("BM_LaterLoad"), reporter.Time("BM_PlainLoad"));
  if (const double ratio = reporter.Ratio("BM_PlainLoad", "BM_LaterLoad"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);

  Seams::InstallLuaWindows(nullptr);
  RDSetGUIDataBridge(nullptr);
  SetProgramFolder(std::string());
  std::error_code ec;
  fs::remove_all(folder, ec);
  return reporter.AnyFailed() ? 1 : 0;
}
