// The create styles: the point pairs each lays out from one source and one
// target, their parameters, the random thinning of rings, the offset-point
// adjustment, the cap on huge expansions, and styles through the manager.
#include <cmath>
#include <string>
#include <vector>

#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/Magic/MagicStyleSupport.h"
#include "GameBaseLib/Magic/MagicStyleTable.h"
#include "MagicWorldSupport.h"
#include "Platform/Os/CrtRand.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

namespace {

using namespace magictest;
using Pairs = std::vector<std::vector<Point>>;

// Runs the create styles on one source and one target and compares the resulting point pairs,
// order included, with lists worked out by hand. All tests but the last skip the manager: helpers
// fill a fresh context, look the style up in the shared table and return what it wrote, so no case
// inherits parameter text an earlier one rewrote. The thinning test relies on the process's random
// generator, and the cap test on the process log, which keeps its lines from case to case. The
// last test sends layouts through the manager and reads where the live effects stand.
class MagicStyleTest : public MagicWorld {
protected:
  struct Expansion {
    int32_t result;
    Pairs pairs;
    std::string param; // the context's parameter text afterwards
  };
  // Gives -1 when the table has no object for the style, the same number a style returns when it
  // refuses its parameters, so a missing style and a refused one share the expected value in the
  // case tables.
  static Expansion Expand(int32_t style, const std::string& param, Point s, Point t, int32_t magicId = 0) {
    MagicStyleContext context;
    context.m_MagicID = magicId;
    context.m_CreateStyle = style;
    context.m_CreateParam = param;
    context.m_Points = {s, t};
    context.m_Roles.resize(2);
    IMagicStyle* object = MagicStyleTable::Instance().Find(style);
    const int32_t result = object ? object->BuildPoints(context) : -1;
    return {result, Pairs(context.m_PointPairs.begin(), context.m_PointPairs.end()), context.m_CreateParam};
  }
  // Where the offset-point style moves the start of an effect from s to t.
  static Point Adjusted(const std::string& param, Point s, Point t) {
    // AdjustPoints moves the source in place and must leave the destination where it was. The
    // casts back to whole pixels cut toward zero, so a start at 1019.99 is reported as 1019.
    MagicStyleContext context;
    context.m_CreateStyle = 7;
    context.m_CreateParam = param;
    context.m_Points = {s, t};
    context.m_Roles.resize(2);
    MagicPointF source = {float(s.x), float(s.y)}, destination = {float(t.x), float(t.y)};
    EXPECT_EQ(MagicStyleTable::Instance().Find(7)->AdjustPoints(context, source, destination), 0);
    EXPECT_EQ(destination.x, float(t.x));
    return {int32_t(source.x), int32_t(source.y)};
  }
};

constexpr Point kS = {1000, 500};

Pairs From(Point s, std::initializer_list<Point> targets) {
  Pairs pairs;
  for (const Point& t : targets)
    pairs.push_back({s, t});
  return pairs;
}

} // namespace

