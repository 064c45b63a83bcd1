// The web box manager over a real game window: boxes made on the web
// thread, centred once loaded, found by name, closed, activated, following
// the game window; keys and events back on the game thread; only web
// addresses (and the client's own test pages) ever load.
#include "WebBoxFixture.h"

#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Web/WebBoxSeam.h"
#include "Platform/Browser/WebThread.h"

#include <X11/keysym.h>

#include <algorithm>
#include <future>
#include <set>

namespace {

using namespace WebBoxTest;

std::vector<int> g_events;
void RecordEvent(int event, int, const std::string&, const std::string&) { g_events.push_back(event); }

class WebBoxMgrTest : public WebBoxFixture {};

TEST_F(WebBoxMgrTest, ANewBoxIsCentredOnceItsPageLoaded) {
  // The box takes its page's size (plus its frame), centred.
  const std::string page = SizedPage("a.html", 384, 248);
  g_events.clear();
  const std::string options = "EventCallBack=" + WebBoxCallbacks::Register(&RecordEvent);
  ASSERT_EQ(NewBox("a", 100, 100, 400, 300, page, options), 1);
  const int id = WaitShown("a");
  ASSERT_NE(id, 0);
  int ox = 0, oy = 0;
  Origin(ox, oy);
  const auto box = Find(Snap(), id);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->x, 200);
  EXPECT_EQ(box->y, 150);
  // Where the display put it, whatever x and y said.
  EXPECT_TRUE(PumpUntil([&] {
    const auto b = Find(Snap(), id);
    return b && b->screenLeft == ox + 200 && b->screenTop == oy + 150 && b->screenRight == ox + 600 &&
           b->screenBottom == oy + 450;
  }));
  EXPECT_EQ(box->address, page);
  EXPECT_TRUE(box->active);
  EXPECT_TRUE(Boxes().IsWebBoxAtPoint(201, 151));
  EXPECT_FALSE(Boxes().IsWebBoxAtPoint(199, 151));
  // Made (0) and navigated (2) on the game thread; closed (1) once its
  // windows are gone.
  EXPECT_TRUE(PumpUntil([&] { return g_events == std::vector<int>{0, 2}; }));
  EXPECT_EQ(Boxes().CloseWebBox("a"), 1);
  EXPECT_EQ(Boxes().IsWebBoxShow("a"), 0); // hidden at once
  EXPECT_TRUE(WaitGone(id));
  EXPECT_TRUE(PumpUntil([&] { return g_events == std::vector<int>{0, 2, 1}; }));
}

TEST_F(WebBoxMgrTest, NamesMoveTheirBoxAndIdsAreNeverReused) {
  const std::string one = Page("1.html", "<html><body>1</body></html>");
  const std::string two = Page("2.html", "<html><body>2</body></html>");
  ASSERT_EQ(NewBox("n", 0, 0, 300, 200, one), 1);
  const int first = WaitShown("n");
  ASSERT_NE(first, 0);
  // The same name again: moved, sized and navigated, no second box.
  ASSERT_EQ(NewBox("n", 10, 20, 320, 240, two), 1);
  ASSERT_TRUE(PumpUntil([&] {
    const auto b = Find(Snap(), first);
    return b && b->address == two && b->x == 10 && b->y == 20 && b->width == 320 && b->height == 240;
  }));
  EXPECT_EQ(Snap().size(), 1u);
  // Two requests while neither is taken in: two boxes; names act on the
  // lower id. The web thread is held until both are made (an idle one could
  // take the first in before the second came).
  std::promise<void> hold;
  ASSERT_TRUE(Boxes().OnWeb([held = hold.get_future().share()] { held.wait(); }));
  EXPECT_EQ(NewBox("m", 0, 0, 200, 100, one), 1);
  EXPECT_EQ(NewBox("m", 0, 0, 200, 100, one), 1);
  hold.set_value();
  ASSERT_TRUE(PumpUntil([&] { return Snap().size() == 3; }));
  std::vector<int> ids;
  for (const auto& b : Snap())
    ids.push_back(b.id);
  EXPECT_EQ(ids, (std::vector<int>{first, first + 1, first + 2}));
  ASSERT_EQ(Boxes().MoveWebBox("m", 5, 6, 200, 100), 1);
  EXPECT_TRUE(PumpUntil([&] {
    const auto b = Find(Snap(), first + 1);
    return b && b->x == 5 && b->y == 6;
  }));
  ASSERT_TRUE(Find(Snap(), first + 2));
  EXPECT_NE(Info(first + 2).x, 5);
  ASSERT_EQ(Boxes().CloseWebBox("n"), 1);
  ASSERT_TRUE(WaitGone(first));
  ASSERT_EQ(NewBox("k", 0, 0, 200, 100, one), 1);
  EXPECT_TRUE(PumpUntil([&] { return Find(Snap(), first + 3).has_value(); }));
  // Unknown names change nothing.
  EXPECT_EQ(Boxes().CloseWebBox("none"), 0);
  EXPECT_EQ(Boxes().ShowWebBox("none"), 0);
  EXPECT_EQ(Boxes().MoveWebBox("none", 1, 2, 3, 4), 0);
  EXPECT_EQ(Boxes().ResizeWebBox("none", 3, 4), 0);
  EXPECT_FALSE(Boxes().FindWebBox("none"));
}

