/*
 * Copies a player's appear message into the caller's record by plain assignment, leaving the looks
 * unconverted.
 */
#include "Game/GameToServer/RolePropFromAppear.h"

#include "GameBaseLib/CRoleProperty.h"

void CopyPlayerAppear(const CClientGS::PlayerAppearNtf& message, SRoleProp& prop) {
  prop.roleId = message.roleId;
  // Passing the array's size bounds the read when the name fills the whole field.
  prop.SetName(message.name, int(sizeof message.name));
  prop.hairLook = message.headLook;
  prop.bodyLook = message.bodyLook;
  prop.weaponLook = message.weaponLook;
  prop.wingLook = message.wingLook;
  prop.mountLook = message.mountLook;
  prop.shadowLook = message.f17;
  prop.health = int32_t(message.f20);
  prop.appearValue12 = message.f12;
  prop.appearValue21 = message.f21;
  prop.appearValue24 = message.f24;
}
