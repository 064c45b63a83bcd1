#pragma once
// The game folder of `gametool shell-folder`'s writer for one test, written
// once per process and set of options into a template beside the test
// program and copied from there for each test that asks for the same
// options. Writing draws and encodes every picture of the folder, which
// under the sanitizers costs seconds a test; the copy is the same files.
// Options with `withholdTo` (files outside the folder) are written each time.
// The templates go when the process ends.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Os/SystemPath.h"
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
    const std::filesystem::path* from = nullptr;
    for (const auto& [written, folder] : self.templates_)
      if (written == options)
        from = &folder;
    if (from == nullptr) {
      const std::filesystem::path folder = self.root_ / std::to_string(self.templates_.size());
      GameTools::WriteShellFolder(folder.string(), options);
      self.templates_.emplace_back(options, folder);
      from = &self.templates_.back().second;
    }
    std::filesystem::create_directories(systemFolder);
    std::filesystem::copy(*from, systemFolder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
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
  static ShellFolderTemplates& Instance() {
    static ShellFolderTemplates templates;
    return templates;
  }

  std::filesystem::path root_;
  std::vector<std::pair<GameTools::ShellFolderOptions, std::filesystem::path>> templates_;
};
