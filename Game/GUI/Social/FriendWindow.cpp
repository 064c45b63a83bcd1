/*
 * Runs the friend panel with its three pages: friends, recent contacts and blacklist. The lists
 * are filled from the friend store, and page_ decides which of them the selection, the search and
 * the menu work on. Double-clicking a row leads through OpenPrivateChat to a chat window, while a
 * right click lets PrepareMenu choose the entries before the menu pops up. The menu and the
 * details panel are held by handle and looked up at each use. Changes to a relation go to the
 * server as a request, and the rows are altered by a separate call.
 */
#include "Game/GUI/Social/FriendWindow.h"

#include <cstring>
#include <vector>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "Game/GUI/Social/FriendInfoWnd.h"
#include "Game/GUI/Social/FriendWndMenu.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

// The order in both tables is that of the page numbers: the same index picks a page's list, its
// button and the button's parameter. A change to one table has to be made in the other and in the
// page constants.
constexpr const char* kListNames[3] = {"FriendLB", "RecentContactLB", "BlackListLB"};
constexpr const char* kPageButtonNames[3] = {"FriendBtn", "RecentContactBtn", "BlackListBtn"};
constexpr int32_t kFriendListScrollImages[4] = {1900100104, 1900100100, 1900100108, 1900100120};
constexpr uint32_t kFriendNoticeColour = 0xFFFFFFFF;
constexpr uint32_t kFriendNoticeBack = 0xFFD10108;

// Null when the control is missing and also when it exists with another type, so callers need a
// single test.
template <class T>
T* FriendChild(RDWndBaseCL* window, const char* name) {
  return dynamic_cast<T*>(window->TryFindChildM(name));
}

// The length of the character that starts at `at` (a lead byte with a
// byte after it makes two).
size_t FriendCharLength(const std::string& text, size_t at) {
  // A lead byte at the very end has no partner and counts as one, so a walk over the text does not
  // step past its end.
  return static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
}

// A row the search keeps: its text and colour (the friend lists have one
// cell a row).
struct FriendRow {
  std::string text;
  uint32_t colour;
};

} // namespace

FriendWindow::FriendWindow(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetStyleM(kTopStyle);
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC | Tools::kWndMove, kPlaceX, kPlaceY, 0, 0);
  if (auto* add = FriendChild<RDWnd2DBaseCL>(this, "AddFriendBtn"))
    add->AddLButtonUpCB(WndEventCB(this, &FriendWindow::AddFriendBtn_OnLButtonUp));
  if (auto* close = FriendChild<RDWnd2DBaseCL>(this, "CloseBtn"))
    close->AddLButtonUpCB(WndEventCB(this, &FriendWindow::CloseBtn_OnLButtonUp));
  avatar_ = FriendChild<RDWnd2DImageCL>(this, "AvatarImg");
  if (avatar_ != nullptr)
    avatar_->SetFitSize(1);
  nameEdit_ = FriendChild<RDWnd2DEditCL>(this, "NameEdit");
  professionEdit_ = FriendChild<RDWnd2DEditCL>(this, "ProfessionEdit");
  gradeEdit_ = FriendChild<RDWnd2DEditCL>(this, "GradeEdit");
  for (RDWnd2DEditCL* edit : {nameEdit_, professionEdit_, gradeEdit_})
    if (edit != nullptr)
      edit->SetEnableM(false);
  searchEdit_ = FriendChild<RDWnd2DEditCL>(this, "SearchEdit");
  if (searchEdit_ != nullptr)
    searchEdit_->SetEventHandler1501(WndEventCB(this, &FriendWindow::SearchEdit_OnChange));
  if (auto* search = FriendChild<RDWnd2DBaseCL>(this, "SearchBtn"))
    search->AddLButtonUpCB(WndEventCB(this, &FriendWindow::SearchBtn_OnLButtonUp));
  for (int32_t i = 0; i < 3; ++i)
    pageButtons_[i] = FriendChild<RDWnd2DButtonCL>(this, kPageButtonNames[i]);
  // The page buttons are wired only when all three exist; with one missing, the panel stays on the
  // page chosen below.
  if (pageButtons_[0] != nullptr && pageButtons_[1] != nullptr && pageButtons_[2] != nullptr)
    for (int32_t i = 0; i < 3; ++i) {
      // The page number travels in the button itself, and PageBtn_OnLButtonUp reads it back from
      // the sender.
      pageButtons_[i]->SetParam(uint32_t(i));
      pageButtons_[i]->AddLButtonUpCB(WndEventCB(this, &FriendWindow::PageBtn_OnLButtonUp));
    }
  friendList_ = FriendChild<RDWnd2DListBoxCL>(this, kListNames[kFriendPage]);
  recentList_ = FriendChild<RDWnd2DListBoxCL>(this, kListNames[kRecentPage]);
  blackList_ = FriendChild<RDWnd2DListBoxCL>(this, kListNames[kBlackListPage]);
  for (RDWnd2DListBoxCL* list : {friendList_, recentList_, blackList_}) {
    if (list == nullptr)
      continue;
    list->SetBackColor(0);
    list->SetScrollBarImage(kFriendListScrollImages[0], kFriendListScrollImages[1], kFriendListScrollImages[2],
                            kFriendListScrollImages[3]);
    list->AddLButtonDblClkCB(WndEventCB(this, &FriendWindow::List_OnDblClk));
    list->AddRButtonUpCB(WndEventCB(this, &FriendWindow::List_OnRButtonUp));
  }
  // The layout's arrows do nothing: the lists scroll by their own bars.
  TryFindChildM("ScrollUpBtn");
  TryFindChildM("ScrollDownBtn");
  auto* menu = new FriendWndMenu("FriendWndMenu", this);
  // The menu is kept by handle because it can go away separately; GetMenu then gives null.
  menuHandle_ = menu->GetHandle();
  // Hides the other two lists and sets page_, on which GetPageList and everything built on it
  // depend.
  SelectPage(kFriendPage);
  CFriendChatRecordMgr::GetInstance()->LoadRecords();
  UpdateFriendList();
  SetShowEffect(true);
  RD_CATCH("FriendWindow::FriendWindow")
}

