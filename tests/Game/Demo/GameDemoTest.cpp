// The demo in the built Game program: the folder tools/demo lays out, the
// demo gate on loopback, and the headless driver. One start plays the whole
// road of demo/play.script; the others do what a person might do wrong:
// start the game twice and lose the gate under both, delete a pack and run
// from a folder that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/LockFile.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Render/ImageDecode.h"
#include "data/Setting/GameAudioSetting.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameItemSettingData.h"
#include "data/Setting/GameProtectSettingData.h"
#include "data/Setting/GameStartSetting.h"
#include "tests/Game/Demo/GameDemoFixture.h"
#include "tests/TestPaths.h"
#include "tools/GameWindowLayouts.h"
#include "tools/demo/DemoCaptions.h"
#include "tools/demo/DemoFolder.h"
#include "tools/demo/DemoPictures.h"
#include "tools/demo/DemoWorld.h"
#include "tools/demogate/DemoGate.h"
#include "tools/webboxskin/WebBoxSkinWriter.h"

namespace {

namespace fs = std::filesystem;
using gamedemo::DemoShot;
using gamedemo::GameDemo;
using gamedemo::IntoTheWorld;
using gamedemo::ReadDemoFile;

struct Rect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// The rectangle of a window as the driver's "windows" line prints it (the
// first such line, or the `nth`).
bool WindowRect(const std::string& out, const std::string& path, Rect& r, int nth = 0) {
  size_t at = 0;
  for (int i = 0; i <= nth; ++i) {
    at = out.find("window " + path + " ", at == 0 && i == 0 ? 0 : at + 1);
    if (at == std::string::npos)
      return false;
  }
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> r.x >> r.y >> r.w >> r.h);
}

// The rectangle of a window in the driver's last "windows" listing of it.
bool LastWindowRect(const std::string& out, const std::string& path, Rect& r) {
  const size_t at = out.rfind("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> r.x >> r.y >> r.w >> r.h);
}

// The text of a window in the driver's `nth` "windows" listing.
std::string WindowText(const std::string& out, const std::string& path, int nth) {
  size_t at = std::string::npos;
  for (int i = 0; i <= nth; ++i) {
    at = out.find("window " + path + " ", at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos)
      return "";
  }
  const size_t open = out.find('"', at), close = open == std::string::npos ? open : out.find('"', open + 1);
  return close == std::string::npos ? "" : out.substr(open + 1, close - open - 1);
}

// What the driver printed after the shot NAME was saved (the listings
// that follow it in the script); empty when there was no such shot.
std::string AfterShot(const std::string& out, const std::string& name) {
  const size_t at = out.find("\nshot " + name + "\n");
  return at == std::string::npos ? std::string() : out.substr(at);
}

// The pixels of a rectangle that differ between two pictures.
int Changed(const DemoShot& a, const DemoShot& b, const Rect& r) {
  int n = 0;
  for (int32_t y = r.y; y < r.y + r.h && y < int32_t(a.height); ++y)
    for (int32_t x = r.x; x < r.x + r.w && x < int32_t(a.width); ++x)
      n += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF) ? 1 : 0;
  return n;
}

// The pixels of a rectangle of `b` that equal those of `a` moved by
// (dx, dy): the same ground drawn after the view moved.
int SameMoved(const DemoShot& a, const DemoShot& b, const Rect& r, int32_t dx, int32_t dy) {
  int n = 0;
  for (int32_t y = r.y; y < r.y + r.h; ++y)
    for (int32_t x = r.x; x < r.x + r.w; ++x)
      if (x + dx >= 0 && y + dy >= 0 && x + dx < int32_t(a.width) && y + dy < int32_t(a.height) &&
          x < int32_t(b.width) && y < int32_t(b.height))
        n += (a.At(x + dx, y + dy) & 0xFFFFFF) == (b.At(x, y) & 0xFFFFFF) ? 1 : 0;
  return n;
}

// Whether the picture's opaque pixels stand somewhere in the shot as they
// are (a picture drawn unscaled; its clear pixels show what lies below).
bool ShowsPicture(const DemoShot& shot, const GameTools::Picture& picture) {
  for (uint32_t y = 0; y + picture.height <= shot.height; ++y)
    for (uint32_t x = 0; x + picture.width <= shot.width; ++x) {
      bool same = true;
      for (int py = 0; same && py < picture.height; ++py)
        for (int px = 0; same && px < picture.width; ++px) {
          const uint32_t p = picture.At(px, py);
          same = (p >> 24) != 0xFF || (p & 0xFFFFFF) == (shot.At(int32_t(x) + px, int32_t(y) + py) & 0xFFFFFF);
        }
      if (same)
        return true;
    }
  return false;
}

// The marks on a control's plate against the plate's own colour: inside
// its one-pixel bevel, the pixels of each row far (by more than 48 in a
// channel) from the row's most common colour. A blank plate, whatever its
// gradient, has none; a caption or a pictogram has its strokes.
int PlateMarks(const DemoShot& shot, const Rect& r) {
  int marks = 0;
  for (int32_t y = std::max(r.y + 1, 0); y < std::min(r.y + r.h - 1, int32_t(shot.height)); ++y) {
    std::map<uint32_t, int> counts;
    const int32_t left = std::max(r.x + 1, 0), right = std::min(r.x + r.w - 1, int32_t(shot.width));
    for (int32_t x = left; x < right; ++x)
      ++counts[shot.At(x, y) & 0xFFFFFF];
    if (counts.empty())
      continue;
    const uint32_t plate = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                             return a.second < b.second;
                           })->first;
    for (int32_t x = left; x < right; ++x)
      for (int shift : {0, 8, 16})
        if (std::abs(int((shot.At(x, y) >> shift) & 0xFF) - int((plate >> shift) & 0xFF)) > 48) {
          ++marks;
          break;
        }
  }
  return marks;
}

// A window whose buttons the demo's road shows with their captions: the
// shot, the window's path (the layout named by its last part, unless a
// layout is given), and the listing that follows the shot in the script
// ("shot NAME" then "windows").
struct CaptionedWindow {
  const char* shot;
  const char* path;
  const char* layout = nullptr;
};

// Every window the road shows, one line each (a new window adds its line
// and a "windows" after its shot in demo/play.script).
// clang-format off
constexpr CaptionedWindow kCaptionedWindows[] = {
    {"notice", "PKNotic"},
    {"notice-cleared", "PKNotic"},
    {"servers", "ServerSelect"},
    {"01-login", "LoginGUI"},
    {"big-map", "BigMapWindow"},
    {"storage", "WareHouse"},
    {"storage", "WareHouseMoney"},
    {"03-role", "SelectRole"},
    {"04-map", "GameMainInterface\\GameMainBar"},
    {"04-map", "GameMainInterface\\LittleMap"},
    {"04-map", "GameMainInterface\\ChatWindow"},
    {"04-map", "GameMainInterface\\PlayerHeaderInfo"},
    {"04-map", "GameMainInterface\\DefendIcon"},
    {"04-map", "GameMainInterface\\TaskWindow"},
    {"WorldMap", "WorldMapWnd"},
    {"quest-hand-in", "TaskOperationDlg"},
    {"quest-book", "QuestDlg"},
    {"attack-mode", "GameMainInterface\\PlayerHeaderInfo\\AttackMode"},
    {"team-switch", "MessageBox"},
    {"bag-open", "Package"},
    {"equipped", "RoleEquiment"},
    {"friend-chat", "FriendChatWnd_Bot1", "FriendChatWnd"},
    {"friends", "FriendWindow"},
    {"talk", "NpcTalk"},
    {"shop", "NpcShop"},
    {"sale", "FixSellItemGUI"},
    {"refined", "EquimentEnhance"},
    {"mall", "GameMall"},
    {"mall-bulk", "GameMallBulkBuy"},
    {"sale-confirm", "MessageBox"},
    {"play-time", "FangChenMiDlg"},
    {"server-box", "SeverReqMessageBox"},
    {"server-input", "InputBox"},
    {"settings-basic", "GameSettingDlg"},
    {"Settings", "GameSettingDlg"},
    {"hotkeys", "GameSettingDlg\\HotKeySet"},
    {"ChatSimple", "GameMainInterface\\LittleGameMainBar"},
    {"audio-window", "AudioSet"},
    {"video-window", "VedioSet"},
    {"ScriptKeyBox", "DemoKeyBox", "MessageBox"},
    {"password", "DefendSetpsd"},
    {"DefendPanel", "DefendPanel"},
    {"quit-box", "CampaignLeft"},
    {"leave-box", "CampaignLeft"},
    {"titles", "RoleEquiment\\RoleGUI"},
    {"titles", "RoleEquiment\\RoleGUI\\PlayerTitle"},
    {"achievement", "AchieveWnd"},
    {"mail", "MailWnd"},
    {"mail-list", "MailListWnd"},
    {"guide-bubble", "Package\\Page0\\Welcome", "GuideBubble"},
    {"family-chat", "FamilyWnd"},
    {"rank", "RankWnd"},
    {"campaign", "Campaign"},
    {"campaign-left", "CampaignLeft"},
    {"family-members", "FamilyWnd\\FamilyMember"},
    {"family-members", "FamilyWnd\\FamilyMemberInfoWnd"},
    {"vip", "VipWnd"},
};
// clang-format on

// Every button of the window's layout that the listing after the shot shows
// carries marks on its plate: its caption or its pictogram.
void ExpectButtonsMarked(const std::string& out, const fs::path& shots, const CaptionedWindow& window) {
  SCOPED_TRACE(std::string(window.shot) + " " + window.path);
  const std::string path = window.path;
  const GameTools::WindowDescription* layout =
      GameTools::FindGameWindow(window.layout != nullptr ? window.layout : path.substr(path.rfind('\\') + 1));
  ASSERT_NE(layout, nullptr) << "no layout of that name in tools/windows";
  const size_t shotLine = out.find("\nshot " + std::string(window.shot) + "\n");
  ASSERT_NE(shotLine, std::string::npos) << "no such shot";
  const size_t nextShot = out.find("\nshot ", shotLine + 1);
  const std::string listing =
      out.substr(shotLine, nextShot == std::string::npos ? std::string::npos : nextShot - shotLine);
  DemoShot shot;
  ASSERT_TRUE(shot.Load(shots / (std::string(window.shot) + ".png")));
  int measured = 0;
  for (const GameTools::WindowControlDescription& control : layout->controls) {
    if (control.type != 2 || control.image == 0)
      continue;
    const std::string line = "\nwindow " + path + "\\" + control.name + " ";
    const size_t at = listing.find(line);
    ASSERT_NE(at, std::string::npos) << "no window listing of " << control.name << " after the shot";
    std::istringstream fields(listing.substr(at + line.size()));
    Rect r;
    int shown = 0;
    ASSERT_TRUE(fields >> r.x >> r.y >> r.w >> r.h >> shown) << control.name;
    // Hidden, or put outside the picture by its window (off the screen's
    // edge): nothing to read.
    if (shown == 0 || r.x < 0 || r.y < 0 || r.x + r.w > int32_t(shot.width) || r.y + r.h > int32_t(shot.height))
      continue;
    ++measured;
    const int marks = PlateMarks(shot, r);
    EXPECT_GE(marks, std::max(6, r.w * r.h / 60))
        << control.name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h << " is a blank plate";
  }
  EXPECT_GT(measured, 0) << "no button of the layout was shown";
}

// The "scene" lines the driver printed, in order.
std::vector<std::string> SceneLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("scene ", 0) == 0)
      lines.push_back(line);
  return lines;
}

std::string SceneField(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos)
    return "";
  const size_t start = at + name.size() + 2;
  return line.substr(start, line.find(' ', start) - start);
}

