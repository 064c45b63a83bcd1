#pragma once
// The tools' scene fixture as the game folder of one pixel test: copied
// beside the test program under the name the test gives, and removed when
// the test ends, a failed one included. The fixture is written once per
// process into a template folder (writing encodes every picture, seconds
// under the sanitizers); each test gets a copy of the same files.
#include <filesystem>
#include <string>
#include <system_error>

#include "Platform/Os/SystemPath.h"
#include "tools/SceneFixture.h"

class SceneFixtureFolder {
public:
  explicit SceneFixtureFolder(const std::string& name) : path_(ProgramFolder() / name) {
    std::filesystem::remove_all(path_);
    std::filesystem::copy(Template::Path(), path_, std::filesystem::copy_options::recursive);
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
  static std::filesystem::path ProgramFolder() {
    return std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory()));
  }
  // The written fixture, gone when the process ends.
  class Template {
  public:
    static const std::filesystem::path& Path() {
      static const Template written;
      return written.path_;
    }

  private:
    Template() : path_(ProgramFolder() / "scene-fixture-template") {
      std::filesystem::remove_all(path_); // a crashed run's
      GameTools::WriteSceneFixture(path_.string());
    }
    ~Template() {
      std::error_code ec;
      std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path path_;
  };

  std::filesystem::path path_;
};