FriendWindow::~FriendWindow() {
  RD_TRY
  // The menu has no parent: it goes with the panel (after a choice it is
  // raising, when one runs).
  if (FriendWndMenu* menu = GetMenu()) {
    // The manager must let go of the menu before it is released, or it would still hold a popup
    // that is on its way out. Another window's popup is left alone.
    if (RDUIManagerCL* ui = RDGetUIManager(); ui != nullptr && ui->GetPopupMenu() == menu)
      ui->SetPopupMenu(nullptr, false);
    menu->ReleaseWhenIdle();
  }
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseFriendWindow(this);
  RD_CATCH_IN_DESTRUCTOR("FriendWindow::~FriendWindow")
}

// A panel that is closing is reported as absent, so ShowInfoPanel can open a new one without
// waiting for the old one to go.
FriendInfoWnd* FriendWindow::GetInfoPanel() const {
  auto* info = dynamic_cast<FriendInfoWnd*>(FromHandle(infoHandle_));
  return info != nullptr && info->IsAliveM() && !info->IsClosingM() ? info : nullptr;
}

FriendWndMenu* FriendWindow::GetMenu() const { return dynamic_cast<FriendWndMenu*>(FromHandle(menuHandle_)); }

// Null stands both for a page number out of range and for a list the layout lacks.
RDWnd2DListBoxCL* FriendWindow::ListOf(int32_t page) const {
  switch (page) {
  case kFriendPage: return friendList_;
  case kRecentPage: return recentList_;
  case kBlackListPage: return blackList_;
  default: return nullptr;
  }
}

RDWnd2DListBoxCL* FriendWindow::GetPageList() const { return ListOf(page_); }

// An empty string means that nothing usable is selected: no list, no selected row, or a row past
// the end. OpenPrivateChat, DeleteFriend and PrepareMenu rely on this and do nothing for it.
std::string FriendWindow::GetSelectedName() const {
  RDWnd2DListBoxCL* list = GetPageList();
  if (list == nullptr)
    return {};
  const int32_t row = list->GetCurSelM().y;
  return row >= 0 && row < list->GetRowCountM() ? list->GetRowTextM(row) : std::string();
}