TEST_F(WebBoxMgrTest, ClearShowAndTheSmallestSize) {
  EXPECT_EQ(Boxes().ClearWebBox(), 1); // none
  const std::string page = Page("c.html", "<html><body>c</body></html>");
  for (const char* name : {"c1", "c2", "c3"})
    ASSERT_EQ(NewBox(name, 0, 0, 0, 0, page), 1);
  ASSERT_TRUE(PumpUntil([&] {
    const auto list = Snap();
    return list.size() == 3 && std::all_of(list.begin(), list.end(), [](const auto& b) { return b.shown; });
  }));
  for (const auto& b : Snap()) {
    EXPECT_GE(b.width, std::max(Boxes().MinWidth(), 1));
    EXPECT_GE(b.height, std::max(Boxes().MinHeight(), 1));
  }
  // Hidden, then shown again.
  Boxes().SetWebBoxVisible("c2", false);
  ASSERT_TRUE(PumpUntil([&] { return Boxes().IsWebBoxShow("c2") == 0; }));
  EXPECT_EQ(Boxes().ShowWebBox("c2"), 1);
  ASSERT_TRUE(PumpUntil([&] { return Boxes().IsWebBoxShow("c2") == 1; }));
  EXPECT_EQ(Boxes().ClearWebBox(), 1);
  for (const char* name : {"c1", "c2", "c3"})
    EXPECT_EQ(Boxes().IsWebBoxShow(name), 0) << name;
  EXPECT_TRUE(PumpUntil([&] { return Snap().empty(); }));
}

TEST_F(WebBoxMgrTest, AClickActivatesAndTheNextBecomesActiveWhenTheTopGoes) {
  ASSERT_EQ(NewBox("low", 0, 0, 300, 200, SizedPage("d1.html", 284, 148)), 1);
  const int low = WaitShown("low");
  ASSERT_EQ(NewBox("high", 0, 0, 200, 100, SizedPage("d2.html", 184, 48)), 1);
  const int high = WaitShown("high");
  ASSERT_TRUE(low && high);
  ASSERT_TRUE(PumpUntil([&] { return Info(high).active && !Info(low).active; }));
  // A corner of the lower box that the upper one leaves free.
  const auto b = Find(Snap(), low);
  Click(b->screenLeft + 5, b->screenTop + 5);
  EXPECT_TRUE(PumpUntil([&] { return Info(low).active && !Info(high).active; }));
  // The top box goes: the one below becomes active.
  ASSERT_EQ(Boxes().CloseWebBox("low"), 1);
  ASSERT_TRUE(WaitGone(low));
  EXPECT_TRUE(PumpUntil([&] { return Find(Snap(), high) && Info(high).active; }));
}

