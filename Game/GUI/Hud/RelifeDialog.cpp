/*
 * Builds the revive window, puts the killer's text into it and into the chat, and turns a click on
 * its one button into a revive request. The constructor pushes the window on the modal stack,
 * while CloseM and the destructor both take it off. SetKillerName may run again on an open window
 * and then replaces the text.
 */
#include "Game/GUI/Hud/RelifeDialog.h"

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {
constexpr uint32_t kReviveStyleEdit = 0x400000;
constexpr uint32_t kReviveTextColour = 0xFFFFFFFF;
constexpr uint32_t kReviveTextBack = 0xFFD10108;
} // namespace

RelifeDialog::RelifeDialog(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("RelifeDialog");
  CalSize();
  if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("BackCity")))
    button->AddLButtonUpCB(WndEventCB(this, &RelifeDialog::OnBackCity));
  if (RDWndBaseCL* edit = TryFindChildM("Edit")) {
    edit->SetEnableM(false);
    edit->SetStyleM(kReviveStyleEdit);
    // The edit's own limit would refuse a long killer's text whole.
    if (auto* text = dynamic_cast<RDWnd2DEditCL*>(edit))
      text->SetMaxCharNum(static_cast<int32_t>(kTextBytes - 1));
  }
  // The layout is loaded and measured first because width_ and height_ are read here. On a 1024 by
  // 768 screen a 300 by 200 dialog lands at x 362 and y 284 + 170 = 454.
  const LogicalScreen screen = LogicalScreen::Get();
  SetPosM((screen.width - width_) / 2, (screen.height - height_) / 2 + kBelowCentre);
  // Pushed as the last step: when LoadLayout throws, the destructor never runs, and nothing has
  // been pushed that would need popping.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PushPopUpDialogM(this);
}

RelifeDialog::~RelifeDialog() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
}

void RelifeDialog::CloseM() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  RDWnd2DBaseCL::CloseM();
}

void RelifeDialog::SetKillerName(const std::string& name) {
  RD_TRY
  RDWndBaseCL* edit = TryFindChildM("Edit");
  if (edit == nullptr)
    return;
  // The name is the server's: the text is kept to its room and never ends
  // inside a two-byte character.
  char text[kTextBytes];
  FormatBounded(text, sizeof text, "您被%s击败了", Tools::PlainMarkupName(name).c_str());
  edit->SetTextM(text);
  Seams::WindowManager().Tools_AddTempSystemInfo(text, kReviveTextColour, kReviveTextBack);
  RD_CATCH("RelifeDialog::SetKillerName")
}

void RelifeDialog::OnBackCity(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  // The request goes out before the dialog is closed, and no member is touched after
  // CloseRelifeDialog. The IsClosingM test above keeps a second click during the close from
  // sending a second request.
  CClientGS::ReviveReq request{};
  request.reviveKind = kReviveInTown;
  CNetMgr::GetInstance()->SendPkg(&request);
  GUIFormManager::GetInstance()->CloseRelifeDialog();
  RD_CATCH("RelifeDialog::OnBackCity")
}
