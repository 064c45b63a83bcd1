#pragma once
// The sound project's manifest: a GB2312 XML file that names the project's
// groups (which nest) and events, and for each event its sound files and how
// it plays. The project file "X.fev" that callers name is read from the
// manifest "X.events.xml" beside it.
//
//   <project name="Sound">
//     <group name="UI"><event name="guanbi" file="ui/guanbi.wav"/></group>
//     <group name="Man"><event name="step" mode="3d" volume="0.8" min="20" max="200">
//       <param name="FootStep"/>
//       <sound file="grass.ogg" pmin="0" pmax="1"/><sound file="stone.ogg" pmin="1" pmax="2"/>
//     </event></group>
//   </project>
//
// An event's path is the project, its groups and its name joined by "/"
// ("Sound/Man/step"). Event attributes: "file" (one sound) or "sound"
// children (variations: "file", and the parameter range [pmin, pmax), open
// on a side whose bound is not given); "mode" "2d" (default) or "3d";
// "volume" 0 to 1 (1); "min", "max" distances in listener units (20, 200);
// "loop" and "stream" "0" or "1". "param" children declare the event's
// parameters. Names the reader does not know are ignored.
//
// Parsing keeps what can be used: a group or event without a usable name,
// an event without a sound, with both "file" and "sound" children, or with a
// bad value, and a second event of the same path are left out, each with a
// line in the problem list. Groups nested deeper than kMaxGroupDepth are
// left out too. Reading checks only the text; whether the files exist and
// decode is the event system's business.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Sound {

constexpr int kMaxGroupDepth = 32;

struct ManifestSound {
  std::string file; // as written: relative to the media folder
  float pmin = -std::numeric_limits<float>::infinity();
  float pmax = std::numeric_limits<float>::infinity();
};

struct ManifestEvent {
  std::string name;
  std::string path; // project/groups/name
  int group = -1;   // index in Manifest::groups
  bool is3d = false;
  float volume = 1.0f;
  float minDistance = 20.0f;
  float maxDistance = 200.0f;
  bool loop = false;
  bool stream = false;
  std::vector<std::string> parameters;
  std::vector<ManifestSound> sounds;
};

struct ManifestGroup {
  std::string name;
  std::string path; // project/groups
  int parent = -1;  // index in Manifest::groups, -1 for a top-level group
  int index = 0;    // place among its parent's (or the project's) groups
  std::vector<int> children;
  std::vector<int> events; // indexes in Manifest::events
};

struct Manifest {
  std::string name;
  std::vector<ManifestGroup> groups;
  std::vector<int> topGroups;
  std::vector<ManifestEvent> events;
};

// The manifest's file name for a project file: the name up to its last "."
// (the whole name when it has none) followed by ".events.xml".
std::string ManifestFileName(std::string_view projectFile);

// Reads a manifest's text. False, with the reason in `problems`, when it is
// not XML or its first element is not a "project" with a name.
bool ParseManifest(const std::string& text, Manifest* out, std::vector<std::string>* problems);

} // namespace Sound
