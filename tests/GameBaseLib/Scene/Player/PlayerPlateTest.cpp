// The plates over a player, as a draw log: the name line with its VIP mark,
// the family and relation lines, the HP bar and text, the title, and how
// switches, the mouse, a mount and a disguise change them.
//
// Geometry: the player stands at (672, 336); the logic canvas's reference
// picture is 512 high, so the name's top is 336 - 256 = 80 (40 higher
// mounted), the lines follow 12 + 2 below it, 12 apart; the HP bar's line is
// 336 - 91 = 245 (50 higher mounted); texts are 6 pixels a character.
#include "PlayerTestSupport.h"

namespace {

class PlayerPlateTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    player = MakeDisguisable(2, 10, 10);
    SRoleProp& prop = player->GetProperty()->GetProp();
    prop.health = prop.maxHealth = 90;
    player->SetRoleName("Ann");
  }
  void TearDown() override {
    player.Reset();
    PlayerTest::TearDown();
  }

  class Disguisable : public CPlayer {
  public:
    using CPlayer::CPlayer;
    void Disguise(uint16_t avatarId) {
      m_nAvatarBuffCount = avatarId ? 1 : 0;
      m_wAvatarBuffId = avatarId;
      UpdateAvatarBuffProperty();
    }
  };
  RDSmartPtr<Disguisable> MakeDisguisable(uint64_t id, int32_t cellX, int32_t cellY) {
    RDSmartPtr<Disguisable> p(NewPooledRole<Disguisable>(static_cast<ICanvas*>(&playerCanvas)));
    AppearAsNew(RDSmartPtr<CPlayer>(p), PlayerRecord(id, cellX, cellY));
    return p;
  }

  // The plate's draws: texts, pictures and clipped pictures, in order.
  std::vector<std::string> Plate() {
    playerCanvas.ops.clear();
    player->PlayerUpdataNameColor();
    player->Render();
    std::vector<std::string> out;
    for (const std::string& op : playerCanvas.ops)
      if (op.rfind("text ", 0) == 0 || op.rfind("draw ", 0) == 0 || op.rfind("rect ", 0) == 0)
        out.push_back(op);
    return out;
  }
  static std::string Bar(int32_t y, int32_t filled) {
    return "rect " + std::to_string(FixtureIds::kHpBar) + " 648 " + std::to_string(y - 3) + " " +
           std::to_string(filled) + " 5";
  }
  static std::string Frame(int32_t y) {
    return "draw " + std::to_string(FixtureIds::kHpFrame) + " 648 " + std::to_string(y - 3) + " ffffffff";
  }

  RDSmartPtr<Disguisable> player;
};

// The name in its colour with the VIP mark 8 to its left and the text 8 to
// the right; the bar at full HP too; switches 10 and 11 (or the mouse) add
// the family and relation lines, each only when it has a text.
TEST_F(PlayerPlateTest, TheLinesOfThePlate) {
  player->SetFamilyName("Wolves");
  player->SetCastleName("a&&b");
  player->SetMasterName("Mo");
  player->GetProperty()->GetProp().vipLevel = 2;
  const std::string name = "text 671 80 ffffffff Ann";
  const std::string vip = "draw " + std::to_string(FixtureIds::kVipMark + 2) + " 655 80 ffffffff";
  const std::string family = "text 636 94 ffffffff Wolves(a,,b)";
  const std::string master = "text 648 106 ffffffff [Mo 的徒弟]";
  struct Case {
    const char* name;
    std::initializer_list<size_t> options;
    bool hover;
    std::vector<std::string> want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"names only", {0}, false, {vip, name, Frame(245), Bar(245, 48)}},
           {"no names", {}, false, {Frame(245), Bar(245, 48)}},
           {"family lines", {0, 10}, false, {vip, name, family, Frame(245), Bar(245, 48)}},
           {"relation lines",
            {0, 11},
            false,
            {vip, name, "text 648 94 ffffffff [Mo 的徒弟]", Frame(245), Bar(245, 48)}},
           {"under the mouse, without switches", {}, true, {vip, name, family, master, Frame(245), Bar(245, 48)}},
       }) {
    SetOptions(c.options);
    scene->SetMouseOverRole(c.hover ? RDSmartPtr<RoleCL>(player) : RDSmartPtr<RoleCL>());
    EXPECT_EQ(Plate(), c.want) << c.name;
  }
  scene->SetMouseOverRole({});

  // A spouse by sex, the relation text, no master line without a master.
  SetOptions({11});
  player->SetMasterName("");
  player->SetSpouseName("Bo");
  player->SetRelationText("pal");
  player->GetProperty()->GetProp().sex = 2;
  EXPECT_EQ(Plate(), (std::vector<std::string>{"text 663 94 ffffffff pal", "text 648 106 ffffffff [Bo 的妻子]",
                                               Frame(245), Bar(245, 48)}));
  player->GetProperty()->GetProp().sex = 1;
  EXPECT_EQ(Plate()[1], "text 648 106 ffffffff [Bo 的丈夫]");
}

