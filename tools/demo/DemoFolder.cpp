#include "tools/demo/DemoFolder.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "Game/GUI/Login/HairPalette.h"
#include "GameBaseLib/Magic/MagicTemplateCL.h"
#include "GameBaseLib/Magic/SkillTemplateCL.h"
#include "GameBaseLib/Scene/RoleHurtImages.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Sound/PcmFile.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/AniCursorWriter.h"
#include "tools/CommandLine.h"
#include "tools/GameWindowLayouts.h"
#include "tools/GuiImagesWriter.h"
#include "tools/LookupFiles.h"
#include "tools/MagicTemplateWriter.h"
#include "tools/MapDescription.h"
#include "tools/QuestFileWriter.h"
#include "tools/SceneFixture.h"
#include "tools/ShellFolder.h"
#include "tools/ShellWorldCursors.h"
#include "tools/SkillTemplateWriter.h"
#include "tools/SoundCommands.h"
#include "tools/TableCommands.h"
#include "tools/demo/DemoCaptions.h"
#include "tools/demo/DemoFolderStamp.h"
#include "tools/demo/DemoPictograms.h"
#include "tools/demo/DemoPictures.h"
#include "tools/webboxskin/WebBoxSkinWriter.h"

namespace Demo {

namespace {

namespace fs = std::filesystem;
using Ids = DemoFolderIds;
using GameTools::GuiImage;

constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n";
constexpr double kSoundPi = 3.14159265358979323846;

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  GameTools::WriteAllBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

// UTF-8 text in a GB2312 XML attribute or element, with the XML escapes.
std::string XmlText(const std::string& utf8) {
  std::string out;
  for (const char c : Os::GbkFromUtf8(utf8)) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// ---- tables ----------------------------------------------------------------

// The levels of the role table, and the experience each needs per level
// (the last one needs none).
constexpr int32_t kRoleLevels = 20;
constexpr int32_t kExpPerLevel = 20;
// The attributes a refine medal's level adds (the role's physical attack
// and defence, upper bounds).
constexpr int32_t kRefineAttackAttribute = 10;
constexpr int32_t kRefineDefenceAttribute = 6;

std::string TablesJson(const DemoWorld& w) {
  Json::Value t(Json::objectValue);
  // The region tables share one file: each group is written, empty or not.
  for (const char* region : {"SafeRegion", "StallRegion", "AthleticsRegion", "RedNameRegion", "BornRegion"})
    t[region] = Json::Value(Json::arrayValue);
  for (const DemoMap& m : w.maps) {
    Json::Value row;
    row["Id"] = m.id;
    row["KeyName"] = m.key;
    row["Logic"] = m.key;
    row["Name"] = m.name;
    row["MiniMap"] = Ids::kMiniMap + m.id;
    t["Map"].append(row);
    // The world map's icon of the place (no help page: the demo serves none).
    Json::Value icon;
    icon["Id"] = m.id;
    icon["KeyName"] = m.key;
    icon["Icon"] = Ids::kWorldIcon;
    icon["BtnName"] = m.name;
    icon["PosX"] = 80 + 120 * (int(t["WorldIcon"].size()) % 4);
    icon["PosY"] = 90 + 120 * (int(t["WorldIcon"].size()) / 4);
    t["WorldIcon"].append(icon);
    // Roles that die come back around the spawn.
    Json::Value relive;
    relive["KeyName"] = m.key;
    relive["left"] = std::max(0, m.spawn.x - 2);
    relive["top"] = std::max(0, m.spawn.y - 1);
    relive["width"] = 5;
    relive["height"] = 3;
    t["ReliveRegion"].append(relive);
    // The big map's label of the way east: at the east end of the road
    // through the spawn, a row above it.
    int32_t east = m.spawn.x;
    while (m.Ground(east + 1, m.spawn.y) == ',')
      ++east;
    Json::Value label;
    label["Id"] = m.id;
    label["KeyName"] = m.key;
    label["JumpName"] = reinterpret_cast<const char*>(u8"东路"); // rows are UTF-8 here
    label["MapX"] = std::max(0, east - 2);
    label["MapY"] = std::max(0, m.spawn.y - 1);
    t["Mapicon"].append(label);
  }
  // The big map's icon of each monster kind's area, centred over its cells
  // (view pixels of the big map's 608 x 373 view), with the kind as its tip.
  for (const DemoMonster& monster : w.monsters) {
    const DemoMap* map = w.FindMap(monster.map);
    if (map == nullptr || monster.cells.empty() || map->width <= 0 || map->height <= 0)
      continue;
    double cx = 0, cy = 0;
    for (const DemoCell& c : monster.cells) {
      cx += c.x + 0.5;
      cy += c.y + 0.5;
    }
    cx /= double(monster.cells.size());
    cy /= double(monster.cells.size());
    Json::Value area;
    area["map_name"] = map->key;
    area["KeyName"] = monster.key;
    area["image"] = Ids::kMonsterAreaIcon;
    area["x"] = int32_t(cx * 608.0 / map->width) - Ids::kMonsterAreaIconSide / 2;
    area["y"] = int32_t(cy * 373.0 / map->height) - Ids::kMonsterAreaIconSide / 2;
    area["#text"] = reinterpret_cast<const char*>(u8"出没: ") + monster.name;
    t["MonsInfo"].append(area);
  }
  for (const DemoMonster& m : w.monsters) {
    Json::Value row;
    row["Id"] = m.templateId;
    row["Name"] = m.name;
    row["KeyName"] = m.key;
    row["Type"] = 0;
    row["Model"] = m.model;
    // The target portrait's face: one of the role-creation faces.
    row["Head"] = 1989900000 + m.templateId % 4;
    row["Level"] = 1 + m.exp / 10;
    row["HP"] = m.hp;
    row["MoveSpeed"] = 440;
    row["BodySize"] = 100;
    row["Direction"] = 8;
    row["StandSound"] = m.key + "_stand";
    row["AttackSound"] = m.key + "_attack";
    row["DamageSound"] = m.key + "_hurt";
    row["DieSound"] = m.key + "_die";
    row["Dig"] = "0";
    t["Monster"].append(row);
  }
  for (const DemoNpc& n : w.npcs) {
    Json::Value row;
    row["Id"] = n.templateId;
    row["Name"] = n.name;
    row["KeyName"] = n.key;
    row["Subname"] = n.name; // the big map lists NPCs by it
    row["Model"] = n.model;
    row["HasRandomAction"] = 1;
    t["Npc"].append(row);
    // Where it stands, for the links that walk to it.
    Json::Value placement;
    placement["KeyName"] = n.key;
    placement["map_name"] = w.FindMap(n.map)->key;
    placement["x"] = n.cell.x;
    placement["y"] = n.cell.y;
    placement["AddToMap"] = 1;
    t["NpcGen"].append(placement);
    int index = 0;
    for (const DemoGood& g : n.shop) {
      const DemoItem* item = w.FindItem(g.item);
      Json::Value good;
      good["Id"] = n.templateId;
      good["Name"] = n.name;
      good["Index"] = index++;
      good["ItemKeyName"] = item->key;
      good["ItemNum"] = 1;
      good["Icon"] = Ids::kItemIcon + item->id;
      t["Shop"].append(good);
    }
  }
  // What each level of a job needs to rise (the main bar's experience
  // gauge), its hit points and mana, the world's first of the job at every
  // level, and its recoveries (the status page's measure).
  for (int32_t job = 1; job <= 3; ++job)
    if (const DemoRole* role = w.FindRole(job, 1))
      for (int32_t level = 1; level <= kRoleLevels; ++level) {
        Json::Value row;
        row["Level"] = level;
        row["Job"] = job;
        row["UpgradeExp"] = level < kRoleLevels ? kExpPerLevel * level : 0;
        row["HP"] = role->hp;
        row["MP"] = role->mp;
        row["HPRec"] = Demo::kDemoRoleRecovery;
        row["MPRec"] = Demo::kDemoRoleRecovery;
        row["Poison"] = Demo::kDemoRoleRecovery;
        t["Role"].append(row);
      }
  // The titles, each listed greyed to those who lack it when the world says
  // so.
  for (const DemoTitle& title : w.titles) {
    Json::Value row;
    row["Id"] = title.id;
    row["Name"] = title.name;
    row["KeyName"] = "title" + std::to_string(title.id);
    row["Tips"] = title.tips;
    row["TipsSource"] = title.source;
    row["TetelShow"] = title.listed ? 1 : 0;
    t["Title"].append(row);
  }
  // The achievements, every one open in the achievement window, with the
  // key of its item reward.
  for (const DemoAchievement& a : w.achievements) {
    Json::Value row;
    row["Id"] = a.id;
    row["Type"] = a.type;
    row["TypeName"] = a.typeName;
    row["TypeDes"] = "Deeds of the meadow: " + a.typeName + ".";
    row["Name"] = a.name;
    row["AchDes"] = a.desc;
    row["AwardLevel"] = a.level;
    row["ExpAward"] = a.exp;
    row["GoldAward"] = a.gold;
    if (const DemoItem* item = a.item != 0 ? w.FindItem(a.item) : nullptr) {
      row["ItemAward1"] = item->key;
      row["ItemAward1Num"] = a.count;
    }
    row["GloryOpen"] = 1;
    t["Achievement"].append(row);
  }
  // The equipment page's refine medal: a row per level of the worn
  // equipment's base refine, with the medal picture of its level and what
  // the level adds (physical attack and defence).
  for (int32_t level = 1; level <= int32_t(Ids::kRefineMedals); ++level) {
    Json::Value row;
    row["Level"] = level;
    row["Att1"] = kRefineAttackAttribute;
    row["AttValue1"] = 2 * level;
    row["Att2"] = kRefineDefenceAttribute;
    row["AttValue2"] = level;
    row["Icon"] = Ids::kRefineMedal + uint32_t(level);
    t["ItemRefine"].append(row);
  }
  // The attributes' shown names: the ones an identification may seal into
  // an equipment and the refine medal's.
  struct DemoAttribute {
    int32_t id;
    const char* key;
    const char8_t* name;
  };
  for (const DemoAttribute& a : {DemoAttribute{3, "MaxHp", u8"生命上限"}, DemoAttribute{5, "MaxMp", u8"魔法上限"},
                                 DemoAttribute{kRefineDefenceAttribute, "MaxPhyDef", u8"物理防御上限"},
                                 DemoAttribute{kRefineAttackAttribute, "MaxPhyAtk", u8"物理攻击上限"}}) {
    Json::Value row;
    row["Id"] = a.id;
    row["Name"] = a.key;
    row["ChinaName"] = reinterpret_cast<const char*>(a.name); // rows are UTF-8 here
    row["KeyName"] = a.key;
    t["Att"].append(row);
  }
  // Each quest is given and taken back by its NPC.
  for (const DemoQuest& q : w.quests) {
    Json::Value binding;
    binding["NpcKeyName"] = w.FindNpc(q.npc)->key;
    binding["QuestId"] = q.id;
    binding["Accept"] = 1;
    binding["Accomplish"] = 1;
    t["NpcQuestBinding"].append(binding);
  }
  for (const DemoItem& i : w.items) {
    Json::Value row;
    row["Id"] = i.id;
    row["Name"] = i.name;
    row["KeyName"] = i.key;
    row["Type"] = i.type;
    row["SubType"] = i.subtype;
    row["Icon"] = Ids::kItemIcon + i.id;
    // A weapon or a piece of armour shows over the equipment page's figure.
    row["BigIcon"] = i.type == 1 || i.type == 2 ? Ids::kItemBigPicture + i.id : Ids::kItemIcon + i.id;
    row["TipsIcon"] = Ids::kItemIcon + i.id;
    row["DropIcon"] = Ids::kItemDropIcon + i.id;
    row["BuyPrice"] = i.price;
    row["SellPrice"] = i.price / 2;
    row["Brief"] = i.heal > 0 ? "Heals " + std::to_string(i.heal) + " hit points." : i.name;
    row["Desc"] = row["Brief"];
    // Every demo item is on the pickup page, picked up and named on the
    // ground unless the player says otherwise.
    row["WhetherShowinHack"] = 1;
    row["WhetherPick"] = 1;
    row["WhetherShowinEarth"] = 1;
    t["Item"].append(row);
  }
  int32_t site = 0;
  for (const DemoSkill& s : w.skills) {
    Json::Value row;
    row["Id"] = s.id;
    // The skill book shows the skills in the world's order; each is the
    // first level of its family, so the job's skills not yet learned show
    // there too.
    row["Site"] = ++site;
    row["Job"] = s.job;
    row["Level"] = 1;
    row["Name"] = s.name;
    row["KeyName"] = s.key;
    row["MaxCastDistance"] = s.range;
    row["CD"] = s.cooldownMs;
    row["Icon"] = Ids::kSkillIcon + uint32_t(s.id);
    // Each skill is a family of its own: the skill bar uses the learned
    // skill of a shortcut's family.
    row["Linkage"] = s.id;
    row["Tips"] = s.name + ": " + std::to_string(s.damage) + " damage, " + std::to_string(s.mp) + " mana";
    if (s.magic != 0) {
      // Aimed: at the role under the mouse, else at the cell there (an
      // unaimed skill goes off on the caster's own cell).
      row["SkillId"] = s.id;
      row["ProEffectID"] = Ids::kMagicBase + uint32_t(s.magic);
      row["NeedTarget"] = 1;
      row["Direction"] = 1;
    } else {
      row["ClientStiffCD"] = 250;
    }
    t["Skill"].append(row);
    if (s.magic != 0) {
      Json::Value buff;
      buff["Id"] = s.id;
      buff["Name"] = s.name;
      buff["KeyName"] = s.key;
      buff["Icon"] = Ids::kSkillIcon + uint32_t(s.id);
      buff["TimeLimit"] = 1;
      buff["Stack"] = kCasterBuffStack;
      buff["ClientShow"] = 1;
      buff["CanCancel"] = 1;
      t["Buff"].append(buff);
    }
  }
  for (const DemoVipFunction& f : kDemoVipFunctions) {
    Json::Value row;
    row["Id"] = f.id;
    row["Name"] = reinterpret_cast<const char*>(f.name);
    row["desc"] = reinterpret_cast<const char*>(f.desc);
    row["Icon"] = f.icon;
    row["Index"] = f.index;
    row["Level"] = f.level;
    row["Price"] = f.price;
    row["Time"] = f.time;
    t["Vipshop"].append(row);
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, t);
}

// The role creation's job texts, keyed by the job names it asks for.
std::string JobsDescXml(const DemoWorld& w) {
  static const char8_t* const kJobKeys[] = {u8"战士", u8"法师", u8"道士"};
  std::string xml = std::string(kXmlHead) + "<JobsDesc>\n";
  for (int job = 1; job <= 3; ++job) {
    const DemoRole* male = w.FindRole(job, 1);
    std::string text =
        male->name + ": " + std::to_string(male->hp) + " hit points, " + std::to_string(male->mp) + " mana. Skills:";
    for (const int32_t id : male->skills)
      text += " " + w.FindSkill(id)->name;
    xml += "  <Job name=\"" + XmlText(reinterpret_cast<const char*>(kJobKeys[job - 1])) + "\">" + XmlText(text) +
           "</Job>\n";
  }
  return xml + "</JobsDesc>\n";
}

// ---- the map ---------------------------------------------------------------

std::string MapDescriptionText(const DemoMap& m) {
  std::string d = "size " + std::to_string(m.width) + " " + std::to_string(m.height) + "\n";
  d += "text-a " + m.key + "\n";
  for (int32_t y = 0; y < m.height; ++y)
    for (int32_t x = 0; x < m.width; ++x) {
      // The ground tile covers two columns and four rows: water or road
      // anywhere in them shows, else grass, stone under walls only.
      const int32_t bx = x / 2 * 2, by = y / 4 * 4;
      int kind = 3;
      bool water = false, road = false;
      for (int32_t yy = by; yy < by + 4; ++yy)
        for (int32_t xx = bx; xx < bx + 2; ++xx) {
          const char g = m.Ground(xx, yy);
          water = water || g == '~';
          road = road || g == ',';
          if (g == '.')
            kind = 0;
        }
      kind = water ? 2 : road ? 1 : kind;
      const uint32_t variant = uint32_t(bx * 7 + by * 13) % uint32_t(Ids::kGroundVariants);
      d += "cell " + std::to_string(x) + " " + std::to_string(y) +
           " l1=" + std::to_string(Ids::kGroundTile + uint32_t(kind) * 8u + variant);
      const char g = m.Ground(x, y);
      if (g == '#')
        d += " flags=1 obj=" + std::to_string(Ids::kWall) + " yoff=" + std::to_string(Ids::kWallHeight);
      else if (g == '~')
        d += " flags=1";
      d += "\n";
    }
  return d + "guide auto\n";
}

// ---- pictures --------------------------------------------------------------

DemoLook LookOfModel(int32_t model, uint32_t seed) {
  DemoLook look;
  // Player bodies: the male in blue, the female in crimson.
  if (model == 8100)
    return look;
  if (model == 8150) {
    look.body = 0xFFB03048;
    look.hair = 0xFF6A3010;
    return look;
  }
  // Others by their id: an NPC in a robe, beasts in earth colours.
  static const uint32_t kBeasts[] = {0xFF8A8A90, 0xFF7A4A2A, 0xFF5A6A3A, 0xFF6A5A8A};
  look.shape = DemoShape::Beast;
  look.body = kBeasts[seed % 4];
  return look;
}

// `more`'s pictures moved onto the end of `images`.
void AppendImages(std::vector<GuiImage>& images, std::vector<GuiImage> more) {
  images.insert(images.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Monster and NPC models keep the world's numbers; the NPCs are elders.
std::vector<GuiImage> FigureImages(const DemoWorld& w, std::string& parts) {
  std::map<int32_t, std::pair<DemoLook, bool>> models; // model -> look, player actions
  for (const DemoRole& r : w.roles)
    models[r.body] = {LookOfModel(r.body, 0), true};
  uint32_t seed = 0;
  for (const DemoMonster& m : w.monsters)
    models.try_emplace(m.model, std::pair{LookOfModel(m.model, seed++), false});
  for (const DemoNpc& n : w.npcs) {
    DemoLook elder;
    elder.shape = DemoShape::Elder;
    elder.body = 0xFF3A7A48;
    elder.hair = 0xFFD0D0D0;
    elder.trim = 0xFFE0C060;
    models.try_emplace(n.model, std::pair{elder, false});
  }
  // A player's actions, and the same again from 11 on (the actions with a
  // weapon in hand), drawn as the bare-handed ones.
  std::vector<std::pair<int, int>> playerActions(std::begin(GameTools::kScenePlayerActions),
                                                 std::end(GameTools::kScenePlayerActions));
  for (const auto& [action, frames] : GameTools::kScenePlayerActions)
    if (action >= 1 && action <= 9)
      playerActions.emplace_back(action + 10, frames);
  std::vector<GuiImage> images;
  const auto addPart = [&](int32_t model, int action, int frames, const std::function<Picture(int, int, int)>& draw) {
    parts += "<Part ID=\"" + std::to_string(model * 10) + "\" Action=\"" + std::to_string(action) +
             "\" FrameNumber=\"" + std::to_string(frames) + "\"/>\n";
    for (int d = 0; d < 8; ++d)
      for (int f = 0; f < frames; ++f)
        images.push_back({uint32_t(model) * 100000u + uint32_t(action) * 1000u + uint32_t(d) * 100u + uint32_t(f),
                          draw(d, f, frames)});
  };
  for (const auto& [model, entry] : models) {
    const auto& [look, player] = entry;
    const std::span<const std::pair<int, int>> actions =
        player ? std::span<const std::pair<int, int>>(playerActions)
               : std::span<const std::pair<int, int>>(GameTools::kSceneBodyActions);
    for (const auto& [action, frames] : actions)
      addPart(model, action, frames,
              [&look = look, bare = action > 10 && action < 20 ? action - 10 : action](int d, int f, int n) {
                return DemoFigure(look, bare, d, f, n, Ids::kFigureSide);
              });
  }
  // An NPC's idle gesture now and then (action 11): hands raised.
  std::set<int32_t> npcModels;
  for (const DemoNpc& npc : w.npcs)
    npcModels.insert(npc.model);
  for (const int32_t model : npcModels)
    addPart(model, 11, 4, [&look = models.at(model).first](int d, int f, int frames) {
      return DemoFigure(look, 9, d, f, frames, Ids::kFigureSide);
    });
  // The parts a player wears over its body whatever it chose: the heads
  // and the shadows of both sexes. The bodies carry their hair and shadow
  // already, so these are clear.
  DemoCanvas clear(2, 2);
  for (const int32_t model : {Ids::kMaleHead, Ids::kFemaleHead, Ids::kMaleShadow, Ids::kFemaleShadow})
    for (const auto& [action, frames] : playerActions)
      addPart(model, action, frames, [&](int, int, int) { return clear.Get(); });
  return images;
}

// A digit of the numbers over a hit: seven segments in the colour.
Picture HitDigit(int digit, int width, int height, uint32_t colour) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  DemoCanvas c(width, height);
  const uint8_t s = digit >= 0 && digit < 10 ? kSegments[digit] : 0x40;
  const int r = width - 2, m = height / 2, b = height - 2;
  const int seg[7][4] = {{2, 1, r, 1}, {r, 1, r, m}, {r, m, r, b}, {2, b, r, b},
                         {1, m, 1, b}, {1, 1, 1, m}, {2, m, r, m}};
  for (int i = 0; i < 7; ++i)
    if (s & (1 << i))
      c.Line(seg[i][0], seg[i][1], seg[i][2], seg[i][3], 2, colour);
  c.Outline(0xFF200000);
  return c.Take();
}

// The greeting banner: "WELCOME" in blocky letters on a warm panel.
Picture GreetingBanner() {
  // 5 x 7 letters, one bit per column from the left.
  static const std::map<char, std::array<uint8_t, 7>> kLetters = {
      {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
      {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
      {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}};
  DemoCanvas c(Ids::kGreetingWidth, Ids::kGreetingHeight, 0xFF7A4A18);
  c.Rect(2, 2, Ids::kGreetingWidth - 2, Ids::kGreetingHeight - 2, 0xFFB07828);
  const std::string text = "WELCOME";
  const int cell = 4, advance = 6 * cell;
  int x = (Ids::kGreetingWidth - int(text.size()) * advance + cell) / 2;
  const int y = (Ids::kGreetingHeight - 7 * cell) / 2;
  for (const char letter : text) {
    const std::array<uint8_t, 7>& rows = kLetters.at(letter);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (rows[size_t(row)] & (0x10 >> col))
          c.Rect(x + col * cell, y + row * cell, x + (col + 1) * cell, y + (row + 1) * cell, 0xFFFFF0C0);
    x += advance;
  }
  return c.Take();
}

std::vector<GuiImage> WorldImages(const DemoWorld& w, std::string& parts) {
  std::vector<GuiImage> images;
  for (int kind = 0; kind < 4; ++kind)
    for (int v = 0; v < Ids::kGroundVariants; ++v)
      images.push_back({Ids::kGroundTile + uint32_t(kind) * 8u + uint32_t(v), DemoGroundTile(".,~#"[kind], v)});
  images.push_back({Ids::kWall, DemoWallBlock()});
  images.push_back({Ids::kGreeting, GreetingBanner()});
  // The mark on the border cells of a safe region: a faint diamond.
  DemoCanvas mark(64, 32);
  for (const auto& [x0, y0, x1, y1] : {std::tuple{2, 16, 32, 1}, {32, 1, 62, 16}, {62, 16, 32, 31}, {32, 31, 2, 16}})
    mark.Line(x0, y0, x1, y1, 2, 0x60A0C0FF);
  images.push_back({Ids::kBorderMark, mark.Take()});
  // Each map's small picture drawn from its ground: grass, road and water in
  // their colours, walls and everything blocked dark.
  for (const DemoMap& m : w.maps) {
    const int cell = Ids::kMiniMapCell;
    DemoCanvas small(m.width * cell, m.height * cell, 0xFF000000);
    for (int32_t y = 0; y < m.height; ++y)
      for (int32_t x = 0; x < m.width; ++x) {
        const char g = m.Ground(x, y);
        const uint32_t colour = m.Blocked(x, y) ? 0xFF202018 : g == ',' ? 0xFFB09060 : 0xFF407838;
        small.Rect(x * cell, y * cell, (x + 1) * cell, (y + 1) * cell, colour);
      }
    images.push_back({Ids::kMiniMap + m.id, small.Take()});
  }
  DemoCanvas emblem(Ids::kWorldIconSide, Ids::kWorldIconSide);
  emblem.Ellipse(23.5, 23.5, 22, 22, 0xFF305828);
  emblem.Ellipse(23.5, 23.5, 14, 14, 0xFF60A050);
  emblem.Outline(0xFFF0E0A0);
  images.push_back({Ids::kWorldIcon, emblem.Take()});
  // A monster area on the big map: a red paw.
  DemoCanvas paw(Ids::kMonsterAreaIconSide, Ids::kMonsterAreaIconSide);
  const double side = Ids::kMonsterAreaIconSide;
  paw.Ellipse(side / 2, side * 0.65, side * 0.28, side * 0.22, 0xFFD03020);
  for (const auto& [tx, ty] : {std::pair{0.22, 0.35}, {0.42, 0.2}, {0.62, 0.2}, {0.8, 0.35}})
    paw.Ellipse(side * tx, side * ty, side * 0.1, side * 0.12, 0xFFD03020);
  paw.Outline(0xFFFFF0D0);
  images.push_back({Ids::kMonsterAreaIcon, paw.Take()});
  AppendImages(images, FigureImages(w, parts));
  for (const DemoSkill& s : w.skills) {
    images.push_back({Ids::kSkillIcon + uint32_t(s.id), DemoSkillIcon(s.magic ? 0xFFF06020 : 0xFFC0C0C0, s.magic)});
    if (s.magic != 0)
      for (int f = 0; f < Ids::kFlareFrames; ++f)
        images.push_back({Ids::kFlareBase + uint32_t(s.magic) * 1000u + uint32_t(f),
                          DemoFlare(f, Ids::kFlareFrames, 0xFFFFE070, 0xFFF04010)});
  }
  for (const DemoItem& i : w.items) {
    images.push_back({Ids::kItemIcon + i.id, DemoItemIcon(i.type)});
    images.push_back({Ids::kItemDropIcon + i.id, DemoItemIcon(i.type)});
    if (i.type == 1 || i.type == 2)
      images.push_back({Ids::kItemBigPicture + i.id, DemoEquipPicture(i.type)});
  }
  // The plates and the numbers over a hit.
  using Scene = GameTools::SceneFixtureIds;
  DemoCanvas bar(Scene::kHpBarWidth, Scene::kHpBarHeight, 0xFFD02020);
  bar.Rect(0, 0, Scene::kHpBarWidth, 2, 0xFFF06060);
  images.push_back({Scene::kHpBar, bar.Take()});
  images.push_back({Scene::kHpFrame, DemoCanvas(Scene::kHpBarWidth + 2, Scene::kHpBarHeight + 2, 0xFF101010).Take()});
  static const uint32_t kSetColours[RoleHurtImages::kDigitSets] = {0xFFFF4040, 0xFFFFE040, 0xFF40FF40,
                                                                   0xFFFFFFFF, 0xFF40C0FF, 0xFFFF80FF};
  for (int set = 0; set < RoleHurtImages::kDigitSets; ++set)
    for (int digit = 0; digit < 10; ++digit)
      images.push_back({RoleHurtImages::kDigitBase[set] + RoleHurtImages::kDigitStep * uint32_t(digit),
                        HitDigit(digit, Scene::kDigitWidth, Scene::kDigitHeight, kSetColours[set])});
  for (int single = 0; single < RoleHurtImages::kSingles; ++single) {
    const bool hint = single >= RoleHurtImages::kHint8;
    images.push_back({RoleHurtImages::kSingleIds[single],
                      hint ? DemoButton(uint16_t(Scene::kHintWidth), 16, 0xFFC08020, 0)
                           : HitDigit(-1, Scene::kPrefixWidth, Scene::kDigitHeight, 0xFFFFA000)});
  }
  return images;
}

// The roles' large pictures of the role list and the role creation, by
// job (1 to 3) and sex (1 male, 2 female): the still one (grey in the list
// for a role not chosen), the chosen one, its job's action and the glow at
// its feet, in the pictures' sizes (a job's figure wears the job's
// colours); and the faces of the portraits and the creation's previews.
// The role creation's palette picture (its layout's "HairColor").
constexpr uint32_t kHairPaletteImage = 1900000006;

std::map<uint32_t, Picture> RolePictures(const DemoWorld& w) {
  struct JobImages {
    uint32_t still[2], action[2], actionEx[2], effect[2];
    uint32_t body[2], trim, glow;
    int move; // the job's action: 6 a strike, 9 a cast
  };
  static const JobImages kJobs[3] = {
      {{1900010010, 1900010011},
       {1920100000, 1920300000},
       {1920200000, 1920400000},
       {1077000000, 1077100000},
       {0, 0},
       0xFFE0B040,
       0xFFFFC040,
       6},
      {{1900010012, 1900010013},
       {1920500000, 1920700000},
       {1920600000, 1920800000},
       {1077200000, 1077300000},
       {0xFF5038A0, 0xFF8A3CA0},
       0xFF80C0FF,
       0xFF60A0FF,
       9},
      {{1900010014, 1900010015},
       {1920900000, 1921100000},
       {1921000000, 1921200000},
       {1077400000, 1077500000},
       {0xFF2E7A5A, 0xFF4C9A70},
       0xFFF0F0E0,
       0xFF80FFB0,
       9},
  };
  std::map<uint32_t, Picture> pictures;
  const auto sizeOf = [](uint32_t id) {
    for (const GameTools::WindowDescription& window : GameTools::GameWindowDescriptions())
      for (const GameTools::WindowImageDescription& image : window.images)
        if (id >= image.first && id - image.first < uint32_t(std::max(image.count, 0)))
          return std::pair{image.width, image.height};
    return std::pair<uint16_t, uint16_t>{0, 0};
  };
  for (int job = 1; job <= 3; ++job)
    for (int sex = 1; sex <= 2; ++sex) {
      const JobImages& ids = kJobs[job - 1];
      const DemoRole* role = w.FindRole(job, sex);
      DemoLook look = LookOfModel(role != nullptr ? role->body : (sex == 1 ? 8100 : 8150), 0);
      if (ids.body[sex - 1] != 0)
        look.body = ids.body[sex - 1];
      look.trim = ids.trim;
      if (const auto [width, height] = sizeOf(ids.still[sex - 1]); width != 0)
        pictures[ids.still[sex - 1]] = DemoRolePicture(look, 0, 0, 1, width, height);
      for (const auto& [first, action] : {std::pair{ids.action[sex - 1], 0}, {ids.actionEx[sex - 1], ids.move}})
        for (uint32_t frame = 0; frame < 4; ++frame)
          if (const auto [width, height] = sizeOf(first + frame); width != 0)
            pictures[first + frame] = DemoRolePicture(look, action, int(frame), 4, width, height);
      // The glow, drawn added over the figure: a pool of light at its feet
      // that widens and fades.
      for (uint32_t frame = 0; frame < 4; ++frame)
        if (const auto [width, height] = sizeOf(ids.effect[sex - 1] + frame); width != 0) {
          DemoCanvas glow(width, height);
          const double r = width * (0.2 + 0.07 * frame);
          const uint32_t alpha = 160 - 30 * frame;
          glow.Ellipse(width / 2.0, height * 0.95, r, r * 0.3, alpha << 24 | (ids.glow & 0xFFFFFFu));
          pictures[ids.effect[sex - 1] + frame] = glow.Take();
        }
    }
  // The hair colour palette: its cells in the colours a click on them gives.
  if (const auto [width, height] = sizeOf(kHairPaletteImage); width != 0) {
    DemoCanvas palette(width, height, 0xFF101010);
    const int32_t cw = width / kHairPaletteColumns, ch = height / kHairPaletteRows;
    for (int32_t i = 0; i < int32_t(kHairPalette.size()); ++i) {
      const int32_t x = i % kHairPaletteColumns * cw, y = i / kHairPaletteColumns * ch;
      palette.Rect(x + 1, y + 1, x + cw - 1, y + ch - 1, kHairPalette[size_t(i)]);
    }
    pictures[kHairPaletteImage] = palette.Take();
  }
  // The faces (four of each sex) and the hair previews (the bare head and
  // five styles of each sex).
  for (int sex = 0; sex < 2; ++sex) {
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t id = (sex == 0 ? 1989900000u : 1989905000u) + k;
      if (const auto [width, height] = sizeOf(id); width != 0)
        pictures[id] = DemoFace(int(k), sex == 1, width, height);
    }
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t id = (sex == 0 ? 1924000000u : 1924007050u) + k;
      if (const auto [width, height] = sizeOf(id); width != 0)
        pictures[id] = DemoHair(int(k), sex == 1, width, height);
    }
  }
  return pictures;
}

// The interface skin over the game windows' pictures, the same ids and
// sizes: whole-screen backdrops become a landscape, buttons bevelled
// buttons in their four states, check boxes a box with its tick, the roles'
// pictures their figures, the rest panels; captions drawn in.
std::vector<GuiImage> SkinImages(const DemoWorld& world) {
  const std::map<uint32_t, Picture> roles = RolePictures(world);
  std::map<uint32_t, int> buttonState;                // id -> state of a button's run
  std::map<uint32_t, std::pair<int, int>> flameFrame; // id -> frame of a long animation, its count
  std::map<uint32_t, bool> checkBox;                  // id -> the checked picture of a check box
  // An item cell without a picture of its own draws nothing while empty:
  // its well is sunk into the picture it lies on (the top-most one that
  // holds it whole, drawn at the size the layout gives it), so that a grid
  // shows its cells.
  struct CellWell {
    int32_t x, y, width, height; // in the picture
    int32_t onWidth, onHeight;   // the size the picture is shown at
  };
  std::map<uint32_t, std::vector<CellWell>> wells; // picture -> its cells
  for (const GameTools::WindowDescription& w : GameTools::GameWindowDescriptions()) {
    for (const GameTools::WindowControlDescription& c : w.controls) {
      if (c.type == 3 && c.image != 0) {
        checkBox[c.image] = false;
        checkBox[c.image + 1] = true;
      }
      if (c.type != 13 || c.image != 0)
        continue;
      const GameTools::WindowControlDescription* under = nullptr;
      for (const GameTools::WindowControlDescription& b : w.controls)
        if (b.type == 1 && b.image != 0 && c.x >= b.x && c.y >= b.y && c.x + c.width <= b.x + b.width &&
            c.y + c.height <= b.y + b.height)
          under = &b;
      if (under != nullptr)
        wells[under->image].push_back(
            CellWell{c.x - under->x, c.y - under->y, c.width, c.height, under->width, under->height});
    }
    for (const GameTools::WindowImageDescription& image : w.images)
      for (int32_t k = 0; k < image.count; ++k) {
        if (image.kind == GameTools::WindowImageDescription::Kind::Button)
          buttonState[image.first + uint32_t(k)] = k;
        // Fires, flames and bursts run through many frames; short runs are
        // choices (faces, hair styles, boxes) and stay panels.
        if (image.kind == GameTools::WindowImageDescription::Kind::Animation && image.count >= 8)
          flameFrame[image.first + uint32_t(k)] = {k, image.count};
      }
  }
  static const std::map<uint32_t, uint32_t> kGauges = {
      {Ids::kHpGauge, Ids::kHpColour}, {Ids::kMpGauge, Ids::kMpColour}, {Ids::kExpGauge, Ids::kExpColour}};
  // The big map's marks: discs in the picture's size (the path's end with a
  // white eye).
  static const std::map<uint32_t, std::pair<uint32_t, bool>> kMarks = {{Ids::kOwnMark, {Ids::kOwnMarkColour, false}},
                                                                       {Ids::kTeamMark, {Ids::kTeamMarkColour, false}},
                                                                       {Ids::kPathDot, {Ids::kPathDotColour, false}},
                                                                       {Ids::kPathEnd, {Ids::kPathEndColour, true}}};
  std::vector<GuiImage> skin;
  for (GuiImage& image : GameTools::GameWindowImages()) {
    const uint16_t width = image.picture.width, height = image.picture.height;
    const uint32_t tint = 0xFF000000u | (0x203048u + (image.id % 7u) * 0x040204u);
    if (const auto role = roles.find(image.id); role != roles.end()) {
      image.picture = role->second;
    } else if (const DemoCaption* shade = FindShade(image.id)) {
      image.picture = DemoCanvas(width, height, uint32_t(shade->alpha) << 24 | 0x101418u).Take();
    } else if (const auto box = checkBox.find(image.id); box != checkBox.end()) {
      image.picture = DemoCheckBox(width, height, box->second, false);
    } else if (const auto mark = kMarks.find(image.id); mark != kMarks.end()) {
      const double r = width / 2.0;
      DemoCanvas c(width, height);
      c.Ellipse(r, r, width > 4 ? r - 1 : r, width > 4 ? r - 1 : r, mark->second.first);
      if (mark->second.second)
        c.Ellipse(r, r, r / 3, r / 3, 0xFFFFFFFF);
      if (width > 4)
        c.Outline(0xFF201000);
      image.picture = c.Take();
    } else if (const auto it = buttonState.find(image.id); it != buttonState.end()) {
      image.picture = DemoButton(width, height, Ids::kButtonTint, it->second);
    } else if (const auto gauge = kGauges.find(image.id); gauge != kGauges.end()) {
      // Filled, lighter at the top.
      DemoCanvas c(width, height, gauge->second);
      c.Rect(0, 0, width, std::max(1, height / 8), 0x60FFFFFF);
      image.picture = c.Take();
    } else if (image.id == Ids::kMaleFigure || image.id == Ids::kFemaleFigure) {
      image.picture = DemoEquipFigure(image.id == Ids::kMaleFigure ? 1 : 2);
    } else if (image.id - Ids::kRefineMedal - 1 < Ids::kRefineMedals) {
      // A gold badge with its level.
      DemoCanvas c(width, height);
      c.Ellipse(width / 2.0 - 0.5, height / 2.0 - 0.5, width / 2.0 - 1, height / 2.0 - 1, 0xFFC89020);
      c.Ellipse(width / 2.0 - 0.5, height / 2.0 - 0.5, width / 2.0 - 3, height / 2.0 - 3, 0xFFF0C850);
      c.Outline(0xFF503010);
      const char32_t digit[] = {char32_t(U'0' + (image.id - Ids::kRefineMedal)), 0};
      DrawCaption(c, digit, 0, 0, width, height, height * 2 / 3, 0xFF402008, true);
      image.picture = c.Take();
    } else if (image.id - Ids::kTextFrameFirst < Ids::kTextFramePieces) {
      image.picture = DemoCanvas(width, height, tint).Take();
    } else if (const auto flame = flameFrame.find(image.id); flame != flameFrame.end()) {
      image.picture = DemoFlare(flame->second.first, flame->second.second, 0xFFFFE070, 0xFFF06010, width, height);
    } else if (width >= 800 && height >= 600) {
      DemoCanvas c(width, height);
      for (int y = 0; y < height; ++y) {
        const double t = double(y) / height;
        const uint32_t sky =
            0xFF000000u | uint32_t(40 + 60 * t) << 16 | uint32_t(70 + 80 * t) << 8 | uint32_t(120 + 90 * t);
        c.Rect(0, y, width, y + 1, sky);
      }
      for (int x = 0; x < width; ++x) {
        const double hill = height * (0.62 + 0.06 * std::sin(x * 0.009) + 0.03 * std::sin(x * 0.031 + 1));
        c.Rect(x, int(hill), x + 1, height, 0xFF2E5A2A);
        const double near = height * (0.78 + 0.04 * std::sin(x * 0.013 + 2));
        c.Rect(x, int(near), x + 1, height, 0xFF3E7236);
      }
      image.picture = c.Get();
    } else {
      image.picture = DemoPanel(width, height, tint);
    }
    if (const auto cells = wells.find(image.id); cells != wells.end()) {
      DemoCanvas c(std::move(image.picture));
      for (const CellWell& well : cells->second)
        if (well.onWidth == width && well.onHeight == height) {
          const int32_t l = well.x - 1, t = well.y - 1, r = well.x + well.width + 1, b = well.y + well.height + 1;
          c.Rect(l, t, r, b, 0xC0080A0E);
          c.Rect(l, t, r, t + 1, 0xFF04060A);
          c.Rect(l, t, l + 1, b, 0xFF04060A);
          c.Rect(l, b - 1, r, b, 0xFF7A6A48);
          c.Rect(r - 1, t, r, b, 0xFF7A6A48);
        }
      image.picture = c.Take();
    }
    DrawCaptionsOf(image.id, image.picture);
    skin.push_back(std::move(image));
  }
  return skin;
}

// ---- sounds ----------------------------------------------------------------

constexpr int kRate = 22050;

// The same noise on every run.
class DemoNoise {
public:
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return double(state_ >> 8) / double(1u << 24) * 2 - 1;
  }

private:
  uint32_t state_ = 22222;
};

struct Voice {
  double hz = 440, hzEnd = 440; // a sweep from hz to hzEnd
  double noise = 0;             // the share of noise, 0 to 1
  double ms = 300;
  double attackMs = 5, releaseMs = 80;
  double volume = 0.5;
};

Sound::PcmData Synth(std::initializer_list<std::pair<double, Voice>> voices) { // start ms, voice
  double end = 0;
  for (const auto& [at, v] : voices)
    end = std::max(end, at + v.ms);
  Sound::PcmData pcm;
  pcm.frequency = kRate;
  pcm.channels = 1;
  std::vector<double> mix(size_t(end * kRate / 1000) + 1, 0.0);
  DemoNoise noise;
  for (const auto& [at, v] : voices) {
    const size_t first = size_t(at * kRate / 1000), count = size_t(v.ms * kRate / 1000);
    double phase = 0, low = 0;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double tMs = double(i) * 1000 / kRate;
      const double hz = v.hz + (v.hzEnd - v.hz) * tMs / v.ms;
      phase += 2 * kSoundPi * hz / kRate;
      low += (noise.Next() - low) * 0.25; // noise with its highs softened
      const double env =
          std::min(1.0, std::min(tMs / std::max(1.0, v.attackMs), (v.ms - tMs) / std::max(1.0, v.releaseMs)));
      mix[first + i] += v.volume * env * ((1 - v.noise) * std::sin(phase) + v.noise * low * 2);
    }
  }
  pcm.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    pcm.samples[i] = int16_t(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000));
  return pcm;
}

Sound::PcmData Melody(std::initializer_list<double> notes, double noteMs, double volume) {
  Sound::PcmData out;
  out.frequency = kRate;
  out.channels = 1;
  for (const double hz : notes) {
    const Sound::PcmData one = Synth({{0, Voice{hz, hz, 0, noteMs, 10, noteMs * 0.6, volume}},
                                      {0, Voice{hz / 2, hz / 2, 0, noteMs, 10, noteMs * 0.6, volume * 0.5}}});
    out.samples.insert(out.samples.end(), one.samples.begin(), one.samples.end());
  }
  return out;
}

void WriteSounds(const DemoWorld& w, const fs::path& root) {
  const fs::path sound = root / "sound";
  fs::create_directories(sound);
  std::vector<std::string> project = {"sound-project", (sound / "Sound.events.xml").string()};
  const auto add = [&](const std::string& path, const std::string& file, const Sound::PcmData& pcm,
                       const std::string& how) {
    std::string error;
    if (!Sound::WritePcmFile(Os::FromSystemPath((sound / file).string()), pcm, &error))
      throw std::runtime_error("cannot write " + file + ": " + error);
    project.push_back(path + "=" + file + how);
  };
  add("UI/denglu_huoyansheng", "login_flame.wav", Synth({{0, Voice{90, 90, 0.8, 2000, 300, 300, 0.25}}}), ",loop");
  add("UI/denglu_kaimensheng", "login_door.wav",
      Synth({{0, Voice{70, 50, 0.5, 700, 5, 300, 0.6}}, {100, Voice{300, 180, 0.2, 600, 50, 200, 0.2}}}), "");
  add("UI/mianbantanchu", "panel_open.wav", Synth({{0, Voice{660, 990, 0, 90, 2, 40, 0.3}}}), "");
  add("UI/guanbi", "panel_close.wav", Synth({{0, Voice{880, 550, 0, 90, 2, 40, 0.3}}}), "");
  add("Music/BGM_Title", "title.wav", Melody({392, 440, 523, 587, 523, 440, 392, 330}, 400, 0.25), ",loop,stream");
  add("Music/BGM_Meadow", "meadow.wav", Melody({262, 330, 392, 330, 349, 440, 392, 294}, 500, 0.2), ",loop,stream");
  static const char* const kSexes[] = {"nan", "nv"};
  static const char* const kJobs[] = {"zhanshi", "fashi", "daoshi"};
  for (int sex = 0; sex < 2; ++sex) {
    const double pitch = sex == 0 ? 180 : 300;
    for (int job = 0; job < 3; ++job)
      add(std::string("UI/juese_") + kSexes[sex] + kJobs[job],
          std::string("voice_") + kSexes[sex] + kJobs[job] + ".wav",
          Synth({{0, Voice{pitch * (1 + job * 0.12), pitch * (1.3 + job * 0.12), 0.1, 350, 20, 150, 0.4}}}), "");
    add(std::string("Character/") + kSexes[sex] + "_shouji", std::string(kSexes[sex]) + "_hurt.wav",
        Synth({{0, Voice{pitch * 1.4, pitch, 0.3, 220, 5, 120, 0.5}}}), ",3d");
    add(std::string("Character/") + kSexes[sex] + "_siwang", std::string(kSexes[sex]) + "_die.wav",
        Synth({{0, Voice{pitch * 1.2, pitch * 0.5, 0.2, 700, 10, 400, 0.5}}}), ",3d");
  }
  for (const auto& [step, ms] : {std::pair{"FootSteps_Walk", 70.0}, {"FootSteps_Run", 50.0}, {"FootSteps_Horse", 90.0}})
    add(std::string("Character/") + step, std::string(step) + ".wav",
        Synth({{0, Voice{120, 80, 0.85, ms, 2, ms * 0.7, 0.35}}}), ",3d,param=FootStep");
  add("Skills/ZS/gongxinzhan_qishou", "heart_strike.wav", Synth({{0, Voice{200, 600, 0.4, 300, 5, 150, 0.5}}}), ",3d");
  for (const DemoMonster& m : w.monsters) {
    const double pitch = 90.0 + 40.0 * (m.templateId % 4);
    add("Monster/" + m.key + "_stand", m.key + "_stand.wav",
        Synth({{0, Voice{pitch, pitch * 0.9, 0.4, 400, 40, 200, 0.3}}}), ",3d");
    add("Monster/" + m.key + "_attack", m.key + "_attack.wav",
        Synth({{0, Voice{pitch * 2, pitch, 0.5, 250, 5, 120, 0.5}}}), ",3d");
    add("Monster/" + m.key + "_hurt", m.key + "_hurt.wav",
        Synth({{0, Voice{pitch * 3, pitch * 2, 0.3, 180, 5, 90, 0.5}}}), ",3d");
    add("Monster/" + m.key + "_die", m.key + "_die.wav",
        Synth({{0, Voice{pitch * 2, pitch * 0.4, 0.3, 800, 10, 500, 0.5}}}), ",3d");
  }
  std::ostringstream errors;
  if (GameTools::RunSoundCommand(project, errors) != 0)
    throw std::runtime_error("cannot write the sound project: " + errors.str());
  for (const DemoMap& m : w.maps)
    if (GameTools::RunSoundCommand(
            {"map-sound", (root / "map" / (m.key + ".xml")).string(), "--bgm", "Sound/Music/BGM_Meadow"}, errors) != 0)
      throw std::runtime_error("cannot write the map's sound file: " + errors.str());
}

// ---- magic, cursors, scripts -------------------------------------------------

void WriteMagic(const DemoWorld& w, const fs::path& root) {
  const std::string setting = Os::FromSystemPath((root / "Setting").string());
  fs::create_directories(root / "Setting" / "Magic");
  fs::create_directories(root / "Setting" / "Skill");
  if (!GameTools::WriteMagicEnumHelp(setting + "\\MagicEnumHelp.xml") || !GameTools::LoadMagicEnumHelp())
    throw std::runtime_error("cannot write the magic enumeration file into " + setting);
  for (const DemoSkill& s : w.skills) {
    if (s.magic == 0)
      continue;
    const uint32_t magicId = Ids::kMagicBase + uint32_t(s.magic);
    CMagicTemplateCL magic;
    std::string error;
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"m_MagicID", std::to_string(magicId)},
             {"m_MagicName", s.key},
             {"m_AniID", std::to_string(Ids::kFlareBase + uint32_t(s.magic) * 1000u)},
             {"m_FramePerDir", std::to_string(Ids::kFlareFrames)},
             {"m_AniSortType", "7"}})
      if (!GameTools::SetMagicMember(magic, name, value, &error))
        throw std::runtime_error("magic template " + std::to_string(magicId) + ": " + error);
    magic.BuildSubMagicList();
    if (!GameTools::WriteMagicTemplate(magic, setting + "\\Magic\\" + std::to_string(magicId) + ".xml"))
      throw std::runtime_error("cannot write magic template " + std::to_string(magicId));
    // The caster raises its hands once (the cast action), the flare at the
    // target.
    CSkillTemplateCL skill;
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"m_nID", std::to_string(s.id)},
                                                          {"m_strName", s.key},
                                                          {"m_nStartMagic", std::to_string(magicId)},
                                                          {"m_nUseSkillAction", "SKILL_AVATARACTION_9"},
                                                          {"m_nUseSkillActionCount", "1"}})
      if (!GameTools::SetSkillMember(skill, name, value, &error))
        throw std::runtime_error("skill template " + std::to_string(s.id) + ": " + error);
    if (!GameTools::WriteSkillTemplate(skill, setting + "\\Skill\\" + std::to_string(s.id) + ".xml"))
      throw std::runtime_error("cannot write skill template " + std::to_string(s.id));
  }
  // Avatar speeds: a walking step of 400 ms, attack frames of 150 ms.
  std::string speeds = "<Root><ActionSpeed ID=\"0\"><Action>";
  for (int action = 0; action <= 9; ++action)
    speeds += "<A ActionIndex=\"" + std::to_string(action) + "\" ActionSpeed=\"" +
              std::to_string(action == 6 ? 150 : 120) + "\"/>";
  speeds += "</Action><Speed Walk=\"400\" Run=\"200\"/></ActionSpeed></Root>\n";
  WriteFile(root / "Setting" / "ActionSpeed.xml", speeds);
}

