#include "Platform/Browser/WebThread.h"

#include "Platform/Browser/ScrollBarSize.h"
#include "Platform/Dialog/DialogLoop.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Browser {
namespace {
// The toolkit binds itself to the thread that started it, once per process.
std::atomic<bool> g_webThreadStarted{false};

bool StartDialogToolkitOnX11() {
  // Boxes are kept over an X11 game window: only the X11 back end serves.
  gdk_set_allowed_backends("x11");
  if (!Dialog::StartDialogToolkit())
    return false;
  MeasureScrollBars();
  return true;
}

// Between Start and the new thread while the toolkit starts; shared, so
// that a thread given up on still has it when its start returns.
struct StartHandshake {
  enum class Stage { Starting, Claimed, Ready, Failed, GivenUp };
  std::mutex lock;
  std::condition_variable changed;
  Stage stage = Stage::Starting;

  void Set(Stage next) {
    {
      std::lock_guard<std::mutex> guard(lock);
      stage = next;
    }
    changed.notify_all();
  }
};
} // namespace

struct WebThread::State {
  std::mutex lock;
  std::deque<std::function<void()>> work; // in order of posting
  bool accepting = false;                 // under `lock`
  int wakeFd = -1;
  std::thread thread;
  std::atomic<bool> running{false};
  std::thread::id id;
  GMainLoop* loop = nullptr; // the web thread's own
  std::vector<guint> timers; // web thread only

  static gboolean RunPosted(gint fd, GIOCondition, gpointer selfPtr) {
    auto* self = static_cast<State*>(selfPtr);
    uint64_t count = 0;
    if (::read(fd, &count, sizeof count) != sizeof count)
      return G_SOURCE_CONTINUE;
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> guard(self->lock);
      batch.swap(self->work);
    }
    for (std::function<void()>& work : batch)
      work();
    return G_SOURCE_CONTINUE;
  }

  ToolkitStart start;
  std::chrono::milliseconds bound;

  // After the toolkit started and the thread claimed the start.
  void Run(StartHandshake& handshake) {
    loop = g_main_loop_new(nullptr, FALSE);
    GSource* source = g_unix_fd_source_new(wakeFd, G_IO_IN);
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&RunPosted)), this,
                          nullptr);
    g_source_attach(source, nullptr);
    {
      std::lock_guard<std::mutex> guard(lock);
      accepting = true;
    }
    handshake.Set(StartHandshake::Stage::Ready);
    g_main_loop_run(loop);
    g_source_destroy(source);
    g_source_unref(source);
    // The repeating works end with the thread.
    for (guint timer : timers)
      g_source_remove(timer);
    timers.clear();
    // What the last work left to the loop (windows going, helper processes
    // told to end) is handled before the thread ends.
    while (g_main_context_iteration(nullptr, FALSE)) {}
    g_main_loop_unref(loop);
    loop = nullptr;
  }
};

WebThread::WebThread(ToolkitStart start, std::chrono::milliseconds bound) : state_(std::make_unique<State>()) {
  state_->start = std::move(start);
  state_->bound = bound;
}

WebThread::~WebThread() { Stop(); }

bool WebThread::Start() {
  if (state_->running.load())
    return false;
  const bool ownToolkit = !state_->start;
  if (ownToolkit && g_webThreadStarted.exchange(true))
    return false;
  state_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (state_->wakeFd < 0)
    return false;
  auto handshake = std::make_shared<StartHandshake>();
  ToolkitStart start = ownToolkit ? ToolkitStart(&StartDialogToolkitOnX11) : state_->start;
  State* state = state_.get();
  state_->thread = std::thread([state, handshake, start = std::move(start)] {
    const bool started = start();
    {
      std::lock_guard<std::mutex> guard(handshake->lock);
      // Given up on: the State may be gone; nothing of it is touched.
      if (handshake->stage == StartHandshake::Stage::GivenUp)
        return;
      handshake->stage = started ? StartHandshake::Stage::Claimed : StartHandshake::Stage::Failed;
    }
    handshake->changed.notify_all();
    if (started)
      state->Run(*handshake);
  });
  state_->id = state_->thread.get_id();
  std::unique_lock<std::mutex> waiting(handshake->lock);
  const bool answered = handshake->changed.wait_for(
      waiting, state_->bound, [&] { return handshake->stage != StartHandshake::Stage::Starting; });
  if (!answered) {
    // The toolkit's start hangs: the game goes on without web boxes. The
    // thread keeps the handshake and ends by itself if the start returns.
    handshake->stage = StartHandshake::Stage::GivenUp;
    waiting.unlock();
    state_->thread.detach();
    ::close(state_->wakeFd);
    state_->wakeFd = -1;
    return false;
  }
  // Once claimed, the rest of the thread's start takes no time worth a bound.
  handshake->changed.wait(waiting, [&] {
    return handshake->stage == StartHandshake::Stage::Ready || handshake->stage == StartHandshake::Stage::Failed;
  });
  const bool ready = handshake->stage == StartHandshake::Stage::Ready;
  waiting.unlock();
  if (!ready) {
    state_->thread.join();
    ::close(state_->wakeFd);
    state_->wakeFd = -1;
    return false;
  }
  state_->running.store(true);
  return true;
}

bool WebThread::IsRunning() const noexcept { return state_->running.load(); }

bool WebThread::IsCurrent() const noexcept {
  return state_->running.load() && std::this_thread::get_id() == state_->id;
}

bool WebThread::Post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    if (!state_->accepting)
      return false;
    state_->work.push_back(std::move(work));
  }
  const uint64_t one = 1;
  while (::write(state_->wakeFd, &one, sizeof one) < 0 && errno == EINTR) {}
  return true;
}

void WebThread::Stop(std::function<void()> last) {
  if (!state_->running.load() || IsCurrent())
    return;
  State* state = state_.get();
  Post([state, last = std::move(last)] {
    if (last)
      last();
    g_main_loop_quit(state->loop);
  });
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->accepting = false;
  }
  state_->thread.join();
  state_->running.store(false);
  state_->work.clear();
  ::close(state_->wakeFd);
  state_->wakeFd = -1;
}

void WebThread::Every(unsigned ms, std::function<void()> work) {
  if (!IsCurrent())
    return;
  state_->timers.push_back(g_timeout_add_full(
      G_PRIORITY_DEFAULT, ms,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_CONTINUE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); }));
}

double WebThread::CpuSeconds() const {
  if (!state_->running.load())
    return 0;
  clockid_t clock;
  timespec spent{};
  if (pthread_getcpuclockid(const_cast<std::thread&>(state_->thread).native_handle(), &clock) != 0 ||
      clock_gettime(clock, &spent) != 0)
    return 0;
  return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

} // namespace Browser
