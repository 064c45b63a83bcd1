#pragma once
// The demo game folder, laid out from the demo world (DemoWorld.h) by the
// project's own writers: the shell folder (settings, the server list, the
// table catalogue, loading art, fonts, the game windows' layouts, the hot
// keys), then the world over it:
//   db\        Map, ReliveRegion, Monster, Npc, Item, Shop and Skill rows
//              from the world; JobsDesc.xml, the role creation's job texts
//   map\       <key>.map per map: the ground of the description's
//              characters (a tile per 2 x 4 cells), walls as stone blocks,
//              walls and water blocked, guide nodes for long walks; and
//              <key>.xml, the map's music
//   resource2\ every picture as packs: the toolkit's fixed images, the
//              interface skin over the game windows' pictures (panels,
//              bevelled buttons, backdrops), ground tiles and the wall,
//              the role templates' bodies and the monsters' and NPCs' in
//              eight directions for every action with its frames, the
//              spells' flares, item and skill icons, the HP bar and the
//              numbers over a hit, the heads and shadows every player
//              wears, the border mark; AvatarPartData.xml with the frame
//              counts, MPKFileData.xml empty (nothing to fetch)
//   Setting\   ActionSpeed.xml; MagicEnumHelp.xml, Magic\ and Skill\ with
//              the templates of the skills that cast an effect
//   Cursor\    every cursor the mouse manager loads, drawn
//   sound\     generated tones and noises (login, panels, role voices,
//              footsteps, hits, the monsters' cries, spells, music) and
//              Sound.events.xml naming them
//   guiscript\ LoadAllFile.lua, the scripts' entry (it binds CTRL + K to
//              a box of its own, "DemoKeyBox"); ServerSelect.lua, the
//              server selection's script: its OnInit greets the player
//              with a guide image "Greeting" (the banner "WELCOME")
//   db\ChatFace.xml  the chat faces ("/:)" kDemoGreetingFace, "/:D") over
//              their pictures, the talk bubble's pieces with them;
//              db\UserGuideMgr.xml, a guide through the demo's road
// The server list holds one entry, "Demo|127.0.0.1|<port>|1", and a
// download address that serves nothing (port 0).
// Every picture and sound is computed: the same world and port give the
// same bytes.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/demo/DemoWorld.h"

