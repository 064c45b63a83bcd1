/*
 * Runs the demo game's server side on top of TestGate: it decodes client messages, changes the
 * world kept in memory and answers with messages written in a text form that Frame encodes.
 * OnMessage locks mutex_ and picks a handler by module and message id; handlers add frames to an
 * Outbox, which Flush hands to the gate. A role is a record in accountRoles_ and, while it is in
 * the world, a working copy in roles_, made by Enter and written back by Leave. RunBots shares
 * that state from its own thread under the same mutex: it walks the bots, sends delayed frames and
 * revives monsters.
 */
#include "tools/demogate/DemoGate.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "GameBaseLib/CRoleProperty.h"
#include "tools/testgate/GateScript.h"

namespace GameTools {

namespace {

// An id carries its kind in its top four bits and a running number below them, so a monster, an
// NPC and an item with the same number still have different ids. The first monster is 2 << 60 | 1.
// Role ids come from nextRoleId_ without a kind added.
constexpr uint64_t kMonsterKind = uint64_t(2) << 60;
// The kind 3 holds the bit of kind 2 as well, so a test for an NPC must compare both bits: (id &
// kNpcKind) == kNpcKind. Testing for a nonzero result would let a monster id through.
constexpr uint64_t kNpcKind = uint64_t(3) << 60;
constexpr uint64_t kItemKind = uint64_t(4) << 60;
// Sent in the second field of 1:1 with user id 0, both for an account that does not exist and for
// a proof that does not match.
constexpr uint32_t kWrongPassword = 47;
// CreateRole answers its refusals with this one code: an empty name, a name in use, no login, or a
// full list of ten roles.
constexpr uint32_t kNameTaken = 7;
// The client's keep-alive (3:204).
constexpr int kKeepAliveId = 204;
// The move kinds of a move notice: 1 a walk, any other a run.
constexpr uint8_t kWalk = 1;
constexpr uint8_t kRun = 0;
// The gold coins among the currencies of a role attribute notice (0 is
// experience).
constexpr uint16_t kGoldCurrency = 4, kBindGoldCurrency = 5;
// The stored silver among the extended attributes (and the currencies).
constexpr uint16_t kStoredCurrency = 6;
// Item sites: the bag and the plain storage.
constexpr uint16_t kBagFirst = 22, kBagLast = 221, kStorageFirst = 222, kStorageLast = 261;
// The leave request's kind that goes back to the role list.
constexpr uint8_t kExitToRoleList = 2;
// The experience among the currencies of a role attribute notice and among
// the extended attributes.
constexpr uint16_t kExpCurrency = 0;
// The role attributes sent on entering: level, job, hit points and their
// maximum, mana and its maximum, weight and its limit.
constexpr uint16_t kAttrLevel = 0, kAttrJob = 1, kAttrHp = 2, kAttrMaxHp = 3, kAttrMp = 4, kAttrMaxMp = 5,
                   kAttrWeight = 20, kAttrMaxWeight = 21;
// A figure for the client's weight gauge. No handler here weighs a bag against it, and the weight
// sent beside it on entering is 0.
constexpr uint32_t kWeightLimit = 100;
// The recoveries of hit points, mana and poison, and the title a role shows.
constexpr uint16_t kAttrHpRecovery = 44, kAttrMpRecovery = 45, kAttrPoisonRecovery = 46, kAttrShownTitle = 187;
// The switch that lets others invite a role into a team (3:114 kind 1).
constexpr uint16_t kTeamSwitchAttribute = 191;
constexpr uint8_t kTeamSwitchKind = 1;
// A role recovers hit points a fifth faster than its level's row, mana and
// poison as fast.
constexpr uint32_t kHpRecovery = Demo::kDemoRoleRecovery * 6 / 5;
// The jerkin every role wears, worn down to a critical wear notice.
constexpr uint16_t kJerkinTemplate = 3;
// An equipment site, as the sites 1 to 17 are the worn ones. Inspection therefore lists the
// jerkin, while Sell and TradeItem, which take bag sites, pass it over.
constexpr uint16_t kJerkinPos = 2;
// With the maximum of 8000 below, an eighth of the wear is left.
constexpr uint64_t kJerkinDur = 1000;
constexpr uint64_t kJerkinMaxDur = 8000;
// The welcome mail of every role: its id (above the role's id), the days
// it has left, its text and gold; the parts of a take request; the result
// of a take of nothing attached.
constexpr uint64_t kWelcomeMailBase = 1000000;
// In seconds: 30 * 24 * 3600 = 2592000. MailList sends this same figure with the mail whenever the
// list is asked for.
constexpr uint64_t kWelcomeMailLife = 30 * 24 * 3600;
constexpr const char* kWelcomeMailText = "Welcome to the meadow! A gift to start with: 100 gold and a potion.";
constexpr uint64_t kWelcomeGold = 100;
// A part's number is also its bit in the mail's flags: MailTake tests and clears 1 << part, so the
// gold is mask 2 and the first item mask 8. A new part needs a number below 8.
constexpr uint8_t kMailGold = 1, kMailFirstItem = 3;
constexpr uint32_t kMailNothingToTake = 1;
// A hand-in without an optional item chosen.
constexpr uint16_t kNoChoice = 0xFFFF;
// The world's "HpCantRun" setting.
constexpr uint64_t kAutoWalkMinimum = 1;
// The request ids of the server's question box and input box.
constexpr uint64_t kQuestionId = 501;
constexpr uint64_t kAskId = 502;
// The chat channel of private lines between friends, and of private lines
// to any role by name.
constexpr uint8_t kFriendChannel = 5;
// Stands in the group field of a relation for a blacklisted name; a friend has group 0 there.
constexpr uint16_t kBlackListGroup = 0xFFFF;
constexpr uint8_t kPrivateChannel = 6;
// The family channel, and the family command that asks for a family's data.
constexpr uint8_t kFamilyChannel = 3;
constexpr uint32_t kFamilyInfoCommand = 183;
constexpr uint32_t kFamilyListCommand = 256;
constexpr uint32_t kFamilyApplicantsCommand = 64;
constexpr uint32_t kFamilyTitlesCommand = 4;
constexpr uint32_t kFamilyMembersCommand = 8;
// Goes to the same handler as kFamilyMembersCommand. FamilyMembers reads the command again and,
// for this one, leaves out members who are not in the world.
constexpr uint32_t kFamilyOnlineMembersCommand = 512;
// A member page's title filter that names no title.
constexpr uint32_t kNoFamilyTitle = 0xFF;
// The most entries a family page answer carries.
constexpr uint32_t kFamilyPageMost = 14;
// The family change bits the gate sends: the members, the applicants.
constexpr uint32_t kFamilyMembersChanged = 0x01;
constexpr uint32_t kFamilyApplicantsChanged = 0x08;
// When the world's families were founded (2026-12-14).
constexpr uint64_t kFamilyFounded = 1797206400;
// The colour keys of the entry's colour notice: yellow on blue.
constexpr const char* kNoticeColours = "f1=1 f2=4";
// The scrolling notice of the entry, and again when asked for.
constexpr const char* kEntryNotice = "Wolves roam the meadow: travel in pairs.";
// How long a purchase's goods are packed (the progress window shows it).
constexpr uint64_t kPackingMs = 3000;
// Every player of the meadow belongs to one family; the inquiry about
// oneself (3:119) answers its title there.
constexpr const char* kFamilyName = "Meadow Guard";
constexpr const char* kFamilyTitle = "Scout";
// The free attribute points (26) and the seven attributes they go to
// (27-33).
constexpr uint16_t kAttrFreePoints = 26, kAttrFirstPoint = 27;

// Milliseconds of the steady clock, which does not jump when the system time is set. The number
// has no meaning as a date, so it serves deadlines such as backAtMs and atMs; Campaigns and its
// like need std::time instead.
uint64_t NowMs() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// A text as the text form quotes it.
std::string Quoted(const std::string& text) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out = "\"";
  // The bytes are read as unsigned because text is UTF-8: a signed char would index kDigits with a
  // negative number. The byte 0xE4 is past 0x7E and leaves as \xe4, 0xE4 >> 4 being 14 and 0xE4 &
  // 15 being 4.
  for (unsigned char c : text) {
    // Tested before the other cases because both characters are printable: left bare, a quote in a
    // player's name would end the quoted text early, and a backslash would start an escape.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c > 0x7E) {
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Message texts sit in arrays of a fixed size. strnlen stops at the first zero or at the array's
// end, so a text that fills its array with no zero after it is read whole and no further.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The argument is unsigned, so a negative int would come out as a number near 2 to the 64th. Where
// a message needs a minus sign, as the purse notices do, the caller writes it in front.
std::string N(uint64_t v) { return std::to_string(v); }

// The larger of the two differences, so a diagonal step counts as one: from 10,10 to 12,11 the
// distance is 2. Walking, spell range, earshot and the bots' leash all measure this way.
int32_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}

// The direction a step faces (0 up, clockwise).
uint8_t DirectionOf(int32_t dx, int32_t dy) {
  // Indexed by dx and then dy, each moved from -1..1 to 0..2, with y growing downwards. A step
  // left, dx -1 and dy 0, reads row 0, column 1 and gives 6; no step at all gives 4, the same as
  // down.
  static const uint8_t kDirections[3][3] = {{7, 6, 5}, {0, 4, 4}, {1, 2, 3}};
  // The clamp lets a run of two cells use the same table: dx 2, dy 0 is read as dx 1, dy 0 and
  // gives 2, right.
  return kDirections[std::clamp(dx, -1, 1) + 1][std::clamp(dy, -1, 1) + 1];
}

// Bytes as a block of the text form carries them.
std::string Hex(const std::string& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  // The leading x marks a block, so no bytes at all still make a valid "x". The bytes 05 and ff
  // become x05ff.
  std::string out = "x";
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// A 64-bit id as a block of the text form carries it (little-endian bytes).
std::string IdBlock(uint64_t id) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out = "x";
  // The lowest byte comes first. The first monster's id, 2 << 60 | 1, becomes x0100000000000020.
  for (int i = 0; i < 8; ++i) {
    const unsigned b = unsigned(id >> (8 * i)) & 0xFF;
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// A role attribute notice (3:27) of the role: the ids, then their values.
std::string AttributeNotice(uint64_t roleId, std::initializer_list<std::pair<uint16_t, uint32_t>> attributes) {
  // Two blocks run side by side: 16-bit ids in one and 32-bit values in the other, low byte first
  // in both, the value at a place belonging to the id at the same place. Title 5 shown, attribute
  // 187, gives ids xbb00 and values x05000000.
  std::string ids, values;
  for (const auto& [attr, value] : attributes) {
    // The braces build a string of exactly two characters, so the zero high byte of a small id is
    // kept and does not end the text.
    ids += std::string{char(attr & 0xFF), char(attr >> 8)};
    for (int i = 0; i < 4; ++i)
      values += char(value >> (8 * i) & 0xFF);
  }
  return "3:27 f1=" + N(roleId) + " f2=" + N(attributes.size()) + " f3=" + Hex(ids) + " f4=" + Hex(values);
}

} // namespace

// Turns the world's description into live state: monsters with their hit points, items on the
// ground and bots. No thread and no socket of the gate runs yet, so nothing here takes the mutex.
DemoGate::DemoGate(DemoGateWorld world, Options options) : world_(std::move(world)), options_(std::move(options)) {
  for (size_t i = 0; i < world_.monsters.size(); ++i) {
    const auto& m = world_.monsters[i];
    // The id is the place in world_.monsters plus one, and the place itself is kept as well: it
    // leads back to the template, the full hit points and the experience, which the live record
    // does not hold.
    monsters_.push_back({kMonsterKind | (i + 1), i, m.cell.x, m.cell.y, m.hp, false, 0});
  }
  for (const auto& g : world_.groundItems)
    items_.push_back({kItemKind | nextItemId_++, g.templateId, g.cell.x, g.cell.y, g.count});
  std::random_device seed;
  // Two draws of the device fill the upper and the lower half, mixed with the value random_
  // already had. RunBots steps this number on from here to choose the bots' ways.
  random_ = (uint64_t(seed()) << 32) ^ seed() ^ random_;
  for (int i = 0; i < options_.bots; ++i) {
    Role bot;
    bot.id = nextRoleId_++;
    bot.name = "Bot" + std::to_string(i + 1);
    // Men and women by turns: the first bot, i = 0, gets gender 1, the second gets 2.
    bot.gender = uint8_t(1 + i % 2);
    bot.body = bot.gender == 1 ? world_.maleBody : world_.femaleBody;
    // The bots line up two rows below the spawn cell, one cell apart from two cells to its right:
    // the third, i = 2, stands at spawn.x + 4. Where that cell is closed the bot starts on the
    // spawn cell itself.
    bot.x = world_.spawn.x + 2 + i;
    bot.y = world_.spawn.y + 2;
    if (!world_.Open(bot.x, bot.y)) {
      bot.x = world_.spawn.x;
      bot.y = world_.spawn.y;
    }
    // A bot is a role like a player's but belongs to no account. What sets it apart elsewhere is a
    // connection below zero, which keeps Broadcast from sending to it and lets RunBots move it.
    roles_[bot.id] = bot;
  }
}

// The thread works on this object's members, so it has to be joined before they go. Destroying a
// std::thread that is still joinable would also end the program.
DemoGate::~DemoGate() { Stop(); }

bool DemoGate::Start(std::string* error) {
  TestGate::Options gateOptions;
  gateOptions.address = options_.address;
  gateOptions.port = options_.port;
  gate_ = std::make_unique<TestGate>(gateOptions, GateScript{{{}}});
  // Set before the gate starts, so that the first connection already finds the handlers of this
  // world.
  gate_->SetWorld(this);
  if (!gate_->Start(error)) {
    gate_.reset();
    return false;
  }
  // The gate's pages, for the web boxes it asks the client to show.
  web_ = std::make_unique<GameTools::ScriptedHttpServer>();
  // On the port after the gate's when that is fixed (the demo folder's link
  // settings name it), else on any.
  const uint16_t webPort = options_.port != 0 && options_.port < 65535 ? uint16_t(options_.port + 1) : 0;
  // When a fixed port is taken the pages move to any free one; the second try is made only for a
  // fixed port, because port 0 has asked for any already. A gate on 7000 tries 7001 first, while a
  // gate on 65535 has no port after it and asks for any at once.
  if (!web_->Start(&DemoGate::ServePage, options_.address, webPort) &&
      (webPort == 0 || !web_->Start(&DemoGate::ServePage, options_.address))) {
    web_.reset();
    if (error)
      *error = "no port for the gate's pages";
    // The gate is listening by now, so it is stopped again: a Start that fails leaves no socket
    // open and no thread running, and a null gate_ tells Stop and DropConnections that there is
    // nothing to close.
    gate_->Stop();
    gate_.reset();
    return false;
  }
  // The same loop steps the bots and sends what waits for its time (goods
  // after their packing, monsters coming back): it runs without bots too.
  bots_ = std::thread([this] { RunBots(); });
  return true;
}

void DemoGate::DropConnections() {
  if (!gate_)
    return;
  // The count is taken once, before the loop, so a connection that opens meanwhile is not closed
  // by this call.
  for (int c = 0, n = gate_->Connections(); c < n; ++c)
    gate_->CloseConnection(c);
}

void DemoGate::Stop() {
  {
    // The flag changes under the mutex so that the loop cannot test it, find it false and then
    // start to wait just as the signal passes. The block ends before the join, since RunBots needs
    // the mutex to wake and finish.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The thread goes first, then the gate: RunBots sends through gate_ in Flush and must be done
  // before the gate is stopped. A thread that was not started, or was joined by an earlier Stop,
  // is not joinable and is passed over.
  if (bots_.joinable())
    bots_.join();
  if (gate_)
    gate_->Stop();
  if (web_)
    web_->Stop();
}

void DemoGate::ServePage(GameTools::ScriptedConnection& connection) {
  // One connection may carry several requests; an empty read means there are no more.
  for (std::string request = connection.ReadRequest(); !request.empty(); request = connection.ReadRequest()) {
    // rfind from position 0 tests just the start of the request, so the name counts only in the
    // request line. A path that is none of the three gets the welcome page.
    const bool help = request.rfind("GET /help.html", 0) == 0;
    const bool join = request.rfind("GET /register.html", 0) == 0;
    const bool news = request.rfind("GET /news.html", 0) == 0;
    const std::string body =
        news   ? "<html><head><meta charset='utf-8'><title>news</title></head>"
                 "<body style='margin:0;overflow:hidden'><div style='width:320px;height:180px'><h1>News</h1>"
                 "<p>Wolves were seen by the old well.</p></div></body></html>"
        : help ? "<html><head><meta charset='utf-8'><title>help</title></head><body><h1>Help</h1>"
                 "<p>Click the ground to walk, a wolf to fight, the elder to trade.</p></body></html>"
        : join ? "<html><head><meta charset='utf-8'><title>register</title></head><body><h1>New account</h1>"
                 "<p>Accounts of the demo world are made by its gate: any name and password will do.</p>"
                 "</body></html>"
               // Once its box is shown at its size, the page moves the box and
               // opens its news link (a box of its own).
               : "<html><head><meta charset='utf-8'><title>welcome</title></head><body><h1>Welcome</h1>"
                 "<p>The demo world's news: the wolves are back on the meadow.</p>"
                 "<p><a id='news' href='/news.html' target='_blank'>More news</a> "
                 "<button onclick='window.external.CloseWindow()'>Close</button></p>"
                 "<script>var moved = false;"
                 "function ready() {"
                 "  if (moved || document.visibilityState !== 'visible' || window.innerWidth < 50 ||"
                 "      !window.external || !window.external.MoveWindow) return;"
                 "  moved = true;"
                 "  window.external.MoveWindow(20, 20, 360, 240);"
                 "  document.getElementById('news').click();"
                 "}"
                 "document.addEventListener('visibilitychange', ready);"
                 "window.addEventListener('resize', ready);</script></body></html>";
    // The connection stays open for the next request, so the browser needs the length to know
    // where the page ends. It is counted in bytes, as the UTF-8 body is sent.
    connection.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  connection.Close();
}

std::vector<std::string> DemoGate::Lines() const {
  // Returns a copy made under the lock: connections and the bot thread go on adding lines, and a
  // reference would be read while the vector grows.
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool DemoGate::CellOf(const std::string& name, DemoCell& cell) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Finds players in the world by name. A bot is not found, as its connection is below zero, and
  // on a failure the caller's cell stays as it was.
  for (const auto& [id, r] : roles_)
    if (r.connection >= 0 && r.name == name) {
      cell = {r.x, r.y};
      return true;
    }
  return false;
}

int DemoGate::Players() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& [id, r] : roles_)
    n += r.connection >= 0 ? 1 : 0;
  return n;
}

// Expects the caller to hold mutex_, which guards lines_. log_ therefore runs under the lock too:
// a callback that called Lines, CellOf or Players would lock the same mutex twice and hang.
void DemoGate::Log(const std::string& line) {
  lines_.push_back(line);
  if (log_)
    log_(line);
}

// Turns the text form, such as "3:15 f1=7", into the bytes of a message. Texts from players must
// go through Quoted or Hex first, because a text that cannot be encoded is treated as a
// programming error and thrown, not skipped.
std::vector<uint8_t> DemoGate::Frame(const std::string& text) {
  std::string error;
  auto bytes = EncodeGateMessage(text, &error);
  if (!bytes)
    throw std::logic_error("demo gate: " + error + " in " + text);
  return *bytes;
}

// Encodes and queues; nothing reaches the client until the handler's Outbox is flushed. Messages
// arrive in the order they were queued, which many handlers count on.
void DemoGate::Send(Outbox& out, int connection, const std::string& text) { out.push_back({connection, Frame(text)}); }

// Encodes the text once and queues the same bytes for the connected roles, leaving out the role id
// given as `except`. A role hears it only once it is in roles_, so Enter and Leave choose with
// care when to add and remove it.
void DemoGate::Broadcast(Outbox& out, const std::string& text, uint64_t except) {
  const auto frame = Frame(text);
  for (const auto& [id, role] : roles_)
    if (role.connection >= 0 && id != except)
      out.push_back({role.connection, frame});
}

// Clears the Outbox afterwards, so one that is flushed again does not repeat its messages.
void DemoGate::Flush(Outbox& out) {
  for (const Out& o : out)
    gate_->SendTo(o.connection, o.frame);
  out.clear();
}

void DemoGate::OnHandshake(int connection) {
  Outbox out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The subscript makes the session when the connection is new. Its account is empty and it is
    // in no world yet, so Login comes next for a client.
    Session& s = sessions_[connection];
    static const char* const kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device seed;
    s.code.clear();
    // Eight letters drawn for this connection. The client mixes them into its login proof, so a
    // proof made for one connection's code does not fit another's; Login refuses while the code is
    // empty.
    for (int i = 0; i < 8; ++i)
      s.code += kLetters[seed() % std::strlen(kLetters)];
    Log("connection " + N(uint64_t(connection)) + " opened");
    Send(out, connection, "1:12 f1=" + N(s.code.size()) + " f2=" + Hex(s.code));
  }
  Flush(out);
}

void DemoGate::OnClosed(int connection) {
  Outbox out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(connection);
    uint64_t keepAlives = 0;
    // The count is read before the session is erased, for the log line below. A session whose role
    // already left through ExitGame has roleId 0 and does not leave a second time.
    if (it != sessions_.end()) {
      keepAlives = it->second.keepAlives;
      if (it->second.roleId != 0)
        Leave(out, it->second.roleId);
      sessions_.erase(it);
    }
    Log("connection " + N(uint64_t(connection)) + " closed (" + N(keepAlives) + " keep-alives)");
  }
  Flush(out);
}

// Takes a role out of the world and keeps what it gained. The steps have an order: partners and
// team mates are told while the role is still in roles_, then it is copied back to its account,
// then erased, then its going is told to the others.
void DemoGate::Leave(Outbox& out, uint64_t roleId) {
  auto it = roles_.find(roleId);
  if (it == roles_.end())
    return;
  // Trade, stall and team end before the role is copied back, so that the saved record does not
  // remember a team. EndTrade and LeaveTeam look the role up in roles_, which is why it is still
  // there.
  EndTrade(out, roleId);
  EndStall(out, roleId);
  if (Role* leader = TeamLeaderOf(it->second))
    LeaveTeam(out, *leader, roleId);
  it->second.teamInvites.clear();
  // Back to the account's list, where it was left.
  for (auto& [account, list] : accountRoles_)
    for (Role& r : list)
      if (r.id == roleId) {
        // The whole record goes back, so items, purses, quests, titles and friends last until the
        // next entry. They live as long as the gate does.
        r = it->second;
        r.connection = -1;
      }
  // Erased before the broadcast: the others see the role vanish, and the one that leaves is not
  // sent its own removal.
  roles_.erase(it);
  Broadcast(out, "3:15 f1=" + N(roleId));
}

void DemoGate::ExitGame(Outbox& out, int c, Session& s, const void* record) {
  const auto* m = static_cast<const CClientGS::ExitGSReq*>(record);
  Leave(out, s.roleId);
  // Zero means in no world. It lets Enter accept another role on this connection, and it keeps
  // OnClosed from making the same role leave twice.
  s.roleId = 0;
  if (m->exitKind == kExitToRoleList) {
    Send(out, c, "3:3 f1=" + N(kExitToRoleList));
    return;
  }
  gate_->CloseConnection(c);
}

void DemoGate::OnMessage(int connection, const uint8_t* payload, size_t length) {
  // A payload opens with the module's number, low byte first. One shorter than four bytes has no
  // module and ends as id -1 below, where the connection is closed.
  const uint16_t moduleId = length >= 4 ? uint16_t(payload[0] | payload[1] << 8) : 0;
  const ProtocolModule* module = length >= 4 && length < 0x7FFFFFFF ? FindProtocolModule(moduleId) : nullptr;
  // Kept per thread and not cleared, as the client keeps its own: a decoder
  // defines every field read. A mebibyte cleared for each message was most
  // of the gate's work.
  thread_local const std::unique_ptr<std::max_align_t[]> area(
      new std::max_align_t[kDecodeAreaSize / sizeof(std::max_align_t) + 1]);
  // Decoded before the mutex is taken: the area belongs to this thread, so several connections can
  // decode at once and the lock covers just the handling.
  const int id = module ? DecodeModuleMessage(*module, payload, int(length), area.get()) : -1;
  Outbox out;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string who = "recv " + N(uint64_t(connection)) + " ";
  // Keep-alives come every second: answered as a server does (the game
  // counts a link silent for three seconds lost), counted, and logged once
  // at the close.
  if (moduleId == CClientGS::kModuleId && id == kKeepAliveId) {
    // Counted on the session and not logged, as the count is written once in OnClosed. The answer
    // is flushed here because the return skips the common Flush at the end.
    ++sessions_[connection].keepAlives;
    Send(out, connection, "3:254");
    Flush(out);
    return;
  }
  if (id < 0) {
    // Nothing a client sends: the connection ends, the gate goes on.
    Log(who + "a frame that is no message (" + N(length) + " bytes): closing");
    gate_->CloseConnection(connection);
    return;
  }
  void* record = area.get();
  if (moduleId == CClientDB::kModuleId && id == 0) {
    // The proof is checked below, never logged.
    auto* login = static_cast<CClientDB::LoginReq*>(record);
    std::array<uint8_t, 128> proof{};
    std::memcpy(proof.data(), login->digest, proof.size());
    const uint32_t proofLength = login->digestLength;
    // FormatMessage prints the record's fields, so the proof is set to zero for the log line and
    // put back after it: Login reads it from this same record further down.
    std::memset(login->digest, 0, sizeof login->digest);
    std::string text = FormatMessage(*module, record);
    std::replace(text.begin(), text.end(), '\n', ' ');
    Log(who + text);
    std::memcpy(login->digest, proof.data(), proof.size());
    login->digestLength = proofLength;
  } else {
    std::string text = FormatMessage(*module, record);
    while (!text.empty() && text.back() == '\n')
      text.pop_back();
    // A message of several lines is joined into one, so that one entry of the log stands for one
    // message.
    std::replace(text.begin(), text.end(), '\n', ' ');
    Log(who + text);
  }
  Session& s = sessions_[connection];
  // Null until Enter has put a role into the world. Below, a game or chat message other than the
  // entry itself is ignored while it is null, so those handlers can rely on a role.
  Role* role = RoleOf(s);
  if (moduleId == CClientDB::kModuleId) {
    switch (id) {
    case 0: Login(out, connection, s, record); break;
    case 3: CreateRole(out, connection, s, record); break;
    case 9: RoleList(out, connection, s); break;
    case 13: Send(out, connection, "1:14 f1=1 f2=" + Quoted("no session to resume")); break;
    default: break;
    }
  } else if (moduleId == CClientGS::kModuleId) {
    if (id == 0) {
      Enter(out, connection, s, record);
    } else if (role) {
      switch (id) {
      case 2: ExitGame(out, connection, s, record); break;
      case 17: Move(out, connection, *role, record); break;
      case 45: PickUp(out, connection, *role); break;
      case 76: {
        const auto* m = static_cast<const CClientGS::SpellRoleReq*>(record);
        // This form names no cell: -1 for both tells Spell to use the target's cell, or the
        // caster's own when nothing is hit.
        Spell(out, connection, *role, m->skillId, -1, -1, m->targetId, 0);
        break;
      }
      case 77: {
        const auto* m = static_cast<const CClientGS::SpellGridReq*>(record);
        Spell(out, connection, *role, m->skillId, m->targetCellX, m->targetCellY, m->targetId, m->serial);
        break;
      }
      case 31:
        // Both handlers see the same message, since the form's name decides whose it is. Each
        // returns without an answer when the name is not its own, so a form neither knows is
        // silently dropped.
        RefineForm(out, connection, *role, record);
        SecondPasswordForm(out, connection, *role, record);
        break;
      case 71: {
        const uint16_t buff = static_cast<const CClientGS::BuffCancelReq*>(record)->buffId;
        // The spell's buff is the one kind the gate keeps. Cancelling takes all its stacks at
        // once, and a cancel with no stacks left is not answered.
        if (buff == world_.effectSkill && role->casterBuffStack != 0) {
          role->casterBuffStack = 0;
          Send(out, connection, "3:72 f1=" + N(role->id) + " f2=" + N(buff));
        }
        break;
      }
      case 117: {
        const auto* m = static_cast<const CClientGS::EnhancePropertyReq*>(record);
        SpendPoints(out, connection, *role,
                    {m->points1, m->points2, m->points3, m->points4, m->points5, m->points6, m->points7});
        break;
      }
      case 127: ShowTitle(out, connection, *role, static_cast<const CClientGS::TitleShowReq*>(record)->titleId); break;
      case 206: {
        // The role's custom variables: intimacy and the arena's honour, two
        // ints and no texts.
        std::string vars;
        // Numbers go low byte first, and a 32-bit one is written as its low half and then its high
        // half.
        const auto u16 = [&](uint32_t v) { vars += {char(v & 0xFF), char(v >> 8 & 0xFF)}; };
        const auto u32 = [&](uint32_t v) {
          u16(v & 0xFFFF);
          u16(v >> 16);
        };
        // The block is a count, then for each variable the length of its name, the name and its
        // value, then the count of texts. Here that is 2 + (4 + 8 + 4) + (4 + 13 + 4) + 2 = 41
        // bytes.
        u16(2);
        for (const char* name : {"intimacy", "jyjjc_rongyao"}) {
          u32(uint32_t(std::strlen(name)));
          vars += name;
          u32(0);
        }
        u16(0);
        Send(out, connection, "3:207 f1.f1=" + N(vars.size()) + " f1.f2=" + Hex(vars));
        break;
      }
      case 119: {
        const auto* m = static_cast<const CClientGS::PlayerQueryReq*>(record);
        const std::string asked = Field(m->playerName, sizeof m->playerName);
        // Asked about itself, a role gets its level, family and title without items. Asked about
        // another one in the world, bots included, it gets Inspection's list; for an empty or
        // unknown name there is no answer.
        if (asked == role->name) {
          Send(out, connection,
               "3:121 f1=" + N(role->id) + " f2=" + Quoted(role->name) + " f5=" + N(uint64_t(LevelOf(*role))) +
                   " f6=" + Quoted(kFamilyName) + " f7=" + Quoted(kFamilyTitle));
          break;
        }
        // Another role: what it wears.
        for (const auto& [id, other] : roles_)
          if (!asked.empty() && other.name == asked) {
            Send(out, connection, Inspection(other));
            break;
          }
        break;
      }
      case 114: {
        // The switch that lets others invite the role, back as its attribute.
        const auto* m = static_cast<const CClientGS::TeamSwitchReq*>(record);
        if (m->switchKind == kTeamSwitchKind) {
          role->teamSwitch = m->switchValue != 0 ? 1 : 0;
          Send(out, connection, AttributeNotice(role->id, {{kTeamSwitchAttribute, role->teamSwitch}}));
        }
        break;
      }
      case 115: {
        // The mode goes into the role's properties as a role attribute.
        const uint8_t mode = static_cast<const CClientGS::AttackModeReq*>(record)->attackMode;
        const auto attribute = uint16_t(SRoleProp::kAttackModeAttribute);
        Send(out, connection,
             "3:27 f1=" + N(role->id) + " f2=1 f3=" + Hex({char(attribute & 0xFF), char(attribute >> 8)}) +
                 " f4=" + Hex({char(mode), 0, 0, 0}));
        break;
      }
      case 25: {
        const auto* m = static_cast<const CClientGS::GMCommandReq*>(record);
        GmCommand(out, connection, *role, Field(m->commandText, sizeof m->commandText),
                  Field(m->argumentText, sizeof m->argumentText));
        break;
      }
      case 48: ItemQuery(out, connection, static_cast<const CClientGS::ItemLinkReq*>(record)->itemId); break;
      case 84: Buy(out, connection, *role, record); break;
      case 160: MallTab(out, connection, static_cast<const CClientGS::MallTabReq*>(record)->tab); break;
      case 162: MallDetail(out, connection, static_cast<const CClientGS::GsReq162*>(record)->f1); break;
      case 164: MallHot(out, connection); break;
      case 230: VipState(out, connection, *role); break;
      case 239: VipPrices(out, connection); break;
      case 234: BuyVipFunction(out, connection, *role, static_cast<const CClientGS::GsReq234*>(record)->f1); break;
      case 232: BuyVipLevel(out, connection, *role, static_cast<const CClientGS::GsReq232*>(record)->f1); break;
      case 159: {
        const auto* m = static_cast<const CClientGS::MallBuyReq*>(record);
        MallBuy(out, connection, *role, m->goodsId, m->count);
        break;
      }
      case 86:
        SellPrice(out, connection, *role, static_cast<const CClientGS::ItemSellPriceReq*>(record)->itemId);
        break;
      case 85: Sell(out, connection, *role, static_cast<const CClientGS::ItemSellReq*>(record)->itemId); break;
      case 36: {
        const auto* m = static_cast<const CClientGS::ItemMoveReq*>(record);
        MoveItem(out, connection, *role, m->itemId, m->slot);
        break;
      }
      case 44:
        if (static_cast<const CClientGS::ItemSortReq*>(record)->containerKind == 0)
          SortBag(out, connection, *role);
        break;
      case 37: {
        const auto* m = static_cast<const CClientGS::ItemSplitReq*>(record);
        SplitItem(out, connection, *role, m->itemId, m->count);
        break;
      }
      case 89: AskTrade(out, *role, static_cast<const CClientGS::TradeP2PReq*>(record)->targetPlayerId); break;
      case 91: {
        const auto* m = static_cast<const CClientGS::TradeP2PAnswerReq*>(record);
        AnswerTrade(out, *role, m->requesterId, m->answer);
        break;
      }
      case 93: {
        const auto* m = static_cast<const CClientGS::TradeP2PArrangeReq*>(record);
        TradeItem(out, *role, m->slot, m->itemId);
        break;
      }
      case 95: TradeGold(out, *role, static_cast<const CClientGS::TradeP2PGoldReq*>(record)->gold); break;
      case 97: TradeLock(out, *role, static_cast<const CClientGS::TradeP2PLockReq*>(record)->lockState != 0); break;
      case 99: TradeConfirm(out, *role); break;
      case 101: EndTrade(out, role->id); break;
      case 103: StallReady(out, *role); break;
      case 105: {
        const auto* m = static_cast<const CClientGS::TradeStallReq*>(record);
        std::vector<StallGoods> offered;
        // One count bounds three arrays that run side by side, entry i of each describing the same
        // goods. Whether the role really holds them is left to OpenStall.
        for (int i = 0; i < m->itemIdsCarried(); ++i)
          offered.push_back({m->itemIds[i], m->itemBytes[i], m->values[i]});
        OpenStall(out, *role, std::string(m->stallName, strnlen(m->stallName, sizeof m->stallName)), offered);
        break;
      }
      case 108: QueryStall(out, *role, static_cast<const CClientGS::TradeStallQueryReq*>(record)->ownerId); break;
      case 110: {
        const auto* m = static_cast<const CClientGS::TradeStallBuyReq*>(record);
        BuyFromStall(out, *role, m->playerId, m->itemId, m->count);
        break;
      }
      case 112: EndStall(out, role->id); break;
      case 62: {
        const auto* m = static_cast<const CClientGS::WarehouseOpenReq*>(record);
        StorageContents(out, connection, *role, m->f1, m->f2);
        break;
      }
      case 142:
        MoveSilver(out, connection, *role, true, static_cast<const CClientGS::GsReq142*>(record)->goldAmount);
        break;
      case 143:
        MoveSilver(out, connection, *role, false, static_cast<const CClientGS::GsReq143*>(record)->goldAmount);
        break;
      case 135: {
        const auto* m = static_cast<const CClientGS::QuickBarSetReq*>(record);
        // The slot comes from the client, so one past the bar is ignored. Nothing is answered: the
        // bar is kept in the role, and Enter sends it back the next time.
        if (m->slotIndex < role->shortcuts.size())
          role->shortcuts[m->slotIndex] = {m->kind, m->skillOrTemplateId, m->itemId};
        break;
      }
      case 140: {
        const auto* m = static_cast<const CClientGS::ShortcutSetReq*>(record);
        // The gate does not look into these bytes. They are kept with their full length, zeros
        // included, and go back unchanged on the next entry.
        role->skillKeys.assign(reinterpret_cast<const char*>(m->shortcutData), sizeof m->shortcutData);
        break;
      }
      case 132: TalkToNpc(out, connection, *role, static_cast<const CClientGS::NpcSelectReq*>(record)->npcId); break;
      case 133: {
        const auto* m = static_cast<const CClientGS::NpcTalkReq*>(record);
        NpcCommand(out, connection, m->npcId, Field(m->commandText, sizeof m->commandText));
        break;
      }
      case 168:
        AcceptQuest(out, connection, *role, static_cast<const CClientGS::QuestAcceptReq*>(record)->questId);
        break;
      case 170: {
        const auto* m = static_cast<const CClientGS::GsReq170*>(record);
        FinishQuest(out, connection, *role, m->f1, m->f2);
        break;
      }
      case 176: AbandonQuest(out, connection, *role, static_cast<const CClientGS::GsReq176*>(record)->questId); break;
      case 178: AcceptableQuests(out, connection, *role); break;
      case 249: Achievements(out, connection, *role); break;
      case 192: Campaigns(out, connection); break;
      case 194:
        CampaignDetails(out, connection, static_cast<const CClientGS::CampaignInfoReq*>(record)->campaignId);
        break;
      case 217:
        Log("campaign " + N(static_cast<const CClientGS::GsReq217*>(record)->f1) + " joined by " + role->name);
        break;
      case 251: ClaimAchievement(out, connection, *role, static_cast<const CClientGS::GsReq251*>(record)->f1); break;
      default: break;
      }
    }
  } else if (moduleId == CClientCS::kModuleId && id == 2 && role) {
    Chat(out, *role, record);
  } else if (moduleId == CClientCS::kModuleId && id == 26 && role) {
    const auto* m = static_cast<const CClientCS::FamilyCmdReq*>(record);
    // One message carries several family commands. For the two lists, a and b are the first place
    // and the number of entries wanted; a command not named here gets no answer.
    if (m->command == kFamilyInfoCommand)
      FamilyInfo(out, connection, *role);
    else if (m->command == kFamilyListCommand)
      FamilyList(out, connection, m->a, m->b);
    else if (m->command == kFamilyApplicantsCommand)
      FamilyApplicants(out, connection, *role, m->a, m->b);
    else if (m->command == kFamilyTitlesCommand)
      FamilyTitles(out, connection, *role);
    else if (m->command == kFamilyMembersCommand || m->command == kFamilyOnlineMembersCommand)
      FamilyMembers(out, connection, *role, record);
  } else if (moduleId == CClientCS::kModuleId && id == 37 && role) {
    RemoveFamilyMember(out, *role, static_cast<const CClientCS::FamilyMemberOpReq*>(record)->memberId);
  } else if (moduleId == CClientCS::kModuleId && id == 21 && role) {
    ApplyToFamily(out, *role, static_cast<const CClientCS::FamilyApplyReq*>(record)->familyId);
  } else if (moduleId == CClientCS::kModuleId && id == 22 && role) {
    const auto* m = static_cast<const CClientCS::FamilyApplyReplyReq*>(record);
    AnswerApplicant(out, *role, m->applicantId, m->accept != 0);
  } else if (moduleId == CClientCS::kModuleId && id == 44 && role) {
    const auto* m = static_cast<const CClientCS::FamilyNoticeEditReq*>(record);
    // The decode area is used again for one message after another, so the text is read no further
    // than the bytes this message carried, or to a zero before that.
    const int carried = m->textCarried();
    EditNotice(out, *role, std::string(m->text, strnlen(m->text, size_t(carried))));
  } else if (moduleId == CClientCS::kModuleId && id == 13 && role) {
    const auto* m = static_cast<const CClientCS::FriendAddReq*>(record);
    AddFriend(out, connection, *role, Field(m->name, sizeof m->name));
  } else if (moduleId == CClientCS::kModuleId && id == 17 && role) {
    const auto* m = static_cast<const CClientCS::FriendRelationReq*>(record);
    ChangeRelation(out, connection, *role, Field(m->name, sizeof m->name), m->kind);
  } else if (moduleId == CClientCS::kModuleId && id == 19 && role) {
    const auto* m = static_cast<const CClientCS::FriendInfoReq*>(record);
    FriendDetails(out, connection, *role, Field(m->name, sizeof m->name));
  } else if (moduleId == CClientCS::kModuleId && id == 5 && role) {
    const auto* m = static_cast<const CClientCS::TeamInviteReq*>(record);
    InviteToTeam(out, connection, *role, Field(m->name, sizeof m->name));
  } else if (moduleId == CClientCS::kModuleId && id == 7 && role) {
    const auto* m = static_cast<const CClientCS::TeamInviteReplyReq*>(record);
    AnswerTeamInvite(out, *role, Field(m->inviterName, sizeof m->inviterName), m->accept);
  } else if (moduleId == CClientCS::kModuleId && id == 8 && role) {
    // Only the leader removes, and only a member of its own team.
    const std::string name = Field(static_cast<const CClientCS::TeamKickReq*>(record)->memberName,
                                   sizeof static_cast<const CClientCS::TeamKickReq*>(record)->memberName);
    // Zero stands for nobody. The search runs through the sender's own list, so a name outside its
    // team is not found, and a member, whose teamLeader is set, does not search at all.
    uint64_t member = 0;
    if (role->teamLeader == 0)
      for (uint64_t id : role->team)
        if (auto it = roles_.find(id); it != roles_.end() && it->second.name == name)
          member = id;
    if (member != 0)
      LeaveTeam(out, *role, member);
    else
      Log("team removal of \"" + name + "\" refused");
  } else if (moduleId == CClientCS::kModuleId && id == 9 && role) {
    // TeamLeaderOf gives the sender itself when it leads, and LeaveTeam then dissolves the team. A
    // role in no team gets null and nothing happens.
    if (Role* leader = TeamLeaderOf(*role))
      LeaveTeam(out, *leader, role->id);
  } else if (moduleId == CClientCS::kModuleId && id == 1 && role) {
    const auto* m = static_cast<const CClientCS::PrivateChat*>(record);
    if (m->kind == kFriendChannel || m->kind == kPrivateChannel)
      PrivateLine(out, connection, *role, m->kind, Field(m->chat.text1, sizeof m->chat.text1),
                  Field(m->chat.text2, sizeof m->chat.text2));
  } else if (moduleId == CClientCS::kModuleId && id == 50 && role) {
    RankList(out, connection, static_cast<const CClientCS::RankReq*>(record)->rankType);
  } else if (moduleId == CClientCS::kModuleId && id == 52 && role) {
    MailList(out, connection, *role);
  } else if (moduleId == CClientCS::kModuleId && id == 54 && role) {
    MailBody(out, connection, *role, static_cast<const CClientCS::MailReadReq*>(record)->mailId);
  } else if (moduleId == CClientCS::kModuleId && id == 56 && role) {
    const auto* m = static_cast<const CClientCS::MailTakeReq*>(record);
    MailTake(out, connection, *role, m->mailId, m->what);
  } else if (moduleId == CClientCS::kModuleId && id == 58 && role) {
    // The welcome mail is the one mail there is, and another id is ignored. The deletion is not
    // answered, but from then on MailList is empty and MailTake refuses its parts.
    if (static_cast<const CClientCS::MailDeleteReq*>(record)->mailId == WelcomeMailId(*role))
      role->welcome.deleted = true;
  } else if (moduleId == CClientCS::kModuleId && id == 62 && role) {
    // A loudspeaker line: to everyone in the world, the speaker too.
    const auto* m = static_cast<const CClientCS::SpeakerChatReq*>(record);
    Broadcast(out, "2:63 f1=" + Quoted(role->name) + " f2=" + Quoted(Field(m->text, sizeof m->text)));
  }
  // The lock is still held here, to the end of the method, so the messages of two handlers cannot
  // reach a player in another order than the changes they tell of.
  Flush(out);
}

// The pointer leads into roles_ and is good until Leave erases the role, so nothing may use it
// after that.
DemoGate::Role* DemoGate::RoleOf(const Session& s) {
  auto it = s.roleId != 0 ? roles_.find(s.roleId) : roles_.end();
  return it == roles_.end() ? nullptr : &it->second;
}

void DemoGate::Login(Outbox& out, int c, Session& s, const void* record) {
  const auto* m = static_cast<const CClientDB::LoginReq*>(record);
  const std::string name = Field(m->accountName, sizeof m->accountName);
  const Demo::DemoAccount* account = nullptr;
  for (const auto& a : world_.accounts)
    if (a.name == name)
      account = &a;
  // Three things must hold: the account exists, the handshake sent a code, and the proof fits
  // both. The name is compared as it came, and accounts are kept in lower case, so a name with
  // capitals is not found.
  const bool ok =
      account && !s.code.empty() && Demo::DemoLoginProofMatches(*account, s.code, m->digest, m->digestCarried());
  if (!ok) {
    Log("login of \"" + name + "\" refused");
    Send(out, c, "1:1 f1=0 f2=" + N(kWrongPassword));
    return;
  }
  s.account = name;
  s.userId = nextUserId_++;
  // The list is kept by account name and not by connection, so it outlasts a logout. An account
  // that has no role yet gets one named after it: "anna" starts with "Anna".
  auto& list = accountRoles_[name];
  if (list.empty()) {
    Role r;
    r.id = nextRoleId_++;
    // An empty name is replaced first, because the next line changes the first letter and needs
    // one to be there.
    r.name = name.empty() ? "Hero" : name;
    // toupper is defined for the values of an unsigned char, so the letter is cast before the
    // call.
    r.name[0] = char(std::toupper(static_cast<unsigned char>(r.name[0])));
    r.gender = 1;
    r.body = world_.maleBody;
    // The four purses start with the same amount; the stored silver is not among them.
    r.gold = r.bindGold = r.yuanBao = r.bindYuanBao = world_.startGold;
    list.push_back(r);
  }
  Log("login of \"" + name + "\" accepted");
  Send(out, c, "1:1 f1=" + N(s.userId) + " f2=0");
}

// A role does not keep a level of its own: it is read from its job's start row, and is 1 for a job
// that has none. LevelOf does the same for roles in the world, and the two have to agree.
uint32_t DemoGate::StartLevel(uint8_t job) const {
  const auto start = world_.starts.find(job);
  return start == world_.starts.end() ? 1 : uint32_t(start->second.level);
}

void DemoGate::RoleList(Outbox& out, int c, Session& s) {
  if (s.account.empty()) {
    Send(out, c, "1:10 f1=7 f2=" + Quoted("not logged in"));
    return;
  }
  const auto& list = accountRoles_[s.account];
  // The answer holds at most ten roles, the same limit at which CreateRole refuses. An empty list
  // is still answered, with a count of 0 and 0 for the first role's id.
  const size_t count = std::min<size_t>(list.size(), 10);
  std::string text = "1:10 f1=0 f3=" + N(count) + " f4=" + N(count ? list[0].id : 0);
  for (size_t i = 0; i < count; ++i) {
    const std::string p = " f5[" + N(i) + "].";
    text += p + "f1=" + N(list[i].id) + p + "f2=" + Quoted(list[i].name) + p + "f4=" + N(StartLevel(list[i].job)) + p +
            "f6=" + N(list[i].job) + p + "f9=" + N(list[i].gender);
  }
  Send(out, c, text);
}

void DemoGate::CreateRole(Outbox& out, int c, Session& s, const void* record) {
  const auto* m = static_cast<const CClientDB::CreateRoleReq*>(record);
  const std::string name = Field(m->role.roleName, sizeof m->role.roleName);
  // An empty name counts as taken, so one flag covers both refusals.
  bool taken = name.empty();
  for (const auto& [account, list] : accountRoles_)
    for (const Role& r : list)
      taken = taken || r.name == name;
  // The accounts' lists hold the players' roles, in the world or not; this second pass adds the
  // bots, which stand in roles_ alone. Names have to be unique because friends, teams and families
  // find roles by name.
  for (const auto& [id, r] : roles_)
    taken = taken || r.name == name;
  // The account is tested first, so that a client without a login does not make an empty entry in
  // accountRoles_ through the subscript.
  if (s.account.empty() || taken || accountRoles_[s.account].size() >= 10) {
    Send(out, c, "1:4 f1=" + N(kNameTaken) + " f2=" + Quoted("name taken"));
    return;
  }
  Role r;
  r.id = nextRoleId_++;
  r.name = name;
  // Values outside the known ones are not refused but replaced: a gender other than 2 becomes 1,
  // and below a job outside 1 to 3 becomes 1.
  r.gender = m->role.f9 == 2 ? 2 : 1;
  r.job = m->role.f6 >= 1 && m->role.f6 <= 3 ? uint8_t(m->role.f6) : 1;
  r.body = r.gender == 2 ? world_.femaleBody : world_.maleBody;
  r.gold = r.bindGold = r.yuanBao = r.bindYuanBao = world_.startGold;
  accountRoles_[s.account].push_back(r);
  Send(out, c,
       "1:4 f1=0 f3.f1=" + N(r.id) + " f3.f2=" + Quoted(r.name) + " f3.f4=" + N(StartLevel(r.job)) +
           " f3.f6=" + N(r.job) + " f3.f9=" + N(r.gender));
}

std::string DemoGate::PlayerAppear(const Role& r) const {
  // The role's variables: "set_lock_pwd" (an int) and "_lock_pwd" (a text),
  // each name and text a u32 length and its bytes.
  std::string vars;
  const auto u16 = [&](uint32_t v) { vars += {char(v & 0xFF), char(v >> 8 & 0xFF)}; };
  const auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const auto text = [&](const std::string& t) {
    u32(uint32_t(t.size()));
    vars += t;
  };
  // The layout is a count of number variables, each a name and a 32-bit value, then a count of
  // text variables, each a name and a text. There is one of each kind, so a further variable has
  // to raise the right count.
  u16(1);
  text("set_lock_pwd");
  u32(r.unlocked ? 1 : 0);
  u16(1);
  text("_lock_pwd");
  // Others learn just that a second password is set: the text is "1" or empty, and the digest
  // itself stays here.
  text(r.lockDigest.empty() ? "" : "1");
  return "3:11 f1=" + N(r.id) + " f2=" + Quoted(r.name) + " f3=" + N(r.gender) + " f8=" + N(uint64_t(r.x)) +
         " f9=" + N(uint64_t(r.y)) + " f10=" + N(r.direction) + " f13=" + N(r.body) +
         " f25=440 f33=" + Quoted(kFamilyName) + " f37.f1=" + N(vars.size()) + " f37.f2=" + Hex(vars);
}

int32_t DemoGate::LevelOf(const Role& r) const {
  const auto start = world_.starts.find(r.job);
  return start == world_.starts.end() ? 1 : start->second.level;
}

void DemoGate::Points(Outbox& out, int c, const Role& r) {
  std::string ids, values;
  // The loop has one turn more than there are attributes: turn 0 is the free points, id 26, and
  // turn i is id 26 + i with points[i - 1]. So id 29 carries points[2].
  for (uint16_t i = 0; i <= Role::kPointAttributes; ++i) {
    const uint16_t id = uint16_t(kAttrFreePoints + i);
    const uint32_t value = i == 0 ? r.freePoints : r.points[i - 1];
    ids += std::string{char(id & 0xFF), char(id >> 8)};
    for (int b = 0; b < 4; ++b)
      values += char(value >> (8 * b) & 0xFF);
  }
  Send(out, c,
       "3:27 f1=" + N(r.id) + " f2=" + N(uint64_t(Role::kPointAttributes + 1)) + " f3=" + Hex(ids) +
           " f4=" + Hex(values));
}

void DemoGate::ShowTitle(Outbox& out, int c, Role& r, uint16_t title) {
  // Only an owned title is shown; 0 shows none.
  if (title != 0 && std::find(r.titles.begin(), r.titles.end(), title) == r.titles.end()) {
    // A refusal is logged and not answered, so the client keeps showing the title it had.
    Log("title refused: " + N(title));
    return;
  }
  r.shownTitle = title;
  Send(out, c, AttributeNotice(r.id, {{kAttrShownTitle, title}}));
}

void DemoGate::SpendPoints(Outbox& out, int c, Role& r, const std::array<uint8_t, Role::kPointAttributes>& added) {
  // Seven bytes add up to 1785 at most, so the sum cannot overflow. The points are taken all or
  // not at all: a request for more than the free points changes nothing.
  uint32_t total = 0;
  for (const uint8_t points : added)
    total += points;
  if (total == 0 || total > r.freePoints) {
    Log("points refused: " + N(total) + " of " + N(r.freePoints));
    return;
  }
  r.freePoints -= total;
  for (size_t i = 0; i < added.size(); ++i)
    r.points[i] += added[i];
  Points(out, c, r);
}

std::string DemoGate::MonsterAppear(const Monster& m) const {
  // The live record has the cell and the hit points left; the template and the full hit points
  // come from the world's description, reached by the stored index.
  const auto& w = world_.monsters[m.index];
  // Field 13 is the name of the player a summoned monster serves: a wild
  // one has none (the client shows the monster table's name), and one with
  // a master is not attacked without Shift.
  return "3:12 f1=" + N(m.id) + " f2=" + N(w.templateId) + " f3=" + N(uint64_t(m.x)) + " f4=" + N(uint64_t(m.y)) +
         " f5=4 f6=" + N(m.hp) + " f7=" + N(w.hp) + " f10=440";
}

// Brings a chosen role into the world. The client is told first about itself and then about what
// surrounds it; the role joins roles_ at the very end, and until then its changes are made to a
// local copy.
void DemoGate::Enter(Outbox& out, int c, Session& s, const void* record) {
  const auto* m = static_cast<const CClientGS::EnterGSReq*>(record);
  Role* chosen = nullptr;
  // The role must belong to the account that logged in on this connection, and the connection must
  // have no role in the world yet. An id from another account ends as "no such role".
  if (!s.account.empty() && s.roleId == 0)
    for (Role& r : accountRoles_[s.account])
      if (r.id == m->roleId)
        chosen = &r;
  if (!chosen) {
    Send(out, c, "3:1 f2=" + N(m->roleId) + " f4=1 f5=" + Quoted("no such role"));
    return;
  }
  // A working copy; the record in the account's list stays until Leave writes over it. What must
  // already be known there, such as shortcutsSet and entered, is set on both.
  Role r = *chosen;
  // A role with a second password enters locked.
  r.unlocked = r.lockDigest.empty();
  r.connection = c;
  r.x = world_.spawn.x;
  r.y = world_.spawn.y;
  // From here RoleOf looks for this role, which is added to roles_ on the last line. Both happen
  // under one lock, so no other message sees the time between.
  s.roleId = r.id;
  Send(out, c, "3:1 f1=0 f2=" + N(r.id) + " f4=0");
  Send(out, c, "3:6 f2=" + Quoted(world_.mapKey) + " f3=" + N(uint64_t(r.x)) + " f4=" + N(uint64_t(r.y)));
  Send(out, c, PlayerAppear(r));
  // Two bag pages of 40 cells (attributes 74 and 75), the 40 cells of the
  // storage and 20 positions of the advanced storage (79 and 80).
  Send(out, c, "3:27 f1=" + N(r.id) + " f2=4 f3=x4a004b004f005000 f4=x28000000280000002800000014000000");
  std::string skills = "3:64 f1=2 f2[0].f1=" + N(world_.attackSkill) + " f2[1].f1=" + N(world_.effectSkill);
  Send(out, c, skills);
  // The first bar is laid out once for a role: the two skills, and a potion when the world has
  // one. A player who empties a slot later does not get it filled again.
  if (!chosen->shortcutsSet) {
    chosen->shortcuts[0] = {2, world_.attackSkill, 0};
    chosen->shortcuts[1] = {2, world_.effectSkill, 0};
    if (world_.potionItem != 0)
      chosen->shortcuts[2] = {1, world_.potionItem, 0};
    chosen->shortcutsSet = true;
  }
  // The copy was made before the first layout went into the list's record, so the bar is copied
  // again. Without this line Leave would write the older, empty bar back.
  r.shortcuts = chosen->shortcuts;
  r.shortcutsSet = true;
  std::string bar = "3:136 f1=" + N(uint64_t(r.shortcuts.size()));
  for (size_t i = 0; i < r.shortcuts.size(); ++i) {
    const std::string at = " f2[" + N(uint64_t(i)) + "].";
    bar += at + "f1=" + N(r.shortcuts[i].kind) + at + "f2=" + N(uint64_t(i)) + at + "f3=" + N(r.shortcuts[i].id) + at +
           "f4=" + N(r.shortcuts[i].itemId);
  }
  Send(out, c, bar);
  // The skill keys come back as they were left.
  if (!r.skillKeys.empty())
    Send(out, c, "3:141 f1=" + Hex(r.skillKeys));
  Send(out, c, "3:145 f1=" + N(kGoldCurrency) + " f2=" + N(r.gold));
  Money(out, c, r);
  {
    // The gauges and the level of the main bar.
    const auto start = world_.starts.find(r.job);
    const DemoGateWorld::Start s0 = start == world_.starts.end() ? DemoGateWorld::Start{1, 100, 50} : start->second;
    // Hit points and mana are sent with the same number for the value and its maximum, so a role
    // enters with full gauges whatever it had when it left.
    const std::vector<std::pair<uint16_t, uint32_t>> attributes = {{kAttrLevel, uint32_t(s0.level)},
                                                                   {kAttrJob, r.job},
                                                                   {kAttrHp, uint32_t(s0.hp)},
                                                                   {kAttrMaxHp, uint32_t(s0.hp)},
                                                                   {kAttrMp, uint32_t(s0.mp)},
                                                                   {kAttrMaxMp, uint32_t(s0.mp)},
                                                                   {kAttrWeight, 0},
                                                                   {kAttrMaxWeight, kWeightLimit}};
    std::string ids, values;
    for (const auto& [attr, value] : attributes) {
      ids += std::string{char(attr & 0xFF), char(attr >> 8)};
      for (int i = 0; i < 4; ++i)
        values += char(value >> (8 * i) & 0xFF);
    }
    Send(out, c, "3:27 f1=" + N(r.id) + " f2=" + N(attributes.size()) + " f3=" + Hex(ids) + " f4=" + Hex(values));
  }
  // The recoveries the role window's status page measures against its
  // level's, and the title the role shows.
  Send(out, c,
       AttributeNotice(r.id, {{kAttrHpRecovery, kHpRecovery},
                              {kAttrMpRecovery, Demo::kDemoRoleRecovery},
                              {kAttrPoisonRecovery, Demo::kDemoRoleRecovery},
                              {kAttrShownTitle, r.shownTitle}}));
  Points(out, c, r);
  Experience(out, c, r);
  // The world's minimum ("HpCantRun"): the hit points to run and the level
  // to walk automatically; the demo's roles start below the client's own 9.
  Send(out, c, "3:202 f1=1 f2[0].f1=\"HpCantRun\" f2[0].f3=" + N(kAutoWalkMinimum) + " f3=0");
  // The jerkin it wears, worn down, kept with its items (others inspect it).
  const auto jerkinName = world_.itemNames.find(kJerkinTemplate);
  Role::BagItem jerkin{kJerkinTemplate, kJerkinPos, 1,
                       jerkinName == world_.itemNames.end() ? std::string("Jerkin") : jerkinName->second};
  jerkin.dur = kJerkinDur;
  jerkin.maxDur = kJerkinMaxDur;
  const uint64_t jerkinId = kItemKind | nextItemId_++;
  r.items[jerkinId] = jerkin;
  // The text of an item is kept by its id, so that ItemQuery can answer a chat link without
  // knowing the owner. Each change of an item has to renew this entry, and a lost item has to drop
  // it.
  bagRecords_[jerkinId] = BagFields(r, jerkinId, jerkin);
  Send(out, c, "3:33 " + bagRecords_[jerkinId]);
  // The new role is not in roles_ yet, so this loop shows it the others and not itself a second
  // time.
  for (const auto& [id, other] : roles_)
    Send(out, c, PlayerAppear(other));
  for (const Monster& mo : monsters_)
    if (!mo.dead)
      Send(out, c, MonsterAppear(mo));
  // An NPC's id is its place in the list plus one under the NPC kind. TalkToNpc and NpcCommand
  // turn it back the same way, so the three must change together.
  for (size_t i = 0; i < world_.npcs.size(); ++i) {
    const auto& npc = world_.npcs[i];
    Send(out, c,
         "3:14 f1=" + N(kNpcKind | (i + 1)) + " f2=" + N(npc.templateId) + " f3=" + N(uint64_t(npc.cell.x)) +
             " f4=" + N(uint64_t(npc.cell.y)) + " f5=4 f6=" + Quoted(npc.name));
  }
  for (const Item& item : items_)
    Send(out, c,
         "3:13 f1=" + N(item.id) + " f2=" + N(item.templateId) + " f3=" + N(uint64_t(item.x)) +
             " f4=" + N(uint64_t(item.y)));
  // A new role is given the world's first quests.
  if (!chosen->entered) {
    // Set once, so the given quests and titles come on the first entry alone; a quest the player
    // abandons is not pressed on it again. The tests below also pass over what the role already
    // has.
    chosen->entered = true;
    r.entered = true;
    for (const auto& quest : world_.quests)
      if (quest.given && r.quests.count(quest.id) == 0 && r.questsDone.count(quest.id) == 0)
        GiveQuest(out, c, r, quest);
    for (const uint16_t title : world_.givenTitles)
      if (std::find(r.titles.begin(), r.titles.end(), title) == r.titles.end())
        r.titles.push_back(title);
  }
  // The titles it owns, which the client lists afresh on each entry.
  if (!r.titles.empty()) {
    std::string titles = "3:128 f1=" + N(uint64_t(r.titles.size()));
    for (size_t i = 0; i < r.titles.size(); ++i)
      titles += " f2[" + N(uint64_t(i)) + "].f1=" + N(r.titles[i]);
    Send(out, c, titles);
  }
  // Sent after the given quests, which are then held and no longer among those to accept.
  AcceptableQuests(out, c, r);
  FriendList(out, c, r);
  // The server's word to everyone: an announcement and a notice of two passes.
  Send(out, c, "7:23 f1=" + Quoted("Welcome") + " f2=" + Quoted("The meadow is open to " + r.name + ".") + " f3=5000");
  Send(out, c, std::string("7:9 f1=0 f2=0 f3=2 f4=") + Quoted(kEntryNotice));
  // And a notice in the chat panel, in the colours its keys name.
  Send(out, c, std::string("7:11 ") + kNoticeColours + " f3=" + Quoted("The bell tolls at dusk."));
  Send(out, c, "7:8 f1=" + Quoted("The meadow's gate is open."));
  Send(out, c, "7:10 f1=0 f2=0 f3=" + Quoted("Tonight: the wolf hunt at the old well."));
  Broadcast(out, PlayerAppear(r));
  // Last on purpose: the copy takes the quests, titles and jerkin added above, and the broadcast
  // before it reached the other players without coming back to this one.
  roles_[r.id] = r;
}

// Adds one way only: the other role is told but its own list does not change. The name must belong
// to a role in the world, a bot counting as well, and not to the asker itself.
void DemoGate::AddFriend(Outbox& out, int c, Role& r, const std::string& name) {
  const Role* other = nullptr;
  for (const auto& [id, role] : roles_)
    if (role.name == name && role.id != r.id)
      other = &role;
  if (!other) {
    Send(out, c, "2:15 f1=" + Quoted(name) + " f2=3");
    return;
  }
  // A name stands in one of the two lists at most, so befriending someone takes the name off the
  // blacklist first.
  std::erase(r.blacklist, name);
  if (std::find(r.friends.begin(), r.friends.end(), name) == r.friends.end())
    r.friends.push_back(name);
  Send(out, c, RelationResult(1, name, 0));
  if (other->connection >= 0)
    Send(out, other->connection, "2:14 f1=" + Quoted(r.name));
}

// Builds the answer for a changed relation: kind 1 is added, 2 removed, 3 moved to the blacklist.
// A name with no role in the world gets id 0 and counts as offline.
std::string DemoGate::RelationResult(uint8_t kind, const std::string& name, uint16_t group) const {
  uint64_t id = 0;
  for (const auto& [roleId, role] : roles_)
    if (role.name == name)
      id = roleId;
  return "2:18 f1=" + N(kind) + " f2.f1=" + N(id) + " f2.f2=" + Quoted(name) +
         " f2.f3=" + N(uint64_t(id != 0 ? 1 : 0)) + " f2.f4=" + N(group);
}

// Kind 0 takes the name off whichever list holds it; another kind puts it on the blacklist. Unlike
// AddFriend it does not ask for the role to be in the world, since names are what is kept.
void DemoGate::ChangeRelation(Outbox& out, int c, Role& r, const std::string& name, uint8_t kind) {
  const bool friendHeld = std::find(r.friends.begin(), r.friends.end(), name) != r.friends.end();
  const bool blackHeld = std::find(r.blacklist.begin(), r.blacklist.end(), name) != r.blacklist.end();
  if (kind == 0) {
    if (!friendHeld && !blackHeld) {
      Log("removal of \"" + name + "\" not held, not answered");
      return;
    }
    std::erase(r.friends, name);
    std::erase(r.blacklist, name);
    // Tells the group the name was in. blackHeld was read before the two erasures, which is why it
    // is still right here.
    Send(out, c, RelationResult(2, name, blackHeld ? kBlackListGroup : 0));
    return;
  }
  // These cases are left unanswered: no name, the role's own name, or one that is blacklisted
  // already.
  if (name.empty() || name == r.name || blackHeld)
    return;
  std::erase(r.friends, name);
  r.blacklist.push_back(name);
  // A friend moves to the blacklist; anyone else is added to it.
  Send(out, c, RelationResult(friendHeld ? 3 : 1, name, kBlackListGroup));
}

void DemoGate::FriendList(Outbox& out, int c, const Role& r) {
  if (r.friends.empty() && r.blacklist.empty())
    return;
  // Friends first, with group 0, then the blacklist with its own group, so the client gets both
  // lists in one message. When both are empty nothing is sent at all.
  std::vector<std::pair<std::string, uint16_t>> names;
  for (const std::string& name : r.friends)
    names.emplace_back(name, 0);
  for (const std::string& name : r.blacklist)
    names.emplace_back(name, kBlackListGroup);
  std::string list = "2:16 f1.f1=" + N(r.id) + " f1.f2=" + N(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    uint64_t id = 0;
    bool online = false;
    for (const auto& [roleId, role] : roles_)
      if (role.name == names[i].first) {
        // Being in the world is what counts as online, so a bot shows as online too.
        id = roleId;
        online = true;
      }
    const std::string p = " f1.f3[" + N(i) + "].";
    list += p + "f1=" + N(id) + p + "f2=" + Quoted(names[i].first) + p + "f3=" + N(uint64_t(online ? 1 : 0)) + p +
            "f4=" + N(names[i].second);
  }
  Send(out, c, list);
}

void DemoGate::FriendDetails(Outbox& out, int c, const Role& r, const std::string& name) {
  const Role* other = nullptr;
  for (const auto& [id, role] : roles_)
    if (role.name == name)
      other = &role;
  const bool black = std::find(r.blacklist.begin(), r.blacklist.end(), name) != r.blacklist.end();
  std::string detail = "2:20 f1.f2=" + Quoted(name) + " f1.f10=" + N(black ? kBlackListGroup : 0);
  // Without a role in the world the answer holds the name and the group alone; the fields of
  // place, job and level are left out.
  if (other != nullptr) {
    const auto start = world_.starts.find(other->job);
    const int32_t level = start == world_.starts.end() ? 1 : start->second.level;
    // A leader's list holds its followers and not the leader, hence the one added: two bots in the
    // list make a team of three.
    const size_t team = other->team.empty() ? 0 : other->team.size() + 1;
    detail += " f1.f1=" + N(other->id) + " f1.f5=" + Quoted(world_.mapKey) + " f1.f6=" + N(other->id % 4) +
              " f1.f7=" + N(other->job) + " f1.f8=" + N(other->gender) + " f1.f9=" + N(uint64_t(level)) +
              " f1.f11=" + N(uint64_t(team != 0 ? 1 : 0)) + " f1.f12=" + N(uint64_t(team)) + " f1.f13=1";
  }
  Send(out, c, detail);
}

void DemoGate::InviteToTeam(Outbox& out, int c, Role& r, const std::string& name) {
  Role* invited = nullptr;
  for (auto& [id, other] : roles_)
    if (other.name == name && other.id != r.id)
      invited = &other;
  if (!invited) {
    Log("team invitation of \"" + name + "\" not answered");
    return;
  }
  // A role with no team may invite as well, since its teamLeader is 0; the first one to join makes
  // it a leader.
  if (r.teamLeader != 0) {
    Log("team invitation of \"" + name + "\" by a member, not the leader");
    return;
  }
  if (invited->connection >= 0) {
    // A player is asked; only the invitation it holds can make it join.
    invited->teamInvites.insert(r.id);
    Send(out, invited->connection, "2:6 f1=" + Quoted(r.name) + " f2=0 f3=0");
    return;
  }
  // A bot joins at once, and asking it again does not list it twice. Its own teamLeader is not
  // set, so that it belongs to the team can be read from the leader's list alone.
  if (std::find(r.team.begin(), r.team.end(), invited->id) == r.team.end())
    r.team.push_back(invited->id);
  (void)c;
  SendTeamRecord(out, r);
}

// Three cases: a member gives its leader, a role with followers gives itself, and a role with
// neither gives null. The result is null as well when the leader is no longer in the world.
DemoGate::Role* DemoGate::TeamLeaderOf(Role& r) {
  if (r.teamLeader != 0) {
    auto it = roles_.find(r.teamLeader);
    return it == roles_.end() ? nullptr : &it->second;
  }
  return r.team.empty() ? nullptr : &r;
}

void DemoGate::AnswerTeamInvite(Outbox& out, Role& r, const std::string& inviterName, uint8_t accept) {
  Role* inviter = nullptr;
  // The inviter must still be connected, and its id must be among the invitations this role holds.
  // A name alone is not enough to join a team that did not ask.
  for (auto& [id, other] : roles_)
    if (other.name == inviterName && other.connection >= 0 && r.teamInvites.count(other.id) != 0)
      inviter = &other;
  if (!inviter) {
    Log("team answer to \"" + inviterName + "\" without an invitation");
    return;
  }
  // An invitation is used up by its first answer, yes or no.
  r.teamInvites.erase(inviter->id);
  if (accept == 0)
    return;
  // Tested again because time has passed since the invitation: this role may have joined or made a
  // team, and the inviter may have become a member of another one.
  if (TeamLeaderOf(r) != nullptr || inviter->teamLeader != 0) {
    Log("team answer to \"" + inviterName + "\" refused: already in a team or not its leader");
    return;
  }
  inviter->team.push_back(r.id);
  r.teamLeader = inviter->id;
  SendTeamRecord(out, *inviter);
}

// Takes one member out, or ends the team when the leader goes or is left alone. Bots stay in the
// list but hear nothing.
void DemoGate::LeaveTeam(Outbox& out, Role& leader, uint64_t member) {
  // The connected players are gathered before the list changes, so that the one who leaves is
  // still among those told.
  std::vector<Role*> players;
  if (leader.connection >= 0)
    players.push_back(&leader);
  for (uint64_t id : leader.team)
    if (auto it = roles_.find(id); it != roles_.end() && it->second.connection >= 0)
      players.push_back(&it->second);
  const auto tell = [&](uint64_t gone) {
    for (Role* p : players)
      Send(out, p->connection, "2:10 f1=" + N(gone) + " f2=1");
  };
  const auto dissolve = [&] {
    // Each player hears its own leaving: its team is gone.
    for (Role* p : players) {
      Send(out, p->connection, "2:10 f1=" + N(p->id) + " f2=1");
      p->teamLeader = 0;
    }
    leader.team.clear();
  };
  // The team does not pass to another member: with the leader gone it is dissolved for everyone.
  if (member == leader.id) {
    dissolve();
    return;
  }
  const auto at = std::find(leader.team.begin(), leader.team.end(), member);
  if (at == leader.team.end())
    return;
  tell(member);
  leader.team.erase(at);
  if (auto it = roles_.find(member); it != roles_.end())
    it->second.teamLeader = 0;
  // The one who left has been told already; kept here, it would hear it again from dissolve. With
  // leader A and one member B, both hear that B left, and then A hears its own leaving.
  std::erase_if(players, [member](const Role* p) { return p->id == member; });
  if (leader.team.empty())
    dissolve();
  else
    SendTeamRecord(out, leader);
}

void DemoGate::SendTeamRecord(Outbox& out, const Role& leader) {
  // The leader comes first and the others follow in the order they joined. A member no longer in
  // roles_ is left out, and the count is taken from this list so that it fits the entries.
  std::vector<const Role*> members{&leader};
  for (uint64_t id : leader.team)
    if (auto it = roles_.find(id); it != roles_.end())
      members.push_back(&it->second);
  std::string record = "2:12 f1.f1=" + N(leader.id) + " f1.f2=" + N(leader.id) + " f1.f3=" + Quoted(leader.name) +
                       " f1.f5=" + N(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    const Role& m = *members[i];
    const std::string p = " f1.f6[" + N(i) + "].";
    record += p + "f1=" + N(m.id) + p + "f2=" + Quoted(m.name) + p + "f5=1" + p + "f6=" + N(uint64_t(m.job)) + p +
              "f7=" + N(uint64_t(m.gender)) + p + "f10=" + N(uint64_t(m.x)) + p + "f11=" + N(uint64_t(m.y));
  }
  for (const Role* m : members)
    if (m->connection >= 0)
      Send(out, m->connection, record);
}

void DemoGate::PrivateLine(Outbox& out, int c, Role& r, uint8_t kind, const std::string& to, const std::string& text) {
  const std::string head = "2:1 f1=" + N(kind) + " f2.f1=";
  // A player gets the line under the sender's name. A bot cannot read, so the sender gets an echo
  // in the bot's name. When nobody in the world has the name, nothing is sent.
  for (const auto& [id, other] : roles_) {
    if (other.name != to || other.id == r.id)
      continue;
    if (other.connection >= 0)
      Send(out, other.connection, head + Quoted(r.name) + " f2.f2=" + Quoted(text));
    else
      Send(out, c, head + Quoted(to) + " f2.f2=" + Quoted(to + ": heard \"" + text + "\""));
    return;
  }
}

void DemoGate::AcceptableQuests(Outbox& out, int c, const Role& r) {
  static const char* const kDigits = "0123456789abcdef";
  std::string ids = "x";
  int count = 0;
  for (const auto& quest : world_.quests) {
    // A quest the role holds or has handed in is no longer on offer. This is worked out anew each
    // time, so the list is sent again after a change to the quests.
    if (r.quests.count(quest.id) != 0 || r.questsDone.count(quest.id) != 0)
      continue;
    // The ids go into the block low byte first: quest 258, which is 0x0102, is written as 0201.
    // With no quest to offer, the block is left out altogether.
    for (const unsigned b : {unsigned(quest.id & 0xFF), unsigned(quest.id >> 8)}) {
      ids += kDigits[b >> 4];
      ids += kDigits[b & 15];
    }
    ++count;
  }
  Send(out, c, "3:179 f1=" + N(uint64_t(count)) + (count ? " f2=" + ids : std::string()));
}

void DemoGate::AcceptQuest(Outbox& out, int c, Role& r, uint16_t questId) {
  for (const auto& quest : world_.quests) {
    // An unknown quest or one already held changes nothing and is not answered. Without the second
    // test the count of kills would start again at 0.
    if (quest.id != questId || r.quests.count(questId) != 0)
      continue;
    GiveQuest(out, c, r, quest);
    AcceptableQuests(out, c, r);
  }
}

void DemoGate::GiveQuest(Outbox& out, int c, Role& r, const DemoGateWorld::Quest& quest) {
  // The number kept for a held quest is its count of kills so far.
  r.quests[quest.id] = 0;
  const std::string hunt = quest.monsterTemplate == 0 ? std::string(" f6=0")
                                                      : " f6=1 f7[0].f1=" + N(quest.monsterTemplate) +
                                                            " f7[0].f2=0 f7[0].f3=" + N(quest.count);
  // Flag byte 18 set: the client traces the quest on its panel at once.
  Send(out, c,
       "3:169 f1=" + N(quest.id) + " f2=" + Quoted(quest.name) + hunt + " f16=1 f17[0].f1=" + N(quest.npcTemplate) +
           " f17[0].f2=0 f18=1");
  // A quest with no monster needs no kills, so it is reported ready at once, with the message
  // CountKill sends when a hunt is complete.
  if (quest.monsterTemplate == 0)
    Send(out, c, "3:174 f1=" + N(quest.id));
}

void DemoGate::Experience(Outbox& out, int c, const Role& r) {
  // The total goes out as eight bytes, low byte first, unlike the four bytes of AttributeNotice.
  std::string value;
  for (int i = 0; i < 8; ++i)
    value += char(r.exp >> (8 * i) & 0xFF);
  Send(out, c,
       "3:28 f1=" + N(r.id) + " f2=1 f3=" + Hex(std::string{char(kExpCurrency & 0xFF), char(kExpCurrency >> 8)}) +
           " f4=" + Hex(value));
}

void DemoGate::GainExperience(Outbox& out, int c, Role& r, uint32_t exp) {
  // Two messages follow: the first names the gain, the second the new total. A change of the total
  // alone would not tell the player what was earned.
  r.exp += exp;
  Send(out, c, "3:145 f1=" + N(kExpCurrency) + " f2=" + N(exp));
  Experience(out, c, r);
}

void DemoGate::AbandonQuest(Outbox& out, int c, Role& r, uint16_t questId) {
  // erase gives 0 when the quest is not held, and then nothing is sent. The kills counted so far
  // go with the entry, so the quest taken again starts at 0.
  if (r.quests.erase(questId) == 0)
    return;
  Send(out, c, "3:177 f1=" + N(questId));
  AcceptableQuests(out, c, r);
}

void DemoGate::FinishQuest(Outbox& out, int c, Role& r, uint16_t questId, uint16_t choice) {
  const auto held = r.quests.find(questId);
  if (held == r.quests.end())
    return;
  const DemoGateWorld::Quest* done = nullptr;
  for (const auto& quest : world_.quests)
    if (quest.id == questId)
      done = &quest;
  // A hunt that lacks kills cannot be handed in. For a quest with a count of 0 the test is 0 < 0,
  // so it passes at once.
  if (done && held->second < done->count)
    return;
  // The quest leaves the held ones before the rewards are given, so a second request for it finds
  // nothing and earns nothing.
  r.quests.erase(held);
  r.questsDone.insert(questId);
  Send(out, c, "3:175 f1=" + N(questId));
  if (done) {
    if (done->gold != 0) {
      r.gold += done->gold;
      Send(out, c, "3:145 f1=" + N(kGoldCurrency) + " f2=" + N(done->gold));
      Money(out, c, r);
    }
    if (done->exp != 0)
      GainExperience(out, c, r, done->exp);
    // A position past the list (or none chosen) gives no item.
    if (choice != kNoChoice && choice < done->optionals.size())
      AddToBag(out, c, r, done->optionals[choice], 1);
  }
  AcceptableQuests(out, c, r);
}

void DemoGate::Achievements(Outbox& out, int c, const Role& r) {
  std::string list = "3:250 f1=" + N(world_.achievements.size());
  for (size_t i = 0; i < world_.achievements.size(); ++i) {
    const uint16_t id = world_.achievements[i].id;
    const auto held = r.achievements.find(id);
    const std::string at = " f2[" + N(i) + "].";
    // State 1 is not done, 2 done and unclaimed, 3 claimed. An achievement the role has no entry
    // for yet is told as 1.
    list += at + "f1=" + N(id) + at + "f2=" + N(held != r.achievements.end() ? held->second : 1) + at + "f3=0";
  }
  Send(out, c, list);
}

void DemoGate::Campaigns(Outbox& out, int c) {
  // The time here is the calendar's, in seconds, unlike NowMs: the client needs it beside the
  // campaigns' hours, which are sent as texts.
  std::string list = "3:193 f1=" + N(uint64_t(std::time(nullptr))) + " f2=" + N(world_.campaigns.size());
  for (size_t i = 0; i < world_.campaigns.size(); ++i) {
    const DemoGateWorld::Campaign& e = world_.campaigns[i];
    const std::string at = " f3[" + N(i) + "].";
    list += at + "f1=" + N(e.id) + at + "f2=" + Quoted(e.name) + at + "f4=" + Quoted(e.start) + at +
            "f5=" + Quoted(e.end) + at + "f6=" + N(e.minLevel) + at + "f7=" + N(e.maxLevel) + at + "f8=0" + at +
            "f9=" + N(e.times) + at + "f10=" + N(e.state);
  }
  Send(out, c, list);
}

void DemoGate::CampaignDetails(Outbox& out, int c, uint32_t id) {
  const auto e = std::find_if(world_.campaigns.begin(), world_.campaigns.end(),
                              [id](const DemoGateWorld::Campaign& k) { return k.id == id; });
  if (e == world_.campaigns.end()) {
    Log("details of campaign " + N(id) + " asked, but there is none");
    return;
  }
  Send(out, c, "3:195 f1=" + N(e->id) + " f2=" + Quoted(e->npc) + " f3=" + Quoted(e->desc) + " f4=" + Quoted(e->award));
}

void DemoGate::ClaimAchievement(Outbox& out, int c, Role& r, uint16_t id) {
  const auto held = r.achievements.find(id);
  const auto done = std::find_if(world_.achievements.begin(), world_.achievements.end(),
                                 [id](const DemoGateWorld::Achievement& a) { return a.id == id; });
  // Only state 2 can be claimed, so one that is not done and one already claimed are both refused,
  // with a log line and no answer.
  if (held == r.achievements.end() || held->second != 2 || done == world_.achievements.end()) {
    Log("achievement " + N(id) + " claimed before it was done");
    return;
  }
  // Moved on before the rewards go out, so a second claim is refused above.
  held->second = 3;
  Send(out, c, "3:248 f1.f1=" + N(id) + " f1.f2=3 f1.f3=0");
  if (done->gold != 0) {
    r.gold += done->gold;
    Send(out, c, "3:145 f1=" + N(kGoldCurrency) + " f2=" + N(done->gold));
    Money(out, c, r);
  }
  if (done->exp != 0)
    GainExperience(out, c, r, done->exp);
  if (done->item != 0 && done->count != 0)
    AddToBag(out, c, r, done->item, done->count);
}

void DemoGate::CountKill(Outbox& out, Role& r, uint16_t monsterTemplate) {
  if (r.connection < 0)
    return;
  for (const DemoGateWorld::Achievement& a : world_.achievements) {
    // The first kill gives the role an entry in state 1 for each achievement; the reference then
    // lets the state be changed in place. An entry already at 2 or 3 is left alone.
    uint8_t& state = r.achievements.try_emplace(a.id, uint8_t(1)).first->second;
    if (a.monsterTemplate != monsterTemplate || state != 1)
      continue;
    state = 2;
    Send(out, r.connection, "3:248 f1.f1=" + N(a.id) + " f1.f2=2 f1.f3=0");
  }
  for (const auto& quest : world_.quests) {
    auto held = r.quests.find(quest.id);
    // Once the count is full further kills are not counted, so the message that the quest is ready
    // goes out just once. For a hunt of three, kills 1 to 3 are told and the third also sends
    // 3:174.
    if (quest.monsterTemplate != monsterTemplate || held == r.quests.end() || held->second >= quest.count)
      continue;
    ++held->second;
    Send(out, r.connection, "3:171 f1=" + N(quest.id) + " f2=2 f3=0 f4=" + N(held->second));
    if (held->second == quest.count)
      Send(out, r.connection, "3:174 f1=" + N(quest.id));
  }
}

void DemoGate::Move(Outbox& out, int c, Role& r, const void* record) {
  const auto* m = static_cast<const CClientGS::MoveReq*>(record);
  const int32_t x = m->cellX, y = m->cellY;
  // One step, or two when running (step flag 1), to an open cell.
  const bool run = m->stepFlag == 1;
  const int32_t reach = run ? 2 : 1;
  const int32_t d = Distance(r.x, r.y, x, y);
  // From 10,10 a walk may reach 11,11 (distance 1) and a run 12,10 (distance 2). Staying on the
  // cell is refused as well.
  if (d == 0 || d > reach || !world_.Open(x, y)) {
    // A refusal carries the role's own cell, not the one asked for, so the client can put it back
    // where the gate has it. The step flag and the tick are echoed, as they are in the acceptance.
    Send(
        out, c,
        "3:19 f1=1 f2=" + N(m->stepFlag) + " f3=" + N(uint64_t(r.x)) + " f4=" + N(uint64_t(r.y)) + " f5=" + N(m->tick));
    return;
  }
  // Worked out while r.x and r.y still hold the old cell; after the next two lines both
  // differences would be 0.
  r.direction = DirectionOf(x - r.x, y - r.y);
  r.x = x;
  r.y = y;
  Send(out, c,
       "3:19 f1=0 f2=" + N(m->stepFlag) + " f3=" + N(uint64_t(x)) + " f4=" + N(uint64_t(y)) + " f5=" + N(m->tick));
  Broadcast(out,
            "3:18 f1=" + N(r.id) + " f2=" + N(run ? kRun : kWalk) + " f3=" + N(uint64_t(x)) + " f4=" + N(uint64_t(y)),
            r.id);
}

void DemoGate::Spell(Outbox& out, int c, Role& r, uint16_t skill, int32_t x, int32_t y, uint64_t target,
                     uint16_t serial) {
  // The attack and the effect skill are the two the gate knows. Zero is refused by itself, since a
  // world without one of them may hold 0 in its place.
  if (skill == 0 || (skill != world_.attackSkill && skill != world_.effectSkill)) {
    Send(out, c, "3:78 f1=" + N(skill) + " f2=1 f3=" + Quoted("unknown skill") + " f4=" + N(serial));
    return;
  }
  Monster* hit = nullptr;
  // A target id decides when there is one; otherwise the living monster on the named cell is
  // meant. The dead stay in the list until they come back, so they are passed over.
  for (Monster& m : monsters_)
    if (!m.dead && ((target != 0 && m.id == target) || (target == 0 && m.x == x && m.y == y)))
      hit = &m;
  // A cell or two of slack: the player's own cell may lag a step behind.
  const int32_t range = (skill == world_.attackSkill ? world_.attackRange : world_.effectRange) + 2;
  // A monster too far away is not an error: the spell is still cast and shown, but hits nothing.
  // With an attack range of 1 the limit is 3 cells.
  if (hit && Distance(r.x, r.y, hit->x, hit->y) > range)
    hit = nullptr;
  // The spell is drawn on the monster's own cell when one is hit. Cast without a cell and without
  // a hit, it falls on the caster's cell.
  if (hit) {
    x = hit->x;
    y = hit->y;
  } else if (x < 0) {
    x = r.x;
    y = r.y;
  }
  Send(out, c, "3:78 f1=" + N(skill) + " f2=0 f4=" + N(serial));
  if (skill == world_.effectSkill) {
    // The caster's buff, one more stack up to the row's limit.
    r.casterBuffStack = std::min(r.casterBuffStack + 1, Demo::kCasterBuffStack);
    Send(out, c,
         "3:70 f1=" + N(r.id) + " f2=1 f3[0].f1=" + N(skill) + " f3[0].f2=" + N(r.casterBuffStack) +
             " f3[0].f3=" + N(Demo::kCasterBuffSeconds));
  }
  Broadcast(out, "3:79 f1=" + N(r.id) + " f2=" + N(skill) + " f3=" + N(uint64_t(x)) + " f4=" + N(uint64_t(y)) +
                     (hit ? " f5=1 f6=" + IdBlock(hit->id) : std::string(" f5=0")));
  if (!hit)
    return;
  // When the world uses one skill as both, the plain attack's damage applies.
  const uint32_t damage =
      skill == world_.effectSkill && skill != world_.attackSkill ? world_.effectDamage : world_.attackDamage;
  // The numbers are unsigned, so damage past the hit points has to stop at 0: 5 less 8 would
  // otherwise wrap to a huge number and the monster would live on.
  hit->hp = hit->hp > damage ? hit->hp - damage : 0;
  Broadcast(out, "3:80 f1=" + N(r.id) + " f2=" + N(skill) + " f3=" + N(hit->id) + " f4=0 f6=" + N(damage) +
                     " f7=" + N(hit->hp));
  if (hit->hp == 0) {
    // The record stays in monsters_ with its id, and RunBots brings it back once the time set here
    // has passed.
    hit->dead = true;
    hit->backAtMs = NowMs() + options_.respawnMs;
    Broadcast(out, "3:23 f1=" + N(hit->id) + " f2=" + N(r.id) + " f3=" + Quoted(r.name));
    if (const uint32_t exp = world_.monsters[hit->index].exp; exp != 0 && c >= 0)
      GainExperience(out, c, r, exp);
    CountKill(out, r, world_.monsters[hit->index].templateId);
    wake_.notify_all();
  }
}

// Speech goes to those near or to the family, but a known "@" line is run as a command and not
// spoken. In "@marry Anna" the space is at 6, so substr(1, 5) gives "marry" and the rest is
// "Anna"; without a space the whole rest is the command. An unknown command falls through and is
// spoken.
void DemoGate::Chat(Outbox& out, Role& r, const void* record) {
  const auto* m = static_cast<const CClientCS::ChannelChatReq*>(record);
  const std::string text = Field(m->text, sizeof m->text);
  // A chat line "@<command>" the gate knows is taken as that GM command, as
  // the client's own GM command (3:25) is.
  if (text.size() > 1 && text[0] == '@' && r.connection >= 0 &&
      GmCommand(out, r.connection, r, text.substr(1, text.find(' ') - 1),
                text.find(' ') == std::string::npos ? std::string() : text.substr(text.find(' ') + 1)))
    return;
  const std::string line = "2:3 f1=" + N(m->channel) + " f2.f1=" + Quoted(r.name) + " f2.f2=" + Quoted(text);
  // Encoded once and copied for each hearer. The speaker is among them, being at distance 0 from
  // itself and in its own family.
  const auto frame = Frame(line);
  // A family line reaches the family's members wherever they are (nobody
  // when the speaker has none); the others those in earshot.
  const DemoGateWorld::Family* family = m->channel == kFamilyChannel ? FamilyOf(r.name) : nullptr;
  for (const auto& [id, other] : roles_) {
    if (other.connection < 0)
      continue;
    if (m->channel == kFamilyChannel ? family != nullptr && FamilyOf(other.name) == family
                                     : Distance(r.x, r.y, other.x, other.y) <= kChatRange)
      out.push_back({other.connection, frame});
  }
}

// A role belongs to a family as its leader, by the world's text, or because it was accepted, by
// familyJoined_. Both go by name, so membership holds while the role is out of the world.
const DemoGateWorld::Family* DemoGate::FamilyOf(const std::string& roleName) const {
  const auto joined = familyJoined_.find(roleName);
  for (const DemoGateWorld::Family& f : world_.families)
    if (f.leader == roleName || (joined != familyJoined_.end() && joined->second == f.id))
      return &f;
  return nullptr;
}

const DemoGateWorld::Family* DemoGate::FamilyById(uint64_t id) const {
  for (const DemoGateWorld::Family& f : world_.families)
    if (f.id == id)
      return &f;
  return nullptr;
}

// The family must be the entry in world_.families itself, as FamilyOf and FamilyById give it:
// members are matched by its address, and a copy would match nobody.
void DemoGate::SendToFamily(Outbox& out, const DemoGateWorld::Family& f, const std::string& text) {
  for (const auto& [id, other] : roles_)
    if (other.connection >= 0 && FamilyOf(other.name) == &f)
      Send(out, other.connection, text);
}

void DemoGate::FamilyList(Outbox& out, int c, uint32_t start, uint32_t count) {
  const size_t total = world_.families.size();
  // The start is held to the total first, so that total - first cannot go below zero. Of 20
  // families, a page from 14 with 14 asked gives min(14, 14, 6) = 6 entries; a page from 30 gives
  // none.
  const size_t first = std::min<size_t>(start, total);
  const size_t n = std::min<size_t>({count, kFamilyPageMost, total - first});
  std::string page = "2:47 f1=" + N(total) + " f2=" + N(first) + " f3=" + N(n);
  for (size_t i = 0; i < n; ++i) {
    const DemoGateWorld::Family& f = world_.families[first + i];
    const std::string p = " f4[" + N(i) + "].";
    page += p + "f1=" + N(f.id) + p + "f2=" + Quoted(f.name) + p + "f3=" + Quoted(f.leader) + p + "f4=0" + p +
            "f5=\"\"" + p + "f6=0";
  }
  Send(out, c, page);
}

void DemoGate::ApplyToFamily(Outbox& out, const Role& r, uint64_t familyId) {
  const DemoGateWorld::Family* f = FamilyById(familyId);
  if (f == nullptr || FamilyOf(r.name) != nullptr) {
    Log("family application of " + r.name + " to " + N(familyId) + " refused");
    return;
  }
  std::vector<FamilyApplicant>& applicants = familyApplicants_[familyId];
  // A role stands in a family's list once, however often it applies. The leader is told each time;
  // one who is away finds the application waiting later.
  if (std::none_of(applicants.begin(), applicants.end(), [&](const FamilyApplicant& a) { return a.id == r.id; }))
    applicants.push_back({r.id, r.name, r.job});
  for (const auto& [id, other] : roles_)
    if (other.connection >= 0 && other.name == f->leader)
      Send(out, other.connection, "2:48 f1=" + N(kFamilyApplicantsChanged));
}

void DemoGate::FamilyApplicants(Outbox& out, int c, const Role& r, uint32_t start, uint32_t count) {
  const DemoGateWorld::Family* f = FamilyOf(r.name);
  // The leader alone sees the applicants; another member's request is not answered.
  if (f == nullptr || f->leader != r.name)
    return;
  const std::vector<FamilyApplicant>& applicants = familyApplicants_[f->id];
  const size_t total = applicants.size();
  const size_t first = std::min<size_t>(start, total);
  const size_t n = std::min<size_t>({count, kFamilyPageMost, total - first});
  std::string page = "2:33 f1=" + N(total) + " f2=" + N(first) + " f3=" + N(n);
  for (size_t i = 0; i < n; ++i) {
    const FamilyApplicant& a = applicants[first + i];
    const std::string p = " f4[" + N(i) + "].";
    // The third field counts from 1 through the whole list, not the page: the first entry of a
    // page that starts at 14 gets 15.
    page += p + "f1=" + N(a.id) + p + "f2=" + Quoted(a.name) + p + "f3=" + N(first + i + 1) + p + "f4=" + N(a.job);
  }
  Send(out, c, page);
}

void DemoGate::AnswerApplicant(Outbox& out, const Role& r, uint64_t applicantId, bool accept) {
  const DemoGateWorld::Family* f = FamilyOf(r.name);
  if (f == nullptr || f->leader != r.name)
    return;
  std::vector<FamilyApplicant>& applicants = familyApplicants_[f->id];
  const auto it =
      std::find_if(applicants.begin(), applicants.end(), [&](const FamilyApplicant& a) { return a.id == applicantId; });
  if (it == applicants.end())
    return;
  // Copied before the erasure, which ends the iterator and with it the name.
  const std::string name = it->name;
  applicants.erase(it);
  // Tested again at the time of the answer, because the applicant may have applied to several
  // families and been accepted by another one meanwhile.
  if (accept && FamilyOf(name) == nullptr) {
    // Kept by name, so a role that is out of the world is accepted as well and finds its family on
    // its return. One that is in the world gets the family's data at once.
    familyJoined_[name] = f->id;
    const auto role = roles_.find(applicantId);
    if (role != roles_.end() && role->second.connection >= 0)
      FamilyInfo(out, role->second.connection, role->second);
    SendToFamily(out, *f, "2:48 f1=" + N(kFamilyMembersChanged));
  }
  // Sent for a refusal too, since the list of applicants has become shorter either way.
  Send(out, r.connection, "2:48 f1=" + N(kFamilyApplicantsChanged));
}

void DemoGate::EditNotice(Outbox& out, const Role& r, const std::string& text) {
  const DemoGateWorld::Family* f = FamilyOf(r.name);
  if (f == nullptr || f->leader != r.name)
    return;
  // The edited notice is kept beside the world and not in it. FamilyInfo prefers it, and an empty
  // one counts as an edit, so a cleared notice stays cleared.
  familyNotices_[f->id] = text;
  SendToFamily(out, *f, "2:27 f1=" + N(text.size()) + " f2=" + Hex(text));
}

void DemoGate::FamilyInfo(Outbox& out, int c, const Role& r) {
  const DemoGateWorld::Family* f = FamilyOf(r.name);
  if (f == nullptr) {
    Send(out, c, "2:49 f1=0");
    return;
  }
  // The leader and the applicants it accepted.
  size_t members = 1;
  // The comparison counts as 1 or 0, so each accepted role of this family adds one to the leader.
  for (const auto& [name, id] : familyJoined_)
    members += id == f->id;
  Send(out, c,
       "2:49 f1=" + N(f->id) + " f2=" + Quoted(f->name) + " f3=" + N(members) + " f4=" + N(kFamilyFounded) +
           " f5=" + (f->leader == r.name ? "1" : "0"));
  const auto edited = familyNotices_.find(f->id);
  const std::string& notice = edited != familyNotices_.end() ? edited->second : f->notice;
  Send(out, c, "2:27 f1=" + N(notice.size()) + " f2=" + Hex(notice));
  const std::string log = r.name + " founded the family.";
  Send(out, c, "2:28 f1=" + N(log.size()) + " f2=" + Hex(log));
  FamilyTitles(out, c, r);
  Send(out, c, "2:31 f3=0");
  Send(out, c, "2:32 f3=0");
}

void DemoGate::FamilyTitles(Outbox& out, int c, const Role& r) {
  const DemoGateWorld::Family* f = FamilyOf(r.name);
  if (f == nullptr)
    return;
  std::string titles = "2:29 f1=" + N(f->titles.size());
  // A title's id is its place in the list, and MembersOf uses the same numbers: 1 for the leader,
  // 0 for a member who was accepted.
  for (size_t i = 0; i < f->titles.size(); ++i)
    titles += " f2[" + N(i) + "].f1=" + N(i) + " f2[" + N(i) + "].f2=" + Quoted(f->titles[i]);
  Send(out, c, titles);
}

std::vector<DemoGate::FamilyMember> DemoGate::MembersOf(const DemoGateWorld::Family& f) const {
  std::vector<FamilyMember> members{{0, f.leader, 1}};
  for (const auto& [name, id] : familyJoined_)
    if (id == f.id)
      members.push_back({0, name, 0});
  // Each by the id of its role, in the world or not.
  for (FamilyMember& member : members) {
    // The roles in the world are searched first; the accounts' lists fill in those who are away. A
    // name that neither knows keeps the id 0.
    for (const auto& [id, role] : roles_)
      if (role.name == member.name)
        member.id = id;
    for (const auto& [account, list] : accountRoles_)
      for (const Role& role : list)
        if (member.id == 0 && role.name == member.name)
          member.id = role.id;
  }
  return members;
}

void DemoGate::FamilyMembers(Outbox& out, int c, const Role& r, const void* record) {
  const auto* m = static_cast<const CClientCS::FamilyCmdReq*>(record);
  const DemoGateWorld::Family* f = FamilyOf(r.name);
  if (f == nullptr) {
    Send(out, c, "2:30 f1=0 f3=0");
    return;
  }
  const std::string search = Field(m->name, sizeof m->name);
  const bool onlineOnly = m->command == kFamilyOnlineMembersCommand;
  // In name order, as the centre sends them.
  std::vector<FamilyMember> chosen;
  for (const FamilyMember& member : MembersOf(*f)) {
    const bool online = roles_.count(member.id) != 0;
    // With a search text, part of a name is enough and the title does not count. Without one the
    // title has to match, and the filter that names no title selects nobody.
    const bool wanted =
        search.empty() ? m->c != kNoFamilyTitle && member.title == m->c : member.name.find(search) != std::string::npos;
    if (wanted && (online || !onlineOnly))
      chosen.push_back(member);
  }
  std::sort(chosen.begin(), chosen.end(), [](const FamilyMember& a, const FamilyMember& b) {
    // Compared as unsigned bytes, so that letters outside ASCII sort after it. With plain char
    // they would come first where char is signed.
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
  });
  // A search answers its names alone (total 0); a title its page.
  const size_t start = search.empty() ? std::min<size_t>(m->a, chosen.size()) : 0;
  // The smallest of what was asked, what is left after the start, and 100. The start is held to
  // the list's size, so the subtraction cannot wrap.
  const size_t count = std::min<size_t>({size_t(m->b), chosen.size() - start, size_t(100)});
  std::string text = "2:30 f1=" + N(search.empty() ? chosen.size() : 0) + " f3=" + N(count);
  for (size_t i = 0; i < count; ++i) {
    const FamilyMember& member = chosen[start + i];
    const auto role = roles_.find(member.id);
    const std::string p = " f4[" + N(i) + "].";
    text += p + "f1=" + N(member.id) + p + "f2=" + Quoted(member.name) + p +
            "f3=" + N(uint64_t(role != roles_.end() ? LevelOf(role->second) : 1)) + p + "f6=" + N(member.title) + p +
            "f10=" + N(kFamilyFounded) + p + "f12=" + N(role != roles_.end() ? 1 : 0);
  }
  Send(out, c, text);
}

void DemoGate::RemoveFamilyMember(Outbox& out, const Role& r, uint64_t memberId) {
  const DemoGateWorld::Family* f = FamilyOf(r.name);
  if (f == nullptr || f->leader != r.name)
    return;
  // MembersOf returns a list of its own, so erasing from familyJoined_ inside the loop does not
  // disturb it. The leader is excluded: its place comes from the world and cannot be erased here.
  for (const FamilyMember& member : MembersOf(*f))
    if (member.id == memberId && member.name != f->leader) {
      familyJoined_.erase(member.name);
      // Sent after the erasure, so it reaches those who are still in the family and not the one
      // removed.
      SendToFamily(out, *f, "2:48 f1=" + N(kFamilyMembersChanged));
      return;
    }
  Log("family member " + N(memberId) + " not removed");
}

void DemoGate::SecondPasswordForm(Outbox& out, int c, Role& r, const void* record) {
  const auto* m = static_cast<const CClientGS::SubmitFormReq*>(record);
  const std::string form = Field(m->formName, sizeof m->formName);
  // The index must lie within both the count the message states and the array. A missing value
  // reads as empty, which the cases below refuse, so a short form changes nothing.
  const auto value = [&](uint16_t i) {
    return i < m->valueCount && i < std::size(m->values) ? Field(m->values[i].valueText, sizeof m->values[i].valueText)
                                                         : std::string();
  };
  bool done = false;
  if (form == "设置密码") {
    // Sets a first password only: one that exists has to be changed or cancelled, and both of
    // those ask for the old one. Empty is refused because an empty digest means no password.
    done = r.lockDigest.empty() && !value(0).empty();
    if (done) {
      r.lockDigest = value(0);
      r.unlocked = true; // a new password takes effect at the next login
    }
  } else if (form == "解锁") {
    done = !r.lockDigest.empty() && value(0) == r.lockDigest;
    // A wrong try leaves an unlocked role unlocked.
    r.unlocked = r.unlocked || done;
  } else if (form == "修改密码") {
    done = !r.lockDigest.empty() && value(0) == r.lockDigest && !value(1).empty();
    if (done)
      r.lockDigest = value(1);
  } else if (form == "取消密码保护") {
    done = !r.lockDigest.empty() && value(0) == r.lockDigest;
    if (done)
      r.lockDigest.clear();
  } else {
    // Other forms come through here too, as OnMessage offers each to both form handlers. They must
    // be left without an answer.
    return;
  }
  Send(out, c, "3:242 f1=" + Quoted(form) + " f2=" + Quoted(done ? "" : "二级密码错误"));
}

void DemoGate::TalkToNpc(Outbox& out, int c, Role& r, uint64_t npcId) {
  // An id with the number 0 gives 0 - 1, which wraps to the largest 64-bit number and fails the
  // size test below. Bits above the NPC kind survive the mask and make the index too large as
  // well.
  const uint64_t index = (npcId & ~kNpcKind) - 1;
  if ((npcId & kNpcKind) != kNpcKind || index >= world_.npcs.size())
    return;
  const auto& npc = world_.npcs[index];
  std::string text = npc.talk.empty() ? npc.name + ": welcome, " + r.name + "." : npc.talk;
  // The shop opens on the talk's option (3:133 "OpenShop#1"), which keeps
  // the talk open.
  if (npc.shopId != 0)
    text += " <@OpenShop#1 *01*Buy something>";
  if (npc.shopId != 0)
    text += " <@SellItem#1 *02*Sell something>";
  // The shopkeeper keeps the storage too (3:133 "Storage#1").
  if (npc.shopId != 0)
    text += " <@Storage#1 *03*Storage>";
  // And refines (3:133 "Refine#1").
  if (npc.shopId != 0 && !world_.refinePearls.empty())
    text += " <@Refine#1 *04*Refine>";
  if (!npc.road.empty())
    text += " " + npc.road;
  // The NPC's quests as the talk's rows: 1 to hand in, 2 to take, 3 in
  // progress; handed-in ones are not listed. Those to hand in come first,
  // then those in progress, then those to take.
  std::string rows;
  size_t count = 0;
  // The outer loop sets the order of the rows and the inner one picks the quests of that state, so
  // the world's order is kept within each group.
  for (const int listed : {1, 3, 2})
    for (const auto& quest : world_.quests) {
      if (quest.npcTemplate != npc.templateId || r.questsDone.count(quest.id) != 0)
        continue;
      const auto held = r.quests.find(quest.id);
      // Not held means it can be taken, 2; held with enough kills means it can be handed in, 1;
      // otherwise it is in progress, 3. A visit has a count of 0 and is ready as soon as it is
      // held.
      const int state = held == r.quests.end() ? 2 : held->second >= quest.count ? 1 : 3;
      if (state != listed)
        continue;
      const std::string p = " f7[0].f2[" + N(count++) + "].";
      rows += p + "f1=" + Quoted(quest.name) + p + "f2=" + N(quest.id) + p + "f3=" + N(uint64_t(state));
    }
  // The number of rows is known only now, so the head is put in front of them. Without rows the
  // fields are left out.
  if (count != 0)
    rows = " f6=1 f7[0].f1=" + N(count) + rows;
  Send(out, c, "3:134 f3=" + N(npcId) + " f4=" + N(text.size()) + " f5=" + Hex(text) + rows);
  // The greeting in the NPC's talk bubble, with a face.
  Send(out, c, "3:152 f1=" + N(npcId) + " f2=" + Quoted("Hello, " + r.name + " " + Demo::kDemoGreetingFace));
}

void DemoGate::NpcCommand(Outbox& out, int c, uint64_t npcId, const std::string& command) {
  const uint64_t index = (npcId & ~kNpcKind) - 1;
  if ((npcId & kNpcKind) != kNpcKind || index >= world_.npcs.size())
    return;
  const auto& npc = world_.npcs[index];
  if (command == "OpenShop#1" && npc.shopId != 0) {
    // The shop's id, then its goods by index.
    std::string goods = "3:88 f1=" + N(npc.shopId) + " f2=" + N(npc.goods.size());
    // The place in the list is the number the client sends back when it buys, so Buy has to index
    // the same list in the same order.
    for (size_t i = 0; i < npc.goods.size(); ++i) {
      const std::string p = " f3[" + N(i) + "].";
      goods +=
          p + "f1=" + N(i) + p + "f2=" + N(npc.goods[i].templateId) + p + "f3=1" + p + "f4=" + N(npc.goods[i].price);
    }
    Send(out, c, goods);
  } else if (command == "SellItem#1" && npc.shopId != 0) {
    Send(out, c, "3:30 f1=" + Quoted("卖出物品表单") + " f2=0");
  } else if (command == "Storage#1" && npc.shopId != 0) {
    Send(out, c, "3:30 f1=" + Quoted("仓库") + " f2=0");
  } else if (command == "Refine#1" && npc.shopId != 0 && !world_.refinePearls.empty()) {
    Send(out, c, "3:30 f1=" + Quoted("精炼表单") + " f2=0");
  }
}

void DemoGate::Buy(Outbox& out, int c, Role& r, const void* record) {
  const auto* m = static_cast<const CClientGS::NpcShopBuyReq*>(record);
  const DemoGateWorld::Npc* shop = nullptr;
  for (const auto& npc : world_.npcs)
    if (npc.shopId != 0 && npc.shopId == m->shopId)
      shop = &npc;
  // A request for 0 pieces is taken as one.
  const uint16_t count = std::max<uint16_t>(m->count, 1);
  if (!shop || m->goodsIndex >= shop->goods.size()) {
    Send(out, c, "3:130 f1=1 f3=" + Quoted("no such goods"));
    return;
  }
  const auto& goods = shop->goods[m->goodsIndex];
  // A 32-bit price times a 16-bit count stays below 2 to the 48th, so the 64-bit product cannot
  // overflow.
  const uint64_t price = uint64_t(goods.price) * count;
  const bool bound = m->value != 0;
  // A reference to the purse the player chose: the test and the payment below then work on either
  // kind of gold without a second branch.
  uint64_t& purse = bound ? r.bindGold : r.gold;
  if (price > purse) {
    Send(out, c, "3:130 f1=1 f3=" + Quoted(bound ? "not enough bound gold" : "not enough gold"));
    return;
  }
  purse -= price;
  Send(out, c, "3:145 f1=" + N(bound ? kBindGoldCurrency : kGoldCurrency) + " f2=-" + N(price));
  Money(out, c, r);
  // The goods come after a progress of three seconds, which then closes.
  Send(out, c, "3:153 f1=" + N(r.id) + " f2=" + Quoted("Packing") + " f3=" + N(uint64_t(kPackingMs)));
  // The goods are put into the role's bag now; what waits is the messages, collected in an Outbox
  // of their own and moved to later_ with their time. RunBots sends them when it is due, so a
  // player who leaves before then still keeps the goods.
  Outbox packed;
  Send(packed, c, "3:154 f1=" + N(r.id) + " f2=0");
  AddToBag(packed, c, r, goods.templateId, count);
  for (Out& o : packed)
    later_.push_back({NowMs() + kPackingMs, std::move(o)});
}

std::string DemoGate::MallGoodsFields(const std::string& p, const Demo::DemoMallGoods& g) const {
  return p + "f1=" + N(g.id) + p + "f2=" + N(g.item) + p + "f4=1" + p + "f5=0" + p + "f6=" + N(g.listPrice) + p +
         "f7=" + N(g.price);
}

void DemoGate::MallTab(Outbox& out, int c, uint8_t tab) {
  std::string goods;
  size_t count = 0;
  // The entries are numbered by a count of their own, since the goods of one tab need not stand
  // together in the mall's list and the message wants no gaps.
  for (const auto& g : world_.mall)
    if (g.tab == tab)
      goods += MallGoodsFields(" f3[" + N(count++) + "].", g);
  Send(out, c, "3:161 f1=" + N(tab) + " f2=" + N(count) + goods);
}

void DemoGate::MallHot(Outbox& out, int c) {
  std::string goods;
  size_t count = 0;
  for (const auto& g : world_.mall)
    if (g.hot)
      goods += MallGoodsFields(" f2[" + N(count++) + "].", g);
  Send(out, c, "3:165 f1=" + N(count) + goods);
}

void DemoGate::VipState(Outbox& out, int c, const Role& r) {
  constexpr uint32_t kVipRemain = 30 * 86400;
  std::string entries;
  size_t count = 0;
  // Two functions are shown, the one a role starts with and the one for sale, in this order.
  // Whether each is owned is read from the role, so a purchase changes the answer.
  for (const uint16_t id : {Demo::kDemoVipOwnedFunction, Demo::kDemoVipSaleFunction})
    for (const Demo::DemoVipFunction& f : Demo::kDemoVipFunctions)
      if (f.id == id) {
        const std::string p = " f4[" + N(count++) + "].";
        entries += p + "f1=" + N(f.id) + p + "f2=" + (r.vipOwned.count(f.id) != 0 ? "1" : "0") + p + "f3=0" + p +
                   "f4=" + N(uint32_t(f.price));
      }
  Send(out, c, "3:231 f1=" + N(r.vipLevel) + " f2=" + N(kVipRemain) + " f3=" + N(count) + entries);
}

void DemoGate::VipPrices(Outbox& out, int c) {
  std::string entries;
  // The table has no level 0, so entry i is the price of level i + 1. The days become seconds: 30
  // days are 2592000.
  for (size_t i = 0; i < Demo::kDemoVipLevelPrices.size(); ++i) {
    const std::string p = " f2[" + N(i) + "].";
    entries += p + "f1=" + N(i + 1) + p + "f2=" + N(Demo::kDemoVipLevelPrices[i].first) + p +
               "f3=" + N(Demo::kDemoVipLevelPrices[i].second * 86400u);
  }
  Send(out, c, "3:240 f1=" + N(Demo::kDemoVipLevelPrices.size()) + entries);
}

void DemoGate::BuyVipFunction(Outbox& out, int c, Role& r, uint16_t id) {
  constexpr uint32_t kVipItemBought = 1804, kVipItemInvalid = 1805;
  const bool known = std::any_of(Demo::kDemoVipFunctions.begin(), Demo::kDemoVipFunctions.end(),
                                 [id](const Demo::DemoVipFunction& f) { return f.id == id; });
  // An unknown id is told before an owned one. Zero is success, and just then the function is
  // added and the new state sent after the answer.
  const uint32_t result = !known ? kVipItemInvalid : r.vipOwned.count(id) != 0 ? kVipItemBought : 0;
  if (result == 0)
    r.vipOwned.insert(id);
  Log("VIP function " + N(id) + " bought: " + N(result));
  Send(out, c, "3:235 f1=" + N(id) + " f2=" + N(result));
  if (result == 0)
    VipState(out, c, r);
}

void DemoGate::BuyVipLevel(Outbox& out, int c, Role& r, uint16_t level) {
  constexpr uint32_t kVipLevelInvalid = 1801;
  // A level can only rise, and not past the table's end: from 1 to 3 is allowed, from 3 to 3 is
  // not. Level 0 fails the first test.
  const bool valid = level > r.vipLevel && level <= Demo::kDemoVipLevelPrices.size();
  if (valid)
    r.vipLevel = level;
  Send(out, c, "3:233 f1=" + N(level) + " f2=" + N(valid ? 0u : kVipLevelInvalid));
  if (valid)
    VipState(out, c, r);
}

void DemoGate::MallDetail(Outbox& out, int c, uint32_t goodsId) {
  for (const auto& g : world_.mall)
    if (g.id == goodsId) {
      const auto name = world_.itemNames.find(g.item);
      const std::string text = name != world_.itemNames.end() ? name->second : std::string();
      Send(out, c, "3:163 f1.f1=" + N(g.id) + " f1.f2=" + N(g.item) + " f1.f4=" + Quoted(text));
      return;
    }
}

void DemoGate::MallBuy(Outbox& out, int c, Role& r, uint32_t goodsId, uint16_t count) {
  const auto g = std::find_if(world_.mall.begin(), world_.mall.end(),
                              [goodsId](const Demo::DemoMallGoods& m) { return m.id == goodsId; });
  if (g == world_.mall.end() || count == 0) {
    Send(out, c, "3:130 f1=1 f3=" + Quoted("no such goods"));
    return;
  }
  // The multiplication is done in 64 bits, as in Buy. An unknown goods and a count of 0 have been
  // refused by now, and the purse is charged once for the whole count.
  const uint64_t price = uint64_t(g->price) * count;
  if (price > r.yuanBao) {
    Send(out, c, "3:130 f1=1 f3=" + Quoted("not enough yuanbao"));
    return;
  }
  r.yuanBao -= price;
  Money(out, c, r);
  // One piece a cell: the demo's goods do not stack.
  for (uint16_t i = 0; i < count; ++i)
    AddToBag(out, c, r, g->item, 1);
}

// Half of what the first shop that has the item asks, rounded down: 25 gives 12. An item no shop
// has is worth 0.
uint32_t DemoGate::SalePrice(uint16_t templateId) const {
  for (const auto& npc : world_.npcs)
    for (const auto& goods : npc.goods)
      if (goods.templateId == templateId)
        return goods.price / 2;
  return 0;
}

void DemoGate::SellPrice(Outbox& out, int c, Role& r, uint64_t itemId) {
  const auto item = r.items.find(itemId);
  // Not the role's: the price cannot be told (-1).
  const uint32_t price = item == r.items.end() ? 0xFFFFFFFFu : SalePrice(item->second.templateId) * item->second.count;
  Send(out, c, "3:87 f1=" + N(itemId) + " f2=" + N(uint64_t(price)));
}

void DemoGate::Sell(Outbox& out, int c, Role& r, uint64_t itemId) {
  const auto item = r.items.find(itemId);
  // Just what lies in the bag can be sold: worn items and those in storage have to be moved there
  // first.
  if (item == r.items.end() || item->second.site < 22 || item->second.site > 221)
    return;
  // Worked out before the item is erased, since the erasure ends the iterator that leads to its
  // template and count.
  const uint64_t price = uint64_t(SalePrice(item->second.templateId)) * item->second.count;
  r.items.erase(item);
  bagRecords_.erase(itemId);
  Send(out, c, "3:35 f1=" + N(itemId));
  r.gold += price;
  Send(out, c, "3:145 f1=" + N(kGoldCurrency) + " f2=" + N(price));
  Money(out, c, r);
}

void DemoGate::PickUp(Outbox& out, int c, Role& r) {
  // One item is taken for each request, the first in the list on the role's own cell. Where
  // several lie together the player asks again.
  auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.x == r.x && i.y == r.y; });
  if (it == items_.end())
    return;
  const Item item = *it;
  // Removed under the lock before it goes into the bag, so two players on the same cell cannot
  // both get it.
  items_.erase(it);
  Broadcast(out, "3:15 f1=" + N(item.id));
  AddToBag(out, c, r, item.templateId, item.count);
}

