/*
 * Drives the chat window from typed text to network records, and from received item links to their
 * tips. The fixture opens a HUD over a hand-driven tick, a scripted Lua state and a recording net
 * manager. A test types through the edit's events and reads the result with Sent(), which decodes
 * the recorded frames and empties the recorder. Sends are rate limited on the tick, so a test
 * moves it with Later() between lines; repeated item requests follow the separate logic clock.
 * Received lines enter through CChatDataMgr, and the tests look up their render items in the view
 * and hover them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/Clipboard.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/GUI/Chat/ChatRichEdit.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Chat/ChatWindowMenu.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/StateSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/TableCatalogue.h"
#include "data/Table/TableHolders.h"
#include "tests/Core/Font/SilentFont.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableCommands.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace {

// In milliseconds. It stands still unless a test moves it, so the gap between two sends is exact
// and a limit can be tested to the millisecond.
uint32_t g_sendTick = 100000;
uint32_t SendTick() { return g_sendTick; }

class SendFont : public SilentFont {
public:
  // Six pixels a byte, not a character: "hello" is 30 wide and one two-byte GB2312 character is
  // 12. Positions in the view follow from this.
  int32_t GetTextWidth(const char* text) override { return int32_t(6 * std::strlen(text)); }
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
};

// Item templates: 6 and 7 weapons (type 1, part 3), 8 a ring (part 5).
const char* kSendItemRows = R"([
  {"Id": 6, "Icon": 1002, "Type": 1, "SubType": 3, "Stack": 1},
  {"Id": 7, "Icon": 1003, "Type": 1, "SubType": 3, "Stack": 1},
  {"Id": 8, "Icon": 1004, "Type": 1, "SubType": 5, "Stack": 1}])";

// Writes the item table afresh, but loads it just when template 6 is not there yet, because the
// manager is a singleton that outlives a single test. The answer is whether template 6 can be
// found afterwards.
bool LoadSendItems() {
  const std::string folder = Os::ExecutableDirectory() + "\\game-chat-send\\db";
  GameTools::WriteTableXmlFile(Os::ToSystemPath(folder), GetTableSpec(TableId::Item), kSendItemRows);
  if (CDBManager::Instance()->FindItem(6) == nullptr) {
    // The folder is given the item table alone, so messages raised while loading go to an empty
    // sink instead of a message box.
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    CDBManager::Instance()->LoadTables(folder);
    Wnd::ClearMessageBoxSink();
  }
  return CDBManager::Instance()->FindItem(6) != nullptr;
}

// Fixture for the whole path of a line. It lends its own members, the font, the net manager and
// the call sink, to longer-lived objects, so whatever SetUp installs TearDown must take out again.
class ChatSendTest : public hud::HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    canvas->fallbackFont = &font_;
    g_sendTick = 100000;
    Os::SetTickSource(&SendTick);
    SetLogicClock(0);
    // The account and the role name "Me" below make up the log path data/[acct]/[Me]/chat_log.txt
    // that the private line test opens.
    ClientEnvCL::Instance().loginName = "acct";
    // Read before the HUD opens, so a derived fixture has to set compact_ before it calls this
    // SetUp.
    ClientEnvCL::Instance().compactBar = compact_ ? 1 : 0;
    CChatDataMgr::GetInstance()->ClearLines();
    ProhibitWordFilter::Instance().ResetForTest();
    GameItemData::GetInstance()->ResetData();
    ASSERT_TRUE(LoadSendItems());
    GameSence* scene = GameSence::Instance();
    self_ = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    self_->SetRoleName("Me");
    // The same id that Bag() writes as owner, so links to own items carry OWERGUID:77.
    self_->SetID(kSelfId);
    scene->SetPlayerSelf(self_.get());
    CNetMgr::GetInstance()->SetNetManagerForTest(&net_);
    // Keeps the seam calls that are not marked quiet. The lambda holds this, so it must be removed
    // before the fixture dies.
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls_.push_back(line);
    });
    // The command handler logs what it is asked and returns true for "help", the number 1 for
    // "num" and false otherwise. The tip function logs its parameters with sorted keys, since
    // pairs() gives no fixed order, and answers a box 200 wide whose height is looked up by
    // template id, 60 by default.
    ASSERT_TRUE(Lua(R"(
      LuaGlobal = LuaGlobal or {}
      function ClientCommandHandler(command)
        Commands = (Commands or "") .. command .. ";"
        if command == "help" then return true end
        if command == "num" then return 1 end
        return false
      end
      TipLog = {}
      TipHeights = {}
      function tipLayoutFunctionProp()
        local keys = {}
        for k, v in pairs(TipParam) do keys[#keys + 1] = k .. "=" .. v end
        table.sort(keys)
        TipLog[#TipLog + 1] = table.concat(keys, " ")
        local h = TipHeights[tonumber(TipParam.ITEMID)] or 60
        return '[{"type":"all","width":200,"height":' .. h .. '}]'
      end)"));
    ASSERT_NE(Open(), nullptr);
    chat_ = Hud()->GetChatWindow();
    ASSERT_NE(chat_, nullptr);
    // The portrait tells the first attack mode in a temporary line.
    chat_->OnClearTempInfoTimer();
    input_ = chat_->GetInput();
    ASSERT_NE(input_, nullptr);
    ASSERT_NE(chat_->GetContent(), nullptr);
  }
  // The HUD closes first, while the player, the font and the tick source it was opened with are
  // still in place; the borrowed pointers are withdrawn after that.
  void TearDown() override {
    CloseHud();
    SetSeamCallSink(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameItemData::GetInstance()->ResetData();
    CChatDataMgr::GetInstance()->ClearLines();
    ProhibitWordFilter::Instance().ResetForTest();
    Os::SetTickSource(nullptr);
    canvas->fallbackFont = nullptr;
    ClientEnvCL::Instance().compactBar = 0;
    HudTest::TearDown();
  }

  static Script::CLuaScript* Script() { return LuaScriptManager::GetInstance()->GetScript(); }
  static bool Lua(const std::string& code) { return Script() && Script()->DoString(code.c_str()); }
  // The name is pasted into a Lua function that returns it, so an expression such as TipLog[1]
  // works as well as a plain global. The answer comes back as text.
  static std::string ReadGlobal(const std::string& name) {
    Lua("function ReadLuaAnswer() return " + name + " end");
    Script::CLuaScript* s = Script();
    s->BeginCallFunc("ReadLuaAnswer");
    std::string out;
    s->EndCallFunc(out);
    return out;
  }

  // Typed as the edit reports it: the text, then its change event.
  void Type(const std::string& text) {
    input_->SetTextM(text);
    // Pending links are checked against the text on this event: a marker broken by typing has
    // dropped its link before Enter is pressed.
    input_->RaiseEventM(GuiEvent::kEditChange, EventDataD(input_, 0, 0, 0));
  }
  void Enter() { input_->RaiseEventM(GuiEvent::kEditEnter, EventDataD(input_, 0, 0, 0)); }
  // A text longer than the edit's channel limit, put in as it stands.
  void Long(int channel, const std::string& text) {
    chat_->SetCurSelChannel(channel, false);
    // Raised after the channel is chosen, because the channel brings its own limit, 200 on channel
    // 1. No change event follows, so the window first meets the text at Enter or when a link is
    // added.
    input_->SetMaxCharNum(1000);
    input_->SetTextM(text);
  }
  void Send(const std::string& text) {
    Type(text);
    Enter();
  }

  // The records sent, read back through the real decoder, as text:
  // "2:2 <channel> <text>", "2:1 <kind> <name> <text>", "2:62 <text>",
  // "3:25 <command>|<arguments>", "3:48 <owner> <item>".
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    // One buffer shared by all decodes. Each record's text is copied into the result before the
    // next frame overwrites it.
    alignas(std::max_align_t) static std::byte area[kDecodeAreaSize];
    for (const auto& f : net_.frames) {
      // The message starts after four bytes, with its module number in bytes 4 and 5, low byte
      // first. Shorter frames are dropped before those bytes are read.
      if (f.size() < 8)
        continue;
      const uint16_t module = uint16_t(f[4] | f[5] << 8);
      const int length = int(f.size() - 4);
      if (module == 2) {
        // The decoder's return value is the message id, and it selects the struct laid over the
        // buffer. Messages with other ids add no text, so an empty result means that none of the
        // listed records was sent.
        const int id = DecodeModuleMessage(CClientCS::Module(), f.data() + 4, length, area);
        if (id == 2) {
          const auto* r = reinterpret_cast<const CClientCS::ChannelChatReq*>(area);
          out.push_back("2:2 " + std::to_string(r->channel) + " " + r->text);
        } else if (id == 1) {
          const auto* r = reinterpret_cast<const CClientCS::PrivateChat*>(area);
          out.push_back("2:1 " + std::to_string(r->kind) + " " + r->chat.text1 + " " + r->chat.text2);
        } else if (id == 62) {
          out.push_back(std::string("2:62 ") + reinterpret_cast<const CClientCS::SpeakerChatReq*>(area)->text);
        }
      } else if (module == 3) {
        const int id = DecodeModuleMessage(CClientGS::Module(), f.data() + 4, length, area);
        if (id == 25) {
          const auto* r = reinterpret_cast<const CClientGS::GMCommandReq*>(area);
          out.push_back(std::string("3:25 ") + r->commandText + "|" + r->argumentText);
        } else if (id == 48) {
          const auto* r = reinterpret_cast<const CClientGS::ItemLinkReq*>(area);
          out.push_back("3:48 " + std::to_string(r->ownerId) + " " + std::to_string(r->itemId));
        }
      }
    }
    // Each call therefore reports what was sent since the last one, and a call whose result is
    // ignored just discards earlier traffic.
    net_.frames.clear();
    return out;
  }
  std::string ViewText() const {
    std::string all;
    chat_->GetContent()->GetAllText(all);
    return all;
  }
  // Moves the tick alone; the logic clock that paces item requests is set with SetLogicClock().
  void Later(uint32_t ms) { g_sendTick += ms; }

  ItemEntity& Bag(uint64_t id, uint16_t templateId, const std::string& name, uint16_t pos = 30) {
    ItemEntity e{};
    e.ItemGUID = id;
    e.TemplateID = templateId;
    e.OwnerID = kSelfId;
    e.Pos = pos;
    e.Count = 1;
    // The entity starts zeroed and one byte is held back, so a name that is too long is cut and
    // still ends in a zero.
    std::strncpy(e.ItemName, name.c_str(), sizeof e.ItemName - 1);
    GameItemData::GetInstance()->AddItem(e);
    return *GameItemData::GetInstance()->GetItemInfoByID(id);
  }
  static void SetWornCompare(bool on) {
    std::vector<bool>& switches = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
    // Entry 9 must exist before it is written. Entries added here start as false.
    if (switches.size() < 14)
      switches.resize(14);
    switches[9] = on;
  }
  // A received line holding the link markup of an item.
  static void ReceiveLink(const std::string& name, const std::string& owner, const std::string& item) {
    // Owner and item are passed as text and pasted in unchecked, so a test can also build markup
    // whose numbers are malformed.
    ChatLine line;
    line.channel = 1;
    line.kind = 2;
    SetChatLineName(line, "Ann");
    SetChatLineText(line, "see #ITEMLINK<STR:" + name + ",OWERGUID:" + owner + ",ITEMGUID:" + item + ">#");
    CChatDataMgr::GetInstance()->AddChatLine(line, 1, 0);
  }
  // The first item of the view of that kind, and a mouse move over it
  // (the view's own selection, then its event to the window).
  const RDWnd2DRichEditCL::RenderItem* FindItem(int32_t kind, const std::string& text = "") const {
    RDWnd2DRichEditCL* view = chat_->GetContent();
    for (int32_t i = 0; i < view->GetTextItemCount(); ++i) {
      const RDWnd2DRichEditCL::RenderItem* item = view->GetItem(i);
      std::string t;
      item->GetText(t);
      // Names of received lines share the item links' kind: links carry data.
      const bool link = kind == RDWnd2DRichEditCL::kKindItemLink && text.empty();
      // With a text given, the match is exact and no data is needed, so FindItem(2, "Ann") finds a
      // sender's name. Without one, a link must carry data, which skips those names. The pointer
      // is to the view's own item, so look it up again once the lines have changed.
      if (item->kind == kind && item->isHot && (text.empty() || t == text) && (!link || item->data))
        return item;
    }
    return nullptr;
  }
  void MoveOver(const RDWnd2DRichEditCL::RenderItem* item, int32_t dx = 0) {
    // A failed assertion leaves this helper but not the calling test.
    ASSERT_NE(item, nullptr);
    RDWnd2DRichEditCL* view = chat_->GetContent();
    // Item positions count from the top of the content, so the scroll offset is taken off to get a
    // point in the view. The point is one pixel inside the left edge, at half height; dx shifts it
    // so that later moves differ.
    RDPoint at{item->x + 1 + dx, item->GetY() - view->GetScrollPos() + item->height / 2};
    // Two moves one pixel apart, so the pointer really travels even when the call is repeated. For
    // an item at x 10 and dx 3 it visits 13, then 14.
    for (int32_t step : {1, 0}) {
      RDPoint p{at.x - step, at.y};
      view->MouseMoveM(0, &p);
      view->RaiseEventM(GuiEvent::kMouseMove, EventDataD(view, 0, p.x, p.y));
    }
  }

  static constexpr uint64_t kSelfId = 77;
  bool compact_ = false;
  // This and input_ are borrowed from the open HUD and must not be used after CloseHud().
  ChatWindow* chat_ = nullptr;
  RDWnd2DEditCL* input_ = nullptr;
  RDSmartPtr<CPlayerSelf> self_;
  RecordingNetManager net_;
  std::vector<std::string> calls_;
  SendFont font_;
};

TEST_F(ChatSendTest, TypedTextBecomesItsRecord) {
  // With this set, lines starting with "@@" are offered to ClientCommandHandler before they can go
  // out as GM commands.
  ASSERT_TRUE(Lua("LuaGlobal.UseClientCommand = true"));
  // The longer marks win over the lone "!": "!!hi" goes to channel 2 as "hi", not to channel 4 as
  // "!hi". "!<" leaves as a different record altogether.
  struct Case {
    const char* typed;
    std::vector<std::string> sent;
  } cases[] = {
      {"hello", {"2:2 1 hello"}},
      {"!!hi", {"2:2 2 hi"}},
      {"!~x", {"2:2 3 x"}},
      {"!yo", {"2:2 4 yo"}},
      {"!<horn", {"2:62 horn"}},
      {"@a", {"3:25 a|"}},
      {"@ a", {"2:2 1 @ a"}},
      {"@ move 1 2", {"3:25 |move 1 2"}},
      // The script takes "help"; a refused command goes on as a GM command.
      {"@@help", {}},
      {"@@other", {"3:25 @other|"}},
      {"@@num", {"3:25 @num|"}},
  };
  for (const Case& c : cases) {
    // Longer than both the one-second limit and the ten-second shout limit, so no case is refused
    // because of the one before it.
    Later(20000);
    Send(c.typed);
    EXPECT_EQ(Sent(), c.sent) << c.typed;
    EXPECT_EQ(input_->GetTextM(), "") << c.typed;
  }
  // The whole list, so lines with a single "@" never reached the script. "num" was offered and
  // answered 1, yet it was still sent: a number does not count as taken.
  EXPECT_EQ(ReadGlobal("Commands"), "help;other;num;");

  // Without the global the script is never asked.
  ASSERT_TRUE(Lua("LuaGlobal.UseClientCommand = nil; Commands = ''"));
  Later(20000);
  Send("@@help");
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:25 @help|"});
  EXPECT_EQ(ReadGlobal("Commands"), "");
}

TEST_F(ChatSendTest, PrivateLinesEchoAndKeepTheirPartner) {
  Send("/Bob hi");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:1 6 Bob hi"});
  // The echo comes from the sending side; no answer from a server is played in.
  EXPECT_EQ(ViewText(), "=>Bob: hi");
  const RDWnd2DRichEditCL::RenderItem* name = FindItem(1, "Bob");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(static_cast<const RDWnd2DRichEditCL::TextItem*>(name)->colour, 0xFF2384FDu);
  ASSERT_EQ(CChatDataMgr::GetInstance()->GetLines().size(), 1u);
  // Name and text are stored apart. The "=>Bob: " form is built for the view and the log.
  const ChatLine& stored = CChatDataMgr::GetInstance()->GetLines().back();
  EXPECT_EQ(stored.channel, 7u);
  EXPECT_EQ(stored.kind, 1);
  EXPECT_STREQ(stored.name, "Bob");
  EXPECT_STREQ(stored.text, "hi");
  chat_->FlushLog(); // as the next update does
  // Opened as binary so that the carriage return written before the line feed stays visible to the
  // search.
  std::ifstream in(Folder().System("data/[acct]/[Me]/chat_log.txt"), std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find("=>Bob: hi\r\n"), std::string::npos) << log;

  // A name alone sends nothing, and Enter on the empty input brings it back.
  Later(2000);
  Send("/Carl");
  EXPECT_TRUE(Sent().empty());
  // The partner is kept although nothing was sent, and comes back with a trailing space, ready for
  // the text.
  Enter();
  EXPECT_EQ(input_->GetTextM(), "/Carl ");

  // The private channel chosen with no partner sends nothing.
  chat_->SetCurSelChannel(1, true);
  // The wait rules out the rate limit as the reason that nothing is sent.
  Later(2000);
  chat_->SetCurSelChannel(7, false);
  input_->SetTextM("plain words");
  Enter();
  EXPECT_TRUE(Sent().empty());
  // An empty input on a channel brings its mark back.
  chat_->SetCurSelChannel(2, false);
  input_->SetTextM("");
  Enter();
  EXPECT_EQ(input_->GetTextM(), "!!");
}

// Covers the one-second limit of ordinary channels, with its message, and the ten-second limit of
// shouts.
TEST_F(ChatSendTest, LinesAreRateLimitedOnTwoClocks) {
  // The refusal's message, shown in the chat as its table row says.
  const std::string folder = Os::ExecutableDirectory() + "\\game-chat-send\\prompt";
  GameTools::WriteTableFiles(R"({"Prompt":[{"Type":1,"Content":"too fast","Code":100150}]})", Os::ToSystemPath(folder),
                             "xml");
  // Built anew so that the row just written is what the refusal finds.
  DestroyTable(TableId::Prompt);
  ASSERT_TRUE(CreateTable(TableId::Prompt));
  GameTools::ReadTableFile(Os::ToSystemPath(folder) + "/prompt.xml", *GetPromptTable());
  // "one" leaves at t, "two" is refused at t+999 and "three" leaves at t+1001. A refused line does
  // not restart the clock, or "three" would be refused too, coming 2 ms after "two".
  Send("!!one");
  Later(999);
  Send("!!two");
  Later(2);
  Send("!!three");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2:2 2 one", "2:2 2 three"}));
  EXPECT_NE(ViewText().find("too fast"), std::string::npos) << ViewText();
  DestroyTable(TableId::Prompt);
  // Shouts keep their own clock: 10 s, whatever the other channels did.
  Send("!s1");
  // At exactly 10000 ms "s2" is still refused, while "near" passes at the same moment on the other
  // clock. One millisecond later "s3" leaves, so the limit has to be exceeded, not just reached.
  Later(10000);
  Send("!s2");
  Send("near");
  Later(1);
  Send("!s3");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2:2 4 s1", "2:2 1 near", "2:2 4 s3"}));
}

TEST_F(ChatSendTest, LongTextsAreCutAtAWholeCharacter) {
  std::string wide;
  for (int i = 0; i < 200; ++i)
    wide += "\xBD\xA3"; // a GB2312 character
  Long(1, wide);
  Enter();
  std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  const std::string text = sent[0].substr(std::strlen("2:2 1 "));
  // 400 bytes go in. The cut at 255 would fall inside a two-byte character, so it steps back to
  // 254, which is 127 whole characters.
  EXPECT_EQ(text, wide.substr(0, 254));

  Later(2000);
  const std::string longName(300, 'n');
  Long(7, "/" + longName + " hi");
  Enter();
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The name is cut by itself to 255 bytes, and the text after it survives whole.
  EXPECT_EQ(sent[0], "2:1 6 " + longName.substr(0, 255) + " hi");

  Later(2000);
  Long(1, "@" + std::string(299, 'g'));
  Enter();
  // The "@" is not part of the command, so 255 of the 299 letters are kept and the arguments stay
  // empty.
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:25 " + std::string(255, 'g') + "|"});
}

TEST_F(ChatSendTest, ItemLinksLeaveAsMarkupOnlyForThePendingItem) {
  const std::string sword = "\xBD\xA3"; // one GB2312 character
  Bag(9001, 6, sword);
  Bag(9002, 7, "Axe");
  chat_->SetCurSelChannel(2, false);
  input_->SetTextM("");
  // The input is empty here, so the channel's mark "!!" is put in first and the marker follows it.
  chat_->AddItemLinkToChatWindow(9001);
  EXPECT_EQ(input_->GetTextM(), "!!&" + sword + "&");
  // A second item is refused; the first stays.
  chat_->AddItemLinkToChatWindow(9002);
  EXPECT_EQ(input_->GetTextM(), "!!&" + sword + "&");
  ASSERT_EQ(chat_->GetPendingLinks().size(), 1u);
  Enter();
  // The marker between the two '&' is replaced by markup naming owner and item. The bare name
  // would not tell the receiver which item is meant.
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:2 2 #ITEMLINK<STR:" + sword + ",OWERGUID:77,ITEMGUID:9001>#"});
  EXPECT_TRUE(chat_->GetPendingLinks().empty());

  // One '&' taken away: no marker, the line leaves as typed.
  Later(2000);
  chat_->SetCurSelChannel(1, true);
  chat_->AddItemLinkToChatWindow(9002);
  // The link is dropped by the change event already, so Enter finds nothing to turn into markup.
  Type("look &Axe");
  EXPECT_TRUE(chat_->GetPendingLinks().empty());
  Enter();
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:2 1 look &Axe"});
  // Text between two '&' with no pending link is the player's own.
  Later(2000);
  Send("a&b&c");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:2 1 a&b&c"});
  // An item the store does not hold does nothing.
  input_->SetTextM("");
  chat_->AddItemLinkToChatWindow(12345);
  EXPECT_EQ(input_->GetTextM(), "");
  EXPECT_TRUE(chat_->GetPendingLinks().empty());
}

// A link whose marker the input cannot hold is refused with a line: the
// input stays as typed and no link waits, so the next item still goes in
// once there is room.
TEST_F(ChatSendTest, ALinkThatDoesNotFitTheInputIsRefusedAndLeavesItAsItWas) {
  Bag(9001, 6, "Blade");
  chat_->SetCurSelChannel(1, false);
  ASSERT_EQ(input_->GetMaxCharNum(), 200);
  // 196 letters plus the 7 of "&Blade&" make 203, over the limit of 200. With 10 letters the sum
  // is 17 and the link goes in.
  const std::string typed(196, 'x');
  Type(typed);
  chat_->AddItemLinkToChatWindow(9001);
  EXPECT_EQ(input_->GetTextM(), typed);
  EXPECT_TRUE(chat_->GetPendingLinks().empty());
  EXPECT_NE(ViewText().find("输入内容过长，无法加入物品"), std::string::npos) << ViewText();
  Type(std::string(10, 'x'));
  chat_->AddItemLinkToChatWindow(9001);
  EXPECT_EQ(input_->GetTextM(), std::string(10, 'x') + "&Blade&");
  EXPECT_EQ(chat_->GetPendingLinks().size(), 1u);
}

TEST_F(ChatSendTest, ACutNeverSplitsALink) {
  Bag(9001, 6, "Blade");
  // The marker fits the raised input limit, but its markup is 47 bytes long, and 230 + 47 = 277
  // exceeds the 255 that a record's text takes. The link falls back to its bare name, without the
  // '&' signs, and the line is 235 bytes.
  Long(1, std::string(230, 'x'));
  chat_->AddItemLinkToChatWindow(9001);
  Enter();
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:2 1 " + std::string(230, 'x') + "Blade"});
}

TEST_F(ChatSendTest, HoveredLinksAskForUnknownItemsThenShowTheirTips) {
  // The item id is 2 to the power of 32; cut to 32 bits it would read as 0. Owner 55 is another
  // player, and the store does not know the item yet.
  ReceiveLink("Blade", "55", "4294967296");
  const RDWnd2DRichEditCL::RenderItem* link = FindItem(RDWnd2DRichEditCL::kKindItemLink);
  ASSERT_NE(link, nullptr);
  // The hover at 1000 asks for the item, the one at 1300 is too soon, and the one at 1501 asks
  // again, 501 ms after the first. Each hover makes two moves, which still yield one request at
  // most.
  for (uint32_t clock : {1000u, 1300u, 1501u}) {
    SetLogicClock(clock);
    MoveOver(link, int32_t(clock % 7));
  }
  EXPECT_EQ(Sent(), (std::vector<std::string>{"3:48 55 4294967296", "3:48 55 4294967296"}));
  EXPECT_EQ(chat_->GetTipItemId(), 0u);

  // The answer filed the item: the next move shows its one tip.
  ItemEntity e{};
  e.ItemGUID = 4294967296ull;
  e.TemplateID = 6;
  e.OwnerID = 55;
  GameItemData::GetInstance()->AddTempItem(e);
  MoveOver(link, 3);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(chat_->GetTipItemId(), 4294967296ull);
  ASSERT_EQ(chat_->GetTooltips().size(), 1u);
  // The first entry of the log belongs to this hover, so no tip was laid out while the item was
  // unknown.
  EXPECT_EQ(ReadGlobal("TipLog[1]"), "ENTITY=1 GUID=4294967296 ITEMID=6");
}

TEST_F(ChatSendTest, WornItemsOfThePartStandBesideTheTip) {
  // Tips of template 6, the worn weapon, are 90 high and those of the others 60, which makes a
  // matched height visible in the numbers.
  ASSERT_TRUE(Lua("LuaGlobal.TipMarginX = 4; TipHeights[6] = 90"));
  GameItemData* items = GameItemData::GetInstance();
  Bag(501, 6, "Worn", 1);
  Bag(502, 8, "Ring", 3);
  // Called once both worn items are in the store and before the bag items are added.
  items->UpdataEquiment();
  Bag(9001, 7, "Blade");
  Bag(9003, 8, "Band");
  ReceiveLink("Blade", "77", "9001");
  ReceiveLink("Band", "77", "9003");

  // With the option on, the Blade's tip gets the worn weapon's tip beside it. Equal heights raise
  // its own 60 to 90; otherwise both keep their own. The Band stands alone even with the option
  // on.
  struct Case {
    bool option;
    bool sameHeight;
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> sizes; // width, height of each tip
  } cases[] = {
      {true, true, "Blade", {{200, 90}, {200, 90}}},
      {true, false, "Blade", {{200, 60}, {200, 90}}},
      {false, true, "Blade", {{200, 60}}},
      {true, true, "Band", {{200, 60}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SetWornCompare(c.option);
    ASSERT_TRUE(Lua(std::string("LuaGlobal.TipCmpSameHeight = ") + (c.sameHeight ? "true" : "false")));
    // Takes down the tips of the previous case, so the next hover builds them under the new
    // settings.
    chat_->OnItemLinkTipEvent(0);
    const RDWnd2DRichEditCL::RenderItem* link = FindItem(RDWnd2DRichEditCL::kKindItemLink, c.name);
    ASSERT_NE(link, nullptr);
    MoveOver(link, ++n);
    const auto& tips = chat_->GetTooltips();
    ASSERT_EQ(tips.size(), c.sizes.size()) << c.name << " " << c.option;
    for (size_t i = 0; i < tips.size(); ++i) {
      EXPECT_EQ(tips[i]->GetWidth(), c.sizes[i].first);
      EXPECT_EQ(tips[i]->GetHeight(), c.sizes[i].second) << c.name << " " << i;
    }
    if (tips.size() == 2) {
      // The second tip starts one tip width and the margin further right: 200 + 4 pixels.
      EXPECT_EQ(tips[1]->GetX(), tips[0]->GetX() + 200 + 4);
      EXPECT_EQ(tips[1]->GetY(), tips[0]->GetY());
      EXPECT_TRUE(tips[0]->IsHighlighted());
    }
  }
}

TEST_F(ChatSendTest, LinkNumbersThatAreNotPlainDecimalShowAndSendNothing) {
  Bag(9001, 6, "Blade");
  // The first three hold the real owner 77, so a lenient reading would find the item and show a
  // tip. The last is 2 to the power of 64, one more than 64 bits can hold, and would wrap round to
  // 0.
  for (const char* owner : {"x77", "-77", "77 ", "18446744073709551616"}) {
    CChatDataMgr::GetInstance()->ClearLines();
    // The store is emptied first and the view then rebuilt from it, so the link found below is
    // this round's and not an older one.
    chat_->ChatContentReload();
    ReceiveLink("Blade", owner, "9001");
    // Moves past the pause between item requests, so silence here cannot be put down to that
    // pause.
    SetLogicClock(GetLogicClock() + 1000);
    MoveOver(FindItem(RDWnd2DRichEditCL::kKindItemLink));
    EXPECT_TRUE(Sent().empty()) << owner;
    EXPECT_EQ(chat_->GetTipItemId(), 0u) << owner;
  }
}

TEST_F(ChatSendTest, NameMenuOpensOnReceivedNamesAndActsOnThem) {
  ChatLine line;
  line.channel = 1;
  SetChatLineName(line, "Ann");
  SetChatLineText(line, "hello");
  CChatDataMgr::GetInstance()->AddChatLine(line, 1, 0);
  Send("/Bob hi");
  // Discards the record of the private line, which is needed just for its echo in the view.
  Sent();
  RDUIManagerCL* ui = RDGetUIManager();
  const auto rightClick = [&](const std::string& name) {
    // Closes any open menu first, so a menu seen afterwards was opened by this click.
    ui->SetPopupMenu(nullptr, false);
    const RDWnd2DRichEditCL::RenderItem* item = FindItem(name == "Bob" ? 1 : 2, name);
    ASSERT_NE(item, nullptr) << name;
    // The button event below carries the position 0,0, so the click acts on the item that this
    // hover selected.
    MoveOver(item);
    chat_->GetContent()->RaiseEventM(GuiEvent::kRButtonUp, EventDataD(chat_->GetContent(), 0, 0, 0));
  };
  rightClick("Bob");
  EXPECT_EQ(ui->GetPopupMenu(), nullptr);
  rightClick("Ann");
  ChatWindowMenu* menu = chat_->GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(ui->GetPopupMenu(), menu);
  EXPECT_EQ(menu->GetName(), "Ann");
  ASSERT_EQ(menu->GetItems().size(), 4u);

  // The team store's seam in its logging form records the invitation.
  StateSeam* state = &Seams::State();
  Seams::InstallState(nullptr);
  calls_.clear();
  menu->OnItem(ChatWindowMenu::kInviteTeam);
  Seams::InstallState(state);
  EXPECT_EQ(calls_, std::vector<std::string>{"call CTeamDataMgr::InviteToTeam \"Ann\""});
  menu->OnItem(ChatWindowMenu::kCopyName);
  std::string pasted;
  ASSERT_TRUE(PasteFromClipboard(&pasted));
  EXPECT_EQ(pasted, "Ann");
  EXPECT_NE(ViewText().find("CTRL+V"), std::string::npos);
  menu->OnItem(ChatWindowMenu::kPrivateChat);
  EXPECT_EQ(input_->GetTextM(), "/Ann ");
}

TEST_F(ChatSendTest, ProhibitedWordsAreMaskedInOutgoingLines) {
  const std::filesystem::path file(Os::ToSystemPath(ClientEnvCL::Instance().GetSettingDir() + "\\ProhibitWord.xml"));
  std::filesystem::create_directories(file.parent_path());
  // Written before the first send, which is when the words are needed; SetUp has reset the filter.
  // The text is turned from GBK into UTF-8, and the temporary stream closes the file at the end of
  // the statement.
  std::ofstream(file, std::ios::binary) << (Os::Utf8FromGbk(
      "<ProhibitWord><Account><AccountWord>GM</AccountWord></Account>"
      "<Chat><ChatWord>\xBB\xB5\xB5\xB0</ChatWord></Chat></ProhibitWord>"));
  ASSERT_TRUE(std::filesystem::exists(file));
  Send("a\xBB\xB5\xB5\xB0z");
  // The word is four bytes in the line and leaves as six asterisks, so masking can make a line
  // longer.
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:2 1 a******z"});
  // The store leaves system lines unmasked.
  CChatDataMgr::GetInstance()->AddLocalMsg("\xBB\xB5\xB5\xB0", 0xFFFFFFFF, 0, 0);
  EXPECT_NE(ViewText().find("\xBB\xB5\xB5\xB0"), std::string::npos);
}

// Repeats the chat setup with the compact bar, where the content control is a ChatRichEdit.
class ChatRichEditTest : public ChatSendTest {
protected:
  void SetUp() override {
    // Must come before the base SetUp, which copies the flag and then opens the window.
    compact_ = true;
    ChatSendTest::SetUp();
  }
};

TEST_F(ChatRichEditTest, PlainTextLetsTheMouseThroughAndLinksDoNot) {
  auto* view = dynamic_cast<ChatRichEdit*>(chat_->GetContent());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetNameM(), "ChatContentRE");
  ChatLine line;
  line.channel = 1;
  SetChatLineName(line, "Ann");
  SetChatLineText(line, "plain words here");
  CChatDataMgr::GetInstance()->AddChatLine(line, 1, 0);
  // Brings the GUI up to date before the item's position and width are read.
  RDGuiUpDatedataM();
  const RDWnd2DRichEditCL::RenderItem* name = FindItem(2, "Ann");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(view->PtInWindowM(name->x + 1, name->GetY() - view->GetScrollPos() + 1));
  // Forty pixels past the name lies on the plain text: its 16 letters take 96 pixels at six each.
  // The same row is thus hit on the name and missed on the text.
  const int32_t plainX = name->x + name->width + 40;
  EXPECT_FALSE(view->PtInWindowM(plainX, name->GetY() - view->GetScrollPos() + 1));
  EXPECT_FALSE(view->PtInWindowM(-1, 0));
}

} // namespace
