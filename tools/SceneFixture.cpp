/*
 * Writes a small game folder for the scene: tables, one map, pictures packed into containers,
 * sounds, magic and skill templates and the font setting. WriteSceneFixture drives it all;
 * TablesJson and TownDescription only return text that the table and map writers turn into files.
 * The parts find each other by number, so a table row, a picture and a template that belong
 * together take the same constant from Ids. Pictures and avatar action lines are gathered in
 * memory first and written once the last one has been added.
 */
#include "tools/SceneFixture.h"

#include <filesystem>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "GameBaseLib/Magic/MagicTemplateCL.h"
#include "GameBaseLib/Magic/SkillTemplateCL.h"
#include "GameBaseLib/Scene/RoleHurtImages.h"
#include "GameBaseLib/Terrain/TerrainMapRecords.h"
#include "Platform/Os/SystemPath.h"
#include "tools/CombatFixture.h"
#include "tools/CommandLine.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MagicTemplateWriter.h"
#include "tools/MapDescription.h"
#include "tools/MpkWriter.h"
#include "tools/PlayerSelfFixture.h"
#include "tools/ResContainerWriter.h"
#include "tools/SkillTemplateWriter.h"
#include "tools/SoundCommands.h"
#include "tools/TableCommands.h"

namespace GameTools {

namespace {

using Ids = SceneFixtureIds;

// Returns a picture of zero pixels with one rectangle filled in colour. Right and bottom are
// exclusive, and a negative value stands for the full width or height, so a call without a
// rectangle fills everything. The rectangle must lie within the picture, as the loop writes by
// index with no clipping. For example 512 x 512 with 240, 240, 272, 272 fills a 32 x 32 block in
// the middle.
Picture FixturePicture(int w, int h, uint32_t colour, int left = 0, int top = 0, int right = -1, int bottom = -1) {
  Picture p;
  p.width = uint16_t(w);
  p.height = uint16_t(h);
  p.argb.assign(size_t(w) * size_t(h), 0);
  right = right < 0 ? w : right;
  bottom = bottom < 0 ? h : bottom;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      p.argb[size_t(y) * size_t(w) + size_t(x)] = colour;
  return p;
}

// Returns one JSON object with a member per table, each an array of rows. The text is pasted
// together without escaping, so a name containing a quote or a backslash has to be written already
// escaped for JSON.
std::string TablesJson() {
  const std::string map = R"({"Id": 1, "KeyName": "town", "Logic": "town", "Name": "Town", "BackPic": )" +
                          std::to_string(Ids::kBackground) + "}";
  // This map sets no BackPic, and WriteSceneFixture writes a map file for town only, so void
  // exists just as a table row and as a target of jumps.
  const std::string voidMap = R"({"Id": 2, "KeyName": "void", "Logic": "void", "Name": "Void"})";
  // A Logic name that would leave the map folder.
  const std::string escapeMap = R"({"Id": 3, "KeyName": "escape", "Logic": "..\\map\\town", "Name": "Escape"})";
  // Both region tables, SafeRegion and AthleticsRegion, share this row shape, and each region made
  // here belongs to town.
  auto region = [](int l, int t, int w, int h) {
    return R"({"KeyName": "town", "left": )" + std::to_string(l) + R"(, "top": )" + std::to_string(t) +
           R"(, "width": )" + std::to_string(w) + R"(, "height": )" + std::to_string(h) + "}";
  };
  // The first row takes its area from the constants and shows an effect, the second shows none.
  // The rows also form a small graph: void has no direct jump to escape, so that route needs two
  // jumps, void to town and then town to escape.
  const std::string jumps = R"([{"from_map": "town", "from_left": )" + std::to_string(Ids::kJumpLeft) +
                            R"(, "from_top": )" + std::to_string(Ids::kJumpTop) + R"(, "from_width": )" +
                            std::to_string(Ids::kJumpWidth) + R"(, "from_height": )" +
                            std::to_string(Ids::kJumpHeight) +
                            R"(, "to_map": "void", "to_left": 5, "to_top": 5, "to_width": 1, "to_height": 1,)"
                            R"( "ShowEffect": 1},)"
                            R"({"from_map": "town", "from_left": 2, "from_top": 20, "from_width": 1,)"
                            R"( "from_height": 1, "to_map": "void", "to_left": 6, "to_top": 6, "to_width": 1,)"
                            R"( "to_height": 1, "ShowEffect": 0},)"
                            // Back from void, and on from town to escape: routes across maps.
                            R"({"from_map": "void", "from_left": 5, "from_top": 5, "from_width": 1,)"
                            R"( "from_height": 1, "to_map": "town", "to_left": 10, "to_top": 10, "to_width": 1,)"
                            R"( "to_height": 1, "ShowEffect": 1},)"
                            R"({"from_map": "town", "from_left": 3, "from_top": 25, "from_width": 1,)"
                            R"( "from_height": 1, "to_map": "escape", "to_left": 6, "to_top": 6, "to_width": 1,)"
                            R"( "to_height": 1, "ShowEffect": 0}])";
  // Built as an array of one row. The join at the end cuts off the outer brackets with substr(1,
  // size - 2) so that the boss row can follow in the same array; the npc and avatar texts are
  // handled alike. The text must therefore begin with [ and end with ] exactly, with no spaces or
  // line breaks around them.
  const std::string monster = R"([{"Id": 1, "Name": "Wolf", "KeyName": "wolf", "Type": 0, "Model": )" +
                              std::to_string(Ids::kMonsterBody) +
                              R"(, "MoveSpeed": 440, "BodySize": 100, "Direction": 8, "StandSound": "wolf_stand",)"
                              R"( "AttackSound": "wolf_attack", "DamageSound": "wolf_hurt", "DieSound": "wolf_die",)"
                              R"( "Dig": "0"}])";
  // Monster 2: a large unturning boss with a mark of its own.
  const std::string boss =
      R"({"Id": 2, "Name": "Boss", "KeyName": "boss", "Type": 2, "Model": )" + std::to_string(Ids::kMonsterBody) +
      R"(, "MoveSpeed": 300, "BodySize": 150, "Direction": 3, "CanTalk": 1, "StandSound": "stand",)"
      R"( "AttackSound": "0", "DamageSound": "hurt", "DieSound": "0", "Dig": "0"})";
  // The name's two lines are parted by a backslash and an n.
  const std::string npc = R"([{"Id": 1, "Name": "Elder\\nSage", "KeyName": "elder", "HasRandomAction": 1,)"
                          R"( "Model": )" +
                          std::to_string(Ids::kNpcBody) + "}]";
  // Npc row 2: a guard who never moves on its own.
  const std::string guard = R"({"Id": 2, "Name": "Guard", "KeyName": "guard", "PicId": )" +
                            std::to_string(Ids::kGuardMark) + R"(, "HasRandomAction": 0, "Model": )" +
                            std::to_string(Ids::kNpcBody) + "}";
  // Skill 25 the plain attack; 30 lays an effect; 40 casts without a
  // template; the monsters' skill plays its cast action twice (its template
  // is written below).
  const std::string skill =
      R"([{"Id": 25, "Name": "Strike", "ClientStiffCD": )" + std::to_string(Ids::kPlainAttackStiff) + R"(}, {"Id": )" +
      std::to_string(Ids::kEffectSkill) + R"(, "Name": "Glyph", "SkillId": )" + std::to_string(Ids::kEffectSkill) +
      R"(, "ProEffectID": )" + std::to_string(Ids::kItemMagic) + R"(}, {"Id": )" + std::to_string(Ids::kCastSkill) +
      R"(, "Name": "Cast", "SkillId": )" + std::to_string(Ids::kCastSkill) + R"(}, {"Id": )" +
      std::to_string(Ids::kChantSkill) + R"(, "Name": "Chant", "SkillId": )" + std::to_string(Ids::kChantSkill) +
      R"(}, {"Id": )" + std::to_string(Ids::kMonsterSkill) + R"(, "Name": "Gnaw", "SkillId": )" +
      std::to_string(Ids::kMonsterSkill) + "}, " + PlayerSelfSkillRows() + ", " + CombatSkillRows() + "]";
  // Disguises of monsters: a big toad that needs its name shown by the
  // settings, a faceless wisp named only under the mouse, a nameless shade.
  const std::string monsterLooks =
      R"({"ID": )" + std::to_string(Ids::kToadLook) +
      R"(, "AvatarType": 1, "ModelShow": 1, "ModelID": 0, "Name": "Toad", "NameShow": 1, "ModifyName": 1,)"
      R"( "HairShow": 1, "HairID": )" +
      std::to_string(Ids::kNpcBody) + R"(, "ShadowShow": 1, "ShadowID": 0, "WingShow": 0, "WingID": )" +
      std::to_string(Ids::kMoverPart) + R"(, "WeaponsShow": 1, "WeaponsID": )" + std::to_string(Ids::kPlayerBody) +
      R"(, "Bodysize": 150}, {"ID": )" + std::to_string(Ids::kWispLook) +
      R"(, "AvatarType": 0, "ModelShow": 0, "Name": "Wisp", "NameShow": 1, "ModifyName": 0, "Bodysize": 80},)"
      R"( {"ID": )" +
      std::to_string(Ids::kShadeLook) + R"(, "AvatarType": 1, "ModelShow": 1, "ModelID": )" +
      std::to_string(Ids::kNpcBody) + R"(, "Name": "Shade", "NameShow": 0, "ModifyName": 1, "Bodysize": 100})";
  // Items: one with its sounds, money, an effect item, two weapons, one
  // whose picture is missing and two mounts (the first of the special kind).
  auto item = [](uint16_t id, const char* name, int type, uint32_t icon, const std::string& more) {
    // The name serves as both Name and KeyName. `more` is pasted right before the closing brace,
    // so it must be empty or begin with a comma.
    return R"({"Id": )" + std::to_string(id) + R"(, "Name": ")" + name + R"(", "KeyName": ")" + name +
           R"(", "Type": )" + std::to_string(type) + R"(, "DropIcon": )" + std::to_string(icon) + more + "}";
  };
  // Sword and Club share type and icon and differ in their sounds: the sword names two, while the
  // club has an empty string for one and "0" for the other. The two mounts share SubType 14 and
  // are told apart by JuJuType, 1 against 0.
  const std::string items =
      "[" +
      item(Ids::kPlainItem, "Herb", 0, Ids::kItemIcon,
           R"(, "NaQiSound": "naqi", "FangXiaSound": "fangxia", "ShiYongSound": "shiyong", "DiaoLuoSound": "0",)"
           R"( "CutSound": "herbcut", "HitSound": "herbhit")") +
      ", " + item(Ids::kMoneyItem, "Gold", 0, Ids::kItemIcon, "") + ", " +
      item(Ids::kEffectItem, "Rune", 10, Ids::kItemIcon, "") + ", " +
      item(Ids::kSwordItem, "Sword", 1, Ids::kItemIcon, R"(, "CutSound": "cut", "HitSound": "hit")") + ", " +
      item(Ids::kClubItem, "Club", 1, Ids::kItemIcon, R"(, "CutSound": "", "HitSound": "0")") + ", " +
      item(Ids::kLostItem, "Lost", 0, Ids::kLostIcon, "") + ", " +
      item(Ids::kSpecialMount, "Steed", 1, Ids::kItemIcon, R"(, "SubType": 14, "JuJuType": 1)") + ", " +
      item(Ids::kPlainMount, "Horse", 1, Ids::kItemIcon, R"(, "SubType": 14, "JuJuType": 0)") + "]";
  auto buff = [](uint32_t id, const char* name, const std::string& more) {
    // As with the items, `more` must be empty or begin with a comma.
    return R"({"Id": )" + std::to_string(id) + R"(, "Name": ")" + name + R"(", "KeyName": ")" + name + "\"" + more +
           "}";
  };
  // Green is the row with effects, and the magic ids it names are backed by the templates that
  // WriteSceneFixture writes for kBuffMagic and kBuffEndMagic. Veil and Kept carry the same
  // attribute and value, so only their ids and names tell them apart in this table.
  const std::string buffs =
      "[" +
      buff(Ids::kGreenBuff, "Green",
           R"(, "ChangeColor": 1, "MagicEffect": )" + std::to_string(Ids::kBuffMagic) + R"(, "DisappearEffect": )" +
               std::to_string(Ids::kBuffEndMagic)) +
      ", " + buff(Ids::kGreyBuff, "Grey", R"(, "ChangeColor": 255)") + ", " +
      buff(Ids::kRedBuff, "Red", R"(, "ChangeColor": 2)") + ", " +
      buff(Ids::kPurpleBuff, "Purple", R"(, "ChangeColor": 4)") + ", " +
      buff(Ids::kRushBuff, "Rush", R"(, "Att1": 137, "AttValue1": 1)") + ", " +
      buff(Ids::kKnockBackBuff, "Push", R"(, "Att1": 138, "AttValue1": 1)") + ", " +
      buff(Ids::kBindBuff, "Bind",
           R"(, "Att1": 126, "AttValue1": -1, "Att2": 127, "AttValue2": -1, "Att3": 128, "AttValue3": -1,)"
           R"( "Att4": 130, "AttValue4": -1, "ImmShield": 1)") +
      ", " + buff(Ids::kTranslucentABuff, "Veil", R"(, "Att1": 149, "AttValue1": 1)") + ", " +
      buff(Ids::kTranslucentBBuff, "Mist", R"(, "Att1": 135, "AttValue1": 1)") + ", " +
      buff(Ids::kLookBuff, "Look", R"(, "Att1": 210, "AttValue1": 0)") + ", " +
      buff(Ids::kAvatarBuff, "Guise", R"(, "Avatar": )" + std::to_string(Ids::kAvatarBuffLook)) + ", " +
      buff(Ids::kKeptBuff, "Kept", R"(, "Att1": 149, "AttValue1": 1)") + "]";
  // The rows vary how the name is handled: Frog has NameShow and ModifyName both 1, Ghost 1 and 0,
  // Mask 0 and 1, and Shape has NameShow 0 and leaves ModifyName out. The outer brackets are cut
  // off in the join below, where the monsters' looks are added to the same array.
  const std::string avatars =
      R"([{"ID": 1, "AvatarType": 2, "ModelShow": 1, "ModelID": )" + std::to_string(Ids::kMonsterBody) +
      R"(, "Name": "Frog", "NameShow": 1, "ModifyName": 1, "ShadowShow": 1, "ShadowID": 0, "WingShow": 1,)"
      R"( "WingID": 0, "Bodysize": 150},)"
      R"( {"ID": 2, "AvatarType": 0, "ModelShow": 1, "ModelID": 0, "Name": "Ghost", "NameShow": 1, "ModifyName": 0,)"
      R"( "VIPShow": 1, "GuildShow": 1, "SpouseShow": 1, "MasterApprenticeShow": 1, "TitleShow": 1, "HairShow": 1,)"
      R"( "HairID": 77, "WeaponsShow": 1, "WeaponsID": 88, "Bodysize": 100},)"
      R"( {"ID": 3, "AvatarType": 1, "ModelShow": 1, "ModelID": 0, "Name": "Shape", "NameShow": 0, "Bodysize": 80},)"
      R"( {"ID": 4, "AvatarType": 0, "ModelShow": 1, "ModelID": 0, "Name": "Mask", "NameShow": 0, "ModifyName": 1,)"
      R"( "Bodysize": 100}])";
  // The two rows differ in HasShowName, so one title asks to be shown and the other does not.
  const std::string titles = R"([{"Id": 1, "Name": "Hero", "KeyName": "hero", "HasShowName": 1},)"
                             R"( {"Id": 2, "Name": "Quiet", "KeyName": "quiet", "HasShowName": 0}])";
  // The second safe region touches the blocked edge of the map.
  return "{\"Map\": [" + map + ", " + voidMap + ", " + escapeMap + "], \"Jump\": " + jumps + ", \"SafeRegion\": [" +
         region(Ids::kSafeLeft, Ids::kSafeTop, Ids::kSafeWidth, Ids::kSafeHeight) + ", " + region(0, 0, 2, 1) +
         "], \"AthleticsRegion\": [" + region(Ids::kArenaLeft, Ids::kArenaTop, Ids::kArenaWidth, Ids::kArenaHeight) +
         "], \"Monster\": [" + monster.substr(1, monster.size() - 2) + ", " + boss + "], \"Npc\": [" +
         npc.substr(1, npc.size() - 2) + ", " + guard + "], \"Skill\": " + skill + ", \"Avatar\": [" +
         avatars.substr(1, avatars.size() - 2) + ", " + monsterLooks + "], \"Item\": " + items +
         ", \"Buff\": " + buffs + ", \"Title\": " + titles + "}";
}

