#pragma once
// A game folder of its own for each look-up test, with the client
// environment's folders taken from it ("<program>\db", or the area's own
// "extra\<id>\db" with an area), and the bubbles' face table emptied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/Scene/RoleTalkFaceTable.h"
#include "TestProgramFolder.h"

class LookupFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClientEnvCL::ResetForTest();
    RoleTalkFaceTable::Instance().Clear();
  }
  void TearDown() override {
    RoleTalkFaceTable::Instance().Clear();
    ClientEnvCL::ResetForTest();
  }
  // The data folder: the program's "db", or with an area id the area's own
  // (made here, so that it overrides).
  void UseDataFolder(const std::string& area = std::string()) {
    ClientEnvCL& env = ClientEnvCL::Instance();
    if (!area.empty()) {
      std::filesystem::create_directories(folder_.System("extra/" + area + "/db"));
      env.SetAreaId(area);
    }
    env.InitOverrideDirs();
  }
  // Writes bytes to a file below the game folder (a UTF-8 relative path).
  void Put(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = folder_.System(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  TestProgramFolder folder_;
};
