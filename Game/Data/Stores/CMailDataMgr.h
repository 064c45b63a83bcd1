#pragma once
// The headers of the player's mails as the chat centre sends them
// (chat-centre 53), in two boxes, received and sent, ordered by mail id; the
// mail windows are told when they change. A page goes wholly into the box
// its first header names; a page without headers changes nothing.
//
// Flags: bit 0 unread, bits 1 to 7 attachment slots not yet taken. One
// instance for the process (GetInstance). Game thread only.
#include <cstdint>
#include <map>

#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientCS.h"

class CMailDataMgr : public T_Singleton {
public:
  static CMailDataMgr* GetInstance();

  // Chat-centre 52 for the box, with its largest mail id (0 when empty).
  void RequestMailList(bool sent);
  virtual void OnMailList(int count, const MailHeader* headers);
  // The received box first, then the sent box; null when in neither.
  MailHeader* FindMail(uint64_t id);
  void MarkRead(uint64_t id);
  // Slots 1 to 7 only.
  void ClearAttachmentFlag(uint64_t id, uint8_t slot);
  void DeleteMail(uint64_t id);
  void ClearData();

  const std::map<uint64_t, MailHeader>& ReceivedBox() const { return receivedBox_; }
  const std::map<uint64_t, MailHeader>& SentBox() const { return sentBox_; }

private:
  std::map<uint64_t, MailHeader> receivedBox_;
  std::map<uint64_t, MailHeader> sentBox_;
};
