#pragma once
// A fresh user folder for one test: made beside the test program (never the
// real home), named "user-Suite-Test", and given to everything that reads
// GAME_USER_DIR. Afterwards the variable is unset, the program folder's
// write switch goes back to the real check, and the folder is removed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"

class TestUserFolder {
public:
  TestUserFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = Os::ExecutableDirectory() + "\\user-" + info->test_suite_name() + "-" + info->name();
    for (char& c : path_)
      if (c == '/')
        c = '_';
    std::error_code ec;
    std::filesystem::remove_all(Os::ToSystemPath(path_), ec);
    ::setenv("GAME_USER_DIR", Os::ToSystemPath(path_).c_str(), 1);
  }
  ~TestUserFolder() {
    ::unsetenv("GAME_USER_DIR");
    SetProgramFolderWritableForTest(-1);
    std::error_code ec;
    std::filesystem::remove_all(Os::ToSystemPath(path_), ec);
  }
  TestUserFolder(const TestUserFolder&) = delete;
  TestUserFolder& operator=(const TestUserFolder&) = delete;

  // Program form ("\...\user-Suite-Test"), no trailing backslash.
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};
