// Pages in boxes over the real game window: loads that hide, size and show
// their box, new windows that become boxes, window.external's calls, the
// view's switches, local files and downloads kept from pages.
#include "WebBoxFixture.h"

#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Web/GWebBox.h"
#include "Platform/Browser/ScrollBarSize.h"

#include <atomic>
#include <fstream>

namespace {

using namespace WebBoxTest;

// Shared by the suites below: running work on the web thread, waiting for boxes by name, and pages
// that act when clicked.
class PageFixture : public WebBoxFixture {
protected:
  // Runs `work` with the box on the web thread and waits for it.
  void WithBox(int id, const std::function<void(GWebBox&)>& work) {
    // Set last on the web thread, so results written by `work` can be read once it is true. With
    // no such box `work` is not run and the caller's variables keep their starting values.
    std::atomic<bool> done{false};
    ASSERT_TRUE(Boxes().OnWeb([&] {
      if (GWebBox* box = Boxes().GetWebBox(id))
        work(*box);
      done = true;
    }));
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  }
  // The id of the box of that name once it exists (0 when none came).
  int WaitBox(const std::string& name, int seconds = 60) {
    // Finds a box whether or not it is shown, so it also serves for boxes still hidden by their
    // load. A short limit turns it into a check that no such box comes.
    int id = 0;
    PumpUntil(
        [&] {
          for (const auto& b : Snap())
            if (b.name == name)
              id = b.id;
          return id != 0;
        },
        seconds);
    return id;
  }
  // A page of a known size that runs `script` when clicked (and tells
  // where it got by going to "done.html?<result>").
  std::string ClickPage(const std::string& name, const std::string& script) {
    // Written along with each click page, so that a script going to "done.html?..." finds a page
    // there.
    Page("done.html", "<html><body style='margin:0;overflow:hidden'>done</body></html>");
    return Page(name,
                "<html><body style='margin:0;overflow:hidden'><div id='d' style='width:284px;height:148px' "
                "onclick=\"" +
                    script + "\">click</div></body></html>");
  }
  // Shows the page in a box, clicks its middle and waits for its answer.
  // "ResizeOnce": the page the click leads to keeps the box where it is.
  void RunClickPage(const std::string& name, const std::string& url, int& id,
                    const std::string& options = "ResizeOnce") {
    // The id goes back through a reference because ASSERT macros need a function that returns
    // void. The click area of 284 x 148 plus 16 and 52 for the frame is 300 x 200, so the first
    // load centres the box without changing its size.
    ASSERT_EQ(NewBox(name, 0, 0, 300, 200, url, options), 1);
    id = WaitShown(name);
    ASSERT_NE(id, 0);
    // The click goes to screen coordinates, so the display has to agree with the snapshot first.
    ASSERT_TRUE(PumpUntil([&] {
      const auto b = Info(id);
      int ox = 0, oy = 0;
      Origin(ox, oy);
      return b.screenLeft == ox + b.x && b.screenTop == oy + b.y && b.width == 300;
    }));
    PumpFor(200);
    ClickPageOf(id);
  }
  // Near the page's top left corner, which boxes centred over it leave free.
  void ClickPageOf(int id) {
    // 20 and 50 lie just past the frame of 8 on the left and 44 on top: this is the page's pixel
    // (12, 6), inside the click area.
    const auto b = Info(id);
    Click(b.screenLeft + 20, b.screenTop + 50);
  }
  // The scripts go to a relative address, which the browser completes to this one on the same
  // server.
  std::string DoneAddress(const std::string& result) { return nginx_->Url("/done.html?" + result); }
};

// These four add nothing to the fixture; they only sort the tests by subject.
class PageLoads : public PageFixture {};
class PageWindows : public PageFixture {};
class PageExternal : public PageFixture {};
class PageSwitches : public PageFixture {};

TEST_F(PageLoads, TheFirstLoadSizesTheBoxToItsPage) {
  const int32_t bar = Browser::ScrollBarWidth();
  struct Case {
    std::string html;
    int32_t width, height;
  };
  const std::string block = "<div style='width:200px;height:100px'>x</div>";
  // A block of 200 x 100 needs 216 x 152 with the frame. A margin of 10 adds 20 to each side,
  // giving 236 x 172. A page that may scroll gets room for the bars, and hiding the overflow in x
  // leaves only the height with one. The last page is larger than the game window and stops at 800
  // x 600.
  const std::vector<Case> cases = {
      {"<body style='margin:0;overflow:hidden'>" + block, 216, 152},
      {"<body style='margin:0'>" + block, 216 + bar, 152 + bar},
      {"<body style='margin:0' scroll='no'>" + block, 216, 152},
      {"<body style='margin:0;overflow-x:hidden'>" + block, 216, 152 + bar},
      {"<body style='margin:10px;overflow:hidden'>" + block, 236, 172},
      {"<body style='margin:0'><div style='width:3000px;height:2000px'>x</div>", 800, 600},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.html);
    const std::string name = "load" + std::to_string(i);
    // 500 x 400 matches none of the expected sizes, so a box that kept the size asked for would
    // fail.
    ASSERT_EQ(NewBox(name, 0, 0, 500, 400, Page(name + ".html", "<html>" + c.html + "</html>")), 1);
    const int id = WaitShown(name);
    ASSERT_NE(id, 0);
    const auto b = Info(id);
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    // The centre uses the final size: for 216 x 152 that is x = 400 - 108 = 292 and y = 300 - 76 =
    // 224.
    EXPECT_EQ(b.x, 400 - c.width / 2);
    EXPECT_EQ(b.y, 300 - c.height / 2);
    int percent = 0;
    WithBox(id, [&](GWebBox& box) { percent = box.LoadPercent(); });
    EXPECT_EQ(percent, 100);
    ASSERT_EQ(Boxes().CloseWebBox(name), 1);
    ASSERT_TRUE(WaitGone(id));
  }
}

