// The download manager end to end against a real nginx on loopback: large
// files split into ranges, workers started and retired, redirects, and
// compressed bodies decoded in place.
#include "HttpGetSupport.h"
#include "TestNginx.h"
#include "tests/TestPaths.h"

#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "VeRiduvuv/HostNameCache.h"
#include "VeRiduvuv/NameResolver.h"
#include "tools/httpserver/ScriptedHttpServer.h"

#include <boost/asio/post.hpp>

#include <cstdio>
#include <thread>

namespace {

using httpget::ReadFile;
using httpget::WriteFile;
namespace fs = std::filesystem;
using boost::asio::ip::tcp;

constexpr const char* kKeepAlive = "add_header Keep-Alive \"timeout=15, max=100\" always;";

class DownloadManagerNginx : public httpget::ClientTest {
protected:
  void TearDown() override {
    SetNameResolverFactory(nullptr);
    httpget::ClientTest::TearDown();
  }
  void StartNginx(const std::string& serverDirectives = kKeepAlive, const std::string& httpDirectives = "") {
    nginx_->Stop();
    fs::remove(nginx_->Folder() / "access.log");
    ASSERT_TRUE(nginx_->Start(serverDirectives, httpDirectives)) << nginx_->Error();
  }
  TestNginx nginx_;
};

TEST_F(DownloadManagerNginx, LargeFileArrivesAsItsFirstPartAndFourRanges) {
  constexpr int64_t kSize = 10 << 20;
  const std::string body = httpget::Pattern(kSize, 10);
  WriteFile(nginx_->Root() / "big" / "ten.mpk", body);
  struct Case {
    const char* what;
    std::string directives;
    size_t ranges; // 206 answers
  };
  const Case cases[] = {
      {"a server that takes ranges", kKeepAlive, 4},
      // nginx then sends no Accept-Ranges: the file goes on as one download.
      {"a server without ranges", std::string(kKeepAlive) + "max_ranges 0;", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartNginx(c.directives);
    fs::remove(Sys("dl/ten.mpk"));
    download::Manager manager;
    EXPECT_EQ(0, manager.Get(nginx_->Url("/big/ten.mpk"), Target("dl\\ten.mpk")));
    EXPECT_TRUE(ReadFile(Sys("dl/ten.mpk")) == body);
    const auto log = nginx_.AccessLines(1 + c.ranges);
    ASSERT_EQ(1 + c.ranges, log.size());
    EXPECT_EQ("GET /big/ten.mpk HTTP/1.1", log[0].request);
    EXPECT_EQ("200", log[0].status);
    if (c.ranges == 0)
      continue;
    // The ranges follow on one another from where the first answer was cut,
    // evenly, the last taking the remainder.
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (size_t i = 1; i < log.size(); ++i) {
      EXPECT_EQ("206", log[i].status);
      int64_t a = 0, b = 0;
      ASSERT_EQ(2, std::sscanf(log[i].range.c_str(), "bytes=%lld-%lld", reinterpret_cast<long long*>(&a),
                               reinterpret_cast<long long*>(&b)))
          << log[i].range;
      ranges.emplace_back(a, b);
    }
    std::sort(ranges.begin(), ranges.end());
    const int64_t start = ranges[0].first, chunk = (kSize - start) / 4;
    EXPECT_LT(start, 3 << 20);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(start + int64_t(i) * chunk, ranges[i].first);
      EXPECT_EQ(i == 3 ? kSize - 1 : start + int64_t(i + 1) * chunk - 1, ranges[i].second);
    }
    EXPECT_EQ(0u, manager->OutstandingRequests());
  }
}

TEST_F(DownloadManagerNginx, OneWorkerRunsRequestsInTurn) {
  StartNginx();
  for (const char* name : {"a", "b", "c"})
    WriteFile(nginx_->Root() / (std::string(name) + ".mpk"), std::string(100000, name[0]));
  HttpClientSetting s;
  s.maxWorkers = 1;
  // Made before the manager: it may signal them until it has stopped.
  WaitObject waits[3] = {WaitObject(false), WaitObject(false), WaitObject(false)};
  download::Manager manager(s);
  const char* names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i)
    manager->DownloadFile(nginx_->Url(std::string("/") + names[i] + ".mpk").c_str(),
                          Target(std::string("one\\") + names[i] + ".mpk").c_str(), &waits[i]);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(waits[i].Wait(30000));
    EXPECT_EQ(0, waits[i].Result());
    EXPECT_EQ(std::string(100000, names[i][0]), ReadFile(Sys(std::string("one/") + names[i] + ".mpk")));
  }
  EXPECT_EQ(1, manager->WorkersEverStarted());
  // One after the other, on the one kept-alive connection.
  const auto log = nginx_.AccessLines(3);
  ASSERT_EQ(3u, log.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string("GET /") + names[i] + ".mpk HTTP/1.1", log[i].request);
    EXPECT_EQ(log[0].connection, log[i].connection);
  }
}

