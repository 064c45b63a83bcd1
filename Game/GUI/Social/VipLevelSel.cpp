/*
 * Lets the player pick one level picture and turns the pick into a checked, confirmed purchase
 * request. The shared state is selected_, an index from 0 that becomes a level by adding 1:
 * ImgLvl_OnLButtonUp sets it, BtnOk_OnLButtonUp checks it and Box_OnOK reads it again when the
 * request is built. The current level, prices and durations are not stored here but asked from the
 * VIP panel on each press of OK. Refusals and the question share one box name, so the destructor
 * closes either.
 */
#include "Game/GUI/Social/VipLevelSel.h"

#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/PopUpDialogs.h"
#include "Game/GUI/Social/VipWnd.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {
constexpr uint32_t kLevelSelStyle = 0x100u;
constexpr int32_t kLevelSelTop = 7;
} // namespace

VipLevelSel::VipLevelSel(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(kLevelSelStyle);
  if (RDWndBaseCL* back = TryFindChildM("ImgBack"))
    back->SetMsgEnableM(0);
  const LogicalScreen screen = LogicalScreen::Get();
  const RDSize size = GetSizeM();
  SetPosM((screen.width - size.width) / 2, (screen.height - size.height) / 2);
  ICanvas* canvas = RDGetUICanvas();
  IRDFont* font = canvas != nullptr ? canvas->GetCurrentFont() : nullptr;
  for (int32_t i = 0; i < kLevels; ++i) {
    char child[16];
    std::snprintf(child, sizeof child, "ImgLvl%d", i);
    RDWnd2DImageCL* image = images_[size_t(i)] = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(child));
    if (image != nullptr) {
      // A click anywhere on the level's plate chooses it, as on the VIP
      // panel's function icons.
      image->SetCheckPoint(0);
      // The picture carries its index, so one handler serves the whole row and reads the choice
      // from the sender.
      image->SetParam(i);
      image->AddLButtonUpCB(WndEventCB(this, &VipLevelSel::ImgLvl_OnLButtonUp));
    }
    std::snprintf(child, sizeof child, "Edit%d", i);
    RDWndBaseCL* caption = captions_[size_t(i)] = TryFindChildM(child);
    auto* placed = dynamic_cast<RDWnd2DBaseCL*>(caption);
    // Only the caption is given up when a control or the font is missing; a picture found above
    // already has its click handler.
    if (placed == nullptr || image == nullptr || font == nullptr)
      continue;
    char text[32];
    std::snprintf(text, sizeof text, "成为VIP%d", i + 1);
    placed->SetEnableM(false);
    placed->SetTextM(text);
    // Centres the text on the picture horizontally and keeps the layout's y: a picture at x 100,
    // 80 wide, with a text of 50 puts the caption at 100 + 15 = 115.
    placed->SetPosM(image->GetPosM().x + (image->GetSizeM().width - font->GetTextWidth(text)) / 2, placed->GetPosM().y);
    placed->SetTextColorM(kCaptionColour);
  }
  for (const char* child : {"BtnCancel", "Close"})
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      button->AddLButtonUpCB(WndEventCB(this, &VipLevelSel::Close_OnLButtonUp));
  if (auto* ok = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("BtnOk")))
    ok->AddLButtonUpCB(WndEventCB(this, &VipLevelSel::BtnOk_OnLButtonUp));
  selected_ = -1;
  RD_CATCH("VipLevelSel::VipLevelSel")
}

VipLevelSel::~VipLevelSel() {
  RD_TRY
  PopUpDialogs::Close(BoxName());
  RD_CATCH_IN_DESTRUCTOR("VipLevelSel::~VipLevelSel")
}

