// The demo gate against a plain blocking client on loopback: a player's
// whole road (login, entry, moves, a monster fought to its death, chat, the
// NPC's shop, a pick-up), a refused login, a malformed frame, and the
// demogate program's first line.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <poll.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Core/Pack/MD5.h"
#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Platform/Os/ChildProcess.h"
#include "tests/TestPaths.h"
#include "tools/demo/DemoWorld.h"
#include "tools/demogate/DemoGate.h"
#include "tools/testgate/GateScript.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using GameTools::DemoGate;
using GameTools::DemoGateWorld;

// A player's connection: frames written from the text form, frames read
// back as text (the first line "<m>:<id> <Name>", then "f<n>=<value>"
// lines).
class Player {
public:
  explicit Player(uint16_t port) : socket_(io_) {
    socket_.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
    const uint32_t handshake[3] = {12, 1, 7};
    asio::write(socket_, asio::buffer(handshake, sizeof handshake));
    uint32_t reply[4] = {};
    asio::read(socket_, asio::buffer(reply, sizeof reply));
    EXPECT_EQ(reply[0], 16u);
    const std::string code = Next("1:12");
    const size_t at = code.find("f2=x");
    for (size_t i = at + 4; i + 1 < code.size() && code[i] != '\n'; i += 2)
      code_ += char(std::stoi(code.substr(i, 2), nullptr, 16));
  }
  void Send(const std::string& text) {
    std::string error;
    auto frame = GameTools::EncodeGateMessage(text, &error);
    ASSERT_TRUE(frame) << error;
    asio::write(socket_, asio::buffer(*frame));
  }
  void SendRaw(const std::vector<uint8_t>& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // The next message "<m>:<id>", the ones before it skipped (kept in
  // `skipped`); "" when the connection ends first or nothing of that kind
  // comes within a minute (the bots' steps never let the line go quiet).
  std::string Next(const std::string& which) { return Next(which, std::chrono::steady_clock::now() + kPatience); }
  // The next message "<m>:<id>" with that field (a line "f<n>=<value>").
  std::string NextWith(const std::string& which, const std::string& field) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      const std::string text = Next(which, end);
      if (text.empty() || text.find("\n" + field + "\n") != std::string::npos)
        return text;
    }
  }
  // The proof of the password for this connection's code.
  std::string Proof(const std::string& account, const std::string& password) const {
    const auto key = Demo::DemoAccountDigest(account, password);
    std::string buffer(reinterpret_cast<const char*>(key.data()), 16);
    buffer += code_;
    uint8_t proof[16];
    MD5::DigestBuffer(reinterpret_cast<const uint8_t*>(buffer.data()), uint32_t(buffer.size()), proof);
    std::string hex = "x";
    for (uint8_t b : proof) {
      hex += "0123456789abcdef"[b >> 4];
      hex += "0123456789abcdef"[b & 15];
    }
    return hex;
  }
  void LogIn(const std::string& account, const std::string& password) {
    Send("1:0 f1=\"" + account + "\" f3=16 f4=" + Proof(account, password));
  }
  // Logs in and enters the account's first role, as the game does: the
  // role's id, "" (a failure recorded) when the gate refuses. What the gate
  // sends on entering is left to read.
  std::string EnterFirstRole(const std::string& account, const std::string& password) {
    LogIn(account, password);
    const std::string answer = Next("1:1");
    if (answer.find("\nf2=0\n") == std::string::npos) {
      ADD_FAILURE() << "log-in refused: " << answer;
      return "";
    }
    Send("1:9");
    const std::string list = Next("1:10");
    const size_t at = list.find("f5[0].f1=");
    if (at == std::string::npos) {
      ADD_FAILURE() << "no role: " << list;
      return "";
    }
    const std::string id = list.substr(at + 9, list.find('\n', at) - at - 9);
    Send("3:0 f2=" + id);
    return id;
  }
  bool Ended() {
    uint8_t b[64];
    boost::system::error_code ec;
    while (!ec)
      socket_.read_some(asio::buffer(b), ec);
    return ec == asio::error::eof;
  }

  std::vector<std::string> skipped;

private:
  static constexpr std::chrono::seconds kPatience{60};

  std::string Next(const std::string& which, std::chrono::steady_clock::time_point end) {
    for (;;) {
      if (!ReadableBefore(end))
        return "";
      uint32_t length = 0;
      boost::system::error_code ec;
      asio::read(socket_, asio::buffer(&length, 4), ec);
      if (ec || length < 8)
        return "";
      std::vector<uint8_t> payload(length - 4);
      asio::read(socket_, asio::buffer(payload), ec);
      if (ec)
        return "";
      const ProtocolModule* module = FindProtocolModule(uint16_t(payload[0] | payload[1] << 8));
      EXPECT_NE(module, nullptr);
      EXPECT_GE(DecodeModuleMessage(*module, payload.data(), int(payload.size()), area_.data()), 0);
      const std::string text = FormatMessage(*module, area_.data()) + "\n";
      if (text.rfind(which + " ", 0) == 0)
        return text;
      skipped.push_back(text);
    }
  }
  // False when `end` has passed, or nothing arrives before it.
  bool ReadableBefore(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd waiting{socket_.native_handle(), POLLIN, 0};
    const bool ready = left.count() > 0 && ::poll(&waiting, 1, int(left.count())) > 0;
    if (!ready)
      ADD_FAILURE() << "the message did not come within " << kPatience.count() << " s";
    return ready;
  }

  // Kept and not cleared, as the game keeps its own: a decoder defines every
  // field read. A mebibyte cleared for each of the bots' steps made a
  // sanitized reader fall behind them on a loaded machine, until the gate
  // waited on its full connection.
  std::vector<std::max_align_t> area_ = std::vector<std::max_align_t>(kDecodeAreaSize / sizeof(std::max_align_t) + 1);
  asio::io_context io_;
  tcp::socket socket_;
  std::string code_;
};

bool Has(const std::string& text, const std::string& field) {
  return text.find("\n" + field + "\n") != std::string::npos;
}

std::string HexOf(const std::array<uint8_t, 16>& bytes) {
  std::string hex;
  for (uint8_t b : bytes) {
    hex += "0123456789abcdef"[b >> 4];
    hex += "0123456789abcdef"[b & 15];
  }
  return hex;
}

// A map of 20 x 16 cells, walled, with a wall at (11, 11) beside the way;
// a wolf east of the spawn (10, 12), the elder west of it with a shop, a
// sword on the ground below it; the attack (10) and a bolt (15); the
// elder's quest 5, one wolf (gold, experience, a potion or the sword to
// choose), and its visit 6, given to every new role; achievement 3, done by
// the first wolf (two potions, experience and gold), and 4, never done.
DemoGateWorld SmallWorld() {
  std::string text = "account name=ann digest=" + HexOf(Demo::DemoAccountDigest("ann", "s3cret")) + "\n" +
                     "account name=cy digest=" + HexOf(Demo::DemoAccountDigest("cy", "pw")) + "\n" +
                     "map id=1 key=town name=Town width=20 height=16 spawn=10,12\n";
  for (int y = 0; y < 16; ++y) {
    std::string row(20, '.');
    row.front() = row.back() = '#';
    if (y == 0 || y == 15)
      row = std::string(20, '#');
    if (y == 11)
      row[11] = '#';
    text += row + "\n";
  }
  text += "end\n";
  for (const char* role : {"job=1 sex=1", "job=1 sex=2", "job=2 sex=1", "job=2 sex=2", "job=3 sex=1", "job=3 sex=2"})
    text += std::string("role ") + role + " name=Hero body=8100 hp=100 mp=10 skills=25;31 level=4\n";
  text +=
      "item id=1 key=potion name=Potion type=0 price=10 heal=5\n"
      "item id=2 key=sword name=Sword type=1 price=5000 heal=0\n"
      "drop item=2 map=1 cell=10,13 count=1\n"
      "monster template=1 key=wolf name=Wolf model=5002 hp=25 attack=1 exp=1 map=1 cells=13,12\n"
      "npc id=4 template=1 key=elder name=Elder model=5003 map=1 cell=9,12 talk=Hello shop=1:10;2:5000\n"
      "mall id=71 tab=0 item=1 price=30 list=40\n"
      "mall id=72 tab=0 item=2 price=90 hot=1\n"
      "mall id=73 tab=2 item=1 price=1\n"
      "skill id=25 key=strike name=Strike magic=0 range=1 damage=10 mp=0 cooldown=800\n"
      "skill id=31 key=bolt name=Bolt magic=1 range=6 damage=15 mp=1 cooldown=100\n"
      "quest id=5 name=\"Wolf hunt\" npc=4 monster=1 count=1 gold=20 exp=30 optional=1;2\n"
      "quest id=6 name=Greeting npc=4 gold=7 exp=9 next=5 given=1\n"
      "title id=7 name=Newcomer tips=New source=Enter given=1\n"
      "title id=8 name=Wolfbane tips=Feared source=Hunt listed=1\n"
      "achievement id=3 type=1 typename=Hunts name=\"First blood\" desc=Slay monster=1 item=1 count=2 exp=5 gold=3\n"
      "achievement id=4 type=1 typename=Hunts name=Gatherer desc=Gather\n"
      "family id=9 name=Pack leader=Ann notice=\"Hunt at dawn\" titles=Cub;Alpha;Beta;Elder\n"
      "campaign id=11 name=Watch start=00:00 end=23:59 state=2 min=1 max=60 times=3 npc=Elder desc=\"a\\nb\" "
      "award=Silver\n"
      "campaign id=12 name=Fair start=23:58 end=23:59 state=1 min=1 max=100 npc=Merchants desc=Stalls award=Token\n";
  DemoGateWorld w = GameTools::GateWorldOf(Demo::ParseDemoWorld(text));
  w.startGold = 100;
  return w;
}

DemoGate::Options NoBots() {
  DemoGate::Options options;
  options.bots = 0;
  return options;
}

// Enters the account's first role and waits for the entry's answer (the
// messages before it are skipped); the role's id into `id` when asked.
void EnterWorld(Player& p, const std::string& account, const std::string& password, std::string* id = nullptr) {
  const std::string role = p.EnterFirstRole(account, password);
  ASSERT_FALSE(role.empty());
  if (id != nullptr)
    *id = role;
  ASSERT_TRUE(Has(p.Next("3:1"), "f4=0"));
}

DemoGate::Options Bots(int count, uint32_t stepMs) {
  DemoGate::Options options;
  options.bots = count;
  options.botStepMs = stepMs;
  return options;
}

// Ann and then Cy entered on their first roles in one gate of the small
// world, their role ids kept. The players go before the gate.
struct AnnAndCy {
  explicit AnnAndCy(const DemoGate::Options& options) : gate(SmallWorld(), options) {}
  void Enter() {
    ASSERT_TRUE(gate.Start());
    ann = std::make_unique<Player>(gate.Port());
    EnterWorld(*ann, "ann", "s3cret", &annId);
    cy = std::make_unique<Player>(gate.Port());
    EnterWorld(*cy, "cy", "pw", &cyId);
  }

  DemoGate gate;
  std::unique_ptr<Player> ann, cy;
  std::string annId, cyId;
};

