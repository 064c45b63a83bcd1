/*
 * Turns the manifest text into flat vectors of groups and events that refer to each other by
 * index. ParseManifest checks the document and its project element, then a Reader walks the
 * elements recursively, appending to the manifest and noting what it leaves out. Only a fault of
 * the document or its project makes the parse fail; a bad group or event costs a line in the
 * problem list and the walk goes on.
 */
#include "Platform/Sound/SoundManifest.h"
#include "Platform/Os/XmlNesting.h"

#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace Sound {
namespace {

const char* Text(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? v : nullptr;
}

// A whole decimal number, nothing before or after it.
bool ParseNumber(const char* text, float* out) {
  if (!text)
    return false;
  const char* end = text + std::strlen(text);
  const char* begin = text;
  // from_chars takes no leading plus sign, so "+0.5" is read from its second character.
  if (begin < end && *begin == '+')
    ++begin;
  float value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // The end check refuses "0.5x", and the finite check refuses "inf" and "nan", which from_chars
  // accepts.
  if (ec != std::errc() || ptr != end || !std::isfinite(value))
    return false;
  *out = value;
  return true;
}

bool ParseFlag(const char* text, bool* out) {
  // An attribute that is not given is no error: the default already in *out stays.
  if (!text)
    return true;
  if (std::strcmp(text, "0") == 0)
    *out = false;
  else if (std::strcmp(text, "1") == 0)
    *out = true;
  else
    return false;
  return true;
}

bool EqualsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // The loop stops at the first end of either text, so this holds only when both end together:
  // "3D" equals "3d", but "3dx" does not.
  return *a == *b;
}

// A name that can stand as one step of a path.
bool UsableName(const char* name) { return name && *name && !std::strchr(name, '/'); }

// Keeps the two path maps for one walk over one manifest. ReadGroups and ReadGroup call each
// other, one level of nesting per round.
class Reader {
public:
  Reader(Manifest* out, std::vector<std::string>* problems) : out_(out), problems_(problems) {}

  // A parent of -1 stands for the project itself, where groups may appear but events may not.
  void ReadGroups(const TiXmlElement* parentElement, int parent, const std::string& parentPath, int depth) {
    for (const TiXmlElement* e = parentElement->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (std::strcmp(e->Value(), "group") == 0) {
        ReadGroup(e, parent, parentPath, depth);
      } else if (std::strcmp(e->Value(), "event") == 0 && parent >= 0) {
        ReadEvent(e, parent);
      } else if (std::strcmp(e->Value(), "event") == 0) {
        Problem("Sound event outside any group left out in " + parentPath);
      }
    }
  }

private:
  void Problem(std::string line) { problems_->push_back(std::move(line)); }

  void ReadGroup(const TiXmlElement* e, int parent, const std::string& parentPath, int depth) {
    const char* name = Text(e, "name");
    if (!UsableName(name)) {
      Problem("Sound group without a usable name left out in " + parentPath);
      return;
    }
    const std::string path = parentPath + "/" + name;
    // Top-level groups have depth 0, so depths 0 to 31 are kept; a group at depth 32 goes with
    // everything inside it. This also bounds the recursion.
    if (depth >= kMaxGroupDepth) {
      Problem("Sound group " + path + " left out: groups nest too deep");
      return;
    }
    int index;
    // Names hold no "/", so equal paths mean the same chain of groups.
    if (auto found = groupByPath_.find(path); found != groupByPath_.end()) {
      index = found->second; // a second element of the same group adds to it
    } else {
      index = int(out_->groups.size());
      ManifestGroup g;
      g.name = name;
      g.path = path;
      g.parent = parent;
      // This reference can point into out_->groups, so it must be used before the push_back below,
      // which may move the vector's elements.
      std::vector<int>& siblings = parent < 0 ? out_->topGroups : out_->groups[size_t(parent)].children;
      g.index = int(siblings.size());
      siblings.push_back(index);
      out_->groups.push_back(std::move(g));
      groupByPath_.emplace(path, index);
    }
    ReadGroups(e, index, path, depth + 1);
  }

  void ReadEvent(const TiXmlElement* e, int group) {
    const std::string& groupPath = out_->groups[size_t(group)].path;
    const char* name = Text(e, "name");
    if (!UsableName(name)) {
      Problem("Sound event without a usable name left out in " + groupPath);
      return;
    }
    ManifestEvent ev;
    ev.name = name;
    ev.path = groupPath + "/" + name;
    ev.group = group;
    std::string why;
    if (!ReadEventValues(e, &ev, &why)) {
      Problem("Sound event " + ev.path + " left out: " + why);
      return;
    }
    // The path is claimed only once the values have passed, so a broken event does not block a
    // later good one of the same path.
    if (!eventPaths_.emplace(ev.path, 0).second) {
      Problem("Sound event " + ev.path + " left out: a second event of that path");
      return;
    }
    // The size before the push_back is the index the event is about to get.
    out_->groups[size_t(group)].events.push_back(int(out_->events.size()));
    out_->events.push_back(std::move(ev));
  }

