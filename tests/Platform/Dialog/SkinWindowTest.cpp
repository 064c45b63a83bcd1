// Skinned windows on the suite's own X display: what the display knows of
// them, their picture, the mouse and keys as the owner hears them, modal
// runs, work posted from other threads, message boxes.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Dialog/MessageBox.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Dialog/SkinWindow.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

namespace {

using Dialog::MouseAction;
using Dialog::SkinRect;
using Dialog::SkinWindow;

// The result is in system form; calls such as SavePicture get it through Os::FromSystemPath.
std::string Scratch(const std::string& name) { return Os::ToSystemPath(Os::ExecutableDirectory()) + "/" + name; }

// A file that cannot be opened gives an empty string, so callers notice it by the text they miss.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Output of an X tool run against the suite's display.
std::string RunTool(const std::vector<std::string>& args) {
  // One fixed file serves every call, so calls must not overlap. It is removed before the run as
  // well, or a tool that fails to start could seem to have printed an older result. The exit
  // status is not looked at; the tests judge the text.
  const std::string out = Scratch("tool-output.txt");
  std::filesystem::remove(out);
  Os::RunProgram(args, out);
  std::string text = ReadText(out);
  std::filesystem::remove(out);
  return text;
}

// The limit counts passes with a sleep of 1 ms each, so slow handlers stretch it beyond ms
// milliseconds. done() is called several times and must bear repeating. With a done() that stays
// false this is a plain wait during which the main loop keeps being served.
template <class Done>
bool RunLoopUntil(Done done, int ms = 10000) {
  for (int i = 0; i < ms && !done(); ++i) {
    // Drains what is ready without blocking; a blocking iteration could sleep past the limit when
    // no event comes.
    while (g_main_context_iteration(nullptr, FALSE)) {}
    if (!done())
      g_usleep(1000);
  }
  return done();
}

unsigned long XId(const SkinWindow& w) {
  GdkWindow* gdk = gtk_widget_get_window(w.Widget());
  // A widget that is not realized has no GdkWindow yet, hence the 0.
  return gdk ? static_cast<unsigned long>(gdk_x11_window_get_xid(gdk)) : 0;
}

// Mouse() and Key() hand their events straight to the widget, not through the display's queue, so
// the owner's handlers have run by the time they return. Both need a realized window.
class SkinWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
    ASSERT_TRUE(Dialog::StartDialogToolkit());
  }

  // Sends a synthetic event of the kind at a client point to the window.
  static void Mouse(SkinWindow& w, GdkEventType type, int x, int y, guint button = 1) {
    GdkWindow* gdk = gtk_widget_get_window(w.Widget());
    int ox = 0, oy = 0;
    // Events carry root coordinates too, made from the window's origin: with the window at (50,
    // 60), client point (5, 6) is (55, 66) on the screen.
    gdk_window_get_origin(gdk, &ox, &oy);
    GdkEvent* e = gdk_event_new(type);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    // GTK expects input events to name their device; an event built by hand has none until it is
    // set.
    gdk_event_set_device(e, pointer);
    if (type == GDK_MOTION_NOTIFY) {
      // gdk_event_free() drops a reference to the event's window, so the event needs one of its
      // own. Without it the window would lose a reference that its widget still counts on.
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

  static void Key(SkinWindow& w, guint keyval) {
    GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
    // The same reference rule as in Mouse(). Only the key value is filled in, with no hardware
    // code or modifiers, so the window has to tell keys apart by that value.
    e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(w.Widget())));
    e->key.keyval = keyval;
    gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(w.Widget(), e);
    gdk_event_free(e);
  }
};

} // namespace