void WriteCursors(const fs::path& root) {
  // The kind each file shows: fighting, talking and handling have their
  // own pictures, the rest the arrow.
  const auto kindOf = [](const std::string& name) {
    if (name.rfind("attack", 0) == 0 || name.rfind("bow", 0) == 0)
      return 1;
    if (name.rfind("dialog", 0) == 0 || name.rfind("trade", 0) == 0)
      return 2;
    if (name.rfind("pickup", 0) == 0 || name.rfind("catch", 0) == 0 || name.rfind("gather", 0) == 0 ||
        name.rfind("split", 0) == 0)
      return 3;
    return 0;
  };
  fs::create_directories(root / "Cursor");
  for (const std::string& name : GameTools::CursorFileNames()) {
    const bool pressed = name.find("_down") != std::string::npos;
    const std::vector<uint8_t> cur = GameTools::EncodeCurPicture(32, 1, 1, DemoCursor(kindOf(name), 32, pressed));
    GameTools::WriteAllBytes((root / "Cursor" / name).string(), GameTools::EncodeAniCursorFrames(32, 10, {cur}));
  }
}

// The world's quests as "Task/demo.q": the monsters to kill (none for a
// visit), then the NPC to see again; the type, the rewards and the next
// quest as the world gives them (texts in GB2312, as the game reads them).
void WriteQuests(const DemoWorld& w, const fs::path& root) {
  std::vector<GameTools::QuestFileQuest> quests;
  for (const DemoQuest& q : w.quests) {
    const DemoMonster* monster = q.monster != 0 ? w.FindMonster(q.monster) : nullptr;
    const DemoNpc* npc = w.FindNpc(q.npc);
    GameTools::QuestFileQuest quest;
    quest.id = q.id;
    quest.name = Os::GbkFromUtf8(q.name);
    quest.type = q.type;
    quest.next_id = q.next;
    if (monster) {
      quest.description =
          Os::GbkFromUtf8(npc->name + " asks for " + std::to_string(q.count) + " " + monster->name + ".");
      quest.dialogue = {{Os::GbkFromUtf8("The " + monster->name + "s grow bold. Will you hunt them?"),
                         Os::GbkFromUtf8("Come back once the hunt is done."),
                         Os::GbkFromUtf8("Well hunted. Take your reward.")}};
      quest.tracker = {{Os::GbkFromUtf8(monster->name + " #MONSTER0#"), Os::GbkFromUtf8("Back to " + npc->name)}};
      quest.huntings = {{monster->key, q.count, 0}};
    } else {
      quest.description = Os::GbkFromUtf8(npc->name + " waits for you in the meadow.");
      quest.dialogue = {{Os::GbkFromUtf8("Greet " + npc->name + "."), Os::GbkFromUtf8("Go and see " + npc->name + "."),
                         Os::GbkFromUtf8("Welcome to the meadow.")}};
      quest.tracker = {{Os::GbkFromUtf8("See " + npc->name), Os::GbkFromUtf8("Talk to " + npc->name)}};
    }
    quest.npcs = {npc->key};
    // The experience of the kills when the world names none.
    const int exp = q.exp != 0 || !monster ? int(q.exp) : monster->exp * q.count;
    quest.rewards = {{exp, 0, 0, 0, int(q.gold), 0}};
    for (const uint16_t item : q.optionals)
      quest.optionals.push_back({w.FindItem(item)->key, 1, 0});
    quests.push_back(std::move(quest));
  }
  GameTools::WriteQuestFile((root / "Task" / "demo.q").string(), quests);
}

