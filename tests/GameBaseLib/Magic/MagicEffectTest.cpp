// Live effects: animation and lifetime, the crowd level, drawing (blend
// states, scale, colour, offsets, directions), picture counting, map
// bounds, sub-magic arming, templates that outlive a reload, and sound.
#include <filesystem>
#include <sstream>

#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "MagicWorldSupport.h"
#include "tools/SoundCommands.h"

namespace {

using namespace magictest;
using Kind = RecordingCanvas::Kind;

// Registers small effect templates, starts effects from them, moves time on in chosen steps and
// checks the frame, state, position, canvas log and sound records that result. A test usually goes
// through Anim or Template, then At, then Frame, and looks the effect up by its id with Live,
// which yields null once the effect is gone. Drawing is separate from updating: Frame advances the
// effects, while RenderGround or Draw fills the canvas log. That log keeps growing, so a test
// clears it when only the later calls count. The sound tests build on the same fixture and add a
// mixer with one long tone.
constexpr uint32_t kEffectAni = 3000000;

class MagicEffectTest : public MagicWorld {
protected:
  void SetUp() override {
    MagicWorld::SetUp();
    // The canvas treats an id as missing until it is registered, and a missing picture is not
    // drawn. A picture's id is the base plus 100 per direction plus the frame, so direction 1,
    // frame 0 is kEffectAni + 100.
    Pictures(kEffectAni, 16, 10);
  }
  // A ground template on kEffectAni with 10 frames of 40 ms, and more.
  static void Anim(int32_t id, const MagicMembers& more) {
    MagicMembers members = {{"m_MagicID", std::to_string(id)},
                            {"m_AniID", std::to_string(kEffectAni)},
                            {"m_FramePerDir", "10"},
                            {"m_AniSpeed", "40"},
                            {"m_AniSortType", "7"}};
    // The test's own members go after the defaults so that they win when a name occurs twice: the
    // fade-out test passes m_FramePerDir 4 over the 10 above and gets frame 3 as its last.
    members.insert(members.end(), more.begin(), more.end());
    Template(members);
  }
  // The default point lies well inside the map bounds, so an effect does not vanish at its first
  // update unless a test picks an edge. The second 0 is the request's own life; with 0 the
  // template's m_LifeCycle decides.
  int32_t At(int32_t id, int32_t x = 640, int32_t y = 320) {
    return Magics().AddMagicToPoint(&screen, id, x, y, 0, 0, true);
  }
  // Frame and state after each further update `ms` later.
  std::vector<std::pair<int, int>> Play(int32_t id, int updates, uint32_t ms) {
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < updates; ++i) {
      Frame(ms);
      // Looked up afresh after every update, because the effect may have been removed by it. The
      // pair -9, -9 marks a missing effect and cannot be mistaken for a real frame, which may be
      // -1.
      const auto magic = Live(id);
      seen.push_back(magic ? std::pair{magic->GetFrame(), magic->GetState()} : std::pair{-9, -9});
    }
    return seen;
  }
};

using Seen = std::vector<std::pair<int, int>>;

} // namespace

// Walks through the whole run of states: 0 when created, 1 while playing, 2 when the last cycle is
// complete, 3 ending, 4 dead, and then no effect at all. Ten frames of 40 ms make a cycle of 400
// ms.
TEST_F(MagicEffectTest, LoopKeepsItsPhaseAtTheEndOfItsLifeAndFinishesItsCycle) {
  Anim(1, {{"m_DestroyOccasion", "MAGIC_DESTROYOCCASION_LIFEEND"}, {"m_LifeCycle", "1000"}});
  const int32_t id = At(1);
  EXPECT_EQ(Live(id)->GetState(), 0);
  // 1000 mod 400 leaves 200 ms, and 200 / 40 is frame 5. The life ends only when the elapsed time
  // is greater than m_LifeCycle, so the state stays 1.
  EXPECT_EQ(Play(id, 1, 1000), (Seen{{5, 1}})); // 1000 ms is not beyond the life
  // 1001 ms: 1001 mod 400 = 201 ms into the cycle, frame 5, which now plays
  // to the cycle's end.
  EXPECT_EQ(Play(id, 1, 1), (Seen{{5, 1}}));
  // Running out of life turns the loop into animation type 2 and clears the life flag, so the life
  // check cannot strike again while the cycle is played out.
  EXPECT_EQ(Live(id)->GetAniType(), 2);
  EXPECT_EQ(Live(id)->GetDestroyFlags() & 2, 0);
  // Starting 201 ms into the cycle, the updates reach 241, 281, 321 and 361 ms, which are frames 6
  // to 9. The fifth reaches 401 ms, past the cycle, so frame 9 stays and the state becomes 2.
  EXPECT_EQ(Play(id, 5, 40), (Seen{{6, 1}, {7, 1}, {8, 1}, {9, 1}, {9, 2}}));
  // Three more updates: ending, dead, gone.
  EXPECT_EQ(Play(id, 3, 17), (Seen{{9, 3}, {9, 4}, {-9, -9}}));
}

