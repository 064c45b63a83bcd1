#pragma once
// The completion queue the socket managers run on: an io_context and the
// threads that run it. Every operation started on a socket of the service
// ends with one call of the service's sink, on one of the worker threads
// (or, for a polled service, inside Poll on the thread that polls). Post
// queues a completion of the caller's own making: a kick that wakes a
// worker to continue some work.
//
// Kinds:
//   - worker service: Start(n) with n > 0 starts n threads that wait for
//     completions until Stop;
//   - polled service: Start(0) starts none; Poll, called on one thread, runs
//     the completions that are ready without waiting (the reactor of a
//     single-threaded socket manager).
//
// Threads: Post may be called from any thread. Start and Stop from the
// owner's thread only. The sink is called concurrently from several workers;
// it must do its own locking. Stop ends the workers after the completions
// they are running; completions not yet run are dropped, and sockets of the
// service must be closed (or destroyed) after Stop and before the service.
// Failure: Start returns false when a thread cannot be made (nothing keeps
// running then).
#include <cstdint>
#include <memory>

namespace Sock {

// What a finished operation reports. `bytes`: bytes moved, or the value a
// Post carried; a receive that ends with 0 bytes and error 0 means the peer
// closed its side. `error`: 0 or the system's error number (ECANCELED for an
// operation ended by closing its socket).
struct Completion {
  void* key;
  int op;
  int32_t bytes;
  int error;
};

class CompletionSink {
public:
  virtual void OnCompletion(const Completion& completion) = 0;

protected:
  ~CompletionSink() = default;
};

class IoService {
public:
  explicit IoService(CompletionSink* sink);
  ~IoService(); // stops the workers
  IoService(const IoService&) = delete;
  IoService& operator=(const IoService&) = delete;

  // Starts `workers` threads (0: a polled service).
  bool Start(unsigned workers);
  // Ends the workers and drops what they have not run; idempotent.
  void Stop();
  unsigned Workers() const;

  // Queues the completion {key, op, bytes, 0}. False once stopped.
  bool Post(void* key, int op, int32_t bytes);

  // Polled service: runs the ready completions; returns how many ran.
  std::size_t Poll();

  struct Impl;
  Impl& GetImpl() { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

} // namespace Sock