std::string DemoGate::BagFields(const Role& r, uint64_t itemId, const Role::BagItem& item) {
  return ItemFields("f1.", r, itemId, item);
}

// The same record stands at different places in different messages, so the caller gives the
// prefix: "f1." for a bag message, "f10[0]." for the first entry of an inspection.
std::string DemoGate::ItemFields(const std::string& prefix, const Role& r, uint64_t itemId, const Role::BagItem& item) {
  const std::string& p = prefix;
  std::string fields = p + "f1=" + N(itemId) + " " + p + "f2=" + N(item.templateId) + " " + p +
                       "f3=" + Quoted(item.name) + " " + p + "f4=" + N(r.id) + " " + p + "f5=" + N(item.site) + " " +
                       p + "f6=" + N(item.count);
  // A maximum of 0 marks an item without wear, such as a potion, and both wear fields are left
  // out.
  if (item.maxDur != 0)
    fields += " " + p + "f7=" + N(item.dur) + " " + p + "f8=" + N(item.maxDur);
  // A refined item's equipment data: its level at byte 58 and its
  // attribute's pair at 60, the rest zero.
  if (item.refineLevel != 0 || item.refineAttribute != 0) {
    std::string data(62, '\0');
    data[58] = char(item.refineLevel);
    data[60] = char(item.refineAttribute);
    fields += " " + p + "f12=" + N(data.size()) + " " + p + "f13=" + Hex(data);
  }
  return fields;
}

