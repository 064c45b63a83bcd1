/*
 * Hands out name resolvers, by default one built on Asio's TCP resolver, or whatever an installed
 * factory returns. The factory is shared by the whole process under one mutex, and a change
 * affects only resolvers made after it.
 */
#include "VeRiduvuv/NameResolver.h"

#include <mutex>

namespace {

class SystemResolver : public NameResolver {
public:
  explicit SystemResolver(boost::asio::io_context& io) : resolver_(io) {}

  // The port must be digits, since numeric_service rules out service names. The completion
  // captures the handler but not `this`, and on an error it passes an empty endpoint list along
  // with the code.
  void AsyncResolve(const std::string& host, const std::string& portText, Handler handler) override {
    // No "address configured" filter: a machine with loopback only must
    // still reach its own names.
    resolver_.async_resolve(host, portText, boost::asio::ip::tcp::resolver::numeric_service,
                            [handler = std::move(handler)](const boost::system::error_code& error,
                                                           boost::asio::ip::tcp::resolver::results_type results) {
                              Endpoints endpoints;
                              if (!error)
                                for (const auto& entry : results)
                                  endpoints.push_back(entry.endpoint());
                              handler(error, std::move(endpoints));
                            });
  }

  void Cancel() override { resolver_.cancel(); }

private:
  boost::asio::ip::tcp::resolver resolver_;
};

std::mutex g_factoryLock;
NameResolverFactory g_factory;

} // namespace

std::shared_ptr<NameResolver> MakeNameResolver(boost::asio::io_context& io) {
  NameResolverFactory factory;
  {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    // Copied so that the factory runs outside the lock; calling SetNameResolverFactory from within
    // it would otherwise lock the same mutex twice.
    factory = g_factory;
  }
  if (factory)
    return factory(io);
  return std::make_shared<SystemResolver>(io);
}

void SetNameResolverFactory(NameResolverFactory factory) {
  std::lock_guard<std::mutex> lock(g_factoryLock);
  g_factory = std::move(factory);
}
