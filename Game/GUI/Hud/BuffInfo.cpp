/*
 * Turns a buff entry, handed over again and again by an owner, into a picture, a stack count and a
 * short time text. SetBuff does the work: it takes the buff's table row, compares the new values
 * with what the controls already show, writes the differences and notes when the text is next due.
 * The id it stores serves two later events: the tooltip reads it from the picture's param, the
 * right click sends buffId_. Mouse input passes two hit tests, the window's and the picture's, and
 * SetMouseEnable switches both.
 */
#include "Game/GUI/Hud/BuffInfo.h"

#include <cstdio>
#include <cstring>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/GUITipBase.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/Scene/RoleCL.h"
#include "Platform/Window/InputMessage.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/SkillRecords.h"

namespace {

constexpr uint32_t kBuffTextStyle = 0x400000;
constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;
constexpr const char* kPermanent = "∞";

// The table key is the low 16 bits of the id, the same cut SetBuff makes before it stores the id.
// No table or no row gives null, and SetBuff then changes nothing.
const BuffRecord* BuffRow(uint32_t buffId) {
  DBTable* table = CDBManager::Instance()->GetBuffTable();
  return table != nullptr ? table->FindByKey<BuffRecord>(buffId & 0xFFFFu) : nullptr;
}

} // namespace

BuffInfoImage::BuffInfoImage(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y,
                             int32_t width, int32_t height)
    : RDWnd2DImageCL(name, parent, imageId, 0, x, y, width, height, 0) {
  DeclareToolkitUpdate(typeid(BuffInfoImage));
}

bool BuffInfoImage::PtInWindowM(int32_t x, int32_t y) {
  if (passThrough_)
    return false;
  return RDWnd2DImageCL::PtInWindowM(x, y);
}

bool BuffInfoImage::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (msg == Wnd::kMsgMouseMove) {
    // Hovering shows the tooltip even on an icon that takes no clicks.
    const uint32_t self = GetHandle();
    // The base class must find the picture hit while it handles the move, so the pass-through is
    // lifted for this one call. Handling the move may end the picture's life, so the handle taken
    // beforehand is looked up again before the member is written.
    passThrough_ = false;
    const bool result = RDWnd2DImageCL::MouseMessageM(hwnd, msg, wparam, lparam);
    if (FromHandle(self) == this)
      passThrough_ = true;
    return result;
  }
  passThrough_ = clickable_ == 0;
  if (clickable_ == 0)
    return true; // not taken: the click goes on to what lies beneath
  return RDWnd2DImageCL::MouseMessageM(hwnd, msg, wparam, lparam);
  RD_CATCH("BuffInfoImage::MouseMessageM")
}

BuffInfo::BuffInfo(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  DeclareToolkitUpdate(typeid(BuffInfo)); // fed by its owner, nothing of its own per frame
  LoadLayout("BuffInfo");
  CalSize();
  if (auto* old = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("BuffImage"))) {
    // Place, size and image are read from the layout's picture before it is closed; the
    // replacement takes them over, so the layout still decides how the icon looks.
    const RDPoint at = old->GetPosM();
    const RDSize size = old->GetSizeM();
    const uint32_t imageId = old->GetImageID();
    old->CloseM();
    image_ = new BuffInfoImage("BuffImage", this, imageId, at.x, at.y, size.width, size.height);
    ChangeChildWnd(old, image_);
    image_->SetVisibleM(true);
    image_->SetFitSize(1);
    image_->SetSizeM(size.width, size.height);
    image_->SetCheckPoint(0);
    image_->SetClickable(0);
    image_->AddRButtonUpCB(WndEventCB(this, &BuffInfo::OnCancel));
    image_->SetTipFunction(kTipFunction);
    image_->SetOnShowTip(WndEventCB(this, &BuffInfo::OnShowTip));
  }
  count_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("BuffCount"));
  time_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("BuffTime"));
  for (RDWnd2DEditCL* edit : {count_, time_}) {
    if (edit == nullptr)
      continue;
    edit->SetMsgEnableM(0);
    edit->SetVisibleM(true);
    edit->AddStyleM(kBuffTextStyle);
  }
  RD_CATCH("BuffInfo::BuffInfo")
}

BuffInfo::~BuffInfo() = default;

bool BuffInfo::PtInWindowM(int32_t x, int32_t y) {
  if (mouseEnabled_ == 0)
    return false;
  return RDWnd2DBaseCL::PtInWindowM(x, y);
}

void BuffInfo::SetBuff(const RoleBuffEntry& entry) { SetBuff(entry, BuffRow(entry.words[0])); }

