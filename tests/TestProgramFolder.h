#pragma once
// A fresh game folder for one test: made below the test program's own folder
// (never the system temporary folder), installed as the program folder for
// everything that asks GetExePath(), and removed with its contents when the
// test ends. Every suite that lays out a game folder uses this one override.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"

class TestProgramFolder {
public:
  TestProgramFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : std::string("none");
    for (char& c : name)
      if (c == '/' || c == '\\')
        c = '_';
    path_ = Os::ExecutableDirectory() + "\\game-" + name;
    std::error_code ec;
    std::filesystem::remove_all(System(), ec);
    std::filesystem::create_directories(System());
    SetProgramFolder(path_);
  }
  ~TestProgramFolder() {
    SetProgramFolder(std::string());
    std::error_code ec;
    std::filesystem::permissions(System(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(System(), ec);
  }
  TestProgramFolder(const TestProgramFolder&) = delete;
  TestProgramFolder& operator=(const TestProgramFolder&) = delete;

  // Program form ("\...\game-Suite-Test"), no trailing backslash.
  const std::string& Path() const { return path_; }
  // The folder on disk, or a UTF-8 path below it.
  std::filesystem::path System(const std::string& relUtf8 = std::string()) const {
    std::filesystem::path p(Os::ToSystemPath(path_));
    return relUtf8.empty() ? p : p / std::filesystem::path(relUtf8);
  }

private:
  std::string path_;
};