std::string DemoGate::Inspection(const Role& r) const {
  // Equipment sites 1 to 17; the record carries at most 16 items.
  constexpr size_t kCarried = 16;
  std::vector<std::pair<uint16_t, uint64_t>> worn;
  for (const auto& [id, item] : r.items)
    if (item.site >= 1 && item.site <= 17)
      worn.emplace_back(item.site, id);
  // The pairs sort by site, so the equipment comes in a fixed order. If more than 16 are worn, the
  // cut below drops those of the highest sites.
  std::sort(worn.begin(), worn.end());
  if (worn.size() > kCarried)
    worn.resize(kCarried);
  std::string text = "3:121 f1=" + N(r.id) + " f2=" + Quoted(r.name) + " f5=" + N(uint64_t(LevelOf(r))) +
                     " f6=" + Quoted(kFamilyName) + " f7=" + Quoted(kFamilyTitle) + " f9=" + N(uint64_t(worn.size()));
  for (size_t i = 0; i < worn.size(); ++i)
    text += " " + ItemFields("f10[" + N(uint64_t(i)) + "].", r, worn[i].second, r.items.at(worn[i].second));
  return text;
}

void DemoGate::RefineForm(Outbox& out, int c, Role& r, const void* record) {
  const auto* m = static_cast<const CClientGS::SubmitFormReq*>(record);
  if (Field(m->formName, sizeof m->formName) != "精炼表单" || Field(m->sectionName, sizeof m->sectionName) != "main" ||
      m->valueCount < 3)
    return;
  // Reads a whole decimal number of at most 65535; an empty text, "12a" or 70000 gives -1. No item
  // has the site -1 and no attribute that number, so a bad value leads to a refusal.
  const auto number = [&](int i) {
    const std::string text = Field(m->values[i].valueText, sizeof m->values[i].valueText);
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value <= 0xFFFF ? int32_t(value) : -1;
  };
  const int32_t equipmentSite = number(0), pearlSite = number(1), attribute = number(2);
  const auto at = [&](int32_t site) {
    return std::find_if(r.items.begin(), r.items.end(), [site](const auto& e) { return e.second.site == site; });
  };
  const auto equipment = at(equipmentSite), pearls = at(pearlSite);
  bool known = false;
  for (const auto& [name, type] : Demo::kDemoRefineAttributes)
    known = known || type == attribute;
  if (equipmentSite < 0 || pearlSite < 0 || equipment == r.items.end() || pearls == r.items.end() || !known ||
      world_.refinable.count(equipment->second.templateId) == 0 ||
      world_.refinePearls.count(pearls->second.templateId) == 0 ||
      equipment->second.refineLevel >= Demo::kDemoRefineLevels)
    return;
  const int level = equipment->second.refineLevel;
  // Taken from the level before the refining: the first step, from 0, costs 10 gold and the last,
  // from 4, costs 50, so all five cost 150 gold and five pearls.
  const uint32_t pearlCost = Demo::DemoRefinePearls(level), goldCost = Demo::DemoRefineGold(level);
  if (pearls->second.count < pearlCost || r.gold < goldCost)
    return;
  // Everything has been tested by now: the form, both items, the attribute, the level and the
  // costs. From here on nothing can fail, so nothing is paid without the level rising.
  r.gold -= goldCost;
  Send(out, c, "3:145 f1=" + N(kGoldCurrency) + " f2=-" + N(uint64_t(goldCost)));
  Money(out, c, r);
  if (pearls->second.count == pearlCost) {
    // The record and the message need the item's id, so they come before the item is erased.
    bagRecords_.erase(pearls->first);
    Send(out, c, "3:35 f1=" + N(pearls->first));
    r.items.erase(pearls);
  } else {
    pearls->second.count = uint16_t(pearls->second.count - pearlCost);
    bagRecords_[pearls->first] = BagFields(r, pearls->first, pearls->second);
    Send(out, c, "3:38 f1=" + N(pearls->first) + " f2=1 f3=" + N(pearls->second.count));
  }
  // Erasing the pearls does not touch this entry, as a map keeps its other elements in place.
  Role::BagItem& item = equipment->second;
  item.refineLevel = uint8_t(level + 1);
  item.refineAttribute = uint8_t(attribute);
  const std::string fields = BagFields(r, equipment->first, item);
  bagRecords_[equipment->first] = fields;
  // A whole new record, since the equipment data changed and not just a count or a site, which
  // 3:38 would tell.
  Send(out, c, "3:39 " + fields);
}

