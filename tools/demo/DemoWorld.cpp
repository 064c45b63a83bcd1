/*
 * Turns the text of world.txt into a DemoWorld, answers lookups by id or name on it, and computes
 * and checks the MD5 values of a login. Each line is one record: its fields are split into a map,
 * taken out one by one with range checks, and whatever is left over is refused. Links between
 * records are checked after the last line, so a record may refer to one further down. The first
 * problem ends the reading with a DemoWorldError, which names the source and line wherever a
 * single record is to blame.
 */
#include "tools/demo/DemoWorld.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "Core/Pack/MD5.h"

namespace Demo {

namespace {

// One record's fields, each taken once; the rest are named as unknown.
class DemoFields {
public:
  // The place text, such as "world.txt:12", is kept with the fields so that every later failure on
  // the record can name its line.
  DemoFields(std::map<std::string, std::string> fields, std::string where)
      : fields_(std::move(fields)), where_(std::move(where)) {}

  // Never returns, so callers go straight on after a failed check without an else branch or a
  // dummy return value.
  [[noreturn]] void Fail(const std::string& what) const { throw DemoWorldError(where_ + ": " + what); }

  // Removes the field as it reads it. Asking for the same key again therefore fails as missing,
  // and what remains in the map at the end is exactly what no branch asked for. An empty value is
  // accepted here; Name is the strict form.
  std::string Text(const std::string& key) {
    const auto it = fields_.find(key);
    if (it == fields_.end())
      Fail("missing field " + key);
    std::string value = it->second;
    fields_.erase(it);
    return value;
  }
  std::string Name(const std::string& key) {
    std::string value = Text(key);
    if (value.empty())
      Fail(key + " is empty");
    return value;
  }
  // Both bounds are inclusive. Callers cast the result to narrower types without another check, so
  // the range given here must fit the target type, as 1..65535 does for a uint16_t.
  int64_t Number(const std::string& key, int64_t min, int64_t max) { return ToNumber(Text(key), key, min, max); }
  // Only looks, without taking the field. A field tested this way must still be read, or Done
  // reports it as unknown.
  bool Has(const std::string& key) const { return fields_.count(key) != 0; }
  // An optional field's number, `absent` when the record leaves it out.
  int64_t NumberOr(const std::string& key, int64_t absent, int64_t min, int64_t max) {
    // The fallback is returned as it is, without the range check. A field that is present but
    // empty or malformed still fails instead of falling back.
    return Has(key) ? Number(key, min, max) : absent;
  }
  // Accepts an optional leading minus and decimal digits, nothing else: no plus sign, blanks or
  // fraction. The limit of 18 characters keeps the value below the int64_t maximum of about
  // 9.22e18, so stoll cannot overflow and every bad number ends in a DemoWorldError. The empty
  // test must come first because the digit test looks at text[0].
  int64_t ToNumber(const std::string& text, const std::string& key, int64_t min, int64_t max) const {
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin() + (text[0] == '-' ? 1 : 0), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) ||
        text == "-")
      Fail(key + " is not a number: " + text);
    const int64_t value = std::stoll(text);
    if (value < min || value > max)
      Fail(key + " " + text + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    return value;
  }
  DemoCell Cell(const std::string& key) { return ToCell(Text(key), key); }
  // Splits at the first comma, so "12,7" gives x 12 and y 7, while "1,2,3" fails because "2,3" is
  // not a number. Whether the cell lies on its map is not known yet; CheckWorld tests that.
  DemoCell ToCell(const std::string& text, const std::string& key) const {
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
      Fail(key + " is not a cell x,y: " + text);
    return {int32_t(ToNumber(text.substr(0, comma), key, 0, 65535)),
            int32_t(ToNumber(text.substr(comma + 1), key, 0, 65535))};
  }
  // Splits at semicolons and returns at least one entry: "a;b" gives two, while an empty field,
  // "a;" and "a;;b" all fail.
  std::vector<std::string> List(const std::string& key) {
    const std::string text = Text(key);
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
      const size_t end = text.find(';', start);
      // For the last entry end is npos, and the huge length that results makes substr run to the
      // end of the text.
      out.push_back(text.substr(start, end - start));
      if (out.back().empty())
        Fail(key + " has an empty entry");
      if (end == std::string::npos)
        return out;
      start = end + 1;
    }
  }
  // Every field was taken.
  void Done() const {
    // The map is sorted, so with several unknown fields the alphabetically first one is named, not
    // the first on the line.
    if (!fields_.empty())
      Fail("unknown field " + fields_.begin()->first);
  }
  const std::string& Where() const { return where_; }

private:
  std::map<std::string, std::string> fields_;
  std::string where_;
};

