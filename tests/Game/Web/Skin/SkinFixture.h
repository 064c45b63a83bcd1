#pragma once
// A program folder of its own per test, holding the placeholder skins, and
// the probes that tell the skins' pictures apart.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "Game/Web/CImageResMgr.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Os/SystemPath.h"
#include "tools/webboxskin/WebBoxSkinWriter.h"

namespace WebSkinTest {

// The darker frame around a placeholder picture's colour.
inline uint32_t Dark(uint32_t colour) { return 0xFF000000u | ((colour >> 1) & 0x7F7F7F); }
inline uint32_t Colour(int uiType, const std::string& uiid, int state = 0) {
  return GameTools::WebBoxSkinColour(uiType, uiid, state);
}

class SkinFolder : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/')
        c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("webskin-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    program_ = Os::FromSystemPath(dir_.string());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

public:
  // Both placeholder skins.
  void WriteSkins(const std::string& without = "") {
    std::string error;
    ASSERT_TRUE(GameTools::WriteWebBoxSkin(program_, -1, without, &error)) << error;
  }
  std::filesystem::path SkinPath(const std::string& file) const { return dir_ / "GUIRes" / "WebBox" / file; }
  // Replaces a layout file's text; `from` must be in it.
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in(SkinPath(file), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    Overwrite(file, text);
  }
  void Overwrite(const std::string& file, const std::string& text) {
    std::ofstream(SkinPath(file), std::ios::binary | std::ios::trunc) << text;
  }
  void Remove(const std::string& file) {
    std::filesystem::remove(SkinPath(file));
    Os::ForgetParentListing(SkinPath(file).string());
  }

protected:
  std::filesystem::path dir_;
  std::string program_;
};

} // namespace WebSkinTest
