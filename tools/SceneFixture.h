#pragma once
// The game folder the scene's tests and the `scene` command run on: tables,
// one map and flat-coloured pictures, written by the project's writers.
//
//   db\       Map rows "town", "void" (Logic is the key; "void" has no map
//             file) and "escape" (a Logic name leaving the folder), Jump rows
//             from town to void (the first shows its effect), from void to
//             town and from town (3, 25) to escape, two safe regions (one
//             on the blocked edge) and an athletics region on town, Monster
//             rows 1 and 2 (a big unturning boss of Type 2), Npc row 1, Skill
//             row 25; all ".xml"
//   map\      town.map: 40 x 30 cells blocked on the edge; a wall of objects
//             96 pixels high on columns 20-22, rows 10-12; a cell that only
//             blocks flight; a row of cells of the ground sound kinds 0-8; one additive effect item, one additive effect
//             the terrain draws itself; one moving object going between two
//             way-points
//             Item rows of two mounts (one of the special kind), Avatar
//             rows of three disguises, Title rows of a shown and a hidden
//             title
//   Setting\  ActionSpeed.xml: the default entry's attack and walk times;
//             MagicEnumHelp.xml and Magic\ with the templates of the
//             jump-point mark and of a Type 2 monster's mark
//   Font\     FontSetting.xml: "system", a CJK face
//   sound\    Sound.events.xml with tones: the players' cries and
//             footsteps (these with the parameter "FootStep")
//   resource2\  one pack of pictures (below) and AvatarPartData.xml, the
//             frame counts of the body parts
//
// The pictures are flat colours: the ground, the wall, the region mark, the
// effect item, the background, and the bodies of part 5001 (players), 5002
// (monster 1) and 5003 (NPC 1), a 24 x 56 block standing on the foot point
// in every frame, and the moving object's 5004; the HP bar with its frame
// and the VIP marks of levels 1 and 2. The players' body pictures are
// kPlayerPicture square (their stand picture of direction 4 is the height
// the name plate stands on), the others 512.
#include <cstdint>
#include <string>
#include <utility>

