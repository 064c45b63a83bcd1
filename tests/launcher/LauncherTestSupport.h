#pragma once
// What the launcher's tests share: files, waits (with and without the
// dialog loop running), the site of each test, the programs the build made,
// and driving a skinned window the way a user's mouse and keys would.
#include <gtest/gtest.h>

#include <gdk/gdk.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Pack/MD5.h"
#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Dialog/SkinWindow.h"
#include "Platform/Os/SystemPath.h"
#include "launcher/DigestText.h"
#include "tools/httpserver/ScriptedHttpServer.h"

namespace launchertest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// How often `what` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Waits (without running the dialog loop) until done() or ms have passed.
inline bool WaitWithoutLoop(const std::function<bool()>& done, int ms = 10000) {
  const gint64 deadline = g_get_monotonic_time() + gint64(ms) * 1000;
  while (!done() && g_get_monotonic_time() < deadline)
    g_usleep(5000);
  return done();
}

// Runs the dialog loop until done() or ms have passed; done() is asked
// after every event, so a steady stream of events cannot hide it.
inline bool RunLoopUntil(const std::function<bool()>& done, int ms = 20000) {
  const gint64 deadline = g_get_monotonic_time() + gint64(ms) * 1000;
  while (!done() && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(1000);
  }
  return done();
}

inline void RunLoopFor(int ms) {
  RunLoopUntil([] { return false; }, ms);
}

inline std::string BuiltProgramsDir() {
  const char* dir = std::getenv("GAME_TEST_BIN_DIR");
  return dir ? dir : "";
}

// Every test talks to launchers of a site of its own: abstract sockets are
// shared by every process of the machine, and other runs may be going on.
inline void UseSite(const std::string& site) { setenv("PORTICO_SITE", site.c_str(), 1); }

// WebKit's own threads (its IPC, JavaScriptCore, GIO tasks) synchronise
// where the thread sanitizer cannot see: a suite built for it leaves out the
// tests that host a web view. The launcher's own hand-over between threads
// (the download dialog) is tested there without one.
#if defined(__SANITIZE_THREAD__)
constexpr bool kWebViewUnderThreadSanitizer = true;
#else
constexpr bool kWebViewUnderThreadSanitizer = false;
#endif

inline bool HasDisplay() { return std::getenv("DISPLAY") != nullptr && Dialog::StartDialogToolkit(); }

// The digest text of a file as the launcher writes it; empty when unreadable.
inline std::string Md5Text(const fs::path& p) {
  uint8_t digest[16];
  if (!MD5::DigestFile(Os::FromSystemPath(p.string()).c_str(), digest))
    return {};
  return DigestToHexText(digest);
}

inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Copies a program the build made into place, executable.
inline void CopyProgram(const std::string& built, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(BuiltProgramsDir() + "/" + built, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The log of the program folder (lines are GB2312).
inline std::string LogOf(const fs::path& folder) { return ReadText(folder / "PorticoLog.txt"); }

// A synthetic mouse event at a client point of a skinned window.
inline void SendMouse(Dialog::SkinWindow& w, GdkEventType type, int x, int y, guint button = 1) {
  GdkWindow* gdk = gtk_widget_get_window(w.Widget());
  int ox = 0, oy = 0;
  gdk_window_get_origin(gdk, &ox, &oy);
  GdkEvent* e = gdk_event_new(type);
  gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  if (type == GDK_MOTION_NOTIFY) {
    e->motion.window = GDK_WINDOW(g_object_ref(gdk));
    e->motion.x = x, e->motion.y = y, e->motion.x_root = ox + x, e->motion.y_root = oy + y;
  } else {
    e->button.window = GDK_WINDOW(g_object_ref(gdk));
    e->button.button = button;
    e->button.x = x, e->button.y = y, e->button.x_root = ox + x, e->button.y_root = oy + y;
  }
  gtk_widget_event(w.Widget(), e);
  gdk_event_free(e);
}

inline void SendKey(Dialog::SkinWindow& w, guint keyval) {
  GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
  e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(w.Widget())));
  e->key.keyval = keyval;
  gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(w.Widget(), e);
  gdk_event_free(e);
}

