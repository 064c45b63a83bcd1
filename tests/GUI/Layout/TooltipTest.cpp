// Tooltips: content and drawing, building and layout from descriptions read
// as the game's bridge reads them, placement, and the tooltips of windows
// in the tree (pool, event 1100, bridge order, handles, refresh timers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/src/GUITip.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "LayoutFixture.h"

namespace {

// Turns JSON tooltip descriptions into positioned text, line and image items and checks the items,
// box size and place that result. The first tests build a GUITip directly: the fixture hands it a
// description, builds it against the canvas and compares the items as short strings. Later ones
// put an owner window on the desktop and move the mouse over it, so the window makes, refreshes
// and drops the tooltip itself while the fake bridge logs its calls. Each test calls Open() first.
// The call log is shared across a test, so TakeCalls() empties it just before the step whose exact
// calls are compared.
class Tooltip : public LayoutTestBase {
protected:
  // Follows the order a build needs: the description is set first, then BuildContent measures and
  // lays it out on the canvas. Without an owner the items and size are still worked out, but the
  // box gets no place.
  std::unique_ptr<GUITip> Built(const std::string& description, RDWnd2DBaseCL* owner = nullptr) {
    std::unique_ptr<GUITip> tip(new GUITip(owner));
    EXPECT_TRUE(tip);
    tip->SetStaticInfo(description);
    tip->BuildContent(canvas_.get());
    return tip;
  }
};

// Cycles through the alphabet without spaces or newlines, so a wrap can come only from the width.
// The cycle also shows where a line was cut: with the default start, character 30 is 'e' (30 % 26
// = 4).
std::string Chars(size_t n, char first = 'a') {
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s += char(first + i % 26);
  return s;
}

// A window that adds an item of its own to its tooltips.
class TipOwner : public RDWnd2DBaseCL {
public:
  TipOwner(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t w, int32_t h)
      : RDWnd2DBaseCL(name, parent, 0) {
    SetPosM(x, y);
    SetSizeM(w, h);
  }
  // Runs once per build, before the description's items are added, so "own" comes first in the
  // item lists. Its fixed position (1, 2) lies outside the 8-pixel margin, which tells it apart
  // from items the layout placed. The counter lets tests count builds.
  void OnInitTipM(GUITip* tip) override {
    ++initCalls;
    tip->AddText("own", 1, 2, 0xFF00FF00u, "");
  }
  int initCalls = 0;
};

TEST_F(Tooltip, RowsAreMeasuredAndLaidOutInTheSystemFont) {
  Open();
  // Stands first in every description here, fixing the box at 200 pixels. With a margin of 8 on
  // both sides, 184 remain for a row.
  const std::string all = R"({"type":"all","width":200},)";
  const std::string grey = "#96636363", white = "#FFFFFFFF", sys = " system";
  const std::string a50 = Chars(50), a25 = Chars(25), a40 = Chars(40);
  struct Case {
    const char* what;
    std::string description;
    std::vector<std::string> items;
    int32_t height;
  };
  // The numbers follow from 6 pixels per character, 12-pixel text and 2 pixels of spacing after
  // each row. "abc" ends at 8 + 18 = 26, and two text rows give 8 + 14 + 14 + 8 = 44. A full row
  // holds 184 / 6 = 30 characters; after "ab" 172 pixels remain, so 28. Beside the 60-pixel image,
  // two lines take 12 + 2 + 12 = 26, so centring starts them at 8 + (60 - 26) / 2 = 25.
  const Case cases[] = {
      {"two rows",
       "[" + all + R"({"type":"text","info":"abc"},{"type":"text","info":"de\n"},{"type":"text","info":"fgh"}])",
       {"T abc@8,8" + white + sys, "T de@26,8" + white, "T fgh@8,22" + white},
       44},
      {"set moves and positions",
       "[" + all +
           R"({"type":"set","offx":5,"offy":3},{"type":"text","info":"ab"},{"type":"set","posx":100},{"type":"text","info":"cd"}])",
       {"T ab@13,11" + white + sys, "T cd@108,11" + white},
       33},
      {"separator to the right margin",
       "[" + all + R"({"type":"text","info":"ab"},{"type":"line"},{"type":"text","info":"cd"}])",
       {"T ab@8,8" + white + sys, "L 20,8+172" + grey, "T cd@192,8" + white},
       30},
      {"autoline at the start of a row wraps after 30 characters",
       "[" + all + R"({"type":"text","autoline":1,"info":")" + a50 + R"("}])",
       {"T " + a50.substr(0, 30) + "@8,8" + white + sys, "T " + a50.substr(30) + "@8,22" + white + sys},
       44},
      {"autoline after a text, then a text after the last line",
       "[" + all + R"({"type":"text","info":"ab"},{"type":"text","autoline":1,"info":")" + a50 +
           R"("},{"type":"text","info":"c"}])",
       {"T ab@8,8" + white + sys, "T " + a50.substr(0, 28) + "@20,8" + white, "T " + a50.substr(28) + "@20,22" + white,
        "T c@152,22" + white},
       44},
      {"autoline with a width",
       "[" + all + R"({"type":"text","info":"ab"},{"type":"text","autoline":1,"width":60,"info":")" + a25 +
           R"("},{"type":"text","info":"c"}])",
       {"T ab@8,8" + white + sys, "T " + a25.substr(0, 10) + "@20,8" + white,
        "T " + a25.substr(10, 10) + "@20,22" + white, "T " + a25.substr(20) + "@20,36" + white, "T c@68,8" + white},
       58},
      {"centred beside a 60-pixel image",
       "[" + all +
           R"({"type":"img","imgid":1900110036,"width":60,"height":60},{"type":"text","autoline":1,"align":1,"info":")" +
           a40 + R"("}])",
       {"I 1900110036@8,8 60x60", "T " + a40.substr(0, 20) + "@68,25" + white + sys,
        "T " + a40.substr(20) + "@68,39" + white + sys},
       78},
      {"a newline alone is an empty row of the spacing",
       "[" + all + R"({"type":"text","info":"ab\n"},{"type":"text","info":"\n"},{"type":"text","info":"cd"}])",
       {"T ab@8,8" + white + sys, "T cd@8,24" + white},
       46},
      {"a trailing row of set elements is dropped",
       "[" + all + R"({"type":"text","info":"ab\n"},{"type":"set","offx":5}])",
       {"T ab@8,8" + white + sys},
       30},
      {"colours carry over, images take their own size",
       "[" + all +
           R"({"type":"text","info":"a","color":4278190335},{"type":"img","imgid":1900112013},{"type":"text","info":"b"}])",
       {"T a@8,8#FF0000FF" + sys, "I 1900112013@14,8 0x0", "T b@30,8#FF0000FF"},
       34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<GUITip> tip = Built(c.description);
    EXPECT_EQ(TipItemTexts(*tip), c.items);
    EXPECT_EQ(tip->GetHeight(), c.height);
    EXPECT_EQ(tip->GetWidth(), 200);
    EXPECT_FALSE(tip->IsPlaced()) << "no owner, no place";
  }
}

