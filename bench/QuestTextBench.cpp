// The goal lines of a traced quest: QuestDisplay::BuildGoalLines over a
// 4 KB tracker text with 20 goal tokens and 10 NPC and position links
// (half of them with teleport twins), against one scan that copies the same
// bytes and formats the same counts with snprintf.
// Prints "ratio: X" = scan time / project time (higher is better) and the
// microseconds per quest.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "BenchSmoke.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinition.h"
#include "Game/GUI/Quest/QuestDisplay.h"
#include "MedianReporter.h"

namespace {

class BenchQuestPanel : public QuestDisplay {
protected:
  void LayoutDescription() override {}
  void LayoutGoals() override {}
  void LayoutRewards() override {}
  void LayoutOptionalRewards() override {}
};

constexpr uint16_t kQuestId = 88;
const char* const kTokens[] = {"MONSTER", "ITEM", "MONSTERGROUP", "ITEMGROUP", "HUNTLEVEL"};

// 20 tokens (four of each kind), 10 links and plain words up to 4 KB, lines
// cut by "\n".
const std::string& TrackerText() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < 20; ++i) {
      t += "Hunt the grey beasts of the eastern meadow and bring back what they carry ";
      t += std::string("#") + kTokens[i % 5] + std::to_string(i / 5) + "#";
      if (i % 2 == 0)
        t += i % 4 == 0 ? " #NPCLINK<MAP:meadow,POSX:" + std::to_string(10 + i) +
                              ",POSY:12,STR:Elder,NPCKEYNAME:elder,MOVE:1>#"
                        : " #LINK<MAP:meadow,POSX:" + std::to_string(20 + i) + ",POSY:7,STR:east>#";
      t += " then return to the village before the night falls\\n";
    }
    while (t.size() < 4096)
      t += "The road is long and the wolves are many. ";
    t.resize(4096);
    return t;
  }();
  return text;
}

QuestDefinition& Quest() {
  static QuestDefinition quest = [] {
    QuestDefinition q;
    q.id = kQuestId;
    q.progressingText = TrackerText();
    for (int i = 0; i < 5; ++i) {
      q.huntings.push_back({uint16_t(i + 1), 10});
      q.goalItems.push_back({uint16_t(i + 1), 5, 0});
      q.groupHuntings.push_back({{uint16_t(i + 1)}, 8, 2});
      q.groupItems.push_back({{uint16_t(i + 1)}, 4, 0});
      q.huntLevels.push_back({1, 30, 6});
    }
    return q;
  }();
  return quest;
}

void TraceQuest() {
  auto message = std::make_unique<CClientGS::QuestAddNtf>();
  message->questId = kQuestId;
  message->block1Count = message->block2Count = message->block3Count = message->block4Count = message->block5Count = 5;
  for (uint16_t i = 0; i < 5; ++i) {
    message->block1Entries[i] = {i, uint16_t(i), 8};
    message->block2Entries[i] = {i, uint16_t(i * 2), 10};
    message->block3Entries[i] = {1, 30, uint16_t(i), 6};
    message->block4Entries[i] = {i, uint16_t(i), 4};
    message->block5Entries[i] = {i, uint16_t(i), 5};
  }
  QuestData::GetInstance()->AddQuestTrace(*message);
}

// The baseline: one pass copying the bytes, each '#'...'#' of a goal
// keyword replaced by its count.
void ScanOnce(const std::string& text, std::string& out) {
  out.clear();
  const char* s = text.data();
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (s[i] != '#') {
      out += s[i++];
      continue;
    }
    const auto* close = static_cast<const char*>(std::memchr(s + i + 1, '#', n - i - 1));
    if (close == nullptr) {
      out += s[i++];
      continue;
    }
    const size_t length = size_t(close - (s + i)) + 1;
    if (s[i + 1] == 'M' || s[i + 1] == 'I' || s[i + 1] == 'H') {
      char count[32];
      std::snprintf(count, sizeof count, "(%d/%d)", int(i % 7), 10);
      out += count;
    } else {
      out.append(s + i, length);
    }
    i += length;
  }
}

void BM_ScanBaseline(benchmark::State& state) {
  std::string out;
  out.reserve(8192);
  for (auto _ : state) {
    ScanOnce(TrackerText(), out);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_BuildGoalLines(benchmark::State& state) {
  BenchQuestPanel panel;
  QuestDisplayData data;
  for (auto _ : state) {
    panel.BuildGoalLines(Quest(), data);
    benchmark::DoNotOptimize(data.goalLines.data());
  }
}

BENCHMARK(BM_ScanBaseline)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_BuildGoalLines)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  TraceQuest();
  // The lines must carry the counts and the teleport twins before they are
  // timed.
  BenchQuestPanel panel;
  QuestDisplayData data;
  panel.BuildGoalLines(Quest(), data);
  std::string all;
  for (const std::string& line : data.goalLines)
    all += line;
  if (data.goalLines.size() != 21 || all.find("(2/10)") == std::string::npos ||
      all.find("TRANSFER:1") == std::string::npos) {
    std::printf("the goal lines are not what the text asks for\n");
    return 1;
  }
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_ScanBaseline", "BM_BuildGoalLines"); ratio > 0) {
    std::printf("ratio: %.2f\n", ratio);
    std::printf("quest: %.2f us\n", reporter.Time("BM_BuildGoalLines") / 1000.0);
  }
  return reporter.AnyFailed() ? 1 : 0;
}