TEST_F(WebBoxMgrTest, BoxesFollowTheGameWindow) {
  const std::string page = Page("f.html", "<html><body>f</body></html>");
  ASSERT_EQ(NewBox("f", 0, 0, 200, 100, page), 1);
  const int id = WaitShown("f");
  ASSERT_NE(id, 0);
  World& w = World::Get();
  ASSERT_TRUE(PumpUntil([&] { return Info(id).screenLeft != 0; }));
  const auto before = Info(id);
  const Wnd::WindowGeometry g = w.window->Geometry();
  Wnd::Rect moved = g.window;
  moved.left += 50;
  moved.right += 50;
  moved.top += 30;
  moved.bottom += 30;
  w.window->RequestPlacement(g.style, moved);
  EXPECT_TRUE(PumpUntil([&] {
    const auto b = Find(Snap(), id);
    return b->screenLeft == before.screenLeft + 50 && b->screenTop == before.screenTop + 30;
  }));
  // Minimised (the window system takes the window off the screen): hidden;
  // restored: shown again.
  XUnmapWindow(w.display, w.window->X11Id());
  XFlush(w.display);
  EXPECT_TRUE(PumpUntil([&] { return !Info(id).shown; }));
  XMapWindow(w.display, w.window->X11Id());
  XFlush(w.display);
  EXPECT_TRUE(PumpUntil([&] { return Info(id).shown; }));
}

TEST_F(WebBoxMgrTest, KeysAPageLeavesReachTheHotKeysOnTheGameThread) {
  const std::string page = Page("k.html", "<html><body style='margin:0'>keys</body></html>");
  // The page says when its field holds the keyboard (its address gains
  // "?ready"), so nothing is typed before.
  const std::string field =
      Page("field.html",
           "<html><body style='margin:0'><input id=f autofocus style='width:300px;height:60px'"
           " oninput=\"location.href='typed.html?'+this.value\">"
           "<script>const f = document.getElementById('f'); f.focus();"
           "const t = setInterval(() => { if (document.hasFocus() && document.activeElement === f)"
           " { clearInterval(t); history.replaceState(null, '', 'field.html?ready'); } }, 20);"
           "</script></body></html>");
  Page("typed.html", "<html><body>typed</body></html>");
  ASSERT_EQ(NewBox("k", 0, 0, 300, 200, page), 1);
  const int id = WaitShown("k");
  ASSERT_NE(id, 0);
  const auto b = Info(id);
  // The box's frame gets the keyboard, as a window manager would give it.
  Display* d = World::Get().display;
  Window frame = 0;
  ASSERT_TRUE(PumpUntil([&] { return (frame = WindowNamed(d, "k")) != 0; }));
  XSetInputFocus(d, frame, RevertToParent, CurrentTime);
  XFlush(d);
  PumpFor(300);
  Type(XK_k);
  ASSERT_TRUE(PumpUntil([&] { return World::Get().keys.size() >= 2; }));
  const auto& keys = World::Get().keys;
  EXPECT_EQ(keys[0].vk, uint32_t('K'));
  EXPECT_TRUE(keys[0].down);
  EXPECT_EQ(keys[1].vk, uint32_t('K'));
  EXPECT_FALSE(keys[1].down);
  for (const HotKey& k : keys)
    EXPECT_EQ(k.thread, std::this_thread::get_id());
  // A page's field keeps what is typed into it.
  World::Get().keys.clear();
  ASSERT_EQ(NewBox("k", 0, 0, 300, 200, field), 1);
  ASSERT_TRUE(PumpUntil([&] { return Info(id).address.find("field.html") != std::string::npos; }));
  // Clicked again while the page has not said so: a click that arrives
  // before the new page takes input is lost.
  bool ready = false;
  for (int i = 0; i < 30 && !ready; ++i) {
    Click(b.screenLeft + 20, b.screenTop + 20);
    ready = PumpUntil([&] { return Info(id).address.find("field.html?ready") != std::string::npos; }, 2);
  }
  ASSERT_TRUE(ready) << Info(id).address;
  // Typed again, with the keyboard given to the frame again, while the page
  // has not changed: on a loaded machine a key typed as the new page took
  // over was seen lost once. A key the page left would reach the hot keys
  // (checked below).
  bool typed = false;
  for (int i = 0; i < 15 && !typed; ++i) {
    XSetInputFocus(d, frame, RevertToParent, CurrentTime);
    XFlush(d);
    Type(XK_q);
    typed = PumpUntil([&] { return Info(id).address.find("typed.html?q") != std::string::npos; }, 4);
  }
  EXPECT_TRUE(typed) << Info(id).address;
  PumpFor(300);
  for (const HotKey& k : World::Get().keys)
    EXPECT_NE(k.vk, uint32_t('Q'));
}