TEST(DemoGateTest, APlayersRoadFromLoginToThePickUp) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.LogIn("ann", "s3cret");
  const std::string login = p.Next("1:1");
  EXPECT_TRUE(Has(login, "f2=0")) << login;

  // One role, named after the account; a created one joins the list; a
  // name taken is refused.
  p.Send("1:9");
  std::string list = p.Next("1:10");
  EXPECT_TRUE(Has(list, "f3=1") && Has(list, "f5[0].f2=\"Ann\"")) << list;
  p.Send("1:3 f1.f2=\"Bea\" f1.f6=2 f1.f9=2");
  EXPECT_TRUE(Has(p.Next("1:4"), "f1=0"));
  p.Send("1:3 f1.f2=\"Ann\"");
  EXPECT_TRUE(Has(p.Next("1:4"), "f1=7"));
  p.Send("1:9");
  list = p.Next("1:10");
  ASSERT_TRUE(Has(list, "f3=2") && Has(list, "f5[1].f2=\"Bea\"") && Has(list, "f5[1].f9=2")) << list;
  // Each with the job it was created with.
  EXPECT_TRUE(Has(list, "f5[0].f6=1") && Has(list, "f5[1].f6=2")) << list;
  const std::string roleLine = list.substr(list.find("f5[0].f1=") + 9);
  const std::string role = roleLine.substr(0, roleLine.find('\n'));

  // The entry: the map, the player on the spawn cell, the skills, the
  // monster, the NPC and the item.
  p.Send("3:0 f2=" + role);
  EXPECT_TRUE(Has(p.Next("3:1"), "f4=0"));
  const std::string map = p.Next("3:6");
  EXPECT_TRUE(Has(map, "f2=\"town\"") && Has(map, "f3=10") && Has(map, "f4=12")) << map;
  EXPECT_TRUE(Has(p.Next("3:11"), "f2=\"Ann\""));
  EXPECT_TRUE(Has(p.Next("3:64"), "f2[1].f1=31"));
  const std::string wolf = p.Next("3:12");
  // A wild monster serves no player: no master's name.
  EXPECT_TRUE(Has(wolf, "f3=13") && Has(wolf, "f6=25") && Has(wolf, "f13=\"\"")) << wolf;
  const std::string wolfId =
      wolf.substr(wolf.find("f1=") + 3, wolf.find('\n', wolf.find("f1=")) - wolf.find("f1=") - 3);
  const std::string npc = p.Next("3:14");
  const std::string npcId = npc.substr(npc.find("f1=") + 3, npc.find('\n', npc.find("f1=")) - npc.find("f1=") - 3);
  EXPECT_TRUE(Has(p.Next("3:13"), "f3=10"));

  // Moves: a step is confirmed with its serial; a blocked cell and a jump
  // are refused; a walk (flag 0) reaches one cell, a run (flag 1) two.
  struct Step {
    int x, y, flag;
    bool accepted;
    int atX, atY;
  };
  const Step steps[] = {{11, 12, 0, true, 11, 12},  {11, 11, 0, false, 11, 12}, {11, 15, 1, false, 11, 12},
                        {13, 13, 0, false, 11, 12}, {13, 13, 1, true, 13, 13},  {12, 12, 0, true, 12, 12},
                        {0, 12, 1, false, 12, 12}};
  int serial = 500;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
    p.Send("3:17 f1=" + std::to_string(s.flag) + " f2=" + std::to_string(s.x) + " f3=" + std::to_string(s.y) +
           " f4=" + std::to_string(++serial));
    const std::string ack = p.Next("3:19");
    EXPECT_TRUE(Has(ack, s.accepted ? "f1=0" : "f1=1")) << ack;
    EXPECT_TRUE(Has(ack, "f3=" + std::to_string(s.atX)) && Has(ack, "f4=" + std::to_string(s.atY))) << ack;
    EXPECT_TRUE(Has(ack, "f5=" + std::to_string(serial))) << ack;
  }

  // The wolf (25 hit points) takes the attack (10) twice and the effect
  // skill (15), then dies; a skill the player lacks is refused.
  p.Send("3:77 f1=99 f2=13 f3=12 f4=1");
  EXPECT_TRUE(Has(p.Next("3:78"), "f2=1"));
  const struct {
    int skill;
    int hp;
  } blows[] = {{25, 15}, {31, 0}};
  for (const auto& b : blows) {
    p.Send("3:77 f1=" + std::to_string(b.skill) + " f2=13 f3=12 f4=7");
    const std::string ack = p.Next("3:78");
    EXPECT_TRUE(Has(ack, "f2=0") && Has(ack, "f4=7")) << ack;
    EXPECT_TRUE(Has(p.Next("3:79"), "f5=1"));
    const std::string show = p.Next("3:80");
    EXPECT_TRUE(Has(show, "f3=" + wolfId) && Has(show, "f7=" + std::to_string(b.hp))) << show;
  }
  const std::string died = p.Next("3:23");
  EXPECT_TRUE(Has(died, "f1=" + wolfId) && Has(died, "f3=\"Ann\"")) << died;
  // The dead wolf is hit no more.
  p.Send("3:76 f1=25 f2=" + wolfId);
  EXPECT_TRUE(Has(p.Next("3:79"), "f5=0"));

  // Chat comes back with the speaker's name.
  p.Send("2:2 f1=1 f2=\"hello \\\"town\\\"\"");
  const std::string chat = p.Next("2:3");
  EXPECT_TRUE(Has(chat, "f2.f1=\"Ann\"") && Has(chat, "f2.f2=\"hello \\\"town\\\"\"")) << chat;

  // The NPC's talk offers its shop; its greeting follows; the option's
  // command lists the goods, the shop's id first; a purchase within the
  // gold, one beyond it.
  p.Send("3:132 f1=" + npcId);
  const std::string talk = p.Next("3:134");
  EXPECT_NE(talk.find("f5=x"), std::string::npos);
  std::string shopText;
  const std::string hex = talk.substr(talk.find("f5=x") + 4);
  for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
    shopText += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  EXPECT_EQ(shopText.rfind("Hello <@OpenShop#1 *01*Buy something>", 0), 0u) << shopText;
  // The quest giver's road after its shop link.
  const std::string road = " #LINK<MAP:town,POSX:20,POSY:12,STR:东路>#";
  EXPECT_EQ(shopText.substr(shopText.size() - road.size()), road) << shopText;
  // Its greeting in its talk bubble, with a face.
  const std::string greeting = p.Next("3:152");
  EXPECT_TRUE(Has(greeting, "f1=" + npcId) && Has(greeting, "f2=\"Hello, Ann /:)\"")) << greeting;
  p.Send("3:133 f1=" + npcId + " f2=\"OpenShop#1\"");
  const std::string goods = p.Next("3:88");
  EXPECT_TRUE(Has(goods, "f1=4") && Has(goods, "f2=2") && Has(goods, "f3[1].f1=1") && Has(goods, "f3[1].f2=2") &&
              Has(goods, "f3[1].f4=5000"))
      << goods;
  p.Send("3:84 f1=4 f2=0 f3=3");
  const std::string paid = p.Next("3:145");
  EXPECT_TRUE(Has(paid, "f1=4") && Has(paid, "f2=-30")) << paid; // gold coins
  // The purse the bag and the shop show, after the purchase: yuanbao,
  // bound yuanbao, gold, bound gold and the stored silver (extended
  // attributes 1, 2, 4, 5 and 6).
  const std::string purse = p.Next("3:28");
  EXPECT_TRUE(Has(purse, "f2=5") && Has(purse, "f3=x01000200040005000600") &&
              Has(purse, "f4=x64000000000000006400000000000000460000000000000064000000000000000000000000000000"))
      << purse;
  // The goods come after a progress of three seconds, which then closes.
  const std::string packing = p.Next("3:153");
  EXPECT_TRUE(Has(packing, "f3=3000")) << packing;
  EXPECT_NE(p.Next("3:154"), "");
  const std::string bought = p.Next("3:33");
  EXPECT_TRUE(Has(bought, "f1.f2=1") && Has(bought, "f1.f6=3") && Has(bought, "f1.f5=22")) << bought;
  p.Send("3:84 f1=4 f2=1 f3=1");
  EXPECT_TRUE(Has(p.Next("3:130"), "f3=\"not enough gold\""));
  // Asked to pay with bound gold, the bound gold must suffice.
  p.Send("3:84 f1=4 f2=1 f3=1 f4=1");
  EXPECT_TRUE(Has(p.Next("3:130"), "f3=\"not enough bound gold\""));

  // Pick-up: nothing where the player stands; on the item's cell, it goes
  // into the bag and off the ground.
  p.Send("3:45");
  p.Send("3:17 f1=1 f2=10 f3=13 f4=900");
  EXPECT_TRUE(Has(p.Next("3:19"), "f1=0"));
  p.Send("3:45");
  EXPECT_NE(p.Next("3:15"), "");
  const std::string picked = p.Next("3:33");
  EXPECT_TRUE(Has(picked, "f1.f2=2") && Has(picked, "f1.f5=23") && Has(picked, "f1.f3=\"Sword\"")) << picked;

  // A linked item is answered with its record; one the gate never handed
  // out is not. GM commands are logged with their arguments.
  const size_t idAt = picked.find("f1.f1=") + 6;
  const std::string pickedId = picked.substr(idAt, picked.find_first_of(" \n", idAt) - idAt);
  p.Send("3:48 f1=1 f2=" + pickedId);
  const std::string linked = p.Next("3:50");
  EXPECT_TRUE(Has(linked, "f1.f1=" + pickedId) && Has(linked, "f1.f3=\"Sword\"")) << linked;
  p.Send("3:48 f1=1 f2=12345");
  p.Send("3:25 f1=\"move\" f2=\"1 2\"");
  // Answered in order: the next answer is the known item's again.
  p.Send("3:48 f1=1 f2=" + pickedId);
  EXPECT_TRUE(Has(p.Next("3:50"), "f1.f1=" + pickedId));

  // Every message is in the log in the text form; the proof is not.
  const std::vector<std::string> lines = gate.Lines();
  std::string log;
  for (const auto& l : lines)
    log += l + "\n";
  for (const char* seen : {"1:0 LoginReq", "1:3 CreateRoleReq", "3:0 EnterGSReq", "3:17 MoveReq", "3:77 SpellGridReq",
                           "2:2 ChannelChatReq", "3:132 NpcSelectReq", "3:84 NpcShopBuyReq", "3:45 PickUpItemReq"})
    EXPECT_NE(log.find(seen), std::string::npos) << seen;
  EXPECT_NE(log.find("gm move 1 2\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(p.Proof("ann", "s3cret").substr(1)), std::string::npos);
  EXPECT_EQ(log.find("s3cret"), std::string::npos);
  gate.Stop();
}

TEST(DemoGateTest, TheEldersQuestIsOfferedAcceptedAndCountsTheKill) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  const std::string offered = p.Next("3:179");
  EXPECT_TRUE(Has(offered, "f1=1") && Has(offered, "f2=x0500")) << offered;
  p.Send("3:168 f1=5");
  const std::string added = p.Next("3:169");
  EXPECT_TRUE(Has(added, "f1=5") && Has(added, "f2=\"Wolf hunt\"") && Has(added, "f7[0].f1=1") &&
              Has(added, "f7[0].f3=1") && Has(added, "f17[0].f1=1") && Has(added, "f18=1"))
      << added;
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=0"));
  // The wolf (25 hit points) dies of the third strike: the kill is counted
  // and the quest is ready.
  for (int i = 0; i < 3; ++i)
    p.Send("3:77 f1=25 f2=13 f3=12 f4=1");
  const std::string progress = p.Next("3:171");
  EXPECT_TRUE(Has(progress, "f1=5") && Has(progress, "f2=2") && Has(progress, "f3=0") && Has(progress, "f4=1"))
      << progress;
  EXPECT_TRUE(Has(p.Next("3:174"), "f1=5"));
  // Asked again, the list is still empty; handed in, the quest is gone for
  // good and a second hand-in or a drop of it is ignored.
  p.Send("3:178");
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=0"));
  p.Send("3:170 f1=5 f2=65535");
  EXPECT_TRUE(Has(p.Next("3:175"), "f1=5"));
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=0"));
  p.Send("3:176 f1=5");
  p.Send("3:170 f1=5 f2=65535");
  p.Send("3:178");
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=0"));
  gate.Stop();
}