// Unlike the loop, an effect that plays once has no cycle to complete: the update that takes it
// past its life removes it, without the ending states showing in between.
TEST_F(MagicEffectTest, PlayOnceDiesAtTheEndOfItsLife) {
  Anim(1, {{"m_AniType", "MAGIC_ANITYPE_ONCE"},
           {"m_DestroyOccasion", "MAGIC_DESTROYOCCASION_LIFEEND"},
           {"m_LifeCycle", "1000"}});
  const int32_t id = At(1);
  // The animation is over after 400 ms, yet the effect lives on to 1000 ms because its destroy
  // occasion is the life and not the last frame.
  EXPECT_EQ(Play(id, 2, 500), (Seen{{9, 1}, {9, 1}})); // holds the last frame
  EXPECT_EQ(Play(id, 1, 1), (Seen{{-9, -9}}));
  // A request's own life counts even when the template sets no flag.
  Anim(2, {{"m_AniType", "MAGIC_ANITYPE_LOOP"}});
  // The 100 is the life of this request. It switches on the flag with value 2, which this template
  // does not set itself.
  const int32_t request = Magics().AddMagicToPoint(&screen, 2, 640, 320, 0, 100, true);
  EXPECT_EQ(Live(request)->GetDestroyFlags() & 2, 2);
  // Two updates of 60 ms make 120 ms, beyond the life of 100. 120 / 40 is frame 3, and a loop
  // carries on from there instead of vanishing.
  EXPECT_EQ(Play(request, 2, 60).back().first, 3); // 120 ms: frame 3 plays to the cycle's end
}

TEST_F(MagicEffectTest, CrowdedSceneShowsEverySecondFrameTwice) {
  Anim(1, {});
  Magics().SetCrowdLevel(2);
  const int32_t id = At(1);
  std::vector<int> frames;
  Frame(0);
  frames.push_back(Live(id)->GetFrame());
  for (int i = 0; i < 9; ++i) {
    Frame(40);
    frames.push_back(Live(id)->GetFrame());
  }
  // At crowd level 2 the frame is rounded down to an even one: 40 ms would be frame 1 and shows 0,
  // 120 ms would be frame 3 and shows 2. The animation keeps its speed and only shows fewer
  // different pictures.
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 2, 2, 4, 4, 6, 6, 8, 8}));
}

