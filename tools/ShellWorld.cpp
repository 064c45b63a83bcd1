/*
 * Builds a small test world on disk: data tables, a map, flat-coloured pictures and the body
 * images with their frame list. WriteShellWorld drives it; the helpers before it only make data in
 * memory (JSON, a map description, a body picture), which it hands to the writers. The ids come
 * from ShellWorldIds, so table rows, map cells and packed images name the same things. Pictures
 * are first gathered by pack number and each pack is built once afterwards, so a new picture must
 * be added before the packs are built.
 */
#include "tools/ShellWorld.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "GameBaseLib/Terrain/TerrainMapRecords.h"
#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MapDescription.h"
#include "tools/MpkWriter.h"
#include "tools/PackRecordWriter.h"
#include "tools/ResContainerWriter.h"
#include "tools/ShellWorldCursors.h"
#include "tools/ShellWorldHurt.h"
#include "tools/TableCommands.h"

namespace GameTools {

namespace {

using WorldIds = ShellWorldIds;

// A w x h picture, clear but for a block of the colour standing on the
// centre (where the avatar puts the foot point).
Picture WorldBody(int side, uint32_t colour) {
  Picture p;
  p.width = p.height = uint16_t(side);
  p.argb.assign(size_t(side) * size_t(side), 0);
  // For side 168 the block covers rows 28 to 83 and columns 72 to 95, so its lower edge rests on
  // the centre. The side must be at least 112, or the first row would be negative and the index
  // would wrap.
  for (int y = side / 2 - 56; y < side / 2; ++y)
    for (int x = side / 2 - 12; x < side / 2 + 12; ++x)
      p.argb[size_t(y) * size_t(side) + size_t(x)] = colour;
  return p;
}

// One JSON object in pieces: the map part opens the brace and the return closes it, so a new group
// needs its own ", " in that last expression.
std::string WorldTablesJson() {
  const auto n = [](int64_t v) { return std::to_string(v); };
  const std::string map = R"({"Map": [{"Id": 1, "KeyName": "town", "Logic": "town", "Name": "Town", "MiniMap": )" +
                          std::to_string(WorldIds::kMiniMap) + "}]";
  // The relive cells are x 8 to 13 and y 10 to 14, the safe ones x 4 to 16 and y 6 to 18; the
  // entry cell (10, 12) lies in both and must stay there if either is moved.
  const std::string relive = R"("ReliveRegion": [{"KeyName": "town", "left": )" + n(WorldIds::kReliveLeft) +
                             R"(, "top": )" + n(WorldIds::kReliveTop) + R"(, "width": )" + n(WorldIds::kReliveWidth) +
                             R"(, "height": )" + n(WorldIds::kReliveHeight) + "}]";
  const std::string safe = R"("SafeRegion": [{"KeyName": "town", "left": )" + n(WorldIds::kSafeLeft) + R"(, "top": )" +
                           n(WorldIds::kSafeTop) + R"(, "width": )" + n(WorldIds::kSafeWidth) + R"(, "height": )" +
                           n(WorldIds::kSafeHeight) + "}]";
  const std::string monster = R"("Monster": [{"Id": 1, "Name": "Wolf", "KeyName": "wolf", "Type": 0, "Model": )" +
                              n(WorldIds::kWolfBody) + R"(, "MoveSpeed": 440, "BodySize": 100, "Direction": 8}])";
  const std::string npc =
      R"("Npc": [{"Id": 1, "Name": "Elder", "KeyName": "elder", "Model": )" + n(WorldIds::kElderBody) + "}]";
  // The bundle (3) names the potion (1) through BundleDstId; both use kPotion, so the link holds
  // if the id changes.
  const std::string items =
      R"("Item": [{"Id": )" + n(WorldIds::kPotion) + R"(, "Name": "Potion", "KeyName": "potion", "Type": 0},)" +
      R"( {"Id": )" + n(WorldIds::kSword) + R"(, "Name": "Sword", "KeyName": "sword", "Type": 1},)" + R"( {"Id": )" +
      n(WorldIds::kPotionBundle) +
      R"(, "Name": "Potions", "KeyName": "potions", "Type": 0, "Bundle": 1, "BundleDstId": )" + n(WorldIds::kPotion) +
      R"(},)" + R"( {"Id": )" + n(WorldIds::kMoney) + R"(, "Name": "Gold", "KeyName": "gold", "Type": 0}])";
  const std::string skill = R"("Skill": [{"Id": )" + n(WorldIds::kPlainAttack) + R"(, "Name": "Strike"}])";
  // Five timed buffs the portrait shows, in the buff icon's own picture.
  std::string buffs = R"("Buff": [)";
  // The separator goes before ids 2 to 5 only, which leaves no stray comma in the array.
  for (int id = 1; id <= 5; ++id)
    buffs += (id > 1 ? ", " : "") + std::string(R"({"Id": )") + n(id) + R"(, "KeyName": "buff)" + n(id) +
             R"(", "Icon": 1991000788, "TimeLimit": 1, "Stack": 3, "ClientShow": 1})";
  buffs += "]";
  // The region tables share one file: every group is written, empty or not.
  const std::string otherRegions = R"("StallRegion": [], "AthleticsRegion": [], "RedNameRegion": [], "BornRegion": [])";
  return map + ", " + relive + ", " + safe + ", " + otherRegions + ", " + monster + ", " + npc + ", " + items + ", " +
         skill + ", " + buffs + "}";
}