TEST(DemoGateTest, ANewRoleIsGivenTheVisitReadyAndHandInsPayTheChosenReward) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.LogIn("ann", "s3cret");
  ASSERT_TRUE(Has(p.Next("1:1"), "f2=0"));
  p.Send("1:9");
  const std::string list = p.Next("1:10");
  const size_t at = list.find("f5[0].f1=") + 9;
  const std::string role = list.substr(at, list.find_first_not_of("0123456789", at) - at);
  p.Send("3:0 f2=" + role);
  // The visit: no monsters, the elder to see, ready at once; only the hunt
  // is offered.
  const std::string given = p.Next("3:169");
  EXPECT_TRUE(Has(given, "f1=6") && Has(given, "f2=\"Greeting\"") && Has(given, "f6=0") && Has(given, "f17[0].f1=1"))
      << given;
  EXPECT_TRUE(Has(p.Next("3:174"), "f1=6"));
  const std::string offered = p.Next("3:179");
  EXPECT_TRUE(Has(offered, "f1=1") && Has(offered, "f2=x0500")) << offered;
  // Handed in without a choice: its gold and experience, no item.
  p.Send("3:170 f1=6 f2=65535");
  EXPECT_TRUE(Has(p.Next("3:175"), "f1=6"));
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=7"));
  const std::string exp = p.Next("3:145");
  EXPECT_TRUE(Has(exp, "f1=0") && Has(exp, "f2=9")) << exp;
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=1"));
  // The hunt (the wolf's experience to its killer) with the second
  // optional chosen: the sword into the bag.
  p.Send("3:168 f1=5");
  for (int i = 0; i < 3; ++i)
    p.Send("3:77 f1=25 f2=13 f3=12 f4=1");
  const std::string killed = p.Next("3:145");
  EXPECT_TRUE(Has(killed, "f1=0") && Has(killed, "f2=1")) << killed;
  // The visit's 9 and the wolf's 1.
  EXPECT_TRUE(Has(p.Next("3:28"), "f4=x0a00000000000000"));
  EXPECT_TRUE(Has(p.Next("3:174"), "f1=5"));
  p.Send("3:170 f1=5 f2=1");
  EXPECT_TRUE(Has(p.Next("3:175"), "f1=5"));
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=20"));
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=30"));
  EXPECT_TRUE(Has(p.Next("3:33"), "f1.f2=2"));
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=0"));
  // Entering again gives the visit no more: nothing comes before the offer.
  p.Send("3:2 f1=2");
  ASSERT_TRUE(Has(p.Next("3:3"), "f1=2"));
  p.skipped.clear();
  p.Send("3:0 f2=" + role);
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=0"));
  for (const std::string& m : p.skipped)
    EXPECT_NE(m.rfind("3:169 ", 0), 0u) << m;
  gate.Stop();
}

TEST(DemoGateTest, AQuestDroppedIsOfferedAgainAndAnUnfinishedOneIsNotHandedIn) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=1"));
  p.Send("3:168 f1=5");
  p.Next("3:169");
  EXPECT_TRUE(Has(p.Next("3:179"), "f1=0"));
  p.Send("3:170 f1=5 f2=65535");
  p.Send("3:176 f1=5");
  EXPECT_TRUE(Has(p.Next("3:177"), "f1=5"));
  EXPECT_TRUE(Has(p.Next("3:179"), "f2=x0500"));
  gate.Stop();
}

TEST(DemoGateTest, LeavingToTheRoleListIsAcknowledgedAndQuittingEndsTheSession) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.LogIn("ann", "s3cret");
  ASSERT_TRUE(Has(p.Next("1:1"), "f2=0"));
  p.Send("1:9");
  const std::string list = p.Next("1:10");
  const size_t at = list.find("f5[0].f1=") + 9;
  const std::string role = list.substr(at, list.find_first_not_of("0123456789", at) - at);
  p.Send("3:0 f2=" + role);
  ASSERT_TRUE(Has(p.Next("3:1"), "f1=0"));
  // Back to the role list: acknowledged, the role listed again and enterable.
  p.Send("3:2 f1=2");
  EXPECT_TRUE(Has(p.Next("3:3"), "f1=2"));
  p.Send("1:9");
  EXPECT_TRUE(Has(p.Next("1:10"), "f5[0].f1=" + role));
  p.Send("3:0 f2=" + role);
  ASSERT_TRUE(Has(p.Next("3:1"), "f1=0"));
  // Quitting ends the session.
  p.Send("3:2 f1=1");
  EXPECT_TRUE(p.Ended());
  gate.Stop();
}

// The bolt's buff on its caster, stacked and cancelled once; the attack
// mode asked for comes back as the role attribute the client reads it from.
TEST(DemoGateTest, TheBoltsBuffIsCancelledOnceAndTheAttackModeComesBackAsAnAttribute) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.LogIn("ann", "s3cret");
  ASSERT_TRUE(Has(p.Next("1:1"), "f2=0"));
  p.Send("1:9");
  const std::string list = p.Next("1:10");
  const size_t at = list.find("f5[0].f1=") + 9;
  const std::string role = list.substr(at, list.find_first_not_of("0123456789", at) - at);
  p.Send("3:0 f2=" + role);
  ASSERT_TRUE(Has(p.Next("3:1"), "f1=0"));

  // Nothing to cancel yet: the mode's answer comes first.
  p.Send("3:71 f1=31");
  p.Send("3:115 f1=2");
  const std::string mode = p.NextWith("3:27", "f3=xbe00"); // past the entry's attributes
  EXPECT_TRUE(Has(mode, "f1=" + role) && Has(mode, "f2=1")) << mode;
  EXPECT_NE(mode.find("f3=xbe00"), std::string::npos) << mode;
  EXPECT_NE(mode.find("f4=x02000000"), std::string::npos) << mode;
  for (const std::string& seen : p.skipped)
    EXPECT_NE(seen.rfind("3:72 ", 0), 0u) << seen;

  for (const char* stack : {"f3[0].f2=1", "f3[0].f2=2"}) {
    p.Send("3:77 f1=31 f2=13 f3=12 f4=7");
    const std::string buff = p.Next("3:70");
    EXPECT_TRUE(Has(buff, "f1=" + role) && Has(buff, "f3[0].f1=31") && Has(buff, stack) &&
                Has(buff, "f3[0].f3=" + std::to_string(Demo::kCasterBuffSeconds)))
        << buff;
  }
  p.Send("3:71 f1=31");
  EXPECT_TRUE(Has(p.Next("3:72"), "f2=31"));
  // Once: a second cancel is not answered before the next mode.
  p.Send("3:71 f1=31");
  p.Send("3:115 f1=0");
  p.skipped.clear();
  EXPECT_NE(p.Next("3:27"), "");
  for (const std::string& seen : p.skipped)
    EXPECT_NE(seen.rfind("3:72 ", 0), 0u) << seen;
  gate.Stop();
}

// The shortcut bar: a new role's (the attack, the bolt, the potion) on
// entering; a slot the client sends kept for the next entry, and the skill
// keys it sends given back (3:141) on the next entry.
TEST(DemoGateTest, TheShortcutBarIsSentOnEntryAndKeptAcrossEntries) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  std::string roleId;
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    {
      Player p(gate.Port());
      p.LogIn("ann", "s3cret");
      ASSERT_TRUE(Has(p.Next("1:1"), "f2=0"));
      p.Send("1:9");
      const std::string list = p.Next("1:10");
      const size_t at = list.find("f5[0].f1=") + 9;
      roleId = list.substr(at, list.find('\n', at) - at);
      p.Send("3:0 f2=" + roleId);
      const std::string bar = p.Next("3:136");
      EXPECT_TRUE(Has(bar, "f1=10") && Has(bar, "f2[0].f3=25") && Has(bar, "f2[1].f3=31") && Has(bar, "f2[2].f1=1") &&
                  Has(bar, "f2[2].f3=1"))
          << bar;
      if (entry == 0) {
        EXPECT_TRUE(Has(bar, "f2[5].f1=0") && Has(bar, "f2[5].f3=0")) << bar;
        p.Send("3:135 f1=1 f2=5 f3=2 f4=77");
        p.Send("3:135 f1=1 f2=12 f3=2 f4=78"); // no such slot: ignored
        // The skill keys: 26 on key 3, 25 on key 11; the later record holds.
        p.Send("3:140 f1=x" + std::string(64, '0'));
        p.Send("3:140 f1=x0000000000001a00000000000000000000000000000019000000000000000000");
        p.Send("1:9");
        p.Next("1:10");
      } else {
        EXPECT_TRUE(Has(bar, "f2[5].f1=1") && Has(bar, "f2[5].f3=2") && Has(bar, "f2[5].f4=77")) << bar;
        const std::string keys = p.Next("3:141");
        EXPECT_TRUE(Has(keys, "f1=x0000000000001a00000000000000000000000000000019000000000000000000")) << keys;
      }
    }
    // The connection gone, the role is back in the account's list.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gate.Players() != 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(gate.Players(), 0);
  }
  gate.Stop();
}

TEST(DemoGateTest, EnteringGivesTheAttributesAndWornJerkinAndTheChatAsksTheServersBoxes) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  // Level 4, job 1, 100 of 100 hit points, 10 of 10 mana, weight 0 of 100
  // (after the bag pages' own attributes).
  const std::string attributes = p.NextWith("3:27", "f2=8");
  EXPECT_TRUE(Has(attributes, "f2=8") && Has(attributes, "f3=x00000100020003000400050014001500") &&
              Has(attributes, "f4=x040000000100000064000000640000000a0000000a0000000000000064000000"))
      << attributes;
  const std::string experience = p.Next("3:28");
  EXPECT_TRUE(Has(experience, "f2=1") && Has(experience, "f3=x0000") && Has(experience, "f4=x0000000000000000"))
      << experience;
  const std::string jerkin = p.Next("3:33");
  EXPECT_TRUE(Has(jerkin, "f1.f2=3") && Has(jerkin, "f1.f5=2") && Has(jerkin, "f1.f7=1000") &&
              Has(jerkin, "f1.f8=8000"))
      << jerkin;
  EXPECT_TRUE(Has(p.Next("7:8"), "f1=\"The meadow's gate is open.\""));
  EXPECT_NE(p.Next("7:10").find("\nf3=\"Tonight"), std::string::npos);

  // The boxes asked for by GM command, as the client sends one typed
  // "@box", or by the chat line itself.
  p.Send("3:25 f1=\"box\" f2=\"\"");
  const std::string box = p.Next("3:198");
  EXPECT_TRUE(Has(box, "f1=501") && Has(box, "f3=56")) << box;
  p.Send("3:199 f1=501 f2=1");
  p.Send("2:2 f1=1 f2=\"@ask\"");
  const std::string ask = p.Next("3:196");
  EXPECT_TRUE(Has(ask, "f1=502") && Has(ask, "f3=20")) << ask;
  p.Send("3:197 f1=502 f2=\"meadow\"");
  // The answers are in the log; the two asks said nothing on the channel.
  const auto logged = [&gate](const std::string& what) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      for (const auto& l : gate.Lines())
        if (l.find(what) != std::string::npos)
          return true;
      if (std::chrono::steady_clock::now() > until)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  EXPECT_TRUE(logged("3:199 MessageBoxReq f1=501 f2=1"));
  EXPECT_TRUE(logged("3:197 InputBoxReq f1=502 f2=\"meadow\""));
  gate.Stop();
}

