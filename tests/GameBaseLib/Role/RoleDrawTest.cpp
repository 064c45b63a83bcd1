// How a role draws itself: the order of its pieces, the grey drawing, the
// magics behind and in front, the numbers rising over a hit and the HP
// text.
#include "RoleTestSupport.h"

#include "GameBaseLib/Scene/SceneMagic.h"

namespace {

class RoleDrawTest : public RoleLooksTest {
protected:
  void SetUp() override {
    RoleLooksTest::SetUp();
    scene->LoadMap("town");
  }

  // The draw lines of the log, "ID X Y COLOUR".
  std::vector<std::string> Draws() const {
    std::vector<std::string> out;
    for (const std::string& op : canvas.ops)
      if (op.rfind("draw ", 0) == 0)
        out.push_back(op.substr(5));
    return out;
  }
  // Index of the first log line starting with the prefix, npos when none.
  size_t First(const std::string& prefix) const {
    for (size_t i = 0; i < canvas.ops.size(); ++i)
      if (canvas.ops[i].rfind(prefix, 0) == 0)
        return i;
    return std::string::npos;
  }
  size_t Last(const std::string& prefix) const {
    size_t found = std::string::npos;
    for (size_t i = 0; i < canvas.ops.size(); ++i)
      if (canvas.ops[i].rfind(prefix, 0) == 0)
        found = i;
    return found;
  }
  static std::string Line(uint32_t id, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFFu) {
    std::ostringstream s;
    s << id << " " << x << " " << y << " " << std::hex << colour;
    return s.str();
  }
};

// The ring under everything, the magics behind the avatar, the avatar, the
// magics in front, the numbers, and the stall sign over all of it, also
// when the role itself is hidden.
TEST_F(RoleDrawTest, APlayerDrawsRingMagicsAvatarNumbersAndStallSignInThatOrder) {
  RDSmartPtr<CPlayer> player = AddPlayer(2, 12, 10);
  const int32_t fx = 12 * 64 + 32, fy = 10 * 32 + 16;
  player->SetTargetMark(1);
  player->SetStallState(1);
  const uint32_t back = SceneMagic::AddMagicToPoint(&canvas, FixtureIds::kJumpMagic, fx, fy);
  const uint32_t front = SceneMagic::AddMagicToPoint(&canvas, FixtureIds::kSparkleMagic, fx, fy);
  ASSERT_NE(back, 0u);
  ASSERT_NE(front, 0u);
  player->AddBackMagic(back);
  player->AddFrontMagic(front);
  player->AddHurtNum(5, 0);
  Advance(17); // the avatar takes its first frame
  player->OnUpdate();
  canvas.ops.clear();
  player->Draw(0, 0, 0xFFFFFFFFu);

  const size_t ring = canvas.IndexOf("draw " + Line(FixtureIds::kRing, fx - 256, fy - 256));
  const size_t backAt = First("draw " + std::to_string(FixtureIds::kJumpMarkAni / 100));
  const size_t body = First("draw " + std::to_string(FixtureIds::kPlayerBody));
  const size_t frontAt = First("draw " + std::to_string(FixtureIds::kSparkleAni / 100));
  const size_t digit = First("draw " + std::to_string(RoleHurtImages::kDigitBase[0] + 500));
  const size_t sign = canvas.IndexOf("draw " + Line(FixtureIds::kStallSign, fx - 256, fy - 256));
  ASSERT_NE(ring, std::string::npos);
  EXPECT_EQ(canvas.ops[ring + 1], "flush");
  ASSERT_NE(backAt, std::string::npos);
  ASSERT_NE(body, std::string::npos);
  ASSERT_NE(frontAt, std::string::npos);
  ASSERT_NE(digit, std::string::npos);
  ASSERT_NE(sign, std::string::npos);
  EXPECT_LT(ring, backAt);
  EXPECT_LT(backAt, body);
  EXPECT_LT(body, frontAt);
  EXPECT_LT(frontAt, digit);
  EXPECT_LT(digit, sign);
  EXPECT_EQ(sign, Last("draw "));

  // Hidden among others: only the sign.
  scene->SetHideOtherPlayers(1);
  canvas.ops.clear();
  player->Draw(0, 0, 0xFFFFFFFFu);
  EXPECT_EQ(Draws(), std::vector<std::string>{Line(FixtureIds::kStallSign, fx - 256, fy - 256)});
  scene->SetHideOtherPlayers(0);

  // Ended magics leave the lists when they are next drawn; so does an id
  // that never was.
  SceneMagic::DelMagic(back);
  player->AddFrontMagic(424242);
  player->Draw(0, 0, 0xFFFFFFFFu);
  EXPECT_TRUE(player->GetBackMagics().empty());
  EXPECT_EQ(player->GetFrontMagics(), std::vector<uint32_t>{front});
}

// The grey flag draws the avatar and its magics through the grey shader
// at full rate, switched off after the front magics; a tint colours the
// body unless the caller gives a colour of its own.
TEST_F(RoleDrawTest, GreyAndTintedDrawing) {
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 12, 10);
  Advance(17); // the avatar takes its first frame
  monster->OnUpdate();
  auto bodyColour = [&] {
    for (const std::string& line : Draws())
      if (line.rfind(std::to_string(FixtureIds::kMonsterBody), 0) == 0)
        return line.substr(line.rfind(' ') + 1);
    return std::string("none");
  };
  RoleBuffEntry green;
  green.words[0] = FixtureIds::kGreenBuff;
  monster->AddBuffState(green);
  canvas.ops.clear();
  monster->Draw(0, 0, 0xFFFFFFFFu);
  EXPECT_EQ(bodyColour(), "ff00ff00");
  EXPECT_EQ(First("alpha"), std::string::npos);
  EXPECT_EQ(First("shader"), std::string::npos);
  canvas.ops.clear();
  monster->Draw(0, 0, 0x50FFFFFFu);
  EXPECT_EQ(bodyColour(), "50ffffff");

