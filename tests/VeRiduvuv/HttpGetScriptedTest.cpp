// The HTTP client against a scripted server that records the raw request,
// stays silent, lies, closes or resets at a chosen byte, and against a
// name-resolution seam that answers for hosts no name service knows.
#include "HttpGetSupport.h"

#include "Core/Thread/WaitObject.h"
#include "Platform/Os/TextCodec.h"
#include "VeRiduvuv/HostNameCache.h"
#include "VeRiduvuv/NameResolver.h"
#include "tools/httpserver/ScriptedHttpServer.h"

#include <boost/asio/post.hpp>

#include <sys/resource.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace {

using boost::asio::ip::tcp;
using GameTools::ScriptedConnection;
using GameTools::ScriptedHttpServer;
using httpget::ReadFile;
namespace fs = std::filesystem;

// The client appends this to the configured agent: "Mozilla/4.0.0" goes out with the whole suffix
// behind it in one User-Agent line.
const std::string kUserAgentSuffix =
    " (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

// Each line in extra must bring its own CRLF, because the empty line that ends the head follows
// directly. Response("ok") announces Content-Length: 2.
std::string Response(const std::string& body, const std::string& extra = std::string()) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

class HttpGetScripted : public httpget::ClientTest {
protected:
  // The resolver factory is global, and one test installs a lambda that refers to its own locals;
  // left in place, the client of a later test would reach for variables that are gone.
  void TearDown() override {
    server_.Stop();
    SetNameResolverFactory(nullptr);
    httpget::ClientTest::TearDown();
  }
  ScriptedHttpServer server_;
};

