#pragma once
// The list of the account's deleted but still recoverable roles (states 2
// and 4), by name, with the notice that the list keeps them for a week.
// "Recover" asks the server to recover the selected role (1:7) and closes
// the list; the answer reaches the role selection, which refills an open
// list. Each row carries the role's id (never a pointer into the
// selection's lists, which a new role list replaces); the record is looked
// up on "Recover".
//
// A modal, draggable child of the role selection, closable by Esc, placed
// from the window position store (centred the first time) and saving its
// place when it goes. Built on the layout "RecoverRoleList". Game thread
// only.
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GameToServer/SharedRecords.h"

class SelectRole;

class RecoverRoleList : public RDWnd2DBaseCL {
public:
  static constexpr const char* kNotice = "列表中信息只保留一周";
  static constexpr uint32_t kNoticeColour = 0xFFFEE24E;

  RecoverRoleList(const std::string& name, SelectRole* owner);
  ~RecoverRoleList() override;

  void CloseM() override;
  // Rebuilds the rows from the list's recoverable roles, in order.
  void FillList(const std::vector<RoleSummary>& roles);
  void OnRecover(EventDataD event);
  void OnClose(EventDataD event);
  void OnRowClick(EventDataD event) {}

  // The owner is going: no call back from here on.
  void ForgetOwner() { owner_ = nullptr; }

private:
  SelectRole* owner_ = nullptr;
};