TEST_F(GameDemo, ThePlayScriptPlaysTheWholeRoad) {
  // A person played first and had the name remembered (the start
  // settings the login window saves in the user folder): the next start
  // shows it, with the password field active.
  std::string start = ReadDemoFile(folder_ / "Setting" / "GameStartSetting.xml");
  for (const auto& [name, value] : {std::pair{"m_SaveLoginName", "true"}, {"m_LoginName", "demo"}}) {
    const std::string key = "name=\"" + std::string(name) + "\" value=\"";
    const size_t at = start.find(key);
    ASSERT_NE(at, std::string::npos) << name;
    const size_t end = start.find('"', at + key.size());
    ASSERT_NE(end, std::string::npos) << name;
    start.replace(at + key.size(), end - at - key.size(), value);
  }
  fs::create_directories(root_ / "user" / "Setting");
  std::ofstream(root_ / "user" / "Setting" / "GameStartSetting.xml", std::ios::binary) << start;

  // A display the script's 1280 x 720 window fits on.
  setenv("GAME_OFFSCREEN_SCREEN", "1920x1080", 1);
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game, ReadDemoFile(fs::path(DEMO_FOLDER) / "play.script"), "play"));
  int exitCode = 0;
  // The cell the gate holds for the role, last seen before the game left.
  GameTools::DemoCell held{-1, -1};
  const std::string out = Finish(game, "play", exitCode, [&] { gate_->CellOf("Demo", held); });
  const std::string err = ReadDemoFile(root_ / "play.err");
  const std::string log = GateLog();
  std::ofstream(root_ / "gate.log", std::ios::binary) << log;
  ASSERT_EQ(exitCode, 0) << out << err << log;
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  // Every call of the road reached its real class.
  EXPECT_EQ(gamedemo::StandInCalls(out), "");

  // A shot at each step.
  for (const char* shot : {"01-login", "02-login-typed", "03-role", "04-map", "05-walked", "06-wolf-dead", "07-bolt",
                           "08-chat", "09-picked", "10-bought", "trace-0", "talk", "trace-done"})
    EXPECT_TRUE(fs::exists(root_ / (std::string(shot) + ".png"))) << shot;
  // The quest taken, and the elder's shop option clicked in the talk window.
  EXPECT_NE(log.find(" 3:168 QuestAcceptReq"), std::string::npos);
  EXPECT_NE(log.find(" 3:133 NpcTalkReq f1=3458764513820540929 f2=\"OpenShop#1\""), std::string::npos);

  // The login window: what was typed shows inside the password field
  // where the layout puts it, the name as typed (the remembered one shows
  // in both shots).
  DemoShot empty, typed;
  ASSERT_TRUE(empty.Load(root_ / "01-login.png"));
  ASSERT_TRUE(typed.Load(root_ / "02-login-typed.png"));
  Rect name, password;
  ASSERT_TRUE(WindowRect(out, "LoginGUI\\LoginName", name, 1)) << out;
  ASSERT_TRUE(WindowRect(out, "LoginGUI\\LoginPassWord", password, 1)) << out;
  // The remembered name was there first; the password is what was typed,
  // not the name typed into it as well.
  EXPECT_EQ(WindowText(out, "LoginGUI\\LoginName", 0), "demo") << out;
  EXPECT_EQ(WindowText(out, "LoginGUI\\LoginPassWord", 1), "demo") << out;
  EXPECT_GT(Changed(empty, typed, password), 10);
  EXPECT_NE(out.find("window LoginGUI\\LoginName " + std::to_string(name.x) + " " + std::to_string(name.y) + " " +
                     std::to_string(name.w) + " " + std::to_string(name.h) + " 1 \"demo\""),
            std::string::npos)
      << out;
  // The first shot is of the login window itself, not of a flat colour,
  // and every button carries its caption: the caption's glyph pixels, as
  // the folder draws them, are in the button's rectangle on screen.
  std::set<uint32_t> colours;
  for (uint32_t pixel : empty.argb)
    colours.insert(pixel & 0xFFFFFF);
  EXPECT_GT(colours.size(), 200u);
  for (const auto& [button, image] :
       {std::pair{"Confirm", 1076700010u}, {"Back", 1076700020u}, {"Register", 1076700030u}}) {
    SCOPED_TRACE(button);
    Rect r;
    ASSERT_TRUE(WindowRect(out, std::string("LoginGUI\\") + button, r)) << out;
    // The button as the folder draws it, with and without its caption.
    const GameTools::Picture plain =
        Demo::DemoButton(uint16_t(r.w), uint16_t(r.h), Demo::DemoFolderIds::kButtonTint, 0);
    GameTools::Picture captioned = plain;
    Demo::DrawCaptionsOf(image, captioned);
    const auto near = [](uint32_t a, uint32_t b, int within) {
      for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > within)
          return false;
      return true;
    };
    int glyph = 0, shown = 0;
    for (int32_t y = 0; y < r.h; ++y)
      for (int32_t x = 0; x < r.w; ++x) {
        if (near(captioned.At(x, y), plain.At(x, y), 60))
          continue;
        ++glyph;
        shown += near(empty.At(r.x + x, r.y + y), captioned.At(x, y), 40) ? 1 : 0;
      }
    EXPECT_GT(glyph, 20);
    EXPECT_GT(shown, glyph * 8 / 10) << shown << " of " << glyph;
  }

  // Every window on the road says what its buttons do.
  for (const CaptionedWindow& window : kCaptionedWindows)
    ExpectButtonsMarked(out, root_, window);
  // The notice opens with its box ticked, the tick shown; cleared, the box
  // shows none and the button turns to quitting; ticked again, it agrees.
  // The caption stands right of the box, not over it.
  {
    DemoShot ticked, cleared;
    ASSERT_TRUE(ticked.Load(root_ / "notice.png"));
    ASSERT_TRUE(cleared.Load(root_ / "notice-cleared.png"));
    Rect check;
    ASSERT_TRUE(WindowRect(out, "PKNotic\\CheckBox", check)) << out;
    EXPECT_GT(check.w, 16 + 5 + 20) << "the caption laid out beside the box";
    const std::string first = out.substr(out.find("window PKNotic\\CheckBox "));
    EXPECT_NE(first.substr(0, first.find('\n')).find(" checked"), std::string::npos) << first;
    const Rect box{check.x, check.y + (check.h - 16) / 2, 16, 16};
    EXPECT_GT(Changed(ticked, cleared, box), 20) << "the tick";
    EXPECT_GT(PlateMarks(ticked, {check.x + 16 + 3, check.y, check.w - 19, check.h}), 20) << "the caption";
    EXPECT_EQ(WindowText(out, "PKNotic\\CheckBox", 1), reinterpret_cast<const char*>(u8"同意自由对战")) << out;
  }
  // The role list shows the role's figure where its slot's picture stands:
  // the skin and the warrior's clothes, not a plain plate.
  {
    DemoShot roles;
    ASSERT_TRUE(roles.Load(root_ / "03-role.png"));
    Rect figure;
    ASSERT_TRUE(WindowRect(out, "SelectRole\\RoleImage0", figure, 0)) << out;
    int skin = 0;
    for (int32_t y = figure.y; y < figure.y + figure.h; ++y)
      for (int32_t x = figure.x; x < figure.x + figure.w; ++x) {
        const uint32_t p = roles.At(x, y);
        skin += std::abs(int(p >> 16 & 0xFF) - 0xE8) < 24 && std::abs(int(p >> 8 & 0xFF) - 0xC8) < 24 &&
                std::abs(int(p & 0xFF) - 0xA0) < 24;
      }
    EXPECT_GT(skin, 300) << "the figure's face and hands";
  }
  // The leave box asks its question above its buttons, in both modes: the
  // main bar's quit button asks before the game ends, its leave button
  // before the role list; the exit button says which.
  for (const char* leave : {"quit-box", "leave-box"}) {
    SCOPED_TRACE(leave);
    DemoShot box;
    ASSERT_TRUE(box.Load(root_ / (std::string(leave) + ".png")));
    const size_t at = out.find("\nshot " + std::string(leave) + "\n");
    ASSERT_NE(at, std::string::npos);
    Rect panel, exit;
    ASSERT_TRUE(WindowRect(out.substr(at), "CampaignLeft", panel)) << out.substr(at);
    ASSERT_TRUE(WindowRect(out.substr(at), "CampaignLeft\\ExitGame", exit)) << out.substr(at);
    EXPECT_GT(PlateMarks(box, {panel.x + 10, panel.y + 30, panel.w - 20, 60}), 100) << "the question";
    // The exit button's caption: quitting, or the role list.
    GameTools::Picture plate =
        Demo::DemoButton(uint16_t(exit.w), uint16_t(exit.h), Demo::DemoFolderIds::kButtonTint, 0);
    GameTools::Picture quit = plate, roles = plate;
    Demo::DrawCaptionsOf(1904700002, quit);
    Demo::DrawCaptionsOf(1904700010, roles);
    const GameTools::Picture& expected = std::string(leave) == "quit-box" ? quit : roles;
    int same = 0;
    for (int32_t y = 0; y < exit.h; ++y)
      for (int32_t x = 0; x < exit.w; ++x)
        same += (box.At(exit.x + x, exit.y + y) & 0xFFFFFF) == (expected.At(x, y) & 0xFFFFFF);
    EXPECT_GT(same, exit.w * exit.h * 9 / 10);
  }
  EXPECT_EQ(log.find(" 3:2 ExitGSReq f1=1"), std::string::npos) << "the quit box was left by its stay button";

  // Every step reached the gate, in the text form: the login, the role
  // list, the entry, the walk (steps of one cell), the wolf struck until it
  // died, the bolt at the second wolf's cell, the chat, the pick-up, the
  // elder and the purchase.
  for (const char* message :
       {"1:0 LoginReq", "1:9 RoleListReq", "3:0 EnterGSReq", "3:17 MoveReq f1=0 f2=17 f3=12 ",
        "3:77 SpellGridReq f1=26 f2=24 f3=13 ", "2:2 ChannelChatReq f1=1 f2=\"hello meadow\"", "3:45 PickUpItemReq",
        "3:132 NpcSelectReq f1=3458764513820540929", "3:84 NpcShopBuyReq f1=1 f2=0 f3=1 f4=0"})
    EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
  EXPECT_EQ(log.find("login of \"demo\" refused"), std::string::npos) << log;
  // The own portrait: the bolt's buff shown, the team mode chosen from the
  // attack mode menu (sent, raised to the scripts, told in the chat), the
  // buff cancelled from its icon (which the script saw go).
  EXPECT_TRUE(fs::exists(root_ / "07a-portrait-buff.png"));
  // The wolf's portrait while it was selected (gone with it), reached
  // through the real form, and two bots' portraits in the team column.
  EXPECT_TRUE(fs::exists(root_ / "Target.png"));
  EXPECT_EQ(out.find("call GUIFormManager::SetOtherRoleHeadInfo"), std::string::npos);
  EXPECT_TRUE(fs::exists(root_ / "TeamPanel.png"));
  EXPECT_EQ(log.find("not answered"), std::string::npos) << log;
  EXPECT_NE(log.find("3:115 AttackModeReq f1=2"), std::string::npos) << log;
  EXPECT_NE(log.find("3:71 BuffCancelReq f1=26"), std::string::npos) << log;
  EXPECT_NE(out.find("lua-event 8 [1]=2\n"), std::string::npos) << out;
  EXPECT_NE(out.find(reinterpret_cast<const char*>(u8"[攻击模式:组队模式]")), std::string::npos) << out;
  // The elder's quests through his talk and the quest dialog: the visit,
  // given on entering, handed in; the hunt taken in the dialog that came up
  // by itself, its first wolf counted, and handed in once both were killed.
  {
    const size_t visit = log.find(" 3:170 GsReq170 f1=3 ");
    const size_t taken = log.find(" 3:168 QuestAcceptReq f1=1", visit == std::string::npos ? 0 : visit);
    const size_t hunt = log.find(" 3:170 GsReq170 f1=1 ", taken == std::string::npos ? 0 : taken);
    EXPECT_NE(visit, std::string::npos) << log;
    EXPECT_NE(taken, std::string::npos) << log;
    EXPECT_NE(hunt, std::string::npos) << log;
  }
  EXPECT_NE(out.find("quests 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nquest 1 \"Wolf hunt\" ready=0 hunting=1/2 npc=0\n"), std::string::npos) << out;
  // The trace panel as the hunt was taken: its count "(0/2)" in the count's
  // green; once both wolves were killed "(完成)" and the way back instead.
  {
    DemoShot taken, done;
    ASSERT_TRUE(taken.Load(root_ / "trace-0.png"));
    ASSERT_TRUE(done.Load(root_ / "trace-done.png"));
    Rect text;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\TaskWindow\\TaskText", text)) << out;
    const auto countGreen = [&text](const DemoShot& shot) {
      int n = 0;
      for (int32_t y = text.y; y < text.y + text.h; ++y)
        for (int32_t x = text.x; x < text.x + text.w; ++x) {
          const int r = int(shot.At(x, y) >> 16 & 0xFF), g = int(shot.At(x, y) >> 8 & 0xFF),
                    b = int(shot.At(x, y) & 0xFF);
          n += g > 120 && r < 110 && b < 110 && g > r + 40;
        }
      return n;
    };
    EXPECT_GT(countGreen(taken), 10);
    EXPECT_EQ(countGreen(done), 0);
    EXPECT_GT(Changed(taken, done, text), 100);
  }
  // The main bar after the first kill: the level the gate gave and full
  // hit points and mana in their gauges' colours; the visit's 20 and the
  // kill's 10 of the level's 60 experience in the gold gauge (about half
  // of it, which fills some 28 % of the gauge's rectangle).
  EXPECT_EQ(WindowText(out, "GameMainInterface\\GameMainBar\\PlayerLevelEdit", 0), "3") << out;
  {
    DemoShot world;
    ASSERT_TRUE(world.Load(root_ / "06-wolf-dead.png"));
    const auto coloured = [&world](const Rect& r, uint32_t colour) {
      int n = 0;
      for (int32_t y = r.y; y < r.y + r.h; ++y)
        for (int32_t x = r.x; x < r.x + r.w; ++x) {
          bool near = true;
          for (int shift : {0, 8, 16})
            near = near && std::abs(int((world.At(x, y) >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) < 40;
          n += near ? 1 : 0;
        }
      return n;
    };
    using Ids = Demo::DemoFolderIds;
    Rect hp, mp, exp;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\GameMainBar\\PlayerHP", hp)) << out;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\GameMainBar\\PlayerMP", mp)) << out;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\GameMainBar\\PlayerEXP", exp)) << out;
    EXPECT_GT(coloured(hp, Ids::kHpColour), hp.w * hp.h / 2);
    EXPECT_GT(coloured(mp, Ids::kMpColour), mp.w * mp.h / 2);
    const int gold = coloured(exp, Ids::kExpColour);
    EXPECT_GT(gold, exp.w * exp.h * 9 / 40) << exp.w << "x" << exp.h;
    EXPECT_LT(gold, exp.w * exp.h / 3) << exp.w << "x" << exp.h;
  }
  // The quest book on its taken quests, then on its takeable page, which
  // asked the gate again (after the hunt was taken; the entry asked
  // before): the tree shows other names.
  {
    const size_t accepted = log.find(" 3:168 QuestAcceptReq f1=1");
    ASSERT_NE(accepted, std::string::npos) << log;
    EXPECT_NE(log.find(" 3:178 QuestAcceptableReq", accepted), std::string::npos) << log;
    DemoShot before, taken, takeable;
    ASSERT_TRUE(before.Load(root_ / "06-wolf-dead.png"));
    ASSERT_TRUE(taken.Load(root_ / "quest-book.png"));
    ASSERT_TRUE(takeable.Load(root_ / "quest-book-takeable.png"));
    Rect book, tree;
    ASSERT_TRUE(WindowRect(out, "QuestDlg", book)) << out;
    ASSERT_TRUE(WindowRect(out, "QuestDlg\\Tree", tree)) << out;
    EXPECT_GT(Changed(before, taken, book), book.w * book.h / 2) << "the book shown";
    EXPECT_GT(Changed(taken, takeable, tree), 100) << "the takeable page's tree";
  }
  // Keep-alives are counted, not logged one by one.
  EXPECT_EQ(log.find("KeepAliveReq"), std::string::npos) << log;
  // The game asked for no pack the folder lacks, and fetched nothing.
  const std::string gameLog = ReadDemoFile(root_ / "user" / "OALog.txt");
  const size_t fetched = gameLog.find("Start Down Load MPK File");
  EXPECT_EQ(fetched, std::string::npos) << gameLog.substr(fetched == std::string::npos ? 0 : fetched, 40);
  EXPECT_EQ(gameLog.find("HttpDownload"), std::string::npos);
  const Demo::DemoMonster* wolf = world_.FindMonster(1);
  const Demo::DemoSkill* strike = world_.FindSkill(25);
  ASSERT_TRUE(wolf && strike && strike->damage > 0);
  size_t strikes = 0;
  for (size_t at = log.find("3:77 SpellGridReq f1=25 f2=22 f3=10 "); at != std::string::npos;
       at = log.find("3:77 SpellGridReq f1=25 f2=22 f3=10 ", at + 1))
    ++strikes;
  EXPECT_GE(strikes, size_t((wolf->hp + strike->damage - 1) / strike->damage)) << log;

  // The scene: in the meadow, five cells east, the wolf dead, the sword
  // off the ground, then near the elder; the role stands where the gate put
  // it.
  const std::vector<std::string> scenes = SceneLines(out);
  ASSERT_EQ(scenes.size(), 6u) << out;
  EXPECT_EQ(SceneField(scenes[0], "map"), "meadow") << scenes[0];
  EXPECT_EQ(SceneField(scenes[0], "cell"), "12,12") << scenes[0];
  EXPECT_EQ(SceneField(scenes[1], "cell"), "17,12") << scenes[1];
  EXPECT_NE(SceneField(scenes[2], "dead"), "0") << scenes[2];
  EXPECT_EQ(SceneField(scenes[4], "cell"), "14,13") << scenes[4];
  EXPECT_EQ(SceneField(scenes[5], "cell"), "11,12") << scenes[5];
  EXPECT_EQ(std::to_string(held.x) + "," + std::to_string(held.y), "11,12");
  EXPECT_EQ(std::stoi(SceneField(scenes[4], "items")), std::stoi(SceneField(scenes[0], "items")) - 1) << scenes[4];
  EXPECT_NE(SceneField(scenes[0], "players"), "0") << scenes[0];

  // The bag's first opening: the welcome guide's bubble under its first
  // tab, its frame (a guide image) and its close button, until that closed
  // it.
  Rect bubble;
  EXPECT_TRUE(WindowRect(out, "Package\\Page0\\Welcome", bubble)) << out;
  EXPECT_TRUE(WindowRect(out, "Package\\Page0\\Welcome\\GuideFrame", bubble)) << out;
  EXPECT_GT(bubble.w, 100);
  EXPECT_TRUE(fs::exists(root_ / "guide-bubble.png"));
  // The sword in the bag: moved from cell 0 to cell 5 by the mouse, the
  // gate's answer shown; back in cell 0 once the bag is sorted.
  std::vector<std::string> bags;
  {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("bag", 0) == 0)
        bags.push_back(line);
  }
  ASSERT_GE(bags.size(), 3u) << out;
  const std::string sword = bags[0].substr(bags[0].find('=') + 1);
  EXPECT_EQ(bags[0].rfind("bag 0=", 0), 0u) << bags[0];
  EXPECT_EQ(bags[1], "bag 5=" + sword);
  EXPECT_EQ(bags[2], "bag 0=" + sword);
  EXPECT_NE(log.find(" 3:36 "), std::string::npos) << log;
  EXPECT_NE(log.find(" 3:44 "), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(root_ / "bag-open.png"));
  // The equipment page: the sword put on the weapon's slot (1), then taken
  // off into the bag's first cell (22); the page asked about the player,
  // whose family and title its family line shows.
  {
    std::vector<std::pair<std::string, std::string>> moves; // item, site
    const std::string move = " 3:36 ItemMoveReq f1=";
    for (size_t at = log.find(move); at != std::string::npos; at = log.find(move, at + 1)) {
      std::istringstream fields(log.substr(at + move.size(), log.find('\n', at) - at - move.size()));
      std::string item, site;
      fields >> item >> site;
      moves.emplace_back(item, site);
    }
    const auto on = std::find_if(moves.begin(), moves.end(), [](const auto& m) { return m.second == "f2=1"; });
    ASSERT_NE(on, moves.end()) << log;
    EXPECT_NE(std::find(on, moves.end(), std::pair{on->first, std::string("f2=22")}), moves.end()) << log;
  }
  EXPECT_NE(log.find(" 3:119 PlayerQueryReq f1=\"Demo\""), std::string::npos) << log;
  EXPECT_EQ(WindowText(out, "RoleEquiment\\FamilyNameEdit", 0), reinterpret_cast<const char*>(u8"Meadow Guard→Scout"))
      << out;
  EXPECT_TRUE(fs::exists(root_ / "equipped.png"));
  // The role window: the title the gate gave on entering listed first on its
  // title page, shown (3:127), and the gate's answer (attribute 187) in the
  // page's current title.
  EXPECT_NE(log.find(" 3:127 TitleShowReq f1=1"), std::string::npos) << log;
  {
    const size_t titles = out.find("\nshot titles\n");
    ASSERT_NE(titles, std::string::npos);
    EXPECT_EQ(WindowText(out.substr(titles), "RoleEquiment\\RoleGUI\\PlayerTitle\\CurTitleEdit", 0), "Newcomer");
  }
  EXPECT_TRUE(fs::exists(root_ / "role-window.png"));
  // The achievements: asked for (3:249); "First blood", completed by the
  // first wolf, announced in the chat history (the achievement's name the
  // window's link), claimed by its id (3:251) and then listed as claimed.
  // The calendar (opened by itself on entering, then by its hot key) asked
  // for the day's campaigns, then for the first row's details, which it
  // shows, and joined that campaign. The leave panel lists the one in
  // progress that the player's level fits first.
  EXPECT_NE(log.find(" 3:192 CampaignReq"), std::string::npos) << log;
  EXPECT_NE(log.find(" 3:194 CampaignInfoReq f1=501"), std::string::npos) << log;
  EXPECT_NE(log.find(" 3:217 GsReq217 f1=501"), std::string::npos) << log;
  EXPECT_NE(log.find("campaign 501 joined by Demo"), std::string::npos) << log;
  const size_t calendarRows = out.find("view Campaign\\ItemLB1 ");
  const std::string calendarRow =
      calendarRows == std::string::npos ? "" : out.substr(calendarRows, out.find('\n', calendarRows) - calendarRows);
  EXPECT_NE(calendarRow.find(reinterpret_cast<const char*>(u8"\tWolf Watch\t1-60\t进行中")), std::string::npos)
      << calendarRow << out;
  // The description's line break is kept; its lines wrap at the view's width.
  EXPECT_NE(out.find("view Campaign\\CampaignDescRE Keep the wolves off the meadow"), std::string::npos) << out;
  EXPECT_NE(out.find(" | Every wolf counts.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(reinterpret_cast<const char*>(u8"view CampaignLeft\\CampaignList Wolf Watch\t0/3 次")),
            std::string::npos)
      << out;
  EXPECT_NE(log.find(" 3:249 AchieveReq"), std::string::npos) << log;
  EXPECT_NE(log.find(" 3:251 GsReq251 f1=1\n"), std::string::npos) << log;
  EXPECT_NE(out.find(reinterpret_cast<const char*>(u8"你已经完成成就\"First blood\",请到成就界面领取奖励")),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(reinterpret_cast<const char*>(u8"view AchieveWnd\\AchieveListLB First blood(已领取) | ")),
            std::string::npos)
      << out;
  EXPECT_TRUE(fs::exists(root_ / "achievement.png"));
  // The sword linked from the bag into the chat: sent as its link on the
  // channel, echoed by the gate into the chat history, where the pointer
  // over the link showed the sword's tip.
  {
    const std::string sent = "2:2 ChannelChatReq f1=1 f2=\"#ITEMLINK<STR:";
    const size_t at = log.find(sent);
    ASSERT_NE(at, std::string::npos) << log;
    const size_t id = log.find(",ITEMGUID:", at);
    const size_t idEnd = log.find(">#\"", at);
    ASSERT_TRUE(id != std::string::npos && idEnd != std::string::npos && id < idEnd) << log.substr(at, 200);
    EXPECT_NE(log.find(",OWERGUID:", at), std::string::npos);
    const std::string itemId = log.substr(id + 10, idEnd - id - 10);
    EXPECT_NE(out.find("\" item=" + itemId + " at "), std::string::npos) << itemId << "\n" << out;
    EXPECT_TRUE(fs::exists(root_ / "ChatItemTip.png"));
  }

  // The role drawn on the cell the gate confirmed: the view follows it, so
  // the ground of the first map shot is drawn again exactly five cells
  // (64 pixels each) further left, no other step of cells matching as well
  // (a strip with the vertical road, the crossing and the sword).
  DemoShot entered, walked;
  ASSERT_TRUE(entered.Load(root_ / "04-map.png"));
  ASSERT_TRUE(walked.Load(root_ / "05-walked.png"));
  const Rect ground{20, 240, 400, 230};
  int best = -1, bestDx = 0, bestDy = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = 3; dx <= 7; ++dx)
      if (const int same = SameMoved(entered, walked, ground, dx * 64, dy * 32); same > best) {
        best = same;
        bestDx = dx;
        bestDy = dy;
      }
  EXPECT_EQ(std::pair(bestDx, bestDy), std::pair(5, 0)) << best;
  EXPECT_GT(best, ground.w * ground.h * 7 / 10);

  // The mini map after the walk: the map's name and the confirmed cell (the
  // display's second listing), and its picture moved with the player.
  const std::string walkedMap = AfterShot(out, "MiniMap");
  EXPECT_EQ(WindowText(walkedMap, "GameMainInterface\\LittleMap\\MapInfoEdit", 0), "Green Meadow") << out;
  EXPECT_EQ(WindowText(walkedMap, "GameMainInterface\\LittleMap\\PlayerPos", 0), "17 12") << out;
  Rect miniMap;
  ASSERT_TRUE(WindowRect(walkedMap, "GameMainInterface\\LittleMap", miniMap)) << out;
  DemoShot miniMapShot;
  ASSERT_TRUE(miniMapShot.Load(root_ / "MiniMap.png"));
  EXPECT_GT(Changed(entered, miniMapShot, {miniMap.x + 62, miniMap.y + 28, 147, 127}), 200);
  // The world map: the meadow's icon alone; ESC closed it (the script's
  // "gone" held).
  size_t icons = 0;
  for (size_t at = out.find("window WorldMapWnd\\WorldMapBtn"); at != std::string::npos;
       at = out.find("window WorldMapWnd\\WorldMapBtn", at + 1))
    ++icons;
  EXPECT_EQ(icons, 1u) << out;
  EXPECT_TRUE(fs::exists(root_ / "WorldMap.png"));

  // The big map (its event heard by the scripts) on the meadow's picture
  // (40 x 30 cells of 8 pixels drawn into the 608 x 373 view): the own mark
  // at the view point of (17, 12), and the relive zone, its box ticked,
  // over the grass of cell (11, 11) beside the spawn.
  EXPECT_NE(out.find("lua-event 37"), std::string::npos) << out;
  Rect view;
  ASSERT_TRUE(WindowRect(out, "BigMapWindow\\BigMapCtrl", view)) << out;
  EXPECT_EQ(std::pair(view.w, view.h), std::pair(608, 373));
  DemoShot bigMap;
  ASSERT_TRUE(bigMap.Load(root_ / "big-map.png"));
  const auto viewPoint = [&view](int32_t cellX, int32_t cellY) {
    return std::pair(view.x + int32_t(float(cellX * 8) * (608.0f / 320.0f)),
                     view.y + int32_t(float(cellY * 8) * (373.0f / 240.0f)));
  };
  const auto near = [](uint32_t got, uint32_t want, int tolerance) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance)
        return false;
    return true;
  };
  const auto [ownX, ownY] = viewPoint(17, 12);
  int own = 0;
  for (int32_t y = ownY - 2; y <= ownY + 2; ++y)
    for (int32_t x = ownX - 2; x <= ownX + 2; ++x)
      own += near(bigMap.At(x, y), 0xFFE040, 8) ? 1 : 0;
  EXPECT_GE(own, 20) << "the own mark at " << ownX << " " << ownY;
  // Grass 0x407838 under the zone's yellow at alpha 100.
  const auto [zoneX, zoneY] = viewPoint(11, 11);
  EXPECT_TRUE(near(bigMap.At(zoneX + 7, zoneY + 6), 0x8BAD22, 12))
      << std::hex << bigMap.At(zoneX + 7, zoneY + 6) << std::dec << " at " << zoneX + 7 << " " << zoneY + 6;
  // The elder's mark (a 4 x 4 square in 0x79FF35) at the view point of his
  // cell (8, 11); the list beside the view changed to the nearby players'
  // names; the elder's row walked to him and his talk came (two selections
  // of the elder before the visit was handed in: the walk's and the road's).
  const auto [elderX, elderY] = viewPoint(8, 11);
  EXPECT_TRUE(near(bigMap.At(elderX, elderY), 0x79FF35, 8)) << std::hex << bigMap.At(elderX, elderY);
  DemoShot players;
  ASSERT_TRUE(players.Load(root_ / "big-map-players.png"));
  Rect list;
  ASSERT_TRUE(WindowRect(out, "BigMapWindow\\MonsNPCNearbyPlayerLB", list)) << out;
  EXPECT_GT(Changed(bigMap, players, list), 30);
  const size_t handedIn = log.find("3:170 ");
  ASSERT_NE(handedIn, std::string::npos) << log;
  int elderSelections = 0;
  for (size_t at = log.find("3:132 NpcSelectReq f1=3458764513820540929"); at < handedIn;
       at = log.find("3:132 NpcSelectReq f1=3458764513820540929", at + 1))
    ++elderSelections;
  EXPECT_EQ(elderSelections, 2) << log.substr(0, handedIn);

  // The chat lines drawn in the chat window's history (below the entry's
  // colour notice, which is its first line).
  DemoShot beforeChat, chat;
  ASSERT_TRUE(beforeChat.Load(root_ / "07-bolt.png"));
  ASSERT_TRUE(chat.Load(root_ / "08-chat.png"));
  Rect history;
  ASSERT_TRUE(WindowRect(out, "GameMainInterface\\ChatWindow\\ChatContentRE", history)) << out;
  EXPECT_GT(Changed(beforeChat, chat, history), 100);
  // The chat store kept both lines, the world's chat word masked.
  EXPECT_NE(out.find("chat 1 Demo: hello meadow\n"), std::string::npos) << out;
  EXPECT_NE(out.find("chat 1 Demo: **** wolves\n"), std::string::npos) << out;
  // The friend the script asked for, and the bot's answers to both private
  // lines in the role's history file (gametool friend-chat --dump).
  EXPECT_NE(log.find("2:13 FriendAddReq f1=\"Bot1\""), std::string::npos) << log;
  std::string chatHistory;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_ / "user" / "data" / "friend" / "chat", ec)) {
    std::unique_ptr<FILE, int (*)(FILE*)> dump(
        popen((std::string(GAMETOOL_PATH) + " friend-chat --dump '" + entry.path().string() + "'").c_str(), "r"),
        &pclose);
    char buffer[512];
    while (dump && fgets(buffer, sizeof buffer, dump.get()))
      chatHistory += buffer;
  }
  EXPECT_NE(chatHistory.find("Bot1|Demo|Bot1: heard \"hello friend\"|"), std::string::npos) << chatHistory;
  EXPECT_NE(chatHistory.find("Bot1|Demo|Bot1: heard \"see you\"|"), std::string::npos) << chatHistory;
  // They went through the windows, not stand-ins: the chat window shows the
  // bot's answer, and the road sends no friend request or friend line of
  // its own.
  const size_t chatView = out.find("\nview FriendChatWnd_Bot1\\ContentRE ");
  ASSERT_NE(chatView, std::string::npos) << out;
  EXPECT_NE(out.substr(chatView, out.find('\n', chatView + 1) - chatView).find("Bot1: heard \"see you\""),
            std::string::npos)
      << out.substr(chatView, 400);
  const std::string road = ReadDemoFile(fs::path(DEMO_FOLDER) / "play.script");
  EXPECT_EQ(road.find("send 2:13 "), std::string::npos);
  EXPECT_EQ(road.find("send 2:1 f1=5 "), std::string::npos);
  // The welcome mail opened from the list and its gold taken.
  EXPECT_NE(log.find("2:54 MailReadReq f1="), std::string::npos) << log;
  EXPECT_NE(log.find("2:56 MailTakeReq f1=1000"), std::string::npos) << log;
  const size_t take = log.find("2:56 MailTakeReq ");
  EXPECT_NE(log.substr(take, log.find('\n', take) - take).find(" f2=1"), std::string::npos) << log;
  // The family window asked for its family's data and showed the family
  // line the gate passed back on its chat page.
  EXPECT_NE(log.find("2:26 FamilyCmdReq f1=183"), std::string::npos) << log;
  const size_t familyView = out.find("\nview FamilyWnd\\FamilyChat\\ChatContentRE ");
  ASSERT_NE(familyView, std::string::npos) << out;
  EXPECT_NE(out.substr(familyView, out.find('\n', familyView + 1) - familyView).find("[Demo]hello"), std::string::npos)
      << out.substr(familyView, 400);
  // Its member page asked for the leader's title's members and listed Demo,
  // whose details the click on the name showed.
  EXPECT_NE(log.find("2:26 FamilyCmdReq f1=8 f2=0 f3=24 f4=1 "), std::string::npos) << log;
  // In the listing after the member page's shot (an earlier one lists the
  // details window hidden and empty).
  const size_t memberShot = out.find("\nshot family-members\n");
  ASSERT_NE(memberShot, std::string::npos) << out;
  const size_t memberName = out.find("\nwindow FamilyWnd\\FamilyMemberInfoWnd\\Edit0 ", memberShot);
  ASSERT_NE(memberName, std::string::npos) << out;
  EXPECT_NE(out.substr(memberName, out.find('\n', memberName + 1) - memberName).find(" 1 \"Demo\""), std::string::npos)
      << out.substr(memberName, 200);
  // The VIP panel asked for the state and bought the function for sale
  // through its cell's box.
  EXPECT_NE(log.find("3:230 VipReq"), std::string::npos) << log;
  EXPECT_NE(log.find("3:234 GsReq234 f1=2"), std::string::npos) << log;
  // The bot invited into a team: the gate's team record announced it on
  // the team channel.
  EXPECT_NE(log.find("2:5 TeamInviteReq f1=\"Bot1\""), std::string::npos) << log;
  EXPECT_NE(out.find(reinterpret_cast<const char*>(u8"chat 2 玩家 Bot1 加入你的队伍!\n")), std::string::npos) << out;
  // The chat panel wrote the echoed line to the role's chat log below the
  // user folder ("data\[account]\[role]\chat_log.txt").
  std::string chatLog;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_ / "user" / "data"))
    if (entry.path().filename() == "chat_log.txt") {
      std::ifstream in(entry.path(), std::ios::binary);
      chatLog.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  EXPECT_NE(chatLog.find("]: Demo: hello meadow\r\n"), std::string::npos) << chatLog;
  // Typed into the chat input: the private line to Bot1 echoed with "=>"
  // and answered with "<="; "@@help" answered by the demo's script, never
  // sent.
  EXPECT_NE(log.find("2:1 PrivateChat f1=6 f2.f1=\"Bot1\" f2.f2=\"hi\""), std::string::npos) << log;
  EXPECT_EQ(log.find("@help"), std::string::npos) << log;
  EXPECT_EQ(log.find("3:25 GMCommandReq f1=\"@help\""), std::string::npos) << log;
  // The GM commands typed into the chat input went as GM commands.
  for (const char* command : {"notice", "fcm", "box", "ask", "team", "safe"})
    EXPECT_NE(log.find("3:25 GMCommandReq f1=\"" + std::string(command) + "\" f2=\"\""), std::string::npos)
        << command << "\n"
        << log;
  // The ranking's first row (Demo) copied by its name menu, which the chat
  // view says (its line printed by "chat" before the shot); the proposal
  // asked for by GM command and accepted for Guest.
  const size_t rankShot = out.find("\nshot rank\n");
  ASSERT_NE(rankShot, std::string::npos) << out;
  const size_t rankChatView = out.rfind("\nchat-view ", rankShot);
  ASSERT_NE(rankChatView, std::string::npos) << out;
  EXPECT_NE(out.substr(rankChatView, out.find('\n', rankChatView + 1) - rankChatView)
                .find(reinterpret_cast<const char*>(u8"已复制玩家名字，可“CTRL+V”粘帖！")),
            std::string::npos)
      << out.substr(rankChatView, 2000);
  EXPECT_NE(log.find("2:50 RankReq f1=0"), std::string::npos) << log;
  EXPECT_NE(log.find("3:25 GMCommandReq f1=\"marry\" f2=\"Guest\""), std::string::npos) << log;
  EXPECT_NE(log.find("3:31 SubmitFormReq f1=\"\\xbd\\xe1\\xbb\\xe9\\xb1\\xed\\xb5\\xa5\" f2=\"main\" f3=2 "
                     "f4[0].f1=9 f4[0].f2=\"Guest\" f4[1].f1=1 f4[1].f2=\"\\x01\""),
            std::string::npos)
      << log;
  EXPECT_TRUE(fs::exists(root_ / "rank.png"));
  EXPECT_NE(chatLog.find("]: =>Bot1: hi\r\n"), std::string::npos) << chatLog;
  EXPECT_NE(chatLog.find("]: <=Bot1: Bot1: heard \"hi\"\r\n"), std::string::npos) << chatLog;
  EXPECT_NE(chatLog.find("Commands: @@help"), std::string::npos) << chatLog;
  // The private line by name answered by the bot, and the loudspeaker line
  // heard back: in the chat store on their channels and in the panel's log.
  EXPECT_NE(out.find("chat 7 Bot1: Bot1: heard \"psst\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("chat 5 Demo: market at noon\n"), std::string::npos) << out;
  EXPECT_NE(chatLog.find("]: <=Bot1: Bot1: heard \"psst\"\r\n"), std::string::npos) << chatLog;
  EXPECT_NE(chatLog.find("]: Demo: market at noon\r\n"), std::string::npos) << chatLog;
  // The colour notice of the entry: kept, and shown yellow on blue (colour
  // keys 1 and 4) in the panel's history.
  EXPECT_NE(out.find("chat 1 The bell tolls at dusk.\n"), std::string::npos) << out;
  int noticeBack = 0;
  for (int32_t y = history.y; y < history.y + history.h; ++y)
    for (int32_t x = history.x; x < history.x + history.w; ++x) {
      const uint32_t p = entered.At(x, y);
      noticeBack += (p >> 16 & 0xFF) < 0x30 && (p >> 8 & 0xFF) < 0x50 && (p & 0xFF) > 0xE0;
    }
  EXPECT_GT(noticeBack, 50);
  // The panel in the simple layout and back in the traditional one: its
  // history shows its lines again where it stood.
  DemoShot chatSimple, chatTraditional;
  ASSERT_TRUE(chatSimple.Load(root_ / "ChatSimple.png"));
  ASSERT_TRUE(chatTraditional.Load(root_ / "ChatTraditional.png"));
  EXPECT_GT(Changed(chatSimple, chatTraditional, {history.x, history.y, history.w, 16}), 100);
  // The scripts' own hot key, CTRL + K, opened their box once.
  EXPECT_TRUE(fs::exists(root_ / "ScriptKeyBox.png"));
  const std::string keyBox = "box: CTRL + K from the demo's script";
  ASSERT_NE(out.find(keyBox), std::string::npos) << out;
  EXPECT_EQ(out.find(keyBox, out.find(keyBox) + 1), std::string::npos) << out;
  // Back to the role list from the main bar: the skill bar's ten slots
  // (3:135, in slot order), the shortcuts and the leave request of kind 2
  // reach the gate, after the last chat; its answer shows the role list,
  // where the role is listed again.
  // The skill book closed first sent the keys with the fire bolt on key 3
  // (entry 3, bytes 6 and 7); leaving sends them again, last.
  {
    const size_t bookAt = log.find(" 3:140 ");
    ASSERT_NE(bookAt, std::string::npos) << log;
    const std::string line = log.substr(bookAt, log.find('\n', bookAt) - bookAt);
    const size_t bytesAt = line.find("f1=x");
    ASSERT_NE(bytesAt, std::string::npos) << line;
    EXPECT_EQ(line.substr(bytesAt + 4, 64), "0000000000001a00" + std::string(48, '0')) << line;
  }
  const size_t shortcutsAt = log.rfind(" 3:140 ");
  const size_t leaveAt = log.find(" 3:2 ExitGSReq f1=2");
  ASSERT_NE(shortcutsAt, std::string::npos) << log;
  ASSERT_NE(leaveAt, std::string::npos) << log;
  EXPECT_LT(shortcutsAt, leaveAt);
  {
    std::vector<std::string> before;
    std::istringstream lines(log.substr(0, shortcutsAt));
    for (std::string line; std::getline(lines, line);)
      before.push_back(line);
    ASSERT_GE(before.size(), 12u) << log;
    // The line of 3:140 itself is the last, cut at its id.
    for (size_t slot = 0; slot < 10; ++slot) {
      const std::string& line = before[before.size() - 11 + slot];
      EXPECT_NE(line.find(" 3:135 QuickBarSetReq "), std::string::npos) << line;
      EXPECT_NE(line.find(" f2=" + std::to_string(slot) + " "), std::string::npos) << line;
    }
    EXPECT_EQ(before[before.size() - 12].find(" 3:135 "), std::string::npos) << before[before.size() - 12];
  }
  EXPECT_TRUE(fs::exists(root_ / "11-roles-again.png"));
  // The elder's shop: its goods shown in its window over the scene, the
  // first one bought from it (shop 1, goods index 0, with gold; the script
  // sends no purchase of its own) and in the bag after the packing.
  {
    Rect shop;
    ASSERT_TRUE(WindowRect(out, "NpcShop", shop)) << out;
    DemoShot talk, shown;
    ASSERT_TRUE(talk.Load(root_ / "talk.png"));
    ASSERT_TRUE(shown.Load(root_ / "shop.png"));
    EXPECT_GT(Changed(talk, shown, shop), shop.w * shop.h / 2);
    EXPECT_EQ(WindowText(out, "NpcShop\\PageEdit", 0), "1 / 1") << out;
    // Paid with the role's own gold (500 to start with, and the quests'
    // rewards): the red potion's 10 less once bought.
    const std::string before = WindowText(out, "NpcShop\\GlodEdit", 0);
    const size_t bought = out.find("\nshot 10-bought\n");
    ASSERT_NE(bought, std::string::npos);
    const std::string after = WindowText(out.substr(bought), "NpcShop\\GlodEdit", 0);
    ASSERT_FALSE(before.empty() || after.empty()) << out;
    EXPECT_GE(std::stoll(before), 500) << before;
    EXPECT_EQ(std::stoll(after), std::stoll(before) - 10) << before << " then " << after;
    EXPECT_EQ(log.find("not enough gold"), std::string::npos) << log;
    EXPECT_EQ(ReadDemoFile(fs::path(DEMO_FOLDER) / "play.script").find("send 3:84"), std::string::npos);
    ASSERT_GE(bags.size(), 4u) << out;
    EXPECT_NE(bags[3].find("=1x1"), std::string::npos) << bags[3];
  }
  // The elder's greeting in its talk bubble, its face code drawn as the
  // face's picture (ChatFace.xml), not as text (as soon as the talk window
  // over it has gone: the bubble shows for ten seconds).
  DemoShot greeting;
  ASSERT_TRUE(greeting.Load(root_ / "greeting.png"));
  EXPECT_TRUE(ShowsPicture(greeting, Demo::DemoChatFace(0)));
  EXPECT_FALSE(ShowsPicture(chat, Demo::DemoChatFace(0))) << "no face before the greeting";

  // The elder's talk set flag 9 of the role's event flags: bit 1 of byte 1.
  std::string flags;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "user"))
    if (entry.path().filename() == "GameEventFlag.Dat" && entry.path().parent_path().filename() == "Demo" &&
        entry.path().parent_path().parent_path().filename() == "Config")
      flags = ReadDemoFile(entry.path());
  ASSERT_EQ(flags.size(), 128u);
  EXPECT_EQ(flags[1], 0x02);
  // The gate's welcome: the announcement's title shown during its text,
  // later the replay button; the notice strip's text moved between two
  // shots. The purchase's progress window came and went (the script waited
  // for both), and the play-time notice closed by its button.
  EXPECT_NE(out.find("window GameMainInterface\\AnnPlayWnd\\TitleEdit "), std::string::npos) << out;
  {
    const size_t title = out.find("window GameMainInterface\\AnnPlayWnd\\TitleEdit ");
    const std::string line = out.substr(title, out.find('\n', title) - title);
    EXPECT_NE(line.find(" 1 \"Welcome\""), std::string::npos) << line;
  }
  bool replayShown = false;
  const std::string replayLine = "window GameMainInterface\\AnnReplayWnd ";
  for (size_t at = out.find(replayLine); at != std::string::npos; at = out.find(replayLine, at + 1)) {
    std::istringstream line(out.substr(at + replayLine.size()));
    int32_t x = 0, y = 0, w = 0, h = 0, shown = 0;
    line >> x >> y >> w >> h >> shown;
    replayShown = replayShown || shown == 1;
  }
  EXPECT_TRUE(replayShown) << out;
  DemoShot strip1, strip2;
  ASSERT_TRUE(strip1.Load(root_ / "Strip1.png"));
  ASSERT_TRUE(strip2.Load(root_ / "Strip2.png"));
  Rect strip;
  ASSERT_TRUE(WindowRect(out, "GameMainInterface\\SysAnnWindow", strip)) << out;
  // Its red text shows, and moved (or came) between the two pictures.
  const auto stripRed = [&strip](const DemoShot& shot) {
    int n = 0;
    for (int32_t y = strip.y; y < strip.y + strip.h; ++y)
      for (int32_t x = strip.x; x < strip.x + strip.w; ++x) {
        const uint32_t p = shot.At(x, y);
        n += (p >> 16 & 0xFF) > 0xB0 && (p >> 8 & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
      }
    return n;
  };
  EXPECT_GT(stripRed(strip2), 20);
  EXPECT_GT(Changed(strip1, strip2, strip), 20);
  EXPECT_TRUE(fs::exists(root_ / "Announcement.png"));
  EXPECT_TRUE(fs::exists(root_ / "Progress.png"));
  EXPECT_NE(out.find("window FangChenMiDlg\\Close "), std::string::npos) << out;
  // The second password: one set request carrying only the digest, the
  // success line in the chat, the hub showing the password set, and the
  // typed bytes nowhere.
  const std::string setForm =
      "3:31 SubmitFormReq f1=\"\\xc9\\xe8\\xd6\\xc3\\xc3\\xdc\\xc2\\xeb\" f2=\"main\" f3=1 "
      "f4[0].f1=9 f4[0].f2=\"7b5058d22b176c28a3ff8964450e4b9f\"";
  const size_t setAt = log.find(setForm);
  EXPECT_NE(setAt, std::string::npos) << log;
  EXPECT_EQ(log.find("3:31 SubmitFormReq f1=\"\\xc9\\xe8\\xd6\\xc3\\xc3\\xdc\\xc2\\xeb\"", setAt + 1),
            std::string::npos)
      << log;
  EXPECT_NE(out.find(reinterpret_cast<const char*>(u8"设置二级密码成功\n")), std::string::npos) << out;
  EXPECT_EQ(WindowText(out, "DefendPanel\\BtnSet", 0), reinterpret_cast<const char*>(u8"修改二级密码")) << out;
  EXPECT_TRUE(fs::exists(root_ / "DefendPanel.png"));
  {
    std::string everything = log + out + err;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_ / "user"))
      if (entry.is_regular_file())
        everything += ReadDemoFile(entry.path());
    EXPECT_EQ(everything.find("zqkv"), std::string::npos);
  }

  // The skill bar: the gate's shortcuts on entering (the strike, the fire
  // bolt, the red potion), the strike's tip under the mouse, the potion
  // used from its cell (3:41) and its count under the cell, 0 before the
  // purchase and 1 after.
  {
    DemoShot bolt, tip, barShot;
    ASSERT_TRUE(bolt.Load(root_ / "07-bolt.png"));
    ASSERT_TRUE(tip.Load(root_ / "07b-skill-tip.png"));
    ASSERT_TRUE(barShot.Load(root_ / "11-skill-bar.png"));
    Rect strike, boltCell;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\SkillBar\\Skill0", strike)) << out;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\SkillBar\\Skill1", boltCell)) << out;
    // The tip stands above the low cell.
    const Rect above{strike.x - 100, strike.y - 120, 300, 120};
    EXPECT_GT(Changed(bolt, tip, above), 200);
    // A cell with an icon against the empty sixth cell, pixel by pixel:
    // the pixels far from the bar's own picture there.
    Rect empty, other;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\SkillBar\\Skill5", empty)) << out;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\SkillBar\\Skill4", other)) << out;
    auto unlike = [&](const Rect& r) {
      int n = 0;
      for (int32_t y = 0; y < r.h && y < empty.h; ++y)
        for (int32_t x = 0; x < r.w && x < empty.w; ++x) {
          const uint32_t a = barShot.At(r.x + x, r.y + y), b = barShot.At(empty.x + x, empty.y + y);
          bool far = false;
          for (int shift : {0, 8, 16})
            far = far || std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 48;
          n += far ? 1 : 0;
        }
      return n;
    };
    const int area = empty.w * empty.h;
    EXPECT_GT(unlike(strike), area / 8) << "the strike's icon";
    EXPECT_GT(unlike(boltCell), area / 4) << "the fire bolt's icon";
    EXPECT_LT(unlike(other), area / 8) << "two empty cells";
    EXPECT_EQ(WindowText(out, "GameMainInterface\\SkillBar\\Edit2", 0), "0") << out;
    bool counted = false;
    for (int nth = 1; nth < 30 && !counted; ++nth)
      counted = WindowText(out, "GameMainInterface\\SkillBar\\Edit2", nth) == "1";
    EXPECT_TRUE(counted) << out;
    EXPECT_NE(log.find(" 3:41 "), std::string::npos) << log;
  }
  // The mall: opened on its first tab and the hot list, the jerkin bought
  // twice through the bulk purchase and its box.
  {
    EXPECT_NE(log.find(" 3:160 MallTabReq f1=0"), std::string::npos) << log;
    EXPECT_NE(log.find(" 3:164 MallOpenReq"), std::string::npos) << log;
    EXPECT_NE(log.find(" 3:162 GsReq162 f1=1001"), std::string::npos) << log;
    EXPECT_NE(log.find(" 3:159 MallBuyReq f1=1001 f2=2"), std::string::npos) << log;
    EXPECT_EQ(WindowText(out, "GameMall\\PageEdit", 0), "1 / 1") << out;
    EXPECT_TRUE(fs::exists(root_ / "mall.png"));
    EXPECT_TRUE(fs::exists(root_ / "mall-bulk.png"));
  }
  // The potion sold to the elder: the talk's sale option, the sale dialog
  // at the talk's left edge just below it, the price asked (half the shop's
  // 10) and shown, the sale confirmed in its box and sent; the bag without
  // the potion after it.
  {
    EXPECT_NE(log.find(" 3:133 NpcTalkReq f1=3458764513820540929 f2=\"SellItem#1\""), std::string::npos) << log;
    EXPECT_NE(log.find(" 3:86 ItemSellPriceReq f1="), std::string::npos) << log;
    EXPECT_NE(log.find(" 3:85 ItemSellReq f1="), std::string::npos) << log;
    Rect talk, sale, ok;
    ASSERT_TRUE(LastWindowRect(out, "FixSellItemGUI", sale)) << out;
    ASSERT_TRUE(LastWindowRect(out, "FixSellItemGUI\\OK", ok)) << out;
    ASSERT_TRUE(LastWindowRect(out, "NpcTalk", talk)) << out;
    EXPECT_EQ(sale.x, talk.x);
    EXPECT_EQ(sale.y, talk.y + talk.h);
    EXPECT_EQ(WindowText(out, "FixSellItemGUI\\Edit", 0), reinterpret_cast<const char*>(u8"售出价格：5")) << out;
    // The shot shows the dialog's OK button as the folder draws it, with
    // its caption.
    DemoShot shot;
    ASSERT_TRUE(shot.Load(root_ / "sale.png"));
    GameTools::Picture button = Demo::DemoButton(uint16_t(ok.w), uint16_t(ok.h), Demo::DemoFolderIds::kButtonTint, 0);
    Demo::DrawCaptionsOf(1901000110, button);
    int same = 0;
    for (int32_t y = 2; y < ok.h - 2; ++y)
      for (int32_t x = 2; x < ok.w - 2; ++x)
        same += (shot.At(ok.x + x, ok.y + y) & 0xFFFFFF) == (button.At(x, y) & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(same, (ok.w - 4) * (ok.h - 4) * 8 / 10);
    EXPECT_EQ(bags.back().find("=1x"), std::string::npos) << bags.back();
  }
  // The elder's storage from his talk: its contents asked for, the bought
  // potion stored in its first cell and 10 silver with it, the potion back
  // in the bag; the storage with the bag it opened on its right.
  {
    EXPECT_NE(log.find(" 3:133 NpcTalkReq f1=3458764513820540929 f2=\"Storage#1\""), std::string::npos) << log;
    EXPECT_NE(log.find(" 3:62 WarehouseOpenReq f1=222 f2=262\n"), std::string::npos) << log;
    bool stored = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
      stored = stored || (line.find(" 3:36 ItemMoveReq f1=") != std::string::npos && line.size() >= 7 &&
                          line.compare(line.size() - 7, 7, " f2=222") == 0);
    EXPECT_TRUE(stored) << log;
    EXPECT_NE(log.find(" 3:142 GsReq142 f1=10\n"), std::string::npos) << log;
    // The listing after the storage's shot: the bag's line nearest to the
    // storage's is of the same listing.
    Rect storage, bag;
    const size_t listed = out.find("window WareHouse ");
    ASSERT_NE(listed, std::string::npos) << out;
    const size_t before = out.rfind("window Package ", listed), after = out.find("window Package ", listed);
    const size_t nearest =
        before == std::string::npos || (after != std::string::npos && after - listed < listed - before) ? after
                                                                                                        : before;
    ASSERT_NE(nearest, std::string::npos) << out;
    ASSERT_TRUE(WindowRect(out.substr(listed), "WareHouse", storage)) << out;
    ASSERT_TRUE(WindowRect(out.substr(nearest), "Package", bag)) << out;
    EXPECT_EQ(bag.x, storage.x + storage.w);
    EXPECT_EQ(bag.y, storage.y);
    EXPECT_TRUE(fs::exists(root_ / "storage.png"));
  }
  // Refined at the elder: the sword's and the pearl's bag sites and the
  // first attribute asked for; the gate's update showed the success, still
  // shown in the shot's listing.
  {
    EXPECT_NE(log.find("3:31 SubmitFormReq f1=\"\\xbe\\xab\\xc1\\xb6\\xb1\\xed\\xb5\\xa5\" f2=\"main\" f3=3 "
                       "f4[0].f1=9 f4[0].f2=\"22\" f4[1].f1=9 f4[1].f2=\"24\" f4[2].f1=9 f4[2].f2=\"1\"\n"),
              std::string::npos)
        << log;
    const size_t listed = out.find("window EquimentEnhance ");
    ASSERT_NE(listed, std::string::npos) << out;
    Rect success;
    EXPECT_TRUE(WindowRect(out.substr(listed), "EquimentEnhance\\EnhanceOK", success)) << out;
    EXPECT_TRUE(fs::exists(root_ / "refined.png"));
  }
  // The server's boxes answered: the second button's position, the typed text.
  EXPECT_NE(log.find("3:199 MessageBoxReq f1=501 f2=1"), std::string::npos) << log;
  EXPECT_NE(log.find("3:197 InputBoxReq f1=502 f2=\"meadow\""), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(root_ / "Notices.png"));
  // The jerkin worn at 1,000 of 8,000: its wear line in the critical red
  // (0xF04140) in the equipment notice.
  {
    DemoShot notices;
    ASSERT_TRUE(notices.Load(root_ / "Notices.png"));
    Rect wear;
    ASSERT_TRUE(WindowRect(out, "GameMainInterface\\EquimentNoticWindow", wear)) << out;
    int red = 0;
    for (int32_t y = wear.y; y < wear.y + wear.h; ++y)
      for (int32_t x = wear.x; x < wear.x + wear.w; ++x) {
        const uint32_t p = notices.At(x, y);
        red += (p >> 16 & 0xFF) > 0xD0 && (p >> 8 & 0xFF) > 0x30 && (p >> 8 & 0xFF) < 0x58 && (p & 0xFF) < 0x58;
      }
    EXPECT_GT(red, 20) << "the jerkin's wear line";
  }

  // The settings: "免Shift" in the user folder's basic settings, the red
  // potion's row on below 60 in the role's own protection settings.
  EXPECT_TRUE(fs::exists(root_ / "Settings.png"));
  GameBasicSetting basic;
  ASSERT_TRUE(basic.m_ClassInfo.LoadValue(
      Os::FromSystemPath((root_ / "user" / "Setting" / "GameBasicSetting.xml").string()), 1));
  ASSERT_GT(basic.m_BasicSettingData.size(), 4u);
  EXPECT_TRUE(basic.m_BasicSettingData[4]);
  fs::path protectFile;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "user"))
    if (entry.path().filename() == "GameProtectSetting.xml" &&
        entry.path().parent_path().parent_path().filename() == "Config")
      protectFile = entry.path();
  ASSERT_FALSE(protectFile.empty()) << "no role folder with protection settings";
  GameProtectSettingData protect;
  ASSERT_TRUE(protect.m_ClassInfo.LoadValue(Os::FromSystemPath(protectFile.string()), 1));
  ASSERT_FALSE(protect.m_CheckData.empty());
  EXPECT_TRUE(protect.m_CheckData[0]);
  ASSERT_FALSE(protect.m_HPData.empty());
  EXPECT_EQ(protect.m_HPData[0], 60);
  EXPECT_EQ(protect.ItemList(0), (std::vector<int32_t>{1, 0}));

  // The hot-key page: "锁定聊天窗口" at the grid's end took CTRL + L and
  // OK saved it to the user folder; the guide opened on its "基本操作"
  // texts, drawn in its text box.
  const std::string saved = AfterShot(out, "hotkeys");
  EXPECT_EQ(WindowText(saved, "GameSettingDlg\\HotKeySet\\12HotKeyName", 0),
            reinterpret_cast<const char*>(u8"锁定聊天窗口"))
      << out;
  EXPECT_EQ(WindowText(saved, "GameSettingDlg\\HotKeySet\\12HotKeyStr", 0), "CTRL+L") << out;
  const std::string keys = ReadDemoFile(root_ / "user" / "Setting" / "HotKeySetting.xml");
  EXPECT_NE(keys.find("name=\"锁定聊天窗口\" defhotkey=\"ALT + ~\" hotkey=\"CTRL + L\""), std::string::npos) << keys;
  const std::string guide = AfterShot(out, "Guide");
  EXPECT_EQ(WindowText(guide, "GameSettingDlg\\GameUserGuide\\ItemName", 0),
            reinterpret_cast<const char*>(u8"基本操作"));
  DemoShot guideShot;
  ASSERT_TRUE(guideShot.Load(root_ / "Guide.png"));
  Rect desc;
  ASSERT_TRUE(WindowRect(guide, "GameSettingDlg\\GameUserGuide\\ItemDesc", desc)) << out;
  int inked = 0;
  for (int32_t y = desc.y; y < desc.y + 60; ++y)
    for (int32_t x = desc.x; x < desc.x + desc.w; ++x)
      inked += (guideShot.At(x, y) & 0xFFFFFF) != (guideShot.At(desc.x + desc.w - 2, desc.y + desc.h - 2) & 0xFFFFFF);
  EXPECT_GT(inked, 100) << "the guide's text drawn";

  // The pickup page: the red potion's pick cell cleared, written to the
  // area's item settings below the user folder in item order.
  fs::path itemFile;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "user"))
    if (entry.path().filename() == "GameItemSettingData.xml" && entry.path().parent_path().filename() == "Config")
      itemFile = entry.path();
  ASSERT_FALSE(itemFile.empty()) << "no item settings";
  GameItemSettingData items;
  ASSERT_TRUE(items.m_ClassInfo.LoadValue(Os::FromSystemPath(itemFile.string()), 1));
  ASSERT_EQ(items.m_CheckInfo.size(), world_.items.size());
  EXPECT_EQ(items.m_CheckInfo[0], "0|0|1") << out;
  EXPECT_EQ(items.m_CheckInfo[1], "0|1|1");
  // The audio window's music volume moved to the right and kept; the video
  // window's 1280 x 720 windowed kept as row 1 for the next start.
  GameAudioSetting audio;
  ASSERT_TRUE(audio.m_ClassInfo.LoadValue(
      Os::FromSystemPath((root_ / "user" / "Setting" / "GameAudioSetting.xml").string()), 1));
  EXPECT_GT(audio.m_nBGMVol, 50) << out;
  GameStartSetting video;
  ASSERT_TRUE(video.m_ClassInfo.LoadValue(
      Os::FromSystemPath((root_ / "user" / "Setting" / "GameStartSetting.xml").string()), 1));
  EXPECT_EQ(video.m_ScreenSizeIndex, 1);
  EXPECT_FALSE(video.m_IsFullScreen);
  // The last picture at that size, the heads-up display at its 1280-wide
  // places (the mini map in the right corner, the main bar at the bottom).
  DemoShot sized;
  ASSERT_TRUE(sized.Load(root_ / "Video.png"));
  EXPECT_EQ(sized.width, 1280u);
  EXPECT_EQ(sized.height, 720u);
  Rect map, bar;
  ASSERT_TRUE(LastWindowRect(out, "GameMainInterface\\LittleMap", map)) << out;
  ASSERT_TRUE(LastWindowRect(out, "GameMainInterface\\GameMainBar", bar)) << out;
  EXPECT_EQ(map.x, 1280 - 212); // the mini map stands at (W - 212, 0)
  EXPECT_EQ(bar.y + bar.h, 720);

  // A second start on the same user folder shows the box still checked, in
  // a window of the size chosen last.
  Os::ChildProcess again;
  ASSERT_TRUE(
      Start(again, "open GameSettingDlg\nexpect GameSettingDlg\nwait 1000\nwindows\nshot again\nquit\n", "again"));
  const std::string second = Finish(again, "again", exitCode);
  EXPECT_EQ(exitCode, 0) << second << ReadDemoFile(root_ / "again.err");
  const size_t line = second.find("window GameSettingDlg\\GameSettingBasic\\Check4 ");
  ASSERT_NE(line, std::string::npos) << second;
  EXPECT_NE(second.substr(line, second.find('\n', line) - line).find(" checked"), std::string::npos) << second;
  DemoShot againShot;
  ASSERT_TRUE(againShot.Load(root_ / "again.png"));
  EXPECT_EQ(againShot.width, 1280u);
  EXPECT_EQ(againShot.height, 720u);
}

