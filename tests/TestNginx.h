#pragma once
// A real nginx for one test: its folder (configuration, logs, temporary
// folders, pid file and the document root) is made below the test program's
// own folder, named after the test, and removed with everything in it when
// the test ends; the server is stopped first. Start it with the directives
// the test needs; put files under Root() before or after.
//   TestNginx nginx;
//   ASSERT_TRUE(nginx->Start("add_header X-A 1;")) << nginx->Error();
//   ... nginx->Url("/x/y.mpk") ...
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Os/SystemPath.h"
#include "tools/httpserver/NginxServer.h"

class TestNginx {
public:
  TestNginx() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : std::string("none");
    for (char& c : name)
      if (c == '/' || c == '\\')
        c = '_';
    folder_ = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / ("nginx-" + name);
    server_ = std::make_unique<GameTools::NginxServer>(folder_);
  }
  ~TestNginx() {
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  TestNginx(const TestNginx&) = delete;
  TestNginx& operator=(const TestNginx&) = delete;

  // One line of the access log.
  struct Logged {
    std::string connection, requests, request, status, bytes, range;
  };
  // The access log's lines once it has at least `lines` of them (or after
  // a minute): nginx writes a line just after the response went out, so the
  // client may be done a moment before.
  std::vector<Logged> AccessLines(size_t lines) const {
    std::string text = server_->AccessLog();
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) < lines &&
         std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      text = server_->AccessLog();
    }
    std::vector<Logged> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      Logged l;
      std::istringstream words(line);
      words >> l.connection >> l.requests;
      const size_t open = line.find('"'), close = line.find('"', open + 1);
      l.request = line.substr(open + 1, close - open - 1);
      std::istringstream rest(line.substr(close + 1));
      rest >> l.status >> l.bytes;
      const size_t rangeOpen = line.find('"', close + 1), rangeClose = line.rfind('"');
      if (rangeOpen != std::string::npos && rangeClose > rangeOpen)
        l.range = line.substr(rangeOpen + 1, rangeClose - rangeOpen - 1);
      out.push_back(l);
    }
    return out;
  }

  GameTools::NginxServer* operator->() const { return server_.get(); }
  GameTools::NginxServer& operator*() const { return *server_; }

private:
  std::filesystem::path folder_;
  std::unique_ptr<GameTools::NginxServer> server_;
};
