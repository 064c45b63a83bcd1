/*
 * Fills a panel with one player's details and leads from it to a chat with that player. The
 * constructor loads the layout, sets the fixed captions and asks the friend store for the details;
 * SetInfo writes them when they are delivered. The name held here starts as the one asked for and
 * is replaced by the one in the details, and both chat buttons use it. Each of them closes the
 * panel before it opens anything.
 */
#include "Game/GUI/Social/FriendInfoWnd.h"

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/GameMainInterface.h"

namespace {

// The ten texts the panel shows; none takes input.
constexpr const char* kFriendInfoEdits[] = {"Name",      "Sex",      "Profession",       "FamilyEdit",
                                            "TitleEdit", "MoodEdit", "RelationRateEdit", "IsOnlineEdit",
                                            "MapEdit",   "TeamEdit"};

// A caption and the name of the control that takes it; the constructor writes it over whatever
// text the layout gave.
struct FriendInfoLabel {
  const char* child;
  const char* text;
};
constexpr FriendInfoLabel kFriendInfoLabels[] = {
    {"FamilyS", "行会:"}, {"TitleS", "封号:"}, {"IsOnlineS", "是否在线:"}, {"MapS", "位置:"}, {"TeamS", "队伍:"}};

} // namespace

// `name` is both the window's name and the layout to load, so it must be the name of an existing
// layout.
FriendInfoWnd::FriendInfoWnd(const std::string& friendName, const std::string& name, RDWndBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0), friendName_(friendName) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC | Tools::kWndMove, kPlaceX, kPlaceY, 0, 0);
  if (auto* chat = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ChatBtn")))
    chat->AddLButtonUpCB(WndEventCB(this, &FriendInfoWnd::ChatBtn_OnLButtonUp));
  if (auto* whisper = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("PrivateChatBtn")))
    whisper->AddLButtonUpCB(WndEventCB(this, &FriendInfoWnd::PrivateChatBtn_OnLButtonUp));
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("CloseBtn")))
    close->AddLButtonUpCB(WndEventCB(this, &FriendInfoWnd::CloseBtn_OnLButtonUp));
  avatar_ = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("Avatar"));
  if (avatar_ != nullptr)
    avatar_->SetFitSize(1);
  // The base window class is enough here: disabling needs no edit type, so a control of another
  // type under one of these names is disabled too.
  for (const char* child : kFriendInfoEdits)
    if (RDWndBaseCL* edit = TryFindChildM(child))
      edit->SetEnableM(false);
  for (const FriendInfoLabel& label : kFriendInfoLabels)
    SetChildText(label.child, label.text);
  CFriendDataMgr::GetInstance()->RequestFriendInfo(friendName_);
  RD_CATCH("FriendInfoWnd::FriendInfoWnd")
}

FriendInfoWnd::~FriendInfoWnd() = default;

// Looks the control up at each call and keeps no pointer, so one that is missing just leaves its
// text out and the remaining fields are still filled.
void FriendInfoWnd::SetChildText(const char* child, const std::string& text) {
  if (RDWndBaseCL* window = TryFindChildM(child))
    window->SetTextM(text);
}

void FriendInfoWnd::SetInfo(const FriendDetailRecord& detail) {
  RD_TRY
  friendName_ = detail.Name;
  if (avatar_ != nullptr)
    avatar_->SetImageID(detail.HeadPicture());
  SetChildText("Name", detail.Name);
  SetChildText("Sex", Tools::GetSexName(detail.Sex));
  SetChildText("Profession", Tools::GetJobName(detail.Job));
  SetChildText("FamilyEdit", detail.Family);
  SetChildText("TitleEdit", detail.Title);
  // Three states: 0 is offline, 1 is online, and any other value is shown as unknown.
  SetChildText("IsOnlineEdit", detail.Online == 0 ? "否" : detail.Online == 1 ? "是" : "未知");
  // A player whose place the centre does not give keeps the place and team
  // shown before.
  if (!detail.Map.empty()) {
    SetChildText("MapEdit", detail.Map);
    char team[64];
    // A team of 3 shows as "已有队伍 共3人". Without a team the size is not read.
    if (detail.InTeam)
      FormatBounded(team, sizeof team, "已有队伍 共%d人", int32_t(detail.TeamSize));
    else
      FormatBounded(team, sizeof team, "没有队伍");
    SetChildText("TeamEdit", team);
  }
  RD_CATCH("FriendInfoWnd::SetInfo")
}

void FriendInfoWnd::ChatBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || friendName_.empty())
    return;
  // This window goes: what it opens is decided on a copy of the name.
  const std::string name = friendName_;
  CloseM();
  CFriendDataMgr::GetInstance()->EnsureChatWindow(name);
  RD_CATCH("FriendInfoWnd::ChatBtn_OnLButtonUp")
}

void FriendInfoWnd::PrivateChatBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || friendName_.empty())
    return;
  // Copied for the same reason as in ChatBtn_OnLButtonUp: friendName_ may be gone once CloseM has
  // run.
  const std::string name = friendName_;
  CloseM();
  // Outside the game's main interface there is no chat panel to write to; the window has closed
  // all the same.
  if (GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface())
    if (ChatWindow* chat = hud->GetChatWindow())
      chat->StartPrivateChat(name);
  RD_CATCH("FriendInfoWnd::PrivateChatBtn_OnLButtonUp")
}

void FriendInfoWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("FriendInfoWnd::CloseBtn_OnLButtonUp")
}