TEST_F(GameDemo, TwoGamesRunTogetherAndBothOutliveTheGate) {
  // Both in the world, on one folder and one user folder; then the gate
  // goes: each shows its box and lives on until its script ends.
  const std::string after =
      "expect MessageBox 600000\n"
      "wait 2000\n"
      "windows\n"
      "shot gone-{}\n"
      "quit\n";
  auto script = [&](const std::string& account) {
    std::string tail = after;
    tail.replace(tail.find("{}"), 2, account);
    return IntoTheWorld(account) + tail;
  };
  Os::ChildProcess first, second;
  ASSERT_TRUE(Start(first, script("demo"), "first"));
  ASSERT_TRUE(WaitForPlayers(1, 300)) << ReadDemoFile(root_ / "first.out") << GateLog();
  ASSERT_TRUE(WaitInTheWorld("first", 300)) << ReadDemoFile(root_ / "first.out");
  ASSERT_TRUE(Start(second, script("guest"), "second"));
  ASSERT_TRUE(WaitForPlayers(2, 300)) << ReadDemoFile(root_ / "second.out") << GateLog();
  ASSERT_TRUE(WaitInTheWorld("second", 300)) << ReadDemoFile(root_ / "second.out");
  gate_->Stop();
  int firstExit = 0, secondExit = 0;
  const std::string firstOut = Finish(first, "first", firstExit);
  const std::string secondOut = Finish(second, "second", secondExit);
  for (const auto& [out, code, tag] : {std::tuple{firstOut, firstExit, "first"}, {secondOut, secondExit, "second"}}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(code, 0) << out << ReadDemoFile(root_ / (std::string(tag) + ".err"));
    EXPECT_EQ(out.find("failed"), std::string::npos) << out;
    EXPECT_NE(out.find("box: "), std::string::npos) << out;
    EXPECT_NE(out.find("scene map=meadow"), std::string::npos) << out;
  }
  EXPECT_TRUE(fs::exists(root_ / "gone-demo.png"));
  EXPECT_TRUE(fs::exists(root_ / "gone-guest.png"));
}

