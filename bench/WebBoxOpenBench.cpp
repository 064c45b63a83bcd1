// A web box from NewWebBox to shown, against a plain browser window (a
// toolkit window with a web view, nothing else) loading the same loopback
// page on the same kind of loop: the toolkit's main loop on a thread of its
// own, in a process of its own (the toolkit starts once per process).
// Prints the medians in milliseconds, "ratio: X" = plain / box, and the web
// thread's CPU time over 2 idle seconds with three boxes open.
//
// Needs an X display: without one the program runs itself again on a
// virtual display of its own (tests/xvfb-suite.sh).
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSmoke.h"
#include "Game/Web/GWebBoxMgr.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/WindowMessage.h"
#include "tools/httpserver/NginxServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The plain window: made, loaded and shown on the toolkit's loop, rounds
// times; prints the median milliseconds.
int RunPlain(const char* url, int rounds) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr))
    return 1;
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    bool loaded = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer done) {
                       if (e == WEBKIT_LOAD_FINISHED)
                         *static_cast<bool*>(done) = true;
                     }),
                     &loaded);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
    while (!loaded)
      g_main_context_iteration(nullptr, TRUE);
    gtk_widget_show_all(window);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    gtk_widget_destroy(window);
    while (g_main_context_iteration(nullptr, FALSE)) {}
  }
  std::printf("%f\n", Median(times));
  return 0;
}

void Pump(Wnd::MainWindow& window, GWebBoxMgr& boxes) {
  window.PumpEvents();
  Wnd::Message m;
  while (window.Messages().Peek(m))
    if (m.message == Wnd::kMsgWebBoxEvents)
      boxes.DeliverEvents();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

template <class Done>
bool PumpUntil(Wnd::MainWindow& window, GWebBoxMgr& boxes, Done done) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (Clock::now() > end)
      return false;
    Pump(window, boxes);
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--plain") == 0)
    return RunPlain(argv[2], std::atoi(argv[3]));
  if (!std::getenv("DISPLAY")) {
    // A display of its own; the script's folders go below the current one.
    std::vector<char*> args;
    std::string shell = "/bin/bash", script = std::string(GAME_SOURCE_DIR) + "/tests/xvfb-suite.sh";
    std::string self = Os::ToSystemPath(Os::ExecutablePath());
    args.push_back(shell.data());
    args.push_back(script.data());
    args.push_back(self.data());
    for (int i = 1; i < argc; ++i)
      args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(shell.c_str(), args.data());
    std::perror("xvfb-suite.sh");
    return 1;
  }
  const int rounds = BenchSmokeRun() ? 1 : 15;
  const std::filesystem::path folder = std::filesystem::current_path() / "webbox-bench";
  GameTools::NginxServer nginx(folder / "nginx");
  std::filesystem::create_directories(nginx.Root());
  std::ofstream(nginx.Root() / "page.html")
      << "<html><head><title>page</title></head><body><h1>A page</h1><p>Some text of a page.</p></body></html>";
  if (!nginx.Start()) {
    std::fprintf(stderr, "nginx: %s\n", nginx.Error().c_str());
    return 1;
  }
  const std::string url = nginx.Url("/page.html");

  // The plain window first, in its own process.
  const std::string command =
      Os::ToSystemPath(Os::ExecutablePath()) + " --plain '" + url + "' " + std::to_string(rounds);
  FILE* child = popen(command.c_str(), "r");
  double plain = 0;
  if (!child || std::fscanf(child, "%lf", &plain) != 1) {
    std::fprintf(stderr, "the plain window did not load\n");
    return 1;
  }
  pclose(child);

  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("GAME_USER_DIR", (folder / "user").c_str(), 1);
  std::string error;
  if (!Wnd::InitVideo(&error)) {
    std::fprintf(stderr, "video: %s\n", error.c_str());
    return 1;
  }
  Wnd::WindowOptions options;
  options.clientWidth = 800;
  options.clientHeight = 600;
  auto window = Wnd::MainWindow::Create(options, &error);
  if (!window) {
    std::fprintf(stderr, "window: %s\n", error.c_str());
    return 1;
  }
  window->Show();
  GWebBoxMgr& boxes = *GWebBoxMgr::GetInstance();
  if (!boxes.IsMsgThreadReady()) {
    std::fprintf(stderr, "no web thread\n");
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    WebBoxParam p;
    p.name = "bench";
    p.width = 400;
    p.height = 300;
    p.url = url;
    if (!boxes.NewWebBox(p) || !PumpUntil(*window, boxes, [&] { return boxes.IsWebBoxShow("bench") != 0; })) {
      std::fprintf(stderr, "the box did not show\n");
      return 1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    boxes.CloseWebBox("bench");
    PumpUntil(*window, boxes, [&] { return boxes.Snapshot().empty(); });
  }
  const double box = Median(times);

  // Three boxes, then two idle seconds.
  for (const char* name : {"one", "two", "three"}) {
    WebBoxParam p;
    p.name = name;
    p.width = 300;
    p.height = 200;
    p.url = url;
    boxes.NewWebBox(p);
  }
  PumpUntil(*window, boxes,
            [&] { return boxes.IsWebBoxShow("one") && boxes.IsWebBoxShow("two") && boxes.IsWebBoxShow("three"); });
  const double before = boxes.WebThreadCpuSeconds();
  const auto idleEnd = Clock::now() + std::chrono::seconds(BenchSmokeRun() ? 0 : 2);
  while (Clock::now() < idleEnd)
    Pump(*window, boxes);
  const double idle = (boxes.WebThreadCpuSeconds() - before) * 1000;
  GWebBoxMgr::Shutdown();
  window.reset();

  std::printf("box from NewWebBox to shown: %.1f ms; plain browser window loaded and shown: %.1f ms\n", box, plain);
  std::printf("web thread CPU over 2 idle seconds with three boxes: %.1f ms (a time, not a ratio)\n", idle);
  std::printf("ratio: %.3f (plain window / box)\n", plain / box);
  return 0;
}
