// Clicked links: the shared 500 ms throttle, walks on the map and across
// maps by the jump graph, walks to an NPC's placements, teleport forms sent
// to the game server, closing and the achievement link; the nearness test
// of the NPC services.
#include "Game/GUI/Chat/HyperLinkHelper.h"

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/Seams/GameRoleWindowSeam.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "LinkQuestSupport.h"
#include "tests/GUI/CanvasTestSupport.h"

namespace {

using LinkData = HyperLinkHelper::LinkData;

LinkData Link(std::initializer_list<std::pair<const std::string, std::string>> pairs) {
  LinkData data;
  data.data = pairs;
  return data;
}

// A clicked item of the kind carrying the link.
std::unique_ptr<RDWnd2DRichEditCL::TextItem> Clicked(int32_t kind, const LinkData* data, bool active = true) {
  auto item = std::make_unique<RDWnd2DRichEditCL::TextItem>();
  item->kind = kind;
  item->isClicked = active;
  if (data != nullptr)
    item->data = std::make_unique<LinkData>(*data);
  return item;
}

class ClosingWnd : public RDWndBaseCL {
public:
  ClosingWnd() : RDWndBaseCL("closing", nullptr, 0) {}
  void CloseM() override { ++closed; }
  int closed = 0;
};

// A canvas without a device whose "system" font lays the rich edit's text
// out: 6 pixels per ASCII byte, 12 high.
class LinkCanvas : public DXCanvas {
public:
  LinkCanvas() : DXCanvas(nullptr, 0, 800, 600, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
};

class HyperLinkHelperTest : public LinkQuestTest {
protected:
  void SetUp() override {
    LinkQuestTest::SetUp();
    HyperLinkHelper::LastLinkClickTime = 0;
  }
  HyperLinkHelper& links = *HyperLinkHelper::GetInstance();
  std::vector<std::string> Walks() const { return me->Calls("SetAutoMove"); }
};

TEST_F(HyperLinkHelperTest, ClicksAreThrottledAndDispatchedByKind) {
  Me();
  const LinkData walk = Link({{"MAP", "town"}, {"POSX", "20"}, {"POSY", "12"}});
  const auto item = Clicked(RDWnd2DRichEditCL::kKindLink, &walk);
  SetLogicClock(200000);
  links.OnLinkItem(item.get(), nullptr);
  SetLogicClock(200499);
  links.OnLinkItem(item.get(), nullptr); // refused: the wait is not restarted
  SetLogicClock(200500);
  links.OnLinkItem(item.get(), nullptr);
  EXPECT_EQ(Walks(), (std::vector<std::string>{"hook SetAutoMove 0 20 12", "hook SetAutoMove 0 20 12"}));
  EXPECT_EQ(ChatLines("您点击自动寻路过于频繁"), 1u);
  EXPECT_EQ(HyperLinkHelper::LastLinkClickTime, 200500u);

  // NPC links share the throttle.
  const LinkData npc = Link({{"NPCKEYNAME", "elder"}});
  const auto npcItem = Clicked(RDWnd2DRichEditCL::kKindNpcLink, &npc);
  SetLogicClock(200600);
  links.OnLinkItem(npcItem.get(), nullptr);
  EXPECT_EQ(ChatLines("您点击自动寻路过于频繁"), 2u);
  SetLogicClock(201000);
  links.OnLinkItem(npcItem.get(), nullptr);
  EXPECT_EQ(Walks().back(), "hook SetAutoMove 60 8 11");

  // Inactive items, item links and UI links do nothing and keep the time.
  me->hooks.clear();
  SetLogicClock(300000);
  links.OnLinkItem(Clicked(RDWnd2DRichEditCL::kKindLink, &walk, false).get(), nullptr);
  links.OnLinkItem(Clicked(RDWnd2DRichEditCL::kKindItemLink, &walk).get(), nullptr);
  links.OnLinkItem(Clicked(RDWnd2DRichEditCL::kKindUiLink, &walk).get(), nullptr);
  links.OnLinkItem(nullptr, nullptr);
  links.OnLinkClick(nullptr, nullptr);
  EXPECT_TRUE(Walks().empty());
  EXPECT_EQ(HyperLinkHelper::LastLinkClickTime, 201000u);
  // A link without data takes the time and does nothing else.
  links.OnLinkItem(Clicked(RDWnd2DRichEditCL::kKindLink, nullptr).get(), nullptr);
  EXPECT_EQ(HyperLinkHelper::LastLinkClickTime, 300000u);
  EXPECT_TRUE(Walks().empty());

  // CLOSE closes its owner; without one (the script's call) nothing.
  const LinkData close = Link({{"STR", "bye"}});
  ClosingWnd owner;
  links.OnLinkItem(Clicked(RDWnd2DRichEditCL::kKindClose, &close).get(), nullptr);
  links.OnLinkItem(Clicked(RDWnd2DRichEditCL::kKindClose, &close, false).get(), &owner);
  EXPECT_EQ(owner.closed, 0);
  links.OnLinkItem(Clicked(RDWnd2DRichEditCL::kKindClose, &close).get(), &owner);
  EXPECT_EQ(owner.closed, 1);
}

TEST_F(HyperLinkHelperTest, PositionLinksWalkOnTheMapOrAlongTheRoute) {
  struct Case {
    const char* name;
    LinkData link;
    std::vector<std::string> walks;
    size_t refusals;
    std::string target; // the route's target map afterwards
  };
  const Case cases[] = {
      {"same map", Link({{"MAP", "town"}, {"POSX", "20"}, {"POSY", "12"}}), {"hook SetAutoMove 0 20 12"}, 0, ""},
      {"POSX 0", Link({{"MAP", "town"}, {"POSX", "0"}, {"POSY", "12"}}), {}, 0, ""},
      {"no POSY", Link({{"MAP", "town"}, {"POSX", "20"}}), {}, 0, ""},
      {"no MAP", Link({{"POSX", "20"}, {"POSY", "12"}}), {}, 1, ""},
      {"three maps",
       Link({{"MAP", "far"}, {"POSX", "6"}, {"POSY", "7"}}),
       {"hook SetAutoMove 0 " + FirstJumpCell("town", "far")},
       0,
       "far"},
      {"unreachable map", Link({{"MAP", "nowhere"}, {"POSX", "6"}, {"POSY", "7"}}), {}, 1, ""},
      {"out of range POSX", Link({{"MAP", "town"}, {"POSX", "99999999999"}, {"POSY", "12"}}), {}, 0, ""},
      {"leading digits",
       Link({{"MAP", "town"}, {"POSX", " 21abc"}, {"POSY", "+13"}}),
       {"hook SetAutoMove 0 21 13"},
       0,
       ""},
  };
  Me();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    me->hooks.clear();
    calls.clear();
    MapJumpGraph::Instance()->Reset();
    links.AutoPathToPos(&c.link);
    EXPECT_EQ(Walks(), c.walks);
    EXPECT_EQ(ChatLines("不能自动寻路到达"), c.refusals);
    EXPECT_EQ(MapJumpGraph::Instance()->GetTargetMap(), c.target);
    if (!c.target.empty()) {
      EXPECT_EQ(MapJumpGraph::Instance()->GetTargetX(), 6);
      EXPECT_EQ(MapJumpGraph::Instance()->GetRouteSize(), 2u);
    }
  }
  links.AutoPathToPos(nullptr);
  EXPECT_EQ(ChatLines("不能自动寻路到达"), 0u);
}

TEST_F(HyperLinkHelperTest, NpcLinksWalkToThePlacements) {
  Me();
  // NPCID wins over NPCKEYNAME.
  const LinkData both = Link({{"NPCID", "60"}, {"NPCKEYNAME", "smith"}});
  links.AutoPathToNpc(&both);
  EXPECT_EQ(Walks(), (std::vector<std::string>{"hook SetAutoMove 60 8 11"}));

  // The smith: both placements on town ask; "nowhere" has no route and is
  // refused; void starts the walk through its jump, so far is never tried.
  me->hooks.clear();
  const LinkData smith = Link({{"NPCKEYNAME", "smith"}});
  links.AutoPathToNpc(&smith);
  EXPECT_EQ(Walks(), (std::vector<std::string>{"hook SetAutoMove 61 1 2", "hook SetAutoMove 61 1 3",
                                               "hook SetAutoMove 61 " + FirstJumpCell("town", "void")}));
  EXPECT_EQ(ChatLines("不能自动寻路到达"), 1u);
  EXPECT_EQ(MapJumpGraph::Instance()->GetTargetMap(), "void");
  EXPECT_EQ(MapJumpGraph::Instance()->GetTargetValue(), 61);

  // No key, an unknown NPC, an NPC without placement: nothing.
  me->hooks.clear();
  for (const LinkData& link :
       {Link({}), Link({{"NPCID", "999"}}), Link({{"NPCKEYNAME", "hermit"}}), Link({{"NPCID", "4294967356"}})})
    links.AutoPathToNpc(&link);
  links.AutoPathToNpc(nullptr);
  EXPECT_TRUE(Walks().empty());

  // The quest walk's link text reaches the same walk through the seam.
  GameRoleWindowSeam forwarder;
  forwarder.HyperLinkHelper_RunPathLink("#NPCLINK<MAP:town,POSX:8,POSY:11,STR:Elder,NPCKEYNAME:elder>#");
  forwarder.HyperLinkHelper_RunPathLink("not a tag");
  EXPECT_EQ(Walks(), (std::vector<std::string>{"hook SetAutoMove 60 8 11"}));
}

TEST_F(HyperLinkHelperTest, NoMapLoadedWalksNowhere) {
  Me();
  scene->ClearAll();
  GameSence empty;
  GameSence::SetInstance(&empty);
  const LinkData pos = Link({{"MAP", "town"}, {"POSX", "20"}, {"POSY", "12"}});
  const LinkData npc = Link({{"NPCKEYNAME", "smith"}});
  links.AutoPathToPos(&pos);
  links.AutoPathToNpc(&npc);
  GameSence::SetInstance(scene.get());
  EXPECT_TRUE(Walks().empty());
  EXPECT_EQ(ChatLines("不能自动寻路到达"), 0u);
}

TEST_F(HyperLinkHelperTest, TeleportsAskTheServer) {
  LinkSelf& self = Me();
  const LinkData pos =
      Link({{"MAP", "meadow"}, {"POSX", "20"}, {"POSY", "12"}, {"QUESTID", "301"}, {"INDEX", "2"}, {"TRANSFER", "1"}});
  const LinkData npcById = Link({{"NPCID", "60"}, {"NPCKEYNAME", "smith"}, {"QUESTID", "301"}, {"INDEX", "1"}});
  const LinkData npcByName = Link({{"NPCKEYNAME", "smith"}});
  const std::string form = "超链接传送";
  using Values = std::vector<std::pair<int, std::string>>;

  // No teleport item: the offer to buy one, whatever the link.
  self.GetProperty()->GetProp().bagSizes[0] = 40;
  self.GetProperty()->GetProp().bagSizes[1] = 40;
  ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  bag[3].ObjID = LinkRows::kPlainItem;
  links.TransferToPos(&pos);
  links.TransferToNpc(&npcById);
  ASSERT_EQ(Forms().size(), 2u);
  for (const LinkForm& f : Forms()) {
    EXPECT_EQ(f.form, form);
    EXPECT_EQ(f.function, "goumai_xiaoyaoyou");
    EXPECT_TRUE(f.values.empty());
  }

  // Items that teleport: by key name, or by Type 5 and SubType 2; on page 1.
  for (const uint16_t scroll : {LinkRows::kWeekScroll, LinkRows::kTypedScroll}) {
    SCOPED_TRACE(scroll);
    net.frames.clear();
    bag[40 + 7].ObjID = scroll;
    std::vector<ItemGUIDataCL> found;
    ASSERT_TRUE(links.GetTransferItems(found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].ObjID, scroll);
    links.TransferToPos(&pos);
    links.TransferToNpc(&npcById);
    links.TransferToNpc(&npcByName);
    // An empty map or an NPC that is not there sends nothing.
    const LinkData noMap = Link({{"POSX", "20"}});
    const LinkData noNpc = Link({{"NPCID", "999"}, {"NPCKEYNAME", "smith"}});
    links.TransferToPos(&noMap);
    links.TransferToNpc(&noNpc);
    const std::vector<LinkForm> forms = Forms();
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[0].form, form);
    EXPECT_EQ(forms[0].function, "main");
    EXPECT_EQ(forms[0].values, (Values{{9, ""}, {9, "meadow"}, {9, "20"}, {9, "12"}, {9, "301"}, {9, "2"}}));
    EXPECT_EQ(forms[1].values, (Values{{9, "elder"}, {9, ""}, {9, ""}, {9, ""}, {9, "301"}, {9, "1"}}));
    EXPECT_EQ(forms[2].values, (Values{{9, "smith"}, {9, ""}, {9, ""}, {9, ""}, {9, ""}, {9, ""}}));
    bag[40 + 7].ObjID = 0;
  }

