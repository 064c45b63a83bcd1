#pragma once
// The demo's world server: a world served on the test gate's server
// (loopback), enough for a person to play the demo map.
//
// Each connection gets the handshake's reply and a fresh random code
// (1:12). Then:
//   login (1:0)          the proof checked against the account's key
//                        (DemoGateWorld.h): accepted (1:1 result 0) or
//                        refused as a wrong password (47), whether or not
//                        the account exists
//   role list (1:9)      the account's roles with the job each was
//                        created with (a first login finds one warrior
//                        named after the account, so that the demo can
//                        be entered at once; more are created)
//   re-login (1:13)      refused (1:14 result 1): a session does not
//                        outlive its connection
//   creation (1:3)       a new role with the look of its gender and its
//                        job; a name taken or empty is refused
//   entry (3:0)          3:1, the map (3:6), the player's own appear, its
//                        skills, attributes (3:27: level, job, hit points
//                        and mana of its job's start, two bag pages of
//                        40 cells, 40 storage cells and 20 advanced
//                        ones) and experience (3:28), the world's
//                        minimum for running and walking automatically
//                        (3:202 "HpCantRun"), the jerkin it wears worn down (1,000 of 8,000),
//                        the roles, monsters, NPCs and ground items of the
//                        map, and to the others the player's appear
//   move (3:17)          to an open neighbouring cell: 3:19 with the cell
//                        and the request's serial, 3:18 to the others; else
//                        refused (3:19 result 1 on the cell the role holds)
//   attack (3:77, 3:76)  with the attack or the effect skill: 3:78, to all
//                        3:79 and for a monster in reach 3:80 with its hit
//                        points; at 0 the monster dies (3:23), its
//                        experience goes to the killer (3:145 and 3:28) and
//                        it comes back after a while
//   chat (2:2)           2:3 with the speaker's name to every player within
//                        kChatRange cells
//   NPC (3:132)          3:134 with a "<@Shop ...>" link when it has a shop,
//                        its sale and its storage ("仓库" opened by 3:30)
//                        and, for a quest giver, a "#LINK<...>#" along the
//                        road,
//                        a greeting with a face in its talk bubble (3:152)
//                        and the goods (3:88)
//   purchase (3:84)      the goods into the bag (3:33), the gold (or,
//                        asked for, the bound gold) taken (3:145 and the
//                        money attributes 3:28); refused without enough
//   pick-up (3:45)       the item on the player's cell into the bag (3:33),
//                        gone from the ground (3:15)
//   friends              each role keeps a friend list and a blacklist: an
//                        add (2:13) of a role in the world answered with
//                        the relation result (2:18 kind 1) and told to the
//                        added player (2:14), of anyone else refused (2:15
//                        result 3); a removal (2:17 kind 0) answered 2:18
//                        kind 2, a blacklisting (2:17 kind 1) 2:18 kind 3
//                        for a friend moved there, kind 1 for anyone else;
//                        both lists sent on entry (2:16); a player's
//                        details (2:19) answered 2:20: the role in the
//                        world, online, or any other name, offline
//   private line (2:1    to a player in the world passed on to it; to a bot
//   channel 5)           answered by the bot ("<bot>: heard \"<text>\"")
//   quests               on a role's first entry the world's given quests
//                        (3:169, a visit ready at once: 3:174); on entry
//                        the quests the role may accept (3:179, again on
//                        3:178); an accept (3:168) answered with the quest
//                        and its goals (3:169: the monsters to kill, the NPC
//                        to see) and the list again; each kill of the
//                        quest's monster counted (3:171) until the count is
//                        reached, then the quest is ready (3:174); a
//                        hand-in (3:170) answered with 3:175, the gold and
//                        experience (3:145) and the chosen optional item
//   achievements         asked for (3:249): the state of each of the
//                        world's (3:250; 1 until done); the first kill of
//                        an achievement's monster completes it (3:248,
//                        state 2); a claim (3:251) of a completed one
//                        marks it claimed (3:248, state 3) and gives its
//                        gold, experience and item; any other is refused
//                        without an answer
//   second password      each role keeps the digest of its second password
//                        (none at first): the appear carries "_lock_pwd"
//                        (set or not) and "set_lock_pwd" (1 once
//                        unlocked); the GM command "safe" opens the hub
//                        (3:30 "帐号安全"); each form (3:31 "设置密码",
//                        "解锁", "修改密码", "取消密码保护") is answered
//                        with 3:242: an empty text when the digest matches
//                        (a set needs none yet), else "二级密码错误"
//   GM command (3:25)    logged as "gm <command> <arguments>"; "web" the
//                        welcome page's web box (3:200), "safe" the second
//                        password's hub, "fcm" the play-time notice (3:30),
//                        "notice" the scrolling notice (7:9), "team" two
//                        bots into the team, "box" and "ask" the server's
//                        question and input boxes (3:198, 3:196); a chat
//                        line "@<command>" acts the same
//   item query (3:48)    answered with the item's record (3:50) when the
//                        gate put it into a bag; else left unanswered
//   storage (3:62)       the role's stored items (3:33 at sites 222 on); its
//                        silver moved by 3:142 and 3:143 (3:145, 3:28: the
//                        gold and the stored silver, as on entering)
//   split (3:37)         a bag or storage stack split (3:38, 3:33)
//   bag (3:36, 3:44)     each role's items kept with their sites: a move
//                        inside the bag, the storage or to an equipment
//                        site, or between bag and storage, answered
//                        with position changes (3:38; a swap moves both),
//                        a drop on a stack of the same template merges it
//                        (3:38 count, 3:35 for the carried stack); a sort
//                        of the bag packs it from site 22 in id order
//   shortcut bar         on entry the role's ten shortcut slots (3:136;
//                        a new role's: the attack skill in slot 0, the
//                        effect skill in 1, the first potion in 2); each
//                        slot the client sends (3:135) kept for the next
//                        entry
//   inquiry (3:119)      about the role's own name answered with its
//                        family and title (3:121: every player is of the
//                        family "Meadow Guard", shown in its appear, with
//                        the title "Scout"); about another role in the
//                        world with the same and the items at its
//                        equipment sites (the jerkin given on entering is
//                        kept with the role's items at site 2); about a
//                        name nobody has left unanswered
//   attribute points     on entry the free points and the seven attributes
//                        (3:27, 26 to 33: 5 free, 10 each); points spent
//                        (3:117) move from the free points when the role
//                        has them all (3:27 again), else are refused
//   trade (3:89-3:101)   two players trade items of their bags and gold
//                        (see AskTrade below)
//   stalls (3:103-3:112) a player sets up a stall of bag items and sells
//                        them to other players (see StallReady below)
//   family (2:26 183)    the family the role leads (world.txt's family
//                        records) answered with its header (2:49), notice
//                        (2:27), event log (2:28), titles 0 to 3 (2:29)
//                        and empty enemy and ally lists (2:31, 2:32); a
//                        role of no family gets a header of family 0.
//                        Command 256 answers a page of the families
//                        (2:47, the leader as second name); an
//                        application (2:21) puts the role on the family's
//                        applicants and tells the leader (2:48 0x08),
//                        command 64 answers them (2:33), the leader's
//                        acceptance (2:22) makes the role a member (2:49
//                        to it, 2:48 to the members); the leader's notice
//                        (2:44) is kept and sent to the members (2:27).
//                        Command 4 answers the titles (2:29); commands 8
//                        and 512 a page of the members (2:30: the leader
//                        with title 1, the accepted ones with 0) of the
//                        title asked for, or those whose names hold the
//                        search text (total 0), those in the world only
//                        for 512; the leader's 2:37 takes a member other
//                        than itself off the family (2:48 0x01 to the
//                        members).
//                        Family lines (2:2 channel 3) reach the family's
//                        members only, as 2:3
//   team (2:5-2:12)      an invitation of a bot answered with the team
//                        record (2:12): the role leading, itself and the
//                        members it invited; a player in the world is
//                        asked (2:6) and its acceptance (2:7, only of an
//                        invitation it holds) forms or grows the inviter's
//                        team, whose players all get the record; leaving
//                        (2:9) and the leader's removal (2:8) answer 2:10
//                        to the team's players and the rest a new record
//                        (a team of one is dissolved); an invitation of
//                        anyone else is logged and left unanswered
//   team switch (3:114)  kept, and sent back as role attribute 191 (3:27)
// Wandering bots (players) step to a neighbouring open cell now and then.
// A frame that does not decode ends its connection (the gate goes on).
// Every message received is logged in the protocol's text form, prefixed
// "recv <connection> "; a login's proof is logged blanked; keep-alives
// (3:204) are answered (3:254), counted and their number logged when the
// connection closes.
//
// Threads: the gate's readers and a bot thread. The state is under one
// lock, and frames are written under it too, so that every player gets the
// world's changes in the order they happened (writes on loopback are short).
#include <array>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/demogate/DemoGateWorld.h"
#include "tools/httpserver/ScriptedHttpServer.h"
#include "tools/testgate/TestGate.h"