// The bar is filled to W x HP / max within [0, W], whatever the values; the
// HP text shows below full with switch 8 only; no bar without a maximum.
TEST_F(PlayerPlateTest, TheHpBarAndText) {
  SRoleProp& prop = player->GetProperty()->GetProp();
  const std::string hpText = "text 657 230 ffffffff 45/90";
  struct Case {
    int32_t hp, max;
    std::initializer_list<size_t> options;
    std::vector<std::string> want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {90, 90, {8}, {Frame(245), Bar(245, 48)}},
           {45, 90, {}, {Frame(245), Bar(245, 24)}},
           {45, 90, {8}, {Frame(245), Bar(245, 24), hpText}},
           {0, 90, {}, {Frame(245)}},
           {-5, 90, {}, {Frame(245)}},
           {180, 90, {}, {Frame(245), Bar(245, 48)}},
           {INT32_MAX, INT32_MAX - 1, {}, {Frame(245), Bar(245, 48)}},
           {INT32_MAX - 1, INT32_MAX, {}, {Frame(245), Bar(245, 47)}},
           {INT32_MIN, -1, {}, {Frame(245), Bar(245, 48)}},
           {5, 0, {8}, {"text 663 230 ffffffff 5/0"}},
       }) {
    prop.health = c.hp;
    prop.maxHealth = c.max;
    SetOptions(c.options);
    EXPECT_EQ(Plate(), c.want) << c.hp << "/" << c.max;
  }
}

// A title row with its name shown stands 32 above the bar's line; while
// mounted the name is 40 and the bar 50 higher.
TEST_F(PlayerPlateTest, TheTitleAndTheMount) {
  SetOptions({});
  SRoleProp& prop = player->GetProperty()->GetProp();
  prop.titleId = FixtureIds::kShownTitle;
  EXPECT_EQ(Plate(), (std::vector<std::string>{Frame(245), Bar(245, 48), "text 660 213 ffffffff Hero"}));
  prop.titleId = FixtureIds::kHiddenTitle;
  EXPECT_EQ(Plate(), (std::vector<std::string>{Frame(245), Bar(245, 48)}));
  prop.titleId = 77; // no such row
  EXPECT_EQ(Plate(), (std::vector<std::string>{Frame(245), Bar(245, 48)}));

  prop.titleId = FixtureIds::kShownTitle;
  SetOptions({0});
  player->Avatar()->SetPart(AvatarCL::kMount, FixtureIds::kPlainMount, 0);
  player->OnRideHorseNtf(1);
  EXPECT_EQ(Plate(), (std::vector<std::string>{"text 663 40 ffffffff Ann", Frame(195), Bar(195, 48),
                                               "text 660 163 ffffffff Hero"}));
}

