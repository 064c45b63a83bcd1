#pragma once
// A fresh folder for one test below the test program's own folder (never
// the system temporary folder), removed with its content afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Os/SystemPath.h"
#include "tests/TestFiles.h"

class OsScratchFolder {
public:
  OsScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    sys_ = Os::ToSystemPath(Os::ExecutableDirectory()) + "/scratch-" + info->test_suite_name() + "-" + info->name();
    std::error_code ec;
    std::filesystem::remove_all(sys_, ec);
    std::filesystem::create_directories(sys_);
  }
  ~OsScratchFolder() {
    std::error_code ec;
    std::filesystem::permissions(sys_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(sys_, ec);
  }
  OsScratchFolder(const OsScratchFolder&) = delete;
  OsScratchFolder& operator=(const OsScratchFolder&) = delete;

  // System path (UTF-8, '/') of the folder or of a name below it.
  std::string Sys(const std::string& rel = std::string()) const { return rel.empty() ? sys_ : sys_ + "/" + rel; }
  // Program path of the folder or of a name below it ('\').
  std::string Prog(const std::string& rel = std::string()) const {
    return Os::FromSystemPath(sys_) + (rel.empty() ? std::string() : "\\" + rel);
  }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::ofstream(Sys(rel), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const { return TestFiles::ReadText(Sys(rel)); }

private:
  std::string sys_;
};
