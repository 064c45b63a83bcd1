#pragma once
// What the demo gate serves: one map with its blocked cells, the NPCs (one
// with a shop), their quests, the monsters, the items lying on the ground, the two skills
// a player uses, the looks of created roles and the demo accounts.
//
// An account holds no password, only the digest of its name and password
// (tools/demo/DemoWorld.h): the gate checks the login's proof against it
// and the connection's random code, never seeing the password.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/demo/DemoWorld.h"

namespace GameTools {

struct DemoCell {
  int32_t x = 0, y = 0;
};

struct DemoGateWorld {
  struct Goods {
    uint16_t templateId = 0;
    uint32_t price = 0;
  };
  struct Npc {
    uint16_t templateId = 0;
    DemoCell cell;
    std::string name, talk;
    // A position link after the talk (and its shop link): the road an NPC
    // that gives a quest points the player along; empty for the others.
    std::string road;
    uint16_t shopId = 0; // 0: no shop
    std::vector<Goods> goods;
  };
  struct Monster {
    uint16_t templateId = 0;
    std::string name;
    DemoCell cell;
    uint32_t hp = 0;
    uint32_t exp = 0; // the killer's
  };
  // Kill `count` monsters of the template (0: a visit, ready once taken)
  // for the NPC of that template; handed in: the gold, the experience and
  // the optional item chosen.
  struct Quest {
    uint16_t id = 0;
    std::string name;
    uint16_t npcTemplate = 0;
    uint16_t monsterTemplate = 0;
    uint16_t count = 0;
    uint32_t gold = 0, exp = 0;
    std::vector<uint16_t> optionals; // item templates
    bool given = false;              // to every new role on its first entry
  };
  // The first kill of a monster of the template completes it (0: none);
  // claimed: the item (0: none) and its count, the experience and gold.
  struct Achievement {
    uint16_t id = 0;
    uint16_t monsterTemplate = 0;
    uint16_t item = 0, count = 0;
    uint32_t exp = 0, gold = 0;
  };
  // A campaign of the schedule, its texts in GB2312 and its hours with
  // seconds as the server writes them.
  struct Campaign {
    uint32_t id = 0;
    std::string name, start, end;
    uint8_t state = 1;
    uint32_t minLevel = 0, maxLevel = 0;
    uint8_t times = 0;
    std::string npc, desc, award;
  };
  // What a new role of a job starts with.
  struct Start {
    int32_t level = 1, hp = 0, mp = 0;
  };
  struct GroundItem {
    uint16_t templateId = 0;
    DemoCell cell;
    uint16_t count = 1;
  };

  // A family (texts in GB2312): its leader's role name, notice and the
  // names of titles 0 to 3.
  struct Family {
    uint64_t id = 0;
    std::string name, leader, notice;
    std::vector<std::string> titles;
  };

  // Where the road link of a quest giver leads.
  static constexpr DemoCell kRoadCell{20, 12};

  std::string mapKey;
  int32_t width = 0, height = 0;
  DemoCell spawn;
  std::set<std::pair<int32_t, int32_t>> blocked;
  std::vector<Npc> npcs;
  std::vector<Monster> monsters;
  std::vector<GroundItem> groundItems;
  std::vector<Quest> quests;
  std::set<uint16_t> titles; // every title of the world
  std::vector<Achievement> achievements;
  std::vector<Campaign> campaigns;
  std::vector<uint16_t> givenTitles;         // to every new role on its first entry
  std::map<uint16_t, std::string> itemNames; // template -> name
  uint16_t attackSkill = 0;                  // the plain attack
  uint16_t effectSkill = 0;                  // the skill that casts an effect
  uint16_t potionItem = 0;                   // the first potion template (0: none)
  std::set<uint16_t> refinable;              // weapon and armour templates
  std::set<uint16_t> refinePearls;           // refine pearl templates
  uint32_t attackDamage = 10, effectDamage = 30;
  int32_t attackRange = 1, effectRange = 6;
  uint16_t maleBody = 0, femaleBody = 0; // looks of created roles
  std::map<uint8_t, Start> starts;       // job -> its start
  uint64_t startGold = 500;              // of each currency: gold, bound gold, yuanbao, bound yuanbao
  std::vector<Demo::DemoAccount> accounts;
  std::vector<Demo::DemoMallGoods> mall;
  std::vector<Family> families;

  bool Open(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height && blocked.count({x, y}) == 0;
  }
};

// The gate's world of the demo description: its first map with what stands
// on it, the first skill without a magic effect as the attack and the first
// with one as the effect skill. Texts turn into GB2312, as the client reads
// them. Demo::DemoWorldError when the description has no map or no skills.
DemoGateWorld GateWorldOf(const Demo::DemoWorld& world);

} // namespace GameTools