  RoleBuffEntry grey;
  grey.words[0] = FixtureIds::kGreyBuff;
  monster->AddBuffState(grey);
  EXPECT_EQ(monster->GetGrey(), 1);
  canvas.ops.clear();
  monster->Draw(0, 0, 0xFFFFFFFFu);
  const size_t alpha = canvas.IndexOf("alpha 1"), rate = canvas.IndexOf("float GrayRate 1");
  const size_t body = First("draw " + std::to_string(FixtureIds::kMonsterBody));
  ASSERT_NE(alpha, std::string::npos);
  ASSERT_NE(rate, std::string::npos);
  EXPECT_LT(alpha, First("shader"));
  EXPECT_LT(First("shader"), rate);
  EXPECT_LT(rate, body);
  EXPECT_EQ(canvas.ops[Last("shader")], "shader none");
  EXPECT_GT(Last("shader"), body);
  EXPECT_EQ(canvas.With("shader").size(), 2u);
}

// Hiding the others leaves the local player, NPCs and the monsters the
// local player owns.
TEST_F(RoleDrawTest, HidingOtherPlayersKeepsOneselfNpcsAndOnesOwnMonsters) {
  RDSmartPtr<CPlayerSelf> self = MakeSelf(10, 10);
  RDSmartPtr<CPlayer> other = AddPlayer(2, 12, 10);
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase | 1, 14, 10);
  RDSmartPtr<CMonster> wild = AddMonster(kMonsterIdBase | 1, 16, 10);
  RDSmartPtr<CMonster> mine = AddMonster(kMonsterIdBase | 2, 18, 10);
  RDSmartPtr<CMonster> theirs = AddMonster(kMonsterIdBase | 3, 20, 10);
  mine->SetOwnerName(self->GetRoleName());
  theirs->SetOwnerName("p2");
  struct Case {
    RoleCL* role;
    bool shownWhenHiding;
  } cases[] = {{self.get(), true},  {other.get(), false}, {npc.get(), true},
               {wild.get(), false}, {mine.get(), true},   {theirs.get(), false}};
  for (int hide : {0, 1}) {
    scene->SetHideOtherPlayers(hide);
    for (const Case& c : cases)
      EXPECT_EQ(c.role->GetShowAvater(), hide == 0 || c.shownWhenHiding) << c.role->GetID() << " " << hide;
  }
  scene->SetHideOtherPlayers(0);
}

class HurtNumberTest : public RoleDrawTest {
protected:
  // A monster on (12, 10): its feet at (800, 336), drawn with the origin at
  // (0, 0), so that the numbers' base is X = 800, Y - 140 = 196.
  static constexpr int32_t kX = 12 * 64 + 32, kTop = 10 * 32 + 16 - 140;
  RDSmartPtr<CMonster> Monster() { return AddMonster(kMonsterIdBase | 1, 12, 10); }
  std::vector<std::string> DrawNumbers(RoleCL& role) {
    canvas.ops.clear();
    role.DrawHurtNumImg(0, 0);
    return Draws();
  }
};

