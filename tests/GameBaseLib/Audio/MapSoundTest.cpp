// The map sound manager with the fake tick and the fake seconds clock: the
// default file, reading, preloading, the music rotation and the environment
// sounds around the player.
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "Platform/Os/CrtRand.h"
#include "tests/TestPaths.h"

namespace {

using audiotest::g_seconds;
using audiotest::g_tick;
using audiotest::LogHas;

// Builds the sound project and maps folder that the tests share and plays the scene's part in a
// map load. The cases move g_tick to let play and silence times run out, and set g_seconds to fix
// the seed of the random choices, so each expected value can be worked out exactly.
class MapSound : public audiotest::AudioFixture {
protected:
  void SetUp() override {
    // One tone serves each event; the tests tell the events apart by path and handle, not by what
    // they sound like.
    Tone("a.wav", 440, 3000);
    Project({"UI/a=a.wav", "UI/b=a.wav", "Fx/b=a.wav,3d", "Fx/c=a.wav,3d", "Man/x=a.wav", "Music/m1=a.wav",
             "Music/m2=a.wav", "Music/m3=a.wav"});
    // The project has to be written first, since Init opens Sound.fev from the sound folder.
    InitLoopback();
    std::filesystem::create_directories(folder.System("maps"));
  }
  // The map file itself is never created; the tests use its path only to find the .xml beside it.
  std::string Map(const std::string& name) const { return folder.Path() + "\\maps\\" + name; }
  // Writes the sound file of map `name` ("town.map" -> "town.xml").
  void WriteSoundFile(const std::string& name, const std::string& xml) {
    soundtest::WriteText(folder.System("maps/" + name.substr(0, name.rfind('.')) + ".xml"), xml);
  }
  // The scene's map load.
  void LoadMap(const std::string& name) {
    // The scene's order matters: Clear drops the last map's preloads, LoadMapSound writes a
    // default file where none exists, and only then can the file be read. The read is forced
    // because the path read last is otherwise refused, which would break loading the same map
    // twice.
    CMapSoundMgr* m = Maps();
    m->Clear();
    m->LoadMapSound(Map(name));
    EXPECT_TRUE(m->ReadMapSound(Map(name), true));
    m->PreloadMapSound();
  }
  static CMapSoundMgr* Maps() { return CMapSoundMgr::Instance(); }
  // The mode makes GetEvent fail rather than load from disk, so a handle comes back only for an
  // event already in memory and the check itself loads nothing.
  bool Loaded(const char* eventPath) { return bool(Manager()->GetEvent(eventPath, Sound::kModeErrorOnDiskAccess)); }
  // What rand() gives after srand(seconds), in order.
  static std::vector<int> RandAfter(int64_t seconds, int count) {
    // This reseeds the generator that the code under test draws from, so the tests call it after
    // the update whose draws they predict.
    Os::SRand(uint32_t(seconds));
    std::vector<int> r;
    for (int i = 0; i < count; ++i)
      r.push_back(Os::Rand());
    return r;
  }
};

TEST_F(MapSound, AMapWithoutASoundFileGetsTheDefaultOne) {
  LoadMap("town.map");
  const std::string written = soundtest::ReadText(folder.System("maps/town.xml"));
  const std::string golden = soundtest::ReadText(std::string(AUDIO_TEST_SOURCE_DIR) + "/town.golden.xml");
  EXPECT_EQ(written, golden);
  EXPECT_TRUE(Maps()->GetPreloads().empty());
  EXPECT_TRUE(Maps()->GetMusic().empty());
  EXPECT_TRUE(Maps()->GetAmbient().empty());
  EXPECT_TRUE(Maps()->GetMusicStates().empty());
  // With empty tables both updates must do nothing: the track stays 0, which stands for no music.
  Maps()->UpdateMapSndBGM(0, 0);
  Maps()->UpdateMapSndESE(0, 0);
  EXPECT_EQ(Maps()->GetCurrentTrack(), 0);
  EXPECT_EQ(Manager()->GetPlayingSound(1), nullptr);

  // A file that exists is kept; the path read last is not read again
  // unless forced.
  WriteSoundFile("town.map", R"(<root><group name="bgm"><data name="Sound/Music/m1"/></group></root>)");
  Maps()->LoadMapSound(Map("town.map"));
  EXPECT_NE(soundtest::ReadText(folder.System("maps/town.xml")), golden);
  // The path equals the one read last, so the unforced read returns false and the new m1 entry
  // stays out of the table until the forced read below.
  EXPECT_FALSE(Maps()->ReadMapSound(Map("town.map"), false));
  EXPECT_TRUE(Maps()->GetMusic().empty());
  EXPECT_TRUE(Maps()->ReadMapSound(Map("town.map"), true));
  EXPECT_EQ(Maps()->GetMusic().size(), 1u);
  // A map in a folder that is not there gets no file and no sound.
  Maps()->LoadMapSound(folder.Path() + "\\nowhere\\field.map");
  EXPECT_FALSE(Maps()->ReadMapSound(folder.Path() + "\\nowhere\\field.map", true));
  // The failed load must not create the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(folder.System("nowhere")));
}

TEST_F(MapSound, MusicIdsCountThePreloadEntries) {
  WriteSoundFile("town.map", R"(<root name="town">
    <group name="preload"><data type="event" value="x" name="Sound/UI/a"/><data type="event" value="x" name="Sound/UI/b"/></group>
    <group name="bgm"><data name="Sound/Music/m1" left="1" top="2" right="3" bottom="0x10" desc="one"/>
      <data name="Sound/Music/m2"/><data name="Sound/Music/m3"/></group></root>)");
  LoadMap("town.map");
  std::vector<int32_t> ids;
  for (const auto& [id, entry] : Maps()->GetMusic())
    ids.push_back(id);
  // One counter numbers the entries of the whole file: the two preloads take 1 and 2, so the music
  // starts at 3.
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 4, 5}));
  const MapSoundArea& first = Maps()->GetMusic().at(3);
  EXPECT_EQ(first.kind, 1);
  EXPECT_EQ(first.left, 1);
  EXPECT_EQ(first.top, 2);
  EXPECT_EQ(first.right, 3);
  // Coordinates may be written in hexadecimal: 0x10 reads as 16.
  EXPECT_EQ(first.bottom, 16);
  EXPECT_EQ(first.desc, "one");
  for (int64_t seconds : {int64_t(1700000000), int64_t(1700000001), int64_t(1700000002), int64_t(12345)}) {
    SCOPED_TRACE(seconds);
    // A fresh rotation each time: no silence to wait for.
    CMapSoundMgr::ResetForTest();
    // Resetting the map sound manager leaves the sound manager as it was, so the previous round's
    // track is stopped here.
    Manager()->StopAllSounds();
    // The clock is set before the update, which seeds its draws from it.
    g_seconds = seconds;
    LoadMap("town.map");
    Maps()->UpdateMapSndBGM(0, 0);
    const std::vector<int> r = RandAfter(seconds, 2);
    // The first draw picks among the three tracks, giving id 3, 4 or 5. The second sets the play
    // time in steps of 200 ms: a remainder of 0 gives 10000 ms and 99 gives 29800 ms.
    EXPECT_EQ(Maps()->GetCurrentTrack(), 3 + r[0] % 3);
    EXPECT_EQ(Maps()->GetPlayTime(), 10000 + 200 * (r[1] % 100));
    Manager()->StopAllSounds();
  }
}