// A cell is 64 pixels wide and 32 high. For the circle of R 2, the column one cell from the centre
// lies 32 * sqrt(4 - 1) = 55.4 pixels up and down, cut to 55, and the centre column 64. The two
// outermost columns have a single point each and the three between them two, which makes 8; the
// upper half alone has 5.
TEST_F(MagicStyleTest, StylesLayOutTheirPairs) {
  const Point t = {1640, 500};                    // 640 pixels right of the source
  // The fan's radius of 3 cells is 192 pixels, and 192 * cos(45 degrees) = 135.76. The y values
  // are cut after adding to the source: 500 - 135.76 gives 364 and 500 + 135.76 gives 635, so the
  // upper arm ends 136 pixels up and the lower one 135 down.
  const double b = 3.1415925 / 4;                 // half the fan's spread
  const int32_t c45 = int32_t(std::cos(b) * 192); // 135
  // Line starts spread over L cells: L 5 is 320 pixels, so N 3 steps by 320 / 2 = 160. Downward, L
  // 4 is 128 pixels with room for 5 starts 32 apart, hence the cut from 9. The far point lies 2560
  // pixels past the target for either L. A 4 x 4 region in blocks of 2 has four blocks of 128 by
  // 64 pixels, centred 64 and 32 off the target; with the target at x 40 the left column would
  // fall at -24, and the style refuses.
  const struct Case {
    const char* what;
    int32_t style;
    const char* param;
    Point target;
    // An empty list alone is ambiguous: a count of 0 is a valid request for nothing and gives 0,
    // while a refusal gives -1 with no pairs either. That is why both the result and the pairs are
    // compared.
    int32_t result;
    Pairs pairs;
  } cases[] = {
      {"circle R 2: a column per cell, both halves", 1, "2|0|0", t, 0,
       From(kS, {{t.x - 128, t.y},
                 {t.x - 64, t.y - 55},
                 {t.x - 64, t.y + 55},
                 {t.x, t.y - 64},
                 {t.x, t.y + 64},
                 {t.x + 64, t.y - 55},
                 {t.x + 64, t.y + 55},
                 {t.x + 128, t.y}})},
      {"circle R -2: the upper half", 1, "-2", t, 0,
       From(kS, {{t.x - 128, t.y}, {t.x - 64, t.y - 55}, {t.x, t.y - 64}, {t.x + 64, t.y - 55}, {t.x + 128, t.y}})},
      {"circle R 1 with rings: the ring, then the centre", 1, "1|0|1", t, 0,
       From(kS, {{t.x - 64, t.y}, {t.x, t.y - 32}, {t.x, t.y + 32}, {t.x + 64, t.y}, t})},
      {"circle R 0", 1, "0|5|1", t, 0, From(kS, {t})},
      {"line L 5 N 3: three starts toward the far point",
       2,
       "5|3",
       t,
       0,
       {{kS, {t.x + 2560, t.y}}, {{kS.x + 160, kS.y}, {t.x + 2560, t.y}}, {{kS.x + 320, kS.y}, {t.x + 2560, t.y}}}},
      {"line: extra parameter parts are ignored",
       2,
       "5|3|7|x",
       t,
       0,
       {{kS, {t.x + 2560, t.y}}, {{kS.x + 160, kS.y}, {t.x + 2560, t.y}}, {{kS.x + 320, kS.y}, {t.x + 2560, t.y}}}},
      {"line downward: one start per cell row, N cut to 5",
       2,
       "4|9",
       {kS.x, kS.y + 320},
       0,
       {{kS, {kS.x, kS.y + 320 + 2560}},
        {{kS.x, kS.y + 32}, {kS.x, kS.y + 320 + 2560}},
        {{kS.x, kS.y + 64}, {kS.x, kS.y + 320 + 2560}},
        {{kS.x, kS.y + 96}, {kS.x, kS.y + 320 + 2560}},
        {{kS.x, kS.y + 128}, {kS.x, kS.y + 320 + 2560}}}},
      {"line to the source's own cell", 2, "5|3", {kS.x + 40, kS.y + 10}, 0, From(kS, {{kS.x + 40, kS.y + 10}})},
      {"line N 0", 2, "5|0", t, 0, {}},
      {"region 4 x 4 by 2: column by column", 4, "4|4|2", t, 0,
       From(kS, {{t.x - 64, t.y - 32}, {t.x - 64, t.y + 32}, {t.x + 64, t.y - 32}, {t.x + 64, t.y + 32}})},
      {"region narrower than its blocks", 4, "1|1|2", t, -1, {}},
      {"region without a block size", 4, "4|4", t, -1, {}},
      {"region over the map's left edge", 4, "4|4|2", {40, 500}, -1, {}},
      {"fan R 3 A 90 N 3 toward the right", 5, "3|90|3", t, 0,
       From(kS, {{kS.x + c45, int32_t(kS.y - std::sin(b) * 192)},
                 {kS.x + 192, kS.y},
                 {kS.x + c45, int32_t(kS.y + std::sin(b) * 192)}})},
      {"fan N 1: straight at the target", 5, "3|90|1", t, 0, From(kS, {{kS.x + 192, kS.y}})},
      {"fan N 0: none", 5, "3|90|0", t, 0, {}},
      {"fan without a radius", 5, "0|90|3", t, -1, {}},
      {"one point", 3, "7", t, 0, From(kS, {t})},
      {"offset point lays out one point", 7, "0|20|30", t, 0, From(kS, {t})},
      {"no style 6", 6, "1|1|1", t, -1, {}},
  };
  for (const Case& c : cases) {
    const Expansion e = Expand(c.style, c.param, kS, c.target);
    EXPECT_EQ(e.result, c.result) << c.what;
    EXPECT_EQ(e.pairs, c.pairs) << c.what;
  }
  // The ring style rewrites its parameter text as it goes inward.
  EXPECT_EQ(Expand(1, "2|0|1", kS, t).param, "0|0|1");
  // A negative radius climbs to 0 just as a positive one falls to it, and the other two parts are
  // kept as they were.
  EXPECT_EQ(Expand(1, "-2|-1|1", kS, t).param, "0|-1|1");
}

