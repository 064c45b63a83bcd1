#include "tools/httpserver/NginxServer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace GameTools {
namespace {

using boost::asio::ip::tcp;

bool Accepts(uint16_t port) {
  boost::asio::io_context io;
  tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect(tcp::endpoint(boost::asio::ip::address_v4::loopback(), port), ec);
  return !ec;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

uint16_t FreeLoopbackPort() {
  boost::asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  return acceptor.local_endpoint().port();
}

NginxServer::NginxServer(fs::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  fs::remove_all(folder_, ec);
  fs::create_directories(Root());
}

NginxServer::~NginxServer() { Stop(); }

std::string NginxServer::Program() {
  if (fs::exists("/usr/sbin/nginx"))
    return "/usr/sbin/nginx";
  if (const char* path = std::getenv("PATH")) {
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');)
      if (!dir.empty() && fs::exists(fs::path(dir) / "nginx"))
        return (fs::path(dir) / "nginx").string();
  }
  return {};
}

std::string NginxServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string NginxServer::AccessLog() const { return ReadText(folder_ / "access.log"); }

bool NginxServer::Start(const std::string& serverDirectives, const std::string& httpDirectives) {
  Stop();
  if (Program().empty()) {
    error_ = "nginx is not installed";
    return false;
  }
  // A port found free can be taken by someone else before nginx binds it:
  // then nginx gives up binding after a few seconds and another port is tried.
  for (int attempt = 0; attempt < 5; ++attempt)
    if (StartOnce(serverDirectives, httpDirectives))
      return true;
  return false;
}

bool NginxServer::StartOnce(const std::string& serverDirectives, const std::string& httpDirectives) {
  port_ = FreeLoopbackPort();
  const std::string dir = folder_.string();
  for (const char* temp : {"client_body_temp", "proxy_temp", "fastcgi_temp", "uwsgi_temp", "scgi_temp"})
    fs::create_directories(folder_ / temp);
  std::ostringstream conf;
  if (Os::IsSuperUser())
    conf << "user root;\n";
  conf
      << "daemon off;\n"
      << "worker_processes 1;\n"
      << "pid " << dir << "/nginx.pid;\n"
      << "error_log " << dir << "/error.log info;\n"
      << "events { worker_connections 256; }\n"
      << "http {\n"
      << "  default_type application/octet-stream;\n"
      << "  log_format game '$connection $connection_requests \"$request\" $status $body_bytes_sent \"$http_range\"';\n"
      << "  access_log " << dir << "/access.log game;\n"
      << "  client_body_temp_path " << dir << "/client_body_temp;\n"
      << "  proxy_temp_path " << dir << "/proxy_temp;\n"
      << "  fastcgi_temp_path " << dir << "/fastcgi_temp;\n"
      << "  uwsgi_temp_path " << dir << "/uwsgi_temp;\n"
      << "  scgi_temp_path " << dir << "/scgi_temp;\n"
      << httpDirectives << "\n"
      << "  server {\n"
      << "    listen 127.0.0.1:" << port_ << ";\n"
      << "    root " << Root().string() << ";\n"
      << serverDirectives << "\n"
      << "  }\n"
      << "}\n";
  {
    std::ofstream out(folder_ / "nginx.conf", std::ios::binary | std::ios::trunc);
    out << conf.str();
  }
  // nginx writes its pid file only once every listening socket is bound, so
  // its file, not merely a connection to the port, tells that this nginx is
  // the one answering there: another program may hold the port for a moment
  // (nginx then keeps trying to bind and ends after a few seconds).
  const fs::path pidFile = folder_ / "nginx.pid";
  std::error_code ec;
  fs::remove(pidFile, ec);
  const std::string console = (folder_ / "console.log").string();
  if (!process_.Start({Program(), "-p", dir + "/", "-c", dir + "/nginx.conf", "-e", dir + "/error.log"}, console,
                      console)) {
    error_ = "nginx could not be started";
    return false;
  }
  // Up to 20 s: a loaded machine may be slow to start it.
  for (int i = 0; i < 2000; ++i) {
    if (fs::exists(pidFile) && Accepts(port_))
      return true;
    if (!process_.IsRunning())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error_ = "nginx did not come up: " + ReadText(folder_ / "console.log") + ReadText(folder_ / "error.log");
  process_.Stop(5000);
  return false;
}

void NginxServer::Stop() {
  // Fast shutdown: the master ends its worker and then itself.
  process_.Stop(10000);
}

} // namespace GameTools
