// The chat store: kept lines, masking, channel flags and the handlers.
#include "ChatFixture.h"
#include "Core/Log/BoundedFormat.h"

namespace {

// Drives the chat store in two ways: directly through AddChatLine and AddLocalMsg, and through the
// forwarder's handlers with filled-in message records. Each line may be masked, kept in the store,
// shown on the panel, or dropped, and the tests compare the store's lines with what ChatScreens
// recorded. Masking depends on a word file that WriteWords puts on disk and on the fake tick that
// paces its loading. The fixture resets the lines, flags, filter and file around each test, so a
// test that needs masking writes its own words.
class ChatDataMgr : public ChatStoreTest {};

// Counts pieces, not bytes: a Chinese character is two bytes in program text, so 125 of them make
// 250 bytes.
std::string Repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += piece;
  return out;
}

} // namespace

// One line more than the limit: line0 falls out at the front when line100 arrives. The panel was
// still given all 101, since dropping an old line from the store does not take back what was
// shown.
TEST_F(ChatDataMgr, TheNewestHundredLinesAreKept) {
  for (int i = 0; i < 101; ++i) {
    ChatLine line = Line(1, 2, "Bo", "line" + std::to_string(i));
    chat->AddChatLine(line, 1, 0);
  }
  ASSERT_EQ(chat->GetLines().size(), 100u);
  EXPECT_STREQ(chat->GetLines().front().text, "line1");
  EXPECT_STREQ(chat->GetLines().back().text, "line100");
  EXPECT_EQ(screens.shown.size(), 101u);
}

// The kind decides the masking: kind 3 passes untouched, while kinds 2 and 0 are masked. A masked
// word leaves one '*' for each ASCII letter and three for each Chinese character, so the text can
// grow: the eight bytes of the last case become twelve.
TEST_F(ChatDataMgr, LinesOfPlayersAreMaskedSystemLinesAndNamesNever) {
  WriteWords({"坏蛋", "ab"});
  struct Case {
    uint32_t channel;
    int32_t kind;
    std::string name, text, stored;
  } cases[] = {
      {1, 3, "", "你坏蛋", "你坏蛋"},         // a system line keeps its words
      {1, 2, "坏蛋", "你坏蛋", "你******"},   // a two-character word: six '*'
      {4, 2, "ab", "xabx", "x**x"},           // the name stays
      {3, 0, "", "坏蛋坏蛋", "************"}, // a notice is masked
  };
  for (const Case& c : cases) {
    ChatLine line = Line(c.channel, c.kind, c.name, c.text);
    chat->AddChatLine(line, 1, 0);
    // AddChatLine takes the record by reference and masks it in place, so the caller, the store
    // and the panel all see the same text.
    EXPECT_EQ(std::string(line.text), c.stored) << c.text; // the caller's record too
    EXPECT_EQ(std::string(line.name), c.name);
    EXPECT_EQ(std::string(chat->GetLines().back().text), c.stored);
    EXPECT_EQ(std::string(screens.shown.back().line.text), c.stored);
  }
}

TEST_F(ChatDataMgr, AMaskedTextLongerThanTheFieldEndsOnACharacter) {
  WriteWords({"坏"});
  // 254 bytes that mask to 256: the last whole character goes.
  const std::string text = "坏坏" + Repeat("好", 125);
  ChatLine line = Line(1, 2, "Bo", text);
  chat->AddChatLine(line, 1, 0);
  const std::string stored = line.text;
  // Each 坏 grows from two bytes to three: 6 + 250 = 256 is one byte too many for the field.
  // Dropping one whole 好 leaves 6 + 248 = 254, where cutting a single byte would leave half a
  // character.
  EXPECT_EQ(stored, "******" + Repeat("好", 124));
  EXPECT_LE(stored.size(), 255u);
  // SafeCutLength returns the full length only if the text does not end inside a character.
  EXPECT_EQ(SafeCutLength(stored.data(), stored.size()), stored.size());

  // A system text past 255 bytes is cut on a character as well.
  chat->AddLocalMsg("x" + Repeat("好", 200), 1, 2, 0);
  const std::string local = chat->GetLines().back().text;
  // Here the cut fills the field exactly: 1 + 127 * 2 = 255 of the 401 bytes.
  EXPECT_EQ(local, "x" + Repeat("好", 127));
}

