#include "Game/GUI/ObserverMgr.h"

#include "Game/GUI/RolePropertyObsever.h"

ObserverMgr* ObserverMgr::GetInstance() {
  // Never destroyed: windows may unregister while the process ends.
  static ObserverMgr* const hub = new ObserverMgr;
  return hub;
}

void ObserverMgr::NotifyRoleProperty() {
  roleProperty_.ForEach([](RolePropertyObsever& observer) { observer.OnRolePropertyChange(); });
}