// Checks the exact order of canvas calls for one draw: blend states pushed, effect scale set,
// picture drawn, sprites flushed, the caller's scale put back, blend states popped. The flush has
// to come before the scale and blend states are restored, or batched sprites could be drawn with
// the wrong ones.
TEST_F(MagicEffectTest, DrawsWithItsBlendScaleColourAndOffset) {
  struct Case {
    int blend;
    uint32_t src, dest; // 0: nothing pushed
  } cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 5, 2}, {3, 2, 6}, {4, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    Anim(10 + c.blend, {{"m_AniBlendType", std::to_string(c.blend)},
                        {"m_AniXScale", "200"},
                        {"m_AniYScale", "50"},
                        {"m_AniColor", std::to_string(int32_t(0x80FF0010u))}, // ABGR
                        {"m_DrawOffsets", "3|-4"}});
    const int32_t id = At(10 + c.blend);
    screen.calls.clear();
    screen.transform.clear();
    screen.SetScale(1.5f, 1.25f);
    // SetScale is logged too, so the log is emptied again; the indices below count from the first
    // call made by Draw.
    screen.calls.clear();
    Live(id)->Draw(5, 7, 0x12345678u);
    const auto& calls = screen.calls;
    const size_t pushes = c.src ? 2 : 0;
    // Four calls are always expected: scale, draw, flush, scale. Blending adds two pushes and two
    // pops, which makes eight; blend type 0 adds nothing.
    ASSERT_EQ(calls.size(), 4 + 2 * pushes);
    if (pushes) {
      EXPECT_EQ(calls[0].kind, Kind::Push);
      EXPECT_EQ(calls[0].id, 19u);
      EXPECT_EQ(calls[0].value, c.src);
      EXPECT_EQ(calls[1].id, 20u);
      EXPECT_EQ(calls[1].value, c.dest);
    }
    const RecordingCanvas::Call& scale = calls[pushes];
    EXPECT_EQ(scale.kind, Kind::Scale);
    EXPECT_EQ(scale.sx, 2.0f);
    EXPECT_EQ(scale.sy, 0.5f);
    const RecordingCanvas::Call& draw = calls[pushes + 1];
    EXPECT_EQ(draw.kind, Kind::Draw);
    EXPECT_EQ(draw.id, kEffectAni);
    EXPECT_EQ(draw.value, 0x801000FFu); // ARGB; the argument colour is ignored
    // The picture is 64 wide, so half of it at scale 2 is 64, and x is 5 + 640 - 64 + 3 = 584. The
    // draw offset of 3 is added unscaled.
    EXPECT_EQ(draw.x, 5 + 640 - 32 * 2 + 3);
    // Half the height at scale 0.5 is 16, so y is 7 + 320 - 16 - 4 = 307.
    EXPECT_EQ(draw.y, 7 + 320 - 16 - 4);
    EXPECT_EQ(calls[pushes + 2].kind, Kind::Flush);
    EXPECT_EQ(calls[pushes + 3].kind, Kind::Scale); // the caller's scale again
    EXPECT_EQ(calls[pushes + 3].sx, 1.5f);
    EXPECT_EQ(calls[pushes + 3].sy, 1.25f);
    if (pushes) {
      EXPECT_EQ(calls[pushes + 4].kind, Kind::Pop);
      // The states are popped in the reverse order of the pushes: 20 first, then 19.
      EXPECT_EQ(calls[pushes + 4].id, 20u);
      EXPECT_EQ(calls[pushes + 5].id, 19u);
    }
    // The first numbers are positions in the call log. With two pushes they are 2 and 6: the
    // transform goes on just before the effect's scale and off after the caller's scale is back,
    // before the pops.
    EXPECT_EQ(screen.transform, (std::vector<std::pair<size_t, int32_t>>{{pushes, 1}, {pushes + 4, 0}}));
    Magics().Clear();
  }
  screen.SetScale(1.0f, 1.0f);
}

// Four frames of 40 ms last 160 ms. After 100 ms the effect still plays at full opacity; after 200
// ms it is in state 2 and shows its last frame, 3, with alpha 7F.
TEST_F(MagicEffectTest, FinishingFrameOfAFadeOutIsHalfTransparent) {
  Anim(1, {{"m_AniType", "MAGIC_ANITYPE_ONCEFADE"}, {"m_FramePerDir", "4"}});
  const int32_t id = At(1);
  Frame(100);
  Magics().RenderGround();
  EXPECT_EQ(screen.Of(Kind::Draw).back().value, 0xFFFFFFFFu);
  Frame(100);
  ASSERT_EQ(Live(id)->GetState(), 2);
  Magics().RenderGround();
  EXPECT_EQ(screen.Of(Kind::Draw).back().value, 0x7FFFFFFFu);
  EXPECT_EQ(screen.Of(Kind::Draw).back().id, kEffectAni + 3);
  // Not drawn while ending.
  screen.calls.clear();
  Frame(17);
  Magics().RenderGround();
  EXPECT_TRUE(screen.Of(Kind::Draw).empty());
}