TEST_F(PageLoads, ResizeOnceKeepsTheSizeAndStaysShown) {
  const std::string first = SizedPage("once1.html", 200, 100);
  const std::string second = SizedPage("once2.html", 400, 300);
  ASSERT_EQ(NewBox("once", 0, 0, 500, 400, first, "ResizeOnce"), 1);
  const int id = WaitShown("once");
  ASSERT_NE(id, 0);
  ASSERT_EQ(Info(id).width, 216);
  // Gathered over every look during the wait, because a short hiding would be over by the time the
  // address has changed.
  bool hidden = false;
  WithBox(id, [&](GWebBox& box) { box.Navigate(second); });
  EXPECT_TRUE(PumpUntil([&] {
    const auto b = Info(id);
    hidden = hidden || !b.shown;
    return b.address == second;
  }));
  // A late hiding or sizing would need a moment after the address changes; the size is checked
  // after that.
  PumpFor(500);
  EXPECT_FALSE(hidden);
  EXPECT_TRUE(Info(id).shown);
  EXPECT_EQ(Info(id).width, 216);
  EXPECT_EQ(Info(id).height, 152);
  // Without it, every load sizes the box.
  ASSERT_EQ(NewBox("every", 0, 0, 500, 400, first), 1);
  const int every = WaitShown("every");
  ASSERT_NE(every, 0);
  WithBox(every, [&](GWebBox& box) { box.Navigate(second); });
  // The second page needs 400 + 16 by 300 + 52, and the box must be shown again after the hiding.
  EXPECT_TRUE(PumpUntil([&] { return Info(every).width == 416 && Info(every).height == 352 && Info(every).shown; }));
}

TEST_F(PageLoads, ARefusedConnectionShowsTheBoxAtItsSize) {
  // A port nobody listens on: the load fails before anything is committed.
  const std::string url = "http://127.0.0.1:" + std::to_string(nginx_->Port()) + "/";
  // Stopped after the address was built, since the address takes its port from the running server.
  nginx_->Stop();
  // No page came to measure, so the box must appear with the size asked for.
  ASSERT_EQ(NewBox("refused", 0, 0, 320, 240, url), 1);
  const int id = WaitShown("refused");
  ASSERT_NE(id, 0);
  EXPECT_EQ(Info(id).width, 320);
  EXPECT_EQ(Info(id).height, 240);
}