namespace GameTools {

class DemoGate : public GateWorld {
public:
  static constexpr int32_t kChatRange = 16;

  struct Options {
    std::string address = "127.0.0.1";
    uint16_t port = 0; // 0: any free port
    int bots = 3;
    uint32_t botStepMs = 1200;
    uint32_t respawnMs = 8000;
  };

  DemoGate(DemoGateWorld world, Options options);
  ~DemoGate() override;
  DemoGate(const DemoGate&) = delete;
  DemoGate& operator=(const DemoGate&) = delete;

  // Every log line goes there (set before Start); any thread, one at a time.
  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  bool Start(std::string* error = nullptr);
  void Stop();
  uint16_t Port() const { return gate_ ? gate_->Port() : 0; }
  // The loopback HTTP port of the gate's pages (the welcome page "/", the
  // help page "/help.html" and the register page "/register.html"); 0
  // before Start.
  uint16_t WebPort() const { return web_ ? web_->Port() : 0; }
  // The lines logged so far.
  std::vector<std::string> Lines() const;
  // The cell the gate holds for the player of that name in the world;
  // false when none is.
  bool CellOf(const std::string& name, DemoCell& cell) const;
  // The players in the world (bots not counted).
  int Players() const;
  // Ends every connection, as a lost link would; the gate goes on listening.
  void DropConnections();

