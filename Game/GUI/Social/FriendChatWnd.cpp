/*
 * Shows one private chat, from the partner's details and the stored conversation to the lines
 * typed here. The constructor binds the controls, asks the friend store for the partner's details
 * and calls LoadRecords. Stored and live lines meet in AppendRecordLine, which filters the markup
 * and picks the header colour before AppendMessage writes to the view. SendInput checks the
 * partner, then shows the line, stores it, sends it and marks the partner as a recent contact.
 * Windows that may go away on their own are reached through handles or the set of live windows,
 * not through a kept pointer.
 */
#include "Game/GUI/Social/FriendChatWnd.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Social/FriendChatRecordWnd.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/CrtTime.h"

namespace {

// Addresses of the windows that exist: the constructor adds one and the destructor takes it out.
// They are compared and not followed, which lets IsLive take a stale pointer. The set is made on
// first use, so it does not depend on the order in which statics are initialised.
std::set<const FriendChatWnd*>& LiveChatWindows() {
  static std::set<const FriendChatWnd*> windows;
  return windows;
}

// The local player's name; empty outside the world.
bool ChatSelfName(std::string& name) {
  // With no scene or no player the result is false and `name` stays as it was; callers stop there,
  // since without the own name neither the header colour nor the two sides of the conversation can
  // be told.
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self)
    return false;
  name = self->GetRoleName();
  return true;
}

// A text as one 256-byte field carries it: 255 bytes at most, cut at a
// whole character, ending at its first NUL.
std::string ChatFieldText(const std::string& text) {
  // The field has room for 255 bytes and the closing NUL, so a line of 300 single-byte characters
  // comes back as its first 255.
  char field[256];
  CopyTextField(field, sizeof field, text);
  return field;
}

} // namespace

