// The message router: the order in which its nine objects see a payload,
// encoding by module, the decode areas of nested dispatches, and the game's
// own handler objects.
#include "Game/GameToServer/ProtocolRouter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Game/GameToServer/CClientCSImpl.h"
#include "Game/GameToServer/CClientDBImpl.h"
#include "Game/GameToServer/CClientGSImpl.h"
#include "Game/GameToServer/ChatCSImpl.h"
#include "Game/GameToServer/ClientLogin2Server.h"
#include "Game/GameToServer/ErrorImp.h"
#include "Game/GameToServer/GamePlayer2Server.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/GameToServer/GlobalProtocalImp.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "RecordFiller.h"
#include "RecordingHandlers.h"
#include "WireBytes.h"

// Checks the router against results worked out without it: Payload and TextOf call the module
// encode and decode functions directly, so a handler's record and an encoded message each have an
// independent expected value. The Router fixture gives the router nine recording objects that
// share one log, and the tests read from that log which object ran, in what order, with which
// record and at which address. Hooks set on single recorders make them refuse ids, damage their
// record, dispatch again or throw. The last test swaps the recorders for the game's own handler
// objects and dispatches to them the messages that the compile-time checks hold to empty defaults.
static_assert(kDecodeAreaSize == sizeof(CClientGS::TradeStallQueryNtf), "sized for the stall's goods");
static_assert(ProtocolRouter::kEncodeBufferSize == 0x100000);

