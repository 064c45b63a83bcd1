#pragma once
// One mail (window and layout "MailWnd"): its text, sender ("系统邮件" for
// none), the gold and yuanbao still attached with a take button each, and
// up to five item cells (ITEM0-ITEM4) whose click takes the item; a delete
// button. The mail store's header says what is still to take; the body is
// kept whole here. The attached items live in the item store as temporary
// items while the mail shows them. Draggable, closed by Esc, placed where
// it was last left. A control the layout lacks is skipped. Game thread
// only; failures follow the catch-all convention ("MailWnd::<operation>").
#include <cstdint>
#include <memory>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GameToServer/CClientCS.h"

class ItemGUIDataCL;
class RDItemCtrlCL;
class RDWnd2DRichEditCL;

class MailWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kCells = 5;
  static constexpr const char* kSystemSender = "系统邮件";

  explicit MailWnd(const std::string& name);
  ~MailWnd() override;

  // Shows a mail: the items of the mail shown before leave the item store.
  void SetMail(uint64_t id, const MailBody& body);
  // Shows the kept mail as its header says; nothing when the store lacks
  // the header.
  void UpdateMail();

  uint64_t GetMailId() const { return mailId_; }
  const ItemGUIDataCL& GetSlot(int32_t n) const;
  // The attached items the body carries (at most five).
  int32_t ItemCount() const;

  void GetGold_OnLButtonUp(EventDataD event);
  void GetYuanbao_OnLButtonUp(EventDataD event);
  void Item_OnLButtonUp(EventDataD event);
  void Delete_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);

private:
  void SendTake(uint8_t part);
  void DropTempItems();

  uint64_t mailId_ = 0;
  MailBody body_{};
  // Slot records never move: the cells keep their addresses.
  std::unique_ptr<ItemGUIDataCL[]> slots_;
  RDItemCtrlCL* cells_[kCells] = {};
  RDWnd2DRichEditCL* text_ = nullptr;
};