// Worked out from the role's id, so a mail needs no record of its own: role 5 has the mail
// 1000005.
uint64_t DemoGate::WelcomeMailId(const Role& r) { return kWelcomeMailBase + r.id; }

void DemoGate::MailList(Outbox& out, int c, const Role& r) {
  if (r.welcome.deleted) {
    Send(out, c, "2:53 f1=0");
    return;
  }
  Send(out, c,
       "2:53 f1=1 f2[0].f1=" + N(WelcomeMailId(r)) + " f2[0].f2=" + N(uint64_t(startTime_)) +
           " f2[0].f3=" + N(kWelcomeMailLife) + " f2[0].f5=" + N(r.welcome.flags) + " f2[0].f6=0");
}

void DemoGate::MailBody(Outbox& out, int c, const Role& r, uint64_t mailId) {
  if (r.welcome.deleted || mailId != WelcomeMailId(r))
    return;
  std::string text =
      "2:55 f1=" + N(mailId) + " f2.f1=" + Quoted(kWelcomeMailText) + " f2.f2=" + N(kWelcomeGold) + " f2.f3=0";
  if (world_.potionItem != 0)
    text += " f2.f4=1 f2.f5[0].f1=" + N(kWelcomeMailBase + r.id) + " f2.f5[0].f2=" + N(world_.potionItem) +
            " f2.f5[0].f6=1";
  Send(out, c, text);
}

