#pragma once
// The demo world as `demo/world.txt` describes it (the file's opening
// comment is the format): maps with their cells, role templates, items and
// ground drops, monsters, NPCs with their shops, skills, quests, titles,
// achievements
// and demo accounts.
// The folder builder (tools/demo) and the demo gate read it through this
// one reader, so the two never disagree about an id or a cell.
//
// Texts stay UTF-8 as the file holds them; callers turn them into GB2312.
// The reader checks the whole world: a malformed line, a missing or unknown
// field, a number out of range, a duplicate id, a reference to nothing (an
// item, a map, a skill) or a standing place on a blocked or outside cell is
// a DemoWorldError naming the line. A world that reads is consistent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Demo {

struct DemoWorldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DemoCell {
  int32_t x = 0, y = 0;
  bool operator==(const DemoCell&) const = default;
};

struct DemoMap {
  uint16_t id = 0;
  std::string key, name; // key: the map file map/<key>.map and the table's key
  int32_t width = 0, height = 0;
  DemoCell spawn;
  std::vector<std::string> rows; // height rows of width ground characters
  // The ground character ('.', ',', '#', '~'); '#' outside the map.
  char Ground(int32_t x, int32_t y) const;
  // Walls, water and everything outside the map.
  bool Blocked(int32_t x, int32_t y) const;
};

struct DemoRole {
  int32_t job = 0, sex = 0; // 1..3, 1 male or 2 female
  std::string name;
  int32_t body = 0, hp = 0, mp = 0;
  int32_t level = 1; // what a new role starts at
  std::vector<int32_t> skills;
};

struct DemoItem {
  uint16_t id = 0;
  std::string key, name;
  int32_t type = 0;    // 0 potion, 1 weapon, 2 armour, 4 material
  int32_t subtype = 0; // the material's kind (10: a refine pearl) or the equipment's
  uint32_t price = 0;
  int32_t heal = 0;
};

struct DemoDrop {
  uint16_t item = 0, map = 0;
  DemoCell cell;
  uint16_t count = 0;
};

struct DemoMonster {
  uint16_t templateId = 0;
  std::string key, name;
  int32_t model = 0, hp = 0, attack = 0, exp = 0;
  uint16_t map = 0;
  std::vector<DemoCell> cells;
};

struct DemoGood {
  uint16_t item = 0;
  uint32_t price = 0;
};

// Goods of the mall: its own id, the tab that lists it, the item, the list
// price and the price asked (in yuanbao), and whether the hot list shows it.
struct DemoMallGoods {
  uint32_t id = 0;
  uint8_t tab = 0;
  uint16_t item = 0;
  uint32_t listPrice = 0, price = 0;
  bool hot = false;
};

// The VIP functions of the demo's shop table (names UTF-8, icons the VIP
// panel's demo pictures) and the level prices the gate quotes: a player
// starts at VIP level 1 owning the first function, the second for sale.
struct DemoVipFunction {
  uint16_t id = 0;
  const char8_t* name = u8"";
  const char8_t* desc = u8"";
  uint32_t icon = 0;
  int32_t index = 0;
  uint8_t level = 0;
  int32_t price = 0;
  int32_t time = 0;
};
inline constexpr std::array<DemoVipFunction, 5> kDemoVipFunctions = {{
    {1, u8"仓库", u8"随身打开仓库", 1903400071, 1, 1, 200, 0},
    {2, u8"回城", u8"立即回到主城", 1903400070, 2, 0, 300, 0},
    {3, u8"修理", u8"随身修理装备", 1903400072, 3, 2, 100, 0},
    {4, u8"经验", u8"打怪经验加成", 1903400073, 4, 3, 500, 86400},
    {5, u8"传送", u8"随身传送", 1903400074, 5, 3, 400, 0},
}};
inline constexpr uint16_t kDemoVipStartLevel = 1;
inline constexpr uint16_t kDemoVipOwnedFunction = 1;
inline constexpr uint16_t kDemoVipSaleFunction = 2;
// Levels 1 to 7: yuanbao, and days the bought level lasts.
inline constexpr std::array<std::pair<uint32_t, uint32_t>, 7> kDemoVipLevelPrices = {
    {{100, 30}, {200, 30}, {300, 30}, {500, 30}, {800, 30}, {1200, 30}, {2000, 30}}};

// The chat face the demo gate's NPCs greet with in their talk bubble; the
// folder's ChatFace.xml gives it a picture.
inline constexpr char kDemoGreetingFace[] = "/:)";

// Refining at the shopkeeper, as the folder's scripts tell the client and
// the gate charges it: a weapon or an armour rises up to kDemoRefineLevels
// levels, each for one refine pearl (a material of subtype
// kDemoRefinePearlSubtype) and 10 gold for each level it has plus one, and
// takes one of the attributes below (the script's type numbers).
inline constexpr int kDemoRefineLevels = 5;
inline constexpr int kDemoRefinePearlSubtype = 10;
inline constexpr std::pair<const char*, int> kDemoRefineAttributes[] = {{"Attack", 1}, {"Defence", 2}};
inline constexpr uint32_t DemoRefinePearls(int /*level*/) { return 1; }
inline constexpr uint32_t DemoRefineGold(int level) { return 10u * uint32_t(level + 1); }
// What moving a refine level to another equipment and changing a refine
// attribute cost.
inline constexpr uint32_t kDemoRefineTransferGold = 50;
inline constexpr uint32_t kDemoRefineChangeGold = 30;