TEST_F(HttpGetScripted, RequestGoesOutInItsOrder) {
  // The caller's path is GBK, but the request line must carry it as percent-encoded UTF-8 in
  // lower-case hex: the two characters become %e6%b8%b8 and %e6%88%8f.
  const std::string chinese = Os::GbkFromUtf8(reinterpret_cast<const char*>(u8"游戏"));
  struct Case {
    const char* what;
    std::string path;     // as the caller writes it
    std::string sentPath; // on the request line
    bool pool;
    std::string referer, extra;
    bool range;
    // The client's own headers are expected in alphabetical order and the caller's extra ones
    // after them. The whole request is compared as one string, so a line added, lost or moved
    // fails the case.
    std::vector<std::string> lines; // between the request line and the empty line
  };
  // PORT is a placeholder: the server's port is known only once it has started, so it is filled in
  // when the expected request is put together.
  const std::string host = "Host: 127.0.0.1:PORT";
  const std::string agent = "User-Agent: Mozilla/4.0.0" + kUserAgentSuffix;
  const Case cases[] = {
      {"defaults of the game",
       "/res/1.mpk?7",
       "/res/1.mpk?7",
       true,
       "http://res.example/",
       "",
       false,
       {"Accept: */*", "Accept-Encoding: gzip,deflate", "Cache-Control: no-cache", "Connection: Keep-Alive", host,
        "Pragma: no-cache", "Referer: http://res.example/", agent}},
      {"pool off, no referer, extra headers last",
       "/a%20b/c.mpk",
       "/a%20b/c.mpk",
       false,
       "",
       "X-One: 1\r\nX-Two: 2\r\n",
       false,
       {"Accept: */*", "Accept-Encoding: gzip,deflate", "Cache-Control: no-cache", "Connection: close", host,
        "Pragma: no-cache", agent, "X-One: 1", "X-Two: 2"}},
      {"range, Chinese path",
       "/" + chinese + "/x.mpk",
       "/%e6%b8%b8%e6%88%8f/x.mpk",
       true,
       "http://r/",
       "",
       true,
       {"Accept: */*", "Accept-Encoding: gzip,deflate", "Cache-Control: no-cache", "Connection: Keep-Alive", host,
        "Pragma: no-cache", "Range: bytes=100-104", "Referer: http://r/", agent}},
  };
  // The script answers request after request on a connection until an empty read ends the loop. A
  // request with a Range header gets a 206 for bytes 100-104 of 1000, the others a plain 200.
  ASSERT_TRUE(server_.Start([](ScriptedConnection& c) {
    for (std::string request; !(request = c.ReadRequest()).empty();)
      c.Send(
          request.find("Range: ") == std::string::npos
              ? Response("abcde")
              : "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 100-104/1000\r\nContent-Length: 5\r\n\r\nabcde");
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectPool::Instance().Clear();
    // The server's list grows over the cases, so each case checks that exactly one request was
    // added and then looks at the last one.
    const size_t before = server_.Requests().size();
    HttpClientSetting s;
    s.userAgent = "Mozilla/4.0.0";
    s.useConnectionPool = c.pool;
    s.referer = c.referer;
    s.extraHeaders = c.extra;
    httpget::Run run(s);
    DownloadTask task;
    task.taskId = 1;
    task.url = server_.Url(c.path);
    task.file = Target("r.mpk");
    task.isRange = c.range;
    // Both ends of a range are inclusive, so 100 to 104 is five bytes, the length of "abcde".
    // Without a range both fields are -1.
    task.first = c.range ? 100 : -1;
    task.last = c.range ? 104 : -1;
    run.client->SetTask(task);
    run.client->GetRemoteFile();
    run.client->Run();
    EXPECT_EQ(0, run.client->ResultCode()) << httpget::Trace(run.events);
    const auto requests = server_.Requests();
    ASSERT_EQ(before + 1, requests.size());
    std::string expected = "GET " + c.sentPath + " HTTP/1.1\r\n";
    // Taken by copy, since the placeholder is replaced in the line while the case table is const.
    for (std::string line : c.lines) {
      const size_t port = line.find("PORT");
      if (port != std::string::npos)
        line.replace(port, 4, std::to_string(server_.Port()));
      expected += line + "\r\n";
    }
    expected += "\r\n";
    EXPECT_EQ(expected, requests.back());
  }
  // The range landed at its first byte of a file sized to the whole.
  const std::string file = ReadFile(Sys("r.mpk"));
  // The 1000 comes from the total in Content-Range, not from the five bytes sent. The three cases
  // share r.mpk, so the range case has to stay the last one for this check to see its file.
  ASSERT_EQ(1000u, file.size());
  EXPECT_EQ("abcde", file.substr(100, 5));
}

TEST_F(HttpGetScripted, StatusAndHeaderLinesAreRead) {
  struct Case {
    const char* what;
    std::string answer;
    std::string trace;  // kinds/details (values) of the events
    std::string file;   // what the target holds afterwards
    // Zero leaves every stage at its normal time-out. Only the case that is meant to run into one
    // sets it, so a slow machine does not turn the others into time-outs.
    int shortStage = 0; // the one stage whose time-out the case waits for
  };
  // In the case with the folded line, reading stops at the line that begins with a blank. The
  // later length of 9 is therefore never seen; if it were, the two lengths would differ and the
  // result would be 1/12. Five bytes are stored and EXTRA is dropped.
  const Case cases[] = {
      {"500", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", "2/13 2/20 1/7(500)", ""},
      {"404 with a reason of two words", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", "2/13 2/20 1/4", ""},
      {"302 to an ftp address is not followed",
       "HTTP/1.1 302 Found\r\nLocation: ftp://h/y\r\nContent-Length: 0\r\n\r\n", "2/13 2/20 1/5", ""},
      {"lower-case name without a blank; a line beginning with a blank ends the lines",
       "HTTP/1.1 200 OK\r\ncontent-length:5\r\n X-Folded: y\r\nContent-Length: 9\r\n\r\nhelloEXTRA",
       "2/13 2/15(5) 2/17(5) 0/0", "hello"},
      {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "2/13 2/15 2/17 0/0", ""},
      // Such a body ends only at the close: one that is kept open fails.
      {"no length, kept open: a time-out", "HTTP/1.1 200 OK\r\n\r\nabc", "2/13 2/17(3) 1/8", "abc",
       HttpClient::kStageBody},
      {"two lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 3\r\n\r\nhello", "2/13 1/12",
       ""},
      {"the same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: 5\r\n\r\nhello",
       "2/13 2/15(5) 2/17(5) 0/0", "hello"},
      {"a list of lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 5, 3\r\n\r\nhello", "2/13 1/12", ""},
      {"status not a number", "HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n", "2/13 1/1", ""},
      {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello", "2/13 1/1", ""},
      {"more bytes than announced", Response("hello") + "EXTRA", "2/13 2/15(5) 2/17(5) 0/0", "hello"},
      {"a head that never ends", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(300000, 'a'), "2/13 1/1", ""},
  };
  // The server's threads read the answer while the test moves on to the
  // next case: handed over under a lock.
  std::mutex lock;
  std::string answer;
  // After its answer the script holds the connection open, so the client must find the end of a
  // body by its own count. A client that waited for the close would time out instead.
  ASSERT_TRUE(server_.Start([&](ScriptedConnection& c) {
    c.ReadRequest();
    std::string now;
    {
      std::lock_guard<std::mutex> guard(lock);
      now = answer;
    }
    c.Send(now);
    c.StaySilent();
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> guard(lock);
      answer = c.answer;
    }
    // The cases share one target. Those that fail before the body expect an empty string here,
    // which a file left by the case before would spoil.
    fs::remove(Sys("s.mpk"));
    httpget::Run run;
    if (c.shortStage)
      run.client->SetStageTimeoutMs(500, c.shortStage);
    EXPECT_EQ(c.trace, run.Get(server_.Url("/x/s.mpk"), Target("s.mpk")));
    EXPECT_EQ(c.file, ReadFile(Sys("s.mpk")));
    // Other statuses share result 7, so the status itself is carried in the event's value and in
    // this text.
    if (run.client->ResultCode() == 7) {
      EXPECT_EQ("HTTP UnKnown StatusCode: 500", run.Last().text);
    }
  }
}

TEST_F(HttpGetScripted, SilenceTimesOutPerStage) {
  ASSERT_TRUE(server_.Start([](ScriptedConnection& c) {
    c.ReadRequest();
    // Connections are numbered from 0 in the order they arrive. The first case gets connection 0
    // and no answer at all, the second gets connection 1 and part of a body, so the script depends
    // on the order of the cases.
    if (c.Index() == 1)
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"); // then nothing more
    c.StaySilent();
  }));
  struct Case {
    const char* what;
    int stage; // the one that times out
    std::string trace, text;
  };
  // Both cases end with result 8, and only the text tells which stage ran out. In the second, 10
  // bytes are announced and the 3 that came are reported before the silence.
  const Case cases[] = {
      {"no answer", HttpClient::kStageHeader, "2/13 1/8", "HTTP 接收回应: TimeOut."},
      {"body stops", HttpClient::kStageBody, "2/13 2/15(10) 2/17(3) 1/8", "HTTP 接收数据: TimeOut."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the silent stage has a short time-out: the others do not end the
    // request however late the server's thread comes to answer.
    httpget::Run run(HttpClientSetting(), 60000);
    run.client->SetStageTimeoutMs(300, c.stage);
    EXPECT_EQ(c.trace, run.Get(server_.Url("/x/t.mpk"), Target("t.mpk")));
    EXPECT_EQ(c.text, run.Last().text);
    EXPECT_EQ(8, run.client->ResultCode());
  }
}

TEST_F(HttpGetScripted, CountedBodyIsKeptToItsLength) {
  // The script's steps wait for the test, so each piece is one read.
  WaitObject next(false);
  // Atomic because the loop of the test advances it while the server's thread reads it to choose a
  // script.
  std::atomic<int> variant{0};
  ASSERT_TRUE(server_.Start([&](ScriptedConnection& c) {
    c.ReadRequest();
    // The head goes out without body bytes, yet the client reports it with a 17 event of value 0.
    // That event releases the first piece, and each piece's own event then releases the next.
    if (variant == 0) {
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2500\r\nKeep-Alive: timeout=15, max=100\r\n\r\n");
      for (int piece : {1000, 1000, 500}) {
        next.Wait(kWaitInfinite);
        c.Send(std::string(piece, 'a'));
      }
      c.StaySilent();
    } else if (variant == 1) {
      // The body is cut short and the connection closed.
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd");
      // The close waits until the client has reported the four bytes, so they are stored before
      // the connection ends.
      next.Wait(kWaitInfinite);
      c.Close();
    } else {
      // More than announced arrives with the last piece.
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nKeep-Alive: timeout=15, max=100\r\n\r\nabc");
      next.Wait(kWaitInfinite);
      c.Send("defGHI");
      c.StaySilent();
    }
  }));
  struct Case {
    const char* what;
    std::string trace;
    std::string file;
    // Only the first case gives its connection back. The third has a Keep-Alive header as well,
    // but GHI was read beyond the announced six bytes, so its connection must not serve another
    // request.
    size_t pooled;
  };
  const Case cases[] = {
      {"three reads", "2/13 2/15(2500) 2/17 2/17(1000) 2/17(1000) 2/17(500) 0/0", std::string(2500, 'a'), 1},
      {"cut short on a fresh connection", "2/13 2/15(10) 2/17(4) 1/9", "abcd", 0},
      {"more than announced", "2/13 2/15(6) 2/17(3) 2/17(3) 0/0", "abcdef", 0},
  };
  for (variant = 0; variant < 3; ++variant) {
    const Case& c = cases[variant.load()];
    SCOPED_TRACE(c.what);
    ConnectPool::Instance().Clear();
    // The three-piece case raises four 17 events for three waits, so one signal can be left over.
    // Kept, it would let the next script go on before its client had read anything.
    next.Reset();
    httpget::Run run;
    // The client's own progress drives the script: a further piece is sent only after the one
    // before has been reported, which keeps two pieces from merging into one read.
    run.onEvent = [&](HttpClient&, const httpget::Event& e) {
      if (e.kind == kEventInfo && e.detail == 17)
        next.Set();
    };
    EXPECT_EQ(c.trace, run.Get(server_.Url("/x/c.mpk"), Target("c.mpk")));
    EXPECT_EQ(c.file, ReadFile(Sys("c.mpk")));
    EXPECT_EQ(c.pooled, ConnectPool::Instance().Count("127.0.0.1", std::to_string(server_.Port())));
    // Received counts what was stored, not what came over the wire: 6 in the third case, although
    // nine body bytes were sent.
    EXPECT_EQ(static_cast<int64_t>(c.file.size()), run.client->Received());
  }
}

TEST_F(HttpGetScripted, ABodyWithoutLengthBeyondTheCapFails) {
  const std::string body = httpget::Pattern(3000);
  ASSERT_TRUE(server_.Start([&](ScriptedConnection& c) {
    c.ReadRequest();
    // Without a Content-Length the close marks the end of the body, so no announced size can be
    // held against the cap beforehand.
    c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
    c.Close();
  }));
  struct Case {
    int64_t cap;
    int32_t result;
    std::string file;
  };
  // The cap is inclusive: a body of 3000 bytes passes at 3000. At 2999 the request fails with 12,
  // and the bytes up to the cap stay in the file.
  for (const Case& c : {Case{3000, 0, body}, Case{2999, 12, body.substr(0, 2999)}}) {
    SCOPED_TRACE(c.cap);
    httpget::Run run;
    run.client->SetBodyCapForTest(c.cap);
    const std::string trace = run.Get(server_.Url("/x/cap.mpk"), Target("cap.mpk"));
    EXPECT_EQ(c.result, run.client->ResultCode()) << trace;
    EXPECT_TRUE(c.file == ReadFile(Sys("cap.mpk")));
  }
}

TEST_F(HttpGetScripted, ReadsUnderASpeedLimitAreATenthOfASecondOfIt) {
  const std::string body = httpget::Pattern(60000);
  std::string chunks;
  // 60000 bytes make eight chunks of 7000 (1b58 in hex) and one of 4000 (fa0). A chunk is larger
  // than the 2000 bytes a read may take, so the limit and not the chunk has to bound the read.
  for (size_t at = 0; at < body.size(); at += 7000) {
    const std::string part = body.substr(at, 7000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", part.size());
    chunks += std::string(size) + "\r\n" + part + "\r\n";
  }
  chunks += "0\r\n\r\n";
  struct Case {
    const char* what;
    std::string answer;
    int32_t limit;
    // A tenth of the limit, but at least 1024: 20000 gives 2000, while 4000 would give 400 and is
    // raised to 1024.
    int64_t largestRead;
  };
  const Case cases[] = {
      {"counted", Response(body), 20000, 2000},
      {"until the close", "HTTP/1.0 200 OK\r\n\r\n" + body, 20000, 2000},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks, 20000, 2000},
      {"never below 1 KiB", Response(body), 4000, 1024},
  };
  std::mutex lock;
  std::string answer;
  ASSERT_TRUE(server_.Start([&](ScriptedConnection& c) {
    c.ReadRequest();
    std::string now;
    {
      std::lock_guard<std::mutex> guard(lock);
      now = answer;
    }
    c.Send(now);
    c.Close();
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> guard(lock);
      answer = c.answer;
    }
    HttpClientSetting s;
    s.speedLimit = c.limit;
    httpget::Run run(s);
    run.Get(server_.Url("/x/l.mpk"), Target("l.mpk"));
    EXPECT_EQ(0, run.client->ResultCode());
    EXPECT_TRUE(body == ReadFile(Sys("l.mpk")));
    // The bytes that came with the head are not a read of the body.
    int64_t largest = 0;
    // The first 17 event stands for what arrived together with the head, whose read is not bound
    // by the limit, so it is left out of the maximum.
    bool head = true;
    for (const httpget::Event& e : run.events)
      if (e.kind == kEventInfo && e.detail == 17) {
        if (!head)
          largest = std::max(largest, e.value);
        head = false;
      }
    // The upper bound alone would also hold if no read had followed the head; the check for more
    // than zero rules that out.
    EXPECT_LE(largest, c.largestRead);
    EXPECT_GT(largest, 0);
  }
}

TEST_F(HttpGetScripted, FailedWriteEndsTheRequest) {
  const std::string body = httpget::Pattern(300000);
  // The body is three times what the file may hold, and the connection stays open, so the request
  // can end only through the failed write.
  ASSERT_TRUE(server_.Start([&](ScriptedConnection& c) {
    c.ReadRequest();
    c.Send(Response(body));
    c.StaySilent();
  }));
  // The system refuses to let a file grow beyond 100000 bytes.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // Only the soft limit is lowered, because a process without privileges may raise that again but
  // not a lowered hard limit. With the signal ignored, a write beyond the limit returns an error
  // instead of killing the process.
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  httpget::Run run;
  const std::string trace = run.Get(server_.Url("/x/w.mpk"), Target("w.mpk"));
  // The limit holds for the whole process, so it is lifted before any check can write its own
  // output or a later test its files.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(11, run.client->ResultCode()) << trace;
  EXPECT_EQ("WriteFile " + Target("w.mpk") + " failed", run.Last().text);
  EXPECT_LT(run.client->Received(), 300000);
  // What fitted under the limit stays on disk: the file is the first 100000 bytes of the body, not
  // removed and not padded.
  EXPECT_EQ(body.substr(0, 100000), ReadFile(Sys("w.mpk")));
}

TEST_F(HttpGetScripted, ClosedPooledConnectionIsConnectedAgain) {
  ASSERT_TRUE(server_.Start([](ScriptedConnection& c) {
    c.ReadRequest();
    // The two bodies differ so that the stored file shows which connection answered.
    c.Send(Response(c.Index() == 0 ? "hello" : "world", "Keep-Alive: timeout=15, max=100\r\n"));
    if (c.Index() == 0)
      c.Close(); // the server ends the kept-alive connection behind the client's back
    else
      c.StaySilent();
  }));
  httpget::Run first;
  EXPECT_EQ("2/13 2/15(5) 2/17(5) 0/0", first.Get(server_.Url("/x/k.mpk"), Target("k1.mpk")));
  // The pool still counts the connection here, although the server has closed its end. The second
  // client takes it, finds it dead and connects again without any extra event.
  EXPECT_EQ(1u, ConnectPool::Instance().Count("127.0.0.1", std::to_string(server_.Port())));
  httpget::Run second;
  EXPECT_EQ("2/13 2/15(5) 2/17(5) 0/0", second.Get(server_.Url("/x/k.mpk"), Target("k2.mpk")));
  EXPECT_EQ("world", ReadFile(Sys("k2.mpk")));
  // One connection per client and one recorded request on each: the attempt on the dead connection
  // never reached the script.
  EXPECT_EQ(2, server_.Connections());
  const auto requests = server_.Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ(requests[0], requests[1]); // the same request, sent again
}

TEST_F(HttpGetScripted, ResetWhileTheHeaderIsAwaitedReconnectsThreeTimes) {
  // The request is read before the reset, so each attempt is recorded and the failure falls into
  // the wait for the header.
  ASSERT_TRUE(server_.Start([](ScriptedConnection& c) {
    c.ReadRequest();
    c.Reset();
  }));
  httpget::Run run;
  EXPECT_EQ("2/13 1/1", run.Get(server_.Url("/x/r.mpk"), Target("r.mpk")));
  // The first attempt and three reconnects make four. The caller sees a single start and a single
  // failure, 1/1.
  EXPECT_EQ(4, server_.Connections());
  EXPECT_EQ(4u, server_.Requests().size());
}

// Answers look-ups from a table; counts them.
class TableResolver : public NameResolver {
public:
  TableResolver(boost::asio::io_context& io, std::map<std::string, Endpoints> table, std::atomic<int>& calls)
      : io_(io), table_(std::move(table)), calls_(calls) {}
  // The answer is posted to the service instead of being handed over here, so the handler never
  // runs inside the call that started the look-up. Error and addresses are captured by value,
  // since this function has returned by then.
  void AsyncResolve(const std::string& host, const std::string& portText, Handler handler) override {
    ++calls_;
    const auto it = table_.find(host);
    Endpoints found;
    boost::system::error_code error = boost::asio::error::host_not_found;
    if (it != table_.end()) {
      error = {};
      for (tcp::endpoint e : it->second) {
        // The table's addresses carry port 0; the port of the request is put in here, as a real
        // look-up would do. The text must be a number, or stoi throws.
        e.port(static_cast<unsigned short>(std::stoi(portText)));
        found.push_back(e);
      }
    }
    boost::asio::post(io_, [handler, error, found] { handler(error, found); });
  }
  // A posted answer cannot be taken back, so after a cancel the handler is still called.
  void Cancel() override {}

private:
  boost::asio::io_context& io_;
  std::map<std::string, Endpoints> table_;
  // Refers to the test's counter, so look-ups add up over the resolvers that the factory makes,
  // one for each call of it.
  std::atomic<int>& calls_;
};

TEST_F(HttpGetScripted, ResolverAnswersDecideWhereToConnect) {
  ASSERT_TRUE(server_.Start([](ScriptedConnection& c) {
    c.ReadRequest();
    c.Send(Response("ok"));
    c.StaySilent();
  }));
  const tcp::endpoint refused(boost::asio::ip::make_address("127.0.0.2"), 0);
  const tcp::endpoint listening(boost::asio::ip::make_address("127.0.0.1"), 0);
  // Names of this run only: the process's host-name cache outlives a test.
  const std::string port = std::to_string(server_.Port());
  auto name = [&](const char* host) { return std::string(host) + "-" + port + ".test"; };
  std::atomic<int> calls{0};
  std::map<std::string, NameResolver::Endpoints> table = {
      {name("two"), {refused, listening}},
      {name("cached"), {listening}},
      {name("dead"), {refused}},
  };
  SetNameResolverFactory(
      [&](boost::asio::io_context& io) { return std::make_shared<TableResolver>(io, table, calls); });
  auto url = [&](const std::string& host) { return "http://" + host + ":" + port + "/x/n.mpk"; };
  tcp::endpoint cached;

  struct Case {
    const char* what;
    std::string host;
    std::string trace;
    // Look-ups expected in this case alone; the counter is set back to zero before each one.
    int resolves;
  };
  // An address from the cache that refuses: one fresh look-up.
  HostNameCache::Instance().Insert(name("cached"), refused);
  // Here the fresh look-up gives the refusing address again. The client must then give up with 1/3
  // after that one look-up and not go round in a circle.
  HostNameCache::Instance().Insert(name("dead"), refused);
  // The order matters: the second case leaves the answering address in the cache, and the third
  // lives on it without a look-up.
  const Case cases[] = {
      {"unknown host: one event", name("nobody"), "2/13 1/3", 1},
      {"first address refuses, the second answers", name("two"), "2/13 2/15(2) 2/17(2) 0/0", 1},
      {"then the answering address is cached", name("two"), "2/13 2/15(2) 2/17(2) 0/0", 0},
      {"cached address refuses: resolved once afresh", name("cached"), "2/13 2/15(2) 2/17(2) 0/0", 1},
      {"every address refuses", name("dead"), "2/13 1/3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls = 0;
    httpget::Run run;
    EXPECT_EQ(c.trace, run.Get(url(c.host), Target("n.mpk")));
    EXPECT_EQ(c.resolves, calls.load());
    if (run.client->ResultCode() == 0) {
      // A success must leave the address that answered in the cache. For the cached host this
      // means that the refusing entry inserted above has been replaced.
      ASSERT_TRUE(HostNameCache::Instance().Lookup(c.host, &cached));
      EXPECT_EQ(listening.address(), cached.address());
    }
  }
  // Three cases succeed and each makes its own connection, as the answers carry no Keep-Alive
  // header. The refused attempts never reach this server.
  EXPECT_EQ(3, server_.Connections());
}

TEST_F(HttpGetScripted, InterruptedFromAnotherThreadDuringARead) {
  // The first object tells the test that the client is in the middle of the body; the second holds
  // back the rest until the interrupt has been given.
  WaitObject firstBytes(false), sendMore(false);
  ASSERT_TRUE(server_.Start([&](ScriptedConnection& c) {
    c.ReadRequest();
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    sendMore.Wait(kWaitInfinite);
    c.Send("def");
    c.StaySilent();
  }));
  httpget::Run run;
  run.onEvent = [&](HttpClient&, const httpget::Event& e) {
    if (e.kind == kEventInfo && e.detail == 17)
      firstBytes.Set();
  };
  std::string trace;
  // Get blocks until the request ends, so it runs on its own thread. The trace is written there
  // and may be read only after the join.
  std::thread worker([&] { trace = run.Get(server_.Url("/x/i.mpk"), Target("i.mpk")); });
  ASSERT_TRUE(firstBytes.Wait(20000));
  run.client->Interrupt();
  sendMore.Set();
  worker.join();
  // Three of the ten bytes are reported and stored. The "def" sent after the interrupt appears
  // neither in the trace nor in the file.
  EXPECT_EQ("2/13 2/15(10) 2/17(3) 1/19", trace);
  EXPECT_EQ("HttpClient is Interrupted.", run.Last().text);
  EXPECT_EQ(19, run.client->ResultCode());
  EXPECT_TRUE(run.client->IsInterrupted());
  EXPECT_EQ("abc", ReadFile(Sys("i.mpk")));
  // The script may still be waking from sendMore: it ends here, while the
  // wait objects it uses still exist (a slow thread hung the suite).
  server_.Stop();
}

TEST_F(HttpGetScripted, AnInterruptThatComesAsTheRunEndsLetsTheClientGo) {
  // Another thread's Interrupt may land just after the service has run out
  // of work: what it queues then waits in the connection's service, which
  // the client holds. The hook puts it exactly there.
  ASSERT_TRUE(server_.Start([](ScriptedConnection& c) {
    c.ReadRequest();
    c.Send(Response("z"));
    c.StaySilent();
  }));
  // A weak pointer watches the client without keeping it alive, so once the block ends, anything
  // that still owns the client shows up.
  std::weak_ptr<HttpClient> client;
  {
    HttpClientSetting setting;
    setting.useConnectionPool = false; // the client keeps its connection
    httpget::Run run(setting);
    client = run.client;
    int ends = 0;
    run.client->SetRunEndHookForTest([&](HttpClient& c) {
      ++ends;
      c.Interrupt();
    });
    // The interrupt comes too late to change the result: the request still counts as done. The
    // count of one shows that the hook really ran.
    EXPECT_EQ("2/13 2/15(1) 2/17(1) 0/0", run.Get(server_.Url("/x/z.mpk"), Target("z.mpk")));
    EXPECT_EQ(1, ends);
  }
  EXPECT_TRUE(client.expired()) << "the queued interrupt keeps the client and its connection";
}

TEST_F(HttpGetScripted, BadAddressesAndTargetsEndAtOnce) {
  struct Case {
    const char* what;
    std::string url, file, trace, text;
  };
  // The traces lack 2/13 because address and target are checked before the request starts. The
  // host "h" is therefore never looked up, and a bad target is reported with the name as the
  // caller gave it.
  const Case cases[] = {
      {"empty address", "", Target("e.mpk"), "1/2", "URL Is Error."},
      {"port no number", "http://h:x/a.mpk", Target("e.mpk"), "1/2", "URL Is Error."},
      {"other scheme", "https://h/a.mpk", Target("e.mpk"), "1/2", "URL Is Error."},
      {"empty target", "http://h/a.mpk", "", "1/10", "Save File Name:  Is Invalid"},
      {"target climbs out", "http://h/a.mpk", Target("dl\\..\\..\\x.mpk"), "1/10",
       "Save File Name: " + Target("dl\\..\\..\\x.mpk") + " Is Invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httpget::Run run;
    // Run returns at once: nothing was queued.
    EXPECT_EQ(c.trace, run.Get(c.url, c.file));
    EXPECT_EQ(c.text, run.Last().text);
  }
  // The path that climbs out passes through "dl" first; it must be refused before any folder on
  // the way is created.
  EXPECT_FALSE(fs::exists(Sys("dl")));

  // The log prefix: worker 2, task 7, then the file name of the address.
  ASSERT_TRUE(server_.Start([](ScriptedConnection& c) {
    c.ReadRequest();
    c.Send(Response("y"));
    c.StaySilent();
  }));
  httpget::Run run;
  // Worker and task both show as -1 until they are set. The file name joins the prefix only when
  // GetRemoteFile has taken the address apart, which is before Run.
  EXPECT_EQ("[-1](-1)=", run.client->LogPrefix());
  run.client->SetThreadIdx(2);
  DownloadTask task;
  task.taskId = 7;
  task.url = server_.Url("/x/y.mpk");
  task.file = Target("y.mpk");
  run.client->SetTask(task);
  EXPECT_EQ("[2](7)=", run.client->LogPrefix());
  run.client->GetRemoteFile();
  EXPECT_EQ("[2](7)=y.mpk: ", run.client->LogPrefix());
  run.client->Run();
  EXPECT_EQ(0, run.client->ResultCode());
}

TEST_F(HttpGetScripted, ResetPreparesTheClientForAnotherAddress) {
  ASSERT_TRUE(server_.Start([](ScriptedConnection& c) {
    const std::string request = c.ReadRequest();
    // The path picks the answer, so one script serves both the failing and the succeeding fetch.
    c.Send(request.find("/gone") != std::string::npos ? "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"
                                                      : Response("again"));
    c.StaySilent();
  }));
  httpget::Run run;
  run.client->SetThreadIdx(3);
  EXPECT_EQ("2/13 2/20 1/4", run.Get(server_.Url("/x/gone.mpk"), Target("g.mpk")));
  EXPECT_EQ(404, run.client->StatusCode());
  // The request is already over, so this only leaves the interrupted mark for Reset to clear. If
  // the mark stayed, the second fetch could not be told from an interrupted one.
  run.client->Interrupt();
  run.client->Reset();
  // Without a finished request the result is -1, since 0 already means success.
  EXPECT_EQ(-1, run.client->ResultCode());
  EXPECT_EQ(0, run.client->StatusCode());
  EXPECT_EQ(0, run.client->FileSize());
  EXPECT_EQ(0, run.client->Received());
  EXPECT_FALSE(run.client->IsInterrupted());
  EXPECT_EQ("", run.client->SavePath());
  EXPECT_EQ("[3]=gone.mpk: ", run.client->LogPrefix()); // the tags stay
  // The same client then fetches another address.
  run.events.clear();
  EXPECT_EQ("2/13 2/15(5) 2/17(5) 0/0", run.Get(server_.Url("/x/here.mpk"), Target("h.mpk")));
  EXPECT_EQ("again", ReadFile(Sys("h.mpk")));
  EXPECT_EQ(Target("h.mpk"), run.client->SavePath());
}

} // namespace
