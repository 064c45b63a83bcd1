#pragma once
// What the downloader's tests share: one GET run on the calling thread with
// its events recorded, a scratch game folder below the test program's
// folder, a fake tick for the pool and the host-name cache, a manager of the
// test's own and the downloader log captured into a file.
#include "TestProgramFolder.h"

#include "Platform/Os/Tick.h"
#include "VeRiduvuv/ConnectPool.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HttpClient.h"
#include "VeRiduvuv/HttpDownloadMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "tests/TestFiles.h"

namespace httpget {

struct Event {
  uint32_t kind = 0;
  uint32_t detail = 0;
  int64_t value = 0;
  std::string text;
};

// "kind/detail" of each event, or "kind/detail(value)" where the value says
// something: the order of events at a glance.
inline std::string Trace(const std::vector<Event>& events, bool values = true) {
  std::string out;
  for (const Event& e : events) {
    if (!out.empty())
      out += " ";
    out += std::to_string(e.kind) + "/" + std::to_string(e.detail);
    if (values && e.value != 0)
      out += "(" + std::to_string(e.value) + ")";
  }
  return out;
}

struct Run {
  std::shared_ptr<HttpClient> client = HttpClient::Create();
  std::vector<Event> events;
  // Called on the running thread after each event is recorded.
  std::function<void(HttpClient&, const Event&)> onEvent;

  explicit Run(HttpClientSetting setting = HttpClientSetting(), uint32_t stageTimeoutMs = 5000) {
    client->SetSetting(setting);
    client->SetStageTimeoutMs(stageTimeoutMs);
    client->SetEventCallback([this](DownloadEventData& data) {
      events.push_back(Event{data.Kind(), data.Detail(), data.value, data.text});
      if (onEvent)
        onEvent(*data.client, events.back());
    });
  }
  // GetRemoteFile and Run on this thread; the events' trace.
  std::string Get(const std::string& url, const std::string& file) {
    client->GetRemoteFile(url, file);
    client->Run();
    return Trace(events);
  }
  const Event& Last() const { return events.back(); }
};

inline std::string ReadFile(const std::filesystem::path& p) { return TestFiles::ReadText(p); }

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes that do not repeat in any short period.
inline std::string Pattern(size_t size, uint32_t seed = 1) {
  std::string s(size, '\0');
  uint32_t x = seed;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 23);
  }
  return s;
}

// The Os tick, set by hand while installed.
class FakeTick {
public:
  FakeTick() {
    now_ = 1000000;
    Os::SetTickSource(&Now);
  }
  ~FakeTick() { Os::SetTickSource(nullptr); }
  void Set(uint32_t ms) { now_ = ms; }
  void Advance(uint32_t ms) { now_ += ms; }
  uint32_t Get() const { return now_; }

private:
  static uint32_t Now() { return now_; }
  static inline std::atomic<uint32_t> now_{0};
};

// A game folder for the test, the process's pool emptied and the log off
// before and after.
class ClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    ConnectPool::Instance().Clear();
    DownloaderLog::SetOutputs(0);
    DownloaderLog::SetLevelMask(0);
  }
  void TearDown() override {
    ConnectPool::Instance().Clear();
    DownloaderLog::SetOutputs(0);
    DownloaderLog::SetLevelMask(0);
  }
  // Program path and system path of a file in the game folder.
  std::string Target(const std::string& rel) const { return folder_.Path() + "\\" + rel; }
  std::filesystem::path Sys(const std::string& relUtf8) const { return folder_.System(relUtf8); }

  TestProgramFolder folder_;
};

} // namespace httpget

namespace download {

// A manager of the test's own, with a pool of its own, driven by its own
// thread (or by the test through Pass). Requests go through DownloadFile and
// a WaitObject, as the game's download threads use it.
struct Manager {
  explicit Manager(const HttpClientSetting& setting = HttpClientSetting(), uint32_t stageTimeoutMs = 5000,
                   HttpDownloadMgr::Options options = HttpDownloadMgr::Options()) {
    options.pool = &pool;
    options.stageTimeoutMs = stageTimeoutMs;
    manager = std::make_unique<HttpDownloadMgr>(std::move(options));
    manager->ApplySetting(setting);
  }
  ~Manager() { manager.reset(); }

  // One request, waited for; its result word (-100 when it never ended).
  int32_t Get(const std::string& url, const std::string& target, uint32_t waitMs = 60000) {
    WaitObject wait(false);
    manager->DownloadFile(url.c_str(), target.c_str(), &wait);
    return wait.Wait(waitMs) ? wait.Result() : -100;
  }
  // A request's waiter hears of its end before the worker has stopped
  // running its client and given the connection back: true once every
  // worker is idle (the deadline only ends a hang).
  bool WorkersIdle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (manager->BusyWorkers() != 0) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  HttpDownloadMgr* operator->() { return manager.get(); }

  ConnectPool pool;
  std::unique_ptr<HttpDownloadMgr> manager;
};

// The downloader log written into a file of the test's folder at every
// level while the object lives.
class LogCapture {
public:
  explicit LogCapture(std::string programPath, std::filesystem::path systemPath)
      : path_(std::move(programPath)), system_(std::move(systemPath)) {
    std::filesystem::remove(system_);
    DownloaderLog::SetFile(path_.c_str());
    DownloaderLog::SetLevelMask(0xFFFFFFFFu);
    DownloaderLog::SetOutputs(DownloaderLog::kToFile);
  }
  ~LogCapture() {
    DownloaderLog::SetOutputs(0);
    DownloaderLog::SetLevelMask(0);
  }
  std::string Text() const { return httpget::ReadFile(system_); }

private:
  std::string path_;
  std::filesystem::path system_;
};

} // namespace download