// "key=value key="quoted value"" -> fields; a kind word first.
std::map<std::string, std::string> SplitFields(const std::string& line, size_t from, const std::string& where) {
  // Each round skips blanks, reads a key up to '=' and then a quoted or a bare value. In name="Old
  // Mill" the quotes let the value hold blanks; there is no escape, so a quoted value cannot
  // contain a quote itself.
  std::map<std::string, std::string> fields;
  size_t i = from;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    if (i >= line.size())
      return fields;
    const size_t eq = line.find('=', i);
    const size_t blank = line.find_first_of(" \t", i);
    // A blank before the next '=' means a word without a value. In "foo bar=1" the blank is at 3
    // and the '=' at 7, so "foo" is reported instead of becoming part of a key "foo bar".
    if (eq == std::string::npos || (blank != std::string::npos && blank < eq))
      throw DemoWorldError(where + ": expected key=value at \"" + line.substr(i) + "\"");
    const std::string key = line.substr(i, eq - i);
    std::string value;
    i = eq + 1;
    if (i < line.size() && line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos)
        throw DemoWorldError(where + ": unclosed quote in " + key);
      value = line.substr(i + 1, close - i - 1);
      i = close + 1;
      // Without this test, a="1"b=2 would quietly be read as two fields.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t')
        throw DemoWorldError(where + ": text after the closing quote of " + key);
    } else {
      const size_t end = line.find_first_of(" \t", i);
      // A bare value ends at the next blank or the line's end and may be empty, as in talk=
      // followed by another field. Whether empty is allowed is decided by the method that takes
      // the field.
      value = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? line.size() : end;
    }
    // emplace leaves an existing entry alone and reports false, which is how a repeated key is
    // noticed rather than the first or last value winning.
    if (key.empty() || !fields.emplace(key, value).second)
      throw DemoWorldError(where + ": " + (key.empty() ? "a field without a name" : "field " + key + " given twice"));
  }
}