void DemoGate::MailTake(Outbox& out, int c, Role& r, uint64_t mailId, uint8_t part) {
  // A part of 8 or more gets an empty mask and so counts as not held; it also keeps the shift
  // within the number's width.
  const uint32_t bit = part < 8 ? 1u << part : 0;
  const bool held = !r.welcome.deleted && mailId == WelcomeMailId(r) && (r.welcome.flags & bit) != 0 &&
                    (part == kMailGold || (part == kMailFirstItem && world_.potionItem != 0));
  if (!held) {
    Send(out, c, "2:57 f1=" + N(mailId) + " f2=" + N(part) + " f3=" + N(kMailNothingToTake));
    return;
  }
  // The bit goes before the gift is given, so each part can be taken once. The flags travel with
  // the role, so this holds after a new entry too.
  r.welcome.flags &= ~bit;
  if (part == kMailGold) {
    r.gold += kWelcomeGold;
    Send(out, c, "3:145 f1=" + N(kGoldCurrency) + " f2=" + N(kWelcomeGold));
    Money(out, c, r);
  } else {
    AddToBag(out, c, r, world_.potionItem, 1);
  }
  Send(out, c, "2:57 f1=" + N(mailId) + " f2=" + N(part) + " f3=0");
}

// Puts a new item into the bag, with a new id and a cell of its own: it is not added to a stack of
// the same kind. The ground, quests, the mall, shops and the mail all give items this way.
void DemoGate::AddToBag(Outbox& out, int c, Role& r, uint16_t templateId, uint16_t count) {
  const auto name = world_.itemNames.find(templateId);
  const uint64_t itemId = kItemKind | nextItemId_++;
  // The first bag site no item of the role holds.
  std::set<uint16_t> taken;
  for (const auto& [id, item] : r.items)
    taken.insert(item.site);
  // The search starts at the role's nextSlot and goes up past the sites in use, so a gap left by a
  // sold item is filled again if it lies after that start.
  uint16_t site = uint16_t(r.nextSlot);
  while (taken.count(site) != 0)
    ++site;
  Role::BagItem item{templateId, site, count, name == world_.itemNames.end() ? std::string() : name->second};
  r.items[itemId] = item;
  const std::string fields = BagFields(r, itemId, item);
  bagRecords_[itemId] = fields;
  Send(out, c, "3:33 " + fields);
}