TEST_F(PageWindows, PageWindowsBecomeBoxesNamedAfterTheirAddress) {
  const std::string target = SizedPage("target.html", 250, 120);
  const std::string other = SizedPage("other.html", 100, 60);
  struct Case {
    std::string script;
    std::string boxName; // "" when none may come
  };
  // A box made by a page is named after the address it shows, which is how the test finds it.
  // Three ways lead to a box: the external call, window.open and a link with a target. The file,
  // javascript and data addresses must lead to none.
  const std::vector<Case> cases = {
      {"window.external.NewWindow('" + target + "', '')", target},
      {"window.open('" + other + "')", other},
      {"document.getElementById('a').click()", target},
      {"window.open('file:///etc/passwd')", ""},
      {"window.external.NewWindow('javascript:alert(1)', '')", ""},
      {"window.open('data:text/html,x')", ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.script);
    const std::string name = "opener" + std::to_string(i);
    // The script runs from a timer set in onload, after the load event has been handled, so the
    // opener's own load does not mix with the new window.
    const std::string url =
        Page(name + ".html", "<html><body style='margin:0;overflow:hidden'><a id='a' href='" + target +
                                 "' target='_blank'>a</a><div style='width:200px;height:100px'></div><script>"
                                 "window.onload = function () { setTimeout(function () {" +
                                 c.script + "}, 0); };</script></body></html>");
    ASSERT_EQ(NewBox(name, 0, 0, 300, 200, url), 1);
    ASSERT_NE(WaitShown(name), 0);
    if (c.boxName.empty()) {
      // That nothing comes can only be seen by waiting; after that the opener must be the one box
      // there is.
      PumpFor(1500);
      EXPECT_EQ(Snap().size(), 1u);
    } else {
      const int id = WaitBox(c.boxName);
      ASSERT_NE(id, 0);
      const auto made = Info(id);
      // The box may be caught before or after its page has sized it. The early state is checked
      // only when it is seen: 400 - 150 = 250.
      if (made.width == 300) { // before its page sized it: centred, 300 x 300
        EXPECT_EQ(made.x, 250);
      }
      EXPECT_EQ(WaitShown(c.boxName), id);
      // The target page is 250 wide and the other 100, each with 16 for the frame.
      const int32_t expectWidth = c.boxName == target ? 266 : 116;
      EXPECT_TRUE(PumpUntil([&] { return Info(id).width == expectWidth; }));
    }
    // Two cases open the same address. Without clearing, the later one would meet the earlier box
    // and move it instead of making one.
    Boxes().ClearWebBox();
    ASSERT_TRUE(PumpUntil([&] { return Snap().empty(); }));
  }
}

TEST_F(PageWindows, TheSameAddressAgainMovesAndNavigatesItsBox) {
  const std::string target = SizedPage("again.html", 250, 120);
  int id = 0;
  RunClickPage("twice", ClickPage("twice.html", "window.external.NewWindow('" + target + "', '')"), id);
  const int made = WaitShown(target);
  ASSERT_NE(made, 0);
  // Sized to its page and centred; a second call moves it to (0, 0) at
  // 300 x 300 and loads the page again, which sizes and centres it again.
  // (The box stands at (0, 0) only until the page is in: on a loaded
  // machine no look may fall in that time, so the test asks for the end.)
  ASSERT_TRUE(PumpUntil([&] { return Info(made).width == 266; }));
  // Besides giving a place to tell the second call's effect from, this uncovers the opener.
  // Centred, the box spans x 267 to 533 and y 214 to 386 and lies over the click point (270, 250);
  // at (5, 5) it ends at y 177.
  WithBox(made, [&](GWebBox& box) { box.MoveWindow(5, 5, 266, 172); });
  ASSERT_TRUE(PumpUntil([&] { return Info(made).x == 5; }));
  ClickPageOf(id);
  // 250 + 16 is 266 wide, and half of that left of 400 is 267. Leaving x = 5 for this place takes
  // the second call and its load.
  EXPECT_TRUE(PumpUntil([&] {
    const auto m = Info(made);
    return m.width == 266 && m.x == 400 - 133;
  }));
  // The second call has to find the box by its name, not make another beside it.
  int count = 0;
  for (const auto& box : Snap())
    count += box.name == target;
  EXPECT_EQ(count, 1);
}

TEST_F(PageWindows, WindowCloseClosesTheBox) {
  int id = 0;
  RunClickPage("closer", ClickPage("closer.html", "window.close()"), id);
  EXPECT_TRUE(WaitGone(id));
}

TEST_F(PageWindows, PagesKeepAtMostSixteenBoxes) {
  std::string opens;
  // One more request than the limit lets through, in a single click. The number in the query gives
  // each box a name of its own while the server has one page for all.
  for (int i = 0; i < 17; ++i)
    opens += "window.external.NewWindow('" + nginx_->Url("/many.html?" + std::to_string(i)) + "', '');";
  SizedPage("many.html", 50, 50);
  int id = 0;
  RunClickPage("many", ClickPage("manyopener.html", opens), id);
  ASSERT_TRUE(PumpUntil([&] { return Snap().size() == 17u; }, 180));
  PumpFor(1000);
  EXPECT_EQ(Snap().size(), 17u); // the opener and sixteen
  // The requests are served in order, so the seventeenth, number 16, is the one refused. One
  // second is enough here because the boxes have already had time to come.
  EXPECT_EQ(WaitBox(nginx_->Url("/many.html?16"), 1), 0);
  // One goes: the next request makes one.
  ASSERT_EQ(Boxes().CloseWebBox(nginx_->Url("/many.html?0")), 1);
  ASSERT_TRUE(PumpUntil([&] { return Snap().size() == 16u; }));
  // The click asks for all seventeen again. Number 0 comes first and takes the free place, 1 to 15
  // exist already, and 16 finds the limit reached once more.
  ClickPageOf(id);
  EXPECT_NE(WaitBox(nginx_->Url("/many.html?0")), 0);
  EXPECT_TRUE(PumpUntil([&] { return Snap().size() == 17u; }));
}