// Takes the record's "key" field and limits it to a small ASCII alphabet. Uniqueness is left to
// the caller, since it applies within one kind of record only.
std::string Key(DemoFields& f) {
  std::string key = f.Name("key");
  for (const char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      f.Fail("key " + key + " is not lower-case letters, digits and _");
  return key;
}

// Reads 32 hex digits of either case into 16 bytes, the high digit first: "3f" becomes 3 * 16 + 15
// = 63.
std::array<uint8_t, 16> HexDigest(DemoFields& f) {
  const std::string hex = f.Text("digest");
  std::array<uint8_t, 16> out{};
  const auto nibble = [&](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    f.Fail("digest is not 32 hex digits");
  };
  // Must come before the loop, which indexes the text up to position 31.
  if (hex.size() != 32)
    f.Fail("digest is not 32 hex digits");
  for (size_t i = 0; i < 16; ++i)
    out[i] = uint8_t(nibble(hex[2 * i]) * 16 + nibble(hex[2 * i + 1]));
  return out;
}

// The checks across records, once everything is read.
void CheckWorld(const DemoWorld& w, const std::map<const void*, std::string>& where) {
  // The record's address is the key to its line, so callers must pass the element inside the
  // world's own vector. A loop variable that is a copy would have another address, and at() would
  // throw std::out_of_range instead of the intended message.
  const auto fail = [&](const void* record, const std::string& what) {
    throw DemoWorldError(where.at(record) + ": " + what);
  };
  // Requires that the map exists and that the cell can be stood on. Cells outside the map count as
  // blocked, so one test covers both cases.
  const auto standing = [&](const void* record, uint16_t mapId, const DemoCell& c, const char* what) {
    const DemoMap* map = w.FindMap(mapId);
    if (map == nullptr)
      fail(record, "no map " + std::to_string(mapId));
    if (map->Blocked(c.x, c.y))
      fail(record, std::string(what) + " " + std::to_string(c.x) + "," + std::to_string(c.y) +
                       " is blocked or outside map " + map->key);
  };
  if (w.maps.empty())
    throw DemoWorldError("the world has no map");
  for (const DemoMap& m : w.maps)
    if (m.Blocked(m.spawn.x, m.spawn.y))
      fail(&m, "spawn cell is blocked or outside the map");
  for (const DemoRole& r : w.roles)
    for (const int32_t s : r.skills)
      if (w.FindSkill(s) == nullptr)
        fail(&r, "no skill " + std::to_string(s));
  // All six pairs of job 1 to 3 and sex 1 to 2 must be present. As the parser refuses a second
  // role for a pair, a checked world has exactly one role for each.
  for (int32_t job = 1; job <= 3; ++job)
    for (int32_t sex = 1; sex <= 2; ++sex)
      if (w.FindRole(job, sex) == nullptr)
        throw DemoWorldError("no role for job " + std::to_string(job) + " and sex " + std::to_string(sex));
  for (const DemoDrop& d : w.drops) {
    if (w.FindItem(d.item) == nullptr)
      fail(&d, "no item " + std::to_string(d.item));
    standing(&d, d.map, d.cell, "cell");
  }
  for (const DemoMonster& m : w.monsters)
    for (const DemoCell& c : m.cells)
      standing(&m, m.map, c, "cell");
  for (const DemoQuest& q : w.quests) {
    if (w.FindNpc(q.npc) == nullptr)
      fail(&q, "no npc " + std::to_string(q.npc));
    // Zero stands for no monster, here and in the achievements; the same goes for an achievement's
    // item and a quest's next. These must be skipped, because ids start at 1 and a lookup of 0
    // would fail.
    if (q.monster != 0 && w.FindMonster(q.monster) == nullptr)
      fail(&q, "no monster " + std::to_string(q.monster));
    for (const uint16_t item : q.optionals)
      if (w.FindItem(item) == nullptr)
        fail(&q, "no item " + std::to_string(item));
    if (q.next != 0 && w.FindQuest(q.next) == nullptr)
      fail(&q, "no next quest " + std::to_string(q.next));
  }
  for (const DemoAchievement& a : w.achievements) {
    if (a.monster != 0 && w.FindMonster(a.monster) == nullptr)
      fail(&a, "no monster " + std::to_string(a.monster));
    if (a.item != 0 && w.FindItem(a.item) == nullptr)
      fail(&a, "no item " + std::to_string(a.item));
  }
  for (const DemoMallGoods& g : w.mall)
    if (w.FindItem(g.item) == nullptr)
      fail(&g, "no item " + std::to_string(g.item) + " for the mall");
  for (const DemoNpc& n : w.npcs) {
    standing(&n, n.map, n.cell, "cell");
    for (const DemoGood& g : n.shop)
      if (w.FindItem(g.item) == nullptr)
        fail(&n, "no item " + std::to_string(g.item) + " for the shop");
  }
}

// Tells whether a record already holds this value in the given member, for example Taken(w.maps,
// &DemoMap::key, m.key). It is called before the new record is added, as the record would
// otherwise find itself.
template <class T, class Key>
bool Taken(const std::vector<T>& records, Key T::*member, const Key& key) {
  return std::any_of(records.begin(), records.end(), [&](const T& r) { return r.*member == key; });
}

} // namespace

// Returns '#' for everything outside the map or its stored rows, so callers need no bounds test of
// their own. On a map 5 wide, x = 5 is already outside. Negative values are sorted out first,
// before the casts to size_t would turn them into huge indices.
char DemoMap::Ground(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || size_t(y) >= rows.size() || size_t(x) >= rows[size_t(y)].size())
    return '#';
  return rows[size_t(y)][size_t(x)];
}

// Walls and water block; grass and road do not. Through Ground, the world beyond the edges blocks
// as well.
bool DemoMap::Blocked(int32_t x, int32_t y) const {
  const char c = Ground(x, y);
  return c == '#' || c == '~';
}

