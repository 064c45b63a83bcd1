#pragma once
// The mixin of windows that show the local role's properties: told through
// ObserverMgr::NotifyRoleProperty after each role-attribute message. The
// deriving window registers itself in its constructor
// (ObserverMgr::AddRolePropertyObsever); the mixin's destructor takes every
// entry out again, so a window gone is never told. Game thread only.
class RolePropertyObsever {
public:
  RolePropertyObsever() = default;
  virtual ~RolePropertyObsever();
  RolePropertyObsever(const RolePropertyObsever&) = delete;
  RolePropertyObsever& operator=(const RolePropertyObsever&) = delete;

  // The window redraws from the local player's properties.
  virtual void OnRolePropertyChange() = 0;
};