TEST_F(DownloadManagerNginx, IdleWorkersRetireAfterTwoSecondsOnePerPass) {
  StartNginx();
  for (int i = 0; i < 6; ++i)
    WriteFile(nginx_->Root() / ("w" + std::to_string(i) + ".mpk"), std::string(1000, 'w'));
  std::atomic<uint32_t> now{100000};
  HttpDownloadMgr::Options options;
  options.startThread = false; // the test makes the manager's passes
  options.clock = [&now] { return now.load(); };
  HttpClientSetting s;
  s.maxWorkers = 3;
  // Made before the manager: it may signal them until it has stopped.
  std::vector<std::unique_ptr<WaitObject>> waits;
  download::Manager manager(s, 5000, options);
  for (int i = 0; i < 6; ++i) {
    waits.push_back(std::make_unique<WaitObject>(true));
    manager->DownloadFile(nginx_->Url("/w" + std::to_string(i) + ".mpk").c_str(),
                          Target("w\\" + std::to_string(i) + ".mpk").c_str(), waits.back().get());
  }
  // Passes until every request has ended; the clock stands still, so no
  // worker may retire meanwhile.
  auto allDone = [&] {
    for (auto& w : waits)
      if (!w->Wait(0))
        return false;
    return true;
  };
  for (int i = 0; i < 200000 && !allDone(); ++i) {
    manager->Pass(false);
    if (i % 64 == 0)
      std::this_thread::yield();
  }
  ASSERT_TRUE(allDone());
  for (auto& w : waits)
    EXPECT_EQ(0, w->Result());
  const int32_t started = manager->StartedWorkers();
  EXPECT_GE(started, 1);
  EXPECT_LE(manager->WorkersEverStarted(), 3);
  // Idle, but for no more than 2 s: every worker stays.
  now += 2000;
  for (int i = 0; i < 100; ++i)
    manager->Pass(false);
  EXPECT_EQ(started, manager->StartedWorkers());
  // Past 2 s: one per pass (a pass that finds every worker polling at once
  // counts as a full load and starts the 2 s again).
  now += 1;
  for (int i = 0; i < 10000 && manager->StartedWorkers() > 0; ++i) {
    const int32_t before = manager->StartedWorkers();
    manager->Pass(false);
    const int32_t after = manager->StartedWorkers();
    EXPECT_LE(before - after, 1);
    if (after == before)
      now += 2001;
  }
  EXPECT_EQ(0, manager->StartedWorkers());
  // The retired workers' threads end and are dropped.
  for (int i = 0; i < 20000 && manager->RetiredWorkers() > 0; ++i) {
    manager->Pass(false);
    std::this_thread::yield();
  }
  EXPECT_EQ(0u, manager->RetiredWorkers());
}

