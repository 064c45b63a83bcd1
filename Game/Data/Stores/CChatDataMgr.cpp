/*
 * Turns chat messages into ChatLine records, masks and stores them, and passes them to the
 * windows. Each handler fills a line, directly or through AddSpokenLine, and gives it to
 * AddChatLine, which edits the line's text in place. The extra targets (family page, speech
 * bubble, speaker strip) are served after that call, so they show the masked text. Storing does
 * not depend on any window being open.
 */
#include "Game/Data/Stores/CChatDataMgr.h"

#include <cstring>

#include "Core/Log/BoundedFormat.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/Tick.h"

namespace {

constexpr uint32_t kChannelNearby = 1;
constexpr uint32_t kChannelFamily = 3;
constexpr uint32_t kChannelSpeaker = 5;
constexpr uint32_t kChannelPrivate = 7;
constexpr int32_t kKindNotice = 0;
constexpr int32_t kKindSpoken = 2;
constexpr int32_t kKindSystem = 3;

template <size_t N>
std::string ChatFieldText(const char (&field)[N]) {
  // strnlen stops at the field's end, so a field filled to its last byte without a NUL is still
  // read within bounds.
  return std::string(field, strnlen(field, N));
}

WindowManagerSeam& ChatWindows() { return Seams::WindowManager(); }

} // namespace

void SetChatLineText(ChatLine& line, std::string_view text) { CopyTextField(line.text, sizeof line.text, text); }
void SetChatLineName(ChatLine& line, std::string_view name) { CopyTextField(line.name, sizeof line.name, name); }

CChatDataMgr* CChatDataMgr::GetInstance() {
  static CChatDataMgr* const instance = new CChatDataMgr();
  return instance;
}

void CChatDataMgr::SetChannelFlag(int channel, int value) {
  if (channel < 0 || channel >= kChannelCount)
    return;
  // Any value other than 0 means shown, which is why the non-zero defaults start every channel as
  // shown.
  channelShown_[channel] = uint32_t(value);
}

bool CChatDataMgr::GetChannelFlag(int channel) const {
  if (channel < 0 || channel >= kChannelCount)
    return true;
  return channelShown_[channel] != 0;
}

void CChatDataMgr::StoreLine(const ChatLine& line) {
  lines_.push_back(line);
  // A loop, because SetMaxLines does not trim: with 100 lines stored and the limit lowered to 50,
  // the next line brings 101 and 51 are dropped. With a limit of 0 the new line goes as well.
  while (lines_.size() > maxLines_)
    lines_.pop_front();
}

void CChatDataMgr::ResetFilterForTest() {
  filterTried_ = false;
  filterTriedTick_ = 0;
}

void CChatDataMgr::MaskText(ChatLine& line) {
  ProhibitWordFilter& filter = ProhibitWordFilter::Instance();
  if (!filter.IsLoaded()) {
    const uint32_t now = Os::GetTickCount();
    // filterTried_ lets the first try through whatever the tick is. The unsigned difference also
    // holds when the tick wraps: from 0xFFFFFF00 to 0x300 it is 0x400, or 1024 ms, so a new try is
    // due.
    if (!filterTried_ || now - filterTriedTick_ >= kFilterRetryMs) {
      filterTried_ = true;
      filterTriedTick_ = now;
      filter.Load();
    }
  }
  // Asked again because the Load above may have failed; the line then keeps its text.
  if (!filter.IsLoaded())
    return;
  std::string text = ChatFieldText(line.text);
  filter.FilterChat(text);
  // Masking can lengthen the text, so it goes back through the setter that cuts it to the field.
  SetChatLineText(line, text);
}

void CChatDataMgr::AddChatLine(ChatLine& line, int isNew, int temporary) {
  // Notices of kind 0 are masked too; only kind 3 is left out.
  if (line.kind != kKindSystem)
    MaskText(line);
  // Stored before the heads-up display is looked up, so lines that arrive without one are kept. A
  // line with isNew 0 is shown without being stored a second time.
  if (isNew != 0 && temporary == 0)
    StoreLine(line);
  WindowManagerSeam& windows = ChatWindows();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  if (!hud)
    return;
  if (ChatWindow* chat = windows.GameMainInterface_GetChatWindow(hud))
    windows.ChatWindow_AddContentToChatWindow(chat, line, isNew, temporary);
}

void CChatDataMgr::AddLocalMsg(const std::string& text, uint32_t textColor, uint32_t backColor, int temporary) {
  if (text.empty())
    return;
  ChatLine line;
  line.channel = kChannelNearby;
  line.kind = kKindSystem;
  line.textColor = textColor;
  line.backColor = backColor;
  SetChatLineText(line, text);
  AddChatLine(line, 1, temporary);
}

