// The local player's own plate, as a draw log: under a disguise of
// AvatarType 0 the player draws its own plate (the name by the names switch
// or the mouse, the disguise's row choosing the other lines), under any other
// disguise the plate of any player; the HP text comes last in every case.
//
// Geometry as in the other players' plates: the player at (672, 336), the
// name's top at 80, the lines 12 apart from 94, the bar's line at 245, the
// title at 213, the HP text at 230; texts are 6 pixels a character.
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "PlayerTestSupport.h"

namespace {

class PlateSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
  void Disguise(uint16_t avatarId) {
    m_nAvatarBuffCount = avatarId ? 1 : 0;
    m_wAvatarBuffId = avatarId;
    UpdateAvatarBuffProperty();
  }
  int CanDraw() override { return drawable; }
  int drawable = 1;
};

class PlayerSelfPlateTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    self = RDSmartPtr<PlateSelf>(NewPooledRole<PlateSelf>(static_cast<ICanvas*>(&playerCanvas)));
    scene->SetPlayerSelf(self.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self.get()), PlayerRecord(2, 10, 10));
    scene->SetPlayerSelfID(2);
    SRoleProp& prop = self->GetProperty()->GetProp();
    prop.health = prop.maxHealth = 90;
    prop.sex = 1;
    prop.titleId = FixtureIds::kShownTitle;
    self->SetRoleName("Ann");
    self->SetFamilyName("Wolves");
    self->SetRelationText("pal");
    self->SetMasterName("Mo");
    self->SetSpouseName("Bo");
  }
  void TearDown() override {
    scene->SetMouseOverRole({});
    scene->SetPlayerSelf(nullptr);
    self.Reset();
    PlayerTest::TearDown();
  }

  std::vector<std::string> Plate() {
    playerCanvas.ops.clear();
    self->PlayerUpdataNameColor();
    self->Render();
    std::vector<std::string> out;
    for (const std::string& op : playerCanvas.ops)
      if (op.rfind("text ", 0) == 0 || op.rfind("draw ", 0) == 0 || op.rfind("rect ", 0) == 0)
        out.push_back(op);
    return out;
  }
  static std::string Bar(int32_t filled) {
    return "rect " + std::to_string(FixtureIds::kHpBar) + " 648 242 " + std::to_string(filled) + " 5";
  }
  static std::string Text(int32_t x, int32_t y, const std::string& text) {
    return "text " + std::to_string(x) + " " + std::to_string(y) + " ffffffff " + text;
  }

  RDSmartPtr<PlateSelf> self;
};

const std::string kFrame = "draw " + std::to_string(FixtureIds::kHpFrame) + " 648 242 ffffffff";

// Which lines each disguise, switch set and hover gives.
TEST_F(PlayerSelfPlateTest, TheLinesOfTheOwnPlate) {
  const std::string vip = "draw " + std::to_string(FixtureIds::kVipMark + 2) + " 655 80 ffffffff";
  const std::string centred = Text(663, 80, "Ann"), shifted = Text(671, 80, "Ann");
  const std::string title = Text(660, 213, "Hero"), hp = Text(657, 230, "90/90");
  const std::vector<std::string> allLines = {Text(654, 94, "Wolves"), Text(663, 106, "pal"),
                                             Text(648, 118, "[Mo 的徒弟]"), Text(648, 130, "[Bo 的丈夫]")};
  auto with = [&](std::vector<std::string> head, bool lines, std::vector<std::string> tail) {
    if (lines)
      head.insert(head.end(), allLines.begin(), allLines.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  struct Case {
    const char* name;
    uint16_t avatar;
    int32_t vipLevel;
    std::initializer_list<size_t> options;
    bool hover;
    std::vector<std::string> want;
  };
  for (const Case& c : std::initializer_list<Case>{
           // The own plate names by switch 0 alone, unlike another
           // player's plate under the same row (which names only under the
           // mouse); VIP level 0 keeps the name centred.
           {"ghost, names", FixtureIds::kGhostAvatar, 0, {0}, false, {centred, kFrame, Bar(48), title, hp}},
           {"ghost, no switches", FixtureIds::kGhostAvatar, 2, {}, false, {kFrame, Bar(48), title, hp}},
           {"ghost, every switch",
            FixtureIds::kGhostAvatar,
            2,
            {0, 10, 11},
            false,
            with({vip, shifted}, true, {kFrame, Bar(48), title, hp})},
           {"ghost, under the mouse",
            FixtureIds::kGhostAvatar,
            2,
            {},
            true,
            with({vip, shifted}, true, {kFrame, Bar(48), title, hp})},
           // ModifyName with NameShow clear still names; the row hides VIP,
           // family, master, spouse and title; the relation line stays.
           {"mask, under the mouse",
            FixtureIds::kMaskAvatar,
            2,
            {0, 10, 11},
            true,
            {Text(660, 80, "Mask"), Text(663, 94, "pal"), kFrame, Bar(48), hp}},
           {"mask, no switches", FixtureIds::kMaskAvatar, 2, {}, false, {kFrame, Bar(48), hp}},
           // Another AvatarType: the plate of any player, then the HP text.
           {"frog", FixtureIds::kFrogAvatar, 2, {0}, false, {Text(660, 80, "Frog"), kFrame, Bar(48), hp}},
           {"no disguise", 0, 0, {0}, false, {centred, kFrame, Bar(48), title, hp}},
       }) {
    self->Disguise(c.avatar);
    self->GetProperty()->GetProp().vipLevel = c.vipLevel;
    SetOptions(c.options);
    scene->SetMouseOverRole(c.hover ? RDSmartPtr<RoleCL>(self) : RDSmartPtr<RoleCL>());
    EXPECT_EQ(Plate(), c.want) << c.name;
  }
}

// The bar shows at any HP, filled to W x HP / max within [0, W] whatever the
// values; the HP text follows last; a role that cannot be drawn draws
// nothing at all.
TEST_F(PlayerSelfPlateTest, TheOwnPlatesHpBar) {
  self->Disguise(FixtureIds::kGhostAvatar);
  self->GetProperty()->GetProp().titleId = 0;
  SetOptions({});
  SRoleProp& prop = self->GetProperty()->GetProp();
  struct Case {
    int32_t hp, max;
    std::vector<std::string> want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {45, 90, {kFrame, Bar(24), Text(657, 230, "45/90")}},
           {180, 90, {kFrame, Bar(48), Text(654, 230, "180/90")}},
           {-5, 90, {kFrame, Text(657, 230, "-5/90")}},
           {INT32_MAX - 1, INT32_MAX, {kFrame, Bar(47), Text(609, 230, "2147483646/2147483647")}},
           {INT32_MIN, -1, {kFrame, Bar(48), Text(630, 230, "-2147483648/-1")}},
           {5, 0, {Text(663, 230, "5/0")}},
       }) {
    prop.health = c.hp;
    prop.maxHealth = c.max;
    EXPECT_EQ(Plate(), c.want) << c.hp << "/" << c.max;
  }
  self->drawable = 0;
  EXPECT_TRUE(Plate().empty());
}

} // namespace
