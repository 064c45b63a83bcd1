// An item link in the chat drawn by the built Game program at 1024 x 768,
// the role "Hero" (101) in the world behind a test gate that puts a sword
// into the bag and echoes every channel line: the sword linked from the
// bag by a Ctrl click, sent by Enter, comes back as a link; the pointer on
// the link shows the sword's tip above it, and leaves it on plain text.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"
#include "tools/ShellWorld.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

constexpr uint64_t kSwordId = 4611686018427387905ull;

struct TipArea {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

bool TipAreaOf(const std::string& out, const std::string& path, TipArea& area) {
  const size_t at = out.find("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> area.x >> area.y >> area.w >> area.h);
}

// Pixels of the area that differ between the pictures by more than a
// blend's rounding.
int DifferIn(const Picture& a, const Picture& b, const TipArea& area) {
  int n = 0;
  for (int32_t y = std::max(area.y, 0); y < std::min<int32_t>(area.y + area.h, int32_t(a.height)); ++y)
    for (int32_t x = std::max(area.x, 0); x < std::min<int32_t>(area.x + area.w, int32_t(a.width)); ++x)
      n += gameprogram::NearColour(a.At(uint32_t(x), uint32_t(y)), b.At(uint32_t(x), uint32_t(y))) ? 0 : 1;
  return n;
}

std::string LinkMarkup() { return "#ITEMLINK<STR:Sword,OWERGUID:101,ITEMGUID:" + std::to_string(kSwordId) + ">#"; }

std::string TipGateScript() {
  return "send 1:12 f1=4 f2=x52346e64\n"
         "---\n"
         "on 3:204 send 3:254\n"
         "send 1:12 f1=4 f2=x52346e64\n"
         "expect 1:0 60000\n"
         "send 1:1 f1=4242 f2=0\n"
         "send 1:10 f1=0 f3=1 f4=101 f5[0].f1=101 f5[0].f2=\"Hero\" f5[0].f4=11 f5[0].f6=1 f5[0].f9=1\n"
         "expect 3:0 180000\n"
         "send 3:1 f1=0 f2=101 f4=0\n"
         "send 3:6 f2=\"town\" f3=10 f4=12\n"
         "send 3:11 f1=101 f2=\"Hero\" f3=1 f8=10 f9=12 f10=4 f13=60000 f25=440\n"
         "send 3:33 f1.f1=" +
         std::to_string(kSwordId) + " f1.f2=" + std::to_string(GameTools::ShellWorldIds::kSword) +
         " f1.f3=\"Sword\" f1.f4=101 f1.f5=22 f1.f6=1\n"
         // The line comes back to its speaker as the server echoes it.
         "expect 2:2 600000\n"
         "send 2:3 f1=1 f2.f1=\"Hero\" f2.f2=\"" +
         LinkMarkup() +
         "\"\n"
         "delay 600000\n";
}

class ChatItemTipPixels : public ProgramTest {
protected:
  ChatItemTipPixels() : ProgramTest("chat-item-tip-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(ChatItemTipPixels, ALinkedBagItemComesBackAndShowsItsTipUnderThePointer) {
  StartGate(TipGateScript());
  GameTools::ShellFolderOptions options;
  options.world = true;
  options.hotkeys = true;
  options.servers = {GateEntry()};
  WriteFolder(options);
  // The item tips' layout: the item's name and its template, one text.
  std::ofstream(folder_ / "guiscript" / "LoadAllFile.lua", std::ios::binary)
      << "function OnGameLuaEvent(event)\n"
         "end\n"
         "function tipLayoutFunctionProp()\n"
         "  local name = UI:Lua_GetItemTemplatePropByID(tonumber(TipParam.ITEMID) or 0, 1) and LuaRet or '?'\n"
         "  return '[{\"type\":\"text\",\"info\":\"' .. name .. ' ' .. TipParam.ITEMID .. '\"}]'\n"
         "end\n";
  const std::string out = Run(std::string(gameprogram::kDriverIntoTheWorld) +
                                  "expect GameMainInterface\\ChatWindow\\ChatContentRE 600000\n"
                                  "key F9\n"
                                  "expect Package\\Item0\n"
                                  "settle\n"
                                  "keydown CTRL\n"
                                  "click Package\\Item0\n"
                                  "keyup CTRL\n"
                                  "windows\n"
                                  "key ENTER\n"
                                  "hover-link 30000\n"
                                  "settle\n"
                                  "windows\n"
                                  "shot ChatItemTip\n"
                                  "chat\n"
                                  // Plain text of the history: the tip goes.
                                  "move 705 725\n"
                                  "settle\n"
                                  "shot ChatNoTip\n"
                                  "quit\n",
                              300000);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  // The Ctrl click put the sword's marker into the empty input (channel 1
  // has no mark); Enter sent it as the link's markup, echoed, and shown.
  const size_t input = out.find("window GameMainInterface\\ChatWindow\\ChatInputEdit ");
  ASSERT_NE(input, std::string::npos) << out;
  EXPECT_EQ(out.substr(input, out.find('\n', input) - input).substr(out.find('"', input) - input), "\"&Sword&\"");
  const std::string markup = LinkMarkup();
  bool sent = false;
  for (const GameTools::TestGate::Frame& frame : gate_->Frames())
    sent =
        sent || std::search(frame.bytes.begin(), frame.bytes.end(), markup.begin(), markup.end()) != frame.bytes.end();
  EXPECT_TRUE(sent);
  EXPECT_NE(out.find("chat 1 Hero: " + markup + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\" item=" + std::to_string(kSwordId) + " at "), std::string::npos) << out;

  // Where the pointer stood on the link.
  const size_t pointAt = out.find(" at ", out.find("\" item="));
  ASSERT_NE(pointAt, std::string::npos) << out;
  int32_t linkX = 0, linkY = 0;
  std::istringstream(out.substr(pointAt + 4)) >> linkX >> linkY;
  TipArea history;
  ASSERT_TRUE(TipAreaOf(out, "GameMainInterface\\ChatWindow\\ChatContentRE", history)) << out;
  EXPECT_TRUE(linkX > history.x && linkX < history.x + history.w && linkY > history.y && linkY < history.y + history.h)
      << linkX << " " << linkY;

  Picture tip, noTip;
  ASSERT_TRUE(tip.Load(root_ / "ChatItemTip.png")) << out;
  ASSERT_TRUE(noTip.Load(root_ / "ChatNoTip.png")) << out;
  // The tip's box stands above the link's line (the line itself changes
  // too: the hovered link's colour), and nowhere below it.
  const TipArea above{linkX - 240, linkY - 240, 480, 230};
  const TipArea below{0, linkY + 12, 1024, 768 - linkY - 12};
  EXPECT_GT(DifferIn(tip, noTip, above), 400) << out;
  EXPECT_EQ(DifferIn(tip, noTip, below), 0);
}

} // namespace
