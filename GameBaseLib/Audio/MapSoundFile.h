#pragma once
// The per-map sound file: "<map path up to its last '.'>.xml" beside each
// map, GB2312 XML read and written with TinyXML.
//
//   <root name="<map name>" desc="...">
//     <group name="preload" desc="..."> <data type="event|group" value="perload" name="<path>" desc=""/> ...
//     <group name="bgm" desc="...">     <data left="" top="" right="" bottom="" name="<event>" desc=""/> ...
//     <group name="ese" desc="...">     <data left="<column>" top="<row>" right="" bottom="" name="<event>" desc=""/> ...
//   </root>
//
// Its records, the path rule and the one writer (the default file the game
// writes for a map without one, and whole files for tools).
#include <cstdint>
#include <string>
#include <vector>

// One entry of the "preload" group; loaded only when value is "perload".
struct MapSoundPreload {
  int32_t id = 0;
  std::string type; // "event" or "group"
  std::string value;
  std::string name; // event or group path
  std::string desc;
};

// One entry of the "bgm" (kind 1, music) or "ese" (kind 2, environment)
// group. An environment sound belongs to the cell (left, top).
struct MapSoundArea {
  int32_t id = 0;
  int32_t kind = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::string name; // event path
  std::string desc;
};

// The sound file of a map file: its path up to (not including) its last
// "." followed by ".xml"; the whole path + ".xml" when it has no ".".
std::string MapSoundPath(const std::string& mapPath);

// The file's bytes, as TinyXML prints them: declaration (version "1.0",
// encoding "GB2312", standalone "yes"), the root named after the map with
// its description, and the three groups in the order preload, bgm, ese with
// their entries. With no entries it is the default file.
std::string MapSoundXml(const std::string& mapName, const std::vector<MapSoundPreload>& preload,
                        const std::vector<MapSoundArea>& bgm, const std::vector<MapSoundArea>& ese);
