// The user guide: guides and steps in file order, where the reading stops
// on a bad entry, and which file an empty path reads.
#include "LookupFolderFixture.h"

#include <vector>

#include "Game/Data/UserGuideMgr.h"
#include "tools/LookupFiles.h"

namespace {

using Guides = ::UserGuideMgr;

// The suite's fixture (it shadows the manager's name in this namespace).
class UserGuideMgr : public LookupFolderTest {
protected:
  // "guide: step=desc step=desc | guide: ..."
  static std::string GuideText(const Guides& guides) {
    std::string text;
    for (const UserGuide& g : guides.GetGuides()) {
      text += (text.empty() ? "" : " | ") + g.name + ":";
      for (const auto& [step, desc] : g.steps)
        text += " " + step + "=" + desc;
    }
    return text;
  }
};

TEST_F(UserGuideMgr, GuidesOfOneNameShareTheirStepsInFileOrder) {
  UseDataFolder();
  // "start" comes apart, so the file holds two elements of that name.
  Put("db/UserGuideMgr.xml", GameTools::UserGuideXmlText({{"start", "walk", "click the ground"},
                                                          {"start", "run", "hold the right button"},
                                                          {"fight", "strike", "click a monster"},
                                                          {"start", "talk", "click an NPC"}}));
  Guides guides;
  ASSERT_TRUE(guides.Load(""));
  EXPECT_EQ(GuideText(guides),
            "start: walk=click the ground run=hold the right button talk=click an NPC | fight: "
            "strike=click a monster");
  // A new load starts empty.
  Put("db/UserGuideMgr.xml", GameTools::UserGuideXmlText({{"other", "one", "1"}}));
  ASSERT_TRUE(guides.Load(""));
  EXPECT_EQ(GuideText(guides), "other: one=1");
}

TEST_F(UserGuideMgr, ABadEntryEndsTheReadingAndKeepsWhatWasRead) {
  struct Case {
    const char* what;
    const char* body; // the root's children
    bool ok;
    const char* guides;
  } cases[] = {
      {"a repeated step name",
       "<G name=\"a\"><S name=\"x\" desc=\"1\"/><S name=\"y\" desc=\"2\"/><S name=\"x\" desc=\"3\"/>"
       "<S name=\"z\" desc=\"4\"/></G><G name=\"b\"><S name=\"q\" desc=\"5\"/></G>",
       false, "a: x=1 y=2"},
      {"one step name in two guides",
       "<G name=\"a\"><S name=\"x\" desc=\"1\"/></G><G name=\"b\"><S name=\"x\" desc=\"2\"/></G>", true,
       "a: x=1 | b: x=2"},
      {"a guide without steps",
       "<G name=\"a\"><S name=\"x\" desc=\"1\"/></G><G name=\"e\"/><G name=\"b\"><S name=\"y\" desc=\"2\"/></G>", false,
       "a: x=1 | e:"},
      {"a step without desc", "<G name=\"a\"><S name=\"x\" desc=\"1\"/><S name=\"y\"/><S name=\"z\" desc=\"3\"/></G>",
       false, "a: x=1"},
      {"a step without name", "<G name=\"a\"><S desc=\"1\"/></G>", false, "a:"},
      {"a guide without name", "<G name=\"a\"><S name=\"x\" desc=\"1\"/></G><G><S name=\"y\" desc=\"2\"/></G>", false,
       "a: x=1"},
      {"a root without children", "", false, ""},
  };
  UseDataFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("db/UserGuideMgr.xml", std::string("<?xml version=\"1.0\" ?>\n<Root>") + c.body + "</Root>\n");
    Guides guides;
    EXPECT_EQ(guides.Load(""), c.ok);
    EXPECT_EQ(GuideText(guides), c.guides);
  }
}

TEST_F(UserGuideMgr, WhichFileIsRead) {
  UseDataFolder("3");
  const std::string programs = GameTools::UserGuideXmlText({{"program", "s", "d"}});
  const std::string areas = GameTools::UserGuideXmlText({{"area", "s", "d"}});
  Guides guides;
  EXPECT_FALSE(guides.Load("")) << "no file anywhere";
  // The data folder (the area's) has none: the program's "DB" serves.
  Put("DB/UserGuideMgr.xml", programs);
  ASSERT_TRUE(guides.Load(""));
  EXPECT_EQ(GuideText(guides), "program: s=d");
  // Once the data folder has one, it goes first.
  Put("extra/3/db/UserGuideMgr.xml", areas);
  ASSERT_TRUE(guides.Load(""));
  EXPECT_EQ(GuideText(guides), "area: s=d");
  // A path given is read as it stands.
  Put("elsewhere.xml", GameTools::UserGuideXmlText({{"given", "s", "d"}}));
  ASSERT_TRUE(guides.Load(folder_.Path() + "\\elsewhere.xml"));
  EXPECT_EQ(GuideText(guides), "given: s=d");
  EXPECT_FALSE(guides.Load(folder_.Path() + "\\missing.xml"));
  EXPECT_EQ(GuideText(guides), "");
}

TEST_F(UserGuideMgr, FindOrAddGuideAndAddStep) {
  Guides guides;
  UserGuide* first = nullptr;
  UserGuide* again = nullptr;
  EXPECT_TRUE(guides.FindOrAddGuide("g", &first));
  EXPECT_TRUE(guides.FindOrAddGuide("h", nullptr));
  EXPECT_TRUE(guides.FindOrAddGuide("g", &again));
  EXPECT_EQ(first, again);
  EXPECT_TRUE(Guides::AddStep(first, "s", "one"));
  EXPECT_FALSE(Guides::AddStep(first, "s", "two"));
  EXPECT_TRUE(Guides::AddStep(first, "S", "case counts"));
  EXPECT_FALSE(Guides::AddStep(nullptr, "t", "none"));
  EXPECT_EQ(GuideText(guides), "g: s=one S=case counts | h:");
}

} // namespace
