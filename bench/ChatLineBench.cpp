// A chat line through the chat store: CChatDataMgr::AddChatLine of 255-byte
// lines (half of them Chinese) with a word filter of 5,000 words, masking,
// keeping the newest 100 lines (no heads-up display), against the word
// filter's FilterChat alone over the same text.
// Prints "ratio: X" = filter time / store time (higher is better), the
// microseconds per line, a burst of 100 lines as a share of a 17 ms step,
// and a line's cost while the word file lacks its "Chat" element.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

namespace {

constexpr int kWords = 5000;

// No heads-up display: lines are kept, shown at the panel's reload.
class NoDisplay : public WindowManagerForm {
public:
  GameMainInterface* GUIFormManager_GetGameMainInterface() override { return nullptr; }
  bool ChatBlockListMgr_IsBlocked(const std::string&) override { return false; }
};

NoDisplay g_noDisplay;

std::string BenchFolder() { return Os::ExecutableDirectory() + "\\chat-line-bench"; }

// A GB2312 character from its row and column (both 1 to 94, rows 16 on).
std::string Hanzi(int row, int column) { return std::string{char(0xA0 + 16 + row % 70), char(0xA0 + 1 + column % 94)}; }

void WriteWordFile(bool withChat) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProhibitWord>\n<Account></Account>\n";
  if (withChat) {
    xml += "<Chat>\n";
    for (int i = 0; i < kWords; ++i) {
      // Half two-character Chinese words, half ASCII words.
      const std::string word = i % 2 ? Hanzi(i / 94, i) + Hanzi(i / 7, i / 3) : "w" + std::to_string(i * 7919);
      xml += "<ChatWord>" + Os::Utf8FromGbk(word) + "</ChatWord>\n";
    }
    xml += "</Chat>\n";
  }
  const std::filesystem::path folder = std::filesystem::path(Os::ToSystemPath(BenchFolder())) / "Setting";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "ProhibitWord.xml", std::ios::binary) << xml << "</ProhibitWord>\n";
}

// 255 bytes: 64 Chinese characters (a few of them words of the list) and
// 127 ASCII bytes with two ASCII words.
const std::string& LineText() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; t.size() < 128; ++i) {
      const int k = 2 * i + 1; // an odd word: two characters
      t += i % 16 == 5 ? Hanzi(k / 94, k) + Hanzi(k / 7, k / 3) : Hanzi(30 + i % 40, 50 + i);
    }
    t.resize(128);
    std::string ascii = "hello there w" + std::to_string(10 * 7919) + " over the meadow w" + std::to_string(40 * 7919) +
                        " and back again";
    while (ascii.size() < 127)
      ascii += " x";
    t += ascii.substr(0, 127);
    return t;
  }();
  return text;
}

void BM_FilterChat(benchmark::State& state) {
  ProhibitWordFilter& filter = ProhibitWordFilter::Instance();
  for (auto _ : state) {
    std::string text = LineText();
    filter.FilterChat(text);
    benchmark::DoNotOptimize(text.data());
  }
}

void AddLines(benchmark::State& state) {
  CChatDataMgr* chat = CChatDataMgr::GetInstance();
  for (auto _ : state) {
    ChatLine line;
    line.channel = 1;
    line.kind = 2;
    SetChatLineName(line, "Bo");
    SetChatLineText(line, LineText());
    chat->AddChatLine(line, 1, 0);
    benchmark::DoNotOptimize(line.text);
  }
}

void BM_AddChatLine(benchmark::State& state) { AddLines(state); }

void BM_AddChatLineWithoutChatWords(benchmark::State& state) {
  WriteWordFile(false);
  ProhibitWordFilter::Instance().ResetForTest();
  CChatDataMgr::GetInstance()->ResetFilterForTest();
  AddLines(state);
  WriteWordFile(true);
  ProhibitWordFilter::Instance().ResetForTest();
  CChatDataMgr::GetInstance()->ResetFilterForTest();
  ProhibitWordFilter::Instance().Load();
}

BENCHMARK(BM_FilterChat)->Repetitions(5);
BENCHMARK(BM_AddChatLine)->Repetitions(5);
BENCHMARK(BM_AddChatLineWithoutChatWords)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  SetProgramFolder(BenchFolder());
  Seams::InstallWindowManager(&g_noDisplay);
  WriteWordFile(true);
  if (!ProhibitWordFilter::Instance().Load()) {
    std::printf("the word file does not load\n");
    return 1;
  }
  // The masking must hold before it is timed.
  std::string probe = LineText();
  ProhibitWordFilter::Instance().FilterChat(probe);
  if (probe.find('*') == std::string::npos) {
    std::printf("the line holds no word of the list\n");
    return 1;
  }
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_FilterChat", "BM_AddChatLine"); ratio > 0) {
    const double us = reporter.Time("BM_AddChatLine") / 1000.0;
    std::printf("ratio: %.2f\n", ratio);
    std::printf("line: %.2f us; a burst of 100 lines: %.2f%% of a 17 ms step\n", us, us * 100.0 / 170.0);
    std::printf("line without chat words: %.2f us\n", reporter.Time("BM_AddChatLineWithoutChatWords") / 1000.0);
  }
  Seams::InstallWindowManager(nullptr);
  return reporter.AnyFailed() ? 1 : 0;
}
