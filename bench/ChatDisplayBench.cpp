// The chat panel's frame of received lines: a burst of 50 records (every
// channel, names, 40 to 120 bytes of mixed GB2312 and ASCII text, some with
// an item link) handed to ChatWindow::AddContentToChatWindow as the chat
// store hands them, shown in a view that keeps 100 lines and each written
// to the role's chat log (the step's lines in one write, as the panel's
// update makes it), against appending the same texts (the link
// markup already filtered) in the same colours to a bare rich edit of the
// view's size plus one buffered write of the same log bytes. The game runs
// in process on its real canvas and the game folder's fonts (offscreen
// driver). Prints "ratio: X" = bare time / panel time (higher is better),
// the burst's milliseconds and those of a ChatContentReload of 100 stored
// records against the 17 ms logic step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/GameProgram.h"
#include "Game/Shell/GlobalObjects.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "tools/ShellFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBurst = 50;

std::atomic<uint32_t> g_benchTick{1000000};
uint32_t BenchTick() { return g_benchTick.load(); }
constexpr int kStored = 100;

// A GB2312 character from its row and column.
std::string Hanzi(int row, int column) { return std::string{char(0xA0 + 16 + row % 70), char(0xA0 + 1 + column % 94)}; }

struct Record {
  ChatLine line;
  // What the bare rich edit is given: the colours, the name's prefix and
  // the text as the panel shows it.
  uint32_t colour = 0xFFFFFFFF, back = 0;
  std::string prefix, name, text, log;
};

uint32_t ColourOf(uint32_t channel, const std::string& name) {
  switch (channel) {
  case 2: return 0xFFF489CD;
  case 3: return 0xFFE87C2D;
  case 4: return 0xFF000000;
  case 7: return name == "Me" ? 0xFF2384FD : 0xFF73CFFF;
  default: return 0xFFFFFFFF;
  }
}

std::vector<Record> MakeRecords() {
  static const uint32_t kChannels[] = {1, 2, 3, 4, 5, 7, 1, 1};
  std::vector<Record> out;
  for (int i = 0; i < kBurst; ++i) {
    Record r;
    const uint32_t channel = kChannels[i % 8];
    r.name = "Player" + std::to_string(i % 13);
    std::string text;
    const size_t length = 40 + size_t(i * 37 % 80);
    for (int k = 0; text.size() + 2 <= length; ++k)
      text += k % 3 == 2 ? std::string("go ") : Hanzi(i + k, 7 * k + i);
    std::string shown = text;
    if (i % 5 == 0) {
      text += "#ITEMLINK<STR:[sword],ITEMGUID:" + std::to_string(1000 + i) + ">#";
      shown = text;
      Tools::RichEditLinkFilter(shown, Tools::kLinkItemLink, 0);
    }
    r.line.channel = channel;
    r.line.kind = 2;
    SetChatLineName(r.line, r.name);
    SetChatLineText(r.line, text);
    r.colour = ColourOf(channel, r.name);
    r.back = channel == 4 ? 0xFFFFE400 : channel == 5 ? 0xFFFF00FF : 0;
    r.prefix = channel == 7 ? "<=" : "";
    r.text = shown;
    r.log = "[12:00:00]: " + r.prefix + r.name + ": " + shown + "\r\n";
    out.push_back(std::move(r));
  }
  return out;
}

struct Bench {
  fs::path folder;
  std::unique_ptr<GlobalObjects> globals;
  std::unique_ptr<GameWindows> windows;
  RDSmartPtr<CPlayerSelf> self;
  ChatWindow* chat = nullptr;
  std::unique_ptr<RDWnd2DRichEditCL> bare;
  std::string bareLog;
  std::vector<Record> records;
};

