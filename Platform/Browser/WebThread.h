#pragma once
// The game's web thread: a thread of its own that starts the dialog toolkit
// (GTK on X11) and runs its main loop, so that web boxes live beside a game
// window that another toolkit drives. Every toolkit and browser call of the
// process happens on it.
//
// Any thread may post work to it; work runs in posting order. Stop runs a
// last work (closing what lives there), ends the loop and joins the thread;
// work posted afterwards is dropped. One web thread per process: the
// toolkit cannot be started twice.
//
// Without an X11 display (or when the toolkit cannot start) Start answers
// false and no thread is left running. The caller waits for the toolkit's
// start at most a bound (it runs on the game thread, mid-game): a start
// that does not finish by then is given up, Start answers false, and the
// thread, should the start ever return, ends without touching anything.
#include <chrono>
#include <functional>
#include <memory>

namespace Browser {

class WebThread {
public:
  // The toolkit's start on the new thread: true when it started.
  using ToolkitStart = std::function<bool()>;
  static constexpr std::chrono::milliseconds kStartBound{10000};

  // `start`: how the toolkit starts (empty: the dialog toolkit on X11, once
  // per process); `bound`: how long Start waits for it.
  explicit WebThread(ToolkitStart start = {}, std::chrono::milliseconds bound = kStartBound);
  ~WebThread(); // Stop
  WebThread(const WebThread&) = delete;
  WebThread& operator=(const WebThread&) = delete;

  // Starts the thread and waits until it is ready for work. False when there
  // is no display to use, a web thread was started in this process before,
  // or the toolkit's start did not finish within the bound.
  bool Start();
  bool IsRunning() const noexcept;
  // Whether the caller is the web thread.
  bool IsCurrent() const noexcept;

  // Any thread: `work` runs on the web thread. False (dropping the work)
  // when the thread is not running.
  bool Post(std::function<void()> work);

  // On the web thread only: runs `work` every `ms` milliseconds until the
  // thread ends.
  void Every(unsigned ms, std::function<void()> work);

  // Runs `last` on the thread, ends the loop and joins. Not on the web
  // thread itself; a second call does nothing.
  void Stop(std::function<void()> last = {});

  // The thread's CPU time so far, in seconds (0 when it never ran).
  double CpuSeconds() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace Browser