TEST_F(SkinWindowTest, DisplayKnowsTitleSizeAndHintsAndShowsThePaintedPicture) {
  struct Case {
    bool taskbar;
  };
  for (bool taskbar : {true, false}) {
    SCOPED_TRACE(taskbar);
    SkinWindow w;
    int paints = 0;
    SkinWindow::Handlers h;
    h.paint = [&](Dialog::SkinSurface& screen) {
      ++paints;
      // The green reaches every edge and the red square covers 10 to 19 both ways, so the saved
      // picture shows both the extent and the position of the painting.
      screen.Fill({0, 0, screen.Width(), screen.Height()}, 0xFF20C020);
      screen.Fill({10, 10, 20, 20}, 0xFFC02020);
    };
    Dialog::SkinWindowStyle style;
    style.taskbar = taskbar;
    ASSERT_TRUE(w.Create("Tarnwick游戏列表", {100, 80, 100 + 200, 80 + 120}, nullptr, style, h));
    EXPECT_FALSE(w.Create("again", {0, 0, 10, 10}, nullptr, style, h)); // one window per object
    w.Show();
    ASSERT_TRUE(RunLoopUntil([&] { return paints > 0 && gtk_widget_get_mapped(w.Widget()); }));
    // Being mapped does not mean that the display's last word on position and size has arrived;
    // the extra 100 ms let it come in before the rectangle is compared.
    RunLoopUntil([] { return false; }, 100);
    EXPECT_EQ(w.ScreenRect(), (SkinRect{100, 80, 300, 200}));

    const std::string id = std::to_string(XId(w));
    const std::string tree = RunTool({"xwininfo", "-root", "-tree"});
    // Titles are handed over as GBK, while the display lists them in UTF-8.
    EXPECT_NE(tree.find("\"" + Os::Utf8FromGbk("Tarnwick游戏列表") + "\""), std::string::npos) << tree;
    const std::string props = RunTool({"xprop", "-id", id});
    // No frame of the system's: the Motif hints ask for no decorations.
    EXPECT_NE(props.find("_MOTIF_WM_HINTS"), std::string::npos) << props;
    // One comparison covers both rounds: the hint must be present without a taskbar entry and
    // absent with one.
    EXPECT_EQ(props.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos, !taskbar) << props;

    const std::string png = Scratch("window.png");
    ASSERT_TRUE(w.SavePicture(Os::FromSystemPath(png)));
    const auto picture = Dialog::SkinImage::FromPngFile(Os::FromSystemPath(png));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 200);
    EXPECT_EQ(picture->Height(), 120);
    // The samples are the first pixel, one inside the red square, and the last pixel of 200 by
    // 120.
    EXPECT_EQ(picture->Pixel(0, 0), 0xFF20C020u);
    EXPECT_EQ(picture->Pixel(15, 15), 0xFFC02020u);
    EXPECT_EQ(picture->Pixel(199, 119), 0xFF20C020u);
    std::filesystem::remove(png);

    // Painted again only when invalidated.
    const int before = paints;
    // The count is taken just before, so a paint from the first showing cannot satisfy the wait.
    w.Invalidate();
    ASSERT_TRUE(RunLoopUntil([&] { return paints > before; }));
  }
}

TEST_F(SkinWindowTest, ChildrenAreCutToTheClientAreaAndNeverGrowTheWindow) {
  SkinWindow w;
  ASSERT_TRUE(w.Create("children", {100, 80, 100 + 200, 80 + 120}, nullptr, {}, {}));
  w.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return gtk_widget_get_mapped(w.Widget()); }));
  // A child that would like to be far larger than the window (as a web
  // view showing a large page would), though it can be small.
  GtkWidget* child = gtk_scrolled_window_new(nullptr, nullptr);
  // The external policy lets the view be smaller than its content without scrollbars, while the
  // two propagate calls pass on the content's 3000 pixels as the natural size. Together they give
  // a small minimum and a huge wish.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(child), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
  gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(child), TRUE);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(child), TRUE);
  GtkWidget* content = gtk_drawing_area_new();
  gtk_widget_set_size_request(content, 3000, 3000);
  gtk_container_add(GTK_CONTAINER(child), content);
  gtk_widget_show(content);
  struct Case {
    const char* what;
    SkinRect asked, placed; // placed empty: hidden
  };
  // The second case is cut at 200 by 120 and leaves a child of 50 by 20. The third has no overlap
  // and hides the child, so the fourth also proves that a hidden child is shown again.
  const Case cases[] = {
      {"inside", {10, 10, 110, 60}, {10, 10, 110, 60}},
      {"reaching beyond", {150, 100, 400, 300}, {150, 100, 200, 120}},
      {"all outside", {-50, -50, -10, -10}, {0, 0, 0, 0}},
      {"inside again", {20, 30, 70, 90}, {20, 30, 70, 90}},
  };
  // The child's actual place in window coordinates, in the same left, top, right, bottom form as
  // the cases.
  auto where = [&] {
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(child, w.Widget(), 0, 0, &x, &y);
    return SkinRect{x, y, x + gtk_widget_get_allocated_width(child), y + gtk_widget_get_allocated_height(child)};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test itself neither adds the child to the window nor shows it; both have to come from
    // this call.
    w.PlaceChild(child, c.asked);
    const bool shown = c.placed.Width() > 0;
    // The result is dropped on purpose: this only waits for the layout, and the checks below
    // report what is wrong. A hidden child's place is not compared.
    RunLoopUntil([&] { return gtk_widget_get_visible(child) == shown && (!shown || where() == c.placed); }, 2000);
    // Time for a late layout pass to enlarge the window, which the next check would then catch.
    RunLoopUntil([] { return false; }, 100);
    EXPECT_EQ(w.ScreenRect(), (SkinRect{100, 80, 300, 200}));
    EXPECT_EQ(gtk_widget_get_visible(child), shown);
    if (shown) {
      EXPECT_EQ(where(), c.placed);
    }
  }
}