// The range is checked first because `page` indexes pageButtons_. Everything is hidden and then
// one page shown, so the result does not depend on the page before, and choosing the current page
// again is harmless.
void FriendWindow::SelectPage(int32_t page) {
  RD_TRY
  if (page < kFriendPage || page > kBlackListPage)
    return;
  for (int32_t i = 0; i < 3; ++i) {
    if (RDWnd2DListBoxCL* list = ListOf(i))
      list->SetVisibleM(false);
    if (pageButtons_[i] != nullptr)
      pageButtons_[i]->SetIsActivePageBtn(false);
  }
  page_ = page;
  if (RDWnd2DListBoxCL* list = ListOf(page))
    list->SetVisibleM(true);
  if (pageButtons_[page] != nullptr)
    pageButtons_[page]->SetIsActivePageBtn(true);
  RD_CATCH("FriendWindow::SelectPage")
}

void FriendWindow::UpdateFriendList() {
  RD_TRY
  for (RDWnd2DListBoxCL* list : {friendList_, blackList_})
    if (list != nullptr)
      list->ClearM();
  // Two passes over one copy keep the store's order within each state: offline A, online B and
  // online C are listed as B, C, A.
  const std::vector<FriendRecord> records = CFriendDataMgr::GetInstance()->GetFriendList();
  // Online names first, then offline ones; any other state is not listed.
  for (const uint8_t online : {uint8_t(1), uint8_t(0)})
    for (const FriendRecord& record : records) {
      if (record.Online != online)
        continue;
      const bool black = record.Group == CFriendDataMgr::kBlackListGroup;
      RDWnd2DListBoxCL* list = black ? blackList_ : friendList_;
      if (list == nullptr)
        continue;
      // Offline takes precedence, so an offline name has the same colour in both lists; only
      // online names differ between friends and blacklist.
      const uint32_t colour = online == 0 ? kOfflineColour : black ? kBlackOnlineColour : kOnlineColour;
      list->AddColorStringM(record.Name, colour);
    }
  // Clearing the lists loses the selection, so the first row is chosen again; after a refresh the
  // selected name may be a different one.
  for (RDWnd2DListBoxCL* list : {friendList_, blackList_})
    if (list != nullptr && list->GetRowCountM() > 0)
      list->SetCurSelM(0, 0);
  UpdateRecentContacts();
  RD_CATCH("FriendWindow::UpdateFriendList")
}

// The rows are plain names without an online colour, since a recent contact need not be in the
// friend list.
void FriendWindow::UpdateRecentContacts() {
  RD_TRY
  if (recentList_ == nullptr)
    return;
  recentList_->ClearM();
  // The store keeps the newest last; the page shows it first.
  const std::vector<std::string>& recent = CFriendDataMgr::GetInstance()->GetRecentList();
  for (auto it = recent.rbegin(); it != recent.rend(); ++it)
    recentList_->AddStringM(*it);
  if (recentList_->GetRowCountM() > 0)
    recentList_->SetCurSelM(0, 0);
  RD_CATCH("FriendWindow::UpdateRecentContacts")
}

// Two separate jobs. With `send` the request is made for the selected row, `name` is ignored and
// the lists stay as they are. Without it, the row called `name` is taken out of the friend list
// and the blacklist, nothing is sent and `relation` is not used.
void FriendWindow::DeleteFriend(bool send, const std::string& name, uint8_t relation) {
  RD_TRY
  if (send) {
    const std::string selected = GetSelectedName();
    if (selected.empty())
      return;
    CClientCS::FriendRelationReq request{};
    CopyTextField(request.name, sizeof request.name, selected);
    request.kind = relation;
    CNetMgr::GetInstance()->SendPkg(&request);
    return;
  }
  for (RDWnd2DListBoxCL* list : {friendList_, blackList_}) {
    if (list == nullptr)
      continue;
    // Deleting shifts the rows below up by one, so the loop must end right after it; at most one
    // row goes from each list.
    for (int32_t row = 0; row < list->GetRowCountM(); ++row)
      if (list->GetRowTextM(row) == name) {
        list->DeleteRowM(row);
        break;
      }
  }
  RD_CATCH("FriendWindow::DeleteFriend")
}

