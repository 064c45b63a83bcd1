// The page side of a box without a browser: load tracking as the browser's
// events drive it, and the page calls' exact argument rules.
#include <gtest/gtest.h>

#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Web/CWebEventSink.h"
#include "Game/Web/CWebExternal.h"
#include "Game/Web/GWebBox.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using Browser::ScriptValue;
using Browser::ScriptValueType;

// What the sink did to its box, in order ("hide", "size 0x0", "show", ...).
struct FakeBox {
  // Tests compare the whole list, so a step too many or in the wrong order fails as surely as a
  // missing one.
  std::vector<std::string> did;
  // Answers are kept instead of given at once, so a test decides when the page replies, or lets a
  // later load begin first.
  std::vector<std::function<void(bool, int32_t, int32_t)>> asked; // answers still to give
  bool browser = true;
  // -2 stands for no report yet; the sink itself reports -1 when a load is completed through the
  // progress call.
  int percent = -2;

  // The functions hold a pointer to this object, so it must stay in place and outlive the sink.
  // The tests declare it before the sink for that reason.
  CWebEventSink::Host Host() {
    CWebEventSink::Host h;
    h.hasBrowser = [this] { return browser; };
    h.setVisible = [this](bool show) { did.push_back(show ? "show" : "hide"); };
    h.askContentSize = [this](std::function<void(bool, int32_t, int32_t)> answer) {
      did.push_back("ask");
      asked.push_back(std::move(answer));
    };
    h.resize = [this](int32_t w, int32_t h2) { did.push_back("size " + std::to_string(w) + "x" + std::to_string(h2)); };
    h.setPercent = [this](int p) { percent = p; };
    h.newWindow = [this](const std::string& url) { did.push_back("new " + url); };
    h.close = [this] { did.push_back("close"); };
    return h;
  }
};

// Without kResizeOnce among the flags, the resizing applies to each load and not just to the
// first.
constexpr uint32_t kAlways = GWebBox::kAutoResize | GWebBox::kNoBorder | GWebBox::kNoNewWnd | GWebBox::kNewWndGWeb;

TEST(PageLoadSteps, AutoResizeHidesAtCommitAndShowsAtThePagesSize) {
  FakeBox box;
  CWebEventSink sink(box.Host());
  sink.SetFlags(kAlways);
  // The commit hides the box and takes it to 0x0, and the document's end asks for the content
  // size. The inner pair of calls adds nothing, so "hide" stands once in the list.
  sink.OnBeforeNavigate();
  sink.OnNavigateComplete();
  sink.OnBeforeNavigate(); // a frame's navigation inside the load
  sink.OnNavigateComplete();
  sink.OnDocumentComplete();
  ASSERT_EQ(box.did, (std::vector<std::string>{"hide", "size 0x0", "ask"}));
  // Both marks of the load are cleared when the document completes, before the size is answered,
  // so the next load starts afresh.
  EXPECT_FALSE(sink.LoadStarted());
  EXPECT_FALSE(sink.TopDocumentRecorded());
  box.asked[0](true, 420, 310);
  EXPECT_EQ(box.did, (std::vector<std::string>{"hide", "size 0x0", "ask", "size 420x310", "show"}));
  // A page that could not be asked, or gave a zero side, is shown as it is.
  for (auto [sized, w, h] : {std::tuple{false, 420, 310}, {true, 0, 310}, {true, 420, 0}}) {
    // The same sink goes through three more loads. Old answers stay in `asked`, so the newest one
    // is taken from the back.
    box.did.clear();
    sink.OnBeforeNavigate();
    sink.OnNavigateComplete();
    sink.OnDocumentComplete();
    box.asked.back()(sized, w, h);
    EXPECT_EQ(box.did, (std::vector<std::string>{"hide", "size 0x0", "ask", "show"}));
  }
}

TEST(PageLoadSteps, ResizeOnceSizesTheFirstLoadOnly) {
  FakeBox box;
  CWebEventSink sink(box.Host());
  sink.SetFlags(kAlways | GWebBox::kResizeOnce);
  sink.OnBeforeNavigate();
  sink.OnNavigateComplete();
  sink.OnDocumentComplete();
  box.asked.back()(true, 100, 50);
  box.did.clear();
  // Once the first load has been sized the flag itself is gone, and that is why the second load
  // neither hides the box nor asks for a size.
  EXPECT_FALSE(sink.Flags() & GWebBox::kAutoResize);
  sink.OnBeforeNavigate();
  sink.OnNavigateComplete();
  sink.OnProgressChange(50, 100);
  sink.OnDocumentComplete();
  EXPECT_TRUE(box.did.empty()); // stays shown, keeps its size
  // Progress is still passed on without resizing: 50 of 100 is 50.
  EXPECT_EQ(box.percent, 50);
}

