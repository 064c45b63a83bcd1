/*
 * Translates between a line-based map description and a TerrainDataServer. Builder reads the lines
 * in order: each is either a statement or, after "grid", a row of cell marks, and its effect goes
 * straight into the map. The size must come before the other statements, because they need
 * existing cells. DescribeMap goes the other way and prints statements that Builder accepts,
 * leaving out cell values that equal the default. Texts are UTF-8 in the description and GBK in
 * the map, so they are converted on the way in and out.
 */
#include "tools/MapDescription.h"

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "GameBaseLib/Terrain/TerrainDataServer.h"
#include "Platform/Os/TextCodec.h"
#include "tools/CommandLine.h"
#include "tools/MapGuide.h"

namespace GameTools {

namespace {

// Carriage return counts as a blank, so descriptions with Windows line ends read the same; the
// newline is missing because lines are already split at it.
constexpr const char* kBlanks = " \t\r";

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

uint32_t U32(const std::string& text, const char* what) {
  // The limits are passed to NumberOrHex, so the value already fits when it is cast.
  return static_cast<uint32_t>(NumberOrHex(text, 0, UINT32_MAX, what));
}
int32_t I32(const std::string& text, const char* what) {
  return static_cast<int32_t>(NumberOrHex(text, INT32_MIN, INT32_MAX, what));
}

// The key=value words from `first` on; each key once and known.
std::map<std::string, std::string> Options(const std::vector<std::string>& words, size_t first,
                                           std::initializer_list<const char*> known) {
  std::map<std::string, std::string> options;
  for (size_t i = first; i < words.size(); ++i) {
    const auto [key, value] = Pair(words[i], '=', "key=value");
    bool isKnown = false;
    for (const char* k : known)
      isKnown = isKnown || key == k;
    if (!isKnown)
      throw UsageError("unknown key " + key);
    // emplace does not overwrite an existing key, and its false result is what reveals the
    // repetition.
    if (!options.emplace(key, value).second)
      throw UsageError("key " + key + " given twice");
  }
  return options;
}

// The result refers into the options map, which must outlive it. A key given without a value
// counts as present, which is how "points=" describes a mover with no way points.
const std::string& Required(const std::map<std::string, std::string>& options, const char* key) {
  const auto it = options.find(key);
  if (it == options.end())
    throw UsageError(std::string("missing ") + key + "=");
  return it->second;
}

std::vector<int32_t> Numbers(const std::string& text, size_t count, const char* what) {
  const auto parts = Split(text, ',');
  if (parts.size() != count)
    throw UsageError(std::string("bad ") + what + ": " + text);
  std::vector<int32_t> values;
  for (const auto& p : parts)
    values.push_back(I32(p, what));
  return values;
}

// Holds the state of one pass over a description. The flags are never reset, so a new Builder is
// needed for each description.
class Builder {
public:
  explicit Builder(TerrainDataServer& map) : map_(map) {}

  void Build(std::string_view description) {
    std::vector<std::string> lines;
    for (const auto& line : Split(std::string(description), '\n'))
      lines.push_back(line);
    // Without this, "size 2 2", "grid", ".." and a final newline would leave an empty fourth line,
    // reported as a grid row of 0 characters instead of as a missing row.
    if (!lines.empty() && lines.back().empty()) // the end of the last line
      lines.pop_back();
    for (size_t i = 0; i < lines.size(); ++i) {
      try {
        // Tested before comments are cut, because "#" is a cell mark inside a grid. Blank lines
        // are not skipped there either; they count as rows.
        if (gridRow_ < gridRows_) {
          GridRow(Trim(lines[i]));
          continue;
        }
        std::string text = lines[i];
        // Without a "#" find gives npos and the whole line stays. The cut is made anywhere in the
        // line, so the value of text-a or text-b cannot contain "#".
        text = Trim(text.substr(0, text.find('#')));
        if (!text.empty())
          Statement(text);
      } catch (const UsageError& e) {
        // Statement and the helpers below it know no line numbers, so theirs are added here,
        // counted from 1.
        throw MapDescriptionError("line " + std::to_string(i + 1) + ": " + e.what());
      }
    }
    if (gridRow_ < gridRows_)
      throw MapDescriptionError("the grid has " + std::to_string(gridRow_) + " of its " + std::to_string(gridRows_) +
                                " rows");
    // Done after the last line, so the nodes are computed from the finished cells, wherever "guide
    // auto" stood in the description.
    if (guideAuto_)
      ComputeGuideNodes(map_);
  }

private:
  void NeedSize(const std::string& keyword) const {
    if (!sized_)
      throw UsageError(keyword + " before size");
  }