TEST_F(MagicEffectTest, UnknownAnimationTypeShowsTheFirstFrame) {
  CMagicTemplateCL odd = MakeMagicTemplate({{"m_MagicID", "1"},
                                            {"m_AniID", std::to_string(kEffectAni)},
                                            {"m_FramePerDir", "10"},
                                            {"m_AniSortType", "7"},
                                            {"m_CreateParam", "1"}}); // direction 1
  // The number is set directly on the finished template, since it stands for a type that none of
  // the names used in these tests gives.
  odd.m_AniType = 7;
  CMagicTemplateManagerCL::Instance().AddTemplate(odd);
  const int32_t id = At(1);
  Frame(100);
  EXPECT_EQ(Live(id)->GetFrame(), -1);
  EXPECT_EQ(Live(id)->GetDir(), 1);
  Magics().RenderGround();
  // Not direction 0's last picture.
  EXPECT_EQ(screen.DrawnIds(), std::vector<uint32_t>{kEffectAni + 100});
}

// A position survives only with 0 < x < 2560 and 0 < y < 960. Creation succeeds even outside, with
// a positive id; the first update is what removes the effect.
TEST_F(MagicEffectTest, MapBoundsExcludeTheEdges) {
  Anim(1, {});
  struct Case {
    int32_t x, y;
    bool lives;
  } cases[] = {{0, 100, false}, {100, 0, false},   {2560, 100, false}, {100, 960, false},
               {1, 1, true},    {2559, 959, true}, {-5, 100, false}};
  for (const Case& c : cases) {
    const int32_t id = At(1, c.x, c.y);
    ASSERT_GT(id, 0);
    Frame(17);
    EXPECT_EQ(bool(Live(id)), c.lives) << c.x << "," << c.y;
  }
}

// Directions are counted in steps of 100 from the counting base and frames in steps of 1, giving 3
// and 6 here. The template's own numbers hold for 2 and 4, while 0 and the too large 17 and 100
// fall back to counting.
TEST_F(MagicEffectTest, CountsComeFromThePicturesWhenTheTemplateGivesNone) {
  // Image base 100000100; the counting base is 200000000.
  const uint32_t countBase = 200000000;
  for (uint32_t f = 0; f < 6; ++f)
    screen.available.insert(countBase + f);
  screen.available.insert(countBase + 100);
  screen.available.insert(countBase + 200);
  struct Case {
    const char* dirs;
    const char* frames;
    int32_t dirCount, frameCount;
  } cases[] = {{"0", "0", 3, 6}, {"17", "100", 3, 6}, {"2", "4", 2, 4}};
  int32_t id = 0;
  for (const Case& c : cases) {
    Template({{"m_MagicID", std::to_string(++id)},
              {"m_AniID", "100000100"},
              {"m_AniDirction", c.dirs},
              {"m_FramePerDir", c.frames},
              {"m_AniSortType", "7"}});
    const auto magic = Live(At(id));
    ASSERT_TRUE(magic);
    EXPECT_EQ(magic->GetImageBase(), 100000100);
    EXPECT_EQ(magic->GetDirCount(), c.dirCount);
    EXPECT_EQ(magic->GetFrameCount(), c.frameCount);
  }
  // The pictures drawn are the image base's, which do not exist yet: the
  // effect lives invisibly and asks again every frame.
  Frame(17);
  Magics().RenderGround();
  EXPECT_TRUE(screen.Of(Kind::Draw).empty());
  screen.available.insert(100000100);
  Magics().RenderGround();
  // One picture for each of the three effects started above, as all of them are still alive.
  EXPECT_EQ(screen.DrawnIds().size(), 3u);
  EXPECT_EQ(screen.DrawnIds()[0], 100000100u);
}

