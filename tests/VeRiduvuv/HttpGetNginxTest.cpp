// The HTTP client against a real nginx on loopback.
#include "HttpGetSupport.h"
#include "TestNginx.h"
#include "tests/TestPaths.h"

#include "Platform/Os/ChildProcess.h"

#include <algorithm>
#include <sstream>
#include <thread>

namespace {

using httpget::ReadFile;
using httpget::WriteFile;
namespace fs = std::filesystem;

// With "always", nginx adds the header to error answers too; without it a 404 would go out bare,
// and the drained-error-body case below could not keep its connection.
constexpr const char* kKeepAliveHeader = "add_header Keep-Alive \"timeout=15, max=100\" always;";

class HttpGetNginx : public httpget::ClientTest {
protected:
  // The five bytes of "hello" written here are the 5 in the traces and sizes below. The base class
  // is set up first, before anything of this fixture is touched.
  void SetUp() override {
    httpget::ClientTest::SetUp();
    WriteFile(nginx_->Root() / "x" / "y.mpk", "hello");
  }
  void StartNginx(const std::string& serverDirectives = std::string()) {
    ASSERT_TRUE(nginx_->Start(serverDirectives)) << nginx_->Error();
  }
  std::vector<TestNginx::Logged> AccessLog(size_t lines) const { return nginx_.AccessLines(lines); }