  TerrainCell& Cell(const std::string& x, const std::string& y) {
    TerrainCell* cell = map_.GetCell(I32(x, "cell x"), I32(y, "cell y"));
    if (!cell)
      throw UsageError("cell " + x + " " + y + " lies outside the map");
    return *cell;
  }

  void GridRow(const std::string& row) {
    // The exact width, together with gridRow_ being below the height, keeps every GetCell call in
    // the loop inside the map; its result is used there without a null test.
    if (row.size() != static_cast<size_t>(map_.GetWidth()))
      throw UsageError("a grid row of " + std::to_string(row.size()) + " characters in a map " +
                       std::to_string(map_.GetWidth()) + " cells wide");
    for (size_t x = 0; x < row.size(); ++x) {
      const char* marks = ".#^X";
      // strchr also finds the terminating zero of the marks, so a zero character in the row has to
      // be refused separately.
      const char* mark = std::strchr(marks, row[x]);
      if (!mark || row[x] == 0)
        throw UsageError(std::string("unknown grid mark '") + row[x] + "'");
      // The position of the mark is the flags value: "." is 0, "#" is 1, "^" is 2 and "X" is 3.
      // The other fields of the cell are left alone.
      map_.GetCell(static_cast<int>(x), gridRow_)->flags = static_cast<uint32_t>(mark - marks);
    }
    ++gridRow_;
  }

  void Statement(const std::string& text) {
    const auto words = Words(text);
    const std::string& keyword = words[0];
    // Checks for at least n words after the keyword, so that indexing them is valid; surplus words
    // are left for Options to judge.
    const auto arguments = [&](size_t n) {
      if (words.size() < n + 1)
        throw UsageError(keyword + " needs " + std::to_string(n) + " values");
    };
    if (keyword != "size")
      NeedSize(keyword);
    if (keyword == "size") {
      if (sized_)
        throw UsageError("size given twice");
      if (words.size() != 3)
        throw UsageError("size needs a width and a height");
      map_.Create(static_cast<int>(NumberOrHex(words[1], 0, 65535, "width")),
                  static_cast<int>(NumberOrHex(words[2], 0, 65535, "height")));
      sized_ = true;
    } else if (keyword == "text-a" || keyword == "text-b") {
      // Takes the rest of the line instead of the split words, so blanks inside the text survive.
      // The limit is compared after the conversion and thus counts GBK bytes, not UTF-8 ones.
      const std::string value = Os::GbkFromUtf8(Trim(std::string_view(text).substr(keyword.size())));
      if (value.size() >= TerrainDataServer::kTextLimit)
        throw UsageError(keyword + " is too long");
      keyword == "text-a" ? map_.SetTextA(value) : map_.SetTextB(value);
    } else if (keyword == "grid") {
      // Makes Build treat the next lines as rows, as many as the map is high. In a map of height 0
      // none are expected and the next line is a statement again.
      gridRows_ = map_.GetHeight();
      gridRow_ = 0;
    } else if (keyword == "cell") {
      arguments(2);
      TerrainCell& c = Cell(words[1], words[2]);
      const auto o = Options(words, 3, {"flags", "l1", "l2", "l3", "obj", "yoff", "v6", "v7", "v9", "v10"});
      // Fields whose key is not given keep their value, so a cell line after a grid can change one
      // layer and leave the grid's flags. Options has already refused unknown keys, and the last
      // branch relies on that: a key added to the list without a branch of its own would end up in
      // value10.
      for (const auto& [key, value] : o) {
        if (key == "flags")
          c.flags = U32(value, "flags");
        else if (key == "l1")
          c.layer1 = U32(value, "l1");
        else if (key == "l2")
          c.layer2 = U32(value, "l2");
        else if (key == "l3")
          c.layer3 = U32(value, "l3");
        else if (key == "obj")
          c.objectImage = U32(value, "obj");
        else if (key == "yoff")
          c.objectOffsetY = I32(value, "yoff");
        else if (key == "v6")
          c.value6 = I32(value, "v6");
        else if (key == "v7")
          c.value7 = I32(value, "v7");
        else if (key == "v9")
          c.value9 = U32(value, "v9");
        else
          c.value10 = static_cast<uint8_t>(NumberOrHex(value, 0, 255, "v10"));
      }
    } else if (keyword == "effect") {
      if (words.size() != 6)
        throw UsageError("effect needs x, y, image, flags and param");
      TerrainEffectRecord e{};
      e.x = I32(words[1], "effect x");
      e.y = I32(words[2], "effect y");
      e.imageId = U32(words[3], "image");
      e.flags = static_cast<uint16_t>(NumberOrHex(words[4], 0, 65535, "effect flags"));
      e.drawParam = static_cast<uint16_t>(NumberOrHex(words[5], 0, 65535, "effect param"));
      map_.GetEffects().push_back(e);
    } else if (keyword == "mover") {
      arguments(1);
      map_.GetMoveObjects().push_back(Mover(words));
    } else if (keyword == "guide" && words.size() == 2 && words[1] == "auto") {
      // Only noted here. This form is tested before the general one, which would refuse it for
      // having too few values.
      guideAuto_ = true;
    } else if (keyword == "guide") {
      arguments(2);
      GuideNode node{};
      node.column = static_cast<int32_t>(NumberOrHex(words[1], 0, 255, "guide column"));
      node.row = static_cast<int32_t>(NumberOrHex(words[2], 0, 255, "guide row"));
      const auto o = Options(words, 3, {"cell", "costs"});
      const auto cell = Numbers(Required(o, "cell"), 2, "guide cell");
      node.cellX = cell[0];
      node.cellY = cell[1];
      const auto costs = Numbers(Required(o, "costs"), 9, "guide costs");
      std::copy(costs.begin(), costs.end(), node.costs);
      // The statement names the column first, but GuideIndex takes the row first. A later
      // statement for the same node replaces the earlier one.
      map_.GetGuideTable()[GuideIndex(node.row, node.column)] = node;
    } else if (keyword == "pack") {
      // Saving rebuilds the pack names from the cells.
    } else {
      throw UsageError("unknown statement " + keyword);
    }
  }

