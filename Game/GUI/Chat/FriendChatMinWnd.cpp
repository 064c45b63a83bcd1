/*
 * Keeps a strip of minimised private chats and shows up to five of their names at a time.
 * AddMinimizedChat and AddUnreadChat fill names_ and unread_, RemoveMinimizedChat takes names out,
 * and RefreshStrip lays names_ out on the slot buttons from offset_. The scroll buttons just
 * change offset_ and leave its limits to RefreshStrip. A timer runs Blink, which matches unread_
 * against the slot texts, so RefreshStrip must run after names_ changes to keep texts and lists in
 * step.
 */
#include "Game/GUI/Chat/FriendChatMinWnd.h"

#include <algorithm>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Tools.h"

namespace {

constexpr int32_t kMinBarX = 120;
constexpr int32_t kMinBarY = 280;
constexpr int32_t kMinBarWidth = 70;
constexpr int32_t kMinBarHeight = 90;
constexpr int32_t kChatSlotX = 3;
// Slots lie 18 apart, and a higher index sits higher on the strip.
constexpr int32_t kChatSlotY[FriendChatMinWnd::kSlots] = {88, 70, 52, 34, 16};
constexpr uint32_t kChatBlinkTimer = 1;

bool HasChatName(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

FriendChatMinWnd::FriendChatMinWnd(const std::string& name, RDWnd2DBaseCL* parent) : BubbleImageWindow(name, parent) {
  RD_TRY
  Tools::ModifyWndProperty(this, 1 | Tools::kWndSize, kMinBarX, kMinBarY, kMinBarWidth, kMinBarHeight);
  KeepLayoutSize();
  up_ =
      new RDWnd2DButtonCL("UpBtn", this, kUpImage, 48, 0, RDWnd2DButtonCL::kImageSize, RDWnd2DButtonCL::kImageSize, 0);
  down_ = new RDWnd2DButtonCL("DownBtn", this, kDownImage, 48, 112, RDWnd2DButtonCL::kImageSize,
                              RDWnd2DButtonCL::kImageSize, 0);
  for (RDWnd2DButtonCL* button : {up_, down_})
    button->SetVisibleM(false);
  up_->AddLButtonUpCB(WndEventCB(this, &FriendChatMinWnd::OnUp));
  down_->AddLButtonUpCB(WndEventCB(this, &FriendChatMinWnd::OnDown));
  for (int32_t i = 0; i < kSlots; ++i) {
    char slotName[16];
    std::snprintf(slotName, sizeof slotName, "Btn_%d", i);
    slots_[i] = new RDWnd2DButtonCL(slotName, this, kSlotImage, kChatSlotX, kChatSlotY[i], RDWnd2DButtonCL::kImageSize,
                                    RDWnd2DButtonCL::kImageSize, 0);
    slots_[i]->SetTextColor(0xFFFFFFFF);
    slots_[i]->SetTextM("");
    slots_[i]->SetVisibleM(false);
    slots_[i]->AddLButtonUpCB(WndEventCB(this, &FriendChatMinWnd::OnSlot));
  }
  // Should the timer outlive the window, the handle lookup no longer yields this window and Blink
  // is not run.
  const uint32_t handle = GetHandle();
  AddTimer(kChatBlinkTimer, kBlinkMs, [this, handle](uint32_t) {
    if (FromHandle(handle) == this)
      Blink();
  });
  RD_CATCH("FriendChatMinWnd::FriendChatMinWnd")
}

FriendChatMinWnd::~FriendChatMinWnd() = default;

RDWnd2DButtonCL* FriendChatMinWnd::GetSlot(int32_t index) const {
  return index >= 0 && index < kSlots ? slots_[size_t(index)] : nullptr;
}

void FriendChatMinWnd::RefreshStrip() {
  if (up_ == nullptr)
    return;
  for (RDWnd2DButtonCL* slot : slots_)
    slot->SetVisibleM(false);
  const int32_t count = int32_t(names_.size());
  // OnUp and OnDown step offset_ without a check and rely on these limits. With 8 names it stays
  // within 0 to 3, so the five slots are filled at either end.
  if (offset_ < 0)
    offset_ = 0;
  if (count >= kSlots && offset_ > count - kSlots)
    offset_ = count - kSlots;
  // With 7 names and offset 0 the slots show the indexes 6, 5, 4, 3, 2; offset 2 shows 4 down to
  // 0. With up to five names the index is the slot number and the offset has no effect.
  for (int32_t i = 0; i < kSlots; ++i) {
    // More than five: the newest lowest; else the oldest lowest.
    const int32_t index = count > kSlots ? count - 1 - offset_ - i : i;
    if (index < 0 || index >= count)
      continue;
    RDWnd2DButtonCL* slot = slots_[size_t(i)];
    slot->SetTextM(names_[size_t(index)]);
    // A mark stays only on a name still unread: names move between slots.
    if (!HasChatName(unread_, names_[size_t(index)]))
      slot->SetIsActivePageBtn(false);
    slot->SetVisibleM(true);
  }
  up_->SetVisibleM(count > kSlots);
  down_->SetVisibleM(count > kSlots);
}

void FriendChatMinWnd::AddMinimizedChat(const std::string& name) {
  RD_TRY
  if (!HasChatName(names_, name)) {
    // The newest names are kept: the oldest goes, with its unread mark.
    if (names_.size() >= kMaxNames) {
      // The mark goes first, while names_.front() still exists to compare with.
      std::erase(unread_, names_.front());
      names_.erase(names_.begin());
    }
    names_.push_back(name);
    RefreshStrip();
  }
  if (!names_.empty()) {
    SetVisibleM(true);
    // Its lowest names reach down over the main bar, made after it: the
    // strip comes to the top so that they take their clicks.
    Tools::MoveCtrlToParentTop(this);
  }
  RD_CATCH("FriendChatMinWnd::AddMinimizedChat")
}

// An unread name must also be in names_, or no slot could show it, so it is added there first. The
// mark itself is lit by a later Blink.
void FriendChatMinWnd::AddUnreadChat(const std::string& name) {
  RD_TRY
  if (!HasChatName(names_, name))
    AddMinimizedChat(name);
  if (!HasChatName(unread_, name))
    unread_.push_back(name);
  RD_CATCH("FriendChatMinWnd::AddUnreadChat")
}

// The name is still used after names_ has changed, so it must not be a reference into names_ or
// unread_; OnSlot passes its own copy. A name not found changes neither list.
int32_t FriendChatMinWnd::RemoveMinimizedChat(const std::string& name) {
  RD_TRY
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it != names_.end()) {
    names_.erase(it);
    // A chat brought back has been read.
    std::erase(unread_, name);
    RefreshStrip();
  }
  if (names_.empty())
    SetVisibleM(false);
  return int32_t(names_.size());
  RD_CATCH("FriendChatMinWnd::RemoveMinimizedChat")
  return int32_t(names_.size());
}

void FriendChatMinWnd::OnUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // A larger offset shows older names; past the oldest, RefreshStrip pulls it back.
  ++offset_;
  RefreshStrip();
  RD_CATCH("FriendChatMinWnd::OnUp")
}

