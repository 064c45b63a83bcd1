/*
 * Shows the names held by ChatBlockListMgr in a list box and changes the two together. The list is
 * filled from the manager once, in the constructor; after that AddToChatBlockList appends to both
 * and the delete handler removes the same index from both. A change made to the manager alone
 * while the window is open would break the match between row and index. The add button only opens
 * an input box, and the name arrives later through AddToChatBlockList.
 */
#include "Game/GUI/Social/ChatBlockListWnd.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/BackImage.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Social/ChatBlockListMgr.h"

ChatBlockListWnd::ChatBlockListWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  if (GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface())
    if (ChatWindow* chat = hud->GetChatWindow()) {
      // The window's own height is taken off the chat panel's top, so the size must be known by
      // now: a panel at y 600 and a height of 250 give y 350. Without a HUD or chat window the
      // position is not set here.
      const RDPoint at = chat->GetPosInScreenM(0, 0);
      SetPosM(at.x, at.y - GetSizeM().height);
    }
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(kTopStyle);
  const auto bind = [this](const char* child, void (ChatBlockListWnd::*handler)(EventDataD)) {
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      button->AddLButtonUpCB(WndEventCB(this, handler));
  };
  bind("CloseBtn", &ChatBlockListWnd::CloseBtn_OnLButtonUp);
  bind("AddBtn", &ChatBlockListWnd::AddBtn_OnLButtonUp);
  bind("DeleteBtn", &ChatBlockListWnd::DeleteBtn_OnLButtonUp);
  list_ = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("BlockList"));
  if (list_ != nullptr)
    for (const std::string& blocked : ChatBlockListMgr::GetInstance()->Names())
      list_->AddStringM(blocked);
  RD_CATCH("ChatBlockListWnd::ChatBlockListWnd")
}

ChatBlockListWnd::~ChatBlockListWnd() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseChatBlockListWnd(this);
  RD_CATCH_IN_DESTRUCTOR("ChatBlockListWnd::~ChatBlockListWnd")
}

bool ChatBlockListWnd::AddToChatBlockList(const std::string& name) {
  RD_TRY
  ChatBlockListMgr* blocked = ChatBlockListMgr::GetInstance();
  // Add comes last because it changes the manager; the row is added only after it succeeds, so a
  // refused name, an empty one included, leaves no row behind.
  if (name == Tools::GetPlayerSelfName() || blocked->IsBlocked(name) || !blocked->Add(name))
    return false;
  if (list_ != nullptr)
    list_->AddStringM(name);
  return true;
  RD_CATCH("ChatBlockListWnd::AddToChatBlockList")
}

// The id kept for DrawM is the one ApplyBackImage returns, which need not be the one asked for.
void ChatBlockListWnd::SetImageID(uint32_t id) {
  RD_TRY
  imageId_ = ApplyBackImage(*this, id);
  RD_CATCH("ChatBlockListWnd::SetImageID")
}

bool ChatBlockListWnd::DrawM(ICanvas* canvas) {
  RD_TRY
  // The picture lies under the children, which the base draws.
  DrawBackImage(canvas, imageId_);
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("ChatBlockListWnd::DrawM")
}

void ChatBlockListWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->Close(GUIFormWindow::ChatBlockListWnd);
  RD_CATCH("ChatBlockListWnd::CloseBtn_OnLButtonUp")
}

void ChatBlockListWnd::AddBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  InputBoxCL* box = nullptr;
  // The box's constructor can throw, and catching it here ends the click quietly instead of
  // passing the error to the outer handler.
  try {
    box = new InputBoxCL(InputBoxCL::kLayout, RDGetDeskTop(), InputBoxCL::kChatBlock, 1);
  } catch (...) {
    // Its layout is missing: the toolkit has said so already.
    return;
  }
  box->SetMaxTextLength(kNameChars);
  box->SetTextM("请输入您想加入屏蔽列表的玩家名字");
  RD_CATCH("ChatBlockListWnd::AddBtn_OnLButtonUp")
}

void ChatBlockListWnd::DeleteBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || list_ == nullptr)
    return;
  const int32_t row = list_->GetCurSelM().y;
  // Refuses a row outside the list before it serves as an index: with three names only 0 to 2
  // pass. Deleting row 1 then moves the third name to index 1 in the manager, and its row has to
  // follow.
  if (row < 0 || row >= list_->GetRowCountM())
    return;
  // The rows stand in the manager's order: the row is the index.
  if (ChatBlockListMgr::GetInstance()->RemoveAt(row))
    list_->DeleteRowM(row);
  RD_CATCH("ChatBlockListWnd::DeleteBtn_OnLButtonUp")
}