TEST_F(WebBoxMgrTest, OnlyWebAddressesAndTheClientsOwnTestPagesLoad) {
  const std::string program = World::Get().program.string();
  struct Case {
    std::string address;
    bool loads;
  };
  const std::vector<Case> cases = {
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///" + GetExePath() + "\\WebTest\\test1.html", true},
      {"file:///" + GetExePath() + "\\WebTest\\..\\secret.html", false},
      {"file:///" + GetExePath() + "\\secret.html", false},
      {"about:blank", true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].address);
    const std::string name = "s" + std::to_string(i);
    const int made = NewBox(name, 0, 0, 200, 100, cases[i].address);
    EXPECT_EQ(made, cases[i].loads ? 1 : 0);
    if (made)
      EXPECT_NE(WaitShown(name), 0);
    else
      EXPECT_FALSE(Boxes().FindWebBox(name));
  }
  // A page trying to leave for a file or another scheme stays, then goes
  // on to a web page of its own.
  const std::string done = Page("done.html", "<html><body>done</body></html>");
  for (const char* target : {"file:///etc/passwd", "ftp://h/x"}) {
    SCOPED_TRACE(target);
    const std::string page = Page("leave.html", std::string("<html><body><script>location.href='") + target +
                                                    "';setTimeout(function(){location.href='done.html';},500);"
                                                    "</script></body></html>");
    ASSERT_EQ(NewBox("leave", 0, 0, 200, 100, page), 1);
    EXPECT_TRUE(PumpUntil([&] {
      for (const auto& b : Snap())
        if (b.name == "leave")
          return b.address == done;
      return false;
    }));
    Boxes().CloseWebBox("leave");
    ASSERT_TRUE(PumpUntil([&] { return !Boxes().FindWebBox("leave"); }));
  }
}

TEST_F(WebBoxMgrTest, OnlyWebAddressesGoToTheUsersBrowser) {
  const std::filesystem::path bin = World::Get().program / "bin";
  const std::filesystem::path record = World::Get().program / "opened.txt";
  std::filesystem::remove(record);
  WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + record.string() + "'\n");
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  LuaHelp::ResetBrowserStartsForTest(); // another test's start may be less than a second old
  const std::string plain = "http://127.0.0.1:" + std::to_string(nginx_->Port()) + "/x";
  EXPECT_EQ(Boxes().OpenUrlUseIE("file:///etc/passwd"), 1);
  EXPECT_EQ(Boxes().OpenUrlUseIE("/usr/bin/xterm"), 1);
  EXPECT_EQ(Boxes().OpenUrlUseIE(plain), 1);
  std::string text;
  EXPECT_TRUE(PumpUntil([&] {
    std::ifstream in(record);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return !text.empty();
  }));
  PumpFor(300);
  std::ifstream in(record);
  text.assign(std::istreambuf_iterator<char>(in), {});
  // One argument, the address; nothing else was started.
  EXPECT_EQ(text, "1|" + plain + "\n");
  ::setenv("PATH", oldPath.c_str(), 1);
}