  // A page of size 0 ends the walk; a negative one is skipped.
  bag[80].ObjID = LinkRows::kWeekScroll;
  std::vector<ItemGUIDataCL> found(3);
  self.GetProperty()->GetProp().bagSizes[1] = 0;
  EXPECT_FALSE(links.GetTransferItems(found));
  EXPECT_TRUE(found.empty());
  self.GetProperty()->GetProp().bagSizes[1] = -1;
  self.GetProperty()->GetProp().bagSizes[2] = 2147483647; // no more cells than the page has
  EXPECT_TRUE(links.GetTransferItems(found));
  EXPECT_EQ(found.size(), 1u);

  // A clicked teleport link goes the same way.
  net.frames.clear();
  SetLogicClock(500000);
  links.OnLinkItem(Clicked(RDWnd2DRichEditCL::kKindLink, &pos).get(), nullptr);
  ASSERT_EQ(Forms().size(), 1u);
  EXPECT_EQ(Forms()[0].values[1].second, "meadow");
  EXPECT_TRUE(Walks().empty());
  EXPECT_FALSE(links.IsTransferLink(nullptr));
  EXPECT_FALSE(links.IsTransferLink(&npcById));
}

TEST_F(HyperLinkHelperTest, NearnessOfTheTalkTarget) {
  LinkSelf& self = Me(10, 10);
  EXPECT_FALSE(links.IsNearTalkNpc()); // no talk target
  struct Case {
    uint16_t x, y;
    bool near;
  };
  const Case cases[] = {{18, 10, true}, {19, 10, false}, {2, 2, true}, {10, 1, false}};
  uint64_t id = kNpcIdBase + 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    NpcAppearRecord npc;
    npc.id = ++id;
    npc.npcId = LinkRows::kElder;
    npc.cellX = c.x;
    npc.cellY = c.y;
    scene->OnNPCAppear(npc);
    self.TalkTo(id);
    EXPECT_EQ(links.IsNearTalkNpc(), c.near);
    EXPECT_EQ(self.GetDestNpcID(), id); // the target stays either way
  }
  // The NPC gone: false, and the target is cleared.
  scene->RemoveNpc(id);
  EXPECT_FALSE(links.IsNearTalkNpc());
  EXPECT_EQ(self.GetDestNpcID(), 0u);
  // A dead player is near nothing.
  self.TalkTo(id - 1);
  EXPECT_TRUE(links.IsNearTalkNpc());
  self.SetAlive(0);
  EXPECT_FALSE(links.IsNearTalkNpc());
}