  void OnHandshake(int connection) override;
  void OnMessage(int connection, const uint8_t* payload, size_t length) override;
  void OnClosed(int connection) override;

private:
  struct Role {
    uint64_t id = 0;
    std::string name;
    uint8_t gender = 1;
    uint8_t job = 1; // as created: 1 warrior, 2 mage, 3 priest
    uint16_t body = 0;
    int32_t x = 0, y = 0;
    uint8_t direction = 4;
    int connection = -1; // -1: a bot
    // The four currencies of the local player's extended attributes, and
    // the silver in its storage.
    uint64_t gold = 0, bindGold = 0, yuanBao = 0, bindYuanBao = 0;
    uint64_t stored = 0;
    uint64_t exp = 0;
    bool entered = false;                // once: the given quests are handed out
    int nextSlot = 22;                   // the first bag position
    std::map<uint16_t, uint16_t> quests; // accepted: quest id -> kills
    std::set<uint16_t> questsDone;       // handed in, never offered again
    std::vector<std::string> friends;    // names, in the order added
    std::vector<std::string> blacklist;  // likewise
    std::vector<uint64_t> team;          // the members it leads (bots, players), in order
    uint64_t teamLeader = 0;             // a player in another's team: that leader
    std::set<uint64_t> teamInvites;      // the players whose invitations it holds
    uint8_t teamSwitch = 0;              // allows invitations (attribute 191)
    std::string lockDigest;              // the second password's, empty: none
    bool unlocked = false;               // this session
    struct Shortcut {
      uint8_t kind = 0; // 1 item, 2 skill, 0 empty
      uint16_t id = 0;
      uint64_t itemId = 0;
    };
    std::array<Shortcut, 10> shortcuts{}; // empty until the role first enters
    bool shortcutsSet = false;
    // The skill key bindings the client last sent (3:140), as it sent them:
    // sixteen u16, little-endian; empty until it sends some.
    std::string skillKeys;
    struct BagItem {
      uint16_t templateId = 0;
      uint16_t site = 0; // 1-17 equipment, 22-221 the bag
      uint16_t count = 1;
      std::string name;
      uint8_t refineLevel = 0, refineAttribute = 0; // in the equipment data the record carries
      uint32_t dur = 0, maxDur = 0;                 // worn items; 0: not sent
    };
    std::map<uint64_t, BagItem> items; // by item id
    uint32_t casterBuffStack = 0;      // the fire bolt's buff on the role, 0: none
    // The free attribute points and the seven attributes they are spent on.
    static constexpr int kPointAttributes = 7;
    uint32_t freePoints = 5;
    std::array<uint32_t, kPointAttributes> points{10, 10, 10, 10, 10, 10, 10};
    // The VIP level and the VIP functions the role owns.
    uint16_t vipLevel = Demo::kDemoVipStartLevel;
    std::set<uint16_t> vipOwned{Demo::kDemoVipOwnedFunction};
    std::vector<uint16_t> titles; // owned, in the order given
    uint16_t shownTitle = 0;      // 0: none
    // Achievement id -> state (1 not done, 2 done, 3 claimed); absent: 1.
    std::map<uint16_t, uint8_t> achievements;
    // The welcome system mail: 100 gold and one potion. Flags as the
    // client reads them: bit 0 unread, 1 gold, 3 the item not yet taken.
    struct Mail {
      uint32_t flags = 0x1 | 0x2 | 0x8;
      bool deleted = false;
    } welcome;
  };
  // A trade between two players: each side's offered items (at most ten
  // bag items), gold, lock and confirmation.
  struct Trade {
    std::array<uint64_t, 2> roles{};
    std::array<std::vector<uint64_t>, 2> items;
    std::array<uint64_t, 2> gold{};
    std::array<bool, 2> locked{};
    std::array<bool, 2> confirmed{};
  };
  struct Monster {
    uint64_t id = 0;
    size_t index = 0; // in the world's list
    int32_t x = 0, y = 0;
    uint32_t hp = 0;
    bool dead = false;
    uint64_t backAtMs = 0;
  };
  struct Item {
    uint64_t id = 0;
    uint16_t templateId = 0;
    int32_t x = 0, y = 0;
    uint16_t count = 1;
  };
  struct Session {
    std::string code;    // the random code sent
    std::string account; // once logged in
    uint32_t userId = 0;
    uint64_t roleId = 0; // in the world
    uint64_t keepAlives = 0;
  };
  struct Out {
    int connection;
    std::vector<uint8_t> frame;
  };
  using Outbox = std::vector<Out>;
  // A frame held back until its time (the end of a timed progress).
  struct Later {
    uint64_t atMs;
    Out out;
  };