// Replays the style's random choices by hand: one draw for each candidate pair, in layout order,
// keeping the pair when the draw is odd. An extra draw, a skipped one or another order of pairs in
// the style shifts the sequence and breaks the match.
TEST_F(MagicStyleTest, NegativeP1KeepsTheOddDraws) {
  const Point t = {1640, 500};
  const Pairs all = Expand(1, "2", kS, t).pairs;
  // With an empty full ring both sides would be empty and the comparison below would prove
  // nothing.
  ASSERT_EQ(all.size(), 8u);
  for (uint32_t seed : {1u, 7u, 12345u}) {
    Os::SRand(seed);
    Pairs kept;
    for (const auto& pair : all)
      if (Os::Rand() & 1)
        kept.push_back(pair);
    // Seeded again so that the style starts from the same point of the sequence as the loop above.
    Os::SRand(seed);
    EXPECT_EQ(Expand(1, "2|-1", kS, t).pairs, kept) << seed;
  }
}

// The parts are direction, forward and right. For "0|20|30" the direction is up, so forward 20 is
// halved to 10 pixels up and 30 goes to the right: (1030, 490). Direction -1 takes the heading
// from source to target, 4 is half a turn from 0, and 9 leaves the start alone.
TEST_F(MagicStyleTest, OffsetPointMovesTheStartAlongItsDirection) {
  const Point t = {1640, 500};
  const struct Case {
    const char* param;
    Point target;
    Point start;
  } cases[] = {
      {"-1|0|0", t, kS}, // no offset: unchanged
      {"0|0|0", t, kS},
      {"0|20|30", t, {kS.x + 30, kS.y - 10}},             // up: forward is up by half, right is right
      {"-1|20|0", t, {kS.x + 19, kS.y}},                  // facing the target on the right (a hair short of 20)
      {"-1|20|0", {kS.x, kS.y - 300}, {kS.x, kS.y - 10}}, // facing up
      {"-1|20|0", kS, {kS.x, kS.y - 10}},                 // source on the target: up
      {"4|20|0", t, {kS.x, kS.y + 9}},                    // down (half a turn is a hair short of pi)
      {"9|20|30", t, kS},                                 // no such direction
  };
  for (const Case& c : cases) {
    const Point got = Adjusted(c.param, kS, c.target);
    EXPECT_EQ(got, c.start) << c.param << " -> " << got.x << "," << got.y;
  }
}