  static TerrainMoveObjectRecord Mover(const std::vector<std::string>& words) {
    TerrainMoveObjectRecord r;
    // Words are separated by blanks and cannot be empty, so an empty name is written as two
    // quotation marks.
    r.name = words[1] == "\"\"" ? std::string() : Os::GbkFromUtf8(words[1]);
    const auto o =
        Options(words, 2, {"part", "stand-ms", "move-ms", "speed", "move", "stand", "points", "texts", "a", "b"});
    r.partId = U32(Required(o, "part"), "part");
    // Frame time 0 is the standing one and 1 the moving one; DescribeMap reads them back by the
    // same indexes.
    r.SetFrameMs(0, I32(Required(o, "stand-ms"), "stand-ms"));
    r.SetFrameMs(1, I32(Required(o, "move-ms"), "move-ms"));
    r.speed = I32(Required(o, "speed"), "speed");
    const auto move = Numbers(Required(o, "move"), 2, "move");
    r.moveBase = move[0];
    r.moveRandom = move[1];
    const auto stand = Numbers(Required(o, "stand"), 2, "stand");
    r.standBase = stand[0];
    r.standRandom = stand[1];
    const std::string& points = Required(o, "points");
    // Way points are separated by ";" and have three numbers each: "10,20,5;30,40,0" gives two,
    // the second at 30,40 with stamp 0.
    if (!points.empty())
      for (const auto& point : Split(points, ';')) {
        const auto p = Numbers(point, 3, "point");
        r.wayPoints.push_back({p[0], p[1], p[2]});
      }
    if (const auto it = o.find("texts"); it != o.end())
      for (const auto& t : Split(it->second, '|'))
        r.texts.push_back(Os::GbkFromUtf8(t));
    if (const auto it = o.find("a"); it != o.end())
      r.valueA = U32(it->second, "a");
    if (const auto it = o.find("b"); it != o.end())
      r.valueB = U32(it->second, "b");
    // Checked after the conversion to GBK, since the limit applies to the stored bytes.
    if (r.name.size() >= TerrainMoveObjectRecord::kTextLimit)
      throw UsageError("mover name is too long");
    for (const auto& t : r.texts)
      if (t.size() >= TerrainMoveObjectRecord::kTextLimit)
        throw UsageError("mover text is too long");
    return r;
  }

