#pragma once
// The gametool sub-commands for sound content (paths are the system's; texts
// in UTF-8 become the GB2312 the client reads):
//   tone <out.wav|.ogg|.flac> [--hz F] [--ms N]
//       a sine tone of F Hz (440) lasting N ms (300), mono, 48000 Hz, at
//       half of full scale
//   sound-project <out.xml> [--project NAME] PATH=FILE[,3d][,loop][,stream]...
//       a sound manifest (Platform/Sound/SoundManifest.h) of project NAME
//       ("Sound"): each PATH is "group[/group...]/event", FILE the sound file
//       relative to the media folder; write it as "<project>.events.xml"
//       beside the sound files
//   map-sound <out.xml> [--preload KIND,NAME] [--bgm EVENT] [--ese COL,ROW,EVENT]...
//       a map's sound file (GameBaseLib/Audio/MapSoundFile.h) named after
//       out.xml: preload entries (KIND "event" or "group", loaded), music
//       tracks and environment sounds at cell (COL, ROW)
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. The exit status, or -1 when args[0] is not one
// of these commands.
int RunSoundCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
