/*
 * Holds the state of one function as SetData hands it over and turns it into a picture, a caption,
 * a tooltip and requests to the server. SetData measures the caption and stores its position, and
 * DrawPostM later draws from those stored values. The mouse handlers and the tooltip read id_,
 * owned_, price_ and leaveTime_ when the event happens, so they follow the latest SetData call.
 * Names and descriptions come from VipWnd::FindRecord, whose null result has its own branch at
 * each use.
 */
#include "Game/GUI/Social/VipAction.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/GUITipBase.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/PopUpDialogs.h"
#include "Game/GUI/Social/VipWnd.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "data/Table/RecordLayout.h"
#include "data/Table/ShopRecords.h"

namespace {
constexpr uint32_t kVipTipRefreshMs = 1000;
constexpr const char* kVipBuyQuestion = "确定花费%d元宝购买·%s·功能吗？";
constexpr const char* kVipBuyUnknownQuestion = "确定花费%d元宝购买此VIP功能吗？";
} // namespace

VipAction::VipAction(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  LoadLayout(kLayout);
  SetSizeM(0, 0);
  if (auto* icon = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("Icon"))) {
    icon->SetCheckPoint(0);
    icon->SetTipFunction(kIconTip);
    icon->SetOnShowTip(WndEventCB(this, &VipAction::Icon_OnShowTip));
  }
  button_ = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Button"));
  if (button_ != nullptr) {
    ICanvas* canvas = RDGetUICanvas();
    auto* plate = dynamic_cast<RDWnd2DButtonCL*>(button_);
    const uint32_t image = plate != nullptr ? plate->GetStateImage(0) : 0;
    // Without a canvas or an available state picture the button gets 64 by 20 pixels, so SetData
    // still has a known area to centre the caption on. A "Button" that is not an RDWnd2DButtonCL
    // is looked up as picture 0.
    if (canvas == nullptr || canvas->IsImageAvailable(image) == 0)
      button_->SetSizeM(kPlainButtonWidth, kPlainButtonHeight);
    button_->AddLButtonUpCB(WndEventCB(this, &VipAction::Button_OnLButtonUp));
  }
  RD_CATCH("VipAction::VipAction")
}

VipAction::~VipAction() {
  // The box's OK callback is bound to this cell, so the box is closed by name before the cell is
  // gone.
  RD_TRY
  PopUpDialogs::Close(BoxName());
  RD_CATCH_IN_DESTRUCTOR("VipAction::~VipAction")
}

void VipAction::SetData(uint16_t id, bool owned, int32_t leaveTime, int32_t price) {
  RD_TRY
  SetVisibleM(true);
  id_ = id;
  owned_ = owned;
  leaveTime_ = leaveTime;
  price_ = price;
  // Cleared first: if there is no button or font below, the cell draws no caption instead of the
  // previous function's.
  caption_.clear();
  const VipshopRecord* record = VipWnd::FindRecord(id);
  if (auto* icon = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("Icon"))) {
    if (record != nullptr) {
      icon->SetGray(!owned);
      icon->SetAddBlend(0);
      icon->SetImageID(uint32_t(record->Icon));
    } else {
      icon->SetImageID(0);
    }
  }
  ICanvas* canvas = RDGetUICanvas();
  IRDFont* font = canvas != nullptr ? canvas->GetCurrentFont() : nullptr;
  if (button_ != nullptr && font != nullptr) {
    caption_ = record != nullptr ? std::string(RecordFieldText(record->Name)) : std::string(kUnknown);
    const RDPoint at = button_->GetPosM();
    const RDSize size = button_->GetSizeM();
    // Half of the spare width goes to the left: a button at x 10, 64 wide, with a text of 40 gives
    // 10 + 12 = 22. A text wider than the button makes the offset negative and sticks out on both
    // sides.
    captionX_ = at.x + (size.width - font->GetTextWidth(caption_.c_str())) / 2;
    captionY_ = at.y + (size.height - font->GetHeight()) / 2;
  }
  RD_CATCH("VipAction::SetData")
}

