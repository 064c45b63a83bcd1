/*
 * Keeps mail headers in two maps and asks the chat centre for more of them. A request names the
 * box and the largest id held, the answer is merged into one box, and the mail list is redrawn if
 * it is open. Reading a mail or taking an attachment changes its flag bits in place; deleting and
 * clearing change only the maps and redraw nothing.
 */
#include "Game/Data/Stores/CMailDataMgr.h"

#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

void RedrawMailList(bool sent) {
  if (MailListWnd* window = Seams::WindowManager().GUIFormManager_GetMailListWnd())
    Seams::SocialWindows().MailListWnd_ShowBox(window, sent);
}

} // namespace

CMailDataMgr* CMailDataMgr::GetInstance() {
  static CMailDataMgr* const instance = new CMailDataMgr();
  return instance;
}

void CMailDataMgr::RequestMailList(bool sent) {
  const std::map<uint64_t, MailHeader>& box = sent ? sentBox_ : receivedBox_;
  CClientCS::MailListReq request{};
  request.box = sent ? 1 : 0;
  // The map is ordered by id, so its last key is the largest: a box holding 5, 9 and 12 sends 12.
  request.mailId = box.empty() ? 0 : box.rbegin()->first;
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CMailDataMgr::OnMailList(int count, const MailHeader* headers) {
  if (count <= 0 || headers == nullptr)
    return;
  const bool sent = headers[0].senderKind != 0;
  std::map<uint64_t, MailHeader>& box = sent ? sentBox_ : receivedBox_;
  // A header whose id is already held replaces the old one, so a repeated page adds no duplicates.
  for (int i = 0; i < count; ++i)
    box[headers[i].mailId] = headers[i];
  RedrawMailList(sent);
}

MailHeader* CMailDataMgr::FindMail(uint64_t id) {
  if (auto it = receivedBox_.find(id); it != receivedBox_.end())
    return &it->second;
  if (auto it = sentBox_.find(id); it != sentBox_.end())
    return &it->second;
  return nullptr;
}

void CMailDataMgr::MarkRead(uint64_t id) {
  MailHeader* mail = FindMail(id);
  if (!mail)
    return;
  mail->flags &= ~1u;
  // The box the mail is kept in.
  RedrawMailList(receivedBox_.count(id) == 0);
}

void CMailDataMgr::ClearAttachmentFlag(uint64_t id, uint8_t slot) {
  if (slot < 1 || slot > 7)
    return;
  MailHeader* mail = FindMail(id);
  if (!mail)
    return;
  // Slot 3 gives the mask 8, so flags 9 become 1.
  mail->flags &= ~(1u << slot);
  if (MailWnd* window = Seams::WindowManager().GUIFormManager_GetMailWnd())
    Seams::SocialWindows().MailWnd_Refresh(window);
}

void CMailDataMgr::DeleteMail(uint64_t id) {
  receivedBox_.erase(id);
  sentBox_.erase(id);
}

void CMailDataMgr::ClearData() {
  receivedBox_.clear();
  sentBox_.clear();
}
