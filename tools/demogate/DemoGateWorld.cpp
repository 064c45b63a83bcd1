/*
 * Flattens a parsed demo description into the world the gate serves, turning names and talk from
 * UTF-8 into the client's encoding. The steps run in a fixed order because later ones read earlier
 * results: road links need the NPCs and quests already copied, and the skill fallback needs the
 * whole skill list scanned. NPCs, monsters and ground items are limited to the first map, while
 * items, quests and titles come from the whole description.
 */
#include "tools/demogate/DemoGateWorld.h"

#include "Platform/Os/TextCodec.h"

namespace GameTools {

DemoGateWorld GateWorldOf(const Demo::DemoWorld& world) {
  // Taking front() needs a map, and the fallback between the two skills near the end needs at
  // least one skill.
  if (world.maps.empty() || world.skills.empty())
    throw Demo::DemoWorldError("the demo world needs a map and a skill");
  const Demo::DemoMap& map = world.maps.front();
  DemoGateWorld w;
  w.mapKey = map.key;
  w.width = map.width;
  w.height = map.height;
  w.spawn = {map.spawn.x, map.spawn.y};
  // Just the blocked cells are stored; Open() treats a cell within the bounds and absent from this
  // set as free.
  for (int32_t y = 0; y < map.height; ++y)
    for (int32_t x = 0; x < map.width; ++x)
      if (map.Blocked(x, y))
        w.blocked.insert({x, y});
  for (const Demo::DemoItem& item : world.items) {
    w.itemNames[item.id] = Os::GbkFromUtf8(item.name);
    // The zero doubles as "none yet", so the first item of type 0 wins and later ones leave it
    // alone.
    if (item.type == 0 && w.potionItem == 0)
      w.potionItem = uint16_t(item.id);
    if (item.type == 1 || item.type == 2)
      w.refinable.insert(item.id);
    if (item.type == 4 && item.subtype == Demo::kDemoRefinePearlSubtype)
      w.refinePearls.insert(item.id);
  }
  w.mall = world.mall;
  for (const Demo::DemoNpc& npc : world.npcs) {
    if (npc.map != map.id)
      continue;
    DemoGateWorld::Npc n;
    n.templateId = npc.templateId;
    n.cell = {npc.cell.x, npc.cell.y};
    n.name = Os::GbkFromUtf8(npc.name);
    n.talk = Os::GbkFromUtf8(npc.talk);
    // The shop takes the NPC's own id, and an empty goods list gives 0.
    n.shopId = npc.shop.empty() ? 0 : uint16_t(npc.id);
    for (const Demo::DemoGood& good : npc.shop)
      n.goods.push_back({good.item, good.price});
    w.npcs.push_back(n);
  }
  for (const Demo::DemoMonster& monster : world.monsters)
    if (monster.map == map.id)
      for (const Demo::DemoCell& cell : monster.cells)
        w.monsters.push_back({monster.templateId,
                              Os::GbkFromUtf8(monster.name),
                              {cell.x, cell.y},
                              uint32_t(monster.hp),
                              uint32_t(monster.exp)});
  for (const Demo::DemoQuest& quest : world.quests) {
    // The experience of the kills when the world names none (as the quest's
    // file gives it).
    const Demo::DemoMonster* monster = quest.monster != 0 ? world.FindMonster(quest.monster) : nullptr;
    // A quest that sets no experience gets the monster's times the count: 25 for a kill and a
    // count of 4 give 100. Without a monster the quest's own value stays, even if it is 0.
    const uint32_t exp = quest.exp != 0 || !monster ? quest.exp : uint32_t(monster->exp) * quest.count;
    // The giver's id becomes its template here, since the road link loop below compares templates.
    w.quests.push_back({quest.id, Os::GbkFromUtf8(quest.name), world.FindNpc(quest.npc)->templateId, quest.monster,
                        quest.count, quest.gold, exp, quest.optionals, quest.given});
  }
  for (const Demo::DemoTitle& title : world.titles) {
    w.titles.insert(title.id);
    if (title.given)
      w.givenTitles.push_back(title.id);
  }
  for (const Demo::DemoAchievement& a : world.achievements)
    w.achievements.push_back({a.id, a.monster, a.item, a.count, uint32_t(a.exp), uint32_t(a.gold)});
  // The hours gain their seconds here: "19:30" becomes "19:30:00".
  for (const Demo::DemoCampaign& c : world.campaigns)
    w.campaigns.push_back({c.id, Os::GbkFromUtf8(c.name), c.start + ":00", c.end + ":00", uint8_t(c.state), c.minLevel,
                           c.maxLevel, uint8_t(c.times), Os::GbkFromUtf8(c.npc), Os::GbkFromUtf8(c.desc),
                           Os::GbkFromUtf8(c.award)});
  // The first role listed for a job sets its start; the count check keeps later roles of that job
  // from replacing it.
  for (const Demo::DemoRole& role : world.roles)
    if (w.starts.count(uint8_t(role.job)) == 0)
      w.starts[uint8_t(role.job)] = {role.level, role.hp, role.mp};
  // Quest givers point along the east road; the NPC dialogue makes the link
  // clickable and the click walks the player there.
  for (DemoGateWorld::Npc& n : w.npcs)
    for (const DemoGateWorld::Quest& quest : w.quests)
      if (quest.npcTemplate == n.templateId)
        n.road = "#LINK<MAP:" + w.mapKey + ",POSX:" + std::to_string(DemoGateWorld::kRoadCell.x) +
                 ",POSY:" + std::to_string(DemoGateWorld::kRoadCell.y) +
                 ",STR:" + Os::GbkFromUtf8(reinterpret_cast<const char*>(u8"东路")) + ">#";
  for (const Demo::DemoDrop& drop : world.drops)
    if (drop.map == map.id)
      w.groundItems.push_back({drop.item, {drop.cell.x, drop.cell.y}, drop.count});
  // Flags record what was found, rather than a nonzero skill id, so the choice does not depend on
  // the id's value.
  bool attack = false, effect = false;
  for (const Demo::DemoSkill& skill : world.skills) {
    if (skill.magic == 0 && !attack) {
      attack = true;
      w.attackSkill = uint16_t(skill.id);
      w.attackDamage = uint32_t(skill.damage);
      w.attackRange = skill.range;
    } else if (skill.magic != 0 && !effect) {
      effect = true;
      w.effectSkill = uint16_t(skill.id);
      w.effectDamage = uint32_t(skill.damage);
      w.effectRange = skill.range;
    }
  }
  // With one kind missing, the other fills both places. The first skill listed sets one of the
  // flags, so at most one of these two blocks runs.
  if (!attack) {
    w.attackSkill = w.effectSkill;
    w.attackDamage = w.effectDamage;
    w.attackRange = w.effectRange;
  }
  if (!effect) {
    w.effectSkill = w.attackSkill;
    w.effectDamage = w.attackDamage;
    w.effectRange = w.attackRange;
  }
  w.accounts = world.accounts;
  for (const Demo::DemoFamily& family : world.families) {
    DemoGateWorld::Family f{
        family.id, Os::GbkFromUtf8(family.name), Os::GbkFromUtf8(family.leader), Os::GbkFromUtf8(family.notice), {}};
    for (const std::string& title : family.titles)
      f.titles.push_back(Os::GbkFromUtf8(title));
    w.families.push_back(std::move(f));
  }
  return w;
}

} // namespace GameTools
