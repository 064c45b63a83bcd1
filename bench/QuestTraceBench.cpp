// The heads-up display's quest trace: TaskWindow::UpdataQuestTrace of 20
// traced quests (each tracker about 500 bytes with counted goals, NPC and
// position links and teleport twins) against appending the same final
// markup (titles and goal texts as the panel builds them) to a bare rich
// edit of the panel's text size. The game runs in process on its real
// canvas and the game folder's fonts (offscreen driver). Prints "ratio: X"
// = bare time / panel time (higher is better), the rebuild's milliseconds
// and those of NpcTalk::SetTalkInfo with an 8 KB text and 20 options,
// against the 17 ms logic step.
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
#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Quest/TaskWindow.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/GameProgram.h"
#include "Game/Shell/GlobalObjects.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "tools/ShellFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kQuests = 20;
// The traced quests take the ids 600 to 619.
constexpr uint16_t kFirstQuest = 600;
constexpr int kOptions = 20;

// The game's clock for this run. It moves only when the game asks to sleep, so start-up need not
// wait in real time and the timed loops see no time pass by themselves.
std::atomic<uint32_t> g_traceTick{1000000};
uint32_t TraceBenchTick() { return g_traceTick.load(); }

// About 500 bytes: counted goals of every kind, an NPC link with a
// teleport twin, a position link and plain words.
std::string Tracker(int i) {
  // Each token carries index 0 because TraceQuests fills one entry in each of the five goal
  // blocks.
  std::string t = "Hunt the grey wolves #MONSTER0# and their pack leaders #MONSTERGROUP0#, gather pelts #ITEM0# ";
  t += "and bones #ITEMGROUP0#, then reach level #HUNTLEVEL0#. Report to ";
  // The coordinates shift with i, so the quests do not share identical links: POSX runs from 8 to
  // 27.
  t += "#NPCLINK<STR:Elder,MAP:meadow,POSX:" + std::to_string(8 + i) + ",POSY:11,MOVE:1,NPCKEYNAME:elder>#";
  t += " or walk to #LINK<STR:the east road,MAP:meadow,POSX:40,POSY:" + std::to_string(7 + i) + ">#. ";
  // The filler is added in whole sentences of 42 characters, so the text ends between 480 and 521
  // characters before the line mark.
  while (t.size() < 480)
    t += "The road is long and the wolves are many. ";
  // Appends a backslash and the letter n, two characters of the quest text's own markup, not a
  // newline byte.
  t += "\\n";
  return t;
}

void TraceQuests() {
  QuestDefinitionTable* table = QuestDefinitionTable::Instance();
  for (int i = 0; i < kQuests; ++i) {
    const uint16_t id = uint16_t(kFirstQuest + i);
    // A reference into the table, so the edits below are what the panel and the goal builder read
    // later. The table must exist by now, which is why this runs after the game has started.
    QuestDefinition& quest = table->Get(id);
    quest.id = id;
    quest.name = "Quest " + std::to_string(i);
    // Both texts are the same, so ready and unfinished quests cost about the same to lay out.
    quest.progressingText = Tracker(i);
    quest.accomplishingText = Tracker(i);
    auto message = std::make_unique<CClientGS::QuestAddNtf>();
    message->questId = id;
    // snprintf cuts a long name to the field and keeps the terminator.
    std::snprintf(message->questName, sizeof message->questName, "%s", quest.name.c_str());
    // One entry per block, to match the single token of each kind in the text.
    message->block1Count = message->block2Count = message->block3Count = message->block4Count = message->block5Count =
        1;
    message->block1Entries[0] = {1, uint16_t(i), 8};
    message->block2Entries[0] = {1, uint16_t(i % 10), 10};
    message->block3Entries[0] = {1, 30, uint16_t(i), 40};
    message->block4Entries[0] = {1, 1, 4};
    message->block5Entries[0] = {1, 2, 5};
    QuestData::GetInstance()->AddQuestTrace(*message);
    // Marks quests 0, 3, 6 and so on up to 18, seven of the twenty, so the trace shows both
    // states.
    if (i % 3 == 0)
      QuestData::GetInstance()->AddReadyQuest(id);
  }
}