TEST_F(HyperLinkHelperTest, TheAchievementLinkOpensTheWindowWithItsKey) {
  WindowManagerForm windows;
  Seams::InstallWindowManager(&windows);
  const LinkData achieve = Link({{"WND", "成就"}, {"PARAM", "first_kill"}});
  links.OnUILinkClick(&achieve);
  std::vector<std::string> shown = Calls("call GUIFormManager::ShowAchieveWnd");
  EXPECT_EQ(shown.size(), 1u);
  ASSERT_EQ(Calls("call AchieveWnd::SetCurrentText").size(), 1u);
  EXPECT_NE(Calls("call AchieveWnd::SetCurrentText")[0].find("first_kill"), std::string::npos);
  EXPECT_TRUE(Calls("call AchieveWnd::Refresh").empty());
  // Open already: the key is stored and the window rebuilt.
  links.OnUILinkClick(&achieve);
  EXPECT_EQ(Calls("call GUIFormManager::ShowAchieveWnd").size(), 1u);
  EXPECT_EQ(Calls("call AchieveWnd::SetCurrentText").size(), 2u);
  EXPECT_EQ(Calls("call AchieveWnd::Refresh").size(), 1u);
  // Other windows, or none: nothing.
  calls.clear();
  const LinkData other = Link({{"WND", "好友"}, {"PARAM", "x"}});
  links.OnUILinkClick(&other);
  links.OnUILinkClick(nullptr);
  EXPECT_TRUE(calls.empty());
  Seams::InstallWindowManager(nullptr);
}