// Closing the window in the world (SIGTERM becomes the close request):
// the game ends in order at once, with the gate there (it is told the
// player left) and with the gate gone (the reconnect box is up). A close
// that waited for the player's answer or for the gate would never end; an
// orderly end takes well under a second on a quiet machine, but several on
// one running a dozen sanitized suites (the draw thread finishes its frame,
// the system takes back a sanitized process's memory), hence the margin.
TEST_F(GameDemo, SigtermOnTheMapEndsTheGameAtOnceAlsoWithTheGateGone) {
  Os::ChildProcess first, second;
  ASSERT_TRUE(Start(first, IntoTheWorld("demo") + "wait 600000\n", "first"));
  ASSERT_TRUE(WaitForPlayers(1, 300)) << ReadDemoFile(root_ / "first.out") << GateLog();
  ASSERT_TRUE(WaitInTheWorld("first", 300)) << ReadDemoFile(root_ / "first.out");
  ASSERT_TRUE(Start(second, IntoTheWorld("guest") + "expect MessageBox 600000\nwindows\nwait 600000\n", "second"));
  ASSERT_TRUE(WaitForPlayers(2, 300)) << ReadDemoFile(root_ / "second.out") << GateLog();
  ASSERT_TRUE(WaitInTheWorld("second", 300)) << ReadDemoFile(root_ / "second.out");
  const auto ended = [&](Os::ChildProcess& game, const std::string& tag) {
    EXPECT_TRUE(game.Stop(30000)) << ReadDemoFile(root_ / (tag + ".out")) << ReadDemoFile(root_ / (tag + ".err"));
    EXPECT_EQ(game.ExitCode(), 0) << tag;
  };
  ended(first, "first");
  const auto leftAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (GateLog().find(" 3:2 ExitGSReq") == std::string::npos && std::chrono::steady_clock::now() < leftAt)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(GateLog().find(" 3:2 ExitGSReq"), std::string::npos) << GateLog();
  gate_->Stop();
  const auto boxBy = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (ReadDemoFile(root_ / "second.out").find("window MessageBox") == std::string::npos &&
         std::chrono::steady_clock::now() < boxBy)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_NE(ReadDemoFile(root_ / "second.out").find("window MessageBox"), std::string::npos)
      << ReadDemoFile(root_ / "second.out");
  ended(second, "second");
}