// The first build sets size and place; later builds replace the items but may only enlarge the
// box. The position comes from the owner's rectangle at the first build: x = 300 + 40, y = 300 -
// 30.
TEST_F(Tooltip, TheBoxGrowsToTheWidestRowAndNeverShrinksOrMoves) {
  Open();
  auto* owner = new TipOwner("owner", Desktop(), 300, 300, 40, 30);
  // A row of 30 characters: 180 pixels plus the margins.
  std::unique_ptr<GUITip> tip(new GUITip(owner));
  tip->SetStaticInfo(R"([{"type":"text","info":")" + Chars(30) + R"("}])");
  tip->BuildContent(canvas_.get());
  EXPECT_EQ(tip->GetWidth(), 196);
  EXPECT_EQ(tip->GetHeight(), 30);
  EXPECT_EQ(tip->GetX(), 340);
  EXPECT_EQ(tip->GetY(), 270);
  // A smaller description: same box, same place; items rebuilt.
  tip->SetStaticInfo(R"([{"type":"text","info":"x"}])");
  // Moving the owner between builds shows that a placed tooltip isn't placed again: x stays 340
  // rather than following to 50.
  owner->SetPosM(10, 10);
  tip->BuildContent(canvas_.get());
  EXPECT_EQ(tip->GetWidth(), 196);
  EXPECT_EQ(tip->GetHeight(), 30);
  EXPECT_EQ(tip->GetX(), 340);
  EXPECT_EQ(tip->GetY(), 270);
  // "own" appears once although OnInitTipM has run twice, so a rebuild clears the old items before
  // adding new ones.
  EXPECT_EQ(TipItemTexts(*tip), (std::vector<std::string>{"T own@1,2#FF00FF00", "T x@8,8#FFFFFFFF system"}));
  // A bigger one grows it.
  tip->SetStaticInfo(R"([{"type":"all","height":80},{"type":"text","info":")" + Chars(40) + R"("}])");
  tip->BuildContent(canvas_.get());
  // 40 characters need 40 * 6 + 16 = 256 pixels. The height of 80 comes from the "all" element, as
  // the single row would need only 30.
  EXPECT_EQ(tip->GetWidth(), 256);
  EXPECT_EQ(tip->GetHeight(), 80);
  EXPECT_EQ(tip->GetX(), 340);
}

