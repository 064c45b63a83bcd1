#pragma once
// The side panel that confirms leaving the game (layout "CampaignLeft"),
// made by the form manager when the main bar's leave steps ask for it. It
// lists the campaigns the player's level fits, one row per name with the
// participations and a join button beside each visible row (3:217), and
// shows the chosen campaign's NPC line, description and award (asked with
// 3:194, filled by the campaign store's ShowCampaignDetail); it asks for
// the schedule (3:192) when made and is rebuilt by the store's
// RefreshCampaignList.
//
// "ExitGame" confirms and closes it; "ReturnGame", "CloseBtn" and ESC close
// it and the player stays. Once a confirmed panel is destroyed it runs the
// main bar's confirmed step: QuitGame in exit mode 1, QuitToLogin in mode 0
// (while the HUD and its main bar exist). A missing layout throws from the
// constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "Game/GUI/Quest/CampaignRows.h"
#include "Game/GUI/Role/RoleImagePage.h"

class RDWnd2DListBoxCL;
class RDWnd2DScrollBarVCL;

class CampaignLeft : public RoleImagePage {
public:
  static constexpr uint32_t kExitImageQuit = 1904700002;
  static constexpr uint32_t kExitImageToRoleList = 1904700010;
  static constexpr int32_t kJoinButtons = 14;
  static constexpr uint32_t kRedrawTimer = 1;
  static constexpr int32_t kRedrawMs = 100;

  explicit CampaignLeft(const std::string& name);
  ~CampaignLeft() override;

  // Any mode but 0 quits the game; 0 returns to the role list. The exit
  // button's image follows.
  void SetExitMode(int32_t mode);
  int32_t GetExitMode() const { return exitMode_; }
  bool IsExitConfirmed() const { return exitConfirmed_; }

  void RefreshCampaignList();
  // The record is the received 3:195.
  void ShowCampaignDetail(const CClientGS::CampaignInfoNtf& record);
  // Shows and enables the join buttons of the visible rows; their number.
  int32_t UpdateJoinButtons();
  int32_t GetVisibleRows() const { return visibleRows_; }
  const CampaignRows::NameMap& GetNameMap() const { return nameMap_; }

  void OnExitGame(EventDataD event);
  void OnReturnGame(EventDataD event);
  void OnListSelect(EventDataD event);
  void OnListChange(EventDataD event);
  void OnScrollChange(EventDataD event);
  void OnJoinClick(EventDataD event);
  void OnTimer(uint32_t id);

private:
  RDWnd2DListBoxCL* List() const;
  RDWnd2DScrollBarVCL* ScrollBar() const;

  int32_t exitMode_ = 0;
  bool exitConfirmed_ = false;
  int32_t visibleRows_ = 0;
  CampaignRows::NameMap nameMap_;
};
