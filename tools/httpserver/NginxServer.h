#pragma once
// A real nginx on loopback for tests and benchmarks. Everything it needs and
// leaves lives in one folder given by the caller (below the test program's
// folder): the generated configuration, the pid file, the error and access
// logs, every temporary folder, and the document root "www". It runs in the
// foreground ("daemon off") as a child of this process on a free port of
// 127.0.0.1, with one worker ("user root" when this process runs as root, or
// the worker could not read the files). Stop (or the destructor) ends it.
//
// The access log has one line per request:
//   <connection number> <requests on that connection> "<request line>" <status> <body bytes> "<Range>"
// so a test can see whether two requests shared one connection.
//
// Not thread-safe: one thread drives it. Debian installs nginx in /usr/sbin,
// outside a user's PATH; that is where it is looked for first.
#include "Platform/Os/ChildProcess.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace GameTools {

class NginxServer {
public:
  // `folder` is a system path; it is emptied and made afresh by Start.
  explicit NginxServer(std::filesystem::path folder);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // Writes the configuration and starts nginx, waiting until it accepts
  // connections. `serverDirectives` go into the server block and
  // `httpDirectives` into the http block, as they stand. False, with the
  // reason in Error(), when it did not come up. Files may be put into Root()
  // before or after.
  bool Start(const std::string& serverDirectives = std::string(), const std::string& httpDirectives = std::string());
  void Stop();
  bool Running() { return process_.IsRunning(); }

  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;
  std::filesystem::path Root() const { return folder_ / "www"; }
  std::filesystem::path Folder() const { return folder_; }
  // The access log as it stands (nginx writes each line when the request ends).
  std::string AccessLog() const;
  const std::string& Error() const { return error_; }

  // The nginx program, or empty when it is not installed.
  static std::string Program();

private:
  bool StartOnce(const std::string& serverDirectives, const std::string& httpDirectives);

  std::filesystem::path folder_;
  uint16_t port_ = 0;
  std::string error_;
  Os::ChildProcess process_;
};

// A port of 127.0.0.1 that nobody listened on a moment ago.
uint16_t FreeLoopbackPort();

} // namespace GameTools