namespace GameTools {

struct SceneFixtureIds {
  static constexpr uint32_t kGround = 100000001;
  static constexpr uint32_t kWall = 100000003;
  static constexpr uint32_t kEffect = 100000004;
  static constexpr uint32_t kBorderMark = 1071400000;
  static constexpr uint32_t kBackground = 9001;
  static constexpr int32_t kPlayerBody = 5001;
  static constexpr int32_t kMonsterBody = 5002;
  static constexpr int32_t kNpcBody = 5003;
  static constexpr int32_t kMoverPart = 5004;
  static constexpr uint32_t kGroundColour = 0xFF305030;
  static constexpr uint32_t kWallColour = 0xFF808080;
  static constexpr uint32_t kMarkColour = 0xFF202060;
  static constexpr uint32_t kEffectColour = 0xFF602000;
  static constexpr uint32_t kBackgroundColour = 0xFF101028;
  static constexpr uint32_t kPlayerColour = 0xFF2060E0;
  static constexpr uint32_t kMonsterColour = 0xFFE04020;
  static constexpr uint32_t kNpcColour = 0xFF20C040;
  static constexpr uint32_t kMoverColour = 0xFFC0C020;
  // The map.
  static constexpr int32_t kMapWidth = 40, kMapHeight = 30;
  static constexpr int32_t kWallLeft = 20, kWallRight = 22, kWallTop = 10, kWallBottom = 12;
  static constexpr int32_t kWallHeight = 96;
  static constexpr int32_t kEffectX = 352, kEffectY = 208;
  static constexpr int32_t kMoverFromX = 640, kMoverToX = 896, kMoverY = 232;
  static constexpr int32_t kMoverLap = 2000; // ms from the first way-point to the second
  // Regions (cells) and the jump with its effect.
  static constexpr int32_t kSafeLeft = 4, kSafeTop = 4, kSafeWidth = 3, kSafeHeight = 2;
  static constexpr int32_t kArenaLeft = 10, kArenaTop = 4, kArenaWidth = 3, kArenaHeight = 2;
  static constexpr int32_t kJumpLeft = 30, kJumpTop = 5, kJumpWidth = 2, kJumpHeight = 2;
  static constexpr int32_t kFlyBlockX = 25, kFlyBlockY = 15;              // a cell that blocks flight only
  static constexpr int32_t kTerrainEffectX = 1800, kTerrainEffectY = 300; // drawn by the terrain
  // Cells (kGroundX + k, kGroundY) carry ground sound kind k, 0 to 8.
  static constexpr int32_t kGroundX = 2, kGroundY = 24;
  // Avatar speeds and the plain attack.
  static constexpr int32_t kAttackFrameTime = 150, kWalkStep = 400, kPlainAttackStiff = 250;
  // Magic: the jump-point mark and the mark of a Type 2 monster, with their
  // pictures (one direction of kMarkFrames frames, 32 x 32).
  static constexpr uint32_t kJumpMagic = 100000009, kBossMagic = 100000630;
  static constexpr uint32_t kJumpMarkAni = 3100000, kBossMarkAni = 3200000;
  static constexpr int32_t kMarkFrames = 4;
  static constexpr uint32_t kJumpMarkColour = 0xFF40C0C0, kBossMarkColour = 0xFFC040C0;
  // Frames of the body parts per action.
  static constexpr int32_t kStandFrames = 4, kDieFrames = 4, kAttackFrames = 3;
  static constexpr int32_t kStepFrames = 12; // the players' walk and run
  static constexpr int32_t kPlayerPicture = 168;
  // Mounts (Item rows, used as mount looks): 5006 a special one (type 1,
  // sub-type 14, talisman type 1), 5007 a plain one.
  static constexpr int32_t kSpecialMount = 5006, kPlainMount = 5007;
  // Disguises (Avatar rows): 1 a big frog (monster body, own shadow and
  // wing, no hair or weapon, named "Frog", nothing but the name shown);
  // 2 a ghost of AvatarType 0 (own body, hair 77, weapon 88, everything
  // shown); 3 an unnamed AvatarType 1 shape at 80 % (no name line).
  static constexpr uint16_t kFrogAvatar = 1, kGhostAvatar = 2, kShapeAvatar = 3;
  // Titles: 1 "Hero" shown over the head, 2 "Quiet" not.
  static constexpr uint16_t kShownTitle = 1, kHiddenTitle = 2;
  // Plate pictures.
  static constexpr uint32_t kHpBar = 1900120000, kHpFrame = 1900120001;
  static constexpr int32_t kHpBarWidth = 48, kHpBarHeight = 6;
  static constexpr uint32_t kVipMark = 1903400038; // + level (1 and 2)
};

// Actions of the player body and of the other bodies, with their frames.
inline constexpr std::pair<int, int> kSceneBodyActions[] = {
    {0, SceneFixtureIds::kStandFrames}, {1, 4}, {2, 4}, {3, 2}, {4, SceneFixtureIds::kDieFrames},
    {6, SceneFixtureIds::kAttackFrames}};
inline constexpr std::pair<int, int> kScenePlayerActions[] = {{0, SceneFixtureIds::kStandFrames},
                                                              {1, SceneFixtureIds::kStepFrames},
                                                              {2, SceneFixtureIds::kStepFrames},
                                                              {3, 2},
                                                              {4, SceneFixtureIds::kDieFrames},
                                                              {6, SceneFixtureIds::kAttackFrames},
                                                              {8, SceneFixtureIds::kAttackFrames},
                                                              {20, 4},
                                                              {21, 8},
                                                              {22, 8},
                                                              {23, 2},
                                                              {24, 4}};

// Writes the folder (a system path; made when missing). std::runtime_error
// when a file cannot be written.
void WriteSceneFixture(const std::string& systemFolder);

} // namespace GameTools
