#pragma once
// The game folder of `gametool shell-folder`'s writer for one test, written
// once per process and set of options into a template beside the test
// program and copied from there for each test that asks for the same
// options. Writing draws and encodes every picture of the folder, which
// under the sanitizers costs seconds a test; the copy is the same files.
// Options with `withholdTo` (files outside the folder) are written each time.
// The templates go when the process ends.
// Under CTest the suites of one run also share their templates through the
// folder GAME_SHELL_TEMPLATES names (emptied before the run and removed
// after it, cmake/GameModule.cmake): the first suite to need a set of options
// writes it there, the others copy it. A shared template that went (its run
// ended) is written again by the process.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Platform/Os/SystemPath.h"
#include "tests/TestFiles.h"
#include "tools/ShellFolder.h"

class ShellFolderTemplates {
public:
  // Writes (copies) the folder for the options into `systemFolder`, made
  // when missing; files there already stay unless the folder has them too.
  static void Write(const std::string& systemFolder, const GameTools::ShellFolderOptions& options) {
    if (!options.withholdTo.empty()) {
      GameTools::WriteShellFolder(systemFolder, options);
      return;
    }
    ShellFolderTemplates& self = Instance();
    std::filesystem::path* from = nullptr;
    for (auto& [written, folder] : self.templates_)
      if (written == options)
        from = &folder;
    if (from == nullptr) {
      std::filesystem::path folder = SharedTemplate(options);
      if (folder.empty())
        folder = self.WriteOwn(options);
      self.templates_.emplace_back(options, std::move(folder));
      from = &self.templates_.back().second;
    }
    std::filesystem::create_directories(systemFolder);
    constexpr auto kCopy = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    std::error_code ec;
    std::filesystem::copy(*from, systemFolder, kCopy, ec);
    if (ec) {
      *from = self.WriteOwn(options);
      std::filesystem::copy(*from, systemFolder, kCopy);
    }
  }

private:
  ShellFolderTemplates()
      : root_(std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "shell-folder-templates") {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec); // a crashed run's
  }
  ~ShellFolderTemplates() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::filesystem::path WriteOwn(const GameTools::ShellFolderOptions& options) {
    const std::filesystem::path folder = root_ / std::to_string(written_++);
    GameTools::WriteShellFolder(folder.string(), options);
    return folder;
  }

  // Every option, in a text that differs where the options do.
  static std::string KeyText(const GameTools::ShellFolderOptions& o) {
    static_assert(sizeof(GameTools::ShellFolderOptions) == 168, "a new option must join the key");
    std::ostringstream key;
    key << o.loose << ' ' << o.sizeIndex << ' ' << o.fullScreen << ' ' << o.world << ' ' << o.hotkeys << ' '
        << o.checkPacks.size();
    for (uint32_t id : o.checkPacks)
      key << ' ' << id;
    key << '\n' << o.servers.size() << '\n';
    for (const std::string& server : o.servers)
      key << server.size() << ':' << server << '\n';
    key << o.baseUrl.size() << ':' << o.baseUrl << '\n' << o.registerUrl.size() << ':' << o.registerUrl << '\n';
    return key.str();
  }

  // The run's shared folder for the options, written first when it is not
  // there; empty outside CTest or when it cannot be shared. Each entry is a
  // folder <hash>/ with the options' key and the game folder; it is written
  // under a name of this process's and renamed into place whole, so that a
  // suite sees a finished entry or none, and the first rename wins.
  static std::filesystem::path SharedTemplate(const GameTools::ShellFolderOptions& options) {
    const char* root = std::getenv("GAME_SHELL_TEMPLATES");
    if (root == nullptr || *root == '\0')
      return {};
    const std::string key = KeyText(options);
    std::ostringstream name;
    name << std::hex << std::hash<std::string>{}(key);
    const std::filesystem::path entry = std::filesystem::path(root) / name.str();
    const auto finished = [&] { return TestFiles::ReadText(entry / "key") == key; };
    if (finished())
      return entry / "folder";
    static int made = 0;
    const std::filesystem::path own =
        std::filesystem::path(root) / (name.str() + ".part-" + std::to_string(getpid()) + "-" + std::to_string(made++));
    std::error_code ec;
    try {
      GameTools::WriteShellFolder((own / "folder").string(), options);
    } catch (const std::exception&) {
      // The run's folder went while this was written (a second run in the
      // same build folder began): the process keeps its own.
      std::filesystem::remove_all(own, ec);
      return {};
    }
    std::ofstream(own / "key", std::ios::binary) << key;
    std::filesystem::rename(own, entry, ec);
    if (ec)
      std::filesystem::remove_all(own, ec); // another suite's came first
    return finished() ? entry / "folder" : std::filesystem::path();
  }

  static ShellFolderTemplates& Instance() {
    static ShellFolderTemplates templates;
    return templates;
  }

  std::filesystem::path root_;
  int written_ = 0;
  std::vector<std::pair<GameTools::ShellFolderOptions, std::filesystem::path>> templates_;
};