  void Log(const std::string& line);
  void Flush(Outbox& out);
  // The frame of a text-form message (std::logic_error when the text is
  // the gate's own mistake).
  static std::vector<uint8_t> Frame(const std::string& text);
  void Send(Outbox& out, int connection, const std::string& text);
  // To every player in the world (but `except`).
  void Broadcast(Outbox& out, const std::string& text, uint64_t except = 0);

  // Handlers, under the lock.
  void Login(Outbox& out, int c, Session& s, const void* record);
  void RoleList(Outbox& out, int c, Session& s);
  // The level a role of the job plays at (the role list shows it too).
  uint32_t StartLevel(uint8_t job) const;
  void CreateRole(Outbox& out, int c, Session& s, const void* record);
  void Enter(Outbox& out, int c, Session& s, const void* record);
  void Move(Outbox& out, int c, Role& r, const void* record);
  void Spell(Outbox& out, int c, Role& r, uint16_t skill, int32_t x, int32_t y, uint64_t target, uint16_t serial);
  void Chat(Outbox& out, Role& r, const void* record);
  // The family the role leads (its one member); nullptr when none.
  const DemoGateWorld::Family* FamilyOf(const std::string& roleName) const;
  // The answer to the family command 183: the header, notice, event log,
  // titles and the (empty) enemy and ally lists; a header of family 0
  // for a role of none.
  void FamilyInfo(Outbox& out, int c, const Role& r);
  const DemoGateWorld::Family* FamilyById(uint64_t id) const;
  // An applicant as it applied.
  struct FamilyApplicant {
    uint64_t id = 0;
    std::string name;
    uint8_t job = 0;
  };
  // To every member of the family in the world.
  void SendToFamily(Outbox& out, const DemoGateWorld::Family& f, const std::string& text);
  // Command 256: a page of the world's families (2:47), each with its
  // leader as its second name.
  void FamilyList(Outbox& out, int c, uint32_t start, uint32_t count);
  // 2:21: a role of no family joins the family's applicants (once); the
  // leader, when in the world, hears of it (2:48 0x08).
  void ApplyToFamily(Outbox& out, const Role& r, uint64_t familyId);
  // Command 64: a page of the applicants of the family the role leads
  // (2:33).
  void FamilyApplicants(Outbox& out, int c, const Role& r, uint32_t start, uint32_t count);
  // 2:22 of the leader: the applicant leaves the applicants; accepted, it
  // becomes a member (its header, 2:49; 2:48 0x01 to the members); the
  // leader hears of the applicants' change (2:48 0x08).
  void AnswerApplicant(Outbox& out, const Role& r, uint64_t applicantId, bool accept);
  // 2:44 of the leader: the notice kept and sent to the members (2:27).
  void EditNotice(Outbox& out, const Role& r, const std::string& text);
  // A member of a family: its role's id (0 for none), name and title.
  struct FamilyMember {
    uint64_t id = 0;
    std::string name;
    uint32_t title = 0;
  };
  // The leader (title 1), then the accepted applicants (title 0).
  std::vector<FamilyMember> MembersOf(const DemoGateWorld::Family& f) const;
  // Family command 4: the titles (2:29).
  void FamilyTitles(Outbox& out, int c, const Role& r);
  // Family commands 8 and 512: a page of the members (2:30).
  void FamilyMembers(Outbox& out, int c, const Role& r, const void* record);
  // 2:37 of the leader.
  void RemoveFamilyMember(Outbox& out, const Role& r, uint64_t memberId);
  static void ServePage(GameTools::ScriptedConnection& connection);
  void TalkToNpc(Outbox& out, int c, Role& r, uint64_t npcId);
  // A talk option's command (3:133): "OpenShop#1" lists the NPC's shop,
  // "SellItem#1" opens the sale form (3:30 "卖出物品表单").
  void NpcCommand(Outbox& out, int c, uint64_t npcId, const std::string& command);
  void Buy(Outbox& out, int c, Role& r, const void* record);
  // The mall: a tab's goods (3:161), the hot list (3:165), a goods' detail
  // (3:163) and a purchase paid in yuanbao.
  void MallTab(Outbox& out, int c, uint8_t tab);
  void MallHot(Outbox& out, int c);
  // The VIP state (3:231: the level, 30 days left, the owned function and
  // the one for sale), the level prices (3:240), and the purchases: a
  // function not owned (3:234) or a level above the role's (3:232) is
  // bought (3:235 or 3:233 with result 0, then the new state); anything
  // else is refused with its result code.
  void VipState(Outbox& out, int c, const Role& r);
  void VipPrices(Outbox& out, int c);
  void BuyVipFunction(Outbox& out, int c, Role& r, uint16_t id);
  void BuyVipLevel(Outbox& out, int c, Role& r, uint16_t level);
  void MallDetail(Outbox& out, int c, uint32_t goodsId);
  void MallBuy(Outbox& out, int c, Role& r, uint32_t goodsId, uint16_t count);
  std::string MallGoodsFields(const std::string& prefix, const Demo::DemoMallGoods& g) const;
  // 3:86: half the shop's price of the item's template (times its count),
  // -1 for an item the role does not have; 3:85: the bag item gone (3:35)
  // and the price in gold (3:145).
  void SellPrice(Outbox& out, int c, Role& r, uint64_t itemId);
  void Sell(Outbox& out, int c, Role& r, uint64_t itemId);
  uint32_t SalePrice(uint16_t templateId) const;
  void PickUp(Outbox& out, int c, Role& r);
  void AddToBag(Outbox& out, int c, Role& r, uint16_t templateId, uint16_t count);
  // 3:36 inside the bag, the storage or to an equipment site (between bag
  // and storage too): a move (3:38 kind 0), a swap (both moved) or, onto
  // the same template in the bag or storage, a merge (the count to the
  // target, the carried stack destroyed, 3:35); anything else is ignored.
  void MoveItem(Outbox& out, int c, Role& r, uint64_t itemId, uint16_t site);
  // 3:44 of the bag: its items packed from site 22 in id order.
  void SortBag(Outbox& out, int c, Role& r);
  // Trades between players: 89 asks the target (90), 91 answers (accepted:
  // 92 to both); while a trade runs, 93 puts a bag item in or takes it back
  // (94 to both, the item's record to the partner), 95 offers gold (96),
  // 97 locks or unlocks (98; unlocking takes back that side's
  // confirmation), 99 confirms once both are locked (100); both confirmed,
  // the items and gold change hands (3:35 and 3:33, 3:145 and 3:28) and 102
  // ends it for both, as 101 or a player leaving does.
  void AskTrade(Outbox& out, Role& r, uint64_t target);
  void AnswerTrade(Outbox& out, Role& r, uint64_t requester, uint8_t answer);
  void TradeItem(Outbox& out, Role& r, uint8_t takeBack, uint64_t itemId);
  void TradeGold(Outbox& out, Role& r, uint64_t gold);
  void TradeLock(Outbox& out, Role& r, bool locked);
  void TradeConfirm(Outbox& out, Role& r);
  void EndTrade(Outbox& out, uint64_t roleId);
  // The trade the role takes part in and its side (0 or 1); null when none.
  Trade* TradeOf(uint64_t roleId, size_t& side);
  // Stalls: 103 asks for set-up (104 to the role); 105 opens the stall
  // with the named bag items at their prices (106 with its name to every
  // player); 108 asks for a player's open stall (109 with its goods and
  // their item records); 110 buys a quantity of one goods: the items go to
  // the buyer's bag (3:35 and 3:38 to the seller, 3:33 to the buyer), the
  // price in that currency from buyer to seller (3:145 and 3:28), 111 to
  // both; 112, or the owner leaving, ends the stall (113 to every player).
  void StallReady(Outbox& out, Role& r);
  struct StallGoods;
  void OpenStall(Outbox& out, Role& r, const std::string& name, const std::vector<StallGoods>& offered);
  void QueryStall(Outbox& out, Role& r, uint64_t ownerId);
  void BuyFromStall(Outbox& out, Role& r, uint64_t ownerId, uint64_t itemId, uint16_t count);
  void EndStall(Outbox& out, uint64_t roleId);
  // To both sides of a trade (players still in the world).
  void SendTrade(Outbox& out, const Trade& t, const std::string& text);
  // The role's currencies and stored silver as extended attributes (3:28),
  // which the bag, the shop and the storage show.
  void Money(Outbox& out, int c, const Role& r);
  // 3:62: the role's items at storage sites from `first` up to `end`
  // (3:33 each); the advanced storage holds nothing.
  void StorageContents(Outbox& out, int c, const Role& r, uint16_t first, uint16_t end);
  // 3:37: `pieces` taken off a bag or storage stack (3:38 with its count)
  // into a new stack at the first free site of the same container (3:33);
  // a count that leaves nothing behind, or no free site, changes nothing.
  void SplitItem(Outbox& out, int c, Role& r, uint64_t itemId, uint16_t pieces);
  // 3:142 and 3:143: silver from the bag into the storage or back, within
  // what the giving side holds (3:145 for both sides, then 3:28).
  void MoveSilver(Outbox& out, int c, Role& r, bool store, uint64_t amount);
  // The record's fields of 3:33 and 3:50 for a role's item.
  static std::string BagFields(const Role& r, uint64_t itemId, const Role::BagItem& item);
  // An item record's fields, each name after `prefix` ("f1." in 3:33).
  static std::string ItemFields(const std::string& prefix, const Role& r, uint64_t itemId, const Role::BagItem& item);
  // 3:121 about another role: its name, level, family and title and the
  // items at its equipment sites, in site order.
  std::string Inspection(const Role& r) const;
  // A GM command (3:25, or a chat line "@<command> <arguments>"): logged;
  // "web", "safe", "fcm", "notice", "team", "box" and "ask" act. False for
  // any other command.
  bool GmCommand(Outbox& out, int c, Role& r, const std::string& command, const std::string& arguments);
  void ItemQuery(Outbox& out, int c, uint64_t itemId);
  void AddFriend(Outbox& out, int c, Role& r, const std::string& name);
  void FriendList(Outbox& out, int c, const Role& r);
  // 2:17: kind 0 takes the name off either list, kind 1 puts it on the
  // blacklist (off the friends).
  void ChangeRelation(Outbox& out, int c, Role& r, const std::string& name, uint8_t kind);
  // The relation result (2:18) of the kind for a name and group.
  std::string RelationResult(uint8_t kind, const std::string& name, uint16_t group) const;
  void FriendDetails(Outbox& out, int c, const Role& r, const std::string& name);
  void InviteToTeam(Outbox& out, int c, Role& r, const std::string& name);
  // 2:7 of the invited player: with accept, joins the inviter's team.
  void AnswerTeamInvite(Outbox& out, Role& r, const std::string& inviter, uint8_t accept);
  // The member leaves the team of `leader` (2:10 to its players).
  void LeaveTeam(Outbox& out, Role& leader, uint64_t member);
  // The team record (2:12) of the role's team to each of its players.
  void SendTeamRecord(Outbox& out, const Role& leader);
  // The leader of the role's team (the role itself when it leads one);
  // null outside a team.
  Role* TeamLeaderOf(Role& r);
  void SecondPasswordForm(Outbox& out, int c, Role& r, const void* record);
  // The refine window's request (3:31 "精炼表单" "main": the equipment's
  // site, the pearls' site, the attribute type): one level up, the pearls
  // and the gold taken; a request the role cannot pay changes nothing.
  void RefineForm(Outbox& out, int c, Role& r, const void* record);
  // A private line (friend or private kind) to the named role; a bot
  // answers it at once.
  void PrivateLine(Outbox& out, int c, Role& r, uint8_t kind, const std::string& to, const std::string& text);
  // The welcome mail: 2:52 lists it (2:53), 2:54 gives its body (2:55),
  // 2:56 pays a part still attached (gold 3:145, the potion into the bag)
  // and answers 2:57, 2:58 deletes it.
  void MailList(Outbox& out, int c, const Role& r);
  // The players in the world (bots not counted) by level, highest first,
  // a hundred at most, valid for a minute.
  void RankList(Outbox& out, int c, uint8_t type);
  void MailBody(Outbox& out, int c, const Role& r, uint64_t mailId);
  void MailTake(Outbox& out, int c, Role& r, uint64_t mailId, uint8_t part);
  static uint64_t WelcomeMailId(const Role& r);
  void AcceptableQuests(Outbox& out, int c, const Role& r);
  void AcceptQuest(Outbox& out, int c, Role& r, uint16_t questId);
  // The quest taken: its goals (3:169), and a visit ready at once (3:174).
  void GiveQuest(Outbox& out, int c, Role& r, const DemoGateWorld::Quest& quest);
  void CountKill(Outbox& out, Role& r, uint16_t monsterTemplate);
  void Achievements(Outbox& out, int c, const Role& r);
  // The day's campaigns (3:193) at the gate's clock, and one's details
  // (3:195; an unknown id is logged).
  void Campaigns(Outbox& out, int c);
  void CampaignDetails(Outbox& out, int c, uint32_t id);
  void ClaimAchievement(Outbox& out, int c, Role& r, uint16_t id);
  // 176: the quest dropped (177), 170: handed in once its kills are done
  // (175) with its rewards (the gold, the experience and the optional item
  // at the chosen position); either way the takeable list again.
  void AbandonQuest(Outbox& out, int c, Role& r, uint16_t questId);
  void FinishQuest(Outbox& out, int c, Role& r, uint16_t questId, uint16_t choice);
  // Shows an owned title (0: none) as the role attribute the client reads.
  void ShowTitle(Outbox& out, int c, Role& r, uint16_t title);
  // The role's free points and the seven attributes they go to (3:27, 26 to
  // 33); points spent (3:117) are moved when the role has them all, and
  // sent again.
  void Points(Outbox& out, int c, const Role& r);
  void SpendPoints(Outbox& out, int c, Role& r, const std::array<uint8_t, Role::kPointAttributes>& added);
  int32_t LevelOf(const Role& r) const;
  // The role's experience (3:28), and a gain of it (3:145, then 3:28).
  void Experience(Outbox& out, int c, const Role& r);
  void GainExperience(Outbox& out, int c, Role& r, uint32_t exp);
  void Leave(Outbox& out, uint64_t roleId);
  // The game server's leave request (3:2): kind 2 goes back to the role
  // list (acknowledged with 3:3, the role back in the account's list), any
  // other kind ends the session.
  void ExitGame(Outbox& out, int c, Session& s, const void* record);