TEST(PageLoadSteps, AFailureBeforeCommitShowsTheBoxAsItIs) {
  FakeBox box;
  CWebEventSink sink(box.Host());
  sink.SetFlags(kAlways);
  sink.OnBeforeNavigate();
  // Nothing was hidden yet, as that happens at the commit; the box is only shown, with no size
  // asked.
  sink.OnNavigateError();
  EXPECT_EQ(box.did, (std::vector<std::string>{"show"}));
  // After commit an error changes nothing; the document's completion ends the load.
  box.did.clear();
  sink.OnBeforeNavigate();
  sink.OnNavigateComplete();
  sink.OnNavigateError();
  EXPECT_EQ(box.did, (std::vector<std::string>{"hide", "size 0x0"}));
  // Without a browser nothing is hidden, sized or asked.
  FakeBox bare;
  // The sink asks hasBrowser before it hides or sizes, so a whole load leaves just the final
  // "show".
  bare.browser = false;
  CWebEventSink other(bare.Host());
  other.SetFlags(kAlways);
  other.OnBeforeNavigate();
  other.OnNavigateComplete();
  other.OnDocumentComplete();
  EXPECT_EQ(bare.did, (std::vector<std::string>{"show"}));
}

TEST(PageLoadSteps, AnAnswerForAnEarlierLoadIsDropped) {
  FakeBox box;
  CWebEventSink sink(box.Host());
  sink.SetFlags(kAlways);
  // Two complete loads leave two open questions. The answer to the first arrives when the second
  // load is the current one, and must not size or show the box.
  for (int i = 0; i < 2; ++i) {
    sink.OnBeforeNavigate();
    sink.OnNavigateComplete();
    sink.OnDocumentComplete();
  }
  box.did.clear();
  box.asked[0](true, 10, 10);
  EXPECT_TRUE(box.did.empty());
  box.asked[1](true, 20, 20);
  EXPECT_EQ(box.did, (std::vector<std::string>{"size 20x20", "show"}));
}

TEST(PageLoadSteps, LoadPercent) {
  struct Case {
    int progress, maximum, percent;
  };
  // The quotient is truncated, so 2 of 3 is 66, and a maximum of 0 gives 0 instead of a division
  // by zero. INT_MAX of INT_MAX must still give 100, so the multiplication by 100 may not wrap at
  // 32 bits.
  for (const Case& c : std::vector<Case>{{0, 0, 0},
                                         {5, 0, 0},
                                         {1, 3, 33},
                                         {2, 3, 66},
                                         {100, 100, 100},
                                         {INT_MAX, 1, 0}, // beyond an int: none
                                         {INT_MAX, INT_MAX, 100}})
    EXPECT_EQ(CWebEventSink::LoadPercent(c.progress, c.maximum), c.percent) << c.progress << "/" << c.maximum;
  // Progress outside a load is not shown; -1 completes the load.
  FakeBox box;
  CWebEventSink sink(box.Host());
  sink.SetFlags(kAlways);
  sink.OnProgressChange(30, 100);
  EXPECT_EQ(box.percent, -2);
  sink.OnBeforeNavigate();
  sink.OnProgressChange(30, 0);
  EXPECT_EQ(box.percent, 0);
  // The load is completed without a commit, so the list holds the question for the size but no
  // hiding.
  sink.OnProgressChange(-1, 100);
  EXPECT_EQ(box.percent, -1);
  EXPECT_EQ(box.did, (std::vector<std::string>{"ask"}));
}

TEST(PageLoadSteps, NewWindowsAndClosing) {
  FakeBox box;
  CWebEventSink sink(box.Host());
  sink.SetFlags(kAlways);
  // kNoNewWnd and kNewWndGWeb are both set, and the address still goes to the host's newWindow.
  sink.OnNewWindow("http://a/b");
  sink.OnWindowClosing();
  EXPECT_EQ(box.did, (std::vector<std::string>{"new http://a/b", "close"}));
}

// A whole number fills both fields, while Dbl() fills only `number`. The type tag is what tells
// the two apart.
ScriptValue Int(int32_t v) {
  ScriptValue s;
  s.type = ScriptValueType::Int32;
  s.integer = v;
  s.number = v;
  return s;
}
ScriptValue Str(std::string t) {
  ScriptValue s;
  s.type = ScriptValueType::String;
  s.text = std::move(t);
  return s;
}
ScriptValue Dbl(double d) {
  ScriptValue s;
  s.type = ScriptValueType::Double;
  s.number = d;
  return s;
}

