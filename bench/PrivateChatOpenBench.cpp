// Opening a private chat window: its layout read, its controls set up and
// the stored conversation shown: 200 lines between the player and the
// partner among 10,000 records of the history (the rest with 49 other
// partners), each a header in its sender's colour with the local time and
// the text with its markup filtered to item links, against appending the
// same 200 headers and filtered texts in the same colours to a bare rich
// edit of the conversation view's size. A recording canvas whose font
// advances 6 pixels per ASCII byte and 12 per double-byte character.
// Prints "ratio: X" = bare time / opening time (higher is better; the
// goal is 0.5 or more), the median over rounds in which the two are timed
// in turn, and the milliseconds of one opening.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Social/FriendChatWnd.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "PairedRounds.h"
#include "Platform/Os/SystemPath.h"
#include "tests/GUI/CanvasTestSupport.h"
#include "tests/GUI/RecordingBridge.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kConversation = 200;
constexpr int32_t kViewWidth = 290, kViewHeight = 170;

class ChatOpenCanvas : public DXCanvas {
public:
  ChatOpenCanvas() : DXCanvas(nullptr, 0, 1024, 768, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    SetCullEnabled(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
};

// One line as the bare view is given it.
struct ShownLine {
  std::string header, text;
  uint32_t colour = 0;
};

struct ChatOpenWork {
  std::unique_ptr<ChatOpenCanvas> canvas;
  RecordingBridge bridge;
  RDSmartPtr<CPlayerSelf> self;
  std::vector<ShownLine> shown;
};

std::string ChatWords(uint32_t& seed, int chars) {
  static const char* const kHan[] = {"我们", "今天", "一起", "去打", "怪物", "可以", "吗", "好的", "谢谢", "朋友"};
  static const char* const kAscii[] = {"ok ", "lol ", "go ", "boss ", "x2 ", "?? ", "gg "};
  std::string out;
  for (int n = 0; n < chars;) {
    seed = seed * 1103515245u + 12345u;
    const bool ascii = (seed >> 16) % 3 == 0;
    const std::string w = ascii ? kAscii[(seed >> 8) % 7] : kHan[(seed >> 8) % 10];
    out += w;
    n += ascii ? int(w.size()) : int(w.size() / 2);
  }
  return out;
}

ChatOpenWork& Work() {
  static ChatOpenWork* const work = [] {
    auto* w = new ChatOpenWork();
    setenv("TZ", "UTC", 1);
    tzset();
    w->canvas = std::make_unique<ChatOpenCanvas>();
    RDGetUIManager()->SetCanvas(w->canvas.get());
    const std::string folder = Os::ExecutableDirectory() + "\\PrivateChatOpenBench-game";
    std::error_code ec;
    std::filesystem::remove_all(Os::ToSystemPath(folder), ec);
    GameTools::WriteGameWindowLayouts(folder + "\\GUILayout", {"FriendChatWnd"}, nullptr);
    w->bridge.layoutPath = folder + "\\GUILayout\\";
    RDSetGUIDataBridge(&w->bridge);
    SetProgramFolder(folder);
    setenv("GAME_USER_DIR", Os::ToSystemPath(folder).c_str(), 1);
    w->self = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    w->self->SetRoleName("Me");
    GameSence::Instance()->SetPlayerSelf(w->self.get());
    // Every 50th record is between the player and Ann, both ways; some
    // carry colour markup and an item link.
    CFriendChatRecordMgr* history = CFriendChatRecordMgr::GetInstance();
    uint32_t seed = 7;
    for (int i = 0; i < kRecords; ++i) {
      const bool ann = i % (kRecords / kConversation) == 0;
      const std::string partner = ann ? "Ann" : "Player" + std::to_string(i % 49);
      std::string text = ChatWords(seed, 20 + int(seed % 60));
      if (i % 7 == 0)
        text = "#COLORCOLOR_RED#" + text + "#ITEMLINK<STR:[sword],ITEMGUID:" + std::to_string(1000 + i) + ">#";
      FriendChatRecord record;
      const bool mine = (i / 50) % 2 == 0;
      CopyTextField(record.from, sizeof record.from, mine ? "Me" : partner);
      CopyTextField(record.to, sizeof record.to, mine ? partner : "Me");
      CopyTextField(record.text, sizeof record.text, text);
      record.time = 1797242400 + i;
      history->AddRecord(record, false);
      if (!ann)
        continue;
      ShownLine line;
      line.header = record.From() + " " + Tools::TimeToString(record.time);
      line.text = text;
      Tools::RichEditLinkFilter(line.text, Tools::kLinkItemLink, -1);
      line.colour = mine ? FriendChatWnd::kOwnColour : FriendChatWnd::kPartnerColour;
      w->shown.push_back(std::move(line));
    }
    return w;
  }();
  return *work;
}

// One opening and closing of the window; the pieces its view laid out. The
// pictures its cached view drew are handed back as the draw thread would.
int64_t OpenChat(ChatOpenWork& w) {
  w.bridge.calls.clear();
  int64_t pieces = -1;
  {
    auto window = std::make_unique<FriendChatWnd>("FriendChatWnd_Ann", "Ann", nullptr);
    if (window->GetContent() != nullptr)
      pieces = window->GetContent()->GetTextItemCount();
  }
  CommandBufferManager* buffers = w.canvas->GetCommandBufferManager();
  while (CommandBuffer* target = buffers->PopTarget())
    buffers->ReturnTarget(target);
  return pieces;
}

// The same lines appended to a bare view; its pieces.
int64_t BareView(ChatOpenWork& w) {
  RDWnd2DRichEditCL view("bare", nullptr, 0, 0, kViewWidth, kViewHeight, 0, 0);
  for (const ShownLine& line : w.shown) {
    view.SetDefaultTextColor(line.colour);
    view.AppendString(line.header.c_str());
    view.EndLine(true);
    view.SetDefaultTextColor(0xFFFFFFFF);
    view.AppendString(line.text.c_str());
    view.EndLine(true);
  }
  return view.GetTextItemCount();
}

void BM_BareView(benchmark::State& state) {
  ChatOpenWork& w = Work();
  int64_t pieces = 0;
  for (auto _ : state)
    pieces = BareView(w);
  state.counters["pieces"] = double(pieces);
}

void BM_OpenChat(benchmark::State& state) {
  ChatOpenWork& w = Work();
  int64_t pieces = 0;
  for (auto _ : state)
    pieces = OpenChat(w);
  state.counters["pieces"] = double(pieces);
}

BENCHMARK(BM_BareView)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_OpenChat)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  BestTimeReporter reporter;
  benchmark::Initialize(&argc, argv);
  ChatOpenWork& w = Work();
  std::printf("pieces: window %lld, bare view %lld (lines shown: %zu of %d records)\n",
              static_cast<long long>(OpenChat(w)), static_cast<long long>(BareView(w)), w.shown.size(), kRecords);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const PairedResult paired =
      PairedRounds([&w] { return BareView(w); }, [&w] { return OpenChat(w); }, BenchSmokeRun() ? 1 : 41);
  std::printf("ratio: %.2f (best runs: %.2f; goal 0.5)\n", paired.ratio, reporter.Ratio("BM_BareView", "BM_OpenChat"));
  std::printf("opening: %.3f ms\n", paired.projectMs);
  benchmark::Shutdown();
  RDSetGUIDataBridge(nullptr);
  return 0;
}