void DemoGate::MoveItem(Outbox& out, int c, Role& r, uint64_t itemId, uint16_t site) {
  const auto carried = r.items.find(itemId);
  // A stack merges inside the bag or the storage, never into equipment.
  const bool stackSite = (site >= kBagFirst && site <= kBagLast) || (site >= kStorageFirst && site <= kStorageLast);
  // Moves go to the bag, the storage or the worn sites 1 to 17. Other sites are ignored, and so is
  // a move to the item's own site.
  if (carried == r.items.end() || !(stackSite || (site >= 1 && site <= 17)) || carried->second.site == site)
    return;
  const auto target =
      std::find_if(r.items.begin(), r.items.end(), [site](const auto& e) { return e.second.site == site; });
  // In 3:38 the second field says what changed: 0 means the third is a new site, 1 means it is a
  // new count. The stored record is renewed together with the item.
  const auto moved = [&](uint64_t id, Role::BagItem& item, uint16_t to) {
    item.site = to;
    bagRecords_[id] = BagFields(r, id, item);
    Send(out, c, "3:38 f1=" + N(id) + " f2=0 f3=" + N(to));
  };
  if (target == r.items.end()) {
    moved(itemId, carried->second, site);
    return;
  }
  // Two stacks of one template become one: the target keeps its id and the carried one ends, with
  // its record, and the client is told both. On a worn site the same two items change places
  // instead.
  if (target->second.templateId == carried->second.templateId && stackSite) {
    Role::BagItem& into = target->second;
    into.count = uint16_t(std::min<uint32_t>(uint32_t(into.count) + carried->second.count, 0xFFFF));
    bagRecords_[target->first] = BagFields(r, target->first, into);
    bagRecords_.erase(itemId);
    r.items.erase(carried);
    Send(out, c, "3:38 f1=" + N(target->first) + " f2=1 f3=" + N(into.count));
    Send(out, c, "3:35 f1=" + N(itemId));
    return;
  }
  // Kept aside because moving changes the carried item's site. Moving 30 onto a worn item at 2
  // first sends the worn one to 30 and then the carried one to 2.
  const uint16_t from = carried->second.site;
  moved(target->first, target->second, from);
  moved(itemId, carried->second, site);
}