TEST(PageCalls, OnlyExactArgumentsAct) {
  std::vector<std::string> did;
  std::vector<WebBoxParam> boxes;
  // Each function notes its call in `did`, so one comparison shows both what acted and that
  // nothing else did.
  CWebExternal::Host host;
  host.close = [&] { did.push_back("close"); };
  host.move = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    did.push_back("move " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                  std::to_string(h));
  };
  host.newBox = [&](WebBoxParam p) {
    did.push_back("new " + p.name);
    boxes.push_back(std::move(p));
  };
  host.openUrl = [&](const std::string& url) { did.push_back("open " + url); };
  // The pointer is compared and not followed; any distinct address will do, and no box has to be
  // built.
  auto* owner = reinterpret_cast<GWebBox*>(&did); // only carried along
  CWebExternal external(host, owner);
  struct Case {
    std::string name;
    std::vector<ScriptValue> args;
    std::string effect; // "" for none
  };
  // CloseWindow ignores its arguments. MoveWindow wants four Int32 values, so 1.5, "1" and a
  // missing fourth are refused, and the name must match in case. The other calls want their exact
  // count and types too.
  const std::vector<Case> cases = {
      {"CloseWindow", {}, "close"},
      {"CloseWindow", {Int(1), Str("x")}, "close"},
      {"MoveWindow", {Int(10), Int(20), Int(300), Int(200)}, "move 10,20,300,200"},
      {"MoveWindow", {Dbl(1.5), Int(2), Int(3), Int(4)}, ""},
      {"MoveWindow", {Str("1"), Int(2), Int(3), Int(4)}, ""},
      {"MoveWindow", {Int(1), Int(2), Int(3)}, ""},
      {"movewindow", {Int(1), Int(2), Int(3), Int(4)}, ""},
      {"NewWindow", {Str("http://h/a"), Str("")}, "new http://h/a"},
      {"NewWindow", {Str("http://h/a"), Int(5)}, ""},
      {"NewWindow", {Str("http://h/a")}, ""},
      {"OpenUrlUseIE", {Str("http://h/x")}, "open http://h/x"},
      {"OpenUrlUseIE", {Str("http://h/x"), Str("y")}, ""},
      {"NewWindowWithRect",
       {Str("http://h/r"), Int(10), Int(10), Int(2000000000), Int(2000000000), Str("")},
       "new http://h/r"},
      {"NewWindowWithRect", {Str("http://h/r"), Int(10), Int(10), Int(20), Str("")}, ""},
      {"Other", {}, ""},
  };
  for (const Case& c : cases) {
    did.clear();
    // The return value tells whether the call acted, so it must agree with the effect noted.
    EXPECT_EQ(external.Invoke(c.name, c.args), !c.effect.empty()) << c.name;
    EXPECT_EQ(did, c.effect.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.effect}) << c.name;
  }
  // `boxes` is not cleared between cases: it holds the two requests that got through, NewWindow
  // first and NewWindowWithRect second.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].url, "http://h/a");
  // NewWindow carries no place or size, so the request goes out with (0, 0) and 300 x 300.
  EXPECT_EQ(boxes[0].x, 0);
  EXPECT_EQ(boxes[0].width, 300);
  EXPECT_EQ(boxes[0].height, 300);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[1].x, 10);
  EXPECT_EQ(boxes[1].width, 2000000000); // the box keeps it within the canvas
}

TEST(PageCalls, APagesOptionsNameNoCallback) {
  // A registered token, so that Named would find a callback if the word got through; with an
  // invented one the last check would prove nothing.
  const std::string token = WebBoxCallbacks::Register([](int, int, const std::string&, const std::string&) {});
  struct Case {
    std::string options, kept;
  };
  // The word is found whatever its case, and it goes together with its separator:
  // "NoCtxMenu|UIType=1" is left with no empty word between.
  for (const Case& c : std::vector<Case>{{"EventCallBack=" + token, ""},
                                         {"NoCtxMenu|eventcallback=" + token + "|UIType=1", "NoCtxMenu|UIType=1"},
                                         {"ResizeOnce", "ResizeOnce"},
                                         {"", ""}})
    EXPECT_EQ(CWebExternal::PageOptions(c.options), c.kept) << c.options;
  std::vector<WebBoxParam> boxes;
  CWebExternal::Host host;
  host.newBox = [&](WebBoxParam p) { boxes.push_back(std::move(p)); };
  CWebExternal external(host);
  external.Invoke("NewWindow", {Str("http://h/a"), Str("EventCallBack=" + token)});
  ASSERT_EQ(boxes.size(), 1u);
  // The same rule through the call itself: the options of the box request lead to no callback.
  EXPECT_EQ(WebBoxCallbacks::Named(boxes[0].options), nullptr);
}

} // namespace