bool CChatDataMgr::AddSpokenLine(uint32_t channel, const std::string& name, const std::string& text, ChatLine& line) {
  // Tested before the line is touched: for a blocked sender it stays as the caller made it. After
  // a true result it holds the masked text, which callers pass on.
  if (ChatWindows().ChatBlockListMgr_IsBlocked(name))
    return false;
  line.channel = channel;
  line.kind = kKindSpoken;
  SetChatLineName(line, name);
  SetChatLineText(line, text);
  AddChatLine(line, 1, 0);
  return true;
}

void CChatDataMgr::OnSpeakerMsg(const CClientCS::SpeakerChatNtf& record) {
  // A blocked speaker reaches neither the chat nor the speaker strip.
  if (ChatWindows().ChatBlockListMgr_IsBlocked(ChatFieldText(record.name)))
    return;
  ChatLine line;
  line.channel = kChannelSpeaker;
  line.kind = kKindSpoken;
  SetChatLineName(line, ChatFieldText(record.name));
  SetChatLineText(line, ChatFieldText(record.text));
  AddChatLine(line, 1, 0);
  WindowManagerSeam& windows = ChatWindows();
  // Taken from the line and not from the record, because only the line has been masked by
  // AddChatLine.
  if (GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface())
    windows.SpeakerWindow_ShowSpeakerText(hud, ChatFieldText(line.name) + ": " + ChatFieldText(line.text));
}

void CChatDataMgr::OnRelationChat(uint8_t channel, const std::string& name, const std::string& text) {
  ChatLine line;
  if (!AddSpokenLine(channel, name, text, line))
    return;
  if (channel == kChannelFamily)
    ForwardToFamilyChat(line);
  else if (channel == kChannelNearby)
    ShowTalkBubble(line);
}

void CChatDataMgr::OnPrivateChat(const CClientCS::PrivateChat& record) {
  ChatLine line;
  // text1 serves as the sender's name and text2 as the message. The result is not needed, since
  // nothing further happens to a private line.
  AddSpokenLine(kChannelPrivate, ChatFieldText(record.chat.text1), ChatFieldText(record.chat.text2), line);
}

void CChatDataMgr::OnChannelChat(const CClientCS::ChannelChatNtf& record) {
  ChatLine line;
  // AddSpokenLine has to stand first in this condition: it files the line, and with the channel
  // test ahead of it lines of other channels would be skipped.
  if (AddSpokenLine(record.channel, ChatFieldText(record.chat.text1), ChatFieldText(record.chat.text2), line) &&
      record.channel == kChannelFamily)
    ForwardToFamilyChat(line);
}

void CChatDataMgr::OnFamilyWarList(const CClientGS::GsNtf147& record) {
  // No name is set for these lines. ForwardToFamilyChat takes an empty name as the sign to write
  // the text to the family event log too.
  auto notice = [this](const std::string& text) {
    ChatLine line;
    line.channel = kChannelFamily;
    line.kind = kKindNotice;
    SetChatLineText(line, text);
    AddChatLine(line, 1, 0);
    ForwardToFamilyChat(line);
  };
  // The number shown is the one the message states, while the loop below goes only through the
  // names it carries.
  notice("进行中的行会战敌对方：" + std::to_string(record.nameCount) + " 个");
  const int carried = record.namesCarried();
  for (int i = 0; i < carried; ++i)
    notice(ChatFieldText(record.names[i].name));
}

void CChatDataMgr::OnCastleWarList(const CClientGS::FamilyInfoNtf&) {}

void CChatDataMgr::ShowTalkBubble(const ChatLine& line) {
  RDSmartPtr<CPlayer> speaker = GameSence::Instance()->GetPlayerByName(ChatFieldText(line.name));
  // Without a player of that name in the scene the pointer is empty and no bubble appears.
  if (speaker)
    speaker->SetRoleTalkString(ChatFieldText(line.text));
}

void CChatDataMgr::ForwardToFamilyChat(ChatLine& line) {
  // Done before the window is looked up, so the event log grows even while the family window is
  // closed.
  if (line.name[0] == '\0')
    CFamilyDataMgr::GetInstance()->AppendEventLog(ChatFieldText(line.text));
  WindowManagerSeam& windows = ChatWindows();
  FamilyWnd* family = windows.GUIFormManager_GetFamilyWnd();
  if (!family)
    return;
  if (FamilyChatWnd* page = windows.FamilyWnd_GetFamilyChatWnd(family))
    windows.FamilyChatWnd_AddChatLine(page, line);
}
