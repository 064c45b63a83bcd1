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
//             picture), Skill rows 25, 30, 40, 53 (the monsters' skill) and
//             41 (the players' chant), Avatar rows of three monster
//             disguises; all ".xml"
//   map\      town.map: 40 x 30 cells blocked on the edge; a wall of objects
//             96 pixels high on columns 20-22, rows 10-12; a cell that only
//             blocks flight; a row of cells of the ground sound kinds 0-8;
//             one additive effect item, one additive effect the terrain
//             draws itself; one moving object going between two
//             way-points
//             Item rows of two mounts (one of the special kind), Avatar
//             rows of three disguises, Title rows of a shown and a hidden
//             title
//   Setting\  ActionSpeed.xml: the default entry's attack and walk times;
//             MagicEnumHelp.xml and Magic\ with the templates of the
//             jump-point mark, of a Type 2 monster's mark and of the mark
//             over a corpse to dig, of buff 71's effect; Skill\ with the
//             monsters' skill, the players' chant and buff 71's skill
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
//
// What roles show of themselves: Item rows 1 (plain, with its sounds),
// 65531 (money), 2 (Type 10, the effect of Skill row 30), 3 and 4
// (weapons: with and without sounds) and 5 (a picture that is missing);
// Buff rows for tints, grey, rush, knock-back, blocked abilities with a
// shield, the two translucent kinds, two appearances and buff 71; the
// pictures of the hurt digits and hints, the target ring, the stall sign
// and boards, the bubble pieces, an emoticon, the money piles, the ground
// items' picture and the one that measures missing ones; the effects of
// the sparkle, the Type 10 item and the buffs; and Font\FontSetting.xml
// whose "system" font (and "SIMLI18", the NPCs' names) is the face standing
// in for the game's Chinese font file.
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
  // Magic: the jump-point mark, the mark of a Type 2 monster and the mark
  // over a corpse to dig, with their pictures (one direction of kMarkFrames
  // frames, 32 x 32).
  static constexpr uint32_t kJumpMagic = 100000009, kBossMagic = 100000630;
  static constexpr uint32_t kJumpMarkAni = 3100000, kBossMarkAni = 3200000;
  static constexpr int32_t kMarkFrames = 4;
  static constexpr uint32_t kJumpMarkColour = 0xFF40C0C0, kBossMarkColour = 0xFFC040C0;
  static constexpr uint32_t kDigMagic = 100000720, kDigMarkAni = 3700000, kDigMarkColour = 0xFFE0E0E0;
  // Skill row and template of the monsters' skill: the attack action,
  // played twice.
  static constexpr int32_t kMonsterSkill = 53, kMonsterSkillAction = 6, kMonsterSkillPlays = 2;
  // The guard's quest mark picture (its row's PicId).
  static constexpr int32_t kGuardMark = 1043100000;
  // Monster disguises (Avatar rows): the toad (AvatarType 1: the monster's
  // own body at 150 %, hair 5003, weapon 5001, no shadow or wing; named
  // "Toad"), the wisp (AvatarType 0, no body, 80 %, the monster's name),
  // the shade (AvatarType 1, body 5003, no name line).
  static constexpr uint16_t kToadLook = 11, kWispLook = 12, kShadeLook = 13;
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
  // shown); 3 an unnamed AvatarType 1 shape at 80 % (no name line); 4 a
  // mask of AvatarType 0 named "Mask" (ModifyName, NameShow clear, no other
  // line shown).
  static constexpr uint16_t kFrogAvatar = 1, kGhostAvatar = 2, kShapeAvatar = 3, kMaskAvatar = 4;
  // Titles: 1 "Hero" shown over the head, 2 "Quiet" not.
  static constexpr uint16_t kShownTitle = 1, kHiddenTitle = 2;
  // Plate pictures.
  static constexpr uint32_t kHpBar = 1900120000, kHpFrame = 1900120001;
  static constexpr uint32_t kHpBarColour = 0xFFE02020;
  static constexpr int32_t kHpBarWidth = 48, kHpBarHeight = 6;
  static constexpr uint32_t kVipMark = 1903400038; // + level (1 and 2)

  // Ground items.
  static constexpr uint16_t kPlainItem = 1, kEffectItem = 2, kSwordItem = 3, kClubItem = 4, kLostItem = 5;
  static constexpr uint16_t kMoneyItem = 65531;
  static constexpr uint32_t kItemIcon = 1990200001;       // 32 x 24
  static constexpr uint32_t kLostIcon = 1990200099;       // not in the pack
  static constexpr uint32_t kMeasurePicture = 1990299999; // 40 x 20
  static constexpr uint32_t kMoneyPile = 1990265531;      // to 1990265535, 24 x 16
  static constexpr int32_t kMoneyPileWidth = 24, kMoneyPileHeight = 16;
  static constexpr int32_t kItemIconWidth = 32, kItemIconHeight = 24;
  static constexpr uint32_t kItemIconColour = 0xFFE0C020, kMoneyColour = 0xFFF0D000;
  static constexpr int32_t kEffectSkill = 30; // ProEffectID kItemMagic
  static constexpr int32_t kCastSkill = 40;   // SkillId 40, no template in the folder
  // Skill row 41 and its template: the players' cast action 9 (kCastFrames
  // frames) played once, the sparkle at the target.
  static constexpr int32_t kChantSkill = 41, kCastAction = 9, kCastFrames = 6;
  // The effects of buff 71: the local player's magic, and the skill template
  // other players release (the sparkle at its target).
  static constexpr uint32_t kKeptBuffMagic = 100000162;
  static constexpr int32_t kKeptBuffSkill = 10045;
  // Effects: the sparkle, the Type 10 item's, a buff's and its end's.
  static constexpr uint32_t kSparkleMagic = 100000520, kItemMagic = 100000802;
  static constexpr uint32_t kBuffMagic = 100000801, kBuffEndMagic = 100000803;
  // The effect a player levelling up wears.
  static constexpr uint32_t kLevelUpMagic = 100000430;
  static constexpr uint32_t kSparkleAni = 3300000, kItemAni = 3400000, kBuffAni = 3500000, kBuffEndAni = 3600000;
  // Buffs.
  static constexpr uint32_t kGreenBuff = 1, kGreyBuff = 2, kRedBuff = 3, kPurpleBuff = 4, kRushBuff = 5,
                            kKnockBackBuff = 6, kBindBuff = 7, kTranslucentABuff = 8, kTranslucentBBuff = 9,
                            kLookBuff = 10, kAvatarBuff = 11, kKeptBuff = 71;
  static constexpr uint16_t kAvatarBuffLook = 77;
  // The numbers over a hit: each set's digits are 10 x 14, the prefixes
  // 12 x 14, the hints 40 x 16.
  static constexpr int32_t kDigitWidth = 10, kDigitHeight = 14, kPrefixWidth = 12, kHintWidth = 40;
  static constexpr uint32_t kDigitColour = 0xFFFF4040;
  // The ring and the sign (512 x 512, a block around the middle), the
  // boards (120 x 40), the bubble (80 wide: bottom 10, strip 9, top 10
  // high) and the emoticon (20 x 20).
  static constexpr uint32_t kRing = 1071800000, kStallSign = 1902000060;
  static constexpr uint32_t kOpenBoard = 1902000045, kClosedBoard = 1902000049;
  static constexpr int32_t kBoardWidth = 120, kBoardHeight = 40;
  static constexpr uint32_t kBubbleBottom = 1900190009, kBubbleMiddle = 1900190010, kBubbleTop = 1900190011;
  static constexpr int32_t kBubbleWidth = 80, kBubbleEndHeight = 10, kBubbleStripHeight = 9;
  static constexpr uint32_t kBubbleColour = 0xFF3050A0;
  static constexpr uint32_t kEmoticon = 1990300001;
  static constexpr int32_t kEmoticonSize = 20;
  // The players' reference picture: the body standing, facing down.
  static constexpr uint32_t kPlayerReference = uint32_t(kPlayerBody) * 100000u + 400u;
};

