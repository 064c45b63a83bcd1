#pragma once
// The loading pictures of `WriteLoadingArt` for one test's program folder,
// written once per process into a template beside the test program and
// copied from there (writing draws and encodes five full-screen pictures on
// an offline device, seconds under the sanitizers). The template goes when
// the process ends.
#include <filesystem>
#include <string>
#include <system_error>

#include "Platform/Os/SystemPath.h"
#include "tools/LoadingArtWriter.h"

class LoadingArtTemplate {
public:
  // Puts the default loading art into the program folder (program form);
  // false when it cannot be written.
  static bool CopyInto(const std::string& programFolder) {
    const LoadingArtTemplate& self = Instance();
    if (!self.written_)
      return false;
    std::error_code ec;
    std::filesystem::copy(self.system_, std::filesystem::path(Os::ToSystemPath(programFolder)),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    return !ec;
  }

private:
  LoadingArtTemplate() : system_(Os::ToSystemPath(Os::ExecutableDirectory() + "\\loading-art-template")) {
    std::error_code ec;
    std::filesystem::remove_all(system_, ec); // a crashed run's
    std::filesystem::create_directories(system_, ec);
    written_ = !ec && GameTools::WriteLoadingArt(Os::FromSystemPath(system_.string()));
  }
  ~LoadingArtTemplate() {
    std::error_code ec;
    std::filesystem::remove_all(system_, ec);
  }
  static const LoadingArtTemplate& Instance() {
    static const LoadingArtTemplate art;
    return art;
  }

  std::filesystem::path system_;
  bool written_ = false;
};