TEST_F(SkinWindowTest, MouseKeysAndCloseReachTheOwnerAndRequestsAreTold) {
  SkinWindow w;
  std::vector<std::string> heard;
  SkinWindow::Handlers h;
  // The event is noted before the drag is asked for, so the press stays on record whatever
  // BeginDrag() does. The band is the top 30 rows: a press at y = 3 starts a drag, one at y = 50
  // does not.
  h.mouse = [&](MouseAction a, int x, int y) {
    const char* kind = a == MouseAction::Move ? "move" : a == MouseAction::LeftDown ? "down" : "up";
    heard.push_back(std::string(kind) + " " + std::to_string(x) + "," + std::to_string(y));
    if (a == MouseAction::LeftDown && y < 30)
      w.BeginDrag();
  };
  h.key = [&](Dialog::DialogKey k) { heard.push_back(k == Dialog::DialogKey::Escape ? "escape" : "enter"); };
  h.closeRequest = [&] { heard.push_back("close"); };
  std::vector<Dialog::WindowRequest> requests;
  ASSERT_TRUE(w.Create("events", {50, 60, 250, 160}, nullptr, {}, h));
  // Set before Show(), and the list expected at the end has no entry for showing: that is not
  // reported as a request.
  w.SetRequestObserver([&](Dialog::WindowRequest r) { requests.push_back(r); });
  w.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return gtk_widget_get_mapped(w.Widget()); }));
  RunLoopUntil([] { return false; }, 100);

  Mouse(w, GDK_MOTION_NOTIFY, 5, 6);
  Mouse(w, GDK_BUTTON_PRESS, 40, 50);
  w.CaptureMouse();
  // Captured positions must arrive as they are, negative or beyond the 100 rows, and not be
  // clamped to the client area.
  Mouse(w, GDK_MOTION_NOTIFY, -20, 300); // outside, while captured
  Mouse(w, GDK_BUTTON_RELEASE, -20, 300);
  w.ReleaseMouse();
  Mouse(w, GDK_BUTTON_PRESS, 7, 3, 3); // other buttons are not the owner's
  Mouse(w, GDK_BUTTON_PRESS, 7, 3);    // in the band: a drag is asked for
  Mouse(w, GDK_BUTTON_RELEASE, 7, 3);
  Key(w, GDK_KEY_Escape);
  Key(w, GDK_KEY_Return);
  // A key that is neither Escape nor Return must leave no entry.
  Key(w, GDK_KEY_a);
  GdkEvent* del = gdk_event_new(GDK_DELETE);
  del->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(w.Widget())));
  gtk_widget_event(w.Widget(), del);
  gdk_event_free(del);
  RunLoopUntil([] { return false; }, 50);
  EXPECT_TRUE(w.Exists()); // a close request only asks
  // Eleven events went in and nine are heard; the press of button 3 and the letter key are the
  // silent ones.
  const std::vector<std::string> expected = {"move 5,6", "down 40,50", "move -20,300", "up -20,300", "down 7,3",
                                             "up 7,3",   "escape",     "enter",        "close"};
  EXPECT_EQ(heard, expected);

  w.Minimize();
  w.Restore();
  // Exactly one drag, although the left button was pressed twice: the first press was below the
  // band.
  const std::vector<Dialog::WindowRequest> told = {Dialog::WindowRequest::Drag, Dialog::WindowRequest::Minimize,
                                                   Dialog::WindowRequest::Restore};
  EXPECT_EQ(requests, told);
}

