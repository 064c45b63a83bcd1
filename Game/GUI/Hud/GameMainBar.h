#pragma once
// The main bar along the bottom of the traditional layout. A panel of the
// heads-up display, made by GameMainInterface with itself as parent, from
// the layout "GameMainBar". It shows the local player's HP and MP gauges,
// level, weight and experience (redrawn on each role-property notice),
// holds the window buttons, the team, trade and mail buttons with their
// shine (a 200 ms timer follows the pending requests), the two display
// toggles, and the game's leave steps: Begin* opens the confirmation panel
// CampaignLeft, whose confirmed close runs QuitGame or QuitToLogin.
//
// Every child is optional: one the layout lacks is skipped. A missing
// layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class RDWnd2DButtonCL;
class RDWnd2DImageCL;

class GameMainBar : public RDWnd2DBaseCL, public RolePropertyObsever {
public:
  static constexpr int32_t kDesignWidth = 1024;
  static constexpr uint32_t kStripTile = 1900300059;
  static constexpr uint32_t kWeightGauge = 1900300057;
  static constexpr uint32_t kOverweight = 1079000000;
  static constexpr uint32_t kShowPlayerShown = 1903600013;
  static constexpr uint32_t kShowPlayerHidden = 1903600009;
  static constexpr uint32_t kRideOnFoot = 1903600017;
  static constexpr uint32_t kRideRiding = 1903600021;
  static constexpr int32_t kNoticeInterval = 200;
  static constexpr int32_t kRightHandCount = 17;
  // The right-hand controls, moved with the screen's width.
  static const char* const kRightHandNames[kRightHandCount];

  GameMainBar(const std::string& name, RDWnd2DBaseCL* parent);
  ~GameMainBar() override;

  bool DrawM(ICanvas* canvas) override;
  void DrawPostM(ICanvas* canvas) override;
  void UpDatedataM() override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }

  // The right-hand controls at their layout places shifted by W - 1024.
  void UpdataScreenSize();
  // Hints, level, weight and experience from the local player.
  void UpdataRoleProperty();
  // Other players shown or hidden (the scene's hide flag and the button's
  // images follow).
  void ToggleShowPlayer();
  void SetRideHorseState(bool riding);
  // The ride button's four state images.
  void SetRideHorseImages(uint32_t normal, uint32_t over, uint32_t down, uint32_t disabled);
  // Web boxes closed, the skill bar uploaded, CampaignLeft in mode 1. True
  // when the panel is up (the confirmation then ends the game); false when
  // it could not be made, and the caller ends the game itself.
  bool BeginQuitGame();
  // CampaignLeft in mode 0; nothing closed or sent yet.
  void BeginQuitToLogin();
  // The confirmed steps: the program ends; or the role goes back to the
  // role list once the game server acknowledges.
  void QuitGame(EventDataD event);
  void QuitToLogin(EventDataD event);

  void Contact_OnLButtonUp(EventDataD event);
  void Trade_OnLButtonUp(EventDataD event);
  void MakeTeam_OnLButtonUp(EventDataD event);
  void Mail_OnLButtonUp(EventDataD event);
  void Role_OnLButtonUp(EventDataD event);
  void Pakage_OnLButtonUp(EventDataD event);
  void Family_OnLButtonUp(EventDataD event);
  void Setting_OnLButtonUp(EventDataD event);
  void Skill_OnLButtonUp(EventDataD event);
  void Task_OnLButtonUp(EventDataD event);
  void ShowPlayer_OnLButtonUp(EventDataD event);
  void RideHorse_OnLButtonUp(EventDataD event);
  void Quite_OnLButtonUp(EventDataD event);
  void QuiteToLogin_OnLButtonUp(EventDataD event);
  void Shop_OnLButtonUp(EventDataD event);

private:
  RDWnd2DBaseCL* Child(const char* name);
  void Bind(const char* name, void (GameMainBar::*handler)(EventDataD));
  void OnNoticeTimer();
  void FollowRequests(const char* key, RDWnd2DButtonCL* button, const char* animation);
  void CentreAnimation(RDWnd2DBaseCL* animation, RDWnd2DButtonCL* button);
  // Shows CampaignLeft and gives it the mode; true when it is alive.
  bool ShowLeavePanel(int32_t mode);
  static void UploadSkillBar();

  RDPoint layoutPos_[kRightHandCount] = {};
  RDWnd2DBaseCL* rightHand_[kRightHandCount] = {};
  RDWnd2DButtonCL* tradeButton_ = nullptr;
  RDWnd2DButtonCL* teamButton_ = nullptr;
  RDWnd2DButtonCL* mailButton_ = nullptr;
  RDWnd2DButtonCL* showPlayer_ = nullptr;
  RDWnd2DButtonCL* rideHorse_ = nullptr;
  RDWnd2DImageCL* hp_ = nullptr;
  RDWnd2DImageCL* mp_ = nullptr;
  RDWnd2DImageCL* weight_ = nullptr;
  RDWnd2DImageCL* exp_ = nullptr;
  RDWndBaseCL* level_ = nullptr;
  RDWnd2DBaseCL* teamMagic_ = nullptr;
  RDWnd2DBaseCL* tradeMagic_ = nullptr;
  int32_t designWidth_ = kDesignWidth;
};
