#pragma once
// The consignment house's menu on a listed player (a top pop-up menu
// without a parent, made and freed by its DealerWnd): 0 "加为好友", 1
// "发送密语", 2 "复制姓名". A chosen item goes to the house the form manager
// holds (DealerWnd::OnMenuItem); nothing once it is gone. Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"

class DealerWndMenu : public RDWnd2DPopupMenuCL {
public:
  enum Item : int32_t { kAddFriend = 0, kWhisper = 1, kCopyName = 2 };

  explicit DealerWndMenu(const std::string& name);
  ~DealerWndMenu() override;

private:
  void OnChoose(EventDataD event);
};
