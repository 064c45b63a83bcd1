// The download manager against a scripted server that cuts answers short,
// lies about lengths and ranges, frames chunks badly, redirects to other
// schemes or stays silent. Whatever it does, the request ends with a code,
// its waiter is signalled, nothing past the bytes announced or asked is
// written, and a file beside the download folder stays as it was.
#include "HttpGetSupport.h"

#include "Core/Thread/WaitObject.h"
#include "tools/httpserver/ScriptedHttpServer.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using GameTools::ScriptedConnection;
using GameTools::ScriptedHttpServer;
using httpget::ReadFile;
using httpget::WriteFile;
namespace fs = std::filesystem;

const std::string kKeep = "Keep-Alive: timeout=15, max=100\r\n";

// The range a request asks for; false when it asks for the whole file.
bool RangeOf(const std::string& request, int64_t* first, int64_t* last) {
  const size_t at = request.find("\r\nRange: bytes=");
  long long a = 0, b = 0;
  if (at == std::string::npos || std::sscanf(request.c_str() + at, "\r\nRange: bytes=%lld-%lld", &a, &b) != 2)
    return false;
  *first = a;
  *last = b;
  return true;
}

std::string Partial(const std::string& body, int64_t first, int64_t last) {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) +
         "/" + std::to_string(body.size()) + "\r\nContent-Length: " + std::to_string(last - first + 1) + "\r\n" +
         kKeep + "\r\n" + body.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
}

// A gzip member of the text.
std::string Gzipped(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

class HostileServer : public httpget::ClientTest {
protected:
  void SetUp() override {
    httpget::ClientTest::SetUp();
    WriteFile(Sys("beside.mpk"), "keep");
  }
  void TearDown() override {
    server_.Stop();
    // Nothing reached outside the download folder.
    EXPECT_EQ("keep", ReadFile(Sys("beside.mpk")));
    httpget::ClientTest::TearDown();
  }
  // Every request on every connection is answered by `answer`, which
  // returns false to end the connection (it closes it itself or the
  // server does).
  using Answer = std::function<bool(ScriptedConnection&, const std::string& request)>;
  void Serve(Answer answer) {
    answer_ = std::move(answer);
    ASSERT_TRUE(server_.Start([this](ScriptedConnection& c) {
      for (std::string request; !(request = c.ReadRequest()).empty();)
        if (!answer_(c, request))
          return;
    }));
  }
  // What the requests for `path` asked for, in arrival order.
  std::vector<std::string> RangesAsked(const std::string& path) const {
    std::vector<std::string> out;
    for (const std::string& r : server_.Requests()) {
      const std::string line = "GET " + path + " ";
      if (r.compare(0, line.size(), line) != 0)
        continue;
      int64_t a = 0, b = 0;
      out.push_back(RangeOf(r, &a, &b) ? std::to_string(a) + "-" + std::to_string(b) : "whole");
    }
    return out;
  }
  download::LogCapture Log() { return download::LogCapture(Target("dl.log"), Sys("dl.log")); }

  ScriptedHttpServer server_;
  Answer answer_;
};

// Each byte of the file is the source's or still 0: nothing was written at a
// wrong place.
::testing::AssertionResult NoWrongByte(const std::string& file, const std::string& source) {
  if (file.size() > source.size())
    return ::testing::AssertionFailure() << "file of " << file.size() << " bytes, source " << source.size();
  for (size_t i = 0; i < file.size(); ++i)
    if (file[i] != source[i] && file[i] != 0)
      return ::testing::AssertionFailure() << "wrong byte at " << i;
  return ::testing::AssertionSuccess();
}

TEST_F(HostileServer, SplitContinuesWhereTheFirstAnswerStopped) {
  const std::string body = httpget::Pattern(1000, 9);
  std::mutex lock;
  int64_t delivered = 100, badAt = -1;
  std::string bad; // how the range at badAt is answered
  Serve([&](ScriptedConnection& c, const std::string& request) {
    std::lock_guard<std::mutex> guard(lock);
    int64_t a = 0, b = 0;
    if (!RangeOf(request, &a, &b)) {
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nAccept-Ranges: bytes\r\n" + kKeep + "\r\n" +
             body.substr(0, static_cast<size_t>(delivered)));
      return true; // the client closes this one after the first bytes
    }
    if (a != badAt)
      return c.Send(Partial(body, a, b));
    if (bad == "404")
      return c.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n" + kKeep + "\r\n");
    if (bad == "200")
      return c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n" + kKeep + "\r\n" + body);
    if (bad == "another version") // the file changed on the server meanwhile
      return c.Send(Partial(httpget::Pattern(2000, 4), a, b));
    // 206, but for bytes elsewhere.
    return c.Send(Partial(body, 0, b - a));
  });
  struct Case {
    const char* what;
    int64_t delivered, badAt;
    std::string bad;
    int32_t result;
    std::vector<std::string> ranges; // asked after the whole file, in any order
    const char* logLine;
  };
  const Case cases[] = {
      {"100 bytes delivered", 100, -1, "", 0, {"100-324", "325-549", "550-774", "775-999"}, "用多任务下载此文件"},
      {"103 bytes delivered", 103, -1, "", 0, {"103-326", "327-550", "551-774", "775-999"}, "用多任务下载此文件"},
      {"404 on range 3", 100, 550, "404", 4, {}, "404 File Not Found."},
      {"206 for bytes elsewhere", 100, 325, "206", 7, {}, "HTTP Range Refused: 206 bytes 0-224/1000"},
      {"200 to a range", 100, 325, "200", 7, {}, "HTTP Range Refused: 200"},
      {"a range of another size of the file",
       100,
       550,
       "another version",
       7,
       {},
       "HTTP Range Refused: 206 bytes 550-774/2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> guard(lock);
      delivered = c.delivered;
      badAt = c.badAt;
      bad = c.bad;
    }
    // A path of its own: the server may still record a range of the case
    // before, which was stopped after the request went out.
    const std::string path = "/s" + std::to_string(&c - cases) + ".mpk";
    fs::remove(Sys("dl/s.mpk"));
    HttpClientSetting s;
    s.splitThreshold = 512;
    download::LogCapture log = Log();
    {
      download::Manager manager(s);
      EXPECT_EQ(c.result, manager.Get(server_.Url(path), Target("dl\\s.mpk")));
    }
    EXPECT_NE(std::string::npos, log.Text().find(c.logLine)) << log.Text();
    const std::string file = ReadFile(Sys("dl/s.mpk"));
    EXPECT_EQ(1000u, file.size());
    EXPECT_TRUE(NoWrongByte(file, body));
    auto asked = RangesAsked(path);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ("whole", asked[0]);
    if (c.result == 0) {
      EXPECT_TRUE(file == body);
      asked.erase(asked.begin());
      std::sort(asked.begin(), asked.end());
      EXPECT_EQ(c.ranges, asked);
    }
  }
  // The server's threads read what this test keeps: they end first.
  server_.Stop();
}

