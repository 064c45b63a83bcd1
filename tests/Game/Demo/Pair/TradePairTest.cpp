// Two players trade in the demo world: Demo asks Guest with the hot key over
// Guest's role, Guest answers from the main bar's request, Demo offers the
// sword it picked up and Guest five gold, both lock and exchange. Then Guest
// sells the sword back from a stall: set up from the bag's stall button,
// priced at five gold, named, its sale log shown, started; Demo clicks
// Guest's stall and buys it. Each script waits for the other's steps by the
// windows they bring (the request on the bar, the trade window, its exchange
// button enabled), the stall shown in the scene and the sword leaving the bag.
// Last, Guest inspects Demo from the portrait's name menu: Demo's name and
// the jerkin Demo wears in the inspection window.
#include <algorithm>
#include <sstream>
#include <tuple>

#include "Platform/Os/TextCodec.h"
#include "tests/Game/Demo/GameDemoFixture.h"
#include "tools/demo/DemoPictures.h"

namespace {

using gamedemo::GameDemo;
using gamedemo::IntoTheWorld;
using gamedemo::ReadDemoFile;
namespace fs = std::filesystem;

// The text of the `nth` listing of the window at PATH in a run's output.
std::string ListedText(const std::string& out, const std::string& path, int nth) {
  size_t at = std::string::npos;
  for (int i = 0; i <= nth; ++i) {
    at = out.find("\nwindow " + path + " ", at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos)
      return "";
  }
  const size_t open = out.find('"', at), close = out.find('"', open + 1);
  return out.substr(open + 1, close - open - 1);
}

// Whether the picture's opaque pixels stand unscaled, as they are, somewhere
// inside the window at PATH as the run's first listing of it places the
// window (its clear pixels show what lies below).
bool ShowsPictureIn(const std::string& out, const std::string& path, const gamedemo::DemoShot& shot,
                    const GameTools::Picture& picture) {
  const size_t at = out.find("\nwindow " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 9 + path.size()));
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (!(line >> x >> y >> w >> h))
    return false;
  for (int32_t top = y; top + picture.height <= y + h && top + picture.height <= int32_t(shot.height); ++top)
    for (int32_t left = x; left + picture.width <= x + w && left + picture.width <= int32_t(shot.width); ++left) {
      bool same = true;
      for (int py = 0; same && py < picture.height; ++py)
        for (int px = 0; same && px < picture.width; ++px) {
          const uint32_t p = picture.At(px, py);
          same = (p >> 24) != 0xFF || (p & 0xFFFFFF) == (shot.At(left + px, top + py) & 0xFFFFFF);
        }
      if (same)
        return true;
    }
  return false;
}

// Each line of `wanted` appears in `log`, in that order.
bool InOrder(const std::string& log, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& w : wanted) {
    at = log.find(w, at);
    if (at == std::string::npos)
      return false;
    at += w.size();
  }
  return true;
}

