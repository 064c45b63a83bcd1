// The achievement, campaign, ranking and mail stores' and the social
// forms' lines of the state seam.
#include "Game/Data/Stores/CAchieveDataMgr.h"
#include "Game/Data/Stores/CMailDataMgr.h"
#include "Game/Data/Stores/CRankDataMgr.h"
#include "Game/Data/Stores/CShowFromDataMgr.h"
#include "Game/Data/Stores/CampaignDataMgr.h"
#include "Game/Forwarders/StateForwarder.h"

// `record` has lost its type on the way through the seam, and the cast checks nothing: the caller
// must pass an AchieveNtf. The same holds for each `record` method below with the type named in
// its cast.
void StateForwarder::CAchieveDataMgr_SetAchieveList(const void* record) {
  CAchieveDataMgr::GetInstance()->OnAchieveList(*static_cast<const CClientGS::AchieveNtf*>(record));
}

// Takes one AchieveEntry, not the AchieveNtf that carries the list.
void StateForwarder::CAchieveDataMgr_OnAchieveUpdate(const void* record) {
  CAchieveDataMgr::GetInstance()->OnAchieveUpdate(*static_cast<const AchieveEntry*>(record));
}

void StateForwarder::CAchieveDataMgr_RequestAchieveData() { CAchieveDataMgr::GetInstance()->RequestAchieveData(); }

void StateForwarder::CAchieveDataMgr_Clear() { CAchieveDataMgr::GetInstance()->ClearData(); }

void StateForwarder::CampaignDataMgr_SetCampaigns(const void* record) {
  CampaignDataMgr::GetInstance()->OnCampaignList(*static_cast<const CClientGS::CampaignNtf*>(record));
}

// The detail message has its own type and store call; a CampaignNtf passed here would be read with
// the wrong layout.
void StateForwarder::CampaignDataMgr_OnCampaignInfo(const void* record) {
  CampaignDataMgr::GetInstance()->OnCampaignDetail(*static_cast<const CClientGS::CampaignInfoNtf*>(record));
}

void StateForwarder::CampaignDataMgr_ClearData() { CampaignDataMgr::GetInstance()->ClearData(); }

void StateForwarder::CampaignDataMgr_RequestCampaignData() { CampaignDataMgr::GetInstance()->RequestCampaignData(); }

void StateForwarder::CRankDataMgr_OnRankList(const void* record) {
  CRankDataMgr::GetInstance()->OnRankList(*static_cast<const CClientCS::RankAck*>(record));
}

void StateForwarder::CRankDataMgr_Clear() { CRankDataMgr::GetInstance()->ClearData(); }

void StateForwarder::CShowFromDataMgr_ShowProposal(const std::string& text) {
  CShowFromDataMgr::GetInstance()->ShowMarriageQuestion(text);
}

void StateForwarder::CMailDataMgr_OnMailList(const void* record) {
  const auto& page = *static_cast<const CClientCS::MailListAck*>(record);
  // The count goes along with the array, so the store can tell how many entries of the page the
  // message really carried.
  CMailDataMgr::GetInstance()->OnMailList(page.mailsCarried(), page.mails);
}

// A value outside 0 to 255 becomes slot 0 before it is narrowed. A plain cast would turn 300 into
// 44 and so name a different slot.
void StateForwarder::CMailDataMgr_OnMailOp(uint64_t mailId, int32_t value) {
  // The slot byte of the message; anything else is no slot.
  const uint8_t slot = value >= 0 && value <= 0xFF ? uint8_t(value) : 0;
  CMailDataMgr::GetInstance()->ClearAttachmentFlag(mailId, slot);
}

void StateForwarder::CMailDataMgr_Clear() { CMailDataMgr::GetInstance()->ClearData(); }