// A disguise decides what the plate shows: AvatarType 0 names only under the
// mouse; ModifyName, VIPShow, GuildShow, MasterApprenticeShow, SpouseShow
// and TitleShow; NameShow clear shows no name at all.
TEST_F(PlayerPlateTest, ADisguiseChoosesThePlatesLines) {
  player->SetFamilyName("Wolves");
  player->SetMasterName("Mo");
  player->GetProperty()->GetProp().vipLevel = 1;
  player->GetProperty()->GetProp().titleId = FixtureIds::kShownTitle;
  SetOptions({0, 10, 11});
  const std::string vip = "draw " + std::to_string(FixtureIds::kVipMark + 1) + " 655 80 ffffffff";
  const std::string bar[] = {Frame(245), Bar(245, 48)};
  const std::string title = "text 660 213 ffffffff Hero";
  const std::string family = "text 654 94 ffffffff Wolves";
  const std::string master = "text 648 106 ffffffff [Mo 的徒弟]";
  struct Case {
    uint16_t avatar;
    bool hover;
    std::vector<std::string> want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, false, {vip, "text 671 80 ffffffff Ann", family, master, bar[0], bar[1], title}},
           // The frog shows its own name, nothing of the family, no title.
           {FixtureIds::kFrogAvatar, false, {"text 660 80 ffffffff Frog", bar[0], bar[1]}},
           // The ghost (AvatarType 0) shows everything, its name only under
           // the mouse.
           {FixtureIds::kGhostAvatar, false, {family, master, bar[0], bar[1], title}},
           {FixtureIds::kGhostAvatar, true, {vip, "text 671 80 ffffffff Ann", family, master, bar[0], bar[1], title}},
           // The shape shows no name.
           {FixtureIds::kShapeAvatar, true, {bar[0], bar[1]}},
       }) {
    player->Disguise(c.avatar);
    scene->SetMouseOverRole(c.hover ? RDSmartPtr<RoleCL>(player) : RDSmartPtr<RoleCL>());
    EXPECT_EQ(Plate(), c.want) << c.avatar << (c.hover ? " under the mouse" : "");
  }
  scene->SetMouseOverRole({});
}

// Nothing is drawn without the body's reference picture; without a font only
// the bar.
TEST_F(PlayerPlateTest, NothingWithoutTheReferencePicture) {
  SetOptions({0, 8, 10, 11});
  player->GetProperty()->GetProp().health = 10;
  playerCanvas.withFont = false;
  EXPECT_EQ(Plate(), (std::vector<std::string>{Frame(245), Bar(245, 5)}));
  playerCanvas.withFont = true;
  player->Avatar()->SetPart(AvatarCL::kBody, 4242, 0);
  EXPECT_TRUE(Plate().empty());
}

// A stall shows its board; the talk bubble stands on the bar's line, 50
// higher mounted.
TEST_F(PlayerPlateTest, TheStallBoardAndTheBubble) {
  SetOptions({});
  // The y of the first draw of the picture, or -1.
  auto yOf = [](const std::vector<std::string>& ops, uint32_t id) {
    for (const std::string& op : ops) {
      std::istringstream in(op);
      std::string verb;
      uint32_t drawn = 0;
      int32_t x = 0, y = 0;
      if (in >> verb >> drawn >> x >> y && verb == "draw" && drawn == id)
        return y;
    }
    return -1;
  };
  EXPECT_EQ(yOf(Plate(), FixtureIds::kOpenBoard), -1);
  EXPECT_EQ(yOf(Plate(), FixtureIds::kBubbleBottom), -1);
  player->SetStallState(1);
  player->SetStallTitle("Herbs");
  player->SetRoleTalkString("hello");
  const std::vector<std::string> standing = Plate();
  const int32_t board = std::max(yOf(standing, FixtureIds::kOpenBoard), yOf(standing, FixtureIds::kClosedBoard));
  EXPECT_NE(board, -1);
  const int32_t bubble = yOf(standing, FixtureIds::kBubbleBottom);
  EXPECT_GT(bubble, 150);
  EXPECT_LT(bubble, 245);

  player->Avatar()->SetPart(AvatarCL::kMount, FixtureIds::kPlainMount, 0);
  player->OnRideHorseNtf(1);
  EXPECT_EQ(yOf(Plate(), FixtureIds::kBubbleBottom), bubble - 50);
}

} // namespace
