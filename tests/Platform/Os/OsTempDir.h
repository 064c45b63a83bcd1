#pragma once
// A temporary folder for one test, removed with its content afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/Os/SystemPath.h"

class OsTempDir {
public:
  // Below the system temporary folder ($TMPDIR: the test command points it
  // into the build folder).
  OsTempDir() {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "ostestXXXXXX").string();
    const char* made = ec ? nullptr : mkdtemp(tmpl.data());
    sys_ = made ? made : "";
  }
  ~OsTempDir() {
    std::error_code ec;
    if (!sys_.empty())
      std::filesystem::remove_all(sys_, ec);
  }
  // System path (UTF-8, '/').
  const std::string& Sys() const { return sys_; }
  // The same folder in program form (GB2312, '\').
  std::string Prog() const { return Os::FromSystemPath(sys_); }

private:
  std::string sys_;
};