TEST_F(ChatDataMgr, LocalTemporaryAndReplayedLines) {
  // An empty text is dropped before both the store and the panel.
  chat->AddLocalMsg("", 0xFFFFFFFF, 0xFFD10108, 0);
  EXPECT_TRUE(chat->GetLines().empty());
  EXPECT_TRUE(screens.shown.empty());

  // The last argument marks the line as temporary: it reaches the panel but is not kept.
  chat->AddLocalMsg("temp", 0xFF85B152, 0, 1);
  ASSERT_EQ(screens.shown.size(), 1u);
  EXPECT_EQ(screens.shown[0].temporary, 1);
  EXPECT_EQ(screens.shown[0].line.kind, 3);
  EXPECT_EQ(screens.shown[0].line.channel, 1u);
  EXPECT_EQ(screens.shown[0].line.textColor, 0xFF85B152u);
  EXPECT_TRUE(chat->GetLines().empty());

  ChatLine replayed = Line(2, 2, "Bo", "again");
  // With isNew 0 the line is only shown, so replaying a line cannot store it a second time.
  chat->AddChatLine(replayed, 0, 0);
  EXPECT_TRUE(chat->GetLines().empty());
  EXPECT_EQ(screens.shown.back().isNew, 0);

  // Without the heads-up display a line is kept and shown at the reload.
  screens.hud = false;
  ChatLine early = Line(1, 2, "Bo", "early");
  chat->AddChatLine(early, 1, 0);
  // Still the temporary and the replayed line: the early one went to the store alone.
  EXPECT_EQ(screens.shown.size(), 2u);
  screens.hud = true;
  // The reload empties the shown lines and walks the store, so the two lines that were never kept
  // vanish and only "early" is left. The null window is harmless here because the recording form
  // does not use it.
  screens.ChatWindow_ChatContentReload(nullptr);
  ASSERT_EQ(screens.shown.size(), 1u);
  EXPECT_STREQ(screens.shown[0].line.text, "early");
  EXPECT_EQ(screens.shown[0].isNew, 0);

  // A text that is not valid GB2312 is kept (the codec substitutes).
  WriteWords({"zz"});
  // 0x81 opens a two-byte character that the text never finishes. Only the start of the stored
  // text is checked, as the rest is up to the codec.
  ChatLine bad = Line(1, 2, "Bo", "ok\x81");
  chat->AddChatLine(bad, 1, 0);
  EXPECT_EQ(chat->GetLines().size(), 2u);
  EXPECT_EQ(std::string(chat->GetLines().back().text).rfind("ok", 0), 0u);
}

TEST_F(ChatDataMgr, AMissingWordFileIsTriedAgainOncePerSecond) {
  ChatLine first = Line(1, 2, "Bo", "ab");
  // This first line makes the filter look for the file at tick 50000 and fail, which starts the
  // one-second wait.
  chat->AddChatLine(first, 1, 0);
  EXPECT_STREQ(first.text, "ab");
  WriteWords({"ab"});
  struct Step {
    uint32_t tick;
    // At 50999 only 999 ms have passed, so the file written meanwhile is not yet read; at 51000
    // the wait is over and the words apply from that line on.
    const char* text;
  } steps[] = {{50500, "ab"}, {50999, "ab"}, {51000, "**"}, {51001, "**"}};
  for (const Step& s : steps) {
    g_chatTick = s.tick;
    ChatLine line = Line(1, 2, "Bo", "ab");
    chat->AddChatLine(line, 1, 0);
    EXPECT_STREQ(line.text, s.text) << s.tick;
  }
  // A file without its "Chat" element stays unloaded: lines pass unmasked.
  ResetChat();
  WriteWords({"ab"}, false);
  ChatLine line = Line(1, 2, "Bo", "ab");
  chat->AddChatLine(line, 1, 0);
  EXPECT_STREQ(line.text, "ab");
  EXPECT_FALSE(ProhibitWordFilter::Instance().IsLoaded());
}

TEST_F(ChatDataMgr, ChannelFlags) {
  for (int c = 0; c < 8; ++c)
    EXPECT_TRUE(chat->GetChannelFlag(c)) << c;
  struct Case {
    int channel, value;
    // Channels 0 to 7 hold a flag that can be cleared, as 7 shows. Numbers outside that range,
    // such as 8 and -1, ignore the set and read as on.
    bool after;
  } cases[] = {{3, 0, false}, {3, 1, true}, {7, 0, false}, {8, 0, true}, {-1, 0, true}, {1000000, 0, true}};
  for (const Case& c : cases) {
    chat->SetChannelFlag(c.channel, c.value);
    EXPECT_EQ(chat->GetChannelFlag(c.channel), c.after) << c.channel;
  }
}

