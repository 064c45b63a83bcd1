// The web view with pages from a loopback nginx: window.external only for
// the trusted origin's top frame, with typed arguments; no menus, dialogs
// or scroll bars; new windows go to the user's browser when they are web
// addresses.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Browser/WebView.h"
#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Dialog/SkinWindow.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "TestNginx.h"

namespace {

namespace fs = std::filesystem;
using Browser::ScriptValue;
using Browser::ScriptValueType;

// Shows real pages in a web view and watches them from outside: a page reports through its title,
// its calls on window.external are collected as text, and pictures of the window show what was
// drawn. A test starts the site first, then makes the view on its address, then navigates. Nothing
// in the view moves on unless the GTK main loop is turned, so each wait goes through RunLoopUntil.
// The origin test works on plain strings and needs neither display nor server.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that does not exist reads as empty text, so a test can poll for one that another process
// has yet to write.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Turns the main loop until done() holds or ms rounds have passed. A round that is not finished
// sleeps 1 ms, so the limit is about ms milliseconds plus the time the events take. With a
// condition that is always false it serves as a plain wait, giving something unwanted the time to
// show up.
template <class Done>
bool RunLoopUntil(Done done, int ms = 20000) {
  for (int i = 0; i < ms && !done(); ++i) {
    // FALSE means do not block: the inner loop runs whatever is ready and returns to the check
    // once nothing is left.
    while (g_main_context_iteration(nullptr, FALSE)) {}
    if (!done())
      g_usleep(1000);
  }
  return done();
}

// The type stands before the value so that the number 4 ("i4:4") and the text "4" ("bstr:4")
// cannot be mistaken for each other. Doubles print with the stream's usual six digits, so
// 2147483648 reads as 2.14748e+09.
std::string Describe(const ScriptValue& v) {
  switch (v.type) {
  case ScriptValueType::Int32: return "i4:" + std::to_string(v.integer);
  case ScriptValueType::Double: {
    std::ostringstream s;
    s << "r8:" << v.number;
    return s.str();
  }
  case ScriptValueType::String: return "bstr:" + v.text;
  case ScriptValueType::Bool: return v.flag ? "bool:true" : "bool:false";
  case ScriptValueType::Null: return "null";
  case ScriptValueType::Other: return "other";
  }
  return "?";
}

class WebViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
    ASSERT_TRUE(Dialog::StartDialogToolkit());
    ASSERT_TRUE(window_.Create("web", {0, 0, 400, 300}, nullptr, {}, {}));
    window_.Show();
  }

  void StartSite(const std::string& page) {
    WriteFile(nginx_->Root() / "index.html", page);
    ASSERT_TRUE(nginx_->Start()) << nginx_->Error();
  }

  // The view, trusting the site's origin with the launcher's three names.
  void MakeView() {
    // The rectangle gives left, top, right and bottom: a view of 300 x 200 at (10, 20), the area
    // that the pixel check goes over.
    ASSERT_TRUE(view_.Create(window_, {10, 20, 310, 220}));
    // Set before the first Navigate, so that the object is already there when the page's own
    // script runs during loading.
    view_.SetExternal(nginx_->Url(""), {"CloseWindow", "MoveWindow", "DownDLQ"},
                      [this](const std::string& name, const std::vector<ScriptValue>& args) {
                        // Writes a call as one line, such as "MoveWindow(i4:10,i4:20)", so that
                        // order, names, types and values are compared in one go.
                        std::string line = name + "(";
                        for (size_t i = 0; i < args.size(); ++i)
                          line += (i ? "," : "") + Describe(args[i]);
                        calls_.push_back(line + ")");
                      });
  }

  // The pages set their title at the end of their script, so seeing it means that the statements
  // before it have run.
  bool WaitForTitle(const std::string& title) {
    return RunLoopUntil([&] { return view_.Title() == title; });
  }

  // No callback is passed, so this returns before the script has run. Its effects have to be
  // awaited through the main loop.
  void Evaluate(const std::string& script) {
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view_.Widget()), script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }

  // Members are destroyed in reverse order: the view goes before the window it sits in, and the
  // server outlives both.
  TestNginx nginx_;
  Dialog::SkinWindow window_;
  Browser::WebView view_;
  std::vector<std::string> calls_;
};

} // namespace

// Scheme and host come out in lower case, the path and what follows are cut, and a port is dropped
// when it is the default of its scheme (80 for http, 443 for https). An address that is not http
// or https, or has no host, gives an empty origin.
TEST(WebViewOrigin, AsAPageSeesItsOwn) {
  struct Case {
    const char* address;
    const char* origin;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080/a/b?c#d", "http://127.0.0.1:8080"},
      {"HTTP://Example.COM:80/x", "http://example.com"},
      {"https://example.com:443", "https://example.com"},
      {"https://example.com:8443/", "https://example.com:8443"},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"about:blank", ""},
      {"http:/nohost", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Browser::OriginOf(c.address), c.origin) << c.address;
}