void WriteScripts(const DemoWorld& w, const fs::path& root) {
  std::string lua =
      "-- The demo's scripts: the game calls OnGameLuaEvent(event) with the\n"
      "-- event's values in LuaParam. The demo keeps a count of what happened.\n"
      "ShellFolderScripts = 1\n"
      "DemoWorld = { maps = {";
  for (const DemoMap& m : w.maps)
    lua += " [" + std::to_string(m.id) + "] = \"" + m.key + "\",";
  lua +=
      " } }\n"
      "DemoSeen = {}\n"
      "function OnGameLuaEvent(event)\n"
      "  DemoSeen[event] = (DemoSeen[event] or 0) + 1\n"
      "  -- The elder's talk is remembered in the role's event flags.\n"
      "  if event == 60 then UI:Lua_SetGameEventFlag(9, 1) end\n"
      "  -- The bag's first opening starts the welcome guide; a guide's\n"
      "  -- bubble is built as it is made.\n"
      "  if event == 27 and not DemoGuideStarted then\n"
      "    DemoGuideStarted = true\n"
      "    UI:Lua_GuideAdd(1)\n"
      "  end\n"
      "  if event == 55 then DemoBuildGuide(LuaParam[1]) end\n"
      "end\n"
      "-- The guide bubbles: guide 1 welcomes the player over the bag's first\n"
      "-- tab. The bubble takes the layout GuideBubble (its text and close\n"
      "-- button) over a frame drawn by a guide image of style 4.\n"
      "function GetGuideInfo(id)\n"
      "  if id == 1 then return 'Welcome|Package,Page0' end\n"
      "  return ''\n"
      "end\n"
      "function DemoGuideClose() UI:Lua_GuideClose() end\n"
      "function DemoBuildGuide(id)\n"
      "  if not UI:Lua_GuideGet() then return end\n"
      "  local bubble = LuaRet\n"
      "  -- The frame first, so that it lies under the layout's controls; it\n"
      "  -- takes no clicks.\n"
      "  if not UI:Lua_CreateWndByString('RDWnd2DGuideImageCL,GuideFrame," +
      std::to_string(Ids::kGuideFrame) +
      ",0,0,0,0') then return end\n"
      "  local frame = LuaRet\n"
      "  UI:Lua_ImageSetParam(4)\n"
      "  UI:Lua_WndSetCanRevMsg(false)\n"
      "  Temporary = bubble\n"
      "  UI:Lua_WndLoadLayOut('GuideBubble')\n"
      "  UI:Lua_WndCalSize()\n"
      "  UI:Lua_WndSetPosM(" +
      std::to_string(Ids::kGuideBubbleX) + ", " + std::to_string(Ids::kGuideBubbleY) +
      ")\n"
      "  if not UI:Lua_WndGetSizeM() then return end\n"
      "  local w, h = LuaRet[1], LuaRet[2]\n"
      "  Temporary = frame\n"
      "  UI:Lua_WndSetSizeM(w, h)\n"
      "  Temporary = bubble\n"
      "  if UI:Lua_FindChildM('Close') then UI:Lua_WndRegistScript(1002, 'DemoGuideClose') end\n"
      "end\n"
      "-- Tips of the item cells: the cell hands its record's number and the\n"
      "-- item in TipParam; equipped items shown beside another are marked.\n"
      "local function DemoTipText(lines)\n"
      "  local out = {}\n"
      "  for i, text in ipairs(lines) do\n"
      "    if i > 1 then out[#out + 1] = '{\"type\":\"line\"}' end\n"
      "    out[#out + 1] = '{\"type\":\"text\",\"info\":\"' .. text .. '\"}'\n"
      "  end\n"
      "  return '[' .. table.concat(out, ',') .. ']'\n"
      "end\n"
      "function tipLayoutFunctionProp()\n"
      "  local slot = tonumber(TipParam.GUIDATA) or 0\n"
      "  local id = tonumber(TipParam.ITEMID) or 0\n"
      "  local name = UI:Lua_GetItemTemplatePropByID(id, 1) and LuaRet or ('Item ' .. id)\n"
      "  local count = UI:Lua_GetItemGUIDataPropByType(slot, 5) and LuaRet or 0\n"
      "  local pos = UI:Lua_GetItemGUIDataPropByType(slot, 8) and LuaRet or 0\n"
      "  local lines = {name, 'Count ' .. count}\n"
      "  if pos >= 1 and pos <= 16 then lines[#lines + 1] = 'Equipped: compare' end\n"
      "  return DemoTipText(lines)\n"
      "end\n"
      "-- The equipment page's medal: one refine level for each piece worn (the\n"
      "-- demo's equipment is not refined), and its tip.\n"
      "function GetEquipedBaseRefineLevel(own)\n"
      "  if not own or not UI:Lua_GetPlayerSelfEquipData() then return 0 end\n"
      "  local worn = 0\n"
      "  for _, id in ipairs(LuaRet) do if id ~= '0' then worn = worn + 1 end end\n"
      "  return math.min(worn, 9)\n"
      "end\n"
      "function tipLayoutFunctionMedal()\n"
      "  local lines = {'Refine level ' .. (TipParam.LEVEL or 0)}\n"
      "  if TipParam.ATT1 then\n"
      "    lines[#lines + 1] = 'Attack +' .. TipParam.ATTVALUE1\n"
      "    lines[#lines + 1] = 'Defence +' .. TipParam.ATTVALUE2\n"
      "  end\n"
      "  return DemoTipText(lines)\n"
      "end\n"
      "function tipLayoutFunctionSkill()\n"
      "  local id = tonumber(TipParam.SKILLID) or 0\n"
      "  local state = TipParam.ENABLE == '0' and 'Not learnt' or 'Ready'\n"
      "  return DemoTipText({'Skill ' .. id, state})\n"
      "end\n"
      "-- Commands typed as \"@@<command>\": \"help\" answers with a chat line;\n"
      "-- the others go on to the server as GM commands.\n"
      "LuaGlobal = LuaGlobal or {}\n"
      "LuaGlobal.UseClientCommand = true\n"
      "-- The VIP panel's description, and its filters keeping the functions\n"
      "-- a level gives (those of that level and below).\n"
      "LuaGlobal.VIPPanelDescription = '购买VIP等级即可使用该等级及以下的全部功能，也可以单独购买一项功能！'\n"
      "LuaGlobal.VIPFilterLevelLower = true\n"
      "function ClientCommandHandler(command)\n"
      "  if command == 'help' then\n"
      "    UI:Lua_ChatMsg('Commands: @@help, @<GM command>')\n"
      "    return true\n"
      "  end\n"
      "  return false\n"
      "end\n"
      "-- A script's own hot key: CTRL + K (no row of the hot-key table binds\n"
      "-- it) opens a box when pressed.\n"
      "function DemoKeyPressed(down)\n"
      "  if down then UI:Lua_MessageBox(\"DemoKeyBox\", 0, 0, \"CTRL + K from the demo's script\") end\n"
      "end\n"
      "UI:Lua_HotKeyRegister(\"CTRL + K\", 2, \"DemoKeyPressed\")\n";
  // Refining at the shopkeeper: the attributes, the one rule every weapon
  // and armour sub-type of the world takes, the levels and the costs (the
  // gate charges the same).
  lua += "EnhanceTypeStr = {";
  std::string names;
  for (const auto& [name, type] : kDemoRefineAttributes) {
    lua += " {\"" + std::string(name) + "\", " + std::to_string(type) + "},";
    names += " \"" + std::string(name) + "\",";
  }
  lua += " }\nItemCanEnhanceTypes = {";
  std::set<int32_t> subtypes;
  for (const DemoItem& i : w.items)
    if (i.type == 1 || i.type == 2)
      subtypes.insert(i.subtype);
  for (const int32_t subtype : subtypes)
    lua += " {" + std::to_string(subtype) + ", {" + names + " }},";
  lua += " }\nEquipmentEnhanceParam = {";
  for (int level = 1; level <= kDemoRefineLevels; ++level)
    lua += " " + std::to_string(level) + ",";
  lua += " }\nlocal DemoRefinePearls = {";
  std::string gold = "local DemoRefineGold = {";
  for (int level = 0; level < kDemoRefineLevels; ++level) {
    lua += " " + std::to_string(DemoRefinePearls(level)) + ",";
    gold += " " + std::to_string(DemoRefineGold(level)) + ",";
  }
  lua += " }\n" + gold +
         " }\n"
         "function GetEquipmentEnhanceStoneByLevel(level) return DemoRefinePearls[level + 1] or 0 end\n"
         "function GetEquipmentEnhanceGoldByLevel(level) return DemoRefineGold[level + 1] or 0 end\n"
         "function GetEnhanceTransferGold() return " +
         std::to_string(kDemoRefineTransferGold) +
         " end\n"
         "function GetEnhanceChangeGold() return " +
         std::to_string(kDemoRefineChangeGold) +
         " end\n"
         "function GetEnhanceTypeStrByType(t)\n"
         "  for _, e in ipairs(EnhanceTypeStr) do if e[2] == t then return e[1] end end\n"
         "  return \"\"\n"
         "end\n"
         // The mount windows' prices: a consecration and its undoing.
         "function GetHorseIdentifyGold() return 500 end\n"
         "function GetHorseRestoreGold() return 300 end\n"
         // The price of one equipment identification.
         "function GetEquipmentIdentifyGold() return 800 end\n";
  WriteFile(root / "guiscript" / "LoadAllFile.lua", lua);
  // The server selection's own script: a greeting as the window is built.
  WriteFile(root / "guiscript" / "ServerSelect.lua",
            "-- The server selection's script: LuaUI.ServerSelect holds a table\n"
            "-- per window of its layout; OnInit runs for each window built.\n"
            "LuaUIEvent = LuaUIEvent or {[1003] = \"OnClick\"}\n"
            "function LuaUI.ServerSelect.OnInit(root)\n"
            "  UI:Lua_CreateWndByString(\"RDWnd2DGuideImageCL,Greeting," +
                std::to_string(Ids::kGreeting) + ",382,40," + std::to_string(Ids::kGreetingWidth) + "," +
                std::to_string(Ids::kGreetingHeight) +
                "\")\n"
                "end\n");
}