// The manager and its workers sleep while there is nothing to do: an idle
// second costs a few wake-ups, with idle workers waiting for retirement and
// after it, and a request queued to a sleeping worker is still taken.
TEST_F(DownloadManagerNginx, AnIdleManagerSleepsUntilWorkOrRetirementIsDue) {
  StartNginx();
  WriteFile(nginx_->Root() / "s.mpk", std::string(1000, 's'));
  std::atomic<uint32_t> now{100000};
  HttpDownloadMgr::Options options;
  options.clock = [&now] { return now.load(); };
  download::Manager manager(HttpClientSetting(), 5000, options);
  const auto wakeupsInASecond = [&] {
    const uint64_t before = manager->Wakeups();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return manager->Wakeups() - before;
  };
  EXPECT_LE(wakeupsInASecond(), 2u) << "nothing started yet";
  for (const char* target : {"s\\1.mpk", "s\\2.mpk"}) {
    EXPECT_EQ(0, manager.Get(nginx_->Url("/s.mpk"), Target(target)));
    ASSERT_TRUE(manager.WorkersIdle());
    ASSERT_GE(manager->StartedWorkers(), 1);
    // The second request reaches a worker that sleeps without a deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_LE(wakeupsInASecond(), 5u) << "idle workers, retirement not yet due";
  now += 2001;
  for (int i = 0; i < 400 && (manager->StartedWorkers() > 0 || manager->RetiredWorkers() > 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(0, manager->StartedWorkers());
  EXPECT_EQ(0u, manager->RetiredWorkers());
  EXPECT_LE(wakeupsInASecond(), 2u) << "every worker retired";
}

// Answers every name with 127.0.0.1 and counts the look-ups.
class LoopbackResolver : public NameResolver {
public:
  LoopbackResolver(boost::asio::io_context& io, std::atomic<int>& calls) : io_(io), calls_(calls) {}
  void AsyncResolve(const std::string&, const std::string& portText, Handler handler) override {
    ++calls_;
    Endpoints found{
        tcp::endpoint(boost::asio::ip::address_v4::loopback(), static_cast<unsigned short>(std::stoi(portText)))};
    boost::asio::post(io_, [handler, found] { handler({}, found); });
  }
  void Cancel() override {}

private:
  boost::asio::io_context& io_;
  std::atomic<int>& calls_;
};

TEST_F(DownloadManagerNginx, RedirectsAreFollowedOnlyToHttp) {
  GameTools::ScriptedHttpServer other;
  ASSERT_TRUE(other.Start([](GameTools::ScriptedConnection& c) {
    for (std::string request; !(request = c.ReadRequest()).empty();)
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nKeep-Alive: timeout=15, max=100\r\n\r\nworld");
  }));
  WriteFile(nginx_->Root() / "x" / "y.mpk", "hello");
  StartNginx(std::string(kKeepAlive) + "location = /abs { return 302 http://127.0.0.1:$server_port/x/y.mpk; }\n" +
             "location = /loop { return 302 /loop; }\n" + "location = /away { return 302 " + other.Url("/x/z.mpk") +
             "; }\n" + "location = /ftp { return 302 ftp://127.0.0.1/x/y.mpk; }\n" +
             "location = /file { return 302 file:///etc/hostname; }\n");
  std::atomic<int> resolves{0};
  SetNameResolverFactory([&](boost::asio::io_context& io) { return std::make_shared<LoopbackResolver>(io, resolves); });
  // A name of this run only: the process's host-name cache outlives a test.
  const std::string host = "redirect-" + std::to_string(nginx_->Port()) + ".test";
  auto url = [&](const char* path) { return "http://" + host + ":" + std::to_string(nginx_->Port()) + path; };
  struct Case {
    const char* what;
    std::string url;
    std::string trace;
    int resolves;
    std::string file;
  };
  const std::string follow = "2/13 2/20 2/18 2/13";
  const Case cases[] = {
      {"absolute address: a new look-up, the whole file", url("/abs"), follow + " 2/15(5) 2/17(5) 0/0", 2, "hello"},
      {"a loop ends after maxRedirects + 1 redirects", url("/loop"),
       follow + " 2/20 2/18 2/13 2/20 2/18 2/13 2/20 2/18 2/13 2/20 1/6", 5, ""},
      {"another port: a connection of its own", url("/away"), follow + " 2/15(5) 2/17(5) 0/0", 2, "world"},
      {"ftp is not followed", url("/ftp"), "2/13 2/20 1/5", 1, ""},
      {"file is not followed", url("/file"), "2/13 2/20 1/5", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resolves = 0;
    ConnectPool::Instance().Clear();
    fs::remove(Sys("r.mpk"));
    HostNameCache::Instance().Insert(host, tcp::endpoint(boost::asio::ip::make_address("127.0.0.9"), 1));
    httpget::Run run;
    // The cached address refuses: one look-up before the first request.
    EXPECT_EQ(c.trace, run.Get(c.url, Target("r.mpk")));
    EXPECT_EQ(c.resolves, resolves.load());
    EXPECT_EQ(c.file, ReadFile(Sys("r.mpk")));
    if (c.file.empty()) {
      EXPECT_FALSE(fs::exists(Sys("r.mpk")));
    }
    if (c.file == "world") {
      // The redirect to the other port left its connection pooled under
      // that port, and nothing under nginx's; the next request to the other
      // port goes out on it.
      EXPECT_EQ(1u, ConnectPool::Instance().Count("127.0.0.1", std::to_string(other.Port())));
      EXPECT_EQ(0u, ConnectPool::Instance().Count("127.0.0.1", std::to_string(nginx_->Port())));
      httpget::Run again;
      EXPECT_EQ("2/13 2/15(5) 2/17(5) 0/0", again.Get(other.Url("/x/z.mpk"), Target("z.mpk")));
      EXPECT_EQ(1, other.Connections());
    }
  }
  const auto log = nginx_.AccessLines(10);
  EXPECT_EQ(5, std::count_if(log.begin(), log.end(), [](const auto& l) { return l.request == "GET /loop HTTP/1.1"; }));
}

TEST_F(DownloadManagerNginx, CompressedBodiesAreDecodedInPlace) {
  // Text that compresses well, large enough for several chunks.
  std::string text;
  for (int i = 0; text.size() < 400000; ++i)
    text += "line " + std::to_string(i) + " of the game data file\n";
  WriteFile(nginx_->Root() / "gz" / "data.txt", text);
  // gzip_static: a file made by gzip, whose header holds the file's name.
  WriteFile(nginx_->Root() / "st" / "s.mpk", text);
  ASSERT_EQ(0, Os::RunProgram({"gzip", "-f", (nginx_->Root() / "st" / "s.mpk").string()}));
  WriteFile(nginx_->Root() / "st" / "s.mpk", "not the compressed one");
  std::string corrupt = ReadFile(nginx_->Root() / "st" / "s.mpk.gz");
  corrupt[corrupt.size() / 2] ^= 0x55;
  WriteFile(nginx_->Root() / "st" / "bad.mpk.gz", corrupt);
  WriteFile(nginx_->Root() / "st" / "bad.mpk", "not the compressed one");
  StartNginx(std::string(kKeepAlive) + "location /gz/ { gzip on; gzip_min_length 1; gzip_types *; }\n" +
             "location /st/ { gzip_static on; }\n");
  struct Case {
    const char* what;
    std::string path;
    int32_t result;
    std::string file;
    bool pooled; // the connection was used again
  };
  const Case cases[] = {
      {"gzip on: chunked on a kept-alive connection", "/gz/data.txt", 0, text, true},
      {"gzip_static", "/st/s.mpk", 0, text, true},
      {"a corrupt body stays as received", "/st/bad.mpk", 12, corrupt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A wait for the server's close would end in the body's time-out long
    // before the manager's own wait.
    HttpDownloadMgr::Options options;
    options.stageTimeoutStage = HttpClient::kStageBody;
    download::Manager manager(HttpClientSetting(), 2000, options);
    EXPECT_EQ(c.result, manager.Get(nginx_->Url(c.path), Target("gz\\out.mpk"), 20000));
    EXPECT_TRUE(ReadFile(Sys("gz/out.mpk")) == c.file);
    EXPECT_FALSE(fs::exists(Sys("gz/out.mpk.decoding")));
    ASSERT_TRUE(manager.WorkersIdle());
    EXPECT_EQ(c.pooled ? 1u : 0u, manager.pool.Count("127.0.0.1", std::to_string(nginx_->Port())));
  }
}

TEST_F(DownloadManagerNginx, ToolDownloadsThroughTheManager) {
  const std::string body = httpget::Pattern(1 << 20, 8);
  WriteFile(nginx_->Root() / "t.mpk", body);
  StartNginx();
  const std::string out = (nginx_->Folder() / "httpget.out").string();
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string path;
    int exit;
    const char* meaning;
    size_t requests;
  };
  const Case cases[] = {
      {"split at 512 KiB into 3 ranges", {"--threshold", "524288", "--ranges", "3"}, "/t.mpk", 0, "done", 4},
      {"no split", {"--no-split", "--threshold", "524288", "--limit", "0", "--retries", "1"}, "/t.mpk", 0, "done", 1},
      {"missing", {}, "/none.mpk", 4, "file not found (404)", 1},
      {"bad option", {"--ranges"}, "/t.mpk", 64, "", 0},
      {"bad number", {"--limit", "x"}, "/t.mpk", 64, "", 0},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = Sys("tool/t.mpk").string();
    fs::remove(target);
    fs::remove(out);
    std::vector<std::string> args = {HTTPGET_PROGRAM, nginx_->Url(c.path), target};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(c.exit, Os::RunProgram(args, out));
    if (c.exit != 64) {
      EXPECT_EQ("result " + std::to_string(c.exit) + " (" + c.meaning + ")\n", ReadFile(out));
    }
    if (c.exit == 0) {
      EXPECT_TRUE(ReadFile(target) == body);
    }
    seen += c.requests;
    EXPECT_EQ(seen, nginx_.AccessLines(seen).size());
  }
}

} // namespace