TEST_F(GameDemo, TwoPlayersTradeStallAndInspect) {
  // The gate's three bots take the first role ids: Demo logs in first.
  const std::string demoId = "103";
  const std::string guestId = "104";
  // Demo: the sword picked up at (14, 13); Guest's role under the mouse and
  // ALT + T, the box saying so answered; the sword offered by a right click
  // in the bag the trade opened; locked, and exchanged once Guest has
  // locked too.
  const std::string demo = IntoTheWorld("demo") +
                           "walk-cell 17 12\n"
                           "walk-cell 14 13\n"
                           "wait 1000\n"
                           "type `\n"
                           "bag-cell 0 2 30000\n"
                           "click-role " +
                           guestId +
                           " 600000\n"
                           "key ALT + T\n"
                           // The box saying the request went out, read.
                           "expect MessageBox\n"
                           "click MessageBox\\MessageBox_OK\n"
                           "gone MessageBox\n"
                           "expect ItemExchange 600000\n"
                           "expect Package\n"
                           "settle\n"
                           "rclick Package\\Item0\n"
                           "click ItemExchange\\selflock\n"
                           "enabled ItemExchange\\exchange 600000\n"
                           "settle\n"
                           "shot trade-demo\n"
                           "windows\n"
                           "click ItemExchange\\exchange\n"
                           "gone ItemExchange 600000\n"
                           // The bag stays open after the trade.
                           "expect Package\n"
                           "frames 5\n"
                           "windows\n"
                           "bag\n"
                           // Guest's stall: clicked once it shows, the sword
                           // selected and bought.
                           "stall " +
                           guestId +
                           " 600000\n"
                           "click-role " +
                           guestId +
                           " 600000\n"
                           "expect VisitStall 30000\n"
                           "settle\n"
                           "click VisitStall\\Item0\n"
                           "click VisitStall\\Buy\n"
                           "expect MessageBox\n"
                           "click MessageBox\\MessageBox_OK\n"
                           "gone MessageBox\n"
                           "bag-cell 0 2 30000\n"
                           "settle\n"
                           "shot stall-demo\n"
                           "windows\n"
                           "bag\n"
                           // Standing until Guest, done inspecting, leaves.
                           "left " +
                           guestId +
                           " 600000\n"
                           "quit\n";
  // The stall's name typed over the one it offers ("Guest 的摊位", nine
  // characters).
  std::string rename = "click GameStall\\StallName\nkey END\n";
  for (int i = 0; i < 9; ++i)
    rename += "key BACK\n";
  rename += "type Swords\n";
  // Guest: the request shown on the bar, answered; five gold through the
  // gold button's input box, locked, exchanged.
  const std::string guest = IntoTheWorld("guest") +
                            "expect GameMainInterface\\GameMainBar\\TradeMagic 600000\n"
                            "click GameMainInterface\\GameMainBar\\Trade\n"
                            "expect MessageBox\n"
                            "click MessageBox\\MessageBox_OK\n"
                            "expect ItemExchange 30000\n"
                            "settle\n"
                            "click ItemExchange\\inputmoney\n"
                            "expect InputBox\n"
                            "type 5\n"
                            "click InputBox\\ConfirmBtn\n"
                            "gone InputBox\n"
                            "click ItemExchange\\selflock\n"
                            "enabled ItemExchange\\exchange 600000\n"
                            "settle\n"
                            "shot trade-guest\n"
                            "windows\n"
                            "click ItemExchange\\exchange\n"
                            "gone ItemExchange 600000\n"
                            "bag-cell 0 2 30000\n"
                            "bag\n"
                            // The stall: the sword at five gold, named, the
                            // sale log shown, started; sold once the sword
                            // leaves the bag.
                            "click Package\\Baitan\n"
                            "expect GameStall 30000\n"
                            "settle\n"
                            "rclick Package\\Item0\n"
                            "expect StallPrice\n"
                            "type 5\n"
                            "click StallPrice\\OK\n"
                            "gone StallPrice\n" +
                            rename +
                            "click GameStall\\Log\n"
                            "expect GameStall\\StallLog\n"
                            "click GameStall\\StartStall\n"
                            "bag-cell 0 0 600000\n"
                            "wait 1000\n"
                            "settle\n"
                            "shot stall-guest\n"
                            "windows\n"
                            // The inspection: the stall's window (the only
                            // one over the scene: the bag closed when the
                            // stall opened) closed, Demo's role chosen (a
                            // player is chosen by a click with CTRL held; a
                            // plain click would attack), its portrait's face
                            // right-clicked and "查看资料" picked from its menu.
                            "click GameStall\\Close\n"
                            "gone GameStall\n"
                            "keydown CTRL\n"
                            "click-role " +
                            demoId +
                            " 600000\n"
                            "keyup CTRL\n"
                            "expect OtherRoleHeadInfo\n"
                            "rclick OtherRoleHeadInfo\\HeaderImage\n" +
                            std::string(reinterpret_cast<const char*>(u8"click-menu 查看资料\n")) +
                            "expect OtherRoleEquiment 30000\n"
                            "settle\n"
                            "shot inspect\n"
                            "windows\n"
                            "quit\n";
  Os::ChildProcess demoGame, guestGame;
  ASSERT_TRUE(Start(demoGame, demo, "demo"));
  ASSERT_TRUE(WaitForPlayers(1, 300)) << ReadDemoFile(root_ / "demo.out") << GateLog();
  ASSERT_TRUE(Start(guestGame, guest, "guest"));
  int demoExit = 0, guestExit = 0;
  const std::string demoOut = Finish(demoGame, "demo", demoExit);
  const std::string guestOut = Finish(guestGame, "guest", guestExit);
  for (const auto& [out, code, tag] : {std::tuple{demoOut, demoExit, "demo"}, {guestOut, guestExit, "guest"}}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(code, 0) << out << ReadDemoFile(root_ / (std::string(tag) + ".err"));
    EXPECT_EQ(out.find("failed"), std::string::npos) << out;
    EXPECT_EQ(gamedemo::StandInCalls(out), "");
    EXPECT_TRUE(fs::exists(root_ / ("trade-" + std::string(tag) + ".png")));
    EXPECT_TRUE(fs::exists(root_ / ("stall-" + std::string(tag) + ".png")));
  }
  const std::string log = GateLog();
  EXPECT_TRUE(InOrder(log, {" 3:89 ", " 3:91 ", " 3:93 ", " 3:97 ", " 3:99 "})) << log;
  EXPECT_TRUE(InOrder(log, {" 3:91 ", " 3:95 ", " 3:97 ", " 3:99 "})) << log;
  // Both windows showed both offers before the exchange: the partner's name
  // and the gold on each side.
  EXPECT_EQ(ListedText(demoOut, "ItemExchange\\tarplayer", 0), "Guest") << demoOut;
  EXPECT_EQ(ListedText(demoOut, "ItemExchange\\tarmoney", 0), "5") << demoOut;
  EXPECT_EQ(ListedText(guestOut, "ItemExchange\\tarplayer", 0), "Demo") << guestOut;
  EXPECT_EQ(ListedText(guestOut, "ItemExchange\\selfmoney", 0), "5") << guestOut;
  // The sword went to Guest, five gold to Demo.
  EXPECT_NE(guestOut.find("\nbag 0=2x1"), std::string::npos) << guestOut;
  const std::string before = ListedText(demoOut, "Package\\YinLiang", 0);
  const std::string after = ListedText(demoOut, "Package\\YinLiang", 1);
  ASSERT_FALSE(before.empty()) << demoOut;
  EXPECT_EQ(std::stoll(after), std::stoll(before) + 5) << before << " then " << after;
  // The sword left Demo with the trade and came back from the stall.
  const size_t bought = demoOut.find("\nbag 0=2x1");
  ASSERT_NE(bought, std::string::npos) << demoOut;
  EXPECT_NE(demoOut.rfind("\nbag\n", bought), std::string::npos) << demoOut;
  EXPECT_TRUE(InOrder(log, {" 3:103", " 3:105 ", " 3:108 ", " 3:110 "})) << log;
  EXPECT_NE(ListedText(demoOut, "VisitStall\\Edit4", 0).find("Swords"), std::string::npos) << demoOut;
  // Guest's sale log shows the sale (the listing is UTF-8, the program's
  // texts GB2312).
  EXPECT_EQ(ListedText(guestOut, "GameStall\\StallLog\\LogText", 0), Os::Utf8FromGbk("Demo买走1个Short Sword"))
      << guestOut;
  // Guest inspected Demo through the portrait's menu: the request named
  // Demo, the window shows Demo and the jerkin Demo wears.
  EXPECT_NE(log.find("3:119 PlayerQueryReq f1=\"Demo\""), std::string::npos) << log;
  EXPECT_EQ(ListedText(guestOut, "OtherRoleEquiment\\RoleName", 0), "Demo") << guestOut;
  // The jerkin Demo wears drawn on the window's figure; not the sword, which
  // Demo carries in the bag.
  gamedemo::DemoShot inspected;
  ASSERT_TRUE(inspected.Load(root_ / "inspect.png"));
  const auto jerkin = std::find_if(world_.items.begin(), world_.items.end(), [](const auto& i) { return i.id == 3; });
  ASSERT_NE(jerkin, world_.items.end());
  EXPECT_TRUE(ShowsPictureIn(guestOut, "OtherRoleEquiment", inspected, Demo::DemoEquipPicture(jerkin->type)))
      << guestOut;
  EXPECT_FALSE(ShowsPictureIn(guestOut, "OtherRoleEquiment", inspected, Demo::DemoEquipPicture(1))) << guestOut;
}

} // namespace