// The chat faces with their pictures, the talk bubble's pieces and the NPCs'
// quest marks.
std::vector<GuiImage> ChatFaceImages() {
  std::vector<GuiImage> images;
  for (int kind = 0; kind < 2; ++kind)
    images.push_back({Ids::kChatFace + uint32_t(kind), DemoChatFace(kind)});
  using Scene = GameTools::SceneFixtureIds;
  const uint32_t pieces[] = {Scene::kBubbleBottom, Scene::kBubbleMiddle, Scene::kBubbleTop};
  for (int piece = 0; piece < 3; ++piece)
    images.push_back({pieces[piece], DemoBubblePiece(piece)});
  // The marks the scene draws over NPCs with quests (their NPC quest rows).
  const uint32_t marks[] = {1043200000u, 1043400000u, 1043300000u};
  for (int kind = 0; kind < 3; ++kind)
    images.push_back({marks[kind], DemoQuestMark(kind)});
  return images;
}

void WriteLookupFiles(const fs::path& root) {
  const int32_t side = kDemoFaceSide;
  WriteFile(root / "db" / "ChatFace.xml",
            GameTools::ChatFaceXmlText(
                {{kDemoGreetingFace, Os::GbkFromUtf8("Smile"), int32_t(Ids::kChatFace), 0, 0, side, side},
                 {"/:D", Os::GbkFromUtf8("Grin"), int32_t(Ids::kChatFace + 1), 0, 0, side, side}}));
  auto step = [](const char* guide, const char* name, const char* desc) {
    return GameTools::GuideStepRow{Os::GbkFromUtf8(guide), Os::GbkFromUtf8(name), Os::GbkFromUtf8(desc)};
  };
  // Program text already (GB2312 literals).
  auto guideStep = [](const char* guide, const char* name, const char* desc) {
    return GameTools::GuideStepRow{guide, name, desc};
  };
  WriteFile(root / "db" / "UserGuideMgr.xml",
            GameTools::UserGuideXmlText({step("Meadow", "Walk", "Click the ground to walk there."),
                                         step("Meadow", "Fight", "Click a wolf to strike it until it falls."),
                                         step("Meadow", "Trade", "Click the elder to buy potions."),
                                         // The settings dialog's operation guide: the demo's keys.
                                         guideStep("基本操作", "移动", "点击地面行走。"),
                                         guideStep("基本操作", "聊天", "按回车输入聊天，CTRL+L锁定聊天窗口。"),
                                         guideStep("基本操作", "长老", "#LINK<STR:长老,MAPID:1,X:8,Y:11>#出售药水。"),
                                         guideStep("战斗", "攻击", "点击野狼进行攻击。"),
                                         guideStep("战斗", "技能", "按F1到F8使用技能栏的技能。")}));
}

