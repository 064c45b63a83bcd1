/*
 * Turns quest descriptions into indented XML and saves it. QuestFileText walks the quests and
 * passes one QuestXml to the helpers for requirements, achievements and rewards, so text and
 * nesting depth build up in that shared object and the order of calls is the order in the file. A
 * helper writes nothing when its part was not given. WriteQuestFile stores the result as raw
 * bytes, and WriteQuestSet feeds it two fixed lists. No text is converted on the way, so callers
 * must supply bytes in the encoding that the XML declaration names.
 */
#include "tools/QuestFileWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace GameTools {

namespace {

// Works byte by byte, which is sound for GB2312 because both bytes of a character lie above the
// ASCII range and cannot match a case here. The apostrophe needs no case, as attribute values are
// written in double quotes.
std::string QuestXmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out += c;
    }
  }
  return out;
}

// Appends XML to one string. Open leaves the start tag unfinished, so the Attr calls must follow
// it directly, and then either Empty or Children has to end the tag.
class QuestXml {
public:
  std::string text;
  // Counts the elements whose Children has run without a Close yet; each level indents by two
  // spaces.
  int depth = 0;

  // <name a="v" ...  (closed by Close or End)
  QuestXml& Open(const char* name) {
    text += std::string(size_t(depth) * 2, ' ') + "<" + name;
    return *this;
  }
  QuestXml& Attr(const char* name, const std::string& value) {
    text += std::string(" ") + name + "=\"" + QuestXmlEscape(value) + "\"";
    return *this;
  }
  QuestXml& Attr(const char* name, int value) { return Attr(name, std::to_string(value)); }
  void Empty() { text += "/>\n"; }
  void Children() {
    text += ">\n";
    ++depth;
  }
  // Lowers the depth before indenting, so the end tag lines up with its start tag: opened at depth
  // 1, children at 2, closed at 1 again. Call it once per Children and never after Empty, since a
  // negative depth would convert to an enormous indent. The name is not checked against the one
  // opened.
  void Close(const char* name) {
    --depth;
    text += std::string(size_t(depth) * 2, ' ') + "</" + name + ">\n";
  }
  // The value stays on the line of its tags, so no indentation or line break becomes part of the
  // text.
  void TextElement(const char* name, const std::string& value) {
    text += std::string(size_t(depth) * 2, ' ') + "<" + name + ">" + QuestXmlEscape(value) + "</" + name + ">\n";
  }
};

// With bind false the bind_require value is dropped even if it is set. An item {"potion", 3, 0}
// with bind true gives keyname="potion" n="3" bind_require="0".
void QuestItems(QuestXml& x, const char* list, const char* item, const std::vector<QuestFileItem>& items, bool bind) {
  if (items.empty())
    return;
  x.Open(list).Children();
  for (const QuestFileItem& i : items) {
    x.Open(item).Attr("keyname", i.keyname).Attr("n", i.n);
    if (bind)
      x.Attr("bind_require", i.bind_require);
    x.Empty();
  }
  x.Close(list);
}

// Here n and bind_require belong to the group, and its members carry a keyname alone. A group
// without keynames is still written, with its start and end tags.
void QuestGroups(QuestXml& x, const char* list, const char* member, const std::vector<QuestFileGroup>& groups,
                 bool bind) {
  if (groups.empty())
    return;
  x.Open(list).Children();
  for (const QuestFileGroup& g : groups) {
    x.Open("group").Attr("n", g.n);
    if (bind)
      x.Attr("bind_require", g.bind_require);
    x.Children();
    for (const std::string& key : g.keynames)
      x.Open(member).Attr("keyname", key).Empty();
    x.Close("group");
  }
  x.Close(list);
}

