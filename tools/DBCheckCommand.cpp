/*
 * Runs a full table load against a chosen game folder and prints what came of it. DBCheck makes
 * that folder the program folder, collects message boxes in a list instead of showing them, loads
 * through CDBManager, then prints the boxes, one line per catalogue table and the prompt count.
 * The handler receives only the arguments, so RunDBCheckCommandTo hands it the output stream
 * through g_dbCheckOut.
 */
#include "tools/DBCheckCommand.h"

#include <filesystem>
#include <iostream>

#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

std::ostream* g_dbCheckOut = &std::cout;

// A system path as the program names it, made absolute first: the program
// folder is never taken relative to anything.
std::string ProgramPath(const std::string& systemPath) {
  return Os::FromSystemPath(std::filesystem::absolute(systemPath).lexically_normal().string());
}

int DBCheck(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3)
    throw UsageError("usage: db-check <game-folder> [<table-folder>]");
  if (!std::filesystem::is_directory(args[1]))
    throw UsageError("not a folder: " + args[1]);
  std::string gameFolder = ProgramPath(args[1]);
  // A folder typed as "game/" keeps its end separator through lexically_normal; the size test
  // leaves a lone "\" alone.
  while (gameFolder.size() > 1 && gameFolder.back() == '\\')
    gameFolder.pop_back();

  std::vector<std::string> boxes;
  // Declared after `boxes`, so it is destroyed first: the sink that refers to `boxes` is cleared
  // before the list goes, also when the load throws.
  struct Restore {
    std::string programFolder = GetExePath();
    ~Restore() {
      Wnd::ClearMessageBoxSink();
      SetProgramFolder(programFolder);
    }
  } restore;
  SetProgramFolder(gameFolder);
  Wnd::SetMessageBoxSink([&](std::string_view text, std::string_view) { boxes.emplace_back(text); });

  CDBManager manager;
  manager.SetDBDir(args.size() == 3 ? ProgramPath(args[2]) : GetExePath() + "\\db");
  manager.LoadAll();

  std::ostream& out = *g_dbCheckOut;
  for (const std::string& box : boxes)
    out << "box: " << Os::Utf8FromGbk(box) << "\n";
  for (const TableSpec& tableSpec : TableCatalogue()) {
    const std::string source = manager.GetLoadSource(tableSpec.name);
    size_t count = 0;
    // LoadingWords is fetched from the manager itself, the other tables by id; a table that is
    // absent counts as 0.
    if (tableSpec.id == TableId::LoadingWords)
      count = manager.GetLoadingWordsTable() ? manager.GetLoadingWordsTable()->Size() : 0;
    else
      count = GetTable(tableSpec.id) ? GetTable(tableSpec.id)->Size() : 0;
    out << tableSpec.name << " " << (source.empty() ? "-" : source) << " " << count << "\n";
  }
  out << "prompt " << (GetPromptTable() ? GetPromptTable()->Size() : 0) << "\n";
  return 0;
}

} // namespace

int RunDBCheckCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_dbCheckOut = &out;
  const int status = RunNamedCommand(args, err, {{"db-check", DBCheck}});
  g_dbCheckOut = &std::cout;
  return status;
}

int RunDBCheckCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunDBCheckCommandTo(args, std::cout, err);
}

} // namespace GameTools