TEST_F(HurtNumberTest, NumbersShowStaggeredRiseFadeAndGo) {
  RDSmartPtr<CMonster> monster = Monster();
  for (int32_t v = 1; v <= 6; ++v)
    monster->AddHurtNum(v, 0);
  ASSERT_EQ(monster->GetHurtNums().size(), 5u); // the oldest went at once
  EXPECT_EQ(monster->GetHurtNums().front().value, 2);
  const uint32_t now = GetLogicClock();
  const std::string two = std::to_string(RoleHurtImages::kDigitBase[0] + 200);
  std::vector<std::string> draws = DrawNumbers(*monster);
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(monster->GetHurtNums()[i].start, now + 200 * i);
  // Only the first shows yet: P and its digit.
  EXPECT_EQ(draws, (std::vector<std::string>{Line(RoleHurtImages::kSingleIds[0], kX - 5, kTop),
                                             Line(RoleHurtImages::kDigitBase[0] + 200, kX + 5, kTop)}));
  EXPECT_EQ(canvas.With("scale"), (std::vector<std::string>{"scale 1", "scale 1"}));

  struct Step {
    uint32_t advance;
    size_t left;    // entries kept
    int32_t rise;   // of the first one left
    uint32_t alpha; // of the first one left
    size_t shown;   // numbers drawn (one digit each)
  } steps[] = {{500, 5, 75, 127, 3}, {499, 5, 150, 0, 5}, {1, 4, 120, 51, 4}, {600, 1, 120, 51, 1}, {200, 0, 0, 0, 0}};
  for (const Step& s : steps) {
    Advance(s.advance);
    draws = DrawNumbers(*monster);
    SCOPED_TRACE(GetLogicClock() - now);
    ASSERT_EQ(monster->GetHurtNums().size(), s.left);
    EXPECT_EQ(draws.size(), 2 * s.shown);
    if (s.left == 0)
      continue;
    const RoleHurtNum& first = monster->GetHurtNums().front();
    EXPECT_EQ(first.colour >> 24, s.alpha);
    // The first digit drawn is the first entry's, risen by its age.
    std::istringstream line(draws[1]);
    uint32_t id = 0;
    int32_t x = 0, y = 0;
    line >> id >> x >> y;
    EXPECT_EQ(y, kTop - s.rise);
  }
}

TEST_F(HurtNumberTest, EachKindLaysItsPicturesOutAndAMissingPictureLeavesItsPlace) {
  // Prefix S and digit 7 of set F are missing.
  canvas.available.erase(RoleHurtImages::kSingleIds[RoleHurtImages::kPrefixS]);
  canvas.available.erase(RoleHurtImages::kDigitBase[RoleHurtImages::kDigitsF] + 700);
  RDSmartPtr<CMonster> monster = Monster();
  const uint32_t P = RoleHurtImages::kSingleIds[0], Q = RoleHurtImages::kSingleIds[1],
                 T = RoleHurtImages::kSingleIds[4];
  auto digit = [](int set, int d) { return RoleHurtImages::kDigitBase[set] + 100u * uint32_t(d); };
  constexpr int32_t w = FixtureIds::kDigitWidth, pw = FixtureIds::kPrefixWidth;
  struct Case {
    int32_t value, kind;
    std::vector<std::string> draws;
  };
  const int32_t l0 = kX - 2 * w; // kind 0 with four digits
  const Case cases[] = {
      {1234,
       0,
       {Line(P, l0, kTop), Line(digit(0, 1), l0 + w, kTop), Line(P, l0, kTop), Line(digit(0, 2), l0 + 2 * w, kTop),
        Line(P, l0, kTop), Line(digit(0, 3), l0 + 3 * w, kTop), Line(P, l0, kTop),
        Line(digit(0, 4), l0 + 4 * w, kTop)}},
      {56,
       1,
       {Line(Q, kX - (2 * w + pw) / 2, kTop - 3), Line(digit(1, 5), kX - (2 * w + pw) / 2 + pw, kTop),
        Line(Q, kX - (2 * w + pw) / 2, kTop - 3), Line(digit(1, 6), kX - (2 * w + pw) / 2 + pw + w, kTop)}},
      {9, 3, {Line(P, kX - w / 2, kTop), Line(digit(2, 9), kX - w / 2 + w, kTop)}},
      {9, 4, {Line(Q, kX - (w + pw) / 2, kTop - 3), Line(digit(3, 9), kX - (w + pw) / 2 + pw, kTop)}},
      // '7' has no picture: a gap between 1 and 2.
      {172,
       6,
       {Line(T, kX - (3 * w + pw) / 2, kTop), Line(digit(5, 1), kX - (3 * w + pw) / 2 + pw, kTop),
        Line(T, kX - (3 * w + pw) / 2, kTop), Line(digit(5, 2), kX - (3 * w + pw) / 2 + pw + 2 * w, kTop)}},
      {5, 7, {}}, // prefix S missing
      {5, 2, {}},
      {5, 9, {}},
      {0, 0, {}},
      // '-' has no picture but takes its place.
      {-5, 0, {Line(P, kX - w, kTop), Line(digit(0, 5), kX - w + w + w, kTop)}},
      {0, 8, {Line(RoleHurtImages::kSingleIds[RoleHurtImages::kHint8], kX - FixtureIds::kHintWidth / 2, kTop)}},
      {0, 11, {Line(RoleHurtImages::kSingleIds[RoleHurtImages::kHint11], kX - FixtureIds::kHintWidth / 2, kTop)}},
  };
  for (const Case& c : cases) {
    monster->AddHurtNum(c.value, c.kind);
    EXPECT_EQ(DrawNumbers(*monster), c.draws) << c.value << " of kind " << c.kind;
    // Drawn or not, it ages and goes after a second.
    Advance(1000);
    DrawNumbers(*monster);
    EXPECT_TRUE(monster->GetHurtNums().empty()) << c.kind;
  }
  // Hints 1 and 2 are pictures 8 and 10; other hints nothing.
  monster->AddHurtHint(1);
  monster->AddHurtHint(2);
  monster->AddHurtHint(3);
  ASSERT_EQ(monster->GetHurtNums().size(), 2u);
  EXPECT_EQ(monster->GetHurtNums()[0].kind, 8);
  EXPECT_EQ(monster->GetHurtNums()[1].kind, 10);
  EXPECT_EQ(monster->GetHurtNums()[1].value, 0);
}