TEST(DemoGateTest, TheOwnInquiryGivesTheFamilyAndSpentPointsMoveIntoTheAttributes) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.LogIn("ann", "s3cret");
  ASSERT_TRUE(Has(p.Next("1:1"), "f2=0"));
  p.Send("1:9");
  const std::string list = p.Next("1:10");
  const size_t at = list.find("f5[0].f1=") + 9;
  const std::string roleId = list.substr(at, list.find('\n', at) - at);
  const size_t nameAt = list.find("f5[0].f2=") + 9;
  const std::string name = list.substr(nameAt, list.find('\n', nameAt) - nameAt);
  p.Send("3:0 f2=" + roleId);
  // The player's family in its appear; 5 free points and 10 in each of the
  // seven attributes (26 to 33).
  EXPECT_TRUE(Has(p.Next("3:11"), "f33=\"Meadow Guard\""));
  const std::string points = p.NextWith("3:27", "f3=x1a001b001c001d001e001f0020002100");
  EXPECT_TRUE(Has(points, "f4=x050000000a0000000a0000000a0000000a0000000a0000000a0000000a000000")) << points;

  // About itself: the family and its title; about another name: nothing
  // (the points' answer comes first).
  p.Send("3:119 f1=" + name);
  const std::string self = p.Next("3:121");
  EXPECT_TRUE(Has(self, "f1=" + roleId) && Has(self, "f2=" + name) && Has(self, "f5=4") &&
              Has(self, "f6=\"Meadow Guard\"") && Has(self, "f7=\"Scout\""))
      << self;
  p.Send("3:119 f1=\"Bot9\"");
  // Points within the free ones move; more than there are do not.
  p.Send("3:117 f1=2 f2=1");
  EXPECT_TRUE(Has(p.Next("3:27"), "f4=x020000000c0000000b0000000a0000000a0000000a0000000a0000000a000000"));
  p.Send("3:117 f1=3");
  p.Send("3:117 f7=2");
  const std::string second = p.Next("3:27");
  EXPECT_TRUE(Has(second, "f4=x000000000c0000000b0000000a0000000a0000000a0000000a0000000c000000")) << second;
  for (const std::string& skipped : p.skipped)
    EXPECT_EQ(skipped.rfind("3:121", 0), std::string::npos) << skipped;
  gate.Stop();
}

TEST(DemoGateTest, TitlesAreGivenOnEnteringAndOnlyOwnedOnesAreShown) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  // The recoveries (44 to 46: 12, 10, 10) against the rows' 10 and no title
  // shown (187); the given title owned.
  const std::string recoveries = p.NextWith("3:27", "f3=x2c002d002e00bb00");
  EXPECT_TRUE(Has(recoveries, "f4=x0c0000000a0000000a00000000000000")) << recoveries;
  const std::string titles = p.Next("3:128");
  EXPECT_TRUE(Has(titles, "f1=1") && Has(titles, "f2[0].f1=7")) << titles;

  // A title not owned is refused (nothing comes); an owned one and none are
  // shown as attribute 187.
  p.Send("3:127 f1=8");
  p.Send("3:127 f1=7");
  const std::string shown = p.Next("3:27");
  EXPECT_TRUE(Has(shown, "f3=xbb00") && Has(shown, "f4=x07000000")) << shown;
  p.Send("3:127 f1=0");
  EXPECT_TRUE(Has(p.Next("3:27"), "f4=x00000000"));

  // The custom variables: intimacy and honour, both 0.
  p.Send("3:206");
  const std::string vars = p.Next("3:207");
  EXPECT_NE(vars.find("696e74696d61637900000000"), std::string::npos) << vars; // "intimacy", 0
  EXPECT_NE(vars.find("6a796a6a635f726f6e6779616f00000000"), std::string::npos) << vars;
  gate.Stop();
}

TEST(DemoGateTest, TheFirstWolfCompletesAnAchievementWhoseClaimPaysOnce) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  // Asked for, both are not done; claimed before it is done: no answer.
  p.Send("3:249");
  const std::string states = p.Next("3:250");
  EXPECT_TRUE(Has(states, "f1=2") && Has(states, "f2[0].f1=3") && Has(states, "f2[0].f2=1") &&
              Has(states, "f2[1].f1=4") && Has(states, "f2[1].f2=1"))
      << states;
  p.Send("3:251 f1=3");
  for (int i = 0; i < 3; ++i)
    p.Send("3:77 f1=25 f2=13 f3=12 f4=1");
  const std::string done = p.Next("3:248");
  EXPECT_TRUE(Has(done, "f1.f1=3") && Has(done, "f1.f2=2")) << done;
  // Claimed: marked claimed, the gold, experience and the two potions.
  p.Send("3:251 f1=3");
  const std::string claimed = p.Next("3:248");
  EXPECT_TRUE(Has(claimed, "f1.f1=3") && Has(claimed, "f1.f2=3")) << claimed;
  const std::string potions = p.Next("3:33");
  EXPECT_TRUE(Has(potions, "f1.f2=1") && Has(potions, "f1.f6=2")) << potions;
  // A second claim, and one of an unknown or unfinished achievement, pay
  // nothing; the list says what stands.
  p.skipped.clear();
  p.Send("3:251 f1=3");
  p.Send("3:251 f1=4");
  p.Send("3:251 f1=999");
  p.Send("3:249");
  const std::string after = p.Next("3:250");
  EXPECT_TRUE(Has(after, "f2[0].f2=3") && Has(after, "f2[1].f2=1")) << after;
  for (const std::string& seen : p.skipped)
    EXPECT_NE(seen.rfind("3:33 ", 0), 0u) << seen;
  gate.Stop();
}

TEST(DemoGateTest, WrongPasswordsAndUnknownAccountsAreRefusedAlike) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  const struct {
    const char* account;
    const char* password;
    const char* result;
  } cases[] = {{"ann", "guess", "f2=47"}, {"bob", "s3cret", "f2=47"}, {"ann", "s3cret", "f2=0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.account) + " " + c.password);
    Player p(gate.Port());
    p.LogIn(c.account, c.password);
    EXPECT_TRUE(Has(p.Next("1:1"), c.result));
    // Without a login, no roles.
    if (std::string(c.result) != "f2=0") {
      p.Send("1:9");
      EXPECT_TRUE(Has(p.Next("1:10"), "f1=7"));
    }
  }
}

TEST(DemoGateTest, AMalformedFrameEndsItsConnectionAndTheGateGoesOn) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  const std::vector<std::vector<uint8_t>> bad = {
      {9, 0, 0, 0, 3, 0, 17, 0, 1},               // a move cut short
      {8, 0, 0, 0, 77, 0, 1, 0},                  // a module nobody speaks
      {6, 0, 0, 0, 1, 0},                         // no header
      {0xff, 0xff, 0xff, 0x7f, 3, 0, 0, 0, 0, 0}, // a length beyond any frame
  };
  for (const auto& frame : bad) {
    SCOPED_TRACE(frame.size());
    Player p(gate.Port());
    p.SendRaw(frame);
    EXPECT_TRUE(p.Ended());
  }
  Player p(gate.Port());
  p.LogIn("ann", "s3cret");
  EXPECT_TRUE(Has(p.Next("1:1"), "f2=0"));
}

TEST(DemoGateTest, KeepAlivesAreAnsweredAndCountedNotLoggedOneByOne) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  {
    Player p(gate.Port());
    p.LogIn("ann", "s3cret");
    EXPECT_TRUE(Has(p.Next("1:1"), "f2=0"));
    for (int i = 0; i < 5; ++i) {
      p.Send("3:204");
      EXPECT_EQ(p.Next("3:254"), "3:254 KeepAliveAck\n\n");
    }
    p.Send("1:9");
    p.Next("1:10");
  }
  std::string log;
  for (int waited = 0; waited < 5000 && log.find(" closed (") == std::string::npos; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    log.clear();
    for (const auto& line : gate.Lines())
      log += line + "\n";
  }
  EXPECT_EQ(log.find("KeepAlive"), std::string::npos) << log;
  EXPECT_NE(log.find("closed (5 keep-alives)"), std::string::npos) << log;
}

TEST(DemoGateTest, PlayersSeeEachOtherAndTheBotsWalk) {
  AnnAndCy world(Bots(2, 20));
  ASSERT_NO_FATAL_FAILURE(world.Enter());
  Player &ann = *world.ann, &cy = *world.cy;
  const std::string &annId = world.annId, &cyId = world.cyId;
  // Ann sees Cy come in, and Cy's chat; the bots' steps reach both.
  EXPECT_NE(ann.NextWith("3:11", "f2=\"Cy\""), "");
  cy.Send("2:2 f1=1 f2=\"hi\"");
  EXPECT_TRUE(Has(ann.Next("2:3"), "f2.f1=\"Cy\""));
  EXPECT_NE(ann.Next("3:18"), "");
  EXPECT_NE(cy.Next("3:18"), "");
  // Cy walks a cell and runs two: both steps are granted, and Ann is told a
  // walk (kind 1), then a run. Cy reads its answers, as a game does: the
  // bots' steps fill a connection nobody reads, and a gate writing to a
  // full connection waits.
  cy.Send("3:17 f1=0 f2=11 f3=12 f4=1");
  cy.Send("3:17 f1=1 f2=13 f3=13 f4=2");
  EXPECT_TRUE(Has(cy.Next("3:19"), "f1=0"));
  EXPECT_TRUE(Has(cy.Next("3:19"), "f1=0"));
  EXPECT_TRUE(Has(ann.NextWith("3:18", "f1=" + cyId), "f2=1"));
  const std::string run = ann.NextWith("3:18", "f1=" + cyId);
  EXPECT_TRUE(Has(run, "f3=13") && !Has(run, "f2=1")) << run;
}

TEST(DemoGateProgram, PrintsItsAddressFirstAndEndsOnTerm) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "demogate-program";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root);
  Os::ChildProcess gate;
  ASSERT_TRUE(gate.Start({DEMOGATE_PROGRAM, "--world", DEMO_FOLDER, "--bots", "1", "--log", (root / "log").string()},
                         (root / "out").string(), (root / "err").string()));
  std::string first;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       first.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(root / "out");
    std::stringstream out;
    out << in.rdbuf();
    first = out.str();
  }
  first = first.substr(0, first.find('\n'));
  ASSERT_EQ(first.rfind("demogate listening on 127.0.0.1:", 0), 0u) << first;
  const int port = std::stoi(first.substr(first.rfind(':') + 1));
  {
    Player p(static_cast<uint16_t>(port));
    p.Send("3:254");
  }
  // The message is logged before the end is asked for: an end arriving
  // first closes the connection with the message still unread.
  std::string log;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       log.find("recv 0 3:254") == std::string::npos && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(root / "log");
    std::stringstream read;
    read << in.rdbuf();
    log = read.str();
  }
  EXPECT_NE(log.find("recv 0 3:254"), std::string::npos) << log;
  gate.Stop(10000);
  EXPECT_EQ(gate.ExitCode(), 0);
}

} // namespace