TEST_F(PageExternal, CallsActOnlyWithExactArguments) {
  struct Case {
    std::string call;
    bool closes;
    bool moves; // to (10, 20) at 300 x 200
  };
  // The same argument rules that the page logic tests check without a browser, here with values
  // that come from a real script.
  const std::vector<Case> cases = {
      {"CloseWindow()", true, false},
      {"CloseWindow(1, 'x')", true, false},
      {"MoveWindow(10, 20, 300, 200)", false, true},
      {"MoveWindow(1.5, 2, 3, 4)", false, false},
      {"MoveWindow('1', 2, 3, 4)", false, false},
      {"MoveWindow(1, 2, 3)", false, false},
      {"NewWindow('" + nginx_->Url("/x.html") + "', 5)", false, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.call);
    const std::string name = "call" + std::to_string(i);
    // No value comes back and nothing is thrown.
    const std::string script = "var r = 'error'; try { r = typeof window.external." + c.call +
                               "; } catch (e) {} if (r !== 'error') location.href = 'done.html?' + r;";
    int id = 0;
    // The script puts the type of the call's result into the address. A call that throws leaves
    // 'error' and goes nowhere, so reaching "done.html?undefined" proves both that nothing was
    // thrown and that no value came back.
    RunClickPage(name, ClickPage(name + ".html", script), id);
    // The page goes with its box, so there is no address to wait for.
    if (c.closes) {
      EXPECT_TRUE(WaitGone(id));
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return Info(id).address == DoneAddress("undefined"); }));
    // A refused call that acted after all would need a moment to show; the place and the number of
    // boxes are checked after it.
    PumpFor(300);
    const auto b = Info(id);
    if (c.moves) {
      EXPECT_EQ(b.x, 10);
      EXPECT_EQ(b.y, 20);
      EXPECT_EQ(b.height, 200);
    } else {
      // Still where the first load centred it, so the call did not move it.
      EXPECT_EQ(b.x, 250);
      EXPECT_EQ(b.y, 200);
    }
    EXPECT_EQ(Snap().size(), 1u);
    ASSERT_EQ(Boxes().CloseWebBox(name), 1);
    ASSERT_TRUE(WaitGone(id));
  }
}

TEST_F(PageExternal, OpenUrlUseIEStartsOnlyWebAddresses) {
  const std::filesystem::path bin = World::Get().program / "pagebin";
  const std::filesystem::path record = World::Get().program / "page-opened.txt";
  std::filesystem::remove(record);
  WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + record.string() + "'\n");
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  // Kept so that the search path can be put back after the test.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  LuaHelp::ResetBrowserStartsForTest(); // another test's start may be less than a second old
  const std::string plain = "http://127.0.0.1:" + std::to_string(nginx_->Port()) + "/x";
  int id = 0;
  RunClickPage("ie",
               ClickPage("ie.html",
                         "window.external.OpenUrlUseIE('file:///etc/passwd');"
                         "window.external.OpenUrlUseIE('/usr/bin/xterm');"
                         "window.external.OpenUrlUseIE('" +
                             plain + "');"),
               id);
  // The first wait ends with the first start. The file is then read again after a pause, so that a
  // second start would be seen too.
  std::string text;
  EXPECT_TRUE(PumpUntil([&] {
    std::ifstream in(record);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return !text.empty();
  }));
  PumpFor(500);
  std::ifstream in(record);
  text.assign(std::istreambuf_iterator<char>(in), {});
  // One line means that the file address and the bare path started nothing, and that refusing them
  // did not use up the start the web address was entitled to. The 1 shows that the address was
  // passed as a single argument.
  EXPECT_EQ(text, "1|" + plain + "\n");
  ::setenv("PATH", oldPath.c_str(), 1);
}

std::vector<std::thread::id> g_pageEvents;
void RecordPageEvent(int, int, const std::string&, const std::string&) {
  g_pageEvents.push_back(std::this_thread::get_id());
}

TEST_F(PageExternal, PageBoxesStayInTheCanvasAndNameNoCallback) {
  g_pageEvents.clear();
  const std::string target = SizedPage("huge.html", 150, 100);
  // A registered token, so the box's events would reach RecordPageEvent if a page were able to
  // name a callback.
  const std::string token = WebBoxCallbacks::Register(&RecordPageEvent);
  int id = 0;
  RunClickPage("rect",
               ClickPage("rect.html", "window.external.NewWindowWithRect('" + target +
                                          "', 10, 10, 2000000000, 2000000000, 'EventCallBack=" + token + "')"),
               id);
  const int made = WaitBox(target);
  ASSERT_NE(made, 0);
  EXPECT_TRUE(PumpUntil([&] { return Info(made).shown; }));
  const auto b = Info(made);
  // The request asked for 2000000000 each way; the limits are the game window's 800 x 600.
  EXPECT_LE(b.width, 800);
  EXPECT_LE(b.height, 600);
  // The making and the load have events of their own, and they get time to arrive before the list
  // is found empty.
  PumpFor(300);
  EXPECT_TRUE(g_pageEvents.empty());
}