TEST_F(Tooltip, PlacedAboveAndRightUnlessTheScreenEndsThere) {
  Open();
  struct Case {
    // The owner's rectangle, then the expected corner of the box. Right of the owner is kept while
    // ox + ow + 150 <= 1024, otherwise x = ox - 150; above is kept while oy - 30 >= 0, otherwise y
    // = oy + oh. The last two cases sit on either side of both limits: 834 + 40 + 150 = 1024 fits
    // and 30 - 30 = 0 fits, while 835 gives 1025 and 29 gives -1, so the box goes to 835 - 150 =
    // 685 and 29 + 30 = 59.
    int32_t ox, oy, ow, oh;
    int32_t x, y;
  };
  // Box 150 x 30 on a 1024-wide game canvas.
  for (const Case c : {Case{950, 10, 40, 30, 800, 40}, Case{100, 100, 40, 30, 140, 70}, Case{834, 30, 40, 30, 874, 0},
                       Case{835, 29, 40, 30, 685, 59}}) {
    auto* owner = new TipOwner("owner", Desktop(), c.ox, c.oy, c.ow, c.oh);
    const std::unique_ptr<GUITip> tip = Built(R"([{"type":"all","width":150,"height":30}])", owner);
    EXPECT_EQ(tip->GetWidth(), 150);
    EXPECT_EQ(tip->GetHeight(), 30);
    EXPECT_EQ(tip->GetX(), c.x) << c.ox << "," << c.oy;
    EXPECT_EQ(tip->GetY(), c.y) << c.ox << "," << c.oy;
    // The owner goes while the tooltip still exists; the tooltip is destroyed at the end of the
    // iteration, so its destructor has to cope with an owner that is already gone.
    owner->Release();
  }
  // Without a game canvas the box stays where it is but counts as placed.
  CoreGlobal::Instance().SetCanvas(nullptr);
  // The same owner as in the first case, which gave (800, 40). Built still passes canvas_ for
  // measuring; only the global canvas is gone.
  auto* owner = new TipOwner("owner", Desktop(), 950, 10, 40, 30);
  const std::unique_ptr<GUITip> tip = Built(R"([{"type":"all","width":150,"height":30}])", owner);
  EXPECT_TRUE(tip->IsPlaced());
  EXPECT_EQ(tip->GetX(), 0);
  EXPECT_EQ(tip->GetY(), 0);
}

