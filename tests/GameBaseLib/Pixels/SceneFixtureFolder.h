#pragma once
// The tools' scene fixture as the game folder of one pixel test: written
// afresh beside the test program under the name the test gives, and
// removed when the test ends, a failed one included.
#include <filesystem>
#include <string>
#include <system_error>

#include "Platform/Os/SystemPath.h"
#include "tools/SceneFixture.h"

class SceneFixtureFolder {
public:
  explicit SceneFixtureFolder(const std::string& name)
      : path_(std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / name) {
    std::filesystem::remove_all(path_);
    GameTools::WriteSceneFixture(path_.string());
  }
  ~SceneFixtureFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  SceneFixtureFolder(const SceneFixtureFolder&) = delete;
  SceneFixtureFolder& operator=(const SceneFixtureFolder&) = delete;

  // The folder as the scene runner opens it.
  std::string Path() const { return path_.string(); }

private:
  std::filesystem::path path_;
};