FriendChatWnd::FriendChatWnd(const std::string& name, const std::string& friendName, RDWndBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0), friendName_(friendName) {
  RD_TRY
  LiveChatWindows().insert(this);
  LoadLayout(kLayout);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndMove, kPlaceX, kPlaceY, 0, 0);
  SetStyleM(kTopStyle);
  if (auto* minimise = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("MinBtn")))
    minimise->AddLButtonUpCB(WndEventCB(this, &FriendChatWnd::MinBtn_OnLButtonUp));
  // Both buttons share one handler, and a layout may have either, both or neither.
  for (const char* closer : {"CloseBtn", "ChatCloseBtn"})
    if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(closer)))
      close->AddLButtonUpCB(WndEventCB(this, &FriendChatWnd::CloseBtn_OnLButtonUp));
  avatar_ = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("AvatarImg"));
  if (avatar_ != nullptr)
    avatar_->SetFitSize(1);
  nameEdit_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("NameEdit"));
  professionEdit_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("ProfessionEdit"));
  gradeEdit_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("GradeEdit"));
  // The three edits only display the partner's details. A control that was not found is a null
  // entry here, hence the test.
  for (RDWnd2DEditCL* edit : {nameEdit_, professionEdit_, gradeEdit_})
    if (edit != nullptr)
      edit->SetEnableM(false);
  content_ = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("ContentRE"));
  bar_ = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("VScrollBar"));
  if (content_ != nullptr) {
    content_->SetStyleM(kRichStyle);
    content_->SetEnable(false);
    content_->SetEventHandler2002(WndEventCB(this, &FriendChatWnd::ContentRE_OnScroll));
  }
  if (bar_ != nullptr) {
    bar_->SetRange(0, 100);
    bar_->SetStep(1);
    bar_->SetEventHandler2100(WndEventCB(this, &FriendChatWnd::VScrollBar_OnScroll));
  }
  // Each names the other by its handle.
  if (content_ != nullptr && bar_ != nullptr) {
    content_->SetParam(bar_->GetHandle());
    bar_->SetParam(content_->GetHandle());
  }
  input_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("FriendChatWndInputEdit"));
  if (input_ != nullptr) {
    input_->SetMaxHistoryNum(kInputHistory);
    // Holds the input to the length one field can carry. SendInput still cuts the text through
    // ChatFieldText and does not rely on this limit.
    input_->SetMaxCharNum(kInputBytes);
    input_->SetEventHandler1500(WndEventCB(this, &FriendChatWnd::InputEdit_OnEnter));
  }
  if (auto* record = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ChatRecordBtn")))
    record->AddLButtonUpCB(WndEventCB(this, &FriendChatWnd::ChatRecordBtn_OnLButtonUp));
  if (auto* send = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ChatSendBtn")))
    send->AddLButtonUpCB(WndEventCB(this, &FriendChatWnd::ChatSendBtn_OnLButtonUp));
  // The conversation's view draws from its cached picture: it is drawn
  // again ten times a second.
  const uint32_t handle = GetHandle();
  // The handle is captured by value and must still lead to this very window before content_ is
  // read, so a call that comes after the window has gone does nothing.
  AddTimer(kRedrawTimer, int32_t(kRedrawMs), [this, handle](uint32_t) {
    if (FromHandle(handle) == this && content_ != nullptr)
      content_->Invalidate();
  });
  // The portrait, name, job and level stay as the layout has them until SetFriendInfo is called
  // with the details.
  CFriendDataMgr::GetInstance()->RequestFriendInfo(friendName_);
  LoadRecords();
  if (input_ != nullptr)
    if (RDUIManagerCL* ui = RDGetUIManager())
      ui->SetActiveWndM(input_);
  // Named with its class on purpose: a plain call would run this class's own UpDatedataM, with its
  // search among the siblings, while the window is still being built.
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("FriendChatWnd::FriendChatWnd")
}

// ForgetChatWindow is called here as well as in CloseM, so a window destroyed without having been
// closed is also reported to the friend store. After a normal close it is simply called a second
// time.
FriendChatWnd::~FriendChatWnd() {
  RD_TRY
  LiveChatWindows().erase(this);
  CFriendDataMgr::GetInstance()->ForgetChatWindow(friendName_, this);
  RD_CATCH_IN_DESTRUCTOR("FriendChatWnd::~FriendChatWnd")
}

void FriendChatWnd::CloseM() {
  RD_TRY
  CFriendDataMgr::GetInstance()->ForgetChatWindow(friendName_, this);
  RDWnd2DBaseCL::CloseM();
  RD_CATCH("FriendChatWnd::CloseM")
}

void FriendChatWnd::UpDatedataM() {
  RD_TRY
  if (!raised_ && GetParentM() != nullptr) {
    // The parent may not list the window yet. Until it does, raised_ stays false and the next step
    // looks again; once found, the request is made a single time, so a window the player later
    // puts behind another is not pulled forward again.
    const auto& siblings = GetParentM()->GetChildListM();
    if (std::find(siblings.begin(), siblings.end(), this) != siblings.end()) {
      raised_ = true;
      SetUpdateFlagM();
    }
  }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("FriendChatWnd::UpDatedataM")
}

bool FriendChatWnd::IsLive(const FriendChatWnd* window) {
  return window != nullptr && LiveChatWindows().count(window) != 0;
}

// Text() can fill the whole field when it holds no NUL, one byte more than a shown line may have.
// The limit is therefore the field size less one, and the cut may fall a byte shorter: if byte 255
// is the first half of a two-byte character, 254 bytes remain.
std::string FriendChatWnd::ShownText(const FriendChatRecord& record) {
  const std::string text = record.Text();
  return text.substr(0, SafeCutLength(text.data(), std::min<size_t>(text.size(), sizeof record.text - 1)));
}

// With a view of 100 lines, 100 / 2 + 2 = 52 messages are kept: of 200 the first appended is
// number 148 counting from 0, and of 40 all are appended from 0. A line limit of zero or below
// still keeps 2.
size_t FriendChatWnd::FirstKept(size_t count, const RDWnd2DRichEditCL& view) {
  // Each message closes two lines at least; two more messages than fill the
  // view's lines leave the same lines kept as all of them would.
  const size_t keep = size_t(std::max(view.GetMaxLines(), 0)) / 2 + 2;
  // The comparison comes first because both values are unsigned: 40 - 52 would wrap to a huge
  // index.
  return count > keep ? count - keep : 0;
}

// An empty `self` matches nobody, not even an empty sender, so without a known player the header
// takes the partner's colour.
uint32_t FriendChatWnd::HeaderColour(const std::string& sender, const std::string& self) {
  return !self.empty() && sender == self ? kOwnColour : kPartnerColour;
}

// The default colour holds for the text appended after it, so each colour is set before its
// string. The colour found at the start goes back last, which leaves the view as later writers
// expect it.
void FriendChatWnd::AppendMessage(RDWnd2DRichEditCL& view, const std::string& header, const std::string& text,
                                  uint32_t headerColour) {
  const uint32_t colour = view.GetCurrentColour();
  view.SetDefaultTextColor(headerColour);
  view.AppendString(header.c_str());
  view.EndLine(true);
  view.SetDefaultTextColor(kTextColour);
  view.AppendString(text.c_str());
  view.EndLine(true);
  view.SetDefaultTextColor(colour);
  Tools::SetRichEditScrollBarPos(&view, nullptr, true);
}

// The common path of live and stored lines. The link filter changes its argument, so it works on a
// copy: SendInput goes on to store and send the same text with its markup intact.
void FriendChatWnd::AppendRecordLine(const std::string& sender, int64_t time, const std::string& text,
                                     const std::string& self) {
  if (content_ == nullptr)
    return;
  std::string shown = text;
  Tools::RichEditLinkFilter(shown, Tools::kLinkItemLink, -1);
  AppendMessage(*content_, sender + " " + Tools::TimeToString(time), shown, HeaderColour(sender, self));
}

// Only displays the line, stamped with the present time. Storing it is the caller's task, as
// SendInput does with its own record.
void FriendChatWnd::AddChatLine(const std::string& sender, const std::string&, const std::string& text) {
  RD_TRY
  std::string self;
  if (!ChatSelfName(self))
    return;
  AppendRecordLine(sender, Os::Time(), text, self);
  RD_CATCH("FriendChatWnd::AddChatLine")
}

void FriendChatWnd::SetFriendInfo(const FriendDetailRecord& detail) {
  RD_TRY
  if (avatar_ != nullptr)
    avatar_->SetImageID(detail.HeadPicture());
  if (nameEdit_ != nullptr)
    nameEdit_->SetTextM(detail.Name);
  if (professionEdit_ != nullptr)
    professionEdit_->SetTextM(Tools::GetJobName(detail.Job));
  if (gradeEdit_ != nullptr) {
    // Level 45 shows as "45级". The ten digits of the largest 32-bit number, the suffix and the NUL
    // fit well within 32 bytes.
    char level[32];
    FormatBounded(level, sizeof level, "%u级", detail.Level);
    gradeEdit_->SetTextM(level);
  }
  RD_CATCH("FriendChatWnd::SetFriendInfo")
}

void FriendChatWnd::LoadRecords() {
  RD_TRY
  if (content_ == nullptr)
    return;
  // Cleared before the player is looked up, so a reload does not double the lines and outside the
  // world the view ends up empty.
  content_->Clear();
  std::string self;
  if (!ChatSelfName(self))
    return;
  // The role's history (read once; a chat may open before the friend panel
  // ever did).
  CFriendChatRecordMgr* history = CFriendChatRecordMgr::GetInstance();
  history->LoadRecords();
  // The pointers outlive the callback that delivers them, so the history must not be changed
  // before the loop below has finished.
  std::vector<const FriendChatRecord*> records;
  history->ForEachInConversation(self, friendName_,
                                 [&records](const FriendChatRecord& record) { records.push_back(&record); });
  for (size_t i = FirstKept(records.size(), *content_); i < records.size(); ++i)
    AppendRecordLine(records[i]->From(), records[i]->time, ShownText(*records[i]), self);
  RD_CATCH("FriendChatWnd::LoadRecords")
}

// The partner is checked before the input is read, so a refused line stays in the edit and can be
// sent later. After that the order is show, store, send, and neither the view nor the history
// waits for an answer from the server.
void FriendChatWnd::SendInput() {
  RD_TRY
  if (const FriendRecord* partner = CFriendDataMgr::GetInstance()->FindFriend(friendName_)) {
    if (partner->Group == CFriendDataMgr::kBlackListGroup) {
      Tools::ShowMessage(kMsgBlackListed, nullptr);
      return;
    }
    // Any state other than 1 counts as offline here, an unknown one included.
    if (partner->Online != 1) {
      Tools::ShowMessage(kMsgOffline, nullptr);
      return;
    }
  }
  if (input_ == nullptr)
    return;
  // What the field carries is what is shown and stored too.
  const std::string text = ChatFieldText(input_->GetTextM());
  if (text.empty())
    return;
  input_->SetTextM("");
  std::string self;
  if (!ChatSelfName(self))
    return;
  AddChatLine(self, friendName_, text);
  FriendChatRecord record;
  CopyTextField(record.from, sizeof record.from, self);
  CopyTextField(record.to, sizeof record.to, friendName_);
  CopyTextField(record.text, sizeof record.text, text);
  record.time = Os::Time();
  CFriendChatRecordMgr::GetInstance()->AddRecord(record, true);
  // The braces value-initialise the request before its fields are filled. The partner's name goes
  // into text1 and the line into text2; the sender's name is not set here.
  CClientCS::PrivateChat request{};
  request.kind = kPrivateChannel;
  CopyTextField(request.chat.text1, sizeof request.chat.text1, friendName_);
  CopyTextField(request.chat.text2, sizeof request.chat.text2, text);
  CNetMgr::GetInstance()->SendPkg(&request);
  CFriendDataMgr::GetInstance()->TouchRecent(friendName_);
  RD_CATCH("FriendChatWnd::SendInput")
}

// The panel is a child that can close by itself, so it is looked up by handle each time. One that
// is already closing counts as absent, and the record button then opens a new one.
FriendChatRecordWnd* FriendChatWnd::GetRecordPanel() const {
  auto* panel = dynamic_cast<FriendChatRecordWnd*>(FromHandle(recordHandle_));
  return panel != nullptr && panel->IsAliveM() && !panel->IsClosingM() ? panel : nullptr;
}

void FriendChatWnd::MinBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Taken beforehand because minimising may close or destroy this window. No member may be touched
  // afterwards until the handle is seen to lead here still.
  const uint32_t handle = GetHandle();
  CFriendDataMgr::GetInstance()->MinimiseChatWindow(this);
  // A window the store did not hold closes all the same.
  if (FromHandle(handle) == this && IsAliveM() && !IsClosingM())
    CloseM();
  RD_CATCH("FriendChatWnd::MinBtn_OnLButtonUp")
}

void FriendChatWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("FriendChatWnd::CloseBtn_OnLButtonUp")
}

// Works as a switch: an open panel is closed and its handle dropped, otherwise a new one is made.
void FriendChatWnd::ChatRecordBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (FriendChatRecordWnd* panel = GetRecordPanel()) {
    panel->CloseM();
    recordHandle_ = 0;
    return;
  }
  FriendChatRecordWnd* panel = nullptr;
  try {
    panel = new FriendChatRecordWnd(kRecordName, friendName_, this);
  } catch (...) {
    // Its layout is missing: the toolkit has said so already.
    return;
  }
  // Stored only once construction has succeeded, so recordHandle_ does not name a panel that
  // failed to load. The panel starts at x 330 and is 195 wide, so it reaches to x 525.
  recordHandle_ = panel->GetHandle();
  panel->SetPosM(kRecordX, kRecordY);
  panel->SetSizeM(kRecordWidth, kRecordHeight);
  RD_CATCH("FriendChatWnd::ChatRecordBtn_OnLButtonUp")
}

void FriendChatWnd::ChatSendBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    SendInput();
  RD_CATCH("FriendChatWnd::ChatSendBtn_OnLButtonUp")
}

// A key has no release point to test, so unlike the send button this goes straight to SendInput.
void FriendChatWnd::InputEdit_OnEnter(EventDataD) {
  RD_TRY
  SendInput();
  RD_CATCH("FriendChatWnd::InputEdit_OnEnter")
}

// The last argument is false where AppendMessage passes true: the player's scrolling must not be
// answered with a jump to the newest line.
void FriendChatWnd::ContentRE_OnScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(content_, bar_, false);
  RD_CATCH("FriendChatWnd::ContentRE_OnScroll")
}

// Only the bar is passed; the view it belongs to is known through the handle the constructor gave
// the bar with SetParam.
void FriendChatWnd::VScrollBar_OnScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(nullptr, bar_, false);
  RD_CATCH("FriendChatWnd::VScrollBar_OnScroll")
}