TEST_F(HostileServer, CutBodyIsResumedFromWhereItStopped) {
  const std::string body = httpget::Pattern(1 << 20, 5);
  std::mutex lock;
  bool serveRanges = true;
  std::atomic<int64_t> rangeBytes{0};
  Serve([&](ScriptedConnection& c, const std::string& request) {
    int64_t a = 0, b = 0;
    if (!RangeOf(request, &a, &b)) {
      // The answer promises the whole file and stops at byte 400,000.
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 400000));
      c.Close();
      return false;
    }
    std::lock_guard<std::mutex> guard(lock);
    if (!serveRanges)
      return c.Send("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n" + kKeep + "\r\n");
    rangeBytes += b - a + 1;
    return c.Send(Partial(body, a, b));
  });
  struct Case {
    const char* what;
    bool serveRanges;
    int32_t result;
    const char* logLine;
  };
  const Case cases[] = {
      {"the rest arrives by range", true, 0, "Body cut short, resumed from byte 400000"},
      {"a server that cannot serve the range", false, 7, "HTTP UnKnown StatusCode: 416"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> guard(lock);
      serveRanges = c.serveRanges;
    }
    rangeBytes = 0;
    const std::string path = "/big" + std::to_string(&c - cases) + ".mpk";
    download::LogCapture log = Log();
    {
      download::Manager manager;
      EXPECT_EQ(c.result, manager.Get(server_.Url(path), Target("dl\\big.mpk")));
    }
    EXPECT_NE(std::string::npos, log.Text().find(c.logLine)) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("Body cut short at 400000 of 1048576"));
    const std::string file = ReadFile(Sys("dl/big.mpk"));
    EXPECT_EQ(body.size(), file.size()); // sized to what was announced, no more
    EXPECT_TRUE(NoWrongByte(file, body));
    EXPECT_TRUE(file.substr(0, 400000) == body.substr(0, 400000));
    const auto asked = RangesAsked(path);
    ASSERT_GT(asked.size(), 1u);
    EXPECT_EQ("whole", asked[0]);
    EXPECT_EQ("400000-1048575", asked[1]);
    if (c.result == 0) {
      EXPECT_TRUE(file == body);
      // No byte below 400,000 was asked for again.
      EXPECT_EQ(1048576 - 400000, rangeBytes.load());
      EXPECT_EQ(2u, asked.size());
    }
  }
  // The server's threads read what this test keeps: they end first.
  server_.Stop();
}

