/*
 * Takes the observer out of ObserverMgr when it is destroyed.
 */
#include "Game/GUI/Items/RolePropertyObsever.h"

#include "Game/GUI/Items/ObserverMgr.h"

RolePropertyObsever::~RolePropertyObsever() { ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this); }
