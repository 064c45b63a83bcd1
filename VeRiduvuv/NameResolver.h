#pragma once
// The name look-up the HTTP client starts before it connects: asynchronous,
// completing on the I/O service it was made for with the addresses in the
// order the system gave them (IPv4 and IPv6). An unknown host completes with
// boost::asio::error::host_not_found.
//
// The process-wide factory is the seam that lets tests answer look-ups
// themselves (unknown hosts, several addresses) without any name service; it
// is set before downloads run and restored afterwards.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NameResolver {
public:
  using Endpoints = std::vector<boost::asio::ip::tcp::endpoint>;
  using Handler = std::function<void(const boost::system::error_code&, Endpoints)>;

  virtual ~NameResolver() = default;
  // Starts one look-up of host and numeric port; the handler runs on the
  // I/O service, once.
  virtual void AsyncResolve(const std::string& host, const std::string& portText, Handler handler) = 0;
  // A pending look-up completes with operation_aborted.
  virtual void Cancel() = 0;
};

using NameResolverFactory = std::function<std::shared_ptr<NameResolver>(boost::asio::io_context&)>;

// A resolver on `io` from the installed factory (the system's resolver when
// none is installed).
std::shared_ptr<NameResolver> MakeNameResolver(boost::asio::io_context& io);
// Installs a factory; an empty one restores the system's resolver.
void SetNameResolverFactory(NameResolverFactory factory);