// The road of a click: the rich edit marks the link under the press, the
// role-window seam hands the edit and its window to the link actions.
TEST_F(HyperLinkHelperTest, ARichEditClickRunsTheLinkUnderIt) {
  Me();
  LinkCanvas canvas;
  RDGetUIManager()->SetCanvas(&canvas);
  {
    RDWnd2DRichEditCL rich("links", nullptr, 0, 0, 400, 100, 0, 0);
    rich.AppendString("go #LINK<MAP:town,POSX:20,POSY:12,STR:east># or #CLOSE<STR:bye>#");
    const auto press = [&rich](int32_t kind) {
      for (int32_t i = 0; i < rich.GetTextItemCount(); ++i)
        if (const RDWnd2DRichEditCL::RenderItem* item = rich.GetItem(i); item->kind == kind) {
          RDPoint point{item->x + 1, item->GetY() + 1};
          rich.LButtonDownM(0, &point);
          return;
        }
      ADD_FAILURE() << "no item of kind " << kind;
    };
    GameRoleWindowSeam seam;
    ClosingWnd owner;
    seam.HyperLinkHelper_OnLinkClick(&rich, &owner); // nothing pressed yet
    press(RDWnd2DRichEditCL::kKindLink);
    seam.HyperLinkHelper_OnLinkClick(&rich, &owner);
    EXPECT_EQ(Walks(), (std::vector<std::string>{"hook SetAutoMove 0 20 12"}));
    press(RDWnd2DRichEditCL::kKindClose);
    seam.HyperLinkHelper_OnLinkClick(&rich, &owner);
    EXPECT_EQ(owner.closed, 1);
    EXPECT_EQ(Walks().size(), 1u);
  }
  RDGetUIManager()->SetCanvas(nullptr);
}

} // namespace