TEST_F(WebViewTest, TrustedPageCallsWithTypedArgumentsOthersReachNothing) {
  StartSite(R"(<html><head><meta charset="utf-8"></head><body><script>
    var e = window.external;
    e.MoveWindow(10, 20, 300, 200);
    e.MoveWindow(1.5, -2147483648, 2147483648, "4");
    e.DownDLQ("ABCdef", "http://x/游戏.exe", true, null, undefined, {a: 1}, document.body);
    e.CloseWindow();
    var unknown = "";
    try { e.movewindow(1, 2, 3, 4); } catch (x) { unknown = "unknown"; }
    try { e.NewWindow("x"); } catch (x) { unknown += "+unknown"; }
    document.title = "done:" + unknown + ":" + Object.isFrozen(e);
  </script></body></html>)");
  // A page of another origin (another host name of the same server), and
  // frames inside the trusted page.
  WriteFile(nginx_->Root() / "other.html", R"(<html><body><script>
    var forged = 0;
    try { window.webkit.messageHandlers.external.postMessage({key: "guess", name: "MoveWindow", args: [1, 2, 3, 4]});
          forged = 1; } catch (x) {}
    document.title = "other:" + (typeof window.external === "object" && window.external &&
                                 typeof window.external.MoveWindow) + ":" + forged;
  </script></body></html>)");
  // PORT is a plain placeholder, filled in further down before this page is opened. The title is
  // set only after both frames have reported, one from the page's own host name and one from
  // localhost.
  WriteFile(nginx_->Root() / "framed.html", R"(<html><body><script>
    var seen = [];
    window.addEventListener("message", function (m) { seen.push(m.data); if (seen.length == 2) document.title = "framed:" + seen.join(","); });
  </script><iframe src="frame.html"></iframe><iframe src="http://localhost:PORT/frame.html"></iframe></body></html>)");
  // Posts a call with a guessed key first and only then tells the parent what it sees, so by the
  // time the parent has both answers the forged posts have been sent.
  WriteFile(nginx_->Root() / "frame.html", R"(<html><body><script>
    window.webkit.messageHandlers.external.postMessage({key: "guess", name: "CloseWindow", args: []});
    parent.postMessage(typeof (window.external && window.external.CloseWindow), "*");
  </script></body></html>)");
  MakeView();
  view_.Navigate(nginx_->Url("/index.html"));
  ASSERT_TRUE(WaitForTitle("done:unknown+unknown:true")) << view_.Title();
  // The title and the calls are waited for separately, as the title alone does not say that all
  // four calls have been delivered.
  ASSERT_TRUE(RunLoopUntil([&] { return calls_.size() >= 4; }));
  // A whole number within 32 bits arrives as an integer: -2147483648 just fits, 2147483648 is one
  // past the top and becomes a double. null and undefined both arrive as null, objects and page
  // elements as other. Text reaches the handler in GBK although the page is UTF-8.
  const std::vector<std::string> expected = {
      "MoveWindow(i4:10,i4:20,i4:300,i4:200)",
      "MoveWindow(r8:1.5,i4:-2147483648,r8:2.14748e+09,bstr:4)",
      "DownDLQ(bstr:ABCdef,bstr:http://x/" + Os::GbkFromUtf8("游戏") + ".exe,bool:true,null,null,other,other)",
      "CloseWindow()",
  };
  EXPECT_EQ(calls_, expected);

  const std::string port = std::to_string(nginx_->Port());
  view_.Navigate("http://localhost:" + port + "/other.html");
  // "false" says that this page has no MoveWindow, and "1" that its direct post did not throw.
  // That the post had no effect is seen only from the number of calls, checked below.
  ASSERT_TRUE(WaitForTitle("other:false:1")) << view_.Title();
  // The framed page: its own origin's frame and the other one alike have
  // no object, and their forged posts are dropped.
  std::string framed = ReadText(nginx_->Root() / "framed.html");
  framed.replace(framed.find("PORT"), 4, port);
  WriteFile(nginx_->Root() / "framed.html", framed);
  view_.Navigate(nginx_->Url("/framed.html"));
  ASSERT_TRUE(WaitForTitle("framed:undefined,undefined")) << view_.Title();
  // A dropped post leaves no sign to wait for, so a fixed 300 ms gives a late one the chance to be
  // counted.
  RunLoopUntil([] { return false; }, 300);
  EXPECT_EQ(calls_.size(), expected.size());

  // After ClearExternal a trusted page has no object either.
  view_.ClearExternal();
  view_.Navigate(nginx_->Url("/index.html"));
  // Without the object the script stops at its first call, before it sets a title, so the wait is
  // for the end of loading and for the old title to go.
  RunLoopUntil([&] { return !view_.IsLoading() && view_.Title() != "framed:undefined,undefined"; });
  RunLoopUntil([] { return false; }, 300);
  EXPECT_EQ(calls_.size(), expected.size());
}