// The word filter's file: the world's chat words, no account words. UTF-8,
// as the filter keeps its words.
void WriteProhibitWords(const DemoWorld& w, const fs::path& root) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProhibitWord>\n<Account></Account>\n<Chat>\n";
  for (const std::string& word : w.chatWords) {
    std::string escaped;
    for (const char c : word)
      escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    xml += "<ChatWord>" + escaped + "</ChatWord>\n";
  }
  WriteFile(root / "Setting" / "ProhibitWord.xml", xml + "</Chat>\n</ProhibitWord>\n");
}

void LinkGame(const std::string& game, const fs::path& root) {
  const fs::path target = root / "Game";
  std::error_code ec;
  fs::remove(target, ec);
  fs::create_hard_link(game, target, ec);
  if (ec)
    fs::copy_file(game, target, fs::copy_options::overwrite_existing);
}

GameTools::ShellFolderOptions ShellOptionsOf(const DemoFolderOptions& options) {
  GameTools::ShellFolderOptions shell;
  shell.servers = {"Demo|127.0.0.1|" + std::to_string(options.port) + "|1"};
  shell.hotkeys = true;
  // No download server: the folder holds every pack. A request that still
  // comes fails at once, never reaching whatever listens on port 80.
  shell.baseUrl = "http://127.0.0.1:0/";
  // The login window's register box shows the gate's register page.
  const uint32_t webPort = options.webPort != 0 ? options.webPort : uint32_t(options.port) + 1;
  shell.registerUrl = "http://127.0.0.1:" + std::to_string(webPort) + "/register.html";
  return shell;
}

} // namespace