TEST(DemoGateTest, FriendsAreKeptPerRoleBotsAnswerPrivateLinesAndLoudspeakersReachAll) {
  DemoGate::Options options;
  options.bots = 1;
  options.botStepMs = 60000;
  DemoGate gate(SmallWorld(), options);
  ASSERT_TRUE(gate.Start());
  {
    Player ann(gate.Port());
    EnterWorld(ann, "ann", "s3cret");
    // The entry's colour notice: its two colour keys and its text.
    const std::string notice = ann.Next("7:11");
    EXPECT_TRUE(Has(notice, "f1=1") && Has(notice, "f2=4") && Has(notice, "f3=\"The bell tolls at dusk.\"")) << notice;
    Player cy(gate.Port());
    EnterWorld(cy, "cy", "pw");
    ann.Send("2:13 f1=\"Nobody\"");
    EXPECT_TRUE(Has(ann.Next("2:15"), "f2=3"));
    ann.Send("2:13 f1=\"Cy\"");
    const std::string added = ann.Next("2:18");
    EXPECT_TRUE(Has(added, "f1=1") && Has(added, "f2.f2=\"Cy\"") && Has(added, "f2.f3=1")) << added;
    // The added player hears who added it.
    EXPECT_TRUE(Has(cy.Next("2:14"), "f1=\"Ann\""));
    // Its details: online, on the world's map, its job, sex and level.
    ann.Send("2:19 f1=\"Cy\"");
    const std::string details = ann.Next("2:20");
    EXPECT_TRUE(Has(details, "f1.f2=\"Cy\"") && Has(details, "f1.f13=1") && Has(details, "f1.f5=\"town\"") &&
                Has(details, "f1.f10=0"))
        << details;
    ann.Send("2:19 f1=\"Nobody\"");
    const std::string away = ann.Next("2:20");
    EXPECT_TRUE(Has(away, "f1.f2=\"Nobody\"") && Has(away, "f1.f13=0")) << away;
    // A friend moved to the blacklist (kind 3), a stranger added to it
    // (kind 1), both with group -1; a removal (kind 2) of either.
    ann.Send("2:17 f1=\"Cy\" f2=1");
    const std::string moved = ann.Next("2:18");
    EXPECT_TRUE(Has(moved, "f1=3") && Has(moved, "f2.f2=\"Cy\"") && Has(moved, "f2.f4=65535")) << moved;
    ann.Send("2:17 f1=\"Zed\" f2=1");
    const std::string blocked = ann.Next("2:18");
    EXPECT_TRUE(Has(blocked, "f1=1") && Has(blocked, "f2.f2=\"Zed\"") && Has(blocked, "f2.f4=65535")) << blocked;
    ann.Send("2:17 f1=\"Zed\" f2=0");
    const std::string removed = ann.Next("2:18");
    EXPECT_TRUE(Has(removed, "f1=2") && Has(removed, "f2.f2=\"Zed\"")) << removed;
    // Cy back among the friends.
    ann.Send("2:13 f1=\"Cy\"");
    EXPECT_TRUE(Has(ann.Next("2:18"), "f1=1"));
    ann.Send("2:13 f1=\"Bot1\"");
    EXPECT_TRUE(Has(ann.Next("2:18"), "f2.f2=\"Bot1\""));
    // A bot answers; a player hears the line itself.
    ann.Send("2:1 f1=5 f2.f1=\"Bot1\" f2.f2=\"yo\"");
    const std::string answer = ann.Next("2:1");
    EXPECT_TRUE(Has(answer, "f2.f1=\"Bot1\"") && Has(answer, "f2.f2=\"Bot1: heard \\\"yo\\\"\"")) << answer;
    ann.Send("2:1 f1=5 f2.f1=\"Cy\" f2.f2=\"hi Cy\"");
    const std::string heard = cy.Next("2:1");
    EXPECT_TRUE(Has(heard, "f1=5") && Has(heard, "f2.f1=\"Ann\"") && Has(heard, "f2.f2=\"hi Cy\"")) << heard;
    // A private line by name needs no friendship and keeps its kind; a
    // loudspeaker line reaches everyone, its speaker too.
    ann.Send("2:1 f1=6 f2.f1=\"Cy\" f2.f2=\"psst\"");
    const std::string whispered = cy.Next("2:1");
    EXPECT_TRUE(Has(whispered, "f1=6") && Has(whispered, "f2.f1=\"Ann\"") && Has(whispered, "f2.f2=\"psst\""))
        << whispered;
    ann.Send("2:62 f1=\"market at noon\"");
    for (Player* p : {&ann, &cy}) {
      const std::string loud = p->Next("2:63");
      EXPECT_TRUE(Has(loud, "f1=\"Ann\"") && Has(loud, "f2=\"market at noon\"")) << loud;
    }
  }
  // Back in the world, the role's list comes on entry.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       gate.Players() > 0 && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Player again(gate.Port());
  EnterWorld(again, "ann", "s3cret");
  const std::string list = again.Next("2:16");
  EXPECT_TRUE(Has(list, "f1.f2=2") && Has(list, "f1.f3[0].f2=\"Cy\"") && Has(list, "f1.f3[0].f3=0") &&
              Has(list, "f1.f3[1].f2=\"Bot1\"") && Has(list, "f1.f3[1].f3=1"))
      << list;
}

TEST(DemoGateTest, TheWelcomeMailIsListedOpenedPaysEachPartOnceAndGoesWhenDeleted) {
  DemoGate gate(SmallWorld(), DemoGate::Options{});
  ASSERT_TRUE(gate.Start());
  Player ann(gate.Port());
  ann.LogIn("ann", "s3cret");
  ASSERT_TRUE(Has(ann.Next("1:1"), "f2=0"));
  ann.Send("1:9");
  const std::string roles = ann.Next("1:10");
  const size_t at = roles.find("f5[0].f1=") + 9;
  ann.Send("3:0 f2=" + roles.substr(at, roles.find('\n', at) - at));
  ASSERT_TRUE(Has(ann.Next("3:1"), "f4=0"));
  ann.Send("2:52 f1=0 f2=0");
  const std::string list = ann.Next("2:53");
  // Unread, its gold and its item attached; a system mail.
  EXPECT_TRUE(Has(list, "f1=1") && Has(list, "f2[0].f5=11") && Has(list, "f2[0].f6=0")) << list;
  const size_t idAt = list.find("f2[0].f1=") + 9;
  const std::string id = list.substr(idAt, list.find_first_of(" \n", idAt) - idAt);
  ann.Send("2:54 f1=" + id);
  const std::string body = ann.Next("2:55");
  EXPECT_TRUE(Has(body, "f2.f2=100") && Has(body, "f2.f4=1") && Has(body, "f2.f5[0].f2=1")) << body;
  // The gold paid once; a second take is refused; the potion into the bag.
  ann.Send("2:56 f1=" + id + " f2=1");
  EXPECT_TRUE(Has(ann.Next("3:145"), "f2=100"));
  EXPECT_TRUE(Has(ann.Next("2:57"), "f3=0"));
  ann.Send("2:56 f1=" + id + " f2=1");
  EXPECT_TRUE(Has(ann.Next("2:57"), "f3=1"));
  ann.Send("2:56 f1=" + id + " f2=3");
  EXPECT_TRUE(Has(ann.Next("3:33"), "f1.f2=1"));
  const std::string item = ann.Next("2:57");
  EXPECT_TRUE(Has(item, "f2=3") && Has(item, "f3=0")) << item;
  ann.Send("2:58 f1=" + id);
  ann.Send("2:52 f1=0 f2=0");
  EXPECT_TRUE(Has(ann.Next("2:53"), "f1=0"));
}

// Ann leads the family "Pack"; Cy is of none.
TEST(DemoGateTest, TheFamilyAnswersItsLeaderAndItsLinesReachOnlyItsMembers) {
  AnnAndCy world(NoBots());
  ASSERT_NO_FATAL_FAILURE(world.Enter());
  Player &ann = *world.ann, &cy = *world.cy;
  const std::string& annId = world.annId;
  ann.Send("2:26 f1=183");
  const std::string header = ann.Next("2:49");
  EXPECT_TRUE(Has(header, "f1=9") && Has(header, "f2=\"Pack\"") && Has(header, "f5=1")) << header;
  // The notice and the log are byte blocks of their length.
  auto textBlock = [](const std::string& text) {
    std::string out = "f1=" + std::to_string(text.size()) + "\nf2=x";
    for (unsigned char c : text) {
      static const char* const kDigits = "0123456789abcdef";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
    return out;
  };
  const std::string notice = ann.Next("2:27");
  EXPECT_TRUE(Has(notice, textBlock("Hunt at dawn"))) << notice;
  const std::string log = ann.Next("2:28");
  EXPECT_TRUE(Has(log, textBlock("Ann founded the family."))) << log;
  const std::string titles = ann.Next("2:29");
  EXPECT_TRUE(Has(titles, "f1=4") && Has(titles, "f2[1].f1=1") && Has(titles, "f2[1].f2=\"Alpha\"")) << titles;
  EXPECT_TRUE(Has(ann.Next("2:31"), "f3=0"));
  EXPECT_TRUE(Has(ann.Next("2:32"), "f3=0"));
  cy.Send("2:26 f1=183");
  EXPECT_TRUE(Has(cy.Next("2:49"), "f1=0"));
  // The family line reaches Ann only; Cy's next line is the one said
  // nearby after it.
  ann.Send("2:2 f1=3 f2=\"to the pack\"");
  const std::string heard = ann.Next("2:3");
  EXPECT_TRUE(Has(heard, "f1=3") && Has(heard, "f2.f2=\"to the pack\"")) << heard;
  ann.Send("2:2 f1=1 f2=\"to all\"");
  EXPECT_TRUE(Has(cy.Next("2:3"), "f2.f2=\"to all\""));

  // The titles again, then member pages: the leader under title 1, by a
  // search, online only; none under another title or for another's search.
  ann.Send("2:26 f1=4");
  EXPECT_TRUE(Has(ann.Next("2:29"), "f2[3].f1=3"));
  struct Ask {
    const char* request;
    std::vector<std::string> answer;
  } asks[] = {
      {"2:26 f1=8 f2=0 f3=24 f4=1 f5=\"\"", {"f1=1", "f3=1", "f4[0].f2=\"Ann\"", "f4[0].f6=1", "f4[0].f12=1"}},
      {"2:26 f1=512 f2=0 f3=24 f4=1 f5=\"\"", {"f1=1", "f3=1", "f4[0].f2=\"Ann\""}},
      {"2:26 f1=8 f2=0 f3=24 f4=0 f5=\"\"", {"f1=0", "f3=0"}},
      {"2:26 f1=8 f2=0 f3=24 f4=0 f5=\"nn\"", {"f1=0", "f3=1", "f4[0].f2=\"Ann\""}},
      {"2:26 f1=8 f2=0 f3=24 f4=0 f5=\"Zed\"", {"f1=0", "f3=0"}},
      // A start past the members: an empty page of the same total.
      {"2:26 f1=8 f2=48 f3=24 f4=1 f5=\"\"", {"f1=1", "f3=0"}},
  };
  for (const Ask& a : asks) {
    SCOPED_TRACE(a.request);
    ann.Send(a.request);
    const std::string page = ann.Next("2:30");
    for (const std::string& field : a.answer)
      EXPECT_TRUE(Has(page, field)) << page;
  }
  // The leader is not removed from its own family; of no family, no page.
  ann.Send("2:37 f1=" + annId);
  ann.Send("2:26 f1=8 f2=0 f3=24 f4=1 f5=\"\"");
  EXPECT_TRUE(Has(ann.Next("2:30"), "f3=1"));
  cy.Send("2:26 f1=8 f2=0 f3=24 f4=1 f5=\"\"");
  EXPECT_TRUE(Has(cy.Next("2:30"), "f1=0"));
}

// Cy, of no family, finds "Pack" in the family list and applies; Ann, its
// leader, hears of it, lists the applicants and accepts Cy, who becomes a
// member; Ann's notice then reaches both.
TEST(DemoGateTest, AnApplicantTheLeaderAcceptsJoinsTheFamily) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player ann(gate.Port());
  EnterWorld(ann, "ann", "s3cret");
  Player cy(gate.Port());
  std::string cyId;
  EnterWorld(cy, "cy", "pw", &cyId);
  cy.Send("2:26 f1=256 f2=0 f3=14");
  const std::string list = cy.Next("2:47");
  EXPECT_TRUE(Has(list, "f1=1") && Has(list, "f3=1") && Has(list, "f4[0].f1=9") && Has(list, "f4[0].f2=\"Pack\"") &&
              Has(list, "f4[0].f3=\"Ann\"") && Has(list, "f4[0].f6=0"))
      << list;
  // A leader's own application and one to a family that does not exist
  // are refused; Cy's reaches Ann.
  ann.Send("2:21 f1=9");
  cy.Send("2:21 f1=77");
  cy.Send("2:21 f1=9");
  EXPECT_TRUE(Has(ann.Next("2:48"), "f1=8"));
  ann.Send("2:26 f1=64 f2=0 f3=14");
  const std::string applicants = ann.Next("2:33");
  EXPECT_TRUE(Has(applicants, "f1=1") && Has(applicants, "f3=1") && Has(applicants, "f4[0].f1=" + cyId) &&
              Has(applicants, "f4[0].f2=\"Cy\""))
      << applicants;
  // Only the leader answers; Cy becomes a member of title 0.
  cy.Send("2:22 f1=" + cyId + " f2=1");
  ann.Send("2:22 f1=" + cyId + " f2=1");
  const std::string header = cy.Next("2:49");
  EXPECT_TRUE(Has(header, "f1=9") && Has(header, "f3=2") && Has(header, "f5=0")) << header;
  EXPECT_TRUE(Has(cy.Next("2:48"), "f1=1"));
  EXPECT_TRUE(Has(ann.Next("2:48"), "f1=1"));
  EXPECT_TRUE(Has(ann.Next("2:48"), "f1=8"));
  ann.Send("2:26 f1=64 f2=0 f3=14");
  EXPECT_TRUE(Has(ann.Next("2:33"), "f1=0"));
  ann.Send("2:44 f1=5 f2=x4e65772100");
  EXPECT_TRUE(Has(cy.Next("2:27"), "f1=4\nf2=x4e657721"));
  EXPECT_TRUE(Has(ann.Next("2:27"), "f1=4\nf2=x4e657721"));
  // The notice stays the family's.
  cy.Send("2:26 f1=183");
  EXPECT_TRUE(Has(cy.Next("2:49"), "f3=2"));
  EXPECT_TRUE(Has(cy.Next("2:27"), "f1=4\nf2=x4e657721"));
  // Cy under the ordinary members' title; removed by the leader, the
  // members hear of it and the page is empty.
  ann.Send("2:26 f1=8 f2=0 f3=24 f4=0 f5=\"\"");
  const std::string members = ann.Next("2:30");
  EXPECT_TRUE(Has(members, "f1=1") && Has(members, "f4[0].f1=" + cyId) && Has(members, "f4[0].f2=\"Cy\"") &&
              Has(members, "f4[0].f6=0"))
      << members;
  ann.Send("2:37 f1=" + cyId);
  EXPECT_TRUE(Has(ann.Next("2:48"), "f1=1"));
  ann.Send("2:26 f1=8 f2=0 f3=24 f4=0 f5=\"\"");
  EXPECT_TRUE(Has(ann.Next("2:30"), "f3=0"));
}