void QuestRequirements(QuestXml& x, const QuestFileQuest& q) {
  // Has to name every field written below: one left out would be lost whenever it is the only
  // requirement given. For the optional fields presence counts, not value, so a repeat of {0, 0}
  // still produces the element.
  const bool any = q.repeat || q.time || q.level || !q.attributes.empty() || !q.prologues.empty() || !q.items.empty() ||
                   !q.acquire_items.empty() || !q.jobs.empty() || q.gender;
  if (!any)
    return;
  x.Open("requirements").Children();
  if (q.repeat)
    x.Open("repeat").Attr("enable", (*q.repeat)[0]).Attr("times", (*q.repeat)[1]).Empty();
  if (q.time) {
    x.Open("time").Attr("type", q.time->type).Attr("enable", q.time->enable);
    // Without sections the element ends itself. Empty does not raise the depth, so Close belongs
    // to the other branch only.
    if (q.time->sections.empty()) {
      x.Empty();
    } else {
      x.Children();
      for (const QuestFileSection& s : q.time->sections) {
        x.Open("section").Attr("start", s.start).Attr("end", s.end);
        if (s.week)
          x.Attr("week", *s.week);
        x.Empty();
      }
      x.Close("time");
    }
  }
  if (q.level)
    x.Open("level").Attr("min_num", (*q.level)[0]).Attr("max_num", (*q.level)[1]).Empty();
  if (!q.attributes.empty()) {
    x.Open("attributes").Children();
    for (const auto& a : q.attributes)
      x.Open("attribute").Attr("att", a[0]).Attr("n", a[1]).Attr("more_or_less", a[2]).Empty();
    x.Close("attributes");
  }
  if (!q.prologues.empty()) {
    x.Open("prologues").Children();
    // Each inner list becomes its own group element, so {{1}} gives one group holding one prologue
    // with id 1, while {{1}, {2}} would give two groups.
    for (const auto& group : q.prologues) {
      x.Open("group").Children();
      for (int id : group)
        x.Open("prologue").Attr("id", id).Empty();
      x.Close("group");
    }
    x.Close("prologues");
  }
  QuestItems(x, "items", "item", q.items, true);
  QuestItems(x, "acquire_items", "acquire_item", q.acquire_items, true);
  if (!q.jobs.empty()) {
    x.Open("jobs").Children();
    for (int job : q.jobs)
      x.Open("job").Attr("id", job).Empty();
    x.Close("jobs");
  }
  if (q.gender)
    x.Open("gender").Attr("enable", (*q.gender)[0]).Attr("gender", (*q.gender)[1]).Empty();
  x.Close("requirements");
}

void QuestAchievements(QuestXml& x, const QuestFileQuest& q) {
  // The same rule as in QuestRequirements: a new kind of achievement must be added to this test as
  // well as written below.
  const bool any = q.duration || !q.group_huntings.empty() || !q.huntings.empty() || !q.huntlevels.empty() ||
                   !q.group_items.empty() || !q.goal_items.empty() || !q.apply_items.empty() || !q.npcs.empty();
  if (!any)
    return;
  x.Open("achievements").Children();
  // Shares its element name with the time requirement but holds only a duration; the parent
  // element tells them apart, as it does for the two "items" lists.
  if (q.duration)
    x.Open("time").Attr("duration", *q.duration).Empty();
  QuestGroups(x, "group_huntings", "group_hunting", q.group_huntings, false);
  QuestItems(x, "huntings", "hunting", q.huntings, false);
  if (!q.huntlevels.empty()) {
    x.Open("huntlevels").Children();
    for (const auto& h : q.huntlevels)
      x.Open("huntlevel").Attr("min_num", h[0]).Attr("max_num", h[1]).Attr("n", h[2]).Empty();
    x.Close("huntlevels");
  }
  QuestGroups(x, "group_items", "group_item", q.group_items, true);
  QuestItems(x, "items", "item", q.goal_items, true);
  QuestItems(x, "apply_items", "apply_item", q.apply_items, false);
  if (!q.npcs.empty()) {
    x.Open("npcs").Children();
    for (const std::string& key : q.npcs)
      x.Open("npc").Attr("keyname", key).Empty();
    x.Close("npcs");
  }
  x.Close("achievements");
}

// The rewards array decides whether anything is written: without it, awards, optionals and buffs
// are left out even when they are filled.
void QuestRewards(QuestXml& x, const QuestFileQuest& q) {
  if (!q.rewards)
    return;
  // The order must match the array in QuestFileQuest, because values are paired by index: {100, 0,
  // 0, 0, 50, 0} gives exp 100 and gold 50. Zeros are written too.
  static const char* const kNames[] = {"exp", "ingot", "bind_ingot", "integral", "gold", "bind_gold"};
  x.Open("rewards");
  for (int i = 0; i < 6; ++i)
    x.Attr(kNames[i], (*q.rewards)[size_t(i)]);
  if (q.awards.empty() && q.optionals.empty() && q.buffs.empty()) {
    x.Empty();
    return;
  }
  x.Children();
  QuestItems(x, "awards", "award", q.awards, true);
  QuestItems(x, "optionals", "optional", q.optionals, true);
  if (!q.buffs.empty()) {
    x.Open("buffs").Children();
    for (const QuestFileBuff& b : q.buffs)
      x.Open("buff").Attr("keyname", b.keyname).Attr("manual_time", b.manual_time).Empty();
    x.Close("buffs");
  }
  x.Close("rewards");
}

} // namespace