void VipAction::DrawPostM(ICanvas* canvas) {
  RD_TRY
  if (canvas != nullptr && !caption_.empty() && button_ != nullptr) {
    auto* plate = dynamic_cast<RDWnd2DButtonCL*>(button_);
    const bool pressed = plate != nullptr && plate->GetState() == RDWnd2DButtonCL::kPressed;
    canvas->DrawText(captionX_, pressed ? captionY_ + 1 : captionY_, caption_.c_str(), kCaptionColour);
  }
  RDWnd2DBaseCL::DrawPostM(canvas);
  RD_CATCH("VipAction::DrawPostM")
}

void VipAction::Button_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // An owned function is used without a question, and the return keeps it from reaching the
  // purchase below.
  if (owned_) {
    CClientGS::VipActionReq use{};
    use.f1 = id_;
    CNetMgr::GetInstance()->SendPkg(&use);
    return;
  }
  char question[kQuestionSize];
  if (const VipshopRecord* record = VipWnd::FindRecord(id_))
    std::snprintf(question, sizeof question, kVipBuyQuestion, price_,
                  std::string(RecordFieldText(record->Name)).c_str());
  else
    std::snprintf(question, sizeof question, kVipBuyUnknownQuestion, price_);
  // The box is not kept in a member; the destructor finds it again through BoxName().
  auto* box = new MessageBoxCL(BoxName(), 0, MessageBoxCL::kOkCancel);
  box->SetMessageText(question);
  box->AddMsgBoxOKCB(WndEventCB(this, &VipAction::Box_OnOK));
  RD_CATCH("VipAction::Button_OnLButtonUp")
}

void VipAction::Box_OnOK(EventDataD) {
  RD_TRY
  // The function the cell shows now: a refresh meanwhile may have changed it.
  CClientGS::GsReq234 buy{};
  // The request is filled with the id alone; the price quoted in the question is not put into it.
  buy.f1 = id_;
  CNetMgr::GetInstance()->SendPkg(&buy);
  RD_CATCH("VipAction::Box_OnOK")
}

void VipAction::Icon_OnShowTip(EventDataD event) {
  RD_TRY
  GUITipBase* tip = GUITipBase::FromHandle(uint32_t(event.p1));
  if (tip == nullptr)
    return;
  // The tip needs rebuilding only while a countdown runs; a function not owned or without a time
  // limit keeps a static tip.
  if (owned_ && leaveTime_ >= 0)
    tip->SetLayoutTimer(1, int32_t(kVipTipRefreshMs));
  const VipshopRecord* record = VipWnd::FindRecord(id_);
  if (record == nullptr) {
    tip->SetParam("name", kUnknown);
    tip->SetParam("desc", kUnknown);
    tip->SetParam("level", "0");
    tip->SetParam("active", "未激活");
    tip->SetParamInt("leavetime", -1);
    tip->SetParamInt("price", 0);
    tip->SetParamUInt("time", 0);
    return;
  }
  tip->SetParam("name", std::string(RecordFieldText(record->Name)));
  tip->SetParam("desc", std::string(RecordFieldText(record->desc)));
  tip->SetParamInt("level", record->Level);
  tip->SetParam("active", owned_ ? "已激活" : "未激活");
  int32_t left = -1;
  // leaveTime_ was counted when the server's state arrived, so the seconds the panel has counted
  // since then are taken off: 90 with 30 elapsed shows 60. The subtraction is done in 64 bits and
  // clamped, so it cannot overflow. No time limit, or no panel to ask, leaves -1.
  if (leaveTime_ != -1)
    if (VipWnd* window = GUIFormManager::GetInstance()->GetVipWnd())
      left = int32_t(std::clamp<int64_t>(int64_t(leaveTime_) - window->GetElapsedSeconds(), INT32_MIN, INT32_MAX));
  tip->SetParamInt("leavetime", left);
  // This is the table's price, while the purchase question quotes price_ from SetData.
  tip->SetParamInt("price", record->Price);
  tip->SetParamUInt("time", uint32_t(record->Time));
  RD_CATCH("VipAction::Icon_OnShowTip")
}