TEST(DemoGateTest, AnInvitedBotJoinsTheTeamAndTheTeamRecordAnswers) {
  DemoGate::Options options;
  options.bots = 2;
  options.botStepMs = 60000;
  DemoGate gate(SmallWorld(), options);
  ASSERT_TRUE(gate.Start());
  Player ann(gate.Port());
  ann.EnterFirstRole("ann", "s3cret");
  ASSERT_TRUE(Has(ann.Next("3:1"), "f4=0"));
  // Nobody in the world: no answer, a log line.
  ann.Send("2:5 f1=\"Nobody\"");
  ann.Send("2:5 f1=\"Bot1\"");
  const std::string first = ann.Next("2:12");
  EXPECT_TRUE(Has(first, "f1.f3=\"Ann\"") && Has(first, "f1.f5=2") && Has(first, "f1.f6[0].f2=\"Ann\"") &&
              Has(first, "f1.f6[1].f2=\"Bot1\""))
      << first;
  // A second bot joins the same team; inviting the first again adds no one.
  ann.Send("2:5 f1=\"Bot2\"");
  const std::string second = ann.Next("2:12");
  EXPECT_TRUE(Has(second, "f1.f5=3") && Has(second, "f1.f6[2].f2=\"Bot2\"")) << second;
  ann.Send("2:5 f1=\"Bot1\"");
  EXPECT_TRUE(Has(ann.Next("2:12"), "f1.f5=3"));
  const std::vector<std::string> lines = gate.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "team invitation of \"Nobody\" not answered"), lines.end());
}

TEST(DemoGateTest, PlayersAreAskedIntoATeamAndLeaveOrAreRemovedByItsLeader) {
  AnnAndCy world(Bots(1, 60000));
  DemoGate& gate = world.gate;
  ASSERT_NO_FATAL_FAILURE(world.Enter());
  Player &ann = *world.ann, &cy = *world.cy;
  const std::string &annId = world.annId, &cyId = world.cyId;

  // The switch comes back as attribute 191 (0xbf).
  ann.Send("3:114 f1=1 f2=1");
  const std::string on = ann.NextWith("3:27", "f3=xbf00"); // past the entry's attributes
  EXPECT_TRUE(Has(on, "f1=" + annId) && Has(on, "f3=xbf00") && Has(on, "f4=x01000000")) << on;

  // An answer without an invitation joins nothing; an invitation asks the
  // player, whose acceptance forms the team, told to both.
  cy.Send("2:7 f1=\"Ann\" f2=1");
  ann.Send("2:5 f1=\"Cy\"");
  EXPECT_TRUE(Has(cy.Next("2:6"), "f1=\"Ann\""));
  cy.Send("2:7 f1=\"Ann\" f2=1");
  for (Player* p : {&ann, &cy}) {
    const std::string record = p->Next("2:12");
    EXPECT_TRUE(Has(record, "f1.f2=" + annId) && Has(record, "f1.f5=2") && Has(record, "f1.f6[1].f2=\"Cy\"")) << record;
  }
  // The same invitation answered twice joins once; a bot grows the team.
  cy.Send("2:7 f1=\"Ann\" f2=1");
  ann.Send("2:5 f1=\"Bot1\"");
  for (Player* p : {&ann, &cy})
    EXPECT_TRUE(Has(p->Next("2:12"), "f1.f5=3"));

  // Only the leader removes: Cy's removal of the bot is refused; Ann's
  // removal of Cy tells both and leaves Ann and the bot.
  cy.Send("2:8 f1=\"Bot1\"");
  ann.Send("2:8 f1=\"Cy\"");
  for (Player* p : {&ann, &cy})
    EXPECT_TRUE(Has(p->Next("2:10"), "f1=" + cyId));
  EXPECT_TRUE(Has(ann.Next("2:12"), "f1.f5=2"));

  // Asked again and joined, Cy leaves: the team of Ann and the bot stays.
  ann.Send("2:5 f1=\"Cy\"");
  cy.Next("2:6");
  cy.Send("2:7 f1=\"Ann\" f2=1");
  EXPECT_TRUE(Has(cy.Next("2:12"), "f1.f5=3"));
  EXPECT_TRUE(Has(ann.Next("2:12"), "f1.f5=3"));
  cy.Send("2:9");
  EXPECT_TRUE(Has(cy.Next("2:10"), "f1=" + cyId));
  EXPECT_TRUE(Has(ann.Next("2:10"), "f1=" + cyId));
  EXPECT_TRUE(Has(ann.Next("2:12"), "f1.f5=2"));
  // The leader leaving ends the team.
  ann.Send("2:9");
  EXPECT_TRUE(Has(ann.Next("2:10"), "f1=" + annId));
  const std::vector<std::string> lines = gate.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "team answer to \"Ann\" without an invitation"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "team removal of \"Bot1\" refused"), lines.end());
}

namespace {

TEST(DemoGateTest, SecondPasswordFormsAreAnsweredByTheRolesDigest) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  // No password yet: "_lock_pwd" empty, "set_lock_pwd" 1 (not locked).
  const std::string appear = p.Next("3:11");
  EXPECT_TRUE(Has(appear, "f37.f2=x01000c0000007365745f6c6f636b5f707764010000000100090000005f6c6f636b5f70776400000000"))
      << appear;
  p.Send("2:2 f1=1 f2=\"@safe\"");
  EXPECT_TRUE(Has(p.Next("3:30"), "f1=\"\\xd5\\xca\\xba\\xc5\\xb0\\xb2\\xc8\\xab\""));       // "帐号安全"
  const std::string set = "\\xc9\\xe8\\xd6\\xc3\\xc3\\xdc\\xc2\\xeb";                        // "设置密码"
  const std::string unlock = "\\xbd\\xe2\\xcb\\xf8";                                         // "解锁"
  const std::string change = "\\xd0\\xde\\xb8\\xc4\\xc3\\xdc\\xc2\\xeb";                     // "修改密码"
  const std::string remove = "\\xc8\\xa1\\xcf\\xfb\\xc3\\xdc\\xc2\\xeb\\xb1\\xa3\\xbb\\xa4"; // "取消密码保护"
  const std::string wrong = "\\xb6\\xfe\\xbc\\xb6\\xc3\\xdc\\xc2\\xeb\\xb4\\xed\\xce\\xf3";  // "二级密码错误"
  struct Case {
    std::string form;
    std::vector<std::string> digests;
    bool accepted;
  } cases[] = {
      {unlock, {"aa"}, false}, // nothing set yet
      {set, {"aa"}, true},     {set, {"bb"}, false},          {unlock, {"bb"}, false},
      {unlock, {"aa"}, true},  {change, {"bb", "cc"}, false}, {change, {"aa", "cc"}, true},
      {remove, {"aa"}, false}, {remove, {"cc"}, true},        {unlock, {"cc"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form + " " + c.digests[0]);
    std::string text = "3:31 f1=\"" + c.form + "\" f2=\"main\" f3=" + std::to_string(c.digests.size());
    for (size_t i = 0; i < c.digests.size(); ++i)
      text += " f4[" + std::to_string(i) + "].f1=9 f4[" + std::to_string(i) + "].f2=\"" + c.digests[i] + "\"";
    p.Send(text);
    const std::string answer = p.Next("3:242");
    EXPECT_TRUE(Has(answer, "f1=\"" + c.form + "\"")) << answer;
    EXPECT_TRUE(Has(answer, c.accepted ? "f2=\"\"" : "f2=\"" + wrong + "\"")) << answer;
  }
  gate.Stop();
}

} // namespace

TEST(DemoGateTest, TheEldersStorageKeepsItemsAndSilverAndSplitsStacks) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  // The storage's 40 cells and the advanced storage's 20 beside the bag's
  // two pages; the currencies (100 each) and the stored silver (0).
  const std::string cells = p.NextWith("3:27", "f2=4");
  EXPECT_TRUE(Has(cells, "f3=x4a004b004f005000") && Has(cells, "f4=x28000000280000002800000014000000")) << cells;
  const std::string money = p.NextWith("3:28", "f2=5");
  EXPECT_TRUE(Has(money, "f3=x01000200040005000600") &&
              Has(money, "f4=x64000000000000006400000000000000640000000000000064000000000000000000000000000000"))
      << money;
  const std::string npc = p.Next("3:14");
  const std::string npcId = npc.substr(npc.find("f1=") + 3, npc.find('\n', npc.find("f1=")) - npc.find("f1=") - 3);

  // The talk offers the storage; its command opens the storage form.
  p.Send("3:132 f1=" + npcId);
  const std::string talk = p.Next("3:134");
  std::string text;
  const std::string hex = talk.substr(talk.find("f5=x") + 4);
  for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
    text += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  EXPECT_NE(text.find(" <@Storage#1 *03*Storage>"), std::string::npos) << text;
  p.Send("3:133 f1=" + npcId + " f2=\"Storage#1\"");
  EXPECT_TRUE(Has(p.Next("3:30"), "f1=\"\\xb2\\xd6\\xbf\\xe2\"")); // "仓库"

  // Three potions bought into the bag; the empty storage sends nothing:
  // the next 3:33 is the stored stack's.
  p.Send("3:84 f1=4 f2=0 f3=3");
  const std::string bought = p.Next("3:33");
  const size_t idAt = bought.find("f1.f1=") + 6;
  const std::string potion = bought.substr(idAt, bought.find_first_of(" \n", idAt) - idAt);
  p.Send("3:62 f1=222 f2=262");
  p.Send("3:36 f1=" + potion + " f2=225");
  EXPECT_TRUE(Has(p.Next("3:38"), "f3=225"));
  p.Send("3:62 f1=222 f2=262");
  const std::string stored = p.Next("3:33");
  EXPECT_TRUE(Has(stored, "f1.f1=" + potion) && Has(stored, "f1.f5=225") && Has(stored, "f1.f6=3")) << stored;
  // The advanced storage's request finds none of it.
  p.Send("3:62 f1=262 f2=406");

  // A split that would leave nothing is refused; one piece off goes to the
  // storage's first free site.
  p.Send("3:37 f1=" + potion + " f2=3 f3=225");
  p.Send("3:37 f1=" + potion + " f2=1 f3=225");
  const std::string left = p.Next("3:38");
  EXPECT_TRUE(Has(left, "f1=" + potion) && Has(left, "f2=1") && Has(left, "f3=2")) << left;
  const std::string part = p.Next("3:33");
  EXPECT_TRUE(Has(part, "f1.f5=222") && Has(part, "f1.f6=1") && !Has(part, "f1.f1=" + potion)) << part;
  // Back into the bag's first cell.
  p.Send("3:36 f1=" + potion + " f2=22");
  EXPECT_TRUE(Has(p.Next("3:38"), "f3=22"));

  // Silver: 30 stored of the 70 left; taking 31 is refused, 30 comes back.
  p.Send("3:142 f1=30");
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=-30"));
  const std::string storedSilver = p.Next("3:145");
  EXPECT_TRUE(Has(storedSilver, "f1=6") && Has(storedSilver, "f2=30")) << storedSilver;
  EXPECT_TRUE(
      Has(p.Next("3:28"), "f4=x64000000000000006400000000000000280000000000000064000000000000001e00000000000000"));
  p.Send("3:143 f1=31");
  p.Send("3:143 f1=30");
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=30"));
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=-30"));
  EXPECT_TRUE(
      Has(p.Next("3:28"), "f4=x64000000000000006400000000000000460000000000000064000000000000000000000000000000"));
  gate.Stop();
}