TEST_F(MapSound, OneTrackPlaysStopsAndPlaysAgain) {
  WriteSoundFile("field.map", R"(<root><group name="bgm"><data name="Sound/Music/m2"/></group></root>)");
  LoadMap("field.map");
  g_seconds = 1700000100;
  Maps()->UpdateMapSndBGM(0, 0); // the first frame of the first map: no silence yet
  ASSERT_EQ(Maps()->GetCurrentTrack(), 1);
  // With a single track nothing is drawn to choose it, so the first draw already sets the play
  // time.
  const int playTime = 10000 + 200 * (RandAfter(g_seconds, 1)[0] % 100);
  EXPECT_EQ(Maps()->GetPlayTime(), playTime);
  const int first = Maps()->GetMusicStates()[0].handle;
  ASSERT_NE(first, 0);
  EXPECT_TRUE(Manager()->IsPlaying(uint16_t(first)));
  EXPECT_EQ(Manager()->GetPlayingSound(uint16_t(first))->kind, 1);
  EXPECT_EQ(Manager()->GetPlayingSound(uint16_t(first))->eventPath, "Sound/Music/m2");

  // One millisecond short of the play time the track must still play; the next millisecond ends
  // it.
  g_tick += uint32_t(playTime - 1);
  Maps()->UpdateMapSndBGM(0, 0);
  EXPECT_TRUE(Manager()->IsPlaying(uint16_t(first)));
  // A new second gives the silence its own seed. Its length runs from 10000 to 19900 ms in steps
  // of 100.
  g_seconds = 1700000200;
  g_tick += 1;
  Maps()->UpdateMapSndBGM(0, 0);
  EXPECT_FALSE(Manager()->IsPlaying(uint16_t(first)));
  EXPECT_EQ(Maps()->GetCurrentTrack(), 0);
  EXPECT_FALSE(Maps()->GetMusicStates()[0].playing);
  const int silence = 10000 + 100 * (RandAfter(g_seconds, 1)[0] % 100);
  EXPECT_EQ(Maps()->GetSilenceTime(), silence);

  g_tick += uint32_t(silence - 1);
  Maps()->UpdateMapSndBGM(0, 0);
  EXPECT_EQ(Maps()->GetCurrentTrack(), 0);
  g_tick += 1;
  Maps()->UpdateMapSndBGM(0, 0);
  EXPECT_EQ(Maps()->GetCurrentTrack(), 1);
  EXPECT_TRUE(Manager()->IsPlaying(uint16_t(Maps()->GetMusicStates()[0].handle)));
}