  std::string PlayerAppear(const Role& r) const;
  std::string MonsterAppear(const Monster& m) const;
  Role* RoleOf(const Session& s);
  void RunBots();

  const DemoGateWorld world_;
  const Options options_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<TestGate> gate_;
  std::unique_ptr<GameTools::ScriptedHttpServer> web_; // the gate's pages

  mutable std::mutex mutex_; // everything below
  std::vector<std::string> lines_;
  std::map<int, Session> sessions_;
  std::map<std::string, std::vector<Role>> accountRoles_;             // roles not in the world
  std::map<uint64_t, Role> roles_;                                    // in the world, bots too
  std::map<uint64_t, std::vector<FamilyApplicant>> familyApplicants_; // by family id, in order
  std::map<uint64_t, std::string> familyNotices_;                     // by family id: the edited notice
  std::map<std::string, uint64_t> familyJoined_;                      // accepted applicants: name -> family id
  std::vector<Monster> monsters_;
  std::vector<Trade> trades_;
  // An open stall's goods, in the owner's order.
  struct StallGoods {
    uint64_t itemId = 0;
    uint8_t currency = 0; // 0 gold, 1 yuanbao
    uint64_t price = 0;
  };
  struct Stall {
    std::string name;
    std::vector<StallGoods> goods;
  };
  std::map<uint64_t, Stall> stalls_;                  // by owner, open stalls only
  std::set<std::pair<uint64_t, uint64_t>> tradeAsks_; // {requester, target}
  std::vector<Item> items_;
  std::map<uint64_t, std::string> bagRecords_; // item id -> its record's fields, as 3:33 sent them
  std::vector<Later> later_;
  uint64_t nextRoleId_ = 100;
  uint64_t nextItemId_ = 1;
  // When the gate started (seconds since 1970): the welcome mails' date.
  int64_t startTime_ = int64_t(std::time(nullptr));
  uint32_t nextUserId_ = 1;
  uint64_t random_ = 0x9E3779B97F4A7C15ull;
  bool stopping_ = false;
  std::condition_variable wake_;
  std::thread bots_;
};

} // namespace GameTools