// Actions of the player body and of the other bodies, with their frames.
// Both have the battle stand (5), the skill waits (7, 8 and 10) and the
// players' step and mounted actions besides.
inline constexpr std::pair<int, int> kSceneBodyActions[] = {
    {0, SceneFixtureIds::kStandFrames},  {1, 4}, {2, 4}, {3, 2}, {4, SceneFixtureIds::kDieFrames}, {5, 2},
    {6, SceneFixtureIds::kAttackFrames}, {7, 2}, {8, 2}, {10, 2}};
inline constexpr std::pair<int, int> kScenePlayerActions[] = {
    {0, SceneFixtureIds::kStandFrames},
    {1, SceneFixtureIds::kStepFrames},
    {2, SceneFixtureIds::kStepFrames},
    {3, 2},
    {4, SceneFixtureIds::kDieFrames},
    {5, 2},
    {6, SceneFixtureIds::kAttackFrames},
    {7, 2},
    {8, SceneFixtureIds::kAttackFrames},
    {SceneFixtureIds::kCastAction, SceneFixtureIds::kCastFrames},
    {10, 2},
    {20, 4},
    {21, 8},
    {22, 8},
    {23, 2},
    {24, 4}};

// Writes the folder (a system path; made when missing). std::runtime_error
// when a file cannot be written.
void WriteSceneFixture(const std::string& systemFolder);

} // namespace GameTools