// Returns the town map as text, one statement a line: the size, a line for every cell, two
// effects, a mover and finally the cells that the player fixture adds.
std::string TownDescription() {
  std::string d = "size " + std::to_string(Ids::kMapWidth) + " " + std::to_string(Ids::kMapHeight) + "\n";
  for (int y = 0; y < Ids::kMapHeight; ++y)
    for (int x = 0; x < Ids::kMapWidth; ++x) {
      // The outermost ring of cells, one cell wide, is blocked like the wall.
      const bool edge = x == 0 || y == 0 || x == Ids::kMapWidth - 1 || y == Ids::kMapHeight - 1;
      const bool wall = x >= Ids::kWallLeft && x <= Ids::kWallRight && y >= Ids::kWallTop && y <= Ids::kWallBottom;
      d += "cell " + std::to_string(x) + " " + std::to_string(y) + " l1=" + std::to_string(Ids::kGround);
      // A cell gets at most one flags word, and the first match wins: edge or wall, then the fly
      // block, then the ground row. In that row the distance from kGroundX goes into the top four
      // bits, so the cell 3 to the right gets 3 << 28 = 805306368. The ninth cell gets 8 << 28,
      // which fits only because the difference is made unsigned before the shift.
      if (edge || wall)
        d += " flags=1";
      else if (x == Ids::kFlyBlockX && y == Ids::kFlyBlockY)
        d += " flags=2";
      else if (y == Ids::kGroundY && x >= Ids::kGroundX && x <= Ids::kGroundX + 8)
        d += " flags=" + std::to_string(uint32_t(x - Ids::kGroundX) << 28); // the ground sound kind
      // Apart from the blocking flag, wall cells carry the wall picture. The offset is the height
      // that WriteSceneFixture gives that picture, so the two must change together.
      if (wall)
        d += " obj=" + std::to_string(Ids::kWall) + " yoff=" + std::to_string(Ids::kWallHeight);
      d += "\n";
    }
  // Flags 3: drawn additively, and made an item of the terrain.
  d += "effect " + std::to_string(Ids::kEffectX) + " " + std::to_string(Ids::kEffectY) + " " +
       std::to_string(Ids::kEffect) + " 3 0\n";
  // Flags 1: drawn additively by the terrain itself.
  d += "effect " + std::to_string(Ids::kTerrainEffectX) + " " + std::to_string(Ids::kTerrainEffectY) + " " +
       std::to_string(Ids::kEffect) + " 1 0\n";
  // The mover has two points in the same row, kMoverY. Each is written as x, y and a third number,
  // which runs from 0 at the first point to kMoverLap at the second. Its pictures are those stored
  // for kMoverPart in WriteSceneFixture.
  d += "mover boat part=" + std::to_string(Ids::kMoverPart) + " stand-ms=100 move-ms=100 speed=1000" +
       " move=1000,0 stand=0,0 points=" + std::to_string(Ids::kMoverFromX) + "," + std::to_string(Ids::kMoverY) +
       ",0;" + std::to_string(Ids::kMoverToX) + "," + std::to_string(Ids::kMoverY) + "," +
       std::to_string(Ids::kMoverLap) + "\n";
  d += PlayerSelfMapCells();
  return d;
}

} // namespace

