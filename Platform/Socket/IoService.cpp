/*
 * Runs an io_context on worker threads, or on the caller's thread through Poll, and passes posted
 * completions to the sink. Start takes a work guard before making threads, and Stop undoes both.
 * The stopped flag makes Post and Poll refuse work after Stop.
 */
#include "Platform/Socket/IoService.h"

#include <boost/asio/post.hpp>

#include "Platform/Socket/AsioService.h"

namespace Sock {
namespace {

void RunWorker(void* arg) {
  auto* impl = static_cast<IoService::Impl*>(arg);
  // A sink that throws must not end the worker: the completion is lost, the
  // service goes on.
  for (;;) {
    try {
      impl->io.run();
      // run returns normally once the context is stopped; after an exception it can simply be
      // called again.
      return;
    } catch (...) {}
  }
}

} // namespace

IoService::IoService(CompletionSink* sink) : impl_(std::make_unique<Impl>(sink)) {}

IoService::~IoService() { Stop(); }

bool IoService::Start(unsigned workers) {
  impl_->stopped = false;
  // Without the guard, run would return as soon as the queue is empty and the workers would end.
  impl_->work.emplace(impl_->io.get_executor());
  for (unsigned i = 0; i < workers; ++i) {
    auto thread = std::make_unique<Os::Thread>();
    if (!thread->Create(&RunWorker, impl_.get())) {
      // Joins the threads already started.
      Stop();
      return false;
    }
    impl_->threads.push_back(std::move(thread));
  }
  return true;
}

void IoService::Stop() {
  impl_->stopped = true;
  impl_->work.reset();
  impl_->io.stop();
  for (auto& t : impl_->threads)
    t->Join();
  impl_->threads.clear();
}

unsigned IoService::Workers() const { return static_cast<unsigned>(impl_->threads.size()); }

bool IoService::Post(void* key, int op, int32_t bytes) {
  if (impl_->stopped.load(std::memory_order_relaxed))
    return false;
  CompletionSink* sink = impl_->sink;
  boost::asio::post(impl_->io, [sink, key, op, bytes] { sink->OnCompletion(Completion{key, op, bytes, 0}); });
  return true;
}

std::size_t IoService::Poll() {
  if (impl_->stopped.load(std::memory_order_relaxed))
    return 0;
  return impl_->io.poll();
}

} // namespace Sock
