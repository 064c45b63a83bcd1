// Any text as a sound manifest: ParseManifest, then the promises it makes
// of what it keeps (paths built from the groups, values in their ranges,
// indexes inside the tables, groups no deeper than the limit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Sound/SoundManifest.h"

namespace {

void Check(bool ok) {
  if (!ok)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Sound::Manifest m;
  std::vector<std::string> problems;
  if (!Sound::ParseManifest(text, &m, &problems)) {
    Check(!problems.empty());
    return 0;
  }
  Check(!m.name.empty());
  for (size_t g = 0; g < m.groups.size(); ++g) {
    const Sound::ManifestGroup& group = m.groups[g];
    Check(group.parent < int(g));
    const std::string& parentPath = group.parent < 0 ? m.name : m.groups[size_t(group.parent)].path;
    Check(group.path == parentPath + "/" + group.name);
    int depth = 0;
    for (int p = group.parent; p >= 0; p = m.groups[size_t(p)].parent)
      ++depth;
    Check(depth < Sound::kMaxGroupDepth);
    for (int c : group.children)
      Check(c > int(g) && size_t(c) < m.groups.size() && m.groups[size_t(c)].parent == int(g));
    for (int e : group.events)
      Check(e >= 0 && size_t(e) < m.events.size() && m.events[size_t(e)].group == int(g));
  }
  for (int top : m.topGroups)
    Check(top >= 0 && size_t(top) < m.groups.size() && m.groups[size_t(top)].parent == -1);
  for (const Sound::ManifestEvent& e : m.events) {
    Check(e.group >= 0 && size_t(e.group) < m.groups.size());
    Check(e.path == m.groups[size_t(e.group)].path + "/" + e.name);
    Check(e.volume >= 0 && e.volume <= 1 && e.minDistance > 0 && e.maxDistance >= e.minDistance);
    Check(!e.sounds.empty());
    for (const Sound::ManifestSound& s : e.sounds)
      Check(!s.file.empty() && s.pmin < s.pmax);
  }
  return 0;
}