// Writes the whole folder or throws; files written before a failure stay where they are. Running
// it on an existing folder is allowed, since create_directories accepts folders that are already
// there.
void WriteSceneFixture(const std::string& systemFolder) {
  const std::filesystem::path root(systemFolder);
  std::filesystem::create_directories(root / "map");
  WriteTableFiles(TablesJson(), (root / "db").string(), "xml");
  // The writers differ in the form of path they are given: the map, container and template writers
  // get one converted by FromSystemPath, while WriteTableFiles and WriteAllBytes get the system's
  // own.
  WriteMapFile(TownDescription(), Os::FromSystemPath((root / "map" / "town.map").string()));

  std::map<uint32_t, std::vector<ImageRecordData>> packs;
  // Encodes the picture and files it under the pack its id belongs to. Nothing reaches the disk
  // yet; the map collects the records until the packs are built further down.
  const auto add = [&packs](uint32_t id, const Picture& p, uint8_t tiles) {
    packs[PackNumberOfImage(id)].push_back(MakeTiledImage(id, p, 21, tiles, BlockCompression::Deflate));
  };
  // A picture stored under many ids (every frame of a body) is encoded once.
  const auto addAgain = [&packs](uint32_t id, const ImageRecordData& made) {
    // Only the id differs between the copies, so the encoded bytes are reused. The pack is looked
    // up again for each id, because the ids of one body need not share a pack.
    ImageRecordData record = made;
    record.fields.id = id;
    packs[PackNumberOfImage(id)].push_back(std::move(record));
  };
  // The first ground layer covers two columns and four rows of cells.
  add(Ids::kGround, FixturePicture(128, 128, Ids::kGroundColour), 4);
  add(Ids::kWall, FixturePicture(64, Ids::kWallHeight, Ids::kWallColour), 4);
  add(Ids::kBorderMark, FixturePicture(32, 16, Ids::kMarkColour), 4);
  add(Ids::kEffect, FixturePicture(64, 32, Ids::kEffectColour), 4);
  // This id is the BackPic of the town row in TablesJson.
  add(Ids::kBackground, FixturePicture(256, 192, Ids::kBackgroundColour), 4);
  // Size and colour come from the player fixture's constants, so a change there reaches this
  // picture too.
  add(1070400000u,
      FixturePicture(PlayerSelfFixtureIds::kAimMarkWidth, PlayerSelfFixtureIds::kAimMarkHeight,
                     PlayerSelfFixtureIds::kAimMarkColour),
      4);
  // Collects one line per part and action alongside the pictures of that action. The frame count
  // in a line has to match the number of pictures stored per direction, which is why both are
  // produced in the same loops. The closing tag follows after the mover, and the file is written
  // after the containers.
  std::string actions = "<AvatarParts>\n";
  const std::pair<int32_t, uint32_t> bodies[] = {{Ids::kPlayerBody, Ids::kPlayerColour},
                                                 {Ids::kMonsterBody, Ids::kMonsterColour},
                                                 {Ids::kNpcBody, Ids::kNpcColour}};
  // A square picture whose 24 x 56 block stands on the centre, where the
  // avatar puts the foot point.
  for (const auto& [part, colour] : bodies) {
    // Only the player's picture size is configurable; the other bodies use 512 pixels a side.
    const bool player = part == Ids::kPlayerBody;
    const int side = player ? Ids::kPlayerPicture : 512;
    // Encoded with id 0 as a placeholder, which addAgain replaces in each copy. For a side of 512
    // the block covers x from 244 up to 268 and y from 200 up to 256, so its lower edge touches
    // the centre line and the figure stands on the foot point.
    const ImageRecordData body =
        MakeTiledImage(0, FixturePicture(side, side, colour, side / 2 - 12, side / 2 - 56, side / 2 + 12, side / 2), 21,
                       4, BlockCompression::Deflate);
    // The two action lists may differ in length and thus in type; wrapping both in a span gives
    // the conditional one type to return.
    const std::span<const std::pair<int, int>> bodyActions =
        player ? std::span<const std::pair<int, int>>(kScenePlayerActions)
               : std::span<const std::pair<int, int>>(kSceneBodyActions);
    for (const auto& [action, frames] : bodyActions) {
      // The part is written here as part * 10, while the picture ids below start from part *
      // 100000. The two scales must be kept as they are for both to mean the same part.
      actions += "<Part ID=\"" + std::to_string(part * 10) + "\" Action=\"" + std::to_string(action) +
                 "\" FrameNumber=\"" + std::to_string(frames) + "\"/>\n";
      // The picture id packs four values into decimal places: part * 100000 + action * 1000 +
      // direction * 100 + frame. Part 12, action 3, direction 5, frame 2 gives 1203502. Action and
      // frame must each stay below 100, or the id runs into that of another part or direction.
      for (uint32_t d = 0; d < 8; ++d)
        for (int f = 0; f < frames; ++f)
          addAgain(uint32_t(part) * 100000u + uint32_t(action) * 1000u + d * 100u + uint32_t(f), body);
    }
  }
  // The magic marks: one direction of kMarkFrames frames each.
  for (const auto& [ani, colour] :
       {std::pair{Ids::kJumpMarkAni, Ids::kJumpMarkColour}, std::pair{Ids::kBossMarkAni, Ids::kBossMarkColour},
        std::pair{Ids::kDigMarkAni, Ids::kDigMarkColour}})
    for (uint32_t f = 0; f < uint32_t(Ids::kMarkFrames); ++f)
      add(ani + f, FixturePicture(32, 32, colour), 4);
  // The plates: the HP bar in its dark frame, the VIP marks.
  add(Ids::kHpBar, FixturePicture(Ids::kHpBarWidth, Ids::kHpBarHeight, Ids::kHpBarColour), 4);
  // Two pixels larger than the bar in each direction, which leaves a rim of one pixel when the bar
  // is centred in it.
  add(Ids::kHpFrame, FixturePicture(Ids::kHpBarWidth + 2, Ids::kHpBarHeight + 2, 0xFF101010), 4);
  // The marks sit at offsets 1 and 2 from kVipMark; no picture is added at offset 0.
  add(Ids::kVipMark + 1, FixturePicture(8, 12, 0xFFF0C000), 4);
  add(Ids::kVipMark + 2, FixturePicture(8, 12, 0xFFF08000), 4);
  // A 32 x 32 block centred in the picture, again encoded once under the placeholder id.
  const ImageRecordData mover = MakeTiledImage(0, FixturePicture(512, 512, Ids::kMoverColour, 240, 240, 272, 272), 21,
                                               4, BlockCompression::Deflate);
  // Actions 0 and 1 have one frame each, so the frame place of the id stays 0 and the mover takes
  // 2 x 8 = 16 ids.
  for (int action = 0; action < 2; ++action) {
    actions += "<Part ID=\"" + std::to_string(Ids::kMoverPart * 10) + "\" Action=\"" + std::to_string(action) +
               "\" FrameNumber=\"1\"/>\n";
    for (uint32_t d = 0; d < 8; ++d)
      addAgain(uint32_t(Ids::kMoverPart) * 100000u + uint32_t(action) * 1000u + d * 100u, mover);
  }
  actions += "</AvatarParts>\n";

  // What roles show of themselves.
  for (int set = 0; set < RoleHurtImages::kDigitSets; ++set)
    for (uint32_t digit = 0; digit < 10; ++digit)
      add(RoleHurtImages::kDigitBase[set] + RoleHurtImages::kDigitStep * digit,
          FixturePicture(Ids::kDigitWidth, Ids::kDigitHeight, Ids::kDigitColour), 4);
  for (int single = 0; single < RoleHurtImages::kSingles; ++single) {
    // Relies on the order of kSingleIds: entries from kHint8 onwards are hints and get the hint
    // width and a height of 16, the ones before it are prefixes as tall as a digit.
    const bool hint = single >= RoleHurtImages::kHint8;
    add(RoleHurtImages::kSingleIds[single],
        FixturePicture(hint ? Ids::kHintWidth : Ids::kPrefixWidth, hint ? 16 : Ids::kDigitHeight, 0xFFFFA000), 4);
  }
  // The ring lies around the feet, the sign stands over the head.
  add(Ids::kRing, FixturePicture(512, 512, 0xFF00E0E0, 226, 246, 286, 266), 4);
  // With the foot point at the centre, 256, the ring above spans 60 x 20 pixels around it. The
  // sign ends at y 160, 40 pixels above the top of a 512 pixel body, whose block starts at y 200.
  add(Ids::kStallSign, FixturePicture(512, 512, 0xFFE08000, 241, 130, 271, 160), 4);
  add(Ids::kOpenBoard, FixturePicture(Ids::kBoardWidth, Ids::kBoardHeight, 0xFF806040), 4);
  add(Ids::kClosedBoard, FixturePicture(Ids::kBoardWidth, Ids::kBoardHeight, 0xFF404040), 4);
  // The three pieces of the bubble share one width and colour, so they line up when stacked; only
  // the middle strip has a height of its own.
  add(Ids::kBubbleBottom, FixturePicture(Ids::kBubbleWidth, Ids::kBubbleEndHeight, Ids::kBubbleColour), 4);
  add(Ids::kBubbleMiddle, FixturePicture(Ids::kBubbleWidth, Ids::kBubbleStripHeight, Ids::kBubbleColour), 4);
  add(Ids::kBubbleTop, FixturePicture(Ids::kBubbleWidth, Ids::kBubbleEndHeight, Ids::kBubbleColour), 4);
  add(Ids::kEmoticon, FixturePicture(Ids::kEmoticonSize, Ids::kEmoticonSize, 0xFFFFFF00), 4);
  // Five consecutive ids with the same picture, so a test can tell the piles apart by id but not
  // by looks.
  for (uint32_t pile = 0; pile < 5; ++pile)
    add(Ids::kMoneyPile + pile, FixturePicture(Ids::kMoneyPileWidth, Ids::kMoneyPileHeight, Ids::kMoneyColour), 4);
  add(Ids::kItemIcon, FixturePicture(Ids::kItemIconWidth, Ids::kItemIconHeight, Ids::kItemIconColour), 4);
  add(Ids::kMeasurePicture, FixturePicture(40, 20, 0xFF808080), 4);
  // Each animation holds kMarkFrames pictures under consecutive ids, the same count that the
  // templates below declare as m_FramePerDir. Changing one without the other would make a template
  // ask for pictures that were not stored.
  for (uint32_t ani : {Ids::kSparkleAni, Ids::kItemAni, Ids::kBuffAni, Ids::kBuffEndAni})
    for (uint32_t f = 0; f < uint32_t(Ids::kMarkFrames); ++f)
      add(ani + f, FixturePicture(32, 32, 0xFFFFFFFF), 4);

  // Has to come after the last add: packs are built from what was collected, in ascending order of
  // pack number, and a picture added later would not be written.
  std::vector<ContainerPack> built;
  for (const auto& [number, images] : packs) {
    MpkWriter pack(1);
    for (const ImageRecordData& image : images)
      pack.AddRecord(image.fields.id, EncodePackRecord(image.fields), pack.AddData(image.stored));
    built.push_back({number, pack.Build()});
  }
  const std::filesystem::path resources = root / "resource2";
  std::filesystem::create_directories(resources);
  // An empty result could also mean that there was nothing to write, but `built` holds at least
  // the ground picture's pack here, so it can only be a failure.
  if (WriteResourceFolder(Os::FromSystemPath(resources.string()), built).empty())
    throw std::runtime_error("cannot write the pictures into " + resources.string());
  WriteAllBytes((resources / "AvatarPartData.xml").string(), std::vector<uint8_t>(actions.begin(), actions.end()));

  // The default avatar speeds: attack frames of kAttackFrameTime, walking
  // steps of kWalkStep.
  std::string speeds = "<Root><ActionSpeed ID=\"0\"><Action>";
  // Actions 0 to 5 get a speed of 120, and action 6, the attack, gets kAttackFrameTime.
  for (int action = 0; action <= 6; ++action)
    speeds += "<A ActionIndex=\"" + std::to_string(action) + "\" ActionSpeed=\"" +
              std::to_string(action == 6 ? Ids::kAttackFrameTime : 120) + "\"/>";
  speeds += "</Action><Speed Walk=\"" + std::to_string(Ids::kWalkStep) + "\" Run=\"200\"/></ActionSpeed></Root>\n";
  // Creates Setting on the way to Magic. The speed file just below needs the first and the magic
  // templates need the second, so this must precede both.
  std::filesystem::create_directories(root / "Setting" / "Magic");
  WriteAllBytes((root / "Setting" / "ActionSpeed.xml").string(), std::vector<uint8_t>(speeds.begin(), speeds.end()));

  // The players' sounds: short tones, the footsteps with their ground
  // parameter.
  const std::filesystem::path sound = root / "sound";
  std::filesystem::create_directories(sound);
  // Takes the messages of the sound commands, whose text then goes into the exception if one of
  // them fails.
  std::ostringstream soundErrors;
  // The argument list of the last sound command: its name, the output file and then one entry per
  // sound, appended as each tone is written. The command runs after both loops, when every file it
  // names exists.
  std::vector<std::string> project = {"sound-project", (sound / "Sound.events.xml").string()};
  for (const char* cry : {"nan_shouji", "nv_shouji", "nan_siwang", "nv_siwang"}) {
    const std::string file = std::string(cry) + ".wav";
    if (RunSoundCommand({"tone", (sound / file).string(), "--hz", "330", "--ms", "300"}, soundErrors) != 0)
      throw std::runtime_error("cannot write a tone: " + soundErrors.str());
    // The entry names the file without its folder, for example
    // Character/nan_siwang=nan_siwang.wav,3d.
    project.push_back(std::string("Character/") + cry + "=" + file + ",3d");
  }
  for (const char* step : {"FootSteps_Walk", "FootSteps_Run", "FootSteps_Horse"}) {
    const std::string file = std::string(step) + ".wav";
    if (RunSoundCommand({"tone", (sound / file).string(), "--hz", "220", "--ms", "200"}, soundErrors) != 0)
      throw std::runtime_error("cannot write a tone: " + soundErrors.str());
    // Like the cries, with the FootStep parameter added.
    project.push_back(std::string("Character/") + step + "=" + file + ",3d,param=FootStep");
  }
  if (RunSoundCommand(project, soundErrors) != 0)
    throw std::runtime_error("cannot write the sound project: " + soundErrors.str());

  // The magic templates of the jump-point mark (drawn on the ground), of
  // the mark a Type 2 monster wears and of the mark over a corpse to dig
  // (both drawn among the roles).
  const std::string setting = Os::FromSystemPath((root / "Setting").string());
  // The || loads the enumeration file only when writing it succeeded. Paths built on `setting` are
  // joined with backslashes, unlike the std::filesystem paths used elsewhere in this function.
  if (!WriteMagicEnumHelp(setting + "\\MagicEnumHelp.xml") || !LoadMagicEnumHelp())
    throw std::runtime_error("cannot write the magic enumeration file into " + setting);
  // The monster's mark stays on it and follows it.
  // The sparkle and the Type 10 item's effect lie on the ground; the buffs'
  // effects stay on their role.
  for (const auto& [id, ani, sort, onRole] :
       {std::tuple{Ids::kJumpMagic, Ids::kJumpMarkAni, 7, false},
        std::tuple{Ids::kBossMagic, Ids::kBossMarkAni, 0, true},
        std::tuple{Ids::kSparkleMagic, Ids::kSparkleAni, 7, false},
        std::tuple{Ids::kItemMagic, Ids::kItemAni, 7, false}, std::tuple{Ids::kBuffMagic, Ids::kBuffAni, 0, true},
        std::tuple{Ids::kBuffEndMagic, Ids::kBuffEndAni, 0, true},
        std::tuple{Ids::kLevelUpMagic, Ids::kBuffAni, 0, true},
        std::tuple{Ids::kKeptBuffMagic, Ids::kSparkleAni, 7, false},
        std::tuple{Ids::kDigMagic, Ids::kDigMarkAni, 0, true}}) {
    // A new template for each row, so nothing set for one mark carries over to the next. Some rows
    // borrow pictures instead of having their own: kLevelUpMagic uses the buff animation and
    // kKeptBuffMagic the sparkle.
    CMagicTemplateCL tpl;
    std::string error;
    // Members are set by name with their values as text, so a misspelt name is reported by
    // SetMagicMember at run time and not by the compiler.
    std::vector<std::pair<std::string, std::string>> members{{"m_MagicID", std::to_string(id)},
                                                             {"m_MagicName", "mark" + std::to_string(id)},
                                                             {"m_AniID", std::to_string(ani)},
                                                             {"m_FramePerDir", std::to_string(Ids::kMarkFrames)},
                                                             {"m_AniSortType", std::to_string(sort)}};
    // The marks that stay on a role get four more members; the others keep whatever the new
    // template holds for them.
    if (onRole)
      members.insert(
          members.end(),
          {{"m_SourcePosition", "3"}, {"m_TargetPosition", "3"}, {"m_FollowType", "1"}, {"m_MoveType", "1"}});
    for (const auto& [name, value] : members)
      if (!SetMagicMember(tpl, name, value, &error))
        throw std::runtime_error("magic template " + std::to_string(id) + ": " + error);
    // Called once all members are set and before the template is written.
    tpl.BuildSubMagicList();
    if (!WriteMagicTemplate(tpl, setting + "\\Magic\\" + std::to_string(id) + ".xml"))
      throw std::runtime_error("cannot write magic template " + std::to_string(id));
  }
  std::filesystem::create_directories(root / "Setting" / "Skill");
  CSkillTemplateCL gnaw;
  std::string error;
  // The first pair spells out its type, from which the type of the remaining braced pairs is
  // deduced. The action is given as a plain number here, whereas the templates below give it by
  // its enumeration name.
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"m_nID", std::to_string(Ids::kMonsterSkill)},
                                    {"m_strName", "gnaw"},
                                    {"m_nUseSkillAction", std::to_string(Ids::kMonsterSkillAction)},
                                    {"m_nUseSkillActionCount", std::to_string(Ids::kMonsterSkillPlays)}})
    if (!SetSkillMember(gnaw, name, value, &error))
      throw std::runtime_error("skill template " + std::to_string(Ids::kMonsterSkill) + ": " + error);
  if (!WriteSkillTemplate(gnaw, setting + "\\Skill\\" + std::to_string(Ids::kMonsterSkill) + ".xml"))
    throw std::runtime_error("cannot write skill template " + std::to_string(Ids::kMonsterSkill));

  // The skill templates: the chant with its cast action, and buff 71's.
  for (const auto& [id, action, count] :
       {std::tuple{Ids::kChantSkill, Ids::kCastAction, 1}, std::tuple{Ids::kKeptBuffSkill, 0, 0}}) {
    CSkillTemplateCL tpl;
    std::string error;
    // Action 0 becomes SKILL_AVATARACTION_NONE, and another number is appended to the prefix, so 5
    // would give SKILL_AVATARACTION_5. The chant thus plays kCastAction once, and the kept buff's
    // skill has no action and a count of 0. Both start kSparkleMagic, whose template was written
    // above.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"m_nID", std::to_string(id)},
             {"m_strName", "skill" + std::to_string(id)},
             {"m_nStartMagic", std::to_string(Ids::kSparkleMagic)},
             {"m_nUseSkillAction",
              action == 0 ? std::string("SKILL_AVATARACTION_NONE") : "SKILL_AVATARACTION_" + std::to_string(action)},
             {"m_nUseSkillActionCount", std::to_string(count)}})
      if (!SetSkillMember(tpl, name, value, &error))
        throw std::runtime_error("skill template " + std::to_string(id) + ": " + error);
    // The folder already exists from the gnaw template, so this changes nothing.
    std::filesystem::create_directories(root / "Setting" / "Skill");
    if (!WriteSkillTemplate(tpl, setting + "\\Skill\\" + std::to_string(id) + ".xml"))
      throw std::runtime_error("cannot write skill template " + std::to_string(id));
  }

  // The labels' and bubbles' font and the NPCs' name font, drawn from a
  // font file (which also draws wide text): the face that stands in for
  // the game's own Chinese font file.
  std::filesystem::create_directories(root / "Font");
  // Two uses of one font file, at heights 12 and 18. The text is plain ASCII, so its bytes are
  // valid in the declared gb2312 encoding. Only the setting is written here; the font file it
  // names has to be supplied separately.
  const std::string fonts =
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<Root>\n"
      "<Font FontUseName=\"system\" FontName=\"SIMLI.TTF\" FontType=\"1\" FontHeight=\"12\"/>\n"
      "<Font FontUseName=\"SIMLI18\" FontName=\"SIMLI.TTF\" FontType=\"1\" FontHeight=\"18\"/>\n"
      "</Root>\n";
  WriteAllBytes((root / "Font" / "FontSetting.xml").string(), std::vector<uint8_t>(fonts.begin(), fonts.end()));
}

} // namespace GameTools
