#pragma once
// The scene on the game's canvas, driven by script lines, for the `scene`
// command, the scene's pictures in the tests and the scene benchmark: a game
// folder (written by WriteSceneFixture or alike) is opened as the program
// folder, its tables loaded, its pictures read from "resource2" by the
// resource loader, and a GameSence drawn at 1024 x 768 on an offscreen GL
// canvas under fake clocks (the millisecond tick and the logic clock, from
// 100000). The camera follows the local player with the view offset (0, -1).
//
// Script lines (ids decimal or 0x; '#' starts a comment):
//   map KEY                            the enter-map steps: the lists and the
//                                      local player reset, LoadMap, others shown
//   self ID CX CY                      the local player appears (body 5001)
//   player ID CX CY [sex=N] [dead]     another player appears (body 5001)
//   monster ID TABLEID CX CY [dead]
//   npc ID TABLEID CX CY [NAME]
//   remove ID                          the player, monster or NPC of the id
//                                      leaves; a dead monster or NPC fades out
//                                      first, as when the server removes it
//   move ID CX CY                      the server walks the monster to a cell
//   kill ID                            the monster of the id dies (ClearAlive)
//   dig ID TEXT                        the Dig text of the monster's row
//   quest NPCID STATE                  the quest mark of the NPCs of a table id
//   mstate ID                          follow the monster of the id
//   mouse X Y                          the cursor, view pixels
//   flags N                            the scene's debug flags
//   item ID ITEMID CX CY [VALUE]       an item appears on the ground
//   item-gone ID                       it disappears
//   hit ID VALUE KIND                  a number over the role (AddHurtNum)
//   say ID TEXT                        the role says the rest of the line
//                                      ('#' included); prints "talk ID
//                                      TEXT", the text kept
//   buff ID BUFFID [SOURCEID]          the server adds a buff to the role
//   buff-end ID BUFFID                 and ends it
//   option N 0|1                       basic setting switch N (all start on)
//   alt 0|1                            the Alt key held down or not
//   select ID                          the local player's selected role
//   frames N [MS]                      N frames, the clocks MS (17) apart
// The server's notifications about a player (another one, or the local
// player by its id):
//   move ID CX CY MODE                 a move to the cell (mode 1 walks, 0 runs)
//   turn ID DIR                        a turn
//   attack ID                          a physical attack (OnPhyAttac)
//   cast ID SKILL [TARGETID]           a skill (Skill row id) at the role
//   beat ID VALUE KIND [ATTACKERID] [SKILL]   a hit (VALUE < 0 damage)
//   prop ID NAME VALUE                 pk, hp, maxhp, vip, title, sex, ride,
//                                      move (the move interval), family,
//                                      castle, relation, master, spouse
//   dump ID                            print the player every frame
// The local player (the tools' recording one, whose every hook prints
// "hook NAME ARGS..." in call order, after "frame N" when it ran in the
// frame, else after the line); the mouse lines act at the cursor:
//   ldown, lup, rdown, rup             a button down or up (the button's
//                                      state too)
//   key VK 0|1                         a key up or down (virtual-key code)
//   char CODE                          a typed character
//   focus 0|1                          the window loses (every key and
//                                      button up) or gains the focus
//   setcell CX CY                      the server places the player
//   equip ITEMID                       the item IsItemOnRole answers for
//   act 0|1                            the act-allowed flag
//   battle N 0|1                       battle setting N
//   prop ID mana N                     also: the local player's mana
//   learn SKILL [SWITCH]               a learned skill (its Skill row's
//                                      linkage, the switch word)
//   skill SKILL [1]                    the user casts it (1: at the own cell)
//   ready SKILL [TARGETID]             the server's cast report
//   startcast SKILL, endcast           the cast pose and its release
//   avatarbuff ID AVATARID             an appearance buff of the Avatar row
//                                      on the role (SceneSkillLines.h)
// Each frame prints "frame N", then in draw order "draw ID dead|live|ghost
// ROW SX SY" per role (id in hex with 0x, its screen foot point) and
// "ground effect|mover SX SY" per terrain item, then "item ID STACK" per
// ground item in list order, "hurt ID COUNT" per role with numbers over it,
// "role ID state S action A dir D server CX,CY queue N factor F step MS
// colour ARGB" per dumped player (step: the track's time per step; colour:
// the name colour), then "crowd PLAYERLEVEL MONSTERLEVEL", then "monster ID
// state S action A frame F cell CX,CY" for each followed monster still in
// the scene (the cell it stands on). A message box prints "box TEXT"
// (UTF-8). Texts in the script are UTF-8. The fonts are the folder's
// Font\FontSetting.xml; the canvas has the pixel shaders.
//
// Game thread (the calling thread) only; it opens its own hidden window.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class GameSence;
class ICanvas;

namespace GameTools {

class SceneRunner {
public:
  static constexpr int32_t kWidth = 1024;
  static constexpr int32_t kHeight = 768;
  static constexpr uint32_t kStartTick = 100000;

  SceneRunner();
  ~SceneRunner();
  SceneRunner(const SceneRunner&) = delete;
  SceneRunner& operator=(const SceneRunner&) = delete;

  // Opens the game folder (a system path). False with the reason when the
  // window, the GL device or the pictures cannot be had.
  bool Open(const std::string& systemFolder, std::string* error);
  // Runs one script line, printing to `out`; false with the reason for a
  // line that cannot be run.
  bool Run(const std::string& line, std::ostream& out, std::string* error);
  // Every line of a script; stops at the first bad one.
  bool RunScript(const std::string& script, std::ostream& out, std::string* error);

  // The last frame's pixels (ARGB, kWidth x kHeight, top row first); empty
  // before the first frame.
  const std::vector<uint32_t>& LastFrame() const { return m_lastFrame; }
  uint32_t PixelAt(int32_t x, int32_t y) const;
  // Saves the last frame as a PNG at a program path.
  bool SaveLastFrame(const std::string& programPath) const;
  GameSence& Scene();
  ICanvas* Canvas();
  uint32_t Now() const;

private:
  struct State;
  void Frame(std::ostream& out);
  bool SelfLine(const std::vector<std::string>& words, std::ostream& out, std::string* error);
  std::unique_ptr<State> m_state;
  std::vector<uint32_t> m_lastFrame;
  std::vector<uint32_t> m_readBuffer; // the next frame is read into it
};

} // namespace GameTools