// The head of the panel shows the local player, not the selected friend. Outside the world, or
// before the player has properties, the controls keep what they had.
void FriendWindow::ShowSelfInfo() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self || self->GetProperty() == nullptr)
    return;
  const SRoleProp& prop = self->GetProperty()->GetProp();
  if (avatar_ != nullptr)
    avatar_->SetImageID(FriendDetailRecord::HeadPictureOf(prop.headPortrait, uint32_t(prop.sex)));
  if (nameEdit_ != nullptr)
    nameEdit_->SetTextM(self->GetRoleName());
  if (professionEdit_ != nullptr)
    professionEdit_->SetTextM(Tools::GetJobName(uint8_t(prop.attributes[RoleAttributeIds::kAttrJob])));
  if (gradeEdit_ != nullptr) {
    char level[32];
    FormatBounded(level, sizeof level, "%d级", int32_t(prop.attributes[RoleAttributeIds::kAttrLevel]));
    gradeEdit_->SetTextM(level);
  }
  RD_CATCH("FriendWindow::ShowSelfInfo")
}

// Details that come while no panel is open are dropped.
void FriendWindow::ShowFriendInfo(const FriendDetailRecord& detail) {
  RD_TRY
  if (FriendInfoWnd* info = GetInfoPanel())
    info->SetInfo(detail);
  RD_CATCH("FriendWindow::ShowFriendInfo")
}

// On the friend and blacklist pages the name must be a listed friend, not blacklisted and online.
// The recent page skips these tests, because its names may be unknown to the list; SendInput in
// the chat window still refuses a blacklisted or offline partner.
void FriendWindow::OpenPrivateChat(const std::string& name) {
  RD_TRY
  if (name.empty())
    return;
  CFriendDataMgr* friends = CFriendDataMgr::GetInstance();
  if (page_ != kRecentPage) {
    const FriendRecord* record = friends->FindFriend(name);
    if (record == nullptr || record->Group == CFriendDataMgr::kBlackListGroup)
      return;
    if (record->Online != 1) {
      Tools::AddTempSystemInfo(name + " 不在线", kFriendNoticeColour, kFriendNoticeBack);
      return;
    }
  }
  // Taken off the bar of minimised chats first, so the name does not remain there beside its open
  // window.
  friends->RemoveFromChatBar(name);
  friends->EnsureChatWindow(name);
  RD_CATCH("FriendWindow::OpenPrivateChat")
}

// One panel at a time: while one is open, a request for another name is ignored and not queued.
void FriendWindow::ShowInfoPanel(const std::string& name) {
  RD_TRY
  if (name.empty() || GetInfoPanel() != nullptr)
    return;
  FriendInfoWnd* info = nullptr;
  try {
    info = new FriendInfoWnd(name, kInfoName, this);
  } catch (...) {
    // Its layout is missing: the toolkit has said so already.
    return;
  }
  infoHandle_ = info->GetHandle();
  // The panel is a child, so an x equal to this window's width puts it flush against the right
  // edge.
  info->SetPosM(GetSizeM().width, 0);
  RD_CATCH("FriendWindow::ShowInfoPanel")
}

// Compares only where a character starts, so the second byte of one character and the first of the
// next cannot pass for a match. With the text B0 A1 B0 A2 and the part A1 B0, positions 0 and 2
// are tried and the result is false, though a plain byte search would find it at 1.
bool FriendWindow::ContainsAtCharacter(const std::string& text, const std::string& part) {
  if (part.empty())
    return true;
  // Written as a sum because text.size() - part.size() would wrap for a part longer than the text.
  // It also keeps memcmp within the text.
  for (size_t at = 0; at + part.size() <= text.size(); at += FriendCharLength(text, at))
    if (std::memcmp(text.data() + at, part.data(), part.size()) == 0)
      return true;
  return false;
}

// The lists are refilled before filtering, so each search starts from all names: shortening "ab"
// to "a" brings back rows the longer text had removed. An empty text thus shows everything again.
// Only the current page is filtered; the others are left full.
void FriendWindow::Search() {
  RD_TRY
  const std::string wanted = searchEdit_ != nullptr ? searchEdit_->GetTextM() : std::string();
  UpdateFriendList();
  RDWnd2DListBoxCL* list = GetPageList();
  if (wanted.empty() || list == nullptr)
    return;
  // Text and colour are copied out before ClearM, since the list is the only place here that still
  // has each row's colour.
  std::vector<FriendRow> kept;
  for (int32_t row = 0; row < list->GetRowCountM(); ++row) {
    const std::string text = list->GetRowTextM(row);
    if (ContainsAtCharacter(text, wanted))
      kept.push_back({text, list->GetCellColor(row, 0)});
  }
  list->ClearM();
  for (const FriendRow& row : kept)
    list->AddColorStringM(row.text, row.colour);
  RD_CATCH("FriendWindow::Search")
}