// Switches one level between its normal and chosen look. An index out of range is ignored, which
// lets the first click pass the initial -1 as the previous choice.
void VipLevelSel::Highlight(int32_t index, bool chosen) {
  if (index < 0 || index >= kLevels)
    return;
  if (RDWnd2DImageCL* image = images_[size_t(index)]; image != nullptr && FromHandle(image->GetHandle()) == image)
    image->SetImageID(chosen ? kChosenImage : kImage);
  if (RDWndBaseCL* caption = captions_[size_t(index)];
      caption != nullptr && FromHandle(caption->GetHandle()) == caption)
    caption->SetTextColorM(chosen ? kChosenColour : kCaptionColour);
}

void VipLevelSel::ImgLvl_OnLButtonUp(EventDataD event) {
  RD_TRY
  auto* image = dynamic_cast<RDWnd2DImageCL*>(event.sender);
  if (image == nullptr || !ReleasedInsideSender(event))
    return;
  const int32_t index = image->GetParam();
  if (index < 0 || index >= kLevels)
    return;
  // The old choice is restored before selected_ changes, since its index is lost afterwards.
  // Clicking the chosen level again ends highlighted, because the second call comes last.
  Highlight(selected_, false);
  selected_ = index;
  Highlight(selected_, true);
  RD_CATCH("VipLevelSel::ImgLvl_OnLButtonUp")
}

void VipLevelSel::Tell(const std::string& text) {
  auto* box = new MessageBoxCL(BoxName(), 0, MessageBoxCL::kOkOnly);
  box->SetMessageText(text);
}

// The checks run from the choice to the panel, its level, the comparison and the price, and the
// first that fails ends the attempt. The question is thus built only from values that have passed.
void VipLevelSel::BtnOk_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (selected_ < 0 || selected_ >= kLevels) {
    Tell(kNoChoice);
    return;
  }
  VipWnd* window = GUIFormManager::GetInstance()->GetVipWnd();
  if (window == nullptr)
    return;
  const int32_t current = window->GetVipLevel();
  // The panel maps levels outside 0 to 7 to 0 itself, so this catches the -1 it holds before the
  // server's first answer.
  if (current < 0 || current > kLevelSelTop) {
    Tell(kBadLevel);
    return;
  }
  const int32_t chosen = selected_ + 1;
  // The level must rise: the third picture has index 2 and means level 3, which is refused at a
  // current level of 3 and accepted at 2. At level 7 no choice can pass, so that case has its own
  // text.
  if (chosen <= current) {
    char text[128];
    std::snprintf(text, sizeof text, kNotHigher, current);
    Tell(current == kLevelSelTop ? kTopLevel : text);
    return;
  }
  const int32_t price = window->GetLevelPrice(chosen);
  const uint32_t time = window->GetLevelTime(chosen);
  // GetLevelPrice returns 0 for a level the server has not priced, so such a level is refused here
  // too.
  if (price <= 0) {
    Tell(kNotPriced);
    return;
  }
  char question[256];
  // The division drops part days: 2592000 seconds show as 30 days, 100000 as 1, and less than
  // 86400 as 0.
  std::snprintf(question, sizeof question, kQuestion, current, chosen, price, int32_t(time / kDaySeconds));
  auto* box = new MessageBoxCL(BoxName(), 0, MessageBoxCL::kOkCancel);
  box->SetMessageText(question);
  box->AddMsgBoxOKCB(WndEventCB(this, &VipLevelSel::Box_OnOK));
  RD_CATCH("VipLevelSel::BtnOk_OnLButtonUp")
}

void VipLevelSel::Box_OnOK(EventDataD) {
  RD_TRY
  // The level chosen when OK is pressed.
  if (selected_ < 0 || selected_ >= kLevels)
    return;
  CClientGS::GsReq232 buy{};
  // The index 0 to 6 goes out as level 1 to 7. The price is not put into the request.
  buy.f1 = uint16_t(selected_ + 1);
  CNetMgr::GetInstance()->SendPkg(&buy);
  RD_CATCH("VipLevelSel::Box_OnOK")
}

void VipLevelSel::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("VipLevelSel::Close_OnLButtonUp")
}