namespace Demo {

// Ids the folder gives what the world describes.
struct DemoFolderIds {
  // Ground tiles: kGroundTile + kind * 8 + variant (kind: 0 grass, 1 road,
  // 2 water, 3 stone), kGroundVariants variants each.
  static constexpr uint32_t kGroundTile = 100000100;
  static constexpr int32_t kGroundVariants = 4;
  static constexpr uint32_t kWall = 100000200;
  static constexpr int32_t kWallHeight = 96;
  // The magic template a skill's `magic` number names, and its flare.
  static constexpr uint32_t kMagicBase = 100000900;
  // (Ids below 100,000,000 lie in a container the game never reads.)
  static constexpr uint32_t kFlareBase = 1990240000; // + magic * 1000 + frame
  static constexpr int32_t kFlareFrames = 8;
  // Icons: an item's in the bag and on the ground, a skill's.
  static constexpr uint32_t kItemIcon = 1990210000, kItemDropIcon = 1990220000, kSkillIcon = 1990230000;
  // The equipment page's refine medals, level n at kRefineMedal + n (the
  // window's own pictures), and a weapon's or an armour's big picture over
  // the page's figure.
  static constexpr uint32_t kRefineMedal = 1990402000;
  static constexpr uint32_t kRefineMedals = 9;
  // The page's figures of a man and of a woman (the window's own pictures).
  static constexpr uint32_t kMaleFigure = 1990401001, kFemaleFigure = 1990401002;
  static constexpr uint32_t kItemBigPicture = 1990290000;
  // The greeting banner the server selection's script shows.
  static constexpr uint32_t kGreeting = 1990250000;
  static constexpr int32_t kGreetingWidth = 260, kGreetingHeight = 40;
  static constexpr int32_t kFigureSide = 168;
  // The chat faces' pictures: kChatFace + kind (DemoChatFace).
  static constexpr uint32_t kChatFace = 1990260000;
  // The interface skin's buttons (DemoButton's tint).
  static constexpr uint32_t kButtonTint = 0xFF6A5030;
  // The main bar's gauges, drawn filled in their colours: hit points red,
  // mana blue, experience gold.
  static constexpr uint32_t kHpGauge = 1991000500, kMpGauge = 1991000501, kExpGauge = 1991000502;
  static constexpr uint32_t kHpColour = 0xFFD02020, kMpColour = 0xFF2050D8, kExpColour = 0xFFE0B020;
  // The nine pieces the chat's back and the quest trace stretch around
  // their text: plain, so that the tiled middle and edges show no seams.
  static constexpr uint32_t kTextFrameFirst = 1904100001, kTextFramePieces = 9;
  // Parts the game puts on every player (heads and shadows by sex), and
  // the scene's mark on region borders.
  static constexpr int32_t kMaleHead = 7000, kFemaleHead = 7050, kMaleShadow = 8000, kFemaleShadow = 8050;
  static constexpr uint32_t kBorderMark = 1071400000;
  // A map's small picture for the mini map (kMiniMap + map id, kMiniMapCell
  // pixels a cell each way) and the world map's icon of a place.
  static constexpr uint32_t kMiniMap = 1990270000;
  static constexpr int32_t kMiniMapCell = 8;
  static constexpr uint32_t kWorldIcon = 1990280000;
  static constexpr int32_t kWorldIconSide = 48;
  // The big map's icon of a monster kind's area.
  static constexpr uint32_t kMonsterAreaIcon = 1990290000;
  static constexpr int32_t kMonsterAreaIconSide = 20;
  // The guide bubble's frame: the first of its nine pieces (the system
  // menu's description gives them), the bubble's size and its place over
  // the bag's first tab.
  static constexpr uint32_t kGuideFrame = 1991000840;
  static constexpr int32_t kGuideBubbleX = -10, kGuideBubbleY = -74;
  // The big map's marks, drawn as marks rather than panels: the own mark a
  // yellow disc, a team member's a cyan one, the walking path's dots white
  // and its end a red disc with a white eye.
  static constexpr uint32_t kOwnMark = 1900500011, kTeamMark = 1900500082;
  static constexpr uint32_t kPathEnd = 1900900041, kPathDot = 1900900042;
  static constexpr uint32_t kOwnMarkColour = 0xFFFFE040, kTeamMarkColour = 0xFF40E0E0;
  static constexpr uint32_t kPathDotColour = 0xFFF8F8F8, kPathEndColour = 0xFFE03020;
};

struct DemoFolderOptions {
  uint16_t port = 47000; // the gate's port in the server list
  uint16_t webPort = 0;  // the gate's web pages' port in the links; 0: port + 1, where the demo gate serves them
  std::string game;      // the Game program to link into the folder (a system path); empty: none
};

// Lays the folder out (a system path; made when missing, files of the same
// names replaced). std::runtime_error (DemoWorldError for the world) when a
// file cannot be written.
void WriteDemoFolder(const DemoWorld& world, const std::string& systemFolder, const DemoFolderOptions& options);

// Points a folder laid out for another gate at this one: the server list
// and the links (which name the gate's ports) written again, and the Game
// program linked in when `options.game` names one. What a copy of a laid-out
// folder needs to play against a gate of its own.
void RetargetDemoFolder(const std::string& systemFolder, const DemoFolderOptions& options);

// Lays the folder out from the world folder unless its stamp
// (DemoFolderStamp.h) says it was made from the same world, by the same
// `builder` program (a system path: the running program's
// "/proc/self/exe") and with the same Game; then only the server list is
// written again (the port may differ). True when it was laid out.
bool UpdateDemoFolder(const std::string& worldFolder, const std::string& systemFolder, const DemoFolderOptions& options,
                      const std::string& builder);

// demo <out-folder> [--world <demo folder>] [--port N] [--game <Game>]: the
// exit status (2 for a bad command line).
int RunDemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace Demo
