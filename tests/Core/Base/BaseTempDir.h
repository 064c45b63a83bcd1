#pragma once
// A scratch folder below the test program's folder, in program form, made
// fresh for each test and removed afterwards. Fixture files are written and
// checked with the standard library on the system path, independently of
// the code under test.
#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include "tests/TestFiles.h"

namespace fs = std::filesystem;

class BaseTempDir : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    prog_ = GetExePath() + "\\scratch-" + info->test_suite_name() + "-" + info->name();
    fs::remove_all(Sys(prog_));
    fs::create_directories(Sys(prog_));
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(Sys(prog_), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Sys(prog_), ec);
  }
  // Program path of a name below the scratch folder ("" for the folder).
  std::string P(const std::string& rel = std::string()) const { return rel.empty() ? prog_ : prog_ + "\\" + rel; }
  // System path of the scratch folder joined with a UTF-8 relative path.
  static fs::path Sys(const std::string& prog) { return fs::path(Os::ToSystemPath(prog)); }
  fs::path D(const char8_t* rel = u8"") const { return fs::path(Os::ToSystemPath(prog_)) / fs::path(rel); }
  static void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string ReadAll(const fs::path& p) { return TestFiles::ReadText(p); }

  std::string prog_;
};