// A magic skill puts a timed, stackable, cancellable buff on its caster,
// shown on the portrait: its Buff row has the skill's id.
inline constexpr uint32_t kCasterBuffSeconds = 600;
inline constexpr uint32_t kCasterBuffStack = 3;

struct DemoNpc {
  uint32_t id = 0;
  uint16_t templateId = 0;
  std::string key, name, talk;
  int32_t model = 0;
  uint16_t map = 0;
  DemoCell cell;
  std::vector<DemoGood> shop;
};

struct DemoSkill {
  int32_t id = 0;
  std::string key, name;
  int32_t magic = 0, range = 0, damage = 0, mp = 0, cooldownMs = 0;
  int32_t job = 0; // the job that learns it, 0: any
};

// A quest an NPC gives: kill `count` monsters of a template (none: a
// visit), then see the NPC again; handed in, it gives its gold, experience
// and one of its optional items, and the NPC offers the next quest.
struct DemoQuest {
  uint16_t id = 0;
  std::string name;
  uint32_t npc = 0;
  uint16_t monster = 0; // 0: a visit, ready once taken
  uint16_t count = 0;
  uint8_t type = 1; // 1 main, 2 side, 3 other
  uint32_t gold = 0, exp = 0;
  std::vector<uint16_t> optionals; // item templates, one chosen
  uint16_t next = 0;               // 0: none
  bool given = false;              // given to every new role on its first entry
};

// A title a role can show above its head: its descriptions for those who
// own it and for those who do not yet, whether every new role is given it
// on its first entry, and whether the title page lists it for those who
// lack it.
struct DemoTitle {
  uint16_t id = 0;
  std::string name, tips, source; // source: how it is earned
  bool given = false;
  bool listed = false;
};

// An achievement of the achievement window: its type (the window's type
// button shows the type's name), name, description, the monster whose first
// kill completes it (0: none), and its rewards (an item template and count,
// experience and gold) claimed from the given level on.
struct DemoAchievement {
  uint16_t id = 0;
  int32_t type = 1;
  std::string typeName, name, desc;
  uint16_t monster = 0;
  uint16_t item = 0; // 0: no item
  uint16_t count = 0;
  int32_t exp = 0, gold = 0;
  int32_t level = 1;
};

// A campaign of the day's schedule: its hours ("hh:mm"), its state (1 not
// started, 2 in progress, 3 ended), the levels it is open to, the times a
// player may take part (0: no limit), and its details: the NPC line, the
// description (a backslash and an n between lines) and the award.
struct DemoCampaign {
  uint32_t id = 0;
  std::string name, start, end;
  int32_t state = 1;
  uint32_t minLevel = 0, maxLevel = 0;
  int32_t times = 0;
  std::string npc, desc, award;
};

// Every level's Role row recovers this much hit points, mana and poison;
// the gate gives a role its own against it (the status page's bonuses).
inline constexpr int32_t kDemoRoleRecovery = 10;

// A family: its leader (a role name) is its one member at the start; the
// titles name ids 0 to 3 (ordinary member, leader, vice-leader, elder).
struct DemoFamily {
  uint64_t id = 0;
  std::string name, leader, notice;
  std::vector<std::string> titles;
};

struct DemoAccount {
  std::string name;               // lower case
  std::array<uint8_t, 16> digest; // MD5(name + password)
};

struct DemoWorld {
  std::vector<DemoAccount> accounts;
  std::vector<DemoMap> maps;
  std::vector<DemoRole> roles;
  std::vector<DemoItem> items;
  std::vector<DemoDrop> drops;
  std::vector<DemoMonster> monsters;
  std::vector<DemoNpc> npcs;
  std::vector<DemoSkill> skills;
  std::vector<DemoQuest> quests;
  std::vector<DemoTitle> titles;
  std::vector<DemoAchievement> achievements;
  std::vector<DemoMallGoods> mall;
  std::vector<DemoFamily> families;
  std::vector<DemoCampaign> campaigns;
  // The chat words the word filter masks (UTF-8).
  std::vector<std::string> chatWords;

  // nullptr when there is none.
  const DemoMap* FindMap(uint16_t id) const;
  const DemoItem* FindItem(uint16_t id) const;
  const DemoSkill* FindSkill(int32_t id) const;
  const DemoRole* FindRole(int32_t job, int32_t sex) const;
  const DemoMonster* FindMonster(uint16_t templateId) const;
  const DemoNpc* FindNpc(uint32_t id) const;
  const DemoAccount* FindAccount(const std::string& name) const;
  const DemoQuest* FindQuest(uint16_t id) const;
  const DemoTitle* FindTitle(uint16_t id) const;
  const DemoAchievement* FindAchievement(uint16_t id) const;
  const DemoFamily* FindFamily(uint64_t id) const;
  // The family the role leads; nullptr when none.
  const DemoFamily* FamilyLedBy(const std::string& role) const;
};

// The world of a description text; `source` names it in errors.
DemoWorld ParseDemoWorld(const std::string& text, const std::string& source = "world.txt");
// The world of <folder>/world.txt (a system path); DemoWorldError when it
// cannot be read or is not a sound world.
DemoWorld ReadDemoWorld(const std::string& demoFolder);

// MD5 of the account name (lower-cased, as the login window sends it)
// followed by the password: what an account line keeps.
std::array<uint8_t, 16> DemoAccountDigest(const std::string& name, const std::string& password);
// Whether `proof` is the login proof the client makes for this account and
// the random code the gate sent: MD5(digest followed by the code). Compares
// in time independent of where the bytes differ.
bool DemoLoginProofMatches(const DemoAccount& account, const std::string& randomCode, const uint8_t* proof,
                           size_t proofLength);

} // namespace Demo
