#pragma once
// The game started in game (the input suite's fixture) with a fresh hot-key
// manager, the user folder apart from the program folder, and helpers that
// hold and release keys as SDL events into the hidden window, write the
// settings files and read the scripts' globals.
#include "Game/Input/Routing/InputFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <lua.hpp>
#include <sstream>

#include "Game/Input/HotKeyManager.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Window/SyntheticInput.h"

class HotKeyTest : public InputTest {
protected:
  void SetUp() override {
    InputTest::SetUp();
    HotKeyManager::ResetForTest();
    userFolder = Folder().System("user").string();
    std::filesystem::create_directories(userFolder);
    setenv("GAME_USER_DIR", userFolder.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("GAME_USER_DIR");
    HotKeyManager::ResetForTest();
    InputTest::TearDown();
  }

  static HotKeyManager& Keys() { return *HotKeyManager::GetInstance(); }

  // Keys go down (in order) or up as SDL events; the loop runs until the
  // window's messages are handled.
  void Down(std::initializer_list<uint32_t> keys) {
    for (const uint32_t vk : keys)
      ASSERT_TRUE(Wnd::InjectKey(*window, vk, true)) << vk;
    Drain();
  }
  void Up(std::initializer_list<uint32_t> keys) {
    for (const uint32_t vk : keys)
      ASSERT_TRUE(Wnd::InjectKey(*window, vk, false)) << vk;
    Drain();
  }
  void Drain() {
    RunUntil([] { return false; }, 1);
    RunUntil([this] { return window->Messages().Size() == 0; }, 200);
  }

  // Settings files (program text in GB2312).
  static std::string Data(const std::string& name, const std::string& key, const std::string& description = "") {
    return "    <data name=\"" + name + "\" defhotkey=\"" + key + "\" hotkey=\"" + key + "\" desc=\"" + description +
           "\" />\n";
  }
  static std::string SettingFile(const std::string& rows) {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n<root desc=\"快捷键列表\">\n") +
           rows + "</root>\n";
  }
  void WriteUserFile(const std::string& text) { WriteSystemFile(UserFile(), text); }
  void WriteProgramFile(const std::string& text) {
    WriteSystemFile(Folder().System("Setting/HotKeySetting.xml"), text);
  }
  std::filesystem::path UserFile() const { return std::filesystem::path(userFolder) / "Setting" / "HotKeySetting.xml"; }
  static void WriteSystemFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadSystemFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The scripts' state and one of its globals as text.
  static bool RunLua(const std::string& chunk) { return LuaScriptManager::GetInstance()->DoString(chunk); }
  static std::string LuaGlobal(const char* name) {
    lua_State* L = LuaScriptManager::GetInstance()->GetScript()->GetLuaState();
    lua_getglobal(L, name);
    const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : nullptr;
    std::string value = text ? text : "(nil)";
    lua_pop(L, 1);
    return value;
  }

  std::string userFolder;
};