// Quitting by the main bar with the settings dialog still open, after a
// protection box was ticked and the dialog dragged: the next start finds
// the box ticked in the role's settings and opens the dialog where it was
// left.
TEST_F(GameDemo, SettingsAndTheDialogsPlaceSurviveQuittingByTheMainBar) {
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game,
                    IntoTheWorld("demo") + "open GameSettingDlg\n"
                                           "expect GameSettingDlg\n"
                                           "wait 1000\n"
                                           "windows\n"
                                           "click GameSettingDlg\\Page1\n"
                                           "expect GameSettingDlg\\GameProtectSetting\\Check0\n"
                                           "click GameSettingDlg\\GameProtectSetting\\Check0\n"
                                           "down 360 160\n"
                                           "move 400 200\n"
                                           "move 420 220\n"
                                           "up 420 220\n"
                                           "wait 500\n"
                                           "windows\n"
                                           "click GameMainInterface\\GameMainBar\\Quite\n"
                                           "expect CampaignLeft 30000\n"
                                           "wait 3000\n"
                                           "click CampaignLeft\\ExitGame\n"
                                           "wait 600000\n",
                    "quit"));
  int exitCode = 0;
  const std::string out = Finish(game, "quit", exitCode);
  EXPECT_EQ(exitCode, 0) << out << ReadDemoFile(root_ / "quit.err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Rect opened, moved;
  ASSERT_TRUE(WindowRect(out, "GameSettingDlg", opened, 0)) << out;
  ASSERT_TRUE(WindowRect(out, "GameSettingDlg", moved, 1)) << out;
  ASSERT_EQ(std::pair(moved.x - opened.x, moved.y - opened.y), std::pair(60, 60)) << out;

  fs::path protectFile;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "user"))
    if (entry.path().filename() == "GameProtectSetting.xml" &&
        entry.path().parent_path().parent_path().filename() == "Config")
      protectFile = entry.path();
  ASSERT_FALSE(protectFile.empty()) << "no role folder with protection settings";
  GameProtectSettingData protect;
  ASSERT_TRUE(protect.m_ClassInfo.LoadValue(Os::FromSystemPath(protectFile.string()), 1));
  ASSERT_FALSE(protect.m_CheckData.empty());
  EXPECT_TRUE(protect.m_CheckData[0]);

  Os::ChildProcess again;
  ASSERT_TRUE(Start(again, "open GameSettingDlg\nexpect GameSettingDlg\nwait 1000\nwindows\nquit\n", "again"));
  const std::string second = Finish(again, "again", exitCode);
  EXPECT_EQ(exitCode, 0) << second << ReadDemoFile(root_ / "again.err");
  Rect reopened;
  ASSERT_TRUE(WindowRect(second, "GameSettingDlg", reopened, 0)) << second;
  // The store keeps the place in whole percents of the screen (1024 x 768).
  EXPECT_NEAR(reopened.x, moved.x, 11) << second;
  EXPECT_NEAR(reopened.y, moved.y, 8) << second;
}