// Like the other lookups, a linear search that returns the first match or nullptr. The pointer
// leads into the world's vector and is valid only until that vector grows or the world goes away.
// The parser uses the same lookups on the half-built world to refuse duplicates.
const DemoMap* DemoWorld::FindMap(uint16_t id) const {
  for (const DemoMap& m : maps)
    if (m.id == id)
      return &m;
  return nullptr;
}
const DemoItem* DemoWorld::FindItem(uint16_t id) const {
  for (const DemoItem& i : items)
    if (i.id == id)
      return &i;
  return nullptr;
}
const DemoSkill* DemoWorld::FindSkill(int32_t id) const {
  for (const DemoSkill& s : skills)
    if (s.id == id)
      return &s;
  return nullptr;
}
// A role has no id of its own; job and sex together identify it.
const DemoRole* DemoWorld::FindRole(int32_t job, int32_t sex) const {
  for (const DemoRole& r : roles)
    if (r.job == job && r.sex == sex)
      return &r;
  return nullptr;
}
const DemoMonster* DemoWorld::FindMonster(uint16_t templateId) const {
  for (const DemoMonster& m : monsters)
    if (m.templateId == templateId)
      return &m;
  return nullptr;
}
const DemoNpc* DemoWorld::FindNpc(uint32_t id) const {
  for (const DemoNpc& n : npcs)
    if (n.id == id)
      return &n;
  return nullptr;
}
// Compares exactly. Parsed account names contain no capitals A to Z, so a name typed by a user has
// to be lowered before it is looked up.
const DemoAccount* DemoWorld::FindAccount(const std::string& name) const {
  for (const DemoAccount& a : accounts)
    if (a.name == name)
      return &a;
  return nullptr;
}

const DemoQuest* DemoWorld::FindQuest(uint16_t id) const {
  for (const DemoQuest& q : quests)
    if (q.id == id)
      return &q;
  return nullptr;
}

const DemoAchievement* DemoWorld::FindAchievement(uint16_t id) const {
  for (const DemoAchievement& a : achievements)
    if (a.id == id)
      return &a;
  return nullptr;
}

const DemoTitle* DemoWorld::FindTitle(uint16_t id) const {
  for (const DemoTitle& t : titles)
    if (t.id == id)
      return &t;
  return nullptr;
}

const DemoFamily* DemoWorld::FindFamily(uint64_t id) const {
  for (const DemoFamily& f : families)
    if (f.id == id)
      return &f;
  return nullptr;
}

// The parser does not require leaders to be unique; if two families name the same role, the one
// earlier in the file is returned.
const DemoFamily* DemoWorld::FamilyLedBy(const std::string& role) const {
  for (const DemoFamily& f : families)
    if (f.leader == role)
      return &f;
  return nullptr;
}

