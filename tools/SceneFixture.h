#pragma once
// The game folder the scene's tests and the `scene` command run on: tables,
// one map and flat-coloured pictures, written by the project's writers.
//
//   db\       Map rows "town", "void" (Logic is the key; "void" has no map
//             file) and "escape" (a Logic name leaving the folder), Jump rows
//             from town to void (the first shows its effect), from void to
//             town and from town (3, 25) to escape, two safe regions (one
//             on the blocked edge) and an athletics region on town, Monster
//             rows 1 (with its four state sounds "wolf_stand",
//             "wolf_attack", "wolf_hurt", "wolf_die") and 2 (a big unturning
//             boss of Type 2), Npc rows 1 (named "Elder\nSage", with a random
//             action) and 2 (a guard without one, with its own mark
//             picture), Skill row 25, Avatar rows of three monster
//             disguises; all ".xml"
//   map\      town.map: 40 x 30 cells blocked on the edge; a wall of objects
//             96 pixels high on columns 20-22, rows 10-12; a cell that only
//             blocks flight; one additive effect item, one additive effect
//             the terrain draws itself; one moving object going between two
//             way-points
//   Setting\  ActionSpeed.xml: the default entry's attack and walk times;
//             MagicEnumHelp.xml and Magic\ with the templates of the
//             jump-point mark, of a Type 2 monster's mark and of the mark
//             over a corpse to dig
//   resource2\  one pack of pictures (below) and AvatarPartData.xml, the
//             frame counts of the body parts
//
// The pictures are flat colours: the ground, the wall, the region mark, the
// effect item, the background, and the bodies of part 5001 (players), 5002
// (monster 1) and 5003 (NPC 1), a 24 x 56 block standing on the foot point
// in every frame, and the moving object's 5004.
#include <cstdint>
#include <string>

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
  // Avatar speeds and the plain attack.
  static constexpr int32_t kAttackFrameTime = 150, kWalkStep = 400, kPlainAttackStiff = 250;
  // Magic: the jump-point mark, the mark of a Type 2 monster and the mark
  // over a corpse to dig, with their pictures (one direction of kMarkFrames
  // frames, 32 x 32).
  static constexpr uint32_t kJumpMagic = 100000009, kBossMagic = 100000630;
  static constexpr uint32_t kJumpMarkAni = 3100000, kBossMarkAni = 3200000;
  static constexpr int32_t kMarkFrames = 4;
  static constexpr uint32_t kJumpMarkColour = 0xFF40C0C0, kBossMarkColour = 0xFFC040C0;
  static constexpr uint32_t kDigMagic = 100000720, kDigMarkAni = 3300000, kDigMarkColour = 0xFFE0E0E0;
  // The guard's quest mark picture (its row's PicId).
  static constexpr int32_t kGuardMark = 1043100000;
  // Monster disguises (Avatar rows): the toad (AvatarType 1: the monster's
  // own body at 150 %, hair 5003, weapon 5001, no shadow or wing; named
  // "Toad"), the wisp (AvatarType 0, no body, 80 %, the monster's name),
  // the shade (AvatarType 1, body 5003, no name line).
  static constexpr uint16_t kToadLook = 11, kWispLook = 12, kShadeLook = 13;
  // Frames of the body parts per action.
  static constexpr int32_t kStandFrames = 4, kDieFrames = 4, kAttackFrames = 3;
};

// Writes the folder (a system path; made when missing). std::runtime_error
// when a file cannot be written.
void WriteSceneFixture(const std::string& systemFolder);

} // namespace GameTools