TEST_F(HurtNumberTest, TheBasicSwitchTurnsNumbersOffAndTheNumbersKeepScreenPlaces) {
  RDSmartPtr<CMonster> monster = Monster();
  RDSmartPtr<CPlayer> player = AddPlayer(2, 14, 10);
  Switch(3, false);
  monster->AddHurtNum(10, 0);
  EXPECT_TRUE(monster->GetHurtNums().empty());
  // The miss hints of every role obey it too.
  for (RoleCL* role : {static_cast<RoleCL*>(monster.get()), static_cast<RoleCL*>(player.get())}) {
    role->AddHurtHint(1);
    role->AddHurtHint(2);
    EXPECT_TRUE(role->GetHurtNums().empty());
  }
  // Settings without their switches (not read yet) show numbers.
  std::vector<bool>& switches = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
  const std::vector<bool> kept = switches;
  switches.clear();
  monster->AddHurtNum(10, 0);
  EXPECT_EQ(monster->GetHurtNums().size(), 1u);
  switches = kept;
  Switch(3, true);
  monster->AddHurtNum(10, 0);
  ASSERT_EQ(monster->GetHurtNums().size(), 2u);
  // Drawn from a shifted view: the numbers stand on the screen position of
  // the feet, with the canvas's origin put back afterwards.
  canvas.SetOrigin(-300, 40);
  canvas.ops.clear();
  monster->DrawHurtNumImg(0, 0);
  int32_t ox = 0, oy = 0;
  canvas.GetOrigin(&ox, &oy);
  EXPECT_EQ(ox, -300);
  EXPECT_EQ(oy, 40);
  EXPECT_EQ(canvas.DrawsOf(RoleHurtImages::kDigitBase[0] + 100).front(), "500 236 ffffffff");
  EXPECT_EQ(monster->GetHurtNums()[0].y, 10 * 32 + 16 + 40 - 140);
}

TEST_F(HurtNumberTest, TheHpTextNeedsTheBodysPicture400AndAFont) {
  RDSmartPtr<CMonster> monster = Monster();
  monster->GetProperty()->GetProp().health = 35;
  monster->GetProperty()->GetProp().maxHealth = 120;
  canvas.ops.clear();
  monster->ShowHPText();
  EXPECT_TRUE(canvas.With("wtext").empty()); // no font
  canvas.UseFont();
  monster->ShowHPText();
  // "35/120": six characters of 6 pixels.
  EXPECT_EQ(canvas.With("wtext"), std::vector<std::string>{"wtext " + std::to_string(kX - 18) + " " +
                                                           std::to_string(10 * 32 + 16 - 106) + " ffffffff"});
  canvas.ops.clear();
  monster->Avatar()->SetPart(AvatarCL::kBody, 9999, 0);
  monster->ShowHPText();
  EXPECT_TRUE(canvas.With("wtext").empty());
}

} // namespace