TEST_F(Tooltip, WithoutFunctionOrInfoOnlyTheOwnersItemsStay) {
  Open();
  auto* owner = new TipOwner("owner", Desktop(), 950, 10, 40, 30);
  TakeCalls();
  const std::unique_ptr<GUITip> tip = Built("", owner);
  EXPECT_EQ(owner->initCalls, 1);
  EXPECT_EQ(TipItemTexts(*tip), std::vector<std::string>{"T own@1,2#FF00FF00"});
  EXPECT_EQ(tip->GetX(), 0);
  EXPECT_EQ(tip->GetY(), 0);
  // The build stops after the owner's items when there is nothing to lay out, so the box is never
  // placed and a later build can still place it.
  EXPECT_FALSE(tip->IsPlaced());
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetCurTipPtr", "SetCurTipPtr"})) << "no description asked";
}

TEST_F(Tooltip, ContentDrawsItsFrameOnlyWithASizeAndKeepsParameters) {
  Open();
  std::unique_ptr<GUITipBase> tip(new GUITipBase(nullptr));
  tip->SetPos(100, 50);
  tip->AddText("hi", 8, 8, 0xFFFFFFFFu, "");
  tip->AddLine(8, 20, 0, 1, 0xFF000000u);            // no length: nothing
  tip->AddText("", 8, 30, 0xFFFFFFFFu, "");          // no text: nothing
  tip->AddImage(0, 8, 30, 0xFFFFFFFFu, false, 0, 0); // no image: nothing
  EXPECT_EQ(tip->GetItems().size(), 1u);
  // Counts the drawn pieces whose image ids belong to the nine-piece frame, so a frame can be told
  // from the items drawn with it.
  auto frameDraws = [&] {
    int n = 0;
    for (const Piece& p : PiecesOf(canvas_->Records()))
      n += p.id >= 1900190000u && p.id <= 1900190008u ? 1 : 0;
    return n;
  };
  for (const auto& [w, h, framed] : {std::tuple{0, 40, false}, std::tuple{60, 0, false}, std::tuple{60, 40, true}}) {
    tip->SetSize(w, h);
    canvas_->Clear();
    tip->Render(canvas_.get());
    EXPECT_EQ(frameDraws() > 0, framed) << w << "x" << h;
    const std::vector<Record> texts = canvas_->Records(kOpDrawText);
    ASSERT_EQ(texts.size(), 1u) << "items are drawn whatever the size";
    // Item positions are relative to the box: 100 + 8 and 50 + 8.
    EXPECT_EQ(texts[0].Int(1), 108);
    EXPECT_EQ(texts[0].Int(2), 58);
  }
  // Parameters: formatted values; a key never set answers "" and exists.
  tip->SetParamInt("A", -5);
  // Above the largest signed 32-bit value, 2147483647, so formatting it as signed would show a
  // negative number. The 64-bit value below is the largest unsigned one for the same reason.
  tip->SetParamUInt("B", 4000000000u);
  tip->SetParamUInt64("ENTITY", 18446744073709551615ull);
  EXPECT_EQ(tip->GetParam("A"), "-5");
  EXPECT_EQ(tip->GetParam("B"), "4000000000");
  EXPECT_EQ(tip->GetParam("ENTITY"), "18446744073709551615");
  // Must be checked before GetParam("ITEMID"), because that call itself adds the key with an empty
  // value.
  EXPECT_EQ(tip->GetParams().count("ITEMID"), 0u);
  EXPECT_EQ(tip->GetParam("ITEMID"), "");
  EXPECT_EQ(tip->GetParams().count("ITEMID"), 1u);
}