// Content can ask for millions of effects; one expansion stops at 4,096,
// with one log line per template.
TEST_F(MagicStyleTest, HugeExpansionsStopAtTheCap) {
  // The region's target is far from the origin because 1000 cells reach 32,000 pixels left and
  // 16,000 up, and a region over the map's edge is refused instead of capped. The line's target is
  // 2,000,000 / 64 = 31,250 cells away, well above the cap.
  const Point t = {1640, 500};
  const struct {
    int32_t style;
    const char* param;
    Point target;
  } cases[] = {
      {1, "2147483647|0|1", t},
      {1, "-100000|-1|1", t},
      {2, "2147483647|2147483647", {kS.x + 2000000, kS.y}},
      {4, "1000|1000|1", {100000, 100000}},
      {5, "3|360|2147483647", t},
  };
  // Each case has its own id because the log text covers the whole run and the line is written
  // once per template id.
  int32_t id = 9001;
  for (const auto& c : cases) {
    const Expansion e = Expand(c.style, c.param, kS, c.target, id);
    EXPECT_EQ(e.result, 0) << c.param;
    EXPECT_EQ(e.pairs.size(), kMaxStylePairs) << c.param;
    // Asked again: still capped, not logged again.
    EXPECT_EQ(Expand(c.style, c.param, kS, c.target, id).pairs.size(), kMaxStylePairs);
    const std::string line = "magic " + std::to_string(id) + ": create style " + std::to_string(c.style) +
                             " asks for more than 4096 effects";
    const std::string log = MagicLogText();
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    // If the first search failed, npos + 1 wraps to 0 and this search starts over, again finding
    // nothing, so only the check above reports it.
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line;
    ++id;
  }
}

TEST_F(MagicStyleTest, ManagerMakesOneEffectPerPairAndNoneWithoutAStyle) {
  Pictures(3000000, 1, 4);
  const MagicMembers still = {{"m_AniID", "3000000"}, {"m_FramePerDir", "4"}, {"m_AniType", "1"}};
  MagicMembers ring = still, none = still, offset = still;
  ring.insert(ring.end(),
              {{"m_MagicID", "1"}, {"m_CreateStyle", "1"}, {"m_CreateParam", "2"}, {"m_SourcePosition", "1"}});
  none.insert(none.end(), {{"m_MagicID", "6"}});
  offset.insert(offset.end(), {{"m_MagicID", "7"}, {"m_CreateStyle", "7"}, {"m_CreateParam", "0|20|30"}});
  Template(ring);
  CMagicTemplateCL sixth = MakeMagicTemplate(none);
  // Set directly on the finished template, after the members given as text.
  sixth.m_CreateStyle = 6; // the enumeration file names no style 6
  CMagicTemplateManagerCL::Instance().AddTemplate(sixth);
  Template(offset);

  // The return value is the id of the last effect made, so eight effects in a fresh world give 8.
  // Their anchors repeat the R 2 circle around (640, 320), for example 320 - 55 = 265.
  const int32_t last = Magics().AddMagicToPoint(&screen, 1, 640, 320, 0, 0, true);
  ASSERT_EQ(Magics().GetLiveMagics().size(), 8u);
  EXPECT_EQ(last, 8);
  std::vector<Point> anchors;
  for (const auto& [id, magic] : Magics().GetLiveMagics())
    anchors.push_back(magic->GetAnchor());
  EXPECT_EQ(anchors,
            (std::vector<Point>{
                {512, 320}, {576, 265}, {576, 375}, {640, 256}, {640, 384}, {704, 265}, {704, 375}, {768, 320}}));

  // A style without an object makes the whole call fail, and the eight effects already alive stay
  // untouched.
  EXPECT_EQ(Magics().AddMagicToPoint(&screen, 6, 640, 320, 0, 0, true), -1);
  EXPECT_EQ(Magics().GetLiveMagics().size(), 8u);

  // The offset point moves where its one effect stands.
  const int32_t moved = Magics().AddMagicToPoint(&screen, 7, 640, 320, 0, 0, true);
  ASSERT_TRUE(Live(moved));
  // The same offset as in the direct test: 640 + 30 and 320 - 20 / 2.
  EXPECT_EQ(Live(moved)->GetAnchor(), (Point{670, 310}));
}
