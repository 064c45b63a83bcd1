// The HTTP layer against a real nginx and a scripted server on loopback:
// what Open, Status, ContentLength and Read tell for each kind of answer,
// and the timed fetch into a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Http/UrlFetch.h"
#include "Platform/Http/UrlStream.h"
#include "Platform/Os/SystemPath.h"
#include "TestNginx.h"
#include "tools/httpserver/ScriptedHttpServer.h"

namespace {

namespace fs = std::filesystem;
using GameTools::ScriptedConnection;
using GameTools::ScriptedHttpServer;

// Makes n bytes that look random but are the same on every run, so a lost, doubled or shifted
// block shows in a comparison. The state wraps at 32 bits by unsigned arithmetic and its top byte
// is taken: 12345 becomes 3554416254, so the first byte is 0xD3.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // server is asked for it.
  std::ofstream(p, std::ios::binary) << bytes;
}

// A missing file reads as an empty string here, just like an empty one.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads the whole body in blocks of `block`; the last Read's result in *end.
std::string ReadAll(Http::UrlStream& s, size_t block, int64_t* end, std::vector<int64_t>* counts = nullptr) {
  std::string body;
  std::vector<char> buffer(block);
  for (;;) {
    // A positive result may be smaller than the buffer, so only n bytes are appended. Zero ends
    // the body and a negative result is a failure; that last result also goes into *counts, as its
    // final entry.
    const int64_t n = s.Read(buffer.data(), buffer.size());
    if (counts)
      counts->push_back(n);
    if (n <= 0) {
      *end = n;
      return body;
    }
    body.append(buffer.data(), static_cast<size_t>(n));
  }
}

// Gives the running test an empty folder beside the executable, named after suite and test. It
// must be called from inside a test, since current_test_info() is null elsewhere. Whatever an
// interrupted run left there is removed first.
fs::path Scratch() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path p = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) /
               (std::string("scratch-") + info->test_suite_name() + "-" + info->name());
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

} // namespace

TEST(UrlStream, NginxAnswersAsTheyAre) {
  TestNginx nginx;
  // The odd 3 bytes keep the size off the block size. 5242883 bytes in blocks of 65535 give 80
  // full blocks, one of 83 bytes and the closing 0, so counts has 82 entries and the loop below
  // checks the first 80.
  const std::string body = Pattern(5 * 1024 * 1024 + 3);
  WriteFile(nginx->Root() / "big.bin", body);
  WriteFile(nginx->Root() / "new.bin", "moved here");
  WriteFile(nginx->Root() / "empty.bin", "");
  ASSERT_TRUE(
      nginx->Start("location = /old { return 302 /new.bin; }\n"
                   "location = /loop { return 302 /loop; }"))
      << nginx->Error();

  Http::UrlStream s;
  ASSERT_TRUE(s.Open(nginx->Url("/big.bin"), "Game Download"));
  EXPECT_EQ(s.Status(), 200);
  EXPECT_EQ(s.ContentLength(), static_cast<int64_t>(body.size()));
  int64_t end = 99;
  std::vector<int64_t> counts;
  // Compared inside EXPECT_TRUE so that a failure does not print two bodies of five megabytes.
  EXPECT_TRUE(ReadAll(s, 65535, &end, &counts) == body);
  EXPECT_EQ(end, 0);
  // Every block but the last is full.
  for (size_t i = 0; i + 2 < counts.size(); ++i)
    ASSERT_EQ(counts[i], 65535) << i;

  struct Case {
    const char* path;
    int status;
    // -2 is this table's own mark for "do not check length and body", as the text of the server's
    // error page is not fixed here. It differs from -1, which ContentLength gives when the answer
    // names no length.
    int64_t length;
    std::string body;
  };
  const Case cases[] = {
      {"/old", 200, 10, "moved here"}, // the redirect is followed; its own head never shows
      {"/missing.bin", 404, -2, ""},   // an answer all the same; nginx's page as body
      {"/empty.bin", 200, 0, ""},
  };
  // The same stream is opened again for each path. The body of the 404 is never read, so the next
  // Open also has to drop what is left of an earlier answer.
  for (const auto& c : cases) {
    ASSERT_TRUE(s.Open(nginx->Url(c.path))) << c.path << " " << s.ErrorText();
    EXPECT_EQ(s.Status(), c.status) << c.path;
    if (c.length != -2) {
      EXPECT_EQ(s.ContentLength(), c.length) << c.path;
      EXPECT_EQ(ReadAll(s, 4096, &end), c.body) << c.path;
      EXPECT_EQ(end, 0) << c.path;
    }
  }
  // More than ten redirects: no answer.
  EXPECT_FALSE(s.Open(nginx->Url("/loop")));
  EXPECT_FALSE(s.ErrorText().empty());
  EXPECT_FALSE(s.IsOpen());
  // After a failed Open there is nothing to read and Read reports failure; &end merely serves as a
  // one-byte buffer.
  EXPECT_EQ(s.Read(&end, 1), -1);

  const auto log = nginx.AccessLines(5);
  ASSERT_GE(log.size(), 1u);
  EXPECT_EQ(log[0].request, "GET /big.bin HTTP/1.1");
}