void DemoGate::Money(Outbox& out, int c, const Role& r) {
  // Extended attributes 1 yuanbao, 2 bound yuanbao, 4 gold, 5 bound gold,
  // 6 the stored silver.
  const std::pair<uint16_t, uint64_t> money[] = {{1, r.yuanBao},
                                                 {2, r.bindYuanBao},
                                                 {kGoldCurrency, r.gold},
                                                 {kBindGoldCurrency, r.bindGold},
                                                 {kStoredCurrency, r.stored}};
  std::string ids, values;
  // The five purses are sent whole each time, as totals of eight bytes, so it does no harm to send
  // them after a change of just one.
  for (const auto& [index, value] : money) {
    ids += std::string{char(index & 0xFF), char(index >> 8)};
    for (int i = 0; i < 8; ++i)
      values += char(value >> (8 * i) & 0xFF);
  }
  Send(out, c,
       "3:28 f1=" + N(r.id) + " f2=" + N(uint64_t(std::size(money))) + " f3=" + Hex(ids) + " f4=" + Hex(values));
}

void DemoGate::StorageContents(Outbox& out, int c, const Role& r, uint16_t first, uint16_t end) {
  // The end is not included, so the whole storage, sites 222 to 261, is asked for as 222 to 262.
  // The bag's items are left out even when the range covers them.
  for (const auto& [id, item] : r.items)
    if (item.site >= kStorageFirst && item.site >= first && item.site < end)
      Send(out, c, "3:33 " + BagFields(r, id, item));
}

void DemoGate::SplitItem(Outbox& out, int c, Role& r, uint64_t itemId, uint16_t pieces) {
  // A split has to leave something behind: of a stack of 10, 1 to 9 pieces can go. Taking 3 leaves
  // 7 under the old id and makes a new item of 3.
  const auto held = r.items.find(itemId);
  if (held == r.items.end() || pieces == 0 || pieces >= held->second.count)
    return;
  const bool inStorage = held->second.site >= kStorageFirst && held->second.site <= kStorageLast;
  const bool inBag = held->second.site >= kBagFirst && held->second.site <= kBagLast;
  if (!inStorage && !inBag)
    return;
  // The new stack goes to the first free site of the same container.
  std::set<uint16_t> taken;
  for (const auto& [id, item] : r.items)
    taken.insert(item.site);
  uint16_t site = inStorage ? kStorageFirst : kBagFirst;
  const uint16_t last = inStorage ? kStorageLast : kBagLast;
  while (site <= last && taken.count(site) != 0)
    ++site;
  // No free site: the split is dropped before the old stack was touched.
  if (site > last)
    return;
  Role::BagItem& from = held->second;
  from.count = uint16_t(from.count - pieces);
  bagRecords_[itemId] = BagFields(r, itemId, from);
  Send(out, c, "3:38 f1=" + N(itemId) + " f2=1 f3=" + N(from.count));
  const uint64_t newId = kItemKind | nextItemId_++;
  Role::BagItem part{from.templateId, site, pieces, from.name};
  r.items[newId] = part;
  const std::string fields = BagFields(r, newId, part);
  bagRecords_[newId] = fields;
  Send(out, c, "3:33 " + fields);
}

void DemoGate::MoveSilver(Outbox& out, int c, Role& r, bool store, uint64_t amount) {
  // The two references set the direction, so one piece of code both stores and takes out. The
  // amount is tested against the source purse, which cannot go below zero.
  uint64_t& from = store ? r.gold : r.stored;
  uint64_t& to = store ? r.stored : r.gold;
  if (amount == 0 || amount > from)
    return;
  from -= amount;
  to += amount;
  const std::string moved = N(amount);
  // Two notices with opposite signs, then the totals: storing 50 tells -50 for gold and 50 for the
  // stored silver.
  Send(out, c, "3:145 f1=" + N(kGoldCurrency) + " f2=" + (store ? "-" : "") + moved);
  Send(out, c, "3:145 f1=" + N(kStoredCurrency) + " f2=" + (store ? "" : "-") + moved);
  Money(out, c, r);
}

// Finds the trade a role takes part in and tells its side, 0 or 1; the partner is 1 - side. The
// pointer leads into the vector trades_, so it is no longer good once a trade is added or removed.
DemoGate::Trade* DemoGate::TradeOf(uint64_t roleId, size_t& side) {
  for (Trade& t : trades_)
    for (size_t k = 0; k < 2; ++k)
      if (t.roles[k] == roleId) {
        side = k;
        return &t;
      }
  return nullptr;
}

void DemoGate::SendTrade(Outbox& out, const Trade& t, const std::string& text) {
  for (const uint64_t id : t.roles)
    if (const auto it = roles_.find(id); it != roles_.end() && it->second.connection >= 0)
      Send(out, it->second.connection, text);
}

void DemoGate::AskTrade(Outbox& out, Role& r, uint64_t target) {
  const auto other = roles_.find(target);
  size_t side = 0;
  // Not answered when the other is a bot, away or the asker itself, or when either of them is
  // trading already, as a role has one trade at a time.
  if (other == roles_.end() || other->second.connection < 0 || target == r.id || TradeOf(r.id, side) ||
      TradeOf(target, side))
    return;
  // Remembers who asked whom, so that AnswerTrade accepts an answer from the one who was asked and
  // for that asker alone.
  tradeAsks_.insert({r.id, target});
  Send(out, other->second.connection, "3:90 f1=" + N(r.id) + " f2=" + Quoted(r.name));
}

void DemoGate::AnswerTrade(Outbox& out, Role& r, uint64_t requester, uint8_t answer) {
  // The question is used up by the answer, whichever it is, and an answer without a question is
  // dropped.
  if (tradeAsks_.erase({requester, r.id}) == 0)
    return;
  const auto asker = roles_.find(requester);
  size_t side = 0;
  // The asker may have left or begun another trade since the question, so both sides are tested
  // once more before the trade starts.
  if (answer == 0 || asker == roles_.end() || asker->second.connection < 0 || TradeOf(requester, side) ||
      TradeOf(r.id, side))
    return;
  Trade t;
  t.roles = {requester, r.id};
  trades_.push_back(t);
  SendTrade(
      out, t,
      "3:92 f1=" + N(requester) + " f2=" + N(r.id) + " f3=" + Quoted(asker->second.name) + " f4=" + Quoted(r.name));
}

void DemoGate::TradeItem(Outbox& out, Role& r, uint8_t takeBack, uint64_t itemId) {
  size_t side = 0;
  Trade* t = TradeOf(r.id, side);
  const auto item = r.items.find(itemId);
  // A side that has locked its offer cannot change it, and what is offered must lie in the bag.
  // The item is not moved: it stays with its owner until TradeConfirm.
  if (!t || t->locked[side] || item == r.items.end() || item->second.site < kBagFirst || item->second.site > kBagLast)
    return;
  std::vector<uint64_t>& offered = t->items[side];
  const auto at = std::find(offered.begin(), offered.end(), itemId);
  const std::string head = "3:94 f1=" + N(r.id) + " f2=" + N(uint64_t(takeBack != 0 ? 1 : 0)) + " f3=" + N(itemId);
  if (takeBack != 0) {
    if (at == offered.end())
      return;
    offered.erase(at);
    SendTrade(out, *t, head + " f4=0");
    return;
  }
  // An item can be offered once, and ten at most from each side.
  if (at != offered.end() || offered.size() >= 10)
    return;
  offered.push_back(itemId);
  // The owner knows the item; the partner gets its record.
  std::string record = BagFields(r, itemId, item->second);
  // Moves the record from the place of a bag item to that of this message: "f1.f1=9 f1.f2=3"
  // becomes "f5[0].f1=9 f5[0].f2=3". The next search starts six characters on, after the prefix
  // just put in.
  for (size_t pos = record.find("f1."); pos != std::string::npos; pos = record.find("f1.", pos + 6))
    record.replace(pos, 3, "f5[0].");
  Send(out, r.connection, head + " f4=0");
  const auto partner = roles_.find(t->roles[1 - side]);
  if (partner != roles_.end() && partner->second.connection >= 0)
    Send(out, partner->second.connection, head + " f4=1 " + record);
}