TEST_F(PageExternal, AFrameHasNoExternal) {
  // The frame looks for CloseWindow on its own window.external and has its parent go to the
  // answer. "undefined" results both when there is no such object and when it lacks the call.
  Page("frame.html",
       "<html><body><script>parent.location.href = 'done.html?' + "
       "typeof (window.external && window.external.CloseWindow);</script></body></html>");
  const std::string url = Page("framed.html",
                               "<html><body style='margin:0;overflow:hidden'>"
                               "<iframe src='frame.html' width='100' height='50'></iframe>"
                               "</body></html>");
  // Written by hand, since this test makes no click page that would bring it along.
  Page("done.html", "<html><body style='margin:0;overflow:hidden'>done</body></html>");
  ASSERT_EQ(NewBox("framed", 0, 0, 300, 200, url), 1);
  // Waits for the box only to exist: the frame sends the page on to the next address while it is
  // still loading.
  const int id = WaitBox("framed");
  ASSERT_NE(id, 0);
  EXPECT_TRUE(PumpUntil([&] { return Info(id).address == DoneAddress("undefined"); }));
}

TEST_F(PageSwitches, DialogsAndPrintingAreSwitchedOff) {
  int id = 0;
  // A dialog would hold the script until someone answered it, so reaching the last statement shows
  // that none did. The false in the address is what confirm gives when it is switched off.
  RunClickPage(
      "dialogs",
      ClickPage("dialogs.html", "alert('a'); var r = confirm('c'); print(); location.href = 'done.html?' + r;"), id,
      "ResizeOnce|NoAlert|NoPrint|NoBorder|NoErrBox|NoFind|NoPgSetup|NoDownFile");
  EXPECT_TRUE(PumpUntil([&] { return Info(id).address == DoneAddress("false"); }));
  // The words that change nothing visible leave the box as it would be.
  EXPECT_EQ(Info(id).width, 300);
}

// Mapped top-level windows on the display (a context menu is one).
int MappedTopLevels(Display* d) {
  // The children of the root window are the display's top-level windows.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  int mapped = 0;
  // A failed query counts as none.
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    return 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    // IsViewable also requires the parents to be mapped, so windows that exist without being on
    // the screen are left out. A window that goes away between the two calls fails this query and
    // is not counted.
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
      ++mapped;
  }
  // The list is allocated by Xlib and belongs to the caller; it is null when there are no
  // children.
  if (children)
    XFree(children);
  return mapped;
}

TEST_F(PageSwitches, NoCtxMenuShowsNoMenu) {
  Display* d = World::Get().display;
  // The second round, with the menu allowed, proves that the click and the count would notice a
  // menu. Without it the first round could pass on a click that missed.
  for (const bool off : {true, false}) {
    SCOPED_TRACE(off ? "NoCtxMenu" : "with a menu");
    const std::string name = off ? "nomenu" : "menu";
    ASSERT_EQ(NewBox(name, 0, 0, 300, 200, SizedPage(name + ".html", 284, 148), off ? "NoCtxMenu" : ""), 1);
    const int id = WaitShown(name);
    ASSERT_NE(id, 0);
    PumpFor(300);
    const int before = MappedTopLevels(d);
    const auto b = Info(id);
    // The screen number -1 keeps the pointer on the screen it is on, and button 3 is the right
    // one. The point is the middle of the 300 x 200 box, on its page.
    XTestFakeMotionEvent(d, -1, b.screenLeft + 150, b.screenTop + 100, CurrentTime);
    XTestFakeButtonEvent(d, 3, True, CurrentTime);
    XTestFakeButtonEvent(d, 3, False, CurrentTime);
    XFlush(d);
    if (off) {
      PumpFor(1000);
      EXPECT_EQ(MappedTopLevels(d), before);
    } else {
      EXPECT_TRUE(PumpUntil([&] { return MappedTopLevels(d) > before; }, 20));
      // Closes the menu before its box is closed, so it does not linger over the rest of the test.
      Type(XK_Escape);
      PumpFor(300);
    }
    ASSERT_EQ(Boxes().CloseWebBox(name), 1);
    ASSERT_TRUE(WaitGone(id));
  }
}