// ---- settings ------------------------------------------------------------------

void SaveDemoSetting(CClassInfo& info, const fs::path& path) {
  fs::create_directories(path.parent_path());
  if (!CGameSettingMgr::SaveSettingFile(info, Os::FromSystemPath(path.string())))
    throw std::runtime_error("cannot write " + path.string());
}

// The defaults a new role starts from: the basic switches (names, system
// lines, the equipment tip and the equipment wear notice on), the battle page's (all off, F1, 1000 ms)
// and the protection rows, each offering the world's potions (the red one
// first, chosen), off.
void WriteDefaultSettings(const DemoWorld& w, const fs::path& root) {
  GameBasicSetting basic;
  basic.m_BasicSettingData.assign(GameBasicSetting::kBasicSettingCount, false);
  for (const size_t on : {0u, 5u, 6u, 9u})
    basic.m_BasicSettingData[on] = true;
  // The campaign calendar opens by itself on entering the world.
  basic.m_AutoPopCampaign = true;
  SaveDemoSetting(basic.m_ClassInfo, root / "Setting" / "GameBasicSetting.xml");
  GameBattleSettingData battle;
  battle.m_BattleSettingData.assign(GameBattleSettingData::kBattleSwitchCount, false);
  SaveDemoSetting(battle.m_ClassInfo, root / "Setting" / "GameBattleSettingData.xml");
  GameProtectSettingData protect;
  std::vector<int32_t> potions;
  for (const DemoItem& item : w.items)
    if (item.type == 0)
      potions.push_back(int32_t(item.id));
  potions.push_back(0);
  for (size_t i = 0; i < GameProtectSettingData::kProtectEntryCount; ++i)
    protect.ItemList(i) = potions;
  protect.m_HPData.assign(GameProtectSettingData::kProtectEntryCount, 0);
  protect.m_DelayTime.assign(GameProtectSettingData::kProtectEntryCount, 1100);
  protect.m_CheckData.assign(GameProtectSettingData::kProtectEntryCount, false);
  SaveDemoSetting(protect.m_ClassInfo, root / "db" / "GameProtectSetting.xml");
  // Where windows first stand, in hundredths of the main window: the
  // equipment page to the left of the bag (both would open at 35 % across).
  WriteFile(root / "Setting" / "WndPosMgr.xml",
            std::string(kXmlHead) + "<root desc=\"窗口位置列表\">\n" +
                "  <wnd name=\"RoleEquiment\" x=\"9\" y=\"20\" defx=\"35\" defy=\"20\" postype=\"1\" "
                "userdata=\"none\" desc=\"\" />\n</root>\n");
}

