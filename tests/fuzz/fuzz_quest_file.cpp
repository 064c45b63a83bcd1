// A quest definition file (".q") from outside, read into the definition
// table over small Item, Monster, Npc and Buff tables (so that key names
// resolve), then every record copied and looked up as the quest data does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace {

// The scratch folder of this process (below TMPDIR, which the test command
// points into the build folder): the tables and the input file.
const std::filesystem::path& QuestFuzzFolder() {
  static const std::filesystem::path folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path f = std::filesystem::path(tmp ? tmp : "/tmp") / ("fuzz-quest-" + std::to_string(getpid()));
    std::filesystem::create_directories(f / "db");
    const std::pair<TableId, const char*> tables[] = {
        {TableId::Item, R"([{"Id": 5, "KeyName": "potion"}, {"Id": 6, "KeyName": "herb"}])"},
        {TableId::Monster, R"([{"Id": 1, "KeyName": "wolf"}])"},
        {TableId::Npc, R"([{"Id": 1, "KeyName": "elder"}])"},
        {TableId::Buff, R"([{"Id": 3, "KeyName": "haste"}])"},
    };
    for (const auto& [id, json] : tables) {
      GameTools::WriteTableXmlFile(f / "db", GetTableSpec(id), json);
    }
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    CDBManager::Instance()->SetDBDir(Os::FromSystemPath((f / "db").string()));
    CDBManager::Instance()->LoadAll();
    QuestDefinitionTable::Create();
    return f;
  }();
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 16)
    return 0;
  const std::filesystem::path file = QuestFuzzFolder() / "input.q";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  QuestDefinitionTable& table = *QuestDefinitionTable::Instance();
  table.Clear();
  table.LoadFile(Os::FromSystemPath(file.string()));
  QuestData& quests = *QuestData::GetInstance();
  for (const auto& [id, quest] : table.Quests()) {
    if (quest.id != id && quest.id != 0)
      std::abort();
    for (const QuestTimeWindow& w : quest.timeWindows)
      if (w.start >= w.end)
        std::abort();
    quests.AddQuestRecord(quest);
    int32_t index = 0;
    for (const std::string* text : {&quest.progressingText, &quest.accomplishingText})
      for (size_t at = 0; at < text->size(); ++at)
        QuestData::IsMonsterGroup(text->c_str() + at, index);
  }
  quests.ClearData();
  return 0;
}