TEST_F(Tooltip, ImagesDrawAtTheirSizeOrStretchedAndGreyOnlyThemselves) {
  Open();
  std::unique_ptr<GUITipBase> tip(new GUITipBase(nullptr));
  tip->AddImage(ids::kSlot, 10, 10, 0xFFFFFFFFu, false, 20, 0); // stretched to no height: nothing
  tip->AddImage(ids::kSlot, 40, 10, 0xFFFFFFFFu, true, 0, 0);   // own size, grey
  tip->AddImage(ids::kSlot, 80, 10, 0xFFFFFFFFu, false, 0, 0);  // own size
  tip->AddImage(ids::kSlot, 120, 10, 0xFFFFFFFFu, false, 72, 18);
  canvas_->Clear();
  tip->DrawItems(canvas_.get());
  // Only shader changes and image draws are kept, in order. The second "shader" has to come
  // between the images at 40 and 80, otherwise the grey would spread to the images after it.
  std::vector<std::string> ops;
  for (const Record& r : canvas_->Records()) {
    if (r.op == kOpSetPixelShader)
      ops.push_back("shader");
    else if (r.op == kOpSetShaderFloat)
      ops.push_back("float");
    else if (r.op == kOpDrawImage)
      ops.push_back("image @" + std::to_string(int(r.Float(1))));
  }
  EXPECT_EQ(ops, (std::vector<std::string>{"shader", "float", "image @40", "shader", "image @80", "image @60"}))
      << "the stretched image is drawn at 120 through a scale of 2";
}

TEST_F(Tooltip, AWindowMakesItsTooltipOnMouseInAndDropsItOnMouseOut) {
  Open();
  auto* owner = new TipOwner("owner", Desktop(), 100, 100, 40, 30);
  owner->SetTipFunction("ItemTip");
  bridge_.tipDescriptions["ItemTip"] = R"([{"type":"text","info":"sword"}])";
  std::vector<EventDataD> tipEvents;
  owner->RegistEventM(GuiEvent::kTipInit, [&](const EventDataD& e) { tipEvents.push_back(e); });
  owner->RegistScriptEvent(GuiEvent::kTipInit, "OnTip");
  Step();
  TakeCalls();
  Move(110, 110);
  ASSERT_EQ(owner->GetTooltips().size(), 1u);
  // This copy shares ownership, so the tooltip outlives its removal from the window. That makes it
  // possible to see below that the window let go: the use count falls to 1.
  std::shared_ptr<GUITip> tip = owner->GetTooltips()[0];
  // The script hears 1100 with the owner's and the tooltip's handles.
  const std::string script = "CallUIEventLuaFunc OnTip(" + std::to_string(owner->GetHandle()) + "," +
                             std::to_string(tip->GetHandle()) + ",0,0)";
  // The order matters to scripts: SetCurTipPtr is called on each side of the event handler, and
  // only then are the parameters set, the layout function called and its answer parsed.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetCurTipPtr", script, "SetCurTipPtr", "SetTipParam",
                                                   "CallTipsLayoutFunc ItemTip", "ParseTipString"}));
  ASSERT_EQ(tipEvents.size(), 1u);
  EXPECT_EQ(tipEvents[0].sender, owner);
  const uint32_t handle = static_cast<uint32_t>(tipEvents[0].p1);
  EXPECT_EQ(GUITipBase::FromHandle(handle), tip.get()) << "1100 carries the tooltip's handle";
  EXPECT_EQ(handle, tip->GetHandle());
  EXPECT_EQ(TipItemTexts(*tip), (std::vector<std::string>{"T own@1,2#FF00FF00", "T sword@8,8#FFFFFFFF system"}));
  // Drawn in place of the hint, beside the owner.
  canvas_->Clear();
  owner->RenderHintM(canvas_.get());
  EXPECT_EQ(canvas_->Records(kOpDrawText).size(), 2u);
  Move(111, 111);
  EXPECT_EQ(owner->GetTooltips().size(), 1u) << "one while the mouse stays";
  EXPECT_EQ(tipEvents.size(), 1u);

  // Out: dropped (auto remove), and its handle answers none.
  Move(10, 10);
  EXPECT_TRUE(owner->GetTooltips().empty());
  EXPECT_EQ(tip.use_count(), 1);
  // Read before the reset, since the tooltip is destroyed there and only the number can be used
  // afterwards.
  const uint32_t held = tip->GetHandle();
  tip.reset();
  EXPECT_EQ(GUITipBase::FromHandle(held), nullptr);
  EXPECT_EQ(GUITipBase::FromHandle(handle), nullptr);

  // Without auto remove the tooltip stays after the mouse leaves.
  owner->SetTipAutoRemove(false);
  Move(110, 110);
  Move(10, 10);
  EXPECT_EQ(owner->GetTooltips().size(), 1u);
}

