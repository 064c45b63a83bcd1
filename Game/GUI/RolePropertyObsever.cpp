/*
 * An observer takes itself off the hub when it is destroyed.
 */
#include "Game/GUI/RolePropertyObsever.h"

#include "Game/GUI/ObserverMgr.h"

RolePropertyObsever::~RolePropertyObsever() { ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this); }
