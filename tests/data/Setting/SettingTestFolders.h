#pragma once
// The folders of one settings test: a fresh game folder installed as the
// program folder, and a user folder beside it (below the test program's
// folder, never the real home) named by GAME_USER_DIR. The client
// environment, the settings store, the local-player source and the Item
// table start over for each test and are reset afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Platform/Os/SystemPath.h"
#include "TestProgramFolder.h"
#include "TestUserFolder.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Setting/PlayerSelfName.h"
#include "data/Table/TableHolders.h"
#include "tests/TestFiles.h"

namespace fs = std::filesystem;

class SettingTestFolders {
public:
  SettingTestFolders() { StartOver(); }
  ~SettingTestFolders() { StartOver(); }
  SettingTestFolders(const SettingTestFolders&) = delete;
  SettingTestFolders& operator=(const SettingTestFolders&) = delete;

  static void StartOver() {
    ClientEnvCL::ResetForTest();
    CGameSettingMgr::ResetForTest();
    SetPlayerSelfNameSource({});
    DestroyTable(TableId::Item);
  }
  // Start-up's folder steps for the area.
  static void SetArea(const std::string& id) {
    ClientEnvCL::Instance().SetAreaId(id);
    ClientEnvCL::Instance().InitOverrideDirs();
  }
  static void SetPlayer(std::optional<std::string> name) {
    SetPlayerSelfNameSource([name] { return name; });
  }

  // Program paths below the two folders ("Setting\\A.xml").
  std::string Program(const std::string& relative) const { return game_.Path() + "\\" + relative; }
  std::string User(const std::string& relative) const { return user_.Path() + "\\" + relative; }
  const std::string& UserFolder() const { return user_.Path(); }
  const std::string& ProgramFolder() const { return game_.Path(); }

  static fs::path Sys(const std::string& programPath) { return fs::path(Os::ToSystemPath(programPath)); }
  static void Write(const std::string& programPath, const std::string& bytes) {
    fs::create_directories(Sys(programPath).parent_path());
    std::ofstream(Sys(programPath), std::ios::binary) << bytes;
  }
  static std::optional<std::string> Read(const std::string& programPath) {
    return TestFiles::TryReadText(Sys(programPath));
  }
  static bool Exists(const std::string& programPath) { return fs::exists(Sys(programPath)); }
  // Saves a described object as a settings file would be written.
  template <class T>
  static void Save(T& object, const std::string& programPath) {
    fs::create_directories(Sys(programPath).parent_path());
    ASSERT_TRUE(CClassInfo::SaveXML(programPath, &object.m_ClassInfo, false, true)) << programPath;
  }
  // Every regular file below a folder, as paths relative to it ('/').
  static std::vector<std::string> FilesBelow(const std::string& programFolder) {
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path root = Sys(programFolder);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file())
        files.push_back(fs::relative(it->path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
  }

private:
  TestProgramFolder game_;
  TestUserFolder user_;
};