  TerrainDataServer& map_;
  bool sized_ = false;
  bool guideAuto_ = false;
  // Lines are grid rows while gridRow_ is below gridRows_. Both start at 0, and they are equal
  // again after the last row.
  int gridRows_ = 0;
  int gridRow_ = 0;
};

} // namespace

void BuildMap(std::string_view description, TerrainDataServer& map) {
  // Starts from a map of 0 by 0 cells, the size that remains if the description has no size
  // statement. Statements act on the map directly, so after an exception it holds whatever came
  // before the bad line.
  map.Create(0, 0);
  Builder(map).Build(description);
}

void WriteMapFile(std::string_view description, const std::string& programPath, bool plain, bool logic) {
  TerrainDataServer map;
  // The whole description is built before anything is saved, so a faulty one fails without
  // starting to write the file.
  BuildMap(description, map);
  const int written = plain ? map.SavePlain(programPath, logic) : map.Save(programPath, logic);
  if (!written)
    throw std::runtime_error("cannot write " + Os::Utf8FromGbk(programPath));
}

std::string DescribeMap(const TerrainDataServer& map) {
  std::ostringstream out;
  out << "size " << map.GetWidth() << " " << map.GetHeight() << "\n";
  if (!map.GetTextA().empty())
    out << "text-a " << Os::Utf8FromGbk(map.GetTextA()) << "\n";
  if (!map.GetTextB().empty())
    out << "text-b " << Os::Utf8FromGbk(map.GetTextB()) << "\n";

  const TerrainCell d = DefaultTerrainCell();
  // Rows only where there are cells (a size of 0 by N has none).
  const int rows = map.GetCellRows() ? map.GetHeight() : 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < map.GetWidth(); ++x) {
      const TerrainCell* c = map.GetCell(x, y);
      if (!c)
        continue;
      std::ostringstream keys;
      // int64_t holds both the signed and the unsigned 32-bit fields unchanged, so one helper
      // serves them all. It also makes the 8-bit value10 print as a number and not as a character.
      const auto key = [&keys](const char* name, int64_t value, int64_t standard) {
        if (value != standard)
          keys << " " << name << "=" << value;
      };
      key("flags", c->flags, d.flags);
      key("l1", c->layer1, d.layer1);
      key("l2", c->layer2, d.layer2);
      key("l3", c->layer3, d.layer3);
      key("obj", c->objectImage, d.objectImage);
      key("yoff", c->objectOffsetY, d.objectOffsetY);
      key("v6", c->value6, d.value6);
      key("v7", c->value7, d.value7);
      key("v9", c->value9, d.value9);
      key("v10", c->value10, d.value10);
      // A cell with nothing but default values gets no line.
      if (!keys.str().empty())
        out << "cell " << x << " " << y << keys.str() << "\n";
    }
  }
  for (const TerrainEffectRecord& e : map.GetEffects())
    out << "effect " << e.x << " " << e.y << " " << e.imageId << " " << e.flags << " " << e.drawParam << "\n";
  for (const TerrainMoveObjectRecord& r : map.GetMoveObjects()) {
    out << "mover " << (r.name.empty() ? std::string("\"\"") : Os::Utf8FromGbk(r.name)) << " part=" << r.partId
        << " stand-ms=" << r.GetFrameMs(0) << " move-ms=" << r.GetFrameMs(1) << " speed=" << r.speed
        << " move=" << r.moveBase << "," << r.moveRandom << " stand=" << r.standBase << "," << r.standRandom
        << " points=";
    for (size_t i = 0; i < r.wayPoints.size(); ++i)
      out << (i ? ";" : "") << r.wayPoints[i].x << "," << r.wayPoints[i].y << "," << r.wayPoints[i].stamp;
    if (!r.texts.empty()) {
      out << " texts=";
      for (size_t i = 0; i < r.texts.size(); ++i)
        out << (i ? "|" : "") << Os::Utf8FromGbk(r.texts[i]);
    }
    if (r.valueA != 0)
      out << " a=" << r.valueA;
    if (r.valueB != 0)
      out << " b=" << r.valueB;
    out << "\n";
  }
  // A map may have no guide table, and a slot with -1 as row or column is unused. Nodes found by
  // "guide auto" are listed like those given by hand, with their cell and nine costs.
  if (const GuideNode* table = map.FindGuideTable())
    for (uint32_t i = 0; i < kGuideTableSize; ++i) {
      const GuideNode& g = table[i];
      if (g.row == -1 || g.column == -1)
        continue;
      out << "guide " << g.column << " " << g.row << " cell=" << g.cellX << "," << g.cellY << " costs=";
      for (int k = 0; k < 9; ++k)
        out << (k ? "," : "") << g.costs[k];
      out << "\n";
    }
  // Builder accepts these lines but does nothing with them, so a listing can be used as a
  // description again.
  for (const std::string& name : map.GetPackNames())
    out << "pack " << Os::Utf8FromGbk(name) << "\n";
  return out.str();
}

} // namespace GameTools