TEST_F(MagicEffectTest, OffsetsAreReadPerDirection) {
  Anim(1, {{"m_DrawOffsets", "1|2|3,x|y, 4 | 5 ,|7"}, {"m_CenterOffsets", "10|20"}});
  const auto magic = Live(At(1));
  ASSERT_TRUE(magic);
  // One entry per direction, split at commas. Three parts or letters give 0, 0; spaces around
  // numbers are accepted; an empty part counts as 0, so "|7" is 0, 7; a direction beyond the list
  // gets 0, 0.
  const Point draw[] = {{0, 0}, {0, 0}, {4, 5}, {0, 7}, {0, 0}};
  for (int d = 0; d < 5; ++d)
    EXPECT_EQ(magic->GetDrawOffset(d), draw[d]) << d;
  EXPECT_EQ(magic->GetCenterOffset(0), (Point{10, 20}));
  EXPECT_EQ(magic->GetCenterOffset(1), (Point{0, 0}));
  // The centre offset moves the position, not the anchor.
  EXPECT_EQ(magic->GetAnchor(), (Point{640, 320}));
  EXPECT_EQ(magic->GetPosPoint(), (Point{650, 340}));
}

TEST_F(MagicEffectTest, DirectionFromParameterAvatarOrTheWay) {
  const auto caster = scene.Add(kRoleTypePlayer, 1, 640, 336);
  caster->avatar = RDSmartPtr<AvatarCL>(new AvatarCL(&canvas, &order));
  caster->avatar->SetDir(6);
  struct Case {
    MagicMembers members;
    // The expected direction. The caster's 6 is cut to 3 when there are only 4 directions. A way
    // to the right is a quarter turn from direction 0, hence 2 of 8 and 4 of 16.
    int32_t dir;
  } cases[] = {
      {{{"m_CreateParam", "5"}, {"m_AniDirction", "8"}}, 5},
      {{{"m_CreateParam", "16"}, {"m_AniDirction", "1"}}, 0},
      {{{"m_CreateParam", "-1"}, {"m_AniDirction", "8"}}, 6}, // the caster's avatar
      {{{"m_AniDirction", "4"}}, 3},                          // at most directions - 1
      {{{"m_AniDirction", "8"}, {"m_MoveType", "3"}}, 2},     // moving: the way, to the right
      {{{"m_AniDirction", "16"}, {"m_MoveType", "2"}}, 4},    // 16 sectors
  };
  int32_t id = 100;
  for (const Case& c : cases) {
    MagicMembers members = c.members;
    members.push_back({"m_MagicID", std::to_string(++id)});
    members.push_back({"m_AniID", std::to_string(kEffectAni)});
    Template(members);
    MagicRequest request;
    request.m_Canvas = &screen;
    request.m_MagicID = id;
    // Both points share the same y, so the way runs exactly to the right. The first role is the
    // caster, whose avatar supplies the direction when neither the parameter nor a movement does.
    request.m_Points = {{640, 336}, {1280, 336}};
    request.m_Roles = {caster, nullptr};
    const auto magic = Live(Magics().CreateMagic(request));
    ASSERT_TRUE(magic) << id;
    EXPECT_EQ(magic->GetDir(), c.dir) << id;
  }
}

TEST_F(MagicEffectTest, FollowsItsRole) {
  Anim(1, {{"m_FollowType", "MAGIC_FOLLOWTYPE_SOURCE"}, {"m_CenterOffsets", "0|-40"}});
  const auto role = scene.Add(kRoleTypeMonster, 2ull << 60, 700, 400);
  const auto magic = Live(Magics().AddMagicToRole(&screen, 1, role, 0, 0, true));
  ASSERT_TRUE(magic);
  role->MoveTo(760.7f, 420.2f);
  Frame(17);
  // The role's position loses its fraction: 760.7 becomes 760 and 420.2 becomes 420. The centre
  // offset of -40 is then added for the position only, giving 380.
  EXPECT_EQ(magic->GetAnchor(), (Point{760, 420}));
  EXPECT_EQ(magic->GetPosPoint(), (Point{760, 380}));
}