TEST_F(SkinWindowTest, ModalRunsNestAndEndWithTheirWindow) {
  SkinWindow parent, child;
  int destroyed = 0;
  SkinWindow::Handlers ph;
  ph.destroyed = [&] { ++destroyed; };
  ASSERT_TRUE(parent.Create("parent", {0, 0, 300, 300}, nullptr, {}, ph));
  Dialog::SkinWindowStyle modal;
  modal.taskbar = false;
  modal.modal = true;
  ASSERT_TRUE(child.Create("child", {10, 10, 110, 60}, &parent, modal, {}));
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(child.Widget())), GTK_WINDOW(parent.Widget()));
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(child.Widget())));

  // The child's run ends on EndModal; the parent's run goes on until its
  // window is destroyed.
  std::vector<std::string> order;
  // Queued before RunModal() because that call blocks; the work starts once the parent's loop
  // turns. It then runs the child's loop inside its own call, which is the nesting under test.
  parent.Post([&] {
    order.push_back("child runs");
    // Likewise queued ahead of the child's run, so that EndModal() is called from within the loop
    // it has to end.
    child.Post([&] { child.EndModal(); });
    child.RunModal();
    order.push_back("child ended");
    // Reached only after the child's run has returned. Had EndModal() ended the outer loop too,
    // the parent would never be destroyed and the checks below would fail.
    parent.Post([&] { parent.Destroy(); });
  });
  parent.RunModal();
  order.push_back("parent ended");
  EXPECT_EQ(order, (std::vector<std::string>{"child runs", "child ended", "parent ended"}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(parent.Exists());
  parent.RunModal(); // no window: returns at once
}

TEST_F(SkinWindowTest, WorkPostedFromThreadsRunsOnTheLoopUntilTheWindowIsGone) {
  // Held by pointer so that the object itself can be deleted in the middle of the test.
  auto w = std::make_unique<SkinWindow>();
  ASSERT_TRUE(w->Create("posts", {0, 0, 50, 50}, nullptr, {}, {}));
  const std::thread::id loopThread = std::this_thread::get_id();
  std::atomic<int> ran{0};
  int wrongThread = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 100; ++i)
        w->Post([&] {
          ++ran;
          wrongThread += std::this_thread::get_id() != loopThread;
        });
    });
  // The loop does not turn while the workers are joined, so Post() must return without waiting for
  // its work to run; otherwise this would hang.
  for (auto& t : workers)
    t.join();
  // Four workers with 100 posts each: a lost post keeps the count below 400 and the wait runs out.
  ASSERT_TRUE(RunLoopUntil([&] { return ran == 400; }));
  EXPECT_EQ(wrongThread, 0);

  // Posted, then the window goes before the loop runs: dropped.
  w->Post([&] { ++ran; });
  w->Destroy();
  RunLoopUntil([] { return false; }, 50);
  EXPECT_EQ(ran, 400);
  // Posting to a destroyed window is allowed and comes to nothing; deleting the object right after
  // must not let the work run either.
  w->Post([&] { ++ran; });
  w.reset();
  RunLoopUntil([] { return false; }, 50);
  EXPECT_EQ(ran, 400);
}

TEST_F(SkinWindowTest, MessageBoxShowsItsTextOverTheOwnerUntilAnswered) {
  SkinWindow owner;
  ASSERT_TRUE(owner.Create("owner", {0, 0, 100, 100}, nullptr, {}, {}));
  owner.Show();
  std::string shown, title;
  bool transient = false;
  // ShowMessageBox() blocks until the box is answered, so the answer has to be queued beforehand
  // and is given from inside the box's loop.
  owner.Post([&] {
    // The box is up by the time its own loop runs this.
    RunLoopUntil([&] {
      GList* all = gtk_window_list_toplevels();
      for (GList* i = all; i; i = i->next) {
        // The owner is a top-level window too, and the box may be listed before it is mapped; both
        // are passed over until a later pass.
        if (!GTK_IS_MESSAGE_DIALOG(i->data) || !gtk_widget_get_mapped(GTK_WIDGET(i->data)))
          continue;
        gchar* text = nullptr;
        // g_object_get() returns a copy of the text, which is freed here, whereas the title
        // belongs to the window and is not.
        g_object_get(i->data, "text", &text, nullptr);
        shown = text ? text : "";
        g_free(text);
        title = gtk_window_get_title(GTK_WINDOW(i->data));
        transient = gtk_window_get_transient_for(GTK_WINDOW(i->data)) == GTK_WINDOW(owner.Widget());
        // Answers as a press of OK would. Everything wanted from the box is read first, since it
        // may be gone afterwards.
        gtk_dialog_response(GTK_DIALOG(i->data), GTK_RESPONSE_OK);
      }
      // Frees just the list; the windows in it are not referenced by it.
      g_list_free(all);
      return !shown.empty();
    });
  });
  Dialog::ShowMessageBox(&owner, "加载失败!", "Tarnwick", Dialog::MessageBoxIcon::Error);
  EXPECT_EQ(shown, Os::Utf8FromGbk("加载失败!"));
  // The title is plain ASCII, the same bytes in GBK and UTF-8, so it needs no conversion, unlike
  // the text.
  EXPECT_EQ(title, "Tarnwick");
  EXPECT_TRUE(transient);
}