void BuffInfo::SetBuff(const RoleBuffEntry& entry, const BuffRecord* row) {
  RD_TRY
  if (row == nullptr)
    return;
  const uint32_t id = entry.words[0] & 0xFFFFu;
  if (image_ != nullptr) {
    if (image_->GetImageID() != uint32_t(row->Icon))
      image_->SetImageID(uint32_t(row->Icon));
    Show(image_);
    image_->SetParam(int32_t(id));
  }
  buffId_ = int32_t(id);
  // Cleared first, so the early returns below (no time edit, a permanent buff, a time run out)
  // report no next change unless they set one.
  hasNextTimeChange_ = false;
  if (row->Stack > 1 && count_ != nullptr) {
    const auto count = int32_t(entry.words[1]);
    if (count != shownCount_) {
      count_->SetInt(count);
      shownCount_ = count;
    }
    Show(count_);
  }
  if (time_ == nullptr)
    return;
  if (row->TimeLimit == 0) {
    SetTimeText(kPermanent);
    return;
  }
  // Unsigned: the logic clock may have wrapped since the buff began.
  const uint32_t elapsedMs = GetLogicClock() - entry.words[3];
  // With a duration of 90 s, a start at 10000 and a clock of 15500, elapsedMs is 5500, five whole
  // seconds have passed and 85 remain. The signed 64-bit difference can go below zero without
  // wrapping.
  const int64_t remaining = int64_t(int32_t(entry.words[2])) - int64_t(elapsedMs / 1000u);
  if (remaining < 1) {
    // A start still ahead of the clock counts from that start.
    if (int32_t(elapsedMs) < 0) {
      // With the start at 2000 and the clock at 1500 the unsigned difference is 4294966796, which
      // reads as -500 when signed. The seconds made from it are far too many, so the entry is due
      // again at 2000.
      nextTimeChange_ = entry.words[3];
      hasNextTimeChange_ = true;
    }
    return; // the last text stays until the owner closes the icon
  }
  // The remaining seconds drop at whole seconds after the start: for start 10000 and clock 15500
  // that is 10000 + 6 * 1000 = 16000.
  nextTimeChange_ = entry.words[3] + (elapsedMs / 1000u + 1u) * 1000u;
  hasNextTimeChange_ = true;
  if (remaining == shownSeconds_) {
    Show(time_);
    return;
  }
  shownSeconds_ = remaining;
  // The largest fitting unit is shown, rounded down: 90000 s gives "1D", 7199 s "1H", 85 s "1M".
  char text[16];
  if (remaining >= kSecondsPerDay)
    std::snprintf(text, sizeof text, "%dD", int32_t(remaining / kSecondsPerDay));
  else if (remaining >= kSecondsPerHour)
    std::snprintf(text, sizeof text, "%dH", int32_t(remaining / kSecondsPerHour));
  else if (remaining >= kSecondsPerMinute)
    std::snprintf(text, sizeof text, "%dM", int32_t(remaining / kSecondsPerMinute));
  else
    std::snprintf(text, sizeof text, "%dS", int32_t(remaining));
  SetTimeText(text);
  RD_CATCH("BuffInfo::SetBuff")
}

void BuffInfo::Show(RDWnd2DBaseCL* control) {
  // Shown already: no show event again every frame.
  if (!control->IsVisibleM())
    control->SetVisibleM(true);
}

// The pointer comparison works because SetBuff passes kPermanent itself. Resetting shownSeconds_
// makes a later timed buff format its text again even when its seconds equal the last ones shown.
void BuffInfo::SetTimeText(const char* text) {
  if (text == kPermanent)
    shownSeconds_ = -1;
  if (std::strcmp(text, shownTime_) != 0) {
    time_->SetTextM(text);
    std::snprintf(shownTime_, sizeof shownTime_, "%s", text);
  }
  Show(time_);
}

void BuffInfo::SetMouseEnable(int32_t enable) {
  mouseEnabled_ = enable;
  if (image_ != nullptr)
    image_->SetClickable(enable);
}

void BuffInfo::SetIconSize(int32_t width, int32_t height) {
  RD_TRY
  if (image_ != nullptr)
    image_->SetSizeM(width, height);
  if (count_ != nullptr) {
    const RDSize size = count_->GetSizeM();
    // A 32 by 32 icon with a 12 by 10 count puts the count at 20, 22; the time then goes to y 33.
    count_->SetPosM(width - size.width, height - size.height);
  }
  if (time_ != nullptr) {
    time_->SetPosM(0, height + 1);
    time_->XorStyleM(kBuffTextStyle);
  }
  CalSize();
  RD_CATCH("BuffInfo::SetIconSize")
}

void BuffInfo::OnCancel(EventDataD) {
  RD_TRY
  if (buffId_ == 0 || canCancel_ == 0)
    return;
  CClientGS::BuffCancelReq request{};
  request.buffId = uint16_t(buffId_);
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("BuffInfo::OnCancel")
}

// The tooltip is found through the handle in p1; the id comes from the param SetBuff put on the
// picture.
void BuffInfo::OnShowTip(EventDataD event) {
  RD_TRY
  GUITipBase* tip = GUITipBase::FromHandle(uint32_t(event.p1));
  if (tip != nullptr && image_ != nullptr)
    tip->SetParamUInt("BUFFID", uint32_t(image_->GetParam()));
  RD_CATCH("BuffInfo::OnShowTip")
}
