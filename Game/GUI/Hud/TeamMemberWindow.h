#pragma once
// The team members' portraits below the announcements. A panel of the heads-up display,
// made by GameMainInterface with itself as parent. It has no layout: its
// controls are made in code. It shows while the player has a team: one
// portrait (TeamRoleHeadInfo) for each other member, in a column of up to
// "TeamMemberWindowRows" rows (the script table "LuaGlobal"; 1 to the 99
// other members a team holds), with a second
// page for the rest and page buttons below the column. HideBtn slides the
// column out to the left, ShowBtn slides it back; which of them shows is the
// client environment's team-panel flag, so it survives a rebuilt display.
// Game thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "Game/GUI/Notices/BubbleTooltips.h"

class RDWnd2DButtonCL;
class TeamRoleHeadInfo;

class TeamMemberWindow : public BubbleImageWindow {
public:
  static constexpr int32_t kSlideStep = 10;
  static constexpr int32_t kRowGap = 16;
  static constexpr uint32_t kHideImage = 0x71444744;
  static constexpr uint32_t kShowImage = 0x71444748;
  static constexpr uint32_t kLeftImage = 0x7144E36A;
  static constexpr uint32_t kRightImage = 0x7144E366;

  TeamMemberWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~TeamMemberWindow() override;

  // Reloads the members from the team store.
  void RefreshMembers();
  void UpDatedataM() override;

  void OnHide(EventDataD event);
  void OnShow(EventDataD event);
  void OnLeft(EventDataD event);
  void OnRight(EventDataD event);

  // Portrait 0 to 2 × rows − 1; null outside.
  TeamRoleHeadInfo* GetPortrait(int32_t index) const;
  int32_t GetRows() const { return rows_; }
  int32_t GetPitch() const { return pitch_; }
  int32_t GetSlideWidth() const { return slideWidth_; }
  bool IsSliding() const { return step_ != 0; }
  bool IsFirstPage() const { return firstPage_ != 0; }
  RDWnd2DBaseCL* GetContainer() const { return container_; }

private:
  int32_t OtherMemberCount() const;

  RDWnd2DBaseCL* container_ = nullptr;
  int32_t step_ = 0;
  int32_t slideWidth_ = 0;
  int32_t pitch_ = 0;
  std::unique_ptr<TeamRoleHeadInfo*[]> portraits_;
  RDWnd2DButtonCL* hideBtn_ = nullptr;
  RDWnd2DButtonCL* showBtn_ = nullptr;
  RDWnd2DButtonCL* leftBtn_ = nullptr;
  RDWnd2DButtonCL* rightBtn_ = nullptr;
  int32_t firstPage_ = 1;
  int32_t hidden_ = 0;
  int32_t cols_ = 2;
  int32_t rows_ = 5;
  int32_t portraitCount_ = 0;
};
