// The manifest reader: what it keeps of a project and what it leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Sound/SoundManifest.h"

namespace {

// Keeps the manifest's order, so one comparison checks which events were kept and where they
// stand.
std::vector<std::string> EventPaths(const Sound::Manifest& m) {
  std::vector<std::string> paths;
  for (const auto& e : m.events)
    paths.push_back(e.path);
  return paths;
}

// Looks for a part of a line, so the tests depend on the words that name the cause and not on the
// full message. An empty list mentions nothing.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(SoundManifest, ReadsTheExampleProject) {
  const std::string text = R"(<?xml version="1.0" encoding="GB2312"?>
<project name="Sound">
  <group name="UI"><event name="guanbi" file="ui/guanbi.wav"/></group>
  <group name="Man"><event name="step" mode="3d" volume="0.8" min="20" max="200">
    <param name="FootStep"/>
    <sound file="grass.ogg" pmin="0" pmax="1"/><sound file="stone.ogg" pmin="1" pmax="2"/>
  </event></group>
</project>)";
  Sound::Manifest m;
  std::vector<std::string> problems;
  ASSERT_TRUE(Sound::ParseManifest(text, &m, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(m.name, "Sound");
  ASSERT_EQ(m.groups.size(), 2u);
  // A group's path is the project's name and the group names joined by slashes; an event adds its
  // own name to that.
  EXPECT_EQ(m.groups[1].path, "Sound/Man");
  EXPECT_EQ(m.groups[1].index, 1);
  EXPECT_EQ(EventPaths(m), (std::vector<std::string>{"Sound/UI/guanbi", "Sound/Man/step"}));
  const Sound::ManifestEvent& ui = m.events[0];
  EXPECT_FALSE(ui.is3d);
  // The first event sets none of these attributes, so this and the next lines check the defaults:
  // full volume, distances 20 to 200, and not 3D.
  EXPECT_EQ(ui.volume, 1.0f);
  EXPECT_EQ(ui.minDistance, 20.0f);
  EXPECT_EQ(ui.maxDistance, 200.0f);
  ASSERT_EQ(ui.sounds.size(), 1u);
  EXPECT_EQ(ui.sounds[0].file, "ui/guanbi.wav");
  // A file given on the event itself has no parameter range of its own, so its bounds must be wide
  // enough to take in any ordinary value. They are tested loosely, not against an exact limit.
  EXPECT_TRUE(ui.sounds[0].pmin < -1e30f && ui.sounds[0].pmax > 1e30f);
  const Sound::ManifestEvent& step = m.events[1];
  EXPECT_TRUE(step.is3d);
  // 0.8 has no exact binary form, so it is compared with a tolerance; the 1 and 2 of the ranges
  // are exact.
  EXPECT_FLOAT_EQ(step.volume, 0.8f);
  EXPECT_EQ(step.parameters, std::vector<std::string>{"FootStep"});
  ASSERT_EQ(step.sounds.size(), 2u);
  EXPECT_EQ(step.sounds[1].file, "stone.ogg");
  EXPECT_EQ(step.sounds[1].pmin, 1.0f);
  EXPECT_EQ(step.sounds[1].pmax, 2.0f);
}

TEST(SoundManifest, NestedGroupsUnknownNamesAndMergedGroups) {
  // Holds unknown attributes (colour, pitch), unknown elements (note, misc), a group A given
  // twice, an event beside the groups, and names in GB2312 bytes that must pass through unchanged.
  const std::string text =
      "<project name=\"P\" colour=\"red\">"
      "<group name=\"A\"><group name=\"B\"><event name=\"e\" file=\"e.wav\" pitch=\"2\"/>"
      "</group><note/><event name=\"f\" file=\"f.wav\" loop=\"1\" stream=\"1\"/></group>"
      "<group name=\"A\"><event name=\"g\" file=\"g.wav\"/></group>"
      "<misc><event name=\"x\" file=\"x.wav\"/></misc>"
      "<event name=\"top\" file=\"t.wav\"/>"
      "<group name=\"\xB5\xD8\xCD\xBC\"><event name=\"\xC9\xF9\" file=\"\xC9\xF9.wav\"/></group>"
      "</project>";
  Sound::Manifest m;
  std::vector<std::string> problems;
  ASSERT_TRUE(Sound::ParseManifest(text, &m, &problems));
  // Document order is kept across nesting: e in the inner group comes before f, and g from the
  // second A follows under the same path. The event x is lost with its unknown parent.
  EXPECT_EQ(EventPaths(m), (std::vector<std::string>{"P/A/B/e", "P/A/f", "P/A/g", "P/\xB5\xD8\xCD\xBC/\xC9\xF9"}));
  // The two groups named A count as one, which leaves A and the GB2312 group. The entries are
  // indices into groups, not groups themselves.
  ASSERT_EQ(m.topGroups.size(), 2u);
  EXPECT_EQ(m.groups[size_t(m.topGroups[0])].children.size(), 1u);
  EXPECT_TRUE(m.events[1].loop);
  EXPECT_TRUE(m.events[1].stream);
  EXPECT_TRUE(Mentions(problems, "outside any group"));
  // Only the event outside the groups is reported; unknown names are passed over in silence.
  EXPECT_EQ(problems.size(), 1u);
}

TEST(SoundManifest, EventsWithBadValuesAreLeftOutAlone) {
  // The first row sits on the allowed edges: volume 0, min equal to max, mode in capitals. The
  // others have one fault each. A default can take part in it: min="300" alone fails because the
  // absent max stays 200.
  struct Case {
    const char* event; // the element, inside <group name="G">
    const char* why;   // part of the problem line, or null when kept
  } cases[] = {
      {R"(<event name="ok" file="a.wav" mode="3D" volume="0" min="1" max="1" loop="0"/>)", nullptr},
      {R"(<event name="v" file="a.wav" volume="1.5"/>)", "volume"},
      {R"(<event name="v" file="a.wav" volume="loud"/>)", "volume"},
      {R"(<event name="v" file="a.wav" volume="0.5x"/>)", "volume"},
      {R"(<event name="m" file="a.wav" mode="4d"/>)", "mode"},
      {R"(<event name="d" file="a.wav" min="0"/>)", "min"},
      {R"(<event name="d" file="a.wav" min="300"/>)", "max is below min"},
      {R"(<event name="d" file="a.wav" max="nan"/>)", "max"},
      {R"(<event name="l" file="a.wav" loop="yes"/>)", "loop"},
      {R"(<event name="s" file="a.wav" stream="2"/>)", "stream"},
      {R"(<event name="n"/>)", "no sound file"},
      {R"(<event name="n" file=""/>)", "empty file name"},
      {R"(<event name="b" file="a.wav"><sound file="b.wav"/></event>)", "both"},
      {R"(<event name="r"><sound file="b.wav" pmin="2" pmax="1"/></event>)", "pmin"},
      {R"(<event name="r"><sound file="b.wav" pmin="x"/></event>)", "pmin"},
      {R"(<event name="r"><sound pmin="1"/></event>)", "without a file"},
      {R"(<event name="p" file="a.wav"><param/></event>)", "parameter"},
      {R"(<event file="a.wav"/>)", "usable name"},
      {R"(<event name="a/b" file="a.wav"/>)", "usable name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // A good event follows each tested one, to show that the reader goes on after a fault.
    const std::string text = std::string("<project name=\"P\"><group name=\"G\">") + c.event +
                             "<event name=\"keep\" file=\"k.wav\"/></group></project>";
    Sound::Manifest m;
    std::vector<std::string> problems;
    // A bad event does not fail the manifest; the call succeeds and the loss shows only in the
    // problem list.
    ASSERT_TRUE(Sound::ParseManifest(text, &m, &problems));
    if (c.why) {
      EXPECT_EQ(EventPaths(m), std::vector<std::string>{"P/G/keep"});
      // One fault gives exactly one line, so a reader that reports the same event twice fails here
      // too.
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.why), std::string::npos) << problems[0];
    } else {
      EXPECT_EQ(m.events.size(), 2u);
      EXPECT_TRUE(problems.empty());
    }
  }
}

