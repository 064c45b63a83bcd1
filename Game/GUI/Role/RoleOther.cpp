/*
 * Shows two numbers of the local player in edits that take no input. The constructor registers
 * with the observer hub, prepares the controls, fills in what the client already knows and then
 * asks the server for the current values. The notice that follows runs the same fill again through
 * OnRolePropertyChange.
 */
#include "Game/GUI/Role/RoleOther.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

// Null without a scene or a player; the smart pointer holds the player while the caller reads from
// it.
RDSmartPtr<CPlayerSelf> OtherPageOwner() {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

} // namespace

RoleOther::RoleOther(const std::string& name, RDWnd2DBaseCL* parent) : RoleImagePage(name, parent) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  // Has to stay before LoadLayout, which may set the real picture; afterwards it would remove it.
  SetImageID(0);
  LoadLayout(name);
  CalSize();
  SetMsgEnableM(0);
  const struct {
    const char* name;
    const char* text;
  } labels[] = {{"TEXT0", "亲密度："}, {"TEXT1", "荣耀值："}};
  for (const auto& label : labels)
    if (RDWndBaseCL* text = TryFindChildM(label.name)) {
      text->SetTextColorM(kLabelColour);
      text->SetTextM(label.text);
      text->SetEnableM(false);
      text->SetMsgEnableM(0);
    }
  for (const char* value : {"Edit0", "Edit1"})
    if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(value))) {
      edit->SetBNumber(1);
      edit->SetEnableM(false);
      edit->SetMsgEnableM(0);
      // Stands until a player is there, because UpdataRoleProperty leaves the texts alone without
      // one.
      edit->SetTextM("0");
    }
  for (const char* back : {"EditBK0", "EditBK1"})
    if (RDWndBaseCL* wnd = TryFindChildM(back))
      wnd->SetMsgEnableM(0);
  UpdataRoleProperty();
  // Their answer redraws the page.
  CClientGS::GsReq206 request{};
  // Sent last, when the page is registered and its controls are ready for the answer.
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("RoleOther::RoleOther")
}

RoleOther::~RoleOther() { ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this); }

void RoleOther::UpdataRoleProperty() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = OtherPageOwner();
  if (!self)
    return;
  if (RDWndBaseCL* intimacy = TryFindChildM("Edit0"))
    intimacy->SetTextM(std::to_string(self->GetIntimacy()));
  if (RDWndBaseCL* honour = TryFindChildM("Edit1"))
    honour->SetTextM(std::to_string(self->GetArenaHonor()));
  RD_CATCH("RoleOther::UpdataRoleProperty")
}