struct TraceBench {
  fs::path folder;
  std::unique_ptr<GlobalObjects> globals;
  std::unique_ptr<GameWindows> windows;
  // Both windows belong to the game and are only borrowed. A null trace means that set-up stopped
  // early; when it is set, the bare view, titles and goals are ready too.
  TaskWindow* trace = nullptr;
  NpcTalk* talk = nullptr;
  std::unique_ptr<RDWnd2DRichEditCL> bare;
  std::vector<std::string> titles, goals;
  std::string talkText;
};

TraceBench& TheTraceBench() {
  // Runs once, on the first call, which the benchmarks make before their timing loops. A step that
  // fails prints its reason and returns with trace and talk still null, so the benchmarks report
  // an error instead of running.
  static TraceBench b = [] {
    TraceBench g;
    // The last argument, 0, keeps a value already set in the environment, so another driver can be
    // chosen from outside. Both variables must be in place before the game opens video and sound.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    g.folder = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "QuestTraceBench-game";
    std::error_code ec;
    // The error-code form does not throw if the folder cannot be removed.
    fs::remove_all(g.folder, ec);
    GameTools::WriteShellFolder(g.folder.string(), {});
    SetProgramFolder(Os::FromSystemPath(g.folder.string()));
    InstallCanvasSupport();
    RDLogCL::Instance();
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    g.globals = std::make_unique<GlobalObjects>();
    g.windows = std::make_unique<GameWindows>();
    // Installed before the game starts, so that it never sees the real clock first and then a jump
    // to the bench's one.
    Os::SetTickSource(&TraceBenchTick);
    if (!StartGameClient()) {
      std::fprintf(stderr, "QuestTraceBench: the game did not start\n");
      return g;
    }
    // A sleep of 17 ms returns at once and moves the clock by 17.
    MainWindowGlobals().sleep = [](uint32_t ms) { g_traceTick += ms; };
    // The limit uses the real clock, because the game's one runs ahead as fast as the loop turns.
    const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Drives the game until it has counted a frame and the logo has faded out completely. A pass
    // that returns false also ends the wait, as a failure.
    while (GameMain::GetInstance()->GetFrameCount() == 0 ||
           GameMain::GetInstance()->GetCanvas()->GetLoadingState().logoAlpha > 0)
      if (std::chrono::steady_clock::now() > started || !MessageLoopPass()) {
        std::fprintf(stderr, "QuestTraceBench: the game's start screen did not come\n");
        return g;
      }
    ICanvas* canvas = RDGetUICanvas();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits in real time for the font, looking every 5 ms for up to 60 seconds.
    while (canvas != nullptr && canvas->FindFont("system") == nullptr && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked again because the loop above ends both when the font is there and when time runs out.
    if (canvas == nullptr || canvas->FindFont("system") == nullptr) {
      std::fprintf(stderr, "QuestTraceBench: no canvas or no font \"system\"\n");
      return g;
    }
    // The quests go in before the heads-up display opens, so that it has a trace to show.
    TraceQuests();
    GUIFormManager* forms = GUIFormManager::GetInstance();
    forms->CloseAllPopUpDialog();
    forms->CloseServerSelect();
    forms->ShowGameMainInterface();
    RDGuiUpDatedataM();
    GameMainInterface* hud = forms->GetGameMainInterface();
    g.trace = hud != nullptr ? hud->GetTaskWindow() : nullptr;
    if (g.trace == nullptr || g.trace->GetTextView() == nullptr) {
      std::fprintf(stderr, "QuestTraceBench: the heads-up display has no quest trace\n");
      // The window may exist without its text view; resetting the pointer lets the benchmarks test
      // this one field.
      g.trace = nullptr;
      return g;
    }
    // The markup the panel ends with, built once for the bare rich edit.
    QuestData* data = QuestData::GetInstance();
    for (const QuestTraceRecord& entry : data->GetQuestTraceList()) {
      const QuestDefinition& quest = QuestDefinitionTable::Instance()->Get(uint16_t(entry.questId));
      // A ready quest shows its accomplishing text and a suffix on its title. The same flag goes
      // to the goal builder, so title and goals agree.
      const bool ready = data->IsQuestReady(uint16_t(entry.questId));
      g.titles.push_back("#COLORCOLOR_GOLD##TITLE#" + quest.name + (ready ? "(完成)" : "") + "#TITLEEND##COLOREND#");
      std::string goal;
      TaskWindow::BuildGoalText(entry, ready ? quest.accomplishingText : quest.progressingText, ready, goal);
      g.goals.push_back(goal);
    }
    const RDSize size = g.trace->GetTextView()->GetSizeM();
    // Takes the size of the panel's text view, so that lines wrap at the same width and the two
    // layouts are comparable.
    g.bare = std::make_unique<RDWnd2DRichEditCL>("bare", nullptr, 0, 0, size.width, size.height, 0, 0);
    // Option 3, for example, becomes "<@Talk3 *3*Ask about the 3 road>".
    for (int i = 0; i < kOptions; ++i)
      g.talkText += "Traveller, the meadow holds many stories. <@Talk" + std::to_string(i) + " *" + std::to_string(i) +
                    "*Ask about the " + std::to_string(i) + " road> ";
    while (g.talkText.size() < 8192)
      g.talkText += "The wolves came down from the hills when the snow fell. ";
    // Trims the last filler sentence to reach exactly 8,192 bytes. The options stand at the front,
    // well before the cut, so all 20 stay whole.
    g.talkText.resize(8192);
    forms->ShowNpcTalk();
    g.talk = forms->GetNpcTalk();
    return g;
  }();
  return b;
}

void BM_BareRichEdit(benchmark::State& state) {
  TraceBench& b = TheTraceBench();
  if (b.trace == nullptr)
    return state.SkipWithError("the quest trace did not open");
  RDWnd2DRichEditCL& view = *b.bare;
  for (auto _ : state) {
    // Without this each pass would append to the one before, and the text and its cost would keep
    // growing.
    view.Clear();
    for (size_t i = 0; i < b.titles.size(); ++i) {
      view.AppendString(b.titles[i].c_str());
      view.EndLine(false);
      view.AppendString(b.goals[i].c_str());
    }
    // Reading the height gives the finished content a use that the compiler must keep.
    benchmark::DoNotOptimize(view.GetContentHeight());
  }
}

void BM_UpdataQuestTrace(benchmark::State& state) {
  TraceBench& b = TheTraceBench();
  if (b.trace == nullptr)
    return state.SkipWithError("the quest trace did not open");
  // The whole list is handed over each time, so every pass covers all 20 quests.
  for (auto _ : state)
    b.trace->UpdataQuestTrace(QuestData::GetInstance()->GetQuestTraceList());
}

void BM_SetTalkInfo(benchmark::State& state) {
  TraceBench& b = TheTraceBench();
  if (b.talk == nullptr)
    return state.SkipWithError("the dialogue did not open");
  // The last argument is empty: the options measured here come from the markup inside the text.
  for (auto _ : state)
    b.talk->SetTalkInfo(0, 0, 0, b.talkText, {});
}

BENCHMARK(BM_BareRichEdit)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_UpdataQuestTrace)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_SetTalkInfo)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5));

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  // Failures are collected before the clean-up and become the exit code.
  const int status = reporter.AnyFailed() ? 1 : 0;
  if (const double ratio = reporter.Ratio("BM_BareRichEdit", "BM_UpdataQuestTrace"); ratio > 0) {
    // Times are in nanoseconds, the library's default unit, so 1,700,000 becomes 1.7 ms, which
    // prints as 10.0% of a step.
    const double rebuild = reporter.Time("BM_UpdataQuestTrace") / 1e6, talk = reporter.Time("BM_SetTalkInfo") / 1e6;
    std::printf("ratio: %.2f\n", ratio);
    std::printf("trace of %d quests: %.3f ms (%.1f%% of a 17 ms step); talk of 8 KB and %d options: %.3f ms (%.1f%%)\n",
                kQuests, rebuild, rebuild * 100.0 / 17.0, kOptions, talk, talk * 100.0 / 17.0);
  }
  // Returns the set-up already built, or builds it now if no benchmark has asked for it.
  TraceBench& b = TheTraceBench();
  // Destroyed by hand while the game's objects still exist, as the exit below runs no destructors.
  b.bare.reset();
  std::error_code ec;
  fs::remove_all(b.folder, ec);
  // _Exit need not write out buffered output, so the results could be lost without this, above all
  // when they go to a pipe or a file.
  std::fflush(stdout);
  // The game's own shutdown is not what is measured: leave at once.
  std::_Exit(status);
}