// The window manager's close (a title-bar button would send it).
inline void SendClose(Dialog::SkinWindow& w) {
  GdkEvent* e = gdk_event_new(GDK_DELETE);
  e->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(w.Widget())));
  gtk_widget_event(w.Widget(), e);
  gdk_event_free(e);
}

// Answers every message box that is up with OK; their texts (UTF-8).
inline std::vector<std::string> AnswerMessageBoxes() {
  std::vector<std::string> texts;
  GList* all = gtk_window_list_toplevels();
  for (GList* i = all; i; i = i->next) {
    if (!GTK_IS_MESSAGE_DIALOG(i->data) || !gtk_widget_get_mapped(GTK_WIDGET(i->data)))
      continue;
    gchar* text = nullptr;
    g_object_get(i->data, "text", &text, nullptr);
    texts.push_back(text ? text : "");
    g_free(text);
    gtk_dialog_response(GTK_DIALOG(i->data), GTK_RESPONSE_OK);
  }
  g_list_free(all);
  return texts;
}

// Keeps answering message boxes from the dialog loop, collecting their
// texts, for as long as it lives.
class MessageBoxAnswerer {
public:
  MessageBoxAnswerer() { source_ = g_timeout_add(20, &MessageBoxAnswerer::Tick, this); }
  ~MessageBoxAnswerer() { g_source_remove(source_); }
  const std::vector<std::string>& Texts() const { return texts_; }

private:
  static gboolean Tick(gpointer self) {
    auto* me = static_cast<MessageBoxAnswerer*>(self);
    for (auto& t : AnswerMessageBoxes())
      me->texts_.push_back(t);
    return G_SOURCE_CONTINUE;
  }
  guint source_;
  std::vector<std::string> texts_;
};

// Counts the window-manager requests a window makes.
struct RequestLog {
  std::vector<Dialog::WindowRequest> requests;
  void Watch(Dialog::SkinWindow& w) {
    w.SetRequestObserver([this](Dialog::WindowRequest r) { requests.push_back(r); });
  }
  int Count(Dialog::WindowRequest r) const {
    int n = 0;
    for (auto q : requests)
      n += q == r;
    return n;
  }
};

// A server that sends a body in pieces: on the test's word (gated), or one
// piece every few milliseconds by itself, so that a download is still
// running while the test acts on the dialog.
class PacedServer {
public:
  PacedServer(std::string head, size_t total, size_t piece, int pauseMs, bool gated)
      : head_(std::move(head)), total_(total), piece_(piece), pauseMs_(pauseMs), gated_(gated) {
    server_.Start([this](GameTools::ScriptedConnection& con) {
      con.ReadRequest();
      con.Send(head_);
      size_t sent = 0;
      while (sent < total_) {
        {
          std::unique_lock lock(m_);
          if (gated_)
            cv_.wait(lock, [&] { return allowed_ > sent || stop_; });
          else
            cv_.wait_for(lock, std::chrono::milliseconds(pauseMs_), [&] { return stop_; });
          if (stop_)
            break;
        }
        const size_t n = std::min(piece_, total_ - sent);
        if (!con.Send(std::string(n, 'p')))
          break;
        sent += n;
        sent_ += n;
      }
      con.Close();
    });
  }
  ~PacedServer() { Stop(); }
  void Allow(size_t bytes) {
    std::lock_guard lock(m_);
    allowed_ = bytes;
    cv_.notify_all();
  }
  void Stop() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
      cv_.notify_all();
    }
    server_.Stop();
  }
  size_t Sent() const { return sent_; }
  std::string Url(const std::string& path = "/game.bin") const { return server_.Url(path); }
  int Connections() const { return server_.Connections(); }

private:
  std::string head_;
  size_t total_, piece_;
  int pauseMs_;
  bool gated_;
  std::mutex m_;
  std::condition_variable cv_;
  size_t allowed_ = 0;
  bool stop_ = false;
  std::atomic<size_t> sent_{0};
  GameTools::ScriptedHttpServer server_;
};

} // namespace launchertest