  // Stops at the first bad value: each failing return sets the reason and then yields false
  // through the comma operator. The event may be half filled by then, and the caller drops it.
  static bool ReadEventValues(const TiXmlElement* e, ManifestEvent* ev, std::string* why) {
    if (const char* mode = Text(e, "mode")) {
      if (EqualsNoCase(mode, "3d"))
        ev->is3d = true;
      else if (!EqualsNoCase(mode, "2d"))
        return *why = "mode is neither 2d nor 3d", false;
    }
    if (const char* v = Text(e, "volume"))
      if (!ParseNumber(v, &ev->volume) || ev->volume < 0 || ev->volume > 1)
        return *why = "volume is not a number from 0 to 1", false;
    if (const char* v = Text(e, "min"))
      if (!ParseNumber(v, &ev->minDistance) || ev->minDistance <= 0)
        return *why = "min is not a distance above 0", false;
    if (const char* v = Text(e, "max"))
      if (!ParseNumber(v, &ev->maxDistance))
        return *why = "max is not a number", false;
    // Checked after both are read, defaults included: min="300" alone fails against the default
    // max of 200.
    if (ev->maxDistance < ev->minDistance)
      return *why = "max is below min", false;
    if (!ParseFlag(Text(e, "loop"), &ev->loop))
      return *why = "loop is neither 0 nor 1", false;
    if (!ParseFlag(Text(e, "stream"), &ev->stream))
      return *why = "stream is neither 0 nor 1", false;

    const char* file = Text(e, "file");
    if (file)
      ev->sounds.push_back({file});
    bool variations = false;
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      if (std::strcmp(c->Value(), "param") == 0) {
        const char* p = Text(c, "name");
        if (!p || !*p)
          return *why = "a parameter without a name", false;
        // A parameter declared twice is kept once, at its first place.
        bool known = false;
        for (const std::string& q : ev->parameters)
          known = known || q == p;
        if (!known)
          ev->parameters.emplace_back(p);
      } else if (std::strcmp(c->Value(), "sound") == 0) {
        variations = true;
        ManifestSound s;
        const char* f = Text(c, "file");
        if (!f)
          return *why = "a sound without a file", false;
        s.file = f;
        if (const char* v = Text(c, "pmin"); v && !ParseNumber(v, &s.pmin))
          return *why = "pmin is not a number", false;
        if (const char* v = Text(c, "pmax"); v && !ParseNumber(v, &s.pmax))
          return *why = "pmax is not a number", false;
        // A bound that is not given stays infinite, so pmin="1" alone covers 1 and up. Equal
        // bounds would make a range that no value falls in, and are refused.
        if (!(s.pmin < s.pmax))
          return *why = "a sound whose pmin is not below its pmax", false;
        ev->sounds.push_back(std::move(s));
      }
    }
    if (file && variations)
      return *why = "both a file and sounds", false;
    if (ev->sounds.empty())
      return *why = "no sound file", false;
    // Covers the "file" attribute and the "sound" children together, since both end up in this
    // list.
    for (const ManifestSound& s : ev->sounds)
      if (s.file.empty())
        return *why = "an empty file name", false;
    return true;
  }

  Manifest* out_;
  std::vector<std::string>* problems_;
  std::map<std::string, int> groupByPath_;
  std::map<std::string, int> eventPaths_;
};

} // namespace

std::string ManifestFileName(std::string_view projectFile) {
  const size_t dot = projectFile.rfind('.');
  const size_t sep = projectFile.find_last_of("\\/");
  std::string_view stem = projectFile;
  // A dot before the last separator belongs to a folder: "a.b/Sound" gives "a.b/Sound.events.xml",
  // while "a.b/Sound.fev" loses its extension first.
  if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep))
    stem = projectFile.substr(0, dot);
  return std::string(stem) + ".events.xml";
}

bool ParseManifest(const std::string& text, Manifest* out, std::vector<std::string>* problems) {
  *out = Manifest();
  // TinyXML parses nested elements by recursion, so the depth is limited before it sees the text.
  if (!Os::XmlNestingWithin(text)) {
    problems->push_back("Sound manifest nests deeper than " + std::to_string(Os::kXmlDepthLimit) +
                        " levels or ends inside a character");
    return false;
  }
  TiXmlDocument doc;
  // GB2312 names pass through as their bytes.
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (doc.Error()) {
    problems->push_back(std::string("Sound manifest is not XML: ") + doc.ErrorDesc());
    return false;
  }
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::strcmp(root->Value(), "project") != 0) {
    problems->push_back("Sound manifest does not start with a project");
    return false;
  }
  const char* name = Text(root, "name");
  if (!UsableName(name)) {
    problems->push_back("Sound manifest's project has no usable name");
    return false;
  }
  out->name = name;
  Reader(out, problems).ReadGroups(root, -1, out->name, 0);
  return true;
}

} // namespace Sound