void DemoGate::TradeGold(Outbox& out, Role& r, uint64_t gold) {
  size_t side = 0;
  Trade* t = TradeOf(r.id, side);
  if (!t || t->locked[side] || gold > r.gold)
    return;
  // The sum is noted and not taken, and a new sum replaces the old one. The purse is charged in
  // TradeConfirm.
  t->gold[side] = gold;
  SendTrade(out, *t, "3:96 f1=" + N(r.id) + " f2=" + N(gold));
}

void DemoGate::TradeLock(Outbox& out, Role& r, bool locked) {
  size_t side = 0;
  Trade* t = TradeOf(r.id, side);
  if (!t)
    return;
  t->locked[side] = locked;
  // Opening the offer again takes back the role's own confirmation, since it was given for the
  // locked one.
  if (!locked)
    t->confirmed[side] = false;
  SendTrade(out, *t, "3:98 f1=" + N(r.id) + " f2=" + N(uint64_t(locked ? 1 : 0)));
}

void DemoGate::TradeConfirm(Outbox& out, Role& r) {
  size_t side = 0;
  Trade* t = TradeOf(r.id, side);
  // Confirming needs both offers locked, so each side has seen the final one. A second
  // confirmation from the same side is ignored.
  if (!t || !t->locked[0] || !t->locked[1] || t->confirmed[side])
    return;
  t->confirmed[side] = true;
  SendTrade(out, *t, "3:100 f1=" + N(r.id) + " f2=1");
  if (!t->confirmed[0] || !t->confirmed[1])
    return;
  std::array<Role*, 2> sides{};
  for (size_t k = 0; k < 2; ++k) {
    const auto it = roles_.find(t->roles[k]);
    // Both roles are looked up before the first item moves, so a missing one stops the exchange
    // while nothing has changed.
    if (it == roles_.end())
      return;
    sides[k] = &it->second;
  }
  // The items change hands (each to the first free bag site of its new
  // owner, keeping its id), then the gold.
  for (size_t k = 0; k < 2; ++k) {
    Role& from = *sides[k];
    Role& to = *sides[1 - k];
    for (const uint64_t id : t->items[k]) {
      const auto item = from.items.find(id);
      // Offered items stayed in the bag, so one may have gone since then; it is passed over and
      // the rest still change hands.
      if (item == from.items.end())
        continue;
      Role::BagItem moved = item->second;
      from.items.erase(item);
      Send(out, from.connection, "3:35 f1=" + N(id));
      std::set<uint16_t> taken;
      // Gathered anew for each item, because the one before has just taken a site.
      for (const auto& [held, bagItem] : to.items)
        taken.insert(bagItem.site);
      uint16_t site = kBagFirst;
      while (taken.count(site) != 0)
        ++site;
      moved.site = site;
      to.items[id] = moved;
      const std::string fields = BagFields(to, id, moved);
      bagRecords_[id] = fields;
      Send(out, to.connection, "3:33 " + fields);
    }
  }
  for (size_t k = 0; k < 2; ++k) {
    // The purse may have shrunk since the sum was named, so no more is given than is there: 100
    // promised with 60 left gives 60.
    const uint64_t given = std::min(t->gold[k], sides[k]->gold);
    if (given == 0)
      continue;
    sides[k]->gold -= given;
    sides[1 - k]->gold += given;
    Send(out, sides[k]->connection, "3:145 f1=" + N(kGoldCurrency) + " f2=-" + N(given));
    Send(out, sides[1 - k]->connection, "3:145 f1=" + N(kGoldCurrency) + " f2=" + N(given));
  }
  for (Role* role : sides)
    Money(out, role->connection, *role);
  // Removes the trade and tells both that it is over. It comes last, because t is no longer good
  // after it.
  EndTrade(out, r.id);
}

void DemoGate::EndTrade(Outbox& out, uint64_t roleId) {
  size_t side = 0;
  Trade* t = TradeOf(roleId, side);
  if (!t)
    return;
  // Copied first, since the erasure destroys the trade while both sides still have to be told. A
  // cancel, a player leaving and a finished exchange all end here; items were not set aside, so
  // none need to be given back.
  const Trade ended = *t;
  trades_.erase(trades_.begin() + (t - trades_.data()));
  SendTrade(out, ended, "3:102 f1=" + N(roleId));
}

void DemoGate::StallReady(Outbox& out, Role& r) {
  // Nothing is stored at this point: the stall exists from OpenStall on. A role with an open stall
  // is not answered.
  if (stalls_.count(r.id) == 0)
    Send(out, r.connection, "3:104 f1=" + N(r.id));
}

void DemoGate::OpenStall(Outbox& out, Role& r, const std::string& name, const std::vector<StallGoods>& offered) {
  if (stalls_.count(r.id) != 0)
    return;
  Stall stall;
  stall.name = name;
  for (const StallGoods& g : offered) {
    const uint64_t id = g.itemId;
    const auto item = r.items.find(id);
    const bool listed =
        std::any_of(stall.goods.begin(), stall.goods.end(), [id](const StallGoods& s) { return s.itemId == id; });
    // Goods that do not fit are dropped one by one and the rest still go on sale: an item not in
    // the bag, one listed twice, or a currency other than 0, gold, and 1, yuanbao.
    if (item == r.items.end() || item->second.site < kBagFirst || item->second.site > kBagLast || listed ||
        g.currency > 1)
      continue;
    stall.goods.push_back(g);
  }
  if (stall.goods.empty() || stall.name.empty())
    return;
  // The stall lists ids and prices; the items stay in the owner's bag. QueryStall and BuyFromStall
  // therefore look each one up again, as it may have been moved or sold meanwhile.
  stalls_[r.id] = std::move(stall);
  Broadcast(out, "3:106 f1=" + N(r.id) + " f2=" + Quoted(name), 0);
}

void DemoGate::QueryStall(Outbox& out, Role& r, uint64_t ownerId) {
  const auto stall = stalls_.find(ownerId);
  const auto owner = roles_.find(ownerId);
  if (stall == stalls_.end() || owner == roles_.end())
    return;
  std::string prices, currencies, records;
  size_t n = 0;
  for (const StallGoods& g : stall->second.goods) {
    const auto item = owner->second.items.find(g.itemId);
    // An item the owner no longer holds is left out, and n counts the ones shown, so that prices,
    // currencies and records stay in step.
    if (item == owner->second.items.end())
      continue;
    // Prices form one block of eight bytes each, low byte first, beside a block of one byte each
    // for the currencies.
    for (int b = 0; b < 8; ++b)
      prices.push_back(char(g.price >> (8 * b)));
    currencies.push_back(char(g.currency));
    std::string record = BagFields(owner->second, g.itemId, item->second);
    const std::string prefix = "f6[" + N(n) + "].";
    // The same change of prefix as in TradeItem, but with a place that grows: "f6[0]." has six
    // characters and "f6[10]." seven, so the step is taken from the prefix itself.
    for (size_t pos = record.find("f1."); pos != std::string::npos; pos = record.find("f1.", pos + prefix.size()))
      record.replace(pos, 3, prefix);
    records += " " + record;
    ++n;
  }
  Send(out, r.connection,
       "3:109 f1=" + N(ownerId) + " f2=" + Quoted(stall->second.name) + " f3=" + N(n) + " f4=" + Hex(prices) +
           " f5=" + Hex(currencies) + records);
}

void DemoGate::BuyFromStall(Outbox& out, Role& r, uint64_t ownerId, uint64_t itemId, uint16_t count) {
  const auto stall = stalls_.find(ownerId);
  const auto owner = roles_.find(ownerId);
  if (stall == stalls_.end() || owner == roles_.end() || ownerId == r.id || count == 0)
    return;
  std::vector<StallGoods>& goods = stall->second.goods;
  const auto listed =
      std::find_if(goods.begin(), goods.end(), [itemId](const StallGoods& g) { return g.itemId == itemId; });
  Role& seller = owner->second;
  const auto item = seller.items.find(itemId);
  if (listed == goods.end() || item == seller.items.end() || count > item->second.count)
    return;
  // The price of a goods is a whole 64-bit number: a total past it is no
  // sale, never a wrapped one.
  if (listed->price != 0 && count > UINT64_MAX / listed->price)
    return;
  // Cannot wrap, thanks to the division above: at a price of 2 to the 63rd the limit is 1, so a
  // count of 2 was refused. A price of 0 skips that test, as it cannot be divided by.
  const uint64_t cost = listed->price * count;
  uint64_t& buyerPurse = listed->currency == 1 ? r.yuanBao : r.gold;
  uint64_t& sellerPurse = listed->currency == 1 ? seller.yuanBao : seller.gold;
  if (cost > buyerPurse)
    return;
  // The bought pieces: the whole item moves, a part is split off the stack.
  std::set<uint16_t> taken;
  for (const auto& [held, bagItem] : r.items)
    taken.insert(bagItem.site);
  uint16_t site = kBagFirst;
  while (site <= kBagLast && taken.count(site) != 0)
    ++site;
  // A full bag refuses the purchase here, before an item or a purse has been changed.
  if (site > kBagLast)
    return;
  Role::BagItem moved = item->second;
  uint64_t movedId = itemId;
  const uint16_t templateId = moved.templateId;
  if (count == item->second.count) {
    seller.items.erase(item);
    goods.erase(listed);
    Send(out, seller.connection, "3:35 f1=" + N(itemId));
  } else {
    // Part of a stack: the rest keeps its id and stays on sale, while the bought pieces become a
    // new item with an id of their own. A whole stack moves with the id it had.
    item->second.count = uint16_t(item->second.count - count);
    bagRecords_[itemId] = BagFields(seller, itemId, item->second);
    Send(out, seller.connection, "3:38 f1=" + N(itemId) + " f2=1 f3=" + N(item->second.count));
    moved.count = count;
    movedId = kItemKind | nextItemId_++;
  }
  moved.site = site;
  r.items[movedId] = moved;
  const std::string fields = BagFields(r, movedId, moved);
  bagRecords_[movedId] = fields;
  Send(out, r.connection, "3:33 " + fields);
  buyerPurse -= cost;
  sellerPurse += cost;
  // The gold's change is told as a currency notice; yuanbao only shows in
  // the purse.
  if (listed->currency == 0) {
    Send(out, r.connection, "3:145 f1=" + N(kGoldCurrency) + " f2=-" + N(cost));
    Send(out, seller.connection, "3:145 f1=" + N(kGoldCurrency) + " f2=" + N(cost));
  }
  Money(out, r.connection, r);
  Money(out, seller.connection, seller);
  const std::string sold = "3:111 f1=" + N(r.id) + " f2=" + N(ownerId) + " f3=" + N(itemId) + " f4=" + N(templateId) +
                           " f5=" + N(count) + " f6=0 f7=0";
  Send(out, r.connection, sold);
  Send(out, seller.connection, sold);
}

void DemoGate::RankList(Outbox& out, int c, uint8_t type) {
  std::vector<const Role*> players;
  for (const auto& [id, role] : roles_)
    if (role.connection >= 0 && role.entered)
      players.push_back(&role);
  // Highest level first; the stable sort keeps players of one level in the order of roles_, so the
  // list does not shuffle between requests. Bots are not ranked, and the type asked for is just
  // echoed.
  std::stable_sort(players.begin(), players.end(),
                   [this](const Role* a, const Role* b) { return LevelOf(*a) > LevelOf(*b); });
  if (players.size() > 100)
    players.resize(100);
  std::string list = "2:51 f1=" + N(type) + " f2=60 f3=" + N(players.size());
  for (size_t i = 0; i < players.size(); ++i) {
    const std::string p = " f4[" + N(i) + "].";
    list += p + "f1=" + Quoted(players[i]->name) + p + "f2=" + N(LevelOf(*players[i])) + p +
            "f3=" + N(players[i]->job) + p + "f4=" + N(players[i]->gender);
  }
  Send(out, c, list);
}

void DemoGate::EndStall(Outbox& out, uint64_t roleId) {
  // The goods stayed in the owner's bag, so closing removes the list and gives nothing back.
  if (stalls_.erase(roleId) == 0) {
    // Set up but never opened: only the owner hears it ends.
    const auto role = roles_.find(roleId);
    if (role != roles_.end() && role->second.connection >= 0)
      Send(out, role->second.connection, "3:113 f1=" + N(roleId));
    return;
  }
  Broadcast(out, "3:113 f1=" + N(roleId), 0);
}

void DemoGate::SortBag(Outbox& out, int c, Role& r) {
  // Closes the gaps from the first bag site on: items at 22, 25 and 30 end at 22, 23 and 24. The
  // order is that of the ids and not of the old sites, stacks are not merged, and worn or stored
  // items stay where they are.
  uint16_t next = 22;
  for (auto& [id, item] : r.items) { // std::map: in id order
    if (item.site < 22 || item.site > 221)
      continue;
    const uint16_t to = next++;
    // An item already in its place needs no message, so sorting a sorted bag sends nothing.
    if (item.site == to)
      continue;
    item.site = to;
    bagRecords_[id] = BagFields(r, id, item);
    Send(out, c, "3:38 f1=" + N(id) + " f2=0 f3=" + N(to));
  }
}

// Returns whether the command was known. Chat relies on that: false lets the line be spoken as
// ordinary text.
bool DemoGate::GmCommand(Outbox& out, int c, Role& r, const std::string& command, const std::string& arguments) {
  Log("gm " + command + " " + arguments);
  // The address comes from the page server itself, as it may have had to take another port than
  // the one after the gate's.
  if (command == "web" && web_) {
    // Asks for the gate's welcome page in a web box.
    const std::string page = web_->Url("/");
    Send(out, c, "3:200 f1=" + Quoted("欢迎") + " f2=" + Quoted("") + " f3=" + N(page.size()) + " f4=" + Hex(page));
  } else if (command == "safe") {
    // Opens the second-password hub.
    Send(out, c, "3:30 f1=" + Quoted("帐号安全") + " f2=0");
  } else if (command == "fcm") {
    // The play-time notice.
    Send(out, c, "3:30 f1=" + Quoted("防沉迷表单") + " f2=0");
  } else if (command == "notice") {
    // The scrolling notice again: the one sent on entry may come before the
    // client has put up the strip that shows it.
    Send(out, c, std::string("7:9 f1=0 f2=0 f3=2 f4=") + Quoted(kEntryNotice));
  } else if (command == "team") {
    // Two bots join the player's team, as their invitations would have
    // them: each answer carries the team record.
    std::vector<std::string> bots;
    for (const auto& [id, other] : roles_)
      if (other.connection < 0 && bots.size() < 2)
        bots.push_back(other.name);
    // The names are gathered first and invited afterwards, each through the same path as a
    // player's invitation, so the rules there hold: a member who is not the leader gets no bots.
    for (const std::string& bot : bots)
      InviteToTeam(out, c, r, bot);
  } else if (command == "marry") {
    // A proposal of marriage from the named player, to answer (3:31).
    Send(out, c, "3:30 f1=" + Quoted("结婚表单") + " f2=" + N(arguments.size()) + " f3=" + Hex(arguments));
  } else if (command == "box") {
    // The server's question box (two buttons); the answer (3:199) is logged
    // as it arrives.
    const std::string question = "Go hunting?#BUTTON1#Yes#BUTTONEND##BUTTON2#No#BUTTONEND#";
    Send(out, c, "3:198 f1=" + N(kQuestionId) + " f3=" + N(question.size()) + " f4=" + Hex(question));
  } else if (command == "ask") {
    // The server's input box (its answer, 3:197, is logged), and the
    // notices of the hour, shown meanwhile.
    const std::string prompt = "Your hunting ground:";
    Send(out, c, "3:196 f1=" + N(kAskId) + " f3=20 f4=" + N(prompt.size()) + " f5=" + Hex(prompt));
    Send(out, c, "7:8 f1=" + Quoted("The hunt starts at the old well."));
    Send(out, c, "7:10 f1=0 f2=0 f3=" + Quoted("The wolf hunt begins."));
  } else {
    return false;
  }
  return true;
}

void DemoGate::ItemQuery(Outbox& out, int c, uint64_t itemId) {
  // Any item with a record can be asked about, whoever holds it, which is what a link in the chat
  // needs. An id whose item was sold or merged away has none and is not answered.
  const auto found = bagRecords_.find(itemId);
  if (found != bagRecords_.end())
    Send(out, c, "3:50 " + found->second);
}

void DemoGate::RunBots() {
  // Held for the whole loop except inside the wait, which lets it go. The handlers therefore run
  // between two steps and not during one.
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // The wait sets the pace of the bots and of everything delayed: a monster or a parcel comes at
    // the first step after its time, so up to botStepMs late. Stop ends the wait at once.
    wake_.wait_for(lock, std::chrono::milliseconds(options_.botStepMs), [&] { return stopping_; });
    if (stopping_)
      break;
    Outbox out;
    for (auto& [id, bot] : roles_) {
      if (bot.connection >= 0)
        continue;
      // A linear congruential step, wrapping at 64 bits. The directions below are taken from its
      // higher bits, because the lowest bits of such a generator repeat after a short while.
      random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
      // The remainder 0 to 2 less 1 gives a step of -1, 0 or 1 on each axis. Both at 0 means the
      // bot rests this time.
      const int32_t dx = int32_t((random_ >> 33) % 3) - 1, dy = int32_t((random_ >> 45) % 3) - 1;
      const int32_t x = bot.x + dx, y = bot.y + dy;
      // Bots stay near where players come in, and off the cell the elder's
      // road leads to: a walk there ends beside a role standing on it.
      const bool roadEnd = x == DemoGateWorld::kRoadCell.x && y == DemoGateWorld::kRoadCell.y;
      if ((dx == 0 && dy == 0) || roadEnd || !world_.Open(x, y) || Distance(x, y, world_.spawn.x, world_.spawn.y) > 8)
        continue;
      bot.x = x;
      bot.y = y;
      bot.direction = DirectionOf(dx, dy);
      Broadcast(out, "3:18 f1=" + N(id) + " f2=" + N(kWalk) + " f3=" + N(uint64_t(x)) + " f4=" + N(uint64_t(y)));
    }
    const uint64_t now = NowMs();
    // The erasure returns the next entry, so the loop moves on by itself there and steps on only
    // for an entry that still waits. Messages that are due together leave in the order they were
    // queued.
    for (auto it = later_.begin(); it != later_.end();)
      if (it->atMs <= now) {
        out.push_back(std::move(it->out));
        it = later_.erase(it);
      } else {
        ++it;
      }
    for (Monster& m : monsters_) {
      if (!m.dead || now < m.backAtMs)
        continue;
      // The monster returns on the cell where it stood, with full hit points and the same id. The
      // removal is sent first so that the clients drop the dead figure before the living one
      // appears under that id.
      m.dead = false;
      m.hp = world_.monsters[m.index].hp;
      Broadcast(out, "3:15 f1=" + N(m.id));
      Broadcast(out, MonsterAppear(m));
    }
    // Written under the lock, as the handlers write theirs: each player gets
    // the world's messages in the order they happened. A player who stops
    // reading therefore stops the gate once its connection is full.
    Flush(out);
  }
}

} // namespace GameTools
