#pragma once
// Helpers shared by the log suites: scratch folders, file contents and a
// fixed local time.
#include "Core/Log/LocalTime.h"
#include "Platform/Os/SystemPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace logtest {

namespace fs = std::filesystem;

class ScratchDir {
public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("logtest_" + std::string(info ? info->name() : "x") + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  // The folder as the program names it (backslashes, GB2312).
  std::string programPath() const { return Os::FromSystemPath(path_.string()); }

private:
  fs::path path_;
};

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& utf8Prefix) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(utf8Prefix, 0) == 0)
      found.push_back(e.path());
  return found;
}

// UTF-8 bytes of a u8 literal (the program's own literals are GB2312).
inline std::string U8(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

inline LocalTime& FakeNow() {
  static LocalTime t;
  return t;
}
inline LocalTime FakeSource() { return FakeNow(); }

// Installs a fixed local time for the life of the object.
class FixedLocalTime {
public:
  explicit FixedLocalTime(const LocalTime& t) {
    FakeNow() = t;
    SetLocalTimeSource(&FakeSource);
  }
  ~FixedLocalTime() { SetLocalTimeSource(nullptr); }
};

} // namespace logtest