TEST(SoundManifest, ASecondEventOfAPathAndDeepGroupsAreLeftOut) {
  std::string deep =
      "<project name=\"P\"><group name=\"G\"><event name=\"e\" file=\"1.wav\"/>"
      "<event name=\"e\" file=\"2.wav\"/></group>";
  // One group more than the limit. The event "bottom" sits in the innermost and is dropped with
  // it.
  for (int i = 0; i < Sound::kMaxGroupDepth + 1; ++i)
    deep += "<group name=\"d\">";
  deep += "<event name=\"bottom\" file=\"b.wav\"/>";
  for (int i = 0; i < Sound::kMaxGroupDepth + 1; ++i)
    deep += "</group>";
  deep += "</project>";
  Sound::Manifest m;
  std::vector<std::string> problems;
  ASSERT_TRUE(Sound::ParseManifest(deep, &m, &problems));
  ASSERT_EQ(m.events.size(), 1u);
  // The first event of a path wins and the later one is reported, not merged.
  EXPECT_EQ(m.events[0].sounds[0].file, "1.wav");
  EXPECT_TRUE(Mentions(problems, "a second event"));
  EXPECT_TRUE(Mentions(problems, "nest too deep"));
  // G is one group, and each allowed level of "d" is another, since P/d and P/d/d are different
  // paths and do not merge.
  EXPECT_EQ(m.groups.size(), size_t(1 + Sound::kMaxGroupDepth));
}

TEST(SoundManifest, TextsThatHoldNoProjectAreRefused) {
  {
    // None of these groups is closed, so the text is broken XML as well. The "nests deeper" line
    // shows that the depth check refused it, not the parser.
    std::string deep = "<project name=\"P\">";
    for (int i = 0; i < 100000; ++i)
      deep += "<group name=\"d\">";
    Sound::Manifest m;
    std::vector<std::string> problems;
    EXPECT_FALSE(Sound::ParseManifest(deep, &m, &problems)) << "refused before it is parsed";
    EXPECT_TRUE(Mentions(problems, "nests deeper"));
  }
  // Covers no text, no XML, an unclosed root, an empty name, a wrong root, a declaration alone,
  // and a name with the slash that separates the parts of a path.
  for (const char* text : {"", "not xml at all", "<project>", "<project name=\"\"/>", "<group name=\"A\"/>",
                           "<?xml version=\"1.0\"?>", "<project name=\"a/b\"/>"}) {
    SCOPED_TRACE(text);
    Sound::Manifest m;
    std::vector<std::string> problems;
    EXPECT_FALSE(Sound::ParseManifest(text, &m, &problems));
    // A refusal must come with a reason.
    EXPECT_FALSE(problems.empty());
  }
}

TEST(SoundManifest, FileNames) {
  // Only a closing ".fev" is taken off: "a.b.fev" keeps "a.b", and the dot in the folder "dir.v2"
  // is not mistaken for an ending.
  struct Case {
    const char* project;
    const char* manifest;
  } cases[] = {{"Sound.fev", "Sound.events.xml"},
               {"Sound", "Sound.events.xml"},
               {"a.b.fev", "a.b.events.xml"},
               {"dir.v2\\Sound", "dir.v2\\Sound.events.xml"}};
  for (const Case& c : cases)
    EXPECT_EQ(Sound::ManifestFileName(c.project), c.manifest);
}

} // namespace