TEST(UrlStream, ScriptedAnswers) {
  struct Case {
    const char* what;
    std::string answer; // sent after the request, then the connection closes
    bool opens;
    int status;
    int64_t length;
    std::string body;
    int64_t end; // the last Read
  };
  const std::string half(500, 'h');
  // The cut-short row announces 1000 bytes and sends 500: Read must hand out those 500 and only
  // then give -1. Without a Content-Length the close is the regular end, so the same 500 bytes
  // finish with 0 and the length is -1.
  const Case cases[] = {
      {"206 as it is", "HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\n\r\nabc", true, 206, 3, "abc", 0},
      {"no length: up to the close", "HTTP/1.0 200 OK\r\n\r\n" + half, true, 200, -1, half, 0},
      {"cut short: the bytes, then a failure", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + half, true, 200,
       1000, half, -1},
      {"interim answer passed over", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
       true, 200, 2, "ok", 0},
      {"redirect to a file is not followed", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n", false, 0, 0,
       "", 0},
      {"not HTTP at all", "garbage\r\n\r\n", false, 0, 0, "", 0},
      {"closed without a word", "", false, 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHttpServer server;
    ASSERT_TRUE(server.Start([&](ScriptedConnection& con) {
      // The request is read before anything is sent, because closing a socket with unread input
      // can reset the connection and lose the answer.
      con.ReadRequest();
      if (!c.answer.empty())
        con.Send(c.answer);
      con.Close();
    }));
    Http::UrlStream s;
    ASSERT_EQ(s.Open(server.Url("/x"), "Game Download"), c.opens) << s.ErrorText();
    // In rows that do not open, the columns after `opens` are fillers and are not compared.
    if (!c.opens) {
      EXPECT_FALSE(s.ErrorText().empty());
      continue;
    }
    EXPECT_EQ(s.Status(), c.status);
    EXPECT_EQ(s.ContentLength(), c.length);
    int64_t end = 99;
    EXPECT_EQ(ReadAll(s, 65535, &end), c.body);
    EXPECT_EQ(end, c.end);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // rfind with position 0 matches only at the very start, so this tests a prefix without
    // searching the whole request.
    EXPECT_EQ(requests[0].rfind("GET /x HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("\r\nUser-Agent: Game Download\r\n"), std::string::npos) << requests[0];
    // No compression is offered, so the announced length and the bytes from Read can be compared
    // directly.
    EXPECT_EQ(requests[0].find("Accept-Encoding"), std::string::npos) << requests[0];
  }
}

TEST(UrlStream, OpenReturnsWithTheHeadBeforeAnyBodyAndIgnoresProxies) {
  ScriptedHttpServer server;
  // The head promises 100 bytes and none follow. An Open that waited for body data would hang here
  // instead of returning.
  ASSERT_TRUE(server.Start([](ScriptedConnection& con) {
    con.ReadRequest();
    con.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    con.StaySilent(); // until the client goes
  }));
  // A proxy the environment names would swallow the request.
  setenv("http_proxy", "http://127.0.0.1:1", 1);
  setenv("HTTP_PROXY", "http://127.0.0.1:1", 1);
  Http::UrlStream s;
  const bool opened = s.Open(server.Url("/slow"));
  // The variables belong to the whole process. They are removed before the ASSERT, which could
  // leave the test early and pass the dead proxy on to later tests.
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  ASSERT_TRUE(opened) << s.ErrorText();
  EXPECT_EQ(s.Status(), 200);
  EXPECT_EQ(s.ContentLength(), 100);
  // Closing with the whole body outstanding is allowed, and it is what lets the silent server side
  // go on.
  s.Close();
  EXPECT_FALSE(s.IsOpen());
  server.Stop();

  // Nobody listens.
  const uint16_t port = GameTools::FreeLoopbackPort();
  EXPECT_FALSE(s.Open("http://127.0.0.1:" + std::to_string(port) + "/x"));
  EXPECT_FALSE(s.Open("ftp://127.0.0.1/x"));
  EXPECT_FALSE(s.Open("not an address"));
}

TEST(UrlFetch, LandsOnlyAWholeAnswerInTime) {
  const fs::path dir = Scratch();
  // The fetch takes the target in program form, while the checks below use the system path in
  // `dir`.
  const std::string target = Os::FromSystemPath((dir / "minidlqup.txt").string());
  TestNginx nginx;
  WriteFile(nginx->Root() / "update.txt", "MD5=abc\r\n");
  ASSERT_TRUE(nginx->Start()) << nginx->Error();

  EXPECT_EQ(Http::FetchUrlToFile(nginx->Url("/update.txt"), target, 2000), Http::FetchResult::Done);
  EXPECT_EQ(ReadFile(dir / "minidlqup.txt"), "MD5=abc\r\n");

  // A 404 keeps the earlier copy and leaves nothing else behind.
  EXPECT_EQ(Http::FetchUrlToFile(nginx->Url("/missing.txt"), target, 2000), Http::FetchResult::Failed);
  EXPECT_EQ(ReadFile(dir / "minidlqup.txt"), "MD5=abc\r\n");

  // Late: the limit ends it; no file appears, not even when the server
  // would answer afterwards.
  fs::remove(dir / "minidlqup.txt");
  ScriptedHttpServer slow;
  // Four of the nine announced bytes arrive at once, so the limit has to cover the body too and
  // not just the wait for the head.
  ASSERT_TRUE(slow.Start([](ScriptedConnection& con) {
    con.ReadRequest();
    con.Send("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nMD5=");
    con.StaySilent();
    con.Send("late\r\n");
  }));
  EXPECT_EQ(Http::FetchUrlToFile(slow.Url("/update.txt"), target, 300), Http::FetchResult::TimedOut);
  slow.Stop();
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir))
    left.push_back(e.path().filename().string());
  // The message is built only when the check fails, so left[0] is not touched while the list is
  // empty.
  EXPECT_TRUE(left.empty()) << left[0];
  fs::remove_all(dir);
}