namespace {

// The web boxes' pages: the developer keys' test pages, and the link
// settings naming the gate's help page (the gate serves its pages on the
// port after its own).
void WriteWebPages(const fs::path& root, const DemoFolderOptions& options) {
  WriteFile(root / "WebTest" / "test1.html",
            "<html><head><meta charset='utf-8'><title>test1</title></head><body><h1>Test page 1</h1></body></html>");
  WriteFile(root / "WebTest" / "test2.html",
            "<html><head><meta charset='utf-8'><title>test2</title></head><body><h1>Test page 2</h1></body></html>");
  const uint32_t webPort = options.webPort != 0 ? options.webPort : uint32_t(options.port) + 1;
  const std::string help = "http://127.0.0.1:" + std::to_string(webPort) + "/help.html";
  WriteFile(root / "Setting" / "Links.xml", std::string(kXmlHead) + "<Links>\n  <Link name=\"游戏帮助\" value=\"" +
                                                help + "\" userdata=\"ResizeOnce\" />\n</Links>\n");
}

} // namespace

void WriteDemoFolder(const DemoWorld& world, const std::string& systemFolder, const DemoFolderOptions& options) {
  // Program paths without a root are the program's folder's: a folder
  // named relative to the current one is made absolute first.
  const fs::path root = fs::absolute(systemFolder);
  GameTools::WriteShellFolder(root.string(), ShellOptionsOf(options));
  WriteDefaultSettings(world, root);

  GameTools::WriteTableFiles(TablesJson(world), (root / "db").string(), "xml");
  WriteFile(root / "db" / "JobsDesc.xml", JobsDescXml(world));
  fs::create_directories(root / "map");
  for (const DemoMap& m : world.maps)
    GameTools::WriteMapFile(MapDescriptionText(m), Os::FromSystemPath((root / "map" / (m.key + ".map")).string()));

  // Every picture in one pass: the containers hold the toolkit's, the
  // skin's and the world's pictures side by side.
  std::string parts = std::string(kXmlHead) + "<AvatarParts>\n";
  std::vector<GuiImage> images = GameTools::GuiFixedImages();
  AppendImages(images, SkinImages(world));
  AppendImages(images, WorldImages(world, parts));
  AppendImages(images, ChatFaceImages());
  parts += "</AvatarParts>\n";
  const fs::path packs = root / "resource2";
  if (!GameTools::WriteGuiImageFolder(Os::FromSystemPath(packs.string()), images))
    throw std::runtime_error("cannot write the pictures into " + packs.string());
  WriteFile(packs / "AvatarPartData.xml", parts);
  // Every pack is here: the list of packs to fetch is empty.
  WriteFile(packs / "MPKFileData.xml", std::string(kXmlHead) + "<MPKFiles>\n</MPKFiles>\n");

  WriteMagic(world, root);
  WriteCursors(root);
  WriteSounds(world, root);
  WriteScripts(world, root);
  WriteLookupFiles(root);
  WriteQuests(world, root);
  WriteProhibitWords(world, root);
  WriteWebPages(root, options);
  std::string skinError;
  if (!GameTools::WriteWebBoxSkin(Os::FromSystemPath(root.string()), -1, "", &skinError))
    throw std::runtime_error(skinError);
  if (!options.game.empty())
    LinkGame(options.game, root);
}

