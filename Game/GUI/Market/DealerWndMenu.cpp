/*
 * Builds a pop-up menu with three entries and passes the id of a chosen entry to whichever house
 * the form manager holds at that moment, so the menu keeps no pointer to a house.
 */
#include "Game/GUI/Market/DealerWndMenu.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Market/DealerWnd.h"

DealerWndMenu::DealerWndMenu(const std::string& name) : RDWnd2DPopupMenuCL(name, nullptr) {
  AddItem(kAddFriend, "加为好友", 0, -1, 0);
  AddItem(kWhisper, "发送密语", 0, -1, 0);
  AddItem(kCopyName, "复制姓名", 0, -1, 0);
  SetEventHandler1800(WndEventCB(this, &DealerWndMenu::OnChoose));
}

DealerWndMenu::~DealerWndMenu() = default;

void DealerWndMenu::OnChoose(EventDataD event) {
  RD_TRY
  // The house may have closed while the menu stayed up.
  if (DealerWnd* house = GUIFormManager::GetInstance()->GetDealerWnd())
    house->OnMenuItem(event.p1);
  RD_CATCH("DealerWndMenu::OnChoose")
}