// False means that no menu should be shown. The entries are all hidden first, as the same menu
// serves each page and would otherwise keep those of the last click.
bool FriendWindow::PrepareMenu() {
  FriendWndMenu* menu = GetMenu();
  if (menu == nullptr)
    return false;
  menu->SetAllItemVisible(false);
  RDWnd2DListBoxCL* list = GetPageList();
  if (list == nullptr || list->GetRowCountM() == 0)
    return false;
  std::vector<int32_t> items;
  // Recent contacts get a fixed set without a look at the friend list, where they may not be
  // found.
  if (page_ == kRecentPage) {
    items = {FriendWndMenu::kChat, FriendWndMenu::kAddFriend, FriendWndMenu::kWhisper, FriendWndMenu::kDetails,
             FriendWndMenu::kInviteTeam};
  } else {
    // The choice follows the stored record, not the row's colour. An offline friend can only be
    // put on the blacklist, and an offline blacklisted name only be taken off it.
    const FriendRecord* record = CFriendDataMgr::GetInstance()->FindFriend(GetSelectedName());
    if (record == nullptr)
      return false;
    const bool online = record->Online == 1;
    if (page_ == kFriendPage)
      items = online ? std::vector<int32_t>{FriendWndMenu::kChat,       FriendWndMenu::kWhisper,
                                            FriendWndMenu::kDetails,    FriendWndMenu::kRemoveFriend,
                                            FriendWndMenu::kInviteTeam, FriendWndMenu::kBlackList}
                     : std::vector<int32_t>{FriendWndMenu::kBlackList};
    else
      items = online
                  ? std::vector<int32_t>{FriendWndMenu::kWhisper, FriendWndMenu::kDetails, FriendWndMenu::kRemoveBlack}
                  : std::vector<int32_t>{FriendWndMenu::kRemoveBlack};
  }
  for (const int32_t id : items)
    menu->SetItemVisible(id, true);
  return true;
}

void FriendWindow::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("FriendWindow::CloseBtn_OnLButtonUp")
}

void FriendWindow::AddFriendBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  InputBoxCL* box = nullptr;
  try {
    // The box belongs to the desktop, so it stays when this panel closes. What is typed is not
    // read here; the kind passed in tells the box what it is for.
    box = new InputBoxCL(InputBoxCL::kLayout, RDGetDeskTop(), InputBoxCL::kFriendAdd, 1);
  } catch (...) {
    // Its layout is missing: the toolkit has said so already.
    return;
  }
  box->SetMaxTextLength(kAddFriendChars);
  box->SetTextM("请输入您想添加进的好友名字");
  RD_CATCH("FriendWindow::AddFriendBtn_OnLButtonUp")
}

void FriendWindow::SearchBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    Search();
  RD_CATCH("FriendWindow::SearchBtn_OnLButtonUp")
}

// The list narrows with each change of the text; the search button runs the same search again.
void FriendWindow::SearchEdit_OnChange(EventDataD) {
  RD_TRY
  Search();
  RD_CATCH("FriendWindow::SearchEdit_OnChange")
}

void FriendWindow::PageBtn_OnLButtonUp(EventDataD event) {
  // The sender is tested first because its parameter is read. That number is the page the
  // constructor stored, and SelectPage turns down any outside its range.
  RD_TRY
  if (event.sender != nullptr && ReleasedInsideSender(event))
    SelectPage(int32_t(event.sender->GetParam()));
  RD_CATCH("FriendWindow::PageBtn_OnLButtonUp")
}

// Uses the selected row and not the click position; an empty selection is turned away by
// OpenPrivateChat.
void FriendWindow::List_OnDblClk(EventDataD) {
  RD_TRY
  OpenPrivateChat(GetSelectedName());
  RD_CATCH("FriendWindow::List_OnDblClk")
}

// The entries are settled before the menu appears, and with nothing suitable selected it does not
// open at all.
void FriendWindow::List_OnRButtonUp(EventDataD) {
  RD_TRY
  if (!PrepareMenu())
    return;
  if (FriendWndMenu* menu = GetMenu())
    menu->ShowPopupMenu(true);
  RD_CATCH("FriendWindow::List_OnRButtonUp")
}