// A number as a block of the text form carries it: `width` little-endian
// bytes.
std::string StallBlock(const std::vector<uint64_t>& values, int width) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out = "x";
  for (const uint64_t v : values)
    for (int b = 0; b < width; ++b) {
      const unsigned byte = unsigned(v >> (8 * b)) & 0xFF;
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  return out;
}

TEST(DemoGateTest, APlayerSellsFromAStallToAnother) {
  AnnAndCy world(NoBots());
  DemoGate& gate = world.gate;
  ASSERT_NO_FATAL_FAILURE(world.Enter());
  Player &ann = *world.ann, &cy = *world.cy;
  const std::string &annId = world.annId, &cyId = world.cyId;
  ann.Send("3:17 f1=0 f2=10 f3=13 f4=1");
  ASSERT_TRUE(Has(ann.Next("3:19"), "f1=0"));
  ann.Send("3:45");
  const std::string picked = ann.Next("3:33");
  const size_t idAt = picked.find("f1.f1=") + 6;
  const std::string sword = picked.substr(idAt, picked.find_first_of(" \n", idAt) - idAt);
  const uint64_t swordId = std::stoull(sword);

  // Set up, then opened with the sword at 5 gold (an item Ann lacks and
  // the sword listed twice are left out): every player hears its name.
  ann.Send("3:103");
  EXPECT_TRUE(Has(ann.Next("3:104"), "f1=" + annId));
  ann.Send("3:105 f1=\"Ann's\" f2=3 f3=" + StallBlock({swordId, 777, swordId}, 8) + " f4=" + StallBlock({0, 0, 1}, 1) +
           " f5=" + StallBlock({5, 9, 6}, 8));
  for (Player* p : {&ann, &cy}) {
    const std::string open = p->Next("3:106");
    EXPECT_TRUE(Has(open, "f1=" + annId) && Has(open, "f2=\"Ann's\"")) << open;
  }
  // Cy asks for the stall: its one goods with its price and record.
  cy.Send("3:108 f1=" + annId);
  const std::string goods = cy.Next("3:109");
  EXPECT_TRUE(Has(goods, "f3=1") && Has(goods, "f4=" + StallBlock({5}, 8)) && Has(goods, "f5=x00") &&
              Has(goods, "f6[0].f1=" + sword) && Has(goods, "f6[0].f3=\"Sword\""))
      << goods;
  // More than there is, or an item not on the stall, buys nothing; one
  // sword moves with its price.
  cy.Send("3:110 f1=" + annId + " f2=" + sword + " f3=2");
  cy.Send("3:110 f1=" + annId + " f2=777 f3=1");
  cy.Send("3:110 f1=" + annId + " f2=" + sword + " f3=1");
  const std::string got = cy.Next("3:33");
  EXPECT_TRUE(Has(got, "f1.f1=" + sword) && Has(got, "f1.f4=" + cyId)) << got;
  EXPECT_TRUE(Has(ann.Next("3:35"), "f1=" + sword));
  EXPECT_TRUE(Has(cy.Next("3:145"), "f2=-5"));
  EXPECT_TRUE(Has(ann.Next("3:145"), "f2=5"));
  for (Player* p : {&ann, &cy}) {
    const std::string sold = p->Next("3:111");
    EXPECT_TRUE(Has(sold, "f1=" + cyId) && Has(sold, "f2=" + annId) && Has(sold, "f3=" + sword) && Has(sold, "f5=1"))
        << sold;
  }
  // Sold out: the stall lists nothing; ended, every player hears it.
  cy.Send("3:108 f1=" + annId);
  EXPECT_TRUE(Has(cy.Next("3:109"), "f3=0"));
  ann.Send("3:112");
  EXPECT_TRUE(Has(cy.Next("3:113"), "f1=" + annId));
  EXPECT_TRUE(Has(ann.Next("3:113"), "f1=" + annId));
  gate.Stop();
}

TEST(DemoGateTest, TheMallListsItsTabsAndHotGoodsAndSellsForYuanbao) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  p.NextWith("3:28", "f2=5"); // 100 yuanbao granted on entering

  p.Send("3:160 f1=0");
  const std::string tab = p.Next("3:161");
  EXPECT_TRUE(Has(tab, "f2=2") && Has(tab, "f3[0].f1=71") && Has(tab, "f3[0].f6=40") && Has(tab, "f3[0].f7=30") &&
              Has(tab, "f3[1].f1=72") && !Has(tab, "f3[2]"))
      << tab;
  p.Send("3:164");
  const std::string hot = p.Next("3:165");
  EXPECT_TRUE(Has(hot, "f1=1") && Has(hot, "f2[0].f1=72")) << hot;
  p.Send("3:162 f1=71");
  const std::string detail = p.Next("3:163");
  EXPECT_TRUE(Has(detail, "f1.f1=71") && Has(detail, "f1.f2=1")) << detail;

  // Two potions for 60 of the 100 yuanbao: one cell each; then 90 more is
  // refused, nothing taken.
  p.Send("3:159 f1=71 f2=2");
  const std::string paid = p.NextWith("3:28", "f2=5");
  EXPECT_TRUE(Has(paid, "f4=x28000000000000006400000000000000640000000000000064000000000000000000000000000000"))
      << paid;
  EXPECT_TRUE(Has(p.Next("3:33"), "f1.f2=1"));
  EXPECT_TRUE(Has(p.Next("3:33"), "f1.f2=1"));
  p.Send("3:159 f1=72 f2=1");
  const std::string refused = p.Next("3:130");
  EXPECT_TRUE(Has(refused, "f1=1")) << refused;
  gate.Stop();
}

TEST(DemoGateTest, TwoPlayersTradeItemsAndGoldOrCancel) {
  AnnAndCy world(NoBots());
  DemoGate& gate = world.gate;
  ASSERT_NO_FATAL_FAILURE(world.Enter());
  Player &ann = *world.ann, &cy = *world.cy;
  const std::string &annId = world.annId, &cyId = world.cyId;
  // Ann picks the sword up (at 10, 13, a cell below the spawn).
  ann.Send("3:17 f1=0 f2=10 f3=13 f4=1");
  ASSERT_TRUE(Has(ann.Next("3:19"), "f1=0"));
  ann.Send("3:45");
  const std::string picked = ann.Next("3:33");
  const size_t idAt = picked.find("f1.f1=") + 6;
  const std::string sword = picked.substr(idAt, picked.find_first_of(" \n", idAt) - idAt);

  // Asked and answered: both windows open, Ann first.
  ann.Send("3:89 f1=" + cyId);
  const std::string asked = cy.Next("3:90");
  EXPECT_TRUE(Has(asked, "f1=" + annId) && Has(asked, "f2=\"Ann\"")) << asked;
  cy.Send("3:91 f1=" + annId + " f2=1");
  for (Player* p : {&ann, &cy}) {
    const std::string open = p->Next("3:92");
    EXPECT_TRUE(Has(open, "f1=" + annId) && Has(open, "f2=" + cyId) && Has(open, "f4=\"Cy\"")) << open;
  }
  // An item Ann does not have is not offered; the sword is, its record to
  // Cy only. Cy offers 5 gold; 5000 is more than Cy has.
  ann.Send("3:93 f1=0 f2=12345");
  ann.Send("3:93 f1=0 f2=" + sword);
  const std::string own = ann.Next("3:94");
  EXPECT_TRUE(Has(own, "f3=" + sword) && Has(own, "f4=0")) << own;
  const std::string theirs = cy.Next("3:94");
  EXPECT_TRUE(Has(theirs, "f1=" + annId) && Has(theirs, "f4=1") && Has(theirs, "f5[0].f1=" + sword) &&
              Has(theirs, "f5[0].f3=\"Sword\""))
      << theirs;
  cy.Send("3:95 f1=5000");
  cy.Send("3:95 f1=5");
  EXPECT_TRUE(Has(ann.Next("3:96"), "f2=5"));
  // Confirming before both are locked does nothing; an unlock takes back a
  // confirmation.
  ann.Send("3:99");
  ann.Send("3:97 f1=1");
  cy.Send("3:97 f1=1");
  // Each player's connection is read on its own: Cy's lock may come first.
  EXPECT_NE(ann.NextWith("3:98", "f1=" + cyId), "");
  ann.Send("3:99");
  EXPECT_TRUE(Has(cy.Next("3:100"), "f1=" + annId));
  ann.Send("3:97 f1=0");
  ann.Send("3:97 f1=1");
  // Cy confirms once Ann is locked again.
  EXPECT_NE(cy.NextWith("3:98", "f2=1"), "");
  cy.Send("3:99");
  EXPECT_TRUE(Has(ann.NextWith("3:100", "f1=" + cyId), "f2=1"));
  ann.Send("3:99");
  // Both confirmed: the sword to Cy, the gold to Ann, and the end for both.
  EXPECT_TRUE(Has(ann.Next("3:35"), "f1=" + sword));
  const std::string got = cy.Next("3:33");
  EXPECT_TRUE(Has(got, "f1.f1=" + sword) && Has(got, "f1.f4=" + cyId)) << got;
  EXPECT_TRUE(Has(ann.Next("3:145"), "f2=5"));
  EXPECT_TRUE(Has(cy.Next("3:145"), "f2=-5"));
  EXPECT_NE(ann.Next("3:102"), "");
  EXPECT_NE(cy.Next("3:102"), "");

  // A second trade, cancelled by Cy: ended for both.
  cy.Send("3:89 f1=" + annId);
  EXPECT_NE(ann.Next("3:90"), "");
  ann.Send("3:91 f1=" + cyId + " f2=1");
  EXPECT_NE(ann.Next("3:92"), "");
  cy.Send("3:101");
  EXPECT_NE(ann.Next("3:102"), "");
  EXPECT_NE(cy.NextWith("3:102", "f1=" + cyId), "");
  gate.Stop();
}