// The limit applies to the live effect, not the template: the template keeps all 32 entries, but
// the effect arms none of them rather than the first 31.
TEST_F(MagicEffectTest, ThirtyTwoSubMagicsArmNone) {
  for (int n : {31, 32}) {
    std::string ids, occasions, times, places;
    for (int i = 0; i < n; ++i) {
      ids += (i ? "," : "") + std::to_string(900 + i);
      occasions += (i ? "," : "") + std::string("0");
      times += (i ? "," : "") + std::string("0");
      places += (i ? "," : "") + std::string("true");
    }
    Anim(n, {{"m_SubMagicIDs", ids},
             {"m_CreateOccasions", occasions},
             {"m_TimeOfCreateOccasions", times},
             {"m_CreateInPlaces", places}});
    ASSERT_EQ(CMagicTemplateManagerCL::Instance().GetTemplateByID(n)->GetSubMagics().size(), size_t(n));
    const auto magic = Live(At(n));
    ASSERT_TRUE(magic);
    EXPECT_EQ(magic->GetSubMagicCount(), n == 31 ? 31 : 0);
  }
}

TEST_F(MagicEffectTest, EffectKeepsItsTemplateThroughAReload) {
  Anim(1, {{"m_MagicName", "kept"},
           {"m_SubMagicIDs", "7"},
           {"m_CreateOccasions", "3"},
           {"m_TimeOfCreateOccasions", "0"},
           {"m_CreateInPlaces", "true"}});
  const auto magic = Live(At(1));
  ASSERT_TRUE(magic);
  // The forced reload empties the manager, so from here on only the effect itself keeps the old
  // template and its sub-magic list alive.
  CMagicTemplateManagerCL::EnsureLoaded(true); // the folder holds no templates
  EXPECT_EQ(CMagicTemplateManagerCL::Instance().GetTemplateByID(1), nullptr);
  Frame(40);
  Magics().RenderGround();
  EXPECT_EQ(screen.DrawnIds(), std::vector<uint32_t>{kEffectAni + 1});
  EXPECT_EQ(magic->GetTemplate()->m_MagicName, "kept");
  EXPECT_EQ(magic->GetTemplate()->GetSubMagics().front()->m_MagicID, 7);
}

// ---- sound ----

namespace {

class MagicSoundTest : public MagicEffectTest {
protected:
  void SetUp() override {
    MagicEffectTest::SetUp();
    CSoundManagerCL::ResetForTest();
    std::filesystem::create_directories(folder.System("sound"));
    std::ostringstream err;
    // The tone lasts 3000 ms, far longer than the updates of a test, so a sound that is missing
    // afterwards was stopped and did not simply run out.
    ASSERT_EQ(GameTools::RunSoundCommand({"tone", folder.System("sound/long.wav").string(), "--ms", "3000"}, err), 0)
        << err.str();
    ASSERT_EQ(GameTools::RunSoundCommand(
                  {"sound-project", folder.System("sound/Sound.events.xml").string(), "Fx/long=long.wav,3d"}, err),
              0)
        << err.str();
    Sound::OutputConfig loopback;
    loopback.kind = Sound::OutputConfig::Kind::Loopback;
    // The loopback output is chosen before the mixer is initialised, so the tests need no sound
    // device.
    Mixer()->SetOutput(loopback);
    Mixer()->InitDefault();
    ASSERT_TRUE(Mixer()->IsInitialised());
  }
  void TearDown() override {
    // Effects go before the mixer is reset, because destroying an effect stops the sound it still
    // holds.
    Magics().Clear();
    CSoundManagerCL::ResetForTest();
    MagicEffectTest::TearDown();
  }
  static CSoundManagerCL* Mixer() { return CSoundManagerCL::Instance(); }
  Sound::Vector Heard(int handle) {
    Sound::Vector at;
    const PlayingSound* record = Mixer()->GetPlayingSound(uint16_t(handle));
    EXPECT_TRUE(record);
    // The expectation above does not end the function, so a missing record must be skipped here;
    // the caller then gets a default vector.
    if (record) {
      EXPECT_EQ(Mixer()->GetEventSystem()->Get3DAttributes(record->event, &at), Sound::kOk);
    }
    return at;
  }
};

} // namespace