TEST_F(PageSwitches, LocalFilesAndDownloadsStayOutOfReach) {
  // The server is started again with a location that marks its files as attachments, which makes
  // the browser treat them as downloads.
  nginx_->Stop();
  ASSERT_TRUE(nginx_->Start("location /get/ { add_header Content-Disposition \"attachment; filename=page-get.bin\"; }"))
      << nginx_->Error();
  Page("get/page-get.bin", "payload");
  Page("done.html", "<html><body style='margin:0;overflow:hidden'>done</body></html>");
  // The page tries two downloads, one by the server's header and one by the link's attribute, and
  // reads a local file in several ways. A way that works adds its word to `got`. Both endings of
  // the fetch lead to done(), and the failing one waits 300 ms so that the image can still report.
  const std::string url =
      Page("local.html",
           "<html><body style='margin:0;overflow:hidden'><div style='width:200px;height:100px'></div>"
           "<a id='dl' href='get/page-get.bin'>d</a><a id='dl2' href='get/page-get.bin' download='page-get2.bin'>e</a>"
           "<script>var got = [];"
           "function done() { location.href = 'done.html?' + got.join('-'); }"
           "window.onload = function () {"
           "  document.getElementById('dl').click(); document.getElementById('dl2').click();"
           "  var img = new Image(); img.onload = function () { got.push('img'); };"
           "  img.src = 'file:///etc/passwd';"
           "  var f = document.createElement('iframe'); f.src = 'file:///etc/passwd'; document.body.appendChild(f);"
           "  try { var x = new XMLHttpRequest(); x.open('GET', 'file:///etc/passwd', false); x.send();"
           "        if (x.responseText) got.push('xhr'); } catch (e) {}"
           "  fetch('file:///etc/passwd').then(function (r) { return r.text(); })"
           "    .then(function (t) { if (t) got.push('fetch'); done(); }, function () { setTimeout(done, 300); });"
           "};</script></body></html>");
  ASSERT_EQ(NewBox("local", 0, 0, 300, 200, url), 1);
  const int id = WaitBox("local");
  ASSERT_NE(id, 0);
  // An empty result after the question mark means that no way of reading added a word.
  EXPECT_TRUE(PumpUntil([&] { return Info(id).address == DoneAddress(""); }));
  PumpFor(500);
  // Nothing the page offered was saved anywhere the player keeps files.
  const char* home = std::getenv("HOME");
  // One name for each kind of download. Without a HOME only the player's folder is checked.
  for (const char* file : {"page-get.bin", "page-get2.bin"}) {
    EXPECT_FALSE(std::filesystem::exists(World::Get().program / "user" / file));
    if (home) {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home) / "Downloads" / file));
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home) / file));
    }
  }
}

// What a page may do to the player and the client: pages are outside input.
class PageReach : public PageFixture {
protected:
  // A stand-in browser first in PATH notes each start; PATH comes back
  // with the test's end.
  std::filesystem::path FakeBrowser() {
    const std::filesystem::path bin = World::Get().program / "reachbin";
    const std::filesystem::path record = World::Get().program / "reach-opened.txt";
    std::filesystem::remove(record);
    WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.string() + "'\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // Held by the fixture and not by the test, so TearDown can put it back even when an ASSERT
    // ends the test early.
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath_).c_str(), 1);
    // The limit of one start a second outlives a test, so a start just before this one would
    // otherwise block the first.
    LuaHelp::ResetBrowserStartsForTest();
    return record;
  }
  void TearDown() override {
    if (!oldPath_.empty())
      ::setenv("PATH", oldPath_.c_str(), 1);
    PageFixture::TearDown();
  }
  static std::string Text(const std::filesystem::path& file) {
    // A file that does not exist reads as empty, so no start at all gives "".
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string oldPath_;
};

TEST_F(PageReach, TheBrowserStartsOnlyOnAClickAndOnceASecond) {
  const std::filesystem::path record = FakeBrowser();
  const std::string plain = "http://127.0.0.1:" + std::to_string(nginx_->Port()) + "/x";
  // By itself (on load, and again and again) a page starts nothing.
  ASSERT_EQ(NewBox("unasked", 0, 0, 300, 200,
                   Page("unasked.html",
                        "<html><body style='margin:0;overflow:hidden'>"
                        "<div style='width:200px;height:100px'></div><script>"
                        "setInterval(function () { window.external.OpenUrlUseIE('" +
                            plain + "?unasked'); }, 100);</script></body></html>")),
            1);
  ASSERT_NE(WaitShown("unasked"), 0);
  // With a call every 100 ms this makes about fifteen tries, and none of them may leave a line.
  PumpFor(1500);
  EXPECT_EQ(Text(record), "");
  Boxes().CloseWebBox("unasked");
  // One click, forty calls: one start.
  int id = 0;
  RunClickPage(
      "looping",
      ClickPage("looping.html", "for (var i = 0; i < 40; ++i) window.external.OpenUrlUseIE('" + plain + "?' + i);"),
      id);
  // The query number tells the calls apart: "?0" is the first of the forty. The pause after it is
  // longer than the one second limit, so calls kept back and started later would show as well.
  EXPECT_TRUE(PumpUntil([&] { return !Text(record).empty(); }));
  PumpFor(1500);
  EXPECT_EQ(Text(record), plain + "?0\n");
}