namespace {

// The small world with refine pearls on the elder's shelf, and the gold to
// buy a sword.
DemoGateWorld RefineWorld() {
  DemoGateWorld w = SmallWorld();
  w.refinePearls.insert(3);
  w.itemNames[3] = "Pearl";
  w.npcs.front().goods.push_back({3, 20});
  w.startGold = 10000;
  return w;
}

std::string RefineRequest(const std::string& sword, const std::string& pearls, const std::string& type) {
  std::string text = "3:31 f1=\"\\xbe\\xab\\xc1\\xb6\\xb1\\xed\\xb5\\xa5\" f2=\"main\" f3=3"; // "精炼表单"
  const std::string values[] = {sword, pearls, type};
  for (size_t i = 0; i < std::size(values); ++i)
    text += " f4[" + std::to_string(i) + "].f1=9 f4[" + std::to_string(i) + "].f2=\"" + values[i] + "\"";
  return text;
}

} // namespace

TEST(DemoGateTest, TheElderRefinesForPearlsAndGold) {
  DemoGate gate(RefineWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  p.EnterFirstRole("ann", "s3cret");
  const std::string npc = p.Next("3:14");
  const std::string npcId = npc.substr(npc.find("f1=") + 3, npc.find('\n', npc.find("f1=")) - npc.find("f1=") - 3);

  // The talk offers refining; its command opens the refine form.
  p.Send("3:132 f1=" + npcId);
  const std::string talk = p.Next("3:134");
  std::string text;
  const std::string hex = talk.substr(talk.find("f5=x") + 4);
  for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
    text += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  EXPECT_NE(text.find(" <@Refine#1 *04*Refine>"), std::string::npos) << text;
  p.Send("3:133 f1=" + npcId + " f2=\"Refine#1\"");
  EXPECT_TRUE(Has(p.Next("3:30"), "f1=\"\\xbe\\xab\\xc1\\xb6\\xb1\\xed\\xb5\\xa5\"")); // "精炼表单"

  // A sword (bag site 22) and two pearls (23) bought.
  const auto bought = [&](const std::string& goods, const std::string& count) {
    p.Send("3:84 f1=4 f2=" + goods + " f3=" + count);
    const std::string added = p.Next("3:33");
    const size_t at = added.find("f1.f1=") + 6;
    return added.substr(at, added.find_first_of(" \n", at) - at);
  };
  const std::string sword = bought("1", "1");
  const std::string pearls = bought("2", "2");

  // Requests the gate refuses change nothing: the pearls as the equipment,
  // the sword as the pearls, an attribute no rule knows, a site not a
  // number. The first sound one takes 10 gold and a pearl and raises the
  // sword to level 1 with the attribute in its equipment data.
  for (const auto& [e, q, type] : {std::tuple{"23", "22", "1"}, std::tuple{"22", "22", "1"},
                                   std::tuple{"22", "23", "9"}, std::tuple{"22x", "23", "1"}})
    p.Send(RefineRequest(e, q, type));
  p.Send(RefineRequest("22", "23", "2"));
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=-10"));
  const std::string left = p.Next("3:38");
  EXPECT_TRUE(Has(left, "f1=" + pearls) && Has(left, "f3=1")) << left;
  // The equipment data as the gate sends it: the level at 58, the
  // attribute at 60.
  const auto equipData = [](char level, char attribute) {
    std::string data(62, '\0');
    data[58] = level;
    data[60] = attribute;
    std::string out = "x";
    for (unsigned char c : data) {
      out += "0123456789abcdef"[c >> 4];
      out += "0123456789abcdef"[c & 15];
    }
    return out;
  };
  const std::string first = p.Next("3:39");
  EXPECT_TRUE(Has(first, "f1.f1=" + sword) && Has(first, "f1.f12=62") && Has(first, "f1.f13=" + equipData(1, 2)))
      << first;

  // The second level costs 20 gold and the last pearl; with none left the
  // third changes nothing, so the next update is the one the pearl bought
  // after it pays for.
  p.Send(RefineRequest("22", "23", "1"));
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=-20"));
  EXPECT_TRUE(Has(p.Next("3:35"), "f1=" + pearls));
  EXPECT_TRUE(Has(p.Next("3:39"), "f1.f1=" + sword));
  p.Send(RefineRequest("22", "23", "1"));
  bought("2", "1");
  p.Send(RefineRequest("22", "23", "1"));
  EXPECT_TRUE(Has(p.Next("3:145"), "f2=-30"));
  const std::string third = p.Next("3:39");
  EXPECT_TRUE(Has(third, "f1.f13=" + equipData(3, 1))) << third;
  gate.Stop();
}

TEST(DemoGateTest, AnotherPlayersInquiryCarriesWhatHeWears) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  std::string annId, cyId;
  Player ann(gate.Port());
  EnterWorld(ann, "ann", "s3cret", &annId);
  const std::string given = ann.Next("3:33");
  const size_t jerkinAt = given.find("f1.f1=") + 6;
  const std::string jerkin = given.substr(jerkinAt, given.find_first_of(" \n", jerkinAt) - jerkinAt);
  Player cy(gate.Port());
  EnterWorld(cy, "cy", "pw", &cyId);
  // Ann picks the sword up and wears it at site 1.
  ann.Send("3:17 f1=0 f2=10 f3=13 f4=1");
  ASSERT_TRUE(Has(ann.Next("3:19"), "f1=0"));
  ann.Send("3:45");
  const std::string picked = ann.Next("3:33");
  const size_t swordAt = picked.find("f1.f1=") + 6;
  const std::string sword = picked.substr(swordAt, picked.find_first_of(" \n", swordAt) - swordAt);
  ann.Send("3:36 f1=" + sword + " f2=1");
  ASSERT_TRUE(Has(ann.Next("3:38"), "f3=1"));

  // Cy asks about Ann: her header and both worn items, the site 1 first.
  cy.Send("3:119 f1=\"Ann\"");
  const std::string seen = cy.Next("3:121");
  EXPECT_TRUE(Has(seen, "f1=" + annId) && Has(seen, "f2=\"Ann\"") && Has(seen, "f5=4") &&
              Has(seen, "f6=\"Meadow Guard\"") && Has(seen, "f7=\"Scout\"") && Has(seen, "f9=2"))
      << seen;
  EXPECT_TRUE(Has(seen, "f10[0].f1=" + sword) && Has(seen, "f10[0].f3=\"Sword\"") && Has(seen, "f10[0].f5=1") &&
              Has(seen, "f10[0].f4=" + annId))
      << seen;
  EXPECT_TRUE(Has(seen, "f10[1].f1=" + jerkin) && Has(seen, "f10[1].f2=3") && Has(seen, "f10[1].f5=2") &&
              Has(seen, "f10[1].f7=1000") && Has(seen, "f10[1].f8=8000"))
      << seen;
  // The sword back in the bag: only the jerkin is worn. A name nobody has
  // is not answered (the next answer is the one after it).
  ann.Send("3:36 f1=" + sword + " f2=22");
  ASSERT_TRUE(Has(ann.Next("3:38"), "f3=22"));
  cy.Send("3:119 f1=\"Nobody\"");
  cy.Send("3:119 f1=\"Ann\"");
  const std::string again = cy.Next("3:121");
  EXPECT_TRUE(Has(again, "f9=1") && Has(again, "f10[0].f1=" + jerkin) && again.find(sword) == std::string::npos)
      << again;
  for (const std::string& skipped : cy.skipped)
    EXPECT_EQ(skipped.rfind("3:121", 0), std::string::npos) << skipped;
  gate.Stop();
}

TEST(DemoGateTest, TheRankingListsThePlayersAndAProposalIsAskedByGmCommand) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  ASSERT_FALSE(p.EnterFirstRole("ann", "s3cret").empty());
  p.Send("2:50 f1=2");
  const std::string list = p.Next("2:51");
  EXPECT_TRUE(Has(list, "f1=2") && Has(list, "f2=60") && Has(list, "f3=1") && Has(list, "f4[0].f1=\"Ann\"")) << list;
  p.Send("3:25 f1=\"marry\" f2=\"Guest\"");
  const std::string form = p.Next("3:30");
  EXPECT_TRUE(Has(form, "f2=5") && Has(form, "f3=x4775657374")) << form;
  gate.Stop();
}

TEST(DemoGateTest, TheDaysCampaignsAndTheirDetailsAreAnsweredAndAJoinLogged) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  EnterWorld(p, "ann", "s3cret");
  const int64_t before = int64_t(std::time(nullptr));
  p.Send("3:192");
  const std::string schedule = p.Next("3:193");
  for (const char* field :
       {"f2=2", "f3[0].f1=11", "f3[0].f2=\"Watch\"", "f3[0].f4=\"00:00:00\"", "f3[0].f5=\"23:59:00\"", "f3[0].f6=1",
        "f3[0].f7=60", "f3[0].f8=0", "f3[0].f9=3", "f3[0].f10=2", "f3[1].f1=12", "f3[1].f10=1", "f3[1].f9=0"})
    EXPECT_TRUE(Has(schedule, field)) << field << "\n" << schedule;
  // The schedule's time is the gate's clock.
  const size_t at = schedule.find("f1=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GE(std::stoll(schedule.substr(at + 3)), before);
  p.Send("3:194 f1=11");
  const std::string details = p.Next("3:195");
  EXPECT_TRUE(Has(details, "f1=11") && Has(details, "f2=\"Elder\"") && Has(details, "f3=\"a\\\\nb\"") &&
              Has(details, "f4=\"Silver\""))
      << details;
  p.Send("3:194 f1=99");
  p.Send("3:217 f1=11");
  std::string log;
  for (int waited = 0; waited < 5000 && log.find("campaign 11 joined") == std::string::npos; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    log.clear();
    for (const auto& line : gate.Lines())
      log += line + "\n";
  }
  EXPECT_NE(log.find("details of campaign 99 asked, but there is none"), std::string::npos) << log;
  EXPECT_NE(log.find("campaign 11 joined by "), std::string::npos) << log;
  gate.Stop();
}

TEST(DemoGateTest, TheVipStateAndPricesAnswerAndPurchasesChangeThem) {
  DemoGate gate(SmallWorld(), NoBots());
  ASSERT_TRUE(gate.Start());
  Player p(gate.Port());
  ASSERT_FALSE(p.EnterFirstRole("ann", "s3cret").empty());
  p.Send("3:230");
  std::string state = p.Next("3:231");
  EXPECT_TRUE(Has(state, "f1=1") && Has(state, "f3=2") && Has(state, "f4[0].f1=1") && Has(state, "f4[0].f2=1") &&
              Has(state, "f4[1].f1=2") && Has(state, "f4[1].f2=0") && Has(state, "f4[1].f4=300"))
      << state;
  p.Send("3:239");
  const std::string prices = p.Next("3:240");
  EXPECT_TRUE(Has(prices, "f1=7") && Has(prices, "f2[0].f1=1") && Has(prices, "f2[6].f1=7") &&
              Has(prices, "f2[4].f2=800") && Has(prices, "f2[4].f3=2592000"))
      << prices;
  // The function for sale is bought once; the state then owns it.
  p.Send("3:234 f1=2");
  EXPECT_TRUE(Has(p.Next("3:235"), "f2=0"));
  state = p.Next("3:231");
  EXPECT_TRUE(Has(state, "f4[1].f1=2") && Has(state, "f4[1].f2=1")) << state;
  p.Send("3:234 f1=2");
  EXPECT_TRUE(Has(p.Next("3:235"), "f2=1804"));
  p.Send("3:234 f1=99");
  EXPECT_TRUE(Has(p.Next("3:235"), "f2=1805"));
  // A level above the role's is bought; the same or a lower one is refused.
  p.Send("3:232 f1=5");
  EXPECT_TRUE(Has(p.Next("3:233"), "f2=0"));
  EXPECT_TRUE(Has(p.Next("3:231"), "f1=5"));
  for (const char* level : {"3:232 f1=5", "3:232 f1=2", "3:232 f1=8"}) {
    p.Send(level);
    EXPECT_TRUE(Has(p.Next("3:233"), "f2=1801")) << level;
  }
  gate.Stop();
}