TEST_F(MapSound, MusicCarriedOverAMapChangeEndsOnTime) {
  WriteSoundFile("a.map", R"(<root><group name="preload"><data name="p1"/><data name="p2"/><data name="p3"/>
    <data name="p4"/></group><group name="bgm"><data name="Sound/Music/m1"/></group></root>)");
  WriteSoundFile("b.map", R"(<root><group name="bgm"><data name="Sound/Music/m3"/></group></root>)");
  LoadMap("a.map");
  Maps()->UpdateMapSndBGM(0, 0);
  // Four preload entries come first, so the only track gets id 5.
  ASSERT_EQ(Maps()->GetCurrentTrack(), 5);
  // The handle is kept because the next load replaces the music states, while the sound itself
  // plays on.
  const int old = Maps()->GetMusicStates()[0].handle;
  // The new map's only track has id 1: the carried id 5 names none of it.
  LoadMap("b.map");
  EXPECT_TRUE(Manager()->IsPlaying(uint16_t(old))); // a map load stops no music
  // The tick has not moved since the track started, so adding the whole play time lands exactly on
  // its end, and the play time must survive the map load.
  g_tick += uint32_t(Maps()->GetPlayTime());
  Maps()->UpdateMapSndBGM(0, 0);
  EXPECT_FALSE(Manager()->IsPlaying(uint16_t(old)));
  EXPECT_EQ(Maps()->GetCurrentTrack(), 0);
  g_tick += uint32_t(Maps()->GetSilenceTime());
  Maps()->UpdateMapSndBGM(0, 0);
  ASSERT_EQ(Maps()->GetCurrentTrack(), 1);
  const int next = Maps()->GetMusicStates()[0].handle;
  EXPECT_EQ(Manager()->GetPlayingSound(uint16_t(next))->eventPath, "Sound/Music/m3");

  // Carried over onto an id the next map has: the track that plays is the
  // one stopped, and the new map's state is not disturbed.
  LoadMap("a.map");
  WriteSoundFile("c.map", R"(<root><group name="bgm"><data name="Sound/Music/m2"/></group></root>)");
  LoadMap("c.map");
  EXPECT_TRUE(Manager()->IsPlaying(uint16_t(next)));
  g_tick += uint32_t(Maps()->GetPlayTime());
  Maps()->UpdateMapSndBGM(0, 0);
  EXPECT_FALSE(Manager()->IsPlaying(uint16_t(next)));
}