TEST_F(PageReach, APagesBoxTakesNoControlFromThePlayerAndEscapeClosesIt) {
  // The page catches keys in the capture phase and stops them there, so Escape can work only if
  // the box sees it before the page does.
  const std::string target = SizedPage("captive.html", 200, 100,
                                       "<script>document.addEventListener('keydown', function (e) {"
                                       " e.preventDefault(); e.stopPropagation(); }, true);</script>");
  int opener = 0;
  // The page asks for a box over the whole game window, without closing, minimising or moving.
  // Those words and UIType must be dropped, while NoCtxMenu, which concerns the page alone, is
  // kept.
  RunClickPage("captor",
               ClickPage("captor.html", "window.external.NewWindowWithRect('" + target +
                                            "', 0, 0, 800, 600, 'WebBoxNoClose|WebBoxNoMini|WebBoxNoMove|"
                                            "UIType=1|NoCtxMenu')"),
               opener);
  const int made = WaitShown(target);
  ASSERT_NE(made, 0);
  // The starting values differ from the expected ones, so a box that could not be asked fails the
  // checks below.
  uint32_t boxFlags = 99, browserFlags = 0;
  int uiType = -1;
  std::string rest = "?";
  WithBox(made, [&](GWebBox& box) {
    boxFlags = box.BoxFlags();
    browserFlags = box.BrowserFlags();
    uiType = box.UIType();
    rest = box.Options();
  });
  EXPECT_EQ(boxFlags, 0u);
  EXPECT_EQ(uiType, 0);
  EXPECT_EQ(rest, "");
  EXPECT_NE(browserFlags & GWebBox::kNoCtxMenu, 0u) << "the page's own switches stay";
  // Escape closes it, though its page keeps every key it sees.
  Display* d = World::Get().display;
  Window frame = 0;
  // The box's window is looked up by its name, which for a box made by a page is its address.
  ASSERT_TRUE(PumpUntil([&] { return (frame = WindowNamed(d, target)) != 0; }));
  bool closed = false;
  // The focus is set anew for each try, as a key sent before the window has it would be lost. The
  // loop ends as soon as the box is gone from the snapshot.
  for (int i = 0; i < 10 && !closed; ++i) {
    XSetInputFocus(d, frame, RevertToParent, CurrentTime);
    XFlush(d);
    PumpFor(200);
    Type(XK_Escape);
    closed = PumpUntil([&] { return !Find(Snap(), made); }, 3);
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Find(Snap(), opener)) << "the page that opened it stays";
}

// Just the event numbers; this test needs to know that nothing is added after the making and the
// first navigation.
std::vector<int> g_reachEvents;
void RecordReachEvent(int event, int, const std::string&, const std::string&) { g_reachEvents.push_back(event); }