TEST_F(MagicSoundTest, EndingEffectStopsOrReleasesItsSound) {
  struct Case {
    const char* loop;
    const char* delByMagic;
    const char* delay;
    bool playsOn, loops;
  } cases[] = {
      {"false", "true", "0", false, false},
      {"false", "false", "0", true, false},
      {"true", "true", "0", true, false},  // a loop is not cut off, it ends after its play
      {"true", "true", "50", true, false}, // still waiting: its loop is cleared
  };
  int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " del " << c.delByMagic << " delay " << c.delay);
    Anim(++id, {{"m_AniType", "MAGIC_ANITYPE_ONCEDESTROY"},
                {"m_FramePerDir", "2"},
                {"m_SoundName", "Sound/Fx/long"},
                {"m_SoundLoop", c.loop},
                {"m_SoundDelByMagic", c.delByMagic},
                {"m_SoundDelayTime", c.delay}});
    const auto magic = Live(At(id));
    ASSERT_TRUE(magic);
    const int handle = magic->GetSoundHandle();
    ASSERT_NE(handle, 0);
    // A delayed sound already has a handle but is not yet playing, so its record is checked only
    // when there is no delay.
    if (std::string(c.delay) == "0") {
      ASSERT_TRUE(Mixer()->GetPlayingSound(uint16_t(handle)));
      EXPECT_EQ(Mixer()->GetPlayingSound(uint16_t(handle))->loop, std::string(c.loop) == "true");
    }
    Frame(40);
    Frame(40); // 80 ms: the end of its two frames
    Frame(17); // ending: the sound is let go
    // The effect gives up its handle while still ending, before it is removed. The local copy is
    // what lets the test find the sound afterwards.
    EXPECT_EQ(magic->GetSoundHandle(), 0);
    Frame(17);
    Frame(17);
    EXPECT_FALSE(Live(magic->GetInstanceID()));
    Mixer()->Update(); // a delayed sound starts now
    const PlayingSound* record = Mixer()->GetPlayingSound(uint16_t(handle));
    EXPECT_EQ(record != nullptr, c.playsOn);
    if (record) {
      // Whatever plays on must no longer loop, otherwise nothing would be left to end it once the
      // effect has gone.
      EXPECT_EQ(record->loop, c.loops);
    }
    // Tones that play on would otherwise still be sounding during the next case.
    Mixer()->StopAllSounds();
  }
}

TEST_F(MagicSoundTest, SoundFollowsTheEffectAndStopsWhenItIsDeleted) {
  Anim(1, {{"m_MoveType", "2"}, {"m_Speed", "100"}, {"m_SoundName", "Sound/Fx/long"}});
  MagicRequest request;
  request.m_Canvas = &screen;
  request.m_MagicID = 1;
  request.m_Points = {{1024, 320}, {1536, 320}};
  request.m_Roles.resize(2);
  RDSmartPtr<CMagicCL> magic = Live(Magics().CreateMagic(request));
  ASSERT_TRUE(magic);
  const int handle = magic->GetSoundHandle();
  EXPECT_EQ(Heard(handle).x, 100.0f); // 1024 x 100 / 1024
  Frame(100);
  Frame(100);
  const Point at = magic->GetPosPoint();
  EXPECT_GT(at.x, 1024);
  // Positions are scaled to 100 units per 1024 pixels across and per 512 pixels down, with y
  // negated. The division drops fractions before the conversion to float: a y of 320 gives -62,
  // not -62.5.
  EXPECT_EQ(Heard(handle).x, float(at.x * 100 / 1024));
  EXPECT_EQ(Heard(handle).y, float(-at.y * 100 / 512));
  const int32_t instance = magic->GetInstanceID();
  // Deleting takes the effect out of the manager at once, but the sound belongs to the effect
  // object and stops only when the last reference, the test's own, is dropped.
  Magics().DelMagic(magic->GetGroupID());
  EXPECT_FALSE(Live(instance));
  EXPECT_TRUE(Mixer()->GetPlayingSound(uint16_t(handle))); // the test still holds the effect
  magic = nullptr;
  EXPECT_FALSE(Mixer()->GetPlayingSound(uint16_t(handle)));
}