DemoWorld ParseDemoWorld(const std::string& text, const std::string& source) {
  DemoWorld w;
  std::map<const void*, std::string> where; // filled after the vectors stop growing
  // Pairs each record's line with a way to find its address later. Addresses cannot be stored
  // while reading, because a push_back may move the whole vector.
  std::vector<std::pair<std::string, std::function<const void*()>>> places;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  // The one place where lines are read, so the count stays right for map rows too. It drops a
  // trailing carriage return, because the file is opened in binary mode and Windows line ends
  // would otherwise stick to the last value or make a map row too long.
  const auto next = [&]() -> bool {
    if (!std::getline(in, line))
      return false;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    return true;
  };
  // Call it right after push_back: it notes the index of the last element. The vector is captured
  // by reference and must outlive the entry, which holds as both belong to this call.
  const auto remember = [&](const std::string& at, auto& records) {
    const size_t index = records.size() - 1;
    places.emplace_back(at, [&records, index]() -> const void* { return &records[index]; });
  };
  while (next()) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#')
      continue;
    const size_t kindEnd = line.find_first_of(" \t", start);
    const std::string kind = line.substr(start, kindEnd == std::string::npos ? std::string::npos : kindEnd - start);
    const std::string at = source + ":" + std::to_string(lineNumber);
    // A line with only a kind word starts splitting at its end and gives no fields; the first
    // required field is then reported as missing.
    DemoFields f(SplitFields(line, kindEnd == std::string::npos ? line.size() : kindEnd, at), at);
    if (kind == "account") {
      DemoAccount a;
      a.name = f.Name("name");
      if (std::any_of(a.name.begin(), a.name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        f.Fail("account name " + a.name + " is not lower case");
      a.digest = HexDigest(f);
      if (w.FindAccount(a.name) != nullptr)
        f.Fail("account " + a.name + " given twice");
      w.accounts.push_back(a);
      remember(at, w.accounts);
    } else if (kind == "map") {
      DemoMap m;
      m.id = uint16_t(f.Number("id", 1, 65535));
      m.key = Key(f);
      m.name = f.Name("name");
      m.width = int32_t(f.Number("width", 1, 1024));
      m.height = int32_t(f.Number("height", 1, 1024));
      m.spawn = f.Cell("spawn");
      if (w.FindMap(m.id) != nullptr || Taken(w.maps, &DemoMap::key, m.key))
        f.Fail("map " + std::to_string(m.id) + " or " + m.key + " given twice");
      // Checked before the rows are read, so that an unknown field on the map line is reported
      // ahead of any trouble in the rows. The continue at the end of this branch skips the common
      // check.
      f.Done();
      // Rows are taken as they stand: here a leading '#' is a wall and not a comment, and blank
      // lines are errors. Each row must have exactly width characters, and exactly height rows are
      // read.
      while (int32_t(m.rows.size()) < m.height) {
        if (!next())
          f.Fail("the file ends inside the map's rows");
        if (line.size() != size_t(m.width) || line.find_first_not_of(".,#~") != std::string::npos)
          throw DemoWorldError(source + ":" + std::to_string(lineNumber) + ": a row of map " + m.key + " is not " +
                               std::to_string(m.width) + " of . , # ~");
        m.rows.push_back(line);
      }
      // The end line must be exactly "end", with no blanks around it. It catches a height that is
      // too small, since the surplus row would stand in its place.
      if (!next() || line != "end")
        throw DemoWorldError(source + ":" + std::to_string(lineNumber) + ": map " + m.key +
                             " has more rows than its height (or no end line)");
      w.maps.push_back(std::move(m));
      remember(at, w.maps);
      continue;
    } else if (kind == "role") {
      DemoRole r;
      r.job = int32_t(f.Number("job", 1, 3));
      r.sex = int32_t(f.Number("sex", 1, 2));
      r.name = f.Name("name");
      r.body = int32_t(f.Number("body", 1, 42949));
      r.hp = int32_t(f.Number("hp", 1, 1000000));
      r.mp = int32_t(f.Number("mp", 0, 1000000));
      r.level = int32_t(f.NumberOr("level", 1, 1, 1000));
      for (const std::string& s : f.List("skills"))
        r.skills.push_back(int32_t(f.ToNumber(s, "skills", 1, 65535)));
      if (w.FindRole(r.job, r.sex) != nullptr)
        f.Fail("a role for this job and sex given twice");
      w.roles.push_back(std::move(r));
      remember(at, w.roles);
    } else if (kind == "item") {
      DemoItem i;
      i.id = uint16_t(f.Number("id", 1, 65530));
      i.key = Key(f);
      i.name = f.Name("name");
      i.type = int32_t(f.Number("type", 0, 4));
      // The range check cannot express a gap, so 3 is refused separately and the kinds left are 0,
      // 1, 2 and 4.
      if (i.type == 3)
        f.Fail("type 3 is no item kind of the demo");
      i.subtype = int32_t(f.NumberOr("subtype", 0, 0, 255));
      i.price = uint32_t(f.Number("price", 0, 100000000));
      i.heal = int32_t(f.Number("heal", 0, 1000000));
      if (w.FindItem(i.id) != nullptr || Taken(w.items, &DemoItem::key, i.key))
        f.Fail("item " + std::to_string(i.id) + " or " + i.key + " given twice");
      w.items.push_back(std::move(i));
      remember(at, w.items);
    } else if (kind == "drop") {
      // Drops have no id and no duplicate check, so the same item may lie in several places. Item
      // and map are only numbers here; CheckWorld looks them up.
      DemoDrop d;
      d.item = uint16_t(f.Number("item", 1, 65535));
      d.map = uint16_t(f.Number("map", 1, 65535));
      d.cell = f.Cell("cell");
      d.count = uint16_t(f.Number("count", 1, 65535));
      w.drops.push_back(d);
      remember(at, w.drops);
    } else if (kind == "monster") {
      DemoMonster m;
      m.templateId = uint16_t(f.Number("template", 1, 65535));
      m.key = Key(f);
      m.name = f.Name("name");
      m.model = int32_t(f.Number("model", 1, 42949));
      m.hp = int32_t(f.Number("hp", 1, 1000000));
      m.attack = int32_t(f.Number("attack", 0, 1000000));
      m.exp = int32_t(f.Number("exp", 0, 1000000));
      m.map = uint16_t(f.Number("map", 1, 65535));
      for (const std::string& c : f.List("cells"))
        m.cells.push_back(f.ToCell(c, "cells"));
      if (w.FindMonster(m.templateId) != nullptr || Taken(w.monsters, &DemoMonster::key, m.key))
        f.Fail("monster " + std::to_string(m.templateId) + " or " + m.key + " given twice");
      w.monsters.push_back(std::move(m));
      remember(at, w.monsters);
    } else if (kind == "npc") {
      DemoNpc n;
      n.id = uint32_t(f.Number("id", 1, 4294967295LL));
      n.templateId = uint16_t(f.Number("template", 1, 65535));
      n.key = Key(f);
      n.name = f.Name("name");
      n.model = int32_t(f.Number("model", 1, 42949));
      n.map = uint16_t(f.Number("map", 1, 65535));
      n.cell = f.Cell("cell");
      n.talk = f.Text("talk");
      // The shop field is required and has at least one entry. "12:50;7:5" sells item 12 at 50 and
      // item 7 at 5; a price of 0 is accepted.
      for (const std::string& g : f.List("shop")) {
        const size_t colon = g.find(':');
        if (colon == std::string::npos)
          f.Fail("shop entry " + g + " is not ITEM:PRICE");
        n.shop.push_back({uint16_t(f.ToNumber(g.substr(0, colon), "shop", 1, 65535)),
                          uint32_t(f.ToNumber(g.substr(colon + 1), "shop", 0, 100000000))});
      }
      if (w.FindNpc(n.id) != nullptr || Taken(w.npcs, &DemoNpc::key, n.key))
        f.Fail("npc " + std::to_string(n.id) + " or " + n.key + " given twice");
      w.npcs.push_back(std::move(n));
      remember(at, w.npcs);
    } else if (kind == "mall") {
      DemoMallGoods g;
      g.id = uint32_t(f.Number("id", 1, 4294967295LL));
      g.tab = uint8_t(f.Number("tab", 0, 6));
      g.item = uint16_t(f.Number("item", 1, 65535));
      g.price = uint32_t(f.Number("price", 1, 100000000));
      // Without a list price the selling price is used, so price has to be read first.
      g.listPrice = f.Has("list") ? uint32_t(f.Number("list", 1, 100000000)) : g.price;
      g.hot = f.Has("hot") && f.Number("hot", 0, 1) != 0;
      if (std::any_of(w.mall.begin(), w.mall.end(), [&g](const DemoMallGoods& m) { return m.id == g.id; }))
        f.Fail("mall goods " + std::to_string(g.id) + " given twice");
      w.mall.push_back(g);
      remember(at, w.mall);
    } else if (kind == "quest") {
      DemoQuest q;
      q.id = uint16_t(f.Number("id", 1, 65535));
      q.name = f.Name("name");
      q.npc = uint32_t(f.Number("npc", 1, 4294967295LL));
      // A quest without monsters is a visit: ready once taken.
      if (f.Has("monster") || f.Has("count")) {
        // Either field brings in both: a monster without a count, or a count without a monster,
        // fails as a missing field. With neither, both stay as the record type sets them.
        q.monster = uint16_t(f.Number("monster", 1, 65535));
        q.count = uint16_t(f.Number("count", 1, 65535));
      }
      q.type = uint8_t(f.NumberOr("type", 1, 1, 3));
      q.gold = uint32_t(f.NumberOr("gold", 0, 0, 100000000));
      q.exp = uint32_t(f.NumberOr("exp", 0, 0, 100000000));
      if (f.Has("optional"))
        for (const std::string& item : f.List("optional"))
          q.optionals.push_back(uint16_t(f.ToNumber(item, "optional", 1, 65535)));
      // The next quest may stand further down in the file, because the link is followed only in
      // CheckWorld.
      q.next = uint16_t(f.NumberOr("next", 0, 0, 65535));
      q.given = f.NumberOr("given", 0, 0, 1) == 1;
      if (w.FindQuest(q.id) != nullptr)
        f.Fail("quest " + std::to_string(q.id) + " given twice");
      w.quests.push_back(std::move(q));
      remember(at, w.quests);
    } else if (kind == "skill") {
      DemoSkill s;
      s.id = int32_t(f.Number("id", 1, 65535));
      s.key = Key(f);
      s.name = f.Name("name");
      s.magic = int32_t(f.Number("magic", 0, 65535));
      s.range = int32_t(f.Number("range", 1, 64));
      s.damage = int32_t(f.Number("damage", 0, 1000000));
      s.mp = int32_t(f.Number("mp", 0, 1000000));
      s.cooldownMs = int32_t(f.Number("cooldown", 0, 3600000));
      s.job = int32_t(f.NumberOr("job", 0, 0, 3));
      if (w.FindSkill(s.id) != nullptr || Taken(w.skills, &DemoSkill::key, s.key))
        f.Fail("skill " + std::to_string(s.id) + " or " + s.key + " given twice");
      w.skills.push_back(std::move(s));
      remember(at, w.skills);
    } else if (kind == "title") {
      DemoTitle t;
      t.id = uint16_t(f.Number("id", 1, 65535));
      t.name = f.Name("name");
      // The Title table keeps a name in 20 bytes with its end.
      if (t.name.size() > 19)
        f.Fail("title name " + t.name + " is longer than 19 bytes");
      t.tips = f.Text("tips");
      t.source = f.Text("source");
      t.given = f.NumberOr("given", 0, 0, 1) == 1;
      t.listed = f.NumberOr("listed", 0, 0, 1) == 1;
      if (w.FindTitle(t.id) != nullptr)
        f.Fail("title " + std::to_string(t.id) + " given twice");
      w.titles.push_back(std::move(t));
      remember(at, w.titles);
    } else if (kind == "achievement") {
      DemoAchievement a;
      a.id = uint16_t(f.Number("id", 1, 65535));
      a.type = int32_t(f.Number("type", 0, 65535));
      a.typeName = f.Name("typename");
      a.name = f.Name("name");
      a.desc = f.Text("desc");
      // The Achievement table keeps names in 20 bytes with their end.
      if (a.name.size() > 19 || a.typeName.size() > 19)
        f.Fail("achievement " + a.name + " or its type name is longer than 19 bytes");
      a.monster = uint16_t(f.NumberOr("monster", 0, 0, 65535));
      a.item = uint16_t(f.NumberOr("item", 0, 0, 65535));
      // The default depends on the item, which must therefore be read first: an achievement with
      // an item and no count asks for 1, one without an item gets 0.
      a.count = uint16_t(f.NumberOr("count", a.item != 0 ? 1 : 0, 0, 255));
      a.exp = int32_t(f.NumberOr("exp", 0, 0, 100000000));
      a.gold = int32_t(f.NumberOr("gold", 0, 0, 100000000));
      a.level = int32_t(f.NumberOr("level", 1, 1, 65535));
      if (w.FindAchievement(a.id) != nullptr)
        f.Fail("achievement " + std::to_string(a.id) + " given twice");
      w.achievements.push_back(std::move(a));
      remember(at, w.achievements);
    } else if (kind == "family") {
      DemoFamily fam;
      fam.id = uint64_t(f.Number("id", 1, 4294967295LL));
      fam.name = f.Name("name");
      fam.leader = f.Name("leader");
      if (fam.name.size() > 31 || fam.leader.size() > 31)
        f.Fail("family " + fam.name + ": a name longer than its 31 bytes");
      fam.notice = f.Text("notice");
      for (const std::string& title : f.List("titles"))
        fam.titles.push_back(title);
      // The position in the list serves as the title's id, so the order in the file matters. List
      // has already refused empty titles.
      if (fam.titles.size() != 4)
        f.Fail("family " + fam.name + " names " + std::to_string(fam.titles.size()) + " titles, not 4 (ids 0 to 3)");
      if (w.FindFamily(fam.id) != nullptr || Taken(w.families, &DemoFamily::name, fam.name))
        f.Fail("family " + std::to_string(fam.id) + " or " + fam.name + " given twice");
      w.families.push_back(std::move(fam));
      remember(at, w.families);
    } else if (kind == "campaign") {
      DemoCampaign c;
      c.id = uint32_t(f.Number("id", 1, 4294967295LL));
      c.name = f.Name("name");
      c.start = f.Name("start");
      c.end = f.Name("end");
      for (const std::string* hours : {&c.start, &c.end})
        if (hours->size() != 5 || (*hours)[2] != ':' || (*hours)[0] > '2' || (*hours)[3] > '5' ||
            hours->find_first_not_of("0123456789:") != std::string::npos)
          f.Fail("campaign " + c.name + ": the hours " + *hours + " are not hh:mm");
      c.state = int32_t(f.Number("state", 1, 3));
      c.minLevel = uint32_t(f.Number("min", 0, 4294967295LL));
      c.maxLevel = uint32_t(f.Number("max", 0, 4294967295LL));
      c.times = int32_t(f.NumberOr("times", 0, 0, 255));
      c.npc = f.Text("npc");
      c.desc = f.Text("desc");
      c.award = f.Text("award");
      // The schedule and the details keep each text in 256 bytes with its end.
      for (const std::string* text : {&c.name, &c.npc, &c.desc, &c.award})
        if (text->size() > 255)
          f.Fail("campaign " + c.name + ": a text longer than 255 bytes");
      // Campaigns have no lookup method, so the search for a repeated id is written out here, as
      // for the mall goods.
      if (std::any_of(w.campaigns.begin(), w.campaigns.end(), [&](const DemoCampaign& o) { return o.id == c.id; }))
        f.Fail("campaign " + std::to_string(c.id) + " given twice");
      w.campaigns.push_back(std::move(c));
      remember(at, w.campaigns);
    } else if (kind == "chatword") {
      std::string word = f.Name("word");
      if (std::find(w.chatWords.begin(), w.chatWords.end(), word) != w.chatWords.end())
        f.Fail("chat word " + word + " given twice");
      // No place is remembered for chat words, because no check across records looks at them.
      w.chatWords.push_back(std::move(word));
    } else {
      throw DemoWorldError(at + ": unknown kind " + kind);
    }
    f.Done();
  }
  // The vectors have their final size from here on, so the addresses stay good through CheckWorld.
  // Adding a record after this loop could leave them dangling.
  for (const auto& [at, record] : places)
    where[record()] = at;
  CheckWorld(w, where);
  return w;
}

// Reads the whole file at once and passes its path on as the source, so messages read like
// "demo/world.txt:12: ...". An empty file is readable but then fails for having no map.
DemoWorld ReadDemoWorld(const std::string& demoFolder) {
  const std::string path = demoFolder + "/world.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw DemoWorldError("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseDemoWorld(text.str(), path);
}

// The digest is MD5 over the name with A to Z lowered, followed directly by the password with its
// case kept: "Bob" and "Key1" are hashed as "bobKey1". Lowering the name makes the result the same
// however its ASCII letters are typed.
std::array<uint8_t, 16> DemoAccountDigest(const std::string& name, const std::string& password) {
  std::string both = name;
  for (char& c : both)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  both += password;
  std::array<uint8_t, 16> digest{};
  MD5::DigestBuffer(reinterpret_cast<const uint8_t*>(both.data()), uint32_t(both.size()), digest.data());
  std::fill(both.begin(), both.end(), '\0');
  return digest;
}

// Computes the expected proof as MD5 over the account's 16 digest bytes followed by the random
// code, and compares it with the one received. The password itself is not needed. A null proof or
// one that is not 16 bytes long does not match.
bool DemoLoginProofMatches(const DemoAccount& account, const std::string& randomCode, const uint8_t* proof,
                           size_t proofLength) {
  // The login window mixes in at most 240 bytes of the code (its buffer
  // holds 256 with the digest).
  std::vector<uint8_t> buffer(account.digest.begin(), account.digest.end());
  // With a code of 300 bytes only the first 240 count, which makes 16 + 240 = 256 bytes to hash.
  // Both sides must cut at the same length, or long codes would never match.
  buffer.insert(buffer.end(), randomCode.begin(), randomCode.begin() + std::min<size_t>(randomCode.size(), 240));
  uint8_t expected[16];
  MD5::DigestBuffer(buffer.data(), uint32_t(buffer.size()), expected);
  if (proof == nullptr || proofLength != sizeof(expected))
    return false;
  // Gathers the differing bits of all 16 bytes and tests them once at the end, so the loop does
  // the same work wherever the first difference lies. Equal bytes add 0; 0x5A against 0x5B adds 1,
  // and a bit once set stays set.
  uint8_t difference = 0;
  for (size_t i = 0; i < sizeof(expected); ++i)
    difference = uint8_t(difference | (expected[i] ^ proof[i]));
  return difference == 0;
}

} // namespace Demo
