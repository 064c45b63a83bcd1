#pragma once
// The team panel (window and layout "TeamWnd"): the leader's name in
// "LeaderEdit", the other members two to a row in "MemberLB" (scrolled by
// "VScrollBar"), the buttons to form a team, invite, remove and leave, and
// "AllowCB", the player's team switch. The window keeps no team data: the
// team store refreshes it from its record, and the box follows the role's
// switch as the server reports it (the window observes the local role's
// properties), never the click itself. Invitations and removals go through
// the input box (purposes 9 and 10), which calls the team store.
//
// A record counting more members than it holds is read up to its 100
// entries; names are read up to their field's end. A control the layout
// lacks is skipped. Game thread only; failures follow the catch-all
// convention ("TeamWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class RDWnd2DCheckCL;
class RDWnd2DEditCL;
class RDWnd2DListBoxCL;
class RDWnd2DScrollBarVCL;

class TeamWnd : public RDWnd2DBaseCL, public RolePropertyObsever {
public:
  static constexpr int32_t kNameChars = 14;
  static constexpr uint32_t kLeaderColour = 0xFFFF9C00u;
  static constexpr int32_t kRowImage = 1901101040;
  static constexpr int32_t kSecondColumnX = 107;
  static constexpr int32_t kLeaderMessage = 100157;
  static constexpr int32_t kDefaultXPercent = 35;
  static constexpr int32_t kDefaultYPercent = 40;

  explicit TeamWnd(const std::string& name);
  ~TeamWnd() override;

  // Rebuilds the leader, the grid and the buttons from the team store's
  // record; with notify, tells the player the team is formed or joined.
  void Refresh(bool notify);
  // The box follows the local role's team switch.
  void OnRolePropertyChange() override;

  // A picture the canvas has gives the window its size; another leaves the
  // size and draws none.
  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;
  uint32_t GetImageID() const { return imageId_; }
  // The name of the member cell clicked last; empty after a click beside
  // every cell.
  const std::string& GetSelectedName() const { return selected_; }

  void CloseBtn_OnLButtonUp(EventDataD event);
  void AddBtn_OnLButtonUp(EventDataD event);
  void DelBtn_OnLButtonUp(EventDataD event);
  void LeaveBtn_OnLButtonUp(EventDataD event);
  void AllowCB_OnLButtonUp(EventDataD event);
  void MemberLB_OnItemClick(EventDataD event);

private:
  void OpenNameBox(int32_t purpose, const char* prompt, const std::string& text);
  void AttachBar();

  uint32_t imageId_ = 0;
  RDWnd2DCheckCL* allow_ = nullptr;
  RDWnd2DBaseCL* newBtn_ = nullptr;
  RDWnd2DBaseCL* addBtn_ = nullptr;
  RDWnd2DBaseCL* delBtn_ = nullptr;
  RDWnd2DBaseCL* leaveBtn_ = nullptr;
  RDWnd2DEditCL* leader_ = nullptr;
  RDWnd2DListBoxCL* members_ = nullptr;
  RDWnd2DScrollBarVCL* bar_ = nullptr;
  std::string selected_;
};