TEST_F(PageReach, APageReachesOnlyTheBoxesItOpened) {
  g_reachEvents.clear();
  const std::string token = WebBoxCallbacks::Register(&RecordReachEvent);
  ASSERT_EQ(NewBox("owned", 0, 0, 300, 200, SizedPage("owned.html", 284, 148), "ResizeOnce|EventCallBack=" + token), 1);
  const int owned = WaitShown("owned");
  // Stands for a box the server asked for, set apart from the client's "owned" by its source. It
  // has no callback.
  WebBoxParam server;
  server.name = "news";
  server.width = server.height = 300;
  server.url = SizedPage("news.html", 284, 148);
  server.source = WebBoxSource::Server;
  ASSERT_EQ(Boxes().NewWebBox(server), 1);
  const int news = WaitShown("news");
  ASSERT_TRUE(owned && news);
  // The client's box must have reported its making and its load before the pages start, so that a
  // later entry can come only from them.
  ASSERT_TRUE(PumpUntil([&] { return g_reachEvents == std::vector<int>{0, 2}; }));
  const auto ownedBefore = Info(owned), newsBefore = Info(news);
  // A page names the client's box, the server's and its own new one.
  const std::string target = SizedPage("reached.html", 150, 100);
  int reacher = 0;
  // (3, 4) and 1 x 1 differ from the place and size of both boxes, so a request that reached one
  // would show in the comparison. The last call makes a box the page may own.
  RunClickPage("reacher",
               ClickPage("reacher.html",
                         "window.external.NewWindowWithRect('owned', 3, 4, 1, 1, '');"
                         "window.external.NewWindowWithRect('news', 3, 4, 1, 1, '');"
                         "window.external.NewWindow('" +
                             target + "', '');"),
               reacher);
  const int made = WaitShown(target);
  ASSERT_NE(made, 0);
  // Its state is noted only after its page has sized it, 150 + 16, or that sizing would look like
  // another page's doing.
  ASSERT_TRUE(PumpUntil([&] { return Info(made).width == 166; }));
  const auto madeBefore = Info(made);
  // Another page names the first one's box.
  int other = 0;
  // A second opener tries the box that the first one made: having been opened by some page is not
  // enough, it has to be the same page.
  RunClickPage("other", ClickPage("other.html", "window.external.NewWindowWithRect('" + target + "', 3, 4, 1, 1, '');"),
               other);
  PumpFor(1500);
  // The later states are read here, after the pause, and set beside the ones noted earlier.
  for (const auto& [before, after] :
       {std::pair{ownedBefore, Info(owned)}, std::pair{newsBefore, Info(news)}, std::pair{madeBefore, Info(made)}}) {
    SCOPED_TRACE(before.name);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.address, before.address);
  }
  EXPECT_EQ(g_reachEvents, (std::vector<int>{0, 2})) << "the box's requester heard nothing of the pages";
  // The client's, the server's, the two openers and the one box the first opener made.
  EXPECT_EQ(Snap().size(), 5u) << "no second box of a name";
}

TEST_F(PageReach, PlacesFromAPageStayInTheGameWindow) {
  struct Case {
    std::string call;
    int32_t x, y; // where the box of 300 x 200 ends up
  };
  // The places are kept to 800 - 300 = 500 and 600 - 200 = 400 at most, and to 0 at least. Each
  // box starts centred at (250, 200), which is none of the expected places, so a call that did
  // nothing would fail.
  const std::vector<Case> cases = {
      {"MoveWindow(2147483647, 2147483647, 300, 200)", 500, 400},
      {"MoveWindow(-2147483647 - 1, -2147483647 - 1, 300, 200)", 0, 0},
      {"MoveWindow(700, -5, 300, 200)", 500, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.call);
    const std::string name = "place" + std::to_string(i);
    int id = 0;
    RunClickPage(name, ClickPage(name + ".html", "window.external." + c.call), id);
    EXPECT_TRUE(PumpUntil([&] {
      const auto b = Info(id);
      return b.x == c.x && b.y == c.y && b.width == 300 && b.height == 200;
    }));
    ASSERT_EQ(Boxes().CloseWebBox(name), 1);
    ASSERT_TRUE(WaitGone(id));
  }
  // A new box asked for far outside is made all the same, centred.
  const std::string target = SizedPage("far.html", 150, 100);
  int id = 0;
  RunClickPage("far",
               ClickPage("farpage.html",
                         "window.external.NewWindowWithRect('" + target + "', 2147483647, 2147483647, 300, 300, '')"),
               id);
  const int made = WaitShown(target);
  ASSERT_NE(made, 0);
  // The page sizes the box to 166 x 152, and centring then gives 400 - 83 = 317 and 300 - 76 =
  // 224.
  EXPECT_TRUE(PumpUntil([&] { return Info(made).x == 400 - 83 && Info(made).y == 300 - 76; }));
}

} // namespace

namespace {

// Event and thread together, so that a failure can name the event that came on the wrong thread.
std::vector<std::pair<int, std::thread::id>> g_closedEvents;
void RecordClosedEvent(int event, int, const std::string&, const std::string&) {
  g_closedEvents.emplace_back(event, std::this_thread::get_id());
}

// A page's call runs on the web thread; the box's requester hears its
// events on the game thread.
TEST_F(PageExternal, APageClosingItsBoxIsHeardOnTheGameThread) {
  g_closedEvents.clear();
  const std::string token = WebBoxCallbacks::Register(&RecordClosedEvent);
  int id = 0;
  RunClickPage("heard", ClickPage("heard.html", "window.external.CloseWindow()"), id,
               "ResizeOnce|EventCallBack=" + token);
  EXPECT_TRUE(WaitGone(id));
  // The box can leave the snapshot before its close has been reported, so event 1 is awaited
  // separately.
  ASSERT_TRUE(PumpUntil([&] { return !g_closedEvents.empty() && g_closedEvents.back().first == 1; }));
  // Covers the making and the load as well as the close that the page asked for.
  for (const auto& [event, thread] : g_closedEvents)
    EXPECT_EQ(thread, std::this_thread::get_id()) << event;
}

} // namespace