// Messages the game only decodes and drops: no handler object of the game
// overrides their slots.
#define EMPTY_DEFAULT(Class, Base, Name)                                                            \
  static_assert(std::is_same_v<decltype(&Class::OnRecv_##Name), void (Base::*)(const Base::Name*)>, \
                #Class " leaves " #Name " to the empty default");
// The type of &Class::OnRecv_X names the class that declares the function, so it stays a pointer
// to a member of Base until Class declares an override, and then the assertion stops the build.
// Direction is not used, so messages going either way get the same check.
#define SCHEMA_MESSAGE(Id, Name, Direction) EMPTY_DEFAULT(CClientCSImpl, CClientCS, Name)
#define SCHEMA_TABLE "Game/GameToServer/ChatCentreMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
// ChatCSImpl is held to these four ids only, while CClientCSImpl is checked against the table
// above. The same four, and the global ids below, appear as text in the dropped list of the last
// test, so a handler that starts using one of them needs a change in both places.
#define CENTRE_DROPS(Class)                \
  EMPTY_DEFAULT(Class, CClientCS, CsMsg0)  \
  EMPTY_DEFAULT(Class, CClientCS, CsMsg59) \
  EMPTY_DEFAULT(Class, CClientCS, CsMsg60) \
  EMPTY_DEFAULT(Class, CClientCS, CsMsg61)
CENTRE_DROPS(ChatCSImpl)
#define GLOBAL_DROPS(Class)                  \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg1)  \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg2)  \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg3)  \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg4)  \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg5)  \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg6)  \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg7)  \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg12) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg13) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg14) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg15) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg16) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg17) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg18) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg19) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg20) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg21) \
  EMPTY_DEFAULT(Class, CGlobal, GlobalMsg22)
GLOBAL_DROPS(ErrorImp)
GLOBAL_DROPS(GlobalProtocalImp)

namespace {

// A payload of the message the text form gives.
std::vector<uint8_t> Payload(const std::string& text) {
  // A text that does not parse fails the running test with the parser's message but does not stop
  // it; the caller goes on with an empty payload.
  std::string error;
  auto record = ParseMessage(text, &error);
  EXPECT_TRUE(record) << error;
  if (!record)
    return {};
  std::vector<uint8_t> out(ProtocolRouter::kEncodeBufferSize);
  const int length = EncodeModuleMessage(record->Module(), record->Data(), out.data(), int(out.size()));
  EXPECT_GE(length, 0) << text;
  // EXPECT_GE lets the function continue after a failed encode, and a negative length cast to
  // size_t would ask for an enormous vector, so it is clamped to 0 first.
  out.resize(size_t(std::max(length, 0)));
  return out;
}

// The text form a module decodes from the payload.
std::string TextOf(const std::vector<uint8_t>& payload) {
  // The module id is the first two bytes, low byte first: 3, 0 gives module 3. The payload must
  // therefore hold at least two bytes and name a known module.
  const ProtocolModule* module = FindProtocolModule(uint16_t(payload[0] | payload[1] << 8));
  // Sized for the module's largest record, so the message id need not be known before decoding.
  auto area = std::make_unique<std::byte[]>(module->largestRecord);
  EXPECT_GE(DecodeModuleMessage(*module, payload.data(), int(payload.size()), area.get()), 0);
  return FormatMessage(*module, area.get());
}

// A router whose nine objects record into one log.
class Router : public testing::Test {
protected:
  // The router takes ownership of the recorders through the moved Handlers, while the fixture
  // keeps plain pointers to them so that tests can set hooks later. Those pointers are valid only
  // as long as the router lives.
  Router() {
    ProtocolRouter::Handlers h;
    h.dbImpl = Make<RecordingDB>("CClientDBImpl", &dbImpl);
    h.gsImpl = Make<RecordingGS>("CClientGSImpl", &gsImpl);
    h.csImpl = Make<RecordingCS>("CClientCSImpl", &csImpl);
    h.errorImp = Make<RecordingGlobal>("ErrorImp", &errorImp);
    h.login2Server = Make<RecordingDB>("ClientLogin2Server", &login2Server);
    h.sence2Server = Make<RecordingGS>("GameSence2Server", &sence2Server);
    h.chatCSImpl = Make<RecordingCS>("ChatCSImpl", &chatCSImpl);
    h.player2Server = Make<RecordingGS>("GamePlayer2Server", &player2Server);
    h.globalImp = Make<RecordingGlobal>("GlobalProtocalImp", &globalImp);
    router = std::make_unique<ProtocolRouter>(std::move(h));
  }

  template <class R>
  std::unique_ptr<R> Make(const char* name, R** keep) {
    // Each recorder gets the address of the shared log, which is what makes the order of calls
    // across different objects visible.
    auto object = std::make_unique<R>(name, &log);
    *keep = object.get();
    return object;
  }

  void Dispatch(const std::vector<uint8_t>& payload) { router->Dispatch(payload.data(), int(payload.size())); }

  // One name per recorded call, in call order; an object that runs twice, as in a nested dispatch,
  // is listed twice.
  std::vector<std::string> Objects() const {
    std::vector<std::string> names;
    for (const SlotCall& call : log)
      names.push_back(call.object);
    return names;
  }

  // Compares the address with the bytes of the router object itself, end excluded. Memory the
  // router merely owns through a pointer counts as outside, which is how the tests tell its
  // embedded areas from allocated ones.
  bool InsideRouter(const void* p) const {
    const auto* at = static_cast<const std::byte*>(p);
    const auto* begin = reinterpret_cast<const std::byte*>(router.get());
    return at >= begin && at < begin + sizeof(ProtocolRouter);
  }

  // Declared before the router so that it is destroyed after it: the recorders hold a pointer to
  // this log and die with the router.
  std::vector<SlotCall> log;
  RecordingDB *dbImpl, *login2Server;
  RecordingGS *gsImpl, *sence2Server, *player2Server;
  RecordingCS *csImpl, *chatCSImpl;
  RecordingGlobal *errorImp, *globalImp;
  std::unique_ptr<ProtocolRouter> router;
};

} // namespace

TEST_F(Router, OffersEachPayloadToTheObjectsOfItsModuleInOrder) {
  struct Case {
    const char* what;
    std::vector<uint8_t> payload;
    std::vector<std::string> objects;
  };
  // An empty object list means that nobody may be called. The message cut short carries f1 and f2
  // of MoveReq but ends before f3 and f4, the three-byte payload stops halfway through the id, and
  // the single byte is only half of a module id.
  const Case cases[] = {
      {"a game-server message",
       Payload("3:17 MoveReq f1=1 f2=300 f3=200 f4=123456"),
       {"CClientGSImpl", "GameSence2Server", "GamePlayer2Server"}},
      {"a login message", Payload("1:1 LoginAck f1=42 f3=\"ok\""), {"CClientDBImpl", "ClientLogin2Server"}},
      {"a centre message", Payload("2:3 f1=4 f2.f1=\"who\" f2.f2=\"hello\""), {"CClientCSImpl", "ChatCSImpl"}},
      {"the centre's last id", Payload("2:64"), {"CClientCSImpl", "ChatCSImpl"}},
      {"a global message", Payload("7:0 f1=1311 f2=9 f3=\"no\""), {"ErrorImp", "GlobalProtocalImp"}},
      {"login id 15", WireBytes().header(1, 15).u32(1).u32(0).u16(0).bytes(), {}},
      {"centre id 65", WireBytes().header(2, 65).u32(0).bytes(), {}},
      {"game id 256", WireBytes().header(3, 256).u64(0).bytes(), {}},
      {"game id 65535", WireBytes().header(3, 0xFFFF).bytes(), {}},
      {"global id 24", WireBytes().header(7, 24).u64(0).bytes(), {}},
      {"module 4", WireBytes().header(4, 0).u64(0).bytes(), {}},
      {"a game-server message cut short", WireBytes().header(3, 17).u8(1).u16(300).bytes(), {}},
      {"three bytes", WireBytes().u16(3).u8(17).bytes(), {}},
      {"one byte", WireBytes().u8(2).bytes(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log grows across dispatches within a test, so it is emptied before each case.
    log.clear();
    Dispatch(c.payload);
    EXPECT_EQ(Objects(), c.objects);
    // Each saw the record the payload holds.
    for (const SlotCall& call : log)
      EXPECT_EQ(call.text, TextOf(c.payload)) << call.object;
  }

  // A negative length reaches nobody, whatever the bytes.
  const std::vector<uint8_t> keepAlive = Payload("3:254");
  // The bytes form a valid message, so the length alone has to stop the dispatch.
  for (int length : {-1, -4, INT_MIN}) {
    log.clear();
    router->Dispatch(keepAlive.data(), length);
    EXPECT_TRUE(log.empty()) << length;
  }
  // Length 4 would cover a whole header, so the null pointer has to be noticed before the header
  // is read.
  router->Dispatch(nullptr, 4);
  EXPECT_TRUE(log.empty());
}

TEST_F(Router, EachObjectDecodesThePayloadForItself) {
  // Each object spoils the record it was given; the next still sees the
  // payload's record, decoded again.
  auto spoil = [](int, const void* record) { std::memset(const_cast<void*>(record), 0xEE, 64); };
  // The last object of each module is left out, since nobody would run after it to notice the
  // damage.
  for (RecordingSlots* object : std::initializer_list<RecordingSlots*>{gsImpl, sence2Server, csImpl, errorImp})
    object->during = spoil;
  for (const std::string text :
       {"3:11 f1=7 f2=\"hero\" f31=2", "2:16 f1.f1=1 f1.f2=2 f1.f3[0].f2=\"a\" f1.f3[1].f4=65535",
        "7:11 f1=3 f2=4 f3=\"notice\""}) {
    SCOPED_TRACE(text);
    log.clear();
    const std::vector<uint8_t> payload = Payload(text);
    Dispatch(payload);
    // Without at least two calls the loop below would prove nothing about a second decode, and
    // with an empty log it would pass without comparing anything.
    ASSERT_GE(log.size(), 2u);
    for (const SlotCall& call : log)
      EXPECT_EQ(call.text, TextOf(payload)) << call.object;
  }
}

TEST_F(Router, AnIdTwoObjectsHandleRunsBothTheSceneFirst) {
  // A recorder whose takes hook returns false for an id leaves no entry in the log, so the log
  // shows just the objects that handle the message.
  gsImpl->takes = [](int) { return false; };
  sence2Server->takes = [](int id) { return id == 11 || id == 18; };
  player2Server->takes = [](int id) { return id == 11 || id == 27; };
  struct Case {
    std::string text;
    std::vector<std::string> objects;
  };
  // Id 11 is taken by both objects, which shows that the first one taking a message does not end
  // the round. Ids 18 and 27 each have one taker, and 19 has none.
  const Case cases[] = {
      {"3:11", {"GameSence2Server", "GamePlayer2Server"}},
      {"3:18", {"GameSence2Server"}},
      {"3:27", {"GamePlayer2Server"}},
      {"3:19", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log.clear();
    Dispatch(Payload(c.text));
    EXPECT_EQ(Objects(), c.objects);
  }
}

TEST_F(Router, EncodesModules123IntoItsBuffer) {
  uint8_t* buffer = nullptr;
  CClientCS::NewMailNtf newMail;
  // A message without fields encodes to its four header bytes. The address returned here is the
  // reference for the later checks that Encode hands out the same buffer.
  ASSERT_EQ(router->Encode(&newMail, &buffer), 4);
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(InsideRouter(buffer));
  uint64_t seed = 7;
  // One encoding area for every message: a fresh megabyte per message made
  // this test crawl under the sanitizers.
  std::vector<uint8_t> area(ProtocolRouter::kEncodeBufferSize);
  for (const ProtocolModule* module : {&CClientDB::Module(), &CClientCS::Module(), &CClientGS::Module()}) {
    for (uint16_t id = 0; id < module->messageCount; ++id) {
      SCOPED_TRACE(std::to_string(module->id) + ":" + std::to_string(id));
      MessageRecord record(*module, id);
      // Each message gets its own seed, counting up from 7, so the contents differ between
      // messages but repeat from run to run.
      RecordFiller(seed++).Fill(*record.Message().record, record.Data());
      const int length = EncodeModuleMessage(*module, record.Data(), area.data(), int(area.size()));
      ASSERT_GE(length, 0);
      const std::vector<uint8_t> expected(area.begin(), area.begin() + length);
      uint8_t* out = nullptr;
      ASSERT_EQ(router->Encode(record.Data(), &out), length);
      // Since the buffer is shared by all calls, a caller has to use or copy the bytes before the
      // next Encode overwrites them.
      EXPECT_EQ(out, buffer);
      EXPECT_EQ(std::vector<uint8_t>(out, out + length), expected);
    }
  }

  // Modules 4 and 7 are refused, and the out pointer is the buffer anyway.
  struct Refused {
    const char* what;
    MsgHeader header;
  };
  const Refused refused[] = {
      {"module 7", {7, 0}},      {"module 4", {4, 0}},     {"module 0", {0, 0}},
      {"centre id 65", {2, 65}}, {"login id 15", {1, 15}}, {"game id 256", {3, 256}},
  };
  // One record serves all refusals because only its header changes: module and id decide whether
  // Encode accepts it. Module 7 id 0 can be encoded by Payload, yet the router still refuses to
  // send it.
  auto record = std::make_unique<CGlobal::ErrorNtf>();
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    record->header = r.header;
    // Reset to null each time, so the comparison with the buffer shows that this call set the
    // pointer even though it failed.
    uint8_t* out = nullptr;
    EXPECT_EQ(router->Encode(record.get(), &out), -1);
    EXPECT_EQ(out, buffer);
  }
  uint8_t* out = nullptr;
  EXPECT_EQ(router->Encode(nullptr, &out), -1);
  EXPECT_EQ(out, buffer);

  // A record that does not fit 1 MiB: 25 stall goods of 65,535 bytes of
  // custom variables each.
  auto stall = std::make_unique<CClientGS::TradeStallQueryNtf>();
  // The custom data alone comes to 25 * 65,535 = 1,638,375 bytes against a buffer of 1,048,576, so
  // the encode must fail as a whole instead of returning a shortened message.
  stall->goodsCount = 25;
  for (ItemEntity& item : stall->items)
    item.CustomData.byteCount = 65535;
  EXPECT_EQ(router->Encode(stall.get(), &out), -1);
}

TEST_F(Router, DecodesIntoOneAreaOfItsOwn) {
  // The largest record decodes through the router, into the same area each
  // time, inside the router object: nothing is allocated per message.
  const std::vector<uint8_t> stall = Payload("3:109 f1=5 f3=25 f6[24].f1=99 f6[24].f14.f1=2 f6[24].f14.f2=xabcd");
  Dispatch(stall);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].text.find("f6[24].f1=99\n"), std::string::npos);
  EXPECT_NE(log[0].text.find("f6[24].f14.f2=xabcd\n"), std::string::npos);
  const void* area = log[0].record;
  EXPECT_TRUE(InsideRouter(area));
  Dispatch(Payload("2:3 f1=1"));
  Dispatch(Payload("7:23 f1=\"t\""));
  // A payload longer than any before is copied whole.
  const WireBytes large = WireBytes().header(3, 207).u16(65535).run(65535, 3);
  Dispatch(large.bytes());
  // Three calls for the stall, two for the centre message, two for the global one and three for
  // the large one make ten; entries 7 to 9 belong to the large payload.
  ASSERT_EQ(log.size(), 10u);
  for (size_t i = 7; i < 10; ++i)
    EXPECT_EQ(log[i].text, TextOf(large.bytes())) << log[i].object;
  for (const SlotCall& call : log)
    EXPECT_EQ(call.record, area) << call.object << " " << call.id;
}

TEST_F(Router, NestedDispatchKeepsTheOuterRecordAndPayload) {
  // The frame the socket layer hands over, and reuses for the next frame
  // when a handler drains the events.
  std::vector<uint8_t> frame = Payload("2:3 f1=4 f2.f1=\"outer\" f2.f2=\"first line\"");
  // Taken now because the handler below overwrites the frame while the outer dispatch is still
  // running.
  const std::string outerText = TextOf(frame);
  const std::vector<uint8_t> inner = Payload("2:63 f1=\"speaker\" f2=\"inner line\"");
  const std::vector<uint8_t> innermost = Payload("3:19 f1=1");

  // Only the first centre object nests: id 3 leads to 2:63, which reaches this same hook again and
  // leads to 3:19, a game message it never sees. That gives three depths and then stops.
  csImpl->during = [&](int id, const void* record) {
    const std::string before = FormatMessage(CClientCS::Module(), record);
    if (id == 3) {
      // Overwrites the very bytes the outer dispatch was called with, so the router must work from
      // its own copy. The inner payload must not be longer than the frame, as the copy does not
      // resize it.
      std::copy(inner.begin(), inner.end(), frame.begin());
      router->Dispatch(frame.data(), int(inner.size()));
    } else if (id == 63) {
      router->Dispatch(innermost.data(), int(innermost.size()));
    }
    // Whatever was decoded meanwhile, this handler's record is as it was.
    EXPECT_EQ(FormatMessage(CClientCS::Module(), record), before) << id;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The previous round left the inner message's bytes in the frame, so it is built afresh.
    frame = Payload("2:3 f1=4 f2.f1=\"outer\" f2.f2=\"first line\"");
    log.clear();
    router->Dispatch(frame.data(), int(frame.size()));
    // The calls unwind from the inside: CClientCSImpl gets 2:3 and then 2:63, the three game
    // objects get 3:19, and only then does ChatCSImpl get 2:63 and finally 2:3.
    const std::vector<std::string> order = {"CClientCSImpl",     "CClientCSImpl", "CClientGSImpl", "GameSence2Server",
                                            "GamePlayer2Server", "ChatCSImpl",    "ChatCSImpl"};
    ASSERT_EQ(Objects(), order);
    EXPECT_EQ(log[0].text, outerText);
    EXPECT_EQ(log[1].text, TextOf(inner));
    EXPECT_EQ(log[2].text, TextOf(innermost));
    EXPECT_EQ(log[5].text, TextOf(inner));
    // The objects after the draining one still see the original payload.
    EXPECT_EQ(log[6].object, "ChatCSImpl");
    EXPECT_EQ(log[6].text, outerText);

    // One area per depth, the outer one the router's own, the others kept
    // from the first round.
    static const void* depthOne = nullptr;
    // Static so that the addresses seen in round 0 last into round 1. In round 0 the comparisons
    // below hold trivially; in round 1 they show that the areas are reused.
    static const void* depthTwo = nullptr;
    EXPECT_TRUE(InsideRouter(log[0].record));
    EXPECT_FALSE(InsideRouter(log[1].record));
    EXPECT_NE(log[1].record, log[2].record);
    EXPECT_NE(log[2].record, log[0].record);
    if (round == 0) {
      depthOne = log[1].record;
      depthTwo = log[2].record;
    }
    EXPECT_EQ(log[1].record, depthOne);
    EXPECT_EQ(log[2].record, depthTwo);
    EXPECT_EQ(log[6].record, log[0].record);
  }
}

TEST_F(Router, AHandlersExceptionLeavesTheRouterUsable) {
  // The second centre object throws, so the exception leaves in the middle of a round, after
  // CClientCSImpl has already run.
  chatCSImpl->during = [](int id, const void*) {
    if (id == 64)
      throw 0;
  };
  // The exception has to reach the caller of Dispatch, and the nesting depth has to be restored on
  // the way out. Otherwise the next dispatch would count as nested and decode into an area outside
  // the router.
  EXPECT_THROW(Dispatch(Payload("2:64")), int);
  log.clear();
  Dispatch(Payload("2:14 f1=\"after\""));
  ASSERT_EQ(Objects(), (std::vector<std::string>{"CClientCSImpl", "ChatCSImpl"}));
  // Back at the outer depth: the router's own area.
  EXPECT_TRUE(InsideRouter(log[0].record));
}

TEST(GameRouter, HoldsTheGameHandlerObjects) {
  // The typeid checks below look at the object behind each base pointer, so they demand the exact
  // class and would reject one derived from it.
  ProtocolRouter::Handlers h = ProtocolRouter::GameHandlers();
  EXPECT_EQ(typeid(*h.dbImpl), typeid(CClientDBImpl));
  EXPECT_EQ(typeid(*h.gsImpl), typeid(CClientGSImpl));
  EXPECT_EQ(typeid(*h.csImpl), typeid(CClientCSImpl));
  EXPECT_EQ(typeid(*h.errorImp), typeid(ErrorImp));
  EXPECT_EQ(typeid(*h.login2Server), typeid(ClientLogin2Server));
  EXPECT_EQ(typeid(*h.sence2Server), typeid(GameSence2Server));
  EXPECT_EQ(typeid(*h.chatCSImpl), typeid(ChatCSImpl));
  EXPECT_EQ(typeid(*h.player2Server), typeid(GamePlayer2Server));
  EXPECT_EQ(typeid(*h.globalImp), typeid(GlobalProtocalImp));

  // One missing handler is enough for the constructor to refuse the whole set.
  h.chatCSImpl.reset();
  EXPECT_THROW(ProtocolRouter{std::move(h)}, std::invalid_argument);

  ProtocolRouter& router = ProtocolRouter::Instance();
  EXPECT_EQ(&router, &ProtocolRouter::Instance());
  // The messages only decoded and dropped: each module's objects decode
  // them (their slots are the empty defaults, checked above at compile time).
  const std::vector<std::string> dropped = {"2:0",  "2:59", "2:60 f3=x00", "2:61", "7:1",  "7:2",  "7:3",  "7:4",
                                            "7:5",  "7:6",  "7:7",         "7:12", "7:13", "7:14", "7:15", "7:16",
                                            "7:17", "7:18", "7:19",        "7:20", "7:21", "7:22"};
  auto area = std::make_unique<std::byte[]>(kDecodeAreaSize);
  // Separate handler objects are called directly here because their Dispatch reports whether they
  // decoded the payload, which shows both the acceptance of their own module and the refusal of
  // the other.
  CClientCSImpl centre;
  ChatCSImpl chat;
  ErrorImp error;
  GlobalProtocalImp notices;
  for (const std::string& text : dropped) {
    SCOPED_TRACE(text);
    const std::vector<uint8_t> payload = Payload(text);
    // The low byte of the module id is enough here, as the list holds only modules 2 and 7.
    const bool centreMessage = payload[0] == 2;
    EXPECT_EQ(centre.Dispatch(payload.data(), int(payload.size()), area.get()), centreMessage);
    EXPECT_EQ(chat.Dispatch(payload.data(), int(payload.size()), area.get()), centreMessage);
    EXPECT_EQ(error.Dispatch(payload.data(), int(payload.size()), area.get()), !centreMessage);
    EXPECT_EQ(notices.Dispatch(payload.data(), int(payload.size()), area.get()), !centreMessage);
    // Nothing is compared after this call; it only has to complete with the game's real objects in
    // place.
    router.Dispatch(payload.data(), int(payload.size()));
  }
  uint8_t* out = nullptr;
  auto leave = std::make_unique<CClientGS::ExitGSReq>();
  leave->exitKind = 1;
  ASSERT_EQ(router.Encode(leave.get(), &out), 5);
  // Module 3 and id 2 as two bytes each, low byte first, then exitKind as a single byte.
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{3, 0, 2, 0, 1}));
}
