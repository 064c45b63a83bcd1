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
#include <filesystem>
#include <memory>
#include <string>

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

  GameTools::NginxServer* operator->() const { return server_.get(); }
  GameTools::NginxServer& operator*() const { return *server_; }

private:
  std::filesystem::path folder_;
  std::unique_ptr<GameTools::NginxServer> server_;
};
