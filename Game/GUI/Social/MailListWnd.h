#pragma once
// The mail list (window and layout "MailListWnd"): nine mails a page,
// newest first, each row its kind ("系统" or "玩家"), sender, date and the
// time it has left, unread rows in green; paging, open (a row's double
// click too), delete and delete page (both asked first in a message box).
// It owns no mail: the mail store keeps the headers and redraws it with a
// box (UpdateMailList) after an answer or a read mark. Draggable, closed by
// Esc, at (108, 80). A control the layout lacks is skipped. Game thread
// only; failures follow the catch-all convention ("MailListWnd::<operation>").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GameToServer/CClientCS.h"

class RDWnd2DListBoxCL;

class MailListWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kPageRows = 9;
  static constexpr int32_t kPlaceX = 108;
  static constexpr int32_t kPlaceY = 80;
  static constexpr uint32_t kUnreadColour = 0xFF79FF35;
  static constexpr uint32_t kReadColour = 0xFFFFFFFF;
  static constexpr uint32_t kTopStyle = 0x100;
  static constexpr const char* kDeleteQuestion = "如果邮件中有未领取的附件也将一并删除，确定要删除此邮件吗?";
  static constexpr const char* kDeletePageQuestion = "确定要删除所有邮件吗?";

  explicit MailListWnd(const std::string& name);
  ~MailListWnd() override;

  // Asks the mail store for the received box.
  void RefreshMailList();
  // Refills the list from a box of the mail store: the page brought back
  // into range, the page label and buttons, the page's rows.
  void UpdateMailList(const std::map<uint64_t, MailHeader>& box);

  int32_t GetPage() const { return page_; }
  const std::vector<uint64_t>& GetPageIds() const { return pageIds_; }

  void Open_OnLButtonUp(EventDataD event);
  void List_OnDblClk(EventDataD event);
  void Delete_OnLButtonUp(EventDataD event);
  void DeleteAll_OnLButtonUp(EventDataD event);
  void Prev_OnLButtonUp(EventDataD event);
  void Next_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);
  // The boxes' OK, on the list open then.
  void DeleteSelected();
  void DeletePage();

private:
  // The selected row's mail id; 0 for none.
  uint64_t SelectedId();

  RDWnd2DListBoxCL* list_ = nullptr;
  RDWndBaseCL* pageLabel_ = nullptr;
  RDWndBaseCL* prev_ = nullptr;
  RDWndBaseCL* next_ = nullptr;
  int32_t page_ = 0;
  std::vector<uint64_t> pageIds_;
};
