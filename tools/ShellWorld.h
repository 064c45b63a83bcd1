#pragma once
// The world that `gametool shell-folder --world` adds to the shell folder,
// for the world's suites and the demo's first steps in a map:
//   db\        Map "town" (its map file "town", its small picture), a relive region and a safe
//              region around the entry cell (the packs of the cells in view
//              are fetched on entry there),
//              Monster row 1 ("Wolf"), Npc row 1 ("Elder"), Item rows (a
//              potion, a sword, money and a bundle of potions, a template
//              the item issues unpack) and Skill row 25 (the plain attack);
//              the other tables stay empty
//   map\       town.map: 32 x 32 cells, the edge blocked, everything inside
//              open (around the entry cell (10, 12) too), one ground picture
//   resource2\ the body packs: the default male and female bodies the look
//              conversion gives unknown items (8100, 8150), the wolf's
//              (5002) and the elder's (5003), standing and walking in eight
//              directions (the wolf also hurt and falling); AvatarPartData.xml
//              with their frame counts
//   Cursor\   every file of the game's cursor table (ShellWorldCursors.h)
//   Setting\   GameBasicSetting.xml with the switch of hit numbers on
//   resource2\ also the numbers that rise over a hit role, in the game
//              windows' pack (ShellWorldHurt.h; written by the shell
//              folder's writer)
#include <cstdint>
#include <string>

namespace GameTools {

struct ShellWorldIds {
  static constexpr int32_t kMapWidth = 32, kMapHeight = 32;
  static constexpr int32_t kEntryX = 10, kEntryY = 12;
  static constexpr int32_t kReliveLeft = 8, kReliveTop = 10, kReliveWidth = 6, kReliveHeight = 5;
  static constexpr int32_t kSafeLeft = 4, kSafeTop = 6, kSafeWidth = 13, kSafeHeight = 13;
  static constexpr uint32_t kGround = 100000001;
  // The town's small picture for the mini map: 8 pixels a cell each way.
  static constexpr uint32_t kMiniMap = 100000003;
  static constexpr uint32_t kMiniMapColour = 0xFF806040;
  static constexpr int32_t kMaleBody = 8100, kFemaleBody = 8150, kWolfBody = 5002, kElderBody = 5003;
  static constexpr uint16_t kPotion = 1, kSword = 2, kPotionBundle = 3, kMoney = 65531;
  static constexpr uint16_t kWolf = 1, kElder = 1;
  static constexpr int32_t kPlainAttack = 25;
  // The colour of every hit number's picture: nothing else in the world
  // has it.
  static constexpr uint32_t kHurtColour = 0xFFFF00FF;
};

// Writes the world into the shell folder (a system path); the avatar part
// list goes to `avatarPartFile` (a system path). With `mapPackFolder` (a
// system path) the map's ground pack goes there as "<pack>.mpk" (six digits
// at least), as a resource server holds it, instead of into resource2\.
// std::runtime_error when a file cannot be written.
void WriteShellWorld(const std::string& systemFolder, const std::string& avatarPartFile,
                     const std::string& mapPackFolder = {});

} // namespace GameTools