// One line for the size, then one per cell, row by row. Cells on the border get flags=1, which
// blocks them: 124 of the 1024 in a 32 x 32 map.
std::string WorldMapDescription() {
  std::string d = "size " + std::to_string(WorldIds::kMapWidth) + " " + std::to_string(WorldIds::kMapHeight) + "\n";
  for (int y = 0; y < WorldIds::kMapHeight; ++y)
    for (int x = 0; x < WorldIds::kMapWidth; ++x) {
      const bool edge = x == 0 || y == 0 || x == WorldIds::kMapWidth - 1 || y == WorldIds::kMapHeight - 1;
      d += "cell " + std::to_string(x) + " " + std::to_string(y) + " l1=" + std::to_string(WorldIds::kGround) +
           (edge ? " flags=1\n" : "\n");
    }
  return d;
}

} // namespace

// Nothing is rolled back: when a write throws, the files written before it stay in the folder.
void WriteShellWorld(const std::string& systemFolder, const std::string& avatarPartFile,
                     const std::string& mapPackFolder) {
  namespace fs = std::filesystem;
  const fs::path root(systemFolder);
  fs::create_directories(root / "map");
  WriteTableFiles(WorldTablesJson(), (root / "db").string(), "xml");
  WriteMapFile(WorldMapDescription(), Os::FromSystemPath((root / "map" / "town.map").string()));
  WriteShellWorldHurtSwitch(systemFolder);

  std::map<uint32_t, std::vector<ImageRecordData>> packs;
  const auto add = [&packs](uint32_t id, const Picture& p) {
    // The pack's list is made on its first picture. Pictures of one pack keep the order they were
    // added in, and the map keeps the packs in ascending number.
    packs[PackNumberOfImage(id)].push_back(MakeTiledImage(id, p, 21, 4, BlockCompression::Deflate));
  };
  Picture ground;
  ground.width = ground.height = 128;
  ground.argb.assign(128 * 128, 0xFF305030);
  add(WorldIds::kGround, ground);
  Picture small;
  // Eight pixels a cell, so 32 x 32 cells give 256 x 256 pixels.
  small.width = uint16_t(WorldIds::kMapWidth * 8);
  small.height = uint16_t(WorldIds::kMapHeight * 8);
  small.argb.assign(size_t(small.width) * small.height, WorldIds::kMiniMapColour);
  add(WorldIds::kMiniMap, small);
  // Standing (4 frames) and walking (6) in every direction.
  const std::pair<int, int> actions[] = {{0, 4}, {1, 6}};
  const std::pair<int32_t, uint32_t> bodies[] = {{WorldIds::kMaleBody, 0xFF2060E0},
                                                 {WorldIds::kFemaleBody, 0xFFE060A0},
                                                 {WorldIds::kWolfBody, 0xFFE04020},
                                                 {WorldIds::kElderBody, 0xFF20C040}};
  std::string parts = "<AvatarParts>\n";
  for (const auto& [part, colour] : bodies) {
    // Every frame shows the same picture: encoded once, stored under each id.
    const ImageRecordData body = MakeTiledImage(0, WorldBody(168, colour), 21, 4, BlockCompression::Deflate);
    // A copy for each body, because the wolf alone also gets the hurt and fall actions, (3, 3) and
    // (4, 4).
    std::vector<std::pair<int, int>> bodyActions(std::begin(actions), std::end(actions));
    if (part == WorldIds::kWolfBody)
      for (const auto& fight : ShellWorldMonsterFightActions())
        bodyActions.push_back(fight);
    for (const auto& [action, frames] : bodyActions) {
      // The frame count written here also bounds the loop below, so the list and the packed images
      // cannot disagree. It counts the frames of one direction.
      parts += "<Part ID=\"" + std::to_string(part * 10) + "\" Action=\"" + std::to_string(action) +
               "\" FrameNumber=\"" + std::to_string(frames) + "\"/>\n";
      for (uint32_t d = 0; d < 8; ++d)
        for (int f = 0; f < frames; ++f) {
          // Part, action, direction and frame each take their own decimal digits: the wolf (5002),
          // action 3, direction 2, frame 1 gives 500203201. Frames must stay below 100 and actions
          // below 100, or ids would run into each other.
          const uint32_t id = uint32_t(part) * 100000u + uint32_t(action) * 1000u + d * 100u + uint32_t(f);
          ImageRecordData record = body;
          // The picture was encoded with id 0; the real id must be set before the record is filed,
          // since the pack entry is keyed by it later.
          record.fields.id = id;
          packs[PackNumberOfImage(id)].push_back(std::move(record));
        }
    }
  }
  parts += "</AvatarParts>\n";
  std::vector<ContainerPack> built;
  const uint32_t groundPack = PackNumberOfImage(WorldIds::kGround);
  for (const auto& [number, images] : packs) {
    MpkWriter pack(1);
    for (const ImageRecordData& image : images)
      pack.AddRecord(image.fields.id, EncodePackRecord(image.fields), pack.AddData(image.stored));
    // The whole pack is diverted, with any other picture that shares the ground's pack number, and
    // the continue keeps it out of resource2. The file name gets one leading zero below 100000:
    // 12345 becomes 012345.mpk.
    if (number == groundPack && !mapPackFolder.empty()) {
      fs::create_directories(mapPackFolder);
      WriteAllBytes(
          (fs::path(mapPackFolder) / ((number < 100000 ? "0" : "") + std::to_string(number) + ".mpk")).string(),
          pack.Build());
      continue;
    }
    built.push_back({number, pack.Build()});
  }
  const fs::path resources = root / "resource2";
  fs::create_directories(resources);
  // An empty result is taken as failure and turned into the exception callers expect.
  if (WriteResourceFolder(Os::FromSystemPath(resources.string()), built).empty())
    throw std::runtime_error("cannot write the body packs into " + resources.string());
  fs::create_directories(fs::path(avatarPartFile).parent_path());
  WriteAllBytes(avatarPartFile, std::vector<uint8_t>(parts.begin(), parts.end()));
  WriteShellWorldCursors(systemFolder);
}

} // namespace GameTools