// The link lost, the gate refuses the re-login: one box says so, and the
// game stops reconnecting until the player answers it.
TEST_F(GameDemo, ARefusedReloginShowsOneBoxAndStopsReconnecting) {
  Os::ChildProcess game;
  // The refusal's box cannot be named by path: while the network check's
  // box still stands it takes a free name of its own. The run lasts long
  // enough for every reconnect a missing refusal would let through.
  ASSERT_TRUE(Start(game, IntoTheWorld("demo") + "wait 30000\nquit\n", "run"));
  ASSERT_TRUE(WaitForPlayers(1, 300)) << ReadDemoFile(root_ / "run.out") << GateLog();
  ASSERT_TRUE(WaitInTheWorld("run", 300)) << ReadDemoFile(root_ / "run.out");
  gate_->DropConnections();
  int exitCode = 0;
  const std::string out = Finish(game, "run", exitCode);
  EXPECT_EQ(exitCode, 0) << out << ReadDemoFile(root_ / "run.err");
  EXPECT_NE(GateLog().find(" 1:13 ReLoginReq"), std::string::npos) << GateLog();
  const std::string refusedBox(reinterpret_cast<const char*>(u8"box: 重连服务器失败"));
  size_t refused = 0;
  for (size_t at = out.find(refusedBox); at != std::string::npos; at = out.find(refusedBox, at + 1))
    ++refused;
  EXPECT_EQ(refused, 1u) << out;
  size_t relogins = 0;
  const std::string log = GateLog();
  for (size_t at = log.find(" 1:13 ReLoginReq"); at != std::string::npos; at = log.find(" 1:13 ReLoginReq", at + 1))
    ++relogins;
  EXPECT_EQ(relogins, 1u) << log;
}

