#pragma once
// The background download against a real nginx on loopback: a program
// folder of its own, the download manager emptied with its base address on
// the server, packs of known bytes under the server's "resource" folder,
// the process log read back, and a fake tick for the expiry rules.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/Log/RDLogCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Game/Downloads/GameDataDownloadThread.h"
#include "Game/Downloads/ResourceDownLoadThread.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "TestNginx.h"
#include "TestProgramFolder.h"
#include "VeRiduvuv/HttpDownloadMgr.h"
#include "data/Setting/GameSettingMgr.h"

// The process log is made beside the test program before any test's
// program folder exists.
class DownloadLogEnvironment : public ::testing::Environment {
public:
  void SetUp() override { RDLogCL::Instance(); }
};
inline ::testing::Environment* const g_downloadLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new DownloadLogEnvironment);

inline std::atomic<uint32_t>& DownloadTestTick() {
  static std::atomic<uint32_t> tick{100000};
  return tick;
}

class DownloadTest : public ::testing::Test {
protected:
  void SetUp() override {
    logStart_ = LogText().size();
    Os::SetTickSource([] { return DownloadTestTick().load(); });
    manager.ResetForTest();
    ASSERT_TRUE(nginx->Start()) << nginx->Error();
    std::filesystem::create_directories(nginx->Root() / "resource");
    std::filesystem::create_directories(folder.System("DownloadData"));
    manager.SetBaseUrl(nginx->Url("/"));
    manager.SetDownloadDir(folder.Path() + "\\DownloadData");
  }
  void TearDown() override {
    manager.ResetForTest(); // the threads stop first
    CGameSettingMgr::ResetForTest();
    ReadPackInfo::Instance()->SetUpdatesAllowed(0);
    Os::SetTickSource(nullptr);
  }

  // A pack file of `size` bytes on the server: "resource/01234.mpk".
  std::string ServePack(uint32_t pack, size_t size = 4096) {
    const std::string name = (pack < 100000 ? "0" : "") + std::to_string(pack) + ".mpk";
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
      bytes[i] = char((i * 31 + pack) & 0xFF);
    std::ofstream(nginx->Root() / "resource" / name, std::ios::binary) << bytes;
    return bytes;
  }
  std::string Downloaded(const std::string& name) const {
    std::ifstream in(folder.System("DownloadData/" + name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool DownloadedExists(const std::string& name) const {
    return std::filesystem::exists(folder.System("DownloadData/" + name));
  }
  // The request lines nginx served, in order ("GET /resource/01234.mpk?5 HTTP/1.1").
  std::vector<std::string> Served(size_t count) const {
    std::vector<std::string> out;
    for (const auto& l : nginx.AccessLines(count))
      out.push_back(l.request);
    return out;
  }
  std::string LogText() const {
    std::ifstream in(Os::ToSystemPath(Os::ExecutableDirectory() + "\\OALog.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string NewLog() const { return LogText().substr(logStart_); }
  static void Advance(uint32_t ms) { DownloadTestTick() += ms; }
  // Polls `done` for up to 20 s (downloads run on other threads).
  static bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 4000; ++i) {
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  TestProgramFolder folder;
  TestNginx nginx;
  ResourceDownloadMgr& manager = *ResourceDownloadMgr::Instance();
  size_t logStart_ = 0;
};
