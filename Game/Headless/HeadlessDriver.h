#pragma once
// The headless driver: a script of input and checks that the game thread
// plays into its own main window after start-up, as a person's input (SDL
// events, translated like the real ones), and the lines it prints of what
// the game does. The program runs it with GAME_INPUT_SCRIPT=<file> (and
// GAME_SHOT_DIR=<folder> for pictures); suites run it in process on a fake
// clock. One line per command; blank lines and lines starting with '#' are
// skipped. Points are logical pixels (1024 x 768 layout, whatever the
// window's size); paths name windows from the desktop, names joined by "\".
//
//   wait MS                 let MS milliseconds of the tick pass
//   move X Y                the mouse to (X, Y)
//   click X Y | click PATH  a left click at the point, or at the window's centre
//   rclick X Y | rclick PATH  a right click, likewise
//   dblclick X Y | dblclick PATH  a double click, likewise
//   click-text PATH TEXT    a left click on the first clickable item of the
//                           rich edit at PATH that shows TEXT (UTF-8)
//   click-row PATH N [COL] [MS]  a left click on row N (from 0) of the list
//                           at PATH (or of the dropped list of the drop-down
//                           field at PATH), scrolled into view: in the
//                           middle of the row, or with COL in the middle of
//                           that column's cell (from its start to the next
//                           column's); with MS, once the list shows the row,
//                           waiting up to MS for it. A lone third number is
//                           COL when the list has more than one column and
//                           that one, else MS
//   dblclick-row PATH N [COL] [MS]  the same, a double click
//   rclick-row PATH N [COL] [MS]  the same, a right click
//   click-menu TEXT         a left click on the item of the open pop-up menu
//                           (or of its shown sub-menus) that shows TEXT
//                           (UTF-8, spaces included), waiting up to 5000 ms
//                           for the menu to show it
//   down X Y, up X Y        the left button pressed or released at the point
//                           (a drag: down, move, up)
//   wheel N                 N notches (positive away from the user)
//   key NAME                press and release; "CTRL + B" presses in order,
//                           releases in reverse (Wnd::VirtualKeyFromName);
//                           the releases follow once the game has handled
//                           the presses, so it sees the keys held together
//   keydown NAME, keyup NAME  (keyup: once the game has handled the
//                           input before it, so a click between sees the
//                           key held)
//   type TEXT               UTF-8 text, typed
//   expect PATH [MS]        wait up to MS (5000) until the window is shown
//   gone PATH [MS]          wait up to MS (5000) until it is not (a closed
//                           window: once its parent has let it go)
//   enabled PATH [MS]       wait up to MS (5000) until it is shown and
//                           enabled
//   settle [MS]             wait up to MS (60000) until every pack download
//                           and picture load the game asked for is done and
//                           no shown window fades in or out, it stays so for
//                           30 frames and the draw thread drew two frames
//                           meanwhile
//   frames N [MS]           wait until the game ran N frames of its own
//                           (its window timers fire at most once a frame),
//                           up to MS (60000)
//   windows                 one line per window of the tree:
//                           window PATH x y w h visible "text" [checked]
//                           ("checked" ends a checked box's line; a rich
//                           edit's text is what its items show)
//   send RECORD             a message in the protocol's text form, one line,
//                           sent with CNetMgr::SendPkg
//   recv RECORD             a message of modules 1 to 3 in the same text form,
//                           handled as if the gate had sent it
//   shot NAME               the first frame the game draws after this line,
//                           to GAME_SHOT_DIR/NAME.png; printed "shot NAME"
//                           once saved
//   clock hold | clock run  the world's clock stops (frames go on, each at
//                           the same moment: a rising number or a fade
//                           stays as it is for the pictures), or runs on
//                           from the tick
//   open NAME               the form manager's window of that class
//                           ("Package") in place of the start screen (the
//                           server selection and the modal dialogs close),
//                           or so a window outside the class table made on
//                           the desktop by name ("VedioSet", "AudioSet")
//   cast SKILL X Y          the cursor onto cell (X, Y) of the map (in view)
//                           and, once the game has it and drew a frame, the
//                           local player's skill as its key casts it
//   click-cell X Y          a left click at the centre of the map cell on screen
//   walk-cell X Y           left clicks (held two frames each) on the
//                           centre of the map cell where it is on screen,
//                           again whenever the player has stood still for
//                           1.5 s, until he stands on it; it fails after
//                           20 s of the tick without a step, or 120 s
//   click-role ID [MS]      the mouse onto the role of that id (decimal) and,
//                           once the game has it and drew a frame (the
//                           scene picks the role as it draws), a left click;
//                           waits up to MS (0) for the role to come into
//                           the scene
//   point-role ID           the same without the click: the pointer rests on
//                           the role (for a hot key that acts on the role
//                           under the pointer)
//   dead ID [MS]            wait up to MS (5000) until the role of that id
//                           lies dead or has left the scene
//   fallen ID [MS]          wait up to MS (5000) until the role of that id
//                           has fallen (a killed monster falls once its
//                           corpse time is over) or has left the scene
//   hurt ID [MS [VALUE]]    wait up to MS (5000) until a number rising over
//                           the role of that id shows, of that value when
//                           given (fails if it leaves)
//   fading ID [MS]          wait up to MS (5000) until the role of that id,
//                           removed, fades out (fails if it left at once)
//   left ID [MS]            wait up to MS (5000) until the role of that id
//                           has left the scene
//   stall ID [MS]           wait up to MS (30000) until the player of that
//                           id shows an open stall in the scene
//   traced QUEST [MS]       wait up to MS (10000) until the quest trace
//                           lists the quest of that id
//   at-cell X Y [MS]        wait up to MS (30000) until the local player
//                           stands still on the cell (a walk under way on
//                           its own, or the last step of one)
//   scene                   one line of what the scene holds:
//                           scene map=<key> self=<id> name=<name> cell=<x>,<y>
//                           players=<n> monsters=<n> npcs=<n> items=<n> dead=<n>
//                           (other players; dead: roles lying dead)
//   bag                     one line of the bag's cells that hold an item,
//                           as the bag window draws them after the item
//                           store's refresh: bag <cell>=<template>x<count>
//                           ... (cells from 0; "bag" alone when empty)
//   bag-cell CELL TEMPLATE [MS]
//                           wait up to MS (10000) until the bag's cell (from
//                           0) holds an item of that template, as "bag"
//                           sees it (TEMPLATE 0: until it holds nothing)
//   worn SLOT TEMPLATE [MS] wait up to MS (10000) until the item store holds
//                           an own item of that template at equipment slot
//                           SLOT (1-16), as the server placed it (TEMPLATE 0:
//                           until none)
//   quests                  the quest trace as the quest data keeps it:
//                           "quests <n>", then per traced quest
//                           quest <id> "<name>" ready=<0|1> and its goals,
//                           <kind>=<current>/<required> for counted ones
//                           (hunting, group-hunting, huntlevel, item,
//                           group-item, apply-item), npc=<state> per NPC
//   view PATH               what the rich edit or list at PATH shows, one
//                           line: view PATH TEXT (a rich edit's lines, or a
//                           list's rows with their cells joined by a tab,
//                           joined by " | ")
//   chat                    the chat store's last 10 lines, oldest first:
//                           chat <channel> <name>: <text> (the text alone
//                           for a line without a speaker)
//   hover-link [MS]         the pointer onto the chat history's newest item
//                           link, again every 300 ms, until the chat shows
//                           that item's tip (the gate may be asked for the
//                           item first); then: link "<text>" item=<id> at X Y
//                           (the point); fails after MS (5000) without a
//                           link or tip
//   webboxes                one line per web box, in id order:
//                           webbox <id> "<name>" x y w h shown=<0|1> <address>
//                           (x y w h: its window on the screen)
//   expect-web NAME [MS]    wait up to MS (5000) until the web box is shown
//   close-web NAME          closes the web box of that name (fails when none)
//   webshot NAME            what the display shows of the web box NAME, to
//                           GAME_SHOT_DIR/NAME.png
//   seams                   one line per seam operation still answered by
//                           its logging form (Game/Seams/SeamStandIns.h):
//                           seam <table> <Class>::<Operation>, then
//                           "seams <n>"
//   quit                    the end of the run (exit 0)
//
// Printed (UTF-8): "box: <text>" per message box (a system box, or a game
// box once it has its text), "title: <text>" for the
// window's title (at the start and whenever it changes), "call
// <Class>::<Operation> <args>" per call of a stand-in (Game/Seams), and
// "lua-event <id> [k]=v ..." per Lua game event (numbers decimal, texts
// quoted). A line that fails prints "line <n> failed: <reason>" and ends the
// run (exit 1). With GAME_SHOT_DIR and no script, every 60th frame is saved
// as frame-<n>.png.
//
// Game thread only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Wnd {
class MainWindow;
}

