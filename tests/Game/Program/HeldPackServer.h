#pragma once
// A resource server over a folder for the program suites: files by their
// path, 404 for the others (and for any path with ".."); the paths the
// given rule picks are held back until Release (all but their last byte),
// so the game is seen waiting for them.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "Game/Program/ProgramFixture.h"
#include "tools/httpserver/ScriptedHttpServer.h"

namespace gameprogram {

class HeldPackServer {
public:
  using HoldRule = std::function<bool(const std::string& path)>;
  HeldPackServer(fs::path root, HoldRule hold) : root_(std::move(root)), hold_(std::move(hold)) {
    ok_ = server_.Start([this](GameTools::ScriptedConnection& c) { Serve(c); });
  }
  ~HeldPackServer() {
    Release();
    server_.Stop();
  }
  bool Ok() const { return ok_; }
  std::string Url() const { return server_.Url("/"); }
  void Release() { released_ = true; }
  // A held path was asked for.
  bool Asked() const { return asked_; }

private:
  void Serve(GameTools::ScriptedConnection& c) {
    const std::string head = c.ReadRequest();
    const size_t from = head.find(' ') + 1;
    const std::string path = head.substr(from, head.find_first_of(" ?", from) - from);
    const fs::path file = root_ / path.substr(1);
    const bool have = path.find("..") == std::string::npos && fs::is_regular_file(file);
    if (!have) {
      c.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      c.Close();
      return;
    }
    const std::string body = ReadAll(file);
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");
    size_t sent = 0;
    if (hold_(path)) {
      asked_ = true;
      // A held body comes a byte every half second, never whole: a download
      // that receives nothing for 30 s gives up, and a loaded machine can
      // hold a pack that long.
      auto next = std::chrono::steady_clock::now();
      while (!released_) {
        if (std::chrono::steady_clock::now() >= next && sent + 1 < body.size()) {
          c.Send(std::string_view(body).substr(sent, 1));
          ++sent;
          next += std::chrono::milliseconds(500);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    c.Send(std::string_view(body).substr(sent));
    c.Close();
  }

  fs::path root_;
  HoldRule hold_;
  GameTools::ScriptedHttpServer server_;
  std::atomic<bool> released_{false};
  std::atomic<bool> asked_{false};
  bool ok_ = false;
};

} // namespace gameprogram