// Keeps the quests in the order given and does not check ids for duplicates. An empty list still
// gives the declaration and an empty root element.
std::string QuestFileText(const std::vector<QuestFileQuest>& quests) {
  QuestXml x;
  x.text = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n";
  x.Open("quests").Children();
  for (const QuestFileQuest& q : quests) {
    x.Open("quest").Attr("id", q.id).Attr("name", q.name).Attr("type", q.type).Attr("suggest_level", q.suggest_level);
    // The field defaults to 1, so the attribute is missing only if the caller resets it; a 0 is
    // written out.
    if (q.visible)
      x.Attr("visible", *q.visible);
    x.Attr("next_id", q.next_id).Children();
    if (q.description)
      x.TextElement("description", *q.description);
    if (q.dialogue) {
      x.Open("dialogue").Children();
      x.TextElement("brief", (*q.dialogue)[0]);
      x.TextElement("await", (*q.dialogue)[1]);
      x.TextElement("finish", (*q.dialogue)[2]);
      x.Close("dialogue");
    }
    QuestRequirements(x, q);
    if (!q.trophies.empty()) {
      x.Open("process").Children();
      x.Open("trophies").Children();
      for (const QuestFileTrophy& t : q.trophies)
        x.Open("trophy")
            .Attr("monster", t.monster)
            .Attr("item", t.item)
            .Attr("min_num", t.min_num)
            .Attr("max_num", t.max_num)
            .Attr("limit", t.limit)
            .Attr("chance", t.chance)
            .Empty();
      x.Close("trophies");
      x.Close("process");
    }
    if (q.tracker) {
      x.Open("tracker").Children();
      x.TextElement("progressing", (*q.tracker)[0]);
      x.TextElement("accomplishing", (*q.tracker)[1]);
      x.Close("tracker");
    }
    QuestAchievements(x, q);
    QuestRewards(x, q);
    x.Close("quest");
  }
  x.Close("quests");
  return x.text;
}

// Replaces an existing file. Binary mode keeps the line ends as single "\n" bytes on every
// platform.
void WriteQuestFile(const std::string& systemPath, const std::vector<QuestFileQuest>& quests) {
  const std::filesystem::path path(systemPath);
  // A bare file name has no parent, and create_directories must not be handed an empty path.
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << QuestFileText(quests);
  // A failed open also leaves the stream in a failed state, so this test covers it without a
  // separate check.
  if (!out)
    throw std::runtime_error("cannot write " + systemPath);
}

// The main chain is linked both ways: next_id leads from 1 to 2 to 3, and prologues name the quest
// before. Change an id and both links must follow. The files are written one after the other, so
// main.q remains if other.q fails.
void WriteQuestSet(const std::string& systemFolder) {
  const std::filesystem::path folder(systemFolder);
  QuestFileQuest wolves;
  wolves.id = 1;
  wolves.name = "Wolves at the gate";
  wolves.type = 1;
  wolves.next_id = 2;
  wolves.description = "The elder asks for two wolves.";
  wolves.dialogue = {{"Two wolves prowl the road.", "Are the wolves gone?", "The road is safe again."}};
  wolves.tracker = {{"Hunt wolves #MONSTER0#", "Back to the elder"}};
  wolves.huntings = {{"wolf", 2, 0}};
  wolves.npcs = {"elder"};
  wolves.rewards = {{100, 0, 0, 0, 50, 0}};
  wolves.awards = {{"potion", 2, 1}};
  QuestFileQuest potions;
  potions.id = 2;
  potions.name = "Potions for the road";
  potions.type = 1;
  potions.next_id = 3;
  potions.level = {{2, 0}};
  potions.prologues = {{1}};
  potions.tracker = {{"Bring potions #ITEM0#", "Back to the elder"}};
  potions.goal_items = {{"potion", 3, 0}};
  potions.rewards = {{150, 0, 0, 0, 0, 0}};
  QuestFileQuest visit;
  visit.id = 3;
  visit.name = "A word with the elder";
  visit.type = 1;
  visit.prologues = {{2}};
  visit.tracker = {{"Speak with the elder", "Done"}};
  visit.npcs = {"elder"};
  visit.rewards = {{200, 0, 0, 0, 0, 0}};
  visit.optionals = {{"sword", 1, 1}};
  WriteQuestFile((folder / "main.q").string(), {wolves, potions, visit});

  QuestFileQuest daily;
  daily.id = 10;
  daily.name = "Daily patrol";
  daily.type = 2;
  daily.repeat = {{1, 3}};
  // The section sets no week, so only its start and end are written.
  daily.time = QuestFileTime{5, 1, {{"06:00:00", "18:00:00", std::nullopt}}};
  daily.tracker = {{"Patrol: #MONSTER0#", "Report back"}};
  daily.huntings = {{"wolf", 5, 0}};
  daily.rewards = {{80, 0, 0, 0, 20, 0}};
  QuestFileQuest hidden;
  hidden.id = 11;
  hidden.name = "The elder's secret";
  hidden.type = 3;
  // This quest also sets no rewards, so its rewards element is absent rather than filled with
  // zeros.
  hidden.visible = 0;
  hidden.npcs = {"elder"};
  WriteQuestFile((folder / "other.q").string(), {daily, hidden});
}

} // namespace GameTools