TEST_F(Tooltip, RefreshTimersRebuildItUntilItGoes) {
  Open();
  auto* owner = new TipOwner("owner", Desktop(), 100, 100, 40, 30);
  owner->SetTipFunction("Cooldown");
  bridge_.tipDescriptions["Cooldown"] = R"([{"type":"text","info":"3"}])";
  Step();
  Move(110, 110);
  ASSERT_EQ(owner->GetTooltips().size(), 1u);
  GUITip* tip = owner->GetTooltips()[0].get();
  EXPECT_TRUE(tip->SetLayoutTimer(1, 100));
  EXPECT_FALSE(tip->SetLayoutTimer(1, 50)) << "one timer per id";
  // Changed after the first build, so "2" can show up only if the timer's rebuild asks the bridge
  // again instead of reusing the old description.
  bridge_.tipDescriptions["Cooldown"] = R"([{"type":"text","info":"2"}])";
  for (int i = 0; i < 7; ++i)
    Step();
  EXPECT_EQ(TipItemTexts(*tip), (std::vector<std::string>{"T own@1,2#FF00FF00", "T 2@8,8#FFFFFFFF system"}));
  // One build when the mouse came in and one from the timer: the seven steps cover a single
  // firing.
  EXPECT_EQ(owner->initCalls, 2);
  // Dropped: the timer leaves the owner with it.
  Move(10, 10);
  // False means the owner no longer knows timer 1. The steps after it confirm that no further
  // build runs, as the count stays at 2.
  EXPECT_FALSE(owner->DelTimer(1));
  for (int i = 0; i < 7; ++i)
    Step();
  EXPECT_EQ(owner->initCalls, 2);
  // A tooltip without owner takes no timer.
  std::unique_ptr<GUITip> lone(new GUITip(nullptr));
  EXPECT_FALSE(lone->SetLayoutTimer(1, 100));
}

TEST_F(Tooltip, AHandlerThatDeletesTheOwnerEndsTheBuild) {
  Open();
  auto* owner = new TipOwner("owner", Desktop(), 100, 100, 40, 30);
  owner->SetTipInfo(R"([{"type":"text","info":"x"}])");
  // Releases the owner in the middle of its own tooltip build. After the event the build has to
  // notice this and return without using the window again.
  owner->RegistEventM(GuiEvent::kTipInit, [owner](const EventDataD&) { owner->Release(); });
  // Taken while the owner is alive; after the move the pointer is dangling and only the handle can
  // tell that the window is gone.
  const uint32_t ownerHandle = owner->GetHandle();
  Step();
  TakeCalls();
  Move(110, 110); // ASan: nothing freed is touched
  EXPECT_EQ(RDWndBaseCL::FromHandle(ownerHandle), nullptr);
  // A completed build logs SetCurTipPtr twice; here the second call is absent, as is
  // ParseTipString, although the owner had a description set.
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"SetCurTipPtr"}) << "nothing asked after the owner went";
}

} // namespace