TEST_F(HostileServer, BodiesEndingAtTheCloseOrInChunks) {
  const std::string a = httpget::Pattern(0x1a, 1), b = httpget::Pattern(0x10, 2);
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" + kKeep + "\r\n";
  struct Case {
    const char* what;
    std::string answer;
    bool close; // the server closes after the answer (else stays silent)
    int32_t result;
    std::string file;
    bool pooled;
    const char* logLine;
    std::string later = {}; // sent 50 ms after the answer, before any close
  };
  const std::string text = std::string(5000, 'g') + "zip";
  // A body without a length ends at the close, whatever the version and
  // the Connection header say: every byte is kept.
  const std::string big = httpget::Pattern(10240, 3);
  const std::string head11 = "HTTP/1.1 200 OK\r\n";
  const std::string packed = Gzipped(text);
  const Case cases[] = {
      {"more bytes than announced: only those kept", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n" + kKeep + "\r\n" + a,
       false, 0, a.substr(0, 5), false, " ** Body longer than announced."},
      {"Content-Encoding in other letters is decoded",
       "HTTP/1.1 200 OK\r\nContent-Encoding: GZip\r\nContent-Length: " + std::to_string(packed.size()) + "\r\n" +
           kKeep + "\r\n" + packed,
       false, 0, text, true, "TaskFinish: Err: 0"},
      {"HTTP/1.0 until the close", "HTTP/1.0 200 OK\r\n\r\n" + a + b, true, 0, a + b, false,
       "RecvMsgBodyUntilEof: Finish"},
      {"HTTP/1.0 with a length: no more than announced",
       "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n" + a, true, 0, a.substr(0, 5), false,
       "RecvHeader: WillFinish"},
      {"chunked, kept alive: ends at the last chunk", chunked + "1a\r\n" + a + "\r\n10\r\n" + b + "\r\n0\r\n\r\n",
       false, 0, a + b, true, "RecvMsgBodyHandlerChunked: Finish"},
      {"an extension; data beginning with LF", chunked + "1a;name=value\r\n\n" + a.substr(1) + "\r\n0\r\n\r\n", false,
       0, "\n" + a.substr(1), true, "RecvChunked"},
      {"a chunk size beyond 31 bits", chunked + "2\r\nok\r\nffffffffffffffffff\r\n" + a, false, 12, "ok", false,
       "Chunked Body Malformed."},
      {"a chunk longer than the data before the close", chunked + "1a\r\n" + a.substr(0, 10), true, 9, a.substr(0, 10),
       false, "RecvMsgBodyHandlerChunked: cut short"},
      {"HTTP/1.1 without a length until the close", head11 + "\r\n" + big.substr(0, 493), true, 0, big, false,
       "RecvMsgBodyUntilEof: Finish", big.substr(493)},
      {"HTTP/1.1 with Connection: Close until the close", head11 + "Connection: Close\r\n\r\n" + big.substr(0, 100),
       true, 0, big, false, "RecvMsgBodyUntilEof: Finish", big.substr(100)},
      {"HTTP/1.1 kept alive without a length until the close", head11 + kKeep + "\r\n" + big.substr(0, 1000), true, 0,
       big, false, "RecvMsgBodyUntilEof: Finish", big.substr(1000)},
      {"two lengths that differ: refused", head11 + "Content-Length: 5\r\nContent-Length: 10\r\n" + kKeep + "\r\n" + a,
       false, 12, "", false, "Content-Length Conflicting: 5, 10"},
      {"the same length twice", head11 + "Content-Length: 5\r\nContent-Length: 5\r\n" + kKeep + "\r\n" + a.substr(0, 5),
       false, 0, a.substr(0, 5), true, "RecvHeader: WillFinish"},
  };
  std::mutex lock;
  const Case* now = nullptr;
  Serve([&](ScriptedConnection& c, const std::string&) {
    const Case* current;
    {
      std::lock_guard<std::mutex> guard(lock);
      current = now;
    }
    c.Send(current->answer);
    if (!current->later.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      c.Send(current->later);
    }
    if (current->close)
      c.Close();
    return !current->close;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> guard(lock);
      now = &c;
    }
    download::LogCapture log = Log();
    // A body that is not seen to end would run into this short time-out
    // (the body's only: the other stages wait for a slow machine).
    HttpDownloadMgr::Options options;
    options.stageTimeoutStage = HttpClient::kStageBody;
    download::Manager manager(HttpClientSetting(), 2000, options);
    EXPECT_EQ(c.result, manager.Get(server_.Url("/b.mpk"), Target("dl\\b.mpk"), 20000));
    EXPECT_TRUE(ReadFile(Sys("dl/b.mpk")) == c.file);
    ASSERT_TRUE(manager.WorkersIdle());
    EXPECT_EQ(c.pooled ? 1u : 0u, manager.pool.Count("127.0.0.1", std::to_string(server_.Port())));
    EXPECT_NE(std::string::npos, log.Text().find(c.logLine)) << log.Text();
  }
  // The server's threads read what this test keeps: they end first.
  server_.Stop();
}