// Each box is a browser process: the server may keep eight open, the
// client's own are not counted, and a closed one makes room.
TEST_F(WebBoxMgrTest, TheServerOpensAtMostEightBoxes) {
  const std::string page = Page("srv.html", "<html><body>s</body></html>");
  WebBoxSeam seam;
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(seam.GWebBoxMgr_NewServerWebBox("srv" + std::to_string(i), 0, 0, 400, 400, page, ""), i < 8) << i;
  ASSERT_TRUE(PumpUntil([&] { return Snap().size() == 8u; }));
  EXPECT_EQ(NewBox("mine", 0, 0, 200, 100, page), 1);
  ASSERT_TRUE(PumpUntil([&] { return Snap().size() == 9u; }));
  PumpFor(500);
  EXPECT_FALSE(Boxes().FindWebBox("srv8"));
  EXPECT_FALSE(Boxes().FindWebBox("srv9"));
  // The server names a box it has: that box is moved and navigated, not
  // counted again.
  EXPECT_TRUE(seam.GWebBoxMgr_NewServerWebBox("srv0", 0, 0, 400, 400, page, ""));
  ASSERT_EQ(Boxes().CloseWebBox("srv3"), 1);
  ASSERT_TRUE(PumpUntil([&] { return !Boxes().FindWebBox("srv3"); }));
  EXPECT_TRUE(seam.GWebBoxMgr_NewServerWebBox("srv8", 0, 0, 400, 400, page, ""));
  EXPECT_FALSE(seam.GWebBoxMgr_NewServerWebBox("srv9", 0, 0, 400, 400, page, ""));
  EXPECT_TRUE(PumpUntil([&] { return Boxes().FindWebBox("srv8"); }));
}

// The first web request comes mid-game, on the game thread: a toolkit
// whose start hangs costs the bound, then the game goes on without boxes,
// their requesters told so.
TEST_F(WebBoxMgrTest, AToolkitStartThatHangsLeavesTheGameWithoutBoxes) {
  g_events.clear();
  std::promise<void> release;
  auto hanging = std::make_unique<Browser::WebThread>(
      [released = release.get_future().share()] {
        released.wait();
        return true;
      },
      std::chrono::milliseconds(300));
  const auto before = std::chrono::steady_clock::now();
  {
    GWebBoxMgr boxes(World::Get().window.get(), std::move(hanging));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    EXPECT_EQ(boxes.IsMsgThreadReady(), 0);
    WebBoxParam p;
    p.name = "late";
    p.url = Page("late.html", "<html><body>late</body></html>");
    p.options = "EventCallBack=" + WebBoxCallbacks::Register(&RecordEvent);
    EXPECT_EQ(boxes.NewWebBox(p), 0);
    EXPECT_EQ(g_events, (std::vector<int>{0, 1}));
    EXPECT_TRUE(boxes.Snapshot().empty());
  }
  // Should the start ever return, its thread ends by itself.
  release.set_value();
  // A start that fails answers at once.
  GWebBoxMgr failed(World::Get().window.get(), std::make_unique<Browser::WebThread>([] { return false; }));
  EXPECT_EQ(failed.IsMsgThreadReady(), 0);
}

TEST(WebBoxNoDisplay, NoThreadNoBoxAndTheRequesterHearsSo) {
  g_events.clear();
  GWebBoxMgr boxes(nullptr);
  EXPECT_EQ(boxes.IsMsgThreadReady(), 0);
  WebBoxParam p;
  p.name = "注册帐号";
  p.width = p.height = 400;
  p.url = "http://127.0.0.1:1/register";
  p.options = "ResizeOnce|EventCallBack=" + WebBoxCallbacks::Register(&RecordEvent) + "|UIType=1";
  EXPECT_EQ(boxes.NewWebBox(p), 0);
  EXPECT_EQ(g_events, (std::vector<int>{0, 1}));
  EXPECT_TRUE(boxes.Snapshot().empty());
  EXPECT_EQ(boxes.ClearWebBox(), 1);
}

} // namespace