void RetargetDemoFolder(const std::string& systemFolder, const DemoFolderOptions& options) {
  const fs::path root = fs::absolute(systemFolder);
  GameTools::WriteShellServerList(root.string(), ShellOptionsOf(options));
  WriteWebPages(root, options);
  if (!options.game.empty())
    LinkGame(options.game, root);
}

bool UpdateDemoFolder(const std::string& worldFolder, const std::string& systemFolder, const DemoFolderOptions& options,
                      const std::string& builder) {
  const fs::path root = fs::absolute(systemFolder);
  const fs::path stampPath = root / kDemoFolderStampName;
  const std::string stamp = DemoFolderStampText(worldFolder, builder, options.game);
  std::error_code ec;
  const bool linked = options.game.empty() || fs::equivalent(options.game, root / "Game", ec);
  if (linked && fs::is_regular_file(stampPath, ec)) {
    const auto old = GameTools::ReadAllBytes(stampPath.string());
    if (std::string(old.begin(), old.end()) == stamp) {
      // Only the gate's port may differ (Game is linked already).
      DemoFolderOptions ports = options;
      ports.game.clear();
      RetargetDemoFolder(root.string(), ports);
      return false;
    }
  }
  // Gone while the folder is half written: an interrupted run lays it out
  // again.
  fs::remove(stampPath, ec);
  WriteDemoFolder(ReadDemoWorld(worldFolder), root.string(), options);
  GameTools::WriteAllBytes(stampPath.string(), std::vector<uint8_t>(stamp.begin(), stamp.end()));
  return true;
}

int RunDemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* usage = "usage: demo <out-folder> [--world <demo folder>] [--port N] [--game <Game program>]";
  try {
    if (args.empty() || args[0].empty() || args[0][0] == '-')
      throw GameTools::UsageError(usage);
    std::string worldFolder = "demo";
    DemoFolderOptions options;
    for (size_t i = 1; i < args.size(); ++i) {
      const auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size())
          throw GameTools::UsageError(args[i] + " needs a value");
        return args[++i];
      };
      if (args[i] == "--world")
        worldFolder = value();
      else if (args[i] == "--port")
        options.port = uint16_t(GameTools::Number(value(), 1, 65535, "port"));
      else if (args[i] == "--game")
        options.game = value();
      else
        throw GameTools::UsageError("unknown option " + args[i] + "\n" + usage);
    }
    if (UpdateDemoFolder(worldFolder, args[0], options, "/proc/self/exe"))
      out << "demo folder " << args[0] << " (gate 127.0.0.1:" << options.port << ")\n";
    else
      out << "demo folder " << args[0] << " is current (gate 127.0.0.1:" << options.port << ")\n";
    return 0;
  } catch (const GameTools::UsageError& e) {
    err << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

} // namespace Demo