TEST_F(HostileServer, RedirectsElsewhereAndClimbingTargetsOpenNothing) {
  const std::string beside = Target("beside.mpk");
  std::mutex lock;
  std::string location;
  Serve([&](ScriptedConnection& c, const std::string& request) {
    if (request.rfind("GET /y.mpk ", 0) == 0)
      return c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n" + kKeep + "\r\nok");
    std::lock_guard<std::mutex> guard(lock);
    return c.Send("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n" + kKeep + "\r\n");
  });
  struct Case {
    std::string location;
    int32_t result;
  };
  const Case cases[] = {
      {"file://" + Sys("beside.mpk").string(), 5},
      {"https://127.0.0.1:" + std::to_string(server_.Port()) + "/x.mpk", 5},
      {"ftp://127.0.0.1/beside.mpk", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    {
      std::lock_guard<std::mutex> guard(lock);
      location = c.location;
    }
    download::LogCapture log = Log();
    download::Manager manager;
    EXPECT_EQ(c.result, manager.Get(server_.Url("/r.mpk"), Target("dl\\r.mpk")));
    EXPECT_NE(std::string::npos, log.Text().find("302 URL Redirect Failed: " + c.location)) << log.Text();
    EXPECT_FALSE(fs::exists(Sys("dl/r.mpk")));
  }
  {
    // An absolute address with a fragment: the fragment names a place in a
    // page and is never asked for.
    {
      std::lock_guard<std::mutex> guard(lock);
      location = server_.Url("/y.mpk#part");
    }
    download::Manager manager;
    EXPECT_EQ(0, manager.Get(server_.Url("/r.mpk"), Target("dl\\r.mpk")));
    EXPECT_EQ("ok", ReadFile(Sys("dl/r.mpk")));
    const auto requests = server_.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(0u, requests.back().rfind("GET /y.mpk HTTP/1.1\r\n", 0)) << requests.back();
  }
  // A target that climbs out of its folder: refused before any request.
  const size_t before = server_.Requests().size();
  download::LogCapture log = Log();
  download::Manager manager;
  EXPECT_EQ(10, manager.Get(server_.Url("/r.mpk"), Target("dl\\..\\..\\x.mpk")));
  EXPECT_NE(std::string::npos, log.Text().find(" DownloadFile: Save File Name: ")) << log.Text();
  EXPECT_EQ(before, server_.Requests().size());
  EXPECT_FALSE(fs::exists(Sys("dl/../../x.mpk")));
  (void)beside;
  // The server's threads read what this test keeps: they end first.
  server_.Stop();
}

TEST_F(HostileServer, TimeOutsAreRetriedThenFail) {
  Serve([](ScriptedConnection& c, const std::string&) {
    c.StaySilent();
    return false;
  });
  struct Case {
    int32_t maxRetries;
    size_t requests;
  };
  for (const Case c : {Case{3, 4}, Case{0, 1}}) {
    SCOPED_TRACE(c.maxRetries);
    const size_t before = server_.Requests().size();
    HttpClientSetting s;
    s.maxRetries = c.maxRetries;
    download::LogCapture log = Log();
    // Only the answer's wait is short: a connect or send that a slow machine
    // holds up does not time out and skip a request.
    HttpDownloadMgr::Options options;
    options.stageTimeoutStage = HttpClient::kStageHeader;
    download::Manager manager(s, 150, options);
    EXPECT_EQ(8, manager.Get(server_.Url("/t.mpk"), Target("dl\\t.mpk")));
    // The server's threads record a request after the client has sent it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); // ends a hang only
    while (server_.Requests().size() - before < c.requests && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(c.requests, server_.Requests().size() - before);
    EXPECT_NE(std::string::npos, log.Text().find("超时失败,已重试(" + std::to_string(c.maxRetries) + "/" +
                                                 std::to_string(c.maxRetries) + ")次,取消下载"));
  }
}

TEST_F(HostileServer, WaiterKeepsAWordAlreadySetAndIsSignalled) {
  Serve([](ScriptedConnection& c, const std::string&) {
    return c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n" + kKeep + "\r\nok");
  });
  // Made before the manager: it may signal it until it has stopped.
  WaitObject wait(false);
  download::Manager manager;
  wait.SetResult(5);
  manager->DownloadFile(server_.Url("/w.mpk").c_str(), Target("dl\\w.mpk").c_str(), &wait);
  ASSERT_TRUE(wait.Wait(30000));
  EXPECT_EQ(5, wait.Result());
  EXPECT_EQ("ok", ReadFile(Sys("dl/w.mpk")));
  // Without a WaitObject the manager makes its own and still downloads.
  manager->DownloadFile(server_.Url("/w.mpk").c_str(), Target("dl\\w2.mpk").c_str(), nullptr);
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       ReadFile(Sys("dl/w2.mpk")) != "ok" && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ("ok", ReadFile(Sys("dl/w2.mpk")));
}

TEST_F(HostileServer, StopSignalsEveryRequestAndJoinsQuickly) {
  WaitObject asked(true);
  Serve([&](ScriptedConnection& c, const std::string&) {
    asked.Set();
    c.StaySilent();
    return false;
  });
  HttpClientSetting s;
  s.maxWorkers = 1;
  // Made before the manager: it may signal them until it has stopped.
  WaitObject waits[3] = {WaitObject(false), WaitObject(false), WaitObject(false)};
  download::Manager manager(s, 60000); // no time-out would end the silence
  for (int i = 0; i < 3; ++i)
    manager->DownloadFile(server_.Url("/q" + std::to_string(i) + ".mpk").c_str(),
                          Target("dl\\q" + std::to_string(i) + ".mpk").c_str(), &waits[i]);
  ASSERT_TRUE(asked.Wait(30000));
  const auto start = std::chrono::steady_clock::now();
  manager->Stop();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(1));
  for (auto& w : waits) {
    ASSERT_TRUE(w.Wait(0));
    EXPECT_EQ(19, w.Result());
  }
  EXPECT_EQ(0, manager->StartedWorkers());
  EXPECT_EQ(0u, manager->RetiredWorkers());
  // Afterwards nothing is queued, nothing deleted, and the caller hears.
  WriteFile(Sys("dl/late.mpk"), "old");
  WaitObject late(false);
  EXPECT_EQ(0, manager->DownloadFile(server_.Url("/late.mpk").c_str(), Target("dl\\late.mpk").c_str(), &late));
  EXPECT_FALSE(manager->HasTask());
  ASSERT_TRUE(late.Wait(0));
  EXPECT_EQ(19, late.Result());
  EXPECT_EQ("old", ReadFile(Sys("dl/late.mpk")));
  EXPECT_EQ(1u, server_.Requests().size());
  // The server's threads read what this test keeps: they end first.
  server_.Stop();
}

} // namespace