class RDWnd2DListBoxCL;

class HeadlessDriver {
public:
  enum class Status { Running, Finished, Quit, Failed };
  using Printer = std::function<void(const std::string& utf8Line)>;

  HeadlessDriver();
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  // Reads the script; false, with "line <n> failed: <reason>" in `error`,
  // for a line that cannot be read.
  bool Load(const std::string& script, std::string* error);
  // Where pictures go (program path); empty: "shot" fails.
  void SetShotDir(const std::string& folder) { shotDir_ = folder; }
  void SetPrinter(Printer printer) { print_ = std::move(printer); }

  // One pass of the loop, once the game has started: the lines are run
  // until one has to wait. The first pass installs the sinks that print.
  Status Step(Wnd::MainWindow& window);
  // Removes the sinks (also done when the driver goes).
  void End();

  size_t LineCount() const { return lines_.size(); }

private:
  struct Line {
    int number = 0;
    std::string verb;
    std::vector<std::string> words; // after the verb
    std::string rest;               // the text after the verb, as written
  };
  enum class Outcome { Done, Wait, Fail, Quit };

  Outcome Run(const Line& line, Wnd::MainWindow& window);
  Outcome Fail(const Line& line, const std::string& reason);
  // The words on the scene (HeadlessDriverWorld.cpp).
  Outcome RunWorld(const Line& line, Wnd::MainWindow& window);
  // A click (or `times`) at the logical point.
  bool ClickAt(Wnd::MainWindow& window, int32_t x, int32_t y, bool right, int times, std::string& reason);
  bool ToWindowPoint(int32_t x, int32_t y, int32_t& wx, int32_t& wy) const;
  // The pointer onto the logical point, then Wait until the game has taken
  // the move (the loop handles one message a pass, so the move may queue
  // behind others) and drawn a frame since, in which the scene picked the
  // role under it; Done then. A move not taken within kPointerFrameLimit
  // frames fails the line. The first call (with waiting_ false) moves.
  Outcome PointerOnto(const Line& line, Wnd::MainWindow& window, int32_t x, int32_t y);
  bool Click(Wnd::MainWindow& window, const Line& line, bool right, int times, std::string& reason);
  // click-text, click-row, dblclick-row and rclick-row.
  bool ClickInside(Wnd::MainWindow& window, const Line& line, std::string& reason);
  // The shown list a row verb names (a drop-down field's while dropped);
  // null when none.
  static RDWnd2DListBoxCL* RowListAt(const std::string& path);
  // A row verb's column (-1 for the row's middle) and wait (0) from its
  // words after PATH N; false when they are no such numbers.
  static bool RowColumnAndWait(const Line& line, RDWnd2DListBoxCL* list, int64_t& column, int64_t& ms);
  void PrintWindows();
  void PrintQuests();
  // The chat store's last lines (`chat`).
  void PrintChatLines();
  // `view`: false when the path names no rich edit or list.
  bool PrintView(const std::string& path);
  void PrintWebBoxes();
  // "hover-link" (HeadlessDriverLinks.cpp).
  Outcome HoverLink(const Line& line, Wnd::MainWindow& window);
  static constexpr size_t kChatLinesPrinted = 10;
  void Print(const std::string& line);
  // Starts the line's wait unless one is under way; the milliseconds of the
  // tick since it started.
  uint32_t WaitedMs();
  void Begin(Wnd::MainWindow& window);
  void PrintNewBoxes();