void FriendChatMinWnd::OnDown(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  --offset_;
  RefreshStrip();
  RD_CATCH("FriendChatMinWnd::OnDown")
}

// Flips the mark on visible slots whose text is an unread name; a name scrolled out of sight has
// no slot and is left alone.
void FriendChatMinWnd::Blink() {
  RD_TRY
  for (const std::string& name : unread_)
    for (RDWnd2DButtonCL* slot : slots_)
      if (slot != nullptr && slot->IsVisibleM() && slot->GetTextM() == name)
        slot->SetIsActivePageBtn(!slot->GetIsActivePageBtn());
  RD_CATCH("FriendChatMinWnd::Blink")
}

void FriendChatMinWnd::OnSlot(EventDataD event) {
  RD_TRY
  auto* slot = dynamic_cast<RDWnd2DButtonCL*>(event.sender);
  if (slot == nullptr || !ReleasedInsideSender(event))
    return;
  // Copied, because RemoveMinimizedChat writes new texts to the slots.
  const std::string name = slot->GetTextM();
  if (name.empty())
    return;
  std::erase(unread_, name);
  slot->SetIsActivePageBtn(false);
  if (HasChatName(names_, name)) {
    CFriendDataMgr::GetInstance()->OpenChatWindow(name);
    RemoveMinimizedChat(name);
  }
  RD_CATCH("FriendChatMinWnd::OnSlot")
}