  TestNginx nginx_;
};

TEST_F(HttpGetNginx, SmallFileArrivesWithItsEventsAndNoFurtherRead) {
  StartNginx();
  // A further read would keep Run waiting until the body's time-out.
  httpget::Run run;
  run.client->SetStageTimeoutMs(2000, HttpClient::kStageBody);
  // Each trace entry is kind/detail, with the event's value in parentheses unless it is zero: 13
  // is the start, 15 the file size, 17 bytes received, and 0/0 the successful end.
  EXPECT_EQ("2/13 2/15(5) 2/17(5) 0/0", run.Get(nginx_->Url("/x/y.mpk"), Target("dl\\x\\y.mpk")));
  EXPECT_EQ("FileSize: 5", run.events[1].text);
  EXPECT_EQ("Recv Bytes: 5", run.events[2].text);
  EXPECT_EQ("hello", ReadFile(Sys("dl/x/y.mpk")));
  EXPECT_EQ(5, run.client->FileSize());
  EXPECT_EQ(200, run.client->StatusCode());
  const auto log = AccessLog(1);
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("GET /x/y.mpk HTTP/1.1", log[0].request);
}

TEST_F(HttpGetNginx, LargerFilesArriveByteEqual) {
  StartNginx();
  struct Case {
    const char* name;
    size_t size;
  };
  // The second size, 1048593, is odd, so no buffer of even size divides it and the last read is a
  // partial one.
  for (const Case c : {Case{"200k.mpk", 200 * 1024}, Case{"1m.mpk", 1024 * 1024 + 17}}) {
    SCOPED_TRACE(c.name);
    const std::string body = httpget::Pattern(c.size, static_cast<uint32_t>(c.size));
    WriteFile(nginx_->Root() / c.name, body);
    // An older, longer file of the same name is replaced, not overlaid.
    WriteFile(Sys(c.name), std::string(c.size + 100, 'x'));
    httpget::Run run;
    run.Get(nginx_->Url(std::string("/") + c.name), Target(c.name));
    EXPECT_EQ(0, run.client->ResultCode()) << httpget::Trace(run.events);
    // Compared inside EXPECT_TRUE so that a mismatch does not print a megabyte of body.
    EXPECT_TRUE(ReadFile(Sys(c.name)) == body);
    // The values of the 17 events are increments, not running totals: for 200k.mpk they must add
    // up to 204800.
    int64_t sum = 0;
    for (const auto& e : run.events)
      if (e.kind == kEventInfo && e.detail == 17)
        sum += e.value;
    EXPECT_EQ(static_cast<int64_t>(c.size), sum);
  }
}

TEST_F(HttpGetNginx, MissingFileGives404) {
  StartNginx();
  httpget::Run run;
  // A refused status gives two events, 2/20 for the status and 1/4 for the result. No file size is
  // announced, and the target is not even created.
  EXPECT_EQ("2/13 2/20 1/4", run.Get(nginx_->Url("/x/none.mpk"), Target("none.mpk")));
  EXPECT_FALSE(fs::exists(Sys("none.mpk")));
}

TEST_F(HttpGetNginx, KeepAliveSharesOneConnection) {
  struct Case {
    const char* what;
    std::string directives;
    HttpClientSetting setting;
    std::string earlierPath; // what the first request asks for
    // Checked from both sides: the client's pool must hold a connection afterwards, and nginx must
    // log the same connection number for both requests.
    bool shared;
  };
  HttpClientSetting drain;
  drain.drainErrorBody = true;
  HttpClientSetting noPool;
  noPool.useConnectionPool = false;
  const Case cases[] = {
      {"Keep-Alive header", kKeepAliveHeader, HttpClientSetting(), "/x/y.mpk", true},
      {"no Keep-Alive header", "", HttpClientSetting(), "/x/y.mpk", false},
      {"pool off", kKeepAliveHeader, noPool, "/x/y.mpk", false},
      {"a drained error body keeps the connection", kKeepAliveHeader, drain, "/x/none.mpk", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The server goes down before its log is removed, since a running nginx would go on writing to
    // the deleted file. The pool is emptied because its connections belong to the stopped server.
    nginx_->Stop();
    fs::remove(nginx_->Folder() / "access.log");
    ConnectPool::Instance().Clear();
    StartNginx(c.directives);
    const std::string port = std::to_string(nginx_->Port());
    // This client stays alive while the later one runs, so a shared connection must have reached
    // the pool when the request ended, not when the client was destroyed.
    httpget::Run earlier(c.setting);
    earlier.Get(nginx_->Url(c.earlierPath), Target("b.mpk"));
    httpget::Run later(c.setting);
    EXPECT_EQ("2/13 2/15(5) 2/17(5) 0/0", later.Get(nginx_->Url("/x/y.mpk"), Target("a.mpk")));
    EXPECT_EQ("hello", ReadFile(Sys("a.mpk")));
    // One, not two, when shared: the later request takes the pooled connection and puts the same
    // one back.
    EXPECT_EQ(c.shared ? 1u : 0u, ConnectPool::Instance().Count("127.0.0.1", port));
    const auto log = AccessLog(2);
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(c.shared, log[0].connection == log[1].connection);
  }
}

TEST_F(HttpGetNginx, ToolPrintsEventsAndExitsWithTheDetail) {
  StartNginx();
  const std::string out = (nginx_->Folder() / "httpget.out").string();
  const std::string target = Sys("tool/y.mpk").string();
  EXPECT_EQ(0, Os::RunProgram({HTTPGET_PROGRAM, "--client", nginx_->Url("/x/y.mpk"), target}, out));
  // The failing run gets its own target, so the file of the first run is still intact for the last
  // check.
  EXPECT_EQ(4, Os::RunProgram({HTTPGET_PROGRAM, "--client", nginx_->Url("/x/none.mpk"), target + ".2"}, out));
  EXPECT_EQ(64, Os::RunProgram({HTTPGET_PROGRAM, "--client"}, out));
  // The runs append to one output file. The third, without address and target, exits with 64 and
  // adds no line to it.
  EXPECT_EQ(
      "2 13 0 started: HttpClient Start.\n2 15 5 file size: FileSize: 5\n2 17 5 bytes received: Recv Bytes: 5\n"
      "0 0 0 done\n"
      "2 13 0 started: HttpClient Start.\n2 20 0 status neither 200 nor 206\n1 4 0 file not found (404)\n",
      ReadFile(out));
  EXPECT_EQ("hello", ReadFile(target));
}

} // namespace