TEST_F(ChatDataMgr, HandlersRouteEachChannel) {
  WriteWords({"坏"});
  RDSmartPtr<CPlayer> near = AddPlayer(20, 10, 10);
  const std::string nearName = near->GetRoleName();
  screens.GUIFormManager_ShowFamilyWnd();
  screens.blocked = {"Mean"};

  // A speaker line: the strip gets the masked text; a blocked sender's
  // reaches neither the lines nor the strip.
  auto speaker = std::make_unique<CClientCS::SpeakerChatNtf>();
  PutChatText(speaker->name, "Mean");
  PutChatText(speaker->text, "坏人");
  const size_t before = chat->GetLines().size();
  forwarder.CChatDataMgr_OnSpeakerChat(speaker.get());
  EXPECT_TRUE(screens.strip.empty());
  EXPECT_EQ(chat->GetLines().size(), before);
  // Only the sender changes while the text stays, so it was the name that stopped the line before.
  PutChatText(speaker->name, "Kind");
  forwarder.CChatDataMgr_OnSpeakerChat(speaker.get());
  EXPECT_EQ(screens.strip, std::vector<std::string>{"Kind: ***人"});
  EXPECT_EQ(chat->GetLines().back().channel, 5u);

  // Relation chat: a bubble for a speaker in the scene.
  forwarder.CChatDataMgr_OnRelationChat(1, nearName, "hello");
  EXPECT_EQ(near->GetTalkString(), "hello");
  forwarder.CChatDataMgr_OnRelationChat(1, "Absent", "nobody hears");
  EXPECT_STREQ(chat->GetLines().back().text, "nobody hears");

  // Family channel: the family chat page; a speakerless line also the log.
  auto channel = std::make_unique<CClientCS::ChannelChatNtf>();
  channel->channel = 3;
  PutChatText(channel->chat.text1, "Bo");
  PutChatText(channel->chat.text2, "fam");
  forwarder.CChatDataMgr_OnChannelChat(channel.get());
  forwarder.CChatDataMgr_OnRelationChat(3, "", "note");
  // "fam" has a speaker and goes to the page alone; "note" has none and is written to the event
  // log too.
  EXPECT_EQ(screens.familyLines, (std::vector<std::string>{"fam", "note"}));
  EXPECT_EQ(CFamilyDataMgr::GetInstance()->GetEventLog(), "note\n");

  // Blocked senders leave no trace on 1, 3 and 131.
  const size_t kept = chat->GetLines().size(), shown = screens.shown.size();
  PutChatText(channel->chat.text1, "Mean");
  forwarder.CChatDataMgr_OnChannelChat(channel.get());
  channel->channel = 1;
  forwarder.CChatDataMgr_OnChannelChat(channel.get());
  forwarder.CChatDataMgr_OnRelationChat(3, "Mean", "x");
  auto privateLine = std::make_unique<CClientCS::PrivateChat>();
  privateLine->kind = 6;
  PutChatText(privateLine->chat.text1, "Mean");
  PutChatText(privateLine->chat.text2, "psst");
  forwarder.CChatDataMgr_OnPrivateChat(privateLine.get());
  EXPECT_EQ(chat->GetLines().size(), kept);
  EXPECT_EQ(screens.shown.size(), shown);
  EXPECT_EQ(screens.familyLines.size(), 2u);

  // A private line is kept on channel 7.
  PutChatText(privateLine->chat.text1, "Ann");
  // The same record that was just refused now passes under another name, which shows the block
  // list was the reason.
  forwarder.CChatDataMgr_OnPrivateChat(privateLine.get());
  EXPECT_EQ(chat->GetLines().back().channel, 7u);
  EXPECT_EQ(chat->GetLines().back().kind, 2);
  EXPECT_STREQ(chat->GetLines().back().name, "Ann");
}

TEST_F(ChatDataMgr, AWarListAddsItsFamiliesAsFamilyNotices) {
  screens.GUIFormManager_ShowFamilyWnd();
  auto war = std::make_unique<CClientGS::GsNtf147>();
  war->nameCount = 2;
  PutChatText(war->names[0].name, "Wolves");
  PutChatText(war->names[1].name, "Foxes");
  forwarder.CChatDataMgr_OnFamilyWarList(war.get());
  // The notice with the count comes first, then one line for each of the nameCount names.
  EXPECT_EQ(StoredTexts(), (std::vector<std::string>{"进行中的行会战敌对方：2 个", "Wolves", "Foxes"}));
  for (const ChatLine& l : chat->GetLines()) {
    EXPECT_EQ(l.channel, 3u);
    EXPECT_EQ(l.kind, 0);
    EXPECT_STREQ(l.name, "");
  }
  // The lines carry no speaker, so each one also enters the event log, ended by a line break.
  EXPECT_EQ(CFamilyDataMgr::GetInstance()->GetEventLog(), "进行中的行会战敌对方：2 个\nWolves\nFoxes\n");
  EXPECT_EQ(screens.familyLines.size(), 3u);
}
