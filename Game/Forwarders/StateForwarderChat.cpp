// The chat store's, the announcement queue's and the stall sale log's lines
// of the state seam.
#include "Game/Data/CAnnPlayDataMgr.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Stores/StallSaleLog.h"
#include "Game/Forwarders/StateForwarder.h"

namespace {

// Fetched on every use and dereferenced at once, so GetInstance must not give null here.
CChatDataMgr& Chat() { return *CChatDataMgr::GetInstance(); }

} // namespace

void StateForwarder::CChatDataMgr_OnChannelChat(const void* record) {
  // The seam carries records as untyped pointers and the cast checks nothing: the caller must pass
  // a non-null ChannelChatNtf, as any other type would be misread.
  Chat().OnChannelChat(*static_cast<const CClientCS::ChannelChatNtf*>(record));
}

void StateForwarder::CChatDataMgr_OnSpeakerChat(const void* record) {
  Chat().OnSpeakerMsg(*static_cast<const CClientCS::SpeakerChatNtf*>(record));
}

void StateForwarder::CChatDataMgr_OnPrivateChat(const void* record) {
  Chat().OnPrivateChat(*static_cast<const CClientCS::PrivateChat*>(record));
}

void StateForwarder::CChatDataMgr_OnRelationChat(uint8_t channel, const std::string& name, const std::string& text) {
  Chat().OnRelationChat(channel, name, text);
}

void StateForwarder::CChatDataMgr_OnFamilyWarList(const void* record) {
  // Unlike the chat records above, this one is a CClientGS type; CFamilyDataMgr_SetWarEnemies
  // casts its record to the same GsNtf147, so a layout change touches both.
  Chat().OnFamilyWarList(*static_cast<const CClientGS::GsNtf147*>(record));
}

void StateForwarder::CChatDataMgr_AddLocalMsg(const std::string& text, uint32_t colour, uint32_t colour2,
                                              int32_t flag) {
  Chat().AddLocalMsg(text, colour, colour2, flag);
}

void StateForwarder::CAnnPlayDataMgr_AddAnn(const std::string& title, const std::string& text, uint32_t value) {
  CAnnPlayDataMgr::GetInstance()->AddAnnouncement(title, text, value);
}

void StateForwarder::CAnnPlayDataMgr_Clear() { CAnnPlayDataMgr::GetInstance()->Clear(); }

void StateForwarder::CChatDataMgr_Clear() { Chat().ClearLines(); }

// Passed as a C string, so a text holding a null character ends there. The log is reached through
// static calls, without an instance.
void StateForwarder::StallSaleLog_Add(const std::string& text) { StallSaleLog::AddLine(text.c_str()); }

void StateForwarder::StallSaleLog_Clear() { StallSaleLog::Clear(); }