Bench& TheBench() {
  static Bench b = [] {
    Bench g;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    g.folder = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "ChatDisplayBench-game";
    std::error_code ec;
    fs::remove_all(g.folder, ec);
    GameTools::WriteShellFolder(g.folder.string(), {});
    SetProgramFolder(Os::FromSystemPath(g.folder.string()));
    InstallCanvasSupport();
    RDLogCL::Instance();
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    g.globals = std::make_unique<GlobalObjects>();
    g.windows = std::make_unique<GameWindows>();
    Os::SetTickSource(&BenchTick);
    if (!StartGameClient()) {
      std::fprintf(stderr, "ChatDisplayBench: the game did not start\n");
      return g;
    }
    // The start screen's loading runs in the game's loop: passes of it
    // (the idle sleep moving the tick) until the first frame of the game.
    MainWindowGlobals().sleep = [](uint32_t ms) { g_benchTick += ms; };
    const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (GameMain::GetInstance()->GetFrameCount() == 0 ||
           GameMain::GetInstance()->GetCanvas()->GetLoadingState().logoAlpha > 0)
      if (std::chrono::steady_clock::now() > started || !MessageLoopPass()) {
        std::fprintf(stderr, "ChatDisplayBench: the game's start screen did not come\n");
        return g;
      }
    ICanvas* canvas = RDGetUICanvas();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (canvas != nullptr && canvas->FindFont("system") == nullptr && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (canvas == nullptr || canvas->FindFont("system") == nullptr) {
      std::fprintf(stderr, "ChatDisplayBench: no canvas or no font \"system\"\n");
      return g;
    }
    ClientEnvCL::Instance().loginName = "bench";
    GameSence* scene = GameSence::Instance();
    g.self = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    g.self->SetRoleName("Me");
    scene->SetPlayerSelf(g.self.get());
    GUIFormManager* forms = GUIFormManager::GetInstance();
    forms->CloseAllPopUpDialog();
    forms->CloseServerSelect();
    forms->ShowGameMainInterface();
    RDGuiUpDatedataM();
    GameMainInterface* hud = forms->GetGameMainInterface();
    g.chat = hud != nullptr ? hud->GetChatWindow() : nullptr;
    if (g.chat == nullptr || g.chat->GetContent() == nullptr) {
      std::fprintf(stderr, "ChatDisplayBench: the heads-up display has no chat panel\n");
      g.chat = nullptr;
      return g;
    }
    const RDSize size = g.chat->GetContent()->GetSizeM();
    g.bare = std::make_unique<RDWnd2DRichEditCL>("bare", nullptr, 0, 0, size.width, size.height, 0, 0);
    g.bareLog = Os::ToSystemPath(GetUserPath() + "\\bare_chat_log.txt");
    g.records = MakeRecords();
    // The store's 100 records for the rebuild (shown and logged once here).
    CChatDataMgr* store = CChatDataMgr::GetInstance();
    for (int i = 0; i < kStored; ++i) {
      ChatLine line = g.records[size_t(i % kBurst)].line;
      store->AddChatLine(line, 1, 0);
    }
    return g;
  }();
  return b;
}

void BM_BareRichEdit(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.chat)
    return state.SkipWithError("the chat panel did not open");
  RDWnd2DRichEditCL& view = *b.bare;
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    for (const Record& r : b.records) {
      view.SetDefaultTextColor(r.colour);
      view.SetItemBackColour(r.back);
      if (!r.prefix.empty())
        view.AddString(r.prefix.c_str());
      view.AddTextItem(r.name, 0, nullptr, r.colour, 2);
      view.AddString(": ");
      view.AppendString(r.text.c_str());
      view.EndLine(true);
      view.SetScrollPos(view.GetContentHeight());
      bytes += r.log;
    }
    if (FILE* f = std::fopen(b.bareLog.c_str(), "ab")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
}

void BM_ChatBurst(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.chat)
    return state.SkipWithError("the chat panel did not open");
  for (auto _ : state) {
    for (const Record& r : b.records) {
      ChatLine line = r.line;
      b.chat->AddContentToChatWindow(line, true);
    }
    // The step's lines written to the log, as the panel's next update does.
    b.chat->FlushLog();
  }
}

void BM_ChatContentReload(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.chat)
    return state.SkipWithError("the chat panel did not open");
  for (auto _ : state)
    b.chat->ChatContentReload();
}

BENCHMARK(BM_BareRichEdit)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_ChatBurst)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_ChatContentReload)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5));

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const int status = reporter.AnyFailed() ? 1 : 0;
  if (const double ratio = reporter.Ratio("BM_BareRichEdit", "BM_ChatBurst"); ratio > 0) {
    const double burst = reporter.Time("BM_ChatBurst") / 1e6, reload = reporter.Time("BM_ChatContentReload") / 1e6;
    std::printf("ratio: %.2f\n", ratio);
    std::printf("burst of %d: %.3f ms (%.1f%% of a 17 ms step); reload of %d: %.3f ms (%.1f%%)\n", kBurst, burst,
                burst * 100.0 / 17.0, kStored, reload, reload * 100.0 / 17.0);
  }
  Bench& b = TheBench();
  b.bare.reset();
  if (b.chat) {
    GameSence::Instance()->SetPlayerSelf(nullptr);
    b.self = nullptr;
  }
  // The logs grow with every burst measured.
  std::error_code ec;
  fs::remove_all(b.folder, ec);
  std::fflush(stdout);
  // The game's own shutdown is not what is measured: leave at once.
  std::_Exit(status);
}
