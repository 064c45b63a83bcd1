// gametool db-check: the client's table load in a game folder, as lines.
#include "tools/DBCheckCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestProgramFolder.h"
#include "data/Table/TableCatalogue.h"
#include "tools/TableCommands.h"

namespace {

// A u8 literal has its own character type and does not convert to std::string. Copying it byte by
// byte keeps the text UTF-8 whatever character set the compiler uses for plain literals.
std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

class DBCheckCommand : public testing::Test {
protected:
  // Keeps the printed lines apart from the messages, so a test can compare the whole output
  // exactly. Both are replaced on each run.
  int Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = GameTools::RunDBCheckCommandTo(args, out, err);
    printed = out.str();
    errors = err.str();
    return status;
  }
  // The tables of a JSON description written by the tables command.
  void WriteTables(const std::string& json, const std::string& folderName, const std::string& form) {
    const std::string description = folder.System("tables.json").string();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the command below opens it.
    std::ofstream(description, std::ios::binary) << json;
    std::ostringstream out, err;
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // and fails at its own comparison.
    ASSERT_EQ(GameTools::RunTableCommandTo({"tables", description, folder.System(folderName).string(), form}, out, err),
              0)
        << err.str();
  }
  // The lines of a load in which the named tables (name -> "source count")
  // load and every other shows its box.
  static std::string Expected(const std::vector<std::pair<std::string, std::string>>& loaded, int prompts) {
    // Collected apart because all boxes come out before the first table line, both in catalogue
    // order. With Item loaded from two rows, the second part has "Item LoadFromDbe 2"; a table
    // that did not load adds a box and ends in "- 0".
    std::string boxes, tables;
    for (const TableSpec& tableSpec : TableCatalogue()) {
      std::string line = "- 0";
      for (const auto& [name, sourceAndCount] : loaded)
        if (name == tableSpec.name)
          line = sourceAndCount;
      if (line == "- 0")
        boxes += U8(u8"box: DB加载失败: ") + tableSpec.dbBase + "\n";
      tables += std::string(tableSpec.name) + " " + line + "\n";
    }
    return boxes + tables + "prompt " + std::to_string(prompts) + "\n";
  }

  TestProgramFolder folder;
  std::string printed;
  std::string errors;
};

TEST_F(DBCheckCommand, AnEmptyGameFolderShowsEveryBox) {
  ASSERT_EQ(Run({"db-check", folder.System().string()}), 0) << errors;
  EXPECT_EQ(printed, Expected({}, 0));
  // Expected takes its order from the catalogue itself, so this line fixes by name which table
  // comes first.
  EXPECT_EQ(printed.substr(0, printed.find('\n')), U8(u8"box: DB加载失败: saferegion"));
}

TEST_F(DBCheckCommand, TablesLoadFromTheGameFoldersDbOrTheFolderGiven) {
  // The Prompt row shows up only in the closing prompt line, so it is passed to Expected as a
  // number and not among the loaded tables.
  const std::string json =
      U8(u8R"({"Item": [{"Id": 1}, {"Id": 2, "Name": "剑"}],
      "LoadingWords": [{"Content": "稍候"}], "Prompt": [{"Code": 5, "Content": "x"}]})");
  // With one argument the command looks for the tables in the db folder below the game folder.
  WriteTables(json, "game/db", "dbe");
  ASSERT_EQ(Run({"db-check", folder.System("game").string()}), 0) << errors;
  EXPECT_EQ(printed, Expected({{"Item", "LoadFromDbe 2"}, {"LoadingWords", "LoadFromDbe 1"}}, 1));

  WriteTables(json, "other/tables", "xml");
  // This game folder has no db folder of its own, so the rows can come only from the second
  // argument. The other form, xml, also shows in the source name.
  std::filesystem::create_directories(folder.System("other/game"));
  ASSERT_EQ(Run({"db-check", folder.System("other/game").string(), folder.System("other/tables").string()}), 0)
      << errors;
  EXPECT_EQ(printed, Expected({{"Item", "LoadFromXml 2"}, {"LoadingWords", "LoadFromXml 1"}}, 1));
}

TEST_F(DBCheckCommand, ABadCommandLineIsRefused) {
  // Too few arguments, a folder that does not exist and too many arguments all give 2; -1 is kept
  // for a command name that is not handled here.
  EXPECT_EQ(Run({"db-check"}), 2);
  EXPECT_EQ(Run({"db-check", folder.System("missing").string()}), 2);
  EXPECT_NE(errors.find("not a folder"), std::string::npos);
  EXPECT_EQ(Run({"db-check", "a", "b", "c"}), 2);
  EXPECT_EQ(Run({"other"}), -1);
}

} // namespace
