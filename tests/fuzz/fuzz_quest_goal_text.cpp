// A quest's tracker text and the role's progress of it, both from outside
// (the quest files and the server), turned into the goal lines of the quest
// panels. Byte 0 chooses whether the quest is traced and ready, bytes 1-10
// give the current and required counts of one entry of each goal list, the
// rest is the tracker text. Every line must end in a line feed and there
// must be at least one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinition.h"
#include "Game/GUI/Quest/QuestDisplay.h"

namespace {

class FuzzQuestPanel : public QuestDisplay {
protected:
  void LayoutDescription() override {}
  void LayoutGoals() override {}
  void LayoutRewards() override {}
  void LayoutOptionalRewards() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 11;
  if (size < kHead || size > 1u << 16)
    return 0;
  const uint8_t flags = data[0];
  QuestDefinition quest;
  quest.id = 77;
  quest.progressingText.assign(reinterpret_cast<const char*>(data + kHead), size - kHead);
  // Each list one entry long or empty, so that indexes fall in and out.
  if (flags & 4)
    quest.groupHuntings = {{{1}, data[2], 0}};
  if (flags & 8)
    quest.huntings = {{1, data[4]}};
  if (flags & 16)
    quest.huntLevels = {{1, 2, data[6]}};
  if (flags & 32)
    quest.groupItems = {{{1}, data[8], 0}};
  if (flags & 64)
    quest.goalItems = {{1, data[10], 0}};
  QuestData& quests = *QuestData::GetInstance();
  quests.ResetForTest();
  if (flags & 1) {
    auto message = std::make_unique<CClientGS::QuestAddNtf>();
    message->questId = quest.id;
    const uint16_t count = (flags & 128) ? 1 : 0;
    message->block1Count = message->block2Count = message->block3Count = message->block4Count = message->block5Count =
        count;
    message->block1Entries[0] = {0, data[1], data[2]};
    message->block2Entries[0] = {0, data[3], data[4]};
    message->block3Entries[0] = {0, 0, data[5], data[6]};
    message->block4Entries[0] = {0, data[7], data[8]};
    message->block5Entries[0] = {0, data[9], data[10]};
    quests.AddQuestTrace(*message);
  }
  if (flags & 2)
    quests.AddReadyQuest(quest.id);
  FuzzQuestPanel panel;
  QuestDisplayData display;
  panel.BuildGoalLines(quest, display);
  if (display.goalLines.empty())
    std::abort();
  for (const std::string& line : display.goalLines)
    if (line.empty() || line.back() != '\n')
      std::abort();
  return 0;
}
