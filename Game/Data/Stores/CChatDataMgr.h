#pragma once
// The chat store: every chat line on its way to the chat panel passes
// here. Lines of players have their prohibited words masked (the word
// filter's chat list; system lines of kind 3 and speaker names never), new
// lines are kept (the newest maxLines, 100), and each goes on to the chat
// panel of the heads-up display, the family chat page, a speech bubble or
// the speaker strip as its channel asks. One "shown" flag per channel 0 to
// 7, which the chat panel sets and reads.
//
// Texts are cut to the 255 bytes of a line's field, never inside a
// double-byte character (masking makes a text longer: a two-byte
// character becomes three '*'). A channel beyond 7 has no flag: setting it
// is ignored, asking it answers shown. Lines of a sender on the block list
// (channel chat, private chat, relation chat) are dropped without a trace.
//
// The word list is read at the first line that needs it; when it cannot
// be read, lines pass unmasked and a later line tries again, at most once
// per 1000 ms of tick.
//
// Windows are reached through the window manager's seam. One instance for
// the process (GetInstance). Game thread only; no locks.
#include <cstdint>
#include <list>
#include <string>

#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/Seams/ChatLine.h"

class CChatDataMgr : public T_Singleton {
public:
  static CChatDataMgr* GetInstance();

  static constexpr int kChannelCount = 8;
  static constexpr uint32_t kDefaultMaxLines = 100;
  static constexpr uint32_t kFilterRetryMs = 1000;

  // Chat-centre 63: a speaker line; the strip shows "name: text" (masked).
  // A blocked speaker's line is dropped, like every line the store files.
  virtual void OnSpeakerMsg(const CClientCS::SpeakerChatNtf& record);
  // Game-server 131: channel 3 also goes to the family chat, channel 1 to
  // the speaker's bubble.
  virtual void OnRelationChat(uint8_t channel, const std::string& name, const std::string& text);
  // Chat-centre 1 with channel byte 6: a private line on channel 7.
  virtual void OnPrivateChat(const CClientCS::PrivateChat& record);
  // Chat-centre 3: channel 3 also goes to the family chat.
  virtual void OnChannelChat(const CClientCS::ChannelChatNtf& record);
  // Game-server 147: "进行中的行会战敌对方：<count> 个" and each name, as
  // family notices (channel 3, kind 0).
  virtual void OnFamilyWarList(const CClientGS::GsNtf147& record);
  // Game-server 148: nothing for the chat.
  virtual void OnCastleWarList(const CClientGS::FamilyInfoNtf& record);

  void SetChannelFlag(int channel, int value);
  bool GetChannelFlag(int channel) const;
  void ClearLines() { lines_.clear(); }
  // Appends a copy; the oldest go beyond maxLines.
  void StoreLine(const ChatLine& line);
  // Masks the text of a line that is not kind 3 (the caller's record
  // changes), keeps a new line that is not temporary, and hands it to the
  // chat panel when the heads-up display has one.
  void AddChatLine(ChatLine& line, int isNew, int temporary);
  // A system line (channel 1, kind 3) in the two colours; nothing for an
  // empty text.
  void AddLocalMsg(const std::string& text, uint32_t textColor, uint32_t backColor, int temporary);

  // The speaker's bubble, when the speaker is in the scene.
  void ShowTalkBubble(const ChatLine& line);
  // A line without a speaker goes into the family event log; then to the
  // open family window's chat page.
  void ForwardToFamilyChat(ChatLine& line);

  const std::list<ChatLine>& GetLines() const { return lines_; }
  uint32_t GetMaxLines() const { return maxLines_; }
  void SetMaxLines(uint32_t count) { maxLines_ = count; }

  // The word filter is tried again at the next line. For tests.
  void ResetFilterForTest();

private:
  void MaskText(ChatLine& line);
  // A line of kind 2 from the sender; false when the sender is blocked.
  bool AddSpokenLine(uint32_t channel, const std::string& name, const std::string& text, ChatLine& line);

  std::list<ChatLine> lines_;
  uint32_t channelShown_[kChannelCount] = {0x01010101u, 0x01010101u, 0x01010101u, 0x01010101u,
                                           0x01010101u, 0x01010101u, 0x01010101u, 0x01010101u};
  uint32_t maxLines_ = kDefaultMaxLines;
  bool filterTried_ = false;
  uint32_t filterTriedTick_ = 0;
};

// Sets a line's text field: at most 255 bytes, never ending inside a
// double-byte character.
void SetChatLineText(ChatLine& line, std::string_view text);
void SetChatLineName(ChatLine& line, std::string_view name);