TEST_F(GameDemo, APackGoneAndAFolderThatCannotBeWrittenStillPlay) {
  // The bodies' pack removed (drawn as missing), then every folder of the
  // game made read-only: the log, the settings and any crash record go to
  // the user folder.
  ASSERT_TRUE(fs::remove(folder_ / "resource2" / "080.res"));
  for (const auto& entry : fs::recursive_directory_iterator(folder_))
    if (entry.is_directory())
      fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
  fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game, IntoTheWorld("demo") + "walk-cell 14 12\nwait 2000\nscene\nshot missing\nquit\n", "run"));
  int exitCode = 0;
  const std::string out = Finish(game, "run", exitCode);
  for (const auto& entry : fs::recursive_directory_iterator(folder_))
    if (entry.is_directory())
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(exitCode, 0) << out << ReadDemoFile(root_ / "run.err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  const std::vector<std::string> scenes = SceneLines(out);
  ASSERT_EQ(scenes.size(), 2u) << out;
  EXPECT_EQ(SceneField(scenes[1], "cell"), "14,12") << scenes[1];
  EXPECT_TRUE(fs::exists(root_ / "missing.png"));
  EXPECT_TRUE(fs::exists(root_ / "user" / "OALog.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "OALog.txt"));
  EXPECT_FALSE(fs::is_empty(root_ / "user" / "Setting"));
}

TEST_F(GameDemo, AFolderWithoutItsFirstScreenSaysWhyAndEndsWithStatusOne) {
  // The box names the file and says what is wrong with it: missing from
  // an empty folder, unreadable when something else stands in its place.
  const fs::path empty = root_ / "empty";
  fs::create_directories(empty);
  fs::copy_file(folder_ / "Game", empty / "Game");
  const fs::path layout = folder_ / "GUILayout" / "ServerSelect.lay";
  fs::remove(layout);
  fs::create_directories(layout);
  for (const auto& [program, text] :
       {std::pair{empty / "Game", reinterpret_cast<const char*>(u8"ServerSelect.lay 文件不存在")},
        {folder_ / "Game", reinterpret_cast<const char*>(u8"ServerSelect.lay 文件无法读取")}}) {
    SCOPED_TRACE(program.string());
    setenv("GAME_INPUT_SCRIPT", (root_ / "none.script").c_str(), 1);
    std::ofstream(root_ / "none.script") << "expect PKNotic 60000\nquit\n";
    Os::ChildProcess game;
    ASSERT_TRUE(game.Start({program.string()}, (root_ / "start.out").string(), (root_ / "start.err").string()));
    int exitCode = 0;
    const std::string out = Finish(game, "start", exitCode);
    EXPECT_EQ(exitCode, 1) << out;
    EXPECT_NE(out.find("box: "), std::string::npos) << out;
    EXPECT_NE(out.find(text), std::string::npos) << out;
  }
}

TEST_F(GameDemo, ASecondDemoRunOnTheSameBuildSaysOneIsRunning) {
  // The first run holds the build folder's lock; the second ends at once.
  const fs::path build = root_ / "build";
  fs::create_directories(build);
  Os::LockFile lock;
  ASSERT_TRUE(lock.Open(Os::FromSystemPath((build / "demo.lock").string())));
  ASSERT_NE(lock.Wait(0), Os::LockFile::WaitResult::TimedOut);
  setenv("DEMO_BUILD_DIR", build.c_str(), 1);
  setenv("GAME_INPUT_SCRIPT", (fs::path(DEMO_FOLDER) / "play.script").c_str(), 1);
  Os::ChildProcess run;
  ASSERT_TRUE(run.Start({"/bin/bash", (fs::path(DEMO_FOLDER) / ".." / "scripts" / "run-demo.sh").string()},
                        (root_ / "run.out").string(), (root_ / "run.err").string()));
  const bool ended = run.Wait(60000);
  unsetenv("DEMO_BUILD_DIR");
  if (!ended)
    run.Stop(5000);
  ASSERT_TRUE(ended);
  EXPECT_EQ(run.ExitCode(), 1);
  EXPECT_NE(ReadDemoFile(root_ / "run.err").find("a demo is already running"), std::string::npos)
      << ReadDemoFile(root_ / "run.err");
  EXPECT_FALSE(fs::exists(build / "demo-user"));
}

} // namespace

// On SDL's X11 driver: the gate's welcome page asked for in chat shows in a
// web box over the game, with the page the gate serves; the mini map's help
// button opens the help page beside it.
TEST_F(GameDemo, OnX11TheGatesWelcomePageShowsInAWebBoxOverTheGame) {
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
  const std::string welcome = Os::Utf8FromGbk("欢迎");
  const std::string help = Os::Utf8FromGbk("游戏帮助");
  const std::string news = "http://127.0.0.1:" + std::to_string(gate_->WebPort()) + "/news.html";
  const std::string script = IntoTheWorld("demo") + "send 2:2 f1=1 f2=\"@web\"\n" + "expect-web " + welcome +
                             " 60000\n"
                             "expect-web " +
                             news +
                             " 60000\n"
                             "wait 2000\n" // shown: its first paint follows
                             "webshot " +
                             welcome +
                             "\n"
                             "click GameMainInterface\\LittleMap\\Help\n"
                             "expect-web " +
                             help +
                             " 60000\n"
                             "webboxes\n"
                             "quit\n";
  Os::ChildProcess game;
  ::setenv("SDL_VIDEODRIVER", "x11", 1); // this run only
  const bool started = Start(game, script, "web");
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(started);
  int code = 0;
  const std::string out = Finish(game, "web", code);
  EXPECT_EQ(code, 0) << out << ReadDemoFile(root_ / "web.err") << GateLog();
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  const std::string page = "http://127.0.0.1:" + std::to_string(gate_->WebPort()) + "/";
  EXPECT_NE(out.find("webbox 1 \"" + welcome + "\" "), std::string::npos) << out;
  EXPECT_NE(out.find(" shown=1 " + page + "\n"), std::string::npos) << out;
  // The welcome page moved its box (to 360 x 240) and opened its news link
  // in a box named after the address, grown from 300 x 300 to its page.
  EXPECT_NE(out.find(" 360 240 shown=1 " + page + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\"" + news + "\" "), std::string::npos) << out;
  EXPECT_NE(out.find(" 336 232 shown=1 " + news + "\n"), std::string::npos) << out;
  // The mini map's help button opened the help page its link names.
  EXPECT_NE(out.find("webbox 3 \"" + help + "\" "), std::string::npos) << out;
  EXPECT_NE(out.find(" shown=1 " + page + "help.html\n"), std::string::npos) << out;
  EXPECT_NE(GateLog().find("f2=\"@web\""), std::string::npos);
  // The welcome box as the display shows it, its corner clear of the news
  // box inside it: framed by the folder's skin, its top-left tile in the
  // look of a box that is not the active one (the news box is).
  DemoShot shot;
  ASSERT_TRUE(shot.Load(root_ / (welcome + ".png")));
  ASSERT_GT(shot.width, 2u);
  EXPECT_EQ(shot.At(1, 1) & 0xFFFFFFu, GameTools::WebBoxSkinColour(0, "LT") & 0xFFFFFFu);
  EXPECT_EQ(shot.At(0, 0) & 0xFFFFFFu, (GameTools::WebBoxSkinColour(0, "LT") >> 1) & 0x7F7F7Fu);
}

// On SDL's X11 driver: the login window's register button opens the gate's
// register page in the box "注册帐号"; the login window stays blocked while
// the box stands and takes input again once the box is closed.
TEST_F(GameDemo, OnX11TheRegisterBoxBlocksTheLoginWindowUntilItCloses) {
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
  const std::string box = Os::Utf8FromGbk("注册帐号");
  const std::string script =
      "expect PKNotic 30000\n"
      "click PKNotic\\Btn\n"
      "gone PKNotic\n"
      "wait 100\n"
      "expect ServerSelect\\Greeting\n"
      "click ServerSelect\\ServerBtn0\n"
      "gone ServerSelect 30000\n"
      "expect LoginGUI 30000\n"
      "wait 1000\n"
      "click LoginGUI\\Register\n"
      "expect-web " +
      box +
      " 60000\n"
      "wait 500\n"
      "expect EnableLoginGUIBtns\n"
      "webboxes\n"
      "close-web " +
      box +
      "\n"
      "gone EnableLoginGUIBtns 30000\n"
      "webboxes\n"
      "quit\n";
  Os::ChildProcess game;
  ::setenv("SDL_VIDEODRIVER", "x11", 1); // this run only
  const bool started = Start(game, script, "register");
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(started);
  int code = 0;
  const std::string out = Finish(game, "register", code);
  EXPECT_EQ(code, 0) << out << ReadDemoFile(root_ / "register.err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  const std::string page = "http://127.0.0.1:" + std::to_string(gate_->WebPort()) + "/register.html";
  const size_t shown = out.find("\"" + box + "\" ");
  ASSERT_NE(shown, std::string::npos) << out;
  EXPECT_NE(out.find(" shown=1 " + page + "\n", shown), std::string::npos) << out;
  // Closed: the second listing has the box hidden, or no box left.
  const size_t after = out.find("\"" + box + "\" ", shown + 1);
  if (after != std::string::npos) {
    EXPECT_NE(out.substr(after, out.find('\n', after) - after).find(" shown=0"), std::string::npos) << out;
  }
}

// Once the game has started and entered the world, every seam operation of
// the built program answers with its real class: the driver lists none on
// its logging form, and no stand-in call was printed on the way.
TEST_F(GameDemo, InTheWorldNoSeamOperationIsLeftOnItsLoggingForm) {
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game, "seams\n" + IntoTheWorld("demo") + "seams\nquit\n", "seams"));
  int code = 0;
  const std::string out = Finish(game, "seams", code);
  ASSERT_EQ(code, 0) << out << ReadDemoFile(root_ / "seams.err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  // Before the login and in the world: the listing's count, and no line.
  const size_t first = out.find("seams ");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.substr(first, out.find('\n', first) - first), "seams 0") << out;
  const size_t second = out.find("seams ", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_EQ(out.substr(second, out.find('\n', second) - second), "seams 0") << out;
  EXPECT_EQ(out.find("seam "), std::string::npos) << out;
  EXPECT_EQ(gamedemo::StandInCalls(out), "");
}
