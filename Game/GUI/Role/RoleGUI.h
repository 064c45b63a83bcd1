#pragma once
// The role window (layout "RoleGUI"), a child of the equipment page beside
// its right edge: the player's name and level, four tabs ("RoleStatusPage",
// "RolePropertyPage", "RoleTitlePage", "RoleOtherPage") and their four pages
// at (0, 47), of which one shows at a time: the status page (RoleStatus),
// the property page (RolePropertyGUI, shown first), the title page
// (PlayerTitle) and the page of other values (RoleOther). "Close" closes
// the pages and the window and tells the equipment page not to open it
// again until its "ShowRoleGUI".
//
// The window observes the local role's properties. Game thread only; every
// method logs "File:%s Function:%s Line:%d" on a failure and throws on.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class PlayerTitle;

class RoleGUI : public RDWnd2DBaseCL, public RolePropertyObsever {
public:
  static constexpr int32_t kPageCount = 4;
  enum Page : int32_t { kStatusPage = 0, kPropertyPage = 1, kTitlePage = 2, kOtherPage = 3 };
  static constexpr int32_t kPageTop = 47;
  static constexpr uint32_t kPlainOutline = 0xFF000000u;

  RoleGUI(const std::string& name, RDWnd2DBaseCL* parent);
  ~RoleGUI() override;

  void DrawPostM(ICanvas* canvas) override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }

  // Marks the tab of the page (indexes above 3 change nothing).
  void OnActivePage(int32_t index);
  void HideAllChildDlg();
  // Level and name from the local player (nothing without one).
  void UpdataRoleProperty();
  // The page of that index, null once it is gone.
  RDWnd2DBaseCL* GetPage(int32_t index) const;
  PlayerTitle* GetPlayerTitle() const;
  int32_t GetActivePage() const { return activePage_; }

  void RoleStatus_OnLButtonUp(EventDataD event);
  void RoleProperty_OnLButtonUp(EventDataD event);
  void RoleTitle_OnLButtonUp(EventDataD event);
  void RoleOther_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);

private:
  void ShowPage(int32_t index);

  int32_t activePage_ = kPropertyPage;
  // The pages by index, kept by their handles.
  std::array<uint32_t, kPageCount> pages_{};
};