TEST_F(MapSound, EnvironmentSoundsFollowThePlayer) {
  WriteSoundFile("town.map", R"(<root><group name="ese"><data left="10" top="20" name="Sound/Fx/b"/>
    <data left="16" top="16" name="Sound/Fx/c"/></group></root>)");
  LoadMap("town.map");
  Manager()->Set3DListenerPosition(0, 0);
  // This reference serves only while town.map is loaded; after b.map the states are fetched again.
  const auto& states = Maps()->GetAmbientStates();
  ASSERT_EQ(states.size(), 2u);
  // A cell is 64 by 32 pixels, and a sound plays while the player is at most 16 columns and 16
  // rows away. The first, at cell 10,20, covers columns -6 to 26 and rows 4 to 36; the second, at
  // 16,16, covers 0 to 32 both ways. Division truncates toward zero, so pixel -63 is column 0 and
  // -64 is column -1.
  struct Case {
    int x, y;
    bool first, second; // playing afterwards
  } cases[] = {
      {-6 * 64, 4 * 32, true, false},            // the first's far corner; the second's column is out
      {26 * 64 + 63, 36 * 32 + 31, true, false}, // the other corner, last pixel
      {27 * 64, 36 * 32, false, false},          // one column beyond
      {26 * 64, 37 * 32, false, false},          // one row beyond
      {10 * 64, 20 * 32, true, true},
      {-7 * 64, 20 * 32, false, false},
      {-63, 0, false, true}, // -63 to 63 pixels are all column 0
      {-64, 0, false, false},
      {63, -31, false, true},
      {63, -32, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player at " << c.x << ", " << c.y);
    Maps()->UpdateMapSndESE(c.x, c.y);
    EXPECT_EQ(states[0].playing, c.first);
    EXPECT_EQ(states[1].playing, c.second);
    // The state's flag and the sound manager must agree, so a sound left behind is really stopped
    // and not just marked so.
    EXPECT_EQ(Manager()->IsPlaying(uint16_t(states[0].handle)), c.first);
    EXPECT_EQ(Manager()->IsPlaying(uint16_t(states[1].handle)), c.second);
  }
  // It plays at the centre of its cell, as an environment sound.
  Maps()->UpdateMapSndESE(10 * 64, 20 * 32);
  const PlayingSound* record = Manager()->GetPlayingSound(uint16_t(states[0].handle));
  ASSERT_NE(record, nullptr);
  // Cell 10,20 gives 10 * 64 + 32 = 672 and 20 * 32 + 16 = 656.
  EXPECT_EQ(record->x, 672);
  EXPECT_EQ(record->y, 656);
  EXPECT_EQ(record->kind, 2);
  // A sound that cannot start is tried again at the next frame.
  WriteSoundFile("b.map", R"(<root><group name="ese"><data left="0" top="0" name="Sound/Fx/none"/></group></root>)");
  LoadMap("b.map");
  // SetUp builds no event Fx/none, so the start fails and the state must keep handle 0.
  Maps()->UpdateMapSndESE(0, 0);
  EXPECT_FALSE(Maps()->GetAmbientStates()[0].playing);
  EXPECT_EQ(Maps()->GetAmbientStates()[0].handle, 0);
}

TEST_F(MapSound, PreloadEntriesAndTheElementsReadAsGroupsAndEntries) {
  // Elements before the first group, and before the first data inside one, are skipped, as x and
  // foo show. After that, siblings count whatever their element name: notgroup, misc, entry,
  // other, item and bar are all read.
  WriteSoundFile("town.map", R"(<root><x name="bgm"><data name="skipped"/></x>
    <group name="preload"><data type="event" value="perload" name="Sound/UI/a" desc="1"/>
      <entry type="group" value="preload" name="Sound/Fx" desc="2"/>
      <data type="group" value="x" name="Sound/Man" desc="3"/>
      <other type="group" value="perload" name="Sound/Man" desc="4"/></group>
    <notgroup name="bgm"><data name="Sound/Music/m1"/><item name="Sound/Music/m2"/></notgroup>
    <misc name="ese"><foo name="skipped"/><data left="5" top="6" right="7" bottom="8" name="Sound/Fx/b" desc="e"/>
      <bar left="1" top="1" name="Sound/Fx/c"/></misc>
    <group name="other"><data name="z"/></group></root>)");
  LoadMap("town.map");
  const auto& preloads = Maps()->GetPreloads();
  ASSERT_EQ(preloads.size(), 3u);
  EXPECT_EQ(preloads.at("Sound/Man").desc, "4"); // the later entry of a name wins
  // The table is keyed by name, so the two Sound/Man entries leave one, yet both used up an id:
  // the music starts at 5.
  EXPECT_EQ(preloads.at("Sound/Man").id, 4);
  EXPECT_EQ(preloads.at("Sound/Fx").type, "group");
  std::vector<int32_t> music, ambient;
  for (const auto& [id, e] : Maps()->GetMusic())
    music.push_back(id);
  for (const auto& [id, e] : Maps()->GetAmbient())
    ambient.push_back(id);
  EXPECT_EQ(music, (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(ambient, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(Maps()->GetAmbient().at(7).right, 7);
  EXPECT_EQ(Maps()->GetAmbient().at(8).name, "Sound/Fx/c");
  // Only "perload" entries are loaded.
  EXPECT_TRUE(Loaded("Sound/UI/a"));
  // Man/x comes in through its group entry. Sound/Fx is listed with the value "preload", which
  // does not match, so Fx/b stays unloaded.
  EXPECT_TRUE(Loaded("Sound/Man/x"));
  EXPECT_FALSE(Loaded("Sound/Fx/b"));
  EXPECT_FALSE(Loaded("Sound/UI/b"));
  // The next map load frees them.
  Maps()->Clear();
  EXPECT_FALSE(Loaded("Sound/UI/a"));
  EXPECT_FALSE(Loaded("Sound/Man/x"));
  EXPECT_TRUE(Maps()->GetPreloads().empty());
}

TEST_F(MapSound, FilesThatCannotBeReadLeaveTheTablesAlone) {
  WriteSoundFile("town.map", R"(<root><group name="bgm"><data name="Sound/Music/m1"/></group></root>)");
  LoadMap("town.map");
  std::string deep = "<root>";
  // The groups are never closed; such deep nesting must end in a failed read, not in an exhausted
  // stack.
  for (int i = 0; i < 100000; ++i)
    deep += "<group>";
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {
      {"deep.map", deep},
      {"text.map", "this is not XML at all"},
      {"cut.map", "<root><group name=\"bgm\"><data name=\"x\"/></gro"},
      {"decl.map", "<?xml version=\"1.0\"?>"},
      {"empty.map", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteSoundFile(c.file, c.text);
    EXPECT_FALSE(Maps()->ReadMapSound(Map(c.file), true));
    // The one track is still town.map's m1: a failed read must not empty or half fill the tables.
    EXPECT_EQ(Maps()->GetMusic().size(), 1u);
    EXPECT_TRUE(LogHas("Map sound file of " + Map(c.file))) << c.file;
  }
  // LoadMapSound is left out on purpose here, as it would write a default file and the read would
  // succeed.
  EXPECT_FALSE(Maps()->ReadMapSound(Map("missing.map"), true));
  EXPECT_TRUE(LogHas("Map sound file " + Map("missing.xml") + " cannot be read"));
  EXPECT_EQ(Maps()->GetMusic().size(), 1u);
}

} // namespace
