/*
 * Builds one button, name field and plate for each distinct area name, then waits for a press. The
 * constructor does all the set-up, and each button carries its index into areaNames_ as its
 * parameter, which OnSelectServer turns back into a name; the list therefore has to keep its order
 * while the window lives. DrawM and DrawPostM work as a pair on the canvas's outline colour, one
 * setting it and the other putting the plain one back.
 */
#include "Game/GUI/Login/ServerSelect.h"

#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Login/PKNotice.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/WindowMessage.h"
#include "data/Setting/GameSettingMgr.h"

ServerSelect::ServerSelect(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("ServerSelect");
  if (const GameServerList* list = CGameSettingMgr::Instance()->GetServerList())
    servers_ = GetServerEntries(*list);
  areaNames_.clear();
  for (const ServerRecord& record : servers_)
    if (std::find(areaNames_.begin(), areaNames_.end(), record.name) == areaNames_.end())
      areaNames_.push_back(record.name);

  const LogicalScreen screen = LogicalScreen::Get();
  const int32_t halfW = screen.width / 2, halfH = screen.height / 2;
  const int32_t count = static_cast<int32_t>(areaNames_.size());
  // The column is centred on y = 365 of the 768-high layout. Three areas give y0 = 365 - 60 = 305
  // and rows at 305, 345 and 385; at a height of 768, halfH is 384 and cancels the - 384 below, so
  // these are the final positions.
  const int32_t y0 = 365 - count * 40 / 2;
  for (int32_t u = 0; u < count; ++u) {
    const int32_t y = y0 + 40 * u;
    const std::string index = std::to_string(u);
    auto* button =
        new RDWnd2DButtonCL("ServerBtn" + index, this, kButtonImage, halfW - 74, halfH + y - 384, 128, 32, 0);
    button->SetPosM(halfW - 74, halfH + y - 384);
    button->SetParam(static_cast<uint32_t>(u));
    button->SetHint("");
    button->AddLButtonUpCB(WndEventCB(this, &ServerSelect::OnSelectServer));
    auto* edit = new RDWnd2DEditCL("ServerEdit" + index, this, halfW - 64, halfH + y - 381, 130, 21, 0);
    edit->SetPosM(halfW - 64, halfH + y - 381);
    edit->SetEnableM(false);
    edit->AddStyleM(kEditStyle);
    edit->SetFontIDM("SIMLI");
    edit->SetTextM(areaNames_[static_cast<size_t>(u)]);
    // White names, outlined while the screen draws, read on any background.
    edit->SetTextColorM(0xFFFFFFFF);
    auto* plate =
        new RDWnd2DImageCL("ServerImg" + index, this, kPlateImage, 0, halfW - 60, halfH + y - 354, 130, 16, 0);
    plate->SetPosM(halfW - 60, halfH + y - 354);
    plate->SetColor(0xFFFFFFFF);
  }
  for (const char* child : {"QuiteGame", "GUI_4"})
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child))) {
      // The child keeps its distance from the screen's centre, which is (512, 384) in the layout.
      // On 1280 x 720 a child at (900, 700) moves to (1028, 676).
      const RDPoint at = wnd->GetPosM();
      wnd->SetPosM(at.x - 512 + halfW, at.y - 384 + halfH);
    }
  if (auto* quit = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("QuiteGame")))
    quit->AddLButtonUpCB(WndEventCB(this, &ServerSelect::OnQuitGame));
  for (const char* child : {"BackImage0", "BackImage1"})
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(child))) {
      // The backgrounds take the whole logical size instead of being shifted like the other
      // children, so no edge stays bare on a larger screen.
      image->SetFitSize(1);
      image->SetSizeM(screen.width, screen.height);
    }
  if (ClientEnvCL::Instance().pkNoticeAccepted == 0) {
    try {
      new PKNotice("PKNotic");
    } catch (...) {
      // Its layout is missing (the toolkit has said so): the screen stays
      // usable without it.
    }
  }
}

ServerSelect::~ServerSelect() = default;

bool ServerSelect::DrawM(ICanvas* canvas) {
  if (canvas != nullptr)
    canvas->SetTextOutlineColour(kOutlineColour);
  return RDWnd2DBaseCL::DrawM(canvas);
}

void ServerSelect::DrawPostM(ICanvas* canvas) {
  if (canvas != nullptr)
    canvas->SetTextOutlineColour(kPlainOutline);
  RDWnd2DBaseCL::DrawPostM(canvas);
}

void ServerSelect::OnSelectServer(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const uint32_t index = event.sender->GetParam();
  if (index >= areaNames_.size())
    return;
  // Copied out of the list, so the name stays valid for the probe even if that closes this window.
  const std::string area = areaNames_[index];
  if (Wnd::MainWindow* window = Wnd::ActiveWindow())
    window->SetTitle("Tarnwick - [" + area + "]");
  CNetMgr::GetInstance()->TestInitialize(area);
  RD_CATCH("ServerSelect::OnSelectServer")
}

void ServerSelect::OnQuitGame(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The leave request is handed over before the destroy message is posted, while the session still
  // exists.
  CClientGS::ExitGSReq leave{};
  leave.exitKind = 1;
  CNetMgr::GetInstance()->SendPkg(&leave);
  if (Wnd::MainWindow* window = Wnd::ActiveWindow())
    window->PostMessage(Wnd::kMsgDestroy, 0, 0);
  RD_CATCH("ServerSelect::OnQuitGame")
}