  std::vector<Line> lines_;
  size_t next_ = 0;
  bool begun_ = false;
  bool waiting_ = false;
  // A "key" line pressed its keys; they go up on the next pass, once the
  // game has handled the presses with the keys held.
  bool keysHeld_ = false;
  uint32_t waitStart_ = 0;
  uint32_t shotFrames_ = 0;
  uint32_t shotDrawn_ = 0; // the draw thread's frame count at the request
  // The tick of the last pass and the longest time between two passes
  // while the current line ran (what a failure to wait says of the game).
  uint32_t lastPass_ = 0;
  uint32_t longestPause_ = 0;
  // "webshot": 1 saved, 2 failed.
  std::shared_ptr<std::atomic<int>> webShot_;
  uint32_t framesFrom_ = 0;         // frames: the game's frame when the line began
  uint32_t settleFrame_ = 0;        // settle: the frame the loads were last seen busy
  uint32_t settleDrawn_ = 0;        // and the draw thread's frame count then
  uint32_t pointerFrame_ = 0;       // PointerOnto: the frame of the move, then of its arrival
  bool pointerArrived_ = false;     // PointerOnto: the game has the move
  int32_t pointX_ = 0, pointY_ = 0; // "cast", "click-role": the logical point aimed at
  bool aiming_ = false;             // "click-role": aimed at least once, since aimStart_
  uint32_t aimStart_ = 0;
  uint32_t aimTry_ = 0;      // which point of the body the last aim took
  bool walkPressed_ = false; // "walk-cell": the button is down
  uint32_t walkLastPress_ = 0;
  uint32_t walkMoved_ = 0;    // the last change of the player's cell
  uint32_t walkProgress_ = 0; // likewise, or the line's start
  int32_t walkX_ = 0, walkY_ = 0;
  uint32_t hoverMoves_ = 0; // "hover-link": moves made, and the last one's tick
  uint32_t hoverMoved_ = 0;
  uint32_t lastAutoShot_ = 0;
  std::string lastTitle_;
  std::set<uint32_t> printedBoxes_;
  std::string shotDir_;
  std::string failure_;
  Printer print_;
};