TEST_F(WebViewTest, PageShowsNoScrollBarsMenusOrDialogsAndIsPlaced) {
  StartSite(R"(<html><body style="margin:0;background:#20C020">
    <div style="width:3000px;height:3000px"></div>
    <a id="away" href="http://example.test/news" target="_blank">news</a>
    <script>
      document.addEventListener("contextmenu", function () { document.title = "menu asked"; });
      alert("hello");
      var answer = confirm("sure?");
      var text = prompt("name?", "x");
      document.title = "after dialogs:" + answer + ":" + text;
    </script></body></html>)");
  MakeView();
  view_.Navigate(nginx_->Url("/index.html"));
  // Reaching this title shows that no dialog held up the script: confirm answered false and prompt
  // null, as if both had been cancelled.
  ASSERT_TRUE(WaitForTitle("after dialogs:false:null")) << view_.Title();

  // Every pixel of the view is the page's own green: no scroll bar, no
  // border, although the content is far larger than the view.
  const std::string png = Os::ToSystemPath(Os::ExecutableDirectory()) + "/webview.png";
  // Tried again and again because painting lags behind the script. A picture that cannot be saved
  // or read yet counts as not green.
  auto allGreen = [&] {
    if (!window_.SavePicture(Os::FromSystemPath(png)))
      return false;
    const auto picture = Dialog::SkinImage::FromPngFile(Os::FromSystemPath(png));
    if (!picture)
      return false;
    for (int y = 20; y < 220; ++y)
      for (int x = 10; x < 310; ++x)
        if (picture->Pixel(x, y) != 0xFF20C020u)
          return false;
    return true;
  };
  EXPECT_TRUE(RunLoopUntil(allGreen)) << "see " << png;

  // A right click reaches the page, and no menu opens.
  GdkWindow* gdk = gtk_widget_get_window(view_.Widget());
  // The event is built by hand as a press of button 3. gdk_event_free gives up a reference to the
  // event's window, so one is taken here with g_object_ref.
  GdkEvent* e = gdk_event_new(GDK_BUTTON_PRESS);
  e->button.window = GDK_WINDOW(g_object_ref(gdk));
  e->button.button = 3;
  e->button.x = 50, e->button.y = 50;
  gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(view_.Widget(), e);
  gdk_event_free(e);
  ASSERT_TRUE(WaitForTitle("menu asked")) << view_.Title();
  RunLoopUntil([] { return false; }, 500);
  // A GTK menu opens in a popup window of its own, so a mapped toplevel of popup type would be the
  // menu. Only the list is freed, since the windows in it are not owned here.
  GList* all = gtk_window_list_toplevels();
  int menus = 0;
  for (GList* i = all; i; i = i->next)
    menus += gtk_widget_get_mapped(GTK_WIDGET(i->data)) &&
             gtk_window_get_window_type(GTK_WINDOW(i->data)) == GTK_WINDOW_POPUP;
  g_list_free(all);
  EXPECT_EQ(menus, 0);

  // Placed inside the window as asked.
  view_.Place({14, 51, 14 + 100, 51 + 80});
  // Measures the widget in the window's coordinates and turns its size into right and bottom
  // edges, so it compares directly with the rectangle passed to Place.
  auto placed = [&] {
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(view_.Widget(), window_.Widget(), 0, 0, &x, &y);
    return Dialog::SkinRect{x, y, x + gtk_widget_get_allocated_width(view_.Widget()),
                            y + gtk_widget_get_allocated_height(view_.Widget())};
  };
  // GTK gives a widget its new size in a later layout pass, so the main loop has to run before the
  // place can be checked.
  RunLoopUntil([&] { return placed() == Dialog::SkinRect{14, 51, 114, 131}; });
  EXPECT_EQ(placed(), (Dialog::SkinRect{14, 51, 114, 131}));
  fs::remove(png);
}

TEST_F(WebViewTest, NewWindowsOpenWebAddressesInTheUsersBrowserOnly) {
  const fs::path bin = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "opener-bin";
  const fs::path log = bin / "opened.txt";
  fs::remove_all(bin);
  // Stands in for the system's opener: each start appends its first argument as one line to the
  // log, so no browser is started and every address handed over is seen.
  WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder goes in front of the old path, so this xdg-open is found first and all other
  // programs are still found as before.
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

  StartSite(R"(<html><body>
    <a id="web" href="http://example.test/news" target="_blank">web</a>
    <a id="file" href="file:///etc/passwd" target="_blank">file</a>
    <script>document.title = "ready";</script></body></html>)");
  MakeView();
  view_.Navigate(nginx_->Url("/index.html"));
  ASSERT_TRUE(WaitForTitle("ready"));
  // Clicks by script stand for the user's; the file link first, so that a
  // wrongly opened one would come before the awaited line.
  Evaluate(
      "document.getElementById('file').click(); window.open('ftp://example.test/x');"
      "document.getElementById('web').click();");
  // The whole log is compared, so a file or ftp address opened as well would keep this from
  // matching.
  EXPECT_TRUE(RunLoopUntil([&] { return ReadText(log) == "http://example.test/news\n"; })) << ReadText(log);
  // Leaves time for a second, unwanted opening before the log is read again.
  RunLoopUntil([] { return false; }, 300);
  EXPECT_EQ(ReadText(log), "http://example.test/news\n");
  EXPECT_EQ(view_.Address(), nginx_->Url("/index.html")); // the view stayed where it was
  setenv("PATH", oldPath.c_str(), 1);
  fs::remove_all(bin);
}
