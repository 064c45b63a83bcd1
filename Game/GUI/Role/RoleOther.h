#pragma once
// The role window's page of other values (layout "RoleOther", on its own
// picture): intimacy ("TEXT0", "Edit0") and honour ("TEXT1", "Edit1"), as
// the custom variables "intimacy" and "jyjjc_rongyao" give them. Each
// making asks the server for the player's custom variables (3:206); their
// notice (3:207) redraws the page through the observer hub.
//
// Game thread only; every method logs "File:%s Function:%s Line:%d" on a
// failure and throws on.
#include <cstdint>
#include <string>

#include "Game/GUI/Items/RolePropertyObsever.h"
#include "Game/GUI/Role/RoleImagePage.h"

class RoleOther : public RoleImagePage, public RolePropertyObsever {
public:
  static constexpr uint32_t kLabelColour = 0xFFD2CA66u;

  RoleOther(const std::string& name, RDWnd2DBaseCL* parent);
  ~RoleOther() override;

  void OnRolePropertyChange() override { UpdataRoleProperty(); }
  // Nothing without a local player.
  void UpdataRoleProperty();
};
