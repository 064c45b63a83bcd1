#pragma once
// The chat store's fixture: the scene's fixture (its players answer the
// bubbles), the state seam's forwarder, a window manager seam that records
// what the chat panel, the speaker strip and the family chat page are given
// (the panel's reload walks the store's lines as the panel does), a block
// list, a fake tick and the word file of the game folder.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Stores/StallSaleLog.h"
#include "Game/Forwarders/StateForwarder.h"
#include "GameBaseLib/Scene/SceneTestSupport.h"
#include "Platform/Os/TextCodec.h"

// A fixed text field holding the text (cut to the field, zero-filled).
template <size_t N>
void PutChatText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

inline uint32_t g_chatTick = 50000;
inline uint32_t ChatTick() { return g_chatTick; }

struct ShownLine {
  ChatLine line;
  int isNew, temporary;
};

class ChatScreens : public WindowManagerForm {
public:
  GameMainInterface* GUIFormManager_GetGameMainInterface() override {
    return hud ? reinterpret_cast<GameMainInterface*>(&hudToken) : nullptr;
  }
  ChatWindow* GameMainInterface_GetChatWindow(GameMainInterface*) override {
    return panel ? reinterpret_cast<ChatWindow*>(&panelToken) : nullptr;
  }
  void ChatWindow_AddContentToChatWindow(ChatWindow*, ChatLine& line, int32_t isNew, int32_t temporary) override {
    shown.push_back({line, isNew, temporary});
  }
  void ChatWindow_ChatContentReload(ChatWindow* chat) override {
    shown.clear();
    for (ChatLine line : CChatDataMgr::GetInstance()->GetLines())
      ChatWindow_AddContentToChatWindow(chat, line, 0, 0);
  }
  void SpeakerWindow_ShowSpeakerText(GameMainInterface*, const std::string& text) override { strip.push_back(text); }
  FamilyChatWnd* FamilyWnd_GetFamilyChatWnd(FamilyWnd*) override {
    return familyChat ? reinterpret_cast<FamilyChatWnd*>(&pageToken) : nullptr;
  }
  void FamilyChatWnd_AddChatLine(FamilyChatWnd*, ChatLine& line) override { familyLines.push_back(line.text); }
  bool ChatBlockListMgr_IsBlocked(const std::string& name) override { return blocked.count(name) != 0; }

  bool hud = true, panel = true, familyChat = true;
  std::set<std::string> blocked;
  std::vector<ShownLine> shown;
  std::vector<std::string> strip;
  std::vector<std::string> familyLines;
  int hudToken = 0, panelToken = 0, pageToken = 0;
};

class ChatStoreTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    g_chatTick = 50000;
    Os::SetTickSource(&ChatTick);
    Seams::InstallState(&forwarder);
    Seams::InstallWindowManager(&screens);
    chat = CChatDataMgr::GetInstance();
    ResetChat();
    CFamilyDataMgr::GetInstance()->ResetData(true);
    RemoveWords();
  }
  void TearDown() override {
    ResetChat();
    RemoveWords();
    CFamilyDataMgr::GetInstance()->ResetData(true);
    Seams::InstallWindowManager(nullptr);
    Seams::InstallState(nullptr);
    SceneTest::TearDown();
  }
  void ResetChat() {
    chat->ClearLines();
    chat->SetMaxLines(CChatDataMgr::kDefaultMaxLines);
    for (int c = 0; c < CChatDataMgr::kChannelCount; ++c)
      chat->SetChannelFlag(c, 1);
    chat->ResetFilterForTest();
    ProhibitWordFilter::Instance().ResetForTest();
    StallSaleLog::Clear();
  }
  static std::filesystem::path WordFile() { return Os::ToSystemPath(FixtureFolder() + "\\Setting\\ProhibitWord.xml"); }
  // The word file with these chat words (program text), or one without its
  // "Chat" element.
  static void WriteWords(const std::vector<std::string>& words, bool withChat = true) {
    std::string xml =
        "<?xml version=\"1.0\" "
        "encoding=\"UTF-8\"?>\n<ProhibitWord>\n<Account><AccountWord>acc</AccountWord></Account>\n";
    if (withChat) {
      xml += "<Chat>";
      for (const std::string& w : words)
        xml += "<ChatWord>" + w + "</ChatWord>";
      xml += "</Chat>\n";
    }
    std::filesystem::create_directories(WordFile().parent_path());
    std::ofstream(WordFile(), std::ios::binary) << Os::Utf8FromGbk(xml + "</ProhibitWord>\n");
  }
  static void RemoveWords() {
    std::error_code ec;
    std::filesystem::remove(WordFile(), ec);
  }
  static ChatLine Line(uint32_t channel, int32_t kind, const std::string& name, const std::string& text) {
    ChatLine line;
    line.channel = channel;
    line.kind = kind;
    SetChatLineName(line, name);
    SetChatLineText(line, text);
    return line;
  }
  std::vector<std::string> StoredTexts() const {
    std::vector<std::string> out;
    for (const ChatLine& l : chat->GetLines())
      out.emplace_back(l.text);
    return out;
  }

  StateForwarder forwarder;
  ChatScreens screens;
  CChatDataMgr* chat = nullptr;
};
